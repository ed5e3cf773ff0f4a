// The label layout check: every barcode kind read back as the printer encodes it, a table of
// layouts on the stand-in each with one fault found as exactly that fault, a registration whose
// data pushes a barcode past the edge, and the command's exit status and contact sheet.
#include "database/Global_Library.h"
#include "labels/PreviaEtiqueta.h"
#include "labels/verificacao/LayoutVerificacao.h"
#include "labels/verificacao/VerificacaoEtiqueta.h"
#include "support/BancoTeste.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TipoFalha)

namespace {

// Yesterday's registrations of company 1 in the demo: sequences 1-4 have 16-digit ear tags,
// sequence 5 the ear tag "SB".
const char *kSql = "SELECT TO_CHAR(r.sequencia_abate, 'FM0000') AS \"SEQUENCIA\", r.numero_brinco AS \"BRINCO\", "
                   "l.numero_lote AS \"LOTE\" FROM vorta_pec.registro_abate r "
                   "JOIN vorta_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate "
                   "WHERE r.id_registro_abate = :ID_REGISTRO_ABATE AND r.codigo_empresa = :EMPRESA";

// A clean label: text, a block with room, the linked logo, Code 128, QR and DataMatrix.
const QByteArray kLimpa = "^XA^CI28^PW800^LL480"
                          "^FO20,20^XGR:LOGO.GRF,1,1^FS"
                          "^FO120,20^A0N,28,28^FB600,2,0,L^FDLote <<LOTE>> Brinco <<BRINCO>>^FS"
                          "^FO30,100^BY2^BCN,80,Y,N,N^FD<<SEQUENCIA>>^FS"
                          "^FO400,100^BQN,2,4^FDQA,<<BRINCO>>^FS"
                          "^FO620,100^BXN,6,200^FD<<SEQUENCIA>>-<<BRINCO>>^FS";

QList<TipoFalha> tipos(const QList<EtiquetaVerificada> &etiquetas)
{
    QList<TipoFalha> t;
    for (const EtiquetaVerificada &e : etiquetas)
        for (const FalhaEtiqueta &f : e.falhas)
            t << f.tipo;
    return t;
}

QString descreve(const QList<EtiquetaVerificada> &etiquetas)
{
    return TabelaVerificacao(etiquetas);
}

} // namespace

class TstVerificaLayout : public QObject
{
    Q_OBJECT
    std::unique_ptr<BancoTeste> m_banco;
    QDate m_ontem;

    void layout(int id, const QByteArray &modelo, bool comLogo = true)
    {
        m_banco->executa(QStringLiteral("DELETE FROM vorta_ven.layout_exp_grf WHERE id_layout_exp = %1").arg(id));
        m_banco->executa(QStringLiteral("DELETE FROM vorta_ven.layout_exp WHERE id_layout_exp = %1").arg(id));
        QSqlQuery q(m_banco->admin());
        q.prepare(QStringLiteral("INSERT INTO vorta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta) "
                                 "VALUES (?, 'teste', ?, 1, 1, ?)"));
        q.addBindValue(id);
        q.addBindValue(QString::fromLatin1(kSql));
        q.addBindValue(QString::fromUtf8(modelo));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        if (comLogo)
            m_banco->executa(QStringLiteral("INSERT INTO vorta_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (%1, 1)").arg(id));
    }

    QList<EtiquetaVerificada> verifica(int id, SelecaoRegistros s)
    {
        s.data = m_ontem;
        s.empresa = 1;
        const LayoutVerificacao l = LeLayoutVerificacao(id, QStringLiteral("1"));
        VerificadorEtiquetas v(203);
        for (const QByteArray &g : l.graficos)
            v.carregaGrafico(g);
        QList<EtiquetaVerificada> todas;
        for (const EtiquetaPreenchida &p : PreencheEtiquetasVerificacao(l, s))
            for (EtiquetaVerificada e : v.verifica(p.zpl)) {
                e.nome = p.nome;
                e.observacoes << p.observacoes;
                todas << e;
            }
        return todas;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_banco = std::make_unique<BancoTeste>(QStringLiteral("verifica_layout"));
        m_banco->instalaConexaoGlobal();
        m_ontem = m_banco->valor(QStringLiteral("SELECT current_date - 1")).toDate();
    }
    void cleanupTestCase()
    {
        delete Global_Library;
        Global_Library = nullptr;
        m_banco.reset();
    }

