// The station's "Carregar GRF": the probe that shows the button, and the package dialog opened
// for the station's label layout.
#include "labels/ImpressaoGRF.h"
#include "labels/TF_ImpressaoGRF7.h"
#include "station/EstacaoTeste.h"
#include "support/CaixasRoteiro.h"
#include "support/RespondeModal.h"

#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Checks the station's package button against a seeded database. The setup ties layout 901 to the
// newest package and makes it company 1's layout; the first case follows that number from the
// window into the dialog and back through the ticked packages. The second withdraws the read
// privilege and expects the button to be hidden. Both cases share one fixture, and Qt Test runs
// them in declaration order.
class TstEstacaoGrf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void abreDialogoDoLayout();
    void sondaQueFalhaEscondeOBotao();

private:
    std::unique_ptr<EstacaoTeste> m_f;
};

void TstEstacaoGrf::initTestCase()
{
    m_f = std::make_unique<EstacaoTeste>(QStringLiteral("grf"));
    // Emptying the link table first leaves 901 with exactly one package, the one with the highest
    // id.
    m_f->banco().executa(QStringLiteral(R"(
        INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao) VALUES (901, 'ETIQUETA COM GRAFICOS');
        UPDATE vorta_pec.parametros SET id_layout_etq_identifica_abate = 901 WHERE codigo_empresa = 1;
        DELETE FROM vorta_ven.layout_exp_grf;
        INSERT INTO vorta_ven.layout_exp_grf (id_layout_exp, id_pacote_grf)
          SELECT 901, max(id_pacote_grf) FROM vorta_pcp.pacote_grf;
    )"));
}

void TstEstacaoGrf::abreDialogoDoLayout()
{
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    QCOMPARE(e->Layout_EXP_GRF(), 901.0);
    // isVisibleTo asks about visibility relative to the window, so the check holds even if the
    // window itself is not shown.
    QVERIFY(e->B_CarregarGRF->isVisibleTo(e));
    const QString ultimo = m_f->banco().valor(QStringLiteral("SELECT max(id_pacote_grf) FROM vorta_pcp.pacote_grf")).toString();

    QStringList marcados;
    double lista99 = 0;
    // Set up before the click, since the answer is given while the dialog is open.
    RespondeModal resposta([&](QWidget *d) {
        auto *dialogo = qobject_cast<TF_ImpressaoGRF7 *>(d);
        QVERIFY(dialogo);
        for (const PacoteGrf &p : dialogo->pacotes())
            if (p.SELECIONADO)
                marcados << p.ID_PACOTE_GRF.toString();
        lista99 = m_f->banco().valor(QStringLiteral("SELECT max(numero) FROM vorta.clausula_in_sessao WHERE chave = 99")).toDouble();
        dialogo->B_Sair->click();
    });
    e->B_CarregarGRF->click();
    QVERIFY(resposta.respondeu());
    QVERIFY(!resposta.expirou());
    QCOMPARE(lista99, 901.0);
    // Comparing whole lists also fails if an extra package is ticked.
    QCOMPARE(marcados, QStringList{ultimo});
    // a second press opens it again for the same layout
    RespondeModal outra([](QWidget *d) { qobject_cast<TF_ImpressaoGRF7 *>(d)->B_Sair->click(); });
    e->B_CarregarGRF->click();
    QVERIFY(outra.respondeu());
}

void TstEstacaoGrf::sondaQueFalhaEscondeOBotao()
{
    // Revoked before the window opens, so that the probe's query is refused.
    m_f->banco().executa(QStringLiteral("REVOKE SELECT ON vorta_ven.layout_exp_grf FROM vorta_user"));
    CaixasRoteiro caixas;
    auto *e = m_f->abre(1);
    QVERIFY(!e->B_CarregarGRF->isVisibleTo(e));
    m_f->fecha();
    m_f->banco().executa(QStringLiteral("GRANT SELECT ON vorta_ven.layout_exp_grf TO vorta_user"));
}

QTEST_MAIN(TstEstacaoGrf)
#include "tst_estacao_grf.moc"
