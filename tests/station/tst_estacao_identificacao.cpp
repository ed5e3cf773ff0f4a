// Identifying the animal on the real window: readings of the barcode reader (its packets reach
// the station as the reader delivers them), the typed ear tag, the badge at a badge point and the
// RFID reader, on the demo plant day (company 1, lot 58 to the European Union; company 2 reads
// badges).
#include "EstacaoTeste.h"

#include "devices/LeitorSerial.h"
#include "station/TListaConsulta.h"
#include "station/dados/Identificacao.h"
#include "support/CaixasRoteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

const QColor Vermelho(Qt::red);
const QColor Branco(Qt::white);

bool vermelho(const QWidget *w) { return EstacaoTeste::fundo(w) == Vermelho; }

} // namespace

class TstEstacaoIdentificacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void leituras_data();
    void leituras();
    void sisbovAmbiguo();
    void brincoJaLido_data();
    void brincoJaLido();
    void digitacao_data();
    void digitacao();
    void rfidLimpo_data();
    void rfidLimpo();
    void rfidJaLidoNoLote();
    void cracha_data();
    void cracha();

private:
    // A reading of the barcode reader, delivered as the reader delivers its packets.
    void le(const QString &texto) { Q_EMIT m_e->ComPort->pacote(texto); }
    // The ear-tag field open for typing, as the next animal of the lot finds it.
    void abreBrinco();

    std::unique_ptr<EstacaoTeste> m_f;
    TF_PontoControleRastreabilidade1 *m_e = nullptr;
    TParametros m_parametros;
};

void TstEstacaoIdentificacao::initTestCase()
{
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_identificacao"));
    CaixasRoteiro caixas;
    m_e = m_f->abre(1);
    m_f->escolheLoteNoDialogo(58);
    QCOMPARE(m_e->RegistroAbate.idLoteAbate.toInt(), 101);
    m_parametros = m_e->Parametros;
}

void TstEstacaoIdentificacao::cleanupTestCase() { m_f.reset(); }

// Every case starts with the next animal of lot 58, waiting for its ear tag.
void TstEstacaoIdentificacao::init()
{
    if (m_e->Parametros.defaultCompany.toInt() != 1)
        return; // the badge cases run on company 2
    m_e->Parametros = m_parametros;
    m_e->parametroPeriferico.AtivaLeitor2 = 0;
    m_e->vDIAOld.clear();
    m_e->setFocus();
    m_e->operacaoTela.atalhoAcionado = 1;
    m_e->ExecutaAtalho();
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 113);
    QVERIFY(!m_e->operacaoTela.leuBrinco);
}

void TstEstacaoIdentificacao::abreBrinco()
{
    m_e->operacaoTela.atalhoAcionado = 113;
    m_e->ExecutaAtalho();
    QCOMPARE(QApplication::focusWidget(), m_e->edtBrinco);
}

