// The window of KVIMPORT on the offscreen display: the seven rows after a
// run, a missing step file, no cover pages' file, a malformed file.
#include "import/tests/filediprova.h"
#include "import/ui/finestraimportazione.h"
#include "testsupport/finestradiprova.h"

using namespace kv;
using namespace kv::test;

namespace {

// The leading blank belongs to the title: the end message's title is compared with this exact
// text.
const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Importazione dati per mod.770/2003 da procedura Paghe");

// Messages that also note, at each one, whether the window would let
// itself be closed.
class MessaggiConChiusura : public ScriptedMessages {
public:
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        // The pointer is still null while the window is being started, so a message shown then is
        // passed on without being noted.
        if (finestra)
            chiudibile.push_back(finestra->chiusuraConsentita());
        return ScriptedMessages::show(text, title, icon, buttons);
    }
    FinestraImportazione *finestra = nullptr;
    std::vector<bool> chiudibile;
};

class SchermoImport : public FinestraDiProva<FinestraImportazione> {
protected:
    // The archive folder and the scripted messages go into the context before avvia() starts the
    // window. The window is handed to mc only afterwards, since w is what avvia() leaves ready.
    SchermoImport() : FinestraDiProva(kTitolo)
    {
        contesto.percorsi.PercorsoArchivi = a.cartella();
        contesto.messaggi = &mc;
        avvia();
        mc.finestra = w;
    }
    // Returns void because ASSERT_TRUE needs it. A file that cannot be opened ends this helper
    // only, and the test calling it goes on with the failure recorded.
    void scrivi(const Files &files)
    {
        for (const auto &[nome, dati] : files) {
            QFile f(a.cartella() + QLatin1Char('/') + nome);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(dati);
        }
    }
    QStringList files() const { return QDir(a.cartella()).entryList({QStringLiteral("*.TXT")}, QDir::Files); }
    // Label2 holds the titles from index 0 and the states from index 8, so step 0 has its title at
    // 0 and its state at 8, and step 6 its state at 14.
    QString stato(int passo) const { return w->Label2[size_t(passo + 8)]->text(); }
    QColor colore(int passo) const { return w->Label2[size_t(passo + 8)]->palette().color(QPalette::WindowText); }

    MessaggiConChiusura mc;
};

TEST_F(SchermoImport, StartsWithEveryRowToDo)
{
    for (int k = 0; k < import::kPassi; ++k) {
        EXPECT_EQ(stato(k), "Da Eseguire");
        EXPECT_EQ(colore(k), QColor(255, 0, 0));
        EXPECT_EQ(w->Label2[size_t(k)]->text(), import::titoliPassi()[size_t(k)]);
    }
    EXPECT_FALSE(w->Label3->isVisible());
}

TEST_F(SchermoImport, RowsAndColoursAfterARunWithAMissingStepFile)
{
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ");
    certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", "BNCLGUZZZZZZZZZZ");
    f.erase("QUADIP3.TXT");                         // step 5 lacks one of its four files
    // A lone line end makes a file that is there but holds no record, a different case from the
    // missing QUADIP3.TXT; both must leave their rows at "Non eseguita".
    f["PARCELLE.TXT"] = QByteArray("\r\n");         // no record
    f["QUADSX.TXT"] = "anything";
    scrivi(f);
    w->cmdconferma->click();
    // Exactly one message: steps that could not run show in their rows and raise no message of
    // their own.
    ASSERT_EQ(mc.texts(), QStringList{import::kMessaggioTerminato});
    EXPECT_EQ(mc.shown()[0].title, kTitolo);
    const char *attesi[] = {"Eseguita", "Non eseguita", "Eseguita", "Non eseguita", "Non eseguita", "Non eseguita", "Non eseguita"};
    for (int k = 0; k < import::kPassi; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(stato(k), QString::fromLatin1(attesi[k]));
        EXPECT_EQ(colore(k), stato(k) == "Eseguita" ? QColor(0, 255, 0) : QColor(255, 0, 0));
    }
    // The run clears every .TXT file, also those of steps not carried out and QUADSX.TXT, which no
    // layout names.
    EXPECT_TRUE(files().isEmpty()) << files().join(',').toStdString();
    EXPECT_FALSE(w->Label3->isVisible());
    EXPECT_TRUE(w->FrmACQUISIZIONE->isEnabled());
    // The end message came while the run still held the window.
    EXPECT_EQ(mc.chiudibile, std::vector<bool>{false});
    EXPECT_TRUE(w->chiusuraConsentita());
    EXPECT_EQ(a.conta("PERCETTORI"), 1);
}

// Row 0 differs from the others by one capital letter, so both spellings are pinned here. An empty
// file counts as present: the run goes ahead instead of stopping at the missing files' message.
TEST_F(SchermoImport, AnEmptyCoverPagesFileReadsNonEseguitaWithACapital)
{
    scrivi({{"FRONTE.TXT", QByteArray()}});
    w->cmdconferma->click();
    EXPECT_EQ(stato(0), "Non Eseguita");
    EXPECT_EQ(stato(1), "Non eseguita");
}

TEST_F(SchermoImport, WithoutTheCoverPagesFileTheFourParagraphMessage)
{
    scrivi({{"ANAGPERC.TXT", RecordDiProva(tracciatoPercettori()).metti("CFP", "X")}});
    w->cmdconferma->click();
    ASSERT_EQ(mc.shown().size(), 1u);
    EXPECT_EQ(mc.shown()[0].text, import::messaggioFilesMancanti());
    EXPECT_EQ(mc.shown()[0].icon, Icon::Information);
    EXPECT_EQ(mc.shown()[0].text.split(QStringLiteral("\r\r")).size(), 4);
    for (int k = 0; k < import::kPassi; ++k)
        EXPECT_EQ(stato(k), "Da Eseguire");
    // The run stops before touching anything: the payees' file stays for a later attempt, and its
    // table stays empty.
    EXPECT_EQ(files(), QStringList{"ANAGPERC.TXT"});
    EXPECT_EQ(a.conta("PERCETTORI"), 0);
}

TEST_F(SchermoImport, AMalformedFileIsNamedAndNothingChanges)
{
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    // One decimal point with two digits after it is neither a decimal comma nor a group of
    // thousands. The message counts positions from 1: 62 plus 14 characters ends at 75.
    f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).mettiDestra("LAUT_4", "12.50");
    scrivi(f);
    w->cmdconferma->click();
    ASSERT_EQ(mc.shown().size(), 1u);
    EXPECT_EQ(mc.shown()[0].icon, Icon::Critical);
    EXPECT_TRUE(mc.shown()[0].text.contains("PARCELLE.TXT, record 1, campo LAUT_4 (posizioni 62-75): '12.50' non e' un importo"));
    for (int k = 0; k < import::kPassi; ++k)
        EXPECT_EQ(stato(k), "Da Eseguire");
    // The cover page is well formed, yet it is not stored either: one bad field in another file
    // holds back the whole import.
    EXPECT_EQ(files().size(), 2);
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 0);
    EXPECT_TRUE(w->FrmACQUISIZIONE->isEnabled());
}

} // namespace