    // Each kind is read back as the symbol the printer prints: the expected data comes from the
    // field as the printer encodes it (check digits, GS1, escapes), not from the field's text. A
    // GS after a GS1 element of predefined length may be left out by the encoder (DataMatrix here)
    // and still matches.
    void simbolos_data()
    {
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<QString>("simbologia");
        QTest::addColumn<QByteArray>("dados");
        const QByteArray gs = "\x1d";
        QTest::newRow("Code 128 subconjunto B") << QByteArray("^BY2^BCN,80,Y,N,N^FDLote 57/A^FS") << "CODE-128" << QByteArray("Lote 57/A");
        QTest::newRow("GS1-128 com FNC1") << QByteArray("^BY2^BCN,80,Y,N,N^FD>;>80109501101530003>810ABC^FS") << "CODE-128 GS1"
                                          << QByteArray("0109501101530003") + gs + "10ABC";
        QTest::newRow("GS1-128 modo D") << QByteArray("^BY2^BCN,80,Y,N,N,D^FD(01)09501101530003(10)ABC123^FS") << "CODE-128 GS1"
                                        << QByteArray("010950110153000310ABC123");
        QTest::newRow("EAN-13 com dígito") << QByteArray("^BY2^BEN,80,Y,N^FD789123456789^FS") << "EAN-13" << QByteArray("7891234567895");
        QTest::newRow("UPC-A") << QByteArray("^BY2^BUN,80,Y,N,Y^FD01234567890^FS") << "UPC-A" << QByteArray("012345678905");
        QTest::newRow("Code 39 com dígito") << QByteArray("^BY2,2.5^B3N,Y,80,Y,N^FDabc-123^FS") << "CODE-39" << QByteArray("ABC-123W");
        QTest::newRow("2 de 5") << QByteArray("^BY2,3.0^B2N,80,Y,N,N^FD12345678^FS") << "I2/5" << QByteArray("12345678");
        QTest::newRow("QR") << QByteArray("^BQN,2,4^FDMA,1052300097000017^FS") << "QR-Code" << QByteArray("1052300097000017");
        QTest::newRow("DataMatrix GS1") << QByteArray("^BXN,6,200,,,,_^FD_10109501101530003_110ABC^FS") << "DataMatrix GS1"
                                        << QByteArray("0109501101530003") + gs + "10ABC";
        QTest::newRow("PDF417") << QByteArray("^B7N,4,2,4^FDCARCACA 0042^FS") << "PDF417" << QByteArray("CARCACA 0042");
    }
    void simbolos()
    {
        QFETCH(QByteArray, campo);
        QFETCH(QString, simbologia);
        QFETCH(QByteArray, dados);
        VerificadorEtiquetas v(203);
        const QList<EtiquetaVerificada> r = v.verifica("^XA^PW812^LL600^FO60,60" + campo + "^XZ");
        QCOMPARE(r.size(), 1);
        QVERIFY2(r[0].falhas.isEmpty(), qPrintable(descreve(r)));
        QCOMPARE(r[0].codigos.size(), 1);
        QCOMPARE(r[0].codigos[0].simbologia, simbologia);
        QCOMPARE(r[0].codigos[0].dados, dados);
        QVERIFY(r[0].codigos[0].confere);
    }

