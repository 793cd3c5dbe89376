/*
 * Describes the boxes of the four QUADROLDIP tables and answers questions about them by record or
 * page number. A builder sets the current page and heading, then adds the boxes through one helper
 * per kind; the new entry takes whatever place is current, so the order of the calls decides where
 * a box is shown. The finished lists become four catalogues on the first request and are shared
 * afterwards. The page lookup depends on the same split as the builders: pages 1 to 3, 4 to 7, 8
 * to 10 and 11 to 13.
 */
#include "shared/catalogoquadroldip.h"

#include <array>
#include <stdexcept>

namespace kv {

namespace {

// The entries are written page by page, section by section, as the pages
// show them; the helpers give each kind its box width, keys and stored form.
class Costruttore {
public:
    // The prefix makes the field names, LDIP3_ and 18 giving LDIP3_18. numero also compares it to
    // recognise record 3, so a change to its shape has to be made there too.
    Costruttore(int record) : m_prefisso(QStringLiteral("LDIP%1_").arg(record)) {}

    // Sets the page together with its first heading, so that the last heading of the page before
    // cannot carry over. Entries already added hold their own page and heading and are not
    // touched.
    void pagina(int p, const char *sezione)
    {
        m_pagina = p;
        m_sezione = QString::fromUtf8(sezione);
    }
    // Changes the heading alone; the page stays as the last call of pagina left it.
    void sezione(const char *s) { m_sezione = QString::fromUtf8(s); }

