/*
 * Shows a modal grid of lots and hands back the one picked. EscolheLote loads the rows, runs the
 * dialog and translates its result: Accepted gives LinhaAtual, anything else gives no value. The
 * grid shows a copy of the data built through the kColunas table, while m_linhas keeps the full
 * records; the row number is the only link between them. Enter and a double click both end in a
 * click on B_Ok, so they follow the button's enabled state.
 */
#include "station/TF_PontoControlePesquisaLote.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// A column is a UTF-8 title and a function that picks its value from a row. The pickers capture
// nothing, which is what lets a lambda be stored as a plain function pointer.
struct Coluna
{
    const char *titulo;
    QVariant (*valor)(const LinhaPesquisaLote &);
};

// The grid's columns in order; the one without a title shows the traced mark.
const Coluna kColunas[] = {
    {"Seq", [](const LinhaPesquisaLote &l) { return l.lote.SEQUENCIA_LOTE; }},
    {"Lote", [](const LinhaPesquisaLote &l) { return l.lote.NUMERO_LOTE; }},
    {"Curral", [](const LinhaPesquisaLote &l) { return l.CURRAL; }},
    {"O.C.", [](const LinhaPesquisaLote &l) { return l.lote.ID_ORDEM_COMPRA_GADO; }},
    {"Pecuarista", [](const LinhaPesquisaLote &l) { return l.PECUARISTA; }},
    {"Cidade", [](const LinhaPesquisaLote &l) { return l.PROCEDENCIA; }},
    {"Quantidade", [](const LinhaPesquisaLote &l) { return l.lote.QUANTIDADE_CABECAS; }},
    {"", [](const LinhaPesquisaLote &l) { return l.DESCRICAO_RASTREADO; }},
    {"Procedência", [](const LinhaPesquisaLote &l) { return l.lote.SIGLA_DESTINO_REBAIXADA; }},
    {"Espécie", [](const LinhaPesquisaLote &l) { return l.ESPECIE; }},
};

// Decides by the variant's stored type, not its text: a number that arrives as a string counts as
// text and stays left-aligned, as does an empty QVariant.
bool numero(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Short: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

TF_PontoControlePesquisaLote::TF_PontoControlePesquisaLote(QWidget *dono) : TCF_Single_Form7(dono)
{
    setObjectName(QStringLiteral("F_PontoControlePesquisaLote"));
    setWindowTitle(QStringLiteral("Pesquisa Lote"));
    setFixedSize(927, 563);

    B_Sair->setText(QStringLiteral("<F11> &Cancela"));
    B_Ok = AdicionaBotao(QStringLiteral("B_Ok"), QStringLiteral("<F12> &Ok"), QStringLiteral("Fechar a janela"));
    B_Ok->setFont(B_Sair->font());
    B_Ok->setPalette(B_Sair->palette());
    connect(B_Ok, &QToolButton::clicked, this, [this] { B_OkClick(B_Ok); });
    // The key in the caption makes it wider than the frame's buttons: room for the whole caption.
    for (QToolButton *botao : {B_Sair, B_Ok})
        botao->setFixedWidth(qMax(botao->width(), botao->sizeHint().width()));

    // The column count comes from kColunas, so a new entry there adds its header and its cells
    // without a change here.
    m_modelo = new QStandardItemModel(0, int(std::size(kColunas)), this);
    for (int c = 0; c < int(std::size(kColunas)); ++c)
        m_modelo->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kColunas[c].titulo));

    gridLotes = new QTableView(this);
    gridLotes->setObjectName(QStringLiteral("gridLotes"));
    gridLotes->setModel(m_modelo);
    gridLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLotes->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLotes->verticalHeader()->hide();
    gridLotes->horizontalHeader()->setStretchLastSection(true);
    layout()->addWidget(gridLotes);
    gridLotes->setFocus();
}

std::optional<LinhaPesquisaLote> TF_PontoControlePesquisaLote::EscolheLote(const QVector<LinhaPesquisaLote> &linhas)
{
    CarregaLinhas(linhas);
    if (ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return LinhaAtual();
}

void TF_PontoControlePesquisaLote::CarregaLinhas(const QVector<LinhaPesquisaLote> &linhas)
{
    // Row n of the grid must remain element n of m_linhas, since LinhaAtual looks the record up by
    // row number. Sorting the view or the model would make it return the wrong lot.
    m_linhas = linhas;
    // Dropping the rows this way keeps the columns and their titles; clear() would remove the
    // headers as well.
    m_modelo->setRowCount(0);
    for (const LinhaPesquisaLote &linha : linhas) {
        QList<QStandardItem *> celulas;
        for (const Coluna &coluna : kColunas) {
            auto *celula = new QStandardItem;
            const QVariant valor = coluna.valor(linha);
            celula->setData(valor, Qt::DisplayRole);
            if (numero(valor))
                celula->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
            celulas << celula;
        }
        // The model takes ownership of the cells and deletes them when the rows are removed.
        m_modelo->appendRow(celulas);
    }
    gridLotes->resizeColumnsToContents();
    if (!linhas.isEmpty())
        gridLotes->setCurrentIndex(m_modelo->index(0, 0));
}

LinhaPesquisaLote TF_PontoControlePesquisaLote::LinhaAtual() const
{
    // The row is -1 when the grid has no current index, as with an empty list.
    const int linha = gridLotes->currentIndex().row();
    if (linha < 0 || linha >= m_linhas.size())
        return LinhaPesquisaLote{};
    return m_linhas.at(linha);
}

void TF_PontoControlePesquisaLote::FormKeyDown(QObject *, int &key, Qt::KeyboardModifiers)
{
    // Qt reports the main Enter as Key_Return and the keypad's as Key_Enter. The key is zeroed
    // before the click, so the caller finds it already used when the dialog has closed.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && B_Ok->isEnabled()) {
        key = 0;
        B_Ok->click();
    } else if (key == Qt::Key_Escape && B_Sair->isEnabled()) {
        key = 0;
        B_Sair->click();
    }
}

void TF_PontoControlePesquisaLote::B_SairClick(QObject *sender)
{
    TCF_Single_Form7::B_SairClick(sender);
    // Written after the base handler, so Rejected stands over any result left there.
    setResult(QDialog::Rejected);
}

void TF_PontoControlePesquisaLote::B_OkClick(QObject *) { done(QDialog::Accepted); }

// Goes through the button rather than B_OkClick: a click on a disabled button does nothing.
void TF_PontoControlePesquisaLote::gridLotesDblClick(QObject *) { B_Ok->click(); }

bool TF_PontoControlePesquisaLote::eventFilter(QObject *objeto, QEvent *evento)
{
    // Anywhere on the grid, rows or not, as the grid's own double click.
    if (evento->type() == QEvent::MouseButtonDblClick && objeto == gridLotes->viewport()) {
        // Returning true afterwards keeps the view from handling the same double click again.
        gridLotesDblClick(gridLotes);
        return true;
    }
    return TCF_Single_Form7::eventFilter(objeto, evento);
}
