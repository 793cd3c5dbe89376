// The province signs of the template: every municipality's sign is in the
// province table once the release upgrade has run, but for the few signs
// the data notes list as not mapped; and the row of those born abroad.
#include "menu/rilascio.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace kv;

namespace {

// The signs the data notes name on their "Signs not mapped:" line.
QSet<QString> segniNonMappatiDelleNote()
{
    QFile f(QStringLiteral(KV_TEMPLATE_README));
    // An unreadable file gives a one-element set holding a marker text, not an empty set. The
    // caller's comparison then fails and prints the marker, which tells this case apart from notes
    // that list no signs.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<notes not readable>")};
    QSet<QString> segni;
    for (const QString &riga : QString::fromUtf8(f.readAll()).split('\n')) {
        if (!riga.startsWith(QStringLiteral("Signs not mapped:")))
            continue;
        // The capture group leaves out the backticks: a line ending in `AA`, `BB` adds AA and BB.
        // Codes of another length or in lower case are passed over.
        auto it = QRegularExpression(QStringLiteral("`([A-Z]{2})`")).globalMatch(riga);
        while (it.hasNext())
            segni.insert(it.next().captured(1));
    }
    return segni;
}

TEST(ProvinceDelModello, SegniDeiComuniAssentiDopoLAggiornamento)
{
    QTemporaryDir dir;
    const QString copia = dir.filePath("SKVPORTA.MDB");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), copia));
    // QFile::copy carries the source's permissions over, so a read-only template would give a copy
    // the upgrade cannot write to.
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = db::Database::open(copia);
    AGGIORNARELEASE(*db);

    const QString elenco = db->scalar(QStringLiteral("SELECT group_concat(PROV, ',') FROM (SELECT DISTINCT PROV FROM "
                                                     "TABCOMUNI WHERE PROV NOT IN (SELECT CODprov FROM TABMIN_PROV))"))
                               .toText();
    // Splitting an empty text would otherwise give one empty string, counted as a missing sign.
    const QStringList segni = elenco.split(',', Qt::SkipEmptyParts);
    const QSet<QString> assenti(segni.begin(), segni.end());
    const QSet<QString> note = segniNonMappatiDelleNote();
    // Two empty sets would compare equal below, so a notes line that no longer matches the pattern
    // must fail here.
    EXPECT_FALSE(note.isEmpty());
    // Equality checks both ways: a missing sign the notes omit fails, and so does a listed sign
    // the table now has.
    EXPECT_EQ(assenti, note) << "signs missing from the province table: " << elenco.toStdString();
}

TEST(ProvinceDelModello, ComuniRicondottiAlSegnoDel2002ERigaEstero)
{
    QTemporaryDir dir;
    const QString copia = dir.filePath("SKVBLANK.MDB");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), copia));
    // AGGIORNARELEASE is not called here, so the queries read the rows as the template holds them.
    auto db = db::Database::open(copia);
    const std::pair<const char *, const char *> casi[] = {
        {"MONZA", "MI"},   {"FERMO", "AP"},       {"ANDRIA", "BA"},          {"TRANI", "BA"},
        {"SPINAZZOLA", "BA"}, {"TRINITAPOLI", "FG"}, {"MARGHERITA DI SAVOIA", "FG"}, {"PESARO", "PS"},
        {"URBINO", "PS"},  {"CARBONIA", "SU"},
    };
    for (const auto &[comune, segno] : casi)
        EXPECT_EQ(db->scalar("SELECT PROV FROM TABCOMUNI WHERE COMUNE = ?", {QString::fromLatin1(comune)}).toText(),
                  QString::fromLatin1(segno))
            << comune;
    // The cases above are samples; this count covers the whole table, so a single municipality
    // left under PU instead of PS fails.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM TABCOMUNI WHERE PROV IN ('MB','FM','BT','PU')").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT DESCPROV FROM TABMIN_PROV WHERE CODprov = ?", {QStringLiteral("EE")}).toText(),
              QStringLiteral("Estero"));
}

} // namespace
