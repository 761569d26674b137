// The editing session of one declaration, over a database of the host's tables and no
// window: the loss changes through the editor, Eliminar and Grabar, with another program
// on the same rows; what a save hands the store and answers; what Salir decides.
#include "declaration/sesion/SesionDeclaracion.h"

#include "tests/almacen/AlmacenFixture.h"

#include <functional>
#include <vector>

namespace {

using almacen::ClaveDeclaracion;
using almacentest::kFormulario;
using almacentest::kPeriodo;
using almacentest::kRuc;
using Modo = SesionDeclaracion::Modo;

class Sesion : public almacentest::AlmacenFixture {
protected:
    // A fresh database for the next case of a table.
    void Reinicia()
    {
        db_.reset();
        QFile::remove(archivo_);
        SetUp();
    }

    // A session over the fixture's database, opened as the window opens one, keyed by the
    // taxpayer and period of the fixture.
    std::unique_ptr<SesionDeclaracion> Abre(Modo modo, const QString& correl = QString())
    {
        auto s = std::make_unique<SesionDeclaracion>(*db_);
        s->Abre(modo, kFormulario, correl);
        s->PonClave(kRuc, kPeriodo);
        return s;
    }

    // A save as the window hands it: one amount, box 662 to count the loss rows.
    static SesionDeclaracion::DatosGrabacion Datos(bool sinPerdidas = false, bool completa = true)
    {
        SesionDeclaracion::DatosGrabacion d;
        d.Completa = completa;
        d.SinPerdidas = sinPerdidas;
        d.Casillas = {{QStringLiteral("500"), QStringLiteral("1,000")}, {QStringLiteral("662"), QString()}};
        d.CasillaPerdidas = QStringLiteral("662");
        return d;
    }

    // The loss rows of the key as stored, "year=amount" by year.
    QStringList Filas(const ClaveDeclaracion& clave = Clave())
    {
        QStringList l;
        const almacen::FilasTabla t = almacen::LeePerdidas(*db_, clave);
        for (const dao::Params& f : t.Filas)
            l << f.at(almacen::kPerdidaAnho).toText() + QLatin1Char('=') + f.at(almacen::kPerdidaImporte).toText();
        return l;
    }

    static QStringList Pendientes(const SesionDeclaracion& s)
    {
        QStringList l;
        for (const auto& [anho, importe] : s.PerdidasPendientes())
            l << anho + QLatin1Char('=') + importe.value_or(QStringLiteral("-"));
        return l;
    }

    QString Casilla662() { return Casillas(Clave())[QStringLiteral("662")]; }

