// The run of the balancing print: its refusals, one job per set over the
// chosen companies, the progress line, and how it goes on after a set that
// cannot be totalled, a page that fails and an archive error.
#include "archivioquadratura.h"
#include "balancing/esecuzionequadratura.h"
#include "printing/preparazione.h"
#include "platform/ui/qtprinter.h"
#include "printing/tests/contenimento.h"
#include "testsupport/dacompletare.h"

#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <utility>

using namespace kv;
using namespace kv::test;

namespace {

class EsecuzioneQuadraturaTest : public ::testing::Test {
protected:
    EsecuzioneQuadraturaTest()
    {
        run.vista.modulo = [this](const QString &t) { etichetta.push_back(t); };
        run.vista.stampante = [this](const QString &t) { stampanteEtichetta.push_back(t); };
        run.vista.inCorso = [this](bool b) { inCorso.push_back(b); };
        stato.NOMESTAMPANTE = q("PROVA (Stampante locale)");
    }
    // The lines of the companies as the lists show them.
    QStringList righe() { return LISTAAZIENDE(a.db()); }
    // The pages of each ended job, by the images painted.
    QStringList lavori() const
    {
        QStringList r;
        QString corrente;
        for (const auto &i : stampante.items()) {
            if (i.kind == RecordingPrinter::Item::Kind::Picture)
                corrente += i.pictureName.left(5) + QLatin1Char(' ');
            if (i.kind == RecordingPrinter::Item::Kind::EndDoc) {
                r << corrente.trimmed();
                corrente.clear();
            }
            if (i.kind == RecordingPrinter::Item::Kind::KillDoc)
                corrente.clear();
        }
        return r;
    }
    // The codes printed in the first fiscal-code box of each page 1.
    QStringList codici(double riga, double colonna) const
    {
        QStringList r;
        for (const auto &t : stampante.texts())
            if (int(t.y) == tw(riga) && int(t.x) == tw(colonna))
                r << t.text;
        return r;
    }

    ArchivioQuadratura a;
    RecordingPrinter stampante;
    StatoQuadratura stato;
    ImmaginiModuli immagini = immaginiDiProva();
    ScriptedMessages messaggi;
    EsecuzioneQuadratura run{a.db(), stato, immagini, messaggi, q("Titolo")};
    std::vector<QString> etichetta, stampanteEtichetta;
    std::vector<bool> inCorso;
};

TEST_F(EsecuzioneQuadraturaTest, Rifiuti)
{
    a.aziendaCompleta();
    stampante.setPaperSize(PaperSize::Letter);
    // No company: the first message, whatever the kind; A4 already set.
    EXPECT_EQ(run.cmdstampa(stampante, {}, TipoQuadratura::Nessuno), EsecuzioneQuadratura::Esito::Rifiutata);
    EXPECT_EQ(stampante.paperSize(), PaperSize::A4);
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Nessuno), EsecuzioneQuadratura::Esito::Rifiutata);
    EXPECT_EQ(messaggi.texts(), QStringList({q("ATTENZIONE !!! Nessuna dichiarazione selezionata. Impossibile Stampare"),
                                             q("ATTENZIONE !! Selezionare almeno un quadro da stampare")}));
    for (const auto &s : messaggi.shown()) {
        EXPECT_EQ(s.icon, Icon::Critical);
        EXPECT_EQ(s.title, q("Titolo"));
    }
    // A tractor-fed printer, answered No: nothing printed.
    messaggi.clear();
    stampante.setTractorFeed(true);
    messaggi.answer(Answer::No);
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Rifiutata);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_TRUE(messaggi.shown()[0].text.endsWith(q("Si consiglia di selezionare una stampante laser o a getto "
                                                     "d'inchiostro.\r\rVuoi continuare ugualmente ?")));
    EXPECT_EQ(stampante.jobsStarted(), 0);
    EXPECT_TRUE(inCorso.empty());
}

