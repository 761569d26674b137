/*
 * Tests Database::Execute, ExecuteRows, parameter binding in OpenRecordset, and the table
 * definitions, each on the fixture's database. A failure is checked through the number errorOf
 * extracts. A success is checked by reading rows back or counting them afterwards. The cases pin
 * down the rules the layer keeps: parameter counts must match, values never become SQL text, and a
 * statement reused by its text behaves as if newly prepared.
 */
#include "DbFixture.h"

#include <gtest/gtest.h>

using dao::Variant;
using dbtest::DbFixture;
using dbtest::errorOf;

namespace {

TEST_F(DbFixture, ExecuteErrorNumbers)
{
    // The cases run in order against one database. The successful INSERT and CREATE INDEX rows set
    // up the duplicate cases right after them, so reordering changes the expected numbers.
    struct Case {
        const char* sql;
        dao::Params params;
        int error;
    } cases[] = {
        {"DELETE FROM HF0947_PTCEA WHERE DOC_ID_D = ?", {QStringLiteral("1")}, 3078},
        {"CREATE TABLE f0947_ptcea (a LONG)", {}, 3010},
        {"DELETE FROM CONT WHERE DOC_ID_D = ? AND PERIODO = ?", {QStringLiteral("1")}, 3061},
        {"DELETE FROM CONT WHERE DOC_ID_D = ?", {QStringLiteral("1"), QStringLiteral("2")}, 3061},
        {"DELETE FROM CONT WHERE NO_SUCH_COLUMN = 1", {}, 3061},
        {"SELECT * FROM CONT", {}, 3065},
        {"DELETE FROM CONT; DELETE FROM F0947_PTCEA", {}, 3142},
        {"DELETE * FROM CONT", {}, 3075},
        {"INSERT INTO F0947_PTCEA VALUES (6, '1', '201305', '0947', '2012', '1', '0')", {}, 0},
        {"INSERT INTO F0947_PTCEA VALUES (6, '1', '201305', '0947', '2012', '2', '0')", {}, 3022},
        {"CREATE UNIQUE INDEX PK_CONT ON CONT (DOC_ID_D)", {}, 0},
        {"CREATE UNIQUE INDEX PK_CONT ON CONT (DOC_ID_D)", {}, 3283},
    };
    // Case does not matter in table names: "f0947_ptcea" already exists and gets 3010. Too few
    // parameters, too many, and an unknown column all give 3061. A SELECT gives 3065, two
    // statements in one text give 3142, and "DELETE *" gives 3075.
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { db_->Execute(QString::fromLatin1(c.sql), dao::dbInconsistent, c.params); }),
                  c.error)
            << c.sql;
    // A failing statement leaves the table as it was.
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 1);
}

TEST_F(DbFixture, ExecuteRowsWritesEachRowsOwnValuesAndStopsAtTheFirstError)
{
    // Texts of every form the binding treats apart: plain, empty, long, beyond ASCII.
    const QString largo(200, QLatin1Char('x'));
    // The rows are in Anho order, so the read-back below, sorted by Anho, meets them in this same
    // order. largo.left(15) keeps the long text within Importe's declared 15 characters.
    const std::vector<dao::Params> filas = {
        {6, QStringLiteral("1"), QStringLiteral("2010"), QStringLiteral("15000")},
        {6, QStringLiteral("22"), QStringLiteral("2011"), QString()},
        {6, QStringLiteral("333"), QStringLiteral("2012"), QStringLiteral("Ñandú 1")},
        {6, QStringLiteral("4444"), QStringLiteral("2013"), largo.left(15)},
    };
    const QString sql = QStringLiteral("INSERT INTO F0947_PTCEA VALUES (?, ?, '201305', '0947', ?, ?, '0')");
    // The result is 4, one for each parameter list written.
    EXPECT_EQ(db_->ExecuteRows(sql, filas), 4);
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT doc_id_d, Anho, Importe FROM F0947_PTCEA ORDER BY Anho"),
                                 dao::dbOpenSnapshot);
    for (const dao::Params& f : filas) {
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Fields(0).Value().toText(), f[1].toText());
        EXPECT_EQ(rs->Fields(1).Value().toText(), f[2].toText());
        EXPECT_EQ(rs->Fields(2).Value().toText(), f[3].toText());
        rs->MoveNext();
    }
    // The second row repeats a key: the error is the engine's, and the rows after it stay out.
    db_->Execute(QStringLiteral("DELETE FROM F0947_PTCEA"));
    // Only the first copy of filas[0] lands. The rows the call wrote before the error are not
    // undone, so one row remains.
    const std::vector<dao::Params> repetida = {filas[0], filas[0], filas[2]};
    EXPECT_EQ(errorOf([&] { db_->ExecuteRows(sql, repetida); }), 3022);
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 1);
}

