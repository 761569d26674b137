/*
 * Draws the module's printouts through Qt, turning positions and sizes given in twips into device
 * units at 1440 twips per inch. No job exists until the first Print or Line opens a painter. That
 * painter goes on the default printer, or, when ZAV_PRINTER_PDF is set, on a PDF writer that fills
 * a memory buffer. EndDoc writes that buffer to the file in one piece, and KillDoc drops it. Font,
 * orientation and line width outlive a job, while the current point is reset. Printer hands out
 * the one ImpresoraQt, or the printer an ImpresoraScope has put in its place.
 */
#include "platform/ui/Impresora.h"

#include "common/ArchivoAtomico.h"
#include "common/Runtime.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace zav {
namespace {

// Twips to the printer's device units.
class ImpresoraQt : public Impresora {
public:
    void setFontName(const QString& name) override { font_.setFamily(FamiliaImpresora(name)); Apply(); }
    void setFontBold(bool bold) override { font_.setBold(bold); Apply(); }
    // A size of zero or less is drawn at 1 point.
    void setFontSize(int size) override { font_.setPointSize(size > 0 ? size : 1); Apply(); }
    void setFontItalic(bool italic) override { font_.setItalic(italic); Apply(); }
    void setFontUnderline(bool underline) override { font_.setUnderline(underline); Apply(); }
    // Read only when Painter opens a job, so a running document keeps its orientation.
    void setLandscape(bool landscape) override { landscape_ = landscape; }
    void setCurrentX(int x) override { x_ = x; }
    void setCurrentY(int y) override { y_ = y; }
    void setDrawWidth(int width) override { width_ = width; }

    void Print(const QString& text) override
    {
        QPainter& p = Painter();
        const QFontMetricsF fm(p.font());
        // The current point is the top of the text, so the baseline goes down by the ascent.
        p.drawText(QPointF(Dev(x_), Dev(y_) + fm.ascent()), text);
        // The device's line height is turned back into twips. For example, 50 units at 1200 dpi
        // advance y_ by 60 twips.
        y_ += static_cast<int>(fm.height() * 1440.0 / printer_->resolution());
        x_ = 0;
    }

    void Line(int x1, int y1, int x2, int y2, const QColor& color) override
    {
        QPainter& p = Painter();
        QPen pen(color);
        // A width of 1 or less becomes Qt's cosmetic pen of one device pixel. Wider ones count 15
        // twips per unit, so a width of 2 at 1200 dpi is 25 device units.
        pen.setWidthF(width_ <= 1 ? 0 : Dev(width_ * 15));
        p.setPen(pen);
        p.drawLine(QPointF(Dev(x1), Dev(y1)), QPointF(Dev(x2), Dev(y2)));
        // Like a pen, the line leaves the current point at its end.
        x_ = x2;
        y_ = y2;
    }

    // The page is started when something is drawn on it, so that a trailing new page
    // prints no blank sheet.
    void NewPage() override
    {
        // With no job open, nothing is marked, so a NewPage before anything is drawn adds no page.
        if (painter_)
            pendingPage_ = true;
        x_ = y_ = 0;
    }

    void EndDoc() override
    {
        pendingPage_ = false;
        const bool ok = !painter_ || painter_->end();
        const bool enPdf = pdfWriter_ != nullptr;
        // Copied out because Suelta clears the path and the buffer.
        const QString pdf = pdf_;
        const QByteArray documento = enPdf ? documento_.data() : QByteArray();
        Suelta();
        // A job sent to a physical printer needs nothing more from here.
        if (!enPdf)
            return;
        if (!ok)
            throw zav::RuntimeError(57);
        // The document is made in memory, where nothing can fail half way, and the file
        // replaced whole: it is the finished document, or the old file (or none) and the
        // system's reason.
        ArchivoAtomico archivo(pdf);
        // When it cannot be opened, the error raised depends on whether the file's folder exists.
        if (!archivo.Abre())
            throw zav::RuntimeError(archivo.CarpetaExiste() ? 75 : 76, archivo.Error());
        if (!archivo.Escribe(documento) || !archivo.Confirma())
            throw zav::RuntimeError(57, archivo.Error());
    }

