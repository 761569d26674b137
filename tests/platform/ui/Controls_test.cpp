/*
 * Drives the Controls wrappers through real Qt events and checks the callbacks they raise.
 * onChange and onClick run once per real change, by code or by the user. onKeyPress gets character
 * codes and its return value replaces or drops the key, and onKeyDown gets key code and shift
 * state. Focus handlers run only for moves inside a window. The Ventana fixture builds an active
 * window, puts the focus on a and logs focus handlers into log; most tests run tables of steps
 * with the expected text and count after each.
 */
#include "platform/ui/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zav;

namespace {

// A shown, active window with two text boxes, a masked box, a combo and a plain button,
// in that tab order.
class Ventana : public ::testing::Test {
protected:
    // The focus handlers are installed only after a holds the focus, so log starts empty and the
    // first move a test makes is its first entry.
    void SetUp() override
    {
        auto* lay = new QVBoxLayout(&win);
        a = new TextBox(&win);
        b = new TextBox(&win);
        mke = new MaskedBox(QStringLiteral("##/##/####"), &win);
        cbo = new ComboBox(&win);
        btn = new QPushButton(QStringLiteral("Aceptar"), &win);
        for (QWidget* w : std::initializer_list<QWidget*>{a, b, mke, cbo, btn})
            lay->addWidget(w);
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        mke->setObjectName(QStringLiteral("mke"));
        cbo->setObjectName(QStringLiteral("cbo"));
        win.show();
        win.activateWindow();
        // hasFocus is true only for a widget in the active window, so the focus checks below need
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
        a->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(a->hasFocus());
        for (auto* box : std::initializer_list<EditBase*>{a, b, mke}) {
            const QString n = box->objectName();
            // n is captured by value, since the loop's own n is gone after each pass.
            box->onGotFocus = [this, n] { log.push_back("got " + n.toStdString()); };
            box->onLostFocus = [this, n] { log.push_back("lost " + n.toStdString()); };
        }
        cbo->onGotFocus = [this] { log.push_back("got cbo"); };
        cbo->onLostFocus = [this] { log.push_back("lost cbo"); };
    }

    QWidget win;
    TextBox* a = nullptr;
    TextBox* b = nullptr;
    MaskedBox* mke = nullptr;
    ComboBox* cbo = nullptr;
    QPushButton* btn = nullptr;
    // Focus handler entries in order, such as lost a then got b.
    std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------- Change

struct ChangeStep {
    // Code sets text with SetText, Type sends the characters with keyClicks, Key sends one key
    // with keyClick.
    enum Kind { Code, Type, Key } kind;
    QString text;        // Code: the text set; Type: characters typed
    Qt::Key key = Qt::Key_unknown;
    QString expectText;
    // Times onChange ran during this step only; fires is reset before each.
    int expectFires;
};

TEST_F(Ventana, ChangeFiresOncePerRealChangeByCodeOrUser)
{
    // Worked through: setting 1,234 twice fires 1 then 0, typing 12 fires 2, and three Backspaces
    // from 12 fire 1, 1 and then 0 on the empty box.
    const std::vector<ChangeStep> steps = {
        {ChangeStep::Code, "1,234", {}, "1,234", 1},
        {ChangeStep::Code, "1,234", {}, "1,234", 0},   // same text again
        {ChangeStep::Code, "", {}, "", 1},
        {ChangeStep::Code, "", {}, "", 0},
        {ChangeStep::Type, "12", {}, "12", 2},        // one per keystroke
        {ChangeStep::Code, "12", {}, "12", 0},
        {ChangeStep::Key, {}, Qt::Key_Backspace, "1", 1},
        {ChangeStep::Key, {}, Qt::Key_Backspace, "", 1},
        {ChangeStep::Key, {}, Qt::Key_Backspace, "", 0},   // nothing left to delete
        {ChangeStep::Key, {}, Qt::Key_Left, "", 0},
    };
    int fires = 0;
    a->onChange = [&] { ++fires; };
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        fires = 0;
        if (s.kind == ChangeStep::Code)
            a->SetText(s.text);
        else if (s.kind == ChangeStep::Type)
            QTest::keyClicks(a, s.text);
        else
            QTest::keyClick(a, s.key);
        EXPECT_EQ(a->Text(), s.expectText) << "step " << i;
        EXPECT_EQ(fires, s.expectFires) << "step " << i;
    }
    // Through the plain QLineEdit interface the rule holds as well.
    fires = 0;
    // QLineEdit::setText is not virtual, so these calls skip TextBox's own SetText; one fire for
    // two identical texts shows the rule holds there too.
    static_cast<QLineEdit*>(a)->setText(QStringLiteral("9"));
    static_cast<QLineEdit*>(a)->setText(QStringLiteral("9"));
    EXPECT_EQ(fires, 1);
}

TEST_F(Ventana, WritesFromAChangeHandlerCascadeDepthFirst)
{
    TextBox c(&win);
    Strings order;
    // a writes b and then itself reformatted; b writes c.
    a->onChange = [&] {
        order.push_back("a=" + a->Text().toStdString());
        b->SetText(a->Text() + QStringLiteral("b"));
        if (!a->Text().startsWith(QLatin1Char('(')))
            a->SetText(QStringLiteral("(") + a->Text() + QStringLiteral(")"));
        order.push_back("a done");
    };
    b->onChange = [&] {
        order.push_back("b=" + b->Text().toStdString());
        c.SetText(b->Text() + QStringLiteral("c"));
    };
    c.onChange = [&] { order.push_back("c=" + c.Text().toStdString()); };
    a->SetText(QStringLiteral("5"));
    // Handlers run at once and nest: a's second SetText, to (5), runs a's handler again inside the
    // first one, which logs b and c again; the inner run sees the parenthesis and writes nothing,
    // so both runs end, inner first, with two a done entries.
    EXPECT_EQ(order, (Strings{"a=5", "b=5b", "c=5bc", "a=(5)", "b=(5)b", "c=(5)bc", "a done", "a done"}));
    EXPECT_EQ(a->Text(), QStringLiteral("(5)"));
}

// ---------------------------------------------------------------- typing limit

struct LimitCase {
    // Typing limit in characters; 0 means none.
    int max;
    QString fromCode;
    int cursor;          // -1: end
    QString typed;
    QString expect;
};

TEST_F(Ventana, TypingLimitCutsTypingOnlyNeverTextFromCode)
{
    // Traced: with limit 3, code text 1,234,567 is kept at nine characters and typing 8 adds
    // nothing; abcdef loses two characters to Backspace though still over the limit; ab with the
    // cursor at 1 has room for one more, so only x goes in, giving axb.
    const std::vector<LimitCase> cases = {
        {3, "", -1, "12345", "123"},
        {0, "", -1, "12345", "12345"},                 // 0: no limit
        {12, "", -1, "1234567890123", "123456789012"},
        {3, "1,234,567", -1, "", "1,234,567"},         // code text kept whole
        {3, "1,234,567", -1, "8", "1,234,567"},        // ...and no typing grows it
        {3, "1,234,567", 0, "\b", "1,234,567"},        // backspace at start: nothing
        {3, "abcdef", -1, "\b\b", "abcd"},             // the user may shorten it
        {3, "ab", 1, "xyz", "axb"},
    };
    for (const auto& c : cases) {
        a->SetMaxLength(c.max);
        a->SetText(c.fromCode);
        // A cursor of -1 puts it after the code text.
        a->SetSelStart(c.cursor < 0 ? static_cast<int>(c.fromCode.size()) : c.cursor);
        for (QChar ch : c.typed) {
            if (ch == QLatin1Char('\b'))
                QTest::keyClick(a, Qt::Key_Backspace);
            else
                QTest::keyClicks(a, QString(ch));
        }
        EXPECT_EQ(a->Text(), c.expect) << c.max << " " << c.fromCode.toStdString() << " " << c.typed.toStdString();
        // Limit and text are reset so the next case starts from an empty box with no limit.
        a->SetMaxLength(0);
        a->SetText(QString());
    }
    // Replacing a selection at the limit is typing within it.
    a->SetMaxLength(3);
    a->SetText(QStringLiteral("123"));
    // With the whole text selected, typing one character leaves one, within the limit of 3.
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("9"));
    EXPECT_EQ(a->Text(), QStringLiteral("9"));
    // A longer value from code later on is still not cut.
    a->SetText(QStringLiteral("123456789012345"));
    EXPECT_EQ(a->Text(), QStringLiteral("123456789012345"));
}

