// The station's screen rules without a window: the readers' command language, the
// keyboard-wedge capture, the confirm-button and highlight rules and the new-animal reset.
#include "station/ComandoLeitura.h"
#include "station/RegrasTela.h"

#include <QtTest>

using Tipo = ComandoLeitura::Tipo;
Q_DECLARE_METATYPE(ComandoLeitura::Tipo)

class TstRegrasEstacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs each slot with the _data slot of the same name and runs it once per table row;
    // limpaAnimalRegistro has no table and runs once.
    void linguagemDeComandos_data();
    void linguagemDeComandos();
    void codigoLidoSemControles_data();
    void codigoLidoSemControles();
    void capturaLeitorTeclado_data();
    void capturaLeitorTeclado();
    void botaoConfirma_data();
    void botaoConfirma();
    void destaque_data();
    void destaque();
    void limpaProposta_data();
    void limpaProposta();
    void limpaAnimalRegistro();
};

void TstRegrasEstacao::linguagemDeComandos_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<Tipo>("tipo");
    // Compared only for Tipo::Atalho; the 0 in the other rows is filler.
    QTest::addColumn<int>("atalho");
    QTest::addColumn<QVariant>("numero"); // invalid: no number
    QTest::addColumn<QString>("texto");

    // Shortcut codes run as 111 plus the key's number, so F1 is 112 and F9 is 120. 900000 gives
    // 123, the code destaque_data names F12, although the text "F12" typed as such is not a
    // command.
    QTest::newRow("900000 confirma") << "900000" << Tipo::Atalho << 123 << QVariant() << "";
    QTest::newRow("F1") << "F1" << Tipo::Atalho << 112 << QVariant() << "";
    QTest::newRow("F9") << "F9" << Tipo::Atalho << 120 << QVariant() << "";
    QTest::newRow("F11") << "F11" << Tipo::Atalho << 122 << QVariant() << "";
    QTest::newRow("brancos em volta") << "  F3 " << Tipo::Atalho << 114 << QVariant() << "";
    QTest::newRow("F10 não é comando") << "F10" << Tipo::Identificacao << 0 << QVariant() << "F10";
    QTest::newRow("F12 não é comando") << "F12" << Tipo::Identificacao << 0 << QVariant() << "F12";
    QTest::newRow("f2 minúsculo") << "f2" << Tipo::Identificacao << 0 << QVariant() << "f2";
    QTest::newRow("S1 macho") << "S1" << Tipo::Sexo << 0 << QVariant(1.0) << "";
    QTest::newRow("S2 fêmea") << "S2" << Tipo::Sexo << 0 << QVariant(2.0) << "";
    // An unreadable or absent number keeps the command's type and leaves numero empty, so a caller
    // has to test numero before using it.
    QTest::newRow("S sem número") << "SX" << Tipo::Sexo << 0 << QVariant() << "";
    QTest::newRow("S sozinho") << "S" << Tipo::Sexo << 0 << QVariant() << "";
    // SB has to be told apart before the S rule applies, or an animal identified as SB would be
    // taken for a sex command without a number.
    QTest::newRow("SB é identificação") << "SB" << Tipo::Identificacao << 0 << QVariant() << "SB";
    QTest::newRow("SB com número") << "SB 12" << Tipo::Identificacao << 0 << QVariant() << "SB 12";
    QTest::newRow("idade") << "I3" << Tipo::Idade << 0 << QVariant(3.0) << "";
    QTest::newRow("idade decimal com vírgula") << "I2,5" << Tipo::Idade << 0 << QVariant(2.5) << "";
    // Trailing characters void the whole number: "I3A" gives none, not 3.
    QTest::newRow("idade ilegível") << "I3A" << Tipo::Idade << 0 << QVariant() << "";
    QTest::newRow("raça") << "R12" << Tipo::Raca << 0 << QVariant(12.0) << "";
    QTest::newRow("tipificação") << "T2" << Tipo::Tipificacao << 0 << QVariant(2.0) << "";
    QTest::newRow("qualidade") << "Q4" << Tipo::Qualidade << 0 << QVariant(4.0) << "";
    QTest::newRow("gênero") << "G 7 " << Tipo::Genero << 0 << QVariant(7.0) << "";
    // The prefix and the blanks around the remainder go, so only the reason is left in texto.
    // "DX1" below lacks the full DM prefix and stays whole as an identification.
    QTest::newRow("motivo manual") << "DM CONTUSAO " << Tipo::MotivoManual << 0 << QVariant() << "CONTUSAO";
    QTest::newRow("D sem M") << "DX1" << Tipo::Identificacao << 0 << QVariant() << "DX1";
    QTest::newRow("brinco de etiqueta") << "BC1234567" << Tipo::BrincoEtiqueta << 0 << QVariant() << "1234567";
    QTest::newRow("número de DIA") << " 1052300111234567 " << Tipo::Identificacao << 0 << QVariant()
                                   << "1052300111234567";
    // Blank input is no error: it comes back as an identification with empty text, which the
    // caller has to expect.
    QTest::newRow("vazio") << "   " << Tipo::Identificacao << 0 << QVariant() << "";
}

