/*
 * Interprets a stream of ZPL commands and paints each label into a one-bit image; a separate
 * splitter cuts incoming bytes after a complete ^XZ. Each renderiza call runs a new interpreter,
 * whose commands gather settings in the open field. Closing a field queues a paint operation, and
 * closing the label computes its size and runs the queue in order. Stored graphics and the current
 * prefix characters live in the renderer, so they carry over to later calls. The splitter follows
 * prefix changes by itself and must see the bytes in stream order.
 */
#include "RenderizadorZpl.h"

#include "Code128Zpl.h"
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
#include <utility>
#include <vector>

namespace {

// Default bounds for numbers read by inteiro. They keep sums such as origin + label home + shift
// (at most about 96000) far from int overflow.
constexpr int LimiteCoordenada = 32000;
constexpr int LimiteLargura = RenderizadorZpl::LimiteLargura;
constexpr int LimiteComprimento = RenderizadorZpl::LimiteComprimento;
constexpr int LimiteFonte = 1500;

enum class Orientacao { Normal, Rotada, Invertida, Baixo };

// Degrees for QTransform::rotate, which turns clockwise here because y grows downwards.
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

// No value for an empty parameter or an unknown letter, so callers can tell "not given" from an
// explicit N and fall back on ^FW or keep what was set.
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

// No value means the name has no matrix here, and EstiloTexto then uses the scalable font.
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

// A font as a field uses it: measures and draws one line of text in dots. Widths are sums of
// per-character advances (kerning is off), so measuring and wrapping are linear in the text.
class EstiloTexto
{
public:
    // For bitmap fonts the height picks a whole multiple, and a missing width follows it. Font A
    // at height 20: 20 / 9 rounds to 2, giving 18 dots of height, a 10-dot cell and a 12-dot
    // pitch.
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
            // Zero means "not given": the height falls back to 9 and the width to the height.
            m_altura = altura > 0 ? altura : 9;
            m_larguraCelula = largura > 0 ? largura : m_altura;
        }
        m_altura = std::clamp(m_altura, 1, LimiteFonte);
        m_larguraCelula = std::clamp(m_larguraCelula, 1, LimiteFonte);
        const Base &b = base(m_bitmap);
        // Scales the reference font's line height to the wanted one. For scalable fonts the width
        // then works relative to the height: 40 high and 20 wide draws characters at half their
        // natural width.
        m_sy = m_altura / b.altura;
        // scalable fonts: a width equal to the height is the font's own proportion
        m_sx = m_bitmap ? m_larguraCelula / b.avancoM : m_sy * m_larguraCelula / m_altura;
    }

    qreal altura() const { return m_altura; }
    qreal ascendente() const { return base(m_bitmap).ascendente * m_sy; }
    // From one character's start to the next one's.
    qreal avanco(QChar c) const { return m_bitmap ? qreal(m_passo) : base(false).avanco(c) * m_sx; }
    // Added to the sum of advances for a text's width (a bitmap cell is narrower than its pitch).
    qreal ajuste() const { return m_bitmap ? qreal(m_larguraCelula - m_passo) : 0; }
    qreal largura(QStringView t) const
    {
        if (t.isEmpty())
            return 0;
        // The last character adds its cell but not the gap after it: three characters at pitch 12
        // and cell 10 take 2 * 12 + 10 = 34 dots.
        if (m_bitmap)
            return qreal(m_passo) * (t.size() - 1) + m_larguraCelula;
        qreal w = 0;
        for (QChar c : t)
            w += avanco(c);
        return w;
    }
    // Draws only the characters that fall on the painter's device: a field far longer than the
    // label costs its measuring, not its drawing.
    void desenha(QPainter &p, QStringView t, qreal x, qreal linhaBase) const
    {
        // The device rectangle mapped back into the field's own coordinates, so the clipping below
        // works along the text whatever the field's rotation.
        const QRectF visivel = p.transform().inverted().mapRect(QRectF(0, 0, p.device()->width(), p.device()->height()));
        qsizetype de = 0;
        qreal xDe = x;
        // Skips characters that end before the visible area while moving xDe along, so the first
        // one drawn still lands at its true position.
        while (de < t.size() && xDe + avanco(t[de]) < visivel.left()) {
            xDe += avanco(t[de]);
            ++de;
        }
        qsizetype ate = de;
        for (qreal xa = xDe; ate < t.size() && xa <= visivel.right(); ++ate)
            xa += avanco(t[ate]);
        if (ate <= de)
            return;
        const QString parte = t.sliced(de, ate - de).toString();
        const Base &b = base(m_bitmap);
        p.setFont(b.fonte);
        if (!m_bitmap) {
            p.save();
            p.translate(xDe, linhaBase);
            p.scale(m_sx, m_sy);
            p.drawText(QPointF(0, 0), parte);
            p.restore();
            return;
        }
        // Drawn one by one at the matrix pitch, because the reference font's own advance does not
        // match the pitch of the bitmap font being imitated.
        for (qsizetype i = 0; i < parte.size(); ++i) {
            p.save();
            p.translate(xDe + qreal(m_passo) * i, linhaBase);
            p.scale(m_sx, m_sy);
            p.drawText(QPointF(0, 0), QString(parte.at(i)));
            p.restore();
        }
    }

private:
    struct Base
    {
        QFont fonte;
        QFontMetricsF metricas;
        qreal altura, ascendente, avancoM;
        // A negative entry means not measured yet. It is mutable because the shared reference
        // fonts are handed out as const and the cache fills during measuring.
        mutable std::vector<float> avancos = std::vector<float>(0x10000, -1.f);  // per UTF-16 unit, filled on use
        qreal avanco(QChar c) const
        {
            float &a = avancos[c.unicode()];
            if (a < 0)
                a = float(metricas.horizontalAdvance(c));
            return a;
        }
    };
    // Reference fonts at 100 px; fields scale them with the painter (no anti-aliasing: a thermal
    // printer has no grey).
    static const Base &base(bool bitmap)
    {
        // These statics are built on the first call, by which time Qt needs its application object
        // to exist.
        static const auto cria = [](const QString &familia, QFont::Stretch largura) {
            QFont f(familia);
            f.setPixelSize(100);
            f.setBold(true);
            f.setStretch(largura);
            f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::ForceOutline));
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setKerning(false);
            QFontMetricsF m(f);
            // The reference height is ascent plus descent, so a text scaled to a field's height
            // keeps its descenders inside the box.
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
    // Maps the local box and the painter from field dots to label dots, rotation included.
    QTransform posicao;
    QRectF caixa;
    bool reverso = false;
    // Runs in fechaEtiqueta, after the field that queued it has been reset, so it must hold copies
    // of what it needs and not refer to m_campo. The ink is white for reverse fields and black
    // otherwise.
    std::function<void(QPainter &, const QColor &tinta)> pinta;
};

// Text that is empty or not a whole number gives padrao unclamped, which lets callers pass a
// marker such as -1; a parsed number is clamped, so with the default bounds "50000" becomes 32000.
int inteiro(const QByteArray &p, int padrao, int minimo = -LimiteCoordenada, int maximo = LimiteCoordenada)
{
    bool ok = false;
    const int v = p.trimmed().toInt(&ok);
    return ok ? std::clamp(v, minimo, maximo) : padrao;
}

// Anything but Y or N, an empty parameter included, keeps the default.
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
    // Looks for the dot after the device prefix, so a name with its own extension stays as given.
    if (!n.mid(2).contains(QLatin1Char('.')))
        n.append(QStringLiteral(".GRF"));
    return n;
}

