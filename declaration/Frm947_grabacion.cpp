// Checking, saving and leaving the declaration window.
#include "declaration/Frm947.h"

#include "declaration/Frm947_revision.h"
#include "declaration/amounts/Importes.h"

#include "almacen/AlmacenDeclaracion.h"
#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"
#include "shell/modulo/Procedimientos.h"

#include <QDate>
#include <QGroupBox>
#include <QTabWidget>

#include <optional>

using zav::Left;
using zav::Len;
using zav::Mid;
using zav::Right;
using zav::Trim;
using zav::Val;

// ---- saving -----------------------------------------------------------------------------------

namespace {

const QString kMascaraVacia = QStringLiteral("__/__/____");

QString SiNo(const zav::OptionArray* o)
{
    if (o->Value(1))
        return QStringLiteral("1");
    if (o->Value(0))
        return QStringLiteral("0");
    return QString();
}

QString AAAAMMDD(const QString& fecha)
{
    return Right(fecha, 4) + Mid(fecha, 4, 2) + Mid(fecha, 1, 2);
}

bool EsFecha(const QString& texto)
{
    return QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid();
}

// A refusal: the message, the default pointer, nothing written.
void Rehusa(Frm947& f, const QString& texto)
{
    zav::MsgBox(texto, 16, f.Caption());
    zav::SetHourglass(false);
}

// A database error stops the save: it is reported and nothing stays half written.
void NoGrabada(Frm947& f, const dao::DaoError& e)
{
    MuestraErrorVentana(e, f.Caption(), 16, QStringLiteral("La declaración no fue grabada."));
}

// The length rule of a taxpayer number is read from PARAM: a database error there stops
// the save like any other (reported, nothing written), never the program.
std::optional<bool> RucValido(Frm947& f, const QString& ruc)
{
    try {
        return ValidaLongitudDocumento(QStringLiteral("06"), ruc) && App().gUtil->ValidaRUC(ruc);
    } catch (const dao::DaoError& e) {
        NoGrabada(f, e);
        return std::nullopt;
    }
}

// The closing text of a stored declaration. The save has committed by then, so a text
// table that cannot be read must not turn it into a failure.
QString TextoGrabada()
{
    try {
        return MensajeError(151);
    } catch (const dao::DaoError&) {
        return QStringLiteral("La información de la declaración fue grabada satisfactoriamente.");
    }
}

// Regime code of fixed code 056.
QString CodigoRegimen(int regimen)
{
    static const char* const codigos[] = {"4", "1", "2", "3", "6", "8"};
    return regimen >= 0 && regimen <= 5 ? QString::fromLatin1(codigos[regimen]) : QString();
}

// The fixed identification codes, in the order they are stored.
void GrabaCodigosFijos(Frm947& f, SesionDeclaracion::DatosGrabacion& d, const QString& periodo)
{
    const AppState& a = App();
    const int anio = static_cast<int>(Val(Left(a.gPeriodo, 4)));
    const int regimen = f.optRenta->Chosen();
    auto graba = [&d](const char* codigo, const QString& valor) { d.Casillas.push_back({QString::fromLatin1(codigo), valor}); };

    graba("002", f.NumDocumento);
    graba("007", periodo);
    // A new declaration's name box holds three blanks before the name (its list item), a
    // reopened one the bare name: cut the name itself, so both store the same row.
    graba("801", Trim(Left(Trim(f.TxtRazon->Text()), 15)));
    graba("028", Trim(f.TxtTelefono->Text()));
    const QString persona = f.OptPersona->Value(0) ? QStringLiteral("0") : f.OptPersona->Value(1) ? QStringLiteral("1") : QString();
    if (regimen == 0)
        graba("813", persona);
    if (regimen == 5)
        graba("813", persona);
    if (regimen == 1)
        graba("200", AAAAMMDD(f.MkePeriodo->Text()));
    if (regimen == 2) {
        graba("809", SiNo(f.OptUbicAmazonia));
        graba("810", SiNo(f.OptLeyAmazonia));
        graba("860", SiNo(f.OptDomFiscal));
        graba("811", SiNo(f.OptZona));
        graba("812", Trim(f.TxtUbigeo->Text()));
    }
    if (regimen == 3) {
        graba("601", SiNo(f.OptActividad));
        graba("602", SiNo(f.OptFrontera));
        graba("603", Trim(f.TxtUbigeo2->Text()));
    }
    if (regimen == 4) {
        QString convenio = QStringLiteral("0");
        for (int i = 1; i <= 4; ++i)
            if (f.OptConvEstab->Value(i))
                convenio = QString::number(i);
        graba("804", convenio);
        graba("224", Trim(f.TxtNumOrdenF7842->Text()));
    }
    graba("056", CodigoRegimen(regimen));
    graba("605", SiNo(f.OptInicio));
    graba("606", SiNo(f.OptPrecedente));
    graba("607", SiNo(f.OptAnterior));
    graba("608", f.CboBalance->ListIndex() >= 0 ? QString::number(f.CboBalance->ListIndex()) : QString());
    graba("609", anio < 2013 ? Trim(f.LblSistema->Caption()) : QStringLiteral("0"));
    if (anio >= 2013) {
        const bool suspension = f.OptSuspPC->Value(1);
        graba("611", suspension ? QStringLiteral("1") : QStringLiteral("0"));
        if (suspension) {
            graba("612", f.txtNumRes->Text());
            graba("613", f.mkefecnot->Text());
        }
    }
    // The number of loss rows, counted by the save itself.
    d.CasillaPerdidas = QStringLiteral("662");
    graba("662", QString());
    graba("721", QStringLiteral("1.6"));
    graba("815", Left(f.TxtNombreA->Text(), 15));
    graba("816", Left(f.TxtNombreN->Text(), 15));
    graba("817", Left(f.txtApellidoRL->Text(), 15));
    graba("818", Left(f.txtNombreRL->Text(), 15));
}

// What a save stores, from the window: the header's answers and every box row as shown.
// The MYPE boxes of another regime are not stored.
SesionDeclaracion::DatosGrabacion RecogeGrabacion(Frm947& f, const QString& periodo, bool completa)
{
    SesionDeclaracion::DatosGrabacion d;
    d.Sistema = App().gSistema;
    d.Completa = completa;
    d.Rectifica = f.OptRectifica->Value(1) ? QStringLiteral("1") : f.OptRectifica->Value(0) ? QStringLiteral("0") : QString();
    // A zero in box 108, however typed, hides the loss page: its rows go.
    d.SinPerdidas = !::PerdidasDisponibles(f.mModelo.Texto(108));
    const bool mype = f.optRenta->Value(5);
    for (int n : f.mCasillas)
        if (mype || n < 250 || n > 253)
            d.Casillas.push_back({zav::Format(static_cast<double>(n), QStringLiteral("000")), Trim(f.mModelo.Texto(n))});
    GrabaCodigosFijos(f, d, periodo);
    return d;
}

// After a save, the window shows what was stored: no MYPE boxes and no Amazonía answers
// outside their regimes.
void LimpiaFueraDelRegimen(Frm947& f)
{
    if (!f.optRenta->Value(5))
        for (int n : {250, 251, 252, 253})
            f.mModelo.PonTexto(n, QString());
    if (!f.optRenta->Value(2))
        for (zav::OptionArray* o : {f.OptLeyAmazonia, f.OptUbicAmazonia, f.OptDomFiscal, f.OptZona})
            o->Clear();
}


} // namespace

