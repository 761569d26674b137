/*
 * The program's main window holds the menus, a toolbar, a painted background and the status bar.
 * Its constructor registers the window and the status bar in the app state and in the file's
 * single-instance pointer, and the destructor clears them only if they still point here. The menu
 * and toolbar handlers set the global mode fields (gOpcion, gModoEnviadas, gEnviadas, gPeriodo)
 * and then run a list or query window modally on the stack. Those windows read the fields when
 * they load, so each field is set before its window runs. Mouse moves over the background, the
 * window and most of the toolbar clear the status bar's message line.
 */
#include "shell/MDIFrm.h"

#include "common/Clock.h"
#include "common/Paths.h"
#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/hostsuite/BarradeEstadoZAV.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "platform/process/ProgramEnd.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Iconos.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Abridores.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/Configuracion.h"
#include "shell/Consultas.h"
#include "shell/FrmContAbrir.h"
#include "shell/FrmContAbrirEnv.h"
#include "shell/modulo/Procedimientos.h"
#include "shell/frmAcercade.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Set by the constructor and cleared by the destructor only while it still points at that window,
// so gMDIFrm returns null before a window exists or after it is gone.
MDIFrm* gInstancia = nullptr;

QPixmap Fondo()
{
    // The background is painted once into a 480 by 320 pixmap: a vertical gradient from dark to
    // light blue, with white bold text centred on it.
    QPixmap pm(480, 320);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x9d, 0xc3, 0xe6));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"), 40, QFont::Bold);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("0947"));
    return pm;
}

QAction* Entrada(QMenu* menu, const char* texto, const char* nombre)
{
    // The object name is set so the entry can be found by name, like the controls of the dialogs.
    QAction* a = menu->addAction(QString::fromUtf8(texto));
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

void Raya(QMenu* menu, const char* nombre)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(nombre));
}

} // namespace

MDIFrm* gMDIFrm()
{
    return gInstancia;
}

