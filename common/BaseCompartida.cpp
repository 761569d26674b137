/*
 * Reaches the shared configuration and the shared database. Options are read from section Options
 * of KZ000.INI through the profile reader. The database is opened with a workgroup account
 * assembled at run time and the workgroup file in sysPath, but only after what stands at its
 * journal's name has been checked. A failed connection is turned into the text the user sees.
 */
#include "common/BaseCompartida.h"

#include "common/ArchivoRegular.h"
#include "common/Paths.h"
#include "common/Profile.h"
#include "common/Runtime.h"
#include "platform/db/Database.h"

namespace zav {

QString LeeOpcion(const QString& clave, QString* error)
{
    // The default is empty, so a missing key and an unreadable file both give ""; only *error
    // tells the two apart.
    return GetPrivateProfileString(QStringLiteral("Options"), clave, QString(), QStringLiteral("KZ000.INI"), error);
}

QString TextoConfiguracionIlegible(const QString& razon)
{
    return QStringLiteral("No se puede leer el archivo de configuración %1 (%2).")
        .arg(ProfilePath(QStringLiteral("KZ000.INI")), razon);
}

CuentaGrupo CuentaGrupoTrabajo()
{
    // Built from character codes so that the account never stands in the program's text.
    static const char16_t usuario[] = {0x5a, 0x41, 0x56, 0x30, 0x39, 0x34, 0x37, 0x55};
    // Each array is appended character by character in its order, eight characters for each field.
    static const char16_t clave[] = {0x4b, 0x5a, 0x39, 0x34, 0x37, 0x50, 0x57, 0x44};
    CuentaGrupo c;
    for (char16_t ch : usuario)
        c.Usuario += QChar(ch);
    for (char16_t ch : clave)
        c.Clave += QChar(ch);
    return c;
}

std::unique_ptr<dao::Database> AbreBaseCompartida(const QString& rutaBD, const QString& sysPath)
{
    const CuentaGrupo cuenta = CuentaGrupoTrabajo();
    dao::DBEngine motor;
    motor.SystemDB = JoinPath(sysPath, QStringLiteral("KZ000.MDW"));
    motor.DefaultUser = cuenta.Usuario;
    motor.DefaultPassword = cuenta.Clave;
    // The journal name is built from this resolved path, the same one handed to OpenDatabase, so
    // the check looks at the name the engine will use.
    const QString ruta = ResolvePath(rutaBD);
    // The engine keeps a rollback journal beside the database (no write-ahead log).
    const QString diario = ruta + QStringLiteral("-journal");
    // This is empty also when nothing stands at the name; a symbolic link, pipe, folder or file
    // with other names stops the opening.
    const QString ajeno = NoEsArchivoPropio(diario);
    if (!ajeno.isEmpty())
        throw dao::DaoError(dao::err::InvalidFile,
                            QStringLiteral("No se puede abrir la base de datos %1: su archivo de diario %2 %3.")
                                .arg(ruta, diario, ajeno));
    return motor.OpenDatabase(ruta);
}

QString TextoErrorConexion(const dao::DaoError& e, const QString& textoBloqueo)
{
    // For a locked file the description is dropped: the number comes first, then the caller's
    // text.
    if (e.Number == dao::err::FileLocked)
        return Str(e.Number) + textoBloqueo;
    return e.Description + QLatin1Char('\n') + Str(e.Number);
}

} // namespace zav
