/*
 * Finds codes a table holds with small letters in them and words the refusal. The first call to
 * registrato scans the table into a hash keyed by group and capitalised code; later calls only
 * look there, so rows changed after that scan are not seen by the same object.
 */
#include "shared/codiciinminuscolo.h"

#include "shared/numbers.h"

namespace kv {

namespace {
QString voce(const QString &gruppo, const QString &codice)
{
    // The separator keeps group and code from running together: "1" with "23" and "12" with "3"
    // stay distinct keys.
    return trimBlanks(gruppo) + QChar(0x1f) + trimBlanks(codice).toUpper();
}
} // namespace

CodiciInMinuscolo::CodiciInMinuscolo(db::Database &db, QString tabella, QString campo, QString gruppo)
    : m_db(db), m_tabella(std::move(tabella)), m_campo(std::move(campo)), m_gruppo(std::move(gruppo))
{
}

std::optional<QString> CodiciInMinuscolo::registrato(const QString &codice, const QString &valoreGruppo,
                                                     const QString &escluso)
{
    // A flag of its own is needed, because an empty hash is also the normal result of a scan that
    // found nothing.
    if (!m_letto) {
        // A key in capitals equals its upper(): the scan keeps only the
        // rare rows a program must look at, nothing when none are there.
        const QString gruppo = m_gruppo.isEmpty() ? QStringLiteral("''") : m_gruppo;
        auto c = m_db.openCursor(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 <> upper(%2) ORDER BY %1, %2")
                                     .arg(gruppo, m_campo, m_tabella));
        while (c->next())
            m_codici[voce(c->field(0).toText(), c->field(1).toText())] << trimBlanks(c->field(1).toText());
        m_letto = true;
    }
    if (m_codici.isEmpty())
        return std::nullopt;
    // Without a group column the scan stored an empty group, so the caller's valoreGruppo is
    // dropped to match.
    const auto trovati = m_codici.constFind(voce(m_gruppo.isEmpty() ? QString() : valoreGruppo, codice));
    if (trovati == m_codici.constEnd())
        return std::nullopt;
    const QString fuori = trimBlanks(escluso);
    // Compared case by case: with "abc" and "Abc" both stored, excluding "abc" still returns
    // "Abc".
    for (const QString &scritto : *trovati)
        if (scritto != fuori)
            return scritto;
    return std::nullopt;
}

QString messaggioCodiceInMinuscolo(const QString &chi, const QString &codice, const QString &scritto,
                                   const QString &dove, const QString &seguito)
{
    // dove fills two places, so it must read well in both; seguito is joined without a blank and
    // must bring its own.
    return QStringLiteral("%1 %2 e' gia' %3 con il codice fiscale scritto in minuscolo (\"%4\"): "
                          "correggerlo in maiuscolo con \"Cambia C.F.\" %3%5")
        .arg(chi, trimBlanks(codice).toUpper(), dove, scritto, seguito);
}

} // namespace kv
