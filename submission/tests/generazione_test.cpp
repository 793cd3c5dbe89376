// The generation run: its checks in order, the sections it hands to the
// writers, the files it leaves, and a failure in the middle that leaves no
// file and an unchanged archive. The writers here are small stand-ins that
// encode a few fields through the real encoder.
#include "testsupport/dacompletare.h"
#include "submission/generazione.h"
#include "submission/selezione.h"

#include "platform/printer.h"
#include "platform/settings.h"
#include "shared/percorsi.h"
#include "shared/tracciatob.h"
#include "filediprova.h"
#include "testsupport/archiviodiprova.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace kv;
using namespace kv::invio;
using test::q;

namespace {

// The two declarants cover both lengths of fiscal code: sixteen characters fill the code's slot
// exactly, while the eleven digits of CFD2 leave five blanks that list lines and records must
// carry.
const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");
const QString CFD2 = QStringLiteral("01234567890");
const QString CFP = QStringLiteral("BNCLGU80B02F205X");
const QString CFP2 = QStringLiteral("VRDLGU81C03F205Y");

// Stands in for the program's record writers. Each override logs its record letter or step in
// chiamate, so a test can read the order in which the run asked for sections, and the switches at
// the bottom make a chosen step fail. Values go through the Codificatore that the run passes in,
// so positions, padding and conversion errors in the file come from the real encoder and not from
// this class.
class ScrittoriDiProva : public ScrittoriRecord {
public:
    // Record B is written by absolute position, not as a list of coded fields: INIZIARECORDB opens
    // it, the SCRIVIPOSIZIONE calls fill it, MEMORIZZARECORDB stores it. The zero fill comes first
    // because the real values, written later, overwrite their own part of it.
    void FRONTESPIZIO(Codificatore &c, db::Recordset &fr) override
    {
        chiamate << QStringLiteral("B");
        c.INIZIARECORDB();
        // Every numeric slice zeros, as the program's writer leaves an empty one.
        for (const tracciatob::Fetta &f : tracciatob::kTracciatoB)
            if (f.si.forma == tracciatob::Forma::Numero && f.no.forma == tracciatob::Forma::Numero)
                for (int i = 0; i < f.volte; ++i) {
                    // A repeated slice is filled occurrence by occurrence: one that starts at 100,
                    // is 8 wide and repeats 3 times is written at 100, 108 and 116. Slices that
                    // are not numeric in both of their shapes are skipped.
                    QString zero;
                    c.SCRIVIPOSIZIONE(QStringLiteral("1"), f.da + i * f.lunghezza, f.lunghezza, zero);
                }
        QString v = QStringLiteral("B");
        c.SCRIVIPOSIZIONE(QStringLiteral("0"), 1, 1, v);
        v = fr.text(QStringLiteral("CFD"));
        // Positions count from 1, so the code takes columns 2 to 17. The tests below read lines
        // with mid(), which counts from 0 and is therefore one lower for the same column.
        c.SCRIVIPOSIZIONE(QStringLiteral("0"), 2, 16, v);
        v = fr.text(QStringLiteral("FR_3"));
        c.SCRIVIPOSIZIONE(QStringLiteral("0"), 157, 60, v);
        v = fr.text(QStringLiteral("FR_55"));
        c.SCRIVIPOSIZIONE(QStringLiteral("1"), 1552, 17, v);
        // The payees with employee-income certifications, and their copy
        // beside a protocol.
        const QString protocollo = v;
        v = fr.text(QStringLiteral("FR_43"));
        c.SCRIVIPOSIZIONE(QStringLiteral("1"), 1381, 8, v);
        // The copy at 1577 depends on the protocol, not on the payee count. Declaration 001, with
        // protocol 12345, gets its 2 written twice; 002, whose protocol is empty and reads as
        // zero, gets its 1 at 1381 alone.
        if (readLeadingNumber(protocollo).isZero() == false) {
            v = fr.text(QStringLiteral("FR_43"));
            c.SCRIVIPOSIZIONE(QStringLiteral("1"), 1577, 8, v);
        }
        c.MEMORIZZARECORDB();
    }
    // Writes one record E from the rows of a single withholding party. The cursor arrives on its
    // first row, hence the do-while, and is read to its end. The run calls this once for the
    // declarant's own rows and again for a linked company's, and the increment of NumeroModulo
    // gives those two records modules 1 and 2.
    void MODQUADROST(Codificatore &c, db::Cursor &righe) override
    {
        StatoInvio &s = c.stato();
        chiamate << QStringLiteral("E");
        s.TipoRecord = QStringLiteral("E");
        s.QuadroCorrente = QStringLiteral("ST");
        ++s.NumeroModulo;
        c.NUOVORECORDQUADRO();
        // A linked company's rows open with its code, as the file has them.
        if (trimBlanks(righe.text(QStringLiteral("CFS"))) != trimBlanks(righe.text(QStringLiteral("CFD")))) {
            QString cfs = righe.text(QStringLiteral("CFS"));
            c.CAMPOTESTOFISSO(1, QStringLiteral("1"), cfs);
        }
        // Row 1 is kept for the linked company's code, so amounts start at row 2 even when that
        // code is not written: the first row comes out as ST002001, ST002002 and ST002007.
        int rigo = 2;
        do {
            // The period written MMYYYY.
            const QString st1 = righe.text(QStringLiteral("ST_1"));
            // The archive keeps year then month: 200301 gives "01" from position 4 and "2003" from
            // the left, joined as 012003.
            QString periodo = st1.mid(4, 2) + st1.left(4);
            c.CAMPONUMERO(rigo, QStringLiteral("1"), periodo);
            // CALCIMPORTI hands its result back through the shared state, so ImportoFormattato
            // must be read before another amount is computed. With the amounts option at 0 the
            // decimals are cut, not rounded: 150.75 reaches the file as 150.
            c.CALCIMPORTI(Money::fromDouble(righe.field(QStringLiteral("ST_2")).toDouble()), 16);
            QString importo = s.ImportoFormattato;
            c.CAMPOPOSITIVO(rigo, QStringLiteral("2"), importo);
            QString codice = righe.text(QStringLiteral("ST_7"));
            c.CAMPOTESTO(rigo, QStringLiteral("7"), codice);
            ++rigo;
        } while (righe.next());
    }
    // Writes the rows of section SX into record F under the fixed module number 1. The cursor
    // stands on the first row at entry, and the record is closed here once the rows are used up.
    void MODQUADROSX(Codificatore &c, db::Cursor &righe) override
    {
        StatoInvio &s = c.stato();
        chiamate << QStringLiteral("F");
        s.TipoRecord = QStringLiteral("F");
        s.QuadroCorrente = QStringLiteral("SX");
        s.NumeroModulo = 1;
        c.NUOVORECORDQUADRO();
        do {
            // Logged before the amounts are encoded, so a row whose amounts are zero still shows
            // in righeSX even though it adds no field to the record.
            righeSX << righe.text(QStringLiteral("CODAZI")) + QLatin1Char(' ') + righe.text(QStringLiteral("SEQ"));
            // The sequence is shifted by three to get the row of the form: SEQ 001 becomes row 4,
            // so its fields are coded SX004.
            const std::int64_t rigo = readLeadingNumber(righe.text(QStringLiteral("SEQ"))).integerDigits.toLongLong() + 3;
            for (int n = 2; n <= 7; ++n) {
                // Database column n goes to form column n - 1: SX_2 lands in SX004001, and text in
                // SX_4 that cannot be converted is reported as SX004003. Zero amounts leave no
                // field.
                QString v = righe.text(QStringLiteral("SX_%1").arg(n));
                c.CAMPOPOSITIVO(rigo, QString::number(n - 1), v);
            }
        } while (righe.next());
        c.CHIUDIRECORD();
    }
    // Logs the extraction step and extracts nothing. The log still proves that the run extracts
    // before it asks for the records of the same section.
    void ESTRAILAVDIP(Codificatore &) override { chiamate << QStringLiteral("estraiG"); }
    // Writes as many G records as certificazioniG gives for the current company, numbering the
    // modules from 1 again for each declaration. The two hooks at the end run after those records
    // are written, so a test can fail or interfere with part of the output already encoded.
    void LAVDIPENDENTE(Codificatore &c) override
    {
        chiamate << QStringLiteral("G");
        // operator[] on the map adds a zero for a company it does not know, so such a company gets
        // no G record and raises no error.
        const int n = certificazioniG[c.stato().AziendaCorrente];
        StatoInvio &s = c.stato();
        s.TipoRecord = QStringLiteral("G");
        s.QuadroCorrente = QStringLiteral("DA");
        // A module for each of the company's payees, as the archive holds them.
        const QString percipienti[] = {CFP, CFP2};
        // Odd modules take the first payee and even ones the second: i = 1 picks CFP, i = 2 picks
        // CFP2. The archive set up below holds these same payees, so a count above 2 would repeat
        // them.
        for (int i = 1; i <= n; ++i) {
            s.NumeroModulo = i;
            s.PercipienteCorrente = percipienti[(i - 1) % 2];
            c.NUOVORECORD();
            QString v = s.PercipienteCorrente;
            c.CAMPOTESTO(1, QStringLiteral("1"), v);
            // The second module alone takes its name from nomeG2. That lets a test place an
            // unencodable character after one good G record has gone through.
            QString nome = i == 2 ? nomeG2 : QStringLiteral("Bianchi");
            c.CAMPOTESTO(1, QStringLiteral("2"), nome);
            c.CHIUDIRECORD();
        }
        // Reports the certification through the base class's own function, which ends the run with
        // error 97, so the message under test is the program's and not one made up here.
        if (saltaCertificazione)
            certificazioneIncompleta(s.AziendaCorrente, s.DichiaranteCorrente, CFP, QStringLiteral("7"),
                                     QStringLiteral("la riga del percipiente"));
        // Calling an empty std::function throws, so the hook is tested first. It runs once per
        // declaration, which means a test that wants a single effect must count the calls itself.
        if (dopoG)
            dopoG();
    }
    void ESTRAILAVAUT(Codificatore &) override { chiamate << QStringLiteral("estraiH"); }
    // Writes no record at all, which is why no H appears in the expected files although "H" is in
    // the call log. With guastoH set it throws an error that carries the field and the payee, from
    // which the run builds its message.
    void LAVAUTONOMO(Codificatore &c) override
    {
        chiamate << QStringLiteral("H");
        if (guastoH)
            throw ErroreScrittore(3021, QStringLiteral("Nessun record corrente."),
                                  QStringLiteral("Creazione lavoro autonomo - Contattare Trevalon servizi"),
                                  QStringLiteral("AU001016"), CFP);
    }

