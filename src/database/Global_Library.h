#pragma once
#include "database/Conexao.h"

#include <QObject>

struct ConfiguracaoBiblioteca;

// The library's data module: owns the one connection every statement of the station runs on
// and prepares each new connection (application role, national-language settings, company).
class TGlobal_Library : public QObject
{
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject *dono = nullptr);
    ~TGlobal_Library() override;

    Conexao DBXConnection;

    // Runs the company block on the connection and keeps the company for later reconnects.
    void SetEmpresa(double empresa);

    // Role, language settings and company, in that order; the first failure stops it.
    static void PreparaConexao(Conexao &conexao);

private:
    TGlobal_Library(const ConfiguracaoBiblioteca &configuracao, QObject *dono);
};

// Created when the library loads, destroyed by LibExit.
extern TGlobal_Library *Global_Library;

// The connection of Global_Library.
Conexao &ConexaoGlobal();
