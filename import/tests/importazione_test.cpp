// The run: every field of every layout into the archive, the edge cases of
// the records, the replacement of a re-imported return, the recounts and a
// failure while writing.
#include "filediprova.h"

#include "testsupport/fotografia.h"
#include "shared/controllovalori.h"

#include <cmath>
#include <functional>

using namespace kv;
using namespace kv::test;

namespace {

// A distinct, recognisable value for each field of a layout: what is
// written in the record and what the archive must hold, worked out here
// independently of the cutter.
struct Valore {
    // The text put in the record. Empty means that nothing is written, as for the values the
    // layout itself fixes.
    QString scritto;
    // Set for numbers, which recordCompleto then writes so that they end at the field's last
    // position.
    bool aDestra = false;
    // What the archive must hold; its type decides whether confronta compares numbers or text.
    db::Value atteso;
};

// Turns the running number k into a value suited to the field's conversion. The same field and k
// always give the same pair, which lets the record be written first and the expected value be
// worked out again later without storing it.
Valore valoreDi(const kv::import::Campo &c, int k)
{
    using C = Conversione;
    // Three letters that count in base 26, the fastest first: 1 gives "baa", 27 gives "bba" and
    // 700 gives "yab".
    const QString lettere = QString(QChar('a' + k % 26)) + QChar('a' + (k / 26) % 26) + QChar('a' + (k / 676) % 26);
    switch (c.conversione) {
    case C::Grezzo:
        // A raw field keeps its full width: the expected text is in capitals and still has the
        // blanks that fill the field.
        return {lettere.left(c.lunghezza), false, db::Value(lettere.left(c.lunghezza).toUpper().leftJustified(c.lunghezza, ' '))};
    case C::Testo: {
        // An heir's deceased is a fiscal code, as the keys are.
        if (std::strcmp(c.nome, "PERC_13") == 0) {
            const QString t = lettere.leftJustified(16, QLatin1Char('z'));
            return {t, false, db::Value(t.toUpper())};
        }
        // At most two letters, so in a longer field the blanks after them are expected to be gone,
        // unlike in a raw field.
        const QString t = lettere.left(std::min(c.lunghezza, 2));
        return {t, false, db::Value(t.toUpper())};
    }
    case C::Codice: {
        // The digit goes from 1 to 9, never 0, so it can be told from the padding: k 12 in a field
        // of three writes "4" and expects "004".
        const QString d = QString::number(k % 9 + 1);
        return {d, false, db::Value(QString(c.lunghezza - 1, '0') + d)};
    }
    case C::CodiceFiscale: {
        // The digits of k make the code distinct and the letters z fill it to 16: 401 writes
        // "cf401zzzzzzzzzzz" and expects it in capitals.
        const QString t = (QStringLiteral("cf") + QString::number(k)).leftJustified(16, QLatin1Char('z'));
        return {t, false, db::Value(t.toUpper())};
    }
    case C::Importo: {
        // The file has a decimal comma: 405 writes "405,25" and expects 405.25. A quarter has an
        // exact binary form, so no rounding enters the comparison.
        if (c.lunghezza >= 8)
            return {QString::number(k) + QStringLiteral(",25"), true, db::Value(k + 0.25)};
        const int n = k % 100;   // the short counts: days, periods
        return {QString::number(n), true, db::Value(double(n))};
    }
    case C::Intero: {
        // One position holds a single digit, so k is reduced to its last digit there and to its
        // last two elsewhere.
        const int n = k % (c.lunghezza == 1 ? 10 : 100);
        return {QString::number(n), true, db::Value(std::int64_t(n))};
    }
    case C::NumeroValidato:
        return {QString::number(k), true, db::Value(std::int64_t(k))};
    case C::FlagX:
        // The blank before the small x checks that the mark is found away from the first position
        // and in either case.
        return {QStringLiteral(" x"), false, db::Value("1")};
    case C::Mesi:
        // Marks in the first and third positions become 1; the blank between them and the
        // positions left unwritten become 0, up to twelve.
        return {QStringLiteral("1 1"), false, db::Value("101000000000")};
    case C::FissoTesto:
        // Nothing is written for a fixed field, so the expected value can come only from the
        // layout.
        return {QString(), false, db::Value(QString::fromLatin1(c.fisso))};
    case C::FissoNumero:
        return {QString(), false, db::Value(std::int64_t(std::atoll(c.fisso)))};
    }
    return {};
}

// The value of a field whose entry box refuses the one above: a value of
// its kind (a date, digits, a code of its list or of its table), read back
// as written.
Valore valoreAmmesso(const Tracciato &t, const kv::import::Campo &c, int k)
{
    // The general value is kept wherever the entry box accepts it; the rest of the function
    // replaces it only where it would be refused or where a code table rules the field.
    Valore v = valoreDi(c, k);
    const kv::Campo *box = kv::campoDellArchivio(tabellaDi(t), QString::fromLatin1(c.nome));
    // A field without a position in the record is left out of the table lookup, since its value is
    // fixed by the layout and no code could be written for it.
    const std::optional<QString> codice = c.posizione > 0 ? codiceDiTabella(tabellaDi(t), c.nome) : std::nullopt;
    // A table code replaces the general value even if the box accepts it, because the box does not
    // prove that the code is in the table. Without a box there is nothing to refuse the value.
    if (!codice && (!box || !kv::valoreErrato(*box, v.atteso)))
        return v;
    QString scritto;
    // The table code has to be tried first: only when there is none is box certain to be set, and
    // the branches below read it. Days stay within 1 to 28 and months within 1 to 12, so each date
    // exists: k 30 gives "20020103" as a date and "200207" as a month of a year.
    if (codice)
        scritto = *codice;
    else if (box->forma == kv::Forma::Data || box->genere == kv::Genere::Data)
        scritto = QStringLiteral("200201%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0'));
    else if (box->forma == kv::Forma::MeseAnno)
        scritto = QStringLiteral("2002%1").arg(k % 12 + 1, 2, 10, QLatin1Char('0'));
    else if (box->forma == kv::Forma::GiornoMese)
        scritto = QStringLiteral("01%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0'));
    else if (box->genere == kv::Genere::Anno)
        scritto = QStringLiteral("2001");
    else if (box->tasti == kv::Tasti::Sesso)
        scritto = QStringLiteral("F");
    else if (box->tasti == kv::Tasti::Caratteri)
        scritto = QString(box->caratteri.toUpper().remove(QLatin1Char(' ')).at(k % 2));
    else if (kv::campoCodiceFiscale(*box))
        scritto = QStringLiteral("%1").arg(k, 11, 10, QLatin1Char('0')).left(c.lunghezza);
    else
        scritto = QString::number(k % 9 + 1).left(c.lunghezza);
    // Mostly the text comes back as written, but a raw field is filled with blanks on the right
    // and a code with zeros on the left, as in valoreDi.
    QString atteso = scritto;
    if (c.conversione == Conversione::Grezzo)
        atteso = scritto.leftJustified(c.lunghezza, QLatin1Char(' '));
    else if (c.conversione == Conversione::Codice)
        atteso = scritto.rightJustified(c.lunghezza, QLatin1Char('0'));
    // The expected value is text whatever the conversion, so confronta compares these fields as
    // text.
    return {scritto, false, db::Value(atteso)};
}

// Fills each field that has a position with the value for base plus its place in the layout,
// counted from 1. confronta must be given the same base to find the same values.
RecordDiProva recordCompleto(const Tracciato &t, int base)
{
    RecordDiProva r(t);
    int k = base;
    for (const kv::import::Campo &c : t.campi) {
        const Valore v = valoreAmmesso(t, c, ++k);
        // k has already moved on by now, so a field that is not written still uses up its number.
        if (c.posizione == 0 || v.scritto.isEmpty())
            continue;
        if (v.aDestra)
            r.mettiDestra(c.nome, v.scritto);
        else
            r.metti(c.nome, v.scritto);
    }
    return r;
}

// Reads the only row of the table and works out again, field by field, what recordCompleto wrote.
// Fields in salta are left to other checks. A failed ASSERT leaves this function only, and the
// calling test goes on.
void confronta(ArchivioDiProva &a, const Tracciato &t, const QString &tabella, int base, const QStringList &salta = {})
{
    auto q = a.db().openQuery(QStringLiteral("SELECT * FROM %1").arg(tabella));
    ASSERT_EQ(q->recordCount(), 1) << tabella.toStdString();
    q->moveFirst();
    int k = base;
    for (const kv::import::Campo &c : t.campi) {
        // The number advances before the test for skipped fields; otherwise each skipped field
        // would shift the expected values of those after it.
        const Valore v = valoreAmmesso(t, c, ++k);
        if (salta.contains(QLatin1String(c.nome)))
            continue;
        const db::Value s = q->field(QString::fromLatin1(c.nome));
        SCOPED_TRACE(std::string(t.file) + " " + c.nome);
        // Numbers are compared by value, so it does not matter how the archive would print them;
        // everything else is compared as text.
        if (v.atteso.isNumber()) {
            EXPECT_DOUBLE_EQ(s.toDouble(), v.atteso.toDouble()) << s.toText().toStdString();
        } else {
            EXPECT_EQ(s.toText(), v.atteso.toText());
        }
    }
}

// Gives the tests below a suite name of their own; the archive and the helpers come from the
// fixture.
class Importa : public ImportDiProva {};

// One record of each file, every field at its own value.
TEST_F(Importa, EveryFieldOfEveryLayoutReachesTheArchive)
{
    // Every field its own value, but the keys that tie the rows together:
    // a certification of a payee of the linked company 002 of declaration
    // 001, a self-employment certification and an ST row of the declarant.
    Files f;
    // metti runs after recordCompleto and overwrites as many bytes as the new value has, so any
    // rest of the field keeps what was there. Each file starts from its own base, the one
    // confronta gets further down.
    f["FRONTE.TXT"] = recordCompleto(tracciatoFronte(), 0).metti("CODAZI", "1").metti("CFD", "DICHIARAZZZZZZZZ");
    // ASOST_10 holds the declaration's company code, which links company 002 to declaration 001.
    f["SOSTITUT.TXT"] =
        recordCompleto(tracciatoSostituti(), 100).metti("CODAZI", "2").metti("CFS", "SOSTITUTZZZZZZZZ").metti("ASOST_10", "1");
    // The payee is registered under 002, the company whose certification names it, not under the
    // declarant's.
    f["ANAGPERC.TXT"] = recordCompleto(tracciatoPercettori(), 200).metti("CODAZI", "2").metti("CFP", "PERCETTOZZZZZZZZ");
    f["ANAGPARC.TXT"] = recordCompleto(tracciatoPercipientiParcelle(), 300).metti("CFP", "PARCELLA");
    f["QUADIP1.TXT"] =
        recordCompleto(tracciatoQuadip1(), 400).metti("CODAZI", "2").metti("CFD", "DICHIARAZZZZZZZZ").metti("CFS", "SOSTITUTZZZZZZZZ").metti("CFP", "PERCETTOZZZZZZZZ");
    // Records 2, 3 and 4 are given no key here: the import has to take it from record 1 of the
    // same certification.
    f["QUADIP2.TXT"] = recordCompleto(tracciatoQuadip2(), 500);
    f["QUADIP3.TXT"] = recordCompleto(tracciatoQuadip3(), 700);
    f["QUADIP4.TXT"] = recordCompleto(tracciatoQuadip4(), 900);
    f["PARCELLE.TXT"] =
        recordCompleto(tracciatoParcelle(), 1000).metti("CODAZI", "1").metti("CFD", "DICHIARAZZZZZZZZ").metti("CFS", "DICHIARAZZZZZZZZ").metti("CFP", "PARCELLA");
    f["QUADST.TXT"] = recordCompleto(tracciatoQuadst(), 1100).metti("CODAZI", "1").metti("CFD", "DICHIARAZZZZZZZZ").metti("CFS", "DICHIARAZZZZZZZZ");
    // importa writes the files into the archive folder, runs the import and, when it succeeds, has
    // the files deleted; the last check of this test relies on that.
    const EsitoImport e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
    // With each kind of file present, no step may be passed over.
    for (StatoPasso s : e.stati)
        EXPECT_EQ(s, StatoPasso::Eseguita);
    // The counts are recounted from the archive, the ST box set by step 7.
    confronta(a, tracciatoFronte(), "FRONTESPIZIO", 0, {"FR_43", "FR_44", "FR_45", "CODAZI", "CFD"});
    // The skipped fields are those overwritten with metti, for which valoreAmmesso would expect
    // another value.
    confronta(a, tracciatoSostituti(), "ANAGSOSTITUTI", 100, {"CODAZI", "CFS", "ASOST_10"});
    confronta(a, tracciatoPercettori(), "PERCETTORI", 200, {"CODAZI", "CFP"});
    confronta(a, tracciatoPercipientiParcelle(), "PERCPARCELLE", 300, {"CFP"});
    confronta(a, tracciatoQuadip1(), "QUADROLDIP1", 400, {"CODAZI", "CFD", "CFS", "CFP"});
    confronta(a, tracciatoQuadip2(), "QUADROLDIP2", 500);
    confronta(a, tracciatoQuadip3(), "QUADROLDIP3", 700);
    confronta(a, tracciatoQuadip4(), "QUADROLDIP4", 900);
    confronta(a, tracciatoParcelle(), "QUADROLAUT", 1000, {"CODAZI", "CFD", "CFS", "CFP"});
    confronta(a, tracciatoQuadst(), "QUADROST", 1100, {"CODAZI", "CFD", "CFS"});
    // The key is checked here because the comparisons above skip it: three characters of company,
    // padded from "2", then three codes of 16.
    EXPECT_EQ(a.campo("QUADROLDIP1", "CODAZI || CFD || CFS || CFP", "1").toText(),
              "002DICHIARAZZZZZZZZSOSTITUTZZZZZZZZPERCETTOZZZZZZZZ");
    // The four rows share the key of record 1 and one SEQ.
    EXPECT_EQ(a.conta("QUADROLDIP2", "CODAZI = (SELECT CODAZI FROM QUADROLDIP1) AND CFP = (SELECT CFP FROM QUADROLDIP1) "
                                     "AND SEQ = (SELECT SEQ FROM QUADROLDIP1)"),
              1);
    EXPECT_EQ(a.conta("QUADROLDIP4", "SEQ = (SELECT SEQ FROM QUADROLDIP1)"), 1);
    // A successful run leaves no export file behind in the folder.
    EXPECT_TRUE(presenti().isEmpty()) << presenti().join(',').toStdString();
}

// Puts many odd records into one run: trailing bytes after the last record, small letters, a
// record with no key, blank fields of several kinds, a repeated certification and a missing CFS.
// The checks at the end take them in turn.
TEST_F(Importa, RecordEdgeCases)
{
    Files f;
    // One record, then the line end and the end-of-file mark.
    f["FRONTE.TXT"] = RecordDiProva(tracciatoFronte()).metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("FR_1", q("strauß àè")).dati() +
                      QByteArray("\r\n\x1A");
    // The heir's PERC_13 names a deceased person of company 001. The same code also stands under
    // 002, to show that the link between the two stays within one company.
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "mortozzzzzzzzzzz").metti("PERC_11", "D").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "eredezzzzzzzzzzz").metti("PERC_11", "e").metti("PERC_13", "mortozzzzzzzzzzz").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "002").metti("CFP", "mortozzzzzzzzzzz").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").dati();   // no fiscal code: skipped
    // 002, whose payee shares a code with 001's deceased, is a linked company.
    f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "2").metti("CFS", "ag2zzzzzzzzzzzzz").metti("ASOST_10", "1");
    // The two self-employment certifications below need this payee, or the import would refuse
    // them.
    f["ANAGPARC.TXT"] = RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "PROZZZZZZZZZZZZZ");
    RecordDiProva q1(tracciatoQuadip1());
    // A raw byte is placed at position 758 without naming a field; LDIP1_57 is expected to read
    // "N" all the same.
    q1.metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("CFS", "rssmrazzzzzzzzzz").metti("CFP", "mortozzzzzzzzzzz").byte(758, "S");
    f["QUADIP1.TXT"] = q1;
    f["QUADIP2.TXT"] = RecordDiProva(tracciatoQuadip2()).byte(900, "1");
    // Three readings of blanks: a gap between months, a blank inside a text, which must stay, and
    // blanks around an x.
    f["QUADIP3.TXT"] = RecordDiProva(tracciatoQuadip3()).metti("LDIP3_14", "1 1").metti("LDIP3_1", "a b").metti("LDIP3_20", " x ");
    f["QUADIP4.TXT"] = RecordDiProva(tracciatoQuadip4());
    // CFS is left blank on purpose, and the same record is written twice to show that equal
    // certifications are both stored.
    const QByteArray parcella = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("CFP", "PROZZZZZZZZZZZZZ");
    f["PARCELLE.TXT"] = parcella + parcella;
    const EsitoImport e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
    // The line end and the end-of-file mark after the record must not count as a second one.
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 1);
    // The sharp s stays as it is while the accented letters become capitals. Full Unicode
    // upper-casing would turn it into "SS" and make the text one character longer.
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_1", "1").toText(), q("STRAUß ÀÈ"));
    EXPECT_EQ(a.campo("FRONTESPIZIO", "CODAZI || '|' || CFD", "1").toText(), "001|RSSMRAZZZZZZZZZZ");
    // A blank field does not always stay blank: this one is stored as eight zeros and FR_4 as a
    // single one.
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_13", "1").toText(), "00000000");
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_4", "1").toText(), "0");
    // Four records were written, but the one without a fiscal code leaves no row.
    EXPECT_EQ(a.conta("PERCETTORI"), 3);
    // The heir's record turns the D of the deceased into X. The person with the same code in
    // company 002 is not touched and keeps a blank, and the heir's small e becomes a capital.
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_11", "CODAZI = '001' AND CFP = 'MORTOZZZZZZZZZZZ'").toText(), "X");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_11", "CODAZI = '002' AND CFP = 'MORTOZZZZZZZZZZZ'").toText(), "");
    EXPECT_EQ(a.campo("PERCETTORI", "PERC_11", "CFP = 'EREDEZZZZZZZZZZZ'").toText(), "E");
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_57", "1").toText(), "N");
    // Blank amounts and blank numbers are stored as zero.
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_1", "1").toDouble(), 0.0);
    EXPECT_EQ(a.campo("QUADROLDIP1", "LDIP1_56", "1").toInt(), 0);
    EXPECT_EQ(a.campo("QUADROLDIP2", "LDIP2_79", "1").toText(), "0");
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_14", "1").toText(), "101000000000");
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_1", "1").toText(), "A B");
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_20", "1").toText(), "1");
    EXPECT_EQ(a.campo("QUADROLDIP3", "LDIP3_27", "1").toText(), "00000000");
    EXPECT_EQ(a.conta("QUADROLAUT"), 2);
    // Four blank fields, each with its own result: a blank kept, four zeros, one zero and the
    // letter N.
    EXPECT_EQ(a.campo("QUADROLAUT", "LAUT_1 || '|' || LAUT_2 || '|' || LAUT_3 || '|' || LAUT_14", "1").toText(), " |0000|0|N");
    // A certification without CFS is the declarant's own.
    EXPECT_EQ(a.campo("QUADROLAUT", "CFS", "1").toText(), "RSSMRAZZZZZZZZZZ");
    // The recounts: one employee with a certification, one fee payee.
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_43", "1").toText(), "1");
    // Both certifications are of one payee, so the count is 1 although there are two rows.
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_44", "1").toText(), "1");
}

