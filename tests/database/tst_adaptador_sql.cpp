/*
 * Checks the text rewriting that turns Oracle SQL into PostgreSQL SQL and named parameters into
 * positional ones. The tests compare strings only and open no database. Qt Test pairs each _data
 * slot with the test of the same name and runs that test once per row, while nomesDistintos stands
 * alone with a single case.
 */
#include "database/AdaptadorSql.h"

#include <QtTest>

class TstAdaptadorSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void adapta_data();
    void adapta();
    void parametros_data();
    void parametros();
    void nomesDistintos();
};

void TstAdaptadorSql::adapta_data()
{
    // The column names and types must match the QFETCH lines in adapta, and each row gives its
    // values in this order.
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("postgres");

    // With three parts the owner is dropped and the package stays as qualifier; the two-part name
    // in the next row keeps its owner and gains empty parentheses.
    QTest::newRow("bloco com pacote") << "BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"
                                      << "SELECT PKG_VORTA.SET_EMPRESA(:empresa)";
    QTest::newRow("bloco sem argumentos") << "BEGIN VORTA.SET_NLS_PARAMETERS; END;"
                                          << "SELECT VORTA.SET_NLS_PARAMETERS()";
    QTest::newRow("bloco em linhas") << " begin \n   vorta_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); \n end; "
                                     << "SELECT pkg_layout_exp.setar_data_utilizacao(:id_layout_exp)";
    // A block that does more than call one routine comes back unchanged.
    QTest::newRow("bloco com lógica fica") << "BEGIN x := 1; y(x); END;" << "BEGIN x := 1; y(x); END;";
    // The call without parentheses gains them, while the equally three-part A.B.C below stays a
    // plain column reference.
    QTest::newRow("função de pacote sem parênteses")
        << "select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual" << "select PKG_VORTA.Get_Empresa() EMPRESA from dual";
    QTest::newRow("função de pacote com argumentos")
        << "SELECT VORTA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE) C FROM X L"
        << "SELECT PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE) C FROM X L";
    QTest::newRow("tabela de três partes não é pacote")
        << "SELECT A.B.C FROM T" << "SELECT A.B.C FROM T";
    // The whole qualified name moves inside the quotes with its case kept.
    QTest::newRow("sequência") << "SELECT VORTA_PEC.SQ_REGISTRO_ABATE.NEXTVAL SEQUENCIAL FROM DUAL"
                               << "SELECT nextval('VORTA_PEC.SQ_REGISTRO_ABATE') SEQUENCIAL FROM DUAL";
    QTest::newRow("sequência sem dono") << "insert into t values (sq_x.nextval)" << "insert into t values (nextval('sq_x'))";
    QTest::newRow("sysdate") << "SELECT SYSDATE Data FROM DUAL" << "SELECT sysdate() Data FROM DUAL";
    QTest::newRow("sysdate em expressão") << "WHERE D >= TRUNC(SYSDATE)-1" << "WHERE D >= TRUNC(sysdate())-1";
    // A longer identifier or a column behind an alias only resembles SYSDATE and must not become a
    // call.
    QTest::newRow("coluna parecida fica") << "SELECT SYSDATE_X, T.SYSDATE FROM T" << "SELECT SYSDATE_X, T.SYSDATE FROM T";
    QTest::newRow("user é o do login") << "VALUES (TRIM(USER), 'USER', VORTA_USER, T.USER, user)"
                                       << "VALUES (TRIM(SESSION_USER), 'USER', VORTA_USER, T.USER, SESSION_USER)";
    // The role name becomes a literal, but the password stays a bound parameter.
    QTest::newRow("papel com senha ligada") << "SET ROLE VORTA_USER IDENTIFIED BY :senha"
                                            << "SELECT habilita_papel('VORTA_USER', :senha)";
    QTest::newRow("delete sem from") << "DELETE VORTA.CLAUSULA_IN WHERE CHAVE = :Chave"
                                     << "DELETE FROM VORTA.CLAUSULA_IN WHERE CHAVE = :Chave";
    QTest::newRow("delete com from fica") << "delete from t where a = 1" << "delete from t where a = 1";
    QTest::newRow("literal intocado") << "SELECT 'SYSDATE x.PKG_A.B y.NEXTVAL' FROM DUAL -- SYSDATE\n"
                                      << "SELECT 'SYSDATE x.PKG_A.B y.NEXTVAL' FROM DUAL -- SYSDATE\n";
    // The doubled quote does not end the literal, so the SYSDATE inside is kept and the one after
    // it is rewritten.
    QTest::newRow("aspas dobradas no literal") << "SELECT 'it''s SYSDATE', SYSDATE FROM DUAL"
                                               << "SELECT 'it''s SYSDATE', sysdate() FROM DUAL";
    // The ')' in the literal and the nested IN list must not be mistaken for the end of the
    // subquery, which gets an alias because it has none.
    QTest::newRow("subconsulta final ganha nome")
        << "SELECT RPAD(x, 5) AS X1   FROM (select a x from t where b = ')' and c in (1, 2))"
        << "SELECT RPAD(x, 5) AS X1   FROM (select a x from t where b = ')' and c in (1, 2)) subconsulta";
    QTest::newRow("subconsulta com nome fica") << "SELECT * FROM (SELECT 1 FROM DUAL) S" << "SELECT * FROM (SELECT 1 FROM DUAL) S";
    QTest::newRow("parênteses finais sem from ficam") << "SELECT * FROM T WHERE A IN (1, 2)"
                                                       << "SELECT * FROM T WHERE A IN (1, 2)";
    // The "END;" inside the literal must not be taken for the end of the block.
    QTest::newRow("bloco com literal") << "BEGIN a.pkg_log.gravar('x; END;', :y); END;"
                                       << "SELECT pkg_log.gravar('x; END;', :y)";
}

