/*
 * Keeps the registry of fee payees in PERCPARCELLE and carries a change or removal of a payee over
 * to its certifications in QUADROLAUT. APRITAB has to run before the methods that read the open
 * tables. Those methods share one recordset and its current row: cerca moves it, while
 * cfpCorrente, testataCorrente and CARICADATI read whatever row it stands on. A store goes through
 * CONTROLLOCAMPI and then scriviRecord, which also gets the row remembered by CARICADATI. Change
 * of code and deletion touch several tables, so each runs in one transaction, after a question
 * asked by a separate method.
 */
#include "parcelle.h"

#include "shared/codiciinminuscolo.h"
#include "shared/controllovalori.h"
#include "shared/tabellecodici.h"
#include "shared/conteggi.h"
#include "shared/modulo.h"
#include "shared/numbers.h"
#include "shared/province.h"

namespace kv {

namespace {

const QString kEsistente = QStringLiteral("Anagrafica parcella codice fiscale esistente !!!!");
// Also a marker: CAMBIACF starts from this text and compares against it to choose the icon, so it
// must stay different from the other refusals.
const QString kNessunoTrovato = QStringLiteral("Nessun percettore trovato ");

// Runs the optional hook dopoPrimaTabella between the statement on QUADROLAUT and the one on
// PERCPARCELLE, while the transaction is still open. With no hook set it does nothing.
void dopoPrima()
{
    if (GestioneParcelle::dopoPrimaTabella)
        GestioneParcelle::dopoPrimaTabella();
}

} // namespace

const QString kParcellaEstera =
    QStringLiteral("Percettore estero senza codice fiscale italiano: scrivere il suo codice completato con X fino a 16 "
                   "caratteri (es. DE123456789XXXXX) e rispondere Si' alla domanda sul codice.");
const QString kAiutoCodiceParcella =
    QStringLiteral("Scrivere i 16 caratteri del codice fiscale o le 11 cifre della partita IVA. Per un percettore "
                   "estero senza codice fiscale italiano scrivere il codice estero completato con lettere X fino a 16 "
                   "caratteri (ad esempio DE123456789XXXXX) e rispondere Si' a \"Vuoi proseguire ugualmente\"; nei dati "
                   "del percettore indicare poi il vero codice in \"Codice di identificazione fiscale estero\" e lo "
                   "Stato in \"Codice stato estero\".");

// Always the first row of LISTAPERCETTORI, even with an empty registry, so the payees start at
// index 1.
const QString GestioneParcelle::kRigaInserimento =
    QStringLiteral("---------------- INSERIMENTO NUOVA ANAGRAFICA  ----------------");

GestioneParcelle::GestioneParcelle(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

void GestioneParcelle::messaggio(const QString &testo, Icon icona)
{
    m_messaggi.show(testo, m_titolo, icona);
}

void GestioneParcelle::APRITAB()
{
    m_archivio.apriTabella(m_archivio.RS_PERCPARCELLE, QStringLiteral("PERCPARCELLE"));
    m_archivio.apriTabella(m_archivio.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
    m_archivio.apriTabella(m_archivio.RS_TABMIN_SF, QStringLiteral("TABMIN_SF"));
    // The one table opened with a third argument, CHIAVE2; righeListaCodici walks its rows in the
    // order the recordset gives them.
    m_archivio.apriTabella(m_archivio.RS_TABMIN_SG, QStringLiteral("TABMIN_SG"), QStringLiteral("CHIAVE2"));
}

void GestioneParcelle::CHIUDITAB()
{
    chiudiTabelle({&m_archivio.RS_PERCPARCELLE, &m_archivio.RS_TABMIN_PROV, &m_archivio.RS_TABMIN_SF,
                   &m_archivio.RS_TABMIN_SG});
}

// Hands out the shared recordset itself, not a copy, even from a const method: a seek or a move
// made through it changes the row the other methods read next.
db::Recordset &GestioneParcelle::rs() const
{
    return tabellaAperta(m_archivio.RS_PERCPARCELLE, QStringLiteral("PERCPARCELLE"));
}

// ---- the list ---------------------------------------------------------------------

QString GestioneParcelle::rigaLista(const QString &cfp, const QString &aparc1, const QString &aparc2)
{
    // The name part is cut or padded to exactly 45 characters, so rows differ in width only if
    // their keys do. For example ROSSI and MARIO give "ROSSI MARIO", 11 characters followed by 34
    // blanks; the blank left by an empty second part disappears in the padding.
    const QString nome = trimBlanks(aparc1) + QLatin1Char(' ') + trimBlanks(aparc2);
    return fiscalKey(cfp) + QLatin1Char(' ') + nome.left(45).leftJustified(45, QLatin1Char(' '));
}

QStringList GestioneParcelle::LISTAPERCETTORI(OrdinePercettori ordine, const Avanzamento &avanzamento)
{
    // Progress is reported as 0 before the query starts, then 1, 2 and so on after each payee. The
    // insertion row is not counted, so the last number is one less than the rows returned.
    int n = 0;
    if (avanzamento)
        avanzamento(n);
    QStringList righe{kRigaInserimento};
    // The order is picked from two fixed column lists, so no outside text enters the statement.
    auto q = db().openQuery(QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY ") +
                            (ordine == OrdinePercettori::CodiceFiscale ? QStringLiteral("CFP")
                                                                     : QStringLiteral("APARC_1, APARC_2")));
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        righe << rigaLista(q->text(QStringLiteral("CFP")), q->text(QStringLiteral("APARC_1")),
                           q->text(QStringLiteral("APARC_2")));
        if (avanzamento)
            avanzamento(++n);
    }
    return righe;
}

// ---- one fee payee ------------------------------------------------------------------

bool GestioneParcelle::cerca(const QString &cfp)
{
    // The key goes through fiscalKey here, so callers may pass a code as typed. The current row of
    // the shared recordset is affected, also when the caller only wants the yes or no.
    return rs().seek({fiscalKey(cfp)});
}

QString GestioneParcelle::cfpCorrente() const
{
    return rs().text(QStringLiteral("CFP"));
}

TestiCampi GestioneParcelle::CARICADATI() const
{
    // Remembers the row as it was shown. memorizza hands it to scriviRecord, which can answer
    // Modificata, so this must be taken from the same row as the texts loaded below.
    m_mostrata = rigaMostrata(rs());
    TestiCampi t = catalogoParcelle().carica(rs());
    // The fiscal code box is filled from the key column CFP after the catalogue has loaded the
    // others, replacing whatever it put there.
    t[aparc::CodiceFiscale] = cfpCorrente();
    return t;
}

QString GestioneParcelle::testataCorrente() const
{
    return QLatin1Char(' ') + rs().text(QStringLiteral("APARC_1")) + QLatin1Char(' ') + rs().text(QStringLiteral("APARC_2"));
}

SpostamentoParcella GestioneParcelle::sposta(VersoParcella verso, const QString &corrente)
{
    db::Recordset &r = rs();
    const bool avanti = verso == VersoParcella::Successivo;
    const QString chiave = fiscalKey(corrente);
    // Reads the key at each call rather than once, because the row under the recordset changes
    // while spostaAlVicino moves.
    auto chiaveRiga = [&] { return fiscalKey(r.text(QStringLiteral("CFP"))); };
    SpostamentoParcella e;
    // The seek on the starting payee comes first and its outcome is passed on, so the move also
    // has an answer when that payee is no longer in the table.
    if (!spostaAlVicino(r, cerca(chiave), avanti, chiave, chiaveRiga)) {
        messaggio(avanti ? QStringLiteral("Ultima Anagrafica") : QStringLiteral("Prima Anagrafica"));
        e.limite = true;
        // At either end the recordset is put back on the starting payee by a new seek. trovato
        // stays false if that row is gone, and cfp then still carries the normalised key that was
        // asked for.
        e.trovato = cerca(chiave);
        e.cfp = chiave;
        return e;
    }
    e.trovato = true;
    e.cfp = cfpCorrente();
    return e;
}

// ---- checks and store ---------------------------------------------------------------

int GestioneParcelle::CONTROLLOCAMPI(TestiCampi &testi, const Segnala &segnala)
{
    // Marks the box before the message opens, so the user sees which one is meant while reading.
    // It returns 1, which makes each refusal a single return; without a callback only the message
    // is given.
    auto rifiuta = [&](int casella, const QString &testo) {
        if (segnala)
            segnala(casella);
        messaggio(testo);
        return 1;
    };
    auto t = [&](int n) { return trimBlanks(testoDi(testi, n)); };

    // The given name alone decides whether the payee is a person. The texts are changed in place,
    // so birth data typed for a payee without a given name is wiped here and does not reach the
    // record.
    if (t(aparc::Nome).isEmpty()) {
        // Not a natural person: no birth data.
        testi[aparc::Sesso] = QString();
        testi[aparc::DataNascita] = QStringLiteral("00/00/0000");
        testi[aparc::ComuneNascita] = QString();
        testi[aparc::ProvNascita] = QString();
    } else {
        if (t(aparc::Sesso).isEmpty())
            return rifiuta(aparc::Sesso, QStringLiteral("Inserire Sesso"));
        if (dataErrata(t(aparc::DataNascita)))
            return rifiuta(aparc::DataNascita, QStringLiteral("Data di nascita errata"));
        // The zero date is refused for a person, with a message of its own, although the branch
        // above writes that same value for other payees.
        if (t(aparc::DataNascita) == QLatin1String("00/00/0000"))
            return rifiuta(aparc::DataNascita, QStringLiteral("Inserire data di nascita"));
        if (t(aparc::ComuneNascita).isEmpty())
            return rifiuta(aparc::ComuneNascita, QStringLiteral("Inserire comune di nascita"));
        // Emptiness is tested apart from the table lookup, so a person needs a birth province
        // whatever ammesso answers for an empty code.
        if (vuoto(testoDi(testi, aparc::ProvNascita))
            || !codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Province, testoDi(testi, aparc::ProvNascita)))
            return rifiuta(aparc::ProvNascita, QStringLiteral("Inserire una provincia di nascita valida"));
    }
    if (!codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Province, testoDi(testi, aparc::Provincia)))
        return rifiuta(aparc::Provincia, QStringLiteral("Inserire una provincia valida"));
    // Codes are looked up as the store writes them, zero-padded: region "5"
    // is "05", state "54" is "054".
    if (!codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Regioni, t(aparc::Regione)))
        return rifiuta(aparc::Regione, QStringLiteral("Inserire un codice regione valido"));
    if (!codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::StatiEsteri, t(aparc::Stato)))
        return rifiuta(aparc::Stato, QStringLiteral("Inserire una codice stato estero valido"));
    // Last, the one check every box of the form passes before a store: the
    // value kept is one the submission file takes.
    if (const auto r = casellaRifiutata(catalogoParcelle(), testi))
        return rifiuta(r->numero, r->messaggio);
    return 0;
}

