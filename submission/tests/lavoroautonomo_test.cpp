// Records H: the work list of the self-employment certifications and the
// modules, one per run of certifications of one payee.
#include "scritturadiprova.h"

#include "submission/lavoroautonomo.h"
#include "submission/scrittori.h"

using namespace kv;
using namespace kv::invio;
using namespace kv::invio::test;

namespace {

const QString AG1 = QStringLiteral("01234567890");
const QString P1 = QStringLiteral("BNCLGU80B02F205X");   // resident
const QString P2 = QStringLiteral("FRNJNP60A01Z110X");   // foreign
const QString MANCA = QStringLiteral("MNCMSS00A01H501Z");   // no fee payee row
const QString P3 = QStringLiteral("VRDGPP75C03L219K");   // last own and first linked company's
const QString P4 = QStringLiteral("ZNNLRA85D44F205Q");

class RecordH : public ScritturaDiProva {
protected:
    void SetUp() override
    {
        ScritturaDiProva::SetUp();
        db().makePrivate(QStringLiteral("TABAPPOSTAMPA"));
        dichiarazione();
    }
    void certificazione(const char *codazi, const QString &cfs, const QString &cfp, int seq,
                        kv::test::ArchivioDiProva::Campi campi)
    {
        a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", codazi}, {"CFD", CFD}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}},
                   campi);
    }
    void percipiente(const QString &cfp, kv::test::ArchivioDiProva::Campi campi)
    {
        a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", cfp}}, campi);
    }
    void agente()
    {
        a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "002"}, {"CFS", AG1}, {"ASOST_10", "001"}});
    }
    void sezione()
    {
        scrittura::ESTRAILAVAUT(c);
        scrittura::LAVAUTONOMO(c);
    }
    // The work list as "ncomunicaz CODAZI CFP SEQ stampato".
    QStringList elenco()
    {
        QStringList r;
        auto q = db().openQuery(QStringLiteral("SELECT * FROM TABAPPOSTAMPA ORDER BY ncomunicaz"));
        for (; !q->eof(); q->moveNext())
            r << QStringList{q->text(QStringLiteral("ncomunicaz")), q->text(QStringLiteral("CODAZI")),
                             trimBlanks(q->text(QStringLiteral("CFP"))), q->text(QStringLiteral("SEQ")),
                             q->text(QStringLiteral("stampato"))}
                     .join(QLatin1Char(' '));
        return r;
    }
    std::vector<std::pair<int, QStringList>> moduli() const { return kv::invio::test::moduli(deposito); }
};

