/*
 * Exercises the shell's module procedures against a workspace that EspacioAbiertoFixture has
 * already opened: place-name lookups, document-type combos, the taxpayer query, number, date and
 * user checks, error texts, counters, the status bar, frames, window placement, keys, printing and
 * help. Tests read and change the fixture's database through db() and the shared globals through
 * App(). Printing and help are redirected to recorders by scope objects, so nothing reaches a real
 * device. The clock override that one test installs is cleared in TearDown.
 */
#include "ShellFixture.h"

#include "common/Clock.h"
#include "platform/db/Database.h"
#include "platform/hostsuite/BarradeEstadoZAV.h"
#include "platform/ui/Impresora.h"
#include "shell/modulo/Procedimientos.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

class ProcedimientosTest : public EspacioAbiertoFixture {
protected:
    // The fixed clock is cleared before the base teardown, so a test that pinned today cannot leak
    // that date into the next test.
    void TearDown() override
    {
        zav::SetClockForTests({});
        ShellFixture::TearDown();
    }

    // Valid only after OpenWorkspace succeeded in SetUp; otherwise gBaseDatos is empty and the
    // dereference has nothing to point at.
    dao::Database& db() { return *App().gBaseDatos; }

    // Runs the statement as a snapshot with its bound parameters and collects DOC_ID_D in row
    // order, so the comparisons check order as well as membership.
    QStringList Documentos(const SentenciaSQL& s)
    {
        QStringList docs;
        auto rs = db().OpenRecordset(s.Texto, dao::dbOpenSnapshot, s.Parametros);
        for (; !rs->Eof(); rs->MoveNext())
            docs << rs->Fields(QStringLiteral("DOC_ID_D")).Value().toText();
        return docs;
    }
};

// Each level reads its own prefix length: DescParam030 uses two digits ("160101" gives LORETO),
// DescParam031 uses four, and DescParam001 needs all six. A shorter code, an unknown code or an
// empty one gives "".
TEST_F(ProcedimientosTest, PlaceNamesLookUpEachLevelByItsPrefix)
{
    const struct {
        QString (*f)(const QString&);
        const char* codigo;
        const char* nombre;
    } cases[] = {
        {DescParam030, "0102", "AMAZONAS"},     {DescParam030, "160101", "LORETO"},
        {DescParam031, "010201", "BAGUA"},      {DescParam031, "1501", "LIMA"},
        {DescParam001, "170101", "TAMBOPATA"},  {DescParam001, "1701", ""},
        {DescParam030, "99", ""},               {DescParam001, "", ""},
    };
    // Streaming the code into the failure names the case that broke.
    for (const auto& c : cases)
        EXPECT_EQ(c.f(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.nombre)) << c.codigo;
}

TEST_F(ProcedimientosTest, DocumentTypeItemsHaveTheFixedLayout)
{
    // The old item must be gone afterwards, which shows that loading clears the combo first.
    QComboBox combo;
    combo.addItem(QStringLiteral("viejo"));
    // With conBlanco true the list starts with a blank item of 75 spaces.
    CargaTiposDocumento(&combo, 82, true);
    // Layout is code, "  -  ", short name padded to 60, then the rest: 2 + 5 + 60 + 6 = 73
    // characters.
    auto item = [](const char* codigo, const char* corto, const char* resto) {
        return QString::fromLatin1(codigo) + QStringLiteral("  -  ")
               + QString::fromLatin1(corto).leftJustified(60, QLatin1Char(' ')) + QString::fromLatin1(resto);
    };
    // The order comes from the fixture's rows (06, 01, 04, 07), not from a sort by code.
    const QStringList esperado{QString(75, QLatin1Char(' ')), item("06", "RUC", "11 5 1"),
                               item("01", "DNI", "08 5 1"), item("04", "CARNET EXT.", "12 0 0"),
                               item("07", "PASAPORTE", "12 0 0")};
    ASSERT_EQ(combo.count(), esperado.size());
    for (int i = 0; i < combo.count(); ++i) {
        EXPECT_EQ(combo.itemText(i), esperado[i]) << i;
        if (i > 0) {
            // What the declaration window reads back by position.
            EXPECT_EQ(combo.itemText(i).size(), 73);
            // Characters 67 and 68 are the first field of the rest, for example "11" for RUC and
            // "08" for DNI.
            EXPECT_EQ(combo.itemText(i).mid(67, 2), esperado[i].right(6).left(2));
        }
    }

    // A use flag no type carries gives an empty list, and no blank item without conBlanco.
    db().Execute(QStringLiteral("UPDATE PARAM SET Funcion = substr(Funcion,1,58) || ? || substr(Funcion,83) "
                                "WHERE Numero='044' AND Argumento='1'"),
                 0, {QString(24, QLatin1Char('0'))});
    // The UPDATE overwrote characters 59 to 82 of Funcion with zeros for the row with Argumento
    // '1' (DNI). Flag 82 therefore keeps only the other three types, with RUC first and no blank
    // item.
    CargaTiposDocumento(&combo, 82, false);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0).left(10), QStringLiteral("06  -  RUC"));
    // Flag 59 is carried by no remaining row, so the combo ends up empty rather than keeping the
    // previous three items.
    CargaTiposDocumento(&combo, 59, false);
    EXPECT_EQ(combo.count(), 0);
}

