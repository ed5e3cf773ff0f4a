// Lots and the slaughter sequence on the real window: the lot dialog (OK, Cancel, an empty
// list), the schedule's windows, the three numberings, the 5860 rule, the acronyms, the
// new-animal reset and the grid of generated sequences.
#include "EstacaoTeste.h"
#include "station/ModeloSequencias.h"

#include "database/FormatoData.h"
#include "database/Variante.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"
#include "support/CaixasRoteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Runs the lot and numbering logic of the station window against a database whose schedule,
// parameters and registrations each case rewrites with SQL before opening the window. The cases
// share one fixture and its tables, so init puts back the common starting point and a case then
// states just what differs. Inside a case the order matters: the data comes first, then abre, then
// the choice of a lot or a key press, then the checks on the record, the labels and the grid.
class TstEstacaoLotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loteNoDialogo();
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs that one once
    // per row, with init before each row.
    void siglasDoDestino_data();
    void siglasDoDestino();
    void cancelarMantemOLote();
    void listaVazia();
    void escala_data();
    void escala();
    void numeracaoDoDia_data();
    void numeracaoDoDia();
    void numeracaoPorLote();
    void regra5860_data();
    void regra5860();
    void gradeDoDiaAnterior();
    void limpaAnimal_data();
    void limpaAnimal();

private:
    // Company 2's schedule with the windows 1-30, 31-50 and 51-75 (lots 12, 13, 14).
    void janelas302025();
    // tipo goes into the statement as raw SQL, so a text value brings its own quotes ('E') and
    // NULL can be passed as it is. The default country is the one for which regra5860 expects the
    // ear tag to stay untouched.
    void configuracao(const QString &buscar, const QString &tipo, int pais = 1058);
    void registraEmpresa2(int quantidade);

    // Created once in initTestCase and kept for the whole run, so a change made in the tables
    // outlives its case until init or the case itself undoes it.
    std::unique_ptr<EstacaoTeste> m_f;
};

void TstEstacaoLotes::initTestCase() { m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_lotes")); }

void TstEstacaoLotes::cleanupTestCase() { m_f.reset(); }

// Undoes what the cases change: the registrations of today, the numbering configuration, company
// 2's parameters, the lot quantities and the purchase order's date. A new case that changes
// another table or column must extend this list or restore it itself.
void TstEstacaoLotes::init()
{
    m_f->fecha();
    BancoTeste &b = m_f->banco();
    // Registrations of earlier days are kept on purpose: gradeDoDiaAnterior reads yesterday's
    // five.
    b.executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
    configuracao(QStringLiteral("0"), QStringLiteral("'E'"));
    b.executa(QStringLiteral("UPDATE vorta_pec.parametros SET utiliza_seq_escala_abate = 1, "
                             "limpa_brinco_primeiro_ponto = 0 WHERE codigo_empresa = 2"));
    b.executa(QStringLiteral("UPDATE vorta_pec.lote_abate_curral SET quantidade = CASE id_lote_abate_curral "
                             "WHEN 20110 THEN 10 WHEN 20111 THEN 5 WHEN 20120 THEN 10 ELSE 5 END "
                             "WHERE id_lote_abate IN (201, 202, 203)"));
    // numeracaoPorLote moves this order to the day before, which would leave lot 12 without a
    // window in the cases that follow.
    b.executa(QStringLiteral("UPDATE vorta_pec.ordem_compra_gado SET data_abate = current_date WHERE id_ordem_compra_gado = 2001"));
}

void TstEstacaoLotes::configuracao(const QString &buscar, const QString &tipo, int pais)
{
    // The two-argument arg fills %1 and %2 in one pass, so the text of tipo is not searched for
    // markers; the country then takes %3. There is no WHERE, so the statement changes nothing
    // while the table is empty.
    m_f->banco().executa(QStringLiteral("UPDATE vorta.config_vorta SET buscar_seq_rastreabilidade = %1, "
                                        "tipo_sequencia_abate = %2, codigo_pais_empresa = %3")
                             .arg(buscar, tipo)
                             .arg(pais));
}

void TstEstacaoLotes::janelas302025()
{
    // The window ends are running totals of the heads: 30, then 30 + 20 = 50, then 50 + 20 + 5 =
    // 75.
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.lote_abate_curral SET quantidade = CASE id_lote_abate_curral "
                                        "WHEN 20110 THEN 30 WHEN 20111 THEN 20 WHEN 20120 THEN 20 ELSE 5 END "
                                        "WHERE id_lote_abate IN (201, 202, 203)"));
}

