/*
 * Writes the declaration report. ImprimeDeclaracion opens the file named by gArchivo, hands one
 * HojaReporte to the five page writers (pages 0 to 4, in that order) and closes the file.
 * ImprimirReporte runs it for report kind 2 and turns its errors into the printing message.
 * GeneraReporteDeclaracion runs it inside RegistraSpool, pointing gArchivo at the file being
 * registered, and puts gArchivo back when a step fails. The hourglass stays on for the work and is
 * cleared on every way out.
 */
#include "printing/ImpRep.h"

#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/ui/Hourglass.h"
#include "printing/EstadoImpresion.h"
#include "printing/PaginasReporte.h"
#include "printing/report/ArchivoReporte.h"
#include "printing/report/RegistraSpool.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"

#include <QCoreApplication>

namespace {
// The message of a report that was not made: the writer's error as printing reports it,
// any other as the registration's.
void FallaReporte(bool escribiendo, const ErrorAtrapado& e)
{
    zav::SetHourglass(false);
    if (escribiendo)
        MensajeImpresion(e);
    else
        MuestraErrorVentana(e, QStringLiteral("Impresión"), 16, QStringLiteral("El reporte no fue generado."));
}
} // namespace

void ImprimeDeclaracion(const QString&)
{
    rpt::ArchivoReporte archivo;
    archivo.Abre(App().gArchivo);
    HojaReporte h(archivo);
    // Page 0 must come first: SaltoDePagina writes no page break only for page 0, and
    // ImprimeActivo writes the file's opening tags.
    ImprimeActivo(h, 0);
    ImprimePasivo(h, 1);
    ImprimePatrimonioResultados(h, 2);
    ImprimeDeterminacion(h, 3);
    ImprimeInfComplementaria(h, 4);
    archivo.Cierra();
    zav::SetHourglass(false);
    QCoreApplication::processEvents();
}

bool ImprimirReporte(const QString&)
{
    zav::SetHourglass(true);
    bool escrito = false;
    try {
        // Any other report kind writes nothing and returns false, with no message.
        if (Impresion().gTipoReporte == 2) {
            ImprimeDeclaracion(App().gRuc);
            escrito = true;
        }
    } catch (const zav::RuntimeError& e) {
        zav::SetHourglass(false);
        MensajeImpresion(e);
    } catch (const dao::DaoError& e) {
        zav::SetHourglass(false);
        MensajeImpresion(e);
    }
    zav::SetHourglass(false);
    return escrito;
}

QString GeneraReporteDeclaracion()
{
    AppState& a = App();
    EstadoImpresion& e = Impresion();
    const QString archivoAntes = a.gArchivo;
    bool escribiendo = false;   // a failure of the report itself, not of its registration
    try {
        zav::SetHourglass(true);
        pConsulta();
        a.gOpcion = 2;
        e.gTipoReporte = 2;
        if (!a.gBaseDatos)
            throw zav::RuntimeError(91);
        // The SPOOL row is stored only once its file is whole under its name.
        const rpt::ArchivoSpool s = rpt::RegistraSpool(
            *a.gBaseDatos, a.gRutaRpt, QString::fromLatin1(rpt::kCodDeclaracion), a.gUsuario,
            dao::Variant::fromInteger(6), zav::Trim(a.gRuc), [&](const rpt::ArchivoSpool& nuevo) {
                // The new file's path becomes gArchivo because ImprimeDeclaracion writes there.
                // The flag set around the write tells FallaReporte which message to show.
                a.gArchivo = nuevo.Ruta;
                escribiendo = true;
                ImprimeDeclaracion(a.gRuc);
                escribiendo = false;
            });
        zav::SetHourglass(false);
        return s.Nombre;
    } catch (const dao::DaoError& ex) {
        FallaReporte(escribiendo, ex);
    } catch (const zav::RuntimeError& ex) {
        FallaReporte(escribiendo, ex);
    }
    // Reached only after a caught failure.
    a.gArchivo = archivoAntes;
    return QString();
}