struct CasoRecord4 {
    const char *nome;
    // Name and text of the fields to write; whatever is not listed stays blank in the record.
    std::vector<std::pair<const char *, const char *>> campi;
    // Name and text of the fields to read back. Fields that do not matter to the case are left
    // out.
    std::vector<std::pair<const char *, const char *>> attesi;
};

// The codes and months of the fourth record that depend on their amounts.
TEST_F(Importa, FourthRecordEndRules)
{
    // Some rules show only by comparing cases. LDIP4_26 alone saves the month in LDIP4_1 but not
    // LDIP4_31, for which 0,01 in LDIP4_33 is enough. A negative LDIP4_8 clears LDIP4_11, whereas
    // a negative LDIP4_16 keeps LDIP4_19. LDIP4_36 and LDIP4_44 stay even with all amounts at
    // zero.
    const std::vector<CasoRecord4> casi{
        {"all amounts zero", {{"LDIP4_1", "07"}, {"LDIP4_11", "07"}, {"LDIP4_31", "11"}, {"LDIP4_36", "03"}, {"LDIP4_44", "04"}},
         {{"LDIP4_1", "00"}, {"LDIP4_11", ""}, {"LDIP4_31", "00"}, {"LDIP4_36", "03"}, {"LDIP4_44", "04"}}},
        {"one amount keeps the month", {{"LDIP4_1", "07"}, {"LDIP4_26", "1"}}, {{"LDIP4_1", "07"}, {"LDIP4_31", "00"}}},
        {"region code with a positive sum", {{"LDIP4_9", "5"}, {"LDIP4_11", "07 "}, {"LDIP4_15", "12"}, {"LDIP4_13", "2"}},
         {{"LDIP4_11", "07"}, {"LDIP4_15", "12"}}},
        {"negative sums", {{"LDIP4_8", "-5"}, {"LDIP4_11", "07"}, {"LDIP4_16", "-5"}, {"LDIP4_19", "A123"}},
         {{"LDIP4_11", ""}, {"LDIP4_19", "A123"}}},
        {"municipality code without its two amounts", {{"LDIP4_22", "9"}, {"LDIP4_23", "B456"}}, {{"LDIP4_23", ""}}},
        {"second instalment kept", {{"LDIP4_31", "11"}, {"LDIP4_33", "0,01"}}, {{"LDIP4_31", "11"}}},
        {"fixed flags", {}, {{"LDIP4_67", "0"}, {"LDIP4_73", "0"}}},
        {"day and month", {{"LDIP4_65", "503"}}, {{"LDIP4_65", "0503"}, {"LDIP4_66", "0000"}}},
    };
    for (const CasoRecord4 &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case has an archive of its own, because the checks read QUADROLDIP4 without a key
        // and need it to hold a single row.
        ArchivioDiProva archivio;
        Files f;
        f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
        f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ");
        // Adds one record to each of the four files; the blank fourth one is then replaced by r4,
        // so the number of records still agrees.
        certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", "BNCLGUZZZZZZZZZZ");
        RecordDiProva r4(tracciatoQuadip4());
        for (const auto &[nome, valore] : c.campi) {
            // The conversion decides the side: amounts end at the last position, codes and months
            // start at the first. A name in the table of cases must be one of the layout's fields,
            // because cp is read before metti could report it.
            const kv::import::Campo *cp = campo(tracciatoQuadip4(), nome);
            if (cp->conversione == Conversione::Importo)
                r4.mettiDestra(nome, QString::fromLatin1(valore));
            else
                r4.metti(nome, QString::fromLatin1(valore));
        }
        f["QUADIP4.TXT"] = r4;
        Importazione imp(archivio.db(), archivio.cartella());
        // The files are handed over from memory, so nothing has to be written to the archive's
        // folder for each case.
        const EsitoImport e = imp.esegui(FilesExport::daMemoria(f));
        ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
        for (const auto &[nome, valore] : c.attesi)
            EXPECT_EQ(archivio.campo("QUADROLDIP4", nome, "1").toText(), QString::fromLatin1(valore)) << nome;
    }
}

