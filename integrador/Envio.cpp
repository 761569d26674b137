/*
 * Sends a stored declaration by copying its rows into the history tables under the next CORREL.
 * Before that, it checks that the declaration exists and was not stored with state 9, and can run
 * 0947CNSINF on it. EnviaDeclaracion does the copy inside one transaction, through Copia, and
 * generates the control code, the order number and the check characters. DeclaracionAEnviar makes
 * the same existence and state checks without writing anything. EnviaVerificada chains these steps
 * synchronously: candidate, then the check run, then MotivoNoEnvio, then the copy.
 */
#include "integrador/Envio.h"

#include "almacen/AlmacenDeclaracion.h"
#include "batch/check/BalVerifEnv0947.h"
#include "batch/startup/LineaComando.h"
#include "common/CalculaControl.h"
#include "common/Clock.h"
#include "common/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Transaccion.h"
#include "platform/hostsuite/clsUtilitarios.h"

#include <QCryptographicHash>

namespace integrador {
namespace {

// Every lookup here is on form 0947 in stored mode, so the sending always reads the CAB, DET and
// related rows of that key.
almacen::ClaveDeclaracion Clave(const QString& doc, const QString& periodo)
{
    return almacen::ClaveDeclaracion::Guardada(doc, periodo, QStringLiteral("0947"));
}

constexpr int kEstadoInconsistente = 9;

QString NoExiste(const QString& doc, const QString& periodo)
{
    return QStringLiteral("No existe la declaración %1 del periodo %2.").arg(doc, periodo);
}

QString NoEnviable(const QString& doc, const QString& periodo)
{
    return QStringLiteral("La declaración %1 del periodo %2 fue grabada con inconsistencias (estado 9) y no "
                          "puede enviarse.")
        .arg(doc, periodo);
}

bool Inconsistente(dao::Recordset& cab)
{
    const dao::Variant estado = cab.Fields(QStringLiteral("estado")).Value();
    // A null estado counts as consistent, so only an explicit 9 blocks a send.
    return !estado.isNull() && estado.toInt64() == kEstadoInconsistente;
}

// Digits drawn from a text's hash: the host's numbers need only be hard to guess.
QString Digitos(const QString& semilla, int cuantos)
{
    const QByteArray h = QCryptographicHash::hash(semilla.toUtf8(), QCryptographicHash::Sha1);
    // Each digit is one hash byte modulo 10; a byte of 171 gives '1'. SHA-1 gives 20 bytes, so the
    // 10 and 8 digits asked for here never wrap around. A leading '0' becomes '1', which keeps the
    // length and leaves no leading zero.
    QString s;
    for (int i = 0; s.size() < cuantos; ++i)
        s += QChar(u'0' + static_cast<unsigned char>(h[i % h.size()]) % 10);
    if (s.startsWith(QLatin1Char('0')))
        s[0] = QLatin1Char('1');
    return s;
}

// Copies the declaration's rows of origen into destino, adding CORREL; extra sets the
// header's own columns.
void Copia(dao::Database& db, const QString& origen, const QString& destino, const QString& doc,
           const QString& periodo, const QString& correl, const std::function<void(dao::Recordset&)>& extra)
{
    // The check value's key part is the table's key, as the database holds it: the
    // module's tables are the installer's, not the host's schema.
    int k = 0;
    // k is the destination's primary-key column count, matched by name without regard to case. It
    // stays 0 when no table has that name.
    for (const dao::TableDef& d : db.TableDefs())
        if (d.Name.compare(destino, Qt::CaseInsensitive) == 0)
            k = static_cast<int>(d.PrimaryKey.size());
    auto src = almacen::LeeFilas(db, origen, Clave(doc, periodo));
    // The always-false filter opens the destination empty, only to add rows to it.
    auto dst = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + destino + QStringLiteral(" WHERE 0 = 1"));
    for (; !src->Eof(); src->MoveNext()) {
        dst->AddNew();
        // The last destination column is skipped here because it receives the check value below.
        // Columns are matched by name without regard to case; a column that the source lacks is
        // left unset.
        for (int i = 0; i < dst->FieldCount() - 1; ++i) {
            const QString nombre = dst->Fields(i).Name();
            if (nombre.compare(QStringLiteral("CORREL"), Qt::CaseInsensitive) == 0) {
                dst->Fields(i) = correl;
                continue;
            }
            for (int j = 0; j < src->FieldCount(); ++j)
                if (src->Fields(j).Name().compare(nombre, Qt::CaseInsensitive) == 0)
                    dst->Fields(i) = src->Fields(j).Value();
        }
        // extra runs after the copy, so the values it sets override the copied ones.
        if (extra)
            extra(*dst);
        // The check value must come last, so that it covers the row exactly as stored, including
        // what extra wrote.
        dst->Fields(dst->FieldCount() - 1) = zav::CalculaControl(*dst, k);
        dst->Update();
    }
}

} // namespace

