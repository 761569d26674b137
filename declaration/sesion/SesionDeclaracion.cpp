/*
 * Holds one open declaration: its mode, form, correlative and key (document and period), plus the
 * loss-row changes not yet saved, grouped under Pendiente(). Loss rows are read as the stored
 * table combines with these pending changes, so the window sees its own edits before saving. Graba
 * turns each box text into its stored form, hands everything to almacen::GrabaDeclaracion and
 * drops the pending changes once the save succeeds. Abre starts a session and PonClave sets the
 * key. PreguntaAlSalir and AlSalir decide, from the modified flag, what leaving asks and does.
 */
#include "declaration/sesion/SesionDeclaracion.h"

#include "declaration/amounts/Importes.h"

#include "common/Clock.h"
#include "common/Runtime.h"

#include <QSet>

using zav::Left;
using zav::Trim;
using zav::Val;

// ---- stored forms -------------------------------------------------------------------------

namespace {

// The boxes whose text is stored as typed: codes, registration numbers, place codes, the
// telephone and the dates of the suspension resolution. Leading zeros must survive.
bool SeGuardaTalCual(const QString& casilla)
{
    // Built once on first use. Boxes are compared as three-digit texts, so "015" matches and "15"
    // does not.
    static const QSet<QString> codigos{
        QStringLiteral("200"), QStringLiteral("209"), QStringLiteral("211"), QStringLiteral("212"),
        QStringLiteral("220"), QStringLiteral("224"), QStringLiteral("225"), QStringLiteral("226"),
        QStringLiteral("015"), QStringLiteral("721"), QStringLiteral("812"), QStringLiteral("611"),
        QStringLiteral("612"), QStringLiteral("613"), QStringLiteral("603"), QStringLiteral("028")};
    return codigos.contains(casilla);
}

} // namespace

bool sesion::SeOmite(const QString& valor)
{
    const QString t = Trim(valor);
    // The tab, newline and carriage-return tests compare the untrimmed value; eight underscores
    // also count as no value.
    return t.isEmpty() || valor == QLatin1String("\t") || valor == QLatin1String("\n")
           || valor == QLatin1String("\r") || t == QLatin1String("________");
}

QString sesion::FormaGuardada(const QString& casilla, const QString& valor, const QString& periodo,
                              const QString& sistema)
{
    // These boxes are returned exactly as given, untouched by any mask.
    if (SeGuardaTalCual(casilla))
        return valor;
    QString mascara = QStringLiteral("###########0");
    // Box 610 keeps four decimals from period year 2013 on or in system "A", and two decimals in
    // system "B" before 2013. Any other system before 2013 stores "0". Example: period "201206"
    // with "B" uses "###########0.00".
    if (casilla == QLatin1String("610")) {
        if (Val(Left(periodo, 4)) >= 2013 || sistema == QLatin1String("A"))
            mascara = QStringLiteral("###########0.0000");
        else if (sistema == QLatin1String("B"))
            mascara = QStringLiteral("###########0.00");
        else
            return QStringLiteral("0");
    }
    double numero = 0;
    // Text that is not a number is stored as typed; "1,234" reads as 1234 and is stored "1234".
    if (!LeeNumero(valor, numero))
        return valor;
    return zav::Format(numero, mascara);
}

// ---- the key and the mode -----------------------------------------------------------------

SesionDeclaracion::SesionDeclaracion(dao::Database& db) : db_(db) {}

// Resets the saved and modified flags and drops every pending loss change; the key from PonClave
// stays as it was.
void SesionDeclaracion::Abre(Modo modo, const QString& formulario, const QString& correl)
{
    modo_ = modo;
    formulario_ = formulario;
    correl_ = correl;
    grabada_ = false;
    modificado_ = false;
    pendientes_.clear();
}

void SesionDeclaracion::PonClave(const QString& documento, const QString& periodo)
{
    documento_ = Trim(documento);
    periodo_ = Trim(periodo);
}

almacen::ClaveDeclaracion SesionDeclaracion::Clave() const
{
    return almacen::ClaveDeclaracion::Guardada(documento_, periodo_, formulario_);
}

almacen::ClaveDeclaracion SesionDeclaracion::ClavePerdidas() const
{
    // A sent declaration's loss rows live under the sending key with its correlative; every other
    // declaration's rows live under the saved key.
    if (Enviada())
        return almacen::ClaveDeclaracion::Envio(documento_, periodo_, formulario_, correl_);
    return Clave();
}

bool SesionDeclaracion::ClaveAjena() const
{
    // Only a new declaration with a document can clash. Each call queries the database for a
    // stored header under the key.
    return Nueva() && !documento_.isEmpty() && almacen::ExisteCabecera(db_, Clave());
}

// ---- the loss rows ------------------------------------------------------------------------

almacen::FilasTabla SesionDeclaracion::Perdidas() const
{
    almacen::ClaveDeclaracion clave = ClavePerdidas();
    // No row of another declaration; the columns all the same, so the grid keeps its
    // captions.
    if (ClaveAjena())
        clave.Documento.clear();
    // A sent declaration is read without pending changes, since edits to it are never kept as
    // pending.
    return almacen::LeePerdidas(db_, clave, clave.EsEnvio() ? almacen::CambiosPerdidas() : PerdidasPendientes());
}

