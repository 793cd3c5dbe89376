/*
 * Builds the catalogue of an ST row's boxes, tying each to its archive field, stored form, width
 * and label. campiQuadroST lists the boxes in screen order, with importo making the amount boxes,
 * and catalogoQuadroST wraps that list once and hands the same object to each caller.
 */
#include "shared/catalogoquadrost.h"

namespace kv {

namespace {

// An amount box: ten integer digits, two decimals and a sign, kept by the
// archive as a number.
Campo importo(int n, const char *etichetta)
{
    // Box and field share the number here: box 5 gives ST_5. The period boxes break that pattern
    // and are built by hand.
    Campo c = campo(n, QStringLiteral("ST_%1").arg(n), Forma::Numero, 14, 1, QString::fromUtf8(etichetta));
    c.genere = Genere::Importo;
    c.tasti = Tasti::Importo;
    c.destra = true;
    return c;
}

std::vector<Campo> campiQuadroST()
{
    // Month and year both name ST_1, so the box number, not the field name, tells the two entries
    // apart.
    Campo mese = campo(st::Mese, QStringLiteral("ST_1"), Forma::Zeri, 2, 1, QStringLiteral("Periodo di riferimento"));
    Campo anno = campo(st::Anno, QStringLiteral("ST_1"), Forma::Zeri, 4, 1, QStringLiteral("Periodo di riferimento"));
    // The list given here has both cases and a blank, while kCodiciEventiST holds capitals only.
    Campo eventi = campoCaratteri(st::Eventi, QStringLiteral("ST_8"), 1, QStringLiteral("Eventi eccezionali"),
                                  QStringLiteral("ABCDEFGZabcdefgz "));
    eventi.larghezza = 2;
    // The region is stored zero-padded to two, but "00" as the empty text.
    Campo regione = campo(st::Regione, QStringLiteral("ST_13"), Forma::Testo, 2, 1, QStringLiteral("Codice regione"));
    regione.tasti = Tasti::Cifre;
    std::vector<Campo> campi = {
        mese,
        anno,
        importo(st::Ritenute, "Ritenute operate"),
        importo(st::Eccesso, "Ritenute versate in eccesso e restituzioni"),
        importo(st::Compensate, "Ritenute compensate con crediti d'imposta"),
        importo(st::Versato, "Importo versato"),
        importo(st::Interessi, "Interessi"),
        campo(st::Note, QStringLiteral("ST_7"), Forma::Testo, 11, 1, QStringLiteral("Note")),
        eventi,
        campo(st::Tributo, QStringLiteral("ST_10"), Forma::Testo, 4, 1, QStringLiteral("Codice tributo")),
        campo(st::Tesoreria, QStringLiteral("ST_12"), Forma::Flag, 0, 1, QStringLiteral("Tesoreria")),
        regione,
    };
    // Set in one pass over the finished list, so a box added above gets the heading too.
    for (Campo &c : campi)
        c.sezione = QStringLiteral("Righi quadro ST");
    return campi;
}

} // namespace

const Catalogo &catalogoQuadroST()
{
    static const Catalogo c(QStringLiteral("QUADROST"), campiQuadroST());
    return c;
}

} // namespace kv
