// The page printers on a recording printer: every text at the row and
// column the page layouts give, in their order and font size.
#include "archiviostampa.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

using namespace kv;
using namespace kv::test;

namespace {

// Fixture for the page printers. It joins a test archive, a printer and a message box that record
// what they are given, and the print state, so a test fills tables, prints a page and compares
// what was recorded. Members are constructed in the order they are declared, and pagine is built
// from the others, a.db() included, so it has to stay last.
class Pagine : public ::testing::Test {
protected:
    ArchivioStampa a;
    RecordingPrinter stampante;
    StatoStampa stato;
    ImmaginiModuli immagini = immaginiDiProva();
    ScriptedMessages messaggi;
    StampaPagine pagine{stampante, stato, immagini, messaggi, a.db(), QStringLiteral("Titolo")};

    // Picks the pictures out of the recorded items and keeps their order, so the first result is
    // the background of the first page printed.
    std::vector<RecordingPrinter::Item> immaginiStampate() const
    {
        std::vector<RecordingPrinter::Item> r;
        for (const auto &i : stampante.items())
            if (i.kind == RecordingPrinter::Item::Kind::Picture)
                r.push_back(i);
        return r;
    }
    // Reads a row without any condition, so it suits tables in which the test has put a single
    // row. Call it again after an UPDATE to get the new values.
    RigaDati riga(const char *tabella)
    {
        return a.riga(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(tabella)));
    }
};

// Every field of a cover page, written into the row of `a`.
void frontespizioComune(ArchivioStampa &a)
{
    // FR_14 is left out because it decides the layout: the natural person's test sets it to 'M',
    // and without it the layout for other declarants prints. FR_8 and FR_59 carry outer blanks
    // which the expected texts no longer have.
    const std::vector<std::pair<const char *, db::Value>> campi = {{"FR_1", "ROSSIGNOLI DI SANTA CRUZ"}, {"FR_2", "MARIO"}, {"FR_3", "ROSSI E FIGLI SOCIETA' A RESPONSABILITA' LIMITATA"},
            {"FR_4", "1"}, {"FR_5", "0"}, {"FR_6", "1"}, {"FR_7", "74140"}, {"FR_8", " 0612345678 "},
            {"FR_9", "0698765432"}, {"FR_10", "mario@rossi.it"}, {"FR_11", "ROMA"}, {"FR_12", "RM"},
            {"FR_13", "19650304"}, {"FR_15", "MILANO"}, {"FR_16", "MI"}, {"FR_17", "VIA ROMA 1"},
            {"FR_18", "00000"}, {"FR_19", "20020115"}, {"FR_20", "200301"}, {"FR_21", "NAPOLI"},
            {"FR_22", "NA"}, {"FR_23", "VIA DEL CORSO 10"}, {"FR_24", "80100"}, {"FR_25", "200212"},
            {"FR_26", "1"}, {"FR_27", "02"}, {"FR_28", "3"}, {"FR_29", "80012345678"},
            {"FR_30", "BNCLRA80A41F205G"}, {"FR_31", "01"}, {"FR_32", "BIANCHI"}, {"FR_33", "LAURA"},
            {"FR_34", "F"}, {"FR_35", "19800101"}, {"FR_36", "MILANO"}, {"FR_37", "MI"}, {"FR_38", "TORINO"},
            {"FR_39", "TO"}, {"FR_40", "10100"}, {"FR_41", "VIA PO 2"}, {"FR_42", "011123456"},
            {"FR_43", "12"}, {"FR_44", "3"}, {"FR_45", "1"}, {"FR_46", "1"}, {"FR_47", "CFINTERMEDIARIO2"},
            {"FR_48", "00123"}, {"FR_49", "1"}, {"FR_50", "1"}, {"FR_51", "20030715"}, {"FR_52", "CFRESPONSABILE01"},
            {"FR_53", "1"}, {"FR_57", "GIALLI CARLO"}, {"FR_58", "BLU MARIA"}, {"FR_59", "  VERDI GIUSEPPE"},
            {"FR_60", "NERI ANNA"}, {"FR_61", "1"}, {"FR_62", "1"}, {"FR_64", "5"}, {"FR_65", "0"},
            {"FR_66", "1"}, {"FR_67", "0"}, {"FR_68", "CFINTERMEDIARIO1"}};
    // The updates have no WHERE, so the cover row must already exist, and they would change any
    // other row too. Column names cannot be bound as parameters and go into the statement text,
    // while the values are bound.
    db::Transaction tr(a.db());
    for (const auto &[nome, valore] : campi)
        a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET %1 = ?").arg(QString::fromLatin1(nome)), {valore});
    tr.commit();
}

// Page 2 from row 13.25 on, the same for both kinds of declarant.
std::vector<Atteso> frontespizioSeconda()
{
    const QString X = QStringLiteral("X");
    // Each entry is row, column, font size and text, listed in printing order rather than by
    // position: 19.7 at column 7 comes before 19.25 at column 12.8. The four names are expected
    // twice, from row 19.25 at size 10 and again from row 22.9 at size 9. FR_51, "20030715", is
    // split into "15", "07" and "2003".
    return {{13.25, 3.8, 10, CFP1}, {13.25, 13.9, 10, "01"}, {14.05, 3.8, 10, "BIANCHI"}, {14.05, 12.1, 10, "LAURA"},
            {14.1, 18.9, 10, X}, {14.9, 3.9, 10, "01"}, {14.9, 4.7, 10, "01"}, {14.9, 5.3, 10, "1980"},
            {14.9, 6.6, 10, "MILANO"}, {14.9, 17.7, 10, "MI"}, {15.7, 6.1, 10, "TORINO"}, {15.7, 15.8, 10, "TO"},
            {15.7, 17.7, 10, "10100"}, {16.45, 6.1, 10, "VIA PO 2"}, {16.45, 14.8, 10, "011123456"},
            {18.1, 7.7, 10, "       12"}, {18.1, 14.7, 10, "        3"}, {18.1, 17.7, 10, X}, {18.1, 18.6, 10, X},
            {19.25, 7, 10, "VERDI GIUSEPPE"}, {19.7, 7, 10, "NERI ANNA"}, {19.25, 12.8, 10, "GIALLI CARLO"},
            {19.7, 12.8, 10, "BLU MARIA"}, {21.25, 15.1, 8, "        5"}, {21.25, 17.7, 9, X},
            {22.9, 7, 9, "VERDI GIUSEPPE"}, {23.3, 7, 9, "NERI ANNA"}, {22.9, 12.7, 9, "GIALLI CARLO"},
            {23.3, 12.7, 9, "BLU MARIA"}, {22.05, 14.7, 9, "CFINTERMEDIARIO1"}, {23.72, 7.8, 8, "CFINTERMEDIARIO2"},
            {23.68, 17.7, 9, "00123"}, {24.05, 18.9, 9, X}, {24.45, 18.9, 9, X}, {25.24, 5.9, 9, "15"},
            {25.24, 6.65, 9, "07"}, {25.24, 7.4, 9, "2003"}, {25.68, 10.9, 8, "CFRESPONSABILE01"}, {26.43, 6.8, 9, X}};
}

// The head of page 2. Both cover tests place it after the texts of page 1 and before the block
// that differs by declarant; frontespizioSeconda then closes the list.
std::vector<Atteso> frontespizioTestaSeconda()
{
    const QString X = QStringLiteral("X");
    return {{0.9, 3.9, 10, CFD1}, {2.1, 7.4, 10, X}, {2.1, 18.8, 10, X}, {3.3, 3.9, 10, "74140"},
            {3.3, 10, 10, "0612345678"}, {3.3, 14.8, 10, "0698765432"}, {4.1, 3.8, 10, "mario@rossi.it"}};
}

