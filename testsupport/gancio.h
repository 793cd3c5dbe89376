#pragma once
// A process-wide test hook (a static std::function of the code under test)
// set for a scope: the hook is put back as it was when the scope ends,
// also when a failed ASSERT leaves the test early, so no hook stays set for
// the tests that follow in the same process.
//
//   {
//       test::GancioDiProva g(GestioneQuadroSX::primaDellaCreazione, [&] { ... });
//       ...the work that meets the hook...
//   }
#include <functional>
#include <type_traits>
#include <utility>

namespace kv::test {

template <typename F> class GancioDiProva {
public:
    GancioDiProva(std::function<F> &gancio, std::type_identity_t<std::function<F>> azione)
        : m_gancio(gancio), m_prima(std::exchange(gancio, std::move(azione)))
    {
    }
    ~GancioDiProva() { m_gancio = std::move(m_prima); }
    GancioDiProva(const GancioDiProva &) = delete;
    GancioDiProva &operator=(const GancioDiProva &) = delete;

private:
    std::function<F> &m_gancio;
    std::function<F> m_prima;
};

} // namespace kv::test
