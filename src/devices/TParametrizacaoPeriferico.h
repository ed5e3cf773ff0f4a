#pragma once
// The workstation's peripheral settings (scale, two code readers, pH meter, label printer) as
// the ERP keeps them in VORTA_PCP.PARAMETRO_BALANCA, one row per workstation and company.
#include <QString>

#include <cstdint>

enum TParidadePeriferico : std::uint8_t { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };

enum TControleFluxo : std::uint8_t { cfNenhum, cfHardware, cfSoftware };

// One workstation's device parameters. The station loads it once when shown (field
// parametroPeriferico) and uses the two readers' settings and TerminalSemPortaSerial; the other
// peripherals' settings belong to other programs of the plant and are only carried.
struct TParametrizacaoPeriferico
{
    bool Parametrizado = false; // the workstation has a row; else the readers use PORT.INI
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString PortaComunicacao;
    int TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    int UtilizaEstabilizacaoBalanca = 1;
    int UtilizaEstabilizacaoBalancao = 1;
    int TamanhoString = 0;
    int NumeroDecimais = 0;
    int CaracterInicio = 0;
    int CaracterFim = 0;
    int PosicoesInicioPeso = 0;
    int PosicoesInicioEstab = 0;
    int QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    int BitsSegundos = 0;
    int BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    // reader 1 (bar code); TipoLeitor "S": serial reader
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    int BitsSegundosLeitor = 0;
    int BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    int EnviarFeedBackLeitorSerial = 0;
    // reader 2 (RFID), in use when AtivaLeitor2 is 1
    int AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    int BitsSegundosLeitor2 = 0;
    int BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    int EnviarFeedBackLeitorSerial2 = 0;
    // pH meter
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    int BitsSegundosLeitorPH = 0;
    int BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    int TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    int TamanhoMedicaoPH = 0;
    int PosicaoInicioMedicaoPH = 0;
    int NumeroDecimaisMedicaoPH = 0;
    // printing and terminal
    bool UsaSpoolImpressaoEtiqueta = false;
    int TerminalSemPortaSerial = 0; // non-zero: the station opens no reader port
    int terminalDIF = 0;
};

// Fills parametros with the row of the workstation nomeEstacao for the company codigoEmpresa,
// or with the defaults when there is none. Database errors (ErroBanco) reach the caller.
void CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString &nomeEstacao,
                                      TParametrizacaoPeriferico &parametros);

// The ERP's parity and flow-control texts. Parity: "NENHUM", "PAR", "ÍMPAR", "MARCA" after the
// locale's upper-casing; anything else (empty included) is ppEspaco. Flow: "NENHUM", "HARDWARE",
// "SOFTWARE"; anything else is cfNenhum.
TParidadePeriferico ParidadeDoTexto(const QString &texto);
TControleFluxo ControleFluxoDoTexto(const QString &texto);
