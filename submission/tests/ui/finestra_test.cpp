// The window of KVTELSND on the offscreen display: the start, picking
// declarations, the options and their couplings, the code lists, a run that
// fails and leaves the screen usable, and the produced-file list.
#include "submission/ui/finestrainvio.h"

#include "platform/ui/filteredlineedit.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "submission/assemblaggio.h"
#include "submission/scrittoriprogramma.h"
#include "shared/tracciatob.h"
#include "testsupport/finestradiprova.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

using namespace kv;
using namespace kv::invio;
using test::q;

namespace {

// The fixtures fill a test archive, point contesto at its folder and then call avvia(), so the
// window starts on rows already in place. The tests call the window's handlers or click its
// widgets, and judge the result by widget state, the messages recorded in m and the files in a
// temporary folder. One group runs with minimal writers that fill record B alone, which leaves the
// window's own flow under test. The other uses the program's writers, to follow an unreadable
// archive value up to the message and the repeated run.
const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");

// Writers that encode one ST element per declaration.
class ScrittoriMinimi : public ScrittoriRecord {
public:
    void FRONTESPIZIO(Codificatore &c, db::Recordset &fr) override
    {
        // The record is begun, filled by position and stored, in that order; the positions written
        // in between count from 1.
        c.INIZIARECORDB();
        QString b = QStringLiteral("B");
        c.SCRIVIPOSIZIONE(QStringLiteral("0"), 1, 1, b);
        QString cfd = fr.text(QStringLiteral("CFD"));
        c.SCRIVIPOSIZIONE(QStringLiteral("0"), 2, 16, cfd);
        // Every numeric slice zeros, as the program's writer leaves an empty one.
        for (const tracciatob::Fetta &f : tracciatob::kTracciatoB)
            if (f.si.forma == tracciatob::Forma::Numero && f.no.forma == tracciatob::Forma::Numero)
                for (int i = 0; i < f.volte; ++i) {
                    // A repeated slice is written once for each repetition: from position 100 with
                    // length 8 and volte 3, the starts are 100, 108 and 116.
                    QString zero;
                    c.SCRIVIPOSIZIONE(QStringLiteral("1"), f.da + i * f.lunghezza, f.lunghezza, zero);
                }
        c.MEMORIZZARECORDB();
    }
    // The section writers are empty, so ticking ST in a test with these writers starts a run but
    // encodes nothing beyond record B.
    void MODQUADROST(Codificatore &, db::Cursor &) override {}
    void MODQUADROSX(Codificatore &, db::Cursor &) override {}
    void ESTRAILAVDIP(Codificatore &) override {}
    void LAVDIPENDENTE(Codificatore &) override {}
    void ESTRAILAVAUT(Codificatore &) override {}
    void LAVAUTONOMO(Codificatore &) override {}
};

class FinestraConScrittori : public FinestraInvio {
public:
    // Supplies the writers itself, so that the context is the one argument left to the
    // constructor. The window takes ownership of them through the unique_ptr.
    explicit FinestraConScrittori(Contesto &c) : FinestraInvio(c, std::make_unique<ScrittoriMinimi>()) {}
};

class Finestra : public test::FinestraDiProva<FinestraConScrittori> {
protected:
    Finestra() : FinestraDiProva(QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Generazione file"))
    {
        // 002 goes in before 001, so the ascending order expected in List1 cannot come from the
        // order of insertion.
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "002"}, {"CFD", "01234567890"}, {"FR_3", "Beta srl"}});
        a.aggiungi(QStringLiteral("FRONTESPIZIO"),
                   {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_1", "Rossi"}, {"FR_2", "Mario"}, {"FR_14", "M"}});
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "Studio"}});
        // The folder must be set before avvia(), since the window already reads the declarations
        // at its start.
        contesto.percorsi.PercorsoArchivi = a.cartella();
        avvia();
    }
    // Picks a row of a code list as a user would: opens list indice, takes the first row that
    // starts with inizio, and reports the choice. If no row matches, the fatal check ends this
    // helper only, and the calling test goes on to its own checks.
    void scegli(int indice, const QString &inizio)
    {
        w->CMDAPRILIST_Click(indice);
        const QStringList r = w->framecodif->ListTabmin->righe();
        int riga = -1;
        for (int i = 0; i < r.size() && riga < 0; ++i)
            if (r[i].startsWith(inizio))
                riga = i;
        ASSERT_GE(riga, 0) << inizio << " in " << r.join(QLatin1Char('|'));
        // The row is made current before the handler runs, so the list and the number passed to
        // the handler agree.
        w->framecodif->ListTabmin->setCurrentRow(riga);
        w->ListTabmin_Scelta(indice, riga);
    }
};

