// The work of the cover-page program on a small archive: the list, loading
// and storing, the checks, the insertion, the change of fiscal code, the
// deletion, the recount and the pick lists.
#include "platform/archiverelations.h"
#include "archiviofrontespizi.h"
#include "cover/frontespizio.h"
#include "shared/numbers.h"
#include "testsupport/fotografia.h"
#include "testsupport/messaggiconazione.h"
#include "testsupport/secondoprocesso.h"

#include <gtest/gtest.h>

#include <QRect>

using namespace kv;
using test::q;

namespace {

const QString kTitolo = QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Gestione frontespizio");
const QString CF1 = QStringLiteral("RSSMRA70A01H501S");
const QString CF2 = QStringLiteral("BNCLRA80A41F205G");
const QString CF3 = QStringLiteral("VRDGPP75C15L219H");
const QString PIVA = QStringLiteral("12345678903");

class Frontespizio : public ::testing::Test {
protected:
    void SetUp() override { g.APRITAB(); }

    // The boxes of a natural person that passes every check.
    static TestiCampi personaFisicaValida()
    {
        TestiCampi t = catalogoFrontespizio().pulito();
        t[1] = q("ROSSI");
        t[2] = q("MARIO");
        t[11] = q("ROMA");
        t[12] = q("RM");
        t[13] = q("01/01/1970");
        t[14] = q("M");
        t[15] = q("ROMA");
        t[16] = q("RM");
        t[17] = q("VIA ROMA 1");
        t[18] = q("  186");
        return t;
    }
    // The boxes of another subject that passes every check.
    static TestiCampi altroSoggettoValido()
    {
        TestiCampi t = catalogoFrontespizio().pulito();
        t[3] = q("ALFA SPA");
        t[21] = q("MILANO");
        t[22] = q("MI");
        t[23] = q("VIA DANTE 2");
        t[24] = q("20121");
        return t;
    }

    struct Segnalato {
        int casella = 0;
        int pagina = 0;
        size_t messaggiPrima = 0;
    };
    int controlla(const TestiCampi &t, bool pf, Segnalato *s = nullptr)
    {
        return g.CONTROLLOCAMPI(t, pf, accettati, [&](int casella, int pagina) {
            if (s)
                *s = {casella, pagina, m.shown().size()};
        });
    }

    // Rows of one company in a return.
    void righeQuadri(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp, int seq)
    {
        // The self-employment row's fee payee first (the payee of the
        // employment rows is the case's own).
        a.db().execute(QStringLiteral("INSERT OR IGNORE INTO PERCPARCELLE (CFP) VALUES (?)"), {cfp});
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT"})
            a.aggiungi(QString::fromLatin1(t), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"SEQ", seq}});
    }

    std::int64_t righe(const char *tabella, const QString &codazi, const QString &cfd)
    {
        return a.conta(QString::fromLatin1(tabella), QStringLiteral("CODAZI = ? AND CFD = ?"), {codazi, cfd});
    }

    test::ArchivioFrontespizi a;
    ScriptedMessages m;
    GestioneFrontespizio g{a.archivio, m, kTitolo};
    CodiciAccettati accettati;
};

// ---- the list ------------------------------------------------------------------

TEST_F(Frontespizio, ListaVuotaHaSoloLaRigaDiInserimento)
{
    EXPECT_EQ(g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda),
              QStringList{q("-------------- INSERIMENTO NUOVO FRONTESPIZIO --------------")});
}

TEST_F(Frontespizio, ListaNeiTreOrdini)
{
    a.frontespizio(q("002"), PIVA, {{"FR_3", "ZETA SRL"}});
    a.frontespizio(q("001"), CF2, {{"FR_1", "BIANCHI"}, {"FR_2", "LAURA"}, {"FR_14", "F"}});
    a.frontespizio(q("003"), CF1, {{"FR_3", "ALFA SPA"}, {"FR_14", " "}});
    const QString riga002 = q("002 12345678903      ZETA SRL");
    const QString riga001 = q("001 BNCLRA80A41F205G BIANCHI LAURA");
    const QString riga003 = q("003 RSSMRA70A01H501S ALFA SPA");
    const QString ins = GestioneFrontespizio::kRigaInserimento;
    EXPECT_EQ(g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda), (QStringList{ins, riga001, riga002, riga003}));
    EXPECT_EQ(g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceFiscale), (QStringList{ins, riga002, riga001, riga003}));
    EXPECT_EQ(g.LISTADICHIARAZIONI(OrdineDichiarazioni::Denominazione), (QStringList{ins, riga001, riga003, riga002}))
        << "natural persons first, then the denominations";
    EXPECT_FALSE(a.archivio.RS_LAVORO2) << "the work handle is closed after the list";
}

TEST_F(Frontespizio, ChiaveDallaRiga)
{
    const ChiaveDichiarazione k = GestioneFrontespizio::chiaveDaRiga(q("007 12345678903      ZETA SRL"));
    EXPECT_EQ(k.codazi, q("007"));
    EXPECT_EQ(k.cfd, q("12345678903     "));
}

// ---- one declaration ---------------------------------------------------------------

TEST_F(Frontespizio, CercaConLeFormeDellaChiave)
{
    a.frontespizio(q("007"), PIVA, {{"FR_3", "ZETA SRL"}});
    EXPECT_TRUE(g.cerca({q("7"), PIVA}));
    EXPECT_TRUE(g.cerca({q("007"), PIVA + q("     ")}));
    EXPECT_TRUE(g.cerca({q(" 7 "), q(" ") + PIVA}));
    EXPECT_FALSE(g.cerca({q("8"), PIVA}));
}

TEST_F(Frontespizio, TestataDallaRiga)
{
    a.frontespizio(q("001"), CF1, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
    a.frontespizio(q("002"), PIVA, {{"FR_3", " ZETA SRL "}, {"FR_14", " "}});
    ChiaveDichiarazione k;
    ASSERT_TRUE(g.cerca({q("1"), CF1}));
    Testata t = g.IMPOSTATESTATA(k);
    EXPECT_EQ(t.nome, q(" ROSSI MARIO"));
    EXPECT_EQ(t.cf, q(" ") + CF1);
    EXPECT_EQ(t.azienda, q(" 001"));
    EXPECT_EQ(k, (ChiaveDichiarazione{q("001"), CF1}));
    ASSERT_TRUE(g.cerca({q("2"), PIVA}));
    t = g.IMPOSTATESTATA(k);
    EXPECT_EQ(t.nome, q(" ZETA SRL")) << "blanks only in the sex field: another subject";
    EXPECT_TRUE(GestioneFrontespizio::personaFisica(g.CARICADATI()))
        << "the cover page itself takes a blank sex field as a natural person's";
}

TEST_F(Frontespizio, AbilitazioniDellaPagina1)
{
    for (int n : {1, 2, 11, 12, 13, 14, 19}) {
        EXPECT_TRUE(GestioneFrontespizio::abilitata(n, true)) << n;
        EXPECT_FALSE(GestioneFrontespizio::abilitata(n, false)) << n;
    }
    for (int n : {3, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}) {
        EXPECT_FALSE(GestioneFrontespizio::abilitata(n, true)) << n;
        EXPECT_TRUE(GestioneFrontespizio::abilitata(n, false)) << n;
    }
    for (int n : {15, 16, 17, 18, 30, 47, 68})
        EXPECT_TRUE(GestioneFrontespizio::abilitata(n, true) && GestioneFrontespizio::abilitata(n, false)) << n;
}

TEST_F(Frontespizio, SpostamentiNellOrdineDellaChiave)
{
    a.frontespizio(q("002"), CF2);
    a.frontespizio(q("001"), CF1);
    a.frontespizio(q("003"), CF3);
    EsitoSpostamento e = g.sposta(Verso::Avanti, {q("001"), CF1});
    EXPECT_TRUE(e.trovato);
    EXPECT_FALSE(e.limite);
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("002"), CF2}));
    e = g.sposta(Verso::Indietro, {q("002"), CF2});
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("001"), CF1}));
    EXPECT_TRUE(m.shown().empty());

    e = g.sposta(Verso::Avanti, {q("003"), CF3});
    EXPECT_TRUE(e.trovato);
    EXPECT_TRUE(e.limite);
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("003"), CF3}));
    ASSERT_EQ(m.texts(), QStringList{q("Ultimo frontespizio")});
    EXPECT_EQ(m.shown()[0].icon, Icon::Information);
    EXPECT_EQ(m.shown()[0].title, kTitolo);

    m.clear();
    e = g.sposta(Verso::Indietro, {q("001"), CF1});
    EXPECT_TRUE(e.limite);
    EXPECT_EQ(m.texts(), QStringList{q("Primo frontespizio")});

    // The declaration on the screen was deleted meanwhile: its neighbours.
    a.db().execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = ?"), {q("002")});
    m.clear();
    e = g.sposta(Verso::Avanti, {q("002"), CF2});
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("003"), CF3}));
    e = g.sposta(Verso::Indietro, {q("002"), CF2});
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("001"), CF1}));
    EXPECT_TRUE(m.shown().empty());
}

