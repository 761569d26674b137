// The full consistency check, Validar, the inconsistency window and its printout, and the
// silent completeness check of a save.
#include "GrabacionFixture.h"
#include "PerdidasFixture.h"

#include "declaration/FrmConsist.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Impresora.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLine>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QPushButton>
#include <QStandardItemModel>

#include "common/Cp1252.h"
#include "common/Runtime.h"
#include "tests/support/EnlacePlantado.h"
#include "tests/support/LimiteArchivos.h"

#include <climits>
#include <functional>

namespace {

// Taxpayer number used in the duplicate header row, in the stored loss row, and in the cases where
// the accountant or representative equals the taxpayer. The check must treat it as the
// declaration's own RUC.
const QString kRuc = QStringLiteral("20100070970");

// Decodes the list file from Windows-1252 and splits it at CRLF, dropping the empty piece after
// the last terminator. Example: "a\r\nb\r\n" gives ["a","b"]. An empty file gives an empty list,
// which is what a passing declaration is compared with.
QStringList Lineas(const QByteArray& bytes)
{
    QStringList l = zav::FromCp1252(bytes).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// One case of the full check: a name for the trace, the regime handed to Completa, the change made
// to the complete declaration, and the lines the list file must hold, in order. The list is empty
// when the declaration must still pass.
struct Regla {
    const char* nombre;
    int regimen;
    std::function<void(Frm947&)> cambio;
    QStringList lineas;
};

// Runs the checks on a declaration built complete by the fixture, reading the list file through
// Mens().
class Validacion : public GrabacionFixture {
protected:
    // The list file of the full check of a complete declaration with the rule's change,
    // its lines joined by "|".
    std::string ListaDe(const Regla& c)
    {
        // Each call builds a fresh complete declaration, so cases never see one another's changes.
        // Messages raised by the change itself are cleared. ValidaDeclaracion returns true when
        // the check ran to the end, whatever it found. The lines are joined with '|' so a mismatch
        // shows as one readable string.
        Frm947& f = Completa(c.regimen);
        c.cambio(f);
        msgs_->Clear();
        EXPECT_TRUE(f.ValidaDeclaracion());
        return Lineas(Mens()).join(QLatin1Char('|')).toStdString();
    }
};

// Turns UTF-8 literals into a list, so expected messages can carry their accented letters as
// written.
QStringList L(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r;
}

// Sets up the case where the resolution number and notification date are asked for: balance list
// index 1 and the suspension option, then the two fields as given. An empty date leaves the field
// empty.
void Julio(Frm947& f, const char* res, const char* fecha)
{
    f.CboBalance->SetListIndex(1);
    f.OptSuspPC->SetValue(1, true);
    f.txtNumRes->SetText(QString::fromLatin1(res));
    f.mkefecnot->SetText(QString::fromLatin1(fecha));
}

TEST_F(Validacion, ACompleteDeclarationPassesEveryRule)
{
    Frm947& f = Completa();
    EXPECT_TRUE(f.ValidaDeclaracion());
    EXPECT_EQ(Mens(), QByteArray());
    EXPECT_EQ(App().gHayInconsistencias, 0);
    EXPECT_EQ(App().gArchivo, App().gSysPath + QStringLiteral("Mens.txt"));
    // The check fills box 225 from the representative's document type, even when nothing fails.
    EXPECT_EQ(f.mModelo.Texto(225), QStringLiteral("01"));
    EXPECT_EQ(msgs_->Count(), 0);
    // The silent completeness check agrees with the full check on a complete declaration.
    EXPECT_TRUE(f.DeclaracionCompleta());
}

// The host folder is shared by the users of the machine: a link another user planted at
// Mens.txt is replaced by the list, and what it points to is not written.
TEST_F(Validacion, TheListFileNeverWritesThroughALinkAtItsName)
{
    // The link's target lives in a separate temporary folder, so its content can be read back
    // untouched.
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    const QString propio = otra.filePath(QStringLiteral("notas.txt"));
    const QString mens = App().gSysPath + QStringLiteral("Mens.txt");
    // Any earlier file is removed so that PlantaEnlace can put a link at the list file's name,
    // pointing to a file of known content.
    QFile::remove(mens);
    ASSERT_TRUE(PlantaEnlace(mens, propio, "notas propias\n"));
    Frm947& f = Completa();
    // A short phone gives the check one line to write through that name.
    f.TxtTelefono->SetText(QStringLiteral("12345"));
    f.ValidaDeclaracion();
    QFile notas(propio);
    ASSERT_TRUE(notas.open(QIODevice::ReadOnly));
    // The target keeps its own content, Mens.txt becomes an ordinary file, and that file holds the
    // list.
    EXPECT_EQ(notas.readAll().toStdString(), "notas propias\n");
    EXPECT_FALSE(QFileInfo(mens).isSymLink());
    EXPECT_EQ(Lineas(Mens()), L({"Ingrese su número de teléfono o un número de referencia"}));
    EXPECT_EQ(msgs_->Count(), 0);
}

TEST_F(Validacion, EachRuleOfTheFullCheckWritesItsOwnLine)
{
    // Cases are named by rule and use regime 0 unless the rule belongs to another regime. Some
    // rules need no change, such as R10, R14 and R18, because that regime's complete declaration
    // leaves the asked answer empty. The R27 case writes two lines, and the short resolution of
    // R28 keeps R29's zeros line from being written.
    const Regla casos[] = {
        {"R1 suspension under MYPE", 5,
         [](Frm947& f) {
             f.CboBalance->SetListIndex(1);
             f.mModelo.PonTexto(253, QStringLiteral("5"));
         },
         L({"No procede la suspensión de pagos a cuenta"})},
        {"R2 April balance under MYPE", 5, [](Frm947& f) { f.mModelo.PonTexto(253, QString()); }, L({"No puede presentar balance al 30 de Abril "})},
        {"R3 MYPE income over 1700 UIT", 5,
         [](Frm947& f) {
             f.CboBalance->SetListIndex(1);
             Casilla(f, 461, QStringLiteral("9,000,000"));
             f.mModelo.PonTexto(253, QString());
         },
         L({"Ingresos superan el límite establecido para el RMT, deberá presentar su declaración en el Régimen General "})},
        {"R5 short phone", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("12345")); },
         L({"Ingrese su número de teléfono o un número de referencia"})},
        {"R6 zero phone", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("00000000")); },
         L({"Identificación-Datos Generales : El teléfono no puede ser cero"})},
        {"R7 January period from 2013", 0, [](Frm947&) { App().gPeriodo = QStringLiteral("201401"); },
         L({"El período no es valido"})},
        {"R8 no regime", 0, [](Frm947& f) { f.optRenta->Clear(); }, L({"Debe señalar el regimen de renta"})},
        {"R9 no person type", 0, [](Frm947& f) { f.OptPersona->Clear(); }, L({"Seleccione el tipo de persona"})},
        {"R10 Agrario without date", 1, [](Frm947&) {},
         L({"El año de la fecha del formulario 5136 debe corresponder al año de la presentación"})},
        {"R11 Agrario date after today", 1, [](Frm947& f) { f.MkePeriodo->SetText(QStringLiteral("20/12/2014")); },
         L({"La fecha de presentación del formulario 5136 no puede ser mayor a la fecha del sistema"})},
        {"R12 Agrario date of another year", 1, [](Frm947& f) { f.MkePeriodo->SetText(QStringLiteral("10/01/2013")); },
         L({"El año de la fecha del formulario 5136 debe corresponder al año de la presentación"})},
        {"R13 zone without place code", 2,
         [](Frm947& f) {
             f.OptUbicAmazonia->SetValue(1, true);
             f.OptDomFiscal->SetValue(1, true);
             f.OptZona->SetValue(0, true);
             f.TxtUbigeo->SetText(QString());
         },
         L({"Registre el Ubigeo"})},
        {"R14 Amazonía unanswered", 2, [](Frm947&) {}, L({"Señale si esta ubicado en la amazonía"})},
        {"R15 law unanswered", 2, [](Frm947& f) { f.OptUbicAmazonia->SetValue(0, true); },
         L({"Señale si esta ubicado en la amazonia"})},
        {"R16 domicile unanswered", 2, [](Frm947& f) { f.OptUbicAmazonia->SetValue(1, true); },
         L({"Indique si su domicilio fiscal se encuentra ubicado en la Amazonia y coincide con el lugar donde tiene su "
            "administración y contabilidad."})},
        {"R17 zone unanswered", 2,
         [](Frm947& f) {
             f.OptUbicAmazonia->SetValue(1, true);
             f.OptDomFiscal->SetValue(1, true);
         },
         L({"Señale la Zona a la que corresponde la ubicación de su domicilio"})},
        {"R18 industry unanswered", 3, [](Frm947&) {}, L({"Señale si se dedica a la actividad industrial."})},
        {"R19 frontier place code", 3,
         [](Frm947& f) {
             f.OptActividad->SetValue(1, true);
             f.OptFrontera->SetValue(1, true);
         },
         L({"Señale el ubigeo al que corresponde la zona de frontera."})},
        {"R20 frontier domicile unanswered", 3, [](Frm947& f) { f.OptActividad->SetValue(1, true); },
         L({"Indique si su domicilio fiscal se encuentra ubicado en la Zona de frontera  y coincide con el lugar donde "
            "tiene su administración y contabilidad."})},
        {"R21 agreement type", 4,
         [](Frm947& f) {
             f.TxtNumOrdenF7842->SetText(QStringLiteral("12345678"));
             Casilla(f, 113, QStringLiteral("600"));
         },
         L({"Especifique si tiene convenio de estabilidad."})},
        {"R22 form 7842 number", 4,
         [](Frm947& f) {
             f.OptConvEstab->SetValue(1, true);
             f.TxtNumOrdenF7842->SetText(QStringLiteral("1234567"));
             Casilla(f, 113, QStringLiteral("600"));
         },
         L({"Registre correctamente el número de orden del formulario 7842"})},
        {"R23 start unanswered", 0, [](Frm947& f) { f.OptInicio->Clear(); },
         L({"Señale el inicio de actividades en el ejercicio"})},
        {"R24 previous year", 0, [](Frm947& f) { f.OptAnterior->Clear(); },
         L({"Indique si obtuvo utilidad o pérdida en el Ejercicio anterior"})},
        {"R25 year before", 0, [](Frm947& f) { f.OptPrecedente->Clear(); },
         L({"Indique si obtuvo utilidad o pérdida en el Ejercicio precedente al anterior"})},
        {"R26 balance date", 0, [](Frm947& f) { f.CboBalance->SetListIndex(-1); },
         L({"Seleccione el mes al que debe corresponder la presentación del balance"})},
        {"R27 and R31 notification missing", 0, [](Frm947& f) { Julio(f, "0123456789012", ""); },
         L({"El ingreso de los datos de la Resolución y Fecha de Notificación son campos obligatorios",
            "La fecha de notificación no es válida"})},
        {"R28 resolution short, R29 not evaluated", 0, [](Frm947& f) { Julio(f, "000", "15/08/2014"); },
         L({"Número de Resolución incompleto"})},
        {"R29 resolution zeros", 0, [](Frm947& f) { Julio(f, "0000000000000", "15/08/2014"); },
         L({"Debe ingresar un Número de Resolución"})},
        {"R30 notification before the law", 0, [](Frm947& f) { Julio(f, "0123456789012", "21/03/2013"); },
         L({"La fecha de notificación no puede ser anterior al 22/03/2013 ni mayor a la fecha del sistema"})},
        {"R31 notification no date", 0, [](Frm947& f) { Julio(f, "0123456789012", "31/02/2014"); },
         L({"La fecha de notificación no es válida"})},
        {"R32 no assets", 0,
         [](Frm947& f) {
             Casilla(f, 500, QString());
             Casilla(f, 503, QString());
             Casilla(f, 532, QStringLiteral("0"));
             Casilla(f, 544, QStringLiteral("0"));
         },
         L({"Ingrese información en el Activo"})},
        {"R33 no liabilities (equity not asked)", 0,
         [](Frm947& f) {
             Casilla(f, 532, QString());
             Casilla(f, 544, QString());
             Casilla(f, 500, QString());
             Casilla(f, 503, QStringLiteral("0"));
         },
         L({"Ingrese información en el Pasivo"})},
        {"R34 no equity", 0,
         [](Frm947& f) {
             Casilla(f, 544, QString());
             Casilla(f, 532, QStringLiteral("1,250"));
         },
         L({"Ingrese información en el Patrimonio"})},
        {"R35 552 without income statement", 0,
         [](Frm947& f) {
             Casilla(f, 461, QString());
             Casilla(f, 462, QString());
             Casilla(f, 552, QStringLiteral("50"));
             Casilla(f, 544, QStringLiteral("800"));
         },
         L({"Si existe la casilla 552 ó 553 debe existir información en el Estado de Ganancias y Pérdidas"})},
        {"R36 unbalanced", 0, [](Frm947& f) { Casilla(f, 503, QStringLiteral("300")); },
         L({"El Total Activo debe ser igual a Total Pasivo + Patrimonio"})},
        {"R41 agreement tax", 4,
         [](Frm947& f) {
             f.OptConvEstab->SetValue(1, true);
             f.TxtNumOrdenF7842->SetText(QStringLiteral("12345678"));
             Casilla(f, 113, QString());
         },
         L({"Debe ingresar valor en la casilla 113"})},
        {"R42 478 without 477", 0, [](Frm947& f) { f.mModelo.PonTexto(478, QStringLiteral("5")); },
         L({"Estados Financieros-Estado de Ganancias y Pérdidas : Si ingresa información en las casilla 478 debe "
            "ingresar también la casilla 477."})},
        {"R43 accountant zone", 0, [](Frm947& f) { Casilla(f, 209, QString()); },
         L({"Información Complementaria : Debe ingresar el código de la zona de colegiatura del contador"})},
        {"R44 accountant registration", 0, [](Frm947& f) { Casilla(f, 211, QString()); },
         L({"Información Complementaria : Debe Ingresar el Nro. C.P.C. o el Nro. C.M.A. del contador"})},
        {"R45 representative document type", 0,
         [](Frm947& f) {
             f.cboTipDocRepLegal->SetListIndex(0);
             Casilla(f, 226, QStringLiteral("07654321"));
         },
         L({"Información Complementaria : Ingrese el tipo de documento del Representante Legal"})},
        {"R46 representative document", 0, [](Frm947& f) { Casilla(f, 226, QString()); },
         L({"Información Complementaria : Ingrese el número de documento del Representante Legal"})},
        {"R47 DNI digits", 0, [](Frm947& f) { Casilla(f, 226, QStringLiteral("1234567")); },
         L({"Información Complementaria : Ingrese los ocho dígitos del DNI"})},
        {"R48 representative surnames", 0, [](Frm947& f) { f.txtApellidoRL->SetText(QStringLiteral("  ")); },
         L({"Información Complementaria : Ingrese los apellidos del Representante Legal"})},
        {"R49 representative names", 0, [](Frm947& f) { f.txtNombreRL->SetText(QString()); },
         L({"Información Complementaria : Ingrese los nombres del Representante Legal"})},
        {"R50 loss rows", 0, [](Frm947& f) { f.PerdidasDisponibles(true); },
         L({"Debe ingresar información de pérdida tributaria compensable de ejercicios anteriores"})},
        // Not rules: a natural person skips the representative, box 209 "26" asks for no accountant.
        {"natural person without representative", 0,
         [](Frm947& f) {
             f.OptPersona->SetValue(1, true);
             f.txtNombreRL->SetText(QString());
             Casilla(f, 226, QString());
         },
         {}},
        {"zone 26 alone", 0,
         [](Frm947& f) {
             Casilla(f, 208, QString());
             Casilla(f, 211, QString());
             Casilla(f, 209, QStringLiteral("26"));
         },
         {}},
    };
    // For each case, gHayInconsistencias is 1 as soon as a line is written, and gMensaje keeps the
    // last line written.
    for (const Regla& c : casos) {
        SCOPED_TRACE(c.nombre);
        Frm947& f = Completa(c.regimen);
        c.cambio(f);
        msgs_->Clear();
        EXPECT_TRUE(f.ValidaDeclaracion());
        EXPECT_EQ(Lineas(Mens()), c.lineas);
        EXPECT_EQ(App().gHayInconsistencias, c.lineas.isEmpty() ? 0 : 1);
        if (!c.lineas.isEmpty()) {
            EXPECT_EQ(App().gMensaje, c.lineas.last());
        }
    }
}

