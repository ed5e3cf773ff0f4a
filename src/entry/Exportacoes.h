#pragma once
// The four functions the host calls. On 32-bit x86 the host passes the first three arguments in
// EAX, EDX and ECX (GCC's regparm(3)) and SetEmpresa uses stdcall; elsewhere the platform's own
// convention applies.
#if defined(__i386__)
#define PCR_REGISTRO __attribute__((regparm(3)))
#define PCR_STDCALL __attribute__((stdcall))
#else
#define PCR_REGISTRO
#define PCR_STDCALL
#endif
#define PCR_EXPORTA __attribute__((visibility("default")))

extern "C" {
PCR_EXPORTA void PCR_REGISTRO DBSyncXE(void *ignorado1, void *ignorado2, const char *textoConexao);
PCR_EXPORTA void PCR_STDCALL SetEmpresa(double empresa);
PCR_EXPORTA void PCR_REGISTRO Ex_F_PontoControleRastreabilidade1(void *ignorado, unsigned int modal);
PCR_EXPORTA void LibExit(void);
}
