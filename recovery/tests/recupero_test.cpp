// The recovery of senders and fee payees from the previous year's archive:
// the check of that archive, the lists, the copy and the printed list of
// the entries skipped.
#include "archiviorecupero.h"
#include "recovery/recupero.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

using namespace kv;
using test::q;

namespace {

const QString kTitolo = QStringLiteral("KVFEEOLD");
const QString CF1 = QStringLiteral("RSSMRA70A01H501S");
const QString CF2 = QStringLiteral("BNCLRA80A41F205G");
const QString CF3 = QStringLiteral("VRDGPP75C15L219H");
const QString PIVA = QStringLiteral("12345678903");

QString nonLeggibile(const QString &motivo)
{
    return q("ATTENZIONE Il database del 770/2002 Semplificato non e' leggibile\r\r") + motivo
           + q("\r\rImpossibile continuare con l'importazione");
}

// ---- the previous year's archive -------------------------------------------------------

TEST(ArchivioPrecedente, UnusableFilesAreRefusedWithTheirReason)
{
    struct Caso {
        const char *nome;
        std::function<void(test::ArchivioRecupero &)> prepara;
        TipoRecupero tipo;
        QString messaggio;
    } casi[] = {
        {"mancante", [](test::ArchivioRecupero &a) { QFile::remove(a.percorsoPrecedente()); }, TipoRecupero::Percettori,
         q("ATTENZIONE Il database del 770/2002 Semplificato non esiste\r\rImpossibile continuare con l'importazione")},
        {"vuoto",
         [](test::ArchivioRecupero &a) {
             QFile f(a.percorsoPrecedente());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         },
         TipoRecupero::Percettori, nonLeggibile(q("SKVPRIOR.MDB non e' un archivio di questa procedura"))},
        {"byte a caso",
         [](test::ArchivioRecupero &a) {
             QFile f(a.percorsoPrecedente());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             QByteArray b(8192, '\0');
             for (int i = 0; i < b.size(); ++i)
                 b[i] = char((i * 7919 + 13) % 251);
             f.write(b);
         },
         TipoRecupero::Fornitori, nonLeggibile(q("SKVPRIOR.MDB non e' un archivio di questa procedura"))},
        {"testo",
         [](test::ArchivioRecupero &a) {
             QFile f(a.percorsoPrecedente());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write("CODFORNITORE;FORN_1\r\n001;1\r\n");
         },
         TipoRecupero::Fornitori, nonLeggibile(q("SKVPRIOR.MDB non e' un archivio di questa procedura"))},
        {"senza tabella", [](test::ArchivioRecupero &a) { a.sulPrecedente({q("DROP TABLE PERCPARCELLE")}); },
         TipoRecupero::Percettori, nonLeggibile(q("Manca la tabella PERCPARCELLE"))},
        {"senza campo", [](test::ArchivioRecupero &a) { a.sulPrecedente({q("ALTER TABLE PERCPARCELLE DROP COLUMN APARC_7")}); },
         TipoRecupero::Percettori, nonLeggibile(q("Manca il campo APARC_7 nella tabella PERCPARCELLE"))},
        {"senza chiave", [](test::ArchivioRecupero &a) { a.sulPrecedente({q("ALTER TABLE ANAFORNMAGNETICO RENAME COLUMN CODFORNITORE TO CODICE")}); },
         TipoRecupero::Fornitori, nonLeggibile(q("Manca il campo CODFORNITORE nella tabella ANAFORNMAGNETICO"))},
        {"cartella",
         [](test::ArchivioRecupero &a) {
             QFile::remove(a.percorsoPrecedente());
             QDir().mkdir(a.percorsoPrecedente());
         },
         TipoRecupero::Percettori, nonLeggibile(q("Impossibile leggere il file SKVPRIOR.MDB: non e' un file"))},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        test::ArchivioRecupero a;
        c.prepara(a);
        const ControlloPrecedente esito = controlloKVPRIOR(a.cartella(), c.tipo);
        EXPECT_FALSE(esito.archivio);
        EXPECT_EQ(esito.messaggio, c.messaggio);
    }
}

TEST(ArchivioPrecedente, FileWithoutReadPermission)
{
    test::ArchivioRecupero a;
    if (!test::rendiIlleggibile(a.percorsoPrecedente()))
        GTEST_SKIP() << "no file this process may not read";
    const ControlloPrecedente esito = controlloKVPRIOR(a.cartella(), TipoRecupero::Percettori);
    EXPECT_FALSE(esito.archivio);
    EXPECT_TRUE(esito.messaggio.startsWith(q("ATTENZIONE Il database del 770/2002 Semplificato non e' leggibile\r\r"
                                             "Impossibile leggere il file SKVPRIOR.MDB: ")))
        << esito.messaggio;
}

TEST(ArchivioPrecedente, AnArchiveOfThisSuiteOpensReadOnlyAndStaysUntouched)
{
    test::ArchivioRecupero a;
    a.percettorePrecedente(CF1, "ROSSI", "MARIO");
    const QByteArray prima = a.byteDelPrecedente();
    ControlloPrecedente esito = controlloKVPRIOR(a.cartella(), TipoRecupero::Percettori);
    ASSERT_TRUE(esito.archivio) << esito.messaggio;
    EXPECT_TRUE(esito.messaggio.isEmpty());
    // Nothing beside it either: no journal, no lock file.
    EXPECT_THROW(esito.archivio->execute(q("DELETE FROM PERCPARCELLE")), db::DbError);
    EXPECT_FALSE(QFileInfo::exists(a.percorsoPrecedente() + q("-journal")));
    EXPECT_FALSE(QFileInfo::exists(QDir(a.cartella()).filePath(q("SKVPRIOR.LDB"))));
    esito.archivio->close();
    EXPECT_EQ(a.byteDelPrecedente(), prima);
}

// ---- the lists ----------------------------------------------------------------------------

TEST(RigheRecupero, SendersByTypeAndFeePayeesInFixedColumns)
{
    EXPECT_EQ(GestioneRecupero::rigaFornitore("001", "1", " ROSSI ", "MARIO ", "X", "Y", "Z"), q("001 ROSSI MARIO"));
    EXPECT_EQ(GestioneRecupero::rigaFornitore("002", "2", "", "", " ALFA SPA ", "", ""), q("002 ALFA SPA"));
    EXPECT_EQ(GestioneRecupero::rigaFornitore("003", "3", "", "", "", "ROMA", "VIA ROMA 1"),
              q("003 Caf sede di ROMA VIA ROMA 1"));
    EXPECT_EQ(GestioneRecupero::rigaFornitore("004", "4", "A", "B", "C", "D", "E"), QString());
    EXPECT_EQ(GestioneRecupero::rigaFornitore("005", "", "A", "B", "C", "D", "E"), QString());

    const QString piva = GestioneRecupero::rigaPercettore(PIVA, "ALFA SPA", "");
    EXPECT_EQ(piva.size(), 62);
    EXPECT_EQ(piva, q("12345678903      ALFA SPA ") + QString(36, ' '));
    // Surname and first name longer than 44 characters are cut at 45.
    const QString lungo = GestioneRecupero::rigaPercettore(q(" ") + CF1 + q("XX"), QString(30, 'A'), QString(20, 'B'));
    EXPECT_EQ(lungo, CF1 + q(" ") + QString(30, 'A') + q(" ") + QString(14, 'B'));
}

class Recupero : public ::testing::Test {
protected:
    void apri(TipoRecupero tipo)
    {
        esito = controlloKVPRIOR(a.cartella(), tipo);
        ASSERT_TRUE(esito.archivio) << esito.messaggio;
        g = std::make_unique<GestioneRecupero>(a.archivio, *esito.archivio, m, tipo, kTitolo);
        g->APRITAB();
    }
    ~Recupero() override
    {
        if (g)
            g->CHIUDITAB();
    }
    // The lines of the list whose key is one of `chiavi`.
    QStringList righe(const QStringList &chiavi, int ordine = 0)
    {
        QStringList r;
        for (const QString &riga : g->lista(ordine))
            if (chiavi.contains(g->chiaveDaRiga(riga).trimmed()))
                r << riga;
        return r;
    }

