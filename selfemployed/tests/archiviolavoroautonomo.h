/*
 * Gives the tests a seeded archive, direct ways to write and count its rows, ready-made keys and a
 * page that passes the checks. Rows written by these helpers bypass GestioneLavoroAutonomo, so no
 * check runs and FR_44 stays as it was; a test that needs another counter sets it itself. Fiscal
 * codes pass through fiscalKey on their way into a row or a key, so that the two match.
 */
#pragma once
// The test archive of KVSELFEM: declaration "001" with its linked agent
// "010", fee payees ROSSI and ACME SPA, and helpers for certifications.
#include "selfemployed/lavoroautonomo.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/numbers.h"
#include "testsupport/archiviodiprova.h"

namespace kv::test {

inline const QString kCfd = QStringLiteral("RSSMRA70A01H501S");
inline const QString kCfs = QStringLiteral("12345678903");
inline const QString kRossi = QStringLiteral("RSSGNN80A01H501U");
inline const QString kAcme = QStringLiteral("01234567890");

class ArchivioLavoroAutonomo : public ArchivioDiProva {
public:
    explicit ArchivioLavoroAutonomo(bool conDati = true)
    {
        // With false the archive gets none of these rows, and fr44() then has no "001" row to read
        // until the test adds one.
        if (!conDati)
            return;
        aggiungi(QStringLiteral("FRONTESPIZIO"),
                 {{"CODAZI", "001"}, {"CFD", fiscalKey(kCfd)}, {"FR_3", "STUDIO BIANCHI SRL"}, {"FR_44", ""}});
        aggiungi(QStringLiteral("ANAGSOSTITUTI"),
                 {{"CODAZI", "010"}, {"CFS", fiscalKey(kCfs)}, {"ASOST_10", "001"}, {"ASOST_1", "AGENTE SRL"}});
        percettore(kRossi, "ROSSI", "GIOVANNI");
        percettore(kAcme, "ACME SPA", "");
    }
    void percettore(const QString &cfp, const char *cognome, const char *nome)
    {
        aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", fiscalKey(cfp)}, {"APARC_1", cognome}, {"APARC_2", nome}});
    }
    // A certification stored directly; returns its SEQ.
    std::int64_t certificazione(const QString &codazi, const QString &cfs, const QString &cfp, double lordo = 100)
    {
        const std::int64_t seq = db().nextCounter(QStringLiteral("QUADROLAUT"), QStringLiteral("SEQ"));
        // CFD is the declarant's in both cases; codazi and cfs choose the company: "010" with kCfs
        // for the agent, "001" with kCfd for the declarant itself.
        aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", codazi},
                                                {"CFD", fiscalKey(kCfd)},
                                                {"CFS", fiscalKey(cfs)},
                                                {"CFP", fiscalKey(cfp)},
                                                {"SEQ", seq},
                                                {"LAUT_1", "A"},
                                                {"LAUT_2", "2002"},
                                                {"LAUT_4", lordo}});
        return seq;
    }
    QString fr44()
    {
        return campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_44"), QStringLiteral("CODAZI = '001'")).toText();
    }
    std::int64_t righe(const QString &cfp)
    {
        // Counts across companies: a payee certified once under "001" and once under "010" gives
        // 2.
        return conta(QStringLiteral("QUADROLAUT"), QStringLiteral("CFP = ?"), {fiscalKey(cfp)});
    }

    // The keys of the declarant's own certifications of a payee, and of
    // the linked agent's.
    static ChiaveCertificazioni dichiarante(const QString &cfp)
    {
        // The declarant's own code fills both CFD and CFS; the agent's key differs only in CODAZI
        // and CFS.
        return {QStringLiteral("001"), fiscalKey(kCfd), fiscalKey(kCfd), fiscalKey(cfp), QStringLiteral("001")};
    }
    static ChiaveCertificazioni agente(const QString &cfp)
    {
        return {QStringLiteral("010"), fiscalKey(kCfd), fiscalKey(kCfs), fiscalKey(cfp), QStringLiteral("001")};
    }
};

// A page with a causale, the year 2002 and a gross amount: it passes the checks.
inline TestiCampi paginaValida()
{
    TestiCampi t = GestioneLavoroAutonomo::PULISCICAMPI();
    t[laut::Causale] = QStringLiteral("A");
    t[laut::Anno] = QStringLiteral("2002");
    t[laut::Lordo] = QStringLiteral("100,00");
    // Equal to the gross amount, the highest value that raises no question: 100,01 would exceed
    // 100,00 less the empty deductions.
    t[laut::Imponibile] = QStringLiteral("100,00");
    return t;
}

} // namespace kv::test
