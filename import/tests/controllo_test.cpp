// The check before writing: a malformed export file ends in a message that
// names the file, the record, the field and its positions; nothing is
// written and every export file stays.
#include "filediprova.h"

#include "import/caselle.h"
#include "shared/controllovalori.h"
#include "shared/numbers.h"

#include "testsupport/dichiarazioniuniche.h"
#include "testsupport/fotografia.h"

using namespace kv;
using namespace kv::test;

namespace {

// One row of the table below: prepara alters the good files, the archive or both before the run,
// and messaggio is the piece of text the refusal has to contain. The loop reads messaggio as
// Latin-1 and looks for it inside the whole message, so a row pins its own fault and leaves
// whatever stands around it free.
struct CasoMalformato {
    const char *nome;
    std::function<void(Files &, ArchivioDiProva &)> prepara;
    const char *messaggio;
};

// The starting point of the tests: one small declaration, company 001 with its certifications,
// payees, agent and fee. Most rows below spoil one thing in it. Their messages count records from
// what stands here: ANAGPERC.TXT has 2 records, so one appended to it is record 3, and one
// appended to SOSTITUT.TXT is record 2. A record added here shifts those numbers and the expected
// texts with them.
Files fileBuoni()
{
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    // The two calls leave two records in QUADIP1.TXT and two in QUADIP2.TXT, which have to stay
    // equal in number. The rows on a missing and an extra record start from that: taking 928 bytes
    // off QUADIP2.TXT removes exactly one record and leaves 1 against 2, and adding one makes 3
    // against 2.
    certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", "BNCLGUZZZZZZZZZZ");
    certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", "VRDGPPZZZZZZZZZZ");
    // The two payees are the ones the certifications above name, written one after the other with
    // nothing between them: records are found by their length, not by line ends.
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ").dati() +
                        RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "VRDGPPZZZZZZZZZZ").dati();
    // The agent has a company code of its own, 005, and ASOST_10 ties it to declarant 001. Several
    // rows below hang on this pair: they give 005 to somebody else, or tie the same agent to
    // another company.
    f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "005").metti("CFS", "AGENTEZZZZZZZZZZ").metti("ASOST_10", "001");
    f["ANAGPARC.TXT"] = RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "PRCSTDZZZZZZZZZZ");
    // The fee joins declarant 001 to the payee of ANAGPARC.TXT just above. The amount has a
    // decimal comma and two decimals, the form that the rows on '100,001' and '12.50' depart from.
    f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("CFP", "PRCSTDZZZZZZZZZZ").mettiDestra("LAUT_4", "100,00");
    return f;
}

// Declarant 007 with its agent 008, and declarant 008 in the same files.
void agenteDi007ConDichiarante008(Files &f)
{
    // Company 008 has to be the second record: the messages of the two rows that use this function
    // end in "FRONTE.TXT, record 2".
    f["FRONTE.TXT"] = fronte("007", "RSSMRAZZZZZZZZZZ").dati() + fronte("008", "VRDLCUZZZZZZZZZZ").dati();
    // The agent of 007 takes 008 as its own code, the code the second cover page already claims.
    // ASOST_10 says who declares for the agent, CODAZI which code its data go under, and it is
    // CODAZI that clashes.
    f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "008").metti("CFS", "AGENTE8ZZZZZZZZZ").metti("ASOST_10", "007");
}

// Company 008 in the archive, with a payee entered by hand.
void ditta008(ArchivioDiProva &a)
{
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "008"}, {"CFD", "VRDLCUZZZZZZZZZZ"}});
    // The payee stands for the data that would be lost if an agent's import were let in under code
    // 008. The comparison of the archive before and after the run is what would show the loss.
    a.aggiungi("PERCETTORI", {{"CODAZI", "008"}, {"CFP", "A MANO"}, {"PERC_1", "BIANCHI"}});
}

// The fixture adds nothing of its own; the archive a and the helpers importa and scrivi come from
// the base. Tests that go through a table build a local ArchivioDiProva for each case instead, so
// that rows put in for one case can't reach the next.
class Controllo : public ImportDiProva {};

// Finds the layout of an export file by its exact name, case included, and gives nullptr when no
// layout has it. Both callers assert on the result before using it, so a file name without a
// layout stops the test there.
const Tracciato *tracciatoDelFile(const QString &nome)
{
    for (const Tracciato *t : tuttiITracciati())
        if (QLatin1String(t->file) == nome)
            return t;
    return nullptr;
}

