/*
 * Tests how serial port settings travel between ConfiguracaoSerial, INI files, a LeitorSerial and
 * the parameters stored for a peripheral. The configuracao helper builds both inputs and expected
 * values, and QCOMPARE prints them through the toString specialisation. The first tests write and
 * read INI sections directly, while the later ones go through GravarConfiguracaoPorta and
 * CarregarConfiguracaoPorta, which take the section name from the reader. initTestCase must
 * redirect TMPDIR before a test asks for the settings folder, so that the folder tests act inside
 * the directory of m_temp.
 */
#include "devices/ConfiguracaoSerial.h"
#include "devices/LeitorSerial.h"
#include "devices/RotinasLeitor.h"
#include "platform/Plataforma.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Makes the type known to QVariant, so that the data tables can have columns of it.
Q_DECLARE_METATYPE(ConfiguracaoSerial)

namespace {

// Fills all six fields in one expression. The port comes last with a default, so rows that are not
// about the port can leave it out.
ConfiguracaoSerial configuracao(qint32 velocidade, QSerialPort::DataBits dados, QSerialPort::StopBits parada,
                                QSerialPort::Parity paridade, QSerialPort::FlowControl fluxo,
                                const QString &porta = QStringLiteral("COM1"))
{
    ConfiguracaoSerial c;
    c.porta = porta;
    c.velocidade = velocidade;
    c.bitsDados = dados;
    c.bitsParada = parada;
    c.paridade = paridade;
    c.controleFluxo = fluxo;
    return c;
}

} // namespace

