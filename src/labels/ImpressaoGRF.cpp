/*
 * Reads GRF packages, layouts and files from the database and sends the chosen files to a printer
 * port. The layout, link and file queries take their filter from rows of CLAUSULA_IN, key 99 or
 * key 1, so those rows must be in place before the query runs. The ids from Q_ExpGRF feed
 * PreselecionaPacotes, which marks packages. The rows from Q_GrfItem feed EnviaArquivosGrf, which
 * fetches each text with Q_ArqGRF, writes it through a SaidaPorta and records it with
 * InsereImpressao.
 */
#include "labels/ImpressaoGRF.h"

#include "database/Conexao.h"
#include "database/Consulta.h"
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "forms/Caixas.h"
#include "labels/SaidaPorta.h"

#include <QSet>

namespace ConsultasGrf {

QVector<PacoteGrf> Q_Grf()
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT 0 AS SELECIONADO, P.* FROM VORTA_PCP.PACOTE_GRF P ORDER BY P.ID_PACOTE_GRF"));
    q.abre();
    QVector<PacoteGrf> pacotes;
    for (; !q.eof(); q.proximo())
        pacotes.append({q.campo(QStringLiteral("ID_PACOTE_GRF")), q.campo(QStringLiteral("DESCRICAO")).toString(), false});
    return pacotes;
}

QVector<LayoutGrf> Q_Layout()
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral(R"(SELECT L.ID_LAYOUT_EXP, L.DESCRICAO
  FROM VORTA_VEN.LAYOUT_EXP L
 WHERE L.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM VORTA.CLAUSULA_IN C WHERE C.CHAVE = 99)
 ORDER BY L.ID_LAYOUT_EXP)"));
    q.abre();
    QVector<LayoutGrf> layouts;
    for (; !q.eof(); q.proximo())
        layouts.append({q.campo(QStringLiteral("ID_LAYOUT_EXP")), q.campo(QStringLiteral("DESCRICAO")).toString()});
    return layouts;
}

// A package linked to two of the listed layouts comes back twice, as the query has no DISTINCT;
// PreselecionaPacotes collects the ids in a set, so the repeat has no effect.
QVariantList Q_ExpGRF()
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral(R"(SELECT LG.ID_PACOTE_GRF
  FROM VORTA_VEN.LAYOUT_EXP_GRF LG
 WHERE LG.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM VORTA.CLAUSULA_IN C WHERE C.CHAVE = 99)
 ORDER BY LG.ID_PACOTE_GRF)"));
    q.abre();
    QVariantList ids;
    for (; !q.eof(); q.proximo())
        ids << q.campo(0);
    return ids;
}

