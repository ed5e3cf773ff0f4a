// The ZPL label engine: filling rules alone, then whole print requests on the stand-in with a
// private spooler (each label one job).
#include "database/Global_Library.h"
#include "labels/EtiquetaZPL.h"
#include "support/AmbienteEtiquetas.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {
// Both markers name the same column. The demo breed names do not start with a hexadecimal pair, so
// the UNICODE marker decodes to nothing and NELORE gives ^FDNELORE|^FS.
const char *kModelo203 = "^XA^FD<<NOME>>|<<UNICODE NOME>>^FS^XZ";
} // namespace

// The preenche and lista tests call plain functions. The others send a request through
// ImprimirEtiqueta or ImprimirEtiquetaZPL and then compare the jobs in the spooler, the use mark
// in the database and the last label kept. They share m_amb, so init puts back the station row and
// layout 900 and empties the job list before every test function and every data row.
class TstEtiquetaZPL : public QObject
{
    Q_OBJECT
    AmbienteEtiquetas m_amb;

    // A layout written with novo 0 is reported by the engine as not found, exactly like an id that
    // does not exist.
    void layout(int id, const QString &sql, const QString &t203, const QString &t300, const QString &t600,
                int novo = 1)
    {
        // The same ids are written again for each data row, so the old row must go first. The
        // insert does not name data_utilizacao, so no use mark is carried over from the deleted
        // row.
        m_amb.banco().executa(QStringLiteral("DELETE FROM vorta_ven.layout_exp WHERE id_layout_exp = %1").arg(id));
        QSqlQuery q(m_amb.banco().admin());
        q.prepare(QStringLiteral("INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, "
                                 "layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) "
                                 "VALUES (?, 'teste', ?, 1, ?, ?, ?, ?)"));
        // The values follow the order of the placeholders. An empty string is bound as a typed
        // null, so a template left out is stored as NULL. The three blanks of layout 902 are not
        // empty and go in as they are, and the number 0 passes because its text is "0".
        for (const QVariant &v : {QVariant(id), QVariant(sql), QVariant(novo), QVariant(t203), QVariant(t300), QVariant(t600)})
            q.addBindValue(v.toString().isEmpty() && v.metaType().id() == QMetaType::QString ? QVariant(QMetaType::fromType<QString>()) : v);
        // QVERIFY2 returns from this helper only. The test is then recorded as failed, but its
        // caller still runs on.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // The workstation's row for company 1 with the code; a null code: no row for it.
    void resolucao(const QString &codigo)
    {
        // Null and empty codes differ here. QString() renames the row to OUTRA, so the station has
        // none; "" keeps the station's row with a NULL code; "2" keeps it with '2'.
        m_amb.banco().executa(QStringLiteral("UPDATE vorta_pcp.parametro_balanca SET estacao = '%1', resolucao_impressora_zebra = %2 "
                                             "WHERE codigo_empresa = 1")
                                  .arg(codigo.isNull() ? QStringLiteral("OUTRA") : QStringLiteral("ESTACAO-DEMO"),
                                       codigo.isEmpty() ? QStringLiteral("NULL") : u'\'' + codigo + u'\''));
    }
    // The tests hand the new object to the list with Add and never delete it themselves.
    static PParametrosEtiqueta param(const QString &nome, const QVariant &valor, TipoParametro tipo)
    {
        return new TParametrosEtiqueta{nome, valor, tipo};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_amb.inicia(QStringLiteral("zpl")), qPrintable(m_amb.erro()));
    }
    // Layout 900 (in init): a template layout over the demo breeds, one label per breed up to :Maximo.
    void cleanupTestCase() { m_amb.encerra(); }
    void init()
    {
        // Jobs of the test before would otherwise be counted by trabalhos() in this one.
        m_amb.cups().limpa();
        resolucao(QStringLiteral("1"));
        // The three templates start differently (^XA^FD, ^XA300, ^XA600), so the text of a job
        // shows which resolution was chosen.
        layout(900,
               QStringLiteral("SELECT descricao AS \"NOME\" FROM vorta_pec.raca WHERE id_raca <= :Maximo ORDER BY id_raca"),
               QString::fromLatin1(kModelo203), QStringLiteral("^XA300 <<NOME>>^XZ"), QStringLiteral("^XA600 <<NOME>>^XZ"));
    }

