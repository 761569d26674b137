/*
 * Tests RunModal and ModalRunnerScope. While a scope lives, RunModal hands the dialog to the
 * scope's callable, returns what the callable returns, and the scope records each dialog it ran.
 * Scopes nest: the innermost one takes the calls, and the outer one gets them back when it ends.
 * With no scope, the dialog runs its own loop.
 */
#include "platform/ui/ModalRunner.h"
#include "platform/ui/MsgBox.h"

#include <QDialog>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace zav;

namespace {

// A named dialog with one edit, so the runner can tell it from a plain QDialog by its type.
class frmPrueba : public QDialog {
public:
    frmPrueba()
    {
        setObjectName(QStringLiteral("frmPrueba"));
        edit = new QLineEdit(this);
    }
    QLineEdit* edit;
};

TEST(ModalRunner, InstalledRunnerDrivesTheWindowAndReportsWhichRan)
{
    QString typed;
    ModalRunnerScope scope([&](QDialog& dlg) {
        auto* f = dynamic_cast<frmPrueba*>(&dlg);
        if (f) {
            f->edit->setText(QStringLiteral("20100047218"));
            typed = f->edit->text();
            dlg.accept();
        }
        // A dialog that was never finished still holds its initial result, Rejected, which the
        // unnamed QDialog below returns.
        return dlg.result();
    });
    frmPrueba f;
    EXPECT_EQ(RunModal(f), QDialog::Accepted);
    EXPECT_EQ(typed, QStringLiteral("20100047218"));

    QDialog unnamed;
    EXPECT_EQ(RunModal(unnamed), QDialog::Rejected);
    // The record names the dialog with an object name by that name, and the unnamed one as
    // QDialog.
    EXPECT_EQ(scope.Ran(), (QStringList{QStringLiteral("frmPrueba"), QStringLiteral("QDialog")}));
}

TEST(ModalRunner, InnerScopeHandsBackToOuter)
{
    ModalRunnerScope outer([](QDialog&) { return 7; });
    {
        ModalRunnerScope inner([](QDialog&) { return 3; });
        QDialog d;
        EXPECT_EQ(RunModal(d), 3);
    }
    QDialog d;
    EXPECT_EQ(RunModal(d), 7);
    // Only the call made after inner ended reaches outer, so outer records one dialog.
    EXPECT_EQ(outer.Ran().size(), 1);
}

TEST(ModalRunner, WithoutRunnerTheWindowRunsItsOwnLoop)
{
    QDialog d;
    // The zero-delay timer fires only once the dialog's own loop runs, and it ends the dialog with
    // 5.
    QTimer::singleShot(0, &d, [&] { d.done(5); });
    EXPECT_EQ(RunModal(d), 5);
    EXPECT_FALSE(d.isVisible());
}

// No window manager hands the activation back when a modal window closes: the window it
// was shown over takes it again, with the focus where it was. A message box alike.
TEST(ModalRunner, TheWindowUnderIsActiveAgainWithItsFocus)
{
    QWidget w;
    new QLineEdit(&w);   // first in the Tab order: where a window puts the focus by itself
    auto* dos = new QLineEdit(&w);
    dos->move(0, 40);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // dos is second in the Tab order, so finding it focused afterwards shows the focus was given
    // back rather than placed anew.
    dos->setFocus();
    const std::vector<std::pair<const char*, std::function<void()>>> modales = {
        {"dialog",
         [&] {
             QDialog d(&w);
             QTimer::singleShot(0, &d, [&] {
                 // Nothing else gives the activation back once this one has it.
                 QApplication::setActiveWindow(&d);
                 d.done(1);
             });
             RunModal(d);
         }},
        {"message box",
         [&] {
             QTimer cierra;
             // MsgBox blocks, so the timer is started first and fires every 10 ms until the box is
             // the active modal widget.
             QObject::connect(&cierra, &QTimer::timeout, [] {
                 if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                     QApplication::setActiveWindow(m);
                     m->done(0);
                 }
             });
             cierra.start(10);
             MsgBox(QStringLiteral("El RUC no es Válido."), 16, QStringLiteral("0947 Morvath"));
         }},
    };
    for (const auto& [nombre, abre] : modales) {
        SCOPED_TRACE(nombre);
        abre();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(QApplication::focusWidget(), dos);
    }
}

} // namespace