// Checks, writes and reads back one payee. The texts come by value: CONTROLLOCAMPI alters this
// copy, and the result returns it even after a refusal, so the caller can show the boxes it
// cleared. The key is the cfp argument, not the fiscal code box among the texts.
EsitoMemorizzazioneParcella GestioneParcelle::memorizza(const QString &cfp, TestiCampi testi, bool nuovo,
                                                        const Segnala &segnala)
{
    EsitoMemorizzazioneParcella e;
    e.cfp = cfp;
    const int errore = CONTROLLOCAMPI(testi, segnala);
    e.testi = testi;
    if (errore)
        return e;
    const QString chiave = fiscalKey(cfp);
    // Only a new payee is tested for a code already kept in small letters; an existing one is
    // stored under the code it has.
    if (nuovo)
        if (const auto scritto = codiceInMinuscolo(chiave)) {
            messaggio(*scritto, Icon::Critical);
            return e;
        }
    db::Recordset &r = rs();
    // The lambda fills the fields from the checked texts when scriviRecord calls it. nuovo tells
    // whether a row is to be added or an existing one rewritten, and m_mostrata is the row as last
    // loaded.
    const EsitoScrittura scrittura = scriviRecord(db(), r, {QStringLiteral("CFP")}, {chiave}, nuovo,
                                                  [&] { catalogoParcelle().memorizza(testi, r); }, {}, m_mostrata);
    if (scrittura != EsitoScrittura::Scritta) {
        if (scrittura == EsitoScrittura::Esistente)
            messaggio(kEsistente, Icon::Critical);
        else if (scrittura == EsitoScrittura::Modificata)
            messaggio(kModificataAltrove);
        else {
            // Any outcome other than written, existing or modified is treated as a payee that is
            // gone, and sparito tells the caller so.
            e.sparito = true;
            messaggio(kPercettoreSparito);
        }
        return e;
    }
    e.memorizzato = true;
    // Reads the stored row back, which also renews m_mostrata; otherwise the next store would be
    // compared with the row as it was before this one. If the seek fails, memorizzato is true with
    // ritrovato false, and the texts are those that were checked.
    if (r.seek({chiave})) {
        e.ritrovato = true;
        e.cfp = cfpCorrente();
        e.testi = CARICADATI();
    }
    return e;
}

