/*
 * Drives one generated declaration through the real declaration window as a user would, and writes
 * down what the window and the store show at each step. Conductor::Corre resets the application
 * state but keeps the database, the utilities and the paths read at construction. It also fixes
 * the clock at the case's date and empties the tables, then hands over to a Recorrido.
 * Recorrido::Corre seeds the stored rows, opens the window (new, or through Modificar) and routes
 * every modal dialog to Recorrido::Ventana. Ventana fills the fields, clicks the pages, runs
 * Validar and Grabar, and then, on reopening, records what the saved declaration shows. Each step
 * appends lines to one shared list, and each message text adds to the coverage counts under its
 * phase.
 */
#include "Conductor.h"

#include "common/Clock.h"
#include "common/Cp1252.h"
#include "declaration/Frm947.h"
#include "declaration/FrmConsist.h"
#include "declaration/frmPerdidaEjercAnt.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/hostsuite/clsUtilitarios.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Abridores.h"
#include "shell/FrmContAbrir.h"
#include "shell/modulo/AppState.h"
#include "shell/modulo/frmUbigeo.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <set>

namespace diferencial {

namespace {

using Opciones = zav::OptionArray* Frm947::*;
using Texto = zav::TextBox* Frm947::*;
using Fecha = zav::MaskedBox* Frm947::*;
using Lista = zav::ComboBox* Frm947::*;

// Runs the pending events so that focus handlers, signals and work the window queued happen before
// the next step, as they would between two actions of a user.
void Procesa()
{
    QCoreApplication::processEvents();
}

// ---- what the record says of the window ---------------------------------------------------------

QString Escapa(QString s)
{
    // Backslashes are doubled first so the escapes added for CR and LF are not doubled in turn;
    // "a\nb" becomes a\\nb and stays on one record line.
    return s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// The control with the focus: its name, or the nearest named one's and its class.
QString Foco(const QWidget* ventana)
{
    // The application's focus widget counts only if it belongs to this window; otherwise the
    // window's own remembered focus widget is used, for instance while another window is active.
    const QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != ventana)
        w = ventana->focusWidget();
    if (!w)
        return QStringLiteral("-");
    const QWidget* nombrado = w;
    // Climbs to the nearest named ancestor; an unnamed inner editor of a named control gives its
    // name, a slash and the editor's class.
    while (nombrado && nombrado->objectName().isEmpty())
        nombrado = nombrado->parentWidget();
    QString n = nombrado ? nombrado->objectName() : QStringLiteral("?");
    if (nombrado != w)
        n += QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
    return n;
}

QString Paginas(const Frm947& f)
{
    // The current page of each of the four tab strips, for example "1/2/0/0".
    return QStringLiteral("%1/%2/%3/%4")
        .arg(f.SSTab1->currentIndex())
        .arg(f.SSTab2->currentIndex())
        .arg(f.SSTab3->currentIndex())
        .arg(f.SSTab4->currentIndex());
}

// A widget a user can reach: enabled, and not hidden up to its window. What the user
// brings forward with a page does not count as hidden: a page of a tab strip, its
// scrolled view not shown yet, and the frames of the amounts pages (Frame1), which show
// once their page is set up.
bool Alcanzable(const QWidget* w)
{
    if (!w || !w->isEnabled())
        return false;
    // Walks from the widget up to its window, excluding the window itself; every hidden ancestor
    // must be one of the three exceptions, otherwise the widget is unreachable.
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        if (!p->isHidden())
            continue;
        const auto* pila = qobject_cast<const QStackedWidget*>(p->parentWidget());
        // A page of a QTabWidget is a child of a QStackedWidget whose own parent is the
        // QTabWidget, so both casts must succeed.
        const bool pagina = pila && qobject_cast<const QTabWidget*>(pila->parentWidget());
        const QString nombre = p->objectName();
        if (!pagina && nombre != QLatin1String("qt_scrollarea_viewport") && !nombre.startsWith(QLatin1String("Frame1_")))
            return false;
    }
    return true;
}

// ---- the window's fields, in the order a user gives them ------------------------------------

enum class Clase { Contribuyente, Texto, Fecha, Opciones, Lista, Ubigeo, ZonaContador, TipoDocumento, Casillas, Perdida };

// One field of the window. Only the member pointer matching `clase` is set; the others stay null.
struct CampoVentana {
    const char* nombre;
    Clase clase;
    Opciones opciones = nullptr;
    Texto texto = nullptr;
    Fecha fecha = nullptr;
    Lista lista = nullptr;
    // Compared with GrupoDe of each box number in Llena.
    int grupo = 0;   // Casillas: which boxes (see GrupoDe)
};

// Balance sheet, income statement, determination, the accountant's, the representative's.
int GrupoDe(int n)
{
    // The ranges are tested before the single numbers: 520 gives 0, 410 gives 1, 209 gives 3, 225
    // gives 4, and 101 gives 2.
    if (n >= 500)
        return 0;
    if (n >= 400)
        return 1;
    if (n == 208 || n == 209 || n == 211 || n == 212)
        return 3;
    if (n == 225 || n == 226)
        return 4;
    return 2;
}

const std::vector<CampoVentana>& CamposVentana()
{
    // Llena gives the answers in this vector's order, and each "casillas" entry marks where that
    // group's boxes are typed. For instance, group 3 follows the accountant's zone and group 4
    // follows the document type. The initializers are positional, so the nullptr entries pad up to
    // the member that is set.
    static const std::vector<CampoVentana> v = {
        {"ruc", Clase::Contribuyente, nullptr, nullptr, nullptr, &Frm947::CmbRuc},
        {"telefono", Clase::Texto, nullptr, &Frm947::TxtTelefono},
        {"renta", Clase::Opciones, &Frm947::optRenta},
        {"persona", Clase::Opciones, &Frm947::OptPersona},
        {"f5136", Clase::Fecha, nullptr, nullptr, &Frm947::MkePeriodo},
        {"ubicAmazonia", Clase::Opciones, &Frm947::OptUbicAmazonia},
        {"leyAmazonia", Clase::Opciones, &Frm947::OptLeyAmazonia},
        {"domFiscal", Clase::Opciones, &Frm947::OptDomFiscal},
        {"zona", Clase::Opciones, &Frm947::OptZona},
        {"ubigeo", Clase::Ubigeo, nullptr, &Frm947::TxtUbigeo},
        {"actividad", Clase::Opciones, &Frm947::OptActividad},
        {"frontera", Clase::Opciones, &Frm947::OptFrontera},
        {"ubigeo2", Clase::Ubigeo, nullptr, &Frm947::TxtUbigeo2},
        {"convenio", Clase::Opciones, &Frm947::OptConvEstab},
        {"orden7842", Clase::Texto, nullptr, &Frm947::TxtNumOrdenF7842},
        {"inicio", Clase::Opciones, &Frm947::OptInicio},
        {"anterior", Clase::Opciones, &Frm947::OptAnterior},
        {"precedente", Clase::Opciones, &Frm947::OptPrecedente},
        {"balance", Clase::Lista, nullptr, nullptr, nullptr, &Frm947::CboBalance},
        {"suspension", Clase::Opciones, &Frm947::OptSuspPC},
        {"numRes", Clase::Texto, nullptr, &Frm947::txtNumRes},
        {"fechaNot", Clase::Fecha, nullptr, nullptr, &Frm947::mkefecnot},
        {"rectifica", Clase::Opciones, &Frm947::OptRectifica},
        {"casillas", Clase::Casillas, nullptr, nullptr, nullptr, nullptr, 0},
        {"casillas", Clase::Casillas, nullptr, nullptr, nullptr, nullptr, 1},
        {"casillas", Clase::Casillas, nullptr, nullptr, nullptr, nullptr, 2},
        {"perdidaEditor", Clase::Perdida},
        {"zonaContador", Clase::ZonaContador, nullptr, nullptr, nullptr, &Frm947::CmbZona},
        {"casillas", Clase::Casillas, nullptr, nullptr, nullptr, nullptr, 3},
        {"nombreA", Clase::Texto, nullptr, &Frm947::TxtNombreA},
        {"nombreN", Clase::Texto, nullptr, &Frm947::TxtNombreN},
        {"tipoDoc", Clase::TipoDocumento, nullptr, nullptr, nullptr, &Frm947::cboTipDocRepLegal},
        {"casillas", Clase::Casillas, nullptr, nullptr, nullptr, nullptr, 4},
        {"apellidoRL", Clase::Texto, nullptr, &Frm947::txtApellidoRL},
        {"nombreRL", Clase::Texto, nullptr, &Frm947::txtNombreRL},
    };
    return v;
}

// What the reopened window shows of the answers.
struct Mostrado {
    const char* nombre;
    // Exactly one of `opciones` and `lista` is set per entry; Reabierta reads `opciones` when it
    // is set and `lista` otherwise.
    Opciones opciones = nullptr;
    Lista lista = nullptr;
    zav::EditBase* Frm947::*texto = nullptr;
};

const std::vector<Mostrado>& Mostrados()
{
    // Each name is the label the record line gives to that control's chosen index.
    static const std::vector<Mostrado> v = {
        {"optRenta", &Frm947::optRenta},
        {"OptPersona", &Frm947::OptPersona},
        {"OptUbicAmazonia", &Frm947::OptUbicAmazonia},
        {"OptLeyAmazonia", &Frm947::OptLeyAmazonia},
        {"OptDomFiscal", &Frm947::OptDomFiscal},
        {"OptZona", &Frm947::OptZona},
        {"OptActividad", &Frm947::OptActividad},
        {"OptFrontera", &Frm947::OptFrontera},
        {"OptConvEstab", &Frm947::OptConvEstab},
        {"OptSuspPC", &Frm947::OptSuspPC},
        {"OptInicio", &Frm947::OptInicio},
        {"OptAnterior", &Frm947::OptAnterior},
        {"OptPrecedente", &Frm947::OptPrecedente},
        {"OptRectifica", &Frm947::OptRectifica},
        {"CboBalance", nullptr, &Frm947::CboBalance},
        {"CmbZona", nullptr, &Frm947::CmbZona},
        {"cboTipDocRepLegal", nullptr, &Frm947::cboTipDocRepLegal},
    };
    return v;
}

// The identification texts of the reopened window.
std::vector<std::pair<const char*, const zav::EditBase*>> Textos(const Frm947& f)
{
    // Reads the window's current members, so it must be called while the window is alive.
    return {{"TxtNumRuc", f.TxtNumRuc},
            {"TxtRazon", f.TxtRazon},
            {"TxtTelefono", f.TxtTelefono},
            {"TxtEjercicio", f.TxtEjercicio},
            {"MkePeriodo", f.MkePeriodo},
            {"TxtUbigeo", f.TxtUbigeo},
            {"TxtUbigeo2", f.TxtUbigeo2},
            {"TxtNumOrdenF7842", f.TxtNumOrdenF7842},
            {"txtNumRes", f.txtNumRes},
            {"mkefecnot", f.mkefecnot},
            {"TxtNombreA", f.TxtNombreA},
            {"TxtNombreN", f.TxtNombreN},
            {"txtApellidoRL", f.txtApellidoRL},
            {"txtNombreRL", f.txtNombreRL}};
}

// ---- the stored rows ----------------------------------------------------------------------------

void Ejecuta(const QString& sql, const dao::Params& p = {})
{
    // The parameters bind to the ? marks in order.
    App().gBaseDatos->Execute(sql, 0, p);
}

// Each row is one string, with its first `columnas` fields joined by '|'. Reabre splits these
// strings again with QString::section.
QStringList Consulta(const QString& sql, int columnas)
{
    QStringList filas;
    auto rs = App().gBaseDatos->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList campos;
        for (int i = 0; i < columnas; ++i)
            campos << rs->Fields(i).Value().toText();
        filas << campos.join(QLatin1Char('|'));
    }
    return filas;
}

