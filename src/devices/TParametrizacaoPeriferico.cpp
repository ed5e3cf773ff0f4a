/*
 * Loads the one row of peripheral settings of a workstation and company and copies it column by
 * column into a TParametrizacaoPeriferico. A small row reader wraps the query, turns nulls into 0
 * or empty text and applies the conversion each column needs: upper case for port names, untouched
 * text for packet strings, a word lookup for parity and flow control. The target is reset before
 * the query runs, so after a missing row or a failed query it holds the defaults with
 * Parametrizado false, not the values of an earlier load.
 */
#include "devices/TParametrizacaoPeriferico.h"

#include "database/Consulta.h"
#include "database/Global_Library.h"

#include <QLocale>

namespace {

// The ERP compares these texts after its locale's upper-casing; the composed form makes "Í"
// typed as I plus a combining accent read the same as the precomposed letter.
QString maiusculo(const QString &texto)
{
    return QLocale().toUpper(texto).normalized(QString::NormalizationForm_C);
}

// Reads one row of PARAMETRO_BALANCA by the conversions of the device parameters: null numbers
// are 0, null texts empty.
class LinhaParametro
{
public:
    explicit LinhaParametro(const Consulta &q) : m_q(q) {}

    QString texto(const char *coluna) const
    {
        const QVariant v = m_q.campo(QLatin1String(coluna));
        return v.isNull() ? QString() : v.toString();
    }
    // Unlike maiusculo() this does not compose accents; it changes case only.
    QString maiusculas(const char *coluna) const { return QLocale().toUpper(texto(coluna)); }
    QString primeiroCaractere(const char *coluna) const
    {
        // "AB" gives "A", and an empty text stays empty because left() stops at the end of the
        // string.
        const QString t = texto(coluna);
        // A character outside the basic plane is two code units; keep it whole.
        return t.left(!t.isEmpty() && t.at(0).isHighSurrogate() ? 2 : 1);
    }
    // The data-access layer's integer conversion: a fraction is rounded to the nearest whole.
    int inteiro(const char *coluna) const
    {
        const QVariant v = m_q.campo(QLatin1String(coluna));
        // A value that cannot be converted gives 0 as well, so the result does not tell it from a
        // null or a real 0.
        return v.isNull() ? 0 : v.toInt();
    }
    double real(const char *coluna) const
    {
        const QVariant v = m_q.campo(QLatin1String(coluna));
        return v.isNull() ? 0.0 : v.toDouble();
    }
    // Only 1 counts as yes; a null, 0, 2 or -1 is no.
    bool umOuNao(const char *coluna) const { return inteiro(coluna) == 1; }
    TParidadePeriferico paridade(const char *coluna) const { return ParidadeDoTexto(texto(coluna)); }
    TControleFluxo fluxo(const char *coluna) const { return ControleFluxoDoTexto(texto(coluna)); }

private:
    // A reference, not a copy: the query must outlive this object and stay on the row being read.
    const Consulta &m_q;
};

} // namespace

TParidadePeriferico ParidadeDoTexto(const QString &texto)
{
    const QString t = maiusculo(texto);
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    // The literal has a letter outside ASCII. QLatin1String would take the bytes of a UTF-8 "Í" as
    // two characters and the comparison would never match.
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    // An empty text matches none of the words and ends here too, so no parity at all has to be
    // written out as "NENHUM".
    return ppEspaco;
}

TControleFluxo ControleFluxoDoTexto(const QString &texto)
{
    const QString t = maiusculo(texto);
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    // "NENHUM" has no test of its own, since it gives the same result as an unknown text.
    return cfNenhum;
}

void CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString &nomeEstacao,
                                      TParametrizacaoPeriferico &parametros)
{
    parametros = TParametrizacaoPeriferico();

    Consulta q(ConexaoGlobal());
    q.setSql(QStringLiteral("SELECT *\n"
                            "  FROM VORTA_PCP.PARAMETRO_BALANCA\n"
                            " WHERE ESTACAO = :nomeEstacao\n"
                            "   AND CODIGO_EMPRESA = :codigoEmpresa"));
    // Name and company are bound as parameters, so a quote in a workstation name stays data and
    // cannot alter the statement.
    q.parametro(QStringLiteral("nomeEstacao"), nomeEstacao, TipoParametro::Texto);
    q.parametro(QStringLiteral("codigoEmpresa"), codigoEmpresa, TipoParametro::Inteiro);
    q.abre();
    if (q.eof())
        return;

    const LinhaParametro r(q);
    TParametrizacaoPeriferico &p = parametros;
    // Set only once a row is there: AbreLeitorSerial takes port and line from these fields when it
    // is true and from PORT.INI when it is false.
    p.Parametrizado = true;
    p.ArmazenaBuffer = r.umOuNao("ARMAZENA_BUFFER");
    p.Balanca = r.maiusculas("BALANCA");
    p.PortaComunicacao = r.maiusculas("PORTA");
    p.TempoEspera = r.inteiro("SLEEP");
    p.CaracterEstab = r.primeiroCaractere("CARACTER_ESTAB");
    p.CaracterOsc = r.primeiroCaractere("CARACTER_ZERADA");
    p.MascaraStringPeso = r.texto("MASCARA_STRING_PESO");
    // The struct's default of 1 for this field and the next holds only without a row; in a row, a
    // null column gives 0.
    p.UtilizaEstabilizacaoBalanca = r.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = r.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoString = r.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = r.inteiro("NUMERO_DECIMAIS");
    p.CaracterInicio = r.inteiro("INICIO_STRING");
    p.CaracterFim = r.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = r.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = r.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = r.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = r.inteiro("VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = r.inteiro("BITS_SEGUNDOS");
    p.BitsDados = r.inteiro("BITS_DADOS");
    // Stop bits are read as a real number because 1.5 is a valid setting, which inteiro() would
    // round to 2.
    p.BitsParada = r.real("BITS_PARADA");
    p.PortaComunicacaoLeitor = r.maiusculas("PORTA_LEITOR");
    // Kept in the case it was stored in, while FecharLeitoresEstacao compares it with a capital
    // "S" exactly.
    p.TipoLeitor = r.texto("TIPO_LEITOR");
    // Start and end strings are neither trimmed nor upper-cased, because MontadorPacotes matches
    // them character by character; a changed one would find no packet.
    p.StringInicioLeitor = r.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = r.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = r.inteiro("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = r.inteiro("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = r.real("BITS_PARADA_LEITOR");
    p.EnviarFeedBackLeitorSerial = r.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    p.AtivaLeitor2 = r.inteiro("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = r.maiusculas("PORTA_LEITOR_2");
    p.TipoLeitor2 = r.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = r.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = r.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = r.inteiro("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = r.inteiro("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = r.real("BITS_PARADA_LEITOR_2");
    // The column starts with ENV, not ENVIAR as for reader 1, so its name cannot be derived by
    // adding the _2 suffix.
    p.EnviarFeedBackLeitorSerial2 = r.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
    p.PortaComunicacaoLeitorPH = r.maiusculas("PORTA_LEITOR_PH");
    p.TipoLeitorPH = r.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = r.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = r.inteiro("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = r.real("BITS_PARADA_LEITOR_PH");
    p.TerminalPossuiLeitorPH = r.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = r.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = r.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = r.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = r.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = r.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
    p.UsaSpoolImpressaoEtiqueta = r.umOuNao("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = r.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.terminalDIF = r.inteiro("TERMINAL_DIF");

    // These columns hold words, not codes: "PAR" gives ppPar. A null parity becomes ppEspaco,
    // whereas a null flow control becomes cfNenhum.
    p.Paridade = r.paridade("Paridade");
    p.ParidadeLeitor = r.paridade("Paridade_Leitor");
    p.ParidadeLeitor2 = r.paridade("Paridade_Leitor_2");
    p.ParidadeLeitorPH = r.paridade("Paridade_Leitor_PH");
    p.ControleFluxo = r.fluxo("Controle_Fluxo");
    p.ControleFluxoLeitor = r.fluxo("Controle_Fluxo_Leitor");
    p.ControleFluxoLeitor2 = r.fluxo("Controle_Fluxo_Leitor_2");
    p.ControleFluxoLeitorPH = r.fluxo("Controle_Fluxo_Leitor_PH");
}
