// The page of tax losses of previous years: its grid over the rows the session shows (the
// declaration's loss rows with its unsaved changes on top, the history rows of the chosen
// sequence for a sent declaration) and its three buttons; the session's key as the window
// stands.
#include "declaration/Frm947.h"
#include "declaration/Frm947_revision.h"
#include "declaration/frmPerdidaEjercAnt.h"

#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/MsgBox.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ErrorVentana.h"
#include "shell/modulo/Procedimientos.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <memory>

using zav::Trim;

namespace {

const char* const kRecargaCableada = "recargaPerdidas";

// The period brought in line with the chosen balance date, as a save would store it.
void PeriodoDelBalance(const Frm947& f)
{
    const QString periodo = revision::PeriodoGrabacion(f);
    if (!periodo.isEmpty())
        App().gPeriodo = periodo;
}

QString Columna(const Frm947& f, int columna)
{
    const QModelIndex actual = f.grdPerdidaTributaria->currentIndex();
    const int fila = actual.isValid() ? actual.row() : 0;
    const QStandardItem* item = f.dtaPerdidaTributaria->item(fila, columna);
    return item ? item->text() : QString();
}

bool RejillaVacia(const Frm947& f)
{
    return f.dtaPerdidaTributaria->rowCount() == 0;
}

} // namespace

// The grid looks the same whatever reloads it (the page, the editor's rows, the checks of
// Validar and Grabar): the year and the amount under their captions, the key columns,
// the same on every row, hidden, and the row in hand still the current one while it is
// there.
void Frm947::PreparaRejillaPerdidas()
{
    QStandardItemModel* modelo = dtaPerdidaTributaria;
    QTableView* rejilla = grdPerdidaTributaria;
    auto columnas = [modelo, rejilla] {
        const std::pair<int, QString> titulos[] = {{4, QStringLiteral("Año")},
                                                   {5, QStringLiteral("Detalle de la pérdida")}};
        for (const auto& [c, titulo] : titulos)
            if (c < modelo->columnCount() && modelo->headerData(c, Qt::Horizontal).toString() != titulo)
                modelo->setHeaderData(c, Qt::Horizontal, titulo);
        for (int c = 0; c < 4; ++c)
            rejilla->setColumnHidden(c, true);
    };
    // A reload names the columns as the table does and shows them all again.
    connect(modelo, &QAbstractItemModel::columnsInserted, this, columnas);
    connect(modelo, &QAbstractItemModel::headerDataChanged, this, columnas);
    connect(modelo, &QAbstractItemModel::modelReset, this, columnas);

    auto filaEnMano = std::make_shared<int>(-1);
    connect(modelo, &QAbstractItemModel::modelAboutToBeReset, this,
            [rejilla, filaEnMano] { *filaEnMano = rejilla->currentIndex().row(); });
    connect(modelo, &QAbstractItemModel::rowsInserted, this, [modelo, rejilla, filaEnMano] {
        const int fila = std::min(std::max(*filaEnMano, 0), modelo->rowCount() - 1);
        if (rejilla->currentIndex().row() != fila)
            rejilla->setCurrentIndex(modelo->index(fila, 4));
    });
}

void Frm947::Frm947_SSTab4_GotFocus()
{
    // Bringing the loss page forward reloads it, whichever way it comes forward.
    if (!SSTab4->property(kRecargaCableada).toBool()) {
        SSTab4->setProperty(kRecargaCableada, true);
        connect(SSTab4, &QTabWidget::currentChanged, this, [this](int pagina) {
            if (pagina == 1)
                Frm947_SSTab4_GotFocus();
        });
    }
    cmdPerdida[0]->setDefault(false);
    if (SSTab4->currentIndex() == 0) {
        if (TxtNombreA->Enabled()) {
            QCoreApplication::processEvents();
            Frame1[5]->setEnabled(true);
            QCoreApplication::processEvents();
        }
        return;
    }
    if (SSTab4->currentIndex() != 1)
        return;
    try {
        revision::CargaPerdidas(*this);
    } catch (const dao::DaoError& e) {
        MuestraErrorVentana(e, Caption(), 16);
        return;
    }
    cmdPerdida[0]->setDefault(true);
}

