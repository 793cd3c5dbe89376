// KVPAYEES as a real process, driven by unattended actions: a company
// opened, a new payee inserted, typed and stored; a payee deleted or given
// a new code while another workstation changes the declarant's code.
#include "testsupport/integrita.h"
#include "testsupport/passoapasso.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <thread>

using namespace kv;
using test::q;

namespace {

// Fields are typed in lower case and read back in upper case, so the test covers the conversion on
// the way to the archive as well as the insert itself.
TEST(ProcessoPercettori, NuovoPercettoreInseritoEMemorizzato)
{
    test::ProcessoDiProva p;
    // The archive needs a declaration before the program starts: this row is what the first double
    // click on List1 opens.
    p.archivio().aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", q("RSSMRA70A01H501S")},
                                              {"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")}, {"FR_14", q("M")}});
    // The steps run in order. Row 0 of List2 starts a new payee; stored payees come after it,
    // which is why the tests below pick row 1 for their single payee.
    const bool ok = p.esegui(QStringLiteral("KVPAYEES"),
                             {
                                 "doppioclicindice|List1|0",
                                 "doppioclicindice|List2|0",
                                 "scrivi|TEXTCF|gllnna80a41f205g",
                                 "scrivi|TextCOGNO|gialli",
                                 "scrivi|TextNOME|anna",
                                 "clic|CmdInserimento_0",
                                 "scrivi|Text1_3|f",
                                 "scrivi|Text1_4|01011980",
                                 "scrivi|Text1_5|milano",
                                 "scrivi|Text1_6|mi",
                                 "scrivi|Text1_11|d",
                                 "clic|cmdmemorizza",
                                 "clic|cmdselprec_0",
                                 "leggi|List2",
                             });
    ASSERT_TRUE(ok) << p.errore();
    // An empty list means the whole insert went through without a single message being shown.
    EXPECT_EQ(p.messaggi(), QStringList());
    // Looks the payee up by the upper-case code, so a row stored as typed, gllnna80a41f205g, would
    // not be found and the checks below would fail.
    auto campo = [&](const char *nome) {
        return p.archivio()
            .campo(q("PERCETTORI"), q(nome), q("CODAZI = '001' AND CFP = ?"), {q("GLLNNA80A41F205G")})
            .toText();
    };
    EXPECT_EQ(campo("PERC_1"), q("GIALLI"));
    // The date is typed with the year last, 01011980, and stored with the year first, 19800101.
    EXPECT_EQ(campo("PERC_4"), q("19800101"));
    EXPECT_EQ(campo("PERC_11"), q("D"));
    EXPECT_EQ(campo("PERC_2"), q("ANNA"));
    EXPECT_EQ(campo("PERC_3"), q("F"));
    EXPECT_EQ(campo("PERC_5"), q("MILANO"));
    EXPECT_EQ(campo("PERC_6"), q("MI"));
}

} // namespace

namespace {

// The old and new codes differ only in the last letter, S against T.
const QString kCfVecchio = q("RSSMRA70A01H501S");
const QString kCfNuovo = q("RSSMRA70A01H501T");
const QString kPercettore = q("VRDLGU80A01F205X");

// Declaration 001 with one payee and its certification, FR_43 = 1.
void preparaDichiarazione(test::ProcessoDiProva &p)
{
    auto &a = p.archivio();
    a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("001")}, {"CFD", kCfVecchio}, {"FR_1", q("ROSSI")}, {"FR_2", q("MARIO")},
                                   {"FR_14", q("M")}, {"FR_43", q("1")}});
    a.aggiungi(q("PERCETTORI"), {{"CODAZI", q("001")}, {"CFP", kPercettore}, {"PERC_1", q("VERDI")},
                                 {"PERC_2", q("LUIGI")}, {"PERC_11", q("D")}});
    // One certification in each of QUADROLDIP1 to QUADROLDIP4. CFD and CFS both carry the
    // declarant's code, so a change of that code has to update both columns.
    for (int n = 1; n <= 4; ++n)
        a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(n),
                   {{"CODAZI", q("001")}, {"CFD", kCfVecchio}, {"CFS", kCfVecchio}, {"CFP", kPercettore}, {"SEQ", 1}});
}