// A return imported again: its earlier rows go, those of other returns and
// the hand-entered section SX stay.
TEST_F(Importa, ReimportedReturnIsReplaced)
{
    // The fee payee every self-employment certification is of.
    a.aggiungi("PERCPARCELLE", {{"CFP", "PROZZZZZZZZZZZZZ"}, {"APARC_1", "STUDIO"}});
    // Fills one declaration as it would stand after an earlier import: rows of the declarant with
    // SEQ 1 and rows of its linked company with SEQ 2, all under the declarant's CFD. Payees and
    // linked companies go in before the certifications that refer to them, and the caller adds the
    // cover page before calling it.
    auto dichiarazione = [&](const char *codazi, const char *cfd, const char *agente, const char *cfs) {
        a.aggiungi("PERCETTORI", {{"CODAZI", codazi}, {"CFP", "P1ZZZZZZZZZZZZZZ"}});
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            a.aggiungi(t, {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"CFP", "P1ZZZZZZZZZZZZZZ"}, {"SEQ", 1}});
        a.aggiungi("QUADROLAUT", {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"CFP", "PROZZZZZZZZZZZZZ"}, {"SEQ", 1}});
        a.aggiungi("QUADROST", {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"SEQ", 1}});
        // Section SX gets one row for each declaration and none for the linked company.
        a.aggiungi("QUADROSX", {{"CODAZI", codazi}, {"CFD", cfd}, {"SEQ", "001"}});
        a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", agente}, {"CFS", cfs}, {"ASOST_10", codazi}});
        a.aggiungi("PERCETTORI", {{"CODAZI", agente}, {"CFP", "P2ZZZZZZZZZZZZZZ"}});
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            a.aggiungi(t, {{"CODAZI", agente}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", "P2ZZZZZZZZZZZZZZ"}, {"SEQ", 2}});
        a.aggiungi("QUADROLAUT", {{"CODAZI", agente}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", "PROZZZZZZZZZZZZZ"}, {"SEQ", 2}});
        a.aggiungi("QUADROST", {{"CODAZI", agente}, {"CFD", cfd}, {"CFS", cfs}, {"SEQ", 2}});
    };
    // FR_3 and FR_60 hold values the new file does not have, so that a leftover of the old cover
    // page would show at the end.
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", "RSSMRAZZZZZZZZZZ"}, {"FR_3", "VECCHIA"}, {"FR_60", "X"}});
    dichiarazione("001", "RSSMRAZZZZZZZZZZ", "005", "AGENTEZZZZZZZZZZ");
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "002"}, {"CFD", "VRDLCUZZZZZZZZZZ"}});
    dichiarazione("002", "VRDLCUZZZZZZZZZZ", "006", "ALTROAGZZZZZZZZZ");

    Files f;
    // The file says "1" and the archive "001": the earlier declaration is found only once the code
    // has been padded.
    f["FRONTE.TXT"] = fronte("1", "RSSMRAZZZZZZZZZZ");
    const EsitoImport e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
    EXPECT_EQ(e.stati[0], StatoPasso::Eseguita);
    // Only the cover page file is there, so the other steps have nothing to do. That counts as not
    // done and yet the import succeeds.
    for (int i = 1; i < kPassi; ++i)
        EXPECT_EQ(e.stati[size_t(i)], StatoPasso::NonEseguita);
    // Both the declarant's rows and the linked company's must go for the first declaration, while
    // the two of the second stay.
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(a.conta(t, "CFD = 'RSSMRAZZZZZZZZZZ'"), 0);
        EXPECT_EQ(a.conta(t, "CFD = 'VRDLCUZZZZZZZZZZ'"), 2);
    }
    // Company 005 is not named in the file; its payees go because it was linked to 001.
    EXPECT_EQ(a.conta("PERCETTORI", "CODAZI IN ('001', '005')"), 0);
    EXPECT_EQ(a.conta("PERCETTORI", "CODAZI IN ('002', '006')"), 2);
    // Only the company linked to 002 is left.
    EXPECT_EQ(a.conta("ANAGSOSTITUTI"), 1);
    EXPECT_EQ(a.conta("QUADROSX"), 2);
    // Fee payees belong to no company, so replacing a declaration does not remove them.
    EXPECT_EQ(a.conta("PERCPARCELLE"), 1);
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 2);
    // The cover page is replaced as a whole: the name is the new one, the old X in FR_60 is gone
    // and FR_69, blank in the file, reads 0.
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_3 || '|' || FR_60 || '|' || FR_69", "CODAZI = '001'").toText(), "DITTA 1||0");
}

