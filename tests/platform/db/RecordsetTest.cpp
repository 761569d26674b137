/*
 * Tests Recordset behaviour over the fixture's tables: field lookup, the AddNew/Edit/Update
 * buffer, deletion, navigation, updatability and Requery. Most tests write rows with addLoss or
 * Execute, open a set, act on it, and then read back through a second snapshot or Cuenta. The
 * checks cover the order of calls a set needs (AddNew or Edit before assignment and Update), which
 * sets refuse writes, and the number each refused call throws.
 */
#include "DbFixture.h"

#include <gtest/gtest.h>

using dao::Kind;
using dao::Variant;
using dbtest::DbFixture;
using dbtest::errorOf;
using zav::prueba::OtraConexion;

namespace {

// The query selects one loss row by its full primary key. lossKey supplies the four bound values
// in placeholder order, and TIP_DOC_D is fixed at 6 in the text.
const QString kLossRow = QStringLiteral(
    "SELECT * FROM F0947_PTCEA WHERE DOC_ID_D = ? AND TIP_DOC_D = 6 AND PERIODO = ? AND FORMULARIO = ? AND ANHO = ?");

dao::Params lossKey(const QString& anho)
{
    return {QStringLiteral("20000000001"), QStringLiteral("201305"), QStringLiteral("0947"), anho};
}

TEST_F(DbFixture, FieldsByCaseInsensitiveNameAndByPosition)
{
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT Anho, importe AS Detalle FROM F0947_PTCEA"),
                                 dao::dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(QStringLiteral("ANHO")).Value().toText(), QStringLiteral("2012"));
    // Lookup by name ignores case, but Name() returns the name as the query spelled it.
    EXPECT_EQ(rs->Fields(QStringLiteral("anho")).Name(), QStringLiteral("Anho"));
    EXPECT_EQ(rs->Fields(QStringLiteral("detalle")).Value().toText(), QStringLiteral("15000"));
    EXPECT_EQ(rs->Fields(1).Value().toText(), QStringLiteral("15000"));
    // The alias names the field, not the column behind it.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("importe")); }), 3265);
    // Valid indexes run from 0 to the field count minus 1. Both 2 and -1 fall outside the two
    // selected fields and give the same 3265 as an unknown name.
    EXPECT_EQ(errorOf([&] { rs->Fields(2); }), 3265);
    EXPECT_EQ(errorOf([&] { rs->Fields(-1); }), 3265);
}

TEST_F(DbFixture, AddNewStartsFromDefaultsAndStoresConvertedValues)
{
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM CONT WHERE DOC_ID_D = ?"), dao::dbOpenDynaset,
                                 {QStringLiteral("20000000001")});
    ASSERT_TRUE(rs->Eof() && rs->Bof());
    rs->AddNew();
    // After AddNew, each field holds its column's DEFAULT (0 for SEMANA, "0" for ESTADO), or null
    // where none is declared.
    EXPECT_TRUE(rs->Fields(QStringLiteral("SEMANA")).Value() == Variant::fromLong(0));
    EXPECT_TRUE(rs->Fields(QStringLiteral("ESTADO")).Value() == Variant("0"));
    EXPECT_TRUE(rs->Fields(QStringLiteral("NOMBRE")).Value().isNull());
    // Lookup for writes also ignores case, so the lower-case names find CONT's upper-case columns.
    rs->Fields(QStringLiteral("tip_doc_d")) = QStringLiteral("6");
    rs->Fields(QStringLiteral("doc_id_d")) = QStringLiteral("20000000001");
    rs->Fields(QStringLiteral("nombre")).setValue(QStringLiteral("Comercial Ñandú"));
    // Converted on assignment: what the row check value reads is already a byte.
    EXPECT_TRUE(rs->Fields(0).Value() == Variant::fromByte(6));
    rs->Update();
    // The set opened empty, yet after Update its RecordCount is 1 without a requery.
    EXPECT_EQ(rs->RecordCount(), 1);

    auto back = db_->OpenRecordset(QStringLiteral("SELECT * FROM CONT"), dao::dbOpenSnapshot);
    ASSERT_EQ(back->RecordCount(), 1);
    // The columns of SELECT * follow the CREATE TABLE order: TIP_DOC_D, DOC_ID_D, SEMANA, NOMBRE.
    // SEMANA kept its default of 0.
    EXPECT_TRUE(back->Fields(0).Value() == Variant::fromByte(6));
    EXPECT_TRUE(back->Fields(1).Value() == Variant("20000000001"));
    EXPECT_TRUE(back->Fields(2).Value() == Variant::fromLong(0));
    EXPECT_TRUE(back->Fields(3).Value() == Variant(QStringLiteral("Comercial Ñandú")));
}

