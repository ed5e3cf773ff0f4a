#include "platform/Plataforma.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <utility>

namespace plataforma {

QString variavelAmbiente(const char *nome) { return qEnvironmentVariable(nome); }

QString nomeComputador()
{
    // The station keys its settings by a NetBIOS-sized name.
    QString nome = QSysInfo::machineHostName();
    const qsizetype ponto = nome.indexOf(u'.');
    if (ponto > 0)
        nome.truncate(ponto);
    return nome.left(15);
}

bool dispositivoSerialExiste(const QString &porta)
{
    if (porta.trimmed().isEmpty())
        return false;
    const QString caminho = porta.contains(u'/') ? porta : QStringLiteral("/dev/") + porta;
    // Opened as the reader will open it: a missing device, or one the system refuses, fails.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool dispositivoSerialLivre(const QString &caminho)
{
    if (caminho.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // An exclusive holder keeps others out only when they are not privileged: ask the line.
    int exclusivo = 0;
    const bool ocupado = ::ioctl(fd, TIOCGEXCL, &exclusivo) == 0 && exclusivo != 0;
    ::close(fd);
    return !ocupado;
}

QString caminhoDispositivoSerial(const QString &porta)
{
    const QString nome = porta.trimmed();
    if (nome.isEmpty())
        return {};
    const bool explicito = nome.startsWith(u'/') || nome.startsWith(QLatin1String("./"))
                           || nome.startsWith(QLatin1String("../"));
    const QString caminho = explicito ? nome : QStringLiteral("/dev/") + nome;
    if (QFileInfo::exists(caminho))
        return caminho;
    // Walk the path part by part, taking at each level an entry that differs only in case.
    QDir pasta(caminho.startsWith(u'/') ? QStringLiteral("/") : QDir::currentPath());
    const QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        QString achada;
        if (partes.at(i) == QLatin1String(".") || partes.at(i) == QLatin1String("..")
            || QFileInfo::exists(pasta.filePath(partes.at(i)))) {
            achada = partes.at(i);
        } else {
            const QStringList entradas = pasta.entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                         | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &entrada : entradas) {
                if (entrada.compare(partes.at(i), Qt::CaseInsensitive) == 0) {
                    achada = entrada;
                    break;
                }
            }
        }
        if (achada.isEmpty())
            return caminho;
        const QString proximo = pasta.filePath(achada);
        if (i + 1 == partes.size())
            return QDir::cleanPath(proximo);
        pasta.setPath(proximo);
    }
    return caminho;
}

bool pastaPrivada(const QString &pasta)
{
    struct stat dados = {};
    if (pasta.isEmpty() || ::stat(QFile::encodeName(pasta).constData(), &dados) != 0)
        return false;
    return S_ISDIR(dados.st_mode) && dados.st_uid == ::geteuid() && (dados.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool arquivoPrivado(const QString &arquivo)
{
    struct stat dados = {};
    if (arquivo.isEmpty() || ::stat(QFile::encodeName(arquivo).constData(), &dados) != 0)
        return false;
    return dados.st_uid == ::geteuid() && (dados.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString idUsuario() { return QString::number(::geteuid()); }

QString pastaTemporaria() { return QDir::tempPath(); }

namespace {
ObservadorBipe g_observadorBipe = nullptr;
}

ObservadorBipe observaBipe(ObservadorBipe observador) { return std::exchange(g_observadorBipe, observador); }

void bipe()
{
    if (g_observadorBipe)
        g_observadorBipe();
    // The desktop's own beep (a bell written to a stream is heard by nobody).
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

bool tocaSom(const QString &arquivoWav)
{
    if (!QFileInfo(arquivoWav).isFile())
        return false;
    const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (player.isEmpty())
        return false;
    return QProcess::startDetached(player, {QStringLiteral("-q"), arquivoWav});
}

bool imprimeNoSpooler(const QString &titulo, const QByteArray &dados, QString *erro)
{
    const char *destino = cupsGetDefault();
    if (!destino) {
        if (erro)
            *erro = QStringLiteral("Nenhuma impressora padrão configurada");
        return false;
    }
    const QByteArray nomeJob = titulo.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destino, nomeJob.constData(), 0, nullptr);
    bool ok = job > 0;
    if (ok)
        ok = cupsStartDocument(CUPS_HTTP_DEFAULT, destino, job, nomeJob.constData(), CUPS_FORMAT_RAW, 1)
             == HTTP_STATUS_CONTINUE;
    if (ok)
        ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), size_t(dados.size()))
             == HTTP_STATUS_CONTINUE;
    if (job > 0 && cupsFinishDocument(CUPS_HTTP_DEFAULT, destino) != IPP_STATUS_OK)
        ok = false;
    if (!ok && erro)
        *erro = QString::fromUtf8(cupsLastErrorString());
    return ok;
}

} // namespace plataforma
