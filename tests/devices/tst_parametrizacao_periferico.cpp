/*
 * Checks how CarregarParametrizacaoPeriferico turns one row of vorta_pcp.parametro_balanca into a
 * TParametrizacaoPeriferico record, using a test database. Rows are written with insere, read back
 * with carrega or a direct call, and the resulting fields are compared. The tests share one
 * BancoTeste and the global connection it installs, both set up once, while init removes the rows
 * of the test workstations before each test. Besides plain filling, the tests cover a workstation
 * without a row, conversions driven by a data table, and a query that the database rejects.
 */
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "support/BancoTeste.h"

#include <QtTest>

#include <functional>

namespace {

// Workstation names in these tests begin with TST- because init deletes by that prefix. A row
// under another prefix would survive into the next test.
const QString kEstacao = QStringLiteral("TST-BALANCA");
constexpr int kEmpresa = 4;

using Leitura = std::function<QVariant(const TParametrizacaoPeriferico &)>;

// The fields the conversion table looks at, by name.
const QHash<QString, Leitura> &campos()
{
    // Built once, on the first call, and shared by the rows of conversoes. Enum fields are cast to
    // int so that they compare equal to the int values that the data table stores; a new enum
    // entry needs the same cast on both sides.
    static const QHash<QString, Leitura> tabela = {
        {QStringLiteral("Paridade"), [](const auto &p) { return QVariant(int(p.Paridade)); }},
        {QStringLiteral("ParidadeLeitor"), [](const auto &p) { return QVariant(int(p.ParidadeLeitor)); }},
        {QStringLiteral("ParidadeLeitor2"), [](const auto &p) { return QVariant(int(p.ParidadeLeitor2)); }},
        {QStringLiteral("ParidadeLeitorPH"), [](const auto &p) { return QVariant(int(p.ParidadeLeitorPH)); }},
        {QStringLiteral("ControleFluxo"), [](const auto &p) { return QVariant(int(p.ControleFluxo)); }},
        {QStringLiteral("ControleFluxoLeitor"), [](const auto &p) { return QVariant(int(p.ControleFluxoLeitor)); }},
        {QStringLiteral("ControleFluxoLeitor2"), [](const auto &p) { return QVariant(int(p.ControleFluxoLeitor2)); }},
        {QStringLiteral("CaracterEstab"), [](const auto &p) { return QVariant(p.CaracterEstab); }},
        {QStringLiteral("CaracterOsc"), [](const auto &p) { return QVariant(p.CaracterOsc); }},
        {QStringLiteral("VariacaoVerificacaoPeso"), [](const auto &p) { return QVariant(p.VariacaoVerificacaoPeso); }},
        {QStringLiteral("PortaComunicacaoLeitor"), [](const auto &p) { return QVariant(p.PortaComunicacaoLeitor); }},
        {QStringLiteral("PortaComunicacaoLeitor2"), [](const auto &p) { return QVariant(p.PortaComunicacaoLeitor2); }},
        {QStringLiteral("Balanca"), [](const auto &p) { return QVariant(p.Balanca); }},
        {QStringLiteral("MascaraStringPeso"), [](const auto &p) { return QVariant(p.MascaraStringPeso); }},
        {QStringLiteral("TipoLeitor"), [](const auto &p) { return QVariant(p.TipoLeitor); }},
        {QStringLiteral("StringInicioLeitor"), [](const auto &p) { return QVariant(p.StringInicioLeitor); }},
        {QStringLiteral("ArmazenaBuffer"), [](const auto &p) { return QVariant(p.ArmazenaBuffer); }},
        {QStringLiteral("UsaSpoolImpressaoEtiqueta"), [](const auto &p) { return QVariant(p.UsaSpoolImpressaoEtiqueta); }},
        {QStringLiteral("UtilizaEstabilizacaoBalanca"), [](const auto &p) { return QVariant(p.UtilizaEstabilizacaoBalanca); }},
        {QStringLiteral("BitsParadaLeitor"), [](const auto &p) { return QVariant(p.BitsParadaLeitor); }},
        {QStringLiteral("TerminalSemPortaSerial"), [](const auto &p) { return QVariant(p.TerminalSemPortaSerial); }},
    };
    return tabela;
}

} // namespace