TEST_F(Ventana, PasteIsCutToTheRoomLeft)
{
    // Room left is 4 minus 1 = 3, so of the five pasted characters only 234 goes in.
    a->SetMaxLength(4);
    a->SetText(QStringLiteral("1"));
    a->SetSelStart(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("23456"));
    QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a->Text(), QStringLiteral("1234"));
    QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);   // full: refused whole
    EXPECT_EQ(a->Text(), QStringLiteral("1234"));
}

// ---------------------------------------------------------------- KeyPress

struct KeyCodeCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    int expect;   // 0: the handler is not called
};

TEST_F(Ventana, KeyPressReceivesTheOriginalCodes)
{
    // Printable keys give their character's code in a single-byte code page: ñ 241, € 128, and a
    // character outside it 63. Ctrl with a letter gives the control code, 22 for V and 3 for C,
    // whether the event carries text or not. Delete, Left and Alt with a letter reach no handler.
    const std::vector<KeyCodeCase> cases = {
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, {}, 8},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, {}, 22},
        {"Ctrl+V as X11 sends it", Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)), 22},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, {}, 3},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), 27},
        {"a", Qt::Key_A, Qt::NoModifier, "a", 97},
        {"A", Qt::Key_A, Qt::ShiftModifier, "A", 65},
        {"space", Qt::Key_Space, Qt::NoModifier, " ", 32},
        {"comma", Qt::Key_Comma, Qt::NoModifier, ",", 44},
        {"n tilde", Qt::Key_Ntilde, Qt::NoModifier, QStringLiteral("ñ"), 241},
        {"euro", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("€"), 128},
        {"not in the code page", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ā"), 63},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)), 0},
        {"Left", Qt::Key_Left, Qt::NoModifier, {}, 0},
        {"Alt+A", Qt::Key_A, Qt::AltModifier, "a", 0},
    };
    for (const auto& c : cases) {
        // seen starts at 0, so a handler that was not called reads as the expected 0.
        int seen = 0;
        // Returning 0 drops every key, so a's text does not change from case to case.
        a->onKeyPress = [&](int k) {
            seen = k;
            return 0;
        };
        // Built by hand so each case controls the event's text as well as its key and modifiers.
        QKeyEvent ev(QEvent::KeyPress, c.key, c.mods, c.text);
        QApplication::sendEvent(a, &ev);
        EXPECT_EQ(seen, c.expect) << c.name;
    }
}

struct FilterCase {
    const char* name;
    std::function<int(int)> handler;
    QString typed;
    QString expect;
};

TEST_F(Ventana, KeyPressMayReplaceOrDropTheKey)
{
    // Worked cases: a is 97 and minus 32 gives 65, A; digits only keeps 8 so Backspace still
    // works; 233 is put in as é; in 12- the minus becomes Backspace and removes the 2, leaving 1.
    const std::vector<FilterCase> cases = {
        {"upper-case", [](int k) { return (k >= 'a' && k <= 'z') ? k - 32 : k; }, "abc1", "ABC1"},
        {"digits only", [](int k) { return (k >= '0' && k <= '9') || k == 8 ? k : 0; }, "a1b2-3", "123"},
        {"to another character", [](int k) { return k == '.' ? ',' : k; }, "1.5", "1,5"},
        {"to a code-page character", [](int k) { return k == 'e' ? 233 : k; }, "cafe", QStringLiteral("café")},
        {"minus as backspace", [](int k) { return k == '-' ? 8 : k; }, "12-", "1"},
        {"every key dropped", [](int) { return 0; }, "abc", ""},
        {"no handler", nullptr, "x y", "x y"},
    };
    for (const auto& c : cases) {
        a->SetText(QString());
        // A null handler leaves every key as typed.
        a->onKeyPress = c.handler;
        QTest::keyClicks(a, c.typed);
        EXPECT_EQ(a->Text(), c.expect) << c.name;
    }
}

TEST_F(Ventana, LockedBoxSeesKeysButKeepsItsText)
{
    int keys = 0;
    a->SetText(QStringLiteral("100"));
    // Locked: keys still reach onKeyPress, but neither typed nor replaced characters nor Backspace
    // change the text.
    a->SetLocked(true);
    a->onKeyPress = [&](int k) {
        ++keys;
        return k == '1' ? '2' : k;
    };
    QTest::keyClicks(a, QStringLiteral("15"));
    QTest::keyClick(a, Qt::Key_Backspace);
    // Two typed characters and the Backspace, each seen once.
    EXPECT_EQ(keys, 3);
    EXPECT_EQ(a->Text(), QStringLiteral("100"));
}

// ---------------------------------------------------------------- KeyDown

struct KeyDownCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int code;
    // Shift state as bits: Shift 1, Control 2, both 3, as the table shows.
    int shift;
};

