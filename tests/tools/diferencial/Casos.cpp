/*
 * Builds random cases for the diferencial tool from a seed and a case number. One Azar draws every
 * choice: the year, today's date, the taxpayer, the regime and a full answer set that keeps every
 * rule, followed by a few named slips that bend or break those rules. GeneraCaso keeps the
 * complete answers as a stored declaration's starting content and gives only the slips as the
 * changes to type; for a new declaration it gives every answer. A second round of changes after a
 * first save may follow. FilasGuardadas turns the starting answers into the code/value rows a
 * stored declaration holds, and Descripcion prints a whole case on one line. Given the same UIT
 * table, the same seed and number always give the same case.
 */
#include "Casos.h"

#include <algorithm>
#include <functional>

namespace diferencial {

// ---- the generator -----------------------------------------------------------------------------

Azar::Azar(std::uint64_t semilla, std::uint64_t numero)
    : estado_(semilla * 0x9E3779B97F4A7C15ull ^ (numero + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull)
{
    // The first value after seed and number are mixed is thrown away; every later draw follows
    // from it.
    Siguiente();
}

// Steps the 64-bit state by a fixed constant, then scrambles it with shift-xor rounds and two
// multiplications. The state alone fixes the sequence, so a case can be rebuilt from its seed and
// number.
std::uint64_t Azar::Siguiente()
{
    std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A value from desde to hasta inclusive, taken as the next draw modulo the size of the range; e.g.
// Entre(0, 2) gives 0, 1 or 2.
int Azar::Entre(int desde, int hasta)
{
    const auto n = static_cast<std::uint64_t>(hasta - desde + 1);
    return desde + static_cast<int>(Siguiente() % n);
}

// True with roughly porCiento percent chance: Entre(0, 99) < 30 holds for the thirty values 0 to
// 29.
bool Azar::Prob(int porCiento)
{
    return Entre(0, 99) < porCiento;
}

// Answer key for a box number: 500 gives "c500". FilasGuardadas later strips the "c" to get the
// row code.
QString Casilla(int n)
{
    return QStringLiteral("c%1").arg(n);
}

// Empty when the field is absent, so callers read an absent answer and an empty one the same way.
QString Valor(const Respuestas& r, const char* campo)
{
    const auto it = r.find(QString::fromLatin1(campo));
    return it == r.end() ? QString() : it->second;
}

// Period month from the balance answer: "1" gives 06 before 2013 and 08 from 2013 on; any other
// value, absence included, gives 01 or 05.
QString MesDelBalance(int anio, const QString& balance)
{
    const bool segundo = balance == QLatin1String("1");
    if (anio < 2013)
        return segundo ? QStringLiteral("06") : QStringLiteral("01");
    return segundo ? QStringLiteral("08") : QStringLiteral("05");
}

// A fixed pool of six taxpayer numbers, used both for the declarer and for the other parties.
const std::vector<QString>& Contribuyentes()
{
    static const std::vector<QString> v = {QStringLiteral("20100070970"), QStringLiteral("20512345671"),
                                           QStringLiteral("15102030408"), QStringLiteral("20601234565"),
                                           QStringLiteral("10456789124"), QStringLiteral("20000000001")};
    return v;
}

namespace {

using Cambio = std::function<void(Caso&, Respuestas&, Azar&)>;

// The empty date as it appears with the input mask; it is one of the odd dates on offer.
const QString kMascara = QStringLiteral("__/__/____");

QString N(qint64 v)
{
    return QString::number(v);
}

QString Fecha(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// An amount as a user types it: with or without the thousands' commas.
QString Importe(qint64 v, Azar& a)
{
    // Below 1000 there is nothing to separate; otherwise a coin toss decides whether commas
    // appear.
    if (v < 1000 || a.Prob(50))
        return N(v);
    QString s = N(v);
    // Inserts a comma every three digits from the right: 1234567 becomes 1,234,567.
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

// A valid taxpayer number other than the declarer's.
QString OtroRuc(const Caso& c, Azar& a)
{
    // Draws until the pick differs from c.ruc. c.ruc comes from the same pool of six distinct
    // numbers, so another is always there.
    for (;;) {
        const QString r = a.Uno(Contribuyentes());
        if (r != c.ruc)
            return r;
    }
}

// 0 for a year missing from the table. Regime-5 income in Importes is then only its random part of
// 0 to 999.
double Uit(const Uits& uits, int anio)
{
    const auto it = uits.find(anio);
    return it == uits.end() ? 0 : it->second;
}

// ---- a declaration complete by every rule of its regime and year

// The answers to the questions of a regime's own frame.
void DetallesRegimen(const Caso& c, Respuestas& r, Azar& a, int regimen)
{
    // Regime 1 takes a date from 1 January of today's year up to today.
    if (regimen == 1) {
        const QDate primero(c.hoy.year(), 1, 1);
        r[QStringLiteral("f5136")] = Fecha(primero.addDays(a.Entre(0, static_cast<int>(primero.daysTo(c.hoy)))));
    }
    if (regimen == 2) {
        // Located in the Amazonía, or under its law, or neither.
        switch (a.Entre(0, 2)) {
        case 0:
            r[QStringLiteral("ubicAmazonia")] = QStringLiteral("1");
            break;
        case 1:
            r[QStringLiteral("ubicAmazonia")] = QStringLiteral("0");
            r[QStringLiteral("leyAmazonia")] = QStringLiteral("1");
            break;
        default:
            r[QStringLiteral("ubicAmazonia")] = QStringLiteral("0");
            r[QStringLiteral("leyAmazonia")] = QStringLiteral("0");
            break;
        }
        // The domicile question applies whenever leyAmazonia is not "0". That includes the first
        // outcome, which never sets it, because Valor gives "" there.
        if (Valor(r, "leyAmazonia") != QLatin1String("0")) {
            const bool domicilio = a.Prob(60);
            r[QStringLiteral("domFiscal")] = domicilio ? QStringLiteral("1") : QStringLiteral("0");
            if (domicilio) {
                // Zone 0 or 1, each with one of two place codes.
                r[QStringLiteral("zona")] = N(a.Entre(0, 1));
                r[QStringLiteral("ubigeo")] = a.Uno(std::vector<QString>{QStringLiteral("160101"),
                                                                         QStringLiteral("250101")});
            }
        }
    }
    if (regimen == 3) {
        // Industry 60% of the time; of those, a frontier domicile 60% of the time, which brings a
        // fixed place code.
        const bool industria = a.Prob(60);
        r[QStringLiteral("actividad")] = industria ? QStringLiteral("1") : QStringLiteral("0");
        if (industria) {
            const bool frontera = a.Prob(60);
            r[QStringLiteral("frontera")] = frontera ? QStringLiteral("1") : QStringLiteral("0");
            if (frontera)
                r[QStringLiteral("ubigeo2")] = QStringLiteral("230101");
        }
    }
    if (regimen == 4) {
        r[QStringLiteral("convenio")] = N(a.Entre(1, 4));
        // Eight digits padded with zeros: 42 gives "00000042".
        r[QStringLiteral("orden7842")] = QStringLiteral("%1").arg(a.Entre(1, 99999999), 8, 10, QLatin1Char('0'));
        r[Casilla(113)] = Importe(a.Entre(1, 50000), a);
    }
}

// Identification answers. The taxpayer number is typed only for a new declaration, because a
// stored one already holds it in its rows.
void Identificacion(Caso& c, Respuestas& r, Azar& a, int regimen)
{
    if (!c.guardada)
        r[QStringLiteral("ruc")] = c.ruc;
    r[QStringLiteral("telefono")] =
        a.Uno(std::vector<QString>{QStringLiteral("4234567"), QStringLiteral("4411223"), QStringLiteral("987654321"),
                                   QStringLiteral("91234567"), QStringLiteral("9123456"), QStringLiteral("123456"),
                                   QStringLiteral("014234567"), QString()});
    r[QStringLiteral("renta")] = N(regimen);
    // The person question applies only to regimes 0 and 5.
    if (regimen == 0 || regimen == 5)
        r[QStringLiteral("persona")] = a.Prob(75) ? QStringLiteral("0") : QStringLiteral("1");
    DetallesRegimen(c, r, a, regimen);
    // 80% of cases are not starting activities and answer the two yes/no follow-ups; the rest set
    // inicio to 1 and skip them.
    if (a.Prob(80)) {
        r[QStringLiteral("inicio")] = QStringLiteral("0");
        r[QStringLiteral("anterior")] = N(a.Entre(0, 1));
        r[QStringLiteral("precedente")] = N(a.Entre(0, 1));
    } else {
        r[QStringLiteral("inicio")] = QStringLiteral("1");
    }
    // Regime 5 always takes balance 1.
    r[QStringLiteral("balance")] = regimen == 5 ? QStringLiteral("1") : N(a.Entre(0, 1));
    // The suspension is asked for with the July balance only.
    if (c.anio >= 2013 && Valor(r, "balance") == QLatin1String("1")) {
        const bool suspension = a.Prob(20);
        r[QStringLiteral("suspension")] = suspension ? QStringLiteral("1") : QStringLiteral("0");
        if (suspension) {
            // A zero, nine random digits and "123": thirteen characters in all.
            r[QStringLiteral("numRes")] = QStringLiteral("0%1").arg(a.Entre(100000000, 999999999)) + QStringLiteral("123");
            const QDate desde(2013, 3, 22);
            // The notification date falls between 22/03/2013 and today.
            r[QStringLiteral("fechaNot")] = Fecha(desde.addDays(a.Entre(0, static_cast<int>(desde.daysTo(c.hoy)))));
        }
    }
    // rectifica is set in 10% of cases and left absent otherwise.
    if (a.Prob(10))
        r[QStringLiteral("rectifica")] = N(a.Entre(0, 1));
}

void Importes(Respuestas& r, Azar& a, int regimen, double uit)
{
    // A balanced balance sheet: assets 500 + 503 - 508, liabilities 532, equity 544.
    const qint64 x = a.Entre(1000, 900000);
    const qint64 y = a.Prob(70) ? a.Entre(0, 400000) : 0;
    const qint64 z = a.Prob(50) ? a.Entre(0, static_cast<int>((x + y) / 4)) : 0;
    const qint64 activo = x + y - z;
    const qint64 pasivo = a.Entre(0, static_cast<int>(activo));
    r[Casilla(500)] = Importe(x, a);
    // Boxes worth zero are left unanswered rather than typed as 0.
    if (y)
        r[Casilla(503)] = Importe(y, a);
    if (z)
        r[Casilla(508)] = Importe(z, a);
    r[Casilla(532)] = Importe(pasivo, a);
    r[Casilla(544)] = Importe(activo - pasivo, a);

    // The income statement; a small business's income is 461 - 462, kept under 1700 UIT.
    if (regimen == 5) {
        // Half of 1 to 1600 UIT, plus up to 999: at most 800 UIT and change. 461 holds income plus
        // cost, so 461 - 462 gives back the income.
        const qint64 ingreso = static_cast<qint64>(a.Entre(1, 1600) * uit / 2) + a.Entre(0, 999);
        const qint64 costo = a.Entre(0, 100000);
        r[Casilla(461)] = Importe(ingreso + costo, a);
        r[Casilla(462)] = Importe(costo, a);
        // Box 253 (250 - 251 - 252) brought to zero.
        r[Casilla(251)] = QStringLiteral("=250");
    } else if (a.Prob(80)) {
        const qint64 ventas = a.Entre(1000, 2000000);
        r[Casilla(461)] = Importe(ventas, a);
        r[Casilla(462)] = Importe(a.Entre(0, static_cast<int>(ventas)), a);
        if (a.Prob(50))
            r[Casilla(469)] = Importe(a.Entre(0, 50000), a);
        if (a.Prob(50))
            r[Casilla(476)] = Importe(a.Entre(0, 50000), a);
        if (a.Prob(20))
            r[Casilla(468)] = QStringLiteral("0");
    }
}

// Accountant answers in 70% of cases, then the legal representative's answers.
void Complementaria(Caso& c, Respuestas& r, Azar& a)
{
    if (a.Prob(70)) {
        r[Casilla(208)] = OtroRuc(c, a);
        r[QStringLiteral("zonaContador")] = a.Uno(std::vector<QString>{
            QStringLiteral("01"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("23"), QStringLiteral("25")});
        // Either 211 or 212 is answered, never both.
        if (a.Prob(70))
            r[Casilla(211)] = QStringLiteral("0%1").arg(a.Entre(1000, 9999));
        else
            r[Casilla(212)] = N(a.Entre(100, 99999));
        r[QStringLiteral("nombreA")] = a.Uno(std::vector<QString>{
            QStringLiteral("PEREZ GOMEZ"), QStringLiteral("VILLANUEVA DEL CASTILLO")});
        r[QStringLiteral("nombreN")] =
            a.Uno(std::vector<QString>{QStringLiteral("ANA MARIA"), QStringLiteral("JOSE FRANCISCO ALBERTO")});
    }
    // For a declarer of person type 1, 60% stop here and give no representative.
    if (Valor(r, "persona") == QLatin1String("1") && a.Prob(60))
        return;
    // Either document type 01 with an eight-character number starting with 0, or type 06 with
    // another taxpayer's number.
    if (a.Prob(70)) {
        r[QStringLiteral("tipoDoc")] = QStringLiteral("01");
        r[Casilla(226)] = QStringLiteral("0%1").arg(a.Entre(1000000, 9999999));
    } else {
        r[QStringLiteral("tipoDoc")] = QStringLiteral("06");
        r[Casilla(226)] = OtroRuc(c, a);
    }
    r[QStringLiteral("apellidoRL")] =
        a.Uno(std::vector<QString>{QStringLiteral("TORRES DIAZ"), QStringLiteral("FERNANDEZ DE LA TORRE")});
    r[QStringLiteral("nombreRL")] =
        a.Uno(std::vector<QString>{QStringLiteral("LUIS ALBERTO"), QStringLiteral("MARIA DEL PILAR ROSA")});
}

// ---- the slips

void Quita(Respuestas& r, std::initializer_list<const char*> campos)
{
    // Fields that are not present are simply skipped by erase.
    for (const char* campo : campos)
        r.erase(QString::fromLatin1(campo));
}

void Pon(Respuestas& r, const char* campo, const QString& valor)
{
    r[QString::fromLatin1(campo)] = valor;
}

// One of the values, or the field left out ("-").
void PonOQuita(Respuestas& r, Azar& a, const char* campo, const std::vector<QString>& valores)
{
    // A "-" in the list means removal, so a list that contains "-" makes absence one of the draws.
    const QString& v = a.Uno(valores);
    if (v == QLatin1String("-"))
        r.erase(QString::fromLatin1(campo));
    else
        Pon(r, campo, v);
}

// A date around today or another bound, valid or not, or one not finished.
QString FechaRara(const Caso& c, Azar& a, const QDate& limite)
{
    // Mixes the bound and the days around today with impossible days, half-typed masks and years
    // far in the past and far in the future.
    const int anio = c.hoy.year();
    const std::vector<QString> v = {
        kMascara,
        Fecha(limite.addDays(-1)),
        Fecha(limite),
        Fecha(c.hoy),
        Fecha(c.hoy.addDays(1)),
        Fecha(c.hoy.addMonths(1).addDays(-a.Entre(1, 20))),
        Fecha(QDate(anio - 1, 12, 31)),
        Fecha(QDate(anio, 1, 1)),
        QStringLiteral("31/02/%1").arg(anio),
        QStringLiteral("15/13/%1").arg(anio),
        QStringLiteral("00/04/%1").arg(anio),
        QStringLiteral("15/04/____"),
        QStringLiteral("__/__/%1").arg(anio),
        QStringLiteral("31/12/1849"),
        QStringLiteral("01/01/1850"),
        QStringLiteral("01/01/2500"),
        QStringLiteral("02/01/2500"),
    };
    return a.Uno(v);
}

// An answer of two options (or of the first two): none, the first, the second.
const std::vector<QString>& NingunaNoSi()
{
    // "-" drops the field when used through PonOQuita.
    static const std::vector<QString> v = {QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("1")};
    return v;
}

// How a user types a box that may be empty, blank, zero or an amount.
QString ComoTeclea(Azar& a)
{
    // Used only with Pon, so "-" here is typed as text rather than meaning removal. Blank, zero
    // forms, an amount in parentheses and leading blanks are all typed as given.
    return a.Uno(std::vector<QString>{QString(), QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("00"),
                                      QStringLiteral("(0)"), QStringLiteral("1,000"), QStringLiteral("1500"),
                                      QStringLiteral("-"), QStringLiteral("  7")});
}

bool Regimen(const Respuestas& r, int regimen)
{
    // True only when renta is present and equals the regime number as text, e.g. "5".
    const auto it = r.find(QStringLiteral("renta"));
    return it != r.end() && it->second == QString::number(regimen);
}

// The regime chosen, with its own answers complete when it was another.
void ConRegimen(const Caso& c, Respuestas& r, Azar& a, int regimen)
{
    // Nothing is added when the answers are already in that regime. Otherwise the regime's own
    // details are filled in, so the slip starts from a complete answer set.
    if (Regimen(r, regimen))
        return;
    Pon(r, "renta", N(regimen));
    DetallesRegimen(c, r, a, regimen);
}

// One kind of slip: a name for the report, a test of whether it applies to the case as it stands,
// and the change itself.
struct Desliz {
    const char* nombre;
    bool (*aplica)(const Caso&, const Respuestas&);
    Cambio cambio;
    // Slips with this flag are kept out of the second round after the first save.
    bool cambiaElMundo = false;   // changes what is stored before the window opens
};

bool Siempre(const Caso&, const Respuestas&)
{
    return true;
}

// The slip catalogue, built once. GeneraCaso draws only among the slips whose aplica test passes.
const std::vector<Desliz>& Deslices()
{
    static const std::vector<Desliz> v = {
        {"telefono", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             // Phone numbers that are too short, all zeros, blank or of odd lengths, or no phone
             // at all.
             PonOQuita(r, a, "telefono",
                       {QStringLiteral("12345"), QStringLiteral("1"), QStringLiteral("00000000"),
                        QStringLiteral("0000000"), QStringLiteral(" 0"), QStringLiteral("81234567"),
                        QStringLiteral("912345"), QStringLiteral("9"), QStringLiteral("  "),
                        QStringLiteral("9876543"), QStringLiteral("-")});
         }},
        {"sin-contribuyente", [](const Caso& c, const Respuestas&) { return !c.guardada; },
         [](Caso&, Respuestas& r, Azar&) { Quita(r, {"ruc"}); }},
        {"sin-regimen", Siempre, [](Caso&, Respuestas& r, Azar&) { Quita(r, {"renta"}); }},
        {"otro-regimen", Siempre,
         [](Caso&, Respuestas& r, Azar& a) { Pon(r, "renta", N(a.Entre(0, 5))); }},
        {"persona", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             PonOQuita(r, a, "persona", NingunaNoSi());
         }},
        {"fecha-5136", Siempre,
         [](Caso& c, Respuestas& r, Azar& a) {
             // Switches to regime 1 first, so the date slip lands on a question that is actually
             // asked.
             ConRegimen(c, r, a, 1);
             // In 20% of cases there is no date; otherwise an odd date around 1 January of today's
             // year.
             if (a.Prob(20))
                 Quita(r, {"f5136"});
             else
                 Pon(r, "f5136", FechaRara(c, a, QDate(c.hoy.year(), 1, 1)));
         }},
        {"amazonia", Siempre,
         [](Caso& c, Respuestas& r, Azar& a) {
             ConRegimen(c, r, a, 2);
             const std::vector<QString>& sn = NingunaNoSi();
             switch (a.Entre(0, 3)) {
             case 0:
                 // One answer changed or left out.
                 PonOQuita(r, a, a.Uno(std::vector<const char*>{"ubicAmazonia", "leyAmazonia", "domFiscal", "zona"}), sn);
                 break;
             case 1:
                 for (const char* campo : {"ubicAmazonia", "leyAmazonia", "domFiscal", "zona"})
                     PonOQuita(r, a, campo, sn);
                 break;
             case 2:
                 // A zone without its place code.
                 Pon(r, "domFiscal", QStringLiteral("1"));
                 // Makes the domicile question apply by setting the law answer to 1 when the place
                 // is not in the region.
                 if (Valor(r, "ubicAmazonia") != QLatin1String("1"))
                     Pon(r, "leyAmazonia", QStringLiteral("1"));
                 Pon(r, "zona", N(a.Entre(0, 1)));
                 // The place code is absent, empty or blank.
                 PonOQuita(r, a, "ubigeo", {QStringLiteral("-"), QString(), QStringLiteral(" ")});
                 break;
             default:
                 Pon(r, "ubicAmazonia", QStringLiteral("0"));
                 PonOQuita(r, a, "leyAmazonia", sn);
                 break;
             }
         }},
        {"frontera", Siempre,
         [](Caso& c, Respuestas& r, Azar& a) {
             ConRegimen(c, r, a, 3);
             const std::vector<QString>& sn = NingunaNoSi();
             // Case 0 leaves no activity answer. Case 1 gives industry without the frontier
             // answer.
             switch (a.Entre(0, 3)) {
             case 0:
                 Quita(r, {"actividad"});
                 break;
             case 1:
                 Pon(r, "actividad", QStringLiteral("1"));
                 Quita(r, {"frontera"});
                 break;
             case 2:
                 // A frontier domicile without its place code.
                 Pon(r, "actividad", QStringLiteral("1"));
                 Pon(r, "frontera", QStringLiteral("1"));
                 PonOQuita(r, a, "ubigeo2", {QStringLiteral("-"), QString(), QStringLiteral(" ")});
                 break;
             default:
                 PonOQuita(r, a, "actividad", sn);
                 PonOQuita(r, a, "frontera", sn);
                 // Unlike case 2, the frontier place code may stay valid here.
                 PonOQuita(r, a, "ubigeo2", {QStringLiteral("-"), QString(), QStringLiteral("230101")});
                 break;
             }
         }},
        {"convenio", Siempre,
         [](Caso& c, Respuestas& r, Azar& a) {
             ConRegimen(c, r, a, 4);
             switch (a.Entre(0, 2)) {
             case 0:
                 Quita(r, {"convenio"});
                 break;
             case 1:
                 // Order numbers of other lengths than eight, blank, all zeros, or absent.
                 PonOQuita(r, a, "orden7842",
                           {QStringLiteral("-"), QString(), QString(), QStringLiteral("1234567"),
                            QStringLiteral(" 1234567"), QStringLiteral("123456789"), QStringLiteral("        "),
                            QStringLiteral("00000000")});
                 break;
             default:
                 // Box 113 typed in one of the ComoTeclea forms.
                 Pon(r, "c113", ComoTeclea(a));
                 break;
             }
         }},
        {"inicio", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             const std::vector<QString>& sn = NingunaNoSi();
             // Each follow-up is changed only half of the time, independently of the other.
             PonOQuita(r, a, "inicio", sn);
             if (a.Prob(50))
                 PonOQuita(r, a, "anterior", sn);
             if (a.Prob(50))
                 PonOQuita(r, a, "precedente", sn);
         }},
        {"balance", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             PonOQuita(r, a, "balance", NingunaNoSi());
         }},
        {"suspension", [](const Caso& c, const Respuestas&) { return c.anio >= 2013; },
         [](Caso& c, Respuestas& r, Azar& a) {
             // Balance 1 in 70% of cases, so the suspension question usually applies.
             if (a.Prob(70))
                 Pon(r, "balance", QStringLiteral("1"));
             // The repeated "1" makes yes three draws in five.
             PonOQuita(r, a, "suspension", {QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("1"),
                                            QStringLiteral("1"), QStringLiteral("1")});
             // A well-formed thirteen-character number among numbers of other lengths, all zeros,
             // one with a trailing blank, or none.
             PonOQuita(r, a, "numRes",
                       {QStringLiteral("-"), QString(), QStringLiteral("123"), QStringLiteral("0000000000000"),
                        QStringLiteral("0123456789012"), QStringLiteral("01234567890123"),
                        QStringLiteral("012345678901 ")});
             if (a.Prob(20))
                 Quita(r, {"fechaNot"});
             else
                 Pon(r, "fechaNot", FechaRara(c, a, QDate(2013, 3, 22)));
         }},
        {"activo", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             // Every asset box is removed; half the time one asset box, or 530, is then typed
             // blank, as zero or empty.
             Quita(r, {"c500", "c503", "c508"});
             if (a.Prob(50))
                 Pon(r, a.Uno(std::vector<const char*>{"c500", "c503", "c508", "c530"}),
                     a.Uno(std::vector<QString>{QStringLiteral(" "), QStringLiteral("0"), QString()}));
         }},
        {"pasivo-patrimonio", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             // The section's box taken away, and perhaps another of the section typed.
             const bool pasivo = a.Prob(50);
             // pasivo picks which section loses its box.
             Quita(r, {pasivo ? "c532" : "c544"});
             if (a.Prob(60))
                 Pon(r, a.Uno(pasivo ? std::vector<const char*>{"c532", "c542"} : std::vector<const char*>{"c544", "c553"}),
                     a.Uno(std::vector<QString>{QStringLiteral(" "), QStringLiteral("0"), QString()}));
         }},
        {"descuadre", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             // Overwrites 503 with a small amount or "(5)", so the asset side almost always stops
             // matching 532 plus 544.
             Pon(r, "c503", a.Uno(std::vector<QString>{QStringLiteral("1"), QStringLiteral("300"), QStringLiteral("(5)")}));
         }},
        {"alternativas", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             // Alternative box pairs: 550 with 551, 552 with 553, one of 552 and 553 with no
             // income statement, or 550 alone.
             switch (a.Entre(0, 3)) {
             case 0:
                 Pon(r, "c550", QStringLiteral("100"));
                 Pon(r, "c551", QStringLiteral("100"));
                 break;
             case 1:
                 Pon(r, "c552", QStringLiteral("50"));
                 Pon(r, "c553", a.Prob(50) ? QStringLiteral("50") : QStringLiteral(" "));
                 break;
             case 2:
                 // Box 552 or 553 with no income statement.
                 Pon(r, a.Prob(50) ? "c552" : "c553", QStringLiteral("50"));
                 Quita(r, {"c461", "c462", "c468", "c469", "c476", "c477", "c478"});
                 break;
             default:
                 Pon(r, "c550", QStringLiteral("100"));
                 break;
             }
         }},
        {"477-478", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             // Boxes 477 and 478 absent, empty, blank, in zero forms, or with an amount.
             PonOQuita(r, a, "c477", {QStringLiteral("-"), QString(), QStringLiteral(" "), QStringLiteral("0"),
                                      QStringLiteral("00"), QStringLiteral("(0)"), QStringLiteral("1,000")});
             PonOQuita(r, a, "c478", {QStringLiteral("-"), QString(), QStringLiteral(" "), QStringLiteral("0"),
                                      QStringLiteral("00"), QStringLiteral("(0)"), QStringLiteral("250")});
         }},
        {"108-perdidas", Siempre,
         [](Caso& c, Respuestas& r, Azar& a) {
             Pon(r, "c108", ComoTeclea(a));
             // Sets how many loss rows the stored world gets (0 to 2). Whether they belong to
             // another period is decided only when there is at least one. This change to what is
             // stored is why the slip carries the flag.
             c.filasPerdida = a.Entre(0, 2);
             c.perdidasDeOtroPeriodo = c.filasPerdida && a.Prob(20);
             // For a new declaration, 30% of the time, a loss is typed into the editor as
             // year:amount.
             if (!c.guardada && a.Prob(30))
                 Pon(r, "perdidaEditor", a.Uno(std::vector<QString>{QStringLiteral("2011:4000"),
                                                                    QStringLiteral("2012:1,500"),
                                                                    QStringLiteral("1949:100")}));
         }, true},
        {"mype-limites", [](const Caso& c, const Respuestas&) { return c.anio >= 2013; },
         [](Caso& c, Respuestas& r, Azar& a) {
             if (a.Prob(70))
                 Pon(r, "renta", QStringLiteral("5"));
             // k is 15, 300 or 1700, with 300 and 1700 twice as likely as 15. The nudge of -1, 0
             // or 1 puts income one below, on or one above k UIT; e.g. a UIT of 3700 and k of 1700
             // give 6,290,000 plus the nudge.
             const int k = a.Uno(std::vector<int>{15, 300, 300, 1700, 1700});
             const qint64 ingreso = static_cast<qint64>(k * c.uit) + a.Entre(-1, 1);
             const qint64 costo = a.Prob(50) ? a.Entre(0, 5000) : 0;
             Pon(r, "c461", Importe(ingreso + costo, a));
             Pon(r, "c462", Importe(costo, a));
             Quita(r, {"c473", "c475", "c477"});
             PonOQuita(r, a, "balance", {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-")});
             // Apart from "=250", box 251 is removed or typed as 0 or 10.
             PonOQuita(r, a, "c251", {QStringLiteral("=250"), QStringLiteral("-"), QStringLiteral("0"), QStringLiteral("10")});
         }},
        {"253", [](const Caso&, const Respuestas& r) { return Regimen(r, 5); },
         [](Caso&, Respuestas& r, Azar& a) {
             // Regime 5 only: 251 or 252 is typed in a ComoTeclea form.
             Pon(r, a.Prob(50) ? "c251" : "c252", ComoTeclea(a));
         }},
        {"contador", Siempre,
         [](Caso& c, Respuestas& r, Azar& a) {
             // Accountant number absent, empty, ten digits long, with a leading blank, the
             // declarer's own, or another number from the pool.
             PonOQuita(r, a, "c208",
                       {QStringLiteral("-"), QString(), QStringLiteral("20000000002"), QStringLiteral("2000000000"),
                        c.ruc, QStringLiteral(" 20000000001"), QStringLiteral("20100070970"),
                        QStringLiteral("10456789124")});
             if (a.Prob(40))
                 PonOQuita(r, a, "zonaContador", {QStringLiteral("-"), QStringLiteral("00"), QStringLiteral("15")});
             if (a.Prob(40)) {
                 PonOQuita(r, a, "c211", {QStringLiteral("-"), QString(), QStringLiteral(" "), QStringLiteral("01234")});
                 PonOQuita(r, a, "c212", {QStringLiteral("-"), QString(), QStringLiteral("777")});
             }
         }},
        {"representante", Siempre,
         [](Caso& c, Respuestas& r, Azar& a) {
             // Adds document types beyond the two that the complete answers use, or no type at
             // all.
             PonOQuita(r, a, "tipoDoc",
                       {QStringLiteral("-"), QStringLiteral("01"), QStringLiteral("06"), QStringLiteral("04"),
                        QStringLiteral("07")});
             // Numbers of several lengths, including the declarer's own.
             PonOQuita(r, a, "c226",
                       {QStringLiteral("-"), QString(), QStringLiteral("1234567"), QStringLiteral("07654321"),
                        QStringLiteral("123456789"), QStringLiteral("20000000001"), QStringLiteral("20100070971"),
                        c.ruc});
             if (a.Prob(40))
                 PonOQuita(r, a, "apellidoRL", {QStringLiteral("-"), QString(), QStringLiteral(" ")});
             if (a.Prob(40))
                 PonOQuita(r, a, "nombreRL", {QStringLiteral("-"), QString(), QStringLiteral(" ")});
         }},
        {"duplicada", [](const Caso& c, const Respuestas&) { return !c.guardada; },
         [](Caso& c, Respuestas&, Azar&) { c.duplicada = true; }, true},
        {"periodo-enero-junio", [](const Caso& c, const Respuestas&) { return c.guardada && c.anio >= 2013; },
         [](Caso& c, Respuestas&, Azar& a) { c.mes = a.Prob(50) ? QStringLiteral("01") : QStringLiteral("06"); }, true},
        {"alternativas-guardadas", [](const Caso& c, const Respuestas&) { return c.guardada; },
         [](Caso& c, Respuestas&, Azar& a) {
             // Both boxes of a pair stored: typed, the second would be refused.
             const bool primeras = a.Prob(50);
             // The same value goes into both boxes of whichever pair is drawn.
             c.filasRaras.emplace_back(primeras ? QStringLiteral("550") : QStringLiteral("552"), QStringLiteral("100"));
             c.filasRaras.emplace_back(primeras ? QStringLiteral("551") : QStringLiteral("553"), QStringLiteral("100"));
         }, true},
        {"filas-raras", [](const Caso& c, const Respuestas&) { return c.guardada; },
         [](Caso& c, Respuestas&, Azar& a) {
             // Odd stored rows; each slip picks one. In FilasGuardadas it replaces a row with the
             // same code, or is appended if there is none.
             const std::vector<std::pair<QString, QString>> raras = {
                 {QStringLiteral("056"), QStringLiteral("9")},   {QStringLiteral("608"), QStringLiteral("-1")},
                 {QStringLiteral("813"), QStringLiteral("2")},   {QStringLiteral("810"), QStringLiteral("1")},
                 {QStringLiteral("809"), QStringLiteral("1")},   {QStringLiteral("200"), QStringLiteral("20139999")},
                 {QStringLiteral("209"), QStringLiteral("26")},  {QStringLiteral("209"), QStringLiteral("00")},
                 {QStringLiteral("225"), QStringLiteral("06")},  {QStringLiteral("113"), QStringLiteral("1,234")},
                 {QStringLiteral("804"), QStringLiteral("0")},   {QStringLiteral("611"), QStringLiteral("1")},
                 {QStringLiteral("613"), QStringLiteral("__/__/____")}};
             c.filasRaras.push_back(a.Uno(raras));
         }, true},
        {"rectifica", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             PonOQuita(r, a, "rectifica", NingunaNoSi());
         }},
        {"nombres-largos", Siempre,
         [](Caso&, Respuestas& r, Azar& a) {
             // A 21-letter name. FilasGuardadas stores names cut to 15 characters.
             Pon(r, a.Uno(std::vector<const char*>{"nombreA", "nombreN", "apellidoRL", "nombreRL"}),
                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
         }},
    };
    return v;
}

