/*
 * A dialog lists the declarations kept in the sent-history table, built on the shared
 * declaration-list window. What it does is chosen by the global gOpcion, which must be set before
 * the window is shown: 2 opens the chosen row, 3 deletes it. The first show reads the list for the
 * period in force, then at once reads it again for every period. Each later return from another
 * window repeats that full read. The chosen row's order number, RUC, correlative and control
 * values are handed to the declaration window through the app state, and the status bar is written
 * directly instead of through ActualizaBarraEstado.
 */
#include "shell/FrmContAbrirEnv.h"

#include "almacen/AlmacenDeclaracion.h"
#include "common/Runtime.h"
#include "platform/db/Database.h"
#include "platform/hostsuite/BarradeEstadoZAV.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Hourglass.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/Procedimientos.h"

#include <QPushButton>
#include <QTableView>

using zav::Trim;

namespace {

// The sent list writes the status bar's fields itself: the period as the row holds it.
void Barra(const QString& doc, const QString& nombre)
{
    const AppState& a = App();
    zav::BarradeEstadoZAV* barra = a.gBarraEstado;
    // With no status bar registered in the app state, nothing is written.
    if (!barra)
        return;
    barra->setNumdoc(doc);
    barra->setRazonsocial(nombre);
    barra->setFormulario(a.gFormulario);
    barra->setPeriodo_ejercicio(a.gPeriodo);
}

} // namespace

FrmContAbrirEnv::FrmContAbrirEnv(QWidget* parent)
    : ListaDeclaraciones(QStringLiteral("FrmContAbrirEnv"), QStringLiteral("Declaraciones Enviadas"),
                         {QStringLiteral("RUC"), QStringLiteral("Razón Social"), QStringLiteral("Periodo"),
                          QStringLiteral("Formulario"), QStringLiteral("N. Orden"), QStringLiteral("Fecha Env."),
                          QStringLiteral("Control"), QStringLiteral("Correl")},
                         {QStringLiteral("20000000000"), QString(), QStringLiteral("200000"), QStringLiteral("0000"),
                          QStringLiteral("000000000"), QStringLiteral("00/00/0000"), QStringLiteral("0000000000"),
                          QStringLiteral("000")},
                         -1, 5, parent)
{
}

bool FrmContAbrirEnv::Lee(bool conPeriodo)
{
    // AtrapaErrorLista reports whether the body ran without an error. When it did not, the grid is
    // left as AbreFilas left it, and the caller skips the activation.
    const bool leida = AtrapaErrorLista([&] {
        AppState& a = App();
        QString sql = QStringLiteral("SELECT A.DOC_ID_D, B.NOMBRE, A.PERIODO, A.FORMULARIO, A.NORDEN, A.FEC_ENV, A.CONTROL, "
                                     "A.CORREL FROM HCAB AS A, CONT AS B"
                                     " WHERE A.DOC_ID_D=B.DOC_ID_D AND"
                                     " A.TIP_DOC_D=6 AND B.TIP_DOC_D=6 AND");
        dao::Params p;
        // The parameters are pushed in the same order as the placeholders. With the period, p is
        // {gPeriodo, gFormulario}; without it, p is {gFormulario}.
        if (conPeriodo) {
            sql += QStringLiteral(" A.PERIODO=? AND");
            p.push_back(a.gPeriodo);
        }
        sql += QStringLiteral(" A.FORMULARIO=? ");
        p.push_back(a.gFormulario);
        // The condition text ends in a space, so anything FiltraUsuarioLista appends follows it
        // inside the WHERE clause, before the ORDER BY.
        FiltraUsuarioLista(sql, p);
        sql += QStringLiteral(" ORDER BY A.DOC_ID_D ASC");
        a.gSQL = sql;
        AbreFilas(sql, p);
    });
    if (!leida)
        return false;
    // Every row the list shows can be chosen.
    grdContrib->setEnabled(Modelo()->rowCount() > 0);
    return true;
}

void FrmContAbrirEnv::FrmContAbrirEnv_Form_Load()
{
    if (mCargada)
        return;
    mCargada = true;
    const AppState& a = App();
    PosicionaFormulario(this, 0, 0, 4530, 9195);
    zav::SetHourglass(true);
    UbicaFormulario(this);
    // Other gOpcion values leave the button without text, and AccionDelModo gives Ninguna for
    // them.
    if (a.gOpcion == 2) {
        CmdOpciones[0]->setText(QStringLiteral("&Registrar"));
        Label1->SetCaption(QStringLiteral(
            "Seleccione la Declaración en la que desea registrar el número de orden asignado por KOVEL :"));
        setWindowTitle(QStringLiteral("Registrar número de orden"));
    } else if (a.gOpcion == 3) {
        CmdOpciones[0]->setText(QStringLiteral("&Eliminar"));
        Label1->SetCaption(QStringLiteral("Seleccione la Declaración que desea eliminar :"));
        setWindowTitle(QStringLiteral("Eliminar Declaraciones Enviadas"));
    }
    // The correlative column stays in the model but is hidden. PreparaApertura and EliminaFila
    // still read column 7 from the model.
    grdContrib->setColumnHidden(7, true);
    const bool leida = Lee(true);
    zav::SetHourglass(false);
    // The first activation follows at once and shows the sent declarations of every period.
    if (leida)
        FrmContAbrirEnv_Form_Activate();
}

void FrmContAbrirEnv::FrmContAbrirEnv_Form_Activate()
{
    if (!Lee(false))
        return;
    // Focus goes to the grid only when Lee enabled it, which means it has rows.
    if (grdContrib->isEnabled())
        grdContrib->setFocus();
    VuelveAFila();
}

void FrmContAbrirEnv::FrmContAbrirEnv_CmdOpciones_Click(int Index)
{
    Opciones(Index);
}

ListaDeclaraciones::Accion FrmContAbrirEnv::AccionDelModo() const
{
    // The mode is read from the global state on every press, not kept in the window, so it must
    // not change while the window is open.
    const int opcion = App().gOpcion;
    return opcion == 2 ? Accion::Abrir : opcion == 3 ? Accion::Eliminar : Accion::Ninguna;
}

// The declaration window works on the history rows of this sending.
void FrmContAbrirEnv::PreparaApertura()
{
    AppState& a = App();
    // The values are passed untrimmed, as the model holds them.
    a.gNumOrden = Columna(4);
    a.gRuc = Columna(0);
    a.gCorrel = Columna(7);
    a.gControl = Columna(6);
}

QString FrmContAbrirEnv::PreguntaEliminar() const
{
    return QStringLiteral("¿Confirma que va a eliminar la declaración seleccionada?");
}

void FrmContAbrirEnv::EliminaFila()
{
    AppState& a = App();
    // gCorrel is set from the row before the key is built. The key's period is the one Opciones
    // took from the same row.
    a.gCorrel = Columna(7);
    almacen::BorraEnvio(*a.gBaseDatos, almacen::ClaveDeclaracion::Envio(Columna(0), a.gPeriodo, a.gFormulario, a.gCorrel));
}

void FrmContAbrirEnv::LimpiaBarra()
{
    Barra(QString(), QString());
}

void FrmContAbrirEnv::FrmContAbrirEnv_grdContrib_DblClick()
{
    FrmContAbrirEnv_CmdOpciones_Click(0);
}

void FrmContAbrirEnv::FrmContAbrirEnv_grdContrib_RowColChange()
{
    if (!isEnabled() || FilaActual() < 0)
        return;
    // The period is not passed here. Barra writes whatever gPeriodo holds.
    Barra(Trim(Columna(0)), Trim(Columna(1)));
}
