#pragma once
// Helpers shared by the checking, saving and leaving code of Frm947.
#include "almacen/ClaveDeclaracion.h"

#include <QString>

class Frm947;

namespace revision {

// The period "YYYYMM" the save and the registration use: the year of gPeriodo and the
// month of the chosen balance date; "" when none is chosen.
QString PeriodoGrabacion(const Frm947& f);

// The key of the stored declaration of the document and period (form gFormulario).
almacen::ClaveDeclaracion Clave(const QString& documento, const QString& periodo);

// A stored declaration (a CAB row) has the key.
bool ExisteCab(const QString& documento, const QString& periodo);

// What refuses a new declaration of a key already stored, with the balance date of the
// window; `saltoDeLinea` puts the advice on a line of its own.
QString TextoDuplicada(const Frm947& f, bool saltoDeLinea);

// Sent-declarations mode: stores the order number typed on the window in HCAB.
void RegistraNumeroOrden(Frm947& f, const QString& periodo);

} // namespace revision

namespace revision {

// The whole number of a box's text through "###########0"; 0 when it is empty or no number.
double ImporteEntero(const QString& texto);

// The start of activities as Grabar checks it, by the rules of the full check: the first
// that fails brings its page forward and gives its message; "" when none fails.
QString RehusoInicio(Frm947& f);

// The balance date as Grabar checks it: when none is chosen, brings its page forward and
// gives the message; "" when one is.
QString RehusoBalance(Frm947& f);

// Reloads the loss grid of the window with the rows its session shows; returns their
// count.
int CargaPerdidas(Frm947& f);

} // namespace revision
