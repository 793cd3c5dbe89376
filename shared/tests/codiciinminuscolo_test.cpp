// The codes a registry holds in small letters, found for the same code in
// any letters: within a company for a company's registry, blanks at the
// ends not counted, the row being re-keyed left out.
#include "shared/codiciinminuscolo.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

TEST(CodiciInMinuscolo, TheSameCodeInOtherLettersWithinItsCompany)
{
    ArchivioDiProva a;
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}});
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", q("002")}, {"CFD", q("BNCLRA80A41F205G")}});
    for (const auto &[ditta, cfp] : {std::pair{"001", "abcdef70a01h501s  "}, {"001", "GHIJKL70A01H501S"},
                                     {"001", "GhIjKl70A01H501S"}, {"002", "mnopqr70a01h501s"}})
        a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", q(ditta)}, {"CFP", q(cfp)}});
    CodiciInMinuscolo c(a.db(), q("PERCETTORI"), q("CFP"), q("CODAZI"));
    struct Caso {
        const char *nome, *codice, *ditta, *escluso, *trovato;
    };
    const Caso casi[] = {
        {"in capitali", "ABCDEF70A01H501S", "001", "", "abcdef70a01h501s"},
        {"con blanchi", " ABCDEF70A01H501S   ", "001", "", "abcdef70a01h501s"},
        {"in parte minuscolo", "abcDEF70A01H501S", "001", "", "abcdef70a01h501s"},
        {"altra ditta", "ABCDEF70A01H501S", "002", "", nullptr},
        {"la sua stessa riga", "ABCDEF70A01H501S", "001", "abcdef70a01h501s ", nullptr},
        {"gia' in capitali", "GHIJKL70A01H501S", "001", "", "GhIjKl70A01H501S"},
        {"nessuno", "ZZZZZZ70A01H501S", "001", "", nullptr},
        {"ditta 002", "MNOPQR70A01H501S", "002", "", "mnopqr70a01h501s"},
    };
    for (const Caso &k : casi) {
        const auto r = c.registrato(q(k.codice), q(k.ditta), q(k.escluso));
        EXPECT_EQ(r, k.trovato ? std::optional<QString>(q(k.trovato)) : std::nullopt) << k.nome;
    }
    // One registry for all: no company named.
    a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", q("stuvwx70a01h501s")}});
    CodiciInMinuscolo parcelle(a.db(), q("PERCPARCELLE"), q("CFP"));
    EXPECT_EQ(parcelle.registrato(q("STUVWX70A01H501S")), std::optional<QString>(q("stuvwx70a01h501s")));
    EXPECT_EQ(parcelle.registrato(q("ABCDEF70A01H501S")), std::nullopt);
}
