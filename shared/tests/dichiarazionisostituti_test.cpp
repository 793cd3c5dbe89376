// The list of declarations with their linked companies and the header of
// the company chosen from it.
#include "shared/dichiarazionisostituti.h"

#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Stores declarations and linked companies, then checks the text rows that listaDichiarazioni
// makes of them. A linked company points to its declaration through ASOST_10, and its row ends
// with that declaration's tax code and company code. sceltaDaRiga and testataDichiarazione take
// such a row as input, so the column widths bind the writer and the readers of the rows alike.
class Dichiarazioni : public ::testing::Test {
protected:
    void persona(const char *codazi, const char *cfd, const char *cognome, const char *nome)
    {
        a.aggiungi(QStringLiteral("FRONTESPIZIO"),
                   {{"CODAZI", q(codazi)}, {"CFD", q(cfd)}, {"FR_1", q(cognome)}, {"FR_2", q(nome)}, {"FR_14", q("M")}});
    }
    // A company has its name in FR_3, a blank FR_14 and no FR_1; the missing surname decides its
    // place in the order by name.
    void societa(const char *codazi, const char *cfd, const QString &denominazione)
    {
        a.aggiungi(QStringLiteral("FRONTESPIZIO"),
                   {{"CODAZI", q(codazi)}, {"CFD", q(cfd)}, {"FR_3", denominazione}, {"FR_14", q(" ")}});
    }
    void sostituto(const char *codazi, const char *cfs, const char *nome1, const char *nome2, const char *dichiarante)
    {
        a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", q(codazi)},
                                                      {"CFS", q(cfs)},
                                                      {"ASOST_1", q(nome1)},
                                                      {"ASOST_2", q(nome2)},
                                                      {"ASOST_10", q(dichiarante)}});
    }
    // The columns add up to 130: 3 + 1 + 16 + 1 + 60 + 30 + 16 + 3, so the name starts at 21 and
    // the declaration's tax code at 111. leftJustified pads but doesn't cut, so a name over 60
    // characters would shift the tail of the expected row.
    static QString riga(const char *codazi, const char *cf, const QString &nome, const char *cfd, const char *dich)
    {
        return q(codazi) + ' ' + q(cf).leftJustified(16) + ' ' + nome.leftJustified(60) + QString(30, ' ') +
               q(cfd).leftJustified(16) + q(dich);
    }

    ArchivioDiProva a;
};

TEST_F(Dichiarazioni, UnaDichiarazioneSenzaSostituti)
{
    persona("001", "RSSMRA70A01H501S", "ROSSI", "MARIO");
    const QStringList l = listaDichiarazioni(a.db(), OrdineDichiarazioni::CodiceAzienda);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].size(), 130);
    EXPECT_EQ(l[0], riga("001", "RSSMRA70A01H501S", q("ROSSI MARIO"), "RSSMRA70A01H501S", "001"));
    // A declaration's own row repeats its own codes in the tail, so a choice is read the same way
    // from both kinds of row.
    EXPECT_EQ(l[0].right(19), q("RSSMRA70A01H501S001"));
}

TEST_F(Dichiarazioni, SostitutiConLaRigaDellaDitta)
{
    societa("005", "01234567890", q("  ALFA SPA  "));
    sostituto("020", "BNCLGU60B02F205X", "BIANCHI", "LUIGI", "005");
    sostituto("010", "09876543210", "BETA SRL", "", "005");
    sostituto("030", "VRDGPP50C03L219Y", "", "", "005");
    const QStringList l = listaDichiarazioni(a.db(), OrdineDichiarazioni::CodiceAzienda);
    const QString presentata = QString(21, ' ') + q("Presentata dalla ditta 005  ALFA SPA");
    const QStringList attese = {
        riga("005", "01234567890", q("ALFA SPA"), "01234567890", "005"),
        riga("010", "09876543210", q("BETA SRL "), "01234567890", "005"),
        presentata,
        riga("020", "BNCLGU60B02F205X", q("BIANCHI LUIGI"), "01234567890", "005"),
        presentata,
        riga("030", "VRDGPP50C03L219Y", q(" "), "01234567890", "005"),
        presentata,
    };
    EXPECT_EQ(l, attese);
    // The blank name is the caller's.
    const QStringList altra =
        listaDichiarazioni(a.db(), OrdineDichiarazioni::CodiceAzienda, q("Anagrafica sostituto da integrare"));
    // Row 5 is company 030, stored with both names empty: 005 takes row 0, then 010 and 020 take
    // two rows each.
    EXPECT_EQ(sceltaDaRiga(altra[5]).nome, q("Anagrafica sostituto da integrare"));
    EXPECT_TRUE(rigaDiContinuazione(l[2]));
    EXPECT_EQ(rigaPrincipale(l, 2), 1);
    EXPECT_EQ(rigaPrincipale(l, 1), 1);
    // The list has rows 0 to 6, so 7 is just past the end and gives -1.
    EXPECT_EQ(rigaPrincipale(l, 7), -1);
}