TEST_F(Ventana, KeyDownReceivesKeyCodeAndShiftState)
{
    // The letter a gives 65 without Shift, and keypad 5 gives 101 rather than the code of the
    // digit.
    const std::vector<KeyDownCase> cases = {
        {"Insert", Qt::Key_Insert, Qt::NoModifier, 45, 0},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, 45, 1},
        {"Ctrl+Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier, 45, 3},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 46, 0},
        {"context-menu key", Qt::Key_Menu, Qt::NoModifier, 93, 0},
        {"a", Qt::Key_A, Qt::NoModifier, 65, 0},
        {"Enter", Qt::Key_Return, Qt::NoModifier, 13, 0},
        {"F1", Qt::Key_F1, Qt::NoModifier, 112, 0},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, 101, 0},
    };
    for (const auto& c : cases) {
        int code = -1, shift = -1;
        a->onKeyDown = [&](int k, int s) {
            code = k;
            shift = s;
            // Returning k lets the key keep its own action.
            return k;
        };
        QTest::keyClick(a, c.key, c.mods);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(shift, c.shift) << c.name;
    }
}

TEST_F(Ventana, KeyDownZeroCancelsTheKeysOwnAction)
{
    a->SetText(QStringLiteral("477"));
    a->SetSelStart(0);
    // 46 is the code Delete brings here, as in the KeyDown table; 0 cancels it, so 477 stays
    // whole, and without the handler Delete at the start removes the 4.
    a->onKeyDown = [](int k, int) { return k == 46 ? 0 : k; };
    QTest::keyClick(a, Qt::Key_Delete);
    EXPECT_EQ(a->Text(), QStringLiteral("477"));
    a->onKeyDown = nullptr;
    QTest::keyClick(a, Qt::Key_Delete);
    EXPECT_EQ(a->Text(), QStringLiteral("77"));
}

// ---------------------------------------------------------------- Enter as Tab

TEST_F(Ventana, EnterAsTabMovesTheFocusOnlyAfterTheKeyIsHandled)
{
    bool focusStillHereInHandler = false;
    a->onKeyPress = [&](int k) {
        if (k == 13) {
            // Only posts the move: the handler still sees the focus on a, and so does the test
            // until events are processed.
            PostFocusNext(a);
            focusStillHereInHandler = a->hasFocus();
            log.push_back("enter");
        }
        return k;
    };
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(focusStillHereInHandler);
    EXPECT_TRUE(a->hasFocus()) << "moved inside the key event";
    // Delivers the posted move; its lost and got entries follow the enter the handler logged.
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(log, (Strings{"enter", "lost a", "got b"}));
}

// ---------------------------------------------------------------- focus

TEST_F(Ventana, LostFocusRunsForMovesInsideTheWindow)
{
    b->setFocus(Qt::TabFocusReason);
    mke->setFocus(Qt::MouseFocusReason);
    cbo->setFocus(Qt::TabFocusReason);
    btn->setFocus(Qt::TabFocusReason);   // a plain widget: the combo's focus still ends
    a->setFocus(Qt::OtherFocusReason);
    // Every move logs lost for the box left and got for the box reached, whatever the reason; the
    // button, having no handlers, adds nothing but still ends the combo's focus, and the last move
    // logs only got a.
    EXPECT_EQ(log, (Strings{"lost a", "got b", "lost b", "got mke", "lost mke", "got cbo", "lost cbo", "got a"}));
}

TEST_F(Ventana, DialogsAndPopupsOverTheWindowRunNoFocusHandler)
{
    struct Over {
        const char* name;
        std::function<QWidget*()> open;
    };
    std::vector<std::unique_ptr<QWidget>> keep;
    const std::vector<Over> overs = {
        {"dialog", [&]() -> QWidget* {
             auto* d = new QDialog(&win);
             auto* t = new TextBox(d);   // a box of the dialog keeps its own focus book
             t->setFocus();
             d->open();
             return d;
         }},
        {"message box", [&]() -> QWidget* {
             auto* m = new QMessageBox(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("El RUC no es Válido."),
                                       QMessageBox::Ok, &win);
             m->open();
             return m;
         }},
        {"popup menu", [&]() -> QWidget* {
             auto* m = new QMenu(&win);
             m->addAction(QStringLiteral("x"));
             m->popup(a->mapToGlobal(QPoint(0, 0)));
             return m;
         }},
    };
    // Counts FocusOut on a, to show each window or popup did take the focus from the box while log
    // stays empty.
    int focusOuts = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::FocusOut)
                ++*n;
            // false lets the event go on to the box after it is counted.
            return false;
        }
    } counter(&focusOuts);
    a->installEventFilter(&counter);
    for (const auto& o : overs) {
        log.clear();
        focusOuts = 0;
        QWidget* over = o.open();
        // Lets the window or popup open and the focus events be delivered.
        QTest::qWait(20);
        EXPECT_GE(focusOuts, 1) << o.name << ": the box never lost the focus";
        over->close();
        // The window is activated again so the focus returns to a, again with no handler run.
        win.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&win)) << o.name;
        QTest::qWait(20);
        EXPECT_TRUE(a->hasFocus()) << o.name;
        EXPECT_EQ(log, Strings{}) << o.name;
        delete over;
    }
    // A move made while a dialog is open runs both handlers when it takes effect.
    log.clear();
    QDialog d(&win);
    d.open();
    QTest::qWait(20);
    b->setFocus();
    d.close();
    win.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    QTest::qWait(20);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(log, (Strings{"lost a", "got b"}));
}

TEST_F(Ventana, DisablingTheFocusedBoxRunsItsLostFocusWhileDisabled)
{
    bool enabledInHandler = true;
    // Replaces the logging handler, so this test reads a's state at the moment it loses the focus.
    a->onLostFocus = [&] { enabledInHandler = a->Enabled(); };
    a->SetEnabled(false);
    EXPECT_FALSE(enabledInHandler);
    // Disabling the focused box moves the focus to the next one in tab order, b.
    EXPECT_TRUE(b->hasFocus());
}

// ---------------------------------------------------------------- no paste

