// The full consistency check behind Validar, its list file Mens.txt, and Validar itself.
#include "declaration/Frm947.h"
#include "declaration/FrmConsist.h"
#include "declaration/Frm947_revision.h"
#include "declaration/amounts/Importes.h"

#include "common/ArchivoAtomico.h"
#include "common/Cp1252.h"
#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"
#include "shell/modulo/Procedimientos.h"

#include <QDate>
#include <QGroupBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <span>

using zav::Left;
using zav::Len;
using zav::Mid;
using zav::Right;
using zav::Trim;
using zav::Val;

// ---- shared by the rule lists ---------------------------------------------------------------

double revision::ImporteEntero(const QString& texto)
{
    double numero = 0;
    return LeeNumero(texto, numero) ? ::ImporteEntero(numero) : 0;
}

int revision::CargaPerdidas(Frm947& f)
{
    const almacen::FilasTabla t = f.Sesion().Perdidas();
    QStandardItemModel* m = f.dtaPerdidaTributaria;
    m->clear();
    m->setHorizontalHeaderLabels(t.Columnas);
    for (const dao::Params& valores : t.Filas) {
        QList<QStandardItem*> fila;
        for (const dao::Variant& v : valores)
            fila << new QStandardItem(v.toText());
        m->appendRow(fila);
    }
    f.grdPerdidaTributaria->viewport()->update();
    return static_cast<int>(t.Filas.size());
}

// ---- the full check -----------------------------------------------------------------------------

