// The balancing pages look right: with the widest total each box holds, in
// both amount modes, every text lies inside a box of our page images (as
// the generator widens them for this program) and inside the image; the
// same pages written to PDF put each value where the recording printer did,
// and every page renders. The rendered pages stay in the test's output
// folder for a reviewer.
#include "archivioquadratura.h"
#include "balancing/pagineriepilogo.h"
#include "printing/disegnomoduli.h"
#include "printing/tests/contenimento.h"
#include "printing/etichette.h"
#include "printing/importi.h"
#include "printing/posizioniriepilogo.h"
#include "platform/ui/qtprinter.h"
#include "testsupport/immaginedipagina.h"
#include "shared/print.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>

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

// Totals of the codes all W and all M, each entry's total `valore` gives.
Totali totaliCon(const std::function<Money(const Voce &)> &valore)
{
    Totali t;
    t.NPROGRMODULO = 9999999;
    t.CFDINSTAMPA = QString(16, QLatin1Char('W'));
    t.CFSINSTAMPA = QString(16, QLatin1Char('M'));
    for (const Modulo &m : moduliRiepilogo())
        for (const Voce &v : m.voci) {
            if (v.fonte != Fonte::Riga)
                continue;
            const Money w = valore(v);
            const int i = v.campo.section(QLatin1Char('_'), 1).toInt();
            if (v.campo.startsWith(QLatin1String("LAUT")))
                t.TOTLAUT[size_t(i)] = w;
            else
                t.TOTLDIP[size_t(v.campo.at(4).digitValue() - 1)][size_t(i)] = w;
        }
    return t;
}

Totali totaliPiuLarghi(int modo)
{
    return totaliCon([modo](const Voce &v) {
        const Money w = piuLargo(v, modo);
        // Rounded half up: whole units stay as wide.
        return v.genere == GenereStampa::ImportoUnita ? Money::fromCents(w.cents() / 100 * 100) : w;
    });
}

// Totals wider than any one amount, in letters as small as their boxes
// allow: nine certifications at the entry screens' widest amount, each
// total nine times -9999999999,99 (the whole-unit ones, never below zero,
// nine times 9999999999,99).
Totali totaliDiNoveMassimi()
{
    const Money nove = Money::fromCents(9 * kImportoMassimo.cents());
    return totaliCon([nove](const Voce &v) { return v.genere == GenereStampa::ImportoUnita ? nove : -nove; });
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
            immagini.immagini[size_t(m.pagina)] = immagineDiPagina(disegnaModulo(m, scatole[size_t(m.pagina)]), m.file);
        }
    }
    // Both kinds of set in both amount modes: four jobs. `codici` the two
    // codes of the header, else all W and all M.
    // `sommeLarghe`: the totals of totaliDiNoveMassimi() instead.
    void stampaTutto(Printer &p, const std::optional<std::pair<QString, QString>> &codici = std::nullopt,
                     bool sommeLarghe = false)
    {
        ScriptedMessages messaggi;
        StampaRiepilogo pagine(p, stato, immagini, messaggi, q("Titolo"));
        for (int modo : {0, 1}) {
            stato.SW_TRONCATO = modo;
            Totali t = sommeLarghe ? totaliDiNoveMassimi() : totaliPiuLarghi(modo);
            if (codici) {
                t.CFDINSTAMPA = codici->first;
                t.CFSINSTAMPA = codici->second;
            }
            EXPECT_TRUE(pagine.stampaDipendente(t));
            EXPECT_TRUE(pagine.stampaAutonomo(t));
        }
        EXPECT_TRUE(messaggi.shown().empty()) << messaggi.texts().join(q(" | "));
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
    CaselleModuli scatole;
};

TEST_F(AspettoRiepilogo, OgniTotaleNellaSuaCasella)
{
    RecordingPrinter p;
    stampaTutto(p);
    // 2 x (4 header texts + 168 totals less element 5 of page 2, + 14 self-employment).
    EXPECT_EQ(controllaCaselle(p, scatole), 2 * (4 + 167 + 14));
}

