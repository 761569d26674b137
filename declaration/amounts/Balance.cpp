// Totals of the balance sheet.
#include "declaration/amounts/CasillasModelo.h"

#include "common/Runtime.h"

using zav::Format;

// A total of boxes none of which holds anything is empty, not zero.
bool CasillasModelo::TodasVacias(int desde, int hasta) const
{
    for (int n = desde; n <= hasta; ++n)
        if (!Vacia(n))
            return false;
    return true;
}

// Adds boxes 500 to 530 into 531, subtracting the five contra-asset lines: with 500 at 100 and 508
// at 20, the total is 80.
void CasillasModelo::Calcular531()
{
    // When every box in the range is empty, 531 is cleared and the sum is skipped.
    if (TodasVacias(500, 530)) {
        PonTexto(531, QString());
        return;
    }
    double total = 0;
    for (int n = 500; n <= 530; ++n) {
        // Contra-asset lines are subtracted whatever their sign.
        const bool resta = n == 508 || n == 517 || n == 524 || n == 527 || n == 528;
        total += resta ? -Abs(n) : Importe(n);
    }
    PonTexto(531, Format(total, kMascaraSigno));
}

void CasillasModelo::Calcular543()
{
    if (TodasVacias(532, 542)) {
        PonTexto(543, QString());
        return;
    }
    double total = 0;
    for (int n = 532; n <= 542; ++n)
        total += Importe(n);
    PonTexto(543, Format(total, kMascaraNormal));
}

void CasillasModelo::Calcular554()
{
    // There is no empty check here, so with every box empty 554 shows a formatted zero, not a
    // blank.
    const double total = Importe(544) + Importe(545) + Importe(546) + Importe(547) + Importe(548) + Importe(549) +
        Importe(550) - Abs(551) + Importe(552) - Abs(553);
    PonTexto(554, Format(total, kMascaraSigno));
}

void CasillasModelo::Calcular555()
{
    // Reads 543 and 554 as stored, so Calcular543 and Calcular554 must run first.
    PonTexto(555, Format(Importe(543) + Importe(554), kMascaraSigno));
}