TEST_F(RecordH, DichiarazioneConSostitutoInEntrambiIModi)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}, {"APARC_2", "Luigi"}, {"APARC_3", "M"}, {"APARC_4", "19700102"},
                     {"APARC_5", "Milano"}, {"APARC_6", "MI"}, {"APARC_7", "Roma"}, {"APARC_8", "RM"}, {"APARC_9", "7"},
                     {"APARC_10", "Via Po 3"}, {"APARC_14", ""}});
    percipiente(P2, {{"APARC_1", "Dupont"}, {"APARC_11", "FR123456"}, {"APARC_12", "Paris"},
                     {"APARC_13", "Rue de Rivoli 1"}, {"APARC_14", "39"}});
    percipiente(P3, {{"APARC_1", "Verdi"}, {"APARC_2", "Giuseppe"}, {"APARC_14", "000"}});
    percipiente(P4, {{"APARC_1", "Neri"}});
    certificazione("001", CFD, P1, 1,
                   {{"LAUT_1", "A"}, {"LAUT_2", "2002"}, {"LAUT_3", "1"}, {"LAUT_4", 99.99}, {"LAUT_6", 5.5},
                    {"LAUT_7", 99.99}, {"LAUT_8", 19.99}, {"LAUT_13", 0.0}});
    certificazione("001", CFD, P1, 2, {{"LAUT_1", "A"}, {"LAUT_3", "0"}, {"LAUT_4", 100.0}});
    certificazione("001", CFD, P1, 3, {{"LAUT_1", "B"}, {"LAUT_4", 200.0}});
    certificazione("001", CFD, P2, 4, {{"LAUT_1", "C"}, {"LAUT_4", 1000.0}});
    certificazione("001", CFD, P3, 5, {{"LAUT_1", "A"}, {"LAUT_4", 50.0}});
    agente();
    certificazione("002", AG1, P3, 7, {{"LAUT_1", "D"}, {"LAUT_4", 60.0}});
    certificazione("002", AG1, P4, 8, {{"LAUT_1", "E"}, {"LAUT_4", 70.0}, {"LAUT_14", "S"}});
    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        stato.FlagNonTroncati = modo;
        stato.IndicatoreA = modo;   // a cover page with a protocol in the second pass
        deposito.righe.clear();
        sezione();
        auto imp = [&](const char *troncato, const char *decimali) { return R16(q(modo == 0 ? troncato : decimali)); };
        const bool A = modo == 1;
        const QStringList attesi{
            // Module 1, the foreign payee, before the company's payees with a code (the file shows him with none):
            // blanks in the head, no AU001001, state code in three digits.
            recordAtteso(testa(QStringLiteral("H"), 1, A, QString()),
                         {{"AU001002", L16("DUPONT")}, {"AU001012", L16("FR123456")}, {"AU001013", L16("PARIS")},
                          {"AU001014", L16("RUE DE RIVOLI 1")}, {"AU001015", R16("039")}, {"AU001016", L16("C")},
                          {"AU001019", imp("1000", "1000,00")}}),
            // Module 2, the resident payee: payee boxes once on rigo 1, date day first, region zero-padded; the
            // three certifications at rigo 1, 2, 3 (LAUT_3 "0", LAUT_13 0 and a negative LAUT_5 write nothing).
            recordAtteso(testa(QStringLiteral("H"), 2, A, P1),
                         {{"AU001001", L16(P1)}, {"AU001002", L16("BIANCHI")}, {"AU001003", L16("LUIGI")},
                          {"AU001004", L16("M")}, {"AU001005", R16("02011970")}, {"AU001006", L16("MILANO")},
                          {"AU001007", L16("MI")}, {"AU001008", L16("ROMA")}, {"AU001009", L16("RM")},
                          {"AU001010", R16("07")}, {"AU001011", L16("VIA PO 3")}, {"AU001016", L16("A")},
                          {"AU001017", R16("2002")}, {"AU001018", R16("1")}, {"AU001019", imp("99", "99,99")},
                          {"AU001021", imp("5", "5,50")}, {"AU001022", imp("99", "99,99")},
                          {"AU001023", imp("19", "19,99")}, {"AU002016", L16("A")},
                          {"AU002019", imp("100", "100,00")}, {"AU003016", L16("B")},
                          {"AU003019", imp("200", "200,00")}}),
            // Module 3: the payee of the last own certification. Module 4: the same payee's first certification
            // of the linked company, a module of its own (record B counts each company's payees apart), with
            // AU000000 before its rigo 1.
            recordAtteso(testa(QStringLiteral("H"), 3, A, P3),
                         {{"AU001001", L16(P3)}, {"AU001002", L16("VERDI")}, {"AU001003", L16("GIUSEPPE")},
                          {"AU001016", L16("A")}, {"AU001019", imp("50", "50,00")}}),
            recordAtteso(testa(QStringLiteral("H"), 4, A, P3),
                         {{"AU000000", L16(AG1)}, {"AU001001", L16(P3)}, {"AU001002", L16("VERDI")},
                          {"AU001003", L16("GIUSEPPE")}, {"AU001016", L16("D")}, {"AU001019", imp("60", "60,00")}}),
            // Module 5: same linked company, no second AU000000.
            recordAtteso(testa(QStringLiteral("H"), 5, A, P4),
                         {{"AU001001", L16(P4)}, {"AU001002", L16("NERI")}, {"AU001016", L16("E")},
                          {"AU001019", imp("70", "70,00")}}),
        };
        ASSERT_EQ(record().size(), attesi.size());
        for (int i = 0; i < attesi.size(); ++i)
            EXPECT_EQ(record()[i], attesi[i]) << "record " << i;
        EXPECT_EQ(stato.QuadriDichiarazione[0], QStringLiteral("NNSNN"));
    }
    // The work list: own certifications by payee (the foreign one first), then the linked company's; printed
    // mark "N" when empty.
    EXPECT_EQ(elenco(), (QStringList{"1 001 " + P2 + " 4 N", "2 001 " + P1 + " 1 N", "3 001 " + P1 + " 2 N",
                                     "4 001 " + P1 + " 3 N", "5 001 " + P3 + " 5 N", "6 002 " + P3 + " 7 N",
                                     "7 002 " + P4 + " 8 S"}));
}

TEST_F(RecordH, ElencoSenzaCertificazioniEstraneeERipetibile)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    certificazione("001", CFD, P1, 2, {{"LAUT_1", "A"}, {"LAUT_14", " "}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}, {"LAUT_14", db::Value()}});
    db().execute(QStringLiteral("INSERT INTO TABAPPOSTAMPA (ncomunicaz, CFP) VALUES (99, 'VECCHIO')"));
    scrittura::ESTRAILAVAUT(c);
    const QStringList primo = elenco();
    EXPECT_EQ(primo, (QStringList{"1 001 " + P1 + " 1 N", "2 001 " + P1 + " 2 N"}));
    scrittura::ESTRAILAVAUT(c);
    EXPECT_EQ(elenco(), primo);
}