    // Another user's program stores a year's amount (added, or over the stored one).
    void OtroGuarda(const QString& anho, const QString& importe)
    {
        Ejecuta(QStringLiteral("INSERT OR REPLACE INTO F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, Anho, "
                               "Importe, cnumero) VALUES (6, ?, ?, ?, ?, ?, 'X')"),
                {kRuc, kPeriodo, kFormulario, anho, importe});
    }
};

// One step of the user's work in the window, or of another user's program on the same rows.
struct Paso {
    enum Tipo {
        Acepta,            // the editor's answer: the year holds the amount
        Elimina,           // Eliminar on the year, confirmed
        Graba,             // Grabar with box 108 holding an amount
        GrabaSinPerdidas,  // Grabar with box 108 zero
        Otro,              // another user's program stores the year's amount
    };
    Tipo tipo;
    const char* anho = "";
    const char* importe = "";
};

struct CasoPerdidas {
    const char* nombre;
    Modo modo;
    QStringList guardadas;   // the years stored with the declaration, 1000 each; none: no declaration
    std::vector<Paso> pasos;
    // After the last step: the loss rows stored, box 662 stored, the changes the session
    // still keeps and whether it holds unsaved changes.
    QStringList filas;
    const char* casilla662;
    QStringList pendientes;
    bool modificado;
};

const QStringList kGuardadas{QStringLiteral("2011"), QStringLiteral("2012")};
const QStringList kFilasGuardadas{QStringLiteral("2011=1000"), QStringLiteral("2012=1000")};

const CasoPerdidas kPerdidas[] = {
    {"Eliminar on a stored year takes its row out at Grabar",
     Modo::Guardada, kGuardadas,
     {{Paso::Elimina, "2012"}, {Paso::Graba}},
     {QStringLiteral("2011=1000")}, "1", {}, false},
    {"Eliminar on a year only this window added leaves the row another program stored for it",
     Modo::Guardada, kGuardadas,
     {{Paso::Acepta, "2013", "700"}, {Paso::Elimina, "2013"}, {Paso::Otro, "2013", "900"}, {Paso::Graba}},
     kFilasGuardadas + QStringList{QStringLiteral("2013=900")}, "3", {}, false},
    {"a save forgets its changes: what another user stores after it stays at the next save",
     Modo::Guardada, kGuardadas,
     {{Paso::Acepta, "2012", "5000"}, {Paso::Elimina, "2011"}, {Paso::Graba}, {Paso::Otro, "2012", "6000"},
      {Paso::Otro, "2011", "300"}, {Paso::Graba}},
     {QStringLiteral("2011=300"), QStringLiteral("2012=6000")}, "2", {}, false},
    {"a stored year given a new amount",
     Modo::Guardada, kGuardadas,
     {{Paso::Acepta, "2011", "9000"}, {Paso::Graba}},
     {QStringLiteral("2011=9000"), QStringLiteral("2012=1000")}, "2", {}, false},
    {"a year added, changed and deleted before Grabar stores nothing",
     Modo::Guardada, kGuardadas,
     {{Paso::Acepta, "2013", "700"}, {Paso::Acepta, "2013", "800"}, {Paso::Elimina, "2013"}, {Paso::Graba}},
     kFilasGuardadas, "2", {}, false},
    {"a stored year deleted and added again keeps its new amount",
     Modo::Guardada, kGuardadas,
     {{Paso::Elimina, "2011"}, {Paso::Acepta, "2011", "50"}, {Paso::Graba}},
     {QStringLiteral("2011=50"), QStringLiteral("2012=1000")}, "2", {}, false},
    {"box 108 zero takes every loss row, the window's too",
     Modo::Guardada, kGuardadas,
     {{Paso::Acepta, "2013", "700"}, {Paso::GrabaSinPerdidas}},
     {}, "0", {}, false},
    {"changes not saved wait in the session and reach no row",
     Modo::Guardada, kGuardadas,
     {{Paso::Acepta, "2013", "700"}, {Paso::Elimina, "2011"}},
     kFilasGuardadas, "", {QStringLiteral("2011=-"), QStringLiteral("2013=700")}, true},
    {"a new declaration stores its losses with its header, and saves again over it",
     Modo::Nueva, {},
     {{Paso::Acepta, "2011", "4000"}, {Paso::Acepta, "2012", "1500"}, {Paso::Graba}, {Paso::Acepta, "2013", "700"},
      {Paso::Graba}},
     {QStringLiteral("2011=4000"), QStringLiteral("2012=1500"), QStringLiteral("2013=700")}, "3", {}, false},
};

TEST_F(Sesion, LossChangesReachTheTableOnlyWithTheSaveAndOnlyOnce)
{
    for (const CasoPerdidas& c : kPerdidas) {
        SCOPED_TRACE(c.nombre);
        Reinicia();
        if (c.modo != Modo::Nueva)
            Guarda(Clave(), QStringLiteral("123456"), {{QStringLiteral("500"), QStringLiteral("7")}}, c.guardadas);
        auto s = Abre(c.modo);
        for (const Paso& p : c.pasos) {
            const QString anho = QString::fromLatin1(p.anho);
            const QString importe = QString::fromLatin1(p.importe);
            switch (p.tipo) {
            case Paso::Acepta:
                s->AceptaPerdida(anho, importe);
                break;
            case Paso::Elimina:
                s->EliminaPerdida(anho);
                break;
            case Paso::Graba:
            case Paso::GrabaSinPerdidas:
                ASSERT_TRUE(s->Graba(Datos(p.tipo == Paso::GrabaSinPerdidas)).Guardado());
                break;
            case Paso::Otro:
                OtroGuarda(anho, importe);
                break;
            }
        }
        EXPECT_EQ(Filas(), c.filas);
        EXPECT_EQ(Casilla662(), QString::fromLatin1(c.casilla662));
        EXPECT_EQ(Pendientes(*s), c.pendientes);
        EXPECT_EQ(s->Modificado(), c.modificado);
        // What the grid shows is what is stored, with what waits on top.
        QStringList vista;
        for (const dao::Params& f : s->Perdidas().Filas)
            vista << f.at(almacen::kPerdidaAnho).toText() + QLatin1Char('=') + f.at(almacen::kPerdidaImporte).toText();
        if (c.pendientes.isEmpty()) {
            EXPECT_EQ(vista, c.filas);
        }
    }
}

// The loss rows have one key: the document without blanks, the period, the form. Changes
// made under a document typed one way are the changes of the same document typed
// another; a change made under another period is not shown or stored under this one.
TEST_F(Sesion, TheLossRowsHaveOneKey)
{
    Guarda(Clave(), QStringLiteral("123456"), {}, {QStringLiteral("2011")});
    auto s = Abre(Modo::Guardada);
    s->PonClave(QStringLiteral("  ") + kRuc, kPeriodo);
    s->AceptaPerdida(QStringLiteral("2012"), QStringLiteral("5"));
    s->PonClave(kRuc + QStringLiteral("   "), kPeriodo);
    EXPECT_TRUE(s->AnhoTomado(QStringLiteral("2011")));
    EXPECT_TRUE(s->AnhoTomado(QStringLiteral("2012")));
    EXPECT_EQ(s->Perdidas().Filas.size(), 2u);
    s->EliminaPerdida(QStringLiteral("2011"));
    EXPECT_FALSE(s->AnhoTomado(QStringLiteral("2011")));
    EXPECT_EQ(Pendientes(*s), (QStringList{QStringLiteral("2011=-"), QStringLiteral("2012=5")}));

    s->PonClave(kRuc, QStringLiteral("201408"));
    EXPECT_TRUE(s->PerdidasPendientes().empty());
    EXPECT_TRUE(s->Perdidas().Filas.empty());

    s->PonClave(QStringLiteral(" ") + kRuc, kPeriodo);
    ASSERT_TRUE(s->Graba(Datos()).Guardado());
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("2012=5")});
    EXPECT_EQ(Casilla662(), QStringLiteral("1"));
    EXPECT_EQ(Cuenta(QStringLiteral("CAB")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 1);
}