TEST_F(DbFixture, EditChangesOnlyThatRowAndDeleteRemovesIt)
{
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2011"), QStringLiteral("700"));
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));

    auto rs = db_->OpenRecordset(kLossRow, dao::dbOpenDynaset, lossKey(QStringLiteral("2012")));
    ASSERT_FALSE(rs->Eof());
    rs->Edit();
    // An integer assigned to the text column Importe reads back below as "16000".
    rs->Fields(QStringLiteral("Importe")) = 16000;
    rs->Fields(QStringLiteral("cNumero")) = QStringLiteral("271731");
    rs->Update();
    EXPECT_EQ(rs->Fields(QStringLiteral("importe")).Value().toText(), QStringLiteral("16000"));

    auto all = db_->OpenRecordset(QStringLiteral("SELECT Anho, Importe, cnumero FROM F0947_PTCEA ORDER BY Anho"),
                                  dao::dbOpenSnapshot);
    // The 2011 row keeps Importe 700 and the "0" in cnumero that addLoss wrote, so Edit changed
    // only the keyed row.
    EXPECT_EQ(all->Fields(1).Value().toText(), QStringLiteral("700"));
    EXPECT_EQ(all->Fields(2).Value().toText(), QStringLiteral("0"));
    all->MoveNext();
    EXPECT_EQ(all->Fields(1).Value().toText(), QStringLiteral("16000"));
    EXPECT_EQ(all->Fields(2).Value().toText(), QStringLiteral("271731"));

    // No type is given here, and Delete works on the resulting set.
    auto del = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA ORDER BY Anho"));
    del->Delete();
    // Reading the current row after Delete fails with 3167 until the position moves, while
    // RecordCount has already dropped to 1.
    EXPECT_EQ(errorOf([&] { del->Fields(0).Value(); }), 3167);
    EXPECT_EQ(del->RecordCount(), 1);
    del->MoveNext();
    EXPECT_EQ(del->Fields(QStringLiteral("anho")).Value().toText(), QStringLiteral("2012"));
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 1);
}

TEST_F(DbFixture, ColumnListDynasetInsertsOnlyItsColumns)
{
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT DOC_ID_D, NOMBRE FROM CONT"));
    ASSERT_TRUE(rs->Updatable());
    rs->AddNew();
    rs->Fields(0) = QStringLiteral("10000000002");
    // Only DOC_ID_D is written. TIP_DOC_D lies outside the set and NOMBRE is unset, so both come
    // back null, while SEMANA gets its default 0.
    rs->Update();
    auto back = db_->OpenRecordset(QStringLiteral("SELECT * FROM CONT"), dao::dbOpenSnapshot);
    EXPECT_TRUE(back->Fields(QStringLiteral("tip_doc_d")).Value().isNull());
    EXPECT_TRUE(back->Fields(QStringLiteral("semana")).Value() == Variant::fromLong(0));
    EXPECT_TRUE(back->Fields(QStringLiteral("nombre")).Value().isNull());
}

