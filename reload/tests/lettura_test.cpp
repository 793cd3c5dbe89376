// Reading and staging of a submission file: the table of damaged files,
// the joining of continued texts, the payee keys and the reading of a file
// spread over two disks.
#include "shared/generi.h"
#include "shared/controllovalori.h"
#include "shared/lettura.h"
#include "reload/dichiarazioni.h"
#include "reload/tests/filediprova.h"

#include "testsupport/archiviodiprova.h"
#include "testsupport/fotografia.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

using namespace kv;
using namespace kv::ricarica;
using namespace kv::test;

namespace {

// Checks how a submission file is cut into rows of the work table SUPPMAGNETICO, and how single
// values of the file are judged. A loading test builds records in a FileDiProva, writes them under
// the archive's folder, calls inizia() on a Caricamento and then caricaFile() once for each disk.
// It then compares the staged rows, or the GuastoFile returned. Rows add up from disk to disk
// until the next inizia(), while a refused disk empties the table, the rows of earlier disks
// included. The tests at the end write no file: they put codes, list values, dates and amounts
// straight to the functions that judge them.
const QString CFD = QStringLiteral("RSSMRA70A01H501U");

// Googletest builds a new fixture for each test, so each starts from its own archive. The cases
// looped inside one test share that archive, which is why they call inizia() on a loader before
// reading anything.
class Lettura : public ::testing::Test {
protected:
    // The default name is the one the expected messages quote. Tests over several disks pass names
    // of their own, such as DISCO1, so that the files stand side by side in the same folder.
    QString percorso(const QString &nome = QStringLiteral("MOD77003.001")) { return a.cartella() + QLatin1Char('/') + nome; }
    // The staged rows, one text each: CFD|CFS|CFP|SEQ|CAMPO trimmed.
    QStringList staged()
    {
        QStringList r;
        // SERVIZIO is a counter padded with zeros, so ordering it as text gives the order in which
        // the elements were staged. The tests index the result by position and rely on that order.
        auto q = a.db().openQuery(QStringLiteral("SELECT * FROM SUPPMAGNETICO ORDER BY SERVIZIO"));
        // Four of the columns are trimmed, so the blanks that pad them don't matter to a
        // comparison. SEQ is taken as it stands, which is why expected rows spell it out as
        // 0000000000000001 and leave it empty for rows of records B and E.
        for (q->moveFirst(); !q->eof(); q->moveNext())
            r << QStringList{q->text("CFD").trimmed(), q->text("CFS").trimmed(), q->text("CFP").trimmed(),
                             q->text("SEQ"), q->text("CAMPO").trimmed()}
                     .join('|');
        return r;
    }
    // Zero here after a refusal is how the tests tell that nothing stayed staged, whatever was
    // read before the bad record.
    std::int64_t righe() { return a.conta(QStringLiteral("SUPPMAGNETICO")); }
    ArchivioDiProva a;
};

// Five records, A, B, E, G and Z, of 1900 bytes each with their CR LF: record n starts at byte
// 1900 * (n - 1). The damage cases count on this layout for their offsets, and several tests count
// on the five rows it stages, so a change here moves both.
FileDiProva fileSano()
{
    FileDiProva f;
    f.A();
    // Positions given to B() count from 1: 113 puts the text at index 112 of the record.
    f.B(CFD, {{113, QStringLiteral("ROSSI")}});
    f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002"), num("ST002002", "1500")});
    // DA001001 repeats the payee's code of the record's header and gets no row of its own. The
    // file therefore stages one row for B, two for E and two for G, five in all.
    f.elementi('G', CFD, 1, QStringLiteral("BNVBTN70G94I090G"),
               {el("DA001001", "BNVBTN70G94I090G"), el("DA001002", "BIANCHI"), num("DB001001", "1000")});
    f.Z();
    return f;
}

// Record A's sender code is read by one rule for the reload and for the
// file just written: a code without the form of a fiscal code refuses
// both readings with the same words, naming the record, the position and
// the value; a code of the form, in small letters too, passes both.
TEST_F(Lettura, IlCodiceDelFornitoreDelRecordAHaUnaSolaRegola)
{
    // The refused codes fail in three ways: eleven characters with a letter among them, sixteen
    // with an apostrophe, and a length that fits neither form. The last accepted case is an empty
    // code, which leaves the field blank.
    const struct {
        const char *codice;
        bool rifiutato;
    } casi[] = {{"1111111111A", true}, {"RSSMRA70A01H5'1S", true}, {"P1Z", true},
                {"11111111111", false}, {"rssmra70a01h501u", false}, {"", false}};
    CodiciDelleTabelle tabelle(a.db());
    for (const auto &k : casi) {
        SCOPED_TRACE(k.codice);
        // Built by hand at its full 1898 characters, because the record A of FileDiProva is blank
        // after its letter. The other fields are filled in so that the sender's code is the one
        // thing that can refuse the file.
        QString recordA = QStringLiteral("A") + QString(1897, QLatin1Char(' '));
        // The sender's other fields of their kind: a type, zeros for the
        // birth date, the CAPs and the reserved fields.
        recordA.replace(15, 5, QStringLiteral("77S03"));
        // Offsets here count from 0, so this is positions 21 and 22. The code itself goes in at
        // offset 22, which is the position 23 that the expected message names.
        recordA.replace(20, 2, QStringLiteral("10"));
        recordA.replace(83, 8, QStringLiteral("00000000"));
        // These four starts count from 1, hence the da - 1. The last covers positions 517 to 521,
        // and the zeros written next at offset 521 begin right after it, at position 522.
        for (int da : {211, 353, 435, 517})
            recordA.replace(da - 1, 5, QStringLiteral("00000"));
        recordA.replace(521, 8, QStringLiteral("00000000"));
        recordA.replace(22, 16, QString::fromLatin1(k.codice).leftJustified(16, QLatin1Char(' ')));
        FileDiProva f;
        f.record(recordA);
        // With no records between A and Z the five counts are zeros, and they agree with what was
        // read.
        f.Z();
        f.scrivi(percorso());
        Caricamento c(a.db());
        c.inizia();
        // Both readings take the same path one after the other, so a different verdict or wording
        // can come only from the rule and not from the bytes.
        const std::optional<GuastoFile> ricarica = c.caricaFile(percorso());
        const std::optional<GuastoFile> scritto = controllaFileScritto(percorso(), tabelle);
        EXPECT_EQ(ricarica.has_value(), k.rifiutato);
        EXPECT_EQ(scritto.has_value(), k.rifiutato) << (scritto ? scritto->descrizione.toStdString() : std::string());
        if (!ricarica || !scritto)
            continue;
        EXPECT_EQ(ricarica->record, 1);
        // Comparing the two descriptions with each other covers their endings too; the check below
        // fixes just the beginning, because the reason that follows varies with the code.
        EXPECT_EQ(ricarica->descrizione, scritto->descrizione);
        EXPECT_TRUE(ricarica->descrizione.startsWith(QStringLiteral("record A, posizione 23: il codice fiscale '") +
                                                     QString::fromLatin1(k.codice) + QStringLiteral("' non e' un codice fiscale")))
            << ricarica->descrizione.toStdString();
    }
}

TEST_F(Lettura, UnFileSanoVieneMessoInAttesaElementoPerElemento)
{
    fileSano().scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    ASSERT_FALSE(c.caricaFile(percorso()));
    const QStringList r = staged();
    // Elements are staged, not records: A and Z leave no row, and the three elements of record G
    // leave two.
    ASSERT_EQ(r.size(), 5);
    // The row of record B carries a long stretch of the record after the declarant's code, so only
    // its beginning is compared.
    EXPECT_TRUE(r[0].startsWith(CFD + "||||B" + CFD));
    EXPECT_EQ(r[1], CFD + "||||EST002001012002");
    // A row of record G has the payee in CFP, the declarant's own code in CFS and a sequence
    // number of sixteen digits. CAMPO is the record's letter, the element's eight-character code
    // and its value.
    EXPECT_EQ(r[3], CFD + "|" + CFD + "|BNVBTN70G94I090G|0000000000000001|GDA001002BIANCHI");
    // A number keeps the alignment it had in the file: 1000 stands after twelve blanks in its
    // sixteen characters. Code that reads the staged value has to expect the blanks in front.
    EXPECT_EQ(r[4], CFD + "|" + CFD + "|BNVBTN70G94I090G|0000000000000001|GDB001001            1000");
    EXPECT_TRUE(c.datiCaricati());
    // The counter starts from 1 and goes up by one for each staged row, so after five rows the
    // highest is 5. The padding is part of the stored text.
    EXPECT_EQ(a.db().scalar("SELECT MAX(SERVIZIO) FROM SUPPMAGNETICO").toText(), QStringLiteral("00000000000000000005"));
}

// The file is read once: what is staged is the file that was checked, even
// when another takes its name while it is read (a sound file put in place
// of a damaged one is not staged, nor a damaged one in place of a sound
// one), and a file refused at its end leaves nothing staged.
TEST_F(Lettura, LoStessoFileControllatoEMessoInAttesa)
{
    const QString ALTRO = QStringLiteral("VRDLGU80A01F205Y");
    FileDiProva altro;
    // Sound too, but with a record B alone between A and Z. It would stage one row under another
    // declarant, so it can't be mistaken for the five rows of the first file.
    altro.A();
    altro.B(ALTRO, {{113, QStringLiteral("VERDI")}});
    altro.Z();
    QByteArray troncato = fileSano().bytes();
    // 1900 bytes are one whole record with its CR LF. The cut falls on a record boundary, so the
    // four records left are each well formed and only the end of the file tells that something is
    // lacking.
    troncato.chop(1900);   // no record Z
    struct Caso {
        const char *nome;
        QByteArray letto, messoAlPosto;
        bool accettato;
    };
    const Caso casi[] = {
        {"sano, poi un altro sano", fileSano().bytes(), altro.bytes(), true},
        {"sano, poi uno guasto", fileSano().bytes(), troncato, true},
        {"guasto, poi uno sano", troncato, fileSano().bytes(), false},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        // An ASSERT inside a lambda that returns nothing leaves the lambda alone, not the test; a
        // write that fails is still recorded as a failure.
        const auto scrivi = [](const QString &dove, const QByteArray &b) {
            QFile f(dove);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(b), b.size());
        };
        scrivi(percorso(), k.letto);
        // The second file is prepared beforehand in the same folder, so the swap during the
        // reading is a plain rename and not a copy that takes time.
        scrivi(percorso(QStringLiteral("nuovo")), k.messoAlPosto);
        Caricamento c(a.db());
        c.inizia();
        int passi = 0;
        // The swap is made at the first progress call and not repeated. On POSIX systems a rename
        // moves the name and leaves a file already open as it was, so a reader that opened the
        // path once goes on with the first content, while one that opened it again for a second
        // pass would meet the other file.
        c.avanzamento = [&](std::int64_t, std::int64_t) {
            if (passi++ == 0)
                ASSERT_EQ(::rename(QFile::encodeName(percorso(QStringLiteral("nuovo"))).constData(),
                                   QFile::encodeName(percorso()).constData()),
                          0);
        };
        const auto guasto = c.caricaFile(percorso());
        // If the progress function were never called the files would not have been swapped, and
        // the checks below would pass without proving anything.
        EXPECT_GT(passi, 0);
        if (!k.accettato) {
            // By now a sound file stands under this name, so the refusal can only come from the
            // content that was read at first. The lack of record Z shows at the end of the file,
            // after the records before it have been read, and even so no row may be left.
            ASSERT_TRUE(guasto);
            EXPECT_EQ(guasto->descrizione, QStringLiteral("il file non termina con il record Z (copia troncata)"));
            EXPECT_EQ(righe(), 0);
            EXPECT_FALSE(c.datiCaricati());
            continue;
        }
        ASSERT_FALSE(guasto) << guasto->descrizione;
        const QStringList r = staged();
        ASSERT_EQ(r.size(), 5);
        // The declarant's code at the head of each row tells which of the two files the row came
        // from.
        for (const QString &riga : r)
            EXPECT_TRUE(riga.startsWith(CFD + QLatin1Char('|'))) << riga;
        QFile::remove(percorso(QStringLiteral("nuovo")));
    }
}