namespace {

const QString kMascaraVacia = QStringLiteral("__/__/____");

using Opciones = zav::OptionArray* Frm947::*;
using Campo = zav::TextBox* Frm947::*;
using Fecha = zav::MaskedBox* Frm947::*;
using Marco = QGroupBox* Frm947::*;

// What makes a rule fail. Texts are compared as they stand unless the kind says trimmed;
// a box that shows "0" is not empty.
enum class Condicion {
    // Small-business limits; the income is IngresoNetos, asked afresh by each rule.
    ImportePositivo,         // the amount of box `casilla` is above zero
    AbrilConIngresosHasta,   // the April balance, with an income of at most `uits` tax units
    IngresosSobre,           // an income above `uits` tax units
    // Answers and fields of the identification page.
    SinRespuesta,            // no option of `opciones` is chosen
    CampoVacio,              // the text of `campo`, trimmed, is empty
    CampoSinTexto,           // the text of `campo` is empty
    CampoCorto,              // the text of `campo` has 1 to `largo` characters
    CampoMenor,              // the text of `campo` has fewer than `largo` characters
    CampoSinLargo,           // the text of `campo`, trimmed, is empty, or it has not `largo` characters
    CampoCeros,              // the text of `campo` is `largo` zeros
    CampoCero,               // the text of `campo`, trimmed, is not empty, and its number is 0
    CampoOFechaSinTeclear,   // the text of `campo` is empty, or `fecha` shows its empty mask
    PeriodoNoValido,         // from 2013, a period of month "01" or "06"
    FechaSinTeclear,         // `fecha` shows its empty mask
    FechaPosterior,          // `fecha` lies after today
    FechaFueraDelAnio,       // `fecha` is typed, and no date or refused by ValidaPeriodo
    FechaFueraDePlazo,       // `fecha` is a date, before 22/03/2013 or after today
    FechaNoValida,           // `fecha` is no date from 1850 to 2500
    SinBalance,              // no balance date is chosen
    // Boxes.
    CasillaVacia,            // box `casilla`, trimmed, is empty
    CasillasVacias,          // boxes `casilla` to `hasta`, trimmed, are all empty
    CasillasSinTexto,        // boxes `casilla` to `hasta` are all empty
    CasillaSinLaOtra,        // box `casilla` holds text and box `otra` none
    ImportesDistintos,       // the whole amounts of boxes `casilla` and `otra` differ
    Alternativas,            // ValidaCasillasAlternativas(casilla, casilla, true, otra) fails
    SinResultados,           // box `casilla` or `otra` holds a value, the income statement none (trimmed)
    DniIncompleto,           // the representative's document is a DNI and box `casilla`,
                             // trimmed, has not `largo` characters
};

// The page a rule brings forward before it fails.
enum class Muestra {
    Nada,
    Inicio,          // the payment-system page of the identification, the focus on its strip
    InicioSinFoco,   // the same page, the focus where it was
};

// One rule of the list: when it is asked, what makes it fail, and its message.
struct Regla {
    Condicion condicion;
    int casilla = 0;   // the box, or the first of the boxes
    int hasta = 0;     // the last of the boxes
    int otra = 0;      // the box it goes with
    int largo = 0;     // a number of characters
    int uits = 0;      // a number of tax units
    Opciones opciones = nullptr;
    Campo campo = nullptr;
    Fecha fecha = nullptr;
    // Asked only while `si` has one of the options `elegidas` chosen (bit i: option i),
    // only while the frame `habilitado` is enabled, and only when the rule before it did
    // not fail.
    Opciones si = nullptr;
    unsigned elegidas = 0;
    Marco habilitado = nullptr;
    bool trasLaAnterior = false;
    Muestra muestra = Muestra::Nada;
    bool termina = false;            // a failure ends its table
    const char* mensaje = nullptr;   // none: the text the condition put in gMensaje
};

constexpr unsigned Indices(std::initializer_list<int> indices)
{
    unsigned bits = 0;
    for (int i : indices)
        bits |= 1u << i;
    return bits;
}

// ---- identification

const Regla kReglasMype[] = {
    {.condicion = Condicion::ImportePositivo, .casilla = 253,
     .mensaje = "No procede la suspensión de pagos a cuenta"},
    {.condicion = Condicion::AbrilConIngresosHasta, .uits = 300,
     .mensaje = "No puede presentar balance al 30 de Abril "},
    {.condicion = Condicion::IngresosSobre, .uits = 1700,
     .mensaje = "Ingresos superan el límite establecido para el RMT, deberá presentar su declaración en el "
                "Régimen General "},
};

const Regla kReglasDatosGenerales[] = {
    {.condicion = Condicion::CampoCorto, .largo = 5, .campo = &Frm947::TxtTelefono,
     .mensaje = "Ingrese su número de teléfono o un número de referencia"},
    {.condicion = Condicion::CampoCero, .campo = &Frm947::TxtTelefono,
     .mensaje = "Identificación-Datos Generales : El teléfono no puede ser cero"},
    {.condicion = Condicion::PeriodoNoValido, .mensaje = "El período no es valido"},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::optRenta,
     .mensaje = "Debe señalar el regimen de renta"},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptPersona, .si = &Frm947::optRenta,
     .elegidas = Indices({0, 5}), .mensaje = "Seleccione el tipo de persona"},
};

const Regla kReglasAgrario[] = {
    {.condicion = Condicion::FechaSinTeclear, .fecha = &Frm947::MkePeriodo,
     .mensaje = "El año de la fecha del formulario 5136 debe corresponder al año de la presentación"},
    {.condicion = Condicion::FechaPosterior, .fecha = &Frm947::MkePeriodo,
     .mensaje = "La fecha de presentación del formulario 5136 no puede ser mayor a la fecha del sistema"},
    {.condicion = Condicion::FechaFueraDelAnio, .fecha = &Frm947::MkePeriodo,
     .mensaje = "El año de la fecha del formulario 5136 debe corresponder al año de la presentación"},
};

const Regla kReglasAmazonia[] = {
    {.condicion = Condicion::CampoVacio, .campo = &Frm947::TxtUbigeo, .si = &Frm947::OptZona,
     .elegidas = Indices({0, 1}), .mensaje = "Registre el Ubigeo"},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptUbicAmazonia, .habilitado = &Frm947::Frame21,
     .mensaje = "Señale si esta ubicado en la amazonía"},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptLeyAmazonia, .si = &Frm947::OptUbicAmazonia,
     .elegidas = Indices({0}), .mensaje = "Señale si esta ubicado en la amazonia"},
};

