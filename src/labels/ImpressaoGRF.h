#pragma once
// GRF graphics loading without the windows: the statements of the package and file dialogs, the
// preselection of a layout's packages and the sending of the chosen files to a printer port
// (one opening per file, the stored text unchanged, one log row committed per file sent).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// A row of the packages query (Q_Grf of the package dialog).
struct PacoteGrf
{
    QVariant ID_PACOTE_GRF;
    QString DESCRICAO;
    bool SELECIONADO = false;
};

// A row of the layouts query (Q_Layout).
struct LayoutGrf
{
    QVariant ID_LAYOUT_EXP;
    QString DESCRICAO;
};

// A row of the files query (Q_GrfItem); SELECIONADO and STATUS live only on screen.
struct ArquivoGrf
{
    bool SELECIONADO = true;
    QVariant ID_ARQUIVOS_GRF;
    QString NOME_ARQUIVO;
    QString STATUS;
    QString DESCRICAO_PACOTE;
};

namespace ConsultasGrf {
// Every package, ordered by id, unmarked.
QVector<PacoteGrf> Q_Grf();
// The layouts of the selection list 99, ascending by id.
QVector<LayoutGrf> Q_Layout();
// The package ids linked to the layouts of the selection list 99, ordered by package id.
QVariantList Q_ExpGRF();
// The files of the packages in the selection list 1, ordered by package, all marked.
QVector<ArquivoGrf> Q_GrfItem();
// The text of one file.
QString Q_ArqGRF(const QVariant &idArquivo);
// Logs one file sent and commits.
void InsereImpressao(const ArquivoGrf &arquivo, const QString &estacao, const QString &porta);
} // namespace ConsultasGrf

// Marks the packages linked to the layout (ids compared as text); a link to a package that no
// longer exists is skipped.
void PreselecionaPacotes(QVector<PacoteGrf> &pacotes, const QVariantList &ligados);

// Sends every marked file, in order, to the port ("TSPRN" and "PRN": the spooler; "GENERIC"
// refused with a box), logging one line per file through registra, setting each file's STATUS
// and unmarking the files sent. A failure never stops the other files. Returns the failures.
int EnviaArquivosGrf(QVector<ArquivoGrf> &arquivos, const QString &porta,
                     const std::function<void(const QString &)> &registra);
