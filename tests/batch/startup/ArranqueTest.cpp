// Start of the batch programs: one copy, configuration, database opening, file test.
#include "batch/check/BalVerifEnv0947.h"
#include "batch/install/TAB947.h"
#include "batch/startup/ConfigLote.h"
#include "batch/startup/EstadoLote.h"
#include "platform/db/Database.h"
#include "platform/process/InstanciaUnica.h"
#include "tests/batch/LoteFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace zav::lote {
namespace {

using test::EntornoLote;

// Tests for how the batch programs start: the single-copy lock per program name, reading the
// configuration options, the working folder, the report, temporary and database paths held in
// Lote(), opening the database, command-line checks and the file-existence helper. Each test
// prepares a host folder with EntornoLote::Inicia, changes options or stored rows, then runs a
// program's main function through Ejecuta, which returns its status and records each message box
// in e.mensajes with its text, style and title. One test instead starts the built programs as
// processes and reads their message boxes from a log file. The SystemDB option, initially
// "<ninguno>", shows whether a program got far enough to write its configuration.
const QString kLinea = QStringLiteral("0620000000001    0947201305000012345");
const QString kNoVerificada = QStringLiteral("No se pudo verificar la información a enviar: ");

// The declaration kLinea names, stored.
void GrabaDeclaracion(const EntornoLote& e)
{
    // The row's type, document, period and form match the digits at the start of kLinea, so the
    // checker finds a stored declaration and can pass.
    dao::Database::Open(e.BaseDatos())
        ->Execute(QStringLiteral("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, estado) "
                                 "VALUES (6, '20000000001', '201305', '0947', 0, 0)"));
}

// The checker is expected to run inside the host folder and to restore the caller's working folder
// before it returns, so the folder and the Lote() fields are captured inside the callable.
TEST(Arranque, CheckerReadsTheConfigurationAndWritesSystemDB)
{
    EntornoLote e;
    const QString sysPath = e.Inicia();
    GrabaDeclaracion(e);
    const QString cwd = QDir::currentPath();
    QString carpeta, rpt, tmp, bd, usuario;
    bool abierta = false;
    EXPECT_EQ(e.Ejecuta([&] {
                  const int s = BalVerifEnv0947_Main(kLinea);
                  carpeta = QDir::currentPath();
                  rpt = Lote().RutaRpt;
                  tmp = Lote().RutaTmp;
                  bd = Lote().RutaBD;
                  usuario = Lote().Usuario;
                  abierta = Lote().Base && Lote().Base->IsOpen();
                  return s;
              }),
              0);
    // On failure, the recorded texts are joined with '|' so every unexpected message shows in the
    // output.
    EXPECT_EQ(e.mensajes.Count(), 0) << e.mensajes.Texts().join(QLatin1Char('|')).toStdString();
    // Canonical paths are compared because the host path may reach the folder through a link or a
    // different spelling.
    EXPECT_EQ(QDir(carpeta).canonicalPath(), QDir(sysPath).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_EQ(rpt, sysPath + QStringLiteral("RPT"));
    EXPECT_EQ(tmp, sysPath + QStringLiteral("TMP"));
    EXPECT_EQ(bd, sysPath + QStringLiteral("ZAV.MDB"));
    EXPECT_EQ(usuario, EntornoLote::Opcion(QStringLiteral("SysUser")));
    EXPECT_TRUE(abierta);
    // Only the checker writes SystemDB, pointing it at KZ000.MDW in the host folder; the installer
    // test below expects it to stay "<ninguno>".
    EXPECT_EQ(EntornoLote::Opcion(QStringLiteral("SystemDB")), sysPath + QStringLiteral("KZ000.MDW"));
}

TEST(Arranque, ASecondCopyEndsWithItsMessageBeforeReadingTheConfiguration)
{
    EntornoLote e;
    e.Inicia();
    GrabaDeclaracion(e);
    // The test itself takes the checker's lock, standing in for a copy that is already running.
    InstanciaUnica otra;
    ASSERT_TRUE(otra.IntentaTomar(QStringLiteral("0947CNSINF")));
    // The checker shows the refusal (style 64), then its own failure message, and SystemDB stays
    // untouched because the configuration was never read.
    EXPECT_EQ(e.Ejecuta([] { return BalVerifEnv0947_Main(kLinea); }), kEnvioSinVerificar);
    ASSERT_EQ(e.mensajes.Count(), 2);
    EXPECT_EQ(e.mensajes.Entries()[0].text, QStringLiteral("La aplicación ya se encuentra en Ejecución"));
    EXPECT_EQ(e.mensajes.Entries()[0].style, 64);
    EXPECT_EQ(e.mensajes.Entries()[0].title, QStringLiteral("Presentación Telemática"));
    EXPECT_TRUE(e.mensajes.Last().text.startsWith(kNoVerificada + QStringLiteral("ya se está ejecutando otra copia "
                                                                                 "de 0947CNSINF.")));
    EXPECT_EQ(EntornoLote::Opcion(QStringLiteral("SystemDB")), QStringLiteral("<ninguno>"));

    // The copy is per program: another program's lock does not stop this one.
    otra.Suelta();
    ASSERT_TRUE(otra.IntentaTomar(QStringLiteral("0947REP")));
    e.mensajes.Clear();
    // Once the test holds only the receipt program's lock, the checker runs through with no
    // messages.
    EXPECT_EQ(e.Ejecuta([] { return BalVerifEnv0947_Main(kLinea); }), 0);
    EXPECT_EQ(e.mensajes.Count(), 0);
}

TEST(Arranque, ALineNamingAnotherFolderEndsBeforeAnythingIsWritten)
{
    EntornoLote e;
    e.Inicia();
    // Where kLinea has zeros before "12345", this line has "/..", a folder step; the first message
    // mentions "semana", so the week field is the one refused.
    EXPECT_EQ(e.Ejecuta([] { return BalVerifEnv0947_Main(QStringLiteral("0620000000001    0947201305/..12345")); }),
              kEnvioSinVerificar);
    ASSERT_EQ(e.mensajes.Count(), 2);
    EXPECT_EQ(e.mensajes.Entries()[0].style, 16);
    EXPECT_TRUE(e.mensajes.Entries()[0].text.contains(QStringLiteral("semana")))
        << e.mensajes.Entries()[0].text.toStdString();
    EXPECT_EQ(e.mensajes.Last().text, kNoVerificada + QStringLiteral("la línea de comando no es válida."));
    EXPECT_EQ(EntornoLote::Opcion(QStringLiteral("SystemDB")), QStringLiteral("<ninguno>"));
    // TMP still holds only env947.txt, the file already present after Inicia, so the refusal
    // writes nothing.
    EXPECT_EQ(QDir(e.Host(QStringLiteral("TMP"))).entryList(QDir::Files), QStringList{QStringLiteral("env947.txt")});
}

TEST(Arranque, AShortLineGoesOn)
{
    EntornoLote e;
    e.Inicia();
    // Nothing refuses it at the start; past it it names no stored declaration, so the
    // check cannot pass.
    EXPECT_EQ(e.Ejecuta([] { return BalVerifEnv0947_Main(QStringLiteral("06200")); }), kEnvioSinVerificar);
    ASSERT_EQ(e.mensajes.Count(), 1);
    EXPECT_TRUE(e.mensajes.Last().text.startsWith(kNoVerificada + QStringLiteral("la declaración 200 del periodo  no "
                                                                                 "está grabada.")))
        << e.mensajes.Last().text.toStdString();
}

// The host started a program without the declaration's line: it is refused as the other
// lines that name no declaration are, and the checker's answer is its marker, under the
// name the line gives, so that nothing is sent.
TEST(ArranqueReal, ALineThatIsMissingOrBlankIsRefused)
{
    // Both programs log their message boxes as "style|title|text" lines; this refusal comes first
    // in every case.
    const QString kRefusal = QStringLiteral(
        "16|Presentación Telemática|La línea de comando no es válida: está vacía y no nombra ninguna declaración.");
    const QString kChecker = QStringLiteral("16|Error al verificar la información a enviar|No se pudo verificar la "
                                            "información a enviar: la línea de comando no es válida. Se grabó la "
                                            "marca de error en el archivo %1");
    struct Caso {
        const char* nombre;
        const char* programa;
        QStringList argumentos;
        int estado;
        QString marca; // the checker's marker in TMP, by the name the line gives; empty: none
    };
    // Every line that names nothing gives the checker's marker one name, the missing line's.
    const QString kMarca = QStringLiteral(".TXT");
    const Caso casos[] = {
        {"the checker, no argument", PROGRAMA_0947CNSINF, {}, kEnvioSinVerificar, kMarca},
        {"the checker, an empty argument", PROGRAMA_0947CNSINF, {QString()}, kEnvioSinVerificar, kMarca},
        {"the checker, one blank", PROGRAMA_0947CNSINF, {QStringLiteral(" ")}, kEnvioSinVerificar, kMarca},
        {"the checker, 36 blanks", PROGRAMA_0947CNSINF, {QString(36, QLatin1Char(' '))}, kEnvioSinVerificar, kMarca},
        {"the checker, blanks as two arguments", PROGRAMA_0947CNSINF, {QStringLiteral("  "), QStringLiteral(" ")},
         kEnvioSinVerificar, kMarca},
        {"the checker, a tab", PROGRAMA_0947CNSINF, {QStringLiteral("\t")}, kEnvioSinVerificar, kMarca},
        {"the checker, blanks and tabs", PROGRAMA_0947CNSINF, {QStringLiteral(" \t").repeated(18)},
         kEnvioSinVerificar, kMarca},
        {"the receipt, no argument", PROGRAMA_0947REP, {}, 1, {}},
        {"the receipt, blanks", PROGRAMA_0947REP, {QStringLiteral("   ")}, 1, {}},
        {"the receipt, a tab", PROGRAMA_0947REP, {QStringLiteral("\t")}, 1, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntornoLote e;
        const QString host = e.Inicia();
        const QString log = e.Ruta(QStringLiteral("msgbox.log"));
        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // ZAV_MSGBOX_LOG makes the program log its message boxes to this file instead of waiting
        // on them; the log lies outside the host folder, since it is missing from the files listed
        // below.
        env.insert(QStringLiteral("ZAV_MSGBOX_LOG"), log);
        programa.setProcessEnvironment(env);
        programa.start(QString::fromUtf8(c.programa), c.argumentos);
        // A program still running after 20 seconds is taken to be waiting on a dialog, and the
        // case stops there.
        ASSERT_TRUE(programa.waitForFinished(20000)) << "the program is waiting";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), c.estado);

        QString esperado = kRefusal + QLatin1Char('\n');
        if (!c.marca.isEmpty())
            esperado += kChecker.arg(host + QStringLiteral("TMP/") + c.marca) + QLatin1Char('\n');
        EXPECT_EQ(test::Bytes(log).toStdString(), esperado.toStdString());
        // Nothing else is written: no trace, no receipt, no report.
        QStringList archivos;
        // Hidden files and subfolders are included, so any trace or report written anywhere under
        // the host folder shows up as an extra name.
        QDirIterator it(host, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            archivos << it.next().mid(host.size());
        archivos.sort();
        QStringList previstos{QStringLiteral("TMP/env947.txt"), QStringLiteral("ZAV.MDB")};
        if (!c.marca.isEmpty())
            previstos << QStringLiteral("TMP/") + c.marca;
        previstos.sort();
        EXPECT_EQ(archivos, previstos);
        if (!c.marca.isEmpty()) {
            // The marker's content, with its CR LF ending, is checked byte for byte.
            EXPECT_EQ(test::Bytes(host + QStringLiteral("TMP/") + c.marca), QByteArray("0947 ERROR\r\n"));
        }
    }
}

// One configuration failure: prepara changes options after Inicia; texto is the first message
// expected, or, when it starts with a line feed, only that message's ending.
struct CasoConfig {
    const char* nombre;
    std::function<void(EntornoLote&)> prepara;
    QString texto; // "%1": the host folder
    int estilo;
    QString titulo;
};

TEST(Arranque, ConfigurationAndDatabaseFailuresEndWithTheirMessage)
{
    const QString kConexion = QStringLiteral("Error de Conección");
    const std::vector<CasoConfig> casos{
        {"no SysPath", [](EntornoLote&) { EntornoLote::Opcion(QStringLiteral("SysPath"), QString()); },
         QStringLiteral("No se ha definido la carpeta del ZAV (SysPath) en KZ000.INI."), 16,
         QStringLiteral("Error de Configuración")},
        {"SysPath names no folder",
         [](EntornoLote& e) { EntornoLote::Opcion(QStringLiteral("SysPath"), e.Ruta(QStringLiteral("nada/"))); },
         QStringLiteral("No se puede acceder a la carpeta del ZAV (SysPath) %1"), 16,
         QStringLiteral("Error de Configuración")},
        {"missing database", [](EntornoLote&) { EntornoLote::Opcion(QStringLiteral("DBName"), QStringLiteral("X.MDB")); },
         QStringLiteral("\n 3024"), 0, kConexion},
    };
    for (const CasoConfig& c : casos) {
        EntornoLote e;
        e.Inicia();
        c.prepara(e);
        // SysPath is read after prepara so that the "%1" case compares against the folder the case
        // set.
        const QString sysPath = EntornoLote::Opcion(QStringLiteral("SysPath"));
        EXPECT_EQ(e.Ejecuta([] { return BalVerifEnv0947_Main(kLinea); }), kEnvioSinVerificar) << c.nombre;
        // The failure's message, then the checker's own: the declaration was not checked.
        ASSERT_EQ(e.mensajes.Count(), 2) << c.nombre;
        const auto& m = e.mensajes.Entries()[0];
        // The start of the message is the database engine's own description, which is not fixed,
        // so only the line feed and error number at the end are compared.
        if (c.texto.startsWith(QLatin1Char('\n'))) {
            // The engine's description of the missing file, a line feed, the number.
            EXPECT_TRUE(m.text.endsWith(c.texto)) << m.text.toStdString();
            EXPECT_GT(m.text.size(), c.texto.size());
        } else {
            EXPECT_EQ(m.text, c.texto.contains(QLatin1String("%1")) ? c.texto.arg(sysPath) : c.texto) << c.nombre;
        }
        EXPECT_EQ(m.style, c.estilo) << c.nombre;
        EXPECT_EQ(m.title, c.titulo) << c.nombre;
        EXPECT_TRUE(e.mensajes.Last().text.startsWith(kNoVerificada)) << e.mensajes.Last().text.toStdString();
    }
}

TEST(Arranque, ALockedDatabaseEndsEachProgramWithItsOwnText)
{
    EntornoLote e;
    e.Inicia();
    // The second argument opens the database held by this test; bloqueo keeps that hold for the
    // whole test, so both programs meet it.
    auto bloqueo = dao::Database::Open(e.BaseDatos(), true);
    EXPECT_EQ(e.Ejecuta([] { return BalVerifEnv0947_Main(kLinea); }), kEnvioSinVerificar);
    EXPECT_EQ(e.Ejecuta([] { return TAB947_Main(); }), 1);
    // Three messages: the checker's lock message and its own failure, then the installer's lock
    // message, worded differently.
    ASSERT_EQ(e.mensajes.Count(), 3);
    EXPECT_EQ(e.mensajes.Entries()[0].text, QStringLiteral(" 3051- Base esta bloqueda"));
    EXPECT_TRUE(e.mensajes.Entries()[1].text.startsWith(kNoVerificada));
    EXPECT_EQ(e.mensajes.Entries()[2].text, QStringLiteral(" 3051- Base de datos esta bloqueda"));
    for (int i : {0, 2}) {
        EXPECT_EQ(e.mensajes.Entries()[i].title, QStringLiteral("Error de Conección"));
        EXPECT_EQ(e.mensajes.Entries()[i].style, 0);
    }
}

// Three separate hosts: a normal start with misleading options, a blank SysPath, and an empty
// database name.
TEST(Arranque, InstallerStart)
{
    {
        EntornoLote e;
        e.Inicia();
        // The installer takes the database from the host folder, whatever DBPath says,
        // and a doubled final separator counts once.
        EntornoLote::Opcion(QStringLiteral("DBPath"), e.Ruta(QStringLiteral("otra/")));
        // SysPath ending in two separators must still give the same database path as
        // e.BaseDatos().
        EntornoLote::Opcion(QStringLiteral("SysPath"), e.SysPath() + QStringLiteral("/"));
        QString bd;
        EXPECT_EQ(e.Ejecuta([&] {
                      const int s = TAB947_Main();
                      bd = Lote().RutaBD;
                      return s;
                  }),
                  0);
        EXPECT_EQ(bd, e.BaseDatos());
        EXPECT_EQ(e.mensajes.Count(), 0);
        // The installer leaves SystemDB untouched, unlike the checker in the first test.
        EXPECT_EQ(EntornoLote::Opcion(QStringLiteral("SystemDB")), QStringLiteral("<ninguno>"));
    }
    {
        EntornoLote e;
        e.Inicia();
        // A SysPath of blanks counts as no installation: style 64 with the title "Mensaje", and
        // exit status 1.
        EntornoLote::Opcion(QStringLiteral("SysPath"), QStringLiteral("   "));
        EXPECT_EQ(e.Ejecuta([] { return TAB947_Main(); }), 1);
        ASSERT_EQ(e.mensajes.Count(), 1);
        EXPECT_EQ(e.mensajes.Last().text, QStringLiteral("Debe instalar primero el ZAV "));
        EXPECT_EQ(e.mensajes.Last().style, 64);
        EXPECT_EQ(e.mensajes.Last().title, QStringLiteral("Mensaje"));
    }
    {
        // No database name: the host folder itself is no database.
        EntornoLote e;
        e.Inicia();
        // Without DBName the database path is the host folder itself, and opening it fails with
        // the connection title.
        EntornoLote::Opcion(QStringLiteral("DBName"), QString());
        EXPECT_EQ(e.Ejecuta([] { return TAB947_Main(); }), 1);
        ASSERT_EQ(e.mensajes.Count(), 1);
        EXPECT_EQ(e.mensajes.Last().title, QStringLiteral("Error de Conección"));
    }
}

TEST(Arranque, ExisteArchivo)
{
    EntornoLote e;
    const QString sysPath = e.Inicia();
    ASSERT_TRUE(test::EscribeArchivo(sysPath + QStringLiteral("RPT/00000001.PRN"), QStringLiteral("x")));
    const QString cwd = QDir::currentPath();
    // The current folder is set to the host so that the relative names "ZAV.MDB" and "RPT" resolve
    // inside it.
    ASSERT_TRUE(QDir::setCurrent(sysPath));
    // Expected results: a lowercase name with a backslash still matches, blanks around the path
    // are ignored, folders with or without a final separator count as missing, and an empty path
    // is false.
    const std::vector<std::pair<QString, bool>> casos{
        {sysPath + QStringLiteral("RPT/00000001.PRN"), true},
        {sysPath + QStringLiteral("rpt\\00000001.prn"), true},
        {QStringLiteral("  ") + sysPath + QStringLiteral("RPT/00000001.PRN  "), true},
        {sysPath + QStringLiteral("RPT/00000002.PRN"), false},
        {sysPath + QStringLiteral("NADA/00000001.PRN"), false},
        {sysPath + QStringLiteral("RPT"), false},
        {sysPath + QStringLiteral("RPT/"), false},
        {QStringLiteral("ZAV.MDB"), true},
        {QStringLiteral("zav.mdb"), true},
        {QStringLiteral("RPT"), false},
        {QString(), false},
    };
    for (const auto& [ruta, existe] : casos)
        EXPECT_EQ(ExisteArchivo(ruta), existe) << ruta.toStdString();
    // The caller's folder is restored after the loop; EXPECT failures do not leave the test early,
    // so this line always runs once the loop starts.
    QDir::setCurrent(cwd);
    EXPECT_EQ(e.mensajes.Count(), 0);
}

} // namespace
} // namespace zav::lote
