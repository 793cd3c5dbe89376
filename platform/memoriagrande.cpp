#include "platform/memoriagrande.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kv {

namespace {

constexpr std::size_t kPaginaGrande = std::size_t(1) << 21;

// Whole pages of 2 MB; 0 when there is no such size.
std::size_t arrotondato(std::size_t byte) noexcept
{
    if (byte > std::size_t(-1) - 2 * kPaginaGrande)
        return 0;
    return byte == 0 ? kPaginaGrande : (byte + kPaginaGrande - 1) & ~(kPaginaGrande - 1);
}

} // namespace

void *riservaMemoriaGrande(std::size_t byte)
{
    const std::size_t n = arrotondato(byte);
    if (n == 0)
        throw std::bad_alloc();
    // One page of 2 MB more than asked, so that a start on a multiple of
    // 2 MB lies within; what is before and after it goes back at once.
    // Address space only: the system gives a page when it is first written.
    void *m = ::mmap(nullptr, n + kPaginaGrande, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (m == MAP_FAILED)
        throw std::bad_alloc();
    const auto inizio = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t allineato = (inizio + kPaginaGrande - 1) & ~std::uintptr_t(kPaginaGrande - 1);
    if (allineato > inizio)
        ::munmap(m, allineato - inizio);
    if (const std::size_t dopo = inizio + n + kPaginaGrande - (allineato + n); dopo > 0)
        ::munmap(reinterpret_cast<void *>(allineato + n), dopo);
    void *blocco = reinterpret_cast<void *>(allineato);
#ifdef MADV_HUGEPAGE
    // Only a wish: where the system gives no large pages (or none at the
    // moment) the block is filled in pages of 4 KB all the same.
    ::madvise(blocco, n, MADV_HUGEPAGE);
#endif
    return blocco;
}

void rilasciaMemoriaGrande(void *blocco, std::size_t byte) noexcept
{
    if (blocco)
        ::munmap(blocco, arrotondato(byte));
}

void heapInPagineGrandi() noexcept
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // Once a process: the room is taken at its start.
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    // Room for the heap of the largest run, taken once: a heap grown again
    // later grows into room with no large pages.
    constexpr std::size_t kRiserva = std::size_t(256) << 20;
    // The C library's own figure for the settings below.
    constexpr int kDellaLibreria = 128 * 1024;
    if (::mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1)
        return;
    // Never given back piecemeal: given back and taken again, the room would
    // lose its large pages.
    ::mallopt(M_TRIM_THRESHOLD, int(2 * kRiserva));
    // A block larger than what is left at the top makes the heap grow now,
    // by the block and the room; given back, it is the start of that room.
    ::mallopt(M_TOP_PAD, int(kRiserva));
    void *prova = std::malloc(2 * kPaginaGrande);
    // Only this growth takes the room: one past it asks what it needs, so
    // that a process short of room is refused no block it could have had.
    ::mallopt(M_TOP_PAD, kDellaLibreria);
    const auto blocco = reinterpret_cast<std::uintptr_t>(prova);
    const auto fineHeap = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    std::free(prova);
    if (!prova || blocco > fineHeap || fineHeap - blocco < kRiserva) {
        // No room (a limit on the process's data, a system short of
        // memory) or none in the heap: the library's own settings again.
        ::mallopt(M_MMAP_THRESHOLD, kDellaLibreria);
        ::mallopt(M_TRIM_THRESHOLD, kDellaLibreria);
        return;
    }
    // The room up to the first multiple of 2 MB cannot have large pages: it
    // is kept by a block never written nor given back, so that the heap's
    // next blocks start on that multiple. A chunk of the library's heap has
    // its two words of size before the block; the kept one is at least four
    // such heads long, more than the library's smallest chunk, so that the
    // library gives it at the length asked.
    constexpr std::uintptr_t kTesta = 2 * sizeof(std::size_t);
    const std::uintptr_t cima = blocco - kTesta;
    const std::uintptr_t inizio = (cima + 4 * kTesta + kPaginaGrande - 1) & ~std::uintptr_t(kPaginaGrande - 1);
    [[maybe_unused]] static void *tenuto = nullptr;   // kept: no leak check counts it lost
    tenuto = std::malloc(inizio - cima - sizeof(std::size_t));
    const std::uintptr_t fine = fineHeap & ~std::uintptr_t(kPaginaGrande - 1);
    if (fine > inizio)
        ::madvise(reinterpret_cast<void *>(inizio), fine - inizio, MADV_HUGEPAGE);
#endif
}

} // namespace kv
