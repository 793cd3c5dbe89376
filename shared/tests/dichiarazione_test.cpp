// The line of a declaration in the lists and pick lists, and the lookup on a
// second index that always comes back to the key.
#include "shared/dichiarazione.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::q;

// Checks two helpers for declarations: rigaDichiarazione, which sets company code, tax code and
// name in columns, and IndiceTemporaneo, which changes a recordset's index for one scope. The rows
// are compared with literal texts, then the tax code is read back by position. The index scope is
// left once normally and once through an exception.
TEST(Dichiarazione, RigaDellaLista)
{
    struct Caso {
        const char *nome;
        const char *codazi, *cfd, *fr1, *fr2, *fr3, *fr14;
        // Width 0 leaves the name as stored; the other widths here trim it, then cut or pad: ROSSI
        // MARIO has 11 characters, so width 12 adds one blank.
        int larghezza;
        const char *riga;
    };
    const Caso casi[] = {
        {"persona fisica come memorizzata", "001", "RSSMRA70A01H501S", "ROSSI ", "MARIO", "", "M", 0,
         "001 RSSMRA70A01H501S ROSSI  MARIO"},
        {"societa', codice IVA riempito", "002", "12345678903", "", "", "ALFA SRL", " ", 0,
         "002 12345678903      ALFA SRL"},
        {"nome rifilato e riempito a 12", "001", " RSSMRA70A01H501S", " ROSSI ", " MARIO ", "", "F", 12,
         "001 RSSMRA70A01H501S ROSSI MARIO "},
        {"nome tagliato a 8", "003", "12345678903", "", "", "  BETA COSTRUZIONI", "", 8, "003 12345678903      BETA COS"},
        {"codice fiscale lungo tagliato a 16", "004", "ABCDEFGHIJKLMNOPQR", "", "", "X", "", 3,
         "004 ABCDEFGHIJKLMNOP X  "},
    };
    for (const Caso &c : casi) {
        const QString riga = rigaDichiarazione(q(c.codazi), q(c.cfd), q(c.fr1), q(c.fr2), q(c.fr3), q(c.fr14), c.larghezza);
        EXPECT_EQ(riga, q(c.riga)) << c.nome;
        // The tax code is trimmed before the cut to 16: cut first, the leading blank of the third
        // case would cost it its last letter.
        EXPECT_EQ(riga.mid(4, 16).trimmed(), q(c.cfd).trimmed().left(16)) << c.nome;
    }
    // Sixty characters of name for the pick list of the linked declaration.
    EXPECT_EQ(rigaDichiarazione(q("005"), q("X"), q(""), q(""), q("Z"), q(""), 60).size(), 3 + 1 + 16 + 1 + 60);
}

TEST(Dichiarazione, IndiceTornaAChiave)
{
    test::ArchivioDiProva a;
    a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")}});
    auto rs = a.db().openTable(QStringLiteral("FRONTESPIZIO"));
    {
        IndiceTemporaneo ix(*rs, QStringLiteral("CHIAVECFD"));
        EXPECT_EQ(rs->index(), QStringLiteral("CHIAVECFD"));
        EXPECT_TRUE(rs->seek({q("RSSMRA70A01H501S")}));
    }
    EXPECT_EQ(rs->index(), QStringLiteral("CHIAVE"));
    try {
        IndiceTemporaneo ix(*rs, QStringLiteral("CHIAVECODAZI"));
        // Leaves the scope by unwinding, so the destructor has to restore the index before the
        // handler runs.
        throw db::DbError(1, QStringLiteral("x"));
    } catch (const db::DbError &) {
    }
    EXPECT_EQ(rs->index(), QStringLiteral("CHIAVE"));
    EXPECT_TRUE(rs->seek({q("001"), q("RSSMRA70A01H501S")}));
}
