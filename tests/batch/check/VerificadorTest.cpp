// 0947CNSINF on fixture declarations: the report and the marker it leaves in TMP, what
// it deletes, the messages and the exit status.
#include "batch/check/BalVerifEnv0947.h"
#include "common/Clock.h"
#include "common/Cp1252.h"
#include "platform/db/Database.h"
#include "platform/process/InstanciaUnica.h"
#include "tests/batch/LoteFixture.h"
#include "tests/integrador/TestDb.h"
#include "tests/support/LimiteArchivos.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace zav::lote {
namespace {

using integrador::test::TestDb;
using test::EntornoLote;

// The fixed moment the fixture's clock returns in SetUp, so every in-process run sees the same
// date and time.
const QDateTime kAhora(QDate(2013, 6, 14), QTime(9, 5, 7));
// Eleven characters; Linea pads it to fifteen, while Tmp, kArchivo and the file names built in the
// tests use it unpadded.
const QString kDoc = QStringLiteral("20100070970");
// The files of May 2013, week 0, in TMP.
const QString kArchivo = QStringLiteral("06") + kDoc + QStringLiteral("09472013050");

// Reads an expected file by name from the ESPERADOS folder, so a case's expected report or marker
// can be compared byte for byte.
QByteArray Esperado(const QString& nombre)
{
    return test::EsperadoEn(QStringLiteral(ESPERADOS), nombre);
}
using test::Bytes;

// Builds the program's one argument: type (2), kDoc padded to 15, "0947", the six-digit period,
// the week "0", then eight more characters. The period therefore sits at offsets 21 to 26 and the
// week at offset 27, which the refused-line case and the file names in the real-program test rely
// on.
QString Linea(const QString& periodo, const QString& tipo = QStringLiteral("06"))
{
    return tipo + kDoc.leftJustified(15) + QStringLiteral("0947") + periodo + QStringLiteral("0") +
           QStringLiteral("00001234");
}

// A stored declaration of the taxpayer: its header row, and one of its box rows.
int GrabaCab(TestDb& db, const QString& periodo, int tipo = 6)
{
    // Returns the step code of the insert so callers can require SQLITE_DONE. The week is 0 and
    // the form '0947', matching the files the tests look for in TMP.
    return db.exec(QStringLiteral("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, estado) "
                                  "VALUES (?1, ?2, ?3, '0947', 0, 0)"),
                   {tipo, kDoc, periodo});
}

// A null QVariant value stores NULL in i_valor, which several cases use to make the check fail
// internally rather than on a rule.
int GrabaCasilla(TestDb& db, const QString& periodo, const QString& casilla, const QVariant& valor, int tipo = 6)
{
    return db.exec(QStringLiteral("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, CASILLA, "
                                  "i_valor) VALUES (?1, ?2, ?3, '0947', 0, ?4, ?5)"),
                   {tipo, kDoc, periodo, casilla, valor});
}

// Each test gets a fresh environment, a fixed clock and a database with header rows for the two
// periods 201305 and 201306 under type 6.
class Verificador : public ::testing::Test {
protected:
    void SetUp() override
    {
        // host_ is used directly as a prefix for "TMP/", so it ends with a separator.
        host_ = entorno_.Inicia();
        // Inicia can fail fatally; stop here so the clock and database are not set up on a broken
        // environment.
        if (HasFatalFailure())
            return;
        // Reports carry the run's moment; fixing it lets in-process reports match the expected
        // files exactly.
        SetClockForTests([] { return kAhora; });
        // Opened on the environment's database file, which is the same file the program under test
        // reads.
        db_ = std::make_unique<TestDb>(entorno_.BaseDatos());
        // These two header rows are what make 201305 and 201306 count as stored; a period without
        // one is reported as not stored.
        for (const char* periodo : {"201305", "201306"})
            Cab(6, QString::fromLatin1(periodo));
    }

    // ASSERT_EQ needs a void function; a failed insert aborts only this helper, so callers that
    // must stop check HasFatalFailure or rely on the later expectations.
    void Cab(int tipo, const QString& periodo) { ASSERT_EQ(GrabaCab(*db_, periodo, tipo), SQLITE_DONE); }

    void Casilla(int tipo, const QString& periodo, const QString& casilla, const QVariant& valor)
    {
        ASSERT_EQ(GrabaCasilla(*db_, periodo, casilla, valor, tipo), SQLITE_DONE);
    }
    // Adds one tax-loss row; box 662 is compared with the count of these rows, so each call raises
    // that count by one.
    void Perdida(int tipo, const QString& periodo, int anho)
    {
        ASSERT_EQ(db_->exec(QStringLiteral("INSERT INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, "
                                           "Importe, cnumero) VALUES (?1, ?2, ?3, '0947', ?4, '1000', '')"),
                            {tipo, kDoc, periodo, QString::number(anho)}),
                  SQLITE_DONE);
    }

    // Runs the checker's entry point inside the test process through the environment and returns
    // its status, so messages land in entorno_.mensajes rather than in a log file.
    int Ejecuta(const QString& linea)
    {
        return entorno_.Ejecuta([&] { return BalVerifEnv0947_Main(linea); });
    }

    // Builds TMP/ + type + kDoc + "0947" + period + "0" + extension, for example for 201305 and
    // ".ERR" the stem equals kArchivo. Unlike Linea, kDoc is not padded here.
    QString Tmp(const QString& periodo, const QString& extension, const QString& tipo = QStringLiteral("06"))
    {
        return host_ + QStringLiteral("TMP/") + tipo + kDoc + QStringLiteral("0947") + periodo + QStringLiteral("0") +
               extension;
    }

