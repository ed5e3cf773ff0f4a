#pragma once
// The station's records. Variant fields hold a missing value (null QVariant) or a value of the
// database column's own type; compare them with the rules in database/Variante.h.
#include <QString>
#include <QHash>
#include <QVariant>
#include <QVector>

struct TSexo
{
    QVariant value; // "M" or "F"
};

struct TIdade
{
    QVariant idFaixa;
    QVariant codigoFaixa;
    QVariant meses;
    QVariant faixaInicial;
    QVariant faixaFinal;
};

struct TRaca
{
    QVariant idRaca;
    QVariant descricao;
};

struct TTipificacao
{
    QVariant idTipificacao;
    QVariant descricao;
};

struct TQualidade
{
    QVariant idQualidade;
    QVariant descricao;
};

struct TEspecieGado
{
    QVariant idEspecieGado;
    QVariant descricao;
};

// One disqualification criterion.
struct TAnomaliaItem
{
    QString siglaMotivo;
    bool validar = false;
    bool desclassificado = false;
    QString resultadoClassificacao;
};

using TListaPreAbate = QVector<TAnomaliaItem>;

// All disqualification state of one animal.
struct TAnomalia
{
    QString formaClassificacao;
    TListaPreAbate preAbate;
    TAnomaliaItem DIA;
    TAnomaliaItem sexo;
    TAnomaliaItem idade;
    TAnomaliaItem raca;
    TAnomaliaItem cronologia;
    bool validarPreAbate = false;
    bool desclassificadoPreAbate = false;
    bool desclassificadoCanaleta = false;
    TAnomaliaItem sexoRecebimento;
};

// The animal's identification document as found by its ear tag.
struct TDia
{
    QVariant idDIA;
    TSexo sexo;
    TIdade idade;
    TRaca Raca;
};

// Totals of the lot's animal transit guides.
struct TGta
{
    qint32 qtdMacho = 0;
    qint32 qtdFemea = 0;
    QVariant faixa1_m, faixa1_f;
    QVariant faixa2_m, faixa2_f;
    QVariant faixa3_m, faixa3_f;
    QVariant faixa4_m, faixa4_f;
    QVariant faixa5_m, faixa5_f;
    double qtdDIAGTA = 0;
};

// The lot's slaughter destination.
struct TDestino
{
    QVariant siglaDestinoAbate;
    QVariant exigenciaCronologia;
    QVariant mesMinimoCronologia;
    QVariant mesMaximoCronologia;
    QVariant motivoDesclassCronologia;
    QVariant siglaDestinoRebaixada;
    // The destination's rules read once per lot: DESCLASSIFICA by reason acronym, for the
    // destination acronym in siglaRegras (null until read).
    QVariant siglaRegras;
    QHash<QString, QVariant> regras;
};

// The slaughter registration under construction, reused for every animal.
// What the reading of one animal looked up about its age band, for later steps of the same
// animal (the confirmation) to reuse while their inputs hold; cleared at each ear tag. The band
// of the last age code looked up, and the band whose genders key 10 of VORTA.CLAUSULA_IN (private
// to the connection) holds, with the session that filled it.
struct TFaixaLida
{
    bool temCodigo = false;
    QVariant codigo;
    QVariant idFaixa; // missing: the code has no band
    QVariant faixaInicial;
    QVariant faixaFinal;
};

struct TRegistroAbate
{
    QVariant idRegistroAbate;
    QVariant idOrdemCompraGado;
    QVariant idLoteAbate;
    TDestino destino;
    QVariant numeroLoteAbate;
    QVariant quantidadeCbLote;
    QVariant quantidadeCbAbatidaLote;
    QVariant sequenciaLote;
    QVariant sequenciaAbate;
    QVariant numeroCracha;
    QVariant numeroBrinco;
    QVariant resultadoClassificacao;
    TSexo sexo;
    TIdade idade;
    TRaca raca;
    TEspecieGado especie;
    TDia DIA;
    TGta Gta;
    TAnomalia anomalias;
    QVariant idLinhaAbate;
    QVariant id_recebimento_gado;
    QVariant qtdeMachoRecebimento;
    QVariant qtdeFemeaRecebimento;
    QVariant tagRFID;
    TTipificacao Tipificacao;
    TQualidade Qualidade;
    TFaixaLida faixaLida;
};

// Current-field codes of TOperacao::atalhoAcionado besides the function keys 112..123.
enum CodigoAtalho : qint32 {
    AtalhoNenhum = -1,
    AtalhoLote = 0,
    AtalhoProximoAnimal = 1,
    AtalhoF1 = 112,
    AtalhoF2 = 113,
    AtalhoF3 = 114,
    AtalhoF4 = 115,
    AtalhoF5 = 116,
    AtalhoF6 = 117,
    AtalhoF7 = 118,
    AtalhoF8 = 119,
    AtalhoF9 = 120,
    AtalhoF10 = 121,
    AtalhoF11 = 122,
    AtalhoF12 = 123,
};

// Screen bookkeeping.
struct TOperacao
{
    qint32 atalhoAcionado = AtalhoLote;
    bool selecionouLoteAbate = false;
    qint32 brincoManual = 0;
    bool leuBrinco = false;
    bool leuCracha = false;
    bool erroLeituraRFID = false;
};

// Ear-tag texts that stand for an untraced animal, one without ear tag, and one without ear
// tag that may still be exported.
struct TSiglaRastreabilidade
{
    QString NR = QStringLiteral("NR");
    QString SB = QStringLiteral("SB");
    QString SB_EX = QStringLiteral("SB-EX");
};

// Station parameters; missing values never equal anything.
struct TParametros
{
    QVariant defaultCompany;
    QVariant pontoLeituraCracha;
    QVariant metodoIdentificaAnimalAbate;
    QVariant idLayoutEtqIdentificaAbate;
    QString portaImpressora = QStringLiteral("TSPRN");
    QVariant modoDesclassificacaoRastreab;
    QVariant motivoDesclassificacaoCanaleta;
    QVariant utilizaSeqLoteAutomatica;
    QVariant buscaSequenciaRastreabilidade;
    QVariant permiteAlterarSeq;
    QVariant limpa_brinco_primeiro_ponto;
    QVariant tipo_leitor;
    QVariant estacao;
    QVariant tipo_sequencia_abate;
    QVariant obriga_raca_primeiro_ponto;
    QVariant informa_genero_primeiro_ponto;
    QVariant tolerancia_mes;
    QVariant utiliza_tolerancia_descl_idade;
    QVariant layout_etiqueta_ativo;
    QVariant exibi_quadro_sequencia_gerada;
    QVariant informar_veiculo_ponto1;
    QVariant ponto_desclass_cronologia;
    QVariant novo_layout;
    QVariant NaoAlteraClassifPontoAnt;
};
