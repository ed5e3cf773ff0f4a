/*
 * Checks opening, reading, closing and reconfiguring serial readers, with a pseudo-terminal as the
 * device on the line. A typical test builds a parameter row with one of the two helpers, opens a
 * reader with it, writes raw bytes to the other end of the line and compares the packets the
 * reader signals. The tests share PORT.INI as state: closing a connected reader writes its
 * settings there, and opening with an unparameterised row reads them back, so the file is removed
 * before each run of a test. Failures to open show up as message boxes, which a test must announce
 * before the call that raises them.
 */
#include "devices/LeitoresEstacao.h"
#include "devices/TF_ConfiguracaoPorta.h"
#include "support/CaixasRoteiro.h"
#include "support/Pty.h"
#include "support/RespondeModal.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>


namespace {

const QString kTitulo = QStringLiteral(".:: Advertência ::.");
const QString kPortaInexistente = QStringLiteral("/dev/ttyNAOEXISTE9");

// Row for reader 1 at 19200 baud, 8 data bits, even parity and 1 stop bit, with packets framed by
// byte 0x02 and a carriage return. Several tests compare against these values, for example 19200
// and Even in PORT.INI, so a change here must be carried into them.
TParametrizacaoPeriferico parametrosLeitor1(const QString &porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = QStringLiteral("S");
    p.PortaComunicacaoLeitor = porta;
    p.BitsSegundosLeitor = 19200;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ParidadeLeitor = ppPar;
    p.StringInicioLeitor = QStringLiteral("\x02");
    p.StringFimLeitor = QStringLiteral("\r");
    return p;
}

// Row for reader 2, which has its own fields and is switched on by AtivaLeitor2 besides its type.
// Parity and the start and end strings stay unset: one test expects no parity from it, and another
// expects the reader to keep the strings it already had.
TParametrizacaoPeriferico parametrosLeitor2(const QString &porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor2 = QStringLiteral("S");
    p.AtivaLeitor2 = 1;
    p.PortaComunicacaoLeitor2 = porta;
    p.BitsSegundosLeitor2 = 19200;
    p.BitsDadosLeitor2 = 7;
    p.BitsParadaLeitor2 = 1;
    return p;
}

// A reader of another kind than the library's serial reader.
class LeitorAlheio : public Leitor
{
public:
    bool conectado() const override { return false; }
    void fecha() override {}
};

QSettings portIni() { return QSettings(PastaConfiguracao() + QStringLiteral("PORT.INI"), QSettings::IniFormat); }

} // namespace

// Qt Test runs the private slots in the order declared, calls init() before each test and each
// data row, and takes the rows of a test from the slot with the same name plus _data. A new slot
// is picked up without registration, but a renamed test must take its _data slot along.
class TstLeitorSerial : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void pacotesDoLeitorDeCodigoDeBarras();
    void fecharGravaConfiguracaoEmUso();
    void semParametrosUsaPortIni();
    void portaInexistenteAvisa_data();
    void portaInexistenteAvisa();
    void estacaoSegueSemOLeitorQueFalhou();
    void portaOcupadaContaComoAusente_data();
    void portaOcupadaContaComoAusente();
    void dispositivoDesconhecido();
    void terminalSemPortaSerialNaoAbreNada();
    void leitor2MantemStringsQuandoVazias();
    void pacotesUmDeCadaVezEmOrdem();
    void dispositivoQueSomeFechaOLeitor();
    void dialogoMostraEDevolveConfiguracao();
    void botaoReconfiguraEReabre_data();
    void botaoReconfiguraEReabre();

private:
    QTemporaryDir m_temp;
};

void TstLeitorSerial::initTestCase()
{
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", m_temp.path().toLocal8Bit());
}

void TstLeitorSerial::init() { QFile::remove(PastaConfiguracao() + QStringLiteral("PORT.INI")); }