// The rows of section 2 of DC are four per certification: a row of the
// next certification's four opens it, whichever of its four it is.
TEST_F(Lettura, LeRigheDellaSezione2ApronoLaCertificazioneACuiAppartengono)
{
    // The groups run 1 to 4, 5 to 8, 9 to 12, as (row - 1) / 4 + 1 in whole numbers: row 2 gives
    // 1, rows 6 and 7 give 2, row 9 gives 3. Row 7 must not open a certification again after row
    // 6, and row 6 opens one although row 5 is absent.
    FileDiProva f;
    f.A();
    f.elementi('G', CFD, 1, QStringLiteral("BNVBTN70G94I090G"),
               {num("DB001001", "1000"), el("DC002028", "A"), el("DC006028", "B"), el("DC007028", "C"), el("DC009028", "D")});
    f.Z();
    f.scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    ASSERT_FALSE(c.caricaFile(percorso()));
    QStringList seq;
    // Each entry is the last digit of SEQ followed by the element's code: mid(1, 8) skips the
    // record's letter at the head of CAMPO and drops the value.
    for (const QString &r : staged())
        seq << r.section('|', 3, 3).right(1) + r.section('|', 4).mid(1, 8);
    EXPECT_EQ(seq, (QStringList{"1DB001001", "1DC002028", "2DC006028", "2DC007028", "3DC009028"}));
}

