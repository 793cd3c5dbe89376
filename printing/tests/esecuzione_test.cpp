// Staging, module counts and the two print runs on a recording printer.
#include "archiviostampa.h"
#include "printing/esecuzione.h"
#include "testsupport/dacompletare.h"

#include "platform/ui/qtprinter.h"
#include "contenimento.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <cerrno>

using namespace kv;
using namespace kv::test;

namespace {

using Kind = RecordingPrinter::Item::Kind;

class Esecuzione : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.db().makePrivate(q("TABAPPOSTAMPA"));
        run.vista.modulo = [this](const QString &t, bool) {
            if (!t.isEmpty())
                progressi << t;
        };
    }
    ArchivioStampa a;
    RecordingPrinter stampante;
    StatoStampa stato;
    ImmaginiModuli immagini = immaginiDiProva();
    ScriptedMessages messaggi;
    Preparazione prep{a.db(), stato};
    EsecuzioneStampa run{a.db(), stato, immagini, messaggi, q("Titolo")};
    QStringList progressi;

    QString riga1() { return rigaDichiarazione(q("001"), CFD1, q("ROSSI"), q("MARIO"), QString(), q("M")); }
    QString riga2() { return rigaDichiarazione(q("002"), CFD2, QString(), QString(), q("BETA SRL"), QString()); }

    std::vector<std::vector<QVariant>> appoggio()
    {
        std::vector<std::vector<QVariant>> r;
        auto qy = a.db().openQuery(q("SELECT ncomunicaz, CFP, NCERTIF FROM TABAPPOSTAMPA ORDER BY rowid"));
        for (; !qy->eof(); qy->moveNext())
            r.push_back({QVariant(qlonglong(qy->field(0).toInt())), qy->text(q("CFP")), qy->text(q("NCERTIF"))});
        return r;
    }
    // The jobs as the printer saw them: each job's texts in order, and
    // whether it was sent (true) or cancelled.
    std::vector<std::pair<QStringList, bool>> lavori() const
    {
        std::vector<std::pair<QStringList, bool>> r;
        QStringList correnti;
        for (const auto &i : stampante.items()) {
            if (i.kind == Kind::Text)
                correnti << i.text;
            if (i.kind == Kind::EndDoc || i.kind == Kind::KillDoc) {
                r.push_back({correnti, i.kind == Kind::EndDoc});
                correnti.clear();
            }
        }
        return r;
    }
    QString segno(int seq) { return a.campo(q("QUADROLDIP1"), q("LDIP1_57"), q("SEQ = ?"), {seq}).toText(); }
    // Three self-employment certifications of return 001, of one fee payee,
    // as the single-return list shows them, the run set on their kind.
    QStringList treAutonomiNellaLista()
    {
        a.frontespizio(q("001"), CFD1);
        a.percettoreParcelle(CFP1, {{"APARC_1", "BIANCHI"}});
        for (int seq = 1; seq <= 3; ++seq)
            a.certificatoAut(q("001"), CFD1, CFD1, CFP1, seq);
        stato.dadovetutti = 1;
        const QStringList righe = prep.ESTRAILAVAUT(riga1());
        stato.dadovesingolo = 1;
        return righe;
    }
};

TEST_F(Esecuzione, ModuliDelQuadroST)
{
    a.frontespizio(q("001"), CFD1);
    a.sostituto(q("007"), CFS1, q("001"));
    a.sostituto(q("008"), CFP2, q("001"));
    for (int i = 1; i <= 13; ++i)
        a.rigaST(q("001"), CFD1, CFD1, i);
    for (int i = 1; i <= 12; ++i)
        a.rigaST(q("007"), CFD1, CFS1, 100 + i);
    prep.calcola_moduli(riga1(), q("QUADROST"));
    EXPECT_EQ(stato.nmodulotot, 3);
    // 24 rows alone: 2; the lower-case name counts the same.
    {
        db::Transaction t(a.db());
        a.db().execute(q("DELETE FROM QUADROST WHERE CODAZI <> '001'"));
        a.db().execute(q("DELETE FROM ANAGSOSTITUTI"));
        t.commit();
    }
    for (int i = 14; i <= 24; ++i)
        a.rigaST(q("001"), CFD1, CFD1, i);
    stato.nmodulotot = 0;
    prep.calcola_moduli(riga1(), q("quadrost"));
    EXPECT_EQ(stato.nmodulotot, 2);
    // No rows and no linked companies: the total stays as it was.
    stato.nmodulotot = 0;
    prep.calcola_moduli(riga2(), q("QUADROLAUT"));
    EXPECT_EQ(stato.nmodulotot, 0);
}

TEST_F(Esecuzione, StagingDipendentiModuliECertificati)
{
    a.frontespizio(q("001"), CFD1);
    a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_2", "LAURA"}, {"PERC_11", "D"}});
    a.percettore(q("001"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_2", "GIUSEPPE"}, {"PERC_11", "X"}});
    a.percettore(q("001"), q("ZZZZZZ00A00Z000Z"), {{"PERC_1", "EREDE"}, {"PERC_11", "E"}, {"PERC_13", CFP2}});
    a.percettore(q("001"), q("AAAAAA00A00A000A"), {{"PERC_1", "SENZATIPO"}});
    for (int seq : {3, 1, 2})
        a.certificatoDip(q("001"), CFD1, CFD1, CFP1, seq, {{"LDIP1_57", seq == 2 ? "S" : " "}});
    a.certificatoDip(q("001"), CFD1, CFD1, CFP2, 4);
    a.certificatoDip(q("001"), CFD1, CFD1, q("ZZZZZZ00A00Z000Z"), 5);
    a.certificatoDip(q("001"), CFD1, CFD1, q("AAAAAA00A00A000A"), 6);
    // A linked company whose first payee is the declarant's last: same module.
    a.sostituto(q("007"), CFS1, q("001"));
    a.percettore(q("007"), q("ZZZZZZ00A00Z000Z"), {{"PERC_1", "EREDE"}, {"PERC_2", "DUE"}, {"PERC_11", "D"}});
    a.certificatoDip(q("007"), CFD1, CFS1, q("ZZZZZZ00A00Z000Z"), 7);

    stato.dadovetutti = 1;
    const QStringList righe = prep.ESTRAILAVDIP(riga1());
    const auto r = appoggio();
    ASSERT_EQ(r.size(), 6u);
    const int moduli[] = {1, 1, 1, 2, 3, 3};
    const char *cfp[] = {"BNCLRA80A41F205G", "BNCLRA80A41F205G", "BNCLRA80A41F205G", "VRDGPP75C15L219H",
                         "ZZZZZZ00A00Z000Z", "ZZZZZZ00A00Z000Z"};
    const char *certif[] = {"0000000000000001", "0000000000000002", "0000000000000003", "0000000000000001",
                            "0000000000000001", "0000000000000002"};
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i][0].toInt(), moduli[i]) << i;
        EXPECT_EQ(r[i][1].toString(), QString::fromLatin1(cfp[i])) << i;
        EXPECT_EQ(r[i][2].toString(), QString::fromLatin1(certif[i])) << i;
    }
    EXPECT_EQ(stato.nmodulotot, 3);
    ASSERT_EQ(righe.size(), 6);
    // One payee's certifications in the order they were entered (SEQ 1, 2, 3).
    EXPECT_EQ(righe[0].mid(223, 10), q("0000000001"));
    EXPECT_EQ(righe[1].mid(223, 10), q("0000000002"));
    EXPECT_EQ(righe[0].mid(6, 1), q("N"));
    EXPECT_EQ(righe[1].mid(6, 1), q("S"));
    EXPECT_EQ(righe[0].mid(15, 10), q("0000000001"));
    EXPECT_EQ(righe[0].mid(47, 45).trimmed(), q("BIANCHI LAURA"));
    EXPECT_EQ(righe[4].mid(92, 70).trimmed(), QString());
    EXPECT_EQ(righe[5].mid(92, 12), q(" Az.pres.001"));
    EXPECT_EQ(righe[5].mid(104, 58).trimmed(), QString());
    EXPECT_EQ(righe[5].mid(172, 3), q("007"));
    EXPECT_EQ(righe[5].mid(191, 16), CFS1);
    EXPECT_EQ(righe[5].mid(233, 10), q("0000000002"));
    for (const QString &l : righe)
        EXPECT_EQ(l.size(), 243);

    // The all-returns mode lists nothing; a second staging replaces the rows.
    stato.dadovetutti = 0;
    EXPECT_TRUE(prep.ESTRAILAVDIP(riga2()).isEmpty());
    EXPECT_TRUE(appoggio().empty());
}

