/*
 * Holds the layout of the nine model pages as tables of entries, one entry for each value to
 * print: place, field, kind, letter size, source record and group. A small builder carries the
 * settings in force, and one function for each page fills a table with it. moduli() runs those
 * functions once, narrows the boxes against their neighbours and keeps the result until the
 * program ends. modulo() picks a page by its enum value. numeroVoce() recognises an entry by its
 * address in the kept tables, so entries must be passed on by reference: a copy has no number.
 */
#include "printing/posizioni.h"
#include "printing/generi.h"
#include "printing/posizioniriepilogo.h"

#include <array>
#include <functional>
#include <stdexcept>

namespace kv {

namespace {

using G = GenereStampa;

// Adds entries with the size, group and source in force.
class Tabella {
public:
    // The setters print nothing and leave earlier entries as they are: a setting applies to what
    // is added after it, until it is set again. A change meant for one entry must therefore be
    // undone straight afterwards, or it spreads to the rest of the page.
    Tabella &corpo(double c) { m_corpo = c; return *this; }
    Tabella &gruppo(const char *g) { m_gruppo = QString::fromLatin1(g); return *this; }
    Tabella &fonte(Fonte f) { m_fonte = f; return *this; }

    // Adds one entry stamped with the settings in force, and returns the table so that calls
    // chain. The meaning of `n` depends on the kind: with Carattere it picks one character of the
    // field, with MeseNonSpuntato it is the month, and 0 stands for kinds that need none.
    Tabella &a(double riga, double colonna, const char *campo, G genere, int n = 0)
    {
        Voce v;
        v.riga = riga;
        v.colonna = colonna;
        v.campo = QString::fromLatin1(campo);
        v.genere = genere;
        v.n = n;
        v.corpo = m_corpo;
        v.fonte = m_fonte;
        v.gruppo = m_gruppo;
        v.linea = m_linea;
        m_voci.push_back(v);
        return *this;
    }
    // A mark on a letter.
    Tabella &lettera(double riga, double colonna, const char *campo, G genere, const char *l)
    {
        // The entry has to be added first: back() is then the one just made, and the letter goes
        // on it alone. Later entries do not inherit the letter, unlike the size or the group.
        a(riga, colonna, campo, genere);
        m_voci.back().lettera = QString::fromLatin1(l);
        return *this;
    }
    // A YYYYMMDD date in three boxes: day, month, year.
    Tabella &data(double riga, double g, double m, double an, const char *campo)
    {
        // One field becomes three entries on the same line, each with the kind that takes its
        // part. For example data(4.9, 14.8, 15.6, 16.2, "FR_13") puts the day at 14.8, the month
        // at 15.6 and the year at 16.2.
        return a(riga, g, campo, G::Giorno).a(riga, m, campo, G::Mese).a(riga, an, campo, G::Anno);
    }
    // Two entries of one field, month and year. Their kinds are not the Mese and Anno of data(),
    // so a field cannot be moved from one helper to the other without changing how its text is
    // cut.
    Tabella &meseAnno(double riga, double m, double an, const char *campo)
    {
        return a(riga, m, campo, G::MeseMA).a(riga, an, campo, G::AnnoMA);
    }
    // Day and month of a field, again with kinds of their own; no year box is added.
    Tabella &giornoMese(double riga, double g, double m, const char *campo)
    {
        return a(riga, g, campo, G::GiornoGM).a(riga, m, campo, G::MeseGM);
    }
    // Under a line other than Fissa the pages below give `riga` as 0, because the height is not
    // known here: it is settled when a row is printed, and scriviVoce() takes it as an argument.
    Tabella &linea(Linea l) { m_linea = l; return *this; }

