#include "ImpressoraVirtual.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

ImpressoraVirtual::ImpressoraVirtual(const QString &pasta, int dpi, QObject *parent)
    : QObject(parent), m_renderizador(dpi), m_pasta(pasta)
{
    m_pasta.mkpath(QStringLiteral("."));
    // numbering goes on after the labels already in the folder
    static const QRegularExpression numero(QStringLiteral("^etiqueta-(\\d+)\\.zpl$"));
    for (const QString &f : m_pasta.entryList({QStringLiteral("etiqueta-*.zpl")}, QDir::Files))
        if (const auto m = numero.match(f); m.hasMatch())
            m_numero = std::max(m_numero, m.captured(1).toInt());
    connect(&m_servidor, &QTcpServer::newConnection, this, &ImpressoraVirtual::novaConexao);
}

ImpressoraVirtual::~ImpressoraVirtual()
{
    // the server deletes its open connections after our members are gone: no more calls here
    for (QTcpSocket *s : m_conexoes.keys())
        s->disconnect(this);
}

bool ImpressoraVirtual::escuta(quint16 porta)
{
    return m_servidor.listen(QHostAddress::LocalHost, porta);
}

void ImpressoraVirtual::novaConexao()
{
    while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
        m_conexoes.insert(s, SeparadorZpl(m_renderizador.prefixos()));
        connect(s, &QTcpSocket::readyRead, this, [this, s] { recebe(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { encerra(s); });
    }
}

// Prints every label completed so far; the rest waits for more bytes or the end of the connection.
void ImpressoraVirtual::recebe(QTcpSocket *s)
{
    SeparadorZpl &conexao = m_conexoes[s];
    if (const QByteArray pronto = conexao.acrescenta(s->readAll()); !pronto.isEmpty())
        imprime(pronto);
    if (conexao.pendentes() > LimiteBuffer)
        Q_EMIT aviso(QStringLiteral("%1 bytes sem ^XZ descartados").arg(conexao.resto().size()));
}

void ImpressoraVirtual::encerra(QTcpSocket *s)
{
    recebe(s);
    // what is left is no label, but a graphic download (~DG) must still reach the memory
    if (const QByteArray resto = m_conexoes.take(s).resto(); !resto.trimmed().isEmpty())
        imprime(resto);
    s->deleteLater();
}

void ImpressoraVirtual::imprime(const QByteArray &dados)
{
    const ResultadoZpl r = m_renderizador.renderiza(dados);
    if (r.etiquetas.isEmpty()) {
        for (const QString &a : r.avisos)
            Q_EMIT aviso(a);
        return;
    }
    for (const EtiquetaZpl &e : r.etiquetas) {
        const QString base = m_pasta.filePath(QStringLiteral("etiqueta-%1").arg(++m_numero, 6, 10, QLatin1Char('0')));
        QFile zpl(base + QStringLiteral(".zpl"));
        if (!zpl.open(QIODevice::WriteOnly) || zpl.write(dados.mid(e.inicio, e.fim - e.inicio)) < 0) {
            Q_EMIT aviso(QStringLiteral("%1: %2").arg(zpl.fileName(), zpl.errorString()));
            continue;
        }
        zpl.close();
        const QString png = base + QStringLiteral(".png");
        if (!e.imagem.save(png, "PNG")) {
            Q_EMIT aviso(QStringLiteral("%1: não foi possível gravar").arg(png));
            continue;
        }
        Q_EMIT etiquetaGravada(png, e.avisos);
    }
}
