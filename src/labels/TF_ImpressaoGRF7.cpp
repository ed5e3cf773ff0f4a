/*
 * Lets the user mark GRF packages, pick a printer port and pass the packages' files on to the
 * sending dialog. Each showing reloads the packages and layouts through carrega, with the packages
 * linked to the layouts of selection list 99 already marked. The grid's check boxes hold the
 * current choice, while m_lidos holds the rows as read; pacotes() joins the two by row number.
 * Confirming writes the marked ids to selection list 1, from which the file query then reads.
 */
#include "labels/TF_ImpressaoGRF7.h"

#include "database/Utilitarios.h"
#include "forms/Caixas.h"
#include "forms/Protegido.h"
#include "labels/ComponentesGrf.h"
#include "labels/TF_ImpressaoGRF7_Enviar.h"
#include "labels/TF_PortaImpressao7.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <memory>

TF_ImpressaoGRF7::TF_ImpressaoGRF7(QWidget *dono) : TCF_Single_Form7(dono)
{
    setObjectName(QStringLiteral("F_ImpressaoGRF7"));
    setWindowTitle(QStringLiteral("Impressão Etiquetas GRF"));
    setFixedSize(560, 420);

    btnConfirmar = AdicionaBotao(QStringLiteral("btnConfirmar"), QStringLiteral("&Arquivos"),
                                 QStringLiteral("Envia .GRF para a Impressora"));
    btnPorta = AdicionaBotao(QStringLiteral("btnPorta"), QStringLiteral("&Porta"), QStringLiteral("Porta Impressora"));
    // left to right: Arquivos, Porta, Sair
    SairNoFimDaBarra(*this);
    Sair1->setShortcut(Qt::Key_Escape);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *abaPacotes = new QWidget(PageControl1);
    auto *colunaPacotes = new QVBoxLayout(abaPacotes);
    m_pacotes = new QStandardItemModel(0, 3, this);
    m_pacotes->setHorizontalHeaderLabels({QString(), QStringLiteral("Código Pacote"), QStringLiteral("Descrição Pacote")});
    gridPacotes = GradeGrf(abaPacotes, QStringLiteral("gridPacotes"), m_pacotes);
    colunaPacotes->addWidget(gridPacotes);
    auto *botoes = new QHBoxLayout;
    const auto botao = [&](const QString &nome, const QString &legenda) {
        auto *b = new QPushButton(legenda, abaPacotes);
        b->setObjectName(nome);
        b->setToolTip(legenda);
        // Without this, a push button inside a dialog could become the default one and be pressed
        // by Enter.
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btnInverter = botao(QStringLiteral("btnInverter"), QStringLiteral("Inverter Seleção"));
    btnDesmarcar = botao(QStringLiteral("btnDesmarcar"), QStringLiteral("Desmarcar Todos"));
    btnSelecionar = botao(QStringLiteral("btnSelecionar"), QStringLiteral("Selecionar Todos"));
    botoes->addStretch();
    colunaPacotes->addLayout(botoes);
    PageControl1->addTab(abaPacotes, QStringLiteral("Pacotes"));

    m_layouts = new QStandardItemModel(0, 2, this);
    m_layouts->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    gridLayouts = GradeGrf(PageControl1, QStringLiteral("gridLayouts"), m_layouts);
    PageControl1->addTab(gridLayouts, QStringLiteral("Layouts Utilizados"));
    layout()->addWidget(PageControl1);

    // The handlers that reach the database or open other windows run inside ExecutaProtegido,
    // since Qt does not support exceptions escaping a slot into its event loop. The three marking
    // buttons only change check boxes in memory and are connected directly.
    connect(btnConfirmar, &QToolButton::clicked, this,
            [this] { ExecutaProtegido(windowTitle(), [this] { btnConfirmarClick(); }); });
    connect(btnPorta, &QToolButton::clicked, this, [this] { ExecutaProtegido(windowTitle(), [this] { btnPortaClick(); }); });
    connect(btnSelecionar, &QPushButton::clicked, this, [this] { SelecionarTodos(); });
    connect(btnDesmarcar, &QPushButton::clicked, this, [this] { DesmarcarTodos(); });
    connect(btnInverter, &QPushButton::clicked, this, [this] { InverterSelecao(); });
}

void TF_ImpressaoGRF7::showEvent(QShowEvent *evento)
{
    TCF_Single_Form7::showEvent(evento);
    // Runs on every showing, so marks changed by hand are replaced by the preselection when the
    // window is shown again.
    ExecutaProtegido(windowTitle(), [this] { carrega(); });
    PageControl1->setCurrentIndex(0);
}

void TF_ImpressaoGRF7::carrega()
{
    m_lidos = ConsultasGrf::Q_Grf();
    const QVector<LayoutGrf> layouts = ConsultasGrf::Q_Layout();
    btnConfirmar->setEnabled(!m_lidos.isEmpty());
    // The preselection is written into m_lidos before the grid is filled, because the check boxes
    // below take their first state from it.
    if (!m_lidos.isEmpty())
        PreselecionaPacotes(m_lidos, ConsultasGrf::Q_ExpGRF());

    // Painting is held back while the rows are replaced, so the grid is redrawn once and not for
    // each package.
    gridPacotes->setUpdatesEnabled(false);
    m_pacotes->setRowCount(0);
    for (const PacoteGrf &p : std::as_const(m_lidos)) {
        // Rows are appended in the order of m_lidos, and pacotes() depends on it: row n of the
        // model must stay package n of the list. Sorting or removing rows in the model alone would
        // attach marks to the wrong packages.
        m_pacotes->appendRow({MarcaGrf(p.SELECIONADO), CelulaGrf(p.ID_PACOTE_GRF), CelulaGrf(p.DESCRICAO)});
    }
    gridPacotes->setUpdatesEnabled(true);
    gridPacotes->resizeColumnToContents(0);
    if (!m_lidos.isEmpty())
        gridPacotes->setCurrentIndex(m_pacotes->index(0, 0));

    m_layouts->setRowCount(0);
    for (const LayoutGrf &l : layouts)
        m_layouts->appendRow({CelulaGrf(l.ID_LAYOUT_EXP), CelulaGrf(l.DESCRICAO)});
}

QVector<PacoteGrf> TF_ImpressaoGRF7::pacotes() const
{
    // Works on a copy, so m_lidos keeps the marks as loaded and the check boxes remain the one
    // source of the current choice.
    QVector<PacoteGrf> lista = m_lidos;
    for (int l = 0; l < lista.size(); ++l)
        lista[l].SELECIONADO = m_pacotes->item(l, 0)->checkState() == Qt::Checked;
    return lista;
}

// Shared by the three buttons: nova receives the present mark of a row and returns the new one.
// Selecting and clearing ignore the argument, inverting negates it.
void TF_ImpressaoGRF7::marca(const std::function<bool(bool)> &nova)
{
    for (int l = 0; l < m_pacotes->rowCount(); ++l) {
        QStandardItem *item = m_pacotes->item(l, 0);
        item->setCheckState(nova(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
}

void TF_ImpressaoGRF7::SelecionarTodos() { marca([](bool) { return true; }); }
void TF_ImpressaoGRF7::DesmarcarTodos() { marca([](bool) { return false; }); }
void TF_ImpressaoGRF7::InverterSelecao() { marca([](bool marcado) { return !marcado; }); }

void TF_ImpressaoGRF7::btnPortaClick()
{
    // The window has this form as parent, which would keep it alive until the form goes; the
    // unique_ptr deletes it as soon as the modal call ends. The same holds for the sending dialog
    // below.
    const auto porta = std::make_unique<TF_PortaImpressao7>(this);
    porta->ShowModal();
}

void TF_ImpressaoGRF7::btnConfirmarClick()
{
    // Emptied first, so that packages confirmed in an earlier round do not add their files to this
    // one.
    LimpaClausulaIn(1);
    // The chosen port is kept in a file, and a missing file is taken to mean that no port was ever
    // chosen.
    if (!QFile::exists(CaminhoPortaGrf())) {
        Caixas::atual().mensagem(Caixas::Icone::Erro, windowTitle(), QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    const QString porta = LePortaGrf();
    for (const PacoteGrf &p : pacotes())
        if (p.SELECIONADO)
            InsereClausulaIn(1, p.ID_PACOTE_GRF.toDouble());
    // Has to come after the inserts, as the query takes its packages from list 1.
    QVector<ArquivoGrf> arquivos = ConsultasGrf::Q_GrfItem();
    // Covers both cases the message speaks of: nothing marked, and marked packages that hold no
    // file.
    if (arquivos.isEmpty()) {
        Caixas::atual().mensagem(Caixas::Icone::Advertencia, windowTitle(),
                                 QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
        return;
    }
    const auto envio = std::make_unique<TF_ImpressaoGRF7_Enviar>(this);
    // Port and files are handed over before ShowModal, which blocks until the dialog is closed.
    envio->sPorta = porta;
    envio->defineArquivos(std::move(arquivos));
    envio->ShowModal();
}

void TF_ImpressaoGRF7::B_SairClick(QObject *sender)
{
    // List 99 filters the layouts and the preselection of this form, so it is cleared on leaving,
    // before the base class handles the exit.
    ExecutaProtegido(windowTitle(), [] { LimpaClausulaIn(99); });
    TCF_Single_Form7::B_SairClick(sender);
}
