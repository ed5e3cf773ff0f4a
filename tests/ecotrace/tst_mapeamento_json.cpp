// The column-to-JSON lists and the value formats the peer reads; the text helpers of the
// integration; the split of the integration's URL.
#include "ecotrace/ConjuntoDados.h"
#include "ecotrace/JsonEcoTrace.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "ecotrace/TFMXAutenticacao.h"
#include "ecotrace/TFMXEcoTrace.h"
#include "ecotrace/TFMXUtils.h"

#include <QDateTime>
#include <QtTest>

// Checks what leaves a dataset as JSON: a case fills a small in-memory ConjuntoDados, runs it
// through a list of column-to-member entries and compares the result, as raw text or parsed back
// with LeObjetoJSON. The mapping lists are global pointers created before the first case and
// released after the last, so the cases share them; formatos builds its own one-entry list
// instead. The text helpers and the URL split are plain string-to-string checks that need neither.
// This declaration lets a list pointer travel through the data tables as a QVariant.
Q_DECLARE_METATYPE(TListaMapeamento *)

namespace {
// One row of (column, value) pairs.
ConjuntoDados linha(const QVector<QPair<QString, QVariant>> &campos)
{
    // Each column takes its type from the value given for it, so the C++ type of a QVariant is
    // part of the test: 480 as qint32 makes an integer column, 481.456 a floating one. A typed
    // null keeps its type too. The row goes in last, once every column exists, with the values in
    // column order.
    ConjuntoDados d;
    QVector<QVariant> valores;
    for (const auto &[nome, valor] : campos) {
        d.adicionaColuna(nome, valor.metaType());
        valores << valor;
    }
    d.adicionaLinha(valores);
    return d;
}

QStringList chaves(const TListaMapeamento &l)
{
    // Holds the JSON member names, not the dataset columns, in list order; listas relies on that
    // order for its first and last checks.
    QStringList r;
    for (int i = 0; i < l.count(); ++i)
        r << l.at(i).NomeColunaAPI();
    return r;
}
} // namespace

class TstMapeamentoJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before any _data function, so listas_data copies pointers to lists that already exist;
    // created later, the rows would hold stale pointers.
    void initTestCase() { CriaListasMapeamento(); }
    void cleanupTestCase() { LiberaListasMapeamento(); }

    void listas_data();
    void listas();
    void correlacionamentoCompleto();
    void formatos_data();
    void formatos();
    void valorIlegivelLevanta();
    void semDataSet();
    void escalaComNotas();
    void utilitarios_data();
    void utilitarios();
    void hexInvalidoLevanta();
    void divideURL_data();
    void divideURL();
};

void TstMapeamentoJson::listas_data()
{
    QTest::addColumn<TListaMapeamento *>("lista");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("ultima");
    // The count with the first and last member pins both the length and the two ends of a list.
    // Adding a member means changing the count here, and for this list also the 37 in
    // escalaComNotas, which is these 36 plus the notes.
    QTest::newRow("escala") << ListaEscalaAbate << 36 << "nr_op" << "id_monitoramento";
    QTest::newRow("notas") << ListaNotaFiscal << 3 << "chave" << "serie";
    QTest::newRow("classificação") << ListaClassificacaoAbate << 23 << "in_id_acabamento" << "in_cod_barra_ind";
    QTest::newRow("peso resgate") << ListaAtualizaPesoResgate << 5 << "in_dt_abate" << "in_nr_lote_abate";
    QTest::newRow("peso") << ListaAtualizaPeso << 4 << "in_dt_abate" << "in_peso";
    QTest::newRow("cancela peso") << ListaCancelaPeso << 4 << "in_dt_abate" << "in_nr_lote_abate";
    QTest::newRow("correlação") << ListaCorrelacionamento << 8 << "v_dt_abate" << "v_nr_escala_abate";
    QTest::newRow("código de barras") << ListaCodigoBarras << 4 << "in_dt_abate" << "in_nr_lado";
}

void TstMapeamentoJson::listas()
{
    QFETCH(TListaMapeamento *, lista);
    QFETCH(int, quantidade);
    QFETCH(QString, primeira);
    QFETCH(QString, ultima);
    // Stops the case before the pointer is dereferenced if the list was not created.
    QVERIFY(lista);
    QCOMPARE(lista->count(), quantidade);
    const QStringList k = chaves(*lista);
    QCOMPARE(k.first(), primeira);
    QCOMPARE(k.last(), ultima);
    // every key once; the blank column may repeat
    QCOMPARE(QSet<QString>(k.begin(), k.end()).size(), quantidade);
}

