/*
 * Turns dataset rows into JSON text, driven by tables that pair a column with a member name and a
 * value kind. CriaListasMapeamento has to run before the global tables are used, and
 * LiberaListasMapeamento deletes them. DataSetParaJSON and DataSetParaJSONArray build each row
 * through objetoDaLinha, which looks up every listed column by name and hands its value to
 * escreveMembro. That function chooses the output form by kind and leaves parsing to the
 * converters above it, which raise Excecao on text they can't read. A column the dataset lacks
 * does not raise; its member gets a default.
 */
#include "ecotrace/TDeDadosParaJSON.h"

#include "database/Excecao.h"
#include "ecotrace/ConjuntoDados.h"
#include "ecotrace/JsonEcoTrace.h"

#include <QDateTime>

#include <cmath>

// Null until CriaListasMapeamento runs and again after LiberaListasMapeamento. This first pointer
// also serves as the flag that the lists exist.
TListaMapeamento *ListaEscalaAbate = nullptr;
TListaMapeamento *ListaNotaFiscal = nullptr;
TListaMapeamento *ListaClassificacaoAbate = nullptr;
TListaMapeamento *ListaAtualizaPesoResgate = nullptr;
TListaMapeamento *ListaAtualizaPeso = nullptr;
TListaMapeamento *ListaCancelaPeso = nullptr;
TListaMapeamento *ListaCorrelacionamento = nullptr;
TListaMapeamento *ListaCodigoBarras = nullptr;

void TListaMapeamento::adiciona(const QString &coluna, const QString &chaveAPI, TJSONTipoCampo tipo)
{
    // Each entry has its own heap block, so references from at() and pointers from entradaDaColuna
    // stay valid when the vector grows.
    m_itens.push_back(std::make_unique<TDeDadosParaJSON>(coluna, chaveAPI, tipo));
}