void TstAdaptadorSql::adapta()
{
    QFETCH(QString, oracle);
    QFETCH(QString, postgres);
    QCOMPARE(adaptaParaPostgres(oracle), postgres);
}

void TstAdaptadorSql::parametros_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("posicional");
    QTest::addColumn<QStringList>("nomes");

    QTest::newRow("nomeados") << "WHERE A = :Chave AND B = :dados" << "WHERE A = ? AND B = ?" << QStringList{"CHAVE", "DADOS"};
    QTest::newRow("numérico") << "WHERE K = :1" << "WHERE K = ?" << QStringList{"1"};
    // Names are collected in upper case, one per question mark, so a repeated parameter is listed
    // twice and its value can be bound at both places.
    QTest::newRow("repetido") << "WHERE A = :x OR B = :X" << "WHERE A = ? OR B = ?" << QStringList{"X", "X"};
    // Neither the double colon of a cast nor a colon inside a literal starts a parameter.
    QTest::newRow("cast e literal") << "SELECT a::text, ':nao' FROM t WHERE b = :sim"
                                    << "SELECT a::text, ':nao' FROM t WHERE b = ?" << QStringList{"SIM"};
}

void TstAdaptadorSql::parametros()
{
    QFETCH(QString, sql);
    QFETCH(QString, posicional);
    QFETCH(QStringList, nomes);
    QStringList obtidos;
    // This call also fills obtidos, so it has to come before the comparison of the names.
    QCOMPARE(posicionaParametros(sql, &obtidos), posicional);
    QCOMPARE(obtidos, nomes);
}

void TstAdaptadorSql::nomesDistintos()
{
    // Here, unlike in the positional list, repeats are merged regardless of case and the first
    // spelling is kept: Cracha and CRACHA give one entry, "Cracha".
    QCOMPARE(nomesParametros(QStringLiteral("SELECT ':x' FROM t WHERE a = :Cracha OR b = :CRACHA OR c = :id_1 OR d::text = :Data")),
             (QStringList{"Cracha", "id_1", "Data"}));
}

QTEST_GUILESS_MAIN(TstAdaptadorSql)
#include "tst_adaptador_sql.moc"
