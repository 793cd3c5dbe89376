// The repair's steps one at a time, each on a small work database made
// here as KVRIPARA makes it, and a small new archive.
#include "platform/archivesalvage_steps.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kv::db;
using namespace kv::db::riparazione;

namespace {

// KVRIPARA's work tables, empty.
const char *const kLavoro = "CREATE TABLE kv_celle (albero INTEGER, pagina INTEGER, cella INTEGER, riga INTEGER,"
                            " campi INTEGER, c0, c1, c2, c3, c4, c5, c6, c7);"
                            "CREATE TABLE kv_alberi (albero INTEGER, guaste INTEGER);"
                            "CREATE TABLE kv_rovinate (albero INTEGER, pagina INTEGER, riga INTEGER);"
                            "CREATE TABLE kv_celletabella (albero INTEGER, pagina INTEGER, cella INTEGER, riga INTEGER);"
                            "CREATE TABLE kv_valori (pagina INTEGER, cella INTEGER, campo INTEGER, valore);";

// The new archive: one table with a key of at most three characters.
const char *const kArchivio = "CREATE TABLE T (a VARCHAR(3), b TEXT); CREATE UNIQUE INDEX T_K ON T (a)";

class PassoDellaRiparazione : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &r.in.h), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(":memory:", &r.out.h), SQLITE_OK);
        esegui(r.in.h, kLavoro);
        esegui(r.out.h, kArchivio);
        r.modello = tabelleDelModello(r.out.h);
    }
    static void esegui(sqlite3 *h, const char *sql) { ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    RowCheck nessunControllo;
    Recupero r{QStringLiteral(":memory:"), nessunControllo};
};

// A schema entry cut short, or with no root page, names no table; the
// schema's own rows left on pages of no tree (an index's, a trigger's) are
// known as such, never taken for rows.
TEST_F(PassoDellaRiparazione, LeggiSchemaTakesWholeEntriesOnly)
{
    esegui(r.in.h, "INSERT INTO kv_celle (albero, pagina, cella, riga, campi, c0, c1, c2, c3, c4) VALUES "
                   "(1, 1, 0, 1, 5, 'table', 'T', 'T', 2, 'CREATE TABLE T (a, b)'),"
                   "(1, 1, 1, 2, 3, 'table', 'U', 'U', NULL, NULL),"        // cut after three fields
                   "(1, 1, 2, 3, 5, 'table', 'V', 'V', 'x', 'CREATE TABLE V (a)')"); // no root page
    esegui(r.in.h, "CREATE TABLE lost_and_found (rootpgno INTEGER, pgno INTEGER, nfield INTEGER, id INTEGER, c0, c1, c2, c3, c4);"
                   "INSERT INTO lost_and_found VALUES "
                   "(1, 9, 5, 4, 'index', 'T_K', 'T', 3, 'CREATE UNIQUE INDEX T_K ON T (a)'),"
                   "(1, 9, 5, 5, 'trigger', 'tr', 'T', 0, 'CREATE TRIGGER tr AFTER INSERT ON T BEGIN SELECT 1; END'),"
                   "(2, 12, 2, 7, 'abc', 'riga', NULL, NULL, NULL)");
    r.leggiSchema();
    ASSERT_EQ(r.schema.size(), 2u);
    EXPECT_EQ(r.schema.at(2).tipo, "table");
    EXPECT_EQ(r.schema.at(2).nome, "T");
    EXPECT_EQ(r.schema.at(3).tipo, "index");
    EXPECT_EQ(r.schema.at(3).tabella, "T");
    EXPECT_TRUE(r.perdute);
    EXPECT_TRUE(r.report.schemaRead);
    const std::set<std::pair<std::int64_t, std::int64_t>> delloSchema{{9, 4}, {9, 5}};
    EXPECT_EQ(r.righeDelloSchema, delloSchema) << "the row of table T is no schema entry";
}

