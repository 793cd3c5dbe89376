// The window of KVWITHHD on the offscreen display: a company chosen, a row
// entered, stored and opened again; a refused store; a row gone meanwhile;
// the row of the selected line deleted; a printer that fails; the listing
// to a PDF file when no printer is installed; the close box with unsaved
// changes.
#include "payments/tests/archivioquadrost.h"
#include "payments/ui/finestraquadrost.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kTitolo = kPrefissoDidascalia
                        + q("Gestione Quadro ST - Ritenute operate ,trattenute per assistenza fiscale e imposte sostitutive");
const QString kCfd = q("RSSMRA70A01H501S");
const QString kCfs = q("01234567890");

class Finestra : public test::FinestraDiProva<FinestraQuadroST, test::ArchivioQuadroST> {
protected:
    Finestra() : FinestraDiProva(kTitolo)
    {
        a.frontespizio(q("001"), kCfd, {{"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")}, {"FR_14", q("M")}});
        a.sostituto(q("002"), kCfs, q("001"), {{"ASOST_1", q("ALFA SRL")}});
    }
    void apriRiga(int i)
    {
        w->List2->seleziona(i);
        w->List2_Click();
        w->List2_DblClick();
    }
    void rigaValida()
    {
        digita(w->Text1(st::Mese), "3");
        digita(w->Text1(st::Anno), "2002");
        w->Text1(st::Ritenute)->setFocus();
        digita(w->Text1(st::Ritenute), "1234,5");
        digita(w->Text1(st::Tributo), "1001");
    }
};

TEST_F(Finestra, ScegliereInserireMemorizzareERiaprire)
{
    avvia();
    ASSERT_EQ(w->List1->righe().size(), 3);
    apri(2);   // the continuation line chooses the linked company above it
    EXPECT_TRUE(w->Frmmoduli->isVisible());
    EXPECT_EQ(w->LabAZIsost->text(), q(" 002"));
    EXPECT_EQ(w->LabAZI->text(), q(" 001"));
    EXPECT_EQ(w->List2->righe(), QStringList{GestioneQuadroST::kRigaInserimento});
    EXPECT_FALSE(w->Text1(st::Mese)->isEnabled());
    EXPECT_TRUE(w->CmdStLista->isEnabled());

    apriRiga(0);
    EXPECT_EQ(w->NuovaRiga, 1);
    EXPECT_TRUE(w->Text1(st::Mese)->isEnabled());
    EXPECT_FALSE(w->CmdCancella->isEnabled());
    EXPECT_FALSE(w->List2->isEnabled());
    EXPECT_FALSE(w->CmdStLista->isEnabled());
    rigaValida();
    EXPECT_EQ(w->stato.variato, 1);
    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(a.conta(q("QUADROST")), 1);
    EXPECT_EQ(a.fr45(q("001")), q("1"));
    ASSERT_EQ(w->List2->righe().size(), 2);
    EXPECT_TRUE(w->List2->isEnabled());
    EXPECT_FALSE(w->Text1(st::Mese)->isEnabled());
    EXPECT_EQ(w->stato.variato, 0);

    apriRiga(1);
    EXPECT_EQ(w->NuovaRiga, 0);
    EXPECT_EQ(w->Text1(st::Mese)->text(), q("03"));
    EXPECT_EQ(w->Text1(st::Anno)->text(), q("2002"));
    EXPECT_EQ(w->Text1(st::Ritenute)->text(), q("1234,50"));
    EXPECT_EQ(w->Text1(st::Tributo)->text(), q("1001"));
    EXPECT_TRUE(w->CmdCancella->isEnabled());

    // The note pick list adds a code once.
    w->CMDAPRILIST[0]->click();
    ASSERT_TRUE(w->framecodif->isVisible());
    w->framecodif->scegli(16);   // an explanation line of K
    EXPECT_EQ(w->Text1(st::Note)->text(), q("K"));
    w->CMDAPRILIST[0]->click();
    w->framecodif->scegli(14);
    EXPECT_EQ(w->Text1(st::Note)->text(), q("K"));
    w->cmdmemorizza->click();
    EXPECT_EQ(a.conta(q("QUADROST")), 1);
    EXPECT_EQ(a.campo(q("QUADROST"), q("ST_7"), q("1 = 1")).toText(), q("K"));
}

