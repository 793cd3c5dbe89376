// The window of KVSNDOLD and KVFEEOLD on the offscreen display: the box
// that selects every row, the order buttons, the copy run with its
// counters, its messages and its print.
#include "../archiviorecupero.h"
#include "recovery/ui/finestrarecupero.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kv;
using test::q;

namespace {

const QString CF1 = QStringLiteral("RSSMRA70A01H501S");
const QString CF2 = QStringLiteral("BNCLRA80A41F205G");
const QString CF3 = QStringLiteral("VRDGPP75C15L219H");

// The window as the program builds it, on the previous year's archive of
// the test's folder.
template <TipoRecupero T>
class FinestraDiProgramma : public FinestraRecupero {
public:
    static inline QString cartella;
    explicit FinestraDiProgramma(Contesto &c) : FinestraRecupero(c, T, controlloKVPRIOR(cartella, T).archivio) {}
};

template <TipoRecupero T>
class Finestra : public test::FinestraDiProva<FinestraDiProgramma<T>, test::ArchivioRecupero> {
protected:
    Finestra() : test::FinestraDiProva<FinestraDiProgramma<T>, test::ArchivioRecupero>(
                     kPrefissoDidascalia + descrizioneRecupero(T).didascalia.trimmed())
    {
        FinestraDiProgramma<T>::cartella = this->a.cartella();
    }
    QStringList selezionate()
    {
        QStringList r;
        for (QListWidgetItem *i : this->w->List1->selectedItems())
            r << i->text();
        return r;
    }
};

class FinestraPercettori : public Finestra<TipoRecupero::Percettori> {
protected:
    FinestraPercettori()
    {
        a.percettorePrecedente(CF1, "ALFA", "");
        a.percettorePrecedente(CF2, "ZETA", "ANNA");
        a.percettorePrecedente(CF3, "BETA", "");
        avvia();
    }
};

class FinestraFornitori : public Finestra<TipoRecupero::Fornitori> {
protected:
    FinestraFornitori()
    {
        a.fornitorePrecedente("001", "1", {{"FORN_2", "ROSSI"}, {"FORN_3", "MARIO"}});
        a.fornitorePrecedente("002", "2", {{"FORN_12", "ALFA SPA"}});
        a.fornitorePrecedente("003", "3", {{"FORN_21", "ROMA"}, {"FORN_23", "VIA ROMA 1"}});
        a.fornitorePrecedente("004", "9", {{"FORN_2", "IGNOTO"}});
        a.aggiungi("ANAFORNMAGNETICO", {{"CODFORNITORE", "002"}, {"FORN_1", "2"}, {"FORN_12", "ALFA ATTUALE"}});
        avvia();
    }
};

TEST_F(FinestraPercettori, StartsOrderedByCodeWithNothingSelected)
{
    EXPECT_EQ(w->caricato(), 1);
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(w->List1->righe(), (QStringList{GestioneRecupero::rigaPercettore(CF2, "ZETA", "ANNA"),
                                              GestioneRecupero::rigaPercettore(CF1, "ALFA", ""),
                                              GestioneRecupero::rigaPercettore(CF3, "BETA", "")}));
    EXPECT_TRUE(selezionate().isEmpty());
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_TRUE(w->FrmAvanzamento->isHidden());
    EXPECT_EQ(w->Label8->text(), q(" 0"));
    EXPECT_EQ(w->Label9->text(), q(" 0"));
    EXPECT_EQ(w->Label10->text(), q(" 0"));
    EXPECT_EQ(w->Label1[1]->text(), q(" Codice fiscale - Cognome/nome o Denominazione"));
}

TEST_F(FinestraPercettori, SelectAllBox)
{
    w->List1->item(1)->setSelected(true);   // one chosen by hand stays selected
    w->List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    w->Check1->click();
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(selezionate().size(), 3);
    // The current row ends on the last, where the walk over the rows leaves it.
    EXPECT_EQ(w->List1->currentRow(), 2);
    EXPECT_TRUE(w->List1->isEnabled());
    // A click on a row deselects it; the box stays ticked.
    w->List1->item(1)->setSelected(false);
    EXPECT_EQ(selezionate().size(), 2);
    EXPECT_TRUE(w->Check1->isChecked());
    // Unticking reads the list again with nothing selected.
    a.percettorePrecedente(q("NWPRCP80A01H501X"), "NUOVO", "");
    w->Check1->click();
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(w->List1->count(), 4);
    EXPECT_TRUE(selezionate().isEmpty());
    EXPECT_TRUE(m.texts().isEmpty());
}

TEST_F(FinestraPercettori, OrderButtonsRebuildTheListAndClearTheBox)
{
    w->Check1->click();
    w->Option1[1]->click();
    EXPECT_EQ(w->List1->righe(), (QStringList{GestioneRecupero::rigaPercettore(CF1, "ALFA", ""),
                                              GestioneRecupero::rigaPercettore(CF3, "BETA", ""),
                                              GestioneRecupero::rigaPercettore(CF2, "ZETA", "ANNA")}));
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_TRUE(selezionate().isEmpty());
    w->List1->item(0)->setSelected(true);
    w->Option1[0]->click();
    EXPECT_TRUE(w->List1->righe()[0].startsWith(CF2));
    EXPECT_TRUE(selezionate().isEmpty());
}

TEST_F(FinestraPercettori, NothingSelectedKeepsTheWindowOpen)
{
    w->CmdImporta->click();
    EXPECT_EQ(m.texts(), QStringList{q("Nessun percettore selezionato per l'esportazione")});
    EXPECT_EQ(m.shown()[0].title, finestra->windowTitle());
    EXPECT_EQ(w->Label8->text(), q(" 0"));
    EXPECT_FALSE(w->List1->isHidden());
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_TRUE(w->archivioPrecedenteAperto());
    EXPECT_EQ(a.conta("PERCPARCELLE"), 0);
}

TEST_F(FinestraFornitori, SelectAllSelectsEveryRowAndEndsOnTheLast)
{
    // An empty list first: the box is ticked, no row, no message.
    w->List1->imposta({});
    w->Check1->click();
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(w->List1->currentRow(), -1);
    w->Check1->click();   // unticked: the list is read again (the sender of type 9 is not listed)
    ASSERT_EQ(w->List1->count(), 3);
    w->Check1->click();
    EXPECT_EQ(w->List1->selectedItems().size(), 3);
    EXPECT_EQ(w->List1->currentRow(), 2);
    EXPECT_TRUE(m.texts().isEmpty());
}

TEST_F(FinestraFornitori, ThreeSelectedOneExistingCountersMessageAndPrint)
{
    // Senders of an unknown type are not listed.
    EXPECT_EQ(w->List1->righe(), (QStringList{q("001 ROSSI MARIO"), q("002 ALFA SPA"), q("003 Caf sede di ROMA VIA ROMA 1")}));
    w->creaStampante = [] { return std::unique_ptr<Printer>(new RecordingPrinter); };
    w->Check1->click();
    w->CmdImporta->click();

    EXPECT_EQ(w->Label8->text(), q(" 3"));
    EXPECT_EQ(w->Label9->text(), q("2"));
    EXPECT_EQ(w->Label10->text(), q("1"));
    EXPECT_EQ(w->List2->righe(), QStringList{q("002  ")});
    EXPECT_EQ(m.texts(), QStringList{q("Importazione Completata. Verrà stampata una lista delle Anagrafiche non importate")});
    EXPECT_EQ(a.conta("ANAFORNMAGNETICO"), 3);
    EXPECT_EQ(a.campo("ANAFORNMAGNETICO", "FORN_12", "CODFORNITORE = '002'").toText(), q("ALFA ATTUALE"));
    // The run ends the program: the previous year's archive and the window closed.
    EXPECT_FALSE(w->archivioPrecedenteAperto());
    EXPECT_FALSE(finestra->isVisible());
    auto *p = dynamic_cast<RecordingPrinter *>(w->ultimaStampante());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->jobsEnded(), 1);
    EXPECT_EQ(p->textStrings().filter(q("002")), QStringList{q("002  ")});
}

