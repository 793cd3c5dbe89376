// The printed pages look right: with the widest value each box holds, every
// text lies inside its box of our page images and inside the image; the
// same pages written to PDF put each value where the recording printer did;
// rendered, the images' box outlines stand where the layout puts them. The
// rendered pages are kept in the test's output folder for a reviewer.
#include "archiviostampa.h"
#include "contenimento.h"
#include "printing/disegnomoduli.h"
#include "printing/etichette.h"
#include "printing/posizioniriepilogo.h"
#include "platform/ui/qtprinter.h"
#include "shared/print.h"

#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <iostream>
#include <gtest/gtest-spi.h>
#include <memory>

using namespace kv;
using namespace kv::test;

namespace {

// The widest value of a field for the kind of one of its entries; with
// `importiDellArchivio` an amount is the archive's widest, -9999999999,99,
// whose text is the widest in either amount mode.
// With `testiDellArchivio` a text fills its field's width in the archive,
// in accented letters, letters reaching below the line and the other
// characters of Windows-1252 that the accountant's names and addresses
// hold, starting with the field's name so that each reads as its own and
// ending with "_", whose stroke fills its whole cell at the line's foot.
QString testoPieno(const QString &campo, int larghezza)
{
    const QString lettere = QString::fromUtf8("ÈÀÒ,ÇQ_ÉÌÙàèéìòù€ŠŽšžŸ°ç");
    QString t = campo + QLatin1Char(' ');
    while (t.size() < larghezza)
        t += lettere;
    t.truncate(larghezza);
    if (t.size() > campo.size() + 1)
        t.back() = QLatin1Char('_');
    return t;
}

db::Value valorePiuLargo(const Voce &v, const LarghezzaCampo &larghezza, bool importiDellArchivio = false,
                         bool testiDellArchivio = false)
{
    if (testiDellArchivio) {
        const int w = larghezza(v.fonte, v.campo);
        switch (v.genere) {
        case GenereStampa::Testo:
        case GenereStampa::TestoN:
        case GenereStampa::TestoRifilatoN:
            if (w > 2)
                return db::Value(testoPieno(v.campo, w));
            break;
        case GenereStampa::Codice:
        case GenereStampa::CodiceRifilato:
        case GenereStampa::TestoNonNumeroZero:
            if (w > 0)
                return db::Value(QString(w, QLatin1Char('9')));
            break;
        default:
            break;
        }
    }
    const int n = caratteriVoce(v, larghezza);
    const auto nove = [](int k) { return QString(std::min(k, 15), QLatin1Char('9')); };
    switch (v.genere) {
    case GenereStampa::Testo:
    case GenereStampa::Codice:
    case GenereStampa::CodiceRifilato:
    case GenereStampa::TestoNonNumeroZero:
    case GenereStampa::Contatore:
        return db::Value(QString(n, QLatin1Char('9')));
    case GenereStampa::TestoN:
    case GenereStampa::TestoRifilatoN:
        return db::Value(QString(n, QLatin1Char('W')));
    case GenereStampa::Importo:
    case GenereStampa::ImportoVal:
    case GenereStampa::ImportoUnita:
        // The whole-unit amounts (social security) are never below zero.
        if (importiDellArchivio)
            return db::Value(v.genere == GenereStampa::ImportoUnita ? QStringLiteral("9999999999,99")
                                                                    : QStringLiteral("-9999999999,99"));
        return db::Value(nove(v.n).toDouble());
    case GenereStampa::Numero:
    case GenereStampa::NumeroConvertito:
        return db::Value(9999);
    case GenereStampa::NumeroConvertitoN:
        return db::Value(std::pow(10.0, v.n) - 1);
    case GenereStampa::Segno:
        return db::Value("1");
    case GenereStampa::SegnoSeUguale:
        return db::Value(v.lettera);
    case GenereStampa::SegnoSeAltro:
        return db::Value("F");
    case GenereStampa::Giorno:
    case GenereStampa::Mese:
    case GenereStampa::Anno:
        return db::Value("20021231");
    case GenereStampa::MeseMA:
    case GenereStampa::AnnoMA:
        return db::Value("200212");
    case GenereStampa::GiornoGM:
    case GenereStampa::MeseGM:
        return db::Value("1231");
    case GenereStampa::Carattere:
        return db::Value("WWWWWWWWWW");
    case GenereStampa::MeseNonSpuntato:
        return db::Value("000000000000");
    case GenereStampa::DueCifre:
        return db::Value("99");
    // A percentage keyed is at most 999,99; one imported, any amount.
    case GenereStampa::Maschera6:
        return importiDellArchivio ? db::Value(QStringLiteral("-9999999999,99")) : db::Value(999.99);
    case GenereStampa::Maschera:
        return importiDellArchivio ? db::Value(QStringLiteral("-9999999999,99")) : db::Value(99999.99);
    case GenereStampa::Conteggio9:
        return db::Value("999999999");
    case GenereStampa::SottoUno:
        return db::Value(0.5);
    }
    return db::Value();
}

struct Fixture {
    RigaDati riga, percettore, appoggio;
};

Fixture fixturePiuLarga(const Modulo &m, const LarghezzaCampo &larghezza, bool importiDellArchivio = false,
                        bool testiDellArchivio = false)
{
    Fixture f;
    for (const Voce &v : m.voci) {
        if (v.genere == GenereStampa::SottoUno) {
            for (const QString &c : v.campo.split(QLatin1Char(',')))
                f.riga.imposta(c, db::Value(0.5));
            continue;
        }
        RigaDati &r = v.fonte == Fonte::Percettore ? f.percettore : v.fonte == Fonte::Appoggio ? f.appoggio : f.riga;
        if (r(v.campo).isNull())
            r.imposta(v.campo, valorePiuLargo(v, larghezza, importiDellArchivio, testiDellArchivio));
    }
    f.riga.imposta(QStringLiteral("SEQ"), db::Value("001"));
    f.riga.imposta(QStringLiteral("CFS"), db::Value(CFS1));
    f.riga.imposta(QStringLiteral("CFD"), db::Value(QString(16, QLatin1Char('9'))));
    f.percettore.imposta(QStringLiteral("APARC_14"), db::Value("000"));
    f.appoggio.imposta(QStringLiteral("NCERTIF"), db::Value("2"));
    return f;
}

class Aspetto : public ::testing::Test {
protected:
    void SetUp() override
    {
        applicazione();
        // The return the self-employment certification is filed in: company
        // 001, linked to declaration 002 of the fixture's declarant.
        a.frontespizio(QStringLiteral("002"), QString(16, QLatin1Char('9')));
        a.sostituto(QStringLiteral("001"), CFS1, QStringLiteral("002"));
        larghezza = larghezzaDaArchivio(a.db());
        for (const Modulo &m : moduli()) {
            std::vector<Casella> c = caselle(m, larghezza, etichettaVoce);
            immagini.immagini[size_t(m.pagina)] = immagineDiPagina(disegnaModulo(m, c), m.file);
            scatole[size_t(m.pagina)] = c;
        }
    }

