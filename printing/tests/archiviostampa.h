#pragma once
// A test archive with the rows the print program reads, a recording printer
// with named page images, and the comparison of printed texts with the
// positions typed from the page layouts.
#include "printing/pagine.h"
#include "testsupport/archiviodiprova.h"
#include "testsupport/immaginedipagina.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv::test {

inline const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");
inline const QString CFD2 = QStringLiteral("01234567890");
inline const QString CFP1 = QStringLiteral("BNCLRA80A41F205G");
inline const QString CFP2 = QStringLiteral("VRDGPP75C15L219H");
inline const QString CFS1 = QStringLiteral("GLLCRL60B02F839K");

class ArchivioStampa : public ArchivioDiProva {
public:
    void frontespizio(const QString &codazi, const QString &cfd, Campi campi = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}}, campi);
    }
    void sostituto(const QString &codazi, const QString &cfs, const QString &dichiarante)
    {
        aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", codazi}, {"CFS", cfs}, {"ASOST_10", dichiarante}});
    }
    void percettore(const QString &codazi, const QString &cfp, Campi campi = {})
    {
        aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", codazi}, {"CFP", cfp}}, campi);
    }
    // An heir whose deceased (PERC_13) is no payee of the company, as an
    // older archive keeps him: the archive's rule refuses him now.
    void eredeFuoriRegola(const QString &codazi, const QString &cfp, Campi campi)
    {
        RigheFuoriRegola fuori(db());
        percettore(codazi, cfp, campi);
        fuori.commit();
    }
    void percettoreParcelle(const QString &cfp, Campi campi = {})
    {
        aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", cfp}}, campi);
    }
    // The four records of an employment certification.
    void certificatoDip(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp, int seq,
                        Campi c1 = {}, Campi c2 = {}, Campi c3 = {}, Campi c4 = {})
    {
        const Campi chiave = {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}};
        db::Transaction tr(db());
        aggiungi(QStringLiteral("QUADROLDIP1"), chiave, c1);
        aggiungi(QStringLiteral("QUADROLDIP2"), chiave, c2);
        aggiungi(QStringLiteral("QUADROLDIP3"), chiave, c3);
        aggiungi(QStringLiteral("QUADROLDIP4"), chiave, c4);
        tr.commit();
    }
    void certificatoAut(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp, int seq,
                        Campi campi = {})
    {
        aggiungi(QStringLiteral("QUADROLAUT"),
                 {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}}, campi);
    }
    void rigaST(const QString &codazi, const QString &cfd, const QString &cfs, int seq, Campi campi = {})
    {
        aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"SEQ", seq}}, campi);
    }
    void rigaSX(const QString &codazi, const QString &cfd, const QString &seq, Campi campi = {})
    {
        aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", codazi}, {"CFD", cfd}, {"SEQ", seq}}, campi);
    }
    // The first row of a query as the page printers read it.
    RigaDati riga(const QString &sql, const db::Params &p = {})
    {
        auto q = db().openQuery(sql, p);
        EXPECT_FALSE(q->eof()) << sql;
        return q->eof() ? RigaDati() : RigaDati::da(*q);
    }
};

// Page images that name their file, as the recording printer notes it.
inline ImmaginiModuli immaginiDiProva()
{
    ImmaginiModuli m;
    for (const Modulo &mod : moduli()) {
        QImage img(8, 8, QImage::Format_Mono);
        img.fill(1);
        m.immagini[size_t(mod.pagina)] = immagineDiPagina(img, mod.file);
    }
    return m;
}

// Twips of a position typed in centimetres: the integer part of 567 times it.
inline int tw(double cm)
{
    return int(std::floor(567.0 * std::llround(cm * 1000) / 1000.0 + 1e-9));
}

struct Atteso {
    double riga;
    double colonna;
    double corpo;
    QString testo;
};

// The recorded texts must be exactly the expected ones, in order.
inline void confronta(const std::vector<RecordingPrinter::Item> &testi, const std::vector<Atteso> &attesi)
{
    const size_t n = std::min(testi.size(), attesi.size());
    for (size_t i = 0; i < n; ++i) {
        const auto &t = testi[i];
        const auto &a = attesi[i];
        EXPECT_EQ(t.text, a.testo) << "testo " << i << " a " << a.riga << ", " << a.colonna;
        EXPECT_EQ(int(t.y), tw(a.riga)) << "riga del testo " << i << " " << a.testo;
        EXPECT_EQ(int(t.x), tw(a.colonna)) << "colonna del testo " << i << " " << a.testo;
        EXPECT_EQ(t.fontSize, a.corpo) << "corpo del testo " << i << " " << a.testo;
        EXPECT_EQ(t.fontName, QStringLiteral("Courier New"));
        EXPECT_FALSE(t.bold);
    }
    EXPECT_EQ(testi.size(), attesi.size());
    for (size_t i = n; i < testi.size(); ++i)
        ADD_FAILURE() << "testo in piu': " << testi[i].text << " a " << testi[i].y << ", " << testi[i].x;
    for (size_t i = n; i < attesi.size(); ++i)
        ADD_FAILURE() << "testo mancante: " << attesi[i].testo << " a " << attesi[i].riga << ", " << attesi[i].colonna;
}

// A picture of a model page: at 0.1, 0.1 cm, 20 by 28 cm.
inline void immagineAttesa(const RecordingPrinter::Item &i, const QString &file)
{
    EXPECT_EQ(i.kind, RecordingPrinter::Item::Kind::Picture);
    EXPECT_EQ(i.pictureName, file);
    EXPECT_EQ(int(i.x), 56);
    EXPECT_EQ(int(i.y), 56);
    EXPECT_EQ(int(i.width), 11340);
    EXPECT_EQ(int(i.height), 15876);
}

inline QString destra(const QString &t, int n)
{
    return QString(std::max(0, n - int(t.size())), QLatin1Char(' ')) + t;
}

} // namespace kv::test