// Every damaged file ends in its own message and stages nothing.
TEST_F(Lettura, IFileGuastiSonoRifiutatiConIlLoroMessaggio)
{
    // 9500 bytes, five records. Cutting 700 bytes off leaves 8800, that is four whole records and
    // part of a fifth, so the message for the file cut midway names record 4, the same as for the
    // file cut exactly before Z.
    const QByteArray sano = fileSano().bytes();
    auto senzaZ = [&] { return sano.left(sano.size() - 1900); };
    // Each record shrinks to 1899 bytes, so byte 1899 of the first is already the line feed and
    // the check fails at record 1.
    auto lf = [&] {
        QByteArray b = sano;
        b.replace("\r\n", "\n");
        return b;
    };
    auto sposta = [&] {
        QByteArray b = sano;
        // Byte 2000 of the file lies inside record 2. Record 1 still ends where it should, and
        // record 2 finds its CR LF one byte late, so the message names 2 and not 1.
        b.insert(1900 + 100, ' ');   // record 2 one byte longer
        return b;
    };
    // Overwrites as many bytes as it is given, so the records after it keep their places and only
    // the content is wrong. The offset counts from 0 and the messages from 1: 1900 * 2 + 120 is
    // position 121 of record 3.
    auto byteA = [&](int pos, QByteArray cosa) {
        QByteArray b = sano;
        b.replace(pos, cosa.size(), cosa);
        return b;
    };
    // The "+" comes right after record B, so no element has been read that it could continue.
    auto orfano = [&] {
        FileDiProva f;
        f.A();
        f.B(CFD, {{113, QStringLiteral("ROSSI")}});
        f.elementi('H', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), {el("AU001002", "+ROSSI")});
        f.Z();
        return f.bytes();
    };
    // Takes the letter and the declarant as they are given. With a small e the expected message
    // still says record E, so the type is put in capitals before it is reported.
    auto conRecord = [&](QChar tipo, const QString &cfd) {
        FileDiProva f;
        f.A();
        f.B(CFD, {{113, QStringLiteral("ROSSI")}});
        f.elementi(tipo, cfd, 1, QStringLiteral("BNVBTN70G94I090G"), {num("DB001001", "1000")});
        f.Z();
        return f.bytes();
    };
    // Record 4 carries the one element; the declarant's cover page and an
    // ST row come before it.
    auto conElemento = [&](QChar tipo, const QString &cfp, const QString &elemento) {
        FileDiProva f;
        f.A();
        // The two records in front put the element under test in record 4, which is the number
        // built into the prefix `ignoto`.
        f.B(CFD, {{157, QStringLiteral("NUOVA SOCIETA")}});
        f.elementi('E', CFD, 1, QString(), {el("ST002007", "B")});
        f.elementi(tipo, CFD, 1, cfp, {elemento});
        f.Z();
        return f.bytes();
    };
    const QString ALTRO = QStringLiteral("VRDGPP60A01F205Z");
    const QString P = QStringLiteral("BNVBTN70G94I090G");
    // One declaration twice inside one record A and Z: whole, or without
    // its record B, the records of another declarant between the two.
    auto dueVolte = [&](bool conB) {
        // With record B the file runs A, B, E, G, the other declarant's E, and then B again at
        // record 6. Without it the run is A, E, E, E and the first declarant comes back at record
        // 4. The expected messages carry those two numbers.
        FileDiProva f;
        f.A();
        for (const QString &cfd : {CFD, ALTRO, CFD}) {
            if (conB && cfd == CFD)
                f.B(CFD, {{113, QStringLiteral("ROSSI")}});
            f.elementi('E', cfd, 1, QString(), {el("ST002001", "012002")});
            if (conB && cfd == CFD)
                f.elementi('G', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), {num("DB001001", "1000")});
        }
        f.Z();
        return f.bytes();
    };
    // No other declarant stands in between here: the second record B alone, at record 4, makes the
    // declaration a repeated one.
    auto secondoB = [&] {
        FileDiProva f;
        f.A();
        f.B(CFD, {{113, QStringLiteral("ROSSI")}});
        f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002")});
        f.B(CFD, {{113, QStringLiteral("ROSSI")}});
        f.Z();
        return f.bytes();
    };
    // Records G of six payees with these module numbers, after record B.
    auto moduliG = [&](std::initializer_list<int> moduli) {
        // Each call numbers its payees from 1, so the payee changes together with the module. The
        // first G is record 3 of the file, after A and B: for 1, 2, 4 the module that jumps ahead
        // is in record 5.
        FileDiProva f;
        f.A();
        f.B(CFD, {{113, QStringLiteral("ROSSI")}});
        int k = 0;
        for (int m : moduli) {
            const QString cfp = QStringLiteral("BNCLGU80A01F20%1X").arg(++k);
            f.elementi('G', CFD, m, cfp, {el("DA001001", cfp), num("DB001001", "1000")});
        }
        f.Z();
        return f.bytes();
    };
    // The declaration opens without its record B, which is accepted by itself; the B that arrives
    // at record 4, after an H, is reported as out of order and not as a second declaration.
    auto bDopoH = [&] {
        FileDiProva f;
        f.A();
        f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002")});
        f.elementi('H', CFD, 1, P, {el("AU001002", "ROSSI")});
        f.B(CFD, {{113, QStringLiteral("ROSSI")}});
        f.Z();
        return f.bytes();
    };
    // The sound file ends at record 5, so the second A is record 6. The message names the
    // declarant found after it, which tells this case apart from the same file copied twice.
    auto altraFornitura = [&] {
        FileDiProva f;
        f.A();
        f.elementi('E', ALTRO, 1, QString(), {el("ST002001", "012002")});
        f.Z();
        return sano + f.bytes();
    };
    // The %1 takes the five counts as they are written in record Z, so a record without counts is
    // quoted with nine blanks each. The counts of the records read are the same in the cases that
    // use this text.
    const QString zSbagliati = QStringLiteral("Il file MOD77003.001 non e' nel tracciato ministeriale: record 5 i conteggi del "
                                              "record Z (%1) non corrispondono ai record letti (B 1, E 1, F 0, G 1, H 0): "
                                              "copia danneggiata");
    // Start of record Z. Its counts begin 15 bytes further on, after the letter and fourteen
    // blanks, and take nine digits each in the order B, E, F, G, H. So z + 15 + 8 is the last
    // digit of the count of B, and z + 15 + 36 + 8 that of H.
    const qsizetype z = sano.size() - 1900;
    const QString ripetuta = QStringLiteral("la dichiarazione del dichiarante RSSMRA70A01H501U compare due volte nel file "
                                            "(dichiarazione ripetuta o file copiato due volte)");
    const QString tracciato = QStringLiteral("Il file MOD77003.001 non e' nel tracciato ministeriale: ");
    const QString ignoto = QStringLiteral("Il file MOD77003.001 non e' nel tracciato ministeriale: record 4 elemento 1: codice ");
    const QString moduli = QStringLiteral(" (i moduli di ogni tipo di record vanno numerati 1, 2, 3... nell'ordine)");
    // Each case gives the bytes of a file and the whole message, record number included. A file
    // with several faults is refused for the first one met, so a new case should hold just the
    // fault it is about.
    const struct {
        const char *caso;
        QByteArray dati;
        QString atteso;
    } casi[] = {
        {"colonna ST 12", conElemento('E', {}, el("ST002012", "X")), ignoto + "\"ST002012\" non previsto nel record E"},
        {"colonna ST non numerica", conElemento('E', {}, el("ST0020AB", "X")), ignoto + "\"ST0020AB\" non previsto nel record E"},
        {"quadro SX in un record E", conElemento('E', {}, el("SX002001", "X")), ignoto + "\"SX002001\" non previsto nel record E"},
        // Record 3 carries the same code in a record E, where it is defined.
        {"codice ST in un record F dopo un record E", conElemento('F', {}, el("ST002007", "B")),
         ignoto + "\"ST002007\" non previsto nel record F"},
        {"codice ST in minuscolo in un record G dopo un record E", conElemento('G', P, el("st002007", "B")),
         ignoto + "\"ST002007\" non previsto nel record G"},
        {"rigo SX 0", conElemento('F', {}, num("SX000001", "1")), ignoto + "\"SX000001\" non previsto nel record F"},
        {"rigo SX 2", conElemento('F', {}, num("SX002001", "1")), ignoto + "\"SX002001\" non previsto nel record F"},
        {"rigo SX 36", conElemento('F', {}, num("SX036001", "1")), ignoto + "\"SX036001\" non previsto nel record F"},
        {"rigo SX non numero", conElemento('F', {}, num("SXA01001", "1")), ignoto + "\"SXA01001\" non previsto nel record F"},
        {"colonna SX oltre", conElemento('F', {}, num("SX004010", "1")), ignoto + "\"SX004010\" non previsto nel record F"},
        {"colonna H 029", conElemento('H', P, num("AU001029", "1")), ignoto + "\"AU001029\" non previsto nel record H"},
        {"colonna H 030", conElemento('H', P, num("AU001030", "1")), ignoto + "\"AU001030\" non previsto nel record H"},
        {"colonna H 001 oltre il primo rigo", conElemento('H', P, num("AU002001", "1")),
         ignoto + "\"AU002001\" non previsto nel record H"},
        {"colonna DA 00X", conElemento('G', P, el("DA00100X", "1")), ignoto + "\"DA00100X\" non previsto nel record G"},
        {"colonna DA 013", conElemento('G', P, el("DA001013", "X")), ignoto + "\"DA001013\" non previsto nel record G"},
        {"colonna DB 069 senza A/B", conElemento('G', P, num("DB001069", "5")), ignoto + "\"DB001069\" non previsto nel record G"},
        {"colonna DB 085 senza A/B", conElemento('G', P, num("DB001085", "5")), ignoto + "\"DB001085\" non previsto nel record G"},
        {"colonna DC 107", conElemento('G', P, num("DC001107", "5")), ignoto + "\"DC001107\" non previsto nel record G"},
        {"colonna DB ne' cifre ne' A/B", conElemento('G', P, num("DB001C69", "1")), ignoto + "\"DB001C69\" non previsto nel record G"},
        {"coppia DB A71", conElemento('G', P, num("DB001A71", "5")), ignoto + "\"DB001A71\" non previsto nel record G"},
        {"colonna DC 133", conElemento('G', P, num("DC001133", "5")), ignoto + "\"DC001133\" non previsto nel record G"},
        {"coppia DC A01", conElemento('G', P, num("DC001A01", "5")), ignoto + "\"DC001A01\" non previsto nel record G"},
        {"colonna DD non numerica", conElemento('G', P, num("DD001X01", "1")), ignoto + "\"DD001X01\" non previsto nel record G"},
        {"colonna DD 074", conElemento('G', P, num("DD001074", "5")), ignoto + "\"DD001074\" non previsto nel record G"},
        {"quadro DE", conElemento('G', P, num("DE001001", "5")), ignoto + "\"DE001001\" non previsto nel record G"},
        {"quadro DE in minuscolo", conElemento('G', P, num("de001001", "5")), ignoto + "\"DE001001\" non previsto nel record G"},
        {"quadro AU in un record G", conElemento('G', P, num("AU001019", "5")), ignoto + "\"AU001019\" non previsto nel record G"},
        {"record di tipo X", conRecord(QLatin1Char('X'), CFD),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 3 tipo record \"X\" non previsto"},
        {"record G senza dichiarante", conRecord(QLatin1Char('G'), QString()),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 3 record G senza il codice fiscale del dichiarante"},
        {"record E senza dichiarante", conRecord(QLatin1Char('e'), QString()),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 3 record E senza il codice fiscale del dichiarante"},
        {"vuoto", QByteArray(), "Il file MOD77003.001 non e' nel tracciato ministeriale: il file e' vuoto o piu' corto di un record"},
        {"troncato a meta' record", sano.left(sano.size() - 700),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 4 il file non termina con il record Z (copia troncata)"},
        {"troncato al confine (senza Z)", senzaZ(),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 4 il file non termina con il record Z (copia troncata)"},
        {"solo LF", lf(),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 1 non termina con CR LF ai byte 1899-1900 (record "
         "spostato o tracciato diverso)"},
        {"record spostato", sposta(),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 2 non termina con CR LF ai byte 1899-1900 (record "
         "spostato o tracciato diverso)"},
        {"NUL", byteA(1900 * 2 + 120, QByteArray(1, '\0')),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 3 posizione 121: carattere di controllo (00 esadecimale)"},
        {"byte 81", byteA(1900 + 200, "\x81"),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 2 posizione 201: carattere non previsto dalla codifica "
         "Windows-1252 (81 esadecimale)"},
        {"UTF-8 nel nome", byteA(1900 * 3 + 130, "\xC3\x80"),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 4 posizione 131: carattere UTF-8 (C3 80 esadecimale): "
         "codifica del file errata"},
        {"file copiato due volte di seguito", sano + sano, tracciato + "record 6 record A dopo il record Z: " + ripetuta},
        {"una dichiarazione due volte tra A e Z", dueVolte(true), tracciato + "record 6 " + ripetuta},
        {"una dichiarazione senza B due volte tra A e Z", dueVolte(false), tracciato + "record 4 " + ripetuta},
        {"un secondo record B del dichiarante", secondoB(), tracciato + "record 4 " + ripetuta},
        {"un'altra fornitura dopo il record Z", altraFornitura(),
         tracciato + "record 6 record A dopo il record Z: il file contiene una seconda fornitura (dichiarante "
                     "VRDGPP60A01F205Z)"},
        {"un record A dopo il record Z e nient'altro", sano + sano.left(1900) + sano.right(1900),
         tracciato + "record 6 record A dopo il record Z"},
        {"conteggi del record Z sbagliati", byteA(int(z) + 15 + 8, "2"),
         zSbagliati.arg("B 000000002, E 000000001, F 000000000, G 000000001, H 000000000")},
        {"conteggio di H nel record Z sbagliato", byteA(int(z) + 15 + 36 + 8, "1"),
         zSbagliati.arg("B 000000001, E 000000001, F 000000000, G 000000001, H 000000001")},
        {"record Z senza conteggi", byteA(int(z) + 15, QByteArray(45, ' ')),
         zSbagliati.arg("B          , E          , F          , G          , H          ")},
        {"record B dopo i record H della sua dichiarazione", bDopoH(),
         tracciato + "record 4 record B dopo un record H della stessa dichiarazione (i record vanno nell'ordine B, E, F, "
                     "G, H)"},
        {"moduli G scambiati (6, 2, 3, 4, 5, 1)", moduliG({6, 2, 3, 4, 5, 1}),
         tracciato + "record 3 record G del modulo 6 come primo modulo della dichiarazione" + moduli},
        {"moduli G scambiati dopo il primo (1, 3, 2)", moduliG({1, 3, 2}),
         tracciato + "record 4 record G del modulo 3 dopo il modulo 1" + moduli},
        {"un modulo G mancante (1, 2, 4)", moduliG({1, 2, 4}), tracciato + "record 5 record G del modulo 4 dopo il modulo 2" + moduli},
        {"il primo modulo G mancante (2, 3)", moduliG({2, 3}),
         tracciato + "record 3 record G del modulo 2 come primo modulo della dichiarazione" + moduli},
        {"un modulo G numero 0", moduliG({0}), tracciato + "record 3 record G del modulo 0 come primo modulo della dichiarazione" + moduli},
        {"numero di modulo non numerico", byteA(1900 * 2 + 24, "X"),
         tracciato + "record 3 record E, numero di modulo \"0000000X\" non numerico (posizioni 18-25)"},
        {"un byte dopo il record Z", sano + "X", tracciato + "record 6 1 byte dopo il record Z"},
        {"un record meno un byte dopo il record Z", sano + QByteArray(1899, ' '), tracciato + "record 6 1899 byte dopo il record Z"},
        {"CR LF dopo il record Z", sano + "\r\n", tracciato + "record 6 2 byte dopo il record Z"},
        {"continuazione orfana", orfano(),
         "Il file MOD77003.001 non e' nel tracciato ministeriale: record 3 elemento 1: continuazione \"+\" senza l'elemento "
         "che continua"},
    };
    // One row in the archive gives the comparison of the snapshots something to lose: on an empty
    // archive a load that deleted rows would look the same as one that touched none.
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD}, {"FR_1", "ROSSI"}});
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        // The object has no records of its own here; this form of scrivi() writes the bytes it is
        // handed, which is what lets a case hold a file that is not made of whole records.
        FileDiProva().scrivi(percorso(), k.dati);
        // A loader for each case, so what one refused file left in memory can't colour the message
        // of the next.
        Caricamento c(a.db());
        c.inizia();
        const auto g = c.caricaFile(percorso());
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(messaggioGuasto(QStringLiteral("MOD77003.001"), *g), k.atteso);
        EXPECT_EQ(righe(), 0);
        EXPECT_FALSE(c.datiCaricati());
        // A refusal leaves the archive's own tables as they were, not just the work table empty.
        // The snapshot is taken once before the loop, so a change made by an earlier case would
        // show here too.
        EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    }
}

TEST_F(Lettura, UnTestoContinuatoTornaComeEraAncheTraDueRecord)
{
    FileDiProva f;
    f.A();
    QStringList pieni;
    // Seventy-four elements and the one after them fill the record: 89 characters of header and 75
    // * 24 make 1889, and one more element would reach 1913, past the 1897 that are free. The text
    // is thus broken off where a real record ends.
    for (int i = 0; i < 74; ++i)
        pieni << num("DB001001", "1");
    // Exactly sixteen characters, the last a blank. The blank belongs to the text: if the value
    // were trimmed before joining, the result would read INPERSICETO.
    pieni << el("DA001006", "SAN GIOVANNI IN ");
    f.elementi('G', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), pieni);
    // The same module number and the same payee: a payee whose elements overflow goes on in a
    // further record under its own number.
    f.elementi('G', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), {el("DA001006", "+PERSICETO")});
    f.Z();
    f.scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    ASSERT_FALSE(c.caricaFile(percorso()));
    // The joined text must be one row, and the last one: the second piece is added to the row
    // already staged and makes none of its own.
    EXPECT_EQ(a.db().scalar("SELECT RTRIM(CAMPO) FROM SUPPMAGNETICO ORDER BY SERVIZIO DESC LIMIT 1").toText(),
              QStringLiteral("GDA001006SAN GIOVANNI IN PERSICETO"));
}

