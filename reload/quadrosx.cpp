// Section SX reloaded from record F, by the layout the writer of record F
// reads (shared/tracciatosx.h): the 31 rows of QUADROSX, every one written.
#include "statoricarica.h"

#include "shared/catalogoquadrosx.h"
#include "shared/tracciatosx.h"

#include <span>

namespace kv::ricarica {

namespace {

using tracciatosx::Tipo;
using tracciatosx::Voce;


// The field number of "SX_n".
int numeroCampo(const Voce &v)
{
    return QByteArrayView(v.campo).sliced(3).toInt();
}

} // namespace

// The SX loader of one run: the grid of the section's 31 rows, filled from
// the elements and written whole.
struct RicaricaDichiarazione::Stato::CaricatoreSX {
    Stato &s;
    // Row 1 to 31, field SX_1 to SX_10; "0" until an element fills it.
    std::array<std::array<QString, 11>, 32> griglia;

    void pulisci();
    void leggi(const QString &el);
    void scriviRiga(int riga);
};

void RicaricaDichiarazione::Stato::CaricatoreSX::pulisci()
{
    for (auto &riga : griglia)
        riga.fill(QStringLiteral("0"));
}

void RicaricaDichiarazione::Stato::CaricatoreSX::leggi(const QString &el)
{
    const QString codice = el.left(8);
    const QString valore = trimBlanks(el.mid(8));
    if (!codiceSX(codice))
        s.fuoriTracciato(codice, valore);
    const std::optional<PostoSX> posto = postoSX(el.mid(2, 3).toInt(), el.mid(5, 3));
    if (!posto)
        return;
    if (posto->voce->tipo == Tipo::Importo)
        s.importo(valore, codice, QLatin1StringView(posto->voce->campo));
    griglia[size_t(posto->riga)][size_t(numeroCampo(*posto->voce))] = valore;
}

// Amounts as the entry screen stores them; SX_1 of a line, which no box
// shows, holds "0" as the screen creates it; flags "1" for anything but 0.
void RicaricaDichiarazione::Stato::CaricatoreSX::scriviRiga(int riga)
{
    const auto &g = griglia[size_t(riga)];
    auto r = s.sx.nuova();
    s.sx.imposta(r, QStringLiteral("CODAZI"), s.CODAZISOST);
    s.sx.imposta(r, QStringLiteral("CFD"), s.CFDSOST);
    s.sx.imposta(r, QStringLiteral("SEQ"), zeri(riga, 3));
    for (int k = 1; k <= 7; ++k) {
        const Money m = s.importo(g[size_t(k)], QStringLiteral("SX"), QStringLiteral("SX_%1").arg(k));
        s.sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                     riga > 1 && k == 1 && m.isZero() ? QStringLiteral("0") : testoImportoSX(m));
    }
    for (int k = 8; k <= 10; ++k)
        s.sx.imposta(r, QStringLiteral("SX_%1").arg(k),
                     trimBlanks(g[size_t(k)]) != u"0" ? QStringLiteral("1") : QStringLiteral("0"));
    s.sx.inserisci(r);
}

void RicaricaDichiarazione::Stato::quadroSX()
{
    mostra(Sezione::SX);
    proprietarioDichiarante();
    if (!haRighe(QLatin1Char('F')))
        return;
    sx.prepara(db, QStringLiteral("QUADROSX"), &codici);
    db.execute(QStringLiteral("DELETE FROM QUADROSX WHERE CFD = ? AND CODAZI = ?"), {CFDSOST, CODAZISOST});
    esito.acquisita = true;
    CaricatoreSX caricatore{*this, {}};
    caricatore.pulisci();
    auto c = righe(QLatin1Char('F'));
    while (c->next())
        caricatore.leggi(c->field(3).toText().mid(1).leftJustified(kLunghezzaElemento, QLatin1Char(' ')));
    for (int riga = 1; riga <= tracciatosx::kUltimaRiga; ++riga)
        caricatore.scriviRiga(riga);
    aggiornaFrontespizio(QStringLiteral("SX"));
}

} // namespace kv::ricarica
