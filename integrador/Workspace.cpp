/*
 * Sets up and reads the host's workspace, and starts the module's programs. InitWorkspace builds
 * the folders and creates the database under a passing name through CreateDatabase. It then has
 * the module's installer fill the database, writes the KZ000.INI keys, and only at the end renames
 * the database to its final name, so a failed start leaves no file under that name.
 * StoredDeclarations and BatchCommandLine turn CAB rows into the batch programs' command line.
 * FindProgram checks the program for StartProgram and RunProgram, and EstadoFinal reads how the
 * program ended, using the wait that EsperaLoteSegundos sets.
 */
#include "integrador/Workspace.h"

#include "batch/install/TAB947.h"
#include "common/Paths.h"
#include "common/Profile.h"
#include "integrador/ErrorText.h"
#include "integrador/HostDatabase.h"
#include "integrador/ReferenceData.h"
#include "platform/db/Database.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <sys/syscall.h>
#include <unistd.h>

#include <sqlite3.h>

namespace integrador {

namespace {

// Runs the module's installer on a database of the host folder, in this process: its
// messages become the failure's reason instead of boxes.
bool installModule(const QString& file, const QString& sysPath, bool tablesOnly, QString* error)
{
    // Records the boxes the installer would show while this object lives; any recorded message
    // counts as a failure, even when the installer reports itself complete.
    zav::MsgBoxRecorder messages;
    try {
        auto db = dao::Database::Open(file);
        zav::lote::Instalador installer(*db, sysPath);
        // tablesOnly makes only the module's tables and closes the database here; otherwise the
        // full installation runs, which the header says reads tmp/env947.txt.
        if (tablesOnly) {
            installer.CreaTablasModulo();
            db->Close();
        } else {
            installer.InstalaModulo();
        }
        if (installer.Completa() && messages.Count() == 0)
            return true;
    } catch (const dao::DaoError& e) {
        // An engine error thrown by Open or by the installer gives its standard description as the
        // reason.
        return fail(error, e.Description);
    }
    // Reached when the installer is incomplete or recorded messages; those messages, one per line,
    // become the reason.
    return fail(error, messages.Texts().join(QLatin1Char('\n')));
}

// The module's send descriptors of the demonstration host, as the installer reads them.
const char* const kEnv947 =
    "0947|CAB|HCAB|CAB|1|1|1|2|4|3|7|0|5|\r\n"
    "0947|DET|HDET|DET|2|1|1|2|4|3|0|0|5|\r\n"
    "0947|F0947_PTCEA|HF0947_PTCEA|F0947_PTCEA|3|0|1|2|4|3|0|0|0|\r\n";

// Leaves an env947.txt the host already has as it is.
bool writeEnv947(const QString& root, QString* error)
{
    const QString file = zav::ResolvePath(zav::JoinPath(zav::JoinPath(root, QStringLiteral("tmp")),
                                                        QStringLiteral("env947.txt")));
    // An existing file is kept, so descriptors the host already has are not overwritten.
    if (QFileInfo::exists(file))
        return true;
    QFile f(file);
    const QByteArray bytes(kEnv947);
    // A failed open, a short write or a failed flush is reported as a failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return fail(error, QStringLiteral("No se pudo escribir %1").arg(file));
    return true;
}

QString withSlash(const QString& dir)
{
    // Example: "/a/b" becomes "/a/b/" and "/" stays "/". The slash matters because
    // ConfiguredDatabase appends DBName to DBPath directly.
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// r is taken by value, so any sysPath and dbFile set before the refusal still reach the caller.
InitResult failure(InitResult r, const QString& message)
{
    r.ok = false;
    r.message = message;
    return r;
}

} // namespace

bool CreateDatabase(const QString& file, const DatabaseOptions& options, QString* error)
{
    if (!CreateHostDatabase(file, options.demo, error))
        return false;
    // The installer is pointed at the database's own folder; when it fails, the new file is
    // removed so nothing is left behind.
    if (options.moduleTables && !installModule(file, QFileInfo(file).absolutePath(), true, error)) {
        RemoveDatabaseFiles(file);
        return false;
    }
    return true;
}

InitResult InitWorkspace(const QString& dir, bool demo)
{
    InitResult r;
    // A blank or whitespace-only dir is refused before any path is built.
    if (dir.trimmed().isEmpty())
        return failure(r, QStringLiteral("Debe indicar la carpeta del ZAV."));
    // Made absolute and cleaned, so that sysPath, dbFile and the INI values all name the same
    // folder, e.g. "x/../y" becomes the absolute path of y.
    const QString root = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    r.sysPath = withSlash(root);
    r.dbFile = zav::JoinPath(root, QString::fromLatin1(kDbName));

    // Checked before anything is made, so a folder that already holds the database is left
    // untouched.
    const QString existing = zav::ResolvePath(r.dbFile);
    if (QFileInfo::exists(existing))
        return failure(r, QStringLiteral("La carpeta %1 ya tiene una base de datos: %2")
                              .arg(root, existing));
    if (!QDir().mkpath(root))
        return failure(r, QStringLiteral("No se pudo crear la carpeta %1").arg(root));

    // A folder that ResolvePath finds under the wanted name is reused; a plain file under that
    // name blocks the creation and is reported.
    for (const char* sub : {"RPT", "TMP", "0947"}) {
        const QString wanted = zav::JoinPath(root, QString::fromLatin1(sub));
        const QFileInfo found(zav::ResolvePath(wanted));
        if (found.isDir())
            continue;
        if (found.exists() || !QDir().mkpath(wanted))
            return failure(r, QStringLiteral("No se pudo crear la carpeta %1").arg(wanted));
    }

    // The database is made under a passing name and takes its own only when the
    // configuration is written, so a failed start leaves nothing that blocks a retry.
    const QString partial = zav::JoinPath(root, QStringLiteral(".ZAV.MDB.nuevo"));
    // Clears whatever an earlier failed attempt left under the passing name.
    RemoveDatabaseFiles(partial);
    QString error;
    DatabaseOptions options;
    options.demo = demo;
    // The module's tables are left to the full installation below, which makes them together with
    // the module's rows.
    options.moduleTables = false;
    if (!CreateDatabase(partial, options, &error))
        return failure(r, error);
    // The module's tables and rows come from its installer, as on a real host.
    if (!writeEnv947(root, &error) || !installModule(partial, r.sysPath, false, &error)) {
        RemoveDatabaseFiles(partial);
        return failure(r, error);
    }

    const QString windows = zav::WindowsFolder();
    if (!QDir().mkpath(windows)) {
        RemoveDatabaseFiles(partial);
        return failure(r, QStringLiteral("No se pudo crear la carpeta %1").arg(windows));
    }
    // iniFile only reports where the keys go; WritePrivateProfileString is given the INI's bare
    // name.
    r.iniFile = zav::ResolvePath(zav::JoinPath(windows, QString::fromLatin1(kIniName)));
    const QString section = QString::fromLatin1(kIniSection);
    const QString ini = QString::fromLatin1(kIniName);
    // DBPath is sysPath with its trailing slash, which ConfiguredDatabase needs because it joins
    // DBPath and DBName by plain concatenation.
    const QList<QPair<QString, QString>> keys{
        {QStringLiteral("SysPath"), r.sysPath},
        {QStringLiteral("SysVersion"), QString::fromLatin1(kSysVersion)},
        {QStringLiteral("DBPath"), r.sysPath},
        {QStringLiteral("DBName"), QString::fromLatin1(kDbName)},
        {QStringLiteral("SysMenu"), QString::fromLatin1(kSysMenu)},
        {QStringLiteral("SysUser"), DefaultUser()},
    };
    for (const auto& [k, v] : keys) {
        // A failed key stops the loop. Keys already written stay in the INI, but because the
        // database has not been renamed yet, a retry is not refused.
        if (!zav::WritePrivateProfileString(section, k, v, ini)) {
            RemoveDatabaseFiles(partial);
            return failure(r, QStringLiteral("No se pudo escribir %1 en %2").arg(k, r.iniFile));
        }
    }
    // Last step. QFile::rename does not overwrite, so if a file has appeared under the final name
    // this fails and the partial database is removed.
    if (!QFile::rename(partial, r.dbFile)) {
        RemoveDatabaseFiles(partial);
        return failure(r, QStringLiteral("No se pudo crear la base de datos %1").arg(r.dbFile));
    }
    r.ok = true;
    return r;
}

QString ConfiguredSysPath()
{
    // The default is empty, so a missing key or a missing file gives an empty string.
    return zav::GetPrivateProfileString(QString::fromLatin1(kIniSection), QStringLiteral("SysPath"),
                                        QString(), QString::fromLatin1(kIniName));
}

QString ConfiguredDatabase()
{
    const auto leer = [](const char* clave) {
        return zav::GetPrivateProfileString(QString::fromLatin1(kIniSection), QString::fromLatin1(clave), QString(),
                                            QString::fromLatin1(kIniName));
    };
    const QString nombre = leer("DBName");
    // An empty DBName gives an empty result whatever DBPath holds; otherwise the two are
    // concatenated, e.g. "/w/" and "ZAV.MDB" give "/w/ZAV.MDB".
    return nombre.isEmpty() ? QString() : zav::ResolvePath(leer("DBPath") + nombre);
}

QStringList TmpEntries(const QString& sysPath)
{
    // A blank sysPath gives no entries, instead of listing a TMP folder relative to the current
    // directory.
    if (sysPath.trimmed().isEmpty())
        return {};
    const QString tmp = zav::ResolvePath(zav::JoinPath(sysPath.trimmed(), QStringLiteral("TMP")));
    if (!QFileInfo(tmp).isDir())
        return {};
    // Hidden files are included and names are sorted without regard to case; subfolders are left
    // out.
    return QDir(tmp).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QList<StoredDeclaration> StoredDeclarations(const QString& dbFile, QString* error)
{
    QList<StoredDeclaration> out;
    sqlite3* db = nullptr;
    // Opened read-only, so listing neither creates nor changes the database.
    if (sqlite3_open_v2(QFile::encodeName(zav::ResolvePath(dbFile)).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        setError(error, QStringLiteral("No se pudo abrir %1").arg(dbFile));
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here
        // as well.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA FROM CAB "
                           "ORDER BY TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA",
                           -1, &st, nullptr) != SQLITE_OK) {
        setError(error, lastError(db));
    } else {
        // A NULL column becomes an empty QString.
        const auto text = [st](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        };
        // The loop ends at the first result that is not a row; rows read up to that point are
        // kept.
        while (sqlite3_step(st) == SQLITE_ROW)
            out << StoredDeclaration{sqlite3_column_int(st, 0), text(1), text(2), text(3), sqlite3_column_int(st, 4)};
    }
    // sqlite3_finalize accepts a null statement, so this line also serves the path where prepare
    // failed.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QString BatchCommandLine(const StoredDeclaration& d, const QString& nroConstancia)
{
    // A four-character yearly period gets "00" appended; periods of other lengths pass through and
    // are then padded or cut to six characters.
    const QString periodo = d.periodo.size() == 4 ? d.periodo + QStringLiteral("00") : d.periodo;
    // Each field is padded or cut to its width. tipDoc 6 gives "06" and 123 gives "23"; semana 12
    // gives "2"; receipt "123" gives "00000123", and a receipt longer than eight characters keeps
    // its first eight.
    return QStringLiteral("%1").arg(d.tipDoc, 2, 10, QLatin1Char('0')).right(2)
           + d.docId.leftJustified(15, QLatin1Char(' '), true) + d.formulario.leftJustified(4, QLatin1Char(' '), true)
           + periodo.leftJustified(6, QLatin1Char(' '), true) + QString::number(d.semana % 10)
           + nroConstancia.trimmed().rightJustified(8, QLatin1Char('0'), true);
}

QString FindProgram(const QString& program, QString* error)
{
    // Separators and dot names are refused so the lookup stays inside the application's folder;
    // e.g. "../KZ947" is refused.
    if (program.isEmpty() || program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\'))
        || program == QLatin1String(".") || program == QLatin1String("..")) {
        setError(error, QStringLiteral("Nombre de programa no válido: %1").arg(program));
        return {};
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const QFileInfo target(zav::ResolvePath(zav::JoinPath(folder, program)));
    // A directory, or a file without execute permission, counts as not found.
    if (!target.isFile() || !target.isExecutable()) {
        setError(error, QStringLiteral("No se encuentra el programa %1 en %2").arg(program, folder));
        return {};
    }
    return target.absoluteFilePath();
}

bool StartProgram(const QString& program, const QStringList& arguments, QString* error, qint64* pid)
{
    const QString target = FindProgram(program, error);
    if (target.isEmpty())
        return false;
    // An empty working directory makes the program inherit this process's current directory; Qt
    // fills pid only when the start succeeds.
    if (!QProcess::startDetached(target, arguments, QString(), pid)) {
        setError(error, QStringLiteral("No se pudo iniciar %1").arg(target));
        return false;
    }
    return true;
}

bool AvisaAlTerminar(qint64 pid, QObject* contexto, std::function<void()> alTerminar)
{
#ifdef SYS_pidfd_open
    // pidfd_open gives a descriptor for a process that is not a child of this one, which waitpid
    // could not wait for.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0) {
        // ESRCH means there is no such process; any other error means the process cannot be
        // watched.
        if (errno != ESRCH)
            return false;
        // It has ended already.
        QTimer::singleShot(0, contexto, std::move(alTerminar));
        return true;
    }
    // The descriptor becomes readable when the process ends.
    auto* aviso = new QSocketNotifier(fd, QSocketNotifier::Read, contexto);
    // The descriptor is closed when the notifier is destroyed, either after it fires or together
    // with contexto, which is its parent.
    QObject::connect(aviso, &QObject::destroyed, [fd] { ::close(fd); });
    QObject::connect(aviso, &QSocketNotifier::activated, contexto, [aviso, alTerminar = std::move(alTerminar)] {
        // Disabled at once because the descriptor stays readable after the process ends and would
        // fire again before deleteLater takes effect.
        aviso->setEnabled(false);
        aviso->deleteLater();
        alTerminar();
    });
    return true;
#else
    Q_UNUSED(pid);
    Q_UNUSED(contexto);
    Q_UNUSED(alTerminar);
    return false;
#endif
}

int EsperaLoteSegundos()
{
    bool ok = false;
    // Example: ZAV_ESPERA_LOTE=100000 gives 86400, the one-day cap; when the variable is unset,
    // non-numeric, zero or negative, the wait is 300.
    const int segundos = qEnvironmentVariableIntValue("ZAV_ESPERA_LOTE", &ok);
    return ok && segundos > 0 ? std::min(segundos, 24 * 3600) : 5 * 60;
}

int EstadoFinal(const QString& program, const QProcess& process, bool detenido, QString* error)
{
    // A stop by the host takes precedence over however the killed process ended.
    if (detenido) {
        setError(error,
                 QStringLiteral("%1 no terminó en %2 segundos y se detuvo").arg(program).arg(EsperaLoteSegundos()));
        return kProgramTimedOut;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        setError(error, QStringLiteral("%1 terminó de forma anormal").arg(program));
        return 128 + process.exitCode();
    }
    return process.exitCode();
}

int RunProgram(const QString& program, const QStringList& arguments, QString* error)
{
    const QString target = FindProgram(program, error);
    if (target.isEmpty())
        return kProgramNotStarted;
    QProcess p;
    // Output, error output and input all pass straight through, so the program uses this process's
    // terminal.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    p.start(target, arguments);
    if (!p.waitForStarted(-1)) {
        setError(error, QStringLiteral("No se pudo iniciar %1").arg(target));
        return kProgramNotStarted;
    }
    // The declaration window is open as long as its user types in it: only the batch
    // programs are stopped past the wait.
    const bool lote = program.compare(QLatin1String("KZ947"), Qt::CaseInsensitive) != 0;
    // waitForFinished also returns false when the process has already ended, so only a program
    // that is still running counts as stopped.
    const bool detenido = !p.waitForFinished(lote ? EsperaLoteSegundos() * 1000 : -1) && p.state() != QProcess::NotRunning;
    if (detenido) {
        // Killed and then waited for without a limit, so its exit state is settled before
        // EstadoFinal reads it.
        p.kill();
        p.waitForFinished(-1);
    }
    return EstadoFinal(program, p, detenido, error);
}

} // namespace integrador