    // The reference returned lets a caller adjust a single entry after the common settings are in
    // place. It points into m_campi and holds because aggiungi never lets the vector reallocate
    // once it has entries.
    Campo &importo(int n, const char *etichetta)
    {
        Campo &c = aggiungi(n, Forma::Numero, 14, etichetta, Genere::Importo, Tasti::Importo);
        c.destra = true;
        return c;
    }
    Campo &percentuale(int n, const char *etichetta)
    {
        Campo &c = aggiungi(n, Forma::Numero, 6, etichetta, Genere::Percentuale, Tasti::Percentuale);
        c.destra = true;
        return c;
    }
    // A count: digits only. The boxes of record 3 drop their leading zeros
    // when left; the others keep what was typed.
    Campo &numero(int n, int larghezza, bool destra, const char *etichetta, Forma forma = Forma::Numero)
    {
        Campo &c = aggiungi(n, forma, larghezza, etichetta, Genere::Numero, Tasti::Cifre);
        c.destra = destra;
        // Taken from the prefix, not from a parameter: box 11 of record 3 gets senzaZeri, box 31
        // of record 1 does not. codice leaves the setting alone, so its callers in record 3 turn
        // it on themselves.
        c.senzaZeri = m_prefisso == QLatin1String("LDIP3_");
        return c;
    }
    // The caller names the stored form because the two years of record 1 differ: box 59 is kept as
    // Testo, box 56 as Numero.
    Campo &anno(int n, Forma forma, const char *etichetta)
    {
        return aggiungi(n, forma, 4, etichetta, Genere::Anno, Tasti::Cifre);
    }
    Campo &dueCifre(int n, const char *etichetta)
    {
        return aggiungi(n, Forma::DueCifre, 2, etichetta, Genere::DueCifre, Tasti::Cifre);
    }
    Campo &data(int n, const char *etichetta)
    {
        return aggiungi(n, Forma::Data, 10, etichetta, Genere::Data, Tasti::Data);
    }
    // A day box and, at number `mese`, its month box.
    Campo &giornoMese(int n, int mese, const char *etichetta)
    {
        // The day box holds the field name and lists the month box in altre. giornoMese(18, 218,
        // ...) in record 3 makes entry 18, named LDIP3_18, with 218 in altre.
        aggiungi(n, Forma::GiornoMese, 2, etichetta, Genere::GiornoMese, Tasti::Cifre).altre = {mese};
        Campo &m = aggiungi(mese, Forma::DueCifre, 2, etichetta, Genere::GiornoMese, Tasti::Cifre);
        // aggiungi has just named the month box after its number, LDIP3_218 in the same example.
        // The month has no field of its own, so the name is cleared and parteDi leads back to the
        // day box.
        m.nome.clear();
        m.parteDi = n;
        // The month was added last, so the day stands one place before it. Callers thus get the
        // entry that has the field name.
        return m_campi[m_campi.size() - 2];
    }
    Campo &codice(int n, int larghezza, const char *caratteri, const char *etichetta,
                  Forma forma = Forma::Rifilato)
    {
        Campo &c = aggiungi(n, forma, larghezza, etichetta, Genere::Codice, Tasti::Caratteri);
        // This is the set of characters for the box. Nothing here folds case, so a set that is to
        // take small letters lists them beside the capitals, and one that is to take a blank
        // includes it.
        c.caratteri = QString::fromLatin1(caratteri);
        return c;
    }
    Campo &testo(int n, int larghezza, const char *etichetta, Forma forma = Forma::Rifilato)
    {
        return aggiungi(n, forma, larghezza, etichetta, Genere::Testo, Tasti::Liberi);
    }
    // A code of digits shown as typed (leading zeros kept): the file
    // writes it as a number, so the box takes digits only.
    Campo &cifre(int n, int larghezza, const char *etichetta)
    {
        // Built on testo, so the kind stays Testo and the form Rifilato; the keys are the one
        // difference. Using numero instead would make it a number and, in record 3, turn on
        // senzaZeri.
        Campo &c = testo(n, larghezza, etichetta);
        c.tasti = Tasti::Cifre;
        return c;
    }
    Campo &flag(int n, const char *etichetta)
    {
        return aggiungi(n, Forma::Flag, 0, etichetta, Genere::Flag, Tasti::Liberi);
    }
    // Unlike the entries of nessuno, a hidden flag keeps the page and heading that are current
    // when it is added, so it can still be found with its group.
    Campo &flagNascosto(int n, const char *etichetta)
    {
        return aggiungi(n, Forma::NonScritto, 0, etichetta, Genere::FlagNascosto, Tasti::Liberi);
    }
    // Gives an entry to numbers that have no box, so that the catalogue still has one for them,
    // with a field name such as LDIP1_27.
    void nessuno(std::initializer_list<int> numeri)
    {
        for (int n : numeri) {
            Campo &c = aggiungi(n, Forma::NonScritto, 0, "", Genere::Nessuno, Tasti::Liberi);
            // aggiungi has stamped the current page and heading on the entry. Both are taken off
            // again, or the number would count as part of the last page described; with page 0 and
            // no heading sezioniPaginaLdip passes over it.
            c.pagina = 0;
            c.sezione.clear();
        }
    }
    // The three one-character boxes of a qualification.
    void codiceTriplo(int n, int seconda, int terza, const char *etichetta, const char *c1, const char *c2,
                      const char *c3)
    {
        // The first box carries the field name and the numbers of the other two. For the
        // qualification of record 3 that is entry 1, named LDIP3_1, with 231 and 232 in altre.
        Campo &c = aggiungi(n, Forma::TreCaratteri, 1, etichetta, Genere::CodiceTriplo, Tasti::Caratteri);
        c.caratteri = QString::fromLatin1(c1);
        c.altre = {seconda, terza};
        // The second and third box differ in number and accepted characters alone. As with the
        // month of a date, they lose their name and point back to the first box through parteDi.
        for (auto [numero, car] : {std::pair{seconda, c2}, std::pair{terza, c3}}) {
            Campo &p = aggiungi(numero, Forma::Testo, 1, etichetta, Genere::CodiceTriplo, Tasti::Caratteri);
            p.caratteri = QString::fromLatin1(car);
            p.nome.clear();
            p.parteDi = n;
        }
    }
    // The "Tutti" box and the twelve month boxes.
    void mesi(int tutti, int gennaio, int febbraio, const char *etichetta)
    {
        // The box for the whole year is an ordinary flag with its own field; it is not tied to the
        // month boxes through altre or parteDi.
        aggiungi(tutti, Forma::Flag, 0, etichetta, Genere::TuttiMesi, Tasti::Liberi);
        // January stands for the twelve months: it keeps the field name, and altre receives the
        // eleven numbers from febbraio to febbraio + 10. The months from February to December must
        // therefore be numbered without gaps, while January may lie elsewhere.
        Campo &g = aggiungi(gennaio, Forma::Mesi, 0, etichetta, Genere::Mesi, Tasti::Liberi);
        for (int k = 0; k < 11; ++k)
            g.altre.push_back(febbraio + k);
        // A copy, so that the loop does not walk a vector that belongs to an element of m_campi
        // while aggiungi is adding to m_campi.
        const std::vector<int> altre = g.altre;
        for (int n : altre) {
            Campo &m = aggiungi(n, Forma::Mesi, 0, etichetta, Genere::Mesi, Tasti::Liberi);
            m.nome.clear();
            m.parteDi = gennaio;
        }
    }

    // Gives the list away and leaves the builder empty, so it has to be the last call on it.
    std::vector<Campo> fine() { return std::move(m_campi); }

private:
    // The helpers all add their entries through here, which is what gives an entry the prefix,
    // page and heading in force. The members set are those common to the kinds; destra, caratteri,
    // altre and the rest are left to the helper.
    Campo &aggiungi(int n, Forma forma, int larghezza, const char *etichetta, Genere genere, Tasti tasti)
    {
        Campo c = campo(n, m_prefisso + QString::number(n), forma, larghezza, m_pagina, QString::fromUtf8(etichetta));
        c.genere = genere;
        c.tasti = tasti;
        c.sezione = m_sezione;
        // Reserved once, above the largest record (147 entries with its
        // further boxes), so that the references handed out stay valid while
        // the record is built.
        if (m_campi.capacity() < kCapienza)
            m_campi.reserve(kCapienza);
        // Checked before the push_back: the 401st entry would make the vector move its contents
        // and leave the references already handed out dangling, so building stops with an
        // exception instead.
        if (m_campi.size() == kCapienza)
            throw std::length_error("catalogo del quadro LDIP oltre la capienza prevista");
        m_campi.push_back(std::move(c));
        return m_campi.back();
    }

