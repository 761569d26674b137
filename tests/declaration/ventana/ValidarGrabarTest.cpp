// Validar and Grabar agree: a declaration the full check finds clean is stored complete.
#include "PerdidasFixture.h"

#include "declaration/FrmConsist.h"
#include "platform/ui/ModalRunner.h"

#include <QPushButton>

#include <functional>

namespace {

using ValidarGrabar = PerdidasFixture;

const QString kLimpia = QStringLiteral("La información de la declaración no presenta inconsistencias.");

// The state of the stored header of the period; -1 when there is none.
int EstadoCab(const QString& periodo)
{
    auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT estado FROM CAB WHERE PERIODO=?"),
                                              dao::dbOpenSnapshot, {periodo});
    return rs->Eof() ? -1 : static_cast<int>(rs->Fields(0).Value().toInt64());
}

// Presses Validar, acknowledging a list if one shows; true when it said the declaration is clean.
bool Valida(Frm947& f, zav::MsgBoxRecorder& msgs)
{
    msgs.Clear();
    zav::ModalRunnerScope runner([](QDialog& d) {
        static_cast<FrmConsist&>(d).CmdGrabar->click();
        return 0;
    });
    f.CmdValidar_Click();
    return msgs.Texts() == QStringList{kLimpia};
}

TEST_F(ValidarGrabar, ADeclarationValidarFindsCleanIsStoredComplete)
{
    struct Caso {
        const char* nombre;
        int regimen;
        int anio;
        bool suspension;
        std::function<void(Frm947&)> cambio;
    };
    const auto nada = [](Frm947&) {};
    std::vector<Caso> casos;
    for (int regimen = 0; regimen <= 4; ++regimen)
        for (int anio : {2012, 2014})
            casos.push_back({"regime by year", regimen, anio, false, nada});
    // The small-business regime (from 2013), with box 253 brought to zero.
    casos.push_back({"MYPE", 5, 2014, false, [](Frm947& f) { Teclea(f, 251, f.mModelo.Texto(250)); }});
    casos.push_back({"suspension", 0, 2014, true, nada});
    casos.push_back({"no income statement", 0, 2014, false, [](Frm947& f) {
                         for (int n : {461, 462, 468, 469, 476})
                             Teclea(f, n, QString());
                     }});
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nombre << " " << c.regimen << " " << c.anio);
        Ejecutar(QStringLiteral("DELETE FROM CAB"));
        Frm947& f = Llena(c.regimen, c.anio, c.suspension);
        c.cambio(f);
        ASSERT_TRUE(Valida(f, *msgs_)) << zav::FromCp1252(Mens()).toStdString();
        msgs_->Clear();
        f.CmdGrabar_Click();
        EXPECT_EQ(EstadoCab(App().gPeriodo), 0) << msgs_->Texts().join(QLatin1Char('|')).toStdString();
    }
}

// Box 108 asks for loss rows only while it holds an amount, however a zero is typed; a
// zero, however typed, takes the stored loss rows with it.
TEST_F(ValidarGrabar, Box108AsksForLossRowsOnlyForAnAmount)
{
    struct Caso {
        const char* texto;
        bool cero;
    };
    const Caso casos[] = {{"", true},    {"0", true},  {"00", true},  {"000", true},
                          {"(0)", true}, {"1", false}, {"100", false}};
    for (bool conFila : {false, true})
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << "\"" << c.texto << "\"" << (conFila ? " with a loss row" : ""));
            Ejecutar(QStringLiteral("DELETE FROM CAB"));
            Ejecutar(QStringLiteral("DELETE FROM F0947_PTCEA"));
            if (conFila)
                Ejecutar(QStringLiteral("INSERT INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, "
                                        "Importe, cnumero) VALUES (6, ?, ?, '0947', '2012', '1500', '000000')"),
                         {QString::fromLatin1(kRuc), QString::fromLatin1(kPeriodo)});
            Frm947& f = Llena(0, 2014);
            Teclea(f, 108, QString::fromLatin1(c.texto));
            const bool limpia = c.cero || conFila;
            EXPECT_EQ(Valida(f, *msgs_), limpia) << f.mModelo.Texto(108).toStdString();
            msgs_->Clear();
            f.CmdGrabar_Click();
            EXPECT_EQ(EstadoCab(QString::fromLatin1(kPeriodo)), limpia ? 0 : 9)
                << msgs_->Texts().join(QLatin1Char('|')).toStdString();
            const QString filas = conFila && !c.cero ? QStringLiteral("1") : QStringLiteral("0");
            EXPECT_EQ(QString::number(Filas().size()), filas);
            EXPECT_EQ(Casilla662(QString::fromLatin1(kPeriodo)), filas);
        }
}

} // namespace
