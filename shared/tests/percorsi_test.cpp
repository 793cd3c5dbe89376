/*
 * Checks the start-up step that finds the archive folder, makes the archive from its template and
 * opens it. The fixture points the settings at a file in a temporary folder. A test then writes
 * the values it needs, calls IMPOSTAPERCORSI, and looks at the returned EsitoAvvio, the filled
 * Percorsi and the messages recorded in ScriptedMessages. A second fixture starts from a
 * successful start-up and covers opening, closing and the cover page guard. The order matters
 * throughout: settings first, then template, then IMPOSTAPERCORSI, then APRIARCHIVIO with the
 * paths it filled.
 */
#include "shared/archivio.h"
#include "shared/percorsi.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using namespace kv;

namespace {

// googletest builds a new fixture for each test, so the folder, the settings and the recorded
// messages never carry over from one test to the next.
class PercorsiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Must come before any use of Settings in the test: reads and writes then go to a file
        // inside the temporary folder.
        qputenv("KV770_SETTINGS", dir.filePath("LUMPAGHE.ini").toUtf8());
        archivi = dir.filePath("archivi");
        // Only the folder is made here. Template and archive are left out so that each test
        // decides which of them exist.
        QDir().mkpath(archivi);
    }
    // The variable belongs to the whole process; left set, it would name a file in a folder
    // already deleted.
    void TearDown() override { qunsetenv("KV770_SETTINGS"); }

    void registro(const QString &archiviValue, const QString &programmi = "/opt/prog")
    {
        Settings::write(kChiaveRegistro, kValoreArchivi, archiviValue);
        Settings::write(kChiaveRegistro, kValoreProgrammi, programmi);
    }
    // Builds the template by running the SQL on a new database. kModello carries its own leading
    // slash, so it is appended to the folder directly.
    void modello(const char *sql = "CREATE TABLE FRONTESPIZIO (CODAZI VARCHAR(3) COLLATE RTRIM, CFD VARCHAR(16) COLLATE RTRIM);")
    {
        db::Database::createFrom(archivi + kModello, QString::fromUtf8(sql));
    }

    QTemporaryDir dir;
    QString archivi;
    ScriptedMessages msg;
};

// No settings file at all: the message names the file looked for and the
// script that makes it.
TEST_F(PercorsiTest, MissingSettingsFileIsNamedInTheProcedureMessage)
{
    const QString file = Settings::filePath();
    // The result is ignored because the file may not exist yet; the assertion that follows is what
    // guarantees the starting state.
    QFile::remove(file);
    ASSERT_FALSE(QFileInfo::exists(file));
    Percorsi p;
    EXPECT_EQ(IMPOSTAPERCORSI(p, msg, "KVCOVERS", nullptr), EsitoAvvio::ProceduraMancante);
    // ASSERT and not EXPECT: with no message recorded, shown()[0] would read past the end.
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].text, "Non trovata procedura lumPaghe\r\rContattare Trevalon Servizi\r\r"
                                    "File delle impostazioni non trovato: " + file +
                                    "\rAvviare la procedura con ./run.sh, che lo prepara");
    EXPECT_EQ(msg.shown()[0].title, "Controllo procedura 770/2003 Semplificato");
    EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
}

TEST_F(PercorsiTest, MissingArchiveValueStopsWithTheProcedureMessage)
{
    Percorsi p;
    // Only the programs value is written, so the archive value is the one missing. The outcome is
    // the same as with no settings file, but the message lacks the lines about that file.
    Settings::write(kChiaveRegistro, kValoreProgrammi, "/opt/prog");
    EXPECT_EQ(IMPOSTAPERCORSI(p, msg, "KVCOVERS", nullptr), EsitoAvvio::ProceduraMancante);
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].text, "Non trovata procedura lumPaghe\r\rContattare Trevalon Servizi");
    EXPECT_EQ(msg.shown()[0].title, "Controllo procedura 770/2003 Semplificato");
    EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
}

