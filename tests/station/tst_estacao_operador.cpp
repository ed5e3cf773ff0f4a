// The station as an operator drives it, on the paths where values went astray: a chosen
// typification or quality survives its list's reload and the confirmation (the next animal's
// lists show what F12 will register), an ear tag whose lookups fail half-way is not accepted,
// the ear tag typed after F2 pressed twice still arrives, the sex and age fields take only their
// characters, messages keep their own colours (the lot's last head says both facts), and control
// characters around a read code are dropped. Company 2 (schedule lot 12, badge read here).
#include "EstacaoTeste.h"
#include "station/ModeloSequencias.h"

#include "station/ComandoLeitura.h"
#include "station/TF_PontoControlePesquisaLote.h"
#include "station/TListaConsulta.h"
#include "station/dados/Identificacao.h"
#include "support/CaixasRoteiro.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

const QString brincoDemo = QStringLiteral("1052300213030307"); // "303030", a document of lot 12

} // namespace

class TstEstacaoOperador : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void classificacaoMantida();
    void brincoComConsultaFalha();
    void brincoDigitadoAposF2Repetido();
    void teclasDeSexoEIdade_data();
    void teclasDeSexoEIdade();
    void sexoQueNaoFoiDigitado_data();
    void sexoQueNaoFoiDigitado();
    void coresDasMensagens();
    void ultimaCabecaDoLote();
    void caracteresDeControle_data();
    void caracteresDeControle();
    void textosCabem();

private:
    int registros() const;
    std::unique_ptr<EstacaoTeste> m_f;
};

void TstEstacaoOperador::initTestCase() { m_f = std::make_unique<EstacaoTeste>(QStringLiteral("estacao_operador")); }

void TstEstacaoOperador::cleanupTestCase() { m_f.reset(); }

void TstEstacaoOperador::init()
{
    m_f->fecha();
    m_f->banco().executa(QStringLiteral("DELETE FROM vorta_pec.registro_abate WHERE data_abate >= current_date"));
}

int TstEstacaoOperador::registros() const
{
    return m_f->banco()
        .valor(QStringLiteral("SELECT count(*) FROM vorta_pec.registro_abate WHERE data_abate >= current_date"))
        .toInt();
}

// Typification and quality chosen by reader codes stay chosen when their keys reload the lists,
// are registered, and stay on screen (and in the record) for the next animal.
void TstEstacaoOperador::classificacaoMantida()
{
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    e->Parametros.NaoAlteraClassifPontoAnt = 1; // typification and quality are entered here
    EstacaoTeste::animalPronto(e);
    e->TrataLeitura(QStringLiteral("T2"));
    e->TrataLeitura(QStringLiteral("Q3"));
    QCOMPARE(e->RegistroAbate.Tipificacao.idTipificacao.toInt(), 2);
    QCOMPARE(e->RegistroAbate.Qualidade.idQualidade.toInt(), 3);

    // the keys reopen the lists, the other key leaves: nothing chosen is lost
    m_f->tecla(Qt::Key_F1);
    m_f->tecla(Qt::Key_F11);
    e->TrataLeitura(QStringLiteral("F1"));
    QCOMPARE(e->DBLkTipificacao->Chave().toInt(), 2);
    QCOMPARE(e->DBLkQualidade->Chave().toInt(), 3);
    QCOMPARE(e->RegistroAbate.Tipificacao.idTipificacao.toInt(), 2);
    QCOMPARE(e->RegistroAbate.Qualidade.idQualidade.toInt(), 3);

    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO!"));
    QCOMPARE(m_f->banco()
                 .valor(QStringLiteral("SELECT id_tipificacao || '/' || id_qualidade FROM vorta_pec.registro_abate "
                                       "WHERE data_abate >= current_date"))
                 .toString(),
             QStringLiteral("2/3"));
    // the next animal: what F12 would register is what the lists show
    QCOMPARE(e->DBLkTipificacao->Chave(), e->RegistroAbate.Tipificacao.idTipificacao);
    QCOMPARE(e->DBLkQualidade->Chave(), e->RegistroAbate.Qualidade.idQualidade);
    QCOMPARE(e->DBLkTipificacao->Chave().toInt(), 2);
    QCOMPARE(e->DBLkGenero->Chave(), e->RegistroAbate.especie.idEspecieGado);
}