// What the user changes to go from one set of answers to the other (kNinguna: taken away).
Respuestas Diferencia(const Respuestas& antes, const Respuestas& despues)
{
    // Fields that are new or changed in despues take its value; fields found only in antes take
    // kNinguna; unchanged fields are left out. e.g. antes {a:1, b:2} and despues {a:1, b:3, c:4}
    // give {b:3, c:4}.
    Respuestas d;
    for (const auto& [campo, valor] : despues)
        if (!antes.count(campo) || antes.at(campo) != valor)
            d[campo] = valor;
    for (const auto& [campo, valor] : antes)
        if (!despues.count(campo))
            d[campo] = kNinguna;
    return d;
}

} // namespace

// A whole case from seed and number; the UIT table is only read.
Caso GeneraCaso(std::uint64_t semilla, std::uint64_t numero, const Uits& uits)
{
    Azar a(semilla, numero);
    Caso c;
    c.numero = numero;
    // Years are weighted by repetition: 2014 three times in ten, 2011 once.
    c.anio = a.Uno(std::vector<int>{2011, 2012, 2012, 2013, 2013, 2014, 2014, 2014, 2015, 2015});
    // 30% of cases start from a stored declaration.
    c.guardada = a.Prob(30);
    // Today: mostly in the declaration's year; a stored one may be opened the year after.
    const int anioHoy = c.guardada && a.Prob(20) ? c.anio + 1 : c.anio;
    // 15 September in three draws of five.
    c.hoy = a.Uno(std::vector<QDate>{QDate(anioHoy, 9, 15), QDate(anioHoy, 9, 15), QDate(anioHoy, 9, 15),
                                      QDate(anioHoy, 12, 31), QDate(anioHoy, 4, 10)});
    c.ruc = a.Uno(Contribuyentes());
    c.uit = Uit(uits, c.anio);
    // Regime 5 is offered only from 2013 on; regime 0 is the most likely.
    const int regimen = c.anio >= 2013 ? a.Uno(std::vector<int>{0, 0, 0, 1, 2, 3, 4, 5, 5})
                                       : a.Uno(std::vector<int>{0, 0, 0, 1, 2, 3, 4});
    Respuestas r;
    Identificacion(c, r, a, regimen);
    Importes(r, a, regimen, c.uit);
    Complementaria(c, r, a);
    // 20% of cases get losses in box 108, with 1 or 2 loss rows.
    if (a.Prob(20)) {
        r[QStringLiteral("c108")] = Importe(a.Entre(100, 20000), a);
        c.filasPerdida = a.Entre(1, 2);
    }
    const Respuestas base = r;
    if (c.guardada)
        c.mes = MesDelBalance(c.anio, Valor(r, "balance"));

    // A few slips: none in about a fifth of the declarations.
    const int cuantos = a.Uno(std::vector<int>{0, 0, 1, 1, 1, 2, 2, 3, 4});
    const std::vector<Desliz>& deslices = Deslices();
    for (int i = 0; i < cuantos; ++i) {
        // Applicability is tested again each round, because earlier slips change c and r. The same
        // slip may be drawn twice. Slips that always apply keep the list from being empty.
        std::vector<const Desliz*> posibles;
        for (const Desliz& d : deslices)
            if (d.aplica(c, r))
                posibles.push_back(&d);
        const Desliz* d = a.Uno(posibles);
        d->cambio(c, r, a);
        c.cambiosHechos << QString::fromLatin1(d->nombre);
    }

    // Drawn after the slips; Descripcion notes it when false.
    c.cambiaRegimen = a.Prob(70);

    // Now and then, another slip after the first save, and a second save.
    if (a.Prob(20)) {
        // The second round works on a copy, so cambios2 is the difference from the first set of
        // answers. Slips that change the stored world are left out of this round.
        Respuestas despues = r;
        std::vector<const Desliz*> posibles;
        for (const Desliz& d : deslices)
            if (d.aplica(c, despues) && !d.cambiaElMundo)
                posibles.push_back(&d);
        const Desliz* d = a.Uno(posibles);
        d->cambio(c, despues, a);
        c.cambiosHechos << QStringLiteral("después:") + QString::fromLatin1(d->nombre);
        c.cambios2 = Diferencia(r, despues);
    }

    if (!c.guardada) {
        // A new declaration types every answer, so the changes are the whole set.
        c.cambios = r;
        return c;
    }
    // A stored declaration: its rows hold the complete answers; the user makes the slips
    // on the window.
    c.inicio = base;
    // Only what the slips changed is typed over the stored answers.
    c.cambios = Diferencia(base, r);
    return c;
}

