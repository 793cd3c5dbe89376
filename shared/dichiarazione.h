#pragma once
// What every program that works inside a return shares about it: the six
// section tables that file a company's rows under CODAZI, CFD and CFS, the
// line of a declaration in the lists and pick lists, and the lookup on a
// second index that always leaves a record set back on its key.
#include "platform/archive.h"

#include <QString>
#include <QStringList>
#include <array>

namespace kv {

// The section tables that hold a company's rows filed in a return, keyed by
// CODAZI, CFD (the declarant) and CFS (the company that issued them).
inline constexpr std::array<const char *, 6> kTabelleQuadri = {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3",
                                                                "QUADROLDIP4", "QUADROLAUT",  "QUADROST"};

// Puts a record set on another index for one lookup and back on its index
// CHIAVE however the lookup ends (an exception included).
class IndiceTemporaneo {
public:
    IndiceTemporaneo(db::Recordset &rs, const QString &indice) : m_rs(rs) { m_rs.setIndex(indice); }
    ~IndiceTemporaneo()
    {
        try {
            m_rs.setIndex(QStringLiteral("CHIAVE"));
        } catch (...) {
        }
    }
    IndiceTemporaneo(const IndiceTemporaneo &) = delete;
    IndiceTemporaneo &operator=(const IndiceTemporaneo &) = delete;

private:
    db::Recordset &m_rs;
};

// The name of a declarant as the lists show it: a natural person's (sex
// `fr14` not blank) surname `fr1`, a blank and first name `fr2`, any other
// declarant's denomination `fr3`. With `rifila` each part is trimmed first.
QString nomeDichiarante(const QString &fr1, const QString &fr2, const QString &fr3, const QString &fr14,
                        bool rifila = false);

// A declaration's line: the company code in three characters, a blank, the
// fiscal code trimmed and blank-filled (or cut) to sixteen, a blank and the
// name. With `larghezzaNome` > 0 the name is made of trimmed parts and
// blank-filled or cut to that width; otherwise it is given as stored. The key
// is read back from characters 1-3 and 5-20.
QString rigaDichiarazione(const QString &codazi, const QString &cfd, const QString &fr1, const QString &fr2,
                          const QString &fr3, const QString &fr14, int larghezzaNome = 0);

// The lines of `righe` (declarations' lines, as rigaDichiarazione makes
// them) whose cover page the archive no longer holds under their keys:
// deleted, or given another fiscal code, since the list was shown. Each is
// given trimmed, as a message names it. A run reads them inside its own
// read transaction, so that what it then reads is the state it checked.
QStringList dichiarazioniAssenti(db::Database &db, const QStringList &righe);

// The returns of `righe` (as above) not to be sent, printed or balanced yet,
// one line each naming what the office has to do first: a cover page,
// linked company, payee or fee payee a repair or an upgrade made again and
// still named "DA COMPLETARE", and a return a repair may have lost rows of
// and the office has not reviewed (by storing its cover page again). Read
// inside the run's own read transaction.
QStringList dichiarazioniDaCompletare(db::Database &db, const QStringList &righe);

// The message that refuses them: `azione` says what was not done ("Nessun
// file generato").
QString messaggioDaCompletare(const QStringList &elenco, const QString &azione);

} // namespace kv