// Registrations 1..quantidade of company 2 today, each in the lot whose window holds it.
void TstEstacaoLotes::registraEmpresa2(int quantidade)
{
    // The limits 30 and 50 repeat those of janelas302025, so both must change together. For
    // example, sequence 31 goes to lot 202 under the id 5031.
    for (int seq = 1; seq <= quantidade; ++seq)
        m_f->registra(5000 + seq, 2, seq <= 30 ? 201 : seq <= 50 ? 202 : 203, seq, m_f->hoje());
}

void TstEstacaoLotes::loteNoDialogo()
{
    // Registered before the window opens, so the grid starts with one row. It is then deleted
    // behind the window's back, and the empty grid checked at the end can only come from a reload.
    m_f->registra(900, 1, 102, 1, m_f->hoje(), QStringLiteral("1052300127777777"));
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 1);
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE id_registro_abate = 900"));
    m_f->escolheLoteNoDialogo(59);
    QVERIFY(e->operacaoTela.selecionouLoteAbate);
    // This lot goes by three numbers: 59 picks it in the dialog, 102 is its key in the record, and
    // the label shows 2.
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 102);
    QCOMPARE(e->RegistroAbate.idOrdemCompraGado.toInt(), 1001);
    QCOMPARE(e->RegistroAbate.numeroLoteAbate.toInt(), 59);
    QCOMPARE(e->lblDescricaoLote->text(), QStringLiteral("2"));
    // Heads registered, then heads in the lot. The 8 agrees with the 2 males and 6 females
    // received, checked below.
    QCOMPARE(e->lblDescricaoQtd->text(), QStringLiteral("0 - 8"));
    QCOMPARE(e->lblDescricaoDestino->text(), QStringLiteral("MI"));
    QCOMPARE(e->RegistroAbate.qtdeMachoRecebimento.toInt(), 2);
    QCOMPARE(e->RegistroAbate.qtdeFemeaRecebimento.toInt(), 6);
    QVERIFY(e->RegistroAbate.Gta.qtdDIAGTA > 0);
    // reader "L": the ear-tag field takes the keyboard at once
    QCOMPARE(e->operacaoTela.atalhoAcionado, 113);
    QCOMPARE(e->focusWidget(), e->edtBrinco);
    QVERIFY(!e->KeyPreview());
    // the grid was reloaded with the lot
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 0);
    QVERIFY(e->RegistroAbate.id_recebimento_gado.isNull());
}

void TstEstacaoLotes::siglasDoDestino_data()
{
    QTest::addColumn<int>("lote");
    QTest::addColumn<QString>("sbEx");
    QTest::newRow("China tem as suas") << 60 << "SBEXP";
    QTest::newRow("UE sem linhas usa as padrão") << 58 << "SB-EX";
}

void TstEstacaoLotes::siglasDoDestino()
{
    QFETCH(int, lote);
    QFETCH(QString, sbEx);
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    // another destination's acronyms first: the defaults are not left over from the start
    m_f->escolheLoteNoDialogo(lote == 60 ? 58 : 60);
    m_f->escolheLoteNoDialogo(lote);
    // NR and SB read the same for both lots, so SB_EX is what tells a destination's own acronyms
    // from the defaults.
    QCOMPARE(e->SiglaRastreabilidade.NR, QStringLiteral("NR"));
    QCOMPARE(e->SiglaRastreabilidade.SB, QStringLiteral("SB"));
    QCOMPARE(e->SiglaRastreabilidade.SB_EX, sbEx);
}

void TstEstacaoLotes::cancelarMantemOLote()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    // 0 makes the helper cancel the dialog. With no lot chosen before, the station stays in state
    // 114, the one that waits for a lot.
    m_f->escolheLoteNoDialogo(0);
    QVERIFY(!e->operacaoTela.selecionouLoteAbate);
    QCOMPARE(e->operacaoTela.atalhoAcionado, 114);

    m_f->escolheLoteNoDialogo(58);
    // Registered after lot 58 was loaded, so the grid can show this row only if cancelling reloads
    // it.
    m_f->registra(901, 1, 101, 1, m_f->hoje());
    e->setFocus();
    m_f->escolheLoteNoDialogo(0);
    QVERIFY(e->operacaoTela.selecionouLoteAbate);
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 101);
    QCOMPARE(e->Q_SequenciaGerada->rowCount(), 1); // the grid is reloaded all the same
}

