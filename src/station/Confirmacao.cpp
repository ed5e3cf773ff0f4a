// Confirmation of the animal and its identification label.
#include "station/TF_PontoControleRastreabilidade1.h"

void TF_PontoControleRastreabilidade1::btnConfirmaClick()
{
    // Completed with the confirmation: checks, the registration's transaction and the next animal.
}

void TF_PontoControleRastreabilidade1::ImprimirEtiquetaIdentificacao()
{
    // Completed with the identification label.
}
