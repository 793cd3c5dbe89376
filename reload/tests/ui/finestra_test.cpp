// The window of KVRELOAD on the offscreen display: the file screen, the
// list of declarations, the target panel and the messages of a reload.
#include "reload/tests/filediprova.h"
#include "reload/ui/finestraricarica.h"

#include "platform/settings.h"
#include "platform/ui/filteredlineedit.h"
#include "reload/ricarica.h"
#include "shared/percorsi.h"
#include "testsupport/fotografia.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

using namespace kv;
using namespace kv::test;

namespace {

// Every test reuses this code as the key that ties file records, list rows, messages and archive
// rows together.
const QString CFD = QStringLiteral("RSSMRA70A01H501U");
const QString CAPTION = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Importa file dichiarazioni");

// Fixture around the real window, with a throwaway archive `a` and a message recorder `m` behind
// it. A test writes a file into the archive folder, confirms its name on the file screen, opens a
// row of List1, and confirms again on the target panel.
class Finestra : public FinestraDiProva<FinestraRicarica> {
protected:
    Finestra() : FinestraDiProva(CAPTION)
    {
        // Set before avvia(), because the tests give bare file names and expect the window to look
        // in this folder from the start.
        contesto.percorsi.PercorsoArchivi = a.cartella();
        avvia();
    }
    // Wraps the body between the A and Z records, so the first record a body adds is record 2 of
    // the file. Error messages count records the same way.
    void scriviFile(const QString &nome, const std::function<void(FileDiProva &)> &corpo)
    {
        FileDiProva f;
        f.A();
        corpo(f);
        f.Z();
        f.scrivi(a.cartella() + QLatin1Char('/') + nome);
    }
    // Smallest file that loads without messages: A, B, one E record with two ST elements, and Z,
    // four records in all.
    void fileNormale()
    {
        scriviFile(QStringLiteral("MOD77003.001"), [](FileDiProva &f) {
            f.B(CFD, {{113, "ROSSI"}, {137, "MARIO"}, {420, "M"}});
            f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002"), num("ST002002", "100")});
        });
    }
    // Index 0 confirms the file name; index 1 of the same handler confirms the target panel. The
    // read is finished when the call returns, so tests check the result on the next line.
    void conferma(const QString &nome)
    {
        w->Text1->setText(nome);
        w->CmdConferma_Click(0);
    }
};

TEST_F(Finestra, IlFileLettoMostraLeDichiarazioniInRigheDi106Caratteri)
{
    fileNormale();
    conferma(QStringLiteral("mod77003.001"));   // found ignoring case
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('\n');
    EXPECT_FALSE(w->FrameRichiesta->isVisible());
    EXPECT_TRUE(w->FrameDich->isVisible());
    ASSERT_EQ(w->List1->count(), 1);
    EXPECT_EQ(w->List1->riga(0).size(), 106);
    EXPECT_TRUE(w->List1->riga(0).startsWith("- Dic. da acquisire - " + CFD + " ROSSI"));
    EXPECT_EQ(w->Label7->font().family(), w->List1->font().family());
    EXPECT_FALSE(w->Label5->isVisible());
}

// A disk that opens inside a declaration begun on a disk not read: the
// user is told which one and to read that disk first; the declarations the
// disk holds whole are listed.
TEST_F(Finestra, UnDiscoCheContinuaUnaDichiarazioneLoDiceEMostraLeAltre)
{
    const QString altro = QStringLiteral("VRDGPP60A01F205Z");
    scriviFile(QStringLiteral("DISCO2.001"), [&](FileDiProva &f) {
        // This G record has no B record for CFD before it in the file, which makes it the tail of
        // a declaration begun elsewhere. The second code has its own B and is therefore listed.
        f.elementi('G', CFD, 3, "BNCLGU80B02F205X", {num("DB001001", "10")});
        f.B(altro, {{113, "VERDI"}});
        f.elementi('G', altro, 1, "BNCLGU80B02F205X", {el("DA001002", "BIANCHI"), num("DB001001", "20")});
    });
    conferma(QStringLiteral("DISCO2.001"));
    ASSERT_EQ(m.shown().size(), 1);
    EXPECT_EQ(m.texts()[0], "La dichiarazione del dichiarante " + CFD + " continua dal disco precedente: leggere prima "
                            "quel disco. Le altre dichiarazioni del file DISCO2.001 sono state lette.");
    // An exclamation, not the critical icon of a malformed file: the read goes on and what is
    // whole can still be imported.
    EXPECT_EQ(m.shown()[0].icon, Icon::Exclamation);
    ASSERT_EQ(w->List1->count(), 1);
    EXPECT_TRUE(w->List1->riga(0).startsWith("- Dic. da acquisire - " + altro + " VERDI"));
}

TEST_F(Finestra, NomeMancanteFileInesistenteEFileGuasto)
{
    // A name of blanks alone counts as no name, so it gets the "Inserire nome" message and not the
    // missing file one.
    conferma(QStringLiteral("   "));
    conferma(QStringLiteral("manca.001"));
    scriviFile(QStringLiteral("ROTTO.001"), [](FileDiProva &f) {
        f.B(CFD, {{113, "ROSSI"}});
        // A value starting with "+" continues the element before it. Here it opens the H record
        // and the record before is a B, so there is nothing to join: A is 1, B is 2, and the error
        // names record 3, element 1.
        f.elementi('H', CFD, 1, "BNCLGU80B02F205X", {el("AU001002", "+A")});
    });
    conferma(QStringLiteral("ROTTO.001"));
    const QStringList t = m.texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0], "Inserire nome file da importare");
    EXPECT_EQ(t[1], "Il file " + (a.cartella() + "/manca.001") + "\r\rNon esiste...inserire nome file corretto");
    EXPECT_EQ(t[2], "Il file ROTTO.001 non e' nel tracciato ministeriale: record 3 elemento 1: continuazione \"+\" senza "
                    "l'elemento che continua");
    EXPECT_EQ(m.shown()[2].icon, Icon::Critical);
    EXPECT_TRUE(w->FrameRichiesta->isVisible());
    // Records 1 and 2 were well formed, yet nothing of the refused file may stay in the table.
    EXPECT_EQ(a.conta("SUPPMAGNETICO"), 0);
}

