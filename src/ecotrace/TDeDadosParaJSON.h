#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ConjuntoDados;

// Value kind of a mapping entry. tpMoney is declared but writes no member.
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One mapping entry: a dataset column, the JSON member it becomes and how its value is written.
// The column " " has no field: its member always carries the kind's default.
class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon)
    {}
    QString NomeColunaDataSet() const { return FNomeColunaDataSet; }
    QString NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setNomeColunaDataSet(const QString &v) { FNomeColunaDataSet = v; }
    void setNomeColunaAPI(const QString &v) { FNomeColunaAPI = v; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// An ordered mapping list: member order in the JSON is list order; duplicates stay.
class TListaMapeamento
{
public:
    void adiciona(const QString &coluna, const QString &chaveAPI, TJSONTipoCampo tipo);
    int count() const { return int(m_itens.size()); }
    const TDeDadosParaJSON &at(int i) const { return *m_itens.at(size_t(i)); }
    // The first entry whose column is named so (case-insensitive), or null.
    const TDeDadosParaJSON *entradaDaColuna(const QString &coluna) const;

private:
    std::vector<std::unique_ptr<TDeDadosParaJSON>> m_itens;
};

// The eight process-wide lists, built when the library loads and freed when it unloads.
extern TListaMapeamento *ListaEscalaAbate;
extern TListaMapeamento *ListaNotaFiscal;
extern TListaMapeamento *ListaClassificacaoAbate;
extern TListaMapeamento *ListaAtualizaPesoResgate;
extern TListaMapeamento *ListaAtualizaPeso;
extern TListaMapeamento *ListaCancelaPeso;
extern TListaMapeamento *ListaCorrelacionamento;
extern TListaMapeamento *ListaCodigoBarras;

void CriaListasMapeamento();
void LiberaListasMapeamento();

// The JSON object of the dataset's current row (the dataset does not move); empty text without a
// dataset. With incluiNotas the invoices text, which must be a JSON array, is the last member
// "notas_fiscais". Raises when a value cannot be read as its entry's kind.
QString DataSetParaJSON(const ConjuntoDados *ADataSet, const TListaMapeamento &ALista,
                        const QString &ANotasFiscais = QString(), bool AIncluiNotas = false);
// The JSON array of every row from the first (the dataset is left after its last row); empty
// text without a dataset, "[]" without rows.
QString DataSetParaJSONArray(ConjuntoDados *ADataSet, const TListaMapeamento &ALista);