    static constexpr size_t kCapienza = 400;
    QString m_prefisso;
    // Stays 0 until the first call of pagina, the same value nessuno uses for a number on no page.
    // A record therefore has to open with pagina before it adds a box.
    int m_pagina = 0;
    QString m_sezione;
    std::vector<Campo> m_campi;
};

std::vector<Campo> record1()
{
    Costruttore b(1);
    b.pagina(1, "DATI FISCALI");
    b.importo(1, "Redditi di lavoro dipendente o assimilati per i quali è possibile fruire delle detrazioni");
    b.importo(2, "Redditi assimilati a quelli di lavoro dipendente per i quali non è possibile fruire delle detrazioni");
    b.importo(5, "Ritenute Irpef");
    b.flag(6, "Applicazione maggior ritenuta");
    b.importo(7, "Addizionale regionale all'Irpef");
    b.importo(8, "Addizionale comunale all'Irpef");
    b.importo(9, "Ritenute Irpef sospese");
    b.importo(10, "Addizionale regionale all'Irpef sospesa");
    b.importo(11, "Addizionale comunale all'Irpef sospesa");
    b.importo(12, "1° acconto Irpef tratt.nell'anno");
    b.importo(13, "2°o unico acc. irpef tratt. nell'anno");
    b.importo(14, "Acconti sospesi");
    b.importo(15, "Credito Irpef non rimborsato");
    b.importo(16, "Credito addiz. region. irpef non rimborsato");
    b.importo(17, "Credito addiz. comun. irpef non rimborsato");
    b.sezione("DATI PER EVENTUALE COMPILAZIONE DELLA DICHIARAZIONE DEI REDDITI");
    // Boxes 3 and 4 come after 17 because the entries follow the page, not the numbers. An entry's
    // position in this list says nothing about its number, unlike in the payee catalogues, where
    // box n stands at n - 1.
    b.importo(3, "Redditi derivanti dall'emersione del lavoro sommerso");
    b.numero(4, 3, false, "Periodo di lavoro");
    b.importo(58, "Credito d'imposta per le imposte pagate all'estero");
    b.anno(59, Forma::Testo, "Anno di percezione reddito estero");
    b.importo(60, "Reddito prodotto all'estero");
    b.importo(61, "Imposta estera definitiva");

    b.pagina(2, "DATI FISCALI");
    b.importo(18, "Detrazione per lavoro dipendente");
    b.importo(19, "Detrazioni per coniuge e familiari a carico");
    b.importo(20, "Detrazioni per oneri");
    b.importo(21, "Tot.oneri per i quali è prev. la detraz.d'imposta");
    b.importo(22, "Totale detrazioni ( somma dei punti 22, 23 e 24 )");
    b.sezione("ALTRI DATI");
    b.importo(23, "Tot.oneri esclusi dall'imponibile indicato nei p.1 e 2");
    b.importo(24, "Contrib.previd. compl. esclusi dall'imponib.punti 1 e 2");
    b.importo(25, "Contrib.previd. compl. non esclusi dall'imponib. p. 1 e 2");
    b.importo(26, "T.F.R. destinato al fondo");
    b.importo(28, "Assistenza medica di base 1993 restituita");
    b.importo(29, "Contrib. versati a enti/casse aventi esclusiv.fini assistenziali");
    b.flag(30, "Presenza di assicuraz. sanitarie stipulate dal datore di lavoro");
    b.numero(31, 3, false, "Num. GG marittimi");
    b.importo(32, "Redditi per lavori socialmente utili (regime agevolato)");
    b.importo(62, "Previd. complem. per  familiari a carico");
    // The form is passed here because testo would otherwise use Rifilato. Boxes 37, 38 and 39
    // below do the same, while the fiscal codes of records 2, 3 and 4 keep the default.
    b.testo(63, 16, "C.F. del familiare a carico", Forma::Testo);
    b.sezione("INCAPIENZA IN SEDE DI CONGUAGLIO");
    b.importo(33, "Irpef da trattenere dal sostituto successivamente al 28 febbraio");
    b.importo(34, "Irpef da versare all'erario da parte del dipendente");
    b.sezione("REDDITI EROGATI DA ALTRI SOGGETTI");
    b.importo(35, "Totale imponibile conguagliato già compreso nel punto 1");
    b.importo(36, "Totale imponibile conguagliato già compreso nel punto 2");
    b.testo(37, 16, "Codice fiscale", Forma::Testo);
    b.codice(38, 1, "1234567 ", "", Forma::Testo);
    b.codice(39, 1, "12 ", "Causa", Forma::Testo);
    b.importo(40, "Imponibile conguagliato");
    b.importo(41, "Ritenute");
    b.importo(42, "Ritenute sospese");
    b.importo(43, "Addizionale regionale");
    b.importo(44, "Add.reg. sospesa");
    b.importo(45, "Addizionale comunale");
    b.importo(46, "Add.com.sospesa");

    b.pagina(3, "COMPENSI RELATIVI AGLI ANNI PRECEDENTI SOGGETTI A TASSAZIONE SEPARATA");
    b.importo(47, "Totale compensi arretrati per i quali è possibile fruire delle detrazioni");
    b.importo(48, "Totale compensi arretrati per i quali non è possibile fruire delle detrazioni");
    b.importo(49, "Totale ritenute operate");
    b.importo(50, "Totale ritenute sospese");
    b.importo(51, "Compensi arretrati per i quali è possibile fruire delle detrazioni");
    b.importo(52, "Compensi arretrati per i quali non è possibile fruire delle detrazioni");
    b.importo(53, "Ritenute operate");
    b.importo(54, "Ritenute sospese");
    b.importo(55, "      Detrazioni      (Art.18,comma 4,del T.U.I.R.)");
    b.anno(56, Forma::Numero, "Periodo d'imposta AAAA");

    // With these two the numbers from 1 to 63 are complete, which is the figure campiQuadroLdip
    // gives for record 1.
    b.nessuno({27, 57});
    return b.fine();
}

std::vector<Campo> record2()
{
    Costruttore b(2);
    // One set for the seven title boxes: nine letters in both cases, and the blank. The boxes are
    // two characters wide, so a title may hold two of these letters.
    const char *titolo = "abcdefghlABCDEFGHL ";
    b.pagina(4, "INDENNITA' DI FINE RAPPORTO,ALTRE INDENNITA' E SOMME SOGGETTE A TASSAZIONE SEPARATA");
    b.importo(1, "Indennita', acconti, anticipazioni e somme erogate nell'anno");
    b.importo(2, "Acconti ed anticipazioni erogati in anni precedenti");
    b.importo(3, "Ritenute operate nell'anno");
    b.importo(4, "Ritenute operate in anni precedenti");
    b.importo(5, "Quota spettante per le indennità erogate ai sensi art.2122 cc (%)");
    b.sezione("DATI RELATIVI AL RAPPORTO DI LAVORO");
    b.data(6, "Data di inizio rapporto di lavoro");
    b.data(7, "Data di cessazione rapporto di lavoro");
    // Years and months are two boxes with the same caption, each with its own field. They are not
    // a pair in the sense of giornoMese, so neither points to the other.
    b.dueCifre(8, "Periodo di commisurazione AA MM");
    b.dueCifre(9, "Periodo di commisurazione AA MM");
    b.dueCifre(10, "Periodo Convenzionale AA MM");
    b.dueCifre(11, "Periodo Convenzionale AA MM");
    b.importo(15, "Quota eccedente");
    // A count that is stored as Rifilato; the other calls of numero leave the form at Numero.
    b.numero(16, 3, true, "Giorni di sospensione di lavoro", Forma::Rifilato);
    b.flag(17, "Tempo determinato");

    b.pagina(5, "INDENNITA' EQUIPOLLENTI ED ALTRE INDENNITA' CORRISPOSTE NEL 2002");
    b.importo(18, "Indennità equipollenti - Ammontare netto");
    b.codice(19, 2, titolo, "Indennità equipollenti - Titolo");
    b.importo(20, "Altre indennità - Ammontare netto");
    b.codice(21, 2, titolo, "Altre indennità - Titolo");
    b.sezione("TFR ED ALTRE INDENNITA' MATURATE AL 31/12/2000");
    // Boxes 12 to 14 belong to the amounts matured up to the end of 2000 and so are added under
    // this heading. Their counterparts for the later period are 74 to 76, further down the same
    // page.
    b.dueCifre(12, "Tempo parziale - Anni");
    b.dueCifre(13, "Tempo parziale - mesi");
    b.percentuale(14, "Tempo parziale - %");
    b.importo(22, "TFR maturato");
    b.importo(23, "TFR - Ammontare erogato");
    b.codice(24, 2, titolo, "TFR - Titolo");
    b.importo(25, "Altre indennità - Ammontare netto");
    b.codice(26, 2, titolo, "Altre indennità - Titolo");
    b.importo(27, "TFR destinato al fondo pensione");
    b.percentuale(28, "Percentuale");
    b.sezione("TFR ED ALTRE INDENNITA' MATURATE DAL 1/1/2001");
    b.importo(29, "TFR maturato");
    b.importo(30, "TFR - Ammontare erogato");
    b.codice(31, 2, titolo, "TFR - Titolo");
    b.importo(32, "Altre indennità - Ammontare netto");
    b.codice(33, 2, titolo, "Altre indennità - Titolo");
    b.importo(34, "TFR destinato al fondo pensione");
    b.importo(35, "Incentivo all'esodo - Importo");
    b.codice(36, 2, titolo, "Incentivo all'esodo - Titolo");
    b.dueCifre(74, "Tempo parziale - Anni");
    b.dueCifre(75, "Tempo parziale - mesi");
    b.percentuale(76, "Tempo parziale - %");

    b.pagina(6, "PRESTAZIONI IN FORMA DI CAPITALE MATURATE AL 31/12/2000 EROGATE DA FORME PENSIONISTICHE");
    b.importo(41, "TFR destinato al fondo pensione");
    b.percentuale(42, "Percentuale");
    b.importo(77, "Erogazione definitiva");
    b.importo(78, "Erogazione parziale");
    b.flag(79, "Erede");
    b.sezione("PRESTAZIONI IN FORMA DI CAPITALE MATURATE DAL 1/1/2001 EROGATE DA FORME PENSIONISTICHE");
    b.importo(48, "Redditi già assoggettati ad imposta");
    b.importo(80, "Erogazione definitiva");
    b.importo(81, "Erogazione parziale");
    b.sezione("ACCONTI E ANTICIPAZIONI EROGATI DAL 1974 AL 2001");
    b.importo(49, "T.F.R. o indennità equipollenti");
    b.importo(50, "Altre indennità");
    b.codice(51, 1, "12 ", "Titolo");
    b.sezione("ART. 4, 3° COMMA, LEGGE N. 482/1985");
    b.importo(52, "Retribuzione media biennio precedente");
    b.percentuale(53, "Aliquota");

    b.pagina(7, "DATI RIEPILOGATIVI");
    b.importo(54, "Totale riduzioni");
    b.importo(55, "Imponibile per equipollenti");
    b.importo(56, "Imponibile al 31/12/2000");
    b.importo(57, "Imponibile dal 1/1/2001");
    b.importo(58, "Totale imponibile");
    b.importo(59, "Reddito di riferimento");
    b.percentuale(60, "Aliquota");
    b.percentuale(61, "Aliquota");
    b.importo(62, "Imposta complessiva");
    b.importo(63, "Imposta dal 2001");
    b.importo(64, "Detrazione d'imposta");
    b.importo(65, "Ritenute operate su acc./ant. erogati dal 1974 al 2001");
    b.importo(66, "Ritenute totali");
    b.importo(67, "Ritenute sospese");
    b.importo(68, "Rivalutazione sul TFR gia' assoggettate ad imposta");
    b.sezione("ART. 2122 CODICE CIVILE");
    b.testo(71, 16, "Codice fiscale del dipendente deceduto");
    b.testo(72, 16, "Codice fiscale dell'avente diritto");
    b.percentuale(73, "Quota spettante per le indennità erogate");

    // These eleven numbers fill the gaps left by the pages above, so that 1 to 81 are all present.
    b.nessuno({37, 38, 39, 40, 43, 44, 45, 46, 47, 69, 70});
    return b.fine();
}

std::vector<Campo> record3()
{
    Costruttore b(3);
    b.pagina(8, "DATI PREVIDENZIALI ED ASSISTENZIALI INPS E INPDAI");
    b.codiceTriplo(1, 231, 232, "Qualifica", "12345678befghlmnpqrwBEFGHLMNPQRW ", "fpFP ", "idsIDS ");
    b.cifre(2, 2, "Ente");
    b.cifre(3, 10, "Matricola azienda");
    b.testo(4, 2, "Prov.Lav.");
    b.flag(5, "IVS");
    b.flag(6, "DS");
    b.flag(7, "ALTRE");
    b.flag(8, "FG");
    b.importo(9, "Competenze correnti");
    b.sezione("SEZIONE 1");
    b.importo(10, "Altre competenze");
    b.numero(11, 2, true, "Settimane retribuite");
    b.numero(12, 3, true, "Giorni retribuiti");
    b.testo(17, 6, "Livello inquadramento");
    b.giornoMese(18, 218, "Data cessazione GG MM");
    b.testo(19, 3, "Tipo rapporto");
    // Changes this one flag through the reference returned; the other flags of the record keep the
    // setting they were created with.
    b.flag(20, "Trasf. rapporto").spuntaSeNonZero = true;
    b.numero(21, 2, true, "Settimane utili");
    b.importo(22, "Accantonamento T.F.R. spettante");
    b.sezione("CONTRATTO");
    b.testo(15, 3, "Codice");
    b.codice(16, 2, "rpangRPANG ", "Tipo");
    b.sezione("MESI RETRIBUITI NELL'ANNO");
    b.mesi(ldip::TuttiMesi, ldip::Gennaio, ldip::Febbraio, "Tutti                     Mesi lavorati");
    b.sezione("COORD.ASSEGNI FAMILIARI");
    b.testo(23, 3, "Tabella");
    b.cifre(24, 2, "Num.Fam.");
    b.cifre(25, 2, "Classe");
    for (int riga = 0; riga < 4; ++riga) {
        static const char *const righe[] = {"SEZIONE 2 RETRIBUZIONE PARTICOLARI 1)", "SEZIONE 2 RETRIBUZIONE PARTICOLARI 2)",
                                            "SEZIONE 2 RETRIBUZIONE PARTICOLARI 3)", "SEZIONE 2 RETRIBUZIONE PARTICOLARI 4)"};
        // The four groups have nine boxes each and follow one another: they start at 26, 35, 44
        // and 53. The last box is 53 + 8 = 61, and page 9 goes on with 62, so a tenth box in the
        // group would run into numbers already in use.
        const int n = 26 + 9 * riga;
        // The heading ends in the number of the group. With one text for the four,
        // sezioniPaginaLdip would report them as a single section.
        b.sezione(righe[riga]);
        b.testo(n, 3, "Tipo");
        b.data(n + 1, "Data inizio");
        b.data(n + 2, "Data fine");
        b.importo(n + 3, "Retribuzione");
        b.numero(n + 4, 2, true, "Set.retrib.");
        b.numero(n + 5, 3, true, "GG.retrib.");
        b.numero(n + 6, 3, true, "GG.utili");
        b.numero(n + 7, 3, true, "GG.non retrib.");
        b.importo(n + 8, "Retribuzione pensionabile");
    }

    b.pagina(9, "DATI PREVIDENZIALI ED ASSISTENZIALI INPS E INPDAI");
    b.numero(62, 2, true, "Tot.annuo settim.a retr.ridotta");
    b.importo(63, "Retribuzioni ridotte");
    b.importo(64, "Differenza retribuzioni da accreditare per CIG");
    b.sezione("MALATT. E/O INFORTUNI");
    b.numero(65, 2, true, "Sett. 1");
    b.numero(66, 2, true, "Sett. 2");
    b.sezione("MAT.e CONG.D.Lgs.151/01 Accredito retrib. eff.");
    b.numero(67, 2, true, "Sett. 1");
    b.numero(68, 2, true, "Sett. 2");
    b.sezione("CONG. D.Lgs.151/01 Accredito retrib.convenz.");
    b.numero(69, 2, true, "Sett. 1");
    b.numero(70, 2, true, "Sett. 2");
    b.sezione("L. 88/87");
    b.numero(71, 2, true, "Sett. 1");
    b.numero(72, 2, true, "Sett. 2");
    b.sezione("CIG");
    b.numero(73, 2, true, "Sett. 1");
    b.numero(74, 2, true, "Sett. 2");
    b.sezione("Congedi art.42 c.5 D.Lsg.151/01");
    b.numero(75, 2, true, "Sett. 1");
    b.numero(76, 2, true, "Sett. 2");
    b.sezione("SEZIONE 3 CONTRIBUZIONE FIGURATIVA");
    b.numero(77, 2, true, "Donat.sangue L.107/90");
    b.sezione("Contributi dovuti all'INPS o all'INPDAI");
    b.importo(78, "Contributi a carico del lavoratore trattenuti");
    b.flag(79, "Sono stati interamente versati");
    b.flag(80, "Sono stati parzialmente versati");
    b.flag(81, "Non sono stati versati");
    b.sezione("SEZIONE 4 COLLABORAZIONI COORDINATE E CONTINUATIVE");
    b.data(82, "Data inizio");
    b.data(83, "Data fine");
    b.importo(84, "Compensi corrisposti");
    b.importo(85, "Contributi dovuti");
    b.importo(86, "Contributi trattenuti");
    b.importo(87, "Contributi versati");

    b.pagina(10, "DATI PREVIDENZIALI ED ASSISTENZIALI INPDAP");
    b.testo(88, 16, "Codice fiscale Amm.ne");
    b.data(89, "Decorrenza giuridica");
    b.data(90, "Data inizio");
    b.data(91, "Data fine");
    b.numero(92, 3, true, "N.gg utili ai fini del TFR");
    b.numero(93, 2, true, "Causa cessazione");
    b.numero(98, 2, false, "Tipo impiego");
    b.numero(99, 2, false, "Tipo servizio");
    // codice does not set senzaZeri, even in record 3, so it is set here by hand. The form is
    // Numero because the code is stored as a number, although the box takes just 1, 2 and the
    // blank.
    b.codice(100, 1, "12 ", "Cassa/ comp", Forma::Numero).senzaZeri = true;
    b.numero(101, 3, true, "Giorni utili");
    b.importo(106, "Retribuz. fisse e continuative");
    b.importo(107, "Retribuzione accessorie");
    b.importo(108, "Retribuzioni di base per il 18%");
    b.importo(109, "Retribuzioni ai fini TFS");
    b.importo(110, "Retribuzioni ai fini TFR");
    b.importo(111, "Premio di produzione");
    b.importo(112, "Indennità non annualizzabili");
    b.importo(113, "D. Lgs. 165/97, art. 4");
    b.importo(128, "Tredicesima mensilità");
    b.data(129, "Data opzione per il TFR");
    b.testo(130, 16, "Codice fiscale Amm.ne versante retrib. fissa o continuativa");
    b.testo(131, 16, "Codice fiscale Amm.ne versante retrib. accessoria");
    b.sezione("Gestioni assicurative");
    // Boxes 94 to 97 are taken out of number order and added here so that they fall under their
    // own heading. As for box 100, senzaZeri has to be set by the caller.
    for (int n = 94; n <= 97; ++n)
        b.codice(n, 1, "123456789 ", "Gestioni assicurative", Forma::Numero).senzaZeri = true;
    b.sezione("Maggiorazioni");
    for (int n = 102; n <= 105; ++n)
        b.numero(n, 2, false, "Maggiorazioni");
    // The day counts 124 to 127 are added while the heading is still the one of boxes 102 to 105,
    // which puts both runs of four in the same section.
    for (int n = 124; n <= 127; ++n)
        b.numero(n, 3, true, "n.giorni");
    b.sezione("CONTRIBUTI A CARICO DEL LAVORATORE TRATTENUTI:");
    b.importo(114, "Ai fini pensionistici");
    b.importo(115, "Ai fini T.F.S.");
    b.importo(116, "Contributi ai fini del TFR");
    b.flag(117, "L.338/2000, art.78, comma 6");
    b.sezione("DATI ASSICURATIVI INAIL");
    b.codice(118, 2, "abcdefghlmnpzABCDEFGHLMNPZ ", "Qualifica");
    b.cifre(119, 10, "Posizione assicurativa territoriale   C.C.");
    // The month boxes 220 and 221, like 218, 231 and 232 above, have numbers beyond 131, the
    // highest one with a field of its own, so they cannot clash with a real field.
    b.giornoMese(120, 220, "Data inizio GG MM");
    b.giornoMese(121, 221, "Data fine GG MM");
    b.testo(122, 4, "Codice comune");
    b.flag(123, "Personale viaggiante");
    return b.fine();
}

std::vector<Campo> record4()
{
    Costruttore b(4);
    // Shared by the seven hidden flags, 67 to 73. One closes each group of amounts on page 11, and
    // the last one goes with the separate taxation advance on page 12.
    const char *inferiore = "Importo inferiore all'unità di euro";
    b.pagina(11, "SALDO IRPEF 2001");
    b.dueCifre(1, "Mese");
    b.importo(2, "Importo rimborsato");
    b.importo(3, "Imposta trattenuta");
    b.importo(4, "Interessi");
    // Has to come before the next call of sezione: the flag belongs to the group just described,
    // and the heading is what ties it there.
    b.flagNascosto(67, inferiore);
    b.sezione("PRIMA RATA ACCONTO IRPEF PER IL 2002");
    b.importo(5, "Imposta trattenuta");
    b.importo(6, "Interessi");
    b.importo(7, "Importo rimb.a seguito di rettifica");
    b.flagNascosto(68, inferiore);
    b.sezione("ADDIZIONALE REGIONALE 2001 DICHIARANTE");
    b.importo(8, "Importo rimborsato");
    b.importo(9, "Importo trattenuto");
    b.importo(10, "Interessi");
    b.cifre(11, 2, "Cod. regione");
    b.flagNascosto(69, inferiore);
    b.sezione("ADDIZIONALE REGIONALE 2001 CONIUGE DICHIARANTE");
    b.importo(12, "Importo rimborsato");
    b.importo(13, "Importo trattenuto");
    b.importo(14, "Interessi");
    b.cifre(15, 2, "Cod. regione");
    b.flagNascosto(70, inferiore);
    b.sezione("ADDIZIONALE COMUNALE 2001 DICHIARANTE");
    b.importo(16, "Importo rimborsato");
    b.importo(17, "Importo trattenuto");
    b.importo(18, "Interessi");
    b.testo(19, 4, "Cod. comune");
    b.flagNascosto(71, inferiore);
    b.sezione("ADDIZIONALE COMUNALE 2001 CONIUGE DICHIARANTE");
    b.importo(20, "Importo rimborsato");
    b.importo(21, "Importo trattenuto");
    b.importo(22, "Interessi");
    b.testo(23, 4, "Cod. comune");
    b.flagNascosto(72, inferiore);

    b.pagina(12, "ACCONTO TASSAZIONE SEPARATA");
    b.importo(24, "Imposta trattenuta");
    b.importo(25, "Interessi");
    b.importo(26, "Importo rimborsato a seguito rettifica o integrazione");
    b.codice(27, 1, "ABCDEabcde ", "Tipo conguaglio");
    b.codice(28, 1, "ABCDEFGabcdefg ", "Rettificativo");
    b.flag(29, "Integrativo");
    b.flag(30, "Mod. 730/2002");
    b.flagNascosto(73, inferiore);
    b.sezione("SECONDA RATA ACCONTO IRPEF PER IL 2002");
    b.dueCifre(31, "Mese");
    b.importo(32, "Imposta trattenuta");
    b.importo(33, "Interessi per incapienza e rettifica");
    b.importo(34, "Importo rimborsato a seguito di rettifica");
    b.codice(35, 1, "ABab ", "Esito");
    b.sezione("RETTIFICHE");
    b.dueCifre(36, "Mese");
    b.importo(37, "Imposta trattenuta saldo irpef 2001");
    b.importo(38, "Imposta trattenuta 1° rata acconto irpef 2002");
    b.importo(39, "Importo trattenuto addizionale regionale 2001 dichiarante");
    b.importo(40, "Importo trattenuto addizionale regionale 2001 coniuge");
    b.importo(41, "Importo trattenuto addizionale comunale 2001 dichiarante");
    b.importo(42, "Importo trattenuto addizionale comunale 2001 coniuge");
    b.importo(43, "Imposta trattenuta acconto tassazione separata");
    b.sezione("RETTIFICHE - SECONDA RATA ACCONTO IRPEF PER IL 2002");
    b.dueCifre(44, "Mese");
    b.importo(45, "Imposta trattenuta");

    b.pagina(13, "CONGUAGLI NON EFFETTUATI O NON COMPLETATI");
    b.codice(46, 1, "ABCDEabcde ", "Esito");
    static const char *const gruppi[] = {
        "SALDO IRPEF 2001", "PRIMA RATA ACCONTO IRPEF PER IL 2002", "ADDIZIONALE REGIONALE 2001 DICHIARANTE",
        "ADDIZIONALE REGIONALE 2001 CONIUGE", "ADDIZIONALE COMUNALE 2001 DICHIARANTE",
        "ADDIZIONALE COMUNALE 2001 CONIUGE", "ACCONTO TASSAZIONE SEPARATA",
        "SECONDA RATA ACCONTO IRPEF PER IL 2002"};
    // Two boxes for each group, the odd number for the amount not refunded and the even one for
    // the amount not withheld. Group 0 has 47 and 48, group 7 has 61 and 62, and the next section
    // starts at 63. The bound 8 has to match the number of headings in gruppi.
    for (int g = 0; g < 8; ++g) {
        b.sezione(gruppi[g]);
        b.importo(47 + 2 * g, "Importo non rimborsato");
        b.importo(48 + 2 * g, "Importo non trattenuto");
    }
    b.sezione("DATI DEL C.A.F.");
    b.testo(63, 16, "Codice fiscale del C.A.F.");
    b.cifre(64, 5, "Numero di iscrizione all'albo");
    // Day 65 and month 165 form one date, as do 66 and 166. The month numbers lie above 73, the
    // last number of this record that has a field.
    b.giornoMese(65, 165, "Data ricezione Mod.730-4   GG    MM");
    b.giornoMese(66, 166, "Data ricezione Mod.730-4  rettificativo   GG   MM");
    return b.fine();
}

} // namespace

const Catalogo &catalogoQuadroLdip(int record)
{
    // The first call builds the four catalogues together, whichever record is asked for. If a
    // builder throws, the static stays uninitialised and the next call tries again.
    static const std::array<Catalogo, 4> cataloghi = {
        Catalogo(QStringLiteral("QUADROLDIP1"), record1()), Catalogo(QStringLiteral("QUADROLDIP2"), record2()),
        Catalogo(QStringLiteral("QUADROLDIP3"), record3()), Catalogo(QStringLiteral("QUADROLDIP4"), record4())};
    // An unknown record raises an exception, as there is no empty catalogue to return a reference
    // to. campiQuadroLdip answers the same case with 0.
    if (record < 1 || record > 4)
        throw std::out_of_range("record " + std::to_string(record) + " del quadro LDIP inesistente");
    // Records count from 1 and the array from 0, so record 3 is at index 2. The reference stays
    // valid for the rest of the program's run.
    return cataloghi[size_t(record - 1)];
}

QString tabellaQuadroLdip(int record)
{
    // Put together from the number without a range check and without building the catalogues. For
    // 1 to 4 the result equals the table names given to them above.
    return QStringLiteral("QUADROLDIP%1").arg(record);
}

int campiQuadroLdip(int record)
{
    // Written by hand, not counted from the catalogues: 63, 81, 131 and 73 are the highest numbers
    // with a field name. The companion boxes, such as 218 or 165, are not included. A field added
    // to a record has to be reflected here.
    static const int campi[] = {63, 81, 131, 73};
    return record >= 1 && record <= 4 ? campi[record - 1] : 0;
}

int recordDellaPaginaLdip(int pagina)
{
    // The limits repeat the page numbers passed to pagina by the four builders, so a page moved to
    // another record must be changed in both places. Page 7 gives record 2 and page 8 record 3;
    // zero or a negative page falls to record 1.
    if (pagina <= 3)
        return 1;
    if (pagina <= 7)
        return 2;
    if (pagina <= 10)
        return 3;
    // Pages from 11 upwards end here, so the result is always a record that catalogoQuadroLdip
    // accepts.
    return 4;
}

// Lists the headings of a page without repeats, in the order in which the catalogue yields its
// entries. A page no box is on, 14 for example, gives an empty list and no exception.
QStringList sezioniPaginaLdip(int pagina)
{
    QStringList s;
    // The catalogue covers the whole record, so the page has to be compared too: SALDO IRPEF 2001
    // heads a group on page 11 and another on page 13 of record 4. Many boxes share a heading,
    // hence the test against what is already in s.
    for (const Campo &c : catalogoQuadroLdip(recordDellaPaginaLdip(pagina)).campi())
        if (c.pagina == pagina && !c.sezione.isEmpty() && !s.contains(c.sezione))
            s << c.sezione;
    return s;
}

} // namespace kv