EnvioResult EnviaDeclaracion(const QString& dbFile, const QString& doc, const QString& periodo)
{
    EnvioResult r;
    try {
        auto db = dao::Database::Open(dbFile);
        // Nothing is copied before the checks, so the early return below writes no rows.
        dao::Transaccion t(*db);
        const almacen::ClaveDeclaracion clave = Clave(doc, periodo);
        auto cab = almacen::LeeCabecera(*db, clave);
        if (cab->Eof() || Inconsistente(*cab)) {
            r.message = cab->Eof() ? NoExiste(doc, periodo) : NoEnviable(doc, periodo);
            return r;
        }
        // The next CORREL is one past the highest CORREL already sent for this key, compared as
        // integers. With 7 as the highest it is 8, padded to "008"; a number of four digits stays
        // four digits.
        auto max = db->OpenRecordset(QStringLiteral("SELECT MAX(CAST(CORREL AS INTEGER)) FROM HCAB") + clave.Filtro(),
                                     dao::dbOpenSnapshot, clave.Valores());
        const int siguiente = static_cast<int>(max->Fields(0).Value().toInt64()) + 1;
        r.correl = QStringLiteral("%1").arg(siguiente, 3, 10, QLatin1Char('0'));
        // The seed includes the current time in milliseconds, so two sends of the same CORREL draw
        // different numbers. The suffixes "C" and "N" keep the control code and the order number
        // apart.
        const QString semilla = doc + periodo + r.correl + zav::Now().toString(Qt::ISODateWithMs);
        r.control = Digitos(semilla + QStringLiteral("C"), 10);
        r.norden = Digitos(semilla + QStringLiteral("N"), 8);

        const zav::clsUtilitarios util;
        // The first check character is the one at index 8 of the control code's hash. The second
        // is the last character of the hash of control, order number and that first character.
        const QChar c1 = util.GeneraCodigoHash(r.control).at(8);
        r.verifica = QString(c1) + util.GeneraCodigoHash(r.control + r.norden + c1).right(1);

        // The history header is marked estado 1 and given the send time and the control code; the
        // other tables are copied as stored.
        Copia(*db, QStringLiteral("CAB"), QStringLiteral("HCAB"), doc, periodo, r.correl, [&](dao::Recordset& rs) {
            rs.Fields(QStringLiteral("estado")) = dao::Variant::fromByte(1);
            rs.Fields(QStringLiteral("fec_env")) = zav::Now();
            rs.Fields(QStringLiteral("CONTROL")) = r.control;
        });
        Copia(*db, QStringLiteral("DET"), QStringLiteral("HDET"), doc, periodo, r.correl, {});
        Copia(*db, QStringLiteral("ACTA"), QStringLiteral("HACTA"), doc, periodo, r.correl, {});
        // The loss rows are copied only when both their table and its history table exist.
        if (db->TableExists(QStringLiteral("F0947_PTCEA")) && db->TableExists(QStringLiteral("HF0947_PTCEA")))
            Copia(*db, QStringLiteral("F0947_PTCEA"), QStringLiteral("HF0947_PTCEA"), doc, periodo, r.correl, {});
        t.Confirma();
        r.ok = true;
    } catch (const dao::DaoError& e) {
        // A failure clears the CORREL and codes already computed, so the caller gets only the
        // reason.
        r = EnvioResult{};
        r.message = e.Description;
    }
    return r;
}

