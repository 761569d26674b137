/*
 * Turns a trapped DAO error, a runtime error or a bare number and text into one ErrorAtrapado,
 * then builds and shows its message: the general box through TextoErrorVentana, the printing box
 * through MensajeImpresion.
 */
#include "shell/modulo/ErrorVentana.h"

#include "common/Runtime.h"
#include "platform/db/DaoError.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <utility>

ErrorAtrapado::ErrorAtrapado(const dao::DaoError& e) : Numero(e.Number), Descripcion(e.Description) {}

ErrorAtrapado::ErrorAtrapado(const zav::RuntimeError& e) : Numero(e.Number), Descripcion(e.Description()) {}

ErrorAtrapado::ErrorAtrapado(int numero, QString descripcion) : Numero(numero), Descripcion(std::move(descripcion)) {}

QString TextoErrorVentana(const ErrorAtrapado& e, const QString& frase)
{
    if (frase.isEmpty())
        return e.Descripcion + QLatin1Char('\n') + zav::Str(e.Numero);
    // With frase the number goes through QString::number, so there is no leading blank: for frase
    // "No se grabó.", number 5 and description "D" the text is "No se grabó. Error (5): D".
    return frase + QStringLiteral(" Error (") + QString::number(e.Numero) + QStringLiteral("): ") + e.Descripcion;
}

void MuestraErrorVentana(const ErrorAtrapado& e, const QString& titulo, int estilo, const QString& frase)
{
    // Reset first so that the pointer is not busy while the modal box waits.
    zav::SetHourglass(false);
    zav::MsgBox(TextoErrorVentana(e, frase), estilo, titulo);
}

void MensajeImpresion(const ErrorAtrapado& e)
{
    QString texto;
    switch (e.Numero) {
    case 482: texto = QStringLiteral("No existe una impresora seleccionada.Verifique."); break;
    case 380: texto = QStringLiteral("No Existe Información a Imprimir.Verifique."); break;
    case 20545: texto = QStringLiteral("La Impresión ha sido Cancelada."); break;
    default: texto = QStringLiteral("Error Técnico : (") + zav::Str(e.Numero) + QStringLiteral(") ") + e.Descripcion;
    }
    zav::MsgBox(texto, 16, QStringLiteral("Impresión"));
}
