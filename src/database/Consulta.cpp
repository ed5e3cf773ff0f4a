#include "database/Consulta.h"

#include "database/AdaptadorSql.h"
#include "database/Conexao.h"
#include "database/Excecao.h"
#include "database/MapeamentoTipos.h"
#include "database/TextoErro.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <vector>
#include <QSqlError>
#include <QSqlField>

namespace {
QVariant nulo(QMetaType tipo) { return QVariant(tipo); }

QVariant converte(const QVariant &valor, TipoParametro tipo)
{
    switch (tipo) {
    case TipoParametro::Automatico:
        break;
    case TipoParametro::Float:
        return valor.isNull() ? nulo(QMetaType::fromType<double>()) : QVariant(valor.toDouble());
    case TipoParametro::Inteiro:
        return valor.isNull() ? nulo(QMetaType::fromType<int>()) : QVariant(valor.toInt());
    case TipoParametro::Texto:
    case TipoParametro::Sigiloso:
        return valor.isNull() ? nulo(QMetaType::fromType<QString>()) : QVariant(valor.toString());
    case TipoParametro::DataHora:
        return valor.isNull() ? nulo(QMetaType::fromType<QDateTime>()) : QVariant(valor.toDateTime());
    }
    return valor;
}
} // namespace

Consulta::Consulta(Conexao &conexao) : m_conexao(conexao), m_preparadas(conexao.preparadas()) {}

Consulta::~Consulta() { soltaPreparada(); }

void Consulta::setSql(const QString &texto)
{
    fecha();
    m_linhas = QStringList{texto};
    m_texto = texto;
    m_valores.clear();
    m_sigilosos.clear();
}

void Consulta::adicionaLinha(const QString &linha)
{
    fecha();
    m_linhas << linha;
    m_texto = m_linhas.join(u'\n');
}

void Consulta::parametro(const QString &nome, const QVariant &valor, TipoParametro tipo)
{
    QVariant v = converte(valor, tipo);
    // The ERP's database reads an empty text as null.
    if (v.metaType().id() == QMetaType::QString && !v.isNull() && v.toString().isEmpty())
        v = nulo(QMetaType::fromType<QString>());
    QString chave = nome.toUpper();
    if (chave.startsWith(u':'))
        chave.remove(0, 1);
    m_valores.insert(chave, v);
    if (tipo == TipoParametro::Sigiloso)
        m_sigilosos.insert(chave);
    else
        m_sigilosos.remove(chave);
}

void Consulta::parametroDia(const QString &nome, const QDate &dia)
{
    const QDateTime inicio = dia.isValid() ? QDateTime(dia, QTime(0, 0)) : QDateTime();
    const QDateTime fim = dia.isValid() ? QDateTime(dia.addDays(1), QTime(0, 0)) : QDateTime();
    parametro(nome, inicio, TipoParametro::DataHora);
    parametro(nome + QStringLiteral("_FIM"), fim, TipoParametro::DataHora);
}

QVariant Consulta::valor(const QString &nome) const
{
    const auto it = m_valores.constFind(nome);
    if (it == m_valores.cend())
        return nulo(QMetaType::fromType<QString>());
    if (!m_conexao.ehPostgres())
        return *it;
    // Oracle's DATE has no zone: the stand-in gets the wall-clock time as typed, where the
    // driver would send it converted to UTC for the server to turn back into its own zone.
    switch (it->metaType().id()) {
    case QMetaType::QDateTime:
        if (it->isNull() || !it->toDateTime().isValid())
            return nulo(QMetaType::fromType<QString>());
        return it->toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        if (it->isNull() || !it->toDate().isValid())
            return nulo(QMetaType::fromType<QString>());
        return it->toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        // ODBC hands a double over in 17 digits (0.1 as 0.10000000000000001), which a numeric
        // keeps; PostgreSQL's driver sends its shortest form, as typed. Never in exponent form
        // ("1e+08"), which an integer column or parameter refuses.
        if (m_conexao.driverOdbc() && !it->isNull())
            return QString::number(it->toDouble(), 'f', QLocale::FloatingPointShortest);
        return *it;
    default:
        return *it;
    }
}

void Consulta::soltaPreparada()
{
    if (!m_preparada)
        return;
    m_preparada->query->finish();
    m_preparadas->devolve(m_preparado, std::move(m_preparada), m_geracao);
    m_preparado.clear();
}

