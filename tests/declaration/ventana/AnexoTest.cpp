// The annex of boxes 473 and 477, opened from the declaration window's boxes and driven
// through its own controls by a scripted modal runner.
#include "ImportesFixture.h"

#include "declaration/frmAnexo477.h"
#include "platform/ui/ModalRunner.h"

#include <QClipboard>
#include <QPushButton>

#include <functional>

namespace {

// Each test calls Mostrar, opens the annex of box 473 or 477 from its box, and lets a script run
// inside the modal runner to work the dialog's own controls. The test then checks what the annex
// wrote back into the declaration's boxes.
class VentanaAnexo : public ImportesFixture {
protected:
    using Guion = std::function<void(frmAnexo477&)>;

    // Every annex that opens is shown, driven by the script and closed the way the script
    // closes it (or cancelled when it does not).
    std::unique_ptr<zav::ModalRunnerScope> Guionizar(Guion guion)
    {
        // The guion is captured by value, so it outlives this call. The lambda gets each
        // intercepted dialog and returns the result code the opener receives.
        return std::make_unique<zav::ModalRunnerScope>([guion](QDialog& d) {
            // A dialog of any other type fails the test and is answered Rejected, so the script
            // never runs on a null pointer.
            auto* anexo = dynamic_cast<frmAnexo477*>(&d);
            EXPECT_NE(anexo, nullptr);
            if (!anexo)
                return int(QDialog::Rejected);
            // The annex is shown and made active before the script, so that the key clicks and
            // hasFocus checks inside it act on the active window.
            anexo->show();
            QApplication::setActiveWindow(anexo);
            EXPECT_TRUE(QTest::qWaitForWindowActive(anexo));
            guion(*anexo);
            // A script that ends without Aceptar or Cancelar leaves the dialog open. Rejecting it
            // here makes the result read below Rejected.
            if (anexo->isVisible())
                anexo->reject();
            // As the window manager would, the declaration window is active again.
            if (QWidget* w = anexo->parentWidget()) {
                QApplication::setActiveWindow(w->window());
                EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
            }
            // This is Accepted or Rejected, depending on which button or the reject above closed
            // the dialog.
            return anexo->result();
        });
    }

    // Events are processed after the focus change, so the box's focus-in handling has run before
    // anything is typed. The ASSERT returns only from this helper; a caller such as Teclear goes
    // on after it fails.
    static void EnfocarMonto(frmAnexo477& a, int i)
    {
        a.TxtMonto[i]->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(a.TxtMonto[i]->hasFocus());
    }

    // Replaces an amount's text by typing.
    static void Teclear(frmAnexo477& a, int i, const QString& texto)
    {
        EnfocarMonto(a, i);
        // Select-all and Backspace empty the box through the keyboard, so the box's own key
        // handling applies. An empty texto leaves the box empty, as the emptied-amounts test
        // needs.
        a.TxtMonto[i]->selectAll();
        QTest::keyClick(a.TxtMonto[i], Qt::Key_Backspace);
        QTest::keyClicks(a.TxtMonto[i], texto);
    }

