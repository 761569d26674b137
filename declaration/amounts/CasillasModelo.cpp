/*
 * Keeps each box's text, the amount read from that text and its state in one vector ordered like
 * ListaCasillas, reached by box number through a position table built once. Every write goes
 * through PonTexto or PonEstado, which skip identical values and otherwise tell the view. A text
 * change then runs TxtValor_Change, which dispatches to the Calcular routines fed by that box, so
 * results cascade depth first. The window's control events arrive as the TxtValor_ handlers, and
 * every call back to the window goes through V(), which falls back to a do-nothing view when none
 * is attached.
 */
#include "declaration/amounts/CasillasModelo.h"

#include "common/Runtime.h"
#include "platform/hostsuite/clsUtilitarios.h"

#include <algorithm>
#include <cmath>

using zav::Left;
using zav::Len;
using zav::Trim;

// Base view members are no-ops: Modulo returns a default-constructed DatosModulo and Preguntar
// answers true, which keeps the box just written.
DatosModulo VistaCasillas::Modulo() const { return {}; }
void VistaCasillas::PeriodoElegido(const QString&) {}
void VistaCasillas::Avisar(const Hallazgo&) {}
bool VistaCasillas::Preguntar(const Hallazgo&) { return true; }
void VistaCasillas::TextoCambiado(int, const QString&) {}
void VistaCasillas::Modificada() {}
void VistaCasillas::EstadoCambiado(int, const EstadoCasilla&) {}
void VistaCasillas::PerdidasDisponibles(bool) {}
void VistaCasillas::FrameMypeVisible(bool) {}
void VistaCasillas::FocoA(int) {}
void VistaCasillas::MostrarPaginas(int, int) {}
void VistaCasillas::DesplazarActivo(int) {}
void VistaCasillas::EnviarTab() {}
void VistaCasillas::ProcesarEventos() {}
void VistaCasillas::AbrirAnexo(int) {}
void VistaCasillas::VaciarPortapapeles() {}

namespace {

// One shared static do-nothing view answers for every model that has no view attached.
VistaCasillas& SinVista()
{
    static VistaCasillas nada;
    return nada;
}

// Position of each box number in ListaCasillas, -1 for a number that is no box.
int Posicion(int casilla)
{
    // Built on first call: a vector indexed by box number, sized to the largest listed number plus
    // one, filled with -1 and then with each box's index. Example: 500 is first in ListaCasillas,
    // so posiciones[500] is 0, and the largest number, 651, gives a size of 652.
    static const std::vector<int> posiciones = [] {
        const std::vector<int>& lista = ListaCasillas();
        std::vector<int> v(*std::max_element(lista.begin(), lista.end()) + 1, -1);
        for (size_t i = 0; i < lista.size(); ++i)
            v[lista[i]] = static_cast<int>(i);
        return v;
    }();
    // Negative numbers and numbers past the largest box give -1 without indexing the table.
    return casilla >= 0 && casilla < static_cast<int>(posiciones.size()) ? posiciones[casilla] : -1;
}

// Derived boxes: computed only, locked and grey.
constexpr int kDerivadas[] = {100, 101, 106, 107, 110, 111, 250, 253, 463, 466, 467, 470,
                              471, 484, 485, 487, 489, 492, 493, 531, 543, 554, 555, 610};

} // namespace

// Every call to the window passes through here, so the model works before PonVista attaches a view
// or after it sets a null one.
VistaCasillas& CasillasModelo::V() const
{
    return vista_ ? *vista_ : SinVista();
}

CasillasModelo::CasillasModelo(VistaCasillas* vista, const zav::clsUtilitarios* util)
    : vista_(vista)
    , util_(util)
{
    // One entry per listed box, each starting with empty text, a zero amount and the default
    // state.
    casillas_.resize(ListaCasillas().size());
    // The design state is written straight into the boxes rather than through PonEstado, so no
    // view is told during construction.
    for (int n : kDerivadas) {
        Buscar(n)->estado.Locked = true;
        Buscar(n)->estado.BackColor = kColorGris;
    }
    // 113 is grey but its lock follows the regime.
    Buscar(113)->estado.BackColor = kColorGris;
    // 477 starts cyan, a colour 473 only takes from 2013 in PreparaCasillasDelAnio; 209 starts
    // disabled.
    Buscar(477)->estado.BackColor = kColorCian;
    Buscar(209)->estado.Enabled = false;
}