    test::ArchivioRecupero a;
    ScriptedMessages m;
    ControlloPrecedente esito;
    std::unique_ptr<GestioneRecupero> g;
};

TEST_F(Recupero, FeePayeeListInEitherOrder)
{
    a.percettorePrecedente(CF2, "ZETA", "ANNA");
    a.percettorePrecedente(CF1, "ALFA", "");
    a.percettorePrecedente(CF3, "ALFA", "BRUNO");
    apri(TipoRecupero::Percettori);
    const QStringList perCodice = g->lista(0);
    ASSERT_EQ(perCodice.size(), 3);
    EXPECT_TRUE(perCodice[0].startsWith(CF2));
    EXPECT_TRUE(perCodice[1].startsWith(CF1));
    EXPECT_TRUE(perCodice[2].startsWith(CF3));
    const QStringList perNome = g->lista(1);
    EXPECT_EQ(perNome[0], GestioneRecupero::rigaPercettore(CF1, "ALFA", ""));
    EXPECT_TRUE(perNome[1].startsWith(CF3));
    EXPECT_TRUE(perNome[2].startsWith(CF2));
}

// A line of the list shows the stored names as the line made of their
// texts shows them: blanks at either end dropped, letters of any script
// kept whole, a number by its digits, a missing name as none, the cut at
// 62 characters counted in characters.
TEST_F(Recupero, FeePayeeLinesShowTheStoredNamesAsTheirTexts)
{
    struct Caso {
        const char *cfp;
        db::Value cognome, nome;
    } casi[] = {
        {"AAAAAA70A01H501A", q("  ROSSI  "), q(" MARIO ")},
        {"AAAAAA70A01H501B", q("PERÒ É"), q("NICOLÒ")},
        {"AAAAAA70A01H501C", db::Value(std::int64_t(12345)), db::Value()},
        {"AAAAAA70A01H501D", db::Value(), q("  ")},
        {"AAAAAA70A01H501E", QString(40, QChar(0x00C8)), q("ÀÀÀÀÀÀÀÀ")},
        {"AAAAAA70A01H501F", q("\u00a0NBSP\u00a0"), q("€ 5")},
        {"AAAAAA70A01H501G", q(""), q("")},
    };
    for (const Caso &c : casi)
        a.precedente(q("PERCPARCELLE"), {{"CFP", q(c.cfp)}, {"APARC_1", c.cognome}, {"APARC_2", c.nome}});
    apri(TipoRecupero::Percettori);
    const QStringList lista = g->lista(0);
    ASSERT_EQ(lista.size(), qsizetype(std::size(casi)));
    for (size_t i = 0; i < std::size(casi); ++i)
        EXPECT_EQ(lista[qsizetype(i)], GestioneRecupero::rigaPercettore(q(casi[i].cfp), casi[i].cognome.toText(),
                                                                       casi[i].nome.toText()))
            << casi[i].cfp;
}

// The same for a sender's line, of each type, and none for a type not
// listed.
TEST_F(Recupero, SenderLinesShowTheStoredNamesAsTheirTexts)
{
    struct Caso {
        const char *codice;
        db::Value tipo, forn2, forn3, forn12, forn21, forn23;
    } casi[] = {
        {"001", q("1"), q("  ROSSI "), q(" NICOLÒ"), q("X"), q("Y"), q("Z")},
        {"002", q(" 2 "), db::Value(), db::Value(), q(" ÀLFA € SPA  "), db::Value(), db::Value()},
        {"003", db::Value(std::int64_t(3)), q(""), q(""), q(""), db::Value(std::int64_t(42)), q("\u00a0VIA ROMA ")},
        {"004", q("1"), db::Value(), db::Value(), q("A"), q("B"), q("C")},
        {"005", q("4"), q("A"), q("B"), q("C"), q("D"), q("E")},
    };
    for (const Caso &c : casi)
        a.precedente(q("ANAFORNMAGNETICO"), {{"CODFORNITORE", q(c.codice)},
                                             {"FORN_1", c.tipo},
                                             {"FORN_2", c.forn2},
                                             {"FORN_3", c.forn3},
                                             {"FORN_12", c.forn12},
                                             {"FORN_21", c.forn21},
                                             {"FORN_23", c.forn23}});
    apri(TipoRecupero::Fornitori);
    QStringList attese;
    for (const Caso &c : casi)
        if (const QString r = GestioneRecupero::rigaFornitore(q(c.codice), c.tipo.toText(), c.forn2.toText(), c.forn3.toText(),
                                                              c.forn12.toText(), c.forn21.toText(), c.forn23.toText());
            !r.isEmpty())
            attese << r;
    EXPECT_EQ(attese.size(), qsizetype(std::size(casi)) - 1);
    EXPECT_EQ(g->lista(0), attese);
}

// A code in small letters is the same code as in capitals: of two rows of
// the previous year that differ only so, the first is copied and the second
// is skipped as already there, in the same run; so is a code the current
// archive holds with blanks on its right.
TEST_F(Recupero, LoStessoCodiceDueVolteNellaStessaCopia)
{
    a.percettorePrecedente(CF1.toLower(), "ROSSI", "MARIO");
    a.percettorePrecedente(CF1, "ROSSI", "ALTRO");
    a.percettorePrecedente(CF3, "VERDI", "GIUSEPPE");
    a.aggiungi("PERCPARCELLE", {{"CFP", CF3 + q("   ")}, {"APARC_1", "VERDI ATTUALE"}});
    apri(TipoRecupero::Percettori);

    const EsitoCopia e = g->copia(g->lista(0));
    EXPECT_EQ(e.selezionate, 3);
    EXPECT_EQ(e.copiate, 1);
    EXPECT_EQ(e.scartate, 2);
    EXPECT_EQ(a.db().scalar(q("SELECT COUNT(*) FROM PERCPARCELLE WHERE CFP = ?"), {CF1}).toInt(), 1);
    EXPECT_EQ(a.db().scalar(q("SELECT COUNT(*) FROM PERCPARCELLE")).toInt(), 2);
}

TEST_F(Recupero, ThreeSelectedOneExisting)
{
    a.percettorePrecedente(CF1, "ROSSI", "MARIO");
    a.percettorePrecedente(CF2, "BIANCHI ", "LAURA");
    a.percettorePrecedente(CF3, "VERDI", "GIUSEPPE");
    a.aggiungi("PERCPARCELLE", {{"CFP", CF2}, {"APARC_1", "BIANCHI ATTUALE"}});
    apri(TipoRecupero::Percettori);

    std::vector<int> visti;
    const EsitoCopia e = g->copia(g->lista(0), [&](const QString &, int fatte, int, int) { visti.push_back(fatte); });
    EXPECT_EQ(e.selezionate, 3);
    EXPECT_EQ(e.copiate, 2);
    EXPECT_EQ(e.scartate, 1);
    EXPECT_TRUE(e.errore.isEmpty());
    // The skipped text: the trimmed key and the two names as stored.
    EXPECT_EQ(e.scartati, QStringList{CF2 + q(" BIANCHI  LAURA")});
    EXPECT_EQ(visti, (std::vector<int>{1, 2, 3}));
    // The existing row is not touched.
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_1", "CFP = ?", {CF2}).toText(), q("BIANCHI ATTUALE"));
    EXPECT_EQ(a.conta("PERCPARCELLE"), 3);

    g->avvisaFine(e);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("Importazione Completata. Verrà stampata una lista delle Anagrafiche non importate"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Information);
    EXPECT_EQ(m.shown()[0].title, kTitolo);

    RecordingPrinter p;
    GestioneRecupero::stampaScartati(p, e.scartati);
    const QString trattini(80, '-');
    EXPECT_EQ(p.textStrings(), (QStringList{trattini, q("Lista Anagrafiche non importate nel 770/2003 in quanto già esistenti"),
                                            trattini, QString(), CF2 + q(" BIANCHI  LAURA"), trattini}));
    const auto testi = p.texts();
    EXPECT_TRUE(testi[0].bold);
    EXPECT_EQ(testi[0].fontSize, 12);
    EXPECT_EQ(testi[0].fontName, q("Courier New"));
    EXPECT_FALSE(testi[4].bold);
    EXPECT_EQ(testi[4].fontSize, 10);
    EXPECT_TRUE(testi[5].bold);
    EXPECT_EQ(p.jobsEnded(), 1);
    EXPECT_FALSE(p.fontBold());
}

// A row holding a value the entry screen refuses is not copied: it is
// listed with the rows not copied, with its field and why; the others go on.
TEST_F(Recupero, RowsWithValuesTheScreenRefusesAreListedNotCopied)
{
    a.percettorePrecedente(CF1, "ROSSI", "MARIO", {{"APARC_4", "19700431"}});
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA", {{"APARC_4", "20040229"}});
    a.percettorePrecedente(CF3, "VERDI", "GIUSEPPE", {{"APARC_3", "X"}});
    apri(TipoRecupero::Percettori);
    const EsitoCopia e = g->copia(g->lista(0));
    EXPECT_EQ(e.copiate, 1);
    EXPECT_EQ(e.rifiutate, 2);
    EXPECT_EQ(a.conta("PERCPARCELLE"), 1);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {CF2}), 1);
    ASSERT_EQ(e.rifiutati.size(), 2);
    const QString rifiutati = e.rifiutati.join('|');
    EXPECT_TRUE(rifiutati.contains(CF1)) << rifiutati.toStdString();
    EXPECT_TRUE(rifiutati.contains(q("ROSSI MARIO - Valore non ammesso: APARC_4 '19700431' non e' una data")))
        << rifiutati.toStdString();
    EXPECT_TRUE(rifiutati.contains(q("VERDI GIUSEPPE - Valore non ammesso: APARC_3 'X' non e' un sesso (M o F)")))
        << rifiutati.toStdString();
    EXPECT_TRUE(e.errore.contains(q("Valore non ammesso: APARC_4 '19700431' non e' una data"))) << e.errore.toStdString();
    esito.archivio->close();
}

