// The order number of a sent declaration, and leaving the window.
#include "GrabacionFixture.h"

#include "shell/modulo/Procedimientos.h"

#include <QSignalSpy>

#include <chrono>
#include <thread>

namespace {

using Registro = GrabacionFixture;

// The fixture's taxpayer as a QString, so it can be bound as a query parameter and compared with
// window text without converting each time.
const QString kRucS = QStringLiteral("20100070970");
// The check value put both in the HCAB row and in gControl; CodigoVerificacion derives the
// expected code for an order number from it, so the test and the window work from the same input.
const QString kControl = QStringLiteral("CTRL0947201405");

// Adds a sent declaration, opened the way the sent-declarations list opens one, and a reader for
// the order number stored in its HCAB row.
class RegistroFixture : public GrabacionFixture {
protected:
    // A sent declaration as the sent-declarations list opens it.
    Frm947& Enviada(const QString& correlVentana = QStringLiteral("001"))
    {
        // One HCAB row with CORREL '001' and a NULL norden. When the window is opened with another
        // correl, no HCAB row matches it, which is how the "not found" case is reached.
        Ejecutar(QStringLiteral("INSERT INTO HCAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, SEMANA, estado, "
                                "norden, CONTROL, cNumero) VALUES (6, ?, '201405', '0947', '001', 0, 1, NULL, ?, "
                                "'000000')"),
                 {kRucS, kControl});
        // The globals are set before Abrir because the window reads them as it opens. gPeriodo is
        // set again after the options and the balance month are chosen, as Completa also does, so
        // the save sees 201405 whatever those handlers left behind.
        AppState& a = App();
        a.gModoEnviadas = true;
        a.gOpcion = 2;
        a.gRuc = kRucS;
        a.gCorrel = correlVentana;
        a.gControl = kControl;
        a.gPeriodo = QStringLiteral("201405");
        Frm947& f = Abrir(1, kRucS, QStringLiteral("COMERCIAL ANDINA S.A.C."));
        f.optRenta->SetValue(0, true);
        f.OptPersona->SetValue(0, true);
        f.OptInicio->SetValue(0, true);
        f.OptAnterior->SetValue(0, true);
        f.OptPrecedente->SetValue(0, true);
        f.CboBalance->SetListIndex(0);
        a.gPeriodo = QStringLiteral("201405");
        // Drops anything the setup showed, so the tests count only the messages raised by the
        // action under test.
        msgs_->Clear();
        return f;
    }

