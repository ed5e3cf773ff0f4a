/*
 * Translates a reader port's settings between three forms: the ConfiguracaoSerial record, the text
 * values of an INI section and the line fields of the device parameters. The same name tables
 * serve writing and reading the INI, so a name that is written is also recognised when read. Both
 * loading routines write over an existing record, whose current values therefore survive an absent
 * key or a speed that is not accepted.
 */
#include "devices/ConfiguracaoSerial.h"

#include <QSettings>

namespace {

struct NomeValor
{
    const char *nome;
    int valor;
};

constexpr NomeValor kBitsParada[] = {
    {"1", QSerialPort::OneStop}, {"1.5", QSerialPort::OneAndHalfStop}, {"2", QSerialPort::TwoStop}};
constexpr NomeValor kBitsDados[] = {
    {"5", QSerialPort::Data5}, {"6", QSerialPort::Data6}, {"7", QSerialPort::Data7}, {"8", QSerialPort::Data8}};
constexpr NomeValor kParidade[] = {{"None", QSerialPort::NoParity},
                                   {"Odd", QSerialPort::OddParity},
                                   {"Even", QSerialPort::EvenParity},
                                   {"Mark", QSerialPort::MarkParity},
                                   {"Space", QSerialPort::SpaceParity}};
constexpr NomeValor kFluxo[] = {{"Hardware", QSerialPort::HardwareControl},
                                {"Software", QSerialPort::SoftwareControl},
                                {"None", QSerialPort::NoFlowControl}};

// A value absent from the table takes the first row's name, so row order matters: an unlisted
// parity is written as "None", an unlisted flow control as "Hardware".
template <std::size_t N>
QString nomeDe(const NomeValor (&tabela)[N], int valor)
{
    for (const NomeValor &item : tabela)
        if (item.valor == valor)
            return QLatin1String(item.nome);
    return QLatin1String(tabela[0].nome);
}

// The value named by texto, or padrao when the table has no such name.
template <std::size_t N>
int valorDe(const NomeValor (&tabela)[N], const QString &texto, int padrao)
{
    for (const NomeValor &item : tabela)
        if (texto.compare(QLatin1String(item.nome), Qt::CaseInsensitive) == 0)
            return item.valor;
    return padrao;
}

const QString kCustom = QStringLiteral("Custom");

} // namespace

// Decides in both directions: GravaSecaoPorta writes a listed speed as its number, and
// CarregaSecaoPorta accepts a plain number only from this list. It is built once, on the first
// call.
const QList<qint32> &VelocidadesPadrao()
{
    static const QList<qint32> velocidades = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                              19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return velocidades;
}

void GravaSecaoPorta(QSettings &ini, const QString &secao, const ConfiguracaoSerial &c)
{
    ini.beginGroup(secao);
    ini.setValue(QStringLiteral("Port"), c.porta);
    if (VelocidadesPadrao().contains(c.velocidade)) {
        ini.setValue(QStringLiteral("BaudRate"), QString::number(c.velocidade));
        // A CustomBaudRate left by an earlier save would otherwise stay beside a standard speed.
        ini.remove(QStringLiteral("CustomBaudRate"));
    } else {
        // A speed of 250000 is stored as BaudRate "Custom" with CustomBaudRate "250000".
        ini.setValue(QStringLiteral("BaudRate"), kCustom);
        ini.setValue(QStringLiteral("CustomBaudRate"), QString::number(c.velocidade));
    }
    ini.setValue(QStringLiteral("StopBits"), nomeDe(kBitsParada, c.bitsParada));
    ini.setValue(QStringLiteral("DataBits"), nomeDe(kBitsDados, c.bitsDados));
    ini.setValue(QStringLiteral("Parity"), nomeDe(kParidade, c.paridade));
    ini.setValue(QStringLiteral("FlowControl"), nomeDe(kFluxo, c.controleFluxo));
    ini.endGroup();
}

