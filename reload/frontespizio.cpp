// The cover page reloaded from record B, by the layout the writer of
// record B reads (shared/tracciatob.h).
#include "statoricarica.h"

#include "letturab.h"

namespace kv::ricarica {

// ---- cover page --------------------------------------------------------------

void RicaricaDichiarazione::Stato::frontespizioRicaricato()
{
    mostra(Sezione::Frontespizio);
    // The first record B by SERVIZIO: the private table's row order is that
    // order (see righe()), so the search stops at the first one instead of
    // sorting every staged row.
    const db::Value b = db.scalar(
        QStringLiteral("SELECT CAMPO FROM SUPPMAGNETICO WHERE %1 ORDER BY rowid LIMIT 1").arg(righeStaged(QStringLiteral("'B'"))),
        {o.cfd});
    const db::Value rowid =
        db.scalar(QStringLiteral("SELECT rowid FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"), {o.codazi, o.cfd});
    if (!frontespizio.inserimento)
        frontespizio.prepara(db, QStringLiteral("FRONTESPIZIO"), &codici);
    std::vector<db::Value> r = frontespizio.nuova();
    // Every FR field starts from its default.
    static const std::set<int> zero{4, 5, 6, 8, 9, 18, 24, 26, 27, 28, 31, 40, 42, 43, 44, 45, 46,
                                    48, 49, 50, 53, 54, 55, 56, 61, 62, 63, 64, 65, 66, 67, 69};
    auto fr = [](int n) { return QStringLiteral("FR_%1").arg(n); };
    for (int n = 1; n <= 69; ++n) {
        QString v;
        if (zero.count(n))
            v = QStringLiteral("0");
        else if (n == 13 || n == 19 || n == 35 || n == 51)
            v = QStringLiteral("00000000");
        else if (n == 20 || n == 25)
            v = QStringLiteral("000000");
        frontespizio.imposta(r, fr(n), v);
    }
    frontespizio.imposta(r, QStringLiteral("CODAZI"), o.codazi);
    frontespizio.imposta(r, QStringLiteral("CFD"), o.cfd);
    if (b.isNull()) {
        if (rowid.isNull()) {
            frontespizio.inserisci(r);
            esito.acquisita = true;
            esito.avvisi << QStringLiteral("Attenzione !!! per questa dichiarazione non esiste frontespizio") + CR +
                                QStringLiteral("Ne verra' creato uno vuoto da integrare con i dati");
        }
        return;
    }
    esito.acquisita = true;
    const QString campo = b.toText().leftJustified(kLunghezzaRecord, QLatin1Char(' '));
    const auto fetta = [&](int posizione, int lunghezza) { return campo.mid(posizione - 1, lunghezza); };
    const bool fisica = !trimBlanks(fetta(kPosizioneSesso, 1)).isEmpty();
    auto testo = [&](int n) { return r[size_t(frontespizio.indice(fr(n)))].toText(); };
    auto converti = [&](const CampoB &c) {
        const QString s = fetta(c.posizione, c.lunghezza);
        switch (c.conversione) {
        case ConversioneB::Rifilato: return trimBlanks(s);
        case ConversioneB::Tale: return s;
        case ConversioneB::Numero: return QString::number(std::int64_t(leadingNumber(s)));
        case ConversioneB::Data:
            return tuttoBianco(s) || leadingNumber(s) == 0 ? QStringLiteral("00000000") : dataArchivio(s);
        case ConversioneB::MeseAnno:
            return tuttoBianco(s) || leadingNumber(s) == 0 ? QStringLiteral("000000")
                                                           : padLeftZeros(s.mid(2, 4), 4) + padLeftZeros(s.mid(0, 2), 2);
        case ConversioneB::Eventi: return s == u"00" ? QStringLiteral("0") : QStringLiteral("1");
        }
        return s;
    };
    for (const CampoB &c : letturaRecordB()) {
        if ((c.quando == QualeDichiarante::Fisica && !fisica) || (c.quando == QualeDichiarante::Altra && fisica))
            continue;
        if (c.ripiego) {
            // The second slice of a count or a mark stands in when the
            // first is 0 (a return with a protocol number).
            const QString ora = testo(c.campo);
            const bool zero = c.conversione == ConversioneB::Numero ? leadingNumber(ora) == 0 : trimBlanks(ora) == u"0";
            if (!zero)
                continue;
        }
        frontespizio.imposta(r, fr(c.campo), converti(c));
    }
    if (rowid.isNull()) {
        frontespizio.inserisci(r);
        return;
    }
    // The stored row keeps its key and takes every field anew.
    frontespizio.maiuscoleFiscali(r);
    QStringList campi;
    db::Params valori;
    for (int n = 1; n <= 69; ++n) {
        campi << fr(n);
        valori.push_back(r[size_t(frontespizio.indice(fr(n)))]);
    }
    valori.push_back(rowid);
    frontespizio.controlla(r);
    db.prepareUpdate(QStringLiteral("FRONTESPIZIO"), campi)->execute(valori);
}

} // namespace kv::ricarica
