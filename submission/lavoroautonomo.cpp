#include "lavoroautonomo.h"

#include "riscontro.h"
#include "scritturacomune.h"

#include "shared/appartenenza.h"
#include "shared/tracciatoau.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace kv::invio::scrittura {

namespace {

db::Database &archivioDi(Codificatore &c)
{
    if (!c.archivio())
        throw db::DbError(db::ErrClosed, QStringLiteral("Archivio non aperto."));
    return c.archivio()->db();
}

// The columns of the walk, in the order of its SELECT.
enum Colonna {
    Q_ULTIMO, P_ULTIMO,
    T_CODAZI, T_CFD, T_CFP, T_SEQ, Q_ID, Q_CFD, Q_CFS,
    LAUT_1, LAUT_2, LAUT_3, LAUT_4, LAUT_5, LAUT_6, LAUT_7, LAUT_8, LAUT_9, LAUT_10, LAUT_11, LAUT_12, LAUT_13,
    P_ID, P_CFP,
    APARC_1, APARC_2, APARC_3, APARC_4, APARC_5, APARC_6, APARC_7, APARC_8, APARC_9, APARC_10, APARC_11, APARC_12,
    APARC_13, APARC_14,
};

// A certification's fields and its payee's, after the four of its key
// (CODAZI, CFD, CFP, SEQ).
const QString kCampiAU = QStringLiteral(
    "q.rowid, q.CFD, q.CFS, q.LAUT_1, q.LAUT_2, q.LAUT_3, q.LAUT_4, q.LAUT_5, q.LAUT_6, q.LAUT_7, q.LAUT_8, "
    "q.LAUT_9, q.LAUT_10, q.LAUT_11, q.LAUT_12, q.LAUT_13, p.rowid, p.CFP, p.APARC_1, p.APARC_2, p.APARC_3, "
    "p.APARC_4, p.APARC_5, p.APARC_6, p.APARC_7, p.APARC_8, p.APARC_9, p.APARC_10, p.APARC_11, p.APARC_12, "
    "p.APARC_13, p.APARC_14 ");

// Ahead of them all, the field of each table stored last of those (as the
// suite makes the tables), once more: the engine then reads each row's list
// of stored values once, not a little more at every field. Stored
// elsewhere, the same values are read all the same.
const QString kPrimiLetti = QStringLiteral("q.LAUT_13, p.APARC_14, ");

// The list is emptied and then numbered as it is stored, so its rows in
// storing order are in ncomunicaz order: read so, with no index and no sort.
const QString kElenco = QStringLiteral("SELECT CODAZI, CFD, CFP, SEQ, CFS, rowid FROM TABAPPOSTAMPA ORDER BY rowid");
enum ColonnaElenco { E_CODAZI, E_CFD, E_CFP, E_SEQ, E_CFS, E_RIGA };

// One company's certifications with their payees along the table's key:
// in the list's order, as the list holds each company's.
const QString kAzienda = QStringLiteral("SELECT ") + kPrimiLetti + QStringLiteral("q.CODAZI, q.CFD, q.CFP, q.SEQ, ") + kCampiAU +
                         QStringLiteral(
    "FROM QUADROLAUT q LEFT JOIN PERCPARCELLE p ON p.CFP = q.CFP "
    "WHERE q.CODAZI = ?1 AND q.CFD = ?2 AND q.CFS = ?3 ORDER BY q.CFP, q.SEQ");

// One row of the list joined with its certification and payee, or the
// want of them; a CFS of none (as an earlier release left it) found too.
const QString kRiga = QStringLiteral("SELECT ") + kPrimiLetti + QStringLiteral("t.CODAZI, t.CFD, t.CFP, t.SEQ, ") + kCampiAU +
                      QStringLiteral(
    "FROM TABAPPOSTAMPA t "
    "LEFT JOIN QUADROLAUT q ON q.CODAZI = t.CODAZI AND q.CFD = t.CFD AND q.CFS IS t.CFS AND q.CFP = t.CFP "
    "AND q.SEQ = t.SEQ "
    "LEFT JOIN PERCPARCELLE p ON p.CFP = t.CFP "
    "WHERE t.rowid = ?1");

// Where the company walk's row stands from the list's, by the table's key
// within a company: the payee's code as its collation compares it
// (trailing blanks do not count) and then the number. Nullopt when the two
// are not a text and a number each, the numbers whole and exact as reals,
// and so not told apart this way.
std::optional<int> confronta(const db::Cursor &azienda, const db::Cursor &elenco)
{
    const std::optional<QByteArrayView> a = azienda.textBytes(int(T_CFP));
    const std::optional<QByteArrayView> b = elenco.textBytes(int(E_CFP));
    if (!a || !b)
        return std::nullopt;
    if (const int k = compareKeyBytes(*a, *b); k != 0)
        return k;
    const std::optional<double> i = azienda.number(int(T_SEQ)), j = elenco.number(int(E_SEQ));
    constexpr double kEsatti = 9007199254740992.0;   // 2^53
    const auto intero = [](double d) { return d == std::trunc(d) && std::fabs(d) < kEsatti; };
    if (!i || !j || !intero(*i) || !intero(*j))
        return std::nullopt;
    return *i < *j ? -1 : *i > *j ? 1 : 0;
}

// The certification and payee of each row of the list, in its order. Each
// company's rows are walked along the table's key beside the list, rather
// than each sought by its five keys; a row of the list the walk does not
// find as itself is joined by itself, which tells what it lacks.
class Certificazioni {
public:
    Certificazioni(db::Cursor &azienda, db::Cursor &riga) : m_azienda(azienda), m_riga(riga) {}