void Vacia()
{
    dao::Database& db = *App().gBaseDatos;
    // The four tables are emptied inside one transaction.
    db.BeginTrans();
    for (const char* tabla : {"CAB", "DET", "F0947_PTCEA", "ACTA"})
        db.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabla), 0, {});
    db.CommitTrans();
}

void GuardaCab(const QString& ruc, const QString& periodo, int estado)
{
    // `estado` comes from Siembra: 9 for a stored declaration and 0 for a row that occupies the
    // new declaration's key. The processing date is fixed, so a seeded row is never "saved today"
    // in Reabre.
    Ejecuta(QStringLiteral("INSERT INTO CAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, fec_pro, estado, "
                           "rectifica, cNumero) VALUES (6, ?, ?, '0947', 0, '01/01/2000', ?, '', '000001')"),
            {ruc, periodo, estado});
}

// What the declaration's world holds before its window opens: a stored declaration's rows,
// its loss rows, a declaration stored under the new one's key.
void Siembra(const Caso& c)
{
    dao::Database& db = *App().gBaseDatos;
    db.BeginTrans();
    // The period the declaration will have once its balance date is chosen, so the seeded rows sit
    // under the key the save itself would use.
    const QString periodo = PeriodoPrevisto(c);
    if (c.guardada) {
        GuardaCab(c.ruc, periodo, 9);
        for (const auto& [codigo, valor] : FilasGuardadas(c))
            Ejecuta(QStringLiteral("INSERT INTO DET (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, SEMANA, CASILLA, "
                                   "i_valor, idcasilla, cNumero) VALUES (6, ?, ?, '0947', 0, ?, ?, '01', '000001')"),
                    {c.ruc, periodo, codigo, valor});
    }
    if (c.duplicada)
        GuardaCab(c.ruc, periodo, 0);
    // Another period means month 08 of the year before; anio 2014 gives "201308".
    const QString periodoPerdidas = c.perdidasDeOtroPeriodo ? QString::number(c.anio - 1) + QStringLiteral("08") : periodo;
    const char* const anhos[] = {"2011", "2012"};
    const char* const importes[] = {"4000", "1500"};
    // At most two loss rows, taken from the fixed years and amounts above.
    for (int i = 0; i < c.filasPerdida && i < 2; ++i)
        Ejecuta(QStringLiteral("INSERT INTO F0947_PTCEA (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, Anho, "
                               "Importe, cnumero) VALUES (6, ?, ?, '0947', ?, ?, '000001')"),
                {c.ruc, periodoPerdidas, QString::fromLatin1(anhos[i]), QString::fromLatin1(importes[i])});
    db.CommitTrans();
}

