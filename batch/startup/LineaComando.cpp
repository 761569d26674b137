/*
 * Turns the host's command line into the fields of one declaration and decides whether it can be
 * used. LineaDeArgumentos joins and decodes the arguments, CortaLineaComando cuts the result by
 * column, and RechazoLineaComando refuses a blank line or a field that could lead a file name out
 * of its folder.
 */
#include "batch/startup/LineaComando.h"

#include "common/Cp1252.h"
#include "common/Runtime.h"

#include <QStringDecoder>
#include <QStringList>

namespace zav::lote {

namespace {
// Blanks, tabs and line ends alike.
bool EnBlanco(const QString& texto) { return texto.trimmed().isEmpty(); }
} // namespace

LineaComandoLote CortaLineaComando(const QString& linea)
{
    LineaComandoLote l;
    // Blanks alone name nothing, as no line does: one set of fields, so one name for
    // the files of a line that names no declaration.
    if (EnBlanco(linea))
        return l;
    l.TipoDoc = Mid(linea, 1, 2);
    l.NumDoc = Mid(linea, 3, 15);
    l.Formulario = Mid(linea, 18, 4);
    l.Periodo = Mid(linea, 22, 6);
    l.Semana = Mid(linea, 28, 1);
    l.NroConstancia = Mid(linea, 29, 8);
    return l;
}

// For "202400" the last two characters are "00", so "2024" comes back; "202403" comes back
// unchanged.
QString PeriodoConsulta(const QString& periodo)
{
    if (Right(periodo, 2) == QLatin1String("00"))
        return Left(periodo, 4);
    return periodo;
}

namespace {
bool CaracterProhibido(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
}
} // namespace

bool LineaVacia(const LineaComandoLote& linea)
{
    // The fields are joined before the test, so a single blank in Semana and nothing elsewhere
    // still counts as empty.
    return EnBlanco(linea.TipoDoc + linea.NumDoc + linea.Formulario + linea.Periodo + linea.Semana +
                    linea.NroConstancia);
}

QString RechazoLineaComando(const LineaComandoLote& linea)
{
    if (LineaVacia(linea))
        return QStringLiteral("La línea de comando no es válida: está vacía y no nombra ninguna declaración.");
    const struct {
        const char* nombre;
        const QString* valor;
    } campos[] = {
        {"tipo de documento", &linea.TipoDoc}, {"número de documento", &linea.NumDoc},
        {"formulario", &linea.Formulario},     {"periodo", &linea.Periodo},
        {"semana", &linea.Semana},             {"número de constancia", &linea.NroConstancia},
    };
    // Fields are checked in this order and the first bad one is named; ".." is refused anywhere in
    // a field, so "a..b" fails too.
    for (const auto& c : campos) {
        bool malo = c.valor->contains(QLatin1String(".."));
        for (QChar ch : *c.valor)
            malo = malo || CaracterProhibido(ch);
        if (malo)
            return QStringLiteral("La línea de comando no es válida: el campo %1 contiene \"/\", \"\\\", \"..\" "
                                  "o un carácter de control. No se generó ningún archivo.")
                .arg(QString::fromUtf8(c.nombre));
    }
    return {};
}

QString DecodificaArgumento(const QByteArray& bytes)
{
    // Stateless, so hasError reflects these bytes alone; a lone byte 0xE9 is not valid UTF-8 and
    // goes to FromCp1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    return FromCp1252(bytes);
}

QString LineaDeArgumentos(int argc, char** argv)
{
    QStringList partes;
    // Starts at 1 to skip the program's own name; with no arguments the line is empty and names
    // nothing.
    for (int i = 1; i < argc; ++i)
        partes << DecodificaArgumento(QByteArray(argv[i]));
    return partes.join(QLatin1Char(' '));
}

} // namespace zav::lote
