/*
 * Shows a report file page by page on HojaPrevia surfaces, or sends it to the printer, using the
 * same drawing calls. mModo chooses the target: it starts as the preview mode on the first show,
 * and the print button or any other mode passed to pDesencripta switches it to printing, after
 * which Destino returns the printer. pDesencripta reads the file's records and passes them to
 * LeePrevia, which spreads them over surfaces, or to Imprime. Both of these use App()'s
 * gModoRango, gPagDesde and gPagHasta to keep only a page range. The scroll bars count twips, the
 * two vertical bars are kept equal, and their handlers move the surface being shown.
 */
#include "printing/frmPreview.h"

#include "common/Paths.h"
#include "common/Runtime.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Iconos.h"
#include "platform/ui/Impresora.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "printing/HojaPrevia.h"
#include "printing/report/LectorReporte.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// These mode strings are compared by Imprimiendo and pDesencripta.
const QString kPresPrevia = QStringLiteral("PresPrevia");
const QString kImprimir = QStringLiteral("IMPRIMIR");

// Pages are counted from 1 in the range, from 0 in the records.
bool EnRango(int pagina)
{
    const AppState& a = App();
    // For example, with a range of 2–3, record page 1 (page 2) is in range and record page 0 (page
    // 1) is not.
    return pagina + 1 >= a.gPagDesde && pagina + 1 <= a.gPagHasta;
}

} // namespace

frmPreview::frmPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Presentación Preliminar"));

    tlbPrevia = new QToolBar(this);
    tlbPrevia->setObjectName(QStringLiteral("tlbPrevia"));
    // Button 1 of the original bar is its leading separator.
    tlbPrevia->addSeparator();
    // The indices are the ones frmPreview_tlbPrevia_ButtonClick switches on: 2 previous, 3 next, 4
    // print, 5 close.
    const struct {
        int indice;
        QStyle::StandardPixmap icono;
        const char* tip;
    } botones[] = {
        {2, QStyle::SP_ArrowLeft, "Pag Anterior"},
        {3, QStyle::SP_ArrowRight, "Pag Sgt"},
        {4, QStyle::SP_DialogSaveButton, "Imprimir"},
        {5, QStyle::SP_DialogCloseButton, "Salir"},
    };
    for (const auto& b : botones) {
        const QString tip = QString::fromUtf8(b.tip);
        // The print button uses the desktop theme's print icon when there is one, otherwise the
        // standard save icon.
        QIcon icono = b.indice == 4 ? QIcon::fromTheme(QStringLiteral("document-print"), zav::IconoEstandar(b.icono))
                                    : zav::IconoEstandar(b.icono);
        QAction* a = tlbPrevia->addAction(icono, tip);
        a->setObjectName(QStringLiteral("tlbPrevia_%1").arg(b.indice));
        a->setToolTip(tip);
        const int indice = b.indice;
        connect(a, &QAction::triggered, this, [this, indice] { frmPreview_tlbPrevia_ButtonClick(indice); });
        Botones[b.indice] = a;
        // Tab reaches the buttons and Space or Enter presses them.
        tlbPrevia->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    }

    picFondo = new QWidget(this);
    picFondo->setObjectName(QStringLiteral("picFondo"));
    picFondo->setAutoFillBackground(true);
    QPalette pal = picFondo->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    picFondo->setPalette(pal);
    // The page takes the keys that scroll it.
    picFondo->setFocusPolicy(Qt::StrongFocus);
    // The filter keeps the bar ranges matched to the frame's size and makes the wheel scroll the
    // page.
    picFondo->installEventFilter(this);

    for (int i = 0; i < 2; ++i) {
        vsbPic[i] = new QScrollBar(Qt::Vertical, this);
        vsbPic[i]->setObjectName(QStringLiteral("vsbPic_%1").arg(i));
        // Each bar passes its own index, and the handler then makes both bars equal.
        connect(vsbPic[i], &QScrollBar::valueChanged, this, [this, i] { frmPreview_vsbPic_Change(i); });
    }
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { frmPreview_HScroll1_Change(); });

    // Surface 0 exists before any report is read and is the only one left visible.
    AgregaHoja();

    auto* rejilla = new QGridLayout;
    rejilla->setSpacing(0);
    rejilla->addWidget(vsbPic[0], 0, 0);
    rejilla->addWidget(picFondo, 0, 1);
    rejilla->addWidget(vsbPic[1], 0, 2);
    rejilla->addWidget(HScroll1, 1, 1);
    rejilla->setRowStretch(0, 1);
    rejilla->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbPrevia);
    layout->addLayout(rejilla, 1);
    AjustaBarras();
    // Tab goes from the page to buttons 2, 3, 4 and 5 in order.
    setTabOrder(picFondo, tlbPrevia->widgetForAction(Botones[2]));
    for (int i = 2; i < 5; ++i)
        setTabOrder(tlbPrevia->widgetForAction(Botones[i]), tlbPrevia->widgetForAction(Botones[i + 1]));
    TamanoInicial();
}

