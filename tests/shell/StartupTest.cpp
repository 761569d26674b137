/*
 * Checks start-up on the plain ShellFixture, where nothing is open yet. The tests cover reading
 * KZ000.INI, opening the database and its failure messages, the ending on an untrapped error, the
 * main window's load, activate, status bar and exit, and the refusals in Main. Every ending is a
 * ProgramEnded exception caught by the fixture's interceptor, and each message box is recorded
 * with its style, title and text. LeerConfiguracion always runs before AbrirBaseDatos, because the
 * open uses the paths it fills in. LimiteArchivos and SoloLecturaVfs produce a full disk and a
 * read-only database.
 */
#include "ShellFixture.h"

#include "../support/LimiteArchivos.h"
#include "../support/SoloLecturaVfs.h"

#include "common/Profile.h"
#include "platform/db/Database.h"
#include "platform/hostsuite/BarradeEstadoZAV.h"
#include "platform/process/InstanciaUnica.h"
#include "platform/process/WindowLister.h"
#include "platform/ui/Twips.h"
#include "shell/modulo/Configuracion.h"
#include "shell/MDIFrm.h"
#include "shell/Aplicacion.h"
#include "shell/Main.h"

#include <QFile>
#include <QFileInfo>

namespace {

using zav::ProgramEnded;

// An ASSERT failure here returns only from this helper; the caller's test goes on.
void SetOption(const QString& key, const QString& value)
{
    ASSERT_TRUE(zav::WritePrivateProfileString(QStringLiteral("Options"), key, value, QStringLiteral("KZ000.INI")));
}

QString Option(const QString& key)
{
    return zav::GetPrivateProfileString(QStringLiteral("Options"), key, QStringLiteral("<none>"),
                                        QStringLiteral("KZ000.INI"));
}

using StartupTest = ShellFixture;

TEST_F(StartupTest, ConfigurationJoinsAndTrimsTheKeys)
{
    const QString dbDir = QFileInfo(ws_.dbFile).absolutePath();
    // Surrounding blanks and a trailing slash are trimmed, so the path joins as dbDir + "/ZAV.MDB"
    // with no doubled separator.
    SetOption(QStringLiteral("DBPath"), QStringLiteral("   ") + dbDir + QStringLiteral("/   "));
    SetOption(QStringLiteral("SysUser"), QString());
    LeerConfiguracion();
    const AppState& a = App();
    EXPECT_EQ(a.gSysPath, ws_.sysPath);
    EXPECT_EQ(a.gRutaBD, dbDir + QStringLiteral("/ZAV.MDB"));
    // sysPath already ends in a separator, so "RPT" is appended directly.
    EXPECT_EQ(a.gRutaRpt, ws_.sysPath + QStringLiteral("RPT"));
    EXPECT_EQ(a.gUsuario, QString());
    // Reading the configuration also makes sysPath the current folder.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(ws_.sysPath).canonicalPath());
    EXPECT_EQ(msgs_->Count(), 0);
}

TEST_F(StartupTest, UnusableSysPathEndsWithAClearMessage)
{
    // Both an empty SysPath and a missing folder must end with exactly one box that names the key.
    for (const QString& sysPath : {QString(), tmp_.filePath(QStringLiteral("missing/"))}) {
        SetOption(QStringLiteral("SysPath"), sysPath);
        msgs_->Clear();
        EXPECT_THROW(LeerConfiguracion(), ProgramEnded) << sysPath.toStdString();
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().style, 16);
        EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error de Configuración"));
        EXPECT_TRUE(msgs_->Last().text.contains(QStringLiteral("SysPath")));
    }
}

TEST_F(StartupTest, AMissingConfigurationFileIsNamedWithTheFolderLookedIn)
{
    ASSERT_TRUE(QFile::remove(iniFile()));
    EXPECT_THROW(LeerConfiguracion(), ProgramEnded);
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().style, 16);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error de Configuración"));
    // The folder named is the one the fixture set as WINDIR.
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("No se encontró el archivo de configuración KZ000.INI en la carpeta ")
                                      + tmp_.filePath(QStringLiteral("windows")));
}

