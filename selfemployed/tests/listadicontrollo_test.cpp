// The check listing of KVSELFEM on the recording printer.
#include "archiviolavoroautonomo.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Runs the check listing against a small archive and compares the recorded lines character by
// character. The fixture opens the tables through g; stampa then takes a declaration row, derives
// the certification key from it, builds the payee rows and hands them to listaDiControllo with the
// heading data. What was printed is read back from p, messages from m, and the totals from the
// returned result. Members are built in declaration order, so a and m must stay declared before g,
// whose constructor receives them. The later tests swap in printers that act during drawing, to
// check how the listing reads the archive while it prints.
class ListaLavoroAutonomo : public ::testing::Test {
protected:
    ListaLavoroAutonomo() : g(a.archivio, m, QStringLiteral("KVSELFEM")) { g.APRITAB(); }

    // The list lines and the header of a return line (0: the declarant,
    // 1: the agent).
    EsitoListaDiControllo stampa(int rigaDichiarazione, FiltroPercettori filtro = FiltroPercettori::Tutti)
    {
        const QString riga = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda)[rigaDichiarazione];
        const ChiaveCertificazioni k = GestioneLavoroAutonomo::chiaveDaRiga(riga);
        const QStringList righe = g.LISTAPERCETTORI(k, filtro, OrdinePercettori::CodiceFiscale);
        return g.listaDiControllo(p, righe, k, testataDichiarazione(a.db(), riga));
    }
    void molti(int n)
    {
        // Pads the counter to 13 digits, giving 16-character codes such as ZZZ0000000000007. They
        // sort after ACME's 01234567890 and ROSSI's RSSGNN80A01H501U, so those two stay the first
        // two lines of a listing ordered by fiscal code.
        for (int i = 0; i < n; ++i)
            a.percettore(QStringLiteral("ZZZ%1").arg(i, 13, 10, QLatin1Char('0')), "PAGATO", "");
    }
    // The texts of page n of the first job.
    QStringList pagina(int n) const
    {
        QStringList t;
        for (const RecordingPrinter::Item &i : p.texts())
            if (i.page == n)
                t << i.text;
        return t;
    }

    ArchivioLavoroAutonomo a;
    ScriptedMessages m;
    GestioneLavoroAutonomo g;
    RecordingPrinter p;
};

const QString kSep = QString(99, QLatin1Char('-'));

TEST_F(ListaLavoroAutonomo, PaginaDelDichiarante)
{
    a.certificazione(q("001"), kCfd, kRossi);
    a.certificazione(q("001"), kCfd, kRossi);
    const EsitoListaDiControllo e = stampa(0);
    ASSERT_TRUE(e.stampata);
    EXPECT_EQ(e.totale, 2);
    EXPECT_EQ(e.percettori, 2);
    const QStringList t = p.textStrings();
    // Twelve lines are 7 of heading, 2 payees and 3 of closing (separator, total, separator). The
    // size is asserted first because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(t.size(), 12);
    EXPECT_EQ(t[0], kSep);
    EXPECT_EQ(t[1], q("Lista di controllo n.certificazioni presenti - quadro lavoro autonomo").leftJustified(85) +
                        q("Pagina 1"));
    EXPECT_EQ(t[3], q("Azienda        001 ") + q("STUDIO BIANCHI SRL").leftJustified(59) + q(" C.F.RSSMRA70A01H501S"));
    EXPECT_EQ(t[5], q("Azi Codice fiscale   Nominativo                                         Numero certificazioni"));
    // Column arithmetic: company and blank take 4 characters, the fiscal code padded to 16 and a
    // blank take 17, the name 45 and the gap 12, so the count starts at column 78. A payee without
    // certifications is still listed, with a word in place of the number.
    EXPECT_EQ(t[7], q("001 01234567890      ") + q("ACME SPA ").leftJustified(45) + QString(12, ' ') + q("Nessuna"));
    EXPECT_EQ(t[7].mid(78), q("Nessuna"));
    // A count is right-aligned in four characters, hence three blanks before the 2.
    EXPECT_EQ(t[8], q("001 RSSGNN80A01H501U ") + q("ROSSI GIOVANNI").leftJustified(45) + QString(12, ' ') + q("   2"));
    EXPECT_EQ(t[9], kSep);
    EXPECT_EQ(t[10], q("Totale certificazioni presenti 2"));
    EXPECT_EQ(t[11], kSep);
    // The columns are aligned with blanks alone, which works on paper because this font is
    // fixed-pitch.
    EXPECT_EQ(p.texts()[0].fontName, q("Courier New"));
    EXPECT_EQ(p.texts()[0].fontSize, 9);
    EXPECT_EQ(p.jobsEnded(), 1);
}

