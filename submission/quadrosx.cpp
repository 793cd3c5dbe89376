#include "quadrosx.h"

#include "scritturacomune.h"

#include "shared/tracciatosx.h"

#include <array>

namespace kv::invio::scrittura {

int rigoSX(const QString &seq)
{
    const QString t = trimBlanks(seq);
    if (t.size() != 3)
        return 0;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return 0;
    const int n = t.toInt();
    if (n == 1)
        return tracciatosx::kPrimaRiga[1].rigo;
    return n >= tracciatosx::kPrimaAltraRiga && n <= tracciatosx::kUltimaRiga ? n + tracciatosx::kScartoRigo : 0;
}

void MODQUADROSX(Codificatore &c, db::Query &righe)
{
    using tracciatosx::kSegni;
    StatoInvio &s = c.stato();
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("F");
    s.QuadroCorrente = QStringLiteral("SX");
    s.RigoCorrente = 0;
    s.NumeroModulo = 1;
    NomeCampo campo;
    campo.quadro = "SX";
    // The flags of row "001", written after every row.
    std::array<db::Value, std::size(kSegni)> segni;

    auto scrivi = [&](std::int64_t rigo, const tracciato::Voce &v, const db::Value &valore) {
        s.RigoCorrente = rigo;
        scriviVoce(c, campo, rigo, v, valore, kTestoQuadroSX);
    };

    passo(kTestoQuadroSX, campo, [&] {
        c.NUOVORECORDQUADRO();
        for (; !righe.eof(); righe.moveNext()) {
            const int rigo = rigoSX(righe.text(QStringLiteral("SEQ")));
            if (rigo == 0)
                continue;
            if (rigo != tracciatosx::kPrimaRiga[1].rigo) {
                for (const tracciato::Voce &v : tracciatosx::kAltreRighe)
                    scrivi(rigo, v, righe.field(QString::fromLatin1(v.campo)));
                continue;
            }
            for (const tracciatosx::Posto &p : tracciatosx::kPrimaRiga)
                scrivi(p.rigo, p.voce, righe.field(QString::fromLatin1(p.voce.campo)));
            for (size_t k = 0; k < segni.size(); ++k)
                segni[k] = righe.field(QString::fromLatin1(kSegni[k].voce.campo));
        }
        for (size_t k = 0; k < segni.size(); ++k)
            scrivi(kSegni[k].rigo, kSegni[k].voce, segni[k]);
        c.CHIUDIRECORD();
    });
}

} // namespace kv::invio::scrittura
