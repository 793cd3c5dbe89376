// The balancing pages look right: with the widest total each box holds, in
// both amount modes, every text lies inside a box of our page images (as
// the generator widens them for this program) and inside the image; the
// same pages written to PDF put each value where the recording printer did,
// and every page renders. The rendered pages stay in the test's output
// folder for a reviewer.
#include "archivioquadratura.h"
#include "balancing/pagineriepilogo.h"
#include "printing/disegnomoduli.h"
#include "printing/etichette.h"
#include "platform/ui/qtprinter.h"
#include "shared/print.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

using namespace kv;
using namespace kv::test;

namespace {

// The widest total of an entry's box: as many nines as the box holds, the
// sign included, within what an amount can be.
Money piuLargo(const Voce &v, int modo)
{
    const int cifre = std::min(modo == 1 ? v.n - 4 : v.n - 1, 15);
    std::int64_t unita = 0;
    for (int i = 0; i < cifre; ++i)
        unita = unita * 10 + 9;
    // A negative total takes the minus sign's place.
    return Money::fromCents(-(unita * 100 + (modo == 1 ? 99 : 0)));
}

Totali totaliPiuLarghi(int modo)
{
    Totali t;
    t.NPROGRMODULO = 9999999;
    t.CFDINSTAMPA = QString(16, QLatin1Char('W'));
    t.CFSINSTAMPA = QString(16, QLatin1Char('M'));
    for (const Modulo &m : moduliRiepilogo())
        for (const Voce &v : m.voci) {
            if (v.fonte != Fonte::Riga)
                continue;
            Money w = piuLargo(v, modo);
            if (v.genere == GenereStampa::ImportoUnita)
                w = Money::fromCents(w.cents() / 100 * 100); // rounded half up: whole units stay as wide
            const int i = v.campo.section(QLatin1Char('_'), 1).toInt();
            if (v.campo.startsWith(QLatin1String("LAUT")))
                t.TOTLAUT[size_t(i)] = w;
            else
                t.TOTLDIP[size_t(v.campo.at(4).digitValue() - 1)][size_t(i)] = w;
        }
    return t;
}

class AspettoRiepilogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char nome[] = "balancing_tests";
            static char *argv[] = {nome, nullptr};
            new QGuiApplication(argc, argv);
        }
        const LarghezzaCampo larghezza = larghezzaDaArchivio(a.db());
        for (const Modulo &m : moduli()) {
            scatole[size_t(m.pagina)] = caselleImmagine(m, larghezza, etichettaVoce);
            QImage img = disegnaModulo(m, scatole[size_t(m.pagina)]);
            img.setText(QStringLiteral("nome"), m.file);
            immagini.immagini[size_t(m.pagina)] = img;
        }
    }
    // Both kinds of set in both amount modes: four jobs.
    void stampaTutto(Printer &p)
    {
        ScriptedMessages messaggi;
        StampaRiepilogo pagine(p, stato, immagini, messaggi, q("Titolo"));
        for (int modo : {0, 1}) {
            stato.SW_TRONCATO = modo;
            const Totali t = totaliPiuLarghi(modo);
            EXPECT_TRUE(pagine.stampaDipendente(t));
            EXPECT_TRUE(pagine.stampaAutonomo(t));
        }
        EXPECT_TRUE(messaggi.shown().empty()) << messaggi.texts().join(q(" | "));
    }
    static Pagina paginaDi(const QString &file)
    {
        for (const Modulo &m : moduli())
            if (m.file == file)
                return m.pagina;
        return Pagina::Frontespizio1;
    }
    static QString cartellaUscita()
    {
        const QString d = QDir::current().filePath(q("aspetto_quadratura"));
        QDir().mkpath(d);
        return d;
    }

    ArchivioQuadratura a;
    StatoQuadratura stato;
    ImmaginiModuli immagini;
    std::array<std::vector<Casella>, kNumeroPagine> scatole;
};