    // Prints every page with its widest fixture: the cover of a natural
    // person and of an other subject, the employment pages (page 3 with and
    // without its blocks), self-employment, ST and SX.
    void stampaTutto(Printer &p, int troncato = 0, bool importiDellArchivio = false, bool testiDellArchivio = false)
    {
        StatoStampa stato;
        stato.SW_TRONCATO = troncato;
        const auto fixturePiuLarga = [&](const Modulo &m, const LarghezzaCampo &l) {
            return ::fixturePiuLarga(m, l, importiDellArchivio, testiDellArchivio);
        };
        ScriptedMessages messaggi;
        StampaPagine pagine(p, stato, immagini, messaggi, a.db(), QStringLiteral("Titolo"));
        Fixture fr = fixturePiuLarga(modulo(Pagina::Frontespizio2), larghezza);
        const Fixture fr1 = fixturePiuLarga(modulo(Pagina::Frontespizio1), larghezza);
        for (const char *c : {"FR_1", "FR_2", "FR_3"})
            fr.riga.imposta(QString::fromLatin1(c), fr1.riga(QString::fromLatin1(c)));
        if (testiDellArchivio)
            for (const char *firma : {"FR_61", "FR_62"})
                fr.riga.imposta(QString::fromLatin1(firma), db::Value("1"));
        pagine.STAMPAFRONTESPIZIO(fr.riga);
        p.endDoc();
        fr.riga.imposta(QStringLiteral("FR_14"), db::Value(""));
        pagine.STAMPAFRONTESPIZIO(fr.riga);
        p.endDoc();
        for (int k = 0; k < 4; ++k) {
            const Pagina pag = Pagina(int(Pagina::Dipendente1) + k);
            Fixture f = fixturePiuLarga(modulo(pag), larghezza);
            for (int volta = 0; volta < (k == 2 ? 2 : 1); ++volta) {
                if (k == 2 && volta == 1)
                    for (const char *c : {"LDIP3_84", "LDIP3_85", "LDIP3_86", "LDIP3_87"})
                        f.riga.imposta(QString::fromLatin1(c), db::Value(0));
                STAMPAIMMAGINE(p, immagini[pag], 0.1, 0.1, 20, 28);
                using Pag = bool (StampaPagine::*)(const RigaDati &, const RigaDati &, const RigaDati *);
                const Pag fn[4] = {&StampaPagine::stampalavdip1, &StampaPagine::stampalavdip2,
                                   &StampaPagine::stampalavdip3, &StampaPagine::stampalavdip4};
                EXPECT_TRUE((pagine.*fn[k])(f.appoggio, f.riga, &f.percettore));
            }
        }
        p.endDoc();
        // Self-employment, through its staged row.
        const Fixture aut = fixturePiuLarga(modulo(Pagina::Autonomo), larghezza);
        db::Transaction tr(a.db());
        a.db().execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
        a.db().execute(QStringLiteral("DELETE FROM QUADROLAUT"));
        a.db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
        a.certificatoAut(QStringLiteral("001"), aut.riga.testo(QStringLiteral("CFD")), CFS1, CFP1, 1);
        for (const Voce &v : modulo(Pagina::Autonomo).voci)
            if (v.fonte == Fonte::Riga && v.campo.startsWith(QStringLiteral("LAUT")))
                a.db().execute(QStringLiteral("UPDATE QUADROLAUT SET %1 = ?").arg(v.campo), {aut.riga(v.campo)});
        a.percettoreParcelle(CFP1);
        for (const Voce &v : modulo(Pagina::Autonomo).voci)
            if (v.fonte == Fonte::Percettore && v.campo.startsWith(QStringLiteral("APARC")))
                a.db().execute(QStringLiteral("UPDATE PERCPARCELLE SET %1 = ?").arg(v.campo), {aut.percettore(v.campo)});
        a.aggiungi(QStringLiteral("TABAPPOSTAMPA"), {{"ncomunicaz", 9999}, {"CODAZI", "001"},
                                                     {"CFD", aut.riga(QStringLiteral("CFD"))}, {"CFS", CFS1},
                                                     {"CFP", CFP1}, {"SEQ", 1}});
        tr.commit();
        pagine.STAMPACERTIFAUT();
        p.endDoc();
        // Section ST: twelve rows; section SX: every row.
        const Fixture st = fixturePiuLarga(modulo(Pagina::QuadroST), larghezza);
        std::vector<RigaDati> righeST(12, st.riga);
        stato.Swnewpage = 0;
        pagine.STAMPAQUADROST(righeST);
        p.endDoc();
        const Fixture sx = fixturePiuLarga(modulo(Pagina::QuadroSX), larghezza);
        std::vector<RigaDati> righeSX(31, sx.riga);
        for (int i = 1; i < 31; ++i)
            righeSX[size_t(i)].imposta(QStringLiteral("SEQ"), db::Value(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))));
        pagine.STAMPAQUADROSX(righeSX);
        p.endDoc();
        EXPECT_TRUE(messaggi.shown().empty()) << messaggi.texts().join(QStringLiteral(" | "));
    }

    ArchivioStampa a;
    LarghezzaCampo larghezza;
    ImmaginiModuli immagini;
    CaselleModuli scatole;
};

QString cartellaUscita()
{
    const QString d = QDir::current().filePath(QStringLiteral("aspetto_pagine"));
    QDir().mkpath(d);
    return d;
}

TEST_F(Aspetto, OgniTestoNellaSuaCasella)
{
    RecordingPrinter p;
    stampaTutto(p);
    EXPECT_GT(controllaCaselle(p, scatole), 600);
}

