#pragma once
// A loopback HTTP peer that misbehaves on purpose, in threads of the test's own process: it reads
// each request whole (headers and the body its Content-Length gives) and answers as its mode
// says, on every connection and every request.
//
//     ServidorHostil s("goteja");
//     cliente.requisita(s.url() + "/x", {}, {});   // fails at the client's deadline
//
// Modes:
//   goteja           status line, headers and body, one byte every 0.4 s
//   goteja_corpo     status line and headers at once, then the body one byte every 0.4 s
//   sem_fim          200 without a length, bytes without end until the client leaves
//   chunked_sem_fim  200 chunked, chunks without end
//   50MB             200 with a body of 50 MB
//   mudo             reads the request, never answers
//   anything else    those bytes, as they are, as the whole answer (keeps the connection)
#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

class ServidorHostil
{
public:
    explicit ServidorHostil(const QByteArray &modo);
    ~ServidorHostil();
    ServidorHostil(const ServidorHostil &) = delete;
    ServidorHostil &operator=(const ServidorHostil &) = delete;

    // http://127.0.0.1:PORT
    QString url() const;
    // Requests read so far.
    int pedidos() const { return m_pedidos->load(); }

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
    std::shared_ptr<std::atomic<int>> m_pedidos;
};
