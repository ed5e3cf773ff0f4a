/*
 * Prints the identification label of one slaughter registration and can delete a registration by
 * its id. ImprimeEtiquetaIdentificacao settles the registration id and badge to bind, checks the
 * layout, fetches the label statement and then takes one of two routes: the ZPL engine, which
 * borrows the bound parameters, or a wrapping SELECT whose padded columns become text lines for
 * the port. What was read of the layout sits in one static LeituraDoLayout shared by successive
 * calls. It is stored only after a label has been printed and dropped when a label of a lot fails,
 * so the storing has to stay the last step.
 */
#include "labels/EtiquetaIdentificacao.h"

#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "forms/Caixas.h"
#include "labels/EtiquetaZPL.h"
#include "labels/SaidaPorta.h"
#include "labels/UltimaEtiqueta.h"

#include <QDateTime>

#include <optional>

namespace {

const QString kLocalParametro = QStringLiteral(
    "\"Parâmetros Compra de Gado\" - Aba \"Abate\" - \"Rastreabilidade\" - \"Ponto de Controle\" - Campo "
    "\"Layout Etiqueta Identificação!");

[[noreturn]] void avisaECancela(const QString &mensagem)
{
    Caixas::atual().aviso(mensagem, 15, false);
    throw Abortar();
}

// The null test comes first because a null QVariant converts to 0: a null layoutAtivo does not
// count as inactive, and a null novoLayout takes the fixed-width route.
bool ehNumero(const QVariant &v, double valor) { return !v.isNull() && v.toDouble() == valor; }

QString textoInteiro(const QVariant &v) { return QString::number(qlonglong(v.toDouble())); }

// An empty text is written as NULL, which it is in the ERP's database (so RPAD gives null on
// both databases, not blanks).
QString literal(const QString &texto)
{
    if (texto.isEmpty())
        return QStringLiteral("NULL");
    QString t = texto;
    return u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The column name between double quotes (inner quotes doubled, so a name cannot end the quoting).
QString identificador(const QString &nome)
{
    QString t = nome;
    return u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

struct Chaves
{
    QVariant idRegistroAbate;
    QVariant cracha;
};

// Runs once on the label statement and again on the fixed-width one, which holds the label
// statement as a subquery and so the same parameter names. The date is bound as midnight of
// dataAbate.
void ligaParametros(Consulta &q, const DadosEtiquetaIdentificacao &d, const Chaves &chaves)
{
    q.parametro(QStringLiteral("ID_REGISTRO_ABATE"), chaves.idRegistroAbate, TipoParametro::Float);
    q.parametro(QStringLiteral("CRACHA"), chaves.cracha, TipoParametro::Texto);
    q.parametro(QStringLiteral("DATA_ABATE"), QDateTime(d.dataAbate, QTime(0, 0)), TipoParametro::DataHora);
    q.parametro(QStringLiteral("EMPRESA"), d.defaultCompany, TipoParametro::Float);
}

// Steps 1 and 2: the registration a reprint is for; nothing when a second copy is not found.
std::optional<Chaves> chavesDaReimpressao(const DadosEtiquetaIdentificacao &d)
{
    Consulta q(ConexaoGlobal());
    // segundaVia is tested first, so it wins when both reprint flags are set; the typed sequence
    // is then the key and ultimaEtiqueta is ignored.
    if (d.segundaVia) {
        q.setSql(QStringLiteral("SELECT * FROM vorta_pec.registro_abate"));
        q.adicionaLinha(QStringLiteral(" WHERE data_abate = :data_abate AND sequencia_abate = :sequencia_abate"));
        q.adicionaLinha(QStringLiteral("   AND codigo_empresa = :codigo_empresa"));
        q.parametro(QStringLiteral("sequencia_abate"), d.sequenciaDigitada, TipoParametro::Float);
    } else {
        q.setSql(QStringLiteral("SELECT * FROM vorta_pec.registro_abate"));
        q.adicionaLinha(QStringLiteral(" WHERE data_abate = :data_abate AND codigo_empresa = :codigo_empresa"));
        // The subquery repeats the date and company filters because the highest sequence is wanted
        // within one day and company; a wider MAX could name a sequence the outer filter does not
        // find.
        q.adicionaLinha(QStringLiteral("   AND sequencia_abate = (SELECT MAX(sequencia_abate) FROM vorta_pec.registro_abate"));
        q.adicionaLinha(QStringLiteral("                           WHERE data_abate = :data_abate AND codigo_empresa = :codigo_empresa)"));
    }
    q.parametro(QStringLiteral("data_abate"), QDateTime(d.dataAbate, QTime(0, 0)), TipoParametro::DataHora);
    q.parametro(QStringLiteral("codigo_empresa"), d.defaultCompany, TipoParametro::Float);
    q.abre();
    if (d.segundaVia && q.eof())
        return std::nullopt;
    // The last label of a day without registrations runs with id 0 and no badge.
    return Chaves{q.eof() ? QVariant(0.0) : QVariant(q.campo(QStringLiteral("id_registro_abate")).toDouble()),
                  q.eof() ? QVariant(QString()) : QVariant(q.campo(QStringLiteral("CRACHA")).toString())};
}

QList<CampoLayout> camposDoLayout(const QVariant &idLayout)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT L.ID_LAYOUT_EXP_CAMPO, L.NOME, L.TIPO, L.CONTEUDO, L.TAMANHO, L.FORMATO, L.ORDEM,"));
    q.adicionaLinha(QStringLiteral("       R.ORDEM ORDEM_REGISTRO, R.ID_LAYOUT_EXP_REGISTRO"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_VEN.LAYOUT_EXP_REGISTRO R"));
    q.adicionaLinha(QStringLiteral("  JOIN VORTA_VEN.LAYOUT_EXP_CAMPO L ON L.ID_LAYOUT_EXP_REGISTRO = R.ID_LAYOUT_EXP_REGISTRO"));
    q.adicionaLinha(QStringLiteral(" WHERE R.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
    // This order carries into the column order of the final SELECT. LinhasLarguraFixa starts a new
    // line whenever the register changes, so the fields of one register have to come together.
    q.adicionaLinha(QStringLiteral(" ORDER BY R.ORDEM, L.ORDEM"));
    q.parametro(QStringLiteral("ID_LAYOUT_EXP"), qlonglong(idLayout.toDouble()));
    q.abre();
    QList<CampoLayout> campos;
    while (!q.eof()) {
        campos << CampoLayout{q.campo(QStringLiteral("ORDEM_REGISTRO")), q.campo(QStringLiteral("TIPO")).toString(),
                              q.campo(QStringLiteral("CONTEUDO")).toString(), q.campo(QStringLiteral("TAMANHO")),
                              q.campo(QStringLiteral("FORMATO")).toString()};
        q.proximo();
    }
    return campos;
}

// What a confirmation's label reads of its layout, kept for the rest of its lot (see
// ImprimeEtiquetaIdentificacao).
struct LeituraDoLayout
{
    quint64 sessao = 0;
    QVariant empresa;
    QVariant idLayout;
    QVariant novoLayout;
    QVariant idLote;
    QString sqlEtiqueta;
    std::optional<LayoutEtiquetaZPL> zpl; // a template layout, as the engine reads it
    QString sqlLarguraFixa;               // a fixed-width layout: the final statement

    // Fills only the five keys that serve() compares. The statement, the template and the
    // fixed-width text start empty and are filled as the label needs them.
    static LeituraDoLayout de(const DadosEtiquetaIdentificacao &d)
    {
        return {ConexaoGlobal().geracao(), d.defaultCompany, d.idLayout, d.novoLayout, d.idLoteAbate, {}, {}, {}};
    }
    bool serve(const DadosEtiquetaIdentificacao &d) const
    {
        return sessao == ConexaoGlobal().geracao() && empresa == d.defaultCompany && idLayout == d.idLayout
               && novoLayout == d.novoLayout && idLote == d.idLoteAbate;
    }
};

// Holds one reading for the whole process, not one per lot: labels of lots A, B and A again read
// the layout three times. The reference lets the caller replace or reset it.
std::optional<LeituraDoLayout> &leituraDoLote()
{
    static std::optional<LeituraDoLayout> guardada;
    return guardada;
}

// The fixed-width statement over the label statement: its column types learnt by opening it,
// the layout's fields read.
QString montaSqlLarguraFixa(Consulta &Q_SQL, const QString &sqlEtiqueta, const QVariant &idLayout)
{
    Q_SQL.abre();
    QString s;
    for (const CampoLayout &campo : camposDoLayout(idLayout)) {
        // Stays invalid for a fixed value ("V"), whose type MontarColunaLayout does not look at.
        // For the others the column is looked up by name, without regard to case, because
        // tipoCampo takes an index.
        QMetaType tipo;
        if (campo.tipo != QLatin1String("V")) {
            Q_SQL.campo(campo.conteudo); // a missing column fails here, with the layer's error
            for (int i = 0; i < Q_SQL.quantidadeCampos(); ++i)
                if (Q_SQL.nomeCampo(i).compare(campo.conteudo, Qt::CaseInsensitive) == 0) {
                    tipo = Q_SQL.tipoCampo(i);
                    break;
                }
        }
        MontarColunaLayout(s, campo, tipo);
    }
    return SqlLarguraFixa(s, sqlEtiqueta);
}

// Step 9: the fixed-width label; the layout marked as used when marca is set.
void imprimeLarguraFixa(Consulta &Q_SQL, LeituraDoLayout &leitura, const DadosEtiquetaIdentificacao &d,
                        const Chaves &chaves, bool marca)
{
    // The built text is stored in leitura, so the later labels of the lot go straight to the final
    // statement without opening the label statement for its types.
    if (leitura.sqlLarguraFixa.isEmpty())
        leitura.sqlLarguraFixa = montaSqlLarguraFixa(Q_SQL, leitura.sqlEtiqueta, d.idLayout);
    Q_SQL.setSql(leitura.sqlLarguraFixa);
    ligaParametros(Q_SQL, d, chaves);
    Q_SQL.abre();

    SaidaPorta saida(d.porta);
    saida.abre(); // its own error when it cannot: nothing to close, no use mark
    // Holds the first error so that closing the port and marking the layout still run before it is
    // raised again at the end.
    std::exception_ptr falha;
    QByteArray enviados;
    try {
        QStringList colunas;
        for (int i = 0; i < Q_SQL.quantidadeCampos(); ++i)
            colunas << Q_SQL.nomeCampo(i);
        QVariantList valores;
        while (!Q_SQL.eof()) {
            valores.clear();
            for (int i = 0; i < Q_SQL.quantidadeCampos(); ++i)
                valores << Q_SQL.campo(i);
            for (const QString &linha : LinhasLarguraFixa(colunas, valores)) {
                const QByteArray bytes = TextoAnsi(linha + QStringLiteral("\r\n"));
                saida.escreve(bytes);
                enviados += bytes;
            }
            Q_SQL.proximo();
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // Closed and marked also after a failure; the first error raised, the cause, is the one
    // that passes.
    try {
        saida.fecha();
    } catch (...) {
        if (!falha)
            falha = std::current_exception();
    }
    // Only a complete label is recorded: all lines written, the port closed without error, and at
    // least one byte sent.
    if (!falha && !enviados.isEmpty())
        RegistraEtiquetaEnviada({EtiquetaEnviada::Formato::LarguraFixa, enviados, QString(), d.porta});
    try {
        if (marca)
            SetaDataUtilizacaoLayout(d.idLayout.toDouble());
    } catch (...) {
        if (!falha)
            falha = std::current_exception();
    }
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace

// Builds one padded column. A field of type V with content ABC, size 10 and register 1 gives
// RPAD('ABC', 10) AS X1. RPAD also cuts longer text, so long content does not push the following
// fields along. The fields of a register share one alias, which is how LinhasLarguraFixa puts them
// together again.
void MontarColunaLayout(QString &s, const CampoLayout &campo, QMetaType tipoColuna)
{
    const QString tamanho = textoInteiro(campo.tamanho);
    const QString alias = QStringLiteral(") AS X") + textoInteiro(campo.ordemRegistro);
    QString elemento;
    const bool fixo = campo.tipo == QLatin1String("V");
    if (fixo) {
        elemento = QStringLiteral("RPAD(") + literal(campo.conteudo) + QStringLiteral(", ") + tamanho + alias;
    } else {
        switch (tipoColuna.id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            // TO_CHAR leaves room for the sign in front of a number, which TRIM removes before the
            // padding. The NLS argument fixes comma as the decimal and point as the group
            // character for the D and G elements of the format, whatever the session is set to.
            elemento = QStringLiteral("RPAD(TRIM(TO_CHAR(") + identificador(campo.conteudo) + QStringLiteral(", ")
                       + literal(campo.formato) + QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')), ") + tamanho + alias;
            break;
        case QMetaType::QDateTime:
            elemento = QStringLiteral("RPAD(TO_CHAR(") + identificador(campo.conteudo) + QStringLiteral(" , ")
                       + literal(campo.formato) + QStringLiteral("), ") + tamanho + alias;
            break;
        case QMetaType::QString:
            elemento = QStringLiteral("RPAD(") + identificador(campo.conteudo) + QStringLiteral(", ") + tamanho + alias;
            break;
        // A field left out changes nothing in s, so if it was the first one the next field still
        // opens the SELECT.
        default:
            return;
        }
    }
    if (s.isEmpty())
        s = QStringLiteral("SELECT ");
    else
        s += fixo ? QStringLiteral("\r, ") : QStringLiteral(", ");
    s += elemento;
}

QString SqlLarguraFixa(const QString &elementos, const QString &sqlEtiqueta)
{
    // Without elements the statement still gives one row per label row, with a single null column,
    // and so one empty line for each.
    if (elementos.isEmpty())
        return QStringLiteral("SELECT NULL LINHA FROM (") + sqlEtiqueta + u')';
    return elementos + QStringLiteral("   FROM (") + sqlEtiqueta + u')';
}

QStringList LinhasLarguraFixa(const QStringList &colunas, const QVariantList &valores)
{
    // Columns X1, X1_1 and X2 with the values "AB ", "CD" and "EF" give two lines: X1 and X1_1
    // share the register X1 and join to "AB CD", then X2 starts "EF". Blanks inside a line stay;
    // they are the padding that keeps the positions.
    QStringList linhas;
    if (colunas.isEmpty())
        return linhas;
    auto registro = [](const QString &nome) { return nome.section(u'_', 0, 0); };
    QString linha;
    QString atual = registro(colunas.first());
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString deste = registro(colunas.at(i));
        const QString valor = valores.value(i).isNull() ? QString() : valores.value(i).toString();
        // Only the previous column's register is compared, so a register that comes back later
        // starts a line of its own.
        if (deste.compare(atual, Qt::CaseInsensitive) != 0) {
            linhas << AparaControles(linha);
            linha = valor;
        } else {
            linha += valor;
        }
        atual = deste;
    }
    linhas << AparaControles(linha);
    return linhas;
}

// A null id deletes nothing, since a comparison with NULL is not true in SQL.
void ExcluiRegistroAbate(const QVariant &idRegistroAbate)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("delete from vorta_pec.registro_abate where id_registro_abate = :id_registro_abate"));
    q.parametro(QStringLiteral("id_registro_abate"), idRegistroAbate, TipoParametro::Float);
    q.executa();
}

ResultadoEtiqueta ImprimeEtiquetaIdentificacao(const DadosEtiquetaIdentificacao &d)
{
    Chaves chaves{d.idRegistroAbate, d.numeroCracha};
    if (d.segundaVia || d.ultimaEtiqueta) {
        const std::optional<Chaves> reimpressao = chavesDaReimpressao(d);
        if (!reimpressao) {
            Caixas::atual().mensagem(Caixas::Icone::Nenhum, QString(), QStringLiteral("Etiqueta não encontrada"));
            return ResultadoEtiqueta::NaoEncontrada;
        }
        chaves = *reimpressao;
    }

    if (d.idLayout.isNull() || d.idLayout.toString().trimmed().isEmpty())
        avisaECancela(QStringLiteral("É necessário informar o layout a ser impresso no programa ") + kLocalParametro);
    const QString id = textoInteiro(d.idLayout);
    if (ehNumero(d.layoutAtivo, 0))
        avisaECancela(QStringLiteral("O Layout (") + id
                      + QStringLiteral(") parametrizado nos Parâmetros de Compra Gado, encontrasse \"Inativo\", alterar o "
                                       "Layout no cadastro de Parâmetros de Compra Gado!"));
    // A confirmation in a lot reads the layout at the lot's first label (and after a failure).
    const bool doLote = !d.segundaVia && !d.ultimaEtiqueta && !d.idLoteAbate.isNull();
    std::optional<LeituraDoLayout> &guardada = leituraDoLote();
    const bool reaproveita = doLote && guardada && guardada->serve(d);
    try {
        LeituraDoLayout leitura = reaproveita ? *guardada : LeituraDoLayout::de(d);
        if (!reaproveita) {
            leitura.sqlEtiqueta = BuscaValor(QStringLiteral("VORTA_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                                             QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("ATIVO = 1"), id)
                                      .toString();
            if (leitura.sqlEtiqueta.trimmed().isEmpty())
                avisaECancela(QStringLiteral("É necessário informar o SQL para o Layout ") + id
                              + QStringLiteral(", informado em: ") + kLocalParametro);
        }
        // Q_SQL carries the parameters for both routes: the ZPL engine copies names and values
        // from it and runs the statement held in leitura.zpl, while the fixed-width route opens
        // Q_SQL itself.
        Consulta Q_SQL(ConexaoGlobal());
        Q_SQL.setSql(leitura.sqlEtiqueta);
        ligaParametros(Q_SQL, d, chaves);
        // The layout is marked as used when it is read: once per lot for confirmations.
        if (ehNumero(d.novoLayout, 1)) {
            if (!leitura.zpl)
                leitura.zpl = LeLayoutEtiquetaZPL(d.idLayout.toDouble());
            ImprimirEtiquetaZPL(Q_SQL, *leitura.zpl, d.porta, d.idLayout.toDouble(), !reaproveita);
        } else {
            imprimeLarguraFixa(Q_SQL, leitura, d, chaves, !reaproveita);
        }
        // Reached only when printing raised nothing. For a reprint nothing is stored, so the lot's
        // reading survives it.
        if (doLote && !reaproveita)
            guardada = std::move(leitura);
    } catch (...) {
        // The layout may be what failed: the next label reads it again.
        if (doLote)
            guardada.reset();
        throw;
    }
    return ResultadoEtiqueta::Impressa;
}