    // One entry per call, in call order. A test that expects a refusal checks that this list is
    // empty, which shows the run stopped before asking for any record.
    QStringList chiamate;
    QStringList righeSX;   // "CODAZI SEQ" of each row of section SX written
    // Company code to number of G records. It must agree with FR_43 and with the QUADROLDIP1 rows
    // of the archive: 2 for 001 and 1 for 002.
    std::map<QString, int> certificazioniG;
    QString nomeG2 = QStringLiteral("Verdi");
    bool guastoH = false;
    bool saltaCertificazione = false;
    std::function<void()> dopoG;   // another workstation, once a declaration's G records are written
};

// Gives each test its own archive, output folder, scripted message boxes and fake writers, so that
// the whole run can be driven through genera() and judged by what it leaves behind. Googletest
// builds a new fixture for each test, but not for the turns of a loop inside one: loops have to
// call predefiniti() and clear the messages, the printed summaries, the folder or the archive
// themselves where they need it.
class Generazione : public ::testing::Test {
public:
    // Builds two declarations that differ on purpose: 001 has a protocol, ST rows and two payees;
    // 002 has no protocol, no ST rows, one payee and a non-zero SX amount. Between them they reach
    // both sides of most choices the run makes.
    void SetUp() override
    {
        // The payee counts agree with the modules the test's writer of
        // records G writes (certificazioniG below).
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"FR_3", "Alfa spa"}, {"FR_55", "12345"},
                                                    {"FR_43", "2"}});
        // The empty FR_55 is what keeps column 29 blank in the records of this declaration, where
        // those of 001 carry "A".
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"FR_3", "Beta srl"}, {"FR_55", ""},
                                                    {"FR_43", "1"}});
        a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "Studio"},
                                                       {"FORN_25", "11111111111"}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"SEQ", 1},
                                                {"ST_1", "200301"}, {"ST_2", 150.75}, {"ST_7", "1001"}});
        a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "009"}, {"CFS", "AGENTE0000000001"}, {"ASOST_10", "001"}});
        // This row stands under company 009 but carries the declarant's CFD, so it belongs to the
        // declaration of 001 and comes out as its second record E. A query by CODAZI alone would
        // lose it.
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", "009"}, {"CFD", CFD1}, {"CFS", "AGENTE0000000001"},
                                                {"SEQ", 2}, {"ST_1", "200302"}, {"ST_2", 20.0}, {"ST_7", "1004"}});
        // The certifications the test's writer of records G writes a module
        // of, with their payees (the names it writes in quadro DA).
        a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", CFP}, {"PERC_1", "Bianchi"}, {"PERC_11", "D"}});
        a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", CFP2}, {"PERC_1", "Verdi"}, {"PERC_11", "D"}});
        a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", "002"}, {"CFP", CFP}, {"PERC_1", "Bianchi"}, {"PERC_11", "D"}});
        a.aggiungi(QStringLiteral("QUADROLDIP1"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", CFP}, {"SEQ", 1}});
        a.aggiungi(QStringLiteral("QUADROLDIP1"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"CFS", CFD1}, {"CFP", CFP2}, {"SEQ", 2}});
        a.aggiungi(QStringLiteral("QUADROLDIP1"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"CFS", CFD2}, {"CFP", CFP}, {"SEQ", 3}});
        a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "002"}, {"CFD", CFD2}, {"SEQ", "001"}, {"SX_2", "100"}, {"SX_3", "0"}});
        // The amounts here are zero, so the SX writer is not called for 001 even though the row
        // exists. The test of the late first amount adds a second row to this one.
        a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "001"}, {"SX_2", "0"}, {"SX_8", "0"}});
        // Has to be set before predefiniti(), which builds the destination path from it.
        cartella = uscita.path();
        predefiniti();
    }

    // Puts back the writers and the options of a good submission. It leaves messages, printed
    // summaries, files and archive alone, so a test that changed those has to undo it separately.
    void predefiniti()
    {
        // Replacing the whole object drops the call log, the failure switches and the dopoG hook
        // in one step, so a new member needs no extra line here.
        scrittori = ScrittoriDiProva();
        scrittori.certificazioniG = {{QStringLiteral("001"), 2}, {QStringLiteral("002"), 1}};
        opzioni = OpzioniGenerazione();
        // The selection is a list of text lines as the user sees them, and the run reads company
        // and fiscal code back out of them. Their layout therefore has to be the one riga() makes.
        opzioni.List2 = {riga("001", CFD1, "ALFA SPA"), riga("002", CFD2, "BETA SRL")};
        // The ticks stand for cover page, G, H, ST and SX in that order, the same order as the S/N
        // marks of the summary.
        opzioni.Check1 = {true, true, true, true, true};
        // 0 is a valid choice of how amounts are written; -1 stands for no choice and is refused.
        opzioni.importi = 0;
        opzioni.mittente.TipoFornitore = QStringLiteral("10");
        // Supplier 004 exists in ANAFORNMAGNETICO, while "000" stands for none chosen. One of the
        // two is enough: the run refuses when supplier and presenting company are both "000".
        opzioni.mittente.codiceFornitore = QStringLiteral("004");
        opzioni.mittente.codiceAzienda = QStringLiteral("000");
        opzioni.PercorsoScarico = cartella + QLatin1Char('/');
    }

    // Builds a selection line: company code, fiscal code padded to sixteen, name, with a blank
    // between them. For 002 that gives "002 01234567890      BETA SRL", where five of the six
    // blanks are padding.
    static QString riga(const char *codazi, const QString &cfd, const char *nome)
    {
        return QString::fromLatin1(codazi) + QLatin1Char(' ') + fiscalKey(cfd) + QLatin1Char(' ') + QString::fromLatin1(nome);
    }

    // Runs one generation with a new GenerazioneInvio, so nothing held in that object passes from
    // one run to the next. The summary is collected in stampati instead of going to a printer,
    // which also shows whether the run got as far as printing.
    EsitoGenerazione genera()
    {
        GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), scrittori);
        g.stampaResoconto = [this](const EsitoGenerazione &e, const OpzioniGenerazione &) { stampati.push_back(e); };
        return g.cmdgenera_Click(opzioni);
    }

    // Hidden files are listed too, so a leftover working file with a hidden name would make the
    // "no file" checks fail.
    QStringList fileNellaCartella() const { return QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QStringList righe(const QString &nome) const { return test::righeFile(QDir(cartella).filePath(nome)); }

    // Taken before and after a run, it shows that the archive's file has not changed. Take the
    // first one after the test's own edits to the archive, or those would count as the run's.
    QByteArray impronta() const { return test::improntaFile(a.percorso()); }

    test::ArchivioDiProva a;
    QTemporaryDir uscita;
    QString cartella;
    ScriptedMessages messaggi;
    ScrittoriDiProva scrittori;
    OpzioniGenerazione opzioni;
    std::vector<EsitoGenerazione> stampati;
};

