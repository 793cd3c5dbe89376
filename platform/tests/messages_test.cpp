// The scripted and logged message layers: default answers, Retry/Cancel,
// and the refusal of a message shown inside an open archive transaction.
#include "platform/archive.h"
#include "platform/messages.h"
#include "testsupport/righedifile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kv;

namespace {

class Messaggi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("SKVPORTA.MDB");
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE T (A VARCHAR(3));", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(Messaggi, LeTransazioniAperteSonoContateSuOgniArchivio)
{
    // Two archives, so both can be inside a transaction at once.
    const QString altro = dir.filePath(QStringLiteral("ALTRO.MDB"));
    ASSERT_TRUE(QFile::copy(path, altro));
    auto uno = db::Database::open(path);
    auto due = db::Database::open(altro);
    EXPECT_EQ(db::openTransactions(), 0);
    uno->begin();
    uno->begin();   // nested: still one
    EXPECT_EQ(db::openTransactions(), 1);
    uno->commit();
    EXPECT_EQ(db::openTransactions(), 1);
    due->begin();
    EXPECT_EQ(db::openTransactions(), 2);
    uno->rollback();
    EXPECT_EQ(db::openTransactions(), 1);
    {
        db::Transaction t(*uno);
        EXPECT_EQ(db::openTransactions(), 2);
    }   // rolled back
    EXPECT_EQ(db::openTransactions(), 1);
    due->close();   // a handle closed inside its transaction
    EXPECT_EQ(db::openTransactions(), 0);
}

TEST_F(Messaggi, RisposteDiPredefinitoERiprova)
{
    ScriptedMessages m;
    EXPECT_EQ(m.show(QStringLiteral("a"), QStringLiteral("t"), Icon::Information), Answer::Ok);
    EXPECT_EQ(m.show(QStringLiteral("b"), QStringLiteral("t"), Icon::Question, Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(m.show(QStringLiteral("c"), QStringLiteral("t"), Icon::Information, Buttons::RetryCancel), Answer::Retry);
    m.answer(Answer::Cancel);
    EXPECT_EQ(m.show(QStringLiteral("d"), QStringLiteral("t"), Icon::Information, Buttons::RetryCancel), Answer::Cancel);
    LoggedMessages l(QStringLiteral("Riprova,annulla"));
    EXPECT_EQ(l.show(QStringLiteral("e"), QStringLiteral("t"), Icon::Information, Buttons::RetryCancel), Answer::Retry);
    EXPECT_EQ(l.show(QStringLiteral("f"), QStringLiteral("t"), Icon::Information, Buttons::RetryCancel), Answer::Cancel);
    EXPECT_EQ(l.show(QStringLiteral("g"), QStringLiteral("t"), Icon::Information, Buttons::RetryCancel), Answer::Retry);
}

TEST_F(Messaggi, UnMessaggioDentroUnaTransazioneFermaIlTest)
{
    EXPECT_DEATH(
        {
            auto db = db::Database::open(path);
            db::Transaction t(*db);
            ScriptedMessages m;
            m.critical(QStringLiteral("Anagrafica sostituto gia' presente."), QStringLiteral("t"));
        },
        "inside an open archive transaction: Anagrafica sostituto gia' presente.");
    // The logged layer of an unattended run ends the program, its log
    // saying why.
    const QString registro = dir.filePath(QStringLiteral("registro.txt"));
    EXPECT_EXIT(
        {
            qputenv("KV770_REGISTRO", registro.toUtf8());
            auto db = db::Database::open(path);
            db->begin();
            LoggedMessages m;
            m.info(QStringLiteral("Dentro"), QStringLiteral("t"));
        },
        ::testing::ExitedWithCode(4), "");
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ERRORE|TRANSAZIONE APERTA|Dentro\n"));
    // Outside a transaction both show.
    auto db = db::Database::open(path);
    {
        db::Transaction t(*db);
        t.commit();
    }
    ScriptedMessages m;
    m.info(QStringLiteral("Fuori"), QStringLiteral("t"));
    EXPECT_EQ(m.texts(), QStringList{QStringLiteral("Fuori")});
}

// The handle itself is asked: a transaction begun by a statement of its
// own, a savepoint, or a selection left stepping all hold the archive as
// much as a transaction of the layer does.
TEST_F(Messaggi, IlTrattenimentoDellArchivioSiChiedeAlCollegamento)
{
    {
        auto db = db::Database::open(path);
        db->execute(QStringLiteral("INSERT INTO T (A) VALUES ('1')"));
        db->execute(QStringLiteral("INSERT INTO T (A) VALUES ('2')"));
    }
    struct Caso {
        const char *nome;
        std::function<void(db::Database &, std::unique_ptr<db::Cursor> &)> prepara;
    };
    const std::vector<Caso> casi{
        {"BEGIN DEFERRED", [](db::Database &d, auto &) { d.execute(QStringLiteral("BEGIN DEFERRED")); }},
        {"SAVEPOINT", [](db::Database &d, auto &) { d.execute(QStringLiteral("SAVEPOINT codifica")); }},
        {"a selection left open",
         [](db::Database &d, std::unique_ptr<db::Cursor> &c) {
             c = d.openCursor(QStringLiteral("SELECT A FROM T ORDER BY A"));
             ASSERT_TRUE(c->next());
         }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto db = db::Database::open(path);
        std::unique_ptr<db::Cursor> cursore;
        EXPECT_FALSE(db::archiveHeld());
        c.prepara(*db, cursore);
        EXPECT_EQ(db::openTransactions(), 0);
        EXPECT_TRUE(db::archiveHeld());
        EXPECT_DEATH(
            {
                ScriptedMessages m;
                m.info(QStringLiteral("Trattenuto"), QStringLiteral("t"));
            },
            "inside an open archive transaction: Trattenuto");
        // Let go: the message may be shown.
        if (cursore) {
            while (cursore->next()) {
            }
        } else {
            db->execute(QStringLiteral("COMMIT"));
        }
        EXPECT_FALSE(db::archiveHeld());
        ScriptedMessages m;
        m.info(QStringLiteral("Libero"), QStringLiteral("t"));
        EXPECT_EQ(m.texts(), QStringList{QStringLiteral("Libero")});
    }
}

namespace {

QStringList righeDi(const QString &file)
{
    return test::righeDelFile(file);
}

} // namespace

// The unattended log stays open between lines, yet each line is in the file
// as soon as it is logged, a log removed or replaced meanwhile is made
// again, and a new log name takes the lines from then on.
TEST(Registro, EachLineReachesTheFileNamedNow)
{
    QTemporaryDir dir;
    const QString primo = dir.filePath(QStringLiteral("primo.txt")), secondo = dir.filePath(QStringLiteral("secondo.txt"));
    const QByteArray prima = qgetenv("KV770_REGISTRO");
    qputenv("KV770_REGISTRO", primo.toUtf8());
    logEvent(QStringLiteral("UNO"));
    logEvent(QStringLiteral("DUE|a\nb"));
    EXPECT_EQ(righeDi(primo), (QStringList{QStringLiteral("UNO"), QStringLiteral("DUE|a\\nb")}));
    // Removed by whoever reads it: the next line starts a new file.
    ASSERT_TRUE(QFile::remove(primo));
    logEvent(QStringLiteral("TRE"));
    EXPECT_EQ(righeDi(primo), QStringList{QStringLiteral("TRE")});
    // Replaced by another file of the same name: the line goes to that one.
    ASSERT_TRUE(QFile::remove(primo));
    {
        QFile f(primo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ALTRO\n");
    }
    logEvent(QStringLiteral("QUATTRO"));
    EXPECT_EQ(righeDi(primo), (QStringList{QStringLiteral("ALTRO"), QStringLiteral("QUATTRO")}));
    qputenv("KV770_REGISTRO", secondo.toUtf8());
    logEvent(QStringLiteral("CINQUE"));
    EXPECT_EQ(righeDi(secondo), QStringList{QStringLiteral("CINQUE")});
    EXPECT_EQ(righeDi(primo).size(), 2);
    if (prima.isNull())
        qunsetenv("KV770_REGISTRO");
    else
        qputenv("KV770_REGISTRO", prima);
}

// However the file at the log's name is taken away or touched between two
// lines, the second goes to the file the name leads to then.
TEST(Registro, LaRigaSeguenteVaAlFileCheIlNomeIndicaAllora)
{
    struct Caso {
        const char *nome;
        std::function<bool(const QByteArray &registro, const QByteArray &altro)> azione;
        QStringList nelRegistro, nellAltro;
    };
    const QString P = QStringLiteral("PRIMA"), D = QStringLiteral("DOPO"), A = QStringLiteral("ALTRO");
    const std::vector<Caso> casi = {
        {"rimosso", [](const QByteArray &r, const QByteArray &) { return ::unlink(r.constData()) == 0; }, {D}, {}},
        {"un altro file rinominato al suo posto",
         [](const QByteArray &r, const QByteArray &a) {
             QFile f(QFile::decodeName(a));
             return f.open(QIODevice::WriteOnly) && f.write("ALTRO\n") == 6 && (f.close(), ::rename(a.constData(), r.constData()) == 0);
         },
         {A, D}, {}},
        {"spostato altrove", [](const QByteArray &r, const QByteArray &a) { return ::rename(r.constData(), a.constData()) == 0; },
         {D}, {P}},
        {"rimosso dopo un secondo nome",
         [](const QByteArray &r, const QByteArray &a) { return ::link(r.constData(), a.constData()) == 0 && ::unlink(r.constData()) == 0; },
         {D}, {P}},
        {"permessi cambiati", [](const QByteArray &r, const QByteArray &) { return ::chmod(r.constData(), 0600) == 0; }, {P, D}, {}},
    };
    const QByteArray prima = qgetenv("KV770_REGISTRO");
    for (const Caso &c : casi) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString registro = dir.filePath(QStringLiteral("registro.txt")), altro = dir.filePath(QStringLiteral("altro.txt"));
        qputenv("KV770_REGISTRO", QFile::encodeName(registro));
        logEvent(P);
        ASSERT_TRUE(c.azione(QFile::encodeName(registro), QFile::encodeName(altro))) << c.nome;
        logEvent(D);
        EXPECT_EQ(righeDi(registro), c.nelRegistro) << c.nome;
        EXPECT_EQ(righeDi(altro), c.nellAltro) << c.nome;
    }
    if (prima.isNull())
        qunsetenv("KV770_REGISTRO");
    else
        qputenv("KV770_REGISTRO", prima);
}
