#include "platform/process/InstanciaUnica.h"
#include "common/RazonSistema.h"
#include "tests/support/LimiteArchivos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using zav::InstanciaUnica;

namespace {

// Kills a child left waiting, whatever way the test leaves.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

class InstanciaUnicaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString folder() const { return dir_.path(); }

    // Runs body in a child process; returns the child's pid after it has signalled
    // through the pipe (or exited).
    template <typename F>
    pid_t Child(F body, bool stayAlive)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const char ok = body() ? '1' : '0';
            (void)!write(fds[1], &ok, 1);
            if (stayAlive)
                pause();
            _exit(0); // no destructor runs: the lock is left behind as after a crash
        }
        close(fds[1]);
        char ok = 0;
        EXPECT_EQ(read(fds[0], &ok, 1), 1);
        close(fds[0]);
        EXPECT_EQ(ok, '1') << "the child could not take the lock";
        return pid;
    }

    QTemporaryDir dir_;
};

TEST_F(InstanciaUnicaTest, SecondHolderFailsUntilTheFirstReleases)
{
    InstanciaUnica first(folder());
    ASSERT_TRUE(first.IntentaTomar(QStringLiteral("KZ947")));
    EXPECT_TRUE(first.IntentaTomar(QStringLiteral("KZ947"))) << "asking again for what it holds";

    InstanciaUnica second(folder());
    EXPECT_FALSE(second.IntentaTomar(QStringLiteral("KZ947")));
    EXPECT_FALSE(second.EstaTomada());
    EXPECT_TRUE(second.IntentaTomar(QStringLiteral("0947REP"))) << "another program has its own lock";

    first.Suelta();
    InstanciaUnica third(folder());
    EXPECT_TRUE(third.IntentaTomar(QStringLiteral("KZ947")));
}

TEST_F(InstanciaUnicaTest, DestructionReleases)
{
    {
        InstanciaUnica first(folder());
        ASSERT_TRUE(first.IntentaTomar(QStringLiteral("KZ947")));
    }
    InstanciaUnica again(folder());
    EXPECT_TRUE(again.IntentaTomar(QStringLiteral("KZ947")));
}