void TstLeitorSerial::pacotesDoLeitorDeCodigoDeBarras()
{
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial leitor(QStringLiteral("ComPort"));
    LampadaLeitor lampada;
    lampada.acompanha(&leitor);
    QSignalSpy pacotes(&leitor, &Leitor::pacote);

    // The ERP keeps port names in upper case; the device is found all the same.
    QVERIFY(AbrirLeitorSerial(&leitor, parametrosLeitor1(pty.caminho().toUpper())));
    QVERIFY(leitor.conectado());
    QVERIFY(lampada.acesa());
    QCOMPARE(leitor.configuracao().velocidade, 19200);
    QCOMPARE(leitor.configuracao().paridade, QSerialPort::EvenParity);

    // The literals are split because a hex escape takes in all hex digits that follow: "\x0212345"
    // would be one oversized character. The reader drops "lixo" before the first 0x02 and must
    // signal two packets from a single write.
    QVERIFY(pty.envia("lixo\x02" "12345\r\x02" "678\r"));
    QTRY_COMPARE(pacotes.count(), 2);
    QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("12345"));
    QCOMPARE(pacotes.at(1).at(0).toString(), QStringLiteral("678"));

    // A frame split across two reads is one packet.
    QVERIFY(pty.envia("ru\x02" "98"));
    // The wait keeps the two writes from merging into one read. The count must still be 2
    // afterwards: "98" alone has no end string yet, and the "7" that follows completes it to
    // "987".
    QVERIFY(pty.esperaLeitura());
    QCOMPARE(pacotes.count(), 2);
    QVERIFY(pty.envia("7\r"));
    QTRY_COMPARE(pacotes.count(), 3);
    QCOMPARE(pacotes.at(2).at(0).toString(), QStringLiteral("987"));

    // Bytes above 127 arrive as the characters of the same code.
    QVERIFY(pty.envia("\x02\xc7\xe3\r"));
    QTRY_COMPARE(pacotes.count(), 4);
    QCOMPARE(pacotes.at(3).at(0).toString(), QString(QChar(0xc7)) + QChar(0xe3));

    FecharPortaSerial(&leitor);
    QVERIFY(!leitor.conectado());
    QVERIFY(!lampada.acesa());
}

void TstLeitorSerial::fecharGravaConfiguracaoEmUso()
{
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial leitor(QStringLiteral("ComPort"));
    QVERIFY(AbrirLeitorSerial(&leitor, parametrosLeitor1(pty.caminho())));

    // Reopening closes first, which stores the settings in use.
    TParametrizacaoPeriferico outros = parametrosLeitor1(pty.caminho());
    outros.BitsSegundosLeitor = 4800;
    outros.BitsParadaLeitor = 1.5;
    QVERIFY(AbrirLeitorSerial(&leitor, outros));
    // The file still holds 19200 and not 4800, because closing stores the old settings before the
    // new ones are applied. The 4800 reaches it only when the reader is closed again below.
    QCOMPARE(portIni().value("ComPort/BaudRate").toString(), QStringLiteral("19200"));

    TParametrizacaoPeriferico p = outros;
    FecharLeitoresEstacao(&leitor, nullptr, p);
    QVERIFY(!leitor.conectado());
    const QSettings ini = portIni();
    QCOMPARE(ini.value("ComPort/Port").toString(), pty.caminho());
    QCOMPARE(ini.value("ComPort/BaudRate").toString(), QStringLiteral("4800"));
    QCOMPARE(ini.value("ComPort/Parity").toString(), QStringLiteral("Even"));
    QCOMPARE(ini.value("ComPort/StopBits").toString(), QStringLiteral("1.5"));

    // A reader that is not connected is left alone: the file keeps what it had.
    leitor.setConfiguracao(ConfiguracaoSerial());
    FecharPortaSerial(&leitor);
    QCOMPARE(portIni().value("ComPort/BaudRate").toString(), QStringLiteral("4800"));
}

