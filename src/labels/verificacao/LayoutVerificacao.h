#pragma once
// The layout's side of the label check, on the ERP's database: a template layout (its statement,
// the template of a resolution and the GRF files of the packages linked to it), the
// registrations whose data fill it, and the labels filled exactly as the ZPL engine fills them
// (PreencheEtiqueta), with the same four statement parameters the identification label binds.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct LayoutVerificacao
{
    double id = 0;
    QString descricao;
    QString sql;
    QString modelo;               // the template of the resolution asked
    QList<QByteArray> graficos;   // ARQUIVO of every GRF file of the linked packages
    QStringList nomesGraficos;
};

// Layout id at the resolution code ("1" 203, "2" 300, "3" 600 dpi). Fails (Excecao) with the
// engine's messages for a missing layout, an empty statement or an empty template.
LayoutVerificacao LeLayoutVerificacao(double id, const QString &resolucao);
// The GRF files (ARQUIVO) of the packages linked to a layout, with their names.
QList<QByteArray> GraficosLayout(double id, QStringList *nomes = nullptr);
// The template layouts the cattle-purchase parameters print (identification label), active.
QList<double> LayoutsEmUso();

// Which registrations of a slaughter date fill the labels.
struct SelecaoRegistros
{
    enum class Modo { Ultimos, Faixa, PiorCaso };
    Modo modo = Modo::Ultimos;
    int quantidade = 5;        // Ultimos: the last N sequences of the day
    int de = 0, ate = 0;       // Faixa: slaughter sequences, both ends included
    QDate data;
    double empresa = 0;
};

struct EtiquetaPreenchida
{
    QString nome;          // "sequência 12", "pior caso"
    QByteArray zpl;        // the bytes the port would receive
    QStringList observacoes;
};

// The labels of the selection. PiorCaso: one label filled with the longest value of each column
// over every row the statement gives for the day's registrations. A statement row gives one label,
// as in the engine.
QList<EtiquetaPreenchida> PreencheEtiquetasVerificacao(const LayoutVerificacao &layout, const SelecaoRegistros &selecao);

// Notes for a row's values that hold a ZPL command character (^ or ~) and reach the template
// (the engine escapes them; ZPL_ columns, raw ZPL by design, are left out).
QStringList ValoresComandoZpl(const QString &modelo, const QStringList &colunas, const QVariantList &valores);