TEST_F(Recupero, SendersWithADateThatIsNoneAreListedNotCopied)
{
    a.fornitorePrecedente(q("007"), q("1"), {{"FORN_2", "ROSSI"}, {"FORN_3", "MARIO"}, {"FORN_5", "20030229"}});
    apri(TipoRecupero::Fornitori);
    const EsitoCopia e = g->copia(g->lista());
    EXPECT_EQ(e.copiate, 0);
    EXPECT_EQ(e.rifiutate, 1);
    EXPECT_EQ(a.conta("ANAFORNMAGNETICO"), 0);
    EXPECT_EQ(e.rifiutati, QStringList{q("007 ROSSI MARIO - Valore non ammesso: FORN_5 '20030229' non e' una data")});
    esito.archivio->close();
}

TEST_F(Recupero, AllNewNothingToPrintAndUnselectedOrUnknownEntriesPassedOver)
{
    a.percettorePrecedente(CF1, "ROSSI", "MARIO");
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA");
    apri(TipoRecupero::Percettori);
    // CF2 not selected; a line whose key the previous year's archive has
    // not is passed over and counted nowhere.
    const EsitoCopia e = g->copia({g->lista(0)[1], GestioneRecupero::rigaPercettore(CF3, "NESSUNO", "")});
    EXPECT_EQ(e.selezionate, 2);
    EXPECT_EQ(e.copiate, 1);
    EXPECT_EQ(e.scartate, 0);
    EXPECT_EQ(a.conta("PERCPARCELLE"), 1);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {CF1}), 1);
    g->avvisaFine(e);
    EXPECT_EQ(m.texts(), QStringList{q("Importazione Completata")});
}

