/*
 * Serves scripted HTTP answers from background threads with blocking socket calls, without an
 * event loop. The constructor starts an accepting thread and waits for its port; that thread
 * starts one more for each connection, which reads a request, counts it and answers by mode. A
 * shared stop flag is polled in the waiting and sending loops, so the destructor can end the
 * threads and join them before the state they use is freed.
 */
#include "support/ServidorHostil.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Reads one request whole; false when the client left first.
bool lePedido(QTcpSocket &s, const std::atomic<bool> &parar)
{
    QByteArray dados;
    qsizetype fim = -1;
    while ((fim = dados.indexOf("\r\n\r\n")) < 0) {
        // A wait that merely times out on a live connection is no failure: the loop goes round,
        // checking the stop flag about every 100 ms.
        if (parar || (!s.waitForReadyRead(100) && s.state() != QAbstractSocket::ConnectedState))
            return false;
        dados += s.readAll();
    }
    qsizetype tamanho = 0;
    for (const QByteArray &linha : dados.left(fim).split('\n')) {
        if (linha.toLower().startsWith("content-length:"))
            tamanho = linha.mid(15).trimmed().toLongLong();
    }
    // Part of the body may have come with the headers. With fim = 120, 134 bytes read and a length
    // of 27, 134 - 120 - 4 = 10 are already here and 17 are missing.
    qsizetype falta = tamanho - (dados.size() - fim - 4);
    while (falta > 0) {
        if (parar || (!s.waitForReadyRead(100) && s.state() != QAbstractSocket::ConnectedState))
            return false;
        falta -= s.readAll().size();
    }
    return true;
}

// False when the client is gone.
bool escreve(QTcpSocket &s, const QByteArray &dados)
{
    if (s.write(dados) != dados.size())
        return false;
    // write() only fills Qt's buffer; draining it here paces the endless modes to the client and
    // makes the single bytes of goteja() leave one by one. A client that takes nothing for 1 s
    // counts as gone.
    while (s.bytesToWrite() > 0) {
        if (!s.waitForBytesWritten(1000))
            return false;
    }
    return s.state() == QAbstractSocket::ConnectedState;
}

bool goteja(QTcpSocket &s, const QByteArray &dados, const std::atomic<bool> &parar)
{
    for (char c : dados) {
        if (parar || !escreve(s, QByteArray(1, c)))
            return false;
        // The 27-byte body takes about 10.8 s at this pace. The stop flag is seen between bytes,
        // so stopping waits for one pause at most.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    return true;
}

void atende(qintptr descritor, const QByteArray &modo, const std::atomic<bool> &parar, std::atomic<int> &pedidos)
{
    QTcpSocket s;
    s.setSocketDescriptor(descritor);
    const QByteArray corpo = R"({"msg":"ok","success":true})";
    const QByteArray inicio = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(corpo.size()) + "\r\n\r\n";
    while (!parar && lePedido(s, parar)) {
        // Counted once the request is whole and before the answer, so a request the client then
        // abandons still counts.
        ++pedidos;
        if (modo == "goteja") {
            goteja(s, inicio + corpo, parar);
        } else if (modo == "goteja_corpo") {
            if (escreve(s, inicio))
                goteja(s, corpo, parar);
        } else if (modo == "sem_fim" || modo == "chunked_sem_fim") {
            const bool chunked = modo == "chunked_sem_fim";
            const QByteArray bloco(64 * 1024, 'x');
            bool vivo = escreve(s, chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            // Each chunk starts with its size in hexadecimal: 65536 is written as 10000.
            while (vivo && !parar)
                vivo = escreve(s, chunked ? QByteArray::number(bloco.size(), 16) + "\r\n" + bloco + "\r\n" : bloco);
        } else if (modo == "50MB") {
            // 52428800 bytes are exactly 800 blocks of 65536, so the body matches the announced
            // length. Changing either size must keep it a multiple.
            const qsizetype total = 50 * 1024 * 1024;
            bool vivo = escreve(s, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(total) + "\r\n\r\n");
            const QByteArray bloco(64 * 1024, 'x');
            for (qsizetype enviado = 0; vivo && !parar && enviado < total; enviado += bloco.size())
                vivo = escreve(s, bloco);
        } else if (modo == "mudo") {
            while (!parar && s.state() == QAbstractSocket::ConnectedState)
                s.waitForReadyRead(100);
        } else if (escreve(s, modo)) {
            continue; // the same connection may carry the next request
        }
        // The named modes end the connection after one answer; only a literal answer that was
        // fully sent goes back for another request.
        break;
    }
    s.abort();
}
} // namespace

struct ServidorHostil::Estado
{
    std::atomic<bool> parar{false};
    int porta = 0;
    std::thread aceita;
    std::mutex trava;
    std::vector<std::thread> conexoes;
};

ServidorHostil::ServidorHostil(const QByteArray &modo)
    : m_estado(std::make_unique<Estado>()), m_pedidos(std::make_shared<std::atomic<int>>(0))
{
    // The promise carries the port out of the accepting thread, and the constructor blocks on it,
    // so url() is valid once the object exists. Port 0 reports that listen() failed.
    std::promise<int> porta;
    auto pronta = porta.get_future();
    Estado *e = m_estado.get();
    auto pedidos = m_pedidos;
    e->aceita = std::thread([e, modo, pedidos, porta = std::move(porta)]() mutable {
        // Every connection in a thread of its own, the socket made there.
        class Servidor : public QTcpServer
        {
        public:
            std::function<void(qintptr)> nova;

        protected:
            // Taking the raw descriptor here keeps QTcpServer from creating a socket in the
            // accepting thread, since a Qt socket must be used in the thread that owns it.
            void incomingConnection(qintptr descritor) override { nova(descritor); }
        } servidor;
        servidor.nova = [&](qintptr descritor) {
            std::lock_guard<std::mutex> l(e->trava);
            // std::thread copies its arguments, so the flag and the counter need reference
            // wrappers to stay shared.
            e->conexoes.emplace_back(atende, descritor, modo, std::cref(e->parar), std::ref(*pedidos));
        };
        if (!servidor.listen(QHostAddress::LocalHost, 0)) {
            porta.set_value(0);
            return;
        }
        porta.set_value(servidor.serverPort());
        // waitForNewConnection() accepts without an event loop, and its short limit lets the stop
        // flag be seen within about 50 ms.
        while (!e->parar)
            servidor.waitForNewConnection(50);
    });
    e->porta = pronta.get();
    if (e->porta == 0)
        qFatal("servidor hostil não escuta");
}

ServidorHostil::~ServidorHostil()
{
    // The order matters: the flag first, then the accepting thread, so that no connection is added
    // while the list is walked. Each thread must be joined, as destroying a joinable std::thread
    // ends the program.
    m_estado->parar = true;
    m_estado->aceita.join();
    for (std::thread &t : m_estado->conexoes)
        t.join();
}

QString ServidorHostil::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_estado->porta); }
