#pragma once
// An archive that covers every section of the return, for the round trip
// and the process tests of the reload: a natural person with ST rows of its
// own and of two linked agents, the whole SX, employee-income
// certifications with a second certification, a deceased payee and the
// heir, a linked agent's certification next to its payee's own, and
// self-employment certifications of a payee with a fiscal code and of a
// foreign payee whose certifications overflow one record; a company with a
// few rows. genera() writes its submission file through the suite's own
// generation run.
#include "submission/generazione.h"
#include "submission/scrittoriprogramma.h"
#include "testsupport/archiviodiprova.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kv::test {

inline const QString PF = QStringLiteral("RSSMRA70A01H501U");     // natural person
inline const QString PG = QStringLiteral("01234567890");          // company
inline const QString AG1 = QStringLiteral("01111111111");         // linked agents of PF, in the
inline const QString AG2 = QStringLiteral("BBBBGN70A01H501U");    // order of their codes
inline const QString P1 = QStringLiteral("BNCLGU80A01F205X");     // two certifications
inline const QString DEF = QStringLiteral("DFNTUO40A01H501X");    // deceased
inline const QString ERE = QStringLiteral("ERDFGL75A01H501Y");    // heir
inline const QString P2 = QStringLiteral("VRDGPP60A01H501Z");     // declarant's and agent's
inline const QString FP = QStringLiteral("FPRPLA70A01F205K");     // fee payee
// Forty characters with a blank where the first element ends.
inline const QString CITTA40 = QStringLiteral("SAN GIOVANNI IN PERSICETO DI BOLOGNA SUD");

// A cover page as the cover program stores it: every field at its default,
// then the case's own.
inline void frontespizio(ArchivioDiProva &a, const QString &codazi, const QString &cfd, ArchivioDiProva::Campi campi)
{
    const QList<int> zero{4, 5, 6, 8, 9, 18, 24, 26, 27, 28, 31, 40, 42, 43, 44, 45, 46,
                          48, 49, 50, 53, 54, 55, 56, 61, 62, 63, 64, 65, 66, 67, 69};
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", codazi}, {"CFD", cfd}});
    for (int n = 1; n <= 69; ++n) {
        const QString v = zero.contains(n) ? "0" : (n == 13 || n == 19 || n == 35 || n == 51) ? "00000000"
                                                  : (n == 20 || n == 25) ? "000000" : "";
        a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_%1 = ? WHERE CODAZI = ?").arg(n), {v, codazi});
    }
    for (const auto &[nome, valore] : campi)
        a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET %1 = ? WHERE CODAZI = ?").arg(QString::fromLatin1(nome)),
                       {valore, codazi});
}

inline void righeDichiarazioni(ArchivioDiProva &a);

// The rows below in one commit, not one commit a row.
inline void dichiarazioni(ArchivioDiProva &a)
{
    db::Transaction tr(a.db());
    righeDichiarazioni(a);
    tr.commit();
}

