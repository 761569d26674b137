// Sent declarations: the sent list, registering the order number of the chosen one,
// deleting one with its history rows, and the read-only window of a sent declaration.
#include "ReaperturaFixture.h"

#include "integrador/Envio.h"
#include "platform/hostsuite/BarradeEstadoZAV.h"
#include "shell/FrmContAbrirEnv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>

namespace {

// The four history tables that hold a sending's rows. Each has a CORREL column, so Cuenta can
// count one sending's rows in each, and the delete tests walk all four.
const char* const kTablas[] = {"HACTA", "HDET", "HCAB", "HF0947_PTCEA"};

// Fixture that leaves two sendings of one stored declaration, correl "001" and "002", with the
// application switched to its sent-declarations mode.
class Enviadas : public ReaperturaFixture {
protected:
    void SetUp() override
    {
        ReaperturaFixture::SetUp();
        // The base SetUp may have stopped on a fatal assertion. Going on would build the
        // declaration in a workspace that is not ready.
        if (HasFatalFailure())
            return;
        // A declaration with two loss rows and an act row, saved, and sent twice.
        Frm947& f = Llena(0, 2014);
        Casilla(f, 108, QStringLiteral("1,000"));
        for (const char* anho : {"2012", "2013"})
            Ejecutar(QStringLiteral("INSERT INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, Importe, "
                                    "cnumero) VALUES (6, ?, '201408', '0947', ?, '100', '1')"),
                     {QString::fromLatin1(kRuc), QString::fromLatin1(anho)});
        // The declaration is saved first; the act row is then written straight into ACTA, so it
        // exists when the sendings copy the stored rows.
        f.CmdGrabar_Click();
        Ejecutar(QStringLiteral("INSERT INTO ACTA (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, ITEM, DETALLE, "
                                "cNumero) VALUES (6, ?, '201408', '0947', 0, '001', 'x', '1')"),
                 {QString::fromLatin1(kRuc)});
        // The window is destroyed before sending, so each sending reads only what the database
        // holds.
        frm_.reset();
        // Each pass stores its result in uno_ or dos_. An ASSERT here ends SetUp at the first
        // failed sending.
        for (auto* envio : {&uno_, &dos_}) {
            *envio = integrador::EnviaDeclaracion(App().gRutaBD, QString::fromLatin1(kRuc), QStringLiteral("201408"));
            ASSERT_TRUE(envio->ok) << envio->message.toStdString();
            // The second sending carries one loss more.
            if (envio == &uno_)
                Ejecutar(QStringLiteral("INSERT INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, Importe, "
                                        "cnumero) VALUES (6, ?, '201408', '0947', '2011', '100', '1')"),
                         {QString::fromLatin1(kRuc)});
        }
        // The tests rely on these values: the first sending is numbered "001" and the second
        // "002".
        ASSERT_EQ(uno_.correl, QStringLiteral("001"));
        ASSERT_EQ(dos_.correl, QStringLiteral("002"));
        AppState& a = App();
        a.gModoEnviadas = true;
        a.gEnviadas = true;
        // The period in force names no sent declaration: every one is still listed and can be chosen.
        a.gPeriodo = QStringLiteral("201305");
        // Clears the messages raised while building the data, so each test counts only its own.
        msgs_->Clear();
    }

    // Counts the rows of `tabla` whose CORREL equals `correl`. The table name is concatenated into
    // the SQL, while the correl is bound as a parameter; the result is 0 when no row matches.
    static int Cuenta(const char* tabla, const QString& correl)
    {
        auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(tabla)
                                                      + QStringLiteral(" WHERE CORREL=?"),
                                                  dao::dbOpenSnapshot, {correl});
        return static_cast<int>(rs->Fields(0).Value().toInt64());
    }

