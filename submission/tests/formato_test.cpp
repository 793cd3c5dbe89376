// Records A and Z: the three kinds of sender, the presenting company, the
// export head and the per-kind counts of the tail.
#include "platform/win1252.h"
#include "submission/codificatore.h"
#include "submission/formato.h"

#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::invio;
using test::q;

namespace {

// Expected blanks are given by their count, so the widths in a comparison can be added up and
// checked against the positions: 1 + 14 + 5 + 2 make the 22 characters at the head of record A.
QString spazi(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The tests on record A share an archive filled in SetUp with senders 001, 002 and 003, one for
// each value of FORN_1, and with company 007. GoogleTest builds the fixture anew for each test, so
// a row changed in one is not seen by the next.
class RecordA : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The birth date is stored year first and the postcode has three digits, so the record
        // shows both the reordering and the filling with zeros.
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"),
                   {{"CODFORNITORE", "001"}, {"FORN_1", "1"}, {"FORN_2", "Rossi"}, {"FORN_3", "Mario"}, {"FORN_4", "M"},
                    {"FORN_5", "19650302"}, {"FORN_6", "Roma"}, {"FORN_7", "RM"}, {"FORN_8", "Bologna"}, {"FORN_9", "BO"},
                    {"FORN_10", "Via Dante 1"}, {"FORN_11", "123"}, {"FORN_25", "RSSMRA65C02H501X"}});
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"),
                   {{"CODFORNITORE", "002"}, {"FORN_1", "2"}, {"FORN_12", "Studio Bianchi srl"}, {"FORN_13", "Milano"},
                    {"FORN_14", "MI"}, {"FORN_15", "Corso Como 5"}, {"FORN_16", "20154"}, {"FORN_17", "Pavia"},
                    {"FORN_18", "PV"}, {"FORN_19", "Via Roma 2"}, {"FORN_20", "27100"}, {"FORN_25", "01234567890"}});
        // Parma, which the blank template lacks, is in the provinces of
        // an installed archive.
        a.aggiungi(QStringLiteral("TABMIN_PROV"), {{"CODprov", "PR"}, {"DESCPROV", "Parma"}});
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"),
                   {{"CODFORNITORE", "003"}, {"FORN_1", "3"}, {"FORN_21", "Parma"}, {"FORN_22", "PR"},
                    {"FORN_23", "Borgo Felino 3"}, {"FORN_24", "43121"}, {"FORN_25", "98765432109"}});
        // The company is found by code and fiscal code together. The tests pass its code as "7",
        // which has to match the stored "007".
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "007"}, {"CFD", "VRDLGU70A01F205Z"}, {"FR_3", "Verdi spa"}});
    }

    // Writes a record A and checks what does not depend on the kind of sender: the head, the
    // closing letter and the fixed zeros and blanks before it. The tests then compare the
    // positions that differ. The company code "000" stands for no presenting company.
    QString recordA(const char *codice, const char *tipo = "01", const char *azienda = "000", const char *cf = "",
                    int esportazione = 0)
    {
        MittenteInvio m;
        m.FlagEsportazione = esportazione;
        m.TipoFornitore = q(tipo);
        m.codiceFornitore = q(codice);
        m.codiceAzienda = q(azienda);
        m.cfAzienda = q(cf);
        CodiciDelleTabelle codici(a.db());
        // Decoded from a one-byte character set, so an index into the string is also the byte's
        // offset in the record.
        const QString r = decodificaWin1252(SCRIVI_RECORD_A(a.db(), m, codici));
        EXPECT_EQ(r.size(), kLunghezzaRecord);
        // The type fills two digits whatever its length on input: "3" comes out as "03".
        EXPECT_EQ(r.left(22), QStringLiteral("A") + spazi(14) + QStringLiteral("77S03") + padLeftZeros(q(tipo), 2));
        EXPECT_EQ(r.at(1897), QLatin1Char('A'));
        // Here `mid` counts from 0, unlike `pos`: offset 521 is position 522, right after the last
        // postcode.
        EXPECT_EQ(r.mid(521, 8), QStringLiteral("00000000"));
        EXPECT_EQ(r.mid(529, 1368), spazi(1368));
        return r;
    }

    // Positions from..to (1-based) of a record.
    static QString pos(const QString &r, int da, int a) { return r.mid(da - 1, a - da + 1); }

    test::ArchivioDiProva a;
};

