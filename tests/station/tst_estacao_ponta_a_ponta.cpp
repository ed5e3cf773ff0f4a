// A whole lot registered at company 2's badge point through the real window, as the operator and
// the readers do it: lot 12 (EU, 10 heads) is chosen in the lot dialog, the bar-code reader (a
// pseudo-terminal) reads ear tags, badges and classification codes, the RFID reader reads tags,
// F12 or the reader's "900000" confirms, until the lot is closed. Then every registration and
// every anomaly-history row is checked against the expected table.
#include "station/ModeloSequencias.h"
#include "EstacaoTeste.h"

#include "devices/LeitorSerial.h"
#include "support/CaixasRoteiro.h"
#include "support/Pty.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>


namespace {

QStringList linhas(const QSqlDatabase &banco, const QString &sql)
{
    QStringList resultado;
    QSqlQuery q(banco);
    if (!q.exec(sql))
        qWarning("%s", qPrintable(q.lastError().text()));
    while (q.next())
        resultado << q.value(0).toString();
    return resultado;
}

} // namespace

class TstEstacaoPontaAPonta : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void loteInteiro();

private:
    // The bar-code reader reads a code (ear tag, badge or command).
    void le(const QString &codigo);
    void rfid(const QString &tag);
    void confirma(bool pelaTecla);

    QTemporaryDir m_temporaria;
    std::unique_ptr<EstacaoTeste> m_f;
    std::unique_ptr<Pty> m_codigoBarras;
    std::unique_ptr<Pty> m_rfid;
    TF_PontoControleRastreabilidade1 *m_e = nullptr;
};

void TstEstacaoPontaAPonta::initTestCase()
{
    QVERIFY(m_temporaria.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temporaria.path())); // PORT.INI stays in the test's folder
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("ponta_a_ponta"));
    m_codigoBarras = std::make_unique<Pty>();
    m_rfid = std::make_unique<Pty>();
    QVERIFY(!m_codigoBarras->caminho().isEmpty() && !m_rfid->caminho().isEmpty());
    BancoTeste &b = m_f->banco();
    b.executa(QStringLiteral("UPDATE vorta_pcp.parametro_balanca SET porta_leitor = '%1', tipo_leitor = 'S', "
                             "string_inicio_leitor = E'\\x02', string_fim_leitor = E'\\r', terminal_sem_porta_serial = 0, "
                             "ativa_leitor_2 = 1, porta_leitor_2 = '%2', tipo_leitor_2 = 'S', "
                             "string_inicio_leitor_2 = NULL, string_fim_leitor_2 = E'\\r' "
                             "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = 2")
                  .arg(m_codigoBarras->caminho(), m_rfid->caminho()));
    // The lot is chosen in the dialog, so that it stays on screen once closed (the schedule
    // would move on). Three more documents on its guide: one with two pre-slaughter anomalies, a
    // female, a 50-month-old.
    b.executa(QStringLiteral("UPDATE vorta_pec.parametros SET utiliza_seq_escala_abate = 0 WHERE codigo_empresa = 2"));
    b.executa(QStringLiteral("INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, id_raca, desclassificado) "
                             "VALUES (20103, '1052300211515157', 2011, 'M', 30, 1, 1), "
                             "(20104, '1052300211616167', 2011, 'F', 30, 1, 0), "
                             "(20105, '1052300211717177', 2011, 'M', 50, 1, 0)"));
    b.executa(QStringLiteral("INSERT INTO vorta_pec.historico_anomalia_dia (id_historico_anomalia_dia, id_dia, "
                             "motivo_desclassificacao, resultado_classificacao, ponto_controle, data) VALUES "
                             "(901, 20103, 'CARENCIA', 'NE', 'CUR', current_date - 1), "
                             "(902, 20103, 'PROP-NH', 'NE', 'CUR', current_date - 1)"));
}

void TstEstacaoPontaAPonta::cleanupTestCase()
{
    m_f.reset();
    m_codigoBarras.reset();
    m_rfid.reset();
}

// One framed reading, handed over once the reader has taken it and the station has handled it.
static bool leNaSerial(const Pty &pty, const QByteArray &inicio, const QString &codigo)
{
    if (!pty.envia(inicio + codigo.toLatin1() + '\r') || !pty.esperaLeitura())
        return false;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return true;
}

void TstEstacaoPontaAPonta::le(const QString &codigo) { QVERIFY(leNaSerial(*m_codigoBarras, QByteArray("\x02"), codigo)); }

void TstEstacaoPontaAPonta::rfid(const QString &tag) { QVERIFY(leNaSerial(*m_rfid, QByteArray(), tag)); }

void TstEstacaoPontaAPonta::confirma(bool pelaTecla)
{
    if (pelaTecla)
        m_f->tecla(Qt::Key_F12);
    else
        le(QStringLiteral("900000"));
}

