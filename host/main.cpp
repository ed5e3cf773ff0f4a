// Stand-in for the ERP desktop program: loads the station library, hands it the connection text,
// optionally sets the company, opens the station and releases the library.
//
//   pcr-host [--biblioteca ARQ] --conexao ARQ|- [--empresa N] [--nao-modal]
//            [--pesquisa SELECT | --pesquisa-relatorio SELECT [--multipla]] [--controle SOCKET]
// With a SELECT it opens the library's lookup dialog on it instead of the station and prints the
// value(s) chosen, one a line (nothing when cancelled).
//
// With --controle the host listens on a local socket whose lines press keys and read the screen
// (Controle.h), for scripted runs of the station.
//
// The connection text, with its password, comes from a file or standard input only: a command
// line is visible to every user of the machine.
#include "Controle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QWidget>
#include <QTextStream>

#include <dlfcn.h>
#include <exception>

namespace {
using FnDBSyncXE = void (*)(void *, void *, const char *);
using FnSetEmpresa = void (*)(double);
using FnEstacao = void (*)(void *, unsigned int);
using FnLibExit = void (*)();

int falha(const QString &texto)
{
    QTextStream(stderr) << "pcr-host: " << texto << Qt::endl;
    return 1;
}

// The library's lookup dialogs exist once it has started (at its first export, DBSyncXE); the
// host reaches them by name through Qt's meta-object system, as the library exports nothing else.
int abrePesquisa(const QCommandLineParser &args)
{
    const bool relatorio = args.isSet(QStringLiteral("pesquisa-relatorio"));
    const QString nome = relatorio ? QStringLiteral("F_PesquisaGlobal7Report") : QStringLiteral("F_PesquisaGlobal7");
    QWidget *dialogo = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == nome)
            dialogo = w;
    if (!dialogo)
        return falha(QStringLiteral("a biblioteca não criou %1").arg(nome));
    QVariant escolha;
    const bool chamou =
        relatorio ? QMetaObject::invokeMethod(dialogo, "Abre", Qt::DirectConnection, Q_RETURN_ARG(QVariant, escolha),
                                              Q_ARG(QString, args.value(QStringLiteral("pesquisa-relatorio"))), Q_ARG(int, 1),
                                              Q_ARG(bool, args.isSet(QStringLiteral("multipla"))), Q_ARG(QString, QString()))
                  : QMetaObject::invokeMethod(dialogo, "Abre", Qt::DirectConnection, Q_RETURN_ARG(QVariant, escolha),
                                              Q_ARG(QString, args.value(QStringLiteral("pesquisa"))), Q_ARG(int, 1), Q_ARG(int, 1),
                                              Q_ARG(int, 3), Q_ARG(bool, true), Q_ARG(QString, QString()));
    if (!chamou)
        return falha(QStringLiteral("%1 não abre uma pesquisa").arg(nome));
    QTextStream saida(stdout);
    if (escolha.metaType() == QMetaType::fromType<QStringList>())
        for (const QString &valor : escolha.toStringList())
            saida << valor << Qt::endl;
    else if (!escolha.isNull())
        saida << escolha.toString() << Qt::endl;
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // Options are read before the application exists, so --help works without a display.
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Carrega a biblioteca da estação e abre a estação."));
    const QCommandLineOption ajuda = args.addHelpOption();
    args.addOption({QStringLiteral("biblioteca"), QStringLiteral("Biblioteca da estação."), QStringLiteral("arquivo"),
                    QStringLiteral(PCR_BIBLIOTECA_PADRAO)});
    args.addOption({QStringLiteral("conexao"),
                    QStringLiteral("Arquivo com o texto de conexão (com a senha); \"-\" lê da entrada padrão."),
                    QStringLiteral("arquivo")});
    args.addOption({QStringLiteral("empresa"), QStringLiteral("Empresa passada a SetEmpresa."), QStringLiteral("codigo")});
    args.addOption({QStringLiteral("nao-modal"), QStringLiteral("Abre a estação sem esperar.")});
    args.addOption({QStringLiteral("pesquisa"), QStringLiteral("Abre a pesquisa sobre o SELECT em vez da estação."), QStringLiteral("select")});
    args.addOption({QStringLiteral("pesquisa-relatorio"), QStringLiteral("Abre a pesquisa com filtro e seleção múltipla."),
                    QStringLiteral("select")});
    args.addOption({QStringLiteral("multipla"), QStringLiteral("Seleção múltipla na pesquisa-relatorio.")});
    args.addOption({QStringLiteral("controle"), QStringLiteral("Socket local de controle (teclas e textos da tela)."),
                    QStringLiteral("socket")});
    if (!args.parse(argumentos))
        return falha(args.errorText());
    if (args.isSet(ajuda)) {
        QTextStream(stdout) << args.helpText();
        return 0;
    }
    if (!args.isSet(QStringLiteral("conexao")))
        return falha(QStringLiteral("falta --conexao ARQUIVO (ou - para a entrada padrão)"));

    QByteArray texto;
    {
        QFile arquivo;
        const QString nome = args.value(QStringLiteral("conexao"));
        const bool aberto = nome == QLatin1String("-") ? arquivo.open(stdin, QIODevice::ReadOnly)
                                                       : (arquivo.setFileName(nome), arquivo.open(QIODevice::ReadOnly));
        if (!aberto)
            return falha(QStringLiteral("não foi possível ler %1").arg(nome));
        texto = arquivo.readAll();
    }

    QApplication app(argc, argv);
    Controle controle;
    if (args.isSet(QStringLiteral("controle")) && !controle.escuta(args.value(QStringLiteral("controle"))))
        return falha(QStringLiteral("controle: %1").arg(controle.erro()));
    void *biblioteca = dlopen(QFile::encodeName(args.value(QStringLiteral("biblioteca"))).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca)
        return falha(QString::fromLocal8Bit(dlerror()));
    auto dbSync = reinterpret_cast<FnDBSyncXE>(dlsym(biblioteca, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<FnSetEmpresa>(dlsym(biblioteca, "SetEmpresa"));
    auto estacao = reinterpret_cast<FnEstacao>(dlsym(biblioteca, "Ex_F_PontoControleRastreabilidade1"));
    auto libExit = reinterpret_cast<FnLibExit>(dlsym(biblioteca, "LibExit"));
    if (!dbSync || !setEmpresa || !estacao || !libExit)
        return falha(QStringLiteral("a biblioteca não tem as quatro funções esperadas"));

    int codigo = 0;
    try {
        dbSync(nullptr, nullptr, texto.constData());
        if (args.isSet(QStringLiteral("empresa")))
            setEmpresa(args.value(QStringLiteral("empresa")).toDouble());
        if (args.isSet(QStringLiteral("pesquisa")) || args.isSet(QStringLiteral("pesquisa-relatorio"))) {
            codigo = abrePesquisa(args);
        } else if (args.isSet(QStringLiteral("nao-modal"))) {
            estacao(nullptr, 0);
            codigo = app.exec();
        } else {
            estacao(nullptr, 1);
        }
    } catch (const std::exception &erro) {
        codigo = falha(QString::fromUtf8(erro.what()));
    }
    libExit();
    // The host unloads the library before it ends, as the ERP does.
    dlclose(biblioteca);
    return codigo;
}
