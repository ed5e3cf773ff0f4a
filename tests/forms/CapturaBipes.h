#pragma once
// Counts the beeps sounded while it lives. The platform's beep is the terminal bell on standard
// error, so the error stream goes to a file meanwhile; everything else written there is passed on
// when it ends.
#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class CapturaBipes
{
public:
    CapturaBipes()
    {
        m_arquivo.open();
        std::fflush(stderr);
        m_original = ::dup(STDERR_FILENO);
        ::dup2(m_arquivo.handle(), STDERR_FILENO);
    }
    ~CapturaBipes()
    {
        const QByteArray resto = conteudo().replace('\a', QByteArray());
        ::dup2(m_original, STDERR_FILENO);
        ::close(m_original);
        std::fwrite(resto.constData(), 1, size_t(resto.size()), stderr);
    }
    CapturaBipes(const CapturaBipes &) = delete;
    CapturaBipes &operator=(const CapturaBipes &) = delete;

    int bipes() { return int(conteudo().count('\a')); }

private:
    QByteArray conteudo()
    {
        std::fflush(stderr);
        m_arquivo.seek(0);
        return m_arquivo.readAll();
    }

    QTemporaryFile m_arquivo;
    int m_original = -1;
};