void TstEstacaoLotes::listaVazia()
{
    CaixasRoteiro caixas;
    // The answer is queued before the key press, because Ctrl+Shift+D opens the input box and the
    // new date is checked right after it.
    caixas.espera(CaixasRoteiro::Tipo::Entrada, QStringLiteral("01/01/2000"));
    auto *e = m_f->abre(1);
    m_f->tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e->edtDataAbate->text(), QStringLiteral("01/01/2000"));
    m_f->escolheLoteNoDialogo(58); // no row of that number: OK on the empty list
    QVERIFY(e->operacaoTela.selecionouLoteAbate);
    // OK on an empty list still counts as a choice, but the lot id becomes 0 and the quantity
    // null. Both sides of the quantity label are then blank and confirming stays disabled. In the
    // exhausted schedule of escala the id is null instead and no lot counts as chosen.
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 0);
    QVERIFY(variante::nulo(e->RegistroAbate.quantidadeCbLote));
    QCOMPARE(e->lblDescricaoQtd->text(), QStringLiteral(" - "));
    QVERIFY(!e->btnConfirma->isEnabled());
}

void TstEstacaoLotes::escala_data()
{
    QTest::addColumn<int>("registradas");
    QTest::addColumn<int>("lote"); // 0: none
    QTest::addColumn<QString>("sequencia");
    // Each row stops exactly where a window ends. With 30 registrations the window 1-30 is full,
    // so the next animal is 31 in lot 202; with 75 the last window is full too and no lot is left.
    QTest::newRow("início do dia: lote 12") << 0 << 201 << "1";
    QTest::newRow("30 registros: lote 13") << 30 << 202 << "31";
    QTest::newRow("50 registros: lote 14") << 50 << 203 << "51";
    QTest::newRow("escala esgotada") << 75 << 0 << "";
}

void TstEstacaoLotes::escala()
{
    QFETCH(int, registradas);
    QFETCH(int, lote);
    QFETCH(QString, sequencia);
    // Windows and registrations must be in place before abre, since the station picks the
    // scheduled lot while opening, without the dialog.
    janelas302025();
    registraEmpresa2(registradas);
    CaixasRoteiro caixas;
    auto *e = m_f->abre(2);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
    if (lote) {
        QVERIFY(e->operacaoTela.selecionouLoteAbate);
        QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), lote);
        QCOMPARE(e->lblDescricaoSeqAbate->text(), sequencia);
        // The count is 0 in each of these rows because the registrations so far all belong to the
        // earlier lots.
        QCOMPARE(e->lblDescricaoQtd->text(), QStringLiteral("0 - %1").arg(e->RegistroAbate.quantidadeCbLote.toInt()));
        return;
    }
    QVERIFY(!e->operacaoTela.selecionouLoteAbate);
    QVERIFY(variante::nulo(e->RegistroAbate.idLoteAbate));
    QCOMPARE(e->operacaoTela.atalhoAcionado, 114);
    QCOMPARE(e->lblDescricaoLote->text(), QString());
    // the next-animal state finds no lot either: the two missing counts read as a full lot
    e->operacaoTela.atalhoAcionado = 1;
    e->ExecutaAtalho();
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("LOTE ENCERRADO!"));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
    // and F2 asks for a lot
    e->setFocus();
    m_f->tecla(Qt::Key_F2);
    QCOMPARE(e->operacaoTela.atalhoAcionado, 114);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Selecione o Lote para informar o Brinco!"));
}

void TstEstacaoLotes::numeracaoDoDia_data()
{
    QTest::addColumn<QString>("tipo"); // the SQL value of TIPO_SEQUENCIA_ABATE; "sem" deletes the row
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("proxima");
    // The case registers sequence 40 for company 1 and 55 for company 2, and the next number is
    // the highest plus one, not the count of records. Over all companies that is 56; per company
    // it is 41 for company 1 and 56 for company 2. Company 1 is therefore the one that tells the
    // two modes apart.
    QTest::newRow("todas as empresas, empresa 1") << "'X'" << 1 << 56;
    QTest::newRow("todas as empresas, empresa 2") << "'X'" << 2 << 56;
    QTest::newRow("por empresa, empresa 1") << "'E'" << 1 << 41;
    QTest::newRow("por empresa, empresa 2") << "'E'" << 2 << 56;
    QTest::newRow("tipo nulo conta todas") << "NULL" << 1 << 56;
    QTest::newRow("sem configuração conta todas") << "sem" << 1 << 56;
}

