// The one box every window shows for an error it traps, and the printing box.
#include "common/Runtime.h"
#include "platform/db/DaoError.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/ErrorVentana.h"

#include <gtest/gtest.h>

namespace {

// Without a sentence the text is the description, a line feed and the number with its sign place;
// an empty description still gives "\n 91".
TEST(ErrorVentanaTest, TextWithoutASentenceIsDescriptionLineFeedAndNumberWithItsSign)
{
    // Str's sign place: a blank before a positive number, "-" before a negative one.
    const struct {
        int numero;
        const char* descripcion;
        const char* texto;
    } casos[] = {
        {3051, "Base bloqueada.", "Base bloqueada.\n 3051"},
        {91, "", "\n 91"},
        {-5, "Otro.", "Otro.\n-5"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoErrorVentana(ErrorAtrapado(c.numero, QString::fromUtf8(c.descripcion))), QString::fromUtf8(c.texto))
            << c.numero;
}

// With a sentence the text is the sentence, then "Error (n): " and the description; the negative
// case shows the number printed as "-5" inside the parentheses.
TEST(ErrorVentanaTest, TextWithASentenceSaysWhatDidNotHappenThenTheErrorInBrackets)
{
    const struct {
        const char* frase;
        int numero;
        const char* texto;
    } casos[] = {
        {"La declaración no fue grabada.", 3051, "La declaración no fue grabada. Error (3051): Texto %1 del motor."},
        {"El reporte no fue generado.", 3078, "El reporte no fue generado. Error (3078): Texto %1 del motor."},
        {"El número de orden no fue grabado.", -5, "El número de orden no fue grabado. Error (-5): Texto %1 del motor."},
    };
    // A description carrying "%1" (a path, a table name) is shown as it is.
    for (const auto& c : casos)
        EXPECT_EQ(TextoErrorVentana(ErrorAtrapado(c.numero, QStringLiteral("Texto %1 del motor.")),
                                    QString::fromUtf8(c.frase)),
                  QString::fromUtf8(c.texto))
            << c.frase;
}

// DaoError and RuntimeError give the same layout as ErrorAtrapado; RuntimeError(91) brings its own
// description, which must not be empty.
TEST(ErrorVentanaTest, DatabaseAndRuntimeErrorsGiveTheirNumberAndDescription)
{
    const dao::DaoError db(3078, QStringLiteral("CAB"));
    EXPECT_EQ(TextoErrorVentana(db), db.Description + QStringLiteral("\n 3078"));
    const zav::RuntimeError rt(91);
    EXPECT_EQ(TextoErrorVentana(rt), rt.Description() + QStringLiteral("\n 91"));
    EXPECT_FALSE(rt.Description().isEmpty());
}

// The hourglass is switched on first so the test can see MuestraErrorVentana switch it off; style
// 16 and the title are passed through unchanged.
TEST(ErrorVentanaTest, TheBoxLeavesTheNormalPointerAndHasTheWindowsTitleAndStyle)
{
    zav::MsgBoxRecorder msgs;
    zav::SetHourglass(true);
    MuestraErrorVentana(ErrorAtrapado(3051, QStringLiteral("Bloqueada.")), QStringLiteral("Declaración"), 16,
                        QStringLiteral("La declaración no fue leída."));
    EXPECT_FALSE(zav::IsHourglass());
    ASSERT_EQ(msgs.Count(), 1);
    EXPECT_EQ(msgs.Last().text, QStringLiteral("La declaración no fue leída. Error (3051): Bloqueada."));
    EXPECT_EQ(msgs.Last().style, 16);
    EXPECT_EQ(msgs.Last().title, QStringLiteral("Declaración"));
}

// Numbers 482, 380 and 20545 have fixed texts. Any other number gives "Error Técnico : (" with the
// number in its sign place, then ") " and the description. The box always has title Impresión and
// style 16.
TEST(ErrorVentanaTest, PrintingBoxHasFixedTextsForThePrintersOwnErrors)
{
    const struct {
        int numero;
        const char* texto;
    } casos[] = {
        {482, "No existe una impresora seleccionada.Verifique."},
        {380, "No Existe Información a Imprimir.Verifique."},
        {20545, "La Impresión ha sido Cancelada."},
        {75, "Error Técnico : ( 75) Sin acceso."},
        {3051, "Error Técnico : ( 3051) Sin acceso."},
    };
    // The recorder is cleared after each case, so Count() of 1 means each call shows exactly one
    // box.
    zav::MsgBoxRecorder msgs;
    zav::SetHourglass(true);
    for (const auto& c : casos) {
        MensajeImpresion(ErrorAtrapado(c.numero, QStringLiteral("Sin acceso.")));
        ASSERT_EQ(msgs.Count(), 1) << c.numero;
        EXPECT_EQ(msgs.Last().text, QString::fromUtf8(c.texto));
        EXPECT_EQ(msgs.Last().style, 16);
        EXPECT_EQ(msgs.Last().title, QStringLiteral("Impresión"));
        msgs.Clear();
    }
    // Its callers decide the pointer (a print that fails may still be closing its job).
    EXPECT_TRUE(zav::IsHourglass());
    zav::SetHourglass(false);
}

} // namespace