// Under either Amazonía law.
const Regla kReglasDomicilioAmazonia[] = {
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptDomFiscal,
     .mensaje = "Indique si su domicilio fiscal se encuentra ubicado en la Amazonia y coincide con el lugar donde "
                "tiene su administración y contabilidad."},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptZona, .si = &Frm947::OptDomFiscal,
     .elegidas = Indices({1}), .mensaje = "Señale la Zona a la que corresponde la ubicación de su domicilio"},
};

const Regla kReglasFrontera[] = {
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptActividad,
     .mensaje = "Señale si se dedica a la actividad industrial."},
};

// An industry in the frontier zone.
const Regla kReglasDomicilioFrontera[] = {
    {.condicion = Condicion::CampoSinTexto, .campo = &Frm947::TxtUbigeo2, .si = &Frm947::OptFrontera,
     .elegidas = Indices({1}), .mensaje = "Señale el ubigeo al que corresponde la zona de frontera."},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptFrontera,
     .mensaje = "Indique si su domicilio fiscal se encuentra ubicado en la Zona de frontera  y coincide con el "
                "lugar donde tiene su administración y contabilidad."},
};

const Regla kReglasConvenio[] = {
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptConvEstab,
     .mensaje = "Especifique si tiene convenio de estabilidad."},
    {.condicion = Condicion::CampoSinLargo, .largo = 8, .campo = &Frm947::TxtNumOrdenF7842,
     .mensaje = "Registre correctamente el número de orden del formulario 7842"},
};

// ---- start of activities

const Regla kReglasInicio[] = {
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptInicio, .muestra = Muestra::Inicio,
     .termina = true, .mensaje = "Señale el inicio de actividades en el ejercicio"},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptAnterior, .si = &Frm947::OptInicio,
     .elegidas = Indices({0}), .muestra = Muestra::InicioSinFoco,
     .mensaje = "Indique si obtuvo utilidad o pérdida en el Ejercicio anterior"},
    {.condicion = Condicion::SinRespuesta, .opciones = &Frm947::OptPrecedente, .si = &Frm947::OptInicio,
     .elegidas = Indices({0}), .muestra = Muestra::Inicio,
     .mensaje = "Indique si obtuvo utilidad o pérdida en el Ejercicio precedente al anterior"},
    {.condicion = Condicion::SinBalance, .muestra = Muestra::Inicio, .termina = true,
     .mensaje = "Seleccione el mes al que debe corresponder la presentación del balance"},
};

// The resolution of a suspension of the prepayments up to July.
const Regla kReglasSuspension[] = {
    {.condicion = Condicion::CampoOFechaSinTeclear, .campo = &Frm947::txtNumRes, .fecha = &Frm947::mkefecnot,
     .muestra = Muestra::Inicio,
     .mensaje = "El ingreso de los datos de la Resolución y Fecha de Notificación son campos obligatorios"},
    {.condicion = Condicion::CampoMenor, .largo = 13, .campo = &Frm947::txtNumRes, .muestra = Muestra::Inicio,
     .mensaje = "Número de Resolución incompleto"},
    {.condicion = Condicion::CampoCeros, .largo = 13, .campo = &Frm947::txtNumRes, .trasLaAnterior = true,
     .muestra = Muestra::Inicio, .mensaje = "Debe ingresar un Número de Resolución"},
    {.condicion = Condicion::FechaFueraDePlazo, .fecha = &Frm947::mkefecnot, .muestra = Muestra::Inicio,
     .mensaje = "La fecha de notificación no puede ser anterior al 22/03/2013 ni mayor a la fecha del sistema"},
    {.condicion = Condicion::FechaNoValida, .fecha = &Frm947::mkefecnot, .muestra = Muestra::Inicio,
     .mensaje = "La fecha de notificación no es válida"},
};

// ---- amounts

