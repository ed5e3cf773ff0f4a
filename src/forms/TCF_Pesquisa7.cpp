/*
 * Runs a lookup dialog that builds a search from its controls, copies the result into a grid and
 * accepts the chosen row. Derived dialogs supply the statement through instrucaoDaBusca and call
 * preparaBusca to choose the style and fill the column list. The button, F3 and Enter in the
 * search text all end in a click on btnLocalizar, which runs Localiza under executaProtegido;
 * Localiza then reopens the grid through abreResultado. Accepting goes through the virtual aceita,
 * whether by button, grid, or a search that finds one row.
 */
#include "forms/TCF_Pesquisa7.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "forms/Protegido.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *botao(QToolBar *barra, const QString &nome, const QString &legenda)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(legenda);
    b->setAutoRaise(true);
    b->setFixedSize(70, 26);
    barra->addWidget(b);
    return b;
}

// Restores the cursor however the statement ends.
struct Ampulheta
{
    // Override cursors form a stack, so each set needs exactly one restore; tying the pair to a
    // scope keeps that true when an exception leaves abreResultado.
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TCF_Pesquisa7::TCF_Pesquisa7(QWidget *dono) : QDialog(dono)
{
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(640, 420);
    auto *raiz = new QVBoxLayout(this);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    btnOk = botao(ToolBar1, QStringLiteral("btnOk"), QStringLiteral("&OK"));
    btnCancela = botao(ToolBar1, QStringLiteral("btnCancela"), QStringLiteral("&Cancela"));
    btnLocalizar = botao(ToolBar1, QStringLiteral("btnLocalizar"), QStringLiteral("&Localizar"));
    // addWidget appends one action per widget, so the last action belongs to btnLocalizar only
    // while no other button is added between these two lines. preparaBusca hides the button
    // through it.
    m_acaoLocalizar = ToolBar1->actions().constLast();
    btnLocalizar->setEnabled(false);
    raiz->addWidget(ToolBar1);

    pnlPesquisa = new QFrame(this);
    pnlPesquisa->setObjectName(QStringLiteral("pnlPesquisa"));
    auto *busca = new QHBoxLayout(pnlPesquisa);
    Word_Search = new QLineEdit(pnlPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(pnlPesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(pnlPesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(OperadoresPesquisa());
    auto *caso = new QGroupBox(pnlPesquisa);
    auto *casoLayout = new QHBoxLayout(caso);
    rbMaiusculas = new QRadioButton(QStringLiteral("&Maiúsculas"), caso);
    rbMaiusculas->setObjectName(QStringLiteral("rbMaiusculas"));
    rbMinusculas = new QRadioButton(QStringLiteral("Mi&núsculas"), caso);
    rbMinusculas->setObjectName(QStringLiteral("rbMinusculas"));
    rbIdentico = new QRadioButton(QStringLiteral("&Idêntico"), caso);
    rbIdentico->setObjectName(QStringLiteral("rbIdentico"));
    rbMaiusculas->setChecked(true);
    casoLayout->addWidget(rbMaiusculas);
    casoLayout->addWidget(rbMinusculas);
    casoLayout->addWidget(rbIdentico);
    busca->addWidget(Word_Search, 2);
    busca->addWidget(ComboBox1, 1);
    busca->addWidget(ComboBox2);
    busca->addWidget(caso);
    raiz->addWidget(pnlPesquisa);

    m_modelo = new QStandardItemModel(this);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(m_modelo);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->verticalHeader()->hide();
    raiz->addWidget(Grade, 1);

    PopupMenu = new QMenu(this);
    acOk = PopupMenu->addAction(QStringLiteral("&OK"));
    acOk->setObjectName(QStringLiteral("acOk"));
    acOk->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Enter accepts only while the grid itself has the focus; a wider context would also take the
    // Enter typed in Word_Search, which must start a search. The action has to be added to Grade
    // for this to work.
    acOk->setShortcutContext(Qt::WidgetShortcut);
    Grade->addAction(acOk);
    Grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport and not from Grade.
    connect(Grade, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(Grade->viewport()->mapToGlobal(p)); });

    auto *acLocalizar = new QAction(this);
    acLocalizar->setShortcut(Qt::Key_F3);
    addAction(acLocalizar);

    connect(btnOk, &QToolButton::clicked, this, [this] { aceita(); });
    connect(acOk, &QAction::triggered, this, [this] { aceita(); });
    connect(btnCancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString &texto) { btnLocalizar->setEnabled(!texto.isEmpty()); });
    connect(btnLocalizar, &QToolButton::clicked, this, [this] { executaProtegido([this] { Localiza(true); }); });
    connect(acLocalizar, &QAction::triggered, this, [this] {
        // click() checks that a button is enabled but not that it is shown, so the visibility test
        // is what keeps F3 idle in the pgSingle style.
        if (btnLocalizar->isEnabled() && m_acaoLocalizar->isVisible())
            btnLocalizar->click();
    });
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] {
        if (btnLocalizar->isEnabled())
            btnLocalizar->click();
        // The click may have found a single row and closed the dialog already; the focus moves
        // only if it is still open.
        if (isVisible())
            Grade->setFocus();
    });
    connect(Grade, &QAbstractItemView::doubleClicked, this, [this] { gradeDblClick(); });
}

int TCF_Pesquisa7::linhas() const { return m_modelo->rowCount(); }

// Gives an invalid QVariant where there is no item. Columns are counted as in the grid, so a mark
// column, when present, is column 0.
QVariant TCF_Pesquisa7::valor(int linha, int coluna) const
{
    const QStandardItem *item = m_modelo->item(linha, coluna);
    return item ? item->data(Qt::DisplayRole) : QVariant();
}

