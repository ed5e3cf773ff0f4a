#include "RenderizadorZpl.h"

#include "GraficoZpl.h"
#include "SimboloZpl.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>
#include <QTransform>

#include <cctype>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr int LimiteCoordenada = 32000;
constexpr int LimiteLargura = RenderizadorZpl::LimiteLargura;
constexpr int LimiteComprimento = RenderizadorZpl::LimiteComprimento;
constexpr int LimiteFonte = 1500;

enum class Orientacao { Normal, Rotada, Invertida, Baixo };

qreal angulo(Orientacao o)
{
    switch (o) {
    case Orientacao::Normal: return 0;
    case Orientacao::Rotada: return 90;
    case Orientacao::Invertida: return 180;
    case Orientacao::Baixo: return 270;
    }
    return 0;
}

std::optional<Orientacao> orientacaoDe(const QByteArray &p)
{
    switch (p.isEmpty() ? ' ' : p.at(0)) {
    case 'N': case 'n': return Orientacao::Normal;
    case 'R': case 'r': return Orientacao::Rotada;
    case 'I': case 'i': return Orientacao::Invertida;
    case 'B': case 'b': return Orientacao::Baixo;
    default: return std::nullopt;
    }
}

// Dot matrix of the printer's bitmap fonts (height, width, gap between characters), in dots.
struct MatrizFonte { int altura, largura, espaco; };

std::optional<MatrizFonte> matrizBitmap(QChar nome, int dpi)
{
    switch (nome.toUpper().unicode()) {
    case 'A': return MatrizFonte{9, 5, 1};
    case 'B': return MatrizFonte{11, 7, 2};
    case 'C': case 'D': return MatrizFonte{18, 10, 2};
    case 'E': return dpi >= 300 ? MatrizFonte{42, 20, 6} : MatrizFonte{28, 15, 5};
    case 'F': return MatrizFonte{26, 13, 3};
    case 'G': return MatrizFonte{60, 40, 8};
    case 'H': return dpi >= 300 ? MatrizFonte{34, 22, 7} : MatrizFonte{21, 13, 6};
    default: return std::nullopt;
    }
}

// A font as a field uses it: measures and draws one line of text in dots.
class EstiloTexto
{
public:
    EstiloTexto(QChar nome, int altura, int largura, int dpi)
    {
        if (const auto m = matrizBitmap(nome, dpi)) {
            // bitmap fonts grow by whole multiples of their matrix
            const int mh = altura > 0 ? std::max(1, int(std::lround(double(altura) / m->altura))) : 1;
            const int mw = largura > 0 ? std::max(1, int(std::lround(double(largura) / m->largura))) : mh;
            m_bitmap = true;
            m_altura = m->altura * mh;
            m_larguraCelula = m->largura * mw;
            m_passo = (m->largura + m->espaco) * mw;
        } else {
            m_altura = altura > 0 ? altura : 9;
            m_larguraCelula = largura > 0 ? largura : m_altura;
        }
        m_altura = std::clamp(m_altura, 1, LimiteFonte);
        m_larguraCelula = std::clamp(m_larguraCelula, 1, LimiteFonte);
        const Base &b = base(m_bitmap);
        m_sy = m_altura / b.altura;
        // scalable fonts: a width equal to the height is the font's own proportion
        m_sx = m_bitmap ? m_larguraCelula / b.avanco : m_sy * m_larguraCelula / m_altura;
    }

    qreal altura() const { return m_altura; }
    qreal ascendente() const { return base(m_bitmap).ascendente * m_sy; }
    qreal largura(const QString &t) const
    {
        if (m_bitmap)
            return t.isEmpty() ? 0 : qreal(m_passo) * (t.size() - 1) + m_larguraCelula;
        return base(false).metricas.horizontalAdvance(t) * m_sx;
    }
    void desenha(QPainter &p, const QString &t, qreal x, qreal linhaBase) const
    {
        const Base &b = base(m_bitmap);
        p.setFont(b.fonte);
        if (!m_bitmap) {
            p.save();
            p.translate(x, linhaBase);
            p.scale(m_sx, m_sy);
            p.drawText(QPointF(0, 0), t);
            p.restore();
            return;
        }
        for (qsizetype i = 0; i < t.size(); ++i) {
            p.save();
            p.translate(x + qreal(m_passo) * i, linhaBase);
            p.scale(m_sx, m_sy);
            p.drawText(QPointF(0, 0), QString(t.at(i)));
            p.restore();
        }
    }

private:
    struct Base
    {
        QFont fonte;
        QFontMetricsF metricas;
        qreal altura, ascendente, avanco;
    };
    // Reference fonts at 100 px; fields scale them with the painter (no anti-aliasing: a thermal
    // printer has no grey).
    static const Base &base(bool bitmap)
    {
        static const auto cria = [](const QString &familia, QFont::Stretch largura) {
            QFont f(familia);
            f.setPixelSize(100);
            f.setBold(true);
            f.setStretch(largura);
            f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::ForceOutline));
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setKerning(false);
            QFontMetricsF m(f);
            return Base{f, m, m.ascent() + m.descent(), m.ascent(), m.horizontalAdvance(QLatin1Char('M'))};
        };
        static const Base escalavel = cria(QStringLiteral("DejaVu Sans"), QFont::Condensed);
        static const Base matriz = cria(QStringLiteral("DejaVu Sans Mono"), QFont::Unstretched);
        return bitmap ? matriz : escalavel;
    }

    bool m_bitmap = false;
    int m_altura = 9, m_larguraCelula = 5, m_passo = 6;
    qreal m_sx = 1, m_sy = 1;
};