// Each payee is followed by the heirs whose PERC_13 the archive finds equal
// to his code: random payees and heirs over a few awkward keys (blanks at
// the end or the start, other case, digits, letters beyond ASCII, empty,
// null, bytes), staged as a selection of the heirs a payee stages them.
TEST_F(Esecuzione, StagingDipendentiEredeDopoIlSuoPercettore)
{
    const QStringList chiavi = {q("RSS"), q("RSS "), q("RSS   "), q("rss"), q(" RSS"), q("0123"), q("123"),
                                q("\u00c0BC"), q("\u00c0BC "), q("VRD"), q("VRD  "), QString()};
    std::mt19937 caso(770);
    const auto uno = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(caso)); };
    int seq = 0;
    a.frontespizio(q("001"), CFD1);
    a.frontespizio(q("002"), CFD2);
    for (int giro = 0; giro < 6; ++giro) {
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "PERCETTORI"})
            a.db().execute(q("DELETE FROM %1").arg(QLatin1String(t)));
        // Heirs whose deceased is no payee of the company, by any key: an
        // older archive's rows, which the archive's rule now refuses.
        RigheFuoriRegola fuori(a.db());
        std::set<QString> presi; // the payees' codes, as the unique key tells them apart
        for (int i = 0; i < 40; ++i) {
            const bool erede = uno(2) == 0;
            QString cfp = chiavi[uno(int(chiavi.size()))];
            if (uno(3) == 0 || cfp.isEmpty())
                cfp = q("P%1").arg(i) + (uno(2) ? q(" ") : QString());
            if (!presi.insert(trimTrailingBlanks(cfp).toString()).second)
                continue;
            const QString tipo = erede ? (uno(4) == 0 ? q("E ") : q("E")) : (uno(4) == 0 ? q("e") : q("D"));
            const int k = uno(int(chiavi.size()) + 2);
            if (k < chiavi.size())
                a.db().execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_11, PERC_13) VALUES ('001', ?, ?, ?, ?)"),
                               {cfp, q("N%1").arg(i), tipo, chiavi[k].isNull() ? db::Value() : db::Value(chiavi[k])});
            else // bytes in the key, equal to no text
                a.db().execute(q("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_11, PERC_13) VALUES ('001', ?, ?, ?, "
                                 "CAST(? AS BLOB))"),
                               {cfp, q("N%1").arg(i), tipo, chiavi[uno(int(chiavi.size()) - 1)]});
            for (int c = uno(3); c > 0; --c)
                a.certificatoDip(q("001"), CFD1, CFD1, cfp, ++seq);
        }
        // A payee of another company with a code his heirs could take.
        a.percettore(q("002"), q("RSS"), {{"PERC_11", "D"}});
        a.certificatoDip(q("001"), CFD1, CFD1, q("RSS"), ++seq);
        fuori.commit();

        // The order the archive gives: each payee, then each of his heirs
        // as a selection of them finds them; each with his certifications.
        QStringList attesi;
        const auto certificati = [&](const db::Value &cfp) {
            auto c = a.db().openQuery(q("SELECT CFP, SEQ FROM QUADROLDIP1 WHERE CODAZI = '001' AND CFD = ? AND CFS = ? AND "
                                        "CFP = ? ORDER BY CFP, SEQ"),
                                      {CFD1, CFD1, cfp});
            for (; !c->eof(); c->moveNext())
                attesi << c->text(q("CFP")) + q("|") + c->text(q("SEQ"));
        };
        // "e" is an heir as "E" is, as the submission file's run has it.
        auto p = a.db().openQuery(q("SELECT CFP FROM PERCETTORI WHERE UPPER(TRIM(PERC_11)) <> 'E' AND CODAZI = '001' "
                                    "ORDER BY CODAZI, CFP"));
        int eredi = 0;
        for (; !p->eof(); p->moveNext()) {
            certificati(p->field(q("CFP")));
            auto e = a.db().openQuery(q("SELECT CFP FROM PERCETTORI WHERE UPPER(TRIM(PERC_11)) = 'E' AND CODAZI = '001' "
                                        "AND PERC_13 = ? ORDER BY CODAZI, CFP"),
                                      {p->field(q("CFP"))});
            for (; !e->eof(); e->moveNext(), ++eredi)
                certificati(e->field(q("CFP")));
        }

        stato.dadovetutti = 0;
        prep.ESTRAILAVDIP(riga1());
        QStringList staged;
        auto r = a.db().openQuery(q("SELECT CFP, SEQ FROM TABAPPOSTAMPA ORDER BY rowid"));
        for (; !r->eof(); r->moveNext())
            staged << r->text(q("CFP")) + q("|") + r->text(q("SEQ"));
        EXPECT_EQ(staged, attesi) << "giro " << giro << ", eredi " << eredi;
        EXPECT_GT(eredi, 0) << "giro " << giro;
    }
}

TEST_F(Esecuzione, DuePostazioniPreparanoOgnunaNelSuoAppoggio)
{
    a.frontespizio(q("001"), CFD1);
    a.frontespizio(q("002"), CFD2);
    a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 1);
    a.percettore(q("002"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("002"), CFD2, CFD2, CFP2, 2);
    a.certificatoDip(q("002"), CFD2, CFD2, CFP2, 3);
    // Another workstation on the same archive, whose handle nobody made
    // private beforehand: the staging class does it.
    ArchivioDiProva altra(a.percorso());
    StatoStampa statoAltro;
    Preparazione prepAltra(altra.db(), statoAltro);
    prepAltra.ESTRAILAVDIP(riga2());
    prep.ESTRAILAVDIP(riga1());
    prepAltra.ESTRAILAVDIP(riga2());
    const auto r = appoggio();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][1].toString(), CFP1);
    EXPECT_EQ(altra.db().scalar(q("SELECT group_concat(SEQ) FROM TABAPPOSTAMPA")).toText(), q("2,3"));
    EXPECT_EQ(a.db().scalar(q("SELECT count(*) FROM main.TABAPPOSTAMPA")).toInt(), 0);
}

// A run's marks written together, table after table and back: each in its
// own table and field, nothing else marked.
TEST_F(Esecuzione, SegniDiPiuTabelleInUnaScrittura)
{
    a.frontespizio(q("001"), CFD1);
    a.percettore(q("001"), CFP1);
    a.percettoreParcelle(CFP2);
    for (int seq : {1, 2, 5})
        a.certificatoDip(q("001"), CFD1, CFD1, CFP1, seq);
    for (int seq : {3, 4})
        a.certificatoAut(q("001"), CFD1, CFD1, CFP2, seq);
    const auto dip = [](int seq) {
        return SegnoStampato{q("QUADROLDIP1"), q("LDIP1_57"), {q("001"), CFD1, CFD1, CFP1, seq}, {}};
    };
    const auto aut = [](int seq) {
        return SegnoStampato{q("QUADROLAUT"), q("LAUT_14"), {q("001"), CFD1, CFD1, CFP2, seq}, {}};
    };
    std::vector<SegnoStampato> segni = {dip(1), aut(3), dip(2)};
    scriviSegni(a.db(), segni);
    EXPECT_TRUE(segni.empty());
    EXPECT_EQ(segno(1), q("S"));
    EXPECT_EQ(segno(2), q("S"));
    EXPECT_EQ(segno(5), q("N"));
    const auto segnoAut = [&](int seq) { return a.campo(q("QUADROLAUT"), q("LAUT_14"), q("SEQ = ?"), {seq}).toText(); };
    EXPECT_EQ(segnoAut(3), q("S"));
    EXPECT_EQ(segnoAut(4), q("N"));
}

TEST_F(Esecuzione, StagingAutonomi)
{
    a.frontespizio(q("001"), CFD2);
    a.percettoreParcelle(CFP1, {{"APARC_1", "BIANCHI"}, {"APARC_2", "LAURA"}});
    a.certificatoAut(q("001"), CFD2, CFD2, CFP1, 1, {{"LAUT_14", "S"}});
    a.certificatoAut(q("001"), CFD2, CFD2, CFP1, 2);
    {
        // No fee payee, as only an older archive keeps it: staged, no line.
        RigheFuoriRegola fuori(a.db());
        a.certificatoAut(q("001"), CFD2, CFD2, CFP2, 3);
        fuori.commit();
    }
    a.sostituto(q("007"), CFS1, q("001"));
    a.certificatoAut(q("007"), CFD2, CFS1, CFP1, 4);
    stato.dadovetutti = 1;
    const QStringList righe = prep.ESTRAILAVAUT(rigaDichiarazione(q("001"), CFD2, QString(), QString(), q("X"), QString()));
    const auto r = appoggio();
    ASSERT_EQ(r.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r[size_t(i)][0].toInt(), i + 1);
    EXPECT_EQ(stato.nmodulotot, 4);
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0].mid(6, 1), q("S"));
    EXPECT_EQ(righe[1].mid(6, 1), q("N"));
    EXPECT_EQ(righe[2].mid(15, 10), q("0000000004"));
    EXPECT_EQ(righe[2].mid(92, 12), q(" Az.pres.001"));
    // The linked company's CFD filled to sixteen, the declarant's as stored.
    EXPECT_EQ(a.db().scalar(q("SELECT CFD FROM TABAPPOSTAMPA WHERE ncomunicaz = 4")).toText(), q("01234567890     "));
    EXPECT_EQ(a.db().scalar(q("SELECT CFD FROM TABAPPOSTAMPA WHERE ncomunicaz = 1")).toText(), q("01234567890"));
    EXPECT_EQ(righe[2].mid(175, 16), q("01234567890     "));
    for (const QString &l : righe)
        EXPECT_EQ(l.size(), 233);
}