    // Owns the host folder, the configuration and the captured messages for the whole test.
    EntornoLote entorno_;
    // The host folder path returned by Inicia; empty if Inicia failed.
    QString host_;
    // Held by pointer because it can only be opened after Inicia has created the database.
    std::unique_ptr<TestDb> db_;
};

// One row of the rules table: the stored boxes and loss rows of a declaration and what the run
// must end with.
struct Caso {
    // Shown through SCOPED_TRACE so a failing expectation names its case.
    const char* nombre;
    // A period ending in "00" is stored under its first four characters; see how consulta is
    // derived in the test body.
    const char* periodo; // as on the command line
    // Pairs of box number and value, stored as text under type 6.
    std::vector<std::pair<const char*, const char*>> casillas;
    int perdidas;         // tax-loss rows of the declaration
    // The exit status expected from the run.
    int estado;
    const char* reporte;  // expected report; nullptr: none is left
};

// Each case rebuilds the declaration from empty tables, adds rows that must be ignored, runs the
// check in process, and compares status, files and messages.
TEST_F(Verificador, CasesOfTheThreeRules)
{
    // Outcomes read from the table: 201306 and 201401 fail the period rule while 201206, 201201
    // and 201305 pass; box 662 must equal the loss count, so "2" with two losses passes and "3"
    // fails; box 473 must equal 650 plus 651, so 100 = 60 + 40 passes and 100 against 60 alone
    // fails, and decimals such as 0.3 = 0.1 + 0.2 must still match.
    const Caso casos[] = {
        {"June 2013", "201306", {}, 0, 1, "junio2013.ERR"},
        {"June 2012", "201206", {}, 0, 0, nullptr},
        {"January 2012", "201201", {}, 0, 0, nullptr},
        {"January 2014", "201401", {}, 0, 1, "enero2014.ERR"},
        {"May 2013", "201305", {}, 0, 0, nullptr},
        {"yearly 2006 is the year 2006", "200600", {}, 0, 0, nullptr},
        {"yearly 2013", "201300", {}, 0, 0, nullptr},
        {"yearly 2006 boxes are read under 2006", "200600", {{"473", "100"}, {"650", "60"}}, 0, 1, "casilla473.ERR"},
        {"662 empty, no loss", "201305", {{"662", ""}}, 0, 0, nullptr},
        {"662 of 2 with two losses", "201305", {{"662", "2"}}, 2, 0, nullptr},
        {"662 of 3 with two losses", "201305", {{"662", "3"}}, 2, 1, "casilla662.ERR"},
        {"no 662 with one loss", "201305", {}, 1, 1, "casilla662.ERR"},
        {"473 of 0 alone", "201305", {{"473", "0"}}, 0, 0, nullptr},
        {"473 = 650 + 651", "201305", {{"473", "100"}, {"650", "60"}, {"651", "40"}}, 0, 0, nullptr},
        {"651 missing", "201305", {{"473", "100"}, {"650", "60"}}, 0, 1, "casilla473.ERR"},
        {"650 and 651 without 473", "201305", {{"650", "60"}, {"651", "40"}}, 0, 1, "casilla473.ERR"},
        {"decimal amounts add up", "201305", {{"473", "0.3"}, {"650", "0.1"}, {"651", "0.2"}}, 0, 0, nullptr},
        {"all three rules", "201306", {{"662", "3"}, {"473", "100"}, {"650", "60"}}, 2, 1, "tres_reglas.ERR"},
    };
    // The database is shared by all cases, so every iteration clears the three tables before
    // writing its own rows.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        db_->exec(QStringLiteral("DELETE FROM DET"));
        db_->exec(QStringLiteral("DELETE FROM F0947_PTCEA"));
        // This also removes the two header rows SetUp wrote; Cab below restores the one this case
        // needs.
        db_->exec(QStringLiteral("DELETE FROM CAB"));
        const QString periodo = QString::fromLatin1(c.periodo);
        // A yearly period "200600" is stored and queried as "2006"; any other, such as "201305",
        // is used as given.
        const QString consulta = periodo.endsWith(QLatin1String("00")) ? periodo.left(4) : periodo;
        Cab(6, consulta);
        for (const auto& [casilla, valor] : c.casillas)
            Casilla(6, consulta, QString::fromLatin1(casilla), QString::fromUtf8(valor));
        for (int i = 0; i < c.perdidas; ++i)
            Perdida(6, consulta, 2008 + i);
        // Rows of the same number under another type, and of another period, are not its own.
        Casilla(1, consulta, QStringLiteral("662"), QStringLiteral("7"));
        Casilla(1, consulta, QStringLiteral("473"), QStringLiteral("5"));
        // A loss row of type 1 must not add to the loss count of the type 6 declaration.
        Perdida(1, consulta, 2010);
        Perdida(6, QStringLiteral("199912"), 1998);
        Casilla(6, QStringLiteral("199912"), QStringLiteral("473"), QStringLiteral("9"));

        // What an earlier run and the host left in TMP.
        const QString err = Tmp(periodo, QStringLiteral(".ERR"));
        const QString txt = Tmp(periodo, QStringLiteral(".TXT"));
        // An old report and the host's file are planted before each run, so a passing case must
        // remove the report and leave the host's file exactly as written.
        ASSERT_TRUE(test::EscribeArchivo(err, QStringLiteral("VIEJO\r\n")));
        ASSERT_TRUE(test::EscribeArchivo(txt, QStringLiteral("HOST\r\n")));
        // Only the messages of this run are counted below.
        entorno_.mensajes.Clear();

        EXPECT_EQ(Ejecuta(Linea(periodo)), c.estado);
        if (!c.reporte) {
            // With no report expected, the stale one must be gone, the host's file untouched and
            // nothing shown to the user.
            EXPECT_FALSE(QFileInfo::exists(err));
            EXPECT_EQ(Bytes(txt), QByteArray("HOST\r\n"));
            EXPECT_EQ(entorno_.mensajes.Count(), 0) << entorno_.mensajes.Texts().join(QLatin1Char('|')).toStdString();
        } else {
            // A failed rule replaces the stale report with the expected one and replaces the
            // host's file with the marker.
            EXPECT_EQ(Bytes(err), Esperado(QString::fromLatin1(c.reporte)));
            EXPECT_EQ(Bytes(txt), Esperado(QStringLiteral("marca.TXT")));
            ASSERT_EQ(entorno_.mensajes.Count(), 1);
            EXPECT_EQ(entorno_.mensajes.Last().text,
                      QStringLiteral("Existen datos inconsistentes en la información a enviar. Revisar el archivo ") +
                          err);
            // Style 16 is what the messages of a failed check carry across these tests.
            EXPECT_EQ(entorno_.mensajes.Last().style, 16);
            EXPECT_EQ(entorno_.mensajes.Last().title, QStringLiteral("Error en la información a enviar"));
        }
        // Cleared so the files of one case are not carried into the checks of the next.
        QFile::remove(err);
        QFile::remove(txt);
    }
}