almacen::ClaveDeclaracion revision::Clave(const QString& documento, const QString& periodo)
{
    return almacen::ClaveDeclaracion::Guardada(documento, periodo, App().gFormulario);
}

bool revision::ExisteCab(const QString& documento, const QString& periodo)
{
    return almacen::ExisteCabecera(*App().gBaseDatos, Clave(documento, periodo));
}

QString revision::TextoDuplicada(const Frm947& f, bool saltoDeLinea)
{
    return QStringLiteral("La declaración que desea registrar ya existe ") + f.mFechaBalance + QStringLiteral(". ")
           + (saltoDeLinea ? QStringLiteral("\n") : QString())
           + QStringLiteral("Elija la opción modificar declaración o elija otro contribuyente.");
}

QString revision::PeriodoGrabacion(const Frm947& f)
{
    const QString anio = Left(App().gPeriodo, 4);
    const int indice = f.CboBalance->ListIndex();
    if (Val(anio) < 2013) {
        if (indice == 0)
            return anio + QStringLiteral("01");
        if (indice == 1)
            return anio + QStringLiteral("06");
    } else {
        if (indice == 0)
            return anio + QStringLiteral("05");
        if (indice == 1)
            return anio + QStringLiteral("08");
    }
    return QString();
}

bool Frm947::pGrabaCasilla(const QString& casilla, const QString& valor, const QString& documento,
                           const QString& periodo)
{
    zav::SetHourglass(true);
    if (sesion::SeOmite(valor)) {
        zav::SetHourglass(false);
        return false;
    }
    almacen::GrabaCasilla(*App().gBaseDatos, revision::Clave(documento, periodo), casilla,
                          sesion::FormaGuardada(casilla, valor, Trim(periodo), App().gSistema));
    zav::SetHourglass(false);
    return true;
}

