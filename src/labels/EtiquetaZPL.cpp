/*
 * Fills ZPL templates with rows from the database and sends each filled label to a port. A request
 * gathers named values in a TParametrosEtiquetaList, added by a caller or copied from a Consulta,
 * and works with a layout read for the workstation's resolution. Those values are bound to the
 * layout's statement; for each row the placeholders are replaced column by column, with ^ and ~
 * neutralised according to where the placeholder stands unless the column is a raw one. Marking
 * the layout as used wraps the printing and comes after it, so the layout must have been read
 * before either.
 */
#include "labels/EtiquetaZPL.h"

#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "labels/SaidaPorta.h"
#include "labels/UltimaEtiqueta.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <optional>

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
    // The default covers a missing row only; a row whose code is null gives an empty text, for
    // which ColunaModeloResolucao names no column.
    return q.eof() ? QStringLiteral("1") : q.campo(0).toString();
}

QString TextoIdLayout(double idLayout) { return QString::number(idLayout, 'g', QLocale::FloatingPointShortest); }

QString TextoValorEtiqueta(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    QLocale local;
    // Without group separators 1234.5 reads 1234,5 in a locale with a decimal comma, not 1.234,5.
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return local.toString(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A QDate converts to midnight, so it prints as the date alone; a QDateTime at 14:30 gets
        // " 14:30:00" after the date, and one at exactly midnight also shows only the date.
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
    // The text 41004200ZZ stops at the first Z, and the eight digits left are the characters A and
    // B. The cast is needed because isxdigit is undefined for a negative char, which an accented
    // ANSI byte can be.
    while (fim < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes.at(fim))))
        ++fim;
    return HexParaTexto(bytes.left(fim));
}

