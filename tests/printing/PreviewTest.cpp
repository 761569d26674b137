// The preview window and the printing of a report file: the page surfaces drawn from the
// records, turning pages within a range, and the same records on the printer (a
// recording one, and the PDF file that stands for the default printer).
#include "common/Paths.h"
#include "common/RazonSistema.h"
#include "common/Runtime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Impresora.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"
#include "printing/HojaPrevia.h"
#include "printing/ImpRep.h"
#include "printing/MostrarPreliminar.h"
#include "printing/frmPreview.h"
#include "printing/report/LectorReporte.h"
#include "tests/printing/ImpresionFixture.h"
#include "tests/support/LimiteArchivos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace {

// Tests the preview window and the printing of report files against a five-page fixture report.
// SetUp copies the fixture into the report folder as kReporte, reads its records, and clears
// ZAV_PRINTER_PDF; TearDown restores that variable. Surfaces are drawn as images at a chosen
// number of pixels per inch and checked by their dark pixels against record positions in twips.
// Printing goes either to ImpresoraGrabadora, which logs each call and can fail at a chosen text,
// or, after usaPdf, to a PDF that pdftotext and pdftoppm read back. Range tests set the App()
// range globals before the window loads the file.
const QString kReporte = QStringLiteral("00000001.PRN");

// One text of each page of the fixture report, found only on that page.
const char* const kTextoDePagina[5] = {
    "Ctas por cobrar comerciales - terc",
    "Ctas por pagar comerciales - Terceros",
    "Resultados no realizados",
    "Renta neta del ejercicio",
    "Datos del Representante Legal",
};

// A printer that keeps what it is asked to do, one line per call; it can fail at the
// Nth text with an error number.
class ImpresoraGrabadora : public zav::Impresora {
public:
    // One entry per Print call, holding the page counter and the position, size and bold in effect
    // at that moment; Tinta rebuilds the text's ink rectangle from it.
    struct Dibujo {
        int pagina, x, y, tamano;
        bool negrita;
        QString texto;
    };
    // One entry per Line call, tagged with the page it fell on; the colour is dropped.
    struct Linea {
        int pagina, x1, y1, x2, y2;
    };
    // Only orientation, page and document calls are logged here, as texts such as "landscape 1" or
    // "newpage", so a test can compare the shape of a whole job as one list.
    QStringList llamadas;
    std::vector<std::pair<int, QString>> textos;   // page, text
    std::vector<int> tamanos;                      // the size in effect at each text
    std::vector<Dibujo> dibujos;                   // each text where and how it was drawn
    std::vector<Linea> lineas;
    // Starts at 0 and only NewPage raises it, so a text's page is the number of NewPage calls made
    // before it.
    int pagina = 0;
    // The index of the text at which Print throws; -1 never equals a size, so by default nothing
    // fails. With 40, the 41st text throws.
    int fallaEn = -1;
    // The number the thrown RuntimeError carries.
    int error = 482;

    void setFontName(const QString&) override {}
    void setFontBold(bool b) override { negrita_ = b; }
    void setFontSize(int s) override { tamano_ = s; }
    void setLandscape(bool l) override { llamadas << QStringLiteral("landscape %1").arg(l); }
    void setCurrentX(int x) override { x_ = x; }
    void setCurrentY(int y) override { y_ = y; }
    void setDrawWidth(int) override {}
    // The failure is checked before anything is recorded, so the text that throws is in none of
    // the lists.
    void Print(const QString& t) override
    {
        if (static_cast<int>(textos.size()) == fallaEn)
            throw zav::RuntimeError(error);
        textos.emplace_back(pagina, t);
        tamanos.push_back(tamano_);
        dibujos.push_back({pagina, x_, y_, tamano_, negrita_, t});
    }
    // Lines are recorded in full, so the frame test can check each text against every line on its
    // page.
    void Line(int x1, int y1, int x2, int y2, const QColor&) override { lineas.push_back({pagina, x1, y1, x2, y2}); }
    void NewPage() override
    {
        ++pagina;
        llamadas << QStringLiteral("newpage");
    }
    void EndDoc() override { llamadas << QStringLiteral("enddoc"); }
    void KillDoc() override { llamadas << QStringLiteral("killdoc"); }

    // Compares after trimming, because report texts can carry padding (" N° DE TELEFONO"); the
    // match must otherwise be exact, not a substring.
    bool Imprimio(int pag, const QString& texto) const
    {
        for (const auto& [p, t] : textos)
            if (p == pag && t.trimmed() == texto)
                return true;
        return false;
    }

private:
    // Set by the font and position setters and copied into each Dibujo at the next Print.
    int tamano_ = 0;
    bool negrita_ = false;
    int x_ = 0;
    int y_ = 0;
};

// A PDF read back with poppler's tools.
struct PdfLeido {
    std::vector<QString> textos;   // one per page
    std::vector<QImage> imagenes;  // one per page
};

