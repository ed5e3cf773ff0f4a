#pragma once
// A pseudo-terminal standing in for a reader's serial line: the test writes into the master side
// what the reader "reads"; the reader opens the slave device by its path. Link with -lutil.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

class Pty
{
public:
    Pty()
    {
        char nome[256] = {};
        if (::openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) == 0)
            m_caminho = QString::fromLocal8Bit(nome);
    }
    ~Pty()
    {
        if (m_mestre >= 0)
            ::close(m_mestre);
        if (m_escravo >= 0)
            ::close(m_escravo);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool valido() const { return !m_caminho.isEmpty(); }
    QString caminho() const { return m_caminho; }
    bool envia(const QByteArray &dados) const
    {
        return ::write(m_mestre, dados.constData(), size_t(dados.size())) == dados.size();
    }
    // Bytes written that no reader has taken yet.
    int pendentes() const
    {
        int n = 0;
        return ::ioctl(m_escravo, FIONREAD, &n) == 0 ? n : -1;
    }
    // Lets events run until the reader has taken everything written so far.
    bool esperaLeitura() const
    {
        QDeadlineTimer limite(5000);
        while (pendentes() != 0 && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        return pendentes() == 0;
    }
    // What was written into the slave side: waits until at least esperados bytes arrived (or the
    // limit passed) and returns all there is. The line passes bytes untouched once modoBruto() was
    // called.
    QByteArray recebe(int esperados, int limiteMs = 5000) const
    {
        QByteArray dados;
        char bloco[4096];
        const QDeadlineTimer limite(limiteMs);
        while (true) {
            int n = 0;
            while (::ioctl(m_mestre, FIONREAD, &n) == 0 && n > 0) {
                const ssize_t lidos = ::read(m_mestre, bloco, sizeof bloco);
                if (lidos <= 0)
                    break;
                dados.append(bloco, int(lidos));
            }
            if (dados.size() >= esperados || limite.hasExpired())
                return dados;
            ::usleep(5000);
        }
    }
    // No output processing (a CR LF written stays CR LF), as a printer's serial line is set up.
    void modoBruto() const
    {
        termios t{};
        if (::tcgetattr(m_escravo, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_escravo, TCSANOW, &t);
        }
    }
    // The line hangs up.
    void fechaMestre()
    {
        ::close(m_mestre);
        m_mestre = -1;
    }

private:
    int m_mestre = -1;
    int m_escravo = -1;
    QString m_caminho;
};
