// The real programs against what another user, or the disk, leaves at the names they use:
// a named pipe, a link to a folder, a hard link, a link at the database's journal, a chain
// of links to the configuration, a report number already taken, a folder that is missing.
#include "tests/platform/process/HostPrueba.h"
#include "tests/support/EnlacePlantado.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace host_prueba;

const QString kPasaLinea = kLinea;   // the declaration of May 2013, which the check passes
const QString kReporte = QStringLiteral("062010007097009472013050.ERR");
const QString kCopia = QStringLiteral("0947201305000012345.TXT");
constexpr uid_t kNadie = 65534;

class ArchivosPlantados : public HostPrueba {
protected:
    QString Ini() const { return env_.value(QStringLiteral("WINDIR")) + QStringLiteral("/KZ000.INI"); }
    QString Ruta(const QString& relativa) const { return Host() + QLatin1Char('/') + relativa; }
    QString Propio(const QString& nombre) const { return tmp_.filePath(QStringLiteral("propios/") + nombre); }

    static QByteArray Lee(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    static bool Escribe(const QString& ruta, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    static struct stat Lstat(const QString& ruta)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(ruta).constData(), &st), 0) << ruta.toStdString();
        return st;
    }
    // A folder of the host moved aside and a link at its name (or at the name spelt
    // otherwise) to `destino`, owned by `dueno`.
    void EnlazaCarpeta(const QString& carpeta, const QString& nombreEnlace, const QString& destino, uid_t dueno)
    {
        ASSERT_TRUE(QDir().mkpath(destino));
        ASSERT_TRUE(QDir().rename(Ruta(carpeta), Ruta(carpeta + QStringLiteral(".apartada"))));
        ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(Ruta(nombreEnlace)).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(Ruta(nombreEnlace)).constData(), dueno, gid_t(-1)), 0);
    }
    QStringList Spool()
    {
        QStringList r;
        for (const QVariantList& f : test_db_->rows(QStringLiteral("SELECT Archivo FROM SPOOL ORDER BY Archivo")))
            r << f.value(0).toString();
        return r;
    }
};

// A named pipe where a program reads or writes a file: the program would wait for a writer
// or a reader that never comes. It ends at once instead, saying which file is not one.
TEST_F(ArchivosPlantados, ANamedPipeAtANameEndsTheProgramAtOnceNamingIt)
{
    const QByteArray ini = Lee(Ini());
    const struct {
        const char* programa;
        QString ruta;
    } casos[] = {
        {PROGRAMA_0947REP, Ruta(QStringLiteral("Trace.txt"))},
        {PROGRAMA_0947REP, Ruta(QStringLiteral("ZAV.MDB-journal"))},
        {PROGRAMA_0947CNSINF, Ruta(QStringLiteral("ZAV.MDB-journal"))},
        {PROGRAMA_0947REP, Ini()},
        {PROGRAMA_0947CNSINF, Ini()},
        {PROGRAMA_TAB947, Ini()},
        {PROGRAMA_0947REP, Ruta(QStringLiteral("TMP/") + kCopia)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.programa) + " " + c.ruta.toStdString());
        QFile::remove(c.ruta);
        ASSERT_EQ(::mkfifo(QFile::encodeName(c.ruta).constData(), 0666), 0);
        const Salida s = Corre(QString::fromLatin1(c.programa), {kPasaLinea});
        EXPECT_NE(s.status, 0);
        EXPECT_NE(s.status, -1) << "did not end by itself";
        EXPECT_TRUE(s.err.contains(c.ruta)) << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QStringLiteral("tubería con nombre"))) << s.err.toStdString();
        EXPECT_FALSE(s.err.contains(QStringLiteral("Is a directory"))) << s.err.toStdString();
        EXPECT_TRUE(QFileInfo(c.ruta).exists() && !QFileInfo(c.ruta).isFile()) << "the pipe is not the program's";
        QFile::remove(c.ruta);
        if (c.ruta == Ini()) {
            ASSERT_TRUE(Escribe(Ini(), ini));
        }
    }
}

// A link at the database's journal does not lock the database: the programs say what it is.
TEST_F(ArchivosPlantados, ALinkAtTheJournalIsNamedForWhatItIs)
{
    const QString diario = Ruta(QStringLiteral("ZAV.MDB-journal"));
    ASSERT_TRUE(PlantaEnlace(diario, Propio(QStringLiteral("diario")), "notas propias\n"));
    for (const char* programa : {PROGRAMA_0947REP, PROGRAMA_0947CNSINF}) {
        SCOPED_TRACE(programa);
        const Salida s = Corre(QString::fromLatin1(programa), {kPasaLinea});
        EXPECT_NE(s.status, 0);
        EXPECT_FALSE(s.err.contains(QStringLiteral("bloqueda"))) << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(diario + QStringLiteral(" es un enlace simbólico"))) << s.err.toStdString();
        EXPECT_EQ(Lee(Propio(QStringLiteral("diario"))), "notas propias\n");
    }
}

