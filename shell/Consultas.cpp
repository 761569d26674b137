/*
 * Shows read-only, two-column lists of PARAM rows in a dialog. Each subclass puts its query in the
 * shared App().gSQL and then calls Llena with the size, headers, query parameters and one
 * formatter per column. Llena fills a fresh model from the first two fields of each row, and it
 * selects the first row or disables the grid when there are none. Focus goes to the grid on every
 * show, but only while the grid is enabled.
 */
#include "shell/Consultas.h"

#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Twips.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ModeloDeclaraciones.h"
#include "shell/modulo/Procedimientos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString Texto(const dao::Variant& v) { return v.toText(); }

} // namespace

// objeto becomes the object name, so each subclass's dialog is named after the subclass.
ConsultaParametros::ConsultaParametros(const QString& objeto, QWidget* parent) : QDialog(parent)
{
    setObjectName(objeto);
    grdBancos = new QTableView(this);
    grdBancos->setObjectName(QStringLiteral("grdBancos"));
    grdBancos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBancos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBancos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBancos->verticalHeader()->hide();
    grdBancos->horizontalHeader()->setStretchLastSection(true);
    CmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    CmdSalir->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdBancos);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdSalir);
    layout->addLayout(botones);
    connect(CmdSalir, &QPushButton::clicked, this, &ConsultaParametros::CmdSalir_Click);
}

// ancho and alto are in twips. The query text is taken from App().gSQL, so the caller must set it
// first.
void ConsultaParametros::Llena(int ancho, int alto, const QStringList& titulos, const dao::Params& params,
                               const Celda& col0, const Celda& col1)
{
    resize(zav::TwipsToPixels(ancho), zav::TwipsToPixels(alto));
    UbicaFormulario(this);
    zav::SetHourglass(true);
    // The model is owned by the grid, and it replaces any model the grid had before.
    auto* modelo = new QStandardItemModel(0, 2, grdBancos);
    modelo->setHorizontalHeaderLabels(titulos);
    grdBancos->setModel(modelo);
    AtrapaErrorLista([&] {
        auto rs = App().gBaseDatos->OpenRecordset(App().gSQL, dao::dbOpenSnapshot, params);
        // The cursor moves to the last row and back only when there is at least one row; moving on
        // an empty snapshot is never tried.
        if (!rs->Eof()) {
            rs->MoveLast();
            rs->MoveFirst();
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            auto* a = new QStandardItem(col0(rs->Fields(0).Value()));
            auto* b = new QStandardItem(col1(rs->Fields(1).Value()));
            modelo->appendRow({a, b});
        }
        rs->Close();
    });
    // A list with no rows leaves the grid disabled, which also keeps Form_Activate from giving it
    // focus.
    grdBancos->setEnabled(modelo->rowCount() > 0);
    if (modelo->rowCount() > 0)
        grdBancos->setCurrentIndex(modelo->index(0, 0));
    zav::SetHourglass(false);
}

void ConsultaParametros::Form_Activate()
{
    if (grdBancos->isEnabled())
        grdBancos->setFocus();
}

void ConsultaParametros::CmdSalir_Click()
{
    // The grid is detached from its model before the dialog is rejected.
    grdBancos->setModel(nullptr);
    reject();
}

void ConsultaParametros::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs after the base show handling, so the grid is visible by the time it takes focus.
    Form_Activate();
}

FrmConsFac::FrmConsFac(QWidget* parent) : ConsultaParametros(QStringLiteral("FrmConsFac"), parent)
{
    Form_Load();
}

void FrmConsFac::Form_Load()
{
    setWindowTitle(QStringLiteral("Factores de Actualización"));
    // The period is the last two characters of argumento followed by its first four, so "202405"
    // becomes "052024" before the mask formats it.
    App().gSQL = QStringLiteral(
        "SELECT substr(argumento,-2) || substr(argumento,1,4) as PERI , funcion as FACTOR FROM PARAM WHERE "
        "numero=?");
    Llena(
        4890, 4710, {QStringLiteral("Mes"), QStringLiteral("Factor")}, {QStringLiteral("975")},
        [](const dao::Variant& v) { return zav::Format(v.toText(), QStringLiteral("0#/####")); }, Texto);
}

FrmConsultas::FrmConsultas(QWidget* parent) : ConsultaParametros(QStringLiteral("FrmConsultas"), parent)
{
    Form_Load();
}

void FrmConsultas::Form_Load()
{
    QStringList titulos{QStringLiteral("Código"), QStringLiteral("Descripción")};
    dao::Params params;
    Celda col1 = Texto;
    AppState& a = App();
    // gOpcion selects the list: 1 is banks, 2 is countries, 3 is UIT, and any other value gives
    // the empty list.
    switch (a.gOpcion) {
    case 1:
        setWindowTitle(QStringLiteral("Bancos"));
        a.gSQL = QStringLiteral("SELECT substr(ARGUMENTO,1,2) as codigo,substr(FUNCION,1,36) as descrip "
                                "FROM PARAM "
                                "WHERE NUMERO=? AND TRIM(ARGUMENTO)<> ?");
        // Arguments that trim to "00" are left out of the banks list.
        params = {QStringLiteral("004"), QStringLiteral("00")};
        break;
    case 2:
        setWindowTitle(QStringLiteral("Paises"));
        a.gSQL = QStringLiteral("SELECT substr(ARGUMENTO,1,4) as codigo,substr(FUNCION,1,36) as descrip "
                                "FROM PARAM "
                                "WHERE NUMERO=? ORDER BY 2 COLLATE NOCASE");
        params = {QStringLiteral("976")};
        break;
    case 3:
        titulos = QStringList{QStringLiteral("Periodo"), QStringLiteral("Valor")};
        setWindowTitle(QStringLiteral("UIT"));
        a.gSQL = QStringLiteral("SELECT substr(ARGUMENTO,1,8) as codigo,substr(FUNCION,1,12) as descrip "
                                "FROM PARAM "
                                "WHERE NUMERO=? ORDER BY 1 DESC");
        params = {QStringLiteral("404")};
        // The value is shown as the number the text begins with.
        col1 = [](const dao::Variant& v) { return zav::Trim(zav::Str(zav::Val(v.toText()))); };
        break;
    default:
        // No list is asked for: an empty window.
        a.gSQL = QStringLiteral("SELECT Argumento, Funcion FROM PARAM WHERE 0");
        break;
    }
    // Every case uses the plain text for the code column; only the UIT case changes the second
    // column's formatter.
    Llena(7065, 4140, titulos, params, Texto, col1);
}