struct CasoConteggio {
    const char *nome;
    std::vector<std::array<const char *, 3>> dipendenti;   // company, agent fiscal code, payee
    std::vector<std::array<const char *, 3>> autonomi;
    // The expected counts: fr43 for the payees in dipendenti, fr44 for those in autonomi.
    int fr43, fr44;
};

// The counts of the cover page: payees with certifications, once per
// company (the declarant and each linked agent apart).
TEST_F(Importa, RecountsCountPayeesOncePerCompany)
{
    // What counts is the pair of company and payee: P1 twice under 001 makes 1, whereas P1 under
    // 001 and again under 005 makes 2.
    const std::vector<CasoConteggio> casi{
        {"two certifications of one payee", {{"001", "RSSMRAZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ"}, {"001", "RSSMRAZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ"}}, {{"001", "RSSMRAZZZZZZZZZZ", "Q1ZZZZZZZZZZZZZZ"}, {"001", "RSSMRAZZZZZZZZZZ", "Q1ZZZZZZZZZZZZZZ"}}, 1, 1},
        {"declarant and agent with one payee", {{"001", "RSSMRAZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ"}, {"005", "AG5ZZZZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ"}}, {{"001", "RSSMRAZZZZZZZZZZ", "Q1ZZZZZZZZZZZZZZ"}, {"005", "AG5ZZZZZZZZZZZZZ", "Q1ZZZZZZZZZZZZZZ"}}, 2, 2},
        {"two agents with one payee", {{"005", "AG5ZZZZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ"}, {"006", "AG6ZZZZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ"}}, {{"005", "AG5ZZZZZZZZZZZZZ", "Q1ZZZZZZZZZZZZZZ"}, {"006", "AG6ZZZZZZZZZZZZZ", "Q1ZZZZZZZZZZZZZZ"}}, 2, 2},
        {"nothing certified", {}, {}, 0, 0},
    };
    for (const CasoConteggio &c : casi) {
        SCOPED_TRACE(c.nome);
        ArchivioDiProva archivio;
        Files f;
        // The file claims 99 for both counts, so a correct result can come only from the recount,
        // even when it is 0.
        f["FRONTE.TXT"] = RecordDiProva(tracciatoFronte()).metti("CODAZI", "1").metti("CFD", "RSSMRAZZZZZZZZZZ").mettiDestra("FR_43", "99").mettiDestra("FR_44", "99");
        f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "5").metti("CFS", "AG5ZZZZZZZZZZZZZ").metti("ASOST_10", "1").dati() +
                            RecordDiProva(tracciatoSostituti()).metti("CODAZI", "6").metti("CFS", "AG6ZZZZZZZZZZZZZ").metti("ASOST_10", "1").dati();
        // The same payee is registered under all three companies, as a certification is accepted
        // only for a payee of its own company.
        for (const char *az : {"001", "005", "006"})
            f["ANAGPERC.TXT"] += RecordDiProva(tracciatoPercettori()).metti("CODAZI", az).metti("CFP", "P1ZZZZZZZZZZZZZZ").dati();
        // The entries are made even if nothing is appended later, so the last case runs with these
        // files present but empty.
        f["QUADIP1.TXT"] = f["QUADIP2.TXT"] = f["QUADIP3.TXT"] = f["QUADIP4.TXT"] = QByteArray();
        f["PARCELLE.TXT"] = QByteArray();
        f["ANAGPARC.TXT"] = RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "Q1ZZZZZZZZZZZZZZ");
        // The elements are company, agent's fiscal code and payee; the declarant's code is the
        // same for all and is put between the first two.
        for (const auto &d : c.dipendenti)
            certificazione(f, d[0], "RSSMRAZZZZZZZZZZ", d[1], d[2]);
        for (const auto &d : c.autonomi)
            f["PARCELLE.TXT"] += RecordDiProva(tracciatoParcelle()).metti("CODAZI", d[0]).metti("CFD", "RSSMRAZZZZZZZZZZ").metti("CFS", d[1]).metti("CFP", d[2]).dati();
        Importazione imp(archivio.db(), archivio.cartella());
        const EsitoImport e = imp.esegui(FilesExport::daMemoria(f));
        ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
        EXPECT_EQ(archivio.campo("FRONTESPIZIO", "FR_43", "1").toText(), QString::number(c.fr43));
        EXPECT_EQ(archivio.campo("FRONTESPIZIO", "FR_44", "1").toText(), QString::number(c.fr44));
    }
}

