#pragma once
// The small archive of the agents registry's tests: declarations "001" and
// "002"; agents "010" and "011" filed in the return of "001", with rows in
// the six section tables under both declarants' fiscal codes, and payees.
#include "testsupport/archiviodiprova.h"

namespace kv::test {

// Fiscal codes with the right check character.
inline const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");
inline const QString CFD2 = QStringLiteral("BNCLRA80A41F205G");
inline const QString CFS1 = QStringLiteral("FRRLCU60B12F205O");
inline const QString CFS2 = QStringLiteral("01234567897");
inline const QString CFLIBERO = QStringLiteral("CLMNNA85D50H501U");
inline const QString CFLIBERO2 = QStringLiteral("GLLPLA72E10L219N");
inline const QString PIVALIBERA = QStringLiteral("09876543217");

class ArchivioSostituti : public ArchivioDiProva {
public:
    void frontespizio(const QString &codazi, const QString &cfd, Campi altri = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}}, altri);
    }
    void sostituto(const QString &codazi, const QString &cfs, const QString &collegata, Campi altri = {})
    {
        aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", codazi}, {"CFS", cfs}, {"ASOST_10", collegata}}, altri);
    }
    // One row of a company in each of the six section tables.
    void righeQuadri(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp)
    {
        const db::Value seq = db::Value(std::int64_t(++m_seq));
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT"})
            aggiungi(QString::fromLatin1(t), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}});
        aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"SEQ", seq}});
    }
    void percettore(const QString &codazi, const QString &cfp, Campi altri = {})
    {
        aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", codazi}, {"CFP", cfp}}, altri);
    }

    // Fills the archive described at the top of this file: each row after
    // the rows it hangs on, but for agent 010's rows filed in the return
    // of 002, which only an archive from before can hold.
    void riempi()
    {
        frontespizio(q("001"), CFD1, {{"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")}, {"FR_14", q("M")},
                                      {"FR_43", q("3")}, {"FR_44", q("3")}});
        frontespizio(q("002"), CFD2, {{"FR_3", q("BIANCHI COSTRUZIONI SRL")}});
        sostituto(q("010"), CFS1, q("001"), {{"ASOST_1", q("FERRARI")}, {"ASOST_2", q("LUCA")}, {"ASOST_3", q("M")},
                                             {"ASOST_4", q("19600212")}, {"ASOST_5", q("MILANO")}, {"ASOST_6", q("MI")},
                                             {"ASOST_7", q("MILANO")}, {"ASOST_8", q("MI")}, {"ASOST_9", q("VIA VERDI 1")}});
        sostituto(q("011"), CFS2, q("001"), {{"ASOST_1", q("ALFA SRL")}, {"ASOST_4", q("00000000")},
                                             {"ASOST_7", q("ROMA")}, {"ASOST_8", q("RM")}, {"ASOST_9", q("VIA ROMA 2")}});
        // The payees (a deceased payee of agent 010 with an heir), and the
        // same codes as fee payees for the self-employment rows.
        percettore(q("001"), q("PERCA"));
        percettore(q("010"), q("PERCB"));
        percettore(q("010"), q("DEFUNTO"), {{"PERC_3", q("M")}});
        percettore(q("010"), q("EREDE"));
        percettore(q("011"), q("PERCC"));
        percettore(q("002"), q("PERCD"));
        for (const char *cfp : {"PERCA", "PERCB", "PERCC", "PERCD"})
            aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", q(cfp)}});
        // The declarant's own rows; agent 010's in the return of 001 and
        // in that of 002; agent 011's in the return of 001; the other
        // declaration's own.
        righeQuadri(q("001"), CFD1, CFD1, q("PERCA"));
        righeQuadri(q("010"), CFD1, CFS1, q("PERCB"));
        {
            RigheFuoriRegola fuori(db());
            righeQuadri(q("010"), CFD2, CFS1, q("PERCB"));
            fuori.commit();
        }
        righeQuadri(q("011"), CFD1, CFS2, q("PERCC"));
        righeQuadri(q("002"), CFD2, CFD2, q("PERCD"));
    }

    // Every row of the archive's tables the registry touches, as text, to
    // compare an archive before and after.
    QString istantanea()
    {
        QString s;
        for (const char *t : {"FRONTESPIZIO", "ANAGSOSTITUTI", "PERCETTORI", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3",
                              "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
            auto r = db().openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
            for (r->moveFirst(); !r->eof(); r->moveNext()) {
                s += QLatin1String(t);
                for (int i = 0; i < r->columnCount(); ++i)
                    s += QLatin1Char('|') + r->field(i).toText();
                s += QLatin1Char('\n');
            }
        }
        return s;
    }

private:
    int m_seq = 0;
};

} // namespace kv::test