void TstEstacaoIdentificacao::leituras_data()
{
    QTest::addColumn<QString>("leitura");
    QTest::addColumn<QString>("brinco");     // what the ear-tag field shows
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QColor>("cor");
    QTest::addColumn<bool>("documento");    // the document was found
    QTest::addColumn<QString>("sexo");
    QTest::addColumn<QString>("idade");
    QTest::addColumn<QString>("vermelhos"); // fields painted red, by their panel's name

    const QString ok = QStringLiteral("Brinco OK");
    const QString semDia = QStringLiteral("D.I.A. Não Localizado!");
    // Without a document the document, age and breed criteria fail (UE checks them); the sex
    // is compared at once, and without a document's sex it does not fail.
    const QString semDocumento = QStringLiteral("pnlBrinco pnlIdade pnlRaca");

    QTest::newRow("número inteiro") << "1052300111234567" << "1052300111234567" << ok << Branco << true << "M" << "3" << "";
    QTest::newRow("seis dígitos de DIA de 16") << "123456" << "1052300111234567" << ok << Branco << true << "M" << "3" << "";
    // 40 months, beyond the destination's chronology: the age is evaluated later (F6, F12)
    QTest::newRow("seis dígitos de DIA de 14")
        << " 654321 " << "10523006543219" << ok << Branco << true << "M" << "4" << "";
    QTest::newRow("15 dígitos ganham um zero")
        << "523001166666661" << "0523001166666661" << ok << Branco << true << "M" << "2" << "";
    QTest::newRow("BC sem normalizar") << "BC523001166666661" << "523001166666661" << semDia << Branco << false << ""
                                       << "" << semDocumento;
    QTest::newRow("sem documento") << "7001" << "7001" << semDia << Branco << false << "" << "" << semDocumento;
    QTest::newRow("anomalias do documento")
        << "333333" << "1052300113333337" << "CARENCIA NAO CUMPRIDA,PROPRIEDADE NAO HABILITADA" << Vermelho << true
        << "M" << "3" << "";
    QTest::newRow("anomalia da GTA") << "999999" << "1052300119999997" << "ERAS SUSPENSA" << Vermelho << true << "M"
                                     << "3" << "";
    QTest::newRow("curral diz M, documento F")
        << "222222" << "1052300112222227" << ok << Branco << true << "M" << "2" << "pnlSexo";
    QTest::newRow("curral diz NELORE, documento BRANGUS")
        << "444444" << "1052300114444447" << ok << Branco << true << "M" << "3" << "pnlRaca";
    QTest::newRow("SB") << "SB" << "SB" << "Animal Sem Brinco!" << Branco << false << "" << "" << semDocumento;
    QTest::newRow("SB e dígitos lidos") << "SB 12" << "SB" << "Animal Sem Brinco!" << Branco << false << "" << ""
                                        << semDocumento;
    QTest::newRow("NR") << "NR" << "NR" << "Animal Não Rastreado!" << Branco << false << "" << "" << semDocumento;
    QTest::newRow("SB-EX") << "SB-EX" << "SB-EX" << "Animal sem Brinco - Exportável!" << Branco << false << "" << ""
                           << semDocumento;
    QTest::newRow("documento de outro lote") << "1052300125555557" << "1052300125555557" << semDia << Branco << false
                                             << "" << "" << semDocumento;
}

void TstEstacaoIdentificacao::leituras()
{
    QFETCH(QString, leitura);
    QFETCH(QString, brinco);
    QFETCH(QString, mensagem);
    QFETCH(QColor, cor);
    QFETCH(bool, documento);
    QFETCH(QString, sexo);
    QFETCH(QString, idade);
    QFETCH(QString, vermelhos);
    CaixasRoteiro caixas;

    le(leitura);

    QCOMPARE(m_e->edtBrinco->text(), brinco);
    QCOMPARE(m_e->RegistroAbate.numeroBrinco.toString(), brinco);
    QVERIFY(m_e->operacaoTela.leuBrinco);
    QCOMPARE(m_e->operacaoTela.brincoManual, 0);
    QCOMPARE(m_e->lblMensagem->text(), mensagem);
    QCOMPARE(EstacaoTeste::corTexto(m_e->lblMensagem), cor);
    QCOMPARE(!m_e->RegistroAbate.DIA.idDIA.isNull(), documento);
    QCOMPARE(m_e->edtSexo->text(), sexo);
    QCOMPARE(m_e->edtIdade->text(), idade);
    // Company 1 handles badges at the second point: the ear tag stays the current field.
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 113);
    QVERIFY(m_e->btnConfirma->isEnabled());

    const QStringList esperados = vermelhos.split(u' ', Qt::SkipEmptyParts);
    for (QWidget *painel : {static_cast<QWidget *>(m_e->pnlBrinco), static_cast<QWidget *>(m_e->pnlSexo),
                            static_cast<QWidget *>(m_e->pnlIdade), static_cast<QWidget *>(m_e->pnlRaca)}) {
        const bool esperado = esperados.contains(painel->objectName());
        QVERIFY2(vermelho(painel) == esperado, qPrintable(painel->objectName()));
    }
}