TEST_F(Esecuzione, OrdineDeiLavoriFrontespizioEST)
{
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
    a.sostituto(q("007"), CFS1, q("001"));
    a.sostituto(q("008"), CFP2, q("001"));
    a.rigaST(q("001"), CFD1, CFD1, 1, {{"ST_7", "DICH1"}});
    a.rigaST(q("007"), CFD1, CFS1, 2, {{"ST_7", "SOC1"}});
    a.rigaST(q("008"), CFD1, CFP2, 3, {{"ST_7", "SOC2"}});
    a.rigaST(q("002"), CFD2, CFD2, 4, {{"ST_7", "DICH2"}});
    EXPECT_EQ(run.STAMPATUTTI(stampante, {riga1(), riga2()}, {true, false, false, true, false}),
              EsecuzioneStampa::Esito::Conclusa);
    const auto l = lavori();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_TRUE(l[0].first.contains(q("ROSSI")));
    EXPECT_TRUE(l[1].first.contains(q("DICH1")));
    EXPECT_TRUE(l[2].first.contains(q("SOC1")));
    EXPECT_TRUE(l[3].first.contains(q("SOC2")));
    EXPECT_TRUE(l[4].first.contains(q("BETA SRL")));
    EXPECT_TRUE(l[5].first.contains(q("DICH2")));
    for (const auto &j : l)
        EXPECT_TRUE(j.second);
    // No job starts with an empty sheet: one page each but the cover's two.
    int nuovePagine = 0;
    for (const auto &i : stampante.items())
        nuovePagine += i.kind == Kind::NewPage;
    EXPECT_EQ(nuovePagine, 2);
    EXPECT_EQ(stampante.runsStarted(), 1);
    EXPECT_EQ(stampante.runsEnded(), 1);
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata")});
    EXPECT_EQ(progressi.filter(q("Modulo")), QStringList({q("Modulo in stampa n.1 di 3"), q("Modulo in stampa n.2 di 3"),
                                                          q("Modulo in stampa n.3 di 3"), q("Modulo in stampa n.1 di 1")}));
}

TEST_F(Esecuzione, ControlliPrimaDellaStampa)
{
    EXPECT_EQ(run.STAMPATUTTI(stampante, {}, {true, true, true, true, true}), EsecuzioneStampa::Esito::Rifiutata);
    EXPECT_EQ(run.STAMPATUTTI(stampante, {riga1()}, {false, false, false, false, false}),
              EsecuzioneStampa::Esito::Rifiutata);
    stampante.setTractorFeed(true);
    messaggi.answer(Answer::No);
    EXPECT_EQ(run.STAMPATUTTI(stampante, {riga1()}, {true, false, false, false, false}),
              EsecuzioneStampa::Esito::Rifiutata);
    ASSERT_EQ(messaggi.shown().size(), 3u);
    EXPECT_EQ(messaggi.shown()[0].text, q("ATTENZIONE !!! Nessuna dichiarazione selezionata. Impossibile Stampare"));
    EXPECT_EQ(messaggi.shown()[1].text, q("ATTENZIONE !! Selezionare almeno un quadro da stampare"));
    EXPECT_TRUE(messaggi.shown()[2].text.endsWith(q("\r\rVuoi continuare ugualmente ?")));
    EXPECT_EQ(stampante.jobsStarted(), 0);
}

TEST_F(Esecuzione, QuadroSXVuotoOSoloUnaScelta)
{
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.rigaSX(q("001"), CFD1, q("001"), {{"SX_1", "0"}, {"SX_2", "0,00"}, {"SX_8", "0"}});
    a.rigaSX(q("001"), CFD1, q("002"), {{"SX_2", ""}});
    run.STAMPATUTTI(stampante, {riga1()}, {false, false, false, false, true});
    EXPECT_EQ(stampante.jobsStarted(), 0);
    EXPECT_TRUE(messaggi.shown().empty());

    a.db().execute(q("UPDATE QUADROSX SET SX_8 = '1' WHERE SEQ = '001'"));
    run.STAMPATUTTI(stampante, {riga1()}, {false, false, false, false, true});
    EXPECT_EQ(stampante.jobsEnded(), 1);
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata")});
}

TEST_F(Esecuzione, QuadroSXTestoNonNumerico)
{
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.rigaSX(q("001"), CFD1, q("001"), {{"SX_1", "10"}});
    a.rigaSX(q("001"), CFD1, q("005"), {{"SX_3", "12.5"}});
    run.STAMPATUTTI(stampante, {riga1()}, {false, false, false, false, true});
    ASSERT_EQ(messaggi.shown().size(), 1u);
    const QString t = messaggi.shown()[0].text;
    EXPECT_TRUE(t.startsWith(q("Errore N.13\r"))) << t;
    EXPECT_TRUE(t.contains(q("001")) && t.contains(CFD1) && t.contains(q("rigo 005")) && t.contains(q("12.5"))) << t;
    EXPECT_EQ(stampante.jobsEnded(), 0);
}

// The texts and pictures a printer drew before its first job ended.
int disegniDelPrimoLavoro(const RecordingPrinter &p)
{
    int n = 0;
    for (const auto &i : p.items()) {
        if (i.kind == Kind::EndDoc)
            break;
        n += i.kind == Kind::Text || i.kind == Kind::Picture;
    }
    return n;
}

class EsecuzioneDipendenti : public Esecuzione {
protected:
    void SetUp() override
    {
        Esecuzione::SetUp();
        a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
        a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
        a.percettore(q("001"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
        a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 1);
        a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 2);
        a.certificatoDip(q("001"), CFD1, CFD1, CFP2, 3);
    }
};

TEST_F(EsecuzioneDipendenti, SegniDopoLaFineDelLavoro)
{
    // The printer fails for good while the second certification prints:
    // the first job ended (marked), the second was cancelled (not marked).
    RecordingPrinter prova;
    run.STAMPATUTTI(prova, {riga1()}, {false, true, false, false, false});
    const int disegniPrimo = disegniDelPrimoLavoro(prova);
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
    messaggi.clear();
    stampante.failAfter(disegniPrimo + 5);
    EXPECT_THROW(run.STAMPATUTTI(stampante, {riga1()}, {false, true, false, false, false}), FineProgramma);
    EXPECT_EQ(stampante.jobsEnded(), 1);
    EXPECT_EQ(stampante.jobsKilled(), 1);
    EXPECT_EQ(segno(1), q("S"));
    EXPECT_EQ(segno(2), q("N"));
    EXPECT_EQ(segno(3), q("N"));
    EXPECT_EQ(stampante.runsCancelled(), 1);
    // The failure, then, before the program ends, what is on paper and
    // every certification that is not, with the failure.
    const QString motivo = q(" (ditta 001): stampa interrotta dall'errore N.484 (La stampante non risponde)");
    EXPECT_EQ(messaggi.texts(),
              (QStringList{q("Errore N.484\rNessuna stampante installata non e' possibile proseguire"),
                           q("Stampa interrotta dall'errore.\r\rCertificazioni segnate come stampate: 1\r"
                             "lavoro dipendente ") + CFP1 + q(" n. 1\r\rCertificazioni non stampate: 2\r"
                             "lavoro dipendente ") + CFP1 + q(" BIANCHI n. 2") + motivo + q("\rlavoro dipendente ") +
                               CFP2 + q(" VERDI n. 3") + motivo}));
}

// The printer gone at the run's first drawing, the cover page: before the
// program ends, the certifications of the employment section the run never
// reached are named, each with the failure.
TEST_F(EsecuzioneDipendenti, StampanteAssenteAllInizioNominaOgniCertificazione)
{
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
    stampante.failAfter(0);
    EXPECT_THROW(run.STAMPATUTTI(stampante, {riga1()}, {true, true, false, false, false}), FineProgramma);
    EXPECT_EQ(stampante.jobsEnded(), 0);
    const QString motivo = q(" (ditta 001): stampa interrotta dall'errore N.484 (La stampante non risponde)");
    EXPECT_EQ(messaggi.texts(),
              (QStringList{q("Errore N.484\rNessuna stampante installata non e' possibile proseguire"),
                           q("Stampa interrotta dall'errore.\r\rNessuna certificazione segnata come stampata.\r\r"
                             "Certificazioni non stampate: 3\rlavoro dipendente ") + CFP1 + q(" BIANCHI n. 1") + motivo +
                               q("\rlavoro dipendente ") + CFP1 + q(" BIANCHI n. 2") + motivo + q("\rlavoro dipendente ") +
                               CFP2 + q(" VERDI n. 3") + motivo}));
    for (int seq : {1, 2, 3})
        EXPECT_EQ(segno(seq), q("N")) << seq;
}

// A printer that holds the run's jobs for its end, as a PDF file does.
class StampanteCheTiene : public RecordingPrinter {
public:
    bool holdsJobsUntilRunEnds() const override { return runOpen(); }
};

// On a PDF file a certification counts as printed only when the run's file
// is written: a run the printer failure ends marks none of its certifications.
TEST_F(EsecuzioneDipendenti, SuFilePdfISegniAttendonoLaFineDellEsecuzione)
{
    StampanteCheTiene prova;
    run.STAMPATUTTI(prova, {riga1()}, {false, true, false, false, false});
    const int disegniPrimo = disegniDelPrimoLavoro(prova);
    EXPECT_EQ(prova.runsEnded(), 1);
    for (int seq : {1, 2, 3})
        EXPECT_EQ(segno(seq), q("S")) << seq;

    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
    StampanteCheTiene guasta;
    guasta.failAfter(disegniPrimo + 5);
    EXPECT_THROW(run.STAMPATUTTI(guasta, {riga1()}, {false, true, false, false, false}), FineProgramma);
    EXPECT_EQ(guasta.jobsEnded(), 1);
    EXPECT_EQ(guasta.runsCancelled(), 1);
    EXPECT_EQ(guasta.runsEnded(), 0);
    for (int seq : {1, 2, 3})
        EXPECT_EQ(segno(seq), q("N")) << seq;
    // The first certification's job had ended, but the run's file is never
    // written: none is on paper, and the closing message says so of each.
    const QString fine = messaggi.texts().last();
    EXPECT_TRUE(fine.startsWith(q("Stampa interrotta dall'errore.\r\rNessuna certificazione segnata come stampata."
                                  "\r\rCertificazioni non stampate: 3\r")))
        << fine.toStdString();
    for (const QString &chi : {CFP1 + q(" BIANCHI n. 1"), CFP1 + q(" BIANCHI n. 2"), CFP2 + q(" VERDI n. 3")})
        EXPECT_TRUE(fine.contains(chi + q(" (ditta 001): stampa interrotta dall'errore N.484 (La stampante non risponde)")))
            << chi.toStdString() << " " << fine.toStdString();
}

