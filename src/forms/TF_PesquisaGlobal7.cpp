/*
 * Runs a caller's SELECT in a modal grid and hands back one value of the row left current. Open
 * builds m_instrucao from the SQL and the order field, and the same object serves until the next
 * Open: a search sets its WHERE and a title click sets its order, so neither undoes the other.
 * Both then have the whole statement run again.
 */
#include "forms/TF_PesquisaGlobal7.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *dono) : TCF_Pesquisa7(dono)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    Grade->horizontalHeader()->setSectionsClickable(true);
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { executaProtegido([this, coluna] { ordena(coluna); }); });
}

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    m_instrucao = InstrucaoPesquisa::Simples(SQL, OrderField);
    abreResultado(m_instrucao.texto());
    QStringList nomes = campos();
    preparaBusca(Style, nomes, DefaultField, DefaultOperator);
    // Runs from the end because a removal shifts the items after it. preparaBusca has already been
    // given the names with ROWID among them.
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (ComboBox1->itemText(i).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
            ComboBox1->removeItem(i);

    QVariant resultado;
    if (exec() == QDialog::Accepted) {
        const int linha = Grade->currentIndex().row();
        // Hidden columns count too: with ROWID and NOME in the result, ResultField 2 returns NOME.
        // No current row or a position out of range gives null, as cancelling does.
        if (linha >= 0 && ResultField >= 1 && ResultField <= campos().size())
            resultado = valor(linha, ResultField - 1);
    }
    return resultado;
}

QVariant TF_PesquisaGlobal7::Abre(const QString &sql, int resultField, int defaultField, int defaultOperator,
                                  bool palavra, const QString &orderField)
{
    return Open(sql, resultField, defaultField, defaultOperator, palavra ? pgWordSearch : pgSingle, orderField);
}

QString TF_PesquisaGlobal7::instrucaoDaBusca()
{
    m_instrucao.defineWhere(condicaoBusca());
    return m_instrucao.texto();
}

void TF_PesquisaGlobal7::resultadoAberto()
{
    for (int c = 0; c < campos().size(); ++c)
        Grade->setColumnHidden(c, campos().at(c).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
    Grade->resizeColumnsToContents();
}

void TF_PesquisaGlobal7::ordena(int coluna)
{
    if (coluna < 0 || coluna >= campos().size())
        return;
    m_instrucao.defineOrdem(campos().at(coluna));
    abreResultado(m_instrucao.texto());
}
