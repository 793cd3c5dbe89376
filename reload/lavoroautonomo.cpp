#include "statoricarica.h"


namespace kv::ricarica {

namespace {

// The fee payee fields that tell a foreign payee from another: names,
// birth, the two addresses, the foreign tax code and the state. Two
// companies of one name in two states are two payees.
const int kCampiIdentita[] = {1, 2, 4, 5, 7, 10, 11, 12, 13, 14};

// How a field of the identity compares: trimmed, a null as empty, a birth
// date of zeros as none, the state as its number.
QString espressioneIdentita(int n)
{
    const QString campo = QStringLiteral("TRIM(COALESCE(APARC_%1, ''))").arg(n);
    if (n == 4)
        return QStringLiteral("(CASE WHEN %1 = '00000000' THEN '' ELSE %1 END)").arg(campo);
    if (n == 14)
        return QStringLiteral("CAST(%1 AS INTEGER)").arg(campo);
    return campo;
}

db::Value valoreIdentita(int n, const QString &v)
{
    const QString t = trimBlanks(v);
    if (n == 4)
        return t == u"00000000" ? QString() : t;
    if (n == 14)
        return std::int64_t(leadingNumber(t));
    return t;
}

// The identity of a foreign payee from its registry fields, as the
// condition below binds it.
template <class Campo>
db::Params identitaStraniero(Campo campo)
{
    db::Params p;
    for (int n : kCampiIdentita)
        p.push_back(valoreIdentita(n, campo(QStringLiteral("APARC_%1").arg(n))));
    return p;
}

// The registry rows of one identity, foreign payees only: a payee resident
// in Italy (state 0) is never taken for a foreign one.
QString condizioneIdentita()
{
    QStringList c;
    for (int n : kCampiIdentita)
        c << espressioneIdentita(n) + QStringLiteral(" = ?");
    c << espressioneIdentita(14) + QStringLiteral(" <> 0");
    return QLatin1Char('(') + c.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

} // namespace

// ---- self-employment -------------------------------------------------------------

void RicaricaDichiarazione::Stato::lavoroAutonomo()
{
    mostra(Sezione::LavAutonomo);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('H')))
        return;
    if (!preparatoLaut) {
        laut.prepara(db, QStringLiteral("QUADROLAUT"));
        parcelle.prepara(db, QStringLiteral("PERCPARCELLE"));
        preparatoLaut = true;
    }
    auto cancella = [&] {
        if (!o.accodaAut)
            db.execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE CFD = ? AND CFS = ? AND CODAZI = ?"),
                       {CFDSOST, CFSSOST, CODAZISOST});
    };
    cancella();
    esito.acquisita = true;

    static const QString difettiAparc[15] = {{}, {}, {}, {}, QStringLiteral("00000000"), {}, {}, {}, {},
                                             QStringLiteral("0"), {}, {}, {}, {}, QStringLiteral("0")};
    std::array<QString, 15> aparc;
    std::array<QString, 14> lautv;
    std::array<QString, 14> codiciLaut;
    auto pulisci = [&] {
        for (int i = 1; i <= 14; ++i)
            aparc[size_t(i)] = difettiAparc[i];
        for (int i = 1; i <= 13; ++i) {
            lautv[size_t(i)] = i == 2 ? QStringLiteral("0000") : i >= 4 ? QStringLiteral("0") : QString();
            codiciLaut[size_t(i)].clear();
        }
    };
    auto difettoLaut = [](int i) { return i == 2 ? QStringLiteral("0000") : i >= 4 ? QStringLiteral("0") : QString(); };
    db::Params identita;   // the foreign identification
    QString CFPCORR;

    auto riconcilia = [&](const QString &chiave) {
        if (identita.empty())
            return;
        // One registry row per person: the one the registry held before the
        // run (the first by key), else the first this run made.
        QString scelta;
        qsizetype primaFatta = -1;
        auto q = db.openCursor(QStringLiteral("SELECT CFP FROM PERCPARCELLE WHERE ") + condizioneIdentita() +
                                   QStringLiteral(" ORDER BY CFP"),
                               identita);
        while (q->next()) {
            const QString cfp = q->field(0).toText();
            const qsizetype fatta = parcelleNuove.indexOf(fiscalKey(cfp));
            if (fatta < 0) {
                scelta = cfp;
                break;
            }
            if (primaFatta < 0 || fatta < primaFatta) {
                primaFatta = fatta;
                scelta = cfp;
            }
        }
        if (scelta.isNull())
            return;
        const db::Params chiaveCert{chiave, CODAZISOST, CFDSOST, CFSSOST};
        if (db.scalar(QStringLiteral("SELECT 1 FROM QUADROLAUT WHERE CFP = ? AND CODAZI = ? AND CFD = ? AND CFS = ? LIMIT 1"),
                      chiaveCert)
                .isNull())
            return;
        db::Params p{scelta};
        p.insert(p.end(), chiaveCert.begin(), chiaveCert.end());
        db.execute(QStringLiteral("UPDATE QUADROLAUT SET CFP = ? WHERE CFP = ? AND CODAZI = ? AND CFD = ? AND CFS = ?"), p);
        if (fiscalKey(scelta) != fiscalKey(chiave)) {
            db::Params p = identita;
            p.push_back(chiave);
            db.execute(QStringLiteral("DELETE FROM PERCPARCELLE WHERE ") + condizioneIdentita() + QStringLiteral(" AND CFP = ?"),
                       p);
        }
    };

    auto concludi = [&] {
        bool datiPerc = false, datiCert = false;
        for (int i = 1; i <= 14; ++i)
            datiPerc = datiPerc || trimBlanks(aparc[size_t(i)]) != difettiAparc[i];
        for (int i = 1; i <= 13; ++i)
            datiCert = datiCert || trimBlanks(lautv[size_t(i)]) != difettoLaut(i);
        const QString chiave = CFPCORR;
        const bool straniero = chiave.startsWith(kStraniero);
        if (!straniero)
            identita.clear();
        if (datiPerc) {
            auto q = db.openQuery(QStringLiteral("SELECT * FROM PERCPARCELLE WHERE CFP = ?"), {fiscalKey(chiave)});
            if (q->eof()) {
                auto r = parcelle.nuova();
                auto a = [&](int n, const QString &v) { parcelle.imposta(r, QStringLiteral("APARC_%1").arg(n), v); };
                parcelle.imposta(r, QStringLiteral("CFP"), chiave);
                const auto &v = aparc;
                a(1, tagliaDestra(v[1], 30));
                a(2, tagliaDestra(v[2], 20));
                a(3, tagliaDestra(v[3], 1));
                a(4, v[4].mid(4, 4) + v[4].mid(2, 2) + v[4].mid(0, 2));
                a(5, tagliaDestra(v[5], 40));
                a(6, tagliaDestra(v[6], 2));
                a(7, tagliaDestra(v[7], 40));
                // The region and the state as the fee payee registry stores
                // its digit boxes, zero-padded ("00", "000" when empty); the
                // province as its text box stores it.
                a(8, tagliaDestra(v[8], 2));
                a(9, padLeftZeros(v[9], 2));
                a(10, tagliaDestra(v[10], 35));
                a(11, tagliaDestra(v[11], 30));
                a(12, tagliaDestra(v[12], 40));
                a(13, tagliaDestra(v[13], 35));
                a(14, padLeftZeros(v[14], 3));
                parcelle.inserisci(r);
                parcelleNuove << fiscalKey(chiave);
                if (straniero)
                    identita = identitaStraniero(
                        [&](const QString &campo) { return r[size_t(parcelle.indice(campo))].toText(); });
            } else if (straniero) {
                q->moveFirst();
                identita = identitaStraniero([&](const QString &campo) { return q->text(campo); });
            }
        }
        if (datiCert) {
            auto r = laut.nuova();
            laut.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
            laut.imposta(r, QStringLiteral("CFD"), CFDSOST);
            laut.imposta(r, QStringLiteral("CFS"), CFSSOST);
            laut.imposta(r, QStringLiteral("CFP"), chiave);
            laut.imposta(r, QStringLiteral("SEQ"), prossimo(QStringLiteral("QUADROLAUT")));
            laut.imposta(r, QStringLiteral("LAUT_1"), tagliaDestra(lautv[1], 1));
            laut.imposta(r, QStringLiteral("LAUT_2"), tagliaDestra(lautv[2], 4));
            laut.imposta(r, QStringLiteral("LAUT_3"), tuttoBianco(lautv[3]) ? QStringLiteral("0") : QStringLiteral("1"));
            for (int i = 4; i <= 13; ++i)
                laut.imposta(r, QStringLiteral("LAUT_%1").arg(i), importo(lautv[size_t(i)], codiciLaut[size_t(i)]).toDouble());
            laut.inserisci(r);
            certificazioneScritta();
        }
        if (straniero)
            riconcilia(chiave);
    };

    pulisci();
    certificazioni(
        QLatin1Char('H'), u"AU000000", cancella, concludi, pulisci, [&](const QString &) { pulisci(); },
        [&](const QString &cc, const QString &cfp) {
            CFPCORR = cfp;
            const QString codice = cc.left(8);
            const QString colonna = cc.mid(5, 3);
            const QString v = trimBlanks(cc.mid(8));
            if (!colonnaAU(colonna))
                fuoriTracciato(codice, v);
            const int col = colonna.toInt();
            if (col <= 15) {
                aparc[size_t(col - 1)] = v;
            } else {
                if (col >= 19)
                    importo(v, codice);
                lautv[size_t(col - 15)] = v;
                codiciLaut[size_t(col - 15)] = codice;
            }
        });
    aggiornaFrontespizio(QStringLiteral("LAUT"));
}

} // namespace kv::ricarica
