// Validar checks the declaration and changes nothing of it: a stored declaration reopened
// and only validated closes at Salir without asking, and a change the user makes after
// Validar is still asked about.
#include "ReaperturaFixture.h"

#include "declaration/FrmConsist.h"
#include "platform/ui/ModalRunner.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

using SalirTrasValidar = ReaperturaFixture;

const QString kPregunta = QStringLiteral("¿El formulario ha sido modificado, desea guardar los cambios?");
const QString kLimpia = QStringLiteral("La información de la declaración no presenta inconsistencias.");

TEST_F(SalirTrasValidar, OnlyTheUsersChangesAreAskedAbout)
{
    struct Caso {
        const char* nombre;
        bool representante;   // the legal representative's document given
        bool limpia;          // Validar finds nothing
        std::function<void(Frm947&)> despues;   // what the user does after Validar
        bool pregunta;
    };
    const auto nada = [](Frm947&) {};
    const Caso casos[] = {
        {"inconsistencies, no representative", false, false, nada, false},
        {"inconsistencies, representative", true, false, nada, false},
        {"clean", true, true, nada, false},
        {"no representative, an amount typed", false, false, [](Frm947& g) { Teclea(g, 500, QStringLiteral("7")); },
         true},
        {"no representative, the document type chosen", false, false,
         [](Frm947& g) { ElegirTipoDoc(g, QStringLiteral("01")); }, true},
    };
    const QString ruc = QString::fromLatin1(kRuc);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecutar(QStringLiteral("DELETE FROM CAB"));
        Ejecutar(QStringLiteral("DELETE FROM DET"));
        Frm947& f = Llena(0, 2014);
        if (!c.representante) {
            f.cboTipDocRepLegal->SetListIndex(0);   // the blank item
            f.txtApellidoRL->SetText(QString());
            f.txtNombreRL->SetText(QString());
        }
        if (!c.limpia)
            Teclea(f, 478, QStringLiteral("2000"));   // without box 477
        f.CmdGrabar_Click();
        const QString periodo = App().gPeriodo;
        frm_.reset();
        App().gPeriodo = QStringLiteral("2014");
        msgs_->Clear();
        Reabre(ruc, periodo, [&](Frm947& g) {
            {
                zav::ModalRunnerScope lista([](QDialog& d) {
                    static_cast<FrmConsist&>(d).CmdGrabar->click();   // Aceptar
                    return 0;
                });
                g.CmdValidar_Click();
                EXPECT_EQ(lista.Ran().size(), c.limpia ? 0 : 1);
            }
            EXPECT_EQ(msgs_->Texts(), c.limpia ? QStringList{kLimpia} : QStringList{});
            c.despues(g);
            msgs_->Clear();
            msgs_->PushAnswer(zav::vbNo);
            QSignalSpy cerrada(&g, &QDialog::finished);
            g.cmdCancelar_Click();
            EXPECT_EQ(msgs_->Texts(), c.pregunta ? QStringList{kPregunta} : QStringList{});
            EXPECT_EQ(cerrada.count(), 1);
        });
    }
}

} // namespace