TEST_F(EsecuzioneQuadraturaTest, DueInsiemiPerAziendaInOrdine)
{
    a.aziendaCompleta();
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}}); // no certifications at all
    a.frontespizio(q("005"), CFSA, {{"FR_3", "GAMMA SRL"}});
    a.percettore(q("005"), PB, {{"PERC_11", "D"}});
    a.certificatoDip(q("005"), CFSA, CFSA, PB, 20);
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Conclusa);
    // 001: own set, linked set; 002: nothing; 005: own set.
    const QString set = q("LADIP LADIP LADIP LADIP");
    EXPECT_EQ(lavori(), QStringList({set, set, set}));
    EXPECT_EQ(codici(3.75, 11.8), QStringList({CFD1, CFD1, CFSA}));
    EXPECT_EQ(codici(4.9, 15.1), QStringList({CFSB}));
    EXPECT_EQ(codici(3.75, 6.1), QStringList({q("0000000000000004"), q("0000000000000001"), q("0000000000000001")}));
    // The certification without its third record is out of the totals, and said.
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata\r\rPagine scritte: 12\r\rCertificazioni escluse dai "
                                              "totali: 1\r%1").arg(q("lavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in archivio manca la sua parte QUADROLDIP3"))});
    EXPECT_EQ(inCorso, (std::vector<bool>{true, false}));
    EXPECT_EQ(stampanteEtichetta.front(), q("Attendere...prego - Stampa Quadro Lavoro Dip. in corso"));
    EXPECT_EQ(stampanteEtichetta.back(), q("PROVA (Stampante locale)"));
    // The last caption before the label is cleared at the end.
    ASSERT_GE(etichetta.size(), 2u);
    EXPECT_EQ(etichetta[etichetta.size() - 2], q("Modulo in totalizzazione n.1 di 1"));
    EXPECT_EQ(etichetta.back(), QString());
    EXPECT_EQ(a.conta(q("QUADROLDIP1"), q("LDIP1_57 = 'S'")), 0);
}

TEST_F(EsecuzioneQuadraturaTest, NienteDaTotalizzareNessunMessaggio)
{
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
    a.aziendaCompleta();
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Autonomo), EsecuzioneQuadratura::Esito::Conclusa);
    EXPECT_EQ(stampante.jobsStarted(), 0);
    EXPECT_TRUE(messaggi.texts().isEmpty());
}

TEST_F(EsecuzioneQuadraturaTest, ImportoSenzaValoreFermaSoloIlSuoInsieme)
{
    a.frontespizio(q("001"), CFD1);
    a.percettoreParcelle(PA);
    a.percettoreParcelle(PB);
    for (int i = 1; i <= 3; ++i)
        a.certificatoAut(q("001"), CFD1, CFD1, PA, i, {{"LAUT_4", 100}});
    a.db().execute(q("UPDATE QUADROLAUT SET LAUT_7 = NULL WHERE SEQ = 2"));
    a.sostituto(q("002"), CFSA, q("001"));
    a.certificatoAut(q("002"), CFD1, CFSA, PB, 4, {{"LAUT_4", 70}});
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Autonomo), EsecuzioneQuadratura::Esito::Conclusa);
    ASSERT_EQ(messaggi.shown().size(), 2u);
    EXPECT_EQ(messaggi.shown()[0].text,
              q("Errore N.94\rUtilizzo non valido di Null (campo LAUT_7)\r\rNon e' possibile proseguire"));
    EXPECT_EQ(messaggi.shown()[0].title, q("Titolo"));
    // The abandoned set's certifications, each named, out of the totals.
    QString fuori = q("Stampa terminata\r\rPagine scritte: 1\r\rCertificazioni escluse dai totali: 3");
    for (int seq = 1; seq <= 3; ++seq)
        fuori += q("\rlavoro autonomo %1 n. %2 (ditta 001): i totali del suo insieme non sono stampati (Errore N.94 "
                   "Utilizzo non valido di Null (campo LAUT_7))")
                     .arg(PA)
                     .arg(seq);
    EXPECT_EQ(messaggi.shown()[1].text, fuori);
    // Only the linked companies' page: the declarant's set printed nothing.
    EXPECT_EQ(lavori(), QStringList{q("LAVAU")});
    EXPECT_EQ(codici(3.7, 11.7), QStringList{CFD1});
    EXPECT_EQ(codici(4.8, 15), QStringList{CFSA});
    EXPECT_EQ(stampante.texts().back().text, destra(q("70"), 12));
}