void Frm947::Frm947_cmdPerdida_Click(int Index)
{
    AppState& a = App();
    PeriodoDelBalance(*this);
    if (a.gPeriodo.isEmpty()) {
        zav::MsgBox(QStringLiteral("Debe seleccionar el sistema de pago"), 16, Caption());
        return;
    }
    SesionDeclaracion& sesion = Sesion();
    const QString documento = sesion.Documento();
    if (documento.isEmpty()) {
        zav::MsgBox(QStringLiteral("Debe seleccionar un Contribuyente."), 16, Caption());
        return;
    }
    // A new declaration's row is kept under the period its balance date gives, and the
    // first row fixes that date: none is taken before the date is chosen.
    if (Index == 0 && Modo == 0) {
        const QString sinBalance = revision::RehusoBalance(*this);
        if (!sinBalance.isEmpty()) {
            zav::MsgBox(sinBalance, 16, Caption());
            zav::SetHourglass(false);
            return;
        }
    }
    const QString duplicada = revision::TextoDuplicada(*this, false);
    try {
        if (sesion.ClaveAjena()) {
            zav::SetHourglass(false);
            zav::MsgBox(duplicada, 16, Caption());
            return;
        }
    } catch (const dao::DaoError& e) {
        MuestraErrorVentana(e, Caption(), 16);
        return;
    }
    // The editor hands its row back; the session keeps it until the declaration is saved.
    auto editor = [&] {
        frmPerdidaEjercAnt frm(this);
        frm.Sesion = &sesion;
        if (sesion.Nueva())
            frm.TextoDeclaracionExistente = duplicada;
        frm.Form_Load();
        zav::RunModal(frm);
        if (frm.Aceptada)
            sesion.AceptaPerdida(frm.AnhoAceptado, frm.ImporteAceptado);
    };
    if (Index == 0) {
        a.gPerdidaModo = QStringLiteral("0");
        editor();
        Frm947_SSTab4_GotFocus();
        if (!RejillaVacia(*this) && Modo == 0)
            CongelaClave();
        else
            zav::SetHourglass(false);
    } else if (Index == 1) {
        if (RejillaVacia(*this)) {
            zav::SetHourglass(false);
            return;
        }
        a.gPerdidaAnho = Columna(*this, 4);
        a.gPerdidaImporte = Columna(*this, 5);
        a.gPerdidaModo = QStringLiteral("1");
        editor();
        Frm947_SSTab4_GotFocus();
    } else if (Index == 2) {
        if (RejillaVacia(*this)) {
            zav::SetHourglass(false);
            return;
        }
        if (zav::MsgBox(QStringLiteral("¿Confirma que va a eliminar?"), 292, Caption()) != zav::vbYes) {
            zav::SetHourglass(false);
            return;
        }
        try {
            sesion.EliminaPerdida(Columna(*this, 4));
        } catch (const dao::DaoError& e) {
            MuestraErrorVentana(e, Caption(), 16);
            return;
        }
        Frm947_SSTab4_GotFocus();
    }
}

// The declaration's document as the window has accepted it: the opened one's, or a new
// declaration's taxpayer once its choice was taken (a choice refused is none).
QString Frm947::DocumentoAceptado() const
{
    if (Modo != 0)
        return NumDocumento;
    const QString elegido = RucDeLista();
    if (elegido.isEmpty() || Trim(NumDocumento) != elegido)
        return QString();
    return NumDocumento;
}

SesionDeclaracion& Frm947::Sesion(const QString& periodo)
{
    mSesion.PonClave(DocumentoAceptado(), periodo);
    return mSesion;
}

SesionDeclaracion& Frm947::Sesion()
{
    return Sesion(App().gPeriodo);
}

// The answers that fixed the period, greyed and closed.
void Frm947::CongelaPeriodo()
{
    CboBalance->SetBackColor(zav::kColorGris);
    LblSistema->SetBackColor(zav::kColorGris);
    LblPresentacion->SetBackColor(zav::kColorGris);
    OptInicio->SetEnabled(false);
    OptAnterior->SetEnabled(false);
    OptPrecedente->SetEnabled(false);
    CboBalance->SetEnabled(false);
}

void Frm947::CongelaClave()
{
    CongelaPeriodo();
    MuestraMarcos(this, false, true, true, false, true, true);
    CmbRuc->SetEnabled(false);
    CmbRuc->SetVisible(false);
    TxtNumRuc->SetVisible(true);
    TxtNumRuc->SetEnabled(false);
    TxtNumRuc->SetText(NumDocumento);
    TxtRazon->SetEnabled(false);
    TxtTelefono->SetEnabled(true);
}
