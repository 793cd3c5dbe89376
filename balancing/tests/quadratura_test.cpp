// The totals of the balancing print: what each set stages, in which order
// and with which numbers, and the sums of the added fields, exact to the cent.
#include "archivioquadratura.h"
#include "printing/importi.h"

#include <random>

using namespace kv;
using namespace kv::test;

namespace {

class Totalizza : public ::testing::Test {
protected:
    ArchivioQuadratura a;
    Quadratura quadratura{a.db()};

    // The staged rows as "ncomunicaz CODAZI CFP SEQ".
    QStringList staged()
    {
        QStringList r;
        auto qy = a.db().openQuery(q("SELECT ncomunicaz, CODAZI, CFP, SEQ, stampato FROM TABAPPOSTAMPA ORDER BY rowid"));
        for (; !qy->eof(); qy->moveNext())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(qy->field(0).toInt())
                     .arg(qy->text(q("CODAZI")), trimBlanks(qy->text(q("CFP"))))
                     .arg(qy->field(3).toInt())
                     .arg(qy->text(q("stampato")));
        return r;
    }
};

TEST_F(Totalizza, StagingDelDichiarante)
{
    a.aziendaCompleta();
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'S' WHERE SEQ = 4"));
    EXPECT_EQ(quadratura.preparaDipendente(q("001"), CFD1, Insieme::Dichiarante), 5);
    // A's three certifications share number 1, in SEQ order; C keeps its
    // number though its third record is missing; each heir takes his own.
    EXPECT_EQ(staged(), QStringList({q("1 001 ") + PA + q(" 1 N"), q("1 001 ") + PA + q(" 2 N"),
                                     q("1 001 ") + PA + q(" 3 N"), q("2 001 ") + PB + q(" 4 S"),
                                     q("3 001 ") + PC + q(" 5 N"), q("4 001 ") + PH1 + q(" 6 N"),
                                     q("5 001 ") + PH2 + q(" 7 N")}));
}

// Many certifications: their order, numbers and marks, and their totals,
// hold however many rows the set has.
TEST_F(Totalizza, MoltiCertificatiInOrdineConNumeriESegni)
{
    a.frontespizio(q("001"), CFD1);
    const auto pagato = [](int i) { return QStringLiteral("PAY%1PRC80A01H50").arg(i, 2, 10, QLatin1Char('0')); };
    const auto erede = [](int h) { return QStringLiteral("HEI%1ERD70A01H50").arg(h, 2, 10, QLatin1Char('0')); };
    const QString defunto = q("PAY14ZZZZZZZZZZZ"); // between payees 14 and 15
    for (int i = 29; i >= 0; --i) {
        a.percettore(q("001"), pagato(i), {{"PERC_11", "D"}});
        for (int seq : {101 + 2 * i, 100 + 2 * i})
            a.certificatoDip(q("001"), CFD1, CFD1, pagato(i), seq);
    }
    a.percettore(q("001"), defunto, {{"PERC_11", "X"}});
    for (int h = 4; h >= 0; --h) {
        a.percettore(q("001"), erede(h), {{"PERC_11", "E"}, {"PERC_13", defunto}});
        a.certificatoDip(q("001"), CFD1, CFD1, erede(h), 300 + h);
    }
    a.importiDip(q("1 = 1"), 1.25);
    // The printed mark by SEQ: "S", a blank, or nothing.
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = CASE SEQ % 3 WHEN 0 THEN 'S' WHEN 1 THEN ' ' ELSE NULL END"));

    // Each payee's two certifications share a number, in SEQ order; the
    // deceased takes none; each heir takes his own, after him.
    QStringList atteso;
    const auto riga = [](int n, const QString &cfp, int seq) {
        return QStringLiteral("%1 001 %2 %3 %4").arg(n).arg(cfp).arg(seq).arg(seq % 3 == 0 ? q("S") : q("N"));
    };
    int n = 0;
    for (int i = 0; i < 30; ++i) {
        ++n;
        atteso << riga(n, pagato(i), 100 + 2 * i) << riga(n, pagato(i), 101 + 2 * i);
        if (i == 14)
            for (int h = 0; h < 5; ++h)
                atteso << riga(++n, erede(h), 300 + h);
    }
    EXPECT_EQ(quadratura.preparaDipendente(q("001"), CFD1, Insieme::Dichiarante), 35);
    EXPECT_EQ(staged(), atteso);

    // One certification of payee 20, past the first rows, lacks its second
    // record: it is left out; its payee still counts through the other.
    a.db().execute(q("DELETE FROM QUADROLDIP2 WHERE SEQ = 141"));
    std::vector<QString> passi;
    quadratura.avanzamento = [&](const QString &t) { passi.push_back(t); };
    const Totali t = quadratura.totalizzaDipendente(35);
    EXPECT_EQ(passi.size(), 64u);
    EXPECT_EQ(passi.back(), q("Modulo in totalizzazione n.35 di 35"));
    EXPECT_EQ(t.NPROGRMODULO, 35);
    for (int k = 1; k <= 4; ++k)
        for (int i : Quadratura::campiSommati(k))
            EXPECT_EQ(t.TOTLDIP[size_t(k - 1)][size_t(i)], Money::fromCents(64 * 125)) << "LDIP" << k << "_" << i;
    EXPECT_EQ(t.TOTLDIP[0][4], Money());
}

TEST_F(Totalizza, StagingDelleCollegate)
{
    a.aziendaCompleta();
    a.certificatoDip(q("003"), CFD1, CFSB, PA, 10);
    EXPECT_EQ(quadratura.preparaDipendente(q("001"), CFD1, Insieme::Collegate), 3);
    EXPECT_EQ(staged(), QStringList({q("1 002 ") + PA + q(" 8 N"), q("2 003 ") + PA + q(" 9 N"),
                                     q("3 003 ") + PA + q(" 10 N")}));
    const Totali t = quadratura.totalizzaDipendente(3);
    // The same payee code under two agents advances the counter once.
    EXPECT_EQ(t.NPROGRMODULO, 1);
    EXPECT_EQ(t.CFSINSTAMPA, CFSB);
    EXPECT_EQ(t.CFDINSTAMPA, CFD1);
    EXPECT_TRUE(t.SWST_SINO);
}

TEST_F(Totalizza, SommeAlCentesimoESoloICampiElencati)
{
    a.aziendaCompleta();
    a.importiDip(q("1 = 1"), 1.25);
    // 0,70 + 0,10 + 0,20 is 1 exactly (a binary sum is 0,9999...).
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 0.7 WHERE SEQ = 1"));
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 0.1 WHERE SEQ = 2"));
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 0.2 WHERE SEQ = 3"));
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = 0 WHERE SEQ > 3"));
    std::vector<QString> passi;
    quadratura.avanzamento = [&](const QString &t) { passi.push_back(t); };
    const std::array<Totali, 2> t = quadratura.dipendente(q("001"), CFD1);

    // Set 1: six whole certifications (C's is left out), four payees.
    EXPECT_EQ(t[0].TOTLDIP[0][1], Money::fromCents(100));
    EXPECT_EQ(CALCIMPORTI(*std::make_unique<StatoStampa>(), t[0].TOTLDIP[0][1], 22).trimmed(), q("1"));
    for (int k = 1; k <= 4; ++k) {
        const auto &somm = Quadratura::campiSommati(k);
        for (int i = 1; i <= kUltimoCampoDip[size_t(k - 1)]; ++i) {
            if (k == 1 && i == 1)
                continue;
            const bool sommato = std::find(somm.begin(), somm.end(), i) != somm.end();
            EXPECT_EQ(t[0].TOTLDIP[size_t(k - 1)][size_t(i)], sommato ? Money::fromCents(750) : Money())
                << "LDIP" << k << "_" << i;
            EXPECT_EQ(t[1].TOTLDIP[size_t(k - 1)][size_t(i)], sommato ? Money::fromCents(250) : Money())
                << "LDIP" << k << "_" << i;
        }
    }
    EXPECT_EQ(Quadratura::campiSommati(1).size(), 51u);
    EXPECT_EQ(Quadratura::campiSommati(2).size(), 39u);
    EXPECT_EQ(Quadratura::campiSommati(3).size(), 30u);
    EXPECT_EQ(Quadratura::campiSommati(4).size(), 48u);
    // The printed totals of the listed fields: element 5 of page 2 added.
    EXPECT_EQ(t[0].totale(q("LDIP2_5")), Money::fromCents(750));
    EXPECT_EQ(t[0].totale(q("LDIP1_4")), Money());
    EXPECT_EQ(t[0].totale(q("LDIP3_1")), Money());
    EXPECT_EQ(t[0].totale(q("LDIP4_1")), Money());
    EXPECT_EQ(t[0].NPROGRMODULO, 4);
    EXPECT_EQ(t[0].nmodulotot, 5);
    EXPECT_EQ(t[0].CFSINSTAMPA, CFD1);
    ASSERT_GE(passi.size(), 6u);
    EXPECT_EQ(passi[5], q("Modulo in totalizzazione n.4 di 5"));
    // Set 2: both agents together.
    EXPECT_EQ(t[1].CFSINSTAMPA, CFSB);
    EXPECT_EQ(t[1].NPROGRMODULO, 1);
    EXPECT_EQ(t[1].nmodulotot, 2);
    EXPECT_EQ(passi.back(), q("Modulo in totalizzazione n.1 di 2"));
    // Nothing of the return was touched.
    EXPECT_EQ(a.conta(q("QUADROLDIP1"), q("LDIP1_57 = 'S'")), 0);
}

TEST_F(Totalizza, AziendaSenzaCertificazioni)
{
    a.frontespizio(q("004"), CFD2);
    const std::array<Totali, 2> t = quadratura.dipendente(q("004"), CFD2);
    EXPECT_FALSE(t[0].SWST_SINO);
    EXPECT_FALSE(t[1].SWST_SINO);
    const std::array<Totali, 2> u = quadratura.autonomo(q("004"), CFD2);
    EXPECT_FALSE(u[0].SWST_SINO);
    EXPECT_FALSE(u[1].SWST_SINO);
}

TEST_F(Totalizza, CampoElencatoSenzaValoreFermaLInsieme)
{
    a.aziendaCompleta();
    a.db().execute(q("UPDATE QUADROLDIP3 SET LDIP3_9 = NULL WHERE SEQ = 2"));
    quadratura.preparaDipendente(q("001"), CFD1, Insieme::Dichiarante);
    try {
        quadratura.totalizzaDipendente(5);
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreValore &e) {
        EXPECT_EQ(e.numero(), 94);
        EXPECT_TRUE(e.descrizione().contains(q("LDIP3_9")));
    }
    // A field not added may hold nothing.
    a.db().execute(q("UPDATE QUADROLDIP3 SET LDIP3_9 = 0, LDIP3_1 = NULL"));
    EXPECT_NO_THROW(quadratura.totalizzaDipendente(5));
}

// The first listed field without a value, in the order the fields are
// added, stops the set after the row's progress line; one in a
// certification that is not whole stops nothing.
TEST_F(Totalizza, IlPrimoCampoSenzaValoreFermaLInsieme)
{
    a.aziendaCompleta();
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_9 = NULL WHERE SEQ = 5")); // C: third record missing
    quadratura.preparaDipendente(q("001"), CFD1, Insieme::Dichiarante);
    const Totali t = quadratura.totalizzaDipendente(5);
    EXPECT_EQ(t.NPROGRMODULO, 4);

    a.db().execute(q("UPDATE QUADROLDIP4 SET LDIP4_2 = NULL WHERE SEQ = 2"));
    a.db().execute(q("UPDATE QUADROLDIP2 SET LDIP2_20 = NULL, LDIP2_41 = NULL WHERE SEQ = 2"));
    std::vector<QString> passi;
    quadratura.avanzamento = [&](const QString &t) { passi.push_back(t); };
    try {
        quadratura.totalizzaDipendente(5);
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreValore &e) {
        EXPECT_EQ(e.numero(), 94);
        EXPECT_TRUE(e.descrizione().contains(q("LDIP2_20"))) << qPrintable(e.descrizione());
        EXPECT_FALSE(e.descrizione().contains(q("LDIP2_41")));
        EXPECT_FALSE(e.descrizione().contains(q("LDIP4_2")));
    }
    EXPECT_EQ(passi, std::vector<QString>(2, q("Modulo in totalizzazione n.1 di 5")));
}

TEST_F(Totalizza, Autonomo)
{
    a.frontespizio(q("001"), CFD1);
    a.percettoreParcelle(PA);
    a.percettoreParcelle(PB);
    for (int i = 0; i < 3; ++i)
        a.certificatoAut(q("001"), CFD1, CFD1, PB, 3 - i, {{"LAUT_1", "A"}, {"LAUT_2", "2002"}, {"LAUT_3", "1"},
                                                           {"LAUT_4", 500.25}, {"LAUT_7", 0.1 * (i + 1)}, {"LAUT_13", -2.5}});
    a.certificatoAut(q("001"), CFD1, CFD1, PA, 7, {{"LAUT_14", "S"}});
    a.sostituto(q("002"), CFSA, q("001"));
    a.sostituto(q("003"), CFSB, q("001"));
    a.certificatoAut(q("003"), CFD1, CFSB, PA, 8, {{"LAUT_5", 1}});
    a.certificatoAut(q("002"), CFD1, CFSA, PA, 9, {{"LAUT_5", 2}});
    std::vector<QString> passi;
    quadratura.avanzamento = [&](const QString &t) { passi.push_back(t); };
    EXPECT_EQ(quadratura.preparaAutonomo(q("001"), CFD1, Insieme::Dichiarante), 4);
    EXPECT_EQ(staged(), QStringList({q("1 001 ") + PA + q(" 7 S"), q("2 001 ") + PB + q(" 1 N"),
                                     q("3 001 ") + PB + q(" 2 N"), q("4 001 ") + PB + q(" 3 N")}));
    const std::array<Totali, 2> t = quadratura.autonomo(q("001"), CFD1);
    EXPECT_EQ(t[0].TOTLAUT[4], Money::fromCents(150075));
    EXPECT_EQ(t[0].TOTLAUT[7], Money::fromCents(60));
    EXPECT_EQ(t[0].TOTLAUT[13], Money::fromCents(-750));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(t[0].TOTLAUT[size_t(i)], Money());
    EXPECT_EQ(t[0].NPROGRMODULO, 4);
    EXPECT_EQ(passi[3], q("Modulo in totalizzazione  n.4 di 4"));
    EXPECT_EQ(t[0].CFSINSTAMPA, CFD1);
    EXPECT_EQ(t[1].TOTLAUT[5], Money::fromCents(300));
    EXPECT_EQ(t[1].NPROGRMODULO, 2);
    EXPECT_EQ(t[1].CFSINSTAMPA, CFSB);
    EXPECT_EQ(t[1].CFDINSTAMPA, CFD1);
    // LAUT_7 without a value in the second certification: the set stops.
    a.db().execute(q("UPDATE QUADROLAUT SET LAUT_7 = NULL WHERE SEQ = 2"));
    quadratura.preparaAutonomo(q("001"), CFD1, Insieme::Dichiarante);
    EXPECT_THROW(quadratura.totalizzaAutonomo(4), ErroreValore);
}

TEST_F(Totalizza, CertificatoScomparsoDopoLoStaging)
{
    a.aziendaCompleta();
    quadratura.preparaDipendente(q("001"), CFD1, Insieme::Dichiarante);
    a.db().execute(q("DELETE FROM QUADROLDIP4 WHERE SEQ IN (6, 7)"));
    const Totali t = quadratura.totalizzaDipendente(5);
    // The heirs' rows are passed over: the label ends below its total, the
    // codes are still those of the last staged row.
    EXPECT_EQ(t.NPROGRMODULO, 2);
    EXPECT_EQ(t.nmodulotot, 5);
    EXPECT_TRUE(t.SWST_SINO);
}

// What the totals of the staged rows are, read the plain way: the staged
// rows in their order, each joined on its key with its four records, every
// listed field of a whole certification added through importoDi.
struct Esito {
    Totali t;
    std::vector<QString> passi;
    std::optional<std::pair<int, QString>> errore;
};

Esito totaliDelJoin(db::Database &db, double nmodulotot)
{
    Esito e;
    e.t.nmodulotot = nmodulotot;
    QString sql = q("SELECT t.CFD, t.CFS, t.CFP, r1.rowid IS NOT NULL AND r2.rowid IS NOT NULL AND "
                    "r3.rowid IS NOT NULL AND r4.rowid IS NOT NULL");
    for (int k = 1; k <= 4; ++k)
        for (int i : Quadratura::campiSommati(k))
            sql += QStringLiteral(", r%1.LDIP%1_%2").arg(k).arg(i);
    sql += q(" FROM TABAPPOSTAMPA t");
    for (int k = 1; k <= 4; ++k)
        sql += QStringLiteral(" LEFT JOIN QUADROLDIP%1 r%1 ON r%1.CODAZI = t.CODAZI AND r%1.CFD = t.CFD AND "
                              "r%1.CFS = t.CFS AND r%1.CFP = t.CFP AND r%1.SEQ = t.SEQ")
                   .arg(k);
    sql += q(" ORDER BY t.rowid");
    auto c = db.openCursor(sql);
    QString ultimo;
    bool primo = true;
    try {
        while (c->next()) {
            e.t.CFDINSTAMPA = c->field(0).toText();
            e.t.CFSINSTAMPA = c->field(1).toText();
            if (c->field(3).toInt() == 0)
                continue;
            const QString cfp = c->field(2).toText();
            if (primo || cfp != ultimo) {
                e.t.NPROGRMODULO += 1;
                ultimo = cfp;
                primo = false;
            }
            e.passi.push_back(QStringLiteral("Modulo in totalizzazione n.%1 di %2")
                                  .arg(formaDecimale(e.t.NPROGRMODULO), formaDecimale(nmodulotot)));
            int colonna = 4;
            for (int k = 1; k <= 4; ++k)
                for (int i : Quadratura::campiSommati(k))
                    e.t.TOTLDIP[size_t(k - 1)][size_t(i)] +=
                        importoDi(c->field(colonna++), QStringLiteral("LDIP%1_%2").arg(k).arg(i));
            e.t.SWST_SINO = true;
        }
    } catch (const ErroreValore &x) {
        e.errore = std::make_pair(x.numero(), x.descrizione());
    }
    return e;
}

// Staged rows of every kind a work table may hold, over certification
// records keyed every way an archive may key them: codes with trailing
// blanks or in other case, an empty code, a null SEQ, a code stored as bytes, a
// SEQ stored as text or with decimals, records missing from a table, rows
// of three companies interleaved, out of the keys' order or staged twice, and
// amounts stored as text, whole or with cents. The totals, the progress
// lines and the first refusal are those of the plain join of the staged
// rows on their keys, whatever path a row is found by.
TEST(TotalizzaChiaviDiOgniSorta, ComeIlJoinSulleChiavi)
{
    ArchivioQuadratura a;
    Quadratura quadratura{a.db()};
    std::vector<QString> passi;
    quadratura.avanzamento = [&](const QString &t) { passi.push_back(t); };
    std::mt19937 caso(7702003);
    const auto tra = [&](int da, int a) { return std::uniform_int_distribution<int>(da, a)(caso); };

    std::array<std::unique_ptr<db::Statement>, 4> record;
    for (int k = 1; k <= 4; ++k) {
        QStringList colonne{q("CODAZI"), q("CFD"), q("CFS"), q("CFP"), q("SEQ")};
        QStringList posti{q("?1"), q("?2"), q("?3"), q("CASE WHEN ?6 THEN CAST(?4 AS BLOB) ELSE ?4 END"), q("?5")};
        int n = 7;
        for (int i : Quadratura::campiSommati(k)) {
            colonne << QStringLiteral("LDIP%1_%2").arg(k).arg(i);
            posti << QStringLiteral("?%1").arg(n++);
        }
        record[size_t(k - 1)] = a.db().prepareStatement(QStringLiteral("INSERT INTO QUADROLDIP%1 (%2) VALUES (%3)")
                                                            .arg(k)
                                                            .arg(colonne.join(q(", ")), posti.join(q(", "))));
    }
    auto staged = a.db().prepareStatement(
        q("INSERT INTO TABAPPOSTAMPA (ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, stampato) "
          "VALUES (?1, ?2, ?3, ?4, CASE WHEN ?7 THEN CAST(?5 AS BLOB) ELSE ?5 END, ?6, ?8)"));

    const QString percettori[] = {q("AAAPRC80A01H501A"), q("BBBPRC80A01H501B"), q("bbbprc80a01h501b"),
                                  q("CCCPRC80A01H501C"), QString::fromUtf8("\xc3\x80" "BCPRC80A01H501"),
                                  q("ZZZPRC80A01H501Z")};
    const std::pair<QString, QString> societa[] = {{q("001"), CFD1}, {q("002"), CFSA}, {q("001"), CFSB}};
    struct Certificato {
        QString codazi, cfs, cfp;
        int seq;
        int strana; // 1 to 3: every record and its staged row keyed alike the odd way (seqDi), 4: the code as bytes
    };
    const auto importo = [&]() -> db::Value {
        const int w = tra(0, 99);
        if (w < 75)
            return double(tra(-100000, 10000000)) / 100.0;
        if (w < 88)
            return double(tra(0, 5000));
        if (w < 94)
            return std::int64_t(tra(-50, 5000));
        // Written the Italian way: kept as text.
        return Money::fromCents(tra(100000, 99999999)).format(q("#.##0,00"));
    };
    const auto seqDi = [&](int seq, int scarto) -> db::Value {
        switch (scarto) {
        case 0: return q("x%1").arg(seq);
        case 1: return double(seq) + 0.5;
        case 2: return QString::number(seq);
        case 3: return db::Value();
        default: return seq;
        }
    };
    int guasti = 0, rifiuti = 0;
    for (int giro = 0; giro < 40; ++giro) {
        for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "TABAPPOSTAMPA"})
            a.db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabella)));
        // One or two values that are no amount, in some rounds.
        std::vector<std::array<int, 3>> nonImporti; // certification, table, field
        const int n = tra(20, 180);
        if (tra(0, 2) == 0)
            for (int g = tra(1, 2); g > 0; --g)
                nonImporti.push_back({tra(0, n - 1), tra(0, 3), tra(0, 29)});
        std::vector<Certificato> certificati;
        {
            // Records of no payee or company the archive holds, by any of
            // these keys: as an older archive or another tool left them.
            RigheFuoriRegola tr(a.db());
            for (int c = 0; c < n; ++c) {
                // In runs of three companies, two with one code.
                const Certificato cert{societa[(c / 60) % 3].first, societa[(c / 60) % 3].second,
                                       percettori[tra(0, 5)], 1 + c, tra(0, 24) == 0 ? tra(1, 4) : 0};
                certificati.push_back(cert);
                for (int k = 0; k < 4; ++k) {
                    if (tra(0, 39) == 0)
                        continue; // this record is missing
                    const int chiave = tra(0, 199);
                    // (A NULL code the archive refuses: an empty one stands for it.)
                    db::Params v{tra(0, 19) == 0 ? cert.codazi + q(" ") : cert.codazi, CFD1, cert.cfs,
                                 chiave == 0   ? db::Value(q(""))
                                 : chiave < 4  ? db::Value(cert.cfp + q("  "))
                                 : chiave == 4 ? db::Value(cert.cfp.toLower())
                                               : db::Value(cert.cfp),
                                 seqDi(cert.seq, cert.strana && cert.strana < 4 ? cert.strana - 1 : tra(0, 199)),
                                 chiave == 5 || cert.strana == 4 ? 1 : 0};
                    const std::vector<int> &campi = Quadratura::campiSommati(k + 1);
                    for (size_t j = 0; j < campi.size(); ++j) {
                        bool guasto = false;
                        for (const auto &g : nonImporti)
                            guasto = guasto || (g[0] == c && g[1] == k && size_t(g[2]) == j);
                        v.push_back(!guasto ? importo() : tra(0, 1) ? db::Value() : db::Value(q("  ")));
                    }
                    record[size_t(k)]->execute(v);
                }
            }
            // Staged mostly in the certifications' order, some moved, some
            // twice, some with keys of no record.
            std::vector<int> ordine;
            for (int c = 0; c < n; ++c)
                ordine.push_back(c);
            for (int s = tra(0, n / 4); s > 0; --s)
                std::swap(ordine[size_t(tra(0, n - 1))], ordine[size_t(tra(0, n - 1))]);
            for (int s = tra(0, 3); s > 0; --s)
                ordine.insert(ordine.begin() + tra(0, int(ordine.size())), tra(0, n - 1));
            // Odd staged keys often in every other round, seldom in the
            // others, so that long runs of plain ones are tried too.
            const int rarita = giro % 2 ? 59 : 999;
            int numero = 0;
            for (int c : ordine) {
                const Certificato &cert = certificati[size_t(c)];
                const int chiave = tra(0, rarita);
                const int seq = tra(0, 29) == 0 ? 900 + c : cert.seq;
                staged->execute({++numero, tra(0, rarita / 3) == 0 ? cert.codazi + q(" ") : cert.codazi,
                                 tra(0, rarita / 2) == 0 ? CFD1 + q(" ") : CFD1, cert.cfs,
                                 chiave == 0   ? db::Value()
                                 : chiave < 5  ? db::Value(cert.cfp + q(" "))
                                 : chiave == 5 ? db::Value(cert.cfp.toLower())
                                               : db::Value(cert.cfp),
                                 seqDi(seq, cert.strana && cert.strana < 4 ? cert.strana - 1 : tra(0, rarita)),
                                 chiave == 6 || cert.strana == 4 ? 1 : 0, q("N")});
            }
            tr.commit();
        }
        const double nmodulotot = double(certificati.size());
        const Esito atteso = totaliDelJoin(a.db(), nmodulotot);
        passi.clear();
        try {
            const Totali t = quadratura.totalizzaDipendente(nmodulotot);
            EXPECT_FALSE(atteso.errore.has_value()) << "giro " << giro;
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(t.TOTLDIP[k], atteso.t.TOTLDIP[k]) << "giro " << giro << " LDIP" << k + 1;
            EXPECT_EQ(t.NPROGRMODULO, atteso.t.NPROGRMODULO) << "giro " << giro;
            EXPECT_EQ(t.CFDINSTAMPA, atteso.t.CFDINSTAMPA) << "giro " << giro;
            EXPECT_EQ(t.CFSINSTAMPA, atteso.t.CFSINSTAMPA) << "giro " << giro;
            EXPECT_EQ(t.SWST_SINO, atteso.t.SWST_SINO) << "giro " << giro;
            EXPECT_EQ(t.nmodulotot, nmodulotot);
        } catch (const ErroreValore &e) {
            ++rifiuti;
            ASSERT_TRUE(atteso.errore.has_value()) << "giro " << giro << ": " << qPrintable(e.descrizione());
            EXPECT_EQ(e.numero(), atteso.errore->first) << "giro " << giro;
            EXPECT_EQ(e.descrizione(), atteso.errore->second) << "giro " << giro;
        }
        EXPECT_EQ(passi, atteso.passi) << "giro " << giro;
        guasti += !nonImporti.empty();
    }
    // Both ends were tried: sets refused and sets added up.
    EXPECT_GT(rifiuti, 0);
    EXPECT_LT(rifiuti, 40);
    EXPECT_GT(guasti, 0);
}