void TstLeitorSerial::semParametrosUsaPortIni()
{
    Pty pty;
    QVERIFY(pty.valido());
    {
        // The block ends the life of this QSettings, and its destructor writes the pending values
        // to disk before the reader looks for them.
        QSettings ini = portIni();
        ini.setValue("ComPort/Port", pty.caminho());
        ini.setValue("ComPort/BaudRate", "4800");
        ini.setValue("ComPort/Parity", "Odd");
    }
    // The constructor's name is also the group in PORT.INI: this reader finds its values under
    // "ComPort/".
    LeitorSerial leitor(QStringLiteral("ComPort"));
    QSignalSpy pacotes(&leitor, &Leitor::pacote);
    TParametrizacaoPeriferico semLinha; // what CarregarParametrizacaoPeriferico gives without a row
    semLinha.TipoLeitor = QStringLiteral("S");
    QVERIFY(AbrirLeitorSerial(&leitor, semLinha));
    QCOMPARE(leitor.configuracao().porta, pty.caminho());
    QCOMPARE(leitor.configuracao().velocidade, 4800);
    QCOMPARE(leitor.configuracao().paridade, QSerialPort::OddParity);

    // No start or end string: every block that arrives is a packet, as it came.
    QVERIFY(pty.envia("\x02" "123\r"));
    QTRY_COMPARE(pacotes.count(), 1);
    QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("\x02" "123\r"));
}

void TstLeitorSerial::portaInexistenteAvisa_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("velocidadeDepois");
    // Reader 1 is refused before its settings are touched; reader 2 only when it fails to open.
    QTest::newRow("leitor 1") << 1 << 9600;
    QTest::newRow("leitor 2") << 2 << 19200;
}

void TstLeitorSerial::portaInexistenteAvisa()
{
    QFETCH(int, numero);
    QFETCH(int, velocidadeDepois);

    LeitorSerial leitor(numero == 1 ? QStringLiteral("ComPort") : QStringLiteral("ComPortRFID"));
    const TParametrizacaoPeriferico p =
        numero == 1 ? parametrosLeitor1(kPortaInexistente) : parametrosLeitor2(kPortaInexistente);
    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    const bool aberto = numero == 1 ? AbrirLeitorSerial(&leitor, p) : AbrirLeitorSerial2(&leitor, p);
    QVERIFY(!aberto);
    QVERIFY(!leitor.conectado());
    QCOMPARE(caixas.vistas().size(), 1);
    QCOMPARE(caixas.vistas().at(0).titulo, kTitulo);
    QCOMPARE(caixas.vistas().at(0).texto,
             QStringLiteral("Porta de Comunicação parametrizada \"/dev/ttyNAOEXISTE9\" não existe ou está indisponível."));
    QCOMPARE(leitor.configuracao().velocidade, velocidadeDepois);
}

void TstLeitorSerial::estacaoSegueSemOLeitorQueFalhou()
{
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial codBar(QStringLiteral("ComPort"));
    LeitorSerial rfid(QStringLiteral("ComPortRFID"));
    TParametrizacaoPeriferico p = parametrosLeitor2(pty.caminho());
    p.TipoLeitor = QStringLiteral("S");
    // Only reader 1 gets a port that does not exist, which accounts for the single box expected.
    // Its failure must not stop the function from going on to reader 2.
    p.PortaComunicacaoLeitor = kPortaInexistente;

    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    AbrirLeitoresEstacao(&codBar, &rfid, p);
    QVERIFY(!codBar.conectado());
    QVERIFY(rfid.conectado());
}

void TstLeitorSerial::portaOcupadaContaComoAusente_data()
{
    QTest::addColumn<int>("numero");
    QTest::newRow("leitor 1") << 1;
    QTest::newRow("leitor 2") << 2;
}

void TstLeitorSerial::portaOcupadaContaComoAusente()
{
    QFETCH(int, numero);
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial outro(QStringLiteral("Outro"));
    outro.setConfiguracao([&] {
        ConfiguracaoSerial c;
        c.porta = pty.caminho();
        return c;
    }());
    // This reader holds the port for the whole test. The second open must fail with the same text
    // as a missing port, and must leave this connection up.
    QVERIFY(outro.abre());

    LeitorSerial leitor(QStringLiteral("ComPort"));
    const TParametrizacaoPeriferico p =
        numero == 1 ? parametrosLeitor1(pty.caminho()) : parametrosLeitor2(pty.caminho());
    CaixasRoteiro caixas;
    caixas.espera(CaixasRoteiro::Tipo::Mensagem);
    QVERIFY(!(numero == 1 ? AbrirLeitorSerial(&leitor, p) : AbrirLeitorSerial2(&leitor, p)));
    QCOMPARE(caixas.vistas().at(0).texto, TextoPortaIndisponivel(pty.caminho()));
    QVERIFY(outro.conectado());
}