// A payee code in small letters or after a blank is listed where the file
// shows it (in capitals, with no blank before it), not where the key sorts
// it; codes in the key's own form stay in the key's order.
TEST_F(RecordH, ElencoNellOrdineDeiCodiciComeNelFile)
{
    struct Caso {
        const char *nome;
        QString primo, secondo;   // the codes of SEQ 1 and SEQ 2
        QStringList attesi;
    };
    const QString minuscolo = P1.toLower(), conBianco = QStringLiteral(" ") + P4.left(15);
    const Caso casi[] = {
        {"in forma", P4, P1, {"1 001 " + P1 + " 2 N", "2 001 " + P4 + " 1 N"}},
        {"lettere piccole", P4, minuscolo, {"1 001 " + minuscolo + " 2 N", "2 001 " + P4 + " 1 N"}},
        {"bianco davanti", conBianco, P1, {"1 001 " + P1 + " 2 N", "2 001 " + P4.left(15) + " 1 N"}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        db().execute(QStringLiteral("DELETE FROM QUADROLAUT"));
        db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
        for (const QString &cfp : {k.primo, k.secondo})
            percipiente(cfp, {{"APARC_1", "Rossi"}});
        certificazione("001", CFD, k.primo, 1, {{"LAUT_1", "A"}});
        certificazione("001", CFD, k.secondo, 2, {{"LAUT_1", "B"}});
        scrittura::ESTRAILAVAUT(c);
        EXPECT_EQ(elenco(), k.attesi);
    }
}

// The fields are read by their names, wherever each stands in its table:
// the certifications and their payees made again with their fields in the
// reverse order give the same records, also for a row of the list joined
// by itself (a code in small letters, listed before where the key sorts it).
TEST_F(RecordH, CampiInAltroOrdineStessiRecord)
{
    const QString minuscolo = P4.toLower();
    percipiente(P1, {{"APARC_1", "Bianchi"}, {"APARC_2", "Luigi"}, {"APARC_5", "Milano"}, {"APARC_14", ""}});
    percipiente(P2, {{"APARC_1", "Dupont"}, {"APARC_12", "Paris"}, {"APARC_14", "39"}});
    percipiente(minuscolo, {{"APARC_1", "Neri"}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}, {"LAUT_4", 99.99}, {"LAUT_13", 12.5}});
    certificazione("001", CFD, P1, 2, {{"LAUT_1", "B"}, {"LAUT_4", 100.0}});
    certificazione("001", CFD, P2, 3, {{"LAUT_1", "C"}, {"LAUT_4", 1000.0}});
    certificazione("001", CFD, minuscolo, 4, {{"LAUT_1", "D"}, {"LAUT_4", 70.0}});
    const auto scrivi = [&] {
        deposito.righe.clear();
        sezione();
        return record();
    };
    const QStringList attesi = scrivi();
    // Module 2 (the foreign payee's first), then Bianchi's and Neri's, each its own.
    ASSERT_EQ(attesi.size(), 3);
    const Elementi bianchi = elementi(attesi[1]);
    EXPECT_TRUE(std::find(bianchi.begin(), bianchi.end(), std::pair{QStringLiteral("AU001002"), L16("BIANCHI")}) !=
                bianchi.end());
    EXPECT_EQ(trimBlanks(attesi[2].mid(29, 16)), P4);
    const Elementi neri = elementi(attesi[2]);
    EXPECT_TRUE(std::find(neri.begin(), neri.end(), std::pair{QStringLiteral("AU001002"), L16("NERI")}) != neri.end());
    for (const QString &tabella : {QStringLiteral("QUADROLAUT"), QStringLiteral("PERCPARCELLE")}) {
        SCOPED_TRACE(tabella.toStdString());
        kv::test::campiAlContrario(db(), tabella);
    }
    EXPECT_EQ(scrivi(), attesi);
}

// A mark of blanks alone or empty, as a text or a blob, is stored as "N";
// any other as it is.
TEST_F(RecordH, ContrassegnoVuotoInOgniForma)
{
    struct Caso {
        const char *contrassegno;
        bool blob;
        const char *stampato;
    };
    const Caso casi[] = {{"", false, "N"}, {"   ", false, "N"}, {"", true, "N"},
                         {"  ", true, "N"}, {"S", false, "S"},  {" ", false, "N"}};
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    QStringList attesi;
    for (int k = 0; k < int(std::size(casi)); ++k) {
        certificazione("001", CFD, P1, k + 1, {{"LAUT_1", "A"}});
        db().execute(casi[k].blob ? QStringLiteral("UPDATE QUADROLAUT SET LAUT_14 = CAST(?1 AS BLOB) WHERE SEQ = ?2")
                                  : QStringLiteral("UPDATE QUADROLAUT SET LAUT_14 = ?1 WHERE SEQ = ?2"),
                     {QString::fromLatin1(casi[k].contrassegno), k + 1});
        attesi << QStringLiteral("%1 001 %2 %1 %3").arg(k + 1).arg(P1, QLatin1String(casi[k].stampato));
    }
    scrittura::ESTRAILAVAUT(c);
    EXPECT_EQ(elenco(), attesi);
}