TEST_F(Finestra, AllAvvioElencaLeDichiarazioniEImpostaIValoriPredefiniti)
{
    // The tax code takes a column of 16: the 11 digits of 002 are followed by 5 blanks of padding
    // and the separating one.
    EXPECT_EQ(w->List1->righe(), (QStringList{"001 RSSMRA70A01H501S Rossi Mario", "002 01234567890      Beta srl"}));
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("000"));
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("00"));
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_TRUE(w->Option3[0]->isChecked());
    // Without a folder chosen, output goes to the archive's own folder, with the closing slash
    // added.
    EXPECT_EQ(w->PercorsoScarico, a.cartella() + QLatin1Char('/'));
}

TEST_F(Finestra, DichiarazioniSpostateTraLeListe)
{
    // Rows count from 0, so this is declaration 002.
    w->List1->seleziona(1);
    w->List1_DblClick();
    EXPECT_EQ(w->List2->righe(), QStringList{"002 01234567890      Beta srl"});
    w->List2->seleziona(0);
    w->List2_DblClick();
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List1->riga(1).left(3), QStringLiteral("002"));
    // The first call moves both rows without a message. The second finds List1 empty, warns, and
    // leaves the two rows in List2.
    w->cmdseltutti_Click();
    EXPECT_TRUE(m.shown().empty());
    w->cmdseltutti_Click();
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, QStringLiteral("Non esistono aziende da selezionare"));
    EXPECT_EQ(w->List2->count(), 2);
}

TEST_F(Finestra, ImportiNonTroncatiSoloPerLEsportazione)
{
    // While the export is off, the click on untruncated amounts is undone: the first option is
    // checked again and the flag stays 0.
    w->Option2[1]->click();
    EXPECT_TRUE(w->Option2[0]->isChecked());
    EXPECT_EQ(w->FlagNonTroncati, 0);
    // A code other than "00" is set first, so that the reset made by choosing the export can be
    // seen.
    w->Text1[1]->setText(QStringLiteral("10"));
    w->Option3[1]->click();
    EXPECT_EQ(w->FlagEsportazione, 1);
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("00"));
    w->Option2[1]->click();
    EXPECT_EQ(w->FlagNonTroncati, 1);
    // Leaving the export also takes back the untruncated amounts, as they are allowed with it
    // alone.
    w->Option3[0]->click();
    EXPECT_EQ(w->FlagNonTroncati, 0);
    EXPECT_TRUE(w->Option2[0]->isChecked());
}

TEST_F(Finestra, ListeDeiCodiciDelMittente)
{
    // The rows sought here begin with three blanks and show no code, yet choosing one must still
    // set the code it belongs to.
    scegli(1, QStringLiteral("   usando il canale Entratel"));
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("02"));
    scegli(1, QStringLiteral("   assunto da un professionista deceduto"));
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("10"));
    // A choice in list 2 fills two boxes at once, the declaration's code and its tax code.
    scegli(2, QStringLiteral("001"));
    EXPECT_EQ(w->Text1[2]->text(), QStringLiteral("001"));
    EXPECT_EQ(w->Text1[3]->text(), CFD1);
    // Choosing a supplier from list 0 clears the declaration picked from list 2, code and tax code
    // both. The code in Text1[1] does not depend on that choice and stays "10".
    scegli(0, QStringLiteral("004 Studio"));
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("004"));
    EXPECT_EQ(w->Text1[2]->text(), QStringLiteral("000"));
    EXPECT_EQ(w->Text1[3]->text(), QString());
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("10"));
}

