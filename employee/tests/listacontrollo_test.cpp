// The check listing of KVEMPLOY on the recording printer.
#include "employee/certificazioni.h"
#include "employee/listacontrollo.h"
#include "employee/tests/archiviodipendenti.h"

#include "shared/dichiarazionisostituti.h"
#include "shared/numbers.h"
#include "testsupport/secondoprocesso.h"

#include <QSet>
#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace kv;
using namespace kv::test;

namespace {

class Lista : public ::testing::Test {
protected:
    void SetUp() override { a.ritorno(); }
    IntestazioneListaControllo intestazione(bool collegata)
    {
        IntestazioneListaControllo i;
        i.codiceDichiarante = q(" 001");
        i.nomeDichiarante = q(" ROSSI MARIO");
        i.cfDichiarante = q(" ") + kDch;
        if (collegata) {
            i.codiceAzienda = q(" 002");
            i.nomeAzienda = q(" ALFA SRL");
            i.cfAzienda = q(" ") + kSos;
        } else {
            i.codiceAzienda = i.codiceDichiarante;
            i.nomeAzienda = i.nomeDichiarante;
            i.cfAzienda = i.cfDichiarante;
        }
        return i;
    }
    QStringList righe(const QString &codazi, const QString &cfs)
    {
        GestioneDipendenti g(a.archivio, m, q("T"));
        return g.LISTAPERCETTORI(codazi, kDch, cfs, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale);
    }
    ArchivioDipendenti a;
    ScriptedMessages m;
    RecordingPrinter p;
    ListaControlloDipendenti lista{a.archivio, m, q("T")};
};

} // namespace

TEST_F(Lista, IntestazioneRigheENote)
{
    a.percettore(q("001"), q("RSSNNA80A41F205K"), q("E"), q("ROSSI"), q("ANNA"), kP1);
    for (int i = 0; i < 3; ++i)
        a.certificazione(q("001"), kDch, kDch, kP1);
    {
        // Another company's key under code 001: a row only an archive from
        // before can hold, not counted here.
        RigheFuoriRegola fuori(a.db());
        a.certificazione(q("001"), kDch, kSos, kP2);
        fuori.commit();
    }
    const QStringList r = righe(q("001"), kDch);
    ASSERT_TRUE(lista.stampa(p, r, kDch, kDch, intestazione(false)));
    const QStringList t = p.textStrings();
    ASSERT_EQ(t.size(), 7 + 4 + 3);
    const QString sep(99, '-');
    EXPECT_EQ(t[0], sep);
    EXPECT_EQ(t[1], q("Lista di controllo n.certificazioni presenti - quadro lavoro dipendente").leftJustified(85)
                        + q("Pagina 1"));
    EXPECT_EQ(t[1].indexOf(q("Pagina")), 85);
    EXPECT_EQ(t[3], q("Azienda        001 ") + q("ROSSI MARIO").leftJustified(59) + q(" C.F.") + kDch);
    EXPECT_EQ(t[5], q("Azi Codice fiscale   Nominativo                                         Numero certificazioni"));
    EXPECT_EQ(t[5].size(), 93);
    EXPECT_EQ(t[5].indexOf(q("Numero certificazioni")), 72);
    EXPECT_EQ(t[7], q("001 BNCGNN75B02F205Y ") + q("BIANCHI GIANNI").leftJustified(45) + QString(12, ' ') + q("Nessuna"));
    EXPECT_EQ(t[8], q("001 VRDLGU80A01F205X ") + q("VERDI LUIGI").leftJustified(45) + QString(12, ' ') + q("   3"));
    EXPECT_EQ(t[8].mid(78), q("   3"));
    EXPECT_EQ(t[9], q("001 RSSNNA80A41F205K ") + q("ROSSI ANNA").leftJustified(45) + QString(12, ' ') + q("Nessuna"));
    EXPECT_EQ(t[10], QString(21, ' ') + q("EREDE DI VERDI L"));
    EXPECT_EQ(t[12], q("Totale certificazioni presenti 3"));
    EXPECT_EQ(p.jobsEnded(), 1);
    EXPECT_EQ(lista.totale(), 3);
}