// The archive is opened, totalled and closed again and again, as the program
// runs after run: every handle totals alike.
TEST(TotalizzaDiPiuAperture, OgniManigliaTotalizza)
{
    ArchivioQuadratura a(false);
    a.aziendaCompleta();
    a.importiDip(q("1 = 1"), 1.25);
    for (int volta = 0; volta < 3; ++volta) {
        auto archivio = db::Database::open(a.percorso());
        {
            // The totals end before the handle they registered on.
            Quadratura quadratura{*archivio};
            const std::array<Totali, 2> t = quadratura.dipendente(q("001"), CFD1);
            EXPECT_EQ(t[0].TOTLDIP[0][1], Money::fromCents(6 * 125)) << volta; // six whole certifications
            EXPECT_EQ(t[1].TOTLDIP[3][2], Money::fromCents(2 * 125)) << volta;
        }
        archivio.reset();
    }
}

// Two workstations total at once on one archive, their stagings and sums
// interleaved; neither handle was given a private work table beforehand.
TEST(TotalizzaDueStazioni, OgniStazioneIlSuoAppoggioEISuoiTotali)
{
    ArchivioQuadratura a(false);
    a.aziendaCompleta(); // 001 with agents 002 and 003
    const QString CFSE = q("AGENTE0000000005");
    a.frontespizio(q("004"), CFD2, {{"FR_3", "BETA SRL"}});
    a.percettore(q("004"), PA, {{"PERC_11", "D"}});
    a.percettore(q("004"), PB, {{"PERC_11", "D"}});
    a.certificatoDip(q("004"), CFD2, CFD2, PA, 11);
    a.certificatoDip(q("004"), CFD2, CFD2, PB, 12);
    a.sostituto(q("005"), CFSE, q("004"));
    a.percettore(q("005"), PC, {{"PERC_11", "D"}});
    a.certificatoDip(q("005"), CFD2, CFSE, PC, 13);
    a.importiDip(q("1 = 1"), 1.25);
    // LDIP1_1 tells the companies apart.
    const std::pair<const char *, int> unita[] = {{"001", 100}, {"002", 1000}, {"003", 1000}, {"004", 10000}, {"005", 100000}};
    for (const auto &[codazi, centesimi] : unita)
        a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = ? WHERE CODAZI = ?"),
                       {db::Value(centesimi / 100.0), q(codazi)});

    Quadratura prima{a.db()};
    auto altroPosto = db::Database::open(a.percorso());
    Quadratura seconda{*altroPosto};

    EXPECT_EQ(prima.preparaDipendente(q("001"), CFD1, Insieme::Dichiarante), 5);
    EXPECT_EQ(seconda.preparaDipendente(q("004"), CFD2, Insieme::Dichiarante), 2);
    const Totali p1 = prima.totalizzaDipendente(5);
    EXPECT_EQ(prima.preparaDipendente(q("001"), CFD1, Insieme::Collegate), 2);
    const Totali s1 = seconda.totalizzaDipendente(2);
    EXPECT_EQ(seconda.preparaDipendente(q("004"), CFD2, Insieme::Collegate), 1);
    // Another totals object on the first handle works on the same staging.
    const Totali p2 = Quadratura(a.db()).totalizzaDipendente(2);
    const Totali s2 = seconda.totalizzaDipendente(1);

    struct Caso {
        const char *nome;
        const Totali &t;
        qint64 ldip1_1;  // cents
        qint64 ldip2_5;
        double moduli;
        QString cfs;
    };
    const Caso casi[] = {
        {"001 dichiarante", p1, 600, 750, 4, CFD1},  // six whole certifications of four payees
        {"001 collegate", p2, 2000, 250, 1, CFSB},   // agents 002 and 003
        {"004 dichiarante", s1, 20000, 250, 2, CFD2},
        {"004 collegate", s2, 100000, 125, 1, CFSE},
    };
    for (const Caso &c : casi) {
        EXPECT_TRUE(c.t.SWST_SINO) << c.nome;
        EXPECT_EQ(c.t.TOTLDIP[0][1], Money::fromCents(c.ldip1_1)) << c.nome;
        EXPECT_EQ(c.t.TOTLDIP[1][5], Money::fromCents(c.ldip2_5)) << c.nome;
        EXPECT_EQ(c.t.NPROGRMODULO, c.moduli) << c.nome;
        EXPECT_EQ(trimBlanks(c.t.CFSINSTAMPA), c.cfs) << c.nome;
    }
    // The shared work table was never written.
    EXPECT_EQ(altroPosto->scalar(q("SELECT count(*) FROM main.TABAPPOSTAMPA")).toInt(), 0);
}

} // namespace