// A printer that holds the run's jobs and notes, when it writes the run's
// file, which certifications the archive already marks as printed.
class StampanteCheGuardaISegni : public StampanteCheTiene {
public:
    explicit StampanteCheGuardaISegni(ArchivioStampa &a) : m_a(a) {}
    int segnateAllaPubblicazione = -1;

protected:
    void finishRun() override
    {
        segnateAllaPubblicazione = int(m_a.db().scalar(q("SELECT count(*) FROM QUADROLDIP1 WHERE LDIP1_57 = 'S'")).toInt());
        StampanteCheTiene::finishRun();
    }

private:
    ArchivioStampa &m_a;
};

// The marks of a run are stored after its file is written, never before.
TEST_F(EsecuzioneDipendenti, ISegniDopoLaScritturaDelFile)
{
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
    StampanteCheGuardaISegni prova(a);
    run.STAMPATUTTI(prova, {riga1()}, {false, true, false, false, false});
    EXPECT_EQ(prova.runsEnded(), 1);
    EXPECT_EQ(prova.segnateAllaPubblicazione, 0);
    for (int seq : {1, 2, 3})
        EXPECT_EQ(segno(seq), q("S")) << seq;
}

// A PDF file the disk cannot take (full at the end of the file, or in its
// middle): no file, no certification marked, the error shown with the
// folder and no "Stampa terminata"; then every certification, none on
// paper, named with the failure.
TEST_F(EsecuzioneDipendenti, DiscoPienoNessunFileNessunSegno)
{
    applicazione();
    for (const bool allaFine : {true, false}) {
        SCOPED_TRACE(allaFine ? "alla fine" : "a meta'");
        a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
        messaggi.clear();
        QTemporaryDir cartella;
        const QString file = cartella.filePath(q("Modello 770 2003-07-01 09.05.07.pdf"));
        auto pdf = QtPrinter::pdf(cartella.filePath(q("stampante.pdf")));
        run.fileEsecuzione = [&] { return file; };
        {
            const DiscoPieno pieno(allaFine);
            run.STAMPATUTTI(*pdf, {riga1()}, {false, true, false, false, false});
        }
        ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join(q(" | ")).toStdString();
        EXPECT_EQ(messaggi.texts()[0], q("Errore N.61\rIl disco e' pieno: il file \"Modello 770 2003-07-01 09.05.07.pdf\" "
                                         "non e' stato scritto nella cartella \"")
                                           + cartella.path() + q("\"\r\rNon e' possibile proseguire"));
        const QString fine = messaggi.texts()[1];
        EXPECT_TRUE(fine.startsWith(q("Stampa interrotta dall'errore.\r\rNessuna certificazione segnata come stampata."
                                      "\r\rCertificazioni non stampate: 3\r")))
            << fine.toStdString();
        EXPECT_FALSE(fine.contains(q("Stampa salvata"))) << fine.toStdString();
        for (const QString &chi : {CFP1 + q(" BIANCHI n. 1"), CFP1 + q(" BIANCHI n. 2"), CFP2 + q(" VERDI n. 3")})
            EXPECT_TRUE(fine.contains(chi + q(" (ditta 001): stampa interrotta dall'errore N.61 (Il disco e' pieno)")))
                << chi.toStdString() << " " << fine.toStdString();
        EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(pdf->writtenFiles().isEmpty());
        for (int seq : {1, 2, 3})
            EXPECT_EQ(segno(seq), q("N")) << seq;
    }
}

// With no printer the whole run is one PDF file: its jobs in order, each
// from a new page, named after the run; the closing message names it.
TEST_F(Esecuzione, SuPdfUnaEsecuzioneEUnSoloFile)
{
    applicazione();
    QTemporaryDir cartella;
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
    a.sostituto(q("007"), CFS1, q("001"));
    a.rigaST(q("001"), CFD1, CFD1, 1, {{"ST_7", "DICH1"}});
    a.rigaST(q("007"), CFD1, CFS1, 2, {{"ST_7", "SOC1"}});
    a.rigaST(q("002"), CFD2, CFD2, 4, {{"ST_7", "DICH2"}});
    auto pdf = QtPrinter::pdf(cartella.filePath(q("stampante.pdf")));
    const QString file = cartella.filePath(q("Modello 770 2003-07-01 09.05.07.pdf"));
    run.fileEsecuzione = [&] { return file; };
    run.STAMPATUTTI(*pdf, {riga1(), riga2()}, {true, false, false, true, false});
    EXPECT_EQ(pdf->writtenFiles(), QStringList{file});
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    // cover 2, ST of the declarant, ST of the company, cover 2, ST.
    EXPECT_EQ(pagineDelPdf(file), 7);
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata\r\rStampa salvata nel file:\r") + file});

    // A run that prints nothing writes no file.
    messaggi.clear();
    run.STAMPATUTTI(*pdf, {riga2()}, {false, false, false, false, true});
    EXPECT_EQ(pdf->writtenFiles(), QStringList{file});
    EXPECT_TRUE(messaggi.texts().isEmpty());
}

// A certification whose third page fails: its job is cancelled (no page of
// it printed, no mark), the others print, and the run ends with the closing
// message: the pages written and the certification left out with why.
TEST_F(EsecuzioneDipendenti, PaginaTreFallitaLasciaFuoriLaCertificazioneEDiceQuale)
{
    a.db().execute(q("UPDATE QUADROLDIP3 SET LDIP3_11 = 'xx' WHERE SEQ = 2"));
    run.STAMPATUTTI(stampante, {riga1()}, {false, true, false, false, false});
    const auto l = lavori();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_TRUE(l[0].second);
    EXPECT_FALSE(l[1].second); // killed: its pages 1 to 3 never print
    EXPECT_TRUE(l[2].second);
    int quarte = 0;
    for (const auto &i : stampante.items())
        quarte += i.kind == Kind::Picture && i.pictureName == q("LADIP403.bmp");
    EXPECT_EQ(quarte, 2);
    EXPECT_EQ(segno(1), q("S"));
    EXPECT_EQ(segno(2), q("N"));
    EXPECT_EQ(segno(3), q("S"));
    ASSERT_EQ(messaggi.shown().size(), 2u) << messaggi.texts().join(q(" | ")).toStdString();
    const QString errore = messaggi.texts()[0];
    ASSERT_TRUE(errore.startsWith(q("Errore N.13\r"))) << errore.toStdString();
    ASSERT_TRUE(errore.endsWith(q("\r\rNon e' possibile proseguire"))) << errore.toStdString();
    const QString perche = errore.section(q("\r"), 1, 1);
    EXPECT_EQ(messaggi.texts()[1], q("Stampa terminata\r\rPagine scritte: 8\r\rCertificazioni non stampate: 1\r"
                                     "lavoro dipendente ") + CFP1 + q(" BIANCHI n. 2 (ditta 001): Errore N.13 ") + perche);
    EXPECT_EQ(messaggi.shown()[1].icon, Icon::Information);
}

TEST_F(EsecuzioneDipendenti, ImportoMancanteInPaginaUno)
{
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_1 = NULL WHERE SEQ = 1"));
    run.STAMPATUTTI(stampante, {riga1()}, {false, true, false, false, false});
    EXPECT_EQ(stampante.jobsKilled(), 1);
    EXPECT_EQ(stampante.jobsEnded(), 2);
    EXPECT_EQ(segno(1), q("N"));
    ASSERT_EQ(messaggi.shown().size(), 2u);
    EXPECT_EQ(messaggi.texts()[0], q("Errore N.94\rUtilizzo non valido di Null (campo LDIP1_1)\r\rNon e' possibile proseguire"));
    EXPECT_EQ(messaggi.texts()[1], q("Stampa terminata\r\rPagine scritte: 8\r\rCertificazioni non stampate: 1\r"
                                     "lavoro dipendente ") + CFP1 + q(" BIANCHI n. 1 (ditta 001): Errore N.94 Utilizzo "
                                                                      "non valido di Null (campo LDIP1_1)"));
}

// An heir whose PERC_13 names no payee of the company: the printed return
// leaves its certification out, as the submission file's run refuses it,
// and says so after the pages, in a PDF file whose name and pages it gives;
// the heir is not marked as printed. The other certifications print.
TEST_F(EsecuzioneDipendenti, EredeSenzaDecedutoLasciatoFuoriEDetto)
{
    applicazione();
    a.eredeFuoriRegola(q("001"), q("RSSGNN90A01F205Z"), {{"PERC_1", "ROSSI"}, {"PERC_2", "GIANNI"}, {"PERC_11", "E"},
                                                         {"PERC_13", "MNCPLA40A01F205X"}});
    a.certificatoDip(q("001"), CFD1, CFD1, q("RSSGNN90A01F205Z"), 4);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(q("Modello 770 2003-07-01 09.05.07.pdf"));
    auto pdf = QtPrinter::pdf(cartella.filePath(q("stampante.pdf")));
    run.fileEsecuzione = [&] { return file; };
    run.STAMPATUTTI(*pdf, {riga1()}, {false, true, false, false, false});
    ASSERT_EQ(pdf->writtenFiles(), QStringList{file});
    EXPECT_EQ(pagineDelPdf(file), 12); // three certifications of four pages
    EXPECT_EQ(messaggi.texts(),
              QStringList{q("Stampa terminata\r\rStampa salvata nel file:\r") + file +
                          q("\r\rPagine scritte: 12\r\rCertificazioni non stampate: 1\rlavoro dipendente "
                            "RSSGNN90A01F205Z ROSSI GIANNI n. 4 (ditta 001): il percipiente e' un erede e il deceduto "
                            "(PERC_13) 'MNCPLA40A01F205X' non e' un percipiente della ditta 001")});
    for (int seq : {1, 2, 3})
        EXPECT_EQ(segno(seq), q("S")) << seq;
    EXPECT_EQ(segno(4), q("N"));
}

