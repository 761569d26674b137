/*
 * Dialog that takes one tax loss year and its amount. The mode comes from gPerdidaModo: "0" means
 * a new row, "1" means a new amount for a kept year. Form_Load locks the year box in mode "1". The
 * first show queues Form_Activate, which focuses the year or fills both boxes from the globals.
 * Aceptar checks the year range and that an amount was typed. Through the session it also checks
 * that the declaration key is not held by another stored declaration and that a new year is not
 * already taken. Only then does it publish Aceptada, AnhoAceptado and ImporteAceptado for the
 * caller.
 */
#include "declaration/frmPerdidaEjercAnt.h"
#include "declaration/sesion/SesionDeclaracion.h"

#include "common/Clock.h"
#include "common/Runtime.h"
#include "declaration/amounts/Importes.h"
#include "platform/db/Database.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"
#include "shell/modulo/Procedimientos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using zav::Trim;
using zav::Val;

namespace {

const zav::clsUtilitarios& Util()
{
    if (App().gUtil)
        return *App().gUtil;
    static const zav::clsUtilitarios propio;
    return propio;
}

// The amount as it is stored: its digits without separators.
QString ImporteGuardado(const QString& texto)
{
    // The text goes through the edit mask, is read as a number and is formatted again. Example:
    // "1,234" becomes "1234", then 1234, then "1234".
    return zav::Format(Val(FormatoTexto(texto, kMascaraEdicion)), kMascaraEdicion);
}

} // namespace