// Real keys in the row's boxes: a minus in "Ritenute operate", which takes
// only positive amounts, beeps wherever it is typed and never reaches the
// archive; a "+" opening the notes beeps; undo walks every key back to the
// loaded row and redo forward again.
TEST_F(Finestra, TastiRifiutatiSuonanoEAnnullaPercorreOgniTasto)
{
    avvia();
    apri(0);
    apriRiga(0);
    rigaValida();
    FilteredLineEdit *ritenute = w->Text1(st::Ritenute);
    int bip = 0;
    QObject::connect(ritenute, &FilteredLineEdit::beeped, [&] { ++bip; });
    QObject::connect(w->Text1(st::Note), &FilteredLineEdit::beeped, [&] { ++bip; });
    ritenute->setFocus();
    ritenute->selectAll();
    QTest::keyClick(ritenute, Qt::Key_Delete);
    digita(ritenute, "1000-");
    EXPECT_EQ(ritenute->text(), q("          1000"));
    EXPECT_EQ(bip, 1);
    QTest::keyClick(ritenute, Qt::Key_Home);
    QTest::keyClicks(ritenute, "-");
    EXPECT_EQ(bip, 2);
    digita(w->Text1(st::Note), "+K");
    EXPECT_EQ(w->Text1(st::Note)->text(), q("K"));
    EXPECT_EQ(bip, 3);
    w->cmdmemorizza->click();
    ASSERT_TRUE(m.shown().empty()) << m.texts().join('|');
    EXPECT_EQ(a.campo(q("QUADROST"), q("ST_2"), q("1 = 1")).toDouble(), 1000.0);

    // The stored row opened again: five keys, back to it and forward.
    apriRiga(1);
    ASSERT_EQ(ritenute->text(), q("1000,00"));
    ritenute->setFocus();
    digita(ritenute, "\b25,75");
    const QStringList passi = {q("1000,00"), q("             0"), q("             2"), q("            25"),
                               q("           25,"), q("          25,7"), q("         25,75")};
    EXPECT_EQ(ritenute->text(), passi.back());
    for (qsizetype i = passi.size() - 2; i >= 0; --i) {
        QTest::keyClick(ritenute, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ritenute->text(), passi[i]) << "undo " << i;
    }
    for (qsizetype i = 1; i < passi.size(); ++i) {
        QTest::keySequence(ritenute, QKeySequence::Redo);
        EXPECT_EQ(ritenute->text(), passi[i]) << "redo " << i;
    }
    EXPECT_EQ(bip, 3);
    // Left, the amount shows its mask; come back, undo still walks back to
    // the row as it was opened.
    w->Text1(st::Tributo)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(ritenute->text(), q("25,75"));
    ritenute->setFocus();
    QCoreApplication::processEvents();
    for (qsizetype i = passi.size() - 2; i >= 0; --i)
        QTest::keyClick(ritenute, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ritenute->text(), q("1000,00"));
}

TEST_F(Finestra, MemorizzazioneRifiutataRestaSullaRiga)
{
    avvia();
    apri(0);
    apriRiga(0);
    rigaValida();
    digita(w->Text1(st::Mese), "\b13");
    w->cmdmemorizza->click();
    ASSERT_EQ(m.texts(), QStringList{q("Periodo di rifemento 'MESE ERRATO'")});
    EXPECT_TRUE(w->Text1(st::Mese)->isMarkedInvalid());
    EXPECT_TRUE(w->Text1(st::Mese)->isEnabled());
    EXPECT_FALSE(w->List2->isEnabled());
    EXPECT_EQ(w->stato.errore, 1);
    EXPECT_EQ(a.conta(q("QUADROST")), 0);

    // "Ritorna lista": Yes stores again and fails again, so the row stays.
    m.clear();
    m.answer(Answer::Yes);
    w->cmdselprec[0]->click();
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_TRUE(w->Text1(st::Mese)->isEnabled());
    // The next check starts from normal boxes: the month passes, the year is refused.
    m.clear();
    digita(w->Text1(st::Mese), "\b\b5");
    digita(w->Text1(st::Anno), "\b1899");
    w->Text1(st::Mese)->markInvalid(true);   // still marked from before
    w->cmdmemorizza->click();
    EXPECT_EQ(m.texts(), QStringList{q("Periodo di riferimento 'ANNO NON VALIDO'")});
    EXPECT_FALSE(w->Text1(st::Mese)->isMarkedInvalid());
    EXPECT_TRUE(w->Text1(st::Anno)->isMarkedInvalid());
    // No drops the changes and goes back to the list.
    m.clear();
    m.answer(Answer::No);
    w->cmdselprec[0]->click();
    EXPECT_FALSE(w->Text1(st::Mese)->isEnabled());
    EXPECT_TRUE(w->List2->isEnabled());
    EXPECT_EQ(w->stato.errore, 0);
}