// One drawn field: its local box, where it goes on the label, and how to paint it in local dots.
struct Operacao
{
    QTransform posicao;
    QRectF caixa;
    bool reverso = false;
    std::function<void(QPainter &, const QColor &tinta)> pinta;
};

int inteiro(const QByteArray &p, int padrao, int minimo = -LimiteCoordenada, int maximo = LimiteCoordenada)
{
    bool ok = false;
    const int v = p.trimmed().toInt(&ok);
    return ok ? std::clamp(v, minimo, maximo) : padrao;
}

bool sim(const QByteArray &p, bool padrao)
{
    const QByteArray t = p.trimmed().toUpper();
    return t == "Y" ? true : t == "N" ? false : padrao;
}

// "LOGO" -> "R:LOGO.GRF": device R: and extension .GRF unless given, upper case.
QString nomeGrafico(const QByteArray &p)
{
    QString n = QString::fromLatin1(p.trimmed()).toUpper();
    if (n.size() < 2 || n.at(1) != QLatin1Char(':'))
        n.prepend(QStringLiteral("R:"));
    if (!n.mid(2).contains(QLatin1Char('.')))
        n.append(QStringLiteral(".GRF"));
    return n;
}

QImage comoMascara(const QImage &mono, const QColor &tinta)
{
    QImage m = mono;
    m.setColorTable({qRgba(0, 0, 0, 0), tinta.rgba()});
    return m;
}

} // namespace

class InterpretadorZpl
{
public:
    InterpretadorZpl(RenderizadorZpl &r, QByteArrayView zpl) : m_r(r), m_in(zpl) {}

    ResultadoZpl executa()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c != m_circunflexo && c != m_til) {
                ++m_pos;  // text between commands (line breaks) is not printed
                continue;
            }
            const qsizetype inicio = m_pos++;
            comando(c, inicio);
        }
        if (m_dentro) {
            aviso(QStringLiteral("Etiqueta sem ^XZ no fim dos dados"));
            fechaEtiqueta(m_in.size());
        }
        return std::move(m_res);
    }