TEST_F(Validacion, TheListFileHoldsEveryFailureInOrderInWindowsCodes)
{
    // A stored header for the same taxpayer, period and form makes the duplicate rule fail. Its
    // line comes first, ahead of the other failing rules.
    Frm947& f = Completa();
    Ejecutar(QStringLiteral("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, estado, cNumero) "
                            "VALUES (6, ?, '201405', '0947', 0, 0, '123456')"),
             {kRuc});
    f.TxtTelefono->SetText(QStringLiteral("12345"));
    f.OptPersona->Clear();
    f.mModelo.PonTexto(478, QStringLiteral("5"));
    EXPECT_TRUE(f.ValidaDeclaracion());
    // The file is compared as raw bytes: accented letters are single Windows-1252 bytes and every
    // line ends in CRLF. The lines follow the rules' order: duplicate, short phone, person type,
    // then box 478.
    EXPECT_EQ(Mens(), QByteArray("La declaraci\xf3n que desea registrar ya existe  al 30 de Abril . Elija la opci\xf3n "
                                 "modificar declaraci\xf3n o elija otro contribuyente.\r\n"
                                 "Ingrese su n\xfamero de tel\xe9"
                                 "fono o un n\xfamero de referencia\r\n"
                                 "Seleccione el tipo de persona\r\n"
                                 "Estados Financieros-Estado de Ganancias y P\xe9rdidas : Si ingresa informaci\xf3n en "
                                 "las casilla 478 debe ingresar tambi\xe9n la casilla 477.\r\n"));
    // A later run replaces the file.
    f.TxtTelefono->SetText(QStringLiteral("4234567"));
    f.OptPersona->SetValue(0, true);
    f.mModelo.PonTexto(478, QString());
    // Removing the header clears the duplicate. The empty file then shows that the second run
    // replaced the list instead of adding to it.
    Ejecutar(QStringLiteral("DELETE FROM CAB"));
    EXPECT_TRUE(f.ValidaDeclaracion());
    EXPECT_EQ(Mens(), QByteArray());
}