void TstMapeamentoJson::correlacionamentoCompleto()
{
    // the body the station sends: every member in list order, kinds as the peer reads them
    ConjuntoDados d = linha({{QStringLiteral("DATA_ABATE"), QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
                             {QStringLiteral("ST_FORN_CPF_CNPJ"), QStringLiteral("12345678000190")},
                             {QStringLiteral("st_forn_ie"), QStringLiteral("123.456")},
                             {QStringLiteral("forn_nfs"), QStringLiteral("101,102")},
                             {QStringLiteral("nr_lote_abate"), QStringLiteral("4711-3")},
                             {QStringLiteral("nr_sequencial"), QVariant::fromValue<qint32>(101)},
                             {QStringLiteral("nr_sequencial_final"), QVariant::fromValue<qlonglong>(130)},
                             {QStringLiteral("id_escala_abate"), QVariant::fromValue<qint16>(3)},
                             {QStringLiteral("id_registro_abate"), QVariant::fromValue<qlonglong>(9)}});
    // Compares the raw text, so member order and compact form count as well as values. The integer
    // widths of 16, 32 and 64 bits all come out as bare numbers, 3, 101 and 130. id_registro_abate
    // is in the row but in no list entry, so its 9 must not appear. Column names match whatever
    // their case.
    QCOMPARE(DataSetParaJSON(&d, *ListaCorrelacionamento),
             QStringLiteral(R"({"v_dt_abate":"2024-05-01","v_forn_cpf_cnpj":"12345678000190","v_forn_ie":"123.456",)"
                            R"("v_forn_nfes":"101,102","v_nr_lote_abate":"4711-3","v_nr_sequencial":101,)"
                            R"("v_nr_sequencial_final":130,"v_nr_escala_abate":3})"));
    QCOMPARE(d.linhaAtual(), 0); // not moved
}

void TstMapeamentoJson::formatos_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("esperado"); // the member's JSON text
    using T = TJSONTipoCampo;
    // A QVariant made from a metatype alone is null but typed: the dataset gets a date column with
    // no value in it.
    const QVariant dataNula(QMetaType::fromType<QDateTime>());
    QTest::newRow("data nula") << "C" << dataNula << int(T::tpDate) << "null";
    // A text column holding only blanks counts as no date and gives null instead of a conversion
    // error.
    QTest::newRow("data em texto vazio") << "C" << QVariant(QStringLiteral("  ")) << int(T::tpDate) << "null";
    // The date kind drops the time of day; the date-and-time kind in the next row keeps it down to
    // the milliseconds.
    QTest::newRow("data") << "C" << QVariant(QDateTime(QDate(2024, 1, 9), QTime(13, 45, 10, 123))) << int(T::tpDate)
                          << R"("2024-01-09")";
    QTest::newRow("data e hora") << "C" << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10, 123)))
                                 << int(T::tpDateTime) << R"("2024-05-01T13:45:10.123")";
    // formatos always creates column c, so a list entry asking for OUTRA finds nothing. The kind
    // then picks the default, empty text, 0 or null, and the row's value 1 must not leak through.
    QTest::newRow("coluna ausente, texto") << "OUTRA" << QVariant(1) << int(T::tpString) << R"("")";
    QTest::newRow("coluna ausente, número") << "OUTRA" << QVariant(1) << int(T::tpNumeric) << "0";
    QTest::newRow("coluna ausente, data") << "OUTRA" << QVariant(1) << int(T::tpDate) << "null";
    QTest::newRow("coluna em branco") << " " << QVariant(1) << int(T::tpString) << R"("")";
    QTest::newRow("texto nulo") << "C" << QVariant(QMetaType::fromType<QString>()) << int(T::tpString) << R"("")";
    // A floating column goes out as quoted text with exactly two decimals: 481.456 becomes
    // "481.46" and 12.5 becomes "12.50".
    QTest::newRow("decimal arredondado") << "C" << QVariant(481.456) << int(T::tpNumeric) << R"("481.46")";
    QTest::newRow("decimal com zero à direita") << "C" << QVariant(12.5) << int(T::tpNumeric) << R"("12.50")";
    QTest::newRow("decimal zero") << "C" << QVariant(0.0) << int(T::tpNumeric) << R"("0.00")";
    // The same numeric kind over an integer column gives a bare number without decimals, so the
    // column's type, not only the kind in the list, decides the format.
    QTest::newRow("peso em coluna inteira") << "C" << QVariant::fromValue<qint32>(480) << int(T::tpNumeric) << "480";
    QTest::newRow("inteiro") << "C" << QVariant::fromValue<qint16>(12) << int(T::tpInteger) << "12";
    QTest::newRow("inteiro nulo") << "C" << QVariant(QMetaType::fromType<qint32>()) << int(T::tpInteger) << "0";
    // Text that reads as a whole number is converted and loses its quotes; valorIlegivelLevanta
    // covers text that does not.
    QTest::newRow("inteiro em texto") << "C" << QVariant(QStringLiteral("42")) << int(T::tpInteger) << "42";
    QTest::newRow("lógico") << "C" << QVariant(1) << int(T::tpBoolean) << "true";
    // a blank may go plain or as \u0020: the peer decodes both alike
    QTest::newRow("texto com espaço e acento") << "C" << QVariant(QStringLiteral("João da Silva")) << int(T::tpString)
                                               << R"("João da Silva")";
    // The input holds a real line feed, while the raw string expected holds a backslash and the
    // letter n, the JSON escape.
    QTest::newRow("aspas e barra") << "C" << QVariant(QStringLiteral("a\"b\\c\nd")) << int(T::tpString)
                                   << R"("a\"b\\c\nd")";
}