// A pixel counts as dark when its gray value is under 128; the scan stops at the first one, and an
// empty image counts as blank.
bool NoBlanca(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

// Dark pixels of the surface image (ppp pixels per inch) inside a rectangle in twips.
int Oscuros(const QImage& img, int ppp, const QRect& twips)
{
    // There are 1440 twips to an inch, so at 144 pixels per inch k is 0.1 and QRect(11200, 0, 900,
    // h) becomes x 1120, width 90. QRect's right() and bottom() are inclusive, so the loops cover
    // exactly width by height pixels.
    const double k = ppp / 1440.0;
    const QRect r(qRound(twips.x() * k), qRound(twips.y() * k), qRound(twips.width() * k), qRound(twips.height() * k));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

class PreviewTest : public ImpresionFixture {
protected:
    // The variable is saved before the base SetUp runs, and unset afterwards, so a test prints to
    // a PDF only after it calls usaPdf.
    void SetUp() override
    {
        savedPdf_ = qgetenv("ZAV_PRINTER_PDF");
        hadPdf_ = qEnvironmentVariableIsSet("ZAV_PRINTER_PDF");
        ImpresionFixture::SetUp();
        // The base SetUp failed fatally; nothing here can run without its folders.
        if (HasFatalFailure())
            return;
        qunsetenv("ZAV_PRINTER_PDF");
        // registro and primerCuadro search the records read here, not the window's own copy.
        copiaReporte(archivoPrueba(QStringLiteral("esperados/general_2014_perdidas.PRN")), kReporte);
        ASSERT_TRUE(rpt::LeeArchivoReporte(rutaRpt(kReporte), registros_));
    }
    void TearDown() override
    {
        // A variable that was set, even to an empty value, is set again; one that was not is
        // removed.
        if (hadPdf_)
            qputenv("ZAV_PRINTER_PDF", savedPdf_);
        else
            qunsetenv("ZAV_PRINTER_PDF");
        ImpresionFixture::TearDown();
    }

    static QString rutaRpt(const QString& nombre) { return zav::JoinPath(App().gRutaRpt, nombre); }

    void copiaReporte(const QString& origen, const QString& nombre)
    {
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(rutaRpt(nombre));
        ASSERT_TRUE(QFile::copy(origen, rutaRpt(nombre)));
    }

    // A small report file of Windows-1252 lines.
    void escribeReporte(const QString& nombre, const QStringList& lineas)
    {
        // WriteOnly truncates any earlier file; toLatin1 turns characters outside Latin-1 into
        // '?', and each line ends with CR LF.
        QFile f(rutaRpt(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lineas)
            f.write(l.toLatin1() + "\r\n");
    }

    // The first record of the fixture on page p holding texto.
    const rpt::Registro& registro(int p, const QString& texto) const
    {
        // Only Pos records match, compared after trimming; when none matches the failure is
        // recorded and the first record is returned so the caller still gets a reference.
        for (const rpt::Registro& r : registros_)
            if (r.Tipo == rpt::TipoRegistro::Pos && r.Pagina == p && r.Texto.trimmed() == texto)
                return r;
        ADD_FAILURE() << "no record " << texto.toStdString();
        return registros_.front();
    }
    const rpt::Registro& primerCuadro(int p) const
    {
        // The first Cuadro record of page p, with the same fallback as registro.
        for (const rpt::Registro& r : registros_)
            if (r.Tipo == rpt::TipoRegistro::Cuadro && r.Pagina == p)
                return r;
        ADD_FAILURE() << "no box on page " << p;
        return registros_.front();
    }

    // Archivo must be set before frmPreview_Form_Load, which reads that file.
    static void cargaVentana(frmPreview& frm, const QString& nombre = kReporte)
    {
        frm.Archivo = nombre;
        frm.frmPreview_Form_Load();
    }

    // The surfaces of the whole report, as images, to compare a range's surfaces with.
    std::vector<QImage> paginasCompletas()
    {
        // Range mode is turned off only for this load and then restored, so the reference images
        // always cover all five pages whatever range a test has set.
        const bool rango = App().gModoRango;
        App().gModoRango = false;
        frmPreview frm;
        cargaVentana(frm);
        App().gModoRango = rango;
        std::vector<QImage> v;
        for (int i = 0; i < frm.NumPaginas(); ++i)
            v.push_back(frm.picPrevia[i]->Imagen(48));
        return v;
    }

    // A path in the test's temporary folder, so each test starts without the file.
    QString pdf() const { return tmp_.filePath(QStringLiteral("impresora.pdf")); }
    void usaPdf() { qputenv("ZAV_PRINTER_PDF", QFile::encodeName(pdf())); }

    // Failures are expectations, not assertions, so a partial result is still returned and the
    // caller's size assertions report it.
    PdfLeido leePdf()
    {
        PdfLeido r;
        QProcess texto;
        // The "-" argument makes pdftotext write to standard output.
        texto.start(QStringLiteral("pdftotext"), {pdf(), QStringLiteral("-")});
        EXPECT_TRUE(texto.waitForFinished(30000));
        EXPECT_EQ(texto.exitCode(), 0) << texto.readAllStandardError().toStdString();
        // Every page ends with a form feed.
        QStringList paginas = QString::fromUtf8(texto.readAllStandardOutput()).split(QLatin1Char('\f'));
        // The text after the last form feed is empty, so dropping it leaves one entry per page.
        if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
            paginas.removeLast();
        for (const QString& p : paginas)
            r.textos.push_back(p.simplified());

        const QString dir = tmp_.filePath(QStringLiteral("paginas"));
        // The folder is emptied first so PNG files from an earlier call do not add images.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QProcess ppm;
        // 30 dots per inch is enough to tell a blank sheet from a printed one; the images are
        // listed by file name.
        ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), pdf(),
                                               dir + QStringLiteral("/p")});
        EXPECT_TRUE(ppm.waitForFinished(30000));
        EXPECT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
        for (const QString& f : QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
            r.imagenes.push_back(QImage(dir + QLatin1Char('/') + f));
        return r;
    }

    // The PDF holds exactly these pages of the fixture, in order, none of them blank.
    void esperaPaginas(const std::vector<int>& paginas)
    {
        // Each sheet i must hold the distinctive text of page paginas[i] and none of the other
        // four, plus the fixture's company name, so a missing, repeated or reordered page fails.
        ASSERT_TRUE(QFile::exists(pdf()));
        const PdfLeido leido = leePdf();
        ASSERT_EQ(leido.imagenes.size(), paginas.size());
        ASSERT_EQ(leido.textos.size(), paginas.size());
        for (size_t i = 0; i < paginas.size(); ++i) {
            EXPECT_TRUE(NoBlanca(leido.imagenes[i])) << "sheet " << i;
            for (int p = 0; p < 5; ++p)
                EXPECT_EQ(leido.textos[i].contains(QString::fromLatin1(kTextoDePagina[p])), p == paginas[i])
                    << "sheet " << i << ", text of page " << p;
            EXPECT_TRUE(leido.textos[i].contains(QStringLiteral("COMERCIAL ANDINA S.A.C."))) << "sheet " << i;
        }
    }

    std::vector<rpt::Registro> registros_;
    QByteArray savedPdf_;
    bool hadPdf_ = false;
};

// At 144 pixels per inch each pixel is 10 twips, so the image is the sheet's size in twips divided
// by 10.
TEST_F(PreviewTest, EachPageIsDrawnOnItsSurfaceWhereTheRecordsPutIt)
{
    frmPreview frm;
    cargaVentana(frm);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Presentación Preliminar"));
    EXPECT_EQ(frm.Modo(), QStringLiteral("PresPrevia"));
    ASSERT_EQ(frm.NumPaginas(), 5);
    ASSERT_EQ(frm.picPrevia.size(), 5u);
    EXPECT_EQ(frm.PaginaActual(), 0);
    EXPECT_EQ(msgs_->Count(), 0);

    const int ppp = 144;   // 10 twips to a pixel
    const QColor fondo(0xC0, 0xFF, 0xFF);   // &H00FFFFC0 of the colour tag
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(frm.picPrevia[p]->objectName(), QStringLiteral("picPrevia_%1").arg(p));
        EXPECT_EQ(zav::Visible(frm.picPrevia[p]), p == 0);
        // Only the first surface is visible after loading; the images of the others are drawn all
        // the same.
        const QImage img = frm.picPrevia[p]->Imagen(ppp);
        EXPECT_EQ(img.size(), QSize(HojaPrevia::kAncho / 10, HojaPrevia::kAlto / 10));

        // A box's top line is dark; the sheet right of the layouts is the background.
        const rpt::Registro& c = primerCuadro(p);
        // The box's top line is sampled at the midpoint of its span: (X + X2) / 2 twips, divided
        // by 10, gives (X + X2) / 20 pixels.
        EXPECT_LT(qGray(img.pixel((c.X + c.X2) / 20, c.Y / 10)), 128);
        EXPECT_EQ(Oscuros(img, ppp, QRect(11200, 0, 900, HojaPrevia::kAlto - 100)), 0);
        // Pixel (1160, 1000) is twips (11600, 10000), inside the 11200 to 12100 strip checked just
        // above.
        EXPECT_EQ(QColor(img.pixel(1160, 1000)), fondo);

        // The page's own text lies below and right of its record's point, inside its row.
        const rpt::Registro& t = registro(p, QString::fromLatin1(kTextoDePagina[p]));
        // A 2000 by 110 twip strip starting 20 twips right of and below the record's point must
        // hold ink, while the 100 twips that end 20 twips left of the point must hold none, so
        // text starts at its point rather than being centred or right-aligned on it.
        EXPECT_GT(Oscuros(img, ppp, QRect(t.X + 20, t.Y + 20, 2000, 110)), 40);
        EXPECT_EQ(Oscuros(img, ppp, QRect(t.X - 120, t.Y + 20, 100, 110)), 0);
    }
}

