/*
 * Gives each test a fresh database with the header, box and act tables and their H-prefixed
 * sending copies, built from the integrator's schema, plus the two loss tables written out by
 * hand. Guarda plants rows with plain SQL, without going through the store, so a test can set up
 * what another program would have left. FilasFuera, Casillas and ControlesCorrectos then read back
 * what the store's calls did. Every helper defaults to the key made of kRuc, kPeriodo and
 * kFormulario.
 */
#pragma once
// A fresh database with the declaration tables as the host and the installer make them,
// and a few ways to look at what the store left there.
#include "almacen/AlmacenDeclaracion.h"

#include "common/CalculaControl.h"
#include "integrador/Schema.h"
#include "tests/support/BasePrueba.h"

#include "../common/QtPrinters.h"

#include <map>

namespace almacentest {

inline const QString kRuc = QStringLiteral("20100070970");
inline const QString kPeriodo = QStringLiteral("201405");
inline const QString kFormulario = QStringLiteral("0947");

class AlmacenFixture : public zav::prueba::BasePrueba {
protected:
    void SetUp() override
    {
        BasePrueba::SetUp();
        if (HasFatalFailure())
            return;
        // Each of these six names must be found by FindTable, whose result is dereferenced.
        for (const char* t : {"CAB", "DET", "ACTA", "HCAB", "HDET", "HACTA"})
            Ejecuta(integrador::CreateTableSql(*integrador::FindTable(QString::fromLatin1(t))));
        // The installer's loss tables.
        for (const char* correl : {"", "[Correl] TEXT(3) NOT NULL, "}) {
            // The loop runs twice: the empty string gives F0947_PTCEA keyed by the four key
            // columns and Anho, and the second pass gives HF0947_PTCEA, with a Correl column that
            // also joins the primary key.
            const QString h = *correl ? QStringLiteral("H") : QString();
            Ejecuta(QStringLiteral("CREATE TABLE %1F0947_PTCEA ([tip_doc_d] BYTE NOT NULL, [doc_id_d] TEXT(15) "
                                   "NOT NULL, [periodo] TEXT(6) NOT NULL, [formulario] TEXT(4) NOT NULL, %2"
                                   "[Anho] TEXT(4) NOT NULL, [Importe] TEXT(15), [cnumero] TEXT(6), PRIMARY KEY "
                                   "([tip_doc_d], [doc_id_d], [periodo], [formulario], %3[Anho]))")
                        .arg(h, QString::fromLatin1(correl), *correl ? QStringLiteral("[Correl], ") : QString()));
        }
    }

    static almacen::ClaveDeclaracion Clave(const QString& ruc = kRuc, const QString& periodo = kPeriodo)
    {
        return almacen::ClaveDeclaracion::Guardada(ruc, periodo, kFormulario);
    }