inline void righeDichiarazioni(ArchivioDiProva &a)
{
    frontespizio(a, "001", PF, { {"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_4", "0"},
                                {"FR_5", "0"}, {"FR_6", "1"}, {"FR_7", "12345"}, {"FR_8", "051123456"},
                                {"FR_10", "MARIO.ROSSI@ESEMPIO.IT"}, {"FR_11", CITTA40}, {"FR_12", "BO"},
                                {"FR_13", "19701231"}, {"FR_14", "M"}, {"FR_15", "ROMA"}, {"FR_16", "RM"},
                                {"FR_17", "VIA ROMA 1"}, {"FR_18", "00186"}, {"FR_19", "00000000"}, {"FR_20", "000000"},
                                {"FR_25", "000000"}, {"FR_30", "RSSGNN50A01H501U"}, {"FR_31", "01"},
                                {"FR_32", "ROSSI"}, {"FR_33", "GIANNI"}, {"FR_34", "M"}, {"FR_35", "19500101"},
                                {"FR_43", "5"}, {"FR_44", "2"}, {"FR_45", "1"}, {"FR_46", "1"}, {"FR_61", "1"},
                                {"FR_62", "1"}, {"FR_47", "NTRMDR60A01H501U"}, {"FR_48", "12345"}, {"FR_49", "1"},
                                {"FR_50", "0"}, {"FR_51", "20030415"}, {"FR_63", "1"}, {"FR_55", "0"}, {"FR_56", "0"}, {"FR_9", "051654321"}});
    frontespizio(a, "004", PG, {{"FR_3", "ALFA COSTRUZIONI SPA"}, {"FR_20", "012002"},
                                {"FR_21", "MILANO"}, {"FR_22", "MI"}, {"FR_23", "VIA MANZONI 2"}, {"FR_24", "20121"},
                                {"FR_25", "000000"}, {"FR_26", "1"}, {"FR_27", "24"}, {"FR_28", "1"},
                                {"FR_13", "00000000"}, {"FR_19", "00000000"}, {"FR_35", "00000000"}, {"FR_51", "00000000"},
                                {"FR_43", "0"}, {"FR_44", "1"}, {"FR_45", "1"}, {"FR_46", "0"}, {"FR_61", "1"},
                                {"FR_62", "1"}, {"FR_55", "0"}, {"FR_56", "0"}});
    a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "002"}, {"CFS", AG1}, {"ASOST_4", "00000000"}, {"ASOST_10", "001"}});
    a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "003"}, {"CFS", AG2}, {"ASOST_4", "00000000"}, {"ASOST_10", "001"}});

    // Section ST: the declarant's own rows and two agents' rows.
    int seq = 0;
    auto st = [&](const char *codazi, const QString &cfs, const char *periodo, double importo, const char *tributo) {
        a.aggiungi("QUADROST", {{"CODAZI", codazi}, {"CFD", PF}, {"CFS", cfs}, {"SEQ", ++seq}, {"ST_1", periodo},
                                {"ST_2", importo}, {"ST_3", 0.0}, {"ST_4", 0.0}, {"ST_5", importo}, {"ST_6", 1.5},
                                {"ST_7", "A"}, {"ST_8", ""}, {"ST_10", tributo}, {"ST_12", "1"}, {"ST_13", "05"}});
    };
    for (int m = 1; m <= 13; ++m)
        st("001", PF, qPrintable(QStringLiteral("2002%1").arg(m > 12 ? 12 : m, 2, 10, QChar('0'))), 100.0 * m + 0.25, "1001");
    st("002", AG1, "200203", 77.7, "1004");
    st("003", AG2, "200204", 88.0, "1001");
    a.aggiungi("QUADROST", {{"CODAZI", "004"}, {"CFD", PG}, {"CFS", PG}, {"SEQ", ++seq}, {"ST_1", "200205"},
                            {"ST_2", 10.0}, {"ST_5", 10.0}, {"ST_10", "1040"}, {"ST_12", "0"}, {"ST_13", ""}});

    // Section SX, every row, as KVCREDIT stores it.
    for (int r = 1; r <= 31; ++r) {
        a.aggiungi("QUADROSX", {{"CODAZI", "001"}, {"CFD", PF}, {"SEQ", QString::number(r).rightJustified(3, '0')},
                                {"SX_1", r == 1 ? "150,50" : "0"}, {"SX_2", QString::number(r) + ",25"},
                                {"SX_3", QString::number(r * 2) + ",00"}, {"SX_4", "1,00"}, {"SX_5", "0,00"},
                                {"SX_6", "3,50"}, {"SX_7", "7,00"}, {"SX_8", r == 1 ? "1" : "0"}, {"SX_9", "0"}, {"SX_10", r == 1 ? "1" : "0"}});
    }

    // Employee income.
    auto percettore = [&](const char *codazi, const QString &cfp, const char *cognome, const char *tipo, const QString &legato,
                          const char *categoria) {
        a.aggiungi("PERCETTORI", {{"CODAZI", codazi}, {"CFP", cfp}, {"PERC_1", cognome}, {"PERC_2", "NOME"},
                                  {"PERC_3", "M"}, {"PERC_4", "19800101"}, {"PERC_5", CITTA40}, {"PERC_6", "BO"},
                                  {"PERC_7", categoria}, {"PERC_8", "ROMA"}, {"PERC_9", "RM"}, {"PERC_10", "H501"},
                                  {"PERC_11", tipo}, {"PERC_12", codazi}, {"PERC_13", legato}, {"PERC_14", ""}});
    };
    percettore("001", P1, "BIANCHI", "D", QString(), "");
    percettore("001", DEF, "DEFUNTO", "X", ERE, "");
    percettore("001", ERE, "EREDE", "E", DEF, "Z");
    percettore("001", P2, "VERDI", "D", QString(), "");
    percettore("002", P2, "VERDI", "D", QString(), "");
    int cert = 0;
    // The file carries most points of the first record (DB 1 to 61) and
    // quadro DD only with a payee's first certification: a later one holds
    // only the points repeated for every certification.
    auto certificazione = [&](const char *codazi, const QString &cfs, const QString &cfp, double reddito,
                              const QString &deceduto = QString(), bool prima = true) {
        ++cert;
        const ArchivioDiProva::Campi chiave{{"CODAZI", codazi}, {"CFD", PF}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", cert}};
        if (prima)
            a.aggiungi("QUADROLDIP1", chiave,
                       {{"LDIP1_1", reddito}, {"LDIP1_2", 300.0}, {"LDIP1_4", 365}, {"LDIP1_6", "1"}, {"LDIP1_7", 1234.56},
                        {"LDIP1_30", "0"}, {"LDIP1_31", 12}, {"LDIP1_38", "1"}, {"LDIP1_56", 2002}, {"LDIP1_57", "N"}});
        else
            a.aggiungi("QUADROLDIP1", chiave, {{"LDIP1_38", "1"}, {"LDIP1_56", 2002}, {"LDIP1_57", "N"}, {"LDIP1_31", 0}});
        a.aggiungi("QUADROLDIP2", chiave,
                   {{"LDIP2_1", 100.0}, {"LDIP2_6", "20020101"}, {"LDIP2_8", "05"}, {"LDIP2_9", "12"}, {"LDIP2_14", 12.5},
                    {"LDIP2_17", "1"}, {"LDIP2_71", deceduto}});
        a.aggiungi("QUADROLDIP3", chiave,
                   {{"LDIP3_1", "A B"}, {"LDIP3_5", "1"}, {"LDIP3_9", 1000.0}, {"LDIP3_10", 200.0},
                    {"LDIP3_14", "011111111111"}, {"LDIP3_18", "1231"}, {"LDIP3_26", "1"}, {"LDIP3_27", "20020101"},
                    {"LDIP3_28", "20021231"}, {"LDIP3_29", 500.0}, {"LDIP3_30", 1}, {"LDIP3_34", 100.0},
                    {"LDIP3_35", "2"}, {"LDIP3_38", 400.0}});
        if (prima)
            a.aggiungi("QUADROLDIP4", chiave, {{"LDIP4_1", "07"}, {"LDIP4_2", 100.0}, {"LDIP4_29", "1"}, {"LDIP4_65", "0304"}});
        else
            a.aggiungi("QUADROLDIP4", chiave, {{"LDIP4_1", "00"}, {"LDIP4_29", "0"}, {"LDIP4_30", "0"}, {"LDIP4_31", "00"},
                                              {"LDIP4_36", "00"}, {"LDIP4_44", "00"}, {"LDIP4_65", "0000"}, {"LDIP4_66", "0000"}});
    };
    certificazione("001", PF, P1, 15000.5);
    certificazione("001", PF, P1, 2000.0, QString(), false);
    certificazione("001", PF, DEF, 8000.0);
    certificazione("001", PF, ERE, 500.0, DEF);
    certificazione("001", PF, P2, 9000.0);
    certificazione("002", AG1, P2, 1000.0, QString(), false);   // the agent's, next to P2's own

    // Self-employment: a payee with a fiscal code and a foreign one whose
    // certifications overflow one record.
    a.aggiungi("PERCPARCELLE", {{"CFP", FP}, {"APARC_1", "FERRARI PAOLA"}, {"APARC_2", "PAOLA"}, {"APARC_3", "F"},
                                {"APARC_4", "19700101"}, {"APARC_5", CITTA40}, {"APARC_6", "BO"}, {"APARC_7", "BOLOGNA"},
                                {"APARC_8", "BO"}, {"APARC_9", "08"}, {"APARC_10", "VIA INDIPENDENZA 10"},
                                {"APARC_14", "000"}});
    a.aggiungi("PERCPARCELLE", {{"CFP", "*STRANIERO000001"}, {"APARC_1", "SMITH AND PARTNERS CONSULTING"}, {"APARC_9", "00"},
                                {"APARC_2", "JOHN"}, {"APARC_3", "M"}, {"APARC_4", "19600101"}, {"APARC_5", "LONDRA"},
                                {"APARC_11", "GB123456789"}, {"APARC_12", "LONDON WESTMINSTER CITY"},
                                {"APARC_13", "10 DOWNING STREET"}, {"APARC_14", "031"}});
    int laut = 0;
    auto autonomo = [&](const char *codazi, const QString &cfd, const QString &cfs, const QString &cfp, double lordo) {
        a.aggiungi("QUADROLAUT", {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", ++laut},
                                  {"LAUT_1", "A"}, {"LAUT_2", "2002"}, {"LAUT_3", "0"}, {"LAUT_4", lordo},
                                  {"LAUT_7", lordo}, {"LAUT_8", lordo / 5}, {"LAUT_10", 1.5}, {"LAUT_14", "N"}});
    };
    autonomo("001", PF, PF, FP, 5000.0);
    for (int i = 0; i < 7; ++i)
        autonomo("001", PF, PF, "*STRANIERO000001", 1000.0 + i);
    autonomo("004", PG, PG, FP, 700.0);
    a.aggiungi("ANAFORNMAGNETICO", {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "STUDIO ROSSI"},
                                    {"FORN_25", "11111111111"}});
}