TEST_F(StartupTest, OpeningWritesSystemDbEveryTime)
{
    SetOption(QStringLiteral("SystemDB"), QStringLiteral("C:\\OTRO.MDW"));
    LeerConfiguracion();
    ASSERT_TRUE(AbrirBaseDatos());
    // The open rewrites SystemDB to sysPath + "KZ000.MDW" even when another value is already
    // stored.
    EXPECT_EQ(Option(QStringLiteral("SystemDB")), ws_.sysPath + QStringLiteral("KZ000.MDW"));
    ASSERT_TRUE(App().gBaseDatos);
    EXPECT_TRUE(App().gBaseDatos->TableExists(QStringLiteral("CAB")));
    EXPECT_EQ(msgs_->Count(), 0);
}

// A full disk at start: the configuration file stays whole, the user is told, and the
// database opens all the same.
TEST_F(StartupTest, AConfigurationThatCannotBeWrittenIsKeptAndReported)
{
    SetOption(QStringLiteral("SystemDB"), QStringLiteral("C:\\OTRO.MDW"));
    QFile ini(iniFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray antes = ini.readAll();
    ini.close();
    LeerConfiguracion();
    {
        // The limit is lifted at the end of this block, before the file is read back.
        LimiteArchivos lleno(10);
        ASSERT_TRUE(AbrirBaseDatos());
    }
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), antes);
    // Only the configuration file remains in its folder, so the failed write leaves no leftover
    // file.
    EXPECT_EQ(QDir(QFileInfo(iniFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(iniFile()).fileName()});
    ASSERT_EQ(msgs_->Count(), 1);
    // Style 48 is a warning; the open still continues.
    EXPECT_EQ(msgs_->Last().style, 48);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error de Configuración"));
    EXPECT_TRUE(msgs_->Last().text.startsWith(QStringLiteral("No se pudo grabar el archivo de configuración ")
                                              + iniFile()))
        << msgs_->Last().text.toStdString();
    ASSERT_TRUE(App().gBaseDatos);
    EXPECT_TRUE(App().gBaseDatos->TableExists(QStringLiteral("CAB")));
}

TEST_F(StartupTest, FailedOpenShowsTheConnectionErrorAndEnds)
{
    struct Case {
        const char* what;
        std::function<QString()> prepare; // gives the DBName to use
        QString expected;
    };
    const QString dir = QFileInfo(ws_.dbFile).absolutePath();
    std::unique_ptr<dao::Database> holder;
    std::unique_ptr<SoloLecturaVfs> soloLectura;
    // The cases run in order and share holder: the exclusive hold from the third case is released
    // only in the fifth.
    const Case cases[] = {
        {"missing file",
         [] { return QStringLiteral("NOHAY.MDB"); },
         dao::DaoError(3024, dir + QStringLiteral("/NOHAY.MDB")).Description + QStringLiteral("\n 3024")},
        {"not a database",
         [&] {
             QFile f(dir + QStringLiteral("/TEXTO.MDB"));
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, 'x'));
             return QStringLiteral("TEXTO.MDB");
         },
         dao::DaoError(3343, dir + QStringLiteral("/TEXTO.MDB")).Description + QStringLiteral("\n 3343")},
        {"held exclusively",
         [&] {
             // The second argument opens the file exclusively, so the program's own open finds it
             // locked.
             holder = dao::Database::Open(ws_.dbFile, true);
             return QStringLiteral("ZAV.MDB");
         },
         QStringLiteral(" 3051- Base esta bloqueda")},
        {"a folder of that name",
         [&] {
             QDir().mkpath(dir + QStringLiteral("/CARPETA.MDB"));
             return QStringLiteral("CARPETA.MDB");
         },
         QStringLiteral("El archivo '") + dir + QStringLiteral("/CARPETA.MDB' no es una base de datos.\n 3343")},
        {"a file it can only read",
         [&] {
             holder.reset();
             QFile::copy(ws_.dbFile, dir + QStringLiteral("/LECTURA.MDB"));
             // The copy is made before the read-only layer is set up for that file name.
             soloLectura = std::make_unique<SoloLecturaVfs>(QStringLiteral("LECTURA.MDB"));
             return QStringLiteral("LECTURA.MDB");
         },
         QStringLiteral("No se puede grabar en la base de datos '") + dir
             + QStringLiteral("/LECTURA.MDB': el archivo o su carpeta es de solo lectura.\n 3027")},
    };
    for (const Case& c : cases) {
        SetOption(QStringLiteral("DBName"), c.prepare());
        // The state and the recorder are reset for each case, so the count and gBaseDatos reflect
        // only that case.
        ResetAppState();
        msgs_->Clear();
        LeerConfiguracion();
        EXPECT_THROW(AbrirBaseDatos(), ProgramEnded) << c.what;
        ASSERT_EQ(msgs_->Count(), 1) << c.what;
        EXPECT_EQ(msgs_->Last().style, 0) << c.what;
        EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error de Conección")) << c.what;
        EXPECT_EQ(msgs_->Last().text, c.expected) << c.what;
        EXPECT_FALSE(App().gBaseDatos) << c.what;
    }
    // A failed open of a missing file does not create it.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/NOHAY.MDB")));
}