// The archive's widest amount, -9999999999,99, prints "-10000000000" in
// whole units and "-9999999999,99" with decimals: inside its box either way,
// on the boxes the program folder's images draw (the balancing print's
// widths too).
TEST_F(Aspetto, ImportiPiuLarghiNelleCaselleInEntrambiIModi)
{
    EXPECT_EQ(caratteriImportoMassimi(), 14);
    CaselleModuli immagine;
    ImmaginiModuli disegni; // the program folder's images: headings and the balancing print's widths
    for (const Modulo &m : moduli()) {
        immagine[size_t(m.pagina)] = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        disegni.immagini[size_t(m.pagina)] = immagineDiPagina(disegnaModulo(m, immagine[size_t(m.pagina)]), m.file);
    }
    for (int troncato : {0, 1}) {
        RecordingPrinter p;
        stampaTutto(p, troncato, true);
        int importi = 0;
        for (const auto &i : p.items())
            importi += i.kind == RecordingPrinter::Item::Kind::Text
                && i.text.trimmed() == (troncato == 1 ? QStringLiteral("-9999999999,99") : QStringLiteral("-10000000000"));
        EXPECT_GT(importi, 150) << troncato;
        EXPECT_GT(controllaCaselle(p, scatole), 600) << troncato;
        EXPECT_GT(controllaCaselle(p, immagine), 600) << troncato;
        // The same pages on paper, kept for a reviewer to look at.
        const QString nome = QDir(cartellaUscita()).filePath(troncato == 1 ? QStringLiteral("decimali.pdf") : QStringLiteral("interi.pdf"));
        auto pdf = QtPrinter::pdf(nome);
        std::swap(immagini, disegni);
        stampaTutto(*pdf, troncato, true);
        std::swap(immagini, disegni);
        EXPECT_EQ(pdf->writtenFiles().size(), 6) << troncato;
    }
}

// An archive filled to the full width of every field (texts as long as
// their columns, in accented letters and the euro sign; amounts
// -9999999999,99), printed in both amount modes on the boxes the program
// folder's images draw: every value inside its box, in letters no smaller
// than the floor, and whole: a text longer than its box prints narrower,
// never cut.
TEST_F(Aspetto, ArchivioPienoValoriInteriNelleCaselleInEntrambiIModi)
{
    CaselleModuli immagine;
    ImmaginiModuli disegni;
    for (const Modulo &m : moduli()) {
        immagine[size_t(m.pagina)] = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        disegni.immagini[size_t(m.pagina)] = immagineDiPagina(disegnaModulo(m, immagine[size_t(m.pagina)]), m.file);
    }
    std::swap(immagini, disegni);
    for (int troncato : {0, 1}) {
        RecordingPrinter p;
        stampaTutto(p, troncato, true, true);
        EXPECT_GT(controllaCaselle(p, immagine), 600) << troncato;
        QSet<QString> stampati;
        int ristretti = 0;
        for (const auto &i : p.items())
            if (i.kind == RecordingPrinter::Item::Kind::Text) {
                stampati.insert(i.text.trimmed());
                ristretti += i.fontSize != 8 && i.fontSize != 9 && i.fontSize != 10;
            }
        // The long texts of the archive, whole on paper.
        int interi = 0;
        const auto testo = [](const Voce &v) {
            return v.genere == GenereStampa::TestoN || v.genere == GenereStampa::TestoRifilatoN || v.genere == GenereStampa::Testo;
        };
        for (const Modulo &m : moduli())
            for (const Voce &v : m.voci) {
                // A field the fixture filled for another kind of box (a code) prints as that.
                const auto prima = std::find_if(m.voci.begin(), m.voci.end(), [&](const Voce &w) { return w.campo == v.campo; });
                if (!testo(v) || !testo(*prima))
                    continue;
                const int w = larghezza(v.fonte, v.campo);
                if (w <= 2 || v.fonte == Fonte::Stato || v.campo == QStringLiteral("CFD") || v.campo == QStringLiteral("CFS"))
                    continue;
                const QString atteso = testoPieno(v.campo, w).trimmed();
                EXPECT_TRUE(stampati.contains(atteso)) << m.file.toStdString() << ": " << v.campo.toStdString()
                                                       << " non stampato intero: " << atteso.toStdString();
                ++interi;
            }
        EXPECT_GT(interi, 40) << troncato;
        // FR_3 (60 characters in a box of 45) and the other long names among them.
        EXPECT_GT(ristretti, 5) << troncato;
        EXPECT_TRUE(stampati.contains(testoPieno(QStringLiteral("FR_3"), 60).trimmed()));
        const QString nome = QDir(cartellaUscita()).filePath(troncato == 1 ? QStringLiteral("pieno-decimali.pdf")
                                                                          : QStringLiteral("pieno-interi.pdf"));
        for (int k = 1; k < 10; ++k)
            QFile::remove(k == 1 ? nome : QString(nome).replace(QStringLiteral(".pdf"), QStringLiteral("-%1.pdf").arg(k)));
        auto pdf = QtPrinter::pdf(nome);
        stampaTutto(*pdf, troncato, true, true);
        EXPECT_EQ(pdf->writtenFiles().size(), 6) << troncato;
    }
    std::swap(immagini, disegni);
}

// The check fails on an amount that leaves its box: a 14-character amount
// in a box of the twelve characters the position's own width gives, and
// a 15-character text in the widened box.
TEST_F(Aspetto, UnImportoFuoriDallaSuaCasellaNonPassa)
{
    const Modulo &m = modulo(Pagina::QuadroSX);
    const auto voce = std::find_if(m.voci.begin(), m.voci.end(), [](const Voce &v) {
        return v.campo == QStringLiteral("SX_2") && v.linea == Linea::Fissa;
    });
    ASSERT_NE(voce, m.voci.end());
    const Voce dodici = *voce;
    ASSERT_EQ(dodici.n, 12);
    const auto stampa = [&](const QString &testo) {
        auto p = std::make_unique<RecordingPrinter>();
        STAMPAIMMAGINE(*p, immagini[Pagina::QuadroSX], 0.1, 0.1, 20, 28);
        carattereModulo(*p, dodici.corpo);
        scriviInCasella(*p, dodici.riga, dodici.colonna, dodici.n, testo);
        return p;
    };
    CaselleModuli strette = scatole;
    for (Casella &c : strette[size_t(Pagina::QuadroSX)])
        if (std::abs(c.rettangolo.top() + kMargineSopra - dodici.riga) < 1e-6)
            c.rettangolo.setLeft(c.rettangolo.right() - 12 * cellaCm(c.corpo));
    {
        const auto p = stampa(QStringLiteral("-9999999999,99"));
        EXPECT_EQ(controllaCaselle(*p, scatole), 1);
        EXPECT_NONFATAL_FAILURE(controllaCaselle(*p, strette), "QUASX03.bmp");
    }
    {
        const auto p = stampa(QStringLiteral("-99999999999,99"));
        EXPECT_NONFATAL_FAILURE(controllaCaselle(*p, scatole), "QUASX03.bmp");
    }
}