// A printer that holds the run's jobs and cannot write the run's file, as
// on a full disk.
class StampanteDiscoPieno : public StampanteCheTiene {
protected:
    void finishRun() override { throw PrinterError(61, q("Il disco e' pieno")); }
};

// A run whose file is never written puts none of its certifications on
// paper: the closing message names every one, those left out by rule with
// their rule and the others with the failure that lost them.
TEST_F(EsecuzioneDipendenti, FileNonScrittoOgniCertificazioneNominata)
{
    a.eredeFuoriRegola(q("001"), q("RSSGNN90A01F205Z"), {{"PERC_1", "ROSSI"}, {"PERC_2", "GIANNI"}, {"PERC_11", "E"},
                                                         {"PERC_13", "MNCPLA40A01F205X"}});
    a.certificatoDip(q("001"), CFD1, CFD1, q("RSSGNN90A01F205Z"), 4);
    StampanteDiscoPieno pieno;
    run.STAMPATUTTI(pieno, {riga1()}, {false, true, false, false, false});
    EXPECT_EQ(pieno.runsEnded(), 0);
    ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join(q(" | ")).toStdString();
    EXPECT_EQ(messaggi.texts()[0], q("Errore N.61\rIl disco e' pieno\r\rNon e' possibile proseguire"));
    const QString perso = q(": stampa interrotta dall'errore N.61 (Il disco e' pieno)");
    EXPECT_EQ(messaggi.texts()[1],
              q("Stampa interrotta dall'errore.\r\rNessuna certificazione segnata come stampata.\r\r"
                "Certificazioni non stampate: 4\rlavoro dipendente RSSGNN90A01F205Z ROSSI GIANNI n. 4 (ditta 001): "
                "il percipiente e' un erede e il deceduto (PERC_13) 'MNCPLA40A01F205X' non e' un percipiente della "
                "ditta 001\rlavoro dipendente ")
                  + CFP1 + q(" BIANCHI n. 1 (ditta 001)") + perso + q("\rlavoro dipendente ") + CFP1
                  + q(" BIANCHI n. 2 (ditta 001)") + perso + q("\rlavoro dipendente ") + CFP2
                  + q(" VERDI n. 3 (ditta 001)") + perso);
    for (int seq : {1, 2, 3, 4})
        EXPECT_EQ(segno(seq), q("N")) << seq;
}

// Every certification of a return that the print's list does not reach is
// named with its reason, the same the submission file's run gives; one the
// list reaches (an heir under its deceased, "e" an heir as "E") is printed.
TEST_F(Esecuzione, OgniCertificazioneNonRaggiuntaHaIlSuoPerche)
{
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QString perche; // empty: printed
        bool senzaPercettore = false; // the certification hangs on no payee
    };
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.frontespizio(q("002"), CFD2);
    const QString X = q("ZZZZZZ00A00Z000Z");
    const Caso casi[] = {
        {"erede senza deceduto", [&] { a.eredeFuoriRegola(q("001"), X, {{"PERC_11", "E"}, {"PERC_13", "NESSUNO"}}); },
         q("il percipiente e' un erede e il deceduto (PERC_13) 'NESSUNO' non e' un percipiente della ditta 001")},
        {"erede di un erede",
         [&] {
             a.percettore(q("001"), CFP2, {{"PERC_11", "E"}, {"PERC_13", CFP1}});
             a.percettore(q("001"), X, {{"PERC_11", "E"}, {"PERC_13", CFP2}});
         },
         q("il percipiente e' un erede e il deceduto (PERC_13) '") + CFP2 + q("' non e' un percipiente della ditta 001")},
        {"erede di un deceduto d'altra ditta",
         [&] {
             a.percettore(q("002"), CFP2, {{"PERC_11", "X"}});
             a.eredeFuoriRegola(q("001"), X, {{"PERC_11", "e"}, {"PERC_13", CFP2}});
         },
         q("il percipiente e' un erede e il deceduto (PERC_13) '") + CFP2 + q("' non e' un percipiente della ditta 001")},
        {"senza tipo", [&] { a.percettore(q("001"), X, {{"PERC_1", "NULLO"}}); },
         q("il percipiente non ha il tipo (PERC_11)")},
        {"senza anagrafica", [&] {}, q("il percipiente non e' nell'anagrafica dei percipienti della ditta 001"), true},
        {"erede minuscolo sotto il deceduto",
         [&] {
             a.percettore(q("001"), CFP2, {{"PERC_11", "X"}});
             a.percettore(q("001"), X, {{"PERC_11", "e"}, {"PERC_13", CFP2}});
         },
         QString()},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "PERCETTORI"})
            a.db().execute(q("DELETE FROM %1").arg(QLatin1String(t)));
        a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
        a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 1);
        c.prepara();
        if (c.senzaPercettore) {
            // Only an older archive keeps a certification without its payee.
            RigheFuoriRegola fuori(a.db());
            a.certificatoDip(q("001"), CFD1, CFD1, X, 2);
            fuori.commit();
        } else
            a.certificatoDip(q("001"), CFD1, CFD1, X, 2);
        messaggi.clear();
        RecordingPrinter carta;
        run.STAMPATUTTI(carta, {riga1()}, {false, true, false, false, false});
        if (c.perche.isEmpty()) {
            EXPECT_EQ(carta.jobsEnded(), 2);
            EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata")});
            continue;
        }
        EXPECT_EQ(carta.jobsEnded(), 1);
        ASSERT_EQ(messaggi.texts().size(), 1);
        EXPECT_TRUE(messaggi.texts()[0].startsWith(q("Stampa terminata\r\rPagine scritte: 4\r\r"
                                                     "Certificazioni non stampate: 1\rlavoro dipendente ") + X))
            << messaggi.texts()[0].toStdString();
        EXPECT_TRUE(messaggi.texts()[0].endsWith(q(" n. 2 (ditta 001): ") + c.perche)) << messaggi.texts()[0].toStdString();
    }
    // A certification filed under a company code of no company of the
    // return, as an older archive keeps it.
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "PERCETTORI"})
        a.db().execute(q("DELETE FROM %1").arg(QLatin1String(t)));
    a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    {
        RigheFuoriRegola fuori(a.db());
        a.certificatoDip(q("001"), CFD1, CFS1, CFP1, 1);
        fuori.commit();
    }
    messaggi.clear();
    RecordingPrinter carta;
    run.STAMPATUTTI(carta, {riga1()}, {false, true, false, false, false});
    EXPECT_EQ(carta.jobsEnded(), 0);
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata\r\rPagine scritte: 0\r\rCertificazioni non stampate: 1\r"
                                              "lavoro dipendente ") + CFP1 + q(" BIANCHI n. 1 (ditta 001): il codice "
                                              "fiscale della ditta (CFS) '") + CFS1 + q("' non e' quello del dichiarante "
                                              "ne' quello di una ditta collegata con il codice 001")});
}

TEST_F(Esecuzione, NumeroCertificatoPerPercettoreNelleDueDichiarazioni)
{
    // Return 001: payee 1 with three certifications, the second missing its
    // page 3 (staged, never printed), payee 2 with one, then a linked company
    // whose payee is payee 2 again. Return 002 starts with payee 2 as well.
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
    a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    a.percettore(q("001"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 1);
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 2);
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 4);
    a.certificatoDip(q("001"), CFD1, CFD1, CFP2, 3);
    a.db().execute(q("DELETE FROM QUADROLDIP3 WHERE SEQ = 2"));
    a.sostituto(q("007"), CFS1, q("001"));
    a.percettore(q("007"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("007"), CFD1, CFS1, CFP2, 5);
    a.percettore(q("002"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    a.percettore(q("002"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("002"), CFD2, CFD2, CFP2, 6);
    a.certificatoDip(q("002"), CFD2, CFD2, CFP2, 7);

    // The all-returns run prints its own count, never the staged number.
    stato.dadovetutti = 1;
    EXPECT_EQ(run.STAMPATUTTI(stampante, {riga1(), riga2()}, {false, true, false, false, false}),
              EsecuzioneStampa::Esito::Conclusa);

    // Per job: the payee and the certification number of the headers of
    // pages 2 to 4 (row 0.9), each page the same.
    std::map<int, QStringList> cfp, numero;
    for (const auto &i : stampante.texts()) {
        if (int(i.y) != tw(0.9))
            continue;
        if (int(i.x) == tw(4.8))
            cfp[i.job] << i.text;
        else if (int(i.x) == tw(12.75))
            numero[i.job] << i.text;
    }
    struct Caso {
        QString cfp;
        QString numero;
    };
    const Caso attesi[] = {
        {CFP1, q("000000000001")}, // 001, payee 1, SEQ 1
        {CFP1, q("000000000002")}, // SEQ 4: the skipped SEQ 2 does not count
        {CFP2, q("000000000001")}, // payee 2 restarts
        {CFP2, q("000000000002")}, // the linked company goes on with payee 2
        {CFP2, q("000000000001")}, // 002: a new return starts again
        {CFP2, q("000000000002")},
    };
    ASSERT_EQ(numero.size(), std::size(attesi));
    size_t k = 0;
    for (const auto &[job, numeri] : numero) {
        const Caso &c = attesi[k++];
        EXPECT_EQ(numeri, QStringList({c.numero, c.numero, c.numero})) << "lavoro " << job;
        EXPECT_EQ(cfp[job], QStringList({c.cfp, c.cfp, c.cfp})) << "lavoro " << job;
    }
    EXPECT_EQ(stampante.jobsEnded(), 6);
    // SEQ 2, without its third record, is named as left out.
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata\r\rPagine scritte: 24\r\rCertificazioni non stampate: 1\r"
                                              "lavoro dipendente ") + CFP1 + q(" BIANCHI n. 2 (ditta 001): in archivio "
                                              "manca la sua parte QUADROLDIP3")});
}