TEST_F(Recupero, VatNumberFoundWithTrailingBlanksAndStoredTrimmed)
{
    // A previous year's table without the blank-insensitive collation: the
    // payroll import stored one number padded, the registry one trimmed.
    a.sulPrecedente({q("DROP TABLE PERCPARCELLE"),
                     q("CREATE TABLE PERCPARCELLE (CFP TEXT, APARC_1 TEXT, APARC_2 TEXT, APARC_3 TEXT, APARC_4 TEXT, "
                       "APARC_5 TEXT, APARC_6 TEXT, APARC_7 TEXT, APARC_8 TEXT, APARC_9 TEXT, APARC_10 TEXT, "
                       "APARC_11 TEXT, APARC_12 TEXT, APARC_13 TEXT, APARC_14 TEXT, ALTRO TEXT)"),
                     q("CREATE UNIQUE INDEX PERCPARCELLE__CHIAVE ON PERCPARCELLE (CFP)")});
    a.percettorePrecedente(PIVA + q("     "), "ALFA SPA", "");
    a.percettorePrecedente(q("98765432109"), "BETA SRL", "");
    // The current archive already has the second one, padded.
    a.aggiungi("PERCPARCELLE", {{"CFP", q("98765432109     ")}, {"APARC_1", "BETA"}});
    apri(TipoRecupero::Percettori);

    const QStringList lista = g->lista(0);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_TRUE(lista[0].startsWith(PIVA + q("      ALFA SPA")));
    EXPECT_EQ(g->chiaveDaRiga(lista[0]), PIVA + q("     "));
    const EsitoCopia e = g->copia(lista);
    EXPECT_EQ(e.copiate, 1);
    EXPECT_EQ(e.scartate, 1);
    EXPECT_EQ(e.scartati, QStringList{q("98765432109 BETA SRL ")});
    // Stored with the eleven digits alone.
    EXPECT_EQ(a.db().scalar(q("SELECT CFP || '|' FROM PERCPARCELLE WHERE APARC_1 = 'ALFA SPA'")).toText(), PIVA + q("|"));
}