TEST_F(Lista, PagineDa66Righe)
{
    {
        db::Transaction tr(a.db());
        for (int i = 0; i < 130; ++i)
            a.percettore(q("002"), QStringLiteral("ZZZ%1A01F205X").arg(i, 6, 10, QChar('0')).left(16), q("D"), q("NOME"),
                         q("X"));
        tr.commit();
    }
    const QStringList r = righe(q("002"), kSos);
    ASSERT_EQ(r.size(), 132);
    ASSERT_TRUE(lista.stampa(p, r, kDch, kSos, intestazione(true)));
    // Nine heading lines under a linked company: 57 entries a page.
    int pagina1 = 0, pagina2 = 0;
    for (const auto &it : p.texts())
        (it.page == 1 ? pagina1 : pagina2) += 1;
    EXPECT_EQ(pagina1, 9 + 57 + 1);
    EXPECT_EQ(p.textStrings()[3].left(19), q("Azienda        002 "));
    EXPECT_TRUE(p.textStrings()[5].startsWith(q("Az.Dichiarante 001 ROSSI MARIO")));

    RecordingPrinter p2;
    const QStringList r1 = righe(q("001"), kDch);
    QStringList molte;
    for (int i = 0; i < 70; ++i)
        molte << r1[0];
    ASSERT_TRUE(lista.stampa(p2, molte, kDch, kDch, intestazione(false)));
    int prima = 0;
    for (const auto &it : p2.texts())
        prima += it.page == 1;
    EXPECT_EQ(prima, 7 + 59 + 1);
    EXPECT_TRUE(p2.textStrings()[67 + 1].endsWith(q("Pagina 2")));
}

TEST_F(Lista, UnaStampanteCheSiGuastaNonLasciaLavori)
{
    const QStringList r = righe(q("001"), kDch);
    p.failAfter(10);
    EXPECT_FALSE(lista.stampa(p, r + r + r + r, kDch, kDch, intestazione(false)));
    EXPECT_EQ(p.jobsKilled(), 1);
    EXPECT_EQ(p.jobsEnded(), 0);
    EXPECT_EQ(m.texts(), QStringList{q("Errore N.484\rLa stampante non risponde\r\rNon e' possibile proseguire")});
}

TEST_F(Lista, PercettoreNonTrovatoEConteggiLarghi)
{
    EXPECT_EQ(ListaControllo::quattro(3), q("   3"));
    EXPECT_EQ(ListaControllo::quattro(12345), q("****"));
    QStringList r{q("001 XXXXXXXXXXXXXXXX NESSUNO X.                     - N")};
    ASSERT_TRUE(lista.stampa(p, r, kDch, kDch, intestazione(false)));
    EXPECT_EQ(p.textStrings()[7], q("DIPENDENTE NON TROVATO"));
    EXPECT_EQ(p.textStrings()[9], q("Totale certificazioni presenti 0"));
}

// A certification whose payee code another program stored without its
// padding: the list marks the payee " - S", and the listing counts it too.
TEST_F(Lista, ConteggiComeISegniDellaLista)
{
    a.percettore(q("001"), q("01234567890     "), q("D"), q("ALFA"), q("B"));
    a.certificazione(q("001"), kDch, kDch, q("01234567890"));
    a.certificazione(q("001"), kDch, kDch, q("01234567890     "));
    const QStringList r = righe(q("001"), kDch);
    ASSERT_EQ(r.size(), 3);
    ASSERT_TRUE(r[0].startsWith(q("001 01234567890      ALFA B.")));
    EXPECT_TRUE(r[0].endsWith(q(" - S")));
    ASSERT_TRUE(lista.stampa(p, r, kDch, kDch, intestazione(false)));
    EXPECT_EQ(p.textStrings()[7].mid(78), q("   2"));
    EXPECT_EQ(p.textStrings()[8].mid(78), q("Nessuna"));
    EXPECT_EQ(lista.totale(), 2);
}