    static void Pulsar(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The focus starts on another box (476 for 477, 472 for 473) before the double click lands on
    // the annex box.
    void AbrirCon(int casilla)
    {
        Enfocar(casilla == 477 ? 476 : 472);
        QTest::mouseDClick(Caja(casilla), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        // The annex runs modally from the double click's handling, so the script has finished by
        // the time this returns.
        QApplication::processEvents();
    }

    // The box's annex accepted with the two amounts typed.
    void AceptaAnexo(int casilla, const QString& monto1, const QString& monto2)
    {
        // r holds the runner until this function returns, so the script covers the annex AbrirCon
        // opens. The amounts are captured by reference, which holds because the modal run ends
        // inside this call.
        auto r = Guionizar([&](frmAnexo477& a) {
            Teclear(a, 0, monto1);
            Teclear(a, 1, monto2);
            Pulsar(a.CmdGrabar);
        });
        AbrirCon(casilla);
    }

    // Net sales of 10,000 under the general regime: a tax of 3,000 and 0.3000 in box 610.
    void Ventas()
    {
        Regimen(0);
        Escribir(461, QStringLiteral("10000"), 476);
        // The later expectations start from these values: 3,000 over 10,000 gives the 0.3000 in
        // box 610.
        ASSERT_EQ(TextoDe(113), QStringLiteral("3,000"));
        ASSERT_EQ(TextoDe(610), QStringLiteral("0.3000"));
    }
};

// What an annex must show: the box it opens from, its title, the two rows it writes (lblCas[0] and
// [1]) and their descriptions (lblCas[5] and [6]).
struct Anexo {
    int casilla;
    QString titulo;
    int fila1;
    int fila2;
    QString descripcion1;
    QString descripcion2;
};

// Box 477 writes rows 432 and 433, and box 473 writes rows 650 and 651. The tests below that loop
// over this table run both.
const Anexo kAnexos[] = {
    {477, QStringLiteral("Enajenación de valores y bienes del activo fijo"), 432, 433, QStringLiteral("Ingresos Afectos"),
     QStringLiteral("Ingresos Exonerados")},
    {473, QStringLiteral("Ingresos financieros gravados"), 650, 651, QStringLiteral("Ingresos financieros gravados"),
     QStringLiteral("Ingresos financieros por diferencia de tipo de cambio")},
};

TEST_F(VentanaAnexo, AceptarWritesBothAmountsAndTheTotalAndTheCoefficientFollows)
{
    for (const Anexo& x : kAnexos) {
        SCOPED_TRACE(x.casilla);
        // Each case shows its own window, and the end of the loop tears it down again.
        Mostrar();
        Ventas();
        bool visto = false;
        auto runner = Guionizar([&](frmAnexo477& a) {
            visto = true;
            EXPECT_EQ(a.Casilla, x.casilla);
            EXPECT_EQ(a.windowTitle(), x.titulo);
            EXPECT_EQ(a.lblCas[0]->Caption(), QString::number(x.fila1));
            EXPECT_EQ(a.lblCas[1]->Caption(), QString::number(x.fila2));
            EXPECT_EQ(a.lblCas[5]->Caption(), x.descripcion1);
            EXPECT_EQ(a.lblCas[6]->Caption(), x.descripcion2);
            EXPECT_EQ(a.TxtMonto[0]->Text(), QString());
            EXPECT_EQ(a.TxtMonto[1]->Text(), QString());
            EXPECT_EQ(a.TxtTotal->Text(), QString());

            // Only the digits of "2x0-00" stay, so the focused box reads 2000. The total is
            // already formatted as 2,000 while the key is typed.
            Teclear(a, 0, QStringLiteral("2x0-00"));
            EXPECT_EQ(a.TxtMonto[0]->Text(), QStringLiteral("2000"));
            EXPECT_EQ(a.TxtTotal->Text(), QStringLiteral("2,000"));
            // Enter goes on to the second amount; the first shows its separators again.
            QTest::keyClick(a.TxtMonto[0], Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_TRUE(a.TxtMonto[1]->hasFocus());
            EXPECT_TRUE(a.isVisible());
            EXPECT_EQ(a.TxtMonto[0]->Text(), QStringLiteral("2,000"));
            // The total follows the second amount as it is typed: 2,000 + 1,000 shows 3,000.
            QTest::keyClicks(a.TxtMonto[1], QStringLiteral("1000"));
            EXPECT_EQ(a.TxtTotal->Text(), QStringLiteral("3,000"));
            // Nothing reaches the declaration before Aceptar.
            EXPECT_EQ(TextoDe(x.casilla), QString());
            Pulsar(a.CmdGrabar);
        });
        AbrirCon(x.casilla);
        ASSERT_TRUE(visto);
        // Ran names one dialog by its class, so the double click opened the annex and nothing
        // else.
        EXPECT_EQ(runner->Ran(), QStringList{QStringLiteral("frmAnexo477")});
        EXPECT_EQ(TextoDe(x.fila1), QStringLiteral("2,000"));
        EXPECT_EQ(TextoDe(x.fila2), QStringLiteral("1,000"));
        EXPECT_EQ(TextoDe(x.casilla), QStringLiteral("3,000"));
        // Box 484 adds the annex total to the 10,000 of sales: 13,000.
        EXPECT_EQ(TextoDe(484), QStringLiteral("13,000"));
        // The tax follows the larger income: 13,000 at the 30% that 10,000 gave 3,000 is 3,900.
        EXPECT_EQ(TextoDe(113), QStringLiteral("3,900"));
        // 3,900 over an income of 10,000 + 3,000 less the second row's 1,000.
        EXPECT_EQ(TextoDe(610), QStringLiteral("0.3250"));
        // The window's model holds the same text as each box, so the values reached the
        // declaration's data and not only its controls.
        for (int n : {x.fila1, x.fila2, x.casilla})
            EXPECT_EQ(frm_->mModelo.Texto(n), TextoDe(n));
        // The runner goes first, then the window. App().gFrm947 is cleared after the window is
        // destroyed, so nothing reaches it through the global.
        runner.reset();
        frm_->hide();
        frm_.reset();
        App().gFrm947 = nullptr;
    }
}

TEST_F(VentanaAnexo, ReopeningShowsTheStoredAmountsAndCancelarKeepsThem)
{
    Mostrar();
    Ventas();
    AceptaAnexo(477, QStringLiteral("2000"), QStringLiteral("1000"));
    {
        // The script types 7777 and then cancels. The checks after this block expect 432, 433, 477
        // and 610 as the first Aceptar left them.
        auto r = Guionizar([&](frmAnexo477& a) {
            // The first amount has the focus, so it shows the number for editing.
            EXPECT_TRUE(a.TxtMonto[0]->hasFocus());
            // Only the focused amount shows the plain number (2000); the other keeps its
            // separators (1,000).
            EXPECT_EQ(a.TxtMonto[0]->Text(), QStringLiteral("2000"));
            EXPECT_EQ(a.TxtMonto[1]->Text(), QStringLiteral("1,000"));
            EXPECT_EQ(a.TxtTotal->Text(), QStringLiteral("3,000"));
            Teclear(a, 0, QStringLiteral("7777"));
            // 7777 + 1,000 shows 8,777 while the dialog is open, and Cancelar discards it.
            EXPECT_EQ(a.TxtTotal->Text(), QStringLiteral("8,777"));
            Pulsar(a.cmdCancelar);
        });
        AbrirCon(477);
        EXPECT_EQ(r->Ran().size(), 1);
    }
    EXPECT_EQ(TextoDe(432), QStringLiteral("2,000"));
    EXPECT_EQ(TextoDe(433), QStringLiteral("1,000"));
    EXPECT_EQ(TextoDe(477), QStringLiteral("3,000"));
    EXPECT_EQ(TextoDe(610), QStringLiteral("0.3250"));
}

TEST_F(VentanaAnexo, EmptiedAmountsGiveTheOtherOneOrAnEmptyTotal)
{
    Mostrar();
    Ventas();
    AceptaAnexo(473, QStringLiteral("2000"), QStringLiteral("1000"));
    auto r = Guionizar([&](frmAnexo477& a) {
        // Emptying the first amount leaves the second's 1,000 as the total. Emptying both gives an
        // empty total, not zero.
        Teclear(a, 0, QString());
        EXPECT_EQ(a.TxtTotal->Text(), QStringLiteral("1,000"));
        Teclear(a, 1, QString());
        EXPECT_EQ(a.TxtTotal->Text(), QString());
        Pulsar(a.CmdGrabar);
    });
    AbrirCon(473);
    // Aceptar with both amounts empty clears both rows and box 473. Box 484 falls back to the
    // 10,000 of sales, and 610 falls back to 0.3000.
    for (int n : {650, 651, 473})
        EXPECT_EQ(TextoDe(n), QString()) << n;
    EXPECT_EQ(TextoDe(484), QStringLiteral("10,000"));
    EXPECT_EQ(TextoDe(610), QStringLiteral("0.3000"));
}

// The annex closed, the focus goes on from its box to the box after it (475 after 473, 478
// after 477), which shows its number for editing and its own format again when left.
TEST_F(VentanaAnexo, TheBoxAfterTheAnnexIsFormattedWhenLeft)
{
    // Each case gives the annex box, the box after it, and that box's text once left: 475 shows
    // 5,000 and 478 shows (5,000).
    struct Caso {
        int casilla;
        int siguiente;
        const char* alSalir;
    } casos[] = {{473, 475, "5,000"}, {477, 478, "(5,000)"}};
    for (const Caso& c : casos) {
        // The focus moves on to the next box whether the annex was accepted or cancelled.
        for (bool aceptar : {true, false}) {
            SCOPED_TRACE(std::to_string(c.casilla) + (aceptar ? " Aceptar" : " Cancelar"));
            Mostrar();
            Regimen(0);
            Escribir(c.siguiente, QStringLiteral("5000"), 461);
            ASSERT_EQ(TextoDe(c.siguiente).toStdString(), c.alSalir);
            auto r = Guionizar([&](frmAnexo477& a) {
                Teclear(a, 0, QStringLiteral("1000"));
                Pulsar(aceptar ? a.CmdGrabar : a.cmdCancelar);
            });
            AbrirCon(c.casilla);
            ASSERT_EQ(r->Ran().size(), 1);
            // Aceptar writes 1,000 into the annex box; Cancelar leaves it empty.
            EXPECT_EQ(TextoDe(c.casilla).toStdString(), aceptar ? "1,000" : "");
            zav::TextBox* siguiente = Caja(c.siguiente);
            ASSERT_TRUE(siguiente->hasFocus());
            // Focused after the annex, the next box shows its plain number, 5000.
            EXPECT_EQ(TextoDe(c.siguiente).toStdString(), "5000");
            QTest::keyClick(siguiente, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_FALSE(siguiente->hasFocus());
            EXPECT_EQ(TextoDe(c.siguiente).toStdString(), c.alSalir);
            r.reset();
            frm_->hide();
            frm_.reset();
            App().gFrm947 = nullptr;
        }
    }
}

TEST_F(VentanaAnexo, EnterOrADigitOpensItAndTheBoxItselfTakesNoTyping)
{
    // Each way of acting on the annex box, and whether it must open the annex.
    struct Camino {
        const char* nombre;
        std::function<void(zav::TextBox*)> accion;
        bool abre;
    };
    const Camino caminos[] = {
        {"double click", [](zav::TextBox* t) { QTest::mouseDClick(t, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4)); },
         true},
        {"Enter", [](zav::TextBox* t) { QTest::keyClick(t, Qt::Key_Return); }, true},
        {"digit", [](zav::TextBox* t) { QTest::keyClick(t, Qt::Key_5); }, true},
        {"letter", [](zav::TextBox* t) { QTest::keyClicks(t, QStringLiteral("a")); }, false},
        {"Delete", [](zav::TextBox* t) {
             // Delete at the start and Backspace at the end would each remove a digit of 3000 if
             // the box took them. The check below expects the text unchanged.
             t->SetSelStart(0);
             QTest::keyClick(t, Qt::Key_Delete);
         }, false},
        {"Backspace", [](zav::TextBox* t) {
             t->SetSelStart(t->Text().size());
             QTest::keyClick(t, Qt::Key_Backspace);
         }, false},
    };
    Mostrar();
    Ventas();
    for (int casilla : {477, 473}) {
        // The annex box gets 3,000 once, and each way must leave it as it was, whether it opens
        // the annex or not.
        Caja(casilla)->SetText(QStringLiteral("3,000"));
        for (const Camino& c : caminos) {
            SCOPED_TRACE(std::to_string(casilla) + " " + c.nombre);
            Enfocar(casilla);
            const QString antes = TextoDe(casilla);   // unformatted while it has the focus
            ASSERT_EQ(antes, QStringLiteral("3000"));
            int abiertas = 0;
            // The script counts openings and cancels at once, so no way writes to the box through
            // the annex.
            auto r = Guionizar([&](frmAnexo477& a) {
                ++abiertas;
                EXPECT_EQ(a.Casilla, casilla);
                Pulsar(a.cmdCancelar);
            });
            c.accion(Caja(casilla));
            QApplication::processEvents();
            // A double click, Enter and a digit each open exactly one annex. A letter, Delete and
            // Backspace open none, and the digit is not typed into the box either.
            EXPECT_EQ(abiertas, c.abre ? 1 : 0);
            EXPECT_EQ(TextoDe(casilla), antes);
        }
    }
}

TEST_F(VentanaAnexo, AmountsRefusePastingAndEmptyTheClipboard)
{
    Mostrar();
    auto r = Guionizar([&](frmAnexo477& a) {
        Teclear(a, 0, QStringLiteral("1"));
        // Three ways to paste: Ctrl+V, Shift+Insert and a right click. The clipboard is set to 999
        // before each one.
        for (auto paso : {0, 1, 2}) {
            QGuiApplication::clipboard()->setText(QStringLiteral("999"));
            if (paso == 0)
                QTest::keyClick(a.TxtMonto[0], Qt::Key_V, Qt::ControlModifier);
            else if (paso == 1)
                QTest::keyClick(a.TxtMonto[0], Qt::Key_Insert, Qt::ShiftModifier);
            else
                QTest::mousePress(a.TxtMonto[0], Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
            EXPECT_EQ(a.TxtMonto[0]->Text(), QStringLiteral("1")) << paso;
            // After Ctrl+V the clipboard still holds 999. After Shift+Insert and after the right
            // click it is empty.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), paso == 0 ? QStringLiteral("999") : QString()) << paso;
        }
        // The second amount is only checked through its NoPaste flag.
        EXPECT_TRUE(a.TxtMonto[1]->NoPaste());
        Pulsar(a.cmdCancelar);
    });
    AbrirCon(477);
    EXPECT_EQ(r->Ran().size(), 1);
}

// Without the mouse: Enter from amount to amount and on to Aceptar, which Enter presses;
// or Aceptar's access key while an amount is still being edited. Either way the amounts
// leave their boxes formatted before they are written.
TEST_F(VentanaAnexo, KeyboardAloneAcceptsWithTheAmountsFormatted)
{
    struct Camino {
        const char* nombre;
        std::function<void(frmAnexo477&)> aceptar;
    };
    const Camino caminos[] = {
        {"Enter on Aceptar", [](frmAnexo477& a) {
             // Enter on the second amount moves the focus to Aceptar, and Enter there presses it.
             QTest::keyClick(a.TxtMonto[1], Qt::Key_Return);
             QApplication::processEvents();
             ASSERT_TRUE(a.CmdGrabar->hasFocus());
             QTest::keyClick(a.CmdGrabar, Qt::Key_Return);
         }},
        {"Alt+A", [](frmAnexo477& a) {
             ASSERT_TRUE(a.TxtMonto[1]->hasFocus());
             // The loop polls up to 50 × 20 ms, one second, for the dialog to close.
             QTest::keyClick(&a, Qt::Key_A, Qt::AltModifier);
             // The access key presses the button after its short animation.
             for (int i = 0; i < 50 && a.isVisible(); ++i)
                 QTest::qWait(20);
         }},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        Mostrar();
        Ventas();
        bool cerrado = false;
        auto r = Guionizar([&](frmAnexo477& a) {
            Teclear(a, 0, QStringLiteral("2000"));
            QTest::keyClick(a.TxtMonto[0], Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_TRUE(a.TxtMonto[1]->hasFocus());
            QTest::keyClicks(a.TxtMonto[1], QStringLiteral("1000"));
            c.aceptar(a);
            // This is recorded inside the script, before the runner's own reject could close the
            // dialog as Rejected.
            cerrado = !a.isVisible() && a.result() == QDialog::Accepted;
        });
        AbrirCon(477);
        EXPECT_TRUE(cerrado);
        // The same rows, total and coefficient as the mouse path, each formatted.
        EXPECT_EQ(TextoDe(432), QStringLiteral("2,000"));
        EXPECT_EQ(TextoDe(433), QStringLiteral("1,000"));
        EXPECT_EQ(TextoDe(477), QStringLiteral("3,000"));
        EXPECT_EQ(TextoDe(610), QStringLiteral("0.3250"));
        r.reset();
        frm_->hide();
        frm_.reset();
        App().gFrm947 = nullptr;
    }
}

// Each description shows whole as the dialog opens: what its caption needs in the label's
// font fits the room the label was given (the long one of box 651 among them).
TEST_F(VentanaAnexo, BothDescriptionsShowWhole)
{
    for (const Anexo& x : kAnexos) {
        SCOPED_TRACE(x.casilla);
        Mostrar();
        bool visto = false;
        auto r = Guionizar([&](frmAnexo477& a) {
            visto = true;
            for (int i : {5, 6}) {
                const zav::Label* l = a.lblCas[i];
                SCOPED_TRACE(l->Caption().toStdString());
                // contentsRect is the room the label has. The bounding rectangle is measured in
                // that width over a 10000-high area, so the caption's height is not clipped before
                // it is compared.
                const QRect caja = l->contentsRect();
                // Word wrap is added to the measuring flags only when the label wraps, so a
                // one-line label is measured as one line.
                const int ajuste = l->wordWrap() ? int(Qt::TextWordWrap) : 0;
                const QRect necesita = l->fontMetrics().boundingRect(QRect(0, 0, caja.width(), 10000),
                                                                     int(l->alignment()) | ajuste, l->Caption());
                EXPECT_LE(necesita.width(), caja.width());
                EXPECT_LE(necesita.height(), caja.height());
                EXPECT_TRUE(l->isVisible());
            }
        });
        AbrirCon(x.casilla);
        ASSERT_TRUE(visto);
        r.reset();
        frm_->hide();
        frm_.reset();
        App().gFrm947 = nullptr;
    }
}

} // namespace