// A sending shows the history rows of its CORREL; nothing of it is a change to save. A new
// declaration whose key another declaration holds shows none of that one's rows.
TEST_F(Sesion, ASendingAndAKeyOfAnotherDeclarationShowTheirOwnRows)
{
    Guarda(Clave(), QStringLiteral("123456"), {}, {QStringLiteral("2011")});
    Guarda(ClaveDeclaracion::Envio(kRuc, kPeriodo, kFormulario, QStringLiteral("002")), QStringLiteral("1"), {},
           {QStringLiteral("2009")});
    Guarda(ClaveDeclaracion::Envio(kRuc, kPeriodo, kFormulario, QStringLiteral("003")), QStringLiteral("1"), {},
           {QStringLiteral("2008")});

    auto enviada = Abre(Modo::Enviada, QStringLiteral("002"));
    EXPECT_TRUE(enviada->Enviada());
    enviada->AceptaPerdida(QStringLiteral("2010"), QStringLiteral("1"));
    const almacen::FilasTabla t = enviada->Perdidas();
    ASSERT_EQ(t.Filas.size(), 1u);
    EXPECT_EQ(t.Filas.front().at(almacen::kPerdidaAnho).toText(), QStringLiteral("2009"));
    EXPECT_FALSE(enviada->Modificado());

    auto nueva = Abre(Modo::Nueva);
    EXPECT_TRUE(nueva->ClaveAjena());
    EXPECT_TRUE(nueva->Perdidas().Filas.empty());
    EXPECT_EQ(nueva->Perdidas().Columnas.size(), 6);
    auto guardada = Abre(Modo::Guardada);
    EXPECT_FALSE(guardada->ClaveAjena());
    EXPECT_EQ(guardada->Perdidas().Filas.size(), 1u);
}

