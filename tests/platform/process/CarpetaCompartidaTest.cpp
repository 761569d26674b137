// The real programs in a host folder that the users of one machine share: a link another
// user planted under a name a program writes, two copies of a program started together.
#include "tests/platform/process/HostPrueba.h"
#include "common/ArchivoAtomico.h"
#include "tests/support/EnlacePlantado.h"

#include <QFileInfo>

namespace {

using namespace host_prueba;

class CarpetaCompartida : public HostPrueba {
protected:
    // A file of the user's own, outside the host folder, and a link to it planted at
    // `nombre` (relative to the host folder). Returns the file's path.
    QString Enlace(const QString& nombre)
    {
        const QString propio =
            tmp_.filePath(QStringLiteral("propios/") + QString(nombre).replace(QLatin1Char('/'), QLatin1Char('_')));
        EXPECT_TRUE(PlantaEnlace(Host() + QLatin1Char('/') + nombre, propio, Propio(nombre))) << nombre.toStdString();
        return propio;
    }
    static QByteArray Propio(const QString& nombre) { return "notas propias, no " + nombre.toUtf8() + "\n"; }

    static QByteArray Lee(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }

    // Every planted link was replaced by the program's own file, and what it pointed to
    // is as it was.
    void SinEscribirAtraves(const QStringList& nombres, const QStringList& propios)
    {
        for (qsizetype i = 0; i < nombres.size(); ++i) {
            SCOPED_TRACE(nombres[i].toStdString());
            EXPECT_EQ(Lee(propios[i]).toStdString(), Propio(nombres[i]).toStdString());
            const QFileInfo escrito(Host() + QLatin1Char('/') + nombres[i]);
            EXPECT_FALSE(escrito.isSymLink());
        }
    }
};

// A link at the next report number's name is passed over for the next free number.
TEST_F(CarpetaCompartida, TheReceiptNeverWritesThroughALinkPlantedAtItsNames)
{
    const QStringList nombres{QStringLiteral("RPT/0947201305000012345.PRN"), QStringLiteral("RPT/0947201305000012345.txt"),
                              QStringLiteral("TMP/0947201305000012345.TXT"), QStringLiteral("Trace.txt")};
    QStringList propios;
    for (const QString& n : nombres)
        propios << Enlace(n);
    const QString propioSpool = Enlace(QStringLiteral("RPT/00000001.PRN"));

    const Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kLinea});
    EXPECT_EQ(rep.status, 0) << rep.err.toStdString();
    SinEscribirAtraves(nombres, propios);
    EXPECT_EQ(Lee(propioSpool), Propio(QStringLiteral("RPT/00000001.PRN")));
    EXPECT_TRUE(Lee(Host() + QStringLiteral("/RPT/00000002.PRN")).contains("CONSTANCIA DE PRESENTACION"));
    const QByteArray copia = Lee(Host() + QStringLiteral("/TMP/0947201305000012345.TXT"));
    EXPECT_TRUE(copia.startsWith("DOCUMENTO      : RUC  20100070970\r\n")) << copia.toStdString();
    EXPECT_EQ(copia, Lee(Host() + QStringLiteral("/RPT/0947201305000012345.txt")));
    EXPECT_EQ(Lee(Host() + QStringLiteral("/Trace.txt")).count("SELECT * FROM CAB"), 2);
}

// The check's report and marker, both when a rule fails and when the declaration is clean
// (its report is written, then removed); the configuration file, a link of the user's own
// choosing, is still written where it points.
TEST_F(CarpetaCompartida, TheCheckNeverWritesThroughALinkPlantedAtItsNames)
{
    Declaracion(QStringLiteral("201306"));   // fails the period rule
    const QStringList nombres{QStringLiteral("TMP/062010007097009472013060.ERR"),
                              QStringLiteral("TMP/062010007097009472013060.TXT"),
                              QStringLiteral("TMP/062010007097009472013050.ERR")};
    QStringList propios;
    for (const QString& n : nombres)
        propios << Enlace(n);
    const QString windows = env_.value(QStringLiteral("WINDIR"));
    const QString config = tmp_.filePath(QStringLiteral("config/KZ000.INI"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(config).absolutePath()));
    ASSERT_TRUE(QFile::rename(windows + QStringLiteral("/KZ000.INI"), config));
    ASSERT_TRUE(QFile::link(config, windows + QStringLiteral("/KZ000.INI")));

    const Salida falla =
        Corre(QStringLiteral(PROGRAMA_0947CNSINF), {QStringLiteral("0620100070970    0947201306000012345")});
    EXPECT_EQ(falla.status, 1) << falla.err.toStdString();
    const Salida limpia = Corre(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea});
    EXPECT_EQ(limpia.status, 0) << limpia.err.toStdString();

    SinEscribirAtraves(nombres, propios);
    EXPECT_TRUE(Lee(Host() + QLatin1Char('/') + nombres[0]).contains("Resumen de Inconsistencias"));
    EXPECT_EQ(Lee(Host() + QLatin1Char('/') + nombres[1]), "0947 ERROR\r\n");
    EXPECT_FALSE(QFileInfo::exists(Host() + QLatin1Char('/') + nombres[2]));
    EXPECT_TRUE(QFileInfo(windows + QStringLiteral("/KZ000.INI")).isSymLink());
    EXPECT_TRUE(Lee(config).contains("SystemDB=")) << Lee(config).toStdString();
}