// The number of a new key comes after the highest given in either table. PERCPARCELLE stops at 3
// and PERCETTORI at 9, so the two payees of the file get 10 and 11; looking at one table alone
// could give out a key that is already taken.
TEST_F(Lettura, IlPercipienteStranieroPrendeUnaChiaveOltreQuelleGiaDate)
{
    // The highest key already given stands in PERCETTORI.
    a.aggiungi("PERCPARCELLE", {{"CFP", "*STRANIERO000003"}});
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", CFD}});
    a.aggiungi("PERCETTORI", {{"CODAZI", "001"}, {"CFP", "*STRANIERO000009"}});
    FileDiProva f;
    f.A();
    QStringList pieni;
    for (int i = 0; i < 74; ++i)
        pieni << num(QStringLiteral("AU001019"), "1");
    pieni << el("AU001012", "ABCDEFGHIJKLMNOP");
    // The payee's code in the header is left blank, which is what makes the loader give a key of
    // its own.
    f.elementi('H', CFD, 1, QString(), pieni);
    // The same payee's record continues (same module), then a new one.
    f.elementi('H', CFD, 1, QString(), {el("AU001012", "+QRS"), num("AU001019", "5")});
    f.elementi('H', CFD, 2, QString(), {el("AU001002", "SMITH")});
    f.Z();
    f.scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    ASSERT_FALSE(c.caricaFile(percorso()));
    EXPECT_EQ(a.db().scalar("SELECT COUNT(DISTINCT CFP) FROM SUPPMAGNETICO").toInt(), 2);
    // 74 amounts, the joined text and the amount of the second record make 76 rows under the first
    // key. The "+" piece adds none.
    EXPECT_EQ(a.conta("SUPPMAGNETICO", "CFP = '*STRANIERO000010'"), 76);
    EXPECT_EQ(a.conta("SUPPMAGNETICO", "CFP = '*STRANIERO000011'"), 1);
}

// A full record of a foreign payee (no fiscal code in the head) followed by
// a record under a new module number: the payee goes on only when the new
// record's first element continues the text the full one ended with, and
// only under the same declarant.
TEST_F(Lettura, UnModuloNuovoCheCominciaConUnaContinuazioneTieneIlPercipienteStraniero)
{
    // In these cases the header carries no payee's code, so nothing in it says whether the next
    // module is the same payee. The first element decides: a "+" keeps the key, another element
    // gives a new one, and a change of declarant gives a new one even with a "+".
    const QString ALTRO = QStringLiteral("VRDGPP60A01F205Z");
    const struct {
        const char *caso;
        QChar tipo;
        QString cfdSeguente;
        QStringList seguente;   // the elements of the record of the next module
        int percipienti;        // distinct keys staged
        QString unito;          // the text joined across the two records
    } casi[] = {
        {"H, continuazione in testa", 'H', CFD, {el("AU001012", "+QRS"), num("AU001019", "5")}, 1, "HAU001012ABCDEFGHIJKLMNOPQRS"},
        {"G, continuazione in testa", 'G', CFD, {el("DA001006", "+PERSICETO"), num("DB001001", "5")}, 1,
         "GDA001006SAN GIOVANNI IN PERSICETO"},
        {"H, nessuna continuazione", 'H', CFD, {num("AU001019", "5")}, 2, "HAU001012ABCDEFGHIJKLMNOP"},
        {"H, continuazione sotto un altro dichiarante", 'H', ALTRO, {el("AU001012", "+QRS"), num("AU001019", "5")}, 2,
         "HAU001012ABCDEFGHIJKLMNOPQRS"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        const bool g = k.tipo == QLatin1Char('G');
        FileDiProva f;
        f.A();
        QStringList pieni;
        // Again a record filled to its 75 elements, the last of them a text of sixteen characters
        // that may go on in the next record.
        for (int i = 0; i < 74; ++i)
            pieni << (g ? num("DB001001", "1") : num("AU001019", "1"));
        pieni << (g ? el("DA001006", "SAN GIOVANNI IN ") : el("AU001012", "ABCDEFGHIJKLMNOP"));
        f.elementi(k.tipo, CFD, 1, QString(), pieni);
        // The next module of the declaration, or another declaration's first.
        f.elementi(k.tipo, k.cfdSeguente, k.cfdSeguente == CFD ? 2 : 1, QString(), k.seguente);
        f.Z();
        f.scrivi(percorso());
        Caricamento c(a.db());
        c.inizia();
        ASSERT_FALSE(c.caricaFile(percorso()));
        // Keys are counted, not compared with fixed numbers, so the case holds whatever number the
        // first key gets.
        EXPECT_EQ(a.db().scalar("SELECT COUNT(DISTINCT CFP) FROM SUPPMAGNETICO").toInt(), k.percipienti);
        EXPECT_EQ(a.conta("SUPPMAGNETICO", "CFP NOT LIKE '*STRANIERO%'"), 0);
        // Where the declarant changes, the "+" text is still joined to the row before it, though
        // the payee is a new one. Joining and the choice of the payee's key are two separate
        // decisions.
        EXPECT_EQ(a.conta("SUPPMAGNETICO", "RTRIM(CAMPO) = ?", {k.unito}), 1);
        // Under another declarant even the rows of the record go under it.
        EXPECT_EQ(a.conta("SUPPMAGNETICO", "CFD = ?", {k.cfdSeguente}), k.cfdSeguente == CFD ? 76 : 1);
    }
}

TEST_F(Lettura, UnFileSuDueDischiEUnFileSolo)
{
    // One file written whole, and the same records split over two disks
    // (each disk with its own A and Z) give the same staged rows.
    FileDiProva intero;
    intero.A();
    QStringList pieni;
    for (int i = 0; i < 74; ++i)
        pieni << num("DB001001", "1");
    pieni << el("DA001006", "SAN GIOVANNI IN ");
    // Index 1 of m_record, since index 0 is record A. The two-disk version below takes the same
    // strings by index, so adding a record above this one would shift what goes to each disk.
    intero.elementi('G', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), pieni);
    intero.elementi('G', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), {el("DA001006", "+PERSICETO"), el("DA000000", "AGBEMQ46K19O942S")});
    intero.elementi('G', CFD, 2, QStringLiteral("VRDLGU80A01F205X"), {num("DB001001", "7")});
    intero.Z();
    intero.scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    ASSERT_FALSE(c.caricaFile(percorso()));
    const QStringList unoSolo = staged();

    FileDiProva d1, d2;
    d1.A();
    // The cut falls between the text and its "+" piece, the hardest place for it: the loader must
    // still know the last element, its row, the payee and the module when it opens the second
    // file.
    d1.m_record << intero.m_record[1];
    d1.Z();
    d2.A();
    d2.m_record << intero.m_record[2] << intero.m_record[3];
    d2.Z();
    d1.scrivi(percorso("DISCO1"));
    d2.scrivi(percorso("DISCO2"));
    // The same loader is used again. inizia() must empty the table and forget the declarations
    // read, or this second reading would be added to the first or be refused as repeated.
    c.inizia();
    ASSERT_FALSE(c.caricaFile(percorso("DISCO1")));
    ASSERT_FALSE(c.caricaFile(percorso("DISCO2")));
    EXPECT_EQ(staged(), unoSolo);
    // Equal results could also mean that both readings lost the second half of the text, so its
    // presence is checked by itself.
    EXPECT_TRUE(staged().join('\n').contains("SAN GIOVANNI IN PERSICETO"));
}