void TstLeitorSerial::dispositivoDesconhecido()
{
    LeitorAlheio alheio;
    for (int numero : {1, 2}) {
        CaixasRoteiro caixas;
        caixas.espera(CaixasRoteiro::Tipo::Mensagem);
        // The port in this row does not exist either, so the text shown also proves the order for
        // reader 1: the kind of device is checked before the port.
        const TParametrizacaoPeriferico p = parametrosLeitor1(kPortaInexistente);
        QVERIFY(!(numero == 1 ? AbrirLeitorSerial(&alheio, p) : AbrirLeitorSerial2(&alheio, p)));
        QCOMPARE(caixas.vistas().at(0).titulo, kTitulo);
        QCOMPARE(caixas.vistas().at(0).texto,
                 QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
    }
}

void TstLeitorSerial::terminalSemPortaSerialNaoAbreNada()
{
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial codBar(QStringLiteral("ComPort"));
    LeitorSerial rfid(QStringLiteral("ComPortRFID"));
    TParametrizacaoPeriferico p = parametrosLeitor2(pty.caminho());
    p.TipoLeitor = QStringLiteral("S");
    // An attempt to open reader 1 would fail on this port and raise a box that was not announced,
    // so the test also notices an attempt that comes to nothing.
    p.PortaComunicacaoLeitor = kPortaInexistente;
    p.TerminalSemPortaSerial = 1;

    CaixasRoteiro caixas; // no box expected
    AbrirLeitoresEstacao(&codBar, &rfid, p);
    QVERIFY(!codBar.conectado());
    QVERIFY(!rfid.conectado());

    // Reader 2 counts only when it is serial and active.
    p.TerminalSemPortaSerial = 0;
    // Clearing the type takes reader 1 out of play; otherwise its missing port would raise a box
    // once the terminal switch is off.
    p.TipoLeitor.clear();
    p.AtivaLeitor2 = 0;
    AbrirLeitoresEstacao(&codBar, &rfid, p);
    QVERIFY(!rfid.conectado());
    p.AtivaLeitor2 = 1;
    AbrirLeitoresEstacao(&codBar, &rfid, p);
    QVERIFY(rfid.conectado());
    QVERIFY(caixas.vistas().isEmpty());

    // Closing follows the same switches.
    p.AtivaLeitor2 = 0;
    FecharLeitoresEstacao(&codBar, &rfid, p);
    // The port stays open when the row passed for closing has the reader switched off. A caller
    // therefore has to close with the switches it opened with, or the reader is left connected.
    QVERIFY(rfid.conectado());
    p.AtivaLeitor2 = 1;
    FecharLeitoresEstacao(&codBar, &rfid, p);
    QVERIFY(!rfid.conectado());
}

void TstLeitorSerial::leitor2MantemStringsQuandoVazias()
{
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial rfid(QStringLiteral("ComPortRFID"));
    rfid.montador().setStringInicio(QStringLiteral("<"));
    rfid.montador().setStringFim(QStringLiteral(">"));
    QSignalSpy pacotes(&rfid, &Leitor::pacote);

    TParametrizacaoPeriferico p = parametrosLeitor2(pty.caminho());
    QVERIFY(AbrirLeitorSerial2(&rfid, p));
    QCOMPARE(rfid.montador().stringInicio(), QStringLiteral("<"));
    QCOMPARE(rfid.montador().stringFim(), QStringLiteral(">"));
    QVERIFY(pty.envia("x<982000123456789>"));
    QTRY_COMPARE(pacotes.count(), 1);
    QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("982000123456789"));

    // Given strings replace them; reader 1 always takes its own, empty or not.
    p.StringFimLeitor2 = QStringLiteral("\r\n");
    QVERIFY(AbrirLeitorSerial2(&rfid, p));
    QCOMPARE(rfid.montador().stringInicio(), QStringLiteral("<"));
    QCOMPARE(rfid.montador().stringFim(), QStringLiteral("\r\n"));

    LeitorSerial codBar(QStringLiteral("ComPort"));
    codBar.montador().setStringInicio(QStringLiteral("<"));
    TParametrizacaoPeriferico p1 = parametrosLeitor1(pty.caminho());
    p1.StringInicioLeitor.clear();
    // Both readers use the same line, and a port in use counts as unavailable, so reader 1 could
    // not open it while this one holds it.
    rfid.fecha();
    QVERIFY(AbrirLeitorSerial(&codBar, p1));
    QCOMPARE(codBar.montador().stringInicio(), QString());
}