TEST_F(DbFixture, MissingTableNamesItInTheDescription)
{
    try {
        db_->OpenRecordset(QStringLiteral("SELECT * FROM HDET"), dao::dbOpenSnapshot);
        FAIL();
    } catch (const dao::DaoError& e) {
        EXPECT_EQ(e.Number, 3078);
        // The description quotes the missing table's name as the statement spelled it.
        EXPECT_TRUE(e.Description.contains(QStringLiteral("'HDET'"))) << e.Description.toStdString();
    }
}

TEST_F(DbFixture, ExecuteCountsRowsAndAcceptsATrailingSemicolon)
{
    for (const char* anho : {"2010", "2011", "2012"})
        addLoss(QStringLiteral("20000000001"), QString::fromLatin1(anho), QStringLiteral("1"));
    // Anho < '2012' matches 2010 and 2011, giving 2. The trailing " ; " with its spaces must not
    // count as a second statement, which Execute would refuse with 3142.
    EXPECT_EQ(db_->Execute(QStringLiteral("DELETE FROM F0947_PTCEA WHERE Anho < ? ; "), 16, {QStringLiteral("2012")}),
              2);
    // RecordsAffected repeats the count of the last Execute, and a CREATE TABLE sets it to 0.
    EXPECT_EQ(db_->RecordsAffected(), 2);
    db_->Execute(QStringLiteral("CREATE TABLE X (a LONG)"));
    EXPECT_EQ(db_->RecordsAffected(), 0);
    // The look-ups end their statements like this: "... WHERE numero='030' ; ".
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT Anho FROM F0947_PTCEA WHERE Anho = ? ; "),
                                 dao::dbOpenSnapshot, {QStringLiteral("2012")});
    EXPECT_EQ(rs->RecordCount(), 1);
}

TEST_F(DbFixture, QuotesInValuesAreData)
{
    const QString names[] = {QStringLiteral("O'Brien"), QStringLiteral("x' OR '1'='1"),
                             QStringLiteral("a\"b;--"), QStringLiteral("?")};
    // Each name is bound as a parameter. Quotes, semicolons, comment marks and a literal "?" stay
    // data and never add a placeholder or a statement.
    for (const QString& n : names)
        db_->Execute(QStringLiteral("INSERT INTO CONT (TIP_DOC_D, DOC_ID_D, NOMBRE) VALUES (6, ?, ?)"), 0,
                     {QStringLiteral("20000000001"), n});
    for (const QString& n : names) {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT NOMBRE FROM CONT WHERE NOMBRE = ?"), dao::dbOpenSnapshot,
                                     {n});
        ASSERT_EQ(rs->RecordCount(), 1) << n.toStdString();
        EXPECT_EQ(rs->Fields(0).Value().toText(), n);
    }
    auto none = db_->OpenRecordset(QStringLiteral("SELECT * FROM CONT WHERE NOMBRE = ?"), dao::dbOpenSnapshot,
                                   {QStringLiteral("' OR 1=1 --")});
    // Text that would widen the WHERE if pasted in is only compared as a value, so nothing
    // matches.
    EXPECT_TRUE(none->Eof());
    // The bound "O''Brien" is stored with both quotes, because parameters do not undo doubling.
    // Exactly one row has the old name.
    EXPECT_EQ(db_->Execute(QStringLiteral("UPDATE CONT SET NOMBRE = ? WHERE NOMBRE = ?"), 0,
                           {QStringLiteral("O''Brien"), QStringLiteral("O'Brien")}),
              1);
    // In LIKE, the pattern O''% matches the doubled quotes literally as well.
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT NOMBRE FROM CONT WHERE NOMBRE LIKE ?"), dao::dbOpenSnapshot,
                                 {QStringLiteral("O''%")});
    EXPECT_EQ(rs->Fields(0).Value().toText(), QStringLiteral("O''Brien"));
}