// The stretch the staging notes for each declarant's records of each kind
// picks the very rows a search of the whole work table finds, in their
// order, whatever the declarations, their kinds and records and wherever
// the file is split into two disks; the list names the declarants staged,
// and none once a disk is refused.
TEST_F(Lettura, IlTrattoDiOgniDichiaranteEDiOgniTipoTrovaLeSueRighe)
{
    const QStringList dichiaranti{CFD, QStringLiteral("BNVBTN70G94I090G"), QStringLiteral("01234567890"),
                                  QStringLiteral("VRDLGU80A01F205X")};
    const QStringList percipienti{QStringLiteral("AGBEMQ46K19O942S"), QStringLiteral("NRIGNN75B02L219K")};
    // A fixed seed, and the standard fixes the numbers mt19937 gives, so a failing round comes
    // back the same on the next run. Adding or removing a draw changes the files of every round
    // after it.
    std::mt19937 caso(96);
    // A number from 0 to n, both included: quanti(3) == 0 leaves a declarant out about one time in
    // four.
    auto quanti = [&](int n) { return int(caso() % unsigned(n + 1)); };
    for (int giro = 0; giro < 12; ++giro) {
        SCOPED_TRACE(giro);
        FileDiProva f;
        f.A();
        for (const QString &cfd : dichiaranti) {
            if (quanti(3) == 0)
                continue;
            if (quanti(1))
                f.B(cfd);
            for (int r = quanti(2); r > 0; --r)
                f.elementi('E', cfd, 1, QString(), {el("ST002001", "012002"), num("ST002002", "1500")});
            // Up to three modules with one or two records each, numbered from 1 without gaps as
            // the loader requires. The payee alternates with the module, so the two records of one
            // module share their payee.
            for (int m = 1, n = quanti(3); m <= n; ++m)
                for (int r = quanti(1) + 1; r > 0; --r)
                    f.elementi('G', cfd, m, percipienti[m % 2], {el("DA001002", "BIANCHI"), num("DB001001", "1000")});
            for (int m = 1, n = quanti(2); m <= n; ++m)
                f.elementi('H', cfd, m, percipienti[m % 2], {el("AU001002", "VERDI"), num("AU001019", "1500")});
        }
        const qsizetype dati = f.m_record.size() - 1;
        // Disk 1 ends after `taglio` records of data, disk 2 holds the rest.
        const qsizetype taglio = 1 + qsizetype(caso() % unsigned(dati));
        FileDiProva d1, d2;
        d1.A();
        d1.m_record << f.m_record.mid(1, taglio);
        d1.Z();
        d2.A();
        d2.m_record << f.m_record.mid(1 + taglio);
        d2.Z();
        d1.scrivi(percorso("DISCO1"));
        d2.scrivi(percorso("DISCO2"));
        Caricamento c(a.db());
        c.inizia();
        ASSERT_FALSE(c.caricaFile(percorso("DISCO1")));
        ASSERT_FALSE(c.caricaFile(percorso("DISCO2")));
        // Both searches get the same two values, the declarant as ?1 and the record's letter as
        // ?2, so the results differ only if the conditions do.
        auto cerca = [&](const QString &sql, const QString &cfd, QChar tipo) {
            QStringList r;
            auto q = a.db().openCursor(sql, {cfd, QString(tipo)});
            while (q->next())
                r << q->field(0).toText();
            return r;
        };
        std::int64_t trovate = 0;
        QStringList conRighe;
        for (const QString &cfd : dichiaranti) {
            if (a.conta("SUPPMAGNETICO", "CFD = ?", {cfd}) > 0)
                conRighe << cfd;
            for (const QChar tipo : QStringLiteral("BEFGH")) {
                SCOPED_TRACE((cfd + QLatin1Char(' ') + tipo).toStdString());
                // The reference: it reads the declarant and the letter from the rows themselves
                // and knows nothing of the stretches noted while staging.
                const QStringList tutte =
                    cerca(QStringLiteral("SELECT rowid FROM SUPPMAGNETICO WHERE CFD = ?1 AND substr(CAMPO, 1, 1) = ?2 ORDER BY rowid"),
                          cfd, tipo);
                // righeStaged() gives the condition under test, with the parameter that holds the
                // letter passed in as text. Comparing the rowids in order catches a row too many,
                // a row lacking and a stretch that runs into the neighbouring kind.
                EXPECT_EQ(cerca(QStringLiteral("SELECT rowid FROM SUPPMAGNETICO WHERE %1 ORDER BY rowid")
                                    .arg(righeStaged(QStringLiteral("?2"))),
                                cfd, tipo),
                          tutte);
                trovate += tutte.size();
            }
        }
        // The searches by declarant and kind together must account for the whole table. A row
        // under some other code or letter would be missed by both queries alike, and shows only in
        // this total.
        EXPECT_EQ(trovate, righe());
        EXPECT_GT(trovate, 0);
        auto elencati = [&] {
            QStringList l;
            for (const QString &riga : LISTADARICARICARE(a.db()))
                l << ricarica::cfDellaRiga(riga).trimmed();
            return l;
        };
        // The declarants above are not in the order of their codes, while the list is expected in
        // that order.
        conRighe.sort();
        EXPECT_EQ(elencati(), conRighe);
        // A disk refused empties the work table and every stretch with it.
        FileDiProva guasto;
        guasto.A();
        // A code that record G doesn't have, so the disk is refused after two good ones have been
        // staged.
        guasto.elementi('G', CFD, 1, percipienti[0], {el("XX001001", "1")});
        guasto.Z();
        guasto.scrivi(percorso("DISCO3"));
        ASSERT_TRUE(c.caricaFile(percorso("DISCO3")));
        EXPECT_EQ(righe(), 0);
        EXPECT_EQ(elencati(), QStringList());
    }
}

// Each kind's modules run 1, 2, 3 in every declaration: a record goes on
// with its module's number or opens the next, the next declaration starts
// again from 1, and a declaration that goes on to the next disk goes on
// counting there.
TEST_F(Lettura, IModuliDiOgniTipoVannoAvantiDiUnoAncheSulDiscoDopo)
{
    // Records of one module may differ in number, and the kinds count separately: after E has
    // reached module 2, G and H start from 1 again, and so does the next declarant's E.
    const QString P1 = QStringLiteral("BNVBTN70G94I090G"), P2 = QStringLiteral("VRDLGU80A01F205X");
    const QString ALTRO = QStringLiteral("VRDGPP60A01F205Z");
    FileDiProva f;
    f.A();
    f.B(CFD, {{113, QStringLiteral("ROSSI")}});
    f.elementi('E', CFD, 1, QString(), {el("ST002001", "012002")});
    f.elementi('E', CFD, 1, QString(), {el("ST003001", "022002")});
    f.elementi('E', CFD, 2, QString(), {el("ST002001", "032002")});
    f.elementi('G', CFD, 1, P1, {num("DB001001", "1000")});
    f.elementi('G', CFD, 2, P2, {num("DB001001", "7")});
    f.elementi('G', CFD, 2, P2, {num("DB001002", "8")});
    f.elementi('H', CFD, 1, P1, {el("AU001002", "ROSSI")});
    f.elementi('E', ALTRO, 1, QString(), {el("ST002001", "012002")});
    f.elementi('G', ALTRO, 1, P1, {num("DB001001", "5")});
    f.Z();
    f.scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    EXPECT_FALSE(c.caricaFile(percorso()));

    // Over two disks: module 2 on the second disk follows module 1 on the
    // first; module 3 there does not.
    for (const int secondo : {2, 3}) {
        SCOPED_TRACE(secondo);
        FileDiProva d1, d2;
        d1.A();
        d1.B(CFD, {{113, QStringLiteral("ROSSI")}});
        d1.elementi('G', CFD, 1, P1, {num("DB001001", "1000")});
        d1.Z();
        d2.A();
        // In the second disk this is record 2 whatever came before: record numbers start again
        // with each file, while module numbers go on from the disk before.
        d2.elementi('G', CFD, secondo, P2, {num("DB001001", "7")});
        d2.Z();
        d1.scrivi(percorso("DISCO1"));
        d2.scrivi(percorso("DISCO2"));
        c.inizia();
        ASSERT_FALSE(c.caricaFile(percorso("DISCO1")));
        const auto g = c.caricaFile(percorso("DISCO2"));
        if (secondo == 2) {
            EXPECT_FALSE(g);
            continue;
        }
        ASSERT_TRUE(g);
        // The name in the message is just the one passed to messaggioGuasto(), not the one the
        // file was read from.
        EXPECT_EQ(messaggioGuasto(QStringLiteral("MOD77003.001"), *g),
                  QStringLiteral("Il file MOD77003.001 non e' nel tracciato ministeriale: record 2 record G del modulo 3 "
                                 "dopo il modulo 1 (i moduli di ogni tipo di record vanno numerati 1, 2, 3... "
                                 "nell'ordine)"));
        EXPECT_EQ(righe(), 0);
    }
}

// Both sides have to treat the letter alike: Z() counts the small e among the records E, and the
// loader must do so too, or the counts would not agree. The row is staged with the capital letter.
TEST_F(Lettura, UnaLetteraMinuscolaELettaComeIlTracciatoVuole)
{
    FileDiProva f;
    f.A();
    f.elementi('e', CFD, 1, QString(), {el("ST002001", "012002")});
    f.Z();
    f.scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    ASSERT_FALSE(c.caricaFile(percorso()));
    EXPECT_EQ(staged(), QStringList{CFD + "||||EST002001012002"});
}

// Each disk's file is checked as a file of its own: a second disk without
// record A or Z, or with a continuation of nothing, refuses the whole
// reload, and what the first disk staged goes too.
TEST_F(Lettura, UnSecondoDiscoGuastoNonLasciaNullaInAttesa)
{
    FileDiProva d1;
    d1.A();
    d1.B(CFD, {{113, "ROSSI"}});
    d1.elementi('E', CFD, 1, QString(), {el("ST002001", "012002")});
    d1.Z();
    // Each case lists its records by a short mark that the loop below turns into a record: H+ is a
    // record H whose first element begins with "+", and E a plain record E.
    const struct {
        const char *caso;
        QStringList record;
        QString atteso;
    } casi[] = {
        {"senza A", {"E", "H", "Z"}, "record 1 il file non inizia con il record A"},
        {"senza Z", {"A", "H"}, "record 2 il file non termina con il record Z (copia troncata)"},
        {"continuazione dopo un record E", {"A", "H+", "Z"}, "record 2 elemento 1: continuazione \"+\" senza l'elemento che continua"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        FileDiProva d2;
        for (const QString &r : k.record) {
            if (r == u"A" || r == u"Z")
                d2.record(r);
            else if (r == u"H")
                d2.elementi('H', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), {el("AU001002", "ROSSI")});
            else if (r == u"H+")
                d2.elementi('H', CFD, 1, QStringLiteral("BNVBTN70G94I090G"), {el("AU001002", "+ROSSI")});
            else
                d2.elementi('E', CFD, 1, QString(), {el("ST003001", "022002")});
        }
        d1.scrivi(percorso("DISCO1"));
        d2.scrivi(percorso("DISCO2"));
        Caricamento c(a.db());
        c.inizia();
        ASSERT_FALSE(c.caricaFile(percorso("DISCO1")));
        // The row of record B and the one element of record E. They must be there first, or the
        // zero after the second disk would prove nothing.
        EXPECT_EQ(righe(), 2);
        const auto g = c.caricaFile(percorso("DISCO2"));
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(messaggioGuasto(QStringLiteral("DISCO2"), *g),
                  QStringLiteral("Il file DISCO2 non e' nel tracciato ministeriale: ") + k.atteso);
        EXPECT_EQ(righe(), 0);
        EXPECT_FALSE(c.datiCaricati());
    }
}

