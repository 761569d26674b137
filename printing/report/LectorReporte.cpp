/*
 * Reads a report file into drawing records: the bytes are decoded from Windows-1252, split into
 * lines, and each line is parsed on its own by LeeLinea, with lines it cannot parse left out.
 * PalabraClave finds the keyword that opens a line and where its data begins, and the helpers walk
 * the "|"-ended fields from there. NumeroHojas scans the same lines only for the page count tag.
 */
#include "printing/report/LectorReporte.h"
#include "common/ArchivoRegular.h"

#include "common/Cp1252.h"
#include "common/Runtime.h"

#include <QFile>

namespace rpt {

namespace {

// Only the space character is removed; tabs and other blanks stay part of the value.
QStringView trimEspacios(QStringView s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.sliced(a, b - a);
}

// The text from p up to cierre, or to the end of the line when it has none.
QStringView hasta(QStringView linea, qsizetype p, QLatin1StringView cierre)
{
    // A start past the end, as when a tag closes the line, gives an empty value.
    if (p >= linea.size())
        return {};
    const qsizetype f = linea.indexOf(cierre, p);
    return f < 0 ? linea.sliced(p) : linea.sliced(p, f - p);
}

// The next field: the text from p to the next "|", p moved past it.
bool campo(QStringView linea, qsizetype& p, QStringView& valor)
{
    // A field counts only when a "|" closes it, so the last field of a line needs its own trailing
    // "|".
    const qsizetype f = p < linea.size() ? linea.indexOf(u'|', p) : -1;
    if (f < 0)
        return false;
    valor = linea.sliced(p, f - p);
    p = f + 1;
    return true;
}

// Leading numeric part, rounded half to even to a 16-bit integer.
bool entero16(QStringView texto, int& n)
{
    try {
        n = zav::CInt(zav::Val(texto.toString()));
        return true;
    } catch (const zav::RuntimeError&) {
        return false;
    }
}

// p advances even when the number then fails to parse, but any failure makes the whole line get
// dropped.
bool numeroCampo(QStringView linea, qsizetype& p, int& n)
{
    QStringView v;
    return campo(linea, p, v) && entero16(v, n);
}

// Accepts "True" or "False" in any case, or any number, where zero is false and any other number
// is true.
bool booleano(QStringView texto, bool& b)
{
    const QStringView t = trimEspacios(texto);
    if (t.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
        b = true;
    else if (t.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
        b = false;
    else if (zav::IsNumeric(t.toString())) {
        // A number past the double's range ("1e999") overflows: no boolean either.
        try {
            b = zav::Val(t.toString()) != 0;
        } catch (const zav::RuntimeError&) {
            return false;
        }
    } else
        return false;
    return true;
}

} // namespace

// A keyword ends at whichever comes first: a "|", a "!>" closing a tag, or the text "aHoja", which
// ends "pNuevaHoja" since that line has no fields. For example, "pPos|10|..." gives "pPos" with
// data at 5, and "<!font!>Arial<!/font!>" gives "<!font!>" with data at 8.
std::optional<Palabra> PalabraClave(QStringView linea)
{
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea[i];
        if (c == u'|')
            return Palabra{trimEspacios(linea.first(i)), i + 1};
        if (c == u'>' && i >= 1 && linea[i - 1] == u'!')
            return Palabra{trimEspacios(linea.first(i + 1)), i + 1};
        if (c == u'a' && i >= 4 && linea.sliced(i - 4, 5) == QLatin1StringView("aHoja"))
            return Palabra{trimEspacios(linea.first(i + 1)), i + 1};
    }
    return std::nullopt;
}

std::optional<Registro> LeeLinea(QStringView linea)
{
    const std::optional<Palabra> w = PalabraClave(linea);
    if (!w)
        return std::nullopt;
    const QStringView k = w->Clave;
    qsizetype p = w->Siguiente;
    Registro r;

    // The layout is X|Y|text|bold|size|page|. The four-letter keyword is "pPos", and any other
    // keyword here is "pPosVerti".
    if (k == QLatin1StringView("pPos") || k == QLatin1StringView("pPosVerti")) {
        r.Tipo = k.size() == 4 ? TipoRegistro::Pos : TipoRegistro::PosVerti;
        QStringView texto;
        QStringView negrita;
        if (!numeroCampo(linea, p, r.X) || !numeroCampo(linea, p, r.Y) || !campo(linea, p, texto)
            || !campo(linea, p, negrita) || !booleano(negrita, r.Negrita) || !numeroCampo(linea, p, r.Tamano)
            || !numeroCampo(linea, p, r.Pagina))
            return std::nullopt;
        r.Texto = texto.toString();
        return r;
    }
    if (k == QLatin1StringView("pCuadro")) {
        r.Tipo = TipoRegistro::Cuadro;
        if (!numeroCampo(linea, p, r.X) || !numeroCampo(linea, p, r.Y) || !numeroCampo(linea, p, r.X2)
            || !numeroCampo(linea, p, r.Y2) || !numeroCampo(linea, p, r.Pagina))
            return std::nullopt;
        return r;
    }
    if (k == QLatin1StringView("pNuevaHoja")) {
        r.Tipo = TipoRegistro::NuevaHoja;
        return r;
    }
    if (k == QLatin1StringView("<!font!>")) {
        r.Tipo = TipoRegistro::Font;
        r.Texto = hasta(linea, p, QLatin1StringView("<!/font!>")).toString();
        return r;
    }
    if (k == QLatin1StringView("<!Orientacion!>")) {
        r.Tipo = TipoRegistro::Orientacion;
        r.Texto = trimEspacios(hasta(linea, p, QLatin1StringView("<!/Orientacion!>"))).toString();
        return r;
    }
    if (k == QLatin1StringView("<!Color!>")) {
        r.Tipo = TipoRegistro::Color;
        QStringView v = hasta(linea, p, QLatin1StringView("<!/Color!>"));
        // The character just before the closing tag is dropped before the value is trimmed.
        if (!v.isEmpty())
            v.chop(1);   // the closing "&"
        r.Texto = trimEspacios(v).toString();
        // A tag with no value names no colour: the line is skipped.
        if (r.Texto.isEmpty())
            return std::nullopt;
        try {
            // The number is truncated to an integer and then kept as 32 bits.
            r.Color = static_cast<quint32>(static_cast<qint64>(zav::Val(r.Texto)));
        } catch (const zav::RuntimeError&) {
            return std::nullopt;
        }
        return r;
    }
    if (k == QLatin1StringView("<!nHojas!>")) {
        r.Tipo = TipoRegistro::NHojas;
        r.Texto = trimEspacios(hasta(linea, p, QLatin1StringView("<!/nHojas!>"))).toString();
        // An unreadable count still keeps the record, with zero pages.
        if (!entero16(r.Texto, r.Hojas))
            r.Hojas = 0;
        return r;
    }
    return std::nullopt;
}

// CR, LF and CRLF each end one line. Text after the last break is kept as a line, and a break at
// the very end adds no empty line. For example, "a\r\nb\n\nc" gives "a", "b", "" and "c".
std::vector<QString> Lineas(const QByteArray& contenido)
{
    const QString todo = zav::FromCp1252(contenido);
    std::vector<QString> lineas;
    qsizetype inicio = 0;
    const qsizetype n = todo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = todo[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lineas.push_back(todo.sliced(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && todo[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        lineas.push_back(todo.sliced(inicio));
    return lineas;
}

std::vector<Registro> LeeReporte(const QByteArray& contenido)
{
    std::vector<Registro> registros;
    // Lines with no keyword, an unknown keyword or bad fields are skipped silently, so the result
    // follows the file's order minus those lines.
    for (const QString& l : Lineas(contenido))
        if (std::optional<Registro> r = LeeLinea(l))
            registros.push_back(std::move(*r));
    return registros;
}

bool LeeArchivoReporte(const QString& ruta, std::vector<Registro>& registros)
{
    // RPT is shared: only a regular file of its own is read there.
    QByteArray contenido;
    // On a read failure, registros is left as it was.
    if (!zav::LeeArchivoRegular(ruta, contenido))
        return false;
    registros = LeeReporte(contenido);
    return true;
}

int NumeroHojas(const QString& ruta)
{
    QByteArray contenido;
    if (!zav::LeeArchivoRegular(ruta, contenido))
        return 0;
    // Only the first line holding the tag counts. Ten is the length of this tag, so the value is
    // read as though the tag opens the line.
    static const QLatin1StringView apertura("<!nHojas!>");
    for (const QString& l : Lineas(contenido)) {
        if (!l.contains(apertura))
            continue;
        // From the 11th character, the closing tag searched from the 10th.
        QStringView v;
        if (l.size() > 10) {
            const qsizetype f2 = l.indexOf(QLatin1StringView("<!/nHojas!>"), 9);
            v = f2 < 10 ? QStringView(l).sliced(10) : QStringView(l).sliced(10, f2 - 10);
        }
        int n = 0;
        return entero16(trimEspacios(v), n) ? n : 0;
    }
    return 0;
}

} // namespace rpt