// Two documents share the six digits on the same latest date: the notice, and the reading is
// dropped with nothing changed.
void TstEstacaoIdentificacao::sisbovAmbiguo()
{
    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Aviso);
    le(QStringLiteral("555555"));
    QCOMPARE(caixas.vistas().size(), 1);
    QCOMPARE(caixas.vistas().first().texto, MensagemSisbovAmbiguo);
    QCOMPARE(m_e->edtBrinco->text(), QStringLiteral("?"));
    QVERIFY(!m_e->operacaoTela.leuBrinco);
    QVERIFY(m_e->RegistroAbate.numeroBrinco.toString().isEmpty());
    QVERIFY(m_e->RegistroAbate.DIA.idDIA.isNull());
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 113);
    QVERIFY(!m_e->btnConfirma->isEnabled());

    // the full number identifies the animal
    le(QStringLiteral("1052300115555557"));
    QVERIFY(m_e->operacaoTela.leuBrinco);
    QCOMPARE(m_e->lblMensagem->text(), QStringLiteral("Brinco OK"));
}

void TstEstacaoIdentificacao::brincoJaLido_data()
{
    QTest::addColumn<QString>("registrado"); // ear tag of today's registration
    QTest::addColumn<int>("idDia");          // its document (0: none)
    QTest::addColumn<int>("lote");
    QTest::addColumn<QString>("leitura");
    QTest::addColumn<QString>("mensagem");

    const QString jaLido = QStringLiteral("Brinco já foi lido");
    QTest::newRow("documento registrado em outro lote")
        << "1052300111234567" << 10101 << 102 << "1052300111234567" << jaLido;
    QTest::newRow("brinco sem documento no mesmo lote") << "7001" << 0 << 101 << "7001" << jaLido;
    QTest::newRow("brinco sem documento em outro lote") << "7001" << 0 << 102 << "7001" << "D.I.A. Não Localizado!";
    QTest::newRow("SB nunca conta como lido") << "SB" << 0 << 101 << "SB" << "Animal Sem Brinco!";
}

void TstEstacaoIdentificacao::brincoJaLido()
{
    QFETCH(QString, registrado);
    QFETCH(int, idDia);
    QFETCH(int, lote);
    QFETCH(QString, leitura);
    QFETCH(QString, mensagem);
    CaixasRoteiro caixas;
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_registro_abate = 900"));
    m_f->registra(900, 1, lote, 900, m_f->hoje(), registrado);
    if (idDia)
        m_f->banco().executa(
            QStringLiteral("UPDATE vorta_pec.registro_abate SET id_dia = %1 WHERE id_registro_abate = 900").arg(idDia));

    le(leitura);
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_registro_abate = 900"));

    QCOMPARE(m_e->lblMensagem->text(), mensagem);
    const bool lido = mensagem == QStringLiteral("Brinco já foi lido");
    QCOMPARE(m_e->operacaoTela.leuBrinco, !lido);
    QCOMPARE(m_e->btnConfirma->isEnabled(), !lido);
    if (lido)
        QCOMPARE(EstacaoTeste::corTexto(m_e->lblMensagem), Vermelho);
}

void TstEstacaoIdentificacao::digitacao_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("aceito");

    const QString invalido = QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!");
    QTest::newRow("documento") << "1052300111234567" << "Brinco OK" << true;
    QTest::newRow("seis dígitos") << "123456" << "Brinco OK" << true;
    QTest::newRow("letra entre os dígitos") << "70A1" << invalido << false;
    QTest::newRow("SB e dígitos digitados") << "SB 12" << invalido << false;
    QTest::newRow("sigla digitada") << "sb-ex" << "Animal sem Brinco - Exportável!" << true;
    QTest::newRow("vazio") << "" << invalido << false;
}

// The operator types into the ear-tag field (company 1's field takes the keyboard) and presses
// Enter; the registration is marked as typed.
void TstEstacaoIdentificacao::digitacao()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(bool, aceito);
    CaixasRoteiro caixas;
    abreBrinco();
    QVERIFY(m_e->edtBrinco->text().isEmpty()); // entering an unread ear tag empties it
    m_f->digita(digitado);
    m_f->tecla(Qt::Key_Return);

    QCOMPARE(m_e->lblMensagem->text(), mensagem);
    QCOMPARE(EstacaoTeste::corTexto(m_e->lblMensagem), Branco);
    QCOMPARE(m_e->operacaoTela.leuBrinco, aceito);
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 113);
    QCOMPARE(m_e->operacaoTela.brincoManual, digitado.isEmpty() ? 0 : 1);
    // the keyboard stays usable: the field that keeps it gets the next keys, else the form
    QCOMPARE(m_e->KeyPreview(), QApplication::focusWidget() != m_e->edtBrinco);

    // a reading of the reader afterwards is not typed
    if (aceito) {
        le(QStringLiteral("7001"));
        QCOMPARE(m_e->operacaoTela.brincoManual, 0);
    }
}