// Each query is ordered by its key, so the record of the store lists its rows in the same order on
// every run.
QStringList FilasAlmacenadas()
{
    QStringList l;
    for (const QString& f : Consulta(QStringLiteral("SELECT DOC_ID_D, PERIODO, fec_pro, estado, rectifica, cNumero "
                                                    "FROM CAB ORDER BY DOC_ID_D, PERIODO"),
                                     6))
        l << QStringLiteral("cab: ") + f;
    // DET values go through Escapa so that a value holding a line break still takes one record
    // line.
    for (const QString& f : Consulta(QStringLiteral("SELECT DOC_ID_D, PERIODO, CASILLA, i_valor, idcasilla, cNumero "
                                                    "FROM DET ORDER BY DOC_ID_D, PERIODO, CASILLA"),
                                     6))
        l << QStringLiteral("det: ") + Escapa(f);
    for (const QString& f : Consulta(QStringLiteral("SELECT DOC_ID_D, PERIODO, Anho, Importe, cnumero "
                                                    "FROM F0947_PTCEA ORDER BY DOC_ID_D, PERIODO, Anho"),
                                     5))
        l << QStringLiteral("ptcea: ") + f;
    return l;
}

// ---- one declaration ------------------------------------------------------------------------------

class Recorrido {
public:
    // Only references are kept, so the case, the recorder, the coverage and the lines must outlive
    // the Recorrido.
    Recorrido(const Caso& c, zav::MsgBoxRecorder& mensajes, Cobertura& cobertura, QStringList& lineas)
        : caso_(c), mensajes_(mensajes), cobertura_(cobertura), lineas_(lineas)
    {
    }

