#pragma once
// The boxes of an employee-income certification that the file carries once
// for each payee of a company, with the payee's first certification: the
// points under rigo 1 of quadro DB (LDIP1_1 and the others) and the whole
// of quadro DD. The screens let the user fill them on every certification,
// so a later certification holding in one of them a value other than the
// first's would be left out of the file in silence: the generation stops
// on it and KVEMPLOY says so when it stores the later certification. Equal
// values and empty ones (none, blanks, 0) pass.
#include "platform/archive.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kv {

// The fields (LDIP1_n and LDIP4_n), each once, in the layout's order.
const std::vector<QString> &campiUnaVoltaPerPercipiente();

// The fields of campiUnaVoltaPerPercipiente() where `dopo` (a later
// certification's value of a field) holds a value that is not `prima`'s
// (the first certification's): amounts compared to the cent, other values
// as their text without blanks and case.
QStringList campiDiversiDallaPrima(const std::function<db::Value(const QString &)> &prima,
                                   const std::function<db::Value(const QString &)> &dopo);

// The fields named as the user sees them: "LDIP1_1 (etichetta)" joined by
// commas.
QString descrizioneCampi(const QStringList &campi);

// What is said when a later certification of payee `cfp` holds such values:
// `certificazioni` names the first and the later one.
QString messaggioCampiDiversi(const QString &cfp, const QString &certificazioni, const QStringList &campi);

} // namespace kv
