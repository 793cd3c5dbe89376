/*
 * Describes section SX: the entry screen's boxes, the column titles, the thirty lines with their
 * row keys, and the conversion between amounts and their text. campiQuadroSX builds the boxes once
 * for catalogoQuadroSX, taking its headings from the two title functions, which share kTitoli and
 * a range check. The line table is likewise built on first use, and etichettaRigoSX searches it by
 * row key.
 */
#include "shared/catalogoquadrosx.h"

#include <stdexcept>

namespace kv {

Money valoreSX(const QString &testo)
{
    // A text that does not parse and a real zero come back alike, so a caller that must tell them
    // apart has to look at the text itself.
    return Money::fromText(trimBlanks(testo)).value_or(Money());
}

QString testoImportoSX(Money m)
{
    return m.format(QStringLiteral("##########0.#0"));
}

const QString kEtichettaSX1 = QStringLiteral(
    "SX1  Importo restituito dal sostituto senza utilizzare ritenute di lavoro dipendente relative al 2002");

namespace {

// Column k reads entry k - 1. The wording is that of the SX4 totals; titoloColonnaRigoSX replaces
// the second one for the lines.
const char *const kTitoli[6] = {
    "Credito risultante dalla dichiarazione relativa al 2001",
    "Credito risultante dalla dichiarazione relativa al 2001 utilizzato nel mod. F24",
    "Versamenti 2002 in eccesso e restituzioni effettuate dal sostituto",
    "Ammontare utilizzato a scomputo dei versamenti 2002",
    "Credito da utilizzare in compensazione",
    "Importo di cui si chiede il rimborso",
};

void controllaColonna(int colonna)
{
    // Runs before kTitoli is indexed: column 0 or 7 would otherwise read outside the array.
    if (colonna < 1 || colonna > sx::Colonne)
        throw std::out_of_range("colonna del quadro SX fuori da 1-6");
}

// An amount box: "##########0.#0", kept by the archive as that text.
Campo importo(int n, const QString &nome, const QString &etichetta)
{
    // Box number and field name come in separately because they differ for the open line, where
    // box 12 shows SX_2.
    Campo c = campo(n, nome, Forma::Testo, 14, 1, etichetta);
    c.genere = Genere::Importo;
    c.tasti = Tasti::Importo;
    c.destra = true;
    return c;
}

std::vector<Campo> campiQuadroSX()
{
    std::vector<Campo> c;
    c.push_back(importo(sx::SX1, QStringLiteral("SX_1"), kEtichettaSX1));
    // The screen's texts beside the totals and the marks head them.
    for (int k = 1; k <= sx::Colonne; ++k) {
        // Column 1 becomes box 2 on SX_2 and column 6 box 7 on SX_7, as box 1 is taken by SX1.
        c.push_back(importo(k + 1, QStringLiteral("SX_%1").arg(k + 1), titoloColonnaSX4(k)));
        c.back().sezione = QStringLiteral("SX4  Importo complessivo");
    }
    c.push_back(campo(sx::VA, QStringLiteral("SX_8"), Forma::Flag, 0, 1, QStringLiteral("VA")));
    c.push_back(campo(sx::SA, QStringLiteral("SX_9"), Forma::Flag, 0, 1, QStringLiteral("SA")));
    c.push_back(campo(sx::SI, QStringLiteral("SX_10"), Forma::Flag, 0, 1, QStringLiteral("SI")));
    // Picks the three marks as the last entries so far: ten are in the list, so indexes 7 to 9. It
    // must therefore stay ahead of the loop that adds the line's columns.
    for (size_t i = c.size() - 3; i < c.size(); ++i)
        c[i].sezione = QStringLiteral("SX35  Regioni a statuto speciale");
    // Column 1 becomes box 12 on SX_2, column 6 box 17 on SX_7. These are the same field names as
    // the totals, so field name alone does not identify a box; the row being shown does the rest.
    for (int k = 1; k <= sx::Colonne; ++k)
        c.push_back(importo(k + 11, QStringLiteral("SX_%1").arg(k + 1), titoloColonnaRigoSX(k)));
    return c;
}

} // namespace

QString titoloColonnaSX4(int colonna)
{
    controllaColonna(colonna);
    return QString::fromUtf8(kTitoli[colonna - 1]);
}

QString titoloColonnaRigoSX(int colonna)
{
    controllaColonna(colonna);
    if (colonna == 2)
        return QStringLiteral("Credito risultante dalla dichiarazione relativa al 2001 da mod. F24");
    return QString::fromUtf8(kTitoli[colonna - 1]);
}

const Catalogo &catalogoQuadroSX()
{
    static const Catalogo c(QStringLiteral("QUADROSX"), campiQuadroSX());
    return c;
}

const std::array<RigoSX, 30> &righiQuadroSX()
{
    static const std::array<RigoSX, 30> righi = [] {
        // Position decides the row key, so a label inserted or moved here would shift the keys of
        // the lines after it away from the rows already stored.
        static const char *const etichette[30] = {
            "SX5  ERARIO", "SX6  ABRUZZO", "SX7  BASILICATA", "SX8  PROV.AUT.BOLZANO ADD.REG.", "SX9  CALABRIA",
            "SX10 CAMPANIA", "SX11 EMILIA ROMAGNA", "SX12 FRIULI VENEZIA GIULIA", "SX13 LAZIO", "SX14 LIGURIA",
            "SX15 LOMBARDIA", "SX16 MARCHE", "SX17 MOLISE", "SX18 PIEMONTE", "SX19 PUGLIA", "SX20 SARDEGNA",
            "SX21 SICILIA", "SX22 TOSCANA", "SX23 PROV.AUT.TRENTO ADD.REG.", "SX24 UMBRIA", "SX25 VALLE D'AOSTA",
            "SX26 VENETO", "SX27 SARDEGNA R.S.S.", "SX28 SICILIA R.S.S.", "SX29 VALLE D'AOSTA R.S.S.",
            "SX30 ADDIZIONALE COMUNALE", "SX31 PROV.AUT.BOLZANO ADD.COM.", "SX32 FRIULI VENEZIA GIULIA ADD.COM.",
            "SX33 PROV.AUT.TRENTO ADD.COM.", "SX34 VALLE D'AOSTA ADD.COM"};
        std::array<RigoSX, 30> r;
        // The key is the index plus 2, padded to three digits: index 0 gives "002" and index 29
        // gives "031", since "001" belongs to SX1 and the totals.
        for (int i = 0; i < 30; ++i)
            r[size_t(i)] = {QString::fromLatin1(etichette[i]), QStringLiteral("%1").arg(i + 2, 3, 10, QLatin1Char('0'))};
        return r;
    }();
    return righi;
}

QString etichettaRigoSX(const QString &seq)
{
    // The comparison is exact, so "2" finds nothing where "002" finds ERARIO.
    for (const RigoSX &r : righiQuadroSX())
        if (r.seq == seq)
            return r.etichetta;
    return QString();
}

} // namespace kv
