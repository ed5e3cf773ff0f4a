#include "devices/LeitorSerial.h"

#include "platform/Plataforma.h"

#include <QPointer>
#include <QSerialPort>

LeitorSerial::LeitorSerial(const QString &nome, QObject *dono) : Leitor(dono), m_porta(new QSerialPort(this))
{
    setObjectName(nome);
    connect(m_porta, &QSerialPort::readyRead, this, &LeitorSerial::dadosRecebidos);
    connect(m_porta, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError codigo) { falhaPorta(codigo); });
}

LeitorSerial::~LeitorSerial()
{
    // Closed quietly: nobody listens to a reader that is going away.
    blockSignals(true);
    m_porta->close();
}

bool LeitorSerial::conectado() const { return m_porta->isOpen(); }

bool LeitorSerial::abre()
{
    if (m_porta->isOpen())
        return true;
    descartaPendentes();
    m_ultimoErro.clear();

    const ConfiguracaoSerial &c = m_configuracao;
    m_porta->setPortName(plataforma::caminhoDispositivoSerial(c.porta));
    m_porta->setBaudRate(c.velocidade);
    m_porta->setDataBits(c.bitsDados);
    m_porta->setParity(c.paridade);
    m_porta->setStopBits(c.bitsParada);
    m_porta->setFlowControl(c.controleFluxo);

    // Failures while opening are reported once, below, and not through erro().
    m_silencio = true;
    const bool aberta = m_porta->open(QIODevice::ReadWrite);
    if (aberta) {
        // A device without modem lines (a pty, some adapters) refuses these; the port still works.
        m_porta->setDataTerminalReady(false);
        if (c.controleFluxo != QSerialPort::HardwareControl)
            m_porta->setRequestToSend(false);
        m_porta->clear();
    } else {
        m_ultimoErro = m_porta->errorString();
    }
    m_porta->clearError();
    m_silencio = false;

    if (!aberta) {
        Q_EMIT erro(m_ultimoErro);
        return false;
    }
    Q_EMIT conexaoAlterada(true);
    return true;
}

void LeitorSerial::fecha()
{
    if (!m_porta->isOpen())
        return;
    m_porta->close();
    descartaPendentes();
    Q_EMIT conexaoAlterada(false);
}

bool LeitorSerial::recebidoPorEntregar() const
{
    if (!m_porta->isOpen())
        return false;
    return !m_fila.isEmpty() || m_porta->bytesAvailable() > 0 || plataforma::bytesPorLer(m_porta->handle()) > 0
           || (m_montador.emPacote() && m_ultimosBytes.isValid() && m_ultimosBytes.elapsed() < PacoteEmCursoMs);
}

void LeitorSerial::limpaBuffers()
{
    if (m_porta->isOpen())
        m_porta->clear();
}

void LeitorSerial::descartaPendentes()
{
    m_montador.limpa();
    m_fila.clear();
}

void LeitorSerial::dadosRecebidos()
{
    // While a packet is being handled the port is not read: Qt keeps what arrives and does not
    // signal it again, so the loop below takes it once that handler has returned.
    if (m_entregando)
        return;
    const QPointer<LeitorSerial> vivo(this);
    struct Entrega
    {
        const QPointer<LeitorSerial> &leitor;
        ~Entrega()
        {
            if (leitor)
                leitor->m_entregando = false;
        }
    } entrega{vivo};
    m_entregando = true;
    for (;;) {
        if (m_fila.isEmpty()) {
            if (!m_porta->isOpen() || m_porta->bytesAvailable() == 0)
                break;
            m_fila << m_montador.recebe(m_porta->readAll());
            continue;
        }
        Q_EMIT pacote(m_fila.takeFirst());
        if (!vivo)
            return; // a handler destroyed the reader
    }
    // Counted from here, not from when its bytes were read: the packets before it may have kept
    // the station busy for longer than its rest takes to come.
    m_ultimosBytes.start();
}

void LeitorSerial::falhaPorta(int codigo)
{
    if (codigo == QSerialPort::NoError || m_silencio)
        return;
    const QString texto = m_porta->errorString();
    m_porta->clearError();
    // The device went away (unplugged adapter, hung-up line): it stays readable and every read
    // fails, so the reader cannot go on and would only spin.
    if (codigo == QSerialPort::ResourceError || codigo == QSerialPort::ReadError)
        fecha();
    Q_EMIT erro(texto);
}