// The inserted short number '2055' belongs to CONTADOR, and the type-1 row belongs to ADMIN;
// neither appears in the first lists.
TEST_F(ProcedimientosTest, TaxpayerListFollowsTheUserAndTheTypeRow)
{
    AppState& a = App();
    db().Execute(QStringLiteral("INSERT INTO CONT (TIP_DOC_D, DOC_ID_D, Tipo_Ingreso, NOMBRE, USUARIO) VALUES "
                                "(6, '2055', 2, 'CORTO', 'CONTADOR'), (1, '10101010', 1, 'OTRO TIPO', 'ADMIN')"));
    const QStringList todos{QStringLiteral("10456789124"), QStringLiteral("15102030408"),
                            QStringLiteral("20000000001"), QStringLiteral("20100070970"),
                            QStringLiteral("20512345671"), QStringLiteral("20601234565")};
    const QStringList delContador{QStringLiteral("10456789124"), QStringLiteral("20000000001"),
                                  QStringLiteral("20601234565")};

    // The fixture's type row asks for exactly 11 characters.
    a.gUsuario = QStringLiteral("ADMIN");
    // ADMIN sees the rows of every user, in ascending text order.
    EXPECT_EQ(Documentos(SQLContribuyentes(QStringLiteral("0947"))), todos);
    // The lower-case name still matches the CONTADOR rows, so the user comparison ignores case.
    a.gUsuario = QStringLiteral("contador");
    EXPECT_EQ(Documentos(SQLContribuyentes(QStringLiteral("0947"))), delContador);
    // Another form code narrows the result to a single number from the fixture.
    EXPECT_EQ(Documentos(SQLContribuyentes(QStringLiteral("0582"))), QStringList{QStringLiteral("20601234565")});

    // A name that would break a spliced statement is only a value.
    a.gUsuario = QStringLiteral("X' OR '1'='1");
    // The quote-laden name is bound as a parameter, so it matches no user and the result is empty.
    EXPECT_EQ(Documentos(SQLContribuyentes(QStringLiteral("0947"))), QStringList());

    // Without the row, the shipped text allows up to 11 characters: the short number shows.
    db().Execute(QStringLiteral("DELETE FROM PARAM WHERE Numero='044' AND Argumento='6'"));
    a.gUsuario = QStringLiteral("CONTADOR");
    EXPECT_EQ(Documentos(SQLContribuyentes(QStringLiteral("0947"))),
              (QStringList{QStringLiteral("10456789124"), QStringLiteral("20000000001"), QStringLiteral("2055"),
                           QStringLiteral("20601234565")}));
}

TEST_F(ProcedimientosTest, DocumentNumberFitsItsType)
{
    const struct {
        const char* tipo;
        const char* numero;
        bool valido;
    } cases[] = {
        // Exactly the length, digits only (RUC, DNI).
        {"06", "20000000001", true},
        {"6", "20000000001", true},
        {"06", "2000000000", false},
        {"06", "200000000011", false},
        {"06", "2000000000A", false},
        {"01", "12345678", true},
        {"01", " 12345678 ", true},
        {"01", "1234567", false},
        // Up to the length, letters and digits (CARNET EXT.).
        {"04", "AB12", true},
        {"04", "AB1234567890", true},
        {"04", "AB12345678901", false},
        {"04", "AB-12", false},
        // Not listed, or nothing to check.
        {"09", "123", false},
        {"06", "   ", false},
        {"", "20000000001", false},
    };
    // A one-digit type matches its zero-padded form and the number is trimmed before checking. An
    // unlisted type, a blank number or an empty type is always false.
    for (const auto& c : cases)
        EXPECT_EQ(ValidaLongitudDocumento(QString::fromLatin1(c.tipo), QString::fromLatin1(c.numero)), c.valido)
            << c.tipo << " '" << c.numero << "'";
}

