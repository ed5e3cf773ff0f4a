#pragma once
// Errors of the station. The message is the user-facing text; hosts built in C++ catch
// std::exception and read what().
#include <QByteArray>
#include <QString>
#include <exception>

class Excecao : public std::exception
{
public:
    explicit Excecao(const QString &mensagem) : m_mensagem(mensagem), m_utf8(mensagem.toUtf8()) {}
    const QString &mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// A database error, with the database's own text.
class ErroBanco : public Excecao
{
public:
    using Excecao::Excecao;
};

// Cancels an operation after a notice was already shown: handlers treat it as a failure, but
// nobody displays it again.
class Abortar : public Excecao
{
public:
    Abortar() : Excecao(QStringLiteral("Operation aborted")) {}
};
