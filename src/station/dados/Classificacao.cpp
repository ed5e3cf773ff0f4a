/*
 * Works out which disqualification reasons an animal gets from its sex, age and breed, and keeps
 * the gender list in step with its age band. CarregaRegrasDesclassificacao turns the checks on
 * from the destination's rules and sets formaClassificacao, which ValidaSexo reads, so it has to
 * run first. The validations write the typed value into TRegistroAbate and then set the
 * desclassificado flags there. BuscaFaixaIdade also fills key 10 of the CLAUSULA_IN scratch table,
 * from which Q_Genero later takes the gender groups, so the band must be settled before the gender
 * list is refreshed.
 */
#include "station/dados/Classificacao.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "database/Variante.h"

#include <algorithm>

namespace {
const QString kSexo = QStringLiteral("SEXO");

bool presente(const QVariant &v) { return !variante::nulo(v); }

// Missing counts read as 0.
QVariant contagem(const QVariant &v) { return variante::nvl(v, QVariant(0)); }

} // namespace

// In mode 2 the checks compare the animal with its document. In other modes a call to ValidaRaca
// or AvaliaIdade flips the flag instead, so calling one twice for the same input puts the flag
// back where it was.
bool ModoAutomatico(const TParametros &parametros)
{
    return variante::iguais(parametros.modoDesclassificacaoRastreab, QVariant(2));
}

// ---- Destination rules ----------------------------------------------------------------------

QHash<QString, QVariant> Q_RegrasDestino(Conexao &conexao, const QVariant &siglaDestino)
{
    Consulta q(conexao);
    q.setSql(QStringLiteral("SELECT M.SIGLA, DM.DESCLASSIFICA"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.DESTINO_ABATE_MOTIVO DM"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.ID_MOTIVO_DESCLASSIFICACAO = DM.ID_MOTIVO_DESCLASSIFICACAO"));
    q.adicionaLinha(QStringLiteral(" WHERE D.SIGLA = :sigla_destino"));
    // A reason without a value in ATIVO counts as active.
    q.adicionaLinha(QStringLiteral("   AND NVL(M.ATIVO, 1) = 1"));
    q.parametro(QStringLiteral("sigla_destino"), siglaDestino, TipoParametro::Texto);
    QHash<QString, QVariant> regras;
    // The map holds one rule per acronym; if the query gives the same acronym twice, the later row
    // replaces the earlier one.
    for (q.abre(); !q.eof(); q.proximo())
        regras.insert(q.campo(QStringLiteral("SIGLA")).toString(), q.campo(QStringLiteral("DESCLASSIFICA")));
    return regras;
}

// Keeps the rules inside the destination and queries again only when its acronym differs from the
// one they were read for. Changes made to the rules in the database are not noticed while the
// acronym stays the same. The returned reference points into destino, so it must not outlive it,
// and a later reload changes what it shows.
const QHash<QString, QVariant> &RegrasDoDestino(Conexao &conexao, TDestino &destino)
{
    if (variante::nulo(destino.siglaRegras) || !variante::iguais(destino.siglaRegras, destino.siglaDestinoAbate)) {
        destino.regras = Q_RegrasDestino(conexao, destino.siglaDestinoAbate);
        // Recorded after the query, so if that throws, the old mark stays and the next call tries
        // again.
        destino.siglaRegras = destino.siglaDestinoAbate;
    }
    return destino.regras;
}

