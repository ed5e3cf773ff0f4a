#include "Code128Zpl.h"

#include <cctype>

namespace Code128Zpl {
namespace {

enum Subconjunto { A, B, C };

// Value of a character in subset A or B; -1 when the subset does not hold it.
int valorEm(Subconjunto s, int c)
{
    if (c >= 32 && c < (s == A ? 96 : 128))
        return c - 32;
    if (s == A && c >= 0 && c < 32)
        return c + 64;
    return -1;
}

bool digito(int c) { return c >= '0' && c <= '9'; }

// One item of the data: a byte, or FNC1.
constexpr int ItemFnc1 = -1;

class Codificador
{
public:
    Simbolo s;

    void inicia(Subconjunto sub)
    {
        m_sub = sub;
        s.valores.append(sub == A ? InicioA : sub == B ? InicioB : InicioC);
    }
    void muda(Subconjunto sub)
    {
        if (sub == m_sub)
            return;
        s.valores.append(sub == A ? CodigoA : sub == B ? CodigoB : CodigoC);
        m_sub = sub;
    }
    Subconjunto atual() const { return m_sub; }

    // A character in A or B: shifted for one character when only the other of the two holds it.
    void caractere(int c, bool trocaUm = false)
    {
        if (m_sub == C)
            muda(B);
        const Subconjunto outro = m_sub == A ? B : A;
        if (!trocaUm && valorEm(m_sub, c) >= 0) {
            s.valores.append(valorEm(m_sub, c));
        } else if (valorEm(outro, c) >= 0) {
            if (!trocaUm)
                s.valores.append(Shift);
            s.valores.append(valorEm(outro, c));
        } else {
            s.avisos.append(QStringLiteral("caractere 0x%1 fora do Code 128 ignorado").arg(c, 2, 16, QLatin1Char('0')));
            return;
        }
        if (c >= 32)
            s.legivel.append(QChar::fromLatin1(char(c)));
    }
    void par(int a, int b)
    {
        s.valores.append((a - '0') * 10 + (b - '0'));
        s.legivel.append(QChar::fromLatin1(char(a)));
        s.legivel.append(QChar::fromLatin1(char(b)));
    }

private:
    Subconjunto m_sub = B;
};

// Mode N: the subsets the field asks for.
Simbolo manual(QByteArrayView d)
{
    Codificador k;
    qsizetype i = 0;
    Subconjunto inicio = B;
    if (d.size() >= 2 && d[0] == '>' && (d[1] == '9' || d[1] == ':' || d[1] == ';')) {
        inicio = d[1] == '9' ? A : d[1] == ':' ? B : C;
        i = 2;
    }
    k.inicia(inicio);
    bool trocaUm = false;
    while (i < d.size()) {
        const int c = uchar(d[i]);
        if (c == '>' && i + 1 < d.size()) {
            const char codigo = d[i + 1];
            i += 2;
            const bool emC = k.atual() == C;
            switch (codigo) {
            case '<': case '0': k.caractere('>'); break;
            case '=': if (!emC) k.s.valores.append(94); break;
            case '1': if (!emC) k.s.valores.append(95); break;
            case '2': if (!emC) k.s.valores.append(96); break;
            case '3': if (!emC) k.s.valores.append(97); break;
            case '4': if (!emC) { k.s.valores.append(Shift); trocaUm = true; } break;
            case '5': case ';': k.muda(C); break;
            case '6': case ':':
                // in subset B the same value is FNC4
                if (k.atual() == B) { if (codigo == '6') k.s.valores.append(CodigoB); }
                else k.muda(B);
                break;
            case '7': case '9':
                if (k.atual() == A) { if (codigo == '7') k.s.valores.append(CodigoA); }
                else k.muda(A);
                break;
            case '8': k.s.valores.append(Fnc1); break;
            default: break;  // no such invocation: nothing encoded
            }
            continue;
        }
        if (k.atual() == C) {
            if (digito(c) && i + 1 < d.size() && digito(uchar(d[i + 1]))) {
                k.par(c, uchar(d[i + 1]));
                i += 2;
                continue;
            }
            // a lone digit or a letter in subset C: subset B takes it, nothing is lost
            k.muda(B);
        }
        k.caractere(c, trocaUm);
        trocaUm = false;
        ++i;
    }
    return k.s;
}

// Modes A, U, D: subsets chosen for the shortest symbol, as ISO/IEC 15417 recommends (subset C
// for four digits at the start or end, six in the middle).
Simbolo automatico(const QList<int> &itens, const QString &legivel)
{
    Codificador k;
    const qsizetype n = itens.size();
    auto digitos = [&](qsizetype j) {
        qsizetype f = j;
        while (f < n && itens[f] >= 0 && digito(itens[f]))
            ++f;
        return f - j;
    };
    // A when a control character comes before any lower-case letter
    auto melhorAB = [&](qsizetype j) {
        for (; j < n; ++j) {
            if (itens[j] >= 0 && itens[j] < 32) return A;
            if (itens[j] >= 96) return B;
        }
        return B;
    };
    const qsizetype primeiro = !itens.isEmpty() && itens[0] == ItemFnc1 ? 1 : 0;
    const qsizetype inicial = digitos(primeiro);
    k.inicia(inicial >= 4 || (inicial == 2 && primeiro + 2 == n) ? C : melhorAB(0));
    for (qsizetype j = 0; j < n;) {
        if (itens[j] == ItemFnc1) {
            k.s.valores.append(Fnc1);
            ++j;
            continue;
        }
        const qsizetype run = digitos(j);
        if (k.atual() == C) {
            if (run >= 2) {
                k.par(itens[j], itens[j + 1]);
                j += 2;
                continue;
            }
            k.muda(melhorAB(j));
        } else if (run >= 6 || (run >= 4 && j + run == n) || (run >= 4 && j + run < n && itens[j + run] == ItemFnc1)) {
            if (run % 2)
                k.caractere(itens[j++]);
            k.muda(C);
            continue;
        }
        const int c = itens[j];
        if (valorEm(k.atual(), c) < 0 && c < 128) {
            // switch for a run of characters of the other subset, shift for a single one
            const Subconjunto outro = k.atual() == A ? B : A;
            if (j + 1 < n && itens[j + 1] >= 0 && valorEm(k.atual(), itens[j + 1]) < 0 && valorEm(outro, itens[j + 1]) >= 0)
                k.muda(outro);
        }
        k.caractere(c);
        ++j;
    }
    k.s.legivel = legivel;
    return k.s;
}

QList<int> itensDe(QByteArrayView d)
{
    QList<int> itens;
    itens.reserve(d.size());
    for (char c : d)
        itens.append(uchar(c));
    return itens;
}

// Mode A keeps FNC1 and ">" from the invocation codes; the other codes pick subsets, which
// this mode does itself.
Simbolo modoAutomatico(QByteArrayView d)
{
    QList<int> itens;
    QString legivel;
    for (qsizetype i = 0; i < d.size(); ++i) {
        if (d[i] == '>' && i + 1 < d.size()) {
            const char c = d[++i];
            if (c == '8')
                itens.append(ItemFnc1);
            else if (c == '<' || c == '0')
                itens.append('>'), legivel.append(QLatin1Char('>'));
            continue;
        }
        itens.append(uchar(d[i]));
        if (uchar(d[i]) >= 32)
            legivel.append(QChar::fromLatin1(d[i]));
    }
    return automatico(itens, legivel);
}

// Mode U: 19 digits (cut or filled with zeros on the right) and the GS1 check digit, after FNC1.
Simbolo modoUcc(QByteArrayView d)
{
    QByteArray digitos;
    for (char c : d)
        if (digito(uchar(c)) && digitos.size() < 19)
            digitos.append(c);
    digitos = digitos.leftJustified(19, '0');
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i)
        soma += (digitos[digitos.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    digitos.append(char('0' + (10 - soma % 10) % 10));
    QList<int> itens{ItemFnc1};
    itens += itensDe(digitos);
    return automatico(itens, QString::fromLatin1(digitos));
}

// Mode D: "(01)…(10)…": parentheses and spaces are not encoded; FNC1 first and after each
// element GS1 does not predefine the length of, unless it is the last.
Simbolo modoGs1(QByteArrayView d)
{
    QList<QByteArray> elementos;
    QByteArray atual;
    QString legivel;
    for (qsizetype i = 0; i < d.size(); ++i) {
        const char c = d[i];
        if (c == '>' && i + 1 < d.size()) {
            if (d[++i] == '8' && !atual.isEmpty())
                elementos.append(std::exchange(atual, {}));
            continue;
        }
        if (c >= 32)
            legivel.append(QChar::fromLatin1(c));
        if (c == '(') {
            if (!atual.isEmpty())
                elementos.append(std::exchange(atual, {}));
        } else if (c != ')' && c != ' ') {
            atual.append(c);
        }
    }
    if (!atual.isEmpty())
        elementos.append(atual);
    QList<int> itens{ItemFnc1};
    for (qsizetype e = 0; e < elementos.size(); ++e) {
        itens += itensDe(elementos[e]);
        if (e + 1 < elementos.size() && comprimentoPredefinidoGs1(elementos[e]) == 0)
            itens.append(ItemFnc1);
    }
    return automatico(itens, legivel);
}

} // namespace

int comprimentoPredefinidoGs1(QByteArrayView ai)
{
    if (ai.size() < 2 || !digito(uchar(ai[0])) || !digito(uchar(ai[1])))
        return 0;
    const int p = (ai[0] - '0') * 10 + (ai[1] - '0');
    if (p == 0) return 20;
    if (p >= 1 && p <= 3) return 16;
    if (p == 4) return 18;
    if (p >= 11 && p <= 19) return 8;
    if (p == 20) return 4;
    if (p >= 31 && p <= 36) return 10;
    if (p == 41) return 16;
    return 0;
}

Modo modoDe(QByteArrayView parametro)
{
    const QByteArray t = parametro.trimmed().toByteArray().toUpper();
    if (t == "U") return Modo::Ucc;
    if (t == "A") return Modo::Automatico;
    if (t == "D") return Modo::Gs1;
    return Modo::Nenhum;
}

Simbolo codifica(QByteArrayView dados, Modo modo)
{
    switch (modo) {
    case Modo::Nenhum: return manual(dados);
    case Modo::Ucc: return modoUcc(dados);
    case Modo::Automatico: return modoAutomatico(dados);
    case Modo::Gs1: return modoGs1(dados);
    }
    return manual(dados);
}

} // namespace Code128Zpl
