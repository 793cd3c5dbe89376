/*
 * Lists declarations and their linked companies as fixed-width lines, and turns a chosen line back
 * into keys. A caller maps the chosen index with rigaPrincipale, then cuts the line with
 * sceltaDaRiga or passes it to testataDichiarazione, which also reads the declarant's row. The
 * text of the line is all that carries the key between these steps, so the widths written and the
 * offsets read must agree.
 */
#include "dichiarazionisostituti.h"

#include "dichiarazione.h"
#include "numbers.h"

namespace kv {

namespace {

QString aLarghezza(const QString &testo, int larghezza)
{
    return testo.left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

// Returns a reference to a static text, so it stays valid after the call. Here and in
// ordineSostituti a value outside the enum falls through to company code order.
const QString &ordineDichiarazioni(OrdineDichiarazioni o)
{
    static const QString codice = QStringLiteral(" ORDER BY CODAZI");
    static const QString cf = QStringLiteral(" ORDER BY CFD");
    static const QString nome = QStringLiteral(" ORDER BY FR_1, FR_2, FR_3");
    switch (o) {
    case OrdineDichiarazioni::CodiceFiscale:
        return cf;
    case OrdineDichiarazioni::Denominazione:
        return nome;
    case OrdineDichiarazioni::CodiceAzienda:
        break;
    }
    return codice;
}

const QString &ordineSostituti(OrdineDichiarazioni o)
{
    static const QString codice = QStringLiteral(" ORDER BY CODAZI");
    static const QString cf = QStringLiteral(" ORDER BY CFS");
    static const QString nome = QStringLiteral(" ORDER BY ASOST_1, ASOST_2");
    switch (o) {
    case OrdineDichiarazioni::CodiceFiscale:
        return cf;
    case OrdineDichiarazioni::Denominazione:
        return nome;
    case OrdineDichiarazioni::CodiceAzienda:
        break;
    }
    return codice;
}

} // namespace

QString nomeSostituto(const QString &asost1, const QString &asost2, const QString &nomeVuoto)
{
    if (trimBlanks(asost1).isEmpty() && trimBlanks(asost2).isEmpty())
        return nomeVuoto;
    return trimBlanks(asost1) + QLatin1Char(' ') + trimBlanks(asost2);
}

QString rigaDittaDichiarazione(const QString &codazi, const QString &cf, const QString &nome, const QString &cfdDichiarante,
                          const QString &codaziDichiarante)
{
    // The widths add up to 3 + 1 + 16 + 1 + 60 + 30 + 16 + 3 = 130. The last field must come out
    // of companyCode() at three characters, because sceltaDaRiga counts the closing key back from
    // the end.
    return aLarghezza(codazi, 3) + QLatin1Char(' ') + aLarghezza(trimBlanks(cf), 16) + QLatin1Char(' ') +
           aLarghezza(nome, kLarghezzaNomeDichiarazione) + QString(30, QLatin1Char(' ')) +
           aLarghezza(trimBlanks(cfdDichiarante), 16) + companyCode(codaziDichiarante);
}

QString rigaPresentataDa(const QString &codaziDichiarante, const QString &fr1, const QString &fr2, const QString &fr3)
{
    // The 21 blanks are what rigaDiContinuazione tests, so the two counts must match.
    return QString(21, QLatin1Char(' ')) + QStringLiteral("Presentata dalla ditta ") + codaziDichiarante +
           QLatin1Char(' ') + trimBlanks(fr1) + QLatin1Char(' ') + trimBlanks(fr2) + trimBlanks(fr3);
}

QStringList listaDichiarazioni(db::Database &db, OrdineDichiarazioni ordine, const QString &nomeVuoto)
{
    QStringList righe;
    auto dich = db.openQuery(QStringLiteral("SELECT CODAZI, CFD, FR_1, FR_2, FR_3, FR_14 FROM FRONTESPIZIO") +
                             ordineDichiarazioni(ordine));
    for (dich->moveFirst(); !dich->eof(); dich->moveNext()) {
        const QString codazi = dich->text(QStringLiteral("CODAZI"));
        const QString cfd = dich->text(QStringLiteral("CFD"));
        const QString fr1 = dich->text(QStringLiteral("FR_1"));
        const QString fr2 = dich->text(QStringLiteral("FR_2"));
        const QString fr3 = dich->text(QStringLiteral("FR_3"));
        righe << rigaDittaDichiarazione(codazi, cfd, nomeDichiarante(fr1, fr2, fr3, dich->text(QStringLiteral("FR_14")), true),
                                   cfd, codazi);
        // Linked companies are found by the declaration's company code alone, and sorted within it
        // by the same choice of order.
        auto sost = db.openQuery(
            QStringLiteral("SELECT CODAZI, CFS, ASOST_1, ASOST_2 FROM ANAGSOSTITUTI WHERE ASOST_10 = ?") +
                ordineSostituti(ordine),
            {codazi});
        for (sost->moveFirst(); !sost->eof(); sost->moveNext()) {
            // A linked company's line ends with the declarant's key, not its own, and its
            // continuation line must follow at once, because rigaPrincipale steps back exactly one
            // line.
            righe << rigaDittaDichiarazione(sost->text(QStringLiteral("CODAZI")), sost->text(QStringLiteral("CFS")),
                                       nomeSostituto(sost->text(QStringLiteral("ASOST_1")),
                                                     sost->text(QStringLiteral("ASOST_2")), nomeVuoto),
                                       cfd, codazi);
            righe << rigaPresentataDa(codazi, fr1, fr2, fr3);
        }
    }
    return righe;
}

bool rigaDiContinuazione(const QString &riga)
{
    return trimBlanks(QStringView(riga).left(21)).isEmpty();
}

int rigaPrincipale(const QStringList &righe, int indice)
{
    if (indice < 0 || indice >= righe.size())
        return -1;
    // With a declaration at 0, a company at 1 and its continuation at 2, choosing 2 gives 1. A
    // blank first line has nothing above it and gives 0.
    if (indice > 0 && rigaDiContinuazione(righe[indice]))
        return indice - 1;
    return indice;
}

SceltaDichiarazione sceltaDaRiga(const QString &riga)
{
    // The line must be a company's, not a continuation line. codazi and cf keep their padding
    // blanks; the key is the last 19 characters, 16 of fiscal code and 3 of company code.
    SceltaDichiarazione s;
    s.codazi = riga.left(3);
    s.cf = riga.mid(4, 16);
    s.nome = trimBlanks(riga.mid(21, kLarghezzaNomeDichiarazione));
    const QString chiave = riga.right(19);
    s.cfd = chiave.left(16);
    s.codaziDichiarante = chiave.right(3);
    return s;
}

TestataDichiarazione testataDichiarazione(db::Database &db, const QString &riga)
{
    TestataDichiarazione t;
    const SceltaDichiarazione s = sceltaDaRiga(riga);
    t.cfSostituto = QLatin1Char(' ') + trimBlanks(s.cf);
    t.nomeSostituto = QLatin1Char(' ') + s.nome;
    t.aziendaSostituto = QLatin1Char(' ') + s.codazi;
    auto q = db.openQuery(QStringLiteral("SELECT CODAZI, CFD, FR_1, FR_2, FR_3 FROM FRONTESPIZIO "
                                         "WHERE CODAZI = ? AND CFD = ?"),
                          {s.codaziDichiarante, fiscalKey(s.cfd)});
    q->moveFirst();
    if (!q->eof()) {
        t.dichiaranteTrovato = true;
        // The outer trim takes off the joining blanks that empty names leave at the ends: with
        // only FR_3 filled, as "ALFA", the label gets " ALFA".
        t.nomeDichiarante = QLatin1Char(' ') + trimBlanks(trimBlanks(q->text(QStringLiteral("FR_1"))) + QLatin1Char(' ') +
                                                          trimBlanks(q->text(QStringLiteral("FR_2"))) + QLatin1Char(' ') +
                                                          trimBlanks(q->text(QStringLiteral("FR_3"))));
        t.cfDichiarante = QLatin1Char(' ') + q->text(QStringLiteral("CFD"));
        t.aziendaDichiarante = QLatin1Char(' ') + q->text(QStringLiteral("CODAZI"));
    }
    return t;
}

} // namespace kv
