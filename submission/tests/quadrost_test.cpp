// Records E: the ST rows of the declarant and of its linked companies,
// twelve rows a module, through the writer called as the run calls it.
#include "scritturadiprova.h"

#include "submission/quadrost.h"
#include "submission/scrittori.h"

#include <algorithm>
#include <random>

using namespace kv;
using namespace kv::invio;
using namespace kv::invio::test;

namespace {

const QString AG1 = QStringLiteral("01234567890");
const QString AG2 = QStringLiteral("09876543210");

class RecordE : public ScritturaDiProva {
protected:
    void SetUp() override
    {
        ScritturaDiProva::SetUp();
        dichiarazione();
    }
    void agente(const char *codazi, const QString &cfs)
    {
        a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", codazi}, {"CFS", cfs}, {"ASOST_10", "001"}});
    }
    // One ST row; `n` orders the rows (period: the n-th month from January
    // 2002, tax code n).
    void riga(const char *codazi, const QString &cfs, int n, kv::test::ArchivioDiProva::Campi campi = {})
    {
        db::Transaction tr(db());
        a.aggiungi(QStringLiteral("QUADROST"),
                   {{"CODAZI", codazi}, {"CFD", CFD}, {"CFS", cfs}, {"SEQ", n},
                    {"ST_1", QStringLiteral("%1%2").arg(2002 + (n - 1) / 12).arg((n - 1) % 12 + 1, 2, 10, QLatin1Char('0'))},
                    {"ST_10", QStringLiteral("1%1").arg(n, 3, 10, QLatin1Char('0'))}});
        for (const auto &[nome, valore] : campi)
            db().execute(QStringLiteral("UPDATE QUADROST SET %1 = ?1 WHERE SEQ = ?2").arg(QString::fromLatin1(nome)),
                         {valore, n});
        tr.commit();
    }
    void righe(const char *codazi, const QString &cfs, int da, int a)
    {
        db::Transaction tr(db());
        for (int n = da; n <= a; ++n)
            riga(codazi, cfs, n);
        tr.commit();
    }
    // Section ST of the declaration as the run encodes it: the own rows, a
    // close, each linked company's rows, a close.
    void sezioneST()
    {
        stato.NumeroModulo = 0;
        const QString sql = scrittura::selezioneQuadroST(db().tableInfo(QStringLiteral("QUADROST")));
        auto proprie = db().openCursor(sql, {QStringLiteral("001"), CFD, CFD, QStringLiteral("001")});
        if (proprie->next())
            scrittura::MODQUADROST(c, *proprie);
        c.CHIUDIRECORD();
        auto agenti = db().openQuery(
            QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1 ORDER BY CFS"), {QStringLiteral("001")});
        for (; !agenti->eof(); agenti->moveNext()) {
            auto r = db().openCursor(sql, {agenti->field(0), CFD, agenti->field(1), QStringLiteral("001")});
            if (r->next())
                scrittura::MODQUADROST(c, *r);
        }
        c.CHIUDIRECORD();
    }
    std::vector<std::pair<int, QStringList>> moduli() const { return kv::invio::test::moduli(deposito); }
    // The distinct rigo numbers of a record's elements ("001", "002" ...).
    static QStringList righi(const QStringList &codici)
    {
        QStringList r;
        for (const QString &c : codici)
            if (!r.contains(c.mid(2, 3)))
                r << c.mid(2, 3);
        return r;
    }
    static QStringList daA(int da, int a)
    {
        QStringList r;
        for (int n = da; n <= a; ++n)
            r << QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        return r;
    }
};

TEST_F(RecordE, DichiaranteEDueSostitutiInEntrambiIModi)
{
    riga("001", CFD, 1,
         {{"ST_2", 1234.56}, {"ST_3", 0.0}, {"ST_4", db::Value()}, {"ST_5", 1234.56},
          {"ST_7", "acconto irp"}, {"ST_8", "A"}, {"ST_12", "1"}, {"ST_13", "5"}});
    riga("001", CFD, 2, {{"ST_2", 99.99}});
    agente("002", AG1);
    agente("003", AG2);
    riga("002", AG1, 3, {{"ST_2", 10.0}});
    riga("003", AG2, 4, {{"ST_3", 7.5}});
    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        stato.FlagNonTroncati = modo;
        deposito.righe.clear();
        sezioneST();
        auto imp = [&](const char *troncato, const char *decimali) { return R16(q(modo == 0 ? troncato : decimali)); };
        const QStringList attesi{
            // Own rows: no ST001001; row 1 at rigo 002: period MMYYYY, amounts > 0 only (ST_3 0 and ST_4 Null
            // write nothing), texts, treasury "1", region zero-padded to 2.
            recordAtteso(testa(QStringLiteral("E"), 1, false),
                         {{"ST002001", R16("012002")}, {"ST002002", imp("1234", "1234,56")},
                          {"ST002005", imp("1234", "1234,56")}, {"ST002007", L16("ACCONTO IRP")},
                          {"ST002008", L16("A")}, {"ST002009", L16("1001")}, {"ST002010", R16("1")},
                          {"ST002011", R16("05")},
                          // row 2 at rigo 003: 99,99 truncated is 99.
                          {"ST003001", R16("022002")}, {"ST003002", imp("99", "99,99")}, {"ST003009", L16("1002")}}),
            // First linked company (lower CFS): a new module opening with its code.
            recordAtteso(testa(QStringLiteral("E"), 2, false),
                         {{"ST001001", L16(AG1)}, {"ST002001", R16("032002")}, {"ST002002", imp("10", "10,00")},
                          {"ST002009", L16("1003")}}),
            // Second linked company: its own module and code element.
            recordAtteso(testa(QStringLiteral("E"), 3, false),
                         {{"ST001001", L16(AG2)}, {"ST002001", R16("042002")}, {"ST002003", imp("7", "7,50")},
                          {"ST002009", L16("1004")}}),
        };
        ASSERT_EQ(record().size(), attesi.size());
        for (int i = 0; i < attesi.size(); ++i)
            EXPECT_EQ(record()[i], attesi[i]) << "record " << i;
    }
}

TEST_F(RecordE, DodiciRighePerModulo)
{
    righe("001", CFD, 1, 12);
    sezioneST();
    auto m = moduli();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].first, 1);
    EXPECT_EQ(righi(m[0].second), daA(2, 13));

    deposito.righe.clear();
    riga("001", CFD, 13);
    sezioneST();
    m = moduli();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].first, 2);
    EXPECT_EQ(m[1].second, QStringList{QStringLiteral("ST002001")} << QStringLiteral("ST002009"));
}

