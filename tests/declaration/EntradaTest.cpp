// Entry into the boxes: edit and display formats, accepted keys, Enter, help lines.
#include "CasillasFixture.h"

#include "declaration/amounts/Importes.h"

namespace {

// Text of the representative's document-type list: length at 68-69, data type at 71.
QString TipoDocumento(const char* codigo, const char* longitud, char tipo)
{
    // The two-character code, the five-character separator and the 60-wide name put the length at
    // zero-based offsets 67-68 and the type at 70; a code of another width would shift both.
    return QString::fromUtf8(codigo) + QStringLiteral("  -  ") + QStringLiteral("DOCUMENTO").leftJustified(60) +
        QString::fromUtf8(longitud) + QLatin1Char(' ') + QLatin1Char(tipo);
}

// A focus case gives the text before entry, the text and MaxLength while editing, then the text
// and MaxLength after leaving.
struct CasoFoco {
    int casilla;
    const char* texto;
    const char* edicion;
    int maxEdicion;
    const char* presentacion; // leaving the box after editing
    int maxPresentacion;
};

void PrintTo(const CasoFoco& c, std::ostream* os)
{
    *os << "box " << c.casilla << " " << c.texto;
}

// Entering strips commas and parentheses, and leaving formats with thousands separators and shows
// negatives in parentheses. Box 150 shows even a positive "500" as "(500)", while 208 and 211 keep
// their text as typed.
const CasoFoco kFocos[] = {
    {105, "1234", "1234", 12, "(1,234)", 17},
    {105, "0", "0", 12, "0", 17},
    {105, "", "", 12, "", 17},
    {105, "(1,234)", "1234", 12, "(1,234)", 17},
    {150, "500", "500", 12, "(500)", 17},
    {551, "(2,500,000)", "2500000", 12, "(2,500,000)", 17},
    {461, "1,234,567", "1234567", 12, "1,234,567", 15},
    {461, "", "", 12, "", 15},
    {500, "0", "0", 12, "0", 15},
    {103, "123456789012345", "123456789012345", 15, "123,456,789,012,345", 15},
    {113, "30,000", "30000", 17, "30,000", 15},
    {208, "20000000001", "20000000001", 11, "20000000001", 11},
    {211, "12-A", "12-A", 12, "12-A", 12},
};

class Foco : public CasillasTest, public ::testing::WithParamInterface<CasoFoco> {};

} // namespace

TEST_P(Foco, EditAndDisplayTexts)
{
    const CasoFoco& c = GetParam();
    // MaxLength is set to 12 first so each case shows what GotFocus puts in its place: 103 gets
    // 15, 113 gets 17, 208 gets 11 and 211 keeps 12.
    m.PonMaxLength(c.casilla, 12);
    m.PonTexto(c.casilla, QString::fromUtf8(c.texto));
    m.TxtValor_GotFocus(c.casilla);
    EXPECT_EQ(m.Texto(c.casilla), QString::fromUtf8(c.edicion));
    EXPECT_EQ(m.Estado(c.casilla).MaxLength, c.maxEdicion);
    m.TxtValor_LostFocus(c.casilla);
    EXPECT_EQ(m.Texto(c.casilla), QString::fromUtf8(c.presentacion));
    EXPECT_EQ(m.Estado(c.casilla).MaxLength, c.maxPresentacion);
}

// Names join the box and the index, since several cases share a box.
INSTANTIATE_TEST_SUITE_P(Casos, Foco, ::testing::ValuesIn(kFocos), [](const auto& info) {
    return std::to_string(info.param.casilla) + "_" + std::to_string(info.index);
});