    void Corre();

private:
    int Ventana(QDialog& dlg);
    void Declaracion(Frm947& f);
    void Reabierta(Frm947& f);
    void Llena(Frm947& f, const Respuestas& r);
    void Aplica(Frm947& f, const CampoVentana& campo, const QString& nombre, const QString& valor);
    void Teclea(zav::EditBase* e, const QString& nombre, const QString& valor);
    void Elige(zav::OptionArray* o, const QString& nombre, const QString& valor);
    void EligeItem(zav::ComboBox* c, const QString& nombre, const QString& valor,
                   const std::function<bool(int, const QString&)>& es);
    void Pulsa(QPushButton* b, const QString& nombre);
    void PulsaPestana(const Frm947& f, zav::TabStrip* tira, int pagina);
    void Graba(Frm947& f, const QString& fase);
    void Reabre();

    // The messages shown since the last phase, and what the window shows after it.
    QString Mensajes(const QString& fase);
    void Fase(const QString& fase, const Frm947& f, const QString& mas = QString());

    const Caso& caso_;
    zav::MsgBoxRecorder& mensajes_;
    Cobertura& cobertura_;
    QStringList& lineas_;
    // Names of the answers that could not be given (unreachable, read-only or without a matching
    // item); each phase report lists them and then they are cleared.
    QStringList omitidos_;
    QStringList listadas_;     // what the inconsistency window showed
    // Set only when the inconsistency window opened.
    bool listaMostrada_ = false;
    QString ubigeoElegido_;    // what the place-code picker hands back
    // Set just before Modificar is pressed, so that Ventana records the reopened window instead of
    // filling it.
    bool reabriendo_ = false;
};

// Each entry is recorded as style|title|text. Coverage counts a text once per call under the key
// phase, tab, text, even when it appeared twice. Clearing the recorder leaves the next phase only
// its own messages.
QString Recorrido::Mensajes(const QString& fase)
{
    QStringList l;
    std::set<QString> vistos;
    for (const zav::MsgBoxRecorder::Entry& e : mensajes_.Entries()) {
        l << QStringLiteral("%1|%2|%3").arg(e.style).arg(e.title, Escapa(e.text));
        if (vistos.insert(e.text).second)
            ++cobertura_[fase + QLatin1Char('\t') + Escapa(e.text)];
    }
    mensajes_.Clear();
    return QLatin1Char('[') + l.join(QStringLiteral(" ; ")) + QLatin1Char(']');
}

void Recorrido::Fase(const QString& fase, const Frm947& f, const QString& mas)
{
    // Events are processed first so that messages and focus changes caused by the last action are
    // part of this phase.
    Procesa();
    lineas_ << fase + QStringLiteral(": msgs=") + Mensajes(fase) + QStringLiteral(" tabs=") + Paginas(f)
                   + QStringLiteral(" foco=") + Foco(&f) + QStringLiteral(" periodo=") + App().gPeriodo + mas;
}