    // The joined row of the current row of `elenco`.
    const db::Cursor &di(const db::Cursor &elenco)
    {
        const std::optional<QByteArrayView> codazi = elenco.textBytes(int(E_CODAZI));
        const std::optional<QByteArrayView> cfd = elenco.textBytes(int(E_CFD));
        const std::optional<QByteArrayView> cfs = elenco.textBytes(int(E_CFS));
        if (codazi && cfd && cfs) {
            std::optional<int> k;
            const bool stessa = m_aperta && *codazi == m_chiave[0] && *cfd == m_chiave[1] && *cfs == m_chiave[2];
            if (stessa && m_suRiga)
                k = confronta(m_azienda, elenco);
            // A row of the company the walk went past (the list orders codes
            // in small letters where their capitals sort, the key after
            // them) is joined by itself, the walk kept where it stands:
            // walking the company again from its first for each would take
            // as many steps as its rows, for each row.
            const bool passata = k && *k > 0;
            // Another company: walked from its first.
            if (!passata && !k) {
                m_chiave[0] = codazi->toByteArray();
                m_chiave[1] = cfd->toByteArray();
                m_chiave[2] = cfs->toByteArray();
                m_azienda.rerun({QString::fromUtf8(m_chiave[0]), QString::fromUtf8(m_chiave[1]),
                                 QString::fromUtf8(m_chiave[2])});
                m_aperta = true;
                m_suRiga = m_azienda.next();
                k = m_suRiga ? confronta(m_azienda, elenco) : std::nullopt;
            }
            while (!passata && m_suRiga && k && *k < 0) {
                m_suRiga = m_azienda.next();
                k = m_suRiga ? confronta(m_azienda, elenco) : std::nullopt;
            }
            if (!passata && m_suRiga && k && *k == 0)
                return m_azienda;
        }
        m_riga.rerun({elenco.field(int(E_RIGA))});
        if (!m_riga.next())
            throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("Riga della lista non trovata"));
        return m_riga;
    }

private:
    db::Cursor &m_azienda;
    db::Cursor &m_riga;
    bool m_aperta = false;
    bool m_suRiga = false;
    std::array<QByteArray, 3> m_chiave;   // the company walked: CODAZI, CFD, CFS
};

QString testo(const db::Cursor &r, ColonnaElenco k)
{
    return r.field(int(k)).toText();
}

// A payee is foreign when its state code reads as a number other than 0.
bool statoEstero(const QString &stato)
{
    return !readLeadingNumber(stato).isZero();
}

// The same of the walk's row (its state code read into `stanza`, a text
// kept from row to row).
bool estero(const db::Cursor &r, QString &stanza)
{
    testoDelCampo(r, int(APARC_14), stanza);
    return statoEstero(stanza);
}

