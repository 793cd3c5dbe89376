#pragma once
// The looks-right checks of printed model pages: every text of a recorded
// print inside a box of its page's image and inside the image; and the same
// print written to PDF putting each word where the recording printer did
// (read back with pdftotext -bbox).
#include "printing/disegnomoduli.h"
#include "platform/ui/qtprinter.h"
#include "platform/printer.h"
#include "shared/print.h"
#include "testsupport/paginepdf.h"

#include <QGuiApplication>
#include <QImage>
#include <QFileInfo>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <optional>
#include <string_view>

namespace kv::test {

using CaselleModuli = std::array<std::vector<Casella>, kNumeroPagine>;

// The application the fonts and PDF printers need, made once.
inline void applicazione()
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char nome[] = "printing_tests";
        static char *argv[] = {nome, nullptr};
        new QGuiApplication(argc, argv);
    }
}

// The page of a picture, by the image's file name.
inline Pagina paginaDelFile(const QString &file)
{
    for (const Modulo &m : moduli())
        if (m.file == file)
            return m.pagina;
    return Pagina::Frontespizio1;
}

// Checks every text that inks something; returns how many were checked.
inline int controllaCaselle(const RecordingPrinter &p, const CaselleModuli &scatole)
{
    std::optional<Pagina> pagina;
    int testi = 0;
    for (const auto &i : p.items()) {
        if (i.kind == RecordingPrinter::Item::Kind::Picture)
            pagina = paginaDelFile(i.pictureName);
        if (i.kind != RecordingPrinter::Item::Kind::Text || i.text.trimmed().isEmpty())
            continue;
        if (!pagina) {
            ADD_FAILURE() << "testo prima di ogni immagine: " << i.text.toStdString();
            continue;
        }
        ++testi;
        // The inked part: the text without its leading blanks.
        const int blanks = int(i.text.size() - QString(i.text).remove(QRegularExpression(QStringLiteral("^ +"))).size());
        const double cella = i.width / i.text.size();
        // Its top the top of the line (where accented capitals reach), its
        // foot the deepest tail: the box keeps kMargineSopra above it.
        const double x0 = i.x + blanks * cella, x1 = i.x + i.width, y0 = i.y - kMargineSopra * 567,
                     y1 = i.y + i.height * kInchiostroDellaRiga;
        bool dentro = false;
        for (const Casella &c : scatole[size_t(*pagina)]) {
            const double bx0 = twipsFromCm(c.rettangolo.left()), by0 = twipsFromCm(c.rettangolo.top());
            const double bx1 = bx0 + c.rettangolo.width() * 567, by1 = by0 + c.rettangolo.height() * 567;
            if (x0 >= bx0 - 1 && x1 <= bx1 + 1 && y0 >= by0 - 1 && y1 <= by1 + 1) {
                dentro = true;
                break;
            }
        }
        const std::string dove = modulo(*pagina).file.toStdString() + ": \"" + i.text.toStdString() + "\" a "
            + std::to_string(i.y) + ", " + std::to_string(i.x);
        EXPECT_TRUE(dentro) << dove;
        // Narrowed to fit its box, never below the pages' smallest letters.
        EXPECT_GE(i.fontSize, kCorpoMinimo - 1e-9) << dove << " in " << i.fontSize << " punti";
        EXPECT_GE(x0, 56) << dove;
        EXPECT_LE(x1, 56 + 11340) << dove;
        EXPECT_LE(y1, 56 + 15876) << dove;
    }
    return testi;
}

