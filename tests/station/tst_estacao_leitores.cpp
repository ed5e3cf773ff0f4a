// The station's serial readers for real: the workstation's device parameters point reader 1 (bar
// code, framed by STX and CR) and reader 2 (RFID, framed by CR) at pseudo-terminals, and what the
// test writes into them reaches the station as identifications. Company 2 (badge read here, lot
// 12 of the schedule).
#include "EstacaoTeste.h"

#include "devices/LampadaLeitor.h"
#include "devices/LeitorSerial.h"
#include "support/CaixasRoteiro.h"
#include "support/Pty.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>


class TstEstacaoLeitores : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void leiturasPelaSerial();
    void portaInexistente();

private:
    // Reader 1 of company 2's workstation on the given port, framed by STX and CR; reader 2
    // (RFID) active on porta2 when given.
    void parametriza(const QString &porta, const QString &porta2 = QString());

    QTemporaryDir m_temporaria;
    std::unique_ptr<EstacaoTeste> m_f;
};

void TstEstacaoLeitores::initTestCase()
{
    QVERIFY(m_temporaria.isValid());
    // PORT.INI, written when a reader closes, stays in the test's own folder.
    qputenv("TMPDIR", QFile::encodeName(m_temporaria.path()));
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_leitores"));
}

void TstEstacaoLeitores::cleanupTestCase() { m_f.reset(); }

void TstEstacaoLeitores::parametriza(const QString &porta, const QString &porta2)
{
    m_f->banco().executa(
        QStringLiteral("UPDATE vorta_pcp.parametro_balanca SET porta_leitor = '%1', tipo_leitor = 'S', "
                       "string_inicio_leitor = E'\\x02', string_fim_leitor = E'\\r', terminal_sem_porta_serial = 0, "
                       "ativa_leitor_2 = %2, porta_leitor_2 = '%3', tipo_leitor_2 = 'S', "
                       "string_inicio_leitor_2 = NULL, string_fim_leitor_2 = E'\\r' "
                       "WHERE estacao = 'ESTACAO-DEMO' AND codigo_empresa = 2")
            .arg(porta)
            .arg(porta2.isEmpty() ? 0 : 1)
            .arg(porta2));
}

// Noise before a frame is dropped, a frame split over several reads is joined, frames that come
// together are handled one by one in order, and the RFID reader's readings land in their field.
void TstEstacaoLeitores::leiturasPelaSerial()
{
    Pty codigoBarras;
    Pty rfid;
    QVERIFY(!codigoBarras.caminho().isEmpty() && !rfid.caminho().isEmpty());
    parametriza(codigoBarras.caminho(), rfid.caminho());
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    QVERIFY(e->ComPort->conectado());
    QVERIFY(e->ComPortRFID->conectado());
    QVERIFY(e->ComLed1->acesa());
    QVERIFY(e->ComLedRFID->acesa());
    QCOMPARE(e->operacaoTela.atalhoAcionado, 113);

    // noise, then the ear tag's six SISBOV digits split over two reads
    QVERIFY(codigoBarras.envia(QByteArray("#\x15lixo\x02" "30")));
    QVERIFY(codigoBarras.esperaLeitura());
    QVERIFY(!e->operacaoTela.leuBrinco);
    QVERIFY(codigoBarras.envia(QByteArray("3030\r")));
    QTRY_VERIFY(e->operacaoTela.leuBrinco);
    QCOMPARE(e->edtBrinco->text(), QStringLiteral("1052300213030307"));
    QCOMPARE(e->RegistroAbate.numeroBrinco.toString(), QStringLiteral("1052300213030307"));
    QCOMPARE(e->operacaoTela.brincoManual, 0);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Brinco OK"));
    QCOMPARE(e->operacaoTela.atalhoAcionado, 115); // the badge comes next

    // the badge and then an age command, in one block: taken in the order they came (the other
    // way round the badge would come in the age state, which drops it)
    QVERIFY(codigoBarras.envia(QByteArray("\x02" "C001\r\x02" "I5\r")));
    QTRY_COMPARE(e->edtIdade->text(), QStringLiteral("5"));
    QCOMPARE(e->RegistroAbate.numeroCracha.toString(), QStringLiteral("C001"));
    QVERIFY(e->operacaoTela.leuCracha);
    QCOMPARE(e->operacaoTela.atalhoAcionado, 117);

    // the RFID reader
    QVERIFY(rfid.envia(QByteArray("e2003412b802011a9b01\r")));
    QTRY_COMPARE(e->edtIdentificadorRFID->text(), QStringLiteral("E2003412B802011"));
    QCOMPARE(e->RegistroAbate.tagRFID.toString(), QStringLiteral("E2003412B802011"));
    QVERIFY(e->btnConfirma->isEnabled());

    // closing the station closes both readers
    e->close();
    QVERIFY(!e->ComPort->conectado());
    QVERIFY(!e->ComPortRFID->conectado());
    QVERIFY(!e->ComLed1->acesa());
}

// A reader port that is not there: the warning, and the station works without the reader.
void TstEstacaoLeitores::portaInexistente()
{
    parametriza(QStringLiteral("/dev/ttyNAOEXISTE9"));
    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    QCOMPARE(caixas.vistas().size(), 1);
    QCOMPARE(caixas.vistas().first().titulo, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(caixas.vistas().first().texto,
             QStringLiteral("Porta de Comunicação parametrizada \"/DEV/TTYNAOEXISTE9\" não existe ou está indisponível."));
    QVERIFY(!e->ComPort->conectado());
    QVERIFY(!e->ComLed1->acesa());
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 201);

    caixas.espera(CaixasRoteiro::Tipo::Entrada, QStringLiteral("303030"));
    m_f->tecla(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(e->operacaoTela.leuBrinco);
    QCOMPARE(e->edtBrinco->text(), QStringLiteral("1052300213030307"));
}

QTEST_MAIN(TstEstacaoLeitores)
#include "tst_estacao_leitores.moc"