TEST_F(Aspetto, PdfComeLaStampanteDiProva)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext non installato";
    RecordingPrinter prova;
    stampaTutto(prova);
    const QString pdf = QDir(cartellaUscita()).filePath(QStringLiteral("pagine.pdf"));
    QFile::remove(pdf);
    for (int i = 2; i < 20; ++i)
        QFile::remove(QDir(cartellaUscita()).filePath(QStringLiteral("pagine-%1.pdf").arg(i)));
    auto stampante = QtPrinter::pdf(pdf);
    stampaTutto(*stampante);
    const QStringList file = stampante->writtenFiles();
    ASSERT_EQ(file.size(), 6);
    EXPECT_GT(confrontaPdf(prova, file), 600);
}

// Accented capitals (À È É Ò Ù) reach the top of their line, the comma, the
// cedilla and the tail of Q its foot, "_" the whole width of its cell.
// Every page printed with the archive's texts in those letters at their
// field's full width, rendered at 400 dpi: inside each box a white band
// runs between each of its four outlines and its text, whatever size the
// text was narrowed to. The rendered pages stay in the output folder for a
// reviewer.
TEST_F(Aspetto, LettereAccentateLontaneDalContorno)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm non installato";
    const QDir uscita(cartellaUscita());
    for (const QString &f : uscita.entryList({QStringLiteral("accenti*")}))
        QFile::remove(uscita.filePath(f));
    auto p = QtPrinter::pdf(uscita.filePath(QStringLiteral("accenti.pdf")));
    stampaTutto(*p, 1, true, true);
    const QStringList file = p->writtenFiles();
    // The jobs in order: the two cover pages of a natural person and of
    // another subject, the employment pages, self-employment, ST, SX.
    const std::vector<std::vector<Pagina>> pagine = {
        {Pagina::Frontespizio1, Pagina::Frontespizio2}, {Pagina::Frontespizio1, Pagina::Frontespizio2},
        {Pagina::Dipendente1, Pagina::Dipendente2, Pagina::Dipendente3, Pagina::Dipendente3, Pagina::Dipendente4},
        {Pagina::Autonomo}, {Pagina::QuadroST}, {Pagina::QuadroSX}};
    FasceBianche f;
    controllaQuattroFasce(file, pagine, scatole, f);
    if (HasFatalFailure())
        return;
    std::cout << "caselle toccate sopra " << f.toccate[0] << ", sotto " << f.toccate[1] << ", a sinistra "
              << f.toccate[2] << ", a destra " << f.toccate[3] << " di " << f.caselle << "\n";
    EXPECT_GT(f.caselle, 600);
}

TEST_F(Aspetto, ContorniDelleCaselleAlPostoGiusto)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm non installato";
    const QString pdf = QDir(cartellaUscita()).filePath(QStringLiteral("moduli.pdf"));
    QFile::remove(pdf);
    auto p = QtPrinter::pdf(pdf);
    for (const Modulo &m : moduli()) {
        STAMPAIMMAGINE(*p, immagini[m.pagina], 0.1, 0.1, 20, 28);
        p->newPage();
    }
    p->endDoc();
    ASSERT_EQ(p->writtenFiles().size(), 1);
    const QString radice = QDir(cartellaUscita()).filePath(QStringLiteral("modulo"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                                 QStringLiteral("-png"), p->writtenFiles().first(), radice}),
              0);
    const double pxTwip = 100.0 / 1440.0;
    const double margine = 240; // twips
    for (const Modulo &m : moduli()) {
        const QString png = QStringLiteral("%1-%2.png").arg(radice).arg(int(m.pagina) + 1);
        QImage img(png);
        ASSERT_FALSE(img.isNull()) << png.toStdString();
        const auto scuro = [&](double xt, double yt) {
            const int x = int(std::lround((margine + xt) * pxTwip)), y = int(std::lround((margine + yt) * pxTwip));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (img.valid(x + dx, y + dy) && qGray(img.pixel(x + dx, y + dy)) < 128)
                        return true;
            return false;
        };
        int controllate = 0;
        for (const Casella &c : scatole[size_t(m.pagina)]) {
            // The outlines stand outside the box: the top one two pixels of
            // the image above it, the left one three left of it.
            const double px = 2.54 / kDpiModuli * 567;
            const double l = c.rettangolo.left() * 567 - 3 * px, t = c.rettangolo.top() * 567 - 2 * px;
            const double w = c.rettangolo.width() * 567, h = c.rettangolo.height() * 567;
            EXPECT_TRUE(scuro(l, t + h / 2)) << m.file << " lato sinistro a " << c.rettangolo.top() << ", "
                                             << c.rettangolo.left();
            EXPECT_TRUE(scuro(l + w / 2, t)) << m.file << " lato alto a " << c.rettangolo.top() << ", "
                                             << c.rettangolo.left();
            ++controllate;
        }
        EXPECT_GT(controllate, 0);
    }
}

} // namespace

