/*
 * Adds FRONTESPIZIO rows to a test archive and reads or overwrites single QUADROSX cells in it.
 * Rows are picked by CODAZI and SEQ, not by CFD, so two declarations with the same CODAZI would
 * not be told apart.
 */
#pragma once
// The test archive of the section-SX cases: declarations and their rows.
#include "testsupport/archiviodiprova.h"

namespace kv::test {

class ArchivioQuadroSX : public ArchivioDiProva {
public:
    void frontespizio(const QString &codazi, const QString &cfd, Campi altri = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}}, altri);
    }
    QString fr46(const QString &codazi)
    {
        return campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_46"), QStringLiteral("CODAZI = ?"), {codazi})
            .toText();
    }
    QString sx(const QString &codazi, const char *seq, int k)
    {
        return campo(QStringLiteral("QUADROSX"), QStringLiteral("SX_%1").arg(k), QStringLiteral("CODAZI = ? AND SEQ = ?"),
                     {codazi, QString::fromLatin1(seq)})
            .toText();
    }
    void impostaSX(const QString &codazi, const char *seq, int k, const QString &valore)
    {
        // The column number is spliced into the text because a column name cannot be a bound
        // parameter. The row must already exist: an UPDATE that matches nothing changes nothing.
        db().execute(QStringLiteral("UPDATE QUADROSX SET SX_%1 = ? WHERE CODAZI = ? AND SEQ = ?").arg(k),
                     {valore, codazi, QString::fromLatin1(seq)});
    }
};

} // namespace kv::test