void TstRegrasEstacao::linguagemDeComandos()
{
    QFETCH(QString, codigo);
    QFETCH(Tipo, tipo);
    QFETCH(int, atalho);
    QFETCH(QVariant, numero);
    QFETCH(QString, texto);
    const ComandoLeitura c = InterpretaLeitura(codigo);
    QCOMPARE(c.tipo, tipo);
    if (tipo == Tipo::Atalho)
        QCOMPARE(c.atalho, atalho);
    // Checked for every type, so a command that should carry no number fails if one appears.
    QCOMPARE(c.numero.has_value(), numero.isValid());
    if (numero.isValid())
        QCOMPARE(*c.numero, numero.toDouble());
    QCOMPARE(c.texto, texto);
}

void TstRegrasEstacao::codigoLidoSemControles_data()
{
    QTest::addColumn<QString>("lido");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("codigo");
    // A QString built from a C string ends at the first NUL, so the character is joined on as a
    // QChar instead of being written inside the literal.
    const QChar nul(0);
    QTest::newRow("limpo") << "303030" << true << "303030";
    QTest::newRow("brancos em volta") << " 303030 \r\n" << true << "303030";
    QTest::newRow("NUL em volta") << QString(nul) + "303030" + nul << true << "303030";
    // The literal is split after \x02 because a hex escape takes in every hex digit that follows,
    // and B, C and 7 are hex digits. The ETX row further down is split for the same reason.
    QTest::newRow("STX e ETX") << "\x02" "BC7001\x03" << true << "BC7001";
    QTest::newRow("DEL no fim") << "F5\x7f" << true << "F5";
    // Stripping everything is still acceptance: the result is an empty code, distinct from the
    // empty optional that means refusal.
    QTest::newRow("só controles") << QString(nul) + "\x02" << true << "";
    QTest::newRow("NUL no meio") << "30" + QString(nul) + "3030" << false << "";
    QTest::newRow("ETX no meio") << "BC70\x03" "01" << false << "";
    QTest::newRow("branco no meio fica") << "DM ABC" << true << "DM ABC";
}

// Control characters a reader leaves around a code go; one inside refuses the code.
void TstRegrasEstacao::codigoLidoSemControles()
{
    QFETCH(QString, lido);
    QFETCH(bool, aceito);
    QFETCH(QString, codigo);
    const std::optional<QString> limpo = LimpaCodigoLido(lido);
    QCOMPARE(limpo.has_value(), aceito);
    if (aceito)
        QCOMPARE(*limpo, codigo);
}

