#pragma once
#include "labels/zpl/RenderizadorZpl.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A network label printer for the demo and the tests: listens on a loopback TCP port (raw port
// protocol: a client connects, sends ZPL, closes), keeps graphics downloaded with ~DG in memory
// across connections, and writes each label it receives into a folder as etiqueta-NNNNNN.zpl
// (the bytes of that label) and etiqueta-NNNNNN.png (the label drawn at its resolution). A label
// prints as soon as its end arrives (^XZ with the command prefix then in force), with the
// connection still open.
class ImpressoraVirtual : public QObject
{
    Q_OBJECT
public:
    // Bytes a connection may hold without completing a label before they are dropped.
    static constexpr qsizetype LimiteBuffer = 64 * 1024 * 1024;

    ImpressoraVirtual(const QString &pasta, int dpi, QObject *parent = nullptr);
    ~ImpressoraVirtual() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False with erro() when it cannot.
    bool escuta(quint16 porta = 0);
    quint16 porta() const { return m_servidor.serverPort(); }
    QString erro() const { return m_servidor.errorString(); }

    Q_SIGNAL void etiquetaGravada(const QString &png, const QStringList &avisos);
    // Warnings that belong to no label (a graphic download that failed, bytes dropped).
    Q_SIGNAL void aviso(const QString &texto);

private:
    void novaConexao();
    void recebe(QTcpSocket *s);
    void encerra(QTcpSocket *s);
    void imprime(const QByteArray &dados);

    QTcpServer m_servidor;
    RenderizadorZpl m_renderizador;
    QDir m_pasta;
    int m_numero = 0;
    QHash<QTcpSocket *, SeparadorZpl> m_conexoes;
};
