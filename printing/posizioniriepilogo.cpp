/*
 * Builds the layout of the balancing print as lists of print positions, one list for each of five
 * model pages. A small builder gathers the entries of a page: totals are keyed by a page prefix
 * and an element number, header values by a plain name. The page functions hold the coordinates,
 * and vociRiepilogo picks the one for a page. moduliRiepilogo then joins each list to the image
 * file and heading of the return's page, limits the boxes against that page's entries, and keeps
 * the result for the life of the program. moduloRiepilogo looks pages up in that kept list.
 */
#include "printing/posizioniriepilogo.h"
#include "printing/generi.h"

namespace kv {

namespace {

using G = GenereStampa;

// Entries of one page, the size in force carried along.
class Righe {
public:
    // The prefix must bring its own underscore, since totale appends only the digits: "LDIP1_" and
    // 58 give "LDIP1_58".
    explicit Righe(const char *prefisso) : m_prefisso(QString::fromLatin1(prefisso)) {}
    // The size is copied into each entry as it is added, so a call here affects only the entries
    // that follow it, until the next call. Returning the builder lets calls be chained.
    Righe &corpo(double c)
    {
        m_corpo = c;
        return *this;
    }
    // The total of field `elemento` at `riga`, `colonna`, `genere` in `n`.
    Righe &totale(double riga, double colonna, int elemento, int n, G genere = G::Importo)
    {
        Voce v;
        v.riga = riga;
        v.colonna = colonna;
        // This text is the key of the total to print. `fonte` is left at its default, Riga, which
        // is what tells a total from a header value.
        v.campo = m_prefisso + QString::number(elemento);
        v.genere = genere;
        v.n = n;
        v.corpo = m_corpo;
        m_voci.push_back(v);
        return *this;
    }
    // Adds a value read from the print state. The name is used whole, without the page prefix, and
    // an empty `gruppo` means the entry is printed unconditionally.
    Righe &stato(double riga, double colonna, const char *nome, G genere, int n, const char *gruppo = "")
    {
        Voce v;
        v.riga = riga;
        v.colonna = colonna;
        v.campo = QString::fromLatin1(nome);
        v.genere = genere;
        v.n = n;
        v.corpo = m_corpo;
        v.fonte = Fonte::Stato;
        v.gruppo = QString::fromLatin1(gruppo);
        m_voci.push_back(v);
        return *this;
    }
    std::vector<Voce> voci() const { return m_voci; }

private:
    QString m_prefisso;
    double m_corpo = 9;
    std::vector<Voce> m_voci;
};

std::vector<Voce> pagina1()
{
    Righe t("LDIP1_");
    t.corpo(9);
    t.stato(3.75, 6.1, "NPROGRMODULO", G::Contatore, 16).stato(3.75, 11.8, "CFDINSTAMPA", G::TestoN, 16);
    t.stato(4.9, 15.1, "CFSINSTAMPA", G::TestoN, 16, "CFS");
    // The width is the title's own length, so TestoN cuts nothing off: 27 characters here. A
    // longer title needs no change to this line.
    t.stato(6.1, 8.2, "TITOLO", G::TestoN, int(kTitoloRiepilogoDipendente.size()));
    // Arguments run row, column, element, width: the first call places "LDIP1_1" 9.7 cm down and
    // 3.9 cm across, in 22 characters.
    t.totale(9.7, 3.9, 1, 22).totale(9.7, 9.2, 2, 22);
    // Element numbers do not follow the order on the page: 58 stands beside 3, and 60 and 61 come
    // before 5. Each number is a key to its total, so renumbering by position would print the
    // wrong amounts.
    t.totale(10.5, 3.9, 3, 22).totale(10.5, 14.8, 58, 22);
    t.totale(11.3, 9.3, 60, 21).totale(11.3, 14.8, 61, 22);
    t.totale(12.1, 4, 5, 22).totale(12.1, 9.3, 7, 22).totale(12.1, 14.8, 8, 22);
    t.totale(12.9, 4, 9, 22).totale(12.9, 9.3, 10, 22).totale(12.9, 14.8, 11, 22);
    t.totale(13.7, 4, 12, 22).totale(13.7, 9.3, 13, 22).totale(13.7, 14.8, 14, 22);
    t.totale(14.5, 4, 15, 22).totale(14.5, 9.3, 16, 22).totale(14.5, 14.8, 17, 22);
    t.totale(15.7, 3.95, 18, 16).totale(15.7, 7.8, 19, 16).totale(15.7, 11.8, 20, 16).totale(15.7, 15.9, 22, 16);
    t.totale(16.9, 3.95, 21, 16).totale(16.9, 7.8, 23, 16).totale(16.9, 11.8, 24, 16).totale(16.9, 15.9, 25, 16);
    t.totale(18.1, 3.95, 26, 16).totale(18.1, 7.8, 62, 16).totale(18.1, 16.1, 28, 15);
    t.totale(19.3, 3.95, 29, 16).totale(19.3, 13.7, 32, 12);
    t.totale(20.9, 4, 33, 16).totale(20.9, 7.8, 34, 18).totale(20.9, 12, 35, 16).totale(20.9, 15.9, 36, 16);
    t.totale(22.05, 9.5, 40, 14).totale(22.05, 12.9, 41, 14).totale(22.05, 16.2, 42, 14);
    t.totale(23.3, 3.9, 43, 14).totale(23.3, 7.3, 44, 14).totale(23.3, 10.7, 45, 14).totale(23.3, 14.1, 46, 14);
    t.totale(24.5, 3.95, 47, 14).totale(24.5, 8.1, 48, 14).totale(24.5, 12.2, 49, 14).totale(24.5, 16.3, 50, 14);
    t.totale(25.7, 3.95, 51, 14).totale(25.7, 8.1, 52, 14).totale(25.7, 12.2, 53, 14).totale(25.7, 16.3, 54, 14);
    t.totale(26.45, 3.95, 55, 14);
    return t.voci();
}

std::vector<Voce> pagina2()
{
    Righe t("LDIP2_");
    t.corpo(9);
    t.totale(2.95, 4, 1, 14).totale(2.95, 7.4, 2, 14).totale(2.95, 10.8, 3, 14).totale(2.95, 14.2, 4, 14);
    t.totale(5.7, 3.8, 15, 12);
    t.totale(7.3, 4.1, 18, 14).totale(7.3, 14.7, 20, 14);
    t.totale(9.3, 4.1, 22, 14).totale(9.3, 8.7, 23, 14).totale(9.3, 14.7, 25, 14);
    t.totale(10.5, 4.1, 27, 14);
    t.totale(12.5, 4.1, 29, 14).totale(12.5, 8.7, 30, 14).totale(12.5, 14.7, 32, 14);
    t.totale(13.7, 4.1, 34, 14).totale(13.7, 8.7, 35, 14);
    // Here too the numbering jumps: 77 and 78 share a row with 41, and the row below pairs 80 and
    // 81 with 48.
    t.totale(15.3, 4.1, 77, 14).totale(15.3, 8.7, 78, 14).totale(15.3, 14.6, 41, 14);
    t.totale(16.9, 4.1, 80, 14).totale(16.9, 8.7, 81, 14).totale(16.9, 14.8, 48, 14);
    t.totale(18.5, 4.1, 49, 14).totale(18.5, 7.5, 50, 14).totale(18.5, 13, 52, 14);
    t.totale(20.1, 4.1, 54, 14).totale(20.1, 7.5, 55, 14).totale(20.1, 13, 56, 14).totale(20.1, 16.4, 57, 14);
    t.totale(21.3, 4.1, 58, 14).totale(21.3, 7.5, 59, 14).totale(21.3, 16.4, 62, 14);
    t.totale(22.5, 4.1, 63, 14).totale(22.5, 7.5, 64, 14).totale(22.5, 13, 65, 14).totale(22.5, 16.4, 66, 14);
    t.totale(23.7, 4.1, 67, 14).totale(23.7, 7.5, 68, 14);
    return t.voci();
}

std::vector<Voce> pagina3()
{
    Righe t("LDIP3_");
    // Rounds to whole units by adding 0,50 and dropping the decimals: 12,50 prints as 13 and 12,49
    // as 12. From row 11.7 down the calls leave it out and fall back to Importo.
    const auto u = G::ImportoUnita;
    t.corpo(9).totale(2.5, 16.2, 9, 14, u).totale(3.7, 3.9, 10, 14, u).totale(4.9, 12.8, 22, 14, u);
    // One group of four rows 0.4 apart: elements 29 + 9(k - 1) and 34 + 9(k - 1).
    t.corpo(8);
    // The rows come out at 5.75, 6.15, 6.55 and 6.95, the last with elements 56 and 61. They are
    // reached by repeated addition of 0.4, so they may differ from those literals in the last
    // bits; do not compare them for equality.
    double riga = 5.75;
    for (int k = 0; k < 4; ++k, riga += 0.4)
        t.totale(riga, 9.7, 29 + 9 * k, 14, u).totale(riga, 16.7, 34 + 9 * k, 14, u);
    // Back to 9 points, or the rows below would keep the 8 of the group above.
    t.corpo(9).totale(8.1, 5.5, 63, 14, u).totale(8.1, 9.1, 64, 14, u);
    t.totale(10.5, 11.1, 78, 14, u);
    t.totale(11.7, 8.55, 84, 12).totale(11.7, 11.25, 85, 12).totale(11.7, 13.9, 86, 12).totale(11.7, 16.75, 87, 12);
    t.totale(15.3, 3.8, 106, 14).totale(15.3, 6.9, 107, 14).totale(15.3, 10.4, 108, 12).totale(15.3, 13.6, 109, 12)
        .totale(15.3, 16.6, 110, 12);
    t.totale(16.5, 3.8, 111, 12).totale(16.5, 6.9, 112, 12).totale(16.5, 10.4, 113, 10).totale(16.5, 13.6, 128, 12);
    t.corpo(8).totale(18.9, 4.15, 114, 14).totale(18.9, 7.35, 115, 14).totale(18.9, 10.95, 116, 14);
    return t.voci();
}

std::vector<Voce> pagina4()
{
    Righe t("LDIP4_");
    t.corpo(9);
    const double righe3[] = {2.9, 4.1, 5.3, 6.5, 7.7, 8.9, 10.1};
    // First element of each row; the two after it fill the other columns. The step is 3 at first
    // and then 4, so 11, 15, 19 and 23 get no entry and a single formula would not do. This array
    // and the row array must both keep seven values, the loop's count.
    const int primi[] = {2, 5, 8, 12, 16, 20, 24};
    for (int r = 0; r < 7; ++r)
        t.totale(righe3[r], 4.5, primi[r], 14).totale(righe3[r], 8.9, primi[r] + 1, 14)
            .totale(righe3[r], 13.3, primi[r] + 2, 14);
    t.totale(12.1, 5.5, 32, 14).totale(12.1, 10.1, 33, 14).totale(12.1, 14.7, 34, 14);
    t.totale(13.7, 5, 37, 14).totale(13.7, 8.6, 38, 14).totale(13.7, 12.2, 39, 14).totale(13.7, 15.8, 40, 14);
    t.totale(14.9, 5, 41, 14).totale(14.9, 8.6, 42, 14).totale(14.9, 12.2, 43, 14);
    t.totale(16.1, 5.5, 45, 14);
    const double righe[] = {17.7, 18.9, 20.1, 21.3};
    const double colonne[] = {4.8, 7.9, 11.6, 14.7};
    // Numbers run along each row, then down, from 47 to 62: row index 2 and column index 1 give 47
    // + 8 + 1 = 56, at 20.1 and 7.9.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.totale(righe[r], colonne[c], 47 + 4 * r + c, 14);
    return t.voci();
}

std::vector<Voce> autonomo()
{
    Righe t("LAUT_");
    // This page is set in 10 points throughout, unlike the employee pages.
    t.corpo(10);
    // Each code in the box whose caption names it, as on the return's own
    // page: the declarant's first, a linked agent's (when it is another) second.
    t.stato(3.7, 6, "NPROGRMODULO", G::Contatore, 16).stato(3.7, 11.7, "CFDINSTAMPA", G::TestoN, 16);
    t.stato(4.8, 15, "CFSINSTAMPA", G::TestoN, 16, "CFS");
    t.stato(6.1, 8.4, "TITOLO", G::TestoN, int(kTitoloRiepilogoAutonomo.size()));
    t.totale(13.7, 8.6, 4, 12).totale(13.7, 12.5, 5, 12).totale(13.7, 16.5, 6, 12);
    t.totale(14.9, 4.7, 7, 12).totale(14.9, 8.6, 8, 12).totale(14.9, 12.5, 9, 12);
    t.totale(16.1, 4.7, 10, 12).totale(16.1, 8.6, 11, 12).totale(16.1, 12.5, 12, 12).totale(16.1, 16.5, 13, 12);
    return t.voci();
}

} // namespace

std::vector<Voce> vociRiepilogo(Pagina p)
{
    // Each call builds a new list, so the caller may alter its copy without touching the layout.
    switch (p) {
    case Pagina::Dipendente1: return pagina1();
    case Pagina::Dipendente2: return pagina2();
    case Pagina::Dipendente3: return pagina3();
    case Pagina::Dipendente4: return pagina4();
    case Pagina::Autonomo: return autonomo();
    default: return {};
    }
}

const std::vector<Modulo> &moduliRiepilogo()
{
    // Built once, on the first call, and constant afterwards, so references and pointers into it
    // stay valid until the program's static objects are destroyed.
    static const std::vector<Modulo> elenco = [] {
        std::vector<Modulo> r;
        for (Pagina p : {Pagina::Dipendente1, Pagina::Dipendente2, Pagina::Dipendente3, Pagina::Dipendente4, Pagina::Autonomo}) {
            std::vector<Voce> voci = vociRiepilogo(p);
            // The totals share the return's page image: their boxes keep off its boxes.
            limitaAlleVicine(voci, modulo(p).voci);
            // The list is copied here, so the box limits have to be set before this line.
            r.push_back({p, modulo(p).file, modulo(p).titolo, voci});
        }
        return r;
    }();
    return elenco;
}

const Modulo *moduloRiepilogo(Pagina p)
{
    // The search must run on the kept list by reference, because the pointer returned points into
    // it.
    for (const Modulo &m : moduliRiepilogo())
        if (m.pagina == p)
            return &m;
    return nullptr;
}

} // namespace kv