// An entry's field is the one its name finds, whatever the columns of the
// selection its row came from, their order or case, and whatever row of
// other columns the same entry was read from before.
TEST_F(Pagine, CampoDellaVoceComeDalSuoNome)
{
    // A linked company's certification: its keys differ from one another.
    a.frontespizio(q("001"), CFD1);
    // Company 002 hangs on declarant 001 and has its own code CFS1, so CODAZI, CFD, CFS and CFP
    // hold four different values, and reading one key in place of another would show.
    a.sostituto(q("002"), CFS1, q("001"));
    a.percettore(q("002"), CFP1, {{"PERC_1", "BIANCHI"}});
    a.certificatoDip(q("002"), CFD1, CFS1, CFP1, 7);
    // The names come from the table itself, so a column added to QUADROLDIP1 joins the test
    // without a change here.
    QStringList nomi;
    for (const db::Column &c : a.db().tableInfo(q("QUADROLDIP1")).columns)
        nomi << c.name;
    {
        // Every field a value of its own; the keys keep the rows they hang on.
        const QStringList chiavi = {q("CODAZI"), q("CFD"), q("CFS"), q("CFP")};
        db::Transaction tr(a.db());
        // The index makes the values distinct: column 3 gets the text "T3", column 4 the number
        // 4.5. An entry that read a neighbouring column would then return something visibly
        // different.
        for (int i = 0; i < nomi.size(); ++i)
            if (!chiavi.contains(nomi[i], Qt::CaseInsensitive))
                a.db().execute(q("UPDATE QUADROLDIP1 SET %1 = ?").arg(nomi[i]),
                               {i % 3 == 0 ? db::Value(q("T%1").arg(i)) : db::Value(i + 0.5)});
        tr.commit();
    }
    QStringList rovescio = nomi, meta;
    std::reverse(rovescio.begin(), rovescio.end());
    // Takes the columns with an even index, in lower case. The other half is absent from this
    // selection, so entries naming those columns must come back null instead of picking up
    // whatever stands at their old position.
    for (int i = 0; i < nomi.size(); i += 2)
        meta << nomi[i].toLower();
    // The same entries are read from these rows one after another, and each row places its columns
    // differently from the one before: table order, reversed, half of them, another table, none at
    // all. A position remembered from the previous row would give a wrong value or run past the
    // end.
    std::vector<RigaDati> righe = {riga("QUADROLDIP1"),
                                   a.riga(q("SELECT %1 FROM QUADROLDIP1").arg(rovescio.join(q(", ")))),
                                   a.riga(q("SELECT %1 FROM QUADROLDIP1").arg(meta.join(q(", ")))),
                                   riga("PERCETTORI"), RigaDati()};
    RigaDati impostata = a.riga(q("SELECT %1 FROM QUADROLDIP1").arg(meta.join(q(", "))));
    // nomi[1] has an odd index and is therefore not among the columns of meta, so this adds a name
    // to the row instead of replacing a value.
    impostata.imposta(nomi[1], db::Value(q("IMPOSTATO")));
    righe.push_back(impostata);
    // Two nulls also compare equal. Counting the values found proves that the comparisons below
    // were not passed by empty lookups alone.
    int trovati = 0;
    // The second round reads the first row again right after the last one, a change of columns
    // that a single round would not cover.
    for (int giro = 0; giro < 2; ++giro) {
        for (const RigaDati &r : righe) {
            for (const Modulo &m : moduli()) {
                for (const Voce &v : m.voci) {
                    EXPECT_EQ(r(v), r(v.campo)) << m.file.toStdString() << " " << v.campo.toStdString();
                    trovati += !r(v).isNull();
                }
            }
            // A copy of an entry, made anew for each row, must find the same field as its name
            // does, just like the entries held in moduli().
            const Voce copia = modulo(Pagina::Dipendente1).voci.front();
            EXPECT_EQ(r(copia), r(copia.campo));
        }
    }
    EXPECT_GT(trovati, 100);
}

// FR_14 set to 'M' selects the natural person's layout: FR_1 and FR_2 on page 1, then birth and
// residence data on page 2. The expected list is joined from four parts in printing order: page 1,
// head of page 2, this kind's block, common remainder.
TEST_F(Pagine, FrontespizioPersonaFisica)
{
    a.frontespizio(q("001"), CFD1);
    frontespizioComune(a);
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_14 = 'M'"));
    pagine.STAMPAFRONTESPIZIO(riga("FRONTESPIZIO"));

    std::vector<Atteso> attesi = {{5.3, 7.4, 8.2, "ROSSIGNOLI DI SANTA CRUZ"}, {5.3, 12.3, 9, "MARIO"}, {6.5, 8.9, 9, CFD1}};
    for (const Atteso &t : frontespizioTestaSeconda())
        attesi.push_back(t);
    // FR_13, "19650304", gives "04", "03" and "1965", and FR_19, "20020115", gives "15", "01" and
    // "2002". FR_18 holds "00000" and has no text in this list, though the other layout expects it
    // at row 10.9.
    const std::vector<Atteso> personaFisica = {
        {4.9, 3.8, 10, "ROMA"}, {4.9, 12.9, 10, "RM"}, {4.9, 14.8, 10, "04"}, {4.9, 15.6, 10, "03"},
        {4.9, 16.2, 10, "1965"}, {4.9, 17.7, 10, "X"}, {5.7, 6.1, 10, "MILANO"}, {5.7, 17.7, 10, "MI"},
        {6.5, 6.1, 10, "VIA ROMA 1"}, {7.3, 6.1, 10, "15"}, {7.3, 6.8, 10, "01"}, {7.3, 7.5, 10, "2002"}};
    attesi.insert(attesi.end(), personaFisica.begin(), personaFisica.end());
    for (const Atteso &t : frontespizioSeconda())
        attesi.push_back(t);
    confronta(stampante.texts(), attesi);

    const auto img = immaginiStampate();
    // An ASSERT ends the test here if the number of pictures is wrong, so the indexing below stays
    // within the vector.
    ASSERT_EQ(img.size(), 2u);
    immagineAttesa(img[0], QStringLiteral("front103.bmp"));
    immagineAttesa(img[1], QStringLiteral("front203.bmp"));
    EXPECT_EQ(img[0].page, 1);
    EXPECT_EQ(img[1].page, 2);
    // Printing the cover leaves both switches at 1 in the shared state, where the pages that
    // follow can find them.
    EXPECT_EQ(stato.SWST_SINOSINGOLO, 1);
    EXPECT_EQ(stato.SWST_SINO, 1);
    EXPECT_TRUE(stampante.jobOpen()); // the run ends the job
}

// With FR_14 not set, the name on page 1 is FR_3 instead of FR_1 and FR_2, and page 2 gets the
// block from row 8.5 to 12 in place of the person's rows 4.9 to 7.3.
TEST_F(Pagine, FrontespizioAltroSoggetto)
{
    a.frontespizio(q("001"), CFD1);
    frontespizioComune(a);
    pagine.STAMPAFRONTESPIZIO(riga("FRONTESPIZIO"));

    std::vector<Atteso> attesi = {{5.3, 7.4, 8.2, "ROSSI E FIGLI SOCIETA' A RESPONSABILITA' LIMITATA"}, {6.5, 8.9, 9, CFD1}};
    for (const Atteso &t : frontespizioTestaSeconda())
        attesi.push_back(t);
    // Periods of six digits are printed month first: FR_20, "200301", gives "01" and "2003", and
    // FR_25, "200212", gives "12" and "2002".
    const std::vector<Atteso> altro = {
        {8.5, 6.1, 10, "NAPOLI"}, {8.5, 17.7, 10, "NA"}, {8.9, 3.9, 10, "01"}, {8.9, 4.8, 10, "2003"},
        {9.3, 6.1, 10, "VIA DEL CORSO 10"}, {9.3, 17.7, 10, "80100"}, {10.1, 6.1, 10, "MILANO"},
        {10.1, 17.7, 10, "MI"}, {10.5, 3.9, 10, "12"}, {10.5, 4.8, 10, "2002"}, {10.9, 6.1, 10, "VIA ROMA 1"},
        {10.9, 17.7, 10, "00000"}, {12, 6.1, 10, "1"}, {12, 8.7, 10, "02"}, {12, 10.9, 10, "3"},
        {12, 14.8, 10, "80012345678"}};
    attesi.insert(attesi.end(), altro.begin(), altro.end());
    for (const Atteso &t : frontespizioSeconda())
        attesi.push_back(t);
    confronta(stampante.texts(), attesi);
}

TEST_F(Pagine, FrontespizioFirmeSoloConCertificazioni)
{
    // FR_61 and FR_62 are both set, so the flags alone do not bring out the names. The counts
    // decide: FR_43 is "0" and FR_44 is empty, which drops the names at row 19.25, while FR_64 of
    // "2" lets those at row 22.9 print.
    a.frontespizio(q("001"), CFD1, {{"FR_61", "1"}, {"FR_62", " 1 "}, {"FR_43", "0"}, {"FR_44", ""},
                                    {"FR_64", "2"}, {"FR_59", "VERDI"}, {"FR_57", "GIALLI"}});
    pagine.STAMPAFRONTESPIZIO(riga("FRONTESPIZIO"));
    // Collects where the two names were printed as "y/x" strings. The expected positions go
    // through tw(), which turns the measures of the layout into the units the printer records.
    QStringList firme;
    for (const auto &t : stampante.texts())
        if (t.text == QStringLiteral("VERDI") || t.text == QStringLiteral("GIALLI"))
            firme << QStringLiteral("%1/%2").arg(t.y).arg(t.x);
    // Section I has no certifications: only section II's names print.
    EXPECT_EQ(firme, QStringList({QStringLiteral("%1/%2").arg(tw(22.9)).arg(tw(7)),
                                  QStringLiteral("%1/%2").arg(tw(22.9)).arg(tw(12.7))}));
}

