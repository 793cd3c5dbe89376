// The work of the senders registry on a small archive: the catalogue, the
// list, loading and storing, the checks, the new code, the moves, the
// deletion and the provinces.
#include "archiviofornitori.h"
#include "senders/fornitori.h"

#include <gtest/gtest.h>

using namespace kv;
using test::q;

namespace {

const QString kTitolo =
    QStringLiteral(" Gestione Modello 770/2003 (Semplificato) - Anagrafica fornitore invio telematico (Intermediari)");
const QString CF1 = QStringLiteral("RSSMRA70A01H501S");
const QString PIVA = QStringLiteral("12345678903");

using T = TipoFornitore;

class Fornitori : public ::testing::Test {
protected:
    void SetUp() override { g.APRITAB(); }

    // The boxes of each kind of sender, complete and valid.
    static TestiCampi personaFisica()
    {
        TestiCampi t = GestioneFornitori::pulito();
        t[2] = q("ROSSI");
        t[3] = q("MARIO");
        t[4] = q("M");
        t[5] = q("05/03/1960");
        t[6] = q("ROMA");
        t[7] = q("RM");
        t[8] = q("MILANO");
        t[9] = q("MI");
        t[10] = q("VIA DANTE 1");
        t[11] = q("  123");
        t[25] = CF1;
        return t;
    }
    static TestiCampi personaGiuridica()
    {
        TestiCampi t = GestioneFornitori::pulito();
        t[12] = q("ALFA SPA");
        t[13] = q("MILANO");
        t[14] = q("MI");
        t[15] = q("VIA VERDI 2");
        t[16] = q("20121");
        t[17] = q("TORINO");
        t[18] = q("TO");
        t[19] = q("CORSO FRANCIA 3");
        t[20] = q("10138");
        t[25] = PIVA;
        return t;
    }
    static TestiCampi caf()
    {
        TestiCampi t = GestioneFornitori::pulito();
        t[21] = q("MILANO");
        t[22] = q("MI");
        t[23] = q("VIA ROMA 4");
        t[24] = q("20100");
        t[25] = PIVA;
        return t;
    }
    static TestiCampi valido(T tipo)
    {
        return tipo == T::PersonaGiuridica ? personaGiuridica() : tipo == T::Caf ? caf() : personaFisica();
    }

    struct Segnalato {
        int casella = 0;
        size_t messaggiPrima = 0;
    };
    int controlla(const TestiCampi &t, T tipo, Segnalato *s = nullptr)
    {
        return g.CONTROLLOCAMPI(t, tipo, [&](int casella) {
            if (s)
                *s = {casella, m.shown().size()};
        });
    }

    QString campo(const char *codice, const char *nome) { return a.campo(q(codice), nome).toText(); }