const zav::clsUtilitarios& CasillasModelo::Util() const
{
    // Built on first use and used only when the constructor got no utility object.
    static const zav::clsUtilitarios propio;
    return util_ ? *util_ : propio;
}

bool CasillasModelo::Existe(int casilla) const
{
    return Posicion(casilla) >= 0;
}

// Null for a number that is not a box. Each accessor checks this, so unknown boxes read as empty
// and writes to them are ignored.
CasillasModelo::Casilla* CasillasModelo::Buscar(int casilla)
{
    const int i = Posicion(casilla);
    return i < 0 ? nullptr : &casillas_[i];
}

const CasillasModelo::Casilla* CasillasModelo::Buscar(int casilla) const
{
    const int i = Posicion(casilla);
    return i < 0 ? nullptr : &casillas_[i];
}

QString CasillasModelo::Texto(int casilla) const
{
    const Casilla* c = Buscar(casilla);
    return c ? c->texto : QString();
}

void CasillasModelo::PonTexto(int casilla, const QString& texto)
{
    Casilla* c = Buscar(casilla);
    // The same text returns before the amount, the view or the change handling are touched.
    if (!c || c->texto == texto)
        return;
    c->texto = texto;
    // The amount is stored before the view hears of the change and before TxtValor_Change runs, so
    // both already read the new value through Importe.
    c->importe = ImporteTexto(texto);
    V().TextoCambiado(casilla, texto);
    TxtValor_Change(casilla);
}

const EstadoCasilla& CasillasModelo::Estado(int casilla) const
{
    // Unknown boxes get a shared default state by reference.
    static const EstadoCasilla ninguno;
    const Casilla* c = Buscar(casilla);
    return c ? c->estado : ninguno;
}

void CasillasModelo::PonEstado(int casilla, const EstadoCasilla& estado)
{
    Casilla* c = Buscar(casilla);
    if (!c || c->estado == estado)
        return;
    // Stored before the view is told; the view receives a reference to this stored state.
    c->estado = estado;
    // The box's own state, not the caller's copy: disabling a focused box runs its
    // LostFocus inside this call, which sets the box again, and the window must end up
    // showing that latest state.
    V().EstadoCambiado(casilla, c->estado);
}

// Copies the current state, changes one member and writes the copy back through PonEstado, so an
// unchanged value notifies nothing. For an unknown box the copy starts from the default state and
// PonEstado then drops it.
template <typename T>
void CasillasModelo::PonCampoEstado(int casilla, T EstadoCasilla::*campo, T valor)
{
    EstadoCasilla e = Estado(casilla);
    e.*campo = valor;
    PonEstado(casilla, e);
}

void CasillasModelo::PonEnabled(int casilla, bool enabled)
{
    PonCampoEstado(casilla, &EstadoCasilla::Enabled, enabled);
}

void CasillasModelo::PonLocked(int casilla, bool locked)
{
    PonCampoEstado(casilla, &EstadoCasilla::Locked, locked);
}

void CasillasModelo::PonBackColor(int casilla, int color)
{
    PonCampoEstado(casilla, &EstadoCasilla::BackColor, color);
}

void CasillasModelo::PonMaxLength(int casilla, int maxLength)
{
    PonCampoEstado(casilla, &EstadoCasilla::MaxLength, maxLength);
}

void CasillasModelo::PreparaCasillasDelAnio()
{
    // For years before 2013, 473 keeps its current colour.
    if (Anio() >= 2013)
        PonBackColor(473, kColorCian);
}

double CasillasModelo::Importe(int casilla) const
{
    const Casilla* c = Buscar(casilla);
    return c ? c->importe : 0;
}

bool CasillasModelo::Vacia(int casilla) const
{
    const Casilla* c = Buscar(casilla);
    return !c || c->texto.isEmpty();
}

double CasillasModelo::Abs(int casilla) const
{
    return std::fabs(Importe(casilla));
}

int CasillasModelo::Anio() const
{
    // The period is asked of the view on every call, so the year follows the module as it stands
    // now.
    return AnioPeriodo(V().Modulo().Periodo);
}

// ---- change of a box -------------------------------------------------------------------