// Each case spoils the good defaults and expects a single message, so it also proves that the run
// stops at the first failed check. Two cases contain two faults to fix the order: exhausted
// numbers win over an empty selection, and a missing sender wins over a wrong supplier type.
TEST_F(Generazione, IControlliNelLoroOrdine)
{
    struct Caso {
        const char *nome;
        std::function<void(Generazione &)> prepara;
        const char *messaggio;
        // Indexes of the sender fields the form should mark: 0 goes with the supplier, 1 with its
        // type, 2 with the presenting company. The list is empty when the fault is not in those
        // fields.
        std::vector<int> segnati;
    };
    const Caso casi[] = {
        {"numeri esauriti prima della selezione vuota",
         [](Generazione &t) {
             t.opzioni.List2.clear();
             // Empty files are enough, because it is the names that use up the numbers. With 001
             // to 999 present no number is left for a new file.
             for (int i = 1; i <= 999; ++i) {
                 QFile f(percorsoFileInvio(t.cartella, i));
                 f.open(QIODevice::WriteOnly);
             }
         },
         "Attenzione !!!\r\rNumerazione esaurita per nomi file 770/2003 presenti nella cartella:", {}},
        {"selezione vuota", [](Generazione &t) { t.opzioni.List2.clear(); },
         "ATTENZIONE !!! Nessuna dichiarazione selezionata\rImpossibile generare file per invio telematico", {}},
        {"nessun modulo", [](Generazione &t) { t.opzioni.Check1 = {}; }, "ATTENZIONE !! Nessun modulo selezionato", {}},
        {"nessuna opzione importi", [](Generazione &t) { t.opzioni.importi = -1; },
         "ATTENZIONE !! Selezionare se il file deve essere generato", {}},
        {"senza fornitore ne azienda",
         [](Generazione &t) {
             t.opzioni.mittente.codiceFornitore = QStringLiteral("000");
             // Type 4 is not admitted either, yet the message expected is the one about the
             // missing sender.
             t.opzioni.mittente.TipoFornitore = QStringLiteral("4");
         },
         "ATTENZIONE !!! Angrafica fornitore o Codice Azienda presentatrice .... obbligatorio\r\rSelezionare i dati necessari",
         {0, 2}},
        {"tipo 4", [](Generazione &t) { t.opzioni.mittente.TipoFornitore = QStringLiteral("4"); },
         "ATTENZIONE !!! Tipo fornitore... Valori ammessi 1/2/3/5/6/9/10", {1}},
        {"tipo 11", [](Generazione &t) { t.opzioni.mittente.TipoFornitore = QStringLiteral("11"); },
         "ATTENZIONE !!! Tipo fornitore...", {1}},
        {"floppy per invio", [](Generazione &t) { t.opzioni.destinazioneRimovibile = true; t.opzioni.unita = QStringLiteral("/media/FLOPPY"); },
         "Il drive '/media/FLOPPY' Non puo' essere utilizzato per l'invio telematico", {}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The first case leaves 999 files behind, and with them in place every later case would
        // stop on the exhausted numbering instead of its own fault.
        for (const QString &f : fileNellaCartella())
            QFile::remove(QDir(cartella).filePath(f));
        predefiniti();
        messaggi.clear();
        caso.prepara(*this);
        const EsitoGenerazione e = genera();
        // A refused check leaves eseguita false. A failure after the work has begun gives eseguita
        // true and completata false, as the tests of faults in the middle expect.
        EXPECT_FALSE(e.eseguita);
        // ASSERT and not EXPECT, since the lines below index the first message and would read past
        // the end of an empty list.
        ASSERT_EQ(messaggi.shown().size(), 1u);
        EXPECT_TRUE(messaggi.shown()[0].text.startsWith(q(caso.messaggio))) << messaggi.shown()[0].text;
        // A folder is named as it is: an upper-cased one does not exist.
        if (messaggi.shown()[0].text.contains(q("nella cartella:"))) {
            EXPECT_TRUE(messaggi.shown()[0].text.contains(q("\r\r") + cartella)) << messaggi.shown()[0].text;
        }
        EXPECT_EQ(e.campiSegnati, caso.segnati);
        EXPECT_TRUE(scrittori.chiamate.isEmpty());
    }
}

// An archive may hold two declarations of one fiscal code (from before the
// rule): "Selez.Tutti" would put the declarant twice into the file, so the
// run refuses, naming the fiscal code and both company codes, and writes no
// file, to submit or to export. Without one of the two it goes on.
TEST_F(Generazione, UnDichiaranteDueVolteNonEntraInUnFile)
{
    {
        // A declarant's fiscal code under two cover pages, which only
        // another tool can leave.
        test::RigheFuoriRegola fuori(a.db());
        // The two trailing blanks make the stored text differ from that of 001, so the duplicate
        // is found only if codes are compared without their padding.
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "003"}, {"CFD", CFD1 + "  "}, {"FR_3", "Alfa bis"}});
        fuori.commit();
    }
    for (int esporta : {0, 1}) {
        SCOPED_TRACE(esporta);
        predefiniti();
        messaggi.clear();
        opzioni.mittente.FlagEsportazione = esporta;
        // The list is loaded from the archive rather than typed in, so the lines have the form the
        // user would select, including the extra cover page.
        opzioni.List2 = CARICALISTAAZIENDE(a.db());
        ASSERT_EQ(opzioni.List2.size(), 3);
        const EsitoGenerazione e = genera();
        EXPECT_FALSE(e.eseguita);
        ASSERT_EQ(messaggi.shown().size(), 1u);
        EXPECT_EQ(messaggi.shown()[0].text,
                  "ATTENZIONE !!! Il codice fiscale " + CFD1 + " compare in due dichiarazioni selezionate (codici azienda "
                  "001 e 003)\rUn dichiarante puo' comparire una sola volta nel file: selezionarne una sola\rImpossibile "
                  "generare file per invio telematico");
        EXPECT_TRUE(scrittori.chiamate.isEmpty());
        EXPECT_EQ(fileNellaCartella(), QStringList());
    }
    predefiniti();
    messaggi.clear();
    opzioni.List2 = CARICALISTAAZIENDE(a.db());
    // Removes one of the two lines that share the fiscal code. Company 003 is still in the
    // archive, so the run that follows also shows that the rule applies to the selection and not
    // to the archive's contents.
    opzioni.List2.removeAt(2);
    EXPECT_TRUE(genera().completata);
    EXPECT_EQ(fileNellaCartella().filter(QStringLiteral("MOD77003.")).size(), 1);
}