TEST_F(Ventana, NoPasteRefusesEveryPath)
{
    struct Path {
        const char* name;
        std::function<void(TextBox*)> paste;
        bool pastesWhenAllowed;
        // Text 1 with the cursor after it, plus the three characters 999.
        QString pasted = QStringLiteral("1999");   // text when paste is allowed
    };
    const QString clip = QStringLiteral("999");
    const std::vector<Path> paths = {
        {"Ctrl+V", [](TextBox* t) { QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier); }, true},
        {"Shift+Insert", [](TextBox* t) { QTest::keyClick(t, Qt::Key_Insert, Qt::ShiftModifier); }, true},
        {"KeyPress turning a key into Ctrl+V", [](TextBox* t) {
             // 22 is the code Ctrl+V gives in the KeyPress table, so the returned code itself has
             // to be refused.
             t->onKeyPress = [](int k) { return k == 'p' ? 22 : k; };
             QTest::keyClicks(t, QStringLiteral("p"));
             t->onKeyPress = nullptr;
         }, true},
        {"drop", [&](TextBox* t) {
             QMimeData mime;
             mime.setText(clip);
             QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(t, &enter);
             QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(t, &drop);
         }, true, QStringLiteral("9991")},   // dropped where the pointer is
        {"middle button", [&](TextBox* t) {
             // Only where the platform has a selection clipboard does a middle click paste;
             // elsewhere pastesWhenAllowed is false and the text must stay 1.
             if (QGuiApplication::clipboard()->supportsSelection())
                 QGuiApplication::clipboard()->setText(clip, QClipboard::Selection);
             QTest::mouseClick(t, Qt::MiddleButton, Qt::NoModifier, QPoint(2, 2));
         }, QGuiApplication::clipboard()->supportsSelection()},
    };
    // Each path is tried with paste allowed first, to show it does paste, then refused.
    for (bool noPaste : {false, true}) {
        for (const auto& p : paths) {
            a->SetNoPaste(noPaste);
            a->SetText(QStringLiteral("1"));
            a->SetSelStart(1);
            QGuiApplication::clipboard()->setText(clip);
            p.paste(a);
            const QString expect = (!noPaste && p.pastesWhenAllowed) ? p.pasted : QStringLiteral("1");
            EXPECT_EQ(a->Text(), expect) << p.name << (noPaste ? " (no paste)" : " (paste allowed)");
        }
    }
    // The middle button is taken by the box, not handed on to its window.
    a->SetNoPaste(true);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), a->mapToGlobal(QPointF(2, 2)), Qt::MiddleButton,
                        Qt::NoButton, Qt::NoModifier);
    // Marked ignored first, so an accepted event afterwards can only mean the box took it.
    release.ignore();
    QApplication::sendEvent(a, &release);
    EXPECT_TRUE(release.isAccepted());
    // Drops are refused at the widget level as well.
    EXPECT_FALSE(a->acceptDrops());
}

TEST_F(Ventana, NoPasteContextMenuOffersNoPaste)
{
    a->SetText(QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("999"));
    // The standard menu shows each entry's shortcut after a tab; matching that, not the entry's
    // word, keeps the check free of the language the menu is shown in.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    auto texts = [](const QMenu* m) {
        QStringList out;
        for (const QAction* act : m->actions())
            out << act->text();
        return out;
    };
    {
        // The standard menu has a paste entry, shown with its shortcut.
        std::unique_ptr<QMenu> standard(a->createStandardContextMenu());
        ASSERT_TRUE(texts(standard.get()).join('|').contains(pasteKey)) << texts(standard.get()).join('|').toStdString();
    }
    a->SetNoPaste(true);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), a->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(a, &ev);   // opens without waiting
    // The menu is found as the active popup, since the box created it.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QString shown = texts(menu).join('|');
    EXPECT_FALSE(shown.contains(pasteKey)) << shown.toStdString();
    // Only paste goes: copy is still offered.
    EXPECT_TRUE(shown.contains(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText))) << shown.toStdString();
    menu->close();
    QCoreApplication::processEvents();
    // Closing the menu pasted nothing.
    EXPECT_EQ(a->Text(), QStringLiteral("12"));
}

