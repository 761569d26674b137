/*
 * Dialog that picks a location code through the UbigeoZAV control, with App().gUbigeo as both
 * input and output. Loading saves the code received, gives the control the shared database, sets
 * its filters by gZona and preselects the received code. Aceptar writes the chosen code back and
 * refuses an empty one; reject restores the code received.
 */
#include "shell/modulo/frmUbigeo.h"

#include "platform/db/Database.h"
#include "platform/hostsuite/UbigeoZAV.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"
#include "shell/modulo/Procedimientos.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmUbigeo::frmUbigeo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUbigeo"));
    UbigeoZAV1 = new zav::UbigeoZAV(this);
    UbigeoZAV1->setObjectName(QStringLiteral("UbigeoZAV1"));
    const char* textos[] = {"&Aceptar", "&Cancelar"};
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdAccion[i] = new QPushButton(QString::fromLatin1(textos[i]), this);
        cmdAccion[i]->setObjectName(QStringLiteral("cmdAccion_%1").arg(i));
        cmdAccion[i]->setAutoDefault(false);
        connect(cmdAccion[i], &QPushButton::clicked, this, [this, i] { cmdAccion_Click(i); });
        botones->addWidget(cmdAccion[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UbigeoZAV1);
    layout->addLayout(botones);
    // Runs at the end of the constructor, once the control and the buttons exist.
    Form_Load();
}

void frmUbigeo::Form_Load()
{
    AppState& a = App();
    mUbigeoRecibido = a.gUbigeo;
    try {
        UbigeoZAV1->setBaseDatos(a.gBaseDatos.get());
    } catch (const dao::DaoError& e) {
        MuestraErrorVentana(e, QStringLiteral("Error"), 0);
    }
    if (a.gZona == QLatin1String("1") || a.gZona == QLatin1String("2")) {
        const QString mascara = a.gZona == QLatin1String("1") ? QStringLiteral("1000000000")
                                                              : QStringLiteral("0100000000");
        UbigeoZAV1->setFiltro3(mascara);
        UbigeoZAV1->setFiltro2(mascara);
        UbigeoZAV1->setFiltro1(QStringLiteral("A"));
        UbigeoZAV1->setFiltro0(QStringLiteral("A"));
        UbigeoZAV1->setFiltro3(mascara);
        UbigeoZAV1->setFiltro2(mascara);
    } else if (a.gZona == QLatin1String("3")) {
        UbigeoZAV1->setFiltro2(QStringLiteral("1000000000"));
        UbigeoZAV1->setFiltro0(QStringLiteral("A"));
        UbigeoZAV1->setFiltro2(QStringLiteral("1000000000"));
    }
    // An empty code leaves the control at its own starting choice.
    if (!a.gUbigeo.isEmpty())
        UbigeoZAV1->setCodigoubigeo(a.gUbigeo);
}

void frmUbigeo::cmdAccion_Click(int Index)
{
    AppState& a = App();
    if (Index == 0) {
        // Written before the empty check: on an empty pick the dialog stays open with gUbigeo
        // empty until a later Aceptar or reject.
        a.gUbigeo = UbigeoZAV1->codigoubigeo();
        if (a.gUbigeo.isEmpty()) {
            QString texto;
            try {
                texto = MensajeError(39);
            } catch (const dao::DaoError& e) {
                // If reading message 39 itself fails, the text of that database error is shown in
                // its place.
                texto = TextoErrorVentana(e);
            }
            zav::MsgBox(texto, 16, windowTitle());
            return;
        }
        accept();
    } else if (Index == 1) {
        reject();
    }
}

void frmUbigeo::reject()
{
    // Escape and Cancelar both end here, so leaving without Aceptar hands back the code the dialog
    // opened with.
    App().gUbigeo = mUbigeoRecibido;
    QDialog::reject();
}