// A certification or section row filed under the declaration's company
// code and fiscal code with no CFS is the declarant's own: stored with the
// declarant's fiscal code as CFS, the key the generation lists it by; a
// linked agent's CFS is kept.
TEST_F(Importa, ABlankCfsIsTheDeclarants)
{
    Files f;
    // The keys are in small letters here and in capitals in the checks, so the blank CFS has to be
    // filled with the converted code.
    f["FRONTE.TXT"] = fronte("1", "rssmrazzzzzzzzzz");
    f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "5").metti("CFS", "AG5ZZZZZZZZZZZZZ").metti("ASOST_10", "1");
    // P1ZZZZZZZZZZZZZZ stands under both 001 and 005, so a count by fiscal code alone would give 2
    // instead of 3.
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "P1ZZZZZZZZZZZZZZ").metti("PERC_11", "D").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "P2ZZZZZZZZZZZZZZ").metti("PERC_11", "D").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "005").metti("CFP", "P1ZZZZZZZZZZZZZZ").metti("PERC_11", "D").dati();
    f["ANAGPARC.TXT"] = RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "Q1ZZZZZZZZZZZZZZ");
    // An empty text and three blanks leave the same bytes in the field; both certifications must
    // get the declarant's code. The third names its agent and must keep it.
    certificazione(f, "1", "rssmrazzzzzzzzzz", "", "P1ZZZZZZZZZZZZZZ");
    certificazione(f, "1", "rssmrazzzzzzzzzz", "   ", "P2ZZZZZZZZZZZZZZ");
    certificazione(f, "5", "rssmrazzzzzzzzzz", "ag5zzzzzzzzzzzzz", "P1ZZZZZZZZZZZZZZ");
    f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("CFP", "Q1ZZZZZZZZZZZZZZ").dati() +
                        RecordDiProva(tracciatoParcelle()).metti("CODAZI", "5").metti("CFD", "rssmrazzzzzzzzzz").metti("CFS", "ag5zzzzzzzzzzzzz").metti("CFP", "Q1ZZZZZZZZZZZZZZ").dati();
    // CFS is not written at all; the row must still be stored under the declarant.
    f["QUADST.TXT"] = RecordDiProva(tracciatoQuadst()).metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("ST_1", "012002");
    const EsitoImport e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
    for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"}) {
        SCOPED_TRACE(tabella);
        // Joining the rows into one text checks their number, order and keys together. The three
        // tables after the first show that the filled-in CFS reaches every record of the
        // certification.
        EXPECT_EQ(a.campo(tabella, "group_concat(CODAZI || '|' || CFS || '|' || trim(CFP), ',')", "1").toText(),
                  "001|RSSMRAZZZZZZZZZZ|P1ZZZZZZZZZZZZZZ,001|RSSMRAZZZZZZZZZZ|P2ZZZZZZZZZZZZZZ,005|AG5ZZZZZZZZZZZZZ|P1ZZZZZZZZZZZZZZ");
    }
    EXPECT_EQ(a.campo("QUADROLAUT", "group_concat(CODAZI || '|' || CFS || '|' || trim(CFP), ',')", "1").toText(),
              "001|RSSMRAZZZZZZZZZZ|Q1ZZZZZZZZZZZZZZ,005|AG5ZZZZZZZZZZZZZ|Q1ZZZZZZZZZZZZZZ");
    EXPECT_EQ(a.campo("QUADROST", "CODAZI || '|' || CFS", "1").toText(), "001|RSSMRAZZZZZZZZZZ");
    // Each company's payees counted once: P1ZZZZZZZZZZZZZZ and P2ZZZZZZZZZZZZZZ of 001, P1ZZZZZZZZZZZZZZ of 005.
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_43", "1").toText(), "3");
    // One fee payee counts twice, once for the declarant and once for the linked company.
    EXPECT_EQ(a.campo("FRONTESPIZIO", "FR_44", "1").toText(), "2");
}