void TstRegrasEstacao::capturaLeitorTeclado_data()
{
    // Typed characters, "\r" for Enter and "0" for the null character the form's Enter rule
    // leaves; what reaches the control ("." for a swallowed character) and the codes read.
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("buffer");

    // Five keys give five dots, since the opening x and the closing Enter are swallowed along with
    // the digits and none of them reaches the control.
    QTest::newRow("captura com Enter") << "x123\r" << "....." << QStringList{"123"} << "";
    QTest::newRow("X maiúsculo, texto em maiúsculas") << "Xbc12\r" << "......" << QStringList{"BC12"} << "";
    // The closing key may arrive as a null character instead of "\r"; both end the capture.
    QTest::newRow("Enter já anulado pela regra do formulário") << "xS2" + QString(QChar(0)) << "...."
                                                             << QStringList{"S2"} << "";
    // Only the first x opens a capture. The second one is data, and upper-cased like the rest,
    // giving "AX1".
    QTest::newRow("x dentro da captura é caractere") << "xAx1\r" << "....." << QStringList{"AX1"} << "";
    QTest::newRow("sem x nada é capturado") << "ab1\r" << "ab1\r" << QStringList{} << "";
    // The buffer keeps the leading x while a capture is open, so it is "x12" and not "12"; a
    // finished capture leaves it empty, ready for the next x.
    QTest::newRow("captura inacabada espera") << "x12" << "..." << QStringList{} << "x12";
    QTest::newRow("duas capturas") << "x1\rX2\r" << "......" << QStringList{"1", "2"} << "";
    // One empty code is reported, not none, so the receiver has to cope with an empty string.
    QTest::newRow("x sozinho com Enter dá código vazio") << "x\r" << ".." << QStringList{""} << "";
}

void TstRegrasEstacao::capturaLeitorTeclado()
{
    QFETCH(QString, teclas);
    QFETCH(QString, controle);
    QFETCH(QStringList, codigos);
    QFETCH(QString, buffer);
    // The capture keeps its state in this string between calls, so one string must serve the whole
    // run of keys; a fresh one per key would lose the opening x.
    QString vCodigoBarraUSB, chegou;
    QStringList lidos;
    for (QChar c : teclas) {
        // The call may overwrite c with a null character to swallow it, so c is read for the
        // control only afterwards. c is a copy, and teclas stays as it was.
        if (const auto codigo = CapturaLeitorTeclado(vCodigoBarraUSB, c))
            lidos << *codigo;
        chegou += c.isNull() ? QChar(u'.') : c;
    }
    QCOMPARE(chegou, controle);
    QCOMPARE(lidos, codigos);
    QCOMPARE(vCodigoBarraUSB, buffer);
}

namespace {

// Bundles the three structures that PodeConfirmar and DestacaAtalhos read, so that one Ajuste can
// alter any of them.
struct Situacao
{
    TOperacao operacao;
    TRegistroAbate registro;
    TParametros parametros;
};

// A lot of 10 heads with 3 registered, the ear tag read, at a label point of the second point.
Situacao prontaParaConfirmar()
{
    Situacao s;
    s.operacao.selecionouLoteAbate = true;
    s.operacao.leuBrinco = true;
    s.registro.quantidadeCbLote = 10;
    s.registro.quantidadeCbAbatidaLote = 3;
    // Point 2 together with method "E" keeps the badge out of the confirm rule, which is why
    // leuCracha is left unset here.
    s.parametros.pontoLeituraCracha = 2;
    s.parametros.metodoIdentificaAnimalAbate = QStringLiteral("E");
    return s;
}

using Ajuste = std::function<void(Situacao &)>;

} // namespace
// Placed after the unnamed namespace closes, because the macro needs global scope and the alias
// must already be known.
Q_DECLARE_METATYPE(Ajuste)