// ---- insertion -------------------------------------------------------------------------

EsitoInserimentoParcella GestioneParcelle::confermaInserimento(const DatiInserimentoParcella &dati,
                                                               const std::function<void()> &segnalaCodice)
{
    // Nothing is written here: the result carries the code, the heading and the two names for a
    // later memorizza with nuovo set. Checks stop at the first failure, and segna names the box to
    // return to.
    EsitoInserimentoParcella e;
    using C = CasellaInserimentoParcella;
    const QString cf = trimBlanks(dati.codiceFiscale);
    // An empty code skips this check and gets its own message just below.
    if (!cf.isEmpty() && controllaCodice(cf, QString(), m_messaggi, m_titolo, segnalaCodice, kAiutoCodiceParcella) ==
                               EsitoCodice::Rifiutato) {
        e.segna = C::CodiceFiscale;
        return e;
    }
    if (cf.isEmpty()) {
        e.segna = C::CodiceFiscale;
        messaggio(QStringLiteral("Inserire Codice Fiscale"));
        return e;
    }
    if (vuoto(dati.cognome)) {
        e.segna = C::Cognome;
        messaggio(QStringLiteral("Inserire Cognome o Denom."));
        return e;
    }
    if (cerca(cf)) {
        e.segna = C::CodiceFiscale;
        messaggio(kEsistente, Icon::Critical);
        return e;
    }
    if (const auto scritto = codiceInMinuscolo(cf)) {
        e.segna = C::CodiceFiscale;
        messaggio(*scritto, Icon::Critical);
        return e;
    }
    e.confermato = true;
    // The code goes back as typed, not trimmed; memorizza builds the key from it with fiscalKey.
    e.cfp = dati.codiceFiscale;
    e.testata = trimBlanks(dati.cognome) + QLatin1Char(' ') + trimBlanks(dati.nome);
    e.nomi[aparc::Cognome] = trimBlanks(dati.cognome);
    e.nomi[aparc::Nome] = trimBlanks(dati.nome);
    return e;
}