TEST_F(Finestra, GeneraScriveIlFileETornaAiValoriPredefiniti)
{
    QTemporaryDir uscita;
    w->impostaCartella(uscita.path());
    // With List2 empty the run stops at a message, before any other check on the options.
    w->cmdgenera_Click();
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown()[0].text.startsWith(QStringLiteral("ATTENZIONE !!! Nessuna dichiarazione selezionata")));
    m.clear();

    // The variable sends the PDF to a folder that the test can count. It belongs to the whole
    // process, so it is unset after the run, or later tests would inherit it.
    qputenv("KV770_PDF", QFile::encodeName(uscita.path() + QStringLiteral("/pdf")));
    w->cmdseltutti_Click();
    w->Text1[1]->setText(QStringLiteral("01"));
    w->Check1[SezST]->setChecked(true);
    // No sender: the two boxes are marked and the cover page is ticked.
    w->cmdgenera_Click();
    EXPECT_TRUE(w->Check1[SezFrontespizio]->isChecked());
    EXPECT_TRUE(m.shown().back().text.startsWith(QStringLiteral("ATTENZIONE !!! Angrafica fornitore")));
    // The refused run has kept the selection, the ticks and the "01", so the supplier is all that
    // has to be added.
    scegli(0, QStringLiteral("004"));
    m.clear();
    w->cmdgenera_Click();
    qunsetenv("KV770_PDF");
    EXPECT_TRUE(QFile::exists(percorsoFileInvio(uscita.path(), 1))) << m.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(m.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Generazione file per invio telematico terminato")));
    EXPECT_EQ(QDir(uscita.path() + QStringLiteral("/pdf")).entryList(QDir::Files).size(), 1);
    // A run that succeeds puts the screen back to its start: the declaration rows return to List1,
    // the sections are unticked and the supplier code is "000" again.
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_FALSE(w->Check1[SezST]->isChecked());
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("000"));
    EXPECT_TRUE(w->FrameTutti->isEnabled());
    EXPECT_TRUE(w->chiusuraConsentita());
}

TEST_F(Finestra, ListaDeiFileProdottiECancellazione)
{
    QTemporaryDir uscita;
    w->impostaCartella(uscita.path());
    // The extension is not a number, so this file must be neither listed nor deleted. Alone in the
    // folder, it counts as no file at all.
    QFile altro(uscita.filePath(QStringLiteral("MOD77003.ABC")));
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    altro.close();
    w->Cmdcancella_Click(0);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, QStringLiteral("Nessun file presente nella cartella \r\r") + uscita.path());
    // Empty files are enough, as the list goes by name. Each one is closed when f goes out of
    // scope, before the window tries to delete it.
    for (const char *n : {"MOD77003.001", "MOD77003.002"}) {
        QFile f(uscita.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    w->Cmdcancella_Click(0);
    // isVisibleTo(w) asks whether the frame would show if w did, so the answer does not depend on
    // the window being on screen.
    EXPECT_TRUE(w->FrameListaFile->isVisibleTo(w));
    EXPECT_FALSE(w->FrameTutti->isEnabled());
    ASSERT_EQ(w->List4->count(), 2);
    EXPECT_EQ(w->List4->riga(0).size(), 85);
    // The second layout puts the name first: 12 characters of name and 3 of separator make the 15
    // compared.
    w->Option4[1]->click();
    EXPECT_EQ(w->List4->riga(0).left(15), QStringLiteral("MOD77003.001 - "));
    // The answer is queued before the call, because the question is asked and answered inside it.
    // Argument 1 deletes the whole list, and a No leaves it untouched.
    m.answer(Answer::No);
    w->Cmdcancella_Click(1);
    EXPECT_EQ(w->List4->count(), 2);
    // A double click deletes its own row alone: row 1 is 002, and 001 stays for the deletion of
    // all that follows.
    w->List4->seleziona(1);
    m.answer(Answer::Yes);
    w->List4_DblClick();
    EXPECT_EQ(w->List4->count(), 1);
    EXPECT_FALSE(QFile::exists(uscita.filePath(QStringLiteral("MOD77003.002"))));
    m.answer(Answer::Yes);
    w->Cmdcancella_Click(1);
    EXPECT_FALSE(QFile::exists(uscita.filePath(QStringLiteral("MOD77003.001"))));
    EXPECT_TRUE(QFile::exists(uscita.filePath(QStringLiteral("MOD77003.ABC"))));
    // Once the last row has gone, the list closes by itself and the main frame is enabled again.
    EXPECT_FALSE(w->FrameListaFile->isVisibleTo(w));
    EXPECT_TRUE(w->FrameTutti->isEnabled());
}

TEST_F(Finestra, DuranteLaGenerazioneIComandiSonoSpentiELaChiusuraRifiutata)
{
    QTemporaryDir uscita;
    w->impostaCartella(uscita.path());
    w->cmdseltutti_Click();
    w->Option3[1]->click();   // an export: no sender needed
    w->Check1[SezST]->setChecked(true);
    // A close request and a look at the screen while the run is on.
    bool tentata = false, chiusa = true, spenti = false, avanzamento = false;
    QString titolo;
    // A zero timer fires only when events are processed. The click below returns when the run is
    // over, so the callback can act only from inside the run, as it handles events to keep the
    // screen alive.
    QTimer::singleShot(0, w, [&] {
        tentata = true;
        spenti = !w->FrameTutti->isEnabled() && !w->cmdgenera->isEnabled();
        avanzamento = w->FrameElab->isVisible();
        titolo = w->Label11->text();
        // close() returns false when the window refuses the request, which is the result wanted
        // during a run.
        chiusa = finestra->close();
    });
    w->cmdgenera->click();
    ASSERT_TRUE(tentata);
    EXPECT_TRUE(spenti);
    EXPECT_TRUE(avanzamento);
    EXPECT_EQ(titolo, QStringLiteral("Generazione per invio telematico o esportazione"));
    EXPECT_FALSE(chiusa);
    EXPECT_TRUE(finestra->isVisible());
    // Over, everything is on again and the close box works.
    EXPECT_TRUE(w->FrameTutti->isEnabled());
    EXPECT_FALSE(w->FrameElab->isVisible());
    EXPECT_TRUE(w->chiusuraConsentita());
}

// Counts the paints a widget receives.
class ContaDisegni : public QObject {
public:
    // Tests set this back to 0 before the step they measure and then ask for at least 1, since one
    // change of text may cause more than one paint.
    int disegni = 0;
    // Returning false passes the event on, so the label is still painted while it is being
    // counted.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++disegni;
        return false;
    }
};