    // Reads HCAB's norden for one sending. A NULL comes back as "<null>", so an order number never
    // registered stays distinct from an empty one in string comparisons.
    static QString Norden(const QString& correl)
    {
        auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT norden FROM HCAB WHERE CORREL=?"),
                                                  dao::dbOpenSnapshot, {correl});
        return rs->Fields(0).Value().isNull() ? QStringLiteral("<null>") : rs->Fields(0).Value().toText();
    }

    // Finds the row whose hidden column 7 holds `correl` and makes it current. If no row matches,
    // the current row is left as it was; if several match, the last one wins.
    static void Elige(FrmContAbrirEnv& lista, const QString& correl)
    {
        for (int i = 0; i < lista.Modelo()->rowCount(); ++i)
            if (lista.Modelo()->Texto(i, 7) == correl)
                lista.grdContrib->setCurrentIndex(lista.Modelo()->index(i, 0));
    }

    // Opens the chosen sent declaration as Registrar does; `enVentana` runs on the window.
    void Registra(const QString& correl, const std::function<void(Frm947&)>& enVentana)
    {
        // Option 2 is the register-order-number mode; the list then shows that caption and an
        // "&Registrar" button.
        App().gOpcion = 2;
        FrmContAbrirEnv lista;
        lista.FrmContAbrirEnv_Form_Load();
        Elige(lista, correl);
        bool abierta = false;
        // The runner must be in place before the click, because the declaration window opens
        // modally during it. It runs `enVentana` on that window, and `abierta` is then expected to
        // be true.
        const zav::ModalRunnerScope runner = EnVentana(abierta, enVentana);
        // The row is taken before opening, so the position after the list is read again can be
        // compared with it.
        const int fila = lista.FilaActual();
        lista.FrmContAbrirEnv_CmdOpciones_Click(0);
        EXPECT_TRUE(abierta);
        // The list, read again, is back on the row that was opened.
        EXPECT_EQ(lista.PosicionRecordada(), fila);
        EXPECT_EQ(lista.FilaActual(), fila);
        EXPECT_EQ(lista.Modelo()->Texto(lista.FilaActual(), 7), correl);
    }

    integrador::EnvioResult uno_, dos_;
};

TEST_F(Enviadas, TheListShowsEverySentDeclarationWithItsEightColumns)
{
    App().gOpcion = 2;
    FrmContAbrirEnv lista;
    lista.FrmContAbrirEnv_Form_Load();
    EXPECT_EQ(lista.Caption(), QStringLiteral("Registrar número de orden"));
    EXPECT_EQ(lista.CmdOpciones[0]->text(), QStringLiteral("&Registrar"));
    // One row for each of the two sendings.
    ASSERT_EQ(lista.Modelo()->rowCount(), 2);
    ASSERT_EQ(lista.Modelo()->columnCount(), 8);
    EXPECT_TRUE(lista.grdContrib->isEnabled());
    // Column 7 carries the correl that Elige matches on, but it is not shown to the user.
    EXPECT_TRUE(lista.grdContrib->isColumnHidden(7));
    QStringList titulos;
    for (int c = 0; c < 8; ++c)
        titulos << lista.Modelo()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"RUC", "Razón Social", "Periodo", "Formulario", "N. Orden", "Fecha Env.", "Control",
                                    "Correl"}));
    QStringList correles;
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(lista.Modelo()->Texto(r, 0), QString::fromLatin1(kRuc));
        EXPECT_EQ(lista.Modelo()->Texto(r, 2), QStringLiteral("201408"));
        // No order number has been registered yet, so column 4 is empty on both rows.
        EXPECT_EQ(lista.Modelo()->Texto(r, 4), QString());
        EXPECT_EQ(lista.Modelo()->Texto(r, 5), QStringLiteral("15/09/2014"));
        correles << lista.Modelo()->Texto(r, 7);
    }
    // Sorted, because the test does not fix the order of the rows.
    correles.sort();
    EXPECT_EQ(correles, (QStringList{"001", "002"}));
}

