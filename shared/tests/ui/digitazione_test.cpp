// Typing into the entry boxes as the windows bind them to their catalogues:
// zero-filled boxes of every kind take a typed value, and a key typed over a
// selection (a part of the value or all of it) replaces it.
#include "shared/catalogofrontespizio.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrost.h"
#include "shared/ui/legamecampi.h"
#include "testsupport/finestradiprova.h"

#include <QTest>
#include <gtest/gtest.h>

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

} // namespace
