// The report file of whole declarations, byte for byte, and its registration in SPOOL.
#include "tests/printing/ImpresionFixture.h"

#include "common/Paths.h"
#include "common/RazonSistema.h"
#include "printing/ImpRep.h"
#include "printing/report/LectorReporte.h"
#include "tests/support/EnlacePlantado.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// Adds nothing to ImpresionFixture; the fixture supplies App(), Impresion(), db(), msgs_ and the
// file helpers these tests use.
class ReporteDeclaracion : public ImpresionFixture {};

TEST_F(ReporteDeclaracion, ArchivosIgualesAlEsperado)
{
    // Each name is used twice: with ".txt" as the declaration to load, and under "esperados/" with
    // ".PRN" as the exact bytes its report must have.
    const char* const casos[] = {
        "general_2014_perdidas",       "agrario_2012_sistema_a",        "amazonia_2013_enviada",
        "frontera_2013_sin_perdidas",  "convenio_2013_seis_perdidas",   "mype_2013_doce_perdidas",
        "agrario_2013_fecha_no_valida", "general_2012_enero_sistema_b",
    };
    // n counts reports made so far, because the report folder and SPOOL keep what earlier cases
    // wrote. The first case expects "00000001.PRN" and the eighth expects "00000008.PRN"; the "%1"
    // pattern fits only a one-digit n.
    int n = 0;
    for (const char* caso : casos) {
        SCOPED_TRACE(caso);
        // Only the printing state is reset between cases; the files and SPOOL rows of earlier
        // cases stay, which the final SPOOL check relies on.
        ReiniciaImpresion();
        cargaDeclaracion(QString::fromLatin1(caso) + QStringLiteral(".txt"));
        const QString nombre = GeneraReporteDeclaracion();
        ++n;
        // ASSERT_EQ, not EXPECT_EQ, because a wrong name makes every later check of this case read
        // the wrong file.
        ASSERT_EQ(nombre, QStringLiteral("0000000%1.PRN").arg(n));
        EXPECT_EQ(App().gArchivo, zav::ResolvePath(zav::JoinPath(App().gRutaRpt, nombre)));
        const QByteArray escrito = lee(App().gArchivo);
        const QByteArray esperado = lee(archivoPrueba(QStringLiteral("esperados/") + QString::fromLatin1(caso) + QStringLiteral(".PRN")));
        ASSERT_FALSE(esperado.isEmpty());
        // On a mismatch, only the first differing line is reported, numbered from 1, and then the
        // line counts are compared. Splitting on '\n' leaves each line's '\r' in place, so an
        // end-of-line difference also shows.
        if (escrito != esperado) {
            const QList<QByteArray> a = escrito.split('\n');
            const QList<QByteArray> b = esperado.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i]) {
                    ADD_FAILURE() << "line " << i + 1 << "\n  written:  " << a[i].toStdString() << "\n  expected: "
                                  << b[i].toStdString();
                    break;
                }
            EXPECT_EQ(a.size(), b.size());
        }
        // Every case must end with no message shown, gOpcion at 2 and five records for its own
        // file name.
        EXPECT_EQ(msgs_->Count(), 0);
        EXPECT_EQ(App().gOpcion, 2);
        EXPECT_EQ(NumRegistros(nombre), 5);
    }
    // Sorting by Archivo follows creation order, because the names are zero-padded. So the first
    // row is the first case's report and MoveLast reaches the eighth.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT CodRep, Secuencia, Usuario, Tip_doc_d, DOC_ID_D FROM SPOOL ORDER BY Archivo"),
                                 dao::dbOpenSnapshot);
    // One SPOOL row per report: the eight cases give eight rows. Secuencia "000008", Tip_doc_d 6
    // and the DOC_ID_D below belong to the last case, "general_2012_enero_sistema_b".
    ASSERT_EQ(rs->RecordCount(), 8);
    EXPECT_EQ(rs->Fields(0).Value().toText(), QStringLiteral("RCP001"));
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(1).Value().toText(), QStringLiteral("000008"));
    EXPECT_EQ(rs->Fields(2).Value().toText(), QStringLiteral("ADMIN"));
    EXPECT_EQ(rs->Fields(3).Value().toInt64(), 6);
    EXPECT_EQ(rs->Fields(4).Value().toText(), QStringLiteral("20100066603"));
}

