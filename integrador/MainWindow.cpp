/*
 * Gives a window over the configured database for starting KZ947, listing stored declarations and
 * running the batch programs 0947REP and 0947CNSINF on the chosen one. A send runs the check
 * asynchronously and copies the rows when it passes. Only one batch process runs at a time; it is
 * held in lote_, stopped after EsperaLoteSegundos, and reported through lblMensaje_. Every command
 * rebuilds the lists when it ends, through Refrescar.
 */
#include "integrador/MainWindow.h"

#include "integrador/Envio.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace integrador {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("ZAV"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    cmdIniciar_ = new QPushButton(QStringLiteral("Iniciar KZ947"), central);
    cmdIniciar_->setObjectName(QStringLiteral("CmdIniciar"));
    layout->addWidget(cmdIniciar_);

    layout->addWidget(new QLabel(QStringLiteral("Declaraciones grabadas"), central));
    lstDeclaraciones_ = new QListWidget(central);
    lstDeclaraciones_->setObjectName(QStringLiteral("LstDeclaraciones"));
    lstDeclaraciones_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDeclaraciones_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(lstDeclaraciones_);

    auto* constancia = new QHBoxLayout;
    constancia->addWidget(new QLabel(QStringLiteral("Nro. constancia"), central));
    txtConstancia_ = new QLineEdit(QStringLiteral("00000001"), central);
    txtConstancia_->setObjectName(QStringLiteral("TxtConstancia"));
    txtConstancia_->setMaxLength(8);
    constancia->addWidget(txtConstancia_);
    cmdConstancia_ = new QPushButton(QStringLiteral("Constancia (0947REP)"), central);
    cmdConstancia_->setObjectName(QStringLiteral("CmdConstancia"));
    constancia->addWidget(cmdConstancia_);
    layout->addLayout(constancia);

    cmdVerificar_ = new QPushButton(QStringLiteral("Verificar envío (0947CNSINF)"), central);
    cmdVerificar_->setObjectName(QStringLiteral("CmdVerificar"));
    layout->addWidget(cmdVerificar_);

    cmdEnviar_ = new QPushButton(QStringLiteral("Enviar"), central);
    cmdEnviar_->setObjectName(QStringLiteral("CmdEnviar"));
    layout->addWidget(cmdEnviar_);

    // What the last command came to, wrapped: a reason is read whole, however long.
    lblMensaje_ = new QLabel(central);
    lblMensaje_->setObjectName(QStringLiteral("LblMensaje"));
    lblMensaje_->setWordWrap(true);
    layout->addWidget(lblMensaje_);

    lblSysPath_ = new QLabel(central);
    lblSysPath_->setObjectName(QStringLiteral("LblSysPath"));
    layout->addWidget(lblSysPath_);

    lstTmp_ = new QListWidget(central);
    lstTmp_->setObjectName(QStringLiteral("LstTmp"));
    lstTmp_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstTmp_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(lstTmp_);

    auto* row = new QHBoxLayout;
    row->addStretch();
    cmdActualizar_ = new QPushButton(QStringLiteral("Actualizar"), central);
    cmdActualizar_->setObjectName(QStringLiteral("CmdActualizar"));
    row->addWidget(cmdActualizar_);
    layout->addLayout(row);

    setCentralWidget(central);
    resize(480, 480);

    connect(cmdIniciar_, &QPushButton::clicked, this, &MainWindow::IniciarKZ947);
    connect(cmdActualizar_, &QPushButton::clicked, this, &MainWindow::Refrescar);
    connect(cmdConstancia_, &QPushButton::clicked, this, &MainWindow::GenerarConstancia);
    connect(cmdVerificar_, &QPushButton::clicked, this, &MainWindow::VerificarEnvio);
    connect(cmdEnviar_, &QPushButton::clicked, this, &MainWindow::Enviar);
    // Return and Enter press the focused button, as everywhere on the desktop.
    for (QPushButton* b : {cmdIniciar_, cmdConstancia_, cmdVerificar_, cmdEnviar_, cmdActualizar_})
        b->setAutoDefault(true);
    // The lists are filled at once, so the window opens already showing the TMP entries and the
    // stored declarations.
    Refrescar();
}

void MainWindow::Refrescar()
{
    const QString sysPath = ConfiguredSysPath();
    lblSysPath_->setText(sysPath.isEmpty() ? QStringLiteral("SysPath no configurado")
                                           : QStringLiteral("TMP de %1").arg(sysPath));
    lstTmp_->clear();
    lstTmp_->addItems(TmpEntries(sysPath));

    // The selection is kept across a refresh by matching item text, because the items are rebuilt.
    const QString elegida = lstDeclaraciones_->currentItem() ? lstDeclaraciones_->currentItem()->text() : QString();
    lstDeclaraciones_->clear();
    declaraciones_.clear();
    const QString db = ConfiguredDatabase();
    if (db.isEmpty())
        return;
    declaraciones_ = StoredDeclarations(db);
    for (const StoredDeclaration& d : declaraciones_) {
        // The item shows the line the program will receive.
        auto* item = new QListWidgetItem(BatchCommandLine(d, QString()).left(28), lstDeclaraciones_);
        if (item->text() == elegida)
            lstDeclaraciones_->setCurrentItem(item);
    }
}