// Two ways for the cover to fail. The printer's default error shows message 484 and leaves through
// FineProgramma; an overflow shows its own number and text under the title given to pagine, and
// the call returns normally. Both set SWSTAMPA_ERR, so a caller must look at that flag and not
// rely on the exception alone.
TEST_F(Pagine, FrontespizioErroreStampante)
{
    a.frontespizio(q("001"), CFD1);
    frontespizioComune(a);
    stampante.failAfter(3);
    EXPECT_THROW(pagine.STAMPAFRONTESPIZIO(riga("FRONTESPIZIO")), FineProgramma);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_EQ(messaggi.shown()[0].text, q("Errore N.484\rNessuna stampante installata non e' possibile proseguire"));
    EXPECT_EQ(messaggi.shown()[0].title, q("Attenzione !!!"));
    EXPECT_EQ(stato.SWSTAMPA_ERR, 1);

    stampante.clear();
    messaggi.clear();
    // The first half left the flag at 1. Without this reset the last check on it would pass
    // whatever the second call did.
    stato.SWSTAMPA_ERR = 0;
    stampante.failAfter(2, PrinterError(ErrOverflow, q("Overflow")));
    pagine.STAMPAFRONTESPIZIO(riga("FRONTESPIZIO"));
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_EQ(messaggi.shown()[0].text, q("Errore N.6\rOverflow\r\rNon e' possibile proseguire"));
    EXPECT_EQ(messaggi.shown()[0].title, q("Titolo"));
    EXPECT_EQ(stato.SWSTAMPA_ERR, 1);
    EXPECT_EQ(stampante.texts().size(), 1u); // nothing after the failure
}

// ---- employment pages --------------------------------------------------------

// Amounts of the employment records: field k holds k thousand and 0,75, so a
// truncated box shows k thousand.
db::Value importoK(int k)
{
    // The 0,75 also tells rounding down from rounding to the nearest: field 58 holds 58000.75 and
    // must show 58000, where the nearest unit would be 58001. As k differs for each field, an
    // amount in the wrong box is noticed.
    return db::Value(k * 1000 + 0.75);
}
QString testoK(int k, int n)
{
    // Aligns the digits to the right in n characters, as the boxes do, so the same k has a
    // different text in boxes of different width.
    return destra(QString::number(k * 1000), n);
}

// Adds to the page fixture what the employment pages need in common: a cover, a payee, and the
// staging row appoggio with the numbers the page headers print. Each test creates the
// certification itself.
class PagineDipendente : public Pagine {
protected:
    void SetUp() override
    {
        a.frontespizio(q("001"), CFD1);
        // The long names are expected at 7.4, 7.3 and 8.7, while the other boxes of that page use
        // size 9, so these values also test the font size. PERC_11 is "D", with which LDIP1_37
        // prints; the heir's test changes it.
        a.percettore(q("001"), CFP1, {{"PERC_1", "BIANCHISSIMI DELLA TORRE ALTA"}, {"PERC_2", "LAURA MARIA GIOVANNA B"},
                                      {"PERC_3", "F"}, {"PERC_4", "19800401"}, {"PERC_5", "SAN GIOVANNI IN PERSICETO DI BOLOGNA"},
                                      {"PERC_6", "BO"}, {"PERC_7", "BO"}, {"PERC_8", "VIA DEI MILLE"}, {"PERC_9", "BO"},
                                      {"PERC_10", "A944"}, {"PERC_11", "D"}, {"PERC_14", "1"}});
        // Page 1 prints this number in sixteen digits, "0000000000000007".
        appoggio.imposta(q("ncomunicaz"), db::Value(7));
        // NCERTIF says 2 and NPROGRCERTIF says 1, so the header of the later pages reveals its
        // source: "000000000001" comes from the state, "000000000002" from the staging row, which
        // is used when dadovetutti is 1.
        appoggio.imposta(q("NCERTIF"), db::Value(q("0000000000000002")));
        stato.NPROGRCERTIF = 1;
    }
    RigaDati appoggio;
};

TEST_F(PagineDipendente, Pagina1OgniCampo)
{
    std::vector<std::pair<const char *, db::Value>> campi;
    // Fields filled through importoK, where each number is both the LDIP1 column and the thousands
    // it holds. Codes, flags and the amounts with other rules are passed to certificatoDip
    // instead. A column must not be in both places, as the UPDATE below would overwrite the first
    // value.
    const int importi[] = {1, 2, 3, 58, 60, 61, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 21, 23,
                           24, 25, 26, 62, 28, 29, 32, 33, 34, 35, 36, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
                           51, 52, 53, 54, 55};
    QList<QByteArray> nomi;
    for (int k : importi)
        nomi << QStringLiteral("LDIP1_%1").arg(k).toLatin1();
    // A linked company's certification, its payee moved to the company.
    a.sostituto(q("002"), CFS1, q("001"));
    a.db().execute(q("UPDATE PERCETTORI SET CODAZI = ?"), {q("002")});
    a.certificatoDip(q("002"), CFD1, CFS1, CFP1, 5, {{"LDIP1_6", "1"}, {"LDIP1_4", 44}, {"LDIP1_59", "59"},
                                                    {"LDIP1_63", "TESTO63"}, {"LDIP1_30", "1"}, {"LDIP1_31", 31},
                                                    {"LDIP1_37", "TESTO37"}, {"LDIP1_38", "2"}, {"LDIP1_39", "3"},
                                                    {"LDIP1_56", 56}});
    {
        db::Transaction tr(a.db());
        for (int i = 0; i < nomi.size(); ++i)
            a.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET %1 = ?").arg(QString::fromLatin1(nomi[i])),
                           {importoK(importi[i])});
        tr.commit();
    }
    // Both rows are read here, after the updates, so that they carry the final values.
    const RigaDati ldip1 = riga("QUADROLDIP1");
    const RigaDati perc = riga("PERCETTORI");
    // The payee goes in as a pointer because the page can also be printed without one. The result
    // is true when the page went through, and the checks below make no sense otherwise.
    ASSERT_TRUE(pagine.stampalavdip1(appoggio, ldip1, &perc));

    const QString X = QStringLiteral("X");
    // CFS1 is expected at row 4.9 because the company is not the declarant itself. PERC_4,
    // "19800401", gives "01", "04" and "1980". LDIP1_4 prints as plain "44", without padding,
    // while the amounts around it fill 22 or 21 characters.
    const std::vector<Atteso> attesi = {
        {3.75, 6.1, 9, "0000000000000007"}, {3.75, 11.8, 9, CFD1}, {4.9, 15.1, 9, CFS1}, {6.1, 4, 9, CFP1},
        {6.1, 8.2, 7.4, "BIANCHISSIMI DELLA TORRE ALTA"}, {6.1, 15.3, 7.3, "LAURA MARIA GIOVANNA B"}, {7.3, 3.85, 9, "F"},
        {7.3, 5.1, 9, "01"}, {7.3, 5.85, 9, "04"}, {7.3, 6.55, 9, "1980"},
        {7.3, 8.2, 8.7, "SAN GIOVANNI IN PERSICETO DI BOLOGNA"}, {7.3, 16, 9, "BO"}, {7.3, 17, 9, "1"},
        {7.3, 18, 9, "BO"}, {8.5, 3.9, 9, "VIA DEI MILLE"}, {8.5, 16.5, 9, "BO"}, {8.5, 18, 9, "A944"},
        {9.7, 3.9, 9, testoK(1, 22)}, {9.7, 9.2, 9, testoK(2, 22)}, {9.7, 15, 9, X},
        {10.5, 3.9, 9, testoK(3, 22)}, {10.5, 12.8, 9, "44"}, {10.5, 14.8, 9, testoK(58, 22)},
        {11.3, 4.1, 9, "59"}, {11.3, 9.3, 9, testoK(60, 21)}, {11.3, 14.8, 9, testoK(61, 22)},
        {12.1, 4, 9, testoK(5, 21)}, {12.1, 9.3, 9, testoK(7, 21)}, {12.1, 14.8, 9, testoK(8, 22)},
        {12.9, 4, 9, testoK(9, 21)}, {12.9, 9.3, 9, testoK(10, 21)}, {12.9, 14.8, 9, testoK(11, 22)},
        {13.7, 4, 9, testoK(12, 21)}, {13.7, 9.3, 9, testoK(13, 21)}, {13.7, 14.8, 9, testoK(14, 22)},
        {14.5, 4, 9, testoK(15, 21)}, {14.5, 9.3, 9, testoK(16, 21)}, {14.5, 14.8, 9, testoK(17, 22)},
        {15.7, 3.95, 9, testoK(18, 16)}, {15.7, 7.8, 9, testoK(19, 16)}, {15.7, 11.8, 9, testoK(20, 16)},
        {15.7, 15.9, 9, testoK(22, 16)}, {16.9, 3.95, 9, testoK(21, 16)}, {16.9, 7.8, 9, testoK(23, 16)},
        {16.9, 11.8, 9, testoK(24, 16)}, {16.9, 15.9, 9, testoK(25, 16)}, {18.1, 3.95, 9, testoK(26, 16)},
        {18.1, 7.8, 9, testoK(62, 16)}, {18.1, 11.8, 9, "TESTO63"}, {18.1, 16.1, 9, testoK(28, 15)},
        {19.3, 3.95, 9, testoK(29, 16)}, {19.3, 9.4, 9, X}, {19.3, 11.8, 9, "31"}, {19.3, 13.7, 9, testoK(32, 12)},
        {20.9, 4, 9, testoK(33, 16)}, {20.9, 7.8, 9, testoK(34, 18)}, {20.9, 12, 9, testoK(35, 16)},
        {20.9, 15.9, 9, testoK(36, 16)}, {22.05, 3.9, 9, "TESTO37"}, {22.05, 8.2, 9, "2"}, {22.05, 8.7, 9, "3"},
        {22.05, 9.5, 9, testoK(40, 14)}, {22.05, 12.9, 9, testoK(41, 14)}, {22.05, 16.2, 9, testoK(42, 14)},
        {23.3, 3.9, 9, testoK(43, 14)}, {23.3, 7.3, 9, testoK(44, 14)}, {23.3, 10.7, 9, testoK(45, 14)},
        {23.3, 14.1, 9, testoK(46, 14)}, {24.5, 3.95, 9, testoK(47, 14)}, {24.5, 8.1, 9, testoK(48, 14)},
        {24.5, 12.2, 9, testoK(49, 14)}, {24.5, 16.3, 9, testoK(50, 14)}, {25.7, 3.95, 9, testoK(51, 14)},
        {25.7, 8.1, 9, testoK(52, 14)}, {25.7, 12.2, 9, testoK(53, 14)}, {25.7, 16.3, 9, testoK(54, 14)},
        {26.45, 3.95, 9, testoK(55, 14)}, {26.45, 8.1, 9, "56"}};
    confronta(stampante.texts(), attesi);
    // The page ends with a new page; the mark waits for the job's end.
    EXPECT_EQ(stampante.page(), 2);
    // Printing records the certification as waiting and leaves LDIP1_57 at "N" in the table. If
    // the job is cancelled before its end, the archive therefore does not claim that the page was
    // printed.
    ASSERT_EQ(pagine.segniInAttesa().size(), 1u);
    EXPECT_EQ(a.campo(q("QUADROLDIP1"), q("LDIP1_57"), q("1=1")).toText(), q("N"));
}

