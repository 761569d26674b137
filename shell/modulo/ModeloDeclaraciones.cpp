/*
 * Presents an open record set as a read-only grid. PonFilas binds each column to a field once.
 * Leer reads a row only when the grid first asks for it and caches its formatted texts. The data
 * method adds value captions and the state pictures on every paint. PonCampos must come before
 * PonFilas, and PonFormato before rows are shown, since the bindings and the cached texts are
 * fixed then. The free functions set up the grid, size its columns, keep its current row and trap
 * list errors.
 */
#include "shell/modulo/ModeloDeclaraciones.h"

#include "common/Runtime.h"
#include "platform/db/DaoError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Iconos.h"
#include "shell/modulo/ErrorVentana.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

ModeloDeclaraciones::ModeloDeclaraciones(QStringList titulos, int columnaEstado, int columnaFecha, QObject* parent)
    : QAbstractTableModel(parent), titulos_(std::move(titulos)), columnaEstado_(columnaEstado), columnaFecha_(columnaFecha)
{
}

void ModeloDeclaraciones::PonFilas(dao::Recordset* filas)
{
    beginResetModel();
    filas_ = filas;
    // The count is taken once here; the grid's row count follows a change in the set only after
    // PonFilas is called again.
    cuenta_ = filas ? filas->RecordCount() : 0;
    // Cached rows belong to the previous set; references that Leer returned before this point are
    // no longer valid.
    leidas_.clear();
    indices_.clear();
    for (int c = 0; c < columnCount(); ++c) {
        int indice = c;
        if (!campos_.isEmpty()) {
            // Example: names {"RUC","Fecha"} over fields fecha, ruc, x give indices_ {1, 0}; a
            // name with no match stays -1.
            indice = -1;
            for (int f = 0; filas && f < filas->FieldCount(); ++f)
                if (filas->Fields(f).Name().compare(campos_.value(c), Qt::CaseInsensitive) == 0) {
                    indice = f;
                    break;
                }
        }
        indices_.push_back(indice);
    }
    endResetModel();
}

void ModeloDeclaraciones::PonCampos(QStringList campos)
{
    campos_ = std::move(campos);
}

void ModeloDeclaraciones::PonFormato(int columna, const QString& mascara)
{
    formatos_[columna] = mascara;
}

void ModeloDeclaraciones::PonValores(int columna, std::map<QString, QString> valores)
{
    valores_[columna] = std::move(valores);
}

int ModeloDeclaraciones::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cuenta_;
}

int ModeloDeclaraciones::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(titulos_.size());
}

const ModeloDeclaraciones::Fila& ModeloDeclaraciones::Leer(int fila) const
{
    const auto it = leidas_.find(fila);
    if (it != leidas_.end())
        return it->second;
    Fila f;
    // Moves the set's cursor, so the set's position follows the last row the grid read.
    filas_->setAbsolutePosition(fila);
    for (int c = 0; c < columnCount(); ++c) {
        const int indice = indices_[static_cast<size_t>(c)];
        if (indice < 0 || indice >= filas_->FieldCount()) {
            f.push_back(QString());
            continue;
        }
        const dao::Variant v = filas_->Fields(indice).Value();
        const auto formato = formatos_.find(c);
        // The date column is checked before any mask; a value that does not convert to a valid
        // date shows as its text.
        if (c == columnaFecha_ && !v.isNull()) {
            const QDateTime fecha = v.toDate();
            f.push_back(fecha.isValid() ? zav::FormatDate(fecha.date(), QStringLiteral("dd/mm/yyyy")) : v.toText());
        } else if (formato != formatos_.end() && !v.isNull()) {
            f.push_back(zav::Format(v.toText(), formato->second));
        } else {
            f.push_back(v.toText());
        }
    }
    // std::map nodes do not move on insert, so the returned reference stays valid until PonFilas
    // clears the cache.
    return leidas_.emplace(fila, std::move(f)).first->second;
}