// The same in the employee-income run: the declarant's set stops at the
// listed field without a value, its linked companies' set prints.
TEST_F(EsecuzioneQuadraturaTest, ImportoDipendenteSenzaValoreFermaSoloIlSuoInsieme)
{
    a.aziendaCompleta();
    a.db().execute(q("UPDATE QUADROLDIP3 SET LDIP3_9 = NULL WHERE SEQ = 2"));
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Conclusa);
    QString fuori = q("Stampa terminata\r\rPagine scritte: 4\r\rCertificazioni escluse dai totali: 7\rlavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in archivio manca la sua parte QUADROLDIP3");
    for (const auto &[cfp, seq] : {std::pair{PA, 1}, {PA, 2}, {PA, 3}, {PB, 4}, {PH1, 6}, {PH2, 7}})
        fuori += q("\rlavoro dipendente %1 n. %2 (ditta 001): i totali del suo insieme non sono stampati (Errore N.94 "
                   "Utilizzo non valido di Null (campo LDIP3_9))")
                     .arg(cfp)
                     .arg(seq);
    EXPECT_EQ(messaggi.texts(), QStringList({q("Errore N.94\rUtilizzo non valido di Null (campo LDIP3_9)\r\rNon e' "
                                               "possibile proseguire"),
                                             fuori}));
    EXPECT_EQ(lavori(), QStringList{q("LADIP LADIP LADIP LADIP")});
    EXPECT_EQ(codici(4.9, 15.1), QStringList{CFSB});
    EXPECT_EQ(stampante.jobsStarted(), 1);
}

TEST_F(EsecuzioneQuadraturaTest, PaginaCheFallisceAnnullaSoloIlSuoInsieme)
{
    a.aziendaCompleta();
    stampante.failAfter(3, PrinterError(ErrOverflow, q("Overflow")));
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Conclusa);
    // The failing printer keeps failing: both sets cancelled, and the
    // closing message names every certification out of the printed totals.
    EXPECT_EQ(stampante.jobsKilled(), 2);
    EXPECT_EQ(stampante.jobsEnded(), 0);
    ASSERT_EQ(messaggi.texts().size(), 3);
    EXPECT_EQ(messaggi.texts().mid(0, 2), QStringList({q("Errore N.6\rOverflow\r\rNon e' possibile proseguire"),
                                                       q("Errore N.6\rOverflow\r\rNon e' possibile proseguire")}));
    EXPECT_TRUE(messaggi.texts()[2].startsWith(q("Stampa terminata\r\rPagine scritte: 0\r\rCertificazioni escluse dai "
                                                 "totali: 9\rlavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in "
                                                 "archivio manca la sua parte QUADROLDIP3\rlavoro dipendente ") + PA +
                                               q(" n. 1 (ditta 001): la pagina dei totali del suo insieme non e' stata "
                                                 "stampata")))
        << messaggi.texts()[2];
    EXPECT_TRUE(messaggi.texts()[2].endsWith(q("\rlavoro dipendente ") + PA +
                                             q(" n. 9 (ditta 003): la pagina dei totali del suo insieme non e' stata "
                                               "stampata")))
        << messaggi.texts()[2];
    // Repaired after the first: the second set prints.
    stampante.clear();
    messaggi.clear();
    stampante.failAfter(3, PrinterError(ErrOverflow, q("Overflow")));
    run.vista.aggiorna = [this] {
        if (stampante.jobsKilled() == 1)
            stampante.repair();
    };
    run.cmdstampa(stampante, righe(), TipoQuadratura::Dipendente);
    EXPECT_EQ(stampante.jobsKilled(), 1);
    EXPECT_EQ(lavori(), QStringList{q("LADIP LADIP LADIP LADIP")});
    EXPECT_TRUE(messaggi.texts().last().startsWith(q("Stampa terminata\r\rPagine scritte: 4\r\r"))) << messaggi.texts().last();
}

