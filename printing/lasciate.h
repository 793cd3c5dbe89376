#pragma once
// The certifications a print or a balancing leaves out of its output, each
// with why: those its list of a return does not reach (an heir whose
// deceased is no payee of the company, a payee without a type or without
// its row, a company fiscal code of no company of the return), those whose
// records are not all there, and those whose pages failed. The runs name
// them in their closing message, so nothing is left out without a word.
#include "platform/archive.h"

#include <QString>
#include <exception>
#include <vector>

namespace kv {

struct CertificazioneLasciata {
    QString tabella; // QUADROLDIP1 or QUADROLAUT
    QString codazi, cfs, cfp, seq;
    QString nome;    // the payee's surname and name, when the archive has them
    QString motivo;  // why, in words ("il percipiente e' un erede e ...")
};

// Which companies of a return a run walks: all of them (the printed
// return), the declarant alone or its linked companies (the balancing's
// two sets).
enum class SocietaDellElenco { Tutte, Dichiarante, Collegate };

// The certifications of `tabella` (QUADROLDIP1 or QUADROLAUT) filed under
// the return of company `codazi` and declarant `cfd`, in the companies
// `quali`, that the work list TABAPPOSTAMPA does not hold, in key order,
// each with why: the same reasons that stop the submission file's run.
std::vector<CertificazioneLasciata> certificazioniFuoriElenco(db::Database &db, const QString &tabella,
                                                             const QString &codazi, const QString &cfd,
                                                             SocietaDellElenco quali);

// The employment certifications of TABAPPOSTAMPA whose four records are not
// all in the archive, each naming the record that is missing.
std::vector<CertificazioneLasciata> certificazioniIncomplete(db::Database &db);

// Why a run's stop left a certification off paper, short: "stampa
// interrotta dall'errore N.61 (Il disco e' pieno)", the error's text up to
// the file and folder it goes on to name (shown in full just before).
QString interrottaDallErrore(const std::exception &e);

// The closing message's lines: `intestazione` and the count, then each
// certification (kind, payee, number, company, why), at most kElencate of
// them and how many more; empty when none is left out.
QString avvisoLasciate(const std::vector<CertificazioneLasciata> &lasciate, const QString &intestazione);

} // namespace kv