TEST_F(InstanciaUnicaTest, LockOfALiveProcessHoldsWhateverItsAge)
{
    const pid_t pid = Child(
        [&] {
            static InstanciaUnica held(folder());
            return held.IntentaTomar(QStringLiteral("KZ947"));
        },
        true);
    ChildGuard guard{pid};
    InstanciaUnica mine(folder());
    EXPECT_FALSE(mine.IntentaTomar(QStringLiteral("KZ947")));
    // Age alone must not make it stale: a copy may run all day.
    const QString path = mine.RutaBloqueo(QStringLiteral("KZ947"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_FALSE(mine.IntentaTomar(QStringLiteral("KZ947")));

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    guard.pid = 0;
    EXPECT_TRUE(mine.IntentaTomar(QStringLiteral("KZ947"))) << "the holder is gone";
}

TEST_F(InstanciaUnicaTest, StaleLockOfADeadProcessIsTakenOver)
{
    const pid_t pid = Child(
        [&] {
            auto* held = new InstanciaUnica(folder());
            return held->IntentaTomar(QStringLiteral("KZ947"));
        },
        false);
    waitpid(pid, nullptr, 0);
    InstanciaUnica mine(folder());
    ASSERT_TRUE(QFile::exists(mine.RutaBloqueo(QStringLiteral("KZ947")))) << "the dead process left its lock";
    EXPECT_TRUE(mine.IntentaTomar(QStringLiteral("KZ947")));
}

// A process killed between creating its lock and writing its owner leaves a lock that
// names nobody: no live process holds it, so once it is some seconds old it is taken
// over. A younger one may be a copy starting this moment, between making the file and
// locking it: that one is left. The ages are measured to one fixed moment, so that however
// long the machine takes between making a file and looking at it, each is what it says.
TEST_F(InstanciaUnicaTest, ALockWhoseOwnerCannotBeReadIsTakenOverOnceItIsSomeSecondsOld)
{
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    const auto reloj = [ahora] { return ahora; };
    const struct {
        const char* what;
        QByteArray contenido;
        bool aCualquierEdad;   // it reads as the lock of a process that is not running
    } cases[] = {
        {"empty", {}, false},
        {"owner cut", "12", true},
        {"not a pid", "abc\nKZ947\nhost\n", false},
        {"binary", QByteArray("\0\xff\x01", 3), false},
    };
    for (const auto& c : cases) {
        for (int segundos : {0, 2, 6, 3600}) {
            SCOPED_TRACE(segundos);
            InstanciaUnica mine(folder(), reloj);
            const QString path = mine.RutaBloqueo(QStringLiteral("KZ947"));
            QFile::remove(path);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.what;
            f.write(c.contenido);
            f.flush();
            ASSERT_TRUE(
                f.setFileTime(ahora.addSecs(-segundos), QFileDevice::FileModificationTime));
            f.close();
            if (segundos < 5 && !c.aCualquierEdad) {
                EXPECT_EQ(mine.Toma(QStringLiteral("KZ947")), InstanciaUnica::Resultado::OtraCopia) << c.what;
                EXPECT_EQ((f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>")).toStdString(),
                          c.contenido.toStdString())
                    << c.what;
                f.close();
                continue;
            }
            EXPECT_EQ(mine.Toma(QStringLiteral("KZ947")), InstanciaUnica::Resultado::Tomado) << c.what;
            InstanciaUnica other(folder(), reloj);
            EXPECT_EQ(other.Toma(QStringLiteral("KZ947")), InstanciaUnica::Resultado::OtraCopia) << c.what;
        }
    }
}

// The same empty lock, whatever its age, while the process that made it is still writing
// it (it holds it from its creation): it is that process's, not stale.
TEST_F(InstanciaUnicaTest, AnEmptyLockALiveProcessHoldsIsNotTaken)
{
    InstanciaUnica mine(folder());
    const QString path = mine.RutaBloqueo(QStringLiteral("KZ947"));
    const pid_t pid = Child(
        [&] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
            return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        },
        true);
    ChildGuard guard{pid};
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(mine.Toma(QStringLiteral("KZ947")), InstanciaUnica::Resultado::OtraCopia);
    EXPECT_TRUE(QFile::exists(path));

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    guard.pid = 0;
    EXPECT_EQ(mine.Toma(QStringLiteral("KZ947")), InstanciaUnica::Resultado::Tomado);
}

// A lock that cannot be written is not another copy: it says why, and leaves nothing.
TEST_F(InstanciaUnicaTest, ALockThatCannotBeWrittenIsToldApart)
{
    QFile regular(dir_.filePath(QStringLiteral("archivo")));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    {
        InstanciaUnica s(dir_.filePath(QStringLiteral("archivo/run")));
        EXPECT_EQ(s.Toma(QStringLiteral("0947REP")), InstanciaUnica::Resultado::NoSeEscribe);
        EXPECT_EQ(s.Error(), zav::RazonSistema(ENOTDIR));
        EXPECT_FALSE(s.EstaTomada());
    }
    {
        // A full disk: the file is made, its owner cannot be written.
        InstanciaUnica s(folder());
        {
            LimiteArchivos lleno(0);
            EXPECT_EQ(s.Toma(QStringLiteral("0947REP")), InstanciaUnica::Resultado::NoSeEscribe);
        }
        EXPECT_EQ(s.Error(), zav::RazonSistema(EFBIG));
        EXPECT_FALSE(s.EstaTomada());
        EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("0947REP*")}, QDir::Files | QDir::Hidden), QStringList{})
            << "nothing left behind";
        EXPECT_EQ(s.Toma(QStringLiteral("0947REP")), InstanciaUnica::Resultado::Tomado) << "once there is room";
    }
}

TEST(InstanciaUnicaCarpeta, DefaultsToAWritableFolder)
{
    InstanciaUnica s;
    const QString path = s.RutaBloqueo(QStringLiteral("platform_process_tests_probe"));
    EXPECT_TRUE(path.startsWith(InstanciaUnica::CarpetaPredeterminada()));
    EXPECT_TRUE(s.IntentaTomar(QStringLiteral("platform_process_tests_probe")));
    s.Suelta();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
