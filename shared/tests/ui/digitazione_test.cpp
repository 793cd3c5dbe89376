// Typing into the entry boxes as the windows bind them to their catalogues:
// zero-filled boxes of every kind take a typed value, a key typed over a
// selection (a part of the value or all of it) replaces it and the keys
// after it follow the caret, and a pasted text is read as one value.
#include "shared/catalogofrontespizio.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrost.h"
#include "shared/controllovalori.h"
#include "shared/modulo.h"
#include "shared/ui/legamecampi.h"
#include "testsupport/finestradiprova.h"

#include "platform/win1252.h"

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLibraryInfo>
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
// An amount the file takes with its sign (a balance of record G).
const Casella kImportoConSegno{"importo con segno", catalogoQuadroLdip(3), 106};
const Casella kPercentuale{"percentuale", catalogoQuadroLdip(2), 28};
const Casella kConteggio{"numero comunicazioni", catalogoFrontespizio(), 43};
const Casella kStato{"stato tab.SA", catalogoFrontespizio(), 26};
const Casella kSituazione{"situazione tab.SC", catalogoFrontespizio(), 28};
const Casella kCognome{"cognome", catalogoFrontespizio(), 1};
const Casella kIndirizzo{"indirizzo", catalogoFrontespizio(), 17};
const Casella kSesso{"sesso", catalogoFrontespizio(), fr::Sesso};
const Casella kFax{"fax", catalogoFrontespizio(), 9};

// A key press delivering `testo`, as the keyboard (or its input method)
// delivers a character QTest cannot name by a key code.
void premi(QWidget *w, const QString &testo)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, testo, Qt::NoModifier);
}

QAction *voce(QMenu &menu, const char *nome)
{
    return menu.findChild<QAction *>(QLatin1String(nome));
}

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
        {kData, "15/03/2002", 6, 4, "1", "15/03/1   "},    // the rest of the year to type
        {kData, "15/03/2002", 0, -1, "5", "15/03/2002"},   // day 5x: refused
        {kMeseAnno, "05/2002", 0, -1, "112003", "11/2003"},
        {kMeseAnno, "05/2002", 3, 4, "1", "05/1   "},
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
        {kImportoConSegno, "150,50", 0, -1, "-12,5", aDestra("-12,5", 14)},
        {kImportoConSegno, "150,50", 0, 0, "-", aDestra("-150,50", 14)},
        {kImportoConSegno, "150,50", 1, 1, "-", "150,50"},     // a minus inside: refused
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
// number the Italian way, a date in either form, put at the caret (the end
// of the text here); a text that leaves no value of the box is refused
// whole. A text box takes the pasted text key by key.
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
        // At the caret after "150,00" the paste would give "150,00-1234,56".
        {kImporto, "150,00", "\t-1.234,56\n", "150,00"},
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