MDIFrm::MDIFrm(QWidget* parent)
    : QMainWindow(parent)
{
    gInstancia = this;
    setObjectName(QStringLiteral("MDIFrm"));
    setWindowTitle(QStringLiteral("0947 Morvath - v 1.6"));

    mnuDeclara = menuBar()->addMenu(QStringLiteral("&Declaraciones"));
    mnuDeclara->setObjectName(QStringLiteral("mnuDeclara"));
    mnuNueva = Entrada(mnuDeclara, "&Nueva", "mnuNueva");
    mnuModificar = Entrada(mnuDeclara, "&Modificar", "mnuModificar");
    mnuEliminar = Entrada(mnuDeclara, "&Eliminar", "mnuEliminar");
    Raya(mnuDeclara, "rayita1");
    mnuImprimir = Entrada(mnuDeclara, "&Imprimir", "mnuImprimir");
    Raya(mnuDeclara, "rayita");
    mnuSalir = Entrada(mnuDeclara, "&Salir", "mnuSalir");

    mnuDeclarEnv = menuBar()->addMenu(QStringLiteral("Declaraciones &Enviadas"));
    mnuDeclarEnv->setObjectName(QStringLiteral("mnuDeclarEnv"));
    mnuRegistrar = Entrada(mnuDeclarEnv, "&Registrar número de orden", "mnuRegistrar");
    mnuEliminar1 = Entrada(mnuDeclarEnv, "&Eliminar", "mnuEliminar1");
    Raya(mnuDeclarEnv, "Raya");
    mnuImprimir1 = Entrada(mnuDeclarEnv, "&Imprimir", "mnuImprimir1");

    mnuConsultas = menuBar()->addMenu(QStringLiteral("&Consultas"));
    mnuConsultas->setObjectName(QStringLiteral("mnuConsultas"));
    mnuFactores = Entrada(mnuConsultas, "&Factores de Actualización", "mnuFactores");
    mnuDocIdent = Entrada(mnuConsultas, "&Bancos", "mnuDocIdent");
    mnupais = Entrada(mnuConsultas, "&Paises", "mnupais");
    mnuUIT = Entrada(mnuConsultas, "&UIT", "mnuUIT");

    mnuayuda = menuBar()->addMenu(QStringLiteral("&Ayuda"));
    mnuayuda->setObjectName(QStringLiteral("mnuayuda"));
    mnuContenido = Entrada(mnuayuda, "&Contenido", "mnuContenido");
    Raya(mnuayuda, "rayita2");
    mnuAcercade = Entrada(mnuayuda, "Acerca &de ZAV", "mnuAcercade");

    connect(mnuNueva, &QAction::triggered, this, &MDIFrm::mnuNueva_Click);
    connect(mnuModificar, &QAction::triggered, this, &MDIFrm::mnuModificar_Click);
    connect(mnuEliminar, &QAction::triggered, this, &MDIFrm::mnuEliminar_Click);
    connect(mnuImprimir, &QAction::triggered, this, &MDIFrm::mnuImprimir_Click);
    connect(mnuSalir, &QAction::triggered, this, &MDIFrm::mnuSalir_Click);
    connect(mnuRegistrar, &QAction::triggered, this, &MDIFrm::mnuRegistrar_Click);
    connect(mnuEliminar1, &QAction::triggered, this, &MDIFrm::mnuEliminar1_Click);
    connect(mnuImprimir1, &QAction::triggered, this, &MDIFrm::mnuImprimir1_Click);
    connect(mnuFactores, &QAction::triggered, this, &MDIFrm::mnuFactores_Click);
    connect(mnuDocIdent, &QAction::triggered, this, &MDIFrm::mnuDocIdent_Click);
    connect(mnupais, &QAction::triggered, this, &MDIFrm::mnupais_Click);
    connect(mnuUIT, &QAction::triggered, this, &MDIFrm::mnuUIT_Click);
    connect(mnuContenido, &QAction::triggered, this, &MDIFrm::mnuContenido_Click);
    connect(mnuAcercade, &QAction::triggered, this, &MDIFrm::mnuAcercade_Click);

    tlbMenu = addToolBar(QStringLiteral("tlbMenu"));
    tlbMenu->setObjectName(QStringLiteral("tlbMenu"));
    tlbMenu->setMovable(false);
    tlbMenu->setFloatable(false);
    tlbMenu->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbMenu->setContextMenuPolicy(Qt::PreventContextMenu);
    const struct {
        const char* texto;
        QStyle::StandardPixmap imagen;
    } botones[] = {
        {"Nueva", QStyle::SP_FileIcon},
        {"Modificar", QStyle::SP_DialogOpenButton},
        {"Eliminar", QStyle::SP_TrashIcon},
        {"Imprimir", QStyle::SP_FileDialogDetailedView},
        {"Salir", QStyle::SP_DialogCloseButton},
        {"", QStyle::SP_CustomBase},
        {"Num. Orden", QStyle::SP_FileDialogListView},
        {"", QStyle::SP_CustomBase},
        {"", QStyle::SP_CustomBase},
        {"Ayuda", QStyle::SP_DialogHelpButton},
    };
    // Toolbar indices start at 1 and count the blank entries too. Nueva is 1, Salir 5 and Num.
    // Orden 7, the blanks are 6, 8 and 9, and Ayuda is 10. tlbMenu_ButtonClick and
    // tlbMenu_MouseMove rely on this numbering.
    int indice = 1;
    for (const auto& b : botones) {
        QAction* a = tlbMenu->addAction(QString::fromLatin1(b.texto));
        a->setObjectName(QStringLiteral("tlbMenu_%1").arg(indice));
        // Blank entries carry SP_CustomBase as a marker and get no icon.
        if (b.imagen != QStyle::SP_CustomBase)
            a->setIcon(zav::IconoEstandar(b.imagen));
        connect(a, &QAction::triggered, this, [this, indice] { tlbMenu_ButtonClick(indice); });
        Buttons << a;
        ++indice;
    }
    // The filter goes on the toolbar and on each button widget, with tracking on, so moves without
    // a pressed button reach eventFilter from both.
    tlbMenu->setMouseTracking(true);
    tlbMenu->installEventFilter(this);
    for (QAction* a : Buttons)
        if (QWidget* w = tlbMenu->widgetForAction(a)) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    imgFondo = new QLabel(Picture2);
    imgFondo->setObjectName(QStringLiteral("imgFondo"));
    imgFondo->setPixmap(Fondo());
    imgFondo->setAlignment(Qt::AlignCenter);
    auto* capa = new QVBoxLayout(Picture2);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(imgFondo);
    setCentralWidget(Picture2);
    setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(Picture2), static_cast<QWidget*>(imgFondo)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    BarradeEstadoZAV1 = new zav::BarradeEstadoZAV(this);
    BarradeEstadoZAV1->setObjectName(QStringLiteral("BarradeEstadoZAV1"));
    setStatusBar(BarradeEstadoZAV1);
    // Other code reaches the status bar and this window through the app state. The destructor
    // clears both pointers only if they still refer to this window.
    App().gBarraEstado = BarradeEstadoZAV1;
    App().gVentanaPrincipal = this;
}