// The column of a field in the walk's row by its name: the certification's
// LAUT_n, the payee's APARC_n or its key.
int colonnaDi(const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    if (nome.startsWith(QLatin1String("LAUT_")))
        return int(LAUT_1) + nome.mid(5).toInt() - 1;
    if (nome.startsWith(QLatin1String("APARC_")))
        return int(APARC_1) + nome.mid(6).toInt() - 1;
    return int(P_CFP);
}

// A layout entry with its column in the walk's row, both found once.
struct VoceAU {
    explicit VoceAU(const tracciato::Voce &v) : voce(v), colonna(colonnaDi(v.campo)) {}
    VoceRisolta voce;
    int colonna;
};

std::vector<VoceAU> risolteAU(std::span<const tracciato::Voce> voci)
{
    return std::vector<VoceAU>(voci.begin(), voci.end());
}

// The columns of `voci`, in their order: a row's fields told in one look.
std::vector<int> colonneAU(const std::vector<VoceAU> &voci)
{
    std::vector<int> c;
    for (const VoceAU &v : voci)
        c.push_back(v.colonna);
    return c;
}

// One certification's elements on the current module (the cursor stands on
// its work-list row, joined with the certification and the payee, whose
// CFS, payee code and foreign mark the walk read already); the values the
// walk's checks accepted so far in `accettati`.
void LAVAUT1(Codificatore &c, const db::Cursor &r, Accettati &accettati, const QString &cfs, const QString &cfp,
             int senzaPercipiente, std::optional<bool> agente)
{
    StatoInvio &s = c.stato();
    s.TestoLavoro.clear();
    s.QuadroCorrente = QStringLiteral("AU");
    const std::int64_t rigo = s.RigoCorrente;
    NomeCampo campo;
    campo.quadro = "AU";
    static const VoceRisolta kAgente(tracciatoau::kAgente);
    static const VoceAU kCodiceFiscale(tracciatoau::kCodiceFiscale);
    static const std::vector<VoceAU> kPercipiente = risolteAU(tracciatoau::kPercipiente);
    static const std::vector<VoceAU> kCertificazione = risolteAU(tracciatoau::kCertificazione);
    static const std::vector<int> kColonneCertificazione = colonneAU(kCertificazione);
    const auto scrivi = [&](std::int64_t n, const VoceRisolta &v, const db::Value &valore) {
        scriviVoce(c, campo, n, v, valore, kTestoLavoroAutonomo, &accettati);
    };
    const auto scriviCampoAU = [&](std::int64_t n, const VoceAU &v) {
        scriviCampo(c, campo, n, v.voce, r, v.colonna, kTestoLavoroAutonomo, &accettati);
    };
    passo(
        kTestoLavoroAutonomo, campo,
        [&] {
            thread_local QString cfd;
            if (!agente) {
                testoDelCampo(r, int(Q_CFD), cfd);
                agente = trimBlanks(QStringView(cfs)) != trimBlanks(QStringView(cfd));
            }
            if (*agente) {
                const QString codice = chiave16(cfs);
                if (codice != s.UltimoCfs) {
                    scrivi(0, kAgente, codice);
                    s.UltimoCfs = codice;
                }
            }
            s.SenzaPercipiente = senzaPercipiente;
            if (rigo == tracciatoau::kRigoPercipiente) {
                if (s.SenzaPercipiente == 0)
                    scriviCampoAU(rigo, kCodiceFiscale);
                for (const VoceAU &v : kPercipiente)
                    scriviCampoAU(rigo, v);
            }
            // The certification's fields, mostly amounts of 0 or none, told
            // in one look at the row.
            thread_local std::vector<db::Cursor::Content> contenuti;
            contenuti.resize(kColonneCertificazione.size());
            r.contents(kColonneCertificazione, contenuti.data());
            for (size_t k = 0; k < kCertificazione.size(); ++k)
                scriviCampo(c, campo, rigo, kCertificazione[k].voce, r, kCertificazione[k].colonna, contenuti[k],
                            kTestoLavoroAutonomo, &accettati);
        },
        cfp);
}

