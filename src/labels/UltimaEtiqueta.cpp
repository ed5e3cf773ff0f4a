#include "labels/UltimaEtiqueta.h"

namespace {
// Printing runs on the user-interface thread only: no lock.
std::optional<EtiquetaEnviada> &registro()
{
    static std::optional<EtiquetaEnviada> ultima;
    return ultima;
}
} // namespace

void RegistraEtiquetaEnviada(const EtiquetaEnviada &etiqueta) { registro() = etiqueta; }

std::optional<EtiquetaEnviada> UltimaEtiquetaEnviada() { return registro(); }