const Regla kReglasImportes[] = {
    {.condicion = Condicion::CasillasSinTexto, .casilla = 500, .hasta = 530,
     .mensaje = "Ingrese información en el Activo"},
    {.condicion = Condicion::CasillasVacias, .casilla = 532, .hasta = 542,
     .mensaje = "Ingrese información en el Pasivo"},
    {.condicion = Condicion::CasillasVacias, .casilla = 544, .hasta = 553, .trasLaAnterior = true,
     .mensaje = "Ingrese información en el Patrimonio"},
    {.condicion = Condicion::SinResultados, .casilla = 552, .otra = 553,
     .mensaje = "Si existe la casilla 552 ó 553 debe existir información en el Estado de Ganancias y Pérdidas"},
    {.condicion = Condicion::ImportesDistintos, .casilla = 531, .otra = 555,
     .mensaje = "El Total Activo debe ser igual a Total Pasivo + Patrimonio"},
    {.condicion = Condicion::Alternativas, .casilla = 550, .otra = 551},
    {.condicion = Condicion::Alternativas, .casilla = 551, .otra = 550},
    {.condicion = Condicion::Alternativas, .casilla = 552, .otra = 553},
    {.condicion = Condicion::Alternativas, .casilla = 553, .otra = 552},
    // Box 113 is typed, not computed, under a stability agreement.
    {.condicion = Condicion::CasillaVacia, .casilla = 113, .si = &Frm947::optRenta, .elegidas = Indices({4}),
     .mensaje = "Debe ingresar valor en la casilla 113"},
    {.condicion = Condicion::CasillaSinLaOtra, .casilla = 478, .otra = 477,
     .mensaje = "Estados Financieros-Estado de Ganancias y Pérdidas : Si ingresa información en las casilla 478 "
                "debe ingresar también la casilla 477."},
};

// The income statement's boxes that show it holds something.
const int kCasillasResultados[] = {461, 462, 464, 468, 469, 472, 473, 475, 476, 477, 478, 480, 481, 483, 486, 490};

// ---- complementary information

const Regla kReglasContador[] = {
    {.condicion = Condicion::CasillaVacia, .casilla = 209,
     .mensaje = "Información Complementaria : Debe ingresar el código de la zona de colegiatura del contador"},
    {.condicion = Condicion::CasillasVacias, .casilla = 211, .hasta = 212,
     .mensaje = "Información Complementaria : Debe Ingresar el Nro. C.P.C. o el Nro. C.M.A. del contador"},
};

const Regla kReglasRepresentante[] = {
    {.condicion = Condicion::CasillaVacia, .casilla = 225,
     .mensaje = "Información Complementaria : Ingrese el tipo de documento del Representante Legal"},
    {.condicion = Condicion::CasillaVacia, .casilla = 226,
     .mensaje = "Información Complementaria : Ingrese el número de documento del Representante Legal"},
    {.condicion = Condicion::DniIncompleto, .casilla = 226, .largo = 8, .trasLaAnterior = true,
     .mensaje = "Información Complementaria : Ingrese los ocho dígitos del DNI"},
    {.condicion = Condicion::CampoVacio, .campo = &Frm947::txtApellidoRL,
     .mensaje = "Información Complementaria : Ingrese los apellidos del Representante Legal"},
    {.condicion = Condicion::CampoVacio, .campo = &Frm947::txtNombreRL,
     .mensaje = "Información Complementaria : Ingrese los nombres del Representante Legal"},
};

// The taxpayer numbers typed in the complementary information, checked after the list:
// the first that fails stops the validation with its message.
enum class Rehuso {
    RucNoValido,           // box `casilla`, trimmed, is not empty, and the box is no valid RUC as typed
    RucDelContribuyente,   // box `casilla`, trimmed, is the declaring taxpayer's RUC
};

struct RucTecleado {
    Rehuso rehuso;
    int casilla;
    bool soloTipoRuc;   // only when the representative's document type is RUC
    const char* mensaje;
};

const RucTecleado kRucsTecleados[] = {
    {Rehuso::RucNoValido, 208, false, "El RUC no es Válido."},
    {Rehuso::RucDelContribuyente, 208, false, "El RUC no puede ser igual al RUC del Contribuyente."},
    {Rehuso::RucNoValido, 226, true, "El RUC no es Válido."},
    {Rehuso::RucDelContribuyente, 226, false, "El RUC no puede ser igual al RUC del Contribuyente."},
};

bool Vacia(const Frm947& f, int casilla)
{
    return f.mModelo.Texto(casilla).isEmpty();
}

