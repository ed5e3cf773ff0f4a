// The identification label without the window: the fixed-width statement and lines alone, then
// labels of registrations on the stand-in to a file, a private spooler, and the failures.
#include "database/Conexao.h"
#include "labels/EtiquetaIdentificacao.h"
#include "support/AmbienteEtiquetas.h"
#include "support/CaixasRoteiro.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The fixed-width layout 910: register 1 "SEQ:" + sequence + ear tag, register 2 date + value +
// a small integer (no element) + "X".
const char *kSqlLargura =
    "SELECT r.sequencia_abate AS \"SEQ\", r.numero_brinco AS \"BRINCO\", r.data_abate AS \"DATA\", "
    "CAST(12.5 AS NUMERIC(5,2)) AS \"VALOR\", CAST(1 AS NUMERIC(2)) AS \"PEQUENO\" "
    "FROM vorta_pec.registro_abate r WHERE r.data_abate = :DATA_ABATE AND r.codigo_empresa = :EMPRESA "
    "AND r.sequencia_abate >= :ID_REGISTRO_ABATE - 2000 ORDER BY r.sequencia_abate";

// A file that can't be opened yields "<ausente>" rather than an empty array, so a comparison tells
// a label that was never written from one written empty.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
} // namespace

// The slots share the rows that initTestCase inserts: registrations 2001 and 2002, and layouts 910
// to 912. A test that edits one of them has to put it back, because Qt Test runs the slots in
// declaration order and the later ones read the same rows.
class TstEtiquetaIdentificacao : public QObject
{
    Q_OBJECT
    AmbienteEtiquetas m_amb;
    QTemporaryDir m_pasta;
    // Read from the database in initTestCase, not from the local clock, so that it is the same
    // date the registrations get through current_date.
    QDate m_hoje;