TEST_F(Recupero, FieldsCopiedFieldForField)
{
    a.percettorePrecedente(CF1, "ROSSI", "",
                           {{"APARC_3", "M"}, {"APARC_4", "19700101"}, {"APARC_5", "ROMA"}, {"APARC_6", "RM"},
                            {"APARC_7", "MILANO"}, {"APARC_8", "MI"}, {"APARC_9", "09"}, {"APARC_10", "VIA DANTE 2"},
                            {"APARC_11", "ID ESTERO"}, {"APARC_12", "PARIGI"}, {"APARC_13", "RUE 1"},
                            {"APARC_14", "029"}});
    a.precedente(q("ANAFORNMAGNETICO"), {{"CODFORNITORE", "007"}, {"FORN_1", "1"}, {"FORN_2", "ROSSI"}, {"FORN_3", "MARIO"},
                                         {"FORN_5", "19700101"}, {"FORN_11", "00186"}, {"FORN_12", ""},
                                         {"FORN_16", "00000"}, {"FORN_25", CF1}});
    apri(TipoRecupero::Percettori);
    ASSERT_EQ(g->copia(g->lista(0)).copiate, 1);
    g->CHIUDITAB();
    g.reset();
    apri(TipoRecupero::Fornitori);
    ASSERT_EQ(g->lista(), QStringList{q("007 ROSSI MARIO")});
    ASSERT_EQ(g->copia(g->lista()).copiate, 1);

    // Every field of every row equals the previous year's, nulls included.
    const QStringList tabelle{q("PERCPARCELLE"), q("ANAFORNMAGNETICO")};
    auto precedente = db::Database::open(a.percorsoPrecedente());
    auto senzaRowid = [](QStringList righe) {
        for (QString &r : righe)
            r.remove(QRegularExpression(q("^[A-Z]+\\|[0-9]+")));
        return righe;
    };
    EXPECT_EQ(senzaRowid(test::fotografia(a.db(), tabelle)), senzaRowid(test::fotografia(*precedente, tabelle)));
}

// A row the archive refuses in the middle of its INSERT (here a rule of the
// table, after the row and a note of it were written) leaves nothing of
// itself, and the rows after it are copied.
TEST_F(Recupero, ARowRefusedByTheArchiveLeavesNothingOfItself)
{
    a.db().execute(q("CREATE TABLE TRACCIA (CFP VARCHAR(16))"));
    a.db().execute(q("CREATE TRIGGER RIFIUTA AFTER INSERT ON PERCPARCELLE BEGIN "
                     "INSERT INTO TRACCIA (CFP) VALUES (NEW.CFP); "
                     "SELECT RAISE(ABORT, 'rifiutata') WHERE NEW.APARC_1 = 'ROSSI'; END"));
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA");
    a.percettorePrecedente(CF1, "ROSSI", "MARIO");
    a.percettorePrecedente(CF3, "VERDI", "GIUSEPPE");
    apri(TipoRecupero::Percettori);
    const QStringList lista = g->lista(0);
    ASSERT_EQ(lista.size(), 3);
    ASSERT_TRUE(lista[1].startsWith(CF1));

    const EsitoCopia e = g->copia(lista);
    EXPECT_EQ(e.copiate, 2);
    EXPECT_EQ(e.scartate, 0);
    EXPECT_EQ(e.rifiutate, 1);
    ASSERT_EQ(e.rifiutati.size(), 1);
    EXPECT_TRUE(e.rifiutati[0].startsWith(lista[1].trimmed() + q(" - Errore N.:"))) << e.rifiutati[0];
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {CF1}), 0);
    EXPECT_EQ(a.conta("PERCPARCELLE"), 2);
    EXPECT_EQ(a.conta("TRACCIA", "CFP = ?", {CF1}), 0);
    EXPECT_EQ(a.conta("TRACCIA"), 2);
    EXPECT_EQ(a.db().transactionDepth(), 0);
}

TEST_F(Recupero, RefusedRowsAreListedAndTheRunGoesOnWithTheNext)
{
    // In code order: CF2, then CF1, too long for the current archive's
    // APARC_7 (40 characters), then CF3, then a second refused row.
    const QString CF4 = q("ZZZZZZ99Z99Z999Z");
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA");
    a.percettorePrecedente(CF1, "ROSSI", "MARIO", {{"APARC_7", QString(50, 'X')}});
    a.percettorePrecedente(CF3, "VERDI", "GIUSEPPE");
    a.percettorePrecedente(CF4, "ULTIMO", "", {{"APARC_1", QString(61, 'U')}});
    const QByteArray prima = a.byteDelPrecedente();
    apri(TipoRecupero::Percettori);
    const QStringList lista = g->lista(0);
    ASSERT_EQ(lista.size(), 4);
    ASSERT_TRUE(lista[1].startsWith(CF1));

    const EsitoCopia e = g->copia(lista);
    // Every row was tried: the refused ones are listed, the others copied.
    EXPECT_EQ(e.copiate, 2);
    EXPECT_EQ(e.scartate, 0);
    EXPECT_EQ(e.rifiutate, 2);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {CF2}), 1);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {CF3}), 1);
    EXPECT_EQ(a.conta("PERCPARCELLE"), 2);
    ASSERT_EQ(e.rifiutati.size(), 2);
    EXPECT_TRUE(e.rifiutati[0].startsWith(lista[1].trimmed() + q(" - Errore N.:3163 "))) << e.rifiutati[0];
    EXPECT_TRUE(e.rifiutati[1].startsWith(lista[3].trimmed() + q(" - Errore N.:3163 "))) << e.rifiutati[1];
    EXPECT_TRUE(e.errore.startsWith(q("Errore N.:3163 "))) << e.errore;
    EXPECT_TRUE(e.errore.contains(q("\r\rAnagrafica non importata: ") + lista[1].trimmed())) << e.errore;
    EXPECT_TRUE(e.errore.endsWith(q("\r\rAnagrafica non importata: ") + lista[3].trimmed())) << e.errore;
    EXPECT_EQ(a.db().transactionDepth(), 0);
    g->avvisaFine(e);
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[0].text, e.errore);
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    // The refused rows are printed: the closing message announces the list.
    EXPECT_EQ(m.shown()[1].text, q("Importazione Completata. Verrà stampata una lista delle Anagrafiche non importate"));
    RecordingPrinter p;
    GestioneRecupero::stampaScartati(p, e.scartati, e.rifiutati);
    const QStringList stampate = p.textStrings();
    EXPECT_TRUE(stampate.contains(e.rifiutati[0]));
    EXPECT_TRUE(stampate.contains(e.rifiutati[1]));
    EXPECT_EQ(p.jobsEnded(), 1);

    // A second run skips what the first copied and refuses the same rows.
    const EsitoCopia e2 = g->copia(lista);
    EXPECT_EQ(e2.copiate, 0);
    EXPECT_EQ(e2.scartate, 2);
    EXPECT_EQ(e2.rifiutate, 2);
    esito.archivio->close();
    EXPECT_EQ(a.byteDelPrecedente(), prima);
}