namespace QTest {
// Used by QCOMPARE to describe both values when they differ. Qt Test releases the text with
// delete[], which is why it is allocated with qstrdup.
template <>
char *toString(const ConfiguracaoSerial &c)
{
    // The enums are printed as their numbers. In QSerialPort OneAndHalfStop is 3 and TwoStop is 2,
    // so stop=3 in a failure message means 1.5 stop bits.
    return qstrdup(QStringLiteral("%1 %2 %3 stop=%4 par=%5 fluxo=%6")
                       .arg(c.porta)
                       .arg(c.velocidade)
                       .arg(int(c.bitsDados))
                       .arg(int(c.bitsParada))
                       .arg(int(c.paridade))
                       .arg(int(c.controleFluxo))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TstConfiguracaoSerial : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void gravaEReleSecao_data();
    void gravaEReleSecao();
    void textosGravados();
    void leValoresDesconhecidos_data();
    void leValoresDesconhecidos();
    void gravarConfiguracaoPortaNaPastaOuNaPadrao();
    void parametrosDoLeitor_data();
    void parametrosDoLeitor();
    void linhaDoLeitor2UsaCamposDoLeitor2();
    void pastaConfiguracaoCriadaSempre();
    void pastaQueOutrosEscrevemNaoEUsada();
    void pastaDeOutroUsuarioNaoBloqueia();

private:
    // Holds the INI files named through arquivo and, by way of TMPDIR, the settings folder. It is
    // removed with its content when the test object is destroyed.
    QTemporaryDir m_temp;
    QString arquivo(const QString &nome) const { return m_temp.filePath(nome); }
};

void TstConfiguracaoSerial::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // The settings folder lives under the temporary folder: keep it inside this test's own.
    qputenv("TMPDIR", m_temp.path().toLocal8Bit());
}

void TstConfiguracaoSerial::gravaEReleSecao_data()
{
    // Taken together, the rows use 5 to 8 data bits, the three stop bit settings and the three
    // flow controls, so a value missing from either the writing or the reading side shows up.
    QTest::addColumn<ConfiguracaoSerial>("gravada");
    QTest::newRow("padrão") << ConfiguracaoSerial();
    QTest::newRow("velocidade da lista, 7E2 hardware")
        << configuracao(115200, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity,
                        QSerialPort::HardwareControl, QStringLiteral("/dev/ttyUSB0"));
    // 250000 is not one of the listed speeds, so this row goes through the Custom text and the
    // separate CustomBaudRate key.
    QTest::newRow("velocidade própria, 5O1,5 software")
        << configuracao(250000, QSerialPort::Data5, QSerialPort::OneAndHalfStop, QSerialPort::OddParity,
                        QSerialPort::SoftwareControl, QStringLiteral("COM3"));
    QTest::newRow("marca e espaço")
        << configuracao(14400, QSerialPort::Data6, QSerialPort::OneStop, QSerialPort::MarkParity,
                        QSerialPort::NoFlowControl);
    QTest::newRow("espaço")
        << configuracao(256000, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::SpaceParity,
                        QSerialPort::NoFlowControl);
}

void TstConfiguracaoSerial::gravaEReleSecao()
{
    QFETCH(ConfiguracaoSerial, gravada);
    const QString caminho = arquivo(QStringLiteral("ida-e-volta.ini"));
    // The rows share one file name; starting without the file keeps a value of the previous row
    // from standing in for one that was not written.
    QFile::remove(caminho);
    {
        // The inner scope destroys this QSettings before the reading starts, and its destructor
        // writes pending changes to the file.
        QSettings ini(caminho, QSettings::IniFormat);
        GravaSecaoPorta(ini, QStringLiteral("ComPortRFID"), gravada);
    }
    // Read over settings that differ in every value, so nothing passes by staying as it was.
    ConfiguracaoSerial lida = configuracao(1200, QSerialPort::Data6, QSerialPort::TwoStop, QSerialPort::MarkParity,
                                           QSerialPort::HardwareControl, QStringLiteral("X"));
    // The starting value already has hardware control. For a row that saves the same, it is
    // switched to software, so that the expected value has to come from the file.
    if (gravada.controleFluxo == QSerialPort::HardwareControl)
        lida.controleFluxo = QSerialPort::SoftwareControl;
    const QSettings ini(caminho, QSettings::IniFormat);
    CarregaSecaoPorta(ini, QStringLiteral("ComPortRFID"), lida);
    QCOMPARE(lida, gravada);
}

void TstConfiguracaoSerial::textosGravados()
{
    const QString caminho = arquivo(QStringLiteral("textos.ini"));
    {
        QSettings ini(caminho, QSettings::IniFormat);
        // Picks values whose stored form is easy to get wrong: 1.5 stop bits must not be saved as
        // the enum number 3, and the unlisted speed is split over two keys.
        GravaSecaoPorta(ini, QStringLiteral("ComPort"),
                        configuracao(250000, QSerialPort::Data7, QSerialPort::OneAndHalfStop, QSerialPort::OddParity,
                                     QSerialPort::SoftwareControl, QStringLiteral("COM3")));
    }
    {
        const QSettings ini(caminho, QSettings::IniFormat);
        QCOMPARE(ini.value("ComPort/Port").toString(), QStringLiteral("COM3"));
        QCOMPARE(ini.value("ComPort/BaudRate").toString(), QStringLiteral("Custom"));
        QCOMPARE(ini.value("ComPort/CustomBaudRate").toString(), QStringLiteral("250000"));
        QCOMPARE(ini.value("ComPort/StopBits").toString(), QStringLiteral("1.5"));
        QCOMPARE(ini.value("ComPort/DataBits").toString(), QStringLiteral("7"));
        QCOMPARE(ini.value("ComPort/Parity").toString(), QStringLiteral("Odd"));
        QCOMPARE(ini.value("ComPort/FlowControl").toString(), QStringLiteral("Software"));
    }
    {
        // A speed of the list later: CustomBaudRate belongs only to Custom.
        QSettings ini(caminho, QSettings::IniFormat);
        GravaSecaoPorta(ini, QStringLiteral("ComPort"), ConfiguracaoSerial());
    }
    const QSettings ini(caminho, QSettings::IniFormat);
    QCOMPARE(ini.value("ComPort/BaudRate").toString(), QStringLiteral("9600"));
    // The section is updated in place, so leaving the key out of the second write is not enough:
    // the 250000 from the first write has to be removed.
    QVERIFY(!ini.contains("ComPort/CustomBaudRate"));
}

void TstConfiguracaoSerial::leValoresDesconhecidos_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // The settings after reading, so it repeats the values of atual wherever the content must not
    // change them.
    QTest::addColumn<ConfiguracaoSerial>("esperada");

