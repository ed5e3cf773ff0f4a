/*
 * Data-driven checks of two helpers: finding a value by name in NAME=value connection text, and
 * deciding whether two clocks agree. Each _data slot fills a table whose rows Qt Test feeds, one
 * at a time, to the slot of the same name without the suffix.
 */
#include "entry/Biblioteca.h"
#include "entry/TextoConexao.h"

#include <QtTest>

class TstTextoConexao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valor_data();
    void valor();
    void relogios_data();
    void relogios();
};

void TstTextoConexao::valor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("valor");
    QTest::newRow("minúsculas") << "server name=orcl\r\nUSER NAME=u" << "SERVER NAME" << "orcl";
    // The blank before the equals sign counts as part of the name, so "SERVER NAME " does not
    // match "SERVER NAME" and the lookup gives an empty string.
    QTest::newRow("branco antes do igual") << "SERVER NAME =orcl" << "SERVER NAME" << "";
    QTest::newRow("branco depois fica") << "PASSWORD= x " << "PASSWORD" << " x ";
    // Only the first equals sign splits the line; later ones belong to the value.
    QTest::newRow("senha com igual") << "PASSWORD=a=b=c" << "PASSWORD" << "a=b=c";
    QTest::newRow("primeira vence") << "USER NAME=a\nUSER NAME=b" << "USER NAME" << "a";
    QTest::newRow("quebra CR") << "A=1\rB=2" << "B" << "2";
    QTest::newRow("quebra LF") << "A=1\nB=2" << "B" << "2";
    QTest::newRow("quebra CR LF") << "A=1\r\nB=2\r\n" << "B" << "2";
    QTest::newRow("ausente") << "A=1" << "DEFAULT COMPANY" << "";
    QTest::newRow("linhas em branco e lixo") << "\n\n###\n=sem nome\nA=1\n" << "A" << "1";
    QTest::newRow("nome vazio não casa linha sem igual") << "lixo" << "lixo" << "";
}

void TstTextoConexao::valor()
{
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    QFETCH(QString, valor);
    QCOMPARE(TextoConexao(texto).valor(nome), valor);
}

void TstTextoConexao::relogios_data()
{
    QTest::addColumn<int>("segundos");
    QTest::addColumn<bool>("conferem");
    QTest::newRow("iguais") << 0 << true;
    // The tolerance is three hours, inclusive, in either direction: 10800 s still agrees, 10801 s
    // does not.
    QTest::newRow("local 3h depois") << 3 * 3600 << true;
    QTest::newRow("local 3h01s depois") << 3 * 3600 + 1 << false;
    QTest::newRow("local 3h antes") << -3 * 3600 << true;
    QTest::newRow("local 3h01s antes") << -3 * 3600 - 1 << false;
}

void TstTextoConexao::relogios()
{
    QFETCH(int, segundos);
    QFETCH(bool, conferem);
    const QDateTime servidor(QDate(2026, 5, 1), QTime(10, 0));
    QCOMPARE(RelogiosConferem(servidor, servidor.addSecs(segundos)), conferem);
}

QTEST_MAIN(TstTextoConexao)
#include "tst_texto_conexao.moc"