    void KillDoc() override
    {
        pendingPage_ = false;
        if (painter_) {
            // For a physical printer, the spooled job is aborted. For a PDF, the memory buffer is
            // simply thrown away, and no file is touched.
            if (!pdfWriter_)
                printer_->abort();
            painter_->end();
        }
        Suelta();
    }

private:
    void Suelta()
    {
        // The painter goes first and the device after it, so the painter is never left on a
        // destroyed writer or printer.
        painter_.reset();
        pdfWriter_.reset();
        documento_.close();
        documento_.setData(QByteArray());
        printer_.reset();
        pdf_.clear();
        x_ = y_ = 0;
    }

    double Dev(int twips) const { return twips * printer_->resolution() / 1440.0; }

    // While no job is open, a font change is only stored, and Painter applies it when the job
    // begins.
    void Apply()
    {
        if (painter_)
            painter_->setFont(font_);
    }

    QPainter& Painter()
    {
        if (painter_) {
            // A page asked for by NewPage is started only now that something is drawn on it.
            if (pendingPage_) {
                pendingPage_ = false;
                if (!Dispositivo().newPage())
                    throw zav::RuntimeError(482);
            }
            return *painter_;
        }
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QString pdf = qEnvironmentVariable("ZAV_PRINTER_PDF");
        if (!pdf.isEmpty()) {
            pdf_ = pdf;
            printer_->setOutputFormat(QPrinter::PdfFormat);
        } else if (QPrinterInfo::defaultPrinter().isNull()) {
            printer_.reset();
            throw zav::RuntimeError(482);
        }
        printer_->setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!pdf_.isEmpty()) {
            // The PDF printer's pages, drawn into memory: the file is written at EndDoc.
            documento_.open(QIODevice::WriteOnly);
            pdfWriter_ = std::make_unique<QPdfWriter>(&documento_);
            // The writer takes the printer's resolution so that Dev, which always reads the
            // printer's, also fits PDF output.
            pdfWriter_->setResolution(printer_->resolution());
            pdfWriter_->setPageLayout(printer_->pageLayout());
        }
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&Dispositivo())) {
            // Releases the half-made job so that the next draw starts afresh.
            Suelta();
            throw zav::RuntimeError(482);
        }
        painter_->setFont(font_);
        return *painter_;
    }

    QPagedPaintDevice& Dispositivo()
    {
        if (pdfWriter_)
            return *pdfWriter_;
        return *printer_;
    }

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPdfWriter> pdfWriter_;   // the PDF printer's job, into documento_
    QBuffer documento_;
    std::unique_ptr<QPainter> painter_;
    QString pdf_;       // the PDF file standing for the printer, while a job is open
    QFont font_{QStringLiteral("Liberation Mono"), 10};
    int x_ = 0, y_ = 0, width_ = 1;
    bool pendingPage_ = false;
    bool landscape_ = false;
};

// Set by ImpresoraScope; while it is null, Printer returns the built-in one.
Impresora* gInstalada = nullptr;

} // namespace

QString FamiliaImpresora(const QString& name)
{
    // The comparison ignores case, so "courier new" also becomes Liberation Mono. Any other name
    // passes through unchanged.
    return name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Liberation Mono")
                                                                                 : name;
}

namespace {

// A point is 20 twips: the face at that many pixels measures in twips.
QFontMetricsF MedidaImpresora(const QString& fuente, bool negrita, int tamano)
{
    QFont f(FamiliaImpresora(fuente));
    // Each point becomes 20 pixels, so a metric of 200 pixels reads as 200 twips. The size is
    // clamped to at least 1, as in setFontSize.
    f.setPixelSize((tamano > 0 ? tamano : 1) * 20);
    f.setBold(negrita);
    return QFontMetricsF(f);
}

} // namespace

double AnchoImpresora(const QString& fuente, const QString& texto, bool negrita, int tamano)
{
    return MedidaImpresora(fuente, negrita, tamano).horizontalAdvance(texto);
}

double AltoImpresora(const QString& fuente, bool negrita, int tamano)
{
    return MedidaImpresora(fuente, negrita, tamano).height();
}

Impresora& Printer()
{
    if (gInstalada)
        return *gInstalada;
    // Created on first use and kept for the whole run, so font and orientation carry from one
    // document to the next.
    static ImpresoraQt impresora;
    return impresora;
}

// Scopes nest: each restores the printer it replaced, so they must end in reverse order.
ImpresoraScope::ImpresoraScope(Impresora& impresora) : previous_(gInstalada) { gInstalada = &impresora; }
ImpresoraScope::~ImpresoraScope() { gInstalada = previous_; }

} // namespace zav
