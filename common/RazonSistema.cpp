/*
 * Turns an errno number into a reason, as a clause, that can be shown to the user.
 */
#include "common/RazonSistema.h"

#include <cerrno>
#include <cstring>

namespace zav {

QString RazonSistema(int numero)
{
    // The common numbers get fixed Spanish wording, so the text does not depend on the system's
    // locale.
    switch (numero) {
    case ENOENT: return QStringLiteral("no existe el archivo o la carpeta");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EACCES: return QStringLiteral("no tiene permiso para usar el archivo o la carpeta");
    case EPERM: return QStringLiteral("la operación no está permitida");
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case EDQUOT: return QStringLiteral("se agotó el espacio en disco asignado al usuario");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño máximo permitido");
    case EIO: return QStringLiteral("error de entrada o salida del disco");
    case EISDIR: return QStringLiteral("es una carpeta");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ELOOP: return QStringLiteral("demasiados enlaces simbólicos encadenados");
    case EMLINK: return QStringLiteral("demasiados enlaces");
    case EEXIST: return QStringLiteral("el archivo ya existe");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case EINVAL: return QStringLiteral("argumento no válido");
    // The per-process limit and the system-wide limit read the same to the user.
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    // Any other number falls back to the C library's own text, decoded from the local 8-bit
    // encoding.
    default: return QString::fromLocal8Bit(std::strerror(numero));
    }
}

} // namespace zav