bool SesionDeclaracion::AnhoTomado(const QString& anho) const
{
    // The year is looked up in the stored rows of the saved key combined with the pending changes.
    return almacen::TienePerdida(almacen::LeePerdidas(db_, Clave(), PerdidasPendientes()), anho);
}

void SesionDeclaracion::AceptaPerdida(const QString& anho, const QString& importe)
{
    // Replaces any earlier pending amount for the same year.
    pendientes_[Pendiente()][anho] = importe;
    ModificaPerdidas();
}

void SesionDeclaracion::EliminaPerdida(const QString& anho)
{
    // A year in the stored table gets a pending std::nullopt, marking it for deletion. A year that
    // exists only as a pending change is simply erased, so nothing is written for it.
    const bool guardada = almacen::TienePerdida(almacen::LeePerdidas(db_, Clave()), anho);
    almacen::CambiosPerdidas& cambios = pendientes_[Pendiente()];
    if (guardada)
        cambios[anho] = std::nullopt;
    else
        cambios.erase(anho);
    ModificaPerdidas();
}

almacen::CambiosPerdidas SesionDeclaracion::PerdidasPendientes() const
{
    const auto it = pendientes_.find(Pendiente());
    // Returns a copy, empty when nothing is pending.
    return it == pendientes_.end() ? almacen::CambiosPerdidas() : it->second;
}

void SesionDeclaracion::ModificaPerdidas()
{
    // Loss edits never mark a sent declaration as modified.
    if (!Enviada())
        modificado_ = true;
}

// ---- saving -------------------------------------------------------------------------------

SesionDeclaracion::Grabado SesionDeclaracion::Graba(const DatosGrabacion& datos,
                                                    const std::function<void(const Grabado&)>& muestra)
{
    almacen::Grabacion g;
    g.Clave = Clave();
    g.Nueva = Nueva();
    g.FechaProceso = zav::FormatDate(zav::Today(), QStringLiteral("dd/mm/yyyy"));
    // A complete declaration is stored with state 0, an incomplete one with 9.
    g.Estado = datos.Completa ? 0 : 9;
    g.Rectifica = datos.Rectifica;
    g.Perdidas = PerdidasPendientes();
    g.SinPerdidas = datos.SinPerdidas;
    for (const almacen::FilaCasilla& f : datos.Casillas) {
        // The loss box is always stored with an empty text. Other boxes are left out when SeOmite
        // says so, and otherwise stored in their stored form.
        if (f.Casilla == datos.CasillaPerdidas)
            g.Casillas.push_back({f.Casilla, QString()});
        else if (!sesion::SeOmite(f.Valor))
            g.Casillas.push_back({f.Casilla, sesion::FormaGuardada(f.Casilla, f.Valor, periodo_, datos.Sistema)});
    }
    g.CasillaPerdidas = datos.CasillaPerdidas;

    const almacen::ResultadoGrabacion r = almacen::GrabaDeclaracion(db_, g);
    Grabado grabado;
    grabado.NumPerdidas = r.NumPerdidas;
    switch (r.Resultado) {
    // A duplicate or a deleted declaration returns early: the pending changes, the flags and the
    // callback are all left untouched.
    case almacen::ResultadoGrabacion::Duplicada:
        grabado.Resultado = Grabado::Duplicada;
        return grabado;
    case almacen::ResultadoGrabacion::Borrada:
        grabado.Resultado = Grabado::Borrada;
        return grabado;
    case almacen::ResultadoGrabacion::Grabada:
        grabado.Resultado = datos.Completa ? Grabado::Completa : Grabado::Incompleta;
        break;
    }
    // The changes are in the table now: applied again at a later save they would undo
    // what another user stored meanwhile.
    pendientes_.clear();
    grabada_ = true;
    // The callback runs before modificado_ is cleared, so it still sees the session as modified.
    if (muestra)
        muestra(grabado);
    modificado_ = false;
    return grabado;
}

// ---- leaving ------------------------------------------------------------------------------

SesionDeclaracion::Pregunta SesionDeclaracion::PreguntaAlSalir() const
{
    if (!modificado_)
        return Pregunta::Ninguna;
    return Enviada() ? Pregunta::NumeroOrden : Pregunta::Cambios;
}

SesionDeclaracion::Salida SesionDeclaracion::AlSalir(Respuesta respuesta) const
{
    switch (PreguntaAlSalir()) {
    case Pregunta::Ninguna:
        return Salida::Abandonar;
    case Pregunta::Cambios:
        // Cancelar keeps the window open only for the changes question.
        if (respuesta == Respuesta::Cancelar)
            return Salida::Quedarse;
        break;
    case Pregunta::NumeroOrden:
        break;
    }
    // Si saves and leaves; any other answer, Cancelar on the order-number question included,
    // leaves without saving.
    return respuesta == Respuesta::Si ? Salida::GrabarYSalir : Salida::Abandonar;
}

void SesionDeclaracion::Abandona(const QString& documento)
{
    // Drops the pending changes and abandons the key built from the given document, trimmed, not
    // from the session's own document.
    pendientes_.clear();
    almacen::Abandona(db_, almacen::ClaveDeclaracion::Guardada(Trim(documento), periodo_, formulario_));
}