void TstEstacaoLotes::numeracaoDoDia()
{
    QFETCH(QString, tipo);
    QFETCH(int, empresa);
    QFETCH(int, proxima);
    BancoTeste &b = m_f->banco();
    // "sem" is not an SQL value, so a valid type is written here and the row is deleted further
    // down.
    configuracao(QStringLiteral("0"), tipo == QLatin1String("sem") ? QStringLiteral("'X'") : tipo);
    m_f->registra(7040, 1, 101, 40, m_f->hoje());
    m_f->registra(7055, 2, 201, 55, m_f->hoje());
    if (tipo == QLatin1String("sem"))
        b.executa(QStringLiteral("DELETE FROM vorta.config_vorta"));
    // With the schedule off, company 2's lot comes from the dialog, as company 1's does.
    b.executa(QStringLiteral("UPDATE vorta_pec.parametros SET utiliza_seq_escala_abate = 0 WHERE codigo_empresa = 2"));
    CaixasRoteiro caixas;
    auto *e = m_f->abre(empresa);
    m_f->escolheLoteNoDialogo(empresa == 1 ? 58 : 12);
    e->CalculaSequenciaAbate();
    QCOMPARE(e->RegistroAbate.sequenciaAbate.toInt(), proxima);
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QString::number(proxima));
    // init can only update an existing row, so the configuration has to be inserted again for the
    // cases that follow.
    if (tipo == QLatin1String("sem"))
        b.executa(QStringLiteral("INSERT INTO vorta.config_vorta (id_config, buscar_seq_rastreabilidade, "
                                 "tipo_sequencia_abate, codigo_pais_empresa) VALUES (1, 0, 'E', 1058)"));
}

void TstEstacaoLotes::numeracaoPorLote()
{
    configuracao(QStringLiteral("1"), QStringLiteral("'E'"));
    janelas302025();
    // Following the schedule would hold the station on lot 12, which has 5 of its 30 heads
    // registered; here lot 13 must be open to choice.
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET utiliza_seq_escala_abate = 0 WHERE codigo_empresa = 2"));
    for (int seq = 1; seq <= 5; ++seq)
        m_f->registra(6000 + seq, 2, 201, seq, m_f->hoje());
    CaixasRoteiro caixas;
    auto *e = m_f->abre(2);
    // lot 12 goes on inside its own window
    m_f->escolheLoteNoDialogo(12);
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("6"));
    // the first animal of lot 13 starts its window although lot 12 has room left
    e->setFocus();
    m_f->escolheLoteNoDialogo(13);
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("31"));
    // its second animal follows it (the next-animal state reloads the lot)
    m_f->registra(6031, 2, 202, 31, m_f->hoje());
    e->operacaoTela.atalhoAcionado = 1;
    e->ExecutaAtalho();
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("32"));
    QCOMPARE(e->lblDescricaoQtd->text(), QStringLiteral("1 - 20"));
    // a lot whose purchase order is not dated on the slaughter date has no window: 0
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.ordem_compra_gado SET data_abate = current_date - 1 "
                                        "WHERE id_ordem_compra_gado = 2001"));
    // The lot stays chosen and nothing tells the window about the new date, so the calculation is
    // asked for again.
    e->CalculaSequenciaAbate();
    QCOMPARE(e->RegistroAbate.sequenciaAbate.toInt(), 0);
}

void TstEstacaoLotes::regra5860_data()
{
    QTest::addColumn<int>("pais");
    // A null value means that the record's ear tag must still be null after the lot is chosen.
    QTest::addColumn<QVariant>("brinco");
    QTest::newRow("Paraguai: o brinco é a sequência") << 5860 << QVariant(QStringLiteral("1234"));
    QTest::newRow("Brasil: o brinco não muda") << 1058 << QVariant();
}

void TstEstacaoLotes::regra5860()
{
    QFETCH(int, pais);
    QFETCH(QVariant, brinco);
    configuracao(QStringLiteral("0"), QStringLiteral("'E'"), pais);
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET utiliza_seq_escala_abate = 0 WHERE codigo_empresa = 2"));
    // Makes 1234 the next sequence. Choosing the lot is enough to calculate it, and for country
    // 5860 the same number becomes the ear tag.
    m_f->registra(7233, 2, 201, 1233, m_f->hoje());
    CaixasRoteiro caixas;
    auto *e = m_f->abre(2);
    m_f->escolheLoteNoDialogo(12);
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("1234"));
    QCOMPARE(e->RegistroAbate.numeroBrinco.isNull(), brinco.isNull());
    if (!brinco.isNull())
        QCOMPARE(e->RegistroAbate.numeroBrinco.toString(), brinco.toString());
}