bool VaciaRecortada(const Frm947& f, int casilla)
{
    return Trim(f.mModelo.Texto(casilla)).isEmpty();
}

bool Ninguna(const zav::OptionArray* o)
{
    return o->Chosen() < 0;
}

// The representative's document type code.
QString TipoDocumento(const Frm947& f)
{
    return Left(f.cboTipDocRepLegal->Text(), 2);
}

// Of two boxes only one may hold a value (a and b are the same box in every use).
bool ValidaCasillasAlternativas(Frm947& f, int a, int b, bool mostrar, int c)
{
    const QString ta = QString::number(a);
    const QString tb = QString::number(b);
    const QString tc = QString::number(c);
    if (VaciaRecortada(f, a))
        return true;
    if (VaciaRecortada(f, b)) {
        if (VaciaRecortada(f, c)) {
            if (mostrar)
                App().gMensaje = QStringLiteral("Ingrese valor en las casillas ") + ta + QStringLiteral(" y (") + tc
                                     + QStringLiteral(" o ") + tb + QStringLiteral(")");
            App().gHayInconsistencias = 1;
            return false;
        }
    } else if (!Vacia(f, c)) {
        if (mostrar)
            App().gMensaje = QStringLiteral("Solo debe Ingresar valor en una de las dos casillas (") + tc
                                 + QStringLiteral(" o ") + tb + QStringLiteral(")");
        App().gHayInconsistencias = 1;
        return false;
    }
    return true;
}

bool RucValido(const QString& ruc)
{
    return ValidaLongitudDocumento(QStringLiteral("06"), ruc) && App().gUtil->ValidaRUC(ruc);
}

bool SeAplica(const Frm947& f, const Regla& r)
{
    if (r.si) {
        bool elegida = false;
        for (int i = 0; i < 32 && !elegida; ++i)
            elegida = (r.elegidas & (1u << i)) && (f.*r.si)->Value(i);
        if (!elegida)
            return false;
    }
    return !r.habilitado || zav::Enabled(f.*r.habilitado);
}

