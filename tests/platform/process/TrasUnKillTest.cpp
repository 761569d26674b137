// The programs started as the host starts them, after a kill: a lock left in the runtime
// folder (or a disk where no lock can be written), temporary files left in the folders
// the programs write.
#include "common/ArchivoAtomico.h"
#include "tests/platform/process/HostPrueba.h"

namespace {

using namespace host_prueba;

const QString kNoSeEscribe = QStringLiteral("No se puede escribir el archivo de bloqueo de la aplicación");

class TrasUnKill : public HostPrueba {
protected:
    // A lock file as a process killed right after making it leaves it: empty, and made
    // a while ago.
    void LockVacio(const QString& programa)
    {
        QFile f(Run() + QLatin1Char('/') + programa + QStringLiteral(".lock"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
};

TEST_F(TrasUnKill, AnEmptyLockLeftByAKillStopsNoProgram)
{
    LockVacio(QStringLiteral("0947REP"));
    const Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kLinea});
    EXPECT_EQ(rep.status, 0) << rep.err.toStdString();
    EXPECT_FALSE(rep.err.contains(kOtraCopia)) << rep.err.toStdString();
    EXPECT_TRUE(QFile::exists(Host() + QStringLiteral("/TMP/0947201305000012345.TXT")));

    LockVacio(QStringLiteral("0947CNSINF"));
    const Salida cns = Corre(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea});
    EXPECT_EQ(cns.status, 0) << cns.err.toStdString();
    EXPECT_FALSE(cns.err.contains(kOtraCopia)) << cns.err.toStdString();

    // The host's send runs the check first: the same lock does not stop it.
    LockVacio(QStringLiteral("0947CNSINF"));
    const Salida envio = Corre(QStringLiteral(PROGRAMA_INTEGRADOR), {QStringLiteral("send"), kDoc,
                                                                      QStringLiteral("201305")});
    EXPECT_EQ(envio.status, 0) << envio.err.toStdString();
    EXPECT_TRUE(envio.out.contains(QStringLiteral("Correlativo="))) << envio.out.toStdString();

    // Each left its lock to the next run, none behind it.
    EXPECT_EQ(QDir(Run()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// No room for the lock file: the program says that, not that another copy runs, and its
// status is a failure.
TEST_F(TrasUnKill, ALockThatCannotBeWrittenIsSaidAsSuch)
{
    const struct {
        const char* programa;
        int status;
    } casos[] = {{PROGRAMA_0947REP, 1}, {PROGRAMA_0947CNSINF, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.programa);
        const Salida s = Corre(QString::fromUtf8(c.programa), {kLinea}, 0);
        EXPECT_EQ(s.status, c.status) << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(kNoSeEscribe)) << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QStringLiteral("el archivo supera el tamaño máximo permitido"))) << s.err.toStdString();
        EXPECT_FALSE(s.err.contains(kOtraCopia)) << s.err.toStdString();
    }
    EXPECT_EQ(QDir(Run()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Kills of the programs while they write leave NAME.~zav and sixteen hexadecimal digits
// in RPT, TMP and the Windows folder. The next run removes them where it writes, and
// leaves a temporary file a live writer holds.
TEST_F(TrasUnKill, TemporaryFilesOfKilledRunsGoAtTheNextRun)
{
    const QString rpt = Host() + QStringLiteral("/RPT/");
    const QString tmp = Host() + QStringLiteral("/TMP/");
    const QString windows = env_.value(QStringLiteral("WINDIR")) + QLatin1Char('/');
    // The check writes the workgroup key once; a value changed since makes it write again.
    ASSERT_EQ(Corre(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea}).status, 0);
    QFile ini(windows + QStringLiteral("KZ000.INI"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QByteArray config = ini.readAll();
    ini.close();
    ASSERT_TRUE(config.contains("SystemDB="));
    config.replace("SystemDB=", "SystemDB=otro");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(config);
    ini.close();

    const QStringList huerfanos{rpt + QStringLiteral("00000001.PRN.~zav000000000badf00d"),
                                rpt + QStringLiteral("0947201305000012345.PRN.~zav0123456789abcdef"),
                                rpt + QStringLiteral("0947201305000012345.txt.~zav0000000000c0ffee"),
                                tmp + QStringLiteral("0947201305000012345.TXT.~zavabcdef0123456789"),
                                windows + QStringLiteral("KZ000.INI.~zav1234abcd1234abcd")};
    for (const QString& h : huerfanos) {
        QFile f(h);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << h.toStdString();
        f.write("a medias");
    }
    zav::ArchivoAtomico vivo(rpt + QStringLiteral("00000099.PRN"));
    ASSERT_TRUE(vivo.Abre());

    const Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kLinea});
    EXPECT_EQ(rep.status, 0) << rep.err.toStdString();
    const Salida cns = Corre(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea});
    EXPECT_EQ(cns.status, 0) << cns.err.toStdString();
    for (const QString& h : huerfanos)
        EXPECT_FALSE(QFile::exists(h)) << h.toStdString();
    EXPECT_TRUE(QFile::exists(vivo.Temporal()));
    ASSERT_TRUE(vivo.Escribe(QByteArray("entero")));
    EXPECT_TRUE(vivo.Confirma());
    EXPECT_TRUE(QFile::exists(rpt + QStringLiteral("00000099.PRN")));
}

// A system that stops right after a rename keeps the new name, but not the content that
// was never put on the disk: the receipt must be synced before it takes its name. A sync
// that fails leaves the earlier copy, no temporary file, and a failing status.
TEST_F(TrasUnKill, AReceiptThatCannotBeSyncedDoesNotReplaceTheEarlierOne)
{
    const QString copia = Host() + QStringLiteral("/TMP/0947201305000012345.TXT");
    {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("la constancia anterior\r\n");
    }
    env_.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(INYECTA_FALLAS));
    env_.insert(QStringLiteral("ZAV_FALLA_FSYNC"), QStringLiteral("/TMP/"));
    const Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kLinea});
    EXPECT_EQ(rep.status, 1) << rep.err.toStdString();
    EXPECT_TRUE(rep.err.contains(QStringLiteral("No se pudo copiar la constancia a la carpeta de trabajo")))
        << rep.err.toStdString();
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "la constancia anterior\r\n");
    EXPECT_EQ(QDir(Host() + QStringLiteral("/TMP"))
                  .entryList({QStringLiteral("0947201305000012345*")}, QDir::Files | QDir::Hidden)
                  .join(QLatin1Char(' '))
                  .toStdString(),
              "0947201305000012345.TXT");
}

} // namespace
