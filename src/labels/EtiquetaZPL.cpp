#include "labels/EtiquetaZPL.h"

#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "labels/SaidaPorta.h"
#include "labels/UltimaEtiqueta.h"

#include <QDateTime>
#include <QLocale>

#include <cctype>

TParametrosEtiquetaList::~TParametrosEtiquetaList() { qDeleteAll(m_itens); }

int TParametrosEtiquetaList::Add(PParametrosEtiqueta Value)
{
    m_itens.append(Value);
    return int(m_itens.size()) - 1;
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString &ParamName) const
{
    const QLocale local;
    const QString procurado = local.toUpper(ParamName);
    for (PParametrosEtiqueta p : m_itens)
        if (local.toUpper(p->nome) == procurado)
            return p;
    return nullptr;
}

QString ColunaModeloResolucao(const QString &codigo)
{
    if (codigo == QLatin1String("1"))
        return QStringLiteral("LAYOUT_ETIQUETA");
    if (codigo == QLatin1String("2"))
        return QStringLiteral("LAYOUT_ETIQUETA_300dpi");
    if (codigo == QLatin1String("3"))
        return QStringLiteral("LAYOUT_ETIQUETA_600dpi");
    return {};
}

int DpiResolucao(const QString &codigo)
{
    if (codigo == QLatin1String("1"))
        return 203;
    if (codigo == QLatin1String("2"))
        return 300;
    if (codigo == QLatin1String("3"))
        return 600;
    return 0;
}

QString ResolucaoImpressoraEstacao()
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT RESOLUCAO_IMPRESSORA_ZEBRA FROM vorta_pcp.parametro_balanca"));
    q.adicionaLinha(QStringLiteral(" WHERE codigo_empresa = VORTA.PKG_VORTA.Get_Empresa AND estacao = :estacao"));
    q.parametro(QStringLiteral("estacao"), NomeEstacao(), TipoParametro::Texto);
    q.abre();
    return q.eof() ? QStringLiteral("1") : q.campo(0).toString();
}

QString TextoIdLayout(double idLayout) { return QString::number(idLayout, 'g', QLocale::FloatingPointShortest); }

QString TextoValorEtiqueta(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return local.toString(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime momento = valor.toDateTime();
        const QString data = momento.date().toString(QStringLiteral("dd/MM/yyyy"));
        return momento.time() == QTime(0, 0) ? data
                                              : data + u' ' + momento.time().toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        return valor.toString();
    }
}

QString TextoUnicodeEtiqueta(const QVariant &valor)
{
    const QByteArray bytes = TextoAnsi(TextoValorEtiqueta(valor));
    qsizetype fim = 0;
    while (fim < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes.at(fim))))
        ++fim;
    return HexParaTexto(bytes.left(fim));
}

QString PreencheEtiqueta(const QString &modelo, const QStringList &colunas, const QVariantList &valores)
{
    QString texto = modelo;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString simples = QStringLiteral("<<") + colunas.at(i) + QStringLiteral(">>");
        if (texto.contains(simples, Qt::CaseSensitive))
            texto.replace(simples, TextoValorEtiqueta(valores.value(i)), Qt::CaseInsensitive);
        const QString unicode = QStringLiteral("<<UNICODE ") + colunas.at(i) + QStringLiteral(">>");
        if (texto.contains(unicode, Qt::CaseSensitive))
            texto.replace(unicode, TextoUnicodeEtiqueta(valores.value(i)), Qt::CaseInsensitive);
    }
    return texto;
}