// An heir whose PERC_13 names no payee of the company: its certification is
// out of the set's totals (they are those without it, to the cent) and the
// closing message names it with why, as the printed return and the
// submission file's run do.
TEST_F(EsecuzioneQuadraturaTest, EredeSenzaDecedutoFuoriDaiTotaliEDetto)
{
    a.aziendaCompleta();
    const std::array<Totali, 2> prima = Quadratura(a.db()).dipendente(q("001"), CFD1);
    a.eredeFuoriRegola(q("001"), q("HHJERD70A01H501E"), {{"PERC_1", "ROSSI"}, {"PERC_2", "ADA"}, {"PERC_11", "E"},
                                                         {"PERC_13", "MNCPLA40A01F205X"}});
    a.certificatoDip(q("001"), CFD1, CFD1, q("HHJERD70A01H501E"), 10, {{"LDIP1_1", 1000.5}}, {{"LDIP2_1", 7}});
    const std::array<Totali, 2> dopo = Quadratura(a.db()).dipendente(q("001"), CFD1);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(dopo[0].TOTLDIP[k], prima[0].TOTLDIP[k]) << "LDIP" << k + 1;
    EXPECT_EQ(dopo[0].NPROGRMODULO, prima[0].NPROGRMODULO);
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Conclusa);
    EXPECT_EQ(messaggi.texts(),
              QStringList{q("Stampa terminata\r\rPagine scritte: 8\r\rCertificazioni escluse dai totali: 2\r"
                            "lavoro dipendente HHJERD70A01H501E ROSSI ADA n. 10 (ditta 001): il percipiente e' un erede e "
                            "il deceduto (PERC_13) 'MNCPLA40A01F205X' non e' un percipiente della ditta 001\rlavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in archivio manca la sua parte QUADROLDIP3")});
}

// A printer that holds the run's jobs for its end, as a PDF file does.
class StampanteCheTiene : public RecordingPrinter {
public:
    bool holdsJobsUntilRunEnds() const override { return runOpen(); }
};

