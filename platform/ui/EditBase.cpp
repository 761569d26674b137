/*
 * A line edit that turns Qt's events into the handlers onChange, onKeyDown, onKeyPress,
 * onMouseDown, onMouseMove, onDblClick, onGotFocus and onLostFocus, and can shut every way of
 * pasting. Keys go through ProcesaTecla, and the codes a KeyPress handler answers instead become
 * edits in ApplyCode; text committed by an input method also goes through onKeyPress. GotFocus and
 * LostFocus run only when GateFocusIn and GateFocusOut allow them. noPaste_ is read by the key,
 * mouse, menu and drag handlers, and SetNoPaste also turns drops off.
 */
#include "platform/ui/EditBase.h"

#include "common/Cp1252.h"
#include "platform/ui/ControlsInternal.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace zav {

using detail::CharOfCode;
using detail::GateFocusIn;
using detail::GateFocusOut;
using detail::ProcesaTecla;

namespace {

// Ctrl+V counts whatever other modifiers are held, so Ctrl+Shift+V is a paste key too.
bool IsPasteKey(const QKeyEvent& e)
{
    const auto m = e.modifiers();
    return e.matches(QKeySequence::Paste) ||
           (e.key() == Qt::Key_Insert && (m & Qt::ShiftModifier)) ||
           (e.key() == Qt::Key_V && (m & Qt::ControlModifier));
}

// The handler's button code: left 1, right 2, middle 4, any other 0.
int ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The same codes added up for buttons held together: left and middle held give 5.
int ButtonsOf(Qt::MouseButtons b)
{
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
           ((b & Qt::MiddleButton) ? 4 : 0);
}

// Qt's standard edit menu names no action; its paste entry shows the paste shortcut.
bool IsPasteAction(const QAction* a)
{
    const QString text = a->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // An entry without a tab shows no shortcut, so it is never taken for paste.
    if (tab < 0)
        return false;
    const QString accel = text.mid(tab + 1);
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Paste)) {
        if (accel == k.toString(QKeySequence::NativeText))
            return true;
    }
    return false;
}

} // namespace

// The colours start as the palette's base and text colours, as BGR, so the stored values match the
// box before any Set call.
EditBase::EditBase(QWidget* parent)
    : QLineEdit(parent)
    , backColor_(BgrFromColor(palette().color(QPalette::Base)))
    , foreColor_(BgrFromColor(palette().color(QPalette::Text)))
{
    setMouseTracking(true);
    // Every textChanged, whether from typing or from SetText, goes through TextMoved.
    connect(this, &QLineEdit::textChanged, this, [this] { TextMoved(); });
}

QString EditBase::Text() const
{
    // With a mask, the text as shown, the mask's blank characters included.
    return inputMask().isEmpty() ? text() : displayText();
}

void EditBase::SetText(const QString& text)
{
    // The old value is restored instead of false, so a SetText nested in a handler of another
    // SetText leaves the flag on for the outer one.
    const bool was = fromCode_;
    fromCode_ = true;
    QLineEdit::setText(text);
    fromCode_ = was;
}

void EditBase::TextMoved()
{
    // Qt reports some edits that change nothing (a refused key under a mask).
    QString now = Text();
    if (now == last_)
        return;
    // last_ is what onChange last saw, so a signal that leaves Text() equal runs nothing.
    last_ = std::move(now);
    if (onChange)
        onChange();
}

void EditBase::SetBackColor(int bgr)
{
    backColor_ = bgr;
    zav::SetBackColor(this, bgr);
}

void EditBase::SetForeColor(int bgr)
{
    foreColor_ = bgr;
    zav::SetForeColor(this, bgr);
}

int EditBase::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void EditBase::SetSelStart(int start)
{
    // A start past the end puts the cursor at the end: 50 in "abc" gives 3.
    setCursorPosition(qBound(0, start, static_cast<int>(text().size())));
}

int EditBase::SelLength() const
{
    return static_cast<int>(selectedText().size());
}

void EditBase::SetSelLength(int length)
{
    const int start = SelStart();
    // Limited to what follows the start: with 10 characters and start 7, a length of 5 selects 3;
    // zero or less only places the cursor.
    const int len = qBound(0, length, static_cast<int>(text().size()) - start);
    if (len == 0)
        setCursorPosition(start);
    else
        setSelection(start, len);
}

void EditBase::SetNoPaste(bool on)
{
    noPaste_ = on;
    setAcceptDrops(!on);
}

void EditBase::FireLostFocus()
{
    if (onLostFocus)
        onLostFocus();
}

void EditBase::keyPressEvent(QKeyEvent* e)
{
    ProcesaTecla(
        this, e, onKeyDown, onKeyPress,
        [this](QKeyEvent* k) {
            if (noPaste_ && IsPasteKey(*k))
                k->accept();
            else
                QLineEdit::keyPressEvent(k);
        },
        [this](int code) { ApplyCode(code); });
}

