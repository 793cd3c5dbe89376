#pragma once
// The test archive of the employee-income program: declarations, linked
// companies, payees and certifications (those of the payees' tests), and the
// keys of a small return most cases use.
#include "payees/tests/archiviopercettori.h"

namespace kv::test {

// A return of company 001 (declarant DCH) with a linked company 002 (SOS).
inline const QString kDch = QStringLiteral("RSSMRA70A01H501S");
inline const QString kSos = QStringLiteral("01234567890     ");
inline const QString kP1 = QStringLiteral("VRDLGU80A01F205X");
inline const QString kP2 = QStringLiteral("BNCGNN75B02F205Y");

class ArchivioDipendenti : public ArchivioPercettori {
public:
    // The declaration, its linked company and two payees under each.
    void ritorno(const db::Value &fr43 = QStringLiteral("0"))
    {
        db::Transaction tr(db());
        frontespizio(QStringLiteral("001"), kDch, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}, {"FR_43", fr43}});
        sostituto(QStringLiteral("002"), kSos, QStringLiteral("001"), {{"ASOST_1", "ALFA SRL"}});
        for (const char *az : {"001", "002"}) {
            percettore(QLatin1String(az), kP1, QStringLiteral("D"), QStringLiteral("VERDI"), QStringLiteral("LUIGI"));
            percettore(QLatin1String(az), kP2, QStringLiteral("D"), QStringLiteral("BIANCHI"), QStringLiteral("GIANNI"));
        }
        tr.commit();
    }
    QString fr43()
    {
        return campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_43"), QStringLiteral("CODAZI = '001'")).toText();
    }
    std::int64_t righe(const char *tabella, std::int64_t seq)
    {
        return conta(QLatin1String(tabella), QStringLiteral("SEQ = ?"), {seq});
    }
};

} // namespace kv::test