// A check that could not be done never passes: the error is reported, the host finds
// the marker and no report, and the status says the declaration was not checked.
TEST_F(Verificador, AnErrorWhileCheckingFailsTheCheck)
{
    const QString periodo = QStringLiteral("201305");
    // The prefix every message of a check that could not be done starts with; the reason follows
    // it.
    const QString kNoVerificada = QStringLiteral("No se pudo verificar la información a enviar: ");
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        // Passed as the type in the command line and in the file names; only "06" matches a stored
        // header row.
        QString tipo;
        QString razon; // the start of the reason
    };
    // "AB" and a blank type find no stored declaration; the two "06" cases reach the boxes and
    // fail inside the validation.
    const Caso casos[] = {
        {"a type that is not a number", [] {}, QStringLiteral("AB"),
         QStringLiteral("la declaración 20100070970 del periodo 201305 no está grabada.")},
        {"a blank type", [] {}, QStringLiteral("  "),
         QStringLiteral("la declaración 20100070970 del periodo 201305 no está grabada.")},
        {"a box row without a value", [&] { Casilla(6, periodo, QStringLiteral("662"), QVariant()); },
         QStringLiteral("06"), QStringLiteral("error en la validación de las casillas (94 Uso no válido de un valor nulo (Null)).")},
        {"no tax-loss table", [&] { db_->exec(QStringLiteral("DROP TABLE F0947_PTCEA")); }, QStringLiteral("06"),
         QStringLiteral("error en la validación de las casillas (")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Runs the case's own setup, which may add rows or drop tables, before the files are
        // planted.
        c.prepara();
        const QString err = Tmp(periodo, QStringLiteral(".ERR"), c.tipo);
        const QString txt = Tmp(periodo, QStringLiteral(".TXT"), c.tipo);
        ASSERT_TRUE(test::EscribeArchivo(err, QStringLiteral("VIEJO\r\n")));
        ASSERT_TRUE(test::EscribeArchivo(txt, QStringLiteral("HOST\r\n")));
        entorno_.mensajes.Clear();
        // Whatever went wrong, the status is the one for a declaration not checked, never a pass
        // or a rule failure.
        EXPECT_EQ(Ejecuta(Linea(periodo, c.tipo)), kEnvioSinVerificar);
        // Only a stored declaration reaches the box validation, which adds its own message before
        // the final one; hence two messages for "06" and one otherwise.
        const bool grabada = c.tipo == QLatin1String("06");
        ASSERT_EQ(entorno_.mensajes.Count(), grabada ? 2 : 1)
            << entorno_.mensajes.Texts().join(QLatin1Char('|')).toStdString();
        if (grabada) {
            EXPECT_EQ(entorno_.mensajes.Entries()[0].text, QStringLiteral("Error en la validación de las casillas"));
            EXPECT_EQ(entorno_.mensajes.Entries()[0].title, QStringLiteral("Validación"));
            EXPECT_EQ(entorno_.mensajes.Entries()[0].style, 16);
        }
        // The final message is the fixed prefix, the reason, and then the path of the marker,
        // checked by the next expectation.
        EXPECT_TRUE(entorno_.mensajes.Last().text.startsWith(kNoVerificada + c.razon))
            << entorno_.mensajes.Last().text.toStdString();
        EXPECT_TRUE(
            entorno_.mensajes.Last().text.endsWith(QStringLiteral(" Se grabó la marca de error en el archivo ") + txt))
            << entorno_.mensajes.Last().text.toStdString();
        EXPECT_EQ(entorno_.mensajes.Last().title, QStringLiteral("Error al verificar la información a enviar"));
        EXPECT_EQ(entorno_.mensajes.Last().style, 16);
        // The stale report is removed, so the user is not pointed at an earlier run's findings.
        EXPECT_FALSE(QFileInfo::exists(err));
        // The host's file becomes the marker even when the check could not be done.
        EXPECT_EQ(Bytes(txt), Esperado(QStringLiteral("marca.TXT")));
    }
}

TEST_F(Verificador, NoWorkFolderCannotPass)
{
    // Without TMP there is nowhere to write a report or a marker.
    ASSERT_TRUE(QDir(host_ + QStringLiteral("TMP")).removeRecursively());
    // Period 201206 passes when checked, so the status shows the missing folder alone turns the
    // run into not checked.
    EXPECT_EQ(Ejecuta(Linea(QStringLiteral("201206"))), kEnvioSinVerificar);
    ASSERT_EQ(entorno_.mensajes.Count(), 1);
    EXPECT_EQ(entorno_.mensajes.Last().text, QStringLiteral("No se pudo verificar la información a enviar: no existe "
                                                            "la carpeta de trabajo ") +
                                                 host_ + QStringLiteral("TMP."));
    // The program reports the missing folder and does not create it.
    EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("TMP")));
}

TEST_F(Verificador, TheWorkFolderOfAnyCaseServes)
{
    // The work folder is found under another letter case, and the report is written inside it
    // under that name.
    ASSERT_TRUE(QDir(host_).rename(QStringLiteral("TMP"), QStringLiteral("tmp")));
    EXPECT_EQ(Ejecuta(Linea(QStringLiteral("201306"))), kEnvioInconsistente);
    // The path is built with "tmp" and the week "0" of period 201306, matching what Linea passes.
    EXPECT_EQ(Bytes(host_ + QStringLiteral("tmp/06") + kDoc + QStringLiteral("09472013060.ERR")),
              Esperado(QStringLiteral("junio2013.ERR")));
}

// The week names the files only: boxes of any week are the declaration's.
TEST_F(Verificador, BoxesOfAnyWeekCount)
{
    // Written with week 3 while the command line names week 0; box 473 = 100 with no 650 or 651
    // must still fail the rule.
    ASSERT_EQ(db_->exec(QStringLiteral("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, CASILLA, "
                                       "i_valor) VALUES (6, ?1, '201305', '0947', 3, '473', '100')"),
                        {kDoc}),
              SQLITE_DONE);
    EXPECT_EQ(Ejecuta(Linea(QStringLiteral("201305"))), kEnvioInconsistente);
    EXPECT_EQ(Bytes(Tmp(QStringLiteral("201305"), QStringLiteral(".ERR"))), Esperado(QStringLiteral("casilla473.ERR")));
}

TEST_F(Verificador, TheCheckWritesNothingToTheDatabase)
{
    Casilla(6, QStringLiteral("201306"), QStringLiteral("662"), QStringLiteral("3"));
    // A byte comparison of the whole database file, before and after a failing run.
    const QByteArray antes = Bytes(entorno_.BaseDatos());
    EXPECT_EQ(Ejecuta(Linea(QStringLiteral("201306"))), kEnvioInconsistente);
    EXPECT_EQ(Bytes(entorno_.BaseDatos()), antes);
}

// The real program, as the host starts it: a clean declaration ends with status 0 and
// takes away an earlier report.
TEST_F(Verificador, RealProgramOnACleanDeclaration)
{
    // 473 = 100 with 650 = 100 and no 651 satisfies the sum rule, so the declaration is clean.
    Casilla(6, QStringLiteral("201305"), QStringLiteral("473"), QStringLiteral("100"));
    Casilla(6, QStringLiteral("201305"), QStringLiteral("650"), QStringLiteral("100"));
    const QString err = Tmp(QStringLiteral("201305"), QStringLiteral(".ERR"));
    ASSERT_TRUE(test::EscribeArchivo(err, QStringLiteral("VIEJO\r\n")));
    QProcess programa;
    // Started as a separate process with the line as its only argument, as the host would start
    // it.
    programa.start(QStringLiteral(PROGRAMA_0947CNSINF), {Linea(QStringLiteral("201305"))});
    // Thirty seconds; a run that does not end in that time fails the test instead of hanging it.
    ASSERT_TRUE(programa.waitForFinished(30000));
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    // Standard error is shown on failure to explain an unexpected status.
    EXPECT_EQ(programa.exitCode(), 0) << programa.readAllStandardError().toStdString();
    // A clean run removes the earlier report.
    EXPECT_FALSE(QFileInfo::exists(err));
}