// No box of a page lies over another, not even by a hair: whatever two
// neighbours print, each reads in its own box. Returns the pairs checked.
inline int controllaSovrapposizioni(const std::string &pagina, const std::vector<Casella> &cas)
{
    constexpr double kStaccoMinimo = 0.03;
    int coppie = 0;
    for (size_t i = 0; i < cas.size(); ++i)
        for (size_t j = i + 1; j < cas.size(); ++j) {
            ++coppie;
            // Side by side, a hair apart at least: two outlines never merge.
            const QRectF comune = cas[i].rettangolo.adjusted(-kStaccoMinimo / 2, 0, kStaccoMinimo / 2, 0)
                                      .intersected(cas[j].rettangolo.adjusted(-kStaccoMinimo / 2, 0, kStaccoMinimo / 2, 0));
            EXPECT_FALSE(comune.width() > 1e-6 && comune.height() > 1e-6)
                << pagina << ": " << cas[i].campo.toStdString() << " (" << cas[i].rettangolo.top() << ", "
                << cas[i].rettangolo.left() << ") sopra " << cas[j].campo.toStdString() << " ("
                << cas[j].rettangolo.top() << ", " << cas[j].rettangolo.left() << ") di " << comune.width() << " x "
                << comune.height() << " cm";
        }
    return coppie;
}

// Every text of a page image in letters no smaller than the pages' floor,
// at the images' resolution. Returns the texts checked.
inline int controllaCorpoScritte(const std::string &pagina, const std::vector<Scritta> &scritte)
{
    for (const Scritta &s : scritte) {
        const double punti = altezzaLettere(s) / 2.54 * 72;
        const int pixel = int(std::lround(altezzaLettere(s) / 2.54 * kDpiModuli));
        EXPECT_TRUE(punti >= kCorpoMinimo - 1e-9 && pixel >= int(std::ceil(kCorpoMinimo / 72 * kDpiModuli - 1e-9)))
            << pagina << ": \"" << s.testo.toStdString() << "\" in " << punti << " punti, " << pixel
            << " punti dell'immagine";
    }
    return int(scritte.size());
}

