#include "lavoroautonomo.h"
#include "shared/print.h"

#include "shared/controllovalori.h"
#include "shared/appartenenza.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/conteggi.h"
#include "shared/listacontrollo.h"
#include "shared/insiemecodici.h"
#include "shared/modulo.h"
#include "shared/numbers.h"
#include "shared/righecertificazioni.h"
#include "platform/ascii.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace kv {

namespace {

const QString kNonTrovata = QStringLiteral("Certificazione non trovata in archivio");
const QString kContatore = QStringLiteral("FR_44");

// An amount box read strictly: a text that is not one number counts as 0.
Money importo(const TestiCampi &testi, int n)
{
    return Money::fromText(testoDi(testi, n)).value_or(Money());
}

// The year box: the last four characters of "0000" and the trimmed text;
// a text that is not digits reads 0.
int anno(const TestiCampi &testi)
{
    bool ok = false;
    const int a = (QStringLiteral("0000") + trimBlanks(testoDi(testi, laut::Anno))).right(4).toInt(&ok);
    return ok ? a : 0;
}

QString didascalia(int n)
{
    return trimBlanks(catalogoLavoroAutonomo()[n].etichetta);
}

void chiama(const std::function<void(int)> &f, int n)
{
    if (f)
        f(n);
}

// A payee line, written once into a text of its final length: the list
// holds one for each payee of the registry. The code in three, the fiscal
// code as fiscalKey gives it, the trimmed surname, a blank and the name's
// initial with a point cut or blank-filled to thirty, the mark.
QString rigaDelPercettore(QStringView codazi, QStringView cfp, QStringView cognome, QStringView nome,
                          bool certificato)
{
    constexpr qsizetype kCodice = 16, kNominativo = 30;
    const QStringView codice = codazi.left(3);
    const QStringView cf = trimBlanks(cfp).left(kCodice);
    const QStringView c = trimBlanks(cognome);
    const QStringView n = trimBlanks(nome).left(1);
    QString r(codice.size() + 1 + kCodice + 1 + kNominativo + 4, Qt::Uninitialized);
    QChar *o = r.data();
    const auto copia = [&o](QStringView t) { o = std::copy(t.begin(), t.end(), o); };
    const auto riempi = [&o](qsizetype k) { o = std::fill_n(o, k, QLatin1Char(' ')); };
    copia(codice);
    riempi(1);
    copia(cf);
    riempi(kCodice - cf.size() + 1);
    QChar *const nominativo = o;
    copia(c.left(kNominativo));
    if (o - nominativo < kNominativo) {
        riempi(1);
        copia(n.left(kNominativo - (o - nominativo)));
        if (o - nominativo < kNominativo)
            *o++ = QLatin1Char('.');
    }
    riempi(kNominativo - (o - nominativo));
    copia(certificato ? u" - S" : u" - N");
    return r;
}

// A text field of the current row as a view: plain ASCII widened into a
// room of its own, kept from row to row (the layer's field() with a room
// would make a value of it and share its text, a copy for every field);
// anything else (a text beyond ASCII, a number, bytes, Null) as field()
// gives it.
struct CampoLetto {
    QString stanza, altro;
    QStringView testo;
    bool nullo = false;
    void leggi(const db::Cursor &c, int colonna)
    {
        if (const auto b = c.textBytes(colonna); b && asciiInto(*b, stanza)) {
            testo = stanza;
            nullo = false;
            return;
        }
        const db::Value v = c.field(colonna);
        nullo = v.isNull();
        altro = v.toText();
        testo = altro;
    }
};

} // namespace

const QString GestioneLavoroAutonomo::kTitoloLista =
    QStringLiteral("Lista di controllo n.certificazioni presenti - quadro lavoro autonomo");
const QString GestioneLavoroAutonomo::kListaTerminata =
    QStringLiteral("Stampa - Lista di controllo quadro Lavoro autonomo .... Terminata");