TEST_F(StartupTest, AnErrorNoHandlerTrapsIsShownBeforeTheProgramEnds)
{
    // The box shows the error description, then a line with the code, and the program ends with
    // code 1.
    EXPECT_THROW(ErrorNoAtrapado(dao::DaoError(3078, QStringLiteral("CAB"))), ProgramEnded);
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().style, 16);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error"));
    EXPECT_EQ(msgs_->Last().text, dao::DaoError(3078, QStringLiteral("CAB")).Description + QStringLiteral("\n 3078"));
    EXPECT_EQ(end_->LastCode(), 1);
}

TEST_F(StartupTest, StatusBarPeriodShowsMonthAndYear)
{
    MDIFrm frm;
    const struct {
        const char* periodo;
        const char* shown;
    } cases[] = {{"201308", "08/2013"}, {"201305", "05/2013"}, {"2013", ""}, {"", ""}, {" 2013 ", ""}};
    for (const auto& c : cases) {
        frm.ActualizaBarraEstado(QStringLiteral("20000000001"), QStringLiteral("ACME"), QString::fromUtf8(c.periodo),
                                 QStringLiteral("0947"));
        EXPECT_EQ(frm.BarradeEstadoZAV1->periodo_ejercicio(), QString::fromUtf8(c.shown)) << c.periodo;
        EXPECT_EQ(frm.BarradeEstadoZAV1->numdoc(), QStringLiteral("20000000001"));
        EXPECT_EQ(frm.BarradeEstadoZAV1->formulario(), QStringLiteral("0947"));
    }
}

TEST_F(StartupTest, LoadPlacesTheWindowAndActivateResizesIt)
{
    MDIFrm frm;
    // Load sets the title and the form, opens the database, and fixes the help path and a
    // 9555×7300 twip size at the origin.
    frm.MDIForm_Load();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("0947 Morvath - v 1.6"));
    EXPECT_EQ(App().gFormulario, QStringLiteral("0947"));
    EXPECT_TRUE(App().gBaseDatos);
    EXPECT_EQ(App().gArchivoAyuda, ws_.sysPath + QStringLiteral("0947/Kz947.hlp"));
    EXPECT_EQ(frm.BarradeEstadoZAV1->formulario(), QStringLiteral("0947"));
    EXPECT_EQ(frm.BarradeEstadoZAV1->periodo_ejercicio(), QString());
    EXPECT_EQ(frm.size(), QSize(zav::TwipsToPixels(9555), zav::TwipsToPixels(7300)));
    EXPECT_EQ(frm.pos(), QPoint(0, 0));
    // Activate grows the width by 60 twips, shrinks the height by 85, moves the window to -60,-60
    // and removes the minimise and maximise buttons.
    frm.MDIForm_Activate();
    EXPECT_EQ(frm.size(), QSize(zav::TwipsToPixels(9615), zav::TwipsToPixels(7215)));
    EXPECT_EQ(frm.pos(), QPoint(zav::TwipsToPixels(-60), zav::TwipsToPixels(-60)));
    EXPECT_EQ(frm.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), 0);
}