TEST_F(Controllo, MalformedFilesEndInTheirMessageWithNothingWritten)
{
    // Positions in the messages count from 1 and include both ends: 221-234 is a field of 14
    // characters, 56-56 a field of one. Moving a field in its layout therefore changes the texts
    // here too.
    const std::vector<CasoMalformato> casi{
        {"line ends after each record",
         [](Files &f, ArchivioDiProva &) {
             // Records follow one another without separators, so the two bytes after the first one
             // become the start of the second. Record 2 then opens with 0D 0A, and its first
             // field, CODAZI, is the one named.
             f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ").dati() + "\r\n" + fronte("002", "VRDLCUZZZZZZZZZZ").dati() + "\r\n";
         },
         "FRONTE.TXT, record 2, campo CODAZI (posizioni 1-3): carattere di controllo (0D esadecimale)"},
        {"letters in an amount",
         [](Files &f, ArchivioDiProva &) {
             // The first record is left without a fault so that the message has to count up to
             // record 2 rather than name the first one it meets.
             f["QUADIP3.TXT"] = RecordDiProva(tracciatoQuadip3()).dati() + RecordDiProva(tracciatoQuadip3()).mettiDestra("LDIP3_29", "ABC").dati();
         },
         "QUADIP3.TXT, record 2, campo LDIP3_29 (posizioni 221-234): 'ABC' non e' un importo"},
        {"an amount beyond the cent",
         [](Files &f, ArchivioDiProva &) {
             // A third decimal is refused, not rounded to 100,00: a rounded amount would enter the
             // archive different from the one exported, with no sign of it.
             f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).mettiDestra("LAUT_4", "100,001");
         },
         "PARCELLE.TXT, record 1, campo LAUT_4 (posizioni 62-75): '100,001' ha piu' di due decimali: il file porta i "
         "centesimi"},
        {"a point as decimal separator",
         [](Files &f, ArchivioDiProva &) {
             f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).mettiDestra("LAUT_4", "12.50");
         },
         "PARCELLE.TXT, record 1, campo LAUT_4 (posizioni 62-75): '12.50' non e' un importo"},
        // Values the entry screens refuse ("Data errata", a year or a code
        // not of its list) refuse the run as a malformed amount does.
        {"a fee payee born on 31 April",
         [](Files &f, ArchivioDiProva &) {
             // Dates are written year, month, day: 19700431 is the 31st of April, a month of 30
             // days. The digits and the month are fine, so a check of those alone would let it
             // through.
             f["ANAGPARC.TXT"] = RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "PRCPRCZZZZZZZZZZ").metti("APARC_4", "19700431");
         },
         "ANAGPARC.TXT, record 1, campo APARC_4 (posizioni 68-75): '19700431' non e' una data"},
        {"a payee's birth date with letters",
         [](Files &f, ArchivioDiProva &) {
             f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ").metti("PERC_4", "1970AB01");
         },
         "ANAGPERC.TXT, record 1, campo PERC_4 (posizioni 65-72): '1970AB01' non e' una data"},
        {"29 February of a year that has none",
         [](Files &f, ArchivioDiProva &) {
             // 2003 does not divide by 4, so its February ends on the 28th. The day has to be
             // checked against the month and the year together.
             f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ").metti("PERC_4", "20030229");
         },
         "ANAGPERC.TXT, record 1, campo PERC_4 (posizioni 65-72): '20030229' non e' una data"},
        {"a linked agent born in month 13",
         [](Files &f, ArchivioDiProva &) {
             f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "002").metti("CFS", "VRDGNNZZZZZZZZZZ").metti("ASOST_10", "001").metti("ASOST_4", "20021345");
         },
         "SOSTITUT.TXT, record 1, campo ASOST_4 (posizioni 71-78): '20021345' non e' una data"},
        {"letters in a fee's year",
         [](Files &f, ArchivioDiProva &) {
             // LAUT_1 is given a code of its list because it stands at position 56, before LAUT_2
             // at 57-60. The first field at fault is the one named, so a bad LAUT_1 would hide the
             // year this row is about.
             f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("LAUT_1", "A").metti("LAUT_2", "20AB");
         },
         "PARCELLE.TXT, record 1, campo LAUT_2 (posizioni 57-60): '20AB' non e' un anno"},
        {"a causale not of its list",
         [](Files &f, ArchivioDiProva &) {
             // The reverse of the row above: the year is good, and the one-letter code in LAUT_1
             // is the fault.
             f["PARCELLE.TXT"] = RecordDiProva(tracciatoParcelle()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("LAUT_1", "J").metti("LAUT_2", "2002");
         },
         "PARCELLE.TXT, record 1, campo LAUT_1 (posizioni 56-56): 'J' non e' un codice ammesso"},
        {"a payee's sex that is neither M nor F",
         [](Files &f, ArchivioDiProva &) {
             f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ").metti("PERC_3", "X");
         },
         "ANAGPERC.TXT, record 1, campo PERC_3 (posizioni 64-64): 'X' non e' un sesso (M o F)"},
        {"a period of month 13",
         [](Files &f, ArchivioDiProva &) {
             // The period is year then month, so 200213 reads as month 13 of 2002.
             f["QUADST.TXT"] = RecordDiProva(tracciatoQuadst()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("CFS", "RSSMRAZZZZZZZZZZ").metti("ST_1", "200213");
         },
         "QUADST.TXT, record 1, campo ST_1 (posizioni 40-45): '200213' non e' un mese/anno"},
        {"two fields at fault in one record: the first of the layout is named",
         [](Files &f, ArchivioDiProva &) {
             // Both ST_1, a period, and ST_5, an amount, are wrong. The expected text is the one
             // for ST_1, which comes first in the layout, so the result doesn't depend on which
             // kind of check runs first.
             f["QUADST.TXT"] = RecordDiProva(tracciatoQuadst()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("CFS", "RSSMRAZZZZZZZZZZ").metti("ST_1", "200213").mettiDestra("ST_5", "ABC");
         },
         "QUADST.TXT, record 1, campo ST_1 (posizioni 40-45): '200213' non e' un mese/anno"},
        {"a field at fault in the second record, past the record's first 64 bytes",
         [](Files &f, ArchivioDiProva &) {
             f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ").dati()
                 + RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "RSSMRAZZZZZZZZZZ").metti("PERC_4", "20030229").dati();
         },
         "ANAGPERC.TXT, record 2, campo PERC_4 (posizioni 65-72): '20030229' non e' una data"},
        {"QUADIP2 one record short",
         [](Files &f, ArchivioDiProva &) { f["QUADIP2.TXT"].chop(928); },
         "QUADIP2.TXT, record 2: manca (QUADIP1.TXT ha 2 record, QUADIP2.TXT ne ha 1)"},
        {"QUADIP2 one record long",
         [](Files &f, ArchivioDiProva &) { f["QUADIP2.TXT"] += RecordDiProva(tracciatoQuadip2()).dati(); },
         "QUADIP2.TXT, record 3: in piu' (QUADIP1.TXT ha 2 record, QUADIP2.TXT ne ha 3)"},
        {"a byte Windows-1252 leaves undefined",
         [](Files &f, ArchivioDiProva &) {
             // Position 21 falls inside PERC_1, which takes 20-43. The message names the field and
             // its positions, not the single byte, and gives the byte's value in hexadecimal
             // because there is no character to show for it.
             f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CFP", "BNCLGUZZZZZZZZZZ").byte(21, QByteArray("\x81", 1));
         },
         "ANAGPERC.TXT, record 1, campo PERC_1 (posizioni 20-43): carattere non previsto dalla codifica Windows-1252 (81 esadecimale)"},
        {"a UTF-8 capital A grave",
         [](Files &f, ArchivioDiProva &) {
             // Read one at a time, C3 and 80 are both valid Windows-1252 characters, so a check
             // for undefined bytes alone would store two wrong letters in place of one. The pair
             // has to be recognised as UTF-8 and refused under that name.
             f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).byte(25, QByteArray("\xC3\x80"));
         },
         "SOSTITUT.TXT, record 1, campo ASOST_1 (posizioni 20-49): carattere UTF-8 (C3 80 esadecimale)"},
        {"a control byte where no field is read",
         [](Files &f, ArchivioDiProva &) { f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ").byte(800, QByteArray("\t")); },
         "FRONTE.TXT, record 1, posizione 800 (non letta): carattere di controllo (09 esadecimale)"},
        {"letters in a whole-number field",
         [](Files &f, ArchivioDiProva &) {
             // The second record is there to keep QUADIP1.TXT at two, level with QUADIP2.TXT. With
             // one record the files would differ in number as well, and the row would hold two
             // faults.
             f["QUADIP1.TXT"] = RecordDiProva(tracciatoQuadip1()).metti("LDIP1_56", "AB").dati() + RecordDiProva(tracciatoQuadip1()).dati();
         },
         "QUADIP1.TXT, record 1, campo LDIP1_56 (posizioni 754-757): 'AB' non e' un numero intero"},
        {"a company code of a cover page of another fiscal code",
         [](Files &, ArchivioDiProva &a) {
             // The archive already has company 001 under another fiscal code, while the files
             // bring 001 for RSSMRAZZZZZZZZZZ. Same code and different holder is a clash; the same
             // code with the same holder is an ordinary import again.
             a.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", "ALTROZZZZZZZZZZZ"}});
         },
         "FRONTE.TXT, record 1, campo CODAZI (posizioni 1-3): '001' e' gia' il codice azienda del frontespizio di codice fiscale ALTROZZZZZZZZZZZ"},
        {"a company code of a linked agent of another declaration",
         [](Files &, ArchivioDiProva &a) {
             // Here the holder of 001 is no declarant but an agent, tied to company 009. Company
             // codes are shared between cover pages and agents, so a new cover page has to be
             // compared with both.
             a.aggiungi("FRONTESPIZIO", {{"CODAZI", "009"}, {"CFD", "NOVEZZZZZZZZZZZZ"}});
             a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "001"}, {"CFS", "AGENTE2ZZZZZZZZZ"}, {"ASOST_10", "009"}});
         },
         "FRONTE.TXT, record 1, campo CODAZI (posizioni 1-3): '001' e' gia' il codice azienda del sostituto AGENTE2ZZZZZZZZZ collegato alla ditta 009"},
        {"one company code for two fiscal codes in the file",
         [](Files &f, ArchivioDiProva &) { f["FRONTE.TXT"] += fronte(" 1", "ALTROZZZZZZZZZZZ").dati(); },
         "FRONTE.TXT, record 2, campo CODAZI (posizioni 1-3): '001' e' gia' il codice azienda del record 1, di codice fiscale RSSMRAZZZZZZZZZZ"},
        {"a fiscal code of a cover page under another company code",
         [](Files &, ArchivioDiProva &a) {
             // The stored fiscal code has trailing blanks and still counts as the same one: the
             // comparison ignores the padding. Without that, 001 would come in as a second
             // declaration of the fiscal code that 009 already has.
             a.aggiungi("FRONTESPIZIO", {{"CODAZI", "009"}, {"CFD", "RSSMRAZZZZZZZZZZ          "}});
         },
         "FRONTE.TXT, record 1, campo CFD (posizioni 4-19): 'RSSMRAZZZZZZZZZZ' e' gia' il codice fiscale del frontespizio di codice azienda 009."},
        {"one fiscal code under two company codes in the file",
         [](Files &f, ArchivioDiProva &) { f["FRONTE.TXT"] += fronte("002", "RSSMRAZZZZZZZZZZ").dati(); },
         "FRONTE.TXT, record 2, campo CFD (posizioni 4-19): 'RSSMRAZZZZZZZZZZ' e' gia' il codice fiscale del record 1, di codice azienda 001."},
        // A linked agent's code is another company's: a later import of its
        // declarant alone would delete the other company's payees.
        {"an agent given the code of another declarant of the files",
         [](Files &f, ArchivioDiProva &) { agenteDi007ConDichiarante008(f); },
         "SOSTITUT.TXT, record 1, campo CODAZI (posizioni 1-3): '008' e' gia' il codice azienda del frontespizio di codice fiscale "
         "VRDLCUZZZZZZZZZZ (FRONTE.TXT, record 2)."},
        {"the same, with the other company in the archive",
         [](Files &f, ArchivioDiProva &a) {
             // Company 008 is now both in the files and in the archive. The expected text is that
             // of the row above, pointing to the record of the file, so the holder in the files is
             // named ahead of the one in the archive.
             agenteDi007ConDichiarante008(f);
             ditta008(a);
         },
         "SOSTITUT.TXT, record 1, campo CODAZI (posizioni 1-3): '008' e' gia' il codice azienda del frontespizio di codice fiscale "
         "VRDLCUZZZZZZZZZZ (FRONTE.TXT, record 2)."},
        {"an agent given the code of a cover page in the archive",
         [](Files &f, ArchivioDiProva &a) {
             // FRONTE.TXT brings 007 alone, so 008 is known from the archive only and the message
             // ends without naming a record of the file.
             f["FRONTE.TXT"] = fronte("007", "RSSMRAZZZZZZZZZZ");
             // The codes are written "8" and "7" on purpose: they are brought to three digits
             // before being compared, and the message shows '008'. Compared as written, "8" would
             // not meet the 008 of the archive.
             f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "8").metti("CFS", "AGENTE8ZZZZZZZZZ").metti("ASOST_10", "7");
             ditta008(a);
         },
         "SOSTITUT.TXT, record 1, campo CODAZI (posizioni 1-3): '008' e' gia' il codice azienda del frontespizio di codice fiscale VRDLCUZZZZZZZZZZ."},
        {"an agent given the code of an agent of another declaration in the archive",
         [](Files &, ArchivioDiProva &a) {
             a.aggiungi("FRONTESPIZIO", {{"CODAZI", "009"}, {"CFD", "NOVEZZZZZZZZZZZZ"}});
             // ASOST_1 is filled in so that the message can show the agent's name in brackets
             // after its fiscal code. The next row leaves it out, and there the brackets go too.
             a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "005"}, {"CFS", "ALTROAGZZZZZZZZZ"}, {"ASOST_10", "009"}, {"ASOST_1", "ALTRA SPA"}});
         },
         "SOSTITUT.TXT, record 1, campo CODAZI (posizioni 1-3): '005' e' gia' il codice azienda del sostituto ALTROAGZZZZZZZZZ (ALTRA SPA), "
         "collegato alla dichiarazione della ditta 009: per importarlo eliminare prima il sostituto da quella dichiarazione."},
        {"the file's agent already linked to another declaration in the archive",
         [](Files &, ArchivioDiProva &a) {
             a.aggiungi("FRONTESPIZIO", {{"CODAZI", "009"}, {"CFD", "NOVEZZZZZZZZZZZZ"}});
             // Code and fiscal code are the same as in the file; the declarant alone differs, 009
             // in the archive and 001 in the file. That is enough for a refusal: an agent belongs
             // to one declaration, and the user has to remove it from the other first.
             a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "005"}, {"CFS", "AGENTEZZZZZZZZZZ"}, {"ASOST_10", "009"}});
         },
         "SOSTITUT.TXT, record 1, campo CODAZI (posizioni 1-3): '005' e' gia' il codice azienda del sostituto AGENTEZZZZZZZZZZ, "
         "collegato alla dichiarazione della ditta 009: per importarlo eliminare prima il sostituto da quella dichiarazione."},
        // Declarant 007 is not in the files, so its agents stay: a second
        // fiscal code under agent code 009 would share its payees.
        {"an agent's code under another fiscal code of the same declarant not imported again",
         [](Files &f, ArchivioDiProva &a) {
             a.aggiungi("FRONTESPIZIO", {{"CODAZI", "007"}, {"CFD", "DICH007ZZZZZZZZZ"}});
             a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "009"}, {"CFS", "SSS009ZZZZZZZZZZ"}, {"ASOST_10", "007"}, {"ASOST_1", "NOVEZZZZZZZZZZZZ SNC"}});
             f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "009").metti("CFS", "OTHER09ZZZZZZZZZ").metti("ASOST_10", "007");
         },
         "SOSTITUT.TXT, record 1, campo CODAZI (posizioni 1-3): '009' e' gia' il codice azienda del sostituto di codice fiscale SSS009ZZZZZZZZZZ "
         "(NOVEZZZZZZZZZZZZ SNC), collegato alla stessa ditta 007."},
        {"two agents with one code in the file",
         [](Files &f, ArchivioDiProva &) {
             // Same code and same declarant, but two fiscal codes: the payees filed under 005
             // could not be told apart.
             f["SOSTITUT.TXT"] += RecordDiProva(tracciatoSostituti()).metti("CODAZI", "005").metti("CFS", "ALTROAGZZZZZZZZZ").metti("ASOST_10", "001").dati();
         },
         "SOSTITUT.TXT, record 2, campo CODAZI (posizioni 1-3): '005' e' gia' il codice azienda del record 1, sostituto AGENTEZZZZZZZZZZ collegato alla ditta 001."},
        {"one agent under two declarants in the file",
         [](Files &f, ArchivioDiProva &) {
             // Same agent and same code under two declarants, 001 and 002. Being the same agent
             // doesn't make it acceptable.
             f["SOSTITUT.TXT"] += RecordDiProva(tracciatoSostituti()).metti("CODAZI", "005").metti("CFS", "AGENTEZZZZZZZZZZ").metti("ASOST_10", "002").dati();
         },
         "SOSTITUT.TXT, record 2, campo CODAZI (posizioni 1-3): '005' e' gia' il codice azienda del record 1, sostituto AGENTEZZZZZZZZZZ collegato alla ditta 001."},
    };
    for (const CasoMalformato &c : casi) {
        SCOPED_TRACE(c.nome);
        ArchivioDiProva archivio;
        // Another declaration, kept whatever the files hold.
        archivio.aggiungi("FRONTESPIZIO", {{"CODAZI", "099"}, {"CFD", "ALTRADICZZZZZZZZ"}});
        // A row of a second table for company 099, so that the comparison covers more of the
        // unrelated declaration than its cover page.
        archivio.aggiungi("QUADROSX", {{"CODAZI", "099"}, {"CFD", "ALTRADICZZZZZZZZ"}, {"SEQ", "001"}});
        Files f = fileBuoni();
        // Runs before the files are written and before the archive is recorded. Rows that prepara
        // adds to the archive are thus part of the state that must come out unchanged.
        c.prepara(f, archivio);
        // An ASSERT that fails inside a helper leaves the helper alone; this wrapper ends the test
        // as well, so the import never runs on a folder written by halves.
        ASSERT_NO_FATAL_FAILURE(scriviFile(archivio.cartella(), f));
        const QStringList prima = fotografia(archivio.db(), tabelleArchivio());
        Importazione imp(archivio.db(), archivio.cartella());
        const EsitoImport e = imp.esegui();
        EXPECT_FALSE(e.riuscito);
        EXPECT_TRUE(e.messaggio.contains(QString::fromLatin1(c.messaggio))) << e.messaggio.toStdString();
        // Every step must still be waiting to run. This tells a check made ahead of the writing
        // from a run that began, failed and was rolled back, which would leave the tables just as
        // equal.
        for (StatoPasso s : e.stati)
            EXPECT_EQ(s, StatoPasso::DaEseguire);
        EXPECT_EQ(fotografia(archivio.db(), tabelleArchivio()), prima);
        // The refused run must leave the exports in place, so that they can be corrected or
        // imported again. The count is taken from f after prepara, since some rows add a file that
        // the good set doesn't have.
        EXPECT_EQ(QDir(archivio.cartella()).entryList({QStringLiteral("*.TXT")}, QDir::Files).size(), qsizetype(f.size()));
    }
}

