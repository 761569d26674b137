/*
 * Dialog that edits the two amounts of the annex of box 477 or of box 473; the caller picks the
 * annex by setting Casilla before Form_Load. Form_Load titles and labels the dialog from the annex
 * table and copies the current texts of the two boxes from the declaration window. Every change in
 * either amount recomputes TxtTotal with TotalAnexo. Focus switches an amount between the edit
 * mask and the display mask. Aceptar writes both amounts and the total back into the window's
 * boxes; Cancelar closes without writing.
 */
#include "declaration/frmAnexo477.h"

#include "declaration/Frm947.h"
#include "declaration/amounts/Importes.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/Procedimientos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog caption, the two box numbers of its rows, and their descriptions, matched by index.
struct Anexo {
    const char* titulo;
    int casillas[2];
    const char* descripciones[2];
};

constexpr Anexo kAnexo477 = {"Enajenación de valores y bienes del activo fijo",
                             {432, 433},
                             {"Ingresos Afectos", "Ingresos Exonerados"}};
constexpr Anexo kAnexo473 = {"Ingresos financieros gravados",
                             {650, 651},
                             {"Ingresos financieros gravados", "Ingresos financieros por diferencia de tipo de cambio"}};

// The shared utilities from the application state, or a local instance kept for the life of the
// process when none is set.
const zav::clsUtilitarios& Util()
{
    if (App().gUtil)
        return *App().gUtil;
    static const zav::clsUtilitarios propio;
    return propio;
}

} // namespace