void TstRegrasEstacao::botaoConfirma_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<bool>("habilitado");

    // The baseline itself must pass; otherwise the rows expecting false would prove nothing about
    // the field they change.
    QTest::newRow("tudo pronto") << Ajuste([](Situacao &) {}) << true;
    QTest::newRow("erro de RFID") << Ajuste([](Situacao &s) { s.operacao.erroLeituraRFID = true; }) << false;
    QTest::newRow("sem lote") << Ajuste([](Situacao &s) { s.operacao.selecionouLoteAbate = false; }) << false;
    QTest::newRow("sem brinco") << Ajuste([](Situacao &s) { s.operacao.leuBrinco = false; }) << false;
    QTest::newRow("lote cheio") << Ajuste([](Situacao &s) { s.registro.quantidadeCbAbatidaLote = 10; }) << false;
    // Two null counts leave no room in the lot, so confirming stays off until the counts are
    // loaded.
    QTest::newRow("contagens ausentes contam como cheio")
        << Ajuste([](Situacao &s) { s.registro.quantidadeCbAbatidaLote = s.registro.quantidadeCbLote = QVariant(); })
        << false;
    // The counts are compared as numbers: 9 is below 10, whereas as text "9" would sort after "10"
    // and the lot would look full.
    QTest::newRow("contagens em texto e número") << Ajuste([](Situacao &s) { s.registro.quantidadeCbAbatidaLote = "9"; })
                                                  << true;
    QTest::newRow("crachá neste ponto sem crachá")
        << Ajuste([](Situacao &s) {
               s.parametros.pontoLeituraCracha = 1;
               s.parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
           })
        << false;
    QTest::newRow("crachá neste ponto com crachá")
        << Ajuste([](Situacao &s) {
               s.parametros.pontoLeituraCracha = 1;
               s.parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
               s.operacao.leuCracha = true;
           })
        << true;
    // Point 1 alone does not ask for the badge. Together with the rows above, this shows that the
    // confirm rule needs both point 1 and method "C".
    QTest::newRow("etiqueta neste ponto não pede crachá")
        << Ajuste([](Situacao &s) { s.parametros.pontoLeituraCracha = 1; }) << true;
    QTest::newRow("ponto em texto '1' conta como 1")
        << Ajuste([](Situacao &s) {
               s.parametros.pontoLeituraCracha = QStringLiteral("1");
               s.parametros.metodoIdentificaAnimalAbate = QStringLiteral("C");
           })
        << false;
}

void TstRegrasEstacao::botaoConfirma()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(bool, habilitado);
    // A new baseline is built for each row, so one row's adjustment cannot leak into the next.
    Situacao s = prontaParaConfirmar();
    ajuste(s);
    QCOMPARE(PodeConfirmar(s.operacao, s.registro, s.parametros), habilitado);
}

void TstRegrasEstacao::destaque_data()
{
    QTest::addColumn<Ajuste>("ajuste");
    QTest::addColumn<bool>("confirmaHabilitado");
    QTest::addColumn<int>("ativaLeitor2");
    QTest::addColumn<QList<int>>("amarelos");

    const auto estado = [](int atalho, bool brinco) {
        // Captures by value, since the returned function runs long after the call to estado has
        // ended and its arguments are gone.
        return Ajuste([=](Situacao &s) {
            s.operacao.atalhoAcionado = atalho;
            s.operacao.leuBrinco = brinco;
        });
    };
    QTest::newRow("0 destaca F3") << estado(0, false) << false << 0 << QList<int>{114};
    QTest::newRow("1 destaca F2") << estado(1, false) << false << 0 << QList<int>{113};
    QTest::newRow("113 destaca F2") << estado(113, false) << false << 0 << QList<int>{113};
    QTest::newRow("115 destaca F4") << estado(115, false) << false << 0 << QList<int>{115};
    QTest::newRow("121 destaca F10") << estado(121, false) << false << 0 << QList<int>{121};
    // 119 has no highlight of its own: it lights nothing while the confirm button is off and 123
    // once it is on, as the next row shows.
    QTest::newRow("119 sem botão não destaca") << estado(119, false) << false << 0 << QList<int>{};
    QTest::newRow("119 com botão destaca F12") << estado(119, false) << true << 0 << QList<int>{123};
    QTest::newRow("123 destaca F12") << estado(123, false) << false << 0 << QList<int>{123};
    QTest::newRow("-1 sem botão") << estado(-1, false) << false << 0 << QList<int>{};
    QTest::newRow("pronto: F6 e as classificações")
        << estado(117, true) << true << 0 << QList<int>{117, 123, 116, 118, 120, 112, 122};
    // Compare with the row above: there the active 117 comes first and is listed once, while here
    // the active 119 is left out and the same seven codes remain.
    QTest::newRow("pronto em F8: só as classificações") << estado(119, true) << true << 0 << QList<int>{123, 116, 117, 118, 120, 112, 122};
    // The method is still "E" here, yet the unread badge holds the highlights back to 116. This
    // differs from PodeConfirmar, which asks for the badge only with method "C".
    QTest::newRow("ponto 1 pede crachá lido, qualquer método")
        << Ajuste([](Situacao &s) {
               s.operacao.atalhoAcionado = 116;
               s.operacao.leuBrinco = true;
               s.parametros.pontoLeituraCracha = 1;
           })
        << true << 0 << QList<int>{116};
    QTest::newRow("erro de RFID com leitor 2 ativo")
        << Ajuste([](Situacao &s) {
               s.operacao.atalhoAcionado = 116;
               s.operacao.leuBrinco = true;
               s.operacao.erroLeituraRFID = true;
           })
        << false << 1 << QList<int>{116};
    // The RFID error holds back the classification highlights only when ativaLeitor2 is 1.
    // PodeConfirmar has no such argument and refuses on the error either way.
    QTest::newRow("erro de RFID sem leitor 2 não conta")
        << Ajuste([](Situacao &s) {
               s.operacao.atalhoAcionado = 116;
               s.operacao.leuBrinco = true;
               s.operacao.erroLeituraRFID = true;
           })
        << false << 0 << QList<int>{116, 123, 117, 118, 120, 112, 122};
}