// An agent whose code no other company holds is imported; the company that
// later exports a cover page under that code is refused, so the agent's
// declarant never deletes its payees. Importing the same agent again under
// its own declarant is no clash.
// A fiscal code of the files has the form of one wherever it stands: a
// record holding a malformed one is refused naming file, record, field and
// value, and nothing is written.
TEST_F(Controllo, AMalformedFiscalCodeIsRefusedNamingItsField)
{
    // Narrower than the table type of the previous test: these cases touch the files and not the
    // archive, and a plain function pointer is enough because the lambdas capture nothing.
    struct Caso {
        const char *nome;
        void (*prepara)(Files &);
        const char *messaggio;
    };
    // The cases append to the good files, so the expected numbers are 2, or 3 for ANAGPERC.TXT,
    // which starts with two records. Where the length is wrong the message may also give the
    // count, as in "ha 6 caratteri invece di 16"; a code of 16 characters with a wrong one among
    // them is just called no fiscal code.
    const std::vector<Caso> casi = {
        {"a declarant's code with an apostrophe",
         [](Files &f) { f["FRONTE.TXT"] += fronte("002", "RSSMRA70A01H5'1S").dati(); },
         "FRONTE.TXT, record 2, campo CFD (posizioni 4-19): 'RSSMRA70A01H5'1S' non e' un codice fiscale"},
        {"an agent's code of 6 characters",
         [](Files &f) {
             f["SOSTITUT.TXT"] += RecordDiProva(tracciatoSostituti()).metti("CODAZI", "006").metti("CFS", "RSSMRA").metti("ASOST_10", "001").dati();
         },
         "SOSTITUT.TXT, record 2, campo CFS (posizioni 4-19): 'RSSMRA' non e' un codice fiscale: ha 6 caratteri invece di 16"},
        {"a payee's code with a blank inside",
         [](Files &f) {
             // The blank is the ninth of 16 characters. Trimming takes blanks off the ends only,
             // so the code keeps its full length and has to fail on its form.
             f["ANAGPERC.TXT"] += RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", "BNCLGU70 01H501S").dati();
         },
         "ANAGPERC.TXT, record 3, campo CFP (posizioni 4-19): 'BNCLGU70 01H501S' non e' un codice fiscale"},
        {"an heir's deceased with an apostrophe",
         [](Files &f) {
             // The payee's own code is well formed, so the fault lies in PERC_13, the code of the
             // deceased, where the apostrophe is the seventh character.
             f["ANAGPERC.TXT"] += RecordDiProva(tracciatoPercettori())
                                      .metti("CODAZI", "001")
                                      .metti("CFP", "NRIPLA80A01H501Z")
                                      .metti("PERC_11", "E")
                                      .metti("PERC_13", "BNCLGU'0A01H501S")
                                      .dati();
         },
         "ANAGPERC.TXT, record 3, campo PERC_13 (posizioni 174-189): 'BNCLGU'0A01H501S' non e' un codice fiscale"},
        {"a fee payee's code of 3 characters",
         [](Files &f) { f["ANAGPARC.TXT"] += RecordDiProva(tracciatoPercipientiParcelle()).metti("CFP", "P1Z").dati(); },
         "ANAGPARC.TXT, record 2, campo CFP (posizioni 1-16): 'P1Z' non e' un codice fiscale: ha 3 caratteri invece di 16"},
        {"a fee's declarant of 10 digits",
         [](Files &f) {
             f["PARCELLE.TXT"] += RecordDiProva(tracciatoParcelle()).metti("CODAZI", "001").metti("CFD", "0123456789").metti("CFP", "PRCSTDZZZZZZZZZZ").dati();
         },
         "PARCELLE.TXT, record 2, campo CFD (posizioni 4-19): '0123456789' non e' un codice fiscale"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ArchivioDiProva archivio;
        Files f = fileBuoni();
        c.prepara(f);
        ASSERT_NO_FATAL_FAILURE(scriviFile(archivio.cartella(), f));
        const QStringList prima = fotografia(archivio.db(), tabelleArchivio());
        Importazione imp(archivio.db(), archivio.cartella());
        const EsitoImport e = imp.esegui();
        EXPECT_FALSE(e.riuscito);
        EXPECT_TRUE(e.messaggio.contains(QString::fromLatin1(c.messaggio))) << e.messaggio.toStdString();
        EXPECT_EQ(fotografia(archivio.db(), tabelleArchivio()), prima);
    }
}

// Every fiscal code of every layout, the keys and the fields whose box holds
// one (found from the layouts and the catalogues, so a field added to them
// is here too): a malformed one is refused naming file, record, field and
// value, and nothing is written.
TEST_F(Controllo, EveryFiscalCodeOfTheLayoutsHasTheFormOfOne)
{
    // Collects the names of the fields the loop really tried. The list is checked at the end,
    // because a selection that matched nothing would otherwise run no case and pass.
    QStringList campi;
    for (const Tracciato *t : tuttiITracciati()) {
        // May be null for a layout without boxes. Otherwise it runs parallel to t->campi, entry i
        // belonging to field i, and a single entry can be null too; hence the two tests before a
        // box is used.
        const std::vector<const kv::Campo *> *caselle = caselleDi(*t);
        for (size_t i = 0; i < t->campi.size(); ++i) {
            const kv::import::Campo &c = t->campi[i];
            const kv::Campo *casella = caselle ? (*caselle)[i] : nullptr;
            // A field is taken if its conversion is that of a fiscal code or if its box holds one.
            // Position 0 is left out: positions count from 1, so such a field has no place in the
            // record where a bad value could be put.
            if (c.posizione == 0 || !(c.conversione == kv::import::Conversione::CodiceFiscale || (casella && campoCodiceFiscale(*casella))))
                continue;
            campi << QLatin1String(c.nome);
            // Four ways to be wrong: an apostrophe among 16 characters, a blank among 16, a code
            // of 3 characters, and ten digits followed by a letter.
            for (const char *errato : {"RSSMRA70A01H5'1S", "RSSMRA70 01H501S", "P1Z", "1111111111A"}) {
                // Cut to the width of the field, so that the value written and the value expected
                // in the message are the same. In a field of 16 nothing is lost.
                const QString v = QString::fromLatin1(errato).left(c.lunghezza);
                SCOPED_TRACE(std::string(t->file) + " " + c.nome + " " + errato);
                ArchivioDiProva archivio;
                Files f = fileBuoni();
                // The whole file becomes this one record, which is why the message expects record
                // 1. For a field of QUADIP1.TXT or QUADIP2.TXT this also makes the two files
                // differ in number, and the message must still name the field.
                f[QString::fromLatin1(t->file)] = RecordDiProva(*t).metti(c.nome, v).dati();
                ASSERT_NO_FATAL_FAILURE(scriviFile(archivio.cartella(), f));
                const QStringList prima = fotografia(archivio.db(), tabelleArchivio());
                Importazione imp(archivio.db(), archivio.cartella());
                const EsitoImport e = imp.esegui();
                EXPECT_FALSE(e.riuscito);
                // The last position is start plus length less one: CFD starts at 4 and is 16 long,
                // so it reads 4-19. The value is trimmed because the message quotes it without the
                // blanks around it.
                EXPECT_TRUE(e.messaggio.contains(QStringLiteral("%1, record 1, campo %2 (posizioni %3-%4): '%5' non e' un "
                                                                "codice fiscale")
                                                     .arg(QLatin1String(t->file), QLatin1String(c.nome))
                                                     .arg(c.posizione)
                                                     .arg(c.posizione + c.lunghezza - 1)
                                                     .arg(trimBlanks(v))))
                    << e.messaggio.toStdString();
                EXPECT_EQ(fotografia(archivio.db(), tabelleArchivio()), prima);
            }
        }
    }
    // The keys, the heir's deceased, the cover page's and the
    // certifications' codes (the files carry no code for the part of a
    // return sent apart).
    for (const char *n : {"CFD", "CFS", "CFP", "PERC_13", "FR_29", "FR_30", "FR_47", "FR_52", "LDIP1_37", "LDIP2_71",
                          "LDIP3_88", "LDIP4_63"})
        EXPECT_TRUE(campi.contains(QLatin1String(n))) << n;
}

TEST_F(Controllo, AnAgentsCodeStaysItsOwn)
{
    // Three runs on one archive: agent 008 comes in with its declarant 007, a cover page under 008
    // is refused, and the agent is imported again under 007. The order matters, since the second
    // and third runs need what the first one stored.
    Files f;
    f["FRONTE.TXT"] = fronte("007", "RSSMRAZZZZZZZZZZ");
    f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "008").metti("CFS", "AGENTE8ZZZZZZZZZ").metti("ASOST_10", "007");
    // The payee is filed under 008, the agent's code, not under 007. It is the row at risk if
    // another company were allowed to take 008.
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "008").metti("CFP", "DIPAG8ZZZZZZZZZZ");
    EsitoImport e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio;

    // A different fiscal code now claims 008 as a declarant. Nothing in this file is wrong in
    // itself; the clash is with the agent stored by the first run.
    scrivi({{"FRONTE.TXT", fronte("008", "VRDLCUZZZZZZZZZZ")}});
    const QStringList prima = fotografia(a.db(), tabelleArchivio());
    Importazione altra(a.db(), a.cartella());
    e = altra.esegui();
    EXPECT_FALSE(e.riuscito);
    // Stricter than the search used in the tables: the message has to open with this fault.
    EXPECT_TRUE(e.messaggio.startsWith("FRONTE.TXT, record 1, campo CODAZI (posizioni 1-3): '008' e' gia' il codice azienda del sostituto "
                                       "AGENTE8ZZZZZZZZZ collegato alla ditta 007."))
        << e.messaggio;
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), prima);
    // Clears the refused cover page before the next run. The assertion also shows that the refusal
    // left the file in the folder, since removing a missing file fails.
    ASSERT_TRUE(QFile::remove(a.cartella() + QStringLiteral("/FRONTE.TXT")));

    // f still holds the cover page of 007 and its agent; only the payee has changed, so the last
    // check can tell the new data from the old.
    f["ANAGPERC.TXT"] = RecordDiProva(tracciatoPercettori()).metti("CODAZI", "008").metti("CFP", "NUOVOZZZZZZZZZZZ");
    e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio;
    EXPECT_EQ(a.conta("ANAGSOSTITUTI"), 1);
    // The second argument is an SQL expression and the third the condition, here "1", true for any
    // row. With the count of 1 above, it shows that the agent was replaced and still belongs to
    // 007.
    EXPECT_EQ(a.campo("ANAGSOSTITUTI", "CODAZI || '|' || ASOST_10", "1").toText(), "008|007");
    // The cascade of 007 replaced its agent's payees with the file's.
    EXPECT_EQ(a.campo("PERCETTORI", "group_concat(CODAZI || '|' || trim(CFP))", "1").toText(), "008|NUOVOZZZZZZZZZZZ");
}