// What a reader returns for a Code 128 of these values (start code first): the data, FNC1 after
// the start code marking GS1 data and later ones read as GS.
QByteArray dadosCode128(const QList<int> &valores, bool &gs1)
{
    using namespace Code128Zpl;
    gs1 = false;
    QByteArray out;
    if (valores.isEmpty())
        return out;
    // Replays the subset changes while collecting bytes. For the values 104, 33, 99, 12: start B,
    // 33 gives "A", 99 switches to C, and 12 gives the digits "12", so the result is "A12".
    int subconjunto = valores.first();  // InicioA, InicioB or InicioC
    bool troca = false;                 // shift: the next value in the other of A and B
    for (qsizetype i = 1; i < valores.size(); ++i) {
        const int v = valores[i];
        // A shift lasts for one value: the subset is chosen with it here and the flag is cleared
        // straight after, leaving subconjunto untouched.
        const int atual = troca ? (subconjunto == InicioA ? InicioB : InicioA) : subconjunto;
        troca = false;
        // Tested before the subsets because FNC1 has the same value in A, B and C.
        if (v == Fnc1) {
            if (i == 1)
                gs1 = true;
            else
                out.append('\x1d');
        } else if (atual == InicioC) {
            // Below 100 a value is a digit pair, 98 and 99 included, so subset C has to be handled
            // before the tests for CodigoC and Shift. Padding keeps the leading zero: 7 gives
            // "07".
            if (v < 100)
                out.append(QByteArray::number(v).rightJustified(2, '0'));
            else
                subconjunto = v == CodigoB ? InicioB : InicioA;
        } else if (v == CodigoC) {
            subconjunto = InicioC;
        } else if (v == Shift) {
            troca = true;
        } else if (atual == InicioA) {
            // Subset A holds the characters 32 to 95 first and the control characters 0 to 31
            // after them: 33 is "A", 73 is tab (9).
            if (v < 64)
                out.append(char(v + 32));
            else if (v < 96)
                out.append(char(v - 64));
            else if (v == CodigoB)
                subconjunto = InicioB;
        } else {
            // Subset B runs straight through the characters 32 to 127, so 65 is "a". The remaining
            // function values add no byte.
            if (v < 96)
                out.append(char(v + 32));
            else if (v == CodigoA)
                subconjunto = InicioA;
        }
    }
    return out;
}

// Index 0 becomes transparent, so drawing touches nothing but the printed dots, in normal and in
// XOR mode. Changing the colour table detaches the copy, and a stored graphic keeps its own
// colours.
QImage comoMascara(const QImage &mono, const QColor &tinta)
{
    QImage m = mono;
    m.setColorTable({qRgba(0, 0, 0, 0), tinta.rgba()});
    return m;
}

} // namespace

// Makes one pass over one input and is then spent. Label settings are reset by abreEtiqueta and
// field settings by fechaCampo. Field commands outside ^XA and ^XZ are still parsed, but
// fechaCampo discards the result.
class InterpretadorZpl
{
public:
    InterpretadorZpl(RenderizadorZpl &r, QByteArrayView zpl)
        : m_r(r), m_in(zpl), m_circunflexo(r.m_prefixos.formato), m_til(r.m_prefixos.controle),
          m_delimitador(r.m_prefixos.delimitador)
    {
    }

    ResultadoZpl executa()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c != m_circunflexo && c != m_til) {
                ++m_pos;  // text between commands (line breaks) is not printed
                continue;
            }
            // The position of the prefix itself, so a label's recorded start includes its ^XA in
            // full.
            const qsizetype inicio = m_pos++;
            comando(c, inicio);
        }
        // Data that ends early still produces a label, reaching to the end of the input.
        if (m_dentro) {
            aviso(QStringLiteral("Etiqueta sem ^XZ no fim dos dados"));
            fechaEtiqueta(m_in.size());
        }
        // Handed back so the next call starts with the prefixes this input left in force.
        m_r.m_prefixos = {m_circunflexo, m_til, m_delimitador};
        return std::move(m_res);
    }