TEST_F(Validacion, EdgesOfTheRuleList)
{
    // The UIT as a whole number, so that amounts like 300 or 1700 times it land exactly on the
    // limits in box 461.
    const auto uit = [](Frm947& f) { return static_cast<qint64>(zav::Val(f.mUIT)); };
    // Empties the assets and gives liabilities and equity a zero. Only the asset rule can fail,
    // unless the case fills another box.
    const auto sinActivo = [](Frm947& f) {
        Casilla(f, 500, QString());
        Casilla(f, 503, QString());
        Casilla(f, 532, QStringLiteral("0"));
        Casilla(f, 544, QStringLiteral("0"));
    };
    const Regla casos[] = {
        // A box showing "0" holds a value; blanks fill an asset box but not a liability box.
        {"asset box of zero", 0,
         [&](Frm947& f) {
             sinActivo(f);
             f.mModelo.PonTexto(510, QStringLiteral("0"));
         },
         {}},
        {"asset box of blanks", 0,
         [&](Frm947& f) {
             sinActivo(f);
             f.mModelo.PonTexto(510, QStringLiteral(" "));
         },
         {}},
        // Both empty: the two lines come in the order of the rules.
        {"no assets and no liabilities", 0,
         [](Frm947& f) {
             Casilla(f, 500, QString());
             Casilla(f, 503, QString());
             Casilla(f, 532, QString());
             Casilla(f, 544, QStringLiteral("0"));
         },
         L({"Ingrese información en el Activo", "Ingrese información en el Pasivo"})},
        {"liability box of blanks", 0,
         [](Frm947& f) {
             Casilla(f, 532, QString());
             f.mModelo.PonTexto(533, QStringLiteral(" "));
             Casilla(f, 544, QStringLiteral("1,250"));
         },
         L({"Ingrese información en el Pasivo"})},
        {"552 of zero without income statement", 0,
         [](Frm947& f) {
             Casilla(f, 461, QString());
             Casilla(f, 462, QString());
             f.mModelo.PonTexto(552, QStringLiteral("0"));
         },
         L({"Si existe la casilla 552 ó 553 debe existir información en el Estado de Ganancias y Pérdidas"})},
        {"478 and 477 of zero", 0,
         [](Frm947& f) {
             f.mModelo.PonTexto(478, QStringLiteral("0"));
             f.mModelo.PonTexto(477, QStringLiteral("0"));
         },
         {}},
        // Small-business limits at their edges.
        {"MYPE income of exactly 300 UIT", 5,
         [&](Frm947& f) {
             Casilla(f, 462, QString());
             // At exactly 300 UIT, with box 253 empty, the April-balance line is still written.
             Casilla(f, 461, QString::number(300 * uit(f)));
             f.mModelo.PonTexto(253, QString());
         },
         L({"No puede presentar balance al 30 de Abril "})},
        {"MYPE income of exactly 1700 UIT", 5,
         [&](Frm947& f) {
             f.CboBalance->SetListIndex(1);
             Casilla(f, 462, QString());
             // Exactly 1700 UIT passes with balance index 1. The next case goes one unit above
             // and, with box 253 set, gets both the suspension and the limit lines, in that order.
             Casilla(f, 461, QString::number(1700 * uit(f)));
         },
         {}},
        {"MYPE suspension and income over the limit", 5,
         [&](Frm947& f) {
             f.CboBalance->SetListIndex(1);
             Casilla(f, 462, QString());
             Casilla(f, 461, QString::number(1700 * uit(f) + 1));
             f.mModelo.PonTexto(253, QStringLiteral("5"));
         },
         L({"No procede la suspensión de pagos a cuenta",
            "Ingresos superan el límite establecido para el RMT, deberá presentar su declaración en el Régimen General "})},
        // The start-of-activities chain stops at its first refusal.
        {"no start answer hides the rest of the chain", 0,
         [](Frm947& f) {
             f.OptInicio->Clear();
             f.OptAnterior->Clear();
             f.CboBalance->SetListIndex(-1);
         },
         L({"Señale el inicio de actividades en el ejercicio"})},
        {"no balance date hides the resolution rules", 0,
         [](Frm947& f) {
             // The resolution "0" with no date would trip the resolution rules. Without a balance
             // date, only the balance-date line is written.
             Julio(f, "0", "");
             f.CboBalance->SetListIndex(-1);
         },
         L({"Seleccione el mes al que debe corresponder la presentación del balance"})},
        {"Agrario date half typed", 1, [](Frm947& f) { f.MkePeriodo->SetText(QStringLiteral("10/0")); },
         L({"El año de la fecha del formulario 5136 debe corresponder al año de la presentación"})},
        {"place code of blanks", 2,
         [](Frm947& f) {
             // A place code of blanks counts as empty, just as an empty one does in R13.
             f.OptUbicAmazonia->SetValue(1, true);
             f.OptDomFiscal->SetValue(0, true);
             f.OptZona->SetValue(0, true);
             f.TxtUbigeo->SetText(QStringLiteral("  "));
         },
         L({"Registre el Ubigeo"})},
        {"form 7842 number of blanks", 4,
         [](Frm947& f) {
             f.OptConvEstab->SetValue(1, true);
             // A form 7842 number of eight blanks is refused like a number of the wrong length.
             f.TxtNumOrdenF7842->SetText(QStringLiteral("        "));
             Casilla(f, 113, QStringLiteral("600"));
         },
         L({"Registre correctamente el número de orden del formulario 7842"})},
        // The accountant: zone "00" alone asks for nothing, a RUC alone asks for the rest.
        {"zone 00 alone", 0,
         [](Frm947& f) {
             Casilla(f, 208, QString());
             Casilla(f, 211, QString());
             // Zone "00" with no RUC and no registration asks for nothing. The next case keeps
             // only the accountant's RUC and gets both the zone and the registration lines.
             Casilla(f, 209, QStringLiteral("00"));
         },
         {}},
        {"accountant RUC alone", 0,
         [](Frm947& f) {
             Casilla(f, 209, QString());
             Casilla(f, 211, QString());
         },
         L({"Información Complementaria : Debe ingresar el código de la zona de colegiatura del contador",
            "Información Complementaria : Debe Ingresar el Nro. C.P.C. o el Nro. C.M.A. del contador"})},
    };
    for (const Regla& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ListaDe(c), c.lineas.join(QLatin1Char('|')).toStdString());
        // The full check only writes the file. No case raises a message box.
        EXPECT_EQ(msgs_->Count(), 0);
    }
    // A natural person still gets box 225 from the representative's document type.
    Frm947& f = Completa();
    f.OptPersona->SetValue(1, true);
    // The representative's document type is set to "07" through its list.
    ElegirTipoDoc(f, QStringLiteral("07"));
    EXPECT_TRUE(f.ValidaDeclaracion());
    EXPECT_EQ(f.mModelo.Texto(225), QStringLiteral("07"));
    EXPECT_EQ(Mens(), QByteArray());
}