// The document is found, then reading its pre-slaughter anomalies fails: the ear tag is not
// accepted, the screen says so, and F12 refuses it.
void TstEstacaoOperador::brincoComConsultaFalha()
{
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    BancoTeste &banco = m_f->banco();
    banco.executa(QStringLiteral("ALTER TABLE vorta_pec.historico_anomalia_dia RENAME TO historico_anomalia_dia_fora"));
    const auto restaura = qScopeGuard([&banco] {
        banco.executa(QStringLiteral("ALTER TABLE vorta_pec.historico_anomalia_dia_fora RENAME TO historico_anomalia_dia"));
    });

    caixas.espera(CaixasRoteiro::Tipo::Entrada, QStringLiteral("303030"));
    caixas.espera(CaixasRoteiro::Tipo::Mensagem); // the database's error
    m_f->tecla(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(caixas.vistas().last().texto.contains(QStringLiteral("historico_anomalia_dia")),
             qPrintable(caixas.vistas().last().texto));
    QVERIFY(!e->operacaoTela.leuBrinco);
    QVERIFY(e->RegistroAbate.numeroBrinco.isNull());
    QVERIFY(!e->btnConfirma->isEnabled());
    QCOMPARE(e->lblMensagem->text(), MensagemBrincoNaoAceito);
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));

    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("Informe o BRINCO para poder CONFIRMAR!"));
    QCOMPARE(registros(), 0);
}

// At a keyboard station F2 lands in the ear-tag field, which often has the cursor already: a
// second F2 must leave it usable for the ear tag typed next.
void TstEstacaoOperador::brincoDigitadoAposF2Repetido()
{
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    e->Parametros.tipo_leitor = QStringLiteral("L");
    m_f->tecla(Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), e->edtBrinco);
    m_f->tecla(Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), e->edtBrinco);
    QVERIFY(!e->KeyPreview());
    m_f->digita(QStringLiteral("303030"));
    m_f->tecla(Qt::Key_Return);
    QVERIFY(e->operacaoTela.leuBrinco);
    QCOMPARE(e->edtBrinco->text(), brincoDemo);
    QCOMPARE(e->operacaoTela.brincoManual, 1);
}

void TstEstacaoOperador::teclasDeSexoEIdade_data()
{
    QTest::addColumn<int>("campo");     // the function key that opens it
    QTest::addColumn<int>("tecla");     // 0: type the text
    QTest::addColumn<int>("modificadores");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado"); // the field's text afterwards

    // F5 turns the animal's "M" into "F"; F6 selects the age code "3".
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("sexo: Delete") << int(Qt::Key_F5) << int(Qt::Key_Delete) << 0 << "" << "F";
    QTest::newRow("sexo: Esc") << int(Qt::Key_F5) << int(Qt::Key_Escape) << 0 << "" << "F";
    QTest::newRow("sexo: colar") << int(Qt::Key_F5) << int(Qt::Key_V) << ctrl << "" << "F";
    QTest::newRow("sexo: letra aceita") << int(Qt::Key_F5) << 0 << 0 << "m" << "M";
    QTest::newRow("sexo: letra recusada") << int(Qt::Key_F5) << 0 << 0 << "x" << "F";
    QTest::newRow("sexo: Backspace") << int(Qt::Key_F5) << int(Qt::Key_Backspace) << 0 << "" << "";
    QTest::newRow("idade: Delete") << int(Qt::Key_F6) << int(Qt::Key_Delete) << 0 << "" << "3";
    QTest::newRow("idade: Esc") << int(Qt::Key_F6) << int(Qt::Key_Escape) << 0 << "" << "3";
    QTest::newRow("idade: colar") << int(Qt::Key_F6) << int(Qt::Key_V) << ctrl << "" << "3";
    QTest::newRow("idade: letra") << int(Qt::Key_F6) << 0 << 0 << "a" << "3";
    QTest::newRow("idade: dígito") << int(Qt::Key_F6) << 0 << 0 << "5" << "5";
}

void TstEstacaoOperador::teclasDeSexoEIdade()
{
    QFETCH(int, campo);
    QFETCH(int, tecla);
    QFETCH(int, modificadores);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    EstacaoTeste::animalPronto(e);
    QGuiApplication::clipboard()->setText(QStringLiteral("x1M"));
    m_f->tecla(campo);
    QLineEdit *edicao = campo == Qt::Key_F5 ? e->edtSexo : e->edtIdade;
    QCOMPARE(QApplication::focusWidget(), edicao);
    if (tecla)
        m_f->tecla(tecla, Qt::KeyboardModifiers(modificadores));
    else
        m_f->digita(texto);
    QCOMPARE(edicao->text(), esperado);
    // text pasted or dropped obeys the same characters
    edicao->selectAll();
    edicao->paste();
    QCOMPARE(edicao->text(), esperado);
}