TEST_F(Recupero, ManyRefusedRowsTheMessageStaysShortThePrintNamesEvery)
{
    QStringList codici;
    for (int i = 0; i < 14; ++i) {
        const QString cf = q("RFS%1A01H501S").arg(i, 5, 10, QLatin1Char('0'));
        codici << cf;
        a.percettorePrecedente(cf, "LUNGO", "", {{"APARC_7", QString(50, 'X')}});
    }
    apri(TipoRecupero::Percettori);
    const EsitoCopia e = g->copia(g->lista(0));
    EXPECT_EQ(e.copiate, 0);
    EXPECT_EQ(e.rifiutate, 14);
    EXPECT_EQ(e.rifiutati.size(), 14);
    EXPECT_EQ(e.errore.count(q("Anagrafica non importata: ")), 10);
    EXPECT_TRUE(e.errore.endsWith(q("Altre 4 anagrafiche non importate: sono nella lista stampata."))) << e.errore;
    EXPECT_EQ(a.conta("PERCPARCELLE"), 0);
}

TEST_F(Recupero, KeysWithLeadingBlanksAreFoundAsListed)
{
    // Keys as the previous year's archive stores them: leading blanks too.
    a.percettorePrecedente(q(" ") + PIVA, "ROSSI", "MARIO", {{"APARC_7", "ROMA"}});
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA");
    a.fornitorePrecedente(q(" 7"), "2", {{"FORN_12", "STUDIO BLU"}});
    apri(TipoRecupero::Percettori);
    const QStringList lista = g->lista(0);
    ASSERT_EQ(lista.size(), 2);
    const EsitoCopia e = g->copia(lista);
    EXPECT_EQ(e.copiate, 2);
    EXPECT_EQ(e.rifiutate, 0) << e.errore;
    // Copied under the trimmed key, with its fields.
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_7", "CFP = ?", {PIVA}).toText(), q("ROMA"));

    apri(TipoRecupero::Fornitori);
    const QStringList fornitori = g->lista(0);
    ASSERT_EQ(fornitori.size(), 1);
    const EsitoCopia f = g->copia(fornitori);
    EXPECT_EQ(f.copiate, 1);
    EXPECT_EQ(a.conta("ANAFORNMAGNETICO", "CODFORNITORE = ?", {q("7")}), 1);
}

// A line's stored key is the one of the last listing: a refill that lists
// a new row finds its key as stored, not the line's first characters.
TEST_F(Recupero, TheKeysAreThoseOfTheLastListing)
{
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA");
    apri(TipoRecupero::Percettori);
    const QStringList prima = g->lista(0);
    ASSERT_EQ(prima.size(), 1);
    EXPECT_EQ(g->chiaveMemorizzata(prima[0]), CF2);

    const QString conBlanco = q(" ") + CF1.left(15);
    a.percettorePrecedente(conBlanco, "ROSSI", "MARIO");
    const QStringList dopo = g->lista(0);
    ASSERT_EQ(dopo.size(), 2);
    EXPECT_EQ(g->chiaveMemorizzata(dopo[0]), conBlanco);
    EXPECT_EQ(g->chiaveMemorizzata(dopo[1]), CF2);
    // A line no listing gave: its first characters.
    const QString altra = GestioneRecupero::rigaPercettore(CF3, "VERDI", "");
    EXPECT_EQ(g->chiaveMemorizzata(altra), CF3);
}

TEST_F(Recupero, AnArchiveHeldByAnotherWorkstationUndoesTheWholeRun)
{
    a.percettorePrecedente(CF1, "ROSSI", "MARIO");
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA");
    apri(TipoRecupero::Percettori);
    const QStringList lista = g->lista(0);
    const QStringList prima = test::fotografia(a.db(), {q("PERCPARCELLE")});
    // Another workstation writes and holds the archive.
    auto altra = db::Database::open(a.percorso());
    altra->begin(true);
    a.db().waitForNobody(); // refused at once, not after the wait
    EXPECT_THROW(g->copia(lista), db::DbError);
    altra->rollback();
    EXPECT_EQ(a.db().transactionDepth(), 0);
    EXPECT_EQ(test::fotografia(a.db(), {q("PERCPARCELLE")}), prima);
}

} // namespace

