/*
 * Holds the station's decisions as plain functions over the record, operation and parameter
 * structs, so they run without a window. The reader capture keeps its state in the caller's buffer
 * between calls. The other functions answer from their arguments, except LimpaAnimalRegistro,
 * which changes the records in place. BrincoEhSigla feeds both LimpaProposta rules, and
 * LoteEncerrado holds back both the confirmation and the full highlight.
 */
#include "station/RegrasTela.h"

#include "database/Variante.h"

std::optional<QString> CapturaLeitorTeclado(QString &buffer, QChar &tecla)
{
    const bool enter = tecla == u'\r' || tecla.isNull();
    // Only the first X opens a capture; a later one falls through and is kept as part of the code.
    // Typing x, a, b, x, 1 and Enter builds "xabx1" in the buffer and returns "ABX1".
    if ((tecla == u'x' || tecla == u'X') && !buffer.startsWith(u'X', Qt::CaseInsensitive)) {
        buffer = tecla;
        tecla = QChar();
        return std::nullopt;
    }
    // Outside a capture tecla is left as it came, so ordinary typing, Enter included, goes on to
    // the form.
    if (buffer.isEmpty())
        return std::nullopt;
    const QChar caractere = tecla;
    tecla = QChar();
    if (!enter) {
        buffer += caractere;
        return std::nullopt;
    }
    // An X followed at once by Enter completes a capture with an empty code, which is not the same
    // as nullopt.
    const QString codigo = buffer.mid(1).toUpper();
    buffer.clear();
    return codigo;
}

bool EhUm(const QVariant &valor) { return variante::iguais(valor, 1); }

bool EhTexto(const QVariant &valor, const QString &texto)
{
    return !variante::nulo(valor) && valor.toString() == texto;
}

bool LoteEncerrado(const TRegistroAbate &registro)
{
    return variante::compara(registro.quantidadeCbAbatidaLote, registro.quantidadeCbLote) >= 0;
}

bool PodeConfirmar(const TOperacao &operacao, const TRegistroAbate &registro, const TParametros &parametros)
{
    // Both parameters must hold: a badge point with another identification method confirms without
    // a badge.
    const bool exigeCracha = EhUm(parametros.pontoLeituraCracha)
                             && EhTexto(parametros.metodoIdentificaAnimalAbate, QStringLiteral("C"));
    return !operacao.erroLeituraRFID && operacao.selecionouLoteAbate && operacao.leuBrinco
           && !LoteEncerrado(registro) && (!exigeCracha || operacao.leuCracha);
}

DestaqueAtalhos DestacaAtalhos(const TOperacao &operacao, const TRegistroAbate &registro,
                               const TParametros &parametros, bool confirmaHabilitado, int ativaLeitor2)
{
    DestaqueAtalhos d;
    d.prata = {AtalhoF3, AtalhoF2, AtalhoF4, AtalhoF5, AtalhoF6, AtalhoF7, AtalhoF12, AtalhoF9};

    switch (operacao.atalhoAcionado) {
    case AtalhoLote:
    case AtalhoF3:
        d.amarelo << AtalhoF3;
        break;
    case AtalhoProximoAnimal:
    case AtalhoF2:
        d.amarelo << AtalhoF2;
        break;
    case AtalhoF1:
    case AtalhoF4:
    case AtalhoF5:
    case AtalhoF6:
    case AtalhoF7:
    case AtalhoF9:
    case AtalhoF10:
    case AtalhoF11:
        d.amarelo << operacao.atalhoAcionado;
        break;
    default:
        // F8 and AtalhoNenhum also land here, so while they are current F12 lights only if the
        // button is enabled.
        if (operacao.atalhoAcionado == AtalhoF12 || confirmaHabilitado)
            d.amarelo << AtalhoF12;
        break;
    }

    const bool crachaOk = !EhUm(parametros.pontoLeituraCracha) || operacao.leuCracha;
    const bool rfidOk = ativaLeitor2 != 1 || !operacao.erroLeituraRFID;
    if (operacao.selecionouLoteAbate && operacao.leuBrinco && !LoteEncerrado(registro) && crachaOk && rfidOk) {
        // The current field or F12 may already be in the list from the switch; the test keeps each
        // code once.
        for (qint32 atalho : {AtalhoF12, AtalhoF5, AtalhoF6, AtalhoF7, AtalhoF9, AtalhoF1, AtalhoF11})
            if (!d.amarelo.contains(atalho))
                d.amarelo << atalho;
    }
    return d;
}

QList<qint32> AtalhosQueFicamAmarelos(const DestaqueAtalhos &destaque)
{
    QList<qint32> ficam;
    // F1, F8, F10 and F11 are not in the silver list, so a yellow F1 or F11 is dropped here.
    for (qint32 atalho : destaque.amarelo)
        if (destaque.prata.contains(atalho))
            ficam << atalho;
    return ficam;
}

bool BrincoEhSigla(const QString &vDIAOld, const TSiglaRastreabilidade &siglas)
{
    return vDIAOld == siglas.SB || vDIAOld == siglas.NR || vDIAOld == siglas.SB_EX;
}

bool LimpaPropostaTela(const QString &vDIAOld, const TSiglaRastreabilidade &siglas)
{
    return !BrincoEhSigla(vDIAOld, siglas);
}

bool LimpaPropostaAnimal(const QString &vDIAOld, const TSiglaRastreabilidade &siglas, const TParametros &parametros)
{
    return !BrincoEhSigla(vDIAOld, siglas) || EhUm(parametros.limpa_brinco_primeiro_ponto);
}

void LimpaAnimalRegistro(TRegistroAbate &registro, TOperacao &operacao, bool limpaProposta)
{
    registro.idRegistroAbate = QVariant();
    registro.resultadoClassificacao = QVariant();
    registro.idLinhaAbate = QVariant();

    if (limpaProposta) {
        registro.numeroBrinco = QVariant();
        registro.sexo = TSexo{};
        registro.idade = TIdade{};
        registro.raca = TRaca{};
        registro.DIA.idade.idFaixa = QVariant();
        registro.DIA.idade.codigoFaixa = QVariant();
        registro.DIA.idade.meses = QVariant();
        registro.DIA.Raca = TRaca{};
        registro.DIA.sexo = TSexo{};
    }

    registro.DIA.idDIA = QVariant();
    TAnomalia &a = registro.anomalias;
    a.desclassificadoPreAbate = false;
    a.desclassificadoCanaleta = false;
    // Only the outcome is cleared. siglaMotivo and validar keep their values, so the criteria stay
    // in force for the next animal of the lot.
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->desclassificado = false;
    operacao.leuBrinco = false;
}

QString TextoValor(const QVariant &valor)
{
    if (variante::nulo(valor))
        return QString();
    return valor.toString();
}