TEST_F(PreviewTest, ThePrintedReportHasItsFivePagesAndNoBlankSheet)
{
    // Mode "xx" prints without showing the window, which the runner confirms by never being
    // called.
    usaPdf();
    int mostradas = 0;
    zav::ModalRunnerScope runner([&](QDialog&) { ++mostradas; return 0; });
    MostrarPreliminar(kReporte, QStringLiteral("xx"));
    EXPECT_EQ(mostradas, 0);
    EXPECT_EQ(msgs_->Count(), 0);
    // No ".part" file is left beside the finished PDF.
    EXPECT_FALSE(QFile::exists(pdf() + QStringLiteral(".part")));
    esperaPaginas({0, 1, 2, 3, 4});
}

// Where a text's ink starts against the top-left corner of the box drawn around it, in
// pixels of img: the box's top line is the first row, its left line the first column,
// that is mostly dark. Nothing when the image has no such box or no ink near its corner.
std::optional<QPoint> TintaDesdeLaEsquina(const QImage& img, int largoMinimo)
{
    const auto oscuro = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    int arriba = -1, izquierda = -1;
    for (int y = 0; y < img.height() && arriba < 0; ++y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += oscuro(x, y);
        if (n > largoMinimo)
            arriba = y;
    }
    for (int x = 0; x < img.width() && izquierda < 0; ++x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += oscuro(x, y);
        if (n > largoMinimo / 4)
            izquierda = x;
    }
    if (arriba < 0 || izquierda < 0)
        return std::nullopt;
    // The ink above or below the top line, right of the left one, clear of both lines.
    std::optional<QPoint> tinta;
    // The search covers 40 rows either side of the top line and 400 columns from the left one;
    // rows within one pixel of the line are skipped as part of it.
    for (int y = std::max(0, arriba - 40); y < std::min(img.height(), arriba + 40); ++y)
        for (int x = izquierda + 3; x < std::min(img.width(), izquierda + 400); ++x)
            if (std::abs(y - arriba) > 1 && oscuro(x, y)) {
                // The row-major scan reaches the topmost ink row first, so y is fixed there while
                // x keeps the leftmost column seen in any row.
                if (!tinta)
                    tinta = QPoint(x - izquierda, y - arriba);
                tinta->setX(std::min(tinta->x(), x - izquierda));
            }
    return tinta;
}

// One report on the preview's surface and on the PDF: the text lands at the same place
// against its box on both, below and right of its record's point (text is placed by its
// top-left corner, as the layouts expect).
TEST_F(PreviewTest, ATextLandsAtTheSamePlaceOnTheSurfaceAndOnThePrintedPage)
{
    // The box runs from (1000, 2000) to (9000, 4000) and the text sits at (2000, 2000).
    escribeReporte(QStringLiteral("00000004.PRN"),
                   {QStringLiteral("<!nHojas!>1<!/nHojas!>"), QStringLiteral("pCuadro|1000|2000|9000|4000|0|"),
                    QStringLiteral("pPos|2000|2000|HHHHHHHH|False|12|0|")});
    const int ppp = 144;   // 10 twips to a pixel on both
    frmPreview frm;
    cargaVentana(frm, QStringLiteral("00000004.PRN"));
    ASSERT_FALSE(frm.picPrevia.empty());
    // 1000 twips right of the corner is 100 pixels at 144 dots per inch, which the first
    // expectation below checks within 3 pixels.
    const std::optional<QPoint> enPantalla = TintaDesdeLaEsquina(frm.picPrevia[0]->Imagen(ppp), 600);

    usaPdf();
    MostrarPreliminar(QStringLiteral("00000004.PRN"), QStringLiteral("xx"));
    ASSERT_EQ(msgs_->Count(), 0);
    QProcess ppm;
    // -singlefile writes the only page as hoja.png, without a page number in the name.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(ppp), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), pdf(), tmp_.filePath(QStringLiteral("hoja"))});
    ASSERT_TRUE(ppm.waitForFinished(30000));
    ASSERT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
    const std::optional<QPoint> enPapel = TintaDesdeLaEsquina(QImage(tmp_.filePath(QStringLiteral("hoja.png"))), 600);

    ASSERT_TRUE(enPantalla && enPapel) << "ink found on the surface: " << bool(enPantalla) << ", on paper: " << bool(enPapel);
    // The record puts the text 1000 twips right of the box's corner, on its top line: the
    // capitals' ink starts a little below it.
    EXPECT_NEAR(enPantalla->x(), 100, 3);
    EXPECT_GE(enPantalla->y(), 2);
    EXPECT_LE(enPantalla->y(), 8);
    // The printed page must put the ink within 2 pixels of where the surface put it on both axes.
    EXPECT_NEAR(enPapel->x(), enPantalla->x(), 2);
    EXPECT_NEAR(enPapel->y(), enPantalla->y(), 2);
}

TEST_F(PreviewTest, OnlyAPrintFromThePreviewsToolbarKeepsToTheRange)
{
    usaPdf();
    // The range uses 1-based pages, inclusive, so 2 to 3 are pages 1 and 2 of the 0-based list.
    App().gModoRango = true;
    App().gPagDesde = 2;
    App().gPagHasta = 3;
    {
        frmPreview frm;
        cargaVentana(frm);
        // Toolbar button 4 prints, and the test expects the mode to become "IMPRIMIR" and only the
        // range to be printed.
        frm.frmPreview_tlbPrevia_ButtonClick(4);
        EXPECT_EQ(frm.Modo(), QStringLiteral("IMPRIMIR"));
        EXPECT_EQ(msgs_->Count(), 0);
        esperaPaginas({1, 2});
    }
    QFile::remove(pdf());
    // The same range is still set, yet a print requested with MostrarPreliminar is expected to
    // give all five pages.
    MostrarPreliminar(kReporte, QStringLiteral("IMPRIMIR"));
    EXPECT_EQ(msgs_->Count(), 0);
    esperaPaginas({0, 1, 2, 3, 4});
}

// desde and hasta are 1-based and inclusive; paginas is 0-based. With modoRango false the range is
// ignored.
struct CasoRango {
    bool modoRango;
    int desde, hasta;
    std::vector<int> paginas;   // the page of the report each surface holds
};