TEST_F(RecordE, CinqueProprieEQuindiciDiUnSostituto)
{
    righe("001", CFD, 1, 5);
    agente("002", AG1);
    righe("002", AG1, 6, 20);
    sezioneST();
    const auto m = moduli();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].first, 1);
    EXPECT_EQ(righi(m[0].second), daA(2, 6));
    EXPECT_EQ(m[1].first, 2);
    EXPECT_EQ(m[1].second.first(), QStringLiteral("ST001001"));
    EXPECT_EQ(righi(m[1].second), daA(1, 13));
    EXPECT_EQ(m[2].first, 3);
    EXPECT_EQ(righi(m[2].second), daA(2, 4));   // no ST001001 again
}

TEST_F(RecordE, SoloRigheDiUnSostituto)
{
    agente("002", AG1);
    righe("002", AG1, 1, 2);
    sezioneST();
    const auto m = moduli();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].first, 1);
    EXPECT_EQ(m[0].second.first(), QStringLiteral("ST001001"));
}

// A linked company registered under the declarant's own fiscal code is a
// company of its own: its module opens with its code element, the
// declarant's code, whether the declarant has rows before it or not, and
// its rows filed with an empty CFS go with it.
TEST_F(RecordE, DittaCollegataColCodiceDelDichiaranteApreIlSuoModulo)
{
    for (const bool proprie : {true, false}) {
        SCOPED_TRACE(proprie ? "con righe del dichiarante" : "senza righe del dichiarante");
        db().execute(QStringLiteral("DELETE FROM QUADROST"));
        db().execute(QStringLiteral("DELETE FROM ANAGSOSTITUTI"));
        deposito.righe.clear();
        if (proprie)
            righe("001", CFD, 1, 2);
        agente("002", CFD);
        agente("003", AG1);
        riga("002", CFD, 3);
        {
            // Filed with an empty CFS, as an earlier release stored it: no
            // company's key.
            kv::test::RigheFuoriRegola vecchia(db());
            riga("002", QString(), 4);
            vecchia.commit();
        }
        riga("003", AG1, 5);
        sezioneST();
        const auto m = moduli();
        ASSERT_EQ(m.size(), proprie ? 3u : 2u);
        if (proprie)
            EXPECT_EQ(righi(m[0].second), daA(2, 3));
        // The linked companies in the order of their fiscal codes: AG1's,
        // then the one under the declarant's code, with both its rows.
        const int ultimo = int(m.size()) - 1;
        EXPECT_TRUE(record()[ultimo - 1].contains(QStringLiteral("ST001001") + L16(AG1)));
        EXPECT_EQ(m[size_t(ultimo)].second.first(), QStringLiteral("ST001001"));
        EXPECT_EQ(righi(m[size_t(ultimo)].second), daA(1, 3));
        EXPECT_TRUE(record()[ultimo].contains(QStringLiteral("ST001001") + L16(CFD)))
            << qPrintable(record().join(QLatin1Char('\n')));
    }
}

