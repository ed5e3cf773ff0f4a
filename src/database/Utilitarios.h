#pragma once
// Free routines shared by the station, the labels and the graphics dialogs. Each database
// routine runs one statement on its own temporary query bound to the global connection.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

QDateTime DataHoraServidor();
QVariant BuscaEmpresa();
QVariant BuscaConfiguracao(const QString &coluna);
double ProximoValorSequencia(const QString &sequencia);
// The same on a given connection (a second station in tests, a transaction of its own).
class Conexao;
double ProximoValorSequencia(Conexao &conexao, const QString &sequencia);
QVariant BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                    const QString &condicao, const QVariant &valorChave);
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant &valor);
// What a key of the session's scratch list was filled with, as the routine that filled it names
// it: a routine that finds its key still holding the same contents need not fill it again. The
// mark lasts while the session does and is dropped when the key is cleared or written by the two
// routines above; a key filled inside a transaction is not marked (a rollback would undo it).
void MarcaClausulaIn(int chave, const QVariant &conteudo);
std::optional<QVariant> ConteudoClausulaIn(int chave);
void SetaDataUtilizacaoLayout(double idLayout);

bool ContemNaoDigito(const QString &texto);
QString HexParaTexto(const QByteArray &hexadecimal);

QString NomeEstacao();
QString NomeEstacaoValidado();

// Rules behind the routines above, apart so they can be checked alone.
QString SqlBuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                      const QString &condicao);
// clientName is null when the variable is not set.
QString EscolheNomeEstacao(const QString &clientName, const QString &computador, bool validado);
