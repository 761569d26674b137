/*
 * Runs a dialog modally. When a ModalRunnerScope is installed, the dialog's name is recorded
 * instead and the scope's runner supplies the result.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/ui/ControlsInternal.h"

#include <QDialog>

namespace zav {
namespace {
ModalRunnerScope* gRunner = nullptr;
}

ModalRunnerScope::ModalRunnerScope(Runner runner) : runner_(std::move(runner)), previous_(gRunner)
{
    gRunner = this;
}

ModalRunnerScope::~ModalRunnerScope() { gRunner = previous_; }

int RunModal(QDialog& dlg)
{
    if (!gRunner)
        return detail::ExecModal(dlg);
    ModalRunnerScope* scope = gRunner;
    // An unnamed dialog is recorded by its class name.
    scope->ran_.append(dlg.objectName().isEmpty() ? QString::fromLatin1(dlg.metaObject()->className())
                                                  : dlg.objectName());
    // A scope with no runner declines every dialog.
    return scope->runner_ ? scope->runner_(dlg) : QDialog::Rejected;
}

} // namespace zav