void TstEstacaoLotes::gradeDoDiaAnterior()
{
    CaixasRoteiro caixas;
    const QDate ontem = m_f->hoje().addDays(-1);
    caixas.espera(CaixasRoteiro::Tipo::Entrada, DataCurta(ontem));
    auto *e = m_f->abre(1);
    m_f->tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // Cancelling is enough to load the grid for the new date, as cancelarMantemOLote shows that a
    // cancelled dialog reloads it too.
    m_f->escolheLoteNoDialogo(0);
    const ModeloSequencias *grade = e->Q_SequenciaGerada;
    QCOMPARE(grade->rowCount(), 5);
    QStringList titulos;
    for (int c = 0; c < grade->columnCount(); ++c)
        titulos << grade->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{"Seq.", "Lote", "Brinco", "Habilitação", "Idade", "Sexo"}));
    // newest first
    QCOMPARE(grade->texto(0, 0), QStringLiteral("5"));
    QCOMPARE(grade->texto(0, 1), QStringLiteral("1"));
    QCOMPARE(grade->texto(0, 2), QStringLiteral("SB"));
    QCOMPARE(grade->texto(0, 3), QStringLiteral("UE"));
    // The grid shows the age's description, not its code, so the expected text is read from the
    // table.
    QCOMPARE(grade->texto(0, 4),
             m_f->banco().valor(QStringLiteral("SELECT descricao FROM vorta_pec.idade WHERE id_idade = 3")).toString());
    QCOMPARE(grade->texto(0, 5), QStringLiteral("M"));
    QCOMPARE(grade->texto(4, 0), QStringLiteral("1"));
    QVERIFY(EstacaoTeste::naTelaComoPintado(e->gridSequenciaGerada->viewport()));
    // the next sequence of that day
    e->CalculaSequenciaAbate();
    QCOMPARE(e->lblDescricaoSeqAbate->text(), QStringLiteral("6"));
}

void TstEstacaoLotes::limpaAnimal_data()
{
    QTest::addColumn<QString>("ultimoBrinco");
    QTest::addColumn<int>("limpaBrinco");
    QTest::addColumn<bool>("mantem");
    // The previous animal's data is kept only when its ear tag was SB and the parameter is 0;
    // changing either one clears it.
    QTest::newRow("depois de um brinco real") << "1052300111234567" << 0 << false;
    QTest::newRow("depois de SB mantém") << "SB" << 0 << true;
    QTest::newRow("depois de SB com limpa_brinco 1") << "SB" << 1 << false;
}

void TstEstacaoLotes::limpaAnimal()
{
    QFETCH(QString, ultimoBrinco);
    QFETCH(int, limpaBrinco);
    QFETCH(bool, mantem);
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.parametros SET limpa_brinco_primeiro_ponto = %1 WHERE codigo_empresa = 2")
                             .arg(limpaBrinco));
    CaixasRoteiro caixas;
    auto *e = m_f->abre(2);
    // LimpaAnimal decides by the previous animal's ear tag, so it is set by hand here instead of
    // registering an animal first. The fields and the record are both filled, because both have to
    // be cleared or kept together.
    e->vDIAOld = ultimoBrinco;
    e->RegistroAbate.sexo.value = QStringLiteral("M");
    e->RegistroAbate.raca.idRaca = 1;
    e->edtSexo->setText(QStringLiteral("M"));
    e->edtIdade->setText(QStringLiteral("3"));
    e->edtCracha->setText(QStringLiteral("9"));
    e->dblkRaca->SelecionaChave(1);
    e->RegistroAbate.anomalias.sexo.desclassificado = true;
    e->dblkDesclassificacao->Adiciona(QStringLiteral("CONTUSAO"));
    e->operacaoTela.leuBrinco = true;
    e->LimpaAnimal();
    QCOMPARE(e->edtSexo->text(), mantem ? QStringLiteral("M") : QString());
    QCOMPARE(e->edtIdade->text(), mantem ? QStringLiteral("3") : QString());
    QCOMPARE(e->dblkRaca->currentIndex() >= 0, mantem);
    QCOMPARE(e->RegistroAbate.sexo.value.isNull(), !mantem);
    // A cleared badge field shows a question mark, unlike sex and age, which become empty.
    QCOMPARE(e->edtCracha->text(), mantem ? QStringLiteral("9") : QStringLiteral("?"));
    // always
    QCOMPARE(e->dblkDesclassificacao->Quantidade(), 0);
    QVERIFY(!e->RegistroAbate.anomalias.sexo.desclassificado);
    QVERIFY(!e->operacaoTela.leuBrinco);
}

// Supplies a main with a QApplication, which the widgets need. The .moc is included below because
// the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstEstacaoLotes)
#include "tst_estacao_lotes.moc"
