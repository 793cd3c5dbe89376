#pragma once
// The balancing print's test archive: the print program's row helpers, and
// the company of the balancing cases (payees, heirs, linked agents).
#include "printing/tests/archiviostampa.h"
#include "balancing/quadratura.h"

namespace kv::test {

// Payees of company 001 in order of fiscal code.
inline const QString PA = QStringLiteral("AAAPRC80A01H501A");
inline const QString PB = QStringLiteral("BBBPRC80A01H501B");
inline const QString PC = QStringLiteral("CCCPRC80A01H501C");
inline const QString PX = QStringLiteral("XXXPRC40A01H501X"); // deceased
inline const QString PH1 = QStringLiteral("HHHERD70A01H501E"); // his heirs
inline const QString PH2 = QStringLiteral("HHIERD70A01H501E");
// Linked agents 002 and 003, the second last by fiscal code.
inline const QString CFSA = QStringLiteral("AGENTE0000000002");
inline const QString CFSB = QStringLiteral("AGENTE0000000003");

class ArchivioQuadratura : public ArchivioStampa {
public:
    // A workstation of its own: the work table private to this handle, unless
    // the case leaves that to the totals class.
    explicit ArchivioQuadratura(bool tabellaPrivata = true)
    {
        if (tabellaPrivata)
            db().makePrivate(QStringLiteral("TABAPPOSTAMPA"));
    }

    // Sets every added field of the employment certifications matching
    // `dove` to `valore`, and every field not added to 9.
    void importiDip(const QString &dove, double valore)
    {
        for (int k = 1; k <= 4; ++k) {
            QStringList set;
            const auto &somm = Quadratura::campiSommati(k);
            for (int i = 1; i <= kUltimoCampoDip[size_t(k - 1)]; ++i) {
                const QString campo = QStringLiteral("LDIP%1_%2").arg(k).arg(i);
                const db::TableInfo &info = db().tableInfo(QStringLiteral("QUADROLDIP%1").arg(k));
                if (info.columnIndex(campo) < 0)
                    continue;
                const bool sommato = std::find(somm.begin(), somm.end(), i) != somm.end();
                set << QStringLiteral("%1 = %2").arg(campo, sommato ? QString::number(valore) : QStringLiteral("9"));
            }
            db().execute(QStringLiteral("UPDATE QUADROLDIP%1 SET %2 WHERE %3").arg(k).arg(set.join(QStringLiteral(", ")), dove));
        }
    }

    // Company 001 (CFD1): payee A with three certifications, B with one, C
    // with one whose third record is missing, X deceased without any and his
    // two heirs with one each; agents 002 and 003 linked to it, with one
    // payee each (the same fiscal code) and one certification each.
    void aziendaCompleta()
    {
        frontespizio(q("001"), CFD1, {{"FR_3", "ALFA SRL"}});
        percettore(q("001"), PA, {{"PERC_11", "D"}});
        percettore(q("001"), PB, {{"PERC_11", "D"}});
        percettore(q("001"), PC, {{"PERC_11", "D"}});
        percettore(q("001"), PX, {{"PERC_11", "X"}});
        percettore(q("001"), PH1, {{"PERC_11", "E"}, {"PERC_13", PX}});
        percettore(q("001"), PH2, {{"PERC_11", "E"}, {"PERC_13", PX}});
        // Entered out of order: staged by SEQ.
        certificatoDip(q("001"), CFD1, CFD1, PA, 3);
        certificatoDip(q("001"), CFD1, CFD1, PA, 1);
        certificatoDip(q("001"), CFD1, CFD1, PA, 2);
        certificatoDip(q("001"), CFD1, CFD1, PB, 4);
        certificatoDip(q("001"), CFD1, CFD1, PC, 5);
        db().execute(QStringLiteral("DELETE FROM QUADROLDIP3 WHERE SEQ = 5"));
        certificatoDip(q("001"), CFD1, CFD1, PH1, 6);
        certificatoDip(q("001"), CFD1, CFD1, PH2, 7);
        sostituto(q("003"), CFSB, q("001"));
        sostituto(q("002"), CFSA, q("001"));
        percettore(q("002"), PA, {{"PERC_11", "D"}});
        percettore(q("003"), PA, {{"PERC_11", "D"}});
        certificatoDip(q("002"), CFD1, CFSA, PA, 8);
        certificatoDip(q("003"), CFD1, CFSB, PA, 9);
    }
};

} // namespace kv::test