TEST_F(Finestra, UnaNuovaDichiarazioneVieneAcquisitaEMarcata)
{
    fileNormale();
    conferma(QStringLiteral("MOD77003.001"));
    apri(0);
    EXPECT_TRUE(w->FrameSelezCaric->isVisible());
    // With no declaration of the same code in the archive, the list holds this sentence in place
    // of a row to pick.
    EXPECT_EQ(w->List2->riga(0), "Nessuna dichiarazione presente con stesso C.F.");
    EXPECT_FALSE(w->CmdSelPrec[0]->isVisible());
    // Typed as keystrokes so that the field's filter acts on them: the letter is dropped and "1"
    // is left. The comparison trims, so blanks around the digit don't matter.
    digita(w->Text2, "1a");
    EXPECT_EQ(w->Text2->text().trimmed(), "1");
    // Forget earlier messages, so that the count below covers the confirmation alone.
    m.clear();
    w->CmdConferma_Click(1);
    ASSERT_EQ(m.texts().size(), 1) << m.texts().join('\n');
    EXPECT_EQ(m.texts()[0], "Dichiarazione:" + CFD + " ROSSI                    M. acquisita");
    EXPECT_FALSE(w->FrameSelezCaric->isVisible());
    // Both states take 22 characters ("ACQUISITA" is padded with blanks), so the code after them
    // stays in the same column when the row changes.
    EXPECT_TRUE(w->List1->riga(0).startsWith("- Dic. ACQUISITA    - " + CFD));
    // The "1" typed in the panel is stored as company code '001', padded to three digits.
    EXPECT_EQ(a.conta("QUADROST", "CODAZI = '001'"), 1);
    m.clear();
    // An acquired row stays in the list, but opening it again only gives a message, so one
    // declaration isn't loaded twice from the same read.
    apri(0);
    EXPECT_EQ(m.texts(), QStringList{"Dichiarazione " + CFD + " ROSSI                    M. gia' acquisita"});
}

TEST_F(Finestra, SovrascrivereChiedeConfermaConLeOpzioni)
{
    // An archive row with the same code as the file is what makes the panel offer 004 as a
    // declaration to overwrite.
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "004"}, {"CFD", CFD}, {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    fileNormale();
    conferma(QStringLiteral("MOD77003.001"));
    apri(0);
    EXPECT_TRUE(w->List2->riga(0).startsWith("004 " + CFD + " ROSSI M."));
    w->List2->seleziona(0);
    w->List2_DblClick();
    EXPECT_EQ(w->Text2->text(), "004");
    // The append option for ST must show up in the wording of the question, so the user sees what
    // will happen to the existing rows before answering.
    w->Check1->setChecked(true);
    m.clear();
    // The answer is queued before the click, because the question is asked and answered inside the
    // handler.
    m.answer(Answer::No);
    w->CmdConferma_Click(1);
    ASSERT_EQ(m.shown().size(), 1);
    EXPECT_EQ(m.shown()[0].icon, Icon::Question);
    EXPECT_TRUE(m.texts()[0].contains("Righi quadro ST verranno accodati a quelli esistenti"));
    // Answering No leaves the panel open for another choice and writes nothing.
    EXPECT_TRUE(w->FrameSelezCaric->isVisible());
    EXPECT_EQ(a.conta("QUADROST"), 0);
}

