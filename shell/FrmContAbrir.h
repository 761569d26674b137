#pragma once
// The stored-declarations list and the sent-declarations list.
#include "platform/db/Variant.h"
#include "shell/modulo/ModeloDeclaraciones.h"

#include <QDialog>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace dao { class Recordset; }
namespace zav { class Label; }
class QGroupBox;
class QPushButton;
class QTableView;

// What the two lists share: the frame with its instruction line and grid, the action and
// Salir buttons, the rows of the list's query, the row last opened, and the reload when
// the user comes back from the window the list opened.
class ListaDeclaraciones : public QDialog {
    Q_OBJECT
public:
    // muestras: the widest value of each column (see AnchosDeColumnas).
    ListaDeclaraciones(const QString& objeto, const QString& marco, const QStringList& titulos,
                       const QStringList& muestras, int columnaEstado, int columnaFecha, QWidget* parent);
    ~ListaDeclaraciones() override;

    QGroupBox* Frame1;
    zav::Label* Label1;
    QTableView* grdContrib;
    std::map<int, QPushButton*> CmdOpciones;   // 0 the action, 1 Salir

    QString Caption() const { return windowTitle(); }
    ModeloDeclaraciones* Modelo() const { return modelo_; }
    // The row shown as current; -1 when the list is empty.
    int FilaActual() const;
    // Position of the row last opened in the declaration window.
    int PosicionRecordada() const { return mPosicion; }

protected:
    // The window's own handlers, as the shared wiring calls them.
    virtual void Cargar() = 0;             // load, once
    virtual void Activar() = 0;            // back from another window: the list read again
    virtual void FilaCambiada() = 0;

    // What the action button does in the window's mode.
    enum class Accion { Ninguna, Abrir, Eliminar };
    virtual Accion AccionDelModo() const = 0;
    // What the declaration window reads of the chosen row, set before it opens.
    virtual void PreparaApertura() = 0;
    // The question asked before the current row is deleted.
    virtual QString PreguntaEliminar() const = 0;
    // Deletes the current row's declaration with all its rows.
    virtual void EliminaFila() = 0;
    // Empties the status bar's taxpayer fields as the window is left.
    virtual void LimpiaBarra() = 0;

    // The buttons (a double click is 0): the mode's action on the current row, none on an
    // empty list; 1 leaves.
    void Opciones(int Index);

    // Reads the list's rows (a failure throws, with the old rows already let go).
    void AbreFilas(const QString& sql, const dao::Params& params);
    // Back to the remembered row; rows deleted meanwhile may leave it beyond the end.
    void VuelveAFila();
    void SueltaFilas();
    QString Columna(int columna) const;

    int mPosicion = 0;

    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void reject() override;

private:
    std::unique_ptr<dao::Recordset> DtaNew;   // the list's rows
    ModeloDeclaraciones* modelo_;
    bool mActivarAlVolver = false;
};

// Modo 1 reopens the chosen declaration in the declaration window, 3 deletes it with all
// its rows. The window loads when it is first shown (or when asked to), once Modo is set.
class FrmContAbrir : public ListaDeclaraciones {
    Q_OBJECT
public:
    explicit FrmContAbrir(QWidget* parent = nullptr);

    int Modo = 0;   // 1 modify, 3 delete

    // The list query, the list, and back to the remembered row.
    void pCargadatos();
    void FrmContAbrir_Form_Load();
    void FrmContAbrir_Form_Activate();
    void FrmContAbrir_CmdOpciones_Click(int Index);
    void FrmContAbrir_grdContrib_DblClick();
    void FrmContAbrir_grdContrib_RowColChange();

protected:
    void Cargar() override { FrmContAbrir_Form_Load(); }
    void Activar() override { FrmContAbrir_Form_Activate(); }
    void FilaCambiada() override { FrmContAbrir_grdContrib_RowColChange(); }
    Accion AccionDelModo() const override;
    void PreparaApertura() override;
    QString PreguntaEliminar() const override;
    void EliminaFila() override;
    void LimpiaBarra() override;

private:
    bool mCargada = false;
};