class TstParametrizacaoPeriferico : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void semLinhaFicaComOsPadroes();
    void linhaCompletaPreencheCadaCampo();
    void conversoes_data();
    void conversoes();
    void erroDoBancoChegaAoChamador();

private:
    // Inserts one row holding the workstation, the company and the given extra columns. The values
    // are SQL expressions, so text needs its own quotes, and NULL or chr(2) can be passed as they
    // are.
    void insere(const QString &colunas, const QString &valores, const QString &estacao = kEstacao,
                int empresa = kEmpresa);
    // Loads into a fresh record, so nothing from an earlier load can show in the result.
    TParametrizacaoPeriferico carrega(const QString &estacao = kEstacao, int empresa = kEmpresa);

    // Created in initTestCase and kept for the whole run. Renamed columns and inserted rows are
    // therefore seen by later tests unless they are undone.
    std::unique_ptr<BancoTeste> m_banco;
};

void TstParametrizacaoPeriferico::initTestCase()
{
    // The database object has to exist before it can install the global connection, which is
    // opened here for company 4, the same company that insere and carrega use by default.
    m_banco = std::make_unique<BancoTeste>(QStringLiteral("parametrizacao"));
    m_banco->instalaConexaoGlobal(QString::number(kEmpresa));
}

void TstParametrizacaoPeriferico::cleanupTestCase() { delete Global_Library; }

// Qt Test calls this before each test function and also before each data row, so every row of
// conversoes finds no settings left by the row before it.
void TstParametrizacaoPeriferico::init()
{
    m_banco->executa(QStringLiteral("DELETE FROM vorta_pcp.parametro_balanca WHERE estacao LIKE 'TST-%'"));
}

void TstParametrizacaoPeriferico::insere(const QString &colunas, const QString &valores, const QString &estacao,
                                        int empresa)
{
    // The separating comma is added only when there are extra columns. With "tipo_leitor" and
    // "'S'" for TST-OUTRA the statement becomes (estacao, codigo_empresa, tipo_leitor) VALUES
    // ('TST-OUTRA', 4, 'S'); with empty lists only the two key columns remain.
    const QString extra = colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas;
    const QString extraValores = valores.isEmpty() ? QString() : QStringLiteral(", ") + valores;
    // The four texts are passed in one call of arg, which replaces the markers in a single pass. A
    // percent sign followed by a digit inside a value is then left alone, which chained calls
    // would not guarantee.
    m_banco->executa(QStringLiteral("INSERT INTO vorta_pcp.parametro_balanca (estacao, codigo_empresa%1) "
                                    "VALUES ('%2', %3%4)")
                         .arg(extra, estacao, QString::number(empresa), extraValores));
}

TParametrizacaoPeriferico TstParametrizacaoPeriferico::carrega(const QString &estacao, int empresa)
{
    TParametrizacaoPeriferico p;
    try {
        CarregarParametrizacaoPeriferico(empresa, estacao, p);
    } catch (const Excecao &e) {
        // qFail records the failure but does not leave the function, so the record is still
        // returned, and the caller's own checks run on whatever it holds. A macro such as QFAIL
        // cannot be used here, because it returns without a value.
        QTest::qFail(qPrintable(e.mensagem()), __FILE__, __LINE__);
    }
    return p;
}

