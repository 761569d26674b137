// The opener of files at names another user can take: what stands at the name, how the file
// is opened, what is read or written, and what happens to the other file. (A named pipe is
// left to the tests of the real programs, which bound a program that would wait on it.)
#include "common/ArchivoRegular.h"
#include "tests/common/CarpetaPrueba.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <unistd.h>

using namespace zav;

namespace {

using ArchivoRegularTest = CarpetaPrueba;

// A writer puts a file of its own in the place of a link or of a file that has other
// names, and never empties nor adds to the other file; a reader refuses both.
TEST_F(ArchivoRegularTest, ALinkOrAFileWithOtherNamesIsReplacedByAWriterAndRefusedByAReader)
{
    const struct {
        const char* caso;
        std::function<bool(const QString& propio, const QString& nombre)> planta;
        const char* razon;
    } plantados[] = {
        {"enlace simbólico", [](const QString& p, const QString& n) { return QFile::link(p, n); },
         "es un enlace simbólico"},
        {"enlace duro",
         [](const QString& p, const QString& n) {
             return ::link(QFile::encodeName(p).constData(), QFile::encodeName(n).constData()) == 0;
         },
         "tiene otros nombres (enlaces duros)"},
    };
    const QIODevice::OpenMode modos[] = {QIODevice::WriteOnly, QIODevice::WriteOnly | QIODevice::Append,
                                         QIODevice::ReadWrite};
    for (const auto& p : plantados) {
        SCOPED_TRACE(p.caso);
        const QString propio = ruta(QStringLiteral("propio.txt"));
        const QString nombre = ruta(QStringLiteral("Trace.txt"));
        for (const QIODevice::OpenMode modo : modos) {
            SCOPED_TRACE(int(modo));
            pon(propio, "notas propias\n");
            QFile::remove(nombre);
            ASSERT_TRUE(p.planta(propio, nombre));
            QFile f;
            QString error;
            ASSERT_TRUE(AbreArchivoRegular(f, nombre, modo, &error)) << error.toStdString();
            EXPECT_EQ(f.write("linea\n"), 6);
            f.close();
            EXPECT_EQ(lee(propio), "notas propias\n");
            EXPECT_EQ(lee(nombre), "linea\n");
            EXPECT_FALSE(QFileInfo(nombre).isSymLink());
        }
        QFile::remove(nombre);
        ASSERT_TRUE(p.planta(propio, nombre));
        QByteArray leido;
        QString error;
        EXPECT_FALSE(LeeArchivoRegular(nombre, leido, &error));
        EXPECT_EQ(error, QString::fromUtf8(p.razon));
        QFile f;
        EXPECT_FALSE(AbreArchivoRegular(f, nombre, QIODevice::ReadOnly, &error));
        EXPECT_EQ(error, QString::fromUtf8(p.razon));
        QFile::remove(nombre);
    }
}

// A file of the user's own and a folder at the name: the file is emptied only for a writer
// that asks it, a folder is refused either way.
TEST_F(ArchivoRegularTest, AFileOfItsOwnIsOpenedAsAskedAndAFolderIsRefused)
{
    const QString nombre = ruta(QStringLiteral("Mens.txt"));
    pon(nombre, "anterior\n");
    QFile f;
    ASSERT_TRUE(AbreArchivoRegular(f, nombre, QIODevice::WriteOnly | QIODevice::Append));
    f.write("nueva\n");
    f.close();
    EXPECT_EQ(lee(nombre), "anterior\nnueva\n");
    ASSERT_TRUE(AbreArchivoRegular(f, nombre, QIODevice::WriteOnly));
    f.write("sola\n");
    f.close();
    EXPECT_EQ(lee(nombre), "sola\n");

    QFile::remove(nombre);
    ASSERT_TRUE(QDir().mkpath(nombre));
    for (const QIODevice::OpenMode modo : {QIODevice::ReadOnly, QIODevice::WriteOnly}) {
        QString error;
        EXPECT_FALSE(AbreArchivoRegular(f, nombre, modo, &error));
        EXPECT_EQ(error, QStringLiteral("es una carpeta"));
    }
}

// The configuration behind a chain of links is read and written where the chain ends, the
// links staying links; a chain that loops is said.
TEST_F(ArchivoRegularTest, TheUsersOwnFileIsFollowedToTheEndOfItsChain)
{
    ASSERT_TRUE(QDir().mkpath(ruta(QStringLiteral("real"))));
    pon(ruta(QStringLiteral("real/KZ000.INI")), "[Options]\r\n");
    ASSERT_EQ(::symlink("real/KZ000.INI", QFile::encodeName(ruta(QStringLiteral("medio"))).constData()), 0);
    ASSERT_EQ(::symlink("medio", QFile::encodeName(ruta(QStringLiteral("KZ000.INI"))).constData()), 0);
    QByteArray leido;
    ASSERT_TRUE(LeeArchivoRegular(ruta(QStringLiteral("KZ000.INI")), leido, nullptr, Enlace::Sigue));
    EXPECT_EQ(leido, "[Options]\r\n");
    QFile f;
    ASSERT_TRUE(AbreArchivoRegular(f, ruta(QStringLiteral("KZ000.INI")), QIODevice::WriteOnly | QIODevice::Append,
                                   nullptr, Enlace::Sigue));
    f.write("SysUser=ADMIN\r\n");
    f.close();
    EXPECT_EQ(lee(ruta(QStringLiteral("real/KZ000.INI"))), "[Options]\r\nSysUser=ADMIN\r\n");
    EXPECT_TRUE(QFileInfo(ruta(QStringLiteral("medio"))).isSymLink());
    EXPECT_TRUE(QFileInfo(ruta(QStringLiteral("KZ000.INI"))).isSymLink());

    ASSERT_TRUE(QFile::remove(ruta(QStringLiteral("medio"))));
    ASSERT_EQ(::symlink("KZ000.INI", QFile::encodeName(ruta(QStringLiteral("medio"))).constData()), 0);
    QString error;
    EXPECT_FALSE(LeeArchivoRegular(ruta(QStringLiteral("KZ000.INI")), leido, &error, Enlace::Sigue));
    EXPECT_EQ(error, QStringLiteral("demasiados enlaces simbólicos encadenados"));
}

// A folder behind a link of the user's own is entered, one behind another user's link is
// not (nothing is read or removed there); a removal of a file already gone counts as done.
TEST_F(ArchivoRegularTest, AFolderBehindALinkIsEnteredOnlyWhenTheLinkIsTheUsersOrRoots)
{
    ASSERT_TRUE(QDir().mkpath(ruta(QStringLiteral("otra/TMP"))));
    ASSERT_TRUE(QFile::link(ruta(QStringLiteral("otra/TMP")), ruta(QStringLiteral("TMP"))));
    const QString archivo = ruta(QStringLiteral("TMP/062010007097009472013050.ERR"));
    pon(ruta(QStringLiteral("otra/TMP/062010007097009472013050.ERR")), "informe\n");
    QByteArray leido;
    ASSERT_TRUE(LeeArchivoRegular(archivo, leido));
    EXPECT_EQ(leido, "informe\n");
    QString error;
    EXPECT_TRUE(BorraArchivo(archivo, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ruta(QStringLiteral("otra/TMP/062010007097009472013050.ERR"))));
    EXPECT_TRUE(BorraArchivo(archivo, &error)) << error.toStdString();
    EXPECT_TRUE(BorraArchivo(ruta(QStringLiteral("NOEXISTE/x.ERR")), &error)) << error.toStdString();

    if (::geteuid() != 0)
        GTEST_SKIP() << "a link owned by another user can be made by root only";
    pon(ruta(QStringLiteral("otra/TMP/062010007097009472013050.ERR")), "informe\n");
    ASSERT_EQ(::lchown(QFile::encodeName(ruta(QStringLiteral("TMP"))).constData(), 65534, gid_t(-1)), 0);
    const QString razon = QStringLiteral("la carpeta %1 es un enlace simbólico de otro usuario").arg(ruta(QStringLiteral("TMP")));
    EXPECT_FALSE(LeeArchivoRegular(archivo, leido, &error));
    EXPECT_EQ(error, razon);
    EXPECT_FALSE(BorraArchivo(archivo, &error));
    EXPECT_EQ(error, razon);
    EXPECT_EQ(lee(ruta(QStringLiteral("otra/TMP/062010007097009472013050.ERR"))), "informe\n");
}

} // namespace