private:
    // ---- reading ----
    bool ehPrefixo(char c) const { return c == m_circunflexo || c == m_til; }
    char proximo()
    {
        while (m_pos < m_in.size() && (m_in[m_pos] == '\r' || m_in[m_pos] == '\n'))
            ++m_pos;
        return m_pos < m_in.size() ? m_in[m_pos++] : '\0';
    }
    // Bytes up to the next command, line breaks dropped (the printer ignores them).
    QByteArray ateProximoComando()
    {
        QByteArray t;
        while (m_pos < m_in.size() && !ehPrefixo(m_in[m_pos])) {
            const char c = m_in[m_pos++];
            if (c != '\r' && c != '\n')
                t.append(c);
        }
        return t;
    }
    QList<QByteArray> parametros(const QByteArray &t, int maximo = -1) const
    {
        QList<QByteArray> ps;
        qsizetype de = 0;
        while (true) {
            const qsizetype ate = (maximo < 0 || ps.size() + 1 < maximo) ? t.indexOf(m_delimitador, de) : -1;
            if (ate < 0) {
                ps.append(t.mid(de));
                return ps;
            }
            ps.append(t.mid(de, ate - de));
            de = ate + 1;
        }
    }
    static QByteArray p(const QList<QByteArray> &ps, int i) { return i < ps.size() ? ps[i] : QByteArray(); }

    void aviso(const QString &t)
    {
        if (!m_avisosDados.contains(t)) {
            m_avisosDados.insert(t);
            m_res.avisos.append(t);
        }
        if (m_dentro && !m_avisosEtiqueta.contains(t))
            m_avisosEtiqueta.append(t);
    }

    // ---- commands ----
    void comando(char prefixo, qsizetype inicio)
    {
        const char c1 = char(std::toupper(static_cast<unsigned char>(proximo())));
        if (c1 == 'A') {
            // ^A is the one command of one letter: the font name follows it
            const char fonte = proximo();
            if (fonte != '@') {
                if (fonte == '\0')
                    return;
                if (ehPrefixo(fonte)) {
                    --m_pos;
                    return;
                }
                fonteCampo(QChar::fromLatin1(fonte), parametros(ateProximoComando()));
                return;
            }
            --m_pos;
        }
        char c2 = proximo();
        if (ehPrefixo(c2)) {  // a command cut short: the next one starts here
            --m_pos;
            c2 = ' ';
        }
        c2 = char(std::toupper(static_cast<unsigned char>(c2)));
        const QByteArray cmd = QByteArray(1, c1) + c2;
        const qsizetype fimComando = m_pos;
        const QString nome = QLatin1Char(prefixo == m_til ? '~' : '^') + QString::fromLatin1(cmd);

        if (cmd == "FD" || cmd == "FV") { m_campo.dados = ateProximoComando(); return; }
        if (cmd == "FX") { ateProximoComando(); return; }
        if (cmd == "GF") { graficoCampo(); return; }
        if (cmd == "DG") { armazenaGrafico(); return; }
        if (cmd == "CC" || cmd == "CT" || cmd == "CD") {
            // the new character is the one right after the command
            const char novo = proximo();
            if (novo != '\0' && novo != ' ')
                (cmd == "CC" ? m_circunflexo : cmd == "CT" ? m_til : m_delimitador) = novo;
            return;
        }
        const QByteArray args = ateProximoComando();
        const auto ps = parametros(args);

        if (cmd == "XA") { abreEtiqueta(inicio); return; }
        if (cmd == "XZ") { if (m_dentro) fechaEtiqueta(fimComando); return; }
        if (cmd == "ID") { apagaGraficos(args); return; }
        if (cmd == "CI") { m_utf8 = QList<int>{28, 29, 30}.contains(inteiro(p(ps, 0), 0)); return; }

        if (cmd == "LH") { m_lh = QPoint(inteiro(p(ps, 0), m_lh.x()), inteiro(p(ps, 1), m_lh.y())); return; }
        if (cmd == "LS") { m_ls = inteiro(p(ps, 0), 0); return; }
        if (cmd == "LR") { m_lr = sim(p(ps, 0), false); return; }
        if (cmd == "PO") { m_invertida = p(ps, 0).trimmed().toUpper() == "I"; return; }
        if (cmd == "PM") { m_espelhada = sim(p(ps, 0), false); return; }
        if (cmd == "PW") { m_pw = limiteTamanho(inteiro(p(ps, 0), m_pw), LimiteLargura, nome); return; }
        if (cmd == "LL") { m_ll = limiteTamanho(inteiro(p(ps, 0), m_ll), LimiteComprimento, nome); return; }
        if (cmd == "FW") { m_fw = orientacaoDe(p(ps, 0)).value_or(m_fw); return; }
        if (cmd == "CF") {
            m_cf.nome = p(ps, 0).isEmpty() ? m_cf.nome : QChar::fromLatin1(p(ps, 0).at(0));
            m_cf.altura = inteiro(p(ps, 1), m_cf.altura, 0, LimiteFonte);
            m_cf.largura = inteiro(p(ps, 2), p(ps, 1).isEmpty() ? m_cf.largura : 0, 0, LimiteFonte);
            return;
        }
        if (cmd == "BY") {
            m_by.modulo = inteiro(p(ps, 0), m_by.modulo, 1, 10);
            m_by.altura = inteiro(p(ps, 2), m_by.altura, 1, LimiteComprimento);
            return;
        }
        if (cmd == "FO" || cmd == "FT") {
            if (m_campo.temOrigem && (m_campo.dados || m_campo.desenho))
                fechaCampo();  // a field left without ^FS ends where the next begins
            m_campo.temOrigem = true;
            m_campo.baseTexto = cmd == "FT";
            m_campo.x = inteiro(p(ps, 0), 0);
            m_campo.y = inteiro(p(ps, 1), 0);
            return;
        }
        if (cmd == "A@") {  // font by name: drawn with the scalable font
            const auto o = orientacaoDe(p(ps, 0));
            if (o) m_campo.orientacao = o;
            m_campo.fonte = Fonte{QLatin1Char('0'), inteiro(p(ps, 1), 0, 0, LimiteFonte), inteiro(p(ps, 2), 0, 0, LimiteFonte)};
            return;
        }
        if (cmd == "FB") {
            Bloco b;
            b.largura = inteiro(p(ps, 0), 0, 0, LimiteLargura);
            b.linhas = inteiro(p(ps, 1), 1, 1, 9999);
            b.espaco = inteiro(p(ps, 2), 0, -9999, 9999);
            b.justificacao = p(ps, 3).trimmed().toUpper().left(1);
            m_campo.bloco = b;
            return;
        }
        if (cmd == "FH") {
            const QByteArray t = args.trimmed();
            m_campo.indicadorHex = t.isEmpty() ? '_' : t[0];
            return;
        }
        if (cmd == "FR") { m_campo.reverso = true; return; }
        if (cmd == "FS") { fechaCampo(); return; }
        if (cmd == "BC" || cmd == "B3" || cmd == "BE" || cmd == "B2" || cmd == "BQ" || cmd == "BX") {
            codigoCampo(cmd, ps);
            return;
        }
        if (cmd == "GB" || cmd == "GC" || cmd == "GD" || cmd == "GE") { formaCampo(cmd, ps); return; }
        if (cmd == "XG" || cmd == "IM") { chamaGrafico(cmd, ps); return; }
        if (cmd == "MU" && !args.trimmed().isEmpty() && args.trimmed().toUpper() != "D") {
            aviso(QStringLiteral("Unidade de medida diferente de pontos ignorada: %1").arg(nome));
            return;
        }
        static const QSet<QByteArray> semDesenho = {
            "PQ", "PR", "MD", "MN", "MT", "MM", "MU", "LT", "JM", "SD", "TA", "JS", "JU", "JA", "HS",
            "HI", "HH", "XB", "JZ", "MF", "SZ", "JT", "KD", "PH", "PP", "PS", "ST", "FN", "PF", "ML",
            "MP", "JB", "RO", "SS", "CM", "JO", "NC", "JE", "HM", "HQ", "WC", "WD"};
        if (!semDesenho.contains(cmd))
            aviso(QStringLiteral("Comando desconhecido ignorado: %1").arg(nome));
    }

    int limiteTamanho(int v, int limite, const QString &nome)
    {
        if (v > limite) {
            aviso(QStringLiteral("%1 maior que %2 pontos: a imagem foi cortada").arg(nome).arg(limite));
            return limite;
        }
        return v;
    }

    // ---- label ----
    struct Fonte { QChar nome = QLatin1Char('A'); int altura = 0; int largura = 0; };
    struct Bloco { int largura = 0; int linhas = 1; int espaco = 0; QByteArray justificacao; };
    struct CodigoBarras { int modulo = 2; int altura = 10; };
    struct Campo
    {
        bool temOrigem = false;
        bool baseTexto = false;  // ^FT: the origin is the text's baseline (the symbol's bottom)
        int x = 0, y = 0;
        std::optional<Fonte> fonte;
        std::optional<Orientacao> orientacao;
        std::optional<Bloco> bloco;
        std::optional<char> indicadorHex;
        bool reverso = false;
        std::optional<QByteArray> dados;
        // A field that draws something else than text: set by its command, run with the data.
        std::function<void(const QByteArray &dados)> desenho;
        bool desenhoSemDados = false;
    };

    void abreEtiqueta(qsizetype inicio)
    {
        if (m_dentro) {
            aviso(QStringLiteral("^XA sem ^XZ antes da etiqueta seguinte"));
            fechaEtiqueta(inicio);
        }
        m_dentro = true;
        m_inicio = inicio;
        m_avisosEtiqueta.clear();
        m_ops.clear();
        m_campo = Campo();
        m_lh = QPoint();
        m_ls = 0;
        m_lr = m_invertida = m_espelhada = false;
        m_pw = m_ll = -1;
        m_fw = Orientacao::Normal;
        m_cf = Fonte();
        m_by = CodigoBarras();
        m_utf8 = false;
    }

    void fechaEtiqueta(qsizetype fim)
    {
        if (m_campo.temOrigem && (m_campo.dados || m_campo.desenho))
            fechaCampo();
        m_dentro = false;
        QRectF extensao;
        for (const Operacao &op : m_ops)
            extensao |= op.posicao.mapRect(op.caixa);
        const int margem = std::max(1, m_r.m_dpi / 25);
        auto tamanho = [&](int definido, qreal conteudo, int limite) {
            if (definido > 0)
                return definido;
            return std::clamp(int(std::ceil(conteudo)) + margem, 1, limite);
        };
        const int w = tamanho(m_pw, extensao.right(), LimiteLargura);
        const int h = tamanho(m_ll, extensao.bottom(), LimiteComprimento);
        QImage img(w, h, QImage::Format_RGB32);
        if (img.isNull()) {
            aviso(QStringLiteral("Sem memória para a etiqueta de %1 x %2 pontos").arg(w).arg(h));
            return;
        }
        img.fill(Qt::white);
        const qreal resolucao = m_r.m_dpi / 0.0254;
        img.setDotsPerMeterX(int(resolucao));
        img.setDotsPerMeterY(int(resolucao));
        {
            QPainter pintor(&img);
            pintor.setRenderHint(QPainter::Antialiasing, false);
            pintor.setRenderHint(QPainter::TextAntialiasing, false);
            pintor.setRenderHint(QPainter::SmoothPixmapTransform, false);
            for (const Operacao &op : m_ops) {
                pintor.save();
                pintor.setTransform(op.posicao);
                // reverse fields flip every dot they cover: white XOR on an opaque image
                const bool reverso = op.reverso || m_lr;
                pintor.setCompositionMode(reverso ? QPainter::RasterOp_SourceXorDestination
                                                  : QPainter::CompositionMode_SourceOver);
                op.pinta(pintor, reverso ? QColor(Qt::white) : QColor(Qt::black));
                pintor.restore();
            }
        }
        if (m_invertida)
            img = img.transformed(QTransform().rotate(180));
        if (m_espelhada)
            img = img.mirrored(true, false);
        // the RGB of a pixel is its colour (a XOR also flips the unused alpha byte)
        m_res.etiquetas.append({img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly),
                                m_inicio, fim, m_avisosEtiqueta});
        m_ops.clear();
    }

    // ---- fields ----
    void fonteCampo(QChar nome, const QList<QByteArray> &ps)
    {
        if (const auto o = orientacaoDe(p(ps, 0)))
            m_campo.orientacao = o;
        const int h = inteiro(p(ps, 1), 0, 0, LimiteFonte);
        const int w = inteiro(p(ps, 2), 0, 0, LimiteFonte);
        m_campo.fonte = Fonte{nome, h > 0 ? h : (m_cf.nome == nome ? m_cf.altura : 0), w};
    }

    // ^FH: the indicator and two hexadecimal digits stand for that byte.
    QByteArray dadosDecodificados(const QByteArray &bruto) const
    {
        if (!m_campo.indicadorHex)
            return bruto;
        const char ind = *m_campo.indicadorHex;
        QByteArray out;
        out.reserve(bruto.size());
        for (qsizetype i = 0; i < bruto.size(); ++i) {
            if (bruto[i] == ind && i + 2 < bruto.size() && std::isxdigit(static_cast<unsigned char>(bruto[i + 1]))
                && std::isxdigit(static_cast<unsigned char>(bruto[i + 2]))) {
                out.append(char(bruto.mid(i + 1, 2).toInt(nullptr, 16)));
                i += 2;
                continue;
            }
            out.append(bruto[i]);
        }
        return out;
    }

    QString texto(const QByteArray &bytes) const
    {
        return m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }

    // Places a field's local box at its origin: ^FO puts the box's top left corner there after
    // rotation, ^FT puts the anchor (baseline start, or bottom left of a symbol) there.
    void adiciona(QRectF caixa, QPointF ancora, Orientacao o,
                  std::function<void(QPainter &, const QColor &)> pinta)
    {
        const QPointF origem(m_campo.x + m_lh.x() - m_ls, m_campo.y + m_lh.y());
        QTransform rot;
        rot.rotate(angulo(o));
        QTransform t;
        if (m_campo.baseTexto) {
            t = QTransform::fromTranslate(-ancora.x(), -ancora.y()) * rot
                * QTransform::fromTranslate(origem.x(), origem.y());
        } else {
            const QRectF r = rot.mapRect(caixa);
            t = rot * QTransform::fromTranslate(origem.x() - r.left(), origem.y() - r.top());
        }
        m_ops.append({t, caixa, m_campo.reverso, std::move(pinta)});
    }

    // ^FS: draws the field (at 0,0 when it has no origin) and starts a fresh one.
    void fechaCampo()
    {
        if (m_dentro) {
            const QByteArray dados = dadosDecodificados(m_campo.dados.value_or(QByteArray()));
            if (m_campo.desenho) {
                if (m_campo.dados || m_campo.desenhoSemDados)
                    m_campo.desenho(dados);
            } else if (m_campo.dados) {
                campoTexto(texto(dados));
            }
        }
        m_campo = Campo();
    }

    EstiloTexto estilo() const
    {
        const Fonte f = m_campo.fonte.value_or(m_cf);
        return EstiloTexto(f.nome, f.altura, f.largura, m_r.m_dpi);
    }

    void campoTexto(const QString &t)
    {
        const EstiloTexto e = estilo();
        const Orientacao o = m_campo.orientacao.value_or(m_fw);
        if (!m_campo.bloco) {
            const qreal asc = e.ascendente();
            adiciona(QRectF(0, 0, e.largura(t), e.altura()), QPointF(0, asc), o,
                     [e, t, asc](QPainter &p, const QColor &tinta) {
                         p.setPen(tinta);
                         e.desenha(p, t, 0, asc);
                     });
            return;
        }
        const Bloco b = *m_campo.bloco;
        const QStringList linhas = quebraLinhas(t, e, b.largura);
        const qreal passo = e.altura() + b.espaco;
        const qreal altura = b.linhas * e.altura() + (b.linhas - 1) * qreal(b.espaco);
        const qreal asc = e.ascendente();
        adiciona(QRectF(0, 0, b.largura, altura), QPointF(0, (b.linhas - 1) * passo + asc), o,
                 [e, linhas, b, passo, asc](QPainter &p, const QColor &tinta) {
                     p.setPen(tinta);
                     for (qsizetype i = 0; i < linhas.size(); ++i) {
                         // lines past the block's count print over its last line, as on the printer
                         const qreal y = std::min<qsizetype>(i, b.linhas - 1) * passo + asc;
                         const qreal sobra = b.largura - e.largura(linhas[i]);
                         qreal x = 0;
                         if (b.justificacao == "C")
                             x = sobra / 2;
                         else if (b.justificacao == "R")
                             x = sobra;
                         e.desenha(p, linhas[i], x, y);
                     }
                 });
    }

    // Word wrap inside the block's width; "\&" starts a new line; a word longer than the block
    // is cut where it no longer fits.
    static QStringList quebraLinhas(const QString &t, const EstiloTexto &e, int largura)
    {
        QStringList linhas;
        for (const QString &paragrafo : t.split(QStringLiteral("\\&"))) {
            QString linha;
            for (QString palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString tentativa = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
                if (e.largura(tentativa) <= largura || largura <= 0) {
                    linha = tentativa;
                    continue;
                }
                if (!linha.isEmpty())
                    linhas.append(linha);
                linha.clear();
                while (palavra.size() > 1 && e.largura(palavra) > largura) {
                    qsizetype n = 1;
                    while (n < palavra.size() && e.largura(palavra.left(n + 1)) <= largura)
                        ++n;
                    linhas.append(palavra.left(n));
                    palavra = palavra.mid(n);
                }
                linha = palavra;
            }
            linhas.append(linha);
        }
        return linhas;
    }

    // ---- barcodes ----
    void codigoCampo(const QByteArray &cmd, const QList<QByteArray> &ps)
    {
        const Orientacao o = orientacaoDe(p(ps, 0)).value_or(m_fw);
        const int modulo = m_by.modulo;
        const int padraoQr = std::max(1, m_r.m_dpi / 100);
        SimboloZpl::Tipo tipo = SimboloZpl::Tipo::Code128;
        SimboloZpl::Opcoes opcoes;
        int altura = m_by.altura;
        bool linhaTexto = true, textoAcima = false;
        int ampliacao = modulo;
        const QString nome = QStringLiteral("^") + QString::fromLatin1(cmd);
        if (cmd == "BC") {
            altura = inteiro(p(ps, 1), altura, 1, LimiteComprimento);
            linhaTexto = sim(p(ps, 2), true);
            textoAcima = sim(p(ps, 3), false);
        } else if (cmd == "B3") {
            tipo = SimboloZpl::Tipo::Code39;
            opcoes.digitoVerificador = sim(p(ps, 1), false);
            altura = inteiro(p(ps, 2), altura, 1, LimiteComprimento);
            linhaTexto = sim(p(ps, 3), true);
            textoAcima = sim(p(ps, 4), false);
        } else if (cmd == "BE") {
            tipo = SimboloZpl::Tipo::Ean13;
            altura = inteiro(p(ps, 1), altura, 1, LimiteComprimento);
            linhaTexto = sim(p(ps, 2), true);
            textoAcima = sim(p(ps, 3), false);
        } else if (cmd == "B2") {
            tipo = SimboloZpl::Tipo::Interleaved2de5;
            altura = inteiro(p(ps, 1), altura, 1, LimiteComprimento);
            linhaTexto = sim(p(ps, 2), true);
            textoAcima = sim(p(ps, 3), false);
            opcoes.digitoVerificador = sim(p(ps, 4), false);
        } else if (cmd == "BQ") {
            tipo = SimboloZpl::Tipo::Qr;
            ampliacao = inteiro(p(ps, 2), padraoQr, 1, 10);
            linhaTexto = false;
        } else {
            tipo = SimboloZpl::Tipo::DataMatrix;
            ampliacao = inteiro(p(ps, 1), padraoQr, 1, 30);
            linhaTexto = false;
        }
        m_campo.orientacao = o;
        m_campo.desenho = [=, this](const QByteArray &bruto) {
            QByteArray dados = bruto;
            if (tipo == SimboloZpl::Tipo::Code128)
                dados = semInvocacoesCode128(dados);
            else if (tipo == SimboloZpl::Tipo::Ean13)
                dados = dados.left(12);  // the printer computes the check digit
            else if (tipo == SimboloZpl::Tipo::Code39)
                dados = dados.toUpper();
            SimboloZpl::Opcoes op = opcoes;
            op.utf8 = m_utf8;
            if (tipo == SimboloZpl::Tipo::Qr)
                dados = dadosQr(dados, op);
            const SimboloZpl::Resultado s = SimboloZpl::codifica(tipo, dados, op);
            if (!s.erro.isEmpty()) {
                aviso(QStringLiteral("%1: %2").arg(nome, s.erro));
                return;
            }
            desenhaSimbolo(s, tipo, ampliacao, altura, linhaTexto, textoAcima, o);
        };
    }

    // ^BC's invocation codes (">" and a character) pick subsets and functions; libzint picks
    // subsets itself, so they are dropped and only the data remains (">0" is the character ">").
    static QByteArray semInvocacoesCode128(const QByteArray &d)
    {
        QByteArray out;
        for (qsizetype i = 0; i < d.size(); ++i) {
            if (d[i] == '>' && i + 1 < d.size()) {
                if (d[i + 1] == '0')
                    out.append('>');
                ++i;
                continue;
            }
            out.append(d[i]);
        }
        return out;
    }

    // ^BQ data starts with the error correction level and the input mode: "QA,text", "HM,Atext".
    static QByteArray dadosQr(const QByteArray &d, SimboloZpl::Opcoes &op)
    {
        const qsizetype virgula = d.indexOf(',');
        if (virgula < 0 || virgula > 2)
            return d;
        const QByteArray cab = d.left(virgula).toUpper();
        static const QByteArray niveis = "LMQH";
        if (!cab.isEmpty() && niveis.contains(cab[0]))
            op.nivelCorrecaoQr = int(niveis.indexOf(cab[0])) + 1;
        QByteArray resto = d.mid(virgula + 1);
        if (cab.size() == 2 && cab[1] == 'M' && !resto.isEmpty()) {
            // manual mode: a mode character, and for bytes a four-digit count
            if (resto[0] == 'B' || resto[0] == 'b')
                resto = resto.mid(5);
            else
                resto = resto.mid(1);
        }
        return resto;
    }

    void desenhaSimbolo(const SimboloZpl::Resultado &s, SimboloZpl::Tipo tipo, int ampliacao, int altura,
                        bool linhaTexto, bool textoAcima, Orientacao o)
    {
        const bool linear = tipo != SimboloZpl::Tipo::Qr && tipo != SimboloZpl::Tipo::DataMatrix;
        const QImage modulos = s.modulos;
        const qreal largura = qreal(modulos.width()) * ampliacao;
        const qreal alturaBarras = linear ? altura : qreal(modulos.height()) * ampliacao;
        if (largura > LimiteLargura * 4 || alturaBarras > LimiteComprimento * 4) {
            aviso(QStringLiteral("Código de barras maior que a etiqueta não desenhado"));
            return;
        }
        // the interpretation line: the bitmap font A magnified by the module width
        const EstiloTexto e(QLatin1Char('A'), 9 * ampliacao, 5 * ampliacao, m_r.m_dpi);
        const QString legivel = s.textoLegivel;
        const qreal alturaTexto = linear && linhaTexto ? e.altura() + ampliacao : 0;
        const qreal topoBarras = textoAcima ? alturaTexto : 0;
        adiciona(QRectF(0, 0, largura, alturaBarras + alturaTexto), QPointF(0, topoBarras + alturaBarras), o,
                 [=](QPainter &p, const QColor &tinta) {
                     p.drawImage(QRectF(0, topoBarras, largura, alturaBarras), comoMascara(modulos, tinta));
                     if (alturaTexto > 0) {
                         p.setPen(tinta);
                         const qreal x = (largura - e.largura(legivel)) / 2;
                         const qreal y = textoAcima ? e.ascendente() : alturaBarras + ampliacao + e.ascendente();
                         e.desenha(p, legivel, x, y);
                     }
                 });
    }

    // ---- shapes ----
    void formaCampo(const QByteArray &cmd, const QList<QByteArray> &ps)
    {
        m_campo.desenhoSemDados = true;
        const int lim = LimiteComprimento;
        if (cmd == "GB") {
            const int t = inteiro(p(ps, 2), 1, 1, lim);
            const int w = std::max(inteiro(p(ps, 0), t, 0, lim), t);
            const int h = std::max(inteiro(p(ps, 1), t, 0, lim), t);
            const bool branco = p(ps, 3).trimmed().toUpper() == "W";
            const int arredonda = inteiro(p(ps, 4), 0, 0, 8);
            m_campo.desenho = [=, this](const QByteArray &) {
                adiciona(QRectF(0, 0, w, h), QPointF(0, h), Orientacao::Normal, [=](QPainter &p, const QColor &tinta) {
                    const QColor cor = branco && tinta == Qt::black ? QColor(Qt::white) : tinta;
                    const qreal raio = arredonda * std::min(w, h) / 16.0;
                    QPainterPath caminho;
                    caminho.addRoundedRect(QRectF(0, 0, w, h), raio, raio);
                    if (2 * t < std::min(w, h)) {
                        QPainterPath interno;
                        const qreal ri = std::max<qreal>(0, raio - t);
                        interno.addRoundedRect(QRectF(t, t, w - 2 * t, h - 2 * t), ri, ri);
                        caminho = caminho.subtracted(interno);
                    }
                    p.fillPath(caminho, cor);
                });
            };
        } else if (cmd == "GC" || cmd == "GE") {
            const int t = inteiro(p(ps, cmd == "GC" ? 1 : 2), 1, 1, lim);
            const int w = std::max(inteiro(p(ps, 0), 3, 3, lim), t);
            const int h = cmd == "GC" ? w : std::max(inteiro(p(ps, 1), 3, 3, lim), t);
            const bool branco = p(ps, cmd == "GC" ? 2 : 3).trimmed().toUpper() == "W";
            m_campo.desenho = [=, this](const QByteArray &) {
                adiciona(QRectF(0, 0, w, h), QPointF(0, h), Orientacao::Normal, [=](QPainter &p, const QColor &tinta) {
                    QPainterPath caminho;
                    caminho.addEllipse(QRectF(0, 0, w, h));
                    if (2 * t < std::min(w, h)) {
                        QPainterPath interno;
                        interno.addEllipse(QRectF(t, t, w - 2 * t, h - 2 * t));
                        caminho = caminho.subtracted(interno);
                    }
                    p.fillPath(caminho, branco && tinta == Qt::black ? QColor(Qt::white) : tinta);
                });
            };
        } else {  // GD: a diagonal of thickness t across a w x h box, leaning right or left
            const int t = inteiro(p(ps, 2), 1, 1, lim);
            const int w = std::max(inteiro(p(ps, 0), t, 0, lim), t);
            const int h = std::max(inteiro(p(ps, 1), t, 0, lim), t);
            const bool branco = p(ps, 3).trimmed().toUpper() == "W";
            const bool direita = p(ps, 4).trimmed().toUpper() != "L";
            m_campo.desenho = [=, this](const QByteArray &) {
                adiciona(QRectF(0, 0, w, h), QPointF(0, h), Orientacao::Normal, [=](QPainter &p, const QColor &tinta) {
                    QPolygonF poligono;
                    if (direita)
                        poligono << QPointF(0, h) << QPointF(t, h) << QPointF(w, 0) << QPointF(w - t, 0);
                    else
                        poligono << QPointF(0, 0) << QPointF(t, 0) << QPointF(w, h) << QPointF(w - t, h);
                    QPainterPath caminho;
                    caminho.addPolygon(poligono);
                    p.fillPath(caminho, branco && tinta == Qt::black ? QColor(Qt::white) : tinta);
                });
            };
        }
    }

    // ---- graphics ----
    void desenhaGrafico(const QImage &mono, int mx, int my)
    {
        const QRectF caixa(0, 0, qreal(mono.width()) * mx, qreal(mono.height()) * my);
        adiciona(caixa, caixa.bottomLeft(), Orientacao::Normal, [mono, caixa](QPainter &p, const QColor &tinta) {
            p.drawImage(caixa, comoMascara(mono, tinta));
        });
    }

    void graficoCampo()
    {
        // ^GFa,b,c,d,data: the data is read apart, binary data may hold any byte
        QList<QByteArray> ps;
        QByteArray atual;
        while (m_pos < m_in.size() && ps.size() < 4 && !ehPrefixo(m_in[m_pos])) {
            const char c = m_in[m_pos++];
            if (c == m_delimitador) {
                ps.append(atual.trimmed());
                atual.clear();
            } else if (c != '\r' && c != '\n') {
                atual.append(c);
            }
        }
        if (ps.size() < 4) {
            ps.append(atual.trimmed());
            aviso(QStringLiteral("^GF sem dados"));
            return;
        }
        const char formato = char(std::toupper(static_cast<unsigned char>(p(ps, 0).isEmpty() ? 'A' : p(ps, 0).at(0))));
        const int bytesBinarios = inteiro(p(ps, 1), 0, 0, GraficoZpl::LimiteBytes + 1);
        const int total = inteiro(p(ps, 2), bytesBinarios, 0, GraficoZpl::LimiteBytes + 1);
        const int porLinha = inteiro(p(ps, 3), 0, 0, GraficoZpl::LimiteBytes + 1);
        GraficoZpl::Resultado g;
        if (formato == 'B' || formato == 'C') {
            const qsizetype n = std::min<qsizetype>(bytesBinarios, m_in.size() - m_pos);
            const QByteArrayView bin = m_in.sliced(m_pos, n);
            m_pos += n;
            if (formato == 'C') {
                aviso(QStringLiteral("^GF em binário compactado não suportado"));
                return;
            }
            g = GraficoZpl::decodificaBinario(bin, total, porLinha);
        } else {
            g = GraficoZpl::decodificaTexto(ateProximoComando(), total, porLinha);
        }
        if (!g.erro.isEmpty()) {
            aviso(QStringLiteral("^GF: %1").arg(g.erro));
            return;
        }
        m_campo.desenhoSemDados = true;
        const QImage img = g.imagem;
        m_campo.desenho = [this, img](const QByteArray &) { desenhaGrafico(img, 1, 1); };
    }

    void armazenaGrafico()
    {
        // ~DGd:o.x,t,w,data
        const auto ps = parametros(ateProximoComando(), 4);
        const QString nome = nomeGrafico(p(ps, 0));
        const GraficoZpl::Resultado g = GraficoZpl::decodificaTexto(
            p(ps, 3), inteiro(p(ps, 1), 0, 0, GraficoZpl::LimiteBytes + 1),
            inteiro(p(ps, 2), 0, 0, GraficoZpl::LimiteBytes + 1));
        if (!g.erro.isEmpty()) {
            aviso(QStringLiteral("~DG %1: %2").arg(nome, g.erro));
            return;
        }
        const qsizetype tamanho = g.imagem.sizeInBytes();
        const qsizetype anterior = m_r.m_graficos.contains(nome) ? m_r.m_graficos.value(nome).sizeInBytes() : 0;
        if (m_r.m_bytesGraficos - anterior + tamanho > RenderizadorZpl::LimiteMemoriaGraficos) {
            aviso(QStringLiteral("~DG %1: memória de gráficos cheia").arg(nome));
            return;
        }
        m_r.m_bytesGraficos += tamanho - anterior;
        m_r.m_graficos.insert(nome, g.imagem);
    }

    void apagaGraficos(const QByteArray &args)
    {
        const QString nome = nomeGrafico(parametros(args).value(0));
        const QRegularExpression padrao(QRegularExpression::wildcardToRegularExpression(nome));
        for (auto it = m_r.m_graficos.begin(); it != m_r.m_graficos.end();) {
            if (padrao.match(it.key()).hasMatch()) {
                m_r.m_bytesGraficos -= it->sizeInBytes();
                it = m_r.m_graficos.erase(it);
            } else {
                ++it;
            }
        }
    }

    void chamaGrafico(const QByteArray &cmd, const QList<QByteArray> &ps)
    {
        const QString nome = nomeGrafico(p(ps, 0));
        const int mx = cmd == "XG" ? inteiro(p(ps, 1), 1, 1, 10) : 1;
        const int my = cmd == "XG" ? inteiro(p(ps, 2), 1, 1, 10) : 1;
        m_campo.desenhoSemDados = true;
        m_campo.desenho = [this, nome, mx, my, cmd](const QByteArray &) {
            const auto it = m_r.m_graficos.constFind(nome);
            if (it == m_r.m_graficos.constEnd()) {
                aviso(QStringLiteral("^%1: gráfico %2 não encontrado").arg(QString::fromLatin1(cmd), nome));
                return;
            }
            desenhaGrafico(*it, mx, my);
        };
    }

    RenderizadorZpl &m_r;
    QByteArrayView m_in;
    qsizetype m_pos = 0;
    ResultadoZpl m_res;
    QSet<QString> m_avisosDados;
    QStringList m_avisosEtiqueta;

    char m_circunflexo = '^', m_til = '~', m_delimitador = ',';
    bool m_dentro = false;
    qsizetype m_inicio = 0;
    QList<Operacao> m_ops;
    Campo m_campo;
    QPoint m_lh;
    int m_ls = 0;
    bool m_lr = false, m_invertida = false, m_espelhada = false, m_utf8 = false;
    int m_pw = -1, m_ll = -1;
    Orientacao m_fw = Orientacao::Normal;
    Fonte m_cf;
    CodigoBarras m_by;
};

RenderizadorZpl::RenderizadorZpl(int dpi) : m_dpi(dpi > 0 ? dpi : 203) {}

int RenderizadorZpl::dpiDaResolucao(const QString &codigo)
{
    if (codigo == QLatin1String("1")) return 203;
    if (codigo == QLatin1String("2")) return 300;
    if (codigo == QLatin1String("3")) return 600;
    return 0;
}

ResultadoZpl RenderizadorZpl::renderiza(QByteArrayView zpl)
{
    return InterpretadorZpl(*this, zpl).executa();
}

QStringList RenderizadorZpl::graficosArmazenados() const
{
    QStringList nomes = m_graficos.keys();
    nomes.sort();
    return nomes;
}