// Another user wins the race for the name of a writer's temporary file and plants a link
// there: the writer makes its temporary file under another name, never writes through the
// link, and puts a file of its own (not the link) at the report's name.
TEST_F(CarpetaCompartida, ALinkAtTheTemporaryFileIsNotWrittenThrough)
{
    const QString propio = tmp_.filePath(QStringLiteral("propios/notas.txt"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(propio).absolutePath()));
    {
        QFile f(propio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("notas propias\n") == 14);
    }
    Declaracion(QStringLiteral("201306"));   // fails the period rule: the report stays
    env_.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(INYECTA_FALLAS));
    env_.insert(QStringLiteral("ZAV_TEMPORAL"), QStringLiteral(".ERR.~zav"));
    env_.insert(QStringLiteral("ZAV_TEMPORAL_ENLACE"), propio);
    const Salida s = Corre(QStringLiteral(PROGRAMA_0947CNSINF), {QStringLiteral("0620100070970    0947201306000012345")});
    EXPECT_EQ(s.status, 1) << s.err.toStdString();
    EXPECT_EQ(Lee(propio), "notas propias\n");
    const QString reporte = Host() + QStringLiteral("/TMP/062010007097009472013060.ERR");
    EXPECT_FALSE(QFileInfo(reporte).isSymLink());
    EXPECT_TRUE(Lee(reporte).contains("Resumen de Inconsistencias")) << Lee(reporte).toStdString();
}

// A program writes in TMP while another makes its temporary file there and has not yet
// locked it: the first one's cleaning of killed writers' files must not take it, and the
// second one's save goes through.
TEST_F(CarpetaCompartida, ACleanerInAnotherProgramLeavesATemporaryFileBeingMade)
{
    Declaracion(QStringLiteral("201306"));
    env_.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(INYECTA_FALLAS));
    env_.insert(QStringLiteral("ZAV_TEMPORAL"), QStringLiteral(".ERR.~zav"));
    env_.insert(QStringLiteral("ZAV_TEMPORAL_ESPERA"), QStringLiteral("1"));
    auto p = Inicia(QStringLiteral(PROGRAMA_0947CNSINF), {QStringLiteral("0620100070970    0947201306000012345")});
    p->setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains("temporal hecho\n") && p->waitForReadyRead(30000))
        err += p->readAllStandardError();
    ASSERT_TRUE(err.contains("temporal hecho\n")) << err.toStdString();

    // This test is the other program: its write in TMP cleans the folder first.
    QString error;
    EXPECT_TRUE(zav::EscribeArchivoEntero(Host() + QStringLiteral("/TMP/otro.TXT"), "otro\r\n", &error))
        << error.toStdString();
    p->write("x");
    p->closeWriteChannel();
    Salida s = Espera(*p);
    s.err.prepend(QString::fromUtf8(err));
    EXPECT_EQ(s.status, 1) << s.err.toStdString();
    EXPECT_TRUE(Lee(Host() + QStringLiteral("/TMP/062010007097009472013060.ERR")).contains("Resumen de Inconsistencias"));
}

// Two copies started at the same moment, the first one slow between making its lock file
// and locking it: the second must not take that lock for one a killed copy left.
TEST_F(CarpetaCompartida, OfTwoCopiesStartedTogetherOneRuns)
{
    env_.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(INYECTA_FALLAS));
    env_.insert(QStringLiteral("ZAV_PAUSA_BLOQUEO_MS"), QStringLiteral("300"));
    for (int par = 0; par < 4; ++par) {
        SCOPED_TRACE(par);
        auto a = Inicia(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea});
        auto b = Inicia(QStringLiteral(PROGRAMA_0947CNSINF), {kLinea});
        const Salida sa = Espera(*a);
        const Salida sb = Espera(*b);
        EXPECT_EQ(int(sa.err.contains(kOtraCopia)) + int(sb.err.contains(kOtraCopia)), 1)
            << sa.err.toStdString() << "\n" << sb.err.toStdString();
        EXPECT_EQ(QDir(Run()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

} // namespace
