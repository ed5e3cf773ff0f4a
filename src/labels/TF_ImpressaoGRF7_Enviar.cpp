/*
 * Lists GRF files with check marks and sends them to a printer port, logging each step in the
 * memo. The caller fills sPorta and hands the list to defineArquivos before the user can send.
 * From then on m_arquivos holds the data and m_modelo only displays it, row for row: arquivos()
 * folds the marks on screen back into a copy, and mostra() rebuilds the rows from the data.
 */
#include "labels/TF_ImpressaoGRF7_Enviar.h"

#include "forms/Caixas.h"
#include "forms/Protegido.h"
#include "labels/ComponentesGrf.h"

#include <QAction>
#include <QHeaderView>
#include <QLayout>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

TF_ImpressaoGRF7_Enviar::TF_ImpressaoGRF7_Enviar(QWidget *dono) : TCF_Single_Form7(dono)
{
    setObjectName(QStringLiteral("F_ImpressaoGRF7_Enviar"));
    setWindowTitle(QStringLiteral("Selecionar Arquivos"));
    setFixedSize(640, 440);

    btnConfirmar = AdicionaBotao(QStringLiteral("btnConfirmar"), QStringLiteral("&Enviar"),
                                 QStringLiteral("Envia .GRF para a Impressora"));
    SairNoFimDaBarra(*this);

    // The five columns must stay in the order in which mostra() appends its cells; arquivos()
    // reads the mark from column 0.
    m_modelo = new QStandardItemModel(0, 5, this);
    m_modelo->setHorizontalHeaderLabels({QString(), QStringLiteral("Arquivo GRF"), QStringLiteral("ID"),
                                         QStringLiteral("Pacote"), QStringLiteral("Status")});
    gridArquivos = GradeGrf(this, QStringLiteral("gridArquivos"), m_modelo);
    layout()->addWidget(gridArquivos);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(110);
    layout()->addWidget(Memo1);

    // An exception rethrown by btnConfirmarClick reaches ExecutaProtegido before it can reach Qt's
    // event loop.
    connect(btnConfirmar, &QToolButton::clicked, this,
            [this] { ExecutaProtegido(windowTitle(), [this] { btnConfirmarClick(); }); });
}

void TF_ImpressaoGRF7_Enviar::defineArquivos(QVector<ArquivoGrf> arquivos)
{
    m_arquivos = std::move(arquivos);
    mostra();
    if (!m_arquivos.isEmpty())
        gridArquivos->setCurrentIndex(m_modelo->index(0, 0));
}

QVector<ArquivoGrf> TF_ImpressaoGRF7_Enviar::arquivos() const
{
    QVector<ArquivoGrf> lista = m_arquivos;
    // Row l stands for element l, which holds only while the rows are left in the order mostra()
    // gave them.
    for (int l = 0; l < lista.size(); ++l)
        lista[l].SELECIONADO = m_modelo->item(l, 0)->checkState() == Qt::Checked;
    return lista;
}

void TF_ImpressaoGRF7_Enviar::mostra()
{
    // Clearing the rows loses the current one, so its number is taken first; it is -1 when there
    // was none, which the check below filters out.
    const int atual = gridArquivos->currentIndex().row();
    m_modelo->setRowCount(0);
    for (const ArquivoGrf &a : std::as_const(m_arquivos)) {
        m_modelo->appendRow({MarcaGrf(a.SELECIONADO), CelulaGrf(a.NOME_ARQUIVO), CelulaGrf(a.ID_ARQUIVOS_GRF),
                             CelulaGrf(a.DESCRICAO_PACOTE), CelulaGrf(a.STATUS)});
    }
    if (atual >= 0 && atual < m_arquivos.size())
        gridArquivos->setCurrentIndex(m_modelo->index(atual, 0));
}

void TF_ImpressaoGRF7_Enviar::btnConfirmarClick()
{
    Memo1->clear();
    // The marks must be in m_arquivos before sending, since mostra() redraws from it and would
    // otherwise bring back the old ones.
    m_arquivos = arquivos();
    if (std::none_of(m_arquivos.cbegin(), m_arquivos.cend(), [](const ArquivoGrf &a) { return a.SELECIONADO; })) {
        Caixas::atual().mensagem(Caixas::Icone::Advertencia, windowTitle(),
                                 QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        return;
    }
    int falhas = 0;
    try {
        falhas = EnviaArquivosGrf(m_arquivos, sPorta, [this](const QString &linha) { Memo1->appendPlainText(linha); });
    } catch (...) {
        // Redraws from m_arquivos even when sending stops halfway, then lets the exception go on.
        mostra();
        throw;
    }
    mostra();
    if (!m_arquivos.isEmpty())
        gridArquivos->setCurrentIndex(m_modelo->index(0, 0));
    if (falhas > 0)
        Caixas::atual().mensagem(Caixas::Icone::Advertencia, windowTitle(),
                                 QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));
    else
        Caixas::atual().mensagem(Caixas::Icone::Informacao, windowTitle(), QStringLiteral("Procedimento de Envio concluído!"));
}