TEST_F(PercorsiTest, MissingTemplateStopsEvenWhenTheArchiveExists)
{
    registro(archivi);
    // An empty file is enough to stand for the archive, since the missing template stops the
    // start-up first.
    QFile a(archivi + kArchivio);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.close();
    Percorsi p;
    // The leading blank in the title is deliberate: this message shows the caller's title
    // unchanged, while the missing procedure message has a fixed one.
    EXPECT_EQ(IMPOSTAPERCORSI(p, msg, " Gestione Modello 770/2003 (Semplificato) - Frontespizio", nullptr),
              EsitoAvvio::ModelloMancante);
    ASSERT_EQ(msg.shown().size(), 1u);
    // The message as it always read, then where the folder is named and
    // how to prepare it.
    EXPECT_EQ(msg.shown()[0].text, "Attenzione !!!!\rNon esiste file " + archivi + "/SKVBLANK.MDB\rContattare la Trevalon servizi"
                                   "\r\rLa cartella degli archivi e' indicata in PERCORSOARCHIVI del file " + Settings::filePath() +
                                   "\rAvviare la procedura con ./run.sh, che prepara la cartella e il modello");
    EXPECT_EQ(msg.shown()[0].title, " Gestione Modello 770/2003 (Semplificato) - Frontespizio");
}

TEST_F(PercorsiTest, ArchiveIsMadeFromTheTemplateSilentlyAndFoldersAreSet)
{
    // The trailing slash shows that folders are joined without tidying: "/opt/prog/" and
    // "/MODULI770" keep both slashes.
    registro(archivi, "/opt/prog/");
    modello();
    Percorsi p;
    ASSERT_EQ(IMPOSTAPERCORSI(p, msg, "KVCOVERS", nullptr), EsitoAvvio::Ok);
    EXPECT_TRUE(msg.shown().empty());
    EXPECT_TRUE(QFile::exists(archivi + kArchivio));
    EXPECT_EQ(p.NomeArchivio, archivi + "/SKVPORTA.MDB");
    EXPECT_EQ(p.PercorsoSfondo, archivi + "/SFONDOA.JPG");
    EXPECT_EQ(p.PercorsoModuli, "/opt/prog//MODULI770"); // used as stored
    EXPECT_EQ(p.PercorsoProgrammi, "/opt/prog/");
    // The exact list also proves that the copy leaves no temporary file behind.
    EXPECT_EQ(QDir(archivi).entryList(QDir::Files), QStringList({"SKVBLANK.MDB", "SKVPORTA.MDB"}));
}

TEST_F(PercorsiTest, TheTemplateNeverReplacesAnArchive)
{
    registro(archivi);
    modello();
    QFile a(archivi + kArchivio);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // Not a valid database on purpose: if the template were copied over it, the content would
    // change.
    a.write("dati dello studio");
    a.close();
    // ESISTEFILE counts only readable files, so a decision based on it alone would take this
    // archive for missing and overwrite it.
    a.setPermissions(QFileDevice::WriteOwner); // exists but unreadable
    Percorsi p;
    ASSERT_EQ(IMPOSTAPERCORSI(p, msg, "KVCOVERS", nullptr), EsitoAvvio::Ok);
    a.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("dati dello studio"));
    // The lower-level copy refuses too, whoever calls it.
    EXPECT_EQ(creaArchivioDaModello(archivi + kModello, archivi + kArchivio), "");
    // Reopening by name reads from the first byte and would also notice a file swapped in under
    // the same name.
    a.close();
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("dati dello studio"));
}

TEST_F(PercorsiTest, FailedCopyIsReportedAndLeavesNoFile)
{
    registro(archivi);
    modello();
    // A folder where the copy's temporary file must go: the copy fails
    // whoever runs the test.
    QDir().mkpath(archivi + kArchivio + QString(".%1.tmp").arg(::getpid()));
    Percorsi p;
    // The template is there, so the start-up gets as far as the copy and fails with its own
    // outcome.
    EXPECT_EQ(IMPOSTAPERCORSI(p, msg, "KVCOVERS", nullptr), EsitoAvvio::CopiaFallita);
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_TRUE(msg.shown()[0].text.startsWith("Errore n: 75\rImpossibile creare l'archivio " + archivi + "/SKVPORTA.MDB: "));
    EXPECT_EQ(msg.shown()[0].icon, Icon::Critical);
    EXPECT_FALSE(QFile::exists(archivi + kArchivio));
}

