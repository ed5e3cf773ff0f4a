/*
 * Gathers the station's small one-shot statements and a few text helpers. The statement functions
 * build a local Consulta, set its text before binding values, because setSql forgets them, and let
 * failures leave as exceptions. The functions for VORTA.CLAUSULA_IN also share a process-wide
 * table of marks saying what a key's rows currently hold: inserting or deleting rows drops the
 * key's mark, MarcaClausulaIn records it once the rows are complete, and ConteudoClausulaIn reads
 * it back. The text helpers at the end do not touch the database.
 */
#include "database/Utilitarios.h"

#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "platform/Plataforma.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// Column names are pasted into statements: accept bare names only.
void exigeNome(const QString &nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!simples.match(nome).hasMatch())
        throw ErroBanco(QStringLiteral("Nome de coluna inválido: ") + nome);
}

// Shifts only a to z, for example 'a' (97) to 'A' (65); accented letters stay as they are,
// whatever the locale.
QString maiusculasAscii(QString texto)
{
    for (QChar &c : texto)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return texto;
}
} // namespace

QDateTime DataHoraServidor()
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT SYSDATE Data FROM DUAL"));
    q.abre();
    return q.campo(QStringLiteral("Data")).toDateTime();
}

QVariant BuscaEmpresa()
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"));
    q.abre();
    const QVariant v = q.campo(QStringLiteral("EMPRESA"));
    // A null company stays a null int, so callers can tell it from company 0 with isNull().
    return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt());
}

QVariant BuscaConfiguracao(const QString &coluna)
{
    exigeNome(coluna);
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM VORTA.CONFIG_VORTA"));
    q.abre();
    // With no row the result has no type at all, unlike a null column, which comes from campo().
    if (q.eof())
        return QVariant();
    return q.campo(coluna);
}

double ProximoValorSequencia(const QString &sequencia)
{
    return ProximoValorSequencia(ConexaoGlobal(), sequencia);
}