TEST_F(DbFixture, ParametersCompareAcrossKindsAsStored)
{
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));
    // A text "6" finds the byte column's 6, a number finds the text column's "2012".
    auto a = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA WHERE tip_doc_d = ?"), dao::dbOpenSnapshot,
                                {QStringLiteral("6")});
    EXPECT_EQ(a->RecordCount(), 1);
    auto b = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA WHERE Anho = ?"), dao::dbOpenSnapshot,
                                {2012});
    EXPECT_EQ(b->RecordCount(), 1);
    db_->Execute(QStringLiteral("CREATE TABLE SPOOL (CodRep TEXT(6), Fecha DATETIME)"));
    // The parameter below is only a date on the same day. The row must still be found, and it must
    // read back equal to the full QDateTime, time included.
    const QDateTime when(QDate(2013, 4, 30), QTime(17, 45, 3));
    db_->Execute(QStringLiteral("INSERT INTO SPOOL VALUES (?, ?)"), 0, {QStringLiteral("RCP001"), when});
    auto c = db_->OpenRecordset(QStringLiteral("SELECT Fecha FROM SPOOL WHERE Fecha > ?"), dao::dbOpenSnapshot,
                                {QDate(2013, 4, 30)});
    ASSERT_EQ(c->RecordCount(), 1);
    EXPECT_TRUE(c->Fields(0).Value() == Variant(when));
}

TEST_F(DbFixture, TableDefsListTablesWithFieldsInOrder)
{
    const auto defs = db_->TableDefs();
    // Only the two tables from SetUp exist, with F0947_PTCEA first. Each Type keeps the
    // declaration's own spelling, including the space in "Text (4)".
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].Name, QStringLiteral("F0947_PTCEA"));
    ASSERT_EQ(defs[0].Fields.size(), 7u);
    EXPECT_EQ(defs[0].Fields[0].Name, QStringLiteral("tip_doc_d"));
    EXPECT_EQ(defs[0].Fields[0].Type, QStringLiteral("Byte"));
    EXPECT_EQ(defs[0].Fields[3].Type, QStringLiteral("Text (4)"));
    EXPECT_EQ(defs[0].PrimaryKey, (QStringList{"tip_doc_d", "doc_id_d", "periodo", "formulario", "Anho"}));
    EXPECT_TRUE(defs[1].PrimaryKey.isEmpty());
    // TableExists ignores case, while the returned names keep the declared case.
    EXPECT_TRUE(db_->TableExists(QStringLiteral("f0947_ptcea")));
    EXPECT_FALSE(db_->TableExists(QStringLiteral("HF0947_PTCEA")));
}

