#include "station/OrdemEntrada.h"

#include <QTimer>

#include <algorithm>

#include <utility>

namespace {

// How long a key waits at most for bytes a reader had received when it was pressed.
constexpr qint64 LimiteEsperaLeitoresMs = 1000;

} // namespace

OrdemEntrada::OrdemEntrada(QObject *dono) : QObject(dono) {}

OrdemEntrada::Passo::~Passo()
{
    if (--m_ordem.m_passos == 0)
        m_ordem.libera();
}

void OrdemEntrada::leitura(std::function<void()> rotina)
{
    if (!ocupada()) {
        Passo passo(*this);
        rotina();
        return;
    }
    // The frame's bytes came before the keys that wait for the readers.
    qsizetype posicao = 0;
    while (posicao < m_fila.size() && !m_fila.at(posicao).aposLeitores)
        ++posicao;
    m_fila.insert(posicao, Item{std::move(rotina), false});
    if (m_passos == 0)
        libera();
}

void OrdemEntrada::executa(std::function<void()> rotina)
{
    if (!ocupada()) {
        Passo passo(*this);
        rotina();
        return;
    }
    m_fila.append(Item{std::move(rotina), false});
}

void OrdemEntrada::retem(std::function<void()> rotina, bool aposLeitores)
{
    if (aposLeitores && std::none_of(m_fila.cbegin(), m_fila.cend(), [](const Item &i) { return i.aposLeitores; }))
        m_esperaLeitores.start();
    m_fila.append(Item{std::move(rotina), aposLeitores});
    if (m_passos == 0)
        libera();
}

void OrdemEntrada::libera()
{
    // What waited runs once the current event is done, as if it had come later.
    if (!m_fila.isEmpty())
        QTimer::singleShot(0, this, [this] { drena(); });
}

void OrdemEntrada::drena()
{
    // One drain at a time: an item that lets events run must not start the next one inside it.
    if (m_drenando)
        return;
    struct Fim
    {
        bool &drenando;
        ~Fim() { drenando = false; }
    } fim{m_drenando};
    m_drenando = true;
    while (m_passos == 0 && !m_fila.isEmpty()) {
        if (m_fila.first().aposLeitores) {
            if (m_leituraPendente && m_leituraPendente() && m_esperaLeitores.elapsed() < LimiteEsperaLeitoresMs) {
                // The readers deliver their frames from the event loop; look again shortly.
                QTimer::singleShot(1, this, [this] { drena(); });
                return;
            }
            for (Item &item : m_fila)
                item.aposLeitores = false;
        }
        const Item item = m_fila.takeFirst();
        Passo passo(*this);
        item.rotina();
    }
}
