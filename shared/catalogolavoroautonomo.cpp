/*
 * Builds the catalogue of the QUADROLAUT boxes and the fixed text of the causale pick list. The
 * first three boxes are added one by one, then the amounts in a loop that pairs a box number with
 * its caption, and a last pass puts the boxes under a single section heading. Both public
 * functions keep their result in a function-local static, so the work is done on the first call
 * and later callers get a reference to the same read-only object.
 */
#include "shared/catalogolavoroautonomo.h"

namespace kv {

namespace {

std::vector<Campo> campiLavoroAutonomo()
{
    std::vector<Campo> c;
    c.push_back(campoCaratteri(laut::Causale, QStringLiteral("LAUT_1"), 1, QStringLiteral("Causale"),
                               kCausaliLavoroAutonomo));

    // campo is given no kind, so genere has to be set before the push_back, which copies anno: a
    // later change to the local would not reach the catalogue.
    Campo anno = campo(laut::Anno, QStringLiteral("LAUT_2"), Forma::Zeri, 4, 1, QStringLiteral("Anno"));
    anno.genere = Genere::Anno;
    c.push_back(anno);

    c.push_back(campo(laut::Anticipazione, QStringLiteral("LAUT_3"), Forma::Flag, 0, 1, QStringLiteral("Anticipazione")));

    // Captions by position: index 0 belongs to box 4 and index 9 to box 13. An amount added or
    // dropped here needs the same change to PrimoImporto or Ultimo in the header, or the loop runs
    // past the array or stops short of its end.
    static const char *const importi[] = {
        "Ammontare lordo corrisposto",
        "Somme non soggette a ritenuta per regime convenzionale",
        "Altre somme non soggette a ritenuta",
        "Imponibile",
        "Ritenute",
        "Ritenute sospese",
        "Addizionale regionale",
        "Addizionale regionale sospesa",
        "Imponibile anni precedenti",
        "Ritenute operate anni precedenti",
    };
    for (int n = laut::PrimoImporto; n <= laut::Ultimo; ++n) {
        // For n = 7 the field is LAUT_7 and the caption importi[3], Imponibile. The caption goes
        // through fromUtf8 because QStringLiteral takes a literal, not an array element.
        Campo i = campo(n, QStringLiteral("LAUT_%1").arg(n), Forma::Numero, 14, 1,
                        QString::fromUtf8(importi[n - laut::PrimoImporto]));
        i.genere = Genere::Importo;
        i.tasti = Tasti::Importo;
        i.destra = true;
        c.push_back(i);
    }
    // Runs after the last push_back, so that no box is left without the heading.
    for (Campo &k : c)
        k.sezione = QStringLiteral("DATI RELATIVI ALLE SOMME EROGATE");
    return c;
}

} // namespace

const Catalogo &catalogoLavoroAutonomo()
{
    static const Catalogo c(QStringLiteral("QUADROLAUT"), campiLavoroAutonomo());
    return c;
}

const QStringList &righeCausaliLavoroAutonomo()
{
    // Rows are not codes: A fills rows 0 and 1, B rows 2 to 4, and D is row 8. To turn a chosen
    // row into its code, go up from a row that begins with blanks to the nearest one that begins
    // with a letter.
    static const QStringList righe = {
        QStringLiteral("A Prestazioni di lavoro autonomo rientranti nell'esercizio di arte o"),
        QStringLiteral("  professione abituale"),
        QStringLiteral("B Utilizzazione economica, da parte dell'autore o dell'inventore, di opere"),
        QStringLiteral("  dell'ingegno, di brevetti industriali e di processi, formule o informazioni"),
        QStringLiteral("  relativi ad esperienze acquisite in campo industriale, commerciale o scientifico"),
        QStringLiteral("C Utili derivanti da contratti di associazione in partecipazione e da contratti"),
        QStringLiteral("  di cointeressenza, quando l'apporto e' costituito esclusivamente dalla prestazione"),
        QStringLiteral("  di lavoro"),
        QStringLiteral("D Utili spettanti ai soci promotori ed ai soci fondatori di societa' di capitali"),
        QStringLiteral("E Levata di protesti cambiari da parte dei segretari comunali"),
        QStringLiteral("F Prestazioni rese dagli sportivi con contratto di lavoro autonomo"),
        QStringLiteral("G Indennita' corrisposte per la cessazione di attivita' sportiva professionale"),
        QStringLiteral("H Indennita' corrisposte per la cessazione dei rapporti di agenzia delle persone fisiche"),
        QStringLiteral("I Indennita' corrisposte per la cessazione da funzioni notarili"),
        QStringLiteral("L Utilizzazione economica, da parte di soggetto diverso dall'autore o dall'inventore,"),
        QStringLiteral("  di opere dell'ingegno, di brevetti industriali e di processi, formule o informazioni"),
        QStringLiteral("  relativi ad esperienze acquisite in campo industriale, commerciale o scientifico"),
        QStringLiteral("M Prestazioni di lavoro autonomo non esercitate abitualmente"),
        QStringLiteral("N Indennita' di trasferta, rimborso forfetario di spese, premi e compensi erogati"),
        QStringLiteral("  nell'esercizio diretto di attivita' sportive dilettantistiche"),
        QStringLiteral("Q Provvigioni corrisposte ad agente o rappresentante di commercio monomandatario"),
        QStringLiteral("R Provvigioni corrisposte ad agente o rappresentante di commercio plurimandatario"),
        QStringLiteral("S Provvigioni corrisposte a commissionario"),
        QStringLiteral("T Provvigioni corrisposte a mediatore"),
        QStringLiteral("U Provvigioni corrisposte a procacciatore di affari"),
        QStringLiteral("V Provvigioni corrisposte a incaricato per le vendite a domicilio"),
        QStringLiteral("W Provvigioni corrisposte a incaricato per la vendita porta a porta e per la vendita"),
        QStringLiteral("  ambulante di giornali quotidiani e periodici (L.25/02/1987 n.67)"),
        QStringLiteral("Z Titolo diverso dai precedenti"),
    };
    return righe;
}

} // namespace kv
