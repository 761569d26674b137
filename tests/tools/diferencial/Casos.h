#pragma once
// Declarations made up from a seed and a number: the same seed and number always give the
// same declaration, whatever was made before it, so that a run can be cut into pieces.
//
// A declaration starts complete by every rule of its regime and year, then takes a few
// changes, each the kind of slip a user makes (a phone too short, an answer left out, a
// box typed "(0)", a representative's DNI of seven digits...), so that most rules both
// pass and fail over a run.
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace diferencial {

// A small generator of its own (splitmix64), so that the numbers do not depend on the
// standard library's distributions.
class Azar {
public:
    Azar(std::uint64_t semilla, std::uint64_t numero);
    std::uint64_t Siguiente();
    int Entre(int desde, int hasta);   // both included
    bool Prob(int porCiento);
    template <typename T>
    const T& Uno(const std::vector<T>& v)
    {
        return v.at(static_cast<std::size_t>(Entre(0, static_cast<int>(v.size()) - 1)));
    }

private:
    std::uint64_t estado_;
};

// The answers of a declaration by field name (see the window's driver for the fields and
// the order in which a user gives them). An option array takes the chosen index; a field
// that is not there is not touched (an option array: none chosen). A box is "cNNN".
using Respuestas = std::map<QString, QString>;

// A box's field name.
QString Casilla(int n);

// The value of a field; "" when it is not there.
QString Valor(const Respuestas& r, const char* campo);

// What a user's change on a stored declaration says to take an answer away: no option
// chosen, an empty text.
inline const QString kNinguna = QStringLiteral("<ninguna>");

// The month of a year's period for a balance-date index ("" when none is chosen: the
// first).
QString MesDelBalance(int anio, const QString& balance);

// What a declaration is and the world its window opens on.
struct Caso {
    std::uint64_t numero = 0;
    int anio = 2014;            // year of the declaration
    QDate hoy;                  // the clock's date
    double uit = 0;             // the tax unit of the year
    bool guardada = false;      // reopened through Modificar; otherwise new
    QString ruc;                // the taxpayer (a stored declaration's, or the one chosen)
    QString mes;                // a stored declaration's month
    Respuestas inicio;          // a stored declaration: the answers its rows hold
    Respuestas cambios;         // what the user answers, types and chooses on the window
    bool cambiaRegimen = true;  // the answer to the question a change of regime asks
    Respuestas cambios2;        // after the first Grabar: changed, and Grabar again
    std::vector<std::pair<QString, QString>> filasRaras;   // stored rows beside the answers'
    int filasPerdida = 0;       // loss rows stored beforehand
    bool perdidasDeOtroPeriodo = false;   // ... under another period
    bool duplicada = false;     // a new declaration whose key is already stored
    QStringList cambiosHechos;  // names of the slips taken

    // One line that says all of the above, for the record.
    QString Descripcion() const;
};

// The tax units of the workspace by year (PARAM '404'); incomes are made around them.
using Uits = std::map<int, double>;

// The taxpayers the list offers.
const std::vector<QString>& Contribuyentes();

Caso GeneraCaso(std::uint64_t semilla, std::uint64_t numero, const Uits& uits);

// The period a stored declaration keeps: year and month.
QString PeriodoGuardado(const Caso& c);

// The period of the declaration once its balance date is chosen: a stored one's, or the
// year with the month of the balance date the user answers.
QString PeriodoPrevisto(const Caso& c);

// The DET rows of a stored declaration's answers (code, value), as the save leaves them.
std::vector<std::pair<QString, QString>> FilasGuardadas(const Caso& c);

} // namespace diferencial