TEST_F(Finestra, UnaDichiarazioneRifiutataRestaDaAcquisireEIlProgrammaProsegue)
{
    scriviFile(QStringLiteral("MOD77003.001"), [](FileDiProva &f) {
        f.B(CFD, {{157, "SOCIETA"}});
        // "1A" is not an amount, so the load fails in section SX, after the B record has been
        // accepted as valid.
        f.elementi('F', CFD, 1, QString(), {num("SX001001", "1A")});
    });
    conferma(QStringLiteral("MOD77003.001"));
    apri(0);
    w->Text2->setText("9");
    m.clear();
    w->CmdConferma_Click(1);
    ASSERT_EQ(m.shown().size(), 1);
    EXPECT_EQ(m.shown()[0].title, "Caricamento Quadro SX");
    EXPECT_EQ(m.texts()[0], "Errore N.:13 Importo non valido nell'elemento SX001001 per il campo SX_1: \"1A\"\r\rCaricamento "
                            "Quadro SX (record F del file) dichiarazione:\r" + CFD + " SOCIETA\r\rDichiarazione non acquisita: l'archivio "
                            "non e' stato modificato");
    // A declaration goes in whole or not at all: the front page from the valid B record must be
    // gone too.
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 0);
    EXPECT_TRUE(w->List1->riga(0).startsWith("- Dic. da acquisire - "));
    // The refusal to close during a load has to be lifted on the failure path as well, or the
    // window could no longer be closed.
    EXPECT_TRUE(w->chiusuraConsentita());
}

// While a declaration loads the close box is refused and the progress
// label names each section.
class Osservatore : public QObject {
public:
    explicit Osservatore(FinestraRicarica *w) : m_w(w) {}
    // Samples the window from inside the load: paint events of the label arrive while
    // CmdConferma_Click is still running, the only moment at which a test can see the intermediate
    // state. Returning false lets the label paint as usual.
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Paints with an empty label are skipped, as they name no section.
        if (e->type() == QEvent::Paint && !m_w->Label14->text().isEmpty()) {
            etichette << m_w->Label14->text();
            chiusure << m_w->chiusuraConsentita();
        }
        return false;
    }
    // The two lists grow together: entry i of one was taken at the same paint as entry i of the
    // other.
    QStringList etichette;
    QList<bool> chiusure;

private:
    FinestraRicarica *m_w;
};

TEST_F(Finestra, DuranteIlCaricamentoLaChiusuraERifiutata)
{
    fileNormale();
    conferma(QStringLiteral("MOD77003.001"));
    apri(0);
    w->Text2->setText("1");
    // Installed only once the panel is open, and removed right after the click, so the samples
    // belong to the load alone.
    Osservatore o(w);
    w->Label14->installEventFilter(&o);
    w->CmdConferma_Click(1);
    w->Label14->removeEventFilter(&o);
    // Without this, a load that never repainted would pass the closing check below on an empty
    // list.
    ASSERT_FALSE(o.etichette.isEmpty());
    EXPECT_TRUE(o.etichette.contains("Quadro ST in caricamento - " + CFD + " ROSSI                    M. -"))
        << o.etichette.join('\n');
    EXPECT_FALSE(o.chiusure.contains(true));
    EXPECT_TRUE(w->chiusuraConsentita());
}

