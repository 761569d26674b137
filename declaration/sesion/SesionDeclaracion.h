#pragma once
// One declaration as the declaration window edits it, without widgets: its key and how it
// was opened, whether the window has stored it, whether it holds unsaved changes, the
// loss changes kept until it is saved, what a save hands the store and how the answer is
// taken, and what leaving decides. Frm947 is its view: it gathers what the user typed,
// shows what the session answers and asks the user what the session needs to know.
//
// Every statement goes through almacen on the database given; its errors
// (dao::DaoError) reach the caller and leave the session as it was.
#include "almacen/AlmacenDeclaracion.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace dao {
class Database;
} // namespace dao

class SesionDeclaracion {
public:
    enum class Modo {
        Nueva,      // a new declaration (Frm947.Modo 0)
        Guardada,   // a stored one opened from the list
        Enviada,    // a sending, read from the history tables: only its order number changes
    };

    explicit SesionDeclaracion(dao::Database& db);
    SesionDeclaracion(const SesionDeclaracion&) = delete;
    SesionDeclaracion& operator=(const SesionDeclaracion&) = delete;

    // ---- the key and the mode --------------------------------------------------------------
    // Loading: how the declaration was opened, its form and, for a sending, its CORREL. A
    // loaded declaration has no unsaved change and keeps no loss change.
    void Abre(Modo modo, const QString& formulario, const QString& correl = QString());
    Modo ModoApertura() const { return modo_; }
    bool Enviada() const { return modo_ == Modo::Enviada; }

    // The declaration's document and period as the window has them now (a new
    // declaration's change as the user chooses). Both are kept without blanks around
    // them: the one form every key below is built from.
    void PonClave(const QString& documento, const QString& periodo);
    const QString& Documento() const { return documento_; }
    const QString& Periodo() const { return periodo_; }
    // The stored declaration's rows (CAB, DET, F0947_PTCEA).
    almacen::ClaveDeclaracion Clave() const;
    // The loss rows the window shows: the chosen sending's history rows in sent mode.
    almacen::ClaveDeclaracion ClavePerdidas() const;

    // This window has stored its declaration.
    bool Grabada() const { return grabada_; }
    // A new declaration this window has not stored yet: no header of its key may exist.
    bool Nueva() const { return modo_ == Modo::Nueva && !grabada_; }
    // Nueva, and its key has a stored header: those rows are another declaration's, not
    // this window's to show or change.
    bool ClaveAjena() const;

    // ---- unsaved changes -------------------------------------------------------------------
    bool Modificado() const { return modificado_; }
    // The user changed the declaration; nothing while the window only shows what it holds.
    void Modifica()
    {
        if (!mostrando_)
            modificado_ = true;
    }
    // While one lives the window shows what the declaration already holds (the check
    // copying the representative's document type into its box): what it writes into the
    // boxes is no change of the user's.
    class Muestra {
    public:
        explicit Muestra(SesionDeclaracion& s) : s_(s), antes_(s.mostrando_) { s_.mostrando_ = true; }
        ~Muestra() { s_.mostrando_ = antes_; }
        Muestra(const Muestra&) = delete;
        Muestra& operator=(const Muestra&) = delete;

    private:
        SesionDeclaracion& s_;
        bool antes_;
    };
    // The window shows the declaration as stored: loaded, or its order number registered
    // (or refused).
    void SinCambios() { modificado_ = false; }

    // ---- the loss rows ---------------------------------------------------------------------
    // What the loss grid shows, as almacen::LeePerdidas gives it: the rows of the loss key
    // with this window's changes on top (a sending has none); no row while no document is
    // accepted or the key is another declaration's.
    almacen::FilasTabla Perdidas() const;
    // A new year of the editor is taken: stored, or added by this window.
    bool AnhoTomado(const QString& anho) const;
    // The editor's answer: the year is to hold the amount (added, or changed).
    void AceptaPerdida(const QString& anho, const QString& importe);
    // Eliminar: a stored year goes with the save; a year only this window added is just
    // forgotten, so the save never takes out a row another program stored for that year.
    void EliminaPerdida(const QString& anho);
    // The loss changes not yet saved under the key.
    almacen::CambiosPerdidas PerdidasPendientes() const;

