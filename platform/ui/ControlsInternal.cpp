#include "platform/ui/ControlsInternal.h"

#include "common/Cp1252.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/TabStrip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace zav::detail {

QString CharOfCode(int code)
{
    return FromCp1252(QByteArray(1, static_cast<char>(code)));
}

int PageKeyStep(const QKeyEvent& e)
{
    const auto m = e.modifiers() & ~Qt::KeypadModifier;
    const int k = e.key();
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && (m & Qt::ControlModifier) && !(m & Qt::AltModifier))
        return k == Qt::Key_Backtab || (m & Qt::ShiftModifier) ? -1 : 1;
    if ((k == Qt::Key_PageDown || k == Qt::Key_PageUp) && m == Qt::ControlModifier)
        return k == Qt::Key_PageUp ? -1 : 1;
    return 0;
}

QAbstractButton* ButtonOfAccessKey(const QWidget* window, const QKeySequence& key)
{
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != key)
            continue;
        if (found)
            return nullptr;
        found = b;
    }
    if (!found)
        return nullptr;
    for (const TabStrip* s : window->findChildren<TabStrip*>()) {
        if (!s->isVisible() || (s->currentWidget() && s->currentWidget()->isAncestorOf(found)))
            continue;
        for (int i = 0; i < s->count(); ++i) {
            if (s->isTabVisible(i) && s->isTabEnabled(i) && QKeySequence::mnemonic(s->tabText(i)) == key)
                return nullptr;
        }
    }
    return found;
}

void PressByAccessKey(QAbstractButton* b)
{
    if (b->focusPolicy() != Qt::NoFocus)
        b->setFocus(Qt::ShortcutFocusReason);
    b->animateClick();
}

// ---------------------------------------------------------------- modal windows

int ExecModal(QDialog& dlg)
{
    QPointer<QWidget> ventana = QApplication::activeWindow();
    if (!ventana && dlg.parentWidget())
        ventana = dlg.parentWidget()->window();
    const int r = dlg.exec();
    // With no window manager nothing hands the activation back: until a click gave it, the
    // keys would go nowhere and that click would reach the window as it is activated.
    if (ventana && ventana != &dlg && ventana->isVisible() && !ventana->isActiveWindow())
        ventana->activateWindow();
    return r;
}

// ---------------------------------------------------------------- focus inside the window

namespace {

// Per window: the control whose GotFocus ran last and whose LostFocus has not run yet.
// It keeps that place while a message box, dialog or popup has the activation.
QHash<const QWidget*, QPointer<QWidget>>& Holders()
{
    static QHash<const QWidget*, QPointer<QWidget>> h;
    return h;
}

// Per window: the widget that had its focus as the window was activated last. Qt gives
// the focus back to it, or, when it is hidden or disabled by then, to the next control.
QHash<const QWidget*, QPointer<QWidget>>& FocusOnActivation()
{
    static QHash<const QWidget*, QPointer<QWidget>> h;
    return h;
}

class ActivationWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Seen before the window's own handling, which may move the focus itself.
        if (e->type() == QEvent::WindowActivate && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow())
                FocusOnActivation()[w] = w->focusWidget();
        }
        return false;
    }
};

void WatchFocus()
{
    static bool watching = false;
    if (watching || !qApp)
        return;
    watching = true;
    qApp->installEventFilter(new ActivationWatcher(qApp));
    // Focus that lands on a plain widget (a button, a tab bar) ends the holder's focus.
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (!now)
            return;
        auto it = Holders().find(now->window());
        if (it == Holders().end())
            return;
        QWidget* h = it.value();
        if (!h || h == now || h->isAncestorOf(now))
            return;
        it.value() = nullptr;
        if (auto* c = dynamic_cast<detail::FocusClient*>(h))
            c->FireLostFocus();
    });
}

} // namespace

bool GateFocusIn(QWidget* self, Qt::FocusReason reason)
{
    WatchFocus();
    const QWidget* win = self->window();
    QPointer<QWidget> prev = Holders().value(win);
    if (prev == self)
        return false;   // back after a dialog or popup
    if (reason == Qt::ActiveWindowFocusReason) {
        // The window, activated, hands the focus to the widget it had then, which the user
        // pressed or the code chose while the window was not active; or, that one being
        // hidden or disabled now, to the next control, where nobody moved it.
        const QPointer<QWidget> devuelto = FocusOnActivation().value(win);
        if (devuelto && devuelto != self && !self->isAncestorOf(devuelto))
            return false;
    }
    Holders()[win] = nullptr;
    if (prev) {
        if (auto* c = dynamic_cast<detail::FocusClient*>(prev.data()))
            c->FireLostFocus();
        // That LostFocus sent the focus elsewhere, or a message box it showed gave the
        // focus back and this control's GotFocus ran then: nothing is left to do here.
        if (Holders().value(win) || QApplication::focusWidget() != self)
            return false;
    }
    Holders()[win] = self;
    return true;
}

bool GateFocusOut(QWidget* self, Qt::FocusReason reason)
{
    WatchFocus();   // before the window is activated again
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    auto it = Holders().find(self->window());
    if (it == Holders().end() || it.value() != self)
        return false;
    it.value() = nullptr;
    return true;
}

void ProcesaTecla(QWidget* control, QKeyEvent* e, const std::function<int(int, int)>& onKeyDown,
                  const std::function<int(int)>& onKeyPress, const std::function<void(QKeyEvent*)>& propia,
                  const std::function<void(int)>& otra)
{
    QPointer<QWidget> self(control);
    if (onKeyDown) {
        const int code = KeyCodeOf(*e);
        if (code) {
            const bool cancelled = onKeyDown(code, ShiftOf(e->modifiers())) == 0;
            if (!self)
                return;
            if (cancelled && KeyAsciiOf(*e) == 0) {
                e->accept();
                return;
            }
        }
    }
    const int typed = KeyAsciiOf(*e);
    if (typed == 0) {
        propia(e);
        return;
    }
    const int result = onKeyPress ? onKeyPress(typed) : typed;
    if (!self)
        return;
    if (result == typed) {
        propia(e);
    } else if (result == 13) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        propia(&enter);
        e->setAccepted(enter.isAccepted());
    } else {
        e->accept();
        if (result != 0)
            otra(result);
    }
}

} // namespace zav::detail