TEST_F(Finestra, LaGuidaEIlRitornoAlleSelezioni)
{
    w->Command1_Click();
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_EQ(m.texts()[0],
              "Note per il ricarico\r\r1 - Selezionare dalla lista la dichiarazione che si vuole sovrascrivere  oppure "
              "attribuire un nuovo codice azienda per crearne una nuova\r2 - Se si vuole accodare ai dati ST LAVDIP e "
              "LAVAUT gia' presenti quelli in ricarico, abilitare il check corrispondente. In caso contrario la procedura "
              "sostituira' gli eventuali dati esistenti con i dati in ricarico\rN.B. Il quadro SX, se presente, viene "
              "sempre sostituito");
    fileNormale();
    conferma(QStringLiteral("MOD77003.001"));
    w->CmdSelPrec_Click(0);
    EXPECT_TRUE(w->FrameRichiesta->isVisible());
    EXPECT_FALSE(w->FrameDich->isVisible());
    EXPECT_EQ(w->Label6->text(), " " + a.cartella() + "/");
    // A drive whose medium is not there is refused, back to the archive.
    w->impostaCartella(a.cartella() + "/..");
    w->Drive1->addItem("/media/FLOPPY-ASSENTE", "/media/FLOPPY-ASSENTE");
    m.clear();
    // Selecting the entry just added fires the drive change, as a user's choice would.
    w->Drive1->setCurrentIndex(w->Drive1->count() - 1);
    EXPECT_EQ(m.texts(), QStringList{"Nessun supporto nel drive /media/FLOPPY-ASSENTE"});
    // The folder had been moved to the parent just before, so finding the archive here shows that
    // the refusal really put it back.
    EXPECT_EQ(w->PercorsoImport, a.cartella() + "/");
    EXPECT_EQ(w->Drive1->currentIndex(), 0);
    // A double click on a folder opens it, on ".." goes back.
    QDir(a.cartella()).mkdir("Dischi");
    // Set again after the mkdir, so that the folder list is read with "Dischi" in it.
    w->impostaCartella(a.cartella());
    w->Dir1->setCurrentItem(w->Dir1->findItems("Dischi", Qt::MatchExactly).value(0));
    w->Dir1_DblClick();
    EXPECT_EQ(w->PercorsoImport, a.cartella() + "/Dischi/");
    // Inside the subfolder, row 0 is the ".." entry.
    w->Dir1->setCurrentRow(0);
    w->Dir1_DblClick();
    EXPECT_EQ(w->PercorsoImport, a.cartella() + "/");
    std::vector<std::string> errori;
    controllaDisposizione(w->FrameRichiesta, errori);
    // front() on an empty vector would be undefined, but the streamed message is evaluated only
    // when the expectation fails, and then there is an error to show.
    EXPECT_TRUE(errori.empty()) << errori.front();
}

// While a file is read the close box is refused too, and the progress bar
// moves with the records read.
class OsservatoreLettura : public QObject {
public:
    explicit OsservatoreLettura(FinestraRicarica *w) : m_w(w) {}
    // Unlike the observer of the load, this one keeps every paint, since any value of the bar is
    // meaningful.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            valori << m_w->Avanzamento->value();
            chiusure << m_w->chiusuraConsentita();
        }
        return false;
    }
    QList<int> valori;
    QList<bool> chiusure;

private:
    FinestraRicarica *m_w;
};

TEST_F(Finestra, DuranteLaLetturaLaChiusuraERifiutata)
{
    fileNormale();
    // Must be in place before conferma(), which does the whole read before it returns.
    OsservatoreLettura o(w);
    w->Avanzamento->installEventFilter(&o);
    conferma(QStringLiteral("MOD77003.001"));
    w->Avanzamento->removeEventFilter(&o);
    ASSERT_FALSE(o.valori.isEmpty());
    EXPECT_EQ(o.valori.last(), 4);   // the file's four records
    EXPECT_FALSE(o.chiusure.contains(true));
    EXPECT_TRUE(w->chiusuraConsentita());
    EXPECT_FALSE(w->Avanzamento->isVisible());
}

// Messages that put the next disk in the drive when asked to.
class DischiDiProva : public Messages {
public:
    // Plays the user at the floppy drive. All texts are recorded; the request for the next disk
    // swaps the file before OK is returned, so the window finds the new disk when it goes on.
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        testi << text;
        if (text == QLatin1String("Inserire floppy successivo e premere OK") && !dischi.isEmpty()) {
            // QFile::copy doesn't overwrite, so the old disk's file has to go first. The next one
            // takes the same name.
            QFile::remove(unita);
            QFile::copy(dischi.takeFirst(), unita);
        }
        // With no answers queued a question gets No, so the one about further floppies can't
        // repeat forever.
        if (buttons == Buttons::YesNo)
            return risposte.isEmpty() ? Answer::No : risposte.takeFirst();
        return Answer::Ok;
    }
    // Full path of the file in the drive, not its folder.
    QString unita;
    QStringList dischi;
    QList<Answer> risposte;
    QStringList testi;
};