void CarregaSecaoPorta(const QSettings &ini, const QString &secao, ConfiguracaoSerial &c)
{
    // Full paths such as "ComPort/Parity" are built because beginGroup changes the QSettings
    // object, and ini is const here.
    const auto chave = [&secao](const char *nome) { return secao + u'/' + QLatin1String(nome); };
    const auto texto = [&](const char *nome) { return ini.value(chave(nome)).toString().trimmed(); };

    if (ini.contains(chave("Port")))
        c.porta = texto("Port");
    if (ini.contains(chave("BaudRate"))) {
        const QString velocidade = texto("BaudRate");
        // Set first so that whatever fails to match below ends here. A BaudRate of "250000" gives
        // 9600, because an unlisted number counts only through "Custom" and CustomBaudRate.
        c.velocidade = 9600;
        if (velocidade.compare(kCustom, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint32 personalizada = texto("CustomBaudRate").toInt(&ok);
            if (ok && personalizada > 0)
                c.velocidade = personalizada;
        } else {
            for (qint32 padrao : VelocidadesPadrao())
                if (velocidade == QString::number(padrao))
                    c.velocidade = padrao;
        }
    }
    if (ini.contains(chave("StopBits")))
        c.bitsParada = QSerialPort::StopBits(valorDe(kBitsParada, texto("StopBits"), QSerialPort::OneStop));
    if (ini.contains(chave("DataBits")))
        c.bitsDados = QSerialPort::DataBits(valorDe(kBitsDados, texto("DataBits"), QSerialPort::Data8));
    if (ini.contains(chave("Parity")))
        c.paridade = QSerialPort::Parity(valorDe(kParidade, texto("Parity"), QSerialPort::NoParity));
    if (ini.contains(chave("FlowControl")))
        c.controleFluxo = QSerialPort::FlowControl(valorDe(kFluxo, texto("FlowControl"), c.controleFluxo));
}

// Any numero other than 2 gives reader 1. The braces fill ParametrosLinhaLeitor by position, so
// the values must keep the order of its fields: port, speed, data bits, stop bits, parity, flow
// control.
ParametrosLinhaLeitor LinhaDoLeitor(const TParametrizacaoPeriferico &p, int numero)
{
    if (numero == 2)
        return {p.PortaComunicacaoLeitor2, p.BitsSegundosLeitor2, p.BitsDadosLeitor2,
                p.BitsParadaLeitor2,       p.ParidadeLeitor2,     p.ControleFluxoLeitor2};
    return {p.PortaComunicacaoLeitor, p.BitsSegundosLeitor, p.BitsDadosLeitor,
            p.BitsParadaLeitor,       p.ParidadeLeitor,     p.ControleFluxoLeitor};
}

void AplicaParametrosLinha(const ParametrosLinhaLeitor &linha, ConfiguracaoSerial &c)
{
    c.porta = linha.porta;
    // With 115200 in linha and 9600 in c, the record stays at 9600, even though PORT.INI can name
    // 115200.
    switch (linha.velocidade) {
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 19200:
    case 38400:
        c.velocidade = linha.velocidade;
        break;
    default:
        break;
    }
    // The cast works because the DataBits enumerators equal their bit counts; the range test keeps
    // other numbers out of the enum.
    if (linha.bitsDados >= 5 && linha.bitsDados <= 8)
        c.bitsDados = QSerialPort::DataBits(linha.bitsDados);
    // Stop bits cannot be cast the same way, since OneAndHalfStop has the value 3. Both 1.0 and
    // 1.5 have exact binary forms, so == is reliable here; a field left at its default of 0 ends
    // as TwoStop.
    if (linha.bitsParada == 1.0)
        c.bitsParada = QSerialPort::OneStop;
    else if (linha.bitsParada == 1.5)
        c.bitsParada = QSerialPort::OneAndHalfStop;
    else
        c.bitsParada = QSerialPort::TwoStop;
    // There is no default case, so a value outside the enumerators leaves the record's parity as
    // it was; the flow control switch below does the same.
    switch (linha.paridade) {
    case ppNenhum:
        c.paridade = QSerialPort::NoParity;
        break;
    case ppPar:
        c.paridade = QSerialPort::EvenParity;
        break;
    case ppImpar:
        c.paridade = QSerialPort::OddParity;
        break;
    case ppMarca:
        c.paridade = QSerialPort::MarkParity;
        break;
    case ppEspaco:
        c.paridade = QSerialPort::SpaceParity;
        break;
    }
    switch (linha.controleFluxo) {
    case cfNenhum:
        c.controleFluxo = QSerialPort::NoFlowControl;
        break;
    case cfHardware:
        c.controleFluxo = QSerialPort::HardwareControl;
        break;
    case cfSoftware:
        c.controleFluxo = QSerialPort::SoftwareControl;
        break;
    }
}