void Recorrido::Teclea(zav::EditBase* e, const QString& nombre, const QString& valor)
{
    // A field the user cannot reach or type into is not forced; its name is kept as omitted.
    if (!Alcanzable(e) || e->isReadOnly()) {
        omitidos_ << nombre;
        return;
    }
    // Focus goes to the field before its text changes, so the window's focus handlers run in the
    // same order as for a user.
    e->setFocus(Qt::MouseFocusReason);
    Procesa();
    e->SetText(valor == kNinguna ? QString() : valor);
    Procesa();
}

void Recorrido::Elige(zav::OptionArray* o, const QString& nombre, const QString& valor)
{
    // Taking the answer away clears the array even when its buttons are unreachable.
    if (valor == kNinguna) {
        o->Clear();
        return;
    }
    QRadioButton* b = o->Button(valor.toInt());
    if (!Alcanzable(b)) {
        omitidos_ << nombre;
        return;
    }
    b->setFocus(Qt::MouseFocusReason);
    Procesa();
    // Another regime than the one chosen asks whether to go on.
    if (nombre == QLatin1String("renta") && o->Chosen() >= 0 && o->Chosen() != valor.toInt())
        mensajes_.PushAnswer(caso_.cambiaRegimen ? zav::vbYes : zav::vbNo);
    o->SetValue(valor.toInt(), true);
    Procesa();
}

// The first item `es` takes (by its index and text), as the user picks it from the list.
void Recorrido::EligeItem(zav::ComboBox* c, const QString& nombre, const QString& valor,
                          const std::function<bool(int, const QString&)>& es)
{
    if (!Alcanzable(c)) {
        omitidos_ << nombre;
        return;
    }
    c->setFocus(Qt::MouseFocusReason);
    Procesa();
    // Stops at the first item `es` accepts.
    int indice = -1;
    if (valor != kNinguna)
        for (int i = 0; i < c->ListCount() && indice < 0; ++i)
            if (es(i, c->List(i)))
                indice = i;
    // kNinguna sets index -1, that is, no item. A real answer with no matching item is recorded as
    // "(no item)" and leaves the list as it was.
    if (indice < 0 && valor != kNinguna)
        omitidos_ << nombre + QStringLiteral("(no item)");
    else
        c->SetListIndex(indice);
    Procesa();
}

void Recorrido::Pulsa(QPushButton* b, const QString& nombre)
{
    if (!Alcanzable(b)) {
        omitidos_ << nombre;
        return;
    }
    b->setFocus(Qt::MouseFocusReason);
    Procesa();
    b->click();
    Procesa();
}

// A click on the strip's tab, as the user brings a page forward; what it showed.
void Recorrido::PulsaPestana(const Frm947& f, zav::TabStrip* tira, int pagina)
{
    // The phase name tells the strip and the page, for example "pagina SSTab1 2".
    const QString fase = QStringLiteral("pagina %1 %2").arg(tira->objectName()).arg(pagina);
    QTabBar* barra = tira->tabBar();
    // A hidden bar or a disabled tab is recorded as not possible, and nothing is clicked.
    if (!barra->isVisible() || !barra->isTabEnabled(pagina)) {
        lineas_ << fase + QStringLiteral(": <no se puede>");
        return;
    }
    // A mouse click at the tab's centre goes through the tab bar's own handling, the same path a
    // user's click takes.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(pagina).center());
    Fase(fase, f);
}

void Recorrido::Graba(Frm947& f, const QString& fase)
{
    // The save is followed by its phase line with the omitted answers, and then by the full stored
    // rows.
    Pulsa(f.CmdGrabar, QStringLiteral("CmdGrabar"));
    Fase(fase, f, QStringLiteral(" omitidos=") + omitidos_.join(QLatin1Char(',')));
    omitidos_.clear();
    lineas_ << FilasAlmacenadas();
}