namespace {

struct Layout
{
    QString sql;
    QString modelo;
};

Layout leLayout(double idLayout, const QString &resolucao)
{
    const QString id = TextoIdLayout(idLayout);
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300dpi, LAYOUT_ETIQUETA_600dpi"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_VEN.LAYOUT_EXP"));
    q.adicionaLinha(QStringLiteral(" WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP AND NOVO_LAYOUT = 1"));
    q.parametro(QStringLiteral("ID_LAYOUT_EXP"), idLayout, TipoParametro::Float);
    q.abre();
    if (q.eof())
        throw Excecao(QStringLiteral("Layout Etiqueta (") + id + QStringLiteral(") não localizado. Por favor verifique."));
    Layout layout;
    layout.sql = q.campo(0).toString();
    if (layout.sql.trimmed().isEmpty())
        throw Excecao(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id
                      + QStringLiteral(") está vazio. Por favor verifique."));
    const QString coluna = ColunaModeloResolucao(resolucao);
    if (!coluna.isEmpty()) {
        layout.modelo = q.campo(coluna).toString();
        if (layout.modelo.trimmed().isEmpty())
            throw Excecao(QStringLiteral("O campo Código ZPL %1 dpi do Layout Etiqueta (").arg(DpiResolucao(resolucao))
                          + id + QStringLiteral(") está vazio. Por favor verifique."));
    }
    return layout;
}

void imprimeLinhas(const TParametrosEtiquetaList &lista, const QString &sql, const Layout &layout,
                   const QString &resolucao, const QString &Porta, double idLayout)
{
    Consulta q(ConexaoGlobal());
    q.setSql(sql);
    const QStringList nomes = q.nomesParametros();
    QList<PParametrosEtiqueta> elementos;
    for (const QString &nome : nomes) {
        const PParametrosEtiqueta p = lista.GetParam(nome);
        if (!p)
            throw Excecao(QStringLiteral("Parâmetro (") + nome + QStringLiteral(") informado no SQL do Layout de Etiqueta (")
                          + TextoIdLayout(idLayout) + QStringLiteral(") não previsto na Rotina de Impressão"));
        elementos << p;
    }
    for (qsizetype i = 0; i < nomes.size(); ++i)
        q.parametro(nomes.at(i), elementos.at(i)->valor, elementos.at(i)->tipoDados);
    q.abre();
    QStringList colunas;
    for (int i = 0; i < q.quantidadeCampos(); ++i)
        colunas << q.nomeCampo(i);
    QVariantList valores;
    QByteArray enviados;  // the labels of this request that went out, for the printer dialog
    while (!q.eof()) {
        valores.clear();
        for (int i = 0; i < q.quantidadeCampos(); ++i)
            valores << q.campo(i);
        const QString etiqueta = PreencheEtiqueta(layout.modelo, colunas, valores);
        EnviarParaPorta(etiqueta, Porta);
        if (!TextoEmBranco(etiqueta)) {
            enviados += BytesParaPorta(etiqueta);
            RegistraEtiquetaEnviada({EtiquetaEnviada::Formato::Zpl, enviados, resolucao, Porta, idLayout});
        }
        q.proximo();
    }
}

} // namespace

bool TParametrosEtiquetaList::ImprimirEtiqueta(const QString &Porta, const QString &SQL, double IdLayout)
{
    const QString resolucao = ResolucaoImpressoraEstacao();
    const Layout layout = leLayout(IdLayout, resolucao);
    const QString sql = SQL.isEmpty() ? layout.sql : SQL;
    // From here the layout is marked as used whatever happens; a failing mark is the error seen.
    try {
        imprimeLinhas(*this, sql, layout, resolucao, Porta, IdLayout);
    } catch (...) {
        SetaDataUtilizacaoLayout(IdLayout);
        throw;
    }
    SetaDataUtilizacaoLayout(IdLayout);
    return true;
}

namespace {
TipoParametro tipoDoValor(const QVariant &valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TipoParametro::Float;
    case QMetaType::Int:
    case QMetaType::Short:
        return TipoParametro::Inteiro;
    case QMetaType::QString:
        return TipoParametro::Texto;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TipoParametro::DataHora;
    default:
        return TipoParametro::Automatico;
    }
}
} // namespace

bool ImprimirEtiquetaZPL(const Consulta &Query, const QString &Porta, const QString &SQL, double IdLayout)
{
    TParametrosEtiquetaList lista;
    for (const QString &nome : Query.nomesParametros()) {
        const QVariant valor = Query.valorParametro(nome);
        lista.Add(new TParametrosEtiqueta{nome, valor, tipoDoValor(valor)});
    }
    return lista.ImprimirEtiqueta(Porta, SQL, IdLayout);
}
