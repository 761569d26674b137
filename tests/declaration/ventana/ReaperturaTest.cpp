// Round trips: a declaration filled in and saved, reopened through Modificar, shows what
// was saved and, saved again without a change, writes the same rows.
#include "ReaperturaFixture.h"

namespace {

struct Cabecera {
    int estado = -1;
    QString rectifica;
    bool operator==(const Cabecera&) const = default;
};

Cabecera LeeCabecera(const QString& periodo)
{
    Cabecera c;
    auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT * FROM CAB WHERE PERIODO=?"), dao::dbOpenSnapshot,
                                              {periodo});
    if (!rs->Eof()) {
        c.estado = static_cast<int>(rs->Fields(QStringLiteral("estado")).Value().toInt64());
        c.rectifica = rs->Fields(QStringLiteral("rectifica")).Value().toText();
    }
    return c;
}

struct Viaje {
    const char* nombre;
    int regimen;
    int anio;
    bool suspension;
    int rectifica;   // -1 unanswered
};

void PrintTo(const Viaje& v, std::ostream* os)
{
    *os << v.nombre;
}

class IdaYVuelta : public ReaperturaFixture, public ::testing::WithParamInterface<Viaje> {};

template <typename K, typename V>
void MismoMapa(const std::map<K, V>& esperado, const std::map<K, V>& visto)
{
    for (const auto& [clave, valor] : esperado) {
        SCOPED_TRACE(clave.toStdString());
        const auto it = visto.find(clave);
        if (it == visto.end())
            ADD_FAILURE() << "missing";
        else
            EXPECT_EQ(it->second, valor);
    }
    for (const auto& [clave, valor] : visto)
        EXPECT_TRUE(esperado.count(clave)) << "extra " << clave.toStdString();
}

} // namespace

TEST_P(IdaYVuelta, ReopenedAsSavedAndSavedAgainUnchanged)
{
    const Viaje v = GetParam();
    const QString ruc = QString::fromLatin1(kRuc);
    Frm947& f = Llena(v.regimen, v.anio, v.suspension);
    if (v.rectifica >= 0)
        f.OptRectifica->SetValue(v.rectifica, true);
    f.CmdGrabar_Click();
    const QString periodo = App().gPeriodo;
    ASSERT_EQ(periodo.size(), 6);
    ASSERT_EQ(LeeCabecera(periodo).estado >= 0, true) << msgs_->Texts().join(QLatin1Char('|')).toStdString();
    const auto antes = Estado(f);
    auto filas = Filas(periodo);
    const Cabecera cab = LeeCabecera(periodo);
    frm_.reset();

    // As the main window leaves them before Modificar.
    App().gPeriodo = QString::number(v.anio);
    App().gSistema.clear();
    App().gUbigeo.clear();
    msgs_->Clear();
    std::map<QString, FilaDet> segundas;
    Reabre(ruc, periodo, [&](Frm947& g) {
        EXPECT_EQ(App().gPeriodo, periodo);
        EXPECT_FALSE(g.mSesion.Modificado());
        EXPECT_EQ(msgs_->Count(), 0) << msgs_->Texts().join(QLatin1Char('|')).toStdString();
        auto despues = Estado(g);
        // Under the stability agreement the typed tax comes back as it was stored.
        if (v.regimen == 4) {
            EXPECT_EQ(despues[QStringLiteral("box 113")], QStringLiteral("1500"));
            despues[QStringLiteral("box 113")] = antes.at(QStringLiteral("box 113"));
        }
        MismoMapa(antes, despues);
        g.CmdGrabar_Click();
        EXPECT_FALSE(g.mSesion.Modificado());
    });
    segundas = Filas(periodo);
    EXPECT_EQ(LeeCabecera(periodo), cab);

    // The name row is the name's first 15 characters, whether the name box holds the list
    // item's three blanks before it (new) or the bare name (reopened).
    EXPECT_EQ(filas.at(QStringLiteral("801")).valor, QStringLiteral("COMERCIAL ANDIN"));
    MismoMapa(filas, segundas);

    // Reopened and saved once more: exactly the same rows.
    Reabre(ruc, periodo, [&](Frm947& g) { g.CmdGrabar_Click(); });
    MismoMapa(segundas, Filas(periodo));
    EXPECT_EQ(LeeCabecera(periodo), cab);
}

INSTANTIATE_TEST_SUITE_P(
    RegimenesYPeriodos, IdaYVuelta,
    ::testing::Values(Viaje{"General2012", 0, 2012, false, 0}, Viaje{"General2014", 0, 2014, true, 1},
                      Viaje{"Agrario2012", 1, 2012, false, -1}, Viaje{"Agrario2014", 1, 2014, false, 0},
                      Viaje{"Amazonia2012", 2, 2012, false, 1}, Viaje{"Amazonia2014", 2, 2014, true, -1},
                      Viaje{"Frontera2012", 3, 2012, false, 0}, Viaje{"Frontera2014", 3, 2014, false, 1},
                      Viaje{"Convenio2012", 4, 2012, false, -1}, Viaje{"Convenio2014", 4, 2014, true, 0},
                      Viaje{"MYPE2012", 5, 2012, false, 1}, Viaje{"MYPE2014", 5, 2014, false, -1}),
    [](const ::testing::TestParamInfo<Viaje>& i) { return std::string(i.param.nombre); });