void Recorrido::Aplica(Frm947& f, const CampoVentana& campo, const QString& nombre, const QString& valor)
{
    switch (campo.clase) {
    case Clase::Contribuyente:
    case Clase::TipoDocumento:
        // The answer must begin the item's text, for example a RUC at the start of the taxpayer
        // item.
        EligeItem(f.*campo.lista, nombre, valor,
                  [&valor](int, const QString& item) { return item.startsWith(valor); });
        break;
    case Clase::Texto:
        Teclea(f.*campo.texto, nombre, valor);
        break;
    case Clase::Fecha:
        Teclea(f.*campo.fecha, nombre, valor);
        break;
    case Clase::Opciones:
        Elige(f.*campo.opciones, nombre, valor);
        break;
    case Clase::Lista:
        // The balance-date answer is an item index, so "0" picks the first item.
        EligeItem(f.*campo.lista, nombre, valor, [&valor](int i, const QString&) { return i == valor.toInt(); });
        break;
    case Clase::ZonaContador:
        // The accountant's zone must end the item's text.
        EligeItem(f.*campo.lista, nombre, valor, [&valor](int, const QString& item) { return item.endsWith(valor); });
        break;
    case Clase::Ubigeo: {
        // The place code comes from its picker, behind the button beside it.
        QPushButton* boton = campo.texto == &Frm947::TxtUbigeo ? f.CmdZona1 : f.CmdZona2;
        // Taking the answer away empties the field directly, without opening the picker.
        if (valor == kNinguna) {
            (f.*campo.texto)->SetText(QString());
            break;
        }
        // Kept before the click, because the picker opens inside it and Ventana hands this value
        // back.
        ubigeoElegido_ = valor;
        Pulsa(boton, nombre);
        break;
    }
    case Clase::Perdida: {
        // A loss row typed into its editor, behind the loss page's Nuevo.
        Pulsa(f.cmdPerdida.at(0), nombre);
        break;
    }
    // Boxes are typed in Llena, at their group's place, not here.
    case Clase::Casillas:
        break;
    }
}

void Recorrido::Llena(Frm947& f, const Respuestas& r)
{
    // Box fields are 'c' plus three characters, with a digit second; "c208" gives 208, while "ruc"
    // is too short.
    std::vector<int> casillas;
    for (const auto& [campo, valor] : r)
        if (campo.startsWith(QLatin1Char('c')) && campo.size() == 4 && campo.at(1).isDigit())
            casillas.push_back(campo.mid(1).toInt());
    // Each group of boxes in its page's order.
    std::stable_sort(casillas.begin(), casillas.end(), [](int a, int b) {
        return GrupoDe(a) != GrupoDe(b) ? GrupoDe(a) < GrupoDe(b) : a < b;
    });
    for (const CampoVentana& campo : CamposVentana()) {
        if (campo.clase == Clase::Casillas) {
            for (int n : casillas) {
                if (GrupoDe(n) != campo.grupo)
                    continue;
                // The key exists, since the number was collected from `r`.
                QString valor = r.at(Casilla(n));
                // Typed as another box shows it.
                if (valor.startsWith(QLatin1Char('=')))
                    valor = f.TxtValor.at(valor.mid(1).toInt())->Text();
                Teclea(f.TxtValor.at(n), Casilla(n), valor);
            }
            continue;
        }
        const QString nombre = QString::fromLatin1(campo.nombre);
        const auto it = r.find(nombre);
        if (it != r.end())
            Aplica(f, campo, nombre, it->second);
    }
}

// Called by the modal runner for every dialog the program opens modally; the return value stands
// for the dialog's result.
int Recorrido::Ventana(QDialog& dlg)
{
    if (auto* f = qobject_cast<Frm947*>(&dlg)) {
        // Nothing is painted: what is on the screen is not recorded, and painting is most
        // of a declaration's time.
        f->setUpdatesEnabled(false);
        // The form is shown and made active so that focus and visibility behave as on a screen,
        // then it is hidden again once the steps are done.
        f->show();
        QApplication::setActiveWindow(f);
        Procesa();
        if (reabriendo_)
            Reabierta(*f);
        else
            Declaracion(*f);
        f->hide();
        Procesa();
        return 0;
    }
    if (auto* consist = dynamic_cast<FrmConsist*>(&dlg)) {
        listaMostrada_ = true;
        // The listed inconsistencies are kept line by line, then its Grabar is clicked so the
        // program goes on.
        listadas_ = consist->TxtPreliminar->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        consist->CmdGrabar->click();
        return 0;
    }
    if (auto* e = qobject_cast<frmPerdidaEjercAnt*>(&dlg)) {
        e->Form_Activate();
        // The answer is "year:amount"; "2013:2500" types 2013 as the year and 2500 as the amount.
        // The dialog's own handlers run in the order a user would trigger them, before its first
        // action button.
        const QStringList partes = caso_.cambios.at(QStringLiteral("perdidaEditor")).split(QLatin1Char(':'));
        e->MkeAnho->SetText(partes.value(0));
        e->txtImporte_GotFocus();
        e->txtImporte->SetText(partes.value(1));
        e->txtImporte_LostFocus();
        e->cmdAccion.at(0)->click();
        return e->result();
    }
    if (qobject_cast<frmUbigeo*>(&dlg)) {
        // The picker is never shown: the place code it would hand back is set directly.
        App().gUbigeo = ubigeoElegido_;
        return 0;
    }
    // Any other dialog is recorded as omitted and returns 0.
    omitidos_ << QStringLiteral("ventana ") + dlg.objectName();
    return 0;
}