TEST_F(PreviewTest, TheRangeFillsTheSurfacesInOrderAndBoundsTheBrowsing)
{
    // The full report's surfaces at 48 dots per inch, to compare each range surface with pixel by
    // pixel.
    const std::vector<QImage> completas = paginasCompletas();
    ASSERT_EQ(completas.size(), 5u);
    const CasoRango casos[] = {
        {true, 2, 3, {1, 2}},
        {true, 1, 1, {0}},
        {true, 4, 5, {3, 4}},
        {true, 1, 3, {0, 1, 2}},
        {false, 2, 3, {0, 1, 2, 3, 4}},
    };
    for (const CasoRango& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modoRango << " " << c.desde << "-" << c.hasta);
        App().gModoRango = c.modoRango;
        App().gPagDesde = c.desde;
        App().gPagHasta = c.hasta;
        frmPreview frm;
        cargaVentana(frm);
        const int n = static_cast<int>(c.paginas.size());
        ASSERT_EQ(frm.NumPaginas(), n);
        ASSERT_EQ(frm.picPrevia.size(), c.paginas.size());
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(frm.picPrevia[i]->Imagen(48) == completas[c.paginas[i]]) << "surface " << i;

        // Checks that the current page is the one expected and that only its surface is visible.
        auto muestra = [&](int esperada) {
            EXPECT_EQ(frm.PaginaActual(), esperada);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(zav::Visible(frm.picPrevia[i]), i == esperada) << "surface " << i;
        };
        muestra(0);
        // Button 2 goes back and button 3 forward; both stop at the ends of the range.
        frm.frmPreview_tlbPrevia_ButtonClick(2);   // previous on the first page
        muestra(0);
        for (int i = 1; i < n; ++i) {
            frm.frmPreview_tlbPrevia_ButtonClick(3);
            muestra(i);
        }
        frm.frmPreview_tlbPrevia_ButtonClick(3);   // next on the last page
        muestra(n - 1);
        frm.frmPreview_tlbPrevia_ButtonClick(2);
        // With one page, n - 2 is -1, so the max keeps the expectation at 0.
        muestra(std::max(0, n - 2));
        frm.pMostrar(0);
        muestra(0);
    }
    EXPECT_EQ(msgs_->Count(), 0);
}

// 3000 twips of scrolling moves the sheet 200 pixels, that is 15 twips to a pixel, and 1500 moves
// it 100.
TEST_F(PreviewTest, TheTwoVerticalBarsMoveTogetherAndTurningAPageScrollsBackToTheTop)
{
    frmPreview frm;
    cargaVentana(frm);
    frm.resize(800, 600);
    HojaPrevia* hoja = frm.picPrevia[0];
    ASSERT_GT(frm.vsbPic[1]->maximum(), 3000);
    frm.vsbPic[1]->setValue(3000);   // the user drags the right bar
    EXPECT_EQ(frm.vsbPic[0]->value(), 3000);
    EXPECT_EQ(hoja->y(), -200);
    frm.vsbPic[0]->setValue(1500);
    EXPECT_EQ(frm.vsbPic[1]->value(), 1500);
    EXPECT_EQ(hoja->y(), -100);
    frm.HScroll1->setValue(1500);
    EXPECT_EQ(hoja->pos(), QPoint(-100, -100));

    // After pMostrar(-1) both vertical bars are back at 0 and the second surface sits at y 0,
    // while it keeps the horizontal offset of -100.
    frm.pMostrar(-1);
    EXPECT_EQ(frm.vsbPic[0]->value(), 0);
    EXPECT_EQ(frm.vsbPic[1]->value(), 0);
    EXPECT_EQ(frm.picPrevia[1]->pos(), QPoint(-100, 0));
}

// The preview as the user gets it: shown, active, the first page in view.
class PreviewMostrado : public PreviewTest {
protected:
    void muestra(frmPreview& frm)
    {
        frm.Archivo = kReporte;
        frm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
        frm.activateWindow();
        // Both bars have some way to go, whatever the screen's size.
        frm.resize(600, 400);
        QApplication::processEvents();
        ASSERT_EQ(frm.NumPaginas(), 5);
    }
    // The button that draws toolbar action i; the indexes are the ones
    // frmPreview_tlbPrevia_ButtonClick takes.
    static QWidget* boton(frmPreview& frm, int i) { return frm.tlbPrevia->widgetForAction(frm.Botones[i]); }
};

TEST_F(PreviewMostrado, TheDesktopsKeysScrollThePageShown)
{
    frmPreview frm;
    muestra(frm);
    // The sheet's background holds the focus once the window is shown, so the keys below go to it.
    EXPECT_EQ(QApplication::focusWidget(), frm.picFondo);
    HojaPrevia* hoja = frm.picPrevia[0];
    QScrollBar* v = frm.vsbPic[0];
    QScrollBar* h = frm.HScroll1;
    // Leaves room for PageDown from 300 without hitting the maximum, which would make the expected
    // value wrong.
    ASSERT_GT(v->maximum(), 300 + v->pageStep());
    ASSERT_GT(h->maximum(), h->singleStep());
    // Cases run in order, each starting where the one before left the bars: Down and Up step 300
    // twips, the page keys one pageStep, End and Home jump to the ends.
    const struct {
        Qt::Key tecla;
        int vertical, horizontal;   // the bars' values after it
    } casos[] = {
        {Qt::Key_Down, 300, 0},
        {Qt::Key_Down, 600, 0},
        {Qt::Key_Up, 300, 0},
        {Qt::Key_PageDown, 300 + v->pageStep(), 0},
        {Qt::Key_PageUp, 300, 0},
        {Qt::Key_End, v->maximum(), 0},
        {Qt::Key_Home, 0, 0},
        {Qt::Key_Right, 0, 300},
        {Qt::Key_Left, 0, 0},
        {Qt::Key_Up, 0, 0},   // nothing above the top
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QKeySequence(c.tecla).toString().toStdString());
        QTest::keyClick(QApplication::focusWidget(), c.tecla);
        EXPECT_EQ(v->value(), c.vertical);
        EXPECT_EQ(frm.vsbPic[1]->value(), c.vertical);
        EXPECT_EQ(h->value(), c.horizontal);
        // The sheet's offset must be the bars' values turned from twips into pixels.
        EXPECT_EQ(hoja->pos(), QPoint(-zav::TwipsToPixels(c.horizontal), -zav::TwipsToPixels(c.vertical)));
    }
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.PaginaActual(), 0);
}

