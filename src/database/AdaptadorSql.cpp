/*
 * Rewrites SQL by pattern rather than by parsing it. Each rewrite has mascara swap literals,
 * quoted names and comments for numbered markers, works on what remains and puts the saved pieces
 * back by number. adaptaParaPostgres changes the dialect but leaves parameters named, so its
 * result can still go through posicionaParametros or substituiParametros. Those first two
 * functions remember results per thread, keyed by the exact statement text.
 */
#include "database/AdaptadorSql.h"

#include <QCache>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

constexpr QChar kInicio(0x01);
constexpr QChar kFim(0x02);

// Literals, quoted names and comments are set aside so the rewriting never reaches inside them.
QString mascara(const QString &sql, QStringList &guardados)
{
    // A marker is kInicio, the piece's index in guardados, then kFim: in "a = 'x''y' AND b = 'z'"
    // the literals become markers 0 and 1, and guardados holds 'x''y' and 'z' with their quotes.
    QString saida;
    saida.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Stays -1 for an ordinary character, which is copied as it is; otherwise it becomes the
        // position just past the piece to set aside.
        qsizetype fim = -1;
        if (c == u'\'' || c == u'"') {
            fim = i + 1;
            while (fim < n) {
                if (sql.at(fim) == c) {
                    if (fim + 1 < n && sql.at(fim + 1) == c) { // doubled quote inside
                        fim += 2;
                        continue;
                    }
                    break;
                }
                ++fim;
            }
            // Steps past the closing quote; an unclosed literal runs to the end of the text and no
            // further.
            fim = qMin(fim + 1, n);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The line break stays outside the saved comment, so it still separates the words
            // around it.
            fim = sql.indexOf(u'\n', i);
            if (fim < 0)
                fim = n;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            fim = fim < 0 ? n : fim + 2;
        }
        if (fim < 0) {
            saida += c;
            ++i;
            continue;
        }
        // The index is taken before the piece is appended, so number and position in the list
        // agree.
        saida += kInicio + QString::number(guardados.size()) + kFim;
        guardados << sql.mid(i, fim - i);
        i = fim;
    }
    return saida;
}

// Needs the same list that mascara filled. Pieces are found by number, not by order, so a rewrite
// may move markers about. Restored text is not scanned again.
QString desmascara(QString sql, const QStringList &guardados)
{
    static const QRegularExpression marca(QStringLiteral("\\x01(\\d+)\\x02"));
    QString saida;
    qsizetype ultimo = 0;
    auto it = marca.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        saida += QStringView(sql).mid(ultimo, m.capturedStart() - ultimo);
        saida += guardados.at(m.captured(1).toInt());
        ultimo = m.capturedEnd();
    }
    saida += QStringView(sql).mid(ultimo);
    return saida;
}

// Copies the text between matches unchanged and calls troca once per match, from left to right.
// What troca returns is not searched again, and callers that collect names rely on the order of
// the calls.
QString substitui(const QString &texto, const QRegularExpression &re,
                  const std::function<QString(const QRegularExpressionMatch &)> &troca)
{
    QString saida;
    qsizetype ultimo = 0;
    auto it = re.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        saida += QStringView(texto).mid(ultimo, m.capturedStart() - ultimo);
        saida += troca(m);
        ultimo = m.capturedEnd();
    }
    saida += QStringView(texto).mid(ultimo);
    return saida;
}

constexpr auto kOpcoes = QRegularExpression::CaseInsensitiveOption
                         | QRegularExpression::DotMatchesEverythingOption;

} // namespace