bool Incumple(Frm947& f, const Regla& r)
{
    const AppState& a = App();
    const QString campo = r.campo ? (f.*r.campo)->Text() : QString();
    const QString fecha = r.fecha ? (f.*r.fecha)->Text() : QString();
    switch (r.condicion) {
    case Condicion::ImportePositivo:
        return f.Vale(r.casilla) > 0;
    case Condicion::AbrilConIngresosHasta:
        return f.CboBalance->ListIndex() == 0 && f.IngresoNetos() <= r.uits * Val(f.mUIT);
    case Condicion::IngresosSobre:
        return f.IngresoNetos() > r.uits * Val(f.mUIT);
    case Condicion::SinRespuesta:
        return Ninguna(f.*r.opciones);
    case Condicion::CampoVacio:
        return Trim(campo).isEmpty();
    case Condicion::CampoSinTexto:
        return campo.isEmpty();
    case Condicion::CampoCorto:
        return Len(campo) >= 1 && Len(campo) <= r.largo;
    case Condicion::CampoMenor:
        return Len(campo) < r.largo;
    case Condicion::CampoSinLargo:
        return Trim(campo).isEmpty() || Len(campo) != r.largo;
    case Condicion::CampoCeros:
        return campo == QString(r.largo, QLatin1Char('0'));
    case Condicion::CampoCero:
        return !Trim(campo).isEmpty() && Val(campo) == 0;
    case Condicion::CampoOFechaSinTeclear:
        return campo.isEmpty() || fecha == kMascaraVacia;
    case Condicion::PeriodoNoValido:
        return Val(Left(a.gPeriodo, 4)) >= 2013
               && (Right(a.gPeriodo, 2) == QLatin1String("01") || Right(a.gPeriodo, 2) == QLatin1String("06"));
    case Condicion::FechaSinTeclear:
        return fecha == kMascaraVacia;
    case Condicion::FechaPosterior:
        return !FechaNoPosterior(fecha);
    case Condicion::FechaFueraDelAnio:
        return fecha != kMascaraVacia
               && (!QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy")).isValid() || !f.ValidaPeriodo());
    case Condicion::FechaFueraDePlazo:
    case Condicion::FechaNoValida: {
        const bool valida =
            a.gUtil->ValidaRangoFecha(fecha, QStringLiteral("01/01/1850"), QStringLiteral("01/01/2500"));
        if (r.condicion == Condicion::FechaNoValida)
            return !valida;
        const QString aaaammdd = Mid(fecha, 7, 4) + Mid(fecha, 4, 2) + Mid(fecha, 1, 2);
        return valida && (aaaammdd < QLatin1String("20130322") || !FechaNoPosterior(fecha));
    }
    case Condicion::SinBalance:
        return f.CboBalance->ListIndex() == -1;
    case Condicion::CasillaVacia:
        return VaciaRecortada(f, r.casilla);
    case Condicion::CasillasVacias:
    case Condicion::CasillasSinTexto:
        for (int n = r.casilla; n <= r.hasta; ++n)
            if (!(r.condicion == Condicion::CasillasVacias ? VaciaRecortada(f, n) : Vacia(f, n)))
                return false;
        return true;
    case Condicion::CasillaSinLaOtra:
        return !Vacia(f, r.casilla) && Vacia(f, r.otra);
    case Condicion::ImportesDistintos:
        return revision::ImporteEntero(f.mModelo.Texto(r.casilla)) != revision::ImporteEntero(f.mModelo.Texto(r.otra));
    case Condicion::Alternativas:
        return !ValidaCasillasAlternativas(f, r.casilla, r.casilla, true, r.otra);
    case Condicion::SinResultados:
        if (VaciaRecortada(f, r.casilla) && VaciaRecortada(f, r.otra))
            return false;
        for (int n : kCasillasResultados)
            if (!VaciaRecortada(f, n))
                return false;
        return true;
    case Condicion::DniIncompleto:
        return TipoDocumento(f) == QLatin1String("01") && Len(Trim(f.mModelo.Texto(r.casilla))) != r.largo;
    }
    return false;
}

// The page a rule brings forward before it fails.
void MuestraPagina(Frm947& f, Muestra muestra)
{
    if (muestra == Muestra::Nada)
        return;
    f.SSTab1->setCurrentIndex(0);
    if (muestra == Muestra::Inicio)
        f.SSTab2->setFocus();
    f.SSTab2->setCurrentIndex(2);
}

// The first rule of a table that fails, or none.
const Regla* PrimeraFalla(Frm947& f, std::span<const Regla> reglas)
{
    for (const Regla& r : reglas)
        if (SeAplica(f, r) && Incumple(f, r))
            return &r;
    return nullptr;
}

// The July balance with the prepayments suspended: the resolution is asked for.
bool PideResolucion(const Frm947& f)
{
    return Left(f.CboBalance->Text(), 11) == QLatin1String("31 DE JULIO") && f.OptSuspPC->Value(1);
}

// The list and the flag of one run of the check. The list file is shared by every program
// on the host folder: it is replaced whole, never seen half written or mixed with another's.
class ListaInconsistencias {
public:
    explicit ListaInconsistencias(const QString& ruta) : ruta_(ruta) {}

    void Falla(const QString& mensaje)
    {
        App().gMensaje = mensaje;
        lineas_ << App().gMensaje;
        App().gHayInconsistencias = 1;
    }

    // The rules of a table in their order, each condition asked only when its turn comes;
    // each rule that fails writes its line. False when a rule that ends the table failed.
    bool Aplica(Frm947& f, std::span<const Regla> reglas)
    {
        bool anteriorFallo = false;
        for (const Regla& r : reglas) {
            anteriorFallo = !(r.trasLaAnterior && anteriorFallo) && SeAplica(f, r) && Incumple(f, r);
            if (!anteriorFallo)
                continue;
            MuestraPagina(f, r.muestra);
            Falla(r.mensaje ? QString::fromUtf8(r.mensaje) : App().gMensaje);
            if (r.termina)
                return false;
        }
        return true;
    }

    const QStringList& Lineas() const { return lineas_; }

    // False, with the reason in *error, when the file is not written.
    bool Escribe(QString* error) const
    {
        QByteArray bytes;
        for (const QString& l : lineas_)
            bytes += zav::ToCp1252(l) + QByteArrayLiteral("\r\n");
        return zav::EscribeArchivoEntero(ruta_, bytes, error);
    }

private:
    QString ruta_;
    QStringList lineas_;
};

// The period follows the balance date; from 2013 a period of January or June is left as
// it is (the period rule refuses it).
void PeriodoDelBalance(const Frm947& f)
{
    AppState& a = App();
    const QString mes = Mid(a.gPeriodo, 5, 2);
    if (Val(Left(a.gPeriodo, 4)) >= 2013 && (mes == QLatin1String("01") || mes == QLatin1String("06")))
        return;
    const QString periodo = revision::PeriodoGrabacion(f);
    if (!periodo.isEmpty())
        a.gPeriodo = periodo;
}

// The small-business limits, the period, a new declaration already stored, the general
// data and the details of the regime.
void RevisaIdentificacion(Frm947& f, ListaInconsistencias& lista, const QString& ruc)
{
    if (f.optRenta->Value(5))
        lista.Aplica(f, kReglasMype);
    PeriodoDelBalance(f);
    if (f.Modo == 0 && f.OptInicio->Enabled(0) && revision::ExisteCab(ruc, App().gPeriodo)) {
        f.SSTab1->setCurrentIndex(0);
        MuestraMarcos(&f, false, false, false, false, false, false);
        lista.Falla(revision::TextoDuplicada(f, false));
        f.CmbRuc->setFocus();
    }
    lista.Aplica(f, kReglasDatosGenerales);
    if (f.optRenta->Value(1))
        lista.Aplica(f, kReglasAgrario);
    if (f.optRenta->Value(2)) {
        lista.Aplica(f, kReglasAmazonia);
        if (f.OptLeyAmazonia->Value(1) || f.OptUbicAmazonia->Value(1))
            lista.Aplica(f, kReglasDomicilioAmazonia);
    }
    if (f.optRenta->Value(3)) {
        lista.Aplica(f, kReglasFrontera);
        if (f.OptActividad->Value(1))
            lista.Aplica(f, kReglasDomicilioFrontera);
    }
    if (f.optRenta->Value(4))
        lista.Aplica(f, kReglasConvenio);
}

// Start of activities, prior results, balance month and suspension resolution.
void RevisaInicio(Frm947& f, ListaInconsistencias& lista)
{
    if (lista.Aplica(f, kReglasInicio) && PideResolucion(f))
        lista.Aplica(f, kReglasSuspension);
}

void RevisaImportes(Frm947& f, ListaInconsistencias& lista)
{
    lista.Aplica(f, kReglasImportes);
}

// The accountant's data are asked for when any of them is given; zone "00" or "26" alone
// asks for none.
bool PideContador(const Frm947& f)
{
    const QString t209 = Trim(f.mModelo.Texto(209));
    return (!VaciaRecortada(f, 211) && !VaciaRecortada(f, 212)) || !VaciaRecortada(f, 208)
           || (!t209.isEmpty() && t209 != QLatin1String("00") && t209 != QLatin1String("26"));
}

// The accountant, the legal representative (box 225 takes the document type whoever
// declares) and the loss rows.
void RevisaComplementaria(Frm947& f, ListaInconsistencias& lista)
{
    if (PideContador(f))
        lista.Aplica(f, kReglasContador);
    f.mModelo.PonTexto(225, TipoDocumento(f));
    if (f.OptPersona->Value(0))
        lista.Aplica(f, kReglasRepresentante);
    if (f.SSTab4->isTabEnabled(1) && revision::CargaPerdidas(f) == 0) {
        f.SSTab1->setCurrentIndex(3);
        f.SSTab4->setCurrentIndex(1);
        lista.Falla(
            QStringLiteral("Debe ingresar información de pérdida tributaria compensable de ejercicios anteriores"));
    }
}

// The numbers are checked as typed: a blank around them makes them invalid here. Without
// a taxpayer there is nothing to compare with; Validar asks for one.
bool RevisaRucsTecleados(Frm947& f, const QString& ruc)
{
    for (const RucTecleado& r : kRucsTecleados) {
        const QString texto = f.mModelo.Texto(r.casilla);
        const QString recortado = Trim(texto);
        const bool falla = r.rehuso == Rehuso::RucNoValido
                               ? (!r.soloTipoRuc || TipoDocumento(f) == QLatin1String("06")) && !recortado.isEmpty()
                                     && !RucValido(texto)
                               : !ruc.isEmpty() && ruc == recortado;
        if (!falla)
            continue;
        f.Frame1[5]->setVisible(true);
        f.SSTab1->setCurrentIndex(3);
        f.SSTab4->setCurrentIndex(0);
        zav::MsgBox(QString::fromUtf8(r.mensaje), 16, f.Caption());
        f.FocoA(r.casilla);
        return false;
    }
    return true;
}

} // namespace