void TstEstacaoPontaAPonta::loteInteiro()
{
    CaixasRoteiro caixas; // the whole lot goes by without a box
    m_e = m_f->abre(2);
    auto *e = m_e;
    m_f->escolheLoteNoDialogo(12);
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 201);
    QCOMPARE(e->operacaoTela.atalhoAcionado, 113);

    // 1. A document (six SISBOV digits) that passes everything, with its RFID tag.
    le(QStringLiteral("303030"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Brinco OK"));
    rfid(QStringLiteral("982000000000001"));
    le(QStringLiteral("C001"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));

    // 2. A document whose RFID tag was already used in the lot: refused, registered without it;
    //    a manual reason the destination does not disqualify for.
    le(QStringLiteral("404040"));
    rfid(QStringLiteral("982000000000001"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    QVERIFY(!e->btnConfirma->isEnabled());
    le(QStringLiteral("C002"));
    le(QStringLiteral("DMCONTUSAO"));
    confirma(false);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));

    // 3. Pre-slaughter anomalies on the document.
    le(QStringLiteral("151515"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CARENCIA NAO CUMPRIDA,PROPRIEDADE NAO HABILITADA"));
    rfid(QStringLiteral("982000000000003"));
    le(QStringLiteral("C003"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));

    // 4. A female document read as a male.
    le(QStringLiteral("161616"));
    le(QStringLiteral("C004"));
    le(QStringLiteral("S1"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));

    // 5. An ear tag without document; the confirmation first asks for the sex and the age.
    le(QStringLiteral("7001"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("D.I.A. Não Localizado!"));
    le(QStringLiteral("C005"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Informe o SEXO para poder CONFIRMAR!"));
    le(QStringLiteral("S1"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Informe a IDADE para poder CONFIRMAR!"));
    le(QStringLiteral("I3"));
    confirma(false);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));

    // 6.-8. The three pseudo-identifiers.
    const QList<QPair<QString, QString>> siglas{
        {QStringLiteral("SB"), QStringLiteral("C006")},
        {QStringLiteral("NR"), QStringLiteral("C007")},
        {QStringLiteral("SB-EX"), QStringLiteral("C008")},
    };
    for (const auto &[sigla, cracha] : siglas) {
        le(sigla);
        le(cracha);
        le(QStringLiteral("S1"));
        le(QStringLiteral("I3"));
        confirma(true);
        QVERIFY2(e->lblMensagem->text() == QStringLiteral("CONFIRMADO!"), qPrintable(sigla + e->lblMensagem->text()));
    }

    // 9. Too old for the EU's chronology, with a manual reason that disqualifies.
    le(QStringLiteral("171717"));
    le(QStringLiteral("C009"));
    le(QStringLiteral("DMABSCESSO"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));

    // 10. The last head: another ear tag without document closes the lot (both facts, in red).
    le(QStringLiteral("7002"));
    le(QStringLiteral("C010"));
    le(QStringLiteral("S2"));
    le(QStringLiteral("I2"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO! LOTE ENCERRADO!"));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
    QCOMPARE(e->lblDescricaoQtd->text(), QStringLiteral("10 - 10"));
    QVERIFY(!e->btnConfirma->isEnabled());
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 10);

    // The next reading finds the lot closed.
    le(QStringLiteral("7003"));
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Lote Esgotado !"));
    confirma(true);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"));
    QCOMPARE(m_f->banco().valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate "
                                               "WHERE data_abate >= current_date")).toInt(),
             10);

    // Every registration: sequence | ear tag | document | badge | sex | age band | result | RFID | typed
    const QStringList registros = linhas(
        m_f->banco().admin(),
        QStringLiteral("SELECT concat_ws('|', sequencia_abate, numero_brinco, coalesce(id_dia::text, '-'), cracha, sexo, "
                       "id_idade, resultado_classificacao, coalesce(tag_rfid, '-'), manual, codigo_empresa, id_lote_abate) "
                       "FROM vorta_pec.registro_abate WHERE data_abate >= current_date ORDER BY sequencia_abate"));
    const QStringList esperados{
        "1|1052300213030307|20101|C001|M|3|EX|982000000000001|0|2|201",
        "2|1052300214040407|20102|C002|M|3|EX|-|0|2|201",
        "3|1052300211515157|20103|C003|M|3|NE|982000000000003|0|2|201",
        "4|1052300211616167|20104|C004|M|3|NE|-|0|2|201",
        "5|7001|-|C005|M|3|NE|-|0|2|201",
        "6|SB|-|C006|M|3|NR|-|0|2|201",
        "7|NR|-|C007|M|3|NR|-|0|2|201",
        "8|SB-EX|-|C008|M|3|EX|-|0|2|201",
        "9|1052300211717177|20105|C009|M|5|NE|-|0|2|201",
        "10|7002|-|C010|F|2|NE|-|0|2|201",
    };
    QCOMPARE(registros, esperados);

    // Every history row of today: sequence | result | reason | point, in the order written.
    const QStringList historico = linhas(
        m_f->banco().admin(),
        QStringLiteral("SELECT concat_ws('|', r.sequencia_abate, coalesce(h.resultado_classificacao, '-'), "
                       "h.motivo_desclassificacao, h.ponto_controle) FROM vorta_pec.historico_anomalia h "
                       "JOIN vorta_pec.registro_abate r USING (id_registro_abate) "
                       "WHERE r.data_abate >= current_date ORDER BY h.id_historico_anomalia"));
    const QStringList historicoEsperado{
        "2|EX|CONTUSAO|CAL",
        "3|NE|CARENCIA|CUR",
        "3|NE|PROP-NH|CUR",
        "4|NE|S#D.I.A.|CAL",
        "5|NE|B#D.I.A.|CAL",
        "5|NE|R#D.I.A.|CAL", // a missing document fails the breed too, and no breed was read
        "6|NE|SB|CAL",
        "8|NE|SB|CAL",
        "9|NE|CRONOL|CAL",
        "9|NE|ABSCESSO|CAL",
        "10|NE|B#D.I.A.|CAL",
        "10|NE|S#RECEB|CAL", // the lot's receipts bring no female
        "10|NE|R#D.I.A.|CAL",
    };
    QCOMPARE(historico, historicoEsperado);
}

QTEST_MAIN(TstEstacaoPontaAPonta)
#include "tst_estacao_ponta_a_ponta.moc"