TEST_F(DbFixture, AppendTableDefCreatesTheTableWithItsKey)
{
    dao::TableDef def;
    def.Name = QStringLiteral("HF0947_PTCEA");
    def.Fields = {{"tip_doc_d", "BYTE"}, {"doc_id_d", "TEXT(15)"}, {"Correl", "TEXT(3)"}, {"Anho", "TEXT(4)"},
                  {"semana", "LONG NOT NULL DEFAULT 0"}};
    def.PrimaryKey = {"tip_doc_d", "doc_id_d", "Correl", "Anho"};
    def.PrimaryKeyName = QStringLiteral("PK_HF0947_PTCEA");
    db_->AppendTableDef(def);
    EXPECT_TRUE(db_->TableExists(QStringLiteral("HF0947_PTCEA")));
    const QString ins = QStringLiteral("INSERT INTO HF0947_PTCEA (tip_doc_d, doc_id_d, Correl, Anho) VALUES (6, ?, ?, ?)");
    db_->Execute(ins, 0, {QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("2012")});
    // Inserting the same key twice gives 3022, which shows that PrimaryKey was applied to the new
    // table.
    EXPECT_EQ(errorOf([&] { db_->Execute(ins, 0, {QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("2012")}); }),
              3022);
    // Appending a definition whose table already exists gives 3010, the same number CREATE TABLE
    // gets through Execute.
    EXPECT_EQ(errorOf([&] { db_->AppendTableDef(def); }), 3010);
    def.Name = QStringLiteral("OTRA");
    // A type text carrying a second statement is refused with 3001, and CONT survives.
    def.Fields = {{"a", "TEXT(3); DROP TABLE CONT"}};
    def.PrimaryKey.clear();
    EXPECT_EQ(errorOf([&] { db_->AppendTableDef(def); }), 3001);
    EXPECT_TRUE(db_->TableExists(QStringLiteral("CONT")));
}

} // namespace

// Statements are kept prepared between calls: the same text must behave as new each time,
// also nested, across a change of the table, and after the file is closed and reopened.
TEST_F(DbFixture, RepeatedStatementsBehaveAsNew)
{
    const QString insert = QStringLiteral("INSERT INTO CONT (TIP_DOC_D, DOC_ID_D, NOMBRE) VALUES (6, ?, ?)");
    const QString select = QStringLiteral("SELECT NOMBRE FROM CONT WHERE DOC_ID_D = ?");
    db_->Execute(insert, 0, {QStringLiteral("1"), QStringLiteral("UNO")});
    // The failed call sits between two good uses of the same text. The next call must bind both of
    // its values afresh.
    EXPECT_EQ(errorOf([&] { db_->Execute(insert, 0, {QStringLiteral("2")}); }), 3061);
    db_->Execute(insert, 0, {QStringLiteral("2"), QStringLiteral("DOS")});

    // Two sets are open on the same text at once, and each must read the row for its own
    // parameter.
    auto outer = db_->OpenRecordset(select, dao::dbOpenSnapshot, {QStringLiteral("1")});
    auto inner = db_->OpenRecordset(select, dao::dbOpenSnapshot, {QStringLiteral("2")});
    EXPECT_EQ(outer->Fields(0).Value().toText(), QStringLiteral("UNO"));
    EXPECT_EQ(inner->Fields(0).Value().toText(), QStringLiteral("DOS"));

    // The table is remade without SEMANA and ESTADO, and the same insert and select texts must
    // work against the new shape.
    db_->Execute(QStringLiteral("DROP TABLE CONT"));
    db_->Execute(QStringLiteral("CREATE TABLE CONT (TIP_DOC_D BYTE, DOC_ID_D TEXT(15), NOMBRE TEXT(60))"));
    db_->Execute(insert, 0, {QStringLiteral("3"), QStringLiteral("TRES")});
    EXPECT_EQ(db_->OpenRecordset(select, dao::dbOpenSnapshot, {QStringLiteral("3")})->Fields(0).Value().toText(),
              QStringLiteral("TRES"));

    db_->Close();
    // After Close, the database is reopened from archivo_, and the row written before the close
    // must still be found.
    db_ = dao::Database::Open(archivo_);
    EXPECT_EQ(db_->OpenRecordset(select, dao::dbOpenSnapshot, {QStringLiteral("3")})->RecordCount(), 1);
}
