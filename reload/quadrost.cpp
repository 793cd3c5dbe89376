#include "statoricarica.h"


namespace kv::ricarica {

// ---- section ST ----------------------------------------------------------------

void RicaricaDichiarazione::Stato::quadroST()
{
    mostra(Sezione::ST);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('E')))
        return;
    st.prepara(db, QStringLiteral("QUADROST"));
    auto cancella = [&] {
        if (!o.accodaST)
            db.execute(QStringLiteral("DELETE FROM QUADROST WHERE CFD = ? AND CFS = ? AND CODAZI = ?"),
                       {CFDSOST, CFSSOST, CODAZISOST});
    };
    cancella();
    esito.acquisita = true;
    std::array<QString, 12> v;
    std::array<QString, 12> codici;
    auto pulisci = [&] {
        for (int i = 1; i <= 11; ++i)
            v[size_t(i)] = i >= 2 && i <= 6 ? QStringLiteral("0") : QString();
    };
    auto haValore = [&] {
        for (int i : {1, 7, 8, 9, 10, 11})
            if (!tuttoBianco(v[size_t(i)]))
                return true;
        for (int i = 2; i <= 6; ++i)
            if (!importo(v[size_t(i)], codici[size_t(i)]).isZero())
                return true;
        return false;
    };
    auto scrivi = [&] {
        auto r = st.nuova();
        st.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
        st.imposta(r, QStringLiteral("CFD"), CFDSOST);
        st.imposta(r, QStringLiteral("CFS"), CFSSOST);
        st.imposta(r, QStringLiteral("SEQ"), prossimo(QStringLiteral("QUADROST")));
        const QString &p = v[1];
        st.imposta(r, QStringLiteral("ST_1"), p.isEmpty() ? QStringLiteral("000000")
                                                         : padLeftZeros(p.mid(2, 4), 4) + padLeftZeros(p.mid(0, 2), 2));
        for (int i = 2; i <= 6; ++i)
            st.imposta(r, QStringLiteral("ST_%1").arg(i), importo(v[size_t(i)], codici[size_t(i)]).toDouble());
        st.imposta(r, QStringLiteral("ST_7"), v[7]);
        st.imposta(r, QStringLiteral("ST_8"), v[8]);
        st.imposta(r, QStringLiteral("ST_10"), v[9]);
        st.imposta(r, QStringLiteral("ST_12"), leadingNumber(v[10]) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        st.imposta(r, QStringLiteral("ST_13"), v[11]);
        st.inserisci(r);
    };
    pulisci();
    bool aperta = false;
    std::optional<QString> rigoPrecedente;
    auto c = righe(QLatin1Char('E'));
    while (c->next()) {
        const QString el = c->field(3).toText().mid(1).leftJustified(kLunghezzaElemento, QLatin1Char(' '));
        const QString codice = el.left(8);
        if (codice == u"ST001001") {
            if (haValore())
                scrivi();
            pulisci();
            aperta = false;
            rigoPrecedente.reset();
            if (cambiaSostituto(el.mid(8, 16)))
                cancella();
            continue;
        }
        const QString rigo = el.mid(2, 3);
        const QString colonna = el.mid(5, 3);
        const QString valore = trimBlanks(el.mid(8));
        const std::optional<int> posto = colonnaST(colonna);
        if (!posto)
            fuoriTracciato(codice, valore);
        const int col = *posto;
        if (!rigoPrecedente || rigo != *rigoPrecedente) {
            if (aperta)
                scrivi();
            rigoPrecedente = rigo;
            pulisci();
            aperta = true;
        }
        if (col >= 2 && col <= 6)
            importo(valore, codice);
        v[size_t(col)] = valore;
        codici[size_t(col)] = codice;
    }
    if (haValore())
        scrivi();
    aggiornaFrontespizio(QStringLiteral("ST"));
}

} // namespace kv::ricarica