// Text that reaches the sex field without being typed (pasted from the clipboard or the mouse
// selection, dropped, from an input method) passes the same letters and is the record's sex too.
void TstEstacaoOperador::sexoQueNaoFoiDigitado_data()
{
    QTest::addColumn<QString>("meio");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado"); // in the field and in the record

    QTest::newRow("colado") << "colar" << "M" << "M";
    QTest::newRow("colado minúsculo") << "colar" << "m" << "M";
    QTest::newRow("colado recusado") << "colar" << "x" << "";
    // what a middle click pastes from the mouse selection
    QTest::newRow("seleção do mouse") << "inserir" << "F" << "F";
    QTest::newRow("solto") << "soltar" << "M" << "M";
    QTest::newRow("solto, só cabe uma letra") << "soltar" << "FM" << "F";
    QTest::newRow("método de entrada") << "metodo" << "m" << "M";
}

void TstEstacaoOperador::sexoQueNaoFoiDigitado()
{
    QFETCH(QString, meio);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    EstacaoTeste::animalPronto(e);
    m_f->tecla(Qt::Key_F5); // "M" becomes "F"
    QCOMPARE(QApplication::focusWidget(), e->edtSexo);
    m_f->tecla(Qt::Key_Backspace); // erased: no sex in the field nor in the record
    QCOMPARE(e->edtSexo->text(), QString());
    QCOMPARE(e->RegistroAbate.sexo.value.toString(), QString());

    if (meio == u"colar") {
        QGuiApplication::clipboard()->setText(texto);
        e->edtSexo->paste();
    } else if (meio == u"inserir") {
        e->edtSexo->insert(texto);
    } else if (meio == u"soltar") {
        QMimeData dados;
        dados.setText(texto);
        const QPoint centro = e->edtSexo->rect().center();
        QDragEnterEvent entra(centro, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e->edtSexo, &entra); // the drop goes where the drag was taken
        QDropEvent solto(QPointF(centro), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e->edtSexo, &solto);
    } else {
        QInputMethodEvent entrada;
        entrada.setCommitString(texto);
        QApplication::sendEvent(e->edtSexo, &entrada);
    }
    QCOMPARE(e->edtSexo->text(), esperado);
    QCOMPARE(e->RegistroAbate.sexo.value.toString(), esperado);
}

// Each message has its own colour: information white even after a refusal, a refusal red even
// after information.
void TstEstacaoOperador::coresDasMensagens()
{
    m_f->registra(902, 2, 201, 1, m_f->hoje());
    m_f->banco().executa(QStringLiteral("UPDATE vorta_pec.registro_abate SET cracha = 'C900' WHERE id_registro_abate = 902"));
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);

    e->Mensagem(QStringLiteral("recusa anterior"), Qt::red);
    e->TrataLeitura(QStringLiteral("BC7001")); // an ear tag without document: accepted, not traced
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("D.I.A. Não Localizado!"));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::white));
    QCOMPARE(e->operacaoTela.atalhoAcionado, qint32(AtalhoF4));

    e->TrataLeitura(QStringLiteral("C900")); // a badge already read today
    QVERIFY(e->lblMensagem->text().startsWith(QStringLiteral("Crachá já lido")));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
}

// The last head of a lot that stays chosen: the operator sees both facts, in red as the lot
// refuses more heads, and what was registered.
void TstEstacaoOperador::ultimaCabecaDoLote()
{
    for (int i = 1; i <= 9; ++i) // lot 12 holds 10 heads
        m_f->registra(900 + i, 2, 201, i, m_f->hoje());
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    e->Parametros.utilizaSeqLoteAutomatica = 0; // the lot stays after the confirmation
    EstacaoTeste::animalPronto(e);
    m_f->tecla(Qt::Key_F12);
    QCOMPARE(e->lblMensagem->text(), QStringLiteral("CONFIRMADO! LOTE ENCERRADO!"));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
    QCOMPARE(e->lblMensagemTecnica->text(), QStringLiteral("Registrado: Sequência 10 - Resultado EX"));
    QCOMPARE(e->RegistroAbate.idLoteAbate.toInt(), 201);
    QVERIFY(!e->btnConfirma->isEnabled());
}