TEST_F(RecordA, PersonaFisicaConLaDataDiNascitaGiornoMeseAnno)
{
    const QString r = recordA("1");
    EXPECT_EQ(pos(r, 23, 38), QStringLiteral("RSSMRA65C02H501X"));
    EXPECT_EQ(pos(r, 39, 62), QStringLiteral("ROSSI") + spazi(19));
    EXPECT_EQ(pos(r, 63, 82), QStringLiteral("MARIO") + spazi(15));
    EXPECT_EQ(pos(r, 83, 83), QStringLiteral("M"));
    // Stored as 19650302, written day, month, year.
    EXPECT_EQ(pos(r, 84, 91), QStringLiteral("02031965"));
    EXPECT_EQ(pos(r, 92, 131).trimmed(), QStringLiteral("ROMA"));
    EXPECT_EQ(pos(r, 174, 175), QStringLiteral("BO"));
    EXPECT_EQ(pos(r, 211, 215), QStringLiteral("00123"));
    // The other groups keep their blanks and zeros.
    EXPECT_EQ(pos(r, 216, 352), spazi(137));
    // Postcodes of the groups this sender does not use are zeros, while the text around them is
    // blank.
    EXPECT_EQ(pos(r, 353, 357), QStringLiteral("00000"));
    EXPECT_EQ(pos(r, 517, 521), QStringLiteral("00000"));
}

TEST_F(RecordA, PersonaGiuridicaECaf)
{
    const QString g = recordA("002", "09");
    // A code of 11 digits is left-aligned in the 16 positions, with five blanks after it.
    EXPECT_EQ(pos(g, 23, 38), QStringLiteral("01234567890     "));
    EXPECT_EQ(pos(g, 39, 83), spazi(45));
    // The birth date is a numeric field: without one it holds eight zeros, not blanks.
    EXPECT_EQ(pos(g, 84, 91), QStringLiteral("00000000"));
    EXPECT_EQ(pos(g, 92, 210), spazi(119));
    EXPECT_EQ(pos(g, 211, 215), QStringLiteral("00000"));
    EXPECT_EQ(pos(g, 216, 275).trimmed(), QStringLiteral("STUDIO BIANCHI SRL"));
    EXPECT_EQ(pos(g, 353, 357), QStringLiteral("20154"));
    EXPECT_EQ(pos(g, 398, 399), QStringLiteral("PV"));
    EXPECT_EQ(pos(g, 435, 439), QStringLiteral("27100"));

    const QString c = recordA("3", "3");
    // The third kind leaves the whole second group empty, so its zeros can be counted: two
    // postcodes of five digits make 10. A text or a province written there by mistake could pass
    // this count, a digit 0 could not.
    EXPECT_EQ(pos(c, 216, 439).count(QLatin1Char('0')), 10);   // only the two postcodes
    EXPECT_EQ(pos(c, 440, 479).trimmed(), QStringLiteral("PARMA"));
    EXPECT_EQ(pos(c, 482, 516).trimmed(), QStringLiteral("BORGO FELINO 3"));
    EXPECT_EQ(pos(c, 517, 521), QStringLiteral("43121"));
}

// A sender or a presenting company the archive does not hold (deleted or
// re-keyed by another workstation after it was chosen) is refused by name:
// never a record A with a blank code and name.
TEST_F(RecordA, FornitoreOAziendaPresentatriceAssentiRifiutati)
{
    struct Caso {
        const char *fornitore, *azienda, *cf;
        AssenteInArchivio::Cosa cosa;
        const char *nominato;
    };
    // The sender "000" is not in the archive either, yet the second case must name the company:
    // with a presenting company given, "000" is not reported as a missing sender.
    const Caso casi[] = {
        {"009", "000", "", AssenteInArchivio::Fornitore, "Fornitore 009 non trovato in archivio"},
        {"000", "8", "VRDLGU70A01F205Z", AssenteInArchivio::AziendaPresentatrice,
         "Azienda presentatrice 008 VRDLGU70A01F205Z non trovata in archivio"},
        // The company still there under another fiscal code.
        {"001", "7", "RSSMRA65C02H501X", AssenteInArchivio::AziendaPresentatrice,
         "Azienda presentatrice 007 RSSMRA65C02H501X non trovata in archivio"},
    };
    for (const Caso &k : casi) {
        MittenteInvio m;
        m.TipoFornitore = q("01");
        m.codiceFornitore = q(k.fornitore);
        m.codiceAzienda = q(k.azienda);
        m.cfAzienda = q(k.cf);
        CodiciDelleTabelle codici(a.db());
        try {
            SCRIVI_RECORD_A(a.db(), m, codici);
            // Reached when nothing was thrown. The failure is recorded without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << k.fornitore << " " << k.azienda << ": record A scritto";
        } catch (const AssenteInArchivio &e) {
            EXPECT_EQ(e.cosa(), k.cosa);
            EXPECT_TRUE(e.testo().contains(q(k.nominato))) << e.testo().toStdString();
            EXPECT_TRUE(e.testo().contains(q("Nessun file generato"))) << e.testo().toStdString();
        }
    }
}