void TstParametrizacaoPeriferico::semLinhaFicaComOsPadroes()
{
    // A row of the same workstation under another company, and one of another workstation under
    // this company, are not this workstation's settings.
    insere(QStringLiteral("tipo_leitor, terminal_sem_porta_serial"), QStringLiteral("'S', 1"), kEstacao, kEmpresa + 1);
    // This row serves two purposes: it must not be taken for TST-BALANCA, and it fills the record
    // with a reader type before the second load.
    insere(QStringLiteral("tipo_leitor"), QStringLiteral("'S'"), QStringLiteral("TST-OUTRA"));

    // The record is refilled completely: what a previous load left in it is gone.
    TParametrizacaoPeriferico p = carrega(QStringLiteral("TST-OUTRA"));
    // Proves that the first load really found a row; otherwise the defaults checked below would
    // say nothing about refilling.
    QVERIFY(p.Parametrizado);
    CarregarParametrizacaoPeriferico(kEmpresa, kEstacao, p);

    QVERIFY(!p.Parametrizado);
    // Without a row both stabilisation settings are 1, while a row holding NULL in
    // utiliza_estabilizacao_balanca gives 0, as conversoes checks. The two cases must stay apart.
    QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
    QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
    QCOMPARE(p.TipoLeitor, QString());
    QCOMPARE(p.TerminalSemPortaSerial, 0);
    QCOMPARE(p.AtivaLeitor2, 0);
    QCOMPARE(p.PortaComunicacaoLeitor, QString());
    QCOMPARE(p.BitsParadaLeitor, 0.0);
    // The parity without a row is ppNenhum, unlike the ppEspaco that a row with a NULL parity
    // gives.
    QCOMPARE(p.ParidadeLeitor, ppNenhum);
    QCOMPARE(p.ControleFluxoLeitor, cfNenhum);
    QVERIFY(!p.ArmazenaBuffer);
    QVERIFY(!p.UsaSpoolImpressaoEtiqueta);
}

