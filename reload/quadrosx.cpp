#include "statoricarica.h"

#include "shared/catalogoquadrosx.h"

namespace kv::ricarica {

// ---- section SX ----------------------------------------------------------------

void RicaricaDichiarazione::Stato::quadroSX()
{
    mostra(Sezione::SX);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('F')))
        return;
    sx.prepara(db, QStringLiteral("QUADROSX"));
    db.execute(QStringLiteral("DELETE FROM QUADROSX WHERE CFD = ? AND CODAZI = ?"), {CFDSOST, CODAZISOST});
    esito.acquisita = true;
    std::array<std::array<QString, 11>, 32> g;
    for (auto &riga : g)
        riga.fill(QStringLiteral("0"));
    auto c = righe(QLatin1Char('F'));
    while (c->next()) {
        const QString el = c->field(3).toText().mid(1).leftJustified(kLunghezzaElemento, QLatin1Char(' '));
        const QString codice = el.left(8);
        const QString rigo = el.mid(2, 3);
        const QString colonna = el.mid(5, 3);
        const QString valore = trimBlanks(el.mid(8));
        const auto cella = cellaSX(rigo, colonna);
        if (!cella)
            fuoriTracciato(codice, valore);
        const auto [riga, col] = *cella;
        if (col >= 1 && col <= 7)
            importo(valore, codice);
        g[size_t(riga)][size_t(col)] = valore;
    }
    for (int R = 1; R <= 31; ++R) {
        auto r = sx.nuova();
        sx.imposta(r, QStringLiteral("CODAZI"), CODAZISOST);
        sx.imposta(r, QStringLiteral("CFD"), CFDSOST);
        sx.imposta(r, QStringLiteral("SEQ"), zeri(R, 3));
        // Amounts as the entry screen stores them; SX_1 of a line, which no
        // box shows, holds "0" as the screen creates it.
        for (int k = 1; k <= 7; ++k) {
            const Money m = importo(g[size_t(R)][size_t(k)], QStringLiteral("SX"));
            sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                       R > 1 && k == 1 && m.isZero() ? QStringLiteral("0") : testoImportoSX(m));
        }
        for (int k = 8; k <= 10; ++k)
            sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                       trimBlanks(g[size_t(R)][size_t(k)]) != u"0" ? QStringLiteral("1") : QStringLiteral("0"));
        sx.inserisci(r);
    }
    aggiornaFrontespizio(QStringLiteral("SX"));
}

} // namespace kv::ricarica
