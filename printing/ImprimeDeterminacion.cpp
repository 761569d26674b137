// Page 4: the determination of the tax, the identification by regime, the payment
// system and the assistants of boxes 473 and 477.
#include "common/Runtime.h"
#include "printing/EstadoImpresion.h"
#include "printing/FilasReporte.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/Procedimientos.h"

namespace {

// The tax determination rows, printed in this order. Box 150 sits between 108 and 110 rather than
// in number order.
constexpr FilaCasilla kDeterminacion[] = {
    {100, u"Utilidad antes del impuesto"},
    {101, u"Pérdida del ejercicio"},
    {103, u"(+) Adiciones para determinar la renta imponible"},
    {105, u"(-) Deducciones para determinar la renta imponible"},
    {106, u"Renta neta del ejercicio"},
    {107, u"Pérdida del ejercicio"},
    {108, u"(-) Pérdida tributaria compensable de ejercicios anteriores"},
    {150, u"Inversión en amazonía"},
    {110, u"Renta Neta Imponible"},
    {111, u"Pérdida tributaria del ejercicio"},
    {113, u"Impuesto a la Renta"},
    {250, u"Imp. a la Renta proyectado"},
    {251, u"Pagos a cuenta realizados"},
    {252, u"Saldo a favor del año anterior"},
    {253, u"Monto pendiente de pago"},
};

// Writes page 4 on one set of cursors, starting with text at 350 and frames at 300. escribe first
// sets anho_ and mes_ from gPeriodo; coeficiente, regimen's callees and sistemaDePago read them,
// so escribe must be the entry point. Each private helper writes one or more whole rows and
// advances.
class Pagina4 {
public:
    Pagina4(HojaReporte& h, int pagina) : r_(h, pagina, 350, 300), e_(Impresion()), a_(App()) {}

    void escribe();

private:
    // The box number is used directly as the index into gValores.
    const QString& valor(int casilla) const { return e_.gValores[static_cast<size_t>(casilla)]; }

    // A bold heading framed across the full width (150 to 11000), taking one row.
    void titulo(const QString& t, int tamano)
    {
        r_.texto(300, t, true, tamano);
        r_.cuadro(150, 11000);
        r_.avanza();
    }
    // Uses the sheet's body text size.
    void titulo(const QString& t) { titulo(t, r_.h.gTamanoTexto); }

    // The label of a row, framed across the whole row.
    void etiquetaFila(const QString& etiqueta)
    {
        r_.texto(300, etiqueta);
        r_.cuadro(150, 11000);
    }
    // The amount or answer in the value cell, which ends the row.
    void celdaValor(const QString& texto)
    {
        r_.texto(9000, texto);
        r_.cuadro(8900, 11000);
        r_.avanza();
    }

    // A row with a box number: the label frame spans the whole row, and the number frame
    // (8500–8900) and the value frame (8900–11000) are drawn over it.
    void importe(const QString& etiqueta, const QString& numero, const QString& texto)
    {
        etiquetaFila(etiqueta);
        r_.texto(8550, numero);
        r_.cuadro(8500, 8900);
        celdaValor(texto);
    }

    // The same row without a box-number cell.
    void respuesta(const QString& etiqueta, const QString& texto)
    {
        etiquetaFila(etiqueta);
        celdaValor(texto);
    }

    // An empty field shows a blank and "1" shows SI. Any other text shows NO, so "0" and "2" both
    // print NO.
    void siNo(const QString& etiqueta, const QString& campo)
    {
        const QString t = campo.isEmpty() ? QStringLiteral(" ")
                          : campo == QLatin1String("1") ? QStringLiteral("SI")
                                                         : QStringLiteral("NO");
        respuesta(etiqueta, AlineaDerecha(t, 16));
    }

    // The text at 6700 has no frame of its own, only the row's.
    void descripcion(const QString& etiqueta, const QString& texto)
    {
        etiquetaFila(etiqueta);
        r_.texto(6700, texto);
        r_.avanza();
    }

    // Writes two rows. The first holds the stored code, right-aligned to 16. The second holds the
    // trimmed DescParam030, the first 25 characters of DescParam031 and DescParam001, joined by "
    // - ", then cut to 40 characters and right-aligned to 40. A blank code leaves the description
    // empty.
    void ubicacion(int casilla)
    {
        const QString codigo = valor(casilla);
        importe(QStringLiteral("Ubicación Geográfica de su Domicilio Fiscal"), QString::number(casilla),
                AlineaDerecha(codigo, 16));
        QString d;
        const QString c = zav::Trim(codigo);
        if (!c.isEmpty())
            d = zav::Trim(DescParam030(c)) + QStringLiteral(" - ") + zav::Trim(zav::Left(DescParam031(c), 25))
                + QStringLiteral(" - ") + zav::Trim(DescParam001(c));
        descripcion(QStringLiteral("Descripción de Ubicación Geográfica de su Domicilio Fiscal"),
                    AlineaDerecha(zav::Left(d, 40), 40));
    }