    // ---- saving ----------------------------------------------------------------------------
    // What the window hands over for a save, as it shows it.
    struct DatosGrabacion {
        QString Sistema;             // payment system letter (box 610 before 2013)
        bool Completa = false;       // the completeness check passed: estado 0, else 9
        QString Rectifica;           // "1", "0" or ""
        bool SinPerdidas = false;    // box 108 empty or zero: the loss rows go
        // Box codes and their texts, in the order they are stored; an empty text stores
        // no row. The code CasillaPerdidas stores the number of loss rows kept.
        std::vector<almacen::FilaCasilla> Casillas;
        QString CasillaPerdidas;
    };
    struct Grabado {
        enum Tipo {
            Completa,     // stored, estado 0
            Incompleta,   // stored with inconsistencies, estado 9
            Duplicada,    // a new declaration whose key another program stored first: nothing written
            Borrada,      // a stored declaration deleted elsewhere: not brought back
        };
        Tipo Resultado = Completa;
        int NumPerdidas = 0;   // the loss rows the declaration keeps, when stored
        bool Guardado() const { return Resultado == Completa || Resultado == Incompleta; }
    };
    // Stores the declaration under the key (the save period), with the loss changes, in
    // one transaction. Once stored, `muestra` lets the window show what was stored (what
    // it changes there is none of the user's); then the loss changes are forgotten, being
    // in the table, and the session counts as stored and unmodified. A refused save keeps
    // everything as it was.
    Grabado Graba(const DatosGrabacion& datos, const std::function<void(const Grabado&)>& muestra = {});

    // ---- leaving ---------------------------------------------------------------------------
    enum class Pregunta {
        Ninguna,
        Cambios,       // "¿El formulario ha sido modificado, desea guardar los cambios?"
        NumeroOrden,   // " El número de orden ha cambiado. ¿Desea guardar los cambios?"
    };
    enum class Respuesta { Si, No, Cancelar };
    enum class Salida {
        Quedarse,       // the window stays with what was typed
        GrabarYSalir,   // save; leave unless the save was refused or failed (SaleTrasGrabar)
        Abandonar,      // leave without saving: the loss changes are forgotten
    };
    // What Salir asks first.
    Pregunta PreguntaAlSalir() const;
    // What Salir does with the answer (none needed when nothing is asked).
    Salida AlSalir(Respuesta respuesta = Respuesta::No) const;
    // A save at Salir that left nothing unsaved.
    bool SaleTrasGrabar() const { return !modificado_; }
    // Leaving without saving: the header of the document's declaration of the period that
    // another program left unfinished goes with its rows; the loss changes are forgotten.
    void Abandona(const QString& documento);

private:
    using ClavePendiente = std::pair<QString, QString>;   // document, period
    ClavePendiente Pendiente() const { return {documento_, periodo_}; }
    // A loss change is a change of the declaration; a sending has nothing to save but its
    // order number.
    void ModificaPerdidas();

    dao::Database& db_;
    Modo modo_ = Modo::Nueva;
    QString formulario_;
    QString correl_;
    QString documento_;
    QString periodo_;
    bool grabada_ = false;
    bool modificado_ = false;
    bool mostrando_ = false;
    // The loss changes by the key they were made under: a change made for one taxpayer or
    // period never reaches another's rows.
    std::map<ClavePendiente, almacen::CambiosPerdidas> pendientes_;
};

namespace sesion {

// A box value that stores no row: empty or blank, one tab, line feed or carriage return,
// or an untouched date mask.
bool SeOmite(const QString& valor);
// A box value in its stored form: codes kept as typed, box 610 with the decimals of the
// period's year and payment system, amounts as whole numbers, any other text as it is.
QString FormaGuardada(const QString& casilla, const QString& valor, const QString& periodo, const QString& sistema);

} // namespace sesion
