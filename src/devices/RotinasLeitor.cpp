/*
 * Opens and closes the station's serial readers and moves their settings between PORT.INI and the
 * reader object. Opening takes the port from the device parameters or from the INI section, gives
 * the reader its line settings and packet strings, then opens it; closing saves the settings
 * before the port is let go. Saving and loading share one section per reader, keyed by the
 * reader's object name, so renaming a reader object leaves its stored settings behind.
 */
#include "devices/RotinasLeitor.h"

#include "devices/ConfiguracaoSerial.h"
#include "devices/LeitorSerial.h"
#include "platform/Plataforma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString PastaConfiguracao()
{
    const QString temporaria = plataforma::pastaTemporaria();
    // For a temporary folder /tmp and user id 1000 this gives /tmp/MEROVANT-1000/; filePath adds
    // no trailing separator, so it is appended here.
    const QString pasta = temporaria.isEmpty() ? QDir::rootPath() + QStringLiteral("TEMP/VORTA/")
                                               : QDir(temporaria).filePath(QStringLiteral("MEROVANT-") + plataforma::idUsuario()) + u'/';
    QDir raiz;
    // Only a folder made by this call has its permissions narrowed; one that was already there
    // keeps its own, which is why saving and loading each check pastaPrivada again.
    if (!raiz.exists(pasta) && raiz.mkpath(pasta)) {
        // The temporary folder may be shared by every user of the machine (a terminal server runs
        // many), and what this folder holds decides which device the station reads: one folder per
        // user, and only its user may write in it.
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return pasta;
}

bool PortaSerialExiste(const QString &nomePorta)
{
    return plataforma::dispositivoSerialLivre(plataforma::caminhoDispositivoSerial(nomePorta));
}

void GravarConfiguracaoPorta(const LeitorSerial &porta, const QString &pasta, const QString &nomeArquivo)
{
    // A pasta of nothing but spaces counts as empty; any other value is used untrimmed.
    const QString destino = pasta.trimmed().isEmpty() ? PastaConfiguracao() : pasta;
    if (!plataforma::pastaPrivada(destino))
        return;
    QSettings ini(QDir(destino).filePath(nomeArquivo), QSettings::IniFormat);
    GravaSecaoPorta(ini, porta.objectName(), porta.configuracao());
    ini.sync(); // a file that cannot be written leaves the settings unsaved, as intended
}

void CarregarConfiguracaoPorta(LeitorSerial &porta, const QString &arquivo)
{
    // Settings that someone else could have written would choose the device the station reads.
    if (!plataforma::pastaPrivada(QFileInfo(arquivo).absolutePath()))
        return;
    const QSettings ini(arquivo, QSettings::IniFormat);
    ConfiguracaoSerial configuracao = porta.configuracao();
    CarregaSecaoPorta(ini, porta.objectName(), configuracao);
    porta.setConfiguracao(configuracao);
}

void FecharPortaSerial(Leitor *porta)
{
    if (!porta || !porta->conectado())
        return;
    // A connected reader of another kind has no settings section or buffers to handle here and is
    // just closed.
    if (auto *serial = qobject_cast<LeitorSerial *>(porta)) {
        GravarConfiguracaoPorta(*serial, PastaConfiguracao(), QLatin1String(ArquivoConfiguracaoPorta));
        serial->limpaBuffers();
    }
    porta->fecha();
}

QString TextoDispositivoDesconhecido()
{
    return QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
}

QString TextoPortaIndisponivel(const QString &nomePorta)
{
    return QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(nomePorta);
}

AberturaLeitor AbreLeitorSerial(Leitor *porta, const TParametrizacaoPeriferico &parametros, int numero)
{
    // Any numero other than 2 is treated as reader 1.
    const bool leitor1 = numero != 2;
    const QString pasta = PastaConfiguracao();
    // Closing comes first because the port test below needs a port that can be opened now. It also
    // writes PORT.INI, so without device parameters the load below reads back what was just saved.
    if (porta && porta->conectado())
        FecharPortaSerial(porta);

    // The cast gives null for a null porta as well, so a missing reader and one that is not serial
    // end in the same warning.
    auto *serial = qobject_cast<LeitorSerial *>(porta);
    if (!serial)
        return {false, TextoDispositivoDesconhecido()};

    const ParametrosLinhaLeitor linha = LinhaDoLeitor(parametros, leitor1 ? 1 : 2);
    QString nomePorta = linha.porta;
    if (!parametros.Parametrizado) {
        CarregarConfiguracaoPorta(*serial, QDir(pasta).filePath(QLatin1String(ArquivoConfiguracaoPorta)));
        nomePorta = serial->configuracao().porta;
    }

    if (leitor1 && !PortaSerialExiste(nomePorta))
        return {false, TextoPortaIndisponivel(nomePorta)};

    if (parametros.Parametrizado) {
        ConfiguracaoSerial configuracao = serial->configuracao();
        AplicaParametrosLinha(linha, configuracao);
        serial->setConfiguracao(configuracao);
    }

    const QString inicio = leitor1 ? parametros.StringInicioLeitor : parametros.StringInicioLeitor2;
    const QString fim = leitor1 ? parametros.StringFimLeitor : parametros.StringFimLeitor2;
    // Reader 1 takes even an empty string: an empty end string makes the assembler hand over each
    // block as a packet.
    if (leitor1 || !inicio.isEmpty())
        serial->montador().setStringInicio(inicio);
    if (leitor1 || !fim.isEmpty())
        serial->montador().setStringFim(fim);

    if (serial->abre())
        return {true, {}};
    return {false, leitor1 ? QString() : TextoPortaIndisponivel(nomePorta)};
}

void FecharLeitoresEstacao(Leitor *leitor1, Leitor *leitor2, const TParametrizacaoPeriferico &parametros)
{
    if (parametros.TipoLeitor == QLatin1String("S"))
        FecharPortaSerial(leitor1);
    if (parametros.TipoLeitor2 == QLatin1String("S") && parametros.AtivaLeitor2 == 1)
        FecharPortaSerial(leitor2);
}