TEST_F(PagineDipendente, Pagina1EredeESenzaPercettore)
{
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5, {{"LDIP1_37", "TESTO37"}});
    // The code for an heir is recognised in lower case and with blanks around it: ' e ' must still
    // keep LDIP1_37 off the page.
    a.db().execute(QStringLiteral("UPDATE PERCETTORI SET PERC_11 = ' e '"));
    const RigaDati ldip1 = riga("QUADROLDIP1");
    const RigaDati erede = riga("PERCETTORI");
    pagine.stampalavdip1(appoggio, ldip1, &erede);
    for (const auto &t : stampante.texts())
        EXPECT_NE(t.text, q("TESTO37"));
    // No payee row: no payee block, LDIP1_37 prints; the declarant's own
    // certification shows no withholding agent.
    stampante.clear();
    pagine.stampalavdip1(appoggio, ldip1, nullptr);
    // The amounts of a certification created without values give no text at all, so three entries
    // make up the whole page.
    confronta(stampante.texts(), {{3.75, 6.1, 9, "0000000000000007"}, {3.75, 11.8, 9, CFD1}, {22.05, 3.9, 9, "TESTO37"}});
}

// A null amount stops page 1 for good: one message, the job killed, no mark left waiting and false
// returned. SWSTAMPA_ERR stays 0, unlike after a printer error on the cover, so the caller learns
// of this failure from the result.
TEST_F(PagineDipendente, Pagina1ImportoMancanteAnnullaIlLavoro)
{
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5);
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_5 = NULL"));
    const RigaDati ldip1 = riga("QUADROLDIP1");
    EXPECT_FALSE(pagine.stampalavdip1(appoggio, ldip1, nullptr));
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_TRUE(messaggi.shown()[0].text.startsWith(q("Errore N.94\r")));
    EXPECT_TRUE(messaggi.shown()[0].text.endsWith(q("\r\rNon e' possibile proseguire")));
    EXPECT_EQ(stampante.jobsKilled(), 1);
    EXPECT_TRUE(pagine.segniInAttesa().empty());
    EXPECT_EQ(stato.SWSTAMPA_ERR, 0);
}

