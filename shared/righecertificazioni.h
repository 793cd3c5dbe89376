#pragma once
// The certification list of the certification programs (employee income,
// self-employment): a first line that starts a new certification, then one
// line per stored certification of the payee, "Certificazione numero ", the
// running number in 8 digits, 30 blanks and the certification's SEQ in 8
// digits. The running number (characters 23-30) is what the user sees;
// SEQ, in the last 8 characters, is read back as the key.
#include "platform/archive.h"

#include <QString>
#include <QStringList>

namespace kv {

inline const QString kRigaNuovaCertificazione = QStringLiteral("------- INSERIMENTO NUOVA CERTIFICAZIONE -------");

QString rigaCertificazione(int numero, std::int64_t seq);
// SEQ of a line; 0 for the new-certification line or a line too short.
std::int64_t seqDaRigaCertificazione(const QString &riga);
// The running number, characters 23-30.
QString numeroDaRigaCertificazione(const QString &riga);

// The new-certification line, then the certifications of one payee under
// one company of a return in `tabella` (QUADROLDIP1, QUADROLAUT), in
// ascending SEQ. The keys are passed as the certifications hold them.
QStringList listaCertificazioni(db::Database &db, const QString &tabella, const QString &codazi, const QString &cfd,
                                const QString &cfs, const QString &cfp);

} // namespace kv