    // The annexes put their columns a little apart from the other rows.
    void anexo(const QString& etiqueta, int casilla)
    {
        // Amounts are grouped in thousands, with negatives in parentheses. The result is padded to
        // 16 characters when negative and 15 otherwise.
        const QString v = ImporteImprimible(valor(casilla));
        const QString f = zav::Format(v, QStringLiteral("###,###,###,##0;(###,###,###,##0)"));
        r_.texto(250, etiqueta);
        r_.cuadro(150, 11000);
        r_.texto(8520, QString::number(casilla));
        r_.cuadro(8500, 8900);
        r_.texto(9100, RellenaIzquierda(f, zav::Val(v) < 0 ? 16 : 15));
        r_.cuadro(8900, 11000);
        r_.avanza();
    }
    // Bold at 250, with no frame.
    void tituloAnexo(const QString& t)
    {
        r_.texto(250, t, true, r_.h.gTamanoTexto);
        r_.avanza();
    }

    QString coeficiente() const;
    void regimen();
    void sistemaDePago();

    FilasReporte r_;
    const EstadoImpresion& e_;
    const AppState& a_;
    int anho_ = 0;
    QString mes_;
};

// Chooses the mask. Before 2013, or in month 01 or 06, the mask has four decimals when the trimmed
// g609 is "A" and two otherwise. Any other period gets the "##0.###0" mask. For example, period
// "201406" gives year 2014 and month "06", so it takes the first branch. The width is 17 when the
// value is negative and 16 otherwise.
QString Pagina4::coeficiente() const
{
    QString mascara;
    if (anho_ < 2013 || mes_ == QLatin1String("01") || mes_ == QLatin1String("06"))
        mascara = zav::Trim(e_.g609) == QLatin1String("A") ? QStringLiteral("###,###,##0.0000;(###,###,##0.0000)")
                                                          : QStringLiteral("###,###,##0.00;(###,###,##0.00)");
    else
        mascara = QStringLiteral("###,###,##0.###0;(###,###,##0.###0)");
    const QString v = ImporteImprimible(e_.g610);
    return AlineaDerecha(zav::Format(v, mascara), zav::Val(v) < 0 ? 17 : 16);
}

// The code in box 56 picks one section: 4 general, 8 MYPE, 1 agrarian, 2 Amazon, 3 frontier, 6
// stability. Any other code writes nothing here.
void Pagina4::regimen()
{
    const QString codigo = zav::Trim(valor(56));
    if (codigo == QLatin1String("4") || codigo == QLatin1String("8")) {
        titulo(codigo == QLatin1String("4") ? QStringLiteral("REGIMEN GENERAL") : QStringLiteral("REGIMEN MYPE TRIBUTARIO"));
        const QString persona = e_.g813.isEmpty()                  ? QStringLiteral(" ")
                                : e_.g813 == QLatin1String("0") ? QStringLiteral("P.Jurídica")
                                                                : QStringLiteral("P.Natural");
        // In its value cell like every other answer: drawn from the label's cell, its frame
        // line would run through the text.
        respuesta(QStringLiteral("Tipo de persona"), persona);
    } else if (codigo == QLatin1String("1")) {
        titulo(QStringLiteral("REGIMEN AGRARIO"));
        // A stored text that is no date is shown as it is.
        const QString& guardada = valor(200);
        // An empty result means the stored text did not read as a date.
        QString fecha = FechaDeAAAAMMDD(guardada);
        if (fecha.isEmpty())
            fecha = guardada;
        importe(QStringLiteral("Fecha de Presentación del formulario 5136 "), QStringLiteral("200"),
                AlineaDerecha(fecha, 16));
    } else if (codigo == QLatin1String("2")) {
        titulo(QStringLiteral("REGIMEN DE LA AMAZONIA"));
        siNo(QStringLiteral("Acogimiento a la Ley de la Amazonía"), e_.g810);
        siNo(QStringLiteral("Contribuyente Ubicado en la Amazonía"), e_.g809);
        titulo(QStringLiteral("Domicilio Fiscal"));
        siNo(QStringLiteral("Domicilio Fiscal ubicado en la Amazonía junto con su Administración y Contabilidad"), e_.g860);
        const QString zona = e_.g811.isEmpty()                  ? QStringLiteral(" ")
                             : e_.g811 == QLatin1String("0") ? QStringLiteral("ZONA 1")
                                                             : QStringLiteral("ZONA 2");
        respuesta(QStringLiteral("Zona a la que corresponde la ubicación de su domicilio"), zona);
        ubicacion(812);
    } else if (codigo == QLatin1String("3")) {
        titulo(QStringLiteral("ZONA DE FRONTERA"));
        siNo(QStringLiteral("Se dedica a la actividad industrial"), e_.g601);
        titulo(QStringLiteral("Domicilio fiscal"));
        siNo(QStringLiteral("Domicilio Fiscal ubicado en la zona de frontera"), e_.g602);
        ubicacion(603);
    } else if (codigo == QLatin1String("6")) {
        // The heading frames the whole row and also the value cell, but writes no value.
        r_.texto(300, QStringLiteral("CONVENIO DE ESTABILIDAD"), true, r_.h.gTamanoTexto);
        r_.cuadro(150, 11000);
        r_.cuadro(8900, 11000);
        r_.avanza();
        const QString& k = e_.g804;
        // Only k of "1" to "4" adds the two rows. Otherwise the heading stands alone.
        if (k == QLatin1String("1") || k == QLatin1String("2") || k == QLatin1String("3") || k == QLatin1String("4")) {
            respuesta(QStringLiteral("Contratos de licencia de exploración y explotación de hidrocarburos"),
                      QString(14, QLatin1Char(' ')) + QStringLiteral("SI"));
            importe(QStringLiteral("Número de Orden del Formulario 7842"), QStringLiteral("224"),
                    AlineaDerecha(valor(224), 16));
        }
    }
}

void Pagina4::sistemaDePago()
{
    // The heading text depends on the year.
    titulo(anho_ < 2013 ? QStringLiteral("3. SISTEMA DE PAGO") : QStringLiteral("3. MODALIDAD DE PAGO"), 9);
    const auto si = [](bool b) { return AlineaDerecha(b ? QStringLiteral("SI") : QStringLiteral("NO"), 16); };
    respuesta(QStringLiteral("¿Ha Iniciado sus actividades en el ejercicio?"), si(e_.g605 == QLatin1String("1")));
    titulo(QStringLiteral("Resultado del ejercicio"));
    // The two earlier years are shown only for "0"; "1" or any other value skips them.
    if (e_.g605 == QLatin1String("0")) {
        titulo(QStringLiteral("Ejercicio anterior"));
        respuesta(QStringLiteral("Utilidad"), si(e_.g607 == QLatin1String("0")));
        respuesta(QStringLiteral("Pérdida"), si(e_.g607 == QLatin1String("1")));
        titulo(QStringLiteral("Ejercicio precedente al anterior"));
        respuesta(QStringLiteral("Utilidad"), si(e_.g606 == QLatin1String("0")));
        respuesta(QStringLiteral("Pérdida"), si(e_.g606 == QLatin1String("1")));
    }
    QString fecha;
    // g608 "1" and "0" map to different dates before and from 2013. Any other value prints a blank
    // date, and "Sistema de pago" is printed only before 2013.
    if (anho_ < 2013) {
        if (e_.g608 == QLatin1String("1"))
            fecha = QStringLiteral("30 de junio");
        else if (e_.g608 == QLatin1String("0"))
            fecha = QStringLiteral("31 de enero");
        respuesta(QStringLiteral("Fecha de balance"), AlineaDerecha(fecha, 16));
        respuesta(QStringLiteral("Sistema de pago"), AlineaDerecha(e_.g609, 16));
    } else {
        if (e_.g608 == QLatin1String("1"))
            fecha = QStringLiteral("31 de julio");
        else if (e_.g608 == QLatin1String("0"))
            fecha = QStringLiteral("30 de abril");
        respuesta(QStringLiteral("Fecha de balance"), AlineaDerecha(fecha, 16));
    }
}

void Pagina4::escribe()
{
    HojaReporte& h = r_.h;
    SaltoDePagina(h, r_.pagina);
    ImprimeCabecera(h, r_.pagina);
    r_.avanza(1890);
    // For example, gPeriodo "201312" gives anho_ 2013 and mes_ "12".
    anho_ = static_cast<int>(zav::Val(zav::Left(a_.gPeriodo, 4)));
    mes_ = zav::Right(a_.gPeriodo, 2);

    titulo(QStringLiteral("1.-  DETERMINACION DEL IMPUESTO A LA RENTA"), 9);
    for (const FilaCasilla& f : kDeterminacion)
        importe(f.Etiqueta(), f.Numero(), ValorImporte(valor(f.casilla)));
    // Box 610's row takes its value from coeficiente rather than ValorImporte.
    importe(QStringLiteral("Morvath"), QStringLiteral("610"), coeficiente());
    r_.avanza();

    titulo(QStringLiteral("2.-  IDENTIFICACIÓN"), 9);
    titulo(QStringLiteral("DATOS GENERALES"));
    regimen();

    sistemaDePago();
    r_.avanza();

    // The box 473 annex is printed only from 2013 on; the box 477 annex is always printed.
    if (anho_ >= 2013) {
        tituloAnexo(QStringLiteral("ASISTENTE CASILLA 473"));
        anexo(QStringLiteral("Ingresos financieros gravados"), 650);
        anexo(QStringLiteral("Ingresos financieros por diferencia de tipo de cambio"), 651);
    }
    r_.avanza();
    tituloAnexo(QStringLiteral("ASISTENTE CASILLA 477"));
    anexo(QStringLiteral("Ingresos afectos"), 432);
    anexo(QStringLiteral("Ingresos exonerados"), 433);
}

} // namespace

void ImprimeDeterminacion(HojaReporte& h, int pagina)
{
    // The writer is a temporary, so nothing of its state outlives the page.
    Pagina4(h, pagina).escribe();
}