void Consulta::novaQuery()
{
    soltaPreparada();
    m_geracao = m_conexao.geracao();
    m_preparada = std::make_unique<Preparada>();
    m_preparada->query = std::make_unique<QSqlQuery>(m_conexao.banco());
    m_preparadas->empresta(m_preparada->query.get());
    m_preparada->query->setForwardOnly(true);
    m_preparada->query->setNumericalPrecisionPolicy(m_conexao.politicaNumerica());
}

QStringList Consulta::nomesParametros() const { return ::nomesParametros(sql()); }

QVariant Consulta::valorParametro(const QString &nome) const
{
    QString chave = nome.toUpper();
    if (chave.startsWith(u':'))
        chave.remove(0, 1);
    return m_valores.value(chave);
}

void Consulta::prepara()
{
    m_comandoEnviado = false;
    m_sessaoEncerrada = false;
    try {
        preparaUmaVez();
    } catch (const ErroBanco &erro) {
        // The server may end the session between the check that found it alive and this
        // statement (a driver may only find out by sending it). A read outside a transaction lost
        // nothing with it: it runs once more on a new session, as the next one would have.
        // Writes report the failure, and so does a session that could not be opened (no second
        // wait for a server that is down).
        const bool encerrada = m_comandoEnviado && (m_sessaoEncerrada || !m_conexao.conectada());
        if (!encerrada)
            throw;
        // The server has already undone the transaction's work; its own text says why.
        if (m_conexao.emTransacao())
            throw ErroBanco(QStringLiteral("A conexão com o banco de dados foi perdida durante a transação; nada dela foi "
                                           "gravado. Tente novamente. (%1)").arg(erro.mensagem()));
        if (!m_executandoLinhas)
            throw;
        m_conexao.abre();
        preparaUmaVez();
    }
}

ErroBanco Consulta::erroDoComando()
{
    QSqlQuery *query = m_preparada->query.get();
    const QString estado = m_conexao.estadoDoErro(query);
    if (sessaoEncerradaPeloErro(estado)) {
        m_sessaoEncerrada = true;
        m_conexao.marcaSessaoPerdida();
    }
    const QString texto = textoErroBanco(query->lastError(), estado);
    if (!m_conexao.emTransacao())
        return ErroBanco(texto);
    // Inside a transaction the error that made it fail is kept; a later statement that PostgreSQL
    // refuses only because of it (25P02) reports that one.
    const bool abortada = estado == QLatin1String("25P02")
                          || query->lastError().databaseText().contains(QLatin1String("current transaction is aborted"));
    if (abortada && !m_conexao.erroDaTransacao().isEmpty())
        return ErroBanco(m_conexao.erroDaTransacao());
    if (!abortada)
        m_conexao.anotaErroDaTransacao(texto);
    return ErroBanco(texto);
}

void Consulta::preparaUmaVez()
{
    fecha();
    m_conexao.garanteAberta();
    m_comandoEnviado = true;
    const FormaSql forma = m_conexao.forma(m_texto);
    if (m_conexao.driverPostgres() && !m_sigilosos.isEmpty()) {
        executaSigiloso(forma.adaptado);
        return;
    }
    if (!forma.preparavel) {
        if (!forma.nomes.isEmpty())
            throw ErroBanco(QStringLiteral("Comando que o banco não prepara não aceita parâmetros: ") + forma.adaptado.left(80));
        novaQuery();
        if (!m_preparada->query->exec(forma.adaptado))
            throw erroDoComando();
        m_afetadas = m_preparada->query->numRowsAffected();
        return;
    }
    if (!m_preparada || m_preparado != m_texto || m_geracao != m_conexao.geracao()) {
        soltaPreparada();
        m_geracao = m_conexao.geracao();
        m_preparada = m_preparadas->retira(m_texto);
        if (!m_preparada) {
            novaQuery();
            m_preparada->nomes = forma.nomes;
            if (!m_preparada->query->prepare(forma.posicional)) {
                const ErroBanco erro = erroDoComando();
                m_preparadas->esquece(m_preparada->query.get());
                m_preparada.reset();
                throw erro;
            }
        }
        m_preparado = m_texto;
    }
    QSqlQuery &query = *m_preparada->query;
    for (int i = 0; i < m_preparada->nomes.size(); ++i)
        query.bindValue(i, valor(m_preparada->nomes.at(i)));
    if (!query.exec())
        throw erroDoComando();
    m_afetadas = query.numRowsAffected();
}

