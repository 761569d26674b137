#pragma once
// A grid's headings drawn whole, measured with the header's own font.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

// Every shown heading fits its section as the header draws it: bold while a row of the
// grid is chosen, within the style's margin on either side.
inline void TitulosEnteros(const QTableView& grilla)
{
    const QHeaderView* h = grilla.horizontalHeader();
    QFont negrita = h->font();
    negrita.setBold(true);
    const QFontMetrics titulo(negrita);
    const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const QString texto = grilla.model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(titulo.horizontalAdvance(texto) + 2 * margen, h->sectionSize(c))
            << "\"" << texto.toStdString() << "\" in " << h->sectionSize(c) << " pixels";
    }
}
