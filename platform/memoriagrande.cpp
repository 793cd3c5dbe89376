#include "platform/memoriagrande.h"

#include <sys/mman.h>

#include <cstdint>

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

} // namespace kv
