#pragma once
// The declaration window of form 0947: one declaration's identification, balance sheet,
// income statement, tax and coefficient, and complementary information.
//
// Created anew by AbrirDeclaracion for each use: Modo (and, in mode 1, NumDocumento and
// RazonSocial) are set, then Frm947_Form_Load runs, then the window is shown modally.
//
// The 109 boxes TxtValor(n) are views of mModelo (CasillasModelo), which holds their
// texts and states and runs every calculation; the window passes the boxes' events to it
// and keeps the answers it reads (RespuestasFrm947) in step with its option buttons.
//
// The declaration being edited is mSesion (SesionDeclaracion, declaration/sesion): its
// key and mode, whether this window has stored it, the unsaved-changes flag, the loss
// changes kept until Grabar, what Grabar hands the store and what Salir decides. The
// window brings the session's key up to date (Sesion()), asks it, and shows its answers.
//
// The handlers live in files named after their area:
//   Frm947.cpp                   construction: pages, frames, controls, wiring; box views
//   Frm947_carga.cpp             loading, activation, closing, help lines, date of form 5136
//   Frm947_contribuyente.cpp     taxpayer list and choice, zone list, tax unit
//   Frm947_teclas.cpp            keys and mouse of the identification text fields
//   Frm947_identificacion.cpp    balance date and period, regime and its options, tabs
//   Frm947_validacion_ident.cpp  the identification pages' check while the user works on
//                                them, one refusal at a time (ValidaContForm1, ValidaPeriodo)
//   Frm947_restauracion.cpp      restoring the identification page, stored rows, sent mode
//   Frm947_perdidas.cpp          tax losses of previous years; the session's key (Sesion())
//   Frm947_validacion.cpp        the full consistency check (ValidaDeclaracion), its rule
//                                tables and list file Mens.txt, and Validar
//   Frm947_completa.cpp          the silent completeness check of a save (estado 0 or 9)
//   Frm947_grabacion.cpp         saving and leaving: what Grabar gathers for the session,
//                                the messages of its answer, Salir's questions
//   Frm947_registro.cpp          the order number of a sent declaration (Registrar)
// beside them:
//   Frm947_revision.h            helpers the checking, saving and leaving files share
//   Frm947_paginas.h             page changes of the tab strips: the user's or the code's
//   FrmConsist                   "Inconsistencias detectadas": Validar's list and printout
//   frmAnexo477                  the annex of boxes 473 and 477
//   frmPerdidaEjercAnt           the editor of one tax loss of a previous year
//   amounts/                     the boxes' texts, states and calculations, without widgets
//                                (CasillasModelo; Importes: masks, edit texts, keys)
//   sesion/                      the declaration being edited, without widgets
//                                (SesionDeclaracion)
#include "declaration/amounts/CasillasModelo.h"
#include "declaration/sesion/SesionDeclaracion.h"
#include "platform/ui/Controls.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QGroupBox;
class QPushButton;
class QScrollBar;
class QStandardItemModel;
class QTableView;
class QWidget;

class Frm947 : public QDialog, public VistaCasillas {
    Q_OBJECT
public:
    explicit Frm947(QWidget* parent = nullptr);
    ~Frm947() override;

    // ---- the box model (declared first: the members below refer into it) ---------------
    CasillasModelo mModelo;
    // ---- the declaration being edited: its key and mode, its unsaved changes ----------------
    SesionDeclaracion mSesion;

    // ---- public members, set by the opener before loading ---------------------------------
    int Modo = 0;              // 0 new declaration, 1 stored or sent declaration
    QString& NumDocumento;     // the taxpayer's RUC (the model reads it for box 208)
    QString RazonSocial;

    // ---- instance state --------------------------------------------------------------------
    bool& mCargando;           // restoring the identification page
    QString& mUIT;             // tax unit of the declaration's year, "0" when none
    bool mOmitirValidacion = false;
    int mRegimen = 9;          // regime last applied, 9 none yet
    std::vector<int> mCasillas;
    // Answers kept from the stored rows and the option handlers.
    QString mCodRegimen;
    QString mConvenio;
    QString mUbicAmazonia;
    QString mLeyAmazonia;
    QString mZona;
    QString mPersona;
    QString mDomFiscal;
    QString mActividad;
    QString mFrontera;
    QString mCasilla113;
    // Headings and date phrase of the chosen balance date.
    QString mTituloBalance;
    QString mTituloBalance2;
    QString mTituloResultados;
    QString mFechaBalance;