// ---- store -------------------------------------------------------------------------

TEST_F(Frontespizio, MemorizzaUnaNuovaPersonaFisica)
{
    TestiCampi t = personaFisicaValida();
    t[3] = q("RESTO DI UNA DENOMINAZIONE");
    t[21] = q("MILANO");
    t[26] = q("1");
    t[8] = q("    06123456");
    t[55] = q("0");
    t[43] = q("      12");
    t[20] = q("05/2003");
    const EsitoMemorizzazione e = g.memorizza({q("007"), CF1}, t, true, true);
    ASSERT_TRUE(e.ritrovato);
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("007"), CF1}));
    EXPECT_EQ(e.testata.nome, q(" ROSSI MARIO"));
    EXPECT_TRUE(e.personaFisica);
    EXPECT_EQ(e.testi.at(18), q("00186")) << "the screen shows the stored forms";
    EXPECT_EQ(e.testi.at(3), QString()) << "another subject's boxes are blanked";
    EXPECT_EQ(e.testi.at(20), q("00/0000"));

    auto rs = a.db().openTable(q("FRONTESPIZIO"));
    ASSERT_TRUE(rs->seek({q("007"), CF1}));
    const std::vector<std::pair<const char *, const char *>> attesi = {
        {"FR_1", "ROSSI"},     {"FR_3", ""},         {"FR_8", "000006123456"}, {"FR_9", "000000000000"},
        {"FR_13", "19700101"}, {"FR_18", "00186"},   {"FR_19", "00000000"},    {"FR_20", "000000"},
        {"FR_21", ""},         {"FR_24", ""},        {"FR_25", "000000"},  {"FR_26", ""},            {"FR_29", ""},
        {"FR_43", "12"},       {"FR_44", "0"},       {"FR_4", "0"},            {"FR_55", "00000000000000000"},
        {"FR_56", "000000"},   {"FR_14", "M"},       {"FR_35", "00000000"},
    };
    for (const auto &[campo, valore] : attesi)
        EXPECT_EQ(rs->text(q(campo)), q(valore)) << campo;
}

// Those born abroad give their state and the province sign "EE", which the
// province table holds.
TEST_F(Frontespizio, UnaPersonaFisicaNataAllEsteroPassaIControlliESiMemorizza)
{
    TestiCampi t = personaFisicaValida();
    t[11] = q("FRANCIA");
    t[12] = q("EE");
    EXPECT_EQ(controlla(t, true), 0) << m.texts().join('|');
    EXPECT_TRUE(m.shown().empty()) << m.texts().join('|');
    ASSERT_TRUE(g.memorizza({q("007"), CF1}, t, true, true).ritrovato);
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_12"), q("CODAZI = ?"), {q("007")}).toText(), q("EE"));
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_11"), q("CODAZI = ?"), {q("007")}).toText(), q("FRANCIA"));
}

TEST_F(Frontespizio, MemorizzaUnAltroSoggettoSvuotaLaPersonaFisica)
{
    a.frontespizio(q("002"), PIVA, {{"FR_3", "VECCHIA"}, {"FR_13", "19700101"}});
    TestiCampi t = altroSoggettoValido();
    t[1] = q("ROSSI");
    t[13] = q("01/01/1970");
    t[14] = q("M");
    t[20] = q("05/2003");
    const EsitoMemorizzazione e = g.memorizza({q("002"), PIVA}, t, false);
    ASSERT_TRUE(e.ritrovato);
    EXPECT_FALSE(e.personaFisica);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1) << "the row found is edited, not added";
    auto rs = a.db().openTable(q("FRONTESPIZIO"));
    ASSERT_TRUE(rs->seek({q("002"), PIVA}));
    EXPECT_EQ(rs->text(q("FR_3")), q("ALFA SPA"));
    EXPECT_EQ(rs->text(q("FR_1")), QString());
    EXPECT_EQ(rs->text(q("FR_14")), QString());
    EXPECT_EQ(rs->text(q("FR_13")), q("00000000"));
    EXPECT_EQ(rs->text(q("FR_19")), q("00000000"));
    EXPECT_EQ(rs->text(q("FR_20")), q("200305"));
}

// A cover page a repair or an upgrade made again shows in the list by its
// name "DA COMPLETARE"; stored by the office with its data it is complete,
// and the return a repair marked is reviewed: its mark goes, the others stay.
TEST_F(Frontespizio, MemorizzarlaCompletaLaDichiarazioneRifattaETogliLaVerifica)
{
    a.frontespizio(q("002"), PIVA, {{"FR_3", "DA COMPLETARE"}});
    a.frontespizio(q("001"), CF1, {{"FR_3", "ALTRA SPA"}});
    db::markForReview(a.db(), {{q("002"), PIVA}, {q("001"), CF1}});
    const QStringList lista = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda);
    EXPECT_TRUE(std::any_of(lista.begin(), lista.end(), [](const QString &r) {
        return r.startsWith(q("002 ")) && r.contains(q("DA COMPLETARE"));
    })) << lista.join(q("\n")).toStdString();
    ASSERT_TRUE(g.memorizza({q("002"), PIVA}, altroSoggettoValido(), false).ritrovato);
    EXPECT_EQ(a.campo(q("FRONTESPIZIO"), q("FR_3"), q("CODAZI = ?"), {q("002")}).toText(), q("ALFA SPA"));
    EXPECT_FALSE(db::markedForReview(a.db(), q("002"), PIVA));
    EXPECT_TRUE(db::markedForReview(a.db(), q("001"), CF1));
}

TEST_F(Frontespizio, SvuotaAltroTipo)
{
    TestiCampi pf = personaFisicaValida();
    for (int n = 20; n <= 29; ++n)
        pf[n] = q("X");
    pf[3] = q("X");
    GestioneFrontespizio::svuotaAltroTipo(pf, true);
    EXPECT_EQ(pf[3], QString());
    EXPECT_EQ(pf[20], q("00/0000"));
    EXPECT_EQ(pf[25], q("00/0000"));
    for (int n : {21, 22, 23, 24, 26, 27, 28, 29})
        EXPECT_EQ(pf[n], QString()) << n;
    EXPECT_EQ(pf[1], q("ROSSI")) << "the own boxes stay";

    TestiCampi as = altroSoggettoValido();
    for (int n : {1, 2, 11, 12, 14})
        as[n] = q("X");
    GestioneFrontespizio::svuotaAltroTipo(as, false);
    for (int n : {1, 2, 11, 12, 14})
        EXPECT_EQ(as[n], QString()) << n;
    EXPECT_EQ(as[13], q("00/00/0000"));
    EXPECT_EQ(as[19], q("00/00/0000"));
    EXPECT_EQ(as[3], q("ALFA SPA"));
}

