/*
 * Formats stored ST rows as fixed-width text and sends them to the printer through ListaControllo.
 * stampaListaST reads the company's rows with one query, turns each into a line with rigaListaST
 * while adding its amounts to running totals, and closes with a totals line. Row and totals lines
 * share importoListaST and a lead of 14 characters, which keeps the sums under their columns. A
 * change of one width has to be carried into the heading text and the totals line too.
 */
#include "payments/listast.h"

#include "shared/appartenenza.h"

#include "shared/listacontrollo.h"

namespace kv {

namespace {

// Blanks are dropped before the cut, so leading ones do not use up the column: "  1040E" in width
// 4 gives "1040".
QString sinistra(const QString &testo, int larghezza)
{
    return trimBlanks(testo).left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

// A null field and a number Money cannot hold both count as zero, in the line and in the totals.
Money importo(const db::Value &v)
{
    if (v.isNull())
        return Money();
    return Money::tryFromDouble(v.toDouble()).value_or(Money());
}

} // namespace

QString importoListaST(Money m)
{
    // The width is measured on the formatted text: 1234567.89 fills the ten characters,
    // 12345678.90 needs eleven and becomes asterisks.
    const QString testo = m.format(QStringLiteral("#########0.#0"));
    if (testo.size() > 10)
        return QString(10, QLatin1Char('*'));
    return testo.rightJustified(10, QLatin1Char(' '));
}

QString rigaListaST(int numero, const QString &st1, const Money importi[5], const QString &note,
                    const QString &eventi, const QString &tributo, const QString &tesoreria,
                    const QString &regione)
{
    QString r = QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0')).right(5);
    // ST_1 holds year then month: "200203" prints as "03/2002".
    r += QLatin1Char(' ') + st1.mid(4, 2).leftJustified(2, QLatin1Char(' ')) + QLatin1Char('/')
         + st1.left(4).leftJustified(4, QLatin1Char(' ')) + QLatin1Char(' ');
    for (int i = 0; i < 5; ++i)
        r += importoListaST(importi[i]) + QLatin1Char(' ');
    const QString ev = trimBlanks(eventi);
    // The leading "0" gives an empty field a last character to test: "" reads "0" and prints a
    // blank, "1" reads "01" and prints X.
    const QString tes = QStringLiteral("0") + trimBlanks(tesoreria);
    r += sinistra(note, 7) + QLatin1Char(' ') + (ev.isEmpty() ? QStringLiteral(" ") : ev.left(1))
         + QStringLiteral("  ") + sinistra(tributo, 4) + QLatin1Char(' ')
         + (tes.right(1) != QLatin1String("0") ? QStringLiteral("X") : QStringLiteral(" ")) + QStringLiteral("  ")
         + sinistra(regione, 2) + QLatin1Char(' ');
    return r;
}

void stampaListaST(Printer &stampante, db::Database &db, const ChiaveST &chiave, const IntestazioneListaST &testata)
{
    try {
        ListaControllo lista(
            stampante,
            {QStringLiteral("Lista di controllo quadro ST"),
             QStringLiteral("Rigo  Periodo   Ritenute   Ritenute   Ritenute   Importo   Interessi Note   Ev     Cod      Tes Reg\n"
                            "                operate    versate    compens.   versato                    ec     trib\n"
                            "                           in ecc.    con cred                             "),
             testata.aziendaSostituto, testata.nomeSostituto, testata.cfSostituto, testata.azienda, testata.nome,
             testata.cfd});
        lista.inizia();
        // Same rows and same order as LISTAQUADROST, so the printed number equals the row's
        // position in the list on screen.
        auto q = db.openQuery(righeDellaDitta(QStringLiteral("QUADROST"), QStringLiteral("*"),
                                              QStringLiteral("ST_1, ST_10, SEQ")),
                              {companyCode(chiave.codazi), fiscalKey(chiave.cfd), fiscalKey(chiave.cfs),
                               companyCode(chiave.codaziDichiarante)});
        Money totali[5];
        int numero = 1;
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            Money importi[5];
            for (int i = 0; i < 5; ++i) {
                importi[i] = importo(q->field(QStringLiteral("ST_%1").arg(i + 2)));
                totali[i] += importi[i];
            }
            lista.voce(rigaListaST(numero, q->text(QStringLiteral("ST_1")), importi, q->text(QStringLiteral("ST_7")),
                                   q->text(QStringLiteral("ST_8")), q->text(QStringLiteral("ST_10")),
                                   q->text(QStringLiteral("ST_12")), q->text(QStringLiteral("ST_13"))));
            ++numero;
        }
        // Six letters and eight blanks make 14 characters, the width of the row number, the period
        // and their blanks in rigaListaST.
        QString rigaTotali = QStringLiteral("TOTALI") + QString(8, QLatin1Char(' '));
        for (const Money &m : totali)
            rigaTotali += importoListaST(m) + QLatin1Char(' ');
        lista.chiudiConRiga(rigaTotali);
    } catch (...) {
        stampante.killDoc();
        throw;
    }
}

} // namespace kv