// Decides which checks count for this animal. Without a lot or a destination it stops early, with
// the validar flags off and formaClassificacao as it was.
void CarregaRegrasDesclassificacao(TRegistroAbate &registro)
{
    TAnomalia &a = registro.anomalias;
    a.validarPreAbate = true;
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.idade, &a.raca, &a.cronologia, &a.sexoRecebimento})
        item->validar = false;

    const QVariant &destino = registro.destino.siglaDestinoAbate;
    if (!presente(registro.idLoteAbate) || !presente(destino) || destino.toString().isEmpty())
        return;

    const QHash<QString, QVariant> &regras = RegrasDoDestino(ConexaoGlobal(), registro.destino);
    // A check is on only when the destination's rule for its acronym has DESCLASSIFICA equal to 1;
    // an acronym without a rule yields an empty value.
    const auto desclassifica = [&regras](const QString &siglaMotivo) {
        return variante::iguais(regras.value(siglaMotivo), QVariant(1));
    };
    // Each of these items is looked up by its own siglaMotivo, which must be filled in beforehand.
    // Chronology is handled apart, because its reason comes from the destination and AvaliaIdade
    // rewrites or clears the item's acronym.
    for (TAnomaliaItem *item : {&a.DIA, &a.sexo, &a.sexoRecebimento, &a.idade, &a.raca})
        item->validar = desclassifica(item->siglaMotivo);
    if (presente(registro.destino.motivoDesclassCronologia))
        a.cronologia.validar = desclassifica(registro.destino.motivoDesclassCronologia.toString());
    // This choice steers ValidaSexo: DIA compares the sex with the animal's document, while GTA
    // counts the animals of that sex against the quantity in registro.Gta.
    a.formaClassificacao = a.DIA.validar ? QStringLiteral("DIA") : QStringLiteral("GTA");
}

// ---- Sex ------------------------------------------------------------------------------------