// The declarant's rows selected by its own key alone come out as the
// company's selection gives them, rows of equal period and tax code
// included; a row of the declarant filed with an empty CFS leaves the key's
// selection aside for the company's, which takes it.
TEST_F(RecordE, RigheDelDichiaranteSottoLaChiaveComeNellaSelezioneDellaDitta)
{
    const db::TableInfo &quadro = db().tableInfo(QStringLiteral("QUADROST"));
    const QString ditta = scrittura::selezioneQuadroST(quadro);
    const QString chiave = scrittura::selezioneQuadroSTChiave(quadro);
    const db::Params proprie{QStringLiteral("001"), CFD, CFD, QStringLiteral("001")};
    const auto scrivi = [&](const QString &sql) {
        deposito.righe.clear();
        stato.NumeroModulo = 0;
        auto r = db().openCursor(sql, proprie);
        if (r->next())
            scrittura::MODQUADROST(c, *r);
        c.CHIUDIRECORD();
        return record();
    };
    // The periods written, in the file's order.
    const auto periodi = [&] {
        QStringList p;
        for (const RecordDiProva &r : deposito.righe)
            for (const auto &e : elementi(r.campo))
                if (e.first.mid(5, 3) == QLatin1String("001") && e.first.mid(2, 3) != QLatin1String("001"))
                    p << e.second.trimmed();
        return p;
    };
    agente("002", AG1);
    const QStringList mesi{QStringLiteral("012003"), QStringLiteral("022003"), QStringLiteral("032003")};
    const QStringList tributi{QStringLiteral("1001"), QStringLiteral("2003")};
    std::mt19937 rng(1101);
    for (int giro = 0; giro < 40; ++giro) {
        SCOPED_TRACE(giro);
        db().execute(QStringLiteral("DELETE FROM QUADROST"));
        const int n = 1 + int(rng() % 30);
        int delDichiarante = 0;
        bool cfsVuoto = false;
        for (int k = 1; k <= n; ++k) {
            const kv::test::ArchivioDiProva::Campi campi{{"ST_1", mesi[int(rng() % 3)]},
                                                         {"ST_10", tributi[int(rng() % 2)]},
                                                         {"ST_2", double(1 + rng() % 100000) / 100.0}};
            switch (rng() % 8) {
            case 0: {
                kv::test::RigheFuoriRegola vecchia(db());
                riga("001", rng() % 2 ? QString() : QStringLiteral("   "), k, campi);
                vecchia.commit();
                cfsVuoto = true;
                ++delDichiarante;
                break;
            }
            case 1: riga("002", AG1, k, campi); break;
            default: riga("001", CFD, k, campi); ++delDichiarante;
            }
        }
        const bool sottoLaChiave = scrittura::proprieSottoLaChiave(c, QStringLiteral("001"), CFD);
        EXPECT_EQ(sottoLaChiave, !cfsVuoto);
        const QStringList attesi = scrivi(ditta);
        const QStringList p = periodi();
        EXPECT_EQ(p.size(), delDichiarante);
        EXPECT_TRUE(std::is_sorted(p.begin(), p.end())) << qPrintable(p.join(QLatin1Char(' ')));
        if (sottoLaChiave)
            EXPECT_EQ(scrivi(chiave), attesi);
    }
}