TEST_F(AspettoRiepilogo, OgniTotaleNellaSuaCasella)
{
    RecordingPrinter p;
    stampaTutto(p);
    std::optional<Pagina> pagina;
    int testi = 0;
    for (const auto &i : p.items()) {
        if (i.kind == RecordingPrinter::Item::Kind::Picture)
            pagina = paginaDi(i.pictureName);
        if (i.kind != RecordingPrinter::Item::Kind::Text || i.text.trimmed().isEmpty())
            continue;
        ASSERT_TRUE(pagina.has_value());
        ++testi;
        const int blanks = int(i.text.size() - QString(i.text).remove(QRegularExpression(q("^ +"))).size());
        const double cella = i.width / i.text.size();
        const double x0 = i.x + blanks * cella, x1 = i.x + i.width, y0 = i.y, y1 = i.y + i.height;
        bool dentro = false;
        for (const Casella &c : scatole[size_t(*pagina)]) {
            const double bx0 = twipsFromCm(c.rettangolo.left()), by0 = twipsFromCm(c.rettangolo.top());
            const double bx1 = bx0 + c.rettangolo.width() * 567, by1 = by0 + c.rettangolo.height() * 567;
            if (x0 >= bx0 - 1 && x1 <= bx1 + 1 && y0 >= by0 - 1 && y1 <= by1 + 1) {
                dentro = true;
                break;
            }
        }
        EXPECT_TRUE(dentro) << modulo(*pagina).file << ": \"" << i.text << "\" a " << i.y << ", " << i.x;
        EXPECT_GE(x0, 56);
        EXPECT_LE(x1, 56 + 11340);
        EXPECT_LE(y1, 56 + 15876);
    }
    // 2 x (4 header texts + 168 totals less element 5 of page 2, + 14 self-employment).
    EXPECT_EQ(testi, 2 * (4 + 167 + 14));
}

TEST_F(AspettoRiepilogo, PdfComeLaStampanteDiProvaERenderizzato)
{
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty() || QStandardPaths::findExecutable(q("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftotext o pdftoppm non installati";
    RecordingPrinter prova;
    stampaTutto(prova);
    const QString pdf = QDir(cartellaUscita()).filePath(q("quadratura.pdf"));
    for (const QString &f : QDir(cartellaUscita()).entryList({q("quadratura*")}))
        QFile::remove(QDir(cartellaUscita()).filePath(f));
    auto stampante = QtPrinter::pdf(pdf);
    stampaTutto(*stampante);
    const QStringList file = stampante->writtenFiles();
    ASSERT_EQ(file.size(), 4);
    struct Parola {
        double x, y;
        QString testo;
    };
    std::vector<std::vector<Parola>> pagine;
    int renderizzate = 0;
    for (const QString &f : file) {
        QProcess pr;
        pr.start(q("pdftotext"), {q("-bbox"), f, q("-")});
        ASSERT_TRUE(pr.waitForFinished(60000));
        const QString html = QString::fromUtf8(pr.readAllStandardOutput());
        const QRegularExpression parola(
            q("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
        const QStringList parti = html.split(QRegularExpression(q("<page ")));
        for (int k = 1; k < parti.size(); ++k) {
            std::vector<Parola> parole;
            for (auto it = parola.globalMatch(parti[k]); it.hasNext();) {
                const auto m = it.next();
                parole.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
            }
            pagine.push_back(parole);
        }
        const QString radice = f.chopped(4);
        ASSERT_EQ(QProcess::execute(q("pdftoppm"), {q("-r"), q("50"), q("-gray"), q("-png"), f, radice}), 0);
        const QFileInfo info(radice);
        for (const QString &png : info.dir().entryList({info.fileName() + q("-*.png")})) {
            EXPECT_FALSE(QImage(info.dir().filePath(png)).isNull()) << png;
            ++renderizzate;
        }
    }
    EXPECT_EQ(renderizzate, 10);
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
    ASSERT_EQ(pagine.size(), attesi.size());
    const double margine = 12.0, tolleranza = 0.5 / 25.4 * 72;
    int confrontati = 0;
    for (size_t k = 0; k < pagine.size(); ++k)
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
            EXPECT_TRUE(trovato) << "pagina " << k << ": \"" << primo << "\" attesa a " << x << ", " << y;
            ++confrontati;
        }
    EXPECT_EQ(confrontati, 2 * (4 + 167 + 14));
}

} // namespace