TEST_F(ProcedimientosTest, UserKindComesFromClaves)
{
    // A user whose Tipo is NULL should fall back like an unknown user.
    db().Execute(QStringLiteral("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('SINTIPO', NULL)"));
    const struct {
        const char* usuario;
        const char* tipo;
    } cases[] = {{"ADMIN", "0"}, {"admin", "0"}, {"CONTADOR", "1"}, {"NADIE", "1"}, {"SINTIPO", "1"}, {"", "1"}};
    // Only ADMIN, in any case, gets "0". Unknown, NULL-typed and empty users all get "1".
    for (const auto& c : cases) {
        App().gUsuario = QString::fromLatin1(c.usuario);
        EXPECT_EQ(TipoUsuario(), QString::fromLatin1(c.tipo)) << c.usuario;
    }
}

TEST_F(ProcedimientosTest, ErrorTextsByFourDigitCode)
{
    // The text of 0152 in the table is changed, yet MensajeError(152) still returns the fixed
    // text, so that text does not come from this row.
    db().Execute(QStringLiteral("UPDATE ERROR SET DescError='otro texto' WHERE CodError='0152'"));
    // A short code is padded to four digits: 39 looks up "0039".
    EXPECT_EQ(MensajeError(39), QStringLiteral("Debe seleccionar un Ubigeo."));
    EXPECT_EQ(MensajeError(152), QStringLiteral("La información de la declaración fue grabada con inconsistencias. "
                                                "En estas condiciones no podra ser enviada a KOVEL."));
    EXPECT_EQ(MensajeError(151), QStringLiteral("La información de la declaración fue grabada satisfactoriamente."));
    // An unknown code gives an empty string.
    EXPECT_EQ(MensajeError(7777), QString());
}