// A section ST row marks its declaration's cover page as having section ST
// unless it says so already: declarations of one company or one fiscal
// code, rows of a declaration apart or one after the other, a cover page
// with no FR_45 of its own and one whose FR_45 is kept.
TEST_F(Importa, SectionStRowsMarkTheirOwnCoverPage)
{
    // attesi lists all the cover pages of the case, not just the marked ones. Its keys also tell
    // which rows have a cover page.
    struct Caso {
        const char *nome;
        std::vector<std::array<const char *, 2>> righe;   // CODAZI, CFD of each row in the file
        std::map<QString, QString> attesi;                  // CODAZI|CFD: FR_45
    };
    // The order of the rows matters: in turn, one after the other, or after a row that shares half
    // the key. A step that looked only at the previous row, the company or the fiscal code alone
    // would mark the wrong page in one of them.
    const std::vector<Caso> casi{
        {"one declaration", {{"1", "RSSMRAZZZZZZZZZZ"}, {"1", "RSSMRAZZZZZZZZZZ"}}, {{"001|RSSMRAZZZZZZZZZZ", "1"}, {"002|VRDLGIZZZZZZZZZZ", "0"}, {"003|NRIPLAZZZZZZZZZZ", "2"}, {"004|BNCGNNZZZZZZZZZZ", "0"}}},
        {"two in turn", {{"1", "RSSMRAZZZZZZZZZZ"}, {"2", "VRDLGIZZZZZZZZZZ"}, {"1", "RSSMRAZZZZZZZZZZ"}, {"2", "VRDLGIZZZZZZZZZZ"}},
         {{"001|RSSMRAZZZZZZZZZZ", "1"}, {"002|VRDLGIZZZZZZZZZZ", "1"}, {"003|NRIPLAZZZZZZZZZZ", "2"}, {"004|BNCGNNZZZZZZZZZZ", "0"}}},
        {"a fiscal code under another company first", {{"3", "RSSMRAZZZZZZZZZZ"}, {"1", "RSSMRAZZZZZZZZZZ"}, {"1", "RSSMRAZZZZZZZZZZ"}},
         {{"001|RSSMRAZZZZZZZZZZ", "1"}, {"002|VRDLGIZZZZZZZZZZ", "0"}, {"003|NRIPLAZZZZZZZZZZ", "2"}, {"004|BNCGNNZZZZZZZZZZ", "0"}}},
        {"a company's code under another fiscal code first", {{"1", "BNCGNNZZZZZZZZZZ"}, {"1", "RSSMRAZZZZZZZZZZ"}, {"4", "VRDLGIZZZZZZZZZZ"}, {"4", "BNCGNNZZZZZZZZZZ"}},
         {{"001|RSSMRAZZZZZZZZZZ", "1"}, {"002|VRDLGIZZZZZZZZZZ", "0"}, {"003|NRIPLAZZZZZZZZZZ", "2"}, {"004|BNCGNNZZZZZZZZZZ", "1"}}},
        {"every one, the last after the others", {{"2", "VRDLGIZZZZZZZZZZ"}, {"2", "VRDLGIZZZZZZZZZZ"}, {"3", "NRIPLAZZZZZZZZZZ"}, {"1", "RSSMRAZZZZZZZZZZ"}, {"4", "BNCGNNZZZZZZZZZZ"}, {"4", "BNCGNNZZZZZZZZZZ"}},
         {{"001|RSSMRAZZZZZZZZZZ", "1"}, {"002|VRDLGIZZZZZZZZZZ", "1"}, {"003|NRIPLAZZZZZZZZZZ", "2"}, {"004|BNCGNNZZZZZZZZZZ", "1"}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ArchivioDiProva archivio;
        Files f;
        // Companies 1 and 4 leave FR_45 blank, 2 holds 0 and 3 holds 2. A page without ST rows
        // thus reads 0 in the end, and the 2 must never become 1.
        f["FRONTE.TXT"] = fronte("1", "RSSMRAZZZZZZZZZZ").dati() + fronte("2", "VRDLGIZZZZZZZZZZ").metti("FR_45", "0").dati() +
                          fronte("3", "NRIPLAZZZZZZZZZZ").metti("FR_45", "2").dati() + fronte("4", "BNCGNNZZZZZZZZZZ").dati();
        for (const auto &r : c.righe)
            f["QUADST.TXT"] += RecordDiProva(tracciatoQuadst()).metti("CODAZI", r[0]).metti("CFD", r[1]).metti("ST_1", "012002").dati();
        Importazione imp(archivio.db(), archivio.cartella());
        const EsitoImport e = imp.esegui(FilesExport::daMemoria(f));
        // A row under a company code with another declarant's fiscal code
        // belongs to no declaration: the whole import is refused, nothing
        // marked.
        bool orfana = false;
        // The key is built as in attesi, with the company padded to three digits: a row of "3" and
        // RSSMRAZZZZZZZZZZ gives "003|RSSMRAZZZZZZZZZZ", which is not among the pages.
        for (const auto &r : c.righe)
            orfana = orfana || !c.attesi.count(QStringLiteral("%1|%2").arg(QString::fromLatin1(r[0]).rightJustified(3, QLatin1Char('0')),
                                                                         QString::fromLatin1(r[1])));
        // For a refused import the values in attesi are not compared: there must be no cover page
        // at all, not even the four valid ones of the file.
        if (orfana) {
            EXPECT_FALSE(e.riuscito);
            EXPECT_TRUE(e.messaggio.contains(QStringLiteral("Dichiarazione non trovata"))) << e.messaggio.toStdString();
            EXPECT_EQ(archivio.conta("FRONTESPIZIO"), 0);
            continue;
        }
        ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
        std::map<QString, QString> letti;
        auto q = archivio.db().openQuery(QStringLiteral("SELECT CODAZI, trim(CFD), ifnull(FR_45, '') FROM FRONTESPIZIO"));
        for (q->moveFirst(); !q->eof(); q->moveNext())
            letti[q->field(0).toText() + QLatin1Char('|') + q->field(1).toText()] = q->field(2).toText();
        // Comparing whole maps also catches a missing or an extra cover page.
        EXPECT_EQ(letti, c.attesi);
    }
}

// A refusal in the middle of step 5: the whole run is undone, the files
// stay, and only the failing step says it was not done.
TEST_F(Importa, AFailureWhileWritingLeavesTheArchiveAsItWas)
{
    // The archive starts with an earlier import of the same declaration, so the run has already
    // replaced rows by the time it fails, and all of them have to come back.
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", "RSSMRAZZZZZZZZZZ"}, {"FR_3", "VECCHIA"}});
    a.aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "OLD"}});
    a.aggiungi("QUADROLDIP1", {{"CODAZI", "001"}, {"CFD", "RSSMRAZZZZZZZZZZ"}, {"CFS", "RSSMRAZZZZZZZZZZ"}, {"CFP", "OLD"}, {"SEQ", 1}});
    a.aggiungi("QUADROSX", {{"CODAZI", "001"}, {"CFD", "RSSMRAZZZZZZZZZZ"}, {"SEQ", "001"}});
    // The trigger refuses only the row with 999. RAISE(ABORT) undoes that single statement and
    // leaves the transaction open, so restoring the rest is up to the run.
    a.db().execute("CREATE TRIGGER rifiuta BEFORE INSERT ON QUADROLDIP2 WHEN NEW.LDIP2_1 = 999 "
                   "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "NUOVOZZZZZZZZZZZ").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "P1ZZZZZZZZZZZZZZ").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "P2ZZZZZZZZZZZZZZ").dati();
    certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ");
    certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", "P2ZZZZZZZZZZZZZZ");
    // Replaces the two blank records. The first passes and the second is refused, so the failure
    // comes when part of the table has already been written.
    f["QUADIP2.TXT"] = RecordDiProva(tracciatoQuadip2()).dati() + RecordDiProva(tracciatoQuadip2()).mettiDestra("LDIP2_1", "999").dati();
    f["QUADSX.TXT"] = "x";
    // Taken after the trigger and the old rows are in place and before the run, so it is the state
    // the archive must return to.
    const QString prima = istantanea();
    scrivi(f);
    const QStringList filesPrima = presenti();
    Importazione imp(a.db(), a.cartella());
    const EsitoImport e = imp.esegui();
    EXPECT_FALSE(e.riuscito);
    // Records are counted from 1 in the message: the refused one is the second of its file.
    EXPECT_TRUE(e.messaggio.contains("QUADIP2.TXT, record 2, tabella QUADROLDIP2")) << e.messaggio.toStdString();
    EXPECT_TRUE(e.messaggio.contains("riga rifiutata")) << e.messaggio.toStdString();
    EXPECT_EQ(istantanea(), prima);
    EXPECT_EQ(presenti(), filesPrima);
    // Index 4 is the fifth step. The four before it had run, but their work is undone, so they
    // read as still to do.
    for (int i = 0; i < kPassi; ++i)
        EXPECT_EQ(e.stati[size_t(i)], i == 4 ? StatoPasso::NonEseguita : StatoPasso::DaEseguire) << i;
    // A transaction left open would keep the changes pending and affect whatever uses the
    // connection next.
    EXPECT_EQ(a.db().transactionDepth(), 0);
}