// Whether `modulo` is the company key "CODAZI|CFS" of `codazi` and `cfs`
// (both trimmed), told without forming it.
bool stessaAzienda(const QString &modulo, QStringView codazi, QStringView cfs)
{
    return modulo.size() == codazi.size() + 1 + cfs.size() && modulo.startsWith(codazi) &&
           modulo[codazi.size()] == QLatin1Char('|') && modulo.endsWith(cfs);
}

// The file carries a payee resident abroad without a code, and a reload
// keys such payees by the order the file shows them in and takes one
// person met again for the one met first: ordered by their keys, they would
// come back in another order. Each company's payees resident abroad go
// first, ordered by what the file carries of them (their registry data as
// written, then their key), its other payees after them as listed: that
// order is the same again in the archive a reload makes of the file, whose
// keys of payees resident abroad sort before every code. The list is
// stored again in that order, only when it changes.
void stranieriPerPrimi(Codificatore &c, db::Database &db)
{
    static const QString kStranieri = [] {
        QString campi;
        for (const tracciato::Voce &v : tracciatoau::kPercipiente)
            campi += QStringLiteral(", p.") + QLatin1String(v.campo);
        // A state code with a digit other than 0: each foreign one has it,
        // and its number tells which it is, as statoEstero() reads it.
        return QStringLiteral("SELECT t.rowid") + campi +
               QStringLiteral(" FROM TABAPPOSTAMPA t JOIN PERCPARCELLE p ON p.CFP = t.CFP "
                              "WHERE p.APARC_14 GLOB '*[1-9]*' ORDER BY t.rowid");
    }();
    constexpr int kVoci = int(std::size(tracciatoau::kPercipiente));
    std::map<std::int64_t, QStringList> stranieri;   // by the list's row
    {
        // Asked of every declaration, most of them with none: prepared once
        // a run.
        db::Cursor &q = c.selezione(kStranieri, {});
        const FermaSelezione fine{q};
        while (q.next()) {
            if (!statoEstero(q.field(kVoci).toText()))
                continue;
            QStringList &chiave = stranieri[q.field(0).toInt()];
            for (int k = 0; k < kVoci; ++k)
                chiave << valoreComeNelFile(tracciatoau::kPercipiente[k], q.field(1 + k));
        }
    }
    if (stranieri.empty())
        return;
    // Each company's rows, as the list holds them one after another.
    std::vector<std::int64_t> righe, ordine;
    {
        auto q = db.openCursor(QStringLiteral("SELECT rowid, CODAZI FROM TABAPPOSTAMPA ORDER BY rowid"));
        QString ditta;
        std::vector<std::int64_t> altri;
        const auto chiudi = [&](std::vector<std::int64_t>::iterator primo) {
            // The list holds a payee's rows by key and number already: a
            // stable sort keeps them so under the same registry data.
            std::stable_sort(primo, ordine.end(),
                             [&](std::int64_t a, std::int64_t b) { return stranieri.at(a) < stranieri.at(b); });
            ordine.insert(ordine.end(), altri.begin(), altri.end());
            altri.clear();
        };
        size_t inizio = 0;
        while (q->next()) {
            const std::int64_t riga = q->field(0).toInt();
            const QString codazi = trimBlanks(q->field(1).toText());
            if (righe.empty() || codazi != ditta) {
                chiudi(ordine.begin() + qsizetype(inizio));
                inizio = ordine.size();
                ditta = codazi;
            }
            righe.push_back(riga);
            (stranieri.count(riga) ? ordine : altri).push_back(riga);
        }
        chiudi(ordine.begin() + qsizetype(inizio));
    }
    if (ordine == righe)
        return;
    // Stored again after the last, in the new order; the old rows deleted
    // and the new ones numbered from 1 (a list keyed by its number given
    // those numbers as its keys, free once the old rows are gone).
    const std::int64_t ultima = *std::max_element(righe.begin(), righe.end());
    auto copia = db.prepareStatement(
        QStringLiteral("INSERT INTO TABAPPOSTAMPA (ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, stampato) "
                       "SELECT NULL, CODAZI, CFD, CFS, CFP, SEQ, stampato FROM TABAPPOSTAMPA WHERE rowid = ?1"));
    for (const std::int64_t riga : ordine)
        copia->execute({db::Value(riga)});
    db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA WHERE rowid <= ?1"), {db::Value(ultima)});
    db.execute(QStringLiteral("UPDATE TABAPPOSTAMPA SET ncomunicaz = rowid - ?1"), {db::Value(ultima)});
}

} // namespace