// Nine certifications of one company with every added field at the entry
// screens' widest amount, -9999999999,99 (the whole-unit social security
// amounts, never below zero, 9999999999,99): the sums, wider than any one
// amount ("-89999999999,91"), print whole inside their boxes in both amount
// modes, sign included, in letters no smaller than the floor.
TEST_F(AspettoRiepilogo, NoveCertificazioniAlMassimoTotaliInteriNelleCaselle)
{
    const Money massimo = kImportoMassimo;
    const auto unita = [](const QString &campo) {
        for (const Modulo &m : moduliRiepilogo())
            for (const Voce &v : m.voci)
                if (v.campo == campo)
                    return v.genere == GenereStampa::ImportoUnita;
        return false;
    };
    a.frontespizio(q("001"), CFD1, {{"FR_3", "ALFA SRL"}});
    a.percettore(q("001"), PA, {{"PERC_11", "D"}});
    a.percettoreParcelle(PB);
    for (int seq = 1; seq <= 9; ++seq) {
        a.certificatoDip(q("001"), CFD1, CFD1, PA, seq);
        a.certificatoAut(q("001"), CFD1, CFD1, PB, 100 + seq);
    }
    const auto imposta = [&](const QString &tabella, const QString &campo) {
        const Money m = unita(campo) ? massimo : -massimo;
        a.db().execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(tabella, campo), {db::Value(m.toDouble())});
    };
    for (int k = 1; k <= 4; ++k)
        for (int i : Quadratura::campiSommati(k))
            imposta(QStringLiteral("QUADROLDIP%1").arg(k), QStringLiteral("LDIP%1_%2").arg(k).arg(i));
    for (const Voce &v : moduloRiepilogo(Pagina::Autonomo)->voci)
        if (v.fonte == Fonte::Riga)
            imposta(q("QUADROLAUT"), v.campo);
    Quadratura quadratura(a.db());
    const Totali dip = quadratura.dipendente(q("001"), CFD1)[0];
    const Totali aut = quadratura.autonomo(q("001"), CFD1)[0];
    // The sums, reckoned here: nine times the widest amount.
    const Money nove = Money::fromCents(9 * massimo.cents());
    int controllati = 0;
    for (int modo : {0, 1}) {
        RecordingPrinter p;
        ScriptedMessages messaggi;
        stato.SW_TRONCATO = modo;
        StampaRiepilogo pagine(p, stato, immagini, messaggi, q("Titolo"));
        EXPECT_TRUE(pagine.stampaDipendente(dip));
        EXPECT_TRUE(pagine.stampaAutonomo(aut));
        EXPECT_TRUE(messaggi.shown().empty()) << messaggi.texts().join(q(" | "));
        controllaCaselle(p, scatole);
        QSet<QString> stampati;
        for (const auto &i : p.items())
            if (i.kind == RecordingPrinter::Item::Kind::Text)
                stampati.insert(i.text.trimmed());
        // Whole: every printed total is the full text of its sum.
        const QString negativo = modo == 1 ? q("-89999999999,91") : q("-90000000000");
        const QString positivo = modo == 1 ? q("90000000000,00") : q("90000000000");
        EXPECT_TRUE(stampati.contains(negativo)) << modo;
        EXPECT_TRUE(stampati.contains(positivo)) << modo;
        for (const Modulo &m : moduliRiepilogo())
            for (const Voce &v : m.voci) {
                if (v.fonte != Fonte::Riga)
                    continue;
                const Totali &t = m.pagina == Pagina::Autonomo ? aut : dip;
                const Money atteso = unita(v.campo) ? nove : -nove;
                if (m.pagina != Pagina::Autonomo && t.totale(v.campo) == Money())
                    continue; // added up but not printed on its page (element 5 of page 2)
                EXPECT_EQ(t.totale(v.campo), atteso) << v.campo.toStdString();
                ++controllati;
            }
        for (const auto &i : p.items()) {
            if (i.kind == RecordingPrinter::Item::Kind::Text && i.text.trimmed().startsWith(QLatin1Char('-'))) {
                EXPECT_EQ(i.text.trimmed(), negativo) << modo;
            }
        }
        // The same pages on paper, kept for a reviewer to look at.
        const QString nome = QDir(cartellaUscita()).filePath(modo == 1 ? q("nove-decimali.pdf") : q("nove-interi.pdf"));
        for (const QString &f : QDir(cartellaUscita()).entryList({QFileInfo(nome).completeBaseName() + q("*")}))
            QFile::remove(QDir(cartellaUscita()).filePath(f));
        auto pdf = QtPrinter::pdf(nome);
        StampaRiepilogo carta(*pdf, stato, immagini, messaggi, q("Titolo"));
        EXPECT_TRUE(carta.stampaDipendente(dip));
        EXPECT_TRUE(carta.stampaAutonomo(aut));
        EXPECT_EQ(pdf->writtenFiles().size(), 2);
    }
    EXPECT_GT(controllati, 300);
}

