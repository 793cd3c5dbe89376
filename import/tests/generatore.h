/*
 * Builds a set of export files in memory, as a map from file name to bytes. For each declaration,
 * filesDiEsempio appends a cover page, then its certifications and its ST rows; each record is a
 * blank line of its layout's length into which recordEsempio copies the given fields. Records 2, 3
 * and 4 of an employee certification carry no key here, so they belong to record 1 only by being
 * appended in the same turn. One counter runs through all the loops and varies the amounts, so
 * equal arguments give equal files.
 */
#pragma once
// Export files of a realistic size, as the payroll procedure writes them:
// for the benchmark and the tests of whole runs.
#include "import/tracciati.h"

#include "platform/win1252.h"

#include <QByteArray>
#include <QString>
#include <map>

namespace kv::test {

// One record of a layout with the given fields; numbers are written
// right-aligned in their field, anything else from its first position.
inline QByteArray recordEsempio(const import::Tracciato &t, std::initializer_list<std::pair<const char *, QString>> campi)
{
    // Fields not listed stay blank, and the length stays that of the layout because later
    // replacements keep the size.
    QByteArray b(t.lunghezza, ' ');
    for (const auto &[nome, valore] : campi) {
        const import::Campo *c = import::campo(t, nome);
        // A name the layout lacks, or a field with no position in the record, is passed over
        // without a word, so a misspelt name shows only as a blank field.
        if (!c || c->posizione == 0)
            continue;
        // Text that Windows-1252 cannot hold becomes empty, and longer text is cut to the field,
        // so a value never spills into the next one.
        const QByteArray v = codificaWin1252(valore).value_or(QByteArray()).left(c->lunghezza);
        const bool numero = c->conversione == import::Conversione::Importo || c->conversione == import::Conversione::Intero;
        // Positions count from 1. A number of 7 bytes in a field at position 10, 12 long, starts
        // at offset 10 - 1 + 12 - 7 = 14 and so ends at position 21, the field's last.
        b.replace(numero ? c->posizione - 1 + c->lunghezza - v.size() : c->posizione - 1, v.size(), v);
    }
    return b;
}

// `dichiarazioni` returns, each with `dipendenti` employee-income and
// `autonomi` self-employment certifications, `righeSt` section ST rows and
// the payees they name.
inline std::map<QString, QByteArray> filesDiEsempio(int dichiarazioni, int dipendenti, int autonomi, int righeSt)
{
    using namespace import;
    std::map<QString, QByteArray> f;
    // The cents run from 10 to 99, so they need no leading zero: 0 gives "1000,10" and 95 gives
    // "1095,15". The amounts repeat after 9000 steps.
    auto importo = [](int n) { return QString::number(1000 + n % 9000) + QStringLiteral(",") + QString::number(10 + n % 90); };
    int n = 0;
    for (int d = 1; d <= dichiarazioni; ++d) {
        const QString codazi = QString::number(d).rightJustified(3, '0');
        // Five letters, six digits and five letters make the 16 characters of a fiscal code: 1
        // gives DITTA000001SPAZZ.
        const QString cfd = QStringLiteral("DITTA%1SPAZZ").arg(d, 6, 10, QChar('0'));
        f["FRONTE.TXT"] += recordEsempio(tracciatoFronte(), {{"CODAZI", codazi}, {"CFD", cfd}, {"FR_3", QStringLiteral("Ditta esempio %1 s.p.a.").arg(d)},
                                                             {"FR_15", QStringLiteral("Milano")}, {"FR_16", QStringLiteral("MI")},
                                                             {"FR_17", QStringLiteral("Via Verdi %1").arg(d)}, {"FR_43", QString::number(dipendenti)}});
        for (int p = 0; p < dipendenti; ++p, ++n) {
            // The declaration's number is part of the code because p starts again from 0 in each
            // one: declaration 2, payee 5 gives DIP0002X0005ZZZZ.
            const QString cfp = QStringLiteral("DIP%1X%2ZZZZ").arg(d, 4, 10, QChar('0')).arg(p, 4, 10, QChar('0'));
            f["ANAGPERC.TXT"] += recordEsempio(tracciatoPercettori(), {{"CODAZI", codazi}, {"CFP", cfp}, {"PERC_1", QStringLiteral("Rossi")},
                                                                       {"PERC_2", QStringLiteral("Mario")}, {"PERC_3", QStringLiteral("M")},
                                                                       {"PERC_4", QStringLiteral("19700101")}, {"PERC_5", QStringLiteral("Roma")}});
            // CFS repeats CFD, which makes the certification the declarant's own.
            f["QUADIP1.TXT"] += recordEsempio(tracciatoQuadip1(), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"CFP", cfp},
                                                                   {"LDIP1_1", importo(n)}, {"LDIP1_4", QStringLiteral("365")},
                                                                   {"LDIP1_5", importo(n + 1)}, {"LDIP1_7", importo(n + 2)},
                                                                   {"LDIP1_56", QStringLiteral("2002")}});
            f["QUADIP2.TXT"] += recordEsempio(tracciatoQuadip2(), {{"LDIP2_1", importo(n)}, {"LDIP2_6", QStringLiteral("19990101")}});
            f["QUADIP3.TXT"] += recordEsempio(tracciatoQuadip3(), {{"LDIP3_2", QStringLiteral("01")}, {"LDIP3_9", importo(n)},
                                                                   {"LDIP3_11", QStringLiteral("52")}, {"LDIP3_14", QStringLiteral("111111111111")}});
            f["QUADIP4.TXT"] += recordEsempio(tracciatoQuadip4(), {{"LDIP4_1", QStringLiteral("07")}, {"LDIP4_3", importo(n)},
                                                                   {"LDIP4_63", QStringLiteral("CAF0001ZZZZZZZZZ")}});
        }
        for (int p = 0; p < autonomi; ++p, ++n) {
            const QString cfp = QStringLiteral("AUT%1X%2ZZZZ").arg(d, 4, 10, QChar('0')).arg(p, 4, 10, QChar('0'));
            // This record names no company, so the code alone, with its own prefix and the
            // declaration's number, keeps the fee payees apart.
            f["ANAGPARC.TXT"] += recordEsempio(tracciatoPercipientiParcelle(), {{"CFP", cfp}, {"APARC_1", QStringLiteral("Studio Bianchi")},
                                                                                {"APARC_7", QStringLiteral("Torino")}, {"APARC_8", QStringLiteral("TO")}});
            f["PARCELLE.TXT"] += recordEsempio(tracciatoParcelle(), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"CFP", cfp},
                                                                     {"LAUT_1", QStringLiteral("A")}, {"LAUT_2", QStringLiteral("2002")},
                                                                     {"LAUT_4", importo(n)}, {"LAUT_7", importo(n)}, {"LAUT_8", importo(n + 3)}});
        }
        // The month in ST_1 starts over after twelve rows: rows 0 and 12 both give 200201.
        for (int r = 0; r < righeSt; ++r, ++n)
            f["QUADST.TXT"] += recordEsempio(tracciatoQuadst(), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd},
                                                                 {"ST_1", QStringLiteral("2002%1").arg(r % 12 + 1, 2, 10, QChar('0'))},
                                                                 {"ST_2", importo(n)}, {"ST_5", importo(n)}, {"ST_10", QStringLiteral("1001")}});
    }
    // An entry comes into being with its first record, so a count of zero leaves that file out of
    // the map instead of empty.
    return f;
}

} // namespace kv::test