TEST_F(Dichiarazioni, TreOrdini)
{
    persona("002", "ZZZZZZ70A01H501S", "ROSSI", "MARIO");
    societa("001", "BBBBBB70A01H501S", q("ZETA SPA"));
    persona("003", "AAAAAA70A01H501S", "BIANCHI", "ANNA");
    sostituto("050", "CCCCCC70A01H501S", "ALFA", "", "001");
    sostituto("040", "DDDDDD70A01H501S", "BETA", "", "001");
    auto codici = [&](OrdineDichiarazioni o) {
        QStringList c;
        for (const QString &r : listaDichiarazioni(a.db(), o))
            if (!rigaDiContinuazione(r))
                c << r.left(3);
        return c;
    };
    EXPECT_EQ(codici(OrdineDichiarazioni::CodiceAzienda), (QStringList{"001", "040", "050", "002", "003"}));
    // Linked companies stay under their declaration and follow the same order among themselves:
    // 001 (BBBBBB) is followed by 050 (CCCCCC) and 040 (DDDDDD), and only then by 002 (ZZZZZZ).
    EXPECT_EQ(codici(OrdineDichiarazioni::CodiceFiscale), (QStringList{"003", "001", "050", "040", "002"}));
    // The company without surname comes first; then BIANCHI, ROSSI.
    EXPECT_EQ(codici(OrdineDichiarazioni::Denominazione), (QStringList{"001", "050", "040", "003", "002"}));
}

TEST_F(Dichiarazioni, NomeTagliatoA60ETestata)
{
    // 62 characters: the row keeps the first 60, up to BC, and its total length doesn't change.
    const QString lungo = QString(58, 'A') + q("BCDE");
    societa("007", "01234567890", lungo);
    sostituto("008", "BNCLGU60B02F205X", "BIANCHI", "LUIGI", "007");
    const QStringList l = listaDichiarazioni(a.db(), OrdineDichiarazioni::CodiceAzienda);
    EXPECT_EQ(l[0].mid(21, 60), lungo.left(60));
    EXPECT_EQ(l[0].size(), 130);

    const TestataDichiarazione t = testataDichiarazione(a.db(), l[1]);
    EXPECT_TRUE(t.dichiaranteTrovato);
    EXPECT_EQ(t.nomeSostituto, q(" BIANCHI LUIGI"));
    EXPECT_EQ(t.cfSostituto, q(" BNCLGU60B02F205X"));
    EXPECT_EQ(t.aziendaSostituto, q(" 008"));
    // All 62 characters come back although the chosen row doesn't hold this name, so it is read
    // from the database.
    EXPECT_EQ(t.nomeDichiarante, q(" ") + lungo);
    EXPECT_EQ(t.cfDichiarante, q(" 01234567890"));
    EXPECT_EQ(t.aziendaDichiarante, q(" 007"));
    const SceltaDichiarazione s = sceltaDaRiga(l[1]);
    EXPECT_EQ(s.codazi, q("008"));
    EXPECT_EQ(s.cf, q("BNCLGU60B02F205X"));
    // Unlike cf, cfd keeps its padding to 16: 11 digits and 5 blanks.
    EXPECT_EQ(s.cfd, q("01234567890     "));
    EXPECT_EQ(s.codaziDichiarante, q("007"));

    {
        // The declaration deleted with its linked company, as KVCOVERS does.
        db::Transaction t(a.db());
        a.db().execute(QStringLiteral("DELETE FROM ANAGSOSTITUTI"));
        a.db().execute(QStringLiteral("DELETE FROM FRONTESPIZIO"));
        t.commit();
    }
    // The old row still carries the codes of declaration 007, but its record is gone: the flag is
    // how a caller learns that a listed row is out of date.
    EXPECT_FALSE(testataDichiarazione(a.db(), l[1]).dichiaranteTrovato);
}

} // namespace
