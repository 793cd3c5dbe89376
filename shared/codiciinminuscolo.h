#pragma once
// Codes a registry holds in small letters, as a release before or another
// tool could have left them. The key columns compare case by case, so a
// code stored in capitals beside one of them would make one person stand
// twice: every door that registers or re-keys a code refuses it and names
// the code as the registry holds it, to be corrected with "Cambia C.F.".
#include "platform/archive.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class CodiciInMinuscolo {
public:
    // The codes of `campo` in `tabella`; with `gruppo` (CODAZI for a
    // company's payees) a code stands once within each value of that column.
    CodiciInMinuscolo(db::Database &db, QString tabella, QString campo, QString gruppo = {});

    // The code the registry holds in small letters for `codice` (any case,
    // blanks at the ends not counted) within `valoreGruppo`, trimmed; nullopt
    // when there is none but `escluso`, the row being re-keyed itself.
    // The registry is read once, at the first call, and only its rows in
    // small letters are kept: a run of many codes reads it once.
    std::optional<QString> registrato(const QString &codice, const QString &valoreGruppo = {},
                                      const QString &escluso = {});

private:
    db::Database &m_db;
    QString m_tabella, m_campo, m_gruppo;
    bool m_letto = false;
    QHash<QString, QStringList> m_codici;
};

// The refusal of `codice` (of `chi`: "Il percettore") beside `scritto`, the
// same code in small letters `dove` ("nell'anagrafica dei sostituti", "nel
// frontespizio"), saying how to correct it; `seguito` ends the sentence.
QString messaggioCodiceInMinuscolo(const QString &chi, const QString &codice, const QString &scritto,
                                   const QString &dove, const QString &seguito = {});

} // namespace kv