double ProximoValorSequencia(Conexao &conexao, const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    // Whatever fails inside, be it the name check, the statement or the conversion to a number,
    // leaves as the one message built in the catch, so the texts thrown here are never shown.
    try {
        // Allows one optional schema prefix, since the name is pasted into the statement:
        // VORTA.SEQ passes, A.B.C does not.
        static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
        if (!valido.match(nome).hasMatch())
            throw ErroBanco(nome);
        Consulta q(conexao);
        q.setSql(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.abre();
        bool ok = false;
        const double valor = q.campo(QStringLiteral("SEQUENCIAL")).toDouble(&ok);
        if (!ok)
            throw ErroBanco(nome);
        return valor;
    } catch (const std::exception &) {
        throw ErroBanco(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

QString SqlBuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                      const QString &condicao)
{
    QString sql = QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ")
                  + colunaChave + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the condition from bypassing the key: "X = 1 OR Y = 2"
    // becomes "AND (X = 1 OR Y = 2)".
    if (!condicao.isEmpty())
        sql += QStringLiteral("\nAND (") + condicao + u')';
    return sql;
}

// Table, column and condition are fixed texts of the callers; only the key value is outside input.
QVariant BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                    const QString &condicao, const QVariant &valorChave)
{
    Consulta q(ConexaoGlobal());
    q.setSql(SqlBuscaValor(tabela, coluna, colunaChave, condicao));
    q.parametro(QStringLiteral("1"), valorChave);
    q.abre();
    if (q.eof())
        return QVariant();
    // Found values are returned as text whatever the column's type. A null string means the row
    // exists with a null column; the untyped value above means there was no row.
    const QVariant v = q.campo(0);
    return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
}

namespace {
// The content recorded for a key, valid only for the opening of the connection it was recorded on.
struct MarcaClausula
{
    quint64 sessao = 0;
    QVariant conteudo;
};
QHash<int, MarcaClausula> &marcasClausulaIn()
{
    static QHash<int, MarcaClausula> marcas;
    return marcas;
}
} // namespace

void MarcaClausulaIn(int chave, const QVariant &conteudo)
{
    // A rollback could undo rows written in an open transaction, and a closed connection has no
    // session to tie the mark to; in both cases any older mark is dropped instead.
    Conexao &conexao = ConexaoGlobal();
    if (conexao.emTransacao() || !conexao.conectada())
        marcasClausulaIn().remove(chave);
    else
        marcasClausulaIn().insert(chave, {conexao.geracao(), conteudo});
}

std::optional<QVariant> ConteudoClausulaIn(int chave)
{
    const auto it = marcasClausulaIn().constFind(chave);
    // A mark recorded under generation 3 is ignored once the connection reports 4, so the caller
    // has to fill the rows again.
    if (it == marcasClausulaIn().cend() || it->sessao != ConexaoGlobal().geracao())
        return std::nullopt;
    return it->conteudo;
}

void LimpaClausulaIn(int chave)
{
    // Dropped before the DELETE, so a statement that fails cannot leave a mark vouching for rows
    // in doubt.
    marcasClausulaIn().remove(chave);
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("DELETE VORTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.parametro(QStringLiteral("Chave"), chave, TipoParametro::Inteiro);
    q.executa();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    QString coluna;
    if (!valor.isNull()) {
        // The value's type picks the column that receives it. Null values and types not listed,
        // such as qlonglong or QDate, leave coluna empty and are refused before anything is sent.
        switch (valor.metaType().id()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::UChar:
            // Each fragment also closes the parenthesis that the first line of the INSERT opens.
            coluna = QStringLiteral("NUMERO ) ");
            break;
        case QMetaType::QDateTime:
            coluna = QStringLiteral("DATA )");
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            coluna = QStringLiteral("CARACTER ) ");
            break;
        default:
            break;
        }
    }
    if (coluna.isEmpty())
        throw Excecao(QStringLiteral("Tipo de dado inválido!"));
    // One more row makes the recorded content out of date, so a caller adding several rows must
    // mark the key after the last one.
    marcasClausulaIn().remove(chave);

    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("INSERT INTO VORTA.CLAUSULA_IN ( CHAVE , "));
    q.adicionaLinha(coluna);
    q.adicionaLinha(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.parametro(QStringLiteral("CHAVE"), chave, TipoParametro::Inteiro);
    // Bytes are bound as text, one Latin-1 character per byte.
    q.parametro(QStringLiteral("DADOS"),
                valor.metaType().id() == QMetaType::QByteArray ? QVariant(QString::fromLatin1(valor.toByteArray()))
                                                               : valor);
    q.executa();
}

void SetaDataUtilizacaoLayout(double idLayout)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral(" begin "));
    q.adicionaLinha(QStringLiteral("   vorta_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "));
    q.adicionaLinha(QStringLiteral(" end; "));
    q.parametro(QStringLiteral("ID_LAYOUT_EXP"), idLayout, TipoParametro::Float);
    q.executa();
}

bool ContemNaoDigito(const QString &texto)
{
    // Signs, separators, spaces and digits outside ASCII all count as non-digits; an empty text
    // gives false.
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return true;
    return false;
}

QString HexParaTexto(const QByteArray &hexadecimal)
{
    // fromHex pairs digits from the end, so an odd digit left in place would shift every byte; the
    // last one is cut instead.
    const QByteArray pares = hexadecimal.left(hexadecimal.size() / 2 * 2);
    const QByteArray bytes = QByteArray::fromHex(pares);
    QString texto;
    texto.reserve(bytes.size() / 2);
    // Two bytes make one UTF-16 unit, low byte first: "4100" gives 0x41 and 0x00, hence 0x0041,
    // "A". A leftover single byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        texto += QChar(char16_t(quint8(bytes.at(i)) | (quint8(bytes.at(i + 1)) << 8)));
    return texto;
}

QString EscolheNomeEstacao(const QString &clientName, const QString &computador, bool validado)
{
    QString valor = clientName;
    // The plain routine reads the variable into a 16-character buffer: a longer value never
    // arrives, so the computer name is used.
    if (!validado && valor.size() > 15)
        valor.clear();
    const QString aparado = valor.trimmed();
    // The length is tested on the trimmed name, so " PC1 " counts as 3 characters and falls back
    // to the computer name.
    bool utilizavel = !aparado.isEmpty() && aparado != QLatin1String("Console")
                      && aparado != QLatin1String("MS Sans Serif") && aparado.size() >= 4;
    if (validado && (valor.contains(u'?') || valor.contains(QChar(0xFF))))
        utilizavel = false;
    // An accepted client name keeps its outer spaces and, when validated, its full length; only
    // the computer name is cut to 15 characters.
    return maiusculasAscii(utilizavel ? valor : computador.left(15));
}

QString NomeEstacao()
{
    return EscolheNomeEstacao(plataforma::variavelAmbiente("ClientName"), plataforma::nomeComputador(), false);
}

QString NomeEstacaoValidado()
{
    return EscolheNomeEstacao(plataforma::variavelAmbiente("ClientName"), plataforma::nomeComputador(), true);
}