// Each payee's line: company, the fiscal code in 16 positions, the name as
// "surname name" without the blanks around either, cut or filled to 45
// positions, 12 blanks and the count.
TEST_F(Lista, RigaDelPercettoreInColonna)
{
    struct Caso {
        const char *cfp, *cognome, *nome;
        int certificazioni;
    };
    const Caso casi[] = {
        {"AAAAAA80A01F205X", "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRST", 1},   // 24 + 1 + 20: all 45
        {"AAAAAB80A01F205X", "  DE LUCA  ", "  ANNA MARIA ", 2},
        {"AAAAAC80A01F205X", "ROSSI", "", 0},
        {"01234567890", "ALFA", "SRL", 12},
        {"AAAAAD80A01F205X", "", "", 0},
    };
    for (const Caso &c : casi) {
        a.percettore(q("001"), q(c.cfp), q("D"), q(c.cognome), q(c.nome));
        for (int i = 0; i < c.certificazioni; ++i)
            a.certificazione(q("001"), kDch, kDch, q(c.cfp));
    }
    const QStringList r = righe(q("001"), kDch);
    ASSERT_TRUE(lista.stampa(p, r, kDch, kDch, intestazione(false)));
    const QStringList t = p.textStrings();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.cfp);
        const QString nome = (q(c.cognome).trimmed() + ' ' + q(c.nome).trimmed()).leftJustified(45, ' ', true);
        const QString attesa = q("001 ") + q(c.cfp).leftJustified(16) + ' ' + nome + QString(12, ' ')
            + (c.certificazioni == 0 ? q("Nessuna") : QString::number(c.certificazioni).rightJustified(4));
        EXPECT_TRUE(t.contains(attesa)) << qPrintable(attesa);
    }
}

namespace {

// The second workstation: stores one payee in a transaction of its own,
// waiting for the archive as every store does.
TEST(Figlio, MemorizzaUnPercettore)
{
    const QByteArray percorso = qgetenv("KV_FIGLIO_ARCHIVIO");
    if (percorso.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    auto db = db::Database::open(QString::fromLocal8Bit(percorso));
    db::Transaction t(*db);
    db->execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1) VALUES ('001', 'SCNPST70A01F205X', 'SECONDA')"));
    t.commit();
}

// A printer that, as each page of the listing starts, notes whether the
// archive handle is still reading, and on the first page has the second
// workstation store a payee.
class StampanteLenta : public RecordingPrinter {
public:
    StampanteLenta(db::Database &db, QString percorso) : m_db(db), m_percorso(std::move(percorso)) {}
    bool letturaAperta = false;
    bool secondaRiuscita = false;

protected:
    void beginJob() override
    {
        RecordingPrinter::beginJob();
        guarda();
        SecondoProcesso figlio(q("Figlio.MemorizzaUnPercettore"), {q("KV_FIGLIO_ARCHIVIO=") + m_percorso});
        secondaRiuscita = figlio.avviato() && figlio.attendi(120);
    }
    void beginPage() override
    {
        RecordingPrinter::beginPage();
        guarda();
    }

private:
    void guarda()
    {
        if (m_db.holdsArchive())
            letturaAperta = true;
    }
    db::Database &m_db;
    QString m_percorso;
};

} // namespace

TEST_F(Lista, LaStampaNonTieneLArchivioAlleAltrePostazioni)
{
    // Two pages; while the printer takes them, another workstation stores.
    {
        db::Transaction tr(a.db());
        for (int i = 0; i < 70; ++i)
            a.percettore(q("002"), QStringLiteral("YYY%1A01F205X").arg(i, 6, 10, QChar('0')).left(16), q("D"), q("NOME"),
                         q("X"));
        tr.commit();
    }
    a.certificazione(q("002"), kDch, kSos, kP1);
    const QStringList r = righe(q("002"), kSos);
    StampanteLenta lenta(a.db(), a.percorso());
    ASSERT_TRUE(lista.stampa(lenta, r, kDch, kSos, intestazione(true)));
    EXPECT_GE(lenta.jobsEnded(), 1);
    EXPECT_FALSE(lenta.letturaAperta);
    EXPECT_TRUE(lenta.secondaRiuscita);
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CFP = 'SCNPST70A01F205X'")), 1);
    EXPECT_EQ(lista.totale(), 1);
    EXPECT_TRUE(m.texts().isEmpty());
}