// TMP or RPT replaced by a link another user made: the programs neither write, replace nor
// delete where it points, whatever the case the link's name is spelt in.
TEST_F(ArchivosPlantados, AWorkFolderLinkOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link owned by another user can be made by root only";
    const struct {
        const char* programa;
        const char* carpeta;
        const char* enlace;
    } casos[] = {
        {PROGRAMA_0947CNSINF, "TMP", "TMP"},
        {PROGRAMA_0947REP, "TMP", "TMP"},
        {PROGRAMA_0947REP, "RPT", "RPT"},
        {PROGRAMA_0947REP, "TMP", "tmp"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.programa) + " " + c.enlace);
        const QString destino = Propio(QStringLiteral("carpeta%1").arg(++n));
        EnlazaCarpeta(QString::fromLatin1(c.carpeta), QString::fromLatin1(c.enlace), destino, kNadie);
        // The user's own report of the same name, which a passing check would remove.
        ASSERT_TRUE(Escribe(destino + QLatin1Char('/') + kReporte, "informe propio\n"));

        const Salida s = Corre(QString::fromLatin1(c.programa), {kPasaLinea});
        EXPECT_NE(s.status, 0);
        EXPECT_TRUE(s.err.contains(Ruta(QString::fromLatin1(c.enlace)))) << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QStringLiteral("enlace simbólico de otro usuario"))) << s.err.toStdString();
        EXPECT_EQ(QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{kReporte});
        EXPECT_EQ(Lee(destino + QLatin1Char('/') + kReporte), "informe propio\n");

        ASSERT_TRUE(QFile::remove(Ruta(QString::fromLatin1(c.enlace))));
        ASSERT_TRUE(QDir().rename(Ruta(QString::fromLatin1(c.carpeta) + QStringLiteral(".apartada")),
                                  Ruta(QString::fromLatin1(c.carpeta))));
    }
}

// The administrator's layout, a work folder kept elsewhere behind a link of the user's own
// (or root's), keeps working.
TEST_F(ArchivosPlantados, AWorkFolderLinkOfTheUserIsFollowed)
{
    const QString rpt = Propio(QStringLiteral("rpt"));
    const QString tmp = Propio(QStringLiteral("tmp"));
    EnlazaCarpeta(QStringLiteral("RPT"), QStringLiteral("RPT"), rpt, ::geteuid());
    EnlazaCarpeta(QStringLiteral("TMP"), QStringLiteral("TMP"), tmp, ::geteuid());
    const Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kPasaLinea});
    EXPECT_EQ(rep.status, 0) << rep.err.toStdString();
    EXPECT_TRUE(Lee(rpt + QStringLiteral("/00000001.PRN")).contains("CONSTANCIA DE PRESENTACION"));
    EXPECT_TRUE(Lee(tmp + QLatin1Char('/') + kCopia).startsWith("DOCUMENTO      : RUC  20100070970\r\n"));

    ASSERT_TRUE(Escribe(tmp + QLatin1Char('/') + kReporte, "informe anterior\n"));
    const Salida check = Corre(QStringLiteral(PROGRAMA_0947CNSINF), {kPasaLinea});
    EXPECT_EQ(check.status, 0) << check.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp + QLatin1Char('/') + kReporte)) << "a clean declaration leaves no report";
}

// A hard link planted at the trace's name: the lines go to a trace of the program's own,
// never to the other name.
TEST_F(ArchivosPlantados, AHardLinkAtTheTraceIsNotAppendedThrough)
{
    const QString propio = Propio(QStringLiteral("notas.txt"));
    ASSERT_TRUE(Escribe(propio, "notas propias\n"));
    ASSERT_EQ(::link(QFile::encodeName(propio).constData(), QFile::encodeName(Ruta(QStringLiteral("Trace.txt"))).constData()),
              0);
    const Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kPasaLinea});
    EXPECT_EQ(rep.status, 0) << rep.err.toStdString();
    EXPECT_EQ(Lee(propio), "notas propias\n");
    EXPECT_EQ(Lstat(propio).st_nlink, nlink_t(1));
    EXPECT_EQ(Lstat(Ruta(QStringLiteral("Trace.txt"))).st_nlink, nlink_t(1));
    EXPECT_EQ(Lee(Ruta(QStringLiteral("Trace.txt"))).count("SELECT * FROM CAB"), 2);
}