    std::vector<Voce> voci() const { return m_voci; }

private:
    std::vector<Voce> m_voci;
    // What is in force before any setter is called: 9 points, no group, the page's own record as
    // source and a fixed line. quadroSX() relies on these for its source and line.
    double m_corpo = 9;
    QString m_gruppo;
    Fonte m_fonte = Fonte::Riga;
    Linea m_linea = Linea::Fissa;
};

// The PF and AS entries begin at the same place, 5.3 by 7.4: two fields of 22 and 20 characters in
// one group, a single one of 45 in the other. Printing both groups would lay one text over the
// other, so the choice between them has to be made by group.
std::vector<Voce> frontespizio1()
{
    Tabella t;
    t.corpo(9).gruppo("PF").a(5.3, 7.4, "FR_1", G::TestoN, 22).a(5.3, 12.3, "FR_2", G::TestoN, 20);
    t.gruppo("AS").a(5.3, 7.4, "FR_3", G::TestoN, 45);
    t.gruppo("").a(6.5, 8.9, "CFD", G::Testo);
    return t.voci();
}

std::vector<Voce> frontespizio2()
{
    Tabella t;
    t.corpo(10);
    t.a(0.9, 3.9, "CFD", G::Testo);
    t.a(2.1, 7.4, "FR_4", G::Segno).a(2.1, 13.4, "FR_5", G::Segno).a(2.1, 18.8, "FR_6", G::Segno);
    t.a(3.3, 3.9, "FR_7", G::Codice).a(3.3, 10, "FR_8", G::CodiceRifilato).a(3.3, 14.8, "FR_9", G::CodiceRifilato);
    t.a(4.1, 3.8, "FR_10", G::Testo);
    t.gruppo("PF");
    t.a(4.9, 3.8, "FR_11", G::TestoN, 40).a(4.9, 12.9, "FR_12", G::Testo).data(4.9, 14.8, 15.6, 16.2, "FR_13");
    // The two boxes share the field and the letter M: the first is marked when the field equals
    // it, the second goes by SegnoSeAltro. FR_34 further down is different, as it tests M and F
    // separately, so a value that is neither marks neither of its boxes.
    t.lettera(4.9, 17.7, "FR_14", G::SegnoSeUguale, "M").lettera(4.9, 18.9, "FR_14", G::SegnoSeAltro, "M");
    t.a(5.7, 6.1, "FR_15", G::TestoN, 40).a(5.7, 17.7, "FR_16", G::Testo);
    t.a(6.5, 6.1, "FR_17", G::TestoN, 35).a(6.5, 17.7, "FR_18", G::Codice);
    t.data(7.3, 6.1, 6.8, 7.5, "FR_19");
    // FR_15 to FR_18 are placed a second time in this group, at 10.1 and 10.9 instead of 5.7 and
    // 6.5. A change to how one of these fields is laid out may therefore be needed in both groups.
    t.gruppo("AS");
    t.a(8.5, 6.1, "FR_21", G::TestoN, 40).a(8.5, 17.7, "FR_22", G::Testo);
    t.meseAnno(8.9, 3.9, 4.8, "FR_20");
    t.a(9.3, 6.1, "FR_23", G::TestoN, 35).a(9.3, 17.7, "FR_24", G::Codice);
    t.a(10.1, 6.1, "FR_15", G::TestoN, 40).a(10.1, 17.7, "FR_16", G::Testo);
    t.meseAnno(10.5, 3.9, 4.8, "FR_25");
    t.a(10.9, 6.1, "FR_17", G::TestoN, 35).a(10.9, 17.7, "FR_18", G::Testo);
    t.a(12, 6.1, "FR_26", G::Codice).a(12, 8.7, "FR_27", G::Codice).a(12, 10.9, "FR_28", G::Codice);
    t.a(12, 14.8, "FR_29", G::Testo);
    t.gruppo("");
    t.a(13.25, 3.8, "FR_30", G::Testo).a(13.25, 13.9, "FR_31", G::Codice);
    t.a(14.05, 3.8, "FR_32", G::TestoN, 24).a(14.05, 12.1, "FR_33", G::TestoN, 20);
    t.lettera(14.1, 17.7, "FR_34", G::SegnoSeUguale, "M").lettera(14.1, 18.9, "FR_34", G::SegnoSeUguale, "F");
    t.data(14.9, 3.9, 4.7, 5.3, "FR_35").a(14.9, 6.6, "FR_36", G::TestoN, 40).a(14.9, 17.7, "FR_37", G::Testo);
    t.a(15.7, 6.1, "FR_38", G::TestoN, 40).a(15.7, 15.8, "FR_39", G::Testo).a(15.7, 17.7, "FR_40", G::Codice);
    t.a(16.45, 6.1, "FR_41", G::TestoN, 35).a(16.45, 14.8, "FR_42", G::CodiceRifilato);
    t.a(18.1, 7.7, "FR_43", G::Conteggio9).a(18.1, 14.7, "FR_44", G::Conteggio9);
    t.a(18.1, 17.7, "FR_45", G::Segno).a(18.1, 18.6, "FR_46", G::Segno);
    // The signatures' second line a line of 10 points and a box's outline
    // below the first, so its accented capitals stand clear of the outline
    // between the two boxes.
    t.gruppo("I61").a(19.25, 7, "FR_59", G::TestoRifilatoN, 20).a(19.7, 7, "FR_60", G::TestoRifilatoN, 20);
    t.gruppo("I62").a(19.25, 12.8, "FR_57", G::TestoRifilatoN, 25).a(19.7, 12.8, "FR_58", G::TestoRifilatoN, 25);
    // The 8 points are for the two counts, which stand just 0.41 apart. The next line goes back to
    // 9, which the lower signatures and FR_68 also use.
    t.gruppo("").corpo(8).a(21.25, 15.1, "FR_64", G::Conteggio9).a(21.66, 15.1, "FR_65", G::Conteggio9);
    t.corpo(9).a(21.25, 17.7, "FR_66", G::Segno).a(21.25, 18.7, "FR_67", G::Segno);
    t.gruppo("II61").a(22.9, 7, "FR_59", G::TestoRifilatoN, 20).a(23.3, 7, "FR_60", G::TestoRifilatoN, 20);
    t.gruppo("II62").a(22.9, 12.7, "FR_57", G::TestoRifilatoN, 25).a(23.3, 12.7, "FR_58", G::TestoRifilatoN, 25);
    t.gruppo("").a(22.05, 14.7, "FR_68", G::Testo);
    // Clear of the outline of the signature's box above it.
    t.corpo(8).a(23.72, 7.8, "FR_47", G::Testo);
    t.corpo(9).a(23.68, 17.7, "FR_48", G::Codice);
    t.a(24.05, 18.9, "FR_49", G::Segno).a(24.45, 18.9, "FR_50", G::Segno);
    t.data(25.24, 5.9, 6.65, 7.4, "FR_51");
    t.corpo(8).a(25.68, 10.9, "FR_52", G::Testo);
    t.corpo(9).a(26.43, 6.8, "FR_53", G::Segno);
    return t.voci();
}

// The header of employment pages 2 to 4.
void testataDipendente(Tabella &t)
{
    t.corpo(9).fonte(Fonte::Percettore).gruppo("percettore").a(kRigaTestataDipendente, 4.8, "CFP", G::Testo);
    t.fonte(Fonte::Stato).gruppo("").a(kRigaTestataDipendente, 12.75, "NCERTIF", G::Contatore, 12);
    // Puts the source back to the page's own record. Without it the fields a page adds next would
    // be looked for in the print state. The group is already empty and the size 9, so callers can
    // go straight on.
    t.fonte(Fonte::Riga);
}

// Page 1 does not call testataDipendente(): it prints the payee's full details, where the later
// pages repeat just the CFP and the certification number. Source and group are set separately, so
// both have to be put back once the payee's part is done.
std::vector<Voce> dipendente1()
{
    Tabella t;
    t.corpo(9);
    t.fonte(Fonte::Appoggio).a(3.75, 6.1, "ncomunicaz", G::Contatore, 16);
    t.fonte(Fonte::Riga).a(3.75, 11.8, "CFD", G::Testo);
    t.gruppo("CFS").a(4.9, 15.1, "CFS", G::Testo);
    t.gruppo("percettore").fonte(Fonte::Percettore);
    t.a(6.1, 4, "CFP", G::Testo).a(6.1, 8.2, "PERC_1", G::TestoN, 24).a(6.1, 15.3, "PERC_2", G::TestoN, 18);
    t.a(7.3, 3.85, "PERC_3", G::Testo).data(7.3, 5.1, 5.85, 6.55, "PERC_4").a(7.3, 8.2, "PERC_5", G::TestoN, 35);
    t.a(7.3, 16, "PERC_6", G::Testo).a(7.3, 17, "PERC_14", G::Testo).a(7.3, 18, "PERC_7", G::Testo);
    t.a(8.5, 3.9, "PERC_8", G::TestoN, 40).a(8.5, 16.5, "PERC_9", G::Testo).a(8.5, 18, "PERC_10", G::Testo);
    t.gruppo("").fonte(Fonte::Riga);
    t.a(9.7, 3.9, "LDIP1_1", G::Importo, 22).a(9.7, 9.2, "LDIP1_2", G::Importo, 22).a(9.7, 15, "LDIP1_6", G::Segno);
    t.a(10.5, 3.9, "LDIP1_3", G::Importo, 22).a(10.5, 12.8, "LDIP1_4", G::Numero).a(10.5, 14.8, "LDIP1_58", G::Importo, 22);
    t.a(11.3, 4.1, "LDIP1_59", G::Numero).a(11.3, 9.3, "LDIP1_60", G::Importo, 21).a(11.3, 14.8, "LDIP1_61", G::Importo, 22);
    // The names are spelled out because the numbering has a gap: LDIP1_6 is the mark already
    // placed at 9.7. The first row is thus 5, 7, 8, while the others run on from 9 to 17. Row i of
    // this array goes on line righe[i], so both must keep the four rows the loop counts.
    const char *righe21[][3] = {{"LDIP1_5", "LDIP1_7", "LDIP1_8"},
                                {"LDIP1_9", "LDIP1_10", "LDIP1_11"},
                                {"LDIP1_12", "LDIP1_13", "LDIP1_14"},
                                {"LDIP1_15", "LDIP1_16", "LDIP1_17"}};
    const double righe[] = {12.1, 12.9, 13.7, 14.5};
    for (int i = 0; i < 4; ++i)
        t.a(righe[i], 4, righe21[i][0], G::Importo, 21).a(righe[i], 9.3, righe21[i][1], G::Importo, 21)
            .a(righe[i], 14.8, righe21[i][2], G::Importo, 22);
    // The entries follow the boxes of the model page, not the field numbers: LDIP1_22 closes this
    // line and LDIP1_21 opens the next. Putting them in numeric order would swap two amounts on
    // paper.
    t.a(15.7, 3.95, "LDIP1_18", G::Importo, 16).a(15.7, 7.8, "LDIP1_19", G::Importo, 16)
        .a(15.7, 11.8, "LDIP1_20", G::Importo, 16).a(15.7, 15.9, "LDIP1_22", G::Importo, 16);
    t.a(16.9, 3.95, "LDIP1_21", G::Importo, 16).a(16.9, 7.8, "LDIP1_23", G::Importo, 16)
        .a(16.9, 11.8, "LDIP1_24", G::Importo, 16).a(16.9, 15.9, "LDIP1_25", G::Importo, 16);
    t.a(18.1, 3.95, "LDIP1_26", G::Importo, 16).a(18.1, 7.8, "LDIP1_62", G::Importo, 16)
        .a(18.1, 11.8, "LDIP1_63", G::Testo).a(18.1, 16.1, "LDIP1_28", G::Importo, 15);
    t.a(19.3, 3.95, "LDIP1_29", G::Importo, 16).a(19.3, 9.4, "LDIP1_30", G::Segno)
        .a(19.3, 11.8, "LDIP1_31", G::Numero).a(19.3, 13.7, "LDIP1_32", G::Importo, 12);
    t.a(20.9, 4, "LDIP1_33", G::Importo, 16).a(20.9, 7.8, "LDIP1_34", G::Importo, 18)
        .a(20.9, 12, "LDIP1_35", G::Importo, 16).a(20.9, 15.9, "LDIP1_36", G::Importo, 16);
    // The group covers this one field, so that it can be left out by itself. It is emptied at
    // once, or LDIP1_38 and what follows would be left out along with it.
    t.gruppo("noerede").a(22.05, 3.9, "LDIP1_37", G::Testo).gruppo("");
    t.a(22.05, 8.2, "LDIP1_38", G::Codice).a(22.05, 8.7, "LDIP1_39", G::Codice)
        .a(22.05, 9.5, "LDIP1_40", G::Importo, 14).a(22.05, 12.9, "LDIP1_41", G::Importo, 14)
        .a(22.05, 16.2, "LDIP1_42", G::Importo, 14);
    t.a(23.3, 3.9, "LDIP1_43", G::Importo, 14).a(23.3, 7.3, "LDIP1_44", G::Importo, 14)
        .a(23.3, 10.7, "LDIP1_45", G::Importo, 14).a(23.3, 14.1, "LDIP1_46", G::Importo, 14);
    t.a(24.5, 3.95, "LDIP1_47", G::Importo, 14).a(24.5, 8.1, "LDIP1_48", G::Importo, 14)
        .a(24.5, 12.2, "LDIP1_49", G::Importo, 14).a(24.5, 16.3, "LDIP1_50", G::Importo, 14);
    t.a(25.7, 3.95, "LDIP1_51", G::Importo, 14).a(25.7, 8.1, "LDIP1_52", G::Importo, 14)
        .a(25.7, 12.2, "LDIP1_53", G::Importo, 14).a(25.7, 16.3, "LDIP1_54", G::Importo, 14);
    t.a(26.45, 3.95, "LDIP1_55", G::Importo, 14).a(26.45, 8.1, "LDIP1_56", G::Numero);
    return t.voci();
}

std::vector<Voce> dipendente2()
{
    Tabella t;
    testataDipendente(t);
    t.corpo(9);
    t.a(2.95, 4, "LDIP2_1", G::Importo, 14).a(2.95, 7.4, "LDIP2_2", G::Importo, 14)
        .a(2.95, 10.8, "LDIP2_3", G::Importo, 14).a(2.95, 14.2, "LDIP2_4", G::Importo, 14)
        .a(2.95, 17.6, "LDIP2_5", G::Maschera6);
    t.data(4.55, 3.9, 4.6, 5.3, "LDIP2_6").data(4.55, 8.7, 9.5, 10.2, "LDIP2_7");
    t.a(4.55, 13.6, "LDIP2_8", G::DueCifre).a(4.55, 14.5, "LDIP2_9", G::DueCifre)
        .a(4.55, 17.7, "LDIP2_10", G::DueCifre).a(4.55, 18.6, "LDIP2_11", G::DueCifre);
    t.a(5.7, 3.8, "LDIP2_15", G::Importo, 12).a(5.7, 9.5, "LDIP2_16", G::Numero);
    // The mark is set in 8 points and 0.04 lower than the rest of its line. The size returns to 9
    // in the same statement, so the amounts below are not shrunk; the other small marks of this
    // page do the same.
    t.corpo(8).a(5.74, 14.2, "LDIP2_17", G::Segno).corpo(9);
    t.a(7.3, 4.1, "LDIP2_18", G::Importo, 14).a(7.3, 8, "LDIP2_19", G::Testo)
        .a(7.3, 14.7, "LDIP2_20", G::Importo, 14).a(7.3, 18.6, "LDIP2_21", G::Testo);
    t.a(9.3, 4.1, "LDIP2_22", G::Importo, 14).a(9.3, 8.7, "LDIP2_23", G::Importo, 14)
        .a(9.3, 12.6, "LDIP2_24", G::Testo).a(9.3, 14.7, "LDIP2_25", G::Importo, 14).a(9.3, 18.6, "LDIP2_26", G::Testo);
    t.a(10.5, 4.1, "LDIP2_27", G::Importo, 14).a(10.5, 8.6, "LDIP2_28", G::Maschera)
        .a(10.5, 11.4, "LDIP2_12", G::DueCifre).a(10.5, 12.4, "LDIP2_13", G::DueCifre)
        .a(10.5, 13.2, "LDIP2_14", G::Maschera);
    t.a(12.5, 4.1, "LDIP2_29", G::Importo, 14).a(12.5, 8.7, "LDIP2_30", G::Importo, 14)
        .a(12.5, 12.6, "LDIP2_31", G::Testo).a(12.5, 14.7, "LDIP2_32", G::Importo, 14).a(12.5, 18.6, "LDIP2_33", G::Testo);
    // From here the numbers are out of sequence: 74 to 81 stand among 34 to 48, while 37 to 40 and
    // 43 to 47 have no entry on this page. A field's place cannot be worked out from its number.
    t.a(13.7, 4.1, "LDIP2_34", G::Importo, 14).a(13.7, 8.7, "LDIP2_35", G::Importo, 14)
        .a(13.7, 12.6, "LDIP2_36", G::Testo).a(13.7, 14.6, "LDIP2_74", G::DueCifre)
        .a(13.7, 15.6, "LDIP2_75", G::DueCifre).a(13.7, 16.38, "LDIP2_76", G::Maschera);
    // The mark of the row below stands between LDIP2_78 and LDIP2_41.
    t.a(15.3, 4.1, "LDIP2_77", G::Importo, 14).a(15.3, 8.7, "LDIP2_78", G::Importo, 14);
    t.corpo(8).a(15.315, 12.48, "LDIP2_79", G::Segno).corpo(9);
    t.a(15.3, 14.6, "LDIP2_41", G::Importo, 14).a(15.3, 18, "LDIP2_42", G::Maschera);
    t.a(16.9, 4.1, "LDIP2_80", G::Importo, 14).a(16.9, 8.7, "LDIP2_81", G::Importo, 14)
        .a(16.9, 14.8, "LDIP2_48", G::Importo, 14);
    t.a(18.5, 4.1, "LDIP2_49", G::Importo, 14).a(18.5, 7.5, "LDIP2_50", G::Importo, 14)
        .a(18.5, 11.5, "LDIP2_51", G::Testo).a(18.5, 13, "LDIP2_52", G::Importo, 14);
    t.corpo(8).a(18.5, 16.05, "LDIP2_53", G::Maschera).corpo(9);
    t.a(20.1, 4.1, "LDIP2_54", G::Importo, 14).a(20.1, 7.5, "LDIP2_55", G::Importo, 14)
        .a(20.1, 13, "LDIP2_56", G::Importo, 14).a(20.1, 16.4, "LDIP2_57", G::Importo, 14);
    t.a(21.3, 4.1, "LDIP2_58", G::Importo, 14).a(21.3, 7.5, "LDIP2_59", G::Importo, 14)
        .a(21.3, 12.75, "LDIP2_60", G::Maschera).a(21.3, 14.7, "LDIP2_61", G::Maschera)
        .a(21.3, 16.4, "LDIP2_62", G::Importo, 14);
    t.a(22.5, 4.1, "LDIP2_63", G::Importo, 14).a(22.5, 7.5, "LDIP2_64", G::Importo, 14)
        .a(22.5, 13, "LDIP2_65", G::Importo, 14).a(22.5, 16.4, "LDIP2_66", G::Importo, 14);
    t.a(23.7, 4.1, "LDIP2_67", G::Importo, 14).a(23.7, 7.5, "LDIP2_68", G::Importo, 14);
    t.a(25.25, 3.9, "LDIP2_71", G::Testo).a(25.25, 8.3, "LDIP2_72", G::Testo).a(25.25, 14.9, "LDIP2_73", G::Maschera);
    return t.voci();
}

// The groups split this page into parts printed under different conditions, with the empty group
// for the rows that do not depend on them. An entry added in the wrong stretch silently takes that
// stretch's condition.
std::vector<Voce> dipendente3()
{
    Tabella t;
    testataDipendente(t);
    // Social-security block: only when the collaboration amounts add to 0.
    t.gruppo("inps").corpo(9);
    // One field spread over three boxes 0.7 apart: each entry names LDIP3_1 and takes its
    // character 1, 2 or 3.
    t.a(2.5, 4, "LDIP3_1", G::Carattere, 1).a(2.5, 4.7, "LDIP3_1", G::Carattere, 2).a(2.5, 5.4, "LDIP3_1", G::Carattere, 3);
    t.a(2.5, 7.3, "LDIP3_2", G::Testo).a(2.5, 8.7, "LDIP3_3", G::Testo).a(2.5, 12.2, "LDIP3_4", G::Testo);
    t.corpo(8).a(2.55, 13.7, "LDIP3_5", G::Segno).a(2.55, 14.15, "LDIP3_6", G::Segno)
        .a(2.55, 14.65, "LDIP3_7", G::Segno).a(2.55, 15.15, "LDIP3_8", G::Segno);
    t.corpo(9).a(2.5, 16.2, "LDIP3_9", G::ImportoUnita, 14);
    t.a(3.7, 3.9, "LDIP3_10", G::ImportoUnita, 14).a(3.7, 7.4, "LDIP3_11", G::NumeroConvertito)
        .a(3.7, 8.6, "LDIP3_12", G::NumeroConvertito);
    // Month marks, when LDIP3_9 + LDIP3_10 is not 0: one mark for the whole
    // year, else one per month left unticked, 0.485 apart.
    t.corpo(8).gruppo("anno").a(3.75, 9.8, "LDIP3_13", G::Segno).gruppo("mesi");
    // Twelve entries read the same field LDIP3_14, each for its own month m. January stands at
    // 10.8 and December at 10.8 + 11 x 0.485 = 16.135, short of LDIP3_15 at 17.1.
    double colonna = 10.8;
    for (int m = 1; m <= 12; ++m, colonna += 0.485)
        t.a(3.75, colonna, "LDIP3_14", G::MeseNonSpuntato, m);
    // Returns to the block's group after the month marks; otherwise LDIP3_15 and the fields after
    // it would print under the condition of the months.
    t.gruppo("inps").corpo(9);
    t.a(3.7, 17.1, "LDIP3_15", G::Testo).a(3.7, 18.4, "LDIP3_16", G::Testo);
    t.a(4.9, 3.9, "LDIP3_17", G::Testo).giornoMese(4.9, 5.8, 6.6, "LDIP3_18").a(4.9, 7.8, "LDIP3_19", G::Testo)
        .a(4.9, 9.3, "LDIP3_20", G::Segno).a(4.9, 11, "LDIP3_21", G::NumeroConvertito)
        .a(4.9, 12.8, "LDIP3_22", G::ImportoUnita, 14).a(4.9, 16.3, "LDIP3_23", G::Testo)
        .a(4.9, 17.6, "LDIP3_24", G::Codice).a(4.9, 18.4, "LDIP3_25", G::Codice);
    // Four block rows 0.4 apart from 5.75, nine fields each from LDIP3_26.
    t.corpo(8);
    // Line and first field advance together. Row 0 is at 5.75 with LDIP3_26 to 34, row 1 at 6.15
    // with 35 to 43, and row 3 at 6.95 with 53 to 61, so LDIP3_62 follows on without a gap.
    double riga = 5.75;
    for (int r = 0, k = 26; r < 4; ++r, k += 9, riga += 0.4) {
        // Returns the name as a byte array by value, so the pointer from constData() lasts until
        // the end of the statement it is used in. That is enough because a() copies the text into
        // the entry; a pointer kept in a variable would be left dangling.
        const auto nome = [k](int i) { return QStringLiteral("LDIP3_%1").arg(k + i).toLatin1(); };
        t.a(riga, 4, nome(0).constData(), G::Testo).data(riga, 5, 5.55, 6.15, nome(1).constData())
            .data(riga, 7.2, 7.7, 8.25, nome(2).constData()).a(riga, 9.7, nome(3).constData(), G::ImportoUnita, 14)
            .a(riga, 12.6, nome(4).constData(), G::NumeroConvertitoN, 2)
            .a(riga, 13.3, nome(5).constData(), G::NumeroConvertitoN, 3)
            .a(riga, 14.3, nome(6).constData(), G::NumeroConvertitoN, 3)
            .a(riga, 15.3, nome(7).constData(), G::NumeroConvertitoN, 3)
            .a(riga, 16.7, nome(8).constData(), G::ImportoUnita, 14);
    }
    t.corpo(9);
    t.a(8.1, 4.2, "LDIP3_62", G::NumeroConvertito).a(8.1, 5.5, "LDIP3_63", G::ImportoUnita, 14)
        .a(8.1, 9.1, "LDIP3_64", G::ImportoUnita, 14);
    // The boxes are unevenly spaced, so the columns are listed and just the field number is
    // computed: 65 + 0 to 65 + 5 gives LDIP3_65 to 70. The next loop carries on from LDIP3_71 to
    // 77. Adding a column means changing the loop's count too.
    const double col81[] = {12.5, 13.8, 14.9, 16.2, 17.4, 18.6};
    for (int i = 0; i < 6; ++i)
        t.a(8.1, col81[i], QStringLiteral("LDIP3_%1").arg(65 + i).toLatin1().constData(), G::NumeroConvertito);
    const double col93[] = {4, 5.2, 6.9, 8.1, 9.8, 11, 13.3};
    for (int i = 0; i < 7; ++i)
        t.a(9.3, col93[i], QStringLiteral("LDIP3_%1").arg(71 + i).toLatin1().constData(), G::NumeroConvertito);
    t.a(10.5, 11.3, "LDIP3_78", G::ImportoUnita, 14).a(10.5, 15.4, "LDIP3_79", G::Segno)
        .a(10.5, 17.1, "LDIP3_80", G::Segno).a(10.5, 18.8, "LDIP3_81", G::Segno);
    // Collaboration row: always.
    t.gruppo("");
    t.data(11.7, 3.85, 4.5, 5.1, "LDIP3_82").data(11.7, 6.3, 6.95, 7.55, "LDIP3_83");
    t.a(11.7, 8.55, "LDIP3_84", G::Importo, 12).a(11.7, 11.25, "LDIP3_85", G::Importo, 12)
        .a(11.7, 13.9, "LDIP3_86", G::Importo, 12).a(11.7, 16.75, "LDIP3_87", G::Importo, 12);
    // Public-employees block: only when the collaboration amounts add to 0.
    t.gruppo("inpdap");
    t.a(12.9, 3.9, "LDIP3_88", G::Testo).data(12.9, 8.3, 9, 9.7, "LDIP3_89").data(12.9, 11, 11.7, 12.4, "LDIP3_90")
        .data(12.9, 13.6, 14.3, 15.05, "LDIP3_91").a(12.9, 16.5, "LDIP3_92", G::NumeroConvertito)
        .a(12.9, 18.4, "LDIP3_93", G::Testo);
    // On this line LDIP3_102 to 105 are each followed by a number with a much higher field name:
    // 102 with 124, 103 with 125, 104 with 126 and 105 with 127. LDIP3_128 is likewise set in
    // after 113 further down. Keep the pairs together when moving a box.
    t.a(14.1, 4, "LDIP3_94", G::Testo).a(14.1, 4.7, "LDIP3_95", G::Testo).a(14.1, 5.5, "LDIP3_96", G::Testo)
        .a(14.1, 6.2, "LDIP3_97", G::Testo).a(14.1, 7.2, "LDIP3_98", G::Testo).a(14.1, 7.9, "LDIP3_99", G::Testo)
        .a(14.1, 8.655, "LDIP3_100", G::Testo).a(14.1, 9.15, "LDIP3_101", G::NumeroConvertito)
        .a(14.1, 10.3, "LDIP3_102", G::Testo).a(14.1, 11.2, "LDIP3_124", G::NumeroConvertito)
        .a(14.1, 12.7, "LDIP3_103", G::Testo).a(14.1, 13.7, "LDIP3_125", G::NumeroConvertito)
        .a(14.1, 15.1, "LDIP3_104", G::Testo).a(14.1, 16.1, "LDIP3_126", G::NumeroConvertito)
        .a(14.1, 17.5, "LDIP3_105", G::Testo).a(14.1, 18.4, "LDIP3_127", G::NumeroConvertito);
    t.a(15.3, 3.8, "LDIP3_106", G::Importo, 14).a(15.3, 6.9, "LDIP3_107", G::Importo, 14)
        .a(15.3, 10.4, "LDIP3_108", G::Importo, 12).a(15.3, 13.6, "LDIP3_109", G::Importo, 12)
        .a(15.3, 16.6, "LDIP3_110", G::Importo, 12);
    t.a(16.5, 3.8, "LDIP3_111", G::Importo, 14).a(16.5, 6.9, "LDIP3_112", G::Importo, 14)
        .a(16.5, 10.4, "LDIP3_113", G::Importo, 12).a(16.5, 13.6, "LDIP3_128", G::Importo, 12);
    t.data(17.7, 3.9, 4.5, 5.1, "LDIP3_129").a(17.7, 7.2, "LDIP3_130", G::Testo).a(17.7, 12.3, "LDIP3_131", G::Testo);
    t.corpo(8).a(18.9, 4.15, "LDIP3_114", G::Importo, 14).a(18.9, 7.35, "LDIP3_115", G::Importo, 14)
        .a(18.9, 10.95, "LDIP3_116", G::Importo, 14).a(18.9, 14.5, "LDIP3_117", G::Segno);
    // Insurance row: always.
    t.gruppo("").corpo(9).a(20.1, 4.1, "LDIP3_118", G::Testo);
    // The variable of the month marks is used again, so it must be set anew here. The ten
    // characters of LDIP3_119 go one to a box, from 5.35 to 5.35 + 9 x 0.48 = 9.67.
    colonna = 5.35;
    for (int i = 1; i <= 10; ++i, colonna += 0.48)
        t.a(20.1, colonna, "LDIP3_119", G::Carattere, i);
    t.giornoMese(20.1, 11.4, 12.2, "LDIP3_120").giornoMese(20.1, 13.9, 14.6, "LDIP3_121")
        .a(20.1, 16.3, "LDIP3_122", G::Testo);
    t.corpo(8).a(20.1, 18.8, "LDIP3_123", G::Segno);
    return t.voci();
}

std::vector<Voce> dipendente4()
{
    Tabella t;
    testataDipendente(t);
    t.corpo(9);
    t.a(2.9, 3.8, "LDIP4_1", G::Numero).a(2.9, 4.5, "LDIP4_2", G::Importo, 14)
        .a(2.9, 8.9, "LDIP4_3", G::Importo, 14).a(2.9, 13.3, "LDIP4_4", G::Importo, 14);
    // Below-one marks: all three amounts of the row between 0 and 1.
    t.corpo(8);
    // One mark for each of the first seven rows of amounts, a few hundredths below its amounts'
    // line. The first field moves on by 3 at first (2, 5, 8) and by 4 afterwards (12, 16, 20, 24),
    // because from LDIP4_8 to LDIP4_23 each row has a code as its fourth field.
    const double righeX[] = {2.96, 4.14, 5.34, 6.54, 7.74, 8.94, 10.14};
    const int primi[] = {2, 5, 8, 12, 16, 20, 24};
    for (int i = 0; i < 7; ++i) {
        // The entry's field is a list of three names, such as "LDIP4_12,LDIP4_13,LDIP4_14" for i =
        // 3. It has to be split before the record is read, as no single column goes by that name.
        const QString campi = QStringLiteral("LDIP4_%1,LDIP4_%2,LDIP4_%3").arg(primi[i]).arg(primi[i] + 1).arg(primi[i] + 2);
        t.a(righeX[i], 16.85, campi.toLatin1().constData(), G::SottoUno);
    }
    t.corpo(9);
    t.a(4.1, 4.5, "LDIP4_5", G::Importo, 14).a(4.1, 8.9, "LDIP4_6", G::Importo, 14).a(4.1, 13.3, "LDIP4_7", G::Importo, 14);
    // Surtax rows: the code prints only when one of the marked amounts did.
    t.gruppo("imposta").a(5.3, 4.5, "LDIP4_8", G::Importo, 14).a(5.3, 8.9, "LDIP4_9", G::Importo, 14);
    // Unlike the third amount of the next three rows, LDIP4_10 stands outside the marked group, so
    // it has no say in whether LDIP4_11 prints. It also has a kind of its own, ImportoVal.
    t.gruppo("").a(5.3, 13.3, "LDIP4_10", G::ImportoVal, 14);
    t.gruppo("codice").a(5.3, 17.9, "LDIP4_11", G::Codice);
    t.gruppo("imposta").a(6.5, 4.5, "LDIP4_12", G::Importo, 14).a(6.5, 8.9, "LDIP4_13", G::Importo, 14)
        .a(6.5, 13.3, "LDIP4_14", G::Importo, 14);
    t.gruppo("codice").a(6.5, 17.9, "LDIP4_15", G::Codice);
    t.gruppo("imposta").a(7.7, 4.5, "LDIP4_16", G::Importo, 14).a(7.7, 8.9, "LDIP4_17", G::Importo, 14)
        .a(7.7, 13.3, "LDIP4_18", G::Importo, 14);
    t.gruppo("codice").a(7.7, 17.7, "LDIP4_19", G::Testo);
    t.gruppo("imposta").a(8.9, 4.5, "LDIP4_20", G::Importo, 14).a(8.9, 8.9, "LDIP4_21", G::Importo, 14)
        .a(8.9, 13.3, "LDIP4_22", G::Importo, 14);
    t.gruppo("codice").a(8.9, 17.7, "LDIP4_23", G::Testo);
    t.gruppo("");
    t.a(10.1, 4.5, "LDIP4_24", G::Importo, 14).a(10.1, 8.9, "LDIP4_25", G::Importo, 14)
        .a(10.1, 13.3, "LDIP4_26", G::Importo, 14);
    t.a(10.9, 5, "LDIP4_27", G::Testo).a(10.9, 8.4, "LDIP4_28", G::Testo);
    t.corpo(8).a(10.92, 11.26, "LDIP4_29", G::Segno).a(10.92, 15.65, "LDIP4_30", G::Segno).corpo(9);
    t.a(12.1, 3.8, "LDIP4_31", G::Numero).a(12.1, 5.5, "LDIP4_32", G::Importo, 14)
        .a(12.1, 10.1, "LDIP4_33", G::Importo, 14).a(12.1, 14.7, "LDIP4_34", G::Importo, 14)
        .a(12.1, 18.2, "LDIP4_35", G::Testo);
    t.a(13.7, 3.8, "LDIP4_36", G::Numero).a(13.7, 5, "LDIP4_37", G::Importo, 14)
        .a(13.7, 8.6, "LDIP4_38", G::Importo, 14).a(13.7, 12.2, "LDIP4_39", G::Importo, 14)
        .a(13.7, 15.8, "LDIP4_40", G::Importo, 14);
    t.a(14.9, 5, "LDIP4_41", G::Importo, 14).a(14.9, 8.6, "LDIP4_42", G::Importo, 14)
        .a(14.9, 12.2, "LDIP4_43", G::Importo, 14);
    t.a(16.1, 3.8, "LDIP4_44", G::Numero).a(16.1, 5.5, "LDIP4_45", G::Importo, 14);
    t.a(17.7, 3.8, "LDIP4_46", G::Testo);
    const double righe[] = {17.7, 18.9, 20.1, 21.3};
    const double colonne[] = {4.8, 7.9, 11.6, 14.7};
    // Sixteen amounts in a grid, numbered along each line: r = 0 gives LDIP4_47 to 50, and the
    // last, r = 3 and c = 3, gives 47 + 12 + 3 = 62. The first line also holds LDIP4_46, to the
    // left of the grid.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.a(righe[r], colonne[c], QStringLiteral("LDIP4_%1").arg(47 + r * 4 + c).toLatin1().constData(),
                G::Importo, 14);
    t.a(22.5, 4.9, "LDIP4_63", G::Testo).a(22.5, 10.52, "LDIP4_64", G::TestoNonNumeroZero);
    t.giornoMese(22.5, 13.3, 14.1, "LDIP4_65").giornoMese(22.5, 17.2, 18, "LDIP4_66");
    return t.voci();
}

std::vector<Voce> autonomo()
{
    Tabella t;
    t.corpo(10);
    t.fonte(Fonte::Appoggio).a(3.7, 6, "ncomunicaz", G::Contatore, 16).fonte(Fonte::Riga);
    t.a(3.7, 11.7, "CFD", G::Testo);
    t.gruppo("CFS").a(4.8, 15, "CFS", G::Testo);
    // The CFP has a group of its own, apart from the rest of the payee's details, so that it can
    // be left out while name and address still print. The source stays on the payee until LAUT_1,
    // where both settings are put back.
    t.fonte(Fonte::Percettore).gruppo("italiano").a(6.1, 3.8, "CFP", G::Testo);
    t.gruppo("percettore");
    t.a(6.1, 8.4, "APARC_1", G::TestoN, 30).a(6.1, 15.4, "APARC_2", G::TestoN, 18);
    t.a(7.3, 3.9, "APARC_3", G::Testo).data(7.3, 5.1, 5.9, 6.5, "APARC_4").a(7.3, 8.4, "APARC_5", G::TestoN, 40)
        .a(7.3, 18.4, "APARC_6", G::Testo);
    t.a(8.5, 3.9, "APARC_7", G::TestoN, 40).a(8.5, 16.5, "APARC_8", G::Testo).a(8.5, 18.2, "APARC_9", G::Codice);
    t.a(9.7, 3.9, "APARC_10", G::TestoN, 35);
    t.a(10.9, 3.8, "APARC_11", G::TestoN, 22).a(10.9, 9.1, "APARC_12", G::TestoN, 40);
    t.a(12.1, 4, "APARC_13", G::TestoN, 35).a(12.1, 18.2, "APARC_14", G::Codice);
    t.fonte(Fonte::Riga).gruppo("");
    t.a(13.7, 4.2, "LAUT_1", G::Testo).a(13.7, 5.3, "LAUT_2", G::Codice);
    t.corpo(9).a(13.705, 6.93, "LAUT_3", G::Segno).corpo(10);
    t.a(13.7, 8.6, "LAUT_4", G::Importo, 12).a(13.7, 12.5, "LAUT_5", G::Importo, 12)
        .a(13.7, 16.5, "LAUT_6", G::Importo, 12);
    t.a(14.9, 4.7, "LAUT_7", G::Importo, 12).a(14.9, 8.6, "LAUT_8", G::Importo, 12)
        .a(14.9, 12.5, "LAUT_9", G::Importo, 12);
    t.a(16.1, 4.7, "LAUT_10", G::Importo, 12).a(16.1, 8.6, "LAUT_11", G::Importo, 12)
        .a(16.1, 12.5, "LAUT_12", G::Importo, 12).a(16.1, 16.5, "LAUT_13", G::Importo, 12);
    return t.voci();
}

// Two kinds of entry share this table: the header at fixed heights, and the fields of a payment
// row, whose `riga` is 0 and whose height comes from their Linea. The same row entries can thus
// serve for one archive row after another down the page.
std::vector<Voce> quadroST()
{
    Tabella t;
    t.corpo(10).gruppo("testata");
    t.a(2.1, 8.8, "CFD", G::Testo);
    t.fonte(Fonte::Stato).a(3.7, 15.7, "NPROGRMODULO", G::Contatore, 2).fonte(Fonte::Riga);
    t.gruppo("testataCFS").a(4.8, 15, "CFS", G::Testo);
    t.gruppo("").linea(Linea::T1);
    t.a(0, 3.9, "ST_1", G::MeseMA).a(0, 4.7, "ST_1", G::AnnoMA);
    t.a(0, 6, "ST_2", G::Importo, 14).a(0, 9.4, "ST_3", G::Importo, 14).a(0, 12.8, "ST_4", G::Importo, 14)
        .a(0, 16.2, "ST_5", G::Importo, 14);
    t.linea(Linea::T2).a(0, 3.8, "ST_6", G::Importo, 14).a(0, 7.2, "ST_7", G::Testo).a(0, 10.3, "ST_8", G::Testo);
    // The mark has a line of its own although it belongs among the T2 fields. On the fixed pages a
    // small mark is shifted through `riga`, but here that is 0, so a different height can come
    // just from the Linea.
    t.linea(Linea::T2Segno).corpo(8).a(0, 16.35, "ST_12", G::Segno);
    t.linea(Linea::T2).corpo(9).a(0, 13.3, "ST_10", G::Testo).a(0, 18.4, "ST_13", G::Codice);
    return t.voci();
}

std::vector<Voce> quadroSX()
{
    Tabella t;
    t.gruppo("001").corpo(9).a(2.1, 8.9, "CFD", G::Testo);
    t.corpo(8).a(4.9, 16.8, "SX_1", G::Importo, 14);
    const double colonne[] = {3.8, 6.5, 9.2, 11.8, 14.5, 17.1};
    for (int i = 0; i < 6; ++i)
        t.a(7.3, colonne[i], QStringLiteral("SX_%1").arg(2 + i).toLatin1().constData(), G::Importo, 12);
    t.a(20.5, 5.5, "SX_8", G::Segno).a(20.5, 8.15, "SX_9", G::Segno).a(20.5, 10.8, "SX_10", G::Segno);
    // The size of 8 points set above stays in force for these entries too.
    t.gruppo("righe").linea(Linea::StartPos);
    for (int i = 0; i < 6; ++i)
        t.a(0, colonne[i], QStringLiteral("SX_%1").arg(2 + i).toLatin1().constData(), G::Importo, 12);
    return t.voci();
}

} // namespace

