/*
 * Inserts cover pages, linked companies and ST rows with their key columns filled in, and reads
 * single columns back so that a test can check them. The keys must agree across calls: a linked
 * company names its declarant's CODAZI in ASOST_10, and the SEQ returned by riga is what st takes
 * to find that row again.
 */
#pragma once
// The test archive of the section-ST cases: declarations, linked companies
// and ST rows.
#include "testsupport/archiviodiprova.h"

namespace kv::test {

class ArchivioQuadroST : public ArchivioDiProva {
public:
    void frontespizio(const QString &codazi, const QString &cfd, Campi altri = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}}, altri);
    }
    void sostituto(const QString &codazi, const QString &cfs, const QString &dichiarante, Campi altri = {})
    {
        aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", codazi}, {"CFS", cfs}, {"ASOST_10", dichiarante}}, altri);
    }
    // An ST row of a company in a return; returns its SEQ.
    std::int64_t riga(const QString &codazi, const QString &cfd, const QString &cfs, const QString &periodo,
                      Campi altri = {})
    {
        // SEQ is drawn before the insert because it goes in with the row's own fields and is then
        // handed back.
        const std::int64_t seq = db().nextCounter(QStringLiteral("QUADROST"), QStringLiteral("SEQ"));
        aggiungi(QStringLiteral("QUADROST"),
                 {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"SEQ", seq}, {"ST_1", periodo}}, altri);
        return seq;
    }
    db::Value st(std::int64_t seq, const char *nome)
    {
        return campo(QStringLiteral("QUADROST"), QLatin1String(nome), QStringLiteral("SEQ = ?"), {db::Value(seq)});
    }
    QString fr45(const QString &codazi)
    {
        return campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_45"), QStringLiteral("CODAZI = ?"), {codazi})
            .toText();
    }
    using ArchivioDiProva::campo;
};

} // namespace kv::test
