#pragma once
// A case of a table of cases prints by its name in a failure's report,
// not as a dump of its bytes. A test file brings it into the namespace of
// its cases: `using kv::test::PrintTo;`.
#include <concepts>
#include <ostream>

namespace kv::test {

template <class Caso>
    requires requires(const Caso &c) {
        { c.nome } -> std::convertible_to<const char *>;
    }
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

} // namespace kv::test