void TstRegrasEstacao::destaque()
{
    QFETCH(Ajuste, ajuste);
    QFETCH(bool, confirmaHabilitado);
    QFETCH(int, ativaLeitor2);
    QFETCH(QList<int>, amarelos);
    Situacao s = prontaParaConfirmar();
    // The baseline has the tag read, so it is cleared before ajuste runs; a row then counts as
    // ready only if it sets leuBrinco itself.
    s.operacao.leuBrinco = false;
    ajuste(s);
    // The button state is passed in rather than worked out from s, so the table can pair an
    // enabled button with an unread tag, as the 119 row does.
    const DestaqueAtalhos d = DestacaAtalhos(s.operacao, s.registro, s.parametros, confirmaHabilitado, ativaLeitor2);
    // The silver list is the same for every row and its order matters. It lacks 112, 121 and 122,
    // although those codes can appear among the yellow ones.
    QCOMPARE(d.prata, (QList<qint32>{114, 113, 115, 116, 117, 118, 123, 120}));
    QList<int> obtidos(d.amarelo.begin(), d.amarelo.end());
    // Yellow codes are compared without regard to order, but sorting keeps duplicates, so an
    // active 116 that is also a classification must be listed just once.
    std::sort(obtidos.begin(), obtidos.end());
    std::sort(amarelos.begin(), amarelos.end());
    QCOMPARE(obtidos, amarelos);
}

void TstRegrasEstacao::limpaProposta_data()
{
    QTest::addColumn<QString>("vDIAOld");
    QTest::addColumn<QVariant>("limpaBrinco");
    QTest::addColumn<bool>("tela");
    QTest::addColumn<bool>("animal");

    QTest::newRow("brinco real") << "1052300111234567" << QVariant() << true << true;
    QTest::newRow("nenhum animal ainda") << "" << QVariant() << true << true;
    QTest::newRow("SB mantém") << "SB" << QVariant() << false << false;
    QTest::newRow("NR mantém") << "NR" << QVariant(0) << false << false;
    QTest::newRow("SB-EX mantém") << "SB-EX" << QVariant() << false << false;
    // The parameter affects only the animal's data: with 1 the record is cleared while the screen
    // still keeps its proposal. Null and 0, in the rows above, both keep the two.
    QTest::newRow("SB com limpa_brinco 1") << "SB" << QVariant(1) << false << true;
    // The code has to match as a whole; starting with "SB" is not enough, so "SBEXP" clears
    // everything just as a real tag number does.
    QTest::newRow("sigla de outro destino não mantém") << "SBEXP" << QVariant() << true << true;
}