    DadosEtiquetaIdentificacao dados(int idLayout, int novo, const QString &porta, int idRegistro = 2001) const
    {
        DadosEtiquetaIdentificacao d;
        d.defaultCompany = 1;
        d.idLayout = idLayout;
        d.layoutAtivo = 1;
        d.novoLayout = novo;
        d.porta = porta;
        // Layout 910 selects sequences from this id minus 2000 upward. With the default 2001 that
        // is 1, so both registrations of the day, sequences 7 and 8, come out as two rows of one
        // label.
        d.idRegistroAbate = double(idRegistro);
        d.numeroCracha = QStringLiteral("0001");
        d.dataAbate = m_hoje;
        return d;
    }
    // Inserts a registration of today for company 1 in lot 101, the company and date that dados()
    // asks for. The texts go between quotes as they are, so they must hold no apostrophe.
    void registra(int id, int sequencia, const QString &brinco, const QString &cracha)
    {
        // Each arg() call fills the lowest placeholder still open, so the calls must follow the
        // numbering: id, then ear tag and badge together, then sequence.
        m_amb.banco().executa(QStringLiteral("INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                                             "numero_brinco, cracha, id_lote_abate, sequencia_abate, sexo, id_idade, "
                                             "resultado_classificacao) VALUES (%1, current_date, 1, '%2', '%3', 101, %4, 'M', 3, 'EX')")
                                  .arg(id)
                                  .arg(brinco, cracha)
                                  .arg(sequencia));
    }
    // Adds one field to a register of a fixed-width layout. In the calls below, tipo "V" carries a
    // literal in conteudo and "C" the name of a result column; tamanho is the width the value is
    // padded to.
    void campo(int id, int registro, int ordem, const QString &tipo, const QString &conteudo, int tamanho,
               const QString &formato = QString())
    {
        // A null formato, the default, is written as the SQL word NULL without quotes, while a
        // given one gets its quotes here. That is why the last placeholder is the only text one
        // left unquoted in the statement.
        m_amb.banco().executa(QStringLiteral("INSERT INTO vorta_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, "
                                             "ordem, nome, tipo, conteudo, tamanho, formato) VALUES (%1, %2, %3, 'c', '%4', '%5', %6, %7)")
                                  .arg(id)
                                  .arg(registro)
                                  .arg(ordem)
                                  .arg(tipo, conteudo)
                                  .arg(tamanho)
                                  .arg(formato.isNull() ? QStringLiteral("NULL") : u'\'' + formato + u'\''));
    }

private Q_SLOTS:
    // Builds everything the tests read. Layouts 910 and 911 share one statement and differ only in
    // that 911 gets no registers or fields; 912 exists just to be inactive.
    void initTestCase()
    {
        QVERIFY2(m_amb.inicia(QStringLiteral("etq_ident")), qPrintable(m_amb.erro()));
        m_hoje = m_amb.banco().valor(QStringLiteral("SELECT current_date")).toDate();
        registra(2001, 7, QStringLiteral("1052300111234567"), QStringLiteral("0007"));
        registra(2002, 8, QStringLiteral("SB"), QStringLiteral("0008"));
        // The statement is stored inside a quoted literal, so any apostrophe in it has to be
        // doubled first. The single arg() fills both places where %1 stands.
        m_amb.banco().executa(QStringLiteral("INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) "
                                             "VALUES (910, 'largura fixa', '%1', 1, 0), (911, 'sem campos', '%1', 1, 0), "
                                             "(912, 'inativo', 'SELECT 1 FROM DUAL', 0, 0)")
                                  .arg(QString::fromLatin1(kSqlLargura).replace(u'\'', QStringLiteral("''"))));
        m_amb.banco().executa(QStringLiteral("INSERT INTO vorta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) "
                                             "VALUES (9101, 910, 1), (9102, 910, 2)"));
        // Register 1 pads to 5, 6 and 20: "SEQ: " + "0007  " + the ear tag gives "SEQ: 0007
        // 1052300111234567" once the trailing blanks are trimmed. layoutDoLote rewrites this field
        // by its id 1.
        campo(1, 9101, 1, QStringLiteral("V"), QStringLiteral("SEQ:"), 5);
        campo(2, 9101, 2, QStringLiteral("C"), QStringLiteral("SEQ"), 6, QStringLiteral("0000"));
        campo(3, 9101, 3, QStringLiteral("C"), QStringLiteral("BRINCO"), 20);
        // A date fills its 10 positions exactly, so the value follows it with no gap. 12.5 becomes
        // "12,50", padded to 8, and then comes the X: "12,50   X".
        campo(4, 9102, 1, QStringLiteral("C"), QStringLiteral("DATA"), 10, QStringLiteral("DD/MM/YYYY"));
        campo(5, 9102, 2, QStringLiteral("C"), QStringLiteral("VALOR"), 8, QStringLiteral("9990D00"));
        // This field is 3 wide yet must leave no trace: the expected lines have only the 3 blanks
        // that pad "12,50" to 8 before the X, not 6.
        campo(6, 9102, 3, QStringLiteral("C"), QStringLiteral("PEQUENO"), 3, QStringLiteral("0"));
        campo(7, 9102, 4, QStringLiteral("V"), QStringLiteral("X"), 1);
    }
    void cleanupTestCase() { m_amb.encerra(); }
    void init()
    {
        // Runs before each test and each data row, so jobs and use marks seen in a test come from
        // that test alone.
        m_amb.cups().limpa();
        m_amb.banco().executa(QStringLiteral("UPDATE vorta_ven.layout_exp SET data_utilizacao = NULL"));
    }