    // One fault per layout, filled with the demo's registrations, found as exactly that fault.
    void umaFalhaPorLayout_data()
    {
        QTest::addColumn<QByteArray>("modelo");
        QTest::addColumn<bool>("comLogo");
        QTest::addColumn<QList<TipoFalha>>("falhas");  // of the one label (the last registration)
        using F = TipoFalha;
        auto com = [](const QByteArray &campos) { return kLimpa + campos + "^XZ"; };
        QTest::newRow("limpa") << com("") << true << QList<F>{};
        QTest::newRow("código além da largura") << com("^FO700,300^BY2^BCN,60,Y,N,N^FD<<SEQUENCIA>>^FS") << true
                                                << QList<F>{F::ForaDaEtiqueta};
        QTest::newRow("texto além do comprimento") << com("^FO30,470^A0N,28,28^FDLote <<LOTE>>^FS") << true
                                                   << QList<F>{F::ForaDaEtiqueta};
        QTest::newRow("bloco que não cabe") << com("^FO30,300^A0N,28,28^FB200,1,0,L^FDLote <<LOTE>> Sequência <<SEQUENCIA>>^FS") << true
                                            << QList<F>{F::BlocoTransbordado};
        QTest::newRow("gráfico sem pacote") << com("^FO600,300^XGR:SELO.GRF,1,1^FS") << true << QList<F>{F::GraficoAusente};
        QTest::newRow("logotipo sem o pacote ligado") << com("") << false << QList<F>{F::GraficoAusente};
        QTest::newRow("código coberto por uma caixa") << com("^FO30,300^BY2^BCN,80,N,N,N^FD<<SEQUENCIA>>^FS^FO60,290^GB60,100,60^FS")
                                                      << true << QList<F>{F::CodigoNaoLido};
        QTest::newRow("código apagado e outro no lugar")
            << com("^FO30,300^BY2^BCN,80,N,N,N^FD<<SEQUENCIA>>^FS^FO20,290^GB300,100,100,W^FS^FO40,310^BY2^BCN,60,N,N,N^FD<<LOTE>>^FS")
            << true << QList<F>{F::CodigoDiferente};
        QTest::newRow("EAN-13 com letras") << com("^FO30,300^BY2^BEN,60,Y,N^FD<<BRINCO>>^FS") << true << QList<F>{F::CodigoInvalido};
        QTest::newRow("comando não desenhado") << com("^FO30,300^TBN,200,40^FDLote <<LOTE>>^FS") << true
                                               << QList<F>{F::ComandoNaoDesenhado};
    }
    void umaFalhaPorLayout()
    {
        QFETCH(QByteArray, modelo);
        QFETCH(bool, comLogo);
        QFETCH(QList<TipoFalha>, falhas);
        layout(900, modelo, comLogo);
        SelecaoRegistros s;
        s.quantidade = 1;
        const QList<EtiquetaVerificada> r = verifica(900, s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].nome, QStringLiteral("sequência 5"));
        QVERIFY2(tipos(r) == falhas, qPrintable(descreve(r)));
        for (const FalhaEtiqueta &f : r[0].falhas)
            if (f.tipo != TipoFalha::ComandoNaoDesenhado)
                QVERIFY2(!f.caixa.isNull(), qPrintable(f.descricao));  // the contact sheet can box it
    }

    // The same layout is clean with a short ear tag and faulty with a long one: the ear tag's
    // Code 128 fits the label for "SB" and runs past ^PW800 for 16 digits.
    void dadosLongosDemais()
    {
        layout(901, kLimpa + "^FO420,300^BY2^BCN,60,Y,N,N^FD<<BRINCO>>^FS^XZ");
        SelecaoRegistros s;
        s.modo = SelecaoRegistros::Modo::Faixa;
        s.de = 4;
        s.ate = 5;
        const QList<EtiquetaVerificada> r = verifica(901, s);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].nome, QStringLiteral("sequência 4"));
        QCOMPARE(tipos({r[0]}), QList<TipoFalha>{TipoFalha::ForaDaEtiqueta});
        QVERIFY(r[0].falhas[0].descricao.contains(QLatin1String("passa a largura 800")));
        QVERIFY2(r[1].falhas.isEmpty(), qPrintable(descreve({r[1]})));

        // the last registration alone passes; the day's worst case finds the long ear tag
        s.modo = SelecaoRegistros::Modo::Ultimos;
        s.quantidade = 1;
        QVERIFY(tipos(verifica(901, s)).isEmpty());
        s.modo = SelecaoRegistros::Modo::PiorCaso;
        const QList<EtiquetaVerificada> pior = verifica(901, s);
        QCOMPARE(pior.size(), 1);
        QCOMPARE(tipos(pior), QList<TipoFalha>{TipoFalha::ForaDaEtiqueta});
        QVERIFY2(pior[0].observacoes.contains(QStringLiteral("BRINCO da sequência 1")), qPrintable(pior[0].observacoes.join(u'|')));
    }

    // A value holding a ZPL command character is noted on its label, and the engine's escaping
    // keeps it data: the symbols read back carry it whole.
    void valorComCaractereZpl()
    {
        m_banco->executa(QStringLiteral("UPDATE vorta_pec.registro_abate SET numero_brinco = 'A^B~C' WHERE id_registro_abate = 3"));
        layout(902, kLimpa + "^XZ");
        SelecaoRegistros s;
        s.modo = SelecaoRegistros::Modo::Faixa;
        s.de = s.ate = 3;
        const QList<EtiquetaVerificada> r = verifica(902, s);
        m_banco->executa(QStringLiteral("UPDATE vorta_pec.registro_abate SET numero_brinco = '1052300097000037' WHERE id_registro_abate = 3"));
        QCOMPARE(r.size(), 1);
        QVERIFY2(r[0].observacoes.join(u'|').contains(QLatin1String("valor de BRINCO com caractere de comando ZPL (^ ou ~), escapado")),
                 qPrintable(r[0].observacoes.join(u'|')));
        // escaped as data, the value is what the symbols carry and breaks nothing on the label
        QVERIFY2(r[0].falhas.isEmpty(), qPrintable(descreve(r)));
        QCOMPARE(r[0].codigos.size(), 3);
        QCOMPARE(r[0].codigos[1].dados, QByteArray("A^B~C"));
        QCOMPARE(r[0].codigos[2].dados, QByteArray("0003-A^B~C"));
        QVERIFY(r[0].codigos[1].confere && r[0].codigos[2].confere);
    }

    // The printer dialog's verdict on the last label loads the GRF packages linked to the layout
    // the label was filled from: the demo's layout 1 links the logo, layout 3 does not.
    void veredictoUltimaEtiqueta_data()
    {
        QTest::addColumn<double>("idLayout");
        QTest::addColumn<QString>("veredicto");
        QTest::newRow("pacote ligado") << 1.0 << "Verificação: sem falhas (0 código(s) lido(s) e conferido(s))";
        QTest::newRow("pacote não ligado") << 3.0 << "Verificação: 1 falha(s)";
    }
    void veredictoUltimaEtiqueta()
    {
        QFETCH(double, idLayout);
        QFETCH(QString, veredicto);
        RegistraEtiquetaEnviada({EtiquetaEnviada::Formato::Zpl, "^XA^PW400^LL200^FO10,10^XGR:CARIMBO.GRF,1,1^FS^XZ\r\n",
                                 QStringLiteral("1"), QStringLiteral("TSPRN"), idLayout});
        const PreviaEtiqueta previa = PreviaUltimaEtiqueta();
        QCOMPARE(previa.veredicto, veredicto);
        QCOMPARE(previa.avisos.filter(QStringLiteral("não encontrado")).isEmpty(), idLayout == 1.0);
    }

    // The command on the demo's layouts: 0 for the clean one, 1 with a contact sheet whose faults
    // are boxed in red for the broken one, 2 when there is nothing to check.
    void comando_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("falhas");  // texts the table holds
        QTest::newRow("layout 1 limpo") << QStringList{QStringLiteral("--layout"), QStringLiteral("1")} << 0 << QStringList{};
        QTest::newRow("em uso: layout 1") << QStringList{QStringLiteral("--em-uso")} << 0 << QStringList{};
        QTest::newRow("layout 3 com falhas")
            << QStringList{QStringLiteral("--layout"), QStringLiteral("3"), QStringLiteral("--ultimos"), QStringLiteral("2")} << 1
            << QStringList{QStringLiteral("FALHA 1  gráfico não carregado: ^XG em 680,20 chama R:SELO.GRF"),
                           QStringLiteral("FALHA 2  texto não cabe no bloco"),
                           QStringLiteral("FALHA 3  fora da etiqueta: ^BC em 300,280 a 933,430: passa a largura 800 (^PW)"),
                           QStringLiteral("2 etiqueta(s), 5 falha(s)")};
        QTest::newRow("dia sem registros") << QStringList{QStringLiteral("--layout"), QStringLiteral("1"), QStringLiteral("--data"),
                                                         QStringLiteral("01/01/2001")}
                                           << 2 << QStringList{};
    }
    void comando()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, status);
        QFETCH(QStringList, falhas);
        QTemporaryDir dir;
        QFile conexao(dir.filePath(QStringLiteral("conexao.txt")));
        QVERIFY(conexao.open(QIODevice::WriteOnly));
        conexao.write(m_banco->textoConexao(QStringLiteral("1")).toUtf8());
        conexao.close();
        const QString folha = dir.filePath(QStringLiteral("folha.png"));
        QStringList args{QStringLiteral("--conexao"), conexao.fileName(), QStringLiteral("--folha"), folha};
        if (!argumentos.contains(QLatin1String("--data")))
            args << QStringLiteral("--data") << m_ontem.toString(QStringLiteral("dd/MM/yyyy"));
        QProcess p;
        p.start(qEnvironmentVariable("PCR_BUILD") + QStringLiteral("/tools/verifica_layout/pcr-verifica-layout"), args + argumentos);
        QVERIFY(p.waitForFinished(60000));
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == status, qPrintable(saida + erro));
        for (const QString &f : falhas)
            QVERIFY2(saida.contains(f), qPrintable(f + QStringLiteral("\n") + saida));
        if (status == 2) {
            QVERIFY(erro.contains(QLatin1String("nenhuma etiqueta verificada")));
            QVERIFY(!QFile::exists(folha));
            return;
        }
        const QImage img(folha);
        QVERIFY(!img.isNull());
        int vermelhos = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                vermelhos += c.red() > 180 && c.green() < 40 && c.blue() < 40;
            }
        // clean labels get no red; each fault gets its box and number tag
        QVERIFY2(status == 0 ? vermelhos == 0 : vermelhos > 2000, qPrintable(QString::number(vermelhos)));
    }
};

QTEST_MAIN(TstVerificaLayout)
#include "tst_verifica_layout.moc"