// Neighbouring rules that can fail together write their lines in the rules' order.
TEST_F(Validacion, RulesThatFailTogetherWriteInTheirOrder)
{
    // Each change trips two neighbouring rules at once. Phone "00000" is both short and zero. The
    // date "10/13/2015" is both later than the clock and of another year. Box 113 with an
    // eight-digit order number but no agreement type trips R21 and R22. Boxes 552 without an
    // income statement trip R35 and leave the balance uneven for R36.
    const Regla casos[] = {
        {"R1 and R2", 5, [](Frm947& f) { f.mModelo.PonTexto(253, QStringLiteral("5")); },
         L({"No procede la suspensión de pagos a cuenta", "No puede presentar balance al 30 de Abril "})},
        {"R5 and R6", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("00000")); },
         L({"Ingrese su número de teléfono o un número de referencia",
            "Identificación-Datos Generales : El teléfono no puede ser cero"})},
        {"R6 and R7", 0,
         [](Frm947& f) {
             f.TxtTelefono->SetText(QStringLiteral("000000"));
             App().gPeriodo = QStringLiteral("201401");
         },
         L({"Identificación-Datos Generales : El teléfono no puede ser cero", "El período no es valido"})},
        {"R7 and R8", 0,
         [](Frm947& f) {
             App().gPeriodo = QStringLiteral("201401");
             f.optRenta->Clear();
         },
         L({"El período no es valido", "Debe señalar el regimen de renta"})},
        {"R11 and R12", 1, [](Frm947& f) { f.MkePeriodo->SetText(QStringLiteral("10/13/2015")); },
         L({"La fecha de presentación del formulario 5136 no puede ser mayor a la fecha del sistema",
            "El año de la fecha del formulario 5136 debe corresponder al año de la presentación"})},
        {"R21 and R22", 4, [](Frm947& f) { Casilla(f, 113, QStringLiteral("600")); },
         L({"Especifique si tiene convenio de estabilidad.",
            "Registre correctamente el número de orden del formulario 7842"})},
        {"R35 and R36", 0,
         [](Frm947& f) {
             Casilla(f, 461, QString());
             Casilla(f, 462, QString());
             Casilla(f, 552, QStringLiteral("50"));
         },
         L({"Si existe la casilla 552 ó 553 debe existir información en el Estado de Ganancias y Pérdidas",
            "El Total Activo debe ser igual a Total Pasivo + Patrimonio"})},
        {"R41 and R42", 4,
         [](Frm947& f) {
             f.OptConvEstab->SetValue(1, true);
             f.TxtNumOrdenF7842->SetText(QStringLiteral("12345678"));
             f.mModelo.PonTexto(478, QStringLiteral("5"));
         },
         L({"Debe ingresar valor en la casilla 113",
            "Estados Financieros-Estado de Ganancias y Pérdidas : Si ingresa información en las casilla 478 debe "
            "ingresar también la casilla 477."})},
        {"R45 and R46", 0,
         [](Frm947& f) {
             f.cboTipDocRepLegal->SetListIndex(0);
             Casilla(f, 226, QString());
         },
         L({"Información Complementaria : Ingrese el tipo de documento del Representante Legal",
            "Información Complementaria : Ingrese el número de documento del Representante Legal"})},
        {"R47 and R48", 0,
         [](Frm947& f) {
             Casilla(f, 226, QStringLiteral("1234567"));
             f.txtApellidoRL->SetText(QString());
         },
         L({"Información Complementaria : Ingrese los ocho dígitos del DNI",
            "Información Complementaria : Ingrese los apellidos del Representante Legal"})},
        {"R48 and R49", 0,
         [](Frm947& f) {
             f.txtApellidoRL->SetText(QString());
             f.txtNombreRL->SetText(QString());
         },
         L({"Información Complementaria : Ingrese los apellidos del Representante Legal",
            "Información Complementaria : Ingrese los nombres del Representante Legal"})},
    };
    for (const Regla& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ListaDe(c), c.lineas.join(QLatin1Char('|')).toStdString());
    }
}

TEST_F(Validacion, ThePeriodFollowsTheBalanceDate)
{
    struct Caso {
        const char* antes;
        int indice;
        const char* despues;
    };
    // With balance index 1, 201405 becomes 201408, and with index 0, 201408 becomes 201405. 201401
    // stays as it is under index 1. In 2012 the pair of months is 01 and 06 instead.
    const Caso casos[] = {{"201405", 1, "201408"}, {"201408", 0, "201405"}, {"201401", 1, "201401"},
                          {"201206", 0, "201201"}, {"201201", 1, "201206"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.antes);
        Frm947& f = Completa();
        f.CboBalance->SetListIndex(c.indice);
        App().gPeriodo = QString::fromLatin1(c.antes);
        // Only the period is checked afterwards. The result and the list are not compared here.
        f.ValidaDeclaracion();
        EXPECT_EQ(App().gPeriodo, QString::fromLatin1(c.despues));
    }
}

TEST_F(Validacion, TheTypedTaxpayerNumbersStopTheCheckWithAMessage)
{
    // Each case types a RUC that the check refuses: one invalid, one equal to the taxpayer. The
    // trailing and leading blank cases show the number is checked as typed.
    const Regla casos[] = {
        {"accountant RUC invalid", 0, [](Frm947& f) { Casilla(f, 208, QStringLiteral("20000000002")); },
         L({"El RUC no es Válido.", "208"})},
        {"accountant is the taxpayer", 0, [](Frm947& f) { Casilla(f, 208, kRuc); },
         L({"El RUC no puede ser igual al RUC del Contribuyente.", "208"})},
        {"representative RUC invalid", 0,
         [](Frm947& f) {
             ElegirTipoDoc(f, QStringLiteral("06"));
             Casilla(f, 226, QStringLiteral("20000000002"));
         },
         L({"El RUC no es Válido.", "226"})},
        {"representative is the taxpayer, another type", 0,
         [](Frm947& f) {
             ElegirTipoDoc(f, QStringLiteral("07"));
             Casilla(f, 226, kRuc);
         },
         L({"El RUC no puede ser igual al RUC del Contribuyente.", "226"})},
        // Checked as typed, not trimmed.
        {"accountant RUC with a trailing blank", 0, [](Frm947& f) { Casilla(f, 208, QStringLiteral("20000000001 ")); },
         L({"El RUC no es Válido.", "208"})},
        {"representative RUC with a leading blank", 0,
         [](Frm947& f) {
             ElegirTipoDoc(f, QStringLiteral("06"));
             Casilla(f, 226, QStringLiteral(" 20000000001"));
         },
         L({"El RUC no es Válido.", "226"})},
    };
    for (const Regla& c : casos) {
        SCOPED_TRACE(c.nombre);
        Frm947& f = Completa();
        c.cambio(f);
        f.TxtTelefono->SetText(QStringLiteral("123"));   // one rule fails as well
        msgs_->Clear();
        // A refused RUC stops the check. It returns false and shows one message with the first
        // expected line, and the tabs move to the pages asserted below.
        EXPECT_FALSE(f.ValidaDeclaracion());
        ASSERT_GE(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, c.lineas[0]);
        EXPECT_EQ(msgs_->Last().style, 16);
        EXPECT_EQ(f.SSTab1->currentIndex(), 3);
        EXPECT_EQ(f.SSTab4->currentIndex(), 0);
        // The file is complete all the same, and does not carry the message.
        EXPECT_EQ(Lineas(Mens()), L({"Ingrese su número de teléfono o un número de referencia"}));
        EXPECT_EQ(App().gHayInconsistencias, 1);
        // Validar then shows nothing else.
        msgs_->Clear();
        // The runner answers any modal dialog with 0 and records its class name. No dialog may
        // open here.
        zav::ModalRunnerScope runner([](QDialog&) { return 0; });
        // Validar repeats the RUC message and shows no list.
        f.CmdValidar_Click();
        EXPECT_TRUE(runner.Ran().isEmpty());
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, c.lineas[0]);
    }
}

