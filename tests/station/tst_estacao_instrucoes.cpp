// The statements the server receives for one animal at the window, read back from the server's
// log: the ear tag, the badge and F12 (up to the next animal on screen) send no statement twice,
// and the confirmation still counts the day's sequence inside its own transaction.
#include "EstacaoTeste.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {
const QString brincoDemo = QStringLiteral("1052300213030307"); // a document of company 2's lot 12, 30 months
const QString brincoMesmaFaixa = QStringLiteral("1052300214040407"); // the same lot, 26 months: the same band

bool controle(const QString &texto)
{
    static const QRegularExpression transacao(QStringLiteral("^\\s*(BEGIN|COMMIT|ROLLBACK)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    return transacao.match(texto).hasMatch();
}
} // namespace

class TstEstacaoInstrucoes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void umaVezPorAnimal_data();
    void umaVezPorAnimal();

private:
    std::unique_ptr<EstacaoTeste> m_f;
};

void TstEstacaoInstrucoes::initTestCase()
{
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_instrucoes"));
    // Every statement of the login's sessions opened from now on is logged.
    m_f->banco().executa(
        QStringLiteral("ALTER ROLE vorta IN DATABASE %1 SET log_statement = 'all'").arg(m_f->banco().nome()));
}

void TstEstacaoInstrucoes::cleanupTestCase()
{
    m_f->banco().executa(QStringLiteral("ALTER ROLE vorta IN DATABASE %1 RESET log_statement").arg(m_f->banco().nome()));
    m_f.reset();
}

void TstEstacaoInstrucoes::umaVezPorAnimal_data()
{
    QTest::addColumn<int>("modo");
    // The automatic mode judges the age again at F12, the manual one only looks its band up:
    // both over what the ear tag read.
    QTest::newRow("automático") << 2;
    QTest::newRow("manual") << 1;
}

void TstEstacaoInstrucoes::umaVezPorAnimal()
{
    QFETCH(int, modo);
    m_f->fecha();
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
    // a session of its own, opened after the logging was switched on
    ConexaoGlobal().fecha();
    ConexaoGlobal().abre();
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 201);
    e->Parametros.modoDesclassificacaoRastreab = modo;
    qint64 pid = 0;
    {
        Consulta q(ConexaoGlobal());
        q.setSql(QStringLiteral("SELECT PG_BACKEND_PID() PID FROM DUAL"));
        q.abre();
        pid = q.campo(0).toLongLong();
    }

    // An animal of the 25-36 months band: ear tag, badge, F12.
    const auto registra = [&](const QString &brinco, const QString &cracha) {
        e->ComDataPacketPacket(brinco);
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("Brinco OK"));
        QCOMPARE(e->edtIdade->text(), QStringLiteral("3"));
        e->ComDataPacketPacket(cracha);
        m_f->tecla(Qt::Key_F12);
        QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    };
    const qint64 desde = m_f->banco().tamanhoLogServidor();
    registra(brincoDemo, QStringLiteral("C000042"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_f->banco().valor(QStringLiteral("SELECT id_idade FROM vorta_pec.registro_abate WHERE data_abate >= current_date")).toInt(), 3);

    const QStringList instrucoes = m_f->banco().instrucoesDoProcesso(pid, desde);
    QVERIFY(instrucoes.size() > 10);
    QSet<QString> vistas;
    QStringList repetidas;
    for (const QString &texto : instrucoes) {
        const QString t = texto.simplified();
        if (controle(t))
            continue;
        if (vistas.contains(t))
            repetidas << t.left(120);
        vistas.insert(t);
    }
    QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(QLatin1String("\n"))));

    // the day's highest sequence is read inside the transaction that registers the animal
    const qsizetype inicio = instrucoes.indexOf(QRegularExpression(QStringLiteral("^BEGIN"), QRegularExpression::CaseInsensitiveOption));
    const qsizetype fim = instrucoes.indexOf(QRegularExpression(QStringLiteral("^COMMIT"), QRegularExpression::CaseInsensitiveOption));
    QVERIFY(inicio >= 0 && fim > inicio);
    bool contouNaTransacao = false;
    for (qsizetype i = inicio + 1; i < fim; ++i)
        contouNaTransacao = contouNaTransacao || instrucoes.at(i).contains(QLatin1String("MAX(R.SEQUENCIA_ABATE)"));
    QVERIFY2(contouNaTransacao, qPrintable(instrucoes.mid(inicio, fim - inicio + 1).join(QLatin1String("\n----\n"))));

    // The next animal of the same age band finds the session's gender scratch list filled.
    const qint64 segundo = m_f->banco().tamanhoLogServidor();
    registra(brincoMesmaFaixa, QStringLiteral("C000043"));
    if (QTest::currentTestFailed())
        return;
    const QStringList doSegundo = m_f->banco().instrucoesDoProcesso(pid, segundo);
    QVERIFY(doSegundo.size() > 5);
    static const QRegularExpression escreveLista(QStringLiteral("^\\s*(DELETE|INSERT)\\b.*CLAUSULA_IN"),
                                                 QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::DotMatchesEverythingOption);
    for (const QString &texto : doSegundo)
        QVERIFY2(!escreveLista.match(texto).hasMatch(), qPrintable(texto.left(120)));
}

QTEST_MAIN(TstEstacaoInstrucoes)
#include "tst_estacao_instrucoes.moc"