// What a save answers, and what it leaves of the session: a stored declaration is no
// longer new, unmodified, and forgets its loss changes; a refused one keeps them all.
TEST_F(Sesion, TheSaveAnswersAndOnlyAStoredDeclarationIsSettled)
{
    struct Caso {
        const char* nombre;
        Modo modo;
        bool cabecera;   // a header of the key is stored before the save
        bool completa;
        SesionDeclaracion::Grabado::Tipo resultado;
        const char* estado;   // CAB.estado after; "" no header
    };
    const Caso casos[] = {
        {"complete", Modo::Guardada, true, true, SesionDeclaracion::Grabado::Completa, "0"},
        {"with inconsistencies", Modo::Guardada, true, false, SesionDeclaracion::Grabado::Incompleta, "9"},
        {"new", Modo::Nueva, false, true, SesionDeclaracion::Grabado::Completa, "0"},
        {"new, stored by another program first", Modo::Nueva, true, true, SesionDeclaracion::Grabado::Duplicada, "1"},
        {"deleted by another program", Modo::Guardada, false, true, SesionDeclaracion::Grabado::Borrada, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reinicia();
        if (c.cabecera) {
            Guarda(Clave(), QStringLiteral("123456"), {});
            Ejecuta(QStringLiteral("UPDATE CAB SET estado=1"));
        }
        auto s = Abre(c.modo);
        s->AceptaPerdida(QStringLiteral("2011"), QStringLiteral("40"));
        int vistas = 0;
        const SesionDeclaracion::Grabado g = s->Graba(Datos(false, c.completa), [&](const SesionDeclaracion::Grabado& r) {
            ++vistas;
            EXPECT_EQ(r.Resultado, c.resultado);
            // The window's own changes while it shows the stored declaration.
            s->Modifica();
        });
        EXPECT_EQ(g.Resultado, c.resultado);
        auto cab = almacen::LeeCabecera(*db_, Clave());
        EXPECT_EQ(cab->Eof() ? QString() : cab->Fields(QStringLiteral("estado")).Value().toText(),
                  QString::fromLatin1(c.estado));
        if (g.Guardado()) {
            EXPECT_EQ(vistas, 1);
            EXPECT_EQ(g.NumPerdidas, 1);
            EXPECT_TRUE(s->Grabada());
            EXPECT_FALSE(s->Nueva());
            EXPECT_FALSE(s->Modificado());
            EXPECT_TRUE(s->PerdidasPendientes().empty());
            EXPECT_EQ(Filas(), QStringList{QStringLiteral("2011=40")});
            ControlesCorrectos(QStringLiteral("CAB"), Clave(), 5);
        } else {
            EXPECT_EQ(vistas, 0);
            EXPECT_FALSE(s->Grabada());
            EXPECT_EQ(s->Nueva(), c.modo == Modo::Nueva);
            EXPECT_TRUE(s->Modificado());
            EXPECT_EQ(Pendientes(*s), QStringList{QStringLiteral("2011=40")});
            EXPECT_TRUE(Filas().isEmpty());
            EXPECT_TRUE(Casillas(Clave()).empty());
        }
    }
}

// The box rows a save stores: empty values none, amounts as whole numbers, codes as typed,
// the coefficient by the year and payment system, 662 the count; a failed write leaves the
// session as it was.
TEST_F(Sesion, TheSaveStoresTheBoxesInTheirStoredForm)
{
    struct Caso {
        const char* periodo;
        const char* sistema;
        std::map<QString, QString> casillas;   // stored after, code to value
    };
    const std::vector<almacen::FilaCasilla> enviadas{
        {QStringLiteral("500"), QStringLiteral("1,234")},   {QStringLiteral("501"), QStringLiteral("(1,500)")},
        {QStringLiteral("502"), QStringLiteral("  ")},      {QStringLiteral("613"), QStringLiteral("________")},
        {QStringLiteral("801"), QStringLiteral("EMPRESA")}, {QStringLiteral("226"), QStringLiteral("00012345")},
        {QStringLiteral("610"), QStringLiteral("45.5")},    {QStringLiteral("662"), QString()},
    };
    const std::map<QString, QString> comunes{{QStringLiteral("500"), QStringLiteral("1234")},
                                             {QStringLiteral("501"), QStringLiteral("-1500")},
                                             {QStringLiteral("801"), QStringLiteral("EMPRESA")},
                                             {QStringLiteral("226"), QStringLiteral("00012345")},
                                             {QStringLiteral("662"), QStringLiteral("0")}};
    auto con610 = [&](const char* valor) {
        auto m = comunes;
        m[QStringLiteral("610")] = QString::fromLatin1(valor);
        return m;
    };
    const Caso casos[] = {
        {"201405", "", con610("45.5000")},
        // From 2013 four decimals whatever the payment system; before it the system decides.
        {"201305", "", con610("45.5000")},
        {"201308", "B", con610("45.5000")},
        {"201206", "B", con610("45.50")},
        {"201206", "A", con610("45.5000")},
        {"201206", "", con610("0")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo + std::string(" ") + c.sistema);
        Reinicia();
        const ClaveDeclaracion clave = Clave(kRuc, QString::fromLatin1(c.periodo));
        auto s = Abre(Modo::Nueva);
        s->PonClave(kRuc, clave.Periodo);
        SesionDeclaracion::DatosGrabacion d;
        d.Sistema = QString::fromLatin1(c.sistema);
        d.Casillas = enviadas;
        d.CasillaPerdidas = QStringLiteral("662");
        ASSERT_TRUE(s->Graba(d).Guardado());
        EXPECT_EQ(Casillas(clave), c.casillas);
        ControlesCorrectos(QStringLiteral("DET"), clave, 6);
    }

    // A write that fails reaches the caller; the session keeps its changes for the next try.
    auto s = Abre(Modo::Nueva);
    s->AceptaPerdida(QStringLiteral("2011"), QStringLiteral("40"));
    Ejecuta(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON DET BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_THROW(s->Graba(Datos()), dao::DaoError);
    EXPECT_TRUE(s->Nueva());
    EXPECT_TRUE(s->Modificado());
    EXPECT_EQ(Pendientes(*s), QStringList{QStringLiteral("2011=40")});
    EXPECT_TRUE(Filas().isEmpty());
    Ejecuta(QStringLiteral("DROP TRIGGER falla"));
    ASSERT_TRUE(s->Graba(Datos()).Guardado());
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("2011=40")});
}