TEST_F(Validacion, ValidarWithoutATaxpayerAsksForOneAndComparesNothing)
{
    // Abrir gives a form with no taxpayer chosen. With gAccion 0, Validar asks for one and leaves
    // gAccion at 0.
    Frm947& f = Abrir();
    App().gAccion = 0;
    zav::ModalRunnerScope runner([](QDialog&) { return 0; });
    f.CmdValidar_Click();
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("Debe seleccionar un Contribuyente."));
    EXPECT_EQ(msgs_->Last().style, 16);
    EXPECT_TRUE(runner.Ran().isEmpty());
    EXPECT_FALSE(Mens().isEmpty());   // the check has run
    EXPECT_EQ(App().gAccion, 0);
}

TEST_F(Validacion, ValidarShowsTheListOrSaysTheDeclarationIsClean)
{
    const QString limpia = QStringLiteral("La información de la declaración no presenta inconsistencias.");
    {
        Frm947& f = Completa();
        // A clean declaration gets the message with style 48, no dialog, and gAccion 2.
        zav::ModalRunnerScope runner([](QDialog&) { return 0; });
        f.CmdValidar_Click();
        EXPECT_TRUE(runner.Ran().isEmpty());
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, limpia);
        EXPECT_EQ(msgs_->Last().style, 48);
        EXPECT_EQ(App().gAccion, 2);
    }
    // With failures the list window shows the file; closing it in any way is acknowledging it.
    for (bool aceptar : {true, false}) {
        SCOPED_TRACE(aceptar);
        Frm947& f = Completa();
        f.TxtTelefono->SetText(QStringLiteral("123"));
        f.SSTab1->setCurrentIndex(3);
        msgs_->Clear();
        int pagina = -1;
        QString texto;
        // While the dialog is open, the runner reads the first tab's page and the list text, then
        // closes the dialog by Grabar or by reject.
        zav::ModalRunnerScope runner([&](QDialog& d) {
            auto& c = static_cast<FrmConsist&>(d);
            pagina = f.SSTab1->currentIndex();
            texto = c.TxtPreliminar->toPlainText();
            if (aceptar)
                c.CmdGrabar->click();
            else
                c.reject();
            return 0;
        });
        f.CmdValidar_Click();
        EXPECT_EQ(runner.Ran(), QStringList{QStringLiteral("FrmConsist")});
        EXPECT_EQ(texto, QStringLiteral("Ingrese su número de teléfono o un número de referencia\n"));
        // While the list is up, the first tab is on page 0. Afterwards it is back on page 3, where
        // it was before.
        EXPECT_EQ(pagina, 0);
        EXPECT_EQ(f.SSTab1->currentIndex(), 3);
        EXPECT_FALSE(msgs_->Texts().contains(limpia));
        // gRespuesta becomes "A" whichever way the list was closed, and gAccion becomes 2.
        EXPECT_EQ(App().gRespuesta, QStringLiteral("A"));
        EXPECT_EQ(App().gAccion, 2);
        EXPECT_FALSE(zav::IsHourglass());
    }
    // After a save with inconsistencies nothing is shown once; the next Validar shows the list.
    {
        Frm947& f = Completa();
        f.TxtTelefono->SetText(QStringLiteral("123"));
        // With gAccion 3, the first Validar shows nothing and only sets gAccion to 2. The second
        // press opens the list.
        App().gAccion = 3;
        msgs_->Clear();
        zav::ModalRunnerScope runner([](QDialog&) { return 0; });
        f.CmdValidar_Click();
        EXPECT_TRUE(runner.Ran().isEmpty());
        EXPECT_EQ(msgs_->Count(), 0);
        EXPECT_EQ(App().gAccion, 2);
        f.CmdValidar_Click();
        EXPECT_EQ(runner.Ran().size(), 1);
    }
}

// A Salir that keeps the window open leaves Validar as it was: the first press shows the list.
TEST_F(Validacion, ASalirThatKeepsTheWindowLeavesValidarWorking)
{
    struct Caso {
        const char* nombre;
        int respuesta;
        std::function<void(Frm947&)> cambio;
        QString linea;
    };
    // Salir is answered once with Cancel and once with Yes. In the Yes case the save is refused,
    // because clearing OptInicio makes the declaration incomplete. Either way the window stays
    // with the change.
    const Caso casos[] = {
        {"Cancelar", zav::vbCancel, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("123")); },
         QStringLiteral("Ingrese su número de teléfono o un número de referencia\n")},
        {"Sí, the save refused", zav::vbYes, [](Frm947& f) { f.OptInicio->Clear(); },
         QStringLiteral("Señale el inicio de actividades en el ejercicio\n")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Frm947& f = Completa();
        c.cambio(f);
        ASSERT_TRUE(f.mSesion.Modificado());
        // The pushed answer replies to the save question that cmdCancelar asks.
        msgs_->PushAnswer(c.respuesta);
        f.cmdCancelar->click();
        ASSERT_EQ(msgs_->Texts().first(), QStringLiteral("¿El formulario ha sido modificado, desea guardar los cambios?"));
        EXPECT_TRUE(f.mSesion.Modificado());   // the window is kept with what was typed
        msgs_->Clear();
        QString texto;
        zav::ModalRunnerScope runner([&](QDialog& d) {
            auto& consist = static_cast<FrmConsist&>(d);
            texto = consist.TxtPreliminar->toPlainText();
            consist.CmdGrabar->click();
            return 0;
        });
        // The first Validar afterwards shows the list at once, with no message before it.
        f.CmdValidar_Click();
        EXPECT_EQ(runner.Ran().join(QLatin1Char('|')).toStdString(), "FrmConsist");
        EXPECT_EQ(texto.toStdString(), c.linea.toStdString());
        EXPECT_EQ(msgs_->Count(), 0);
        EXPECT_EQ(App().gAccion, 2);
    }
}

TEST_F(Validacion, ADatabaseErrorDuringTheCheckIsReportedAndNeverCountsAsClean)
{
    // The duplicate rule reads the headers; the loss rule of box 108 reads the loss rows.
    for (const char* tabla : {"CAB", "F0947_PTCEA"}) {
        SCOPED_TRACE(tabla);
        Frm947& f = Completa();
        // A nonzero box 108 makes the loss rule read F0947_PTCEA, so both tables are queried.
        Casilla(f, 108, QStringLiteral("1,500"));
        // Renaming the table makes its query fail during the check.
        Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO fuera").arg(QLatin1String(tabla)));
        msgs_->Clear();
        zav::ModalRunnerScope runner([](QDialog&) { return 0; });
        EXPECT_NO_THROW(f.CmdValidar_Click());
        // Renamed back before the assertions, so a failing ASSERT cannot leave the table missing
        // for the next case.
        Ejecutar(QStringLiteral("ALTER TABLE fuera RENAME TO %1").arg(QLatin1String(tabla)));
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().style, 16);
        // The error is reported once with style 16. No dialog opens and the hourglass is off.
        EXPECT_TRUE(msgs_->Last().text.startsWith(QStringLiteral("La declaración no fue validada. Error (")))
            << msgs_->Last().text.toStdString();
        EXPECT_TRUE(runner.Ran().isEmpty());
        EXPECT_FALSE(zav::IsHourglass());
    }
}

TEST_F(Validacion, TheListWindowShowsEachLineWhole)
{
    const QString larga = QStringLiteral("Estados Financieros-Estado de Ganancias y Pérdidas : El importe de la "
                                         "casilla 478 no puede consignarse si no ha consignado la casilla 477 del "
                                         "formulario, verifique los importes ingresados");
    const QString sinBlancos(150, QLatin1Char('X'));
    // The list window is built from its lines directly. Loading it fills the text box with one
    // line per entry, each ending in "\n".
    FrmConsist c({larga, QStringLiteral("corta"), sinBlancos});
    c.FrmConsist_Form_Load();
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    QApplication::processEvents();
    EXPECT_EQ(c.TxtPreliminar->toPlainText(), larga + QStringLiteral("\ncorta\n") + sinBlancos + QLatin1Char('\n'));
    // Every piece of every line lies within the box's width: nothing is hidden at its right.
    const int ancho = c.TxtPreliminar->viewport()->width();
    // Each line of every block's layout is measured against the viewport width. The 150-X line
    // passes only if it is broken inside the word.
    for (QTextBlock b = c.TxtPreliminar->document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        for (int i = 0; i < l->lineCount(); ++i)
            EXPECT_LE(l->lineAt(i).naturalTextWidth(), ancho) << b.text().toStdString();
    }
    // No horizontal scrolling is possible.
    EXPECT_EQ(c.TxtPreliminar->horizontalScrollBar()->maximum(), 0);
    c.CmdGrabar->click();
}