// Declarant 007 imported again loses its agents first: its agent code 009
// may come back under another fiscal code.
TEST_F(Controllo, AnAgentsCodeMayChangeFiscalCodeWithItsDeclarant)
{
    // The same archive as in the refused case of the table, where 009 is an agent of 007 under
    // another fiscal code. The difference is in the files: here they bring the cover page of 007.
    a.aggiungi("FRONTESPIZIO", {{"CODAZI", "007"}, {"CFD", "DICH007ZZZZZZZZZ"}});
    a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "009"}, {"CFS", "SSS009ZZZZZZZZZZ"}, {"ASOST_10", "007"}});
    Files f;
    f["FRONTE.TXT"] = fronte("007", "DICH007ZZZZZZZZZ");
    f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "009").metti("CFS", "OTHER09ZZZZZZZZZ").metti("ASOST_10", "007");
    const EsitoImport e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio;
    // group_concat joins all the agents into one string, so equality proves both that the new
    // fiscal code is there and that the old row is gone.
    EXPECT_EQ(a.campo("ANAGSOSTITUTI", "group_concat(CODAZI || '|' || trim(CFS))", "1").toText(), "009|OTHER09ZZZZZZZZZ");
}

// An archive that already holds two declarations of one fiscal code keeps
// them: importing one of the two again overwrites it, and adds no third.
TEST_F(Controllo, AnArchiveHoldingAFiscalCodeTwiceTakesEitherDeclarationAgain)
{
    {
        // No screen stores a fiscal code on a second cover page: an older
        // release's archive did.
        RigheFuoriRegola vecchio(a.db());
        // Two cover pages with one fiscal code, under 001 and 009. They are added while vecchio is
        // alive and committed before the block closes, so the import below runs without it.
        a.aggiungi("FRONTESPIZIO", {{"CODAZI", "001"}, {"CFD", "RSSMRAZZZZZZZZZZ"}});
        a.aggiungi("FRONTESPIZIO", {{"CODAZI", "009"}, {"CFD", "RSSMRAZZZZZZZZZZ"}});
        vecchio.commit();
    }
    // The files bring 001 for that fiscal code. With 009 alone in the archive this is refused, as
    // a row of the table shows; here 001 is already one of the two, so no further declaration of
    // the code is created.
    const EsitoImport e = importa(fileBuoni());
    ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 2);
    EXPECT_EQ(a.conta("QUADROLDIP1", "CODAZI = '001'"), 2);
    // The duplicate is still reported, once: the import neither merged the two declarations nor
    // removed one.
    EXPECT_EQ(dichiarazioniDoppie(a.db()), QStringList{"codice fiscale RSSMRAZZZZZZZZZZ"});
}

