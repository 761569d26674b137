#pragma once
// "Inconsistencias detectadas": the failed rules that its declaration window's check made,
// with its printout.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class FrmConsist : public QDialog {
public:
    // lineas: the failed rules of the check, in their order.
    explicit FrmConsist(const QStringList& lineas, QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* TxtPreliminar;
    QPushButton* CmdGrabar;     // "&Aceptar"
    QPushButton* CmdImprimir;   // "&Imprimir"

    // Puts the whole list into TxtPreliminar, a line each.
    void FrmConsist_Form_Load();
    void FrmConsist_CmdGrabar_Click();
    void FrmConsist_CmdImprimir_Click();

    // However the window is closed, the list counts as seen.
    void done(int r) override;

private:
    QStringList mLineas;
};

// Prints the list, numbered, 40 lines a page, with its count and a frame; a line too long
// for the frame goes on in the lines below.
void ImprimeInconsistencias(const QStringList& lineas);