TEST_F(Finestra, RigaSparitaNelFrattempo)
{
    const auto seq = a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_2", 5.0}, {"ST_10", q("1001")}});
    avvia();
    apri(0);
    ASSERT_EQ(w->List2->righe().size(), 2);
    w->List2->seleziona(1);
    w->List2_Click();
    EXPECT_EQ(w->Text1(st::Ritenute)->text(), q("5,00"));
    a.db().execute(q("DELETE FROM QUADROST WHERE SEQ = ?"), {db::Value(seq)});
    w->List2_DblClick();
    EXPECT_EQ(m.texts(), QStringList{q("Riga non trovata in archivio")});
    EXPECT_EQ(w->List2->righe().size(), 1) ;
    EXPECT_TRUE(w->List2->isEnabled());
    EXPECT_FALSE(w->Text1(st::Mese)->isEnabled());
    EXPECT_EQ(w->Text1(st::Ritenute)->text(), q("0,00"));
}

TEST_F(Finestra, CancellaLaRigaDellaLineaScelta)
{
    const auto s1 = a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_2", 5.0}, {"ST_10", q("1001")}});
    const auto s2 = a.riga(q("001"), kCfd, kCfd, q("200202"), {{"ST_2", 6.0}, {"ST_10", q("1001")}});
    a.db().execute(q("UPDATE FRONTESPIZIO SET FR_45 = '1'"));
    avvia();
    apri(0);
    ASSERT_EQ(w->List2->righe().size(), 3);

    // A row clicked, then the insert line: the button stays enabled but the
    // selected line has no row, so nothing is deleted and nothing more said.
    w->List2->seleziona(1);
    w->List2_Click();
    EXPECT_TRUE(w->CmdCancella->isEnabled());
    w->List2->seleziona(0);
    w->List2_Click();
    m.answer(Answer::Yes);
    w->CmdCancella->click();
    EXPECT_EQ(m.texts(), QStringList{q("Vuoi cancellare la riga corrente")});
    EXPECT_EQ(a.conta(q("QUADROST")), 2);

    // The row clicked is deleted; the cover page's flag follows the last one.
    auto lineaDi = [this](std::int64_t seq) {
        const QStringList righe = w->List2->righe();
        for (int i = 0; i < righe.size(); ++i)
            if (GestioneQuadroST::seqDaRiga(righe[i]) == seq)
                return i;
        return -1;
    };
    for (const auto seq : {s2, s1}) {
        m.clear();
        ASSERT_GT(lineaDi(seq), 0);
        w->List2->seleziona(lineaDi(seq));
        w->List2_Click();
        m.answer(Answer::Yes);
        w->CmdCancella->click();
        EXPECT_EQ(m.texts(), (QStringList{q("Vuoi cancellare la riga corrente"), q("Cancellazione effettuata")}));
        EXPECT_EQ(a.conta(q("QUADROST"), QStringLiteral("SEQ = %1").arg(seq)), 0);
        EXPECT_EQ(a.fr45(q("001")), seq == s1 ? q("0") : q("1"));
        EXPECT_TRUE(w->List2->isEnabled());
        EXPECT_FALSE(w->CmdCancella->isEnabled());
    }
    EXPECT_EQ(w->List2->righe(), QStringList{GestioneQuadroST::kRigaInserimento});
}

