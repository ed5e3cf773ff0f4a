#pragma once
// Counts the beeps sounded while it lives, through the platform's beep observer.
#include "platform/Plataforma.h"

class CapturaBipes
{
public:
    CapturaBipes() : m_anterior(plataforma::observaBipe(&conta)) { s_bipes = 0; }
    ~CapturaBipes() { plataforma::observaBipe(m_anterior); }
    CapturaBipes(const CapturaBipes &) = delete;
    CapturaBipes &operator=(const CapturaBipes &) = delete;

    int bipes() const { return s_bipes; }

private:
    static void conta() { ++s_bipes; }
    static inline int s_bipes = 0;
    plataforma::ObservadorBipe m_anterior;
};
