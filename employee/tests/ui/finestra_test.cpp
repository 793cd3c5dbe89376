// The window of KVEMPLOY on the offscreen display: the main paths as a user
// walks them.
#include "employee/tests/archiviodipendenti.h"
#include "employee/ui/finestradipendenti.h"
#include "shared/numbers.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "testsupport/finestradiprova.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kTitolo =
    q(" Gestione Modello 770/2003 (Semplificato) - Certificazioni Lavoro dipendente / Assimilati /Assistenza fiscale");
const QString kSalvare = q("Sono state effettuate delle variazioni\rSalvare ?");

class SchermoDipendenti : public FinestraDiProva<FinestraDipendenti, ArchivioDipendenti> {
protected:
    SchermoDipendenti() : FinestraDiProva(kTitolo) { a.ritorno(); }

    // Opens the declarant's company, then payee `cfp`.
    void apriPercettore(const QString &cfp, int azienda = 0)
    {
        avvia();
        apri(azienda);
        ASSERT_TRUE(w->FrmSelezione[1]->isVisible());
        for (int i = 0; i < w->List2->count(); ++i)
            if (w->List2->riga(i).mid(4, 16) == cfp) {
                w->List2->seleziona(i);
                w->List2_Click();
                return;
            }
        FAIL() << "percettore assente";
    }
    void apriCertificazione(int riga)
    {
        w->List3->seleziona(riga);
        w->List3_DblClick();
    }
    void scriviCasella(int r, int n, const char *testo)
    {
        FilteredLineEdit *b = w->Text(r, n);
        ASSERT_NE(b, nullptr) << r << "_" << n;
        w->Frmmoduli[size_t(catalogoQuadroLdip(r)[n].pagina - 1)]->show();
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, testo);
    }
};

} // namespace

TEST_F(SchermoDipendenti, NuovaCertificazioneSuQuattroPagineMemorizzataERiaperta)
{
    apriPercettore(kP1);
    ASSERT_EQ(w->List3->count(), 1);
    apriCertificazione(0);
    EXPECT_EQ(w->paginaCorrente(), 1);
    EXPECT_TRUE(w->Frmbottoni->isVisible());
    EXPECT_EQ(w->LabCertifDip->text(), q("NUOVA"));
    EXPECT_FALSE(w->cmdcertifprec->isEnabled());
    ASSERT_TRUE(fuocoA(w->Text(1, 1)));
    QTest::keyClicks(w->Text(1, 1), "1234,56");
    w->cmdavanti_Click();
    EXPECT_EQ(w->paginaCorrente(), 2);
    EXPECT_EQ(w->Text(1, 1)->text(), q("1234,56"));
    scriviCasella(2, 18, "99,5");
    scriviCasella(2, 19, "a");
    scriviCasella(3, 1, "b");
    scriviCasella(3, 232, "s");
    w->Check(3, ldip::mese(3))->click();
    scriviCasella(4, 65, "5");
    scriviCasella(4, 165, "3");
    w->Text(1, 1)->setFocus();
    EXPECT_EQ(w->Text(4, 165)->text(), q("03"));
    EXPECT_EQ(w->stato.variato, 1);
    w->cmdmemorizza_Click();
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(q("|"));
    EXPECT_EQ(w->stato.variato, 0);
    EXPECT_EQ(w->NUOVACERTIF, 0);
    ASSERT_EQ(w->List3->count(), 2);
    EXPECT_EQ(w->List3->currentRow(), 1);
    EXPECT_EQ(w->LabCertifDip->text(), q("00000001"));
    EXPECT_TRUE(w->cmdcertifprec->isEnabled());
    EXPECT_EQ(a.fr43(), q("1"));
    EXPECT_EQ(w->Text(2, 18)->text(), q("99,50"));
    EXPECT_EQ(w->Text(2, 19)->text(), q("A"));

    // Back to the payee screen and in again.
    w->cmdselprec_Click(0);
    EXPECT_TRUE(w->FrmSelezione[1]->isVisible());
    ASSERT_EQ(w->List3->count(), 2);
    apriCertificazione(1);
    EXPECT_EQ(w->Text(1, 1)->text(), q("1234,56"));
    EXPECT_EQ(w->Text(2, 18)->text(), q("99,50"));
    EXPECT_EQ(w->Text(3, 1)->text(), q("B"));
    EXPECT_EQ(w->Text(3, 231)->text(), q(""));
    EXPECT_EQ(w->Text(3, 232)->text(), q("S"));
    EXPECT_TRUE(w->Check(3, ldip::mese(3))->isChecked());
    EXPECT_EQ(w->Text(4, 65)->text(), q("05"));
    EXPECT_EQ(w->Text(4, 165)->text(), q("03"));
    EXPECT_EQ(w->stato.variato, 0);
}
