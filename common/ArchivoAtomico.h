#pragma once
// A file replaced whole or not at all, as the host and the module read files that another
// program may be writing, on disks that fill up.
#include "common/ArchivoRegular.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zav {

// The new content goes to a temporary file beside the target (NAME.~zav and sixteen
// hexadecimal digits), made new (never through a link at that name) and written without a
// buffer so that every failure shows where it happens. Confirma syncs it to disk and
// renames it over the target, which keeps its mode; until then the target is untouched. A
// failure, Descarta or the destructor removes the temporary file. Only a regular file, a
// link or a missing one is replaced; the folder is entered, and a link at the target's
// name is taken, by the rule of Enlace: a link another user planted in a shared folder is
// replaced, never written through; the configuration, which the user may keep elsewhere,
// is written at the end of its chain of links. The folder is held open from Abre on, so
// that the file is renamed into the folder that was entered. The temporary file is locked
// while it lives; Abre first removes the temporary files of that folder that nobody
// holds, left by a writer that was killed.
class ArchivoAtomico {
public:
    explicit ArchivoAtomico(const QString& destino, Enlace enlace = Enlace::Reemplaza);
    ~ArchivoAtomico();
    ArchivoAtomico(const ArchivoAtomico&) = delete;
    ArchivoAtomico& operator=(const ArchivoAtomico&) = delete;

    // Creates the temporary file. False when it cannot be made, or when the target is a
    // folder or another kind of file.
    bool Abre();
    bool EstaAbierto() const { return archivo_.isOpen(); }
    // The temporary file, for writers that take a QFile; its writes are not buffered.
    QFile& Archivo() { return archivo_; }

    // False, and the temporary file removed, when not every byte was written.
    bool Escribe(const char* datos, qsizetype n);
    bool Escribe(const QByteArray& datos) { return Escribe(datos.constData(), datos.size()); }

    // Syncs, closes and renames the temporary file over the target. False, with the
    // temporary file removed and the target as it was, when a step fails.
    bool Confirma();
    void Descarta();

    const QString& Destino() const { return destino_; }
    const QString& Temporal() const { return temporal_; }
    // Why the first failure happened, in Spanish words.
    const QString& Error() const { return error_; }
    // The folder of the target exists (a failed Abre may be told apart by it).
    bool CarpetaExiste() const;

private:
    bool falla(const QString& texto);
    bool creaTemporal();
    void sueltaBloqueo();
    void sueltaCarpeta();

    QString destino_;
    Enlace enlace_;
    QString temporal_;
    QString rutaCarpeta_;         // the folder entered (the chain's end's, with Enlace::Sigue)
    QByteArray nombre_;           // the target's name in its folder
    QByteArray nombreTemporal_;   // the temporary file's
    QFile archivo_;
    QString error_;
    int carpeta_ = -1;   // the target's folder, from Abre to the end
    int bloqueo_ = -1;   // holds the temporary file's lock
};

// Every byte into f (open without a buffer), past short writes; false, with the reason in
// *error (when given), when the system refuses the rest (a full disk).
bool EscribeCompleto(QFile& f, const char* datos, qsizetype n, QString* error = nullptr);

// bytes as the whole content of ruta, through an ArchivoAtomico. False when any step
// failed; ruta is then as it was, and *error (when given) says why.
bool EscribeArchivoEntero(const QString& ruta, const QByteArray& bytes, QString* error = nullptr,
                          Enlace enlace = Enlace::Reemplaza);

} // namespace zav
