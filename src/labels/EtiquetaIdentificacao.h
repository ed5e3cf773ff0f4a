#pragma once
// The identification label of a slaughter registration, without the window: the station hands
// in what it knows (parameters, registration, date, modes) and shows the outcome. A template
// layout goes through the ZPL engine; any other layout is a fixed-width text built from its
// registers and fields (VORTA_VEN.LAYOUT_EXP_REGISTRO / LAYOUT_EXP_CAMPO) and written line by
// line in the ANSI code page, all lines in one opening of the port.
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

struct DadosEtiquetaIdentificacao
{
    QVariant defaultCompany;
    QVariant idLayout;     // idLayoutEtqIdentificaAbate
    QVariant layoutAtivo;  // layout_etiqueta_ativo as loaded with the parameters
    QVariant novoLayout;   // novo_layout
    QString porta;         // portaImpressora
    QVariant idRegistroAbate;
    QVariant idLoteAbate;  // the registration's lot: what the label reads of its layout is kept for it
    QVariant numeroCracha;
    QDate dataAbate;
    double sequenciaDigitada = 0; // edtSequenciaAbate, for a second copy
    bool segundaVia = false;
    bool ultimaEtiqueta = false;
};

enum class ResultadoEtiqueta { Impressa, NaoEncontrada };

// Prints the label: of the registration being confirmed, of the typed sequence (second copy) or
// of the day's last sequence (last label). A second copy not found shows "Etiqueta não
// encontrada" and returns NaoEncontrada. The layout notices are shown (ExibeAviso) and followed by
// Abortar; every other failure raises the error as it came (database, engine, port).
// For a confirmation in a lot, what is read of the layout (its statement, the template of the
// workstation's resolution, a fixed-width layout's fields) is read, and the layout marked as used,
// at the lot's first label and kept for its next ones: a layout edited meanwhile takes effect at
// the next lot, in a new session, or after a label failed. Reprints read it every time.
ResultadoEtiqueta ImprimeEtiquetaIdentificacao(const DadosEtiquetaIdentificacao &dados);

// Removes the registration whose label failed (inside the confirmation's transaction).
void ExcluiRegistroAbate(const QVariant &idRegistroAbate);

// One field of a fixed-width layout, as Q_Campos reads it.
struct CampoLayout
{
    QVariant ordemRegistro;
    QString tipo;
    QString conteudo;
    QVariant tamanho;
    QString formato;
};

// Appends the field's element to the statement under construction s (MontarColunaLayout).
// tipoColuna is the type of the label statement's column named by the field (ignored for a fixed
// value); a column of a kind other than number, date-time or text adds nothing.
void MontarColunaLayout(QString &s, const CampoLayout &campo, QMetaType tipoColuna);
// The final statement over the label statement.
QString SqlLarguraFixa(const QString &elementos, const QString &sqlEtiqueta);
// The lines of one result row: the columns grouped by register (the name up to the first
// underscore), each line without blanks and control characters at either end.
QStringList LinhasLarguraFixa(const QStringList &colunas, const QVariantList &valores);
