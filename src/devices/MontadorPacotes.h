#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Cuts a reader's character stream into packets between a start string and an end string.
// Each received byte is one character of the same code (0 to 255). Without an end string every
// received block is a packet as it came. Otherwise the stream is buffered: characters before the
// start string are dropped, a packet runs from the start string through the first end string
// after it, and is delivered without both; several packets in one block come out in order, and
// a buffer that reaches LimiteBuffer characters without completing a packet is thrown away.
// Matching is exact and case-sensitive. No I/O: the reader feeds it and delivers what it returns.
class MontadorPacotes
{
public:
    static constexpr qsizetype LimiteBuffer = 1024;

    // Changing a string drops any partial packet.
    void setStringInicio(const QString &inicio);
    void setStringFim(const QString &fim);
    QString stringInicio() const { return m_inicio; }
    QString stringFim() const { return m_fim; }

    // Takes one block as it arrived and returns the packets it completed, in order.
    QStringList recebe(const QByteArray &bloco);
    // Forgets the buffered characters.
    void limpa();

    // Characters waiting for the rest of a packet.
    const QString &buffer() const { return m_buffer; }
    // A packet's start has come and its end not yet (bytes left over before any start, a line
    // feed after the end string say, are not a packet).
    bool emPacote() const { return m_dentroPacote && !m_buffer.isEmpty(); }

private:
    QString m_inicio;
    QString m_fim;
    QString m_buffer;
    bool m_dentroPacote = false;
};