namespace {

// The captions beside the boxes come from the entry and registry programs'
// catalogues, or name what the model calls the keys no screen shows; a
// field shown in several boxes takes the caption of its first.
TEST(EtichetteModuli, DidascalieDeiCatalogheOppureDelModello)
{
    const auto etichetta = [](const char *campo) {
        Voce v;
        v.campo = QString::fromLatin1(campo);
        return etichettaVoce(v);
    };
    EXPECT_EQ(etichetta("LAUT_4"), QStringLiteral("Ammontare lordo corrisposto"));
    EXPECT_EQ(etichetta("LAUT_8"), QStringLiteral("Ritenute"));
    EXPECT_EQ(etichetta("ST_1"), QStringLiteral("Periodo di riferimento"));
    EXPECT_EQ(etichetta("PERC_1"), QStringLiteral("Cognome"));
    EXPECT_EQ(etichetta("PERC_5"), QStringLiteral("Comune (o Stato estero) di nascita"));
    EXPECT_EQ(etichetta("APARC_7"), QStringLiteral("Comune"));
    EXPECT_EQ(etichetta("CFP"), QStringLiteral("Codice fiscale del percettore"));
    EXPECT_EQ(etichetta("CFS"), QStringLiteral("Codice fiscale del sostituto"));
    EXPECT_EQ(etichetta("ncomunicaz"), QStringLiteral("Mod. N."));
    for (const char *campo : {"FR_1", "LDIP1_1", "ST_2", "SX_1"})
        EXPECT_NE(etichetta(campo), QString::fromLatin1(campo)) << campo;

    // A group of amounts printed as one mark takes the caption of the mark
    // the editor keeps for the row; each box of a mark on a letter says
    // its letter; a field no screen or table names has no caption at all.
    for (int primo : {2, 5, 8, 12, 16, 20, 24}) {
        Voce v;
        v.genere = GenereStampa::SottoUno;
        v.campo = QStringLiteral("LDIP4_%1,LDIP4_%2,LDIP4_%3").arg(primo).arg(primo + 1).arg(primo + 2);
        EXPECT_EQ(etichettaVoce(v), QString::fromUtf8("Importo inferiore all'unità di euro")) << primo;
        EXPECT_TRUE(sezioneVoce(v).isEmpty()) << primo;
    }
    const auto segno = [](const char *campo, GenereStampa g, const char *lettera) {
        Voce v;
        v.campo = QString::fromLatin1(campo);
        v.genere = g;
        v.lettera = QString::fromLatin1(lettera);
        return etichettaVoce(v);
    };
    EXPECT_EQ(segno("FR_14", GenereStampa::SegnoSeUguale, "M"), QStringLiteral("Sesso ( M/F ) - M"));
    EXPECT_EQ(segno("FR_14", GenereStampa::SegnoSeAltro, "M"), QStringLiteral("Sesso ( M/F ) - F"));
    // The representative's, at the page's right edge, in the print's shorter words.
    EXPECT_EQ(segno("FR_34", GenereStampa::SegnoSeUguale, "F"), QStringLiteral("Sesso M/F - F"));
    EXPECT_TRUE(etichetta("LDIP9_1").isEmpty());
}

class ImmaginiDeiModuli : public ::testing::Test {
protected:
    void SetUp() override
    {
        applicazione();
        // The return the self-employment certification is filed in: company
        // 001, linked to declaration 002 of the fixture's declarant.
        a.frontespizio(QStringLiteral("002"), QString(16, QLatin1Char('9')));
        a.sostituto(QStringLiteral("001"), CFS1, QStringLiteral("002"));
        larghezza = larghezzaDaArchivio(a.db());
        auto t = a.db().openQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        for (; !t->eof(); t->moveNext())
            for (const auto &c : a.db().tableInfo(t->text(QStringLiteral("name"))).columns)
                colonne.insert(c.name);
    }
    ArchivioStampa a;
    LarghezzaCampo larghezza;
    QSet<QString> colonne;
};

// An accountant never reads a database name on a printed return: every box
// of every page is told apart from the others by what stands beside it (its
// caption, or its column's with the heading of its row band or the name of
// its row), no caption is a column name of the archive or shaped like one,
// alone or joined with others ("LDIP4_2,LDIP4_3").
TEST_F(ImmaginiDeiModuli, OgniCasellaHaUnaDidascaliaItaliana)
{
    // A name: letters with digits or underscores, no blank ("LDIP4_2", "FR_14").
    const QRegularExpression formaDiColonna(QStringLiteral("^(?=.*[A-Za-z])(?=.*[0-9_])[A-Za-z0-9_]+$"));
    const auto nomeDiCampo = [&](const QString &etichetta) {
        for (QString parte : etichetta.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            parte = parte.trimmed();
            if (colonne.contains(parte) || formaDiColonna.match(parte).hasMatch())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(colonne.contains(QStringLiteral("ncomunicaz")));
    for (const char *nome : {"LDIP4_2,LDIP4_3", "LDIP4_2, LDIP4_3, LDIP4_4", "ncomunicaz", "FR_14"})
        EXPECT_TRUE(nomeDiCampo(QString::fromLatin1(nome))) << nome;
    for (const char *didascalia : {"Importo inferiore all'unità di euro", "Sett. 1", "Art. 4, 3° comma", "C.a.p."})
        EXPECT_FALSE(nomeDiCampo(QString::fromUtf8(didascalia))) << didascalia;
    int viste = 0, descritte = 0;
    for (const Modulo &m : moduli()) {
        const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        for (const Casella &c : cas) {
            if (c.etichetta.isEmpty())
                continue;
            ++viste;
            EXPECT_FALSE(nomeDiCampo(c.etichetta)) << m.file.toStdString() << ": " << c.etichetta.toStdString();
        }
        descritte += controllaDescrizioni(m.file.toStdString(), cas, scritteModulo(m, cas));
    }
    EXPECT_GT(viste, 400);
    EXPECT_GT(descritte, 800);
}

// Employment page 4's outstanding adjustments: sixteen amounts, two for
// each of eight kinds, on four rows; each row names its kinds with their
// headings, the first row's captions name the columns. The same page
// carries the balancing print's totals.
TEST_F(ImmaginiDeiModuli, ConguagliNonEffettuatiTuttiDistinti)
{
    const Modulo &m = modulo(Pagina::Dipendente4);
    const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
    const std::vector<Scritta> scritte = scritteModulo(m, cas);
    const std::vector<QString> d = descrizioniCaselle(cas, scritte);
    const auto descrizione = [&](int n) {
        for (size_t i = 0; i < cas.size(); ++i)
            if (cas[i].campo == QStringLiteral("LDIP4_%1").arg(n))
                return d[i];
        return QString();
    };
    const char *const tipi[] = {"SALDO IRPEF 2001", "PRIMA RATA ACCONTO IRPEF PER IL 2002",
                                "ADDIZIONALE REGIONALE 2001 DICHIARANTE", "ADDIZIONALE REGIONALE 2001 CONIUGE",
                                "ADDIZIONALE COMUNALE 2001 DICHIARANTE", "ADDIZIONALE COMUNALE 2001 CONIUGE",
                                "ACCONTO TASSAZIONE SEPARATA", "SECONDA RATA ACCONTO IRPEF PER IL 2002"};
    for (int g = 0; g < 8; ++g) {
        const QString rimborsato = descrizione(47 + 2 * g), trattenuto = descrizione(48 + 2 * g);
        EXPECT_TRUE(rimborsato.startsWith(QString::fromLatin1(tipi[g]) + QStringLiteral(" |"))) << rimborsato.toStdString();
        EXPECT_TRUE(rimborsato.endsWith(QStringLiteral("| Importo non rimborsato"))) << rimborsato.toStdString();
        EXPECT_TRUE(trattenuto.startsWith(QString::fromLatin1(tipi[g]) + QStringLiteral(" |"))) << trattenuto.toStdString();
        EXPECT_TRUE(trattenuto.endsWith(QStringLiteral("| Importo non trattenuto"))) << trattenuto.toStdString();
    }
}

// Two texts side by side keep more than a blank between them, so that no
// caption reads on into the next ("...detrazioniTotale ritenute"); a caption
// stands on its box's side: never right of a box whose row's heading ends
// just left of it, where it would read as the caption of what follows.
TEST_F(ImmaginiDeiModuli, DidascalieStaccateEDalLatoDellaLoroCasella)
{
    const double blank = 0.05;
    int coppie = 0;
    for (const Modulo &m : moduli()) {
        const std::string pagina = m.file.toStdString();
        const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        const std::vector<Scritta> scritte = scritteModulo(m, cas);
        for (size_t i = 0; i < scritte.size(); ++i)
            for (size_t j = 0; j < scritte.size(); ++j) {
                const QRectF &a = scritte[i].rettangolo, &b = scritte[j].rettangolo;
                if (i == j || a.bottom() <= b.top() + 0.02 || b.bottom() <= a.top() + 0.02 || a.left() > b.left())
                    continue;
                ++coppie;
                EXPECT_GE(b.left() - a.right(), blank) << pagina << ": \"" << scritte[i].testo.toStdString() << "\" attaccata a \""
                                                        << scritte[j].testo.toStdString() << "\"";
            }
        for (const Scritta &s : scritte) {
            if (s.tipo != Scritta::Tipo::Etichetta || s.casella < 0)
                continue;
            const QRectF &b = cas[size_t(s.casella)].rettangolo;
            if (s.rettangolo.left() < b.right())
                continue;
            for (const Scritta &h : scritte)
                EXPECT_FALSE(h.tipo == Scritta::Tipo::Intestazione && h.rettangolo.right() <= b.left()
                             && h.rettangolo.right() > b.left() - 0.3 && h.rettangolo.top() < b.bottom()
                             && h.rettangolo.bottom() > b.top())
                    << pagina << ": \"" << s.testo.toStdString() << "\" a destra della casella dopo \"" << h.testo.toStdString()
                    << "\"";
        }
    }
    EXPECT_GT(coppie, 300);
}

// The balancing print's totals widen the boxes of their own places only: an
// amount's box reaching left over the last box of a date (employment page
// 3's collaborations, page 4's month) leaves that box as it is.
TEST_F(ImmaginiDeiModuli, ITotaliAllarganoLeCaselleDeiLoroCampi)
{
    int viste = 0;
    for (const Modulo &riepilogo : moduliRiepilogo()) {
        const Modulo &m = modulo(riepilogo.pagina);
        const std::vector<Casella> proprie = caselle(m, larghezza, etichettaVoce, sezioneVoce);
        const std::vector<Casella> immagine = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        ASSERT_GE(immagine.size(), proprie.size());
        for (size_t i = 0; i < proprie.size(); ++i) {
            // A total of this box's field, or printed in its place: on its row, at its left or right edge.
            const bool totale = std::any_of(riepilogo.voci.begin(), riepilogo.voci.end(), [&](const Voce &v) {
                const QRectF r = rettangoloVoce(v, v.riga, larghezza);
                const QRectF &b = proprie[i].rettangolo;
                return std::abs(r.top() - b.top()) < 0.001
                    && (v.campo == proprie[i].campo || std::abs(r.left() - b.left()) < 0.001
                        || std::abs(r.right() - b.right()) < 0.001);
            });
            ASSERT_EQ(immagine[i].campo, proprie[i].campo);
            if (!totale) {
                EXPECT_EQ(immagine[i].rettangolo, proprie[i].rettangolo) << m.file.toStdString() << ": " << proprie[i].campo.toStdString();
                ++viste;
            }
        }
    }
    EXPECT_GT(viste, 100);
}

// Employment page 3's month marks fall on the months left unticked: on
// paper they stand under "Mesi non lavorati", each box says its month, and
// nothing on the page says "Mesi lavorati".
TEST_F(ImmaginiDeiModuli, MesiNonLavoratiSopraISegniDeiMesi)
{
    const Modulo &m = modulo(Pagina::Dipendente3);
    const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
    const std::vector<Scritta> scritte = scritteModulo(m, cas);
    const std::vector<QString> d = descrizioniCaselle(cas, scritte);
    const QStringList mesi = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu", "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
    int segni = 0;
    for (size_t i = 0; i < cas.size(); ++i) {
        if (cas[i].campo != QStringLiteral("LDIP3_14"))
            continue;
        EXPECT_EQ(d[i], QStringLiteral("Mesi non lavorati |  | ") + mesi.value(segni)) << segni;
        ++segni;
    }
    EXPECT_EQ(segni, 12);
    for (const Scritta &s : scritte)
        EXPECT_FALSE(s.testo.contains(QStringLiteral("Mesi lavorati"))) << s.testo.toStdString();
}

// The check fails on a box nothing names, and on a box under another's
// caption, a row below, with no heading or row name of its own.
TEST_F(ImmaginiDeiModuli, UnaCasellaSenzaDidascaliaNonPassa)
{
    const Modulo &m = modulo(Pagina::Dipendente4);
    std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
    const std::vector<Casella> buone = cas;
    Casella sola;
    sola.rettangolo = QRectF(10, 25.5, 14 * cellaCm(9), lineaCm(9));
    sola.campo = QStringLiteral("PROVA");
    cas.push_back(sola);
    EXPECT_NONFATAL_FAILURE(controllaDescrizioni("LADIP403.bmp", cas, scritteModulo(m, cas)), "senza didascalia");
    // Under the CAF's code, a row below, in its column.
    cas = buone;
    const auto caf = std::find_if(cas.begin(), cas.end(), [](const Casella &c) { return c.campo == QStringLiteral("LDIP4_63"); });
    ASSERT_NE(caf, cas.end());
    Casella sotto = *caf;
    sotto.rettangolo.moveTop(caf->rettangolo.top() + 1.2);
    sotto.etichetta.clear();
    sotto.campo = QStringLiteral("PROVA");
    cas.push_back(sotto);
    EXPECT_NONFATAL_FAILURE(controllaDescrizioni("LADIP403.bmp", cas, scritteModulo(m, cas)), "senza didascalia");
}

// Every page says what it is: the model's name with the page's title and
// the headings of its entry screens; a page that prints a module number has
// its box, captioned, and no other page shows an empty one; no caption or
// heading lies over a box or over another text.
TEST_F(ImmaginiDeiModuli, NomeIntestazioniNumeroDelModuloESenzaSovrapposizioni)
{
    for (const Modulo &m : moduli()) {
        const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        const std::vector<Scritta> scritte = scritteModulo(m, cas);
        const std::string pagina = m.file.toStdString();
        std::vector<QRectF> riquadri;
        QStringList sezioni;
        bool numero = false;
        for (const Casella &c : cas) {
            riquadri.push_back(c.rettangolo);
            if (!c.sezione.isEmpty() && !sezioni.contains(c.sezione))
                sezioni << c.sezione;
            numero = numero || c.campo == QStringLiteral("ncomunicaz") || c.campo == QStringLiteral("NPROGRMODULO");
        }
        const bool stampaIlNumero = std::any_of(m.voci.begin(), m.voci.end(), [](const Voce &v) {
            return v.campo == QStringLiteral("ncomunicaz") || v.campo == QStringLiteral("NPROGRMODULO");
        });
        EXPECT_EQ(numero, stampaIlNumero) << pagina;
        const bool modN = std::any_of(scritte.begin(), scritte.end(), [](const Scritta &s) { return s.testo == QStringLiteral("Mod. N."); });
        EXPECT_EQ(modN, stampaIlNumero) << pagina;

        QString intestazioni;
        int etichette = 0;
        bool nome = false;
        for (size_t i = 0; i < scritte.size(); ++i) {
            const Scritta &s = scritte[i];
            if (s.tipo == Scritta::Tipo::Modello)
                nome = nome || s.testo == kNomeModello + QStringLiteral(" - ") + m.titolo;
            if (s.tipo == Scritta::Tipo::Intestazione)
                intestazioni += QString(s.testo).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('|');
            etichette += s.tipo == Scritta::Tipo::Etichetta || s.tipo == Scritta::Tipo::NumeroModulo;
            for (const QRectF &r : riquadri)
                EXPECT_FALSE(s.rettangolo.intersects(r))
                    << pagina << ": \"" << s.testo.toStdString() << "\" sopra la casella a " << r.top() << ", " << r.left();
            for (size_t j = i + 1; j < scritte.size(); ++j)
                EXPECT_FALSE(s.rettangolo.intersects(scritte[j].rettangolo))
                    << pagina << ": \"" << s.testo.toStdString() << "\" sopra \"" << scritte[j].testo.toStdString() << "\"";
            // Whole: in smaller letters or two lines where its place is narrow.
            EXPECT_FALSE(s.testo.endsWith(QChar(0x2026))) << pagina << ": tagliata \"" << s.testo.toStdString() << "\"";
            EXPECT_GE(s.rettangolo.left(), kOrigineModuloCm) << pagina << ": " << s.testo.toStdString();
            EXPECT_LE(s.rettangolo.right(), kOrigineModuloCm + kLarghezzaModuloCm + 1e-9) << pagina << ": " << s.testo.toStdString();
        }
        EXPECT_TRUE(nome) << pagina;
        // Every caption found room (cut short at worst) and every heading
        // shows whole by its boxes.
        int conEtichetta = 0;
        for (const Casella &c : cas) {
            if (c.etichetta.isEmpty())
                continue;
            ++conEtichetta;
            const bool scritta = std::any_of(scritte.begin(), scritte.end(), [&](const Scritta &s) {
                const QString testo = QString(s.testo).replace(QLatin1Char('\n'), QLatin1Char(' '));
                return testo == c.etichetta
                    || (testo.endsWith(QChar(0x2026)) && c.etichetta.startsWith(testo.chopped(1)));
            });
            EXPECT_TRUE(scritta) << pagina << ": nessun posto per \"" << c.etichetta.toStdString() << "\" ("
                                 << c.rettangolo.top() << ", " << c.rettangolo.left() << ")";
        }
        EXPECT_EQ(etichette, conEtichetta) << pagina;
        for (const QString &sezione : sezioni)
            EXPECT_TRUE(intestazioni.contains(sezione)) << pagina << ": " << sezione.toStdString();
    }
    // The headings of the entry screens, as they stand there.
    const auto sezioniDi = [&](Pagina p) {
        QStringList r;
        for (const Casella &c : caselleImmagine(modulo(p), larghezza, etichettaVoce, sezioneVoce))
            if (!c.sezione.isEmpty() && !r.contains(c.sezione))
                r << c.sezione;
        return r;
    };
    EXPECT_TRUE(sezioniDi(Pagina::Dipendente3).contains(QStringLiteral("DATI PREVIDENZIALI ED ASSISTENZIALI INPDAP")));
    EXPECT_TRUE(sezioniDi(Pagina::Dipendente4).contains(QStringLiteral("DATI DEL C.A.F.")));
    // Every kind of page carries its screens' headings, the cover pages, the
    // payee blocks, the self-employment page and sections ST and SX too.
    const std::pair<Pagina, QStringList> attese[] = {
        {Pagina::Frontespizio1, {"DATI RELATIVI AL SOSTITUTO"}},
        {Pagina::Frontespizio2,
         {"TIPO DI DICHIARAZIONE", "DATI RELATIVI AL SOSTITUTO", "DATI RELATIVI AL RAPPRESENTANTE FIRMATARIO DELLA DICHIARAZIONE",
          "FIRMA DELLA DICHIARAZIONE", "IMPEGNO ALLA PRESENTAZIONE TELEMATICA", "VISTO DI CONFORMITA'"}},
        {Pagina::Dipendente1, {"DATI RELATIVI AL DIPENDENTE, PENSIONATO O ALTRO PERCETTORE DELLE SOMME", "DATI FISCALI"}},
        {Pagina::Autonomo,
         {"DATI RELATIVI AL PERCIPIENTE DELLE SOMME", "RISERVATO AI PERCIPIENTI ESTERI", "DATI RELATIVI ALLE SOMME EROGATE"}},
        {Pagina::QuadroST, {"Righi quadro ST"}},
        {Pagina::QuadroSX, {"SX4 Importo complessivo", "SX35 Regioni a statuto speciale"}},
    };
    for (const auto &[pagina, sezioni] : attese)
        for (const QString &sezione : sezioni)
            EXPECT_TRUE(sezioniDi(pagina).contains(sezione)) << modulo(pagina).file.toStdString() << ": " << sezione.toStdString();
}

// No box of any page lies over another, on the return print's own images
// and on those widened to the balancing print's totals: an amount's box
// widened leftwards stops short of the date on its left (employment page
// 3's collaboration row), the signatures' two lines stand apart. A planted
// overlap fails the check.
TEST_F(ImmaginiDeiModuli, NessunaCasellaSopraUnAltra)
{
    int coppie = 0;
    for (const Modulo &m : moduli()) {
        coppie += controllaSovrapposizioni(m.file.toStdString(), caselle(m, larghezza, etichettaVoce, sezioneVoce));
        coppie += controllaSovrapposizioni(m.file.toStdString(), caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce));
    }
    EXPECT_GT(coppie, 20000);
    // The year of the collaboration's end date and the amount beside it.
    const Modulo &m = modulo(Pagina::Dipendente3);
    std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
    const auto importo = std::find_if(cas.begin(), cas.end(), [](const Casella &c) { return c.campo == QStringLiteral("LDIP3_84"); });
    const auto anno = std::find_if(cas.begin(), cas.end(), [](const Casella &c) {
        return c.campo == QStringLiteral("LDIP3_83") && c.rettangolo.left() > 7.5;
    });
    ASSERT_NE(importo, cas.end());
    ASSERT_NE(anno, cas.end());
    EXPECT_GE(importo->rettangolo.left(), anno->rettangolo.right());
    importo->rettangolo.setLeft(anno->rettangolo.right() - 0.02);
    EXPECT_NONFATAL_FAILURE(controllaSovrapposizioni("LADIP303.bmp", cas), "LDIP3_83");
}

// Every caption, heading and row name of every page image is written in
// letters no smaller than the floor: none shrunk to fit where a normal
// caption does not. A planted smaller caption fails the check.
TEST_F(ImmaginiDeiModuli, ScritteNonSottoIlCorpoMinimo)
{
    int scritte = 0;
    for (const Modulo &m : moduli()) {
        const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        scritte += controllaCorpoScritte(m.file.toStdString(), scritteModulo(m, cas));
    }
    EXPECT_GT(scritte, 500);
    Scritta piccola;
    piccola.testo = QStringLiteral("Totale compensi arretrati");
    piccola.altezza = 0.12;
    EXPECT_NONFATAL_FAILURE(controllaCorpoScritte("LADIP103.bmp", {piccola}), "Totale compensi arretrati");
}

// Each heading stands in the row band of the first box it heads (beside it
// or above it, over its caption), never a row higher or at the foot of the
// page; no box lies over another, so whichever of two alternative values
// prints in a place (a surname or a company's name) it fits its own box.
TEST_F(ImmaginiDeiModuli, OgniIntestazioneNellaFasciaDelleSueCaselle)
{
    int viste = 0;
    for (const Modulo &m : moduli()) {
        const std::string pagina = m.file.toStdString();
        const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        const std::vector<Scritta> scritte = scritteModulo(m, cas);
        for (size_t i = 0; i < cas.size(); ++i)
            for (size_t j = i + 1; j < cas.size(); ++j)
                EXPECT_FALSE(!cas[i].gruppo.isEmpty() && !cas[j].gruppo.isEmpty() && cas[i].gruppo != cas[j].gruppo
                             && std::abs(cas[i].rettangolo.top() - cas[j].rettangolo.top()) < 0.1
                             && cas[i].rettangolo.intersects(cas[j].rettangolo))
                    << pagina << ": " << cas[i].campo.toStdString() << " sopra " << cas[j].campo.toStdString();
        QStringList fatte;
        for (const Casella &c : cas) {
            if (c.sezione.isEmpty() || fatte.contains(c.sezione))
                continue;
            fatte << c.sezione;
            const auto s = std::find_if(scritte.begin(), scritte.end(), [&](const Scritta &s) {
                return s.tipo == Scritta::Tipo::Intestazione
                    && QString(s.testo).replace(QLatin1Char('\n'), QLatin1Char(' ')) == c.sezione;
            });
            ASSERT_NE(s, scritte.end()) << pagina << ": " << c.sezione.toStdString();
            const double cima = cimaDellaFascia(cas, c.rettangolo);
            EXPECT_LT(s->rettangolo.top(), c.rettangolo.bottom()) << pagina << ": " << c.sezione.toStdString();
            EXPECT_GT(s->rettangolo.bottom(), cima) << pagina << ": " << c.sezione.toStdString() << " sopra la fascia "
                                                    << cima << " della casella a " << c.rettangolo.top();
            EXPECT_GE(s->rettangolo.top(), cima - 1e-9) << pagina << ": " << c.sezione.toStdString();
            ++viste;
        }
    }
    EXPECT_GT(viste, 60);
}

// The closely spaced rows keep their captions off the boxes above them: the
// second cover page's rows 21.25/21.66, 22.9/23.3/23.68 and 24.05/24.45,
// and the four block rows of employment page 3; repeated rows take one
// caption a column.
TEST_F(ImmaginiDeiModuli, RigheVicineSenzaEtichetteSulleCaselleSopra)
{
    for (Pagina p : {Pagina::Frontespizio2, Pagina::Dipendente3, Pagina::QuadroST, Pagina::QuadroSX}) {
        const Modulo &m = modulo(p);
        const std::vector<Casella> cas = caselleImmagine(m, larghezza, etichettaVoce, sezioneVoce);
        const std::vector<Scritta> scritte = scritteModulo(m, cas);
        for (const Casella &c : cas) {
            if (c.etichetta.isEmpty())
                continue;
            const auto s = std::find_if(scritte.begin(), scritte.end(), [&](const Scritta &s) {
                // A caption in two lines rises by its second line.
                const double righe = double(s.testo.count(QLatin1Char('\n')) + 1);
                return s.tipo != Scritta::Tipo::Intestazione && s.rettangolo.bottom() <= c.rettangolo.bottom() + 0.3
                    && s.rettangolo.top() >= c.rettangolo.top() - 0.3 - (righe - 1) * s.rettangolo.height() / righe
                    && (std::abs(s.rettangolo.left() - c.rettangolo.left()) < 1e-9
                        || std::abs(s.rettangolo.right() - c.rettangolo.right()) < 1e-9
                        || std::abs(s.rettangolo.left() - c.rettangolo.right()) < 0.05
                        || std::abs(s.rettangolo.right() - c.rettangolo.left()) < 0.05);
            });
            EXPECT_NE(s, scritte.end()) << m.file.toStdString() << ": nessuna didascalia accanto a " << c.campo.toStdString()
                                        << " (" << c.rettangolo.top() << ", " << c.rettangolo.left() << ")";
        }
    }
}

} // namespace