TEST_F(Frontespizio, UnoStoreRifiutatoNonCambiaNulla)
{
    a.frontespizio(q("001"), CF1, {{"FR_1", "ROSSI"}, {"FR_7", "12345"}});
    TestiCampi t = personaFisicaValida();
    t[7] = q("1234567"); // longer than the field
    EXPECT_THROW(g.memorizza({q("001"), CF1}, t, true), db::DbError);
    EXPECT_THROW(g.memorizza({q("005"), CF2}, t, true, true), db::DbError);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1);
    EXPECT_EQ(a.db().scalar(q("SELECT FR_7 FROM FRONTESPIZIO")).toText(), q("12345"));
    EXPECT_EQ(a.db().transactionDepth(), 0);
    // The record set is usable afterwards.
    EXPECT_TRUE(g.memorizza({q("001"), CF1}, personaFisicaValida(), true).ritrovato);
}

// ---- checks --------------------------------------------------------------------------

struct CasoControllo {
    const char *nome;
    bool pf;
    std::vector<std::pair<int, const char *>> modifiche;
    const char *messaggio;
    int casella;
    int pagina;
};

TEST_F(Frontespizio, ControlliConIlLoroMessaggioELaCasella)
{
    const CasoControllo casi[] = {
        {"pf valida", true, {}, "", 0, 0},
        {"as valida", false, {}, "", 0, 0},
        {"cognome", true, {{1, "  "}}, "Inserire Cognome", 1, 1},
        {"nome", true, {{2, ""}}, "Inserire Nome", 2, 1},
        {"comune di nascita", true, {{11, ""}}, "Inserire Comune o stato estero di nascita", 11, 1},
        {"provincia di nascita", true, {{12, ""}}, "Inserire provincia di nascita", 12, 1},
        {"data di nascita vuota", true, {{13, "00/00/0000"}}, "Inserire data  di nascita", 13, 1},
        {"31 febbraio", true, {{13, "31/02/1970"}}, "Data errata ", 13, 1},
        {"anno zero", true, {{13, "15/05/0000"}}, "Data errata ", 13, 1},
        {"data senza testo", true, {{13, ""}}, "Data errata ", 13, 1},
        {"sesso", true, {{14, ""}}, "Inserire sesso", 14, 1},
        {"comune di residenza", true, {{15, ""}}, "Inserire Comune di residenza o domicilio fiscale", 15, 1},
        {"provincia di residenza", true, {{16, ""}}, "Inserire provincia di residenza o domicilio fiscale", 16, 1},
        {"indirizzo di residenza", true, {{17, ""}}, "Inserire indirizzo di residenza o domicilio fiscale", 17, 1},
        {"cap a zeri", true, {{18, "00000"}}, "Inserire CAP di residenza o domicilio fiscale", 18, 1},
        {"cap bianco", true, {{18, "     "}}, "Inserire CAP di residenza o domicilio fiscale", 18, 1},
        {"data variazione", true, {{19, "32/01/2003"}}, "Data errata ", 19, 1},
        {"pf: sede legale non guardata", true, {{22, "XX"}, {20, "13/2003"}, {29, "123"}}, "", 0, 0},
        {"denominazione", false, {{3, ""}}, "Inserire Denominazione", 3, 1},
        {"comune sede", false, {{21, ""}}, "Inserire Comune sede legale ", 21, 1},
        {"provincia sede", false, {{22, ""}}, "Inserire Provincia sede legale ", 22, 1},
        {"indirizzo sede", false, {{23, ""}}, "Inserire Frazione,via e numero civico sede legale ", 23, 1},
        {"cap sede", false, {{24, "0"}}, "Inserire Cap sede legale ", 24, 1},
        {"domicilio senza provincia", false, {{15, "ROMA"}}, "Inserire provincia domicilio fiscale", 16, 1},
        {"domicilio senza indirizzo", false, {{15, "ROMA"}, {16, "RM"}}, "Inserire indirizzo domicilio fiscale", 17, 1},
        {"domicilio senza cap", false, {{15, "ROMA"}, {16, "RM"}, {17, "VIA"}}, "Inserire CAP domicilio fiscale", 18, 1},
        {"domicilio completo", false, {{15, "ROMA"}, {16, "RM"}, {17, "VIA"}, {18, "00100"}}, "", 0, 0},
        {"mese domicilio", false, {{25, "05/0000"}}, "Data errata ", 25, 1},
        {"mese sede", false, {{20, "13/2003"}}, "Data errata ", 20, 1},
        {"mese a zero passa", false, {{20, "00/0000"}, {25, "00/0000"}}, "", 0, 0},
        {"as: nascita non guardata", false, {{13, "31/02/1970"}, {12, "XX"}}, "", 0, 0},
        {"data rappresentante", false, {{35, "30/02/1980"}}, "Data errata ", 35, 2},
        {"data impegno", true, {{51, "01/13/2003"}}, "Data errata ", 51, 3},
        {"provincia di nascita ignota", true, {{12, "XX"}}, "Inserire una provincia valida", 12, 1},
        {"provincia sede ignota", false, {{22, "XX"}}, "Inserire una provincia valida", 22, 1},
        {"provincia del rappresentante", true, {{37, "XX"}}, "Inserire una provincia valida", 37, 2},
        {"residenza del rappresentante", false, {{39, "ZZ"}}, "Inserire una provincia valida", 39, 2},
        {"stato fuori dalla tabella SA", false, {{26, "9"}}, "Inserire un codice valido della tabella SA", 26, 1},
        {"natura fuori dalla tabella SB", false, {{27, "99"}}, "Inserire un codice valido della tabella SB", 27, 1},
        {"situazione fuori dalla tabella SC", false, {{28, "9"}}, "Inserire un codice valido della tabella SC", 28, 1},
        {"codici delle tabelle SA, SB, SC", false, {{26, "1"}, {27, "1"}, {28, "2"}}, "", 0, 0},
        {"codici delle tabelle a zero", false, {{26, "0"}, {27, "00"}, {28, ""}}, "", 0, 0},
        {"pagina 1 prima della 2", true, {{1, ""}, {37, "XX"}}, "Inserire Cognome", 1, 1},
        {"partita IVA del rappresentante", true, {{30, "12345678903"}}, "", 0, 0},
        {"12 cifre", true, {{30, "123456789012"}}, "Campo C.F. Rappresentante\r\rLunghezza partita IVA errata", 30, 2},
        {"15 caratteri", true, {{47, "RSSMRA70A01H501"}}, "Campo C.F. Intermediario\r\rLunghezza codice fiscale errata", 47, 3},
        {"dicastero", false, {{29, "123"}}, "Campo C.F. Dicastero di appartenenza\r\rLunghezza partita IVA errata", 29, 1},
        {"responsabile", true, {{52, "ABC"}}, "Campo C.F. Responsabile C.A.F. o professionista\r\rLunghezza codice fiscale errata", 52, 3},
        {"restante parte", true, {{68, "1"}},
         "Campo C.F. Intermediario per la restante parte della dichiarazione\r\rLunghezza partita IVA errata", 68, 2},
    };
    for (const auto &c : casi) {
        m.clear();
        accettati.azzera();
        TestiCampi t = c.pf ? personaFisicaValida() : altroSoggettoValido();
        for (const auto &[n, v] : c.modifiche)
            t[n] = q(v);
        Segnalato s;
        const int errore = controlla(t, c.pf, &s);
        if (*c.messaggio == 0) {
            EXPECT_EQ(errore, 0) << c.nome;
            EXPECT_TRUE(m.shown().empty()) << c.nome << ": " << m.texts().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(errore, 1) << c.nome;
        ASSERT_EQ(m.shown().size(), 1u) << c.nome;
        EXPECT_EQ(m.shown()[0].text, q(c.messaggio)) << c.nome;
        EXPECT_EQ(m.shown()[0].icon, Icon::Information) << c.nome;
        EXPECT_EQ(m.shown()[0].title, kTitolo) << c.nome;
        EXPECT_EQ(s.casella, c.casella) << c.nome;
        EXPECT_EQ(s.pagina, c.pagina) << c.nome;
        EXPECT_EQ(s.messaggiPrima, 0u) << c.nome << ": the box is marked before the message";
    }
}

TEST_F(Frontespizio, CodiceFormalmenteErratoAccettatoUnaVolta)
{
    TestiCampi t = personaFisicaValida();
    t[47] = q("RSSMRA70A01H501A");
    m.answer(Answer::Yes);
    Segnalato s;
    EXPECT_EQ(controlla(t, true, &s), 0);
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("Campo C.F. Intermediario\r\rCodice fiscale formalmente errato\r\rVuoi proseguire ugualmente"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Information);
    EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(s.casella, 47);
    EXPECT_EQ(s.pagina, 3);

    m.clear();
    EXPECT_EQ(controlla(t, true), 0);
    EXPECT_TRUE(m.shown().empty()) << "an accepted code is not questioned again";

    t[47] = q("RSSMRA70A01H501B");
    m.answer(Answer::No);
    EXPECT_EQ(controlla(t, true), 1) << "another code in the same box is checked again";
}

TEST_F(Frontespizio, DueCodiciErratiSiPoiNo)
{
    TestiCampi t = personaFisicaValida();
    t[30] = q("12345678901");
    t[47] = q("RSSMRA70A01H501A");
    m.answer(Answer::Yes);
    m.answer(Answer::No);
    EXPECT_EQ(controlla(t, true), 1);
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[0].text, q("Campo C.F. Rappresentante\r\rPartita IVA formalmente errata\r\rVuoi proseguire ugualmente ?"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Question);
    EXPECT_TRUE(accettati.accettato(30, t[30]));
    EXPECT_FALSE(accettati.accettato(47, t[47]));
}

// ---- insertion ------------------------------------------------------------------------

struct CasoInserimento {
    const char *nome;
    DatiInserimentoDichiarazione dati;
    std::vector<Answer> risposte;
    const char *messaggio;
    Icon icona;
    CasellaInserimentoDichiarazione segna;
    const char *aziendaRiempita; // "" when the code was not reached
};

TEST_F(Frontespizio, InserimentoRifiutato)
{
    a.frontespizio(q("001"), CF1, {{"FR_1", "ROSSI"}, {"FR_14", "M"}});
    a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", "050"}, {"CFS", CF3}, {"ASOST_10", "001"}});
    using C = CasellaInserimentoDichiarazione;
    const CasoInserimento casi[] = {
        {"dichiarazione esistente", {q("1"), CF1, q("X"), q("Y"), {}, true}, {}, "Dichiarazione esistente !!!!",
         Icon::Critical, C::Nessuna, ""},
        {"codice fiscale gia' usato", {q("2"), CF1 + q(" "), {}, {}, q("ALFA"), false}, {},
         "Attenzione !!! Frontespizio gia' esistente con codice fiscale RSSMRA70A01H501S", Icon::Information,
         C::CodiceFiscale, ""},
        {"codice fiscale gia' usato, azienda vuota", {QString(), CF1, {}, {}, q("ALFA"), false}, {},
         "Attenzione !!! Frontespizio gia' esistente con codice fiscale RSSMRA70A01H501S", Icon::Information,
         C::CodiceFiscale, ""},
        {"partita IVA corta", {q("2"), q("12345"), {}, {}, q("ALFA"), false}, {}, "Lunghezza partita IVA errata",
         Icon::Information, C::CodiceFiscale, ""},
        {"15 lettere", {q("2"), q("ABCDEFGHIJKLMNO"), {}, {}, q("ALFA"), false}, {}, "Lunghezza codice fiscale errata",
         Icon::Information, C::CodiceFiscale, ""},
        {"partita IVA errata, no", {q("2"), q("12345678901"), {}, {}, q("ALFA"), false}, {Answer::No},
         "Partita IVA formalmente errata\r\rVuoi proseguire ugualmente ?", Icon::Question, C::CodiceFiscale, ""},
        {"codice errato, no", {q("2"), q("RSSMRA70A01H501A"), {}, {}, q("ALFA"), false}, {Answer::No},
         "Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente", Icon::Information, C::CodiceFiscale, ""},
        {"azienda vuota", {QString(), CF2, {}, {}, q("ALFA"), false}, {}, "Inserire Codice Azienda", Icon::Information,
         C::Azienda, "000"},
        {"azienda usata da un'altra dichiarazione", {q("1"), CF2, {}, {}, q("ALFA"), false}, {},
         "Attenzione !!! Il codice azienda inserito e' gia' presente nel frontespizio con codice fiscale RSSMRA70A01H501S",
         Icon::Critical, C::Azienda, "001"},
        {"azienda usata da un sostituto", {q("50"), CF2, {}, {}, q("ALFA"), false}, {},
         "Attenzione !!! Il codice azienda inserito e' gia' presente nelle anagrafiche sostituti", Icon::Critical,
         C::Azienda, "050"},
        {"codice fiscale vuoto", {q("2"), q("   "), {}, {}, q("ALFA"), false}, {}, "Inserire Codice Fiscale",
         Icon::Information, C::CodiceFiscale, "002"},
        {"cognome", {q("2"), CF2, q(" "), q("LAURA"), {}, true}, {}, "Inserire Cognome", Icon::Information, C::Cognome,
         "002"},
        {"nome", {q("2"), CF2, q("BIANCHI"), QString(), {}, true}, {}, "Inserire Nome", Icon::Information, C::Nome, "002"},
        {"denominazione", {q("2"), CF2, q("BIANCHI"), q("LAURA"), QString(), false}, {}, "Inserire Denominazione",
         Icon::Information, C::Denominazione, "002"},
    };
    for (const auto &c : casi) {
        m.clear();
        for (Answer r : c.risposte)
            m.answer(r);
        const EsitoInserimentoDichiarazione e = g.confermaInserimento(c.dati);
        EXPECT_FALSE(e.confermato) << c.nome;
        ASSERT_FALSE(m.shown().empty()) << c.nome;
        EXPECT_EQ(m.shown().back().text, q(c.messaggio)) << c.nome;
        EXPECT_EQ(m.shown().back().icon, c.icona) << c.nome;
        EXPECT_EQ(m.shown().back().title, kTitolo) << c.nome;
        EXPECT_EQ(e.segna, c.segna) << c.nome;
        EXPECT_EQ(e.aziendaRiempita.value_or(QString()), q(c.aziendaRiempita)) << c.nome;
        EXPECT_EQ(a.archivio.RS_FRONTESPIZIO->index(), q("CHIAVE")) << c.nome;
    }
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1) << "the confirmation writes nothing";
}