TEST_F(PassoDellaRiparazione, LeggiSchemaOfNothingReadsNoSchema)
{
    esegui(r.in.h, "INSERT INTO kv_celle (albero, pagina, cella, riga, campi, c0, c1, c2) VALUES (1, 1, 0, 1, 3, 'table', 'T', 'T')");
    r.leggiSchema();
    EXPECT_TRUE(r.schema.empty());
    EXPECT_FALSE(r.perdute);
    EXPECT_FALSE(r.report.schemaRead);
}

// The rows an index lists that did not come back: a count when the table's
// tree or one of its indexes was read whole, said unknown otherwise.
TEST_F(PassoDellaRiparazione, ContaPerseCountsOnlyWhatAWholeTreeTells)
{
    struct Caso {
        const char *nome;
        std::map<std::int64_t, std::int64_t> alberi; // root -> pages not read
        bool conIndice;
        std::int64_t perse;
        bool ignote;
    };
    const Caso casi[] = {
        {"the table's tree whole", {{2, 0}, {3, 1}}, true, 2, false},
        {"its index whole", {{2, 1}, {3, 0}}, true, 2, false},
        {"neither whole", {{2, 1}, {3, 1}}, true, 2, true},
        {"no index, its tree not whole", {{2, 1}}, false, 0, true},
        {"no index, its tree whole", {{2, 0}}, false, 0, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Recupero x{QStringLiteral(":memory:"), nessunControllo};
        ASSERT_EQ(sqlite3_open(":memory:", &x.out.h), SQLITE_OK);
        esegui(x.out.h, kArchivio);
        x.modello = tabelleDelModello(x.out.h);
        x.schema = {{2, SchemaVoce{"table", "T", "T"}}};
        if (c.conIndice) {
            x.schema[3] = SchemaVoce{"index", "T_K", "T"};
            // Three rows listed, one of them read back.
            for (std::int64_t rowid : {1, 2, 3})
                x.elencate["T"][rowid] = Voce{"T_K", {Value(QStringLiteral("k%1").arg(rowid))}};
        }
        x.alberi = c.alberi;
        std::vector<Letta> lette(1);
        lette[0].rowid = 1;
        Recupero::InCopia tc(x.modello.front(), lette);
        tc.el = x.elencate.find("T");
        tc.radiciProprie = {2};
        tc.viste = {1};
        x.contaPerse(tc);
        EXPECT_EQ(tc.esito.lost, c.perse);
        EXPECT_EQ(tc.esito.lostUnknown, c.ignote);
        ASSERT_EQ(x.report.lostKeys.size(), size_t(c.perse));
        for (const SalvagedRow &k : x.report.lostKeys) {
            EXPECT_EQ(k.columns, QStringList{"a"});
            EXPECT_NE(k.rowid, 1);
        }
    }
}

// A row read twice (its tree and a page of no tree) is one row, refused or
// kept; two different rows under one number are not both the archive's.
TEST_F(PassoDellaRiparazione, ScegliRigheTakesOneCopyOfEachRow)
{
    auto riga = [](std::int64_t rowid, std::int64_t pagina, const char *a, const char *b) {
        Letta l;
        l.rowid = rowid;
        l.pagina = pagina;
        l.valori = {Value(QString::fromLatin1(a)), Value(QString::fromLatin1(b))};
        return l;
    };
    std::vector<Letta> lette = {riga(1, 0, "abc", "uno"), riga(1, 7, "abc", "uno"),           // one row read twice
                                riga(2, 0, "troppo", "due"), riga(2, 7, "troppo", "due"),     // one refused row read twice
                                riga(3, 0, "xyz", "tre"), riga(3, 7, "xyz", "TRE")};          // two rows, one number
    Recupero::InCopia tc(r.modello.front(), lette);
    tc.cols = {"a", "b"};
    tc.el = r.elencate.end();
    r.scegliRighe(tc);
    ASSERT_EQ(tc.buone.size(), 2u);
    EXPECT_EQ(tc.buone.at(1)->valori[1].toText(), "uno");
    EXPECT_EQ(tc.buone.at(3)->valori[1].toText(), "tre");
    EXPECT_EQ(tc.esito.refused, 2);
    ASSERT_EQ(r.report.refused.size(), 2u);
    EXPECT_EQ(r.report.refused[0].rowid, 2);
    EXPECT_EQ(r.report.refused[0].reason, "a e' piu' lungo di 3 caratteri");
    EXPECT_EQ(r.report.refused[1].rowid, 3);
    EXPECT_EQ(r.report.refused[1].reason, "un'altra riga ha lo stesso numero 3");
}

// A table that lost rows gets the template's rows it lacks by key, counted;
// a row of the same key read back is the office's and stays as it is.
TEST_F(PassoDellaRiparazione, CompletaDalModelloAddsOnlyTheTemplatesRowsItLacks)
{
    esegui(r.out.h, "INSERT INTO T (a, b) VALUES ('AA', 'modello'), ('FC', 'Forli''/Cesena')");
    r.delModelloPerTabella["T"] = 2;
    r.schema = {{2, SchemaVoce{"table", "T", "T"}}, {3, SchemaVoce{"index", "T_K", "T"}}};
    r.alberi = {{2, 1}, {3, 1}}; // neither read whole
    r.elencate["T"] = {{1, Voce{"T_K", {Value(QStringLiteral("AA"))}}}, {2, Voce{"T_K", {Value(QStringLiteral("FC"))}}}};
    std::vector<Letta> lette(1);
    lette[0].rowid = 1;
    lette[0].valori = {Value(QStringLiteral("AA")), Value(QStringLiteral("dell'ufficio"))};
    Recupero::InCopia tc(r.modello.front(), lette);
    tc.cols = {"a", "b"};
    tc.el = r.elencate.find("T");
    tc.radiciProprie = {2};
    r.scegliRighe(tc);
    r.copiaRighe(tc);
    r.contaPerse(tc);
    r.completaDalModello(tc);
    EXPECT_EQ(tc.esito.recovered, 1);
    EXPECT_EQ(tc.esito.lost, 1);
    EXPECT_TRUE(tc.esito.lostUnknown);
    EXPECT_EQ(tc.esito.fromTemplate, 1);
    Stmt st{prepare(r.out.h, QStringLiteral("SELECT group_concat(a || '=' || b, ';') FROM (SELECT a, b FROM T ORDER BY a)"))};
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(testo(st, 0), "AA=dell'ufficio;FC=Forli'/Cesena");
}

// The damaged archive's release: the one whole number its rows read back
// agree on, or none.
TEST_F(PassoDellaRiparazione, RilascioLettoIsKnownOnlyWhenItsRowsAgree)
{
    auto riga = [](const Value &v, const char *motivo = "") {
        Letta l;
        l.valori = {v};
        l.motivo = QString::fromLatin1(motivo);
        return l;
    };
    struct Caso {
        const char *nome;
        std::vector<Letta> righe;
        std::optional<std::int64_t> atteso;
    };
    const Caso casi[] = {
        {"one row", {riga(Value(std::int64_t(3)))}, 3},
        {"two rows that agree", {riga(Value(std::int64_t(2))), riga(Value(std::int64_t(2)))}, 2},
        {"two rows that differ", {riga(Value(std::int64_t(2))), riga(Value(std::int64_t(3)))}, std::nullopt},
        {"a text", {riga(Value(QStringLiteral("3")))}, std::nullopt},
        {"a row not whole", {riga(Value(std::int64_t(3)), "campo 1 non e' un testo valido")}, std::nullopt},
        {"no row", {}, std::nullopt},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        r.righe["RELEASE"] = c.righe;
        r.colonneLette["RELEASE"] = QStringList{"RELEASE"};
        EXPECT_EQ(r.rilascioLetto(), c.atteso);
    }
}

} // namespace