TEST_F(FinestraFornitori, PrinterFailureIsShownAndTheCopiedRowsStay)
{
    w->creaStampante = [] {
        auto p = std::make_unique<RecordingPrinter>();
        p->failAfter(1);
        return std::unique_ptr<Printer>(std::move(p));
    };
    w->Check1->click();
    w->CmdImporta->click();
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[1].text, q("Errore N.484\rLa stampante non risponde\r\rNon e' possibile proseguire"));
    EXPECT_EQ(m.shown()[1].icon, Icon::Critical);
    EXPECT_EQ(a.conta("ANAFORNMAGNETICO"), 3);
    EXPECT_EQ(static_cast<RecordingPrinter *>(w->ultimaStampante())->jobsEnded(), 0);
    EXPECT_FALSE(finestra->isVisible());
}

TEST_F(FinestraFornitori, ACommitRefusedByAnotherWorkstationLeavesTheListUsable)
{
    // Another workstation reading the archive keeps the copy from committing.
    test::ArchivioDiProva altra(a.percorso());
    altra.db().markAsOtherWorkstation();
    altra.db().execute(q("BEGIN"));
    altra.db().execute(q("SELECT COUNT(*) FROM ANAFORNMAGNETICO"));
    w->Check1->click();
    w->CmdImporta->click();
    altra.db().execute(q("ROLLBACK"));
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_TRUE(m.shown()[0].text.contains(q("occupato"))) << m.shown()[0].text;
    EXPECT_EQ(a.conta("ANAFORNMAGNETICO"), 1);
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_FALSE(w->List1->isHidden());
    EXPECT_TRUE(w->FrmAvanzamento->isHidden());
    // Once the archive is free the same copy goes through.
    m.clear();
    w->Check1->setChecked(false);
    w->Check1->click();
    w->CmdImporta->click();
    EXPECT_EQ(a.conta("ANAFORNMAGNETICO"), 3);
    EXPECT_FALSE(finestra->isVisible());
}

TEST_F(FinestraFornitori, WithoutPrinterTheListIsAPdfFileTheMessageNames)
{
    QTemporaryDir pdf;
    qputenv("KV770_PDF", QFile::encodeName(pdf.path()));
    w->List1->item(1)->setSelected(true);
    w->CmdImporta->click();
    qunsetenv("KV770_PDF");
    const QStringList file = QDir(pdf.path()).entryList({q("*.pdf")});
    ASSERT_EQ(file.size(), 1);
    EXPECT_TRUE(QRegularExpression(q("^ANAGRAFICHE_NON_IMPORTATE \\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}\\.pdf$"))
                    .match(file[0])
                    .hasMatch())
        << file[0];
    EXPECT_GT(QFileInfo(QDir(pdf.path()).filePath(file[0])).size(), 0);
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[1].text, q("Stampa salvata nel file:\r") + QDir::toNativeSeparators(QDir(pdf.path()).filePath(file[0])));
    EXPECT_EQ(w->Label9->text(), q(" 0"));
    EXPECT_EQ(w->Label10->text(), q("1"));
}

} // namespace
