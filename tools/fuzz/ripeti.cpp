// Replays a fuzz target's entry over files, without libFuzzer: every file
// named on the command line (a folder: every file in it, by name), and from
// each its first half, the file less its last byte and a few copies with
// bytes changed by a generator of fixed seed. So every build, with any
// compiler, runs the entry over its seeds and over damaged inputs, and a
// crash, a sanitizer report or a failed check of the entry fails the test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

void esegui(const Bytes &b)
{
    // A copy of its own, so that a read past the end is the sanitizer's.
    const auto dati = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(b.size(), 1));
    std::copy(b.begin(), b.end(), dati.get());
    LLVMFuzzerTestOneInput(dati.get(), b.size());
}

} // namespace

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            std::vector<fs::path> dentro;
            for (const auto &e : fs::directory_iterator(p))
                if (e.is_regular_file())
                    dentro.push_back(e.path());
            std::sort(dentro.begin(), dentro.end());
            files.insert(files.end(), dentro.begin(), dentro.end());
        } else if (fs::is_regular_file(p)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "%s: non trovato\n", argv[i]);
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "uso: %s file-o-cartella...\n", argv[0]);
        return 2;
    }
    std::mt19937 generatore(770);
    std::size_t prove = 0;
    for (const fs::path &p : files) {
        std::ifstream in(p, std::ios::binary);
        const Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("%s (%zu byte)\n", p.string().c_str(), b.size());
        std::fflush(stdout);
        std::vector<Bytes> varianti{b, Bytes(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2))};
        if (!b.empty())
            varianti.emplace_back(b.begin(), b.end() - 1);
        for (int k = 0; k < 8 && !b.empty(); ++k) {
            Bytes m = b;
            const int cambi = 1 + int(generatore() % 8);
            for (int c = 0; c < cambi; ++c)
                m[generatore() % m.size()] = std::uint8_t(generatore());
            varianti.push_back(std::move(m));
        }
        for (const Bytes &v : varianti) {
            esegui(v);
            ++prove;
        }
    }
    std::printf("%zu file, %zu prove\n", files.size(), prove);
    return 0;
}