TEST_F(ListaLavoroAutonomo, SaltoPaginaDopoCinquantanoveRighe)
{
    molti(58); // 60 payees with ROSSI and ACME
    ASSERT_TRUE(stampa(0).stampata);
    const QStringList p1 = pagina(1);
    // 7 heading lines, 59 payee lines, the separator before the break.
    ASSERT_EQ(p1.size(), 67);
    EXPECT_EQ(p1.last(), kSep);
    const QStringList p2 = pagina(2);
    EXPECT_TRUE(p2[1].endsWith(q("Pagina 2")));
    // The 60th payee goes over to page 2, which repeats the 7 heading lines and ends with the 3
    // closing lines: 11 in all.
    EXPECT_EQ(p2.size(), 7 + 1 + 3);
}

TEST_F(ListaLavoroAutonomo, PaginaDellAgente)
{
    // With ACME and ROSSI this is one payee more than the 57 that fit on an agent's page, so the
    // break is exercised here too.
    molti(56); // 58 payees
    a.certificazione(q("010"), kCfs, kAcme);
    const EsitoListaDiControllo e = stampa(1);
    ASSERT_TRUE(e.stampata);
    EXPECT_EQ(e.totale, 1);
    const QStringList p1 = pagina(1);
    EXPECT_EQ(p1[3], q("Azienda        010 ") + q("AGENTE SRL").leftJustified(59) + q(" C.F.12345678903"));
    EXPECT_EQ(p1[4], kSep);
    EXPECT_EQ(p1[5], q("Az.Dichiarante 001 ") + q("STUDIO BIANCHI SRL").leftJustified(59) + q(" C.F.RSSMRA70A01H501S"));
    // The agent's heading has 9 lines, two more than the declarant's, and the page takes two
    // payees fewer: 9 + 57 + 1 is the same 67 lines as 7 + 59 + 1.
    ASSERT_EQ(p1.size(), 9 + 57 + 1);
    EXPECT_EQ(pagina(2).size(), 9 + 1 + 3);
    EXPECT_TRUE(p1[9].startsWith(q("010 01234567890 ")));
    EXPECT_TRUE(p1[9].endsWith(q("   1")));
}

TEST_F(ListaLavoroAutonomo, PercettoreMancanteEListaVuota)
{
    const QString riga = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda)[0];
    const ChiaveCertificazioni k = GestioneLavoroAutonomo::chiaveDaRiga(riga);
    const TestataDichiarazione testata = testataDichiarazione(a.db(), riga);
    QStringList righe = g.LISTAPERCETTORI(k, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale);
    // The rows were built before this delete, so the first one names a payee no longer in the
    // table. The listing goes on and prints a notice in that payee's place.
    a.db().execute(QStringLiteral("DELETE FROM PERCPARCELLE WHERE CFP = ?"), {fiscalKey(kAcme)});
    ASSERT_TRUE(g.listaDiControllo(p, righe, k, testata).stampata);
    EXPECT_EQ(p.textStrings()[7], q("DIPENDENTE NON TROVATO"));

    // Drops the first listing's output; without it the line indexes and the count of ended jobs
    // below would include both runs.
    p.clear();
    const EsitoListaDiControllo e = g.listaDiControllo(p, {}, k, testata);
    ASSERT_TRUE(e.stampata);
    const QStringList t = p.textStrings();
    // No rows still make a complete job: 7 heading lines and 3 closing ones, with the total at
    // index 8.
    ASSERT_EQ(t.size(), 10);
    EXPECT_EQ(t[8], q("Totale certificazioni presenti 0"));
    EXPECT_EQ(p.jobsEnded(), 1);
}

TEST_F(ListaLavoroAutonomo, ConteggioTroppoLargo)
{
    // The count field is four characters wide. A value that needs more is replaced by asterisks,
    // not cut, so a wrong number cannot be read as a right one; the minus sign uses a place, which
    // makes the range -999 to 9999.
    EXPECT_EQ(GestioneLavoroAutonomo::rigaLista(q("001"), q("X"), q("N"), 12345).mid(78), q("****"));
    EXPECT_EQ(GestioneLavoroAutonomo::rigaLista(q("001"), q("X"), q("N"), 9999).mid(78), q("9999"));
    EXPECT_EQ(GestioneLavoroAutonomo::rigaLista(q("001"), q("X"), q("N"), 10).mid(78), q("  10"));
    EXPECT_EQ(GestioneLavoroAutonomo::rigaLista(q("001"), q("X"), q("N"), -999).mid(78), q("-999"));
    EXPECT_EQ(GestioneLavoroAutonomo::rigaLista(q("001"), q("X"), q("N"), -1000).mid(78), q("****"));
    // The name is 68 characters long and gets cut to its 45, so the line keeps its 78 + 4 = 82
    // characters and the count stays in its column.
    EXPECT_EQ(GestioneLavoroAutonomo::rigaLista(q("001"), q("X"), q("NOME MOLTO LUNGO ").repeated(4), 1).size(), 82);
}