QString PeriodoGuardado(const Caso& c)
{
    // Year followed by the two-digit month: 2013 and "08" give "201308".
    return QString::number(c.anio) + c.mes;
}

QString PeriodoPrevisto(const Caso& c)
{
    if (c.guardada)
        return PeriodoGuardado(c);
    // For a new declaration the month comes from the typed balance answer; an absent answer counts
    // as not "1".
    return QString::number(c.anio) + MesDelBalance(c.anio, Valor(c.cambios, "balance"));
}

// The rows of a stored declaration, built from its complete starting answers plus the odd rows.
std::vector<std::pair<QString, QString>> FilasGuardadas(const Caso& c)
{
    const Respuestas& r = c.inicio;
    std::vector<std::pair<QString, QString>> f;
    auto valor = [&r](const char* campo) { return Valor(r, campo); };
    auto pon = [&f](const char* codigo, const QString& v) {
        // Blank values produce no row, so an absent answer never stores an empty one.
        if (!v.trimmed().isEmpty())
            f.emplace_back(QString::fromLatin1(codigo), v);
    };
    // renta 0 to 5 indexes this table: e.g. regime 2 stores "2" and regime 5 stores "8".
    static const char* const codigosRegimen[] = {"4", "1", "2", "3", "6", "8"};
    const QString renta = valor("renta");
    // -1 when there is no regime, which skips 056 and every regime block.
    const int regimen = renta.isEmpty() ? -1 : renta.toInt();
    pon("002", c.ruc);
    pon("007", PeriodoGuardado(c));
    pon("028", valor("telefono"));
    if (regimen >= 0)
        pon("056", QString::fromLatin1(codigosRegimen[regimen]));
    if (regimen == 0 || regimen == 5)
        pon("813", valor("persona"));
    if (regimen == 1) {
        const QString d = valor("f5136");
        // dd/MM/yyyy reordered as yyyyMMdd: 15/03/2014 becomes 20140315.
        pon("200", d.mid(6, 4) + d.mid(3, 2) + d.mid(0, 2));
    }
    if (regimen == 2) {
        pon("809", valor("ubicAmazonia"));
        pon("810", valor("leyAmazonia"));
        pon("860", valor("domFiscal"));
        pon("811", valor("zona"));
        pon("812", valor("ubigeo"));
    }
    if (regimen == 3) {
        pon("601", valor("actividad"));
        pon("602", valor("frontera"));
        pon("603", valor("ubigeo2"));
    }
    if (regimen == 4) {
        pon("804", valor("convenio"));
        pon("224", valor("orden7842"));
    }
    pon("605", valor("inicio"));
    pon("606", valor("precedente"));
    pon("607", valor("anterior"));
    pon("608", valor("balance"));
    // From 2013 on, 609 is always 0, and 611 defaults to 0 when suspension was never answered.
    if (c.anio >= 2013) {
        pon("609", QStringLiteral("0"));
        pon("611", valor("suspension").isEmpty() ? QStringLiteral("0") : valor("suspension"));
        if (valor("suspension") == QLatin1String("1")) {
            pon("612", valor("numRes"));
            pon("613", valor("fechaNot"));
        }
    }
    // The number of loss rows; 0 still gives a row, since "0" is not blank.
    pon("662", QString::number(c.filasPerdida));
    pon("721", QStringLiteral("1.6"));
    // Names are cut to 15 characters.
    pon("815", valor("nombreA").left(15));
    pon("816", valor("nombreN").left(15));
    pon("817", valor("apellidoRL").left(15));
    pon("818", valor("nombreRL").left(15));
    pon("209", valor("zonaContador"));
    pon("225", valor("tipoDoc"));
    // Boxes as stored: whole numbers without separators, the other texts as typed.
    for (const auto& [campo, v] : r) {
        // Only box answers, whose keys start with c, are stored; formulas such as "=250" are not.
        if (!campo.startsWith(QLatin1Char('c')) || v.startsWith(QLatin1Char('=')))
            continue;
        QString s = v.trimmed();
        // Parentheses mark a negative: "(1,500)" becomes -1500, and "1,000" becomes 1000.
        const bool negativo = s.startsWith(QLatin1Char('('));
        s.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        bool numero = false;
        const qint64 n = s.toLongLong(&numero);
        const QString codigo = campo.mid(1);
        // Boxes that hold identifiers keep their text, so a leading zero in 211 or 226 survives.
        const bool texto = codigo == QLatin1String("208") || codigo == QLatin1String("211")
                           || codigo == QLatin1String("212") || codigo == QLatin1String("226");
        // Text that does not parse as a number, such as "-", is stored as typed, trimmed.
        pon(codigo.toLatin1().constData(), texto || !numero ? v.trimmed() : QString::number(negativo ? -n : n));
    }
    // e.g. the odd row 056=9 replaces the regime code row.
    for (const auto& [codigo, v] : c.filasRaras) {
        const auto it = std::find_if(f.begin(), f.end(), [&](const auto& p) { return p.first == codigo; });
        if (it != f.end())
            it->second = v;
        else
            f.emplace_back(codigo, v);
    }
    return f;
}

