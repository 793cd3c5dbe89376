#include "platform/memoriagrande.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using kv::AllocatoreGrande;

namespace {

constexpr std::uintptr_t k2MB = std::uintptr_t(1) << 21;

bool allineato(const void *p)
{
    return reinterpret_cast<std::uintptr_t>(p) % k2MB == 0;
}

// The flags the system keeps for the mapping holding `p` ("hg": large
// pages wished for), empty when no mapping holds it.
QStringList flagsDellaMappatura(const void *p)
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    bool dentro = false;
    for (const QByteArray &riga : f.readAll().split('\n')) {
        const int trattino = riga.indexOf('-');
        const int spazio = riga.indexOf(' ');
        if (trattino > 0 && spazio > trattino) {
            bool ok1 = false, ok2 = false;
            const qulonglong da = riga.left(trattino).toULongLong(&ok1, 16);
            const qulonglong fino = riga.mid(trattino + 1, spazio - trattino - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) {
                dentro = a >= da && a < fino;
                continue;
            }
        }
        if (dentro && riga.startsWith("VmFlags:"))
            return QString::fromLatin1(riga.mid(8)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return {};
}

// Whether the system gives large pages where they are wished for.
bool pagineGrandiAccese()
{
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return thp.open(QIODevice::ReadOnly) && !thp.readAll().contains("[never]");
}

// Whether every page of [p, p + n) is mapped (mincore fails on a hole).
bool mappato(void *p, std::size_t n)
{
    std::vector<unsigned char> v((n + 4095) / 4096);
    return ::mincore(p, n, v.data()) == 0;
}

// An index grown a value at a time past many reallocations, and one taken
// whole at once, hold what a plain vector holds, each block on a 2 MB
// boundary.
TEST(MemoriaGrande, UnIndiceCresciutoTieneCioCheTieneUnVettore)
{
    std::mt19937_64 caso(770);
    std::vector<std::uint64_t, AllocatoreGrande<std::uint64_t>> grande;
    std::vector<std::uint64_t> atteso;
    for (int i = 0; i < 700000; ++i) {
        const std::uint64_t v = caso();
        grande.push_back(v);
        atteso.push_back(v);
        if ((i & (i + 1)) == 0) // at each power of two, past a reallocation
            EXPECT_TRUE(allineato(grande.data())) << i;
    }
    ASSERT_EQ(grande.size(), atteso.size());
    EXPECT_TRUE(std::equal(grande.begin(), grande.end(), atteso.begin()));

    std::vector<std::uint64_t, AllocatoreGrande<std::uint64_t>> riservato;
    riservato.reserve(3000000);
    EXPECT_TRUE(allineato(riservato.data()));
    EXPECT_GE(riservato.capacity(), 3000000u);
    riservato.assign(atteso.begin(), atteso.end());
    EXPECT_TRUE(std::equal(riservato.begin(), riservato.end(), atteso.begin()));
}

// A block is zeroed, whole 2 MB pages of address space, with large pages
// wished for where the system has them; given back, nothing is mapped
// there any more.
TEST(MemoriaGrande, UnBloccoEAzzeratoChiedePagineGrandiESeNeVaQuandoRilasciato)
{
    const std::size_t n = 5 * (std::size_t(1) << 20) + 123;   // 5 MB and a little
    auto *b = static_cast<unsigned char *>(kv::riservaMemoriaGrande(n));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(allineato(b));
    const std::size_t intero = 6 * (std::size_t(1) << 20);   // rounded to 2 MB
    ASSERT_TRUE(mappato(b, intero));
    for (std::size_t i = 0; i < intero; i += 4093)
        ASSERT_EQ(b[i], 0) << i;
    b[0] = 1;
    b[intero - 1] = 2;

    if (pagineGrandiAccese())
        EXPECT_TRUE(flagsDellaMappatura(b).contains(QStringLiteral("hg"))) << flagsDellaMappatura(b).join(' ').toStdString();

    kv::rilasciaMemoriaGrande(b, n);
    EXPECT_FALSE(mappato(b, 4096));
    EXPECT_FALSE(mappato(b + intero - 4096, 4096));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_ALLOCATORE_SOSTITUITO 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KV_ALLOCATORE_SOSTITUITO 1
#endif
#endif

// Once the heap is set up, blocks of every size a program takes at its
// start and in its runs (the window's image, a batch of records, 8 MB) come
// from the heap, in room with large pages wished for, hold what is written
// in them and can be taken again after they are given back; a second call
// changes nothing of that.
TEST(MemoriaGrande, IlHeapCresceInPagineGrandiEDaAncheIBlocchiGrandi)
{
#if defined(KV_ALLOCATORE_SOSTITUITO) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    for (int volta = 0; volta < 2; ++volta) {
        kv::heapInPagineGrandi();
        std::mt19937_64 caso(770 + volta);
        std::vector<unsigned char *> blocchi;
        std::vector<std::size_t> misure;
        for (std::size_t n : {std::size_t(200) << 10, std::size_t(1) << 20, std::size_t(1900) << 10, std::size_t(8) << 20}) {
            auto *b = static_cast<unsigned char *>(std::malloc(n));
            ASSERT_NE(b, nullptr);
            // From the heap, not from a mapping of its own.
            EXPECT_LE(b + n, static_cast<unsigned char *>(::sbrk(0))) << n;
            if (pagineGrandiAccese()) {
                // Every 2 MB page the block covers is in room with large pages wished for.
                for (std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(b) + k2MB - 1) & ~(k2MB - 1);
                     p + k2MB <= reinterpret_cast<std::uintptr_t>(b + n); p += k2MB)
                    EXPECT_TRUE(flagsDellaMappatura(reinterpret_cast<void *>(p)).contains(QStringLiteral("hg")))
                        << n << " " << flagsDellaMappatura(reinterpret_cast<void *>(p)).join(' ').toStdString();
            }
            for (std::size_t i = 0; i < n; ++i)
                b[i] = static_cast<unsigned char>(caso());
            blocchi.push_back(b);
            misure.push_back(n);
        }
        caso.seed(770 + volta);
        for (std::size_t k = 0; k < blocchi.size(); ++k)
            for (std::size_t i = 0; i < misure[k]; ++i)
                ASSERT_EQ(blocchi[k][i], static_cast<unsigned char>(caso())) << k << " " << i;
        for (unsigned char *b : blocchi)
            std::free(b);
    }
#endif
}

// The process's data as the system counts it against its limit, in bytes.
[[maybe_unused]] std::size_t datiDelProcesso()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith("VmData:"))
            return std::size_t(riga.mid(7).trimmed().split(' ').first().toULongLong()) << 10;
    return 0;
}

// A process whose data is limited below the heap's room (an administrator's
// limit, a system short of memory) keeps the C library's own heap: the
// blocks it asks for within its limit are given.
TEST(MemoriaGrande, SenzaSpazioPerIlHeapIBlocchiSonoDatiComunque)
{
#if defined(KV_ALLOCATORE_SOSTITUITO) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    // A process of its own, started afresh: this one's heap is set up already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::size_t usati = datiDelProcesso();
            rlimit limite{};
            limite.rlim_cur = limite.rlim_max = usati + (std::size_t(96) << 20);
            if (usati == 0 || ::setrlimit(RLIMIT_DATA, &limite) != 0)
                std::_Exit(2);
            kv::heapInPagineGrandi();
            bool dati = true;
            for (int i = 0; i < 48 && dati; ++i) {
                void *b = std::malloc(std::size_t(1) << 20);
                dati = b != nullptr;
                if (b)
                    std::memset(b, 1, std::size_t(1) << 20);
            }
            std::_Exit(dati ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
