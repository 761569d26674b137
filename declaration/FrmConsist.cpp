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

#include <algorithm>
#include <cmath>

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

namespace {

// The face and size ImprimeTexto prints the list with.
const QString kFuente = QStringLiteral("Courier new");
constexpr int kTamano = 8;
// The frame's sides stand at 300 and 10000; the texts keep 100 inside them.
constexpr int kMargen = 400;
constexpr int kBordeTexto = 9900;
constexpr int kLineasPorHoja = 40;

bool Cabe(const QString& texto, double ancho)
{
    return zav::AnchoImpresora(kFuente, zav::RTrim(texto), false, kTamano) <= ancho;
}

// The pieces of texto, each within ancho twips: broken at a blank where there is one, a
// word wider than the line cut where the line ends.
QStringList Partir(QString texto, double ancho)
{
    QStringList piezas;
    while (!Cabe(texto, ancho)) {
        // The longest beginning that fits; one character at least, so that it moves on.
        qsizetype n = 1;
        qsizetype hasta = texto.size() - 1;
        while (n < hasta) {
            const qsizetype medio = (n + hasta + 1) / 2;
            if (Cabe(texto.left(medio), ancho))
                n = medio;
            else
                hasta = medio - 1;
        }
        if (texto.at(n - 1).isHighSurrogate())
            n += n > 1 ? -1 : 1;
        const qsizetype blanco = texto.lastIndexOf(QLatin1Char(' '), n);
        if (blanco > 0 && !zav::Trim(texto.left(blanco)).isEmpty())
            n = blanco;
        piezas << zav::RTrim(texto.left(n));
        texto = zav::LTrim(texto.mid(n));
    }
    piezas << texto;
    return piezas;
}

} // namespace

void ImprimeInconsistencias(const QStringList& lineas)
{
    zav::SetHourglass(true);
    try {
        const QDateTime ahora = zav::Now();
        ImprimeTexto(400, 300, zav::FormatDate(ahora.date(), QStringLiteral("dd/mm/yyyy")), true, kTamano);
        ImprimeTexto(4500, 300, QStringLiteral("INCONSISTENCIAS DETECTADAS "), true, kTamano);
        ImprimeTexto(400, 570, ahora.time().toString(QStringLiteral("HH:mm:ss")), true, kTamano);
        ImprimeTexto(3500, 570, QStringLiteral("MORVATH"), true, kTamano);

        int k = 0;
        int j = 0;   // lines on the current page
        const auto imprime = [&j](int x, const QString& texto) {
            ImprimeTexto(x, 1000 + 270 * j, texto, false, kTamano);
            if (++j == kLineasPorHoja) {
                zav::Printer().NewPage();
                j = 0;
            }
        };
        for (const QString& linea : lineas) {
            const QString numero = zav::Str(++k) + QStringLiteral(". ");
            // A line wider than the frame goes on below, under its own text.
            const double xTexto = kMargen + zav::AnchoImpresora(kFuente, numero, false, kTamano);
            const QStringList piezas = Partir(linea, kBordeTexto - xTexto);
            imprime(kMargen, numero + piezas.first());
            for (qsizetype i = 1; i < piezas.size(); ++i)
                imprime(qRound(xTexto), piezas.at(i));
        }
        ImprimeTexto(500, 1000 + 270 * j, QStringLiteral(" Inconsistencias Detectadas : ") + zav::Str(k), false,
                     kTamano);
        // The header's second row (y 570) is a row of text tall: the frame's top stands below
        // it, not through it.
        const int techo = std::max(720, static_cast<int>(std::ceil(570 + zav::AltoImpresora(kFuente, true, kTamano))));
        DibujaRecuadro(300, techo, 10000, 1270 + 270 * j);
        zav::Printer().EndDoc();
    } catch (const zav::RuntimeError& e) {
        // The job is dropped whatever stopped it: no half list reaches the paper.
        zav::Printer().KillDoc();
        zav::SetHourglass(false);
        MensajeImpresion(e);
        return;
    }
    zav::SetHourglass(false);
    QCoreApplication::processEvents();
}