QString revision::RehusoBalance(Frm947& f)
{
    for (const Regla& r : kReglasInicio)
        if (r.condicion == Condicion::SinBalance && Incumple(f, r)) {
            MuestraPagina(f, r.muestra);
            return QString::fromUtf8(r.mensaje);
        }
    return QString();
}

QString revision::RehusoInicio(Frm947& f)
{
    const Regla* r = PrimeraFalla(f, kReglasInicio);
    if (!r && PideResolucion(f))
        r = PrimeraFalla(f, kReglasSuspension);
    if (!r)
        return QString();
    MuestraPagina(f, r->muestra);
    return QString::fromUtf8(r->mensaje);
}

bool Frm947::ValidaDeclaracion()
{
    // A check: what it writes into the window shows what the declaration holds.
    const SesionDeclaracion::Muestra soloMuestra(mSesion);
    AppState& a = App();
    const QString T = (Modo == 0 ? RucDeLista() : Trim(Left(TxtNumRuc->Text(), 11)));

    a.gHayInconsistencias = 0;
    a.gArchivo = a.gSysPath + QStringLiteral("Mens.txt");
    ListaInconsistencias lista(a.gArchivo);
    RevisaIdentificacion(*this, lista, T);
    RevisaInicio(*this, lista);
    RevisaImportes(*this, lista);
    RevisaComplementaria(*this, lista);

    mInconsistencias = lista.Lineas();
    QString razon;
    if (!lista.Escribe(&razon)) {
        zav::MsgBox(QStringLiteral("No se puede crear el archivo %1 (%2)").arg(a.gArchivo, razon), 16, Caption());
        return false;
    }
    return RevisaRucsTecleados(*this, T);
}