void Frm947::CmdGrabar_Click()
{
    AppState& a = App();
    if (a.gPeriodo == QLatin1String("201301") || a.gPeriodo == QLatin1String("201306")) {
        Rehusa(*this, QStringLiteral("El período no es válido"));
        return;
    }
    QString periodo = revision::PeriodoGrabacion(*this);

    if (optRenta->Chosen() < 0) {
        SSTab1->setCurrentIndex(0);
        SSTab2->setCurrentIndex(0);
        Rehusa(*this, QStringLiteral("Debe señalar el regimen de renta"));
        return;
    }
    const QString inicio = revision::RehusoInicio(*this);
    if (!inicio.isEmpty()) {
        Rehusa(*this, inicio);
        return;
    }
    if (Val(Left(a.gPeriodo, 4)) < 2013 && periodo.isEmpty()) {
        SSTab1->setCurrentIndex(0);
        Rehusa(*this, QStringLiteral("Debe seleccionar el sistema de pago."));
        return;
    }

    const QString rucElegido = RucDeLista();
    const QString documento = Modo == 0 ? rucElegido : TxtNumRuc->Text();
    zav::SetHourglass(true);

    // A new declaration this window has not stored yet (a loss row may have fixed its key
    // on the window before).
    const bool nueva = mSesion.Nueva();
    bool existe = false;
    try {
        existe = nueva && revision::ExisteCab(rucElegido, periodo);
    } catch (const dao::DaoError& e) {
        NoGrabada(*this, e);
        return;
    }
    auto rehusaDuplicada = [this] {
        SSTab1->setCurrentIndex(0);
        MuestraMarcos(this, false, false, false, false, false, false);
        zav::MsgBox(revision::TextoDuplicada(*this, true), 16, Caption());
        CmbRuc->setFocus();
        zav::SetHourglass(false);
    };
    if (existe) {
        rehusaDuplicada();
        return;
    }

    if (a.gModoEnviadas && a.gOpcion == 2) {
        revision::RegistraNumeroOrden(*this, periodo);
        return;
    }

    // A taxpayer whose choice could not be completed is no taxpayer of this window.
    if (Modo == 0 && (rucElegido.isEmpty() || Trim(NumDocumento) != rucElegido)) {
        SSTab1->setCurrentIndex(0);
        Rehusa(*this, QStringLiteral("Debe seleccionar un Contribuyente."));
        CmbRuc->setFocus();
        return;
    }
    const QString fecha5136 = MkePeriodo->Text();
    if (fecha5136 != kMascaraVacia && (!ValidaPeriodo() || !EsFecha(fecha5136))) {
        SSTab1->setCurrentIndex(0);
        Rehusa(*this, QStringLiteral("El año de la fecha del formulario 5136 debe corresponder al año de la presentación"));
        MkePeriodo->setFocus();
        return;
    }
    if (optRenta->Value(1) && !FechaNoPosterior(fecha5136)) {
        SSTab1->setCurrentIndex(0);
        Rehusa(*this, QStringLiteral("La fecha de presentación del formulario 5136 no puede ser mayor a la fecha del sistema"));
        MkePeriodo->setFocus();
        return;
    }
    // The RUCs of the accountant and of the representative.
    auto rehusaRuc = [this](int casilla, const QString& texto) {
        Frame1[5]->setVisible(true);
        SSTab1->setCurrentIndex(3);
        SSTab4->setCurrentIndex(0);
        Rehusa(*this, texto);
        FocoA(casilla);
    };
    const QString kRucInvalido = QStringLiteral("El RUC no es Válido.");
    const QString kRucIgual = QStringLiteral("El RUC no puede ser igual al RUC del Contribuyente.");
    // A taxpayer number in a box: valid where the box holds one, and not the declarer's own.
    const auto rucAceptado = [&](int casilla, bool esRuc) {
        const QString ruc = Trim(mModelo.Texto(casilla));
        if (ruc.isEmpty())
            return true;
        if (esRuc) {
            const std::optional<bool> valido = RucValido(*this, ruc);
            if (!valido)
                return false;
            if (!*valido) {
                rehusaRuc(casilla, kRucInvalido);
                return false;
            }
        }
        if (ruc == Trim(documento)) {
            rehusaRuc(casilla, kRucIgual);
            return false;
        }
        return true;
    };
    if (!rucAceptado(208, true) || !rucAceptado(226, Left(cboTipDocRepLegal->Text(), 2) == QLatin1String("06")))
        return;

    periodo = revision::PeriodoGrabacion(*this);

    SesionDeclaracion::Grabado r;
    try {
        // The completeness check only reads; it runs before the write so that its messages
        // never wait with the database locked. A failing loss query is reported like a failing write.
        const bool completa = DeclaracionCompleta();
        const SesionDeclaracion::DatosGrabacion datos = RecogeGrabacion(*this, periodo, completa);
        zav::SetHourglass(true);
        r = Sesion(periodo).Graba(datos, [this, &a](const SesionDeclaracion::Grabado& g) {
            a.gNumPerdidas = g.NumPerdidas;
            LimpiaFueraDelRegimen(*this);
            a.gAccion = g.Resultado == SesionDeclaracion::Grabado::Completa ? 1 : 3;
            if (Modo == 0) {
                ActualizaBarraEstado(NumDocumento, Trim(TxtRazon->Text()), a.gPeriodo, a.gFormulario);
                CongelaClave();
            }
            zav::SetHourglass(false);
        });
    } catch (const dao::DaoError& e) {
        NoGrabada(*this, e);
        return;
    }
    if (r.Resultado == SesionDeclaracion::Grabado::Duplicada) {
        rehusaDuplicada();
        return;
    }
    if (r.Resultado == SesionDeclaracion::Grabado::Borrada) {
        Rehusa(*this, QStringLiteral("La declaración ya no existe: otro usuario la eliminó. No fue grabada."));
        return;
    }
    if (r.Resultado == SesionDeclaracion::Grabado::Incompleta)
        zav::MsgBox(MensajeError(152), 48, Caption());
    else
        zav::MsgBox(TextoGrabada(), 64, Caption());
    a.gAccion = 1;
}

