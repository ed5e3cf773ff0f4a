/*
 * Runs a real station window against a database of its own, so tests can drive it with keys and
 * read back its state and colours. The constructor sets the workstation name and the global
 * connection, which must both be there before a station is made. abre then closes the previous
 * station, switches the company and shows a new one; the key helpers act on that window. Teardown
 * goes the other way: window, global connection, and last the database held by m_banco.
 */
#include "EstacaoTeste.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "forms/AtualizaTela.h"
#include "ecotrace/TDeDadosParaJSON.h"
#include "station/TF_PontoControlePesquisaLote.h"
#include "support/NaTela.h"
#include "support/RespondeModal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

EstacaoTeste::EstacaoTeste(const QString &prefixo) : m_banco(std::make_unique<BancoTeste>(prefixo))
{
    qputenv("ClientName", "ESTACAO-DEMO");
    CriaListasMapeamento(); // as the library's load does
    m_banco->instalaConexaoGlobal();
}

// The body runs before m_banco is destroyed, so the window and the connection are gone while the
// database still exists. Global_Library is set to null so that a fixture made later in the same
// process finds no dangling pointer.
EstacaoTeste::~EstacaoTeste()
{
    delete m_estacao.data();
    delete Global_Library;
    Global_Library = nullptr;
}

void EstacaoTeste::defineEmpresa(int empresa)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;"));
    q.parametro(QStringLiteral("empresa"), double(empresa), TipoParametro::Float);
    q.executa();
}

// The company is set before the window is constructed, so that start-up already runs under it.
// Failing to become active only logs a warning, and the station is returned all the same.
TF_PontoControleRastreabilidade1 *EstacaoTeste::abre(int empresa)
{
    fecha();
    defineEmpresa(empresa);
    m_estacao = new TF_PontoControleRastreabilidade1();
    m_estacao->show();
    if (!QTest::qWaitForWindowActive(m_estacao))
        qWarning("EstacaoTeste: the station did not become active");
    return m_estacao;
}

void EstacaoTeste::fecha()
{
    if (!m_estacao)
        return;
    // close() comes before the delete so that the window's own close handling runs. The delete
    // clears the QPointer, which makes a second call return at once.
    m_estacao->close();
    delete m_estacao.data();
}

void EstacaoTeste::tecla(int key, Qt::KeyboardModifiers modificadores)
{
    QWidget *alvo = QApplication::focusWidget();
    // Without a focus widget, or with the focus in another window, the key goes to the station
    // itself.
    if (!alvo || alvo->window() != m_estacao)
        alvo = m_estacao;
    QTest::keyClick(alvo, Qt::Key(key), modificadores);
}

void EstacaoTeste::digita(const QString &texto)
{
    // The target is looked up again for each character, because a key may move the focus: in "12"
    // the "1" can go to one control and the "2" to the next. The text must be Latin-1, as toLatin1
    // gives 0 for other characters.
    for (const QChar c : texto) {
        QWidget *alvo = QApplication::focusWidget();
        if (!alvo || alvo->window() != m_estacao)
            alvo = m_estacao;
        QTest::keyClick(alvo, c.toLatin1());
    }
}

void EstacaoTeste::escolheLoteNoDialogo(int numeroLote)
{
    // The responder must exist before F3 is sent, since the answer has to come while the dialog is
    // open.
    RespondeModal resposta([numeroLote](QWidget *janela) {
        auto *dialogo = qobject_cast<TF_PontoControlePesquisaLote *>(janela);
        if (!dialogo)
            return;
        if (numeroLote == 0) {
            dialogo->B_Sair->click();
            return;
        }
        const QAbstractItemModel *modelo = dialogo->gridLotes->model();
        // Column 1 holds the lot number that is compared; the row is selected through its column
        // 0.
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            if (modelo->index(linha, 1).data().toInt() == numeroLote)
                dialogo->gridLotes->setCurrentIndex(modelo->index(linha, 0));
        dialogo->B_Ok->click();
    });
    tecla(Qt::Key_F3);
    // A failed check returns from this helper only; the calling test goes on.
    QVERIFY2(resposta.respondeu(), "the lot dialog did not show");
    QVERIFY2(!resposta.expirou(), "the lot dialog was left open");
    // the station's window comes back to the front, as a window system does (offscreen does not)
    m_estacao->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_estacao));
}

QDate EstacaoTeste::hoje() const
{
    return m_banco->valor(QStringLiteral("SELECT sysdate()::date")).toDate();
}

void EstacaoTeste::registra(int idRegistro, int empresa, int idLote, int sequencia, const QDate &data,
                            const QString &brinco)
{
    // Each arg fills the lowest marker left, so the calls must follow the order of the numbers. A
    // null ear tag becomes "T" plus the id, so id 7 gives T7.
    m_banco->executa(QStringLiteral(
                         "INSERT INTO vorta_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                         "numero_brinco, id_lote_abate, sequencia_abate, sexo, id_idade, resultado_classificacao) "
                         "VALUES (%1, DATE '%2', %3, '%4', %5, %6, 'M', 3, 'EX')")
                         .arg(idRegistro)
                         .arg(data.toString(Qt::ISODate))
                         .arg(empresa)
                         .arg(brinco.isNull() ? QStringLiteral("T%1").arg(idRegistro) : brinco)
                         .arg(idLote)
                         .arg(sequencia));
}

void EstacaoTeste::animalPronto(TF_PontoControleRastreabilidade1 *e, const QString &brinco)
{
    // A reference, so the values land in the station's own record. Record, visible field and read
    // flag are set together to keep them in agreement without typing anything.
    TRegistroAbate &r = e->RegistroAbate;
    r.numeroBrinco = brinco;
    e->edtBrinco->setText(brinco);
    e->operacaoTela.leuBrinco = true;
    r.numeroCracha = QStringLiteral("0042");
    e->edtCracha->setText(QStringLiteral("0042"));
    e->operacaoTela.leuCracha = true;
    r.sexo.value = QStringLiteral("M");
    e->edtSexo->setText(QStringLiteral("M"));
    r.idade.idFaixa = 3;
    r.idade.codigoFaixa = QStringLiteral("3");
    r.idade.faixaInicial = 25;
    r.idade.faixaFinal = 36;
    e->edtIdade->setText(QStringLiteral("3"));
    r.tagRFID = QStringLiteral("982000000000042");
    e->edtIdentificadorRFID->setText(QStringLiteral("982000000000042"));
}

QColor EstacaoTeste::fundo(const QWidget *w) { return w->palette().color(QPalette::Window); }

// Reads a real pixel, while fundo gives only the palette's colour, which may not have been painted
// yet.
QColor EstacaoTeste::fundoNaTela(QWidget *w)
{
    AtualizaTela();
    // Inside the frame, clear of a centred caption.
    const QPoint ponto = w->mapTo(w->window(), QPoint(3, 3));
    return w->screen()->grabWindow(w->window()->winId(), ponto.x(), ponto.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool EstacaoTeste::naTelaComoPintado(QWidget *w)
{
    AtualizaTela();
    return naTelaComoNova(w);
}

QColor EstacaoTeste::corTexto(const QWidget *w) { return w->palette().color(QPalette::WindowText); }