TEST_F(StartupTest, EveryWayOutClosesTheDatabase)
{
    MDIFrm frm;
    frm.MDIForm_Load();
    ASSERT_TRUE(App().gBaseDatos);
    // Exit ends the program, but the database and the utilities are already released when the
    // exception arrives.
    EXPECT_THROW(frm.mnuSalir_Click(), ProgramEnded);
    EXPECT_FALSE(App().gBaseDatos);
    EXPECT_FALSE(App().gUtil);
}

// A start that was refused is no success: the program ends with a failure status, which
// the host reads.
int CodigoDeFin()
{
    // Main leaves only through ProgramEnded; its code is the exit status.
    try {
        Main();
    } catch (const ProgramEnded& e) {
        return e.code;
    }
    // Returning normally counts as a failure, and -1 matches no expected code.
    ADD_FAILURE() << "Main did not end the program";
    return -1;
}

TEST_F(StartupTest, MainRefusesWithoutTheHostWindow)
{
    const struct {
        const char* what;
        // The host window must be listed, visible and titled exactly as expected; a hidden one,
        // another case or a trailing blank are all refused with code 1.
        QList<zav::TopLevelWindow> windows;
    } cases[] = {
        {"no windows", {}},
        {"hidden host", {{QStringLiteral("ZAV"), false, 0}}},
        {"other case", {{QStringLiteral("zav"), true, 0}}},
        {"extra blank", {{QStringLiteral("ZAV "), true, 0}}},
    };
    for (const auto& c : cases) {
        zav::FakeWindowLister lister(c.windows);
        zav::DefaultWindowListerScope scope(lister);
        msgs_->Clear();
        EXPECT_EQ(CodigoDeFin(), 1) << c.what;
        ASSERT_EQ(msgs_->Count(), 1) << c.what;
        EXPECT_EQ(msgs_->Last().text, QStringLiteral("Debe ejecutar este módulo desde el Integrador del ZAV"));
        EXPECT_EQ(msgs_->Last().style, 16);
        EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error al ejecutar el módulo"));
    }
}

TEST_F(StartupTest, MainRefusesASecondCopy)
{
    // Points the runtime folder into the temporary directory, so the lock files stay inside the
    // test.
    qputenv("XDG_RUNTIME_DIR", tmp_.path().toUtf8());
    zav::InstanciaUnica other(tmp_.path());
    // Another instance holds the KZ947 lock, while the host window is present, so the refusal
    // comes only from the lock.
    ASSERT_TRUE(other.IntentaTomar(QStringLiteral("KZ947")));
    zav::FakeWindowLister lister({{QStringLiteral("Otra"), true, 0}, {QStringLiteral("ZAV"), true, 0}});
    zav::DefaultWindowListerScope scope(lister);
    EXPECT_EQ(CodigoDeFin(), 1);
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("La Aplicación ya se encuentra en ejecución"));
    // Style 64 is an information box, unlike the error boxes of the other refusals.
    EXPECT_EQ(msgs_->Last().style, 64);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Quorvan"));
}

// No room for the lock file: the program says so, not that another copy runs, and ends
// with a failure.
TEST_F(StartupTest, MainSaysALockItCannotWrite)
{
    qputenv("XDG_RUNTIME_DIR", tmp_.path().toUtf8());
    zav::FakeWindowLister lister({{QStringLiteral("ZAV"), true, 0}});
    zav::DefaultWindowListerScope scope(lister);
    int codigo = -1;
    {
        // A zero limit leaves no room for the lock file, and the message is about that file rather
        // than another copy running.
        LimiteArchivos lleno(0);
        codigo = CodigoDeFin();
    }
    EXPECT_EQ(codigo, 1);
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_TRUE(msgs_->Last().text.startsWith(QStringLiteral("No se puede escribir el archivo de bloqueo de la "
                                                              "aplicación ")))
        << msgs_->Last().text.toStdString();
    EXPECT_EQ(msgs_->Last().style, 16);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Quorvan"));
}

} // namespace