    // Every case reads over this.
    const ConfiguracaoSerial atual = configuracao(19200, QSerialPort::Data7, QSerialPort::TwoStop,
                                                  QSerialPort::EvenParity, QSerialPort::HardwareControl,
                                                  QStringLiteral("COM4"));
    // The test reads ComPort and the file just has ComPortRFID, so neither COM9 nor 1200 may
    // appear in the result.
    QTest::newRow("sem seção: nada muda") << QByteArray("[ComPortRFID]\nPort=COM9\nBaudRate=1200\n") << atual;
    QTest::newRow("chaves ausentes: nada muda") << QByteArray("[ComPort]\n") << atual;
    // An unknown text is not treated like an absent key: speed, data bits, stop bits and parity
    // fall back to 9600, 8, 1 and none, while flow control still has its earlier value, hardware.
    // 12345 counts as unknown because a speed outside the list needs BaudRate=Custom.
    QTest::newRow("todos desconhecidos")
        << QByteArray("[ComPort]\nBaudRate=12345\nStopBits=3\nDataBits=9\nParity=Impar\nFlowControl=RTS\n")
        << configuracao(9600, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity,
                        QSerialPort::HardwareControl, QStringLiteral("COM4"));
    // A key with nothing after the equals sign counts as unknown text and gives the same
    // fallbacks, not as an absent key that keeps the current value.
    QTest::newRow("vazios")
        << QByteArray("[ComPort]\nBaudRate=\nStopBits=\nDataBits=\nParity=\nFlowControl=\n")
        << configuracao(9600, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity,
                        QSerialPort::HardwareControl, QStringLiteral("COM4"));
    // Custom without a usable number gives 9600 and not the current 19200. The other settings
    // stay, since their keys are absent; the next row shows the same for a number that cannot be
    // parsed.
    QTest::newRow("Custom sem velocidade própria")
        << QByteArray("[ComPort]\nBaudRate=Custom\n")
        << configuracao(9600, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity,
                        QSerialPort::HardwareControl, QStringLiteral("COM4"));
    QTest::newRow("Custom com velocidade inválida")
        << QByteArray("[ComPort]\nBaudRate=Custom\nCustomBaudRate=rapido\n")
        << configuracao(9600, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity,
                        QSerialPort::HardwareControl, QStringLiteral("COM4"));
    // The listed speed wins: CustomBaudRate is ignored unless BaudRate says Custom, so a leftover
    // 250000 does no harm.
    QTest::newRow("velocidade própria só com Custom")
        << QByteArray("[ComPort]\nBaudRate=4800\nCustomBaudRate=250000\n")
        << configuracao(4800, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity,
                        QSerialPort::HardwareControl, QStringLiteral("COM4"));
    QTest::newRow("sem distinguir maiúsculas")
        << QByteArray("[ComPort]\nBaudRate=custom\nCustomBaudRate=250000\nParity=odd\nFlowControl=SOFTWARE\n")
        << configuracao(250000, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::OddParity,
                        QSerialPort::SoftwareControl, QStringLiteral("COM4"));
    // The Custom flow control leaves the current one in place without stopping the rest of the
    // section: the port still changes from COM4 to COM7.
    QTest::newRow("fluxo Custom mantém o atual")
        << QByteArray("[ComPort]\nPort=COM7\nFlowControl=Custom\n")
        << configuracao(19200, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity,
                        QSerialPort::HardwareControl, QStringLiteral("COM7"));
    QTest::newRow("fluxo None")
        << QByteArray("[ComPort]\nFlowControl=None\nStopBits=1.5\nDataBits=5\n")
        << configuracao(19200, QSerialPort::Data5, QSerialPort::OneAndHalfStop, QSerialPort::EvenParity,
                        QSerialPort::NoFlowControl, QStringLiteral("COM4"));
}

void TstConfiguracaoSerial::leValoresDesconhecidos()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(ConfiguracaoSerial, esperada);

    const QString caminho = arquivo(QStringLiteral("escrito-a-mao.ini"));
    QFile f(caminho);
    // Written as raw bytes instead of through GravaSecaoPorta, so that the file can hold texts
    // which the writer would not produce.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    // Closing flushes the buffered bytes to disk before QSettings opens the same path.
    f.close();

    // Must stay equal to atual in the data function. The rows take their unchanged values from
    // there, so altering one place alone breaks them.
    ConfiguracaoSerial lida = configuracao(19200, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity,
                                           QSerialPort::HardwareControl, QStringLiteral("COM4"));
    const QSettings ini(caminho, QSettings::IniFormat);
    CarregaSecaoPorta(ini, QStringLiteral("ComPort"), lida);
    QCOMPARE(lida, esperada);
}

