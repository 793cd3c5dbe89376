// The layout table of record B: every position from 1 to 1898 in exactly
// one slice, every content fits its slice, and the fields it names are the
// cover page's FR_1 to FR_56 and FR_61 to FR_69.
#include "shared/tracciatob.h"

#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <vector>

using namespace kv;
using namespace kv::tracciatob;

// Each test walks kTracciatoB slice by slice. Here every slice adds one to each position it
// covers, so a final count of 0 shows a gap and 2 an overlap. The later tests compare the two
// contents of a slice, si and no, with its length, its condition and the archive's columns.
TEST(TracciatoB, OgniPosizioneInUnaSolaFetta)
{
    // Positions count from 1, so index 0 stays unused and the last index is 1898.
    std::vector<int> coperta(1899, 0);
    int precedente = 0;
    for (const Fetta &f : kTracciatoB) {
        EXPECT_GT(f.da, precedente) << "slices out of order at " << f.da;
        precedente = f.da;
        ASSERT_GE(f.lunghezza, 1);
        ASSERT_GE(f.volte, 1);
        // Fatal, because the loop below writes to coperta up to fine() and would run past its end.
        ASSERT_LE(f.fine(), 1898) << f.da;
        for (int p = f.da; p <= f.fine(); ++p)
            ++coperta[size_t(p)];
    }
    for (int p = 1; p <= 1898; ++p)
        EXPECT_EQ(coperta[size_t(p)], 1) << "position " << p;
}

TEST(TracciatoB, ContenutiCoerentiConLaFetta)
{
    for (const Fetta &f : kTracciatoB) {
        for (const Contenuto &k : {f.si, f.no}) {
            const bool serveCampo = k.regola != Regola::Riempitivo && k.regola != Regola::Dichiarante &&
                                    k.regola != Regola::Produttore;
            EXPECT_EQ(k.campo != nullptr, serveCampo) << f.da;
            if (k.regola == Regola::Costante) {
                // A constant's campo is the text itself, not a column name: "B" needs a slice of
                // length 1.
                EXPECT_EQ(int(std::strlen(k.campo)), f.lunghezza) << f.da;
            }
            // Dates, months, counts and digits are written in number form.
            if (k.regola == Regola::Data || k.regola == Regola::Mese || k.regola == Regola::Cifre ||
                k.regola == Regola::Conteggio || k.regola == Regola::Segno || k.regola == Regola::Codice) {
                EXPECT_EQ(k.forma, Forma::Numero) << f.da;
            }
            if (k.regola == Regola::Data) {
                EXPECT_EQ(f.lunghezza, 8) << f.da;
            }
            if (k.regola == Regola::Mese) {
                EXPECT_EQ(f.lunghezza, 6) << f.da;
            }
            if (k.regola == Regola::Segno) {
                EXPECT_EQ(f.lunghezza, 1) << f.da;
            }
        }
        if (f.condizione == Condizione::Sempre) {
            EXPECT_EQ(f.si.regola, f.no.regola) << f.da;
        }
    }
    EXPECT_EQ(kTracciatoB[0].si.regola, Regola::Costante);
    EXPECT_STREQ(kTracciatoB[0].si.campo, "B");
}

TEST(TracciatoB, CampiDelFrontespizio)
{
    test::ArchivioDiProva a;
    const db::TableInfo &t = a.db().tableInfo(QStringLiteral("FRONTESPIZIO"));
    std::set<QString> letti;
    // Both alternatives are read whatever the condition, and the set keeps a field used in several
    // slices once.
    for (const Fetta &f : kTracciatoB)
        for (const Contenuto &k : {f.si, f.no})
            if (k.campo && k.regola != Regola::Costante) {
                const QString nome = QString::fromLatin1(k.campo);
                EXPECT_GE(t.columnIndex(nome), 0) << nome;
                letti.insert(nome);
            }
    std::set<QString> attesi;
    // Numbers 57 to 60 are skipped, which leaves 65 names. The comparison fails on a missing field
    // as on an extra one.
    for (int n = 1; n <= 69; ++n)
        if (n < 57 || n > 60)
            attesi.insert(QStringLiteral("FR_%1").arg(n));
    EXPECT_EQ(letti, attesi);
}