// A disk read first that opens inside a declaration (past its first
// module, or with a "+" element continuing the disk before's) sets that
// declaration aside, names it, and stages the declarations it holds whole;
// the same declarant again later on is a declaration read twice.
TEST_F(Lettura, UnDiscoCheContinuaUnaDichiarazioneNeMetteDaParteSoloQuella)
{
    const QString ALTRO = QStringLiteral("VRDGPP60A01F205Z");
    const QString P = QStringLiteral("BNVBTN70G94I090G");
    const struct {
        const char *caso;
        // Writes the records at the head of the disk that belong to the declaration begun
        // elsewhere; what follows them is the same for each case.
        std::function<void(FileDiProva &)> testa;
    } casi[] = {
        {"modulo oltre il primo", [&](FileDiProva &f) { f.elementi('G', CFD, 4, P, {num("DB001001", "10")}); }},
        {"continuazione in testa",
         [&](FileDiProva &f) { f.elementi('H', CFD, 1, P, {el("AU001002", "+ROSSI"), num("AU001019", "5")}); }},
        {"su piu' record",
         [&](FileDiProva &f) {
             // A first module 2 marks the declaration as begun before. The record G that follows
             // has module 1 and would pass by itself, but it belongs to the same declarant and is
             // set aside with the rest.
             f.elementi('E', CFD, 2, QString(), {el("ST002001", "012002")});
             f.elementi('E', CFD, 2, QString(), {el("ST003001", "022002")});
             f.elementi('G', CFD, 1, P, {num("DB001001", "10")});
         }},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        FileDiProva f;
        f.A();
        k.testa(f);
        f.B(ALTRO, {{113, QStringLiteral("VERDI")}});
        f.elementi('E', ALTRO, 1, QString(), {el("ST002001", "012002")});
        f.Z();
        f.scrivi(percorso());
        Caricamento c(a.db());
        c.inizia();
        const auto g = c.caricaFile(percorso());
        // Setting a declaration aside is not a refusal: the load succeeds and the user is told
        // through avvisi(). The message is built only when the check fails, so *g is never read
        // while it is empty.
        ASSERT_FALSE(g) << messaggioGuasto("MOD77003.001", *g).toStdString();
        // One notice for the declaration, also when three of its records are left out.
        EXPECT_EQ(c.avvisi(), QStringList{"La dichiarazione del dichiarante " + CFD +
                                          " continua dal disco precedente: leggere prima quel disco. Le altre "
                                          "dichiarazioni del file MOD77003.001 sono state lette."});
        const QStringList r = staged();
        ASSERT_EQ(r.size(), 2);
        EXPECT_TRUE(r[0].startsWith(ALTRO + "||||B" + ALTRO));
        EXPECT_EQ(r[1], ALTRO + "||||EST002001012002");
    }
    // A disk wholly inside the declaration set aside, and the next one
    // that ends it: only the declaration that follows is staged.
    {
        // The first disk read holds nothing that can be staged and is accepted all the same. The
        // second goes on from module 5 to 6, so the numbering of a declaration set aside is still
        // followed from disk to disk.
        FileDiProva d2, d3;
        d2.A();
        d2.elementi('G', CFD, 4, P, {num("DB001001", "10")});
        d2.elementi('G', CFD, 5, P, {num("DB001001", "20")});
        d2.Z();
        d3.A();
        d3.elementi('G', CFD, 6, P, {num("DB001001", "30")});
        d3.B(ALTRO, {{113, QStringLiteral("VERDI")}});
        d3.elementi('E', ALTRO, 1, QString(), {el("ST002001", "012002")});
        d3.Z();
        d2.scrivi(percorso("DISCO2"));
        d3.scrivi(percorso("DISCO3"));
        Caricamento c(a.db());
        c.inizia();
        ASSERT_FALSE(c.caricaFile(percorso("DISCO2")));
        ASSERT_FALSE(c.caricaFile(percorso("DISCO3")));
        // Two disks with records of the same declaration give one notice between them.
        EXPECT_EQ(c.avvisi().size(), 1);
        const QStringList r = staged();
        ASSERT_EQ(r.size(), 2);
        EXPECT_TRUE(r[0].startsWith(ALTRO + "||||B" + ALTRO));
    }
    // Only the first declaration of the reading can be one begun before.
    FileDiProva f;
    f.A();
    // Another declaration comes first, so module 4 after it can't be the rest of something on an
    // earlier disk: the same record that was set aside above now refuses the file.
    f.B(ALTRO, {{113, QStringLiteral("VERDI")}});
    f.elementi('G', CFD, 4, P, {num("DB001001", "10")});
    f.Z();
    f.scrivi(percorso());
    Caricamento c(a.db());
    c.inizia();
    const auto g = c.caricaFile(percorso());
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->descrizione.startsWith("record G del modulo 4 come primo modulo della dichiarazione"))
        << g->descrizione.toStdString();
    EXPECT_TRUE(c.avvisi().isEmpty());
}

// A declaration read twice over two disks: the same disk given again, or a
// declarant met again on the second disk after another's records. A
// declaration that goes on from one disk to the next is read once.
TEST_F(Lettura, UnaDichiarazioneLettaDueVolteSuDueDischiERifiutata)
{
    const QString ALTRO = QStringLiteral("VRDGPP60A01F205Z");
    // Three rows: the B and the E of the first declarant and the B of the second. The disk ends
    // inside the second declaration, which is why a following disk may open with more of it.
    FileDiProva d1;
    d1.A();
    d1.B(CFD, {{113, "ROSSI"}});
    d1.elementi('E', CFD, 1, QString(), {el("ST002001", "012002")});
    d1.B(ALTRO, {{113, "VERDI"}});
    d1.Z();
    FileDiProva d2;
    d2.A();
    d2.elementi('E', ALTRO, 1, QString(), {el("ST003001", "022002")});
    // The declarant of the first declaration returns in record 3, after the other's records have
    // closed it. Record 2 is a plain continuation and is accepted.
    d2.elementi('E', CFD, 1, QString(), {el("ST003001", "022002")});
    d2.Z();
    FileDiProva d3;
    d3.A();
    d3.elementi('E', ALTRO, 1, QString(), {el("ST003001", "022002")});
    d3.Z();
    // DISCO3 but for one figure of its element.
    FileDiProva d3b;
    d3b.A();
    // Same declarant, module and element code as DISCO3, with one digit changed. Only a comparison
    // of the content can tell it from the same disk put in twice.
    d3b.elementi('E', ALTRO, 1, QString(), {el("ST003001", "022003")});
    d3b.Z();
    d1.scrivi(percorso("DISCO1"));
    d2.scrivi(percorso("DISCO2"));
    d3.scrivi(percorso("DISCO3"));
    d3b.scrivi(percorso("DISCO3B"));
    // After DISCO1, the disks given in turn; the last one's message.
    const struct {
        const char *caso;
        QStringList seguenti;
        QString atteso;
        // Rows expected when the last disk is accepted: three from DISCO1 and one from DISCO3 make
        // 4, and DISCO3B adds a fifth. Refused cases don't use it.
        int righe = 4;
    } casi[] = {
        {"lo stesso disco due volte", {"DISCO3", "DISCO3"},
         "Il file DISCO3 non e' nel tracciato ministeriale: il file e' gia' stato letto in questo caricamento (stesso "
         "disco inserito due volte)"},
        {"il dichiarante di prima dopo un altro", {"DISCO2"},
         "Il file DISCO2 non e' nel tracciato ministeriale: record 3 la dichiarazione del dichiarante RSSMRA70A01H501U "
         "compare due volte nel file (dichiarazione ripetuta o file copiato due volte)"},
        {"la dichiarazione continua", {"DISCO3"}, QString()},
        // A byte apart is another disk.
        {"la dichiarazione continua su un disco quasi uguale", {"DISCO3", "DISCO3B"}, QString(), 5},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        Caricamento c(a.db());
        c.inizia();
        ASSERT_FALSE(c.caricaFile(percorso("DISCO1")));
        std::optional<GuastoFile> g;
        // Only the outcome of the last disk is kept, so a new case with an earlier disk that is
        // refused would go unnoticed at this point.
        for (const QString &disco : k.seguenti)
            g = c.caricaFile(percorso(disco));
        if (k.atteso.isEmpty()) {
            EXPECT_FALSE(g.has_value()) << (g ? messaggioGuasto(k.seguenti.last(), *g).toStdString() : std::string());
            EXPECT_EQ(righe(), k.righe);
            continue;
        }
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(messaggioGuasto(k.seguenti.last(), *g), k.atteso);
        EXPECT_EQ(righe(), 0);
    }
}