void TstConfiguracaoSerial::gravarConfiguracaoPortaNaPastaOuNaPadrao()
{
    // The name of the reader is also the INI section it is saved under, which is why the values
    // are looked up below ComPortRFID.
    LeitorSerial leitor(QStringLiteral("ComPortRFID"));
    leitor.setConfiguracao(configuracao(4800, QSerialPort::Data7, QSerialPort::OneStop, QSerialPort::EvenParity,
                                        QSerialPort::NoFlowControl, QStringLiteral("COM8")));

    QTemporaryDir outra;
    // outra.path() has no slash at the end, so the function itself has to join folder and file
    // name.
    GravarConfiguracaoPorta(leitor, outra.path(), QStringLiteral("PORT.INI"));
    QCOMPARE(QSettings(outra.filePath("PORT.INI"), QSettings::IniFormat).value("ComPortRFID/Port").toString(),
             QStringLiteral("COM8"));

    // A folder made up of blanks counts as not given, and the file goes to the default settings
    // folder.
    GravarConfiguracaoPorta(leitor, QStringLiteral("  "), QStringLiteral("PORT.INI"));
    // Plain concatenation works because PastaConfiguracao returns its path with a trailing slash.
    const QString padrao = PastaConfiguracao() + QStringLiteral("PORT.INI");
    QCOMPARE(QSettings(padrao, QSettings::IniFormat).value("ComPortRFID/BaudRate").toString(), QStringLiteral("4800"));

    // Read back by the reader's own name.
    LeitorSerial outro(QStringLiteral("ComPortRFID"));
    CarregarConfiguracaoPorta(outro, padrao);
    // Compares the whole configuration, so a field lost on the way through the file would be
    // noticed even if port and speed are right.
    QCOMPARE(outro.configuracao(), leitor.configuracao());

    // A folder that cannot be written is no error.
    GravarConfiguracaoPorta(leitor, QStringLiteral("/proc/nao-existe"), QStringLiteral("PORT.INI"));
}

void TstConfiguracaoSerial::parametrosDoLeitor_data()
{
    QTest::addColumn<int>("velocidade");
    QTest::addColumn<int>("bitsDados");
    // A double, since 1.5 is one of the possible values.
    QTest::addColumn<double>("bitsParada");
    // Parity and flow control travel through the table as int and are cast back to their enums in
    // parametrosDoLeitor.
    QTest::addColumn<int>("paridade");
    QTest::addColumn<int>("fluxo");
    QTest::addColumn<ConfiguracaoSerial>("esperada");

    // Every case applies over 1200 bit/s, 6 data bits, 1 stop bit.
    const auto esperada = [](qint32 v, QSerialPort::DataBits d, QSerialPort::StopBits s, QSerialPort::Parity p,
                             QSerialPort::FlowControl f) { return configuracao(v, d, s, p, f, QStringLiteral("COM2")); };
    // These speeds are taken over from the parameters as they are.
    for (int v : {2400, 4800, 9600, 14400, 19200, 38400})
        QTest::addRow("velocidade %d", v)
            << v << 8 << 1.0 << int(ppNenhum) << int(cfNenhum)
            << esperada(v, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    // Speeds outside that list leave the current 1200 in place, while the port and the other
    // settings are still applied. This covers 115200 and 57600 as well, although gravaEReleSecao
    // can store 115200 in a file. The last one, 1200 * 7, is 8400.
    for (int v : {115200, 57600, 0, 1200 * 7})
        QTest::addRow("velocidade %d mantém a atual", v)
            << v << 8 << 1.0 << int(ppNenhum) << int(cfNenhum)
            << esperada(1200, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    QTest::newRow("5 bits de dados") << 9600 << 5 << 1.0 << int(ppNenhum) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data5, QSerialPort::OneStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    // Data bits outside 5 to 8 keep the current 6, here for 9 and in the next row for 0. Reading
    // an INI file differs: there an unknown DataBits gives 8.
    QTest::newRow("9 bits de dados mantém") << 9600 << 9 << 1.0 << int(ppNenhum) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data6, QSerialPort::OneStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    QTest::newRow("0 bits de dados mantém") << 9600 << 0 << 1.0 << int(ppNenhum) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data6, QSerialPort::OneStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    QTest::newRow("parada 1,5") << 9600 << 8 << 1.5 << int(ppNenhum) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data8, QSerialPort::OneAndHalfStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    QTest::newRow("parada 2") << 9600 << 8 << 2.0 << int(ppNenhum) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data8, QSerialPort::TwoStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    // Zero does not keep the current single stop bit, as a zero speed or zero data bits keep
    // theirs; it ends as two stop bits.
    QTest::newRow("parada 0 (coluna nula)") << 9600 << 8 << 0.0 << int(ppNenhum) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data8, QSerialPort::TwoStop, QSerialPort::NoParity, QSerialPort::NoFlowControl);
    QTest::newRow("par, hardware") << 9600 << 7 << 1.0 << int(ppPar) << int(cfHardware)
        << esperada(9600, QSerialPort::Data7, QSerialPort::OneStop, QSerialPort::EvenParity, QSerialPort::HardwareControl);
    QTest::newRow("ímpar, software") << 9600 << 7 << 1.0 << int(ppImpar) << int(cfSoftware)
        << esperada(9600, QSerialPort::Data7, QSerialPort::OneStop, QSerialPort::OddParity, QSerialPort::SoftwareControl);
    QTest::newRow("marca") << 9600 << 7 << 1.0 << int(ppMarca) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data7, QSerialPort::OneStop, QSerialPort::MarkParity, QSerialPort::NoFlowControl);
    QTest::newRow("espaço") << 9600 << 7 << 1.0 << int(ppEspaco) << int(cfNenhum)
        << esperada(9600, QSerialPort::Data7, QSerialPort::OneStop, QSerialPort::SpaceParity, QSerialPort::NoFlowControl);
}