// Lines of two companies in turn, one payee code in both: each line counts
// and names its own company's payee (the company's code written as the list
// writes it or with fewer digits).
TEST_F(Lista, RigheDiDueAziendeAlterne)
{
    const QString cfp = q("CMNCFP80A01F205X");
    a.percettore(q("001"), cfp, q("D"), q("PRIMA"), q("UNO"));
    a.percettore(q("002"), cfp, q("D"), q("SECONDA"), q("DUE"));
    a.percettore(q("001"), q("ALTRO80A01F205XX"), q("D"), q("TERZO"), q("TRE"));
    for (int i = 0; i < 2; ++i)
        a.certificazione(q("001"), kDch, kDch, cfp);
    {
        // Company 002's certifications under the declarant's own key, as
        // only an archive from before can hold them.
        RigheFuoriRegola fuori(a.db());
        for (int i = 0; i < 3; ++i)
            a.certificazione(q("002"), kDch, kDch, cfp);
        fuori.commit();
    }
    a.certificazione(q("001"), kDch, kDch, q("ALTRO80A01F205XX"));
    const QStringList r{q("001 ") + cfp + q(" PRIMA UNO."), q("002 ") + cfp + q(" SECONDA DUE."),
                        q("1   ALTRO80A01F205XX TERZO TRE."), q(" 2  ") + cfp + q(" SECONDA DUE.")};
    ASSERT_TRUE(lista.stampa(p, r, kDch, kDch, intestazione(false)));
    const QStringList t = p.textStrings();
    EXPECT_EQ(t[7], q("001 ") + cfp + q(" ") + q("PRIMA UNO").leftJustified(45) + QString(12, ' ') + q("   2"));
    EXPECT_EQ(t[8], q("002 ") + cfp + q(" ") + q("SECONDA DUE").leftJustified(45) + QString(12, ' ') + q("   3"));
    EXPECT_EQ(t[9], q("001 ALTRO80A01F205XX ") + q("TERZO TRE").leftJustified(45) + QString(12, ' ') + q("   1"));
    EXPECT_EQ(t[10], q("002 ") + cfp + q(" ") + q("SECONDA DUE").leftJustified(45) + QString(12, ' ') + q("   3"));
    EXPECT_EQ(lista.totale(), 9);
}

namespace {

// A payee of the seeded archive below.
struct PercettoreACaso {
    QString cfp, cognome, nome;
};

// The listing's line of the list line `riga` found the plain way: the
// payee of the line's company whose fiscal code, without the blanks around
// it, equals the line's (the last in fiscal-code order when two do), and its
// certifications under the return counted one by one.
QString rigaAttesa(db::Database &db, const QString &riga, const QString &cfd, const QString &cfs, std::int64_t &totale)
{
    const QString azienda = companyCode(riga.left(3));
    const QString chiave = trimBlanks(riga.mid(4, 16)).left(16);
    std::int64_t n = 0;
    auto c = db.openCursor(QStringLiteral("SELECT CFP FROM QUADROLDIP1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?"),
                           {azienda, cfd, cfs});
    while (c->next())
        if (trimBlanks(c->field(0).toText()).left(16) == chiave)
            ++n;
    totale += n;
    auto p = db.openCursor(
        QStringLiteral("SELECT CODAZI, CFP, PERC_1, PERC_2 FROM PERCETTORI WHERE CODAZI = ? ORDER BY CFP DESC"), {azienda});
    while (p->next()) {
        if (trimBlanks(p->field(1).toText()).left(16) != chiave)
            continue;
        const QString nome = trimBlanks(p->field(2).toText()) + QLatin1Char(' ') + trimBlanks(p->field(3).toText());
        return p->field(0).toText() + QLatin1Char(' ') + chiave.leftJustified(16) + QLatin1Char(' ')
            + nome.leftJustified(45, QLatin1Char(' '), true) + QString(12, QLatin1Char(' '))
            + (n == 0 ? QStringLiteral("Nessuna") : ListaControllo::quattro(n));
    }
    return QStringLiteral("DIPENDENTE NON TROVATO");
}

} // namespace