// The run's own copy of the list, its number the rows' key, and a plain
// copy hold the same list, numbered from 1 in the list's order also when
// rows of an earlier list had higher numbers.
TEST_F(RecordH, ElencoUgualeInOgniCopiaPrivata)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    percipiente(P4, {{"APARC_1", "Neri"}});
    certificazione("001", CFD, P4, 1, {{"LAUT_1", "A"}});
    certificazione("001", CFD, P1, 3, {{"LAUT_1", "A"}});
    certificazione("001", CFD, P1, 2, {{"LAUT_1", "A"}, {"LAUT_14", "S"}});
    const QStringList attesi{"1 001 " + P1 + " 2 S", "2 001 " + P1 + " 3 N", "3 001 " + P4 + " 1 N"};
    for (const bool chiave : {false, true}) {
        SCOPED_TRACE(chiave);
        if (chiave)
            rendiPrivataLista(db());
        else
            db().makePrivate(QStringLiteral("TABAPPOSTAMPA"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT pk FROM pragma_table_info('TABAPPOSTAMPA', 'temp') "
                                             "WHERE name = 'ncomunicaz'"))
                      .toInt(),
                  chiave ? 1 : 0);
        db().execute(QStringLiteral("INSERT INTO TABAPPOSTAMPA (ncomunicaz, CFP) VALUES (7, 'VECCHIO'), (8, 'VECCHIO')"));
        for (int volta = 0; volta < 2; ++volta) {
            scrittura::ESTRAILAVAUT(c);
            EXPECT_EQ(elenco(), attesi) << volta;
        }
    }
}

// Record B counts every certification filed under the declaration (its
// company code or a linked company's, any CFS): one the list would leave out
// stops the list, named with why, the list as it was.
TEST_F(RecordH, CertificazioneFuoriElencoFermaLElenco)
{
    // A certification filed with an empty CFS (or blanks), or with the
    // declarant's under a linked company's code, is its company's, as every
    // program takes it: listed with the company's. One filed under the
    // declarant's code with a linked company's fiscal code is no row of
    // either: the list stops, naming why.
    struct Caso {
        const char *nome;
        const char *codazi;
        QString cfs;
        const char *motivo;   // none: listed
    };
    const Caso casi[] = {
        {"CFS vuoto sotto la ditta del dichiarante", "001", QString(), nullptr},
        {"CFS di blanchi", "001", QStringLiteral("   "), nullptr},
        {"CFS della ditta collegata sotto il codice del dichiarante", "001", AG1,
         "il codice fiscale della ditta (CFS) '01234567890' non e' quello del dichiarante ne' quello di una ditta "
         "collegata con il codice 001"},
        {"ditta collegata con il CFS del dichiarante", "002", CFD, nullptr},
        {"ditta collegata con il CFS vuoto", "002", QString(), nullptr},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        db().execute(QStringLiteral("DELETE FROM QUADROLAUT"));
        db().execute(QStringLiteral("DELETE FROM ANAGSOSTITUTI"));
        db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
        db().execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
        percipiente(P1, {{"APARC_1", "Bianchi"}});
        agente();
        certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}});
        {
            // No company holds the key it is filed under.
            kv::test::RigheFuoriRegola vecchia(db());
            certificazione(k.codazi, k.cfs, P1, 9, {{"LAUT_1", "A"}});
            vecchia.commit();
        }
        if (!k.motivo) {
            scrittura::ESTRAILAVAUT(c);
            EXPECT_EQ(elenco(), (QStringList{QStringLiteral("1 001 ") + P1 + QStringLiteral(" 1 N"),
                                             QStringLiteral("2 ") + QLatin1String(k.codazi) + QLatin1Char(' ') + P1 +
                                                 QStringLiteral(" 9 N")}));
            continue;
        }
        try {
            scrittura::ESTRAILAVAUT(c);
            ADD_FAILURE() << "certificazione lasciata fuori dall'elenco";
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), ErrCertificazioneIncompleta);
            EXPECT_EQ(e.descrizione(), QStringLiteral("La certificazione 9 del percipiente ") + P1 +
                                           QStringLiteral(" della ditta ") + QLatin1String(k.codazi) +
                                           QStringLiteral(" (dichiarazione 001 ") + CFD +
                                           QStringLiteral(") non puo' entrare nel file: ") + QLatin1String(k.motivo) +
                                           QStringLiteral(". Il record B la conterebbe nei totali senza i suoi dati"));
            EXPECT_EQ(e.campo(), QStringLiteral("certificazione ") + P1 + QStringLiteral(" 9"));
        }
        EXPECT_EQ(elenco(), QStringList());
    }
}

