/*
 * Resolves the library's settings once per call, letting each environment variable override its
 * key in the INI file, with built-in defaults behind some of them. The file's path is settled
 * first, then whether its contents may be used at all, and only then are the values read. Problems
 * with the file or the password are not thrown: they come back as text in erroConfiguracao beside
 * whatever was resolved, so a caller has to look there before connecting.
 */
#include "database/ConfiguracaoBiblioteca.h"

#include "platform/Plataforma.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// The variable replaces the file's text before parsing, so a malformed variable falls to padrao
// and not to the file's value: with "20" in the file, "abc" or "-3" in the variable and padrao 5,
// the result is 5. Zero is accepted.
int segundos(const QString &doArquivo, const char *variavel, int padrao)
{
    bool ok = false;
    const int valor = qEnvironmentVariable(variavel, doArquivo).trimmed().toInt(&ok);
    return ok && valor >= 0 ? valor : padrao;
}
} // namespace

ConfiguracaoBiblioteca ConfiguracaoBiblioteca::carrega()
{
    // Set but empty counts as unset here, unlike the variables read further down.
    QString arquivo = qEnvironmentVariable("PCR_CONFIGURACAO");
    if (arquivo.isEmpty())
        arquivo = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/pontocontrole/pontocontrole.ini");
    ConfiguracaoBiblioteca c;
    const bool existe = QFileInfo::exists(arquivo);
    // A file someone else may change chooses nothing: not the driver, not the certificate
    // authority trusted, not the bounds.
    const bool confiavel = existe && plataforma::arquivoSoDoUsuarioParaEscrita(arquivo);
    // Reading goes on after this error, so environment values and defaults still fill the result.
    if (existe && !confiavel)
        c.erroConfiguracao = QStringLiteral("O arquivo de configuração %1 pode ser alterado por outros usuários ou pertence "
                                            "a outro usuário, e nenhuma de suas chaves é usada. Torne-o só seu (chown "
                                            "<usuário> \"%1\"; chmod 600 \"%1\") e confira o que ele contém.")
                                 .arg(arquivo);
    const QSettings ini(confiavel ? arquivo : QString(), QSettings::IniFormat);
    // Every plain key goes through this guard, which yields the default when the file is absent or
    // refused.
    const auto chave = [&](const QString &nome, const QVariant &padrao = QVariant()) {
        return confiavel ? ini.value(nome, padrao) : padrao;
    };

    c.driver = qEnvironmentVariable("PCR_DRIVER", chave(QStringLiteral("banco/driver"), QStringLiteral("QPSQL")).toString());
    c.driverOdbc = qEnvironmentVariable("PCR_DRIVER_ODBC", chave(QStringLiteral("banco/driver_odbc"), QStringLiteral("PostgreSQL Unicode")).toString());
    c.arquivoCAEcoTrace = qEnvironmentVariable("PCR_ECOTRACE_CA", chave(QStringLiteral("ecotrace/arquivo_ca")).toString());
    // The member's own initializer serves as the fallback: with no key and no variable, the empty
    // text fails to parse and 5 stays.
    c.esperaBloqueio = segundos(chave(QStringLiteral("banco/espera_bloqueio")).toString(), "PCR_ESPERA_BLOQUEIO", c.esperaBloqueio);
    c.limiteComando = segundos(chave(QStringLiteral("banco/limite_comando")).toString(), "PCR_LIMITE_COMANDO", c.limiteComando);
    // A password from the environment skips the file's privacy check, but an error already noted
    // above remains.
    if (qEnvironmentVariableIsSet("PCR_SENHA_PAPEL")) {
        c.senhaPapel = qEnvironmentVariable("PCR_SENHA_PAPEL");
    } else if (confiavel && ini.contains(QStringLiteral("banco/senha_papel"))) {
        // A password others could have read is no longer a secret: refuse it rather than use it.
        if (plataforma::arquivoPrivado(arquivo))
            c.senhaPapel = ini.value(QStringLiteral("banco/senha_papel")).toString();
        else
            c.erroConfiguracao = QStringLiteral("O arquivo de configuração %1 guarda a senha do papel da aplicação, mas "
                                                "outros usuários podem lê-lo ou ele pertence a outro usuário. Torne-o "
                                                "só seu (chown <usuário> \"%1\"; chmod 600 \"%1\") e troque a senha "
                                                "do papel se ela pode ter sido lida.")
                                     .arg(arquivo);
    } else if (c.erroConfiguracao.isEmpty()) {
        const QString falta = existe ? QStringLiteral("O arquivo de configuração %1 não tem a senha do papel da aplicação.")
                                     : QStringLiteral("Arquivo de configuração não encontrado: %1.");
        c.erroConfiguracao = falta.arg(arquivo)
                             + QStringLiteral(" Ele deve conter, na seção [banco], senha_papel=<senha do papel VORTA_USER> "
                                              "(e driver=QOCI numa planta com Oracle), ser do usuário e só legível por ele "
                                              "(chmod 600 \"%1\"); ou defina PCR_SENHA_PAPEL (PCR_CONFIGURACAO escolhe "
                                              "outro arquivo).")
                                   .arg(arquivo);
    }
    return c;
}
