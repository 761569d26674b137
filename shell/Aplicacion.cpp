/*
 * Routes every event through a handler that turns an escaped exception into an error message box
 * and then ends the program with status 1. Database errors get the same text used by the window
 * error display, and other exceptions get their own message.
 */
#include "shell/Aplicacion.h"

#include "platform/db/DaoError.h"
#include "platform/process/ProgramEnd.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/ErrorVentana.h"

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ErrorNoAtrapado(e);
    }
}

void ErrorNoAtrapado(const std::exception& e)
{
    // The wait cursor is cleared first so the message box is not shown under a busy cursor.
    zav::SetHourglass(false);
    QString texto;
    if (const auto* dao = dynamic_cast<const dao::DaoError*>(&e))
        texto = TextoErrorVentana(*dao);
    else
        texto = QString::fromLocal8Bit(e.what());
    zav::MsgBox(texto, 16, QStringLiteral("Error"));
    zav::TerminaPrograma(1);
}