void TstEstacaoOperador::caracteresDeControle_data()
{
    QTest::addColumn<QString>("lido");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("NUL no fim") << QStringLiteral("BC7001") + QChar(0) << true;
    QTest::newRow("STX e ETX em volta") << QStringLiteral("\x02" "BC7001\x03") << true;
    QTest::newRow("controle no meio") << QStringLiteral("BC70") + QChar(0) + QStringLiteral("01") << false;
}

// Control characters a reader leaves around a code are dropped; one inside it refuses the code
// with a clear message instead of an unknown ear tag or a database error.
void TstEstacaoOperador::caracteresDeControle()
{
    QFETCH(QString, lido);
    QFETCH(bool, aceito);
    CaixasRoteiro caixas; // no box
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);
    e->ComDataPacketPacket(lido);
    QCOMPARE(e->operacaoTela.leuBrinco, aceito);
    if (aceito) {
        QCOMPARE(e->edtBrinco->text(), QStringLiteral("7001"));
        return;
    }
    QCOMPARE(e->lblMensagem->text(), QString::fromUtf8(MensagemCodigoComControle));
    QCOMPARE(EstacaoTeste::corTexto(e->lblMensagem), QColor(Qt::red));
    QCOMPARE(e->operacaoTela.atalhoAcionado, qint32(AtalhoF2));
}

// At the window's own size: the lot dialog's captions, the longest values of the sequences grid,
// and a long technical message stay whole or inside their panel (the whole text in a tooltip).
void TstEstacaoOperador::textosCabem()
{
    CaixasRoteiro caixas;
    TF_PontoControleRastreabilidade1 *e = m_f->abre(2);

    TF_PontoControlePesquisaLote dialogo(e);
    for (QToolButton *botao : {dialogo.B_Sair, dialogo.B_Ok})
        QVERIFY2(botao->sizeHint().width() <= botao->width(), qPrintable(botao->text()));

    e->Q_SequenciaGerada->limpa();
    for (int i = 0; i < 30; ++i) // enough rows for the scroll bar
        e->Q_SequenciaGerada->poe(i + 1, {QStringLiteral("9999"), QStringLiteral("999"), QStringLiteral("1052300213030307"),
                                          QStringLiteral("CHN"), QStringLiteral("MAIOR DE 48 MESES"), QStringLiteral("M")});
    QTableView *grade = e->gridSequenciaGerada;
    const QFontMetrics metricas(grade->font());
    const QFontMetrics metricasTitulo(grade->horizontalHeader()->font());
    const int margens = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1);
    // room beside the scroll bar a full day shows
    const int disponivel = grade->viewport()->width()
                           - (grade->verticalScrollBar()->isVisible() ? 0 : grade->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    int precisa = 0;
    for (int coluna = 0; coluna < e->Q_SequenciaGerada->columnCount(); ++coluna) {
        const QString texto = e->Q_SequenciaGerada->texto(0, coluna);
        const QString titulo = e->Q_SequenciaGerada->headerData(coluna, Qt::Horizontal).toString();
        const int necessaria = qMax(metricas.horizontalAdvance(texto), metricasTitulo.horizontalAdvance(titulo)) + margens;
        if (grade->horizontalHeader()->sectionResizeMode(coluna) != QHeaderView::Stretch)
            QVERIFY2(necessaria <= grade->columnWidth(coluna), qPrintable(titulo));
        precisa += qMax(necessaria, grade->horizontalHeader()->sectionResizeMode(coluna) == QHeaderView::Stretch
                                        ? 0 : grade->columnWidth(coluna));
    }
    QVERIFY2(precisa <= disponivel, qPrintable(QStringLiteral("%1 > %2").arg(precisa).arg(disponivel)));

    const QString longa = QStringLiteral("Mensagem Técnica: ") + QString(QStringLiteral("ERRO_SEM_ESPACOS_")).repeated(30);
    e->MensagemTecnica(longa);
    QLabel *tecnica = e->lblMensagemTecnica;
    const QRect ocupado = QFontMetrics(tecnica->font())
                              .boundingRect(tecnica->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, tecnica->text());
    QVERIFY(tecnica->contentsRect().contains(ocupado));
    QCOMPARE(tecnica->toolTip(), longa);
    e->MensagemTecnica(QStringLiteral("curta"));
    QCOMPARE(tecnica->text(), QStringLiteral("curta"));
    QVERIFY(tecnica->toolTip().isEmpty());
}

QTEST_MAIN(TstEstacaoOperador)
#include "tst_estacao_operador.moc"
