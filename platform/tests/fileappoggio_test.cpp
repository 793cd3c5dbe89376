#include "platform/fileappoggio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <vector>

using kv::FileAppoggio;

namespace {

// Pieces of every size, small ones and ones larger than a write, read back
// in any order, between and after appends: each reads as it was set aside.
TEST(FileAppoggio, OgniPezzoSiRileggeComeEraInQualsiasiOrdine)
{
    std::mt19937 caso(770);
    FileAppoggio f;
    struct Pezzo {
        std::int64_t posizione;
        QByteArray dati;
    };
    std::vector<Pezzo> pezzi;
    std::int64_t atteso = 0;
    for (int i = 0; i < 400; ++i) {
        const int n = i % 50 == 0 ? int(caso() % 200000) + 1 : int(caso() % 3000) + 1;
        QByteArray dati(n, Qt::Uninitialized);
        for (char &c : dati)
            c = char(caso());
        const std::int64_t posizione = f.aggiungi(dati.constData(), dati.size());
        EXPECT_EQ(posizione, atteso);
        atteso += n;
        pezzi.push_back({posizione, dati});
        if (i % 37 == 0) {
            const Pezzo &p = pezzi[caso() % pezzi.size()];
            QByteArray letto(p.dati.size(), Qt::Uninitialized);
            f.leggi(p.posizione, letto.data(), letto.size());
            ASSERT_EQ(letto, p.dati);
        }
    }
    std::shuffle(pezzi.begin(), pezzi.end(), caso);
    for (const Pezzo &p : pezzi) {
        QByteArray letto(p.dati.size(), Qt::Uninitialized);
        f.leggi(p.posizione, letto.data(), letto.size());
        ASSERT_EQ(letto, p.dati);
    }
}

// Bytes set aside last wait in memory until a whole block of them can be
// written: a stretch read from anywhere up to the end, across what is in
// the file and what waits, reads as set aside; a stretch past the end
// reads nothing.
TEST(FileAppoggio, UnTrattoTraFileEAttesaSiRileggeComeEra)
{
    std::mt19937 caso(1900);
    FileAppoggio f;
    QByteArray tutto;
    for (int i = 0; i < 600; ++i) {
        const int n = i % 97 == 0 ? int(caso() % 70000) + 1 : int(caso() % 2500) + 1;
        QByteArray dati(n, Qt::Uninitialized);
        for (char &c : dati)
            c = char(caso());
        ASSERT_EQ(f.aggiungi(dati.constData(), dati.size()), tutto.size());
        tutto += dati;
        // From some way back (or the start) to the end, and a stretch
        // ending just short of it.
        const qsizetype indietro = qsizetype(caso() % 40000) + 1;
        const qsizetype da = std::max<qsizetype>(0, tutto.size() - indietro);
        for (const qsizetype a : {tutto.size(), std::max(da, tutto.size() - qsizetype(caso() % 50))}) {
            QByteArray letto(a - da, Qt::Uninitialized);
            f.leggi(da, letto.data(), letto.size());
            ASSERT_EQ(letto, tutto.sliced(da, a - da)) << "pezzo " << i << ", byte da " << da << " a " << a;
        }
        char uno;
        EXPECT_THROW(f.leggi(tutto.size(), &uno, 1), std::runtime_error);
    }
}

// Emptied, it starts again from the beginning; beyond its end it reads nothing.
TEST(FileAppoggio, SvuotatoRicominciaEOltreLaFineNonLegge)
{
    FileAppoggio f;
    f.aggiungi("ABC", 3);
    f.svuota();
    EXPECT_EQ(f.aggiungi("XY", 2), 0);
    char due[2];
    f.leggi(0, due, 2);
    EXPECT_EQ(QByteArray(due, 2), QByteArray("XY"));
    char tre[3];
    EXPECT_THROW(f.leggi(0, tre, 3), std::runtime_error);
}

// Nothing of it is left in the temporary folder, while it is open or after.
TEST(FileAppoggio, NonLasciaNulla)
{
    QTemporaryDir cartella;
    const QString prima = QDir::tempPath();
    qputenv("TMPDIR", QFile::encodeName(cartella.path()));
    {
        FileAppoggio f;
        f.aggiungi("DATI", 4);
        char c[4];
        f.leggi(0, c, 4);
        EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
    EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    qputenv("TMPDIR", QFile::encodeName(prima));
}

} // namespace