// ---- change of fiscal code ------------------------------------------------------------

EsitoNuovoCodiceParcella GestioneParcelle::controllaNuovoCodice(const QString &testoNuovo,
                                                                const std::function<void()> &segnala,
                                                                const QString &vecchio)
{
    // An empty box is no error: it returns Vuoto with no message and no mark, leaving the decision
    // to the caller.
    if (vuoto(testoNuovo))
        return EsitoNuovoCodiceParcella::Vuoto;
    // Typing the payee's present code again also ends here, because the seek finds the payee
    // itself. The two archive checks come before controllaCodice, so a code already taken is
    // refused before any question about its form.
    if (cerca(testoNuovo)) {
        if (segnala)
            segnala();
        messaggio(kEsistente, Icon::Critical);
        return EsitoNuovoCodiceParcella::Rifiutato;
    }
    if (const auto scritto = codiceInMinuscolo(testoNuovo, vecchio)) {
        if (segnala)
            segnala();
        messaggio(*scritto, Icon::Critical);
        return EsitoNuovoCodiceParcella::Rifiutato;
    }
    if (controllaCodice(testoNuovo, QString(), m_messaggi, m_titolo, segnala, kAiutoCodiceParcella) ==
        EsitoCodice::Rifiutato)
        return EsitoNuovoCodiceParcella::Rifiutato;
    return EsitoNuovoCodiceParcella::Valido;
}

bool GestioneParcelle::confermaCambio()
{
    return m_messaggi.show(QStringLiteral("Il codice fiscale del percettore selezionato sara' cambiato\r\rProseguo ???"),
                           m_titolo, Icon::Critical, Buttons::YesNo) == Answer::Yes;
}