TEST_F(Finestra, MentreSiCodificanoLeDichiarazioniIlProgressoSiRidisegnaAlPiuOgni100Ms)
{
    // The frame must be visible, because a hidden widget gets no paint events and the count would
    // stay at 0.
    w->FrameElab->setVisible(true);
    ContaDisegni conta;
    w->Label7->installEventFilter(&conta);
    // Outside the encoding every text is painted at once.
    for (const char *testo : {"uno", "due"}) {
        // No events are processed between mostra and the check, so a paint counted here was made
        // inside the call itself.
        conta.disegni = 0;
        w->mostra(AvanzamentoInvio::Fase, q(testo));
        EXPECT_GE(conta.disegni, 1) << testo;
    }
    // From here until codificaInCorso(false), texts are held back and paints are spaced at least
    // 100 ms apart.
    w->codificaInCorso(true);
    QElapsedTimer t;
    t.start();
    conta.disegni = 0;
    w->mostra(AvanzamentoInvio::Fase, q("fase 0"));
    // The first text after the start is due at once; the 100 ms are counted from its paint.
    EXPECT_GE(conta.disegni, 1);
    const int primo = conta.disegni;
    for (int i = 1; i < 50; ++i)
        w->mostra(AvanzamentoInvio::Fase, QStringLiteral("fase %1").arg(i));
    // Within 100 ms of the first nothing more is painted, nor set: the
    // label keeps the text it shows until it is painted again (a machine
    // that stalled longer says nothing of it).
    if (t.elapsed() < 100) {
        EXPECT_EQ(conta.disegni, primo);
        EXPECT_EQ(w->Label7->text(), q("fase 0"));
    }
    // At the end of the encoding the last text is set and painted.
    conta.disegni = 0;
    // The loop ended at i = 49, so the text still held back is "fase 49". Without this last step
    // the label would stay on "fase 0".
    w->codificaInCorso(false);
    EXPECT_EQ(w->Label7->text(), q("fase 49"));
    EXPECT_GE(conta.disegni, 1);
    // A repaint due sets the last text each label was given, those of the
    // other labels too, and leaves alone a label given none.
    w->codificaInCorso(true);
    // This text is painted at once and opens a new interval, so the two declaration texts that
    // follow are held, the second replacing the first.
    w->mostra(AvanzamentoInvio::Fase, q("prima"));
    w->mostra(AvanzamentoInvio::Dichiarazione, q("001 CFDICH001"));
    w->mostra(AvanzamentoInvio::Dichiarazione, q("002 CFDICH002"));
    // 110 ms outlasts the interval of 100, so the next text is due and brings the held ones with
    // it.
    QThread::msleep(110);
    w->mostra(AvanzamentoInvio::Fase, q("seconda"));
    EXPECT_EQ(w->Label7->text(), q("seconda"));
    EXPECT_EQ(w->Label10[0]->text(), q("002 CFDICH002"));
    // Set directly and not through mostra, so no text is pending for this label. The end of the
    // encoding must not overwrite it with an empty one.
    w->Label10[1]->setText(q("tenuto"));
    w->codificaInCorso(false);
    EXPECT_EQ(w->Label10[1]->text(), q("tenuto"));
    conta.disegni = 0;
    w->mostra(AvanzamentoInvio::Fase, q("File MOD77003.001"));
    EXPECT_GE(conta.disegni, 1);
    w->FrameElab->setVisible(false);
}