void Recorrido::Declaracion(Frm947& f)
{
    // The phases follow one another: opening, filling, page changes, Validar, Grabar, and perhaps
    // a second round.
    Fase(QStringLiteral("apertura"), f);
    Llena(f, caso_.cambios);
    Fase(QStringLiteral("llenado"), f, QStringLiteral(" omitidos=") + omitidos_.join(QLatin1Char(',')));
    omitidos_.clear();

    // The identification check as the user's page changes run it: the payment-system page
    // of the identification, then each page of the declaration.
    if (f.SSTab1->currentIndex() != 0)
        PulsaPestana(f, f.SSTab1, 0);
    PulsaPestana(f, f.SSTab2, 2);
    PulsaPestana(f, f.SSTab1, 1);
    PulsaPestana(f, f.SSTab3, 2);
    PulsaPestana(f, f.SSTab1, 3);
    PulsaPestana(f, f.SSTab4, 1);

    // Validar: the list it shows (or none), the list file, and the rest.
    Pulsa(f.CmdValidar, QStringLiteral("CmdValidar"));
    // The file Validar leaves is read as cp1252; when it is missing, "<ninguno>" is recorded.
    QFile archivo(App().gSysPath + QStringLiteral("Mens.txt"));
    QString mens = QStringLiteral("<ninguno>");
    if (archivo.open(QIODevice::ReadOnly))
        mens = zav::FromCp1252(archivo.readAll());
    // Each line the inconsistency window listed counts once towards coverage.
    for (const QString& l : listadas_)
        ++cobertura_[QStringLiteral("validar-lista\t") + l];
    lineas_ << QStringLiteral("validar-lista: ") + (listaMostrada_ ? QString() : QStringLiteral("<no mostrada> "))
                   + QLatin1Char('[') + listadas_.join(QStringLiteral(" ; ")) + QLatin1Char(']');
    lineas_ << QStringLiteral("validar-mens: ") + Escapa(mens);
    Fase(QStringLiteral("validar"), f);

    // Grabar, with the rows it leaves; perhaps a change and Grabar again.
    Graba(f, QStringLiteral("grabar"));
    // The second round uses the same Llena and Graba, so boxes and omissions are reported the same
    // way.
    if (!caso_.cambios2.empty()) {
        Llena(f, caso_.cambios2);
        Fase(QStringLiteral("llenado 2"), f, QStringLiteral(" omitidos=") + omitidos_.join(QLatin1Char(',')));
        omitidos_.clear();
        Graba(f, QStringLiteral("grabar 2"));
    }
}

void Recorrido::Reabierta(Frm947& f)
{
    Fase(QStringLiteral("reapertura"), f);
    QStringList l;
    // The chosen index of each option array or list, in the order of Mostrados.
    for (const Mostrado& m : Mostrados())
        l << QString::fromLatin1(m.nombre) + QLatin1Char('=')
                 + QString::number(m.opciones ? (f.*m.opciones)->Chosen() : (f.*m.lista)->ListIndex());
    lineas_ << QStringLiteral("respuestas: ") + l.join(QLatin1Char(' '));
    l.clear();
    for (const auto& [nombre, t] : Textos(f))
        l << QString::fromLatin1(nombre) + QStringLiteral("=\"") + Escapa(t->Text()) + QLatin1Char('"');
    l << QStringLiteral("LblSistema=\"") + f.LblSistema->Caption() + QLatin1Char('"');
    l << QStringLiteral("LblPresentacion=\"") + f.LblPresentacion->Caption() + QLatin1Char('"');
    lineas_ << QStringLiteral("textos: ") + l.join(QLatin1Char(' '));
    l.clear();
    // Only boxes that show text are recorded, each as number=text.
    for (const auto& [n, caja] : f.TxtValor)
        if (!caja->Text().isEmpty())
            l << QStringLiteral("%1=%2").arg(n).arg(caja->Text());
    lineas_ << QStringLiteral("casillas: ") + l.join(QLatin1Char(' '));
}