// The tables are built at the first call, once even if several threads arrive together, and are
// constant from then on. References and entry addresses taken from them therefore stay good until
// the program ends. Nothing called while they are being built may call moduli() again, as
// re-entering the initialisation of a static is undefined.
const std::vector<Modulo> &moduli()
{
    static const std::vector<Modulo> elenco = [] {
        // The rows must stand in the order of the Pagina values, because modulo() uses the value
        // as an index and does not compare the `pagina` stored in the row. Two rows swapped would
        // print one page's fields on another's image with no error. There must also be
        // kNumeroPagine of them, as numeroVoce() indexes that many.
        std::vector<Modulo> r = {
            {Pagina::Frontespizio1, QStringLiteral("front103.bmp"), QStringLiteral("Frontespizio - pagina 1"), frontespizio1()},
            {Pagina::Frontespizio2, QStringLiteral("front203.bmp"), QStringLiteral("Frontespizio - pagina 2"), frontespizio2()},
            {Pagina::Dipendente1, QStringLiteral("LADIP103.bmp"), QStringLiteral("Certificazione lavoro dipendente - pagina 1"), dipendente1()},
            {Pagina::Dipendente2, QStringLiteral("LADIP203.bmp"), QStringLiteral("Certificazione lavoro dipendente - pagina 2"), dipendente2()},
            {Pagina::Dipendente3, QStringLiteral("LADIP303.bmp"), QStringLiteral("Certificazione lavoro dipendente - pagina 3"), dipendente3()},
            {Pagina::Dipendente4, QStringLiteral("LADIP403.bmp"), QStringLiteral("Certificazione lavoro dipendente - pagina 4"), dipendente4()},
            {Pagina::Autonomo, QStringLiteral("LAVAUT03.bmp"), QStringLiteral("Certificazione lavoro autonomo, provvigioni e redditi diversi"), autonomo()},
            {Pagina::QuadroST, QStringLiteral("QUAST03.bmp"), QStringLiteral("Quadro ST"), quadroST()},
            {Pagina::QuadroSX, QStringLiteral("QUASX03.bmp"), QStringLiteral("Quadro SX"), quadroSX()},
        };
        // A box widened past its own characters keeps off its neighbours'
        // boxes, the balancing print's on the same page image too.
        for (Modulo &m : r)
            limitaAlleVicine(m.voci, vociRiepilogo(m.pagina));
        return r;
    }();
    return elenco;
}

