#pragma once
// The declaration a row belongs to, sought by the key the row carries.
//
// A row of a return (section and certification rows, a company's payees,
// section SX, the counters of a cover page) is filed under a company code
// and the declarant's fiscal code: the declarant's own rows carry its code
// and CFS equal to CFD, a linked company's rows its own code and fiscal
// code (CFS). A store called on a screen chosen minutes before finds, inside
// its own transaction, the declaration under that key before it writes:
// another workstation may have deleted it, changed its fiscal code, merged
// it into another or reloaded it since. Every store of such a row calls
// dichiaranteDellaRiga(); none decides it on its own.
#include "platform/archive.h"

#include <QString>
#include <optional>
#include <vector>

namespace kv {

// What a store shows when the declaration of its rows is gone; the archive
// is left as it was.
inline const QString kDichiarazioneNonTrovata =
    QStringLiteral("Dichiarazione non trovata in archivio: i dati non sono stati memorizzati");

// The company code of the cover page that files rows keyed (codazi, cfd,
// cfs): the cover page (codazi, cfd) when cfs is cfd (or empty), otherwise
// the cover page (ASOST_10, cfd) of the agent registered as (codazi, cfs).
// Nothing when that cover page or that agent is not there. Run it inside
// the write's transaction.
std::optional<QString> dichiaranteDellaRiga(db::Database &db, const QString &codazi, const QString &cfd,
                                            const QString &cfs = QString());

// The rows of one company of a return in a table keyed CODAZI, CFD, CFS
// (QUADROST): a query selecting `campi` (as written in a SELECT) of them in
// the order `ordine`, bound to ?1 the company's code, ?2 the declarant's
// fiscal code, ?3 the company's fiscal code (the declarant's for its own
// rows) and ?4 the declarant's company code. An empty CFS says "the
// declarant", as earlier releases and other tools stored it: the
// declarant's code with an empty CFS is the declarant's row; a linked
// company's code with an empty CFS (or the declarant's) is that company's
// row, its code naming it; the declarant's code with a linked company's
// fiscal code is that company's row. Every program that lists, prints or
// writes such rows selects them so. Each branch seeks the table's key.
// RipartizioneDitte says the same for rows already read: the two must agree.
QString righeDellaDitta(const QString &tabella, const QString &campi, const QString &ordine);

// The rows of every company of a return in one walk of a table keyed CODAZI,
// CFD, CFS: each row goes to the company whose righeDellaDitta selection
// takes it, by the same rule said for a row already read (the two say the
// same; a test holds them to it). A row two companies' selections would
// take goes to the first in the return's order, one two branches would take
// to the first branch, as a walk of the companies in turn that keeps each
// row once gives them.
class RipartizioneDitte {
public:
    // A company as righeDellaDitta binds it: its code (?1) and its fiscal
    // code (?3), each a text or null.
    struct Ditta {
        db::Value codazi, cfs;
    };
    // The return of the declarant (codazi, cfd), whose companies `ditte`
    // are in the return's order, the declarant first as (codazi, cfd).
    RipartizioneDitte(const QString &codazi, const QString &cfd, const std::vector<Ditta> &ditte);
    // A selection of `campi` (as written in a SELECT) of every row of
    // `tabella` filed under the declarant's fiscal code and a company code
    // of the return, on the table's key index, bound to parametri(): every
    // row the companies' righeDellaDitta selections take, and those of the
    // return no company takes.
    QString selezione(const QString &tabella, const QString &campi) const;
    const db::Params &parametri() const { return m_parametri; }
    // Where the current row of `q` (its CODAZI and CFS in the columns given)
    // goes: the company's place in `ditte` times kRami plus the branch of
    // righeDellaDitta that takes it, or -1 when no company takes it. The
    // rows of the selection, sorted by place keeping their order, come as
    // the companies' righeDellaDitta selections, one company after the
    // other, give them.
    int posto(const db::Cursor &q, int colonnaCodazi, int colonnaCfs) const;
    static int dittaDelPosto(int posto) { return posto < 0 ? -1 : posto / kRami; }
    static constexpr int kRami = 7;

private:
    // A key as a column collated RTRIM compares it: its UTF-8 bytes with no
    // blank on the right; none for null.
    struct Chiave {
        bool testo = false;
        QByteArray byte;
    };
    struct Pronta {
        Chiave codazi, cfs;
        bool dichiarante = false;   // its fiscal code is the declarant's
        bool collegata = false;     // another fiscal code, and another code than the declarant's
    };
    std::vector<Pronta> m_ditte;
    Chiave m_codaziDichiarante, m_cfd;
    db::Params m_parametri;
};

// The same for rows keyed by a company code alone (a company's payees): the
// cover page under that code, or the cover page (ASOST_10) of the agent
// registered under it. Nothing when neither is there.
std::optional<QString> dichiaranteDellaDitta(db::Database &db, const QString &codazi);

// A row as a form showed it: a store writes over it only while it is still
// as shown.
struct RigaMostrata {
    std::int64_t rowid = 0;
    std::vector<db::Value> valori;
};
// The current row of `rs` as it is now.
RigaMostrata rigaMostrata(const db::Recordset &rs);
// Begins the edit of the current row of `rs`: against `mostrata` when it is
// that row, so that update() raises ErrDataChanged (nothing written) when
// another workstation changed it since it was shown; from the row as stored
// otherwise.
void modificaMostrata(db::Recordset &rs, const std::optional<RigaMostrata> &mostrata);
// What a store says when update() found its row changed since shown.
inline const QString kModificataAltrove =
    QStringLiteral("Dati modificati da un'altra postazione: i dati non sono stati memorizzati");
// What a store of a certification says when another workstation deleted it,
// or its payee, or changed their fiscal code since the screen showed it:
// the screen then leaves it for the lists built again, where the user finds
// what is there now.
inline const QString kCertificazioneSparita =
    QStringLiteral("Certificazione non trovata in archivio: e' stata cancellata o cambiata da un'altra postazione.\r\r"
                   "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di nuovo il "
                   "percettore e la certificazione dall'elenco.");
inline const QString kPercettoreSparito =
    QStringLiteral("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                   "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di nuovo il "
                   "percettore dall'elenco.");

// The rows of a return that a store read earlier and writes back: whether
// the stored rows are still the ones read (compared field by field, with
// the rows' order). Used by stores that rewrite a whole section.
bool righeInvariate(db::Database &db, const QString &sql, const db::Params &chiave,
                    const std::vector<std::vector<db::Value>> &lette);
// The rows `sql` selects, as righeInvariate compares them.
std::vector<std::vector<db::Value>> leggiRighe(db::Database &db, const QString &sql, const db::Params &chiave);

} // namespace kv