    void preenche_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QString>("esperado");
        // The exact spelling <<NOME>> must occur once for the column to be used at all; then every
        // spelling of it is replaced. The next row lacks the exact form, so its marker stays.
        QTest::newRow("teste sensível, troca insensível") << "<<NOME>>-<<nome>>" << QStringList{"NOME"} << QVariantList{"ABC"} << "ABC-ABC";
        QTest::newRow("só minúsculas fica") << "<<nome>>" << QStringList{"NOME"} << QVariantList{"ABC"} << "<<nome>>";
        // A UNICODE value is read as four hexadecimal digits per character, low byte first: 4100
        // is A and E700 is ç in the row below. The two digits of 12 are half a character, so
        // nothing comes out.
        QTest::newRow("12 e seu unicode") << "<<LOTE>>|<<UNICODE LOTE>>" << QStringList{"LOTE"} << QVariantList{12} << "12|";
        QTest::newRow("unicode") << "<<UNICODE T>>" << QStringList{"T"} << QVariantList{"4100E700"} << "Aç";
        // Decoding stops at the pair zz. The valid digits after it are dropped, not resumed.
        QTest::newRow("unicode até par não hexadecimal") << "<<UNICODE T>>" << QStringList{"T"} << QVariantList{"4100zz42004300"} << "A";
        // Columns are filled in order over the text already filled: <<A>> becomes <<B>>, which
        // column B then turns into x.
        QTest::newRow("texto crescente") << "<<A>>" << QStringList{"A", "B"} << QVariantList{"<<B>>", "x"} << "x";
        // A value never starts a command: ^FH escapes inside field data, blanks elsewhere.
        QTest::newRow("campo sem ^FH ganha um") << "^FO1,1^FD<<A>>^FS" << QStringList{"A"} << QVariantList{"x^XZ~JA"}
                                                << "^FO1,1^FH_^FDx_5EXZ_7EJA^FS";
        // Without ^FH an underscore is ordinary text, so a value with no command character must
        // leave the field as it was.
        QTest::newRow("valor comum não muda o campo") << "^FO1,1^FD<<A>>^FS" << QStringList{"A"} << QVariantList{"SANTA_FE"}
                                                       << "^FO1,1^FDSANTA_FE^FS";
        // The field already names the backslash as its indicator, so the value's own backslash is
        // escaped as 5C while its underscore stays.
        QTest::newRow("^FH do campo: seu indicador") << "^FH\\^FD<<A>>^FS" << QStringList{"A"} << QVariantList{"a^b\\c_d"}
                                                     << "^FH\\^FDa\\5Eb\\5Cc_d^FS";
        // A bare ^FH uses the underscore as indicator, so an underscore in the value would be read
        // as the start of an escape unless it is written as _5F.
        QTest::newRow("^FH padrão: sublinhado escapado") << "^FH^FD<<A>>^FS" << QStringList{"A"} << QVariantList{"SANTA_FE"}
                                                          << "^FH^FDSANTA_5FFE^FS";
        // The fixed text a_b already holds an underscore, which a new ^FH_ would turn into an
        // escape. The backslash is taken instead, and that one indicator serves both markers of
        // the field.
        QTest::newRow("indicador que os dados do campo não têm") << "^FDa_b <<A>> <<B>>^FS" << QStringList{"A", "B"}
                                                         << QVariantList{"~", "c\\d^"} << "^FH\\^FDa_b \\7E c\\5Cd\\5E^FS";
        QTest::newRow("campo de código de barras") << "^BCN,150^FD<<A>>^FS" << QStringList{"A"} << QVariantList{"1^FS"}
                                                   << "^BCN,150^FH_^FD1_5EFS^FS";
        // Escaping comes after decoding: 5E007E00 first becomes ^~ and only then _5E_7E. In the
        // other order the two commands would reach the printer.
        QTest::newRow("unicode decodificado também") << "^FD<<UNICODE T>>^FS" << QStringList{"T"} << QVariantList{"5E007E00"}
                                                     << "^FH_^FD_5E_7E^FS";
        // Hexadecimal escapes work only in field data. In a command's parameters ^ and ~ become
        // blanks, so the rest of the value stays as harmless text.
        QTest::newRow("parâmetro de comando: brancos") << "^FO<<X>>,10^FDa^FS" << QStringList{"X"} << QVariantList{"5^FS~SD30"}
                                                        << "^FO5 FS SD30,10^FDa^FS";
        // The ZPL_ prefix of the column name turns escaping off, so a statement can supply drawing
        // commands. Whatever fills such a column is run by the printer.
        QTest::newRow("coluna ZPL_ entra como está") << "^FO1,1<<ZPL_CAIXA>>^FS" << QStringList{"ZPL_CAIXA"}
                                                     << QVariantList{"^GB10,10,2"} << "^FO1,1^GB10,10,2^FS";
        QTest::newRow("nulo, marcador sem coluna fica") << "[<<A>>]<<B>>" << QStringList{"A"}
                                                         << QVariantList{QVariant(QMetaType::fromType<QString>())} << "[]<<B>>";
        // The time is left out when it is midnight, so a date column prints without 00:00:00.
        QTest::newRow("número e data") << "<<N>> <<D>> <<H>>" << QStringList{"N", "D", "H"}
                                        << QVariantList{12.5, QDateTime(QDate(2026, 3, 4), QTime(0, 0)),
                                                        QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9))}
                                        << "12.5 04/03/2026 04/03/2026 07:08:09";
    }
    void preenche()
    {
        QFETCH(QString, modelo);
        QFETCH(QStringList, colunas);
        QFETCH(QVariantList, valores);
        QFETCH(QString, esperado);
        // Columns and values are parallel lists: the value at an index belongs to the column name
        // at the same index.
        QCOMPARE(PreencheEtiqueta(modelo, colunas, valores), esperado);
    }

    void lista()
    {
        TParametrosEtiquetaList l;
        // Add returns the position of the new item and does not refuse a name already present.
        // GetParam then finds the first match without regard to case, accented letters included,
        // so Ação gives 1, and the second item is reached only by position. Accents do count: acao
        // finds nothing and gives null.
        QCOMPARE(l.Add(param(QStringLiteral("ação"), 1, TipoParametro::Inteiro)), 0);
        QCOMPARE(l.Add(param(QStringLiteral("AÇÃO"), 2, TipoParametro::Inteiro)), 1);
        QCOMPARE(l.GetParam(QStringLiteral("Ação"))->valor.toInt(), 1);
        QCOMPARE(l.Get(1)->valor.toInt(), 2);
        QVERIFY(!l.GetParam(QStringLiteral("acao")));
        // Code 2 stands for 300 dpi and 3 for 600 dpi. An unknown code gives an empty column name,
        // which the request tests below see as a request that sends nothing.
        QCOMPARE(ColunaModeloResolucao(QStringLiteral("2")), QStringLiteral("LAYOUT_ETIQUETA_300dpi"));
        QCOMPARE(DpiResolucao(QStringLiteral("3")), 600);
        QCOMPARE(ColunaModeloResolucao(QStringLiteral("4")), QString());
    }

    // The workstation's resolution picks the template; one job per row, in result order. The
    // labels sent are the last label kept for the printer dialog, with the code they were drawn
    // for; a request that sends nothing keeps the one before.
    void resolucoes_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("etiquetas");
        const QStringList racas{"NELORE", "ANGUS", "CRUZAMENTO INDUSTRIAL"}; // demo breeds 1 to 3
        QStringList r203, r300;
        // Each label reaches the spooler with a line end that the template does not have, so it is
        // part of the expected bytes.
        for (const QString &r : racas) {
            r203 << QStringLiteral("^XA^FD%1|^FS^XZ\r\n").arg(r);
            r300 << QStringLiteral("^XA300 %1^XZ\r\n").arg(r);
        }
        QTest::newRow("sem linha da estação: 203") << QString() << r203;
        QTest::newRow("300 dpi") << "2" << r300;
        QTest::newRow("600 dpi, uma linha") << "3" << QStringList{"^XA600 NELORE^XZ\r\n"};
        // An unknown or null code is no error: the request still returns true and marks the layout
        // as used, but no job is sent.
        QTest::newRow("código desconhecido: nada") << "9" << QStringList{};
        QTest::newRow("código nulo: nada") << "" << QStringList{};
    }
    void resolucoes()
    {
        QFETCH(QString, codigo);
        QFETCH(QStringList, etiquetas);
        resolucao(codigo);
        const QStringList esperadas = etiquetas;
        // The last label is kept outside the list object, so it may come from an earlier row. It
        // is read before the request to prove that an empty request leaves it alone.
        const QByteArray anterior = AmbienteEtiquetas::ultimaEnviada();
        TParametrosEtiquetaList l;
        // The limit of 1 for code 3 gives the single label of that row; the other codes ask for
        // three breeds.
        l.Add(param(QStringLiteral("MAXIMO"), codigo == QLatin1String("3") ? 1 : 3, TipoParametro::Float));
        QVERIFY(l.ImprimirEtiqueta(QStringLiteral("TSPRN"), QString(), 900));
        QVERIFY(m_amb.marcado(900));
        // With no job to wait for, a fixed pause gives a wrongly sent one time to arrive.
        if (esperadas.isEmpty()) {
            QTest::qWait(300);
        } else {
            QVERIFY(m_amb.cups().esperaTrabalhos(int(esperadas.size())));
        }
        QStringList recebidas;
        for (const QByteArray &b : m_amb.cups().trabalhos())
            recebidas << QString::fromUtf8(b);
        QCOMPARE(recebidas, esperadas);
        const QByteArray codigoUsado = codigo.isNull() ? "1" : codigo.toUtf8();
        // The record joins kind, port, resolution code and all labels of the request, as in
        // zpl|TSPRN|3|^XA600 NELORE^XZ plus the line end. A station without a row is recorded with
        // code 1.
        QCOMPARE(AmbienteEtiquetas::ultimaEnviada(),
                 esperadas.isEmpty() ? anterior : "zpl|TSPRN|" + codigoUsado + '|' + esperadas.join(QString()).toUtf8());
    }

    // The caller's statement replaces the layout's; a statement without rows prints nothing.
    void semLinhasEConsultaDoChamador()
    {
        // The list is empty on purpose. Layout 900's own statement needs :Maximo and would fail
        // without it, so success shows that the caller's statement was the one run.
        TParametrosEtiquetaList l;
        QVERIFY(l.ImprimirEtiqueta(QStringLiteral("TSPRN"),
                                   QStringLiteral("SELECT 'X' AS \"NOME\" FROM DUAL WHERE 1 = 0"), 900));
        QVERIFY(m_amb.marcado(900));
        QTest::qWait(300);
        QCOMPARE(m_amb.cups().trabalhos().size(), 0);
    }

    // ImprimirEtiquetaZPL takes the statement's parameters with their values and types.
    void parametrosDaConsulta()
    {
        Consulta q(ConexaoGlobal());
        q.setSql(QStringLiteral("SELECT :Maximo, :nada FROM DUAL"));
        // MAXIMO is 1, so layout 900 gives one breed. The value must have reached the layout's
        // statement: a lost parameter would be an error and a larger one would give more labels.
        q.parametro(QStringLiteral("MAXIMO"), 1, TipoParametro::Float);
        QVERIFY(ImprimirEtiquetaZPL(q, QStringLiteral("TSPRN"), QString(), 900));
        QVERIFY(m_amb.cups().esperaTrabalhos(1));
        QTest::qWait(200);
        QCOMPARE(m_amb.cups().trabalhos().size(), 1);
    }

    // Messages of each failure, and whether the layout was marked as used.
    void falhas_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("resolucaoEstacao");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("marca");
        // The marca column shows the order of the checks. A missing layout, an empty statement or
        // an empty template stops the request before the mark; a missing parameter, a bad
        // statement or a closed port is met after it.
        QTest::newRow("layout inexistente") << 999 << "1" << "TSPRN" << "Layout Etiqueta (999) não localizado. Por favor verifique." << false;
        QTest::newRow("não é de modelo") << 901 << "1" << "TSPRN" << "Layout Etiqueta (901) não localizado. Por favor verifique." << false;
        QTest::newRow("sql vazio") << 902 << "1" << "TSPRN"
                                   << "O campo Comando SQL do Layout Etiqueta (902) está vazio. Por favor verifique." << false;
        // An empty 300 dpi template is an error. The engine does not fall back to the 203 dpi one,
        // which is filled here.
        QTest::newRow("300 dpi vazio com 203 cheio") << 903 << "2" << "TSPRN"
                                                     << "O campo Código ZPL 300 dpi do Layout Etiqueta (903) está vazio. Por favor verifique." << false;
        QTest::newRow("parâmetro fora da lista") << 904 << "1" << "TSPRN"
                                                 << "Parâmetro (Cracha) informado no SQL do Layout de Etiqueta (904) não previsto na Rotina de Impressão" << true;
        QTest::newRow("comando inválido") << 905 << "1" << "TSPRN" << "relation \"tabela_inexistente\" does not exist" << true;
        QTest::newRow("porta que não abre") << 900 << "1" << "/nao/existe/zebra"
                                            << "Problemas ao abrir a porta /nao/existe/zebra da impressora !" << true;
    }
    void falhas()
    {
        QFETCH(int, id);
        QFETCH(QString, resolucaoEstacao);
        QFETCH(QString, porta);
        QFETCH(QString, mensagem);
        QFETCH(bool, marca);
        // All the faulty layouts are written for every row, whichever id the row uses.
        layout(901, QStringLiteral("SELECT 1 FROM DUAL"), QStringLiteral("^XA^XZ"), QString(), QString(), 0);
        layout(902, QStringLiteral("   "), QStringLiteral("^XA^XZ"), QString(), QString());
        layout(903, QStringLiteral("SELECT 1 FROM DUAL"), QStringLiteral("^XA^XZ"), QString(), QString());
        layout(904, QStringLiteral("SELECT 1 FROM DUAL WHERE :Maximo = 1 OR :Cracha = 'x'"), QStringLiteral("^XA^XZ"), QString(), QString());
        layout(905, QStringLiteral("SELECT * FROM tabela_inexistente"), QStringLiteral("^XA^XZ"), QString(), QString());
        // The check below counts marks in the whole table, so the old ones are cleared first and a
        // mark on the wrong layout is noticed too.
        m_amb.banco().executa(QStringLiteral("UPDATE vorta_ven.layout_exp SET data_utilizacao = NULL"));
        resolucao(resolucaoEstacao);
        const QByteArray anterior = AmbienteEtiquetas::ultimaEnviada();
        TParametrosEtiquetaList l;
        l.Add(param(QStringLiteral("MAXIMO"), 3, TipoParametro::Float));
        QVERIFY(AmbienteEtiquetas::erroDe([&] { l.ImprimirEtiqueta(porta, QString(), id); }).contains(mensagem));
        QCOMPARE(AmbienteEtiquetas::ultimaEnviada(), anterior);
        QCOMPARE(m_amb.banco().valor(QStringLiteral("SELECT count(*) FROM vorta_ven.layout_exp WHERE data_utilizacao IS NOT NULL")).toInt(),
                 marca ? 1 : 0);
        QCOMPARE(m_amb.cups().trabalhos().size(), 0);
    }

    // A name from the ERP that holds ZPL commands: the label is the normal label with the name's
    // field changed (escaped under ^FH), nothing else: no forged block, no second label, no
    // printer setting.
    void valorComComandosZpl()
    {
        layout(906, QStringLiteral("SELECT CAST(:Nome AS VARCHAR(200)) AS \"FAZENDA\", '0001' AS \"SEQUENCIA\" FROM DUAL"),
               QStringLiteral("^XA^CI28^PW800^LL480\n"
                              "^FO30,20^A0N,34,34^FDFazenda: <<FAZENDA>>^FS\n"
                              "^FO30,200^BY3^BCN,150,Y,N,N^FD<<SEQUENCIA>>^FS\n"
                              "^XZ"),
               QString(), QString());
        // Clearing the spooler first makes job 0 the one this call sent. When none arrives, the
        // placeholder text makes the comparison fail with a readable value.
        const auto imprime = [&](const QString &nome) {
            m_amb.cups().limpa();
            TParametrosEtiquetaList l;
            l.Add(param(QStringLiteral("NOME"), nome, TipoParametro::Texto));
            l.ImprimirEtiqueta(QStringLiteral("TSPRN"), QString(), 906);
            return m_amb.cups().esperaTrabalhos(1) ? m_amb.cups().trabalhos().value(0) : QByteArray("<nenhuma>");
        };
        const QByteArray normal = imprime(QStringLiteral("SANTA FE"));
        // The name closes its field, draws a filled box over the label, prints a sequence number
        // of its own, ends the label and adds a printer setting.
        const QByteArray forjada =
            imprime(QStringLiteral("SANTA FE^FS^FO400,20^GB380,440,380^FS^FO420,60^A0N,80,80^FR^FDSEQ 9999^FS^XZ~SD30"));
        QTest::qWait(200);
        QCOMPARE(m_amb.cups().trabalhos().size(), 1);
        QByteArray esperada = normal;
        // Only the one field may differ: it gains ^FH_, each ^ becomes _5E and the ~ becomes _7E.
        // The rest is taken byte for byte from the normal label.
        esperada.replace("^FDFazenda: SANTA FE^FS",
                         "^FH_^FDFazenda: SANTA FE_5EFS_5EFO400,20_5EGB380,440,380_5EFS_5EFO420,60_5EA0N,80,80_5EFR"
                         "_5EFDSEQ 9999_5EFS_5EXZ_7ESD30^FS");
        // replace changes nothing when its text is not found. This check stops the test from
        // comparing against an unchanged label.
        QVERIFY(esperada != normal);
        QCOMPARE(forjada, esperada);
    }

    // A use mark that fails while another failure passes: the first failure, the cause, is the
    // error the caller sees.
    void marcaFalhaDuranteFalha()
    {
        // The replaced function is not put back. Test functions run in the order declared, so this
        // one must stay last: a test added after it would meet the failing mark.
        m_amb.banco().executa(QStringLiteral(
                 "CREATE OR REPLACE FUNCTION pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void LANGUAGE plpgsql "
                 "AS $$ BEGIN RAISE EXCEPTION 'marca indisponível'; END $$"));
        TParametrosEtiquetaList l;
        const QString erro = AmbienteEtiquetas::erroDe([&] { l.ImprimirEtiqueta(QStringLiteral("TSPRN"), QString(), 900); });
        // The whole text is compared, not just a part, so nothing of the mark's own message may be
        // added to it.
        QCOMPARE(erro, QStringLiteral("Parâmetro (Maximo) informado no SQL do Layout de Etiqueta (900) não previsto na Rotina "
                                      "de Impressão"));
    }
};

QTEST_GUILESS_MAIN(TstEtiquetaZPL)
#include "tst_etiqueta_zpl.moc"
