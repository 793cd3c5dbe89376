#include "codici.h"

#include "numbers.h"

namespace kv {

QStringList righeCodici(const std::vector<VoceCodice> &voci, const FormatoRighe &formato)
{
    QStringList righe;
    const int pezzo = qMax(1, formato.pezzo);
    for (const auto &[codice, descrizione] : voci) {
        const QString rifilata = trimBlanks(descrizione);
        if (rifilata.size() <= pezzo) {
            righe << codice + QLatin1Char(' ') + rifilata;
            continue;
        }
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

QString codiceDaRiga(const QStringList &righe, int indice, int lunghezzaCodice)
{
    if (indice < 0 || indice >= righe.size())
        return QString();
    for (int i = indice; i >= 0; --i) {
        const QString codice = trimBlanks(righe[i].left(lunghezzaCodice));
        if (!codice.isEmpty())
            return codice;
    }
    return QString();
}

} // namespace kv
