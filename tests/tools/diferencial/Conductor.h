#pragma once
// One made-up declaration through the real declaration window, offscreen: opened as Nueva
// or Modificar opens it, filled in as a user fills it, its pages changed, Validar and
// Grabar pressed, then reopened from the stored-declarations list; and the record of
// everything its rules decided.
//
// It reads the window only through what every version of it has: its public controls,
// its buttons and tab strips, the openers of the shell and the stored rows.
#include "Casos.h"

#include "platform/process/ProgramEnd.h"
#include "platform/ui/MsgBox.h"

#include <QString>
#include <QStringList>

#include <map>

namespace diferencial {

// How many declarations showed each message, by where it showed.
using Cobertura = std::map<QString, int>;

// Runs in a program with a QApplication and a host workspace open (its configuration
// read, its database in gBaseDatos); while it lives, message boxes are recorded and
// answered with their default button, and the program's end is caught.
class Conductor {
public:
    explicit Conductor(Cobertura& cobertura);

    // The record of one declaration: its lines, the first naming it.
    QStringList Corre(const Caso& c);

private:
    Cobertura& cobertura_;
    zav::MsgBoxRecorder mensajes_;
    zav::ProgramEndInterceptor fin_;
    // The configuration as read once: every declaration starts from it.
    QString sysPath_, rutaBd_, rutaRpt_, usuario_;
};

} // namespace diferencial