TEST_F(ProcedimientosTest, DatesAgainstAFixedToday)
{
    // Today is pinned to 15/05/2014, so the same day counts as not later and the empty mask
    // "__/__/____" passes.
    zav::SetClockForTests([] { return QDateTime(QDate(2014, 5, 15), QTime(10, 0)); });
    const struct {
        const char* fecha;
        bool noPosterior;
    } cases[] = {
        {"15/05/2014", true},  {"16/05/2014", false}, {"31/03/2014", true}, {"01/06/2014", false},
        {"28/04/2014", true},  {"01/01/2015", false}, {"31/12/2013", true}, {"__/__/____", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FechaNoPosterior(QString::fromLatin1(c.fecha)), c.noPosterior) << c.fecha;

    EXPECT_EQ(FechaDeAAAAMMDD(QStringLiteral("20130430")), QStringLiteral("30/04/2013"));
    EXPECT_EQ(FechaDeAAAAMMDD(QStringLiteral("20000101")), QStringLiteral("01/01/2000"));
    EXPECT_EQ(FechaDeAAAAMMDD(QString()), QString());
    // 31 February is rejected rather than rolled over into March.
    EXPECT_EQ(FechaDeAAAAMMDD(QStringLiteral("20130231")), QString());

    // A text that is not yyyymmdd gives "", never a date made of its leading digits.
    const struct {
        const char* texto;
        const char* fecha;
    } textos[] = {
        {"13/05/20", ""},   {"2013011x", ""},   {"2013ab15", ""},   {"201305", ""},
        {"2013-5-1", ""},   {"        ", ""},   {"20131301", ""},   {"20130500", ""},
        {"20240229", "29/02/2024"}, {"20130501 ", "01/05/2013"},
    };
    // Month 13 and day 00 fail, leap day 2024 passes, and a trailing blank is trimmed before
    // parsing.
    for (const auto& t : textos)
        EXPECT_EQ(FechaDeAAAAMMDD(QString::fromLatin1(t.texto)), QString::fromLatin1(t.fecha)) << t.texto;
}

TEST_F(ProcedimientosTest, CounterAndCheckCode)
{
    int n = 100;
    // The counter is updated through the reference and the new value comes back as text: 100 + 175
    // = 275.
    EXPECT_EQ(IncrementaContador(n, 175), QStringLiteral("275"));
    EXPECT_EQ(n, 275);
    n = 3;
    // Negative steps are allowed: 3 + (-10) = -7.
    EXPECT_EQ(IncrementaContador(n, -10), QStringLiteral("-7"));

    // Worked out by hand from SHA-1 of the Windows-1252 bytes.
    EXPECT_EQ(CodigoVerificacion(QStringLiteral("ABC123"), QStringLiteral("12345678")), QStringLiteral("DA"));
    EXPECT_EQ(CodigoVerificacion(QStringLiteral("Ñandú"), QStringLiteral("001")), QStringLiteral("1B"));
    // ValidaNumeroOrden accepts the code that CodigoVerificacion produces for the same pair.
    EXPECT_TRUE(App().gUtil->ValidaNumeroOrden(QStringLiteral("ABC123"), QStringLiteral("12345678"),
                                               CodigoVerificacion(QStringLiteral("ABC123"), QStringLiteral("12345678"))));
}

TEST_F(ProcedimientosTest, StatusBarWritesOnlyWhenThereIsOne)
{
    // With no status bar set after the reset, both calls must do nothing.
    ActualizaBarraEstado(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("201305"), QStringLiteral("0947"));
    LimpiaMensajeBarra();
    zav::BarradeEstadoZAV barra;
    App().gBarraEstado = &barra;
    ActualizaBarraEstado(QStringLiteral("20000000001"), QStringLiteral("ACME"), QStringLiteral("201305"),
                         QStringLiteral("0947"));
    // The yyyymm period "201305" is shown as "05/2013".
    EXPECT_EQ(barra.periodo_ejercicio(), QStringLiteral("05/2013"));
    EXPECT_EQ(barra.razonsocial(), QStringLiteral("ACME"));
    // Clearing removes the company name but keeps the document number.
    LimpiaMensajeBarra();
    EXPECT_EQ(barra.razonsocial(), QString());
    EXPECT_EQ(barra.numdoc(), QStringLiteral("20000000001"));
    // The pointer is dropped before the stack bar goes out of scope.
    App().gBarraEstado = nullptr;
}

TEST_F(ProcedimientosTest, FramesFollowTheSecondThirdAndSixthFlag)
{
    // The frames are found by their names Frame1_0 to Frame1_5, and the parent must be shown for
    // isVisible to reflect each child's own state.
    QWidget frm;
    QWidget* marcos[6];
    for (int i = 0; i < 6; ++i) {
        marcos[i] = new QWidget(&frm);
        marcos[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
    }
    frm.show();
    // The second, third and sixth flags drive Frame1_1, Frame1_2 and Frame1_5.
    MuestraMarcos(&frm, false, true, false, false, false, true);
    EXPECT_TRUE(marcos[1]->isVisible());
    EXPECT_FALSE(marcos[2]->isVisible());
    EXPECT_TRUE(marcos[5]->isVisible());
    MuestraMarcos(&frm, true, false, true, true, true, false);
    EXPECT_FALSE(marcos[1]->isVisible());
    EXPECT_TRUE(marcos[2]->isVisible());
    EXPECT_FALSE(marcos[5]->isVisible());
    // The unused flags touch nothing.
    EXPECT_TRUE(marcos[0]->isVisible());
    EXPECT_TRUE(marcos[3]->isVisible());
}

TEST_F(ProcedimientosTest, PlacementCentresInTheMainWindow)
{
    // Centring a 300×150 form in 600×450 gives ((600-300)/2, (450-150)/2) = (150, 150).
    QWidget mdi;
    mdi.resize(600, 450);
    App().gVentanaPrincipal = &mdi;
    QWidget frm;
    frm.resize(300, 150);
    UbicaFormulario(&frm);
    EXPECT_EQ(frm.pos(), QPoint(150, 150));
    frm.setObjectName(QStringLiteral("Frm947"));
    // The form named Frm947 sits 16 pixels higher, at (150, 134).
    UbicaFormulario(&frm);
    EXPECT_EQ(frm.pos(), QPoint(150, 150 - 240 / 15));
    // CentraFormulario ignores the name and gives the plain centre.
    CentraFormulario(&mdi, &frm);
    EXPECT_EQ(frm.pos(), QPoint(150, 150));
    App().gVentanaPrincipal = nullptr;
}

TEST_F(ProcedimientosTest, ComboDropDownIsTwoCharactersNarrower)
{
    QWidget frm;
    QComboBox combo(&frm);
    const int ancho = AnchoPromedioCaracter(&frm);
    ASSERT_GT(ancho, 0);
    // A 15-character width becomes a drop-down minimum of 13 average characters.
    AnchoListaCombo(&frm, &combo, 15);
    EXPECT_EQ(combo.view()->minimumWidth(), 13 * ancho);
}

TEST_F(ProcedimientosTest, TabKeyMovesTheFocusAfterTheCurrentEvent)
{
    QDialog dlg;
    auto* primero = new QLineEdit(&dlg);
    auto* segundo = new QLineEdit(&dlg);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(primero);
    layout->addWidget(segundo);
    dlg.show();
    dlg.activateWindow();
    primero->setFocus();
    // Lets the show and focus requests settle before the starting focus is checked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), primero);
    EnviaTecla(QStringLiteral("ENTER"));
    EnviaTecla(QStringLiteral("TAB"));
    // The keys are only queued, so focus has not moved yet.
    EXPECT_EQ(QApplication::focusWidget(), primero);
    QApplication::processEvents();
    // Once the events are processed, the focus is on the second edit.
    EXPECT_EQ(QApplication::focusWidget(), segundo);
}

// Keeps what the procedures asked of the printer.
class ImpresoraGrabadora : public zav::Impresora {
public:
    // Every call is stored as a short text in call order, so the whole sequence can be compared at
    // once.
    QStringList pasos;
    void setFontName(const QString& n) override { pasos << QStringLiteral("font ") + n; }
    void setFontBold(bool b) override { pasos << QStringLiteral("bold %1").arg(b); }
    void setFontSize(int s) override { pasos << QStringLiteral("size %1").arg(s); }
    void setCurrentX(int x) override { pasos << QStringLiteral("x %1").arg(x); }
    void setCurrentY(int y) override { pasos << QStringLiteral("y %1").arg(y); }
    void setDrawWidth(int w) override { pasos << QStringLiteral("width %1").arg(w); }
    void Print(const QString& t) override { pasos << QStringLiteral("print ") + t; }
    void Line(int x1, int y1, int x2, int y2, const QColor& c) override
    {
        // The colour is recorded by name, for example #000000 for black.
        pasos << QStringLiteral("line %1,%2-%3,%4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(c.name());
    }
    void NewPage() override { pasos << QStringLiteral("page"); }
    void EndDoc() override { pasos << QStringLiteral("end"); }
};

TEST_F(ProcedimientosTest, PrinterPrimitives)
{
    ImpresoraGrabadora p;
    // For the scope's life the printing procedures draw on p instead of a real printer.
    zav::ImpresoraScope scope(p);
    // The expected steps show the font, boldness and size set before the position, and the text
    // printed last.
    ImprimeTexto(500, 900, QStringLiteral("Inconsistencias"), true, 12);
    // The box is four black lines at width 1: left, right, top, bottom.
    DibujaRecuadro(100, 200, 3000, 4000);
    EXPECT_EQ(p.pasos, (QStringList{
                           QStringLiteral("font Courier new"), QStringLiteral("bold 1"), QStringLiteral("size 12"),
                           QStringLiteral("x 500"), QStringLiteral("y 900"), QStringLiteral("print Inconsistencias"),
                           QStringLiteral("font Courier new"), QStringLiteral("width 1"),
                           QStringLiteral("line 100,200-100,4000 #000000"),
                           QStringLiteral("line 3000,200-3000,4000 #000000"),
                           QStringLiteral("line 100,200-3000,200 #000000"),
                           QStringLiteral("line 100,4000-3000,4000 #000000"),
                       }));
}

TEST_F(ProcedimientosTest, HelpOpensOnlyAnExistingFile)
{
    QStringList abiertos;
    // Each open is recorded instead of launching a viewer.
    AyudaScope scope([&](const QString& f) { abiertos << f; });
    const QString archivo = ws_.sysPath + QStringLiteral("0947/Kz947.hlp");
    // The file does not exist yet, and an empty name opens nothing either.
    AbreAyuda(archivo);
    AbreAyuda(QString());
    EXPECT_TRUE(abiertos.isEmpty());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // After an empty file is created, it is opened exactly once with its full path.
    AbreAyuda(archivo);
    EXPECT_EQ(abiertos, QStringList{archivo});
}

} // namespace