void CasillasModelo::TxtValor_Change(int Index)
{
    // Each branch recalculates the boxes that depend on the changed one. Any box those
    // calculations write with new text re-enters this method: if Calcular106y107 changes the text
    // of 106, this method runs for 106 and reaches Calcular110y111.
    const int n = Index;
    if (n == 100 || n == 101 || n == 103 || n == 105) {
        Calcular106y107();
    } else if (n == 106 || n == 107 || n == 108 || n == 150) {
        Calcular110y111();
        // Only a change to 108 itself tells the view whether the loss page and buttons apply,
        // judged from 108's text.
        if (n == 108)
            V().PerdidasDisponibles(PerdidasDisponibles(Texto(108)));
    } else if (n == 110) {
        // Under MYPE the income test follows, so that the hidden boxes stay empty when the
        // income is above 300 tax units.
        if (resp_.optRenta == 5) {
            Calcular250();
            IngresoNetos();
        }
    } else if (n == 113) {
        Calcular113();
    } else if (n == 208) {
        // While the identification page is being restored the RUC checks are skipped, so loading
        // raises no messages; 226 below follows the same rule.
        if (!resp_.mCargando)
            ValidaRuc(208);
    } else if (n == 211) {
        // Exclusive pairs are 211/212, 481/483, 550/551 and 552/553, each checked with the changed
        // box first.
        pTemCasillas(211, 212);
    } else if (n == 212) {
        pTemCasillas(212, 211);
    } else if (n == 226) {
        if (!resp_.mCargando)
            ValidaRuc(226);
    } else if (n == 250 || n == 251 || n == 252) {
        Calcular253();
    } else if (n == 433) {
        IngresoNetos();
    } else if (n == 461 || n == 462) {
        Calcular463();
    } else if (n == 463 || n == 464) {
        Calcular466y467();
        IngresoNetos();
    } else if (n >= 466 && n <= 469) {
        Calcular470y471();
    } else if ((n >= 470 && n <= 473) || (n >= 475 && n <= 478) || n == 480) {
        Calcular484y485();
        if (n == 473 || n == 475 || n == 477)
            IngresoNetos();
    } else if (n == 481) {
        pTemCasillas(481, 483);
        Calcular484y485();
    } else if (n == 483) {
        pTemCasillas(483, 481);
        Calcular484y485();
    } else if (n >= 484 && n <= 486) {
        Calcular487y489();
    } else if (n == 487 || n == 489 || n == 490) {
        Calcular492y493();
    } else if (n >= 500 && n <= 530) {
        Calcular531();
    } else if (n >= 532 && n <= 542) {
        Calcular543();
        Calcular554();
        Calcular555();
    } else if (n >= 544 && n <= 549) {
        Calcular554();
        Calcular555();
    } else if (n >= 550 && n <= 553) {
        // Indexed by n - 550: 550 pairs with 551, 551 with 550, 552 with 553 and 553 with 552.
        static constexpr int pareja[] = {551, 550, 553, 552};
        pTemCasillas(n, pareja[n - 550]);
        Calcular554();
        Calcular555();
    } else if (n == 610) {
        // Before 2013, 610 is reformatted with mask A when the system is "A" and mask B otherwise.
        // The rewrite re-enters this method for 610, and the recursion ends once formatting
        // returns the same text, since PonTexto then does nothing.
        if (Anio() < 2013) {
            const bool sistemaA = V().Modulo().Sistema == QLatin1String("A");
            PonTexto(610, FormatoCoeficiente(Texto(610), sistemaA ? kMascaraCoefA : kMascaraCoefB));
        }
    }

    // From 2013 box 481 is part of the coefficient's income.
    if (n == 113 || n == 461 || n == 462 || n == 473 || n == 475 || n == 477 || (n == 481 && Anio() >= 2013))
        Calcular_coeficiente();

    // Modificada is held back while restoring, so a load does not count as a user edit.
    if (!resp_.mCargando)
        V().Modificada();
}

