#pragma once
// The stand-in ERP's control channel for scripted runs: a local socket whose lines act on the
// host's windows as an operator at the keyboard would, and read what the screen shows. One
// answer line per command:
//   tecla NOME      posts the key (QKeySequence text: F3, Return, Down, Escape, Ctrl+Shift+B)
//                   to the open modal box, else to the focused control -> "ok" or "erro ..."
//   modal           the object name (else the class) of the open modal box, or "-"
//   caixa           the text of the open message box (one line), or "-"
//   texto OBJETO    the text of the control with that object name (one line), or "-"
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class Controle : public QObject
{
public:
    ~Controle() override;
    // Listens at caminho; false (with the reason in erro) when it cannot. Only a stale socket
    // (nobody listening) at caminho is replaced; the socket is removed when the host ends.
    bool escuta(const QString &caminho);
    QString erro() const { return m_erro; }

    // One command's answer, without the line end.
    static QString executa(const QString &linha);

private:
    void atende(QLocalSocket *cliente);

    QLocalServer *m_servidor = nullptr;
    QString m_erro;
};