private:
    // ---- reading ----
    bool ehPrefixo(char c) const { return c == m_circunflexo || c == m_til; }
    // Next significant byte, line breaks skipped even between the letters of a command; '\0' at
    // the end of the input.
    char proximo()
    {
        while (m_pos < m_in.size() && (m_in[m_pos] == '\r' || m_in[m_pos] == '\n'))
            ++m_pos;
        return m_pos < m_in.size() ? m_in[m_pos++] : '\0';
    }
    // Bytes up to the next command, line breaks dropped (the printer ignores them).
    QByteArray ateProximoComando()
    {
        // Stops in front of the prefix without consuming it, so the main loop finds the next
        // command there.
        QByteArray t;
        while (m_pos < m_in.size() && !ehPrefixo(m_in[m_pos])) {
            const char c = m_in[m_pos++];
            if (c != '\r' && c != '\n')
                t.append(c);
        }
        return t;
    }
    // Gives at least one piece, even for empty text. With maximo set, the last piece keeps its
    // delimiters: "A,8,1,FF,:" with a maximum of 4 ends in "FF,:".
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
    // A missing parameter reads as empty, which inteiro and sim turn into their defaults.
    static QByteArray p(const QList<QByteArray> &ps, int i) { return i < ps.size() ? ps[i] : QByteArray(); }

    // Spreads a warning over three lists: once for the whole input, once for the open label, and
    // on the field being drawn if there is one. The first two drop repeats.
    void aviso(const QString &t)
    {
        if (!m_avisosDados.contains(t)) {
            m_avisosDados.insert(t);
            m_res.avisos.append(t);
        }
        if (m_dentro && !m_avisosEtiqueta.contains(t))
            m_avisosEtiqueta.append(t);
        if (m_registro)
            m_registro->avisos.append(t);
    }

    // ---- commands ----
    void comando(char prefixo, qsizetype inicio)
    {
        const char c1 = char(std::toupper(static_cast<unsigned char>(proximo())));
        if (c1 == 'A') {
            // ^A is the one command of one letter: the font name follows it
            const char fonte = proximo();
            // Any font character but '@' ends the command name at one letter; "A@" is an ordinary
            // two-letter command and continues below.
            if (fonte != '@') {
                if (fonte == '\0')
                    return;
                if (ehPrefixo(fonte)) {
                    // The prefix belongs to the next command, so it is put back for the main loop.
                    --m_pos;
                    return;
                }
                fonteCampo(QChar::fromLatin1(fonte), parametros(ateProximoComando()));
                return;
            }
            // Puts '@' back so it is read again as the second letter.
            --m_pos;
        }
        char c2 = proximo();
        if (ehPrefixo(c2)) {  // a command cut short: the next one starts here
            --m_pos;
            c2 = ' ';
        }
        c2 = char(std::toupper(static_cast<unsigned char>(c2)));
        const QByteArray cmd = QByteArray(1, c1) + c2;
        // Taken before any parameter text is consumed, so a label closed by ^XZ ends right after
        // the Z and not after the text that follows it.
        const qsizetype fimComando = m_pos;
        const QString nome = QLatin1Char(prefixo == m_til ? '~' : '^') + QString::fromLatin1(cmd);

        // These commands read their own data and must return before the general split below: field
        // text may contain the delimiter, and binary graphic data may contain prefix bytes. A
        // second ^FD in the same field replaces the first.
        if (cmd == "FD" || cmd == "FV") { m_campo.dados = ateProximoComando(); return; }
        if (cmd == "FX") { ateProximoComando(); return; }
        if (cmd == "GF") { graficoCampo(); return; }
        if (cmd == "DG") { armazenaGrafico(); return; }
        if (cmd == "CC" || cmd == "CT" || cmd == "CD") {
            // the new character is the one right after the command
            const char novo = proximo();
            // Takes effect at once, inside or outside a label, so the next read already uses the
            // new character.
            if (novo != '\0' && novo != ' ')
                (cmd == "CC" ? m_circunflexo : cmd == "CT" ? m_til : m_delimitador) = novo;
            return;
        }
        const QByteArray args = ateProximoComando();
        const auto ps = parametros(args);

        if (cmd == "XA") { abreEtiqueta(inicio); return; }
        if (cmd == "XZ") { if (m_dentro) fechaEtiqueta(fimComando); return; }
        if (cmd == "ID") { apagaGraficos(args); return; }
        // These three values make field bytes read as UTF-8; other values mean Latin-1.
        if (cmd == "CI") { m_utf8 = QList<int>{28, 29, 30}.contains(inteiro(p(ps, 0), 0)); return; }

        // A coordinate left out keeps its current value, whereas ^LS and ^LT without a number go
        // back to zero.
        if (cmd == "LH") { m_lh = QPoint(inteiro(p(ps, 0), m_lh.x()), inteiro(p(ps, 1), m_lh.y())); return; }
        if (cmd == "LS") { m_ls = inteiro(p(ps, 0), 0); return; }
        if (cmd == "LT") { m_lt = inteiro(p(ps, 0), 0, -120, 120); return; }
        if (cmd == "LR") { m_lr = sim(p(ps, 0), false); return; }
        if (cmd == "PO") { m_invertida = p(ps, 0).trimmed().toUpper() == "I"; return; }
        if (cmd == "PM") { m_espelhada = sim(p(ps, 0), false); return; }
        // m_pw and m_ll count as not set while they are zero or less; fechaEtiqueta then derives
        // that side from the content.
        if (cmd == "PW") { m_pw = limiteTamanho(inteiro(p(ps, 0), m_pw), LimiteLargura, nome); return; }
        if (cmd == "LL") { m_ll = limiteTamanho(inteiro(p(ps, 0), m_ll), LimiteComprimento, nome); return; }
        if (cmd == "FW") { m_fw = orientacaoDe(p(ps, 0)).value_or(m_fw); return; }
        if (cmd == "CF") {
            m_cf.nome = p(ps, 0).isEmpty() ? m_cf.nome : QChar::fromLatin1(p(ps, 0).at(0));
            m_cf.altura = inteiro(p(ps, 1), m_cf.altura, 0, LimiteFonte);
            // A new height without a width resets the width to 0, meaning "follow the height".
            // After "^CF0,30,20", "^CF0,40" gives 40 and 0; keeping the 20 would squeeze the text.
            m_cf.largura = inteiro(p(ps, 2), p(ps, 1).isEmpty() ? m_cf.largura : 0, 0, LimiteFonte);
            return;
        }
        if (cmd == "BY") {
            m_by.modulo = inteiro(p(ps, 0), m_by.modulo, 1, 10);
            bool ok = false;
            const double razao = p(ps, 1).trimmed().toDouble(&ok);
            // Rounded to tenths and held between 2 and 3: 2.56 becomes 2.6 and 3.5 becomes 3.0.
            // Unreadable text leaves the ratio as it was.
            if (ok)
                m_by.razao = std::clamp(std::round(razao * 10) / 10, 2.0, 3.0);
            m_by.altura = inteiro(p(ps, 2), m_by.altura, 1, LimiteComprimento);
            return;
        }
        if (cmd == "FO" || cmd == "FT") {
            // Without data or a drawing the open field is kept, so a repeated origin just moves
            // it, and a font or orientation given before the origin still applies.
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
            // The name '0' has no bitmap matrix, so EstiloTexto takes the scalable font; the font
            // file parameter is not read.
            m_campo.fonte = Fonte{QLatin1Char('0'), inteiro(p(ps, 1), 0, 0, LimiteFonte), inteiro(p(ps, 2), 0, 0, LimiteFonte)};
            return;
        }
        if (cmd == "FB") {
            Bloco b;
            // Width 0 turns wrapping off in quebraLinhas. The line count is at least 1 because the
            // drawing code uses linhas - 1 as the last line's index; the spacing may be negative
            // to pull lines together.
            b.largura = inteiro(p(ps, 0), 0, 0, LimiteLargura);
            b.linhas = inteiro(p(ps, 1), 1, 1, 9999);
            b.espaco = inteiro(p(ps, 2), 0, -9999, 9999);
            b.justificacao = p(ps, 3).trimmed().toUpper().left(1);
            m_campo.bloco = b;
            return;
        }
        if (cmd == "FH") {
            const QByteArray t = args.trimmed();
            // Only remembered here. Decoding waits for fechaCampo, so ^FH works before or after
            // the ^FD it applies to.
            m_campo.indicadorHex = t.isEmpty() ? '_' : t[0];
            return;
        }
        if (cmd == "FR") { m_campo.reverso = true; return; }
        if (cmd == "FS") { fechaCampo(); return; }
        if (cmd == "BC" || cmd == "B3" || cmd == "BE" || cmd == "BU" || cmd == "B2" || cmd == "BQ" || cmd == "BX"
            || cmd == "B7") {
            codigoCampo(cmd, ps);
            return;
        }
        if (cmd == "GB" || cmd == "GC" || cmd == "GD" || cmd == "GE") { formaCampo(cmd, ps); return; }
        if (cmd == "XG" || cmd == "IM") { chamaGrafico(cmd, ps); return; }
        // The unit D, or none, falls through to the silent list below.
        if (cmd == "MU" && !args.trimmed().isEmpty() && args.trimmed().toUpper() != "D") {
            aviso(QStringLiteral("Unidade de medida diferente de pontos ignorada: %1").arg(nome));
            return;
        }
        // Known commands that leave the image unchanged, skipped without a warning. Anything that
        // reaches this point and is not listed is reported as unknown.
        static const QSet<QByteArray> semDesenho = {
            "PQ", "PR", "MD", "MN", "MT", "MM", "MU", "JM", "SD", "TA", "JS", "JU", "JA", "HS",
            "HI", "HH", "XB", "JZ", "MF", "SZ", "JT", "KD", "PH", "PP", "PS", "ST", "FN", "PF", "ML",
            "MP", "JB", "RO", "SS", "CM", "JO", "NC", "JE", "HM", "HQ", "WC", "WD"};
        if (!semDesenho.contains(cmd))
            aviso(QStringLiteral("Comando desconhecido ignorado: %1").arg(nome));
    }

    // Cuts a declared size to the limit and records a warning; values up to the limit pass
    // through, the "not set" marker included.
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
    struct CodigoBarras { int modulo = 2; double razao = 3.0; int altura = 10; };
    // What the commands before one ^FS have gathered. The optional members keep "not given" apart
    // from a real value, so font and orientation can fall back on ^CF and ^FW, and an empty ^FD
    // still counts as data.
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
        // True for shapes and graphics, which draw at ^FS without any ^FD; a barcode leaves it
        // false and is skipped when no data came.
        bool desenhoSemDados = false;
    };

    void abreEtiqueta(qsizetype inicio)
    {
        if (m_dentro) {
            // The warning comes before the close so that it lands on the label left open. That
            // label is still produced and ends where the new ^XA begins.
            aviso(QStringLiteral("^XA sem ^XZ antes da etiqueta seguinte"));
            fechaEtiqueta(inicio);
        }
        m_dentro = true;
        m_inicio = inicio;
        // Back to defaults for the new label. Prefix characters, stored graphics and the
        // input-wide warnings are not touched, since they outlive a label.
        m_avisosEtiqueta.clear();
        m_ops.clear();
        m_campo = Campo();
        m_campos.clear();
        m_lh = QPoint();
        m_ls = m_lt = 0;
        m_lr = m_invertida = m_espelhada = false;
        m_pw = m_ll = -1;
        m_fw = Orientacao::Normal;
        m_cf = Fonte();
        m_by = CodigoBarras();
        m_utf8 = false;
    }

    void fechaEtiqueta(qsizetype fim)
    {
        // Has to happen while m_dentro is still true, because fechaCampo draws nothing outside a
        // label.
        if (m_campo.temOrigem && (m_campo.dados || m_campo.desenho))
            fechaCampo();
        m_dentro = false;
        QRectF extensao;
        // Joins the boxes after rotation and placement; this decides a side the label did not
        // declare.
        for (const Operacao &op : m_ops)
            extensao |= op.posicao.mapRect(op.caixa);
        // A twenty-fifth of an inch, about 1 mm, added only to a side sized by its content: at 203
        // dpi it is 8 dots, so content ending at 299.2 gives 300 + 8 = 308.
        const int margem = std::max(1, m_r.m_dpi / 25);
        auto tamanho = [&](int definido, qreal conteudo, int limite) {
            if (definido > 0)
                return definido;
            return std::clamp(int(std::ceil(conteudo)) + margem, 1, limite);
        };
        const int w = tamanho(m_pw, extensao.right(), LimiteLargura);
        const int h = tamanho(m_ll, extensao.bottom(), LimiteComprimento);
        QImage img(w, h, QImage::Format_RGB32);
        // Without an image no label is appended to the result; the warning is all that remains of
        // it.
        if (img.isNull()) {
            aviso(QStringLiteral("Sem memória para a etiqueta de %1 x %2 pontos").arg(w).arg(h));
            return;
        }
        img.fill(Qt::white);
        // Dots per inch to dots per metre, 0.0254 m being one inch: 203 gives 7992.
        const qreal resolucao = m_r.m_dpi / 0.0254;
        img.setDotsPerMeterX(int(resolucao));
        img.setDotsPerMeterY(int(resolucao));
        {
            // The painter lives in its own block because it must be finished before the image is
            // turned, mirrored or converted below.
            QPainter pintor(&img);
            pintor.setRenderHint(QPainter::Antialiasing, false);
            pintor.setRenderHint(QPainter::TextAntialiasing, false);
            pintor.setRenderHint(QPainter::SmoothPixmapTransform, false);
            for (const Operacao &op : m_ops) {
                pintor.save();
                pintor.setTransform(op.posicao);
                // reverse fields flip every dot they cover: white XOR on an opaque image
                const bool reverso = op.reverso || m_lr;
                // White XOR white gives black and white XOR black gives white, so a reverse text
                // over a black box shows up white, and over bare paper black. Queue order matters:
                // the box has to be painted first.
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
                                m_inicio, fim, m_avisosEtiqueta, std::exchange(m_campos, {}), m_pw, m_ll});
        m_ops.clear();
    }

    // ---- fields ----
    void fonteCampo(QChar nome, const QList<QByteArray> &ps)
    {
        if (const auto o = orientacaoDe(p(ps, 0)))
            m_campo.orientacao = o;
        const int h = inteiro(p(ps, 1), 0, 0, LimiteFonte);
        const int w = inteiro(p(ps, 2), 0, 0, LimiteFonte);
        // A missing height comes from ^CF if that names the same font: after "^CF0,40", "^A0N" is
        // 40 high. For another font it stays 0 and EstiloTexto picks its default.
        m_campo.fonte = Fonte{nome, h > 0 ? h : (m_cf.nome == nome ? m_cf.altura : 0), w};
    }

    // ^FH: the indicator and two hexadecimal digits stand for that byte.
    QByteArray dadosDecodificados(const QByteArray &bruto) const
    {
        // Works on bytes, before texto decodes them, so with UTF-8 on the sequence "_C3_A9"
        // becomes the single letter "é".
        if (!m_campo.indicadorHex)
            return bruto;
        const char ind = *m_campo.indicadorHex;
        QByteArray out;
        out.reserve(bruto.size());
        for (qsizetype i = 0; i < bruto.size(); ++i) {
            // An indicator without two hexadecimal digits after it stays in the data as an
            // ordinary character, also at the very end.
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
        // ^LS shifts the whole format left, ^LT down (up when negative)
        const QPointF origem(m_campo.x + m_lh.x() - m_ls, m_campo.y + m_lh.y() + m_lt);
        QTransform rot;
        rot.rotate(angulo(o));
        QTransform t;
        // Qt applies the factors from left to right: the anchor moves to zero, the box turns
        // around it, and it then goes to the origin. The anchor therefore stays on the ^FT point
        // in each orientation.
        if (m_campo.baseTexto) {
            t = QTransform::fromTranslate(-ancora.x(), -ancora.y()) * rot
                * QTransform::fromTranslate(origem.x(), origem.y());
        } else {
            // Rotation moves the box away from its corner, so its new top left is measured and
            // cancelled. A 100 x 20 box turned by 90 degrees spans x from -20 to 0; with origin x
            // = 50 it shifts by 70 and covers 50 to 70.
            const QRectF r = rot.mapRect(caixa);
            t = rot * QTransform::fromTranslate(origem.x() - r.left(), origem.y() - r.top());
        }
        // Joined, not assigned, so a field that placed several boxes would record the area of them
        // all.
        if (m_registro)
            m_registro->caixa |= t.mapRect(caixa);
        m_ops.append({t, caixa, m_campo.reverso, std::move(pinta)});
    }

    // ^FS: draws the field (at 0,0 when it has no origin) and starts a fresh one.
    void fechaCampo()
    {
        if (m_dentro) {
            const QByteArray dados = dadosDecodificados(m_campo.dados.value_or(QByteArray()));
            CampoZpl registro;
            registro.comando = QStringLiteral("^FD");
            registro.texto = texto(dados);
            registro.origem = QPointF(m_campo.x + m_lh.x() - m_ls, m_campo.y + m_lh.y() + m_lt);
            // While this is set, adiciona, aviso and the drawing functions write into the local
            // record. It must be null again before the record is moved into m_campos, or later
            // warnings would go through a dangling pointer.
            m_registro = &registro;
            bool desenhou = false;
            // A drawing command takes precedence over plain text; if it needs data and none came,
            // neither is drawn.
            if (m_campo.desenho) {
                if (m_campo.dados || m_campo.desenhoSemDados) {
                    m_campo.desenho(dados);
                    desenhou = true;
                }
            } else if (m_campo.dados) {
                campoTexto(registro.texto);
                desenhou = true;
            }
            m_registro = nullptr;
            // A field that drew nothing, such as an origin followed directly by ^FS, leaves no
            // record.
            if (desenhou)
                m_campos.append(std::move(registro));
        }
        // Also done outside a label, so settings given there do not leak into the first field of
        // the next one.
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
            // The anchor is the start of the baseline, so ^FT aligns the baseline and not the top
            // of the box. The closure copies the style and the text, because it runs when the
            // label closes.
            const qreal asc = e.ascendente();
            adiciona(QRectF(0, 0, e.largura(t), e.altura()), QPointF(0, asc), o,
                     [e, t, asc](QPainter &p, const QColor &tinta) {
                         p.setPen(tinta);
                         e.desenha(p, t, 0, asc);
                     });
            return;
        }
        const Bloco b = *m_campo.bloco;
        const QList<Linha> linhas = quebraLinhas(t, e, b.largura);
        if (m_registro) {
            // The declared number of lines and the number the text really wrapped into; the second
            // is larger when the text overflows its block.
            m_registro->linhasBloco = b.linhas;
            m_registro->linhasTexto = int(std::min<qsizetype>(linhas.size(), 99999));
        }
        const qreal passo = e.altura() + b.espaco;
        // Spacing counts between lines only: 3 lines of 18 dots with 2 between them take 54 + 4 =
        // 58. The box keeps this height however many lines the text has, and its anchor is the
        // last declared line's baseline.
        const qreal altura = b.linhas * e.altura() + (b.linhas - 1) * qreal(b.espaco);
        const qreal asc = e.ascendente();
        adiciona(QRectF(0, 0, b.largura, altura), QPointF(0, (b.linhas - 1) * passo + asc), o,
                 [e, linhas, b, passo, asc](QPainter &p, const QColor &tinta) {
                     p.setPen(tinta);
                     for (qsizetype i = 0; i < linhas.size(); ++i) {
                         // lines past the block's count print over its last line, as on the printer
                         const qreal y = std::min<qsizetype>(i, b.linhas - 1) * passo + asc;
                         const Linha &l = linhas[i];
                         const qreal sobra = b.largura - e.largura(l.texto);
                         // The test for a space guarantees at least two words, so the division by
                         // the number of gaps below cannot be by zero.
                         if (b.justificacao == "J" && !l.fimDoParagrafo && l.texto.contains(QLatin1Char(' '))) {
                             // justified: the room left goes into the spaces between words; a
                             // paragraph's last line stays on the left
                             const QStringList palavras = l.texto.split(QLatin1Char(' '));
                             // Three words with 12 dots to spare have two gaps, so 6 dots are
                             // added to each.
                             const qreal extra = sobra / (palavras.size() - 1);
                             qreal x = 0;
                             for (const QString &palavra : palavras) {
                                 e.desenha(p, palavra, x, y);
                                 // largura leaves out the gap after a word's last bitmap
                                 // character, and subtracting the negative ajuste puts it back. At
                                 // pitch 12 and cell 10, a three-letter word advances 34 + 12 + 2
                                 // = 48, four full pitches.
                                 x += e.largura(palavra) + e.avanco(QLatin1Char(' ')) - e.ajuste() + extra;
                             }
                             continue;
                         }
                         // Other justifications, and the lines that J does not stretch, start at
                         // the left edge.
                         qreal x = 0;
                         if (b.justificacao == "C")
                             x = sobra / 2;
                         else if (b.justificacao == "R")
                             x = sobra;
                         e.desenha(p, l.texto, x, y);
                     }
                 });
    }

    struct Linha
    {
        QString texto;
        bool fimDoParagrafo = false;
    };

    // Word wrap inside the block's width; "\&" starts a new line; a word longer than the block
    // is cut where it no longer fits. Each character is measured once.
    static QList<Linha> quebraLinhas(const QString &t, const EstiloTexto &e, int largura)
    {
        QList<Linha> linhas;
        const qreal espaco = e.avanco(QLatin1Char(' '));
        // A width of 0 means no limit. The sum of advances includes the gap after the last bitmap
        // character, which ajuste removes: three characters at pitch 12 and cell 10 fit a block of
        // 36 - 2 = 34 dots.
        auto cabe = [&](qreal avancos) { return largura <= 0 || avancos + e.ajuste() <= largura; };
        for (const QString &paragrafo : t.split(QStringLiteral("\\&"))) {
            QString linha;
            qreal larguraLinha = 0;  // sum of advances
            // Empty parts are skipped, so a run of spaces collapses into one and leading spaces
            // disappear.
            for (const QString &palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                qreal larguraPalavra = 0;
                for (QChar c : palavra)
                    larguraPalavra += e.avanco(c);
                if (cabe(linha.isEmpty() ? larguraPalavra : larguraLinha + espaco + larguraPalavra)) {
                    if (!linha.isEmpty()) {
                        linha += QLatin1Char(' ');
                        larguraLinha += espaco;
                    }
                    linha += palavra;
                    larguraLinha += larguraPalavra;
                    continue;
                }
                // The word starts a new line and is then placed character by character; if it fits
                // by itself it is never cut, and following words can still join its last piece.
                if (!linha.isEmpty())
                    linhas.append({linha, false});
                linha.clear();
                larguraLinha = 0;
                for (QChar c : palavra) {
                    const qreal a = e.avanco(c);
                    // A line takes at least one character even when the block is narrower than
                    // that, so the loop cannot produce empty lines without end.
                    if (!linha.isEmpty() && !cabe(larguraLinha + a)) {
                        linhas.append({linha, false});
                        linha.clear();
                        larguraLinha = 0;
                    }
                    linha += c;
                    larguraLinha += a;
                }
            }
            // Added even when empty, so two "\&" in a row leave a blank line, and empty text gives
            // one line.
            linhas.append({linha, true});
        }
        return linhas;
    }

    // ---- barcodes ----
    // How a symbol's modules become dots: the module width, the wide-to-narrow ratio of the
    // symbologies whose wide elements the layout sizes, the height of a bar or of a 2D row.
    struct Medidas
    {
        int modulo = 2;
        double razao = 3.0;
        bool razaoVariavel = false;
        int alturaBarras = 10;  // 1D symbols
        int alturaLinha = 0;    // PDF417 rows; 0 = square modules
    };

    void codigoCampo(const QByteArray &cmd, const QList<QByteArray> &ps)
    {
        using SimboloZpl::Tipo;
        const Orientacao o = orientacaoDe(p(ps, 0)).value_or(m_fw);
        // Default module of the 2D codes, scaled with resolution: 2 dots at 203 dpi, 3 at 300 and
        // 6 at 600.
        const int padrao2d = std::max(1, m_r.m_dpi / 100);
        Tipo tipo = Tipo::Code128;
        SimboloZpl::Opcoes opcoes;
        Medidas m;
        m.modulo = m_by.modulo;
        m.razao = m_by.razao;
        m.alturaBarras = m_by.altura;
        bool linhaTexto = true, textoAcima = false, digitoNoTexto = true;
        // Reads the three settings the linear codes share from the positions each command puts
        // them at. A missing height keeps the one from ^BY.
        auto linear = [&](int altura, int texto, int acima) {
            m.alturaBarras = inteiro(p(ps, altura), m.alturaBarras, 1, LimiteComprimento);
            linhaTexto = sim(p(ps, texto), true);
            textoAcima = sim(p(ps, acima), false);
        };
        Code128Zpl::Modo modo = Code128Zpl::Modo::Nenhum;
        char escape = 0;
        const QString nome = QStringLiteral("^") + QString::fromLatin1(cmd);
        if (cmd == "BC") {
            linear(1, 2, 3);
            modo = Code128Zpl::modoDe(p(ps, 5));
        } else if (cmd == "B3") {
            tipo = Tipo::Code39;
            // The check digit parameter comes first here, which moves the shared three one place
            // on.
            opcoes.digitoVerificador = sim(p(ps, 1), false);
            linear(2, 3, 4);
            // Code 39 has two element widths, so the ^BY ratio decides how wide the wide ones are;
            // Interleaved 2 of 5 below works the same way.
            m.razaoVariavel = true;
        } else if (cmd == "BE" || cmd == "BU") {
            tipo = cmd == "BE" ? Tipo::Ean13 : Tipo::UpcA;
            linear(1, 2, 3);
            digitoNoTexto = cmd == "BE" || sim(p(ps, 4), true);
        } else if (cmd == "B2") {
            tipo = Tipo::Interleaved2de5;
            linear(1, 2, 3);
            opcoes.digitoVerificador = sim(p(ps, 4), false);
            m.razaoVariavel = true;
        } else if (cmd == "BQ") {
            tipo = Tipo::Qr;
            m.modulo = inteiro(p(ps, 2), padrao2d, 1, 10);
            linhaTexto = false;
        } else if (cmd == "B7") {
            tipo = Tipo::Pdf417;
            // Height of one row, not of the whole symbol; without it the ^BY height is used.
            m.alturaLinha = inteiro(p(ps, 1), m_by.altura, 1, LimiteComprimento);
            opcoes.seguranca = inteiro(p(ps, 2), 0, 0, 8);
            opcoes.colunas = inteiro(p(ps, 3), 0, 0, 30);
            opcoes.linhas = inteiro(p(ps, 4), 0, 0, 90);
            opcoes.truncado = sim(p(ps, 5), false);
            linhaTexto = false;
        } else {  // BX
            tipo = Tipo::DataMatrix;
            m.modulo = inteiro(p(ps, 1), padrao2d, 1, 30);
            const QByteArray qualidade = p(ps, 2).trimmed();
            if (!qualidade.isEmpty() && qualidade != "200") {
                aviso(QStringLiteral("^BX: DataMatrix ECC %1 não desenhado (só ECC 200)").arg(QString::fromLatin1(qualidade)));
                return;
            }
            opcoes.colunas = inteiro(p(ps, 3), 0, 0, 144);
            opcoes.linhas = inteiro(p(ps, 4), 0, 0, 144);
            escape = p(ps, 6).isEmpty() ? 0 : p(ps, 6).at(0);
            // Only an explicit 2 asks for the rectangular shape.
            opcoes.quadrado = inteiro(p(ps, 7), 1) != 2;
            linhaTexto = false;
        }
        m_campo.orientacao = o;
        // Runs from fechaCampo once the data is known. The settings are captured by value, since
        // ps and m are gone by then and a later ^BY must not alter this code.
        m_campo.desenho = [=, this](const QByteArray &bruto) {
            QByteArray dados = bruto;
            // A copy for this run, because the QR and DataMatrix header readers write into it.
            SimboloZpl::Opcoes op = opcoes;
            op.utf8 = m_utf8;
            SimboloZpl::Resultado s;
            CampoZpl *registro = m_registro;
            if (registro) {
                // Filled in before encoding, so a code that fails to encode still appears in the
                // records with its type and command.
                registro->tipo = CampoZpl::Tipo::Codigo;
                registro->comando = nome;
                registro->modulo = m.modulo;
            }
            bool gs1 = false;
            if (tipo == Tipo::Code128) {
                const Code128Zpl::Simbolo c = Code128Zpl::codifica(dados, modo);
                for (const QString &a : c.avisos)
                    aviso(QStringLiteral("%1: %2").arg(nome, a));
                s = SimboloZpl::code128(c.valores);
                s.textoLegivel = c.legivel;
                // From here dados holds what a scanner would return, rebuilt from the symbol
                // values, and no longer the field text with its invocation codes.
                dados = dadosCode128(c.valores, gs1);
            } else {
                if (tipo == Tipo::Ean13)
                    dados = dados.left(12);  // the printer computes the check digit
                else if (tipo == Tipo::UpcA)
                    dados = dados.left(11);
                else if (tipo == Tipo::Code39)
                    dados = dados.toUpper();
                else if (tipo == Tipo::Qr)
                    dados = dadosQr(dados, op);
                else if (tipo == Tipo::DataMatrix && escape)
                    dados = dadosDataMatrix(dados, escape, op);
                s = SimboloZpl::codifica(tipo, dados, op);
                gs1 = op.gs1;
                if (tipo == Tipo::Ean13 || tipo == Tipo::UpcA || tipo == Tipo::Interleaved2de5 || tipo == Tipo::Code39) {
                    // the check digits the symbol carries; Code 39's start and stop are not data
                    dados = s.textoLegivel.toLatin1();
                    // "*ABC*" becomes "ABC"; the size check keeps a lone "*" from counting as both
                    // ends.
                    if (tipo == Tipo::Code39 && dados.startsWith('*') && dados.endsWith('*') && dados.size() >= 2)
                        dados = dados.mid(1, dados.size() - 2);
                }
                // Comes after dados was taken from the full text, so a hidden check digit is
                // missing from the printed line but still present in dadosLidos.
                if (tipo == Tipo::UpcA && !digitoNoTexto)
                    s.textoLegivel.chop(1);
            }
            if (registro) {
                registro->simbologia = nomeLeitor(tipo) + (gs1 ? QStringLiteral(" GS1") : QString());
                registro->dadosLidos = dados;
            }
            // Tested after the record is complete: the caller gets the data and the warning
            // although nothing is drawn.
            if (!s.erro.isEmpty()) {
                aviso(QStringLiteral("%1: %2").arg(nome, s.erro));
                return;
            }
            desenhaSimbolo(s, tipo, m, linhaTexto, textoAcima, o);
        };
    }

    static QString nomeLeitor(SimboloZpl::Tipo tipo)
    {
        using SimboloZpl::Tipo;
        switch (tipo) {
        case Tipo::Code128: return QStringLiteral("CODE-128");
        case Tipo::Code39: return QStringLiteral("CODE-39");
        case Tipo::Ean13: return QStringLiteral("EAN-13");
        case Tipo::UpcA: return QStringLiteral("UPC-A");
        case Tipo::Interleaved2de5: return QStringLiteral("I2/5");
        case Tipo::Qr: return QStringLiteral("QR-Code");
        case Tipo::DataMatrix: return QStringLiteral("DataMatrix");
        case Tipo::Pdf417: return QStringLiteral("PDF417");
        }
        return {};
    }

    // ^BQ data starts with the error correction level and the input mode: "QA,text", "HM,Atext".
    static QByteArray dadosQr(const QByteArray &d, SimboloZpl::Opcoes &op)
    {
        const qsizetype virgula = d.indexOf(',');
        // A header has at most two characters. With no comma among the first three positions, the
        // whole text is data and the options stay as they are.
        if (virgula < 0 || virgula > 2)
            return d;
        const QByteArray cab = d.left(virgula).toUpper();
        static const QByteArray niveis = "LMQH";
        // The level is the letter's position plus one: "QA,123" sets level 3 and leaves "123".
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

    // ^BX escape sequences (with the escape character the command names): "e1" FNC1 (first: GS1
    // data; later: a field separator, GS), "edNNN" the byte NNN, "e@".."e_" control characters,
    // "ee" the character itself; FNC2, FNC3, macros and padding are not encoded.
    static QByteArray dadosDataMatrix(const QByteArray &d, char escape, SimboloZpl::Opcoes &op)
    {
        QByteArray out;
        out.reserve(d.size());
        for (qsizetype i = 0; i < d.size(); ++i) {
            // An escape character with nothing after it is ordinary data.
            if (d[i] != escape || i + 1 >= d.size()) {
                out.append(d[i]);
                continue;
            }
            const char k = d[++i];
            if (k == escape) {
                out.append(k);
            } else if (k == '1') {
                // The first FNC1 is passed on as an option and adds no byte, so out stays empty;
                // the gs1 test makes a second one right behind it a separator.
                if (out.isEmpty() && !op.gs1)
                    op.gs1 = true;
                else
                    out.append('\x1d');
            } else if (k == 'd' && i + 3 < d.size() && std::isdigit(uchar(d[i + 1])) && std::isdigit(uchar(d[i + 2]))
                       && std::isdigit(uchar(d[i + 3]))) {
                // With "_" as the escape, "_d065" gives byte 65, "A". Values past 255 keep their
                // low eight bits, so 300 gives 44.
                out.append(char(d.mid(i + 1, 3).toInt() & 0xFF));
                i += 3;
            } else if (k >= '@' && k <= '_') {
                // Control characters by their distance from '@': "_@" is 0 and "_I" is 9, tab.
                out.append(char(k - '@'));
            } else if (!std::isdigit(uchar(k))) {
                // An unrecognised letter keeps its escape character, so text that merely contains
                // it is not lost; unhandled digits are dropped with it.
                out.append(escape);
                out.append(k);
            }
        }
        return out;
    }

    // Bars in dots: a run of one module is a narrow element; with a layout ratio, longer runs are
    // wide elements of ratio x module dots, otherwise they keep their length in modules.
    static QImage barrasEmPontos(const QImage &modulos, const Medidas &m, QList<int> *inicioModulo = nullptr)
    {
        const int n = modulos.width();
        // At least one dot more than a narrow element, so the two can be told apart after
        // rounding. Module 2 with ratio 2.5 gives 5.
        const int largo = std::max(m.modulo + 1, int(std::lround(m.modulo * m.razao)));
        QList<std::pair<bool, int>> elementos;
        int total = 0;
        for (int x = 0; x < n;) {
            const bool barra = modulos.pixelIndex(x, 0) == 1;
            int run = 0;
            // Measures a run of equal modules, bar or space, so that spaces are widened by the
            // same rule as bars.
            while (x + run < n && (modulos.pixelIndex(x + run, 0) == 1) == barra)
                ++run;
            // A run of three at module 2 becomes 6 dots, or 5 when the layout ratio of 2.5
            // applies.
            const int pontos = run == 1 ? m.modulo : m.razaoVariavel ? largo : run * m.modulo;
            if (inicioModulo)
                for (int k = 0; k < run; ++k)
                    inicioModulo->append(total + (pontos * k) / run);
            elementos.append({barra, pontos});
            total += pontos;
            x += run;
        }
        if (inicioModulo)
            inicioModulo->append(total);
        // One row high, as desenhaSimbolo stretches it to the bar height. At least one dot wide,
        // so an empty symbol still gives a valid image.
        QImage img(std::max(1, total), 1, QImage::Format_Mono);
        img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        img.fill(0);
        int x = 0;
        for (const auto &[barra, pontos] : elementos) {
            if (barra)
                for (int k = 0; k < pontos; ++k)
                    img.setPixel(x + k, 0, 1);
            x += pontos;
        }
        return img;
    }

    // 2D codes are scaled directly from their modules. Linear ones first go through
    // barrasEmPontos, because their elements need whole dot widths before the painter stretches
    // them vertically.
    void desenhaSimbolo(const SimboloZpl::Resultado &s, SimboloZpl::Tipo tipo, const Medidas &m, bool linhaTexto,
                        bool textoAcima, Orientacao o)
    {
        using SimboloZpl::Tipo;
        const int w = m.modulo;
        if (tipo == Tipo::Qr || tipo == Tipo::DataMatrix || tipo == Tipo::Pdf417) {
            const QImage modulos = s.modulos;
            const qreal largura = qreal(modulos.width()) * w;
            // Rows have their own height in PDF417; for the other two alturaLinha is 0 and modules
            // come out square.
            const qreal altura = qreal(modulos.height()) * (m.alturaLinha > 0 ? m.alturaLinha : w);
            // The product is computed in floating point, so it cannot overflow before this test.
            if (largura > LimiteLargura * 4 || altura > LimiteComprimento * 4) {
                aviso(QStringLiteral("Código de barras maior que a etiqueta não desenhado"));
                return;
            }
            adiciona(QRectF(0, 0, largura, altura), QPointF(0, altura), o, [=](QPainter &p, const QColor &tinta) {
                p.drawImage(QRectF(0, 0, largura, altura), comoMascara(modulos, tinta));
            });
            return;
        }
        QList<int> inicio;  // dot where each module starts
        const QImage barras = barrasEmPontos(s.modulos, m, &inicio);
        const qreal alturaBarras = m.alturaBarras;
        if (barras.width() > LimiteLargura * 4) {
            aviso(QStringLiteral("Código de barras maior que a etiqueta não desenhado"));
            return;
        }
        // the interpretation line: the bitmap font A magnified by the module width
        const EstiloTexto e(QLatin1Char('A'), 9 * w, 5 * w, m_r.m_dpi);
        const QString legivel = s.textoLegivel;
        // One module of space plus the text height. Zero also tells the closure below that no text
        // is wanted.
        const qreal alturaTexto = linhaTexto ? e.altura() + w : 0;
        const bool ean = tipo == Tipo::Ean13 || tipo == Tipo::UpcA;
        // The split layout relies on fixed module positions, which hold for exactly 95 modules.
        // Text above the bars, or any other width, goes through the general centred layout.
        if (ean && linhaTexto && !textoAcima && barras.width() == 95 * w) {
            desenhaEanUpc(barras, legivel, tipo == Tipo::UpcA, e, alturaBarras, w, o);
            return;
        }
        const qreal topoBarras = textoAcima ? alturaTexto : 0;
        const qreal largura = barras.width();
        // The anchor is the foot of the bars, not of the box, so with ^FT the text line hangs
        // below the origin.
        adiciona(QRectF(0, 0, largura, alturaBarras + alturaTexto), QPointF(0, topoBarras + alturaBarras), o,
                 [=](QPainter &p, const QColor &tinta) {
                     p.drawImage(QRectF(0, topoBarras, largura, alturaBarras), comoMascara(barras, tinta));
                     if (alturaTexto > 0) {
                         p.setPen(tinta);
                         const qreal x = (largura - e.largura(legivel)) / 2;
                         const qreal y = textoAcima ? e.ascendente() : alturaBarras + w + e.ascendente();
                         e.desenha(p, legivel, x, y);
                     }
                 });
    }

    // EAN-13 and UPC-A with their interpretation line as the symbology lays it out: the first
    // digit left of the bars (UPC-A: and the last right of them, both smaller), the others under
    // the two halves, seven modules each, and the guard bars (UPC-A: also the first and last
    // digit's bars) reaching down between them.
    void desenhaEanUpc(const QImage &barras, const QString &legivel, bool upc, const EstiloTexto &e, qreal alturaBarras,
                       int w, Orientacao o)
    {
        // Nine modules of room for the digit that stands beside the bars; UPC-A gets the same on
        // the right.
        const int margem = 9 * w;
        QImage longas = barras.copy();
        // Half-open module ranges that reach down. The centre guard starts after the left guard
        // and six digits, 3 + 6 * 7 = 45, and the right one at 50 + 42 = 92. UPC-A adds a digit of
        // 7 modules at each end, giving 10 and 85.
        const QList<std::pair<int, int>> faixas = upc ? QList<std::pair<int, int>>{{0, 10}, {45, 50}, {85, 95}}
                                                      : QList<std::pair<int, int>>{{0, 3}, {45, 50}, {92, 95}};
        for (int x = 0; x < longas.width(); ++x) {
            // Valid because these codes use no layout ratio, so each module is exactly w dots
            // wide.
            const int modulo = x / w;
            if (std::none_of(faixas.begin(), faixas.end(), [&](auto f) { return modulo >= f.first && modulo < f.second; }))
                longas.setPixel(x, 0, 0);
        }
        // One magnification step below the main text, except at module 1, where both are the same
        // size.
        const EstiloTexto pequena(QLatin1Char('A'), 9 * std::max(1, w - 1), 5 * std::max(1, w - 1), m_r.m_dpi);
        const qreal alturaTotal = alturaBarras + w + e.altura();
        const qreal largura = margem + barras.width() + (upc ? margem : 0);
        adiciona(QRectF(0, 0, largura, alturaTotal), QPointF(0, alturaBarras), o, [=](QPainter &p, const QColor &tinta) {
            p.drawImage(QRectF(margem, 0, barras.width(), alturaBarras), comoMascara(barras, tinta));
            p.drawImage(QRectF(margem, alturaBarras, longas.width(), 5 * w), comoMascara(longas, tinta));
            p.setPen(tinta);
            const qreal y = alturaBarras + w + e.ascendente();
            auto digito = [&](const EstiloTexto &f, int i, qreal centroModulos) {
                // A shorter text leaves out its missing digits, which is how a UPC-A with its
                // check digit switched off prints without the last one.
                if (i < legivel.size()) {
                    const QString c = legivel.mid(i, 1);
                    f.desenha(p, c, margem + centroModulos * w - f.largura(c) / 2, y);
                }
            };
            if (upc) {
                digito(pequena, 0, -4.5);
                // Digit centres in modules: digit 2 sits at 10 + 7 + 3.5 = 20.5. The second half
                // counts from 50, behind the centre guard.
                for (int i = 1; i <= 5; ++i) digito(e, i, 10 + 7 * (i - 1) + 3.5);
                for (int i = 6; i <= 10; ++i) digito(e, i, 50 + 7 * (i - 6) + 3.5);
                digito(pequena, 11, 95 + 4.5);
            } else {
                digito(e, 0, -4.5);
                for (int i = 1; i <= 6; ++i) digito(e, i, 3 + 7 * (i - 1) + 3.5);
                for (int i = 7; i <= 12; ++i) digito(e, i, 50 + 7 * (i - 7) + 3.5);
            }
        });
    }

    // ---- shapes ----
    void formaCampo(const QByteArray &cmd, const QList<QByteArray> &ps)
    {
        m_campo.desenhoSemDados = true;
        const QString comando = QStringLiteral("^") + QString::fromLatin1(cmd);
        // Called when the field is drawn and not now, because m_registro is null while commands
        // are being read.
        auto registra = [this, comando] {
            if (m_registro) {
                m_registro->tipo = CampoZpl::Tipo::Forma;
                m_registro->comando = comando;
            }
        };
        const int lim = LimiteComprimento;
        if (cmd == "GB") {
            const int t = inteiro(p(ps, 2), 1, 1, lim);
            // Sides are never smaller than the thickness, so "^GB0,100,3" is a solid vertical bar
            // 3 dots wide.
            const int w = std::max(inteiro(p(ps, 0), t, 0, lim), t);
            const int h = std::max(inteiro(p(ps, 1), t, 0, lim), t);
            const bool branco = p(ps, 3).trimmed().toUpper() == "W";
            const int arredonda = inteiro(p(ps, 4), 0, 0, 8);
            m_campo.desenho = [=, this](const QByteArray &) {
                registra();
                adiciona(QRectF(0, 0, w, h), QPointF(0, h), Orientacao::Normal, [=](QPainter &p, const QColor &tinta) {
                    // White applies to normal drawing. In a reverse field the ink is already white
                    // and has to stay so for the XOR to flip dots.
                    const QColor cor = branco && tinta == Qt::black ? QColor(Qt::white) : tinta;
                    // The degree 8 rounds by half the shorter side; degree 4 on a 100 x 60 box
                    // gives 4 * 60 / 16 = 15 dots.
                    const qreal raio = arredonda * std::min(w, h) / 16.0;
                    QPainterPath caminho;
                    caminho.addRoundedRect(QRectF(0, 0, w, h), raio, raio);
                    // Cuts out the inside only when some is left between the borders; otherwise
                    // the shape stays solid. The inner radius shrinks by the thickness so the
                    // border keeps its width around the corners.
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
            // A circle has no height parameter, so its thickness and colour come one position
            // earlier than an ellipse's.
            const int t = inteiro(p(ps, cmd == "GC" ? 1 : 2), 1, 1, lim);
            const int w = std::max(inteiro(p(ps, 0), 3, 3, lim), t);
            const int h = cmd == "GC" ? w : std::max(inteiro(p(ps, 1), 3, 3, lim), t);
            const bool branco = p(ps, cmd == "GC" ? 2 : 3).trimmed().toUpper() == "W";
            m_campo.desenho = [=, this](const QByteArray &) {
                registra();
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
                registra();
                adiciona(QRectF(0, 0, w, h), QPointF(0, h), Orientacao::Normal, [=](QPainter &p, const QColor &tinta) {
                    // The thickness is measured along x. A 100 x 50 box with t = 5 leaning right
                    // runs from x 0 to 5 at the bottom to x 95 to 100 at the top.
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
        // Magnification repeats whole dots, since the painter has smoothing switched off. The
        // bottom left corner is the anchor for ^FT.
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
        // Stops right after the fourth delimiter, leaving m_pos on the first data byte, which
        // binary data depends on.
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
        // The clamp ends one above the limit on purpose: an oversized value then still fails the
        // decoder's size check, where a clamp to the limit itself would accept it.
        const int bytesBinarios = inteiro(p(ps, 1), 0, 0, GraficoZpl::LimiteBytes + 1);
        const int total = inteiro(p(ps, 2), bytesBinarios, 0, GraficoZpl::LimiteBytes + 1);
        const int porLinha = inteiro(p(ps, 3), 0, 0, GraficoZpl::LimiteBytes + 1);
        GraficoZpl::Resultado g;
        if (formato == 'B' || formato == 'C') {
            // Binary data is taken by count and not up to the next prefix, and never past the end
            // of the input; the decoder reports a shortfall.
            const qsizetype n = std::min<qsizetype>(bytesBinarios, m_in.size() - m_pos);
            const QByteArrayView bin = m_in.sliced(m_pos, n);
            // Moves past the bytes before the format is judged, so compressed data that is not
            // drawn is not read as commands either.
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
        m_campo.desenho = [this, img](const QByteArray &) {
            if (m_registro) {
                m_registro->tipo = CampoZpl::Tipo::Grafico;
                m_registro->comando = QStringLiteral("^GF");
            }
            desenhaGrafico(img, 1, 1);
        };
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
        // Replacing a graphic frees the old one, so its size is taken off before the limit is
        // tested; resending one of the same size works even when the memory is full.
        const qsizetype anterior = m_r.m_graficos.contains(nome) ? m_r.m_graficos.value(nome).sizeInBytes() : 0;
        if (m_r.m_bytesGraficos - anterior + tamanho > RenderizadorZpl::LimiteMemoriaGraficos) {
            aviso(QStringLiteral("~DG %1: memória de gráficos cheia").arg(nome));
            return;
        }
        // Must stay equal to the summed sizeInBytes of the stored images; apagaGraficos subtracts
        // by the same measure.
        m_r.m_bytesGraficos += tamanho - anterior;
        m_r.m_graficos.insert(nome, g.imagem);
    }

    void apagaGraficos(const QByteArray &args)
    {
        // Wildcards go through the same completion as names: "*" becomes "R:*.GRF", which leaves
        // other devices and extensions alone.
        const QString nome = nomeGrafico(parametros(args).value(0));
        const QRegularExpression padrao(QRegularExpression::wildcardToRegularExpression(nome));
        for (auto it = m_r.m_graficos.begin(); it != m_r.m_graficos.end();) {
            if (padrao.match(it.key()).hasMatch()) {
                // The size is read before erase invalidates the iterator.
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
        // ^XG may enlarge each axis 1 to 10 times; ^IM draws at the stored size.
        const int mx = cmd == "XG" ? inteiro(p(ps, 1), 1, 1, 10) : 1;
        const int my = cmd == "XG" ? inteiro(p(ps, 2), 1, 1, 10) : 1;
        m_campo.desenhoSemDados = true;
        m_campo.desenho = [this, nome, mx, my, cmd](const QByteArray &) {
            if (m_registro) {
                m_registro->tipo = CampoZpl::Tipo::Grafico;
                m_registro->comando = QLatin1Char('^') + QString::fromLatin1(cmd);
                m_registro->grafico = nome;
            }
            // Looked up when the field closes, after the record has the name, so a graphic that is
            // not stored is still listed for the field along with the warning.
            const auto it = m_r.m_graficos.constFind(nome);
            if (it == m_r.m_graficos.constEnd()) {
                aviso(QStringLiteral("^%1: gráfico %2 não encontrado").arg(QString::fromLatin1(cmd), nome));
                return;
            }
            desenhaGrafico(*it, mx, my);
        };
    }

    RenderizadorZpl &m_r;
    // A view, not a copy: the caller's bytes must stay valid until executa returns.
    QByteArrayView m_in;
    qsizetype m_pos = 0;
    ResultadoZpl m_res;
    QSet<QString> m_avisosDados;
    QStringList m_avisosEtiqueta;

    // Working copies of the renderer's prefixes, written back at the end of executa.
    char m_circunflexo, m_til, m_delimitador;
    bool m_dentro = false;
    qsizetype m_inicio = 0;
    QList<Operacao> m_ops;
    Campo m_campo;
    QList<CampoZpl> m_campos;        // the fields drawn on the open label
    CampoZpl *m_registro = nullptr;  // the field being drawn
    QPoint m_lh;
    int m_ls = 0, m_lt = 0;
    bool m_lr = false, m_invertida = false, m_espelhada = false, m_utf8 = false;
    int m_pw = -1, m_ll = -1;
    Orientacao m_fw = Orientacao::Normal;
    Fonte m_cf;
    CodigoBarras m_by;
};

// Zero or a negative value selects 203, so the 0 that dpiDaResolucao gives for an unknown code can
// be passed straight in.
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
    // Sorted so the list does not depend on the order of the container.
    nomes.sort();
    return nomes;
}

// Returns everything up to and including the last complete ^XZ, possibly several labels at once,
// and keeps the rest for the next call. An empty result means no label is complete yet.
QByteArray SeparadorZpl::acrescenta(QByteArrayView bytes)
{
    m_buffer += bytes;
    qsizetype fim = -1;
    // Resumes where the previous call stopped, so bytes already examined are not scanned again and
    // a prefix change is not applied twice.
    qsizetype i = m_visto;
    const qsizetype n = m_buffer.size();
    // the letters of a command, line breaks between them skipped as the renderer does
    auto letra = [&](qsizetype &j) -> int {
        while (j < n && (m_buffer[j] == '\r' || m_buffer[j] == '\n'))
            ++j;
        return j < n ? uchar(m_buffer[j++]) : -1;
    };
    while (i < n) {
        const char c = m_buffer[i];
        if (c != m_prefixos.formato && c != m_prefixos.controle) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const int c1 = letra(j), c2 = letra(j);
        // i stays on the prefix, so a command split between two calls is read again from its
        // start: "^X" waits here until the "Z" arrives.
        if (c1 < 0 || c2 < 0)
            break;  // wait for the rest of the command
        const int a = std::toupper(c1), b = std::toupper(c2);
        if (a == 'C' && (b == 'C' || b == 'T' || b == 'D')) {
            const int novo = letra(j);
            if (novo < 0)
                break;
            // Follows the same changes as the interpreter; otherwise a ^XZ written with a new
            // prefix would not be found.
            if (novo != ' ')
                (b == 'C' ? m_prefixos.formato : b == 'T' ? m_prefixos.controle : m_prefixos.delimitador) = char(novo);
        } else if (a == 'X' && b == 'Z') {
            fim = j;
        } else {
            // Advances a single byte, so in "^^XZ" the second prefix still gets its turn and the
            // end is found.
            j = i + 1;  // the next byte may start a command itself
        }
        i = j;
    }
    m_visto = i;
    if (fim < 0)
        return {};
    QByteArray pronto = m_buffer.left(fim);
    m_buffer.remove(0, fim);
    // Positions move down by the bytes removed: with fim at 100 and the scan at 120, it resumes at
    // 20. The scan never stops before fim, so this cannot go negative.
    m_visto -= fim;
    return pronto;
}

// Hands over the bytes still waiting for a ^XZ and leaves the buffer empty. The scan position
// returns to zero with it, while the learned prefixes stay.
QByteArray SeparadorZpl::resto()
{
    m_visto = 0;
    return std::exchange(m_buffer, {});
}