frmAnexo477::frmAnexo477(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnexo477"));

    fraDeduccion = new QGroupBox;
    fraDeduccion->setObjectName(QStringLiteral("fraDeduccion"));
    auto* g = new QGridLayout(fraDeduccion);
    // Row i holds lblCas[i] (box number), lblCas[5+i] (description) and TxtMonto[i] (amount). The
    // grid columns run description, number, amount.
    for (int i : {0, 1}) {
        lblCas[i] = new zav::Label;
        lblCas[i]->setObjectName(QStringLiteral("lblCas_%1").arg(i));
        lblCas[5 + i] = new zav::Label;
        lblCas[5 + i]->setObjectName(QStringLiteral("lblCas_%1").arg(5 + i));
        auto* t = new zav::TextBox;
        t->setObjectName(QStringLiteral("TxtMonto_%1").arg(i));
        t->setAlignment(Qt::AlignRight);
        t->setFixedWidth(110);
        // 15 is the length of the longest display-mask text; focus in lowers it to the 12 digits
        // of the edit mask.
        t->SetMaxLength(15);
        t->SetNoPaste(true);
        TxtMonto[i] = t;
        g->addWidget(lblCas[5 + i], i, 0);
        g->addWidget(lblCas[i], i, 1);
        g->addWidget(t, i, 2);
    }
    TxtTotal = new zav::TextBox;
    TxtTotal->setObjectName(QStringLiteral("TxtTotal"));
    TxtTotal->setAlignment(Qt::AlignRight);
    TxtTotal->setFixedWidth(110);
    // Computed only: never typed into, and not a stop on the way to the buttons.
    TxtTotal->SetLocked(true);
    TxtTotal->SetNoPaste(true);
    TxtTotal->setFocusPolicy(Qt::NoFocus);
    auto* total = new zav::Label(QStringLiteral("Total"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(total, 2, 0, 1, 2);
    g->addWidget(TxtTotal, 2, 2);
    g->setColumnStretch(0, 1);

    CmdGrabar = new QPushButton(QStringLiteral("&Aceptar"));
    CmdGrabar->setObjectName(QStringLiteral("CmdGrabar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Enter moves between the amounts; it must not press a button by default.
    for (QPushButton* b : {CmdGrabar, cmdCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdGrabar);
    botones->addWidget(cmdCancelar);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fraDeduccion);
    v->addLayout(botones);
    resize(460, sizeHint().height());

    for (int i : {0, 1}) {
        zav::TextBox* t = TxtMonto[i];
        // Each handler captures its row index, so both rows share one set of methods.
        t->onChange = [this, i] { TxtMonto_Change(i); };
        t->onGotFocus = [this, i] { TxtMonto_GotFocus(i); };
        t->onLostFocus = [this, i] { TxtMonto_LostFocus(i); };
        t->onKeyPress = [this, i](int k) { return TxtMonto_KeyPress(i, k); };
        t->onKeyDown = [this, i](int c, int s) { return TxtMonto_KeyDown(i, c, s); };
        t->onMouseDown = [this, i](int b, int) { TxtMonto_MouseDown(i, b); };
    }
    // The amount being edited is formatted before Aceptar writes it, also on Alt+A.
    zav::CommandButton(CmdGrabar);
    zav::CommandButton(cmdCancelar);
    connect(CmdGrabar, &QPushButton::clicked, this, [this] { CmdGrabar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
}

// Null when gFrm947 is not set or is not a Frm947.
Frm947* frmAnexo477::Declaracion()
{
    return qobject_cast<Frm947*>(App().gFrm947);
}

// Row 0 maps to the annex's first box; any other row maps to its second.
int frmAnexo477::CasillaFila(int fila) const
{
    // Any Casilla other than 477 is treated as the annex of 473.
    const Anexo& a = Casilla == 477 ? kAnexo477 : kAnexo473;
    return a.casillas[fila == 0 ? 0 : 1];
}

void frmAnexo477::Form_Load()
{
    const Anexo& a = Casilla == 477 ? kAnexo477 : kAnexo473;
    setWindowTitle(QString::fromUtf8(a.titulo));
    for (int i : {0, 1}) {
        lblCas[i]->SetCaption(QString::number(a.casillas[i]));
        lblCas[5 + i]->SetCaption(QString::fromUtf8(a.descripciones[i]));
    }
    // Each description on one line, measured in the dialog's font: the dialog widens for
    // the long one before it shows.
    fraDeduccion->layout()->activate();
    layout()->activate();
    // Without the declaration window both amounts start empty.
    Frm947* frm = Declaracion();
    if (!frm)
        return;
    for (int i : {0, 1}) {
        // A box missing from the window's TxtValor leaves its row empty.
        auto it = frm->TxtValor.find(a.casillas[i]);
        if (it != frm->TxtValor.end())
            TxtMonto[i]->SetText(it->second->Text());
    }
}

void frmAnexo477::TxtMonto_Change(int)
{
    // The total is recomputed from both current texts, whichever mask each is in at the moment.
    TxtTotal->SetText(TotalAnexo(TxtMonto[0]->Text(), TxtMonto[1]->Text()));
}

void frmAnexo477::TxtMonto_GotFocus(int Index)
{
    zav::TextBox* t = TxtMonto[Index];
    // The edit mask drops separators: "1,234" becomes "1234", which fits the 12-character limit.
    t->SetMaxLength(12);
    t->SetText(FormatoTexto(t->Text(), kMascaraEdicion));
}

void frmAnexo477::TxtMonto_LostFocus(int Index)
{
    zav::TextBox* t = TxtMonto[Index];
    t->SetMaxLength(15);
    t->SetText(FormatoTexto(t->Text(), kMascaraNormal));
}

int frmAnexo477::TxtMonto_KeyPress(int, int KeyAscii)
{
    // Enter moves on as a Tab; the key is still passed through the numeric filter.
    if (KeyAscii == 13)
        EnviaTecla(QStringLiteral("TAB"));
    return Util().FiltraTeclaNumerica(KeyAscii);
}

int frmAnexo477::TxtMonto_KeyDown(int, int KeyCode, int Shift)
{
    // Shift+Insert and the menu key empty the clipboard, so any paste they lead to brings no text.
    if ((KeyCode == 45 && Shift == 1) || KeyCode == 93)
        zav::SetClipboardText(QString());
    return KeyCode;
}

void frmAnexo477::TxtMonto_MouseDown(int, int Button)
{
    // The right button (2) also empties the clipboard before its menu can paste.
    if (Button == 2)
        zav::SetClipboardText(QString());
}

void frmAnexo477::CmdGrabar_Click()
{
    // Without the declaration window nothing is written, but the dialog still closes as accepted.
    if (Frm947* frm = Declaracion()) {
        // Each write runs the window's change handling of that box, in this order.
        const std::pair<int, QString> escrituras[] = {
            {CasillaFila(0), TxtMonto[0]->Text()},
            {CasillaFila(1), TxtMonto[1]->Text()},
            {CasillaTotal(), TxtTotal->Text()},
        };
        for (const auto& [casilla, texto] : escrituras) {
            auto it = frm->TxtValor.find(casilla);
            // A box missing from TxtValor is skipped; the other writes still take place.
            if (it != frm->TxtValor.end())
                it->second->SetText(texto);
        }
    }
    accept();
}

void frmAnexo477::cmdCancelar_Click()
{
    reject();
}