bool GestioneParcelle::CAMBIACF(const QString &vecchio, const QString &nuovo)
{
    const QString da = fiscalKey(vecchio);
    const QString a = fiscalKey(nuovo);
    // Holds the reason for a refusal; it starts as the not found text, which the first test needs,
    // and the later tests replace it. Each refusal returns before the first UPDATE, so nothing has
    // been changed by then.
    QString rifiuto = kNessunoTrovato;
    const bool fatto = inTransazione(db(), [&] {
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCPARCELLE WHERE CFP = ?"), {da}).toInt() == 0)
            return false;
        // The check of the new code made again: another workstation may
        // have stored a payee under it while the question was open.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCPARCELLE WHERE CFP = ?"), {a}).toInt() != 0) {
            rifiuto = kEsistente;
            return false;
        }
        // The payee's own code in small letters may become its capitals.
        if (const auto scritto = codiceInMinuscolo(a, da)) {
            rifiuto = *scritto;
            return false;
        }
        // Certifications and registry are tied by CFP, so both must take the new code in the same
        // transaction; with only one updated, the certifications would name a payee that the
        // registry lacks.
        db().execute(QStringLiteral("UPDATE QUADROLAUT SET CFP = ? WHERE CFP = ?"), {a, da});
        dopoPrima();
        db().execute(QStringLiteral("UPDATE PERCPARCELLE SET CFP = ? WHERE CFP = ?"), {a, da});
        return true;
    });
    if (!fatto)
        messaggio(rifiuto, rifiuto == kNessunoTrovato ? Icon::Information : Icon::Critical);
    return fatto;
}

// Gives the message to show when the code is already registered in small letters, or nullopt when
// it is not. escluso is a code to leave out of the search, used when a payee changes its own code.
std::optional<QString> GestioneParcelle::codiceInMinuscolo(const QString &cfp, const QString &escluso)
{
    const auto scritto = CodiciInMinuscolo(db(), QStringLiteral("PERCPARCELLE"), QStringLiteral("CFP")).registrato(cfp, {}, escluso);
    if (!scritto)
        return std::nullopt;
    return messaggioCodiceInMinuscolo(QStringLiteral("Il percipiente"), cfp, *scritto,
                                      QStringLiteral("nell'anagrafica dei percipienti di lavoro autonomo"));
}

QString GestioneParcelle::messaggioCambioEseguito(const QString &riga, const QString &nuovo)
{
    return QStringLiteral("Per il percettore ") + trimBlanks(riga) + QStringLiteral("\r\rCambio codice fiscale eseguito !") +
           QStringLiteral("\r\rNuovo codice fiscale ") + fiscalKey(nuovo);
}

// ---- deletion -------------------------------------------------------------------------------

bool GestioneParcelle::confermaCancellazione(const QString &cfp)
{
    QString testo;
    // If the payee cannot be found, the question is still asked, only without the line with code
    // and name.
    if (cerca(cfp))
        testo = trimBlanks(cfpCorrente()) + QLatin1Char(' ') + trimBlanks(rs().text(QStringLiteral("APARC_1"))) +
                QLatin1Char(' ') + trimBlanks(rs().text(QStringLiteral("APARC_2"))) + QStringLiteral("\r\r");
    testo += QStringLiteral("Vuoi cancellare l'anagrafica del percettore selezionato ?\r\r"
                            "Rispondendo affermativamente si cancellano tutte\r"
                            "le certificazioni di lavoro autonomo da tutte le\r"
                            "dichiarazioni 770 in cui e'presente\r");
    return m_messaggi.show(testo, m_titolo, Icon::Critical, Buttons::YesNo) == Answer::Yes;
}