GestioneLavoroAutonomo::GestioneLavoroAutonomo(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

void GestioneLavoroAutonomo::messaggio(const QString &testo, Icon icona)
{
    m_messaggi.show(testo, m_titolo, icona);
}

bool GestioneLavoroAutonomo::domanda(const QString &testo)
{
    return m_messaggi.show(testo, m_titolo, Icon::Question, Buttons::YesNo) == Answer::Yes;
}

// ---- tables ------------------------------------------------------------------------

void GestioneLavoroAutonomo::APRITAB()
{
    m_archivio.apriTabella(m_archivio.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    m_archivio.apriTabella(m_archivio.RS_QUADROLAUT, QStringLiteral("QUADROLAUT"));
    m_archivio.apriTabella(m_archivio.RS_PERCPARCELLE, QStringLiteral("PERCPARCELLE"));
}

void GestioneLavoroAutonomo::CHIUDITAB()
{
    chiudiTabelle({&m_archivio.RS_PERCPARCELLE, &m_archivio.RS_FRONTESPIZIO, &m_archivio.RS_QUADROLAUT});
}

db::Recordset &GestioneLavoroAutonomo::rsLavoroAutonomo() const
{
    return tabellaAperta(m_archivio.RS_QUADROLAUT, QStringLiteral("QUADROLAUT"));
}

// ---- returns -------------------------------------------------------------------------

QStringList GestioneLavoroAutonomo::LISTADICHIARAZIONI(OrdineDichiarazioni ordine)
{
    return listaDichiarazioni(db(), ordine, QStringLiteral("Anagrafica sostituto da integrare"));
}

ChiaveCertificazioni GestioneLavoroAutonomo::chiaveDaRiga(const QString &rigaDichiarazione)
{
    const SceltaDichiarazione s = sceltaDaRiga(rigaDichiarazione);
    ChiaveCertificazioni c;
    c.codazi = s.codazi;
    c.cfs = s.cf;
    c.cfd = s.cfd;
    c.codaziDichiarante = s.codaziDichiarante;
    return c;
}

bool GestioneLavoroAutonomo::percettoriPresenti()
{
    if (db().scalar(QStringLiteral("SELECT 1 FROM PERCPARCELLE LIMIT 1")).isNull()) {
        messaggio(QStringLiteral("Per inserire certificazioni\r\rInserire prima anagrafica percettori"));
        return false;
    }
    return true;
}

// ---- payees ----------------------------------------------------------------------------

QString GestioneLavoroAutonomo::rigaPercettore(const QString &codazi, const QString &cfp, const QString &cognome,
                                               const QString &nome, bool certificato)
{
    return rigaDelPercettore(codazi, cfp, cognome, nome, certificato);
}

QStringList GestioneLavoroAutonomo::LISTAPERCETTORI(const ChiaveCertificazioni &azienda, FiltroPercettori filtro,
                                                    OrdinePercettori ordine, const Avanzamento &avanzamento)
{
    int letti = 0;
    if (avanzamento)
        avanzamento(letti);
    QStringList righe;
    // The payees the company has certifications for in one read, then one
    // ordered read of the registry: two walks, not a lookup per payee.
    InsiemeCodici certificati;
    {
        auto q = db().openCursor(QStringLiteral("SELECT CFP FROM QUADROLAUT WHERE CODAZI = ? AND CFD = ? AND CFS = ?"),
                                 {azienda.codazi.left(3), fiscalKey(azienda.cfd), fiscalKey(azienda.cfs)});
        CampoLetto cfp;
        while (q->next())
            if (cfp.leggi(*q, 0); !cfp.nullo)
                certificati.aggiungi(trimTrailingBlanks(cfp.testo));
        certificati.chiudi();
    }

    const QString sql = QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY ") +
                        (ordine == OrdinePercettori::CodiceFiscale ? QStringLiteral("CFP") : QStringLiteral("APARC_1, APARC_2"));
    auto c = db().openCursor(sql);
    CampoLetto cfp, cognome, nome;
    while (c->next()) {
        cfp.leggi(*c, 0);
        const bool certificato = !cfp.nullo && certificati.contiene(trimTrailingBlanks(cfp.testo));
        if (certificato || filtro == FiltroPercettori::Tutti) {
            cognome.leggi(*c, 1);
            nome.leggi(*c, 2);
            righe << rigaDelPercettore(azienda.codazi, cfp.testo, cognome.testo, nome.testo, certificato);
        }
        ++letti;
        if (avanzamento)
            avanzamento(letti);
    }
    return righe;
}

void GestioneLavoroAutonomo::percettoreDaRiga(const QString &riga, ChiaveCertificazioni &chiave)
{
    chiave.codazi = riga.left(3);
    chiave.cfp = riga.mid(4, 16);
}

std::optional<PercettoreParcelle> GestioneLavoroAutonomo::percettore(const QString &cfp)
{
    auto q = db().openQuery(QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE WHERE CFP = ?"),
                            {fiscalKey(cfp)});
    q->moveFirst();
    if (q->eof())
        return std::nullopt;
    return PercettoreParcelle{q->text(QStringLiteral("CFP")), q->text(QStringLiteral("APARC_1")),
                              q->text(QStringLiteral("APARC_2"))};
}

// ---- certifications -----------------------------------------------------------------------

QStringList GestioneLavoroAutonomo::LISTACERTIFICAZIONI(const ChiaveCertificazioni &chiave)
{
    return listaCertificazioni(db(), QStringLiteral("QUADROLAUT"), chiave.codazi.left(3), fiscalKey(chiave.cfd),
                               fiscalKey(chiave.cfs), fiscalKey(chiave.cfp));
}

std::optional<TestiCampi> GestioneLavoroAutonomo::CARICADATI(const ChiaveCertificazioni &chiave, std::int64_t seq)
{
    db::Recordset &rs = rsLavoroAutonomo();
    if (!rs.seek({chiave.codazi.left(3), fiscalKey(chiave.cfd), fiscalKey(chiave.cfs), fiscalKey(chiave.cfp), seq}))
        return std::nullopt;
    m_mostrata = {seq, rigaMostrata(rs)};
    return catalogoLavoroAutonomo().carica(rs);
}

TestiCampi GestioneLavoroAutonomo::PULISCICAMPI()
{
    return catalogoLavoroAutonomo().pulito();
}

// ---- checks -----------------------------------------------------------------------------------

int GestioneLavoroAutonomo::CONTROLLOCAMPI(const TestiCampi &testi, const Segnalazioni &s)
{
    for (int n : catalogoLavoroAutonomo().numeri())
        if (n != laut::Anticipazione)
            chiama(s.neutro, n);

    const QString causale = trimBlanks(testoDi(testi, laut::Causale)).toUpper();
    const int a = anno(testi);
    const bool anticipazione = testoDi(testi, laut::Anticipazione) == QLatin1String("1");

    bool vuota = causale.isEmpty() && a == 0 && !anticipazione;
    for (int n = laut::PrimoImporto; vuota && n <= laut::Ultimo; ++n)
        vuota = importo(testi, n).isZero();
    if (vuota) {
        messaggio(QStringLiteral("Nessun dato inserito non procedo alla memorizzazione"));
        chiama(s.fuoco, laut::Causale);
        return 1;
    }

    auto rifiutaAnno = [&](const QString &testo) {
        chiama(s.segna, laut::Anno);
        messaggio(testo);
        chiama(s.fuoco, laut::Anno);
        return 1;
    };
    if (a > 2002)
        return rifiutaAnno(QStringLiteral("L'anno non puo' essere maggiore del 2002"));
    if (causale == QLatin1String("P") && a == 0)
        return rifiutaAnno(QStringLiteral("In presenza della CAUSALE 'P' e' obbligatorio inserire l'anno"));
    if (anticipazione && a != 2002)
        return rifiutaAnno(QStringLiteral("In caso di anticipazioni l'anno deve essere 2002"));

    // A warning: the box marked while the question is asked; No refuses and
    // leaves it marked with the focus, Yes sets it back and goes on.
    auto avvisa = [&](int casella, const QString &testo) {
        chiama(s.segna, casella);
        if (!domanda(testo)) {
            chiama(s.fuoco, casella);
            return false;
        }
        chiama(s.neutro, casella);
        return true;
    };
    if (!importo(testi, laut::Addizionale).isZero() && causale != QLatin1String("N")) {
        if (!avvisa(laut::Addizionale, QStringLiteral("Se la causale e' diversa da 'N'  il valore  del campo ") +
                                           didascalia(laut::Addizionale) +
                                           QStringLiteral("\rdeve essere assente\r\rVuoi continuare ugualmente?")))
            return 1;
    }

    auto relazione = [&](int k, int r) {
        return QStringLiteral("ATTENZIONE!!!!\r\rIl campo ") + didascalia(k) + QStringLiteral("\rnon puo essere maggiore del \rCampo ") +
               didascalia(r) + QStringLiteral("\r\rVuoi continuare ugualmente?");
    };
    const Money lordo = importo(testi, laut::Lordo);
    if (importo(testi, laut::NonSoggetteConvenzione) > lordo &&
        !avvisa(laut::NonSoggetteConvenzione, relazione(laut::NonSoggetteConvenzione, laut::Lordo)))
        return 1;
    if (importo(testi, laut::AltreNonSoggette) > lordo &&
        !avvisa(laut::AltreNonSoggette, relazione(laut::AltreNonSoggette, laut::Lordo)))
        return 1;
    if (importo(testi, laut::Imponibile) >
        lordo - importo(testi, laut::NonSoggetteConvenzione) - importo(testi, laut::AltreNonSoggette)) {
        const QString testo = QStringLiteral("ATTENZIONE!!!!\r\rIl campo ") + didascalia(laut::Imponibile) +
                              QStringLiteral("\rnon puo essere maggiore di: \r\rCampo ") + didascalia(laut::Lordo) +
                              QStringLiteral(" (-)\rCampo ") + didascalia(laut::NonSoggetteConvenzione) +
                              QStringLiteral(" (-)\rCampo ") + didascalia(laut::AltreNonSoggette) +
                              QStringLiteral("\r\rVuoi continuare ugualmente?");
        if (!avvisa(laut::Imponibile, testo))
            return 1;
    }
    if (importo(testi, laut::Ritenute) > importo(testi, laut::Imponibile) &&
        !avvisa(laut::Ritenute, relazione(laut::Ritenute, laut::Imponibile)))
        return 1;
    if (importo(testi, laut::RitenuteSospese) > importo(testi, laut::Ritenute) &&
        !avvisa(laut::RitenuteSospese, relazione(laut::RitenuteSospese, laut::Ritenute)))
        return 1;
    if (importo(testi, laut::AddizionaleSospesa) > importo(testi, laut::Addizionale) &&
        !avvisa(laut::AddizionaleSospesa, relazione(laut::AddizionaleSospesa, laut::Addizionale)))
        return 1;
    // Last, the one check every box of the form passes before a store: the
    // value kept is one the submission file takes.
    if (const auto r = casellaRifiutata(catalogoLavoroAutonomo(), testi)) {
        chiama(s.segna, r->numero);
        messaggio(r->messaggio);
        chiama(s.fuoco, r->numero);
        return 1;
    }
    return 0;
}

// ---- store and delete -------------------------------------------------------------------------------

void GestioneLavoroAutonomo::avvisaNonTrovata()
{
    messaggio(kNonTrovata);
}

EsitoMemorizzazioneAutonomo GestioneLavoroAutonomo::MEMORIZZADATI(const ChiaveCertificazioni &chiave, std::int64_t seq,
                                                                  const TestiCampi &testi, const Segnalazioni &s)
{
    EsitoMemorizzazioneAutonomo esito;
    esito.seq = seq;
    esito.testi = testi;
    if (CONTROLLOCAMPI(testi, s) == 1)
        return esito;

    const QString codazi = chiave.codazi.left(3);
    const QString cfd = fiscalKey(chiave.cfd);
    const QString cfs = fiscalKey(chiave.cfs);
    const QString cfp = fiscalKey(chiave.cfp);
    db::Recordset &rs = rsLavoroAutonomo();
    bool senzaPercettore = false;
    bool senzaDichiarazione = false;
    bool modificata = false;
    if (dopoIControlli)
        dopoIControlli();
    const bool scritta = inTransazione(db(), [&] {
        // The declaration the certification is filed in, sought by the key
        // the row carries: another workstation may have deleted it, changed
        // its fiscal code or merged it since the company was chosen (its
        // fee payees outlive it, so the payee's check alone never tells).
        const std::optional<QString> dichiarante = dichiaranteDellaRiga(db(), codazi, cfd, cfs);
        if (!dichiarante) {
            senzaDichiarazione = true;
            return false;
        }
        if (seq == 0) {
            // The payee chosen in the list may have been deleted by another
            // workstation since: no certification without its payee.
            if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM PERCPARCELLE WHERE CFP = ?"), {cfp}).toInt() == 0) {
                senzaPercettore = true;
                return false;
            }
            // The payee's first certification under this company in the
            // return is told by what the archive holds, not by the list.
            const bool prima = certificazioniAutonomoDelPercettore(db(), codazi, cfd, cfs, cfp) == 0;
            rs.addNew();
            rs.setField(QStringLiteral("CODAZI"), codazi);
            rs.setField(QStringLiteral("CFD"), cfd);
            rs.setField(QStringLiteral("CFS"), cfs);
            rs.setField(QStringLiteral("CFP"), cfp);
            catalogoLavoroAutonomo().memorizza(testi, rs);
            esito.seq = rs.field(QStringLiteral("SEQ")).toInt();
            rs.update();
            if (dopoRiga)
                dopoRiga();
            if (prima && !muoviContatoreFrontespizio(db(), kContatore, *dichiarante, cfd, +1)) {
                senzaDichiarazione = true;
                return false;
            }
            esito.nuova = true;
            return true;
        }
        if (!rs.seek({codazi, cfd, cfs, cfp, seq}))
            return false;
        // Over the certification as it was shown: another workstation's
        // change since is never overwritten.
        modificaMostrata(rs, m_mostrata && m_mostrata->first == seq ? std::optional(m_mostrata->second) : std::nullopt);
        catalogoLavoroAutonomo().memorizza(testi, rs);
        try {
            rs.update();
        } catch (const db::DbError &e) {
            if (e.code() != db::ErrDataChanged)
                throw;
            modificata = true;
            return false;
        }
        return true;
    });
    if (senzaDichiarazione) {
        esito.seq = seq;
        messaggio(kDichiarazioneNonTrovata);
        return esito;
    }
    if (senzaPercettore) {
        messaggio(kPercettoreSparito);
        esito.nonTrovata = true;
        return esito;
    }
    if (modificata) {
        messaggio(kModificataAltrove);
        return esito;
    }
    if (!scritta) {
        messaggio(kCertificazioneSparita);
        esito.nonTrovata = true;
        return esito;
    }
    esito.memorizzato = true;
    if (std::optional<TestiCampi> t = CARICADATI(chiave, esito.seq)) {
        esito.ritrovato = true;
        esito.testi = *t;
    }
    return esito;
}

bool GestioneLavoroAutonomo::confermaCancellazione(const ChiaveCertificazioni &chiave, const QString &riga)
{
    QString appoggio;
    if (std::optional<PercettoreParcelle> p = percettore(chiave.cfp))
        appoggio = chiave.codazi.left(3) + QLatin1Char(' ') + fiscalKey(p->cfp) + QLatin1Char(' ') + p->cognome +
                   QLatin1Char(' ') + p->nome;
    const QString testo = QStringLiteral("Vuoi cancellare la certificazione corrente\r\rN.certificazione ") +
                          numeroDaRigaCertificazione(riga) + QLatin1Char('\r') + appoggio;
    return m_messaggi.show(testo, m_titolo, Icon::Critical, Buttons::YesNo) == Answer::Yes;
}

EsitoCancellazioneAutonomo GestioneLavoroAutonomo::cancella(const ChiaveCertificazioni &chiave, std::int64_t seq)
{
    const QString codazi = chiave.codazi.left(3);
    const QString cfd = fiscalKey(chiave.cfd);
    const QString cfs = fiscalKey(chiave.cfs);
    const QString cfp = fiscalKey(chiave.cfp);
    const bool cancellata = inTransazione(db(), [&] {
        if (db().execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE CODAZI = ? AND CFD = ? AND CFS = ? AND CFP = ? "
                                        "AND SEQ = ?"),
                         {codazi, cfd, cfs, cfp, seq}) == 0)
            return false;
        // The counter of the return the row was filed in; a certification
        // whose declaration is gone has no counter to move and goes all the same.
        if (certificazioniAutonomoDelPercettore(db(), codazi, cfd, cfs, cfp) == 0)
            if (const std::optional<QString> dichiarante = dichiaranteDellaRiga(db(), codazi, cfd, cfs))
                (void)muoviContatoreFrontespizio(db(), kContatore, *dichiarante, cfd, -1);
        return true;
    });
    if (!cancellata) {
        avvisaNonTrovata();
        return EsitoCancellazioneAutonomo::NonTrovata;
    }
    return EsitoCancellazioneAutonomo::Cancellata;
}

