/*
 * Feeds blocks of bytes to the packet assembler and compares the packets it returns, its state
 * between blocks and its limit on unfinished data. A row of the main table holds the start string,
 * the end string, the blocks in order of arrival and the packets expected from all of them
 * together. With an end string set, bytes without a finished packet wait in the buffer for the
 * next block, up to the limit. The strings are set before the first block, since a change of
 * string discards what has been collected.
 */
#include "devices/MontadorPacotes.h"

#include <QtTest>

class TstMontadorPacotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recebe_data();
    void recebe();
    void trocarStringDescartaPacoteIncompleto();
    void emPacote_data();
    void emPacote();
};

void TstMontadorPacotes::recebe_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QByteArrayList>("blocos");
    QTest::addColumn<QStringList>("pacotes");

    const QString stx = QStringLiteral("\x02");
    const QString cr = QStringLiteral("\r");
    const QByteArray ruido1024(1024, 'x');

    QTest::newRow("sem strings: cada bloco é um pacote")
        << QString() << QString() << QByteArrayList{"123", "45\r", "\x02" "6"}
        << QStringList{QStringLiteral("123"), QStringLiteral("45\r"), QStringLiteral("\x02" "6")};
    QTest::newRow("só início: ignorado, bloco inteiro")
        << stx << QString() << QByteArrayList{"lixo\x02" "123\r"} << QStringList{QStringLiteral("lixo\x02" "123\r")};
    QTest::newRow("ruído e dois pacotes num bloco")
        << stx << cr << QByteArrayList{"ab\x01\x02" "12345\r\x02" "678\r"}
        << QStringList{QStringLiteral("12345"), QStringLiteral("678")};
    QTest::newRow("quadro partido em três leituras")
        << stx << cr << QByteArrayList{"\x02", "123", "45\r"} << QStringList{QStringLiteral("12345")};
    QTest::newRow("fim partido entre leituras")
        << stx << QStringLiteral("\r\n") << QByteArrayList{"\x02" "abc\r", "\n\x02" "d\r\n"}
        << QStringList{QStringLiteral("abc"), QStringLiteral("d")};
    QTest::newRow("início partido entre leituras")
        << QStringLiteral("<<") << QStringLiteral(">") << QByteArrayList{"zz<", "<abc>"}
        << QStringList{QStringLiteral("abc")};
    QTest::newRow("resto do bloco espera o próximo")
        << stx << cr << QByteArrayList{"\x02" "1\r\x02" "2", "3\r"}
        << QStringList{QStringLiteral("1"), QStringLiteral("23")};
    QTest::newRow("só fim: tudo até o fim, sem ele")
        << QString() << cr << QByteArrayList{"abc\rdef", "\r"} << QStringList{QStringLiteral("abc"), QStringLiteral("def")};
    QTest::newRow("sem início o ruído faz parte do pacote")
        << QString() << cr << QByteArrayList{"\x01" "7\r"} << QStringList{QStringLiteral("\x01" "7")};
    QTest::newRow("pacote vazio")
        << stx << cr << QByteArrayList{"\x02\r"} << QStringList{QString()};
    // The search for the end begins behind the start string. From the start's own position, the
    // same "#" would match both and give an empty packet.
    QTest::newRow("fim procurado depois do início")
        << QStringLiteral("#") << QStringLiteral("#") << QByteArrayList{"x#12#"} << QStringList{QStringLiteral("12")};
    QTest::newRow("início com maiúsculas e minúsculas")
        << QStringLiteral("AB") << cr << QByteArrayList{"ab1\rAB2\r"} << QStringList{QStringLiteral("2")};
    QTest::newRow("bytes acima de 127 como caracteres de mesmo código")
        << stx << cr << QByteArrayList{"\x02\xe9\x80\xff\r"}
        << QStringList{QString(QChar(0xe9)) + QChar(0x80) + QChar(0xff)};
    QTest::newRow("1024 de ruído descartados, depois um pacote")
        << stx << cr << QByteArrayList{ruido1024, "\x02" "ok\r"} << QStringList{QStringLiteral("ok")};
    // 1023 bytes and one "<" reach 1024, so the buffer is emptied with half a start string in it.
    // The "<ok\r" that follows then has a single "<" and yields nothing; only "b" comes out.
    QTest::newRow("aos 1024 some também o início pela metade")
        << QStringLiteral("<<") << cr << QByteArrayList{QByteArray(1023, 'x') + "<", "<ok\r", "<<b\r"}
        << QStringList{QStringLiteral("b")};
    // One byte less, 1022 + 1 = 1023, stays below the limit: the kept "<" joins the next one and
    // "ok" is found.
    QTest::newRow("1023 de ruído ainda guardam o início que chega")
        << QStringLiteral("<<") << cr << QByteArrayList{QByteArray(1022, 'x') + "<", "<ok\r"}
        << QStringList{QStringLiteral("ok")};
    QTest::newRow("pacote sem fim passa de 1024 e some")
        << stx << cr << QByteArrayList{"\x02" + QByteArray(1100, 'a'), "resto\r", "\x02" "b\r"}
        << QStringList{QStringLiteral("b")};
    QTest::newRow("sem início, 1024 sem fim somem")
        << QString() << cr << QByteArrayList{QByteArray(600, 'a'), QByteArray(500, 'b'), "c\r"}
        << QStringList{QStringLiteral("c")};
    // The limit applies to what is left after the packets are taken out. Checked first, it would
    // throw away both packets along with the 1500 bytes of noise.
    QTest::newRow("pacotes de um bloco grande saem antes do limite")
        << stx << cr << QByteArrayList{QByteArray(1500, 'x') + "\x02" "1\r\x02" "2\r"}
        << QStringList{QStringLiteral("1"), QStringLiteral("2")};
}