// The printer gone in the middle of the run: the failure is shown, then,
// before the program ends, every certification whose totals are not on
// paper is named with it: on paper those of the set it failed on and of
// the sets after; on a file, which the run then never writes, every one.
TEST_F(EsecuzioneQuadraturaTest, StampanteGuastaNominaCioCheNonESuCartaEFinisceIlProgramma)
{
    a.aziendaCompleta();
    // The draws of the first set's job.
    int primoInsieme = 0;
    {
        RecordingPrinter prova;
        EsecuzioneQuadratura(a.db(), stato, immagini, messaggi, q("Titolo"))
            .cmdstampa(prova, righe(), TipoQuadratura::Dipendente);
        for (const auto &i : prova.items()) {
            if (i.kind == RecordingPrinter::Item::Kind::EndDoc)
                break;
            primoInsieme += i.kind == RecordingPrinter::Item::Kind::Text || i.kind == RecordingPrinter::Item::Kind::Picture;
        }
    }
    struct Certificazione {
        QString cfp;
        int seq;
        QString ditta;
    };
    const std::vector<Certificazione> dichiarante = {{PA, 1, q("001")}, {PA, 2, q("001")}, {PA, 3, q("001")},
                                                     {PB, 4, q("001")}, {PH1, 6, q("001")}, {PH2, 7, q("001")}};
    const std::vector<Certificazione> collegate = {{PA, 8, q("002")}, {PA, 9, q("003")}};
    struct Caso {
        const char *nome;
        bool file;
        int disegni;
        bool primoSuCarta;
    };
    const Caso casi[] = {
        {"carta, primo insieme", false, 3, false},
        {"carta, secondo insieme", false, primoInsieme + 3, true},
        {"file, secondo insieme", true, primoInsieme + 3, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        messaggi.clear();
        StampanteCheTiene suFile;
        RecordingPrinter suCarta;
        RecordingPrinter &guasta = c.file ? suFile : suCarta;
        guasta.failAfter(c.disegni);
        EsecuzioneQuadratura corsa(a.db(), stato, immagini, messaggi, q("Titolo"));
        EXPECT_THROW(corsa.cmdstampa(guasta, righe(), TipoQuadratura::Dipendente), FineProgramma);
        EXPECT_EQ(guasta.jobsKilled(), 1);
        EXPECT_EQ(guasta.jobsEnded(), c.primoSuCarta || c.file ? 1 : 0);
        ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join(q(" | ")).toStdString();
        EXPECT_EQ(messaggi.texts()[0], q("Errore N.484\rNessuna stampante installata non e' possibile proseguire"));
        const QString fine = messaggi.texts()[1];
        EXPECT_TRUE(fine.startsWith(q("Stampa interrotta dall'errore.\r\rCertificazioni escluse dai totali: ")))
            << fine.toStdString();
        EXPECT_EQ(messaggi.shown()[1].icon, Icon::Information);
        // Left out by rule, whatever the printer did.
        EXPECT_TRUE(fine.contains(q("lavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in archivio manca la sua parte "
                                    "QUADROLDIP3")))
            << fine.toStdString();
        const auto detta = [&](const Certificazione &x) {
            return fine.contains(q("lavoro dipendente ") + x.cfp + q(" n. ") + QString::number(x.seq) + q(" (ditta ") +
                                 x.ditta + q("): stampa interrotta dall'errore N.484 (La stampante non risponde)"));
        };
        for (const Certificazione &x : dichiarante)
            EXPECT_EQ(detta(x), !c.primoSuCarta) << x.seq << " " << fine.toStdString();
        for (const Certificazione &x : collegate)
            EXPECT_TRUE(detta(x)) << x.seq << " " << fine.toStdString();
    }
}

// A PDF file the disk cannot take (full at the end of the file, or in its
// middle): no file, the error shown with the folder, no "Stampa
// terminata"; then every certification of every set, none on paper, named
// with the failure, and those the totals leave out by rule with theirs.
TEST_F(EsecuzioneQuadraturaTest, DiscoPienoNessunFileOgniCertificazioneDetta)
{
    applicazione();
    a.aziendaCompleta();
    const std::vector<std::pair<QString, int>> certificazioni = {{PA, 1}, {PA, 2}, {PA, 3}, {PB, 4},
                                                                 {PH1, 6}, {PH2, 7}, {PA, 8}, {PA, 9}};
    for (const bool allaFine : {true, false}) {
        SCOPED_TRACE(allaFine ? "alla fine" : "a meta'");
        messaggi.clear();
        QTemporaryDir cartella;
        auto pdf = QtPrinter::pdf(cartella.filePath(q("stampante.pdf")));
        run.fileEsecuzione = [&] { return cartella.filePath(q("Quadratura 770 2003-07-01 09.05.07.pdf")); };
        {
            const DiscoPieno pieno(allaFine);
            EXPECT_EQ(run.cmdstampa(*pdf, righe(), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Conclusa);
        }
        const QStringList m = messaggi.texts();
        ASSERT_FALSE(m.isEmpty());
        for (const QString &t : m.mid(0, m.size() - 1))
            EXPECT_TRUE(t.startsWith(q("Errore N.61\rIl disco e' pieno: il file \"Quadratura 770 2003-07-01 09.05.07.pdf\""))) << t.toStdString();
        const QString fine = m.last();
        EXPECT_TRUE(fine.startsWith(q("Stampa interrotta dall'errore.\r\rCertificazioni escluse dai totali: 9\r")))
            << fine.toStdString();
        EXPECT_TRUE(fine.contains(q("lavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in archivio manca la sua parte "
                                    "QUADROLDIP3")))
            << fine.toStdString();
        for (const auto &[cfp, seq] : certificazioni)
            EXPECT_TRUE(fine.contains(cfp + q(" n. %1 (ditta ").arg(seq)) &&
                        fine.section(cfp + q(" n. %1 (ditta ").arg(seq), 1).section(QLatin1Char('\r'), 0, 0)
                            .endsWith(q("stampa interrotta dall'errore N.61 (Il disco e' pieno)")))
                << seq << " " << fine.toStdString();
        EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(pdf->writtenFiles().isEmpty());
    }
}

TEST_F(EsecuzioneQuadraturaTest, ErroreDellArchivioFinisceLaCorsaInOrdine)
{
    a.aziendaCompleta();
    a.frontespizio(q("005"), CFSA, {{"FR_3", "GAMMA SRL"}});
    a.db().execute(q("DROP TABLE QUADROLAUT"));
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Autonomo), EsecuzioneQuadratura::Esito::Conclusa);
    ASSERT_EQ(messaggi.shown().size(), 2u); // the error, then what it left unprinted
    EXPECT_TRUE(messaggi.shown()[0].text.startsWith(q("Errore N."))) << messaggi.shown()[0].text;
    EXPECT_FALSE(messaggi.shown()[0].text.contains(q("proseguire")));
    EXPECT_EQ(stato.NDICH, 1); // stopped at the first company
    EXPECT_EQ(inCorso, (std::vector<bool>{true, false}));
    EXPECT_EQ(stampante.jobsStarted(), 0);
}