void ESTRAILAVAUT(Codificatore &c)
{
    StatoInvio &s = c.stato();
    db::Database &db = archivioDi(c);
    const QString codazi = s.AziendaCorrente;
    const QString cfd = s.DichiaranteCorrente;
    TransazioneLavoro t(db);
    db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    // The declaration's own certifications of a company under an agent code
    // in ascending CFP and SEQ, stored by the engine as it reads them and
    // numbered in that order once all are stored (numeraEControllaLista), a mark of
    // blanks or none as "N"; prepared once a run (see Codificatore::selezione).
    // A text mark equal to '' under RTRIM is blanks alone: told so with no
    // trimmed text formed. Only a blob is from x'' up: that one is trimmed.
    // Before those, a text mark from '!' up, starting with no blank, stands
    // as it is: told by plain byte comparisons, which call no collation.
    // kv_oltre counts the rows stored with a field that may be longer than
    // the list's (?4 to ?8 its widths): when it counts none, the list's
    // check is passed over, as it would find none. Given the payee code
    // last, it also counts the codes the list's order would not take as
    // they stand: none counted, the list need not be read again to know.
    db::Statement &elenco = c.istruzione(QStringLiteral(
        "INSERT INTO TABAPPOSTAMPA (ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, stampato) "
        "SELECT NULL, CODAZI, CFD, CFS, CFP, SEQ, "
        "CASE WHEN LAUT_14 >= '!' COLLATE BINARY AND LAUT_14 < x'' THEN LAUT_14 "
        "WHEN LAUT_14 IS NULL OR LAUT_14 = '' COLLATE RTRIM OR (LAUT_14 >= x'' AND TRIM(LAUT_14, ' ') = '') THEN 'N' "
        "ELSE LAUT_14 END FROM QUADROLAUT "
        "WHERE CODAZI = ?1 AND CFD = ?2 AND CFS = ?3 AND kv_oltre(CODAZI, ?4, CFD, ?5, CFS, ?6, CFP, ?7, LAUT_14, ?8, CFP) "
        "ORDER BY CFP, SEQ"));
    bool codiciFuoriForma = false;
    numeraEControllaLista(c, c.elencaPerAgenti(elenco, codazi, cfd, true, &codiciFuoriForma));
    std::optional<CertificazioneEsclusa> fuori = certificazioneFuoriLista(db, QStringLiteral("QUADROLAUT"), codazi, cfd);
    if (fuori || codiciFuoriForma) {
        // Some filed otherwise than under their company's code and fiscal
        // code, or a payee's code the file shows otherwise than the key
        // orders it: the list made again of those every program takes as
        // the company's (shared/appartenenza.h: an empty CFS names the
        // company of the code), ?4 the declarant's code, each company's
        // payees by their codes as the file shows them.
        db::Statement &ditta = c.istruzione(
            QStringLiteral("INSERT INTO TABAPPOSTAMPA (ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, stampato) "
                           "SELECT NULL, CODAZI, CFD, CFS, CFP, SEQ, "
                           "CASE WHEN LAUT_14 IS NULL OR TRIM(LAUT_14, ' ') = '' THEN 'N' ELSE LAUT_14 END FROM (") +
            righeDellaDitta(QStringLiteral("QUADROLAUT"), QStringLiteral("CODAZI, CFD, CFS, CFP, SEQ, LAUT_14"), QString()) +
            QStringLiteral(") WHERE CODAZI = ?1 ORDER BY ") + ordineDelFile(QStringLiteral("CFP")) +
            QStringLiteral(" COLLATE RTRIM, SEQ"));
        elencaOgniDitta(c, db, ditta, codazi, cfd);
        numeraEControllaLista(c, true);
        controllaCodiciDoppi(c, QStringLiteral("anagrafica dei percipienti di lavoro autonomo"));
        fuori = certificazioneFuoriLista(db, QStringLiteral("QUADROLAUT"), codazi, cfd);
    }
    // Every certification of the declaration must be in the list: record B
    // counts them all. The first one left out stops the run, naming why.
    if (fuori)
        certificazioneEsclusa(db, QStringLiteral("QUADROLAUT"), codazi, cfd, *fuori);
    stranieriPerPrimi(c, db);
    t.commit();
}

