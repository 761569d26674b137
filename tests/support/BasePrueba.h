#pragma once
// A test's own database: a new empty file in a temporary folder, opened, to which each
// fixture adds the tables it needs; and another program's connection to the same file.
#include "platform/db/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace zav::prueba {

// Another program on the same file, through SQLite itself. espera: how long (ms) it waits
// for a lock someone else holds; 0 answers SQLITE_BUSY at once.
class OtraConexion {
public:
    explicit OtraConexion(const QString& archivo, int espera = 0)
    {
        if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << archivo.toStdString();
        sqlite3_busy_timeout(db_, espera);
    }
    ~OtraConexion() { sqlite3_close_v2(db_); }
    OtraConexion(const OtraConexion&) = delete;
    OtraConexion& operator=(const OtraConexion&) = delete;

    // Runs the statements of sql in turn; SQLite's result code (SQLITE_OK when all ran).
    int Ejecuta(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

class BasePrueba : public ::testing::Test {
protected:
    // A fixture's own SetUp calls this first and adds its tables unless HasFatalFailure().
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        archivo_ = dir_.filePath(QStringLiteral("ZAV.MDB"));
        dao::Database::CreateEmpty(archivo_);
        db_ = dao::Database::Open(archivo_);
    }

    void Ejecuta(const QString& sql, const dao::Params& p = {}) { db_->Execute(sql, 0, p); }

    // Rows of the table, or of "table condition" (" WHERE ...").
    int Cuenta(const QString& tabla, const QString& condicion = QString())
    {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + tabla + condicion, dao::dbOpenSnapshot);
        return static_cast<int>(rs->Fields(0).Value().toInt64());
    }

    QTemporaryDir dir_;
    QString archivo_;
    std::unique_ptr<dao::Database> db_;
};

} // namespace zav::prueba
