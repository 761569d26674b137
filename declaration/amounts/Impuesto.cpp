// Taxable income, tax loss and the tax of the period.
#include "declaration/amounts/CasillasModelo.h"

#include "common/Runtime.h"

#include <cmath>
#include <optional>

using zav::Format;

// Box 110 is 106 less the absolute values of 108 and 150, floored at "0", and blank only when all
// three are empty. Box 111 also subtracts 107 and keeps only a shortfall, in parentheses. Example:
// 106=1000, 107=300, 108=200, 150=600 gives 110 = 200 and 111 = -100, shown "(100)". Box 113 is
// then recomputed from the new 110.
void CasillasModelo::Calcular110y111()
{
    if (Vacia(106) && Vacia(108) && Vacia(150)) {
        PonTexto(110, QString());
    } else {
        PonTexto(110, Format(Importe(106) - Abs(108) - Abs(150), kMascaraNormal));
        // Importe reads back the text just written, so the floor applies to the formatted amount.
        if (Importe(110) < 0)
            PonTexto(110, QStringLiteral("0"));
    }

    if (Vacia(106) && Vacia(107) && Vacia(108) && Vacia(150)) {
        PonTexto(111, QString());
    } else {
        const double x = Importe(106) - Abs(107) - Abs(108) - Abs(150);
        PonTexto(111, x < 0 ? Format(std::fabs(x), kMascaraDeduccion) : QStringLiteral("0"));
    }
    Calcular113();
}

// Sets box 113 from the taxable income in box 110, using the regime answers in resp_.
void CasillasModelo::Calcular113()
{
    const double t = Importe(110);
    // nullopt: no rate for the answers given so far.
    std::optional<double> impuesto;
    const RespuestasFrm947& r = resp_;

    switch (r.optRenta) {
    case 0: {
        // A declaration opened from the list keeps its period; a sent one is never touched.
        const DatosModulo modulo = V().Modulo();
        QString periodo = modulo.Periodo;
        if (!modulo.ModoEnviadas && !modulo.PeriodoSel.isEmpty()) {
            periodo = modulo.PeriodoSel;
            V().PeriodoElegido(periodo);
        }
        // A period that does not start with a year gives 0, which falls to the last branch.
        // Example: "201806" gives 2018, so the rate is 29.5%.
        const int anio = AnioPeriodo(periodo);
        // Any person answer other than 0 or 1 makes the tax 0 under every year.
        if (r.OptPersona != 0 && r.OptPersona != 1)
            impuesto = 0;
        else if (anio >= 2017)
            impuesto = t * 0.295;
        else if (anio >= 2015)
            impuesto = t * 0.28;
        else if (anio >= 2004)
            impuesto = t * 0.3;
        else
            impuesto = r.OptPersona == 0 ? t * 0.27 : t * 0.3;
        break;
    }
    case 1:
        impuesto = t * 0.15;
        break;
    case 2: {
        auto domicilio = [&]() -> std::optional<double> {
            if (r.OptDomFiscal == 1) {
                if (r.OptZona == 0)
                    return t * 0.1;
                if (r.OptZona == 1)
                    return t * 0.05;
                return std::nullopt;
            }
            if (r.OptDomFiscal == 0)
                return t * 0.3;
            return std::nullopt;
        };
        // Neither located in the Amazon region nor under its law gives 30%; either one sends the
        // rate to the domicile answers. Any other combination leaves no rate.
        if (r.OptUbicAmazonia == 0 && r.OptLeyAmazonia == 0)
            impuesto = t * 0.3;
        else if (r.OptUbicAmazonia == 1 || r.OptLeyAmazonia == 1)
            impuesto = domicilio();
        break;
    }
    case 3:
        if (r.OptActividad == 0)
            impuesto = t * 0.3;
        else if (r.OptFrontera == 1)
            impuesto = t * 0.1;
        else
            impuesto = t * 0.3;
        break;
    // The first 15 tax units are taxed at 10% and the rest at 29.5%. Example: a unit of 4000 gives
    // u=60000, and t=100000 gives 6000 + 40000*0.295 = 17800.
    case 5: {
        const double u = 15 * ValorUIT(r.mUIT);
        impuesto = t <= u ? t * 0.1 : u * 0.1 + (t - u) * 0.295;
        break;
    }
    default:
        break;
    }

    const bool libre = r.optRenta != 0 && r.optRenta != 1 && r.optRenta != 2 && r.optRenta != 3 && r.optRenta != 5;
    if (impuesto) {
        // A rate greys the box and keeps its MaxLength. A listed regime with no rate yet leaves
        // the box's state as it was.
        PonEstado(113, EstadoCasilla{true, true, kColorGris, Estado(113).MaxLength});
    } else if (libre) {
        // Stability agreement or no regime yet: the user types the tax.
        PonEstado(113, EstadoCasilla{true, false, kColorBlanco, Estado(113).MaxLength});
    }

    // In a free regime the text the user typed in 113 is kept.
    if (libre)
        return;
    // A shortfall in 111 makes the tax "0". A listed regime without a rate also writes "0".
    if (Importe(111) < 0)
        PonTexto(113, QStringLiteral("0"));
    else
        PonTexto(113, Format(impuesto.value_or(0), kMascaraNormal));
}