// How a reader tells each box of a page from the others by what the page
// shows beside it: the heading standing in its row band (the nearest on its
// left), the name of its row, and its own caption or, where it has none,
// the caption of the nearest box above it in its column. A field's further
// boxes on its row (a date's month and year, the month marks) and the boxes
// side by side under one caption read with the first, numbered after it.
// Empty where nothing names the box.
inline std::vector<QString> descrizioniCaselle(const std::vector<Casella> &cas, const std::vector<Scritta> &scritte)
{
    const auto testo = [](const Scritta &s) { return QString(s.testo).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    std::vector<QString> didascalia(cas.size()), riga(cas.size());
    for (const Scritta &s : scritte) {
        if (s.casella < 0 || size_t(s.casella) >= cas.size())
            continue;
        if (s.tipo == Scritta::Tipo::Etichetta || s.tipo == Scritta::Tipo::NumeroModulo)
            didascalia[size_t(s.casella)] = testo(s);
    }
    for (size_t i = 0; i < cas.size(); ++i)
        for (const Scritta &s : scritte)
            if (s.tipo == Scritta::Tipo::NomeRiga && !cas[i].riga.isEmpty() && testo(s) == cas[i].riga)
                riga[i] = testo(s);
    // The first box of a field or a caption's group on its row.
    std::vector<size_t> primo(cas.size());
    std::vector<int> posto(cas.size(), 1);
    for (size_t i = 0; i < cas.size(); ++i) {
        primo[i] = i;
        for (size_t j = 0; j < cas.size(); ++j) {
            const bool aSinistra = std::abs(cas[j].rettangolo.top() - cas[i].rettangolo.top()) < 0.1
                && cas[j].rettangolo.left() < cas[i].rettangolo.left() - 1e-6;
            if (aSinistra && didascalia[i].isEmpty()
                && (cas[j].campo == cas[i].campo || (cas[i].seguito && !cas[j].seguito))
                && cas[j].rettangolo.left() < cas[primo[i]].rettangolo.left())
                primo[i] = j;
        }
        if (primo[i] != i)
            for (size_t j = 0; j < cas.size(); ++j)
                posto[i] += std::abs(cas[j].rettangolo.top() - cas[i].rettangolo.top()) < 0.1
                    && cas[j].rettangolo.left() >= cas[primo[i]].rettangolo.left() - 1e-6
                    && cas[j].rettangolo.left() < cas[i].rettangolo.left() - 1e-6;
    }
    std::vector<QString> r(cas.size());
    for (size_t i = 0; i < cas.size(); ++i) {
        const size_t k = primo[i];
        const Casella &c = cas[k];
        // The heading of its row band, the nearest on its left.
        const double cima = cimaDellaFascia(cas, c.rettangolo);
        QString intestazione;
        double sinistra = -1e9;
        for (const Scritta &s : scritte)
            if (s.tipo == Scritta::Tipo::Intestazione && s.rettangolo.top() >= cima - 1e-6
                && s.rettangolo.bottom() <= c.rettangolo.bottom() + 1e-6 && s.rettangolo.left() < c.rettangolo.right()
                && s.rettangolo.left() > sinistra) {
                sinistra = s.rettangolo.left();
                intestazione = testo(s);
            }
        QString nome = didascalia[k];
        if (nome.isEmpty()) {
            // The caption of its column, the nearest captioned box above,
            // names it with its own heading or row name; or straight under
            // that box, a line below, it is that box's second line.
            double sopra = -1e9;
            size_t colonna = cas.size();
            for (size_t j = 0; j < cas.size(); ++j)
                if (!didascalia[j].isEmpty() && std::abs(cas[j].rettangolo.left() - c.rettangolo.left()) < 1e-6
                    && cas[j].rettangolo.top() < c.rettangolo.top() - 0.1 && cas[j].rettangolo.top() > sopra) {
                    sopra = cas[j].rettangolo.top();
                    colonna = j;
                }
            if (colonna < cas.size()) {
                if (!intestazione.isEmpty() || !riga[k].isEmpty())
                    nome = didascalia[colonna];
                else if (c.rettangolo.top() - sopra < 0.45 && std::abs(cas[colonna].rettangolo.width() - c.rettangolo.width()) < 1e-6)
                    nome = didascalia[colonna] + QStringLiteral(" (seconda riga)");
            }
        }
        if (nome.isEmpty())
            continue;
        r[i] = intestazione + QStringLiteral(" | ") + riga[k] + QStringLiteral(" | ") + nome;
        if (k != i)
            r[i] += QStringLiteral(" #%1").arg(posto[i]);
    }
    return r;
}

// Every box of a page described, and no two alike; returns how many.
inline int controllaDescrizioni(const std::string &pagina, const std::vector<Casella> &cas,
                                const std::vector<Scritta> &scritte)
{
    const std::vector<QString> d = descrizioniCaselle(cas, scritte);
    QHash<QString, QString> viste; // description -> the field it names
    for (size_t i = 0; i < cas.size(); ++i) {
        const std::string dove = pagina + ": " + cas[i].campo.toStdString() + " (" + std::to_string(cas[i].rettangolo.top())
            + ", " + std::to_string(cas[i].rettangolo.left()) + ")";
        if (d[i].isEmpty()) {
            ADD_FAILURE() << dove << " senza didascalia";
            continue;
        }
        EXPECT_FALSE(viste.contains(d[i])) << dove << " descritta come " << viste.value(d[i]).toStdString() << ": \""
                                           << d[i].toStdString() << "\"";
        viste.insert(d[i], cas[i].campo);
    }
    return int(viste.size());
}

// A disk that fills while a print's PDF file is written: at the end of the
// file (its trailer after every page, its sync refused) or after its first
// few kilobytes. The disk is whole again when it goes.
class DiscoPieno {
public:
    explicit DiscoPieno(bool allaFine)
    {
        QtPrinter::writeSeam = [this, allaFine](qint64 n) -> qint64 {
            if (!allaFine && m_scritti > 4096)
                return -ENOSPC;
            m_scritti += n;
            return n;
        };
        if (allaFine)
            QtPrinter::refusedCall = [](const char *call) { return std::string_view(call) == "fsync" ? ENOSPC : 0; };
    }
    ~DiscoPieno()
    {
        QtPrinter::writeSeam = nullptr;
        QtPrinter::refusedCall = nullptr;
    }
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

private:
    qint64 m_scritti = 0;
};

// What the four-band check found: the boxes looked at, and how many had
// ink in their band along the top, the bottom, the left and the right.
struct FasceBianche {
    int caselle = 0;
    std::array<int, 4> toccate{};
};

// The PDF files of a print (a file a job, `pagine` the pages of each in
// order) rendered at 400 dpi: inside each box of each page a white band
// runs between each of its four outlines and its text, descenders and the
// right end of a text at full width included, whatever size the text was
// narrowed to. The rendered pages stay beside the files for a reviewer.
inline void controllaQuattroFasce(const QStringList &file, const std::vector<std::vector<Pagina>> &pagine,
                                  const CaselleModuli &scatole, FasceBianche &f)
{
    ASSERT_EQ(file.size(), qsizetype(pagine.size()));
    constexpr int dpi = 400; // the rendered page within the images' size limit
    const double pxCm = dpi / 2.54, margine = 240.0 / 1440.0 * 2.54; // the printable area's origin (cm)
    for (size_t j = 0; j < pagine.size(); ++j) {
        const QString radice = QString(file[int(j)]).chopped(4);
        ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                                                 QStringLiteral("-gray"), QStringLiteral("-png"),
                                                                 file[int(j)], radice}),
                  0);
        const QFileInfo info(radice);
        QStringList png = info.dir().entryList({info.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        ASSERT_EQ(png.size(), qsizetype(pagine[j].size())) << file[int(j)].toStdString();
        for (size_t k = 0; k < pagine[j].size(); ++k) {
            const QImage img(info.dir().filePath(png[qsizetype(k)]));
            ASSERT_FALSE(img.isNull());
            for (const Casella &c : scatole[size_t(pagine[j][k])]) {
                const QRectF &r = c.rettangolo;
                const int x0 = int(std::lround((margine + r.left()) * pxCm));
                const int x1 = int(std::lround((margine + r.right()) * pxCm));
                const int y0 = int(std::lround((margine + r.top()) * pxCm));
                const int y1 = int(std::lround((margine + r.bottom()) * pxCm));
                const auto scuro = [&](int x, int y) { return img.valid(x, y) && qGray(img.pixel(x, y)) < 128; };
                // An outline is a line of dark pixels across the box's
                // middle (the text's strokes never fill one), looked for a
                // few pixels either side of the box's edge: the rendering
                // may shift a page by a pixel. Its inner edge (-1 none).
                const auto riga = [&](int y) {
                    int n = 0;
                    for (int x = x0 + 8; x <= x1 - 8; ++x)
                        n += scuro(x, y);
                    return n >= (x1 - x0 - 16) * 95 / 100;
                };
                const auto colonna = [&](int x) {
                    int n = 0;
                    for (int y = y0 + 8; y <= y1 - 8; ++y)
                        n += scuro(x, y);
                    return n >= (y1 - y0 - 16) * 95 / 100;
                };
                // The innermost line met going from outside the box inwards.
                const auto interna = [](int da, int a, const auto &linea) {
                    const int passo = da < a ? 1 : -1;
                    int r = -1;
                    for (int i = da; i != a + passo; i += passo)
                        if (linea(i))
                            r = i;
                    return r;
                };
                const int sopra = interna(y0 - 12, y0 + 4, riga), sotto = interna(y1 + 12, y1 - 4, riga);
                const int sinistra = interna(x0 - 12, x0 + 4, colonna), destra = interna(x1 + 16, x1 - 4, colonna);
                const std::string dove = png[qsizetype(k)].toStdString() + ": " + c.campo.toStdString() + " a "
                    + std::to_string(r.top()) + ", " + std::to_string(r.left());
                ASSERT_TRUE(sopra >= 0 && sotto >= 0 && sinistra >= 0 && destra >= 0) << dove;
                // Inside each outline, the room kept above the text less a
                // pixel of rendering stays white the whole length of that
                // side: no letter, accent or tail, touches a line.
                const int bianche = int(std::floor(kMargineSopra * pxCm)) - 1;
                const auto scuriIn = [&](int xa, int xb, int ya, int yb) {
                    int n = 0;
                    for (int y = ya; y <= yb; ++y)
                        for (int x = xa; x <= xb; ++x)
                            n += scuro(x, y);
                    return n;
                };
                // The corners left out: scaled, a line's end may spread by
                // a pixel there.
                const int l0 = sinistra + 1, l1 = destra - 1, t0 = sopra + 1, t1 = sotto - 1;
                const int fSopra = scuriIn(l0 + 1, l1 - 1, t0, t0 + bianche - 1);
                const int fSotto = scuriIn(l0 + 1, l1 - 1, t1 - bianche + 1, t1);
                const int fSinistra = scuriIn(l0, l0 + bianche - 1, t0 + 1, t1 - 1);
                const int fDestra = scuriIn(l1 - bianche + 1, l1, t0 + 1, t1 - 1);
                EXPECT_EQ(fSopra, 0) << dove << " (sopra)";
                EXPECT_EQ(fSotto, 0) << dove << " (sotto)";
                EXPECT_EQ(fSinistra, 0) << dove << " (a sinistra)";
                EXPECT_EQ(fDestra, 0) << dove << " (a destra)";
                f.toccate[0] += fSopra > 0;
                f.toccate[1] += fSotto > 0;
                f.toccate[2] += fSinistra > 0;
                f.toccate[3] += fDestra > 0;
                ++f.caselle;
            }
        }
    }
}

