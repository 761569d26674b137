#include "declaration/FrmConsist.h"

#include "common/Clock.h"
#include "common/Runtime.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Impresora.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"
#include "shell/modulo/Procedimientos.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmConsist::FrmConsist(const QStringList& lineas, QWidget* parent) : QDialog(parent), mLineas(lineas)
{
    setObjectName(QStringLiteral("FrmConsist"));
    setWindowTitle(QStringLiteral("Inconsistencias detectadas"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("En su declaración se han detectado las siguientes inconsistencias :"));
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtPreliminar = new QPlainTextEdit;
    TxtPreliminar->setObjectName(QStringLiteral("TxtPreliminar"));
    TxtPreliminar->setReadOnly(true);
    // A rule's message is read whole: long lines wrap at the box's width (a word too long
    // for it is broken too).
    TxtPreliminar->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TxtPreliminar->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    TxtPreliminar->setFont(courier);
    CmdGrabar = new QPushButton(QStringLiteral("&Aceptar"));
    CmdGrabar->setObjectName(QStringLiteral("CmdGrabar"));
    CmdImprimir = new QPushButton(QStringLiteral("&Imprimir"));
    CmdImprimir->setObjectName(QStringLiteral("CmdImprimir"));

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdGrabar);
    botones->addWidget(CmdImprimir);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(TxtPreliminar, 1);
    v->addLayout(botones);
    resize(zav::TwipsToPixels(9000), zav::TwipsToPixels(5000));

    connect(CmdGrabar, &QPushButton::clicked, this, [this] { FrmConsist_CmdGrabar_Click(); });
    connect(CmdImprimir, &QPushButton::clicked, this, [this] { FrmConsist_CmdImprimir_Click(); });
}

void FrmConsist::FrmConsist_Form_Load()
{
    zav::SetHourglass(false);
    QString texto;
    for (const QString& l : mLineas)
        texto += l + QLatin1Char('\n');
    TxtPreliminar->setPlainText(texto);
}

void FrmConsist::FrmConsist_CmdGrabar_Click()
{
    App().gRespuesta = QStringLiteral("A");
    done(QDialog::Accepted);
}

void FrmConsist::FrmConsist_CmdImprimir_Click()
{
    ImprimeInconsistencias(mLineas);
}

void FrmConsist::done(int r)
{
    App().gRespuesta = QStringLiteral("A");
    QDialog::done(r);
}

// ---- printout -------------------------------------------------------------------------------------

void ImprimeInconsistencias(const QStringList& lineas)
{
    zav::SetHourglass(true);
    try {
        const QDateTime ahora = zav::Now();
        ImprimeTexto(400, 300, zav::FormatDate(ahora.date(), QStringLiteral("dd/mm/yyyy")), true, 8);
        ImprimeTexto(4500, 300, QStringLiteral("INCONSISTENCIAS DETECTADAS "), true, 8);
        ImprimeTexto(400, 570, ahora.time().toString(QStringLiteral("HH:mm:ss")), true, 8);
        ImprimeTexto(3500, 570, QStringLiteral("MORVATH"), true, 8);

        int k = 0;
        int j = 0;   // lines on the current page
        for (const QString& linea : lineas) {
            ++k;
            ++j;
            ImprimeTexto(400, 1000 + 270 * (j - 1), zav::Str(k) + QStringLiteral(". ") + linea, false, 8);
            if (j == 40) {
                zav::Printer().NewPage();
                j = 0;
            }
        }
        ImprimeTexto(500, 1000 + 270 * j, QStringLiteral(" Inconsistencias Detectadas : ") + zav::Str(k), false, 8);
        DibujaRecuadro(300, 720, 10000, 1270 + 270 * j);
        zav::Printer().EndDoc();
    } catch (const zav::RuntimeError& e) {
        // The job is ended whatever stopped it, so nothing is left half sent.
        try {
            zav::Printer().EndDoc();
        } catch (const zav::RuntimeError&) {
        }
        zav::SetHourglass(false);
        MensajeImpresion(e);
        return;
    }
    zav::SetHourglass(false);
    QCoreApplication::processEvents();
}
