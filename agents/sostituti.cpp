/*
 * Keeps the registry of agents: it lists them, walks through them, checks and stores one, prepares
 * a new one, changes a fiscal code and deletes an agent with its dependent rows. Most work starts
 * from a key, which cerca turns into the current row of the shared ANAGSOSTITUTI recordset;
 * header, boxes, linked declaration and cascades are then read from that row, so the seek must
 * come first. CARICADATI also remembers the record shown, and MEMORIZZADATI writes an edit against
 * that memory. Insertion and change of code are checked before the user confirms, without writing,
 * and their archive lookups are repeated inside the transaction that writes. Refusals found inside
 * a transaction are kept as text and shown once it has ended.
 */
#include "sostituti.h"

#include "shared/codiciinminuscolo.h"
#include "shared/tabellecodici.h"
#include "shared/catalogo.h"
#include "shared/conteggi.h"
#include "shared/dichiarazione.h"
#include "shared/numbers.h"
#include "shared/province.h"

namespace kv {

namespace {

const QString kCR = QStringLiteral("\r");
const QString kNomeDaIntegrare = QStringLiteral("Anagrafica con dati da integrare");
// Stands for "no date": CONTROLLOCAMPI writes it in the birth date of a company and refuses it for
// a person.
const QString kMascheraData = QStringLiteral("00/00/0000");

// The queries passed here select the constant 1, so a null result can only mean that no row
// matched.
bool esiste(db::Database &db, const QString &sql, const db::Params &params)
{
    return !db.scalar(sql, params).isNull();
}

// Both parts are normalised, in the column order of the CHIAVE index, so a key cut from a list
// line and one typed in the form reach the same row.
db::Params chiaveRicerca(const ChiaveSostituto &k)
{
    return {companyCode(k.codazi), fiscalKey(k.cfs)};
}

} // namespace

// LISTASOSTITUTI puts this line first, yet it holds no key: chiaveDaRiga would cut "---" as its
// company code, so a caller has to recognise the line before asking for a key.
const QString GestioneSostituti::kRigaInserimento =
    QStringLiteral("------------ INSERIMENTO NUOVA ANAGRAFICA SOSTITUTO ------------");

// Archive and messages are kept by reference and must outlive this object; the caption is taken by
// value and moved in.
GestioneSostituti::GestioneSostituti(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

namespace {
// The hook is empty unless something sets it, and calling an empty std::function throws, hence the
// test. Callers invoke it before their commit, so whatever it does happens with the transaction
// still open.
void primaTabellaScritta(const QString &tabella)
{
    if (const auto &gancio = GestioneSostituti::dopoPrimaTabella)
        gancio(tabella);
}
} // namespace

// ---- tables -------------------------------------------------------------------

void GestioneSostituti::APRITAB()
{
    Archivio &a = m_archivio;
    a.apriTabella(a.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    a.apriTabella(a.RS_ANAGSOSTITUTI, QStringLiteral("ANAGSOSTITUTI"));
    a.apriTabella(a.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
}

void GestioneSostituti::CHIUDITAB()
{
    Archivio &a = m_archivio;
    chiudiTabelle({&a.RS_FRONTESPIZIO, &a.RS_ANAGSOSTITUTI, &a.RS_TABMIN_PROV});
}

// One cursor serves the whole class. A reference obtained earlier sees the row and the index left
// by later seeks, so values needed after another lookup must be copied first.
db::Recordset &GestioneSostituti::rsSostituti()
{
    return tabellaAperta(m_archivio.RS_ANAGSOSTITUTI, QStringLiteral("ANAGSOSTITUTI"));
}

db::Recordset &GestioneSostituti::rsFrontespizio()
{
    return tabellaAperta(m_archivio.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
}

// ---- the list -------------------------------------------------------------------

QString GestioneSostituti::rigaLista(const QString &codazi, const QString &cfs, const QString &a1, const QString &a2)
{
    // The joining blank is there even when both parts are empty, so the test below has to look for
    // blanks and not for an empty string.
    QString nome = trimBlanks(a1) + QLatin1Char(' ') + trimBlanks(a2);
    if (vuoto(nome))
        nome = kNomeDaIntegrare;
    // Fixed layout: 3 for the code, 1 blank, 16 for the fiscal code, 1 blank, 45 for the name, 66
    // characters in all. chiaveDaRiga and etichettaRagioneSociale cut the line at these positions,
    // so the widths can only change together with them.
    return (codazi + QStringLiteral("   ")).left(3) + QLatin1Char(' ') + fiscalKey(cfs) + QLatin1Char(' ')
           + nome.leftJustified(45, QLatin1Char(' '), true);
}

// Offsets follow rigaLista: the code is at 0 to 2, a blank at 3, the fiscal code at 4 to 19. The
// filling blanks stay in the key, which does no harm to a search because cerca normalises both
// parts.
ChiaveSostituto GestioneSostituti::chiaveDaRiga(const QString &riga)
{
    return {riga.mid(0, 3), riga.mid(4, 16)};
}

QStringList GestioneSostituti::LISTASOSTITUTI(OrdineDichiarazioni ordine)
{
    // The enum value is used directly as the index, so these three statements must stay in the
    // order of OrdineDichiarazioni and a fourth order needs a fourth entry.
    static const QString sql[3] = {
        QStringLiteral("SELECT * FROM ANAGSOSTITUTI  order by codazi"),
        QStringLiteral("SELECT * FROM ANAGSOSTITUTI  order by cfs"),
        QStringLiteral("SELECT * FROM ANAGSOSTITUTI  order by ASOST_1,ASOST_2"),
    };
    QStringList righe{kRigaInserimento};
    // A work slot of the archive, held by reference: the query lives there and not in a local, so
    // nothing called in the loop may reuse the slot.
    auto &q = m_archivio.RS_LAVORO1;
    q = db().openQuery(sql[int(ordine)]);
    for (q->moveFirst(); !q->eof(); q->moveNext())
        righe << rigaLista(q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFS")),
                           q->text(QStringLiteral("ASOST_1")), q->text(QStringLiteral("ASOST_2")));
    // Closed and released before returning, so the work slot does not keep a finished query.
    q->close();
    q.reset();
    return righe;
}

// ---- one agent ---------------------------------------------------------------------

bool GestioneSostituti::cerca(const ChiaveSostituto &chiave)
{
    // Sets the index each time because other lookups on this table use CHIAVECODAZI or CHIAVECFS.
    // Only after a true result may the current row be read as the agent asked for.
    auto &rs = rsSostituti();
    rs.setIndex(QStringLiteral("CHIAVE"));
    return rs.seek(chiaveRicerca(chiave));
}

// Reads the recordset as it stands, without seeking: the table must be open and a cerca must have
// succeeded just before. The key is overwritten with the values as stored in the row, which may be
// spelled differently from those searched for.
TestataSostituto GestioneSostituti::IMPOSTATESTATA(ChiaveSostituto &chiave) const
{
    const db::Recordset &rs = *m_archivio.RS_ANAGSOSTITUTI;
    chiave.codazi = rs.text(QStringLiteral("CODAZI"));
    chiave.cfs = rs.text(QStringLiteral("CFS"));
    TestataSostituto t;
    t.nome = QLatin1Char(' ') + rs.text(QStringLiteral("ASOST_1")) + QLatin1Char(' ') + rs.text(QStringLiteral("ASOST_2"));
    t.cf = QLatin1Char(' ') + chiave.cfs;
    t.azienda = QLatin1Char(' ') + chiave.codazi;
    return t;
}

TestiCampi GestioneSostituti::CARICADATI() const
{
    // Snapshot that MEMORIZZADATI later hands to modificaMostrata. It must be taken from the same
    // row as the boxes returned below; otherwise an edit would be compared with a record the user
    // did not see. It changes in a const method, hence the mutable member.
    m_mostrata = rigaMostrata(*m_archivio.RS_ANAGSOSTITUTI);
    return catalogoSostituti().carica(*m_archivio.RS_ANAGSOSTITUTI);
}

EsitoSpostamentoSostituto GestioneSostituti::sposta(VersoSostituto verso, const ChiaveSostituto &corrente)
{
    auto &rs = rsSostituti();
    const bool avanti = verso == VersoSostituto::Avanti;
    // Keys compared in the order of the index: company code, then fiscal code.
    const QString chiave = companyCode(corrente.codazi) + fiscalKey(corrente.cfs);
    // Evaluated on whatever row the cursor has reached, so it is a function and not a value.
    // Padding makes text order agree with numeric order: codes 2 and 10 compare as "002" and
    // "010", while unpadded "10" would come before "2".
    auto chiaveRiga = [&] {
        return companyCode(rs.text(QStringLiteral("CODAZI"))) + fiscalKey(rs.text(QStringLiteral("CFS")));
    };
    EsitoSpostamentoSostituto e;
    // The seek tells whether the starting agent still exists. When it was deleted, the comparison
    // of keys is what finds its neighbour.
    if (!spostaAlVicino(rs, cerca(corrente), avanti, chiave, chiaveRiga)) {
        m_messaggi.info(avanti ? QStringLiteral("Ultima Anagrafica") : QStringLiteral("Prima Anagrafica"), m_titolo);
        e.limite = true;
        // The attempt to move may have left the cursor elsewhere, so the starting agent is sought
        // again. The result is false when that agent has been deleted, and the caller then has no
        // current row.
        e.trovato = cerca(corrente);
        e.chiave = corrente;
        return e;
    }
    // The key is copied from the row reached, then sought through cerca so that this agent is
    // current under CHIAVE when the caller loads it.
    e.chiave = {rs.text(QStringLiteral("CODAZI")), rs.text(QStringLiteral("CFS"))};
    e.trovato = cerca(e.chiave);
    return e;
}

// ---- checks and store -----------------------------------------------------------------

bool GestioneSostituti::provinciaValida(const QString &testo)
{
    // A blank is refused before the table is consulted, which makes the province mandatory
    // wherever this check is used.
    return !vuoto(testo) && codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Province, testo);
}

bool GestioneSostituti::dataErrataUscendo(const QString &testo)
{
    if (!dataErrata(trimBlanks(testo)))
        return false;
    m_messaggi.info(QStringLiteral("Data di nascita errata"), m_titolo);
    return true;
}

// Stops at the first rule that fails, so the user sees one message at a time and the order of the
// tests is the order of the corrections. `testi` is changed in place, also when a later rule
// fails.
int GestioneSostituti::CONTROLLOCAMPI(TestiCampi &testi, const Segnala &segnala)
{
    using namespace as;
    auto t = [&testi](int n) { return testoDi(testi, n); };
    auto fallisce = [&](int casella, const QString &messaggio) {
        if (segnala)
            segnala(casella);
        m_messaggi.info(messaggio, m_titolo);
        return 1;
    };

    // The first name decides the kind of agent: blank means a company, whose birth boxes are
    // cleared; filled means a person, for whom sex, date, town and province of birth are all
    // required.
    if (vuoto(t(Nome))) {
        // A company: no birth data, whatever the boxes held.
        testi[Sesso] = QString();
        testi[ComuneNascita] = QString();
        testi[ProvNascita] = QString();
        testi[DataNascita] = kMascheraData;
    } else {
        if (vuoto(t(Sesso)))
            return fallisce(Sesso, QStringLiteral("Inserire Sesso"));
        const QString data = trimBlanks(t(DataNascita));
        if (dataErrata(data))
            return fallisce(DataNascita, QStringLiteral("Data di nascita errata"));
        // An untouched mask is a missing date, not a wrong one, and gets its own message.
        if (data == kMascheraData)
            return fallisce(DataNascita, QStringLiteral("Inserire data di nascita"));
        if (vuoto(t(ComuneNascita)))
            return fallisce(ComuneNascita, QStringLiteral("Inserire comune di nascita"));
        if (!provinciaValida(t(ProvNascita)))
            return fallisce(ProvNascita, QStringLiteral("Inserire una provincia di nascita valida"));
    }
    if (vuoto(t(Comune)))
        return fallisce(Comune, QStringLiteral("Inserire comune di residenza o domicilio fiscale"));
    if (!provinciaValida(t(Prov)))
        return fallisce(Prov, QStringLiteral("Inserire una provincia di residenza o domicilio fiscale valida"));
    {
        auto &rs = rsFrontespizio();
        // The block bounds the life of the temporary index, so the lookup by company code alone
        // does not extend to the code after it.
        IndiceTemporaneo ix(rs, QStringLiteral("CHIAVECODAZI"));
        if (!rs.seek({companyCode(t(AziendaCollegata))})) {
            // The box is read-only: marked and emptied, the focus stays.
            testi[AziendaCollegata] = QString();
            if (segnala)
                segnala(AziendaCollegata);
            m_messaggi.critical(
                QStringLiteral("Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio"), m_titolo);
            return 1;
        }
    }
    if (vuoto(t(Indirizzo)))
        return fallisce(Indirizzo, QStringLiteral("Inserire indirizzo di residenza o domicilio fiscale"));
    return 0;
}

// Looks for the pair first and for each part afterwards, on declarations and then on agents, so
// the most precise message wins. A match of the pair marks no box, since neither value alone is to
// blame. `codice` must arrive already zero-padded: it is used as it is in the seeks, while the
// fiscal code is normalised here.
std::optional<GestioneSostituti::Duplicato> GestioneSostituti::duplicato(const QString &codice, const QString &cf)
{
    auto &fr = rsFrontespizio();
    auto &as = rsSostituti();
    const QString chiaveCf = fiscalKey(cf);
    auto rifiuta = [](CasellaInserimentoSostituto casella, const char *messaggio) {
        return std::optional<Duplicato>(Duplicato{casella, QString::fromUtf8(messaggio)});
    };
    fr.setIndex(QStringLiteral("CHIAVE"));
    if (fr.seek({codice, chiaveCf}))
        return rifiuta(CasellaInserimentoSostituto::Nessuna,
                       "Attenzione !!! Il codice azienda e il codice fiscale sono gia 'presenti come frontespizio.");
    {
        IndiceTemporaneo ix(fr, QStringLiteral("CHIAVECODAZI"));
        if (fr.seek({codice}))
            return rifiuta(CasellaInserimentoSostituto::Azienda,
                           "Attenzione !!! Il codice azienda inserito per il sostituto e' gia presente nel frontespizio");
    }
    {
        // The fiscal code is looked up by itself because it may be registered under a different
        // company code, which the search by pair cannot find.
        IndiceTemporaneo ix(fr, QStringLiteral("CHIAVECFD"));
        if (fr.seek({chiaveCf}))
            return rifiuta(CasellaInserimentoSostituto::CodiceFiscale,
                           "Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente nel frontespizio");
    }
    as.setIndex(QStringLiteral("CHIAVE"));
    if (as.seek({codice, chiaveCf}))
        return rifiuta(CasellaInserimentoSostituto::Nessuna, "Attenzione !!! Anagrafica sostituto gia' presente.");
    {
        IndiceTemporaneo ix(as, QStringLiteral("CHIAVECODAZI"));
        if (as.seek({codice}))
            return rifiuta(CasellaInserimentoSostituto::Azienda, "Attenzione !!! Il codice azienda inserito per il sostituto e' gia presente ");
    }
    {
        IndiceTemporaneo ix(as, QStringLiteral("CHIAVECFS"));
        if (as.seek({chiaveCf}))
            return rifiuta(CasellaInserimentoSostituto::CodiceFiscale,
                           "Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente ");
    }
    // Last because the seeks above look for the normalised code only; an entry recorded in small
    // letters needs this separate search. The text returned is both the answer and the message.
    if (const QString minuscolo = codiceInMinuscolo(cf); !minuscolo.isEmpty())
        return Duplicato{CasellaInserimentoSostituto::CodiceFiscale, minuscolo};
    return std::nullopt;
}

// Three stages: checks with their messages, one transaction that decides and writes, then the
// message or the reload. `testi` is a copy, so the caller's boxes change only through the result.
EsitoMemorizzazioneSostituto GestioneSostituti::MEMORIZZADATI(const ChiaveSostituto &corrente, TestiCampi testi,
                                                            bool nuovo, const Segnala &segnala)
{
    EsitoMemorizzazioneSostituto e;
    e.chiave = corrente;
    const int errore = CONTROLLOCAMPI(testi, segnala);
    // Copied before the error is tested: even a refused store has to give back the boxes that the
    // checks emptied.
    e.testi = testi;
    if (errore)
        return e;
    if (dopoIControlli)
        dopoIControlli();

    const QString codice = companyCode(corrente.codazi);
    const QString cf = trimBlanks(corrente.cfs);
    auto &rs = rsSostituti();
    // A refusal is shown only after the rollback: a box left on screen
    // inside the transaction would hold every other workstation's store.
    std::optional<Duplicato> rifiuto;
    {
        db::Transaction tr(db());
        // Sought inside the transaction, since the archive may have changed after the page was
        // loaded. Found and known is an edit, absent and new is an insertion; the other two
        // combinations are refused.
        const bool trovato = cerca(corrente);
        if (trovato && nuovo) {
            // Another workstation stored this agent since the confirmation.
            rifiuto = Duplicato{CasellaInserimentoSostituto::Nessuna, QStringLiteral("Attenzione !!! Anagrafica sostituto gia' presente.")};
        } else if (!trovato && !nuovo) {
            // Deleted or re-keyed by another workstation since it was shown:
            // only the first store of an insertion adds the row.
            rifiuto = Duplicato{CasellaInserimentoSostituto::Nessuna,
                                QStringLiteral("Attenzione !!! Anagrafica sostituto non trovata.")};
        } else if (!trovato) {
            // A new row: the code and the fiscal code must still be free.
            rifiuto = duplicato(codice, cf);
        }
        // The linked company was checked with the page: another workstation
        // may have deleted its declaration since.
        if (!rifiuto
            && db().scalar(QStringLiteral("SELECT COUNT(*) FROM FRONTESPIZIO WHERE CODAZI = ?"),
                           {companyCode(testoDi(testi, as::AziendaCollegata))})
                       .toInt()
                   == 0)
            rifiuto = Duplicato{CasellaInserimentoSostituto::Collegata,
                                QStringLiteral("Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio")};
        if (!rifiuto) {
            if (!trovato) {
                // The duplicate lookups have used other indexes on this same recordset, so CHIAVE
                // is selected again before the row is added.
                rs.setIndex(QStringLiteral("CHIAVE"));
            rs.addNew();
                // The key comes from the normalised `corrente`, not from the boxes: code 7 is
                // stored as "007", the fiscal code without its outer blanks.
                rs.setField(QStringLiteral("CODAZI"), codice);
                rs.setField(QStringLiteral("CFS"), cf);
            } else {
                // Written over the agent as shown: changed since by another
                // workstation, the update is refused and nothing written.
                modificaMostrata(rs, m_mostrata);
            }
            // Fills the record opened by either branch above, so it must stay between them and the
            // update.
            catalogoSostituti().memorizza(testi, rs);
            try {
                rs.update();
            } catch (const db::DbError &err) {
                // Only a record changed elsewhere becomes a refusal. Other archive errors go on to
                // the caller, and the transaction is abandoned on the way out.
                if (err.code() != db::ErrDataChanged)
                    throw;
                // Drops the pending edit, so the shared recordset is not left in the middle of a
                // change.
                rs.cancelUpdate();
                rifiuto = Duplicato{CasellaInserimentoSostituto::Nessuna, kModificataAltrove};
            }
            // Without a commit, leaving the block undoes the transaction; a refusal therefore
            // needs no explicit rollback.
            if (!rifiuto) {
                primaTabellaScritta(QStringLiteral("ANAGSOSTITUTI"));
                tr.commit();
            }
        }
    }
    if (rifiuto) {
        m_messaggi.critical(rifiuto->messaggio, m_titolo);
        return e;
    }
    e.memorizzato = true;
    // Reloading from the archive also renews the remembered record. Without it the next edit would
    // be compared with the row as it was before this store. If the row can no longer be found, the
    // result keeps the checked boxes and the key passed in.
    if (cerca({codice, cf})) {
        e.ritrovato = true;
        e.testata = IMPOSTATESTATA(e.chiave);
        e.testi = CARICADATI();
    }
    return e;
}

// ---- insertion ------------------------------------------------------------------------

EsitoInserimentoSostituto GestioneSostituti::confermaInserimento(const DatiInserimentoSostituto &d)
{
    // Filled step by step and returned at the first failure; `confermato` stays false until the
    // last test has passed.
    EsitoInserimentoSostituto e;
    const QString cf = trimBlanks(d.codiceFiscale);
    auto manca = [&](CasellaInserimentoSostituto casella, const QString &etichetta) {
        m_messaggi.info(QStringLiteral("Inserire ") + etichetta, m_titolo);
        e.segna = casella;
        return e;
    };

    // 1: the form of the fiscal code, before anything else.
    if (!cf.isEmpty() && controllaCodice(d.codiceFiscale, QString(), m_messaggi, m_titolo) == EsitoCodice::Rifiutato) {
        // No message is added here: controllaCodice is given the Messages and the caption for its
        // own.
        e.segna = CasellaInserimentoSostituto::CodiceFiscale;
        return e;
    }
    // 2 to 5: the values that must be there.
    const QString azienda = companyCode(d.azienda);
    // Set before the remaining tests so the form can show the padded code even when one of them
    // fails: 7 comes back as "007". A fiscal code refused above leaves it empty.
    e.aziendaRiempita = azienda;
    // Tested for zero and not only for blank, because padding turns a typed 0 into "000", which is
    // no usable code.
    if (valoreZero(azienda))
        return manca(CasellaInserimentoSostituto::Azienda, QStringLiteral("Codice Azienda"));
    if (cf.isEmpty())
        return manca(CasellaInserimentoSostituto::CodiceFiscale, QStringLiteral("Codice Fiscale"));
    if (vuoto(d.cognome))
        return manca(CasellaInserimentoSostituto::Cognome, QStringLiteral("Cognome o Denom."));
    if (vuoto(d.collegata))
        return manca(CasellaInserimentoSostituto::Collegata, QStringLiteral("Cod. Azienda collegata"));
    // 6 to 11: neither a declaration nor an agent has the code or the fiscal code.
    if (auto d = duplicato(azienda, cf)) {
        // Within this block `d` is the refusal found by duplicato and hides the input of the same
        // name, which is visible again after it.
        m_messaggi.critical(d->messaggio, m_titolo);
        e.segna = d->casella;
        return e;
    }
    // 12, 13: the linked code is a declaration's and no agent's.
    const QString collegata = companyCode(d.collegata);
    // Differs from the other refusals in asking the form to empty the linked code box as well.
    auto rifiutaCollegata = [&](const QString &messaggio) {
        m_messaggi.critical(messaggio, m_titolo);
        e.segna = CasellaInserimentoSostituto::Collegata;
        e.svuotaCollegata = true;
        return e;
    };
    {
        auto &fr = rsFrontespizio();
        IndiceTemporaneo ix(fr, QStringLiteral("CHIAVECODAZI"));
        // Also prevents an agent from being linked to itself: duplicato has just refused a company
        // code that belongs to a declaration, while the linked code must belong to one.
        if (!fr.seek({collegata}))
            return rifiutaCollegata(
                QStringLiteral("Attenzione !!! Il codice azienda collegata inserito non è presente nel frontespizio"));
    }
    {
        auto &as = rsSostituti();
        IndiceTemporaneo ix(as, QStringLiteral("CHIAVECODAZI"));
        if (as.seek({collegata}))
            return rifiutaCollegata(QStringLiteral(
                "Attenzione !!! Il codice azienda collegata inserito  è gia presente nelle anagrafiche sostituti"));
    }

    // 14: the detail of the new agent, in the form only.
    e.confermato = true;
    const QString cognome = trimBlanks(d.cognome);
    const QString nome = trimBlanks(d.nome);
    e.testata.nome = nome.isEmpty() ? cognome : cognome + QLatin1Char(' ') + nome;
    e.testata.cf = d.codiceFiscale;
    e.testata.azienda = azienda;
    // Starts from a clean set of boxes and fills only what the insertion frame knows; the rest is
    // left for the detail page and is checked by CONTROLLOCAMPI at the store.
    e.testi = catalogoSostituti().pulito();
    e.testi[as::Cognome] = cognome;
    // Left as pulito made it when no first name was given, because the checks take a blank first
    // name to mean a company.
    if (!nome.isEmpty())
        e.testi[as::Nome] = nome;
    e.testi[as::AziendaCollegata] = collegata;
    // This key has no row yet. MEMORIZZADATI must receive it with `nuovo` set, or it refuses the
    // agent as not found.
    e.chiave = {azienda, cf};
    return e;
}

// ---- change of fiscal code ---------------------------------------------------------------

QString GestioneSostituti::etichettaAzienda(const QString &riga)
{
    const ChiaveSostituto k = chiaveDaRiga(riga);
    return QStringLiteral(" Azienda:") + k.codazi + QStringLiteral(" c.f. ") + k.cfs;
}

QString GestioneSostituti::etichettaRagioneSociale(const QString &riga)
{
    // Position 20 is the blank between the fiscal code and the name (3 + 1 + 16 = 20); trimming
    // removes it together with the filling up to 45.
    return QStringLiteral(" Rag.soc.:") + trimBlanks(riga.mid(20));
}

// Writes nothing, and its answers hold only for the moment they are given: CAMBIACF repeats the
// archive lookups after the question.
ControlloCambio GestioneSostituti::controllaCambio(const ChiaveSostituto &vecchia, const QString &testoNuovo,
                                                   const std::function<void()> &segnala)
{
    ControlloCambio c;
    const QString nuovo = fiscalKey(testoNuovo);
    if (vuoto(nuovo)) {
        // The only negative outcome without a message; the caller tells it apart by Vuoto.
        c.esito = EsitoCambio::Vuoto;
        return c;
    }
    if (const QString occupato = codiceOccupato(nuovo, vecchia.cfs); !occupato.isEmpty()) {
        if (segnala)
            segnala();
        m_messaggi.critical(occupato, m_titolo);
        c.esito = EsitoCambio::Rifiutato;
        return c;
    }
    // Must follow codiceOccupato, which moves the same cursor, and precede cfdDelCollegato, which
    // reads the linked company from the current row.
    if (!cerca(vecchia)) {
        m_messaggi.critical(QStringLiteral("Attenzione !!! Anagrafica sostituto non trovata."), m_titolo);
        c.esito = EsitoCambio::Sparito;
        return c;
    }
    const db::Value cfd = cfdDelCollegato();
    if (cfd.isNull()) {
        m_messaggi.critical(QStringLiteral("Attenzione !!! Non esiste il frontespizio del dichiarante "), m_titolo);
        c.esito = EsitoCambio::Rifiutato;
        return c;
    }
    if (controllaCodice(trimBlanks(testoNuovo), QString(), m_messaggi, m_titolo, segnala) == EsitoCodice::Rifiutato) {
        c.esito = EsitoCambio::Rifiutato;
        return c;
    }
    c.esito = EsitoCambio::Valido;
    c.cfdCollegato = cfd.toText();
    return c;
}

bool GestioneSostituti::confermaCambio()
{
    return m_messaggi.show(QStringLiteral("Il codice fiscale del sostituto selezionato sara' cambiato\r\rProseguo ???"),
                           m_titolo, Icon::Critical, Buttons::YesNo)
           == Answer::Yes;
}

// Relies on controllaCambio for the form of the code, which is not checked again here. `esito` may
// be null; it is set on success and on refusal, but not when an archive error is thrown.
bool GestioneSostituti::CAMBIACF(const ChiaveSostituto &vecchia, const QString &testoNuovo, EsitoCambio *esito)
{
    const QString nuovo = trimBlanks(testoNuovo);
    db::Database &d = db();
    QString rifiuto;
    // The default covers a code already taken and a missing declaration; only a vanished agent and
    // a completed change replace it.
    EsitoCambio e = EsitoCambio::Rifiutato;
    {
        db::Transaction tr(d);
        // Every look-up of the checks made again here, on what this
        // transaction sees: while the question was open another workstation
        // may have registered the new code, removed this agent, or changed
        // the fiscal code of its declaration.
        rifiuto = codiceOccupato(nuovo, vecchia.cfs);
        // Skipped once there is a refusal, so the first reason found is the one shown. When it
        // runs, it also places the cursor for the reads below.
        if (rifiuto.isEmpty() && !cerca(vecchia)) {
            rifiuto = QStringLiteral("Attenzione !!! Anagrafica sostituto non trovata.");
            e = EsitoCambio::Sparito;
        }
        db::Value cfdCollegato;
        if (rifiuto.isEmpty()) {
            cfdCollegato = cfdDelCollegato();
            if (cfdCollegato.isNull())
                rifiuto = QStringLiteral("Attenzione !!! Non esiste il frontespizio del dichiarante ");
        }
        if (rifiuto.isEmpty()) {
            // Taken from the row and not from `vecchia`, so the conditions of the updates compare
            // with the values exactly as stored. They are copied out before the updates begin.
            const QString codazi = rsSostituti().text(QStringLiteral("CODAZI"));
            const QString vecchio = rsSostituti().text(QStringLiteral("CFS"));
            bool primo = true;
            for (const char *tabella : kTabelleQuadri) {
                // A table name cannot be a bound parameter, so it is inserted from the fixed list
                // while the values are bound. The condition on CFD leaves alone the rows filed
                // under another declarant.
                d.execute(QStringLiteral("UPDATE %1 SET CFS = ? WHERE CODAZI = ? AND CFD = ? AND CFS = ?")
                              .arg(QLatin1String(tabella)),
                          {nuovo, codazi, cfdCollegato, vecchio});
                // True on the first pass only: the hook runs after one table has been rewritten
                // and the others have not.
                if (std::exchange(primo, false))
                    primaTabellaScritta(QLatin1String(tabella));
            }
            // The registry row last, as the other tables follow it.
            d.execute(QStringLiteral("UPDATE ANAGSOSTITUTI SET CFS = ? WHERE CODAZI = ? AND CFS = ?"),
                      {nuovo, codazi, vecchio});
            tr.commit();
            // Set after the commit, so Valido is reported only for a change that is really in the
            // archive.
            e = EsitoCambio::Valido;
        }
    }
    if (esito)
        *esito = e;
    if (!rifiuto.isEmpty()) {
        m_messaggi.critical(rifiuto, m_titolo);
        return false;
    }
    return true;
}

// Depends on the agent being the current row. Several declarations may share a company code; the
// lowest rowid is chosen so that the check and the later change settle on the same one.
db::Value GestioneSostituti::cfdDelCollegato()
{
    const QString collegata = companyCode(rsSostituti().text(QStringLiteral("ASOST_10")));
    return db().scalar(QStringLiteral("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ? ORDER BY rowid LIMIT 1"), {collegata});
}

// `escluso` applies to the agents only: a declaration holding the code in small letters blocks it
// whoever the agent is.
QString GestioneSostituti::codiceInMinuscolo(const QString &cf, const QString &escluso)
{
    if (const auto scritto = CodiciInMinuscolo(db(), QStringLiteral("FRONTESPIZIO"), QStringLiteral("CFD")).registrato(cf))
        return messaggioCodiceInMinuscolo(QStringLiteral("Il codice fiscale"), cf, *scritto, QStringLiteral("nel frontespizio"));
    if (const auto scritto =
            CodiciInMinuscolo(db(), QStringLiteral("ANAGSOSTITUTI"), QStringLiteral("CFS")).registrato(cf, {}, escluso))
        return messaggioCodiceInMinuscolo(QStringLiteral("Il sostituto"), cf, *scritto,
                                          QStringLiteral("nell'anagrafica dei sostituti"));
    return QString();
}

// The seeks ignore `escluso`, which matters only for small letters; an agent's own code, already
// stored in capitals and typed again, is refused as present. The agents' cursor is moved here, so
// callers must run cerca afterwards.
QString GestioneSostituti::codiceOccupato(const QString &nuovo, const QString &escluso)
{
    const QString chiave = fiscalKey(nuovo);
    {
        auto &fr = rsFrontespizio();
        IndiceTemporaneo ix(fr, QStringLiteral("CHIAVECFD"));
        if (fr.seek({chiave}))
            return QStringLiteral("Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente nel frontespizio");
    }
    auto &as = rsSostituti();
    IndiceTemporaneo ix(as, QStringLiteral("CHIAVECFS"));
    if (as.seek({chiave}))
        return QStringLiteral("Attenzione !!! Il codice fiscale inserito per il sostituto e' gia presente ");
    return codiceInMinuscolo(nuovo, escluso);
}

QString GestioneSostituti::messaggioCambioEseguito(const QString &riga, const QString &nuovo)
{
    return QStringLiteral("Per il sostituto ") + trimBlanks(riga) + QStringLiteral("\r\rCambio codice fiscale eseguito !\r\r")
           + QStringLiteral("Nuovo codice fiscale ") + trimBlanks(nuovo);
}

// ---- deletion ---------------------------------------------------------------------------------

bool GestioneSostituti::confermaCancellazione(const QString &riga)
{
    const QString prima = trimBlanks(riga) + kCR + kCR + QStringLiteral("Vuoi cancellare il sostituto selezionato ?") + kCR + kCR
                          + QStringLiteral("Rispondendo affermativamente si cancelleranno tutti") + kCR
                          + QStringLiteral("i quadri: lavoro dipendente, lavoro autonomo, quadro ST ,") + kCR
                          + QStringLiteral("e anagrafiche percettori lavoro dipendente") + kCR;
    // The first question names the agent by its list line and lists what will be lost; the second
    // repeats the warning before the deletion may go ahead.
    return confermaDueVolte(m_messaggi, m_titolo, prima,
                            QStringLiteral("Il sostituto selezionato sara' definitivamente cancellato\r\rProseguo ???"));
}

bool GestioneSostituti::CANCELLASOSTITUTO(const ChiaveSostituto &chiave)
{
    db::Database &d = db();
    db::Transaction tr(d);
    // Leaves before a statement has been executed, so there is nothing to undo and the caller only
    // learns that the agent is gone.
    if (!cerca(chiave))
        return false;
    auto &rs = rsSostituti();
    // Copied now because the row is deleted below, while its code, fiscal code and linked company
    // are still needed afterwards.
    const QString codazi = rs.text(QStringLiteral("CODAZI"));
    const QString cfs = rs.text(QStringLiteral("CFS"));
    const QString collegata = companyCode(rs.text(QStringLiteral("ASOST_10")));

    bool primo = true;
    for (const char *tabella : kTabelleQuadri) {
        // No condition on CFD, unlike CAMBIACF: the agent's rows go under whichever declarant they
        // were filed.
        d.execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = ? AND CFS = ?").arg(QLatin1String(tabella)), {codazi, cfs});
        if (std::exchange(primo, false))
            primaTabellaScritta(QLatin1String(tabella));
    }
    // Payees hang on the company code alone: they stay while a cover page
    // or another agent still uses it.
    const bool codiceCondiviso =
        esiste(d, QStringLiteral("SELECT 1 FROM FRONTESPIZIO WHERE CODAZI = ? LIMIT 1"), {codazi})
        || esiste(d, QStringLiteral("SELECT 1 FROM ANAGSOSTITUTI WHERE CODAZI = ? AND CFS <> ? LIMIT 1"), {codazi, cfs});
    if (!codiceCondiviso)
        d.execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ?"), {codazi});
    // Comes after the test of the shared code, which leaves this agent out by its fiscal code and
    // so does not depend on whether the row is still there.
    d.execute(QStringLiteral("DELETE FROM ANAGSOSTITUTI WHERE CODAZI = ? AND CFS = ?"), {codazi, cfs});

    // The linked return no longer counts the agent's payees.
    auto q = d.openQuery(QStringLiteral("SELECT CODAZI, CFD FROM FRONTESPIZIO WHERE CODAZI = ?"), {collegata});
    // Goes through all the declarations with the linked code, not just the first; when there is
    // none the loop does nothing and the deletion still stands.
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        const QString c = q->text(QStringLiteral("CODAZI"));
        const QString cfd = q->text(QStringLiteral("CFD"));
        // The counts are made after the deletions and in the same transaction, so they already
        // leave out the removed rows. Doing this earlier would store the old totals.
        d.execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = ?, FR_44 = ? WHERE CODAZI = ? AND CFD = ?"),
                  {QString::number(contaCertificazioniDipendenti(d, c, cfd)),
                   QString::number(contaCertificazioniAutonomi(d, c, cfd)), c, cfd});
    }
    // One commit for rows and totals: a failure before this point leaves both as they were.
    tr.commit();
    return true;
}

// ---- pick lists ---------------------------------------------------------------------------------

const ListaCodiciSostituti &GestioneSostituti::listaCodici(int indice)
{
    static const QString province = QStringLiteral(" Tabella province");
    static const ListaCodiciSostituti liste[3] = {
        {0, 4890, 3350, 4155, 2580, province, 2},
        {1, 3620, 3960, 4155, 2580, province, 2},
        {3, 1070, 4300, 8600, 1840, QStringLiteral(" Azienda - Codice fiscale - Cognome/nome o Denominazione"), 3},
    };
    // Index 3 maps to the third entry; other values are clamped to 0 or 1, so 2 gives the second
    // list and -1 the first, and the array is not read out of bounds.
    return liste[indice == 3 ? 2 : qBound(0, indice, 1)];
}

QStringList GestioneSostituti::righeListaCodici(int indice)
{
    // Same split as listaCodici: whatever is not 3 gets the provinces, so caption and lines agree.
    if (indice != 3)
        return righeProvince(m_archivio.RS_TABMIN_PROV);
    QStringList righe;
    auto &fr = rsFrontespizio();
    // Walks the shared FRONTESPIZIO recordset itself, in key order, and leaves it past the last
    // row under CHIAVE; code that needs a current declaration has to seek it again.
    fr.setIndex(QStringLiteral("CHIAVE"));
    for (fr.moveFirst(); !fr.eof(); fr.moveNext())
        righe << rigaDichiarazione(fr.text(QStringLiteral("CODAZI")), fr.text(QStringLiteral("CFD")),
                                   fr.text(QStringLiteral("FR_1")), fr.text(QStringLiteral("FR_2")),
                                   fr.text(QStringLiteral("FR_3")), fr.text(QStringLiteral("FR_14")), 60);
    return righe;
}

} // namespace kv
