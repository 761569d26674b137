/*
 * Two dialog windows list declarations and act on the chosen row: this one lists stored
 * declarations, and a sibling class lists sent ones. ListaDeclaraciones builds the frame, the
 * grid, the model and the two buttons, and keeps the list's recordset. It sends every button
 * press, double click and Escape through Opciones, which asks the subclass's virtual hooks what to
 * do. The show event runs the subclass's one-time load, and each return from another window runs
 * Activar, which reads the list again. FrmContAbrir fills in the hooks from Modo, stores the
 * finished query in gSQL, and reads and deletes rows through the stored-declaration tables.
 */
#include "shell/FrmContAbrir.h"

#include "almacen/AlmacenDeclaracion.h"
#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"
#include "shell/Abridores.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/Procedimientos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using zav::Trim;

// ---- what the two lists share ----------------------------------------------------------------

ListaDeclaraciones::ListaDeclaraciones(const QString& objeto, const QString& marco, const QStringList& titulos,
                                       const QStringList& muestras, int columnaEstado, int columnaFecha, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objeto);
    Frame1 = new QGroupBox(marco, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new zav::Label(QString(), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    grdContrib = new QTableView(Frame1);
    grdContrib->setObjectName(QStringLiteral("grdContrib"));
    modelo_ = new ModeloDeclaraciones(titulos, columnaEstado, columnaFecha, this);
    PreparaGrilla(grdContrib, modelo_);
    // The taxpayer's name takes what the other columns leave.
    AnchosDeColumnas(grdContrib, muestras, 1);

    CmdOpciones[0] = new QPushButton(this);
    CmdOpciones[0]->setObjectName(QStringLiteral("CmdOpciones_0"));
    CmdOpciones[1] = new QPushButton(QStringLiteral("&Salir"), this);
    CmdOpciones[1]->setObjectName(QStringLiteral("CmdOpciones_1"));
    for (const auto& [i, b] : CmdOpciones) {
        zav::CommandButton(b);
        // The index is copied out of the binding so each lambda captures its own button number by
        // value: 0 for the action, 1 for Salir.
        const int indice = i;
        connect(b, &QPushButton::clicked, this, [this, indice] { Opciones(indice); });
    }
    // Enter in the list is the action.
    CmdOpciones[0]->setDefault(true);

    auto* caja = new QVBoxLayout(Frame1);
    caja->addWidget(Label1);
    caja->addWidget(grdContrib);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdOpciones[0]);
    botones->addWidget(CmdOpciones[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(botones);

    connect(grdContrib, &QTableView::doubleClicked, this, [this] { Opciones(0); });
    // The selection model exists only once PreparaGrilla has set the model on the grid, so this
    // connection has to come after that call.
    connect(grdContrib->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { FilaCambiada(); });
}

ListaDeclaraciones::~ListaDeclaraciones()
{
    // Members are destroyed before the base QDialog deletes its children, so DtaNew is freed while
    // the model still lives. Detaching the model first keeps it from ever pointing at a freed
    // recordset.
    modelo_->PonFilas(nullptr);
}

void ListaDeclaraciones::AbreFilas(const QString& sql, const dao::Params& params)
{
    // The model lets go of the old rows before the new query runs. If OpenRecordset throws, the
    // grid is left empty and never holds a destroyed recordset.
    SueltaFilas();
    DtaNew = App().gBaseDatos->OpenRecordset(sql, dao::dbOpenSnapshot, params);
    modelo_->PonFilas(DtaNew.get());
}

void ListaDeclaraciones::VuelveAFila()
{
    ::VuelveAFila(*grdContrib, mPosicion);
}

void ListaDeclaraciones::SueltaFilas()
{
    modelo_->PonFilas(nullptr);
    DtaNew.reset();
}

int ListaDeclaraciones::FilaActual() const
{
    return ::FilaActual(*grdContrib);
}

QString ListaDeclaraciones::Columna(int columna) const
{
    return modelo_->Texto(FilaActual(), columna);
}

// The first activation comes straight after the load, which has just read the list (or
// shown why it could not): it reads nothing again.
void ListaDeclaraciones::showEvent(QShowEvent* e)
{
    // This runs on every show. The subclasses' load handlers guard themselves with mCargada, so
    // only the first show loads anything.
    Cargar();
    QDialog::showEvent(e);
}

// The list is read again whenever the window comes back from another window of the
// program (the declaration it opened), never after one of its own message boxes, so that
// an error shown while reading does not bring the list back in a loop.
bool ListaDeclaraciones::event(QEvent* e)
{
    if (zav::VuelveDeOtraVentana(this, e, mActivarAlVolver)) {
        // The base handler runs first, so the activation has been handled before the list is read
        // again.
        const bool r = QDialog::event(e);
        Activar();
        return r;
    }
    return QDialog::event(e);
}

// Escape and the title bar's close leave by Salir.
void ListaDeclaraciones::reject()
{
    Opciones(1);
}

void ListaDeclaraciones::Opciones(int Index)
{
    AppState& a = App();
    zav::SetHourglass(true);
    // The period is taken from the current row before any action. EliminaFila and the declaration
    // window then use that row's period through gPeriodo.
    a.gPeriodo = Trim(Columna(2));
    AtrapaErrorLista([&] {
        // Only index 0 asks the mode for an action. Salir, and the action button in a mode that
        // has none, give Ninguna, which does nothing unless the index is 1.
        const Accion accion = Index == 0 ? AccionDelModo() : Accion::Ninguna;
        if (accion == Accion::Abrir) {
            if (FilaActual() < 0) {
                zav::SetHourglass(false);
                return;
            }
            zav::SetHourglass(true);
            PreparaApertura();
            const QStringList datos{Trim(Columna(0)), Trim(Columna(1))};
            // The row is taken before the declaration window opens. That way mPosicion is the row
            // chosen, whatever the grid shows once the window returns and Activar reads the list
            // again.
            const int fila = FilaActual();
            AbrirDeclaracion(1, datos);
            mPosicion = fila;
            zav::SetHourglass(false);
            Activar();
        } else if (accion == Accion::Eliminar) {
            if (FilaActual() < 0) {
                zav::SetHourglass(false);
                return;
            }
            // Any answer other than Yes cancels the delete and leaves the list as it is.
            if (zav::MsgBox(PreguntaEliminar(), 292, Caption()) != zav::vbYes) {
                zav::SetHourglass(false);
                return;
            }
            EliminaFila();
            // After the delete the list is read again. mPosicion is not moved, so VuelveAFila goes
            // back to the remembered position.
            Activar();
        } else if (Index == 1) {
            LimpiaBarra();
            // The recordset is released before the dialog closes, so no rows stay open once the
            // window is gone.
            SueltaFilas();
            zav::SetHourglass(false);
            done(QDialog::Rejected);
            return;
        }
    });
    zav::SetHourglass(false);
}

// ---- the stored-declarations list ------------------------------------------------------------

FrmContAbrir::FrmContAbrir(QWidget* parent)
    : ListaDeclaraciones(QStringLiteral("FrmContAbrir"), QStringLiteral("Declaraciones Registradas"),
                         {QStringLiteral("RUC"), QStringLiteral("Razón Social"), QStringLiteral("Periodo"),
                          QStringLiteral("Formulario"), QStringLiteral("Estado")},
                         {QStringLiteral("20000000000"), QString(), QStringLiteral("200000"), QStringLiteral("0000"),
                          QString()},
                         4, -1, parent)
{
}

void FrmContAbrir::FrmContAbrir_Form_Load()
{
    // showEvent calls this on every show, and the flag makes the size, texts and first read happen
    // only once. Modo must already be set by then.
    if (mCargada)
        return;
    mCargada = true;
    PosicionaFormulario(this, 0, 0, 4530, 7755);
    zav::SetHourglass(true);
    UbicaFormulario(this);
    // A Modo other than 1 or 3 leaves the action button without text, and AccionDelModo gives
    // Ninguna for it.
    if (Modo == 1) {
        CmdOpciones[0]->setText(QStringLiteral("&Modificar"));
        Label1->SetCaption(QStringLiteral("Seleccione la Declaración que desea modificar :"));
        setWindowTitle(QStringLiteral("Modificar Declaraciones"));
    } else if (Modo == 3) {
        CmdOpciones[0]->setText(QStringLiteral("&Eliminar"));
        Label1->SetCaption(QStringLiteral("Seleccione la Declaración que desea eliminar :"));
        setWindowTitle(QStringLiteral("Eliminar Declaraciones"));
    }
    pCargadatos();
    zav::SetHourglass(false);
}

void FrmContAbrir::FrmContAbrir_Form_Activate()
{
    pCargadatos();
}

void FrmContAbrir::pCargadatos()
{
    AtrapaErrorLista([this] {
        AppState& a = App();
        QString sql = QStringLiteral("SELECT A.DOC_ID_D, B.NOMBRE, A.PERIODO, A.FORMULARIO, A.ESTADO FROM CAB AS A, CONT AS B"
                                     " WHERE A.DOC_ID_D=B.DOC_ID_D AND A.TIP_DOC_D=6 AND B.TIP_DOC_D=6 AND"
                                     " A.FORMULARIO=? ");
        // Only the form number is bound. FiltraUsuarioLista gets both the text and the parameters,
        // so anything it appends goes after the trailing space, still inside the WHERE clause and
        // before ORDER BY.
        dao::Params p{a.gFormulario};
        FiltraUsuarioLista(sql, p);
        sql += QStringLiteral(" ORDER BY A.DOC_ID_D ASC");
        a.gSQL = sql;
        AbreFilas(sql, p);
        // Once the rows are read, the grid goes back to the row last opened. On the first load
        // that is row 0.
        VuelveAFila();
    });
}

void FrmContAbrir::FrmContAbrir_CmdOpciones_Click(int Index)
{
    Opciones(Index);
}

ListaDeclaraciones::Accion FrmContAbrir::AccionDelModo() const
{
    // For example, Modo 1 gives Abrir and Modo 3 gives Eliminar. Any other value, such as the
    // default 0, gives Ninguna.
    return Modo == 1 ? Accion::Abrir : Modo == 3 ? Accion::Eliminar : Accion::Ninguna;
}

void FrmContAbrir::PreparaApertura()
{
    // The period is trimmed here, while EliminaFila passes the RUC column untrimmed.
    App().gPeriodoSel = Trim(Columna(2));
}

QString FrmContAbrir::PreguntaEliminar() const
{
    return QStringLiteral("¿Confirma que va a eliminar la declaración de") + QStringLiteral("\r\n\r\n") + Trim(Columna(1))
           + QLatin1Char('?');
}

void FrmContAbrir::EliminaFila()
{
    const AppState& a = App();
    // The key joins the row's RUC, the period Opciones took from the same row, and the global form
    // number.
    almacen::BorraDeclaracion(*a.gBaseDatos, almacen::ClaveDeclaracion::Guardada(Columna(0), a.gPeriodo, a.gFormulario));
}

void FrmContAbrir::LimpiaBarra()
{
    ActualizaBarraEstado(QString(), QString(), QString(), App().gFormulario);
}

void FrmContAbrir::FrmContAbrir_grdContrib_DblClick()
{
    FrmContAbrir_CmdOpciones_Click(0);
}

void FrmContAbrir::FrmContAbrir_grdContrib_RowColChange()
{
    // Nothing is written while the window is disabled or the list has no current row. The period
    // goes to the status bar untrimmed.
    if (!isEnabled() || FilaActual() < 0)
        return;
    ActualizaBarraEstado(Trim(Columna(0)), Trim(Columna(1)), Columna(2), App().gFormulario);
}