// An archive error stops the run at the first company's set: after the
// error the closing message names every return whose totals were never
// printed, with the failure; their certifications cannot be read.
TEST_F(EsecuzioneQuadraturaTest, ErroreDellArchivioNominaLeDichiarazioniNonStampate)
{
    a.aziendaCompleta();
    a.frontespizio(q("005"), CFSA, {{"FR_3", "GAMMA SRL"}});
    a.db().execute(q("DROP TABLE QUADROLAUT"));
    run.cmdstampa(stampante, righe(), TipoQuadratura::Autonomo);
    ASSERT_EQ(messaggi.shown().size(), 2u) << messaggi.texts().join(q(" | "));
    const QString numero = messaggi.texts()[0].section(q("\r"), 0, 0).mid(q("Errore ").size());
    const QString fine = messaggi.texts()[1];
    EXPECT_TRUE(fine.startsWith(q("Stampa interrotta dall'errore.\r\rTotali non stampati delle dichiarazioni "
                                  "(stampa interrotta dall'errore ") + numero + q(" ("))) << fine;
    EXPECT_TRUE(fine.endsWith(q(")): 001 ") + CFD1 + q(", 005 ") + CFSA)) << fine;
    EXPECT_EQ(messaggi.shown()[1].icon, Icon::Information);
}

// A printer that holds the run's jobs and cannot write the run's file, as
// on a full disk.
class StampanteDiscoPieno : public RecordingPrinter {
public:
    bool holdsJobsUntilRunEnds() const override { return runOpen(); }

protected:
    void finishRun() override { throw PrinterError(61, q("Il disco e' pieno")); }
};