// A mark longer than its field, as an older version or another tool may
// leave it in the archive, stops the list with the field named, as storing
// it field by field does.
TEST_F(RecordH, ContrassegnoPiuLungoDelCampoFermaLElenco)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}});
    db().execute(QStringLiteral("UPDATE QUADROLAUT SET LAUT_14 = 'SS'"));
    try {
        scrittura::ESTRAILAVAUT(c);
        ADD_FAILURE() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrFieldTooSmall);
        EXPECT_TRUE(e.description().contains(QLatin1String("stampato"))) << e.description().toStdString();
    }
}

// A key longer than its field in the work list stops the list with the
// field named as well (keys equal but for blanks after them are the
// declaration's); a key of sixteen characters, one of them taking two
// bytes, fits its field.
TEST_F(RecordH, ChiavePiuLungaDelCampoFermaLElenco)
{
    struct Caso {
        const char *sql;     // run on the archive after the row is added
        const char *campo;   // the work list's field named
        const char *elenco;  // with no field named, the list
    };
    const Caso casi[] = {
        {"UPDATE QUADROLAUT SET CODAZI = CODAZI || ' '", "CODAZI", nullptr},
        {"UPDATE QUADROLAUT SET CFD = CFD || '      '", "CFD", nullptr},
        {"UPDATE QUADROLAUT SET CFS = CFS || '      '", "CFS", nullptr},
        {"UPDATE PERCPARCELLE SET CFP = CFP || 'X'; UPDATE QUADROLAUT SET CFP = CFP || 'X'", "CFP", nullptr},
        {"UPDATE PERCPARCELLE SET CFP = '\xc3\x80' || substr(CFP, 2); UPDATE QUADROLAUT SET CFP = '\xc3\x80' || "
         "substr(CFP, 2)",
         nullptr, "1 001 \xc3\x80" "NCLGU80B02F205X 1 N"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.sql);
        db().execute(QStringLiteral("DELETE FROM QUADROLAUT"));
        db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
        percipiente(P1, {{"APARC_1", "Bianchi"}});
        certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}});
        {
            // A payee's key changed with its certifications' in one commit.
            db::Transaction tr(db());
            for (const QString &sql : QString::fromUtf8(k.sql).split(QStringLiteral("; ")))
                db().execute(sql);
            tr.commit();
        }
        if (!k.campo) {
            EXPECT_NO_THROW(scrittura::ESTRAILAVAUT(c));
            EXPECT_EQ(elenco(), QStringList{QString::fromUtf8(k.elenco)});
            continue;
        }
        try {
            scrittura::ESTRAILAVAUT(c);
            ADD_FAILURE() << "no error";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), db::ErrFieldTooSmall);
            EXPECT_TRUE(e.description().contains(QLatin1String(k.campo))) << e.description().toStdString();
        }
    }
}

TEST_F(RecordH, DuePercipientiDueModuli)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    percipiente(P4, {{"APARC_1", "Neri"}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}});
    certificazione("001", CFD, P4, 2, {{"LAUT_1", "A"}});
    sezione();
    const auto m = moduli();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].first, 1);
    EXPECT_EQ(m[1].first, 2);
    EXPECT_EQ(deposito.righe[1].campo.mid(29, 16), P4);
}

// A linked company registered under the declaring company's own code: its
// certifications of the payee of the declarant's last one still open a
// module of their own, with the company's code before them.
TEST_F(RecordH, SostitutoConLoStessoCodiceAziendaModuloProprio)
{
    // A company code as long as the declarant's.
    const QString ag = QStringLiteral("RSSMRA80A01H501U");
    percipiente(P3, {{"APARC_1", "Verdi"}});
    certificazione("001", CFD, P3, 5, {{"LAUT_1", "A"}, {"LAUT_4", 50.0}});
    a.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", "001"}, {"CFS", ag}, {"ASOST_10", "001"}});
    certificazione("001", ag, P3, 7, {{"LAUT_1", "D"}, {"LAUT_4", 60.0}});
    sezione();
    const QStringList attesi{
        recordAtteso(testa(QStringLiteral("H"), 1, false, P3),
                     {{"AU001001", L16(P3)}, {"AU001002", L16("VERDI")}, {"AU001016", L16("A")},
                      {"AU001019", R16("50")}}),
        recordAtteso(testa(QStringLiteral("H"), 2, false, P3),
                     {{"AU000000", L16(ag)}, {"AU001001", L16(P3)}, {"AU001002", L16("VERDI")},
                      {"AU001016", L16("D")}, {"AU001019", R16("60")}}),
    };
    ASSERT_EQ(record().size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i)
        EXPECT_EQ(record()[i], attesi[i]) << "record " << i;
}