TEST_F(Finestra, UnFileCheNonSiCancellaRestaInListaEGliAltriSonoCancellati)
{
    QTemporaryDir uscita;
    w->impostaCartella(uscita.path());
    for (const char *n : {"MOD77003.001", "MOD77003.002", "MOD77003.003"}) {
        QFile f(uscita.filePath(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    w->Cmdcancella_Click(0);
    // The list is filled while all three are still files. The change below comes after that, so
    // the deletion works from a row that no longer matches the disk.
    ASSERT_EQ(w->List4->count(), 3);
    // 002 becomes a folder with something in it: it cannot be deleted as a file.
    ASSERT_TRUE(QFile::remove(uscita.filePath(QStringLiteral("MOD77003.002"))));
    ASSERT_TRUE(QDir().mkpath(uscita.filePath(QStringLiteral("MOD77003.002/dentro"))));
    m.answer(Answer::Yes);
    w->Cmdcancella_Click(1);
    // One question and one failure are expected: the error on 002 does not stop the loop, and 003
    // is still deleted.
    EXPECT_EQ(m.texts(), (QStringList{"Verranno cancellati tutti i file generati\r\rProseguo ???",
                                      "Impossibile cancellare il file MOD77003.002"}));
    EXPECT_FALSE(QFile::exists(uscita.filePath(QStringLiteral("MOD77003.001"))));
    EXPECT_FALSE(QFile::exists(uscita.filePath(QStringLiteral("MOD77003.003"))));
    ASSERT_EQ(w->List4->count(), 1);
    // In the first layout of the list the name stands at offset 54 and is 12 characters long.
    EXPECT_EQ(w->List4->riga(0).mid(54, 12), QStringLiteral("MOD77003.002"));
    EXPECT_TRUE(w->FrameListaFile->isVisibleTo(w));
    // The same by a double click on its line.
    m.clear();
    // The failed row is now the only one, hence row 0. The first of the two messages is the
    // confirmation, the second the failure.
    w->List4->seleziona(0);
    m.answer(Answer::Yes);
    w->List4_DblClick();
    ASSERT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts()[1], QStringLiteral("Impossibile cancellare il file MOD77003.002"));
    EXPECT_EQ(w->List4->count(), 1);
}

// The window on an archive that cannot be read.
class FinestraArchivioGuasto : public test::FinestraDiProva<FinestraConScrittori> {
protected:
    FinestraArchivioGuasto() : FinestraDiProva(QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Generazione file"))
    {
        // The table must be gone before avvia(), so that the window meets the error in its very
        // first reading.
        a.db().execute(QStringLiteral("DROP TABLE FRONTESPIZIO"));
        contesto.percorsi.PercorsoArchivi = a.cartella();
        avvia();
    }
};

TEST_F(FinestraArchivioGuasto, UnErroreDellArchivioAllAvvioEMostratoEChiudeComeEsci)
{
    // The message was already recorded while the fixture was being built, as avvia() runs in its
    // constructor.
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown()[0].text.startsWith(QStringLiteral("Errore N."))) << m.shown()[0].text.toStdString();
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    // Pending events get their turn before the visibility is read, so that a close queued during
    // the start takes effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finestra->isVisible());
}

} // namespace

namespace {

// The window with the program's own record writers.
class FinestraConScrittoriProgramma : public FinestraInvio {
public:
    explicit FinestraConScrittoriProgramma(Contesto &c) : FinestraInvio(c, creaScrittoriRecord()) {}
};

class FinestraProgrammaInvio : public test::FinestraDiProva<FinestraConScrittoriProgramma> {
protected:
    FinestraProgrammaInvio() : FinestraDiProva(QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Generazione file"))
    {
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_3", "Alfa spa"}});
        // ST_2 holds a letter after its digits, which the archive accepts as text and the ST
        // writer cannot turn into an amount.
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"SEQ", 1},
                                                {"ST_1", "200201"}, {"ST_2", "12a"}});
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "Studio"}});
        contesto.percorsi.PercorsoArchivi = a.cartella();
        avvia();
    }
};