TEST_F(Ventana, MouseDownReportsTheButton)
{
    std::vector<int> buttons;
    a->onMouseDown = [&](int button, int) { buttons.push_back(button); };
    QTest::mousePress(a, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(a, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // A press and release with the right button and a click with the left each give one MouseDown:
    // right is 2, left 1.
    EXPECT_EQ(buttons, (std::vector<int>{2, 1}));
}

// ---------------------------------------------------------------- colours and properties

TEST(Controls, ColoursAreBgrValues)
{
    EXPECT_EQ(ColorFromBgr(kColorGris), QColor(192, 192, 192));
    EXPECT_EQ(ColorFromBgr(kColorCeleste), QColor(0, 255, 255));
    // BGR: the lowest byte is red and the highest blue, so 0xC00000 is blue 192 and back.
    EXPECT_EQ(ColorFromBgr(0xC00000), QColor(0, 0, 192));
    EXPECT_EQ(BgrFromColor(QColor(0, 0, 192)), 0xC00000);
    TextBox t;
    t.SetBackColor(kColorGris);
    EXPECT_EQ(t.BackColor(), kColorGris);
    EXPECT_EQ(t.palette().color(QPalette::Base), QColor(192, 192, 192));
    t.SetEnabled(false);
    // The back colour is also set for the disabled state, so disabling the box does not change it.
    EXPECT_EQ(t.palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
}

TEST(Controls, EnabledAndVisibleAreTheControlsOwn)
{
    QWidget frame;
    TextBox t(&frame);
    // Enabled and Visible report the control's own setting, not whether it is effectively enabled
    // or shown.
    frame.setEnabled(false);
    EXPECT_TRUE(t.Enabled());     // its own property, though the frame is off
    EXPECT_TRUE(t.Visible());     // not hidden, though the window is not shown yet
    t.SetVisible(false);
    EXPECT_FALSE(t.Visible());
    t.SetEnabled(false);
    frame.setEnabled(true);
    // Re-enabling the frame does not undo the box's own SetEnabled(false).
    EXPECT_FALSE(t.Enabled());
}

// ---------------------------------------------------------------- masked box

TEST_F(Ventana, MaskedBoxShowsPromptsInUnfilledPlaces)
{
    struct Step {
        const char* what;
        std::function<void()> run;
        QString expect;
        int fires;
    };
    int fires = 0;
    mke->onChange = [&] { ++fires; };
    mke->setFocus();
    // Traced: typing 120 from the start fills 12, skips the literal slash and fills 0, three
    // changes; x is refused; Backspace clears the 0 back to the prompt; prompt characters set by
    // code stay unfilled places; an empty text on an empty mask changes nothing and fires nothing.
    const std::vector<Step> steps = {
        {"empty", [] {}, "__/__/____", 0},
        {"typed 120", [&] { mke->SetSelStart(0); QTest::keyClicks(mke, QStringLiteral("120")); }, "12/0_/____", 3},
        {"a letter is refused", [&] { QTest::keyClicks(mke, QStringLiteral("x")); }, "12/0_/____", 0},
        {"backspace clears", [&] { QTest::keyClick(mke, Qt::Key_Backspace); }, "12/__/____", 1},
        {"set from code", [&] { mke->SetText(QStringLiteral("31/07/2013")); }, "31/07/2013", 1},
        {"same again", [&] { mke->SetText(QStringLiteral("31/07/2013")); }, "31/07/2013", 0},
        {"partial from code", [&] { mke->SetText(QStringLiteral("12/0_/____")); }, "12/0_/____", 1},
        {"the empty mask from code", [&] { mke->SetText(QStringLiteral("__/__/____")); }, "__/__/____", 1},
        {"empty text from code", [&] { mke->SetText(QString()); }, "__/__/____", 0},
    };
    for (const auto& s : steps) {
        fires = 0;
        s.run();
        EXPECT_EQ(mke->Text(), s.expect) << s.what;
        EXPECT_EQ(fires, s.fires) << s.what;
    }
}

TEST(Controls, MaskedBoxMasks)
{
    struct Case {
        QString mask;
        QChar prompt;
        QString typed;
        QString expect;
    };
    // A letter in a # place is refused, so 20a1 fills 201; a backslash makes the next # a literal,
    // so 5 goes to the second place; Mask gives the mask back with its backslash.
    const std::vector<Case> cases = {
        {"####", '_', "", "____"},
        {"####", '_', "20a1", "201_"},
        {"##/##/####", '_', "01022013", "01/02/2013"},
        {"##-##", '*', "7", "7*-**"},
        {"\\###", '_', "5", "#5_"},
    };
    for (const auto& c : cases) {
        MaskedBox m(c.mask);
        m.SetPromptChar(c.prompt);
        m.SetSelStart(0);
        QTest::keyClicks(&m, c.typed);
        EXPECT_EQ(m.Text(), c.expect) << c.mask.toStdString() << " " << c.typed.toStdString();
        EXPECT_EQ(m.Mask(), c.mask);
    }
}

TEST_F(Ventana, MaskedBoxKeysPassTheKeyPressHandler)
{
    mke->setFocus();
    mke->SetSelStart(0);
    Strings keys;
    mke->onKeyPress = [&](int k) {
        keys.push_back(std::to_string(k));
        return k == '9' ? 0 : k;
    };
    QTest::keyClicks(mke, QStringLiteral("193"));
    EXPECT_EQ(mke->Text(), QStringLiteral("13/__/____"));
    // 49, 57 and 51 are the codes of 1, 9 and 3; with the 9 dropped, the 1 and 3 fill the first
    // two places.
    EXPECT_EQ(keys, (Strings{"49", "57", "51"}));
}

// ---------------------------------------------------------------- option array

TEST(OptionArray, NoneChosenAndClickOncePerChoice)
{
    struct Case {
        const char* name;
        std::vector<int> indices;
    };
    // Arrays starting at 1 or 0, and of two members, behave the same; Button of an index past the
    // last is null.
    for (const Case& c : {Case{"1 to 4", {1, 2, 3, 4}}, Case{"0 to 5", {0, 1, 2, 3, 4, 5}}, Case{"0 and 1", {0, 1}}}) {
        QWidget frame;
        OptionArray opt;
        std::vector<int> clicks;
        opt.onClick = [&](int i) { clicks.push_back(i); };
        for (int i : c.indices)
            opt.Add(i, QStringLiteral("op %1").arg(i), &frame);
        const int first = c.indices.front(), last = c.indices.back();
        EXPECT_EQ(opt.Chosen(), -1) << c.name;
        EXPECT_EQ(opt.Indices(), c.indices) << c.name;
        EXPECT_EQ(opt.Button(last + 1), nullptr) << c.name;

        // Click runs on a change of choice only: choosing first twice gives one Click, choosing
        // last a second.
        opt.SetValue(first, true);
        opt.SetValue(first, true);   // already chosen: nothing
        EXPECT_EQ(clicks, std::vector<int>{first}) << c.name;
        opt.SetValue(last, true);
        EXPECT_EQ(clicks, (std::vector<int>{first, last})) << c.name;
        EXPECT_FALSE(opt.Value(first)) << c.name;
        EXPECT_EQ(opt.Chosen(), last) << c.name;

        // Clearing a member that is not chosen changes nothing; clearing the chosen one leaves
        // none chosen without a Click.
        opt.SetValue(first, false);  // not the chosen one: nothing changes
        EXPECT_EQ(opt.Chosen(), last) << c.name;
        opt.SetValue(last, false);   // none chosen, no Click
        EXPECT_EQ(opt.Chosen(), -1) << c.name;
        EXPECT_EQ(clicks.size(), 2u) << c.name;
        opt.SetValue(last, true);    // chosen again after none: Click
        // The last Click comes from choosing last again, not from Clear, so clicks ends as first,
        // last, last.
        opt.Clear();
        EXPECT_EQ(opt.Chosen(), -1) << c.name;
        EXPECT_EQ(clicks, (std::vector<int>{first, last, last})) << c.name;
        // An index with no member is ignored.
        opt.SetValue(last + 1, true);   // no such member
        EXPECT_EQ(opt.Chosen(), -1) << c.name;
    }
}

TEST(OptionArray, UserClicksAndAClickHandlerThatChoosesBack)
{
    QWidget frame;
    auto* lay = new QVBoxLayout(&frame);
    OptionArray opt;
    for (int i = 0; i <= 5; ++i)
        lay->addWidget(opt.Add(i, QStringLiteral("r%1").arg(i), &frame));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    std::vector<int> clicks;
    // 9 is no index here, so previous == 9 means no choice seen yet.
    int previous = 9;
    // The answer "No" to a change of regime chooses the previous one again.
    opt.onClick = [&](int i) {
        clicks.push_back(i);
        if (previous != 9 && i != previous && i == 3) {
            opt.SetValue(previous, true);
            return;
        }
        previous = i;
    };
    QTest::mouseClick(opt.Button(5), Qt::LeftButton);
    QTest::mouseClick(opt.Button(5), Qt::LeftButton);   // already chosen: nothing
    EXPECT_EQ(clicks, std::vector<int>{5});
    QTest::mouseClick(opt.Button(3), Qt::LeftButton);
    // Traced: clicking 3 gives Click(3); since previous is 5 the handler chooses 5 again, a nested
    // Click(5) that sets previous to 5, so 3 ends unchosen.
    EXPECT_EQ(clicks, (std::vector<int>{5, 3, 5}));
    EXPECT_EQ(opt.Chosen(), 5);
    EXPECT_FALSE(opt.Value(3));

    opt.SetEnabled(0, false);
    // A user click on a disabled member chooses nothing, but code can still choose it and Click
    // runs.
    QTest::mouseClick(opt.Button(0), Qt::LeftButton);   // disabled member: no choice
    EXPECT_EQ(opt.Chosen(), 5);
    EXPECT_FALSE(opt.Enabled(0));
    EXPECT_TRUE(opt.Enabled(1));
    opt.SetValue(0, true);   // code still chooses a disabled member, with Click
    EXPECT_EQ(clicks.back(), 0);
    // Without an index, the call disables every member.
    opt.SetEnabled(false);
    for (int i = 0; i <= 5; ++i)
        EXPECT_FALSE(opt.Enabled(i)) << i;
    opt.SetCaption(2, QStringLiteral("Amazonía o Zona de Selva"));
    EXPECT_EQ(opt.Caption(2), QStringLiteral("Amazonía o Zona de Selva"));
}

TEST(OptionArray, KeyPressGetsIndexAndCode)
{
    QWidget frame;
    OptionArray opt;
    opt.Add(0, QStringLiteral("No"), &frame);
    opt.Add(1, QStringLiteral("Si"), &frame);
    std::vector<std::pair<int, int>> seen;
    opt.onKeyPress = [&](int i, int k) {
        seen.emplace_back(i, k);
        return k == ' ' ? 0 : k;   // dropping Space keeps the button from being chosen
    };
    QTest::keyClick(opt.Button(1), Qt::Key_Return);
    QTest::keyClick(opt.Button(1), Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 13}, {1, 32}}));
    // Neither Return nor the dropped Space chooses the button.
    EXPECT_EQ(opt.Chosen(), -1);
}

