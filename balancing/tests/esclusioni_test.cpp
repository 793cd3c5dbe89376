// A certification of a return that the runs do not reach is named with the
// same reason by the printed return, the balancing and the submission
// file's run, each in its own message.
#include "archivioquadratura.h"
#include "balancing/esecuzionequadratura.h"
#include "printing/esecuzione.h"
#include "printing/preparazione.h"
#include "shared/esclusioni.h"
#include "submission/generazione.h"
#include "submission/scrittoriprogramma.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace kv;
using namespace kv::test;

namespace {

// Payee of certification 2 in every case; only his own row changes from case to case, so a
// difference in the results comes from that row.
const QString X = QStringLiteral("RSSGNN90A01F205Z");
// Code put in the heir's PERC_13. No case adds a payee row under it, which is what makes the
// heir's certification one to exclude.
const QString DEFUNTO = QStringLiteral("MNCPLA40A01F205X");

// The return of company 001: a sound certification of payee CFP1 (number
// 1), then number 2 of payee X, whose rows each case sets; without his row
// (`senzaPercipiente`) as only an older archive keeps it.
void archivio(ArchivioStampa &a, const std::function<void(ArchivioStampa &)> &percipiente, bool senzaPercipiente)
{
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 1, {{"LDIP1_1", 1000.0}});
    // Runs before certification 2 is added, so that in the cases where X has a row it is already
    // there when the certification refers to him.
    percipiente(a);
    // Held in an optional so that it exists only when the payee is missing. It is created after
    // the sound rows and committed right after certification 2, which keeps the exception to that
    // single insertion.
    std::optional<RigheFuoriRegola> fuori;
    if (senzaPercipiente)
        fuori.emplace(a.db());
    a.certificatoDip(q("001"), CFD1, CFD1, X, 2, {{"LDIP1_1", 500.0}});
    if (fuori)
        fuori->commit();
}