namespace {

bool prefixoZpl(QChar c) { return c == u'^' || c == u'~'; }

// Where a placeholder stands in the label text as it is so far.
struct ContextoZpl
{
    bool dadosDeCampo = false; // after ^FD or ^FV, before the next command
    qsizetype inicioFd = -1;   // position of that ^FD / ^FV
    qsizetype fimDados = -1;   // the next command after the placeholder (or the text's end)
    std::optional<QChar> indicadorHex; // the field's ^FH indicator, when it has one
};

ContextoZpl contextoZpl(const QString &texto, qsizetype pos)
{
    ContextoZpl c;
    // Walks back to the nearest ^ or ~, the command the placeholder belongs to. In
    // ^FO10,20^FD<<NOME>>^FS the placeholder is at 11, inicioFd becomes 8 and fimDados 19, the ^
    // of ^FS.
    qsizetype cmd = pos - 1;
    while (cmd >= 0 && !prefixoZpl(texto.at(cmd)))
        --cmd;
    if (cmd < 0 || texto.at(cmd) != u'^' || cmd + 2 >= texto.size())
        return c;
    const QString nome = texto.mid(cmd + 1, 2).toUpper();
    if (nome != QLatin1String("FD") && nome != QLatin1String("FV"))
        return c;
    c.dadosDeCampo = true;
    c.inicioFd = cmd;
    c.fimDados = pos;
    while (c.fimDados < texto.size() && !prefixoZpl(texto.at(c.fimDados)))
        ++c.fimDados;
    // The field began after the previous ^FS (or the label's ^XA); its ^FH is the last one since.
    for (qsizetype i = cmd - 1; i >= 0; --i) {
        if (texto.at(i) != u'^' || i + 2 >= texto.size())
            continue;
        const QString anterior = texto.mid(i + 1, 2).toUpper();
        if (anterior == QLatin1String("FS") || anterior == QLatin1String("XA"))
            break;
        if (anterior == QLatin1String("FH")) {
            // ^FH^FD names no indicator, so the ZPL default _ applies; ^FH\^FD names the
            // backslash.
            const QChar depois = i + 3 < texto.size() ? texto.at(i + 3) : QChar(u'^');
            c.indicadorHex = prefixoZpl(depois) || depois.isSpace() ? QChar(u'_') : depois;
            break;
        }
    }
    return c;
}

QString escapaHex(const QString &valor, QChar indicador)
{
    QString saida;
    saida.reserve(valor.size() + 8);
    for (const QChar ch : valor) {
        // The indicator is escaped too, or the printer would read the two characters after it as a
        // hexadecimal code. With _ as indicator A^B_C becomes A_5EB_5FC.
        if (prefixoZpl(ch) || ch == indicador)
            saida += indicador + QStringLiteral("%1").arg(ch.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            saida += ch;
    }
    return saida;
}

// Puts valor in place of the placeholder at pos (length n) so that it cannot start a command:
// inside field data ^ and ~ become hexadecimal escapes, and a field without ^FH gets one, with an
// indicator its data does not hold; anywhere else (a command's parameters) they become blanks.
// Returns the position just after the value.
qsizetype insereValorSeguro(QString &texto, qsizetype pos, qsizetype n, const QString &valor)
{
    // Worked out anew for each placeholder, since earlier replacements have changed the text and
    // may have added a ^FH to this very field.
    const ContextoZpl c = contextoZpl(texto, pos);
    const auto emBranco = [&] {
        QString limpo = valor;
        for (QChar &ch : limpo)
            if (prefixoZpl(ch))
                ch = u' ';
        texto.replace(pos, n, limpo);
        return pos + limpo.size();
    };
    if (!c.dadosDeCampo)
        return emBranco();
    if (c.indicadorHex) {
        const QString escapado = escapaHex(valor, *c.indicadorHex);
        texto.replace(pos, n, escapado);
        return pos + escapado.size();
    }
    if (std::none_of(valor.cbegin(), valor.cend(), prefixoZpl)) {
        texto.replace(pos, n, valor);
        return pos + valor.size();
    }
    // The data runs from after the three characters of ^FD to the next command and still contains
    // the placeholder, so in <<PESO_LIQ>> the _ is passed over and the backslash is tried next. An
    // indicator already in the data would turn the layout's own text into escapes.
    const QStringView dados = QStringView(texto).mid(c.inicioFd + 3, c.fimDados - c.inicioFd - 3);
    static const QString candidatos = QStringLiteral("_\\|#@`!$%&*+=;");
    for (const QChar indicador : candidatos) {
        if (dados.contains(indicador))
            continue;
        const QString escapado = escapaHex(valor, indicador);
        // The value goes in first because the insertion before ^FD moves pos by four. ^FD<<N>>^FS
        // with the value A^B becomes ^FH_^FDA_5EB^FS, and the result is 3 + 4 + 5 = 12, the
        // position of ^FS.
        texto.replace(pos, n, escapado);
        const QString fh = QStringLiteral("^FH") + indicador;
        texto.insert(c.inicioFd, fh);
        return pos + fh.size() + escapado.size();
    }
    return emBranco();
}

// Every occurrence of marcador (without regard to case) replaced by valor.
void substituiMarcador(QString &texto, const QString &marcador, const QString &valor, bool cru)
{
    // The search goes on after the inserted value, so a value that contains its own placeholder is
    // neither replaced again nor able to loop.
    qsizetype pos = 0;
    while ((pos = texto.indexOf(marcador, pos, Qt::CaseInsensitive)) >= 0) {
        if (cru) {
            texto.replace(pos, marcador.size(), valor);
            pos += valor.size();
        } else {
            pos = insereValorSeguro(texto, pos, marcador.size(), valor);
        }
    }
}

} // namespace

bool ColunaZplCrua(const QString &coluna) { return coluna.startsWith(QLatin1String("ZPL_"), Qt::CaseInsensitive); }

QString PreencheEtiqueta(const QString &modelo, const QStringList &colunas, const QVariantList &valores)
{
    QString texto = modelo;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const bool cru = ColunaZplCrua(colunas.at(i));
        const QString simples = QStringLiteral("<<") + colunas.at(i) + QStringLiteral(">>");
        // The case-sensitive test only decides whether the column is filled at all. With column
        // PESO, a template holding just <<peso>> is left alone, while one that also holds <<PESO>>
        // has both replaced.
        if (texto.contains(simples, Qt::CaseSensitive))
            substituiMarcador(texto, simples, TextoValorEtiqueta(valores.value(i)), cru);
        const QString unicode = QStringLiteral("<<UNICODE ") + colunas.at(i) + QStringLiteral(">>");
        if (texto.contains(unicode, Qt::CaseSensitive))
            substituiMarcador(texto, unicode, TextoUnicodeEtiqueta(valores.value(i)), cru);
    }
    return texto;
}