// The next report number's name is already taken in RPT (a link another user keeps there,
// a file of another case): the receipt takes the next free name, its SPOOL row names that
// file, and the runs that follow are not held up by it.
TEST_F(ArchivosPlantados, TheReceiptTakesTheNextFreeReportNumber)
{
    ASSERT_TRUE(PlantaEnlace(Ruta(QStringLiteral("RPT/00000001.PRN")), Propio(QStringLiteral("uno")), "propio uno\n"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(QFile::encodeName(Ruta(QStringLiteral("RPT/00000001.PRN"))).constData(), kNadie, gid_t(-1)),
                  0);
    }
    ASSERT_TRUE(Escribe(Ruta(QStringLiteral("RPT/00000002.prn")), "propio dos\n"));
    for (int corrida = 0; corrida < 3; ++corrida) {
        SCOPED_TRACE(corrida);
        const Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kPasaLinea});
        EXPECT_EQ(rep.status, 0) << rep.err.toStdString();
    }
    const QStringList esperados{QStringLiteral("00000003.PRN"), QStringLiteral("00000004.PRN"),
                                QStringLiteral("00000005.PRN")};
    EXPECT_EQ(Spool(), esperados);
    for (const QString& n : esperados)
        EXPECT_TRUE(Lee(Ruta(QStringLiteral("RPT/") + n)).contains("CONSTANCIA DE PRESENTACION")) << n.toStdString();
    EXPECT_TRUE(QFileInfo(Ruta(QStringLiteral("RPT/00000001.PRN"))).isSymLink());
    EXPECT_EQ(Lee(Propio(QStringLiteral("uno"))), "propio uno\n");
    EXPECT_EQ(Lee(Ruta(QStringLiteral("RPT/00000002.prn"))), "propio dos\n");
}

// What the system says of a failed file operation reaches the user in Spanish.
TEST_F(ArchivosPlantados, TheReasonOfAFailedFileOperationIsSpanish)
{
    // RPT is missing.
    ASSERT_TRUE(QDir(Ruta(QStringLiteral("RPT"))).removeRecursively());
    Salida rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kPasaLinea});
    EXPECT_EQ(rep.status, 1);
    EXPECT_TRUE(rep.err.contains(QStringLiteral("no existe el archivo o la carpeta"))) << rep.err.toStdString();
    EXPECT_FALSE(rep.err.contains(QStringLiteral("No such file or directory"))) << rep.err.toStdString();
    ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("RPT"))));

    // The disk fails under the copy in TMP.
    env_.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(INYECTA_FALLAS));
    env_.insert(QStringLiteral("ZAV_FALLA_FSYNC"), QStringLiteral("/TMP/"));
    rep = Corre(QStringLiteral(PROGRAMA_0947REP), {kPasaLinea});
    EXPECT_EQ(rep.status, 1);
    EXPECT_TRUE(rep.err.contains(QStringLiteral("(error de entrada o salida del disco)"))) << rep.err.toStdString();
    EXPECT_FALSE(rep.err.contains(QStringLiteral("Input/output error"))) << rep.err.toStdString();
}

// KZ000.INI behind a chain of links is written where the chain ends; the links stay
// links. A chain that loops is said, and the program ends.
TEST_F(ArchivosPlantados, TheConfigurationIsWrittenAtTheEndOfItsChainOfLinks)
{
    const QString real = tmp_.filePath(QStringLiteral("config/real/KZ000.INI"));
    const QString medio = tmp_.filePath(QStringLiteral("config/medio.ini"));
    ASSERT_TRUE(Escribe(real, Lee(Ini()) + "SystemDB=otro\r\n"));
    ASSERT_TRUE(QFile::remove(Ini()));
    ASSERT_EQ(::symlink("real/KZ000.INI", QFile::encodeName(medio).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(medio).constData(), QFile::encodeName(Ini()).constData()), 0);

    const Salida check = Corre(QStringLiteral(PROGRAMA_0947CNSINF), {kPasaLinea});
    EXPECT_EQ(check.status, 0) << check.err.toStdString();
    EXPECT_TRUE(Lee(real).contains("SystemDB=" + Host().toUtf8() + "/KZ000.MDW\r\n")) << Lee(real).toStdString();
    EXPECT_TRUE(QFileInfo(medio).isSymLink());
    EXPECT_TRUE(QFileInfo(Ini()).isSymLink());

    // KZ000.INI -> medio.ini -> KZ000.INI
    ASSERT_TRUE(QFile::remove(medio));
    ASSERT_EQ(::symlink(QFile::encodeName(Ini()).constData(), QFile::encodeName(medio).constData()), 0);
    for (const char* programa : {PROGRAMA_0947REP, PROGRAMA_0947CNSINF}) {
        SCOPED_TRACE(programa);
        const Salida s = Corre(QString::fromLatin1(programa), {kPasaLinea});
        EXPECT_NE(s.status, 0);
        EXPECT_TRUE(s.err.contains(Ini())) << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QStringLiteral("demasiados enlaces simbólicos"))) << s.err.toStdString();
    }
}

} // namespace