LinhaFaixaAnimaisAbatidos Q_FaixaAnimaisAbatidos(const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT SUM(CASE WHEN R.SEXO = 'M' THEN 1 ELSE 0 END) QTD_MACHO,"));
    q.adicionaLinha(QStringLiteral("       SUM(CASE WHEN R.SEXO = 'F' THEN 1 ELSE 0 END) QTD_FEMEA"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.REGISTRO_ABATE R"));
    q.adicionaLinha(QStringLiteral(" WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE"));
    q.parametro(QStringLiteral("ID_LOTE_ABATE"), idLoteAbate, TipoParametro::Float);
    // A sum without GROUP BY returns one row even for a lot with no animals, so there is no end
    // test. Both sums are null in that case, which is why the callers pass them through contagem.
    q.abre();
    return {q.campo(QStringLiteral("QTD_MACHO")), q.campo(QStringLiteral("QTD_FEMEA"))};
}

// Tells whether one more animal of this sex would go past the GTA quantity. With qtdMacho 10 and 9
// males recorded, 10 is compared with 9 + 1 and the result is false; with 10 recorded, 10 is below
// 11 and it is true. Another criterion, or a sex other than M or F, gives false without a query.
bool ExcedeQuantidadeGta(const TRegistroAbate &registro, const QString &criterio)
{
    if (criterio != kSexo)
        return false;
    const QString sexo = registro.sexo.value.toString();
    if (sexo != QLatin1String("M") && sexo != QLatin1String("F"))
        return false;
    const LinhaFaixaAnimaisAbatidos abatidos = Q_FaixaAnimaisAbatidos(registro.idLoteAbate);
    if (sexo == QLatin1String("M"))
        return variante::compara(registro.Gta.qtdMacho, variante::soma(contagem(abatidos.QTD_MACHO), 1)) < 0;
    return variante::compara(registro.Gta.qtdFemea, variante::soma(contagem(abatidos.QTD_FEMEA), 1)) < 0;
}

void ValidaSexo(TRegistroAbate &registro, const TParametros &parametros, const QString &textoSexo)
{
    // Stored before the checks, because ExcedeQuantidadeGta takes the sex from the record and not
    // from the text.
    registro.sexo.value = QVariant(textoSexo.trimmed());
    TAnomalia &a = registro.anomalias;
    // The count against the GTA applies in both modes. Under DIA, automatic mode flags a sex that
    // differs from the document's, but not when the document has none; otherwise the call flips
    // the flag.
    if (a.formaClassificacao != QLatin1String("DIA"))
        a.sexo.desclassificado = ExcedeQuantidadeGta(registro, kSexo);
    else if (ModoAutomatico(parametros))
        a.sexo.desclassificado = !variante::iguais(registro.sexo.value, registro.DIA.sexo.value)
                                 && presente(registro.DIA.sexo.value);
    else
        a.sexo.desclassificado = !a.sexo.desclassificado;

    // The receipt is the reference only for an animal without document.
    if (presente(registro.DIA.idDIA))
        return;
    // For a text other than M or F the receipt check is skipped and sexoRecebimento keeps its
    // earlier result.
    const QString sexo = registro.sexo.value.toString();
    if (sexo != QLatin1String("M") && sexo != QLatin1String("F"))
        return;
    // The animal at hand is added to those recorded, as in ExcedeQuantidadeGta: with 5 males
    // received and 5 recorded, 5 is below 6 and the flag goes up.
    const LinhaFaixaAnimaisAbatidos abatidos = Q_FaixaAnimaisAbatidos(registro.idLoteAbate);
    if (sexo == QLatin1String("M"))
        a.sexoRecebimento.desclassificado =
            variante::compara(registro.qtdeMachoRecebimento, variante::soma(contagem(abatidos.QTD_MACHO), 1)) < 0;
    else
        a.sexoRecebimento.desclassificado =
            variante::compara(registro.qtdeFemeaRecebimento, variante::soma(contagem(abatidos.QTD_FEMEA), 1)) < 0;
}

// ---- Age ------------------------------------------------------------------------------------

namespace {
// One statement serves two searches: mes 1 finds the band that contains the months, mes 0 the band
// with the code. The caller leaves the other value null, which does no harm because its half of
// the condition is already false.
std::optional<LinhaIdade> Q_Idade(int mes, const QVariant &meses, const QVariant &codigo)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT ID_IDADE, CODIGO_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.IDADE"));
    q.adicionaLinha(QStringLiteral(" WHERE (:MES = 1 AND :IDADE_MESES BETWEEN MESES_INICIO AND MESES_FIM)"));
    q.adicionaLinha(QStringLiteral("    OR (:MES = 0 AND CODIGO_IDADE = :CODIGO_IDADE)"));
    // Only the first row is read, and BETWEEN includes both ends. If bands 0 to 12 and 12 to 24
    // both existed, 12 months would give the first.
    q.adicionaLinha(QStringLiteral(" ORDER BY MESES_INICIO"));
    q.parametro(QStringLiteral("MES"), mes, TipoParametro::Inteiro);
    q.parametro(QStringLiteral("IDADE_MESES"), meses, TipoParametro::Float);
    q.parametro(QStringLiteral("CODIGO_IDADE"), codigo, TipoParametro::Texto);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return LinhaIdade{q.campo(QStringLiteral("ID_IDADE")), q.campo(QStringLiteral("CODIGO_IDADE")),
                      q.campo(QStringLiteral("DESCRICAO")), q.campo(QStringLiteral("MESES_INICIO")),
                      q.campo(QStringLiteral("MESES_FIM"))};
}
} // namespace

std::optional<LinhaIdade> FaixaIdadeDosMeses(const QVariant &meses) { return Q_Idade(1, meses, QVariant()); }

// In SQL a null code equals no CODIGO_IDADE, so a blank age text ends up without a band.
std::optional<LinhaIdade> FaixaIdadeDoCodigo(const QVariant &codigoIdade) { return Q_Idade(0, QVariant(), codigoIdade); }

// Puts the band of the typed code into the record and loads its gender groups. It returns false,
// with the record untouched, only while no ear tag has been read; an unknown code still returns
// true, with the band fields missing.
bool BuscaFaixaIdade(TRegistroAbate &registro, const TOperacao &operacao, const QString &textoIdade)
{
    if (!operacao.leuBrinco)
        return false;
    const QString codigo = textoIdade.trimmed();
    registro.idade.codigoFaixa = codigo.isEmpty() ? QVariant() : QVariant(codigo);
    TFaixaLida &lida = registro.faixaLida;
    // The last answer is kept in faixaLida, a code that found nothing included, so repeating the
    // code costs no query. temCodigo tells "nothing looked up yet" from "a blank code was looked
    // up", since both have a missing code.
    if (!lida.temCodigo || !variante::iguais(lida.codigo, registro.idade.codigoFaixa)) {
        const std::optional<LinhaIdade> faixa = FaixaIdadeDoCodigo(registro.idade.codigoFaixa);
        lida.temCodigo = true;
        lida.codigo = registro.idade.codigoFaixa;
        lida.idFaixa = faixa ? faixa->ID_IDADE : QVariant();
        lida.faixaInicial = faixa ? faixa->MESES_INICIO : QVariant();
        lida.faixaFinal = faixa ? faixa->MESES_FIM : QVariant();
    }
    registro.idade.idFaixa = lida.idFaixa;
    registro.idade.faixaInicial = lida.faixaInicial;
    registro.idade.faixaFinal = lida.faixaFinal;
    // Called on a remembered code as well, because key 10 may meanwhile hold another band's
    // groups; the function returns at once when it already matches.
    CarregaGenerosDaFaixa(lida.idFaixa);
    return true;
}

// Sets the age flag and, where the destination asks for it, the chronology flag. It reads the band
// from the record, so BuscaFaixaIdade has to come first.
void AvaliaIdade(TRegistroAbate &registro, const TParametros &parametros)
{
    TAnomalia &a = registro.anomalias;
    const TIdade &idade = registro.idade;
    // In automatic mode a document without a band never disqualifies the animal, with or without
    // tolerance.
    const bool documentoTemFaixa = presente(registro.DIA.idade.idFaixa);
    if (!ModoAutomatico(parametros)) {
        a.idade.desclassificado = !a.idade.desclassificado;
    } else if (variante::iguais(parametros.utiliza_tolerancia_descl_idade, QVariant(0))) {
        // With the tolerance off only the band ids are compared; the age in months plays no part.
        a.idade.desclassificado = !variante::iguais(idade.idFaixa, registro.DIA.idade.idFaixa) && documentoTemFaixa;
    } else {
        // The typed code's band widened by the tolerance on both sides; without a band the limits
        // are missing and the months count as outside.
        const QVariant tolerancia = variante::nvl(parametros.tolerancia_mes, QVariant(0));
        // For a typed band of 13 to 24 months and a tolerance of 2, the accepted range is 11 to
        // 26: an animal of 26 months passes, while one of 27 is flagged if the document has a
        // band.
        const QVariant menor = variante::subtrai(idade.faixaInicial, tolerancia);
        const QVariant maior = variante::soma(idade.faixaFinal, tolerancia);
        if (variante::compara(idade.meses, menor) < 0 || variante::compara(idade.meses, maior) > 0)
            a.idade.desclassificado = documentoTemFaixa;
        else
            a.idade.desclassificado = false;
    }

    const TDestino &destino = registro.destino;
    // Chronology is judged in either mode and is set outright, not flipped. When one of these
    // three conditions fails, the item keeps what it had.
    if (variante::iguais(parametros.ponto_desclass_cronologia, QVariant(QStringLiteral("CAL")))
        && variante::iguais(destino.exigenciaCronologia, QVariant(1)) && presente(destino.motivoDesclassCronologia)) {
        // The band's lower limit decides, not the animal's months. With a maximum of 30, a band of
        // 30 to 36 is disqualified, while one of 24 to 30 is not, since 24 is below 30.
        if (variante::compara(idade.faixaInicial, destino.mesMaximoCronologia) >= 0) {
            a.cronologia.siglaMotivo = destino.motivoDesclassCronologia.toString();
            a.cronologia.desclassificado = true;
        } else {
            a.cronologia.siglaMotivo.clear();
            a.cronologia.desclassificado = false;
        }
    }
}

// Without an ear tag the evaluation is skipped too, so outside automatic mode the flag is not
// flipped by an age typed too early.
bool ValidaIdade(TRegistroAbate &registro, const TOperacao &operacao, const TParametros &parametros,
                 const QString &textoIdade)
{
    if (!BuscaFaixaIdade(registro, operacao, textoIdade))
        return false;
    AvaliaIdade(registro, parametros);
    return true;
}

// ---- Breed and slaughter line ---------------------------------------------------------------

void AtualizaRaca(TRegistroAbate &registro, const QVariant &idRaca, const QVariant &descricao)
{
    registro.raca.idRaca = idRaca;
    registro.raca.descricao = descricao;
}

// Stores the breed and then judges it; AtualizaRaca alone changes the breed and leaves the flag as
// it is. In automatic mode a document without a breed does not disqualify.
void ValidaRaca(TRegistroAbate &registro, const TParametros &parametros, const QVariant &idRaca,
                const QVariant &descricao)
{
    AtualizaRaca(registro, idRaca, descricao);
    TAnomaliaItem &raca = registro.anomalias.raca;
    if (!ModoAutomatico(parametros))
        raca.desclassificado = !raca.desclassificado;
    else
        raca.desclassificado = !variante::iguais(registro.raca.idRaca, registro.DIA.Raca.idRaca)
                               && presente(registro.DIA.Raca.idRaca);
}

QVariant Q_LinhaAbate(const QVariant &idRaca)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT LA.ID_LINHA_ABATE"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.RACA R"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.LINHA_ABATE LA ON LA.ID_LINHA_ABATE = R.ID_LINHA_ABATE"));
    q.adicionaLinha(QStringLiteral(" WHERE R.ID_RACA = :id_raca"));
    q.adicionaLinha(QStringLiteral("UNION ALL"));
    q.adicionaLinha(QStringLiteral("SELECT LA.ID_LINHA_ABATE"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.LINHA_ABATE LA"));
    q.adicionaLinha(QStringLiteral(" WHERE LA.PADRAO = 1"));
    q.adicionaLinha(QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM VORTA_PEC.RACA R"));
    q.adicionaLinha(QStringLiteral("                    WHERE R.ID_RACA = :id_raca AND R.ID_LINHA_ABATE IS NOT NULL)"));
    // A missing breed is sent as 0, so as long as no breed has that id the default line is the
    // answer.
    q.parametro(QStringLiteral("id_raca"), variante::nvl(idRaca, QVariant(0)), TipoParametro::Float);
    q.abre();
    return q.eof() ? QVariant() : q.campo(QStringLiteral("ID_LINHA_ABATE"));
}

void BuscaLinhaAbate(TRegistroAbate &registro)
{
    const QVariant linha = Q_LinhaAbate(registro.raca.idRaca);
    // When neither half finds a line, the record keeps the one it had.
    if (presente(linha))
        registro.idLinhaAbate = linha;
}

// ---- Genders --------------------------------------------------------------------------------

namespace {
// The gender groups of Q_ValidaIdadeGenero, for a select list of the caller's.
void generosDaFaixa(Consulta &q, const QString &selecao, const QVariant &idEspecieGado, const QVariant &idIdade)
{
    q.setSql(selecao);
    // The join repeats a gender group for each of its species, hence the DISTINCT in both select
    // lists passed in. A group without species does not appear.
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.GENERO G"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.ESPECIE_GADO E ON E.ID_GENERO = G.ID_GENERO"));
    q.adicionaLinha(QStringLiteral(" WHERE (:ID_ESPECIE_GADO = 0 OR E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"));
    // An id of 0 lifts the filter, for the band here and for the species above. A group tied in
    // GENERO_IDADE to bands 1 and 2 is returned for band 2 but not for 3; a group with no rows
    // there accepts any band.
    q.adicionaLinha(QStringLiteral("   AND (:ID_IDADE = 0"));
    q.adicionaLinha(QStringLiteral("        OR EXISTS (SELECT 1 FROM VORTA_PEC.GENERO_IDADE GI"));
    q.adicionaLinha(QStringLiteral("                    WHERE GI.ID_GENERO = G.ID_GENERO AND GI.ID_IDADE = :ID_IDADE)"));
    q.adicionaLinha(QStringLiteral("        OR NOT EXISTS (SELECT 1 FROM VORTA_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = G.ID_GENERO))"));
    q.parametro(QStringLiteral("ID_ESPECIE_GADO"), idEspecieGado, TipoParametro::Float);
    q.parametro(QStringLiteral("ID_IDADE"), idIdade, TipoParametro::Float);
}
} // namespace

QVector<QVariant> Q_ValidaIdadeGenero(const QVariant &idEspecieGado, const QVariant &idIdade)
{
    Consulta q(ConexaoGlobal());
    generosDaFaixa(q, QStringLiteral("SELECT DISTINCT G.ID_GENERO"), idEspecieGado, idIdade);
    q.adicionaLinha(QStringLiteral(" ORDER BY G.ID_GENERO"));
    q.abre();
    QVector<QVariant> generos;
    for (; !q.eof(); q.proximo())
        generos << q.campo(QStringLiteral("ID_GENERO"));
    return generos;
}

// Makes key 10 hold the gender groups of this band. A missing band leaves the key empty but
// marked, so Q_Genero then offers no genders and the next call with a missing band has nothing to
// do.
void CarregaGenerosDaFaixa(const QVariant &idFaixa)
{
    // The key belongs to the session, not to the animal: the next animals of the band mostly
    // find it filled already.
    if (const std::optional<QVariant> tem = ConteudoClausulaIn(10); tem && variante::iguais(*tem, idFaixa))
        return;
    // CarregaGenerosIdade only adds rows, so without this the previous band's groups would stay in
    // the list.
    LimpaClausulaIn(10);
    if (presente(idFaixa))
        CarregaGenerosIdade(0, idFaixa);
    // Marked last, so an insert that throws cannot leave the key marked as filled for this band.
    MarcaClausulaIn(10, idFaixa);
}

void CarregaGenerosIdade(const QVariant &idEspecieGado, const QVariant &idIdade)
{
    // One statement fills the scratch list, instead of a read and an insert per group.
    Consulta q(ConexaoGlobal());
    generosDaFaixa(q, QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN (CHAVE, NUMERO) SELECT DISTINCT 10, G.ID_GENERO"),
                   idEspecieGado, idIdade);
    q.executa();
}

// Lists the active genders that fit the sex, the age band and the lot. The band is not a
// parameter: it comes through key 10, which CarregaGenerosDaFaixa must have filled on the same
// connection.
QVector<LinhaGenero> Q_Genero(const QVariant &idLoteAbate, const QString &textoSexo)
{
    const QString sexo = textoSexo.trimmed();
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT E.ID_ESPECIE_GADO, E.DESCRICAO"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.ESPECIE_GADO E"));
    q.adicionaLinha(QStringLiteral(" WHERE E.ATIVO = 1"));
    q.adicionaLinha(QStringLiteral("   AND (:sexo = 'X' OR E.SEXO = :sexo)"));
    q.adicionaLinha(QStringLiteral("   AND E.ID_GENERO IN (SELECT C.NUMERO FROM VORTA.CLAUSULA_IN C WHERE C.CHAVE = 10)"));
    // A gender passes if the company's parameter allows genders that were not negotiated, or if
    // the lot's purchase order has an item for it.
    q.adicionaLinha(QStringLiteral("   AND (EXISTS (SELECT 1 FROM VORTA_PEC.LOTE_ABATE L"));
    q.adicionaLinha(QStringLiteral("                  JOIN VORTA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"));
    q.adicionaLinha(QStringLiteral("                  JOIN VORTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"));
    q.adicionaLinha(QStringLiteral("                 WHERE L.ID_LOTE_ABATE = :id_lote_abate AND P.ABATE_GENERO_NAO_NEGOCIADO = 1)"));
    q.adicionaLinha(QStringLiteral("        OR EXISTS (SELECT 1 FROM VORTA_PEC.LOTE_ABATE L"));
    q.adicionaLinha(QStringLiteral("                     JOIN VORTA_PEC.ITEM_ORDEM_COMPRA_GADO IO ON IO.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"));
    q.adicionaLinha(QStringLiteral("                    WHERE L.ID_LOTE_ABATE = :id_lote_abate AND IO.ID_ESPECIE_GADO = E.ID_ESPECIE_GADO))"));
    q.adicionaLinha(QStringLiteral(" ORDER BY E.DESCRICAO"));
    // A blank sex goes in as X, which switches the sex filter off.
    q.parametro(QStringLiteral("sexo"), sexo.isEmpty() ? QStringLiteral("X") : sexo, TipoParametro::Texto);
    q.parametro(QStringLiteral("id_lote_abate"), idLoteAbate, TipoParametro::Float);
    q.abre();
    QVector<LinhaGenero> linhas;
    for (; !q.eof(); q.proximo())
        linhas << LinhaGenero{q.campo(QStringLiteral("ID_ESPECIE_GADO")), q.campo(QStringLiteral("DESCRICAO"))};
    return linhas;
}