TEST_F(PreviewMostrado, TheWheelOverThePageScrollsIt)
{
    frmPreview frm;
    muestra(frm);
    HojaPrevia* hoja = frm.picPrevia[0];
    // The event is sent to the sheet at the point under the centre of the background; an angle
    // delta of 120 is one notch.
    const auto rueda = [&](QPoint giro) {
        const QPointF centro(hoja->mapFrom(frm.picFondo, frm.picFondo->rect().center()));
        QWheelEvent e(centro, hoja->mapToGlobal(centro), QPoint(), giro, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(hoja, &e);
    };
    rueda(QPoint(0, -120));   // one notch towards the user: down the page
    // Whatever one notch moves is the step; two notches back (240) must return exactly to 0.
    const int paso = frm.vsbPic[0]->value();
    EXPECT_GT(paso, 0);
    EXPECT_EQ(frm.vsbPic[1]->value(), paso);
    EXPECT_EQ(hoja->y(), -zav::TwipsToPixels(paso));
    rueda(QPoint(0, -120));
    EXPECT_EQ(frm.vsbPic[0]->value(), 2 * paso);
    rueda(QPoint(0, 240));
    EXPECT_EQ(frm.vsbPic[0]->value(), 0);
    EXPECT_EQ(hoja->y(), 0);
    // A sideways wheel moves only the horizontal bar, leaving the vertical one at 0.
    rueda(QPoint(-120, 0));   // a sideways wheel
    EXPECT_GT(frm.HScroll1->value(), 0);
    EXPECT_EQ(hoja->x(), -zav::TwipsToPixels(frm.HScroll1->value()));
    EXPECT_EQ(frm.vsbPic[0]->value(), 0);
}

TEST_F(PreviewMostrado, TabReachesTheToolbarsButtonsAndSpaceOrEnterPressesThem)
{
    // The recording printer keeps button 4's print off any real printer.
    ImpresoraGrabadora grabadora;
    zav::ImpresoraScope scope(grabadora);
    frmPreview frm;
    muestra(frm);
    std::vector<QWidget*> orden;
    // Four Tabs from the background must reach buttons 2, 3, 4 and 5 in that order.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        orden.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(orden, (std::vector<QWidget*>{boton(frm, 2), boton(frm, 3), boton(frm, 4), boton(frm, 5)}));

    const auto pulsa = [&](int i, Qt::Key tecla) {
        boton(frm, i)->setFocus();
        QTest::keyClick(boton(frm, i), tecla);
    };
    pulsa(3, Qt::Key_Space);
    EXPECT_EQ(frm.PaginaActual(), 1);
    pulsa(3, Qt::Key_Return);
    EXPECT_EQ(frm.PaginaActual(), 2);
    EXPECT_TRUE(zav::Visible(frm.picPrevia[2]));
    // The page keys still scroll while a button has the focus.
    pulsa(3, Qt::Key_PageDown);
    EXPECT_GT(frm.vsbPic[0]->value(), 0);
    pulsa(2, Qt::Key_Space);
    EXPECT_EQ(frm.PaginaActual(), 1);
    // Turning the page also brings the vertical bar back to the top.
    EXPECT_EQ(frm.vsbPic[0]->value(), 0);

    pulsa(4, Qt::Key_Space);
    // Button 4 prints one whole job and leaves the window open; button 5 closes it.
    EXPECT_EQ(grabadora.llamadas.count(QStringLiteral("enddoc")), 1);
    EXPECT_TRUE(frm.isVisible());
    pulsa(5, Qt::Key_Enter);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(msgs_->Count(), 0);
}

TEST_F(PreviewTest, APrintFromTheToolbarLeavesTheBrowsingAsItWas)
{
    const struct {
        bool modoRango;
        int paginas;
    } casos[] = {{false, 5}, {true, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modoRango);
        App().gModoRango = c.modoRango;
        App().gPagDesde = 2;
        App().gPagHasta = 3;
        ImpresoraGrabadora grabadora;
        zav::ImpresoraScope scope(grabadora);
        frmPreview frm;
        cargaVentana(frm);
        // The window is moved to page 1 before printing so the test sees whether the print resets
        // it.
        frm.frmPreview_tlbPrevia_ButtonClick(3);
        frm.frmPreview_tlbPrevia_ButtonClick(4);
        EXPECT_EQ(grabadora.llamadas.count(QStringLiteral("enddoc")), 1);
        EXPECT_EQ(frm.NumPaginas(), c.paginas);
        EXPECT_EQ(frm.PaginaActual(), 1);
        // One more click than there are pages, so the last clicks must stop at the last page.
        for (int i = 0; i < c.paginas + 1; ++i)
            frm.frmPreview_tlbPrevia_ButtonClick(3);
        EXPECT_EQ(frm.PaginaActual(), c.paginas - 1);
        EXPECT_TRUE(zav::Visible(frm.picPrevia[c.paginas - 1]));
    }
}

TEST_F(PreviewTest, PrintingReplaysTheRecordsPageByPage)
{
    ImpresoraGrabadora grabadora;
    zav::ImpresoraScope scope(grabadora);
    MostrarPreliminar(kReporte, QStringLiteral("xx"));
    // Five pages give four NewPage calls, none before the first; the orientation goes back to
    // portrait after EndDoc.
    EXPECT_EQ(grabadora.llamadas, QStringList({QStringLiteral("newpage"), QStringLiteral("newpage"),
                                               QStringLiteral("newpage"), QStringLiteral("newpage"),
                                               QStringLiteral("enddoc"), QStringLiteral("landscape 0")}));
    for (int p = 0; p < 5; ++p)
        EXPECT_TRUE(grabadora.Imprimio(p, QString::fromLatin1(kTextoDePagina[p]))) << p;
    // The body records carry size 0: they are drawn at the file's initial size, whatever
    // size the record before them had.
    ASSERT_GE(grabadora.tamanos.size(), 5u);
    // The indexes are positions in the fixture's sequence of texts.
    EXPECT_EQ(grabadora.textos[3].second, QStringLiteral("947"));
    EXPECT_EQ(grabadora.tamanos[3], 12);
    EXPECT_EQ(grabadora.textos[6].second, QStringLiteral("RUC"));
    EXPECT_EQ(grabadora.tamanos[6], 8);
    EXPECT_EQ(grabadora.textos[11].second, QStringLiteral("Contribuyente(1)"));
    EXPECT_EQ(grabadora.tamanos[11], 9);
    EXPECT_EQ(grabadora.textos[12].second, QStringLiteral(" N° DE TELEFONO"));
    EXPECT_EQ(grabadora.tamanos[12], 8);
    // No text reaches the printer at size 0.
    for (int t : grabadora.tamanos)
        EXPECT_GT(t, 0);
}

// The ink of a drawn text in twips: from its first to its last non-blank character, one
// line of the face high.
QRectF Tinta(const ImpresoraGrabadora::Dibujo& d)
{
    // The size is in points and a point is 20 twips, so a font sized tamano * 20 pixels gives
    // metrics in twips. The left edge skips the advance of leading blanks, the right edge ends at
    // the last non-blank character, and the height is one line of the face.
    QFont f(zav::FamiliaImpresora(QStringLiteral("Courier New")));
    f.setPixelSize(d.tamano * 20);
    f.setBold(d.negrita);
    const QFontMetricsF fm(f);
    const QString blancos = d.texto.left(d.texto.size() - zav::LTrim(d.texto).size());
    const double izquierda = d.x + fm.horizontalAdvance(blancos);
    const double derecha = d.x + fm.horizontalAdvance(zav::RTrim(d.texto));
    return QRectF(QPointF(izquierda, d.y), QPointF(derecha, d.y + fm.height()));
}

// Every text of every answer the pages can print (both persons, each regime's answers) is
// drawn at a legible size and within its frame; the few that cannot fit even at that size
// are drawn at it from their place.
TEST_F(PreviewTest, EveryTextOfTheFivePagesStaysInsideItsFrame)
{
    // The smallest size a text may be drawn at.
    constexpr int kLegible = 6;
    // A place whose description is cut to the row's 40 characters.
    db().Execute(QStringLiteral("INSERT INTO PARAM (Numero, Argumento, Funcion) VALUES ('001', '250107', ?)"), 0,
                 {dao::Variant(QStringLiteral("NUEVA REQUENA").leftJustified(30) + QStringLiteral("10000000000000000000"))});
    const struct {
        QString texto;
        bool reducido;   // drawn below the body size to stay in its frame
    } nombres[] = {
        {QString(100, QLatin1Char('W')), true},   // the most CONT holds
        {QStringLiteral("EMPRESA DE TRANSPORTES Y SERVICIOS MULTIPLES S.A."), false},
    };
    // What does not fit its frame even at the legible size: the longest name.
    const QStringList desbordan{QString(100, QLatin1Char('W'))};
    // The answers of the identification page other than each declaration's own: the
    // other person, zone, years' results, agreement and balance date.
    using Respuestas = std::initializer_list<std::pair<const char*, QString>>;
    // The first variant changes nothing; the rest change answers on top of the long texts below.
    const Respuestas variantes[] = {
        {},
        {{"813", QStringLiteral("0")}, {"811", QStringLiteral("0")}, {"605", QStringLiteral("0")},
         {"606", QStringLiteral("0")}, {"607", QStringLiteral("1")}, {"804", QStringLiteral("1")},
         {"608", QStringLiteral("0")}, {"810", QStringLiteral("0")}, {"809", QStringLiteral("1")},
         {"601", QStringLiteral("0")}, {"602", QStringLiteral("1")}, {"609", QStringLiteral("B")}},
        {{"813", QStringLiteral("1")}, {"811", QStringLiteral("1")}, {"605", QStringLiteral("1")},
         {"804", QStringLiteral("4")}, {"608", QStringLiteral("1")}, {"860", QStringLiteral("1")}},
        {{"813", QString()}, {"811", QString()}, {"804", QStringLiteral("5")}, {"608", QString()}},
    };
    std::map<QString, int> personas;
    // Six declarations, four variants and two names make 48 printed reports.
    const char* const casos[] = {
        "amazonia_2013_enviada",   "general_2014_perdidas",     "agrario_2012_sistema_a",
        "frontera_2013_sin_perdidas", "convenio_2013_seis_perdidas", "mype_2013_doce_perdidas",
    };
    for (const char* caso : casos)
    for (size_t variante = 0; variante < std::size(variantes); ++variante) {
        SCOPED_TRACE(caso);
        SCOPED_TRACE(variante);
        for (const char* tabla : {"CAB", "DET", "HCAB", "HDET", "F0947_PTCEA", "HF0947_PTCEA"})
            db().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        ReiniciaImpresion();
        cargaDeclaracion(QString::fromLatin1(caso) + QStringLiteral(".txt"));
        // A sent declaration keeps its answers in HDET, with a correlative; an open one keeps them
        // in DET.
        const bool enviada = Impresion().gEnviadaImp;
        // The longest texts the window lets the user type.
        std::vector<std::pair<const char*, QString>> cambios{
            {"812", QStringLiteral("250107")}, {"603", QStringLiteral("250107")},
            {"815", QString(15, QLatin1Char('M'))}, {"816", QString(15, QLatin1Char('M'))},
            {"817", QString(15, QLatin1Char('M'))}, {"818", QString(15, QLatin1Char('M'))},
            {"028", QStringLiteral("064-12345")}};
        cambios.insert(cambios.end(), variantes[variante].begin(), variantes[variante].end());
        for (const auto& [casilla, valor] : cambios) {
            // The old answer is deleted first so each box holds exactly one value.
            db().Execute(QStringLiteral("DELETE FROM %1 WHERE DOC_ID_D = ? AND CASILLA = ?")
                             .arg(enviada ? QStringLiteral("HDET") : QStringLiteral("DET")),
                         0, {App().gRuc, dao::Variant(casilla)});
            if (enviada)
                db().Execute(QStringLiteral("INSERT INTO HDET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, CASILLA, "
                                            "i_valor) VALUES (6, ?, ?, '0947', ?, ?, ?)"),
                             0, {App().gRuc, App().gPeriodo, App().gCorrel, dao::Variant(casilla), valor});
            else
                db().Execute(QStringLiteral("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CASILLA, i_valor)"
                                            " VALUES (6, ?, ?, '0947', ?, ?)"),
                             0, {App().gRuc, App().gPeriodo, dao::Variant(casilla), valor});
        }
        // With an order number and a control number set, a sent declaration prints "Nro. Control:"
        // on each of its five pages and an open one on none.
        db().Execute(QStringLiteral("UPDATE HCAB SET norden = '123456789'"));
        Impresion().gNumControlImp = QStringLiteral("1234567890");
        for (const auto& nombre : nombres) {
            SCOPED_TRACE(nombre.texto.size());
            Impresion().gRazonSocialImp = nombre.texto;
            const QString archivo = GeneraReporteDeclaracion();
            ASSERT_FALSE(archivo.isEmpty());

            ImpresoraGrabadora g;
            zav::ImpresoraScope scope(g);
            MostrarPreliminar(archivo, QStringLiteral("xx"));
            ASSERT_EQ(msgs_->Count(), 0);
            // Five pages make the counter reach 4.
            ASSERT_EQ(g.pagina, 4);
            EXPECT_EQ(std::count_if(g.dibujos.begin(), g.dibujos.end(),
                                    [](const auto& d) { return d.texto.contains(QLatin1String("Nro. Control:")); }),
                      enviada ? 5 : 0);

            // A text may leave its frame only when it cannot fit at the legible size, and
            // then it is drawn at that size.
            const auto puedeDesbordar = [&](const ImpresoraGrabadora::Dibujo& d) {
                return desbordan.contains(zav::Trim(d.texto)) && d.tamano == kLegible;
            };
            // For each text: a size of at least kLegible, a right edge within the sheet and,
            // unless it may overflow, no line through its ink and no other text overlapping it.
            for (size_t i = 0; i < g.dibujos.size(); ++i) {
                const ImpresoraGrabadora::Dibujo& d = g.dibujos[i];
                if (zav::Trim(d.texto).isEmpty())
                    continue;
                // The person labels on page 3 are counted over every case, variant and name.
                if (d.pagina == 3 && (d.texto == QStringLiteral("P.Jurídica") || d.texto == QStringLiteral("P.Natural")))
                    ++personas[d.texto];
                const QRectF t = Tinta(d);
                const std::string donde = QStringLiteral("page %1 (%2, %3) size %4 \"%5\"")
                                              .arg(d.pagina).arg(d.x).arg(d.y).arg(d.tamano).arg(d.texto)
                                              .toStdString();
                EXPECT_GE(d.tamano, kLegible) << donde;
                EXPECT_LE(t.right(), HojaPrevia::kAncho) << donde;
                if (puedeDesbordar(d))
                    continue;
                for (const ImpresoraGrabadora::Linea& l : g.lineas) {
                    if (l.pagina != d.pagina)
                        continue;
                    // A vertical line crosses when its x lies strictly inside the ink's span and
                    // its y-range overlaps the ink's; any other line is taken as horizontal and
                    // tested the same way on y1. A line at x 5000 from y 100 to 900 crosses ink
                    // spanning (4800, 500) to (5200, 640).
                    const bool cruza = l.x1 == l.x2
                                           ? t.left() < l.x1 && l.x1 < t.right() && std::min(l.y1, l.y2) < t.bottom()
                                                 && std::max(l.y1, l.y2) > t.top()
                                           : t.top() < l.y1 && l.y1 < t.bottom() && std::min(l.x1, l.x2) < t.right()
                                                 && std::max(l.x1, l.x2) > t.left();
                    EXPECT_FALSE(cruza) << donde << " crosses the line (" << l.x1 << ", " << l.y1 << ")-(" << l.x2
                                        << ", " << l.y2 << ")";
                }
                // Only later texts are checked, so each pair is compared once; blank texts and
                // those allowed to overflow are skipped.
                for (size_t j = i + 1; j < g.dibujos.size(); ++j) {
                    const ImpresoraGrabadora::Dibujo& o = g.dibujos[j];
                    if (o.pagina == d.pagina && !zav::Trim(o.texto).isEmpty() && !puedeDesbordar(o)) {
                        EXPECT_FALSE(t.intersects(Tinta(o))) << donde << " runs into \"" << o.texto.toStdString() << "\"";
                    }
                }
            }
            // The body is drawn at the file's initial size; only the name that cannot be
            // drawn at it is drawn smaller.
            for (const ImpresoraGrabadora::Dibujo& d : g.dibujos) {
                // personas is filled by the loop above, so person labels already seen must also be
                // at size 8.
                if (d.texto == QLatin1String("RUC") || d.texto == QLatin1String("Nro. Control:")
                    || d.texto.contains(QLatin1String("Costo enajenación")) || personas.count(d.texto)) {
                    EXPECT_EQ(d.tamano, 8) << d.texto.toStdString();
                }
                if (d.texto == nombre.texto) {
                    // The 100-character name must be drawn below 8 and the real-length one at 8.
                    EXPECT_EQ(d.tamano < 8, nombre.reducido) << d.tamano;
                }
            }
        }
    }
    // Both persons were printed, under both regimes that ask for it.
    EXPECT_EQ(personas, (std::map<QString, int>{{QStringLiteral("P.Jurídica"), 6}, {QStringLiteral("P.Natural"), 6}}));
}

TEST_F(PreviewTest, LandscapeIsForThePrinterOnlyAndEndsWithTheDocument)
{
    // Two pages with the "H" orientation tag; the second text carries size 0.
    escribeReporte(QStringLiteral("00000002.PRN"),
                   {QStringLiteral("<!nHojas!>2<!/nHojas!>"), QStringLiteral("<!Orientacion!> H <!/Orientacion!>"),
                    QStringLiteral("pPos|300|350|UNO|True|9|0|"), QStringLiteral("pNuevaHoja"),
                    QStringLiteral("pPos|300|350|DOS|False|0|1|")});
    ImpresoraGrabadora grabadora;
    zav::ImpresoraScope scope(grabadora);
    {
        frmPreview frm;
        cargaVentana(frm, QStringLiteral("00000002.PRN"));
        EXPECT_EQ(frm.NumPaginas(), 2);
        // Loading the preview must not touch the printer, not even its orientation.
        EXPECT_TRUE(grabadora.llamadas.isEmpty());
    }
    MostrarPreliminar(QStringLiteral("00000002.PRN"), QStringLiteral("xx"));
    // Landscape is set before the first page and set back after EndDoc; two pages give one
    // NewPage.
    EXPECT_EQ(grabadora.llamadas, QStringList({QStringLiteral("landscape 1"), QStringLiteral("newpage"),
                                               QStringLiteral("enddoc"), QStringLiteral("landscape 0")}));
    EXPECT_TRUE(grabadora.Imprimio(0, QStringLiteral("UNO")));
    EXPECT_TRUE(grabadora.Imprimio(1, QStringLiteral("DOS")));
}

TEST_F(PreviewTest, TheColourTagPaintsEveryPageSurfaceInPreviewOnly)
{
    // The second page holds only a box, yet it must get the colour too.
    escribeReporte(QStringLiteral("00000003.PRN"),
                   {QStringLiteral("<!Color!>&H00C0FFC0&<!/Color!>"), QStringLiteral("pPos|300|350|UNO|True|9|0|"),
                    QStringLiteral("pNuevaHoja"), QStringLiteral("pCuadro|150|300|1700|1640|1|")});
    frmPreview frm;
    cargaVentana(frm, QStringLiteral("00000003.PRN"));
    ASSERT_EQ(frm.picPrevia.size(), 2u);
    for (HojaPrevia* h : frm.picPrevia) {
        EXPECT_EQ(h->BackColor(), 0x00C0FFC0u);
        // At 48 dots per inch a pixel is 30 twips, so (300, 400) is twips (9000, 12000), clear of
        // both the text and the box.
        EXPECT_EQ(QColor(h->Imagen(48).pixel(300, 400)), QColor(0xC0, 0xFF, 0xC0));
    }
}

TEST_F(PreviewTest, AMissingReportFileDrawsAndPrintsNothing)
{
    ImpresoraGrabadora grabadora;
    zav::ImpresoraScope scope(grabadora);
    std::optional<bool> vacia;
    // The runner is called only when the window is shown as a dialog; it records whether it holds
    // one empty, visible surface.
    zav::ModalRunnerScope runner([&](QDialog& dlg) {
        dlg.show();
        auto& frm = dynamic_cast<frmPreview&>(dlg);
        vacia = frm.NumPaginas() == 1 && frm.picPrevia.size() == 1 && frm.picPrevia[0]->Vacia()
                && zav::Visible(frm.picPrevia[0]);
        return 0;
    });
    // "Vprevia" shows the window; "xx" prints.
    for (const QString& modo : {QStringLiteral("Vprevia"), QStringLiteral("xx")}) {
        SCOPED_TRACE(modo.toStdString());
        msgs_->Clear();
        MostrarPreliminar(QStringLiteral("00000009.PRN"), modo);
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, QStringLiteral("Archivo Físico del Reporte no Existe"));
        EXPECT_EQ(msgs_->Last().style, 16);
        EXPECT_EQ(msgs_->Last().title, QStringLiteral("Error al Imprimir"));
    }
    // has_value shows that at least one of the two modes showed the window.
    ASSERT_TRUE(vacia.has_value());
    EXPECT_TRUE(*vacia);
    // Neither mode sends anything to the printer.
    EXPECT_TRUE(grabadora.llamadas.isEmpty());
    EXPECT_TRUE(grabadora.textos.empty());
}

