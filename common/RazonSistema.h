#pragma once
// Why the system refused a file operation, in the users' language.
#include <QString>

namespace zav {

// The reason for errno numero, as a clause without its closing period: the common ones
// in Spanish words (missing, permission, no space, input/output error, a folder, read
// only, too many links), any other as the system says it.
QString RazonSistema(int numero);

} // namespace zav