// Compares without regard to case and returns the first match, or -1 for an unknown name. The
// index counts the SEL column too, so it can be passed straight to valor.
int TCF_Pesquisa7::colunaDoCampo(const QString &nome) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Records the statement and the mark choice before running, then reads every row into a list and
// only afterwards replaces the model's contents. An exception while reading therefore leaves the
// previous rows and m_campos in place, although instrucaoAtual() already gives the new statement.
void TCF_Pesquisa7::abreResultado(const QString &instrucao, bool colunaMarca)
{
    const Ampulheta ampulheta;
    m_ultimaInstrucao = instrucao;
    m_colunaMarca = colunaMarca;
    Consulta q(ConexaoGlobal());
    q.setSql(instrucao);
    q.abre();
    QStringList nomes;
    if (colunaMarca)
        nomes << QStringLiteral("SEL");
    for (int i = 0; i < q.quantidadeCampos(); ++i)
        nomes << q.nomeCampo(i);
    // Offset between grid columns and query fields. With a mark column and fields A and B, nomes
    // is SEL, A, B; grid column 1 reads field 0 and column 2 reads field 1.
    const int inicio = colunaMarca ? 1 : 0;

    QList<QList<QStandardItem *>> linhasLidas;
    for (; !q.eof(); q.proximo()) {
        QList<QStandardItem *> linha;
        if (colunaMarca) {
            auto *marca = new QStandardItem;
            marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            marca->setCheckState(Qt::Unchecked);
            linha << marca;
        }
        for (int i = inicio; i < nomes.size(); ++i) {
            auto *celula = new QStandardItem;
            celula->setData(q.campo(i - inicio), Qt::DisplayRole);
            celula->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            linha << celula;
        }
        linhasLidas << linha;
    }

    m_campos = nomes;
    // clear() drops the columns and headers along with the rows, so both are set again before rows
    // are appended.
    m_modelo->clear();
    m_modelo->setColumnCount(nomes.size());
    m_modelo->setHorizontalHeaderLabels(nomes);
    // The mark column shows no title in the grid, while m_campos keeps the name SEL for
    // colunaDoCampo.
    if (colunaMarca)
        m_modelo->setHeaderData(0, Qt::Horizontal, QString());
    for (const auto &linha : std::as_const(linhasLidas))
        m_modelo->appendRow(linha);
    // Must run before the current cell is chosen, because the derived dialog may hide columns here
    // and the loop below skips hidden ones.
    resultadoAberto();
    int primeira = inicio;
    // Stops at the last column even if that one is hidden, so the index stays within the model.
    while (primeira < nomes.size() - 1 && Grade->isColumnHidden(primeira))
        ++primeira;
    if (linhas() > 0)
        Grade->setCurrentIndex(m_modelo->index(0, primeira));
}

// Text made only of spaces, or no selected column, also gives "1 = 1". Trimming is used for that
// test only; the predicate gets the text as typed. The same case choice goes to both the column
// expression and the value, so the two sides must be kept in step.
QString TCF_Pesquisa7::condicaoBusca() const
{
    const QString texto = Word_Search->text();
    if (texto.trimmed().isEmpty() || ComboBox1->currentIndex() < 0)
        return QStringLiteral("1 = 1");
    const CasoPesquisa caso = rbMaiusculas->isChecked()   ? CasoPesquisa::Maiusculas
                              : rbMinusculas->isChecked() ? CasoPesquisa::Minusculas
                                                          : CasoPesquisa::Identico;
    return ExpressaoColuna(ComboBox1->currentText(), caso) + u' '
           + Predicado(ComboBox2->currentText(), ValorPorCaso(texto, caso));
}

// podeLocalizar is asked first, so a refusal leaves the grid as it was. The mark column is kept as
// in the last opening. With no rows, or with several, the dialog stays open on the new result.
void TCF_Pesquisa7::Localiza(bool aceitaUmaLinha)
{
    if (!podeLocalizar())
        return;
    abreResultado(instrucaoDaBusca(), m_colunaMarca);
    if (linhas() == 1 && aceitaUmaLinha)
        aceita();
}

// Meant to run before the dialog is shown, since showEvent picks the focus from m_estilo.
// Positions count from 1: 2 selects index 1, while 0, or 5 in a list of three names, gives index
// -1 and no selection. Without a selected column condicaoBusca keeps every row.
void TCF_Pesquisa7::preparaBusca(pgStyle estilo, const QStringList &nomes, int campoPadrao, int operadorPadrao)
{
    m_estilo = estilo;
    pnlPesquisa->setVisible(estilo == pgWordSearch);
    // a tool bar shows or hides its widgets through their actions
    m_acaoLocalizar->setVisible(estilo == pgWordSearch);
    ComboBox1->clear();
    ComboBox1->addItems(nomes);
    // Comes after addItems, which selects the first entry of a list that was empty.
    ComboBox1->setCurrentIndex(campoPadrao - 1 < nomes.size() ? campoPadrao - 1 : -1);
    ComboBox2->setCurrentIndex(operadorPadrao - 1 < ComboBox2->count() ? operadorPadrao - 1 : -1);
    // Setting the text earlier or keeping it between uses emits no textChanged here, so the button
    // state is worked out again.
    btnLocalizar->setEnabled(!Word_Search->text().isEmpty());
}

void TCF_Pesquisa7::aceita() { accept(); }

void TCF_Pesquisa7::gradeDblClick() { aceita(); }

void TCF_Pesquisa7::executaProtegido(const std::function<void()> &acao) { ExecutaProtegido(windowTitle(), acao); }

// In the search style the text is selected, so typing replaces the previous search; otherwise the
// arrow keys work in the grid at once.
void TCF_Pesquisa7::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_estilo == pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        Grade->setFocus();
    }
}