// Reads the gender list again only when something it depends on has changed: the band marked in
// key 10, the lot, the sex or the connection's geracao. True means the rows were read again, so a
// control showing them needs refilling.
bool AtualizaListaGeneros(ListaGeneros &lista, const TRegistroAbate &registro, const QString &textoSexo)
{
    const std::optional<QVariant> chave = ConteudoClausulaIn(10);
    // Taken before the query, so if the number changes during the reading, the stored one no
    // longer matches and the next call reads again.
    const quint64 sessao = ConexaoGlobal().geracao();
    const QString sexo = textoSexo.trimmed();
    if (lista.lida && chave && lista.sessao == sessao && variante::iguais(*chave, lista.faixa)
        && variante::iguais(registro.idLoteAbate, lista.idLoteAbate) && sexo == lista.sexo)
        return false;
    lista = ListaGeneros{};
    lista.linhas = Q_Genero(registro.idLoteAbate, sexo);
    // When key 10 has no mark there is no telling which band the rows belong to, so the list is
    // not held as reusable and the next call queries again.
    lista.lida = chave.has_value();
    lista.idLoteAbate = registro.idLoteAbate;
    lista.sexo = sexo;
    lista.faixa = chave ? *chave : QVariant();
    lista.sessao = sessao;
    return true;
}