// A value the archive refuses names the field as the layout does, with its
// positions in the file: here an archive whose LDIP2_16 holds two
// characters where the export writes three.
TEST_F(Importa, ARefusedValueNamesItsField)
{
    // SQLite has no statement that changes the type of an existing column, so the column is
    // dropped and added again with the shorter one.
    a.db().execute("ALTER TABLE QUADROLDIP2 DROP COLUMN LDIP2_16");
    a.db().execute("ALTER TABLE QUADROLDIP2 ADD COLUMN LDIP2_16 VARCHAR(2)");
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "P1ZZZZZZZZZZZZZZ");
    certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", "P1ZZZZZZZZZZZZZZ");
    // Three characters for a column that takes two; the record is otherwise blank, so no other
    // field can cause the refusal.
    f["QUADIP2.TXT"] = RecordDiProva(tracciatoQuadip2()).metti("LDIP2_16", "123");
    // Taken after the column has been changed, so the comparison at the end sees only what the run
    // did.
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    scrivi(f);
    Importazione imp(a.db(), a.cartella());
    const EsitoImport e = imp.esegui();
    EXPECT_FALSE(e.riuscito);
    // The message gives the file, the record, the table, the field and its first and last
    // positions: 182 to 184 are the three characters written above.
    EXPECT_TRUE(e.messaggio.startsWith("Importazione non eseguita: QUADIP2.TXT, record 1, tabella QUADROLDIP2, campo LDIP2_16 (posizioni 182-184): "
                                       "Si e' verificato l'errore n:3163\r"))
        << e.messaggio;
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    // A failed run deletes nothing: as many files are in the folder as were written.
    EXPECT_EQ(presenti().size(), qsizetype(f.size()));
}

// An archive held by another workstation stops the run before its first
// step: the message names that place and gives the archive's error as
// every program shows it.
TEST_F(Importa, AHeldArchiveIsNamedAsThePlaceOfTheFailure)
{
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    scrivi(f);
    // Taken before the second connection opens its transaction, so the row that one inserts is not
    // part of it.
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    // A second connection to the same file plays the other workstation. Its uncommitted insert
    // holds the write lock, as SQLite allows a single writer at a time.
    auto altra = db::Database::open(a.percorso());
    altra->begin();
    altra->execute("INSERT INTO QUADROSX (CODAZI, CFD, SEQ) VALUES ('009', 'ALTRA', '001')");
    a.db().waitForNobody();   // refused at once, not after the wait
    Importazione imp(a.db(), a.cartella());
    const EsitoImport e = imp.esegui();
    // Gives the archive up and removes the inserted row before the contents are compared.
    altra->rollback();
    EXPECT_FALSE(e.riuscito);
    EXPECT_TRUE(e.messaggio.startsWith("Importazione non eseguita: apertura dell'archivio: Si e' verificato l'errore n:5\r")) << e.messaggio;
    EXPECT_TRUE(e.messaggio.endsWith("L'archivio non e' stato modificato e i files di export sono stati conservati.")) << e.messaggio;
    // No step had begun, so not even one reads as not done, unlike after a failure in the middle
    // of the run.
    for (StatoPasso st : e.stati)
        EXPECT_EQ(st, StatoPasso::DaEseguire);
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    EXPECT_EQ(presenti(), QStringList{"FRONTE.TXT"});
}

// The steps read the files again after the check: a file rewritten in
// between (the payroll procedure exporting again) is refused, not stored
// unchecked.
TEST_F(Importa, AFileRewrittenAfterTheCheckIsRefused)
{
    // The observer is called by the run itself, which makes it possible to change a file at a
    // known point of the import without a second thread.
    struct Riscrive : Osservatore {
        QString percorso;
        QByteArray dati;
        void attesa(const QString &testo) override
        {
            // Waits for the text that names the cover page table, so the file is rewritten while
            // the run is under way and before the self-employment certifications are read again.
            if (!testo.contains(QLatin1String("FRONTESPIZIO")))
                return;
            QFile f(percorso);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(dati);
            // The new contents are as long as the old, so the size gives nothing away. The time is
            // moved five seconds on because two writes this close together could otherwise carry
            // the same one.
            f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        }
    };
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    // The first version has a proper amount and passes the check.
    f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").mettiDestra("LAUT_4", "100,00");
    scrivi(f);
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    Riscrive o;
    o.percorso = a.cartella() + QStringLiteral("/PARCELLE.TXT");
    // The second version differs only in LAUT_4, which no longer holds a number. Stored without a
    // new check, it would bring an unchecked value into the archive.
    o.dati = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").mettiDestra("LAUT_4", "ABC");
    Importazione imp(a.db(), a.cartella(), &o);
    const EsitoImport e = imp.esegui();
    EXPECT_FALSE(e.riuscito);
    EXPECT_TRUE(e.messaggio.startsWith("Il file PARCELLE.TXT e' stato modificato durante l'importazione: ripetere "
                                       "l'importazione.")) << e.messaggio;
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    // Index 5 is the sixth step, the one that finds the file changed.
    EXPECT_EQ(e.stati[5], StatoPasso::NonEseguita);
}

} // namespace