void TstLeitorSerial::pacotesUmDeCadaVezEmOrdem()
{
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial leitor(QStringLiteral("ComPort"));
    QVERIFY(AbrirLeitorSerial(&leitor, parametrosLeitor1(pty.caminho())));

    // The first packet's handler lets events run while more data comes in, as the station's
    // handlers do: the later packets wait for it and keep their order.
    QStringList recebidos;
    int emAndamento = 0;
    int maximo = 0;
    // The counter rises on entry and falls on exit, so a handler started inside another would push
    // maximo to 2. A nested delivery would also put "B" ahead of "fim de A" in the list. The last
    // two packets must come only once the handler of "A" has returned.
    connect(&leitor, &Leitor::pacote, this, [&](const QString &texto) {
        ++emAndamento;
        maximo = qMax(maximo, emAndamento);
        recebidos << texto;
        if (texto == QLatin1String("A")) {
            pty.envia("\x02" "B\r\x02" "C\r");
            pty.esperaLeitura();
            recebidos << QStringLiteral("fim de A");
        }
        --emAndamento;
    });
    QVERIFY(pty.envia("\x02" "A\r"));
    QTRY_COMPARE(recebidos.size(), 4);
    QCOMPARE(recebidos, (QStringList{QStringLiteral("A"), QStringLiteral("fim de A"), QStringLiteral("B"),
                                     QStringLiteral("C")}));
    QCOMPARE(maximo, 1);
}

void TstLeitorSerial::dispositivoQueSomeFechaOLeitor()
{
    auto pty = std::make_unique<Pty>();
    QVERIFY(pty->valido());
    LeitorSerial leitor(QStringLiteral("ComPort"));
    LampadaLeitor lampada;
    lampada.acompanha(&leitor);
    QSignalSpy erros(&leitor, &Leitor::erro);
    QVERIFY(AbrirLeitorSerial(&leitor, parametrosLeitor1(pty->caminho())));
    QVERIFY(lampada.acesa());
    pty.reset(); // the line goes away
    // The reader learns of the loss only while events are processed, hence the retrying check.
    // After it the lamp must be out and the error signalled exactly once.
    QTRY_VERIFY(!leitor.conectado());
    QVERIFY(!lampada.acesa());
    QCOMPARE(erros.count(), 1);
}