void MainWindow::Informa(const QString& texto) { lblMensaje_->setText(texto); }

void MainWindow::GenerarConstancia() { IniciarLote(QStringLiteral("0947REP")); }

void MainWindow::VerificarEnvio() { IniciarLote(QStringLiteral("0947CNSINF")); }

const StoredDeclaration* MainWindow::Elegida() const
{
    const int fila = lstDeclaraciones_->currentRow();
    // Items are added in the order of declaraciones_, so the current row indexes the declaration
    // directly. No selection, or row -1, gives null.
    return fila >= 0 && fila < declaraciones_.size() ? &declaraciones_.at(fila) : nullptr;
}

void MainWindow::Enviar()
{
    if (!PuedeIniciar())
        return;
    const StoredDeclaration* d = Elegida();
    // PuuedeIniciar has already ensured that a declaration is chosen, so d is not null. The
    // existence and state-9 checks run before the check program is started, so a declaration that
    // cannot be sent never reaches 0947CNSINF.
    const EnvioCandidato c = DeclaracionAEnviar(ConfiguredDatabase(), d->docId, d->periodo);
    if (!c.ok) {
        Informa(c.message);
        return;
    }
    // This is the asynchronous form of EnviaVerificada. c is captured by value, so the send uses
    // the declaration that was checked even if the list is refreshed meanwhile.
    IniciarLote(QStringLiteral("0947CNSINF"), [this, c](int estado, const QString& error) {
        const QString motivo = MotivoNoEnvio(ConfiguredSysPath(), c.declaracion, estado, error);
        if (!motivo.isEmpty()) {
            Informa(motivo);
            return;
        }
        const EnvioResult r = EnviaDeclaracion(ConfiguredDatabase(), c.declaracion.docId, c.declaracion.periodo);
        Informa(r.ok ? QStringLiteral("Enviada: correlativo %1, número de orden %2, dígito verificador %3")
                           .arg(r.correl, r.norden, r.verifica)
                     : r.message);
    });
}

bool MainWindow::PuedeIniciar()
{
    // A second batch start is refused while lote_ is set, so loteNombre_ and loteDetenido_ always
    // describe the running process.
    if (lote_) {
        Informa(QStringLiteral("%1 aún está en ejecución").arg(loteNombre_));
        return false;
    }
    if (!Elegida()) {
        Informa(QStringLiteral("Elija una declaración grabada"));
        return false;
    }
    return true;
}

void MainWindow::IniciarLote(const QString& nombre, const std::function<void(int, const QString&)>& alTerminar)
{
    if (!PuedeIniciar())
        return;
    QString error;
    const QString programa = FindProgram(nombre, &error);
    if (programa.isEmpty()) {
        Informa(error);
        return;
    }
    const QString linea = lstDeclaraciones_->currentItem()->text()
                          + txtConstancia_->text().trimmed().rightJustified(8, QLatin1Char('0'), true);
    loteNombre_ = nombre;
    loteDetenido_ = false;
    lote_ = new QProcess(this);
    connect(lote_, &QProcess::finished, this, [this, alTerminar] {
        QString error;
        // loteDetenido_ tells EstadoFinal that the timer killed the process. A reported error
        // replaces the status text.
        const int estado = EstadoFinal(loteNombre_, *lote_, loteDetenido_, &error);
        Informa(error.isEmpty() ? QStringLiteral("%1 terminó con estado %2").arg(loteNombre_).arg(estado) : error);
        lote_->deleteLater();
        lote_ = nullptr;
        // The callback runs before Refrescar, after lote_ is cleared, so it may start new work.
        // The list it leaves is the one shown afterwards.
        if (alTerminar)
            alTerminar(estado, error);
        Refrescar();
    });
    // The timer is a child of the process, so it goes with it. A timeout that fires after the
    // process has ended sees lote_ no longer pointing to it and does nothing.
    auto* espera = new QTimer(lote_);
    espera->setSingleShot(true);
    connect(espera, &QTimer::timeout, lote_, [this, proceso = lote_] {
        if (lote_ != proceso)
            return;   // it ended as the wait ran out
        loteDetenido_ = true;
        proceso->kill();
    });
    espera->start(EsperaLoteSegundos() * 1000);
    connect(lote_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only a failed start is handled here, because Qt emits no finished signal in that case.
        // Clearing lote_ lets later commands start again, and alTerminar is not called, so Enviar
        // copies nothing.
        if (e != QProcess::FailedToStart)
            return;
        Informa(QStringLiteral("No se pudo iniciar %1").arg(loteNombre_));
        lote_->deleteLater();
        lote_ = nullptr;
    });
    lote_->start(programa, {linea});
    Informa(QStringLiteral("%1 iniciado: %2").arg(nombre, linea));
}

void MainWindow::IniciarKZ947()
{
    QString error;
    qint64 pid = 0;
    // KZ947 is started on its own, without the timer or the single-process rule that apply to the
    // batch programs.
    if (!StartProgram(QStringLiteral("KZ947"), {}, &error, &pid)) {
        Informa(error);
        return;
    }
    Informa(QStringLiteral("KZ947 iniciado"));
    // What the user saved in it is listed once it ends.
    AvisaAlTerminar(pid, this, [this] {
        Informa(QStringLiteral("KZ947 terminó"));
        Refrescar();
    });
}

} // namespace integrador