TEST_F(PagineDipendente, Pagina2OgniCampo)
{
    // LDIP2 columns that hold k thousand and 0,75 and print in boxes of 14 characters, or 12 for
    // LDIP2_15. The values passed to certificatoDip below cover the remaining kinds: dates,
    // two-digit codes, masks and flags.
    const int importi[] = {1, 2, 3, 4, 15, 18, 20, 22, 23, 25, 27, 29, 30, 32, 34, 35, 77, 78, 41, 80, 81, 48,
                           49, 50, 52, 54, 55, 56, 57, 58, 59, 62, 63, 64, 65, 66, 67, 68};
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5, {},
                     {{"LDIP2_5", 12.5}, {"LDIP2_6", "20020315"}, {"LDIP2_7", "20011231"}, {"LDIP2_8", "7"},
                      {"LDIP2_9", "12"}, {"LDIP2_10", "3"}, {"LDIP2_11", "99"}, {"LDIP2_16", "16"},
                      {"LDIP2_17", "1"}, {"LDIP2_19", "AB"}, {"LDIP2_21", "CD"}, {"LDIP2_24", "EF"},
                      {"LDIP2_26", "GH"}, {"LDIP2_28", 28.5}, {"LDIP2_12", "1"}, {"LDIP2_13", "2"},
                      {"LDIP2_14", 14.25}, {"LDIP2_31", "IJ"}, {"LDIP2_33", "KL"}, {"LDIP2_36", "MN"},
                      {"LDIP2_74", "5"}, {"LDIP2_75", "6"}, {"LDIP2_76", 76}, {"LDIP2_42", 42.1}, {"LDIP2_79", "1"},
                      {"LDIP2_51", "OP"}, {"LDIP2_53", 53.5}, {"LDIP2_60", 60}, {"LDIP2_61", 61.01},
                      {"LDIP2_71", "TESTO71"}, {"LDIP2_72", "TESTO72"}, {"LDIP2_73", 73.3}});
    for (int k : importi)
        a.db().execute(QStringLiteral("UPDATE QUADROLDIP2 SET LDIP2_%1 = ?").arg(k), {importoK(k)});
    const RigaDati ldip2 = riga("QUADROLDIP2");
    const RigaDati perc = riga("PERCETTORI");
    ASSERT_TRUE(pagine.stampalavdip2(appoggio, ldip2, &perc));
    const QString X = QStringLiteral("X");
    // Two masks differ in their padding: LDIP2_5, 12.5, becomes " 12,50" in six characters, while
    // LDIP2_28 becomes "28,50" without a leading blank. LDIP2_8, "7", is filled up to "07", and
    // LDIP2_6, "20020315", is split into "15", "03" and "2002".
    const std::vector<Atteso> attesi = {
        {0.9, 4.8, 9, CFP1}, {0.9, 12.75, 9, "000000000001"},
        {2.95, 4, 9, testoK(1, 14)}, {2.95, 7.4, 9, testoK(2, 14)}, {2.95, 10.8, 9, testoK(3, 14)},
        {2.95, 14.2, 9, testoK(4, 14)}, {2.95, 17.6, 9, " 12,50"},
        {4.55, 3.9, 9, "15"}, {4.55, 4.6, 9, "03"}, {4.55, 5.3, 9, "2002"}, {4.55, 8.7, 9, "31"},
        {4.55, 9.5, 9, "12"}, {4.55, 10.2, 9, "2001"}, {4.55, 13.6, 9, "07"}, {4.55, 14.5, 9, "12"},
        {4.55, 17.7, 9, "03"}, {4.55, 18.6, 9, "99"},
        {5.7, 3.8, 9, testoK(15, 12)}, {5.7, 9.5, 9, "16"}, {5.74, 14.2, 8, X},
        {7.3, 4.1, 9, testoK(18, 14)}, {7.3, 8, 9, "AB"}, {7.3, 14.7, 9, testoK(20, 14)}, {7.3, 18.6, 9, "CD"},
        {9.3, 4.1, 9, testoK(22, 14)}, {9.3, 8.7, 9, testoK(23, 14)}, {9.3, 12.6, 9, "EF"},
        {9.3, 14.7, 9, testoK(25, 14)}, {9.3, 18.6, 9, "GH"},
        {10.5, 4.1, 9, testoK(27, 14)}, {10.5, 8.6, 9, "28,50"}, {10.5, 11.4, 9, "01"}, {10.5, 12.4, 9, "02"},
        {10.5, 13.2, 9, "14,25"},
        {12.5, 4.1, 9, testoK(29, 14)}, {12.5, 8.7, 9, testoK(30, 14)}, {12.5, 12.6, 9, "IJ"},
        {12.5, 14.7, 9, testoK(32, 14)}, {12.5, 18.6, 9, "KL"},
        {13.7, 4.1, 9, testoK(34, 14)}, {13.7, 8.7, 9, testoK(35, 14)}, {13.7, 12.6, 9, "MN"},
        {13.7, 14.6, 9, "05"}, {13.7, 15.6, 9, "06"}, {13.7, 16.38, 9, "76,00"},
        {15.3, 4.1, 9, testoK(77, 14)}, {15.3, 8.7, 9, testoK(78, 14)}, {15.315, 12.48, 8, X},
        {15.3, 14.6, 9, testoK(41, 14)}, {15.3, 18, 9, "42,10"},
        {16.9, 4.1, 9, testoK(80, 14)}, {16.9, 8.7, 9, testoK(81, 14)}, {16.9, 14.8, 9, testoK(48, 14)},
        {18.5, 4.1, 9, testoK(49, 14)}, {18.5, 7.5, 9, testoK(50, 14)}, {18.5, 11.5, 9, "OP"},
        {18.5, 13, 9, testoK(52, 14)}, {18.5, 16.05, 8, "53,50"},
        {20.1, 4.1, 9, testoK(54, 14)}, {20.1, 7.5, 9, testoK(55, 14)}, {20.1, 13, 9, testoK(56, 14)},
        {20.1, 16.4, 9, testoK(57, 14)},
        {21.3, 4.1, 9, testoK(58, 14)}, {21.3, 7.5, 9, testoK(59, 14)}, {21.3, 12.75, 9, "60,00"},
        {21.3, 14.7, 9, "61,01"}, {21.3, 16.4, 9, testoK(62, 14)},
        {22.5, 4.1, 9, testoK(63, 14)}, {22.5, 7.5, 9, testoK(64, 14)}, {22.5, 13, 9, testoK(65, 14)},
        {22.5, 16.4, 9, testoK(66, 14)}, {23.7, 4.1, 9, testoK(67, 14)}, {23.7, 7.5, 9, testoK(68, 14)},
        {25.25, 3.9, 9, "TESTO71"}, {25.25, 8.3, 9, "TESTO72"}, {25.25, 14.9, 9, "73,30"}};
    confronta(stampante.texts(), attesi);
    // The page closes with a new page, so the recording printer already stands on the second one.
    EXPECT_EQ(stampante.page(), 2);
}

// Page 2 treats a bad value differently from pages 1, 3 and 4: each failing box shows its message
// and stays empty, the rest of the page prints, the result is true and the job lives on.
TEST_F(PagineDipendente, Pagina2CasellaErrataRestaVuotaELaPaginaProsegue)
{
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5, {}, {{"LDIP2_1", 1000}});
    // The null and the text 'abc' are the two boxes that fail. LDIP2_27 comes further down the
    // page, at row 10.5, and its 27 proves that printing went on past both of them.
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP2 SET LDIP2_2 = NULL, LDIP2_4 = 'abc', LDIP2_27 = 27"));
    // With this set, the header takes its number from NCERTIF in the staging row, hence
    // "000000000002" instead of the 1 held in NPROGRCERTIF.
    stato.dadovetutti = 1; // single-return run: the staged NCERTIF
    const RigaDati ldip2 = riga("QUADROLDIP2");
    ASSERT_TRUE(pagine.stampalavdip2(appoggio, ldip2, nullptr));
    EXPECT_EQ(messaggi.shown().size(), 2u);
    confronta(stampante.texts(), {{0.9, 12.75, 9, "000000000002"}, {2.95, 4, 9, destra("1000", 14)},
                                  {10.5, 4.1, 9, destra("27", 14)}});
    EXPECT_EQ(stampante.jobsKilled(), 0);
}

TEST_F(PagineDipendente, Pagina3Blocchi)
{
    // Amounts on this page round to the nearest unit with the half going up: LDIP3_9, 1234.5,
    // prints 1235, LDIP3_29, 1234.49, prints 1234, LDIP3_61, -0.7, prints -1, and LDIP3_10, 0.49,
    // becomes zero and leaves no text.
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5, {}, {}, {{"LDIP3_1", "ABC"}, {"LDIP3_9", 1234.5}, {"LDIP3_10", 0.49}, {"LDIP3_13", "0"},
                                 {"LDIP3_14", "010101010101"}, {"LDIP3_26", "T26"}, {"LDIP3_27", "20020315"},
                                 {"LDIP3_29", 1234.49}, {"LDIP3_30", 7}, {"LDIP3_31", 123},
                                 {"LDIP3_53", "T53"}, {"LDIP3_61", -0.7}, {"LDIP3_18", "1503"},
                                 {"LDIP3_119", "AB"}, {"LDIP3_120", "0415"}, {"LDIP3_123", "1"}});
    const RigaDati ldip3 = riga("QUADROLDIP3");
    const RigaDati perc = riga("PERCETTORI");
    ASSERT_TRUE(pagine.stampalavdip3(appoggio, ldip3, &perc));
    const QString X = QStringLiteral("X");
    // LDIP3_1 is spread one character to a box: "A", "B", "C". Four-digit dates hold the month
    // first and print the day first, so "0415" gives "15" and "04". The digits are not checked
    // against a calendar: LDIP3_18, "1503", gives "03" and then "15".
    std::vector<Atteso> attesi = {
        {0.9, 4.8, 9, CFP1}, {0.9, 12.75, 9, "000000000001"}, {2.5, 4, 9, "A"}, {2.5, 4.7, 9, "B"},
        {2.5, 5.4, 9, "C"}, {2.5, 16.2, 9, destra("1235", 14)},
        // unticked months: odd positions of the flags
        {3.75, 10.8, 8, X}, {3.75, 11.77, 8, X}, {3.75, 12.74, 8, X}, {3.75, 13.71, 8, X}, {3.75, 14.68, 8, X},
        {3.75, 15.65, 8, X}, {4.9, 5.8, 9, "03"}, {4.9, 6.6, 9, "15"},
        {5.75, 4, 8, "T26"}, {5.75, 5, 8, "15"}, {5.75, 5.55, 8, "03"}, {5.75, 6.15, 8, "2002"},
        {5.75, 9.7, 8, destra("1234", 14)}, {5.75, 12.6, 8, " 7"}, {5.75, 13.3, 8, "123"},
        {6.95, 4, 8, "T53"}, {6.95, 16.7, 8, destra("-1", 14)},
        // The public-employees codes the archive keeps as numbers print as text.
        {12.9, 18.4, 9, "0"}, {14.1, 4, 9, "0"}, {14.1, 4.7, 9, "0"}, {14.1, 5.5, 9, "0"}, {14.1, 6.2, 9, "0"},
        {14.1, 7.2, 9, "0"}, {14.1, 7.9, 9, "0"}, {14.1, 8.655, 9, "0"}, {14.1, 10.3, 9, "0"},
        {14.1, 12.7, 9, "0"}, {14.1, 15.1, 9, "0"}, {14.1, 17.5, 9, "0"},
        {20.1, 5.35, 9, "A"}, {20.1, 5.83, 9, "B"}, {20.1, 11.4, 9, "15"}, {20.1, 12.2, 9, "04"},
        {20.1, 18.8, 8, X}};
    confronta(stampante.texts(), attesi);

    // Collaboration amounts that add up to something: only the header, the
    // collaboration row and the insurance row.
    stampante.clear();
    // Setting LDIP3_85 to 100 makes the sum of the collaboration amounts differ from zero, which
    // switches off the other blocks although their fields are still filled.
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP3 SET LDIP3_85 = 100"));
    ASSERT_TRUE(pagine.stampalavdip3(appoggio, riga("QUADROLDIP3"), &perc));
    confronta(stampante.texts(), {{0.9, 4.8, 9, CFP1}, {0.9, 12.75, 9, "000000000001"},
                                  {11.7, 11.25, 9, destra("100", 12)}, {20.1, 5.35, 9, "A"}, {20.1, 5.83, 9, "B"},
                                  {20.1, 11.4, 9, "15"}, {20.1, 12.2, 9, "04"}, {20.1, 18.8, 8, X}});
    // A whole year: one mark at 9.8; 100 and -100 add to 0, so the blocks print.
    stampante.clear();
    // The test is on the sum, not on the single amounts: with -100 beside 100 both fields are
    // filled, yet the total is 0 and the blocks come back. LDIP3_13 set to '1' replaces the six
    // month marks with a single one, even though LDIP3_14 still holds its zeros.
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP3 SET LDIP3_84 = -100, LDIP3_13 = '1'"));
    ASSERT_TRUE(pagine.stampalavdip3(appoggio, riga("QUADROLDIP3"), &perc));
    // Counts the texts at the row of the month marks. The column is checked as well, since one
    // leftover month mark would give the same count.
    int segni = 0;
    for (const auto &t : stampante.texts())
        if (int(t.y) == tw(3.75)) {
            ++segni;
            EXPECT_EQ(int(t.x), tw(9.8));
        }
    EXPECT_EQ(segni, 1);
}

