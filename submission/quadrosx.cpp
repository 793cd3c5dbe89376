#include "quadrosx.h"

#include "scritturacomune.h"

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
        return 4;
    return n >= 2 && n <= 31 ? n + 3 : 0;
}

void MODQUADROSX(Codificatore &c, db::Query &righe)
{
    StatoInvio &s = c.stato();
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("F");
    s.QuadroCorrente = QStringLiteral("SX");
    s.RigoCorrente = 0;
    s.NumeroModulo = 1;
    NomeCampo campo;
    campo.quadro = "SX";
    QString va = QStringLiteral("0"), sa = QStringLiteral("0"), si = QStringLiteral("0");

    auto scriviImporto = [&](std::int64_t rigo, int colonna, const QString &nome) {
        campo.elemento(rigo, colonna);
        const std::optional<Money> m = importo(righe.field(nome), kTestoQuadroSX, campo);
        if (!m)
            return;   // a missing amount writes nothing
        c.CALCIMPORTI(*m, 14);
        QString v = s.ImportoFormattato;
        c.CAMPOPOSITIVO(rigo, QString::number(colonna), v);
    };

    passo(kTestoQuadroSX, campo, [&] {
        c.NUOVORECORDQUADRO();
        for (; !righe.eof(); righe.moveNext()) {
            const int rigo = rigoSX(righe.text(QStringLiteral("SEQ")));
            if (rigo == 0)
                continue;
            if (rigo == 4) {
                s.RigoCorrente = 1;
                scriviImporto(1, 1, QStringLiteral("SX_1"));
            }
            s.RigoCorrente = rigo;
            for (int n = 2; n <= 7; ++n)
                scriviImporto(rigo, n - 1, QStringLiteral("SX_%1").arg(n));
            if (rigo == 4) {
                auto segno = [&](const char *nome) {
                    return trimBlanks(righe.text(QLatin1String(nome))) == QLatin1String("1") ? QStringLiteral("1")
                                                                                             : QStringLiteral("0");
                };
                va = segno("SX_8");
                sa = segno("SX_9");
                si = segno("SX_10");
            }
        }
        campo.elemento(35, 1);
        c.CAMPONUMERO(35, QStringLiteral("1"), va);
        campo.elemento(35, 2);
        c.CAMPONUMERO(35, QStringLiteral("2"), sa);
        campo.elemento(35, 3);
        c.CAMPONUMERO(35, QStringLiteral("3"), si);
        c.CHIUDIRECORD();
    });
}

} // namespace kv::invio::scrittura
