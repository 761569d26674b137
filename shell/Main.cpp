/*
 * Starts the module: it creates the shared utilities, registers a hook that closes the database on
 * any exit, refuses to run unless the host reports "ZAV" running, takes the single-instance lock
 * for KZ947, then loads the main window and enters Qt's event loop.
 */
#include "shell/Main.h"

#include "platform/db/Database.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "platform/process/cWindows.h"
#include "platform/process/InstanciaUnica.h"
#include "platform/process/ProgramEnd.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/AppState.h"
#include "shell/MDIFrm.h"

#include <QApplication>

int Main()
{
    App().gUtil = std::make_unique<zav::clsUtilitarios>();
    // The database is closed on every way out, not only through Salir.
    zav::AddCloseHook([] {
        // The hook is registered before any database is opened, so on a refused start it finds
        // none and does nothing.
        if (App().gBaseDatos) {
            App().gBaseDatos->Close();
            App().gBaseDatos.reset();
        }
    });

    {
        zav::cWindows ventanas;
        if (!ventanas.CorreApp(QStringLiteral("ZAV"))) {
            zav::MsgBox(QStringLiteral("Debe ejecutar este módulo desde el Integrador del ZAV"), 16,
                        QStringLiteral("Error al ejecutar el módulo"));
            zav::TerminaPrograma(kArranqueRechazado);
        }
    }
    // Static so that the lock it holds lasts until the program ends, not only until the switch is
    // left.
    static zav::InstanciaUnica instancia;
    switch (instancia.Toma(QStringLiteral("KZ947"))) {
    case zav::InstanciaUnica::Resultado::Tomado: break;
    case zav::InstanciaUnica::Resultado::OtraCopia:
        zav::MsgBox(QStringLiteral("La Aplicación ya se encuentra en ejecución"), 64, QStringLiteral("Quorvan"));
        zav::TerminaPrograma(kArranqueRechazado);
    case zav::InstanciaUnica::Resultado::NoSeEscribe:
        zav::MsgBox(zav::TextoBloqueoNoEscrito(instancia.RutaBloqueo(QStringLiteral("KZ947")), instancia.Error()), 16,
                    QStringLiteral("Quorvan"));
        zav::TerminaPrograma(kArranqueRechazado);
    }

    auto* principal = new MDIFrm;
    principal->MDIForm_Load();
    return qApp->exec();
}