TEST_F(PreviewTest, AFailedPrintIsAbortedAndSaysWhy)
{
    const struct {
        int error;
        const char* texto;
    } casos[] = {
        {482, "No existe una impresora seleccionada.Verifique."},
        {20545, "La Impresión ha sido Cancelada."},
        {5, "Error Técnico : ( 5) Llamada a un procedimiento o argumento no válido."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.error);
        msgs_->Clear();
        ImpresoraGrabadora grabadora;
        // The 41st text throws, in the middle of the job.
        grabadora.fallaEn = 40;
        grabadora.error = c.error;
        zav::ImpresoraScope scope(grabadora);
        frmPreview frm;
        cargaVentana(frm);
        frm.frmPreview_tlbPrevia_ButtonClick(4);
        EXPECT_FALSE(grabadora.llamadas.contains(QStringLiteral("enddoc")));
        // An aborted job ends with KillDoc and then restores the orientation, never with EndDoc.
        EXPECT_EQ(grabadora.llamadas.mid(grabadora.llamadas.size() - 2),
                  QStringList({QStringLiteral("killdoc"), QStringLiteral("landscape 0")}));
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, QString::fromUtf8(c.texto));
        EXPECT_EQ(msgs_->Last().style, 16);
        EXPECT_EQ(msgs_->Last().title, QStringLiteral("Impresión"));
        // The window is left as it was.
        EXPECT_EQ(frm.NumPaginas(), 5);
        EXPECT_EQ(frm.PaginaActual(), 0);
    }
}