TEST_F(Generazione, TipiAmmessiEdEsportazioneSenzaFornitore)
{
    // The type is read as a number, so "01" and "1" are equally good. Blank, negative and zero
    // values are refused along with the gaps 4, 7 and 8.
    for (const char *tipo : {"01", "1", "02", "03", "5", "06", "9", "10"})
        EXPECT_TRUE(tipoFornitoreAmmesso(q(tipo))) << tipo;
    for (const char *tipo : {"00", "4", "07", "8", "11", "99", "", "-1"})
        EXPECT_FALSE(tipoFornitoreAmmesso(q(tipo))) << tipo;

    // Export: no sender checks, the cover page stays unticked, type 00.
    opzioni.mittente.FlagEsportazione = 1;
    // Type 00 and supplier 000 would both be refused in a submission. Here they show that the
    // export flag skips those checks.
    opzioni.mittente.TipoFornitore = QStringLiteral("00");
    opzioni.mittente.codiceFornitore = QStringLiteral("000");
    // With ST as the one ticked section, the log should hold two E calls, for the declarant's own
    // rows and the agent's, and no B.
    opzioni.Check1 = {false, false, false, true, false};
    const EsitoGenerazione e = genera();
    EXPECT_TRUE(e.completata);
    EXPECT_FALSE(e.frontespizioSpuntato);
    EXPECT_EQ(scrittori.chiamate, (QStringList{"E", "E"}));
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    // The two digits after 77S03 are the type, here 00, and the blanks that follow are where a
    // submission writes the sender's fiscal code.
    EXPECT_TRUE(r.front().startsWith(QStringLiteral("A              77S0300          ")));
}