    // A stored declaration as another program would leave it: a header, box rows, an act
    // row and loss rows.
    void Guarda(const almacen::ClaveDeclaracion& c, const QString& cNumero, const std::map<QString, QString>& casillas,
                const QStringList& anhos = {})
    {
        // For a sending, rows go to the H tables with a CORREL column whose value is inlined,
        // quoted, in the SQL: Correl "001" yields "'001', " ahead of the SEMANA value 0. The other
        // values are bound.
        const QString h = c.EsEnvio() ? QStringLiteral("H") : QString();
        const QString correl = c.EsEnvio() ? QStringLiteral("'") + *c.Correl + QStringLiteral("', ") : QString();
        const QString columnaCorrel = c.EsEnvio() ? QStringLiteral("CORREL, ") : QString();
        const dao::Params k{c.Documento, c.Periodo, c.Formulario};
        // Every planted header has document type 6, week 0 and estado 0; the given cNumero lets a
        // test plant an unfinished header with "0" or a finished one with another value.
        Ejecuta(QStringLiteral("INSERT INTO %1CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, %2SEMANA, fec_pro, estado, "
                               "cNumero) VALUES (6, ?, ?, ?, %3 0, '01/05/2014', 0, ?)")
                    .arg(h, columnaCorrel, correl),
                {c.Documento, c.Periodo, c.Formulario, cNumero});
        // Box rows go in the map's code order, each with idcasilla '01' and the literal check
        // value 'X'.
        for (const auto& [casilla, valor] : casillas)
            Ejecuta(QStringLiteral("INSERT INTO %1DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, %2SEMANA, CASILLA, "
                                   "i_valor, idcasilla, cNumero) VALUES (6, ?, ?, ?, %3 0, ?, ?, '01', 'X')")
                        .arg(h, columnaCorrel, correl),
                    {c.Documento, c.Periodo, c.Formulario, casilla, valor});
        Ejecuta(QStringLiteral("INSERT INTO %1ACTA (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, %2SEMANA, ITEM) "
                               "VALUES (6, ?, ?, ?, %3 0, '001')")
                    .arg(h, columnaCorrel, correl),
                k);
        // Each loss year gets amount '1000', so a planted year reads back as "2012=1000".
        for (const QString& anho : anhos)
            Ejecuta(QStringLiteral("INSERT INTO %1F0947_PTCEA (tip_doc_d, doc_id_d, periodo, formulario, %2Anho, "
                                   "Importe, cnumero) VALUES (6, ?, ?, ?, %3 ?, '1000', 'X')")
                        .arg(h, columnaCorrel, correl),
                    {c.Documento, c.Periodo, c.Formulario, anho});
    }

    // Every row of the declaration tables that lies outside the stored declaration's key
    // and its sendings' (another form, taxpayer or period), one line each, sorted.
    QStringList FilasFuera(const almacen::ClaveDeclaracion& c)
    {
        // Sending rows share DOC_ID_D, PERIODO and FORMULARIO with their declaration, so the same
        // filter leaves them out of the H tables too.
        QStringList filas;
        for (const char* t : {"CAB", "DET", "ACTA", "F0947_PTCEA", "HCAB", "HDET", "HACTA", "HF0947_PTCEA"}) {
            auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE NOT (DOC_ID_D=? AND PERIODO=? AND "
                                                        "FORMULARIO=?)")
                                             .arg(QString::fromLatin1(t)),
                                         dao::dbOpenSnapshot, {c.Documento, c.Periodo, c.Formulario});
            for (; !rs->Eof(); rs->MoveNext()) {
                // Each row becomes its table name followed by every field, joined by '|'. The list
                // is sorted so that two snapshots compare equal whatever order the rows came back
                // in.
                QString fila = QString::fromLatin1(t);
                for (int i = 0; i < rs->FieldCount(); ++i)
                    fila += QLatin1Char('|') + rs->Fields(i).Value().toText();
                filas << fila;
            }
        }
        filas.sort();
        return filas;
    }

    // The box rows of a key, code to value.
    std::map<QString, QString> Casillas(const almacen::ClaveDeclaracion& c)
    {
        std::map<QString, QString> m;
        // A duplicate code keeps the last value read, and the map re-sorts by code, so the read
        // order asked for does not matter here.
        for (const almacen::Casilla& f : almacen::LeeCasillas(*db_, c, almacen::OrdenCasillas::Texto))
            m[f.Codigo] = f.Valor;
        return m;
    }

    // Every row of the key in the table has the check value of its own fields.
    void ControlesCorrectos(const QString& tabla, const almacen::ClaveDeclaracion& c, int clave)
    {
        // The key itself supplies the table name, the filter and the bound values.
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM ") + c.Tabla(tabla) + c.Filtro(), dao::dbOpenDynaset,
                                     c.Valores());
        ASSERT_FALSE(rs->Eof()) << tabla.toStdString();
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString guardado = rs->Fields(QStringLiteral("cNumero")).Value().toText();
            // The row is put in edit mode only for CalculaControl to compute from it. The edit is
            // then cancelled, so the check writes nothing.
            rs->Edit();
            EXPECT_EQ(guardado, zav::CalculaControl(*rs, clave)) << tabla.toStdString();
            rs->CancelUpdate();
        }
    }
};

} // namespace almacentest
