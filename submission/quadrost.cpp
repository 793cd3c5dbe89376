#include "quadrost.h"

#include "scritturacomune.h"

#include "shared/tracciatost.h"

namespace kv::invio::scrittura {

void MODQUADROST(Codificatore &c, db::Query &righe)
{
    StatoInvio &s = c.stato();
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("E");
    s.QuadroCorrente = QStringLiteral("ST");
    s.UltimoCfs.clear();
    std::int64_t rigo = 1;
    NomeCampo campo;
    campo.quadro = "ST";
    // Every company starts a module; a linked company's first one opens with
    // its fiscal code at rigo 001.
    auto nuovoModulo = [&] {
        ++s.NumeroModulo;
        if (s.NumeroModulo == 1)
            c.NUOVORECORDQUADRO();
        else
            c.CHIUDIRECORD();
        const QString cfs = righe.text(QStringLiteral("CFS"));
        if (trimBlanks(cfs) != trimBlanks(righe.text(QStringLiteral("CFD")))) {
            QString codice = chiave16(cfs);
            if (codice != s.UltimoCfs) {
                scriviVoce(c, campo, tracciatost::kRigoAgente, tracciatost::kAgente, codice, kTestoQuadroST);
                s.UltimoCfs = chiave16(cfs);
            }
        }
        rigo = tracciatost::kPrimoRigo;
    };

    passo(kTestoQuadroST, campo, [&] {
        nuovoModulo();
        for (; !righe.eof(); righe.moveNext()) {
            if (rigo > tracciatost::kUltimoRigo)
                nuovoModulo();
            for (const tracciatost::Voce &v : tracciatost::kRiga) {
                scriviVoce(c, campo, rigo, v, righe.field(QString::fromLatin1(v.campo)), kTestoQuadroST);
                // The period's work text lasts until the events are written.
                if (QByteArrayView(v.colonna) == "008")
                    s.TestoLavoro.clear();
            }
            ++rigo;
        }
    });
}

} // namespace kv::invio::scrittura