EnvioCandidato DeclaracionAEnviar(const QString& dbFile, const QString& doc, const QString& periodo)
{
    EnvioCandidato c;
    try {
        auto db = dao::Database::Open(dbFile);
        auto cab = almacen::LeeCabecera(*db, Clave(doc, periodo));
        if (cab->Eof() || Inconsistente(*cab)) {
            c.message = cab->Eof() ? NoExiste(doc, periodo) : NoEnviable(doc, periodo);
            return c;
        }
        // The candidate is document type 6, form 0947, with the week read from the stored header's
        // SEMANA.
        c.declaracion = StoredDeclaration{6, doc, periodo, QStringLiteral("0947"),
                                          static_cast<int>(cab->Fields(QStringLiteral("SEMANA")).Value().toInt64())};
        c.ok = true;
    } catch (const dao::DaoError& e) {
        c.message = e.Description;
    }
    return c;
}

QString LineaVerificacion(const StoredDeclaration& d) { return BatchCommandLine(d, QString()); }

QString MotivoVerificacion(const QString& sysPath, const StoredDeclaration& d, int status)
{
    if (status == zav::lote::kEnvioConforme)
        return {};
    // A failed rule is reported with the path of its .ERR file in sysPath's TMP. The file name is
    // built from the fields of the same command line the check was started with.
    if (status == zav::lote::kEnvioInconsistente) {
        const zav::lote::LineaComandoLote l = zav::lote::CortaLineaComando(LineaVerificacion(d));
        const QString nombre = zav::lote::NombreArchivoEnvio(l.TipoDoc, l.NumDoc, l.Formulario, l.Periodo, l.Semana);
        const QString tmp = zav::JoinPath(sysPath, QStringLiteral("TMP"));
        const QString reporte = zav::ResolvePath(zav::JoinPath(tmp, nombre + QStringLiteral(".ERR")));
        return QStringLiteral("La declaración no pasó la verificación de 0947CNSINF; revise el archivo %1. No se "
                              "envió.")
            .arg(reporte);
    }
    return QStringLiteral("No se pudo verificar la declaración: 0947CNSINF terminó con estado %1. No se envió.")
        .arg(status);
}

QString MotivoNoEnvio(const QString& sysPath, const StoredDeclaration& d, int status, const QString& error)
{
    const QString motivo = MotivoVerificacion(sysPath, d, status);
    // A passed check returns empty even when error is set. Otherwise a launch or wait error
    // replaces the status-based reason.
    if (motivo.isEmpty() || error.isEmpty())
        return motivo;
    return error + QStringLiteral(": la declaración no se verificó y no se envió.");
}

EnvioResult EnviaVerificada(const QString& dbFile, const QString& sysPath, const QString& doc,
                            const QString& periodo)
{
    const EnvioCandidato c = DeclaracionAEnviar(dbFile, doc, periodo);
    if (!c.ok) {
        EnvioResult r;
        r.message = c.message;
        return r;
    }
    QString error;
    // RunProgram blocks until the check ends, so the copy below starts only after a passing
    // status.
    const int status = RunProgram(QStringLiteral("0947CNSINF"), {LineaVerificacion(c.declaracion)}, &error);
    const QString motivo = MotivoNoEnvio(sysPath, c.declaracion, status, error);
    if (!motivo.isEmpty()) {
        EnvioResult r;
        r.message = motivo;
        return r;
    }
    return EnviaDeclaracion(dbFile, doc, periodo);
}

} // namespace integrador
