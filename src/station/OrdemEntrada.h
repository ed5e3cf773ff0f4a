#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <functional>

// The station's input handled one item at a time, in the order it came: reader frames, keys,
// clicks and the message timer. Each runs as a step; what arrives while a step runs (a box or a
// dialog inside it lets events run) waits in one queue and runs after it, in order; nothing is
// dropped. A key or click that came while a reader still held bytes it had received waits for the
// frames of those bytes.
class OrdemEntrada : public QObject
{
public:
    explicit OrdemEntrada(QObject *dono = nullptr);

    // Marks a step for its scope: input that arrives meanwhile waits for its end.
    class Passo
    {
    public:
        explicit Passo(OrdemEntrada &ordem) : m_ordem(ordem) { ++m_ordem.m_passos; }
        ~Passo();
        Passo(const Passo &) = delete;
        Passo &operator=(const Passo &) = delete;

    private:
        OrdemEntrada &m_ordem;
    };

    // True while a reader holds bytes received and not yet delivered as frames.
    void defineLeituraPendente(std::function<bool()> pendente) { m_leituraPendente = std::move(pendente); }

    // A step runs or input waits: new input must wait behind it.
    bool ocupada() const { return m_passos > 0 || !m_fila.isEmpty(); }
    // A reader's frame: runs now as a step, or waits; it goes before a key or click that is
    // waiting for the readers' bytes.
    void leitura(std::function<void()> rotina);
    // Other input (the timer): runs now as a step, or waits behind what waits.
    void executa(std::function<void()> rotina);
    // A key or click taken out of the window's events, to be delivered again in its turn; when
    // aposLeitores, it also waits until the readers have delivered what they held.
    void retem(std::function<void()> rotina, bool aposLeitores);
    // The window goes: what waits is dropped.
    void descarta() { m_fila.clear(); }

private:
    struct Item
    {
        std::function<void()> rotina;
        bool aposLeitores = false;
    };
    void libera();
    void drena();

    int m_passos = 0;
    bool m_drenando = false;
    QList<Item> m_fila;
    std::function<bool()> m_leituraPendente;
    // Since when the first item waits for the readers (a reader that never delivers does not
    // hold the keyboard for long).
    QElapsedTimer m_esperaLeitores;
};