// Drops the chosen gender when the refreshed list no longer offers it. An id of 0 or below is left
// alone.
void ConfereGeneroNaLista(TEspecieGado &especie, const QVector<LinhaGenero> &lista)
{
    if (variante::compara(especie.idEspecieGado, QVariant(0)) <= 0)
        return;
    for (const LinhaGenero &linha : lista)
        if (variante::iguais(linha.ID_ESPECIE_GADO, especie.idEspecieGado))
            return;
    especie.idEspecieGado = QVariant();
}

// Checks that the gender accepts the record's age band. On a conflict the age gives way: its code
// and band id are cleared, the gender stays and the result is false. A missing gender has nothing
// to conflict with.
bool ConfereIdadeDoGenero(TRegistroAbate &registro, const QVariant &idEspecieGado)
{
    if (!presente(idEspecieGado))
        return true;
    // A missing band goes in as 0, which matches any band, so a gender chosen before the age is
    // not refused because of it.
    if (!Q_ValidaIdadeGenero(idEspecieGado, variante::nvl(registro.idade.idFaixa, QVariant(0))).isEmpty())
        return true;
    registro.idade.codigoFaixa = QVariant();
    registro.idade.idFaixa = QVariant();
    return false;
}

bool ExisteClassificacaoPesagem(int codigoEmpresa, int idEspecieGado)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT COUNT(*) QTDE FROM VORTA_PEC.CLASSIFICACAO_PESAGEM"));
    q.adicionaLinha(QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO"));
    q.parametro(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, TipoParametro::Inteiro);
    q.parametro(QStringLiteral("ID_ESPECIE_GADO"), idEspecieGado, TipoParametro::Inteiro);
    q.abre();
    // COUNT returns a row even when nothing matches, so the field can be read without an end test;
    // ExisteCodigoIdade relies on the same.
    return q.campo(QStringLiteral("QTDE")).toLongLong() > 0;
}

