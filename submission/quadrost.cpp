#include "quadrost.h"

#include "scritturacomune.h"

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
    static const QString kImporti[] = {QStringLiteral("ST_2"), QStringLiteral("ST_3"), QStringLiteral("ST_4"),
                                       QStringLiteral("ST_5"), QStringLiteral("ST_6")};
    static const QString kColonne[] = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};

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
                campo.elemento(1, 1);
                c.CAMPOTESTOFISSO(1, QStringLiteral("1"), codice);
                s.UltimoCfs = chiave16(cfs);
            }
        }
        rigo = 2;
    };

    passo(kTestoQuadroST, campo, [&] {
        nuovoModulo();
        for (; !righe.eof(); righe.moveNext()) {
            if (rigo > 13)
                nuovoModulo();
            campo.elemento(rigo, 1);
            controllaValore(QStringLiteral("ST_1"), righe.field(QStringLiteral("ST_1")), campo.testo());
            s.TestoLavoro = meseAnno(righe.text(QStringLiteral("ST_1")));
            c.CAMPOMESEANNO(rigo, QStringLiteral("1"), s.TestoLavoro);
            for (int n = 2; n <= 6; ++n) {
                campo.elemento(rigo, n);
                const std::optional<Money> m = importo(righe.field(kImporti[n - 2]), kTestoQuadroST, campo);
                if (!m)
                    continue;   // a missing amount writes nothing
                c.CALCIMPORTI(*m, 13);
                QString v = s.ImportoFormattato;
                c.CAMPOPOSITIVO(rigo, kColonne[n], v);
            }
            campo.elemento(rigo, 7);
            controllaValore(QStringLiteral("ST_7"), righe.field(QStringLiteral("ST_7")), campo.testo());
            QString note = trimBlanks(righe.text(QStringLiteral("ST_7")));
            c.CAMPOTESTO(rigo, QStringLiteral("7"), note);
            campo.elemento(rigo, 8);
            controllaValore(QStringLiteral("ST_8"), righe.field(QStringLiteral("ST_8")), campo.testo());
            QString eventi = trimBlanks(righe.text(QStringLiteral("ST_8")));
            c.CAMPOTESTO(rigo, QStringLiteral("8"), eventi);
            s.TestoLavoro.clear();
            campo.elemento(rigo, 9);
            controllaValore(QStringLiteral("ST_10"), righe.field(QStringLiteral("ST_10")), campo.testo());
            QString tributo = trimBlanks(righe.text(QStringLiteral("ST_10")));
            c.CAMPOTESTO(rigo, QStringLiteral("9"), tributo);
            campo.elemento(rigo, 10);
            if (trimBlanks(righe.text(QStringLiteral("ST_12"))) == QLatin1String("1")) {
                QString uno = QStringLiteral("1");
                c.CAMPONUMERO(rigo, QStringLiteral("10"), uno);
            }
            campo.elemento(rigo, 11);
            controllaValore(QStringLiteral("ST_13"), righe.field(QStringLiteral("ST_13")), campo.testo());
            QString regione = trimBlanks(righe.text(QStringLiteral("ST_13")));
            c.CAMPOZERI2(rigo, QStringLiteral("11"), regione);
            ++rigo;
        }
    });
}

} // namespace kv::invio::scrittura