// Which values of the file are codes of which table: the elements of the
// boxes that take a table's codes, record B's slices of the cover page's
// provinces and of its three company codes, record A's sender provinces;
// which are one code of a box's fixed list (sexes, causals); nothing else
// (a name, a date, an amount, the agent's rigo of record E).
TEST(CodiciDelFile, OgniValoreCodificatoHaLaSuaTabella)
{
    using T = TabellaCodici;
    // The same column can have a table in one row and none in another: ST002011 takes the regions'
    // codes, ST001011 none. So the answer depends on the record's letter and on the whole code,
    // row included.
    const struct {
        char tipo;
        const char *codice;
        std::optional<T> tabella;
    } elementi[] = {
        {'E', "ST002011", T::Regioni},     {'E', "ST013011", T::Regioni},    {'E', "ST001011", std::nullopt},
        {'E', "ST002008", std::nullopt},   {'G', "DA001007", T::Province},   {'G', "DA001011", T::Province},
        {'G', "DA001009", std::nullopt},   {'G', "DB001005", std::nullopt},  {'H', "AU001007", T::Province},
        {'H', "AU001009", T::Province},    {'H', "AU001010", T::Regioni},    {'H', "AU001015", T::StatiEsteri},
        {'H', "AU001002", std::nullopt},   {'H', "AU002016", std::nullopt},  {'F', "SX004001", std::nullopt},
        // Codes whose boxes take any code typed (the list only helps): the
        // payee's municipality, the table-SE code, the surtax regions and
        // municipalities, the work municipality.
        {'G', "DA001012", std::nullopt},   {'G', "DB001043", std::nullopt},  {'G', "DD001014", std::nullopt},
        {'G', "DD001019", std::nullopt},   {'G', "DD001024", std::nullopt},  {'G', "DD001029", std::nullopt},
        {'G', "DC001105", std::nullopt},
    };
    for (const auto &e : elementi)
        EXPECT_EQ(tabellaElemento(QLatin1Char(e.tipo), QString::fromLatin1(e.codice)), e.tabella) << e.tipo << e.codice;

    // The boxes of a fixed list whose value the file carries as stored.
    const struct {
        char tipo;
        const char *codice;
        const char *campo;
    } liste[] = {
        {'E', "ST002008", "ST_8"},  {'G', "DA001004", "PERC_3"}, {'H', "AU001004", "APARC_3"},
        {'H', "AU003016", "LAUT_1"}, {'H', "AU001002", nullptr},  {'G', "DA001005", nullptr},
        {'H', "AU001007", nullptr},
    };
    for (const auto &l : liste) {
        // A null pointer means that the element has no fixed list. It is compared as an empty
        // name, which is also what the null `campo` of the table above turns into.
        const Campo *c = listaElemento(QLatin1Char(l.tipo), QString::fromLatin1(l.codice));
        EXPECT_EQ(c ? c->nome : QString(), QString::fromLatin1(l.campo)) << l.tipo << l.codice;
    }
    std::vector<std::pair<int, std::string>> fetteB;
    for (const FettaConLista &f : fetteConListaB())
        fetteB.emplace_back(f.da, f.campo);
    // The whole table is compared, not a sample, so a slice added, removed or moved in record B
    // has to be changed here as well.
    EXPECT_EQ(fetteB, (std::vector<std::pair<int, std::string>>{{420, "FR_14"}, {1155, "FR_34"}}));

    // Turns the slices into tuples, which compare field by field and which googletest can print
    // when they differ.
    const auto posizioni = [](std::span<const FettaConTabella> fette) {
        std::vector<std::tuple<int, int, std::string, T>> v;
        for (const FettaConTabella &f : fette)
            v.emplace_back(f.da, f.lunghezza, f.campo, f.tabella);
        return v;
    };
    using V = std::vector<std::tuple<int, int, std::string, T>>;
    // FR_16 is listed at two positions, 466 and 860, so a field of the cover page may be checked
    // in more than one place and its name alone does not identify a slice.
    EXPECT_EQ(posizioni(fetteConTabellaB()),
              (V{{410, 2, "FR_12", T::Province},      {466, 2, "FR_16", T::Province},        {772, 2, "FR_22", T::Province},
                 {860, 2, "FR_16", T::Province},      {934, 1, "FR_26", T::StatoSoggetto},   {935, 2, "FR_27", T::NaturaGiuridica},
                 {937, 1, "FR_28", T::Situazione},    {1204, 2, "FR_37", T::Province},       {1246, 2, "FR_39", T::Province}}));
    EXPECT_EQ(posizioni(fetteConTabellaA()),
              (V{{132, 2, "FORN_7", T::Province},
                 {174, 2, "FORN_9", T::Province},
                 {316, 2, "FORN_14", T::Province},
                 {398, 2, "FORN_18", T::Province},
                 {480, 2, "FORN_22", T::Province}}));
}

// The values of the boxes of a fixed list, told again and again in a seeded
// order and for several boxes at once (a value good for one box and not
// for another), against the box's own check of the value as stored.
TEST(CodiciDelFile, IValoriDelleListeComeLiControllaIlCatalogo)
{
    ArchivioDiProva a;
    CodiciDelleTabelle tabelle(a.db());
    // One object serves all the draws below. If it keeps an answer for later, it has to keep it
    // for the value and the box together, since M can be right for one box and wrong for another.
    CodiciDelFile codici(tabelle);
    std::vector<const Campo *> caselle;
    for (const char *codice : {"ST002008", "DA001004", "AU001004", "AU003016"}) {
        // The record's letter follows from the quadro: ST is in record E, DA in G and AU in H.
        const char tipo = codice[0] == 'S' ? 'E' : codice[0] == 'D' ? 'G' : 'H';
        const Campo *c = listaElemento(QLatin1Char(tipo), QString::fromLatin1(codice));
        ASSERT_NE(c, nullptr) << codice;
        caselle.push_back(c);
    }
    // The slices of record B join the same pool, so boxes reached through an element and through a
    // position are drawn in turn.
    for (const FettaConLista &f : fetteConListaB())
        caselle.push_back(f.voce);
    const char *valori[] = {"M", "F", "X", "1", "2", "3", "0", "A", "S", "N", "9", "m", "MF", "12345678"};
    std::mt19937 rng(1412);
    int rifiutati = 0;
    for (int giro = 0; giro < 4000; ++giro) {
        const Campo *c = caselle[rng() % caselle.size()];
        const QByteArray v = valori[rng() % std::size(valori)];
        // In the file a value may stand at either end of its sixteen characters, while the box
        // stores it without the padding. The verdict must not depend on the side.
        const QByteArray valore = (rng() % 2 ? v.leftJustified(16, ' ') : v.rightJustified(16, ' '));
        const std::optional<QString> atteso = valoreErrato(*c, db::Value(QString::fromLatin1(v)));
        // The reason is compared too, not just whether there is one, so the user reads the same
        // words in the reload as in the box.
        EXPECT_EQ(codici.valoreFuoriLista(*c, valore), atteso) << c->nome.toStdString() << " '" << v.constData() << "'";
        rifiutati += atteso.has_value();
    }
    // Of 4000 draws, a good part must be refused and a good part accepted. Without these bounds a
    // change of the lists or of the values could leave one of the two verdicts untried.
    EXPECT_GT(rifiutati, 1000);
    EXPECT_LT(rifiutati, 3500);
}

// Each value against its table, as the boxes store it: blanks around it,
// a code of digits of fewer digits, no code at all (blanks, zeros).
TEST(CodiciDelFile, IlValoreDelFileControllatoSullaTabella)
{
    ArchivioDiProva a;
    CodiciDelleTabelle tabelle(a.db());
    CodiciDelFile codici(tabelle);
    using T = TabellaCodici;
    // The widths vary on purpose, from one character to sixteen. For the regions "5" counts as 05,
    // while "00" and blanks mean that no code was given and are accepted.
    const struct {
        T tabella;
        const char *valore;
        bool ammesso;
    } casi[] = {
        {T::Province, "RM              ", true},  {T::Province, "ZZ              ", false},
        {T::Province, "                ", true},  {T::Province, "  MI", true},
        {T::Regioni, "              05", true},    {T::Regioni, "              99", false},
        {T::Regioni, "5", true},                   {T::Regioni, "00", true},
        {T::StatiEsteri, "039", true},             {T::StatiEsteri, "998", false},
        {T::StatoSoggetto, "1", true},             {T::StatoSoggetto, "9", false},
        {T::NaturaGiuridica, "43", true},          {T::NaturaGiuridica, "99", false},
        {T::Situazione, "6", true},                {T::Situazione, "9", false},
        {T::Province, "ZZZZZZZZZZZZZZZZ", false},
    };
    // Twice: the second time from what the first looked up.
    for (int giro = 0; giro < 2; ++giro)
        for (const auto &c : casi) {
            // An empty result means that the value is accepted; otherwise it holds the reason,
            // which is one text for each table and does not depend on the value.
            const auto motivo = codici.codiceErrato(c.tabella, QByteArrayView(c.valore));
            EXPECT_EQ(!motivo, c.ammesso) << c.valore;
            if (motivo) {
                EXPECT_EQ(*motivo, motivoCodiceErrato(c.tabella));
            }
        }
}

} // namespace

namespace {

// A 16-character value of an element: `testo` right-aligned, as the writer
// puts numbers, unless it is already 16 long.
QByteArray valoreDiSedici(const char *testo)
{
    // rightJustified() fills but does not cut: "7" becomes fifteen blanks and the digit, while a
    // text over sixteen characters stays too long and is stopped by the size check in the test.
    return QByteArray(testo).rightJustified(16, ' ');
}

} // namespace