TEST_F(CasillasTest, FocusOfSpecialBoxes)
{
    // Locked boxes are left alone.
    m.PonTexto(463, QStringLiteral("1,000"));
    // 463 is locked, so focus leaves its formatted text in place.
    m.TxtValor_GotFocus(463);
    EXPECT_EQ(m.Texto(463), QStringLiteral("1,000"));

    // The agreement's tax is typed in 12 places.
    m.Resp().optRenta = 4;
    // Under regime 4, 113 is edited with MaxLength 12 instead of the 17 seen in the focus table.
    m.TxtValor_GotFocus(113);
    EXPECT_EQ(m.Estado(113).MaxLength, 12);

    // A box disabled while it had the focus, with and without the sent-declarations mode.
    m.PonTexto(475, QStringLiteral("-1500"));
    m.PonEnabled(475, false);
    // LostFocus still formats a box that was disabled while focused: "-1500" becomes "(1,500)"
    // with MaxLength 18.
    m.TxtValor_LostFocus(475);
    EXPECT_EQ(m.Texto(475), QStringLiteral("(1,500)"));
    EXPECT_EQ(m.Estado(475).MaxLength, 18);
    vista.modulo.ModoEnviadas = true;
    m.PonTexto(476, QStringLiteral("1500"));
    m.PonEnabled(476, false);
    // In sent-declarations mode the same step leaves the text raw, and neither case moves the
    // focus.
    m.TxtValor_LostFocus(476);
    EXPECT_EQ(m.Texto(476), QStringLiteral("1500"));
    EXPECT_TRUE(vista.focos.empty());

    // The representative's document: its length, 8 when the list gives none on entry.
    m.Resp().TipDocRepLegal = TipoDocumento("01", "08", '1');
    // Type "01" with length "08" gives 8, type "06" with "11" gives 11, an empty list text falls
    // back to 8, and leaving 226 sets MaxLength to 0.
    m.TxtValor_GotFocus(226);
    EXPECT_EQ(m.Estado(226).MaxLength, 8);
    m.Resp().TipDocRepLegal = TipoDocumento("06", "11", '1');
    m.TxtValor_GotFocus(226);
    EXPECT_EQ(m.Estado(226).MaxLength, 11);
    m.Resp().TipDocRepLegal = QString();
    m.TxtValor_GotFocus(226);
    EXPECT_EQ(m.Estado(226).MaxLength, 8);
    m.TxtValor_LostFocus(226);
    EXPECT_EQ(m.Estado(226).MaxLength, 0);
}

TEST_F(CasillasTest, LeavingTheAnnexBoxesMovesOn)
{
    // Leaving 477 moves the focus to 478, and leaving 473 skips to 475.
    m.TxtValor_LostFocus(477);
    m.TxtValor_LostFocus(473);
    EXPECT_EQ(vista.focos, (std::vector<int>{478, 475}));
}

namespace {

// A key case gives the key sent, the key left after KeyPress (0 when refused) and the
// document-type character used for box 226.
struct CasoTecla {
    int casilla;
    int tecla;
    int resultado;
    char tipoDocumento; // character 71 of the document type of box 226
};

void PrintTo(const CasoTecla& c, std::ostream* os)
{
    *os << "box " << c.casilla << " key " << c.tecla;
}

// Amount boxes take digits and key 8 and refuse letters, commas and minus. Box 226 upper-cases
// letters when the type character is '0' and refuses them when it is '1', and annex boxes 477 and
// 473 refuse typing.
const CasoTecla kTeclas[] = {
    {461, '7', '7', '1'},  {461, 'a', 0, '1'},   {461, ',', 0, '1'},   {461, '-', 0, '1'},
    {461, 8, 8, '1'},      {461, 22, 0, '1'},    {226, 'a', 'A', '0'}, {226, '5', '5', '0'},
    {226, '-', 0, '0'},    {226, 'a', 0, '1'},   {226, '5', '5', '1'}, {226, 8, 8, '1'},
    {211, '4', '4', '1'},  {212, 8, 8, '1'},     {477, '5', 0, '1'},   {473, 'x', 0, '1'},
};

class Tecla : public CasillasTest, public ::testing::WithParamInterface<CasoTecla> {};

} // namespace