    // Every row uses register 3 and width 7, hence the X3 and 7 in each result. tipoColuna is a
    // QMetaType id, and 0 stands in the rows of fixed values, which have no column.
    void elementos_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<int>("tipoColuna");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("depois");
        QTest::newRow("valor fixo primeiro") << "" << "V" << "it's" << 0 << "" << "SELECT RPAD('it''s', 7) AS X3";
        // A fixed value that is not the first element is joined with a carriage return before the
        // comma, while a column, as in the "número" row, is joined with a plain comma and blank.
        QTest::newRow("valor fixo depois") << "SELECT a" << "V" << "A" << 0 << "" << "SELECT a\r, RPAD('A', 7) AS X3";
        QTest::newRow("valor fixo vazio é nulo") << "" << "V" << "" << 0 << "" << "SELECT RPAD(NULL, 7) AS X3";
        // The NLS argument asks for a comma as decimal sign and a point for groups. Its own quotes
        // are doubled because they stand inside a literal.
        QTest::newRow("número") << "SELECT a" << "C" << "Valor" << int(QMetaType::Double) << "9990D00"
                                << "SELECT a, RPAD(TRIM(TO_CHAR(\"Valor\", '9990D00', 'NLS_NUMERIC_CHARACTERS='',.''')), 7) AS X3";
        QTest::newRow("inteiro") << "" << "C" << "N" << int(QMetaType::Int) << "0000"
                                 << "SELECT RPAD(TRIM(TO_CHAR(\"N\", '0000', 'NLS_NUMERIC_CHARACTERS='',.''')), 7) AS X3";
        QTest::newRow("data") << "" << "C" << "D" << int(QMetaType::QDateTime) << "DD/MM/YYYY"
                              << "SELECT RPAD(TO_CHAR(\"D\" , 'DD/MM/YYYY'), 7) AS X3";
        QTest::newRow("texto, aspas dobradas") << "" << "C" << "a\"b" << int(QMetaType::QString) << ""
                                               << "SELECT RPAD(\"a\"\"b\", 7) AS X3";
        // The statement must come back exactly as it went in, without even a separator, or the
        // next element would follow a stray comma.
        QTest::newRow("inteiro pequeno: nada") << "SELECT a" << "C" << "P" << int(QMetaType::Short) << "" << "SELECT a";
        QTest::newRow("tipo 'v' minúsculo é coluna") << "" << "v" << "T" << int(QMetaType::QString) << ""
                                                      << "SELECT RPAD(\"T\", 7) AS X3";
    }
    void elementos()
    {
        QFETCH(QString, antes);
        QFETCH(QString, tipo);
        QFETCH(QString, conteudo);
        QFETCH(int, tipoColuna);
        QFETCH(QString, formato);
        QFETCH(QString, depois);
        QString s = antes;
        // The element is appended to s in place, so the text in "antes" decides whether it opens
        // with SELECT or with a separator.
        MontarColunaLayout(s, CampoLayout{qint16(3), tipo, conteudo, 7.0, formato}, QMetaType(tipoColuna));
        QCOMPARE(s, depois);
        // With no elements the layout's statement is still wrapped and run, giving one null column
        // per row. That is what makes semCamposNoSpooler print one empty line for each
        // registration.
        QCOMPARE(SqlLarguraFixa(QString(), QStringLiteral("SELECT 1 FROM DUAL")),
                 QStringLiteral("SELECT NULL LINHA FROM (SELECT 1 FROM DUAL)"));
    }

    // Columns that share the number after X form one line, whatever their _1 or _2 suffix. " a " +
    // null + "b\t" joins to " a b\t" and is trimmed as a whole to "a b", so inner blanks survive.
    void linhas()
    {
        const QStringList colunas{"X1", "X1_1", "X1_2", "X2", "X2_1"};
        // Control characters are trimmed along with blanks, so "\x01 cd  " ends as "cd". The blank
        // after \x01 also ends the hex escape; without it the c would be read as one more digit.
        QCOMPARE(LinhasLarguraFixa(colunas, {" a ", QVariant(QMetaType::fromType<QString>()), "b\t", "\x01 c", "d  "}),
                 (QStringList{"a b", "cd"}));
        // A null value still counts as a line: the result is a list with one empty string, not an
        // empty list.
        QCOMPARE(LinhasLarguraFixa({"LINHA"}, {QVariant()}), QStringList{QString()});
    }

    // Two registers, two rows: each row its own two lines, trimmed, CR LF, in one opening; what
    // went out is the last label sent.
    void larguraFixa()
    {
        const QString arquivo = m_pasta.filePath(QStringLiteral("ident.txt"));
        QCOMPARE(ImprimeEtiquetaIdentificacao(dados(910, 0, arquivo)), ResultadoEtiqueta::Impressa);
        const QString data = m_hoje.toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(QString::fromLatin1(conteudo(arquivo)),
                 QStringLiteral("SEQ: 0007  1052300111234567\r\n") + data + QStringLiteral("12,50   X\r\n")
                     + QStringLiteral("SEQ: 0008  SB\r\n") + data + QStringLiteral("12,50   X\r\n"));
        QVERIFY(m_amb.marcado(910));
        // The record of the last label has the kind, the port and the bytes sent, separated by
        // bars, with an empty part between port and bytes for this kind of layout.
        QCOMPARE(AmbienteEtiquetas::ultimaEnviada(), "fixa|" + arquivo.toUtf8() + "||" + conteudo(arquivo));
    }

    // No fields: one empty line per row; the spooler gets all lines as one job.
    void semCamposNoSpooler()
    {
        QCOMPARE(ImprimeEtiquetaIdentificacao(dados(911, 0, QStringLiteral("TSPRN"))), ResultadoEtiqueta::Impressa);
        QVERIFY(m_amb.cups().esperaTrabalhos(1));
        // esperaTrabalhos(1) is met by the first job, so this pause gives a second one time to
        // arrive. Lines sent as separate jobs would then show up in the list below.
        QTest::qWait(200);
        QCOMPARE(m_amb.cups().trabalhos(), QList<QByteArray>{QByteArray("\r\n\r\n")});
        QVERIFY(m_amb.marcado(911));
        QCOMPARE(AmbienteEtiquetas::ultimaEnviada(), QByteArray("fixa|TSPRN||\r\n\r\n"));
    }

    // An invalid QVariant stands for a parameter left null. "<abortar>" is the text expected when
    // the operator has already been told by a box; the port failure shows no box and carries its
    // message in the error itself.
    void falhas_data()
    {
        QTest::addColumn<QVariant>("idLayout");
        QTest::addColumn<QVariant>("ativo");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<bool>("marca");
        const QString local = QStringLiteral("\"Parâmetros Compra de Gado\" - Aba \"Abate\" - \"Rastreabilidade\" - "
                                             "\"Ponto de Controle\" - Campo \"Layout Etiqueta Identificação!");
        QTest::newRow("sem layout") << QVariant() << QVariant(1) << "TSPRN"
                                    << "É necessário informar o layout a ser impresso no programa " + local << "<abortar>" << false;
        QTest::newRow("inativo nos parâmetros") << QVariant(910) << QVariant(0) << "TSPRN"
                                                << "O Layout (910) parametrizado nos Parâmetros de Compra Gado, encontrasse "
                                                   "\"Inativo\", alterar o Layout no cadastro de Parâmetros de Compra Gado!"
                                                << "<abortar>" << false;
        // A null active flag in the parameters does not stop the label, so the check reaches the
        // database, where the inactive 912 is reported as a layout without SQL.
        QTest::newRow("inativo no banco") << QVariant(912) << QVariant() << "TSPRN"
                                          << "É necessário informar o SQL para o Layout 912, informado em: " + local
                                          << "<abortar>" << false;
        QTest::newRow("porta que não abre") << QVariant(910) << QVariant(1) << "/nao/existe/etq" << ""
                                            << "/nao/existe/etq: No such file or directory" << false;
    }
    void falhas()
    {
        QFETCH(QVariant, idLayout);
        QFETCH(QVariant, ativo);
        QFETCH(QString, porta);
        QFETCH(QString, aviso);
        QFETCH(QString, erro);
        QFETCH(bool, marca);
        CaixasRoteiro caixas;
        if (!aviso.isEmpty())
            caixas.espera(CaixasRoteiro::Tipo::Aviso);
        // dados() takes the layout as an int, so the row's values are set afterwards to let a null
        // through.
        DadosEtiquetaIdentificacao d = dados(910, 0, porta);
        d.idLayout = idLayout;
        d.layoutAtivo = ativo;
        // Taken before the call because a label that fails must leave the previous one recorded as
        // the last sent.
        const QByteArray anterior = AmbienteEtiquetas::ultimaEnviada();
        QCOMPARE(AmbienteEtiquetas::erroDe([&] { ImprimeEtiquetaIdentificacao(d); }), erro);
        QCOMPARE(AmbienteEtiquetas::ultimaEnviada(), anterior);
        if (!aviso.isEmpty())
            QCOMPARE(caixas.vistas().value(0).texto, aviso);
        // The mark is looked up on 910 in each row, also in those that ask for another layout or
        // for none.
        QCOMPARE(m_amb.marcado(910), marca);
    }

    // Inside the confirmation's transaction, a label statement that names a missing column: its
    // error is the one reported, also by what runs after it on the stand-in (the use mark, the
    // deletion of the registration), never "current transaction is aborted".
    void primeiroErroNaTransacao_data()
    {
        QTest::addColumn<int>("novo");
        QTest::newRow("modelo ZPL") << 1;
        QTest::newRow("largura fixa") << 0;
    }
    void primeiroErroNaTransacao()
    {
        QFETCH(int, novo);
        // Deletes before inserting because the test runs once per data row and both use id 913.
        // With novo 0 the layout has no fields, but its statement is run all the same and fails on
        // the same column.
        m_amb.banco().executa(QStringLiteral(
            "DELETE FROM vorta_ven.layout_exp WHERE id_layout_exp = 913; "
            "INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta) VALUES "
            "(913, 'coluna inexistente', 'SELECT r.coluna_inexistente AS \"X\" FROM vorta_pec.registro_abate r "
            "WHERE r.id_registro_abate = :ID_REGISTRO_ABATE', 1, %1, '^XA^FD<<X>>^FS^XZ')").arg(novo));
        Conexao &conexao = ConexaoGlobal();
        conexao.iniciaTransacao();
        const QString erro = AmbienteEtiquetas::erroDe([&] { ImprimeEtiquetaIdentificacao(dados(913, novo, QStringLiteral("TSPRN"))); });
        const QString exclusao = AmbienteEtiquetas::erroDe([&] { ExcluiRegistroAbate(2001.0); });
        // The rollback comes before the checks: a failed check returns from the test at once and
        // would leave the shared connection inside the broken transaction.
        conexao.desfaz();
        QVERIFY2(erro.contains(QStringLiteral("coluna_inexistente")), qPrintable(erro));
        QCOMPARE(exclusao, erro);
        // a new transaction starts clean
        conexao.iniciaTransacao();
        // No registration has id -1, so the deletion runs and removes nothing. It proves that the
        // first error is forgotten with the rollback and not reported again in the next
        // transaction.
        QCOMPARE(AmbienteEtiquetas::erroDe([&] { ExcluiRegistroAbate(-1.0); }), QStringLiteral("<sem erro>"));
        conexao.desfaz();
    }

    // A confirmation's label reads its layout, and marks it, at the lot's first label and keeps
    // it for the lot: a layout edited meanwhile is printed from the next lot on, and read again
    // after a label failed. Template and fixed-width layouts alike.
    void layoutDoLote_data()
    {
        QTest::addColumn<int>("novo");
        QTest::addColumn<QString>("edicao"); // %1: the version written
        QTest::addColumn<QString>("marca");   // %1: the version, as printed
        QTest::newRow("modelo ZPL") << 1 << "UPDATE vorta_ven.layout_exp SET layout_etiqueta = '^XA^FD%1 <<SEQ>>^FS^XZ' "
                                            "WHERE id_layout_exp = 914"
                                    << "%1 7";
        // V1 is padded to the 5 positions of field 1 and followed by the masked sequence, giving
        // "V1   0007". The template row has neither padding nor mask, so it prints "V1 7".
        QTest::newRow("largura fixa") << 0 << "UPDATE vorta_ven.layout_exp_campo SET conteudo = '%1' WHERE id_layout_exp_campo = 1"
                                      << "%1   0007";
    }
    void layoutDoLote()
    {
        QFETCH(int, novo);
        QFETCH(QString, edicao);
        QFETCH(QString, marca);
        BancoTeste &b = m_amb.banco();
        // The template is left out here because the first edit writes it. ON CONFLICT lets the
        // second data row pass over the insert already made.
        b.executa(QStringLiteral("INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout) "
                                 "VALUES (914, 'por lote', 'SELECT r.sequencia_abate AS \"SEQ\" FROM vorta_pec.registro_abate r "
                                 "WHERE r.id_registro_abate = :ID_REGISTRO_ABATE', 1, 1) ON CONFLICT DO NOTHING"));
        const int idLayout = novo ? 914 : 910;
        const QString arquivo = m_pasta.filePath(QStringLiteral("lote.txt"));
        // The lot is only passed in the label's data; both registrations stay in lot 101 in the
        // database. Changing the argument is therefore enough to stand for the next lot.
        auto imprime = [&](int lote, const QString &porta) {
            DadosEtiquetaIdentificacao d = dados(idLayout, novo, porta);
            d.idLoteAbate = double(lote);
            return AmbienteEtiquetas::erroDe([&] { ImprimeEtiquetaIdentificacao(d); });
        };
        auto impresso = [&](const char *versao) {
            return QString::fromLatin1(conteudo(arquivo)).contains(marca.arg(QLatin1String(versao)));
        };
        // Reads the mark and clears it, so each call answers only for the labels printed since the
        // previous one.
        auto marcaUso = [&] {
            const bool marcado = m_amb.marcado(idLayout);
            b.executa(QStringLiteral("UPDATE vorta_ven.layout_exp SET data_utilizacao = NULL"));
            return marcado;
        };

        b.executa(edicao.arg(QStringLiteral("V1")));
        QCOMPARE(imprime(101, arquivo), QStringLiteral("<sem erro>"));
        QVERIFY(impresso("V1"));
        QVERIFY(marcaUso());
        b.executa(edicao.arg(QStringLiteral("V2")));
        // Same lot after the edit: V1 must come out again and no new mark be written. Lot 102 then
        // gets V2 and a mark of its own.
        QCOMPARE(imprime(101, arquivo), QStringLiteral("<sem erro>"));
        QVERIFY(impresso("V1"));
        QVERIFY(!marcaUso());
        QCOMPARE(imprime(102, arquivo), QStringLiteral("<sem erro>"));
        QVERIFY(impresso("V2"));
        QVERIFY(marcaUso());

        b.executa(edicao.arg(QStringLiteral("V3")));
        // The failed label drops the layout kept for lot 102. Without it the next label of that
        // lot would still print V2 instead of V3.
        QVERIFY(imprime(102, QStringLiteral("/nao/existe/etq")) != QStringLiteral("<sem erro>"));
        QCOMPARE(imprime(102, arquivo), QStringLiteral("<sem erro>"));
        QVERIFY(impresso("V3"));
        QVERIFY(marcaUso());
        // Layout 910 belongs to the whole class, so its first field gets back the text that
        // larguraFixa expects. 914 is used only here and stays as edited.
        if (!novo)
            b.executa(edicao.arg(QStringLiteral("SEQ:")));
    }

    // A second copy of a sequence that does not exist: its box and nothing printed.
    void segundaViaNaoEncontrada()
    {
        CaixasRoteiro caixas;
        caixas.espera(CaixasRoteiro::Tipo::Mensagem);
        // Only sequences 7 and 8 exist, so 99 finds no row. This is an ordinary result,
        // NaoEncontrada, and not an exception as in falhas, and the layout stays unmarked.
        DadosEtiquetaIdentificacao d = dados(911, 0, QStringLiteral("TSPRN"));
        d.segundaVia = true;
        d.sequenciaDigitada = 99;
        QCOMPARE(ImprimeEtiquetaIdentificacao(d), ResultadoEtiqueta::NaoEncontrada);
        QCOMPARE(caixas.vistas().value(0).texto, QStringLiteral("Etiqueta não encontrada"));
        QVERIFY(!m_amb.marcado(911));
    }
};

QTEST_MAIN(TstEtiquetaIdentificacao)
#include "tst_etiqueta_identificacao.moc"