// Another workstation's KVCOVERS "Cambia C.F." of declaration 001, in its
// one transaction, once KVPAYEES holds at `passo`; then KVPAYEES goes on.
class AltraPostazione {
public:
    // The thread keeps references to p and fermo, so both must outlive this object: declare them
    // before it in the test.
    AltraPostazione(test::ProcessoDiProva &p, test::FermoAlPasso &fermo)
        : m_thread([&p, &fermo, this] {
              QElapsedTimer t;
              t.start();
              // Polls the log every 20 ms until a PAUSA| line shows that KVPAYEES is holding.
              // After 120000 ms, two minutes, it stops waiting and goes on, so a missed pause
              // cannot hang the test here.
              while (!test::righeDelFile(p.fileRegistro()).filter(q("PAUSA|")).size() && t.elapsed() < 120000)
                  QThread::msleep(20);
              try {
                  // The thread opens a connection of its own, apart from the one the test reads
                  // through p.archivio().
                  auto d = db::Database::open(p.percorsoArchivio());
                  db::Transaction tr(*d);
                  d->execute(q("UPDATE FRONTESPIZIO SET CFD = ? WHERE CODAZI = '001'"), {kCfNuovo});
                  for (int n = 1; n <= 4; ++n)
                      d->execute(QStringLiteral("UPDATE QUADROLDIP%1 SET CFD = ?1, CFS = ?1 WHERE CODAZI = '001'").arg(n),
                                 {kCfNuovo});
                  tr.commit();
                  // Set only after the commit, so true means that all five updates are in the
                  // archive.
                  m_fatto = true;
              } catch (const db::DbError &e) {
                  m_errore = e.description();
              }
              // Outside the try block, so KVPAYEES is released even when the update failed with a
              // DbError; otherwise it would stay held.
              fermo.rilascia();
          })
    {
    }
    // Destroying a joinable std::thread ends the whole process, so the join is needed when a test
    // leaves before calling fatto().
    ~AltraPostazione()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Waits for the thread before reading the plain bool, which has no other synchronisation.
    // Later calls skip the join.
    bool fatto()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_fatto;
    }
    // Does not join, so call it only after fatto() has returned.
    QString errore() const { return m_errore; }

private:
    bool m_fatto = false;
    QString m_errore;
    // Declared last because members are initialised in this order: the thread starts only once the
    // flag and the error text exist.
    std::thread m_thread;
};

} // namespace

// A payee deleted after another workstation changed the declarant's
// fiscal code: the payee and every certification of it go, the counter of
// the declaration under its new code is recounted, nothing is left behind.
TEST(ProcessoPercettori, CancellazioneDopoCambioCodiceFiscaleDellaDichiarazioneAltrove)
{
    test::ProcessoDiProva p;
    preparaDichiarazione(p);
    // The hold is on the confirmation question, so the other workstation's change lands after
    // KVPAYEES has opened the declaration under its old code and before the deletion goes on.
    test::FermoAlPasso fermo(q("Vuoi cancellare l'anagrafica del percettore"));
    AltraPostazione altra(p, fermo);
    const bool ok = p.esegui(QStringLiteral("KVPAYEES"),
                             {"doppioclicindice|List1|0", "scegliindice|List2|1", "clic|Cmdcancella"}, q("Yes"));
    // Checked first: if the other change was not committed, the results below would say nothing
    // about the conflict.
    ASSERT_TRUE(altra.fatto()) << altra.errore();
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_TRUE(p.messaggi().join('\n').contains(q("Cancellazione effettuata"))) << p.messaggi().join('\n');
    auto &a = p.archivio();
    EXPECT_EQ(a.db().scalar(q("SELECT count(*) FROM PERCETTORI")).toInt(), 0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(a.db().scalar(QStringLiteral("SELECT count(*) FROM QUADROLDIP%1").arg(n)).toInt(), 0) << n;
    // FR_43 started at 1 and must drop to 0 with the only payee gone. The row is looked up by the
    // new code, so this also fails if the declaration went back to the old one.
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_43"), q("CODAZI = '001' AND CFD = ?"), {kCfNuovo}).toText().trimmed(),
              q("0"));
    EXPECT_EQ(test::difettiIntegrita(a.db()), QStringList());
}

// A payee given a new fiscal code after the same change elsewhere: every
// certification follows it under the declaration's new code.
TEST(ProcessoPercettori, CambioCodiceDopoCambioCodiceFiscaleDellaDichiarazioneAltrove)
{
    test::ProcessoDiProva p;
    preparaDichiarazione(p);
    test::FermoAlPasso fermo(q("Il codice fiscale del percettore selezionato sara' cambiato"));
    AltraPostazione altra(p, fermo);
    // The new code differs from the old in its last letter, X to y, and is typed in lower case;
    // the checks expect it stored as VRDLGU80A01F205Y.
    const bool ok = p.esegui(QStringLiteral("KVPAYEES"),
                             {"doppioclicindice|List1|0", "scegliindice|List2|1", "clic|CmdCambia",
                              "scrivi|Text2|vrdlgu80a01f205y", "clic|CmdConfermaCF"},
                             q("Yes"));
    ASSERT_TRUE(altra.fatto()) << altra.errore();
    ASSERT_TRUE(ok) << p.errore();
    EXPECT_TRUE(p.messaggi().join('\n').contains(q("Cambio codice fiscale eseguito"))) << p.messaggi().join('\n');
    auto &a = p.archivio();
    EXPECT_EQ(a.db().scalar(q("SELECT count(*) FROM PERCETTORI WHERE CFP = 'VRDLGU80A01F205Y'")).toInt(), 1);
    // Both codes are in the condition: a certification left under the old payee code or the old
    // declarant code counts as 0 instead of 1.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(a.db()
                      .scalar(QStringLiteral("SELECT count(*) FROM QUADROLDIP%1 WHERE CFP = 'VRDLGU80A01F205Y' AND CFD = ?")
                                  .arg(n),
                              {kCfNuovo})
                      .toInt(),
                  1)
            << n;
    EXPECT_EQ(test::difettiIntegrita(a.db()), QStringList());
}
