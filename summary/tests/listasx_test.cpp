// The control listing of section SX on the recording printer.
#include "summary/listasx.h"

#include "archivioquadrosx.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kCfd = q("RSSMRA70A01H501S");

class ListaSX : public ::testing::Test {
protected:
    ListaSX() : g(a.archivio, m, QString())
    {
        a.frontespizio(q("001"), kCfd, {{"FR_3", q("ALFA SPA")}});
        g.APRITAB();
        // The first opening creates the 31 rows filled with "0"; without them impostaSX would have
        // nothing to update.
        g.LEGGICREAQUADROSX({q("001"), kCfd});
    }
    ~ListaSX() override { g.CHIUDITAB(); }
    QStringList testi() const
    {
        QStringList r;
        for (const auto &i : p.texts())
            r << i.text;
        return r;
    }

    // Declaration order matters: g is built from a and m, so they must come before it, and they
    // are destroyed after it.
    ArchivioQuadroSX a;
    ScriptedMessages m;
    GestioneQuadroSX g;
    RecordingPrinter p;
    const IntestazioneListaSX testata{q(" 001"), q(" ALFA SPA"), q(" ") + kCfd};
};

TEST_F(ListaSX, UnaPaginaDi44RigheConISegni)
{
    a.impostaSX(q("001"), "001", 8, q("1"));
    a.impostaSX(q("001"), "001", 10, q("1"));
    a.impostaSX(q("001"), "001", 2, q("1234567890,00"));
    a.impostaSX(q("001"), "015", 7, q("-1234567890,00"));
    stampaListaSX(p, a.db(), {q("001"), kCfd}, testata);
    const QStringList r = testi();
    ASSERT_EQ(r.size(), 44);
    EXPECT_EQ(p.jobsEnded(), 1);
    EXPECT_EQ(r[1], q("Lista di controllo QUADRO SX").leftJustified(85) + q("Pagina 1"));
    EXPECT_EQ(r[3], q("Azienda 001 ALFA SPA Codice fiscale  ") + kCfd);
    EXPECT_EQ(r[7], q("SX1           0,00 "));
    EXPECT_EQ(r[9].size(), 94);
    EXPECT_EQ(r[9].left(19), q("SX4  1234567890,00 "));
    EXPECT_EQ(r[11].left(4), q("SX5 "));
    EXPECT_EQ(r[24].left(4), q("SX18"));
    // Amount columns are 13 characters wide and start every 15, from 5 for SX_2 to 80 for SX_7.
    // 1234567890,00 fills the width exactly; the minus sign makes 14, so asterisks are printed
    // instead of a cut number.
    EXPECT_EQ(r[24].mid(80, 13), q("*************"));
    EXPECT_EQ(r[24].mid(65, 13), q("         0,00"));
    EXPECT_EQ(r[40].left(4), q("SX34"));
    const QString sx35 = r[42];
    EXPECT_TRUE(sx35.startsWith(q("SX35 ")));
    // The marks SX_8, SX_9 and SX_10 print at 17, 32 and 47; only the first and the last were set
    // to 1.
    EXPECT_EQ(sx35.at(17), QChar('X'));
    EXPECT_EQ(sx35.at(32), QChar(' '));
    EXPECT_EQ(sx35.at(47), QChar('X'));
    EXPECT_EQ(r[43], QString(104, '-'));
}

TEST_F(ListaSX, StampanteCheSiGuasta)
{
    // A full listing has 44 texts, so the failure comes partway through the page, and the job must
    // be killed, not left open.
    p.failAfter(10);
    EXPECT_THROW(stampaListaSX(p, a.db(), {q("001"), kCfd}, testata), PrinterError);
    EXPECT_EQ(p.jobsKilled(), 1);
    EXPECT_FALSE(p.jobOpen());
}

} // namespace