QString ModeloDeclaraciones::Texto(int fila, int columna) const
{
    // Out-of-range cells and a model without a set read empty, so Leer is only reached with a set
    // and a valid row.
    if (!filas_ || fila < 0 || fila >= cuenta_ || columna < 0 || columna >= columnCount())
        return QString();
    return Leer(fila)[static_cast<size_t>(columna)];
}

QVariant ModeloDeclaraciones::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString texto = Texto(index.row(), index.column());
    // The state shows a picture for a sent declaration (1) and for one saved with
    // inconsistencies (9), any other value as text.
    const bool dibujo = index.column() == columnaEstado_ &&
                        (texto == QLatin1String("1") || texto == QLatin1String("9"));
    if (role == Qt::DisplayRole) {
        if (dibujo)
            return QString();
        // Captions are looked up on the text after formatting, so a map's keys must match the
        // formatted text.
        const auto v = valores_.find(index.column());
        if (v != valores_.end()) {
            const auto t = v->second.find(texto);
            if (t != v->second.end())
                return t->second;
        }
        return texto;
    }
    if (role == Qt::DecorationRole && dibujo)
        return zav::IconoEstandar(texto == QLatin1String("1") ? QStyle::SP_DialogApplyButton
                                                              : QStyle::SP_MessageBoxWarning);
    if (role == Qt::ToolTipRole && dibujo)
        return texto;
    return {};
}

QVariant ModeloDeclaraciones::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // value() gives an empty caption for a section past the titles.
    return titulos_.value(section);
}

// Exceptions of any other type are not caught and pass out of this function.
bool AtrapaErrorLista(const std::function<void()>& paso)
{
    try {
        paso();
    } catch (const dao::DaoError& e) {
        MuestraErrorVentana(e, QStringLiteral("Error"), 0);
        return false;
    } catch (const zav::RuntimeError& e) {
        MuestraErrorVentana(e, QStringLiteral("Error"), 0);
        return false;
    }
    return true;
}

void PreparaGrilla(QTableView* grilla, ModeloDeclaraciones* modelo)
{
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla->verticalHeader()->hide();
    grilla->setWordWrap(false);
    grilla->setModel(modelo);
}

void AnchosDeColumnas(QTableView* grilla, const QStringList& muestras, int estirada)
{
    QHeaderView* h = grilla->horizontalHeader();
    // What the style puts round a cell's text, and a grid line.
    const int margenCelda = 2 * (grilla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grilla) + 1) + 2;
    const QFontMetrics celda(grilla->font());
    for (int c = 0; c < grilla->model()->columnCount(); ++c) {
        if (c == estirada) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        // A heading's width by the header's own measure: it counts the style's margins and the
        // bold face a heading is drawn in while a row is chosen (every row of these grids is).
        grilla->setColumnWidth(c, std::max(h->sectionSizeHint(c), celda.horizontalAdvance(muestras.value(c)) + margenCelda));
    }
    // Only estirada stretches, and with -1 no column does; with the scroll bar off, columns past
    // the grid's width are not reachable.
    h->setStretchLastSection(false);
    grilla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void AnchosDeTitulos(QTableView* grilla)
{
    // Only widens: a column already wider than its heading keeps its width.
    for (int c = 0; c < grilla->model()->columnCount(); ++c)
        grilla->setColumnWidth(c, std::max(grilla->columnWidth(c), grilla->horizontalHeader()->sectionSizeHint(c)));
}

int FilaActual(const QTableView& grilla)
{
    if (!grilla.model() || grilla.model()->rowCount() == 0)
        return -1;
    const int fila = grilla.currentIndex().row();
    // A grid with rows but no current index reports row 0.
    return fila < 0 ? 0 : fila;
}

void VuelveAFila(QTableView& grilla, int posicion)
{
    const int filas = grilla.model() ? grilla.model()->rowCount() : 0;
    if (filas == 0)
        return;
    // Example: posicion 7 with 5 rows selects row 4; a negative posicion selects row 0.
    const QModelIndex i = grilla.model()->index(std::clamp(posicion, 0, filas - 1), 0);
    grilla.setCurrentIndex(i);
    grilla.scrollTo(i);
}