const Modulo &modulo(Pagina p)
{
    // at() throws std::out_of_range for a value beyond the table instead of reading past its end.
    return moduli().at(size_t(p));
}

// Numbers the entries through the pages in order, by where they lie in memory and not by what they
// contain. The cover's first page has 4 entries, numbered 0 to 3, so the first entry of the second
// page is 4. An entry from another table, such as those of vociRiepilogo(), gets -1 even if its
// contents are the same.
int numeroVoce(const Voce &v)
{
    // Inside this function the name hides the builder class above. Here it is one page's stretch
    // of entries, with `fine` one past the last, and the number of its first entry.
    struct Tabella {
        const Voce *inizio, *fine;
        int primo;
    };
    static const std::array<Tabella, kNumeroPagine> tabelle = [] {
        std::array<Tabella, kNumeroPagine> r{};
        int primo = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            const std::vector<Voce> &voci = moduli()[i].voci;
            r[i] = {voci.data(), voci.data() + voci.size(), primo};
            // The running total makes each page's numbers start where the previous page's end, so
            // none is used twice.
            primo += int(voci.size());
        }
        return r;
    }();
    // Comparing pointers into different arrays with the plain < has no specified result; std::less
    // gives a consistent order. The subtraction in the loop is made only once the entry is known
    // to lie in that page's array, as it would be undefined otherwise.
    const std::less<const Voce *> prima;
    for (const Tabella &t : tabelle)
        if (!prima(&v, t.inizio) && prima(&v, t.fine))
            return t.primo + int(&v - t.inizio);
    // A caller that uses the number as an index has to test for this first.
    return -1;
}

// The count of entries over the pages, one more than the highest number numeroVoce() can return,
// hence the size for a vector indexed by it. It is added up once, as the tables do not change
// after they are built.
int numeroVoci()
{
    static const int n = [] {
        int r = 0;
        for (const Modulo &m : moduli())
            r += int(m.voci.size());
        return r;
    }();
    return n;
}

} // namespace kv