// The submission file of both declarations, every section, amounts with
// their cents (importi 1) or in whole units (0); its bytes.
// The options of a test's generation run: both declarations, every
// section, the file written into `cartella`; the natural person chosen
// under `dichiarante`, its code as the archive holds it.
inline invio::OpzioniGenerazione opzioniDiProva(const QString &cartella, int importi = 1, const QString &dichiarante = PF)
{
    invio::OpzioniGenerazione o;
    o.List2 = {QStringLiteral("001 ") + fiscalKey(dichiarante) + QStringLiteral(" ROSSI"),
               QStringLiteral("004 ") + fiscalKey(PG) + QStringLiteral(" ALFA")};
    o.Check1 = {true, true, true, true, true};
    o.importi = importi;
    o.mittente.TipoFornitore = QStringLiteral("10");
    o.mittente.codiceFornitore = QStringLiteral("004");
    o.mittente.codiceAzienda = QStringLiteral("000");
    o.PercorsoScarico = cartella + QLatin1Char('/');
    return o;
}

inline QByteArray genera(ArchivioDiProva &a, const QString &cartella, int importi = 1, const QString &dichiarante = PF)
{
    const invio::OpzioniGenerazione o = opzioniDiProva(cartella, importi, dichiarante);
    ScriptedMessages m;
    auto scrittori = invio::creaScrittoriRecord();
    invio::GenerazioneInvio g(a.archivio, m, QStringLiteral("KVTELSND"), *scrittori);
    g.stampaResoconto = [](const invio::EsitoGenerazione &, const invio::OpzioniGenerazione &) {};
    const invio::EsitoGenerazione e = g.cmdgenera_Click(o);
    EXPECT_TRUE(e.completata) << m.texts().join('\n');
    const QStringList file = QDir(cartella).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(file, QStringList{"MOD77003.001"});
    QFile f(cartella + QStringLiteral("/MOD77003.001"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace kv::test
