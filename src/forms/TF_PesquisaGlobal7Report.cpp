/*
 * Runs a report SELECT in a modal grid where rows can be filtered by an active/inactive column
 * and, if asked, ticked in a check column. Open takes its settings from parametrosPesquisa, runs
 * the statement once to learn the field names, then shows the dialog, whose showEvent starts the
 * first filtered search. Later searches rebuild the statement from m_sql in instrucaoDaBusca.
 * Column positions depend on m_multipla throughout, since the check column moves the result's
 * fields one place to the right.
 */
#include "forms/TF_PesquisaGlobal7Report.h"

#include "forms/Caixas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Data columns the grid shows after the check column; the result's further fields are hidden.
constexpr int kColunasDados = 10;

// A null or non-numeric variant falls back to padrao, so a caller may leave a position unset.
int posicao(const QVariant &v, int padrao)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : padrao;
}
} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *dono) : TCF_Pesquisa7(dono)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    // The cast is unchecked: it relies on the base class having installed a QVBoxLayout.
    auto *raiz = static_cast<QVBoxLayout *>(layout());

    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *ativo = new QHBoxLayout(pnlAtivo);
    cbAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    cbAtivos->setObjectName(QStringLiteral("cbAtivos"));
    cbInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    cbInativos->setObjectName(QStringLiteral("cbInativos"));
    ativo->addWidget(cbAtivos);
    ativo->addWidget(cbInativos);
    ativo->addStretch();
    raiz->insertWidget(2, pnlAtivo);

    pnlSelecao = new QFrame(this);
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto *selecao = new QHBoxLayout(pnlSelecao);
    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), pnlSelecao);
    btnSelecionarTodos->setObjectName(QStringLiteral("btnSelecionarTodos"));
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), pnlSelecao);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnInverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), pnlSelecao);
    btnInverterSelecao->setObjectName(QStringLiteral("btnInverterSelecao"));
    for (QPushButton *b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}) {
        b->setAutoDefault(false);
        selecao->addWidget(b);
    }
    selecao->addStretch();
    raiz->addWidget(pnlSelecao);

    QPalette paleta = Grade->palette();
    // Both colour groups are set so that the current row looks the same while the window is
    // inactive.
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        paleta.setColor(grupo, QPalette::Highlight, corFocada());
        paleta.setColor(grupo, QPalette::HighlightedText, Qt::white);
    }
    Grade->setPalette(paleta);

    // The boxes are connected by clicked, which setChecked does not emit, so showEvent can preset
    // them without starting a search.
    const auto buscaSemAceitar = [this] { executaProtegido([this] { Localiza(false); }); };
    connect(cbAtivos, &QCheckBox::clicked, this, buscaSemAceitar);
    connect(cbInativos, &QCheckBox::clicked, this, buscaSemAceitar);
    connect(btnSelecionarTodos, &QPushButton::clicked, this,
            [this] { marcaTodas([](Qt::CheckState) { return Qt::Checked; }); });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this,
            [this] { marcaTodas([](Qt::CheckState) { return Qt::Unchecked; }); });
    connect(btnInverterSelecao, &QPushButton::clicked, this, [this] {
        marcaTodas([](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
    });
}

// 6956042 is 0x6A240A, that is blue 6A, green 24 and red 0A; QColor takes them as red, green,
// blue.
QColor TF_PesquisaGlobal7Report::corFocada()
{
    // 6956042 in blue-green-red order
    return QColor(0x0A, 0x24, 0x6A);
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    const TParametrosPesquisa p = parametrosPesquisa;
    // valid for this call only, whichever way it ends
    parametrosPesquisa.reinicia();

    m_sql = p.Sql;
    m_multipla = p.utilizaMultiplasSelecao;
    pnlSelecao->setVisible(m_multipla);
    m_campoAtivo = p.nomeCampoAtivo;
    // With no column named, ATIVO is only a guess: the letters may occur anywhere in the SQL, even
    // inside INATIVO. The lookup in the result below confirms it or empties m_campoAtivo, which
    // turns the filter off.
    if (m_campoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        m_campoAtivo = QStringLiteral("ATIVO");

    abreResultado(InstrucaoPesquisa::Relatorio(m_sql).texto(), m_multipla);
    // The filter needs the column in the result; its name is taken as the result spells it.
    const int ativo = m_campoAtivo.isEmpty() ? -1 : colunaDoCampo(m_campoAtivo);
    m_campoAtivo = ativo >= 0 ? campos().at(ativo) : QString();
    // Hiding and colouring depend on m_campoAtivo, which has its final value only now.
    resultadoAberto();
    pnlAtivo->setVisible(!m_campoAtivo.isEmpty());

    QStringList nomes;
    // DefaultField counts positions in this shortened list, not in the result: the check column,
    // SEL and the active column are left out.
    for (int c = m_multipla ? 1 : 0; c < campos().size(); ++c)
        if (c != ativo && campos().at(c).compare(QLatin1String("SEL"), Qt::CaseInsensitive) != 0)
            nomes << campos().at(c);
    preparaBusca(p.Style, nomes, posicao(p.DefaultField, 2), posicao(p.DefaultOperator, 3));
    // With the check column first, the result column is the one after the position given.
    m_colunaResultado = posicao(p.ResultField, 1) - (m_multipla ? 0 : 1);

    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return resultado();
}

// Sets four of the parameters; the others keep what parametrosPesquisa holds. A null variant means
// cancelled, while OK with nothing marked gives an empty list.
QVariant TF_PesquisaGlobal7Report::Abre(const QString &sql, int resultField, bool multipla, const QString &campoAtivo)
{
    parametrosPesquisa.Sql = sql;
    parametrosPesquisa.ResultField = resultField;
    parametrosPesquisa.utilizaMultiplasSelecao = multipla;
    parametrosPesquisa.nomeCampoAtivo = campoAtivo;
    const auto valores = Open();
    return valores ? QVariant(*valores) : QVariant();
}

std::optional<QStringList> TF_PesquisaGlobal7Report::resultado() const
{
    QStringList valores;
    // m_colunaResultado is 0-based in the grid: ResultField 1 is column 1 behind a check column
    // and column 0 without one. A position outside the result yields an empty list, not the
    // nullopt that stands for cancel.
    if (m_colunaResultado < 0 || m_colunaResultado >= campos().size())
        return valores;
    if (m_multipla) {
        // A lone row is returned even if unmarked. With several rows and no mark the list stays
        // empty; the current row does not count.
        for (int l = 0; l < linhas(); ++l)
            if (linhas() == 1 || modelo()->item(l, 0)->checkState() == Qt::Checked)
                valores << valor(l, m_colunaResultado).toString();
    } else if (const int l = Grade->currentIndex().row(); l >= 0) {
        valores << valor(l, m_colunaResultado).toString();
    }
    return valores;
}

QString TF_PesquisaGlobal7Report::instrucaoDaBusca()
{
    // Starts again from m_sql, so conditions of earlier searches do not pile up.
    InstrucaoPesquisa instrucao = InstrucaoPesquisa::Relatorio(m_sql);
    instrucao.defineWhere(condicaoBusca());
    // Equal boxes add no condition: both ticked means every row. The added line begins with AND
    // and therefore has to come after the WHERE.
    if (!m_campoAtivo.isEmpty() && cbAtivos->isChecked() != cbInativos->isChecked())
        instrucao.acrescentaLinha(QStringLiteral(" AND ") + IdentificadorSql(m_campoAtivo)
                                  + (cbAtivos->isChecked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 ")));
    return instrucao.texto();
}

// instrucaoDaBusca would treat two unticked boxes like two ticked ones and list everything, so
// with a filter column that state is refused here.
bool TF_PesquisaGlobal7Report::podeLocalizar()
{
    if (m_campoAtivo.isEmpty() || cbAtivos->isChecked() || cbInativos->isChecked())
        return true;
    Caixas::atual().mensagem(Caixas::Icone::Informacao, windowTitle(),
                             QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    return false;
}

void TF_PesquisaGlobal7Report::resultadoAberto()
{
    const int ativo = m_campoAtivo.isEmpty() ? -1 : colunaDoCampo(m_campoAtivo);
    const int inicio = m_multipla ? 1 : 0;
    const int dados = campos().size() - inicio;
    // The limit counts positions from the first data column, so with a check column grid columns 1
    // to 10 may show and 11 onwards are hidden. The active column is hidden as well but still uses
    // up its position.
    for (int c = inicio; c < campos().size(); ++c)
        Grade->setColumnHidden(c, c == ativo || c - inicio >= kColunasDados);
    for (int l = 0; l < linhas(); ++l) {
        bool ok = false;
        // Only a value that converts to exactly 1 is active; 0, null or text that is no number
        // paints the row red.
        const bool inativa = ativo >= 0 && !(valor(l, ativo).toDouble(&ok) == 1 && ok);
        const QBrush cor(inativa ? Qt::red : Qt::black);
        for (int c = 0; c < campos().size(); ++c)
            modelo()->item(l, c)->setData(cor, Qt::ForegroundRole);
    }
    QHeaderView *titulos = Grade->horizontalHeader();
    if (dados > 3) {
        titulos->setSectionResizeMode(QHeaderView::Interactive);
        Grade->resizeColumnsToContents();
    } else {
        titulos->setSectionResizeMode(QHeaderView::Stretch);
        // Has to follow the call for all sections, which would otherwise stretch the check column
        // too.
        if (m_multipla)
            titulos->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
}

// Ticks the clicked row before accepting, because resultado reads the marks and not the current
// row. Rows ticked earlier are returned along with it.
void TF_PesquisaGlobal7Report::gradeDblClick()
{
    if (m_multipla && Grade->currentIndex().isValid())
        modelo()->item(Grade->currentIndex().row(), 0)->setCheckState(Qt::Checked);
    aceita();
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *evento)
{
    TCF_Pesquisa7::showEvent(evento);
    // The dialog is reused, so each showing puts the boxes back to active rows only, before the
    // queued search reads them.
    cbAtivos->setChecked(true);
    cbInativos->setChecked(false);
    // After the dialog is up, so that a single row found is accepted at once.
    QTimer::singleShot(0, this, [this] { executaProtegido([this] { Localiza(true); }); });
}

void TF_PesquisaGlobal7Report::marcaTodas(const std::function<Qt::CheckState(Qt::CheckState)> &nova)
{
    // Without multiple selection column 0 holds data, not check boxes.
    if (!m_multipla)
        return;
    for (int l = 0; l < linhas(); ++l) {
        QStandardItem *marca = modelo()->item(l, 0);
        marca->setCheckState(nova(marca->checkState()));
    }
}
