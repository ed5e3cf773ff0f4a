#include "devices/MontadorPacotes.h"

void MontadorPacotes::setStringInicio(const QString &inicio)
{
    if (inicio != m_inicio)
        limpa();
    m_inicio = inicio;
}

void MontadorPacotes::setStringFim(const QString &fim)
{
    if (fim != m_fim)
        limpa();
    m_fim = fim;
}

void MontadorPacotes::limpa()
{
    m_buffer.clear();
    m_dentroPacote = false;
}

QStringList MontadorPacotes::recebe(const QByteArray &bloco)
{
    // Latin-1 maps every byte to the character of the same code: no code page is applied.
    const QString texto = QString::fromLatin1(bloco);
    if (texto.isEmpty())
        return {};
    if (m_fim.isEmpty())
        return {texto};

    QStringList pacotes;
    m_buffer += texto;
    for (;;) {
        if (!m_dentroPacote) {
            if (!m_inicio.isEmpty()) {
                const qsizetype inicio = m_buffer.indexOf(m_inicio);
                if (inicio < 0)
                    break; // the start string may still be arriving
                m_buffer.remove(0, inicio);
            }
            m_dentroPacote = true;
        }
        // The end string is looked for after the start string, so that one cannot serve as both.
        const qsizetype fim = m_buffer.indexOf(m_fim, m_inicio.size());
        if (fim < 0)
            break;
        const qsizetype tamanho = fim + m_fim.size();
        QString pacote = m_buffer.left(tamanho);
        m_buffer.remove(0, tamanho);
        m_dentroPacote = false;
        if (pacote.startsWith(m_inicio))
            pacote.remove(0, m_inicio.size());
        if (pacote.endsWith(m_fim))
            pacote.chop(m_fim.size());
        pacotes << pacote;
    }
    if (m_buffer.size() >= LimiteBuffer)
        limpa();
    return pacotes;
}