namespace {
// A statement ending in a bare sub-select ("... FROM (SELECT ...)") gets a name for it, which
// PostgreSQL 15 demands and Oracle does without.
QString nomeiaSubconsultaFinal(const QString &sql)
{
    // Trailing blanks and semicolons are skipped but kept: "SELECT COUNT(*) FROM (SELECT a FROM
    // t);" becomes "SELECT COUNT(*) FROM (SELECT a FROM t) subconsulta;".
    qsizetype fim = sql.size();
    while (fim > 0 && (sql.at(fim - 1).isSpace() || sql.at(fim - 1) == u';'))
        --fim;
    if (fim == 0 || sql.at(fim - 1) != u')')
        return sql;
    // Walks back from the last parenthesis to the one that opens it. Counting is reliable because
    // parentheses inside literals and comments are already masked. An unbalanced text ends with i
    // at -1 and is returned unchanged.
    int nivel = 0;
    qsizetype i = fim - 1;
    for (; i >= 0; --i) {
        if (sql.at(i) == u')')
            ++nivel;
        else if (sql.at(i) == u'(' && --nivel == 0)
            break;
    }
    if (i <= 0)
        return sql;
    // Only a parenthesis directly after FROM is a sub-select to name; a final "IN (...)" or
    // function call must not get an alias.
    static const QRegularExpression from(QStringLiteral("(?<![\\w$#])FROM\\s*$"), kOpcoes);
    if (!from.match(sql.left(i)).hasMatch())
        return sql;
    return sql.left(fim) + QStringLiteral(" subconsulta") + sql.mid(fim);
}
// Works on masked text from start to end, and the order of the steps matters: a block is first
// turned into a SELECT so that the package rule can then shorten the routine's name.
QString adaptaSemMemoria(const QString &sqlOracle)
{
    QStringList guardados;
    QString sql = mascara(sqlOracle, guardados);

    // Matches only when it is the whole statement and the password is a parameter. No marker can
    // be part of a match, so returning without desmascara loses nothing. "SET ROLE abate
    // IDENTIFIED BY :s" gives "SELECT habilita_papel('ABATE', :s)".
    static const QRegularExpression papel(
        QStringLiteral("^\\s*SET\\s+ROLE\\s+([A-Za-z_][\\w$#]*)\\s+IDENTIFIED\\s+BY\\s+(:\\w+)\\s*;?\\s*$"), kOpcoes);
    if (const auto m = papel.match(sql); m.hasMatch())
        return QStringLiteral("SELECT habilita_papel('%1', %2)").arg(m.captured(1).toUpper(), m.captured(2));

    // A block that does nothing but call one routine becomes a SELECT of that routine.
    static const QRegularExpression bloco(
        QStringLiteral("^\\s*BEGIN\\s+([A-Za-z_][\\w$#.]*)\\s*(\\([^;]*\\))?\\s*;?\\s*END\\s*;?\\s*$"), kOpcoes);
    // "BEGIN erp.PKG_X.GRAVA; END;" becomes "SELECT erp.PKG_X.GRAVA()" here, and the package rule
    // below then drops "erp.". A block with a second statement does not match, since the arguments
    // may not contain a semicolon.
    if (const auto m = bloco.match(sql); m.hasMatch()) {
        const QString args = m.captured(2).isEmpty() ? QStringLiteral("()") : m.captured(2);
        sql = QStringLiteral("SELECT ") + m.captured(1) + args;
    }

    // The optional last group takes the opening parenthesis of a call that has arguments; when it
    // is empty, "()" is added.
    static const QRegularExpression pacote(
        QStringLiteral("(?<![\\w$#.])[A-Za-z_][\\w$#]*\\.(PKG_[\\w$#]*\\.[A-Za-z_][\\w$#]*)(?![\\w$#.])(\\s*\\()?"), kOpcoes);
    sql = substitui(sql, pacote, [](const QRegularExpressionMatch &m) {
        return m.captured(1) + (m.captured(2).isEmpty() ? QStringLiteral("()") : m.captured(2));
    });

    // An owner before the sequence stays in the name: "erp.SEQ_A.NEXTVAL" gives
    // "nextval('erp.SEQ_A')".
    static const QRegularExpression sequencia(
        QStringLiteral("(?<![\\w$#.])((?:[A-Za-z_][\\w$#]*\\.)?[A-Za-z_][\\w$#]*)\\.(NEXTVAL|CURRVAL)(?![\\w$#])"), kOpcoes);
    sql = substitui(sql, sequencia, [](const QRegularExpressionMatch &m) {
        return m.captured(2).toLower() + QStringLiteral("('") + m.captured(1) + QStringLiteral("')");
    });

    // The last lookahead leaves a SYSDATE already followed by a parenthesis alone, and the first
    // keeps out columns such as "t.SYSDATE".
    static const QRegularExpression sysdate(QStringLiteral("(?<![\\w$#.])SYSDATE(?![\\w$#])(?!\\s*\\()"), kOpcoes);
    sql.replace(sysdate, QStringLiteral("sysdate()"));

    // Oracle's USER is the login user; PostgreSQL's is current_user, the role after SET ROLE.
    static const QRegularExpression usuario(QStringLiteral("(?<![\\w$#.])USER(?![\\w$#.])(?!\\s*\\()"), kOpcoes);
    sql.replace(usuario, QStringLiteral("SESSION_USER"));

    static const QRegularExpression remove(QStringLiteral("^(\\s*DELETE\\s+)(?!FROM(?![\\w$#]))"), kOpcoes);
    sql.replace(remove, QStringLiteral("\\1FROM "));

    sql = nomeiaSubconsultaFinal(sql);

    return desmascara(sql, guardados);
}

// A statement with its markers placed; nomes has one entry for each "?" that replaced a parameter,
// in the same order.
struct Posicional
{
    QString texto;
    QStringList nomes;
};

// The statements are the program's own few texts, run again for every animal: each one is
// rewritten once. Bounded all the same, for a program that builds texts as it goes.
constexpr int kTextosGuardados = 1000;
} // namespace