bool SexoDoGeneroConfere(int idEspecieGado, const QString &sexo)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT SEXO FROM VORTA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID_ESPECIE_GADO"));
    q.parametro(QStringLiteral("ID_ESPECIE_GADO"), idEspecieGado, TipoParametro::Inteiro);
    q.abre();
    // A gender that is not in the table counts as matching. For one that is, the comparison is
    // exact, so case and spaces matter.
    return q.eof() || q.campo(QStringLiteral("SEXO")).toString() == sexo;
}

bool ExisteCodigoIdade(const QString &codigoIdade)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT COUNT(*) QTDE FROM VORTA_PEC.IDADE WHERE CODIGO_IDADE = :CODIGO_IDADE"));
    q.parametro(QStringLiteral("CODIGO_IDADE"), codigoIdade, TipoParametro::Texto);
    q.abre();
    return q.campo(QStringLiteral("QTDE")).toLongLong() > 0;
}

// ---- Reception stamps -----------------------------------------------------------------------

QVector<LinhaCarimbo> Q_Carimbo(const QVariant &idLoteAbate)
{
    Consulta q(ConexaoGlobal());
    // One row comes back per stamp, with the lowest reception id standing for the rest: receptions
    // 40 and 42 with the same stamp give a single row with 40.
    q.setSql(QStringLiteral("SELECT E.CARIMBO_RECEPCAO, LC.ID_LOTE_ABATE, MIN(RG.ID_RECEBIMENTO_GADO) ID_RECEBIMENTO_GADO"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_PEC.LOTE_ABATE_CURRAL LC"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = RG.EQUIPAMENTO_CODIGO"));
    q.adicionaLinha(QStringLiteral(" WHERE LC.ID_LOTE_ABATE = :id_lote_abate"));
    q.adicionaLinha(QStringLiteral(" GROUP BY E.CARIMBO_RECEPCAO, LC.ID_LOTE_ABATE"));
    q.adicionaLinha(QStringLiteral(" ORDER BY E.CARIMBO_RECEPCAO"));
    q.parametro(QStringLiteral("id_lote_abate"), idLoteAbate, TipoParametro::Float);
    q.abre();
    QVector<LinhaCarimbo> linhas;
    for (; !q.eof(); q.proximo())
        linhas << LinhaCarimbo{q.campo(QStringLiteral("CARIMBO_RECEPCAO")), q.campo(QStringLiteral("ID_LOTE_ABATE")),
                               q.campo(QStringLiteral("ID_RECEBIMENTO_GADO"))};
    return linhas;
}

