/*
 * Tests how dao::Database transactions behave over a SQLite file that the fixture opens as db_,
 * using addLoss and Cuenta to write and count rows. It checks nesting, where only the outermost
 * commit writes to the file, and the error codes for unbalanced calls or a write lock held by
 * another connection. It also checks that Close undoes open work, how ContentVersion moves, and
 * the scoped dao::Transaccion, which rolls back unless Confirma is called. Each test opens further
 * connections to archivo_ to see what is really committed.
 */
#include "DbFixture.h"

#include "platform/db/Transaccion.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using dbtest::DbFixture;
using dbtest::errorOf;
using zav::prueba::OtraConexion;

namespace {

TEST_F(DbFixture, RollbackLeavesTheOldRows)
{
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2011"), QStringLiteral("700"));
    // The delete and the insert both run inside the transaction, so the count of 1 at the next
    // check is the new 2012 row alone. The rollback must then bring back the 2011/700 row.
    db_->BeginTrans();
    db_->Execute(QStringLiteral("DELETE FROM F0947_PTCEA"));
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA"));
    rs->AddNew();
    rs->Fields(0) = 6;
    rs->Fields(1) = QStringLiteral("20000000001");
    rs->Fields(4) = QStringLiteral("2012");
    rs->Update();
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 1);
    db_->Rollback();
    auto back = db_->OpenRecordset(QStringLiteral("SELECT Anho, Importe FROM F0947_PTCEA"), dao::dbOpenSnapshot);
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->Fields(0).Value().toText(), QStringLiteral("2011"));
    EXPECT_EQ(back->Fields(1).Value().toText(), QStringLiteral("700"));
}

TEST_F(DbFixture, NestedTransactionsCommitOnlyWithTheOutermost)
{
    db_->BeginTrans();
    addLoss(QStringLiteral("1"), QStringLiteral("2010"), QStringLiteral("1"));
    db_->BeginTrans();
    addLoss(QStringLiteral("1"), QStringLiteral("2011"), QStringLiteral("1"));
    db_->Rollback();   // the inner work only
    db_->BeginTrans();
    addLoss(QStringLiteral("1"), QStringLiteral("2012"), QStringLiteral("1"));
    // Committing an inner level only folds its work into the outer one. The level drops from 2 to
    // 1, and a fresh connection still sees no rows.
    db_->CommitTrans();
    EXPECT_EQ(db_->TransactionLevel(), 1);
    {
        // Nothing is visible to another program before the outer commit.
        auto other = dao::Database::Open(archivo_);
        EXPECT_EQ(other->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA"), dao::dbOpenSnapshot)
                      ->RecordCount(),
                  0);
    }
    db_->CommitTrans();
    auto other = dao::Database::Open(archivo_);
    auto rs = other->OpenRecordset(QStringLiteral("SELECT Anho FROM F0947_PTCEA ORDER BY Anho"), dao::dbOpenSnapshot);
    // 2010 comes from the outer level and 2012 from the second inner level, which was committed.
    // 2011 was undone by the inner rollback, so two rows remain.
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields(0).Value().toText(), QStringLiteral("2010"));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(0).Value().toText(), QStringLiteral("2012"));
}

TEST_F(DbFixture, CommitOrRollbackWithoutATransactionIs3034)
{
    // The level is 0 here. After the balanced Begin/Commit pair below, it is 0 again, so the third
    // commit fails with the same code.
    EXPECT_EQ(errorOf([&] { db_->CommitTrans(); }), 3034);
    EXPECT_EQ(errorOf([&] { db_->Rollback(); }), 3034);
    db_->BeginTrans();
    db_->CommitTrans();
    EXPECT_EQ(errorOf([&] { db_->CommitTrans(); }), 3034);
}

TEST_F(DbFixture, CloseRollsBackAnOpenTransaction)
{
    db_->BeginTrans();
    addLoss(QStringLiteral("1"), QStringLiteral("2010"), QStringLiteral("1"));
    // The row is added inside the open transaction, so closing must discard it; reopening the file
    // counts 0 rows.
    db_->Close();
    db_ = dao::Database::Open(archivo_);
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 0);
}