void TstParametrizacaoPeriferico::linhaCompletaPreencheCadaCampo()
{
    // Every column holds a value of its own, so a column read into the wrong field shows.
    insere(QStringLiteral(
               "armazena_buffer, balanca, porta, sleep, caracter_estab, caracter_zerada, mascara_string_peso, "
               "utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, "
               "inicio_string, fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso, "
               "variacao_verificacao_peso, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, "
               "porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, "
               "bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, "
               "enviar_feedback_leitor_serial, ativa_leitor_2, porta_leitor_2, tipo_leitor_2, string_inicio_leitor_2, "
               "string_fim_leitor_2, bits_segundos_leitor_2, bits_dados_leitor_2, bits_parada_leitor_2, "
               "paridade_leitor_2, controle_fluxo_leitor_2, env_feedback_leitor_serial_2, porta_leitor_ph, "
               "tipo_leitor_ph, bits_segundos_leitor_ph, bits_dados_leitor_ph, bits_parada_leitor_ph, "
               "paridade_leitor_ph, controle_fluxo_leitor_ph, utiliza_leitor_ph, string_inicio_leitor_ph, "
               "string_fim_leitor_ph, tamanho_medicao_ph, posicao_inicio_medicao_ph, numero_decimais_medicao_ph, "
               "usa_spool_impressao_etiqueta, terminal_sem_porta_serial, terminal_dif"),
           QStringLiteral("1, 'toledo 9091', 'com1', 250, 'ST', 'ZR', '#0.000', "
                          "0, 2, 17, 3, "
                          "2, 13, 5, 9, 4, "
                          "7.000, 4800, 7, 2, 'Par', 'Hardware', "
                          "'com2', 'S', chr(2), chr(13), 9600, "
                          "8, 1, 'Nenhum', 'Software', "
                          "1, 1, 'com5', 'S', '<', "
                          "'>', 19200, 6, 1.5, "
                          "'Marca', 'hardware', 0, 'com6', "
                          "'P', 38400, 5, 2, "
                          "'Ímpar', 'nenhum', 1, 'A', "
                          "'B', 6, 11, 2, "
                          "1, 1, 1"));

    // The insert above matches columns and values by position only. A column added to its list
    // needs its value at the same place in the second list, or the later values move to the wrong
    // columns.
    const TParametrizacaoPeriferico p = carrega();
    QVERIFY(p.Parametrizado);
    QVERIFY(p.ArmazenaBuffer);
    // Stored in lower case and expected in upper case, as are the port names; the weight mask and
    // the reader types are expected unchanged.
    QCOMPARE(p.Balanca, QStringLiteral("TOLEDO 9091"));
    QCOMPARE(p.PortaComunicacao, QStringLiteral("COM1"));
    QCOMPARE(p.TempoEspera, 250);
    // Only the first character is kept: 'ST' gives S here, and 'ZR' from caracter_zerada gives Z
    // in CaracterOsc.
    QCOMPARE(p.CaracterEstab, QStringLiteral("S"));
    QCOMPARE(p.CaracterOsc, QStringLiteral("Z"));
    QCOMPARE(p.MascaraStringPeso, QStringLiteral("#0.000"));
    QCOMPARE(p.UtilizaEstabilizacaoBalanca, 0);
    // The value 2 shows that this field keeps the stored number and is not reduced to 0 or 1.
    QCOMPARE(p.UtilizaEstabilizacaoBalancao, 2);
    QCOMPARE(p.TamanhoString, 17);
    QCOMPARE(p.NumeroDecimais, 3);
    QCOMPARE(p.CaracterInicio, 2);
    QCOMPARE(p.CaracterFim, 13);
    QCOMPARE(p.PosicoesInicioPeso, 5);
    QCOMPARE(p.PosicoesInicioEstab, 9);
    QCOMPARE(p.QuantidadeVerificacaoPeso, 4);
    QCOMPARE(p.VariacaoVerificacaoPeso, 7.0);
    QCOMPARE(p.BitsSegundos, 4800);
    QCOMPARE(p.BitsDados, 7);
    QCOMPARE(p.BitsParada, 2.0);
    QCOMPARE(p.Paridade, ppPar);
    QCOMPARE(p.ControleFluxo, cfHardware);
    QCOMPARE(p.PortaComunicacaoLeitor, QStringLiteral("COM2"));
    QCOMPARE(p.TipoLeitor, QStringLiteral("S"));
    QCOMPARE(p.StringInicioLeitor, QStringLiteral("\x02"));
    QCOMPARE(p.StringFimLeitor, QStringLiteral("\r"));
    QCOMPARE(p.BitsSegundosLeitor, 9600);
    QCOMPARE(p.BitsDadosLeitor, 8);
    QCOMPARE(p.BitsParadaLeitor, 1.0);
    QCOMPARE(p.ParidadeLeitor, ppNenhum);
    QCOMPARE(p.ControleFluxoLeitor, cfSoftware);
    QCOMPARE(p.EnviarFeedBackLeitorSerial, 1);
    QCOMPARE(p.AtivaLeitor2, 1);
    QCOMPARE(p.PortaComunicacaoLeitor2, QStringLiteral("COM5"));
    QCOMPARE(p.TipoLeitor2, QStringLiteral("S"));
    QCOMPARE(p.StringInicioLeitor2, QStringLiteral("<"));
    QCOMPARE(p.StringFimLeitor2, QStringLiteral(">"));
    QCOMPARE(p.BitsSegundosLeitor2, 19200);
    QCOMPARE(p.BitsDadosLeitor2, 6);
    // Stop bits can be fractional, so the field has to hold 1.5 without rounding, unlike the
    // weight variation.
    QCOMPARE(p.BitsParadaLeitor2, 1.5);
    QCOMPARE(p.ParidadeLeitor2, ppMarca);
    QCOMPARE(p.ControleFluxoLeitor2, cfHardware);
    QCOMPARE(p.EnviarFeedBackLeitorSerial2, 0);
    QCOMPARE(p.PortaComunicacaoLeitorPH, QStringLiteral("COM6"));
    QCOMPARE(p.TipoLeitorPH, QStringLiteral("P"));
    QCOMPARE(p.BitsSegundosLeitorPH, 38400);
    QCOMPARE(p.BitsDadosLeitorPH, 5);
    QCOMPARE(p.BitsParadaLeitorPH, 2.0);
    QCOMPARE(p.ParidadeLeitorPH, ppImpar);
    QCOMPARE(p.ControleFluxoLeitorPH, cfNenhum);
    QCOMPARE(p.TerminalPossuiLeitorPH, 1);
    QCOMPARE(p.StringInicioLeitorPH, QStringLiteral("A"));
    QCOMPARE(p.StringFimLeitorPH, QStringLiteral("B"));
    QCOMPARE(p.TamanhoMedicaoPH, 6);
    QCOMPARE(p.PosicaoInicioMedicaoPH, 11);
    QCOMPARE(p.NumeroDecimaisMedicaoPH, 2);
    QVERIFY(p.UsaSpoolImpressaoEtiqueta);
    QCOMPARE(p.TerminalSemPortaSerial, 1);
    QCOMPARE(p.terminalDIF, 1);
}