void TstEstacaoIdentificacao::rfidLimpo_data()
{
    QTest::addColumn<QString>("leitura");
    QTest::addColumn<QString>("identificador");
    QTest::newRow("40 caracteres") << "1234567abcdefghijklmnoXXXXXXXXXXXXXXXXXX" << "ABCDEFGHIJKLMNO";
    QTest::newRow("20 caracteres") << "e2003412b802011a9b01" << "E2003412B802011";
    QTest::newRow("12 caracteres") << "  300833b2dd " << "300833B2DD";
}

// With the RFID reader not active, any identifier is taken as read (upper case, 15 characters
// at most) without looking at the lot.
void TstEstacaoIdentificacao::rfidLimpo()
{
    QFETCH(QString, leitura);
    QFETCH(QString, identificador);
    CaixasRoteiro caixas;
    Q_EMIT m_e->ComPortRFID->pacote(leitura);
    QCOMPARE(m_e->edtIdentificadorRFID->text(), identificador);
    QCOMPARE(m_e->RegistroAbate.tagRFID.toString(), identificador);
    QVERIFY(!m_e->operacaoTela.erroLeituraRFID);
}

// An identifier the lot already has is refused: field red, message, confirm disabled; the
// clearing timer puts everything back.
void TstEstacaoIdentificacao::rfidJaLidoNoLote()
{
    CaixasRoteiro caixas;
    m_e->parametroPeriferico.AtivaLeitor2 = 1;
    m_f->registra(901, 1, 101, 901, m_f->hoje().addDays(-1));
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.registro_abate SET tag_rfid = 'E2003412B802011' "
                                        "WHERE id_registro_abate = 901"));
    le(QStringLiteral("123456"));
    QVERIFY(m_e->btnConfirma->isEnabled());

    // a free identifier is kept
    Q_EMIT m_e->ComPortRFID->pacote(QStringLiteral("e20034120000000"));
    QCOMPARE(m_e->RegistroAbate.tagRFID.toString(), QStringLiteral("E20034120000000"));
    QVERIFY(!vermelho(m_e->edtIdentificadorRFID));

    Q_EMIT m_e->ComPortRFID->pacote(QStringLiteral("e2003412b802011a9b01"));
    QCOMPARE(m_e->lblMensagem->text(), QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    QCOMPARE(EstacaoTeste::corTexto(m_e->lblMensagem), Branco);
    QVERIFY(m_e->operacaoTela.erroLeituraRFID);
    QVERIFY(m_e->RegistroAbate.tagRFID.isNull());
    QVERIFY(vermelho(m_e->edtIdentificadorRFID));
    QVERIFY(vermelho(m_e->pnlEdtIdentificadorRFID));
    QCOMPARE(EstacaoTeste::corTexto(m_e->edtIdentificadorRFID), Branco);
    QVERIFY(!m_e->btnConfirma->isEnabled());
    // the ear tag keeps the keyboard
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, 113);
    QVERIFY(m_e->TimerLimpaMensagem->isActive());

    QTRY_VERIFY_WITH_TIMEOUT(!m_e->operacaoTela.erroLeituraRFID, 10000);
    QVERIFY(m_e->lblMensagem->text().isEmpty());
    QVERIFY(m_e->edtIdentificadorRFID->text().isEmpty());
    QVERIFY(!vermelho(m_e->edtIdentificadorRFID));
    QVERIFY(!vermelho(m_e->pnlEdtIdentificadorRFID));
    QVERIFY(m_e->btnConfirma->isEnabled());
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_registro_abate = 901"));
}

