// Classifying the animal on the real window: the keys of each field, the disqualification rules
// of the lot's destination turning fields red (automatic mode) or the operator's inversions
// (manual mode), the manual reasons with their reader codes, and the type-ahead of the lists.
// Company 1, lot 58 to the European Union, which checks every document criterion; the animal is
// the document 1052300111234567 (male, 30 months, band 3, NELORE).
#include "EstacaoTeste.h"

#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"
#include "support/CaixasRoteiro.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

bool vermelho(const QWidget *w) { return EstacaoTeste::fundo(w) == QColor(Qt::red); }

} // namespace

class TstEstacaoClassificacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void criterios_data();
    void criterios();
    void motivosLidos();
    void saidaDosMotivos_data();
    void saidaDosMotivos();
    void pesquisaNasListas_data();
    void pesquisaNasListas();

private:
    // Keys separated by "|": <F1>..<F12>, <Enter>, <Down>, or a text typed as it stands.
    void executa(const QString &roteiro);
    QStringList camposVermelhos() const;

    std::unique_ptr<EstacaoTeste> m_f;
    TF_PontoControleRastreabilidade1 *m_e = nullptr;
    TParametros m_parametros;
};

void TstEstacaoClassificacao::initTestCase()
{
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_classificacao"));
    CaixasRoteiro caixas;
    m_e = m_f->abre(1);
    m_f->escolheLoteNoDialogo(58);
    m_parametros = m_e->Parametros;
    QCOMPARE(m_parametros.modoDesclassificacaoRastreab.toInt(), 2);
}

void TstEstacaoClassificacao::cleanupTestCase() { m_f.reset(); }

// Every case starts with the animal identified by the reader, no field open.
void TstEstacaoClassificacao::init()
{
    m_e->Parametros = m_parametros;
    m_e->vDIAOld.clear();
    m_e->setFocus();
    m_e->operacaoTela.atalhoAcionado = 1;
    m_e->ExecutaAtalho();
}

void TstEstacaoClassificacao::executa(const QString &roteiro)
{
    static const QHash<QString, int> teclas{
        {QStringLiteral("<Enter>"), Qt::Key_Return}, {QStringLiteral("<Down>"), Qt::Key_Down},
        {QStringLiteral("<F1>"), Qt::Key_F1},        {QStringLiteral("<F5>"), Qt::Key_F5},
        {QStringLiteral("<F6>"), Qt::Key_F6},        {QStringLiteral("<F7>"), Qt::Key_F7},
        {QStringLiteral("<F8>"), Qt::Key_F8},        {QStringLiteral("<F9>"), Qt::Key_F9},
        {QStringLiteral("<F11>"), Qt::Key_F11},
    };
    for (const QString &passo : roteiro.split(u'|', Qt::SkipEmptyParts)) {
        if (teclas.contains(passo))
            m_f->tecla(teclas.value(passo));
        else
            m_f->digita(passo);
    }
}

QStringList TstEstacaoClassificacao::camposVermelhos() const
{
    QStringList campos;
    for (QWidget *painel : {static_cast<QWidget *>(m_e->pnlBrinco), static_cast<QWidget *>(m_e->pnlSexo),
                            static_cast<QWidget *>(m_e->pnlIdade), static_cast<QWidget *>(m_e->pnlRaca),
                            static_cast<QWidget *>(m_e->pnlDesclassificacao)})
        if (vermelho(painel))
            campos << painel->objectName();
    return campos;
}