void TstMapeamentoJson::formatos()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(int, tipo);
    QFETCH(QString, esperado);
    TListaMapeamento lista;
    lista.adiciona(coluna, QStringLiteral("k"), TJSONTipoCampo(tipo));
    // The column is lower-case c while the rows ask for C, so every row that finds its value also
    // checks that the lookup ignores case.
    ConjuntoDados d = linha({{QStringLiteral("c"), valor}});
    const QString texto = DataSetParaJSON(&d, lista);
    const Json j = LeObjetoJSON(texto);
    QCOMPARE(QString::fromStdString(j["k"].dump(-1, ' ', false)), esperado);
    // Looks at the original text, since the parsed value no longer shows any spacing between
    // members.
    QVERIFY2(!texto.contains(QLatin1String("\": ")) && !texto.startsWith(QLatin1String("{ ")), qPrintable(texto)); // compact
}

void TstMapeamentoJson::valorIlegivelLevanta()
{
    // Only this column is present; absent ones fall back to their defaults, so the exception can
    // only come from "doze" under an integer member.
    ConjuntoDados d = linha({{QStringLiteral("nr_sequencial"), QStringLiteral("doze")}});
    QVERIFY_THROWS_EXCEPTION(std::exception, DataSetParaJSON(&d, *ListaCorrelacionamento));
}

void TstMapeamentoJson::semDataSet()
{
    // No dataset at all gives an empty string, which differs from a dataset without rows: that one
    // gives "[]" as an array.
    QCOMPARE(DataSetParaJSON(nullptr, *ListaCorrelacionamento), QString());
    QCOMPARE(DataSetParaJSONArray(nullptr, *ListaNotaFiscal), QString());
    ConjuntoDados vazio;
    vazio.adicionaColuna(QStringLiteral("SERIE"));
    QCOMPARE(DataSetParaJSONArray(&vazio, *ListaNotaFiscal), QStringLiteral("[]"));
    // a dataset without rows still gives the object, with the kinds' defaults
    QCOMPARE(DataSetParaJSON(&vazio, *ListaCodigoBarras),
             QStringLiteral(R"({"in_dt_abate":null,"in_nr_sequencial":0,"in_nr_lote_abate":"","in_nr_lado":0})"));
}

void TstMapeamentoJson::escalaComNotas()
{
    ConjuntoDados notas;
    notas.adicionaColuna(QStringLiteral("numero_nota_fiscal_produtor"));
    notas.adicionaColuna(QStringLiteral("SERIE"));
    notas.adicionaLinha({QStringLiteral("101"), QStringLiteral("1")});
    // The null series must come out as empty text, like chave, which has no column at all.
    notas.adicionaLinha({QStringLiteral("102"), QVariant()});
    const QString array = DataSetParaJSONArray(&notas, *ListaNotaFiscal);
    QCOMPARE(array, QStringLiteral(R"([{"chave":"","numero":"101","serie":"1"},{"chave":"","numero":"102","serie":""}])"));
    // Building the array walks the dataset to its end, unlike DataSetParaJSON, which leaves the
    // current row where it was.
    QVERIFY(notas.eof());

    ConjuntoDados escala = linha({{QStringLiteral("NOME_PRODUTOR"), QStringLiteral("José")},
                                  {QStringLiteral("QUANTIDADE"), QVariant::fromValue<qint32>(30)}});
    // The notes go in as ready JSON text and must come back as a real array of two elements, not
    // as a quoted string. The final true asks for the notes_fiscais member, giving 36 + 1 = 37.
    const Json j = LeObjetoJSON(DataSetParaJSON(&escala, *ListaEscalaAbate, array, true));
    QCOMPARE(int(j.size()), 37);
    // Holds only if the parsed object keeps insertion order; sorted by name, dt_alteracao_escala
    // would come before nr_op.
    QCOMPARE(j.begin().key(), std::string("nr_op"));
    QCOMPARE((--j.end()).key(), std::string("notas_fiscais"));
    QCOMPARE(j["notas_fiscais"].size(), size_t(2));
    QCOMPARE(j["faz_num_incra"], Json(""));       // column missing
    QCOMPARE(j["faz_num_lar_lau"], Json(""));     // blank column
    QCOMPARE(j["dt_alteracao_escala"], Json(nullptr));
    QCOMPARE(j["qtde"], Json(30));
    QCOMPARE(j["prod_nome_razaosocial"], Json("José"));
    // With the notes asked for, an empty string is not taken as "no notes": the call raises.
    QVERIFY_THROWS_EXCEPTION(std::exception, DataSetParaJSON(&escala, *ListaEscalaAbate, QString(), true));
}