void TstConfiguracaoSerial::parametrosDoLeitor()
{
    QFETCH(int, velocidade);
    QFETCH(int, bitsDados);
    QFETCH(double, bitsParada);
    QFETCH(int, paridade);
    QFETCH(int, fluxo);
    QFETCH(ConfiguracaoSerial, esperada);

    // No row asks for 1200 bit/s or 6 data bits, so finding either in the result means that the
    // current value was kept.
    ConfiguracaoSerial c = configuracao(1200, QSerialPort::Data6, QSerialPort::OneStop, QSerialPort::MarkParity,
                                        QSerialPort::SoftwareControl, QStringLiteral("COM1"));
    // The port is COM2 in each row while the target starts with COM1, so each row also checks that
    // the port is copied.
    ParametrosLinhaLeitor linha;
    linha.porta = QStringLiteral("COM2");
    linha.velocidade = velocidade;
    linha.bitsDados = bitsDados;
    linha.bitsParada = bitsParada;
    linha.paridade = TParidadePeriferico(paridade);
    linha.controleFluxo = TControleFluxo(fluxo);
    AplicaParametrosLinha(linha, c);
    QCOMPARE(c, esperada);
}

void TstConfiguracaoSerial::linhaDoLeitor2UsaCamposDoLeitor2()
{
    // The two readers differ in each field set here, so a value taken from the wrong reader cannot
    // go unnoticed.
    TParametrizacaoPeriferico p;
    p.PortaComunicacaoLeitor = QStringLiteral("COM1");
    p.BitsSegundosLeitor = 4800;
    p.BitsDadosLeitor = 7;
    p.BitsParadaLeitor = 2;
    p.ParidadeLeitor = ppPar;
    p.ControleFluxoLeitor = cfHardware;
    p.PortaComunicacaoLeitor2 = QStringLiteral("COM2");
    p.BitsSegundosLeitor2 = 19200;
    p.BitsDadosLeitor2 = 5;
    p.BitsParadaLeitor2 = 1.5;
    p.ParidadeLeitor2 = ppMarca;
    p.ControleFluxoLeitor2 = cfSoftware;

    // The second argument selects the fields: 1 reads those without a suffix, 2 those ending in 2.
    const ParametrosLinhaLeitor um = LinhaDoLeitor(p, 1);
    QCOMPARE(um.porta, QStringLiteral("COM1"));
    QCOMPARE(um.velocidade, 4800);
    QCOMPARE(um.bitsDados, 7);
    QCOMPARE(um.bitsParada, 2.0);
    QCOMPARE(um.paridade, ppPar);
    QCOMPARE(um.controleFluxo, cfHardware);
    const ParametrosLinhaLeitor dois = LinhaDoLeitor(p, 2);
    QCOMPARE(dois.porta, QStringLiteral("COM2"));
    QCOMPARE(dois.velocidade, 19200);
    QCOMPARE(dois.bitsDados, 5);
    QCOMPARE(dois.bitsParada, 1.5);
    QCOMPARE(dois.paridade, ppMarca);
    QCOMPARE(dois.controleFluxo, cfSoftware);
}