// Every character of Windows-1252, the files' code page, typed or pasted
// into a text box is kept, in capitals where the page has them; a character
// outside the page is refused and the text stays as it was. A "+" is no
// text's first character (the file would read it as the continuation of the
// field before): it is refused there.
TEST(Digitazione, OgniCarattereDellaCodificaERestaNellaCasella)
{
    int provati = 0;
    for (int b = 0x20; b <= 0xFF; ++b) {
        const auto c = carattereWin1252(static_cast<unsigned char>(b));
        if (!c || b == 0x7F)
            continue;
        ++provati;
        // A no-break space is a blank, a soft hyphen nothing: the box never
        // holds what it does not show.
        const QString atteso = b == 0xA0 ? QStringLiteral(" ")
                               : b == 0xAD || b == '+' ? QString()
                                                       : maiuscoleWin1252(QString(*c));
        Digitazione battuto(kIndirizzo, QString(), 0, 0);
        premi(battuto.box, QString(*c));
        EXPECT_EQ(battuto.box->text(), atteso) << "typed " << b;
        Digitazione incollato(kIndirizzo, QString(), 0, 0);
        QApplication::clipboard()->setText(QString(*c));
        QTest::keyClick(incollato.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(incollato.box->text(), atteso) << "pasted " << b;
    }
    EXPECT_EQ(provati, 218);

    struct Riga {
        Casella casella;
        const char *testo, *atteso;
    };
    const std::vector<Riga> righe = {
        {kIndirizzo, "via “d’arco” – n. 1 € x", "VIA “D’ARCO” – N. 1 € X"},
        {kCognome, "D’Angelo", "D’ANGELO"},
        {kIndirizzo, "œuvre š ž ÿ … — ‘x’ „y“", "ŒUVRE Š Ž Ÿ … — ‘X’ „Y“"},
    };
    for (const Riga &r : righe) {
        const QString testo = QString::fromUtf8(r.testo);
        Digitazione battuto(r.casella, QString(), 0, 0);
        for (QChar c : testo)
            premi(battuto.box, QString(c));
        EXPECT_EQ(battuto.box->text(), QString::fromUtf8(r.atteso)) << r.testo;
        Digitazione incollato(r.casella, QString(), 0, 0);
        QApplication::clipboard()->setText(testo);
        QTest::keyClick(incollato.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(incollato.box->text(), QString::fromUtf8(r.atteso)) << r.testo;
    }

    for (const char *fuori : {"Ł", "ROSSI Ł", "ő", "😀"}) {
        Digitazione battuto(kIndirizzo, QStringLiteral("VIA"), 3, 0);
        premi(battuto.box, QString::fromUtf8(fuori));
        EXPECT_EQ(battuto.box->text(), QStringLiteral("VIA")) << fuori;
        QApplication::clipboard()->setText(QString::fromUtf8(fuori));
        QTest::keyClick(battuto.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(battuto.box->text(), QStringLiteral("VIA")) << fuori;
    }
}

// A paste over part of a value goes where a line edit puts it (in place of
// the selection, at the caret) and is taken when the whole text is a value
// of the box; the caret stands after the pasted text. Otherwise the text
// stays as it was.
TEST(Digitazione, UnIncollatoSuUnaParteDelValore)
{
    struct Riga {
        Casella casella;
        QString testo;
        int da, quanti;   // quanti -1: all of it, 0: the caret at `da`
        const char *incollato;
        QString atteso;
        int cursore;      // -1: the text as it was, caret unchecked
    };
    const std::vector<Riga> righe = {
        {kImporto, "21,00", 3, 2, "50", aDestra("21,50", 14), 14},        // decimals (end)
        {kImporto, "21,00", 0, 2, "35", aDestra("35,00", 14), 11},        // start
        {kImporto, "21,00", 1, 1, "9", aDestra("29,00", 14), 11},         // middle
        {kImporto, "21,00", 1, 0, "5", aDestra("251,00", 14), 10},        // caret inside
        {kImporto, "12", 2, 0, "34", aDestra("1234", 14), 14},            // caret at the end
        {kImporto, "12", 1, 0, "34", aDestra("1342", 14), 13},
        {kImporto, "21,00", 0, 0, "1.000", aDestra("100021,00", 14), 9},  // thousands dots dropped
        {kImporto, "21,00", 5, 0, "5", "21,00", -1},                      // a third decimal
        {kImporto, "9999999999,99", 10, 0, "9", "9999999999,99", -1},     // an eleventh digit
        {kImporto, "21,00", 3, 2, "5,0", "21,00", -1},
        {kImporto, "21,00", 3, 2, "x", "21,00", -1},
        {kImportoConSegno, "150,00", 0, -1, "\t-1.234,56\n", aDestra("-1234,56", 14), 14},
        {kPercentuale, "12,50", 3, 2, "75", aDestra("12,75", 6), 6},
        {kConteggio, "12345", 2, 1, "99", aDestra("129945", 8), 6},
        {kAnnoLaut, "2002", 2, 2, "19", "2019", 4},
        {kAnnoLaut, "2002", 4, 0, "1", "2002", -1},
        {kTelefono, "000612345678", 3, 3, "722", "000722345678", 6},
        {kCap, "00186", 5, 0, "1", "00186", -1},
        {kData, "15/03/2002", 3, 2, "04", "15/04/2002", 5},
        {kData, "15/03/2002", 6, 4, "2003", "15/03/2003", 10},
        {kData, "15/03/2002", 0, 2, "32", "15/03/2002", -1},
        {kData, "15/03/2002", 10, 0, "1", "15/03/2002", -1},
        {kData, "30/01/2002", 3, 2, "02", "30/01/2002", -1},              // 30/02
        {kMeseAnno, "05/2002", 3, 4, "2003", "05/2003", 7},
        {kMeseAnno, "05/2002", 0, 2, "13", "05/2002", -1},
        {kSesso, "M", 0, -1, "f", "F", 1},
        {kSesso, "M", 1, 0, "F", "F", 1},                                 // one letter: replaces
        {kSesso, "M", 0, -1, "x", "M", -1},
        {kSesso, "M", 0, -1, "MF", "M", -1},
    };
    for (const Riga &r : righe) {
        Digitazione d(r.casella, r.testo, r.da, r.quanti);
        const QString incollato = QString::fromUtf8(r.incollato);
        QApplication::clipboard()->setText(incollato);
        QTest::keyClick(d.box, Qt::Key_V, Qt::ControlModifier);
        const std::string dove = std::string(r.casella.nome) + " " + r.testo.toStdString() + " [" +
                                 std::to_string(r.da) + "," + std::to_string(r.quanti) + "] " + r.incollato;
        EXPECT_EQ(d.box->text(), r.atteso) << dove;
        if (r.cursore >= 0) {
            EXPECT_EQ(d.box->cursorPosition(), r.cursore) << dove;
        }
    }
}

// Delete, cut (Ctrl+X, Shift+Del, the menu) and the menu's Delete leave a
// text the box checks as it checks a paste: an amount box never ends with
// more than ten integer digits; Backspace keeps clearing the number.
TEST(Digitazione, CancellareOTagliareNonLasciaUnValoreFuoriCampo)
{
    enum class Gesto { Canc, CtrlX, MaiuscCanc, MenuTaglia, MenuElimina, Backspace };
    struct Riga {
        Casella casella;
        QString testo;
        int da, quanti;
        Gesto gesto;
        QString atteso;
        QString appunti;   // what the clipboard holds after it
    };
    const QString pieno = QStringLiteral("9999999999,99");
    const std::vector<Riga> righe = {
        {kImporto, pieno, 10, 0, Gesto::Canc, pieno, "prima"},
        {kImporto, pieno, 10, 1, Gesto::CtrlX, pieno, "prima"},
        {kImporto, pieno, 10, 1, Gesto::MaiuscCanc, pieno, "prima"},
        {kImporto, pieno, 10, 1, Gesto::MenuTaglia, pieno, "prima"},
        {kImporto, pieno, 10, 1, Gesto::MenuElimina, pieno, "prima"},
        {kImporto, pieno, 9, 2, Gesto::Canc, pieno, "prima"},
        {kImporto, pieno, 0, 0, Gesto::Canc, aDestra("999999999,99", 14), "prima"},
        {kImporto, pieno, 10, 3, Gesto::CtrlX, aDestra("9999999999", 14), ",99"},
        {kImporto, pieno, 0, -1, Gesto::MenuElimina, QString(), "prima"},
        {kImporto, "21,50", 3, 2, Gesto::Backspace, aDestra("0", 14), "prima"},
        {kImporto, "-5", 1, 0, Gesto::Canc, "-5", "prima"},                    // a lone minus
        {kAnnoLaut, "2002", 0, 0, Gesto::Canc, aDestra("002", 4), "prima"},
        {kData, "15/03/2002", 0, 0, Gesto::Canc, "15/03/2002", "prima"},
        {kData, "15/03/2002", 2, 1, Gesto::CtrlX, "15/03/2002", "prima"},
        {kData, "15/03/2002", 0, -1, Gesto::Canc, "", "prima"},             // emptied: typed anew
        {kMeseAnno, "05/2002", 0, -1, Gesto::MenuTaglia, "", "05/2002"},
        {kCognome, "ROSSI", 0, 0, Gesto::Canc, "OSSI", "prima"},
    };
    for (const Riga &r : righe) {
        Digitazione d(r.casella, r.testo, r.da, r.quanti);
        QApplication::clipboard()->setText(QStringLiteral("prima"));
        switch (r.gesto) {
        case Gesto::Canc:
            QTest::keyClick(d.box, Qt::Key_Delete);
            break;
        case Gesto::CtrlX:
            QTest::keyClick(d.box, Qt::Key_X, Qt::ControlModifier);
            break;
        case Gesto::MaiuscCanc:
            QTest::keyClick(d.box, Qt::Key_Delete, Qt::ShiftModifier);
            break;
        case Gesto::Backspace:
            QTest::keyClick(d.box, Qt::Key_Backspace);
            break;
        case Gesto::MenuTaglia:
        case Gesto::MenuElimina: {
            std::unique_ptr<QMenu> m(d.box->createFilteredContextMenu());
            QAction *a = voce(*m, r.gesto == Gesto::MenuTaglia ? "edit-cut" : "edit-delete");
            ASSERT_NE(a, nullptr);
            a->trigger();
            break;
        }
        }
        const std::string dove = std::string(r.casella.nome) + " " + r.testo.toStdString() + " [" +
                                 std::to_string(r.da) + "," + std::to_string(r.quanti) + "] " +
                                 std::to_string(int(r.gesto));
        EXPECT_EQ(d.box->text(), r.atteso) << dove;
        EXPECT_EQ(QApplication::clipboard()->text(), r.appunti) << dove;
    }
    // A date box emptied takes a new date typed from its first digit.
    Digitazione d(kData, QStringLiteral("15/03/2002"), 0, -1);
    QTest::keyClick(d.box, Qt::Key_Delete);
    EXPECT_EQ(d.digita("25122002"), QStringLiteral("25/12/2002"));
}

// Telephone, fax and postcode show the digits as typed, leading zeros
// included; what is stored is the same as before, zero-filled.
TEST(Digitazione, CodiciNumericiMostranoGliZeriDigitati)
{
    struct Riga {
        Casella casella;
        QString testo;
        const char *tasti;
        QString mostrato;
        QString memorizzato;
    };
    const std::vector<Riga> righe = {
        {kTelefono, "0", "06123456", aDestra("06123456", 12), "000006123456"},
        {kFax, "000000000000", "0612", aDestra("0612", 12), "000000000612"},
        {kCap, "0", "00186", "00186", "00186"},
        {kCap, "00000", "00186", "00186", "00186"},
        {kCap, "0", "0018", aDestra("0018", 5), "00018"},
        {kTelefono, "0", "6123456", aDestra("6123456", 12), "000006123456"},
    };
    for (const Riga &r : righe) {
        Digitazione d(r.casella, r.testo, int(r.testo.size()), 0);
        EXPECT_EQ(d.digita(r.tasti), r.mostrato) << r.casella.nome << " " << r.tasti;
        EXPECT_EQ(perArchivio(r.casella.catalogo[r.casella.numero], d.box->text()).toText(), r.memorizzato)
            << r.casella.nome << " " << r.tasti;
    }
}

const Casella kRitenute{"ritenute operate ST", catalogoQuadroST(), st::Ritenute};
const Casella kIdentificativo{"identificativo", catalogoFrontespizio(), 55};
const Casella kNoteST{"note ST", catalogoQuadroST(), st::Note};

// The beeps of a box, as the user hears them.
struct Beep {
    explicit Beep(FilteredLineEdit *box)
    {
        QObject::connect(box, &FilteredLineEdit::beeped, box, [this] { ++volte; });
    }
    int volte = 0;
};

// A box of the company code (three digits, outside any catalogue).
class CodiceAzienda {
public:
    CodiceAzienda()
    {
        test::assicuraApplicazione();
        box = new FilteredLineEdit(&finestra);
        box->setMaxLength(3);
        filtroNumerico(box, 0, 0, 3, 0);
        finestra.show();
        box->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget finestra;
    FilteredLineEdit *box = nullptr;
};

// Every key a box refuses beeps once, typed anywhere: a minus where only
// positive amounts go (at the end of the number too), a third decimal, a
// digit past the field's digits, a "+" a free text would open with, a last
// date digit that leaves no date, a letter in a code of digits, a key no
// one-letter box takes (which still empties the box, as every key does there).
// Keys typed without a beep leave a text the store takes.
TEST(Digitazione, UnTastoRifiutatoSuonaSempre)
{
    ASSERT_TRUE(importoSoloPositivo(catalogoQuadroST()[st::Ritenute].nome));
    ASSERT_FALSE(importoSoloPositivo(catalogoQuadroLdip(3)[106].nome));
    struct Riga {
        Casella casella;
        QString testo;       // the caret at its end (at the start for a mask)
        const char *tasti;
        QString atteso;
        int bip;
    };
    const std::vector<Riga> righe = {
        {kRitenute, "0,00", "-1000", aDestra("1000", 14), 1},
        {kRitenute, "0,00", "1000-", aDestra("1000", 14), 1},
        {kRitenute, "0,00", "12,345", aDestra("12,34", 14), 1},
        {kRitenute, "0,00", "12345678901", aDestra("1234567890", 14), 1},
        {kRitenute, "0,00", "1,2,3", aDestra("1,23", 14), 1},
        {kRitenute, "0,00", "1000", aDestra("1000", 14), 0},
        {kImportoConSegno, "0,00", "-1000", aDestra("-1000", 14), 0},
        {kImportoConSegno, "0,00", "1000-", aDestra("1000", 14), 1},
        {kImportoConSegno, "0,00", "--5", aDestra("-5", 14), 1},
        {kPercentuale, "0,00", "-5", aDestra("5", 6), 1},
        {kCognome, "", "+ROSSI", "ROSSI", 1},
        {kCognome, "", "A+B", "A+B", 0},
        {kIndirizzo, "", " +", " ", 1},
        {kNoteST, "", "+A", "A", 1},
        {kData, "00/00/0000", "31022002", "31/0 /    ", 5},
        {kData, "00/00/0000", "29022001", "29/02/200 ", 1},
        {kData, "00/00/0000", "29022004", "29/02/2004", 0},
        {kData, "00/00/0000", "4", "00/00/0000", 1},
        {kMeseAnno, "00/0000", "1300000", "10/000 ", 2},
        {kTelefono, "0", "06x1", aDestra("061", 12), 1},
        {kCap, "00000", "001861", "00186", 1},
        {kIdentificativo, "0", "12a3", aDestra("123", 17), 1},
        {kAnnoLaut, "0000", "20021", "2002", 1},
        {kConteggio, "0", "1,2", aDestra("12", 8), 1},
        {kSesso, "M", "x", "", 1},
        {kSesso, "M", "f", "F", 0},
        {kStato, "", "Z", "", 1},
    };
    for (const Riga &r : righe) {
        const Campo &c = r.casella.catalogo[r.casella.numero];
        Digitazione d(r.casella, r.testo, caretAllInizio(c) ? 0 : int(r.testo.size()), 0);
        Beep bip(d.box);
        EXPECT_EQ(d.digita(r.tasti), r.atteso) << r.casella.nome << " " << r.tasti;
        EXPECT_EQ(bip.volte, r.bip) << r.casella.nome << " " << r.tasti;
        // Keys typed without a beep leave a text the store takes.
        if (bip.volte == 0) {
            EXPECT_FALSE(casellaRifiutata(r.casella.catalogo, {{r.casella.numero, d.box->text()}}).has_value())
                << r.casella.nome << " " << r.tasti;
        }
    }
    // The company code outside the catalogues: a fourth digit, a letter.
    CodiceAzienda a;
    Beep bip(a.box);
    QTest::keyClicks(a.box, QStringLiteral("1x234"));
    EXPECT_EQ(a.box->text(), aDestra("123", 3));
    EXPECT_EQ(bip.volte, 2);
}

// What a date box holds is what the user typed, or it is visibly wrong:
// every key sequence typed, typed over a digit or over a selected part, in
// each kind of date box, with what the box shows, the beeps, and whether the
// store takes it ("Data errata" otherwise). A key that makes an impossible
// date anywhere is refused where it is typed, the box unchanged; a selected
// part is judged by the date it makes once retyped; a refused last digit
// leaves its place empty, so the mask's "0" never stands for a digit.
TEST(Digitazione, UnaCasellaDiDataTieneLaDataDigitata)
{
    struct Riga {
        Casella casella;
        QString testo;
        int da, quanti;      // quanti 0: the caret at da
        const char *tasti;
        QString atteso;
        int bip;
        bool memorizzata;    // the store takes what the box shows
    };
    const std::vector<Riga> righe = {
        // Typed from the empty mask.
        {kData, "00/00/0000", 0, 0, "15032002", "15/03/2002", 0, true},
        {kData, "00/00/0000", 0, 0, "29022004", "29/02/2004", 0, true},
        {kData, "00/00/0000", 0, 0, "29022001", "29/02/200 ", 1, false},
        {kData, "00/00/0000", 0, 0, "29021983", "29/02/198 ", 1, false},
        {kData, "00/00/0000", 0, 0, "31042002", "31/0 /    ", 5, false},
        {kData, "00/00/0000", 0, 0, "3102", "31/0 /    ", 1, false},
        {kData, "00/00/0000", 0, 0, "0113", "01/1 /    ", 1, false},
        // Typed short of a digit: the place not typed shows empty.
        {kData, "00/00/0000", 0, 0, "2902198", "29/02/198 ", 0, false},
        {kData, "00/00/0000", 0, 0, "1503", "15/03/    ", 0, false},
        {kData, "00/00/0000", 0, 0, "00", "0 /  /    ", 1, false},
        {kData, "00/00/0000", 9, 0, "0", "00/00/0000", 0, true},    // no date
        // Typed over a digit of a whole date.
        {kData, "10/02/2002", 0, 0, "3", "10/02/2002", 1, true},
        {kData, "10/03/2002", 0, 0, "3", "30/03/2002", 0, true},
        {kData, "29/02/2004", 9, 0, "1", "29/02/2004", 1, true},
        {kData, "29/02/2004", 8, 0, "1", "29/02/2004", 1, true},
        {kData, "28/02/2003", 9, 0, "4", "28/02/2004", 0, true},
        {kData, "31/01/2002", 4, 0, "4", "31/01/2002", 1, true},
        // Retyped over a selected part.
        {kData, "15/03/2002", 0, 2, "31", "31/03/2002", 0, true},
        {kData, "15/03/2002", 3, 2, "12", "15/12/2002", 0, true},
        {kData, "31/12/2002", 3, 2, "02", "31/0 /2002", 1, false},
        {kData, "15/03/2002", 3, 2, "1", "15/1 /2002", 0, false},    // left half typed
        {kData, "15/03/2002", 0, 2, "4", "15/03/2002", 1, true},
        {kData, "29/02/2004", 6, 4, "2001", "29/02/200 ", 1, false},
        {kData, "29/02/2004", 6, 4, "1996", "29/02/1996", 0, true},
        {kData, "15/03/2002", 0, -1, "30042002", "30/04/2002", 0, true},
        {kData, "15/03/2002", 0, -1, "31042002", "31/0 /    ", 5, false},
        // The month-and-year box.
        {kMeseAnno, "00/0000", 0, 0, "032002", "03/2002", 0, true},
        {kMeseAnno, "00/0000", 0, 0, "1300000", "10/000 ", 2, false},
        {kMeseAnno, "05/2002", 0, 0, "1", "05/2002", 1, true},
        {kMeseAnno, "05/2002", 0, 2, "12", "12/2002", 0, true},
        {kMeseAnno, "05/2002", 0, 2, "1", "1 /2002", 0, false},
        {kMeseAnno, "05/2002", 3, 4, "1998", "05/1998", 0, true},
        {kMeseAnno, "05/2002", 3, 4, "199", "05/199 ", 0, false},
        {kMeseAnno, "00/0000", 0, 0, "03200", "03/200 ", 0, false},
    };
    for (const Riga &r : righe) {
        Digitazione d(r.casella, r.testo, r.da, r.quanti);
        Beep bip(d.box);
        const QString dove = QString::fromLatin1(r.casella.nome) + QLatin1Char(' ') + r.testo + QLatin1Char(' ')
                             + QString::fromLatin1(r.tasti);
        EXPECT_EQ(d.digita(r.tasti), r.atteso) << qPrintable(dove);
        EXPECT_EQ(bip.volte, r.bip) << qPrintable(dove);
        const QString t = d.box->text();
        EXPECT_EQ(!casellaRifiutata(r.casella.catalogo, {{r.casella.numero, t}}).has_value(), r.memorizzata)
            << qPrintable(dove);
        const bool errata = r.casella.numero == kMeseAnno.numero ? meseAnnoErrato(t) : dataErrata(t);
        EXPECT_EQ(!errata, r.memorizzata) << qPrintable(dove) << " \"Data errata\"";
    }
}

// A day box and its month box (two digits each) are one date of the
// income year: a key that leaves them a day and month no such date has is
// refused with a beep, the box unchanged, in either box and whichever was
// typed first; a digit that may still be followed by another is judged by
// the values it may become.
TEST(Digitazione, GiornoEMeseSonoUnaData)
{
    test::assicuraApplicazione();
    struct Riga {
        const char *giorno, *mese;   // what the two boxes hold
        bool nelGiorno;              // the keys typed in the day box, else the month box
        const char *tasti;
        QString giornoDopo, meseDopo;
        int bip;
    };
    const std::vector<Riga> righe = {
        {"00", "02", true, "31", aDestra("3", 2), "02", 1},
        {"00", "02", true, "29", aDestra("2", 2), "02", 1},   // 2002 is not a leap year
        {"00", "02", true, "28", "28", "02", 0},
        {"00", "04", true, "31", aDestra("3", 2), "04", 1},
        {"00", "04", true, "30", "30", "04", 0},
        {"31", "00", false, "4", "31", "00", 1},              // April, or 40 and more
        {"31", "00", false, "12", "31", "12", 0},
        {"31", "00", false, "11", "31", aDestra("1", 2), 1},
        {"30", "00", false, "2", "30", "00", 1},
        {"00", "00", true, "31", "31", "00", 0},
        {"00", "00", false, "02", "00", aDestra("2", 2), 0},
    };
    for (const Riga &r : righe) {
        QWidget finestra;
        const Catalogo &cat = catalogoQuadroLdip(3);
        LegameCampi legame(cat);
        auto *giorno = new FilteredLineEdit(&finestra);
        auto *mese = new FilteredLineEdit(&finestra);
        legame.lega(18, giorno);
        legame.lega(218, mese);
        giorno->setText(QString::fromLatin1(r.giorno));
        mese->setText(QString::fromLatin1(r.mese));
        finestra.show();
        FilteredLineEdit *box = r.nelGiorno ? giorno : mese;
        box->setFocus();
        box->setCursorPosition(0);
        QCoreApplication::processEvents();
        Beep bip(box);
        QTest::keyClicks(box, QString::fromLatin1(r.tasti));
        const std::string dove = std::string(r.giorno) + "/" + r.mese + " " + (r.nelGiorno ? "giorno " : "mese ") + r.tasti;
        EXPECT_EQ(giorno->text(), r.giornoDopo) << dove;
        EXPECT_EQ(mese->text(), r.meseDopo) << dove;
        EXPECT_EQ(bip.volte, r.bip) << dove;
    }
}

// A paste into a text box is typed key by key and taken whole: cut to the
// box's length with a beep, refused whole with a beep when its text would
// open with "+".
TEST(Digitazione, UnIncollatoTroppoLungoOConIlPiuSuona)
{
    const int larghezza = catalogoFrontespizio()[1].larghezza;
    struct Riga {
        QString testo;
        QString incollato;
        QString atteso;
        int bip;
    };
    const QString lungo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const std::vector<Riga> righe = {
        {"", "rossi", "ROSSI", 0},
        {"", lungo, lungo.left(larghezza), 1},
        {"ROSSI", lungo, "ROSSI" + lungo.left(larghezza - 5), 1},
        {"", "+ROSSI", "", 1},
        {"", "  +ROSSI", "", 1},
        {"ROSSI", "+1", "ROSSI+1", 0},
    };
    for (const Riga &r : righe) {
        Digitazione d(kCognome, r.testo, int(r.testo.size()), 0);
        Beep bip(d.box);
        QApplication::clipboard()->setText(r.incollato);
        QTest::keyClick(d.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.box->text(), r.atteso) << qPrintable(r.incollato);
        EXPECT_EQ(bip.volte, r.bip) << qPrintable(r.incollato);
    }
    // Delete that would leave a "+" first is refused too.
    Digitazione d(kCognome, QStringLiteral("A+B"), 0, 0);
    Beep bip(d.box);
    QTest::keyClick(d.box, Qt::Key_Delete);
    EXPECT_EQ(d.box->text(), QStringLiteral("A+B"));
    EXPECT_EQ(bip.volte, 1);
}

// Undo walks back every edit taken, one step each however the box rewrote
// its text, to the value the box was loaded with; redo walks forward again;
// neither goes past its end. The steps are the texts the box showed while
// the keys were typed. A text cleared with Ctrl+A and Delete comes back
// with Ctrl+Z, and redo clears it again. Ctrl+Y redoes as the platform's
// redo key does.
TEST(Digitazione, AnnullaERipristinaPercorronoOgniModifica)
{
    struct Riga {
        Casella casella;
        QString caricato;
        const char *tasti;
    };
    const std::vector<Riga> righe = {
        {kRitenute, "0,00", "-12,345"},
        {kRitenute, "1.234,56", "\b7,55"},
        {kImportoConSegno, "250,00", "\b-7,5"},
        {kPercentuale, "0,00", "12,50"},
        {kAnnoLaut, "0000", "2002\b1998"},
        {kDueCifreLdip, "00", "1\b2\b3"},
        {kRegioneST, "00", "1\b2\b3"},
        {kConteggio, "0", "12\b345"},
        {kTelefono, "0", "0612345"},
        {kCap, "00000", "00186"},
        {kIdentificativo, "0", "123456"},
        {kData, "00/00/0000", "15032002"},
        {kData, "15/03/2002", "01011999"},
        {kMeseAnno, "00/0000", "121998"},
        {kCognome, "ROSSI", " MARIO"},
        {kIndirizzo, "", "via roma 1"},
        {kNoteST, "AB", "CDEFG"},
    };
    for (const Riga &r : righe) {
        const Campo &c = r.casella.catalogo[r.casella.numero];
        Digitazione d(r.casella, r.caricato, caretAllInizio(c) ? 0 : int(r.caricato.size()), 0);
        const QString dove = QString::fromLatin1(r.casella.nome) + QLatin1Char(' ') + QString::fromLatin1(r.tasti);
        QStringList passi{d.box->text()};
        for (const char *t = r.tasti; *t; ++t) {
            if (*t == '\b')
                QTest::keyClick(d.box, Qt::Key_Backspace);
            else
                QTest::keyClicks(d.box, QString(QLatin1Char(*t)));
            if (d.box->text() != passi.back())
                passi << d.box->text();
        }
        ASSERT_GE(passi.size(), 6) << qPrintable(dove);
        for (qsizetype i = passi.size() - 2; i >= 0; --i) {
            QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(d.box->text(), passi[i]) << qPrintable(dove) << " undo to step " << i;
        }
        QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d.box->text(), r.caricato) << qPrintable(dove) << " the loaded value stays";
        // Redo by the platform's key and by Ctrl+Y, in turn.
        for (qsizetype i = 1; i < passi.size(); ++i) {
            if (i % 2)
                QTest::keyClick(d.box, Qt::Key_Y, Qt::ControlModifier);
            else
                QTest::keySequence(d.box, QKeySequence::Redo);
            ASSERT_EQ(d.box->text(), passi[i]) << qPrintable(dove) << " redo to step " << i;
        }
        QTest::keySequence(d.box, QKeySequence::Redo);
        EXPECT_EQ(d.box->text(), passi.back()) << qPrintable(dove) << " the last step stays";
        QTest::keyClick(d.box, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(d.box->text(), passi.back()) << qPrintable(dove) << " the last step stays";
        // Cleared whole, back, cleared again, back again.
        QTest::keyClick(d.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.box, Qt::Key_Delete);
        const QString vuoto = d.box->text();
        EXPECT_NE(vuoto, passi.back()) << qPrintable(dove);
        QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d.box->text(), passi.back()) << qPrintable(dove) << " clear undone";
        QTest::keySequence(d.box, QKeySequence::Redo);
        EXPECT_EQ(d.box->text(), vuoto) << qPrintable(dove) << " clear redone";
        QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d.box->text(), passi.back()) << qPrintable(dove) << " clear undone again";
        // A key typed after an undo is the newest step: nothing to redo.
        QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d.box->text(), passi[passi.size() - 2]) << qPrintable(dove);
    }
    // After an undo the caret stands where it stood before the key undone,
    // so typing goes on from there: at the end of an amount, on the digit
    // of a date.
    {
        Digitazione d(kRitenute, QStringLiteral("0,00"), 4, 0);
        d.digita("12,34");
        QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d.digita("9"), aDestra("12,9", 14));
    }
    {
        Digitazione d(kData, QStringLiteral("00/00/0000"), 0, 0);
        d.digita("1503");
        QTest::keyClick(d.box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d.box->text(), QStringLiteral("15/0 /    "));
        EXPECT_EQ(d.digita("4"), QStringLiteral("15/04/    "));
    }
    // The company code outside the catalogues walks the same way.
    CodiceAzienda a;
    QStringList passi{a.box->text()};
    for (const char *t : {"1", "2", "\b", "3", "4"}) {
        if (*t == '\b')
            QTest::keyClick(a.box, Qt::Key_Backspace);
        else
            QTest::keyClicks(a.box, QString::fromLatin1(t));
        passi << a.box->text();
    }
    ASSERT_EQ(passi.size(), 6);
    for (qsizetype i = passi.size() - 2; i >= 0; --i) {
        QTest::keyClick(a.box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(a.box->text(), passi[i]) << "company code, undo to step " << i;
    }
    for (qsizetype i = 1; i < passi.size(); ++i) {
        QTest::keySequence(a.box, QKeySequence::Redo);
        EXPECT_EQ(a.box->text(), passi[i]) << "company code, redo to step " << i;
    }
}

// With Qt's Italian translation installed, the entry boxes' context menu
// speaks Italian, and its entries still go through the box's checks.
TEST(Digitazione, MenuContestualeInItaliano)
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_it.qm")))
        GTEST_SKIP() << "Qt's Italian translation is not installed";
    Digitazione d(kImporto, QStringLiteral("21,00"), 3, 2);
    // The menu offers a paste only when the clipboard holds a text as it
    // is made.
    QApplication::clipboard()->setText(QStringLiteral("50"));
    std::unique_ptr<QMenu> m(d.box->createFilteredContextMenu());
    QStringList testi;
    for (QAction *a : m->actions())
        if (!a->isSeparator())
            testi << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(testi, (QStringList{"Ann&ulla", "&Rifai", "&Taglia", "&Copia", "&Incolla", "Elimina", "Seleziona tutto"}));
    for (const char *nome : {"edit-undo", "edit-redo", "edit-cut", "edit-paste", "edit-delete"})
        EXPECT_NE(voce(*m, nome), nullptr) << nome;
    ASSERT_TRUE(voce(*m, "edit-paste")->isEnabled());
    voce(*m, "edit-paste")->trigger();
    EXPECT_EQ(d.box->text(), aDestra("21,50", 14));
}

} // namespace