    static QString Norden()
    {
        auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT norden FROM HCAB"), dao::dbOpenSnapshot);
        return rs->Eof() ? QStringLiteral("<none>") : rs->Fields(0).Value().toText();
    }
};

using RegistroOrden = RegistroFixture;

TEST_F(RegistroOrden, AWellFormedNumberWithItsCheckCodeIsStored)
{
    Frm947& f = Enviada();
    const QString orden = QStringLiteral("12345678");
    // The expected code comes from kControl, the value placed in gControl, together with the typed
    // number.
    const QString codigo = CodigoVerificacion(kControl, orden);
    f.txtOrden->SetText(orden);
    // Typed in lower case, the code arrives in upper case.
    QString tecleado;
    // Each lower-case character goes through the key handler. A non-zero return is the character
    // the box receives and zero drops the key, so the collected text must equal the upper-case
    // code.
    for (QChar c : codigo.toLower())
        if (const int k = f.Frm947_txtverifica_KeyPress(c.unicode()))
            tecleado += QChar(k);
    ASSERT_EQ(tecleado, codigo);
    f.txtverifica->SetText(tecleado);
    // Marks the session changed, so the test can check that storing the number clears the mark
    // again.
    f.mSesion.Modifica();

    // In sent mode, saving stores only the order number on the HCAB row.
    f.CmdGrabar_Click();
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(msgs_->Last().text,
              QStringLiteral("El número de orden y el digito verificador fueron grabados satisfactoriamente."));
    EXPECT_EQ(msgs_->Last().style, 48);
    EXPECT_EQ(Norden(), orden);
    auto rs = App().gBaseDatos->OpenRecordset(QStringLiteral("SELECT cNumero FROM HCAB"), dao::dbOpenSnapshot);
    // The row's check value is recomputed with the correl '001' in the key and the order number
    // and kControl among the data fields, so storing a new norden also changes cNumero.
    EXPECT_EQ(rs->Fields(0).Value().toText(),
              Control({QStringLiteral("6"), kRucS, QStringLiteral("201405"), QStringLiteral("0947"), QStringLiteral("001"),
                       QStringLiteral("0")},
                      {QString(), QStringLiteral("1"), QString(), orden, QString(), kControl}));
    EXPECT_FALSE(f.mSesion.Modificado());
    // Nothing of the declaration itself is written.
    EXPECT_EQ(Cuenta(QStringLiteral("CAB")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("DET")), 0);
}

// Seven and eleven digits fail the length check. Eight digits with a wrong code fail the code
// check. Ten digits with the right code pass both and fail only because the window's correl '002'
// matches no HCAB row.
TEST_F(RegistroOrden, BadNumbersAndMissingRowsAreRefused)
{
    struct Caso {
        const char* orden;
        bool codigoCorrecto;
        const char* correl;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"1234567", true, "001", "     El número de orden no es válido"},
        {"12345678901", true, "001", "     El número de orden no es válido"},
        {"12345678", false, "001", "     El digito Verificador es incorrecto"},
        {"1234567890", true, "002", "No se encontró la declaración enviada. El número de orden no fue grabado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.orden);
        // HCAB is emptied each round because Enviada inserts its row again.
        Ejecutar(QStringLiteral("DELETE FROM HCAB"));
        Frm947& f = Enviada(QString::fromLatin1(c.correl));
        const QString orden = QString::fromLatin1(c.orden);
        const QString codigo = CodigoVerificacion(kControl, orden);
        f.txtOrden->SetText(orden);
        // The wrong code is "00", or "11" when the right code happens to be "00", so it always
        // differs from the right one.
        f.txtverifica->SetText(c.codigoCorrecto ? codigo : (codigo == QLatin1String("00") ? "11" : "00"));
        f.mSesion.Modifica();
        f.CmdGrabar_Click();
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(msgs_->Last().style, 16);
        // No refusal writes a number: norden stays NULL and reads back empty.
        EXPECT_EQ(Norden(), QString());
        // A refused number still clears the session's changed mark.
        EXPECT_FALSE(f.mSesion.Modificado());
    }
}

// ---- leaving ------------------------------------------------------------------------------------

struct Salir : RegistroFixture {
    // A header another program left with the check value given, with a box row and an act row.
    void Planta(const QString& control)
    {
        // cNumero decides what leaving does with this header: "0" marks it unfinished, any other
        // value marks it finished. The DET and ACTA rows share its key, so the tests can see
        // whether they go with it.
        Ejecutar(QStringLiteral("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, estado, cNumero) "
                                "VALUES (6, ?, '201405', '0947', 0, 0, ?)"),
                 {kRucS, control});
        Ejecutar(QStringLiteral("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, CASILLA, i_valor) "
                                "VALUES (6, ?, '201405', '0947', 0, '500', '1')"),
                 {kRucS});
        Ejecutar(QStringLiteral("INSERT INTO ACTA (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, ITEM, DETALLE) "
                                "VALUES (6, ?, '201405', '0947', 0, '001', 'x')"),
                 {kRucS});
    }
};

// With no change there is no question: the window finishes and gAccion is left at 3.
TEST_F(Salir, AnUnchangedWindowClosesWithoutAsking)
{
    Frm947& f = Abrir();
    QSignalSpy cerrada(&f, &QDialog::finished);
    f.cmdCancelar_Click();
    EXPECT_EQ(msgs_->Count(), 0);
    EXPECT_EQ(cerrada.count(), 1);
    EXPECT_EQ(App().gAccion, 3);
}

// Each block starts from a fresh Completa, whose filled-in controls count as a change, so leaving
// always asks the question first.
TEST_F(Salir, TheAnswerToTheChangeQuestionDecides)
{
    const QString pregunta = QStringLiteral("¿El formulario ha sido modificado, desea guardar los cambios?");
    {
        SCOPED_TRACE("Cancel");
        Frm947& f = Completa();
        QSignalSpy cerrada(&f, &QDialog::finished);
        msgs_->PushAnswer(zav::vbCancel);
        f.cmdCancelar_Click();
        ASSERT_EQ(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Last().text, pregunta);
        EXPECT_EQ(msgs_->Last().style, 35);
        EXPECT_EQ(cerrada.count(), 0);
        EXPECT_TRUE(f.mSesion.Modificado());
        EXPECT_EQ(App().gAccion, 0);   // a window kept open has not been left
        EXPECT_EQ(Cuenta(QStringLiteral("CAB")), 0);
    }
    {
        SCOPED_TRACE("Yes, saved");
        Frm947& f = Completa();
        QSignalSpy cerrada(&f, &QDialog::finished);
        // Yes runs the save: the question and the save's own message make two, and the window
        // closes once the CAB and DET rows exist.
        msgs_->PushAnswer(zav::vbYes);
        f.cmdCancelar_Click();
        EXPECT_EQ(msgs_->Count(), 2);
        EXPECT_EQ(cerrada.count(), 1);
        EXPECT_EQ(Cuenta(QStringLiteral("CAB")), 1);
        EXPECT_GT(Cuenta(QStringLiteral("DET")), 0);
    }
    {
        SCOPED_TRACE("Yes, refused");
        // The previous block stored a CAB row for the same key; without these deletes the save
        // would be refused as a duplicate instead of for the missing month.
        Ejecutar(QStringLiteral("DELETE FROM CAB"));
        Ejecutar(QStringLiteral("DELETE FROM DET"));
        Frm947& f = Completa();
        // With no balance month chosen, the save that Yes starts is refused, so the window stays
        // open with its typed data.
        f.CboBalance->SetListIndex(-1);
        QSignalSpy cerrada(&f, &QDialog::finished);
        msgs_->Clear();
        msgs_->PushAnswer(zav::vbYes);
        f.cmdCancelar_Click();
        ASSERT_EQ(msgs_->Count(), 2);
        EXPECT_EQ(msgs_->Last().text,
                  QStringLiteral("Seleccione el mes al que debe corresponder la presentación del balance"));
        EXPECT_EQ(cerrada.count(), 0);
        EXPECT_EQ(f.TxtTelefono->Text(), QStringLiteral("4234567"));
        EXPECT_EQ(Cuenta(QStringLiteral("CAB")), 0);
    }
}

// Completa writes nothing, so the only rows are the planted ones. Answering No deletes a header
// whose cNumero is "0", together with its DET and ACTA rows, and leaves a header with any other
// check value untouched.
TEST_F(Salir, NoRemovesOnlyAHeaderLeftUnfinished)
{
    for (const char* control : {"0", "330519"}) {
        SCOPED_TRACE(control);
        for (const char* t : {"CAB", "DET", "ACTA"})
            Ejecutar(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        Frm947& f = Completa();
        Planta(QString::fromLatin1(control));
        QSignalSpy cerrada(&f, &QDialog::finished);
        msgs_->PushAnswer(zav::vbNo);
        f.cmdCancelar_Click();
        EXPECT_EQ(cerrada.count(), 1);
        const int quedan = QString::fromLatin1(control) == QLatin1String("0") ? 0 : 1;
        for (const char* t : {"CAB", "DET", "ACTA"})
            EXPECT_EQ(Cuenta(QString::fromLatin1(t)), quedan) << t;
    }
}

// Another user's program finishes the header while leaving waits for the write lock:
// leaving looks again under the lock and keeps the finished declaration.
TEST_F(Salir, AHeaderFinishedMeanwhileIsKept)
{
    Frm947& f = Completa();
    Planta(QStringLiteral("0"));
    // A second connection updates the header inside an open transaction and holds it for 300 ms.
    // Leaving has to wait for that lock, reads the header again once it has it, and finds it
    // finished.
    auto otro = dao::Database::Open(ws_.dbFile);
    otro->BeginTrans();
    otro->Execute(QStringLiteral("UPDATE CAB SET cNumero='330519'"));
    std::thread termina([&otro] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otro->CommitTrans();
    });
    QSignalSpy cerrada(&f, &QDialog::finished);
    msgs_->PushAnswer(zav::vbNo);
    f.cmdCancelar_Click();
    // Joined before the checks, so the commit has finished when the rows are counted.
    termina.join();
    // Only the question appears; keeping the header raises no message of its own.
    EXPECT_EQ(msgs_->Count(), 1);
    EXPECT_EQ(cerrada.count(), 1);
    for (const char* t : {"CAB", "DET", "ACTA"})
        EXPECT_EQ(Cuenta(QString::fromLatin1(t)), 1) << t;
}

// With ACTA dropped, the deletes of CAB and DET succeed but the ACTA delete fails. All three are
// undone together, the error is shown, no transaction is left open and the window still closes.
TEST_F(Salir, AFailedRemovalKeepsEveryRowAndStillLeaves)
{
    Frm947& f = Completa();
    Planta(QStringLiteral("0"));
    // The last of the three deletes fails.
    Ejecutar(QStringLiteral("DROP TABLE ACTA"));
    QSignalSpy cerrada(&f, &QDialog::finished);
    msgs_->PushAnswer(zav::vbNo);
    EXPECT_NO_THROW(f.cmdCancelar_Click());
    ASSERT_EQ(msgs_->Count(), 2);
    EXPECT_EQ(msgs_->Last().style, 16);
    EXPECT_TRUE(msgs_->Last().text.startsWith(QStringLiteral("La declaración no fue eliminada. Error (")));
    EXPECT_EQ(Cuenta(QStringLiteral("CAB")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("DET")), 1);
    EXPECT_EQ(App().gBaseDatos->TransactionLevel(), 0);
    EXPECT_EQ(cerrada.count(), 1);
}

// A changed order number brings its own question. Yes checks the number, showing messages worded
// differently from CmdGrabar's, and on a refusal keeps the window open; No closes without storing,
// so the question is also the last message.
TEST_F(Salir, AChangedOrderNumberIsCheckedBeforeLeaving)
{
    const QString pregunta = QStringLiteral(" El número de orden ha cambiado. ¿Desea guardar los cambios?");
    struct Caso {
        const char* nombre;
        const char* orden;
        bool codigoCorrecto;
        int respuesta;
        const char* mensaje;   // last message
        bool cierra;
        const char* norden;
    };
    const Caso casos[] = {
        {"short number", "1234567", true, zav::vbYes, "El número de orden es incorrecto", false, ""},
        {"wrong code", "12345678", false, zav::vbYes, "Digito verificador incorrecto", false, ""},
        {"stored", "123456789", true, zav::vbYes,
         "El número de orden y el digito verificador fueron grabados satisfactoriamente.", true, "123456789"},
        {"not kept", "123456789", true, zav::vbNo, " El número de orden ha cambiado. ¿Desea guardar los cambios?", true,
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecutar(QStringLiteral("DELETE FROM HCAB"));
        Frm947& f = Enviada();
        const QString orden = QString::fromLatin1(c.orden);
        const QString codigo = CodigoVerificacion(kControl, orden);
        f.txtOrden->SetText(orden);
        f.txtverifica->SetText(c.codigoCorrecto ? codigo : (codigo == QLatin1String("00") ? "11" : "00"));
        f.mSesion.Modifica();
        QSignalSpy cerrada(&f, &QDialog::finished);
        msgs_->PushAnswer(c.respuesta);
        f.cmdCancelar_Click();
        // The first message is always the question; the last one depends on the answer and on the
        // number.
        ASSERT_GE(msgs_->Count(), 1);
        EXPECT_EQ(msgs_->Entries().front().text, pregunta);
        EXPECT_EQ(msgs_->Entries().front().style, 36);
        EXPECT_EQ(msgs_->Last().text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(cerrada.count(), c.cierra ? 1 : 0);
        EXPECT_EQ(Norden(), QString::fromLatin1(c.norden));
    }
}

// While a second handle on the same database file is open, storing the order number fails with
// DaoError 3051. The window stays open, keeps the typed number and its changed mark, and a later
// Yes can still store the number.
TEST_F(Salir, AnOrderNumberTheDatabaseDidNotTakeKeepsTheWindow)
{
    Frm947& f = Enviada();
    const QString orden = QStringLiteral("123456789");
    f.txtOrden->SetText(orden);
    f.txtverifica->SetText(CodigoVerificacion(kControl, orden));
    f.mSesion.Modifica();
    QSignalSpy cerrada(&f, &QDialog::finished);
    msgs_->PushAnswer(zav::vbYes);
    const QString base = App().gBaseDatos->Name();
    {
        // The handle lives only inside this block; closing it at the brace lets the retry below
        // succeed.
        auto otro = dao::Database::Open(base, true);
        EXPECT_NO_THROW(f.cmdCancelar_Click());
    }
    ASSERT_EQ(msgs_->Count(), 2);
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("El número de orden no fue grabado. Error (3051): ")
                                      + dao::DaoError(3051, base).Description);
    EXPECT_EQ(cerrada.count(), 0);
    EXPECT_TRUE(f.mSesion.Modificado());
    EXPECT_EQ(f.txtOrden->Text(), orden);
    EXPECT_EQ(Norden(), QString());

    // Asked again, it stores the number and leaves.
    msgs_->Clear();
    msgs_->PushAnswer(zav::vbYes);
    f.cmdCancelar_Click();
    EXPECT_EQ(Norden(), orden);
    EXPECT_EQ(cerrada.count(), 1);
}

} // namespace
