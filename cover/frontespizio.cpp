/*
 * Keeps the cover pages of declarations in the FRONTESPIZIO table, keyed by company code and
 * fiscal code: lists, loads, checks, stores, re-keys and deletes them. APRITAB has to open the
 * tables before the methods that read their recordsets. Those methods share one FRONTESPIZIO
 * recordset, so cerca and the temporary indexes move the row that IMPOSTATESTATA and CARICADATI
 * then read. CARICADATI remembers the row shown in m_mostrata, which memorizza and
 * dopoModificaAltrui later compare with the archive. Insertions and changes of code are checked
 * before the write and again inside its transaction, whose refusals are shown once it is over.
 */
#include "frontespizio.h"
#include "platform/archiverelations.h"

#include "shared/codiciinminuscolo.h"
#include "shared/controllovalori.h"
#include "shared/tabellecodici.h"
#include "shared/codici.h"
#include "shared/appartenenza.h"
#include "shared/conteggi.h"
#include "shared/dichiarazione.h"
#include "shared/province.h"
#include "shared/numbers.h"

#include <array>

namespace kv {

namespace {

const QString kCR = QStringLiteral("\r");

// Key forms of every lookup: three zero-padded digits, the fiscal code
// trimmed and blank-filled to sixteen.
db::Params chiaveRicerca(const ChiaveDichiarazione &k)
{
    return {companyCode(k.codazi), fiscalKey(k.cfd)};
}

// The queries passed here select the constant 1, so a null scalar can only mean that no row
// matched. A query on a nullable column would confuse an empty value with a missing row.
bool esiste(db::Database &db, const QString &sql, const db::Params &params)
{
    return !db.scalar(sql, params).isNull();
}

// Page 1's boxes that belong to one kind of declarant only.
bool soloPersonaFisica(int n)
{
    // abilitata uses this to close these boxes to other declarants. A box added here also needs
    // its empty value in campiSvuotati and in svuotaAltroTipo.
    return n == fr::Cognome || n == fr::Nome || n == fr::ComuneNascita || n == fr::ProvNascita
           || n == fr::DataNascita || n == fr::Sesso || n == fr::DataVariazione;
}

// What a store leaves in the fields of the other kind of declarant.
std::vector<std::pair<int, QString>> campiSvuotati(bool pf)
{
    // These values go straight into the record with setField, so they have the archive's form: a
    // month and year are six zeros, not the "00/0000" that svuotaAltroTipo puts in the form's
    // texts.
    if (pf)
        return {{fr::Denominazione, QString()}, {fr::MeseSedeLegale, QStringLiteral("000000")},
                {fr::ComuneSede, QString()},    {fr::ProvSede, QString()},
                {fr::IndirizzoSede, QString()}, {fr::CapSede, QString()},
                {fr::MeseDomicilio, QStringLiteral("000000")}, {fr::StatoSA, QString()},
                {fr::NaturaSB, QString()},      {fr::SituazioneSC, QString()},
                {fr::CFDicastero, QString()}};
    // The town, province, address and postcode of the domicile are in neither list because both
    // kinds of declarant fill them in; of the domicile boxes, just MeseDomicilio is emptied, and
    // for natural persons.
    return {{fr::Cognome, QString()},      {fr::Nome, QString()},
            {fr::ComuneNascita, QString()}, {fr::ProvNascita, QString()},
            {fr::DataNascita, QStringLiteral("00000000")}, {fr::Sesso, QString()},
            {fr::DataVariazione, QStringLiteral("00000000")}};
}

// The opposite group to soloPersonaFisica; a box in neither group is open to both kinds.
bool soloAltriSoggetti(int n)
{
    // The range test leans on the numbering in fr: a new box numbered between MeseSedeLegale and
    // CFDicastero would be closed to natural persons without further notice.
    return n == fr::Denominazione || (n >= fr::MeseSedeLegale && n <= fr::CFDicastero);
}

} // namespace

// LISTADICHIARAZIONI puts this line first. It holds no key: chiaveDaRiga would cut "---" out of it
// as a company code, so a caller has to recognise the line before asking for its key.
const QString GestioneFrontespizio::kRigaInserimento =
    QStringLiteral("-------------- INSERIMENTO NUOVO FRONTESPIZIO --------------");

// The archive is shared with the caller and not copied, so it must outlive this object, and the
// recordsets opened here are the ones other users of the same archive see.
GestioneFrontespizio::GestioneFrontespizio(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

// ---- tables -----------------------------------------------------------------

void GestioneFrontespizio::APRITAB()
{
    // The code tables opened here feed both the pick lists and the checks, so CONTROLLOCAMPI needs
    // this call as much as righeListaCodici, which throws when a table of codes it reads is not
    // open.
    Archivio &a = m_archivio;
    a.apriTabella(a.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    a.apriTabella(a.RS_TABMIN_SA, QStringLiteral("TABMIN_SA"), QString());
    a.apriTabella(a.RS_TABMIN_SB, QStringLiteral("TABMIN_SB"), QString());
    a.apriTabella(a.RS_TABMIN_SC, QStringLiteral("TABMIN_SC"), QString());
    a.apriTabella(a.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
    a.apriTabella(a.RS_ANAFORNMAGNETICO, QStringLiteral("ANAFORNMAGNETICO"));
}

void GestioneFrontespizio::CHIUDITAB()
{
    // The list mirrors the one in APRITAB; a table added there has to be added here too, or it
    // stays open.
    Archivio &a = m_archivio;
    chiudiTabelle({&a.RS_FRONTESPIZIO, &a.RS_TABMIN_SA, &a.RS_TABMIN_SB, &a.RS_TABMIN_SC, &a.RS_TABMIN_PROV,
                   &a.RS_ANAFORNMAGNETICO});
}

// Callers get a reference to the one shared recordset, not a cursor of their own: a seek made by
// one method changes the current row for the others.
db::Recordset &GestioneFrontespizio::rsFrontespizio()
{
    return tabellaAperta(m_archivio.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
}

// ---- the list -----------------------------------------------------------------

ChiaveDichiarazione GestioneFrontespizio::chiaveDaRiga(const QString &riga)
{
    // Lines have fixed columns: 0 to 2 the company code, 3 a separator, 4 to 19 the fiscal code,
    // 20 a separator, 21 onwards the name. From "007 12345678901      ALFA" come "007" and
    // "12345678901" followed by five blanks; the blanks are not trimmed here.
    return {riga.mid(0, 3), riga.mid(4, 16)};
}

QStringList GestioneFrontespizio::LISTADICHIARAZIONI(OrdineDichiarazioni ordine)
{
    // The enum value is used directly as the index, so OrdineDichiarazioni must keep the values 0,
    // 1 and 2 in the order of these queries. The column names are fixed text and nothing typed by
    // the user enters the SQL.
    static const QString sql[3] = {
        QStringLiteral("SELECT * FROM frontespizio order by codazi"),
        QStringLiteral("SELECT * FROM frontespizio order by cfd"),
        QStringLiteral("SELECT * FROM frontespizio order by fr_3,fr_1,fr_2"),
    };
    // The fields of a line, in the order the line takes them.
    static const QString nomi[6] = {QStringLiteral("CODAZI"), QStringLiteral("CFD"),  QStringLiteral("FR_1"),
                                    QStringLiteral("FR_2"),   QStringLiteral("FR_3"), QStringLiteral("FR_14")};
    // Since the insertion line comes first, the list is not empty even when the table is, and the
    // row at position 0 of the query is at position 1 of the list.
    QStringList righe{kRigaInserimento};
    // The work handle is given up as when the list was read through it.
    m_archivio.RS_LAVORO2.reset();
    // The rows walked once, each reading only the six fields its line shows
    // (found by name at the first row), rather than all seventy of the cover
    // page held for the whole list.
    const auto c = db().openCursor(sql[int(ordine)]);
    // -1 marks a column not looked up yet. The look-up waits for the first row, so an empty table
    // asks for no column at all.
    int colonne[6] = {-1, -1, -1, -1, -1, -1};
    while (c->next()) {
        // Testing the first position is enough, because the loop fills all six in the same pass.
        if (colonne[0] < 0)
            for (int i = 0; i < 6; ++i) {
                colonne[i] = c->columnIndex(nomi[i]);
                if (colonne[i] < 0)
                    c->field(nomi[i]); // the missing field named as a read of it names it
            }
        QString campi[6];
        // Positions follow nomi, and rigaDichiarazione takes its arguments in that same order;
        // changing one means changing the other.
        for (int i = 0; i < 6; ++i)
            campi[i] = c->field(colonne[i]).toText();
        righe << rigaDichiarazione(campi[0], campi[1], campi[2], campi[3], campi[4], campi[5]);
    }
    return righe;
}

// ---- one declaration ------------------------------------------------------------

bool GestioneFrontespizio::cerca(const ChiaveDichiarazione &chiave)
{
    // A seek matches its values against the columns of the current index, so the index is chosen
    // again on each call, whatever an earlier look-up used. A hit leaves the shared recordset on
    // the row, ready to be read or edited.
    auto &rs = rsFrontespizio();
    rs.setIndex(QStringLiteral("CHIAVE"));
    return rs.seek(chiaveRicerca(chiave));
}

// Reads the current row without seeking, so it must follow a successful cerca. The key goes back
// through the parameter as the archive holds it, replacing whatever form the caller had.
Testata GestioneFrontespizio::IMPOSTATESTATA(ChiaveDichiarazione &chiave) const
{
    const db::Recordset &rs = *m_archivio.RS_FRONTESPIZIO;
    Testata t;
    // FR_14 decides which name is shown. When it is filled, FR_1 "AB" and FR_2 "CD" give " AB CD";
    // when blank, FR_3 is used, trimmed. The texts of the heading start with a blank, and so do
    // the code and company below.
    if (!vuoto(rs.text(QStringLiteral("FR_14"))))
        t.nome = QLatin1Char(' ') + rs.text(QStringLiteral("FR_1")) + QLatin1Char(' ') + rs.text(QStringLiteral("FR_2"));
    else
        t.nome = QLatin1Char(' ') + trimBlanks(rs.text(QStringLiteral("FR_3")));
    chiave.codazi = rs.text(QStringLiteral("CODAZI"));
    chiave.cfd = rs.text(QStringLiteral("CFD"));
    t.cf = QLatin1Char(' ') + chiave.cfd;
    t.azienda = QLatin1Char(' ') + chiave.codazi;
    return t;
}

// Like IMPOSTATESTATA it needs a current row: the row id is dereferenced without a test.
TestiCampi GestioneFrontespizio::CARICADATI()
{
    const db::Recordset &rs = *m_archivio.RS_FRONTESPIZIO;
    TestiCampi testi = catalogoFrontespizio().carica(rs);
    // Four things are remembered: the key to find the row again, its id to recognise it, its
    // values for rs.edit to compare, and the texts as shown, so that dopoModificaAltrui can tell
    // which boxes the user changed.
    m_mostrata = RigaMostrata{{rs.text(QStringLiteral("CODAZI")), rs.text(QStringLiteral("CFD"))}, *rs.rowid(), rs.currentRow(), testi};
    return testi;
}

// Merges three versions of the page: the texts first shown, those now in the form, and those now
// in the archive.
TestiCampi GestioneFrontespizio::dopoModificaAltrui(const TestiCampi &pagina)
{
    // With no row loaded, or with the row gone from the archive, there is nothing to merge and the
    // user's page comes back untouched.
    if (!m_mostrata || !cerca(m_mostrata->chiave))
        return pagina;
    // This must be a copy taken before CARICADATI, which replaces m_mostrata and with it the texts
    // needed for the comparison.
    const TestiCampi mostrati = m_mostrata->testi;
    const TestiCampi ora = CARICADATI();
    TestiCampi unione = pagina;
    // A box the user left alone takes the archive's text; one the user changed keeps the user's.
    // With "ROMA" shown and "MILANO" now stored, a page still at "ROMA" becomes "MILANO", but a
    // page at "TORINO" stays "TORINO". As m_mostrata now holds the fresh row, the next store is
    // compared with that one.
    for (const auto &[n, testo] : ora)
        if (testoDi(pagina, n) == testoDi(mostrati, n))
            unione[n] = testo;
    return unione;
}

// The kind of declarant is deduced from the sex box alone. This holds across a store because
// CONTROLLOCAMPI demands the box of natural persons and svuotaAltroTipo empties it for the others.
bool GestioneFrontespizio::personaFisica(const TestiCampi &testi)
{
    return !testoDi(testi, fr::Sesso).isEmpty();
}

// The single rule on which boxes are in use; the checks call it so that leftovers in a closed box
// do not stop a store.
bool GestioneFrontespizio::abilitata(int casella, bool pf)
{
    if (soloPersonaFisica(casella))
        return pf;
    if (soloAltriSoggetti(casella))
        return !pf;
    return true;
}

EsitoSpostamento GestioneFrontespizio::sposta(Verso verso, const ChiaveDichiarazione &corrente)
{
    auto &rs = rsFrontespizio();
    // Both parts have a fixed width, 3 and 16 characters, so the joined text sorts by company
    // first and by fiscal code within it, with no separator needed.
    const bool avanti = verso == Verso::Avanti;
    // Keys compared in the order of the index: company code, then fiscal code.
    const QString chiave = companyCode(corrente.codazi) + fiscalKey(corrente.cfd);
    // Evaluated anew at each call, since it must describe the row the recordset has reached by
    // then.
    auto chiaveRiga = [&] { return companyCode(rs.text(QStringLiteral("CODAZI"))) + fiscalKey(rs.text(QStringLiteral("CFD"))); };
    EsitoSpostamento e;
    // cerca runs first and positions the recordset. Its result is passed on together with the key,
    // so that a current declaration no longer in the table can still be placed by comparing keys.
    if (!spostaAlVicino(rs, cerca(corrente), avanti, chiave, chiaveRiga)) {
        m_messaggi.info(avanti ? QStringLiteral("Ultimo frontespizio") : QStringLiteral("Primo frontespizio"), m_titolo);
        e.limite = true;
        // The failed move may have left the recordset elsewhere, so the starting declaration is
        // sought again. trovato is false here if that declaration has been deleted meanwhile.
        e.trovato = cerca(corrente);
        e.chiave = corrente;
        return e;
    }
    e.chiave = {rs.text(QStringLiteral("CODAZI")), rs.text(QStringLiteral("CFD"))};
    // Seeking the key just read confirms that the neighbour still exists and leaves the recordset
    // on it for IMPOSTATESTATA and CARICADATI.
    e.trovato = cerca(e.chiave);
    return e;
}

// ---- checks -------------------------------------------------------------------------

void GestioneFrontespizio::segnalaErrore(const Segnala &segnala, int casella, const QString &messaggio)
{
    // The box and its page are signalled before the message, so the form can bring the box into
    // view first. A caller with no form passes an empty function and gets the message alone.
    if (segnala)
        segnala(casella, catalogoFrontespizio()[casella].pagina);
    m_messaggi.info(messaggio, m_titolo);
}

bool GestioneFrontespizio::provinciaValida(const QString &testo)
{
    // A blank is refused here, whereas CONTROLLOCAMPI skips blank provinces before asking; a
    // caller that allows an empty box has to do the same.
    return !vuoto(testo) && codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Province, testo);
}

// Returns 0 when the page passes and 1 at the first failure, so the user sees one problem at a
// time, in the order of the tests. accettati is both read and extended, which is why it is a
// reference.
int GestioneFrontespizio::CONTROLLOCAMPI(const TestiCampi &testi, bool pf, CodiciAccettati &accettati,
                                         const Segnala &segnala)
{
    auto t = [&testi](int n) { return testoDi(testi, n); };
    auto fallisce = [&](int casella, const QString &messaggio) {
        // The message is already shown here; returning 1 lets a test signal and leave in a single
        // statement.
        segnalaErrore(segnala, casella, messaggio);
        return 1;
    };
    const QString dataErr = QStringLiteral("Data errata ");

    // The test is a function and not a result, so it runs in the loop further down and the rules
    // after the first failure are not evaluated.
    struct Regola {
        int casella;
        std::function<bool()> fallita;
        QString messaggio;
    };
    // n is captured by value because the outer lambda's parameter is gone when the rule runs; t
    // may be a reference since it lives as long as the method.
    auto blank = [&](int n) { return [&t, n] { return vuoto(t(n)); }; };
    // The kind is tested before the date, so a malformed date left in a closed box does not count
    // as an error. The month rule below works the same way.
    auto data = [&](int n) { return [&t, n, pf] { return abilitata(n, pf) && dataErrata(t(n)); }; };
    auto mese = [&](int n) { return [&t, n, pf] { return abilitata(n, pf) && meseAnnoErrato(t(n)); }; };

    // Declared here: the rules below refer to it after the branch has ended.
    auto domicilio = [&] { return !vuoto(t(fr::ComuneDomicilio)); };
    std::vector<Regola> regole;
    if (pf) {
        // The order of the rules is the order in which the user is asked. The date of birth has
        // two: the first rejects a malformed date, the second treats "00/00/0000" as a date not
        // yet entered and says so with its own message.
        regole = {
            {fr::Cognome, blank(fr::Cognome), QStringLiteral("Inserire Cognome")},
            {fr::Nome, blank(fr::Nome), QStringLiteral("Inserire Nome")},
            {fr::ComuneNascita, blank(fr::ComuneNascita), QStringLiteral("Inserire Comune o stato estero di nascita")},
            {fr::ProvNascita, blank(fr::ProvNascita), QStringLiteral("Inserire provincia di nascita")},
            {fr::DataNascita, data(fr::DataNascita), dataErr},
            {fr::DataNascita, [&] { return trimBlanks(t(fr::DataNascita)) == QLatin1String("00/00/0000"); },
             QStringLiteral("Inserire data  di nascita")},
            {fr::Sesso, blank(fr::Sesso), QStringLiteral("Inserire sesso")},
            {fr::ComuneDomicilio, blank(fr::ComuneDomicilio), QStringLiteral("Inserire Comune di residenza o domicilio fiscale")},
            {fr::ProvDomicilio, blank(fr::ProvDomicilio), QStringLiteral("Inserire provincia di residenza o domicilio fiscale")},
            {fr::IndirizzoDomicilio, blank(fr::IndirizzoDomicilio), QStringLiteral("Inserire indirizzo di residenza o domicilio fiscale")},
            {fr::CapDomicilio, [&] { return valoreZero(t(fr::CapDomicilio)); }, QStringLiteral("Inserire CAP di residenza o domicilio fiscale")},
            {fr::DataVariazione, data(fr::DataVariazione), dataErr},
        };
    } else {
        // For these declarants the domicile is optional as a block: with the town blank, nothing
        // else of it is required; once the town is filled, province, address and postcode must
        // follow. A natural person has to give all four.
        regole = {
            {fr::Denominazione, blank(fr::Denominazione), QStringLiteral("Inserire Denominazione")},
            {fr::ComuneSede, blank(fr::ComuneSede), QStringLiteral("Inserire Comune sede legale ")},
            {fr::ProvSede, blank(fr::ProvSede), QStringLiteral("Inserire Provincia sede legale ")},
            {fr::IndirizzoSede, blank(fr::IndirizzoSede), QStringLiteral("Inserire Frazione,via e numero civico sede legale ")},
            {fr::CapSede, [&] { return valoreZero(trimBlanks(t(fr::CapSede))); }, QStringLiteral("Inserire Cap sede legale ")},
            {fr::ProvDomicilio, [&] { return domicilio() && vuoto(t(fr::ProvDomicilio)); }, QStringLiteral("Inserire provincia domicilio fiscale")},
            {fr::IndirizzoDomicilio, [&] { return domicilio() && vuoto(t(fr::IndirizzoDomicilio)); }, QStringLiteral("Inserire indirizzo domicilio fiscale")},
            {fr::CapDomicilio, [&] { return domicilio() && valoreZero(t(fr::CapDomicilio)); }, QStringLiteral("Inserire CAP domicilio fiscale")},
            {fr::MeseDomicilio, mese(fr::MeseDomicilio), dataErr},
            {fr::MeseSedeLegale, mese(fr::MeseSedeLegale), dataErr},
        };
    }
    // Dates of pages 2 and 3, for both kinds.
    regole.push_back({fr::DataNascitaRappresentante, data(fr::DataNascitaRappresentante), dataErr});
    regole.push_back({fr::DataImpegno, data(fr::DataImpegno), dataErr});

    // The first rule that fails ends the check, and the slower look-ups in the tables below are
    // then not made.
    for (const Regola &r : regole)
        if (r.fallita())
            return fallisce(r.casella, r.messaggio);

    // Provinces: looked up only in the boxes in use.
    for (int n : {fr::ProvNascita, fr::ProvDomicilio, fr::ProvSede, fr::ProvNascitaRappresentante, fr::ProvRappresentante}) {
        // Required provinces were already demanded by the rules above, so a blank reaching this
        // point is permitted, as with those of the representative.
        if (!abilitata(n, pf) || vuoto(t(n)))
            continue;
        if (!provinciaValida(t(n)))
            return fallisce(n, QStringLiteral("Inserire una provincia valida"));
    }
    // The company's state, legal nature and situation: codes of their
    // tables, as the file takes them (blank or zeros: none).
    const std::pair<int, TabellaCodici> tabellate[] = {{fr::StatoSA, TabellaCodici::StatoSoggetto},
                                                       {fr::NaturaSB, TabellaCodici::NaturaGiuridica},
                                                       {fr::SituazioneSC, TabellaCodici::Situazione}};
    for (const auto &[n, tabella] : tabellate) {
        // A code left in a box that is closed to this kind is not tested; svuotaAltroTipo empties
        // it at the store.
        if (!abilitata(n, pf))
            continue;
        if (!codiciDelleTabelle(m_archivio).ammesso(tabella, t(n)))
            return fallisce(n, QStringLiteral("Inserire un codice valido della tabella %1")
                                   .arg(tabella == TabellaCodici::StatoSoggetto     ? QStringLiteral("SA")
                                        : tabella == TabellaCodici::NaturaGiuridica ? QStringLiteral("SB")
                                                                                    : QStringLiteral("SC")));
    }

    // Fiscal codes and VAT numbers; a formally wrong one may be kept.
    struct Codice {
        // casella serves both to fetch the text and to remember an acceptance; etichetta is the
        // name of the box passed to controllaCodice.
        int casella;
        const char *etichetta;
    };
    static const Codice codici[] = {
        {fr::CFDicastero, "Campo C.F. Dicastero di appartenenza"},
        {fr::CFRappresentante, "Campo C.F. Rappresentante"},
        {fr::CFIntermediario, "Campo C.F. Intermediario"},
        {fr::CFResponsabile, "Campo C.F. Responsabile C.A.F. o professionista"},
        {fr::CFIntermediarioRestante, "Campo C.F. Intermediario per la restante parte della dichiarazione"},
    };
    for (const Codice &c : codici) {
        // The one code in the table that depends on the kind of declarant; the others are tested
        // for both.
        if (c.casella == fr::CFDicastero && pf)
            continue;
        const QString testo = t(c.casella);
        // Acceptance is looked up by box and text together, so a code the user has already agreed
        // to keep is not questioned again, while a different text in the same box is.
        if (vuoto(testo) || accettati.accettato(c.casella, testo))
            continue;
        const int pagina = catalogoFrontespizio()[c.casella].pagina;
        // The callback lets the form turn to the right page from within the check, since
        // controllaCodice handles its own messages. There are outcomes other than the two tested
        // below, and they simply move on to the next code.
        const EsitoCodice esito = controllaCodice(testo, QString::fromUtf8(c.etichetta), m_messaggi, m_titolo, [&] {
            if (segnala)
                segnala(c.casella, pagina);
        });
        if (esito == EsitoCodice::Rifiutato)
            return 1;
        // Remembered straight away, so the acceptance survives even if a later code stops the
        // check and the user has to start it again.
        if (esito == EsitoCodice::Accettato)
            accettati.accetta(c.casella, testo);
    }
    // Last, the one check every box of the form passes before a store: the
    // value kept is one the submission file takes.
    if (const auto r = casellaRifiutata(catalogoFrontespizio(), testi, [pf](int n) { return abilitata(n, pf); }))
        return fallisce(r->numero, r->messaggio);
    return 0;
}

// ---- store ----------------------------------------------------------------------------

void GestioneFrontespizio::svuotaAltroTipo(TestiCampi &testi, bool pf)
{
    // Works on the form's texts, so dates and months are emptied to their zero mask and not to a
    // blank. It runs on the copy held by memorizza before anything is written.
    if (pf) {
        testi[fr::Denominazione] = QString();
        testi[fr::MeseSedeLegale] = QStringLiteral("00/0000");
        // The loop relies on the boxes from ComuneSede to CapSede being numbered in a row; so does
        // the one from StatoSA to CFDicastero. A box inserted between them would be emptied as
        // well.
        for (int n = fr::ComuneSede; n <= fr::CapSede; ++n)
            testi[n] = QString();
        testi[fr::MeseDomicilio] = QStringLiteral("00/0000");
        for (int n = fr::StatoSA; n <= fr::CFDicastero; ++n)
            testi[n] = QString();
    } else {
        // These boxes are named one by one, so a new box reserved for natural persons has to be
        // added by hand. Emptying Sesso is what makes personaFisica answer false at the next load.
        for (int n : {fr::Cognome, fr::Nome, fr::ComuneNascita, fr::ProvNascita, fr::Sesso})
            testi[n] = QString();
        testi[fr::DataNascita] = QStringLiteral("00/00/0000");
        testi[fr::DataVariazione] = QStringLiteral("00/00/0000");
    }
}

// Returns the first reason for refusing an insertion, or nothing. It shows no message itself
// because memorizza calls it inside a transaction, which should not stay open while the user
// reads.
std::optional<GestioneFrontespizio::RifiutoInserimento>
GestioneFrontespizio::rifiutoInserimento(const ChiaveDichiarazione &chiave, bool coppiaPresente)
{
    auto &rs = rsFrontespizio();
    // The caller has already sought the pair and passes the result, which spares a second look-up.
    if (coppiaPresente)
        return RifiutoInserimento{QStringLiteral("Dichiarazione esistente !!!!"), Icon::Critical, CasellaInserimentoDichiarazione::Nessuna};
    {
        // The braces end the temporary index before the next look-up sets its own. The seek
        // ignores the company code, so the fiscal code must be new across all companies.
        IndiceTemporaneo ix(rs, QStringLiteral("CHIAVECFD"));
        if (rs.seek({fiscalKey(chiave.cfd)}))
            return RifiutoInserimento{QStringLiteral("Attenzione !!! Frontespizio gia' esistente con codice fiscale ")
                                          + trimBlanks(chiave.cfd),
                                      Icon::Information, CasellaInserimentoDichiarazione::CodiceFiscale};
    }
    if (const auto minuscolo = codiceInMinuscolo(chiave.cfd))
        return RifiutoInserimento{*minuscolo, Icon::Critical, CasellaInserimentoDichiarazione::CodiceFiscale};
    {
        IndiceTemporaneo ix(rs, QStringLiteral("CHIAVECODAZI"));
        // The company code is used as received, without padding; it arrives here in the padded
        // form that confermaInserimento put in the key.
        if (rs.seek({chiave.codazi}))
            return RifiutoInserimento{
                // The fiscal code quoted is read from the row the seek has just found, so this
                // must come before another seek on the same recordset.
                QStringLiteral("Attenzione !!! Il codice azienda inserito e' gia' presente nel frontespizio con codice fiscale ")
                    + trimBlanks(rs.text(QStringLiteral("CFD"))),
                Icon::Critical, CasellaInserimentoDichiarazione::Azienda};
    }
    // Declarations and linked agents share one set of company codes; a number used by both would
    // mix rows that hang on the company code alone, such as those of PERCETTORI.
    if (esiste(db(), QStringLiteral("SELECT 1 FROM ANAGSOSTITUTI WHERE CODAZI = ? LIMIT 1"), {chiave.codazi}))
        return RifiutoInserimento{
            QStringLiteral("Attenzione !!! Il codice azienda inserito e' gia' presente nelle anagrafiche sostituti"),
            Icon::Critical, CasellaInserimentoDichiarazione::Azienda};
    return std::nullopt;
}

// testi is taken by value so that emptying the other kind's boxes does not alter the caller's
// page. nuova tells a first store from the update of a declaration that must already exist.
EsitoMemorizzazione GestioneFrontespizio::memorizza(const ChiaveDichiarazione &corrente, TestiCampi testi, bool pf,
                                                    bool nuova)
{
    const Catalogo &cat = catalogoFrontespizio();
    svuotaAltroTipo(testi, pf);
    auto &rs = rsFrontespizio();
    // Declared outside the block so that the reason outlives the transaction and can be shown
    // after it.
    std::optional<RifiutoInserimento> rifiuto;
    {
        db::Transaction tr(db());
        try {
            // Four cases follow. Not new and missing: refused as not found. Not new and present:
            // edited. New and present: refused by rifiutoInserimento. New and missing: added,
            // provided the other insertion checks pass too.
            const bool trovata = cerca(corrente);
            // A row to add is checked again here, on what this transaction
            // sees: another workstation may have stored a declaration under
            // this code or fiscal code since the insertion was confirmed.
            // Only the first store of an insertion adds the row: a
            // declaration deleted, re-keyed or merged into another since it
            // was shown is not brought back as an empty return.
            if (!nuova && !trovata)
                rifiuto = RifiutoInserimento{kDichiarazioneNonTrovata, Icon::Information,
                                             CasellaInserimentoDichiarazione::Nessuna};
            else if (nuova)
                rifiuto = rifiutoInserimento(corrente, trovata);
            if (rifiuto) {
                // Nothing written; the message waits for the rollback.
            } else if (!trovata) {
                // Reached just for a new declaration whose key is free. The two key fields are
                // written here and nowhere else in this method; an existing fiscal code is changed
                // through CAMBIACF, which carries the other tables along.
                rs.addNew();
                rs.setField(QStringLiteral("CODAZI"), corrente.codazi);
                rs.setField(QStringLiteral("CFD"), corrente.cfd);
            } else if (m_mostrata && m_mostrata->rowid == rs.rowid()) {
                // Refused when another workstation stored this row since
                // the page was loaded from it: its changes are never lost.
                rs.edit(m_mostrata->riga);
            } else {
                // The row found is not the one last loaded into the form, so there are no earlier
                // values to hand over for comparison.
                rs.edit();
            }
            if (!rifiuto) {
                // The page goes in first and the emptied fields after it: in the opposite order
                // the page's own conversion would overwrite them.
                cat.memorizza(testi, rs);
                // The other kind's fields hold nothing, not even zero-filled codes.
                for (const auto &[n, valore] : campiSvuotati(pf))
                    rs.setField(cat[n].nome, valore);
                rs.update();
                // Stored again by the office: the return a repair marked is reviewed.
                db::clearReview(db(), corrente.codazi, corrente.cfd);
            }
        } catch (...) {
            // The pending addNew or edit is dropped before the exception leaves, otherwise the
            // shared recordset would stay in the middle of a change for its next user. The
            // transaction is then left without a commit.
            rs.cancelUpdate();
            throw;
        }
        // With a refusal the block ends without a commit.
        if (!rifiuto)
            tr.commit();
    }

    EsitoMemorizzazione e;
    if (rifiuto) {
        // segna carries the box to mark, or Nessuna when the refusal concerns the declaration as a
        // whole. The key goes back unchanged, so the form stays where it was.
        m_messaggi.show(rifiuto->messaggio, m_titolo, rifiuto->icona);
        e.rifiutato = true;
        e.segna = rifiuto->casella;
        e.chiave = corrente;
        return e;
    }
    // The row is read again after the commit, so the form shows the values as the archive holds
    // them. CARICADATI also renews m_mostrata; without that, the user's next store would be
    // compared with values from before this one.
    if (cerca(corrente)) {
        e.ritrovato = true;
        e.testata = IMPOSTATESTATA(e.chiave);
        e.testi = CARICADATI();
        e.personaFisica = personaFisica(e.testi);
        return e;
    }
    // Deleted by another workstation in between: the form keeps its key and
    // shows what was stored.
    e.chiave = corrente;
    // Converting to the archive's form and back gives the text a reload would have shown, although
    // there is no row left to load.
    for (const Campo &c : cat.campi())
        e.testi[c.numero] = daArchivio(c, perArchivio(c, testi[c.numero]));
    e.personaFisica = pf;
    return e;
}

// ---- insertion --------------------------------------------------------------------------

EsitoInserimentoDichiarazione GestioneFrontespizio::confermaInserimento(const DatiInserimentoDichiarazione &d)
{
    // Nothing is written in this method: it returns the key, heading and names for an empty page,
    // and the row is added by the first memorizza with nuova set, which repeats the look-ups.
    EsitoInserimentoDichiarazione e;
    auto &rs = rsFrontespizio();
    const QString cf = trimBlanks(d.codiceFiscale);
    // Shows the message, marks the box and returns the result as it stands, so what was filled in
    // before the refusal still reaches the form.
    auto rifiuta = [&](CasellaInserimentoDichiarazione casella, const QString &messaggio, Icon icona = Icon::Information) {
        m_messaggi.show(messaggio, m_titolo, icona);
        e.segna = casella;
        return e;
    };

    // 1, 2: the pair, then the fiscal code alone, must be new.
    if (cerca({d.azienda, d.codiceFiscale}))
        return rifiuta(CasellaInserimentoDichiarazione::Nessuna, QStringLiteral("Dichiarazione esistente !!!!"), Icon::Critical);
    {
        // The same fiscal code under another company code is caught here, since the test above
        // looks at the pair alone.
        IndiceTemporaneo ix(rs, QStringLiteral("CHIAVECFD"));
        if (rs.seek({fiscalKey(d.codiceFiscale)}))
            return rifiuta(CasellaInserimentoDichiarazione::CodiceFiscale,
                           QStringLiteral("Attenzione !!! Frontespizio gia' esistente con codice fiscale ") + cf);
    }
    if (const auto minuscolo = codiceInMinuscolo(cf))
        return rifiuta(CasellaInserimentoDichiarazione::CodiceFiscale, *minuscolo, Icon::Critical);
    // 3: the form of the code.
    if (!cf.isEmpty() && controllaCodice(d.codiceFiscale, QString(), m_messaggi, m_titolo) == EsitoCodice::Rifiutato) {
        // Just the box is marked, because controllaCodice was given the messages and has already
        // spoken. An empty code skips this step and is refused further down, after the company
        // code has been dealt with.
        e.segna = CasellaInserimentoDichiarazione::CodiceFiscale;
        return e;
    }
    // 4, 5: the company code, padded, must not be zero.
    const QString azienda = companyCode(d.azienda);
    // Set before the remaining checks, so the form can show the padded code even when one of them
    // refuses: "7" comes back as "007". Padding first also turns a blank or "0" into zeros, which
    // the next test refuses.
    e.aziendaRiempita = azienda;
    if (valoreZero(azienda))
        return rifiuta(CasellaInserimentoDichiarazione::Azienda, QStringLiteral("Inserire ") + QStringLiteral("Codice Azienda"));
    // A company code names one company: not another declaration's, not an agent's.
    {
        IndiceTemporaneo ix(rs, QStringLiteral("CHIAVECODAZI"));
        // The padded code is used, since that is how the key is stored; searching for "7" as typed
        // could miss an existing "007".
        if (rs.seek({azienda}))
            return rifiuta(CasellaInserimentoDichiarazione::Azienda,
                           QStringLiteral("Attenzione !!! Il codice azienda inserito e' gia' presente nel frontespizio con codice fiscale ")
                               + trimBlanks(rs.text(QStringLiteral("CFD"))),
                           Icon::Critical);
    }
    // The same rule that rifiutoInserimento applies again at the store; the two queries and their
    // messages should stay alike.
    if (esiste(db(), QStringLiteral("SELECT 1 FROM ANAGSOSTITUTI WHERE CODAZI = ? LIMIT 1"), {azienda}))
        return rifiuta(CasellaInserimentoDichiarazione::Azienda,
                       QStringLiteral("Attenzione !!! Il codice azienda inserito e' gia' presente nelle anagrafiche sostituti"),
                       Icon::Critical);
    // 6, 7: the fiscal code and the names.
    if (cf.isEmpty())
        return rifiuta(CasellaInserimentoDichiarazione::CodiceFiscale, QStringLiteral("Inserire Codice Fiscale"));
    // The kind chosen by the user decides which names are required; the boxes of the other kind
    // are not looked at.
    if (d.personaFisica) {
        if (vuoto(d.cognome))
            return rifiuta(CasellaInserimentoDichiarazione::Cognome, QStringLiteral("Inserire Cognome"));
        if (vuoto(d.nome))
            return rifiuta(CasellaInserimentoDichiarazione::Nome, QStringLiteral("Inserire Nome"));
    } else if (vuoto(d.denominazione)) {
        return rifiuta(CasellaInserimentoDichiarazione::Denominazione, QStringLiteral("Inserire Denominazione"));
    }

    // 8: the new declaration, in the form only.
    e.confermato = true;
    // The heading takes the names trimmed, while the boxes get them as typed. Sesso is not set
    // here, so from the page alone personaFisica cannot yet recognise a natural person; the choice
    // is held by the caller.
    if (d.personaFisica) {
        e.testata.nome = trimBlanks(d.cognome) + QLatin1Char(' ') + trimBlanks(d.nome);
        e.nomi[fr::Cognome] = d.cognome;
        e.nomi[fr::Nome] = d.nome;
    } else {
        e.testata.nome = trimBlanks(d.denominazione);
        e.nomi[fr::Denominazione] = d.denominazione;
    }
    e.testata.cf = cf;
    e.testata.azienda = azienda;
    // This is the key that the first memorizza writes into CODAZI and CFD: company padded, fiscal
    // code trimmed.
    e.chiave = {azienda, cf};
    return e;
}

// ---- change of fiscal code --------------------------------------------------------------

QString GestioneFrontespizio::etichettaAzienda(const QString &riga)
{
    // Needs a real line of the list; the company and fiscal code are cut from its fixed columns.
    const ChiaveDichiarazione k = chiaveDaRiga(riga);
    return QStringLiteral(" Azienda:") + k.codazi + QStringLiteral(" c.f. ") + k.cfd;
}

QString GestioneFrontespizio::etichettaRagioneSociale(const QString &riga)
{
    // The name starts at column 21, after 3 characters of company code, a separator, 16 of fiscal
    // code and another separator.
    return QStringLiteral(" Rag.soc.:") + trimBlanks(riga.mid(21));
}

// A first check, made before the user is asked to confirm; CAMBIACF repeats the look-ups when it
// writes. Each refusal shows its own message, but Vuoto returns silently and is left to the caller
// to explain.
EsitoNuovoCodice GestioneFrontespizio::controllaNuovoCodice(const ChiaveDichiarazione &vecchia, const QString &testoNuovo)
{
    // The padded form is 16 characters long even for an empty entry, which is why emptiness is
    // tested with vuoto and not by length.
    const QString nuovo = fiscalKey(testoNuovo);
    if (vuoto(nuovo))
        return EsitoNuovoCodice::Vuoto;
    auto &rs = rsFrontespizio();
    // The pair is tried before the fiscal code alone, so a clash within the same company gets its
    // own message. Entering the present code again also ends here, as the declaration finds
    // itself.
    if (cerca({vecchia.codazi, nuovo})) {
        m_messaggi.critical(QStringLiteral("Dichiarazione esistente !!!!"), m_titolo);
        return EsitoNuovoCodice::Rifiutato;
    }
    {
        IndiceTemporaneo ix(rs, QStringLiteral("CHIAVECFD"));
        if (rs.seek({nuovo})) {
            m_messaggi.info(QStringLiteral("Attenzione !!! Frontespizio gia' esistente con codice fiscale ") + trimBlanks(testoNuovo),
                            m_titolo);
            return EsitoNuovoCodice::Rifiutato;
        }
    }
    // The declaration's own code in small letters may become its capitals.
    if (const auto minuscolo = codiceInMinuscolo(nuovo, vecchia.cfd)) {
        m_messaggi.critical(*minuscolo, m_titolo);
        return EsitoNuovoCodice::Rifiutato;
    }
    // Only a refusal stops the change: a formally wrong code that the user chose to keep still
    // counts as valid.
    if (controllaCodice(nuovo, QString(), m_messaggi, m_titolo) == EsitoCodice::Rifiutato)
        return EsitoNuovoCodice::Rifiutato;
    return EsitoNuovoCodice::Valido;
}

// Asks and changes nothing; the caller runs CAMBIACF on a yes. The archive is not locked while the
// question is open.
bool GestioneFrontespizio::confermaCambio()
{
    return m_messaggi.show(QStringLiteral("Il codice fiscale della  dichiarazione selezionata sara' cambiato\r\rProseguo ???"),
                           m_titolo, Icon::Critical, Buttons::YesNo)
           == Answer::Yes;
}

EsitoNuovoCodice GestioneFrontespizio::CAMBIACF(const ChiaveDichiarazione &vecchia, const QString &testoNuovo)
{
    // Two forms of the new code are in use: this trimmed one is written into the rows, the padded
    // one from fiscalKey serves the look-ups.
    const QString nuovo = trimBlanks(testoNuovo);
    const QString codazi = vecchia.codazi;
    // The old code enters the WHERE clauses exactly as the caller passed it, so vecchia should
    // carry the code as stored.
    const QString cfd = vecchia.cfd;
    db::Database &d = db();
    // An empty text means no refusal so far. The tests below run in turn while it stays empty, so
    // the first reason found is the one shown.
    QString rifiuto;
    Icon icona = Icon::Critical;
    // Starts as refused and becomes Valido after the commit, so an early end cannot be taken for a
    // completed change.
    EsitoNuovoCodice esito = EsitoNuovoCodice::Rifiutato;
    {
        db::Transaction tr(d);
        // The look-ups of the checks made again on what this transaction
        // sees: while the question was open another workstation may have
        // stored a declaration under the new code, or deleted this one.
        auto &rs = rsFrontespizio();
        if (cerca({codazi, fiscalKey(testoNuovo)})) {
            rifiuto = QStringLiteral("Dichiarazione esistente !!!!");
        } else {
            // The temporary index ends with this branch, before cerca goes back to the main index
            // to find the old declaration.
            IndiceTemporaneo ix(rs, QStringLiteral("CHIAVECFD"));
            if (rs.seek({fiscalKey(testoNuovo)})) {
                rifiuto = QStringLiteral("Attenzione !!! Frontespizio gia' esistente con codice fiscale ") + nuovo;
                icona = Icon::Information;
            }
        }
        if (rifiuto.isEmpty())
            if (const auto minuscolo = codiceInMinuscolo(nuovo, cfd))
                rifiuto = *minuscolo;
        // The old row is sought last, because its absence gets a result of its own, Sparita, by
        // which the caller can tell a vanished declaration from a code that was refused.
        if (rifiuto.isEmpty() && !cerca(vecchia)) {
            rifiuto = QStringLiteral("Attenzione !!! Dichiarazione non trovata.");
            esito = EsitoNuovoCodice::Sparita;
        }
        if (rifiuto.isEmpty()) {
            // The declaration's own rows.
            d.execute(QStringLiteral("UPDATE FRONTESPIZIO SET CFD = ? WHERE CODAZI = ? AND CFD = ?"), {nuovo, codazi, cfd});
            // The declarant's own rows carry the same code in CFD and CFS, so both change
            // together: old/old becomes new/new. An agent's row, old/agent, is not matched here
            // and becomes new/agent in the loop below.
            for (const char *tabella : kTabelleQuadri)
                d.execute(QStringLiteral("UPDATE %1 SET CFD = ?, CFS = ? WHERE CODAZI = ? AND CFD = ? AND CFS = ?")
                              .arg(QLatin1String(tabella)),
                          {nuovo, nuovo, codazi, cfd, cfd});
            // QUADROSX is handled apart, with no condition on CFS: its rows are found by company
            // and declarant alone.
            d.execute(QStringLiteral("UPDATE QUADROSX SET CFD = ? WHERE CODAZI = ? AND CFD = ?"), {nuovo, codazi, cfd});

            // The rows its linked agents filed in this return keep their own CFS.
            for (const SostitutoCollegato &s : sostitutiCollegati(d, codazi))
                for (const char *tabella : kTabelleQuadri)
                    d.execute(QStringLiteral("UPDATE %1 SET CFD = ? WHERE CODAZI = ? AND CFD = ? AND CFS = ?").arg(QLatin1String(tabella)),
                              {nuovo, s.codazi, cfd, s.cfs});
            // Cover page, schedules and agents' rows change in one transaction, so a failure
            // halfway cannot leave rows filed under a code with no cover page.
            tr.commit();
            esito = EsitoNuovoCodice::Valido;
        }
    }
    // Shown once the transaction is over.
    if (!rifiuto.isEmpty())
        m_messaggi.show(rifiuto, m_titolo, icona);
    // Valido here means the rows have been changed, whereas from controllaNuovoCodice it means
    // that the code may be used.
    return esito;
}

// Returns the message to show, or nothing when there is no clash. escluso names a code to be
// ignored in the search: the insertion checks leave it out, the change of code passes the
// declaration's present one.
std::optional<QString> GestioneFrontespizio::codiceInMinuscolo(const QString &cfd, const QString &escluso)
{
    const auto scritto = CodiciInMinuscolo(db(), QStringLiteral("FRONTESPIZIO"), QStringLiteral("CFD")).registrato(cfd, {}, escluso);
    if (!scritto)
        return std::nullopt;
    return messaggioCodiceInMinuscolo(QStringLiteral("La dichiarazione"), cfd, *scritto, QStringLiteral("nel frontespizio"));
}

QString GestioneFrontespizio::messaggioCambioEseguito(const QString &riga, const QString &nuovo)
{
    // riga is the line from before the change and so still shows the old code; the new one is
    // given on the last line.
    return QStringLiteral("Per la dicharazione ") + trimBlanks(riga) + QStringLiteral("\r\rCambio codice fiscale eseguito !\r\r")
           + QStringLiteral("Nuovo codice fiscale ") + fiscalKey(nuovo);
}

// ---- deletion -----------------------------------------------------------------------------

bool GestioneFrontespizio::confermaCancellazione(const QString &riga)
{
    // Lists what will go before the second and final question. Nothing is deleted here, and
    // CANCELLADICHIARAZIONE asks nothing, so a caller must have this confirmation first.
    const QString prima = trimBlanks(riga) + kCR + kCR + QStringLiteral("Vuoi cancellare la dichiarazione selezionata ?") + kCR + kCR
                          + QStringLiteral("Rispondendo affermativamente si cancella tutta") + kCR
                          + QStringLiteral("la dichiarazione 770 con i relativi quadri:") + kCR
                          + QStringLiteral("lavoro dipendente, lavoro autonomo, quadro ST , quadro SX,") + kCR
                          + QStringLiteral("anagrafiche percettori lavoro dipendente e, se presenti,") + kCR
                          + QStringLiteral("i quadri e le anagrafiche dei sostituti collegati") + kCR;
    return confermaDueVolte(m_messaggi, m_titolo, prima,
                            QStringLiteral("La dichiarazione selezionata sara' definitivamente cancellata\r\rProseguo ???"));
}

// Deletes the declaration with its dependent rows in one transaction. Returns false, with nothing
// deleted, if the declaration is no longer there.
bool GestioneFrontespizio::CANCELLADICHIARAZIONE(const ChiaveDichiarazione &chiave)
{
    db::Database &d = db();
    db::Transaction tr(d);
    if (!cerca(chiave))
        return false;
    // The company code is taken from the row found, so the deletions below match it as stored,
    // even if the caller passed it unpadded.
    const QString codazi = rsFrontespizio().text(QStringLiteral("CODAZI"));
    const QString cfd = chiave.cfd;

    // Payees and agents hang on the company code alone: they stay while
    // another cover page still uses the code.
    const bool codiceCondiviso =
        esiste(d, QStringLiteral("SELECT 1 FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD <> ? LIMIT 1"), {codazi, cfd});

    // No condition on CFS here, so rows filed in this return under the same company code go
    // whoever they belong to. Agents' rows carry the agent's own company code and are left to the
    // loop below.
    for (const char *tabella : kTabelleQuadri)
        d.execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = ? AND CFD = ?").arg(QLatin1String(tabella)), {codazi, cfd});
    d.execute(QStringLiteral("DELETE FROM QUADROSX WHERE CODAZI = ? AND CFD = ?"), {codazi, cfd});
    // Payees have no fiscal code of the declarant to tell them apart, so with two cover pages on
    // one company code they must stay for the other.
    if (!codiceCondiviso)
        d.execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ?"), {codazi});

    // An agent's rows in this return go in any case; what happens to its remaining data depends on
    // who else uses it.
    for (const SostitutoCollegato &s : sostitutiCollegati(d, codazi)) {
        for (const char *tabella : kTabelleQuadri)
            d.execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?").arg(QLatin1String(tabella)),
                      {s.codazi, cfd, s.cfs});
        // The agent's payees are kept if the deleted company's code is still in use, if the agent
        // has a cover page of its own, or if it is linked to another company too. With agent 012
        // linked to 007 and 009, deleting 007 keeps the payees of 012, because a row with ASOST_10
        // = 009 remains.
        const bool agenteAltrove =
            codiceCondiviso
            || esiste(d, QStringLiteral("SELECT 1 FROM FRONTESPIZIO WHERE CODAZI = ? LIMIT 1"), {s.codazi})
            || esiste(d, QStringLiteral("SELECT 1 FROM ANAGSOSTITUTI WHERE CODAZI = ? AND ASOST_10 <> ? LIMIT 1"), {s.codazi, codazi});
        // An agent that goes takes all its rows, in whatever return another
        // program filed them: they hang on the agent.
        if (!codiceCondiviso)
            for (const char *tabella : kTabelleQuadri)
                d.execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = ? AND CFS = ?").arg(QLatin1String(tabella)),
                          {s.codazi, s.cfs});
        // Comes after the agent's schedules, and under a stricter condition than theirs.
        if (!agenteAltrove)
            d.execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ?"), {s.codazi});
    }
    // ASOST_10 holds the company an agent is linked to, so this removes this company's links and
    // leaves the same agent's links to others. It follows the loop, whose last test looks at the
    // links to other companies.
    if (!codiceCondiviso)
        d.execute(QStringLiteral("DELETE FROM ANAGSOSTITUTI WHERE ASOST_10 = ?"), {codazi});
    // The fiscal code is part of the condition, so another cover page with the same company code
    // is not touched.
    d.execute(QStringLiteral("DELETE FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"), {codazi, cfd});
    tr.commit();
    return true;
}

// ---- recount -------------------------------------------------------------------------------

bool GestioneFrontespizio::confermaRicalcolo(int indice)
{
    // Index 0 stands for the employees' count and any other value for the self-employed one. The
    // label comes from the catalogue, so the question names the box just as the form does.
    const QString etichetta = catalogoFrontespizio()[indice == 0 ? fr::CertifDipendenti : fr::CertifAutonomi].etichetta;
    return m_messaggi.show(QStringLiteral("Ricalcolo del campo ") + kCR + etichetta + kCR + QStringLiteral("Si vuole proseguire ?"),
                           m_titolo, Icon::Question, Buttons::YesNo)
           == Answer::Yes;
}

int GestioneFrontespizio::contaCertificazioniDipendenti(const ChiaveDichiarazione &k)
{
    // The kv:: prefix is needed: without it the name would resolve to this member, which takes one
    // argument, and hide the free function that counts.
    return kv::contaCertificazioniDipendenti(db(), k.codazi, k.cfd);
}

int GestioneFrontespizio::contaCertificazioniAutonomi(const ChiaveDichiarazione &k)
{
    // Counts afresh from the database and stores nothing; putting the number in the page is left
    // to the caller.
    return kv::contaCertificazioniAutonomi(db(), k.codazi, k.cfd);
}

// ---- pick lists -----------------------------------------------------------------------------

const ListaCodiciFrontespizio &GestioneFrontespizio::listaCodici(int indice)
{
    static const QString province = QStringLiteral(" Tabella province");
    // The position in this array is the index the form uses, and righeListaCodici must follow the
    // same order: 0 to 2 are the tables SA, SB and SC, 3 the office codes, 4 to 8 the five
    // province boxes, which share one title.
    static const ListaCodiciFrontespizio liste[9] = {
        {fr::StatoSA, 1, 2600, 4460, 5085, 1840, QStringLiteral(" Tabella SA - Stato della societa' o ente......"), 1},
        {fr::NaturaSB, 1, 4550, 2470, 5085, 3840, QStringLiteral(" Tabella SB - Natura giuridica"), 2},
        {fr::SituazioneSC, 1, 1810, 4480, 5085, 1840, QStringLiteral(" Tabella SC - Situazione della societa' o ente......"), 1},
        {fr::CodiceCarica, 2, 2720, 2000, 5285, 4155, QStringLiteral(" Tabella codice carica"), 2},
        {fr::ProvNascita, 1, 1970, 3700, 5085, 1840, province, 2},
        {fr::ProvDomicilio, 1, 4290, 3360, 5085, 1840, province, 2},
        {fr::ProvSede, 1, 4270, 4400, 5085, 1840, province, 2},
        {fr::ProvNascitaRappresentante, 2, 4150, 3210, 5085, 1840, province, 2},
        {fr::ProvRappresentante, 2, 4150, 3820, 5085, 1840, province, 2},
    };
    // An index out of range is brought to the nearest end instead of reading outside the array: -1
    // gives the SA list, 20 gives the last province entry.
    return liste[qBound(0, indice, 8)];
}

QStringList GestioneFrontespizio::righeCodiceCarica()
{
    // The code sits right-aligned in the first two columns and the text starts at the fourth.
    // Lines that open with three blanks continue the one above and hold no code, so a choice made
    // on them has to be traced back. The numbers jump from 8 to 11.
    return {
        QStringLiteral(" 1 Se rappresentante  legale , negoziale  o "),
        QStringLiteral("   di fatto, socio amministratore"),
        QStringLiteral(" 2 Se rappresentante di minore, inabilitato "),
        QStringLiteral("   o interdetto, ovvero curatore dell'eredita'"),
        QStringLiteral("   giacente, amministratore di eredita' "),
        QStringLiteral("   devoluta sotto condizione sospensiva o in "),
        QStringLiteral("   favore di nascituro non ancora concepito "),
        QStringLiteral(" 3 Se curatore fallimentare"),
        QStringLiteral(" 4 Se commissario liquidatore (liquidazione "),
        QStringLiteral("   coatta amministrativa ovvero amminstrazione"),
        QStringLiteral("   straordinaria)"),
        QStringLiteral(" 5 Se commissario giudiziale (amministrazione"),
        QStringLiteral("   controllata) ovvero custode giudiziario "),
        QStringLiteral("   (custodia giudiziaria), ovvero "),
        QStringLiteral("   amministratore giudiziario in qualita' "),
        QStringLiteral("   di rappresentante, dei beni sequestrati"),
        QStringLiteral(" 6 Se rappresentante fiscale di soggetto non "),
        QStringLiteral("   residente"),
        QStringLiteral(" 7 Se erede del dichiarante"),
        QStringLiteral(" 8 Se liquidatore (liquidazione volontaria)"),
        QStringLiteral("11 Se amministratore di condominio"),
        QStringLiteral("12 Se condominio"),
        QStringLiteral("13 Se per conto di una pubblica amministrazione"),
        QStringLiteral("14 Se commissario liquidatore di una pubblica"),
        QStringLiteral("   amministrazione"),
    };
}

QStringList GestioneFrontespizio::righeListaCodici(int indice)
{
    Archivio &a = m_archivio;
    // Takes the smart pointer by reference, so that a table not opened can be told from an empty
    // one: the first throws, the second gives an empty list.
    auto leggi = [](std::unique_ptr<db::Recordset> &rs, const char *codice, const char *descrizione) {
        std::vector<VoceCodice> voci;
        if (!rs)
            throw db::DbError(db::ErrClosed, QStringLiteral("Tabella dei codici non aperta."));
        // Starts from the first row whatever was current before, and leaves the shared recordset
        // past its last one.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            voci.emplace_back(rs->text(QLatin1String(codice)), rs->text(QLatin1String(descrizione)));
        return voci;
    };
    switch (indice) {
    case 0:
        return righeCodici(leggi(a.RS_TABMIN_SA, "cod_tmsA", "descr_tmsa"));
    case 1:
        // SB passes a layout of its own to righeCodici, while SA and SC take the default one; its
        // description also comes from a differently named column.
        return righeCodici(leggi(a.RS_TABMIN_SB, "cod_tmsb", "noresid_tmsb"), {40, QStringLiteral("   "), false});
    case 2:
        return righeCodici(leggi(a.RS_TABMIN_SC, "cod_tmsc", "descr_tmsc"));
    case 3:
        return righeCodiceCarica();
    default:
        // The five province boxes share this case, and so does an index outside 0 to 8.
        return righeProvince(a.RS_TABMIN_PROV);
    }
}

QString GestioneFrontespizio::testoAiuto(int indice)
{
    // Index 0 is the box for a correction sent before the deadline; any other value gets the text
    // for one sent after it.
    if (indice == 0)
        return QStringLiteral("Barrare questa casella per rettificare o integrare,\r"
                              "prima della scadenza del termine di presentazione,\r"
                              "un modello '770 2003 Semplificato' gia' inviato.\r");
    return QStringLiteral("Barrare questa casella per rettificare o integrare,\r"
                          "scaduti i termini di presentazione della dichiarazione,\r"
                          "un modello '770 2003 Semplificato' gia' inviato.\r");
}

} // namespace kv