QVector<ArquivoGrf> Q_GrfItem()
{
    Consulta q(ConexaoGlobal());
    // The inner join supplies the package description that InsereImpressao later stores with the
    // log row. A marked package without files adds no row, so the result can be empty even when
    // key 1 holds ids.
    q.setSql(QStringLiteral(R"(SELECT 1 AS SELECIONADO, A.ID_ARQUIVOS_GRF, A.NOME_ARQUIVO, RPAD(' ', 254) AS STATUS,
       P.DESCRICAO AS DESCRICAO_PACOTE
  FROM VORTA_PCP.ARQUIVOS_GRF A
  JOIN VORTA_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = A.ID_PACOTE_GRF
 WHERE A.ID_PACOTE_GRF IN (SELECT C.NUMERO FROM VORTA.CLAUSULA_IN C WHERE C.CHAVE = 1)
 ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF)"));
    q.abre();
    QVector<ArquivoGrf> arquivos;
    for (; !q.eof(); q.proximo())
        arquivos.append({true, q.campo(QStringLiteral("ID_ARQUIVOS_GRF")), q.campo(QStringLiteral("NOME_ARQUIVO")).toString(),
                         QString(), q.campo(QStringLiteral("DESCRICAO_PACOTE")).toString()});
    return arquivos;
}

QString Q_ArqGRF(const QVariant &idArquivo)
{
    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT ARQUIVO FROM VORTA_PCP.ARQUIVOS_GRF WHERE ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF"));
    q.parametro(QStringLiteral("ID_ARQUIVOS_GRF"), idArquivo, TipoParametro::Float);
    q.abre();
    return q.campo(0).toString();
}

// The database fills in the row id, the date and the user; the caller supplies the rest. The
// package description and file name are stored as copies beside the file id, so the log keeps the
// names in use at the time of printing.
void InsereImpressao(const ArquivoGrf &arquivo, const QString &estacao, const QString &porta)
{
    Conexao &conexao = ConexaoGlobal();
    Consulta q(conexao);
    q.setSql(QStringLiteral(R"(INSERT INTO VORTA_PCP.ARQUIVOS_GRF_IMPRESSAO
  (ID_ARQUIVOS_GRF_IMPRESSAO, ID_ARQUIVOS_GRF, DESCRICAO_PACOTE, NOME_ARQUIVO, DATA_IMPRESSAO,
   USUARIO_IMPRESSAO, ESTACAO_TRABALHO, PORTA_IMPRESSAO)
VALUES
  (VORTA_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO.NEXTVAL, :ID_ARQUIVOS_GRF, :DESCRICAO_PACOTE, :NOME_ARQUIVO, SYSDATE,
   TRIM(USER), :ESTACAO_TRABALHO, :PORTA_IMPRESSAO))"));
    q.parametro(QStringLiteral("ID_ARQUIVOS_GRF"), arquivo.ID_ARQUIVOS_GRF, TipoParametro::Float);
    q.parametro(QStringLiteral("DESCRICAO_PACOTE"), arquivo.DESCRICAO_PACOTE, TipoParametro::Texto);
    q.parametro(QStringLiteral("NOME_ARQUIVO"), arquivo.NOME_ARQUIVO, TipoParametro::Texto);
    q.parametro(QStringLiteral("ESTACAO_TRABALHO"), estacao, TipoParametro::Texto);
    q.parametro(QStringLiteral("PORTA_IMPRESSAO"), porta, TipoParametro::Texto);
    q.executa();
    // Outside a transaction the row is committed with the statement; inside one, the log row
    // is committed at once all the same.
    if (conexao.emTransacao())
        conexao.confirma();
}

} // namespace ConsultasGrf

void PreselecionaPacotes(QVector<PacoteGrf> &pacotes, const QVariantList &ligados)
{
    // A link to a package that no longer exists matches nothing and stops nothing.
    QSet<QString> ids;
    for (const QVariant &id : ligados)
        ids.insert(id.toString());
    // Marks are only added, so a package already marked stays so. With packages 5 and 7 and links
    // 7, 7 and 12, package 7 is marked, 5 is left alone and 12 finds no partner.
    for (PacoteGrf &pacote : pacotes)
        if (ids.contains(pacote.ID_PACOTE_GRF.toString()))
            pacote.SELECIONADO = true;
}

int EnviaArquivosGrf(QVector<ArquivoGrf> &arquivos, const QString &porta,
                     const std::function<void(const QString &)> &registra)
{
    // Read once, before the loop and outside its try: an exception here leaves the function before
    // any file is sent.
    const QString estacao = NomeEstacaoValidado();
    int falhas = 0;
    for (ArquivoGrf &arquivo : arquivos) {
        if (!arquivo.SELECIONADO)
            continue;
        // Keeps the log line, the STATUS and the count in step for every kind of failure. It
        // leaves SELECIONADO alone, so a file that could not be sent stays marked for another
        // attempt.
        const auto falhou = [&](const QString &linha) {
            registra(linha);
            arquivo.STATUS = QStringLiteral("Falhou");
            ++falhas;
        };
        // The try sits inside the loop so that an exception costs one file and the next still gets
        // its turn.
        try {
            // Tested per marked file, so the box appears once for each. The Abortar thrown after
            // it is caught below in the same iteration and becomes that file's failure line.
            if (porta == QLatin1String("GENERIC")) {
                Caixas::atual().mensagem(Caixas::Icone::Erro, QString(), QStringLiteral("Porta inválida! (") + porta + u')');
                throw Abortar();
            }
            // "PRN" is the spooler here too
            SaidaPorta saida(porta, true);
            // Only choosing and opening the output are reported as "Acesso Negado". An error while
            // writing or closing passes this handler by and goes to the outer ones.
            try {
                saida.atribui();
                saida.abre();
            } catch (const ErroPorta &) {
                falhou(QStringLiteral("FALHA: Acesso Negado. Arquivo ") + arquivo.NOME_ARQUIVO);
                continue;
            }
            // The text is fetched only once the port is open, so a refused port costs no read of
            // the file's content. No line end is added, unlike in BytesParaPorta.
            saida.escreve(ConsultasGrf::Q_ArqGRF(arquivo.ID_ARQUIVOS_GRF).toUtf8());
            // Closed explicitly before success is declared: the destructor would also close the
            // output, but it swallows the error, and a failed close has to count as a failure.
            saida.fecha();
            registra(QStringLiteral("SUCESSO: Arquivo ") + arquivo.NOME_ARQUIVO + QStringLiteral(" OK!"));
            arquivo.SELECIONADO = false;
            arquivo.STATUS = QStringLiteral("Enviado com sucesso!");
            ConsultasGrf::InsereImpressao(arquivo, estacao, porta);
        } catch (const Abortar &) {
            falhou(QStringLiteral("FALHA: Operation aborted. Arquivo ") + arquivo.NOME_ARQUIVO);
        } catch (const std::exception &erro) {
            falhou(QStringLiteral("FALHA: ") + QString::fromUtf8(erro.what()) + QStringLiteral(". Arquivo ")
                   + arquivo.NOME_ARQUIVO);
        }
    }
    return falhas;
}