const TDeDadosParaJSON *TListaMapeamento::entradaDaColuna(const QString &coluna) const
{
    // A linear scan where the first match wins: in ListaEscalaAbate, which repeats the column " ",
    // a search for it finds "faz_num_lar_lau". The list keeps ownership of the entry returned.
    for (const auto &e : m_itens)
        if (e->NomeColunaDataSet().compare(coluna, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

namespace {
using T = TJSONTipoCampo;
// One row of the literal tables below. The kind stands before the key here, while adiciona takes
// it last; cria does the reordering.
struct Entrada
{
    const char *coluna;
    T tipo;
    const char *chave;
};

// The caller owns the new list. Names are read as Latin-1, so the tables must keep to ASCII: an
// accented letter saved as UTF-8 would turn into two characters.
TListaMapeamento *cria(std::initializer_list<Entrada> entradas)
{
    auto *l = new TListaMapeamento;
    for (const Entrada &e : entradas)
        l->adiciona(QString::fromLatin1(e.coluna), QString::fromLatin1(e.chave), e.tipo);
    return l;
}

// Judges the stored type, not the content: the text "12" is not an integer here, so a tpNumeric
// entry writes it as "12.00" instead of 12.
bool ehInteiro(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Does not return, so the converters may use their parsed value after the check without a further
// branch.
[[noreturn]] void falhaConversao(const QVariant &v, const QString &tipo)
{
    throw Excecao(QStringLiteral("'%1' não é um valor %2 válido").arg(v.toString(), tipo));
}

// Null counts as 0, but an empty text that is not null fails to parse and raises.
qint64 comoInteiro(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (ehInteiro(v))
        return v.toLongLong();
    // Rounds to the nearest whole number, so 12.6 gives 13. Left to the text path below, "12.6"
    // would be refused.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return qRound64(v.toDouble());
    // A boolean's text form is "true" or "false", which the parse below would refuse.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    // Text must be a whole number once trimmed: " 7 " gives 7, while "7.0" raises.
    const qint64 r = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        falhaConversao(v, QStringLiteral("inteiro"));
    return r;
}

double comoDecimal(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    // Text is trimmed and read with a decimal point whatever the locale, so "1,5" raises.
    const double r = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    // Text such as "inf" or "nan" parses without error, so finiteness needs its own test.
    if (!ok || !std::isfinite(r))
        falhaConversao(v, QStringLiteral("numérico"));
    return r;
}

// A date-time passes unchanged and a plain date gets midnight. Anything else is read as text,
// first as ISO and then as dd/MM/yyyy, so "05/03/2024" is the fifth of March.
QDateTime comoDataHora(const QVariant &v)
{
    QDateTime d;
    if (v.metaType().id() == QMetaType::QDateTime)
        d = v.toDateTime();
    else if (v.metaType().id() == QMetaType::QDate)
        d = QDateTime(v.toDate(), QTime(0, 0));
    else {
        const QString t = v.toString().trimmed();
        d = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime(QDate::fromString(t, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    }
    // Catches text that fits neither format: the invalid QDate makes the date-time built from it
    // invalid too.
    if (!d.isValid())
        falhaConversao(v, QStringLiteral("de data"));
    return d;
}

// The member of one entry for a value of the row (nullptr: the column does not exist).
void escreveMembro(Json &obj, const TDeDadosParaJSON &e, const QVariant *valor)
{
    const std::string chave = e.NomeColunaAPI().toStdString();
    switch (e.TipoDoCampoJSON()) {
    case T::tpString:
        // Missing and null both give an empty string, so the member keeps its string type.
        obj[chave] = valor && !valor->isNull() ? valor->toString().toStdString() : std::string();
        return;
    // The JSON type depends on the value: a missing column gives the number 0, a stored integer 12
    // the number 12, a stored 12.5 the string "12.50", and a null of a non-integer type the string
    // "0.00".
    case T::tpNumeric:
        if (!valor)
            obj[chave] = 0;
        else if (ehInteiro(*valor))
            obj[chave] = comoInteiro(*valor);
        else // two decimals, as a string, with a point whatever the locale
            obj[chave] = QString::number(comoDecimal(*valor), 'f', 2).toStdString();
        return;
    case T::tpInteger:
        obj[chave] = valor ? comoInteiro(*valor) : 0;
        return;
    case T::tpBoolean:
        // Follows the integer rules, so any nonzero number is true and the text "1" is accepted,
        // but the text "true" raises.
        obj[chave] = valor ? comoInteiro(*valor) != 0 : false;
        return;
    case T::tpDate:
    case T::tpDateTime:
        // Must come before the conversion, which would raise on a blank text; here it becomes a
        // JSON null.
        if (!valor || valor->isNull() || valor->toString().trimmed().isEmpty()) {
            obj[chave] = nullptr;
            return;
        }
        // For 5 March 2024 at 14:30 this gives "2024-03-05" or "2024-03-05T14:30:00.000". No zone
        // offset is written.
        obj[chave] = comoDataHora(*valor)
                         .toString(e.TipoDoCampoJSON() == T::tpDate ? QStringLiteral("yyyy-MM-dd")
                                                                     : QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                         .toStdString();
        return;
    case T::tpMoney:
        return;
    }
}

// Reads the current row without moving the dataset.
Json objetoDaLinha(const ConjuntoDados &d, const TListaMapeamento &lista)
{
    Json obj = Json::object();
    for (int i = 0; i < lista.count(); ++i) {
        const TDeDadosParaJSON &e = lista.at(i);
        const int coluna = d.indiceColuna(e.NomeColunaDataSet());
        // The " " entries rely on this branch: "faz_num_sisbov" comes out as an empty string and
        // "dt_alteracao_escala" as null. A misspelled column name ends here too, with a default
        // and no error.
        if (coluna < 0) {
            escreveMembro(obj, e, nullptr);
        } else {
            const QVariant v = d.valor(coluna);
            escreveMembro(obj, e, &v);
        }
    }
    return obj;
}
} // namespace

void CriaListasMapeamento()
{
    // A second call would otherwise overwrite the pointers and leak the lists already built.
    if (ListaEscalaAbate)
        return;
    // SEQUENCIA feeds "nr_escala_abate" here but "in_nr_sequencial" in the weight lists, so the
    // same column name does not mean the same member across lists.
    ListaEscalaAbate = cria({
        {"NUMERO_ORDEM_PRODUCAO", T::tpString, "nr_op"},
        {"DATA_ABATE", T::tpDate, "dt_abate"},
        {"CNPJ_FRIGORIFICO", T::tpString, "cnpj_emp_destino"},
        {"PROPRIEDADE_RURAL", T::tpString, "faz_nome"},
        {"NUMERO_CAR", T::tpString, "faz_num_car"},
        {"INCRA", T::tpString, "faz_num_incra"},
        {" ", T::tpString, "faz_num_lar_lau"},
        {" ", T::tpString, "faz_num_licenca_ambiental"},
        {" ", T::tpString, "faz_num_licenca_operacao"},
        {"NIRF", T::tpString, "faz_num_nirf"},
        {" ", T::tpString, "faz_num_sisbov"},
        {"PROPRIEDADE_ENDERECO", T::tpString, "faz_endereco"},
        {"PROPRIEDADE_CIDADE", T::tpString, "faz_cidade"},
        {"PROPRIEDADE_ESTADO", T::tpString, "faz_estado"},
        {"PROPRIEDADE_CEP", T::tpString, "faz_cep"},
        {"ID_LOTE_ECOTRACE", T::tpString, "nr_lote_abate"},
        {"SEQUENCIA", T::tpString, "nr_escala_abate"},
        {"SEQUENCIA_INICIAL_LOTE", T::tpString, "nr_seq_abate"},
        {"CURRAIS", T::tpString, "nr_currais"},
        {"SIGLA", T::tpString, "mercado"},
        {"QUANTIDADE", T::tpInteger, "qtde"},
        {"ESPECIE", T::tpString, "tipo_animal"},
        {"GTAS", T::tpString, "gtas"},
        {"NOME_PRODUTOR", T::tpString, "prod_nome_razaosocial"},
        {"CNPJ_PROPRIEDADE", T::tpString, "prod_cpf_cnpj"},
        {"INSCRICAO_PRODUTOR", T::tpString, "prod_num_ie"},
        {"NUMERO_RG", T::tpString, "prod_rg"},
        {"RG_ORGAO_EMISSOR", T::tpString, "prod_rg_orgaoemissor"},
        {"DATA_NASCIMENTO_FORNECEDOR", T::tpDate, "prod_dt_nascimento"},
        {"ENDERECO", T::tpString, "prod_endereco"},
        {"CIDADE", T::tpString, "prod_cidade"},
        {"UF", T::tpString, "prod_estado"},
        {"CEP", T::tpString, "prod_cep"},
        {"E_MAIL", T::tpString, "prod_email"},
        {" ", T::tpDate, "dt_alteracao_escala"},
        {"NUMERO_MONITORAMENTO_TAC", T::tpString, "id_monitoramento"},
    });
    ListaNotaFiscal = cria({
        {"CHAVE_ACESSO", T::tpString, "chave"},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", T::tpString, "numero"},
        {"SERIE", T::tpString, "serie"},
    });
    // id_destino_mercado and peso are tpNumeric, so their JSON type follows the stored type: a
    // weight held as 250.5 goes out as the string "250.50".
    ListaClassificacaoAbate = cria({
        {"id_acabamento", T::tpInteger, "in_id_acabamento"},
        {"id_conformacao", T::tpInteger, "in_id_conformacao"},
        {"id_contusao", T::tpInteger, "in_flag_contusao"},
        {"data_abate", T::tpDate, "in_dt_abate"},
        {"id_destino_abate", T::tpInteger, "in_id_destino_abate"},
        {"id_destino_mercado", T::tpNumeric, "in_id_destino_mercado"},
        {"st_genero_animal", T::tpString, "in_st_genero_animal"},
        {"st_forn_cpf_cnpj", T::tpString, "in_st_forn_cpf_cnpj"},
        {"id_escala_abate", T::tpInteger, "in_nr_escala_abate"},
        {"id_empresa_abate", T::tpString, "in_id_empresa_abate"},
        {"st_forn_ie", T::tpString, "in_st_forn_ie"},
        {"id_status_integracao", T::tpInteger, "in_id_status_integracao"},
        {"nr_banda", T::tpInteger, "in_nr_banda"},
        {"id_maturidade", T::tpInteger, "in_id_maturidade"},
        {"nr_lote_abate", T::tpString, "in_nr_lote_abate"},
        {"id_raca", T::tpInteger, "in_id_raca"},
        {"nr_sequencial", T::tpInteger, "in_nr_sequencial"},
        {"nr_sequencial_final", T::tpInteger, "in_nr_sequencial_final"},
        {"st_sisbov", T::tpString, "in_st_sisbov"},
        {"st_chip", T::tpString, "in_st_chip"},
        {"peso", T::tpNumeric, "in_peso"},
        {"in_dif", T::tpString, "in_dif"},
        {"cod_barra_ind", T::tpString, "in_cod_barra_ind"},
    });
    // The same entries as ListaAtualizaPeso, plus the lot.
    ListaAtualizaPesoResgate = cria({
        {"DATA_ABATE", T::tpDate, "in_dt_abate"},
        {"SEQUENCIA", T::tpInteger, "in_nr_sequencial"},
        {"CARCACA", T::tpInteger, "in_nr_banda"},
        {"PESO", T::tpNumeric, "in_peso"},
        {"ID_LOTE_ECOTRACE", T::tpString, "in_nr_lote_abate"},
    });
    ListaAtualizaPeso = cria({
        {"DATA_ABATE", T::tpDate, "in_dt_abate"},
        {"SEQUENCIA", T::tpInteger, "in_nr_sequencial"},
        {"CARCACA", T::tpInteger, "in_nr_banda"},
        {"PESO", T::tpNumeric, "in_peso"},
    });
    // Identifies a weighing by date, sequence, side column and lot, and carries no weight.
    ListaCancelaPeso = cria({
        {"DATA_ABATE", T::tpDate, "in_dt_abate"},
        {"SEQUENCIA", T::tpInteger, "in_nr_sequencial"},
        {"CARCACA", T::tpInteger, "in_nr_banda"},
        {"ID_LOTE_ECOTRACE", T::tpString, "in_nr_lote_abate"},
    });
    // Member names start with "v_" here and with "in_" in the neighbouring lists.
    ListaCorrelacionamento = cria({
        {"data_abate", T::tpDate, "v_dt_abate"},
        {"st_forn_cpf_cnpj", T::tpString, "v_forn_cpf_cnpj"},
        {"st_forn_ie", T::tpString, "v_forn_ie"},
        {"forn_nfs", T::tpString, "v_forn_nfes"},
        {"nr_lote_abate", T::tpString, "v_nr_lote_abate"},
        {"nr_sequencial", T::tpInteger, "v_nr_sequencial"},
        {"nr_sequencial_final", T::tpInteger, "v_nr_sequencial_final"},
        {"id_escala_abate", T::tpInteger, "v_nr_escala_abate"},
    });
    // The date column is dt_abate here, not data_abate as in the lists above; the query's column
    // names must match.
    ListaCodigoBarras = cria({
        {"dt_abate", T::tpDate, "in_dt_abate"},
        {"nr_sequencial", T::tpInteger, "in_nr_sequencial"},
        {"nr_lote_abate", T::tpString, "in_nr_lote_abate"},
        {"nr_lado", T::tpInteger, "in_nr_lado"},
    });
}

void LiberaListasMapeamento()
{
    // Goes through the addresses of the globals, so the null reaches the pointers themselves. A
    // repeated call then deletes nothing, and CriaListasMapeamento can build the lists again.
    for (TListaMapeamento **l : {&ListaEscalaAbate, &ListaNotaFiscal, &ListaClassificacaoAbate, &ListaAtualizaPesoResgate,
                                 &ListaAtualizaPeso, &ListaCancelaPeso, &ListaCorrelacionamento, &ListaCodigoBarras}) {
        delete *l;
        *l = nullptr;
    }
}

QString DataSetParaJSON(const ConjuntoDados *ADataSet, const TListaMapeamento &ALista, const QString &ANotasFiscais,
                        bool AIncluiNotas)
{
    if (!ADataSet)
        return QString();
    Json obj = objetoDaLinha(*ADataSet, ALista);
    if (AIncluiNotas) {
        // Parsing runs with exceptions off, so malformed text comes back as a discarded value and
        // is reported as an Excecao. "[]" passes, while an empty text or a JSON object raises.
        Json notas = Json::parse(ANotasFiscais.toStdString(), nullptr, false);
        if (notas.is_discarded() || !notas.is_array())
            throw Excecao(QStringLiteral("JSON inválido: as notas fiscais não formam uma lista"));
        obj["notas_fiscais"] = std::move(notas);
    }
    return EscreveJSON(obj);
}

QString DataSetParaJSONArray(ConjuntoDados *ADataSet, const TListaMapeamento &ALista)
{
    if (!ADataSet)
        return QString();
    Json lista = Json::array();
    // Rewinds first, so the caller's position does not matter. If a value can't be converted, the
    // exception leaves the dataset on that row.
    for (ADataSet->primeiro(); !ADataSet->eof(); ADataSet->proximo())
        lista.push_back(objetoDaLinha(*ADataSet, ALista));
    return EscreveJSON(lista);
}