namespace {

using Layout = LayoutEtiquetaZPL;

Layout leLayout(double idLayout, const QString &resolucao)
{
    const QString id = TextoIdLayout(idLayout);
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300dpi, LAYOUT_ETIQUETA_600dpi"));
    q.adicionaLinha(QStringLiteral("  FROM VORTA_VEN.LAYOUT_EXP"));
    // The filter on NOVO_LAYOUT makes a fixed-width layout's id end in the "não localizado" error.
    q.adicionaLinha(QStringLiteral(" WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP AND NOVO_LAYOUT = 1"));
    q.parametro(QStringLiteral("ID_LAYOUT_EXP"), idLayout, TipoParametro::Float);
    q.abre();
    if (q.eof())
        throw Excecao(QStringLiteral("Layout Etiqueta (") + id + QStringLiteral(") não localizado. Por favor verifique."));
    Layout layout;
    layout.resolucao = resolucao;
    layout.sql = q.campo(0).toString();
    // Required even when ImprimirEtiqueta is given a statement of its own, because the layout is
    // read before that choice.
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
                   const QString &Porta, double idLayout)
{
    Consulta q(ConexaoGlobal());
    q.setSql(sql);
    const QStringList nomes = q.nomesParametros();
    QList<PParametrosEtiqueta> elementos;
    // All names are resolved before the first bind, so an unknown parameter stops the request
    // before the statement runs or the port is used.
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
        // Each row is sent at once: when the third row fails, the first two labels have already
        // gone out.
        EnviarParaPorta(etiqueta, Porta);
        if (!TextoEmBranco(etiqueta)) {
            enviados += BytesParaPorta(etiqueta);
            // Recorded after each label with all bytes so far, so a failure in a later row leaves
            // the earlier labels on record.
            RegistraEtiquetaEnviada({EtiquetaEnviada::Formato::Zpl, enviados, layout.resolucao, Porta, idLayout});
        }
        q.proximo();
    }
}

} // namespace

LayoutEtiquetaZPL LeLayoutEtiquetaZPL(double IdLayout) { return leLayout(IdLayout, ResolucaoImpressoraEstacao()); }

namespace {
// Prints the rows; when marca is set the layout is marked as used whatever happens, and when
// printing failed that failure is the one reported, also when the mark fails after it.
void imprimeEMarca(const TParametrosEtiquetaList &lista, const QString &sql, const Layout &layout, const QString &Porta,
                   double IdLayout, bool marca)
{
    try {
        imprimeLinhas(lista, sql, layout, Porta, IdLayout);
    } catch (...) {
        if (marca) {
            // The mark's own error is swallowed here; once this inner handler ends, throw raises
            // the printing error again.
            try {
                SetaDataUtilizacaoLayout(IdLayout);
            } catch (...) {
            }
        }
        throw;
    }
    if (marca)
        SetaDataUtilizacaoLayout(IdLayout);
}
} // namespace

bool TParametrosEtiquetaList::ImprimirEtiqueta(const QString &Porta, const QString &SQL, double IdLayout)
{
    // Read outside imprimeEMarca, so a layout that cannot be read is not marked as used. SQL
    // replaces the statement only; the template stays the layout's.
    const Layout layout = LeLayoutEtiquetaZPL(IdLayout);
    imprimeEMarca(*this, SQL.isEmpty() ? layout.sql : SQL, layout, Porta, IdLayout, true);
    return true;
}

namespace {
// Chosen from the value's own type, which a typed null keeps; kinds not listed, such as qlonglong
// or an invalid QVariant, are left to Automatico.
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

namespace {
void copiaParametros(const Consulta &Query, TParametrosEtiquetaList &lista)
{
    for (const QString &nome : Query.nomesParametros()) {
        const QVariant valor = Query.valorParametro(nome);
        // lista owns the new element. The value is the one Query holds at this moment, so the
        // parameters must be bound before the call.
        lista.Add(new TParametrosEtiqueta{nome, valor, tipoDoValor(valor)});
    }
}
} // namespace

bool ImprimirEtiquetaZPL(const Consulta &Query, const QString &Porta, const QString &SQL, double IdLayout)
{
    TParametrosEtiquetaList lista;
    copiaParametros(Query, lista);
    return lista.ImprimirEtiqueta(Porta, SQL, IdLayout);
}

void ImprimirEtiquetaZPL(const Consulta &Query, const LayoutEtiquetaZPL &Layout, const QString &Porta, double IdLayout,
                         bool marca)
{
    TParametrosEtiquetaList lista;
    copiaParametros(Query, lista);
    // Query supplies parameters only; the statement that runs is Layout.sql.
    imprimeEMarca(lista, Layout.sql, Layout, Porta, IdLayout, marca);
}