TEST_F(Frontespizio, InserimentoConfermato)
{
    a.frontespizio(q("001"), CF1);
    EsitoInserimentoDichiarazione e = g.confermaInserimento({q("7"), q(" ") + CF2, q("BIANCHI "), q("LAURA"), QString(), true});
    ASSERT_TRUE(e.confermato);
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("007"), CF2})) << "the code zero-padded, the fiscal code trimmed";
    EXPECT_EQ(e.aziendaRiempita.value_or(QString()), q("007"));
    EXPECT_EQ(e.testata.nome, q("BIANCHI LAURA"));
    EXPECT_EQ(e.testata.cf, CF2);
    EXPECT_EQ(e.testata.azienda, q("007"));
    EXPECT_EQ(e.nomi, (TestiCampi{{1, "BIANCHI "}, {2, "LAURA"}}));

    // A formally wrong VAT number kept with Yes becomes the key as typed.
    m.answer(Answer::Yes);
    e = g.confermaInserimento({q("8"), q("12345678901"), {}, {}, q("ZETA SRL"), false});
    ASSERT_TRUE(e.confermato);
    EXPECT_EQ(e.chiave, (ChiaveDichiarazione{q("008"), q("12345678901")}));
    EXPECT_EQ(e.nomi, (TestiCampi{{3, "ZETA SRL"}}));

    // The first store adds the row under that key.
    ASSERT_TRUE(g.memorizza(e.chiave, altroSoggettoValido(), false, true).ritrovato);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CODAZI = ? AND CFD = ?"), {q("008"), q("12345678901")}), 1);
    EXPECT_EQ(a.db().scalar(q("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ?"), {q("008")}).toText(), q("12345678901"));
}

