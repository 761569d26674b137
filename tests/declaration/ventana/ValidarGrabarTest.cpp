// Validar and Grabar agree: a declaration the full check finds clean is stored complete,
// one stored with inconsistencies is one it lists, and a date one refuses the other refuses.
#include "PerdidasFixture.h"

#include "declaration/FrmConsist.h"
#include "platform/ui/ModalRunner.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <utility>

namespace {

using ValidarGrabar = PerdidasFixture;

// The one message Validar shows when it lists nothing; Valida and the clean cases require the
// recorded messages to be exactly this single text.
const QString kLimpia = QStringLiteral("La información de la declaración no presenta inconsistencias.");

// The state of the stored header of the period, or of any period; -1 when there is none.
int EstadoCab(const QString& periodo = QString())
{
    // With an empty period the parameter is '' and matches every row; otherwise only rows whose
    // PERIODO equals it match. So EstadoCab() reads any stored header, and EstadoCab("201409")
    // reads only that period's.
    auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT estado FROM CAB WHERE ? IN ('', PERIODO)"),
                                              dao::dbOpenSnapshot, {periodo});
    // No row gives -1. Otherwise only the first row's state is read, as an int64 narrowed to int,
    // so callers empty CAB first to make that row the one just stored.
    return rs->Eof() ? -1 : static_cast<int>(rs->Fields(0).Value().toInt64());
}

// Presses Validar, acknowledging the list if one shows; the lines it listed.
QStringList Listadas(Frm947& f, zav::MsgBoxRecorder& msgs)
{
    // Cleared so the recorder afterwards holds only what this press of Validar showed.
    msgs.Clear();
    QStringList lineas;
    // The handler casts the dialog to FrmConsist, so every modal dialog raised during the press is
    // taken to be the inconsistency list. When none shows, lineas stays empty.
    zav::ModalRunnerScope runner([&lineas](QDialog& d) {
        auto& consist = static_cast<FrmConsist&>(d);
        // Empty pieces are skipped, so a trailing newline adds no entry and an empty list box
        // yields an empty list.
        lineas = consist.TxtPreliminar->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Pressing the list's own Grabar button acknowledges it, so CmdValidar_Click can return.
        consist.CmdGrabar->click();
        return 0;
    });
    f.CmdValidar_Click();
    return lineas;
}

// Presses Validar; true when it listed nothing and said the declaration is clean.
bool Valida(Frm947& f, zav::MsgBoxRecorder& msgs)
{
    // Both conditions are needed: no list, and exactly one message equal to kLimpia. An extra or
    // different message box makes this false.
    return Listadas(f, msgs).isEmpty() && msgs.Texts() == QStringList{kLimpia};
}

// Joins with '|' so gtest compares and prints one string; an empty list gives "", which is what a
// null linea is compared against.
std::string Texto(const QStringList& l)
{
    return l.join(QLatin1Char('|')).toStdString();
}

// Each case starts from an empty CAB, fills a declaration, applies its change, and first requires
// Validar to find it clean. Only then does it require Grabar to store the current period's header
// with state 0.
TEST_F(ValidarGrabar, ADeclarationValidarFindsCleanIsStoredComplete)
{
    // One filled declaration: regime, year, whether payments are suspended, and an extra edit
    // applied after filling.
    struct Caso {
        const char* nombre;
        int regimen;
        int anio;
        bool suspension;
        std::function<void(Frm947&)> cambio;
    };
    const auto nada = [](Frm947&) {};
    std::vector<Caso> casos;
    // Regimes 0 to 4 in both 2012 and 2014 give ten cases; the three added below make thirteen.
    for (int regimen = 0; regimen <= 4; ++regimen)
        for (int anio : {2012, 2014})
            casos.push_back({"regime by year", regimen, anio, false, nada});
    // The small-business regime (from 2013), with box 253 brought to zero.
    casos.push_back({"MYPE", 5, 2014, false, [](Frm947& f) { Teclea(f, 251, f.mModelo.Texto(250)); }});
    casos.push_back({"suspension", 0, 2014, true, nada});
    // Emptying the five income-statement boxes must still count as clean; the declaration is valid
    // without that statement.
    casos.push_back({"no income statement", 0, 2014, false, [](Frm947& f) {
                         for (int n : {461, 462, 468, 469, 476})
                             Teclea(f, n, QString());
                     }});
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nombre << " " << c.regimen << " " << c.anio);
        // Emptied per case so the header read at the end can only be the one this case's Grabar
        // stored.
        Ejecutar(QStringLiteral("DELETE FROM CAB"));
        Frm947& f = Llena(c.regimen, c.anio, c.suspension);
        c.cambio(f);
        // ASSERT stops at the first declaration Validar rejects, printing Mens() decoded from
        // cp1252.
        ASSERT_TRUE(Valida(f, *msgs_)) << zav::FromCp1252(Mens()).toStdString();
        // Cleared so a failing state check prints only Grabar's own messages.
        msgs_->Clear();
        f.CmdGrabar_Click();
        EXPECT_EQ(EstadoCab(App().gPeriodo), 0) << msgs_->Texts().join(QLatin1Char('|')).toStdString();
    }
}

