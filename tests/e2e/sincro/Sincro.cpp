// Loaded into the programs the end-to-end scripts drive (QT_QPA_GENERIC_PLUGINS=zavsincro),
// it answers the scripts' question "have you finished with everything before this?". The
// question is the key XF86Tools, which no window of ours uses: it comes through the X
// server in order with the keys and clicks before it, so once it arrives they have been
// delivered. The answer, a line appended to $ZAV_SINCRO_LOG, waits until what they posted
// (a focus move, a window's activation, its painting) has run and the drawing has reached
// the X server. The key itself reaches no widget. Qt drops keys sent to a window a
// dialog blocks before anything sees them: there the question goes unanswered.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Events posted while an earlier one runs go after ours: a few rounds let such chains end.
constexpr int kRondas = 8;

class Sincro : public QObject {
public:
    Sincro()
        : log_(qgetenv("ZAV_SINCRO_LOG"))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return QObject::eventFilter(objeto, e);
        const auto* tecla = static_cast<const QKeyEvent*>(e);
        if (tecla->key() != Qt::Key_Tools)
            return QObject::eventFilter(objeto, e);
        // The shortcut check comes before the press, with the same time: one answer a key.
        if (t != QEvent::KeyRelease && !tecla->isAutoRepeat() && tecla->timestamp() != ultima_) {
            ultima_ = tecla->timestamp();
            Ronda(0);
        }
        return true;
    }

    void customEvent(QEvent* e) override
    {
        const int ronda = e->type() - QEvent::User;
        if (ronda < kRondas) {
            Ronda(ronda + 1);
            return;
        }
        if (auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
            xcb_connection_t* c = x->connection();
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        if (log_.isEmpty())
            return;
        const int fd = ::open(log_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, "listo\n", 6);
            ::close(fd);
        }
    }

private:
    void Ronda(int n)
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + n)), Qt::LowEventPriority);
    }

    QByteArray log_;
    quint64 ultima_ = 0;
};

class SincroPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "sincro.json")
public:
    // The application deletes what a generic plugin makes, as it ends.
    QObject* create(const QString& clave, const QString&) override
    {
        return clave.compare(QLatin1String("zavsincro"), Qt::CaseInsensitive) == 0 ? new Sincro : nullptr;
    }
};

} // namespace

#include "Sincro.moc"