// The modules follow the list row by row, whatever its order: each row
// writes its own certification, found by its company, payee code (trailing
// blanks do not count) and number, also when rows come back, repeat or
// leave one company for another and back.
TEST_F(RecordH, ModuliNellOrdineDellElenco)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    percipiente(P4, {{"APARC_1", "Neri"}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}});
    certificazione("001", CFD, P1, 2, {{"LAUT_1", "B"}});
    certificazione("001", CFD, P4, 3, {{"LAUT_1", "C"}});
    agente();
    certificazione("002", AG1, P1, 1, {{"LAUT_1", "D"}});
    struct Riga {
        const char *codazi;
        QString cfs, cfp;
        int seq;
    };
    struct Caso {
        const char *nome;
        std::vector<Riga> elenco;
        QStringList attesi;   // "module payee [agent] causals"
    };
    const Caso casi[] = {
        {"ordine della tabella",
         {{"001", CFD, P1, 1}, {"001", CFD, P1, 2}, {"001", CFD, P4, 3}, {"002", AG1, P1, 1}},
         {"1 " + P1 + " A B", "2 " + P4 + " C", "3 " + P1 + " " + AG1 + " D"}},
        {"all'indietro", {{"001", CFD, P4, 3}, {"001", CFD, P1, 2}, {"001", CFD, P1, 1}},
         {"1 " + P4 + " C", "2 " + P1 + " B A"}},
        {"ripetuta", {{"001", CFD, P1, 1}, {"001", CFD, P1, 1}}, {"1 " + P1 + " A A"}},
        {"ditte alternate", {{"002", AG1, P1, 1}, {"001", CFD, P1, 1}, {"002", AG1, P1, 1}},
         {"1 " + P1 + " " + AG1 + " D", "2 " + P1 + " A", "3 " + P1 + " D"}},
        {"codice con bianchi in coda", {{"001", CFD, P1 + QStringLiteral("  "), 1}, {"001", CFD, P1, 2}},
         {"1 " + P1 + " A B"}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        db().execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
        for (const Riga &r : k.elenco)
            db().execute(QStringLiteral("INSERT INTO TABAPPOSTAMPA (CODAZI, CFD, CFS, CFP, SEQ, stampato) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, 'N')"),
                         {QString::fromLatin1(r.codazi), CFD, r.cfs, r.cfp, r.seq});
        deposito.righe.clear();
        scrittura::LAVAUTONOMO(c);
        QStringList scritti;
        for (const RecordDiProva &r : deposito.righe) {
            QStringList m{QString::number(r.campo.mid(17, 8).toInt()), trimBlanks(r.campo.mid(29, 16))};
            for (const auto &[codice, valore] : elementi(r.campo))
                if (codice == QLatin1String("AU000000") || codice.endsWith(QLatin1String("016")))
                    m << trimBlanks(valore);
            scritti << m.join(QLatin1Char(' '));
        }
        EXPECT_EQ(scritti, k.attesi);
    }
}

TEST_F(RecordH, CertificazioneScomparsaFermaLaScrittura)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}});
    certificazione("001", CFD, P1, 2, {{"LAUT_1", "B"}});
    certificazione("001", CFD, P1, 3, {{"LAUT_1", "C"}});
    scrittura::ESTRAILAVAUT(c);
    db().execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE SEQ = 2"));
    // Record B counts it: left out, the file would contradict itself.
    try {
        scrittura::LAVAUTONOMO(c);
        FAIL() << "una certificazione senza la sua riga e' stata saltata";
    } catch (const ErroreCodifica &e) {
        EXPECT_EQ(e.numero(), ErrCertificazioneIncompleta);
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("certificazione 2 del percipiente ") + P1)) << e.descrizione().toStdString();
    }
}

TEST_F(RecordH, PercipienteMancanteFermaLaScrittura)
{
    {
        // Its payee's row deleted under it, as an older program could.
        kv::test::RigheFuoriRegola vecchia(db());
        certificazione("001", CFD, MANCA, 6, {{"LAUT_1", "A"}, {"LAUT_4", 1.0}});
        vecchia.commit();
    }
    scrittura::ESTRAILAVAUT(c);
    try {
        scrittura::LAVAUTONOMO(c);
        FAIL() << "una certificazione senza il percipiente e' stata saltata";
    } catch (const ErroreCodifica &e) {
        EXPECT_EQ(e.numero(), ErrCertificazioneIncompleta);
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("certificazione 6 del percipiente ") + MANCA));
        EXPECT_TRUE(e.descrizione().contains(QStringLiteral("la riga del percipiente")));
    }
}

TEST_F(RecordH, NessunaCertificazioneNessunRecord)
{
    sezione();
    EXPECT_TRUE(deposito.righe.empty());
}