    // ---- pages -----------------------------------------------------------------------------
    zav::TabStrip* SSTab1;   // 0 identification, 1 financial statements, 2 coefficient, 3 complementary
    zav::TabStrip* SSTab2;   // 0 general data, 1 regime details, 2 payment system
    zav::TabStrip* SSTab3;   // 0 assets, 1 liabilities and equity, 2 income statement
    zav::TabStrip* SSTab4;   // 0 general information, 1 tax losses
    std::map<int, QGroupBox*> Frame1;   // page frames 1, 2, 3, 5, 6, 7 (objectName Frame1_n)

    // ---- identification: general data -----------------------------------------------------
    QGroupBox* Frame17;   // Rectificatoria
    zav::OptionArray* OptRectifica;
    zav::TextBox* TxtNumOrden;
    QGroupBox* Frame11;   // Datos básicos del Contribuyente
    zav::ComboBox* CmbRuc;
    zav::TextBox* TxtNumRuc;
    zav::TextBox* TxtRazon;
    zav::TextBox* TxtTelefono;
    zav::TextBox* TxtEjercicio;
    zav::Label* lblNorden;
    zav::TextBox* txtOrden;
    zav::Label* lblGuion;
    zav::TextBox* txtverifica;
    QGroupBox* Frame9;    // Régimen de Renta
    zav::OptionArray* optRenta;   // 0..5

    // ---- identification: regime details ---------------------------------------------------
    std::map<int, zav::Label*> Label1;   // questions and labels by their index
    std::map<int, zav::Label*> lblTab1;  // box-number labels (0: "200")
    QGroupBox* Frame_General;
    zav::OptionArray* OptPersona;
    QGroupBox* Frame15;
    zav::MaskedBox* MkePeriodo;
    QGroupBox* Frame21;
    zav::OptionArray* OptUbicAmazonia;
    QGroupBox* Frame19;
    zav::OptionArray* OptLeyAmazonia;
    QGroupBox* Frame20;
    QGroupBox* Frame28;
    zav::OptionArray* OptDomFiscal;
    QGroupBox* Frame29;
    zav::OptionArray* OptZona;
    QPushButton* CmdZona1;
    zav::TextBox* TxtUbigeo;
    QGroupBox* Frame13;
    zav::OptionArray* OptActividad;
    QGroupBox* Frame16;
    zav::OptionArray* OptFrontera;
    QPushButton* CmdZona2;
    zav::TextBox* TxtUbigeo2;
    QGroupBox* Frame14;
    zav::OptionArray* OptConvEstab;   // 1..4
    zav::TextBox* TxtNumOrdenF7842;

    // ---- identification: payment system ---------------------------------------------------
    QGroupBox* FrameSusPC;
    zav::OptionArray* OptSuspPC;
    zav::TextBox* txtNumRes;
    zav::MaskedBox* mkefecnot;
    QGroupBox* Frame3;    // Sistema de pago
    zav::Label* LblSistema;
    zav::Label* LblPresentacion;
    QGroupBox* Frame18;   // Fecha del balance
    zav::ComboBox* CboBalance;
    QGroupBox* Frame_ejercicio;
    QGroupBox* Frame_anterior;
    zav::OptionArray* OptAnterior;
    QGroupBox* Frame_precedente;
    zav::OptionArray* OptPrecedente;
    QGroupBox* Frame4;    // Inicio de actividades
    zav::OptionArray* OptInicio;

    // ---- financial statements, coefficient ------------------------------------------------
    QScrollBar* VScroll1;
    QGroupBox* Frame26;   // boxes 500-515
    QGroupBox* Frame34;   // boxes 516-531
    QGroupBox* Frame35;   // boxes 532-543
    QGroupBox* Frame36;   // boxes 544-555
    std::map<int, zav::Label*> lblTab2;   // headings 41, 168, 98, 90, 100
    QGroupBox* frmMype;   // boxes 250-253
    std::map<int, zav::TextBox*> TxtValor;

    // ---- complementary information --------------------------------------------------------
    QGroupBox* Frame6;    // accountant
    zav::TextBox* TxtNombreA;
    zav::TextBox* TxtNombreN;
    zav::ComboBox* CmbZona;
    QGroupBox* Frame7;    // legal representative
    zav::TextBox* txtApellidoRL;
    zav::TextBox* txtNombreRL;
    zav::ComboBox* cboTipDocRepLegal;
    QGroupBox* Frame2;    // tax losses
    QStandardItemModel* dtaPerdidaTributaria;
    QTableView* grdPerdidaTributaria;
    std::map<int, QPushButton*> cmdPerdida;   // 0 new, 1 change, 2 delete