// ---- printout ------------------------------------------------------------------------------------

// A printer that keeps what it is asked to do; its report text writes each text and page
// break as the report file would, and the four lines of a frame as one rectangle.
class ImpresoraGrabadora : public zav::Impresora {
public:
    // One Print call with the page, position and font state in force when it was made.
    struct Texto {
        int pagina, x, y;
        QString texto;
        bool negrita;
        int tamano;
    };
    std::vector<Texto> textos;
    // NewPage calls so far. fines and cancelados count EndDoc and KillDoc.
    int pagina = 0;
    int fines = 0;
    int cancelados = 0;
    int fallaEn = -1;   // Print number that raises 482
    int techoMarco = INT_MIN;   // of the last frame

    void setFontName(const QString&) override {}
    void setFontBold(bool b) override { bold_ = b; }
    void setFontSize(int s) override { size_ = s; }
    void setCurrentX(int x) override { x_ = x; }
    void setCurrentY(int y) override { y_ = y; }
    void setDrawWidth(int) override {}
    void Print(const QString& t) override
    {
        // textos.size() is the number of earlier Prints. With fallaEn 6, six go through and the
        // seventh throws before it is recorded.
        if (static_cast<int>(textos.size()) == fallaEn)
            throw zav::RuntimeError(482);
        textos.push_back({pagina, x_, y_, t, bold_, size_});
        // Record fields in order: x, y, text, bold as True or False, size, page.
        registros_ << QStringLiteral("pPos|%1|%2|%3|%4|%5|%6|")
                          .arg(x_)
                          .arg(y_)
                          .arg(t, QLatin1String(bold_ ? "True" : "False"))
                          .arg(size_)
                          .arg(pagina);
    }
    void Line(int x1, int y1, int x2, int y2, const QColor&) override
    {
        lineas_.push_back({x1, y1, x2, y2});
        // Sides are held until four have come. Fewer left at the end are listed by Reporte as
        // loose lines.
        if (lineas_.size() < 4)
            return;
        // A frame: four sides of one rectangle.
        int x[2] = {INT_MAX, INT_MIN}, y[2] = {INT_MAX, INT_MIN};
        for (const QLine& l : lineas_) {
            x[0] = std::min({x[0], l.x1(), l.x2()});
            x[1] = std::max({x[1], l.x1(), l.x2()});
            y[0] = std::min({y[0], l.y1(), l.y2()});
            y[1] = std::max({y[1], l.y1(), l.y2()});
        }
        registros_ << QStringLiteral("pCuadro|%1|%2|%3|%4|%5|").arg(x[0]).arg(y[0]).arg(x[1]).arg(y[1]).arg(pagina);
        // The frame's top, kept for the header check in the printout test.
        techoMarco = y[0];
        lineas_.clear();
    }
    void NewPage() override
    {
        ++pagina;
        registros_ << QStringLiteral("pNuevaHoja");
    }
    void EndDoc() override { ++fines; }
    void KillDoc() override { ++cancelados; }

    // The printout as report records, a line each.
    std::string Reporte() const
    {
        // Sides not yet part of a frame are appended, so a stray line shows up in the comparison.
        QStringList r = registros_;
        for (const QLine& l : lineas_)
            r << QStringLiteral("línea suelta %1,%2-%3,%4").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
        return r.join(QLatin1Char('\n')).toStdString();
    }

private:
    bool bold_ = false;
    int size_ = 0;
    int x_ = 0, y_ = 0;
    QStringList registros_;
    std::vector<QLine> lineas_;
};

// Entries "Regla número 1" through "Regla número n". An n of 0 gives an empty list.
QStringList Lista(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("Regla número %1").arg(i);
    return l;
}

// A message as long as the checker writes, and one of no blanks.
const QString kLarga = QStringLiteral("Estados Financieros-Estado de Ganancias y Pérdidas : Si ingresa información en "
                                      "las casilla 478 debe ingresar también la casilla 477.");
const QString kSinBlancos = QStringLiteral("Regla ") + QString(150, QLatin1Char('X'));

// The record of a non-bold size-8 text, the font of the body and the footer.
QString Pos(int x, int y, const QString& texto, int pagina = 0)
{
    return QStringLiteral("pPos|%1|%2|%3|False|8|%4|").arg(x).arg(y).arg(texto).arg(pagina);
}

// The entries that fit on their line, numbered from desde, as the layout places them (40 a
// page from the top of the body at 1000, 270 apart).
QStringList Numeradas(const QStringList& lista, int desde = 1)
{
    QStringList r;
    for (int i = 0; i < lista.size(); ++i) {
        // Example: k 40 lands at y 1000 + 270*39 = 11530 on page 0. For k 41, (k - 1) % 40 is 0,
        // so a page break comes first and the entry lands at y 1000 on page 1. A break is only
        // added before an entry, never after the last.
        const int k = desde + i;
        if (i > 0 && (k - 1) % 40 == 0)
            r << QStringLiteral("pNuevaHoja");
        r << Pos(400, 1000 + 270 * ((k - 1) % 40), QStringLiteral(" %1. ").arg(k) + lista.at(i), (k - 1) / 40);
    }
    return r;
}

// The header's second row (y 570, bold, size 8) reaches 751.25: the frame's top stands
// just below it.
constexpr int kTechoMarco = 752;

