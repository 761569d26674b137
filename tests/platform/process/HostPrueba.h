/*
 * Gives each test a temporary folder holding a private run folder and a host folder, and starts
 * the real programs there the way the host does. SetUp fills env_ first, then runs the integrador
 * program with init and --demo on the host folder. Only after that succeeds does it open ZAV.MDB
 * through TestDb and store one declaration. Inicia starts a program with env_ and an optional
 * limit, Espera collects its status and output, and Corre does both; all of them share tmp_, env_
 * and test_db_.
 */
#pragma once
// The real programs started as the host starts them, on a host folder made by integrador
// with one stored declaration of May 2013 that the check passes and the receipt describes.
#include "tests/integrador/TestDb.h"
#include "tests/support/LimiteArchivos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace host_prueba {

inline const QString kDoc = QStringLiteral("20100070970");
inline const QString kLinea = QStringLiteral("0620100070970    0947201305000012345");
// Tests look for this text in a program's standard error; Espera decodes that stream as UTF-8, so
// the accented letters compare as written.
inline const QString kOtraCopia = QStringLiteral("La aplicación ya se encuentra en Ejecución");

struct Salida {
    int status = -1;
    QString out;
    QString err;
};

class HostPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        QDir().mkpath(Run());
        // Owner-only access, as the XDG base directory rules ask of the folder named by
        // XDG_RUNTIME_DIR below.
        QFile::setPermissions(Run(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("WINDIR"), tmp_.filePath(QStringLiteral("windows")));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), Run());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Salida init =
            Corre(QStringLiteral(PROGRAMA_INTEGRADOR), {QStringLiteral("init"), Host(), QStringLiteral("--demo")});
        ASSERT_EQ(init.status, 0) << init.err.toStdString();
        test_db_ = std::make_unique<integrador::test::TestDb>(Host() + QStringLiteral("/ZAV.MDB"));
        Declaracion(QStringLiteral("201305"));
    }

    QString Run() const { return tmp_.filePath(QStringLiteral("run")); }
    QString Host() const { return tmp_.filePath(QStringLiteral("host")); }

    // A stored declaration of the period, with box 473 at 0.
    void Declaracion(const QString& periodo)
    {
        // ?1 and ?2 bind kDoc and periodo. An ASSERT in a helper returns only from the helper, but
        // Google Test skips the test body after any fatal failure in SetUp.
        ASSERT_EQ(test_db_->exec(QStringLiteral("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, "
                                                "estado, cNumero) VALUES (6, ?1, ?2, '0947', 0, 0, 'x')"),
                                 {kDoc, periodo}),
                  SQLITE_DONE);
        ASSERT_EQ(test_db_->exec(QStringLiteral("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, "
                                                "CASILLA, i_valor) VALUES (6, ?1, ?2, '0947', 0, '473', '0')"),
                                 {kDoc, periodo}),
                  SQLITE_DONE);
    }

    std::unique_ptr<QProcess> Inicia(const QString& programa, const QStringList& args, rlim_t limite = RLIM_INFINITY)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        // RLIM_INFINITY, the default, means no call to LimitaArchivosDe; any other value is handed
        // to it before start.
        if (limite != RLIM_INFINITY)
            LimitaArchivosDe(*p, limite);
        p->start(programa, args);
        return p;
    }

    static Salida Espera(QProcess& p)
    {
        Salida s;
        // Thirty seconds at most; a program still running is killed and reaped, the test is
        // failed, and status stays -1 with empty output.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << p.program().toStdString() << " did not end";
            return s;
        }
        s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.out = QString::fromUtf8(p.readAllStandardOutput());
        s.err = QString::fromUtf8(p.readAllStandardError());
        return s;
    }

    Salida Corre(const QString& programa, const QStringList& args, rlim_t limite = RLIM_INFINITY)
    {
        return Espera(*Inicia(programa, args, limite));
    }

    QTemporaryDir tmp_;
    QProcessEnvironment env_;
    std::unique_ptr<integrador::test::TestDb> test_db_;
};

} // namespace host_prueba