frmPerdidaEjercAnt::frmPerdidaEjercAnt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPerdidaEjercAnt"));
    setWindowTitle(QStringLiteral("Pérdida tributaria compensable de Ejercicios anteriores"));

    Frame1 = new QGroupBox(QStringLiteral("Año e Importe"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The "####" mask with '_' prompts leaves underscores in an unfinished year, which
    // MkeAnho_LostFocus tests.
    MkeAnho = new zav::MaskedBox(QStringLiteral("####"));
    MkeAnho->setObjectName(QStringLiteral("MkeAnho"));
    MkeAnho->SetPromptChar(QLatin1Char('_'));
    MkeAnho->setFixedWidth(50);
    txtImporte = new zav::TextBox;
    txtImporte->setObjectName(QStringLiteral("txtImporte"));
    txtImporte->setAlignment(Qt::AlignRight);
    txtImporte->setFixedWidth(130);
    // Fifteen digits from the first key: the stored text is always a whole number.
    txtImporte->SetMaxLength(15);
    txtImporte->SetNoPaste(true);
    auto* g = new QGridLayout(Frame1);
    g->addWidget(new QLabel(QStringLiteral("Año :")), 0, 0);
    g->addWidget(MkeAnho, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Importe de la pérdida consignada en la DDJJ Anual : ")), 1, 0);
    g->addWidget(txtImporte, 1, 1, Qt::AlignLeft);

    cmdAccion[0] = new QPushButton(QStringLiteral("&Aceptar"));
    cmdAccion[0]->setObjectName(QStringLiteral("cmdAccion_0"));
    cmdAccion[1] = new QPushButton(QStringLiteral("&Salir"));
    cmdAccion[1]->setObjectName(QStringLiteral("cmdAccion_1"));
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    // The map iterates in key order, so Aceptar (0) comes before Salir (1) in the row of buttons.
    for (const auto& [i, b] : cmdAccion) {
        // Enter moves between the fields; it presses only the button that has the focus.
        b->setAutoDefault(false);
        b->setDefault(false);
        zav::CommandButton(b);
        // The index is copied to a plain variable because a lambda cannot capture a structured
        // binding before C++20.
        const int indice = i;
        connect(b, &QPushButton::clicked, this, [this, indice] { cmdAccion_Click(indice); });
        botones->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addLayout(botones);

    MkeAnho->onLostFocus = [this] { MkeAnho_LostFocus(); };
    MkeAnho->onKeyPress = [this](int k) { return MkeAnho_KeyPress(k); };
    txtImporte->onGotFocus = [this] { txtImporte_GotFocus(); };
    txtImporte->onLostFocus = [this] { txtImporte_LostFocus(); };
    txtImporte->onKeyPress = [this](int k) { return txtImporte_KeyPress(k); };
    txtImporte->onKeyDown = [this](int c, int s) { return txtImporte_KeyDown(c, s); };
    txtImporte->onMouseDown = [this](int b, int) { txtImporte_MouseDown(b); };
}

void frmPerdidaEjercAnt::Form_Load()
{
    UbicaFormulario(this);
    // The year of a kept row is its key: it is not changed here.
    if (App().gPerdidaModo == QLatin1String("1"))
        MkeAnho->SetEnabled(false);
}

void frmPerdidaEjercAnt::Form_Activate()
{
    const AppState& a = App();
    // Any mode other than "0" or "1" leaves both boxes empty and places no focus.
    if (a.gPerdidaModo == QLatin1String("0")) {
        MkeAnho->setFocus();
    } else if (a.gPerdidaModo == QLatin1String("1")) {
        txtImporte->setFocus();
        MkeAnho->SetText(a.gPerdidaAnho);
        txtImporte->SetText(a.gPerdidaImporte);
        // The focus came before the text: the amount is shown for editing as focus shows it.
        if (txtImporte->hasFocus())
            txtImporte_GotFocus();
    }
}

void frmPerdidaEjercAnt::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show runs Form_Activate. The zero timer queues it until after the dialog is
    // on screen, so setting the focus there takes effect.
    if (!mActivada) {
        mActivada = true;
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

bool frmPerdidaEjercAnt::AnhoValido()
{
    const double anho = Val(MkeAnho->Text());
    const double ultimo = Val(zav::FormatDate(zav::Today(), QStringLiteral("yyyy"))) - 1;
    // The accepted years run from 1950 up to the year before today's; the bounds themselves are
    // valid.
    if (anho < 1950 || anho > ultimo) {
        zav::MsgBox(QStringLiteral("El año no es válido."), 16, Caption());
        // In mode "1" the year box is disabled, so the focus is not sent to it.
        if (MkeAnho->isEnabled())
            MkeAnho->setFocus();
        return false;
    }
    return true;
}

void frmPerdidaEjercAnt::cmdAccion_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    // Indices other than 0 and 1 do nothing.
    if (Index != 0)
        return;
    // Aceptar reached by leaving the year box (a click, its access key) finds the year
    // refused there already: the user has been told once.
    if (std::exchange(mAnhoRehusado, false))
        return;
    if (!AnhoValido())
        return;
    // An amount that is blank after trimming is refused before the session is asked.
    if (Trim(txtImporte->Text()).isEmpty()) {
        zav::MsgBox(QStringLiteral("Ingrese el Importe de la pérdida consignada en la DDJJ Anual"), 16, Caption());
        txtImporte->setFocus();
        return;
    }
    if (AceptaFila())
        accept();
}

bool frmPerdidaEjercAnt::AceptaFila()
{
    AppState& a = App();
    const bool nueva = a.gPerdidaModo == QLatin1String("0");
    // Modes other than "0" and "1" accept without checks and leave Aceptada false.
    if (!nueva && a.gPerdidaModo != QLatin1String("1"))
        return true;
    // In mode "1" the year is taken from the globals, not from the year box.
    const QString anho = nueva ? MkeAnho->Text() : a.gPerdidaAnho;
    bool ajena = false;
    bool repetido = false;
    try {
        // Another program may have stored the same new declaration since the window looked.
        ajena = Sesion && Sesion->ClaveAjena();
        repetido = !ajena && nueva && Sesion && Sesion->AnhoTomado(anho);
    } catch (const dao::DaoError& e) {
        // A failed read shows the error and keeps the dialog open.
        MuestraErrorVentana(e, Caption(), 16);
        return false;
    }
    if (ajena) {
        // The hourglass is turned off so the message is not shown under it. The editor then closes
        // as rejected.
        zav::SetHourglass(false);
        zav::MsgBox(TextoDeclaracionExistente, 16, Caption());
        reject();
        return false;
    }
    if (repetido) {
        zav::MsgBox(QStringLiteral("Ya se registro importe para el año ") + anho, 16, Caption());
        MkeAnho->setFocus();
        return false;
    }
    Aceptada = true;
    AnhoAceptado = anho;
    ImporteAceptado = ImporteGuardado(txtImporte->Text());
    return true;
}

void frmPerdidaEjercAnt::MkeAnho_LostFocus()
{
    // A year still holding a '_' prompt is incomplete and not checked here. A complete year out of
    // range shows the message, takes the focus back and sets the flag.
    mAnhoRehusado = !MkeAnho->Text().contains(QLatin1Char('_')) && !AnhoValido();
}

int frmPerdidaEjercAnt::MkeAnho_KeyPress(int KeyAscii)
{
    // Enter moves on as a Tab; the mask box still receives the key.
    if (KeyAscii == 13)
        EnviaTecla(QStringLiteral("TAB"));
    return KeyAscii;
}

void frmPerdidaEjercAnt::txtImporte_GotFocus()
{
    // The amount is shown as bare digits for editing.
    txtImporte->SetText(FormatoTexto(txtImporte->Text(), kMascaraEdicion));
    // Selected, as Tab selects an amount, whatever brought the focus (Modificar sets it
    // from code): typing replaces the amount. A click still places the cursor.
    txtImporte->selectAll();
}

int frmPerdidaEjercAnt::txtImporte_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        EnviaTecla(QStringLiteral("TAB"));
    return Util().FiltraTeclaNumerica(KeyAscii, 0, 0, 0);
}

void frmPerdidaEjercAnt::txtImporte_LostFocus()
{
    // The 15-character limit stays the same on focus in; the text returns to the display mask
    // here.
    txtImporte->SetMaxLength(15);
    txtImporte->SetText(FormatoTexto(txtImporte->Text(), kMascaraNormal));
}

int frmPerdidaEjercAnt::txtImporte_KeyDown(int KeyCode, int Shift)
{
    // Only Shift+Insert empties the clipboard here, so a paste by that key brings no text.
    if (KeyCode == 45 && Shift == 1)
        zav::SetClipboardText(QString());
    return KeyCode;
}

void frmPerdidaEjercAnt::txtImporte_MouseDown(int Button)
{
    // The right button (2) empties the clipboard before its menu can paste.
    if (Button == 2)
        zav::SetClipboardText(QString());
}