void Frm947::CmdValidar_Click()
{
    AppState& a = App();
    a.gRespuesta.clear();
    bool revisada = false;
    try {
        revisada = ValidaDeclaracion();
    } catch (const dao::DaoError& e) {
        // A check that could not read its rows is no clean declaration.
        MuestraErrorVentana(e, Caption(), 16, QStringLiteral("La declaración no fue validada."));
        return;
    }
    if (!revisada)
        return;
    zav::SetHourglass(true);
    if (Modo == 0 && RucDeLista().isEmpty()) {
        SSTab1->setCurrentIndex(0);
        zav::MsgBox(QStringLiteral("Debe seleccionar un Contribuyente."), 16, Caption());
        CmbRuc->setFocus();
        zav::SetHourglass(false);
        return;
    }
    if (App().gHayInconsistencias == 1) {
        const bool cambia = SSTab1->currentIndex() == 3;
        if (cambia)
            SSTab1->setCurrentIndex(0);
        if (a.gAccion != 3) {
            FrmConsist consist(mInconsistencias, this);
            consist.FrmConsist_Form_Load();
            zav::RunModal(consist);
        } else {
            a.gRespuesta = QStringLiteral("A");
        }
        if (cambia)
            SSTab1->setCurrentIndex(3);
    }
    zav::SetHourglass(false);
    if (a.gRespuesta != QLatin1String("A"))
        zav::MsgBox(QStringLiteral("La información de la declaración no presenta inconsistencias."), 48, Caption());
    a.gAccion = 2;
}