TEST_F(PreviewTest, WithoutAPrinterThePrintIsRefusedAndTheNextJobStartsClean)
{
    // The first call relies on there being no default printer.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    MostrarPreliminar(kReporte, QStringLiteral("xx"));
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("No existe una impresora seleccionada.Verifique."));
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Impresión"));

    usaPdf();
    MostrarPreliminar(kReporte, QStringLiteral("xx"));
    // The count stays at 1: the second job, to the PDF, adds no message.
    EXPECT_EQ(msgs_->Count(), 1);
    esperaPaginas({0, 1, 2, 3, 4});
}

TEST_F(PreviewTest, AnAbortedPdfJobLeavesNoFileAndTheOldOneWhole)
{
    usaPdf();
    MostrarPreliminar(kReporte, QStringLiteral("xx"));
    // A first whole job leaves a PDF to compare with after the aborted one.
    const QByteArray antes = lee(pdf());
    ASSERT_FALSE(antes.isEmpty());

    // Direct calls on the printer in effect, as a job would make them, then cut short by KillDoc.
    zav::Impresora& p = zav::Printer();
    p.setFontName(QStringLiteral("Courier New"));
    p.Print(QStringLiteral("A MEDIAS"));
    p.NewPage();
    p.Print(QStringLiteral("A MEDIAS"));
    p.KillDoc();
    // The earlier PDF must be left byte for byte as it was.
    EXPECT_EQ(lee(pdf()), antes);
    EXPECT_FALSE(QFile::exists(pdf() + QStringLiteral(".part")));

    // With no earlier file, the aborted job must leave none at all.
    QFile::remove(pdf());
    p.Print(QStringLiteral("A MEDIAS"));
    p.KillDoc();
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_FALSE(QFile::exists(pdf() + QStringLiteral(".part")));
}