// The other way round: each way the completeness check of a save can fail is a rule of
// the full check, so a declaration stored with inconsistencies is one Validar lists.
TEST_F(ValidarGrabar, ADeclarationStoredWithInconsistenciesIsOneValidarLists)
{
    struct Caso {
        const char* nombre;
        int regimen;
        std::function<void(Frm947&)> cambio;
        const char* linea;   // the one line Validar lists for it; none: the declaration is clean
        int estado = 9;      // the state Grabar stores; -1: Grabar refuses it first
    };
    // The small-business declaration with box 253 brought to zero: clean.
    const auto mype = [](Frm947& f) { Teclea(f, 251, f.mModelo.Texto(250)); };
    // estado defaults to 9, the state Grabar stores when it saves a declaration with
    // inconsistencies. The clean case overrides it with 0, and the cases Grabar refuses outright
    // override it with -1.
    const Caso casos[] = {
        {"clean", 0, [](Frm947&) {}, nullptr, 0},
        {"phone of five", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("12345")); },
         "Ingrese su número de teléfono o un número de referencia"},
        {"phone of zeros", 0, [](Frm947& f) { f.TxtTelefono->SetText(QStringLiteral("00000000")); },
         "Identificación-Datos Generales : El teléfono no puede ser cero"},
        {"General without person type", 0, [](Frm947& f) { f.OptPersona->Clear(); }, "Seleccione el tipo de persona"},
        {"MYPE without person type", 5,
         [&](Frm947& f) {
             // The MYPE fix-up runs before the person type is cleared, so the missing type is the
             // only remaining inconsistency.
             mype(f);
             f.OptPersona->Clear();
         },
         "Seleccione el tipo de persona"},
        {"MYPE suspension with an amount pending", 5, [](Frm947& f) { Teclea(f, 251, QString()); },
         "No procede la suspensión de pagos a cuenta"},
        {"MYPE April balance within 300 UIT", 5,
         [&](Frm947& f) {
             // The income typed after the date: the date's own check saw none.
             Teclea(f, 461, QString());
             Teclea(f, 462, QString());
             // The balance option is chosen while 461 and 462 are empty; the income typed
             // afterwards pushes the declaration past the limit.
             f.CboBalance->SetListIndex(0);
             Teclea(f, 461, QStringLiteral("5000"));
             Teclea(f, 462, QStringLiteral("3000"));
             mype(f);
         },
         "No puede presentar balance al 30 de Abril "},
        {"MYPE income over 1700 UIT", 5, [](Frm947& f) { Teclea(f, 461, QStringLiteral("9000000")); },
         "Ingresos superan el límite establecido para el RMT, deberá presentar su declaración en el Régimen General "},
        // A stored declaration of a month refused from 2013.
        {"January period of a year from 2013", 0, [](Frm947&) { App().gPeriodo = QStringLiteral("201401"); },
         "El período no es valido"},
        {"no regime", 0, [](Frm947& f) { f.optRenta->Clear(); }, "Debe señalar el regimen de renta", -1},
        {"Agrario without the date of form 5136", 1, [](Frm947& f) { f.MkePeriodo->SetText(QString()); },
         "El año de la fecha del formulario 5136 debe corresponder al año de la presentación"},
        {"agreement type", 4, [](Frm947& f) { f.OptConvEstab->Clear(); },
         "Especifique si tiene convenio de estabilidad."},
        {"form 7842 number of seven", 4, [](Frm947& f) { f.TxtNumOrdenF7842->SetText(QStringLiteral("1234567")); },
         "Registre correctamente el número de orden del formulario 7842"},
        {"Amazonía zone without place code", 2, [](Frm947& f) { f.TxtUbigeo->SetText(QString()); },
         "Registre el Ubigeo"},
        {"Amazonía location unanswered", 2, [](Frm947& f) { f.OptUbicAmazonia->Clear(); },
         "Señale si esta ubicado en la amazonía"},
        {"Amazonía law unanswered", 2, [](Frm947& f) { f.OptUbicAmazonia->SetValue(0, true); },
         "Señale si esta ubicado en la amazonia"},
        {"Amazonía domicile unanswered", 2, [](Frm947& f) { f.OptDomFiscal->Clear(); },
         "Indique si su domicilio fiscal se encuentra ubicado en la Amazonia y coincide con el lugar donde tiene su "
         "administración y contabilidad."},
        {"Amazonía zone unanswered", 2, [](Frm947& f) { f.OptZona->Clear(); },
         "Señale la Zona a la que corresponde la ubicación de su domicilio"},
        {"frontier place code", 3, [](Frm947& f) { f.TxtUbigeo2->SetText(QString()); },
         "Señale el ubigeo al que corresponde la zona de frontera."},
        {"no assets", 0,
         [](Frm947& f) {
             // Boxes 532 and 544 are set to zero alongside the cleared assets, so that the empty
             // assets are the only line listed.
             for (int n : {500, 503, 508})
                 Teclea(f, n, QString());
             Teclea(f, 532, QStringLiteral("0"));
             Teclea(f, 544, QStringLiteral("0"));
         },
         "Ingrese información en el Activo"},
        {"no liabilities", 0,
         [](Frm947& f) {
             // 544 takes 1200 while 532 is emptied; the next case swaps the two.
             Teclea(f, 532, QString());
             Teclea(f, 544, QStringLiteral("1200"));
         },
         "Ingrese información en el Pasivo"},
        {"no equity", 0,
         [](Frm947& f) {
             Teclea(f, 544, QString());
             Teclea(f, 532, QStringLiteral("1200"));
         },
         "Ingrese información en el Patrimonio"},
        {"unbalanced", 0, [](Frm947& f) { Teclea(f, 503, QStringLiteral("300")); },
         "El Total Activo debe ser igual a Total Pasivo + Patrimonio"},
        {"agreement without tax", 4, [](Frm947& f) { Teclea(f, 113, QString()); },
         "Debe ingresar valor en la casilla 113"},
        {"552 without income statement", 0,
         [](Frm947& f) {
             // Boxes 552 and 544 are typed after the statement is emptied; only the 552/553 rule
             // is expected to be listed.
             for (int n : {461, 462, 468, 469, 476})
                 Teclea(f, n, QString());
             Teclea(f, 552, QStringLiteral("50"));
             Teclea(f, 544, QStringLiteral("750"));
         },
         "Si existe la casilla 552 ó 553 debe existir información en el Estado de Ganancias y Pérdidas"},
        {"478 without 477", 0, [](Frm947& f) { Teclea(f, 478, QStringLiteral("5")); },
         "Estados Financieros-Estado de Ganancias y Pérdidas : Si ingresa información en las casilla 478 debe "
         "ingresar también la casilla 477."},
        // No zone chosen on a new declaration.
        {"accountant zone", 0, [](Frm947& f) { Casilla(f, 209, QString()); },
         "Información Complementaria : Debe ingresar el código de la zona de colegiatura del contador"},
        {"accountant registration", 0, [](Frm947& f) { Teclea(f, 211, QString()); },
         "Información Complementaria : Debe Ingresar el Nro. C.P.C. o el Nro. C.M.A. del contador"},
        {"representative document type", 0,
         [](Frm947& f) {
             // List index 0 is paired with an eight-digit number, so only the missing document
             // type is reported.
             f.cboTipDocRepLegal->SetListIndex(0);
             Teclea(f, 226, QStringLiteral("07654321"));
         },
         "Información Complementaria : Ingrese el tipo de documento del Representante Legal"},
        {"representative document", 0, [](Frm947& f) { Teclea(f, 226, QString()); },
         "Información Complementaria : Ingrese el número de documento del Representante Legal"},
        {"DNI of seven", 0, [](Frm947& f) { Teclea(f, 226, QStringLiteral("1234567")); },
         "Información Complementaria : Ingrese los ocho dígitos del DNI"},
        {"representative surnames", 0, [](Frm947& f) { f.txtApellidoRL->SetText(QString()); },
         "Información Complementaria : Ingrese los apellidos del Representante Legal"},
        {"representative names", 0, [](Frm947& f) { f.txtNombreRL->SetText(QString()); },
         "Información Complementaria : Ingrese los nombres del Representante Legal"},
        {"loss without loss rows", 0, [](Frm947& f) { Teclea(f, 108, QStringLiteral("1,500")); },
         "Debe ingresar información de pérdida tributaria compensable de ejercicios anteriores"},
    };
    // Every case fills regime c.regimen for 2014, compares what Validar lists with its one
    // expected line, then presses Grabar. It checks the stored state against that line: 9 when
    // listed, 0 when clean, -1 when Grabar refuses.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecutar(QStringLiteral("DELETE FROM CAB"));
        Frm947& f = Llena(c.regimen, 2014);
        c.cambio(f);
        const QStringList lineas = Listadas(f, *msgs_);
        // Because Texto joins with '|', two listed lines would fail here even if the expected one
        // were among them.
        EXPECT_EQ(Texto(lineas), c.linea ? c.linea : "");
        if (!c.linea) {
            EXPECT_EQ(msgs_->Texts(), QStringList{kLimpia});
        }
        msgs_->Clear();
        f.CmdGrabar_Click();
        // Any period is read because the January case changes gPeriodo; with CAB emptied, the only
        // row is the one Grabar stored, or none (-1) when it refused.
        EXPECT_EQ(EstadoCab(), c.estado) << Texto(msgs_->Texts());
    }
}