bool GestioneParcelle::CANCELLAPERCETTORE(const QString &cfp)
{
    const QString chiave = fiscalKey(cfp);
    const bool fatto = inTransazione(db(), [&] {
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCPARCELLE WHERE CFP = ?"), {chiave}).toInt() == 0)
            return false;
        // The declarations that lose certifications: every cover row of their
        // declarants' fiscal codes is recounted afterwards.
        QStringList dichiaranti;
        {
            // Must run before the DELETE, since afterwards no row links this payee to its
            // declarants. DISTINCT lists a declarant once even if it holds several certifications
            // of the payee.
            auto q = db().openQuery(QStringLiteral("SELECT DISTINCT CFD FROM QUADROLAUT WHERE CFP = ?"), {chiave});
            for (q->moveFirst(); !q->eof(); q->moveNext())
                dichiaranti << q->text(QStringLiteral("CFD"));
        }
        // Certifications go first and the registry row last, so at no point does a certification
        // remain without its payee.
        db().execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE CFP = ?"), {chiave});
        dopoPrima();
        db().execute(QStringLiteral("DELETE FROM PERCPARCELLE WHERE CFP = ?"), {chiave});
        for (const QString &cfd : dichiaranti) {
            QStringList codici;
            // The company codes are collected before updating, so the loop does not walk
            // FRONTESPIZIO while changing it. One fiscal code can have several cover rows, one for
            // each CODAZI.
            auto f = db().openQuery(QStringLiteral("SELECT CODAZI FROM FRONTESPIZIO WHERE CFD = ?"), {cfd});
            for (f->moveFirst(); !f->eof(); f->moveNext())
                codici << f->text(QStringLiteral("CODAZI"));
            for (const QString &codazi : codici)
                db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = ? WHERE CODAZI = ? AND CFD = ?"),
                             {QString::number(contaCertificazioniAutonomi(db(), codazi, cfd)), codazi, cfd});
        }
        return true;
    });
    if (!fatto)
        messaggio(kNessunoTrovato);
    return fatto;
}

// ---- pick lists ------------------------------------------------------------------------------

const ListaCodiciParcella &GestioneParcelle::listaCodici(int indice)
{
    // The position in this table is the index used by the switch in righeListaCodici, so both must
    // keep the same order. The last item tells where the code sits in a row: at the start for
    // provinces and regions, at the end for foreign states.
    static const ListaCodiciParcella liste[] = {
        {aparc::ProvNascita, QRect(4950, 2790, 5085, 1840), QStringLiteral(" Tabella province"), PosizioneCodice::inizio(2)},
        {aparc::Provincia, QRect(3280, 3430, 5085, 1840), QStringLiteral(" Tabella province"), PosizioneCodice::inizio(2)},
        {aparc::Regione, QRect(4950, 3470, 5085, 1840), QStringLiteral(" Tabella regioni"), PosizioneCodice::inizio(2)},
        {aparc::Stato, QRect(2600, 2600, 5085, 2840), QStringLiteral(" Tabella stati esteri"),
         PosizioneCodice::fine(3, 3)},
    };
    // An index out of range is pulled to the nearest entry, -1 to 0 and 7 to 3, whereas
    // righeListaCodici returns no rows for it.
    return liste[qBound(0, indice, 3)];
}

QStringList GestioneParcelle::righeListaCodici(int indice)
{
    QStringList righe;
    switch (indice) {
    case 0:
    case 1:
        return righeProvince(m_archivio.RS_TABMIN_PROV);
    case 2: {
        db::Recordset &t = tabellaAperta(m_archivio.RS_TABMIN_SF, QStringLiteral("TABMIN_SF"));
        // The region code leads the row, as the two starting characters declared in listaCodici
        // require.
        for (t.moveFirst(); !t.eof(); t.moveNext())
            righe << t.text(QStringLiteral("cod_tmsf")) + QLatin1Char(' ') + trimBlanks(t.text(QStringLiteral("descr_tmsf")));
        break;
    }
    case 3: {
        db::Recordset &t = tabellaAperta(m_archivio.RS_TABMIN_SG, QStringLiteral("TABMIN_SG"));
        // The name is cut or padded to 40 characters and followed by a blank, so the state code
        // starts at offset 41 in each row and closes it, matching the position at the end declared
        // in listaCodici.
        for (t.moveFirst(); !t.eof(); t.moveNext())
            righe << trimBlanks(t.text(QStringLiteral("descr_tmsg"))).left(40).leftJustified(40, QLatin1Char(' ')) +
                         QLatin1Char(' ') + t.text(QStringLiteral("cod_tmsg"));
        break;
    }
    default:
        break;
    }
    return righe;
}

} // namespace kv
