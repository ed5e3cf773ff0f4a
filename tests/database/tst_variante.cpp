/*
 * Checks how the variante functions order, add and subtract QVariant values when some of them are
 * missing. compara_data supplies pairs with the expected sign, and compara tries each pair in both
 * directions. A missing value may be an untyped QVariant or a null that carries a type.
 */
#include "database/Variante.h"

#include <QDateTime>
#include <QtTest>

class TstVariante : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compara_data();
    void compara();
    void aritmeticaComFaltante();
};

void TstVariante::compara_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<int>("sinal");
    const QVariant faltante;
    QTest::newRow("faltante = faltante") << faltante << QVariant(QMetaType::fromType<int>()) << 0;
    // Missing sorts below real values, even 0 and the empty text, which are therefore not treated
    // as missing.
    QTest::newRow("faltante < zero") << faltante << QVariant(0) << -1;
    QTest::newRow("faltante < texto vazio") << faltante << QVariant(QString("")) << -1;
    QTest::newRow("1 = 1 de outra largura") << QVariant::fromValue<qint8>(1) << QVariant(qlonglong(1)) << 0;
    QTest::newRow("inteiro < double") << QVariant(2) << QVariant(2.5) << -1;
    QTest::newRow("texto numérico = número") << QVariant(QString("12")) << QVariant(12) << 0;
    QTest::newRow("datas") << QVariant(QDateTime(QDate(2026, 1, 2), QTime())) << QVariant(QDateTime(QDate(2026, 1, 1), QTime())) << 1;
    QTest::newRow("textos") << QVariant(QString("M")) << QVariant(QString("F")) << 1;
}

void TstVariante::compara()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(int, sinal);
    const int r = variante::compara(a, b);
    // Just the sign matters: a result of 7 becomes 1 and -7 becomes -1.
    QCOMPARE((r > 0) - (r < 0), sinal);
    QCOMPARE(variante::iguais(a, b), sinal == 0);
    const int inverso = variante::compara(b, a);
    // Swapping the operands must flip the sign, or sorting with this comparison would be
    // inconsistent.
    QCOMPARE((inverso > 0) - (inverso < 0), -sinal);
}

void TstVariante::aritmeticaComFaltante()
{
    QVERIFY(variante::nulo(variante::soma(QVariant(), 1)));
    QVERIFY(variante::nulo(variante::subtrai(1, QVariant(QMetaType::fromType<double>()))));
    QCOMPARE(variante::soma(QVariant::fromValue<qint16>(2), 3).toLongLong(), 5);
    QCOMPARE(variante::subtrai(2.5, 1).toDouble(), 1.5);
    QCOMPARE(variante::nvl(QVariant(), 0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstVariante)
#include "tst_variante.moc"