TEST_F(FinestraProgrammaInvio, ImportoIllegibileMessaggioDelloScrittoreEFinestraUsabile)
{
    QTemporaryDir uscita;
    w->impostaCartella(uscita.path());
    w->cmdseltutti_Click();
    w->Text1[1]->setText(QStringLiteral("01"));
    // The supplier code is typed straight into the box here, without going through the code list.
    w->Text1[0]->setText(QStringLiteral("004"));
    w->Check1[SezST]->setChecked(true);
    w->cmdgenera_Click();
    ASSERT_EQ(m.shown().size(), 1u);
    // The message has three lines separated by carriage returns: the error, the section being
    // created, and the declaration with the field and element at fault.
    EXPECT_EQ(m.shown()[0].text.split(QLatin1Char('\r')),
              (QStringList{"13 Tipo non corrispondente", "Creazione quadro ST - Contattare Trevalon servizi",
                           "Dichiarazione 001 RSSMRA70A01H501S, campo ST_2 (elemento ST002002)"}));
    // Hidden files are listed too, so a partial or temporary file left behind by the failed run
    // would also fail the check.
    EXPECT_TRUE(QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The window is usable and keeps its choices: the amount mended, the same run goes through.
    EXPECT_EQ(w->List2->count(), 1);
    EXPECT_TRUE(w->FrameTutti->isEnabled());
    EXPECT_TRUE(w->chiusuraConsentita());
    // Only the archive is corrected. The second run uses the selection, codes and ticks left by
    // the first, which a failed run must not reset.
    a.db().execute(QStringLiteral("UPDATE QUADROST SET ST_2 = 12.5"));
    m.clear();
    qputenv("KV770_PDF", QFile::encodeName(uscita.path() + QStringLiteral("/pdf")));
    w->cmdgenera_Click();
    qunsetenv("KV770_PDF");
    EXPECT_TRUE(QFile::exists(percorsoFileInvio(uscita.path(), 1))) << m.texts().join(QLatin1Char('\n'));
}

} // namespace