void TstEstacaoClassificacao::criterios_data()
{
    QTest::addColumn<int>("modo");        // modoDesclassificacaoRastreab
    QTest::addColumn<QString>("roteiro");
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QString>("idade");
    QTest::addColumn<QString>("vermelhos");

    // Automatic: each field is compared with the document.
    QTest::newRow("documento confere") << 2 << "" << "M" << "3" << "";
    QTest::newRow("F5 troca para F") << 2 << "<F5>" << "F" << "3" << "pnlSexo";
    QTest::newRow("F5 duas vezes volta a M") << 2 << "<F5>|<F5>" << "M" << "3" << "";
    QTest::newRow("sexo digitado: só F e M") << 2 << "<F5>|x|1|m|<Enter>" << "M" << "3" << "";
    QTest::newRow("sexo digitado em minúscula") << 2 << "<F5>|<Enter>|<F5>|f|<Enter>" << "F" << "3" << "pnlSexo";
    // band 4 (37-48 months, widened by 2) leaves out the document's 30 months, and starts beyond
    // the destination's 30 months: chronology fails too
    QTest::newRow("idade fora da faixa") << 2 << "<F6>|4|<Enter>" << "M" << "4" << "pnlIdade";
    QTest::newRow("idade sem letras") << 2 << "<F6>|x3b|<Enter>" << "M" << "3" << "";
    QTest::newRow("idade inexistente") << 2 << "<F6>|9|<Enter>" << "M" << "9" << "pnlIdade";
    QTest::newRow("raça diferente") << 2 << "<F7>|bra|<Enter>" << "M" << "3" << "pnlRaca";
    QTest::newRow("raça volta à do documento") << 2 << "<F7>|bra|<Enter>|<F7>|nel|<Enter>" << "M" << "3" << "";

    // Manual: every evaluation inverts its criterion; the ear tag evaluates the sex once.
    QTest::newRow("manual: o brinco inverte o sexo") << 1 << "" << "M" << "3" << "pnlSexo";
    QTest::newRow("manual: F5 inverte de novo") << 1 << "<F5>" << "F" << "3" << "";
    QTest::newRow("manual: F6 marca a idade") << 1 << "<F6>" << "M" << "3" << "pnlSexo pnlIdade";
    QTest::newRow("manual: F6 duas vezes desmarca") << 1 << "<F6>|<F6>" << "M" << "3" << "pnlSexo";
    QTest::newRow("manual: sair da idade não inverte") << 1 << "<F6>|<Enter>" << "M" << "3" << "pnlSexo pnlIdade";
    QTest::newRow("manual: sexo digitado não avalia") << 1 << "<F5>|m|<Enter>" << "M" << "3" << "";
    QTest::newRow("manual: F7 marca a raça") << 1 << "<F7>|<Enter>" << "M" << "3" << "pnlSexo pnlRaca";
}

void TstEstacaoClassificacao::criterios()
{
    QFETCH(int, modo);
    QFETCH(QString, roteiro);
    QFETCH(QString, sexo);
    QFETCH(QString, idade);
    QFETCH(QString, vermelhos);
    CaixasRoteiro caixas;
    m_e->Parametros.modoDesclassificacaoRastreab = modo;
    Q_EMIT m_e->ComPort->pacote(QStringLiteral("1052300111234567"));
    QVERIFY(m_e->operacaoTela.leuBrinco);

    executa(roteiro);

    QCOMPARE(m_e->edtSexo->text(), sexo);
    QCOMPARE(m_e->RegistroAbate.sexo.value.toString(), sexo);
    QCOMPARE(m_e->edtIdade->text(), idade);
    QCOMPARE(camposVermelhos(), vermelhos.split(u' ', Qt::SkipEmptyParts));
}

// Reader codes "DM" + acronym: the list holds exactly the scanned reasons, all ticked; an unknown
// acronym adds nothing but still marks the manual disqualification.
void TstEstacaoClassificacao::motivosLidos()
{
    CaixasRoteiro caixas;
    const auto le = [this](const QString &texto) { Q_EMIT m_e->ComPort->pacote(texto); };
    le(QStringLiteral("1052300111234567"));
    QVERIFY(!m_e->RegistroAbate.anomalias.desclassificadoCanaleta);

    le(QStringLiteral("DMCONTUSAO"));
    le(QStringLiteral("DM ABSCESSO"));
    QCOMPARE(m_e->dblkDesclassificacao->Todos(), (QStringList{"CONTUSAO", "ABSCESSO"}));
    QCOMPARE(m_e->dblkDesclassificacao->Marcados(), (QStringList{"CONTUSAO", "ABSCESSO"}));
    QVERIFY(m_e->RegistroAbate.anomalias.desclassificadoCanaleta);
    QVERIFY(vermelho(m_e->pnlDesclassificacao));

    le(QStringLiteral("DMXYZ"));
    QCOMPARE(m_e->dblkDesclassificacao->Todos(), (QStringList{"CONTUSAO", "ABSCESSO"}));
    QVERIFY(m_e->RegistroAbate.anomalias.desclassificadoCanaleta);

    // the next animal starts without reasons
    m_f->tecla(Qt::Key_F2);
    le(QStringLiteral("7001"));
    QCOMPARE(m_e->dblkDesclassificacao->Quantidade(), 0);
    QVERIFY(!m_e->RegistroAbate.anomalias.desclassificadoCanaleta);
    QVERIFY(!vermelho(m_e->pnlDesclassificacao));
}