MDIFrm::~MDIFrm()
{
    if (gInstancia == this)
        gInstancia = nullptr;
    AppState& a = App();
    if (a.gBarraEstado == BarradeEstadoZAV1)
        a.gBarraEstado = nullptr;
    if (a.gVentanaPrincipal == this)
        a.gVentanaPrincipal = nullptr;
}

void MDIFrm::MDIForm_Load()
{
    AppState& a = App();
    // The form number is set before the configuration and database are read, and the status bar
    // then shows it with the configured period.
    a.gFormulario = QStringLiteral("0947");
    PosicionaFormulario(this, 0, 0, 7300, 9555);
    // No minimize or maximize box.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Changing the window flags hides a shown window in Qt, so show() comes after the change.
    show();
    zav::SetHourglass(true);
    LeerConfiguracion();
    AbrirBaseDatos();
    a.gArchivoAyuda = zav::JoinPath(zav::JoinPath(a.gSysPath, QStringLiteral("0947")),
                                    QStringLiteral("Kz947.hlp"));
    ActualizaBarraEstado(QString(), QString(), a.gPeriodo, a.gFormulario);
    zav::SetHourglass(false);
}

void MDIFrm::MDIForm_Activate()
{
    // This runs on every activation, through changeEvent, so the window is put back in place each
    // time it becomes active.
    PosicionaFormulario(this, -60, -60, 7215, 9615);
}

void MDIFrm::ActualizaBarraEstado(const QString& doc, const QString& nombre, const QString& periodo,
                                  const QString& formulario)
{
    ::ActualizaBarraEstado(doc, nombre, periodo, formulario);
}

void MDIFrm::MostrarHelp()
{
    LimpiaMensajeBarra();
    AbreAyuda(zav::ResolvePath(App().gArchivoAyuda));
}

void MDIFrm::mnuNueva_Click()
{
    AppState& a = App();
    zav::SetHourglass(true);
    // A new declaration starts outside the sent mode, with no chosen period and gOpcion 0.
    a.gModoEnviadas = false;
    a.gPeriodoSel.clear();
    a.gOpcion = 0;
    LimpiaMensajeBarra();
    // The current year only, until the declaration window fixes the period.
    a.gPeriodo = zav::FormatDate(zav::Now().date(), QStringLiteral("yyyy"));
    AbrirDeclaracion(0);
    zav::SetHourglass(false);
}

void MDIFrm::mnuModificar_Click()
{
    AppState& a = App();
    a.gOpcion = 1;
    a.gEnviadas = false;
    AbreGuardadas(1);
}

void MDIFrm::mnuEliminar_Click()
{
    // This goes straight to the list in delete mode. Unlike Modificar, it sets neither gOpcion nor
    // gEnviadas here.
    AbreGuardadas(3);
}

void MDIFrm::AbreGuardadas(int modo)
{
    LimpiaMensajeBarra();
    App().gModoEnviadas = false;
    FrmContAbrir frm;
    // Modo is set before RunModal, because the list reads it in its load when it is first shown.
    frm.Modo = modo;
    zav::RunModal(frm);
    // The hourglass is turned off whatever state the list left it in.
    zav::SetHourglass(false);
}

void MDIFrm::mnuImprimir_Click()
{
    ImprimeLista(false);
}

void MDIFrm::ImprimeLista(bool enviadas)
{
    AppState& a = App();
    a.gEnviadas = enviadas;
    a.gModoEnviadas = enviadas;
    LimpiaMensajeBarra();
    ImprimirDeclaraciones(1);
}

void MDIFrm::mnuSalir_Click()
{
    AppState& a = App();
    // The database is closed and released before the program ends. With no database open, only the
    // utility object is reset.
    if (a.gBaseDatos) {
        a.gBaseDatos->Close();
        a.gBaseDatos.reset();
    }
    a.gUtil.reset();
    zav::TerminaPrograma(0);
}

void MDIFrm::mnuRegistrar_Click()
{
    AbreEnviadas(2);
}

void MDIFrm::mnuEliminar1_Click()
{
    LimpiaMensajeBarra();
    AbreEnviadas(3);
}

