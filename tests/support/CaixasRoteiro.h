#pragma once
// The boxes of a test: installed while it lives, it records every box the code shows and answers
// them in order from a script; a box the script does not expect, or an expected box that never
// came, fails the test.
//
//     CaixasRoteiro caixas;
//     caixas.espera(CaixasRoteiro::Tipo::Entrada, QStringLiteral("123"));   // typed and OK
//     caixas.espera(CaixasRoteiro::Tipo::Entrada);                          // cancelled
//     caixas.espera(CaixasRoteiro::Tipo::Pergunta, true);                   // Yes
//     caixas.espera(CaixasRoteiro::Tipo::Aviso);                            // OK (answer 1)
#include "forms/Caixas.h"

#include <QList>
#include <QTest>
#include <QVariant>

class CaixasRoteiro : public Caixas
{
public:
    enum class Tipo { Aviso, Mensagem, Pergunta, Entrada };
    struct Caixa
    {
        Tipo tipo;
        QString titulo;
        QString texto;
    };

    CaixasRoteiro() : m_anteriores(Caixas::instala(this)) {}
    ~CaixasRoteiro() override
    {
        Caixas::instala(m_anteriores);
        if (!m_roteiro.isEmpty())
            QTest::qFail("CaixasRoteiro: an expected box was not shown", __FILE__, __LINE__);
    }
    CaixasRoteiro(const CaixasRoteiro &) = delete;
    CaixasRoteiro &operator=(const CaixasRoteiro &) = delete;

    // The next box expected and its answer: the notice's code (1 when none), the question's
    // bool, the input box's text (none: cancelled).
    CaixasRoteiro &espera(Tipo tipo, const QVariant &resposta = {})
    {
        m_roteiro.append({tipo, resposta});
        return *this;
    }

    const QList<Caixa> &vistas() const { return m_vistas; }

    int aviso(const QString &mensagem, int, bool) override
    {
        const QVariant r = proxima(Tipo::Aviso, {}, mensagem);
        return r.isValid() ? r.toInt() : 1;
    }
    void mensagem(Icone, const QString &titulo, const QString &texto) override
    {
        proxima(Tipo::Mensagem, titulo, texto);
    }
    bool pergunta(const QString &titulo, const QString &texto) override
    {
        return proxima(Tipo::Pergunta, titulo, texto).toBool();
    }
    std::optional<QString> entrada(const QString &titulo, const QString &rotulo, const QString &) override
    {
        const QVariant r = proxima(Tipo::Entrada, titulo, rotulo);
        return r.isValid() ? std::optional<QString>(r.toString()) : std::nullopt;
    }

private:
    struct Passo
    {
        Tipo tipo;
        QVariant resposta;
    };

    QVariant proxima(Tipo tipo, const QString &titulo, const QString &texto)
    {
        m_vistas.append({tipo, titulo, texto});
        if (m_roteiro.isEmpty() || m_roteiro.first().tipo != tipo) {
            const QByteArray falha = "CaixasRoteiro: unexpected box: " + titulo.toUtf8() + " / " + texto.toUtf8();
            QTest::qFail(falha.constData(), __FILE__, __LINE__);
            return {};
        }
        return m_roteiro.takeFirst().resposta;
    }

    Caixas *m_anteriores;
    QList<Passo> m_roteiro;
    QList<Caixa> m_vistas;
};
