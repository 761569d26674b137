// Every test program prints Qt's texts as text when a comparison of them fails.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

TEST(ImpresorasQt, UnaComparacionFallidaMuestraElTexto)
{
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("Razón Social")), "\"Razón Social\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("RUC"), QStringLiteral("Periodo")}),
              "{ \"RUC\", \"Periodo\" }");
    EXPECT_EQ(::testing::PrintToString(QByteArray("0947\r\n")), "\"0947\\x0D\\x0A\"");
}