// A run whose file is never written puts no totals on paper: after the
// error every certification of every set is named, those already out of
// the totals with their own reason, the others with the failure.
TEST_F(EsecuzioneQuadraturaTest, FileNonScrittoOgniCertificazioneNominata)
{
    a.aziendaCompleta();
    StampanteDiscoPieno pieno;
    run.cmdstampa(pieno, righe(), TipoQuadratura::Dipendente);
    EXPECT_EQ(pieno.runsEnded(), 0);
    ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join(q(" | "));
    EXPECT_EQ(messaggi.texts()[0], q("Errore N.61\rIl disco e' pieno\r\rNon e' possibile proseguire"));
    const QString perso = q(": stampa interrotta dall'errore N.61 (Il disco e' pieno)");
    const QString fine = messaggi.texts()[1];
    EXPECT_TRUE(fine.startsWith(q("Stampa interrotta dall'errore.\r\rCertificazioni escluse dai totali: 9\r"
                                  "lavoro dipendente CCCPRC80A01H501C n. 5 (ditta 001): in archivio manca la sua parte "
                                  "QUADROLDIP3\rlavoro dipendente ") + PA + q(" n. 1 (ditta 001)") + perso))
        << fine;
    for (const QString &chi : {PA + q(" n. 2 (ditta 001)"), PA + q(" n. 3 (ditta 001)"), PA + q(" n. 8 (ditta 002)")})
        EXPECT_TRUE(fine.contains(q("\rlavoro dipendente ") + chi + perso)) << chi << fine;
    EXPECT_TRUE(fine.endsWith(q("\rlavoro dipendente ") + PA + q(" n. 9 (ditta 003)") + perso)) << fine;
}

// A company chosen in the list and no longer in the archive (deleted, or
// given another fiscal code, by another workstation) is named; nothing is
// printed, not even the companies still there.
TEST_F(EsecuzioneQuadraturaTest, AziendaSceltaEPoiSparitaNessunaStampa)
{
    a.aziendaCompleta();
    a.frontespizio(q("005"), CFSA, {{"FR_3", "GAMMA SRL"}});
    const QStringList scelte = righe();
    ASSERT_EQ(scelte.size(), 2);
    a.db().execute(q("UPDATE FRONTESPIZIO SET CFD = ?1 WHERE CODAZI = '005'"), {CFD2});
    EXPECT_EQ(run.cmdstampa(stampante, scelte, TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Assenti);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    const QString t = messaggi.shown()[0].text;
    EXPECT_TRUE(t.contains(q("Aziende selezionate non piu' presenti in archivio"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("\r") + trimBlanks(scelte[1]) + q("\r"))) << t.toStdString();
    EXPECT_FALSE(t.contains(q("\r001 "))) << t.toStdString();
    EXPECT_EQ(stampante.jobsStarted(), 0);
    EXPECT_EQ(inCorso, (std::vector<bool>{true, false}));
}

} // namespace

// A return holding data a repair or an upgrade made again, still to
// complete, or marked by a repair and not reviewed, is refused by name with
// what to do; nothing is printed, not even the other returns chosen.
class DaCompletareQuadratura : public EsecuzioneQuadraturaTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(DaCompletareQuadratura, LaDichiarazioneERifiutataENominata)
{
    const DaCompletare &caso = casiDaCompletare()[GetParam()];
    a.aziendaCompleta();
    a.frontespizio(q("005"), CFSA, {{"FR_3", "GAMMA SRL"}});
    caso.rendi(a.db(), q("001"), CFD1);
    EXPECT_EQ(run.cmdstampa(stampante, righe(), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Rifiutata);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    const QString t = messaggi.shown()[0].text;
    EXPECT_TRUE(t.contains(q("ditta 001, codice fiscale %1: %2").arg(CFD1, caso.attesoPer(q("001"))))) << t.toStdString();
    EXPECT_FALSE(t.contains(q("ditta 005"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("Stampa non eseguita"))) << t.toStdString();
    EXPECT_EQ(stampante.jobsStarted(), 0);
    // The other return alone goes.
    messaggi.clear();
    EXPECT_EQ(run.cmdstampa(stampante, righe().mid(1), TipoQuadratura::Dipendente), EsecuzioneQuadratura::Esito::Conclusa);
}

INSTANTIATE_TEST_SUITE_P(Casi, DaCompletareQuadratura, ::testing::Range<size_t>(0, casiDaCompletare().size()),
                         [](const auto &i) { return std::string(casiDaCompletare()[i.param].nome); });