TEST_F(Generazione, UnInvioCompletoScriveUnFileEStampaIlResoconto)
{
    opzioni.Check1[SezFrontespizio] = false;   // a submission ticks it
    // Archive fingerprint and cache size are both read before the run, to be compared at the end.
    const QByteArray prima = impronta();
    const qint64 cache = a.db().scalar(QStringLiteral("PRAGMA main.cache_size")).toInt();
    const EsitoGenerazione e = genera();
    ASSERT_TRUE(e.completata) << messaggi.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(e.frontespizioSpuntato);
    // SX is missing for 001 because its amounts are zero, and ST for 002 because it has no rows.
    // The G and H writers are called for both declarations, even though the H one writes nothing.
    EXPECT_EQ(scrittori.chiamate, (QStringList{"B", "E", "E", "estraiG", "G", "estraiH", "H",
                                               "B", "F", "estraiG", "G", "estraiH", "H"}));
    EXPECT_EQ(fileNellaCartella(), QStringList{"MOD77003.001"});
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    for (const QString &l : r)
        EXPECT_EQ(l.size(), kLunghezzaRecord);
    // 001: B, E (own and agent rows), G, G; 002: B, F, G. In company order.
    QStringList tipi;
    for (const QString &l : r)
        tipi << l.left(1);
    // The lines the checks below pick by index: 0 is A, 1 to 5 are B, E, E, G, G of 001, 6 to 8
    // are B, F, G of 002, and 9 is the closing Z.
    EXPECT_EQ(tipi.join(QString()), QStringLiteral("ABEEGGBFGZ"));
    EXPECT_EQ(r[0].mid(22, 16), QStringLiteral("11111111111     "));
    // 001 has a protocol number: its heads carry "A" at 29, record B a blank.
    EXPECT_EQ(r[1].at(28), QLatin1Char(' '));
    EXPECT_EQ(r[2].at(28), QLatin1Char('A'));
    EXPECT_EQ(r[3].at(28), QLatin1Char('A'));
    EXPECT_EQ(r[6].at(28), QLatin1Char(' '));
    EXPECT_EQ(r[7].at(28), QLatin1Char(' '));
    // Own rows, then the agent's, under module numbers 1 and 2.
    EXPECT_EQ(r[2].mid(89, 24 * 3), QStringLiteral("ST002001          012003ST002002             150ST002007"
                                                     "1001            "));
    // Columns 18 to 25 hold the module number, eight digits with leading zeros; the agent's record
    // is module 2.
    EXPECT_EQ(r[3].mid(17, 8), QStringLiteral("00000002"));
    EXPECT_TRUE(r[3].contains(QStringLiteral("ST002002              20")));
    // SX 100 and 0: record F with the 100 only.
    EXPECT_EQ(r[7].mid(89, 48), QStringLiteral("SX004001             100") + QString(24, QLatin1Char(' ')));
    // Five counters of nine digits, one for each record type from B and E to H: 2 B, 2 E, 1 F, 3 G
    // and 0 H, which adds up to the eight records between A and Z.
    EXPECT_EQ(r.back().mid(15, 45), QStringLiteral("000000002000000002000000001000000003000000000"));
    // Summary: counts and marks per declaration, in count order.
    ASSERT_EQ(stampati.size(), 1u);
    ASSERT_EQ(stampati[0].file.voci.size(), 2u);
    // The declaration with fewer records comes first: 002 has three (B, F, G) and 001 has five,
    // although 001 precedes it in the file.
    EXPECT_EQ(stampati[0].file.voci[0].rigaLista().left(8), QStringLiteral("0003-002"));
    // Marks follow what was written, not what was ticked. All five sections were chosen, but 002
    // shows N for H and ST, and 001 below shows N for H and SX.
    EXPECT_EQ(stampati[0].file.voci[0].quadri, QStringLiteral("S S N N S"));
    EXPECT_EQ(stampati[0].file.voci[1].quadri, QStringLiteral("S S N S N"));
    EXPECT_TRUE(messaggi.texts().last().startsWith(QStringLiteral("Generazione file per invio telematico terminato")));
    // Nothing of the run stays in the archive, nor in the handle's cache.
    EXPECT_EQ(impronta(), prima);
    // Looks for the run's own schema among the databases attached to the connection; none left
    // means it was detached. A leftover would be in the way of the next run on the same handle.
    EXPECT_EQ(a.conta(QStringLiteral("pragma_database_list"), QStringLiteral("name = ?1"), {kSchemaRecord}), 0);
    EXPECT_EQ(a.db().scalar(QStringLiteral("PRAGMA main.cache_size")).toInt(), cache);
}

// Covers three places where a run can break: a character the encoder cannot write, a value that
// does not convert, and an error thrown by a writer. Each must give one message that says where it
// happened, leave no file, and let the next run on the same handle succeed.
TEST_F(Generazione, UnGuastoAMetaNonLasciaFileENonToccaLArchivio)
{
    struct Caso {
        const char *nome;
        std::function<void(Generazione &)> guasta;
        QStringList righeAttese;
    };
    const Caso casi[] = {
        {"carattere fuori codifica",
         [](Generazione &t) { t.scrittori.nomeG2 = q("Łukasz"); },
         {"Errore N.93", "Il valore contiene il carattere 'Ł' che non puo' essere scritto nel file", "Campo: DA001002",
          "Dichiarazione: 001 RSSMRA70A01H501S", "Fase: Generazione record Quadro Lavoro Dip. in corso"}},
        {"conversione",
         [](Generazione &t) {
             // The bad amount is in the second declaration, so the fault strikes after the whole
             // of 001 has been encoded. That is the case where a partly written file could be left
             // behind.
             t.a.db().execute(QStringLiteral("UPDATE QUADROSX SET SX_4 = 'abc' WHERE CODAZI = ?1"), {QStringLiteral("002")});
         },
         {"Errore N.13", "Tipo non corrispondente", "Campo: SX004003", "Dichiarazione: 002 01234567890",
          "Fase: Generazione record Quadro SX in corso"}},
        {"scrittore",
         [](Generazione &t) { t.scrittori.guastoH = true; },
         {"3021 Nessun record corrente.", "Creazione lavoro autonomo - Contattare Trevalon servizi",
          "Dichiarazione 001 RSSMRA70A01H501S, campo AU001016, percipiente BNCLGU80B02F205X"}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        predefiniti();
        messaggi.clear();
        stampati.clear();
        // Comes after predefiniti(), which would wipe the writers' switches, and before the
        // fingerprint, because one case edits the archive.
        caso.guasta(*this);
        const QByteArray prima = impronta();
        // The handle's cache, which the run narrows, is given back as it was.
        a.db().execute(QStringLiteral("PRAGMA main.cache_size = -3333"));
        const EsitoGenerazione e = genera();
        EXPECT_EQ(a.db().scalar(QStringLiteral("PRAGMA main.cache_size")).toInt(), -3333);
        EXPECT_TRUE(e.eseguita);
        EXPECT_FALSE(e.completata);
        ASSERT_EQ(messaggi.shown().size(), 1u);
        // The lines of a message are separated by a carriage return, so splitting on it checks
        // their number and order as well as their text.
        EXPECT_EQ(messaggi.shown()[0].text.split(QLatin1Char('\r')), caso.righeAttese);
        EXPECT_EQ(messaggi.shown()[0].icon, Icon::Critical);
        EXPECT_TRUE(fileNellaCartella().isEmpty());
        EXPECT_TRUE(stampati.empty());
        EXPECT_EQ(impronta(), prima);
        EXPECT_EQ(a.conta(QStringLiteral("pragma_database_list"), QStringLiteral("name = ?1"), {kSchemaRecord}), 0);
        // The next run, without the fault, succeeds.
        predefiniti();
        // predefiniti() does not touch the archive, so the text left by the conversion case is
        // cleared here. For the other cases the update does no harm, as a zero adds no field.
        a.db().execute(QStringLiteral("UPDATE QUADROSX SET SX_4 = '0'"));
        EXPECT_TRUE(genera().completata);
        // The number is still 001: a failed run uses up none.
        EXPECT_EQ(fileNellaCartella(), QStringList{"MOD77003.001"});
        // Without this the next case would find a file in the folder and its check for an empty
        // one would fail.
        QFile::remove(QDir(cartella).filePath(QStringLiteral("MOD77003.001")));
    }
}

// An error raised by SQLite itself, not by a value, must reach the user with the engine's code and
// text, followed by the declaration and the phase. There is no field line, since no field was
// being written, so the message has four lines instead of five.
TEST_F(Generazione, UnErroreDellArchivioMostraCodiceETestoDelMotore)
{
    // With the table renamed, the query on SX fails. It already fails for 001, which shows that
    // the section is read for a declaration before it is known whether there are amounts to write.
    a.db().execute(QStringLiteral("ALTER TABLE QUADROSX RENAME TO QUADROSX_ALTROVE"));
    const QByteArray prima = impronta();
    const EsitoGenerazione e = genera();
    EXPECT_TRUE(e.eseguita);
    EXPECT_FALSE(e.completata);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    const QStringList righe = messaggi.shown()[0].text.split(QLatin1Char('\r'));
    ASSERT_EQ(righe.size(), 4);
    // 1 is SQLite's generic error code, the one it gives for a statement that names a table it
    // cannot find.
    EXPECT_EQ(righe[0], QStringLiteral("Errore N.1"));
    EXPECT_TRUE(righe[1].contains(QStringLiteral("QUADROSX"))) << righe[1].toStdString();
    EXPECT_EQ(righe[2], QStringLiteral("Dichiarazione: 001 RSSMRA70A01H501S"));
    EXPECT_EQ(righe[3], QStringLiteral("Fase: Generazione record Quadro SX in corso"));
    EXPECT_TRUE(fileNellaCartella().isEmpty());
    EXPECT_TRUE(stampati.empty());
    EXPECT_EQ(impronta(), prima);
}

// A certification whose payee row is missing stops the whole run instead of being left out. The
// report comes after the G records of 001, so records already encoded must be dropped too.
TEST_F(Generazione, CertificazioneSenzaPercipienteFermaLaGenerazione)
{
    scrittori.saltaCertificazione = true;
    EXPECT_FALSE(genera().completata);
    EXPECT_TRUE(fileNellaCartella().isEmpty());
    const QStringList t = messaggi.texts();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("Errore N.97\rLa certificazione 7 del percipiente BNCLGU80B02F205X "
                                               "(dichiarazione 001 RSSMRA70A01H501S) non ha la riga del percipiente")))
        << t[0].toStdString();
}