// Every outcome of the real program as the host meets it: its status, what it leaves in
// TMP and what it says. A check that was not done must never look like a pass.
struct Desenlace {
    // Shown through SCOPED_TRACE.
    const char* nombre;
    // Runs before the program starts. Whatever it returns is held until the program ends, so an
    // open database or a taken single-copy lock stays in effect during the run.
    std::function<std::shared_ptr<void>(EntornoLote&, TestDb&)> prepara; // holds what the case needs
    // The command line the program receives; its offsets 21 to 26 name the period of the files
    // checked.
    QString linea;
    int estado;
    // Also "<carpeta>": the report's path must then still be a folder.
    const char* reporte; // expected report; nullptr: none is left; "VIEJO": the earlier one untouched
    bool marca;          // the .TXT replaced by the marker (else as the host left it)
    // Placeholders %1, %2 and %3 are replaced by the report path, the marker path and the host
    // folder before comparing.
    QStringList mensajes; // "style|title|text"; a final "*" matches the start only
};

// For cases that need nothing kept alive during the run.
std::shared_ptr<void> Nada() { return {}; }

// Every case gets its own environment and runs the real program, so nothing a case changes, such
// as a dropped table or a blanked option, reaches the next one.
TEST(VerificadorReal, EveryOutcomeIsDistinctInStatusFilesAndMessage)
{
    // The common line: period 201305, which passes the period rule.
    const QString mayo = Linea(QStringLiteral("201305"));
    const QString kFalla = QStringLiteral("16|Error en la información a enviar|Existen datos inconsistentes en la "
                                          "información a enviar. Revisar el archivo %1");
    const QString kNoVerificada = QStringLiteral(
        "16|Error al verificar la información a enviar|No se pudo verificar la información a enviar: ");
    // Appended where the marker is written after a check that could not be done; %2 becomes the
    // marker path.
    const QString kMarca = QStringLiteral(". Se grabó la marca de error en el archivo %2");
    const QString kValidacion = QStringLiteral("16|Validación|Error en la validación de las casillas");
    // Writes a box under 201305; a null value pointer stores NULL instead of a string.
    const auto casilla = [](TestDb& db, const char* c, const char* v) {
        GrabaCasilla(db, QStringLiteral("201305"), QString::fromLatin1(c),
                     v ? QVariant(QString::fromLatin1(v)) : QVariant());
    };
    // The statuses kEnvioConforme, kEnvioInconsistente and kEnvioSinVerificar separate a pass, a
    // failed rule and a check not done.
    const std::vector<Desenlace> casos{
        {"passed",
         [&](EntornoLote&, TestDb& db) {
             // 473 = 650 = 100 with no 651 meets the sum rule.
             casilla(db, "473", "100");
             casilla(db, "650", "100");
             return Nada();
         },
         mayo, kEnvioConforme, nullptr, false, {}},
        {"the period rule failed", [](EntornoLote&, TestDb&) { return Nada(); }, Linea(QStringLiteral("201306")),
         kEnvioInconsistente, "junio2013.ERR", true, {kFalla}},
        {"the box 662 rule failed",
         [&](EntornoLote&, TestDb& db) {
             casilla(db, "662", "3");
             return Nada();
         },
         mayo, kEnvioInconsistente, "casilla662.ERR", true, {kFalla}},
        {"the box 473 rule failed",
         [&](EntornoLote&, TestDb& db) {
             casilla(db, "473", "100");
             return Nada();
         },
         mayo, kEnvioInconsistente, "casilla473.ERR", true, {kFalla}},
        {"a second copy",
         [](EntornoLote&, TestDb&) {
             // The test process takes the single-copy lock under the program's name, and the
             // pointer keeps it held while the real program runs.
             auto otra = std::make_shared<InstanciaUnica>();
             EXPECT_TRUE(otra->IntentaTomar(QStringLiteral("0947CNSINF")));
             // The earlier report stays untouched while the marker is written.
             return std::shared_ptr<void>(otra);
         },
         mayo, kEnvioSinVerificar, "VIEJO", true, // the running copy's report is its own
         {QStringLiteral("64|Presentación Telemática|La aplicación ya se encuentra en Ejecución"),
          kNoVerificada + QStringLiteral("ya se está ejecutando otra copia de 0947CNSINF") + kMarca}},
        {"a refused command line", [](EntornoLote&, TestDb&) { return Nada(); },
         Linea(QStringLiteral("201305")).replace(27, 1, QStringLiteral("/")), kEnvioSinVerificar, "VIEJO", false,
         {QStringLiteral("16|Presentación Telemática|La línea de comando no es válida*"),
          kNoVerificada + QStringLiteral("la línea de comando no es válida.")}},
        {"no SysPath",
         [](EntornoLote&, TestDb&) {
             // With SysPath blank the program cannot locate its folder, so neither file is
             // touched.
             EntornoLote::Opcion(QStringLiteral("SysPath"), QString());
             return Nada();
         },
         mayo, kEnvioSinVerificar, "VIEJO", false,
         {QStringLiteral("16|Error de Configuración|No se ha definido la carpeta del ZAV (SysPath) en KZ000.INI."),
          kNoVerificada + QStringLiteral("no se ha definido la carpeta del ZAV (SysPath) en KZ000.INI.")}},
        {"a missing database",
         [](EntornoLote&, TestDb&) {
             // Names a database file that does not exist in the host folder, so opening it fails
             // and the message ends with the host path and X.MDB.
             EntornoLote::Opcion(QStringLiteral("DBName"), QStringLiteral("X.MDB"));
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {QStringLiteral("0|Error de Conección|*"),
          kNoVerificada + QStringLiteral("no se pudo abrir la base de datos %3X.MDB") + kMarca}},
        {"a locked database",
         [](EntornoLote& e, TestDb&) {
             // The test process keeps this database handle open, held by the returned pointer,
             // until the run ends; the case expects the program to report the database as locked.
             return std::shared_ptr<void>(dao::Database::Open(e.BaseDatos(), true).release());
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {QStringLiteral("0|Error de Conección| 3051- Base esta bloqueda"),
          kNoVerificada + QStringLiteral("no se pudo abrir la base de datos %3ZAV.MDB") + kMarca}},
        {"no work folder",
         [](EntornoLote& e, TestDb&) {
             // Checked with EXPECT so the case still runs and shows that the missing folder is
             // reported and not recreated.
             EXPECT_TRUE(QDir(e.Host(QStringLiteral("TMP"))).removeRecursively());
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, false,
         {kNoVerificada + QStringLiteral("no existe la carpeta de trabajo %3TMP.")}},
        {"no tax-loss table: an error inside the check",
         [](EntornoLote&, TestDb& db) {
             // The loss table is read during the check, so its absence makes the validation itself
             // fail.
             db.exec(QStringLiteral("DROP TABLE F0947_PTCEA"));
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {kValidacion, kNoVerificada + QStringLiteral("error en la validación de las casillas*")}},
        {"a box row without a value: an error inside the check",
         [&](EntornoLote&, TestDb& db) {
             // A NULL amount for 473 makes the validation fail internally instead of being judged
             // by the rule.
             casilla(db, "473", nullptr);
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {kValidacion, kNoVerificada + QStringLiteral("error en la validación de las casillas*")}},
        {"a report that cannot be created",
         [](EntornoLote& e, TestDb&) {
             // The planted report is replaced by a folder of the same name, so the report cannot
             // be created.
             EXPECT_TRUE(QFile::remove(e.Host(QStringLiteral("TMP/") + kArchivo + QStringLiteral(".ERR"))));
             EXPECT_TRUE(QDir().mkdir(e.Host(QStringLiteral("TMP/") + kArchivo + QStringLiteral(".ERR"))));
             return Nada();
         },
         mayo, kEnvioSinVerificar, "<carpeta>", true,
         {kValidacion, kNoVerificada + QStringLiteral("no se pudo crear el reporte %1 (es una carpeta)") + kMarca}},
        {"an amount that no number can be: the check cannot judge it",
         [&](EntornoLote&, TestDb& db) {
             // "1E999" is out of range for a double, so the check declines to judge it.
             casilla(db, "473", "1E999");
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {kValidacion,
          kNoVerificada + QStringLiteral("la casilla 473 guarda un número que no se puede leer (1E999)") + kMarca}},
        {"a box 662 that no number can be",
         [&](EntornoLote&, TestDb& db) {
             casilla(db, "662", "1E999");
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {kValidacion,
          kNoVerificada + QStringLiteral("la casilla 662 guarda un número que no se puede leer (1E999)") + kMarca}},
        {"amounts beyond any amount, whose sum would wrap round to box 473's",
         [&](EntornoLote&, TestDb& db) {
             // Each value is reported as unreadable; the case expects box 650 to be the one named.
             casilla(db, "650", "1E300");
             casilla(db, "651", "1E300");
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {kValidacion,
          kNoVerificada + QStringLiteral("la casilla 650 guarda un número que no se puede leer (1E300)") + kMarca}},
        {"two amounts whose sum is beyond any amount fail the rule",
         [&](EntornoLote&, TestDb& db) {
             // 650 + 651 = 1.8E15 differs from 473 = 9E14, so this is an ordinary rule failure,
             // not an unreadable amount.
             casilla(db, "473", "900000000000000");
             casilla(db, "650", "900000000000000");
             casilla(db, "651", "900000000000000");
             return Nada();
         },
         mayo, kEnvioInconsistente, "casilla473.ERR", true, {kFalla}},
        {"no CAB row",
         [](EntornoLote&, TestDb& db) {
             // Without the header row the declaration counts as not stored, even though other rows
             // may exist.
             db.exec(QStringLiteral("DELETE FROM CAB"));
             return Nada();
         },
         mayo, kEnvioSinVerificar, nullptr, true,
         {kNoVerificada + QStringLiteral("la declaración 20100070970 del periodo 201305 no está grabada") + kMarca}},
    };
    for (const Desenlace& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh environment per case: options, tables and files start from the same state each
        // time.
        EntornoLote e;
        const QString host = e.Inicia();
        // The files of the declaration the line names, week 0.
        const QString base = host + QStringLiteral("TMP/06") + kDoc + QStringLiteral("0947") + c.linea.mid(21, 6) +
                             QStringLiteral("0");
        const QString err = base + QStringLiteral(".ERR");
        const QString txt = base + QStringLiteral(".TXT");
        // Declared outside the block below so what prepara returns outlives the test's own
        // database handle.
        std::shared_ptr<void> guarda;
        {
            // This handle is closed at the end of the block, before the program starts; only
            // guarda may keep the database open.
            TestDb db(e.BaseDatos());
            for (const char* periodo : {"201305", "201306"})
                GrabaCab(db, QString::fromLatin1(periodo));
            ASSERT_TRUE(test::EscribeArchivo(err, QStringLiteral("VIEJO\r\n")));
            ASSERT_TRUE(test::EscribeArchivo(txt, QStringLiteral("HOST\r\n")));
            // Runs after the files are planted, so a case can replace the report with a folder or
            // remove TMP.
            guarda = c.prepara(e, db);
        }
        const QString log = e.Ruta(QStringLiteral("msgbox.log"));
        // Read after prepara, since one case removes TMP; it decides what the host's file must
        // hold below.
        const bool habiaTmp = QDir(host + QStringLiteral("TMP")).exists();

        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program writes each message it shows to this log as one "style|title|text" line.
        env.insert(QStringLiteral("ZAV_MSGBOX_LOG"), log);
        programa.setProcessEnvironment(env);
        programa.start(QStringLiteral(PROGRAMA_0947CNSINF), {c.linea});
        // Twenty seconds; a program blocked, for example on the locked database, fails here
        // instead of hanging.
        ASSERT_TRUE(programa.waitForFinished(20000)) << "the program is waiting";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), c.estado);

        // A missing file reads as "<no existe>", which is how the host's file of a run without TMP
        // is compared below.
        const QByteArray reporte = Bytes(err);
        if (!c.reporte) {
            EXPECT_FALSE(QFileInfo::exists(err));
        } else if (QLatin1String(c.reporte) == QLatin1String("VIEJO")) {
            EXPECT_EQ(reporte, QByteArray("VIEJO\r\n"));
        } else if (QLatin1String(c.reporte) == QLatin1String("<carpeta>")) {
            EXPECT_TRUE(QFileInfo(err).isDir());
        } else {
            // The first line holds the moment of the run.
            const qsizetype fin = reporte.indexOf("\r\n");
            // The first line must be a date as dd/dd/dddd, 70 spaces, then a time as hh:mm:ss; its
            // value depends on the clock, so only the shape is checked.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} {70}\\d\\d:\\d\\d:\\d\\d$"))
                            .match(QString::fromLatin1(reporte.left(fin)))
                            .hasMatch())
                << reporte.left(fin).toStdString();
            const QByteArray esperado = Esperado(QString::fromLatin1(c.reporte));
            // Both files are compared from the first line end on, skipping the line that holds the
            // moment.
            EXPECT_EQ(reporte.mid(fin), esperado.mid(esperado.indexOf("\r\n")));
        }
        // Nothing makes a missing work folder.
        EXPECT_EQ(QDir(host + QStringLiteral("TMP")).exists(), habiaTmp);
        // The host's file is the marker, else the host's content if TMP existed, else the "<no
        // existe>" that Bytes gives for a missing file.
        EXPECT_EQ(Bytes(txt), c.marca    ? Esperado(QStringLiteral("marca.TXT"))
                              : habiaTmp ? QByteArray("HOST\r\n")
                                         : QByteArray("<no existe>"));

        // A missing log is treated as one empty piece, that is, zero messages.
        const QStringList vistos = QFileInfo::exists(log) ? QString::fromUtf8(Bytes(log)).split(QLatin1Char('\n'))
                                                          : QStringList{QString()};
        // Each message ends with its line end.
        EXPECT_TRUE(vistos.last().isEmpty());
        // The split leaves one empty piece after the last line end; it is not a message.
        ASSERT_EQ(vistos.size() - 1, c.mensajes.size()) << vistos.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < c.mensajes.size(); ++i) {
            // The paths depend on this case's host folder, so they are placed into the expected
            // text here.
            const QString esperado = QString(c.mensajes.at(i)).replace(QLatin1String("%1"), err)
                                         .replace(QLatin1String("%2"), txt)
                                         .replace(QLatin1String("%3"), host);
            // For example "16|Presentación Telemática|La línea de comando no es válida*" accepts
            // any text after that prefix.
            if (esperado.endsWith(QLatin1Char('*')))
                EXPECT_TRUE(vistos.at(i).startsWith(esperado.chopped(1))) << vistos.at(i).toStdString();
            else
                EXPECT_EQ(vistos.at(i), esperado);
        }
    }
}

// KZ000.INI that cannot be rewritten (a full disk) keeps every byte. The check reads
// nothing from the key it writes, so it still runs and decides: the status is its own,
// and the failed write is said.
TEST(VerificadorReal, AConfigurationThatCannotBeWrittenIsSaidAndTheCheckStillDecides)
{
    // Two cases: box 473 at "0" passes and at "100" fails the sum rule, while writing the
    // configuration fails in both.
    struct Caso {
        const char* nombre;
        const char* c473;
        int estado;
        const char* reporte; // nullptr: none is left
    };
    const Caso casos[] = {
        {"a clean declaration", "0", kEnvioConforme, nullptr},
        {"a rule that fails", "100", kEnvioInconsistente, "casilla473.ERR"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntornoLote e;
        const QString host = e.Inicia();
        {
            TestDb db(e.BaseDatos());
            GrabaCab(db, QStringLiteral("201305"));
            // Only 473 is stored, so "0" meets the sum rule with no 650 or 651 and "100" does not.
            GrabaCasilla(db, QStringLiteral("201305"), QStringLiteral("473"), QString::fromLatin1(c.c473));
        }
        // The host's file, larger than what the disk still takes, and a key to change.
        EntornoLote::Opcion(QStringLiteral("SystemDB"), QStringLiteral("C:\\ZAV\\KZ000.MDW"));
        // The configuration file the program rewrites; its bytes are compared after the run.
        const QString ini = ProfilePath(QStringLiteral("KZ000.INI"));
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::Append));
            // Padding that takes the file past the asserted 8192 bytes, so a full rewrite needs
            // more room than the limit set below allows.
            for (int i = 0; i < 200; ++i)
                f.write("; configuración del ZAV, línea de comentario del host\r\n");
        }
        const QByteArray antes = Bytes(ini);
        // Guards the premise that the file is larger than the limit given to the program.
        ASSERT_GT(antes.size(), 8192);

        const QString log = e.Ruta(QStringLiteral("msgbox.log"));
        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAV_MSGBOX_LOG"), log);
        programa.setProcessEnvironment(env);
        // The limit of 4096 is half of the 8192 bytes the file is asserted to exceed.
        LimitaArchivosDe(programa, 4096);
        programa.start(QStringLiteral(PROGRAMA_0947CNSINF), {Linea(QStringLiteral("201305"))});
        ASSERT_TRUE(programa.waitForFinished(20000)) << "the program is waiting";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), c.estado);

        // A write that could not finish must leave every byte of the original.
        EXPECT_EQ(Bytes(ini), antes);
        // The folder must hold only the configuration file, so no partial copy is left beside it.
        EXPECT_EQ(QDir(WindowsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(ini).fileName()});
        const QString err = host + QStringLiteral("TMP/") + kArchivo + QStringLiteral(".ERR");
        if (c.reporte) {
            const QByteArray reporte = Bytes(err);
            const QByteArray esperado = Esperado(QString::fromLatin1(c.reporte));
            // The first line holds the moment of the run and is skipped.
            EXPECT_EQ(reporte.mid(reporte.indexOf("\r\n")), esperado.mid(esperado.indexOf("\r\n")));
        } else {
            EXPECT_FALSE(QFileInfo::exists(err));
        }
        // Empty pieces are dropped, so the count is of messages only.
        const QStringList vistos = QString::fromUtf8(Bytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One configuration message, plus the rule failure message when a report is expected.
        ASSERT_EQ(vistos.size(), c.reporte ? 2 : 1) << vistos.join(QLatin1Char('\n')).toStdString();
        // Style 48 for the configuration warning; the text names the key, the file and, in
        // parentheses, the error, and says the check continued.
        EXPECT_TRUE(vistos.at(0).startsWith(QStringLiteral("48|Error de Configuración|No se pudo grabar la clave "
                                                           "SystemDB en el archivo de configuración ") +
                                            ini + QStringLiteral(" (")))
            << vistos.at(0).toStdString();
        EXPECT_TRUE(vistos.at(0).endsWith(QStringLiteral(
            "). El archivo queda como estaba; verifique el espacio libre en el disco. La verificación continúa.")))
            << vistos.at(0).toStdString();
        if (c.reporte) {
            EXPECT_TRUE(vistos.at(1).startsWith(QStringLiteral("16|Error en la información a enviar|")));
        }
    }
}

// The real checker as another user starts it: its own runtime folder (so its own single
// copy) and its own message log; files of TMP may fail or wait as the preloaded library
// is told (the variables of preparado).
struct Copia {
    // Starts the program at once in the constructor, so two objects built in a row run their
    // programs concurrently.
    Copia(EntornoLote& e, const QString& nombre, const QString& linea,
          const std::vector<std::pair<QString, QString>>& preparado = {})
        : log(e.Ruta(nombre + QStringLiteral(".log")))
    {
        // A per-name runtime folder, so each copy has its own single-copy lock and two copies do
        // not refuse each other.
        const QString run = e.Ruta(nombre);
        QDir().mkpath(run);
        // Owner-only access for the runtime folder.
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A stale log from an earlier round would add messages not from this run.
        QFile::remove(log);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        env.insert(QStringLiteral("ZAV_MSGBOX_LOG"), log);
        // With no variables the library is not loaded and file operations behave normally.
        if (!preparado.empty()) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FALLA_ARCHIVO));
            // A sanitised build loads its runtime first; the preloaded library is only a test's.
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
            // Variables such as ZAV_FALLA_RENOMBRA or ZAV_DEMORA_BORRADO, read by the preloaded
            // library on each call.
            for (const auto& [variable, valor] : preparado)
                env.insert(variable, valor);
        }
        programa.setProcessEnvironment(env);
        programa.start(QStringLiteral(PROGRAMA_0947CNSINF), {linea});
    }
    // The status, or -1 when it did not end well in time.
    int Estado()
    {
        // A timeout or a crash gives -1, which no expected status equals, so the test fails rather
        // than hangs.
        if (!programa.waitForFinished(20000) || programa.exitStatus() != QProcess::NormalExit)
            return -1;
        return programa.exitCode();
    }
    QStringList Mensajes() const
    {
        // Empty pieces are dropped; a missing log means the program showed nothing.
        return QFileInfo::exists(log) ? QString::fromUtf8(Bytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      : QStringList();
    }

    QString log;
    QProcess programa;
};