TEST_F(EsecuzioneDipendenti, SingolaDichiarazioneNumeriDellaLista)
{
    // Certifications 3 and 5 of 9 picked: the progress shows their numbers.
    stato.dadovetutti = 1;
    QStringList righe = prep.ESTRAILAVDIP(riga1());
    ASSERT_EQ(righe.size(), 3);
    QString terza = righe[0], quinta = righe[2];
    terza.replace(162, 10, q("0000000003"));
    quinta.replace(162, 10, q("0000000005"));
    stato.nmodulotot = 9;
    stato.dadovesingolo = 0;
    stato.SWST_SINO = 1; // an earlier run printed: this one still needs its own pages
    run.STAMPASINGOLO(stampante, {terza, quinta});
    EXPECT_EQ(progressi, QStringList({q("Modulo in stampa n.3 di 9"), q("Modulo in stampa n.5 di 9")}));
    EXPECT_EQ(stampante.jobsEnded(), 2);
    EXPECT_EQ(segno(1), q("S"));
    EXPECT_EQ(segno(2), q("N"));
    EXPECT_EQ(segno(3), q("S"));
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata")});

    // Nothing chosen: the message and no job.
    messaggi.clear();
    EXPECT_EQ(run.STAMPASINGOLO(stampante, {}), EsecuzioneStampa::Esito::Nessuna);
    EXPECT_EQ(messaggi.texts(), QStringList{q("Nessun certificazione selezionata per la stampa")});
}

// Certifications chosen from a return a repair marked are refused with the
// return named, as the whole return is: no job, no mark written.
TEST_F(Esecuzione, SingolaDichiarazioneDaControllareRifiutata)
{
    a.frontespizio(q("001"), CFD1);
    a.percettoreParcelle(CFP1, {{"APARC_1", "BIANCHI"}});
    for (int seq = 1; seq <= 2; ++seq)
        a.certificatoAut(q("001"), CFD1, CFD1, CFP1, seq);
    stato.dadovetutti = 1;
    const QStringList righe = prep.ESTRAILAVAUT(riga1());
    ASSERT_EQ(righe.size(), 2);
    db::markForReview(a.db(), {{q("001"), CFD1}});
    stato.dadovesingolo = 1;
    EXPECT_EQ(run.STAMPASINGOLO(stampante, righe), EsecuzioneStampa::Esito::Rifiutata);
    ASSERT_EQ(messaggi.texts().size(), 1);
    EXPECT_TRUE(messaggi.texts()[0].contains(q("ditta 001, codice fiscale %1: dopo la riparazione").arg(CFD1)))
        << messaggi.texts()[0].toStdString();
    EXPECT_EQ(stampante.runsStarted(), 0);
    EXPECT_EQ(a.conta(q("QUADROLAUT"), q("LAUT_14 = 'S'")), 0);
}

TEST_F(Esecuzione, SingolaDichiarazioneAutonomiUnSoloLavoro)
{
    const QStringList righe = treAutonomiNellaLista();
    run.STAMPASINGOLO(stampante, {righe[0], righe[2]});
    EXPECT_EQ(stampante.jobsEnded(), 1);
    EXPECT_EQ(a.conta(q("QUADROLAUT"), q("LAUT_14 = 'S'")), 2);
    // A cancelled job leaves the marks as they were.
    a.db().execute(q("UPDATE QUADROLAUT SET LAUT_14 = 'N'"));
    stampante.failAfter(3, PrinterError(ErrOverflow, q("Overflow")));
    run.STAMPASINGOLO(stampante, righe);
    EXPECT_EQ(a.conta(q("QUADROLAUT"), q("LAUT_14 = 'S'")), 0);
    EXPECT_EQ(stampante.jobsKilled(), 1);
}

} // namespace

// A run that an error stops after some certifications printed says, after
// the error, what it left: the file it wrote (on PDF) and the certifications
// it marked as printed, one a line.
TEST_F(EsecuzioneDipendenti, DopoLErroreIlFileEISegniDellEsecuzione)
{
    applicazione();
    a.rigaSX(q("001"), CFD1, q("001"), {{"SX_1", "10"}});
    a.rigaSX(q("001"), CFD1, q("005"), {{"SX_3", "12.5"}});
    const QString segnate = q("Certificazioni segnate come stampate: 3\rlavoro dipendente ") + CFP1
        + q(" n. 1\rlavoro dipendente ") + CFP1 + q(" n. 2\rlavoro dipendente ") + CFP2 + q(" n. 3");
    for (const bool suPdf : {false, true}) {
        SCOPED_TRACE(suPdf ? "pdf" : "carta");
        a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
        messaggi.clear();
        QTemporaryDir cartella;
        const QString file = cartella.filePath(q("Modello 770 2003-07-01 09.05.07.pdf"));
        auto pdf = QtPrinter::pdf(cartella.filePath(q("stampante.pdf")));
        RecordingPrinter carta;
        run.fileEsecuzione = [&] { return file; };
        run.STAMPATUTTI(suPdf ? static_cast<Printer &>(*pdf) : carta, {riga1()}, {false, true, false, false, true});
        ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join(q(" | ")).toStdString();
        EXPECT_TRUE(messaggi.texts()[0].startsWith(q("Errore N.13\r"))) << messaggi.texts()[0].toStdString();
        const QString dopo = q("Stampa interrotta dall'errore.\r\r")
            + (suPdf ? q("Stampa salvata nel file:\r") + file + q("\r\r") : QString()) + segnate;
        EXPECT_EQ(messaggi.texts()[1], dopo);
        EXPECT_EQ(messaggi.shown()[1].icon, Icon::Information);
        for (int seq : {1, 2, 3})
            EXPECT_EQ(segno(seq), q("S")) << seq;
        if (suPdf) {
            EXPECT_EQ(pdf->writtenFiles(), QStringList{file});
        }
    }
    // Nothing printed before the error: the error alone.
    messaggi.clear();
    RecordingPrinter carta;
    run.STAMPATUTTI(carta, {riga1()}, {false, false, false, false, true});
    EXPECT_EQ(messaggi.texts().size(), 1);
}

// The drawings (texts and pictures) a printer made before the first new
// page of its job `lavoro`, the jobs before it included.
int disegniFinoAllaPrimaPagina(const RecordingPrinter &p, int lavoro)
{
    int n = 0;
    for (const auto &i : p.items()) {
        if (i.job == lavoro && i.kind == Kind::NewPage)
            break;
        n += i.kind == Kind::Text || i.kind == Kind::Picture;
    }
    return n;
}

// A paper printer that fails for good in the middle of the run of two
// returns, on the second self-employment page of the first: the closing
// message names every certification not on paper, the one on the
// cancelled job's page, those of the job never reached and all of the
// second return, each with the failure, and the heir the rule leaves out
// with its rule.
TEST_F(EsecuzioneDipendenti, CartaGuastaAMetaOgniCertificazioneNonStampataNominata)
{
    const QString X = q("ZZZZZZ00A00Z000Z");
    a.percettoreParcelle(CFP1, {{"APARC_1", "BIANCHI"}, {"APARC_2", "LAURA"}});
    for (int seq : {11, 12, 13})
        a.certificatoAut(q("001"), CFD1, CFD1, CFP1, seq);
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
    a.percettore(q("002"), CFP1, {{"PERC_1", "NERI"}, {"PERC_11", "D"}});
    a.eredeFuoriRegola(q("002"), X, {{"PERC_1", "ROSSI"}, {"PERC_11", "E"}, {"PERC_13", "NESSUNO"}});
    a.certificatoDip(q("002"), CFD2, CFD2, CFP1, 21);
    a.certificatoDip(q("002"), CFD2, CFD2, X, 22);
    a.certificatoAut(q("002"), CFD2, CFD2, CFP1, 23);
    const QStringList righe = {riga1(), riga2()};
    const std::array<bool, 5> sezioni = {false, true, true, false, false};
    RecordingPrinter prova;
    run.STAMPATUTTI(prova, righe, sezioni);
    ASSERT_EQ(prova.jobsEnded(), 6); // three, one, one, one
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
    a.db().execute(q("UPDATE QUADROLAUT SET LAUT_14 = 'N'"));
    messaggi.clear();

    stampante.failAfter(disegniFinoAllaPrimaPagina(prova, 4) + 3, PrinterError(ErrOverflow, q("Overflow")));
    run.STAMPATUTTI(stampante, righe, sezioni);
    EXPECT_EQ(stampante.jobsEnded(), 3);
    EXPECT_EQ(stampante.jobsKilled(), 1);
    ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join(q(" | ")).toStdString();
    EXPECT_EQ(messaggi.texts()[0], q("Errore N.6\rOverflow\r\rNon e' possibile proseguire"));
    const QString perso = q(": stampa interrotta: Errore N.6 Overflow");
    EXPECT_EQ(messaggi.texts()[1],
              q("Stampa interrotta dall'errore.\r\rCertificazioni segnate come stampate: 3\rlavoro dipendente ") + CFP1
                  + q(" n. 1\rlavoro dipendente ") + CFP1 + q(" n. 2\rlavoro dipendente ") + CFP2
                  + q(" n. 3\r\rCertificazioni non stampate: 6\rlavoro dipendente ") + X
                  + q(" ROSSI n. 22 (ditta 002): il percipiente e' un erede e il deceduto (PERC_13) 'NESSUNO' non e' "
                      "un percipiente della ditta 002\rlavoro autonomo ")
                  + CFP1 + q(" BIANCHI LAURA n. 11 (ditta 001)") + perso + q("\rlavoro autonomo ") + CFP1
                  + q(" BIANCHI LAURA n. 12 (ditta 001)") + perso + q("\rlavoro autonomo ") + CFP1
                  + q(" BIANCHI LAURA n. 13 (ditta 001)") + perso + q("\rlavoro dipendente ") + CFP1
                  + q(" NERI n. 21 (ditta 002)") + perso + q("\rlavoro autonomo ") + CFP1
                  + q(" BIANCHI LAURA n. 23 (ditta 002)") + perso);
    EXPECT_EQ(a.conta(q("QUADROLAUT"), q("LAUT_14 = 'S'")), 0);
}

