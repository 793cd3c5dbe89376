/*
 * Prints one declaration's stored section on fixed-width pages, sending the archive rows to the
 * printer in SEQ order. Row 001 gives SX1 and the SX4 totals, while its three marks are held back
 * until the other rows are out, because SX35 closes the listing. Amounts go through
 * importoListaSX, whose constant width keeps them under the captions. An exception on the way
 * cancels the job and is passed on.
 */
#include "summary/listasx.h"

namespace kv {

namespace {

const QString kRegola(104, QLatin1Char('-'));
constexpr int kRighePagina = 66;

// Five characters of label, then columns 15 apart: the six amounts end at positions 18, 33, 48,
// 63, 78 and 93.
QString rigaImporti(const QString &inizio, const db::Query &q)
{
    QString r = inizio.leftJustified(4, QLatin1Char(' ')) + QLatin1Char(' ');
    for (int k = 2; k <= 7; ++k) {
        if (k > 2)
            r += QLatin1Char(' ');
        r += importoListaSX(q.text(QStringLiteral("SX_%1").arg(k))) + QLatin1Char(' ');
    }
    return r;
}

} // namespace

QString importoListaSX(const QString &memorizzato)
{
    const QString testo = valoreSX(memorizzato).format(QStringLiteral("#########0.#0"));
    // Ten whole digits and two decimals just fill the column; 12345678901.00 would take 14
    // characters and prints as asterisks.
    if (testo.size() > 13)
        return QString(13, QLatin1Char('*'));
    return testo.rightJustified(13, QLatin1Char(' '));
}

void stampaListaSX(Printer &p, db::Database &db, const DichiarazioneSX &d, const IntestazioneListaSX &testata)
{
    try {
        // `numero` counts rows instead of reading SEQ: row 001 moves it from 4 to 5, so row 002
        // prints as SX5 and row 031 as SX34.
        int pagina = 0, righe = 0, numero = 4;
        QString va, sa, si;
        p.setFontName(QStringLiteral("Courier New"));
        p.setFontSize(9);
        p.setFontBold(false);
        auto intestazione = [&] {
            ++pagina;
            righe = 0;
            p.print(kRegola);
            p.print(QStringLiteral("Lista di controllo QUADRO SX").leftJustified(85, QLatin1Char(' '))
                    + QStringLiteral("Pagina ") + QString::number(pagina));
            p.print(kRegola);
            p.print(QStringLiteral("Azienda ") + trimBlanks(testata.azienda) + QLatin1Char(' ') + trimBlanks(testata.nome)
                    + QStringLiteral(" Codice fiscale ") + testata.cf);
            p.print(kRegola);
            p.print(QStringLiteral(
                "Rigo     Casella 1      Casella 2      Casella 3      Casella 4      Casella 5      Casella 6"));
            p.print(kRegola);
            // The seven lines printed above. With four for row 001 and thirty for the other rows,
            // a full section reaches 41.
            righe += 7;
        };
        auto forseNuovaPagina = [&] {
            if (righe == kRighePagina) {
                p.print(kRegola);
                p.newPage();
                intestazione();
            }
        };
        intestazione();
        auto q = db.openQuery(QStringLiteral("SELECT * FROM QUADROSX WHERE CODAZI = ? AND CFD = ? ORDER BY SEQ"),
                              {companyCode(d.codazi), fiscalKey(d.cfd)});
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            forseNuovaPagina();
            if (trimBlanks(q->text(QStringLiteral("SEQ"))) == QLatin1String("001")) {
                p.print(QStringLiteral("SX1  ") + importoListaSX(q->text(QStringLiteral("SX_1"))) + QLatin1Char(' '));
                va = trimBlanks(q->text(QStringLiteral("SX_8")));
                sa = trimBlanks(q->text(QStringLiteral("SX_9")));
                si = trimBlanks(q->text(QStringLiteral("SX_10")));
                p.print(QString());
                p.print(rigaImporti(QStringLiteral("SX4"), *q));
                p.print(QString());
                ++numero;
                righe += 4;
            } else {
                p.print(rigaImporti(QStringLiteral("SX") + QString::number(numero), *q));
                ++numero;
                ++righe;
            }
        }
        forseNuovaPagina();
        QString sx35 = QStringLiteral("SX35 ").leftJustified(48, QLatin1Char(' '));
        // Indexes 17, 32 and 47 are the last characters of the first three amount columns, so an X
        // lines up with the right-aligned figures.
        if (va == QLatin1String("1"))
            sx35[17] = QLatin1Char('X');
        if (sa == QLatin1String("1"))
            sx35[32] = QLatin1Char('X');
        if (si == QLatin1String("1"))
            sx35[47] = QLatin1Char('X');
        p.print(QString());
        p.print(sx35);
        p.print(kRegola);
        p.endDoc();
    } catch (...) {
        p.killDoc();
        throw;
    }
}

} // namespace kv