// Both sides of each date bound of the full check, and of Grabar's refusals that share
// it: the last date refused and the first accepted. Today is 15/09/2014.
TEST_F(ValidarGrabar, EachDateBoundRefusesUpToItAndAcceptsFromIt)
{
    const char* const plazo =
        "La fecha de notificación no puede ser anterior al 22/03/2013 ni mayor a la fecha del sistema";
    const char* const noValida = "La fecha de notificación no es válida";
    const char* const anio5136 = "El año de la fecha del formulario 5136 debe corresponder al año de la presentación";
    const char* const futura5136 =
        "La fecha de presentación del formulario 5136 no puede ser mayor a la fecha del sistema";
    // Selects which date box a bound is typed into: the notification date, or the form 5136 date.
    enum Campo { Notificacion, Formulario5136 };
    struct Limite {
        const char* nombre;
        Campo campo;
        const char* rehusada;
        const char* mensaje;
        const char* aceptada;
        const char* mensajeAceptada = nullptr;   // a later rule that still refuses the accepted date
    };
    // Each bound pairs the last refused date with the first accepted one. The 1850 and 2500 bounds
    // pass the validity check yet still fall outside the notification window. For example,
    // 01/01/1850 is earlier than 22/03/2013, so plazo is still expected for it.
    const Limite limites[] = {
        {"first day of the suspensions", Notificacion, "21/03/2013", plazo, "22/03/2013"},
        {"today", Notificacion, "16/09/2014", plazo, "15/09/2014"},
        {"a later month, an earlier day", Notificacion, "14/10/2014", plazo, "16/08/2014"},
        {"the first date of all", Notificacion, "31/12/1849", noValida, "01/01/1850", plazo},
        {"the last date of all", Notificacion, "02/01/2500", noValida, "01/01/2500", plazo},
        {"first day of the year", Formulario5136, "31/12/2013", anio5136, "01/01/2014"},
        {"today", Formulario5136, "16/09/2014", futura5136, "15/09/2014"},
        {"a later month, an earlier day", Formulario5136, "14/10/2014", futura5136, "16/08/2014"},
    };
    for (const Limite& l : limites) {
        // Two runs per bound: the refused date with its message, then the accepted date with
        // mensajeAceptada. When that is null, nothing may be listed and the save must succeed.
        for (const auto& [fecha, mensaje] : {std::pair{l.rehusada, l.mensaje}, std::pair{l.aceptada, l.mensajeAceptada}}) {
            SCOPED_TRACE(testing::Message() << (l.campo == Notificacion ? "notification " : "form 5136 ") << l.nombre
                                            << " " << fecha);
            Ejecutar(QStringLiteral("DELETE FROM CAB"));
            // The notification date is tried on a regime 0 declaration with suspension; the form
            // 5136 date on a regime 1 declaration.
            Frm947& f = l.campo == Notificacion ? Llena(0, 2014, true) : Llena(1, 2014);
            (l.campo == Notificacion ? f.mkefecnot : f.MkePeriodo)->SetText(QString::fromLatin1(fecha));
            // The expected text becomes the list Validar should produce: one line, or none.
            const QStringList esperadas = mensaje ? QStringList{QString::fromUtf8(mensaje)} : QStringList{};
            EXPECT_EQ(Texto(Listadas(f, *msgs_)), Texto(esperadas));
            msgs_->Clear();
            f.CmdGrabar_Click();
            if (mensaje) {
                // A refusing Grabar must show that same text as its first message, with style 16,
                // and store no header.
                ASSERT_GE(msgs_->Count(), 1);
                EXPECT_EQ(msgs_->Entries().front().text.toStdString(), mensaje);
                EXPECT_EQ(msgs_->Entries().front().style, 16);
                EXPECT_EQ(EstadoCab(), -1);
            } else {
                // An accepted date must be stored complete, with state 0.
                EXPECT_EQ(EstadoCab(), 0) << Texto(msgs_->Texts());
            }
        }
    }
}