// The session is opened afresh for each declaration: what the one before left unsaved or
// stored is not the next one's, even under the same key.
TEST_F(Sesion, OpeningADeclarationForgetsWhatThePreviousOneLeft)
{
    Guarda(Clave(), QStringLiteral("123456"), {}, {QStringLiteral("2011")});
    auto s = Abre(Modo::Guardada);
    s->AceptaPerdida(QStringLiteral("2012"), QStringLiteral("700"));
    s->EliminaPerdida(QStringLiteral("2011"));
    ASSERT_EQ(Pendientes(*s), (QStringList{QStringLiteral("2011=-"), QStringLiteral("2012=700")}));

    s->Abre(Modo::Guardada, kFormulario);
    s->PonClave(kRuc, kPeriodo);
    EXPECT_TRUE(s->PerdidasPendientes().empty());
    EXPECT_FALSE(s->Modificado());
    EXPECT_TRUE(s->AnhoTomado(QStringLiteral("2011")));
    EXPECT_FALSE(s->AnhoTomado(QStringLiteral("2012")));
    EXPECT_EQ(s->Perdidas().Filas.size(), 1u);
    ASSERT_TRUE(s->Graba(Datos()).Guardado());
    EXPECT_EQ(Filas(), QStringList{QStringLiteral("2011=1000")});
    EXPECT_EQ(Casilla662(), QStringLiteral("1"));

    // A new declaration opened after a stored one is new until it is stored itself.
    s->Abre(Modo::Nueva, kFormulario);
    s->PonClave(kRuc, QStringLiteral("201408"));
    EXPECT_FALSE(s->Grabada());
    EXPECT_TRUE(s->Nueva());
}

// Salir: what it asks, what each answer does, and whether the window goes after a save.
TEST_F(Sesion, SalirAsksOnlyAboutUnsavedChanges)
{
    using P = SesionDeclaracion::Pregunta;
    using R = SesionDeclaracion::Respuesta;
    using S = SesionDeclaracion::Salida;
    struct Caso {
        Modo modo;
        bool modificado;
        R respuesta;
        P pregunta;
        S salida;
    };
    const Caso casos[] = {
        {Modo::Guardada, false, R::No, P::Ninguna, S::Abandonar},
        {Modo::Nueva, false, R::No, P::Ninguna, S::Abandonar},
        {Modo::Enviada, false, R::No, P::Ninguna, S::Abandonar},
        {Modo::Guardada, true, R::Si, P::Cambios, S::GrabarYSalir},
        {Modo::Guardada, true, R::No, P::Cambios, S::Abandonar},
        {Modo::Nueva, true, R::Cancelar, P::Cambios, S::Quedarse},
        {Modo::Enviada, true, R::Si, P::NumeroOrden, S::GrabarYSalir},
        {Modo::Enviada, true, R::No, P::NumeroOrden, S::Abandonar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(&c - casos));
        auto s = Abre(c.modo);
        if (c.modificado)
            s->Modifica();
        EXPECT_EQ(s->PreguntaAlSalir(), c.pregunta);
        EXPECT_EQ(s->AlSalir(c.respuesta), c.salida);
        EXPECT_EQ(s->SaleTrasGrabar(), !c.modificado);
    }

    // Leaving without saving forgets the loss changes; a header another program left
    // unfinished goes.
    Guarda(Clave(), QStringLiteral("0"), {{QStringLiteral("500"), QStringLiteral("7")}});
    auto s = Abre(Modo::Nueva);
    s->AceptaPerdida(QStringLiteral("2011"), QStringLiteral("40"));
    s->Abandona(QStringLiteral(" ") + kRuc);
    EXPECT_TRUE(s->PerdidasPendientes().empty());
    EXPECT_FALSE(almacen::ExisteCabecera(*db_, Clave()));
    EXPECT_TRUE(Filas().isEmpty());
}

} // namespace