// Text that is not a number cancels the job here, just as a null does on pages 1 and 4, and no
// second message follows the first.
TEST_F(PagineDipendente, Pagina3ValoreNonNumericoAnnullaIlLavoro)
{
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5);
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP3 SET LDIP3_11 = 'xx'"));
    EXPECT_FALSE(pagine.stampalavdip3(appoggio, riga("QUADROLDIP3"), nullptr));
    EXPECT_EQ(stampante.jobsKilled(), 1);
    EXPECT_EQ(messaggi.shown().size(), 1u);
}

TEST_F(PagineDipendente, Pagina4SottoUnoECodici)
{
    // Amounts below one unit next to codes. LDIP4_1, "05", prints as "5", while another box shows
    // its "05" as it stands. LDIP4_64, "00000", and LDIP4_66, "0000", mean no value and leave
    // their boxes empty, and LDIP4_65, "0415", prints as "15" and "04".
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5, {}, {}, {},
                     {{"LDIP4_1", "05"}, {"LDIP4_2", 0.2}, {"LDIP4_3", 0.5}, {"LDIP4_4", 0.99},
                      {"LDIP4_5", 0.2}, {"LDIP4_6", 1}, {"LDIP4_7", 0.5},
                      {"LDIP4_10", 12}, {"LDIP4_11", "05"}, {"LDIP4_14", 12}, {"LDIP4_15", "05"},
                      {"LDIP4_17", 3}, {"LDIP4_19", "A944"}, {"LDIP4_23", "B123"},
                      {"LDIP4_29", "1"}, {"LDIP4_30", "0"}, {"LDIP4_64", "00000"}, {"LDIP4_65", "0415"},
                      {"LDIP4_66", "0000"}, {"LDIP4_63", "CAF"}});
    // With decimals on, 0.2, 0.5 and 0.99 print as 0,20, 0,50 and 0,99. In whole units rounded
    // down they would all be zero and vanish.
    stato.SW_TRONCATO = 1;
    ASSERT_TRUE(pagine.stampalavdip4(appoggio, riga("QUADROLDIP4"), nullptr));
    const QString X = QStringLiteral("X");
    confronta(stampante.texts(), {
        {0.9, 12.75, 9, "000000000001"}, {2.9, 3.8, 9, "5"}, {2.9, 4.5, 9, destra("0,20", 14)},
        {2.9, 8.9, 9, destra("0,50", 14)}, {2.9, 13.3, 9, destra("0,99", 14)}, {2.96, 16.85, 8, X},
        {4.1, 4.5, 9, destra("0,20", 14)}, {4.1, 8.9, 9, destra("1,00", 14)}, {4.1, 13.3, 9, destra("0,50", 14)},
        {5.3, 13.3, 9, destra("12,00", 14)},
        {6.5, 13.3, 9, destra("12,00", 14)}, {6.5, 17.9, 9, "05"},
        {7.7, 8.9, 9, destra("3,00", 14)}, {7.7, 17.7, 9, "A944"},
        {10.92, 11.26, 8, X}, {22.5, 4.9, 9, "CAF"}, {22.5, 13.3, 9, "15"}, {22.5, 14.1, 9, "04"}});
}

TEST_F(PagineDipendente, Pagina4ImportoMancante)
{
    a.certificatoDip(q("001"), CFD1, CFD1, CFP1, 5);
    // The null sits in a field partway down the page, so some texts are already recorded when it
    // is reached. They remain, the job is killed, and no text may appear from row 16.1 on.
    a.db().execute(QStringLiteral("UPDATE QUADROLDIP4 SET LDIP4_45 = NULL"));
    EXPECT_FALSE(pagine.stampalavdip4(appoggio, riga("QUADROLDIP4"), nullptr));
    EXPECT_EQ(stampante.jobsKilled(), 1);
    for (const auto &t : stampante.texts())
        EXPECT_LT(t.y, tw(16.1)); // nothing after the failing box
}

// ---- self-employment, ST, SX ------------------------------------------------------

TEST_F(Pagine, AutonomoOgniCampo)
{
    a.frontespizio(q("001"), CFD1);
    // Company 007 is linked to declarant 001, so its own code CFS1 appears at row 4.8, besides the
    // declarant's code at row 3.7.
    a.sostituto(q("007"), CFS1, q("001"));
    a.percettoreParcelle(CFP2, {{"APARC_1", "VERDISSIMI DELLE ROSE BIANCHE E"}, {"APARC_2", "GIUSEPPE ANTONIO MAR"},
                                {"APARC_3", "M"}, {"APARC_4", "19650412"}, {"APARC_5", "ROMA"}, {"APARC_6", "RM"},
                                {"APARC_7", "MILANO"}, {"APARC_8", "MI"}, {"APARC_9", "03"},
                                {"APARC_10", "VIA VERDI 3"}, {"APARC_11", ""}, {"APARC_14", "000"}});
    // LAUT_4 is 4000.5 and must print 4000, which shows that these amounts are rounded down too.
    // The others are round thousands that name their own field.
    a.certificatoAut(q("007"), CFD1, CFS1, CFP2, 3, {{"LAUT_1", "A"}, {"LAUT_2", "2002"}, {"LAUT_3", "1"},
                                                      {"LAUT_4", 4000.5}, {"LAUT_5", 5000}, {"LAUT_6", 6000},
                                                      {"LAUT_7", 7000}, {"LAUT_8", 8000}, {"LAUT_9", 9000},
                                                      {"LAUT_10", 10000}, {"LAUT_11", 11000}, {"LAUT_12", 12000},
                                                      {"LAUT_13", 13000}});
    // STAMPACERTIFAUT takes no arguments and finds its work in this staging table. The keys and
    // SEQ must match those of the certification created above; ncomunicaz, 4, is then printed in
    // sixteen digits at the top of the page.
    a.aggiungi(q("TABAPPOSTAMPA"), {{"ncomunicaz", 4}, {"CODAZI", "007"}, {"CFD", CFD1}, {"CFS", CFS1},
                                    {"CFP", CFP2}, {"SEQ", 3}});
    stato.nmodulotot = 9;
    QStringList progressi;
    // The printer reports its progress through this callback. The total in the message is
    // nmodulotot, hence "n.4 di 9".
    pagine.avanzamento = [&](const QString &t, bool) { progressi << t; };
    pagine.STAMPACERTIFAUT();
    const QString X = QStringLiteral("X");
    confronta(stampante.texts(), {
        {3.7, 6, 10, "0000000000000004"}, {3.7, 11.7, 10, CFD1}, {4.8, 15, 10, CFS1}, {6.1, 3.8, 10, CFP2},
        {6.1, 8.4, 9.6, "VERDISSIMI DELLE ROSE BIANCHE E"}, {6.1, 15.4, 9, "GIUSEPPE ANTONIO MAR"},
        {7.3, 3.9, 10, "M"}, {7.3, 5.1, 10, "12"}, {7.3, 5.9, 10, "04"}, {7.3, 6.5, 10, "1965"},
        {7.3, 8.4, 10, "ROMA"}, {7.3, 18.4, 10, "RM"}, {8.5, 3.9, 10, "MILANO"}, {8.5, 16.5, 10, "MI"},
        {8.5, 18.2, 10, "03"}, {9.7, 3.9, 10, "VIA VERDI 3"}, {13.7, 4.2, 10, "A"}, {13.7, 5.3, 10, "2002"},
        {13.705, 6.93, 9, X}, {13.7, 8.6, 10, destra("4000", 12)}, {13.7, 12.5, 10, destra("5000", 12)},
        {13.7, 16.5, 10, destra("6000", 12)}, {14.9, 4.7, 10, destra("7000", 12)},
        {14.9, 8.6, 10, destra("8000", 12)}, {14.9, 12.5, 10, destra("9000", 12)},
        {16.1, 4.7, 10, destra("10000", 12)}, {16.1, 8.6, 10, destra("11000", 12)},
        {16.1, 12.5, 10, destra("12000", 12)}, {16.1, 16.5, 10, destra("13000", 12)}});
    EXPECT_EQ(progressi, QStringList{q("Modulo in stampa n.4 di 9")});
    immagineAttesa(immaginiStampate().at(0), q("LAVAUT03.bmp"));
    // As with the employment pages, the printed certification is noted as waiting, here with
    // LAUT_14 as the field to be marked.
    ASSERT_EQ(pagine.segniInAttesa().size(), 1u);
    EXPECT_EQ(pagine.segniInAttesa()[0].campo, q("LAUT_14"));
}