void MDIFrm::AbreEnviadas(int opcion)
{
    AppState& a = App();
    a.gModoEnviadas = true;
    // gOpcion is set before the window is shown, because FrmContAbrirEnv reads it both when it
    // loads and on every button press.
    a.gOpcion = opcion;
    zav::SetHourglass(true);
    FrmContAbrirEnv frm;
    a.gEnviadas = true;
    zav::RunModal(frm);
    zav::SetHourglass(false);
}

void MDIFrm::mnuImprimir1_Click()
{
    ImprimeLista(true);
}

void MDIFrm::mnuFactores_Click()
{
    LimpiaMensajeBarra();
    FrmConsFac frm;
    zav::RunModal(frm);
}

void MDIFrm::AbreConsultas(int opcion)
{
    // gOpcion tells FrmConsultas which list to read, so it is set before the window is created.
    App().gOpcion = opcion;
    LimpiaMensajeBarra();
    FrmConsultas frm;
    zav::RunModal(frm);
}

void MDIFrm::mnuDocIdent_Click() { AbreConsultas(1); }
void MDIFrm::mnupais_Click() { AbreConsultas(2); }
void MDIFrm::mnuUIT_Click() { AbreConsultas(3); }

void MDIFrm::mnuContenido_Click()
{
    MostrarHelp();
}

void MDIFrm::mnuAcercade_Click()
{
    zav::SetHourglass(true);
    frmAcercade frm;
    zav::RunModal(frm);
    zav::SetHourglass(false);
}

void MDIFrm::tlbMenu_ButtonClick(int index)
{
    switch (index) {
    case 1:
        // The Nueva button sets the current year before the menu handler runs, and the handler
        // sets the same value again.
        App().gPeriodo = zav::FormatDate(zav::Now().date(), QStringLiteral("yyyy"));
        mnuNueva_Click();
        break;
    case 2: mnuModificar_Click(); break;
    case 3: mnuEliminar_Click(); break;
    case 4: mnuImprimir_Click(); break;
    case 5: mnuSalir_Click(); break;
    case 7: mnuRegistrar_Click(); break;
    // Indices 6, 8 and 9 are the blank entries and do nothing. Ayuda goes straight to the help
    // without its menu handler.
    case 10: MostrarHelp(); break;
    default: break;
    }
}

void MDIFrm::tlbMenu_MouseMove(int x)
{
    // Moving over Nueva, Modificar, Eliminar, Imprimir or blanks 6 and 8 keeps the message;
    // anywhere else on the toolbar clears it. Only x is compared, since the buttons lie in one
    // row. For example, a pointer over Salir (5) finds no match and clears the line.
    for (int i : {1, 2, 3, 4, 6, 8}) {
        const QWidget* b = tlbMenu->widgetForAction(Buttons[i - 1]);
        if (b && x >= b->x() && x <= b->x() + b->width())
            return;
    }
    LimpiaMensajeBarra();
}

void MDIFrm::MDIForm_MouseMove() { LimpiaMensajeBarra(); }
void MDIFrm::imgFondo_MouseMove() { LimpiaMensajeBarra(); }
void MDIFrm::Picture2_MouseMove() { LimpiaMensajeBarra(); }

void MDIFrm::mouseMoveEvent(QMouseEvent* e)
{
    MDIForm_MouseMove();
    // Mouse tracking is on, so this is called for moves without a pressed button as well.
    QMainWindow::mouseMoveEvent(e);
}

bool MDIFrm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w == imgFondo)
            imgFondo_MouseMove();
        else if (w == Picture2)
            Picture2_MouseMove();
        else if (w == tlbMenu || (w && w->parentWidget() == tlbMenu)) {
            // A button reports positions in its own coordinates. Mapping them to the toolbar puts
            // x on the same scale as each button's x().
            const QPoint p = w->mapTo(tlbMenu, static_cast<QMouseEvent*>(e)->position().toPoint());
            tlbMenu_MouseMove(p.x());
            // A move over the toolbar is the toolbar's only, not the window's as well.
            if (w == tlbMenu)
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void MDIFrm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Only a change that leaves this window active repositions it, not one that deactivates it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

void MDIFrm::closeEvent(QCloseEvent* e)
{
    // Closing the window any other way ends the program too; the close hooks shut the
    // database.
    e->accept();
    zav::TerminaPrograma(0);
}