std::vector<Hallazgo> CasillasModelo::RevisaRuc(int casilla) const
{
    std::vector<Hallazgo> hallazgos;
    const QString texto = Texto(casilla);
    auto falla = [&](const QString& mensaje, int paginaSSTab4) {
        // Every finding uses message style 16 and the window's caption, and points at page 3 of
        // SSTab1 with no partner box.
        hallazgos.push_back(Hallazgo{mensaje, 16, resp_.Caption, casilla, 0, 3, paginaSSTab4});
    };
    // Both checks on 208 can fail together, giving two findings; 208's findings leave SSTab4 as it
    // is (-1), while 226's show its page 0.
    if (casilla == 208 && Len(texto) == 11) {
        if (!Util().ValidaRUC(Trim(texto)))
            falla(QStringLiteral("El RUC no es Válido."), -1);
        if (Trim(texto) == Trim(resp_.NumDocumento))
            falla(QStringLiteral("El RUC no puede ser igual al RUC del Contribuyente."), -1);
    } else if (casilla == 226 && Left(resp_.TipDocRepLegal, 2) == QLatin1String("06") && Len(texto) == 11) {
        if (!Util().ValidaRUC(Trim(texto)))
            falla(QStringLiteral("El RUC no es válido."), 0);
    }
    return hallazgos;
}

void CasillasModelo::ValidaRuc(int casilla)
{
    // Each finding is shown, then its pages, then the focus goes back to the box, so two findings
    // repeat this twice.
    for (const Hallazgo& h : RevisaRuc(casilla)) {
        V().Avisar(h);
        V().MostrarPaginas(h.PaginaSSTab1, h.PaginaSSTab4);
        V().FocoA(h.Casilla);
    }
}

// ---- focus, keys and mouse ---------------------------------------------------------------

void CasillasModelo::TxtValor_GotFocus(int Index)
{
    // Unknown and locked boxes keep their text. Otherwise the box takes its typing limit and edit
    // form; if the edit form differs from the displayed text, PonTexto runs the change handling
    // here on focus.
    if (!Existe(Index) || Estado(Index).Locked)
        return;
    const FormatoFoco f = TextoEdicion(Index, Texto(Index), resp_.optRenta == 4, resp_.TipDocRepLegal);
    PonMaxLength(Index, f.MaxLength);
    PonTexto(Index, f.Texto);
}

void CasillasModelo::TxtValor_LostFocus(int Index)
{
    if (!Existe(Index) || Estado(Index).Locked)
        return;
    // Read before PonTexto, whose change handling may alter the box's state.
    const bool enabled = Estado(Index).Enabled;
    const FormatoFoco f =
        TextoPresentacion(Index, Texto(Index), enabled, V().Modulo().ModoEnviadas, resp_.TipDocRepLegal);
    // A negative limit, given for 211, 212 and 225, leaves the typing limit as it is.
    if (f.MaxLength >= 0)
        PonMaxLength(Index, f.MaxLength);
    PonTexto(Index, f.Texto);
    // A disabled box is reformatted but never moves the focus on.
    if (!enabled)
        return;
    if (const int siguiente = CasillaTrasAnexo(Index))
        V().FocoA(siguiente);
}

void CasillasModelo::NavegarEnter(int Index, bool enviarTab)
{
    // A box with a fixed destination scrolls when asked and takes the focus there: 530 scrolls to
    // 1 and focuses 500, while 542 focuses 544 without scrolling. Any other box moves on by a Tab
    // only when enviarTab is set.
    const NavegacionEnter d = DestinoEnter(Index);
    if (d.Foco != 0) {
        if (d.Scroll >= 0)
            V().DesplazarActivo(d.Scroll);
        V().FocoA(d.Foco);
    } else if (enviarTab) {
        V().EnviarTab();
    }
}

