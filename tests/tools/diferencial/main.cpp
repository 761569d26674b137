// generador_diferencial SEMILLA CANTIDAD [DESDE]
//
// Makes up CANTIDAD declarations (numbers DESDE.. DESDE+CANTIDAD-1, from 0 by default)
// from SEMILLA, drives each through the real declaration window offscreen and writes one
// record per declaration on standard output. Standard error gets, at the end, how many
// declarations showed each message ("N<TAB>where<TAB>message"), so that a run shows which
// rules it made fail. The same seed and numbers give the same records, whatever the
// numbers around them: a run may be cut into pieces and the pieces' output joined.
#include "Casos.h"
#include "Conductor.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/Configuracion.h"
#include "tests/support/EspacioPrueba.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The workspace in memory where the machine has it: each declaration commits a few times.
QString Plantilla()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return QStringLiteral("/dev/shm/zav-diferencial-XXXXXX");
    return QDir::temp().filePath(QStringLiteral("zav-diferencial-XXXXXX"));
}

diferencial::Uits LeeUits()
{
    diferencial::Uits u;
    auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT Argumento, Funcion FROM PARAM WHERE Numero='404'"),
                                              dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        u[rs->Fields(0).Value().toText().toInt()] = rs->Fields(1).Value().toText().toDouble();
    return u;
}

QtMessageHandler gMensajesQt = nullptr;

// The offscreen platform's word on every window shown says nothing here.
void Mensajes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo == QtWarningMsg && texto.contains(QLatin1String("propagateSizeHints")))
        return;
    gMensajesQt(tipo, contexto, texto);
}

int Uso()
{
    std::fprintf(stderr, "uso: generador_diferencial SEMILLA CANTIDAD [DESDE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    gMensajesQt = qInstallMessageHandler(Mensajes);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4)
        return Uso();
    bool ok1 = false, ok2 = false, ok3 = true;
    const quint64 semilla = args.at(1).toULongLong(&ok1);
    const quint64 cantidad = args.at(2).toULongLong(&ok2);
    const quint64 desde = args.size() == 4 ? args.at(3).toULongLong(&ok3) : 0;
    if (!ok1 || !ok2 || !ok3)
        return Uso();

    QTemporaryDir tmp(Plantilla());
    if (!tmp.isValid())
        return 1;
    QDir().mkpath(tmp.filePath(QStringLiteral("windows")));
    qputenv("WINDIR", tmp.filePath(QStringLiteral("windows")).toUtf8());
    const zav::prueba::Espacio ws = zav::prueba::CreaEspacio(tmp.filePath(QStringLiteral("host")), true);
    if (!ws.ok) {
        std::fprintf(stderr, "no workspace: %s\n", qPrintable(ws.message));
        return 1;
    }
    ResetAppState();
    App().gUtil = std::make_unique<zav::clsUtilitarios>();
    LeerConfiguracion();
    if (!AbrirBaseDatos())
        return 1;
    const diferencial::Uits uits = LeeUits();

    diferencial::Cobertura cobertura;
    QElapsedTimer reloj;
    reloj.start();
    {
        diferencial::Conductor conductor(cobertura);
        for (quint64 i = desde; i < desde + cantidad; ++i) {
            const QStringList registro = conductor.Corre(diferencial::GeneraCaso(semilla, i, uits));
            const QByteArray texto = (registro.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
            std::fwrite(texto.constData(), 1, static_cast<size_t>(texto.size()), stdout);
        }
    }
    std::fflush(stdout);
    for (const auto& [clave, n] : cobertura)
        std::fprintf(stderr, "%d\t%s\n", n, clave.toUtf8().constData());
    std::fprintf(stderr, "# %llu declarations in %.1f s\n", static_cast<unsigned long long>(cantidad),
                 reloj.elapsed() / 1000.0);
    App().gBaseDatos.reset();
    return 0;
}