    // ---- beside the pages -----------------------------------------------------------------
    zav::TextBox* TxtAyuda;
    zav::TextBox* TxtAyuda1;
    QPushButton* CmdValidar;
    QPushButton* CmdGrabar;
    QPushButton* cmdCancelar;

    // ---- loading, activation, closing (Frm947_carga.cpp) ----------------------------------
    void Frm947_Form_Initialize();
    void Frm947_Form_Load();
    void Frm947_Form_Activate();
    void Frm947_Form_GotFocus();
    void Frm947_Form_Click();
    void Frm947_Form_Unload();
    void Frm947_Frame1_MouseMove(int Index);
    void Frm947_Frame17_MouseMove();
    void Frm947_MkePeriodo_LostFocus();
    int Frm947_MkePeriodo_KeyPress(int KeyAscii);

    // ---- taxpayer, zone, tax unit (Frm947_contribuyente.cpp) ------------------------------
    void LlenaComboRuc();
    // The number of the chosen taxpayer: the item's first 11 characters, trimmed.
    QString RucDeLista() const;
    void Frm947_CmbRuc_Click();
    int Frm947_CmbRuc_KeyDown(int KeyCode, int Shift);
    void LlenaComboZona();
    void Frm947_CmbZona_Click();
    int Frm947_CmbZona_KeyPress(int KeyAscii);
    QString getUIT();

    // ---- identification text fields (Frm947_teclas.cpp) -----------------------------------
    int Frm947_NombreEnter_KeyPress(int KeyAscii);   // txtApellidoRL, TxtNombreA, TxtNombreN
    int Frm947_txtNombreRL_KeyPress(int KeyAscii);
    int Frm947_TxtTelefono_KeyPress(int KeyAscii);
    int Frm947_TxtNumOrdenF7842_KeyPress(int KeyAscii);
    int Frm947_txtOrden_KeyPress(int KeyAscii);
    void Frm947_txtOrden_Change();
    int Frm947_txtNumRes_KeyPress(int KeyAscii);
    int Frm947_txtNumRes_KeyDown(int KeyCode, int Shift);
    void Frm947_Identificacion_MouseDown(int Button);  // right button empties the clipboard
    void Frm947_TxtUbigeo_Change();
    void Frm947_TxtUbigeo2_Change();
    int Frm947_txtverifica_KeyPress(int KeyAscii);

    // ---- balance date, regime, tabs (Frm947_identificacion.cpp) ---------------------------
    void Balance();
    void Presentacion();
    void Presentacion2013();
    void CboBalance_Click();
    void OptInicio_Click(int Index);
    void OptAnterior_Click(int Index);
    void OptPrecedente_Click(int Index);
    int OptAnterior_KeyPress(int Index, int KeyAscii);
    int OptPrecedente_KeyPress(int Index, int KeyAscii);
    void LblSistema_Change();
    void optRenta_Click(int Index);
    int optRenta_KeyPress(int Index, int KeyAscii);
    void OptPersona_Click(int Index);
    void OptUbicAmazonia_Click(int Index);
    void OptLeyAmazonia_Click(int Index);
    void OptDomFiscal_Click(int Index);
    void OptZona_Click(int Index);
    void OptActividad_Click(int Index);
    void OptFrontera_Click(int Index);
    void OptConvEstab_Click(int Index);
    void OptSuspPC_Click(int Index);
    void OptRectifica_Click(int Index);
    void CmdZona1_Click();
    void CmdZona2_Click();
    void cboTipDocRepLegal_Click();
    void Frm947_SSTab1_Click(int PreviousTab);
    void Frm947_SSTab1_GotFocus();
    void Frm947_SSTab2_GotFocus();
    void Frm947_SSTab3_GotFocus();
    void Frm947_SSTab4_Click(int PreviousTab);
    void Frm947_VScroll1_Change();
    void Frm947_VScroll1_Scroll();

    // ---- restoring (Frm947_restauracion.cpp) ----------------------------------------------
    void pCargaIdent(int modo);
    void Frm947_TxtRazon_Change();
    bool pCargaDetalle();
    void pMuestraCasilla(const QString& codigo, const QString& valor);
    void Cargacab();
    void DesTodo();
    bool mLecturaFallida = false;   // the stored declaration could not be read: not shown