TEST_P(Tecla, AcceptedKeys)
{
    const CasoTecla& c = GetParam();
    m.Resp().TipDocRepLegal = TipoDocumento("06", "11", c.tipoDocumento);
    int tecla = c.tecla;
    // The key is passed by reference and may be rewritten or cleared.
    m.TxtValor_KeyPress(c.casilla, tecla);
    EXPECT_EQ(tecla, c.resultado);
    // Every key, even a refused one, marks the declaration modified.
    EXPECT_GT(vista.modificaciones, 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Tecla, ::testing::ValuesIn(kTeclas), [](const auto& info) {
    return std::to_string(info.param.casilla) + "_" + std::to_string(info.index);
});

TEST_F(CasillasTest, EnterMovesOn)
{
    struct Caso {
        int casilla;
        std::vector<int> scrolls;
        std::vector<int> focos;
        int tabs;
    };
    // Enter on 515 scrolls by 15 and moves to 516, 530 scrolls by 1 and returns to 500, and 553
    // returns to 532. 461 only sends a Tab, 113 and 226 do nothing, and 103 and 105 refocus
    // themselves, send a Tab and process events twice.
    const Caso casos[] = {
        {515, {15}, {516}, 0}, {530, {1}, {500}, 0}, {542, {}, {544}, 0}, {553, {}, {532}, 0},
        {461, {}, {}, 1},      {113, {}, {}, 0},     {103, {}, {103}, 1}, {105, {}, {105}, 1},
        {226, {}, {}, 0},
    };
    for (const Caso& c : casos) {
        // Limpia clears the counts between cases and keeps the module state.
        vista.Limpia();
        int tecla = 13;
        m.TxtValor_KeyPress(c.casilla, tecla);
        EXPECT_EQ(vista.scrolls, c.scrolls) << c.casilla;
        EXPECT_EQ(vista.focos, c.focos) << c.casilla;
        EXPECT_EQ(vista.tabs, c.tabs) << c.casilla;
        EXPECT_EQ(vista.eventos, c.casilla == 103 || c.casilla == 105 ? 2 : 0) << c.casilla;
    }
}

TEST_F(CasillasTest, AnnexBoxesOpenTheAnnexInsteadOfTyping)
{
    // With period 201208 and system "A", box 477 acts as an annex box.
    vista.modulo.Periodo = QStringLiteral("201208");
    vista.modulo.Sistema = QStringLiteral("A");
    for (int tecla0 : std::vector<int>{'5', 13, 'x', 8}) {
        vista.Limpia();
        int tecla = tecla0;
        m.TxtValor_KeyPress(477, tecla);
        EXPECT_EQ(tecla, 0);
        // Digits and Enter open the annex, and any key is swallowed either way.
        const bool abre = tecla0 == '5' || tecla0 == 13;
        EXPECT_EQ(vista.anexos, abre ? std::vector<int>{477} : std::vector<int>{}) << tecla0;
        EXPECT_EQ(vista.tabs, 0);
        // The coefficient follows what the annex wrote.
        EXPECT_EQ(m.Texto(610), abre ? QStringLiteral("0.0000") : QString()) << tecla0;
        // 610 is emptied again so each round starts from the same coefficient.
        m.PonTexto(610, QString());
    }

    vista.Limpia();
    // A double click opens the annex only from an annex box, so 461 is ignored.
    m.TxtValor_DblClick(473);
    m.TxtValor_DblClick(461);
    EXPECT_EQ(vista.anexos, std::vector<int>{473});

    int tecla = 46;
    // Key 46 is cleared on an annex box and passed through on 461.
    m.TxtValor_KeyDown(477, tecla, 0);
    EXPECT_EQ(tecla, 0);
    tecla = 46;
    m.TxtValor_KeyDown(461, tecla, 0);
    EXPECT_EQ(tecla, 46);
}

TEST_F(CasillasTest, NoPasteThroughKeysOrRightButton)
{
    // Key 45 with shift state 1, key 93 and mouse button 2 each empty the clipboard once, while
    // key 45 without shift and button 1 leave it alone.
    int tecla = 45;
    m.TxtValor_KeyDown(461, tecla, 1);
    tecla = 93;
    m.TxtValor_KeyDown(461, tecla, 0);
    m.TxtValor_MouseDown(461, 2);
    EXPECT_EQ(vista.portapapeles, 3);
    tecla = 45;
    m.TxtValor_KeyDown(461, tecla, 0);
    m.TxtValor_MouseDown(461, 1);
    EXPECT_EQ(vista.portapapeles, 3);
}

TEST(AyudaCasilla, FormulaLines)
{
    struct Caso {
        int casilla;
        int pagina;
        const char16_t* linea1;
        const char16_t* linea2;
        int color;
    };
    // Formula boxes get blue help, with a second line when the formula or its rule continues, and
    // 610 gets a single space; input boxes 500 and 208 get black notes.
    const Caso casos[] = {
        {106, 2, u"c106 = c100 - c101 + c103 - c105", u"(Si es negativo \u20180\u2019)", kColorAzulAyuda},
        {110, 2, u"c110 = ( c106 o  cas107 ) - c108 - c150", u"(Si es negativo \u20180\u2019)", kColorAzulAyuda},
        {531, 1, u"c531 = 500+501+502+503+504+505+506+507-508+509+510+511+512+513+514",
         u" +515+516-517+518+519+520+521+522+523-524+525+526-527-528+529+530", kColorAzulAyuda},
        {113, 2, u"c113 = c110 x TASA%", u"", kColorAzulAyuda},
        {610, 2, u" ", u"", kColorAzulAyuda},
        {500, 1, u"Anotar los importes en nuevos soles sin considerar c\u00e9ntimos.", u"", kColorNegro},
        {208, 3, u"El registro de esta informaci\u00f3n es de caracter obligatorio",
         u"en los conceptos que le correspondan.", kColorNegro},
    };
    for (const Caso& c : casos) {
        const LineaAyuda a = AyudaCasilla(c.casilla, c.pagina);
        EXPECT_EQ(a.TxtAyuda, QString::fromUtf16(c.linea1)) << c.casilla;
        EXPECT_EQ(a.TxtAyuda1, QString::fromUtf16(c.linea2)) << c.casilla;
        EXPECT_EQ(a.ForeColor, c.color) << c.casilla;
    }
}

TEST(TotalAnexo, SumOfTheTwoAmounts)
{
    // Two empty amounts give an empty text rather than "0"; otherwise the two are summed, with or
    // without commas, and formatted.
    EXPECT_EQ(TotalAnexo("", ""), QString());
    EXPECT_EQ(TotalAnexo("1000", ""), QStringLiteral("1,000"));
    EXPECT_EQ(TotalAnexo("", "1,000"), QStringLiteral("1,000"));
    EXPECT_EQ(TotalAnexo("1,000", "2500"), QStringLiteral("3,500"));
}

TEST(LeeNumero, AmountsAsTheRuntimeReadsThem)
{
    struct Caso {
        const char* texto;
        double importe;
    };
    // Parentheses, even with spaces inside, mean a negative, and halves round away from zero (2.5
    // to 3, -2.5 to -3). Unreadable text and "()" read as 0, and twelve nines keep full precision.
    for (const Caso& c : {Caso{"", 0}, Caso{"1,234", 1234}, Caso{"(1,234)", -1234}, Caso{" ( 50 ) ", -50},
                          Caso{"-7", -7}, Caso{"2.5", 3}, Caso{"-2.5", -3}, Caso{"abc", 0}, Caso{"()", 0},
                          Caso{"999999999999", 999999999999.0}})
        EXPECT_DOUBLE_EQ(ImporteTexto(QString::fromUtf8(c.texto)), c.importe) << c.texto;
}