// ---- leaving ------------------------------------------------------------------------------------

void Frm947::cmdCancelar_Click()
{
    AppState& a = App();
    using Pregunta = SesionDeclaracion::Pregunta;
    using Respuesta = SesionDeclaracion::Respuesta;
    using Salida = SesionDeclaracion::Salida;
    // The action becomes "left" only when the window goes: a window kept open (Cancelar,
    // a refused save) leaves Validar as it was.
    Salida salida = Salida::Abandonar;
    switch (mSesion.PreguntaAlSalir()) {
    case Pregunta::Ninguna:
        break;
    case Pregunta::Cambios: {
        const int r = zav::MsgBox(QStringLiteral("¿El formulario ha sido modificado, desea guardar los cambios?"), 35,
                                  Caption());
        salida = mSesion.AlSalir(r == zav::vbYes      ? Respuesta::Si
                                 : r == zav::vbCancel ? Respuesta::Cancelar
                                                      : Respuesta::No);
        break;
    }
    case Pregunta::NumeroOrden: {
        const int r = zav::MsgBox(QStringLiteral(" El número de orden ha cambiado. ¿Desea guardar los cambios?"), 36,
                                  Caption());
        salida = mSesion.AlSalir(r == zav::vbYes ? Respuesta::Si : Respuesta::No);
        if (salida == Salida::GrabarYSalir) {
            const int n = Len(txtOrden->Text());
            if (n < 8 || n > 10) {
                zav::MsgBox(QStringLiteral("El número de orden es incorrecto"), 16, Caption());
                return;
            }
            if (!a.gUtil->ValidaNumeroOrden(a.gControl, Trim(txtOrden->Text()), Trim(txtverifica->Text()).toUpper())) {
                zav::MsgBox(QStringLiteral("Digito verificador incorrecto"), 16, Caption());
                return;
            }
        }
        break;
    }
    }

    if (salida == Salida::Quedarse)
        return;
    if (salida == Salida::GrabarYSalir) {
        CmdGrabar_Click();
        // A refused or failed save keeps the window and what the user typed; so does an
        // order number the database did not take.
        if (!mSesion.SaleTrasGrabar())
            return;
        // A stored declaration's action is the save's; a registered order number leaves
        // as any leaving does.
        if (mSesion.Enviada())
            a.gAccion = 3;
    } else {
        SalirSinGrabar();
    }
    a.gUbigeo.clear();
    Descargar();
}

void Frm947::SalirSinGrabar()
{
    AppState& a = App();
    // A header another program left unfinished (check value "0") goes with its rows. The
    // loss changes were never written: leaving forgets them. A database error is
    // reported and the window is left all the same.
    try {
        Sesion().Abandona(RucDeLista());
    } catch (const dao::DaoError& e) {
        MuestraErrorVentana(e, Caption(), 16, QStringLiteral("La declaración no fue eliminada."));
    }
    ActualizaBarraEstado(QString(), QString(), QString(), a.gFormulario);
    a.gAccion = 3;
}