TEST_F(Validacion, ThePrintoutWrapsEachEntryWithinItsFrameFortyLinesToAPage)
{
    // A fixed clock, so the header's date and time records are known.
    zav::SetClockForTests([] { return QDateTime(QDate(2014, 9, 15), QTime(10, 30, 5)); });
    const QString linea478 = QStringLiteral("Estados Financieros-Estado de Ganancias y Pérdidas : Si ingresa información "
                                            "en las casilla 478");
    struct Caso {
        const char* nombre;
        QStringList lista;
        QStringList cuerpo;   // the entries' records
        int pagina, pieY;     // the footer's page and row; the frame closes 270 below it
    };
    // "exactly forty" breaks after the fortieth entry and puts the footer at 1000 on page 1.
    // "forty-five" puts five entries on page 1 (1000 to 2080) and the footer at 2350. Continuation
    // lines start at 784 after " 1. " and at 880 after a two-digit number. The 150-X word goes 94
    // then 56 characters after "Regla".
    const Caso casos[] = {
        {"empty", {}, {}, 0, 1000},
        {"three that fit", Lista(3), Numeradas(Lista(3)), 0, 1810},
        {"exactly forty", Lista(40), Numeradas(Lista(40)) << QStringLiteral("pNuevaHoja"), 1, 1000},
        {"forty-five", Lista(45), Numeradas(Lista(45)), 1, 2350},
        {"one on two lines",
         {QStringLiteral("corta"), kLarga, QStringLiteral("otra")},
         {Pos(400, 1000, QStringLiteral(" 1. corta")), Pos(400, 1270, QStringLiteral(" 2. ") + linea478),
          Pos(784, 1540, QStringLiteral("debe ingresar también la casilla 477.")),
          Pos(400, 1810, QStringLiteral(" 3. otra"))},
         0, 2080},
        {"one on three lines",
         {kLarga + QLatin1Char(' ') + kLarga},
         {Pos(400, 1000, QStringLiteral(" 1. ") + linea478),
          Pos(784, 1270, QStringLiteral("debe ingresar también la casilla 477. Estados Financieros-Estado de "
                                        "Ganancias y Pérdidas : Si")),
          Pos(784, 1540, QStringLiteral("ingresa información en las casilla 478 debe ingresar también la casilla 477."))},
         0, 1810},
        {"a word wider than the line is cut",
         {kSinBlancos},
         {Pos(400, 1000, QStringLiteral(" 1. Regla")), Pos(784, 1270, QString(94, QLatin1Char('X'))),
          Pos(784, 1540, QString(56, QLatin1Char('X')))},
         0, 1810},
        {"wrapped lines fill the page: the break follows them",
         Lista(38) << kLarga,
         Numeradas(Lista(38)) << Pos(400, 11260, QStringLiteral(" 39. Estados Financieros-Estado de Ganancias y "
                                                                "Pérdidas : Si ingresa información en las casilla"))
                              << Pos(880, 11530, QStringLiteral("478 debe ingresar también la casilla 477."))
                              << QStringLiteral("pNuevaHoja"),
         1, 1000},
        {"a wrap crosses the page break",
         Lista(39) << kLarga + QLatin1Char(' ') + kLarga << QStringLiteral("última"),
         Numeradas(Lista(39))
             << Pos(400, 11530, QStringLiteral(" 40. Estados Financieros-Estado de Ganancias y Pérdidas : Si ingresa "
                                               "información en las casilla"))
             << QStringLiteral("pNuevaHoja")
             << Pos(880, 1000, QStringLiteral("478 debe ingresar también la casilla 477. Estados Financieros-Estado "
                                              "de Ganancias y Pérdidas"), 1)
             << Pos(880, 1270, QStringLiteral(": Si ingresa información en las casilla 478 debe ingresar también la "
                                              "casilla 477."), 1)
             << Pos(400, 1540, QStringLiteral(" 41. última"), 1),
         1, 1810},
    };
    // Each text's box, as the printer's face draws it at size 8, in twips.
    const auto caja = [](const ImpresoraGrabadora::Texto& t) {
        // The face the printer maps Courier New to, at a pixel size of tamano*20, so its metrics
        // come out in twips: size 8 gives 160.
        QFont fuente(zav::FamiliaImpresora(QStringLiteral("Courier New")));
        fuente.setPixelSize(t.tamano * 20);
        fuente.setBold(t.negrita);
        const QFontMetricsF medida(fuente);
        return QSizeF(medida.horizontalAdvance(t.texto), medida.height());
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ImpresoraGrabadora p;
        zav::ImpresoraScope scope(p);
        ImprimeInconsistencias(c.lista);
        // The four header records come first, bold, size 8, on page 0.
        QStringList esperado{QStringLiteral("pPos|400|300|15/09/2014|True|8|0|"),
                             QStringLiteral("pPos|4500|300|INCONSISTENCIAS DETECTADAS |True|8|0|"),
                             QStringLiteral("pPos|400|570|10:30:05|True|8|0|"),
                             QStringLiteral("pPos|3500|570|MORVATH|True|8|0|")};
        // After the body come the footer with the entry count and one frame from x 300 to 10000.
        // Its top is kTechoMarco and its bottom 270 below the footer, on the footer's page.
        esperado << c.cuerpo
                 << Pos(500, c.pieY, QStringLiteral(" Inconsistencias Detectadas :  %1").arg(c.lista.size()), c.pagina)
                 << QStringLiteral("pCuadro|300|%1|10000|%2|%3|").arg(kTechoMarco).arg(c.pieY + 270).arg(c.pagina);
        EXPECT_EQ(p.Reporte(), esperado.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(p.fines, 1);
        // Every text stands inside the frame, clear of its sides; the header clear of its top.
        for (const auto& t : p.textos) {
            // Texts from y 1000 down are body or footer, and must end at least 100 short of the
            // frame's right side. The header must end above the frame's top.
            if (t.y >= 1000)
                EXPECT_LE(t.x + caja(t).width(), 10000 - 100) << t.texto.toStdString();
            else
                EXPECT_LE(t.y + caja(t).height(), p.techoMarco) << t.texto.toStdString();
        }
    }
}

// A printer that fails half way prints nothing of the list: no half list reaches the paper.
TEST_F(Validacion, APrinterErrorEndsThePrintoutCleanly)
{
    ImpresoraGrabadora p;
    // Four header texts and two entries print. The third entry's Print throws.
    p.fallaEn = 6;
    zav::ImpresoraScope scope(p);
    FrmConsist c(Lista(5));
    c.FrmConsist_Form_Load();
    c.CmdImprimir->click();
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("No existe una impresora seleccionada.Verifique."));
    EXPECT_EQ(msgs_->Last().style, 16);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Impresión"));
    // The document is killed, not ended, and the error is shown under the printing title.
    EXPECT_EQ(p.fines, 0);
    EXPECT_EQ(p.cancelados, 1);
    EXPECT_FALSE(zav::IsHourglass());
}

// Two users' programs on one host folder: user 2 validates another declaration while
// user 1's list is open; user 1's window still shows and prints user 1's list.
TEST_F(Validacion, TheListWindowShowsAndPrintsTheListOfItsOwnCheck)
{
    // OtroUsuario runs its actions as a second user sharing ws_.dbFile. B's form is moved into
    // otro.ventana, so the Completa for user A builds a new frm_.
    OtroUsuario otro(ws_.dbFile);
    otro.Actua([&] {
        Frm947& b = Completa(0, QStringLiteral("20512345671"));
        b.TxtTelefono->SetText(QStringLiteral("12345"));
        b.OptPersona->Clear();
        otro.ventana = std::move(frm_);
    });
    Frm947& a = Completa();
    a.TxtTelefono->SetText(QStringLiteral("123"));
    const QString lineaA = QStringLiteral("Ingrese su número de teléfono o un número de referencia");
    const QString listaB = lineaA + QStringLiteral("\nSeleccione el tipo de persona\n");

    ImpresoraGrabadora p;
    zav::ImpresoraScope impresora(p);
    QString mostradaA, mostradaB;
    // The runner tells the dialogs apart by parent. While A's list is open, user B validates,
    // which rewrites Mens.txt and opens B's dialog through the same runner. A's dialog then prints
    // and closes.
    zav::ModalRunnerScope runner([&](QDialog& d) {
        auto& c = static_cast<FrmConsist&>(d);
        if (c.parent() == otro.ventana.get()) {
            mostradaB = c.TxtPreliminar->toPlainText();
            c.CmdGrabar->click();
            return 0;
        }
        otro.Actua([&] { otro.ventana->CmdValidar_Click(); });
        mostradaA = c.TxtPreliminar->toPlainText();
        c.CmdImprimir->click();
        c.CmdGrabar->click();
        return 0;
    });
    a.CmdValidar_Click();
    EXPECT_EQ(runner.Ran().size(), 2);
    EXPECT_EQ(mostradaB.toStdString(), listaB.toStdString());
    EXPECT_EQ(mostradaA.toStdString(), (lineaA + QLatin1Char('\n')).toStdString());
    QStringList impresas;
    // Entry texts are at x 400 from y 1000, so the footer and header are left out. Only A's single
    // entry was printed.
    for (const auto& t : p.textos)
        if (t.x == 400 && t.y >= 1000)
            impresas << t.texto;
    EXPECT_EQ(impresas.join(QLatin1Char('|')).toStdString(), (QStringLiteral(" 1. ") + lineaA).toStdString());
    ASSERT_FALSE(p.textos.empty());
    EXPECT_EQ(p.textos.back().texto.toStdString(), " Inconsistencias Detectadas :  1");
    // The host's list file holds the last check whole.
    EXPECT_EQ(Lineas(Mens()).join(QLatin1Char('\n')) + QLatin1Char('\n'), listaB);
}

