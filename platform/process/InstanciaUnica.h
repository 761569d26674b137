#pragma once
// One running copy per program: a lock file in the user's runtime folder, held for as
// long as the object lives (or until TerminaPrograma). A lock left by a dead process is
// taken over; so is one whose owner cannot be read (a process killed before it wrote it)
// once no live process holds it and it is some seconds old: a younger one may be another
// copy that is making it now.
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;

namespace zav {

class InstanciaUnica {
public:
    // carpeta empty: the user's runtime folder, else the temporary folder. reloj: the
    // moment a lock's age is measured to (the system's clock when empty).
    explicit InstanciaUnica(const QString& carpeta = QString(), std::function<QDateTime()> reloj = {});
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    enum class Resultado {
        Tomado,      // this object holds the lock
        OtraCopia,   // another live process (or another object of this one) holds it
        NoSeEscribe  // the lock file could not be written (folder missing or full): Error()
    };
    // Tomado again for the name this object already holds.
    Resultado Toma(const QString& programa);
    // Toma gave Tomado.
    bool IntentaTomar(const QString& programa) { return Toma(programa) == Resultado::Tomado; }
    // Why the last Toma could not write the lock file.
    const QString& Error() const { return error_; }
    void Suelta();
    bool EstaTomada() const;

    // Where the lock of programa lives.
    QString RutaBloqueo(const QString& programa) const;
    static QString CarpetaPredeterminada();

private:
    QString carpeta_;
    std::function<QDateTime()> reloj_;
    QString programa_;   // the name whose lock this object holds
    QString error_;
    std::unique_ptr<QLockFile> bloqueo_;
};

// The message of a lock file that could not be written.
QString TextoBloqueoNoEscrito(const QString& ruta, const QString& error);

// Lets go every lock still held; TerminaPrograma calls it just before the process ends.
void SueltaTodasLasInstancias();

} // namespace zav
