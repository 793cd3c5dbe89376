// The layout tables and the cutter.
#include "import/tracciati.h"
#include "import/caselle.h"
#include "import/esportazioni.h"
#include "platform/win1252.h"

#include "testsupport/archiviodiprova.h"

#include "shared/numbers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

using namespace kv;
using namespace kv::import;
using kv::test::q;

namespace {

// The layouts' field, not the entry box of the screens caselle.h also names.
using Campo = kv::import::Campo;

struct Copertura {
    const Tracciato &(*tracciato)();
    const char *tabella;
    std::vector<std::pair<int, int>> nonLette;   // first and last position no field reads
};

// Each layout reads its record end to end without overlaps, except the
// positions the payroll procedure leaves unused, and writes fields the
// archive has.
TEST(Tracciati, CoverEachRecordWithoutOverlapAndNameFieldsOfTheArchive)
{
    const std::vector<Copertura> casi{
        {tracciatoFronte, "FRONTESPIZIO", {{726, 928}}},
        {tracciatoSostituti, "ANAGSOSTITUTI", {}},
        {tracciatoPercettori, "PERCETTORI", {}},
        {tracciatoPercipientiParcelle, "PERCPARCELLE", {}},
        {tracciatoQuadip1, "QUADROLDIP1", {{52, 55}, {758, 758}}},
        {tracciatoQuadip2, "QUADROLDIP2", {{1, 55}, {900, 900}}},
        {tracciatoQuadip3, "QUADROLDIP3", {{1, 55}}},
        {tracciatoQuadip4, "QUADROLDIP4", {{1, 55}, {785, 791}}},
        {tracciatoParcelle, "QUADROLAUT", {{52, 55}, {202, 202}}},
        {tracciatoQuadst, "QUADROST", {{36, 39}}},
    };
    test::ArchivioDiProva a;
    for (const Copertura &c : casi) {
        const Tracciato &t = c.tracciato();
        SCOPED_TRACE(t.file);
        std::vector<int> letta(size_t(t.lunghezza) + 1, 0);
        std::set<std::string> nomi;
        const QString tabella = QString::fromLatin1(c.tabella);
        const db::TableInfo &info = a.db().tableInfo(tabella);
        for (const Campo &f : t.campi) {
            EXPECT_TRUE(nomi.insert(f.nome).second) << f.nome << " twice";
            EXPECT_GE(info.columnIndex(QString::fromLatin1(f.nome)), 0) << f.nome << " not in " << tabella.toStdString();
            if (f.posizione == 0)
                continue;
            EXPECT_GE(f.posizione, 1);
            EXPECT_LE(f.posizione + f.lunghezza - 1, t.lunghezza) << f.nome;
            for (int p = f.posizione; p < f.posizione + f.lunghezza && p <= t.lunghezza; ++p)
                letta[size_t(p)]++;
        }
        for (const auto &[da, a] : c.nonLette) {
            for (int p = da; p <= a; ++p)
                letta[size_t(p)] = -letta[size_t(p)] - 1;   // expected unread: 0 becomes -1
        }
        for (int p = 1; p <= t.lunghezza; ++p)
            EXPECT_TRUE(letta[size_t(p)] == 1 || letta[size_t(p)] == -1) << "position " << p << " read " << letta[size_t(p)];
    }
}

// The number of fields each record fills (its keys included).
TEST(Tracciati, FillEveryFieldOfTheirRow)
{
    EXPECT_EQ(tracciatoFronte().campi.size(), 2u + 69u);
    EXPECT_EQ(tracciatoQuadip1().campi.size(), 4u + 63u);
    EXPECT_EQ(tracciatoQuadip2().campi.size(), 81u);
    EXPECT_EQ(tracciatoQuadip3().campi.size(), 131u);
    EXPECT_EQ(tracciatoQuadip4().campi.size(), 73u);
    EXPECT_EQ(tracciatoParcelle().campi.size(), 4u + 14u);
    EXPECT_EQ(tracciatoPercettori().campi.size(), 2u + 14u);
    EXPECT_EQ(tracciatoPercipientiParcelle().campi.size(), 1u + 14u);
    EXPECT_EQ(tracciatoSostituti().campi.size(), 2u + 10u);
    EXPECT_EQ(tracciatoQuadst().campi.size(), 3u + 13u);
}

struct CasoTaglio {
    Conversione conversione;
    const char *pezzo;
    db::Value atteso;
    const char *errore;   // nullptr when the piece converts
};

TEST(Tracciati, CutterConvertsEachKindOfField)
{
    using C = Conversione;
    const std::vector<CasoTaglio> casi{
        {C::Grezzo, " A B", db::Value(" A B"), nullptr},
        {C::Testo, "  AB  ", db::Value("AB"), nullptr},
        {C::Testo, "      ", db::Value(""), nullptr},
        {C::Codice, "7 ", db::Value("07"), nullptr},
        {C::Codice, " 7", db::Value("07"), nullptr},
        {C::Codice, "  ", db::Value("00"), nullptr},
        {C::CodiceFiscale, " ABC", db::Value("ABC             "), nullptr},
        {C::Importo, "00000000012345", db::Value(12345.0), nullptr},
        {C::Importo, "   -12,5      ", db::Value(-12.5), nullptr},
        {C::Importo, "      1.234,50", db::Value(1234.5), nullptr},
        {C::Importo, "              ", db::Value(0.0), nullptr},
        {C::Importo, "         12.50", db::Value(), "non e' un importo"},
        {C::Importo, "           ABC", db::Value(), "non e' un importo"},
        {C::Importo, "       1 2    ", db::Value(), "non e' un importo"},
        // Cents are what the archive and the file hold: a finer amount is
        // refused, never rounded; zeros past the cent are no fraction.
        {C::Importo, "       100,001", db::Value(), "ha piu' di due decimali: il file porta i centesimi"},
        {C::Importo, "    1.234,5678", db::Value(), "ha piu' di due decimali: il file porta i centesimi"},
        {C::Importo, "       100,500", db::Value(100.5), nullptr},
        {C::Intero, "2002", db::Value(std::int64_t(2002)), nullptr},
        {C::Intero, "    ", db::Value(std::int64_t(0)), nullptr},
        {C::Intero, "  AB", db::Value(), "non e' un numero intero"},
        {C::Intero, "1,50", db::Value(), "non e' un numero intero"},
        {C::NumeroValidato, "            12", db::Value(std::int64_t(12)), nullptr},
        {C::NumeroValidato, "           1-2", db::Value(std::int64_t(0)), nullptr},
        {C::NumeroValidato, "          12A ", db::Value(std::int64_t(0)), nullptr},
        {C::NumeroValidato, "              ", db::Value(std::int64_t(0)), nullptr},
        {C::FlagX, " X ", db::Value("1"), nullptr},
        {C::FlagX, "1  ", db::Value("0"), nullptr},
        {C::FlagX, "   ", db::Value("0"), nullptr},
        {C::Mesi, "1 1 11111111", db::Value("101011111111"), nullptr},
        {C::Mesi, "            ", db::Value("000000000000"), nullptr},
        {C::Mesi, "11          ", db::Value("110000000000"), nullptr},
        // Wide pieces, blanks on either side of whatever length.
        {C::Testo, "     A  B      X    ", db::Value("A  B      X"), nullptr},
        {C::Testo, "AB                  ", db::Value("AB"), nullptr},
        {C::Testo, "                 ABC", db::Value("ABC"), nullptr},
        {C::Testo, "                    ", db::Value(""), nullptr},
        {C::Codice, "   1 2   ", db::Value("0000001 2"), nullptr},
        {C::Codice, "1234", db::Value("1234"), nullptr},
        {C::Codice, "        ", db::Value("00000000"), nullptr},
        {C::CodiceFiscale, "  RSSMRA70A01H501U  ", db::Value("RSSMRA70A01H501U"), nullptr},
        {C::CodiceFiscale, "ABCDEFGHIJKLMNOPQR  ", db::Value("ABCDEFGHIJKLMNOP"), nullptr},
        {C::CodiceFiscale, "                    ", db::Value("                "), nullptr},
        {C::Importo, "     1234,56", db::Value(1234.56), nullptr},
        {C::Importo, "  7          ", db::Value(7.0), nullptr},
        {C::Intero, "   -12     ", db::Value(std::int64_t(-12)), nullptr},
        {C::Intero, "     1 2   ", db::Value(), "non e' un numero intero"},
        {C::FlagX, "       X   ", db::Value("1"), nullptr},
        {C::FlagX, "     X X   ", db::Value("0"), nullptr},
    };
    for (const CasoTaglio &c : casi) {
        const QString record = QString::fromLatin1(c.pezzo);
        const Campo f{1, int(record.size()), "X", c.conversione};
        SCOPED_TRACE(std::string(c.pezzo));
        ErroreCampo e;
        const db::Value v = taglia(record, f, &e);
        if (c.errore) {
            EXPECT_EQ(e.motivo, QString::fromLatin1(c.errore));
            EXPECT_FALSE(convertibile(record, f));
        } else {
            EXPECT_TRUE(e.motivo.isEmpty()) << e.motivo.toStdString();
            EXPECT_TRUE(v == c.atteso) << v.toText().toStdString();
            EXPECT_TRUE(convertibile(record, f));
        }
    }
}

// A piece of blanks reads as each kind of field reads one: amounts and
// whole numbers 0, codes zeros to the field's length, fiscal codes sixteen
// blanks, texts nothing, month flags "0" each; and the check passes it
// exactly when it passes a blank record's piece of the field.
TEST(Tracciati, ABlankPieceReadsAsItsKindOfFieldReadsIt)
{
    using C = Conversione;
    for (const Tracciato *t : tuttiITracciati()) {
        const std::vector<CampoVuoto> *vuoti = vuotiDi(*t);
        ASSERT_NE(vuoti, nullptr) << t->file;
        ASSERT_EQ(vuoti->size(), t->campi.size()) << t->file;
        const QString blanchi(t->lunghezza, QLatin1Char(' '));
        FileExport f;
        f.nome = QString::fromLatin1(t->file);
        f.tracciato = t;
        f.inMemoria = QByteArray(t->lunghezza, ' ');
        f.dimensione = t->lunghezza;
        LettoreRecord lettore(f);
        ASSERT_TRUE(lettore.prossimo());
        for (size_t k = 0; k < t->campi.size(); ++k) {
            const Campo &c = t->campi[k];
            if (c.posizione == 0) {
                EXPECT_FALSE(lettore.vuoto(c));
                continue;
            }
            SCOPED_TRACE(std::string(t->file) + " " + c.nome);
            EXPECT_TRUE(lettore.vuoto(c));
            db::Value atteso;
            switch (c.conversione) {
            case C::Grezzo:
                atteso = db::Value(QString(c.lunghezza, QLatin1Char(' ')));
                break;
            case C::Testo:
                atteso = db::Value(QString());
                break;
            case C::Codice:
                atteso = db::Value(QString(c.lunghezza, QLatin1Char('0')));
                break;
            case C::CodiceFiscale:
                atteso = db::Value(QString(16, QLatin1Char(' ')));
                break;
            case C::Importo:
                atteso = db::Value(0.0);
                break;
            case C::Intero:
            case C::NumeroValidato:
                atteso = db::Value(std::int64_t(0));
                break;
            case C::FlagX:
                atteso = db::Value("0");
                break;
            case C::Mesi:
                atteso = db::Value(QString(c.lunghezza, QLatin1Char('0')));
                break;
            case C::FissoTesto:
            case C::FissoNumero:
                ADD_FAILURE() << "a fixed field with a position";
                break;
            }
            EXPECT_TRUE((*vuoti)[k].valore == atteso) << (*vuoti)[k].valore.toText().toStdString();
            EXPECT_EQ((*vuoti)[k].valore.isText(), atteso.isText());
            ErroreCampo e;
            EXPECT_EQ(ammesso(*t, blanchi, c, &e), (*vuoti)[k].motivo.isEmpty());
            EXPECT_EQ(e.motivo, (*vuoti)[k].motivo);
        }
    }
}

// A soft hyphen is dropped from a field's piece wherever in it it stands,
// first or last character included, and one just outside the piece is no
// part of it.
TEST(Tracciati, ASoftHyphenIsDroppedWhereverItStandsInThePiece)
{
    const Campo c{10, 5, "PROVA", Conversione::Grezzo};
    for (const int lunghezza : {12, 20}) {   // the piece cut short by the record's end, and whole
        const QString fondo = QStringLiteral("123456789ABCDEFGHIJK").left(lunghezza);
        const QString pezzo = fondo.mid(9, 5);
        for (int pos = 8; pos <= 15 && pos < lunghezza; ++pos) {
            QString r = fondo;
            r[pos] = QChar(0xAD);
            QString atteso = pezzo;
            if (pos >= 9 && pos < 14)
                atteso = r.mid(9, 5).remove(QChar(0xAD));
            EXPECT_EQ(taglia(r, c).toText(), atteso) << lunghezza << " " << pos;
        }
    }
}

// The reader tells a field of blanks only from one with any other byte,
// wherever in the record the byte and the field stand: records of the
// longest layout, with a few bytes that are no blank (a tab, a zero, a
// letter, a byte above 0x7F) at random places, against every field.
// Blanks only: a no-break space is a blank, a soft hyphen nothing.
bool bianchi(const QByteArray &pezzo)
{
    return pezzo.count(' ') + pezzo.count('\xA0') + pezzo.count('\xAD') == pezzo.size();
}

TEST(Tracciati, TheReaderFindsTheFieldsOfBlanksOnly)
{
    const Tracciato &t = tracciatoQuadip3();
    std::mt19937 caso(770);
    const char altri[] = {'\t', '0', 'A', '\xA0', '\xAD', '\x80', '\0'};
    QByteArray dati;
    std::vector<QByteArray> record;
    for (int n = 0; n < 300; ++n) {
        QByteArray r(t.lunghezza, ' ');
        const int quanti = int(caso() % 4);
        for (int i = 0; i < quanti; ++i)
            r[int(caso() % unsigned(t.lunghezza))] = altri[caso() % sizeof altri];
        record.push_back(r);
        dati += r;
    }
    FileExport f;
    f.nome = QStringLiteral("QUADIP3.TXT");
    f.tracciato = &t;
    f.inMemoria = dati;
    f.dimensione = dati.size();
    LettoreRecord lettore(f);
    for (const QByteArray &r : record) {
        ASSERT_TRUE(lettore.prossimo());
        for (const Campo &c : t.campi) {
            if (c.posizione == 0)
                continue;
            const QByteArray pezzo = r.mid(c.posizione - 1, c.lunghezza);
            const bool atteso = bianchi(pezzo);
            ASSERT_EQ(lettore.vuoto(c), atteso) << "record " << lettore.numero() << ", " << c.nome;
        }
        // Fields of any width, from every position to the record's end.
        for (int inizio = 1; inizio <= t.lunghezza; inizio += 7) {
            for (int lunghezza : {1, 15, 63, 64, 65, 200}) {
                const Campo c{inizio, lunghezza, "X", Conversione::Testo};
                const QByteArray pezzo = r.mid(inizio - 1, lunghezza);
                ASSERT_EQ(lettore.vuoto(c), bianchi(pezzo)) << inizio << " " << lunghezza;
            }
        }
    }
}

TEST(Tracciati, FixedFieldsIgnoreTheRecord)
{
    const QString record(928, QLatin1Char('S'));
    EXPECT_TRUE(taglia(record, *campo(tracciatoQuadip1(), "LDIP1_57")) == db::Value("N"));
    EXPECT_TRUE(taglia(record, *campo(tracciatoQuadip2(), "LDIP2_79")) == db::Value(std::int64_t(0)));
    EXPECT_TRUE(taglia(record, *campo(tracciatoFronte(), "FR_64")) == db::Value(std::int64_t(0)));
    EXPECT_TRUE(taglia(record, *campo(tracciatoFronte(), "FR_69")) == db::Value("0"));
    EXPECT_TRUE(taglia(record, *campo(tracciatoFronte(), "FR_60")) == db::Value(""));
}

// The amounts are read by a quick path of their own: on any piece it gives
// what the suite's reading gives, bit for bit, and refuses what it refuses.
TEST(Tracciati, AmountsReadAsTheSuitesReadingDoes)
{
    std::mt19937 g(20030770);
    const char alfabeto[] = "0123456789000000,,..+- A";
    for (int i = 0; i < 200000; ++i) {
        QString p;
        const int l = int(g() % 15);
        for (int k = 0; k < l; ++k)
            p += QLatin1Char(alfabeto[g() % (sizeof alfabeto - 1)]);
        const QString t = trimBlanks(p);
        std::optional<double> atteso = t.isEmpty() ? std::optional<double>(0.0) : italianNumber(t);
        if (atteso && !std::isfinite(*atteso))
            atteso.reset();
        const auto letto = letturaImporto(p);
        ASSERT_EQ(letto.has_value(), atteso.has_value()) << p;
        if (letto) {
            ASSERT_EQ(std::memcmp(&*letto, &*atteso, sizeof(double)), 0) << p << ": " << *letto << " " << *atteso;
        }
    }
}


// A record is decoded from Windows-1252 and upper-cased as a whole: a
// lower-case or accented letter, a euro sign or a control byte reads the
// same wherever it stands, also in a long run of plain ASCII.
TEST(Tracciati, RecordReadsEveryByteTheSameWhereverItStands)
{
    const Tracciato &t = tracciatoQuadst();
    const QByteArray fondo = QByteArray("rossi mario, Via Roma 12 ").repeated(8).left(t.lunghezza);
    const char speciali[] = {'a', 'z', '`', '{', '@', '~', '\x01', '\x7F', '\x80', '\x9A', '\x9C', '\xE9', '\xFF'};
    for (int pos = 0; pos < t.lunghezza; ++pos) {
        QByteArray dati;
        for (char b : speciali) {
            QByteArray r = fondo;
            r[pos] = b;
            dati += r;
        }
        FileExport f;
        f.nome = QString::fromLatin1(t.file);
        f.tracciato = &t;
        f.dimensione = dati.size();
        f.inMemoria = dati;
        LettoreRecord l(f);
        for (size_t k = 0; k < std::size(speciali); ++k) {
            ASSERT_TRUE(l.prossimo());
            EXPECT_EQ(l.record(), maiuscoleWin1252(decodificaWin1252(l.byte()))) << pos << " " << int(k);
            EXPECT_EQ(l.record()[pos], maiuscoleWin1252(decodificaWin1252(QByteArray(1, speciali[k])))[0]) << pos << " " << int(k);
        }
    }
}

} // namespace