// Box 108 asks for loss rows only while it holds an amount, however a zero is typed; a
// zero, however typed, takes the stored loss rows with it.
TEST_F(ValidarGrabar, Box108AsksForLossRowsOnlyForAnAmount)
{
    struct Caso {
        const char* texto;
        bool cero;
    };
    // Every text that is zero counts as zero, including empty, repeated zeros and "(0)"; "1" and
    // "100" are real amounts.
    const Caso casos[] = {{"", true},    {"0", true},  {"00", true},  {"000", true},
                          {"(0)", true}, {"1", false}, {"100", false}};
    // The seven texts are tried without and then with a stored loss row, giving fourteen runs.
    for (bool conFila : {false, true})
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << "\"" << c.texto << "\"" << (conFila ? " with a loss row" : ""));
            Ejecutar(QStringLiteral("DELETE FROM CAB"));
            // Loss rows are emptied as well, so the runs without a row start with none.
            Ejecutar(QStringLiteral("DELETE FROM F0947_PTCEA"));
            if (conFila)
                Ejecutar(QStringLiteral("INSERT INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, "
                                        "Importe, cnumero) VALUES (6, ?, ?, '0947', '2012', '1500', '000000')"),
                         {QString::fromLatin1(kRuc), QString::fromLatin1(kPeriodo)});
            Frm947& f = Llena(0, 2014);
            Teclea(f, 108, QString::fromLatin1(c.texto));
            // Clean when box 108 is zero, or when an amount has a row to back it. "100" alone is
            // stored as state 9; "100" with the row is stored as state 0.
            const bool limpia = c.cero || conFila;
            EXPECT_EQ(Valida(f, *msgs_), limpia) << f.mModelo.Texto(108).toStdString();
            msgs_->Clear();
            f.CmdGrabar_Click();
            EXPECT_EQ(EstadoCab(QString::fromLatin1(kPeriodo)), limpia ? 0 : 9)
                << msgs_->Texts().join(QLatin1Char('|')).toStdString();
            // A row survives only when one existed and 108 holds an amount. "(0)" with the row
            // must leave 0 rows.
            const QString filas = conFila && !c.cero ? QStringLiteral("1") : QStringLiteral("0");
            // Both the row count and Casilla662 for the period must equal that count as text.
            EXPECT_EQ(QString::number(Filas().size()), filas);
            EXPECT_EQ(Casilla662(QString::fromLatin1(kPeriodo)), filas);
        }
}

} // namespace