TEST_F(Enviadas, TheOrderNumberIsRegisteredOnTheChosenDeclarationOnly)
{
    Registra(QStringLiteral("002"), [&](Frm947& f) {
        EXPECT_EQ(App().gCorrel, QStringLiteral("002"));
        EXPECT_EQ(App().gControl, dos_.control);
        // A sending with no registered order number opens with "0" in the field.
        EXPECT_EQ(f.txtOrden->Text(), QStringLiteral("0"));
        EXPECT_EQ(f.CmdGrabar->text(), QStringLiteral("&Registrar Nro. Orden"));
        EXPECT_FALSE(f.CmdValidar->isVisibleTo(&f));
        // The loss rows of this sending.
        f.SSTab1->setCurrentIndex(3);
        f.SSTab4->setCurrentIndex(1);
        // The focus handler is called directly, because changing the tab index alone is not relied
        // on to fill the loss grid.
        f.Frm947_SSTab4_GotFocus();
        // Three loss rows: 2012 and 2013, plus the 2011 row added between the two sendings.
        EXPECT_EQ(f.dtaPerdidaTributaria->rowCount(), 3);

        f.txtOrden->SetText(dos_.norden);
        QString mala = dos_.verifica;
        // Swaps the second character between '0' and '1', so the check code is wrong whatever it
        // was. This needs dos_.verifica to have at least two characters.
        mala[1] = mala[1] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        f.txtverifica->SetText(mala);
        f.CmdGrabar_Click();
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, QStringLiteral("     El digito Verificador es incorrecto"));
        // The refused attempt stored nothing.
        EXPECT_EQ(Norden(QStringLiteral("002")), QStringLiteral("<null>"));

        msgs_->Clear();
        f.txtverifica->SetText(dos_.verifica);
        f.CmdGrabar_Click();
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text,
                  QStringLiteral("El número de orden y el digito verificador fueron grabados satisfactoriamente."));
    });
    EXPECT_EQ(Norden(QStringLiteral("002")), dos_.norden);
    // The other sending is untouched, so the number went to the chosen row only.
    EXPECT_EQ(Norden(QStringLiteral("001")), QStringLiteral("<null>"));

    // Opened again, the window shows the number and its check code.
    Registra(QStringLiteral("002"), [&](Frm947& f) {
        EXPECT_EQ(f.txtOrden->Text(), dos_.norden);
        EXPECT_EQ(f.txtverifica->Text(), dos_.verifica);
    });
    Registra(QStringLiteral("001"), [&](Frm947& f) {
        EXPECT_EQ(f.txtOrden->Text(), QStringLiteral("0"));
        EXPECT_EQ(f.txtverifica->Text(), QString());
        f.SSTab1->setCurrentIndex(3);
        f.SSTab4->setCurrentIndex(1);
        f.Frm947_SSTab4_GotFocus();
        // The first sending was made before the 2011 row existed, so it shows two loss rows.
        EXPECT_EQ(f.dtaPerdidaTributaria->rowCount(), 2);
    });
}

// A sent declaration opens on its order number: the field lies wholly in the window, with
// nothing to scroll sideways, it has the focus and its text is selected, so that the number
// typed replaces the "0" of one not registered yet. Coming back to it by Shift+Tab or by a
// click selects it again.
TEST_F(Enviadas, TheOrderNumberOpensInViewFocusedAndSelected)
{
    Registra(QStringLiteral("002"), [&](Frm947& f) {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // A short wait lets the activation and focus events settle before the focus is checked.
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget(), f.txtOrden);
        EXPECT_EQ(f.txtOrden->SelText(), QStringLiteral("0"));
        const QRect campo(f.txtOrden->mapTo(&f, QPoint(0, 0)), f.txtOrden->size());
        EXPECT_TRUE(f.rect().contains(campo));
        // If the visible region equals the whole rect, no part of the field is clipped.
        EXPECT_EQ(f.txtOrden->visibleRegion().boundingRect(), f.txtOrden->rect());
        EXPECT_TRUE(f.txtverifica->isVisible());
        for (QScrollArea* s : f.findChildren<QScrollArea*>()) {
            if (s->isVisible()) {
                EXPECT_FALSE(s->horizontalScrollBar()->isVisible());
            }
        }

        // The "0" is selected, so typing replaces it instead of appending to it.
        QTest::keyClicks(QApplication::focusWidget(), dos_.norden);
        EXPECT_EQ(f.txtOrden->Text(), dos_.norden);
        QTest::keyClick(f.txtOrden, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.txtverifica);
        QTest::keyClick(f.txtverifica, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), f.txtOrden);
        EXPECT_EQ(f.txtOrden->SelText(), dos_.norden);
        // Moving the focus away first makes the click a return to the field, which must select its
        // text again.
        f.txtverifica->setFocus();
        QTest::mouseClick(f.txtOrden, Qt::LeftButton, {}, f.txtOrden->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), f.txtOrden);
        EXPECT_EQ(f.txtOrden->SelText(), dos_.norden);
        f.hide();
    });
}

