#pragma once
#include <QObject>
#include <QString>

// A code reader as the station sees it: it delivers each framed reading as one text, on the
// user-interface thread, one at a time and in order of arrival, and says when it connects,
// disconnects or fails. The serial reader (LeitorSerial) is the one the station opens; a reader
// of another kind is refused by AbrirLeitorSerial as an unknown device.
class Leitor : public QObject
{
    Q_OBJECT
public:
    explicit Leitor(QObject *dono = nullptr);
    ~Leitor() override;

    virtual bool conectado() const = 0;
    // Closes the reader when it is connected; a reading in progress is dropped.
    virtual void fecha() = 0;

Q_SIGNALS:
    // One complete reading.
    void pacote(const QString &texto);
    // The connected state changed (drives the toolbar lamp).
    void conexaoAlterada(bool conectado);
    // A failure of the device, with its text; the reader closes itself when it cannot go on.
    void erro(const QString &mensagem);
};
