/*
 * Shows message boxes from a numeric style. The button set comes from the low four bits, the icon
 * from bits 0x70, and the default button from 256 or 512. Every call is first logged when
 * ZAV_MSGBOX_LOG is set. It is then answered by an installed MsgBoxRecorder, or, in headless mode,
 * written to standard error and given the default answer. Otherwise it is shown modally. Recorders
 * nest through the previous pointer each one keeps.
 */
#include "platform/ui/MsgBox.h"

#include "platform/ui/ControlsInternal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>

#include <cstdio>

namespace zav {
namespace {

// The innermost live MsgBoxRecorder, or null.
MsgBoxRecorder* gRecorder = nullptr;
// Set by MsgBoxSinPantalla: boxes go to standard error instead of the screen.
bool gSinPantalla = false;

// Escape and the close box answer Cancel when the box has one (OK alone: OK); a Yes/No
// or Abort/Retry/Ignore box cannot be dismissed without choosing, as on the original.
class ZavMessageBox : public QMessageBox {
public:
    ZavMessageBox(bool dismissable, QWidget* parent) : QMessageBox(parent), dismissable_(dismissable) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Escape is swallowed, so a box without Cancel stays open until a button is chosen.
        if (!dismissable_ && e->matches(QKeySequence::Cancel)) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (!dismissable_) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    bool dismissable_;
};

std::vector<QMessageBox::StandardButton> ButtonsOf(int style)
{
    // Values 6 to 15 fall to the default and show OK alone.
    switch (style & 0x0F) {
    case 1:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case 2:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case 3:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case 4:
        return {QMessageBox::Yes, QMessageBox::No};
    case 5:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    default:
        return {QMessageBox::Ok};
    }
}

QMessageBox::StandardButton DefaultButtonOf(int style)
{
    const auto buttons = ButtonsOf(style);
    size_t index = 0;
    // Style 292 is 256 plus 36. Its buttons are Yes/No (36 & 0x0F is 4), index 1 picks No, and 292
    // & 0x70 gives the question icon. With OK alone, 512 gives index 2, past the end, so OK is
    // chosen.
    if (style & 512)
        index = 2;
    else if (style & 256)
        index = 1;
    // A default beyond the last button falls back to the first, as the original did.
    return index < buttons.size() ? buttons[index] : buttons.front();
}

QMessageBox::Icon IconOf(int style)
{
    switch (style & 0x70) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QString EffectiveTitle(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// Line ends of any kind as one line feed.
QString UnSalto(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void AppendToLog(const QString& text, int style, const QString& title)
{
    const QString path = qEnvironmentVariable("ZAV_MSGBOX_LOG");
    if (path.isEmpty())
        return;
    QString flat = UnSalto(text);
    // Line breaks become a literal backslash-n, so each box is one log line.
    flat.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QFile log(path);
    // A log that cannot be opened is skipped silently, and the box is still handled.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write((QString::number(style) + QLatin1Char('|') + EffectiveTitle(title) + QLatin1Char('|') + flat +
               QLatin1Char('\n'))
                  .toUtf8());
}

void AErrorEstandar(const QString& text, const QString& title)
{
    const QByteArray bytes = (EffectiveTitle(title) + QLatin1String(": ") + UnSalto(text) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

int AnswerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return vbOK;
    case QMessageBox::Cancel:
        return vbCancel;
    case QMessageBox::Abort:
        return vbAbort;
    case QMessageBox::Retry:
        return vbRetry;
    case QMessageBox::Ignore:
        return vbIgnore;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    default:
        // A button outside this table, such as none at all, answers 0.
        return 0;
    }
}

int DefaultAnswer(int style) { return AnswerOf(DefaultButtonOf(style)); }

std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, int style, const QString& title,
                                             QWidget* parent)
{
    const int buttons = style & 0x0F;
    // Only styles that have a Cancel button, or OK alone, let Escape and the close box end the
    // box.
    const bool dismissable = buttons == 0 || buttons == 1 || buttons == 3 || buttons == 5;
    auto box = std::make_unique<ZavMessageBox>(dismissable, parent);
    box->setWindowTitle(EffectiveTitle(title));
    box->setText(text);
    box->setIcon(IconOf(style));
    QMessageBox::StandardButtons set;
    for (auto b : ButtonsOf(style))
        set |= b;
    box->setStandardButtons(set);
    box->setDefaultButton(DefaultButtonOf(style));
    return box;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    // Logged before any branch, so recorded and headless boxes appear in the log too.
    AppendToLog(text, style, title);
    if (gRecorder)
        return gRecorder->Record(text, style, title);
    if (gSinPantalla) {
        AErrorEstandar(text, title);
        return DefaultAnswer(style);
    }
    auto box = BuildMessageBox(text, style, title, QApplication::activeWindow());
    detail::ExecModal(*box);
    QAbstractButton* clicked = box->clickedButton();
    // The box was closed without a button being clicked, so it is answered as Enter would.
    if (!clicked)
        return DefaultAnswer(style);
    return AnswerOf(box->standardButton(clicked));
}

void MsgBoxSinPantalla(bool activo) { gSinPantalla = activo; }

MsgBoxRecorder::MsgBoxRecorder() : previous_(gRecorder) { gRecorder = this; }

MsgBoxRecorder::~MsgBoxRecorder() { gRecorder = previous_; }

QStringList MsgBoxRecorder::Texts() const
{
    QStringList out;
    for (const auto& e : entries_)
        out << e.text;
    return out;
}

int MsgBoxRecorder::Record(const QString& text, int style, const QString& title)
{
    // Every call is kept, whether or not a scripted answer is waiting.
    entries_.push_back({text, style, title});
    if (answers_.empty())
        return DefaultAnswer(style);
    // Scripted answers are used in the order they were pushed.
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace zav