// Compares the words of the PDF files of a print with the texts the same
// print left on `prova`, page by page; returns how many were compared.
inline int confrontaPdf(const RecordingPrinter &prova, const QStringList &file)
{
    struct Parola {
        double x, y;
        QString testo;
    };
    std::vector<std::vector<Parola>> pagine;
    const QRegularExpression parola(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (const QString &f : file) {
        QProcess pr;
        pr.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), f, QStringLiteral("-")});
        if (!pr.waitForFinished(60000)) {
            ADD_FAILURE() << "pdftotext non risponde: " << f.toStdString();
            return 0;
        }
        const QStringList parti = QString::fromUtf8(pr.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("<page ")));
        for (int k = 1; k < parti.size(); ++k) {
            std::vector<Parola> parole;
            for (auto it = parola.globalMatch(parti[k]); it.hasNext();) {
                const auto m = it.next();
                parole.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
            }
            pagine.push_back(parole);
        }
    }
    // The recording printer's texts, page by page.
    std::vector<std::vector<RecordingPrinter::Item>> attesi(1);
    for (const auto &i : prova.items()) {
        if ((i.kind == RecordingPrinter::Item::Kind::NewPage || i.kind == RecordingPrinter::Item::Kind::EndDoc)
            && !attesi.back().empty())
            attesi.emplace_back();
        if (i.kind == RecordingPrinter::Item::Kind::Text && !i.text.trimmed().isEmpty())
            attesi.back().push_back(i);
    }
    while (!attesi.empty() && attesi.back().empty())
        attesi.pop_back();
    EXPECT_EQ(pagine.size(), attesi.size());
    const double margine = 12.0; // the printable area starts 1/6 inch in
    const double tolleranza = 0.5 / 25.4 * 72; // half a millimetre, in points
    int confrontati = 0;
    for (size_t k = 0; k < std::min(pagine.size(), attesi.size()); ++k) {
        for (const auto &t : attesi[k]) {
            const QString primo = t.text.trimmed().section(QLatin1Char(' '), 0, 0);
            const int blanks = int(t.text.indexOf(primo));
            const double x = margine + (t.x + blanks * t.width / t.text.size()) / 20.0;
            const double y = margine + t.y / 20.0;
            bool trovato = false;
            for (const Parola &p : pagine[k])
                trovato = trovato
                    || (p.testo == primo && std::fabs(p.x - x) <= tolleranza && p.y >= y - tolleranza
                        && p.y <= y + t.height / 20.0);
            EXPECT_TRUE(trovato) << "pagina " << k << ": \"" << primo.toStdString() << "\" attesa a " << x << ", " << y;
            ++confrontati;
        }
    }
    return confrontati;
}

} // namespace kv::test