// Modificar: the stored-declarations list, the declaration saved today (or else the one
// stored before) chosen, and its action pressed.
void Recorrido::Reabre()
{
    // Picks the stored declaration saved on the case's date, the last such in period order; if
    // there is none, the first row. With rows A (01/01/2000) and B (today), B is picked; with only
    // A, A is picked.
    const QStringList cabs = Consulta(QStringLiteral("SELECT DOC_ID_D, PERIODO, fec_pro FROM CAB ORDER BY PERIODO"), 3);
    const QString hoy = caso_.hoy.toString(QStringLiteral("dd/MM/yyyy"));
    QString elegida;
    for (const QString& c : cabs)
        if (c.section(QLatin1Char('|'), 2) == hoy || elegida.isEmpty())
            elegida = c;
    if (elegida.isEmpty()) {
        lineas_ << QStringLiteral("reapertura: <nada guardado>");
        return;
    }
    AppState& a = App();
    // The state the declarations list expects for Modificar on declarations that were not sent.
    a.gOpcion = 1;
    a.gEnviadas = false;
    a.gModoEnviadas = false;
    FrmContAbrir lista;
    lista.Modo = 1;
    lista.FrmContAbrir_Form_Load();
    bool hallada = false;
    // The list row matching the RUC (column 0) and the period (column 2).
    for (int i = 0; i < lista.Modelo()->rowCount() && !hallada; ++i)
        if (lista.Modelo()->Texto(i, 0) == elegida.section(QLatin1Char('|'), 0, 0)
            && lista.Modelo()->Texto(i, 2) == elegida.section(QLatin1Char('|'), 1, 1)) {
            lista.grdContrib->setCurrentIndex(lista.Modelo()->index(i, 0));
            hallada = true;
        }
    lineas_ << QStringLiteral("reapertura de: ") + elegida.section(QLatin1Char('|'), 0, 1)
                   + (hallada ? QString() : QStringLiteral(" <no esta en la lista>"));
    reabriendo_ = true;
    // Ventana takes the reopened branch when the window opens inside this call.
    lista.FrmContAbrir_CmdOpciones_Click(0);
    lineas_ << QStringLiteral("lista: msgs=") + Mensajes(QStringLiteral("lista"));
}

void Recorrido::Corre()
{
    lineas_ << QStringLiteral("=== %1").arg(caso_.numero);
    lineas_ << QStringLiteral("caso: ") + Escapa(caso_.Descripcion());
    // The store is seeded before any window opens, so the window reads the seeded rows.
    Siembra(caso_);
    mensajes_.Clear();
    // While this scope lives, every modal dialog goes to Ventana, including the ones Reabre opens.
    const zav::ModalRunnerScope runner([this](QDialog& dlg) { return Ventana(dlg); });
    AppState& a = App();
    if (caso_.guardada) {
        // Modificar on the one stored declaration.
        reabriendo_ = false;
        a.gOpcion = 1;
        a.gEnviadas = false;
        FrmContAbrir lista;
        lista.Modo = 1;
        lista.FrmContAbrir_Form_Load();
        // The first listed declaration is selected if there is one; otherwise Modificar is pressed
        // with nothing selected.
        if (lista.Modelo()->rowCount() > 0)
            lista.grdContrib->setCurrentIndex(lista.Modelo()->index(0, 0));
        lista.FrmContAbrir_CmdOpciones_Click(0);
    } else {
        // Nueva: the current year until the balance date fixes the period.
        a.gModoEnviadas = false;
        a.gPeriodoSel.clear();
        a.gOpcion = 0;
        // A new declaration's period starts as the clock's year.
        a.gPeriodo = QString::number(caso_.hoy.year());
        AbrirDeclaracion(0);
    }
    lineas_ << QStringLiteral("cierre: msgs=") + Mensajes(QStringLiteral("cierre"));
    // Windows deleted later are destroyed here, so none is left over when the next step opens
    // another one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Reabre();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The configuration as read at start, restored before each declaration because ResetAppState
// clears it.
Conductor::Conductor(Cobertura& cobertura) : cobertura_(cobertura)
{
    const AppState& a = App();
    sysPath_ = a.gSysPath;
    rutaBd_ = a.gRutaBD;
    rutaRpt_ = a.gRutaRpt;
    usuario_ = a.gUsuario;
}

QStringList Conductor::Corre(const Caso& c)
{
    // Every declaration starts from the configuration as read, an empty store and its clock.
    std::unique_ptr<dao::Database> db = std::move(App().gBaseDatos);
    std::unique_ptr<zav::clsUtilitarios> util = std::move(App().gUtil);
    ResetAppState();
    AppState& a = App();
    a.gBaseDatos = std::move(db);
    a.gUtil = std::move(util);
    a.gSysPath = sysPath_;
    a.gRutaBD = rutaBd_;
    a.gRutaRpt = rutaRpt_;
    a.gUsuario = usuario_;
    a.gFormulario = QStringLiteral("0947");
    // Every clock read during the declaration gives the case's date at 10:30:05; the clock is
    // released after the run.
    const QDateTime ahora(c.hoy, QTime(10, 30, 5));
    zav::SetClockForTests([ahora] { return ahora; });
    Vacia();
    mensajes_.Clear();
    QStringList lineas;
    Recorrido r(c, mensajes_, cobertura_, lineas);
    // What escapes the window is recorded where it happened; the next declaration starts
    // afresh all the same.
    try {
        r.Corre();
    } catch (const zav::ProgramEnded& e) {
        lineas << QStringLiteral("fin del programa: %1").arg(e.code);
    } catch (const std::exception& e) {
        lineas << QStringLiteral("excepcion: ") + QString::fromUtf8(e.what());
    }
    zav::SetClockForTests({});
    return lineas;
}

} // namespace diferencial