    test::ArchivioFornitori a;
    ScriptedMessages m;
    GestioneFornitori g{a.archivio, m, kTitolo};
};

// ---- the catalogue and the kinds ---------------------------------------------------------

TEST(CatalogoFornitori, OgniCasellaHaIlSuoCampoELaSuaLarghezza)
{
    test::ArchivioFornitori a;
    const db::TableInfo &info = a.db().tableInfo(q("ANAFORNMAGNETICO"));
    const Catalogo &cat = catalogoFornitori();
    ASSERT_EQ(cat.campi().size(), 24u);
    for (int n = 2; n <= 25; ++n) {
        const Campo &c = cat[n];
        EXPECT_EQ(c.nome, QStringLiteral("FORN_%1").arg(n));
        const int col = info.columnIndex(c.nome);
        ASSERT_GE(col, 0) << n;
        // The date box shows DD/MM/YYYY, the field holds YYYYMMDD.
        EXPECT_EQ(c.larghezza, n == 5 ? 10 : info.columns[size_t(col)].width) << n;
    }
    struct Caso {
        int n;
        Forma forma;
        Tasti tasti;
    };
    const Caso casi[] = {
        {2, Forma::Testo, Tasti::Liberi},        {4, Forma::Testo, Tasti::Sesso},
        {5, Forma::Data, Tasti::Data},           {7, Forma::Testo, Tasti::Liberi},
        {11, Forma::Zeri, Tasti::Cifre},         {16, Forma::Zeri, Tasti::Cifre},
        {20, Forma::Zeri, Tasti::Cifre},         {24, Forma::Zeri, Tasti::Cifre},
        {25, Forma::CodiceFiscale, Tasti::Liberi},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(cat[c.n].forma, c.forma) << c.n;
        EXPECT_EQ(cat[c.n].tasti, c.tasti) << c.n;
    }
}

TEST(CatalogoFornitori, TipiEGruppi)
{
    const std::pair<int, T> caselle[] = {{2, T::PersonaFisica}, {11, T::PersonaFisica}, {12, T::PersonaGiuridica},
                                         {20, T::PersonaGiuridica}, {21, T::Caf}, {24, T::Caf}, {25, T::Nessuno}};
    for (const auto &[n, tipo] : caselle)
        EXPECT_EQ(GestioneFornitori::tipoDellaCasella(n), tipo) << n;
    const std::pair<const char *, T> campi[] = {{"1", T::PersonaFisica}, {"2", T::PersonaGiuridica}, {" 3 ", T::Caf},
                                                {"4", T::Nessuno}, {"", T::Nessuno}, {"A", T::Nessuno}};
    for (const auto &[forn1, tipo] : campi)
        EXPECT_EQ(GestioneFornitori::tipoDaCampo(q(forn1)), tipo) << forn1;
    EXPECT_EQ(GestioneFornitori::campoDaTipo(T::Caf), q("3"));
    EXPECT_EQ(GestioneFornitori::gruppo(T::PersonaGiuridica)->province, (std::vector<int>{14, 18}));
    EXPECT_EQ(GestioneFornitori::gruppo(T::Nessuno), nullptr);
}

TEST(CatalogoFornitori, CaselleVuote)
{
    const TestiCampi t = GestioneFornitori::pulito();
    ASSERT_EQ(t.size(), 24u);
    for (const auto &[n, testo] : t) {
        const QString atteso = n == 5 ? q("00/00/0000") : (n == 11 || n == 16 || n == 20 || n == 24) ? q("00000") : QString();
        EXPECT_EQ(testo, atteso) << n;
    }
}

TEST(CatalogoFornitori, DataDiNascitaLasciandoLaCasella)
{
    const std::pair<const char *, bool> casi[] = {
        {"00/00/0000", false}, {"05/03/1960", false}, {"29/02/2000", false}, {"31/02/1970", true},
        {"01/01/0000", true},  {"29/02/1900", true},  {"", true},
    };
    for (const auto &[testo, errata] : casi)
        EXPECT_EQ(GestioneFornitori::dataNascitaErrata(q(testo)), errata) << testo;
}

// ---- the list -------------------------------------------------------------------------------

TEST_F(Fornitori, ListaVuotaHaSoloLaRigaDiInserimento)
{
    EXPECT_EQ(g.LISTAFORNITORI(), QStringList{q("---------- INSERIMENTO NUOVA ANAGRAFICA FORNITORE ----------")});
}

TEST_F(Fornitori, UnaRigaPerFornitoreSecondoIlTipo)
{
    a.fornitore(q("012"), q("3"), {{"FORN_21", " MILANO "}, {"FORN_23", "VIA ROMA 4 "}, {"FORN_2", "NON MOSTRATO"}});
    a.fornitore(q("002"), q("2"), {{"FORN_12", "ALFA SPA "}});
    a.fornitore(q("001"), q("1"), {{"FORN_2", "ROSSI "}, {"FORN_3", " MARIO"}});
    a.fornitore(q("009"), q("7"), {{"FORN_2", "SENZA TIPO"}});
    a.fornitore(q("005"), q("1"), {});
    EXPECT_EQ(g.LISTAFORNITORI(), (QStringList{GestioneFornitori::kRigaInserimento, q("001 ROSSI MARIO"), q("002 ALFA SPA"),
                                               q("005  "), q("012 Caf sede di MILANO VIA ROMA 4")}))
        << "a row of no known kind has no line";
    EXPECT_EQ(GestioneFornitori::codiceDaRiga(q("012 Caf sede di MILANO VIA ROMA 4")), q("012"));
}

// ---- one sender -----------------------------------------------------------------------------

TEST_F(Fornitori, CercaColCodiceRiempitoDiZeri)
{
    a.fornitore(q("007"), q("1"));
    EXPECT_TRUE(g.cerca(q("7")));
    EXPECT_TRUE(g.cerca(q(" 7 ")));
    EXPECT_TRUE(g.cerca(q("007")));
    EXPECT_FALSE(g.cerca(q("8")));
}

TEST_F(Fornitori, CaricaDatiNelleFormeDelloSchermo)
{
    a.fornitore(q("001"), q("1"),
                {{"FORN_2", " ROSSI "}, {"FORN_3", "MARIO"}, {"FORN_5", "19600305"}, {"FORN_11", "123"}, {"FORN_25", CF1}});
    ASSERT_TRUE(g.cerca(q("1")));
    const SchedaFornitore s = g.CARICADATI();
    EXPECT_EQ(s.codice, q("001"));
    EXPECT_EQ(s.tipo, T::PersonaFisica);
    EXPECT_EQ(s.testata, q(" 001 ROSSI MARIO"));
    const std::pair<int, const char *> attesi[] = {
        {2, "ROSSI"}, {5, "05/03/1960"}, {11, "00123"}, {16, "00000"}, {12, ""}, {25, "RSSMRA70A01H501S"},
    };
    for (const auto &[n, testo] : attesi)
        EXPECT_EQ(s.testi.at(n), q(testo)) << n;

    a.fornitore(q("004"), q("2"), {});
    ASSERT_TRUE(g.cerca(q("4")));
    EXPECT_EQ(g.CARICADATI().testi.at(5), q("00/00/0000")) << "a field that holds nothing shows the empty mask";
}

TEST_F(Fornitori, TestataPerTipo)
{
    a.fornitore(q("012"), q("3"), {{"FORN_21", "MILANO"}, {"FORN_23", "VIA ROMA 4"}});
    a.fornitore(q("002"), q("2"), {{"FORN_12", "ALFA SPA"}});
    a.fornitore(q("009"), q("X"), {{"FORN_2", "ROSSI"}});
    const std::pair<const char *, const char *> casi[] = {
        {"012", " 012 Caf sede di MILANO"}, {"002", " 002 ALFA SPA"}, {"009", " 009"}};
    for (const auto &[codice, testata] : casi) {
        ASSERT_TRUE(g.cerca(q(codice)));
        EXPECT_EQ(g.CARICADATI().testata, q(testata)) << codice;
    }
}

TEST_F(Fornitori, SpostamentiInOrdineDiCodice)
{
    a.fornitore(q("005"), q("1"));
    a.fornitore(q("001"), q("2"));
    a.fornitore(q("002"), q("9"));
    struct Caso {
        VersoFornitore verso;
        const char *da;
        const char *a;
        bool limite;
        const char *messaggio;
    };
    const Caso casi[] = {
        {VersoFornitore::Successivo, "001", "002", false, ""},
        {VersoFornitore::Successivo, "2", "005", false, ""},
        {VersoFornitore::Precedente, "005", "002", false, ""},
        {VersoFornitore::Successivo, "005", "005", true, "Ultima Anagrafica"},
        {VersoFornitore::Precedente, "001", "001", true, "Prima Anagrafica"},
        // The sender on the screen was deleted meanwhile: its neighbours.
        {VersoFornitore::Successivo, "003", "005", false, ""},
        {VersoFornitore::Precedente, "003", "002", false, ""},
    };
    for (const Caso &c : casi) {
        m.clear();
        const SpostamentoFornitore e = g.sposta(c.verso, q(c.da));
        EXPECT_TRUE(e.trovato) << c.da;
        EXPECT_EQ(e.limite, c.limite) << c.da;
        EXPECT_EQ(e.codice, q(c.a)) << c.da;
        if (*c.messaggio) {
            ASSERT_EQ(m.texts(), QStringList{q(c.messaggio)}) << c.da;
            EXPECT_EQ(m.shown()[0].icon, Icon::Information);
            EXPECT_EQ(m.shown()[0].title, kTitolo);
        } else {
            EXPECT_TRUE(m.shown().empty()) << c.da;
        }
        ASSERT_TRUE(a.archivio.RS_ANAFORNMAGNETICO->hasCurrent());
        EXPECT_EQ(g.CARICADATI().codice, q(c.a)) << "the sender reached is the current row";
    }

    // Deleted meanwhile, and nothing beyond it: no sender to show again.
    m.clear();
    const SpostamentoFornitore e = g.sposta(VersoFornitore::Successivo, q("008"));
    EXPECT_FALSE(e.trovato);
    EXPECT_TRUE(e.limite);
    EXPECT_EQ(m.texts(), QStringList{q("Ultima Anagrafica")});
}

// ---- checks ---------------------------------------------------------------------------------

struct CasoControllo {
    const char *nome;
    T tipo;
    std::vector<std::pair<int, const char *>> modifiche;
    const char *messaggio;   // "" when every rule passes
    int casella;
};

TEST_F(Fornitori, ControlliConIlLoroMessaggioELaCasella)
{
    const CasoControllo casi[] = {
        {"persona fisica valida", T::PersonaFisica, {}, "", 0},
        {"persona giuridica valida", T::PersonaGiuridica, {}, "", 0},
        {"caf valido", T::Caf, {}, "", 0},
        {"codice fiscale mancante", T::PersonaFisica, {{25, "  "}, {2, ""}, {3, ""}}, "Inserire codice fiscale", 25},
        {"cognome", T::PersonaFisica, {{2, " "}}, "Cognome - Dato obbligatorio", 2},
        {"nome", T::PersonaFisica, {{3, ""}}, "Nome - Dato obbligatorio", 3},
        {"sesso", T::PersonaFisica, {{4, ""}}, "Sesso    M/F - Dato obbligatorio", 4},
        {"data vuota", T::PersonaFisica, {{5, "00/00/0000"}}, "Data di nascita - Dato obbligatorio", 5},
        {"31 febbraio", T::PersonaFisica, {{5, "31/02/1970"}}, "Data di nascita - Dato obbligatorio", 5},
        {"anno zero", T::PersonaFisica, {{5, "05/03/0000"}}, "Data di nascita - Dato obbligatorio", 5},
        {"comune di nascita", T::PersonaFisica, {{6, ""}}, "Comune (o Stato estero) di nascita - Dato obbligatorio", 6},
        {"provincia di nascita", T::PersonaFisica, {{7, ""}}, "Prov.(sigla) - Dato obbligatorio", 7},
        {"comune di residenza", T::PersonaFisica, {{8, ""}}, "Comune residenza - Dato obbligatorio", 8},
        {"provincia di residenza", T::PersonaFisica, {{9, ""}}, "Prov.(sigla) - Dato obbligatorio", 9},
        {"indirizzo", T::PersonaFisica, {{10, ""}}, "Indirizzo di residenza - Dato obbligatorio", 10},
        {"cap a zeri", T::PersonaFisica, {{11, "00000"}}, "Cap - Dato obbligatorio", 11},
        {"cap vuoto", T::PersonaFisica, {{11, "     "}}, "Cap - Dato obbligatorio", 11},
        {"il primo che manca", T::PersonaFisica, {{10, ""}, {3, ""}}, "Nome - Dato obbligatorio", 3},
        {"denominazione", T::PersonaGiuridica, {{12, ""}}, "Denominazione - Dato obbligatorio", 12},
        {"comune sede", T::PersonaGiuridica, {{13, ""}}, "Comune sede legale - Dato obbligatorio", 13},
        {"cap sede", T::PersonaGiuridica, {{16, "0"}}, "Cap - Dato obbligatorio", 16},
        {"senza domicilio fiscale", T::PersonaGiuridica, {{17, ""}, {18, ""}, {19, ""}, {20, "00000"}},
         "Comune domicilio fiscale - Dato obbligatorio", 17},
        {"cap domicilio", T::PersonaGiuridica, {{20, "00000"}}, "Cap - Dato obbligatorio", 20},
        {"comune caf", T::Caf, {{21, ""}}, "Comune - Dato obbligatorio", 21},
        {"provincia caf", T::Caf, {{22, ""}}, "Prov.(sigla) - Dato obbligatorio", 22},
        {"indirizzo caf", T::Caf, {{23, ""}}, "Indirizzo - Dato obbligatorio", 23},
        {"cap caf", T::Caf, {{24, "00000"}}, "Cap - Dato obbligatorio", 24},
        {"partita IVA di 12 cifre", T::PersonaGiuridica, {{25, "123456789012"}}, "Lunghezza partita IVA errata", 25},
        {"codice di 15 caratteri", T::PersonaFisica, {{25, "RSSMRA70A01H501"}}, "Lunghezza codice fiscale errata", 25},
        {"gruppo prima della lunghezza", T::PersonaFisica, {{25, "123"}, {2, ""}}, "Cognome - Dato obbligatorio", 2},
        {"provincia di nascita ignota", T::PersonaFisica, {{7, "XX"}}, "Provincia non valida", 7},
        {"provincia di residenza ignota", T::PersonaFisica, {{9, "ZZ"}}, "Provincia non valida", 9},
        {"provincia sede ignota", T::PersonaGiuridica, {{14, "XX"}}, "Provincia non valida", 14},
        {"provincia domicilio ignota", T::PersonaGiuridica, {{18, "XX"}}, "Provincia non valida", 18},
        {"provincia caf ignota", T::Caf, {{22, "XX"}}, "Provincia non valida", 22},
        {"lunghezza prima della provincia", T::Caf, {{22, "XX"}, {25, "1"}}, "Lunghezza partita IVA errata", 25},
        {"gli altri gruppi non contano", T::PersonaFisica, {{12, "X"}, {14, "XX"}, {22, "XX"}, {16, "0"}}, "", 0},
        {"caf: la persona fisica non conta", T::Caf, {{7, "XX"}, {2, ""}, {5, "31/02/1970"}}, "", 0},
        {"nessun tipo: nessun gruppo", T::Nessuno, {{2, ""}, {7, "XX"}, {22, "XX"}}, "", 0},
    };
    for (const auto &c : casi) {
        m.clear();
        TestiCampi t = valido(c.tipo);
        for (const auto &[n, v] : c.modifiche)
            t[n] = q(v);
        Segnalato s;
        const int errore = controlla(t, c.tipo, &s);
        if (*c.messaggio == 0) {
            EXPECT_EQ(errore, 0) << c.nome;
            EXPECT_TRUE(m.shown().empty()) << c.nome << ": " << m.texts().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(errore, 1) << c.nome;
        ASSERT_EQ(m.shown().size(), 1u) << c.nome;
        EXPECT_EQ(m.shown()[0].text, q(c.messaggio)) << c.nome;
        EXPECT_EQ(m.shown()[0].icon, Icon::Information) << c.nome;
        EXPECT_EQ(m.shown()[0].buttons, Buttons::Ok) << c.nome;
        EXPECT_EQ(m.shown()[0].title, kTitolo) << c.nome;
        EXPECT_EQ(s.casella, c.casella) << c.nome;
        EXPECT_EQ(s.messaggiPrima, 0u) << c.nome << ": the box is marked before the message";
    }
}

TEST_F(Fornitori, CodiceFormalmenteErratoSoloConIlSi)
{
    struct Caso {
        const char *codice;
        Answer risposta;
        int errore;
        const char *domanda;
        Icon icona;
    };
    const Caso casi[] = {
        {"12345678901", Answer::Yes, 0, "Partita IVA formalmente errata\r\rVuoi proseguire ugualmente ?", Icon::Question},
        {"12345678901", Answer::No, 1, "Partita IVA formalmente errata\r\rVuoi proseguire ugualmente ?", Icon::Question},
        {"RSSMRA70A01H501A", Answer::Yes, 0, "Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente", Icon::Information},
        {"RSSMRA70A01H501A", Answer::No, 1, "Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente", Icon::Information},
    };
    for (const Caso &c : casi) {
        m.clear();
        m.answer(c.risposta);
        TestiCampi t = personaGiuridica();
        t[25] = q(c.codice);
        Segnalato s;
        EXPECT_EQ(controlla(t, T::PersonaGiuridica, &s), c.errore) << c.codice;
        ASSERT_EQ(m.shown().size(), 1u) << c.codice;
        EXPECT_EQ(m.shown()[0].text, q(c.domanda));
        EXPECT_EQ(m.shown()[0].icon, c.icona);
        EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNo);
        EXPECT_EQ(s.casella, 25);
        EXPECT_EQ(s.messaggiPrima, 0u);
    }

    // Yes goes on to the provinces.
    m.clear();
    m.answer(Answer::Yes);
    TestiCampi t = personaGiuridica();
    t[25] = q("12345678901");
    t[18] = q("XX");
    EXPECT_EQ(controlla(t, T::PersonaGiuridica), 1);
    EXPECT_EQ(m.texts().size(), 2);
    EXPECT_EQ(m.texts().value(1), q("Provincia non valida"));
}

// ---- store ----------------------------------------------------------------------------------

TEST_F(Fornitori, MemorizzaUnaNuovaPersonaFisica)
{
    TestiCampi t = personaFisica();
    t[2] = q("  ROSSI ");
    t[12] = q("RESTO DI UNA DENOMINAZIONE");
    t[16] = q("123");
    t[21] = q("MILANO");
    const MemorizzazioneFornitore e = g.memorizza(q("7"), t, T::PersonaFisica, true);
    ASSERT_TRUE(e.memorizzato);
    ASSERT_TRUE(e.ritrovato);
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(e.scheda.codice, q("007"));
    EXPECT_EQ(e.scheda.tipo, T::PersonaFisica);
    EXPECT_EQ(e.scheda.testata, q(" 007 ROSSI MARIO"));
    EXPECT_EQ(e.scheda.testi.at(5), q("05/03/1960")) << "shown again as typed";
    EXPECT_EQ(e.scheda.testi.at(11), q("00123"));
    EXPECT_EQ(a.fornitori(), 1);

    const std::pair<const char *, const char *> attesi[] = {
        {"CODFORNITORE", "007"}, {"FORN_1", "1"},     {"FORN_2", "ROSSI"}, {"FORN_4", "M"},  {"FORN_5", "19600305"},
        {"FORN_7", "RM"},        {"FORN_11", "00123"}, {"FORN_12", ""},     {"FORN_16", "00000"}, {"FORN_20", "00000"},
        {"FORN_21", ""},         {"FORN_24", "00000"}, {"FORN_25", "RSSMRA70A01H501S"},
    };
    for (const auto &[nome, valore] : attesi)
        EXPECT_EQ(campo("007", nome), q(valore)) << nome;
}

TEST_F(Fornitori, MemorizzaUnaPersonaGiuridicaSvuotaGliAltriGruppi)
{
    a.fornitore(q("002"), q("1"), {{"FORN_2", "ROSSI"}, {"FORN_5", "19600305"}, {"FORN_11", "00123"}});
    TestiCampi t = personaGiuridica();
    const TestiCampi pf = personaFisica();
    for (int n = 2; n <= 11; ++n)
        t[n] = pf.at(n);
    t[21] = q("MILANO");
    t[22] = q("MI");
    t[23] = q("VIA ROMA 4");
    t[24] = q("20100");
    const MemorizzazioneFornitore e = g.memorizza(q("002"), t, T::PersonaGiuridica, false);
    ASSERT_TRUE(e.memorizzato);
    EXPECT_EQ(a.fornitori(), 1) << "the row found is edited, not added";
    EXPECT_EQ(e.scheda.testata, q(" 002 ALFA SPA"));
    EXPECT_EQ(e.scheda.testi.at(2), QString()) << "the screen shows the cleared groups";
    for (const char *nome : {"FORN_2", "FORN_3", "FORN_4", "FORN_6", "FORN_7", "FORN_8", "FORN_9", "FORN_10", "FORN_21",
                             "FORN_22", "FORN_23"})
        EXPECT_EQ(campo("002", nome), QString()) << nome;
    EXPECT_EQ(campo("002", "FORN_5"), q("00000000"));
    EXPECT_EQ(campo("002", "FORN_11"), q("00000"));
    EXPECT_EQ(campo("002", "FORN_24"), q("00000"));
    EXPECT_EQ(campo("002", "FORN_1"), q("2"));
    EXPECT_EQ(campo("002", "FORN_12"), q("ALFA SPA"));
    EXPECT_EQ(campo("002", "FORN_20"), q("10138"));
}

TEST_F(Fornitori, SvuotaAltriGruppiPerTipo)
{
    struct Caso {
        T tipo;
        std::vector<int> vuote;     // boxes set to their cleared value
    };
    const Caso casi[] = {
        {T::PersonaFisica, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {T::PersonaGiuridica, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 22, 23, 24}},
        {T::Caf, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {T::Nessuno, {}},
    };
    const TestiCampi vuoti = GestioneFornitori::pulito();
    for (const Caso &c : casi) {
        TestiCampi t;
        for (int n = 2; n <= 25; ++n)
            t[n] = q("X");
        GestioneFornitori::svuotaAltriGruppi(t, c.tipo);
        for (int n = 2; n <= 25; ++n) {
            const bool vuota = std::find(c.vuote.begin(), c.vuote.end(), n) != c.vuote.end();
            EXPECT_EQ(t[n], vuota ? vuoti.at(n) : q("X")) << int(c.tipo) << " " << n;
        }
    }
}

TEST_F(Fornitori, MemorizzaUnCafESenzaTipo)
{
    a.fornitore(q("003"), q("1"), {{"FORN_2", "ROSSI"}});
    TestiCampi t = caf();
    t[2] = q("ROSSI");
    ASSERT_TRUE(g.memorizza(q("3"), t, T::Caf, false).memorizzato);
    EXPECT_EQ(campo("003", "FORN_1"), q("3"));
    EXPECT_EQ(campo("003", "FORN_2"), QString());
    EXPECT_EQ(campo("003", "FORN_21"), q("MILANO"));
    EXPECT_EQ(campo("003", "FORN_16"), q("00000"));

    // A row of no known kind keeps its kind and every group as typed.
    a.fornitore(q("009"), q("7"), {});
    t = personaFisica();
    t[12] = q("DENOMINAZIONE");
    const MemorizzazioneFornitore e = g.memorizza(q("009"), t, T::Nessuno, false);
    ASSERT_TRUE(e.memorizzato);
    EXPECT_EQ(e.scheda.tipo, T::Nessuno);
    EXPECT_EQ(campo("009", "FORN_1"), q("7"));
    EXPECT_EQ(campo("009", "FORN_2"), q("ROSSI"));
    EXPECT_EQ(campo("009", "FORN_12"), q("DENOMINAZIONE"));
}

TEST_F(Fornitori, UnNuovoFornitoreNonSovrascriveQuelloDiUnAltraPostazione)
{
    // The code was free when it was accepted; another workstation stored it since.
    a.fornitore(q("007"), q("2"), {{"FORN_12", "ALTRA POSTAZIONE"}});
    const MemorizzazioneFornitore e = g.memorizza(q("007"), personaFisica(), T::PersonaFisica, true);
    EXPECT_FALSE(e.memorizzato);
    ASSERT_EQ(m.texts(), QStringList{q("Attenzione !!! Anagrafica fornitore gia' presente.")});
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
    EXPECT_EQ(m.shown()[0].title, kTitolo);
    EXPECT_EQ(campo("007", "FORN_12"), q("ALTRA POSTAZIONE"));
    EXPECT_EQ(campo("007", "FORN_1"), q("2"));
    EXPECT_EQ(a.db().transactionDepth(), 0);
}

TEST_F(Fornitori, UnoStoreCheFallisceNonCambiaNulla)
{
    a.fornitore(q("001"), q("1"), {{"FORN_2", "ROSSI"}});
    TestiCampi t = personaFisica();
    t[3] = q("UN NOME PIU' LUNGO DEL CAMPO");
    EXPECT_THROW(g.memorizza(q("001"), t, T::PersonaFisica, false), db::DbError);
    EXPECT_THROW(g.memorizza(q("002"), t, T::PersonaFisica, true), db::DbError);
    EXPECT_EQ(a.fornitori(), 1);
    EXPECT_EQ(campo("001", "FORN_2"), q("ROSSI"));
    EXPECT_EQ(a.db().transactionDepth(), 0);
    EXPECT_TRUE(g.memorizza(q("001"), personaFisica(), T::PersonaFisica, false).memorizzato)
        << "the record set is usable afterwards";
}

// ---- insertion ------------------------------------------------------------------------------

TEST_F(Fornitori, NuovoCodice)
{
    a.fornitore(q("001"), q("1"));
    struct Caso {
        const char *testo;
        bool confermato;
        const char *codice;
        const char *messaggio;
        Icon icona;
    };
    const Caso casi[] = {
        {"7", true, "007", "", Icon::None},
        {"  7", true, "007", "", Icon::None},
        {"123", true, "123", "", Icon::None},
        {"0", false, "000", "Inserire Codice fornitore", Icon::Information},
        {"000", false, "000", "Inserire Codice fornitore", Icon::Information},
        {"", false, "000", "Inserire Codice fornitore", Icon::Information},
        {"1", false, "001", "Attenzione !!! Anagrafica fornitore gia' presente.", Icon::Critical},
        {"001", false, "001", "Attenzione !!! Anagrafica fornitore gia' presente.", Icon::Critical},
    };
    for (const Caso &c : casi) {
        m.clear();
        const InserimentoFornitore e = g.confermaInserimento(q(c.testo));
        EXPECT_EQ(e.confermato, c.confermato) << c.testo;
        EXPECT_EQ(e.codice, q(c.codice)) << c.testo;
        if (!*c.messaggio) {
            EXPECT_TRUE(m.shown().empty()) << c.testo;
            continue;
        }
        ASSERT_EQ(m.texts(), QStringList{q(c.messaggio)}) << c.testo;
        EXPECT_EQ(m.shown()[0].icon, c.icona) << c.testo;
        EXPECT_EQ(m.shown()[0].title, kTitolo);
    }
    EXPECT_EQ(a.fornitori(), 1) << "nothing is written before the first store";
}

// ---- deletion -------------------------------------------------------------------------------

TEST_F(Fornitori, CancellazioneDopoDueSi)
{
    const QString riga = q("001 ROSSI MARIO ");
    struct Caso {
        std::vector<Answer> risposte;
        bool conferma;
        int domande;
    };
    const Caso casi[] = {
        {{Answer::No}, false, 1},
        {{Answer::Yes, Answer::No}, false, 2},
        {{Answer::Yes, Answer::Yes}, true, 2},
    };
    for (const Caso &c : casi) {
        m.clear();
        for (Answer r : c.risposte)
            m.answer(r);
        EXPECT_EQ(g.confermaCancellazione(riga), c.conferma);
        ASSERT_EQ(int(m.shown().size()), c.domande);
        EXPECT_EQ(m.shown()[0].text, q("001 ROSSI MARIO\r\rVuoi cancellare il fornitore selezionato ?\r\r"));
        if (c.domande == 2) {
            EXPECT_EQ(m.shown()[1].text, q("Il fornitore selezionato sara' definitivamente cancellato\r\rProseguo ???"));
        }
        for (const auto &s : m.shown()) {
            EXPECT_EQ(s.icon, Icon::Critical);
            EXPECT_EQ(s.buttons, Buttons::YesNo);
            EXPECT_EQ(s.title, kTitolo);
        }
    }
}

TEST_F(Fornitori, CancellaSoloIlFornitoreScelto)
{
    a.fornitore(q("001"), q("1"));
    a.fornitore(q("002"), q("2"));
    EXPECT_TRUE(g.CANCELLAFORNITORE(q("001")));
    EXPECT_EQ(a.fornitori(), 1);
    EXPECT_TRUE(a.campo(q("001"), "FORN_1").isNull());
    EXPECT_FALSE(g.CANCELLAFORNITORE(q("001"))) << "deleted meanwhile: nothing to delete";
    EXPECT_EQ(a.fornitori(), 1);
    EXPECT_EQ(a.db().transactionDepth(), 0);
    EXPECT_TRUE(m.shown().empty());
}

// ---- provinces ------------------------------------------------------------------------------

TEST_F(Fornitori, Province)
{
    const QStringList righe = g.righeProvince();
    ASSERT_FALSE(righe.isEmpty());
    EXPECT_EQ(righe.first(), q("AG Agrigento"));
    EXPECT_TRUE(righe.contains(q("MI Milano")));
    EXPECT_EQ(righe.size(), a.db().scalar(q("SELECT COUNT(*) FROM TABMIN_PROV")).toInt());
    EXPECT_TRUE(g.provinciaValida(q("MI")));
    EXPECT_FALSE(g.provinciaValida(q("XX")));

    const std::pair<int, int> caselle[] = {{0, 7}, {1, 9}, {2, 14}, {3, 18}, {4, 22}};
    for (const auto &[indice, casella] : caselle)
        EXPECT_EQ(GestioneFornitori::listaProvince(indice).casella, casella) << indice;
    EXPECT_EQ(GestioneFornitori::listaProvince(0).left, 7950);
    EXPECT_EQ(GestioneFornitori::listaProvince(2).top, 4770);
}

} // namespace