// An arrow key chooses the option it moves to, also in a group with nothing chosen yet
// (Qt's own rule only moves the focus there) and from a member that is not the chosen one;
// at the end of the row it moves nowhere and chooses nothing.
TEST(OptionArray, AnArrowKeyChoosesTheOptionItMovesTo)
{
    QWidget frame;
    auto* lay = new QHBoxLayout(&frame);
    OptionArray opt;
    for (int i = 0; i <= 2; ++i)
        lay->addWidget(opt.Add(i, QStringLiteral("r%1").arg(i), &frame));
    frame.show();
    // Made active so the keys sent below reach the focused button.
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    std::vector<int> clicks;
    opt.onClick = [&](int i) { clicks.push_back(i); };
    struct Paso {
        bool ninguno;   // nothing chosen before the key
        int desde;
        Qt::Key tecla;
        int foco, elegido;
    };
    // Traced: with none chosen, Right from 0 chooses 1; Right from 2, the end, keeps focus and
    // choice on 2 with no Click; with 2 chosen and the focus on 0, Right chooses 1; with none
    // chosen, Left from 2 chooses 1.
    const Paso pasos[] = {
        {true, 0, Qt::Key_Right, 1, 1},  {false, 1, Qt::Key_Right, 2, 2}, {false, 2, Qt::Key_Right, 2, 2},
        {false, 0, Qt::Key_Right, 1, 1}, {true, 2, Qt::Key_Left, 1, 1},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(testing::Message() << p.desde << (p.tecla == Qt::Key_Left ? " left" : " right"));
        if (p.ninguno)
            opt.Clear();
        opt.Button(p.desde)->setFocus();
        const int antes = opt.Chosen();
        clicks.clear();
        QTest::keyClick(opt.Button(p.desde), p.tecla);
        EXPECT_TRUE(opt.Button(p.foco)->hasFocus());
        EXPECT_EQ(opt.Chosen(), p.elegido);
        // A Click is expected only where the choice changed.
        EXPECT_EQ(clicks, antes == p.elegido ? std::vector<int>{} : std::vector<int>{p.elegido});
    }
}

// ---------------------------------------------------------------- tab strip

// A strip tells the user's page changes from the code's. A click, the arrows on its bar, a
// tab's access key, Ctrl+Tab, Ctrl+PageDown and their reverse are the user's; a page set by
// code is not, also when the handler of a user's change sets it. Ctrl+Tab passes over a
// page that cannot be shown; in a strip with no other page it turns the strip around it.
TEST(TabStrip, TellsTheUsersPageChangesFromTheCodes)
{
    QWidget win;
    auto* lay = new QVBoxLayout(&win);
    auto* exterior = new TabStrip(&win);
    lay->addWidget(exterior);
    auto* interior = new TabStrip;
    auto* dentro = new TextBox;
    auto* pagina = new QWidget;
    (new QVBoxLayout(pagina))->addWidget(dentro);
    interior->addTab(pagina, QStringLiteral("Uno"));
    // Page 1 of the inner strip is disabled, so it has no other page that can be shown.
    interior->addTab(new QWidget, QStringLiteral("Cerrada"));
    interior->setTabEnabled(1, false);
    exterior->addTab(interior, QStringLiteral("&Interior"));
    // campos[0] lies on the inner strip's page, so keys sent from it with Ctrl act on the outer
    // strip.
    TextBox* campos[3] = {dentro, new TextBox, new TextBox};
    for (int i : {1, 2}) {
        auto* p = new QWidget;
        (new QVBoxLayout(p))->addWidget(campos[i]);
        exterior->addTab(p, i == 1 ? QStringLiteral("&Dos") : QStringLiteral("&Tres"));
    }
    // Index 3 is hidden, so Ctrl+Tab from 2 passes it and goes round to 0, and Ctrl+PageUp from 0
    // goes round to 2.
    exterior->addTab(new QWidget, QStringLiteral("Oculta"));
    exterior->setTabVisible(3, false);
    win.show();
    QApplication::setActiveWindow(&win);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));

    using Vistos = std::vector<std::pair<int, bool>>;   // page shown, the user's
    Vistos vistos;
    bool devolver = false;   // the handler brings page 0 back by code
    // UserChange is read inside the handler, where it tells this change's source.
    exterior->onClick = [&](int) {
        vistos.emplace_back(exterior->currentIndex(), exterior->UserChange());
        if (devolver && exterior->currentIndex() != 0)
            exterior->setCurrentIndex(0);
    };
    // Keys go to whatever widget has the focus, set by each step's foco.
    auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), k, m); };
    auto clic = [&](int i) {
        QTest::mouseClick(exterior->tabBar(), Qt::LeftButton, {}, exterior->tabBar()->tabRect(i).center());
    };
    struct Paso {
        const char* nombre;
        int foco;   // the field of that page has the focus; -1 the bar
        std::function<void()> hacer;
        Vistos esperado;
    };
    // The last step logs the user's click to 1 and then, nested, the handler's own move back to 0,
    // which counts as code.
    const Paso pasos[] = {
        {"code", 0, [&] { exterior->setCurrentIndex(1); }, {{1, false}}},
        {"click", 1, [&] { clic(2); }, {{2, true}}},
        {"access key", 2, [&] { tecla(Qt::Key_D, Qt::AltModifier); }, {{1, true}}},
        {"arrow on the bar", -1, [&] { tecla(Qt::Key_Right); }, {{2, true}}},
        {"Ctrl+Tab past the hidden page", 2, [&] { tecla(Qt::Key_Tab, Qt::ControlModifier); }, {{0, true}}},
        {"Ctrl+PageUp round the strip", 0, [&] { tecla(Qt::Key_PageUp, Qt::ControlModifier); }, {{2, true}}},
        {"Ctrl+Shift+Tab", 2, [&] { tecla(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }, {{1, true}}},
        {"Ctrl+PageDown", 1, [&] { tecla(Qt::Key_PageDown, Qt::ControlModifier); }, {{2, true}}},
        {"the handler's own change", 2, [&] { devolver = true; clic(1); devolver = false; }, {{1, true}, {0, false}}},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        if (p.foco < 0)
            exterior->tabBar()->setFocus();
        else
            campos[p.foco]->setFocus();
        // Lets the focus move settle before vistos is cleared, so only the step's own change is
        // compared.
        QCoreApplication::processEvents();
        vistos.clear();
        p.hacer();
        EXPECT_EQ(vistos, p.esperado);
    }
    // The keys sent from the field on the inner strip never changed its page.
    EXPECT_EQ(interior->currentIndex(), 0);
}