TEST_F(RecordH, ImportoIllegibileNominaIlPercipiente)
{
    percipiente(P1, {{"APARC_1", "Bianchi"}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}, {"LAUT_4", "99a"}});
    try {
        sezione();
        FAIL() << "no failure";
    } catch (const ErroreScrittore &e) {
        EXPECT_EQ(e.numero, 13);
        EXPECT_EQ(e.testoFisso, QStringLiteral("Creazione lavoro autonomo - Contattare Trevalon servizi"));
        EXPECT_EQ(e.campo, QStringLiteral("LAUT_4 (elemento AU001019)"));
        EXPECT_EQ(trimBlanks(e.percipiente), P1);
    }
    EXPECT_TRUE(deposito.righe.empty());
}

// Letters beyond ASCII go out in capitals, as the code page holds them;
// amounts that are missing, 0 (as a number or as a text) or blank write
// nothing, and do not hold back the ones that follow.
TEST_F(RecordH, LettereAccentateEImportiNulli)
{
    percipiente(P1, {{"APARC_1", QStringLiteral("Nicol\u00f2")}, {"APARC_2", QStringLiteral("Zo\u00eb")},
                     {"APARC_5", QStringLiteral("Forl\u00ec")}, {"APARC_10", "Via Sant'Anna 2"}});
    certificazione("001", CFD, P1, 1,
                   {{"LAUT_1", "A"}, {"LAUT_5", 0}, {"LAUT_6", 0.0}, {"LAUT_7", "0"}, {"LAUT_8", "  "},
                    {"LAUT_9", 12.0}, {"LAUT_10", -0.0}, {"LAUT_11", 7}});
    sezione();
    ASSERT_EQ(record().size(), 1);
    EXPECT_EQ(record()[0], recordAtteso(testa(QStringLiteral("H"), 1, false, P1),
                                        {{"AU001001", L16(P1)}, {"AU001002", L16(QStringLiteral("NICOL\u00d2"))},
                                         {"AU001003", L16(QStringLiteral("ZO\u00cb"))},
                                         {"AU001006", L16(QStringLiteral("FORL\u00cc"))},
                                         {"AU001011", L16("VIA SANT'ANNA 2")}, {"AU001016", L16("A")},
                                         {"AU001024", R16("12")}, {"AU001026", R16("7")}}));
}

// A value the entry screens refuse stops the run, naming the element and the
// payee, before its record is stored.
TEST_F(RecordH, ValoreCheLoSchermoRifiutaFermaLaGenerazione)
{
    using Campi = kv::test::ArchivioDiProva::Campi;
    auto prova = [&](const char *nome, Campi perc, Campi cert, const char *elemento) {
        SCOPED_TRACE(nome);
        db().execute(QStringLiteral("DELETE FROM QUADROLAUT"));
        db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
        deposito.righe.clear();
        percipiente(P1, perc);
        certificazione("001", CFD, P1, 1, cert);
        try {
            sezione();
            ADD_FAILURE() << "no failure";
        } catch (const ErroreScrittore &e) {
            EXPECT_EQ(e.numero, ErrValoreNonAmmesso) << e.descrizione.toStdString();
            EXPECT_EQ(e.testoFisso, QStringLiteral("Creazione lavoro autonomo - Contattare Trevalon servizi"));
            EXPECT_EQ(e.campo, QString::fromLatin1(elemento));
            EXPECT_EQ(trimBlanks(e.percipiente), P1);
        }
        EXPECT_TRUE(deposito.righe.empty());
    };
    prova("31 aprile", {{"APARC_1", "BIANCHI"}, {"APARC_4", "19700431"}}, {{"LAUT_1", "A"}, {"LAUT_2", "2002"}}, "APARC_4 (elemento AU001005)");
    prova("29 febbraio 2003", {{"APARC_1", "BIANCHI"}, {"APARC_4", "20030229"}}, {{"LAUT_1", "A"}}, "APARC_4 (elemento AU001005)");
    prova("lettere nella data", {{"APARC_1", "BIANCHI"}, {"APARC_4", "1970AB01"}}, {{"LAUT_1", "A"}}, "APARC_4 (elemento AU001005)");
    prova("lettere nell'anno", {{"APARC_1", "BIANCHI"}, {"APARC_4", "19700430"}}, {{"LAUT_1", "A"}, {"LAUT_2", "20AB"}},
          "LAUT_2 (elemento AU001017)");
    prova("causale fuori elenco", {{"APARC_1", "BIANCHI"}}, {{"LAUT_1", "J"}}, "LAUT_1 (elemento AU001016)");
    prova("sesso", {{"APARC_1", "BIANCHI"}, {"APARC_3", "X"}}, {{"LAUT_1", "A"}}, "APARC_3 (elemento AU001004)");
}