void TstParametrizacaoPeriferico::conversoes_data()
{
    // Each row writes one SQL expression into one column and names the one field to compare. The
    // remaining columns are left out of the insert, so a row tests its conversion alone.
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valorSql");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("esperado");

    // The value stays a QString because it can hold accented letters, which fromLatin1 would
    // misread from UTF-8 source text. Column and field names are plain ASCII.
    const auto linha = [](const char *nome, const char *coluna, const QString &valor, const char *campo,
                          const QVariant &esperado) {
        QTest::newRow(nome) << QString::fromLatin1(coluna) << valor << QString::fromLatin1(campo) << esperado;
    };
    // Both helpers produce the int form that campos() returns for enum fields.
    const auto paridade = [](TParidadePeriferico p) { return QVariant(int(p)); };
    const auto fluxo = [](TControleFluxo f) { return QVariant(int(f)); };

    linha("ímpar", "paridade_leitor", QStringLiteral("'ímpar'"), "ParidadeLeitor", paridade(ppImpar));
    linha("Ímpar", "paridade_leitor", QStringLiteral("'Ímpar'"), "ParidadeLeitor", paridade(ppImpar));
    linha("Ímpar decomposto", "paridade_leitor", QStringLiteral("'I' || chr(769) || 'mpar'"), "ParidadeLeitor",
          paridade(ppImpar));
    // The accent is significant: without it the word is not recognised and gets the same ppEspaco
    // as NULL, empty or unknown text.
    linha("IMPAR sem acento", "paridade_leitor", QStringLiteral("'IMPAR'"), "ParidadeLeitor", paridade(ppEspaco));
    linha("impar sem acento", "paridade_leitor", QStringLiteral("'impar'"), "ParidadeLeitor", paridade(ppEspaco));
    linha("paridade nula", "paridade_leitor", QStringLiteral("NULL"), "ParidadeLeitor", paridade(ppEspaco));
    linha("paridade vazia", "paridade_leitor", QStringLiteral("''"), "ParidadeLeitor", paridade(ppEspaco));
    linha("paridade desconhecida", "paridade_leitor", QStringLiteral("'espaço'"), "ParidadeLeitor",
          paridade(ppEspaco));
    linha("nenhum", "paridade", QStringLiteral("'nenhum'"), "Paridade", paridade(ppNenhum));
    linha("par", "paridade", QStringLiteral("'par'"), "Paridade", paridade(ppPar));
    linha("marca", "paridade_leitor_ph", QStringLiteral("'Marca'"), "ParidadeLeitorPH", paridade(ppMarca));
    linha("paridade do leitor 2", "paridade_leitor_2", QStringLiteral("'ÍMPAR'"), "ParidadeLeitor2",
          paridade(ppImpar));
    // Flow control falls back to cfNenhum for NULL and unknown text, whereas parity falls back to
    // ppEspaco.
    linha("fluxo nulo", "controle_fluxo_leitor", QStringLiteral("NULL"), "ControleFluxoLeitor", fluxo(cfNenhum));
    linha("fluxo desconhecido", "controle_fluxo_leitor", QStringLiteral("'xon/xoff'"), "ControleFluxoLeitor",
          fluxo(cfNenhum));
    linha("hardware", "controle_fluxo", QStringLiteral("'hardware'"), "ControleFluxo", fluxo(cfHardware));
    linha("software", "controle_fluxo_leitor_2", QStringLiteral("'SoftWare'"), "ControleFluxoLeitor2",
          fluxo(cfSoftware));
    linha("primeiro caractere", "caracter_estab", QStringLiteral("'ST'"), "CaracterEstab", QStringLiteral("S"));
    linha("primeiro caractere de nulo", "caracter_zerada", QStringLiteral("NULL"), "CaracterOsc", QString());
    // The loaded variation is rounded to the nearest whole number, not cut off: 12.7 gives 13,
    // where truncation would give 12, and 0.2 in the next row gives 0.
    linha("fração vira inteiro", "variacao_verificacao_peso", QStringLiteral("12.7"), "VariacaoVerificacaoPeso",
          13.0);
    linha("fração pequena", "variacao_verificacao_peso", QStringLiteral("0.2"), "VariacaoVerificacaoPeso", 0.0);
    linha("porta em maiúsculas", "porta_leitor", QStringLiteral("'com3'"), "PortaComunicacaoLeitor",
          QStringLiteral("COM3"));
    // Upper-casing must also reach accented letters, so ç and ã become Ç and Ã.
    linha("porta 2 em maiúsculas", "porta_leitor_2", QStringLiteral("'ção4'"), "PortaComunicacaoLeitor2",
          QStringLiteral("ÇÃO4"));
    linha("balança em maiúsculas", "balanca", QStringLiteral("'toledo'"), "Balanca", QStringLiteral("TOLEDO"));
    linha("máscara como está", "mascara_string_peso", QStringLiteral("'abc'"), "MascaraStringPeso",
          QStringLiteral("abc"));
    linha("tipo do leitor como está", "tipo_leitor", QStringLiteral("'s'"), "TipoLeitor", QStringLiteral("s"));
    linha("caractere de controle", "string_inicio_leitor", QStringLiteral("chr(2)"), "StringInicioLeitor",
          QStringLiteral("\x02"));
    linha("booleano 1", "armazena_buffer", QStringLiteral("1"), "ArmazenaBuffer", true);
    // Only the number 1 counts as true for this flag; other non-zero numbers do not.
    linha("booleano 2 não é 1", "usa_spool_impressao_etiqueta", QStringLiteral("2"), "UsaSpoolImpressaoEtiqueta",
          false);
    linha("estabilização nula é 0", "utiliza_estabilizacao_balanca", QStringLiteral("NULL"),
          "UtilizaEstabilizacaoBalanca", 0);
    linha("parada 1,5", "bits_parada_leitor", QStringLiteral("1.5"), "BitsParadaLeitor", 1.5);
    linha("parada nula", "bits_parada_leitor", QStringLiteral("NULL"), "BitsParadaLeitor", 0.0);
    linha("sem porta serial", "terminal_sem_porta_serial", QStringLiteral("1"), "TerminalSemPortaSerial", 1);
}

