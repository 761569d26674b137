#pragma once
// The read-only look-ups of the parameter lists: update factors, and by gOpcion banks
// (1), countries (2) or tax units by period (3).
#include "platform/db/Variant.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableView;

// What the look-ups share: a two-column grid read whole when the window is created, and
// Salir. Shown, the grid takes the focus when it has rows.
class ConsultaParametros : public QDialog {
    Q_OBJECT
public:
    QTableView* grdBancos;
    QPushButton* CmdSalir;

    void Form_Activate();
    void CmdSalir_Click();

protected:
    ConsultaParametros(const QString& objeto, QWidget* parent);

    using Celda = std::function<QString(const dao::Variant&)>;
    // The window at its size in twips, centred, and the rows of gSQL in the grid. An empty
    // list, or one that cannot be read, leaves the grid disabled; read errors are shown.
    void Llena(int ancho, int alto, const QStringList& titulos, const dao::Params& params, const Celda& col0,
               const Celda& col1);

    void showEvent(QShowEvent* e) override;
};

class FrmConsFac : public ConsultaParametros {
    Q_OBJECT
public:
    // Loads at once: the list is read when the window is created.
    explicit FrmConsFac(QWidget* parent = nullptr);

    void Form_Load();
};

class FrmConsultas : public ConsultaParametros {
    Q_OBJECT
public:
    explicit FrmConsultas(QWidget* parent = nullptr);

    void Form_Load();
};