// Printing comes after the file is in place, so a printer error does not undo the run: completata
// stays true, the file keeps its ten records, and the error is shown as the last message.
TEST_F(Generazione, UnaStampaNonRiuscitaEMostrataEIFileRestano)
{
    // Built here and not through genera(), which would install the collecting print function in
    // place of the one that throws.
    GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), scrittori);
    g.stampaResoconto = [](const EsitoGenerazione &, const OpzioniGenerazione &) {
        throw PrinterError(484, QStringLiteral("La stampante non risponde"));
    };
    const EsitoGenerazione e = g.cmdgenera_Click(opzioni);
    EXPECT_TRUE(e.completata);
    EXPECT_EQ(fileNellaCartella(), QStringList{"MOD77003.001"});
    EXPECT_EQ(righe(QStringLiteral("MOD77003.001")).size(), 10);
    ASSERT_FALSE(messaggi.shown().empty());
    EXPECT_EQ(messaggi.shown().back().text, QStringLiteral("Errore N.484\rLa stampante non risponde\r\rNon e' possibile proseguire"));
    EXPECT_EQ(messaggi.shown().back().icon, Icon::Critical);
    EXPECT_EQ(a.conta(QStringLiteral("pragma_database_list"), QStringLiteral("name = ?1"), {kSchemaRecord}), 0);
}

// Section SX goes out from its first row also when the first amount set
// stands on a later row.
TEST_F(Generazione, QuadroSXDallaPrimaRigaAncheConIlPrimoImportoDopo)
{
    // Row 001 of this company has zero amounts and row 002 has a 5. A query that started from the
    // first non-zero amount would drop row 001, which the log below expects.
    a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CFD1}, {"SEQ", "002"}, {"SX_3", "5"}});
    EXPECT_TRUE(genera().completata);
    EXPECT_EQ(scrittori.righeSX, (QStringList{"001 001", "001 002", "002 001"}));
}

// A run with nothing to encode counts as completed, yet it leaves no file, prints no summary and
// shows no message. It has to be an export: a submission ticks the cover page by itself and so has
// a record B to write.
TEST_F(Generazione, NienteDaCodificareNessunFileNessunaStampa)
{
    opzioni.mittente.FlagEsportazione = 1;
    opzioni.Check1 = {false, false, false, false, true};
    // SX is the one section ticked, and zeroing these two columns removes the last amounts set in
    // it, in both declarations.
    a.db().execute(QStringLiteral("UPDATE QUADROSX SET SX_2 = '0', SX_3 = '0'"));
    const EsitoGenerazione e = genera();
    EXPECT_TRUE(e.completata);
    EXPECT_TRUE(fileNellaCartella().isEmpty());
    EXPECT_TRUE(stampati.empty());
    EXPECT_TRUE(messaggi.shown().empty());
}

} // namespace

namespace {

// Counting the disks and exporting are two separate commands. The count encodes the selection to
// find its size but must leave no file, and the export then writes to the scarico folder even
// though a removable drive is named.
TEST_F(Generazione, EsportazioneSuDiscoRimovibileEConteggioDeiDischi)
{
    opzioni.mittente.FlagEsportazione = 1;
    opzioni.mittente.TipoFornitore = QStringLiteral("00");
    opzioni.destinazioneRimovibile = true;
    opzioni.unita = QStringLiteral("/media/CHIAVETTA");
    {
        GenerazioneInvio g(a.archivio, messaggi, QStringLiteral("titolo"), scrittori);
        EXPECT_EQ(g.cmdcalcfloppy_Click(opzioni), 1);
        EXPECT_EQ(messaggi.texts().last(),
                  QStringLiteral("Per esportare le dichiarazioni selezionate occorrono N.1 floppy da 1.44 MB\r\r"
                                 "Prima di effettuare la 'creazione per l'esportazione dei dati' assicurarsi di avere\r"
                                 "il numero dei floppy richiesto e gia formattati"));
        // Records for each declaration in selection order: B, E, E, G, G make five for 001 and B,
        // F, G make three for 002. The A and Z records are not counted.
        EXPECT_EQ(g.stato().NumRecordDichiarazione, (std::vector<std::int64_t>{5, 3}));
    }
    EXPECT_TRUE(fileNellaCartella().isEmpty());
    const EsitoGenerazione e = genera();
    ASSERT_TRUE(e.completata) << messaggi.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(e.suFloppy);
    EXPECT_EQ(fileNellaCartella(), QStringList{"MOD77003.001"});
    // On disks the records follow the run's order: the selection's.
    QStringList tipi;
    for (const QString &l : righe(QStringLiteral("MOD77003.001")))
        tipi << l.left(1);
    EXPECT_EQ(tipi.join(QString()), QStringLiteral("ABEEGGBFGZ"));
    EXPECT_TRUE(messaggi.texts().last().startsWith(QStringLiteral("Generazione file per esportazione dati terminato")));
    ASSERT_EQ(stampati.size(), 1u);
    EXPECT_EQ(stampati[0].file.voci[1].nomeFile(), QStringLiteral("MOD77003.001"));
}

} // namespace

