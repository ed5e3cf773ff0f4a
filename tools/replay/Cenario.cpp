/*
 * Builds a reproducible slaughter day from a seed, works out what each animal should end up with,
 * and loads the day into the database. gera draws lots and animals, has aplicaRegras fill in the
 * expected results, then uses trabalho to place faults on workstations. json and deJson carry the
 * same scenario to and from a file, and carrega inserts it through executaSql. An animal points to
 * its lot by index in lotes, and a fault counts positions in its workstation's trabalho list, so
 * the order of lots and animals is part of the data.
 */
#include "Cenario.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <random>

namespace replay {

using Json = nlohmann::ordered_json;

namespace {

// The three tables are indexed by enum value, so their order must follow the enums. The names are
// also what the JSON holds: renaming one makes existing scenario files unreadable.
const char *const kTipos[] = {"documento", "nao_encontrado", "pre_abate", "sexo_curral", "sb", "sb_ex", "nr", "sisbov_ambiguo"};
const char *const kPlantas[] = {"etiqueta", "cracha", "mista"};
const char *const kFalhas[] = {"ruido", "pacote_dividido", "servico_lento", "servico_erro",
                               "impressora_parada", "sessao_morta", "corrida_sequencia"};

// Inverse of the table lookup in json(): the index of the matching name is the enum value, so
// "cracha", at index 1 of kPlantas, gives E(1). An unknown name throws instead of falling back to
// a default.
template<typename E, size_t N>
E porNome(const char *const (&nomes)[N], const std::string &nome)
{
    for (size_t i = 0; i < N; ++i)
        if (nome == nomes[i])
            return E(i);
    throw std::runtime_error("nome desconhecido no cenário: " + nome);
}

QString q(const std::string &s) { return QString::fromStdString(s); }
std::string s(const QString &q) { return q.toStdString(); }

} // namespace

// Binds the values to the ? marks in order. Without values the text goes straight to the server
// unprepared, which statements that cannot be prepared depend on. On failure the reason stays in
// the query's lastError().
bool executaSql(QSqlQuery &q, const QString &sql, const QVariantList &valores)
{
    if (valores.isEmpty())
        return q.exec(sql);
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    return q.exec();
}

// Gives the same names as the JSON.
QString nomeFalha(Falha f) { return QString::fromLatin1(kFalhas[int(f)]); }

// Computes the expected verdict, sex and history from tipo, motivoManual and the destination, so
// the first two must be set before the call. The old history is cleared first, which lets it be
// called again for another destination without piling up entries.
void aplicaRegras(Animal &a, int destino)
{
    const bool ue = destino == DestinoUE;
    a.historico.clear();
    // Male for every type, SexoCurral included: there carrega writes F on the document but M in
    // the pen record, and the pen's reading is the expected one.
    a.sexo = QStringLiteral("M");
    switch (a.tipo) {
    // Eligible at both destinations with no history of its own. For the ambiguous reading this
    // means the animal's own document is expected to be the one chosen, not its twin.
    case Tipo::Documento:
    case Tipo::SisbovAmbiguo:
        a.resultado = QStringLiteral("EX");
        break;
    case Tipo::NaoEncontrado:
        a.resultado = ue ? QStringLiteral("NE") : QStringLiteral("EX");
        // every document criterion fails without a document; the operator's sex and age
        // reading clear theirs, the breed nobody reads stays failed
        if (ue)
            a.historico << Historico{QStringLiteral("NE"), QStringLiteral("B#D.I.A."), QStringLiteral("CAL")}
                        << Historico{QStringLiteral("NE"), QStringLiteral("R#D.I.A."), QStringLiteral("CAL")};
        break;
    // The two reasons are the ones carrega stores as the document's anomalies, with the same NE
    // and CUR. They count for the UE destination only.
    case Tipo::PreAbate:
        a.resultado = ue ? QStringLiteral("NE") : QStringLiteral("EX");
        if (ue)
            a.historico << Historico{QStringLiteral("NE"), QStringLiteral("CARENCIA"), QStringLiteral("CUR")}
                        << Historico{QStringLiteral("NE"), QStringLiteral("PROP-NH"), QStringLiteral("CUR")};
        break;
    // The clash between the document's sex and the pen's is recorded once, and disqualifies only
    // for UE.
    case Tipo::SexoCurral:
        a.resultado = ue ? QStringLiteral("NE") : QStringLiteral("EX");
        if (ue)
            a.historico << Historico{QStringLiteral("NE"), QStringLiteral("S#D.I.A."), QStringLiteral("CAL")};
        break;
    case Tipo::SemBrinco:
    case Tipo::SemBrincoEx:
        // the lot's guides carry documents: the destination's rule for an animal without ear tag
        a.resultado = a.tipo == Tipo::SemBrinco ? QStringLiteral("NR") : QStringLiteral("EX");
        if (ue)
            a.historico << Historico{QStringLiteral("NE"), QStringLiteral("SB"), QStringLiteral("CAL")};
        break;
    // NR at either destination, with no history entry.
    case Tipo::NaoRastreado:
        a.resultado = QStringLiteral("NR");
        break;
    }
    // Manual reasons are recorded with their destination's verdict (none without a rule) and
    // never decide the code: CONTUSAO is kept eligible by both, ABSCESSO disqualifies for UE.
    if (a.motivoManual == QLatin1String("CONTUSAO"))
        a.historico << Historico{QStringLiteral("EX"), a.motivoManual, QStringLiteral("CAL")};
    else if (!a.motivoManual.isEmpty() && ue)
        a.historico << Historico{QStringLiteral("NE"), a.motivoManual, QStringLiteral("CAL")};
    // Sorted so that the list does not depend on the order in which the reasons were added above.
    std::sort(a.historico.begin(), a.historico.end());
}

// In a mixed plant even workstations serve Empresa and odd ones EmpresaCracha: 0 and 2 against 1
// and 3. A mixed plant with a single workstation therefore has no badge company.
int Cenario::empresaDaEstacao(int estacao) const
{
    switch (planta) {
    case Planta::Etiqueta: return Empresa;
    case Planta::Cracha: return EmpresaCracha;
    case Planta::Mista: break;
    }
    return estacao % 2 == 0 ? Empresa : EmpresaCracha;
}

// Distinct companies, in the order of the first workstation that serves each.
QList<int> Cenario::empresas() const
{
    QList<int> r;
    for (int e = 0; e < estacoes; ++e)
        if (!r.contains(empresaDaEstacao(e)))
            r << empresaDaEstacao(e);
    return r;
}

// All randomness comes from one generator, so equal arguments give an equal scenario with the same
// standard library. The sequence of draws is part of that: adding, removing or moving a call to
// uniforme changes everything drawn after it for every seed.
Cenario Cenario::gera(quint32 semente, int animais, int estacoes, bool falhas, Planta planta, int teclaCada)
{
    Cenario c;
    c.semente = semente;
    // At least one workstation, because the lots are dealt out modulo this number.
    c.estacoes = std::max(1, estacoes);
    c.planta = planta;
    std::mt19937 g(semente);
    // Both ends are included: uniforme(0, 3) gives one of four values.
    const auto uniforme = [&g](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(g); };

    int restantes = animais;
    int serie = 0;
    // Lots take 15 to 40 head until the animals run out, and the last takes what is left. With 50
    // animals, draws of 32 and 25 give lots of 32 and 18. Zero animals give no lots.
    while (restantes > 0) {
        Lote l;
        const int i = int(c.lotes.size());
        // Everything here derives from the lot's index, and workstations take lots in turn. With
        // three workstations, index 4 gives id 700004, number 104, sequence 5 and workstation 1.
        l.id = 700000 + i;
        l.numero = 100 + i;
        l.sequencia = i + 1;
        l.estacao = i % c.estacoes;
        l.empresa = c.empresaDaEstacao(l.estacao);
        // One lot in four, on average, goes to MI.
        l.destino = uniforme(0, 3) == 0 ? DestinoMI : DestinoUE;
        l.cabecas = std::min(restantes, uniforme(15, 40));
        restantes -= l.cabecas;
        c.lotes << l;
        // serie runs on across lots, so the numbers built from it do not restart with each lot.
        for (int k = 0; k < l.cabecas; ++k, ++serie) {
            Animal a;
            a.lote = i;
            // One draw from 0 to 99 picks the type against rising limits, each share being the gap
            // to the limit before: 59% documents, 3% ambiguous, 8% not found, 7% PreAbate, 7%
            // SexoCurral, 6% SB, 5% SB-EX and 5% NR. A draw of 61 is ambiguous, 62 is not found.
            const int sorte = uniforme(0, 99);
            a.tipo = sorte < 59   ? Tipo::Documento
                     : sorte < 62 ? Tipo::SisbovAmbiguo
                     : sorte < 70 ? Tipo::NaoEncontrado
                     : sorte < 77 ? Tipo::PreAbate
                     : sorte < 84 ? Tipo::SexoCurral
                     : sorte < 90 ? Tipo::SemBrinco
                     : sorte < 95 ? Tipo::SemBrincoEx
                                  : Tipo::NaoRastreado;
            const QString numero = QStringLiteral("%1").arg(serie + 1, 12, 10, QLatin1Char('0'));
            // A document number keeps its SISBOV digits at 10 to 15, one set per animal of the day.
            const QString sisbov = QStringLiteral("%1").arg((serie + 1) % 1000000, 6, 10, QLatin1Char('0'));
            // Sixteen digits: 1058, five for the lot's index, six of SISBOV and a final 7. Lot
            // index 2 with serie 41 gives 1058 00002 000042 7.
            const QString documento = QStringLiteral("1058%1%2").arg(i % 100000, 5, 10, QLatin1Char('0')).arg(sisbov) + u'7';
            switch (a.tipo) {
            case Tipo::Documento:
            case Tipo::PreAbate:
            case Tipo::SexoCurral:
                a.numeroDia = documento;
                a.leitura = a.brinco = a.numeroDia;
                break;
            // Only the six SISBOV digits are read, and they fit two documents: the animal's own
            // and a twin that differs in its prefix and last digit. For serie 41 in lot index 2
            // the reading is 000042 and the twin is 1059 00002 000042 3.
            case Tipo::SisbovAmbiguo:
                a.numeroDia = a.brinco = documento;
                a.leitura = sisbov;
                a.gemeo = QStringLiteral("1059%1%2").arg(i % 100000, 5, 10, QLatin1Char('0')).arg(sisbov) + u'3';
                break;
            // numeroDia stays empty, so carrega inserts no document for it. The 1057 prefix keeps
            // the number apart from the 1058 and 1059 ones that do get inserted.
            case Tipo::NaoEncontrado:
                a.leitura = a.brinco = QStringLiteral("1057") + numero;
                break;
            case Tipo::SemBrinco:
                a.leitura = a.brinco = QStringLiteral("SB");
                break;
            case Tipo::SemBrincoEx:
                a.leitura = a.brinco = QStringLiteral("SB-EX");
                break;
            case Tipo::NaoRastreado:
                a.leitura = a.brinco = QStringLiteral("NR");
                break;
            }
            // Without a document the operator reads sex and age band.
            if (a.numeroDia.isEmpty())
                a.codigos << QStringLiteral("S1") << QStringLiteral("I3");
            // The type is tested first, so the draw happens for documented animals only. About one
            // in ten of them gets a manual reason, and the operator's code is DM followed by it.
            if (a.tipo == Tipo::Documento && uniforme(0, 9) == 0) {
                a.motivoManual = uniforme(0, 1) ? QStringLiteral("CONTUSAO") : QStringLiteral("ABSCESSO");
                a.codigos << QStringLiteral("DM") + a.motivoManual;
            }
            // About one animal in three carries an RFID, of fifteen digits: 982 and the
            // twelve-digit serial.
            if (uniforme(0, 2) == 0)
                a.rfid = QStringLiteral("982%1").arg(serie + 1, 12, 10, QLatin1Char('0'));
            // Badges are eight digits: never a label point's sequence, which the same check sees.
            if (l.empresa == EmpresaCracha)
                a.cracha = QString::number(80000000 + serie + 1);
            // Marks the last animal of each run of teclaCada, counted over the whole day: with 5,
            // series 4, 9 and 14. Zero or less marks none.
            a.teclaF12 = teclaCada > 0 && serie % teclaCada == teclaCada - 1;
            // Has to come after the type and the manual reason are set, since the expected result
            // is worked out from both.
            aplicaRegras(a, l.destino);
            c.animais << a;
        }
    }

    if (falhas) {
        // Every kind at least once, then one more of a random kind per 150 animals, each at a
        // random animal of a random workstation (never its first, which opens the first lot).
        QList<int> tamanhos;
        // Fault positions are indexes into each workstation's own trabalho list, so the lists'
        // sizes bound them. All animals must exist by now.
        for (int e = 0; e < c.estacoes; ++e)
            tamanhos << int(c.trabalho(e).size());
        QList<Falha> tipos;
        // The loop ends at CorridaSequencia, which must stay the last value of the enum for every
        // kind to be listed.
        for (int f = 0; f <= int(Falha::CorridaSequencia); ++f)
            tipos << Falha(f);
        for (int extra = animais / 150; extra > 0; --extra)
            tipos << Falha(uniforme(0, int(Falha::CorridaSequencia)));
        QSet<QPair<int, int>> ocupadas; // one fault per animal
        const auto livre = [&](int estacao, int posicao) {
            return posicao >= 1 && posicao < tamanhos[estacao] && !ocupadas.contains({estacao, posicao});
        };
        // A draw that lands on an unusable place is dropped, not repeated, so falhas may end up
        // shorter than tipos.
        for (Falha tipo : tipos) {
            FalhaAgendada f;
            f.tipo = tipo;
            f.estacao = uniforme(0, c.estacoes - 1);
            // Also keeps the next draw valid: with one animal its range would be 1 to 0.
            if (tamanhos[f.estacao] < 3)
                continue;
            f.posicao = uniforme(1, tamanhos[f.estacao] - 1);
            if (tipo == Falha::CorridaSequencia) {
                if (c.estacoes < 2)
                    continue;
                // An offset from 1 to estacoes - 1 can never lead back to the same workstation:
                // with four of them, workstation 3 and offset 2 give 1. The position is then
                // scaled to the other's day, so 30 of 120 becomes 20 of 80.
                f.outraEstacao = (f.estacao + uniforme(1, c.estacoes - 1)) % c.estacoes;
                // the second workstation at the same point of its own day, so neither waits long
                f.outraPosicao = int(qint64(f.posicao) * tamanhos[f.outraEstacao] / tamanhos[f.estacao]);
                // Scaling can round down to 0, as position 1 of 100 does against a day of 40, and
                // livre refuses the first animal.
                if (!livre(f.outraEstacao, f.outraPosicao))
                    continue;
            }
            if (!livre(f.estacao, f.posicao))
                continue;
            // Places are taken only once both ends have passed their checks, so a dropped race
            // blocks no animal.
            ocupadas.insert({f.estacao, f.posicao});
            if (f.outraEstacao >= 0)
                ocupadas.insert({f.outraEstacao, f.outraPosicao});
            c.falhas << f;
        }
    }
    return c;
}

// Returns indexes into animais, in the day's order. A fault's posicao counts in this list, not in
// animais.
QList<int> Cenario::trabalho(int estacao) const
{
    QList<int> r;
    for (int i = 0; i < animais.size(); ++i)
        if (lotes[animais[i].lote].estacao == estacao)
            r << i;
    return r;
}

// The ordered JSON type keeps keys in the order written here. Enums go out as names, and each
// history entry as an array of result, reason and point, which deJson reads back by position.
Json Cenario::json() const
{
    Json j;
    j["semente"] = semente;
    j["estacoes"] = estacoes;
    j["planta"] = kPlantas[int(planta)];
    j["lotes"] = Json::array();
    for (const Lote &l : lotes)
        j["lotes"].push_back({{"id", l.id}, {"numero", l.numero}, {"sequencia", l.sequencia}, {"destino", l.destino},
                              {"estacao", l.estacao}, {"cabecas", l.cabecas}, {"empresa", l.empresa}});
    j["animais"] = Json::array();
    for (const Animal &a : animais) {
        Json h = Json::array();
        for (const Historico &x : a.historico)
            h.push_back({s(x.resultado), s(x.motivo), s(x.ponto)});
        Json codigos = Json::array();
        for (const QString &c : a.codigos)
            codigos.push_back(s(c));
        j["animais"].push_back({{"lote", a.lote}, {"tipo", kTipos[int(a.tipo)]}, {"numero_dia", s(a.numeroDia)},
                                {"gemeo", s(a.gemeo)},
                                {"leitura", s(a.leitura)}, {"rfid", s(a.rfid)}, {"codigos", codigos},
                                {"motivo_manual", s(a.motivoManual)}, {"cracha", s(a.cracha)},
                                {"tecla_f12", a.teclaF12}, {"brinco", s(a.brinco)},
                                {"resultado", s(a.resultado)}, {"sexo", s(a.sexo)}, {"historico", h}});
    }
    j["falhas"] = Json::array();
    for (const FalhaAgendada &f : falhas)
        j["falhas"].push_back({{"tipo", kFalhas[int(f.tipo)]}, {"estacao", f.estacao}, {"posicao", f.posicao},
                               {"outra_estacao", f.outraEstacao}, {"outra_posicao", f.outraPosicao}});
    return j;
}

// Keys read with at() are required and throw when absent; those read with value() have a default,
// so a file without planta, gemeo, cracha or tecla_f12 still loads. Expected results are taken as
// stored, not worked out again with aplicaRegras.
Cenario Cenario::deJson(const Json &j)
{
    Cenario c;
    c.semente = j.at("semente").get<quint32>();
    c.estacoes = j.at("estacoes").get<int>();
    c.planta = porNome<Planta>(kPlantas, j.value("planta", std::string("etiqueta")));
    for (const Json &l : j.at("lotes")) {
        c.lotes << Lote{l.at("id").get<int>(), l.at("numero").get<int>(), l.at("sequencia").get<int>(),
                        l.at("destino").get<int>(), l.at("estacao").get<int>(), l.at("cabecas").get<int>(),
                        l.value("empresa", Empresa)};
        // Depends on planta having been read already, since that decides which company a
        // workstation serves.
        if (c.lotes.last().empresa != c.empresaDaEstacao(c.lotes.last().estacao))
            throw std::runtime_error("lote de uma empresa que a sua estação não atende");
    }
    for (const Json &x : j.at("animais")) {
        Animal a;
        a.lote = x.at("lote").get<int>();
        a.tipo = porNome<Tipo>(kTipos, x.at("tipo").get<std::string>());
        a.numeroDia = q(x.at("numero_dia").get<std::string>());
        a.gemeo = q(x.value("gemeo", std::string()));
        a.leitura = q(x.at("leitura").get<std::string>());
        a.rfid = q(x.at("rfid").get<std::string>());
        for (const Json &cod : x.at("codigos"))
            a.codigos << q(cod.get<std::string>());
        a.motivoManual = q(x.at("motivo_manual").get<std::string>());
        a.cracha = q(x.value("cracha", std::string()));
        a.teclaF12 = x.value("tecla_f12", false);
        a.brinco = q(x.at("brinco").get<std::string>());
        a.resultado = q(x.at("resultado").get<std::string>());
        a.sexo = q(x.at("sexo").get<std::string>());
        for (const Json &h : x.at("historico"))
            a.historico << Historico{q(h.at(0).get<std::string>()), q(h.at(1).get<std::string>()), q(h.at(2).get<std::string>())};
        // trabalho and carrega index lotes with this value unchecked, so a bad index has to stop
        // here. The lots must be read before the animals for the test to mean anything.
        if (a.lote < 0 || a.lote >= c.lotes.size())
            throw std::runtime_error("animal de um lote que o cenário não tem");
        c.animais << a;
    }
    // -1 stands for no second workstation, the case of every kind but the sequence race.
    for (const Json &f : j.at("falhas"))
        c.falhas << FalhaAgendada{porNome<Falha>(kFalhas, f.at("tipo").get<std::string>()), f.at("estacao").get<int>(),
                                  f.at("posicao").get<int>(), f.value("outra_estacao", -1), f.value("outra_posicao", -1)};
    return c;
}

// Returns an empty string on success, otherwise the error text. The inserts form one transaction,
// so a failure part way leaves the day as it was.
QString Cenario::carrega(QSqlDatabase &banco) const
{
    // Every value below is a number or a text the generator made of digits and the acronyms'
    // letters; they are bound all the same.
    QSqlQuery qy(banco);
    // Turns a failed statement into an exception, which gives all of them a single way out through
    // the rollback below. The message carries the SQL as well as the server's error.
    const auto exec = [&qy](const QString &sql, const QVariantList &valores = {}) {
        if (!executaSql(qy, sql, valores))
            throw std::runtime_error(s(qy.lastError().text() + QStringLiteral("\n") + sql));
    };
    try {
        banco.transaction();
        // The demo's lot of the company leaves the day: the day is the scenario's.
        exec(QStringLiteral("UPDATE vorta_pec.lote_abate SET data = data - 30 WHERE id_lote_abate IN "
                            "(SELECT l.id_lote_abate FROM vorta_pec.lote_abate l JOIN vorta_pec.ordem_compra_gado o "
                            "ON o.id_ordem_compra_gado = l.id_ordem_compra_gado WHERE o.codigo_empresa = ? AND l.data >= current_date)"),
             {Empresa});
        exec(QStringLiteral("UPDATE vorta_pec.ordem_compra_gado SET data_abate = data_abate - 30 "
                             "WHERE codigo_empresa = ? AND data_abate >= current_date"),
             {Empresa});
        if (empresas().contains(EmpresaCracha)) {
            // The badge point: company 5's parameters with the badge read here (method C, no
            // label), its own pen, and its CNPJ at the traceability service.
            // (the server prepares no CREATE TABLE AS: the company's code, a constant, is written in)
            exec(QStringLiteral("CREATE TEMP TABLE parametros_cracha AS SELECT * FROM vorta_pec.parametros WHERE codigo_empresa = %1")
                     .arg(Empresa));
            // The company's code is changed in the temporary copy, before the row goes back. Going
            // through a copy carries over every other parameter without naming its column.
            exec(QStringLiteral("UPDATE parametros_cracha SET codigo_empresa = ?, metodo_identifica_animal_abate = 'C', "
                                "ponto_leitura_cracha_rastreab = 1, id_layout_etq_identifica_abate = NULL"),
                 {EmpresaCracha});
            exec(QStringLiteral("INSERT INTO vorta_pec.parametros SELECT * FROM parametros_cracha"));
            // A temporary table lasts as long as the session, so without the drop a second load on
            // this connection would fail to create it.
            exec(QStringLiteral("DROP TABLE parametros_cracha"));
            exec(QStringLiteral("INSERT INTO vorta_pec.curral (id_curral, codigo_empresa, numero, descricao) "
                                "VALUES (32, ?, '32', 'CURRAL 32')"),
                 {EmpresaCracha});
            exec(QStringLiteral("INSERT INTO vorta_fis.empresa (codigo_empresa, razao_social, cgc) "
                                "VALUES (?, 'FRIGORIFICO DEMO LTDA - CRACHAS', '11.222.333/0004-24')"),
                 {EmpresaCracha});
        }
        // Parents go in before the rows that refer to them. Each table reuses the lot's id as its
        // own key, so every link between them is l.id. Dates are relative to current_date, which
        // ties the loaded day to the date of loading.
        for (const Lote &l : lotes) {
            exec(QStringLiteral("INSERT INTO vorta_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_compra, "
                                "data_abate, id_entidade_proprietario, nome_pecuarista, id_propriedade_rural, propriedade_rural) "
                                "VALUES (?, ?, current_date - 6, current_date, 1, 'PECUARISTA ' || ?, 1, 'FAZENDA SANTA FE')"),
                 {l.id, l.empresa, l.numero});
            exec(QStringLiteral("INSERT INTO vorta_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, "
                                "id_especie_gado, quantidade, preco_arroba) VALUES (?, ?, 1, ?, 310.00)"),
                 {l.id, l.id, l.cabecas});
            exec(QStringLiteral("INSERT INTO vorta_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
                                "sequencia, id_destino_abate, rastreado) VALUES (?, ?, ?, current_date, ?, ?, 1)"),
                 {l.id, l.id, l.numero, l.sequencia, l.destino});
            exec(QStringLiteral("INSERT INTO vorta_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, "
                                "data_recebimento, equipamento_codigo, quantidade) "
                                "VALUES (?, ?, current_date - 1 + interval '15 hours', 101, ?)"),
                 {l.id, l.id, l.cabecas});
            exec(QStringLiteral("INSERT INTO vorta_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, "
                                "id_especie_gado, quantidade) VALUES (?, ?, 1, ?)"),
                 {l.id, l.id, l.cabecas});
            // Pen 31 serves Empresa; pen 32 is the one inserted above for the badge company.
            exec(QStringLiteral("INSERT INTO vorta_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, "
                                "id_item_recebimento_gado, quantidade) VALUES (?, ?, ?, ?, ?)"),
                 {l.id, l.id, l.empresa == Empresa ? 31 : 32, l.id, l.cabecas});
            // The whole lot is declared as males of the third age band, the only non-zero count.
            // The guide names no lot itself: it is tied to one through the receipt and its
            // purchase order.
            exec(QStringLiteral("INSERT INTO vorta_pec.gta (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, serie, "
                                "data_emissao, faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, "
                                "faixa5_m, faixa5_f, desclassificado) "
                                "VALUES (?, ?, NULL, ?, 'R', current_date - 2, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0)"),
                 {l.id, l.id, QString::number(l.id), l.cabecas});
            exec(QStringLiteral("INSERT INTO vorta_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, "
                                "numero_nota_fiscal_produtor, serie, chave_acesso) VALUES (?, ?, ?, '1', NULL)"),
                 {l.id, l.id, QString::number(l.numero)});
        }
        // Twins share the dia table with the animals' own documents, so their ids start higher.
        // The ranges stay apart up to 200,000 documents.
        int idDia = 700000;
        int idAnomalia = 700000;
        int idGemeo = 900000;
        for (const Animal &a : animais) {
            if (a.numeroDia.isEmpty())
                continue;
            ++idDia;
            const Lote &l = lotes[a.lote];
            // This is where the types become real data: SexoCurral gets an F that its pen record
            // contradicts, and PreAbate a document already disqualified.
            exec(QStringLiteral("INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, data_nascimento, "
                                "id_raca, desclassificado) VALUES (?, ?, ?, ?, 30, NULL, 1, ?)"),
                 {idDia, a.numeroDia, l.id, a.tipo == Tipo::SexoCurral ? QStringLiteral("F") : QStringLiteral("M"),
                  a.tipo == Tipo::PreAbate ? 1 : 0});
            if (a.tipo == Tipo::PreAbate)
                for (const char *motivo : {"CARENCIA", "PROP-NH"})
                    exec(QStringLiteral("INSERT INTO vorta_pec.historico_anomalia_dia (id_historico_anomalia_dia, id_dia, "
                                        "motivo_desclassificacao, resultado_classificacao, ponto_controle, data) "
                                        "VALUES (?, ?, ?, 'NE', 'CUR', current_date - 1)"),
                         {++idAnomalia, idDia, QString::fromLatin1(motivo)});
            if (!a.gemeo.isEmpty()) {
                // the twin waits in the company's next lot of the day, never slaughtered
                int proximo = (a.lote + 1) % int(lotes.size());
                // Starts at the following lot and wraps round. It always ends, because the
                // animal's own lot matches at the latest, and that is where the twin goes if the
                // company has no other. With companies alternating over four lots, an animal of
                // lot 3 tries 0 and settles on 1.
                while (lotes[proximo].empresa != l.empresa)
                    proximo = (proximo + 1) % int(lotes.size());
                const Lote &outro = lotes[proximo];
                exec(QStringLiteral("INSERT INTO vorta_pec.dia (id_dia, numero_dia, id_gta, sexo, idade_meses, data_nascimento, "
                                    "id_raca, desclassificado) VALUES (?, ?, ?, 'M', 30, NULL, 1, 0)"),
                     {++idGemeo, a.gemeo, outro.id});
            }
            // The pen's M against the document's F is the conflict the type exists for. There is
            // at most one record per document, so idDia can serve as its key too.
            if (a.tipo == Tipo::SexoCurral)
                exec(QStringLiteral("INSERT INTO vorta_pec.registro_curral (id_registro_curral, id_lote_abate, id_dia, sexo, "
                                    "id_idade, id_raca, data) VALUES (?, ?, ?, 'M', 3, 1, current_date - 1)"),
                     {idDia, l.id, idDia});
        }
        if (!banco.commit())
            throw std::runtime_error(s(banco.lastError().text()));
        // Runs after the commit, to give the query planner fresh statistics on the rows just
        // inserted.
        exec(QStringLiteral("ANALYZE"));
    } catch (const std::exception &erro) {
        banco.rollback();
        return QString::fromStdString(erro.what());
    }
    return {};
}

} // namespace replay
