#pragma once
// A private print spooler for one test program: cupsd in a folder of its own (never the
// machine's) that takes jobs and administration from the test's own user only, with one raw
// queue, the default destination, on socket://127.0.0.1:PORT, where a listener of the test takes each job as one connection, the way a network label printer on
// port 9100 is reached. Starting it points CUPS_SERVER at its socket, so the code under test
// prints to it through the ordinary client library.
//
//     ServidorCups cups;
//     QVERIFY2(cups.inicia(), qPrintable(cups.erro()));
//     ... print ...
//     QVERIFY(cups.esperaTrabalhos(1));
//     QCOMPARE(cups.trabalhos().at(0), QByteArray("^XA...\r\n"));
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;
class QTcpServer;

class ServidorCups : public QObject
{
public:
    static constexpr const char *Fila = "etiquetas";

    ServidorCups();
    ~ServidorCups() override;

    // Starts cupsd and the listener and creates the queue; false (see erro()) when it cannot.
    bool inicia();
    QString erro() const { return m_erro; }
    QString socket() const;
    // The folder the spooler keeps its files in.
    QString pasta() const { return m_pasta.path(); }

    // The bytes of every job received so far, in order (one connection per job).
    QList<QByteArray> trabalhos() const { return m_trabalhos; }
    // Lets events run until n jobs have been received (false after the limit).
    bool esperaTrabalhos(int n, int limiteMs = 10000);
    void limpa() { m_trabalhos.clear(); }

    // Another raw queue to the same listener (one printer per workstation, say); a program
    // prints to it when PRINTER names it.
    bool criaFila(const QString &nome);

    // Makes a queue the server's default destination (lpadmin -d).
    bool definePadrao(const QString &nome);

    // Stops or starts a queue (cupsdisable / cupsenable), as an operator does.
    bool paraFila(const QString &nome = QString::fromLatin1(Fila));
    bool retomaFila(const QString &nome = QString::fromLatin1(Fila));

private:
    bool comando(const QString &programa, const QStringList &argumentos);

    QTemporaryDir m_pasta;
    std::unique_ptr<QTemporaryDir> m_spool; // root's run only: the folder lp reads the jobs from
    std::unique_ptr<QProcess> m_cupsd;
    QTcpServer *m_ouvinte = nullptr;
    QList<QByteArray> m_trabalhos;
    QString m_erro;
    QByteArray m_servidorAnterior;
    bool m_tinhaServidor = false;
};