void TstLeitorSerial::dialogoMostraEDevolveConfiguracao()
{
    ConfiguracaoSerial c;
    c.porta = QStringLiteral("ttyS3");
    c.velocidade = 250000;
    c.bitsDados = QSerialPort::Data7;
    c.bitsParada = QSerialPort::OneAndHalfStop;
    c.paridade = QSerialPort::MarkParity;
    c.controleFluxo = QSerialPort::SoftwareControl;

    TF_ConfiguracaoPorta dialogo;
    dialogo.setConfiguracao(c);
    QCOMPARE(dialogo.cbPorta->currentText(), QStringLiteral("ttyS3"));
    QCOMPARE(dialogo.cbVelocidade->currentText(), QStringLiteral("250000"));
    QCOMPARE(dialogo.cbParidade->currentText(), QStringLiteral("Marca"));
    QCOMPARE(dialogo.configuracao(), c);

    dialogo.cbVelocidade->setCurrentText(QStringLiteral("abc"));
    // Text that is not a number does not become 0: the dialog returns the speed it was last given,
    // 250000.
    QCOMPARE(dialogo.configuracao().velocidade, 250000);
    dialogo.cbVelocidade->setCurrentIndex(dialogo.cbVelocidade->findText(QStringLiteral("4800")));
    dialogo.cbBitsParada->setCurrentIndex(dialogo.cbBitsParada->findText(QStringLiteral("2")));
    dialogo.cbControleFluxo->setCurrentIndex(0);
    const ConfiguracaoSerial editada = dialogo.configuracao();
    QCOMPARE(editada.velocidade, 4800);
    QCOMPARE(editada.bitsParada, QSerialPort::TwoStop);
    QCOMPARE(editada.controleFluxo, QSerialPort::NoFlowControl);
}

void TstLeitorSerial::botaoReconfiguraEReabre_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancelar") << false;
}

void TstLeitorSerial::botaoReconfiguraEReabre()
{
    QFETCH(bool, confirma);
    Pty pty;
    QVERIFY(pty.valido());
    LeitorSerial leitor(QStringLiteral("ComPortRFID"));
    QVERIFY(AbrirLeitorSerial2(&leitor, [&] {
        TParametrizacaoPeriferico p = parametrosLeitor2(pty.caminho());
        p.StringInicioLeitor2 = QStringLiteral("\x02");
        p.StringFimLeitor2 = QStringLiteral("\r");
        return p;
    }()));
    QSignalSpy conexao(&leitor, &Leitor::conexaoAlterada);
    QSignalSpy pacotes(&leitor, &Leitor::pacote);

    QWidget janela;
    janela.show();
    // ConfigurarLeitor() does not return until its dialog is answered, so the responder must exist
    // beforehand. The edits are made in both rows and only the button differs; Cancelar must throw
    // them away. A QVERIFY that fails in here leaves just the lambda, not the test.
    RespondeModal resposta([confirma](QWidget *caixa) {
        auto *dialogo = qobject_cast<TF_ConfiguracaoPorta *>(caixa);
        QVERIFY(dialogo);
        QCOMPARE(dialogo->cbVelocidade->currentText(), QStringLiteral("19200"));
        dialogo->cbVelocidade->setCurrentText(QStringLiteral("38400"));
        dialogo->cbParidade->setCurrentIndex(dialogo->cbParidade->findText(QStringLiteral("Ímpar")));
        QTest::mouseClick(confirma ? dialogo->btnOk : dialogo->btnCancelar, Qt::LeftButton);
    });
    ConfigurarLeitor(&leitor, &janela);
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());

    QVERIFY(leitor.conectado());
    // The port is closed and opened again even after Cancelar, so both rows give one false and one
    // true. The first connection is not counted, as the spies start after it.
    QCOMPARE(conexao.count(), 2);
    QCOMPARE(conexao.at(0).at(0).toBool(), false);
    QCOMPARE(conexao.at(1).at(0).toBool(), true);
    const qint32 velocidade = confirma ? 38400 : 19200;
    QCOMPARE(leitor.configuracao().velocidade, velocidade);
    QCOMPARE(leitor.configuracao().paridade, confirma ? QSerialPort::OddParity : QSerialPort::NoParity);
    // With OK the file must hold the new 38400, not the 19200 that was in use when the dialog came
    // up; with Cancelar it holds 19200.
    QCOMPARE(portIni().value("ComPortRFID/BaudRate").toString(), QString::number(velocidade));

    // The reader keeps framing with its strings.
    QVERIFY(pty.envia("\x02" "ABC\r"));
    QTRY_COMPARE(pacotes.count(), 1);
    QCOMPARE(pacotes.at(0).at(0).toString(), QStringLiteral("ABC"));
}

// The dialog and the window need a QApplication, which this macro creates when the test is built
// with Qt Widgets. The generated moc file has to be included below, because the class with
// Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TstLeitorSerial)
#include "tst_leitor_serial.moc"