TEST(Esistefile, OnlyReadableFilesExist)
{
    QTemporaryDir d;
    // A folder can be readable and still does not count as a file.
    EXPECT_FALSE(ESISTEFILE(d.path()));
    EXPECT_FALSE(ESISTEFILE(d.filePath("nessuno")));
    EXPECT_FALSE(ESISTEFILE(""));
    QFile f(d.filePath("x"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ESISTEFILE(f.fileName()));
}

TEST(Separatore, DecimalSeparatorOfTheItalianLocale)
{
    // Every test program runs in the Italian locale (tools/testenv.cpp).
    EXPECT_EQ(SEPARATOREDECIMALE(14), ",");
    EXPECT_EQ(SEPARATOREDECIMALE(999), "");
}

// Runs a whole successful start-up before each test: p is filled and the archive exists, but a is
// still closed and each test opens it itself.
class ArchivioTest : public PercorsiTest {
protected:
    void SetUp() override
    {
        // The base step goes first, because registro and modello need the settings variable and
        // the folder it prepares.
        PercorsiTest::SetUp();
        registro(archivi);
        modello("CREATE TABLE FRONTESPIZIO (CODAZI VARCHAR(3) COLLATE RTRIM, CFD VARCHAR(16) COLLATE RTRIM);"
                "CREATE UNIQUE INDEX FRONTESPIZIO__CHIAVE ON FRONTESPIZIO (CODAZI, CFD);");
        ASSERT_EQ(IMPOSTAPERCORSI(p, msg, "T", nullptr), EsitoAvvio::Ok);
    }
    Percorsi p;
    // Destroyed before the base fixture's temporary folder, so the archive object is gone when its
    // files are deleted.
    Archivio a;
};

TEST_F(ArchivioTest, ClosingSkipsHandlesNeverOpenedAndTwiceIsHarmless)
{
    APRIARCHIVIO(a, p);
    a.apriTabella(a.RS_FRONTESPIZIO, "FRONTESPIZIO");
    // Just two handles are opened; closing has to pass over the others.
    a.RS_LAVORO2 = a.db().openQuery("SELECT * FROM FRONTESPIZIO");
    CHIUDIARCHIVIO(a);
    EXPECT_FALSE(a.aperto());
    EXPECT_FALSE(a.RS_FRONTESPIZIO);
    CHIUDIARCHIVIO(a);
    EXPECT_FALSE(QFile::exists(archivi + "/SKVPORTA.LDB"));
}

TEST_F(ArchivioTest, CoverPageGuard)
{
    APRIARCHIVIO(a, p);
    EXPECT_EQ(CONTROLLAFRONTESPIZIO(a, msg, "Gestione percipienti"), 1);
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].text, "Inserire prima il frontespizio per accedere al programma\r\rGestione percipienti");
    EXPECT_EQ(msg.shown()[0].title, "Controlli 770/2003 semplificato");
    EXPECT_EQ(msg.shown()[0].icon, Icon::Information);
    a.db().execute("INSERT INTO FRONTESPIZIO VALUES (?, ?)", {"001", "X"});
    // Recorded messages accumulate, so without this the silent second call could not be told from
    // the first.
    msg.clear();
    EXPECT_EQ(CONTROLLAFRONTESPIZIO(a, msg, "Gestione percipienti"), 0);
    EXPECT_TRUE(msg.shown().empty());
    // The guard leaves its working record set in place but closed.
    EXPECT_FALSE(a.RS_LAVORO1->isOpen());
}

TEST_F(ArchivioTest, ArchiveThatCannotBeOpenedRaises)
{
    // Removed after the start-up, which would otherwise make it again from the template. Opening
    // must raise and not create an empty archive.
    QFile::remove(p.NomeArchivio);
    EXPECT_THROW(APRIARCHIVIO(a, p), db::DbError);
    EXPECT_EQ(testoErrore(db::DbError(3044, "x")), "Si e' verificato l'errore n:3044\rx");
}

} // namespace