// ---- Manual reasons and type-ahead ----------------------------------------------------------

bool AplicaMotivoLido(QVector<ItemMotivoManual> &lista, const QString &resto, const QStringList &siglasMotivos)
{
    // More than 8 items is the full list loaded by F8: the scanned reasons replace it.
    if (lista.size() > 8)
        lista.clear();
    const QString sigla = resto.trimmed();
    // The acronym has to match one of the known reasons exactly, case included; false tells the
    // caller that nothing was ticked.
    if (!siglasMotivos.contains(sigla))
        return false;
    const bool naLista = std::any_of(lista.cbegin(), lista.cend(), [&](const ItemMotivoManual &i) { return i.sigla == sigla; });
    // A reason scanned twice stays in the list once.
    if (!naLista)
        lista.append(ItemMotivoManual{sigla, false});
    // The ticks go to the whole list, not just to the scanned reason: with A unticked and B
    // ticked, scanning C leaves A, B and C ticked.
    for (ItemMotivoManual &item : lista)
        item.marcado = true;
    return true;
}

// Returns the first row that begins with the typed text, ignoring case, or -1. Among Angus, Nelore
// and Nelore Mocho, "nel" gives 1, and it takes "nelore m" to reach 2.
int LinhaDaPesquisa(const QStringList &mostrados, const QString &pesquisa)
{
    for (int i = 0; i < mostrados.size(); ++i)
        if (mostrados.at(i).startsWith(pesquisa, Qt::CaseInsensitive))
            return i;
    return -1;
}