namespace {

// The producer code written into the records can be overridden from the settings. A malformed one
// stops the run before it starts; a good one appears in the head of the records after the cover
// page.
TEST_F(Generazione, IlCodiceProduttoreDalleImpostazioniODellaVersione)
{
    QTemporaryDir impostazioni;
    const QByteArray prima = qgetenv("KV770_SETTINGS");
    // Points the settings at a file in a temporary folder, so the test neither reads nor changes
    // those of the machine it runs on.
    qputenv("KV770_SETTINGS", QFile::encodeName(impostazioni.filePath(QStringLiteral("s.ini"))));
    // The destructor puts the variable back even when an ASSERT leaves the test early. It is
    // declared after the temporary folder and so is destroyed before it: the variable never points
    // into a folder already removed. An unset variable and an empty one both read as empty here,
    // and both end up unset.
    struct Ripristina {
        QByteArray v;
        ~Ripristina()
        {
            if (v.isEmpty())
                qunsetenv("KV770_SETTINGS");
            else
                qputenv("KV770_SETTINGS", v);
        }
    } ripristina{prima};

    Settings::write(kChiaveRegistro, QStringLiteral("CODICEPRODUTTORE"), QStringLiteral("1234"));
    EXPECT_FALSE(genera().eseguita);
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_TRUE(messaggi.texts()[0].startsWith(QStringLiteral("ATTENZIONE !!! Codice produttore del software non valido: 1234")));
    EXPECT_TRUE(fileNellaCartella().isEmpty());

    messaggi.clear();
    Settings::write(kChiaveRegistro, QStringLiteral("CODICEPRODUTTORE"), QStringLiteral("98765432109"));
    ASSERT_TRUE(genera().completata);
    const QStringList r = righe(QStringLiteral("MOD77003.001"));
    // Starts after A and the first B and stops before Z; the second B, in the middle of the file,
    // is skipped by its letter. The code takes sixteen columns just before the first coded field
    // at column 90.
    for (int i = 2; i < r.size() - 1; ++i) {
        if (r[i].at(0) != QLatin1Char('B')) {
            EXPECT_EQ(r[i].mid(73, 16), QStringLiteral("98765432109     ")) << i;
        }
    }
}

// What the list showed is no longer in the archive when "Genera" runs: a
// selected declaration deleted or re-keyed, the sender or the presenting
// company gone. The run names it and writes nothing, on a folder as on
// removable disks; never a file without a declaration the summary lists,
// never a record A with a blank sender.
TEST_F(Generazione, CioCheLElencoMostravaEPoiSparitoRifiutaLaGenerazione)
{
    // The tables the cases change, parents first, put back after each.
    static constexpr const char *kRipristinate[] = {"FRONTESPIZIO", "ANAFORNMAGNETICO", "ANAGSOSTITUTI", "PERCETTORI",
                                                    "QUADROLDIP1",  "QUADROLDIP2",      "QUADROLDIP3",   "QUADROLDIP4",
                                                    "QUADROLAUT",   "QUADROST",         "QUADROSX"};
    struct Caso {
        const char *nome;
        std::function<void(Generazione &)> prepara;
        // Text the message must contain. For a declaration it is the whole selection line after a
        // carriage return, so the user can find it in the list.
        const char *nominato;
        std::vector<int> campiSegnati;
    };
    const std::vector<Caso> casi = {
        {"dichiarazione cancellata",
         [](Generazione &t) {
             // The declaration with all it holds, as KVCOVERS deletes it.
             db::Transaction tr(t.a.db());
             // Tables that refer to others come first and the cover page last, so no row is left
             // pointing at one already deleted.
             for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT",
                                         "QUADROST", "PERCETTORI", "QUADROSX", "FRONTESPIZIO"})
                 t.a.db().execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = '002'").arg(QLatin1String(tabella)));
             tr.commit();
         },
         "\r002 01234567890      BETA SRL", {}},
        {"codice fiscale cambiato",
         [](Generazione &t) {
             // Every row of the declaration, the agent's too, moves.
             db::Transaction tr(t.a.db());
             t.a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET CFD = 'VRDGPP75C15L219H' WHERE CFD = ?1"), {CFD1});
             t.a.db().execute(QStringLiteral("UPDATE QUADROSX SET CFD = 'VRDGPP75C15L219H' WHERE CFD = ?1"), {CFD1});
             // CFD moves on every row of the declaration, but CFS only where it was the
             // declarant's own code. The agent's ST row thus keeps its CFS and remains a linked
             // company's row under the new declarant.
             for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"})
                 t.a.db().execute(QStringLiteral("UPDATE %1 SET CFD = 'VRDGPP75C15L219H', CFS = CASE WHEN CFS = ?1 "
                                                 "THEN 'VRDGPP75C15L219H' ELSE CFS END WHERE CFD = ?1")
                                      .arg(QLatin1String(tabella)),
                                  {CFD1});
             tr.commit();
         },
         "\r001 RSSMRA70A01H501S ALFA SPA", {}},
        {"fornitore cancellato",
         [](Generazione &t) { t.a.db().execute(QStringLiteral("DELETE FROM ANAFORNMAGNETICO")); },
         "Fornitore 004 non trovato in archivio", {0}},
        {"azienda presentatrice con altro codice fiscale",
         [](Generazione &t) {
             // Company 001 exists, but under CFD1. Asking for it with CFD2 has to fail, which
             // shows that code and fiscal code are checked as a pair; hence two fields marked.
             t.opzioni.mittente.codiceAzienda = QStringLiteral("001");
             t.opzioni.mittente.cfAzienda = CFD2;
         },
         "Azienda presentatrice 001 01234567890 non trovata in archivio", {2, 3}},
    };
    for (const bool suDischi : {false, true}) {
        for (const Caso &caso : casi) {
            SCOPED_TRACE(std::string(caso.nome) + (suDischi ? " su dischi" : ""));
            // An export's record A has no sender: only the declarations count.
            if (suDischi && !caso.campiSegnati.empty())
                continue;
            // The copies live in SQLite's temporary database, outside the archive's file, so they
            // do not affect its fingerprint. arg() replaces both occurrences of %1 in the
            // statement.
            for (const char *t : kRipristinate)
                a.db().execute(QStringLiteral("CREATE TEMP TABLE prima_%1 AS SELECT * FROM main.%1").arg(QLatin1String(t)));
            predefiniti();
            messaggi = ScriptedMessages();
            stampati.clear();
            if (suDischi) {
                opzioni.mittente.FlagEsportazione = 1;
                opzioni.mittente.TipoFornitore = QStringLiteral("00");
                opzioni.destinazioneRimovibile = true;
                opzioni.unita = QStringLiteral("CHIAVETTA");
            }
            caso.prepara(*this);
            // Taken after the case has made its change, so that only what the run does is
            // compared.
            const QByteArray prima = impronta();
            const EsitoGenerazione e = genera();
            EXPECT_FALSE(e.completata);
            // Tells the caller that its lists no longer match the archive. The refusal of
            // incomplete returns further down leaves this flag false, since there the lists are
            // still right.
            EXPECT_TRUE(e.archivioCambiato);
            EXPECT_EQ(e.campiSegnati, caso.campiSegnati);
            ASSERT_EQ(messaggi.texts().size(), 1) << messaggi.texts().join(QLatin1Char('\n')).toStdString();
            const QString m = messaggi.texts()[0];
            EXPECT_TRUE(m.contains(QString::fromUtf8(caso.nominato)))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("Nessun file generato"))) << m.toStdString();
            EXPECT_TRUE(fileNellaCartella().isEmpty()) << fileNellaCartella().join(' ').toStdString();
            EXPECT_TRUE(stampati.empty());
            EXPECT_EQ(impronta(), prima);
            EXPECT_EQ(scrittori.chiamate, QStringList{});
            // Put back for the next case.
            {
                // Rows are deleted in reverse table order, children before parents, and put back
                // in forward order, parents before children. One transaction keeps the half-filled
                // state from being committed.
                db::Transaction t(a.db());
                for (auto i = std::rbegin(kRipristinate); i != std::rend(kRipristinate); ++i)
                    a.db().execute(QStringLiteral("DELETE FROM main.%1").arg(QLatin1String(*i)));
                for (const char *r : kRipristinate)
                    a.db().execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM temp.prima_%1").arg(QLatin1String(r)));
                t.commit();
            }
            // The next case creates copies with the same names, which would fail if these were
            // still there.
            for (const char *r : kRipristinate)
                a.db().execute(QStringLiteral("DROP TABLE temp.prima_%1").arg(QLatin1String(r)));
        }
    }
}