// The single-return run of three chosen self-employment certifications,
// one job, that the printer fails on the second page: none is on paper,
// and each is named with the failure, also when the printer is gone and
// the program ends.
TEST_F(Esecuzione, SingolaDichiarazioneGuastaAMetaNominaOgniCertificazione)
{
    const QStringList righe = treAutonomiNellaLista();
    RecordingPrinter prova;
    run.STAMPASINGOLO(prova, righe);
    ASSERT_EQ(prova.jobsEnded(), 1);
    struct Caso {
        PrinterError errore;
        QString primo;
        QString perso;
    };
    const Caso casi[] = {
        {PrinterError(ErrOverflow, q("Overflow")), q("Errore N.6\rOverflow\r\rNon e' possibile proseguire"),
         q(" (ditta 001): stampa interrotta: Errore N.6 Overflow")},
        {PrinterError(ErrPrinterUnavailable, q("La stampa non e' stata completata")),
         q("Errore N.484\rNessuna stampante installata non e' possibile proseguire"),
         q(" (ditta 001): stampa interrotta dall'errore N.484 (La stampa non e' stata completata)")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.errore.description().toStdString());
        a.db().execute(q("UPDATE QUADROLAUT SET LAUT_14 = 'N'"));
        messaggi.clear();
        RecordingPrinter guasta;
        guasta.failAfter(disegniFinoAllaPrimaPagina(prova, 1) + 3, c.errore);
        try {
            run.STAMPASINGOLO(guasta, righe);
            EXPECT_NE(c.errore.number(), ErrPrinterUnavailable);
        } catch (const FineProgramma &) {
            EXPECT_EQ(c.errore.number(), ErrPrinterUnavailable);
        }
        EXPECT_EQ(guasta.jobsKilled(), 1);
        EXPECT_EQ(guasta.jobsEnded(), 0);
        EXPECT_EQ(messaggi.texts(),
                  (QStringList{c.primo,
                               q("Stampa interrotta dall'errore.\r\rNessuna certificazione segnata come stampata.\r\r"
                                 "Certificazioni non stampate: 3\rlavoro autonomo ")
                                   + CFP1 + q(" BIANCHI n. 1") + c.perso + q("\rlavoro autonomo ") + CFP1
                                   + q(" BIANCHI n. 2") + c.perso + q("\rlavoro autonomo ") + CFP1 + q(" BIANCHI n. 3")
                                   + c.perso}));
        EXPECT_EQ(a.conta(q("QUADROLAUT"), q("LAUT_14 = 'S'")), 0);
    }
}

TEST(AvvisoSegni, NessunoDieciEAltri)
{
    EXPECT_EQ(avvisoSegni({}), q("Nessuna certificazione segnata come stampata."));
    std::vector<SegnoStampato> segni;
    for (int i = 1; i <= 12; ++i)
        segni.push_back({i % 2 ? q("QUADROLDIP1") : q("QUADROLAUT"), q("X"),
                         {db::Value(q("001")), db::Value(CFD1), db::Value(CFD1), db::Value(CFP1 + q("  ")), db::Value(i)}, QString()});
    const QStringList righe = avvisoSegni(segni).split(QLatin1Char('\r'));
    ASSERT_EQ(righe.size(), 12);
    EXPECT_EQ(righe[0], q("Certificazioni segnate come stampate: 12"));
    EXPECT_EQ(righe[1], q("lavoro dipendente ") + CFP1 + q(" n. 1"));
    EXPECT_EQ(righe[2], q("lavoro autonomo ") + CFP1 + q(" n. 2"));
    EXPECT_EQ(righe[11], q("e altre 2"));
}

// A payee without a fiscal code (a foreigner's made-up key) is named by the
// person; the others by their fiscal code.
TEST(AvvisoSegni, IlPercettoreSenzaCodiceFiscalePerNome)
{
    const std::vector<SegnoStampato> segni = {
        {q("QUADROLAUT"), q("LAUT_14"),
         {db::Value(q("001")), db::Value(CFD1), db::Value(CFD1), db::Value(q("*STRANIERO000001")), db::Value(4)},
         q("MULLER HANS")},
        {q("QUADROLAUT"), q("LAUT_14"),
         {db::Value(q("001")), db::Value(CFD1), db::Value(CFD1), db::Value(CFP1), db::Value(5)}, q("BIANCHI LAURA")},
    };
    const QStringList righe = avvisoSegni(segni).split(QLatin1Char('\r'));
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[1], q("lavoro autonomo MULLER HANS n. 4"));
    EXPECT_EQ(righe[2], q("lavoro autonomo ") + CFP1 + q(" n. 5"));
}