// A value the screens refuse stops the run also after the same entry took
// other values in the certifications before it, and whichever value came
// before it.
TEST_F(RecordH, ValoreRifiutatoDopoAltriAccettati)
{
    struct Caso {
        const char *nome;
        kv::test::ArchivioDiProva::Campi ultima;
        const char *elemento;
    };
    const Caso casi[] = {
        {"causale", {{"LAUT_1", "J"}, {"LAUT_2", "2002"}}, "LAUT_1 (elemento AU003016)"},
        {"anno", {{"LAUT_1", "A"}, {"LAUT_2", "20AB"}}, "LAUT_2 (elemento AU003017)"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        db().execute(QStringLiteral("DELETE FROM QUADROLAUT"));
        db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
        deposito.righe.clear();
        percipiente(P1, {{"APARC_1", "BIANCHI"}});
        certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}, {"LAUT_2", "2002"}});
        certificazione("001", CFD, P1, 2, {{"LAUT_1", "A"}, {"LAUT_2", "2001"}});
        certificazione("001", CFD, P1, 3, k.ultima);
        try {
            sezione();
            ADD_FAILURE() << "no failure";
        } catch (const ErroreScrittore &e) {
            EXPECT_EQ(e.campo, QString::fromLatin1(k.elemento)) << e.descrizione.toStdString();
            EXPECT_EQ(trimBlanks(e.percipiente), P1);
        }
        EXPECT_TRUE(deposito.righe.empty());
    }
}

// A payee's text goes out trimmed of its blanks, in capitals, and past 16
// characters goes on in elements opening with "+"; one opening with "+" or
// wider than its field stops the run. Two payees with the same text: the
// second's is written after the first's was checked.
TEST_F(RecordH, TestiDelPercipiente)
{
    struct Caso {
        const char *nome;
        QString testo;              // APARC_1, 30 wide
        Elementi attesi;            // AU001002's elements when written
        int errore;                 // else the refusal
    };
    const Caso casi[] = {
        {"spazi attorno", QStringLiteral("  ROSSI  "), {{"AU001002", L16("ROSSI")}}, 0},
        {"solo spazi", QStringLiteral("    "), {}, 0},
        {"minuscole", QStringLiteral("Rossi & c."), {{"AU001002", L16("ROSSI & C.")}}, 0},
        {"sedici", QStringLiteral("ABCDEFGHIJKLMNOP"), {{"AU001002", "ABCDEFGHIJKLMNOP"}}, 0},
        {"oltre sedici", QStringLiteral(" ABCDEFGHIJKLMNOPQRST"),
         {{"AU001002", "ABCDEFGHIJKLMNOP"}, {"AU001002", L16("+QRST")}}, 0},
        {"trenta", QString(30, QLatin1Char('X')),
         {{"AU001002", QString(16, QLatin1Char('X'))}, {"AU001002", L16(QLatin1Char('+') + QString(14, QLatin1Char('X')))}},
         0},
        {"con il piu", QStringLiteral("+ROSSI"), {}, ErrValoreNonAmmesso},
        {"con il piu dopo spazi", QStringLiteral("  +ROSSI"), {}, ErrValoreNonAmmesso},
        {"trentuno", QString(31, QLatin1Char('X')), {}, ErrValoreTroppoLungo},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        db().execute(QStringLiteral("DELETE FROM QUADROLAUT"));
        db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
        deposito.righe.clear();
        percipiente(P1, {{"APARC_1", k.testo}});
        percipiente(P3, {{"APARC_1", k.testo}});
        certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}});
        certificazione("001", CFD, P3, 2, {{"LAUT_1", "A"}});
        try {
            sezione();
            ASSERT_EQ(k.errore, 0) << "no failure";
        } catch (const ErroreScrittore &e) {
            EXPECT_EQ(e.numero, k.errore) << e.descrizione.toStdString();
            EXPECT_EQ(e.campo, QStringLiteral("APARC_1 (elemento AU001002)"));
            EXPECT_TRUE(deposito.righe.empty());
            continue;
        }
        ASSERT_EQ(record().size(), 2);
        const QString percipienti[] = {P1, P3};
        for (int n = 0; n < 2; ++n) {
            Elementi el{{"AU001001", L16(percipienti[n])}};
            el.insert(el.end(), k.attesi.begin(), k.attesi.end());
            el.push_back({"AU001016", L16("A")});
            EXPECT_EQ(record()[n], recordAtteso(testa(QStringLiteral("H"), n + 1, false, percipienti[n]), el)) << n;
        }
    }
}

// The same values the screens take go out as before.
TEST_F(RecordH, DateEAnniValidiScritti)
{
    percipiente(P1, {{"APARC_1", "BIANCHI"}, {"APARC_4", "20040229"}});
    certificazione("001", CFD, P1, 1, {{"LAUT_1", "A"}, {"LAUT_2", "2002"}});
    sezione();
    ASSERT_FALSE(deposito.righe.empty());
    EXPECT_TRUE(deposito.righe[0].campo.contains(QStringLiteral("AU001005        29022004")));
    EXPECT_TRUE(deposito.righe[0].campo.contains(QStringLiteral("AU001017            2002")));
}

} // namespace