// A certification or ST row whose declarant, linked company or payee is in
// neither the files nor the archive is refused, naming the file, the record
// and the code; nothing of the import is kept.
TEST(ImportaRelazioni, ARowWithoutItsParentIsRefusedNamingFileRecordAndCode)
{
    struct Caso {
        const char *nome;
        std::function<void(Files &)> aggiungi;
        const char *messaggio;
    };
    // A complete import that would succeed alone: one declaration, one payee of each kind and one
    // employee certification. Each case changes it so that a single parent is missing.
    auto base = [](Files &f) {
        f["FRONTE.TXT"] = fronte("1", "rssmrazzzzzzzzzz");
        f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "P1ZZZZZZZZZZZZZZ").metti("PERC_11", "D").dati();
        f["ANAGPARC.TXT"] = RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "Q1ZZZZZZZZZZZZZZ").dati();
        certificazione(f, "1", "rssmrazzzzzzzzzz", "rssmrazzzzzzzzzz", "P1ZZZZZZZZZZZZZZ");
    };
    // Each text is searched for inside the message. The first case expects record 2 because the
    // valid certification of base is record 1.
    const std::vector<Caso> casi = {
        {"employee certification of no payee",
         [](Files &f) { certificazione(f, "1", "rssmrazzzzzzzzzz", "rssmrazzzzzzzzzz", "P9ZZZZZZZZZZZZZZ"); },
         "QUADIP1.TXT, record 2, tabella QUADROLDIP1"},
        {"employee certification of no declaration",
         [](Files &f) { certificazione(f, "1", "bncgnnzzzzzzzzzz", "bncgnnzzzzzzzzzz", "P1ZZZZZZZZZZZZZZ"); },
         "Dichiarazione non trovata ne' nell'importazione ne' in archivio: ditta 001, codice fiscale BNCGNNZZZZZZZZZZ"},
        {"employee certification of no linked company",
         [](Files &f) { certificazione(f, "1", "rssmrazzzzzzzzzz", "ag9zzzzzzzzzzzzz", "P1ZZZZZZZZZZZZZZ"); },
         "Sostituto non trovato ne' nell'importazione ne' in archivio"},
        {"self-employment certification of no fee payee",
         [](Files &f) {
             // The declaration exists and the blank CFS stands for the declarant, so only the fee
             // payee can be missing.
             f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("CFP", "Q9ZZZZZZZZZZZZZZ").dati();
         },
         "Percettore non trovato ne' nell'importazione ne' in archivio: codice fiscale Q9ZZZZZZZZZZZZZZ"},
        {"ST row of no declaration",
         [](Files &f) {
             f["QUADST.TXT"] = RecordDiProva(tracciatoQuadst()).metti("CODAZI", "2").metti("CFD", "vrdlguzzzzzzzzzz").metti("ST_1", "012002");
         },
         "QUADST.TXT, record 1"},
        // A payee stored by the run is one of its company only.
        {"employee certification of a payee of another company",
         [](Files &f) {
             // Company 002 and its payee are complete and its own certification is valid. Only the
             // last one, which names the same payee under 001, has no parent.
             f["FRONTE.TXT"] += fronte("2", "vrdlguzzzzzzzzzz").dati();
             f["ANAGPERC.TXT"] += RecordDiProva(tracciatoPercettori()).metti("CODAZI", "002").metti("CFP", "P2ZZZZZZZZZZZZZZ").metti("PERC_11", "D").dati();
             certificazione(f, "2", "vrdlguzzzzzzzzzz", "vrdlguzzzzzzzzzz", "P2ZZZZZZZZZZZZZZ");
             certificazione(f, "1", "rssmrazzzzzzzzzz", "rssmrazzzzzzzzzz", "P2ZZZZZZZZZZZZZZ");
         },
         "Percettore non trovato ne' nell'importazione ne' in archivio: ditta 001, codice fiscale P2ZZZZZZZZZZZZZZ"},
        // The rows of a declaration found, then one of another that is not.
        {"ST rows of a declaration, then of none",
         [](Files &f) {
             // Two rows find their declaration before the third, with the same company and another
             // fiscal code, does not. A result kept from the row before must not be used for it.
             f["QUADST.TXT"] = RecordDiProva(tracciatoQuadst()).metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("ST_1", "012002").dati() +
                               RecordDiProva(tracciatoQuadst()).metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("ST_1", "022002").dati() +
                               RecordDiProva(tracciatoQuadst()).metti("CODAZI", "1").metti("CFD", "bncgnnzzzzzzzzzz").metti("ST_1", "032002").dati();
         },
         "QUADST.TXT, record 3"},
        {"self-employment certifications of a fee payee, then of none",
         [](Files &f) {
             const auto parcella = [](const char *cfp) {
                 return RecordDiProva(tracciatoParcelle()).metti("CODAZI", "1").metti("CFD", "rssmrazzzzzzzzzz").metti("CFP", cfp).dati();
             };
             // The same with fee payees: the code is found twice, and the third record must be
             // looked up anew.
             f["PARCELLE.TXT"] = parcella("Q1ZZZZZZZZZZZZZZ") + parcella("Q1ZZZZZZZZZZZZZZ") + parcella("Q8ZZZZZZZZZZZZZZ");
         },
         "Percettore non trovato ne' nell'importazione ne' in archivio: codice fiscale Q8ZZZZZZZZZZZZZZ"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ArchivioDiProva a;
        const QStringList prima = fotografia(a.db(), tabelleArchivio());
        Files f;
        base(f);
        // Comes after base, so a case can either add records to its files or replace them.
        c.aggiungi(f);
        Importazione imp(a.db(), a.cartella());
        const EsitoImport e = imp.esegui(FilesExport::daMemoria(f));
        EXPECT_FALSE(e.riuscito);
        EXPECT_TRUE(e.messaggio.contains(q(c.messaggio))) << e.messaggio.toStdString();
        // The valid rows of base must not be stored either.
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
}

// A declaration, agent, payee or fee payee the archive holds with its code
// in small letters is the one the export names in capitals: the import
// stops naming the code as registered and where to correct it, and leaves
// the archive as it was, nothing stored twice.
TEST(ImportaMinuscole, ACodeTheArchiveHoldsInSmallLettersIsRefusedNotStoredTwice)
{
    // archivio prepares what is registered in small letters and file adds the record that names it
    // in capitals.
    struct Caso {
        const char *registro;
        std::function<void(ArchivioDiProva &)> archivio;   // parents first
        std::function<void(Files &)> file;
        const char *messaggio;
    };
    // Adds the cover page of company 002. The first case passes the code in small letters, as that
    // is what it checks; those that need the page only as a parent pass capitals.
    const auto dichiarazione = [](ArchivioDiProva &a, const char *cfd) {
        a.aggiungi(q("FRONTESPIZIO"), {{"CODAZI", q("002")}, {"CFD", q(cfd)}, {"FR_3", q("DITTA 2")}});
    };
    const std::vector<Caso> casi = {
        {"frontespizio", [&](ArchivioDiProva &a) { dichiarazione(a, "vrdlguzzzzzzzzzz"); },
         [](Files &f) { f["FRONTE.TXT"] = fronte("2", "vrdlguzzzzzzzzzz").dati(); },
         "La dichiarazione VRDLGUZZZZZZZZZZ e' gia' nel frontespizio con il codice fiscale scritto in minuscolo "
         "(\"vrdlguzzzzzzzzzz\"): correggerlo in maiuscolo con \"Cambia C.F.\" nel frontespizio"},
        {"sostituti",
         [&](ArchivioDiProva &a) {
             // The linked company refers to declaration 002, which therefore has to be in the
             // archive first and in capitals, so that the agent's code is the only one refused.
             dichiarazione(a, "VRDLGUZZZZZZZZZZ");
             a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", q("010")}, {"CFS", q("ag1zzzzzzzzzzzzz")}, {"ASOST_10", q("002")}});
         },
         [](Files &f) {
             f["SOSTITUT.TXT"] =
                 RecordDiProva(tracciatoSostituti()).metti("CODAZI", "010").metti("CFS", "AG1ZZZZZZZZZZZZZ").metti("ASOST_10", "002").dati();
         },
         "Il sostituto AG1ZZZZZZZZZZZZZ e' gia' nell'anagrafica dei sostituti con il codice fiscale scritto in "
         "minuscolo (\"ag1zzzzzzzzzzzzz\"): correggerlo in maiuscolo con \"Cambia C.F.\" nell'anagrafica dei sostituti"},
        {"percipienti",
         [&](ArchivioDiProva &a) {
             // The payee belongs to company 002, and the message names that company because the
             // same code may stand under others.
             dichiarazione(a, "VRDLGUZZZZZZZZZZ");
             a.aggiungi(q("PERCETTORI"), {{"CODAZI", q("002")}, {"CFP", q("p2zzzzzzzzzzzzzz")}, {"PERC_11", q("D")}});
         },
         [](Files &f) {
             f["ANAGPERC.TXT"] =
                 RecordDiProva(tracciatoPercettori()).metti("CODAZI", "002").metti("CFP", "P2ZZZZZZZZZZZZZZ").metti("PERC_11", "D").dati();
         },
         "Il percipiente P2ZZZZZZZZZZZZZZ e' gia' nell'anagrafica dei percipienti della ditta 002 con il codice fiscale "
         "scritto in minuscolo (\"p2zzzzzzzzzzzzzz\"): correggerlo in maiuscolo con \"Cambia C.F.\" nell'anagrafica dei "
         "percipienti della ditta 002"},
        {"percipienti di lavoro autonomo",
         [](ArchivioDiProva &a) { a.aggiungi(q("PERCPARCELLE"), {{"CFP", q("q1zzzzzzzzzzzzzz")}}); },
         [](Files &f) { f["ANAGPARC.TXT"] = RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "Q1ZZZZZZZZZZZZZZ").dati(); },
         "Il percipiente Q1ZZZZZZZZZZZZZZ e' gia' nell'anagrafica dei percipienti di lavoro autonomo con il codice "
         "fiscale scritto in minuscolo (\"q1zzzzzzzzzzzzzz\"): correggerlo in maiuscolo con \"Cambia C.F.\" "
         "nell'anagrafica dei percipienti di lavoro autonomo"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.registro);
        ArchivioDiProva a;
        c.archivio(a);
        // Taken after the case has filled the archive, so the code in small letters is part of
        // what must be unchanged.
        const QStringList prima = fotografia(a.db(), tabelleArchivio());
        Files f;
        // A valid new declaration comes with the file of the case, except in the first, which
        // replaces this cover page. It must not be stored when the import stops.
        f["FRONTE.TXT"] = fronte("1", "RSSMRAZZZZZZZZZZ").dati();
        c.file(f);
        Importazione imp(a.db(), a.cartella());
        const EsitoImport e = imp.esegui(FilesExport::daMemoria(f));
        EXPECT_FALSE(e.riuscito);
        EXPECT_TRUE(e.messaggio.contains(q(c.messaggio))) << e.messaggio.toStdString();
        // Neither a second row in capitals nor a silent correction of the registered code is
        // accepted.
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
}