TEST_F(DbFixture, WriterOfAnotherConnectionMakesBeginWaitThenFail)
{
    OtraConexion other(archivo_);
    // BEGIN IMMEDIATE makes the other connection take SQLite's write lock before it inserts, and
    // it does not commit yet.
    ASSERT_EQ(other.Ejecuta("BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(other.Ejecuta("INSERT INTO CONT (DOC_ID_D) VALUES ('1')"), SQLITE_OK);
    // Readers still see the committed state meanwhile.
    EXPECT_EQ(Cuenta(QStringLiteral("CONT")), 0);
    // The failed begin must leave the level at 0, so nothing is left half-open to commit or roll
    // back later.
    EXPECT_EQ(errorOf([&] { db_->BeginTrans(); }), 3051);
    EXPECT_EQ(db_->TransactionLevel(), 0);
    other.Ejecuta("COMMIT");
    db_->BeginTrans();
    db_->Execute(QStringLiteral("INSERT INTO CONT (DOC_ID_D) VALUES ('2')"));
    db_->CommitTrans();
    // Once the lock is released, the other connection's row '1' and this connection's row '2' are
    // both committed.
    EXPECT_EQ(Cuenta(QStringLiteral("CONT")), 2);
}


// The version of the contents moves with every change a reader of this connection could
// see, whoever made it, and with nothing else; inside a transaction there is none to keep.
TEST_F(DbFixture, ContentVersionMovesWithEveryVisibleChange)
{
    const std::optional<dao::Database::Version> v0 = db_->ContentVersion();
    ASSERT_TRUE(v0);
    // A plain read must not move the version.
    Cuenta(QStringLiteral("CONT"));
    EXPECT_EQ(db_->ContentVersion(), v0);

    // Rows and schema changes, made by this connection and by another, must each give a version
    // different from the one just before.
    const std::pair<const char*, std::function<void()>> cambios[] = {
        {"another connection's row", [&] { OtraConexion(archivo_).Ejecuta("INSERT INTO CONT (NOMBRE) VALUES ('X')"); }},
        {"this connection's row", [&] { addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("1")); }},
        {"this connection's table", [&] { db_->Execute(QStringLiteral("CREATE TABLE OTRA (A TEXT)")); }},
        {"another connection's index", [&] { OtraConexion(archivo_).Ejecuta("CREATE INDEX OTRA_A ON OTRA (A)"); }},
    };
    std::optional<dao::Database::Version> antes = v0;
    for (const auto& [cambio, haz] : cambios) {
        haz();
        const std::optional<dao::Database::Version> v = db_->ContentVersion();
        EXPECT_TRUE(v && v != antes) << cambio;
        antes = v;
    }

    db_->BeginTrans();
    // With a transaction open the version is empty. The rollback changed nothing visible, so the
    // last version comes back.
    EXPECT_FALSE(db_->ContentVersion());
    db_->Rollback();
    EXPECT_EQ(db_->ContentVersion(), antes);
    // Two connections never share a version, even over the same contents.
    EXPECT_NE(dao::Database::Open(archivo_)->ContentVersion(), antes);
}

// The scoped transaction: kept only when confirmed; an exception or a refusal half-way
// leaves the old rows, and an enclosing transaction keeps its own work.
TEST_F(DbFixture, AScopedTransactionKeepsItsWorkOnlyWhenConfirmed)
{
    // filas is the row count expected after the scope.
    struct Caso {
        const char* nombre;
        bool confirma;
        bool lanza;
        int filas;
    };
    const Caso casos[] = {
        {"confirmed", true, false, 2},
        {"left without confirming", false, false, 1},
        {"left by an exception", false, true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts outside any transaction with the single 2010 row.
        db_->Execute(QStringLiteral("DELETE FROM F0947_PTCEA"));
        addLoss(QStringLiteral("1"), QStringLiteral("2010"), QStringLiteral("1"));
        try {
            dao::Transaccion t(*db_);
            db_->Execute(QStringLiteral("DELETE FROM F0947_PTCEA"));
            addLoss(QStringLiteral("1"), QStringLiteral("2011"), QStringLiteral("1"));
            addLoss(QStringLiteral("1"), QStringLiteral("2012"), QStringLiteral("1"));
            if (c.lanza)
                throw dao::DaoError(dao::err::DiskError);
            if (c.confirma)
                t.Confirma();
        } catch (const dao::DaoError&) {
        }
        EXPECT_EQ(db_->TransactionLevel(), 0);
        // Confirmed keeps the delete plus 2011 and 2012, which is 2 rows. Otherwise the scope
        // undoes the delete as well, leaving only 2010, which is 1 row.
        EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), c.filas);
    }

    // The table holds 2010 from the last case. The outer work adds 2013; the inner 2014 is undone
    // by Deshace alone. Leaving the scope must not touch the outer level, so the commit keeps 2
    // rows.
    db_->BeginTrans();
    addLoss(QStringLiteral("1"), QStringLiteral("2013"), QStringLiteral("1"));
    {
        dao::Transaccion t(*db_);
        addLoss(QStringLiteral("1"), QStringLiteral("2014"), QStringLiteral("1"));
        t.Deshace();
        EXPECT_EQ(db_->TransactionLevel(), 1);
    }
    EXPECT_EQ(db_->TransactionLevel(), 1);
    db_->CommitTrans();
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 2);
}

TEST_F(DbFixture, AScopedTransactionThatCannotBeginLeavesNothingToUndo)
{
    OtraConexion other(archivo_);
    ASSERT_EQ(other.Ejecuta("BEGIN IMMEDIATE"), SQLITE_OK);
    // The constructor throws, so no destructor runs, and the level stays 0.
    EXPECT_EQ(errorOf([&] { dao::Transaccion t(*db_); }), 3051);
    EXPECT_EQ(db_->TransactionLevel(), 0);
    other.Ejecuta("ROLLBACK");
    // A database closed inside the scope has nothing left to roll back.
    {
        dao::Transaccion t(*db_);
        addLoss(QStringLiteral("1"), QStringLiteral("2010"), QStringLiteral("1"));
        // Close rolls back the scoped work. The scope then ends on a closed database, and after
        // reopening the file the count is 0.
        db_->Close();
    }
    db_ = dao::Database::Open(archivo_);
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 0);
}

} // namespace
