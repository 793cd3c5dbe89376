// Typing into the entry boxes as the windows bind them to their catalogues:
// zero-filled boxes of every kind take a typed value, a key typed over a
// selection (a part of the value or all of it) replaces it and the keys
// after it follow the caret, and a pasted text is read as one value.
#include "shared/catalogofrontespizio.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrost.h"
#include "shared/ui/legamecampi.h"
#include "testsupport/finestradiprova.h"

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace kv;

namespace {

QString aDestra(const QString &s, int larghezza)
{
    return QString(larghezza - s.size(), QLatin1Char(' ')) + s;
}

struct Casella {
    const char *nome;        // what the box is, for the failure message
    const Catalogo &catalogo;
    int numero;
};

// The box bound as its window binds it, shown, with the focus and `testo`;
// `da` and `quanti` select part of the text (quanti -1: all of it, 0: none,
// the caret at `da`).
class Digitazione {
public:
    Digitazione(const Casella &c, const QString &testo, int da, int quanti)
        : legame(c.catalogo)
    {
        box = new FilteredLineEdit(&finestra);
        legame.lega(c.numero, box);
        box->setText(testo);
        finestra.show();
        box->setFocus();
        QCoreApplication::processEvents();
        if (quanti < 0)
            box->selectAll();
        else if (quanti > 0)
            box->setSelection(da, quanti);
        else
            box->setCursorPosition(da);
    }
    QString digita(const char *tasti)
    {
        QTest::keyClicks(box, QString::fromLatin1(tasti));
        return box->text();
    }