TEST_F(RecordE, RigaVuotaUsaIlSuoRigo)
{
    riga("001", CFD, 1, {{"ST_1", ""}, {"ST_10", ""}, {"ST_2", 0.0}, {"ST_12", "0"}, {"ST_13", "00"}});
    riga("001", CFD, 2);
    sezioneST();
    const auto m = moduli();
    ASSERT_EQ(m.size(), 1u);
    // The empty row sorts first and keeps rigo 002; the next goes to 003.
    EXPECT_EQ(m[0].second, QStringList{QStringLiteral("ST003001")} << QStringLiteral("ST003009"));
}

TEST_F(RecordE, DodiciRighePieneInDueRecord)
{
    for (int n = 1; n <= 12; ++n)
        riga("001", CFD, n,
             {{"ST_2", 1.0}, {"ST_3", 2.0}, {"ST_4", 3.0}, {"ST_5", 4.0}, {"ST_6", 5.0}, {"ST_7", "N"}, {"ST_8", "E"},
              {"ST_12", "1"}, {"ST_13", "12"}});
    sezioneST();
    ASSERT_EQ(deposito.righe.size(), 2u);
    EXPECT_EQ(elementi(deposito.righe[0].campo).size(), 75u);
    EXPECT_EQ(elementi(deposito.righe[1].campo).size(), 57u);
    EXPECT_EQ(deposito.righe[0].campo.left(kLunghezzaTesta), deposito.righe[1].campo.left(kLunghezzaTesta));
    EXPECT_EQ(deposito.righe[1].campo.mid(17, 8), QStringLiteral("00000001"));
}

TEST_F(RecordE, ImportoIllegibileFermaIlQuadro)
{
    riga("001", CFD, 1, {{"ST_2", "12a"}});
    try {
        sezioneST();
        FAIL() << "no failure";
    } catch (const ErroreScrittore &e) {
        EXPECT_EQ(e.numero, 13);
        EXPECT_EQ(e.testoFisso, QStringLiteral("Creazione quadro ST - Contattare Trevalon servizi"));
        EXPECT_EQ(e.campo, QStringLiteral("ST_2 (elemento ST002002)"));
    }
    EXPECT_TRUE(deposito.righe.empty());
}

TEST_F(RecordE, CampoMancanteNelleRigheFermaIlQuadro)
{
    // Rows selected without ST_7: the field is named in the failure, the
    // fields before it were read from their own columns.
    riga("001", CFD, 1, {{"ST_2", "12"}});
    auto righe = db().openCursor(QStringLiteral("SELECT CODAZI, CFD, CFS, SEQ, ST_1, ST_2, ST_3, ST_4, ST_5, ST_6, ST_8, "
                                                "ST_10, ST_12, ST_13 FROM QUADROST"));
    ASSERT_TRUE(righe->next());
    stato.NumeroModulo = 0;
    try {
        scrittura::MODQUADROST(c, *righe);
        FAIL() << "no failure";
    } catch (const ErroreScrittore &e) {
        EXPECT_EQ(e.numero, 3265);
        EXPECT_EQ(e.descrizione, QStringLiteral("Campo ST_7 non trovato."));
        EXPECT_EQ(e.testoFisso, QStringLiteral("Creazione quadro ST - Contattare Trevalon servizi"));
    }
    EXPECT_TRUE(c.RecordCorrente().contains(QStringLiteral("ST002002") + R16("12")));
    EXPECT_TRUE(deposito.righe.empty());
}

} // namespace