void TstRegrasEstacao::limpaProposta()
{
    QFETCH(QString, vDIAOld);
    QFETCH(QVariant, limpaBrinco);
    QFETCH(bool, tela);
    QFETCH(bool, animal);
    TParametros p;
    p.limpa_brinco_primeiro_ponto = limpaBrinco;
    // The kept codes SB, NR and SB-EX come from this type's default values, so changing those
    // defaults changes what the table should expect.
    const TSiglaRastreabilidade padrao;
    QCOMPARE(LimpaPropostaTela(vDIAOld, padrao), tela);
    QCOMPARE(LimpaPropostaAnimal(vDIAOld, padrao, p), animal);
}

void TstRegrasEstacao::limpaAnimalRegistro()
{
    TRegistroAbate r;
    TOperacao o;
    r.idRegistroAbate = 7;
    r.resultadoClassificacao = QStringLiteral("EX");
    r.numeroBrinco = QStringLiteral("SB");
    r.sexo.value = QStringLiteral("M");
    r.idade.idFaixa = 3;
    r.raca.idRaca = 1;
    r.DIA.idDIA = 10;
    r.DIA.sexo.value = QStringLiteral("F");
    r.idLoteAbate = 101;
    r.anomalias.sexo.desclassificado = r.anomalias.cronologia.desclassificado = true;
    r.anomalias.sexo.validar = true;
    r.anomalias.desclassificadoCanaleta = r.anomalias.desclassificadoPreAbate = true;
    o.leuBrinco = o.leuCracha = true;

    // Copies go through the first call so that r and o still hold every value when the second call
    // clears with true.
    TRegistroAbate mantida = r;
    TOperacao om = o;
    LimpaAnimalRegistro(mantida, om, false);
    QVERIFY(mantida.idRegistroAbate.isNull() && mantida.resultadoClassificacao.isNull());
    QCOMPARE(mantida.sexo.value.toString(), QStringLiteral("M"));
    QCOMPARE(mantida.numeroBrinco.toString(), QStringLiteral("SB"));
    QCOMPARE(mantida.DIA.sexo.value.toString(), QStringLiteral("F"));
    // The DIA part is cleared field by field: its id goes while its sex, checked just above,
    // stays. Resetting the whole structure would lose the proposal.
    QVERIFY(mantida.DIA.idDIA.isNull());
    QVERIFY(!mantida.anomalias.sexo.desclassificado && !mantida.anomalias.cronologia.desclassificado);
    QVERIFY(mantida.anomalias.sexo.validar); // the destination's rules stay with the lot
    QVERIFY(!mantida.anomalias.desclassificadoCanaleta && !mantida.anomalias.desclassificadoPreAbate);
    // The tag text stays as a proposal, but its read flag drops, and PodeConfirmar needs that
    // flag, so the next animal cannot be confirmed until it is set again. The badge flag survives.
    QVERIFY(!om.leuBrinco);
    QVERIFY(om.leuCracha);
    // The lot belongs to the run of animals rather than to one of them, so it has to survive the
    // reset.
    QCOMPARE(mantida.idLoteAbate.toInt(), 101);

    // With true the proposal goes as well: sex, ear tag, age range and breed, and also the sex
    // held under DIA that the first call kept.
    LimpaAnimalRegistro(r, o, true);
    QVERIFY(r.sexo.value.isNull() && r.numeroBrinco.isNull() && r.idade.idFaixa.isNull() && r.raca.idRaca.isNull());
    QVERIFY(r.DIA.sexo.value.isNull());
}

// The guiless main creates only a QCoreApplication, so the rules tested here must not come to
// depend on widgets.
QTEST_GUILESS_MAIN(TstRegrasEstacao)
#include "tst_regras_estacao.moc"