// Seeded archives of awkward payees: codes in mixed case, with and without
// their padding (the certifications' too), names with blanks around them,
// past 45 positions, beyond ASCII or missing, heirs, payees without
// certifications or with certifications of another company of the return,
// and list lines naming no payee. Every line and the total are those found
// the plain way.
TEST_F(Lista, RigheACasoComeTrovateUnaPerUna)
{
    const QStringList cognomi{q("ROSSI"), q("  DE LUCA "), q("D'ARCO"), q("NICOLÒ"), q(""), q("ŻÓŁW"),
                              q("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"), q("van der Berg  ")};
    const QStringList nomi{q("ANNA"), q(" MARIA LUISA  "), q("José"), q(""), q("X"), q("GIANBATTISTA GIOVANNI")};
    const QString alfabeto = q("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    for (unsigned seme = 1; seme <= 6; ++seme) {
        SCOPED_TRACE(seme);
        ArchivioDipendenti b;
        b.ritorno();
        ListaControlloDipendenti l{b.archivio, m, q("T")};
        std::mt19937 g(seme);
        const auto caso = [&](int n) { return int(g() % unsigned(n)); };
        const auto codice = [&] {
            QString c;
            const int lunghezza = caso(2) ? 16 : 11;
            for (int i = 0; i < lunghezza; ++i)
                c += alfabeto[caso(int(alfabeto.size()))];
            return c;
        };
        // The code as some rows store it: padded, after a blank, or bare.
        const auto conPadding = [&](const QString &c) {
            switch (caso(3)) {
            case 0: return c.leftJustified(16);
            case 1: return c.size() < 16 ? q(" ") + c : c;
            default: return c;
            }
        };
        for (const char *az : {"001", "002"}) {
            const QString azienda = q(az);
            const QString cfs = azienda == q("001") ? kDch : kSos;
            const QString altra = azienda == q("001") ? kSos : kDch;
            std::vector<PercettoreACaso> percettori;
            QSet<QString> usati{kP1, kP2};
            while (percettori.size() < 30) {
                QString cfp = codice();
                if (!percettori.empty() && caso(5) == 0)
                    cfp = percettori[caso(int(percettori.size()))].cfp.toLower();
                if (usati.contains(cfp))
                    continue;
                usati.insert(cfp);
                percettori.push_back({cfp, cognomi[caso(int(cognomi.size()))], nomi[caso(int(nomi.size()))]});
            }
            // Rows as an archive from before may hold them: codes padded or
            // in another case than their payee's, certifications filed
            // under the other company, heirs of any code.
            RigheFuoriRegola fuori(b.db());
            for (const PercettoreACaso &p : percettori) {
                const QString deceduto = caso(6) == 0 ? percettori[caso(int(percettori.size()))].cfp : QString();
                b.percettore(azienda, conPadding(p.cfp), q("D"), p.cognome, p.nome, deceduto);
                for (int i = caso(4); i > 0; --i)
                    b.certificazione(azienda, kDch, cfs, conPadding(p.cfp));
                if (caso(4) == 0)
                    b.certificazione(azienda, kDch, altra, p.cfp);
            }
            // Twins: a code stored once bare and once after a blank, two
            // payees the line's code names alike.
            for (int i = 0; i < 3; ++i) {
                const QString cfp = codice().left(11);
                b.percettore(azienda, cfp, q("D"), q("GEMELLO"), nomi[caso(int(nomi.size()))]);
                b.percettore(azienda, q(" ") + cfp, q("D"), q("ALTRO GEMELLO"), nomi[caso(int(nomi.size()))]);
                for (int j = caso(3); j > 0; --j)
                    b.certificazione(azienda, kDch, cfs, conPadding(cfp));
            }
            for (int i = 0; i < 3; ++i)
                b.certificazione(azienda, kDch, cfs, codice());
            // Certifications with a blank payee code, and in some archives a
            // payee whose code is blank: a line of blanks names them alike.
            for (int i = caso(3); i > 0; --i)
                b.archivio.db().execute(QStringLiteral("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) "
                                                       "VALUES (?, ?, ?, ?, ?)"),
                                        {azienda, kDch, cfs, q(""), std::int64_t(100000 + 10 * seme + i)});
            if (caso(2) == 0)
                b.percettore(azienda, q(""), q("D"), q("SENZA"), q("CODICE"));
            fuori.commit();
            QStringList r = GestioneDipendenti(b.archivio, m, q("T"))
                                .LISTAPERCETTORI(azienda, kDch, cfs, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale);
            for (int i = 0; i < 3; ++i)
                r.insert(caso(int(r.size()) + 1), azienda + q(" ") + codice().leftJustified(16) + q(" NESSUNO X."));
            QStringList attese;
            std::int64_t totale = 0;
            for (const QString &riga : r)
                if (!rigaDiContinuazione(riga))
                    attese << rigaAttesa(b.archivio.db(), riga, kDch, cfs, totale);
            RecordingPrinter stampante;
            ASSERT_TRUE(l.stampa(stampante, r, kDch, cfs, intestazione(azienda == q("002"))));
            QStringList stampate;
            for (const QString &t : stampante.textStrings())
                if (t.startsWith(azienda + q(" ")) || t == q("DIPENDENTE NON TROVATO"))
                    stampate << t;
            EXPECT_EQ(stampate, attese);
            EXPECT_EQ(l.totale(), totale);
        }
    }
}