// The files as they are here import cleanly: the cases above fail by
// their own fault only.
TEST_F(Controllo, TheGoodFilesPass)
{
    const EsitoImport e = importa(fileBuoni());
    EXPECT_TRUE(e.riuscito) << e.messaggio.toStdString();
    EXPECT_EQ(a.conta("QUADROLDIP1"), 2);
}

// An export file cut in the middle of a record (a copy or a disk that
// stopped) is refused whole, naming the file and the record cut; nothing
// is written. Line ends and the end-of-file mark after the last whole
// record are no record and pass.
TEST_F(Controllo, AFileCutInTheMiddleOfARecordIsRefused)
{
    for (const auto &[nome, dati] : fileBuoni()) {
        const Tracciato *t = tracciatoDelFile(nome);
        ASSERT_NE(t, nullptr) << nome.toStdString();
        // The file is whole here, so this is its number of records and also the number of the last
        // one, the one that gets cut. For ANAGPERC.TXT it is 2.
        const int record = int(dati.size() / t->lunghezza);
        // Half a record, all but one byte, and a single byte. For QUADIP2.TXT, with records of 928
        // bytes, the cuts are 464, 927 and 1, leaving 464, 1 and 927. A cut of the full length is
        // not among them: it would take away a whole record and leave no incomplete one.
        for (const qsizetype tagliati : {qsizetype(t->lunghezza / 2), qsizetype(t->lunghezza - 1), qsizetype(1)}) {
            SCOPED_TRACE(nome.toStdString() + " senza gli ultimi " + std::to_string(tagliati) + " byte");
            ArchivioDiProva archivio;
            Files f = fileBuoni();
            f[nome] = dati.left(dati.size() - tagliati);
            ASSERT_NO_FATAL_FAILURE(scriviFile(archivio.cartella(), f));
            const QStringList prima = fotografia(archivio.db(), tabelleArchivio());
            const EsitoImport e = Importazione(archivio.db(), archivio.cartella()).esegui();
            EXPECT_FALSE(e.riuscito);
            // The message gives the bytes left of the last record, the length less those cut,
            // beside the length expected.
            EXPECT_TRUE(e.messaggio.contains(QStringLiteral("%1, record %2: record incompleto in fondo al file (%3 byte invece di %4)")
                                                 .arg(nome)
                                                 .arg(record)
                                                 .arg(t->lunghezza - tagliati)
                                                 .arg(t->lunghezza)))
                << e.messaggio.toStdString();
            EXPECT_EQ(fotografia(archivio.db(), tabelleArchivio()), prima);
        }
    }
    Files f = fileBuoni();
    // Line ends and the 1A mark are accepted after the last record only. Between two records the
    // same bytes are refused as control characters, as the first row of the table shows.
    f["FRONTE.TXT"] += QByteArray("\r\n\x1A");
    f["ANAGPERC.TXT"] += QByteArray("\n");
    const EsitoImport e = importa(f);
    EXPECT_TRUE(e.riuscito) << e.messaggio.toStdString();
    // The three extra bytes did not turn into a second cover page.
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 1);
    // A tail of bytes no line end is refused, whatever it holds.
    Files g = fileBuoni();
    // 72 bytes that are neither line ends nor the end mark. The check is called directly on files
    // held in memory, with no folder and no import, and a result that tests true means a fault was
    // found.
    g["FRONTE.TXT"] += QByteArray(72, '\x81');
    EXPECT_TRUE(controlla(FilesExport::daMemoria(g), &a.db()));
}