void CasillasModelo::TxtValor_KeyPress(int Index, int& KeyAscii)
{
    const bool anexo = Index == 473 || Index == 477;
    // A key the utility filter rejects (returns 0) is swallowed, except in 226, 473 and 477; an
    // Enter among rejected keys navigates first.
    if (Util().FiltraTeclaNumerica(KeyAscii) == 0) {
        if (KeyAscii == 13)
            NavegarEnter(Index, !anexo);
        if (Index != 226 && !anexo)
            KeyAscii = 0;
    }
    // Runs only if KeyAscii is still Enter after the block above. In 103 and 105 the focus is set
    // between two event pumps before the Tab is sent; 113 takes no navigation.
    if (KeyAscii == 13) {
        if (Index == 103 || Index == 105) {
            V().ProcesarEventos();
            V().FocoA(Index);
            V().ProcesarEventos();
            V().EnviarTab();
        } else if (Index != 113) {
            NavegarEnter(Index, !anexo && Index != 226);
        }
    }
    // The key as it stood is kept because TeclaCaracter returns 0 for 473 and 477, and the annex
    // check below needs the original key.
    const int tecla = KeyAscii;
    KeyAscii = TeclaCaracter(Index, KeyAscii, resp_.TipDocRepLegal);
    // In 473 and 477, Enter or a digit opens the annex modally instead of typing; after it closes,
    // events are pumped and the coefficient is recalculated.
    if (anexo && (tecla == 13 || (tecla >= '0' && tecla <= '9'))) {
        V().AbrirAnexo(Index);
        V().ProcesarEventos();
        Calcular_coeficiente();
    }
    // Unlike TxtValor_Change, this sends Modificada for every key, even while loading.
    V().Modificada();
}

void CasillasModelo::TxtValor_KeyDown(int Index, int& KeyCode, int Shift)
{
    // Shift+Insert (45 with Shift 1) and key 93 empty the clipboard, so a paste that follows finds
    // nothing.
    if ((KeyCode == 45 && Shift == 1) || KeyCode == 93)
        V().VaciarPortapapeles();
    // Key 46 is cancelled in the annex boxes.
    if ((Index == 473 || Index == 477) && KeyCode == 46)
        KeyCode = 0;
}

void CasillasModelo::TxtValor_DblClick(int Index)
{
    // Only the annex boxes respond; the annex is shown modally, so the coefficient is recalculated
    // after it closes.
    if (Index != 473 && Index != 477)
        return;
    V().AbrirAnexo(Index);
    Calcular_coeficiente();
}

void CasillasModelo::TxtValor_MouseDown(int, int Button)
{
    // Button 2 empties the clipboard.
    if (Button == 2)
        V().VaciarPortapapeles();
}

LineaAyuda CasillasModelo::TxtValor_MouseMove(int Index, int paginaSSTab1) const
{
    return AyudaCasilla(Index, paginaSSTab1);
}

void CasillasModelo::AnexoCerrado()
{
    Calcular_coeficiente();
}

void CasillasModelo::LblSistema_Change()
{
    Calcular_coeficiente();
}

// ---- mutually exclusive boxes ------------------------------------------------------------

void CasillasModelo::pTemCasillas(int casilla, int pareja)
{
    // Asked at once: the calculations that follow must see the box that stays alone.
    if (const std::optional<Hallazgo> pregunta = PreguntaExcluyentes(casilla, pareja))
        RespondeExcluyentes(*pregunta, V().Preguntar(*pregunta));
}

std::optional<Hallazgo> CasillasModelo::PreguntaExcluyentes(int casilla, int pareja) const
{
    auto lleno = [&](int n) {
        // 211 and 212 hold text, so any text fills them. Other pairs count only a nonzero amount,
        // so a 0 typed into either box asks nothing.
        if (casilla == 211 || casilla == 212)
            return !Texto(n).isEmpty();
        return Abs(n) != 0;
    };
    if (!lleno(casilla) || !lleno(pareja))
        return std::nullopt;
    const QString primero = QString::number(casilla);
    const QString otro = QString::number(pareja);
    const QString texto = QStringLiteral("Las casillas ") + primero + QStringLiteral(" y ") + otro +
        QStringLiteral(" son excluyentes, si desea registrar ") + QStringLiteral("información en la casilla ") +
        primero + QStringLiteral(" debe eliminar la información registrada en la ") + otro + QStringLiteral(".");
    // Style 1, with Casilla the box just written and Pareja its partner; both pages stay at -1.
    return Hallazgo{texto, 1, resp_.Caption, casilla, pareja};
}

void CasillasModelo::RespondeExcluyentes(const Hallazgo& pregunta, bool aceptada)
{
    // Emptying goes through PonTexto, so the emptied box's own change handling runs before the
    // focus moves.
    if (aceptada) {
        PonTexto(pregunta.Pareja, QString());
        V().FocoA(pregunta.Casilla);
    } else {
        PonTexto(pregunta.Casilla, QString());
        V().FocoA(pregunta.Pareja);
    }
}