TEST_F(DbFixture, WriteErrorsOfTheRecordset)
{
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));
    auto dyn = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA"));
    auto snap = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA"), dao::dbOpenSnapshot);
    auto empty = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA WHERE Anho = ?"),
                                    dao::dbOpenDynaset, {QStringLiteral("1999")});
    // The cases share three sets and run in order. Writing before AddNew or Edit gives 3020,
    // writes on the snapshot give 3027, and having no current row gives 3021. The last case calls
    // MovePrevious twice because the first call only reaches BOF.
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"Update without AddNew or Edit", [&] { dyn->Update(); }, 3020},
        {"CancelUpdate without AddNew or Edit", [&] { dyn->CancelUpdate(); }, 3020},
        {"assignment without Edit", [&] { dyn->Fields(5) = QStringLiteral("1"); }, 3020},
        {"AddNew on a snapshot", [&] { snap->AddNew(); }, 3027},
        {"Edit on a snapshot", [&] { snap->Edit(); }, 3027},
        {"Delete on a snapshot", [&] { snap->Delete(); }, 3027},
        {"assignment on a snapshot", [&] { snap->Fields(5) = QStringLiteral("1"); }, 3027},
        {"reading at EOF", [&] { empty->Fields(0).Value(); }, 3021},
        {"Edit at EOF", [&] { empty->Edit(); }, 3021},
        {"Delete at EOF", [&] { empty->Delete(); }, 3021},
        {"MoveNext at EOF", [&] { empty->MoveNext(); }, 3021},
        {"MoveFirst on no rows", [&] { empty->MoveFirst(); }, 3021},
        {"MovePrevious at BOF", [&] { dyn->MovePrevious(); dyn->MovePrevious(); }, 3021},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.call), c.error) << c.what;
}

TEST_F(DbFixture, ConversionErrorsOnAssignmentLeaveTheBufferAsItWas)
{
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA"));
    rs->AddNew();
    // A non-number fails for the byte column with 3421, and five characters for a Text(4) column
    // fail with 3163. Neither failure leaves a value in the buffer.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("tip_doc_d")) = QStringLiteral("seis"); }), 3421);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("formulario")) = QStringLiteral("09470"); }), 3163);
    EXPECT_TRUE(rs->Fields(QStringLiteral("tip_doc_d")).Value().isNull());
    EXPECT_TRUE(rs->Fields(QStringLiteral("formulario")).Value().isNull());
    // The add stays open after the errors, so valid values followed by Update store the row.
    rs->Fields(QStringLiteral("tip_doc_d")) = 6;
    rs->Fields(QStringLiteral("formulario")) = QStringLiteral("0947");
    rs->Update();
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 1);
}

TEST_F(DbFixture, DuplicateKeyIs3022AndKeepsTheEditOpen)
{
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));
    auto rs = db_->OpenRecordset(kLossRow, dao::dbOpenDynaset, lossKey(QStringLiteral("2013")));
    rs->AddNew();
    rs->Fields(QStringLiteral("tip_doc_d")) = 6;
    rs->Fields(QStringLiteral("doc_id_d")) = QStringLiteral("20000000001");
    rs->Fields(QStringLiteral("periodo")) = QStringLiteral("201305");
    rs->Fields(QStringLiteral("formulario")) = QStringLiteral("0947");
    rs->Fields(QStringLiteral("anho")) = QStringLiteral("2012");
    // The 2012 key already exists. After the 3022 the set stays in add mode with its buffer kept,
    // so changing only anho and updating again succeeds.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3022);
    EXPECT_EQ(rs->EditMode(), dao::dbEditAdd);
    rs->Fields(QStringLiteral("anho")) = QStringLiteral("2013");
    rs->Update();
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 2);
}

TEST_F(DbFixture, RequiredFieldLeftNullIs3314)
{
    db_->Execute(QStringLiteral("CREATE TABLE R (a TEXT(3) NOT NULL, b LONG)"));
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM R"));
    rs->AddNew();
    rs->Fields(1) = 1;
    // Column a is NOT NULL and was never set, so Update fails with 3314.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3314);
}

