#include "database/Consulta.h"

#include "database/AdaptadorSql.h"
#include "database/Conexao.h"
#include "database/Excecao.h"
#include "database/MapeamentoTipos.h"
#include "database/TextoErro.h"

#include <QSqlDriver>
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
        return valor.isNull() ? nulo(QMetaType::fromType<QString>()) : QVariant(valor.toString());
    case TipoParametro::DataHora:
        return valor.isNull() ? nulo(QMetaType::fromType<QDateTime>()) : QVariant(valor.toDateTime());
    }
    return valor;
}
} // namespace

Consulta::Consulta(Conexao &conexao) : m_conexao(conexao) {}

Consulta::~Consulta() { delete m_query; }

void Consulta::setSql(const QString &texto)
{
    fecha();
    m_linhas = QStringList{texto};
    m_valores.clear();
}

void Consulta::adicionaLinha(const QString &linha)
{
    fecha();
    m_linhas << linha;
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
    fecha();
    m_conexao.garanteAberta();
    delete m_query;
    m_query = new QSqlQuery(m_conexao.banco());
    m_query->setForwardOnly(true);
    m_query->setNumericalPrecisionPolicy(m_conexao.politicaNumerica());
    QStringList nomes;
    const QString adaptado = m_conexao.adapta(sql());
    auto valorDe = [this](const QString &nome) {
        const auto it = m_valores.constFind(nome);
        return it == m_valores.cend() ? nulo(QMetaType::fromType<QString>()) : *it;
    };
    if (m_conexao.ehPostgres()) {
        // The stand-in gets its values as literals escaped by the driver: PostgreSQL then types
        // each one from its context, as Oracle does with binds (a prepared "$1" in "SELECT :x"
        // or ":x IS NULL" has no type and is refused), and a statement takes one round trip.
        const QString texto = substituiParametros(adaptado, [&](const QString &nome) {
            const QVariant valor = valorDe(nome);
            // Oracle's DATE has no zone: the wall-clock time goes as typed, where the driver
            // would convert it to UTC and the server back to its own zone.
            if (valor.metaType().id() == QMetaType::QDateTime && !valor.toDateTime().isValid())
                return QStringLiteral("NULL");
            if (valor.metaType().id() == QMetaType::QDate && !valor.toDate().isValid())
                return QStringLiteral("NULL");
            if (!valor.isNull() && valor.metaType().id() == QMetaType::QDateTime)
                return QStringLiteral("TIMESTAMP '%1'").arg(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            if (!valor.isNull() && valor.metaType().id() == QMetaType::QDate)
                return QStringLiteral("DATE '%1'").arg(valor.toDate().toString(QStringLiteral("yyyy-MM-dd")));
            QSqlField campo(QString(), valor.metaType());
            campo.setValue(valor);
            return m_conexao.banco().driver()->formatValue(campo);
        });
        if (!m_query->exec(texto))
            throw ErroBanco(textoErroBanco(m_query->lastError()));
    } else {
        if (!m_query->prepare(posicionaParametros(adaptado, &nomes)))
            throw ErroBanco(textoErroBanco(m_query->lastError()));
        for (int i = 0; i < nomes.size(); ++i)
            m_query->bindValue(i, valorDe(nomes.at(i)));
        if (!m_query->exec())
            throw ErroBanco(textoErroBanco(m_query->lastError()));
    }
    m_afetadas = m_query->numRowsAffected();
}

void Consulta::abre()
{
    prepara();
    m_registro = m_query->record();
    m_ativa = true;
    m_linhaAtual = 0;
    m_eof = false;
    carregaLinha();
}

void Consulta::executa()
{
    prepara();
    m_query->finish();
}

void Consulta::fecha()
{
    if (m_query)
        m_query->finish();
    m_ativa = false;
    m_eof = true;
    m_linha.clear();
    m_registro = QSqlRecord();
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
    if (!m_query->next()) {
        if (m_query->lastError().isValid())
            throw ErroBanco(textoErroBanco(m_query->lastError()));
        m_eof = true;
        return;
    }
    const bool pg = m_conexao.ehPostgres();
    m_linha.reserve(m_registro.count());
    for (int i = 0; i < m_registro.count(); ++i)
        m_linha << mapeiaCampo(m_query->value(i), m_registro.field(i), pg);
}

QMetaType Consulta::tipoCampo(int indice) const
{
    const QSqlField campo = m_registro.field(indice);
    return mapeiaCampo(QVariant(campo.metaType()), campo, m_conexao.ehPostgres()).metaType();
}

QVariant Consulta::campo(const QString &nome) const
{
    const int i = m_registro.indexOf(nome);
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