TEST_F(Finestra, UnFileSuDueDischiDaLoStessoArchivioDelFileIntero)
{
    QTemporaryDir cartella;
    const QString impostazioni = cartella.filePath("LUMPAGHE.ini");
    // The variable sends the settings to a temporary file for this test. It must be set before
    // Settings::write below; the old value is kept to be put back at the end.
    const QByteArray prima = qgetenv("KV770_SETTINGS");
    qputenv("KV770_SETTINGS", impostazioni.toUtf8());
    const QString floppy = cartella.filePath("FLOPPY");
    QDir().mkpath(floppy);
    Settings::write(kChiaveRegistro, "FLOPPY", floppy);

    FileDiProva intero;
    intero.A();
    intero.B(CFD, {{157, "SOCIETA DI PROVA"}});
    QStringList pieni;
    // 74 amounts plus the text make 75 elements, with the text last, so that its value breaks off
    // at the end of one record and resumes with "+" at the start of the next.
    for (int i = 0; i < 74; ++i)
        pieni << num("DB001001", "1");
    pieni << el("DA001006", "SAN GIOVANNI IN ");
    intero.elementi('G', CFD, 1, "BNCLGU80A01F205X", pieni);
    intero.elementi('G', CFD, 1, "BNCLGU80A01F205X", {el("DA001006", "+PERSICETO"), el("DA001002", "BIANCHI")});
    intero.elementi('H', CFD, 1, QString(), {el("AU001002", "SMITH"), num("AU001019", "10")});
    intero.Z();
    // The records of the whole file are A 0, B 1, G 2, G 3, H 4, Z 5. The first disk takes 1 and
    // 2, the second 3 and 4, each between an A and Z of its own, so the cut falls in the middle of
    // the split name.
    FileDiProva d1, d2;
    d1.A();
    d1.m_record << intero.m_record[1] << intero.m_record[2];
    d1.Z();
    d2.A();
    d2.m_record << intero.m_record[3] << intero.m_record[4];
    d2.Z();
    d1.scrivi(floppy + "/MOD77003.001");
    d2.scrivi(cartella.filePath("DISCO2"));

    DischiDiProva dischi;
    dischi.unita = floppy + "/MOD77003.001";
    dischi.dischi << cartella.filePath("DISCO2");
    // Yes brings in the second disk, No after it ends the file: hence the three messages expected
    // below.
    dischi.risposte << Answer::Yes << Answer::No;
    contesto.messaggi = &dischi;
    w->impostaCartella(floppy);
    conferma("MOD77003.001");
    EXPECT_EQ(dischi.testi, (QStringList{"Il file in caricamento continua su altri floppy ?",
                                         "Inserire floppy successivo e premere OK",
                                         "Il file in caricamento continua su altri floppy ?"}));
    ASSERT_EQ(w->List1->count(), 1);
    apri(0);
    w->Text2->setText("1");
    w->CmdConferma_Click(1);
    EXPECT_TRUE(dischi.testi.last().endsWith(" acquisita")) << dischi.testi.last();
    // The window must stop pointing at `dischi`, a local that dies with this test.
    contesto.messaggi = &m;

    // The same file read whole into another archive.
    ArchivioDiProva altro;
    intero.scrivi(altro.cartella() + "/MOD77003.001");
    // The reference goes through the loading classes without the window: inizia() first, then the
    // file, then the import under the same code 001, so the two archives can be compared table by
    // table.
    ricarica::Caricamento c(altro.db());
    c.inizia();
    ASSERT_FALSE(c.caricaFile(altro.cartella() + "/MOD77003.001"));
    ricarica::OpzioniRicarica o;
    o.cfd = CFD;
    o.codazi = "001";
    ricarica::RicaricaDichiarazione(altro.db(), o).esegui();
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), fotografia(altro.db(), tabelleArchivio()));
    // "SAN GIOVANNI IN " and "+PERSICETO" join without the plus; the blank at the end of the first
    // piece must survive the change of disk.
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_5", "1 = 1").toText(), "SAN GIOVANNI IN PERSICETO");
    EXPECT_EQ(a.conta("QUADROLAUT"), 1);

    // qgetenv returns an empty array for a variable that is not set, so empty means removing it
    // again.
    if (prima.isEmpty())
        qunsetenv("KV770_SETTINGS");
    else
        qputenv("KV770_SETTINGS", prima);
}

} // namespace