// GotFocus of a strip's tabs, as of a box, runs when the focus is moved to them, by the
// user or the code; not when the window, activated again, hands the focus on to them
// because the field that had it is hidden now. A press on them, or a move by code, while
// the window is not active is a move: the activation gives them the focus.
TEST(TabStrip, GotFocusOnlyWhenTheFocusIsMovedToTheControl)
{
    QWidget win;
    auto* lay = new QVBoxLayout(&win);
    auto* strip = new TabStrip(&win);
    auto* box = new TextBox(&win);
    auto* btn = new QPushButton(QStringLiteral("Validar"), &win);
    lay->addWidget(strip);
    lay->addWidget(box);
    lay->addWidget(btn);
    auto* campo = new TextBox;
    auto* pagina = new QWidget;
    (new QVBoxLayout(pagina))->addWidget(campo);
    strip->addTab(pagina, QStringLiteral("Uno"));
    strip->addTab(new QWidget, QStringLiteral("Dos"));
    QWidget* bar = strip->tabBar();
    // Lets the tab bar take the focus from a click as well as from Tab.
    bar->setFocusPolicy(Qt::StrongFocus);
    win.show();
    QApplication::setActiveWindow(&win);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    Strings log;
    strip->onGotFocus = [&] { log.push_back("got strip"); };
    box->onGotFocus = [&] { log.push_back("got box"); };
    // Each control with the log entry its GotFocus handler writes; campo has no handler, so moving
    // to it logs nothing.
    const std::pair<QWidget*, std::string> controles[] = {{bar, "got strip"}, {box, "got box"}};

    // Moved there by the user or the code.
    for (Qt::FocusReason razon : {Qt::TabFocusReason, Qt::MouseFocusReason, Qt::ShortcutFocusReason,
                                  Qt::OtherFocusReason}) {
        // For every reason the move runs GotFocus exactly once.
        for (const auto& [control, got] : controles) {
            SCOPED_TRACE(got + " reason " + std::to_string(razon));
            campo->setFocus();
            log.clear();
            control->setFocus(razon);
            ASSERT_TRUE(control->hasFocus());
            EXPECT_EQ(log, Strings{got});
        }
    }

    // Over a dialog, as the window is activated again.
    struct Caso {
        const char* nombre;
        std::function<void(QWidget* control)> entretanto;   // while the dialog is open
        bool corre;
    };
    const Caso casos[] = {
        {"the field that had the focus hidden",
         [&](QWidget* control) {
             // Putting control right after campo in the tab order and hiding campo makes the
             // reactivated window hand the focus to control itself.
             QWidget::setTabOrder(campo, control);
             campo->hide();
         },
         false},
        {"moved by code", [](QWidget* control) { control->setFocus(); }, true},
        {"pressed", [](QWidget* control) { QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5)); }, true},
    };
    for (const Caso& c : casos) {
        for (const auto& [control, got] : controles) {
            SCOPED_TRACE(std::string(c.nombre) + ": " + got);
            campo->show();
            campo->setFocus();
            QDialog d(&win);
            d.show();
            QApplication::setActiveWindow(&d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            log.clear();
            // Runs while the dialog is active, so the window only acts on it when it is activated
            // again below.
            c.entretanto(control);
            d.close();
            QApplication::setActiveWindow(&win);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
            // Finishes the press of the pressed case; in the others it is a lone release.
            QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_TRUE(control->hasFocus());
            // Only the hidden-field case, where the window hands the focus on by itself, runs no
            // GotFocus.
            EXPECT_EQ(log, c.corre ? Strings{got} : Strings{});
        }
    }
}

// ---------------------------------------------------------------- combo box

TEST_F(Ventana, ComboListIndexFromCodeOrUserClicksOncePerChange)
{
    int clicks = 0;
    cbo->onClick = [&] { ++clicks; };
    cbo->AddItem(QStringLiteral("30 DE ABRIL"));
    cbo->AddItem(QStringLiteral("31 DE JULIO"));
    // No item is chosen until one is set: index -1 and empty text.
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->Text(), QString());
    EXPECT_EQ(cbo->ListCount(), 2);
    EXPECT_EQ(cbo->List(1), QStringLiteral("31 DE JULIO"));
    // An index with no item gives an empty string.
    EXPECT_EQ(cbo->List(7), QString());
    EXPECT_EQ(clicks, 0);
    // Many at once, after those: the same list, still no choice and no Click.
    cbo->AddItems({QStringLiteral("31 DE ENERO"), QStringLiteral("30 DE JUNIO")});
    EXPECT_EQ(cbo->ListCount(), 4);
    EXPECT_EQ(cbo->List(3), QStringLiteral("30 DE JUNIO"));
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(clicks, 0);

    struct Step {
        int set;
        int expectIndex;
        int expectClicks;
    };
    // Traced: 1 fires, 1 again does not, -1 fires, -1 again does not, 0 fires, and 5, past the
    // four items, keeps 0 without a Click.
    for (const Step& s : {Step{1, 1, 1}, Step{1, 1, 0}, Step{-1, -1, 1}, Step{-1, -1, 0}, Step{0, 0, 1}, Step{5, 0, 0}}) {
        clicks = 0;
        cbo->SetListIndex(s.set);
        EXPECT_EQ(cbo->ListIndex(), s.expectIndex) << s.set;
        EXPECT_EQ(clicks, s.expectClicks) << s.set;
    }
    // A Click handler that clears the choice runs again with no choice.
    std::vector<int> seen;
    cbo->onClick = [&] {
        seen.push_back(cbo->ListIndex());
        if (cbo->ListIndex() == 1)
            cbo->SetListIndex(-1);
    };
    cbo->setFocus();
    // Down moves the choice from 0 to 1; the handler sees 1, sets -1, and runs again nested,
    // seeing -1.
    QTest::keyClick(cbo, Qt::Key_Down);   // the user moves to the next item
    EXPECT_EQ(seen, (std::vector<int>{1, -1}));
    EXPECT_EQ(cbo->Text(), QString());

    cbo->onClick = [&] { ++clicks; };
    clicks = 0;
    cbo->SetListIndex(0);
    cbo->Clear();
    // The choice goes from -1 to 0 with one Click; Clear then empties the list with none.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->ListCount(), 0);
}