TEST_F(Enviadas, InASentDeclarationOnlyTheOrderNumberCanBeChanged)
{
    Registra(QStringLiteral("001"), [&](Frm947& f) {
        // A snapshot of every value, compared after the keys and clicks below.
        const std::map<QString, QString> antes = Estado(f);
        QStringList abiertos;
        // Collects every control that a user could still change. Line edits count when they are
        // not read-only, except the two order-number fields. Any reachable combo box counts. A
        // button counts when it is checkable or when it is neither Grabar nor Cancelar.
        for (QWidget* w : f.findChildren<QWidget*>()) {
            // A hidden control is out of reach; a tab bar's scroll arrows only scroll its tabs,
            // a grid's corner only selects its rows.
            if (!w->isEnabled() || w->isHidden() || qobject_cast<QTabBar*>(w->parentWidget())
                || qobject_cast<QAbstractItemView*>(w->parentWidget()))
                continue;
            const QString nombre = w->objectName();
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                if (!e->isReadOnly() && w != f.txtOrden && w != f.txtverifica)
                    abiertos << nombre;
            } else if (qobject_cast<QComboBox*>(w)) {
                abiertos << nombre;
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (b->isCheckable() || (w != f.CmdGrabar && w != f.cmdCancelar))
                    abiertos << nombre + QStringLiteral(" (") + QLatin1String(w->metaObject()->className()) + QLatin1Char(')');
            }
        }
        EXPECT_TRUE(abiertos.isEmpty()) << abiertos.join(QStringLiteral(", ")).toStdString();
        // Every box of the form shows the gray of a locked field.
        for (int n : f.mCasillas)
            EXPECT_EQ(f.TxtValor.at(n)->BackColor(), zav::kColorGris) << n;

        // Keys and clicks reach nothing.
        f.show();
        QTest::keyClicks(f.TxtValor.at(500), QStringLiteral("999"));
        QTest::mouseClick(f.optRenta->Button(3), Qt::LeftButton);
        QTest::keyClicks(f.TxtTelefono, QStringLiteral("1"));
        EXPECT_EQ(Estado(f), antes);
        // The session is not marked as modified, so leaving the window would not offer to save.
        EXPECT_FALSE(f.mSesion.Modificado());
        f.hide();
    });
}

TEST_F(Enviadas, DeletingOneSendingRemovesOnlyItsHistoryRows)
{
    // Option 3 turns the list into the delete mode.
    App().gOpcion = 3;
    FrmContAbrirEnv lista;
    lista.FrmContAbrirEnv_Form_Load();
    EXPECT_EQ(lista.Caption(), QStringLiteral("Eliminar Declaraciones Enviadas"));
    std::map<QString, int> antes;
    for (const char* t : kTablas) {
        antes[QString::fromLatin1(t)] = Cuenta(t, QStringLiteral("001"));
        // Each table must hold rows of "002"; otherwise a count of zero after the delete would
        // prove nothing.
        ASSERT_GT(Cuenta(t, QStringLiteral("002")), 0) << t;
    }
    Elige(lista, QStringLiteral("002"));
    // The first attempt is answered No, and HCAB still has the sending afterwards.
    msgs_->PushAnswer(zav::vbNo);
    lista.FrmContAbrirEnv_CmdOpciones_Click(0);
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("¿Confirma que va a eliminar la declaración seleccionada?"));
    EXPECT_EQ(msgs_->Last().style, 292);
    EXPECT_EQ(Cuenta("HCAB", QStringLiteral("002")), 1);

    msgs_->PushAnswer(zav::vbYes);
    lista.FrmContAbrirEnv_CmdOpciones_Click(0);
    for (const char* t : kTablas) {
        EXPECT_EQ(Cuenta(t, QStringLiteral("002")), 0) << t;
        EXPECT_EQ(Cuenta(t, QStringLiteral("001")), antes[QString::fromLatin1(t)]) << t;
    }
    // After the delete the list is read again and keeps only the other sending.
    ASSERT_EQ(lista.Modelo()->rowCount(), 1);
    EXPECT_EQ(lista.Modelo()->Texto(0, 7), QStringLiteral("001"));
}