void TstMapeamentoJson::utilitarios_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    QTest::newRow("escape acentuado") << "ReplaceHexToString" << R"(Jo\u00E3o)" << "João";
    QTest::newRow("escape de espaço") << "ReplaceHexToString" << R"(a\u0020b\u0020c)" << "a b c";
    QTest::newRow("sem escape") << "ReplaceHexToString" << "abc" << "abc";
    QTest::newRow("par hexadecimal") << "HexToString" << "00E9" << "é";
    // Read in pairs this is 00, 41, 42 and a lone F: the zero pair adds no character and the odd
    // digit is dropped, leaving AB.
    QTest::newRow("comprimento ímpar") << "HexToString" << "004142F" << "AB";
    // Two digits per character: A is 41 and é is E9.
    QTest::newRow("hexadecimal") << "StringToHex" << "Aé" << "41E9";
    QTest::newRow("aspas removidas") << "ReplaceCommaText" << R"("a","b")" << "a,b";
    QTest::newRow("sem acentos") << "RemoveAcento" << "Ação Çé" << "Acao Ce";
    QTest::newRow("data de abate") << "ConverteDataAbate" << "2024/05/01" << "01/05/2024";
}

void TstMapeamentoJson::utilitarios()
{
    QFETCH(QString, funcao);
    QFETCH(QString, entrada);
    QFETCH(QString, saida);
    QString r;
    // The data rows choose the helper by name. The final else takes every name not listed above
    // it, so a new helper needs its own branch before that one.
    if (funcao == QLatin1String("ReplaceHexToString"))
        r = TFMXUtils::ReplaceHexToString(entrada);
    else if (funcao == QLatin1String("HexToString"))
        r = TFMXUtils::HexToString(entrada);
    else if (funcao == QLatin1String("StringToHex"))
        r = TFMXUtils::StringToHex(entrada);
    else if (funcao == QLatin1String("ReplaceCommaText"))
        r = TFMXUtils::ReplaceCommaText(entrada);
    else if (funcao == QLatin1String("RemoveAcento"))
        r = TFMXUtils::RemoveAcento(entrada);
    else
        r = TFMXEcoTrace::ConverteDataAbate(entrada);
    QCOMPARE(r, saida);
}

void TstMapeamentoJson::hexInvalidoLevanta()
{
    // The escape has the right shape but its digits are not hexadecimal; it must raise, not pass
    // through as plain text.
    QVERIFY_THROWS_EXCEPTION(std::exception, TFMXUtils::ReplaceHexToString(QStringLiteral(R"(a\uZZ12b)")));
}

void TstMapeamentoJson::divideURL_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("porta");
    QTest::newRow("com porta") << "http://servico.local:8080" << "servico.local" << "8080";
    // Everything after the port's colon belongs to porta, path included.
    QTest::newRow("caminho após a porta") << "https://servico.local:443/api" << "servico.local" << "443/api";
    // porta holds at most ten characters: 443/api/v1 is exactly ten, and /mais is lost.
    QTest::newRow("porta cortada em dez") << "https://h:443/api/v1/mais" << "h" << "443/api/v1";
    // Without a port colon the path stays with the host and porta is empty.
    QTest::newRow("sem porta") << "https://servico.local/api" << "servico.local/api" << "";
    // With no double slash to skip, the first character is still dropped, so xservico gives
    // servico.
    QTest::newRow("sem barras") << "xservico:99" << "servico" << "99";
}

void TstMapeamentoJson::divideURL()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(QString, porta);
    QString h, p;
    TFMXAutenticacao::DivideURL(url, h, p);
    QCOMPARE(h, host);
    QCOMPARE(p, porta);
}

// Runs without a GUI application object, so these tests need no display.
QTEST_GUILESS_MAIN(TstMapeamentoJson)
#include "tst_mapeamento_json.moc"