void LAVAUTONOMO(Codificatore &c)
{
    StatoInvio &s = c.stato();
    archivioDi(c);
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("H");
    s.PercipienteCorrente.clear();
    s.UltimoCfs.clear();
    s.NumeroModulo = 0;
    s.RigoCorrente = 0;
    s.SenzaPercipiente = 0;
    // The company of the open module: each payee of each company is a
    // module of its own, as record B counts them, also when the list puts a
    // company's last payee beside the next company's first.
    QString aziendaModulo;
    QString cfs, codazi, cfp, stato, cfsDitta;
    Accettati accettati;
    db::Cursor &azienda = c.selezione(kAzienda, {db::Value(), db::Value(), db::Value()});
    const FermaSelezione fineAzienda{azienda};
    db::Cursor &riga = c.selezione(kRiga, {db::Value()});
    const FermaSelezione fineRiga{riga};
    Certificazioni certificazioni(azienda, riga);
    db::Cursor &elenco = c.selezione(kElenco, {});
    const FermaSelezione fine{elenco};
    while (elenco.next()) {
        const db::Cursor &r = certificazioni.di(elenco);
        if (r.field(int(Q_ID)).isNull() || r.field(int(P_ID)).isNull())
            certificazioneIncompleta(testo(elenco, E_CODAZI), testo(elenco, E_CFD), testo(elenco, E_CFP),
                                     testo(elenco, E_SEQ),
                                     r.field(int(P_ID)).isNull() ? QStringLiteral("la riga del percipiente")
                                                                 : QStringLiteral("la riga del quadro"));
        // Each field of the row read once, for the module and the
        // certification; the keys into texts kept from row to row.
        testoDelCampo(r, int(P_CFP), cfp);
        testoDelCampo(r, int(Q_CFS), cfs);
        testoDelCampo(elenco, int(E_CODAZI), codazi);
        const int senzaPercipiente = estero(r, stato) ? 1 : 0;
        const QStringView codaziCorto = trimBlanks(QStringView(codazi));
        QStringView cfsCorto = trimBlanks(QStringView(cfs));
        // A certification filed with an empty CFS goes under the company of
        // its code, as its list took it.
        std::optional<bool> agente;
        if (cfsDellaDittaDaCercare(s, codaziCorto, cfsCorto)) {
            cfsDitta = cfsDellaDitta(c, codaziCorto, cfsCorto);
            agente = codaziCorto != trimBlanks(QStringView(s.AziendaCorrente)) ||
                     cfsDitta != trimBlanks(QStringView(s.DichiaranteCorrente));
            cfsCorto = cfsDitta;
        }
        if (s.NumeroModulo == 0 || trimBlanks(QStringView(cfp)) != trimBlanks(QStringView(s.PercipienteCorrente)) ||
            !stessaAzienda(aziendaModulo, codaziCorto, cfsCorto)) {
            // Formed in the room the last one left.
            aziendaModulo.resize(0);
            aziendaModulo += codaziCorto;
            aziendaModulo += QLatin1Char('|');
            aziendaModulo += cfsCorto;
            // Copied into the payee's own room: sharing the row's would
            // make the next row's take new room.
            s.PercipienteCorrente.resize(0);
            s.PercipienteCorrente += cfp;
            s.SenzaPercipiente = senzaPercipiente;
            ++s.NumeroModulo;
            s.RigoCorrente = 1;
            if (s.NumeroModulo > 1)
                c.CHIUDIRECORD();
            else
                c.NUOVORECORD();
        } else {
            ++s.RigoCorrente;
        }
        LAVAUT1(c, r, accettati, agente ? cfsDitta : cfs, cfp, senzaPercipiente, agente);
    }
    elenco.stop();
    azienda.stop();
    riga.stop();
    c.CHIUDIRECORD();
}

} // namespace kv::invio::scrittura