TEST_F(Enviadas, AFailedDeleteLeavesTheSendingWhole)
{
    // Any delete on HF0947_PTCEA now aborts, so the deletion fails in the middle.
    Ejecutar(QStringLiteral("CREATE TRIGGER no_borra BEFORE DELETE ON HF0947_PTCEA BEGIN SELECT RAISE(ABORT, 'no'); END"));
    App().gOpcion = 3;
    FrmContAbrirEnv lista;
    lista.FrmContAbrirEnv_Form_Load();
    Elige(lista, QStringLiteral("002"));
    msgs_->PushAnswer(zav::vbYes);
    lista.FrmContAbrirEnv_CmdOpciones_Click(0);
    // Two messages: the confirmation, then the error.
    ASSERT_EQ(msgs_->Count(), 2);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error"));
    // None of the four tables has lost the rows of "002".
    for (const char* t : kTablas)
        EXPECT_GT(Cuenta(t, QStringLiteral("002")), 0) << t;
}

TEST_F(Enviadas, ClosingTheWindowEnablesTheSentList)
{
    App().gOpcion = 2;
    FrmContAbrirEnv lista;
    lista.FrmContAbrirEnv_Form_Load();
    Elige(lista, QStringLiteral("001"));
    // Only the declaration window is handled. The list is disabled first, so the check shows that
    // unloading the window is what enables it again.
    zav::ModalRunnerScope runner([&](QDialog& dlg) {
        if (auto* f = qobject_cast<Frm947*>(&dlg)) {
            lista.setEnabled(false);
            f->Descargar();
            EXPECT_TRUE(lista.isEnabled());
        }
        return 0;
    });
    lista.FrmContAbrirEnv_CmdOpciones_Click(0);
}

TEST_F(Enviadas, TheStatusBarFollowsTheRowAndSalirEmptiesIt)
{
    zav::BarradeEstadoZAV barra;
    // The inner block destroys the list while `barra` still exists. The global pointer is cleared
    // only afterwards.
    App().gBarraEstado = &barra;
    App().gOpcion = 2;
    {
        FrmContAbrirEnv lista;
        lista.FrmContAbrirEnv_Form_Load();
        App().gPeriodo = QStringLiteral("201408");
        Elige(lista, QStringLiteral("002"));
        // Moving to row 0 and then to row 1 forces a change of current row even if Elige had
        // already picked row 1.
        lista.grdContrib->setCurrentIndex(lista.Modelo()->index(0, 0));
        lista.grdContrib->setCurrentIndex(lista.Modelo()->index(1, 0));
        EXPECT_EQ(barra.numdoc(), QString::fromLatin1(kRuc));
        EXPECT_EQ(barra.razonsocial(), QStringLiteral("COMERCIAL ANDINA S.A.C."));
        // The period as the row holds it.
        EXPECT_EQ(barra.periodo_ejercicio(), QStringLiteral("201408"));
        // Button 1 is Salir. It empties the taxpayer fields but keeps the form and period.
        lista.FrmContAbrirEnv_CmdOpciones_Click(1);
        EXPECT_EQ(barra.numdoc(), QString());
        EXPECT_EQ(barra.razonsocial(), QString());
        EXPECT_EQ(barra.formulario(), QStringLiteral("0947"));
        EXPECT_EQ(barra.periodo_ejercicio(), QStringLiteral("201408"));
    }
    App().gBarraEstado = nullptr;
}

TEST_F(Enviadas, AnEmptyListOpensAndDeletesNothing)
{
    // Only HCAB is emptied. The other history tables keep their rows, so HDET can show below that
    // nothing was deleted.
    Ejecutar(QStringLiteral("DELETE FROM HCAB"));
    for (int opcion : {2, 3}) {
        SCOPED_TRACE(opcion);
        App().gOpcion = opcion;
        FrmContAbrirEnv lista;
        lista.FrmContAbrirEnv_Form_Load();
        EXPECT_EQ(lista.Modelo()->rowCount(), 0);
        // With no rows the grid is disabled, and the option button must neither open a window nor
        // ask anything.
        EXPECT_FALSE(lista.grdContrib->isEnabled());
        bool abierta = false;
        zav::ModalRunnerScope runner([&](QDialog&) {
            abierta = true;
            return 0;
        });
        lista.FrmContAbrirEnv_CmdOpciones_Click(0);
        EXPECT_FALSE(abierta);
        EXPECT_EQ(msgs_->Count(), 0);
        EXPECT_GT(Cuenta("HDET", QStringLiteral("002")), 0);
    }
}

} // namespace