// One line holding the kind and period, today, the taxpayer, the slips and losses; for a stored
// case, its starting answers and odd rows; then the changes and any second round.
QString Caso::Descripcion() const
{
    QStringList partes;
    partes << (guardada ? QStringLiteral("guardada ") + QString::number(anio) + mes
                        : QStringLiteral("nueva ") + QString::number(anio))
           << QStringLiteral("hoy=") + hoy.toString(QStringLiteral("dd/MM/yyyy")) << QStringLiteral("ruc=") + ruc;
    if (!cambiosHechos.isEmpty())
        partes << QStringLiteral("deslices=") + cambiosHechos.join(QLatin1Char(','));
    if (filasPerdida)
        partes << QStringLiteral("perdidas=%1%2").arg(filasPerdida).arg(perdidasDeOtroPeriodo ? "(otro periodo)" : "");
    if (duplicada)
        partes << QStringLiteral("duplicada");
    auto lista = [](const Respuestas& r) {
        QStringList l;
        for (const auto& [campo, v] : r)
            l << campo + QLatin1Char('=') + QLatin1Char('"') + v + QLatin1Char('"');
        return l.join(QLatin1Char(' '));
    };
    if (guardada) {
        partes << QStringLiteral("| guardado: ") + lista(inicio);
        QStringList raras;
        for (const auto& [codigo, v] : filasRaras)
            raras << codigo + QLatin1Char('=') + v;
        if (!raras.isEmpty())
            partes << QStringLiteral("filas-raras: ") + raras.join(QLatin1Char(' '));
    }
    partes << QStringLiteral("| cambios: ") + lista(cambios);
    if (!cambiaRegimen)
        partes << QStringLiteral("(no al cambio de regimen)");
    if (!cambios2.empty())
        partes << QStringLiteral("| despues: ") + lista(cambios2);
    return partes.join(QLatin1Char(' '));
}

} // namespace diferencial