void Consulta::executaSigiloso(const QString &adaptado)
{
    // The driver sends a prepared statement's values inside an EXECUTE text, which the server
    // shows and logs; a secret goes through libpq as a protocol parameter instead.
    if (m_executandoLinhas)
        throw ErroBanco(QStringLiteral("Um valor sigiloso só pode ser usado num comando sem linhas."));
    QList<QByteArray> valores;
    const QString texto = substituiParametros(adaptado, [&](const QString &nome) {
        const QVariant v = valor(nome);
        valores << (v.isNull() ? QByteArray() : v.toString().toUtf8());
        return QStringLiteral("$%1").arg(valores.size());
    });
    PGconn *pg = m_conexao.sessaoLibpq();
    if (!pg)
        throw ErroBanco(QStringLiteral("Conexão PostgreSQL indisponível (%1).").arg(m_conexao.driver()));
    std::vector<const char *> ponteiros;
    for (const QByteArray &v : std::as_const(valores))
        ponteiros.push_back(v.isNull() ? nullptr : v.constData());
    PGresult *resultado = PQexecParams(pg, texto.toUtf8().constData(), int(ponteiros.size()), nullptr,
                                       ponteiros.data(), nullptr, nullptr, 0);
    const ExecStatusType estado = PQresultStatus(resultado);
    QString erro;
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK)
        erro = QString::fromUtf8(resultado ? PQresultErrorMessage(resultado) : PQerrorMessage(pg)).trimmed();
    m_afetadas = resultado ? QByteArray(PQcmdTuples(resultado)).toInt() : 0;
    PQclear(resultado);
    if (!erro.isEmpty())
        throw ErroBanco(erro);
}

void Consulta::abre()
{
    m_executandoLinhas = true;
    prepara();
    // A prepared statement's columns are the same at every run: described once. PostgreSQL
    // refuses to run it again should they change under it.
    Preparada &p = *m_preparada;
    if (!p.colunasLidas || m_preparado.isEmpty()) {
        p.colunas = p.query->record();
        p.campos.clear();
        p.indices.clear();
        for (int i = 0; i < p.colunas.count(); ++i)
            p.campos << p.colunas.field(i);
        for (int i = p.colunas.count() - 1; i >= 0; --i)
            p.indices.insert(p.colunas.fieldName(i).toUpper(), i);
        p.colunasLidas = true;
    }
    m_registro = p.colunas;
    m_campos = p.campos;
    m_indices = p.indices;
    m_ativa = true;
    m_linhaAtual = 0;
    m_eof = false;
    carregaLinha();
}

void Consulta::executa()
{
    m_executandoLinhas = false;
    prepara();
    if (m_preparada)
        m_preparada->query->finish();
}

void Consulta::fecha()
{
    if (m_preparada)
        m_preparada->query->finish();
    m_ativa = false;
    m_eof = true;
    m_linha.clear();
    m_registro = QSqlRecord();
    m_campos.clear();
    m_indices.clear();
}

void Consulta::proximo()
{
    if (!m_ativa || m_eof)
        return;
    ++m_linhaAtual;
    carregaLinha();
}

void Consulta::carregaLinha()
{
    m_linha.clear();
    QSqlQuery &query = *m_preparada->query;
    if (!query.next()) {
        if (query.lastError().isValid())
            throw erroDoComando();
        m_eof = true;
        return;
    }
    const bool pg = m_conexao.driverPostgres();
    m_linha.reserve(m_campos.size());
    for (int i = 0; i < m_campos.size(); ++i)
        m_linha << mapeiaCampo(query.value(i), m_campos.at(i), pg);
}

QMetaType Consulta::tipoCampo(int indice) const
{
    const QSqlField campo = m_registro.field(indice);
    return mapeiaCampo(QVariant(campo.metaType()), campo, m_conexao.driverPostgres()).metaType();
}

int Consulta::indice(const QString &nome) const
{
    // Names are asked as the program writes them, in upper case; others as the record finds them.
    const auto it = m_indices.constFind(nome);
    return it != m_indices.cend() ? *it : m_registro.indexOf(nome);
}

QVariant Consulta::campo(const QString &nome) const
{
    const int i = indice(nome);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado").arg(nome));
    return campo(i);
}

QVariant Consulta::campo(int indice) const
{
    if (indice < 0 || indice >= m_registro.count())
        throw ErroBanco(QStringLiteral("Campo %1 não encontrado").arg(indice));
    if (m_eof || indice >= m_linha.size())
        return QVariant(m_registro.field(indice).metaType());
    return m_linha.at(indice);
}