void TstEstacaoIdentificacao::cracha_data()
{
    QTest::addColumn<bool>("comBrinco");    // the ear tag was read first
    QTest::addColumn<QString>("digitado");  // typed into the badge field after F4; "" reads it
    QTest::addColumn<QString>("leitura");   // read by the reader in the badge state
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("atalho");
    QTest::addColumn<QString>("cracha");    // numeroCracha afterwards ("" missing)
    QTest::addColumn<bool>("confirma");

    QTest::newRow("crachá digitado") << true << "c001" << "" << "C" << "" << 116 << "c001" << true;
    QTest::newRow("crachá lido") << true << "" << "C002" << "C" << "" << 116 << "C002" << true;
    QTest::newRow("crachá já usado hoje") << true << "" << "C900" << "C" << "Crachá já lido nesta data de abate (%1) !"
                                          << 115 << "" << false;
    QTest::newRow("crachá vazio") << true << "?" << "" << "C" << "NÚMERO DO CRACHÁ INVÁLIDO!" << 115 << "" << false;
    QTest::newRow("crachá antes do brinco") << false << "" << "C003" << "C" << "Informe o BRINCO para poder continuar!"
                                            << 113 << "" << false;
    QTest::newRow("etiqueta: o crachá é ignorado") << true << "" << "C004" << "E" << "" << 116 << "" << true;
}

// Company 2 reads the badge here: after the ear tag the station asks for it (F4), and only then
// may the animal be confirmed.
void TstEstacaoIdentificacao::cracha()
{
    QFETCH(bool, comBrinco);
    QFETCH(QString, digitado);
    QFETCH(QString, leitura);
    QFETCH(QString, metodo);
    QFETCH(QString, mensagem);
    QFETCH(int, atalho);
    QFETCH(QString, cracha);
    QFETCH(bool, confirma);
    CaixasRoteiro caixas;
    if (m_e->Parametros.defaultCompany.toInt() != 2) {
        m_e = m_f->abre(2);
        QCOMPARE(m_e->RegistroAbate.idLoteAbate.toInt(), 201); // the schedule's lot 12
        m_f->registra(902, 2, 201, 1, m_f->hoje());
        m_f->banco().executa(
            QStringLiteral("UPDATE vorta_pec.registro_abate SET cracha = 'C900' WHERE id_registro_abate = 902"));
    }
    m_e->vDIAOld.clear();
    m_e->operacaoTela.atalhoAcionado = 1;
    m_e->ExecutaAtalho();
    m_e->Parametros.metodoIdentificaAnimalAbate = metodo;
    QCOMPARE(m_e->Parametros.pontoLeituraCracha.toInt(), 1);

    if (comBrinco) {
        le(QStringLiteral("303030"));
        QCOMPARE(m_e->lblMensagem->text(), QStringLiteral("Brinco OK"));
        QCOMPARE(m_e->operacaoTela.atalhoAcionado, metodo == QLatin1String("C") ? 115 : 116);
        QVERIFY(!m_e->btnConfirma->isEnabled() || metodo != QLatin1String("C"));
    }
    m_e->operacaoTela.atalhoAcionado = 115;
    if (!digitado.isEmpty()) {
        m_f->tecla(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), m_e->edtCracha);
        QVERIFY(m_e->edtCracha->text().isEmpty());
        if (digitado != QLatin1String("?"))
            m_f->digita(digitado);
        m_f->tecla(Qt::Key_Return);
    } else {
        le(leitura);
    }

    const QString data = m_f->hoje().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(m_e->lblMensagem->text(), mensagem.contains(u'%') ? mensagem.arg(data) : mensagem);
    QCOMPARE(m_e->operacaoTela.atalhoAcionado, atalho);
    QCOMPARE(m_e->RegistroAbate.numeroCracha.toString(), cracha);
    QCOMPARE(m_e->operacaoTela.leuCracha, !cracha.isEmpty());
    QCOMPARE(m_e->btnConfirma->isEnabled(), confirma);
}

QTEST_MAIN(TstEstacaoIdentificacao)
#include "tst_estacao_identificacao.moc"