TEST_F(DbFixture, QueriesOverSeveralTablesOrExpressionsAreReadOnly)
{
    db_->Execute(QStringLiteral("INSERT INTO CONT (TIP_DOC_D, DOC_ID_D, NOMBRE) VALUES (6, '20000000001', 'A')"));
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));
    const QString queries[] = {
        QStringLiteral("SELECT A.Anho, B.NOMBRE FROM F0947_PTCEA AS A, CONT AS B WHERE A.doc_id_d = B.doc_id_d"),
        QStringLiteral("SELECT A.Anho FROM F0947_PTCEA AS A, CONT AS B WHERE A.doc_id_d = B.doc_id_d"),
        QStringLiteral("SELECT max(Anho) AS m FROM F0947_PTCEA"),
        QStringLiteral("SELECT Anho, Importe || 'x' AS i FROM F0947_PTCEA"),
        QStringLiteral("SELECT DISTINCT Anho FROM F0947_PTCEA"),
        QStringLiteral("SELECT Anho FROM F0947_PTCEA GROUP BY Anho"),
    };
    // Each query joins tables, computes a value or collapses rows. The dynaset still reads its one
    // row, but it reports itself not updatable and Edit gives 3027.
    for (const QString& q : queries) {
        auto rs = db_->OpenRecordset(q, dao::dbOpenDynaset);
        EXPECT_FALSE(rs->Updatable()) << q.toStdString();
        EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3027) << q.toStdString();
        EXPECT_EQ(rs->RecordCount(), 1) << q.toStdString();
    }
}

TEST_F(DbFixture, NavigationCountAndAbsolutePosition)
{
    for (const char* anho : {"2009", "2010", "2011", "2012"})
        addLoss(QStringLiteral("20000000001"), QString::fromLatin1(anho), QStringLiteral("1"));
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT Anho FROM F0947_PTCEA ORDER BY Anho"), dao::dbOpenSnapshot);
    // Full count at once, without MoveLast.
    EXPECT_EQ(rs->RecordCount(), 4);
    // Positions are zero-based, and past the last row AbsolutePosition is -1.
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->Fields(0).Value().toText(), QStringLiteral("2011"));
    // 4 is one past the last of four rows. It is refused with 3001, and the position stays at 2.
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(4); }), 3001);
    EXPECT_EQ(rs->AbsolutePosition(), 2);

    std::vector<QString> seen;
    // The loop starts with MoveFirst because the set was left at position 2.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        seen.push_back(rs->Fields(0).Value().toText());
    EXPECT_EQ(seen, (std::vector<QString>{"2009", "2010", "2011", "2012"}));
}

TEST_F(DbFixture, OpenRecordsetHoldsNoLockOnTheFile)
{
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA"));
    OtraConexion other(archivo_);
    // While rs is open, another connection can still take an exclusive lock, so the open set holds
    // nothing that blocks it.
    EXPECT_EQ(other.Ejecuta("BEGIN EXCLUSIVE"), SQLITE_OK);
    other.Ejecuta("ROLLBACK");
    // A row another program removed in the meantime is reported, not silently re-created.
    other.Ejecuta("DELETE FROM F0947_PTCEA");
    rs->Edit();
    rs->Fields(QStringLiteral("importe")) = QStringLiteral("1");
    // Edit still works after the row has vanished, but Update finds no row and gives 3167 instead
    // of inserting, so the table stays empty.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3167);
    EXPECT_EQ(Cuenta(QStringLiteral("F0947_PTCEA")), 0);
}

