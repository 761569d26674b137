/*
 * Provides the shared setup for the database tests. errorOf turns a thrown DaoError into its
 * number. DbFixture creates two tables in the base test's database and adds a helper that inserts
 * rows into one of them.
 */
#pragma once

#include "tests/support/BasePrueba.h"

#include <functional>

namespace dbtest {

// The error number a call throws, 0 when it throws none.
inline int errorOf(const std::function<void()>& f)
{
    // Only DaoError is caught, so any other exception still reaches the test and fails it.
    try {
        f();
    } catch (const dao::DaoError& e) {
        return e.Number;
    }
    return 0;
}

// A fresh database with a few tables shaped like the module's.
class DbFixture : public zav::prueba::BasePrueba {
protected:
    void SetUp() override
    {
        BasePrueba::SetUp();
        // A fatal failure in the base setup stops here, so no CREATE TABLE runs on a database that
        // did not set up.
        if (HasFatalFailure())
            return;
        Ejecuta(QStringLiteral(
            "CREATE TABLE F0947_PTCEA ([tip_doc_d] Byte, [doc_id_d] text(15), [periodo] Text(6), "
            "[formulario] Text (4), [Anho] text(4), [Importe] text(15), [cnumero] Text(6), "
            "CONSTRAINT PK_F0947_PTCEA PRIMARY KEY ([tip_doc_d], [doc_id_d], [periodo], [formulario], [Anho]))"));
        Ejecuta(QStringLiteral(
            "CREATE TABLE CONT (TIP_DOC_D BYTE, DOC_ID_D TEXT(15), SEMANA LONG NOT NULL DEFAULT 0, "
            "NOMBRE TEXT(60), ESTADO TEXT(1) DEFAULT '0')"));
    }

    void addLoss(const QString& doc, const QString& anho, const QString& importe)
    {
        // Every key column except doc and Anho is fixed, so two calls with the same doc and anho
        // break the primary key.
        Ejecuta(QStringLiteral("INSERT INTO F0947_PTCEA VALUES (6, ?, '201305', '0947', ?, ?, '0')"), {doc, anho, importe});
    }
};

} // namespace dbtest