// A whole page width, and as much of its height as the screen holds.
void frmPreview::TamanoInicial()
{
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width is the page plus one vertical bar on each side; the height is the toolbar, the
    // page and the horizontal bar.
    QSize deseado(zav::TwipsToPixels(HojaPrevia::kAncho) + 2 * barra,
                  tlbPrevia->sizeHint().height() + zav::TwipsToPixels(HojaPrevia::kAlto) + barra);
    if (const QScreen* pantalla = screen()) {
        // Room for the window's frame and the desktop's panels.
        const QSize libre = pantalla->availableGeometry().size() - QSize(16, 48);
        // Each dimension is cut to the screen's free space on its own.
        deseado = deseado.boundedTo(libre);
    }
    resize(deseado);
}

frmPreview::~frmPreview() = default;

void frmPreview::showEvent(QShowEvent* e)
{
    if (!mCargado) {
        mCargado = true;
        frmPreview_Form_Load();
        // The page gets focus so the arrow keys scroll it at once.
        picFondo->setFocus();
    }
    QDialog::showEvent(e);
}

bool frmPreview::eventFilter(QObject* o, QEvent* e)
{
    if (o == picFondo && e->type() == QEvent::Resize)
        AjustaBarras();
    // The wheel over the page shown, or the frame round it, scrolls it.
    if (e->type() == QEvent::Wheel && (o == picFondo || o->parent() == picFondo)) {
        auto* w = static_cast<QWheelEvent*>(e);
        const QPoint d = w->angleDelta();
        // Whichever axis has the larger delta chooses the bar. Returning true keeps the wheel
        // event from also reaching the page.
        QCoreApplication::sendEvent(std::abs(d.x()) > std::abs(d.y()) ? HScroll1 : vsbPic[0], w);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// The desktop's keys move over the page shown: the arrows a step, PageUp and PageDown a
// screenful, Home and End to its top and bottom. Enter presses the focused button.
void frmPreview::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is ignored so the keypad's arrows and paging keys act like the main ones.
    const auto sin = e->modifiers() & ~Qt::KeypadModifier;
    if (sin == Qt::NoModifier) {
        // triggerAction changes the bar's value, and its valueChanged handler moves the page.
        const auto mueve = [e](QScrollBar* b, QAbstractSlider::SliderAction a) {
            b->triggerAction(a);
            e->accept();
        };
        switch (e->key()) {
        case Qt::Key_Up: return mueve(vsbPic[0], QAbstractSlider::SliderSingleStepSub);
        case Qt::Key_Down: return mueve(vsbPic[0], QAbstractSlider::SliderSingleStepAdd);
        case Qt::Key_PageUp: return mueve(vsbPic[0], QAbstractSlider::SliderPageStepSub);
        case Qt::Key_PageDown: return mueve(vsbPic[0], QAbstractSlider::SliderPageStepAdd);
        case Qt::Key_Home: return mueve(vsbPic[0], QAbstractSlider::SliderToMinimum);
        case Qt::Key_End: return mueve(vsbPic[0], QAbstractSlider::SliderToMaximum);
        case Qt::Key_Left: return mueve(HScroll1, QAbstractSlider::SliderSingleStepSub);
        case Qt::Key_Right: return mueve(HScroll1, QAbstractSlider::SliderSingleStepAdd);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is taken only when a toolbar button has focus; otherwise the dialog handles
            // it.
            if (auto* boton = qobject_cast<QToolButton*>(focusWidget()); boton && boton->parent() == tlbPrevia) {
                boton->click();
                e->accept();
                return;
            }
            break;
        default: break;
        }
    }
    QDialog::keyPressEvent(e);
}

// The bars count twips: a whole sheet less the part the frame shows.
void frmPreview::AjustaBarras()
{
    // A frame as large as the sheet or larger gives a range of 0, so the bar cannot scroll.
    const int alto = std::max(0, HojaPrevia::kAlto - zav::PixelsToTwips(picFondo->height()));
    const int ancho = std::max(0, HojaPrevia::kAncho - zav::PixelsToTwips(picFondo->width()));
    for (QScrollBar* b : vsbPic) {
        b->setRange(0, alto);
        b->setSingleStep(300);
        // One step is 300 twips; a page step is the visible height, but never under 300.
        b->setPageStep(std::max(300, zav::PixelsToTwips(picFondo->height())));
    }
    HScroll1->setRange(0, ancho);
    HScroll1->setSingleStep(300);
    HScroll1->setPageStep(std::max(300, zav::PixelsToTwips(picFondo->width())));
}

// A new page surface takes its properties from element 0.
void frmPreview::AgregaHoja()
{
    // Surfaces are children of picFondo, and each one is filtered so the wheel over it scrolls as
    // well.
    auto* h = new HojaPrevia(picFondo);
    h->setObjectName(QStringLiteral("picPrevia_%1").arg(picPrevia.size()));
    h->installEventFilter(this);
    if (!picPrevia.empty()) {
        // Later surfaces copy surface 0's background and stay hidden until MuestraHoja shows them.
        h->SetBackColor(picPrevia[0]->BackColor());
        h->hide();
    }
    picPrevia.push_back(h);
}

bool frmPreview::Imprimiendo() const { return mModo == kImprimir; }

// When printing, every record goes to the printer whatever its index. In preview, an index with no
// surface gives nullptr and the record is skipped.
zav::Impresora* frmPreview::Destino(int indice)
{
    if (Imprimiendo())
        return &zav::Printer();
    if (indice < 0 || indice >= static_cast<int>(picPrevia.size()))
        return nullptr;
    return picPrevia[indice];
}

void frmPreview::ppos(int x, int y, const QString& texto, bool negrita, int tamano, int indice, int espacio)
{
    if (zav::Impresora* d = Destino(indice))
        mRender.Texto(*d, x, y, texto, negrita, tamano, espacio);
}

void frmPreview::pCuadro(int x1, int y1, int x2, int y2, int indice)
{
    if (zav::Impresora* d = Destino(indice))
        mRender.Cuadro(*d, x1, y1, x2, y2);
}

void frmPreview::pPosVerti(int x, int y, const QString& texto, bool negrita, int tamano, int indice)
{
    if (zav::Impresora* d = Destino(indice))
        mRender.Vertical(*d, x, y, texto, negrita, tamano);
}

// The free space is only used for Pos texts, which shrink to fit it.
void frmPreview::Dibuja(const rpt::Registro& r, int espacio, int indice)
{
    switch (r.Tipo) {
    case rpt::TipoRegistro::Pos: ppos(r.X, r.Y, r.Texto, r.Negrita, r.Tamano, indice, espacio); break;
    case rpt::TipoRegistro::Cuadro: pCuadro(r.X, r.Y, r.X2, r.Y2, indice); break;
    case rpt::TipoRegistro::PosVerti: pPosVerti(r.X, r.Y, r.Texto, r.Negrita, r.Tamano, indice); break;
    default: break;
    }
}

void frmPreview::pDesencripta(const QString& archivo, const QString& modo)
{
    if (modo != kPresPrevia)
        mModo = kImprimir;
    const zav::clsUtilitarios util;
    const QString ruta = zav::ResolvePath(zav::JoinPath(App().gRutaRpt, archivo));
    // App()'s utility object is used when set, otherwise a local one.
    if (!(App().gUtil ? *App().gUtil : util).ArchivoExiste(ruta)) {
        zav::MsgBox(QStringLiteral("Archivo Físico del Reporte no Existe"), 16, QStringLiteral("Error al Imprimir"));
        return;
    }
    try {
        std::vector<rpt::Registro> registros;
        if (!rpt::LeeArchivoReporte(ruta, registros)) {
            // Error 75 is reported when the file cannot be read as report records.
            MensajeImpresion(ErrorAtrapado(75, zav::TextoError(75)));
            return;
        }
        // Only the preview and a print asked from its own toolbar keep to the range: a
        // print asked from elsewhere is of the whole report.
        const bool rango = App().gModoRango && (!Imprimiendo() || mDesdeBarra);
        if (Imprimiendo())
            Imprime(registros, rango);
        else
            LeePrevia(registros, rango);
    } catch (const std::bad_alloc&) {
        zav::SetHourglass(false);
        zav::MsgBox(zav::TextoError(7) + QStringLiteral("\nIngrese un rango de hojas menos \nvoluminoso"), 16,
                    QStringLiteral(" Aviso:7"));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void frmPreview::LeePrevia(const std::vector<rpt::Registro>& registros, bool rango)
{
    // The free width of every Pos text is worked out once for the whole file.
    const std::vector<int> espacios = RenderReporte::Espacios(registros);
    int cuenta = 1;
    for (size_t i = 0; i < registros.size(); ++i) {
        const rpt::Registro& r = registros[i];
        switch (r.Tipo) {
        // An NHojas record resets the page counter the later records are compared with.
        case rpt::TipoRegistro::NHojas: mPagActual = 0; break;
        case rpt::TipoRegistro::Color:
            // Only surface 0 takes a new color here; surfaces added after it copy it in
            // AgregaHoja.
            if (r.Color != picPrevia[0]->BackColor())
                picPrevia[0]->SetBackColor(r.Color);
            break;
        case rpt::TipoRegistro::Pos:
        case rpt::TipoRegistro::Cuadro:
        case rpt::TipoRegistro::PosVerti: {
            const int p = r.Pagina;
            // Records with a negative page are not drawn.
            if (p < 0)
                break;
            int indice;
            if (!rango) {
                // Page p goes to surface p; a page the file skips is shown empty, so
                // that every surface up to the count exists.
                if (p >= 1 && p > mPagActual) {
                    // For example, pages 0, 1, 3 raise cuenta to 2 and then 4, so surfaces 0–3
                    // exist and surface 2 stays empty.
                    cuenta = std::max(cuenta, p + 1);
                    mPagActual = p;
                }
                while (static_cast<int>(picPrevia.size()) < cuenta)
                    AgregaHoja();
                indice = p;
            } else {
                // The pages of the range fill the surfaces from 0 in order.
                if (!EnRango(p))
                    break;
                // Starting with mPagActual at 0, a range of 3–4 puts record page 2 on surface 0
                // without raising cuenta and page 3 on surface 1. A range starting at 1 puts page
                // 0 on surface 0 and raises cuenta from page 1 on.
                if (p > mPagActual) {
                    if (App().gPagDesde < 2 || mPagActual > 0) {
                        ++cuenta;
                        if (static_cast<int>(picPrevia.size()) < cuenta)
                            AgregaHoja();
                    }
                    mPagActual = p;
                }
                indice = cuenta - 1;
            }
            Dibuja(r, espacios[i], indice);
            break;
        }
        default: break;
        }
    }
    // pMostrar uses this count as the last page it can move to.
    mNumPaginas = cuenta;
}

// The job is ended whole or not at all: a failure aborts it, so nothing half printed
// reaches the paper. The browsing state of the window is left as it was.
void frmPreview::Imprime(const std::vector<rpt::Registro>& registros, bool rango)
{
    zav::Impresora& impresora = zav::Printer();
    const std::vector<int> espacios = RenderReporte::Espacios(registros);
    int ultima = 0;   // page of the last record read
    try {
        for (size_t i = 0; i < registros.size(); ++i) {
            const rpt::Registro& r = registros[i];
            switch (r.Tipo) {
            case rpt::TipoRegistro::Orientacion:
                mOrientacion = r.Texto;
                // Only "H" turns landscape on; both exits of this method turn it off again.
                if (mOrientacion == QLatin1String("H"))
                    impresora.setLandscape(true);
                break;
            case rpt::TipoRegistro::Pos:
            case rpt::TipoRegistro::Cuadro:
            case rpt::TipoRegistro::PosVerti:
                ultima = r.Pagina;
                // With a range, only records of pages in it are drawn; index 0 does not matter
                // because the printer is the target.
                if (!rango || EnRango(r.Pagina))
                    Dibuja(r, espacios[i], 0);
                break;
            case rpt::TipoRegistro::NuevaHoja:
                // A page break follows the page of the last drawn record before it, so pages
                // outside the range add no blank sheets.
                if (!rango || EnRango(ultima))
                    impresora.NewPage();
                break;
            default: break;
            }
        }
        // The job is closed only after every record has been sent.
        impresora.EndDoc();
    } catch (const zav::RuntimeError& e) {
        impresora.KillDoc();
        impresora.setLandscape(false);
        MensajeImpresion(e);
        return;
    }
    impresora.setLandscape(false);
}

void frmPreview::frmPreview_Form_Load()
{
    try {
        mModo = kPresPrevia;
        // Archivo must be set before the first show, since loading reads it right away.
        pDesencripta(Archivo, mModo);
        pMostrar(0);
    } catch (const zav::RuntimeError& e) {
        zav::SetHourglass(false);
        zav::MsgBox(QStringLiteral("Error tecnico: ") + zav::Str(e.Number) + QLatin1Char('\n') + e.Description()
                        + QStringLiteral("\nIntente nuevamente por favor."),
                    16, QStringLiteral("Error"));
    }
}

void frmPreview::MuestraHoja(int indice)
{
    // Every other surface among the first mNumPaginas is hidden. The shown one keeps the
    // horizontal scroll offset and starts at the top.
    for (int i = 0; i < mNumPaginas && i < static_cast<int>(picPrevia.size()); ++i)
        if (i != indice)
            picPrevia[i]->hide();
    HojaPrevia* h = picPrevia[indice];
    h->move(-zav::TwipsToPixels(HScroll1->value()), 0);
    h->show();
}

// -2 goes back a page, -1 forward, 0 to the first page. Any value, including a move that is not
// possible, still resets the vertical bars.
void frmPreview::pMostrar(int direccion)
{
    if (direccion == -2 && mPagActual > 0) {
        --mPagActual;
        MuestraHoja(mPagActual);
    } else if (direccion == -1 && mPagActual < mNumPaginas - 1) {
        ++mPagActual;
        MuestraHoja(mPagActual);
    } else if (direccion == 0) {
        mPagActual = 0;
        MuestraHoja(0);
    }
    // Putting the bars back to 0 moves the shown surface to the top through the bars' handler.
    vsbPic[0]->setValue(0);
    vsbPic[1]->setValue(0);
}

void frmPreview::frmPreview_tlbPrevia_ButtonClick(int boton)
{
    switch (boton) {
    case 2: pMostrar(-2); break;
    case 3: pMostrar(-1); break;
    case 4:
        mModo = kImprimir;
        // mDesdeBarra is true only during this call, so that pDesencripta keeps this print to the
        // chosen range.
        mDesdeBarra = true;
        pDesencripta(Archivo, mModo);
        mDesdeBarra = false;
        break;
    case 5: reject(); break;
    default: break;
    }
}

HojaPrevia* frmPreview::HojaMostrada() const
{
    // nullptr when the page counter has no surface.
    if (mPagActual < 0 || mPagActual >= static_cast<int>(picPrevia.size()))
        return nullptr;
    return picPrevia[mPagActual];
}

void frmPreview::frmPreview_vsbPic_Change(int index)
{
    if (HojaPrevia* h = HojaMostrada())
        h->move(h->x(), -zav::TwipsToPixels(vsbPic[0]->value()));
    const int valor = vsbPic[index]->value();
    // Copying the value to both bars ends the back-and-forth between them, because a QScrollBar
    // emits valueChanged only when its value really changes.
    vsbPic[1]->setValue(valor);
    vsbPic[0]->setValue(valor);
}

void frmPreview::frmPreview_HScroll1_Change()
{
    if (HojaPrevia* h = HojaMostrada())
        h->move(-zav::TwipsToPixels(HScroll1->value()), h->y());
}
