/*
 * Lists the declarations of the current form, either the sent ones from HCAB or the pending ones
 * from CAB, in a grid whose row choice is copied into the shared App() and Impresion() state.
 * Loading runs once, on the first show: it shapes the grid for the chosen list, reads it and, when
 * rows exist, restores the remembered row. Each return from another window rereads the list and
 * restores that row again. Buttons 0 and 1 first copy the current row's columns into the shared
 * state, which GeneraReporteDeclaracion then reads to build the report file. Button 1 hands that
 * file to MostrarPreliminar; button 0 opens frmImpxPag to choose a page range.
 */
#include "printing/frmImprimir.h"

#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"
#include "printing/EstadoImpresion.h"
#include "printing/ImpRep.h"
#include "printing/MostrarPreliminar.h"
#include "printing/frmImpxPag.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/ModeloDeclaraciones.h"
#include "shell/modulo/Procedimientos.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

using zav::Left;
using zav::Right;
using zav::Trim;

namespace {

// Layout sizes are given in twips and turned into pixels here.
int px(int twips)
{
    return zav::TwipsToPixels(twips);
}

} // namespace

frmImprimir::frmImprimir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImprimir"));
    setWindowTitle(QStringLiteral("Imprimir declaraciones enviadas"));

    Frame2 = new QGroupBox(QStringLiteral("Declaraciones registradas"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    grdContrib = new QTableView(Frame2);
    grdContrib->setObjectName(QStringLiteral("grdContrib"));
    modelo_ = new ModeloDeclaraciones(
        {QStringLiteral("RUC"), QStringLiteral("Razón Social"), QStringLiteral("Periodo"), QStringLiteral("Ejercicio"),
         QStringLiteral("Formulario"), QStringLiteral("N.Orden"), QStringLiteral("Fecha Envio"),
         QStringLiteral("Control"), QStringLiteral("Correlativo"), QStringLiteral("Estado"),
         QStringLiteral("Rectifica"), QStringLiteral("Semana")},
        9, 6, this);
    // The field names go with the headings by position and match the column aliases of LeeLista's
    // SELECT.
    modelo_->PonCampos({QStringLiteral("doc_id_d"), QStringLiteral("Nombre"), QStringLiteral("periodo"),
                        QStringLiteral("Periodof"), QStringLiteral("Formulario"), QStringLiteral("norden"),
                        QStringLiteral("fec_env"), QStringLiteral("Control"), QStringLiteral("Correl"),
                        QStringLiteral("estado"), QStringLiteral("rectifica"), QStringLiteral("semana")});
    // Column 3 (Ejercicio, the PERIODOf alias) is shown with the "####" format.
    modelo_->PonFormato(3, QStringLiteral("####"));
    // Rectifica is stored as 0/1 and shown as No/Si.
    modelo_->PonValores(10, {{QStringLiteral("0"), QStringLiteral("No")}, {QStringLiteral("1"), QStringLiteral("Si")}});
    PreparaGrilla(grdContrib, modelo_);
    // Every column starts 1100 twips wide and RUC 1500; Form_Load then widens or hides columns for
    // the list type.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grdContrib->setColumnWidth(c, px(1100));
    grdContrib->setColumnWidth(0, px(1500));
    // The filter catches Enter in the grid; see eventFilter.
    grdContrib->installEventFilter(this);
    auto* marco = new QVBoxLayout(Frame2);
    marco->addWidget(grdContrib);

    Frame1 = new QGroupBox(QStringLiteral("Opciones"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    OptImp = new zav::OptionArray(this);
    auto* opciones = new QVBoxLayout(Frame1);
    // OptImp_Click enables the annex boxes for every option but index 0.
    const char* const textosOpcion[] = {"Declaración", "Anexos", "Declaración y anexos"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* b = OptImp->Add(i, QString::fromUtf8(textosOpcion[i]), Frame1);
        b->setObjectName(QStringLiteral("OptImp_%1").arg(i));
        opciones->addWidget(b);
    }

    Frame3 = new QGroupBox(QStringLiteral("Anexos"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* anexos = new QVBoxLayout(Frame3);
    const char* const textosAnexo[] = {"Apéndice III", "Apéndice IV al valor", "Apéndice IV específico", "Anexos"};
    for (int i = 0; i < 4; ++i) {
        ChkAnexos[i] = new zav::CheckBox(QString::fromUtf8(textosAnexo[i]), Frame3);
        ChkAnexos[i]->setObjectName(QStringLiteral("ChkAnexos_%1").arg(i));
        anexos->addWidget(ChkAnexos[i]);
    }

    const char* const textosBoton[] = {"&Preliminar", "&Imprimir", "&Salir"};
    auto* botones = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(textosBoton[i]), this);
        b->setObjectName(QStringLiteral("CmdImprimir_%1").arg(i));
        zav::CommandButton(b);
        // The three buttons share one handler and pass their index to it: 0, 1, and 2 for Salir.
        connect(b, &QPushButton::clicked, this, [this, i] { frmImprimir_CmdImprimir_Click(i); });
        CmdImprimir[i] = b;
        botones->addWidget(b);
    }
    botones->addStretch();

    auto* lado = new QVBoxLayout;
    lado->addWidget(Frame1);
    lado->addWidget(Frame3);
    lado->addLayout(botones);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Frame2, 1);
    layout->addLayout(lado);

    OptImp->onClick = [this](int i) { frmImprimir_OptImp_Click(i); };
    OptImp->SetValue(0, true);

    // A double click acts like button 0, and each change of current row refreshes the status bar
    // and the shared RUC, period and name.
    connect(grdContrib, &QTableView::doubleClicked, this, [this] { frmImprimir_grdContrib_DblClick(); });
    connect(grdContrib->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { frmImprimir_grdContrib_RowColChange(); });
}

frmImprimir::~frmImprimir()
{
    // The model holds a raw pointer to the recordset Dta1 owns, so it is detached before that
    // member is destroyed.
    modelo_->PonFilas(nullptr);
}

int frmImprimir::FilaActual() const
{
    // Negative when the grid has no current row; every caller checks for this before reading
    // columns.
    return ::FilaActual(*grdContrib);
}

QString frmImprimir::Columna(int columna) const
{
    return modelo_->Texto(FilaActual(), columna);
}

bool frmImprimir::LeeLista()
{
    // Returns AtrapaErrorLista's result; callers treat false as "list not read" and keep the old
    // rows.
    return AtrapaErrorLista([this] {
        AppState& a = App();
        if (!a.gBaseDatos)
            throw zav::RuntimeError(91);
        // Both lists: the declaration's key, its name and its flags; the sent list adds
        // what the host wrote when sending it.
        QString sql = QStringLiteral("SELECT A.DOC_ID_D, B.NOMBRE, A.PERIODO,"
                                     " substr(A.PERIODO,1,4) || substr(A.PERIODO,5,2) AS PERIODOf, A.FORMULARIO, a.estado,");
        // The sent list reads HCAB and adds the sending data, while the pending list reads CAB.
        sql += a.gEnviadas ? QStringLiteral(" a.fec_env, a.correl, a.norden, a.control, a.rectifica, a.semana FROM HCAB AS A,")
                           : QStringLiteral(" a.rectifica, a.semana FROM CAB AS A,");
        // The form number is the first bound parameter, and both tables are limited to TIP_DOC_D
        // 6.
        sql += QStringLiteral(" CONT AS B WHERE A.DOC_ID_D=B.DOC_ID_D AND A.TIP_DOC_D=6 AND B.TIP_DOC_D=6 AND A.FORMULARIO=?");
        dao::Params p{a.gFormulario};
        // Called before the ORDER BY is appended, so anything it adds still falls inside the WHERE
        // clause.
        FiltraUsuarioLista(sql, p);
        // Sent declarations are limited to estado 1 and ordered by RUC; pending ones also put the
        // newest period first within each RUC.
        sql += a.gEnviadas ? QStringLiteral(" and a.estado=1 ORDER BY A.DOC_ID_D ASC")
                           : QStringLiteral(" ORDER BY A.DOC_ID_D ASC, a.periodo DESC");
        a.gSQL = sql;
        auto filas = a.gBaseDatos->OpenRecordset(sql, dao::dbOpenSnapshot, p);
        // The old rows go only once the new ones are there.
        modelo_->PonFilas(filas.get());
        // Dta1 takes ownership only after the model points at the new recordset, and the previous
        // one is released here.
        Dta1 = std::move(filas);
    });
}

void frmImprimir::VuelveAFila()
{
    ::VuelveAFila(*grdContrib, mPosicion);
}

void frmImprimir::frmImprimir_Form_Load()
{
    // showEvent calls this on every show; the flag keeps the list from being laid out and read
    // more than once.
    if (mCargada)
        return;
    mCargada = true;
    AppState& a = App();
    EstadoImpresion& e = Impresion();
    // For the pending list, Periodo, N.Orden, Fecha Envio, Control, Correlativo and Estado are
    // hidden, and Formulario and Rectifica are shown.
    if (!a.gEnviadas) {
        e.gEnviadaImp = false;
        setWindowTitle(QStringLiteral("Imprimir "));
        grdContrib->setColumnWidth(1, px(4000));
        grdContrib->setColumnWidth(3, px(1000));
        for (int c : {2, 5, 6, 7, 8, 9})
            grdContrib->setColumnHidden(c, true);
        for (int c : {4, 10})
            grdContrib->setColumnHidden(c, false);
        AnchosDeTitulos(grdContrib);
        // Wide enough for the whole row: the period is what tells two declarations apart.
        int ancho = 2 * grdContrib->frameWidth() + grdContrib->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < modelo_->columnCount(); ++c)
            if (!grdContrib->isColumnHidden(c))
                ancho += grdContrib->columnWidth(c);
        grdContrib->setMinimumWidth(ancho);
    } else {
        e.gEnviadaImp = true;
        // The sent list gets a fixed minimum width and hides only Periodo and Estado.
        grdContrib->setMinimumWidth(px(7515));
        setWindowTitle(QStringLiteral("Imprimir Formularios enviados"));
        Frame2->setTitle(QStringLiteral("Declaraciones Enviadas"));
        grdContrib->setColumnWidth(1, px(3300));
        for (int c : {2, 9})
            grdContrib->setColumnHidden(c, true);
        AnchosDeTitulos(grdContrib);
    }
    setProperty("HelpContextID", a.gModoEnviadas ? 1017 : 1016);
    UbicaFormulario(this);

    // Position 0 makes VuelveAFila return to the first row.
    mPosicion = 0;
    if (LeeLista() && modelo_->rowCount() > 0) {
        VuelveAFila();
    } else {
        // Nothing to choose: the buttons then print nothing.
        grdContrib->setEnabled(false);
    }
}

void frmImprimir::frmImprimir_Form_Activate()
{
    Activa(true);
}

// Rereads the list when leer is true, restores row mPosicion, and shows that row in the status
// bar. A disabled grid (an empty first list) makes this do nothing.
void frmImprimir::Activa(bool leer)
{
    if (!grdContrib->isEnabled())
        return;
    if (leer && !LeeLista())
        return;
    grdContrib->setFocus();
    VuelveAFila();
    if (FilaActual() < 0)
        return;
    AppState& a = App();
    // The period comes from gPeriodo, which row changes and GeneraReporte keep current, not from a
    // grid column.
    ActualizaBarraEstado(Trim(Columna(0)), Trim(Columna(1)), a.gPeriodo, Columna(4));
    // For sent declarations the control number (column 7) of the restored row becomes the one to
    // print.
    if (Impresion().gEnviadaImp)
        Impresion().gNumControlImp = Columna(7);
}

void frmImprimir::frmImprimir_Form_Unload()
{
    // Clears the RUC, name and period from the status bar but keeps the current form.
    ActualizaBarraEstado(QString(), QString(), QString(), App().gFormulario);
}

QString frmImprimir::GeneraReporte()
{
    AppState& a = App();
    EstadoImpresion& e = Impresion();
    a.gRuc = Columna(0);
    // The period is the first four and last two characters of column 3; for example "202412" gives
    // "2024" + "12" = "202412".
    a.gPeriodo = Left(Columna(3), 4) + Right(Columna(3), 2);
    e.gRazonSocialImp = Columna(1);
    a.gCorrel = Columna(8);
    a.gNumOrden = Columna(5);
    a.gControl = Columna(7);
    // The control number printed is the chosen row's, whichever row was current before.
    if (e.gEnviadaImp)
        e.gNumControlImp = Columna(7);
    // Callers treat an empty name as no report produced.
    const QString nombre = GeneraReporteDeclaracion();
    zav::SetHourglass(false);
    return nombre;
}

void frmImprimir::frmImprimir_CmdImprimir_Click(int Index)
{
    AppState& a = App();
    // Salir detaches the model before dropping the recordset, then closes the dialog as rejected.
    if (Index == 2) {
        modelo_->PonFilas(nullptr);
        Dta1.reset();
        done(QDialog::Rejected);
        return;
    }
    // Only buttons 0 and 1 go on, and only with an enabled grid and a current row.
    if ((Index != 0 && Index != 1) || !grdContrib->isEnabled() || FilaActual() < 0)
        return;
    if (Index == 1) {
        const QString nombre = GeneraReporte();
        if (!nombre.isEmpty())
            MostrarPreliminar(nombre, QStringLiteral("xx"));
        return;
    }

    // The row is remembered before the report is built so it can be selected again after the modal
    // range dialog.
    const int posicion = FilaActual();
    mPosicion = posicion;
    const QString nombre = GeneraReporte();
    if (nombre.isEmpty())
        return;
    zav::SetHourglass(true);
    // The report's record count is shown to the user as the number of pages in the title and in
    // txtTotPaginas.
    const int n = NumRegistros(nombre);
    // gModoRango tells frmPreview to keep to the pages gPagDesde–gPagHasta chosen in the range
    // dialog.
    a.gModoRango = true;
    {
        // The range dialog gets the report name through Tag and is destroyed at the end of this
        // block, before the row is restored.
        frmImpxPag rango(this);
        rango.setWindowTitle(QStringLiteral("Impresión de ") + QString::number(n) + QStringLiteral(" páginas"));
        rango.txtTotPaginas->SetText(QString::number(n));
        rango.Tag = nombre;
        zav::SetHourglass(false);
        zav::RunModal(rango);
    }
    if (posicion >= 0) {
        // Pending events run first, so the reselection is not undone by them.
        QCoreApplication::processEvents();
        mPosicion = posicion;
        VuelveAFila();
    }
}

void frmImprimir::frmImprimir_grdContrib_DblClick()
{
    frmImprimir_CmdImprimir_Click(0);
}

int frmImprimir::frmImprimir_grdContrib_KeyPress(int KeyAscii)
{
    // 13 is Enter.
    if (KeyAscii == 13)
        frmImprimir_CmdImprimir_Click(0);
    return KeyAscii;
}

void frmImprimir::frmImprimir_grdContrib_RowColChange()
{
    if (FilaActual() < 0)
        return;
    AppState& a = App();
    // Here the period shown is column 2 (Periodo), while gPeriodo is rebuilt from column 3 as in
    // GeneraReporte.
    ActualizaBarraEstado(Trim(Columna(0)), Trim(Columna(1)), Columna(2), Columna(4));
    a.gRuc = Trim(Columna(0));
    a.gPeriodo = Left(Columna(3), 4) + Right(Columna(3), 2);
    Impresion().gRazonSocialImp = Trim(Columna(1));
}

void frmImprimir::frmImprimir_OptImp_Click(int Index)
{
    // Option 0 disables the first three annex boxes and clears them.
    const bool anexos = Index != 0;
    for (int i = 0; i < 3; ++i) {
        ChkAnexos[i]->SetEnabled(anexos);
        if (!anexos)
            ChkAnexos[i]->SetValue(0);
    }
}

// The first show loads the window and activates it; later activations come back from the
// range dialog or the preview, never from one of its own message boxes.
void frmImprimir::showEvent(QShowEvent* e)
{
    // Read before the load sets mCargada, so only the first show activates here.
    const bool primera = !mCargada;
    frmImprimir_Form_Load();
    QDialog::showEvent(e);
    // The first activation follows the load, which has just read the list.
    if (primera)
        Activa(false);
}

bool frmImprimir::event(QEvent* e)
{
    // On a return from another window, the base handler runs first and then the list is reread and
    // the row restored.
    if (zav::VuelveDeOtraVentana(this, e, mActivarAlVolver)) {
        const bool r = QDialog::event(e);
        frmImprimir_Form_Activate();
        return r;
    }
    return QDialog::event(e);
}

// Enter in the grid previews the current row.
bool frmImprimir::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grdContrib && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (zav::KeyAsciiOf(*k) == 13) {
            frmImprimir_grdContrib_KeyPress(13);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Escape and the title bar's close leave by Salir.
void frmImprimir::reject()
{
    frmImprimir_CmdImprimir_Click(2);
}

void frmImprimir::done(int r)
{
    // The unload step runs only once, however many times done is reached.
    if (!mDescargada) {
        mDescargada = true;
        frmImprimir_Form_Unload();
    }
    QDialog::done(r);
}