TEST_F(Pagine, AutonomoEsteroSenzaCodiceFiscale)
{
    a.frontespizio(q("001"), CFD1);
    // APARC_14 set to "036" instead of "000" makes the payee a foreigner: the code prints at row
    // 12.1, and CFP2, which the previous test expects at row 6.1, no longer appears on the page.
    a.percettoreParcelle(CFP2, {{"APARC_14", "036"}});
    a.certificatoAut(q("001"), CFD1, CFD1, CFP2, 3);
    a.aggiungi(q("TABAPPOSTAMPA"), {{"ncomunicaz", 1}, {"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1},
                                    {"CFP", CFP2}, {"SEQ", 3}});
    pagine.STAMPACERTIFAUT();
    confronta(stampante.texts(), {{3.7, 6, 10, "0000000000000001"}, {3.7, 11.7, 10, CFD1}, {12.1, 18.2, 10, "036"}});
}

// Adds the reading of ST rows in the order in which the page printer receives them.
class PagineST : public Pagine {
protected:
    std::vector<RigaDati> righe(const QString &cfs)
    {
        std::vector<RigaDati> r;
        // The order decides which line of the form a row gets. ST_1 is text of year and month, so
        // it sorts character by character, and ST_10 settles rows of the same period.
        auto qy = a.db().openQuery(q("SELECT * FROM QUADROST WHERE CFS = ? ORDER BY ST_1, ST_10"), {cfs});
        for (; !qy->eof(); qy->moveNext())
            r.push_back(RigaDati::da(*qy));
        return r;
    }
};

// A page holds twelve rows, so the thirteenth starts a second one, with the header repeated and
// the module number raised to "02".
TEST_F(PagineST, TrediciRigheDuePagine)
{
    a.frontespizio(q("001"), CFD1);
    // Row 13 gets the period "200200", a year without a month, while the others run from "200201"
    // to "200212". ST_10 goes from "1001" to "1013" and identifies each row in the output; rows 5
    // and 6 have their flag set.
    for (int i = 1; i <= 13; ++i)
        a.rigaST(q("001"), CFD1, CFD1, i, {{"ST_1", QStringLiteral("2002%1").arg(i <= 12 ? i : 0, 2, 10, QLatin1Char('0'))},
                                            {"ST_2", i * 100.0}, {"ST_10", QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0'))},
                                            {"ST_12", i == 5 || i == 6 ? "1" : "0"}});
    stato.nmodulotot = 2;
    QStringList progressi;
    pagine.avanzamento = [&](const QString &t, bool entrambe) {
        progressi << t;
        EXPECT_FALSE(entrambe);
    };
    pagine.STAMPAQUADROST(righe(CFD1));
    EXPECT_EQ(progressi, QStringList({q("Modulo in stampa n.1 di 2"), q("Modulo in stampa n.2 di 2")}));
    // Each ST row takes two printed lines: T1 holds the position of the period and the amount, T2
    // that of ST_10. The gap from the first to the second row is wider than the later ones, so the
    // positions are listed and not computed.
    const double T1[] = {6.05, 8.05, 9.65, 11.25, 12.85, 14.45, 16.05, 17.65, 19.25, 20.85, 22.45, 24.05};
    const double T2[] = {7.25, 8.85, 10.45, 12.05, 13.65, 15.25, 16.85, 18.45, 20.05, 21.65, 23.25, 24.85};
    std::vector<Atteso> attesi = {{2.1, 8.8, 10, CFD1}, {3.7, 15.7, 10, "01"}};
    // Period 2002/01 .. 2002/12 and 2002/00 sort as text: 200200 comes first.
    const int ordine[] = {13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int p = 0; p < 13; ++p) {
        const int i = ordine[p];
        const int r = p < 12 ? p : 0;
        if (p == 12) {
            attesi.push_back({2.1, 8.8, 10, CFD1});
            attesi.push_back({3.7, 15.7, 10, "02"});
        }
        // Row 13 has month "00", which prints nothing, while its year "2002" still does.
        if (i <= 12)
            attesi.push_back({T1[r], 3.9, 10, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))});
        attesi.push_back({T1[r], 4.7, 10, "2002"});
        attesi.push_back({T1[r], 6, 10, destra(QString::number(i * 100), 14)});
        // Row 13 sorts first, so rows 5 and 6 stand at positions 5 and 6: the mark of row 5
        // belongs at 15.33 and that of row 6 at 16.91.
        if (i == 5 || i == 6)
            attesi.push_back({r == 5 ? 15.33 : 16.91, 16.35, 8, "X"});
        attesi.push_back({T2[r], 13.3, 9, QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0'))});
    }
    confronta(stampante.texts(), attesi);
    const auto img = immaginiStampate();
    ASSERT_EQ(img.size(), 2u);
    immagineAttesa(img[1], q("QUAST03.bmp"));
    EXPECT_EQ(img[1].page, 2);
}

// Twenty-four rows fill two pages of twelve exactly. This is the limit case in which printing must
// not open a third page after the last row.
TEST_F(PagineST, SocietaCollegataVentiquattroRighe)
{
    a.frontespizio(q("001"), CFD1);
    a.sostituto(q("007"), CFS1, q("001"));
    for (int i = 1; i <= 24; ++i)
        a.rigaST(q("007"), CFD1, CFS1, i, {{"ST_1", "200201"}, {"ST_10", QStringLiteral("%1").arg(1000 + i)}});
    // The module number goes on from the pages already printed: a count of 2 makes these two pages
    // "03" and "04".
    stato.NPROGRMODULO = 2; // pages of the declarant before
    // With this at 0 no page is asked for before the first one; the checks at the end expect the
    // output to begin with a picture and to hold a single page change, between the two pages.
    stato.Swnewpage = 0;
    pagine.STAMPAQUADROST(righe(CFS1));
    // Two pages, no third; each header carries the company's code.
    int testate = 0;
    QStringList moduliStampati;
    // Header texts are recognised by position, since the recorded items do not say which field
    // they come from. Comparing whole numbers avoids differences in the fraction.
    for (const auto &t : stampante.texts()) {
        if (int(t.y) == tw(4.8) && int(t.x) == tw(15)) {
            ++testate;
            EXPECT_EQ(t.text, CFS1);
        }
        if (int(t.y) == tw(3.7) && int(t.x) == tw(15.7))
            moduliStampati << t.text;
    }
    EXPECT_EQ(testate, 2);
    EXPECT_EQ(moduliStampati, QStringList({q("03"), q("04")}));
    EXPECT_EQ(stampante.items().front().kind, RecordingPrinter::Item::Kind::Picture); // no empty sheet first
    int nuovePagine = 0;
    for (const auto &i : stampante.items())
        nuovePagine += i.kind == RecordingPrinter::Item::Kind::NewPage;
    EXPECT_EQ(nuovePagine, 1);
}

TEST_F(Pagine, SXRighePresentiEMancanti)
{
    a.frontespizio(q("001"), CFD1);
    // The first row has a layout of its own, spread over rows 4.9, 7.3 and 20.5. SX_1 is text with
    // a comma and prints 1234; SX_3 is empty, which here counts as zero and is no error.
    a.rigaSX(q("001"), CFD1, q("001"), {{"SX_1", "1234,56"}, {"SX_2", "2"}, {"SX_3", ""}, {"SX_9", "1"}});
    for (int i = 2; i <= 31; ++i) {
        if (i == 5)
            continue;
        // SX_2 holds the row's own number, so each printed line tells which row it came from. Row
        // 23 also has "7,5" in SX_7, expected as 7.
        a.rigaSX(q("001"), CFD1, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                 {{"SX_2", QStringLiteral("%1").arg(i)}, {"SX_7", i == 23 ? "7,5" : "0"}});
    }
    std::vector<RigaDati> righe;
    auto qy = a.db().openQuery(q("SELECT * FROM QUADROSX ORDER BY SEQ"));
    for (; !qy->eof(); qy->moveNext())
        righe.push_back(RigaDati::da(*qy));
    pagine.STAMPAQUADROSX(righe);
    std::vector<Atteso> attesi = {{2.1, 8.9, 9, CFD1}, {4.9, 16.8, 8, destra("1234", 14)}, {7.3, 3.8, 8, destra("2", 12)},
                                  {20.5, 8.15, 8, "X"}};
    // Row 005 is missing: its line (SX8) stays empty, every later row on its own line.
    const double linee[] = {8.15, 8.55, 8.95, 9.35, 9.75, 10.15, 10.55, 10.95, 11.35, 11.75, 12.15, 12.55, 12.95, 13.35,
                            13.75, 14.15, 14.55, 14.95, 15.35, 15.75, 16.15, 16.54, 16.93, 17.32, 17.71, 18.10,
                            18.49, 18.88, 19.27, 19.66};
    // The line follows from SEQ and not from the count of rows read: row 002 is at 8.15 and row
    // 006 at 9.75, with 9.35 left empty for the absent 005. The spacing changes from 0.40 to 0.39
    // after 16.15, hence the lookup by i - 2.
    for (int i = 2; i <= 31; ++i) {
        if (i == 5)
            continue;
        attesi.push_back({linee[i - 2], 3.8, 8, destra(QString::number(i), 12)});
        if (i == 23)
            attesi.push_back({linee[i - 2], 17.1, 8, destra("7", 12)});
    }
    confronta(stampante.texts(), attesi);
    immagineAttesa(immaginiStampate().at(0), q("QUASX03.bmp"));
}

} // namespace

// A row's fields are found by name in any case, from a materialized
// selection and from a forward one alike: of two names equal in any case
// the later, a name set afterwards over the field it names or beside the
// others, a name in capitals as Qt puts it in capitals.
TEST(RigaDatiCampi, PerNomeInOgniMaiuscoloDaOgniSelezione)
{
    ArchivioStampa a;
    // Uno and uno are the same name once case is ignored, and the later column must win, so both
    // spellings give 2 and not 1.
    const QString sql = QStringLiteral("SELECT 1 AS Uno, 'x' AS due, 2 AS uno, NULL AS VUOTO");
    // From here on q is the query and hides the q() string helper within this test, which is why
    // the literals are written with QStringLiteral.
    auto q = a.db().openQuery(sql);
    ASSERT_FALSE(q->eof());
    // A cursor stands before its first row until next() is called, whereas the query above is
    // already on its first row.
    auto c = a.db().openCursor(sql);
    ASSERT_TRUE(c->next());
    // Rows of the same columns share their names: a second row of each.
    auto q2 = a.db().openQuery(sql);
    // r is a copy, changed further down by imposta. The rows may share their list of names, so
    // each turn first checks that "due" is still "x" and "TRE" still null: a name set on one row
    // must not appear in another.
    for (RigaDati r : {RigaDati::da(*q), RigaDati::da(*c), RigaDati::da(*q2)}) {
        EXPECT_EQ(r(QStringLiteral("UNO")).toInt(), 2);
        EXPECT_EQ(r(QStringLiteral("uno")).toInt(), 2);
        EXPECT_EQ(r(QStringLiteral("DUE")).toText(), QStringLiteral("x"));
        EXPECT_EQ(r(QStringLiteral("Due")).toText(), QStringLiteral("x"));
        EXPECT_TRUE(r(QStringLiteral("vuoto")).isNull());
        EXPECT_TRUE(r(QStringLiteral("TRE")).isNull());
        // "due" replaces the value of an existing field and "Tre" adds a new one; the duplicate
        // name uno must still give 2 afterwards.
        r.imposta(QStringLiteral("due"), db::Value(QStringLiteral("y")));
        r.imposta(QStringLiteral("Tre"), db::Value(3));
        EXPECT_EQ(r.testo(QStringLiteral("DUE")), QStringLiteral("y"));
        EXPECT_EQ(r(QStringLiteral("TRE")).toInt(), 3);
        EXPECT_EQ(r(QStringLiteral("uno")).toInt(), 2);
    }
    // A name beyond ASCII: found as Qt puts it in capitals.
    auto e = a.db().openCursor(QStringLiteral("SELECT 3 AS \"straße\", 4 AS altro"));
    ASSERT_TRUE(e->next());
    const RigaDati s = RigaDati::da(*e);
    // In capitals the name grows from six letters to seven, so a comparison letter by letter, or
    // one that begins with the length, would not find it.
    EXPECT_EQ(s(QStringLiteral("STRASSE")).toInt(), 3);
    EXPECT_EQ(s(QStringLiteral("Altro")).toInt(), 4);
    // Names all distinct and plain: the same answers.
    auto d = a.db().openCursor(QStringLiteral("SELECT 7 AS CFP, 'a' AS seq"));
    ASSERT_TRUE(d->next());
    const RigaDati r = RigaDati::da(*d);
    EXPECT_EQ(r(QStringLiteral("cfp")).toInt(), 7);
    EXPECT_EQ(r.testo(QStringLiteral("SEQ")), QStringLiteral("a"));
    // CF is merely the beginning of CFP. A name must match in full, otherwise the answer is null.
    EXPECT_TRUE(r(QStringLiteral("CF")).isNull());
    // A row that came from no selection answers null to a lookup, and it can still take fields
    // through imposta.
    RigaDati vuota;
    EXPECT_TRUE(vuota(QStringLiteral("CFP")).isNull());
    vuota.imposta(QStringLiteral("cfp"), db::Value(1));
    EXPECT_EQ(vuota(QStringLiteral("CFP")).toInt(), 1);
}

// The model page images are read from the program folder as their files
// hold them; a file missing or cut short is named, and its page paints
// nothing, while the others load with the name of their file.
TEST(ImmaginiModuliCaricate, OgniFileLettoEQuelliIllegibiliNominati)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const std::vector<Modulo> &m = moduli();
    // The cases below use the positions 0 and 2 as damaged files and need at least one intact file
    // besides them.
    ASSERT_GE(m.size(), 3u);
    QStringList attesi;
    for (size_t k = 0; k < m.size(); ++k) {
        // Each image has a width of its own, 40 plus its position: the one at position 5 is 45 by
        // 56. Loading a file under the wrong page would then show in the size.
        QImage img(40 + int(k), 56, QImage::Format_Mono);
        img.fill(0);
        QByteArray bytes = immagineDiPagina(img).bytes();
        const QString nome = cartella.filePath(m[k].file);
        if (k == 0) {
            attesi << nome; // missing
            continue;
        }
        if (k == 2) {
            // The file exists and begins correctly, but its last ten bytes are gone, which tells a
            // check of the full length apart from a check that the file can be opened.
            bytes.chop(10); // cut short
            attesi << nome;
        }
        // The file object ends with each turn of the loop, which closes the file and writes out
        // its contents before carica reads the folder.
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ImmaginiModuli immagini;
    // carica returns the full paths of the files it could not use, in the order of moduli(). An
    // empty list would mean that all of them were loaded.
    EXPECT_EQ(immagini.carica(cartella.path()), attesi);
    for (size_t k = 0; k < m.size(); ++k) {
        // Images are looked up by page, not by position in the list. A page whose file failed
        // still has an entry, and that entry is a null image.
        const PageImage &i = immagini[m[k].pagina];
        if (k == 0 || k == 2) {
            EXPECT_TRUE(i.isNull()) << m[k].file.toStdString();
            continue;
        }
        ASSERT_FALSE(i.isNull()) << m[k].file.toStdString();
        EXPECT_EQ(i.size(), QSize(40 + int(k), 56));
        EXPECT_EQ(i.name(), m[k].file);
    }
}