// Two files whose names differ only in case: which one to read is not ours
// to guess.
TEST_F(Controllo, TwoFilesMatchingANameIgnoringCaseAreRefused)
{
    // Needs a file system that tells upper case from lower case; elsewhere the second file would
    // replace the first and there would be nothing to choose between.
    scrivi({{"FRONTE.txt", fronte("001", "A")}, {"fronte.TXT", fronte("002", "B")}});
    Importazione imp(a.db(), a.cartella());
    // The cover page file counts as present even when two files match its name, so the refusal
    // comes from the run, with a message that explains it, and not as a missing file.
    ASSERT_TRUE(imp.fronteEsiste());
    const EsitoImport e = imp.esegui();
    EXPECT_FALSE(e.riuscito);
    EXPECT_TRUE(e.messaggio.contains("piu' files di nome FRONTE.TXT")) << e.messaggio.toStdString();
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 0);
}

} // namespace

namespace {

// A code out of its table (province, region, foreign state, the company's
// state and legal nature) is refused at the import as the screens refuse
// it, naming file, record, field and value; nothing is written.
TEST_F(Controllo, ACodeOutOfItsTableIsRefused)
{
    // motivo is the text that follows the quoted value in the message. Positions are left out of
    // this table and of the check below, so moving a field in its layout doesn't touch these rows.
    const struct {
        const char *file;
        const char *campo;
        const char *valore;
        const char *motivo;
    } casi[] = {
        {"ANAGPARC.TXT", "APARC_6", "ZZ", "non e' una provincia della tabella"},
        {"ANAGPARC.TXT", "APARC_8", "ZZ", "non e' una provincia della tabella"},
        {"ANAGPARC.TXT", "APARC_9", "99", "non e' un codice regione della tabella"},
        {"ANAGPARC.TXT", "APARC_14", "998", "non e' un codice stato estero della tabella"},
        {"ANAGPERC.TXT", "PERC_6", "ZZ", "non e' una provincia della tabella"},
        {"FRONTE.TXT", "FR_12", "ZZ", "non e' una provincia della tabella"},
        {"FRONTE.TXT", "FR_26", "9", "non e' un codice della tabella SA"},
        {"FRONTE.TXT", "FR_27", "99", "non e' un codice della tabella SB"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.campo);
        ArchivioDiProva archivio;
        Files f = fileBuoni();
        const QString nome = QString::fromLatin1(c.file);
        const Tracciato *t = tracciatoDelFile(nome);
        ASSERT_NE(t, nullptr);
        RecordDiProva r(*t);
        // Gives the record well-formed keys according to its file, so that the code under test is
        // the fault to be found. For the cover page the blank record is replaced by a complete
        // one.
        if (nome == u"FRONTE.TXT")
            r = fronte("001", "RSSMRAZZZZZZZZZZ");
        else if (nome == u"ANAGPERC.TXT")
            r.metti("CODAZI", "001").metti("CFP", "BNCLGUZZZZZZZZZZ");
        else
            r.metti("CFP", "FPRPLA70A01F205K").metti("APARC_1", "ROSSI");
        // The value is put in last and the record becomes the whole file, so the fault is in
        // record 1.
        f[nome] = r.metti(c.campo, QString::fromLatin1(c.valore)).dati();
        ASSERT_NO_FATAL_FAILURE(scriviFile(archivio.cartella(), f));
        const QStringList prima = fotografia(archivio.db(), tabelleArchivio());
        const EsitoImport e = Importazione(archivio.db(), archivio.cartella()).esegui();
        EXPECT_FALSE(e.riuscito);
        EXPECT_TRUE(e.messaggio.contains(QStringLiteral("%1, record 1, campo %2 (").arg(nome, QLatin1String(c.campo))))
            << e.messaggio.toStdString();
        // Checked apart from the file and field above, which leaves the positions between the two
        // texts free.
        EXPECT_TRUE(e.messaggio.contains(QStringLiteral("'%1' %2").arg(QLatin1String(c.valore), QLatin1String(c.motivo))))
            << e.messaggio.toStdString();
        EXPECT_EQ(fotografia(archivio.db(), tabelleArchivio()), prima);
    }
}

// Text copied from web pages into the payroll procedure: a no-break space
// is a blank and a soft hyphen is dropped, as in the boxes.
TEST_F(Controllo, NoBreakSpacesAreBlanksAndSoftHyphensAreDropped)
{
    const QString nbsp(QChar(0xA0)), shy(QChar(0xAD));
    Files f = fileBuoni();
    // Appended after the good payee, so the archive ends up with two and the checks below look
    // this one up by its fiscal code. APARC_7 is made of no-break spaces alone, APARC_10 has one
    // between two words and a soft hyphen at the end.
    f["ANAGPARC.TXT"] += RecordDiProva(tracciatoPercipientiParcelle())
                            .metti("CFP", "FPRPLA70A01F205K")
                            .metti("APARC_1", "BIAN" + shy + "CHI")
                            .metti("APARC_7", nbsp + nbsp)
                            .metti("APARC_10", "VIA" + nbsp + "ROMA" + shy)
                            .dati();
    const EsitoImport e = importa(f);
    ASSERT_TRUE(e.riuscito) << e.messaggio.toStdString();
    // The soft hyphen goes without leaving a gap, the field of no-break spaces alone ends up
    // empty, and the one inside "VIA ROMA" becomes an ordinary space. The condition trims CFP so
    // that it matches whether or not the stored code is padded.
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_1", "trim(CFP) = ?", {QStringLiteral("FPRPLA70A01F205K")}).toText(), "BIANCHI");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_7", "trim(CFP) = ?", {QStringLiteral("FPRPLA70A01F205K")}).toText(), "");
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_10", "trim(CFP) = ?", {QStringLiteral("FPRPLA70A01F205K")}).toText(), "VIA ROMA");
}

} // namespace
