/*
 * Checks the platform helpers for serial devices, computer name and sound against the running
 * system, each with a name that is absent where failure matters, and needs no window.
 */
#include "platform/Plataforma.h"

#include <QTemporaryFile>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

class TstPlataforma : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dispositivoSerial();
    void nomeComputadorCurto();
    void somSemArquivoNaoFalha();
};

void TstPlataforma::dispositivoSerial()
{
    // openpty supplies a real terminal device to find, so the test needs no serial hardware. The
    // descriptors stay open during the check because the device disappears with them.
    int mestre = -1, escravo = -1;
    char nome[256] = {};
    QVERIFY(::openpty(&mestre, &escravo, nome, nullptr, nullptr) == 0);
    QVERIFY(plataforma::dispositivoSerialExiste(QString::fromLocal8Bit(nome)));
    ::close(escravo);
    ::close(mestre);
    QVERIFY(!plataforma::dispositivoSerialExiste(QStringLiteral("ttyNaoExiste99")));
    QVERIFY(!plataforma::dispositivoSerialExiste(QString()));
}

void TstPlataforma::nomeComputadorCurto()
{
    const QString nome = plataforma::nomeComputador();
    QVERIFY(!nome.isEmpty());
    QVERIFY(nome.size() <= 15);
    QVERIFY(!nome.contains(u'.'));
}

void TstPlataforma::somSemArquivoNaoFalha()
{
    QVERIFY(!plataforma::tocaSom(QStringLiteral("/nao/existe.wav")));
    plataforma::bipe();
}

QTEST_GUILESS_MAIN(TstPlataforma)
#include "tst_plataforma.moc"