// Lines whose numbers overflow (a bold, a size or a coordinate of 1e999) are skipped as
// every unreadable line is: the rest is previewed and printed, and nothing is said.
TEST_F(PreviewTest, ALineWithAnOverflowingFieldIsSkipped)
{
    const QString nombre = QStringLiteral("00000005.PRN");
    // Only TRES has every number readable; the page count itself overflows, yet one page is
    // expected.
    escribeReporte(nombre, {QStringLiteral("<!nHojas!>1e999<!/nHojas!>"), QStringLiteral("pPos|300|350|UNO|1e999|9|0|"),
                            QStringLiteral("pPos|300|600|DOS|True|1e999|0|"),
                            QStringLiteral("pCuadro|1e999|300|1700|1640|0|"),
                            QStringLiteral("pPos|300|850|TRES|False|10|0|")});
    std::optional<bool> dibujada;
    zav::ModalRunnerScope runner([&](QDialog& dlg) {
        dlg.show();
        auto& frm = dynamic_cast<frmPreview&>(dlg);
        dibujada = frm.NumPaginas() == 1 && !frm.picPrevia[0]->Vacia();
        return 0;
    });
    MostrarPreliminar(nombre, QStringLiteral("Vprevia"));
    EXPECT_EQ(msgs_->Count(), 0) << msgs_->Texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(dibujada.has_value()) << "the preview was not shown";
    EXPECT_TRUE(*dibujada);

    ImpresoraGrabadora grabadora;
    zav::ImpresoraScope scope(grabadora);
    MostrarPreliminar(nombre, QStringLiteral("xx"));
    EXPECT_EQ(msgs_->Count(), 0);
    // The readable line is printed while the two with an overflowing field are not.
    EXPECT_TRUE(grabadora.Imprimio(0, QStringLiteral("TRES")));
    for (const char* t : {"UNO", "DOS"})
        EXPECT_FALSE(grabadora.Imprimio(0, QString::fromLatin1(t))) << t;
}

// The PDF that stands for the printer does not fit on the disk: the printer's error says
// why, and the file is the one that was there (or none), never a cut one.
TEST_F(PreviewTest, APdfThatDoesNotFitSaysWhyAndLeavesNoCutFile)
{
    usaPdf();
    MostrarPreliminar(kReporte, QStringLiteral("xx"));
    const QByteArray antes = lee(pdf());
    // The earlier PDF must be big enough for half its size to be a real limit.
    ASSERT_GT(antes.size(), 2000);
    // Runs once with the earlier PDF present and once without it.
    for (bool previo : {true, false}) {
        SCOPED_TRACE(previo);
        if (!previo)
            QFile::remove(pdf());
        msgs_->Clear();
        {
            // The limit lasts only as long as this object, which the block ends before the checks.
            LimiteArchivos lleno(rlim_t(antes.size() / 2));
            MostrarPreliminar(kReporte, QStringLiteral("xx"));
        }
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_TRUE(msgs_->Last().text.startsWith(QStringLiteral("Error Técnico : ( 57) ")))
            << msgs_->Last().text.toStdString();
        EXPECT_TRUE(msgs_->Last().text.contains(zav::RazonSistema(EFBIG)))
            << msgs_->Last().text.toStdString();
        EXPECT_EQ(msgs_->Last().style, 16);
        EXPECT_EQ(msgs_->Last().title, QStringLiteral("Impresión"));
        // The earlier file must be intact, or no file at all.
        EXPECT_EQ(lee(pdf()), previo ? antes : QByteArray());
        // The "?*" pattern, with hidden files included, catches any file left beside the PDF under
        // a longer name, such as a ".part" file.
        const QStringList restos = QDir(tmp_.path()).entryList({QStringLiteral("impresora.pdf?*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(restos.isEmpty()) << restos.join(QLatin1Char(' ')).toStdString();
    }
    // Once there is room.
    msgs_->Clear();
    // With the limit gone, the same job must write a PDF of the earlier size without a message.
    MostrarPreliminar(kReporte, QStringLiteral("xx"));
    EXPECT_EQ(msgs_->Count(), 0);
    EXPECT_EQ(lee(pdf()).size(), antes.size());
}

} // namespace