QString adaptaParaPostgres(const QString &sqlOracle)
{
    // One cache per thread, so no lock is needed. Each entry costs 1, which makes the limit a
    // count of statements, and the cache owns what is inserted.
    thread_local QCache<QString, QString> feitos(kTextosGuardados);
    if (const QString *pronto = feitos.object(sqlOracle))
        return *pronto;
    const QString adaptado = adaptaSemMemoria(sqlOracle);
    feitos.insert(sqlOracle, new QString(adaptado));
    return adaptado;
}

QString substituiParametros(const QString &sql, const std::function<QString(const QString &)> &valor)
{
    QStringList guardados;
    const QString mascarado = mascara(sql, guardados);
    // One pass over the masked text puts back the statement's own literals and the values, so
    // nothing a value brings is ever read as part of the statement.
    static const QRegularExpression marcaOuParametro(
        QStringLiteral("\\x01(\\d+)\\x02|(?<![:\\w$#]):([A-Za-z0-9_$#]+)"));
    // A filled first group means a saved piece, otherwise a parameter. In "x::text" neither colon
    // matches: the first is followed by a colon, the second preceded by one.
    return substitui(mascarado, marcaOuParametro, [&](const QRegularExpressionMatch &m) -> QString {
        if (m.capturedLength(1) > 0)
            return guardados.at(m.captured(1).toInt());
        return valor(m.captured(2).toUpper());
    });
}

QString posicionaParametros(const QString &sql, QStringList *nomes)
{
    thread_local QCache<QString, Posicional> feitos(kTextosGuardados);
    const Posicional *pronto = feitos.object(sql);
    if (!pronto) {
        auto *novo = new Posicional;
        // "a = :x AND b = :y AND c = :x" gives three "?" and the names X, Y, X, so values can be
        // bound by position.
        novo->texto = substituiParametros(sql, [novo](const QString &nome) -> QString {
            novo->nomes.append(nome);
            return QStringLiteral("?");
        });
        pronto = novo;
        // The cache now owns novo. Its cost of 1 is within the limit, so insert keeps it and
        // pronto stays valid below.
        feitos.insert(sql, novo);
    }
    // Names are appended, not assigned, so entries already in the caller's list stay in front;
    // null is accepted when only the text is wanted.
    if (nomes)
        nomes->append(pronto->nomes);
    return pronto->texto;
}

QStringList nomesParametros(const QString &sql)
{
    QStringList guardados;
    const QString mascarado = mascara(sql, guardados);
    static const QRegularExpression parametro(QStringLiteral("(?<![:\\w$#]):([A-Za-z0-9_$#]+)"));
    QStringList nomes;
    QStringList vistos;
    for (auto it = parametro.globalMatch(mascarado); it.hasNext();) {
        const QString nome = it.next().captured(1);
        // Compared in upper case but returned in the first spelling: ":Lote" followed by ":LOTE"
        // gives just "Lote".
        if (!vistos.contains(nome.toUpper())) {
            vistos << nome.toUpper();
            nomes << nome;
        }
    }
    return nomes;
}