// ---- check listing --------------------------------------------------------------------------------

namespace {

// A line of the check listing written once into a text of its final
// length: the code in three, the trimmed fiscal code in sixteen, the name
// (the pieces `nome` one after the other) in forty-five, each cut or
// blank-filled, twelve blanks and the count. One text, not seven: the
// listing of 10,000 lines fell from 11 to 2.3 times its floor's processor time.
QString rigaListaDi(QStringView codazi, QStringView cfp, std::initializer_list<QStringView> nome, std::int64_t conteggio)
{
    constexpr qsizetype kCodazi = 3, kCodice = 16, kNome = 45, kSpazio = 12;
    // The count right-aligned in four, "****" past 9999.
    char numero[4] = {' ', ' ', ' ', ' '};
    QLatin1StringView conto("Nessuna");
    if (conteggio > 9999 || conteggio < -999) {
        conto = QLatin1StringView("****");
    } else if (conteggio != 0) {
        int i = 4;
        for (std::int64_t n = conteggio < 0 ? -conteggio : conteggio; n > 0; n /= 10)
            numero[--i] = char('0' + n % 10);
        if (conteggio < 0)
            numero[--i] = '-';
        conto = QLatin1StringView(numero, 4);
    }
    QString r(kCodazi + 1 + kCodice + 1 + kNome + kSpazio + conto.size(), Qt::Uninitialized);
    QChar *o = r.data();
    // `t` cut or blank-filled to `larghezza`.
    const auto campo = [&o](std::initializer_list<QStringView> pezzi, qsizetype larghezza) {
        QChar *const fine = o + larghezza;
        for (QStringView t : pezzi)
            o = std::copy_n(t.begin(), std::min(t.size(), qsizetype(fine - o)), o);
        o = std::fill_n(o, fine - o, QLatin1Char(' '));
    };
    campo({codazi}, kCodazi);
    campo({}, 1);
    campo({trimBlanks(cfp)}, kCodice);
    campo({}, 1);
    campo(nome, kNome);
    campo({}, kSpazio);
    std::transform(conto.begin(), conto.end(), o, [](char c) { return QChar(QLatin1Char(c)); });
    return r;
}

} // namespace

