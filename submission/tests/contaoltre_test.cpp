// The run's count of the work list's rows that may hold a value longer
// than its field: which values it counts, and that it is the run's own.
#include "submission/contaoltre.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

using namespace kv;

namespace {

class ContaOltreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("SKVPORTA.MDB");
        db = db::Database::createFrom(path, QString::fromUtf8("CREATE TABLE T (K VARCHAR(3) COLLATE RTRIM, NOME VARCHAR(4) COLLATE RTRIM)"));
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
};

// True, and a row counted, when one of its values may be longer than the
// width after it: a text of more bytes than the width (a letter with an
// accent takes two), or a number; a text within its width, a blob or a
// Null is no reason, and a row is counted once however many values pass
// their widths.
TEST_F(ContaOltreTest, RigheConUnValoreOltreLaLarghezzaContate)
{
    struct Argomento {
        db::Value valore;
        std::int64_t larghezza;
        bool blob = false;   // the value's bytes given as a blob
    };
    struct Caso {
        std::vector<Argomento> argomenti;
        bool contata;
    };
    const QString a = QString::fromUtf8("\xc3\xa0");   // a with a grave accent: two bytes
    const std::vector<Caso> casi = {
        {{{QStringLiteral("abc"), 3}}, false},
        {{{QStringLiteral("abcd"), 3}}, true},
        {{{QString(""), 0}}, false},
        {{{QStringLiteral("a"), 0}}, true},
        {{{a + QStringLiteral("b"), 2}}, true},
        {{{a, 2}}, false},
        {{{db::Value(), 0}}, false},
        {{{QStringLiteral("abcde"), 1, true}}, false},
        {{{std::int64_t(7), 5}}, true},
        {{{1.5, 9}}, true},
        {{{QStringLiteral("ab"), 2}, {QStringLiteral("abc"), 2}}, true},
        {{{QStringLiteral("abc"), 2}, {QStringLiteral("abcd"), 3}}, true},
        {{{QStringLiteral("ab"), 2}, {db::Value(), 1}, {QStringLiteral("x"), 1}}, false},
    };
    invio::ContaOltre conta(*db);
    for (const Caso &k : casi) {
        QStringList segni;
        db::Params valori;
        for (const Argomento &g : k.argomenti) {
            valori.push_back(g.valore);
            valori.push_back(db::Value(g.larghezza));
            segni << (g.blob ? QStringLiteral("CAST(?%1 AS BLOB), ?%2") : QStringLiteral("?%1, ?%2"))
                         .arg(valori.size() - 1)
                         .arg(valori.size());
        }
        const QString sql = QStringLiteral("SELECT %1(%2)").arg(conta.nome(), segni.join(QStringLiteral(", ")));
        SCOPED_TRACE(sql.toStdString() + " " + std::to_string(k.argomenti.front().larghezza));
        const std::uint64_t prima = conta.righe();
        EXPECT_EQ(db->scalar(sql, valori).toInt(), 1);
        EXPECT_EQ(conta.righe() - prima, k.contata ? 1u : 0u);
    }
    // In a condition, every row passes and the rows past a width are counted.
    db->execute("INSERT INTO T (K, NOME) VALUES ('001', 'AB'), ('002', 'ABCDE'), ('003', 'ABCDEF'), ('004', NULL)");
    const std::uint64_t prima = conta.righe();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM T WHERE %1(K, 3, NOME, ?1)").arg(conta.nome()),
                         {std::int64_t(4)})
                  .toInt(),
              4);
    EXPECT_EQ(conta.righe() - prima, 2u);
}

// A code given after the pairs is counted apart exactly when the list's
// order would not take it as it stands: when it differs, trailing blanks
// apart, from its capitals with no blanks at either end. Seeded random codes
// of blanks, letters of either case, digits, accented letters and a NUL,
// against the engine's own reading of that rule; and a blob or a number is
// counted whatever it holds, a Null never.
TEST_F(ContaOltreTest, CodiciFuoriFormaContatiComeLiOrdinaLaLista)
{
    invio::ContaOltre conta(*db);
    const QString regola = QStringLiteral("SELECT ?1 <> upper(trim(?1, ' ')) COLLATE RTRIM");
    const QString chiamata = QStringLiteral("SELECT %1(?1, 99, ?1)").arg(conta.nome());
    const QStringList pezzi = {QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("a"),
                               QStringLiteral("Z"), QStringLiteral("7"), QString::fromUtf8("\xc3\xa0"),
                               QString::fromUtf8("\xc3\x80"), QString(QChar(0)), QStringLiteral("-")};
    std::mt19937 caso(20031);
    int contati = 0;
    for (int giro = 0; giro < 3000; ++giro) {
        QString codice;
        const int n = int(caso() % 6);
        for (int i = 0; i < n; ++i)
            codice += pezzi[qsizetype(caso() % quint32(pezzi.size()))];
        const bool atteso = db->scalar(regola, {codice}).toInt() != 0;
        const std::uint64_t prima = conta.codiciFuoriForma();
        const std::uint64_t righePrima = conta.righe();
        ASSERT_EQ(db->scalar(chiamata, {codice}).toInt(), 1);
        SCOPED_TRACE(codice.toStdString());
        EXPECT_EQ(conta.codiciFuoriForma() - prima, atteso ? 1u : 0u);
        EXPECT_EQ(conta.righe(), righePrima);
        contati += atteso;
    }
    // Both kinds drawn often enough to mean something.
    EXPECT_GT(contati, 300);
    EXPECT_LT(contati, 2700);
    struct Altro {
        QString valore;
        bool contato;
    };
    for (const Altro &a : {Altro{QStringLiteral("CAST('ABC' AS BLOB)"), true}, Altro{QStringLiteral("x''"), true},
                           Altro{QStringLiteral("12"), true}, Altro{QStringLiteral("1.5"), true},
                           Altro{QStringLiteral("NULL"), false}}) {
        const std::uint64_t prima = conta.codiciFuoriForma();
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1(%2, 99, %2)").arg(conta.nome(), a.valore)).toInt(), 1);
        EXPECT_EQ(conta.codiciFuoriForma() - prima, a.contato ? 1u : 0u) << a.valore.toStdString();
    }
    // With the pairs alone no code is read.
    const std::uint64_t prima = conta.codiciFuoriForma();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1('abc', 3)").arg(conta.nome())).toInt(), 1);
    EXPECT_EQ(conta.codiciFuoriForma(), prima);
}

// Each count is its own: two on one handle count apart, and one ended
// leaves the handle without its function and the other counting. A handle
// alone has no such function.
TEST_F(ContaOltreTest, OgniConteggioEIlSuo)
{
    EXPECT_THROW(db->scalar(QStringLiteral("SELECT kv_oltre(1, 0)")), db::DbError);
    db->execute("INSERT INTO T (K, NOME) VALUES ('001', 'ABCDE'), ('002', 'A')");
    invio::ContaOltre primo(*db);
    QString nomeSecondo;
    {
        invio::ContaOltre secondo(*db);
        nomeSecondo = secondo.nome();
        EXPECT_NE(primo.nome(), secondo.nome());
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM T WHERE %1(NOME, 4)").arg(secondo.nome())).toInt(), 2);
        EXPECT_EQ(secondo.righe(), 1u);
        EXPECT_EQ(primo.righe(), 0u);
    }
    EXPECT_THROW(db->scalar(QStringLiteral("SELECT %1(NOME, 4) FROM T").arg(nomeSecondo)), db::DbError);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM T WHERE %1(NOME, 0)").arg(primo.nome())).toInt(), 2);
    EXPECT_EQ(primo.righe(), 2u);
}

} // namespace