// A list file that cannot be written is reported with its reason (a folder in its place, a
// full disk); Validar shows nothing else.
TEST_F(Validacion, AListFileThatCannotBeWrittenIsReported)
{
    Frm947& f = Completa();
    f.TxtTelefono->SetText(QStringLiteral("123"));
    const QString mens = App().gSysPath + QStringLiteral("Mens.txt");
    // Two ways to make the list file unwritable: a folder at its path, removed after the press,
    // and a LimiteArchivos of 0 for the scope of the press. Each expects its own reason in the
    // message.
    const struct {
        const char* razon;
        std::function<void()> valida;
    } casos[] = {
        {"es una carpeta",
         [&] {
             ASSERT_TRUE(QDir().mkpath(mens));
             f.CmdValidar_Click();
             ASSERT_TRUE(QDir().rmdir(mens));
         }},
        {"el archivo supera el tamaño máximo permitido",
         [&] {
             LimiteArchivos lleno(0);
             f.CmdValidar_Click();
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.razon);
        msgs_->Clear();
        zav::ModalRunnerScope runner([](QDialog&) { return 0; });
        c.valida();
        EXPECT_TRUE(runner.Ran().isEmpty());
        ASSERT_EQ(msgs_->Count(), 1);
        // The message gives the path and the reason in parentheses. gAccion is left at 0 and no
        // list opens.
        EXPECT_EQ(msgs_->Last().text.toStdString(),
                  (QStringLiteral("No se puede crear el archivo ") + mens + QStringLiteral(" (") +
                   QString::fromUtf8(c.razon) + QLatin1Char(')'))
                      .toStdString());
        EXPECT_EQ(msgs_->Last().style, 16);
        EXPECT_EQ(App().gAccion, 0);
        EXPECT_FALSE(zav::IsHourglass());
    }
}

// ---- completeness --------------------------------------------------------------------------------

struct Completitud {
    // One case of the silent check: a name, the regime, the change, and the one message expected.
    // A null message means no message at all.
    const char* nombre;
    int regimen;
    std::function<void(Frm947&)> cambio;
    const char* mensaje;   // the one message shown, or nullptr
};

TEST_F(Validacion, EachCompletenessRuleFailsTheSaveState)
{
    // Every case makes DeclaracionCompleta false. Only the three small-business rules show a
    // message, with style 16. The other failures stay silent, among them a nine-digit order number
    // under agreement type 2 and a box 113 of one blank.
    const Completitud casos[] = {
        {"phone of five", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("12345")); }, nullptr},
        {"phone of zeros", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("00000000")); }, nullptr},
        {"person type", 0, [](Frm947& f) { f.OptPersona->Clear(); }, nullptr},
        {"MYPE suspension", 5,
         [](Frm947& f) {
             f.CboBalance->SetListIndex(1);
             f.mModelo.PonTexto(253, QStringLiteral("5"));
         },
         "No procede la suspensión de pagos a cuenta"},
        {"MYPE April balance", 5, [](Frm947& f) { f.mModelo.PonTexto(253, QString()); }, "No puede presentar balance al 30 de Abril "},
        {"MYPE over the limit", 5,
         [](Frm947& f) {
             f.CboBalance->SetListIndex(1);
             Casilla(f, 461, QStringLiteral("9,000,000"));
             f.mModelo.PonTexto(253, QString());
         },
         "Ingresos superan el límite establecido para el RMT, deberá presentar su declaración en el Régimen General "},
        {"period", 0, [](Frm947&) { App().gPeriodo = QStringLiteral("201306"); }, nullptr},
        {"regime", 0, [](Frm947& f) { f.optRenta->Clear(); }, nullptr},
        {"Agrario date", 1, [](Frm947&) {}, nullptr},
        {"agreement type", 4,
         [](Frm947& f) {
             f.TxtNumOrdenF7842->SetText(QStringLiteral("12345678"));
             Casilla(f, 113, QStringLiteral("600"));
         },
         nullptr},
        {"agreement order number", 4,
         [](Frm947& f) {
             f.OptConvEstab->SetValue(2, true);
             f.TxtNumOrdenF7842->SetText(QStringLiteral("123456789"));
             Casilla(f, 113, QStringLiteral("600"));
         },
         nullptr},
        {"Amazonía place code", 2,
         [](Frm947& f) {
             f.OptUbicAmazonia->SetValue(1, true);
             f.OptDomFiscal->SetValue(1, true);
             f.OptZona->SetValue(1, true);
         },
         nullptr},
        {"Amazonía domicile", 2, [](Frm947& f) { f.OptUbicAmazonia->SetValue(1, true); }, nullptr},
        {"frontier place code", 3,
         [](Frm947& f) {
             f.OptActividad->SetValue(1, true);
             f.OptFrontera->SetValue(1, true);
         },
         nullptr},
        {"assets", 0,
         [](Frm947& f) {
             Casilla(f, 500, QString());
             Casilla(f, 503, QString());
         },
         nullptr},
        {"liabilities", 0, [](Frm947& f) { Casilla(f, 532, QString()); }, nullptr},
        {"equity", 0, [](Frm947& f) { Casilla(f, 544, QString()); }, nullptr},
        {"balance", 0, [](Frm947& f) { Casilla(f, 503, QStringLiteral("300")); }, nullptr},
        {"tax typed under an agreement", 4,
         [](Frm947& f) {
             f.OptConvEstab->SetValue(1, true);
             f.TxtNumOrdenF7842->SetText(QStringLiteral("12345678"));
             Casilla(f, 113, QStringLiteral(" "));
         },
         nullptr},
        {"478 without 477", 0, [](Frm947& f) { f.mModelo.PonTexto(478, QStringLiteral("5")); }, nullptr},
        {"accountant zone", 0, [](Frm947& f) { Casilla(f, 209, QString()); }, nullptr},
        {"accountant registration", 0, [](Frm947& f) { Casilla(f, 211, QString()); }, nullptr},
        {"representative type", 0, [](Frm947& f) { Casilla(f, 225, QString()); }, nullptr},
        {"representative document", 0, [](Frm947& f) { Casilla(f, 226, QString()); }, nullptr},
        {"DNI of seven", 0, [](Frm947& f) { Casilla(f, 226, QStringLiteral("1234567")); }, nullptr},
        {"representative surnames", 0, [](Frm947& f) { f.txtApellidoRL->SetText(QString()); }, nullptr},
        {"representative names", 0, [](Frm947& f) { f.txtNombreRL->SetText(QString()); }, nullptr},
        {"loss rows", 0, [](Frm947& f) { f.mModelo.PonTexto(108, QStringLiteral("1,500")); }, nullptr},
    };
    for (const Completitud& c : casos) {
        SCOPED_TRACE(c.nombre);
        Frm947& f = Completa(c.regimen);
        c.cambio(f);
        msgs_->Clear();
        EXPECT_FALSE(f.DeclaracionCompleta());
        if (c.mensaje) {
            ASSERT_EQ(msgs_->Count(), 1);
            EXPECT_EQ(msgs_->Last().text, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(msgs_->Last().style, 16);
        } else {
            EXPECT_EQ(msgs_->Count(), 0);
        }
    }
}

TEST_F(Validacion, CompletenessEdgesThatPass)
{
    // Edges that must pass silently: a phone of six digits or none, period 201201, box 531 empty
    // with 555 zero or 555 written as "1250", zone 26 with no accountant, type "07" with a
    // three-digit document, and box 108 of zero.
    const Completitud casos[] = {
        {"phone of six", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("123456")); }, nullptr},
        {"empty phone", 0, [](Frm947& f) { f.TxtTelefono->SetText(QString()); }, nullptr},
        {"period January 2012", 0, [](Frm947&) { App().gPeriodo = QStringLiteral("201201"); }, nullptr},
        {"531 empty and 555 zero", 0,
         [](Frm947& f) {
             f.mModelo.PonTexto(531, QString());
             f.mModelo.PonTexto(555, QStringLiteral("0"));
         },
         nullptr},
        {"531 and 555 written differently", 0, [](Frm947& f) { f.mModelo.PonTexto(555, QStringLiteral("1250")); },
         nullptr},
        {"zone 26 alone", 0,
         [](Frm947& f) {
             Casilla(f, 208, QString());
             Casilla(f, 211, QString());
             Casilla(f, 209, QStringLiteral("26"));
         },
         nullptr},
        {"another document type takes any length", 0,
         [](Frm947& f) {
             ElegirTipoDoc(f, QStringLiteral("07"));
             Casilla(f, 226, QStringLiteral("123"));
         },
         nullptr},
        {"box 108 zero", 0, [](Frm947& f) { f.mModelo.PonTexto(108, QStringLiteral("0")); }, nullptr},
    };
    for (const Completitud& c : casos) {
        SCOPED_TRACE(c.nombre);
        Frm947& f = Completa(c.regimen);
        c.cambio(f);
        msgs_->Clear();
        EXPECT_TRUE(f.DeclaracionCompleta());
        EXPECT_EQ(msgs_->Count(), 0);
    }
    // A stored loss row satisfies the loss rule.
    Frm947& f = Completa();
    f.mModelo.PonTexto(108, QStringLiteral("1,500"));
    // A stored loss row for this taxpayer and period satisfies the rule for box 108 of 1,500. The
    // form's loss table then holds that one row.
    Ejecutar(QStringLiteral("INSERT INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, Importe, cnumero) "
                            "VALUES (6, ?, '201405', '0947', '2012', '1500', '000000')"),
             {kRuc});
    EXPECT_TRUE(f.DeclaracionCompleta());
    EXPECT_EQ(f.dtaPerdidaTributaria->rowCount(), 1);
}

} // namespace