TEST_F(DbFixture, RequeryReadsTheTableAgain)
{
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM F0947_PTCEA WHERE doc_id_d = ?"),
                                 dao::dbOpenSnapshot, {QStringLiteral("20000000001")});
    EXPECT_TRUE(rs->Eof());
    addLoss(QStringLiteral("20000000001"), QStringLiteral("2012"), QStringLiteral("15000"));
    addLoss(QStringLiteral("20000000009"), QStringLiteral("2012"), QStringLiteral("15000"));
    // Requery runs the statement again with its original parameter. Of the two new rows only doc
    // 20000000001 matches, so the count is 1.
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_FALSE(rs->Eof());
}

// Thousands of rows read at once, texts long and short among them: every field of every
// row reads back as stored, going forward, backward and by position, also once some rows
// are deleted through the set.
TEST_F(DbFixture, ThousandsOfRowsReadBackWhole)
{
    constexpr int kFilas = 3000;
    const auto nombre = [](int i) {
        // Row 1234 holds a 20000-character name. Every other name repeats "NOMBRE i Ñ" 1 to 5
        // times, by i % 5, so lengths vary from row to row.
        return i == 1234 ? QString(20000, QLatin1Char('L')) : QStringLiteral("NOMBRE %1 Ñ").arg(i).repeated(1 + i % 5);
    };
    // One transaction wraps the 3000 inserts. For every third row (i % 3 == 0) an empty Variant
    // stores null in ESTADO, overriding its DEFAULT "0".
    db_->BeginTrans();
    for (int i = 0; i < kFilas; ++i)
        db_->Execute(QStringLiteral("INSERT INTO CONT (TIP_DOC_D, DOC_ID_D, SEMANA, NOMBRE, ESTADO) VALUES (6, ?, ?, ?, ?)"),
                     0, {QString::number(20000000000LL + i), i, nombre(i), i % 3 ? Variant(QStringLiteral("1")) : Variant()});
    db_->CommitTrans();

    auto rs = db_->OpenRecordset(QStringLiteral("SELECT SEMANA, DOC_ID_D, NOMBRE, ESTADO FROM CONT ORDER BY SEMANA"));
    ASSERT_EQ(rs->RecordCount(), kFilas);
    // SEMANA equals i, and the set is ordered by SEMANA, so position i must hold the values built
    // from i.
    const auto igual = [&](int i) {
        return rs->Fields(0).Value() == Variant::fromLong(i)
               && rs->Fields(1).Value().toText() == QString::number(20000000000LL + i)
               && rs->Fields(2).Value().toText() == nombre(i)
               && (i % 3 ? rs->Fields(3).Value().toText() == QStringLiteral("1") : rs->Fields(3).Value().isNull());
    };
    for (int i = 0; i < kFilas; ++i, rs->MoveNext())
        ASSERT_TRUE(igual(i)) << i;
    EXPECT_TRUE(rs->Eof());
    rs->MoveLast();
    // The backward pass starts with MoveLast because the forward loop ended at EOF.
    for (int i = kFilas - 1; i >= 0; --i, rs->MovePrevious())
        ASSERT_TRUE(igual(i)) << i;
    // The jumps go out of order, to both ends of the set and to the long-name row 1234.
    for (int i : {2999, 0, 503, 504, 505, 1234, 1361, 1362, 2040, 2041}) {
        rs->setAbsolutePosition(i);
        EXPECT_EQ(rs->AbsolutePosition(), i);
        EXPECT_TRUE(igual(i)) << i;
    }

    // Row 10 deleted: every later row is one place earlier.
    rs->setAbsolutePosition(10);
    rs->Delete();
    // After Delete the set still stands on the removed row. MoveNext reaches the row built from
    // 11, which is now at position 10.
    rs->MoveNext();
    EXPECT_TRUE(igual(11));
    EXPECT_EQ(rs->AbsolutePosition(), 10);
    // Position 2000 now holds the row built from i = 2001, and the count has dropped by one to
    // 2999.
    rs->setAbsolutePosition(2000);
    EXPECT_TRUE(igual(2001));
    EXPECT_EQ(rs->RecordCount(), kFilas - 1);
}

} // namespace