// Each case writes its reason once, in perche, and that one string is expected from
// motivoEsclusione and inside the messages of the runs. Wording that changes in one place alone
// therefore fails here. The submission run has its own sentence for a missing payee.
TEST(Esclusioni, LaStessaRagioneNelleTreUscite)
{
    struct Caso {
        const char *nome;
        std::function<void(ArchivioStampa &)> percipiente;
        std::optional<Esclusione> tipo; // none: the certification is reached
        QString perche;                 // the reason's words
    };
    // The last case is the control: it differs from the one before it only by PERC_11 "D", and
    // that is enough for the certification to be reached.
    const Caso casi[] = {
        {"erede senza deceduto",
         [](ArchivioStampa &a) {
             a.eredeFuoriRegola(q("001"), X, {{"PERC_1", "VERDI"}, {"PERC_11", "E"}, {"PERC_13", DEFUNTO}});
         },
         Esclusione::EredeSenzaDefunto,
         q("il percipiente e' un erede e il deceduto (PERC_13) '") + DEFUNTO + q("' non e' un percipiente della ditta 001")},
        {"percipiente mancante", [](ArchivioStampa &) {}, Esclusione::SenzaPercipiente,
         q("il percipiente non e' nell'anagrafica dei percipienti della ditta 001")},
        {"percipiente senza tipo", [](ArchivioStampa &a) { a.percettore(q("001"), X, {{"PERC_1", "VERDI"}}); },
         Esclusione::SenzaTipo, q("il percipiente non ha il tipo (PERC_11)")},
        {"certificazione sana",
         [](ArchivioStampa &a) { a.percettore(q("001"), X, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}}); }, std::nullopt,
         QString()},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // How the printed return and the balancing name the certification, for example "lavoro
        // dipendente RSSGNN90A01F205Z VERDI n. 2 (ditta 001): ". The surname comes from the
        // payee's row, so it is absent when that row is missing.
        const QString chi = q("lavoro dipendente ") + X + (c.tipo == Esclusione::SenzaPercipiente ? q("") : q(" VERDI")) +
            q(" n. 2 (ditta 001): ");

        // The shared reading, asked as a run asks it.
        {
            ArchivioStampa a;
            archivio(a, c.percipiente, c.tipo == Esclusione::SenzaPercipiente);
            const MotivoEsclusione m =
                motivoEsclusione(a.db(), q("QUADROLDIP1"), q("001"), CFD1, {q("001"), CFD1, X});
            // A sound certification has no tipo in the table; value_or turns that into
            // FuoriElenco, which must come with an empty text.
            EXPECT_EQ(m.tipo, c.tipo.value_or(Esclusione::FuoriElenco));
            EXPECT_EQ(m.testo, c.perche);
        }
        // The printed return: the pages of the certifications reached, the
        // other named after them.
        {
            // Every block builds its own archive, so nothing a run does to the data can affect the
            // next one.
            ArchivioStampa a;
            archivio(a, c.percipiente, c.tipo == Esclusione::SenzaPercipiente);
            a.db().makePrivate(q("TABAPPOSTAMPA"));
            StatoStampa stato;
            ImmaginiModuli immagini = immaginiDiProva();
            ScriptedMessages messaggi;
            EsecuzioneStampa run{a.db(), stato, immagini, messaggi, q("Titolo")};
            RecordingPrinter carta;
            run.STAMPATUTTI(carta, LISTAAZIENDE(a.db()), {false, true, false, false, false});
            // The whole message is compared. With an exclusion it gives 4 pages, a count of 1 and
            // the reason; in the sound case it is "Stampa terminata" alone, without a page count.
            EXPECT_EQ(messaggi.texts(),
                      QStringList{c.tipo ? q("Stampa terminata\r\rPagine scritte: 4\r\rCertificazioni non stampate: 1\r") +
                                               chi + c.perche
                                         : q("Stampa terminata")});
        }
        // The balancing: the certification out of the totals, named.
        {
            ArchivioQuadratura a;
            archivio(a, c.percipiente, c.tipo == Esclusione::SenzaPercipiente);
            StatoQuadratura stato;
            stato.NOMESTAMPANTE = q("PROVA (Stampante locale)");
            ImmaginiModuli immagini = immaginiDiProva();
            ScriptedMessages messaggi;
            EsecuzioneQuadratura run{a.db(), stato, immagini, messaggi, q("Titolo")};
            RecordingPrinter carta;
            // The run must end as Conclusa in every case: an excluded certification is reported
            // but does not stop the balancing.
            EXPECT_EQ(run.cmdstampa(carta, LISTAAZIENDE(a.db()), TipoQuadratura::Dipendente),
                      EsecuzioneQuadratura::Esito::Conclusa);
            ASSERT_EQ(messaggi.texts().size(), 1);
            // Matched at the end of the message, so certification 2 must be the only one counted
            // and nothing may follow its reason.
            const QString fuori = q("\r\rCertificazioni escluse dai totali: 1\r") + chi + c.perche;
            if (c.tipo)
                EXPECT_TRUE(messaggi.texts()[0].endsWith(fuori)) << messaggi.texts()[0];
            else
                EXPECT_FALSE(messaggi.texts()[0].contains(q("escluse"))) << messaggi.texts()[0];
        }
        // The submission file's run: stopped with no file, naming it; the
        // payee missing as a certification the file would count without
        // its data.
        {
            ArchivioStampa a;
            archivio(a, c.percipiente, c.tipo == Esclusione::SenzaPercipiente);
            // A new empty folder for each case, so the file counts below concern this run alone.
            QTemporaryDir uscita;
            auto scrittori = invio::creaScrittoriRecord();
            invio::OpzioniGenerazione o;
            o.List2 = LISTAAZIENDE(a.db());
            o.Check1 = {false, true, false, false, false};
            o.mittente.FlagEsportazione = 1;
            o.mittente.TipoFornitore = q("10");
            o.PercorsoScarico = uscita.path() + QLatin1Char('/');
            ScriptedMessages messaggi;
            invio::GenerazioneInvio g(a.archivio, messaggi, q("titolo"), *scrittori);
            const invio::EsitoGenerazione esito = g.cmdgenera_Click(o);
            // The sound case must complete and leave exactly one file; continue then skips the
            // checks on the refusal, which apply only to the other cases.
            if (!c.tipo) {
                EXPECT_TRUE(esito.completata) << messaggi.texts().join(q(" | "));
                EXPECT_EQ(QDir(uscita.path()).entryList(QDir::Files).size(), 1);
                continue;
            }
            EXPECT_FALSE(esito.completata);
            EXPECT_EQ(QDir(uscita.path()).entryList(QDir::Files), QStringList());
            ASSERT_EQ(messaggi.texts().size(), 1);
            // A missing payee has a sentence of its own, without perche. The other reasons are
            // embedded, as in "non puo' entrare nel file: il percipiente non ha il tipo (PERC_11).
            // Il record B la conterebbe...".
            const QString atteso =
                c.tipo == Esclusione::SenzaPercipiente
                    ? q("Errore N.97\rLa certificazione 2 del percipiente ") + X + q(" (dichiarazione 001 ") + CFD1 +
                          q(") non ha la riga del percipiente in archivio: il file la conterebbe nei totali del record B "
                            "senza i suoi dati")
                    : q("Errore N.97\rLa certificazione 2 del percipiente ") + X + q(" della ditta 001 (dichiarazione 001 ") +
                          CFD1 + q(") non puo' entrare nel file: ") + c.perche +
                          q(". Il record B la conterebbe nei totali senza i suoi dati");
            // Only the beginning is compared, so whatever the message says after these words is
            // not checked here.
            EXPECT_TRUE(messaggi.texts()[0].startsWith(atteso)) << messaggi.texts()[0];
        }
    }
}

} // namespace