// The fiscal code record A carries, the sender's or the presenting
// company's, has the form of one: another stops the record, naming it.
TEST_F(RecordA, UnCodiceFiscaleSenzaLaFormaDiUnoFermaIlRecord)
{
    struct Caso {
        const char *fornitore, *azienda, *cf;
        const char *sql;
        const char *nominato;
    };
    // For the company, the same malformed code goes into the archive and into the request.
    // Otherwise the row would not be found and the record would stop for a missing company, before
    // the form of the code mattered. The quote is doubled in the SQL text alone.
    const Caso casi[] = {
        {"000", "7", "VRDLGU70A01F2'5Z", "UPDATE FRONTESPIZIO SET CFD = 'VRDLGU70A01F2''5Z' WHERE CODAZI = '007'",
         "Il codice fiscale 'VRDLGU70A01F2'5Z' dell'azienda presentatrice 007 non e' un codice fiscale"},
        {"000", "7", "VRD", "UPDATE FRONTESPIZIO SET CFD = 'VRD' WHERE CODAZI = '007'",
         "Il codice fiscale 'VRD' dell'azienda presentatrice 007 non e' un codice fiscale: ha 3 caratteri invece di 16"},
        {"002", "000", "", "UPDATE ANAFORNMAGNETICO SET FORN_25 = '1111111111A' WHERE CODFORNITORE = '002'",
         "Il valore '1111111111A' del campo FORN_25 non e' un codice fiscale"},
        {"001", "000", "", "UPDATE ANAFORNMAGNETICO SET FORN_25 = 'RSSMRA65 02H501X' WHERE CODFORNITORE = '001'",
         "Il valore 'RSSMRA65 02H501X' del campo FORN_25 non e' un codice fiscale"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nominato);
        // Undone when the case ends.
        db::Transaction t(a.db());
        a.db().execute(QString::fromLatin1(k.sql));
        MittenteInvio m;
        m.TipoFornitore = q("01");
        m.codiceFornitore = q(k.fornitore);
        m.codiceAzienda = q(k.azienda);
        m.cfAzienda = q(k.cf);
        CodiciDelleTabelle codici(a.db());
        try {
            SCRIVI_RECORD_A(a.db(), m, codici);
            ADD_FAILURE() << "record A scritto";
        } catch (const ErroreCodifica &e) {
            // Sender and company give the same error number; the description tells which code was
            // refused.
            EXPECT_EQ(e.numero(), ErrValoreNonAmmesso);
            EXPECT_TRUE(e.descrizione().contains(q(k.nominato))) << e.descrizione().toStdString();
        }
    }
}

TEST_F(RecordA, AziendaPresentatriceEdEsportazione)
{

    // The presenting company's code replaces the sender's.
    const QString azienda = recordA("001", "01", "7", "VRDLGU70A01F205Z");
    EXPECT_EQ(pos(azienda, 23, 38), QStringLiteral("VRDLGU70A01F205Z"));
    // The name still comes from sender 001: the company replaces the code and nothing of the name.
    EXPECT_EQ(pos(azienda, 39, 43), QStringLiteral("ROSSI"));

    const QString esportazione = recordA("001", "00", "7", "VRDLGU70A01F205Z", 1);
    // With the export flag, the sender and company passed are ignored: positions 23 to 215 hold 61
    // blanks, 8 zeros for the date, 119 blanks and 5 zeros for the postcode, 193 in all.
    EXPECT_EQ(pos(esportazione, 23, 215), spazi(61) + QStringLiteral("00000000") + spazi(119) + QStringLiteral("00000"));
}

TEST(RecordZ, ContaOgniTipoDelFile)
{
    ContatoriRecord c;
    // One B, two E, one F, three G and one H are counted; A, Z, X and "?" must leave the counters
    // alone.
    for (QChar t : QStringLiteral("BEEFGGGHAZX?"))
        c.conta(t);
    const QString z = decodificaWin1252(SCRIVI_RECORD_Z(c));
    ASSERT_EQ(z.size(), kLunghezzaRecord);
    // Five counters of nine digits follow the 14 blanks, in the order B, E, F, G, H: 1 + 14 + 45
    // make the 60 characters compared.
    EXPECT_EQ(z.left(60), QStringLiteral("Z") + spazi(14) +
                              QStringLiteral("000000001000000002000000001000000003000000001"));
    EXPECT_EQ(z.mid(60, 1837), spazi(1837));
    EXPECT_EQ(z.at(1897), QLatin1Char('A'));
    // Fresh counters start from zero and are written as digits, not left blank.
    EXPECT_EQ(decodificaWin1252(SCRIVI_RECORD_Z(ContatoriRecord())).mid(15, 45), QString(45, QLatin1Char('0')));
}

} // namespace