// Between "Conferma inserimento" and the first store another workstation
// stores what the checks would have refused: the store makes the same
// look-ups again inside its transaction and refuses with their message,
// nothing stored.
TEST_F(Frontespizio, LaPrimaMemorizzazioneRifaIControlliDellInserimento)
{
    struct Caso {
        const char *nome;
        const char *tabella;
        const char *codazi;
        QString cf;
        const char *messaggio;
        Icon icona;
        CasellaInserimentoDichiarazione casella;
    };
    const Caso casi[] = {
        {"the same pair", "FRONTESPIZIO", "007", CF1, "Dichiarazione esistente !!!!", Icon::Critical,
         CasellaInserimentoDichiarazione::Nessuna},
        {"the fiscal code under 008", "FRONTESPIZIO", "008", CF1,
         "Attenzione !!! Frontespizio gia' esistente con codice fiscale RSSMRA70A01H501S", Icon::Information,
         CasellaInserimentoDichiarazione::CodiceFiscale},
        {"company 007 with another fiscal code", "FRONTESPIZIO", "007", CF2,
         "Attenzione !!! Il codice azienda inserito e' gia' presente nel frontespizio con codice fiscale BNCLRA80A41F205G",
         Icon::Critical, CasellaInserimentoDichiarazione::Azienda},
        {"an agent under code 007", "ANAGSOSTITUTI", "007", CF3,
         "Attenzione !!! Il codice azienda inserito e' gia' presente nelle anagrafiche sostituti", Icon::Critical,
         CasellaInserimentoDichiarazione::Azienda},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        test::ArchivioFrontespizi b;
        ScriptedMessages mm;
        GestioneFrontespizio gg{b.archivio, mm, kTitolo};
        gg.APRITAB();
        const EsitoInserimentoDichiarazione ins = gg.confermaInserimento({q("7"), CF1, q("ROSSI"), q("MARIO"), QString(), true});
        ASSERT_TRUE(ins.confermato) << mm.texts().join('|').toStdString();
        {
            auto altra = db::Database::open(b.percorso());
            db::Transaction t(*altra);
            if (QString::fromLatin1(c.tabella) == q("ANAGSOSTITUTI")) {
                // An agent is filed in a declaration of its own.
                altra->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('009', ?)"), {CF2});
                altra->execute(q("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_10) VALUES (?, ?, '009')"),
                               {q(c.codazi), c.cf});
            } else {
                altra->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES (?, ?)"), {q(c.codazi), c.cf});
            }
            t.commit();
        }
        const QStringList prima = test::fotografia(b.db(), test::tabelleArchivio());
        const EsitoMemorizzazione e = gg.memorizza(ins.chiave, personaFisicaValida(), true, true);
        EXPECT_TRUE(e.rifiutato);
        EXPECT_FALSE(e.ritrovato);
        EXPECT_EQ(e.segna, c.casella);
        ASSERT_EQ(mm.shown().size(), 1u);
        EXPECT_EQ(mm.shown()[0].text, q(c.messaggio));
        EXPECT_EQ(mm.shown()[0].icon, c.icona);
        EXPECT_EQ(test::fotografia(b.db(), test::tabelleArchivio()), prima);
        EXPECT_EQ(b.db().transactionDepth(), 0);
        gg.CHIUDITAB();
    }
}

// A declaration whose fiscal code another workstation changed, or that it
// deleted, is not added again under the old key: only the first store of
// an insertion adds a row.
TEST_F(Frontespizio, UnaDichiarazioneCambiataAltroveNonSiRiaggiunge)
{
    a.frontespizio(q("001"), CF1, {{"FR_1", "ROSSI"}});
    a.db().execute(q("UPDATE FRONTESPIZIO SET CFD = ? WHERE CODAZI = '001'"), {CF2});
    const EsitoMemorizzazione e = g.memorizza({q("001"), CF1}, personaFisicaValida(), true);
    EXPECT_TRUE(e.rifiutato);
    EXPECT_EQ(m.texts().last(), q("Dichiarazione non trovata in archivio: i dati non sono stati memorizzati"));
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1);
    a.db().execute(q("DELETE FROM FRONTESPIZIO"));
    EXPECT_TRUE(g.memorizza({q("001"), CF2}, personaFisicaValida(), true).rifiutato);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 0);
}

// ---- a return with two agents ------------------------------------------------------------

class Ritorno : public Frontespizio {
protected:
    void SetUp() override
    {
        Frontespizio::SetUp();
        a.frontespizio(q("001"), CF1, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}});
        a.frontespizio(q("002"), CF2, {{"FR_3", "ALTRA SPA"}});
        // Two agents filed in this return, and each company's payee.
        a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", "101"}, {"CFS", "AGENTEUNO"}, {"ASOST_10", "001"}});
        a.aggiungi(q("ANAGSOSTITUTI"), {{"CODAZI", "102"}, {"CFS", "AGENTEDUE"}, {"ASOST_10", "001"}});
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", "PERC1"}});
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", "101"}, {"CFP", "PERC2"}});
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", "102"}, {"CFP", "PERC3"}});
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", "002"}, {"CFP", "PERC4"}});
        // The declarant's own rows, the agents'.
        righeQuadri(q("001"), CF1, CF1, q("PERC1"), 1);
        a.aggiungi(q("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CF1}, {"SEQ", "001"}});
        righeQuadri(q("101"), CF1, q("AGENTEUNO"), q("PERC2"), 2);
        righeQuadri(q("102"), CF1, q("AGENTEDUE"), q("PERC3"), 3);
        // The first agent's rows filed in the other declaration's return,
        // which only an archive from before can hold.
        {
            test::RigheFuoriRegola fuori(a.db());
            righeQuadri(q("101"), CF2, q("AGENTEUNO"), q("PERC2"), 4);
            fuori.commit();
        }
        // The other declaration's own rows.
        righeQuadri(q("002"), CF2, CF2, q("PERC4"), 5);
        a.aggiungi(q("QUADROSX"), {{"CODAZI", "002"}, {"CFD", CF2}, {"SEQ", "001"}});
    }
};