// ImprimirReporte is called directly, with gArchivo set by hand, so the numbering that picks names
// is bypassed. pConsulta and gTipoReporte = 2 are the setup it is given here.
TEST_F(ReporteDeclaracion, ElMismoNombreDosVecesReemplazaElContenido)
{
    cargaDeclaracion(QStringLiteral("agrario_2012_sistema_a.txt"));
    pConsulta();
    Impresion().gTipoReporte = 2;
    App().gArchivo = zav::JoinPath(App().gRutaRpt, QStringLiteral("00000009.PRN"));
    {
        // A 100000-byte file longer than the report is left at the target name. An exact byte
        // match afterwards proves the old file was replaced, not overwritten from its start.
        QFile f(App().gArchivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(ImprimirReporte(QString()));
    const QByteArray b = lee(App().gArchivo);
    EXPECT_EQ(b, lee(archivoPrueba(QStringLiteral("esperados/agrario_2012_sistema_a.PRN"))));
    // This declaration's report has four page-break records.
    EXPECT_EQ(b.count("pNuevaHoja\r\n"), 4);
    // The wait cursor must be off again once printing returns.
    EXPECT_FALSE(zav::IsHourglass());
}

// The report folder is shared by the users of the machine and the next file name can be
// told in advance: a link another user planted there is left alone, the report takes the
// next free name, and what the link points to is not written.
TEST_F(ReporteDeclaracion, UnEnlaceConElNombreDelReporteNoSeSigue)
{
    // The link's target lives outside the report folder, so a write through the link would show up
    // as a change in its contents.
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    const QString propio = otra.filePath(QStringLiteral("notas.txt"));
    const QString enlace = zav::JoinPath(App().gRutaRpt, QStringLiteral("00000001.PRN"));
    ASSERT_TRUE(PlantaEnlace(enlace, propio, "notas propias\n"));
    cargaDeclaracion(QStringLiteral("agrario_2012_sistema_a.txt"));
    // The name taken by the link is skipped, so the report gets the next number, "00000002.PRN".
    ASSERT_EQ(GeneraReporteDeclaracion(), QStringLiteral("00000002.PRN"));
    // The link's target must still hold exactly what was planted; the message prints the start of
    // what was found there.
    EXPECT_TRUE(lee(propio) == "notas propias\n") << "written through: " << lee(propio).left(80).toStdString();
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(lee(zav::JoinPath(App().gRutaRpt, QStringLiteral("00000002.PRN"))),
              lee(archivoPrueba(QStringLiteral("esperados/agrario_2012_sistema_a.PRN"))));
    EXPECT_EQ(msgs_->Count(), 0);
}

// Each of the two failures must return false, show one message and leave the wait cursor off.
TEST_F(ReporteDeclaracion, UnFalloSeAvisaYNoSeDaPorEscrito)
{
    cargaDeclaracion(QStringLiteral("agrario_2012_sistema_a.txt"));
    pConsulta();
    Impresion().gTipoReporte = 2;
    // A report folder that is gone.
    App().gArchivo = zav::JoinPath(App().gRutaRpt, QStringLiteral("falta/00000001.PRN"));
    EXPECT_FALSE(ImprimirReporte(QString()));
    ASSERT_EQ(msgs_->Count(), 1);
    // The runtime's text, and the system's reason.
    EXPECT_EQ(msgs_->Last().text, QStringLiteral("Error Técnico : ( 76) No se encuentra la ruta: ")
                                      + zav::RazonSistema(ENOENT) + QLatin1Char('.'));
    // The message is shown with style 16 and the title "Impresión".
    EXPECT_EQ(msgs_->Last().style, 16);
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Impresión"));
    EXPECT_FALSE(zav::IsHourglass());

    // A database error while the last page reads the losses.
    msgs_->Clear();
    // A new name, so the first failure leaves nothing that could affect this run.
    App().gArchivo = zav::JoinPath(App().gRutaRpt, QStringLiteral("00000002.PRN"));
    // With this table gone, the error arises only while the report is being written (the last page
    // reads the losses), after the file was opened.
    db().Execute(QStringLiteral("DROP TABLE F0947_PTCEA"));
    EXPECT_FALSE(ImprimirReporte(QString()));
    ASSERT_EQ(msgs_->Count(), 1);
    // The message is printed on failure, because only its prefix, error 3078, is fixed.
    EXPECT_TRUE(msgs_->Last().text.startsWith(QStringLiteral("Error Técnico : ( 3078) "))) << msgs_->Last().text.toStdString();
    EXPECT_FALSE(zav::IsHourglass());
}

TEST_F(ReporteDeclaracion, SinTablaSpoolNoHayReporte)
{
    cargaDeclaracion(QStringLiteral("agrario_2012_sistema_a.txt"));
    // gArchivo is cleared first, so the emptiness check below cannot pass on a name left by the
    // loading step.
    App().gArchivo.clear();
    db().Execute(QStringLiteral("DROP TABLE SPOOL"));
    EXPECT_EQ(GeneraReporteDeclaracion(), QString());
    ASSERT_EQ(msgs_->Count(), 1);
    EXPECT_TRUE(msgs_->Last().text.startsWith(QStringLiteral("El reporte no fue generado. Error (3078): ")));
    EXPECT_EQ(msgs_->Last().title, QStringLiteral("Impresión"));
    EXPECT_TRUE(App().gArchivo.isEmpty());
    // A failed report must leave no file in the report folder.
    EXPECT_TRUE(QDir(App().gRutaRpt).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(zav::IsHourglass());
}

// A declaration sent twice: each sending prints its own rows, none of the other's.
TEST_F(ReporteDeclaracion, CadaEnvioSeImprimeConSusPropiasCasillas)
{
    // The loaded declaration is sending 002, with order number 123456.
    cargaDeclaracion(QStringLiteral("amazonia_2013_enviada.txt"));   // the second sending, 002
    // The first one: every value another, a box the second one dropped, its own order number.
    db().Execute(QStringLiteral("INSERT INTO HCAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, estado, norden, CONTROL)"
                                " SELECT TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, '001', estado, '654321', CONTROL FROM HCAB"));
    // Sending 001's values are 002's with a '9' appended, so any value that leaks between sendings
    // shows as a mismatch.
    db().Execute(QStringLiteral("INSERT INTO HDET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, CASILLA, i_valor)"
                                " SELECT TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, '001', CASILLA, i_valor || '9' FROM HDET"));
    // Box 463 exists only in sending 001, so a report of 002 that shows it read the wrong sending.
    db().Execute(QStringLiteral("INSERT INTO HDET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, CASILLA, i_valor)"
                                " SELECT TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, '001', '463', '4444' FROM HCAB WHERE CORREL = '001'"));

    // Each sending is printed in turn, and the boxes the report loaded into gValores must equal
    // that sending's HDET rows.
    for (const char* correl : {"001", "002"}) {
        SCOPED_TRACE(correl);
        App().gCorrel = QString::fromLatin1(correl);
        const QString nombre = GeneraReporteDeclaracion();
        ASSERT_FALSE(nombre.isEmpty());
        QStringList propias, leidas;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT CASILLA, i_valor FROM HDET WHERE CORREL = ? ORDER BY CASILLA"),
                                     dao::dbOpenSnapshot, {App().gCorrel});
        for (; !rs->Eof(); rs->MoveNext())
            propias << rs->Fields(0).Value().toText() + QLatin1Char('=') + rs->Fields(1).Value().toText();
        // Boxes 1 to 899 are formatted like CASILLA, zero-padded to three digits: box 7 gives
        // "007=" followed by its value. Empty slots are skipped.
        for (int n = 1; n <= 899; ++n)
            if (!Impresion().gValores[static_cast<size_t>(n)].isEmpty())
                leidas << QStringLiteral("%1=").arg(n, 3, 10, QLatin1Char('0')) + Impresion().gValores[static_cast<size_t>(n)];
        // Rows with an empty i_valor are dropped, since the empty slots of gValores were not
        // listed either.
        propias.removeIf([](const QString& p) { return p.endsWith(QLatin1Char('=')); });
        EXPECT_EQ(leidas.join(QLatin1Char(' ')).toStdString(), propias.join(QLatin1Char(' ')).toStdString());
        // correl[2] is '1' only for "001", whose order number was inserted as "654321".
        EXPECT_EQ(Impresion().gNumOrdenImp.toStdString(), correl[2] == '1' ? "654321" : "123456");
    }
    // The second sending's report is the one it had alone.
    EXPECT_TRUE(lee(App().gArchivo) == lee(archivoPrueba(QStringLiteral("esperados/amazonia_2013_enviada.PRN"))));
    EXPECT_EQ(msgs_->Count(), 0);
}

} // namespace