void TstParametrizacaoPeriferico::conversoes()
{
    QFETCH(QString, coluna);
    QFETCH(QString, valorSql);
    QFETCH(QString, campo);
    QFETCH(QVariant, esperado);

    insere(coluna, valorSql);
    const TParametrizacaoPeriferico p = carrega();
    QVERIFY(p.Parametrizado);
    // Looking up a missing name would give an empty std::function, and calling it throws. Checking
    // first reports the misspelt field name instead.
    QVERIFY2(campos().contains(campo), qPrintable(campo));
    QCOMPARE(campos().value(campo)(p), esperado);
}

void TstParametrizacaoPeriferico::erroDoBancoChegaAoChamador()
{
    // A row with only its two keys is enough, since the failure must come from the query itself
    // and not from a value.
    insere({}, {});
    // Renaming one column that the load reads makes the database reject the statement. The call is
    // made directly, because carrega would catch an Excecao and hide the error from this check.
    m_banco->executa(QStringLiteral("ALTER TABLE vorta_pcp.parametro_balanca RENAME COLUMN terminal_dif TO outro_nome"));
    TParametrizacaoPeriferico p;
    QVERIFY_THROWS_EXCEPTION(ErroBanco, CarregarParametrizacaoPeriferico(kEmpresa, kEstacao, p));
    // The old name is put back because linhaCompletaPreencheCadaCampo lists terminal_dif among its
    // columns, and the table is shared.
    m_banco->executa(QStringLiteral("ALTER TABLE vorta_pcp.parametro_balanca RENAME COLUMN outro_nome TO terminal_dif"));
}

// Runs the slots without a graphical platform. The moc file is included below because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TstParametrizacaoPeriferico)
#include "tst_parametrizacao_periferico.moc"
