#pragma once
// What a print run prepares before the pages: the company lines of the
// return lists, the staging of a return's certifications in TABAPPOSTAMPA
// (with the certification lines of the single-return list), the staging of
// the certifications chosen in that list, and the module count of a section.
#include "printing/statostampa.h"
#include "shared/dichiarazione.h"
#include "platform/archive.h"

#include <QString>
#include <QStringList>

namespace kv {

// Every declaration's line (rigaDichiarazione, the name as stored), in the
// order of company code and fiscal code.
QStringList LISTAAZIENDE(db::Database &db);
// The company code (characters 1-3) and fiscal code (5-20) of such a line.
QString codiceDellaRiga(const QString &riga);
QString fiscaleDellaRiga(const QString &riga);

// Positions of the certification line the single-return run reads back.
namespace riga4 {
inline constexpr int kNcomunicaz = 162, kCodazi = 172, kCfd = 175, kCfs = 191, kCfp = 207, kSeq = 223,
                     kNcertif = 233; // 0-based starts
inline constexpr int kLunghezzaDip = 243, kLunghezzaAut = 233;
} // namespace riga4

class Preparazione {
public:
    // Gives `db` its own private TABAPPOSTAMPA unless it holds one already,
    // so that two workstations printing at once never stage into each
    // other's rows.
    Preparazione(db::Database &db, StatoStampa &stato) : m_db(db), m_stato(stato)
    {
        m_db.makePrivateOnce(QStringLiteral("TABAPPOSTAMPA"));
    }

    // Stages the employment certifications of the return of `rigaDichiarazione`:
    // the declarant's payees, each followed by his heirs, then the same for
    // every linked company; sets nmodulotot. Returns the certification lines
    // when dadovetutti is 1 (single-return list), else none.
    QStringList ESTRAILAVDIP(const QString &rigaDichiarazione);
    // The same for the self-employment certifications, one module each.
    QStringList ESTRAILAVAUT(const QString &rigaDichiarazione);
    // Stages again only the chosen lines of the single-return list, in
    // their order; returns how many.
    int stagingScelte(const QStringList &righeScelte);
    // Modules of section ST ("QUADROST", twelve rows a page, each company
    // from a page of its own) or of the self-employment section
    // ("QUADROLAUT", one each) of the return; added into nmodulotot.
    void calcola_moduli(const QString &rigaDichiarazione, const QString &nometab);

private:
    db::Database &m_db;
    StatoStampa &m_stato;
};

} // namespace kv
