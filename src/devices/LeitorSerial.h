#pragma once
#include "devices/ConfiguracaoSerial.h"
#include "devices/Leitor.h"
#include "devices/MontadorPacotes.h"

#include <QElapsedTimer>
#include <QStringList>

class QSerialPort;

// A code reader on a serial port: the port with its settings and the packet assembler linked to
// it (the station's ComPort/ComDataPacket and ComPortRFID/ComDataPacketRFID pairs). The port is
// watched by Qt on the thread that owns this object (the user-interface thread), and packets are
// emitted there in order, one at a time: a packet that completes while a handler of pacote() is
// still running (it showed a box) waits until that handler returns
// (without an end string, what arrived meanwhile comes as one block, so as one packet). A line
// that fails while open (device unplugged) closes the reader: conexaoAlterada(false), erro().
class LeitorSerial : public Leitor
{
    Q_OBJECT
public:
    // nome is the object's name, which also names its PORT.INI section ("ComPort", "ComPortRFID").
    explicit LeitorSerial(const QString &nome, QObject *dono = nullptr);
    ~LeitorSerial() override;

    const ConfiguracaoSerial &configuracao() const { return m_configuracao; }
    // Takes effect at the next abre().
    void setConfiguracao(const ConfiguracaoSerial &configuracao) { m_configuracao = configuracao; }

    MontadorPacotes &montador() { return m_montador; }
    const MontadorPacotes &montador() const { return m_montador; }

    // Opens the port with the current settings (DTR and RTS lines off) and empties its buffers.
    // False when the port cannot be opened; ultimoErro() then says why.
    bool abre();
    void fecha() override;
    bool conectado() const override;
    // Discards what the port has received and not yet read, and what it has not yet sent.
    void limpaBuffers();
    QString ultimoErro() const { return m_ultimoErro; }
    // The line has received bytes that are not yet delivered as packets (read by nobody yet,
    // read and waiting for the packet being handled, or the start of a packet whose bytes are
    // still arriving): a key pressed now came after them.
    bool recebidoPorEntregar() const;

    // How long a packet's start counts as still arriving once the reader has taken what had come
    // and handed over the packets before it. A reader sends a packet's bytes within milliseconds
    // of each other; the margin is for a machine that stalls (the key waits no longer than the
    // station's own limit for a reader anyway), and a start left by noise holds nothing back
    // after it.
    static constexpr qint64 PacoteEmCursoMs = 1000;

private:
    void dadosRecebidos();
    void falhaPorta(int codigo);
    void descartaPendentes();

    QSerialPort *m_porta;
    ConfiguracaoSerial m_configuracao;
    MontadorPacotes m_montador;
    QStringList m_fila;
    QElapsedTimer m_ultimosBytes; // since the reader last took what had come
    QString m_ultimoErro;
    bool m_entregando = false;
    bool m_silencio = false;
};
