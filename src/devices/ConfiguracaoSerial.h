#pragma once
#include "devices/TParametrizacaoPeriferico.h"

#include <QSerialPort>
#include <QString>

class QSettings;

// The basic settings of a reader port: what PORT.INI keeps and the set-up dialog edits. A new
// reader starts at COM1, 9600 bit/s, 8 data bits, 1 stop bit, no parity, no flow control.
struct ConfiguracaoSerial
{
    QString porta = QStringLiteral("COM1");
    qint32 velocidade = 9600;
    QSerialPort::DataBits bitsDados = QSerialPort::Data8;
    QSerialPort::StopBits bitsParada = QSerialPort::OneStop;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::FlowControl controleFluxo = QSerialPort::NoFlowControl;

    bool operator==(const ConfiguracaoSerial &) const = default;
};

// Writes the settings into the INI section secao, keys in PORT.INI's vocabulary: Port,
// BaudRate ("110" ... "256000", or "Custom" with CustomBaudRate), StopBits ("1", "1.5", "2"),
// DataBits ("5" to "8"), Parity ("None", "Odd", "Even", "Mark", "Space") and FlowControl
// ("Hardware", "Software", "None").
void GravaSecaoPorta(QSettings &ini, const QString &secao, const ConfiguracaoSerial &configuracao);

// Reads the section over configuracao. A missing key keeps the current value; a value it does
// not know gives the key's fallback: 9600 bit/s (also for Custom without a usable
// CustomBaudRate), 1 stop bit, 8 data bits, no parity; an unknown or "Custom" FlowControl keeps
// the current flow control. Values are compared without regard to case.
void CarregaSecaoPorta(const QSettings &ini, const QString &secao, ConfiguracaoSerial &configuracao);

// The speeds PORT.INI names; any other is written as Custom.
const QList<qint32> &VelocidadesPadrao();

// Line settings of one reader in the workstation's device parameters.
struct ParametrosLinhaLeitor
{
    QString porta;
    int velocidade = 0;
    int bitsDados = 0;
    double bitsParada = 0;
    TParidadePeriferico paridade = ppNenhum;
    TControleFluxo controleFluxo = cfNenhum;
};

// The device parameters of reader 1 (numero 1) or reader 2 (numero 2).
ParametrosLinhaLeitor LinhaDoLeitor(const TParametrizacaoPeriferico &parametros, int numero);

// Applies device parameters over configuracao: the port name; the speed when it is 2400, 4800,
// 9600, 14400, 19200 or 38400, else unchanged; the data bits when 5 to 8, else unchanged; stop
// bits 1 and 1.5 as such and any other value as 2; parity and flow control one to one.
void AplicaParametrosLinha(const ParametrosLinhaLeitor &linha, ConfiguracaoSerial &configuracao);