    // ---- tax losses (Frm947_perdidas.cpp) -------------------------------------------------
    // The answers that fix a new declaration's key are frozen once it keeps a loss row or
    // is stored.
    void CongelaClave();
    void CongelaPeriodo();
    void PreparaRejillaPerdidas();
    void Frm947_SSTab4_GotFocus();
    void Frm947_cmdPerdida_Click(int Index);
    // The document the declaration's rows are keyed by: the opened declaration's, or the
    // new one's accepted taxpayer ("" while none is).
    QString DocumentoAceptado() const;
    // The session keyed as the window stands now: the accepted document and the period
    // given (gPeriodo by default; Grabar gives the save period).
    SesionDeclaracion& Sesion(const QString& periodo);
    SesionDeclaracion& Sesion();

    // ---- checking (Frm947_validacion_ident.cpp, _validacion.cpp, _completa.cpp) ----------
    bool ValidaPeriodo();
    bool ValidaContForm1();
    bool ValidaDeclaracion();
    // The lines of this window's last full check: its inconsistency window shows and
    // prints these, whatever another program has written to the list file since.
    QStringList mInconsistencias;
    void CmdValidar_Click();
    bool DeclaracionCompleta();

    // ---- saving, leaving (Frm947_grabacion.cpp) -------------------------------------------
    bool pGrabaCasilla(const QString& casilla, const QString& valor, const QString& documento,
                       const QString& periodo);
    void CmdGrabar_Click();
    void cmdCancelar_Click();

    // ---- the calculations, with the answers brought up to date first ----------------------
    void SincronizaRespuestas();
    void Calcular113();
    void Calcular250();
    void Calcular_coeficiente();
    double IngresoNetos();
    double Vale(int casilla);

    // The window's caption, the title of its message boxes.
    QString Caption() const { return windowTitle(); }
    // The taxpayer list's width once a list is shown: 1370 twips, or the room its
    // 11-digit number needs in this font.
    int AnchoCmbRuc() const;
    // Unloads: Frm947_Form_Unload, then the modal show returns.
    void Descargar();

    // ---- VistaCasillas: what the model asks of the window ---------------------------------
    DatosModulo Modulo() const override;
    void PeriodoElegido(const QString& periodo) override;
    void Avisar(const Hallazgo& hallazgo) override;
    bool Preguntar(const Hallazgo& pregunta) override;
    void TextoCambiado(int casilla, const QString& texto) override;
    void Modificada() override;
    void EstadoCambiado(int casilla, const EstadoCasilla& estado) override;
    void PerdidasDisponibles(bool disponible) override;
    void FrameMypeVisible(bool visible) override;
    void FocoA(int casilla) override;
    void MostrarPaginas(int paginaSSTab1, int paginaSSTab4) override;
    void DesplazarActivo(int valor) override;
    void EnviarTab() override;
    void ProcesarEventos() override;
    void AbrirAnexo(int casilla) override;
    void VaciarPortapapeles() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Construir();
    void ConstruirIdentificacion();
    // The identification page's frames, one each, in the order the page is built; beside
    // each, the frames it makes.
    void ConstruirRectificatoria();       // Frame17
    void ConstruirDatosBasicos();         // Frame11
    void ConstruirRegimenRenta();         // Frame9
    void ConstruirTipoPersona();          // Frame_General
    void ConstruirPromocionAgraria();     // Frame15
    void ConstruirUbicacionAmazonia();    // Frame21
    void ConstruirLeyAmazonia();          // Frame19
    void ConstruirDomicilioAmazonia();    // Frame20, Frame28, Frame29
    void ConstruirZonaFrontera();         // Frame13
    void ConstruirDomicilioFrontera();    // Frame16
    void ConstruirConvenioEstabilidad();  // Frame14
    void ConstruirInicioActividades();    // Frame4
    void ConstruirResultadoEjercicio();   // Frame_ejercicio, Frame_anterior, Frame_precedente
    void ConstruirFechaBalance();         // Frame18
    void ConstruirSistemaPago();          // Frame3
    void ConstruirSuspensionPagos();      // FrameSusPC
    // A question of the regime's details, kept in Label1 by its index.
    zav::Label* Pregunta(int indice, const QString& texto);
    void ConstruirEstadosFinancieros();
    void ConstruirDeterminacion();
    void ConstruirComplementaria();
    void Cablear();
    void CablearCasilla(int n, zav::TextBox* box);
    // Salir without saving: what another program left unfinished goes, the status bar is
    // cleared and the action is "left"; the caller unloads.
    void SalirSinGrabar();

    bool mMostrada = false;        // the first show has run its activation
    bool mFocoColocado = false;    // an activation has put the focus in its first field
    bool mActivarAlVolver = false; // another window of ours took the activation
};