QString GestioneLavoroAutonomo::rigaLista(const QString &codazi, const QString &cfp, const QString &nome,
                                          std::int64_t conteggio)
{
    return rigaListaDi(codazi, cfp, {nome}, conteggio);
}

EsitoListaDiControllo GestioneLavoroAutonomo::listaDiControllo(Printer &stampante, const QStringList &righePercettori,
                                                              const ChiaveCertificazioni &chiave,
                                                              const TestataDichiarazione &testata,
                                                              const Avanzamento &avanzamento)
{
    EsitoListaDiControllo esito;
    IntestazioneListaControllo intestazione;
    intestazione.titolo = kTitoloLista;
    intestazione.colonne =
        QStringLiteral("Azi Codice fiscale   Nominativo                                         Numero certificazioni");
    intestazione.codiceAzienda = trimBlanks(testata.aziendaSostituto);
    intestazione.nomeAzienda = trimBlanks(testata.nomeSostituto);
    intestazione.cfAzienda = trimBlanks(testata.cfSostituto);
    intestazione.codiceDichiarante = trimBlanks(testata.aziendaDichiarante);
    intestazione.nomeDichiarante = trimBlanks(testata.nomeDichiarante);
    intestazione.cfDichiarante = trimBlanks(testata.cfDichiarante);
    ListaControllo lista(stampante, intestazione);
    const QString cfd = fiscalKey(chiave.cfd);
    const QString cfs = fiscalKey(chiave.cfs);
    try {
        // Every line read in one state of the archive, before anything
        // prints: a certification another workstation moves meanwhile is
        // counted once, under one payee, and the total is the sum of the
        // lines. No job is open while the archive is held.
        struct RigaLetta {
            std::optional<QString> riga;
            std::int64_t certificazioni = 0;
        };
        std::vector<RigaLetta> voci(size_t(righePercettori.size()));
        {
            // Two walks, the companies' certifications and the registry,
            // each read once, rather than two look-ups a line (8.9 times the
            // floor's processor time at 10,000 lines; 1.65 so). A line's
            // payee and company are sought as the keys compare: trailing
            // blanks not counted. Lines of the same payee are chained.
            const qsizetype n = righePercettori.size();
            QStringList aziende;
            std::vector<qsizetype> aziendaDellaLinea(static_cast<size_t>(n));
            std::vector<qsizetype> seguente(static_cast<size_t>(n), -1);
            // A line's code as its key compares: characters 5-20 without
            // blanks around (what fiscalKey gives, trailing blanks not
            // counted), a view of the line.
            QHash<QStringView, qsizetype> primaLinea;
            primaLinea.reserve(n);
            qsizetype corrente = -1;
            for (qsizetype i = 0; i < n; ++i) {
                const QStringView riga = righePercettori[i];
                const QStringView codazi = trimTrailingBlanks(riga.left(3));
                if (corrente < 0 || aziende[corrente] != codazi) {
                    corrente = aziende.indexOf(codazi);
                    if (corrente < 0) {
                        corrente = aziende.size();
                        aziende << codazi.toString();
                    }
                }
                aziendaDellaLinea[size_t(i)] = corrente;
                qsizetype &prima = primaLinea[trimBlanks(riga.mid(4, 16))]; // the line + 1
                seguente[size_t(i)] = prima - 1;
                prima = i + 1;
            }
            // Calls `f` with every line of the payee `codice`.
            const auto perLinea = [&](QStringView codice, const auto &f) {
                const auto trovata = primaLinea.constFind(trimTrailingBlanks(codice));
                for (qsizetype i = trovata == primaLinea.constEnd() ? -1 : *trovata - 1; i >= 0; i = seguente[size_t(i)])
                    f(size_t(i));
            };
            db::Transaction lettura(db(), db::Transaction::Read);
            CampoLetto cfp, cognome, nome;
            auto conta = db().openCursor(QStringLiteral("SELECT CFP FROM QUADROLAUT WHERE CODAZI = ? AND CFD = ? AND CFS = ?"),
                                         {QString(), QString(), QString()});
            conta->stop();
            for (qsizetype k = 0; k < aziende.size(); ++k) {
                conta->rerun({aziende[k], cfd, cfs});
                while (conta->next())
                    if (cfp.leggi(*conta, 0); !cfp.nullo)
                        perLinea(cfp.testo, [&](size_t i) {
                            if (aziendaDellaLinea[i] == k)
                                ++voci[i].certificazioni;
                        });
            }
            conta.reset();
            // The columns read apart: a name may hold any character.
            auto registro = db().openCursor(QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE"));
            while (registro->next()) {
                if (cfp.leggi(*registro, 0); cfp.nullo)
                    continue;
                bool letto = false;
                perLinea(cfp.testo, [&](size_t i) {
                    if (voci[i].riga)
                        return;
                    if (!letto) {
                        cognome.leggi(*registro, 1);
                        nome.leggi(*registro, 2);
                        letto = true;
                    }
                    voci[i].riga = rigaListaDi(intestazione.codiceAzienda, cfp.testo,
                                               {trimBlanks(cognome.testo), u" ", trimBlanks(nome.testo)},
                                               voci[i].certificazioni);
                });
            }
            registro.reset();
            lettura.commit();
        }
        lista.inizia();
        for (const RigaLetta &v : voci) {
            esito.totale += v.certificazioni;
            lista.voce(v.riga ? *v.riga : QStringLiteral("DIPENDENTE NON TROVATO"));
            ++esito.percettori;
            if (avanzamento)
                avanzamento(esito.percettori);
        }
        lista.chiudi(QStringLiteral("Totale certificazioni presenti "), esito.totale);
    } catch (const PrinterError &e) {
        stampante.killDoc();
        messaggio(testoErroreStampante(e), Icon::Critical);
        return esito;
    } catch (...) {
        // An archive error: nothing half printed is sent.
        stampante.killDoc();
        throw;
    }
    esito.stampata = true;
    return esito;
}

} // namespace kv