namespace {

// Rows an older version, a crash or another tool may leave in last year's
// archive: each is listed as not copied, with its reason, and nothing of it
// reaches this year's archive; the good rows around them are copied.
TEST_F(Recupero, RowsNoScreenCouldStoreAreListedNotCopied)
{
    struct Caso {
        const char *chiave;
        const char *campo;
        db::Value valore;
        const char *motivo;
    };
    const Caso casi[] = {
        {"RSSMRA70A01H501A", "APARC_1", q("ROS\tSI"), "APARC_1 'ROS\tSI' contiene un carattere di controllo (09 esadecimale)"},
        {"RSSMRA70A01H501B", "APARC_5", q("ROMA\n"), "contiene un carattere di controllo (0A esadecimale)"},
        {"RSSMRA70A01H501C", "APARC_6", q("ZZ"), "APARC_6 'ZZ' non e' una provincia della tabella"},
        {"RSSMRA70A01H501D", "APARC_8", q("zz"), "APARC_8 'ZZ' non e' una provincia della tabella"},
        {"RSSMRA70A01H501E", "APARC_9", q("99"), "APARC_9 '99' non e' un codice regione della tabella"},
        {"RSSMRA70A01H501F", "APARC_14", q("998"), "APARC_14 '998' non e' un codice stato estero della tabella"},
        {"RSSMRA70A01H501G", "APARC_14", q("1A2"), "APARC_14 '1A2'"},
    };
    for (const Caso &c : casi)
        a.percettorePrecedente(q(c.chiave), "ROSSI", "MARIO", {{c.campo, c.valore}});
    a.percettorePrecedente(CF1, "BIANCHI", "LAURA", {{"APARC_6", "MI"}, {"APARC_9", "05"}});
    // A key that is empty (last year's template takes no NULL one), one
    // that is not a text.
    a.sulPrecedente({QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2) VALUES ('', 'NULLA', 'CHIAVE')")});
    apri(TipoRecupero::Percettori);
    {
        auto d = db::Database::open(a.percorsoPrecedente());
        d->execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2) VALUES (CAST(? AS BLOB), 'BLOB', 'CHIAVE')"),
                   {q("BLBBLB70A01H501Z")});
    }
    const EsitoCopia e = g->copia(g->lista(0));
    EXPECT_EQ(e.copiate, 1);
    EXPECT_EQ(a.conta("PERCPARCELLE"), 1);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {CF1}), 1);
    const QString rifiutati = e.rifiutati.join('|');
    for (const Caso &c : casi) {
        EXPECT_TRUE(rifiutati.contains(q(c.chiave))) << c.chiave;
        EXPECT_TRUE(rifiutati.contains(q(c.motivo))) << c.motivo << " in " << rifiutati.toStdString();
    }
    EXPECT_TRUE(rifiutati.contains(q("NULLA CHIAVE - Valore non ammesso: CFP '' chiave vuota"))) << rifiutati.toStdString();
    EXPECT_TRUE(rifiutati.contains(q("BLOB CHIAVE - Valore non ammesso: CFP 'BLBBLB70A01H501Z' chiave che non e' un testo")))
        << rifiutati.toStdString();
    EXPECT_EQ(e.rifiutate, int(std::size(casi)) + 2);
    esito.archivio->close();
}

// A fee payee's key is a fiscal code of its form, or the key of a payee
// resident abroad: a row of last year under a key of another form (another
// tool, an older version) is listed with its key and why, and not copied.
TEST_F(Recupero, FeePayeeKeysWithoutTheFormOfAFiscalCodeAreListedNotCopied)
{
    struct Caso {
        const char *chiave;
        const char *motivo; // null: copied
    };
    const Caso casi[] = {
        {"RSSMRA70A01H5'1S", "non e' un codice fiscale: contiene il carattere '''"},
        {"RSSMRA70 01H501S", "non e' un codice fiscale: contiene il carattere ' '"},
        {"P1Z", "non e' un codice fiscale: ha 3 caratteri invece di 16"},
        {"1111111111A", "non e' un codice fiscale: ha 11 caratteri invece di 16"},
        {"0123456789", "non e' un codice fiscale: una partita IVA ha 11 cifre, non 10"},
        {"*STRANIERO00001X", "non e' un codice fiscale: contiene il carattere '*'"},
        {"*STRANIERO000003", nullptr},
        {"BNCLRA80A41F205G", nullptr},
        {"12345678903", nullptr},
        // Small letters are the same code, stored in capitals.
        {"vrdgpp75c15l219h", nullptr},
    };
    for (const Caso &c : casi)
        a.percettorePrecedente(q(c.chiave), "ROSSI", "MARIO");
    apri(TipoRecupero::Percettori);
    const EsitoCopia e = g->copia(g->lista(0));
    const QString rifiutati = e.rifiutati.join('|');
    int copiate = 0;
    for (const Caso &c : casi) {
        EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {q(c.chiave).toUpper()}), c.motivo ? 0 : 1) << c.chiave;
        if (c.motivo)
            EXPECT_TRUE(rifiutati.contains(q("Valore non ammesso: CFP '%1' %2").arg(q(c.chiave), q(c.motivo))))
                << c.chiave << " in " << rifiutati.toStdString();
        else
            ++copiate;
    }
    EXPECT_EQ(e.copiate, copiate);
    EXPECT_EQ(e.rifiutate, int(std::size(casi)) - copiate);
    EXPECT_EQ(a.conta("PERCPARCELLE"), copiate);
    esito.archivio->close();
}

