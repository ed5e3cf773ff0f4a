// Checks label layouts with the plant's own data before a carcass gets the label:
//   pcr-verifica-layout --conexao ARQ (--layout ID ... | --em-uso) [--dpi 203|300|600]
//                       [--data dd/mm/aaaa] [--ultimos N | --sequencias DE-ATE | --pior-caso]
//                       [--empresa N] [--folha ARQ.png]
// Connects as the station does: the host's connection text (SERVER NAME, USER NAME, PASSWORD,
// DEFAULT COMPANY) read from a file or the standard input, never from the command line, and the
// library's settings file or environment (driver, role password). Fills each layout as the ZPL
// engine does with the registrations asked, draws each label, and reports per label its barcodes
// read back and its faults. Exit status 0 when no label has a fault, 1 when one has, 2 when
// nothing could be checked (usage, connection, layout or no registration).
#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "database/Utilitarios.h"
#include "entry/TextoConexao.h"
#include "labels/EtiquetaZPL.h"
#include "labels/verificacao/LayoutVerificacao.h"
#include "labels/verificacao/VerificacaoEtiqueta.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

namespace {

// Maps the dots per inch typed by the user to the resolution code the label library takes: 203
// gives "1", 300 gives "2", 600 gives "3". Any other number gives an empty text, which main
// refuses before a layout is read.
QString resolucaoDoDpi(int dpi)
{
    return dpi == 203 ? QStringLiteral("1") : dpi == 300 ? QStringLiteral("2") : dpi == 600 ? QStringLiteral("3") : QString();
}

// Returns the status it was given, so a caller can report and leave main in one statement. The
// default of 2 stands for "nothing could be checked"; the message goes to stderr and leaves the
// tables on stdout unmixed.
int sai(const QString &mensagem, int status = 2)
{
    QTextStream(stderr) << "pcr-verifica-layout: " << mensagem << Qt::endl;
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must run before QGuiApplication is constructed, because the constructor picks the platform
    // plugin from this variable. A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // images are drawn off screen
    QGuiApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral(
        "Verifica layouts de etiqueta ZPL com os dados do dia: códigos de barras lidos de volta, elementos dentro da "
        "etiqueta, blocos de texto, gráficos dos pacotes GRF. Saída 0 sem falhas, 1 com falhas, 2 sem verificação."));
    cl.addHelpOption();
    const QCommandLineOption conexao(QStringLiteral("conexao"), QStringLiteral("Arquivo com o texto de conexão do ERP (- para a entrada padrão)."), QStringLiteral("arquivo"));
    const QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("Layout a verificar (pode repetir)."), QStringLiteral("id"));
    const QCommandLineOption emUso(QStringLiteral("em-uso"), QStringLiteral("Todos os layouts ZPL ativos dos parâmetros de compra de gado."));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QStringLiteral("Resolução: 203, 300 ou 600 (padrão: a da estação)."), QStringLiteral("dpi"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data de abate (padrão: a do servidor)."), QStringLiteral("dd/mm/aaaa"));
    const QCommandLineOption ultimos(QStringLiteral("ultimos"), QStringLiteral("Os últimos N registros do dia (padrão 5)."), QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption sequencias(QStringLiteral("sequencias"), QStringLiteral("Faixa de sequências de abate."), QStringLiteral("de-ate"));
    const QCommandLineOption piorCaso(QStringLiteral("pior-caso"), QStringLiteral("Uma etiqueta com o maior valor de cada coluna no dia."));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Empresa (padrão: DEFAULT COMPANY da conexão)."), QStringLiteral("codigo"));
    const QCommandLineOption folha(QStringLiteral("folha"), QStringLiteral("Folha de contato PNG com as falhas marcadas."), QStringLiteral("arquivo"));
    cl.addOptions({conexao, layout, emUso, dpi, data, ultimos, sequencias, piorCaso, empresa, folha});
    // Ends the program by itself on --help or an unknown option, so the code below sees only
    // options declared above.
    cl.process(app);

    // The equality between the two isSet calls is true when both --layout and --em-uso are given
    // and also when neither is, so exactly one must be present. A sequence range and the worst
    // case exclude each other.
    if (!cl.isSet(conexao) || (cl.isSet(layout) == cl.isSet(emUso)) || (cl.isSet(sequencias) && cl.isSet(piorCaso)))
        return sai(QStringLiteral("informe --conexao e --layout ou --em-uso (veja --help)"));
    SelecaoRegistros selecao;
    // toInt gives 0 for text that is not a number, so the test below refuses "abc" as well as 0
    // and negatives. Without the option the parser supplies "5".
    selecao.quantidade = cl.value(ultimos).toInt();
    if (selecao.quantidade < 1)
        return sai(QStringLiteral("--ultimos deve ser um número positivo"));
    if (cl.isSet(piorCaso))
        selecao.modo = SelecaoRegistros::Modo::PiorCaso;
    if (cl.isSet(sequencias)) {
        // Anchored at both ends, so the whole value must be two numbers joined by a hyphen: "1-40"
        // gives de = 1 and ate = 40, while "40" or "1-" is refused.
        const auto m = QRegularExpression(QStringLiteral("^(\\d+)-(\\d+)$")).match(cl.value(sequencias));
        if (!m.hasMatch())
            return sai(QStringLiteral("--sequencias espera DE-ATE, por exemplo 1-40"));
        selecao.modo = SelecaoRegistros::Modo::Faixa;
        selecao.de = m.captured(1).toInt();
        selecao.ate = m.captured(2).toInt();
    }
    QList<double> ids;
    // Runs once per repeated --layout. With --em-uso it does not run, and the list is filled only
    // after the connection is open.
    for (const QString &v : cl.values(layout)) {
        bool ok = false;
        ids << v.toDouble(&ok);
        if (!ok)
            return sai(QStringLiteral("layout inválido: %1").arg(v));
    }

    QFile arquivo;
    const bool daEntrada = cl.value(conexao) == QLatin1String("-");
    // Both branches yield true on failure. For a named file the comma operator sets the name first
    // and then tries to open it.
    if (daEntrada ? !arquivo.open(stdin, QIODevice::ReadOnly) : (arquivo.setFileName(cl.value(conexao)), !arquivo.open(QIODevice::ReadOnly)))
        return sai(QStringLiteral("%1: %2").arg(cl.value(conexao), arquivo.errorString()));
    const TextoConexao texto(QString::fromUtf8(arquivo.readAll()));

    QList<EtiquetaVerificada> todas;
    // the data module, as the library's load creates it; gone before the application object
    Global_Library = new TGlobal_Library();
    // Declared after app, so it is destroyed before app on every return below, including those
    // inside the try block and its handler.
    const std::unique_ptr<TGlobal_Library> dono(Global_Library);
    try {
        Conexao &c = ConexaoGlobal();
        c.setDatabase(texto.valor(QStringLiteral("SERVER NAME")));
        c.setUserName(texto.valor(QStringLiteral("USER NAME")));
        c.setPassword(texto.valor(QStringLiteral("PASSWORD")));
        c.setParametro(QStringLiteral("DEFAULT COMPANY"), texto.valor(QStringLiteral("DEFAULT COMPANY")));
        c.abre();
        // An explicit --empresa replaces the company from the connection text, and the selection
        // below makes the same choice, so the library and the registrations asked for use one
        // company.
        if (cl.isSet(empresa))
            Global_Library->SetEmpresa(cl.value(empresa).toDouble());
        selecao.empresa = cl.isSet(empresa) ? cl.value(empresa).toDouble() : texto.valor(QStringLiteral("DEFAULT COMPANY")).toDouble();
        // The default day comes from the server, not from this machine's clock. Text that does not
        // fit dd/MM/yyyy gives an invalid date, refused just below.
        selecao.data = cl.isSet(data) ? QDate::fromString(cl.value(data), QStringLiteral("dd/MM/yyyy")) : DataHoraServidor().date();
        if (!selecao.data.isValid())
            return sai(QStringLiteral("--data inválida: %1").arg(cl.value(data)));
        const QString resolucao = cl.isSet(dpi) ? resolucaoDoDpi(cl.value(dpi).toInt()) : ResolucaoImpressoraEstacao();
        // The empty text covers an unsupported --dpi; the zero test also catches a station code
        // that has no dots per inch.
        if (resolucao.isEmpty() || DpiResolucao(resolucao) == 0)
            return sai(QStringLiteral("resolução inválida: %1").arg(cl.isSet(dpi) ? cl.value(dpi) : resolucao));
        if (cl.isSet(emUso))
            ids = LayoutsEmUso();
        QTextStream saida(stdout);
        for (double id : ids) {
            const LayoutVerificacao l = LeLayoutVerificacao(id, resolucao);
            // Each layout gets its own verifier, and its graphics are loaded before any of its
            // labels is checked.
            VerificadorEtiquetas verificador(DpiResolucao(resolucao));
            for (const QByteArray &grf : l.graficos)
                verificador.carregaGrafico(grf);
            QList<EtiquetaVerificada> verificadas;
            for (const EtiquetaPreenchida &p : PreencheEtiquetasVerificacao(l, selecao)) {
                // One filled text can yield several labels. Each is taken by value so that it can
                // be given the layout and registration name, plus the notes made while filling,
                // before it is stored.
                for (EtiquetaVerificada v : verificador.verifica(p.zpl)) {
                    v.nome = QStringLiteral("layout %1, %2").arg(TextoIdLayout(id), p.nome);
                    v.observacoes << p.observacoes;
                    verificadas << v;
                }
            }
            saida << QStringLiteral("Layout %1 (%2), %3 dpi, registros de %4 da empresa %5; gráficos: %6\n")
                         .arg(TextoIdLayout(id), l.descricao)
                         .arg(DpiResolucao(resolucao))
                         .arg(selecao.data.toString(QStringLiteral("dd/MM/yyyy")))
                         .arg(selecao.empresa)
                         .arg(l.nomesGraficos.isEmpty() ? QStringLiteral("nenhum") : l.nomesGraficos.join(QStringLiteral(", ")));
            // Printed layout by layout, so if a later layout throws, the tables of the earlier
            // ones are still shown although the status is 2.
            saida << TabelaVerificacao(verificadas) << '\n';
            todas << verificadas;
        }
        saida.flush();
    } catch (const Excecao &e) {
        return sai(e.mensagem());
    }
    // With no labels the sheet is not written and the test below reports the empty selection. A
    // sheet that cannot be saved gives 2, even when labels were checked.
    if (cl.isSet(folha) && !todas.isEmpty() && !FolhaContato(todas).save(cl.value(folha), "PNG"))
        return sai(QStringLiteral("%1: não foi possível gravar").arg(cl.value(folha)));
    if (todas.isEmpty())
        return sai(QStringLiteral("nenhuma etiqueta verificada: nenhum registro de abate na seleção"));
    // One faulty label in any layout is enough for status 1. Notes in observacoes do not count,
    // only entries in falhas.
    const bool falhas = std::any_of(todas.begin(), todas.end(), [](const EtiquetaVerificada &e) { return !e.falhas.isEmpty(); });
    return falhas ? 1 : 0;
}