// The report's lines past the first, which holds the moment of the run.
QByteArray SinMomento(const QByteArray& reporte) { return reporte.mid(reporte.indexOf("\r\n")); }

// Two users of one host folder check one declaration at once: both end alike, as one check
// alone would. The removal of a report waits a moment, so that each round has the two
// copies meet where, unhelped, they meet in a few rounds of a hundred.
TEST(VerificadorReal, TwoChecksOfOneDeclarationAtOnceEndAlike)
{
    // One declaration that passes and one that fails the period rule; each round runs two copies
    // on the same files.
    struct Caso {
        const char* nombre;
        const char* periodo;
        int estado;
        const char* reporte; // nullptr: none is left, and the host's file is as it was
    };
    const Caso casos[] = {
        {"a declaration that passes", "201305", kEnvioConforme, nullptr},
        {"a declaration that fails", "201306", kEnvioInconsistente, "junio2013.ERR"},
    };
    // The message each copy must show when the rule fails; the report path is appended when
    // compared.
    const QString kFalla = QStringLiteral("16|Error en la información a enviar|Existen datos inconsistentes en la "
                                          "información a enviar. Revisar el archivo ");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntornoLote e;
        const QString host = e.Inicia();
        {
            TestDb db(e.BaseDatos());
            for (const char* periodo : {"201305", "201306"})
                GrabaCab(db, QString::fromLatin1(periodo));
        }
        const QString periodo = QString::fromLatin1(c.periodo);
        // Both copies check the same declaration, so they share this report and marker path.
        const QString base = host + QStringLiteral("TMP/06") + kDoc + QStringLiteral("0947") + periodo +
                             QStringLiteral("0");
        const QString err = base + QStringLiteral(".ERR");
        const QString txt = base + QStringLiteral(".TXT");
        // The rounds stop at the first that fails.
        const auto fallas = [] {
            // The count of results recorded in the current test, which grows with each failed
            // expectation.
            return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        };
        // Taken before the rounds; a change means some round has failed.
        const int antes = fallas();
        // At most twelve rounds, each stopping the loop if it recorded a failure, so one fault is
        // not repeated eleven times.
        for (int ronda = 1; ronda <= 12 && fallas() == antes; ++ronda) {
            SCOPED_TRACE(ronda);
            // What an earlier run and the host left.
            ASSERT_TRUE(test::EscribeArchivo(err, QStringLiteral("VIEJO\r\n")));
            ASSERT_TRUE(test::EscribeArchivo(txt, QStringLiteral("HOST\r\n")));
            // Every removal of a file whose name ends in ".ERR" waits 50 ms, in both copies.
            const std::vector<std::pair<QString, QString>> demora{
                {QStringLiteral("ZAV_DEMORA_BORRADO"), QStringLiteral(".ERR")}};
            // Both copies are started before either is awaited.
            Copia uno(e, QStringLiteral("uno"), Linea(periodo), demora);
            Copia otro(e, QStringLiteral("otro"), Linea(periodo), demora);
            EXPECT_EQ(uno.Estado(), c.estado) << uno.Mensajes().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(otro.Estado(), c.estado) << otro.Mensajes().join(QLatin1Char('\n')).toStdString();
            // A passing declaration: the old report is gone, the host's file is intact and neither
            // copy says anything.
            if (!c.reporte) {
                EXPECT_FALSE(QFileInfo::exists(err));
                EXPECT_EQ(Bytes(txt), QByteArray("HOST\r\n"));
                EXPECT_EQ(uno.Mensajes(), QStringList());
                EXPECT_EQ(otro.Mensajes(), QStringList());
            } else {
                // Whichever copy finished last, the report must be the expected one apart from its
                // first line.
                EXPECT_EQ(SinMomento(Bytes(err)), SinMomento(Esperado(QString::fromLatin1(c.reporte))));
                EXPECT_EQ(Bytes(txt), Esperado(QStringLiteral("marca.TXT")));
                // Both copies must point the user at the same report, not one of them at a removed
                // file.
                EXPECT_EQ(uno.Mensajes(), QStringList{kFalla + err});
                EXPECT_EQ(otro.Mensajes(), QStringList{kFalla + err});
            }
        }
        // No file whose name contains ".~" may remain in TMP after all rounds.
        for (const QString& f : QDir(host + QStringLiteral("TMP")).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(f.contains(QLatin1String(".~"))) << f.toStdString();
    }
}