// Each line counts its own payee's certifications under the company it
// names, whatever the lines' order and however often a payee comes back;
// the agent's certifications are not the declarant's.
TEST_F(ListaLavoroAutonomo, RigheInOgniOrdineERipetute)
{
    a.certificazione(q("001"), kCfd, kRossi);
    a.certificazione(q("001"), kCfd, kRossi);
    a.certificazione(q("001"), kCfd, kAcme);
    a.certificazione(q("010"), kCfs, kRossi);
    const QString riga = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda)[0];
    const ChiaveCertificazioni k = GestioneLavoroAutonomo::chiaveDaRiga(riga);
    const QStringList lista = g.LISTAPERCETTORI(k, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale);
    ASSERT_EQ(lista.size(), 2);
    const QString &acme = lista[0], &rossi = lista[1];
    // The fourth row is ROSSI's with the company changed to 010, while k still comes from the
    // declarant's row. ROSSI's certification under 010 was stored with kCfs, so it does not match
    // and the line counts none.
    const QStringList righe = {rossi, acme, rossi, q("010") + rossi.mid(3), acme};
    const EsitoListaDiControllo e = g.listaDiControllo(p, righe, k, testataDichiarazione(a.db(), riga));
    ASSERT_TRUE(e.stampata);
    EXPECT_EQ(e.totale, 2 + 1 + 2 + 0 + 1);
    // Counts lines printed, not different payees: two payees give five here.
    EXPECT_EQ(e.percettori, 5);
    const QString lineaRossi = q("001 RSSGNN80A01H501U ") + q("ROSSI GIOVANNI").leftJustified(45) + QString(12, ' ');
    const QString lineaAcme = q("001 01234567890      ") + q("ACME SPA ").leftJustified(45) + QString(12, ' ');
    const QStringList t = p.textStrings();
    ASSERT_EQ(t.size(), 15);
    EXPECT_EQ(t.mid(7, 5), (QStringList{lineaRossi + q("   2"), lineaAcme + q("   1"), lineaRossi + q("   2"),
                                        lineaRossi + q("Nessuna"), lineaAcme + q("   1")}));
    EXPECT_EQ(t[13], q("Totale certificazioni presenti 6"));
}

TEST_F(ListaLavoroAutonomo, StampanteGuasta)
{
    // 22 payees would make 32 lines, enough for the printer to fail before the listing is
    // complete.
    molti(20);
    p.failAfter(10);
    const EsitoListaDiControllo e = stampa(0);
    EXPECT_FALSE(e.stampata);
    // A failed print must be killed, not ended, and be reported by a single critical message as
    // well as by the false result.
    EXPECT_EQ(p.jobsEnded(), 0);
    EXPECT_EQ(p.jobsKilled(), 1);
    EXPECT_EQ(m.texts(), QStringList{q("Errore N.484\rLa stampante non risponde\r\rNon e' possibile proseguire")});
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
}

} // namespace

// A name holding a tab prints whole: surname and first name are read as
// their own columns, not split out of one joined text.
TEST_F(ListaLavoroAutonomo, NomeConUnaTabulazioneStampatoIntero)
{
    a.db().execute(QStringLiteral("UPDATE PERCPARCELLE SET APARC_1 = ?, APARC_2 = ? WHERE CFP = ?"),
                   {q("ROSSI\tDE"), q("GIO\tVANNI"), fiscalKey(kRossi)});
    ASSERT_TRUE(stampa(0).stampata);
    const QStringList t = p.textStrings();
    ASSERT_GE(t.size(), 9);
    // A tab counts as one character in the padding: the joined name has 18, followed by 27 blanks.
    EXPECT_EQ(t[8], q("001 RSSGNN80A01H501U ") + q("ROSSI\tDE GIO\tVANNI").leftJustified(45) + QString(12, ' ') + q("Nessuna"));
}

