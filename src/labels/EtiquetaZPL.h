#pragma once
// The ZPL label engine: a template layout of VORTA_VEN.LAYOUT_EXP (NOVO_LAYOUT = 1) holds a
// statement and one ZPL template per printer resolution; every row of the statement fills the
// template of the workstation's resolution and goes to the port as one label (EnviarParaPorta).
// The layout is then marked as used, also when printing fails.
#include "database/Consulta.h"

#include <QList>
#include <QString>
#include <QVariant>

// One parameter value of a layout statement.
struct TParametrosEtiqueta
{
    QString nome;     // as written after the colon; compared without regard to case
    QVariant valor;   // may be null
    TipoParametro tipoDados = TipoParametro::Automatico;
};
using PParametrosEtiqueta = TParametrosEtiqueta *;

// The parameters of one print request; owns its elements, in the order added.
class TParametrosEtiquetaList
{
public:
    TParametrosEtiquetaList() = default;
    ~TParametrosEtiquetaList();
    TParametrosEtiquetaList(const TParametrosEtiquetaList &) = delete;
    TParametrosEtiquetaList &operator=(const TParametrosEtiquetaList &) = delete;

    // Takes ownership of Value; returns its index.
    int Add(PParametrosEtiqueta Value);
    PParametrosEtiqueta Get(int Index) const { return m_itens.at(Index); }
    int Count() const { return int(m_itens.size()); }
    // The first element whose name equals ParamName in the locale's upper case; null when none.
    PParametrosEtiqueta GetParam(const QString &ParamName) const;

    // Prints layout IdLayout to Porta, one label per row of its statement (or of SQL when not
    // empty), binding the statement's parameters from this list. Every failure raises Excecao
    // (or ErroBanco); it never returns false.
    bool ImprimirEtiqueta(const QString &Porta, const QString &SQL, double IdLayout);

private:
    QList<PParametrosEtiqueta> m_itens;
};

// The same for a caller holding a statement with its parameters: one element per parameter of
// Query (name, value and the type its value was bound with). Query is only read.
bool ImprimirEtiquetaZPL(const Consulta &Query, const QString &Porta, const QString &SQL, double IdLayout);

// What the engine reads of a template layout before printing: the workstation's resolution code,
// the layout's statement and the template of that resolution. Reading it checks the layout (its
// messages raised as Excecao) and marks nothing.
struct LayoutEtiquetaZPL
{
    QString resolucao;
    QString sql;
    QString modelo;
};
LayoutEtiquetaZPL LeLayoutEtiquetaZPL(double IdLayout);
// Prints with a layout already read, for a caller that keeps it; the use mark is run (also on
// failure) only when marca is set.
void ImprimirEtiquetaZPL(const Consulta &Query, const LayoutEtiquetaZPL &Layout, const QString &Porta, double IdLayout,
                         bool marca);

// Printer resolution codes of vorta_pcp.parametro_balanca.RESOLUCAO_IMPRESSORA_ZEBRA: "1" 203 dpi,
// "2" 300 dpi, "3" 600 dpi. The template column and the dpi of a code; empty and 0 for any other.
QString ColunaModeloResolucao(const QString &codigo);
int DpiResolucao(const QString &codigo);
// The workstation's code, "1" when it has no row.
QString ResolucaoImpressoraEstacao();

// Rules of the filling, apart so they can be checked alone.
// A value as the plain placeholder shows it: empty for null, numbers and dates in the
// workstation's regional format (dates dd/mm/yyyy, with the time when it is not midnight).
QString TextoValorEtiqueta(const QVariant &valor);
// A value as the Unicode placeholder shows it: the leading hexadecimal digits of its text, read
// as little-endian UTF-16 (four digits per character; an incomplete tail is dropped).
QString TextoUnicodeEtiqueta(const QVariant &valor);
// The template filled with one row: for each column in order, "<<NAME>>" and then
// "<<UNICODE NAME>>", each replaced (without regard to case) only when the text holds it as
// written (case-sensitive test), on the text as it grows.
// A value never starts a ZPL command: inside field data (after ^FD or ^FV) its ^ and ~ (and the
// field's hexadecimal indicator) are written as ^FH escapes, and a field without ^FH that needs
// one gets "^FH" with an indicator its data does not hold; elsewhere (a command's parameters) ^
// and ~ become blanks. Only a column whose name begins with "ZPL_" is inserted unchanged: the
// layout's way of building commands in its statement.
QString PreencheEtiqueta(const QString &modelo, const QStringList &colunas, const QVariantList &valores);
// Whether a column's values go into the template unchanged (its name begins with "ZPL_").
bool ColunaZplCrua(const QString &coluna);
// The id of a layout in the messages: the shortest decimal text (12.0 gives 12).
QString TextoIdLayout(double idLayout);
