// A cascade killed in the middle leaves the archive as it was: the child
// process is held by the test hook once the cascade has written its first
// table, then killed; the archive opened again shows no change.
#include "archiviopercettori.h"

#include "testsupport/figliointerrotto.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kCfd = q("RSSMRA70A01H501S");
const QString kMorto = q("RSSMRA40A01H501K");
const QString kErede = q("BNCLGU60B02F205D");

// Every row of the tables a cascade touches, as one text.
QString fotografia(db::Database &db)
{
    QString t;
    for (const char *tabella : {"PERCETTORI", "PERCPARCELLE", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4",
                                "QUADROLAUT", "FRONTESPIZIO"}) {
        auto qr = db.openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(tabella)));
        for (qr->moveFirst(); !qr->eof(); qr->moveNext()) {
            for (int c = 0; c < qr->columnCount(); ++c)
                t += qr->field(c).toText() + QLatin1Char('|');
            t += QLatin1Char('\n');
        }
    }
    return t;
}

class Atomicita : public ::testing::TestWithParam<const char *> {};

TEST_P(Atomicita, CascataInterrottaNonLasciaNulla)
{
    QString prima;
    QString percorso;
    auto a = std::make_unique<ArchivioPercettori>();
    a->frontespizio(q("001"), kCfd, {{"FR_43", q("2")}, {"FR_44", q("1")}});
    a->percettore(q("001"), kMorto, q("X"), q("ROSSI"), q("MARIO"));
    a->percettore(q("001"), kErede, q("E"), q("BIANCHI"), q("ANNA"), kMorto);
    a->certificazione(q("001"), kCfd, kCfd, kMorto);
    a->certificazione(q("001"), kCfd, kCfd, kErede, kMorto);
    a->aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", kErede}, {"APARC_1", q("BIANCHI")}});
    a->parcella(q("001"), kCfd, kCfd, kErede);
    prima = fotografia(a->db());
    percorso = a->percorso();
    CHIUDIARCHIVIO(a->archivio);

    const QString segnale = a->cartella() + QStringLiteral("/segnale");
    const QString errore =
        interrompiAlSegnale(QStringLiteral(KV_CASCATA), {percorso, segnale, QString::fromLatin1(GetParam())}, segnale);
    ASSERT_TRUE(errore.isEmpty()) << errore.toStdString();

    a->archivio.DBArchivio = db::Database::open(percorso);
    EXPECT_EQ(fotografia(a->db()), prima);
}

INSTANTIATE_TEST_SUITE_P(Cascate, Atomicita,
                         ::testing::Values("cambia", "cancella", "parcella-cambia", "parcella-cancella"));

} // namespace