// A sender's fiscal code has the form of one: a sender of last year whose
// code has another form is listed with its field and why, not copied.
TEST_F(Recupero, SendersWhoseFiscalCodeHasNotItsFormAreListedNotCopied)
{
    struct Caso {
        const char *codice;
        const char *forn25;
        const char *motivo; // null: copied
    };
    const Caso casi[] = {
        {"001", "RSSMRA70A01H5'1S", "non e' un codice fiscale: contiene il carattere '''"},
        {"002", "RSSMRA70 01H501S", "non e' un codice fiscale: contiene il carattere ' '"},
        {"003", "P1Z", "non e' un codice fiscale: ha 3 caratteri invece di 16"},
        {"004", "1111111111A", "non e' un codice fiscale: ha 11 caratteri invece di 16"},
        {"005", "RSSMRA70A01H501S", nullptr},
        {"006", "12345678903", nullptr},
    };
    for (const Caso &c : casi)
        a.fornitorePrecedente(q(c.codice), q("1"), {{"FORN_2", "ROSSI"}, {"FORN_3", "MARIO"}, {"FORN_25", q(c.forn25)}});
    apri(TipoRecupero::Fornitori);
    const EsitoCopia e = g->copia(g->lista());
    const QString rifiutati = e.rifiutati.join('|');
    int copiate = 0;
    for (const Caso &c : casi) {
        EXPECT_EQ(a.conta("ANAFORNMAGNETICO", "CODFORNITORE = ?", {q(c.codice)}), c.motivo ? 0 : 1) << c.codice;
        if (c.motivo)
            EXPECT_TRUE(rifiutati.contains(q("Valore non ammesso: FORN_25 '%1' %2").arg(q(c.forn25), q(c.motivo))))
                << c.forn25 << " in " << rifiutati.toStdString();
        else
            ++copiate;
    }
    EXPECT_EQ(e.copiate, copiate);
    EXPECT_EQ(e.rifiutate, int(std::size(casi)) - copiate);
    esito.archivio->close();
}

// A value a screen shows and keeps is copied as the screen stores it: small
// letters as capitals where the box turns keys to capitals, a no-break space
// as a blank, a soft hyphen dropped; the region typed "5" is region 05.
TEST_F(Recupero, ValuesAreCopiedAsTheScreenStoresThem)
{
    const QString nbsp(QChar(0xA0)), shy(QChar(0xAD));
    a.percettorePrecedente(CF1, "bian" + shy + "chi", "laura",
                           {{"APARC_3", "f"}, {"APARC_4", "19800101"}, {"APARC_5", "milano"}, {"APARC_6", "mi"},
                            {"APARC_10", "via" + nbsp + "roma"}, {"APARC_9", "5"}});
    apri(TipoRecupero::Percettori);
    const EsitoCopia e = g->copia(g->lista(0));
    EXPECT_EQ(e.copiate, 1) << e.rifiutati.join('|').toStdString();
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_1", "CFP = ?", {CF1}).toText(), q("BIANCHI"));
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_2", "CFP = ?", {CF1}).toText(), q("LAURA"));
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_3", "CFP = ?", {CF1}).toText(), q("F"));
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_6", "CFP = ?", {CF1}).toText(), q("MI"));
    EXPECT_EQ(a.campo("PERCPARCELLE", "APARC_10", "CFP = ?", {CF1}).toText(), q("VIA ROMA"));
    esito.archivio->close();
}

TEST_F(Recupero, SendersWithAProvinceOutOfTheTableAreListedNotCopied)
{
    a.fornitorePrecedente(q("007"), q("1"), {{"FORN_2", "ROSSI"}, {"FORN_3", "MARIO"}, {"FORN_7", "ZZ"}});
    a.fornitorePrecedente(q("008"), q("1"), {{"FORN_2", "rossi"}, {"FORN_3", "maria"}, {"FORN_4", "f"}, {"FORN_7", "rm"}});
    apri(TipoRecupero::Fornitori);
    const EsitoCopia e = g->copia(g->lista());
    EXPECT_EQ(e.copiate, 1);
    EXPECT_EQ(e.rifiutati, QStringList{q("007 ROSSI MARIO - Valore non ammesso: FORN_7 'ZZ' non e' una provincia della tabella")});
    EXPECT_EQ(a.campo("ANAFORNMAGNETICO", "FORN_4", "CODFORNITORE = ?", {q("008")}).toText(), q("F"));
    EXPECT_EQ(a.campo("ANAFORNMAGNETICO", "FORN_7", "CODFORNITORE = ?", {q("008")}).toText(), q("RM"));
    esito.archivio->close();
}

} // namespace

// A fee payee this archive holds with its code in small letters is the one
// of last year's archive: not copied beside it, listed with the code as
// registered and where to correct it; the others go on.
TEST_F(Recupero, FeePayeeHeldInSmallLettersIsNotCopiedTwice)
{
    a.percettorePrecedente(CF1, "ROSSI", "MARIO");
    a.percettorePrecedente(CF2, "BIANCHI", "LAURA");
    a.aggiungi("PERCPARCELLE", {{"CFP", CF1.toLower()}, {"APARC_1", "ROSSI ATTUALE"}});
    apri(TipoRecupero::Percettori);
    const EsitoCopia e = g->copia(g->lista(0), {});
    EXPECT_EQ(e.copiate, 1);
    const QString motivo = q("Il percipiente ") + CF1 + q(" e' gia' nell'anagrafica dei percipienti di lavoro autonomo con il "
                                                      "codice fiscale scritto in minuscolo (\"")
                           + CF1.toLower() + q("\"): correggerlo in maiuscolo con \"Cambia C.F.\" nell'anagrafica dei "
                                               "percipienti di lavoro autonomo");
    ASSERT_EQ(e.rifiutati.size(), 1);
    EXPECT_TRUE(e.rifiutati[0].endsWith(q(" - ") + motivo)) << e.rifiutati[0];
    EXPECT_TRUE(e.errore.contains(motivo)) << e.errore;
    EXPECT_EQ(a.conta("PERCPARCELLE", "upper(CFP) = ?", {CF1}), 1);
    EXPECT_EQ(a.conta("PERCPARCELLE", "CFP = ?", {CF2}), 1);
}