TEST_F(Finestra, StampanteGuastaLaFinestraResta)
{
    a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_2", 5.0}, {"ST_10", q("1001")}});
    avvia();
    apri(0);
    int uccisi = 0;
    w->creaStampante = [&uccisi] {
        struct Guasta : RecordingPrinter {
            int *uccisi;
            explicit Guasta(int *u) : uccisi(u) { failAfter(10); }
            ~Guasta() override { *uccisi = jobsKilled(); }
        };
        return std::unique_ptr<Printer>(std::make_unique<Guasta>(&uccisi));
    };
    w->CmdStLista->click();
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_TRUE(m.texts()[0].startsWith(q("Errore N."))) << m.texts()[0];
    EXPECT_EQ(uccisi, 1);
    EXPECT_TRUE(w->CmdStLista->isEnabled());
    EXPECT_TRUE(w->List2->isEnabled());

    m.clear();
    w->creaStampante = [] { return std::unique_ptr<Printer>(std::make_unique<RecordingPrinter>()); };
    w->CmdStLista->click();
    EXPECT_EQ(m.texts(), QStringList{q("Stampa - Lista di controllo quadro ST .... Terminata")});
}

TEST_F(Finestra, SenzaStampanteIlMessaggioNominaIlFilePdf)
{
    a.riga(q("001"), kCfd, kCfd, q("200201"), {{"ST_2", 5.0}, {"ST_10", q("1001")}});
    avvia();
    // The window can be neither minimised nor maximised.
    EXPECT_FALSE(finestra->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(finestra->windowFlags() & Qt::WindowMaximizeButtonHint);
    apri(0);
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    qputenv("KV770_PDF", cartella.path().toUtf8());
    w->CmdStLista->click();   // the window's own printer
    qunsetenv("KV770_PDF");
    const QStringList file = QDir(cartella.path()).entryList(QDir::Files);
    ASSERT_EQ(file.size(), 1);
    EXPECT_TRUE(file[0].startsWith(q("Lista di controllo quadro ST "))) << file[0];
    EXPECT_EQ(m.texts(), QStringList{q("Stampa - Lista di controllo quadro ST .... Terminata\r\rStampa salvata nel file:\r")
                                     + QDir(cartella.path()).filePath(file[0])});
    EXPECT_TRUE(w->CmdStLista->isEnabled());
}

TEST_F(Finestra, ChiusuraConVariazioniChiede)
{
    avvia();
    apri(0);
    apriRiga(0);
    rigaValida();
    m.answer(Answer::Cancel);
    EXPECT_FALSE(w->chiusuraConsentita());
    EXPECT_EQ(m.texts(), QStringList{q("Sono state effettuate delle variazioni\rSalvare ?")});
    EXPECT_TRUE(w->Text1(st::Mese)->isEnabled());
    m.clear();
    m.answer(Answer::Yes);
    EXPECT_TRUE(w->chiusuraConsentita());
    EXPECT_EQ(a.conta(q("QUADROST")), 1);
}

} // namespace

namespace {

TEST_F(Finestra, DisposizioneDeiRiquadri)
{
    avvia();
    apri(0);
    test::controllaRiquadri(w, {w->FrmSelezione, w->Frmtestata, w->Frmmoduli});
}

} // namespace

namespace {

// The header shows the name as the list line holds it after its separating
// blank: a name of 60 characters shows its first 59.
TEST_F(Finestra, LaTestataMostraAlPiuCinquantanoveCaratteriDelNome)
{
    const QString nome = q("SOCIETA ") + QString(51, 'X') + q("Z");
    ASSERT_EQ(nome.size(), 60);
    a.frontespizio(q("004"), q("BNCLGU60B02F205D"), {{"FR_3", nome}});
    avvia();
    const QStringList righe = w->List1->righe();
    const int riga = int(righe.indexOf(QRegularExpression(q("^004 .*"))));
    ASSERT_GE(riga, 0);
    apri(riga);
    EXPECT_EQ(w->LabCOGNODENsost->text(), q(" ") + nome.left(59));
    EXPECT_EQ(w->LabAZIsost->text(), q(" 004"));
}

} // namespace