void TstEstacaoClassificacao::saidaDosMotivos_data()
{
    QTest::addColumn<int>("marcado");   // the reason ticked in the list, -1 none
    QTest::addColumn<int>("tecla");     // typed in the list
    QTest::addColumn<bool>("marca");    // desclassificadoCanaleta afterwards
    QTest::addColumn<bool>("depoisF5"); // ... and after F5 opens the sex field

    QTest::newRow("sai para o sexo sem marcar") << -1 << int(Qt::Key_F5) << false << false;
    QTest::newRow("sai para o sexo com um motivo") << 1 << int(Qt::Key_F5) << true << true;
    QTest::newRow("Enter sem marcar") << -1 << int(Qt::Key_Return) << true << false;
    QTest::newRow("Enter com um motivo") << 2 << int(Qt::Key_Return) << true << true;
}

// F8 opens the reasons and marks the manual disqualification; leaving the list for another field
// keeps the mark only with a reason ticked, while Enter or F12 in the list keep it as it stands.
void TstEstacaoClassificacao::saidaDosMotivos()
{
    QFETCH(int, marcado);
    QFETCH(int, tecla);
    QFETCH(bool, marca);
    QFETCH(bool, depoisF5);
    CaixasRoteiro caixas;
    Q_EMIT m_e->ComPort->pacote(QStringLiteral("1052300111234567"));
    m_f->tecla(Qt::Key_F8);
    QVERIFY(m_e->dblkDesclassificacao->ListaAberta());
    QVERIFY(m_e->RegistroAbate.anomalias.desclassificadoCanaleta);
    if (marcado >= 0)
        m_e->dblkDesclassificacao->Marca(marcado, true);

    QTest::keyClick(m_e->dblkDesclassificacao->view(), Qt::Key(tecla));
    QVERIFY(!m_e->dblkDesclassificacao->ListaAberta());
    QCOMPARE(m_e->RegistroAbate.anomalias.desclassificadoCanaleta, marca);

    if (tecla != Qt::Key_F5)
        m_f->tecla(Qt::Key_F5);
    QCOMPARE(QApplication::focusWidget(), m_e->edtSexo);
    QCOMPARE(m_e->RegistroAbate.anomalias.desclassificadoCanaleta, depoisF5);
}

void TstEstacaoClassificacao::pesquisaNasListas_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("pesquisa");

    QTest::newRow("raça") << int(Qt::Key_F7) << "dblkRaca" << "gir" << "GIROLANDO" << "gir";
    QTest::newRow("raça: nada começa assim") << int(Qt::Key_F7) << "dblkRaca" << "ax" << "ANGUS" << "ax";
    QTest::newRow("tipificação com espaço") << int(Qt::Key_F1) << "DBLkTipificacao" << "macho i" << "MACHO INTEIRO"
                                            << "macho i";
    QTest::newRow("qualidade") << int(Qt::Key_F11) << "DBLkQualidade" << "Acabamento U" << "ACABAMENTO UNIFORME"
                               << "Acabamento U";
}

// Letters typed into a list move it to the first row that starts with them, whatever the case;
// an arrow key starts the search afresh, and Enter takes the row.
void TstEstacaoClassificacao::pesquisaNasListas()
{
    QFETCH(int, tecla);
    QFETCH(QString, lista);
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(QString, pesquisa);
    CaixasRoteiro caixas;
    Q_EMIT m_e->ComPort->pacote(QStringLiteral("1052300111234567"));
    auto *l = m_e->findChild<TListaConsulta *>(lista);
    QVERIFY(l);
    m_f->tecla(tecla);
    QCOMPARE(QApplication::focusWidget(), l);

    m_f->digita(digitado);
    QCOMPARE(l->currentText(), mostrado);
    const QString *textoPesquisa = lista == QLatin1String("dblkRaca")          ? &m_e->pesquisaRaca
                                   : lista == QLatin1String("DBLkTipificacao") ? &m_e->pesquisaTipificacao
                                                                               : &m_e->pesquisaQualidade;
    QCOMPARE(*textoPesquisa, pesquisa);
    m_f->tecla(Qt::Key_Down);
    QVERIFY(textoPesquisa->isEmpty());

    m_f->tecla(Qt::Key_Return);
    const QVariant chave = l->Chave();
    if (lista == QLatin1String("dblkRaca"))
        QCOMPARE(m_e->RegistroAbate.raca.idRaca, chave);
    else if (lista == QLatin1String("DBLkTipificacao"))
        QCOMPARE(m_e->RegistroAbate.Tipificacao.idTipificacao, chave);
    else
        QCOMPARE(m_e->RegistroAbate.Qualidade.idQualidade, chave);
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, -1);
}

QTEST_MAIN(TstEstacaoClassificacao)
#include "tst_estacao_classificacao.moc"