TEST_F(Ritorno, CambioCodiceFiscale)
{
    const QString nuovo = CF3;
    g.CAMBIACF({q("001"), CF1}, nuovo + q("  "));

    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CODAZI = ? AND CFD = ?"), {q("001"), nuovo}), 1);
    EXPECT_EQ(a.db().scalar(q("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ?"), {q("001")}).toText(), nuovo)
        << "stored trimmed";
    EXPECT_EQ(righe("QUADROSX", q("001"), nuovo), 1);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        // Own rows: CFD and CFS.
        EXPECT_EQ(a.conta(q(t), q("CODAZI = ? AND CFD = ? AND CFS = ?"), {q("001"), nuovo, nuovo}), 1) << t;
        EXPECT_EQ(righe(t, q("001"), CF1), 0) << t;
        // Agents' rows in this return: CFD only.
        EXPECT_EQ(a.conta(q(t), q("CODAZI = ? AND CFD = ? AND CFS = ?"), {q("101"), nuovo, q("AGENTEUNO")}), 1) << t;
        EXPECT_EQ(a.conta(q(t), q("CODAZI = ? AND CFD = ? AND CFS = ?"), {q("102"), nuovo, q("AGENTEDUE")}), 1) << t;
        // The first agent's rows in the other return, and that return: untouched.
        EXPECT_EQ(a.conta(q(t), q("CODAZI = ? AND CFD = ?"), {q("101"), CF2}), 1) << t;
        EXPECT_EQ(a.conta(q(t), q("CODAZI = ? AND CFD = ? AND CFS = ?"), {q("002"), CF2, CF2}), 1) << t;
    }
    EXPECT_EQ(righe("QUADROSX", q("002"), CF2), 1);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI"), q("ASOST_10 = ?"), {q("001")}), 2);
    EXPECT_EQ(a.conta(q("PERCETTORI")), 4);
}

TEST_F(Ritorno, CambioCodiceFiscaleConUnaPartitaIVA)
{
    g.CAMBIACF({q("001"), CF1}, PIVA);
    EXPECT_EQ(a.db().scalar(q("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ?"), {q("001")}).toText(), PIVA);
    EXPECT_TRUE(g.cerca({q("1"), PIVA})) << "found again with the padded key";
}

TEST_F(Ritorno, CambioCodiceFiscaleInterrottoNonCambiaNulla)
{
    // A row already filed under the new code makes the section SX clash.
    {
        // Filed under a cover page there is not, as only another tool can.
        test::RigheFuoriRegola fuori(a.db());
        a.aggiungi(q("QUADROSX"), {{"CODAZI", "001"}, {"CFD", CF3}, {"SEQ", "001"}});
        fuori.commit();
    }
    EXPECT_THROW(g.CAMBIACF({q("001"), CF1}, CF3), db::DbError);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CODAZI = ? AND CFD = ?"), {q("001"), CF1}), 1);
    EXPECT_EQ(righe("QUADROLDIP1", q("001"), CF1), 1);
    EXPECT_EQ(righe("QUADROLDIP1", q("101"), CF1), 1);
    EXPECT_EQ(a.db().transactionDepth(), 0);
}

TEST_F(Ritorno, ControlliDelNuovoCodice)
{
    struct Caso {
        const char *nome;
        const char *nuovo;
        std::vector<Answer> risposte;
        EsitoNuovoCodice esito;
        const char *messaggio;
        Icon icona;
    };
    const Caso casi[] = {
        {"vuoto", "   ", {}, EsitoNuovoCodice::Vuoto, "", Icon::None},
        {"uguale al vecchio", "RSSMRA70A01H501S", {}, EsitoNuovoCodice::Rifiutato, "Dichiarazione esistente !!!!", Icon::Critical},
        {"di un'altra dichiarazione", " BNCLRA80A41F205G", {}, EsitoNuovoCodice::Rifiutato,
         "Attenzione !!! Frontespizio gia' esistente con codice fiscale BNCLRA80A41F205G", Icon::Information},
        {"partita IVA corta", "1234567890", {}, EsitoNuovoCodice::Rifiutato, "Lunghezza partita IVA errata", Icon::Information},
        {"codice corto", "VRDGPP75C15L219", {}, EsitoNuovoCodice::Rifiutato, "Lunghezza codice fiscale errata", Icon::Information},
        {"errato, no", "VRDGPP75C15L219A", {Answer::No}, EsitoNuovoCodice::Rifiutato,
         "Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente", Icon::Information},
        {"errato, si", "VRDGPP75C15L219A", {Answer::Yes}, EsitoNuovoCodice::Valido,
         "Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente", Icon::Information},
        {"valido", "VRDGPP75C15L219H", {}, EsitoNuovoCodice::Valido, "", Icon::None},
        {"partita IVA valida", "01234567897", {}, EsitoNuovoCodice::Valido, "", Icon::None},
    };
    for (const auto &c : casi) {
        m.clear();
        for (Answer r : c.risposte)
            m.answer(r);
        EXPECT_EQ(g.controllaNuovoCodice({q("001"), CF1}, q(c.nuovo)), c.esito) << c.nome;
        if (*c.messaggio == 0) {
            EXPECT_TRUE(m.shown().empty()) << c.nome;
        } else {
            ASSERT_EQ(m.shown().size(), 1u) << c.nome;
            EXPECT_EQ(m.shown()[0].text, q(c.messaggio)) << c.nome;
            EXPECT_EQ(m.shown()[0].icon, c.icona) << c.nome;
        }
        EXPECT_EQ(a.archivio.RS_FRONTESPIZIO->index(), q("CHIAVE")) << c.nome;
    }
}

TEST_F(Ritorno, MessaggiDelCambio)
{
    const QString riga = q("001 RSSMRA70A01H501S ROSSI MARIO   ");
    EXPECT_EQ(GestioneFrontespizio::etichettaAzienda(riga), q(" Azienda:001 c.f. RSSMRA70A01H501S"));
    EXPECT_EQ(GestioneFrontespizio::etichettaRagioneSociale(riga), q(" Rag.soc.:ROSSI MARIO"));
    EXPECT_EQ(GestioneFrontespizio::messaggioCambioEseguito(riga, PIVA),
              q("Per la dicharazione 001 RSSMRA70A01H501S ROSSI MARIO\r\rCambio codice fiscale eseguito !\r\r"
                "Nuovo codice fiscale 12345678903     "));
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaCambio());
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("Il codice fiscale della  dichiarazione selezionata sara' cambiato\r\rProseguo ???"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNo);
}

TEST_F(Ritorno, Cancellazione)
{
    ASSERT_TRUE(g.CANCELLADICHIARAZIONE(GestioneFrontespizio::chiaveDaRiga(q("001 RSSMRA70A01H501S ROSSI MARIO"))));
    // What goes.
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CODAZI = ?"), {q("001")}), 0);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST", "QUADROSX"})
        EXPECT_EQ(a.conta(q(t), q("CFD = ?"), {CF1}), 0) << t;
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI IN (?, ?, ?)"), {q("001"), q("101"), q("102")}), 0);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 0);
    // What survives: the other declaration. The deleted agent's rows filed
    // there hang on the agent: they go with it.
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 1);
    for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"}) {
        EXPECT_EQ(a.conta(q(t), q("CODAZI = ? AND CFD = ?"), {q("101"), CF2}), 0) << t;
        EXPECT_EQ(righe(t, q("002"), CF2), 1) << t;
    }
    EXPECT_EQ(righe("QUADROSX", q("002"), CF2), 1);
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI = ?"), {q("002")}), 1);
}

TEST_F(Ritorno, CancellazioneSenzaRigaNonCancellaNulla)
{
    EXPECT_FALSE(g.CANCELLADICHIARAZIONE({q("001"), CF3}));
    EXPECT_EQ(a.conta(q("PERCETTORI")), 4);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 2);
    EXPECT_EQ(a.conta(q("QUADROLDIP1")), 5);
}

TEST_F(Ritorno, CancellazioneConCodiceAziendaCondiviso)
{
    // An older archive holds a second cover page under the same company code,
    // and a cover page under the second agent's code.
    a.frontespizio(q("001"), CF3, {{"FR_3", "STESSO CODICE"}});
    ASSERT_TRUE(g.CANCELLADICHIARAZIONE({q("001"), CF1}));
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CODAZI = ?"), {q("001")}), 1);
    EXPECT_EQ(a.conta(q("PERCETTORI")), 4) << "payees of a code still in use stay";
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 2) << "agents linked to a code still in use stay";
    EXPECT_EQ(a.conta(q("QUADROLDIP1"), q("CFD = ?"), {CF1}), 0) << "the return's own rows go all the same";
}