void EditBase::ApplyCode(int code)
{
    const bool ro = isReadOnly();
    // The codes a KeyPress answer can turn into commands: 8 backspace, 3 copy (allowed when
    // read-only), 22 paste, 24 cut and 26 undo.
    switch (code) {
    case 8:
        if (!ro)
            backspace();
        return;
    case 3:
        copy();
        return;
    case 22:
        if (!ro && !noPaste_)
            paste();
        return;
    case 24:
        if (!ro)
            cut();
        return;
    case 26:
        if (!ro)
            undo();
        return;
    default:
        break;
    }
    // Any other printable code is inserted as its Windows-1252 character.
    if (!ro && code >= 32 && code <= 255 && code != 127)
        insert(CharOfCode(code));
}

void EditBase::inputMethodEvent(QInputMethodEvent* e)
{
    // Text committed by an input method passes the KeyPress handler character by character.
    if (!onKeyPress || e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QPointer<EditBase> self(this);
    QString out;
    const QString in = e->commitString();
    for (int i = 0; i < in.size(); ++i) {
        QString one(in.at(i));
        // A character outside the basic plane takes two UTF-16 units, which are kept together as
        // one.
        if (in.at(i).isHighSurrogate() && i + 1 < in.size())
            one += in.at(++i);
        const int typed = AnsiCode(one.at(0));
        const int result = onKeyPress(typed);
        if (!self)
            return;
        // Kept when the handler returns it unchanged, replaced by another printable code, and
        // dropped for 0 or a control code.
        if (result == typed)
            out += one;
        else if (result >= 32 && result <= 255 && result != 127)
            out += CharOfCode(result);
    }
    // The preedit text, attributes and replacement range stay as they came; only the commit string
    // changes.
    QInputMethodEvent copy(e->preeditString(), e->attributes());
    copy.setCommitString(out, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&copy);
}

void EditBase::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (GateFocusIn(this, e->reason()) && onGotFocus) {
        const QString before = text();
        onGotFocus();
        // A handler that rewrote the text (unformatting) keeps Tab's select-all.
        if (text() != before && hasFocus() &&
            (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) && inputMask().isEmpty())
            selectAll();
    }
    if (selectOnFocus_ && hasFocus()) {
        selectAll();
        // The press that follows places the cursor; its release selects again.
        selectAfterClick_ = e->reason() == Qt::MouseFocusReason;
    }
}

void EditBase::focusOutEvent(QFocusEvent* e)
{
    // Cleared so that a release after the focus has left selects nothing.
    selectAfterClick_ = false;
    QLineEdit::focusOutEvent(e);
    if (GateFocusOut(this, e->reason()))
        FireLostFocus();
}

void EditBase::mousePressEvent(QMouseEvent* e)
{
    QPointer<EditBase> self(this);
    if (onMouseDown) {
        onMouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()));
        // The handler may destroy the control, so the press goes no further when it has.
        if (!self)
            return;
    }
    // The middle press is swallowed as well as its release, so QLineEdit sees neither half of the
    // click.
    if (noPaste_ && e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void EditBase::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the X11 selection on release.
    if (noPaste_ && e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
    if (selectAfterClick_ && e->button() == Qt::LeftButton) {
        selectAfterClick_ = false;
        // A drag chose its own part.
        if (!hasSelectedText())
            selectAll();
    }
}

void EditBase::mouseMoveEvent(QMouseEvent* e)
{
    QPointer<EditBase> self(this);
    if (onMouseMove) {
        onMouseMove(ButtonsOf(e->buttons()), ShiftOf(e->modifiers()));
        if (!self)
            return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void EditBase::mouseDoubleClickEvent(QMouseEvent* e)
{
    QPointer<EditBase> self(this);
    // Qt's handling (its word selection) comes first, then the handler, only while the control
    // still exists.
    QLineEdit::mouseDoubleClickEvent(e);
    if (self && onDblClick)
        onDblClick();
}

void EditBase::contextMenuEvent(QContextMenuEvent* e)
{
    if (!noPaste_) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    // The standard menu without its paste entry; it deletes itself once closed, and popup does not
    // wait for it.
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
        if (IsPasteAction(a))
            menu->removeAction(a);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    e->accept();
}

void EditBase::dragEnterEvent(QDragEnterEvent* e)
{
    if (noPaste_) {
        e->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(e);
}

void EditBase::dragMoveEvent(QDragMoveEvent* e)
{
    if (noPaste_) {
        e->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(e);
}

void EditBase::dropEvent(QDropEvent* e)
{
    if (noPaste_) {
        e->ignore();
        return;
    }
    QLineEdit::dropEvent(e);
}

} // namespace zav
