#pragma once
// Files opened by name where something else may stand at the name: the host folder, RPT
// and TMP, which the users of a machine may share, and the configuration. Only a regular
// file is opened; a named pipe (which would hold the program until someone wrote into it
// or read from it), a device or a folder at the name is refused at once, said for what it
// is.
#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;
struct stat;

namespace zav {

// What a link at a file's name means.
//  Reemplaza: the file lives in a shared folder whose names can be told in advance. A
//    symbolic link there, or a file that has other names too (a hard link), is another
//    user's: a writer removes it and makes a file of its own in its place, a reader
//    refuses it. The folder itself, when a symbolic link has its name, is entered only
//    when that link belongs to the user or to root, as the system does in the folders
//    that every user writes in (protected_symlinks).
//  Sigue: the user's own file (the configuration, which the user may keep elsewhere): the
//    whole chain of links is followed to the file it ends at.
enum class Enlace { Reemplaza, Sigue };

// The folder, opened to work in it by name (openat, renameat, unlinkat), so that what
// takes its name later changes nothing: with Enlace::Reemplaza a symbolic link at its
// name is followed only when it belongs to the user or to root. -1, with the reason in
// *error and errno set, when it cannot be.
int AbreCarpeta(const QString& carpeta, QString* error = nullptr, Enlace enlace = Enlace::Reemplaza);

// The file at the end of ruta's chain of symbolic links (each relative link taken from
// its own folder); ruta itself when it is no link. False, with the reason in *error, for
// a chain of more than 40 links (one that loops).
bool FinDeEnlaces(const QString& ruta, QString& fin, QString* error = nullptr);

// Why what st describes is not a regular file of its own (a symbolic link, a pipe, a
// folder; with Enlace::Reemplaza a file with other names too), as a clause; "" when it
// is one.
QString NoEsArchivoPropio(const struct stat& st, Enlace enlace = Enlace::Reemplaza);
// The same of the entry at ruta; "" also when there is nothing at the name.
QString NoEsArchivoPropio(const QString& ruta);

// Opens the regular file ruta in f with modo (QFile's rules: WriteOnly alone empties the
// file, Append adds at its end; a writer creates a missing file), by the rule of enlace.
// Nothing is emptied before the file is known to be one to write. False, with the reason
// (in Spanish words) in *error, when it cannot.
bool AbreArchivoRegular(QFile& f, const QString& ruta, QIODevice::OpenMode modo, QString* error = nullptr,
                        Enlace enlace = Enlace::Reemplaza);

// The whole content of the regular file ruta. False, with the reason in *error.
bool LeeArchivoRegular(const QString& ruta, QByteArray& contenido, QString* error = nullptr,
                       Enlace enlace = Enlace::Reemplaza);

// Removes ruta from its folder (entered by the rule of Enlace::Reemplaza). True when it is
// gone, also when it was gone already; false, with the reason in *error.
bool BorraArchivo(const QString& ruta, QString* error = nullptr);

} // namespace zav