    bool applicazione = (test::assicuraApplicazione(), true);
    QWidget finestra;
    LegameCampi legame;
    FilteredLineEdit *box = nullptr;
};

const Casella kAnnoLaut{"anno lavoro autonomo", catalogoLavoroAutonomo(), laut::Anno};
const Casella kAnnoLdip{"anno certificazione", catalogoQuadroLdip(1), 59};
const Casella kDueCifreLdip{"mese certificazione", catalogoQuadroLdip(2), 9};
const Casella kMeseST{"mese ST", catalogoQuadroST(), st::Mese};
const Casella kAnnoST{"anno ST", catalogoQuadroST(), st::Anno};
const Casella kRegioneST{"regione ST", catalogoQuadroST(), st::Regione};
const Casella kTelefono{"telefono", catalogoFrontespizio(), 8};
const Casella kCap{"cap", catalogoFrontespizio(), 18};
const Casella kImporto{"importo", catalogoQuadroLdip(1), 1};
const Casella kData{"data", catalogoFrontespizio(), 13};
const Casella kMeseAnno{"mese e anno", catalogoFrontespizio(), 20};
const Casella kRitenuteST{"importo con segno ST", catalogoQuadroST(), st::Ritenute};
const Casella kPercentuale{"percentuale", catalogoQuadroLdip(2), 28};
const Casella kConteggio{"numero comunicazioni", catalogoFrontespizio(), 43};
const Casella kStato{"stato tab.SA", catalogoFrontespizio(), 26};
const Casella kSituazione{"situazione tab.SC", catalogoFrontespizio(), 28};
const Casella kCognome{"cognome", catalogoFrontespizio(), 1};

TEST(Digitazione, CaselleAZeriPrendonoIlValoreDigitato)
{
    struct Riga {
        Casella casella;
        QString testo;
        int cursore;
        const char *tasti;
        QString atteso;
    };
    const std::vector<Riga> righe = {
        {kAnnoLaut, "0000", 0, "2002", "2002"},
        {kAnnoLaut, "0000", 4, "2002", "2002"},
        {kAnnoLdip, "0000", 0, "2002", "2002"},
        {kDueCifreLdip, "00", 0, "7", aDestra("7", 2)},
        {kMeseST, "00", 0, "3", aDestra("3", 2)},
        {kAnnoST, "0000", 4, "2002", "2002"},
        {kRegioneST, "00", 2, "05", aDestra("5", 2)},
        {kTelefono, "000000000000", 12, "612345678", aDestra("612345678", 12)},
        {kCap, "00000", 0, "20121", "20121"},
        {kImporto, "0,00", 4, "12", aDestra("12", 14)},
    };
    for (const Riga &r : righe) {
        Digitazione d(r.casella, r.testo, r.cursore, 0);
        EXPECT_EQ(d.digita(r.tasti), r.atteso) << r.casella.nome << " " << r.tasti;
    }
}

TEST(Digitazione, UnTastoSuUnaSelezioneLaSostituisce)
{
    struct Riga {
        Casella casella;
        QString testo;
        int da, quanti;   // quanti -1: all of it
        const char *tasti;
        QString atteso;
    };
    const QString importo = aDestra("28500,00", 14);
    const std::vector<Riga> righe = {
        {kImporto, importo, 0, -1, "30000", aDestra("30000", 14)},
        {kImporto, importo, 6, 8, "30000,5", aDestra("30000,5", 14)},
        {kImporto, importo, 7, 2, "9", aDestra("2900,00", 14)},
        {kImporto, importo, 12, 2, "5", aDestra("28500,5", 14)},
        {kImporto, importo, 7, 1, "-", importo},       // no value: nothing changes
        {kImporto, importo, 0, -1, "a", importo},
        {kAnnoLaut, "2002", 0, -1, "1999", "1999"},
        {kAnnoLaut, "2002", 2, 2, "1", aDestra("201", 4)},
        {kAnnoST, "2002", 0, 1, "1", "1002"},
        {kMeseST, "12", 0, -1, "7", aDestra("7", 2)},
        {kTelefono, "000612345678", 3, 2, "7", aDestra("00072345678", 12)},
        {kData, "15/03/2002", 0, -1, "25032003", "25/03/2003"},
        {kData, "15/03/2002", 6, 4, "1", "15/03/1002"},
        {kData, "15/03/2002", 0, -1, "5", "15/03/2002"},   // day 5x: refused
        {kMeseAnno, "05/2002", 0, -1, "112003", "11/2003"},
        {kMeseAnno, "05/2002", 3, 4, "1", "05/1002"},
    };
    for (const Riga &r : righe) {
        Digitazione d(r.casella, r.testo, r.da, r.quanti);
        EXPECT_EQ(d.digita(r.tasti), r.atteso) << r.casella.nome << " " << r.tasti;
    }
}

// Several keys typed over a selection of every shape, in boxes of every
// kind: the first replaces the selection, the next ones are inserted at the
// caret right after it while the text stays a value of the box; at the end
// of the text, nothing selected, they enter from the right.
TEST(Digitazione, PiuTastiSuUnaSelezioneSeguonoIlCursore)
{
    struct Riga {
        Casella casella;
        QString testo;
        int da, quanti;   // quanti -1: all of it, 0: the caret at `da`
        const char *tasti;
        QString atteso;
    };
    const QString importo = aDestra("28500,00", 14);
    const std::vector<Riga> righe = {
        // amount: start, whole, middle, end, one character, over the limit
        {kImporto, "6100,50", 0, 4, "7200", aDestra("7200,50", 14)},
        {kImporto, "30000,00", 0, 5, "45000", aDestra("45000,00", 14)},
        {kImporto, importo, 0, -1, "1234,5", aDestra("1234,5", 14)},
        {kImporto, "28500,00", 1, 2, "99", aDestra("29900,00", 14)},
        {kImporto, importo, 12, 2, "75", aDestra("28500,75", 14)},
        {kImporto, importo, 8, 1, "12", aDestra("281200,00", 14)},
        {kImporto, importo, 6, 2, "12345678901", aDestra("1234567500,00", 14)},
        {kImporto, importo, 9, 0, "1", aDestra("285100,00", 14)},
        // signed amount: a minus over the whole value, a minus in front
        {kRitenuteST, "150,50", 0, -1, "-12,5", aDestra("-12,5", 14)},
        {kRitenuteST, "150,50", 0, 0, "-", aDestra("-150,50", 14)},
        {kRitenuteST, "150,50", 1, 1, "-", "150,50"},     // a minus inside: refused
        // percentage
        {kPercentuale, "12,50", 0, 2, "75", aDestra("75,50", 6)},
        {kPercentuale, "12,50", 0, -1, "-", "12,50"},
        // count
        {kConteggio, "15", 0, -1, "230", aDestra("230", 8)},
        {kConteggio, "12345", 2, 1, "99", aDestra("129945", 8)},
        // year: start ("2002" typed over as "1902"), middle, end, one digit
        {kAnnoLaut, "2002", 0, 2, "19", "1902"},
        {kAnnoLaut, "2002", 1, 2, "99", "2992"},
        {kAnnoLaut, "2002", 2, 2, "99", "2099"},
        {kAnnoLaut, "2002", 3, 1, "34", "2003"},
        {kAnnoLaut, "2002", 0, 1, "19", "1002"},       // a fifth digit is refused
        // two-digit code
        {kRegioneST, "05", 0, -1, "12", "12"},
        {kRegioneST, "05", 0, 1, "1", "15"},
        // one-digit codes of the cover page
        {kStato, "0", 1, 0, "1", "1"},
        {kSituazione, "0", 0, 0, "6", "6"},
        {kStato, "3", 0, -1, "5", "5"},
        {kSituazione, "0", 0, -1, "7", "7"},
        // telephone: middle, end
        {kTelefono, "000612345678", 3, 2, "72", "000722345678"},
        {kTelefono, "000612345678", 10, 2, "90", "000612345690"},
    };
    for (const Riga &r : righe) {
        Digitazione d(r.casella, r.testo, r.da, r.quanti);
        EXPECT_EQ(d.digita(r.tasti), r.atteso) << r.casella.nome << " " << qPrintable(r.testo) << " " << r.tasti;
    }
}

// Ctrl+V and the context menu's paste read the pasted text as one value: a
// number the Italian way, a date in either form; a text that is no value of
// the box is refused whole. A text box takes the pasted text key by key.
TEST(Digitazione, UnTestoIncollatoELettoComeUnValore)
{
    struct Riga {
        Casella casella;
        QString testo;
        QString incollato;
        QString atteso;
    };
    const std::vector<Riga> righe = {
        {kImporto, "0,00", "28.500,00", aDestra("28500,00", 14)},
        {kImporto, "0,00", "28500,00", aDestra("28500,00", 14)},
        {kImporto, "0,00", "28500", aDestra("28500", 14)},
        {kImporto, "0,00", "1.234.567", aDestra("1234567", 14)},
        {kImporto, "150,00", "\t-1.234,56\n", aDestra("-1234,56", 14)},
        {kImporto, "0,00", "12a", "0,00"},
        {kImporto, "0,00", "1,2,3", "0,00"},
        {kImporto, "0,00", "12345678901", "0,00"},
        {kImporto, "0,00", "12,345", "0,00"},
        {kPercentuale, "0,00", "-5", "0,00"},
        {kAnnoLaut, "0000", "2002", "2002"},
        {kAnnoLaut, "0000", "20021", "0000"},
        {kStato, "0", "12", "0"},
        {kTelefono, "000000000000", "0612345678", aDestra("0612345678", 12)},
        {kData, "00/00/0000", "15/03/2002", "15/03/2002"},
        {kData, "00/00/0000", "15032002", "15/03/2002"},
        {kData, "01/01/2001", "31/02/2002", "01/01/2001"},
        {kMeseAnno, "00/0000", "032002", "03/2002"},
        {kCognome, "", "Rossi", "ROSSI"},
        {kCognome, "", "Abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWX"},
    };
    for (const bool menu : {false, true}) {
        for (const Riga &r : righe) {
            Digitazione d(r.casella, r.testo, int(r.testo.size()), 0);
            QApplication::clipboard()->setText(r.incollato);
            if (menu) {
                std::unique_ptr<QMenu> m(d.box->createFilteredContextMenu());
                QAction *incolla = m->findChild<QAction *>(QStringLiteral("edit-paste"));
                ASSERT_NE(incolla, nullptr);
                incolla->trigger();
            } else {
                QTest::keyClick(d.box, Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(d.box->text(), r.atteso) << r.casella.nome << " " << qPrintable(r.incollato) << " menu " << menu;
        }
    }
}

} // namespace