void TstMontadorPacotes::recebe()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QByteArrayList, blocos);
    QFETCH(QStringList, pacotes);

    MontadorPacotes montador;
    montador.setStringInicio(inicio);
    montador.setStringFim(fim);
    QStringList recebidos;
    for (const QByteArray &bloco : blocos)
        recebidos << montador.recebe(bloco);
    QCOMPARE(recebidos, pacotes);
    QVERIFY(montador.buffer().size() < MontadorPacotes::LimiteBuffer);
}

void TstMontadorPacotes::trocarStringDescartaPacoteIncompleto()
{
    MontadorPacotes montador;
    montador.setStringInicio(QStringLiteral("\x02"));
    montador.setStringFim(QStringLiteral("\r"));
    QVERIFY(montador.recebe("\x02" "12").isEmpty());
    // The change drops the waiting "12". The next block then starts with "3\n" outside a packet,
    // which is noise; had the buffer survived, "123" would come out before "4".
    montador.setStringFim(QStringLiteral("\n"));
    QCOMPARE(montador.recebe("3\n\x02" "4\n"), QStringList{QStringLiteral("4")});
}

void TstMontadorPacotes::emPacote_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QByteArray>("bloco");
    QTest::addColumn<bool>("esperado");
    const QString stx = QStringLiteral("\x02");
    QTest::newRow("início chegou, fim não") << stx << QByteArray("\x02" "AB") << true;
    QTest::newRow("pacote inteiro") << stx << QByteArray("\x02" "AB\r") << false;
    // The "\n" left behind after the packet has no start string before it, so it does not count as
    // a packet under way.
    QTest::newRow("quebra de linha depois do fim") << stx << QByteArray("\x02" "AB\r\n") << false;
    // The literal is split after \x7F because the "d" of "do" is a hex digit and would be read as
    // part of the escape.
    QTest::newRow("ruído sem início") << stx << QByteArray("ru\x7F" "do") << false;
    // Without a start string there is no noise: bytes that wait for the end string already count
    // as a packet.
    QTest::newRow("sem início: caracteres sem fim") << QString() << QByteArray("AB") << true;
    QTest::newRow("sem início: pacote inteiro") << QString() << QByteArray("AB\r") << false;
}

void TstMontadorPacotes::emPacote()
{
    QFETCH(QString, inicio);
    QFETCH(QByteArray, bloco);
    QFETCH(bool, esperado);
    MontadorPacotes montador;
    montador.setStringInicio(inicio);
    montador.setStringFim(QStringLiteral("\r"));
    montador.recebe(bloco);
    QCOMPARE(montador.emPacote(), esperado);
}

// No widgets are used, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TstMontadorPacotes)
#include "tst_montador_pacotes.moc"