TEST_F(Ventana, ComboKeysAndDropDownWidth)
{
    cbo->AddItem(QStringLiteral("LIMA"));
    cbo->AddItem(QStringLiteral("CALLAO"));
    cbo->setFocus();
    std::vector<int> keys;
    cbo->onKeyPress = [&](int k) {
        keys.push_back(k);
        if (k == 13)
            PostFocusNext(cbo);
        return k;
    };
    // The handler posts the focus move, so the combo keeps the focus until events are processed,
    // and then the next in tab order, btn, has it.
    QTest::keyClick(cbo, Qt::Key_Return);
    EXPECT_TRUE(cbo->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_TRUE(btn->hasFocus());
    EXPECT_EQ(keys, std::vector<int>{13});

    // Typing chooses the first item that starts with what was typed, among items put in
    // at once as among items put in one by one.
    cbo->AddItems({QStringLiteral("20100000001       UNO"), QStringLiteral("20300000002       DOS")});
    cbo->AddItem(QStringLiteral("20500000003       TRES"));
    cbo->onKeyPress = nullptr;
    cbo->setFocus();
    // Items 0 to 4 are LIMA, CALLAO, then the three added here, so 203 matches index 3.
    QTest::keyClicks(cbo, QStringLiteral("203"));
    EXPECT_EQ(cbo->ListIndex(), 3);
    EXPECT_EQ(cbo->Text(), QStringLiteral("20300000002       DOS"));
    // After the pause C starts a new search and finds CALLAO at index 1.
    QTest::qWait(1200);   // the typed prefix is forgotten after a pause
    QTest::keyClicks(cbo, QStringLiteral("C"));
    EXPECT_EQ(cbo->Text(), QStringLiteral("CALLAO"));

    cbo->SetDropDownWidth(400);
    EXPECT_EQ(cbo->DropDownWidth(), 400);
    // The list view's minimum width, not the combo's, gets the drop-down width.
    EXPECT_GE(cbo->view()->minimumWidth(), 400);
}

// Items padded to put a code out of sight (a name, a hundred blanks, the code) show as a
// list of the bare names shows: the box, every row of the open list and the room the combo
// asks for; List and Text still give the whole item. A row too long for the list is cut
// at its edge, not elided in its middle, so what goes beyond the edge changes nothing.
TEST(ComboBox, PaddingPutsTheCodeOutOfSight)
{
    const QString relleno(100, QLatin1Char(' '));
    const QString largo = QStringLiteral("20100070970       EMPRESA DE TRANSPORTES");
    // Item 0 is all blanks before its code, so it shows as the empty name; items 1 and 2 hide
    // codes after 100 blanks; items 3 and 4 have none, and 4 is 3 with S.A. added at the end.
    const QStringList items = {QString(115, QLatin1Char(' ')) + QStringLiteral("00"),
                               QStringLiteral("AMAZONAS") + relleno + QStringLiteral("01"),
                               QStringLiteral("MADRE DE DIOS -") + relleno + QStringLiteral("17"), largo,
                               largo + QStringLiteral(" S.A.")};
    const QStringList nombres = {QString(), QStringLiteral("AMAZONAS"), QStringLiteral("MADRE DE DIOS -"), largo,
                                 largo + QStringLiteral(" S.A.")};
    QWidget win;
    auto* lay = new QHBoxLayout(&win);
    auto* conCodigos = new ComboBox;
    auto* soloNombres = new ComboBox;
    conCodigos->AddItems(items);
    soloNombres->AddItems(nombres);
    for (ComboBox* c : {conCodigos, soloNombres}) {
        // The same fixed width for both, so their pictures can be compared pixel by pixel.
        c->setFixedWidth(160);
        lay->addWidget(c);
        c->SetListIndex(1);
    }
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));

    EXPECT_EQ(conCodigos->Text(), items[1]);
    EXPECT_EQ(conCodigos->List(2), items[2]);
    // The padded items must not make the combo ask for more room.
    EXPECT_EQ(conCodigos->sizeHint(), soloNombres->sizeHint());
    EXPECT_EQ(conCodigos->grab().toImage(), soloNombres->grab().toImage());

    // Each row of the open list as it is drawn.
    const auto filas = [](ComboBox* c) {
        c->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = c->view();
        std::vector<QImage> imagenes;
        for (int i = 0; i < c->ListCount(); ++i)
            imagenes.push_back(v->viewport()->grab(v->visualRect(v->model()->index(i, 0))).toImage());
        c->hidePopup();
        return imagenes;
    };
    const std::vector<QImage> vistas = filas(conCodigos);
    ASSERT_EQ(vistas.size(), 5u);
    EXPECT_TRUE(vistas == filas(soloNombres));
    // Equal since the S.A. that tells them apart lies past the cut.
    EXPECT_TRUE(vistas[3] == vistas[4]);
}

// ---------------------------------------------------------------- check box, label

TEST(Controls, CheckBoxAndLabelFireOncePerChangeFromCode)
{
    CheckBox chk(QStringLiteral("Anexos"));
    int clicks = 0;
    chk.onClick = [&] { ++clicks; };
    chk.SetValue(1);
    chk.SetValue(1);
    EXPECT_EQ(chk.Value(), 1);
    chk.SetValue(0);
    // Two Clicks: the second SetValue(1) changes nothing.
    EXPECT_EQ(clicks, 2);

    Label lbl;
    Strings seen;
    lbl.onChange = [&] { seen.push_back(lbl.Caption().toStdString()); };
    lbl.SetCaption(QStringLiteral("A"));
    lbl.SetCaption(QStringLiteral("A"));
    // setText of the QLabel base also fires onChange, and the repeated A does not.
    lbl.setText(QStringLiteral("B"));
    EXPECT_EQ(seen, (Strings{"A", "B"}));
    lbl.SetBackColor(kColorGris);
    EXPECT_EQ(lbl.BackColor(), kColorGris);
}

} // namespace
