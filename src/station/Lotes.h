#pragma once
// Slaughter lots and the slaughter sequence: the statements of the lot choice, the schedule,
// the guides, the acronyms, the sequence numbering and the grid of generated sequences. Each
// routine runs its statements on the global connection and lets database errors through.
#include "station/Registros.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// A lot row as the lot queries return it.
struct LinhaLote
{
    QVariant ID_ORDEM_COMPRA_GADO;
    QVariant ID_LOTE_ABATE;
    QVariant NUMERO_LOTE;
    QVariant QUANTIDADE_CABECAS;
    QVariant QUANTIDADE_CABECAS_ABATIDAS;
    QVariant SEQUENCIA_LOTE;
    QVariant SIGLA_DESTINO_REBAIXADA;
    QVariant EXIGENCIA_CRONOLOGIA;
    QVariant MES_MININO_CRONOLOGIA;
    QVariant MES_MAXIMO_CRONOLOGIA;
    QVariant MOTIVO_DESCLASS_CRONOLOGIA;
    QVariant QTDE_MACHO;
    QVariant QTDE_FEMEA;
    // The day's next sequence as the schedule counted it (Q_LoteAbateAutomaticoEscala only).
    QVariant SEQUENCIA_LIDA;
};

// The destination's rules are read again at their next use.
void EsqueceRegrasDestino(TDestino &destino);
// Copies a lot row into the registration's lot fields (both destination acronyms from the
// downgraded one); another lot forgets the destination's rules. A missing row makes every lot
// field missing.
void CopiaLinhaLote(const std::optional<LinhaLote> &linha, TRegistroAbate &registro);

// Q_PesquisaLote: the company's lots of the slaughter date, in schedule order then lot number,
// with the grid columns of the lot dialog besides the lot row. Registrations are counted on the
// slaughter date only.
struct LinhaPesquisaLote
{
    LinhaLote lote;
    QVariant CURRAL;
    QVariant PECUARISTA;
    QVariant PROCEDENCIA;
    QVariant PROPRIEDADE_RURAL;
    QVariant RASTREADO;
    QVariant DESCRICAO_RASTREADO;
    QVariant ESPECIE;
    QVariant QUANTIDADE_ESPECIE;
};
QVector<LinhaPesquisaLote> PesquisaLotes(const QVariant &empresa, const QDate &dataAbate);

// Slaughter sequences are numbered inside each lot's window of the day's schedule: the
// configuration asks for it (BUSCAR_SEQ_RASTREABILIDADE non-zero) and numbers per company
// (TIPO_SEQUENCIA_ABATE "E"). A missing value answers no.
bool NumeracaoPorLote(const TParametros &parametros);
// The company whose registrations a day's numbering counts: the station's company when
// TIPO_SEQUENCIA_ABATE is "E", otherwise 0 (every company; also when the setting is missing).
QVariant EmpresaDaNumeracao(const TParametros &parametros);

// Q_LoteAbateAutomaticoEscala: the lot whose window holds the next sequence of the day, or
// none when the schedule has no window for it. empresaSequencia is EmpresaDaNumeracao.
// Registrations are counted on the slaughter date only.
std::optional<LinhaLote> LoteDaEscala(const QVariant &empresa, const QDate &dataAbate,
                                      const QVariant &empresaSequencia);

// Q_LoteAbate: the current lot; registrations counted over every date.
std::optional<LinhaLote> LoteAbate(const QVariant &idLoteAbate);

// Q_SiglaRastreabilidade over the lot's destination; acronyms without a row keep their text,
// and no row at all gives the defaults.
TSiglaRastreabilidade CarregaSiglasRastreabilidade(double idLoteAbate, const TSiglaRastreabilidade &atuais);

// Q_Gta: guide totals of the lot.
TGta CarregaGta(const QVariant &idLoteAbate);

// The next slaughter sequence, always a number: per lot (Q_SeqLote) when NumeracaoPorLote,
// 0 when the lot has no window on the date; otherwise the day's highest sequence plus one
// (Q_SeqGlobal), counted for EmpresaDaNumeracao.
QVariant ProximaSequenciaAbate(const TParametros &parametros, const QDate &dataAbate, const QVariant &idLoteAbate);

// Q_SequenciaGerada: the registrations of the date and company, newest first; with aPartirDe
// above 0 only those whose ID_REGISTRO_ABATE is above it or equal to tambem (Q_SequenciaGeradaNovas),
// so that the grid reads what it lacks and the cost of a refresh does not grow with the day.
struct LinhaSequenciaGerada
{
    QVariant ID_REGISTRO_ABATE;
    QVariant SEQUENCIA_ABATE;
    QVariant NUMERO_LOTE;
    QVariant NUMERO_BRINCO;
    QVariant SIGLA;
    QVariant IDADE_DESCRICAO;
    QVariant SEXO;
};
QVector<LinhaSequenciaGerada> SequenciasGeradas(const QVariant &empresa, const QDate &dataAbate,
                                               qlonglong aPartirDe = 0, qlonglong tambem = -1);

// The statements behind the routines above, in the ERP's dialect, for tools that examine
// them (the benchmark prints their plans).
namespace InstrucoesLotes {
QString Q_PesquisaLote();
// porEmpresa: the day's sequences of one company (:EMPRESA_SEQUENCIA), otherwise of every company.
QString Q_LoteAbateAutomaticoEscala(bool porEmpresa);
QString Q_LoteAbate();
QString Q_SiglaRastreabilidade();
QString Q_Gta();
QString Q_SeqLote();
// porEmpresa: the day's sequences of one company (:CODIGO_EMPRESA), otherwise of every company.
QString Q_SeqGlobal(bool porEmpresa);
// The whole day, and the registrations above an id (:A_PARTIR_DE, more than 0) or equal to :TAMBEM.
QString Q_SequenciaGerada();
QString Q_SequenciaGeradaNovas();
} // namespace InstrucoesLotes
