#pragma once
// A temporary folder for the tests of the file writers and openers, and its files' bytes.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CarpetaPrueba : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString ruta(const QString& nombre) const { return dir_.filePath(nombre); }
    static void pon(const QString& ruta, const QByteArray& bytes)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // "<no existe>" when the file cannot be read.
    static QByteArray lee(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }

    QTemporaryDir dir_;
};