void TstConfiguracaoSerial::pastaConfiguracaoCriadaSempre()
{
    // The user id in the folder name keeps users who share a temporary directory apart. The
    // trailing slash is part of the expected result, as callers append file names to it directly.
    const QString esperada = QDir(m_temp.path()).filePath(QStringLiteral("MEROVANT-") + plataforma::idUsuario()) + u'/';
    // An earlier test may already have created the folder; removing it makes the next call start
    // from nothing.
    QDir(esperada).removeRecursively();
    QCOMPARE(PastaConfiguracao(), esperada);
    QVERIFY(QFileInfo(esperada).isDir());
    // Masks the read and write bits of group and others and expects none of them to be set.
    QCOMPARE(QFileInfo(esperada).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup
                                                  | QFile::WriteGroup),
             QFile::Permissions());

    // Deletes the folder while the program runs. The second call has to create it again, so
    // returning a remembered path would not be enough.
    QVERIFY(QDir(esperada).removeRecursively());
    QCOMPARE(PastaConfiguracao(), esperada);
    QVERIFY(QFileInfo(esperada).isDir());
}

void TstConfiguracaoSerial::pastaQueOutrosEscrevemNaoEUsada()
{
    const QString pasta = PastaConfiguracao();
    const QString arquivoIni = pasta + QStringLiteral("PORT.INI");
    {
        // Both values differ from the defaults, so a load that used this file would be visible in
        // the reader.
        QSettings ini(arquivoIni, QSettings::IniFormat);
        ini.setValue("ComPort/Port", "/dev/ttyPlantado");
        ini.setValue("ComPort/BaudRate", "1200");
    }
    // Kept so that the folder can get exactly these permissions back further down.
    const QFile::Permissions privada = QFileInfo(pasta).permissions();
    // With write access for group and others, the folder must no longer be used, neither for
    // reading nor for writing.
    QVERIFY(QFile::setPermissions(pasta, privada | QFile::WriteOther | QFile::WriteGroup));

    LeitorSerial leitor(QStringLiteral("ComPort"));
    CarregarConfiguracaoPorta(leitor, arquivoIni);
    // The load is skipped without an exception and the reader keeps its default settings.
    QCOMPARE(leitor.configuracao(), ConfiguracaoSerial());
    GravarConfiguracaoPorta(leitor, pasta, QStringLiteral("PORT.INI"));
    // The save must be skipped too: the reader holds 9600 by default, so a write would have
    // replaced the 1200.
    QCOMPARE(QSettings(arquivoIni, QSettings::IniFormat).value("ComPort/BaudRate").toString(), QStringLiteral("1200"));

    // The same file loads once the permissions are back, which shows that they caused the refusal
    // and not the content. It also leaves the folder usable for the next test.
    QVERIFY(QFile::setPermissions(pasta, privada));
    CarregarConfiguracaoPorta(leitor, arquivoIni);
    QCOMPARE(leitor.configuracao().velocidade, 1200);
}

void TstConfiguracaoSerial::pastaDeOutroUsuarioNaoBloqueia()
{
    // On a terminal server another user got there first and kept the folder to himself.
    QDir(PastaConfiguracao()).removeRecursively();
    // The same folder name without the user id at the end, so it is a sibling of the folder that
    // PastaConfiguracao returns.
    const QString deOutro = QDir(m_temp.path()).filePath(QStringLiteral("MEROVANT"));
    QVERIFY(QDir().mkpath(deOutro));
    QVERIFY(QFile::setPermissions(deOutro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Changing the owner needs root. For other users the folder stays their own, and the test then
    // just checks that the path used is a different one.
    if (plataforma::idUsuario() == QLatin1String("0"))
        QCOMPARE(::chown(QFile::encodeName(deOutro).constData(), 65534, 65534), 0);

    LeitorSerial leitor(QStringLiteral("ComPort"));
    ConfiguracaoSerial c;
    c.velocidade = 4800;
    leitor.setConfiguracao(c);
    GravarConfiguracaoPorta(leitor, QString(), QStringLiteral("PORT.INI"));
    // The slash matters: the folder with the user id begins with the same word, so comparing
    // without it would wrongly count as being inside deOutro.
    QVERIFY(!PastaConfiguracao().startsWith(deOutro + u'/'));
    LeitorSerial relido(QStringLiteral("ComPort"));
    CarregarConfiguracaoPorta(relido, PastaConfiguracao() + QStringLiteral("PORT.INI"));
    // A new reader starts at the default speed of 9600, so 4800 can only have come from the file
    // just saved.
    QCOMPARE(relido.configuracao().velocidade, 4800);
}

QTEST_GUILESS_MAIN(TstConfiguracaoSerial)
#include "tst_configuracao_serial.moc"
