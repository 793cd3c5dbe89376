/*
 * Turns code tables into pick-list lines and finds the code behind a chosen line. righeCodici
 * writes the code only on an entry's first line; codiceDaRiga climbs from a continuation line back
 * to it, with PosizioneCodice telling where the code stands.
 */
#include "codici.h"

#include "numbers.h"

namespace kv {

QStringList righeCodici(const std::vector<VoceCodice> &voci, const FormatoRighe &formato)
{
    QStringList righe;
    // A piece length of 0 or less becomes 1, as it divides below.
    const int pezzo = qMax(1, formato.pezzo);
    for (const auto &[codice, descrizione] : voci) {
        const QString rifilata = trimBlanks(descrizione);
        if (rifilata.size() <= pezzo) {
            righe << codice + QLatin1Char(' ') + rifilata;
            continue;
        }
        // With pieces of 40, a trimmed length of 95 gives two whole pieces and a rest of 15; a
        // length of 80 with no outer blanks leaves no rest and adds no third line.
        const int interi = int(rifilata.size()) / pezzo;
        for (int i = 0; i < interi; ++i) {
            const QString p = descrizione.mid(i * pezzo, pezzo);
            if (i == 0)
                righe << codice + QLatin1Char(' ') + trimBlanks(p);
            else
                righe << formato.rientro + (formato.pezziRifilati ? trimBlanks(p) : p);
        }
        const QString resto = trimBlanks(descrizione.mid(interi * pezzo));
        if (!resto.isEmpty())
            righe << formato.rientro + resto;
    }
    return righe;
}

QString PosizioneCodice::codice(const QString &riga) const
{
    switch (dove) {
    case Dove::Fine:
        return trimBlanks(riga.right(lunghezza));
    case Dove::Caratteri:
        // primo counts from 1 and mid from 0: characters 5 to 20 become mid(4, 16).
        return trimBlanks(riga.mid(primo - 1, lunghezza));
    case Dove::Inizio:
        break;
    }
    return trimBlanks(riga.left(lunghezza));
}

bool PosizioneCodice::continuazione(const QString &riga) const
{
    // An entirely blank line counts as a continuation too.
    return trimBlanks(riga.left(rientro)).isEmpty();
}

QString codiceDaRiga(const QStringList &righe, int indice, const PosizioneCodice &posizione)
{
    if (indice < 0 || indice >= righe.size())
        return QString();
    for (int i = indice; i >= 0; --i) {
        if (!posizione.continuazione(righe[i]))
            return posizione.codice(righe[i]);
    }
    return QString();
}

QString codiceDaRiga(const QStringList &righe, int indice, int lunghezzaCodice)
{
    // The code length also serves as the indent to test, so continuation lines must begin with at
    // least that many blanks.
    return codiceDaRiga(righe, indice, PosizioneCodice::inizio(lunghezzaCodice));
}

} // namespace kv
