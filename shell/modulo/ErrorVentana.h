#pragma once
// How a window of KZ947 shows an error it traps: a database error (or a run-time error of
// the list windows) in one box with the pointer back to normal first; an error of the
// printer or of a report file in the printing box.
#include <QString>

namespace dao {
class DaoError;
}
namespace zav {
class RuntimeError;
}

// What a window tells of a trapped error: its number and its description.
struct ErrorAtrapado {
    ErrorAtrapado(const dao::DaoError& e);
    ErrorAtrapado(const zav::RuntimeError& e);
    ErrorAtrapado(int numero, QString descripcion);

    int Numero;
    QString Descripcion;
};

// Without frase: the description, a line feed and the number as Str gives it (leading
// blank), as the list windows show it. With frase, the sentence that says what did not
// happen: frase, then " Error (number): description".
QString TextoErrorVentana(const ErrorAtrapado& e, const QString& frase = QString());

// The hourglass reset, then the box of TextoErrorVentana with that title and style.
void MuestraErrorVentana(const ErrorAtrapado& e, const QString& titulo, int estilo,
                         const QString& frase = QString());

// The printing box (critical, title "Impresión"): 482 no printer, 380 nothing to print,
// 20545 cancelled, any other "Error Técnico : (" number as Str gives it ") " description.
// The pointer is left as it is.
void MensajeImpresion(const ErrorAtrapado& e);
