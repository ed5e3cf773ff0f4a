// The grid's model: newest registration first whatever order the rows arrive in, each once, and
// consistent with what views expect of a model while rows go in and the day is cleared.
#include "station/ModeloSequencias.h"

#include <QAbstractItemModelTester>
#include <QtTest>

class TstModeloSequencias : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void maisNovaPrimeiro_data()
    {
        QTest::addColumn<QList<qlonglong>>("chegada");
        QTest::addColumn<QList<qlonglong>>("mostrada");
        QTest::newRow("em ordem") << QList<qlonglong>{1, 2, 3} << QList<qlonglong>{3, 2, 1};
        // another workstation's registration, its id drawn earlier, committed after ours
        QTest::newRow("uma atrasada") << QList<qlonglong>{10, 12, 11, 13} << QList<qlonglong>{13, 12, 11, 10};
        QTest::newRow("a mais antiga por último") << QList<qlonglong>{5, 6, 7, 1} << QList<qlonglong>{7, 6, 5, 1};
        QTest::newRow("repetidas") << QList<qlonglong>{4, 4, 2, 4, 2} << QList<qlonglong>{4, 2};
        QTest::newRow("vazio") << QList<qlonglong>{} << QList<qlonglong>{};
    }

    void maisNovaPrimeiro()
    {
        QFETCH(QList<qlonglong>, chegada);
        QFETCH(QList<qlonglong>, mostrada);
        ModeloSequencias m;
        QAbstractItemModelTester verificador(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (qlonglong id : chegada)
            m.poe(id, {QString::number(id), QStringLiteral("1"), QStringLiteral("B%1").arg(id), QStringLiteral("UE"),
                       QStringLiteral("25 A 36 MESES"), QStringLiteral("M")});
        QList<qlonglong> ids;
        for (int linha = 0; linha < m.rowCount(); ++linha) {
            ids << m.id(linha);
            QCOMPARE(m.texto(linha, 2), QStringLiteral("B%1").arg(m.id(linha)));
            QCOMPARE(m.data(m.index(linha, 0)).toString(), QString::number(m.id(linha)));
        }
        QCOMPARE(ids, mostrada);
        QCOMPARE(m.maiorId(), mostrada.isEmpty() ? 0 : mostrada.first());
        for (qlonglong id : chegada)
            QVERIFY(m.contem(id));
        QVERIFY(!m.contem(999));
        m.limpa();
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.maiorId(), 0);
    }
};

QTEST_GUILESS_MAIN(TstModeloSequencias)
#include "tst_modelo_sequencias.moc"