namespace {

// A letter where an amount or a count is due in a self-employment or an
// employee-income certification: the quadro writer's message, no file, and
// the window usable for the same run once the value is mended.
struct GuastoCertificazione {
    const char *nome;
    // Index of the box in Check1 to be ticked, the only one among the sections for that case.
    int sezione;
    // SQL statement that plants the unreadable value; rimedio is the one that puts a readable
    // value in the same column.
    const char *guasto;
    const char *rimedio;
    // The lines expected in the message, in order, once it is split at the carriage returns.
    QStringList messaggio;
};

TEST_F(FinestraProgrammaInvio, CertificazioneIllegibileMessaggioDelloScrittoreEFinestraUsabile)
{
    const QString P1 = QStringLiteral("BNCLGU80B02F205X");
    // Mends the amount that the fixture leaves unreadable, so the value planted by each case is
    // the only one at fault.
    a.db().execute(QStringLiteral("UPDATE QUADROST SET ST_2 = 12.5"));
    a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", P1}, {"APARC_1", "Bianchi"}});
    a.aggiungi(QStringLiteral("QUADROLAUT"),
               {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1}, {"SEQ", 1}, {"LAUT_1", "A"}});
    a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", P1}, {"PERC_11", "D"}});
    for (int k = 1; k <= 4; ++k)
        a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k),
                   {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", P1}, {"SEQ", 1}});
    // The cover page counts the two payees, as the certifications' stores do.
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = '1', FR_44 = '1' WHERE CODAZI = '001'"));
    // The values differ in kind: a word, a count with a letter in it, and '10O', which ends in the
    // letter O and not in a zero. The last two fall in the same table and part, so the field named
    // in the message tells them apart.
    const GuastoCertificazione casi[] = {
        {"lavoroAutonomo", SezAutonomo, "UPDATE QUADROLAUT SET LAUT_4 = 'cento'", "UPDATE QUADROLAUT SET LAUT_4 = 100",
         {"13 Tipo non corrispondente", "Creazione lavoro autonomo - Contattare Trevalon servizi",
          "Dichiarazione 001 RSSMRA70A01H501S, campo LAUT_4 (elemento AU001019), percipiente BNCLGU80B02F205X"}},
        {"lavoroDipendenteFamiliari", SezDipendente, "UPDATE QUADROLDIP3 SET LDIP3_24 = '0A'",
         "UPDATE QUADROLDIP3 SET LDIP3_24 = '05'",
         {"13 Tipo non corrispondente", "Creazione lavoro dipendente parte 3 - Contattare Trevalon servizi",
          "Dichiarazione 001 RSSMRA70A01H501S, campo LDIP3_24 (DC001026), percipiente BNCLGU80B02F205X"}},
        {"lavoroDipendenteImporto", SezDipendente, "UPDATE QUADROLDIP3 SET LDIP3_9 = '10O'",
         "UPDATE QUADROLDIP3 SET LDIP3_9 = 100",
         {"13 Tipo non corrispondente", "Creazione lavoro dipendente parte 3 - Contattare Trevalon servizi",
          "Dichiarazione 001 RSSMRA70A01H501S, campo LDIP3_9 (DC001011), percipiente BNCLGU80B02F205X"}},
    };
    for (const GuastoCertificazione &k : casi) {
        SCOPED_TRACE(k.nome);
        // A new folder for each case: the file made by the previous one would break the check for
        // an empty folder and could pass for this one's output.
        QTemporaryDir uscita;
        w->impostaCartella(uscita.path());
        // The good run that closes each case resets the window, so selection, codes and ticks are
        // set again every time.
        w->cmdseltutti_Click();
        w->Text1[1]->setText(QStringLiteral("01"));
        w->Text1[0]->setText(QStringLiteral("004"));
        // Walks all the sections from SezDipendente to SezSX and leaves just one ticked, so no
        // other section's writer can raise the message.
        for (int s = SezDipendente; s <= SezSX; ++s)
            w->Check1[size_t(s)]->setChecked(s == k.sezione);
        a.db().execute(QString::fromLatin1(k.guasto));
        m.clear();
        w->cmdgenera_Click();
        ASSERT_EQ(m.shown().size(), 1u) << m.texts().join(QLatin1Char('\n'));
        EXPECT_EQ(m.shown()[0].text.split(QLatin1Char('\r')), k.messaggio);
        EXPECT_TRUE(QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(w->List2->count(), 1);
        EXPECT_TRUE(w->FrameTutti->isEnabled());
        EXPECT_TRUE(w->chiusuraConsentita());
        // The mended value serves the next case as well, since all the cases share one archive.
        a.db().execute(QString::fromLatin1(k.rimedio));
        m.clear();
        qputenv("KV770_PDF", QFile::encodeName(uscita.path() + QStringLiteral("/pdf")));
        // Nothing is chosen again before this run: it succeeds only if the failed one has kept the
        // screen's choices.
        w->cmdgenera_Click();
        qunsetenv("KV770_PDF");
        EXPECT_TRUE(QFile::exists(percorsoFileInvio(uscita.path(), 1))) << m.texts().join(QLatin1Char('\n'));
    }
}

} // namespace