TEST(GeneriDegliElementi, OgniValoreLettoSecondoIlSuoGenere)
{
    // An empty optional, the answer for a value that fits its kind. The other texts are the
    // reasons, one for each kind except the fiscal code, whose reason depends on what is wrong.
    const std::optional<QString> buono;
    const QString cifre = QStringLiteral("non e' composto di sole cifre");
    const QString anno = QStringLiteral("non e' un anno (AAAA)");
    const QString data = QStringLiteral("non e' una data (GGMMAAAA)");
    const QString giornoMese = QStringLiteral("non e' un giorno e mese (GGMM)");
    const QString mese = QStringLiteral("non e' un mese (MMAAAA)");
    // The wording differs with the kind and not with the fault: an amount without sign reports
    // this one even for a misplaced comma, one with sign the shorter one below.
    const QString positivo = QStringLiteral("non e' un importo positivo");
    const QString importo = QStringLiteral("non e' un importo");
    struct Caso {
        ricarica::Genere genere;
        QByteArray valore;
        std::optional<QString> motivo;
    };
    // Dates are checked against the calendar: 29022004 passes and 29022003 does not, and 2902
    // fails because the year of a day and month is 2002. Where a byte above 7F comes before a
    // digit the literal is split in two, since C++ would read the digit as part of the hexadecimal
    // escape.
    const std::vector<Caso> casi = {
        {ricarica::Genere::Libero, "ABC 12,3-+      ", buono},
        {ricarica::Genere::Libero, "                ", buono},
        {ricarica::Genere::Cifre, valoreDiSedici("7"), buono},
        {ricarica::Genere::Cifre, "0012            ", buono},
        {ricarica::Genere::Cifre, valoreDiSedici(""), cifre},
        {ricarica::Genere::Cifre, valoreDiSedici("12A4"), cifre},
        {ricarica::Genere::Cifre, valoreDiSedici("1 2"), cifre},
        {ricarica::Genere::Cifre, valoreDiSedici("+12"), cifre},
        {ricarica::Genere::Anno, valoreDiSedici("2002"), buono},
        {ricarica::Genere::Anno, valoreDiSedici("202"), anno},
        {ricarica::Genere::Anno, valoreDiSedici("20O2"), anno},
        {ricarica::Genere::Anno, valoreDiSedici("20021"), anno},
        {ricarica::Genere::Data, valoreDiSedici("31122002"), buono},
        {ricarica::Genere::Data, valoreDiSedici("29022004"), buono},
        {ricarica::Genere::Data, valoreDiSedici("29022003"), data},
        {ricarica::Genere::Data, valoreDiSedici("31042002"), data},
        {ricarica::Genere::Data, valoreDiSedici("00012002"), data},
        {ricarica::Genere::Data, valoreDiSedici("01132002"), data},
        {ricarica::Genere::Data, valoreDiSedici("3112200"), data},
        {ricarica::Genere::Data, valoreDiSedici("3112200A"), data},
        {ricarica::Genere::Data, valoreDiSedici(""), data},
        // A day and month of the income year, 2002.
        {ricarica::Genere::GiornoMese, valoreDiSedici("3112"), buono},
        {ricarica::Genere::GiornoMese, valoreDiSedici("2802"), buono},
        {ricarica::Genere::GiornoMese, valoreDiSedici("2902"), giornoMese},
        {ricarica::Genere::GiornoMese, valoreDiSedici("3104"), giornoMese},
        {ricarica::Genere::GiornoMese, valoreDiSedici("0113"), giornoMese},
        {ricarica::Genere::GiornoMese, valoreDiSedici("311"), giornoMese},
        {ricarica::Genere::MeseAnno, valoreDiSedici("122002"), buono},
        {ricarica::Genere::MeseAnno, valoreDiSedici("012003"), buono},
        {ricarica::Genere::MeseAnno, valoreDiSedici("132002"), mese},
        {ricarica::Genere::MeseAnno, valoreDiSedici("002002"), mese},
        {ricarica::Genere::MeseAnno, valoreDiSedici("12200"), mese},
        {ricarica::Genere::MeseAnno, valoreDiSedici("1220O2"), mese},
        {ricarica::Genere::Importo, valoreDiSedici("1234"), buono},
        {ricarica::Genere::Importo, valoreDiSedici("1234,5"), buono},
        {ricarica::Genere::Importo, valoreDiSedici("1234,56"), buono},
        {ricarica::Genere::Importo, valoreDiSedici("0,01"), buono},
        {ricarica::Genere::Importo, valoreDiSedici("1234,567"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici(",56"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("1234,"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("12,3,4"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("1.234,56"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("12,5A"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("-12"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("+12"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("1 234"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici(""), positivo},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("-12,50"), buono},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("12"), buono},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("-0,5"), buono},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("--12"), importo},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("-"), importo},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("1-2"), importo},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("-12,505"), importo},
        // A value a byte away from a good one: a blank, a sign or a comma
        // inside, one digit more than its form, a byte of the code page
        // above 7F that reads as a digit or a blank.
        {ricarica::Genere::Cifre, valoreDiSedici("1-2"), cifre},
        {ricarica::Genere::Cifre, valoreDiSedici("12,5"), cifre},
        {ricarica::Genere::Cifre, valoreDiSedici("12\xB2"), cifre},
        {ricarica::Genere::Cifre, valoreDiSedici("\xBD"), cifre},
        {ricarica::Genere::Cifre, valoreDiSedici("1\xA0" "2"), cifre},
        {ricarica::Genere::Cifre, "1234567890123456", buono},
        {ricarica::Genere::Anno, valoreDiSedici("2002\xB9"), anno},
        {ricarica::Genere::Anno, valoreDiSedici("2 02"), anno},
        {ricarica::Genere::Anno, valoreDiSedici("-2002"), anno},
        {ricarica::Genere::Data, valoreDiSedici("311220021"), data},
        {ricarica::Genere::Data, valoreDiSedici("3112 002"), data},
        {ricarica::Genere::Data, valoreDiSedici("31\xB2" "2002"), data},
        {ricarica::Genere::GiornoMese, valoreDiSedici("31121"), giornoMese},
        {ricarica::Genere::MeseAnno, valoreDiSedici("1220021"), mese},
        {ricarica::Genere::MeseAnno, valoreDiSedici("12,002"), mese},
        {ricarica::Genere::Importo, valoreDiSedici("1234,5\xB2"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("12-34"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("12 ,34"), positivo},
        {ricarica::Genere::Importo, valoreDiSedici("1\xA0" "234"), positivo},
        {ricarica::Genere::Importo, "1234567890123,45", buono},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("12-"), importo},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("- 12"), importo},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("-\xAD" "12"), importo},
        {ricarica::Genere::ImportoConSegno, valoreDiSedici("-,5"), importo},
        // A fiscal code's form, or blanks.
        {ricarica::Genere::CodiceFiscale, "RSSMRA70A01H501S", buono},
        {ricarica::Genere::CodiceFiscale, "rssmra70a01h501s", buono},
        {ricarica::Genere::CodiceFiscale, valoreDiSedici("12345678903"), buono},
        {ricarica::Genere::CodiceFiscale, "12345678903     ", buono},
        {ricarica::Genere::CodiceFiscale, valoreDiSedici(""), buono},
        {ricarica::Genere::CodiceFiscale, valoreDiSedici("1234567890"),
         QStringLiteral("non e' un codice fiscale: una partita IVA ha 11 cifre, non 10")},
        {ricarica::Genere::CodiceFiscale, valoreDiSedici("123456789012"),
         QStringLiteral("non e' un codice fiscale: una partita IVA ha 11 cifre, non 12")},
        {ricarica::Genere::CodiceFiscale, "RSSMRA70A01H501 ",
         QStringLiteral("non e' un codice fiscale: ha 15 caratteri invece di 16")},
        {ricarica::Genere::CodiceFiscale, "RSSMRA70 01H501S",
         QStringLiteral("non e' un codice fiscale: contiene il carattere ' ' (ammessi solo lettere e cifre)")},
        {ricarica::Genere::CodiceFiscale, "RSSMRA70A01H501@",
         QStringLiteral("non e' un codice fiscale: contiene il carattere '@' (ammessi solo lettere e cifre)")},
        {ricarica::Genere::CodiceFiscale, "RSSMRA70A01H501{",
         QStringLiteral("non e' un codice fiscale: contiene il carattere '{' (ammessi solo lettere e cifre)")},
        {ricarica::Genere::CodiceFiscale, "RSSMRA70A01H50\xC0S",
         QStringLiteral("non e' un codice fiscale: contiene il carattere '\u00C0' (ammessi solo lettere e cifre)")},
    };
    for (const Caso &c : casi) {
        // A row of the wrong width stops the test and shows its value, instead of giving a verdict
        // on something that is not a value of an element.
        ASSERT_EQ(c.valore.size(), 16) << c.valore.constData();
        EXPECT_EQ(valoreFuoriGenere(c.genere, c.valore), c.motivo) << int(c.genere) << " '" << c.valore.constData() << "'";
    }
}

// Digits, years and amounts, the values read on their bytes, on a seeded
// table of values made of the pieces that tell them apart (blanks on either
// side or inside, a sign, commas, decimals, a letter or a dot, a byte of
// the code page above 7F), against the forms written out: whatever the
// value, the same verdict.
TEST(GeneriDegliElementi, CifreEImportiInSediciByteComeLeLoroForme)
{
    // The patterns are the written form of the rule and the measure for the functions under test.
    // They are applied to the value without its outer blanks, so they need say nothing about
    // alignment.
    const std::vector<std::pair<ricarica::Genere, QRegularExpression>> forme = {
        {ricarica::Genere::Cifre, QRegularExpression(QStringLiteral("^[0-9]+$"))},
        {ricarica::Genere::Anno, QRegularExpression(QStringLiteral("^[0-9]{4}$"))},
        {ricarica::Genere::Importo, QRegularExpression(QStringLiteral("^[0-9]+(,[0-9]{1,2})?$"))},
        {ricarica::Genere::ImportoConSegno, QRegularExpression(QStringLiteral("^-?[0-9]+(,[0-9]{1,2})?$"))},
    };
    std::mt19937 rng(2003);
    // Exactly n digits, and an empty text for 0. That is how amounts such as ",5", "12," and a
    // lone sign come about.
    const auto cifre = [&rng](int n) {
        QByteArray t;
        for (int i = 0; i < n; ++i)
            t += char('0' + rng() % 10);
        return t;
    };
    int buoni = 0, veloci = 0;
    for (int giro = 0; giro < 20000; ++giro) {
        QByteArray t;
        if (rng() % 4 == 0)
            t += '-';
        t += cifre(int(rng() % 9));
        if (rng() % 2 == 0)
            t += ',' + cifre(int(rng() % 4));
        // In about a quarter of the values one character is replaced by one of nine others, which
        // gives faults in the middle of a text that is otherwise good. Two of them are bytes that
        // Latin-1 reads as a superscript two and a no-break space; neither counts as a digit or as
        // padding.
        if (rng() % 4 == 0 && !t.isEmpty())
            t[int(rng() % unsigned(t.size()))] = "A. ,-+0\xB2\xA0"[rng() % 9];
        // The longest text built above has 13 characters: a sign, eight digits, a comma and three
        // decimals. The limit keeps the padding below from going negative should the pieces grow.
        t = t.left(16);
        // The blanks in front, from 0 to all that are free. With 13 characters there are three
        // free places, so the draw is 0 to 3 and the rest goes behind.
        const int prima = int(rng() % unsigned(17 - t.size()));
        const QByteArray valore = QByteArray(prima, ' ') + t + QByteArray(16 - prima - t.size(), ' ');
        ASSERT_EQ(valore.size(), 16);
        for (const auto &[genere, forma] : forme) {
            // A value of blanks alone becomes empty here and fits none of the four patterns, since
            // each asks for at least one digit.
            const bool atteso = forma.match(QString::fromLatin1(valore.trimmed())).hasMatch();
            EXPECT_EQ(!valoreFuoriGenere(genere, valore), atteso) << int(genere) << " '" << valore.constData() << "'";
            // The two functions are held to the same pattern: one gives a reason when the value is
            // wrong, the other a plain yes or no. Changing the rule of one without the other fails
            // here.
            EXPECT_EQ(valoreDelGenere(genere, valore), atteso) << int(genere) << " '" << valore.constData() << "'";
            if (valoreDelGenere(genere, valore)) {
                EXPECT_TRUE(atteso) << int(genere) << " '" << valore.constData() << "'";
                ++veloci;
            }
            // Counts over values and kinds together, up to 80000 verdicts. The same value can
            // count more than once: 2002 fits all four kinds.
            buoni += atteso;
        }
    }
    // Most good values are told at once; the bad ones were many too.
    EXPECT_GT(buoni, 10000);
    // The lower and upper bounds together make sure that the seed gives plenty of good and of bad
    // values.
    EXPECT_LT(buoni, 60000);
    EXPECT_GT(veloci, buoni * 9 / 10);
}
