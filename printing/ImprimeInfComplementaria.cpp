// Page 5: the accountant, the legal representative and the tax losses of earlier years.
#include "almacen/AlmacenDeclaracion.h"
#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "printing/EstadoImpresion.h"
#include "printing/FilasReporte.h"
#include "shell/modulo/AppState.h"

namespace {

// Titulo rows print only their label; Importe rows add the box number in its own cell and then the
// value; Respuesta rows print the value with no box number.
enum class Tipo { Titulo, Importe, Respuesta };

// One printed row of the upper block; kFilas lists them in the order they go down the page.
struct Fila {
    Tipo tipo;
    const char16_t* texto;
    // For Titulo rows the value is 0 and is never read, because only Importe and Respuesta rows
    // call valorFila.
    int casilla;        // the box of an amount row, the source of an answer
    bool negrita;
    int tamano;         // -1: the body size
};

// Each entry takes one row advance in ImprimeInfComplementaria. Only the first title sets its own
// size (9); the others use the body size.
constexpr Fila kFilas[] = {
    {Tipo::Titulo, u"4.-  INFORMACION COMPLEMENTARIA", 0, true, 9},
    {Tipo::Titulo, u"INFORMACION GENERAL", 0, true, -1},
    {Tipo::Titulo, u"Datos del Contador", 0, false, -1},
    {Tipo::Respuesta, u"Apellidos", 815, false, -1},
    {Tipo::Respuesta, u"Nombres", 816, false, -1},
    {Tipo::Importe, u"Código de zona de la colegiatura o registro", 209, false, -1},
    {Tipo::Importe, u"RUC", 208, false, -1},
    {Tipo::Importe, u"C. P. C.  Nro.", 211, false, -1},
    {Tipo::Importe, u"C. M. A.  Nro.", 212, false, -1},
    {Tipo::Titulo, u"Datos del Representante Legal", 0, true, -1},
    {Tipo::Importe, u"Tipo de Documento", 225, false, -1},
    {Tipo::Importe, u"Número de Documento", 226, false, -1},
    {Tipo::Respuesta, u"Apellidos", 817, false, -1},
    {Tipo::Respuesta, u"Nombres", 818, false, -1},
};

// The value of a row: the accountant's names from their own variables, box 209 with at
// least two digits, every other box as stored.
QString valorFila(const Fila& f)
{
    EstadoImpresion& e = Impresion();
    if (QString* especial = e.Especial(f.casilla))
        return *especial;
    // The box number is used directly as the index into gValores, so every casilla in kFilas must
    // lie within that vector.
    const QString& v = e.gValores[static_cast<size_t>(f.casilla)];
    return f.casilla == 209 ? zav::Format(v, QStringLiteral("0#")) : v;
}

// Draws the heading of one column of the loss table at x offset x0, which is 0 for the left column
// and 4000 for the right one. Each column has a year cell and an amount cell.
void encabezadoPerdidas(FilasReporte& r, int x0)
{
    r.texto(x0 + 200, QStringLiteral("   Año"));
    r.h.Archivo.EscribeCuadro(x0 + 150, r.yB, x0 == 0 ? 4150 : x0 + 1350, r.yB + 810, r.pagina);
    r.texto(x0 + 1700, QStringLiteral("Importe consignado"));
    // The second heading line sits 270 twips lower, one row below the first.
    r.h.Archivo.EscribePos(x0 + 1700, r.yT + 270, QStringLiteral("en la DDJJ anual"), false, r.h.gTamanoTexto,
                           r.pagina);
    // The amount cell is 810 tall, three rows of 270: the two heading lines plus the space above
    // the first data row.
    r.h.Archivo.EscribeCuadro(x0 + 1350, r.yB, x0 + 4150, r.yB + 810, r.pagina);
    // Moves past both heading lines, so the loop's own advance puts the first year under them.
    r.avanza(540);
}

} // namespace

void ImprimeInfComplementaria(HojaReporte& h, int pagina)
{
    // The page break and the header are drawn before any row, and the first row starts 1990 twips
    // down, below the header.
    SaltoDePagina(h, pagina);
    FilasReporte r(h, pagina, 350, 300);
    ImprimeCabecera(h, pagina);
    r.avanza(1990);

    for (const Fila& f : kFilas) {
        const int tamano = f.tamano < 0 ? h.gTamanoTexto : f.tamano;
        r.texto(300, QString::fromUtf16(f.texto), f.negrita, tamano);
        // Every row, titles included, is framed across the full width from 150 to 11000.
        r.cuadro(150, 11000);
        switch (f.tipo) {
        case Tipo::Titulo:
            break;
        case Tipo::Importe:
            // The box number goes in the 8500–8900 cell and the value, right-aligned in 16
            // characters, in the 8900–11000 cell.
            r.texto(8550, QString::number(f.casilla));
            r.cuadro(8500, 8900);
            r.texto(9000, AlineaDerecha(valorFila(f), 16));
            r.cuadro(8900, 11000);
            break;
        case Tipo::Respuesta:
            // With no box cell, the value starts at 8950 instead of 9000 but uses the same
            // right-hand frame.
            r.texto(8950, AlineaDerecha(valorFila(f), 16));
            r.cuadro(8900, 11000);
            break;
        }
        r.avanza();
    }

    r.avanza();
    r.texto(300, QStringLiteral("PERDIDA TRIBUTARIA COMPENSABLE DE EJERCICIOS ANTERIORES"), true, h.gTamanoTexto);
    r.cuadro(150, 8150);
    r.avanza();
    // Saves the table's top so the right column can start again at the same height.
    const int yTabla = r.yT;
    const int yCuadroTabla = r.yB;
    encabezadoPerdidas(r, 0);

    const AppState& a = App();
    // Error 91 is raised when no database is open.
    if (!a.gBaseDatos)
        throw zav::RuntimeError(91);
    const almacen::FilasTabla perdidas = almacen::LeePerdidas(*a.gBaseDatos, ClaveImpresion());

    int x0 = 0;
    int fila = 0;
    // At most ten losses are printed. Rows 1–5 fill the left column and rows 6–10 the right one;
    // for example, the 7th loss is the second row at x0 4000.
    for (const dao::Params& perdida : perdidas.Filas) {
        if (++fila > 10)
            break;
        if (fila == 6) {
            // Goes back to the saved top and draws a second heading before the 6th row.
            r.yT = yTabla;
            r.yB = yCuadroTabla;
            x0 = 4000;
            encabezadoPerdidas(r, x0);
        }
        r.avanza();
        r.texto(x0 + 250, AlineaDerecha(perdida.at(almacen::kPerdidaAnho).toText(), 8));
        r.h.Archivo.EscribeCuadro(x0 + 150, r.yB, x0 + 1350, r.yB + 270, pagina);
        // The amount gets thousands separators and is right-aligned in 15 characters.
        r.texto(x0 + 2100, AlineaDerecha(zav::Format(ImporteImprimible(perdida.at(almacen::kPerdidaImporte).toText()),
                                                       QStringLiteral("###,###,###,##0")),
                                          15));
        r.h.Archivo.EscribeCuadro(x0 + 1350, r.yB, x0 + 4150, r.yB + 270, pagina);
    }
}
