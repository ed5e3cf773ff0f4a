/*
 * Runs an action and reports its standard exceptions in a box.
 */
#include "forms/Protegido.h"

#include "database/Excecao.h"
#include "forms/Caixas.h"

void ExecutaProtegido(const QString &titulo, const std::function<void()> &acao)
{
    // Abortar is caught first, so it stays silent even if derived from std::exception.
    try {
        acao();
    } catch (const Abortar &) {
    } catch (const std::exception &erro) {
        Caixas::atual().mensagem(Caixas::Icone::Erro, titulo, QString::fromUtf8(erro.what()));
    }
}