// The report or the marker cannot take its name (a disk that fails at the rename): the
// user is never pointed at an earlier report, nor is the host's file left to be sent.
TEST(VerificadorReal, AReportOrAMarkerThatCannotTakeItsNameIsSaid)
{
    // Prefix of the message for a check that could not be done.
    const QString kNoVerificada = QStringLiteral(
        "16|Error al verificar la información a enviar|No se pudo verificar la información a enviar: ");
    // Shown when the marker cannot be written; %2 becomes the marker path.
    const QString kSinMarca = QStringLiteral("16|Error en la información a enviar|No se pudo grabar la marca de error "
                                             "en el archivo %2");
    struct Caso {
        const char* nombre;
        const char* periodo;
        const char* falla; // the name whose rename fails ends so
        int estado;
        const char* reporte; // expected report; nullptr: none is left
        bool marca;          // else the host's file is gone
        QStringList mensajes;
    };
    // ".ERR": the report cannot take its name, so none is left and the check counts as not done.
    // ".TXT": the marker cannot take its name, and the host's file must be gone rather than left
    // to be sent. 201307 has no header row, so it is not stored.
    const Caso casos[] = {
        {"a rule failed, its report cannot be written", "201306", ".ERR", kEnvioSinVerificar, nullptr, true,
         {QStringLiteral("16|Validación|Error en la validación de las casillas"),
          kNoVerificada + QStringLiteral("no se pudo grabar el reporte %1 (error de entrada o salida del disco). Se grabó la marca de "
                                         "error en el archivo %2")}},
        {"a rule failed, its marker cannot be written", "201306", ".TXT", kEnvioSinVerificar, "junio2013.ERR", false,
         {QStringLiteral("16|Error en la información a enviar|Existen datos inconsistentes en la información a "
                         "enviar. Revisar el archivo %1"),
          kSinMarca}},
        {"not stored, the marker cannot be written", "201307", ".TXT", kEnvioSinVerificar, nullptr, false,
         {kNoVerificada + QStringLiteral("la declaración 20100070970 del periodo 201307 no está grabada. No se pudo "
                                         "grabar la marca de error en el archivo %2")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntornoLote e;
        const QString host = e.Inicia();
        {
            TestDb db(e.BaseDatos());
            // Only 201306 is stored, so the 201307 case reaches the not-stored path.
            GrabaCab(db, QStringLiteral("201306"));
        }
        const QString periodo = QString::fromLatin1(c.periodo);
        const QString base = host + QStringLiteral("TMP/06") + kDoc + QStringLiteral("0947") + periodo +
                             QStringLiteral("0");
        const QString err = base + QStringLiteral(".ERR");
        const QString txt = base + QStringLiteral(".TXT");
        // Both files are planted so the case can show the earlier report is not left for the user.
        ASSERT_TRUE(test::EscribeArchivo(err, QStringLiteral("VIEJO\r\n")));
        ASSERT_TRUE(test::EscribeArchivo(txt, QStringLiteral("HOST\r\n")));

        // The preloaded library fails with EIO any rename whose new name ends with the case's
        // extension.
        Copia copia(e, QStringLiteral("run1"), Linea(periodo),
                    {{QStringLiteral("ZAV_FALLA_RENOMBRA"), QString::fromLatin1(c.falla)}});
        EXPECT_EQ(copia.Estado(), c.estado);
        if (c.reporte)
            EXPECT_EQ(SinMomento(Bytes(err)), SinMomento(Esperado(QString::fromLatin1(c.reporte))));
        else
            EXPECT_FALSE(QFileInfo::exists(err));
        // "<no existe>" is what Bytes returns for a missing file.
        EXPECT_EQ(Bytes(txt), c.marca ? Esperado(QStringLiteral("marca.TXT")) : QByteArray("<no existe>"));
        QStringList esperados;
        // The paths depend on the host folder, so they are placed into the expected text here.
        for (const QString& m : c.mensajes)
            esperados << QString(m).replace(QLatin1String("%1"), err).replace(QLatin1String("%2"), txt);
        EXPECT_EQ(copia.Mensajes(), esperados);
        // A failed rename must not leave any file whose name contains ".~" in TMP.
        for (const QString& f : QDir(host + QStringLiteral("TMP")).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(f.contains(QLatin1String(".~"))) << f.toStdString();
    }
}

// The host reads TMP while the checker runs: the report and the marker must never be seen
// cut or missing there. Each is written aside and takes its name whole (a rename); only a
// report that is not this run's goes, and a declaration that passes never shows one.
// Every change of the two names is watched.
TEST_F(Verificador, RealProgramNeverWritesTheReportOrTheMarkerInPlace)
{
    // Each case lists the inotify events each of the two names may see in total.
    struct Caso {
        const char* nombre;
        const char* periodo;
        int estado;
        uint32_t err; // the changes the report's name may see
        uint32_t txt; // and the host's file
    };
    // A failed rule renames onto both names; not stored deletes the old report and renames onto
    // the marker; a pass only deletes the old report and leaves the host's file alone.
    const Caso casos[] = {
        {"a rule failed", "201306", kEnvioInconsistente, IN_MOVED_TO, IN_MOVED_TO},
        {"not stored: the old report goes", "201307", kEnvioSinVerificar, IN_DELETE, IN_MOVED_TO},
        {"passed: the old report goes", "201305", kEnvioConforme, IN_DELETE, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString periodo = QString::fromLatin1(c.periodo);
        const QString err = Tmp(periodo, QStringLiteral(".ERR"));
        const QString txt = Tmp(periodo, QStringLiteral(".TXT"));
        ASSERT_TRUE(test::EscribeArchivo(err, QStringLiteral("VIEJO\r\n")));
        ASSERT_TRUE(test::EscribeArchivo(txt, QStringLiteral("HOST\r\n")));

        // Non-blocking, so the read loop below ends with -1 once all queued events have been
        // drained.
        const int vigia = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(vigia, 0);
        // The watch is set before the program starts, so no change it makes to TMP is missed.
        ASSERT_GE(inotify_add_watch(vigia, QFile::encodeName(host_ + QStringLiteral("TMP")).constData(),
                                    IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO),
                  0);
        QProcess programa;
        programa.start(QStringLiteral(PROGRAMA_0947CNSINF), {Linea(periodo)});
        // The program has ended before the queue is read, so every event is already queued.
        ASSERT_TRUE(programa.waitForFinished(20000)) << "the program is waiting";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), c.estado) << programa.readAllStandardError().toStdString();

        // Events are merged per name by OR-ing their masks, so a create followed by a modify shows
        // as both bits.
        std::map<std::string, uint32_t> cambios;
        alignas(inotify_event) char buffer[64 * 1024];
        // Reads until the queue is empty; each read may hold several events.
        for (ssize_t n; (n = read(vigia, buffer, sizeof buffer)) > 0;) {
            for (ssize_t p = 0; p < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + p);
                // Only events that carry a name of a file inside the folder are recorded.
                if (e->len)
                    cambios[e->name] |= e->mask;
                // Each event is its header followed by len bytes of name, padding included.
                p += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        close(vigia);
        // operator[] yields 0 for a name never seen, which is what the passing case expects for
        // the host's file.
        EXPECT_EQ(cambios[QFileInfo(err).fileName().toStdString()], c.err);
        EXPECT_EQ(cambios[QFileInfo(txt).fileName().toStdString()], c.txt);
        // A watched marker must hold the expected marker; an untouched one still holds the host's
        // text.
        EXPECT_EQ(Bytes(txt), c.txt ? Esperado(QStringLiteral("marca.TXT")) : QByteArray("HOST\r\n"));
        // Only the cases that expect IN_DELETE remove the report; the other case is the failed
        // rule of 201306.
        if (c.err == IN_DELETE) {
            EXPECT_FALSE(QFileInfo::exists(err));
        } else {
            const QByteArray reporte = Bytes(err);
            const QByteArray esperado = Esperado(QStringLiteral("junio2013.ERR"));
            // The first line holds the moment of the run and is skipped.
            EXPECT_EQ(reporte.mid(reporte.indexOf("\r\n")), esperado.mid(esperado.indexOf("\r\n")));
        }
        // Nothing whose name contains ".~" may remain in TMP after the run.
        for (const QString& f : QDir(host_ + QStringLiteral("TMP")).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(f.contains(QLatin1String(".~"))) << f.toStdString();
    }
}

} // namespace
} // namespace zav::lote