// The run reads every declaration in one state of the archive: another
// workstation's change committed between two declarations (here the
// deletion of the second one, its rows with it) waits for the run and is
// refused as the archive busy, and the file holds both declarations as
// the run found them.
TEST_F(Generazione, UnaModificaTraDueDichiarazioniAspettaLaFineDellaLettura)
{
    QString rifiuto;
    bool provato = false;
    // The hook fires after the G records of each declaration, and the flag limits it to the first.
    // The deletion is thus tried when 001 has been written and 002 is still to come.
    scrittori.dopoG = [&] {
        if (provato)
            return;
        provato = true;
        // A second connection to the same file is needed: a change made through the run's own
        // handle would not meet its lock.
        auto altra = db::Database::open(a.percorso());
        altra->markAsOtherWorkstation();
        // The refusal is caught inside the hook. If it escaped, it would pass through the writer
        // into the run and look like a failure of the generation.
        try {
            db::Transaction t(*altra);
            for (const char *tabella : {"QUADROLDIP1", "PERCETTORI", "QUADROSX", "FRONTESPIZIO"})
                altra->execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = '002'").arg(QLatin1String(tabella)));
            t.commit();
        } catch (const db::DbError &e) {
            rifiuto = e.description();
        }
    };
    const QByteArray prima = impronta();
    const EsitoGenerazione e = genera();
    // Makes sure the hook ran; without it the checks on the file would pass with no change ever
    // attempted.
    ASSERT_TRUE(provato);
    ASSERT_TRUE(e.completata) << messaggi.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rifiuto.contains(QStringLiteral("occupato da un'altra postazione"))) << rifiuto.toStdString();
    EXPECT_EQ(impronta(), prima);
    QStringList tipi;
    for (const QString &l : righe(QStringLiteral("MOD77003.001")))
        tipi << l.left(1);
    // The second B, F and G are the records of 002, the declaration whose deletion was tried.
    EXPECT_EQ(tipi.join(QString()), QStringLiteral("ABEEGGBFGZ"));
    ASSERT_EQ(stampati.size(), 1u);
    EXPECT_EQ(stampati[0].file.voci.size(), 2u);
}

} // namespace

// A return holding data a repair or an upgrade made again, still to
// complete, or marked by a repair and not reviewed, is refused by name with
// what to do; no file is written, not even for the other returns chosen.
class DaCompletareGenerazione : public Generazione, public ::testing::WithParamInterface<size_t> {};

// Runs once for each case of the shared list. The case spoils declaration 001 alone, so the checks
// can tell a refusal that names the right return from one that blames the whole selection.
TEST_P(DaCompletareGenerazione, LaDichiarazioneERifiutataENominata)
{
    const test::DaCompletare &caso = test::casiDaCompletare()[GetParam()];
    // Changes the archive, so it has to come before the fingerprint.
    caso.rendi(a.db(), QStringLiteral("001"), CFD1);
    const QByteArray prima = impronta();
    const EsitoGenerazione e = genera();
    EXPECT_FALSE(e.completata);
    EXPECT_FALSE(e.archivioCambiato) << "the lists stand as they are";
    EXPECT_EQ(fileNellaCartella(), QStringList());
    const QString t = messaggi.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(t.contains(QStringLiteral("ditta 001, codice fiscale %1: %2").arg(CFD1, caso.attesoPer(QStringLiteral("001")))))
        << t.toStdString();
    // 002 is in order and must not be named, although no file is written for it either.
    EXPECT_FALSE(t.contains(QStringLiteral("ditta 002"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Nessun file generato"))) << t.toStdString();
    EXPECT_EQ(impronta(), prima);
}

// The range takes its size from the shared list, so a case added there is run here without a
// change. The case's nome becomes part of the test name, for which googletest accepts letters,
// digits and underscores and requires no duplicates.
INSTANTIATE_TEST_SUITE_P(Casi, DaCompletareGenerazione, ::testing::Range<size_t>(0, test::casiDaCompletare().size()),
                         [](const auto &i) { return std::string(test::casiDaCompletare()[i.param].nome); });
