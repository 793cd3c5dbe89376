// Section SX reloaded from a file and opened in KVCREDIT's work: every box
// and every line shows what it shows once the same amounts are typed and
// stored there.
#include "shared/lettura.h"
#include "reload/ricarica.h"
#include "reload/tests/filediprova.h"
#include "summary/quadrosx.h"

#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString CFD = QStringLiteral("RSSMRA70A01H501U");

// One amount or mark: where the file carries it, as it carries it, and the
// box it is typed in (the line's seq for boxes 12 to 17; empty for row 001).
struct Cella {
    const char *codice;
    const char *valore;
    const char *rigo;
    int casella;
};
const Cella kCelle[] = {
    {"SX001001", "1500", "", sx::SX1},
    {"SX004001", "1,5", "", 2},
    {"SX004003", "0,07", "", 4},
    {"SX004006", "1234,56", "", 7},
    {"SX035002", "1", "", sx::SA},
    {"SX005001", "7", "002", 12},
    {"SX005004", "10,1", "002", 15},
    {"SX034006", "0,5", "031", 17},
};

// What KVCREDIT shows for the declaration: the row-001 boxes, then each
// line's six boxes.
QStringList mostrato(ArchivioDiProva &a)
{
    ScriptedMessages m;
    GestioneQuadroSX g(a.archivio, m, QStringLiteral("QUADROSX"));
    g.APRITAB();
    QStringList out;
    const TestiCampi caselle = g.LEGGICREAQUADROSX({QStringLiteral("001"), CFD});
    for (int k = 1; k <= 10; ++k)
        out << QStringLiteral("001 casella %1: %2").arg(k).arg(testoDi(caselle, k));
    for (const QString &riga : GestioneQuadroSX::LISTASXREGIONI()) {
        const QString seq = GestioneQuadroSX::seqDaRiga(riga);
        const TestiCampi r = g.caselleRigo(seq);
        for (int k = sx::PrimaColonnaRigo; k <= sx::UltimaColonnaRigo; ++k)
            out << seq + QStringLiteral(" casella %1: %2").arg(k).arg(testoDi(r, k));
    }
    g.CHIUDITAB();
    return out;
}

TEST(QuadroSXRicaricato, OgniCasellaMostraCioCheMostraDopoLaDigitazione)
{
    // Typed: every box as the user types the amount, then stored.
    ArchivioDiProva digitato;
    digitato.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD}});
    {
        ScriptedMessages m;
        GestioneQuadroSX g(digitato.archivio, m, QStringLiteral("QUADROSX"));
        g.APRITAB();
        const DichiarazioneSX d{QStringLiteral("001"), CFD};
        TestiCampi caselle = g.LEGGICREAQUADROSX(d);
        std::map<QString, TestiCampi> righe;
        for (const Cella &c : kCelle) {
            const QString rigo = QString::fromLatin1(c.rigo);
            if (rigo.isEmpty()) {
                caselle[c.casella] = QString::fromLatin1(c.valore);
                continue;
            }
            if (!righe.count(rigo))
                righe[rigo] = g.caselleRigo(rigo);
            righe[rigo][c.casella] = QString::fromLatin1(c.valore);
        }
        for (const auto &[rigo, r] : righe)
            g.MEMORIZZAARRAY(rigo, r);
        g.MEMORIZZADATI(d, caselle);
        g.CHIUDITAB();
    }

    // Reloaded: the same amounts as the file carries them.
    ArchivioDiProva ricaricato;
    ricaricato.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD}});
    FileDiProva f;
    f.A();
    QStringList elementi;
    for (const Cella &c : kCelle)
        elementi << num(QString::fromLatin1(c.codice), QString::fromLatin1(c.valore));
    f.elementi('F', CFD, 1, QString(), elementi);
    f.Z();
    const QString percorso = ricaricato.cartella() + QStringLiteral("/MOD77003.001");
    f.scrivi(percorso);
    ricarica::Caricamento caricamento(ricaricato.db());
    caricamento.inizia();
    ASSERT_FALSE(caricamento.caricaFile(percorso));
    ricarica::OpzioniRicarica o;
    o.cfd = CFD;
    o.codazi = QStringLiteral("001");
    ASSERT_TRUE(ricarica::RicaricaDichiarazione(ricaricato.db(), o).esegui().acquisita);

    const QStringList atteso = mostrato(digitato);
    EXPECT_EQ(mostrato(ricaricato), atteso);
    // The boxes show two decimals, a zero box "0,00".
    EXPECT_TRUE(atteso.contains("001 casella 1: 1500,00"));
    EXPECT_TRUE(atteso.contains("001 casella 2: 1,50"));
    EXPECT_TRUE(atteso.contains("001 casella 4: 0,07"));
    EXPECT_TRUE(atteso.contains("001 casella 3: 0,00"));
    EXPECT_TRUE(atteso.contains("001 casella 9: 1"));
    EXPECT_TRUE(atteso.contains("031 casella 17: 0,50"));
    // And the rows hold what the entry screen stores.
    const auto righe = [](ArchivioDiProva &a) {
        QStringList out;
        auto q = a.db().openQuery(QStringLiteral("SELECT * FROM QUADROSX ORDER BY SEQ"));
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            QStringList r;
            for (int k = 1; k <= 10; ++k)
                r << q->text(QStringLiteral("SX_%1").arg(k));
            out << q->text(QStringLiteral("SEQ")) + QLatin1Char('|') + r.join(QLatin1Char('|'));
        }
        return out;
    };
    EXPECT_EQ(righe(ricaricato), righe(digitato));
}

} // namespace