TEST_F(Ritorno, CancellazioneDiUnSostitutoConCodiceDiUnFrontespizio)
{
    a.frontespizio(q("102"), CF3, {{"FR_3", "CODICE DEL SOSTITUTO"}});
    ASSERT_TRUE(g.CANCELLADICHIARAZIONE({q("001"), CF1}));
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI = ?"), {q("102")}), 1) << "another cover page uses the agent's code";
    EXPECT_EQ(a.conta(q("PERCETTORI"), q("CODAZI = ?"), {q("101")}), 0);
    EXPECT_EQ(a.conta(q("ANAGSOSTITUTI")), 0);
}

TEST_F(Ritorno, CancellazioneInterrottaNonCancellaNulla)
{
    a.db().execute(q("DROP TABLE QUADROSX"));
    EXPECT_THROW(g.CANCELLADICHIARAZIONE({q("001"), CF1}), db::DbError);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO")), 2);
    EXPECT_EQ(righe("QUADROLDIP1", q("001"), CF1), 1);
    EXPECT_EQ(a.conta(q("PERCETTORI")), 4);
    EXPECT_EQ(a.db().transactionDepth(), 0);
}

TEST_F(Ritorno, ConfermeDellaCancellazione)
{
    const QString riga = q("001 RSSMRA70A01H501S ROSSI MARIO");
    m.answer(Answer::Yes);
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaCancellazione(riga + q("   ")));
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[0].text,
              riga + q("\r\rVuoi cancellare la dichiarazione selezionata ?\r\rRispondendo affermativamente si cancella tutta\r"
                       "la dichiarazione 770 con i relativi quadri:\r"
                       "lavoro dipendente, lavoro autonomo, quadro ST , quadro SX,\r"
                       "anagrafiche percettori lavoro dipendente e, se presenti,\r"
                       "i quadri e le anagrafiche dei sostituti collegati\r"));
    EXPECT_EQ(m.shown()[1].text, q("La dichiarazione selezionata sara' definitivamente cancellata\r\rProseguo ???"));
    for (const auto &s : m.shown()) {
        EXPECT_EQ(s.icon, Icon::Critical);
        EXPECT_EQ(s.buttons, Buttons::YesNo);
    }
    m.clear();
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaCancellazione(riga));
    EXPECT_EQ(m.shown().size(), 1u) << "a No to the first question ends";
    m.clear();
    EXPECT_TRUE(g.confermaCancellazione(riga));
}

// ---- recount --------------------------------------------------------------------------------

TEST_F(Ritorno, RicontoDeiPercettori)
{
    // PERC1 has one own certification, PERC2 one from agent 101, PERC3 one
    // from agent 102 (filed under this return).
    EXPECT_EQ(g.contaCertificazioniDipendenti({q("001"), CF1}), 3);
    // Two more certifications of PERC1, a payee without any, and PERC1 also
    // paid by agent 101.
    a.aggiungi(q("QUADROLDIP1"), {{"CODAZI", "001"}, {"CFD", CF1}, {"CFS", CF1}, {"CFP", "PERC1"}, {"SEQ", 10}});
    a.aggiungi(q("QUADROLDIP1"), {{"CODAZI", "001"}, {"CFD", CF1}, {"CFS", CF1}, {"CFP", "PERC1"}, {"SEQ", 11}});
    a.aggiungi(q("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", "SENZA"}});
    a.aggiungi(q("PERCETTORI"), {{"CODAZI", "101"}, {"CFP", "PERC1"}});
    a.aggiungi(q("QUADROLDIP1"), {{"CODAZI", "101"}, {"CFD", CF1}, {"CFS", "AGENTEUNO"}, {"CFP", "PERC1"}, {"SEQ", 12}});
    EXPECT_EQ(g.contaCertificazioniDipendenti({q("001"), CF1}), 4) << "once per company";
    EXPECT_EQ(g.contaCertificazioniDipendenti({q("002"), CF2}), 1);
    // A linked company's certification filed with an empty CFS, or with
    // the declarant's, is that company's, as the file carries it; one under
    // the declarant's code with a fiscal code no company has is nobody's.
    // Such rows only an older release left: written as it wrote them.
    {
        test::RigheFuoriRegola vecchie(a.db());
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", "101"}, {"CFP", "PERC4"}});
        a.aggiungi(q("QUADROLDIP1"), {{"CODAZI", "101"}, {"CFD", CF1}, {"CFS", ""}, {"CFP", "PERC4"}, {"SEQ", 13}});
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", "101"}, {"CFP", "PERC5"}});
        a.aggiungi(q("QUADROLDIP1"), {{"CODAZI", "101"}, {"CFD", CF1}, {"CFS", CF1}, {"CFP", "PERC5"}, {"SEQ", 14}});
        a.aggiungi(q("PERCETTORI"), {{"CODAZI", "001"}, {"CFP", "PERC6"}});
        a.aggiungi(q("QUADROLDIP1"),
                   {{"CODAZI", "001"}, {"CFD", CF1}, {"CFS", "NESSUNADITTA"}, {"CFP", "PERC6"}, {"SEQ", 15}});
        vecchie.commit();
    }
    EXPECT_EQ(g.contaCertificazioniDipendenti({q("001"), CF1}), 6);
}

TEST_F(Ritorno, RicontoDegliAutonomi)
{
    EXPECT_EQ(g.contaCertificazioniAutonomi({q("001"), CF1}), 3);
    // The first agent's last payee is the second agent's first: it counts
    // for each company.
    for (const char *cfp : {"ZZZ", "AAA"})
        a.aggiungi(q("PERCPARCELLE"), {{"CFP", cfp}});
    a.aggiungi(q("QUADROLAUT"), {{"CODAZI", "101"}, {"CFD", CF1}, {"CFS", "AGENTEUNO"}, {"CFP", "ZZZ"}, {"SEQ", 20}});
    a.aggiungi(q("QUADROLAUT"), {{"CODAZI", "102"}, {"CFD", CF1}, {"CFS", "AGENTEDUE"}, {"CFP", "AAA"}, {"SEQ", 21}});
    a.aggiungi(q("QUADROLAUT"), {{"CODAZI", "102"}, {"CFD", CF1}, {"CFS", "AGENTEDUE"}, {"CFP", "ZZZ"}, {"SEQ", 22}});
    a.aggiungi(q("QUADROLAUT"), {{"CODAZI", "001"}, {"CFD", CF1}, {"CFS", CF1}, {"CFP", "PERC1"}, {"SEQ", 23}});
    EXPECT_EQ(g.contaCertificazioniAutonomi({q("001"), CF1}), 3 + 1 + 2);
}

TEST_F(Frontespizio, RicontoSenzaCertificazioni)
{
    EXPECT_EQ(g.contaCertificazioniDipendenti({q("007"), CF1}), 0);
    EXPECT_EQ(g.contaCertificazioniAutonomi({q("007"), CF1}), 0);
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaRicalcolo(0));
    EXPECT_TRUE(g.confermaRicalcolo(1));
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[0].text, q("Ricalcolo del campo \rN.Comunic.certif. lav.dip.  ed assim.\rSi vuole proseguire ?"));
    EXPECT_EQ(m.shown()[1].text, q("Ricalcolo del campo \rN.Comunic.certif. lav.autonomo\rSi vuole proseguire ?"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Question);
}

// ---- pick lists -------------------------------------------------------------------------------