namespace {

// A printer that notes, at every text drawn, whether a selection of the
// archive's handle is still reading (holding the archive against the other
// workstations' stores).
class StampanteCheGuarda : public RecordingPrinter {
public:
    explicit StampanteCheGuarda(db::Database &db) : m_db(db) {}
    int letturaAperta = 0;

protected:
    void drawText(double x, double y, const QString &text) override
    {
        // Checked before the text is recorded, at the moment the listing is waiting on the
        // printer. The handle must be the one the listing itself reads through, since another
        // connection would not show its open selections.
        if (m_db.holdsArchive())
            ++letturaAperta;
        RecordingPrinter::drawText(x, y, text);
    }

private:
    db::Database &m_db;
};

} // namespace

// While a line prints, no selection of the listing reads the archive: a
// found payee and one no longer there alike.
TEST_F(ListaLavoroAutonomo, MentreStampaNonLeggeLArchivio)
{
    molti(3);
    const QString riga = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda)[0];
    const ChiaveCertificazioni k = GestioneLavoroAutonomo::chiaveDaRiga(riga);
    const QStringList righe = g.LISTAPERCETTORI(k, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale);
    ASSERT_GE(righe.size(), 2);
    a.db().execute(QStringLiteral("DELETE FROM PERCPARCELLE WHERE CFP = ?"), {fiscalKey(kAcme)});
    StampanteCheGuarda guarda(a.db());
    ASSERT_TRUE(g.listaDiControllo(guarda, righe, k, testataDichiarazione(a.db(), riga)).stampata);
    EXPECT_TRUE(guarda.textStrings().contains(q("DIPENDENTE NON TROVATO")));
    // Makes sure payee lines were drawn, as the zero below would also hold for a printer that was
    // never called.
    EXPECT_GT(guarda.textStrings().size(), 9);
    EXPECT_EQ(guarda.letturaAperta, 0);
}

namespace {

// A printer at which another workstation moves ROSSI's certifications to
// ACME as ACME's line prints.
class StampanteConAltraPostazione : public RecordingPrinter {
public:
    explicit StampanteConAltraPostazione(const QString &archivio) : m_archivio(archivio) {}
    bool spostate = false;

protected:
    void drawText(double x, double y, const QString &text) override
    {
        // ACME sorts before ROSSI, so the move happens while ROSSI's line is still to be printed.
        // The flag makes it happen once.
        if (!spostate && text.startsWith(QStringLiteral("001 01234567890"))) {
            spostate = true;
            // A second connection opened by path stands for the other workstation; the change does
            // not go through the handle the listing uses.
            auto altra = db::Database::open(m_archivio);
            altra->execute(QStringLiteral("UPDATE QUADROLAUT SET CFP = ?1 WHERE CFP = ?2"),
                           {fiscalKey(kAcme), fiscalKey(kRossi)});
        }
        RecordingPrinter::drawText(x, y, text);
    }

private:
    QString m_archivio;
};

} // namespace

// The listing reads every line in one state of the archive: certifications
// another workstation moves from one payee to another while it prints are
// counted once, under the payee they had, and the total is the lines' sum.
TEST_F(ListaLavoroAutonomo, UnoStatoDellArchivioPerTutteLeRighe)
{
    a.certificazione(q("001"), kCfd, kRossi);
    a.certificazione(q("001"), kCfd, kRossi);
    const QString riga = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda)[0];
    const ChiaveCertificazioni k = GestioneLavoroAutonomo::chiaveDaRiga(riga);
    const QStringList righe = g.LISTAPERCETTORI(k, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale);
    StampanteConAltraPostazione altra(a.percorso());
    const EsitoListaDiControllo e = g.listaDiControllo(altra, righe, k, testataDichiarazione(a.db(), riga));
    ASSERT_TRUE(e.stampata);
    // Proves the move took place during the print; otherwise the checks below would pass with
    // nothing changed.
    ASSERT_TRUE(altra.spostate);
    const QStringList t = altra.textStrings();
    ASSERT_EQ(t.size(), 12);
    EXPECT_TRUE(t[7].endsWith(q("Nessuna"))) << t[7].toStdString();
    // Counting line by line from the live archive would give ACME none, read before the move, and
    // ROSSI none, read after it, for a total of 0 instead of 2.
    EXPECT_TRUE(t[8].endsWith(q("   2"))) << t[8].toStdString();
    EXPECT_EQ(t[10], q("Totale certificazioni presenti 2"));
    EXPECT_EQ(e.totale, 2);
}