// A return chosen in the list and no longer in the archive (deleted, or
// given another fiscal code, by another workstation) is named and nothing
// is printed, not even the returns still there.
TEST_F(Esecuzione, DichiarazioneSceltaEPoiSparitaNessunaStampa)
{
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.rigaSX(q("001"), CFD1, q("001"), {{"SX_8", "1"}});
    EXPECT_EQ(run.STAMPATUTTI(stampante, {riga1(), riga2()}, {true, false, false, false, true}),
              EsecuzioneStampa::Esito::Assenti);
    ASSERT_EQ(messaggi.texts().size(), 1) << messaggi.texts().join('\n').toStdString();
    const QString t = messaggi.texts()[0];
    EXPECT_TRUE(t.contains(q("Dichiarazioni selezionate non piu' presenti in archivio"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("\r") + trimBlanks(riga2()) + q("\r"))) << t.toStdString();
    EXPECT_FALSE(t.contains(q("\r001 "))) << t.toStdString();
    EXPECT_EQ(stampante.jobsStarted(), 0);
    EXPECT_EQ(stampante.runsEnded(), 0);
}

// The single-return run: a chosen certification gone since the list was
// shown is named, with its payee and number, and nothing is printed.
TEST_F(EsecuzioneDipendenti, CertificazioneSceltaEPoiSparitaNessunaStampa)
{
    stato.dadovetutti = 1;
    const QStringList righe = prep.ESTRAILAVDIP(riga1());
    ASSERT_EQ(righe.size(), 3);
    a.db().execute(q("DELETE FROM QUADROLDIP4 WHERE SEQ = 2"));
    stato.dadovesingolo = 0;
    EXPECT_EQ(run.STAMPASINGOLO(stampante, righe), EsecuzioneStampa::Esito::Assenti);
    ASSERT_EQ(messaggi.texts().size(), 1) << messaggi.texts().join('\n').toStdString();
    const QString t = messaggi.texts()[0];
    EXPECT_TRUE(t.contains(q("Certificazioni selezionate non piu' presenti in archivio"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("percipiente ") + CFP1 + q(" n. 2"))) << t.toStdString();
    EXPECT_FALSE(t.contains(q(" n. 1")) || t.contains(q(" n. 3"))) << t.toStdString();
    EXPECT_EQ(stampante.jobsStarted(), 0);
    for (int seq : {1, 2, 3})
        EXPECT_NE(segno(seq), q("S")) << seq;
}

namespace {

// A printer at which another workstation commits a change (by default to
// a payee of the return in print) as the run's second job begins.
template <typename Base>
class StampanteConAltraPostazione : public Base {
public:
    explicit StampanteConAltraPostazione(ArchivioStampa &a,
                                         QString sql = q("UPDATE PERCETTORI SET PERC_2 = ifnull(PERC_2, '') || 'X' "
                                                         "WHERE CFP = ?1"))
        : m_a(a), m_sql(std::move(sql))
    {
    }

protected:
    void beginJob() override
    {
        if (++m_lavori == 2) {
            auto altra = db::Database::open(m_a.percorso());
            altra->markAsOtherWorkstation();
            // A new value each time: a store of the same bytes writes nothing.
            altra->execute(m_sql, {CFP2});
        }
        Base::beginJob();
    }

private:
    ArchivioStampa &m_a;
    QString m_sql;
    int m_lavori = 0;
};

} // namespace

// The archive changed while the run prints: no job read after the change
// is handed over. On paper the first certification, printed before it,
// stays printed and marked; on a PDF file the run leaves no file and marks
// nothing. Either way the user is told why.
TEST_F(EsecuzioneDipendenti, ArchivioCambiatoDuranteLaStampaNessunLavoroDopo)
{
    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
    StampanteConAltraPostazione<RecordingPrinter> carta(a);
    EXPECT_EQ(run.STAMPATUTTI(carta, {riga1()}, {false, true, false, false, false}), EsecuzioneStampa::Esito::Conclusa);
    EXPECT_EQ(carta.jobsEnded(), 1);
    EXPECT_EQ(segno(1), q("S"));
    EXPECT_EQ(segno(2), q("N"));
    EXPECT_EQ(segno(3), q("N"));
    ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join('\n').toStdString();
    EXPECT_EQ(messaggi.texts()[0], ArchivioCambiato::testo());
    EXPECT_TRUE(messaggi.texts()[1].startsWith(q("Stampa interrotta dall'errore."))) << messaggi.texts()[1].toStdString();
    // The second, cancelled, and the third, never reached.
    EXPECT_TRUE(messaggi.texts()[1].endsWith(
        q("Certificazioni non stampate: 2\rlavoro dipendente ") + CFP1
        + q(" BIANCHI n. 2 (ditta 001): stampa interrotta: archivio modificato da un'altra postazione durante la "
            "stampa\rlavoro dipendente ")
        + CFP2 + q(" VERDI n. 3 (ditta 001): stampa interrotta: archivio modificato da un'altra postazione durante la "
                   "stampa")))
        << messaggi.texts()[1].toStdString();

    a.db().execute(q("UPDATE QUADROLDIP1 SET LDIP1_57 = 'N'"));
    messaggi = ScriptedMessages();
    StampanteConAltraPostazione<StampanteCheTiene> pdf(a);
    EXPECT_EQ(run.STAMPATUTTI(pdf, {riga1()}, {false, true, false, false, false}), EsecuzioneStampa::Esito::Conclusa);
    EXPECT_EQ(pdf.runsEnded(), 0);
    EXPECT_EQ(pdf.runsCancelled(), 1);
    for (int seq : {1, 2, 3})
        EXPECT_EQ(segno(seq), q("N")) << seq;
    // The certifications its lost file held, and the one it never
    // reached, are named, with why.
    ASSERT_EQ(messaggi.texts().size(), 2) << messaggi.texts().join('\n').toStdString();
    EXPECT_EQ(messaggi.texts()[0], ArchivioCambiato::testo());
    const QString perche = q(" (ditta 001): stampa interrotta: archivio modificato da un'altra postazione durante "
                             "la stampa");
    EXPECT_TRUE(messaggi.texts()[1].contains(q("Certificazioni non stampate: 3\r")))
        << messaggi.texts()[1].toStdString();
    for (int seq : {1, 2, 3})
        EXPECT_TRUE(messaggi.texts()[1].contains(q(" n. ") + QString::number(seq) + perche))
            << seq << messaggi.texts()[1].toStdString();
}

// A commit elsewhere while the run prints (another return, the printed
// marks of another print run) changes none of the rows it reads: the run
// goes on and prints every job.
TEST_F(EsecuzioneDipendenti, UnaModificaAltroveNonFermaLaStampa)
{
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
    a.percettore(q("002"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("002"), CFD2, CFD2, CFP2, 9);
    struct Caso {
        const char *nome;
        const char *sql;
    };
    const Caso casi[] = {
        {"un'altra dichiarazione", "UPDATE PERCETTORI SET PERC_2 = ifnull(PERC_2, '') || 'X' WHERE CODAZI = '002' AND CFP = ?1"},
        {"i segni di un'altra stampa", "UPDATE QUADROLDIP1 SET LDIP1_57 = CASE WHEN LDIP1_57 = 'S' THEN 'N' ELSE 'S' END "
                                       "WHERE CFP = ?1 AND SEQ = 3"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        messaggi = ScriptedMessages();
        StampanteConAltraPostazione<RecordingPrinter> carta(a, q(caso.sql));
        EXPECT_EQ(run.STAMPATUTTI(carta, {riga1()}, {false, true, false, false, false}), EsecuzioneStampa::Esito::Conclusa);
        EXPECT_EQ(carta.jobsEnded(), 3);
        EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata")});
    }
}

// A print on an archive this account cannot write (its folder mounted
// read-only): the child half, run by the test below in a mount namespace of
// its own. The run prints whole into its file, marks nothing, and says so.
TEST(StampaSuArchivioInSolaLettura, Figlio)
{
    const QString archivio = qEnvironmentVariable("KV_PROVA_SOLA");
    if (archivio.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    applicazione();
    ArchivioDiProva a(archivio);
    a.db().makePrivate(q("TABAPPOSTAMPA"));
    StatoStampa stato;
    ImmaginiModuli immagini = immaginiDiProva();
    ScriptedMessages messaggi;
    EsecuzioneStampa run{a.db(), stato, immagini, messaggi, q("Titolo")};
    const QDir cartella(qEnvironmentVariable("KV_PROVA_PDF"));
    const QString file = cartella.filePath(q("Modello 770 2003-07-01 09.05.07.pdf"));
    auto pdf = QtPrinter::pdf(cartella.filePath(q("stampante.pdf")));
    run.fileEsecuzione = [&] { return file; };
    run.STAMPATUTTI(*pdf, {rigaDichiarazione(q("001"), CFD1, q("ROSSI"), q("MARIO"), QString(), q("M"))},
                    {false, true, false, false, false});
    EXPECT_EQ(messaggi.texts(), QStringList{q("Stampa terminata\r\rStampa salvata nel file:\r") + file +
                                            q("\r\rL'archivio e' di sola lettura per questo utente: le 3 certificazioni "
                                              "stampate non sono state segnate come stampate.")});
    EXPECT_EQ(pdf->writtenFiles(), QStringList{file});
}

TEST(StampaSuArchivioInSolaLettura, StampaSenzaSegnareEDiceCosi)
{
    {
        QProcess prova;
        prova.start(q("unshare"), {q("-rm"), q("true")});
        if (!prova.waitForFinished(60000) || prova.exitCode() != 0)
            GTEST_SKIP() << "il sistema non concede un namespace proprio (unshare -rm)";
    }
    ArchivioStampa a;
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_11", "D"}});
    a.percettore(q("001"), CFP2, {{"PERC_1", "VERDI"}, {"PERC_11", "D"}});
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 1);
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 2);
    a.certificatoDip(q("001"), CFD1, CFD1, CFP2, 3);
    QTemporaryDir stampe;
    QProcess figlio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(q("KV_PROVA_SOLA"), a.db().path());
    env.insert(q("KV_PROVA_PDF"), stampe.path());
    for (const QString &k : env.keys())
        if (k.startsWith(q("GTEST_")))
            env.remove(k);
    figlio.setProcessEnvironment(env);
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    figlio.start(q("unshare"), {q("-rm"), q("sh"), q("-c"),
                                q("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$1\" \"$2\""),
                                QFileInfo(a.db().path()).absolutePath(), QFile::symLinkTarget(q("/proc/self/exe")),
                                q("--gtest_filter=StampaSuArchivioInSolaLettura.Figlio")});
    ASSERT_TRUE(figlio.waitForFinished(120000));
    const QString uscita = QString::fromLocal8Bit(figlio.readAll());
    EXPECT_EQ(figlio.exitCode(), 0) << uscita.toStdString();
    EXPECT_TRUE(uscita.contains(q("[  PASSED  ] 1 test"))) << uscita.toStdString();
    // The file whole, nothing marked, and no partial file beside it.
    EXPECT_EQ(QDir(stampe.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{q("Modello 770 2003-07-01 09.05.07.pdf")});
    EXPECT_EQ(pagineDelPdf(QDir(stampe.path()).filePath(q("Modello 770 2003-07-01 09.05.07.pdf"))), 12);
    EXPECT_EQ(a.conta(q("QUADROLDIP1"), q("LDIP1_57 = 'S'")), 0);
}

// A return holding data a repair or an upgrade made again, still to
// complete, or marked by a repair and not reviewed, is refused by name with
// what to do, whole or by one of its certifications; nothing is printed.
class DaCompletareStampa : public Esecuzione, public ::testing::WithParamInterface<size_t> {};

TEST_P(DaCompletareStampa, LaDichiarazioneERifiutataENominata)
{
    const test::DaCompletare &caso = test::casiDaCompletare()[GetParam()];
    a.frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.frontespizio(q("002"), CFD2, {{"FR_3", "BETA SRL"}});
    a.rigaST(q("001"), CFD1, CFD1, 1, {{"ST_7", "DICH1"}});
    caso.rendi(a.db(), q("001"), CFD1);
    EXPECT_EQ(run.STAMPATUTTI(stampante, {riga2(), riga1()}, {true, false, false, true, false}), EsecuzioneStampa::Esito::Rifiutata);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    const QString t = messaggi.shown()[0].text;
    EXPECT_TRUE(t.contains(q("ditta 001, codice fiscale %1: %2").arg(CFD1, caso.attesoPer(q("001"))))) << t.toStdString();
    EXPECT_FALSE(t.contains(q("ditta 002"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("Stampa non eseguita"))) << t.toStdString();
    EXPECT_EQ(stampante.runsStarted(), 0);
    EXPECT_TRUE(lavori().empty());
}

INSTANTIATE_TEST_SUITE_P(Casi, DaCompletareStampa, ::testing::Range<size_t>(0, test::casiDaCompletare().size()),
                         [](const auto &i) { return std::string(test::casiDaCompletare()[i.param].nome); });