TEST_F(Frontespizio, ListeDeiCodici)
{
    const QStringList sa = g.righeListaCodici(0);
    ASSERT_FALSE(sa.isEmpty());
    EXPECT_EQ(sa[0], q("1 Soggetto in normale attività"));
    EXPECT_EQ(sa[1], q("2 Soggetto in liquidazione per cessazione"));
    EXPECT_EQ(sa[2], q("  di attività")) << "continuation lines of table SA";
    const QStringList sb = g.righeListaCodici(1);
    EXPECT_TRUE(sb[0].startsWith(q("01 "))) << sb[0].toStdString();
    EXPECT_EQ(g.righeListaCodici(3).size(), 25);
    EXPECT_EQ(g.righeListaCodici(3)[6], q("   favore di nascituro non ancora concepito "));
    const QStringList prov = g.righeListaCodici(4);
    EXPECT_EQ(prov[0], q("AG Agrigento"));
    EXPECT_EQ(g.righeListaCodici(8), prov);

    const ListaCodiciFrontespizio &l = GestioneFrontespizio::listaCodici(4);
    EXPECT_EQ(l.casella, 12);
    EXPECT_EQ(l.didascalia, q(" Tabella province"));
    EXPECT_EQ(QRect(l.left, l.top, l.width, l.height), QRect(1970, 3700, 5085, 1840));
    EXPECT_EQ(GestioneFrontespizio::listaCodici(0).lunghezzaCodice, 1);
    EXPECT_EQ(GestioneFrontespizio::listaCodici(3).casella, 31);
    EXPECT_TRUE(g.provinciaValida(q("RM")));
    EXPECT_FALSE(g.provinciaValida(q("XX")));
}

TEST(FrontespizioDate, TestDelleDate)
{
    struct Caso {
        const char *testo;
        bool errata;
    };
    const Caso date[] = {{"00/00/0000", false}, {" 00/00/0000 ", false}, {"15/05/2003", false}, {"29/02/2004", false},
                         {"29/02/2003", true},  {"15/05/0000", true},    {"", true},           {"//", true}};
    for (const auto &c : date)
        EXPECT_EQ(dataErrata(q(c.testo)), c.errata) << c.testo;
    const Caso mesi[] = {{"00/0000", false}, {"05/2003", false}, {"13/2003", true}, {"05/0000", true}, {"00/2003", true}};
    for (const auto &c : mesi)
        EXPECT_EQ(meseAnnoErrato(q(c.testo)), c.errata) << c.testo;
}

} // namespace

// ---- a change of code against another workstation ---------------------------------------

using test::MessaggiConAzione;

TEST(Figlio, MemorizzaUnaDichiarazione)
{
    const QByteArray percorso = qgetenv("KV_FIGLIO_ARCHIVIO");
    if (percorso.isEmpty())
        GTEST_SKIP() << "solo come processo figlio";
    auto d = db::Database::open(QString::fromLocal8Bit(percorso));
    d->execute(q("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES ('003', ?, 'TERZA SRL')"), {CF3});
}

// While "Proseguo ???" is open, another process stores declaration 003 under
// the new code: the change is refused inside its transaction and nothing of
// declaration 001 is rewritten; two declarations never share a code.
TEST_F(Ritorno, CambioVersoUnCodiceMemorizzatoNelFrattempoDaUnAltraPostazione)
{
    MessaggiConAzione mm;
    GestioneFrontespizio g2(a.archivio, mm, kTitolo);
    ASSERT_EQ(g2.controllaNuovoCodice({q("001"), CF1}, CF3), EsitoNuovoCodice::Valido);
    bool riuscito = false;
    mm.quando = q("Proseguo ???");
    mm.durante = [&] {
        test::SecondoProcesso figlio(q("Figlio.MemorizzaUnaDichiarazione"), {q("KV_FIGLIO_ARCHIVIO=") + a.percorso()});
        riuscito = figlio.avviato() && figlio.attendi(120);
    };
    ASSERT_TRUE(g2.confermaCambio());
    ASSERT_TRUE(riuscito);
    EXPECT_EQ(g2.CAMBIACF({q("001"), CF1}, CF3), EsitoNuovoCodice::Rifiutato);
    EXPECT_EQ(mm.texts().last(), q("Attenzione !!! Frontespizio gia' esistente con codice fiscale ") + CF3);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CFD = ?"), {CF3}), 1);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CODAZI = '001' AND CFD = ?"), {CF1}), 1);
    EXPECT_EQ(righe("QUADROLDIP1", q("001"), CF1), 1);
    EXPECT_EQ(righe("QUADROLDIP1", q("101"), CF1), 1);
}

// The same moment, a second handle of this process deleting declaration
// 001: nothing is written and the change says so.
TEST_F(Ritorno, CambioDiUnaDichiarazioneCancellataNelFrattempo)
{
    MessaggiConAzione mm;
    GestioneFrontespizio g2(a.archivio, mm, kTitolo);
    ASSERT_EQ(g2.controllaNuovoCodice({q("001"), CF1}, CF3), EsitoNuovoCodice::Valido);
    // The cover row alone, as a tool other than the suite's could.
    auto altra = kv::test::altraSenzaRelazioni(a.percorso());
    mm.quando = q("Proseguo ???");
    mm.durante = [&] { altra->execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = '001'")); };
    ASSERT_TRUE(g2.confermaCambio());
    EXPECT_EQ(g2.CAMBIACF({q("001"), CF1}, CF3), EsitoNuovoCodice::Sparita);
    EXPECT_EQ(mm.texts().last(), q("Attenzione !!! Dichiarazione non trovata."));
    EXPECT_EQ(righe("QUADROLDIP1", q("001"), CF1), 1);
    EXPECT_EQ(a.conta(q("QUADROLDIP1"), q("CFD = ?"), {CF3}), 0);
}

// A declaration an older release registered with its code in small letters
// is the same as the code typed in capitals: the insertion, its first store
// and the change of code refuse it naming the code as registered, nothing
// stored twice; the declaration's own code takes its capitals.
TEST_F(Frontespizio, CodiceRegistratoInMinuscoloNonRegistraUnaSecondaDichiarazione)
{
    const QString minuscolo = q("rssmra70a01h501s");
    a.frontespizio(q("001"), minuscolo, {{"FR_1", q("ROSSI")}});
    a.frontespizio(q("002"), CF2, {{"FR_1", q("BIANCHI")}});
    const QString atteso =
        q("La dichiarazione RSSMRA70A01H501S e' gia' nel frontespizio con il codice fiscale scritto in minuscolo "
          "(\"rssmra70a01h501s\"): correggerlo in maiuscolo con \"Cambia C.F.\" nel frontespizio");
    struct Caso {
        const char *porta;
        std::function<bool()> esegui;
        bool rifiutato;
    };
    const Caso casi[] = {
        {"inserimento", [&] { return g.confermaInserimento({q("7"), CF1, q("ROSSI"), q("MARIO"), QString(), true}).confermato; }, true},
        {"prima memorizzazione", [&] { return g.memorizza({q("007"), CF1}, personaFisicaValida(), true, true).ritrovato; }, true},
        {"controllo del cambio", [&] { return g.controllaNuovoCodice({q("002"), CF2}, CF1) == EsitoNuovoCodice::Valido; }, true},
        {"cambio", [&] { return g.CAMBIACF({q("002"), CF2}, CF1) == EsitoNuovoCodice::Valido; }, true},
        {"il suo stesso codice", [&] { return g.controllaNuovoCodice({q("001"), minuscolo}, CF1) == EsitoNuovoCodice::Valido; }, false},
    };
    for (const Caso &c : casi) {
        m.clear();
        EXPECT_EQ(c.esegui(), !c.rifiutato) << c.porta;
        EXPECT_EQ(m.texts(), c.rifiutato ? QStringList{atteso} : QStringList()) << c.porta;
    }
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("upper(CFD) = ?"), {CF1}), 1);
    EXPECT_EQ(g.CAMBIACF({q("001"), minuscolo}, CF1), EsitoNuovoCodice::Valido);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CFD = ?"), {CF1}), 1);
    EXPECT_EQ(a.conta(q("FRONTESPIZIO"), q("CFD = ?"), {CF2}), 1);
}
