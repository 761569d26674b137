#pragma once
// What the controls' own sources share; not for the windows that use the controls.
#include <QKeySequence>
#include <QString>

#include <functional>

class QAbstractButton;
class QDialog;
class QKeyEvent;
class QWidget;

namespace zav::detail {

QString CharOfCode(int code);

// The keys that turn the page of the strip around the focus: Ctrl+Tab and Ctrl+PageDown
// forward (1), Ctrl+Shift+Tab and Ctrl+PageUp back (-1); 0 for any other key.
int PageKeyStep(const QKeyEvent& e);

// The button that an access key shared with tabs presses: the one visible, enabled button
// of the window with that key, when it stands on the page shown of every strip whose tab
// has the key too. Between two buttons Qt's own turn-taking stays.
QAbstractButton* ButtonOfAccessKey(const QWidget* window, const QKeySequence& key);

// As an access key presses a button: the focus first, then the click.
void PressByAccessKey(QAbstractButton* b);

// Shows dlg modally (exec()); when it closes, the window it was shown over (the active
// one, else its parent's) is active again, with its focus where it was.
int ExecModal(QDialog& dlg);

// True when GotFocus should run: the focus was moved to the control, by the user or the
// code. Not when it comes back to the control that had it, nor when the window, activated
// again, hands it on to the control because the one it had is hidden or disabled now.
bool GateFocusIn(QWidget* self, Qt::FocusReason reason);

// True when LostFocus should run.
bool GateFocusOut(QWidget* self, Qt::FocusReason reason);

// A key through the control's KeyDown and then KeyPress handlers, in the original's order
// (KeyPress only for a key that types a character), and then what is left of it to the
// control: `propia` gets the key as it came when the handlers left it alone (a key that
// types nothing, unless KeyDown answered 0; a character KeyPress kept), or Enter when
// KeyPress answered 13; `otra` gets any other code KeyPress answered, the key counting as
// taken. A key whose handler destroyed the control goes no further.
void ProcesaTecla(QWidget* control, QKeyEvent* e, const std::function<int(int, int)>& onKeyDown,
                  const std::function<int(int)>& onKeyPress, const std::function<void(QKeyEvent*)>& propia,
                  const std::function<void(int)>& otra);

} // namespace zav::detail
