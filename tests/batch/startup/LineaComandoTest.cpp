// The fixed-position command line, the period rule and the refused lines.
#include "batch/startup/LineaComando.h"
#include "common/Paths.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace zav::lote {
namespace {

// One line to cut and the six fields it must yield. vacia marks lines whose fields all come out
// empty; LineaVacia must report these, and RechazoLineaComando must refuse them with the
// empty-line message.
struct CasoLinea {
    const char* nombre;
    QString linea;
    QString tipo, numero, formulario, periodo, semana, constancia;
    bool vacia = false; // names no declaration: refused
};

TEST(LineaComando, CutsEachFieldByPosition)
{
    // The full line gives the layout the cases rely on: columns 1–2 type, 3–17 number, 18–21 form,
    // 22–27 period, 28 week and 29–36 receipt number, so 2+15+4+6+1+8 = 36.
    const QString completa = QStringLiteral("0620000000001    0947201305000012345");
    // A short line is cut where it ends: left(24) stops three characters into the period, so the
    // period is "201" and the last two fields are empty. Blanks inside a line are kept, as in the
    // receipt-only case, but a line of nothing but blanks or tabs gives all fields empty. A
    // character above 127 takes one column.
    const std::vector<CasoLinea> casos{
        {"36 characters", completa, "06", "20000000001    ", "0947", "201305", "0", "00012345"},
        {"shorter: cut inside the period", completa.left(24), "06", "20000000001    ", "0947", "201", "", ""},
        {"shorter: type only", QStringLiteral("0"), "0", "", "", "", "", ""},
        {"empty", QString(), "", "", "", "", "", "", true},
        {"longer: the rest is not read", completa + QStringLiteral("XYZ/.."), "06", "20000000001    ", "0947",
         "201305", "0", "00012345"},
        // Blanks name nothing, as the empty line does: the same empty fields.
        {"blanks", QString(36, QLatin1Char(' ')), "", "", "", "", "", "", true},
        {"one blank", QStringLiteral(" "), "", "", "", "", "", "", true},
        {"blanks and tabs", QStringLiteral("\t ").repeated(18), "", "", "", "", "", "", true},
        {"the receipt number alone", QString(28, QLatin1Char(' ')) + QStringLiteral("00012345"), "  ",
         QString(15, QLatin1Char(' ')), "    ", "      ", " ", "00012345"},
        {"letters", QStringLiteral("AB20ABCDEFGHIJKLMFORMYYYYMMWCONSTANC"), "AB", "20ABCDEFGHIJKLM", "FORM",
         "YYYYMM", "W", "CONSTANC"},
        {"characters above 127", QStringLiteral("06ÑANDÚ  ñ      €094720130500000ÿ"), "06", "ÑANDÚ  ñ      €",
         "0947", "201305", "0", "0000ÿ"},
        {"yearly period", QStringLiteral("0620000000001    0947201300000000007"), "06", "20000000001    ", "0947",
         "201300", "0", "00000007"},
    };
    // Every case checks all six fields, the empty-line test and the refusal text, so a moved
    // column shows up under the case's name.
    for (const CasoLinea& c : casos) {
        const LineaComandoLote l = CortaLineaComando(c.linea);
        EXPECT_EQ(l.TipoDoc, c.tipo) << c.nombre;
        EXPECT_EQ(l.NumDoc, c.numero) << c.nombre;
        EXPECT_EQ(l.Formulario, c.formulario) << c.nombre;
        EXPECT_EQ(l.Periodo, c.periodo) << c.nombre;
        EXPECT_EQ(l.Semana, c.semana) << c.nombre;
        EXPECT_EQ(l.NroConstancia, c.constancia) << c.nombre;
        EXPECT_EQ(LineaVacia(l), c.vacia) << c.nombre;
        // Only empty lines are refused here; letters and characters above 127 must pass with an
        // empty reason.
        EXPECT_EQ(RechazoLineaComando(l),
                  c.vacia ? QStringLiteral("La línea de comando no es válida: está vacía y no nombra ninguna "
                                           "declaración.")
                          : QString())
            << c.nombre;
    }
}

TEST(LineaComando, PeriodRule)
{
    // A period ending in "00" loses its month, so "201300" gives the yearly "2013". This happens
    // even without digits ("abcd00"). Shorter strings such as "00", and "1999 0", are kept as they
    // are.
    const std::vector<std::pair<QString, QString>> casos{
        {"201305", "201305"}, {"201300", "2013"}, {"201200", "2012"}, {"201312", "201312"},
        {"2013", "2013"},     {"00", "00"},       {"", ""},           {"0", "0"},
        {"1999 0", "1999 0"}, {"abcd00", "abcd"},
    };
    for (const auto& [periodo, esperado] : casos)
        EXPECT_EQ(PeriodoConsulta(periodo), esperado) << periodo.toStdString();
}

TEST(LineaComando, RefusesFieldsThatNameAnotherFolder)
{
    const QString base = QStringLiteral("0620000000001    0947201305000012345");
    // Each pair is a 1-based column and the text written over the base line there. Slashes,
    // backslashes, "..", tab, NUL, DEL, U+0085, newline and carriage return are each refused in a
    // different field.
    const std::vector<std::pair<int, QString>> malos{
        {3, QStringLiteral("/")},  {3, QStringLiteral("\\")}, {9, QStringLiteral("..")},  {30, QStringLiteral("/")},
        {29, QStringLiteral("..")}, {22, QStringLiteral("\\")}, {1, QStringLiteral("\t")}, {28, QString(QChar(0))},
        {5, QString(QChar(0x7f))}, {33, QString(QChar(0x85))}, {36, QStringLiteral("\n")}, {18, QStringLiteral("\r")},
    };
    for (const auto& [columna, texto] : malos) {
        QString linea = base;
        // replace overwrites as many characters as it inserts, so the line keeps 36 columns; ".."
        // at column 29 covers columns 29 and 30.
        linea.replace(columna - 1, texto.size(), texto);
        const QString rechazo = RechazoLineaComando(CortaLineaComando(linea));
        // Only the start of the reason is checked, so its wording after that may vary.
        EXPECT_TRUE(rechazo.startsWith(QStringLiteral("La línea de comando no es válida"))) << columna;
    }
    // A single point, blanks and letters of the host's code page are ordinary characters.
    for (const QString& bueno : {QStringLiteral("0620000000001.   0947201305000.2345"),
                                 QStringLiteral("06Ñ.Ñ.Ñ 1       0947201305 .Ñ.Ñ.Ñ.")})
        EXPECT_TRUE(RechazoLineaComando(CortaLineaComando(bueno)).isEmpty()) << bueno.toStdString();
    // Characters past column 36 are not read, so they are not refused either.
    EXPECT_TRUE(RechazoLineaComando(CortaLineaComando(base + QStringLiteral("/../\t"))).isEmpty());
}

TEST(LineaComando, ArgumentBytesAreUtf8OrTheHostsCodePage)
{
    // Valid UTF-8 is decoded as UTF-8. A lone byte that is not valid UTF-8 is read in the host's
    // code page: 0xD1 gives Ñ and 0x80 gives €.
    EXPECT_EQ(DecodificaArgumento(QByteArray("06\xc3\x91")), QStringLiteral("06Ñ"));
    EXPECT_EQ(DecodificaArgumento(QByteArray("06\xd1")), QStringLiteral("06Ñ"));
    EXPECT_EQ(DecodificaArgumento(QByteArray("\x80")), QStringLiteral("€"));
    char prog[] = "0947REP", a[] = "0620000000001", b[] = "0947";
    char* argv[] = {prog, a, b};
    // argv[0] is skipped and the rest are joined with one blank; with only the program name the
    // line is empty.
    EXPECT_EQ(LineaDeArgumentos(3, argv), QStringLiteral("0620000000001 0947"));
    EXPECT_EQ(LineaDeArgumentos(1, argv), QString());
}

// Random lines of random bytes: the parser never fails, and a line it lets through (or a
// blank one, whose name the checker's marker takes) names only files inside the report
// and work folders.
TEST(LineaComando, FuzzNamesStayInsideTheWorkFolders)
{
    // The fixed seed makes every run draw the same 20000 lines.
    QRandomGenerator azar(947);
    const QString rpt = QStringLiteral("/base/host/RPT");
    int aceptadas = 0;
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes;
        // Lengths run from 0 to 59, so both empty lines and lines past column 36 occur.
        const int largo = int(azar.bounded(60));
        for (int j = 0; j < largo; ++j) {
            // Mostly printable, with a fair share of separators, points and control bytes.
            const int r = int(azar.bounded(10));
            // Two draws in ten give a separator or point, with '.' twice as likely as each slash.
            // One in ten gives a control byte from 0 to 31. The rest give any byte.
            bytes += r < 2 ? "/\\.."[azar.bounded(4)] : r < 3 ? char(azar.bounded(32)) : char(azar.bounded(256));
        }
        const QString linea = DecodificaArgumento(bytes);
        const LineaComandoLote l = CortaLineaComando(linea);
        // However the bytes decode, the cut never yields more characters than the 36 columns.
        ASSERT_LE(l.TipoDoc.size() + l.NumDoc.size() + l.Formulario.size() + l.Periodo.size() + l.Semana.size() +
                      l.NroConstancia.size(),
                  36);
        // Refused lines are skipped, but blank ones go on to the name checks.
        if (!RechazoLineaComando(l).isEmpty() && !LineaVacia(l))
            continue;
        ++aceptadas;
        // The report names are built from form, period, week and receipt; the .ERR name is built
        // from type and number.
        const QString base = l.Formulario + l.Periodo + l.Semana + l.NroConstancia;
        for (const QString& nombre : {base + QStringLiteral(".PRN"), base + QStringLiteral(".txt"),
                                      l.TipoDoc + l.NumDoc + QStringLiteral(".ERR")}) {
            const QString ruta = JoinPath(rpt, nombre);
            // Each joined path must sit directly in the report folder, and its last part must not
            // be "..".
            ASSERT_EQ(QFileInfo(ruta).absolutePath(), rpt) << ruta.toStdString();
            ASSERT_NE(QFileInfo(ruta).fileName(), QStringLiteral(".."));
        }
    }
    // At least 1000 accepted lines ensure the name checks actually ran.
    EXPECT_GT(aceptadas, 1000);
}

} // namespace
} // namespace zav::lote