// Each fiscal code of a page lands in the box whose caption names it: the
// declarant's (all W) under "Codice fiscale del dichiarante", a linked
// agent's (all M) under "Codice fiscale del sostituto", on the employment
// page and on the self-employment page alike.
TEST_F(AspettoRiepilogo, OgniCodiceSottoLaDidascaliaCheLoNomina)
{
    RecordingPrinter p;
    stampaTutto(p);
    const QString dichiarante(16, QLatin1Char('W')), sostituto(16, QLatin1Char('M'));
    std::optional<Pagina> pagina;
    QSet<QString> viste;
    for (const auto &i : p.items()) {
        if (i.kind == RecordingPrinter::Item::Kind::Picture)
            pagina = paginaDelFile(i.pictureName);
        const QString testo = i.text.trimmed();
        if (i.kind != RecordingPrinter::Item::Kind::Text || (testo != dichiarante && testo != sostituto))
            continue;
        ASSERT_TRUE(pagina.has_value());
        const Casella *sotto = nullptr;
        for (const Casella &c : scatole[size_t(*pagina)]) {
            const double bx0 = twipsFromCm(c.rettangolo.left()), by0 = twipsFromCm(c.rettangolo.top());
            const double bx1 = bx0 + c.rettangolo.width() * 567, by1 = by0 + c.rettangolo.height() * 567;
            if (i.x >= bx0 - 1 && i.x + i.width <= bx1 + 1 && i.y >= by0 - 1
                && i.y + i.height * kInchiostroDellaRiga <= by1 + 1)
                sotto = &c;
        }
        const std::string dove = modulo(*pagina).file.toStdString() + ": " + testo.toStdString();
        ASSERT_NE(sotto, nullptr) << dove;
        EXPECT_EQ(sotto->etichetta, testo == dichiarante ? q("Codice fiscale del dichiarante")
                                                          : q("Codice fiscale del sostituto"))
            << dove;
        viste.insert(modulo(*pagina).file + testo);
    }
    // Both codes on page 1 of the employment set and on the self-employment page.
    EXPECT_EQ(viste, (QSet<QString>{q("LADIP103.bmp") + dichiarante, q("LADIP103.bmp") + sostituto,
                                    q("LAVAUT03.bmp") + dichiarante, q("LAVAUT03.bmp") + sostituto}));
}

// Rendered at 400 dpi, every box of every page of both sets in both amount
// modes keeps a white band inside each of its four outlines: the widest
// totals (their commas reaching below the line) and the two codes at their
// full width in accented capitals and letters with tails, ending in "_".
TEST_F(AspettoRiepilogo, TestiLontaniDaiQuattroContorni)
{
    if (QStandardPaths::findExecutable(q("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm non installato";
    const auto pieno = [](const QString &lettere) {
        QString t;
        while (t.size() < 16)
            t += lettere;
        t.truncate(16);
        t.back() = QLatin1Char('_');
        return t;
    };
    const QString dichiarante = pieno(QString::fromUtf8("ÈÀÒ,ÇQ_")), sostituto = pieno(QString::fromUtf8("Q_ÇÈ,ÒÀ"));
    for (const QString &f : QDir(cartellaUscita()).entryList({q("contorni*")}))
        QFile::remove(QDir(cartellaUscita()).filePath(f));
    const std::vector<Pagina> dipendente = {Pagina::Dipendente1, Pagina::Dipendente2, Pagina::Dipendente3,
                                            Pagina::Dipendente4};
    FasceBianche f;
    // Each total as wide as its box in its own letters, then the widest
    // sums in the smallest letters their boxes allow.
    for (const bool sommeLarghe : {false, true}) {
        SCOPED_TRACE(sommeLarghe ? "somme di nove massimi" : "totali larghi quanto le caselle");
        RecordingPrinter prova;
        stampaTutto(prova, std::pair{dichiarante, sostituto}, sommeLarghe);
        // Both codes printed whole, each in its box.
        QSet<QString> codici;
        for (const auto &t : prova.texts())
            if (t.text.trimmed() == dichiarante || t.text.trimmed() == sostituto)
                codici.insert(t.text.trimmed());
        EXPECT_EQ(codici, (QSet<QString>{dichiarante, sostituto}));
        controllaCaselle(prova, scatole);
        auto stampante = QtPrinter::pdf(QDir(cartellaUscita()).filePath(sommeLarghe ? q("contorni-somme.pdf") : q("contorni.pdf")));
        stampaTutto(*stampante, std::pair{dichiarante, sostituto}, sommeLarghe);
        controllaQuattroFasce(stampante->writtenFiles(), {dipendente, {Pagina::Autonomo}, dipendente, {Pagina::Autonomo}},
                              scatole, f);
        if (HasFatalFailure())
            return;
    }
    std::cout << "caselle toccate sopra " << f.toccate[0] << ", sotto " << f.toccate[1] << ", a sinistra "
              << f.toccate[2] << ", a destra " << f.toccate[3] << " di " << f.caselle << "\n";
    EXPECT_GT(f.caselle, 600);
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
    EXPECT_EQ(confrontaPdf(prova, file), 2 * (4 + 167 + 14));
    // Every page renders.
    int renderizzate = 0;
    for (const QString &f : file) {
        const QString radice = f.chopped(4);
        ASSERT_EQ(QProcess::execute(q("pdftoppm"), {q("-r"), q("50"), q("-gray"), q("-png"), f, radice}), 0);
        const QFileInfo info(radice);
        for (const QString &png : info.dir().entryList({info.fileName() + q("-*.png")})) {
            EXPECT_FALSE(QImage(info.dir().filePath(png)).isNull()) << png;
            ++renderizzate;
        }
    }
    EXPECT_EQ(renderizzate, 10);
}

} // namespace
