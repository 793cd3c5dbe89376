// The work of KVSELFEM on a test archive: lists, checks, store and delete
// with FR_44, and the stored forms.
#include "archiviolavoroautonomo.h"

#include "shared/conteggi.h"
#include "testsupport/fotografia.h"
#include "testsupport/messaggiconazione.h"

#include "shared/righecertificazioni.h"
#include <QSet>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class LavoroAutonomo : public ::testing::Test {
protected:
    LavoroAutonomo() : g(a.archivio, m, QStringLiteral("KVSELFEM")) { g.APRITAB(); }

    // Records what the checks do to the boxes.
    Segnalazioni registra()
    {
        return {[this](int n) { gialle.insert(n); }, [this](int n) { gialle.erase(n); },
                [this](int n) { fuoco = n; }};
    }

    QStringList fotografiaArchivio() { return fotografia(a.db(), tabelleArchivio()); }

    ArchivioLavoroAutonomo a;
    ScriptedMessages m;
    GestioneLavoroAutonomo g;
    std::set<int> gialle;
    int fuoco = 0;
};

TEST_F(LavoroAutonomo, ListaDichiarazioniEPercettori)
{
    const QStringList d = g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda);
    ASSERT_EQ(d.size(), 3);
    EXPECT_TRUE(d[1].startsWith(q("010 12345678903")));
    EXPECT_TRUE(d[2].contains(q("Presentata dalla ditta 001")));
    const ChiaveCertificazioni agente = GestioneLavoroAutonomo::chiaveDaRiga(d[1]);
    EXPECT_EQ(agente.codazi, q("010"));
    EXPECT_EQ(agente.cfs, fiscalKey(kCfs));
    EXPECT_EQ(agente.cfd, fiscalKey(kCfd));
    EXPECT_EQ(agente.codaziDichiarante, q("001"));

    // ROSSI has a certification of the agent only: "S" for the agent, "N"
    // for the declarant.
    a.certificazione(q("010"), kCfs, kRossi);
    int ultimo = -1;
    QStringList p = g.LISTAPERCETTORI(agente, FiltroPercettori::Tutti, OrdinePercettori::CodiceFiscale,
                                      [&](int n) { ultimo = n; });
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(ultimo, 2);
    EXPECT_EQ(p[0], q("010 01234567890      ACME SPA .                     - N"));
    EXPECT_EQ(p[1], q("010 RSSGNN80A01H501U ROSSI G.                       - S"));
    p = g.LISTAPERCETTORI(agente, FiltroPercettori::ConCertificazioni, OrdinePercettori::Nominativo);
    EXPECT_EQ(p, QStringList{q("010 RSSGNN80A01H501U ROSSI G.                       - S")});
    const ChiaveCertificazioni dich = GestioneLavoroAutonomo::chiaveDaRiga(d[0]);
    p = g.LISTAPERCETTORI(dich, FiltroPercettori::Tutti, OrdinePercettori::Nominativo);
    EXPECT_TRUE(p[1].endsWith(q("ROSSI G.                       - N")));
}

// The mark compares codes as the archive's keys do, trailing blanks aside: a
// fee payee stored without them (as the previous-year recovery stores it)
// is marked by its certification, keyed on sixteen characters; a code that
// differs in a leading blank or in case is another payee.
TEST_F(LavoroAutonomo, IlSegnoConfrontaICodiciComeLeChiavi)
{
    {
        // Codes as an archive from before may hold them: a payee's with
        // trailing blanks, another's after a blank and without its
        // certification's payee, one in small letters.
        test::RigheFuoriRegola fuori(a.db());
        a.db().execute(q("UPDATE PERCPARCELLE SET CFP = ?1 WHERE CFP = ?2"), {kAcme, fiscalKey(kAcme)});
        a.percettore(q("01234567891"), "BETA SRL", "");
        a.aggiungi(q("PERCPARCELLE"), {{"CFP", " 01234567892"}, {"APARC_1", "BLANCO"}});
        a.aggiungi(q("PERCPARCELLE"), {{"CFP", "rssgnn80a01h501u"}, {"APARC_1", "MINUSCOLO"}});
        for (const char *cfp : {"01234567890", "01234567891", "01234567892"})
            a.certificazione(q("001"), kCfd, q(cfp));
        fuori.commit();
    }
    const ChiaveCertificazioni dich = GestioneLavoroAutonomo::chiaveDaRiga(g.LISTADICHIARAZIONI(OrdineDichiarazioni::CodiceAzienda)[0]);
    const QStringList p = g.LISTAPERCETTORI(dich, FiltroPercettori::Tutti, OrdinePercettori::Nominativo);
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[0], q("001 01234567890      ACME SPA .                     - S"));
    EXPECT_EQ(p[1], q("001 01234567891      BETA SRL .                     - S"));
    EXPECT_EQ(p[2], q("001 01234567892      BLANCO .                       - N"));
    EXPECT_EQ(p[3], q("001 rssgnn80a01h501u MINUSCOLO .                    - N"));
    EXPECT_EQ(p[4], q("001 RSSGNN80A01H501U ROSSI G.                       - N"));
}

// The list made the plain way: the company's codes, trailing blanks
// dropped, in a set of texts; each line the code in three, the fiscal key,
// the trimmed surname, a blank, the name's initial and a point cut or
// blank-filled to thirty, the mark.
QStringList listaSemplice(db::Database &db, const ChiaveCertificazioni &k, FiltroPercettori filtro,
                          OrdinePercettori ordine)
{
    const auto senzaFinali = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    QSet<QString> certificati;
    auto cert = db.openCursor(QStringLiteral("SELECT CFP FROM QUADROLAUT WHERE CODAZI = ? AND CFD = ? AND CFS = ?"),
                              {k.codazi.left(3), fiscalKey(k.cfd), fiscalKey(k.cfs)});
    while (cert->next())
        if (!cert->field(0).isNull())
            certificati.insert(senzaFinali(cert->field(0).toText()));
    QStringList righe;
    auto c = db.openCursor(QStringLiteral("SELECT CFP, APARC_1, APARC_2 FROM PERCPARCELLE ORDER BY ") +
                           (ordine == OrdinePercettori::CodiceFiscale ? q("CFP") : q("APARC_1, APARC_2")));
    while (c->next()) {
        const bool s = !c->field(0).isNull() && certificati.contains(senzaFinali(c->field(0).toText()));
        if (!s && filtro == FiltroPercettori::ConCertificazioni)
            continue;
        const QString nominativo =
            trimBlanks(c->field(1).toText()) + q(" ") + trimBlanks(c->field(2).toText()).left(1) + q(".");
        righe << k.codazi.left(3) + q(" ") + fiscalKey(c->field(0).toText()) + q(" ") +
                     nominativo.left(30).leftJustified(30, QLatin1Char(' ')) + (s ? q(" - S") : q(" - N"));
    }
    return righe;
}

// Seeded random registries and certifications: codes with blanks at either
// end, in small letters, shorter than sixteen, Null or empty, certified under the company
// or only under another company, declarant or company code, or not at all;
// names empty, Null, a number, bytes, beyond ASCII (an initial of two
// UTF-16 units too), with blanks around them, near and past thirty
// characters. Every list, in either order and either filter, is the one
// made the plain way.
TEST(LavoroAutonomoLista, ComeLaListaFattaInModoSemplice)
{
    const QString altroCfd = fiscalKey(q("BNCLCU75B02F205X"));
    for (std::uint32_t seme : {1u, 7u, 42u, 2002u}) {
        SCOPED_TRACE(seme);
        ArchivioLavoroAutonomo a(false);
        ScriptedMessages m;
        GestioneLavoroAutonomo g(a.archivio, m, q("KVSELFEM"));
        g.APRITAB();
        std::mt19937 caso(seme);
        const auto fino = [&](int n) { return int(caso() % std::uint32_t(n)); };
        const auto lettere = [&](int n, const char *alfabeto) {
            QString t;
            const int k = int(std::strlen(alfabeto));
            for (int i = 0; i < n; ++i)
                t += QLatin1Char(alfabeto[fino(k)]);
            return t;
        };
        const auto nome = [&]() -> db::Value {
            switch (fino(10)) {
            case 0: return db::Value();
            case 1: return q("");
            case 2: return std::int64_t(fino(100000));
            case 3: return q("BYTES");   // stored as bytes below
            case 4: return QString::fromUtf8("\xc3\x80NGELO N\xc3\x88RI");
            case 5: return QString::fromUtf8("\xf0\x9f\x98\x80X");
            case 6: return q("  ") + lettere(1 + fino(8), "ABC D") + q("  ");
            default: return lettere(26 + fino(8), "ABCDEFGHIJ ");
            }
        };
        std::int64_t seq = 0;
        const auto certifica = [&](const QString &codazi, const QString &cfd, const QString &cfs, const db::Value &cfp) {
            a.aggiungi(q("QUADROLAUT"), {{"CODAZI", codazi},
                                         {"CFD", cfd},
                                         {"CFS", cfs},
                                         {"CFP", cfp},
                                         {"SEQ", ++seq},
                                         {"LAUT_1", "A"}});
        };
        // Rows as an archive from before may hold them: codes padded or in
        // another case than their payee's, certifications of no payee or
        // filed under another key (a key is never NULL: the archive
        // refuses it).
        test::RigheFuoriRegola t(a.db());
        // A payee whose code is empty: a certification of a blank code
        // marks it.
        a.aggiungi(q("PERCPARCELLE"), {{"CFP", ""}, {"APARC_1", nome()}});
        certifica(q("001"), fiscalKey(kCfd), fiscalKey(kCfs), q(" "));
        for (int i = 0; i < 300; ++i) {
            QString cfp = lettere(fino(3) == 0 ? 11 : 16, "AbRs019");
            switch (fino(6)) {
            case 0: cfp = cfp.left(12) + q("   "); break;
            case 1: cfp = q(" ") + cfp.left(15); break;
            case 2: cfp = cfp.toLower(); break;
            default: break;
            }
            try {
                a.aggiungi(q("PERCPARCELLE"), {{"CFP", cfp}, {"APARC_1", nome()}, {"APARC_2", nome()}});
            } catch (const db::DbError &) {
                continue;   // a code the registry holds already
            }
            for (const char *sql : {"UPDATE PERCPARCELLE SET APARC_1 = CAST(APARC_1 AS BLOB) WHERE CFP = ? AND APARC_1 = 'BYTES'",
                                    "UPDATE PERCPARCELLE SET APARC_2 = CAST(APARC_2 AS BLOB) WHERE CFP = ? AND APARC_2 = 'BYTES'"})
                a.db().execute(q(sql), {cfp});
            // The certification's code as it is stored or as the registry's
            // key compares it.
            const QString chiave = fino(2) ? fiscalKey(cfp) : cfp;
            switch (fino(8)) {
            case 0: certifica(q("001"), fiscalKey(kCfd), fiscalKey(kCfs), chiave); break;
            case 1: certifica(q("001"), fiscalKey(kCfd), fiscalKey(kCfs), chiave.toUpper()); break;
            case 2: certifica(q("002"), fiscalKey(kCfd), fiscalKey(kCfs), chiave); break;
            case 3: certifica(q("001"), altroCfd, fiscalKey(kCfs), chiave); break;
            case 4: certifica(q("001"), fiscalKey(kCfd), fiscalKey(kCfd), chiave); break;
            case 5:
                certifica(q("001"), fiscalKey(kCfd), fiscalKey(kCfs), chiave);
                certifica(q("001"), fiscalKey(kCfd), fiscalKey(kCfs), chiave + q(" "));
                break;
            default: break;
            }
        }
        certifica(q("001"), fiscalKey(kCfd), fiscalKey(kCfs), q("NESSUNPERCETTORE"));
        t.commit();
        const ChiaveCertificazioni ditte[] = {{q("001"), fiscalKey(kCfd), fiscalKey(kCfs), {}, q("001")},
                                              {q("0019"), fiscalKey(kCfd), fiscalKey(kCfs), {}, q("001")},
                                              {q("01"), fiscalKey(kCfd), fiscalKey(kCfs), {}, q("001")},
                                              {q("002"), fiscalKey(kCfd), fiscalKey(kCfs), {}, q("001")},
                                              {q("001"), altroCfd, fiscalKey(kCfs), {}, q("001")}};
        int marcate = 0;
        for (const ChiaveCertificazioni &k : ditte)
            for (FiltroPercettori f : {FiltroPercettori::Tutti, FiltroPercettori::ConCertificazioni})
                for (OrdinePercettori o : {OrdinePercettori::CodiceFiscale, OrdinePercettori::Nominativo}) {
                    const QStringList attesa = listaSemplice(a.db(), k, f, o);
                    ASSERT_EQ(g.LISTAPERCETTORI(k, f, o), attesa) << qPrintable(k.codazi);
                    marcate += int(std::count_if(attesa.begin(), attesa.end(),
                                                 [](const QString &r) { return r.endsWith(q(" - S")); }));
                }
        EXPECT_GT(marcate, 0);
    }
}

TEST_F(LavoroAutonomo, RegistroVuotoNonConsenteLaScelta)
{
    EXPECT_TRUE(g.percettoriPresenti());
    a.db().execute(QStringLiteral("DELETE FROM PERCPARCELLE"));
    EXPECT_FALSE(g.percettoriPresenti());
    EXPECT_EQ(m.texts(), QStringList{q("Per inserire certificazioni\r\rInserire prima anagrafica percettori")});
}

TEST_F(LavoroAutonomo, ListaCertificazioniInOrdineDiSeq)
{
    const std::int64_t s1 = a.certificazione(q("001"), kCfd, kRossi);
    const std::int64_t s2 = a.certificazione(q("001"), kCfd, kRossi);
    a.certificazione(q("010"), kCfs, kRossi);
    const QStringList l = g.LISTACERTIFICAZIONI(ArchivioLavoroAutonomo::dichiarante(kRossi));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], q("------- INSERIMENTO NUOVA CERTIFICAZIONE -------"));
    EXPECT_EQ(l[1], rigaCertificazione(1, s1));
    EXPECT_EQ(l[2].size(), 68);
    EXPECT_EQ(numeroDaRigaCertificazione(l[2]), q("00000002"));
    EXPECT_EQ(seqDaRigaCertificazione(l[2]), s2);
}

// ---- checks ------------------------------------------------------------------

TEST_F(LavoroAutonomo, RifiutiNellOrdine)
{
    struct Caso {
        const char *nome;
        std::function<void(TestiCampi &)> prepara;
        const char *messaggio;
        int segnata;
    };
    const Caso casi[] = {
        {"pagina pulita", [](TestiCampi &) {}, "Nessun dato inserito non procedo alla memorizzazione", 0},
        {"solo anticipazione", [](TestiCampi &t) { t[laut::Anticipazione] = q("1"); },
         "In caso di anticipazioni l'anno deve essere 2002", laut::Anno},
        {"anticipazione 2001", [](TestiCampi &t) { t[laut::Anticipazione] = q("1"); t[laut::Anno] = q("2001"); },
         "In caso di anticipazioni l'anno deve essere 2002", laut::Anno},
        {"anno 2003", [](TestiCampi &t) { t[laut::Causale] = q("A"); t[laut::Anno] = q("2003"); },
         "L'anno non puo' essere maggiore del 2002", laut::Anno},
        {"causale P senza anno", [](TestiCampi &t) { t[laut::Causale] = q("P"); },
         "In presenza della CAUSALE 'P' e' obbligatorio inserire l'anno", laut::Anno},
        {"segno solitario", [](TestiCampi &t) { t[laut::Lordo] = q("-"); },
         "Nessun dato inserito non procedo alla memorizzazione", 0},
        // When several fail, the first in order speaks, and a refusal comes
        // before any warning.
        {"anno 2003 prima di P e anticipazione",
         [](TestiCampi &t) { t[laut::Causale] = q("P"); t[laut::Anno] = q("2003"); t[laut::Anticipazione] = q("1"); },
         "L'anno non puo' essere maggiore del 2002", laut::Anno},
        {"P prima dell'anticipazione", [](TestiCampi &t) { t[laut::Causale] = q("P"); t[laut::Anticipazione] = q("1"); },
         "In presenza della CAUSALE 'P' e' obbligatorio inserire l'anno", laut::Anno},
        {"rifiuto prima degli avvisi",
         [](TestiCampi &t) {
             t[laut::Causale] = q("A");
             t[laut::Anno] = q("2003");
             t[laut::Addizionale] = q("10,00");
             t[laut::NonSoggetteConvenzione] = q("5,00");
         },
         "L'anno non puo' essere maggiore del 2002", laut::Anno},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        m.clear();
        gialle.clear();
        fuoco = 0;
        TestiCampi t = GestioneLavoroAutonomo::PULISCICAMPI();
        c.prepara(t);
        EXPECT_EQ(g.CONTROLLOCAMPI(t, registra()), 1);
        EXPECT_EQ(m.texts(), QStringList{q(c.messaggio)});
        EXPECT_EQ(fuoco, c.segnata ? c.segnata : laut::Causale);
        EXPECT_EQ(gialle.count(laut::Anno), c.segnata ? 1u : 0u);
    }
    // Passing cases of the year.
    for (const char *annoCausale : {"2002A", "0000A"}) {
        m.clear();
        TestiCampi t = GestioneLavoroAutonomo::PULISCICAMPI();
        t[laut::Anno] = q(annoCausale).left(4);
        t[laut::Causale] = q(annoCausale).mid(4);
        t[laut::Anticipazione] = t[laut::Anno] == q("2002") ? q("1") : q("0");
        EXPECT_EQ(g.CONTROLLOCAMPI(t), 0) << annoCausale << m.texts().join('|');
    }
}

TEST_F(LavoroAutonomo, AvvisiSuperabili)
{
    // The regional surtax asks unless the causale is "N".
    TestiCampi t = paginaValida();
    t[laut::Addizionale] = q("10,00");
    m.answer(Answer::No);
    EXPECT_EQ(g.CONTROLLOCAMPI(t, registra()), 1);
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_EQ(m.texts()[0], q("Se la causale e' diversa da 'N'  il valore  del campo Addizionale regionale\r"
                              "deve essere assente\r\rVuoi continuare ugualmente?"));
    EXPECT_EQ(m.shown()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(gialle, std::set<int>{laut::Addizionale});
    EXPECT_EQ(fuoco, laut::Addizionale);
    m.clear();
    gialle.clear();
    m.answer(Answer::Yes);
    EXPECT_EQ(g.CONTROLLOCAMPI(t, registra()), 0);
    EXPECT_TRUE(gialle.empty());
    m.clear();
    t[laut::Causale] = q("N");
    EXPECT_EQ(g.CONTROLLOCAMPI(t), 0);
    EXPECT_TRUE(m.texts().isEmpty());

    // Relation c compares exact cents.
    t = paginaValida();
    t[laut::Lordo] = q("100,00");
    t[laut::NonSoggetteConvenzione] = q("30,00");
    t[laut::AltreNonSoggette] = q("30,00");
    t[laut::Imponibile] = q("41,00");
    m.clear();
    m.answer(Answer::No);
    EXPECT_EQ(g.CONTROLLOCAMPI(t, registra()), 1);
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_EQ(m.texts()[0], q("ATTENZIONE!!!!\r\rIl campo Imponibile\rnon puo essere maggiore di: \r\r"
                              "Campo Ammontare lordo corrisposto (-)\r"
                              "Campo Somme non soggette a ritenuta per regime convenzionale (-)\r"
                              "Campo Altre somme non soggette a ritenuta\r\rVuoi continuare ugualmente?"));
    EXPECT_EQ(fuoco, laut::Imponibile);
    t[laut::Imponibile] = q("40,00");
    m.clear();
    EXPECT_EQ(g.CONTROLLOCAMPI(t), 0);
    EXPECT_TRUE(m.texts().isEmpty());

    // Relation a: equal passes, one cent more asks.
    t = paginaValida();
    t[laut::NonSoggetteConvenzione] = q("100,00");
    t[laut::Imponibile] = q("0");
    m.clear();
    EXPECT_EQ(g.CONTROLLOCAMPI(t), 0);
    EXPECT_TRUE(m.texts().isEmpty());
    t[laut::NonSoggetteConvenzione] = q("100,01");
    m.answer(Answer::No);
    EXPECT_EQ(g.CONTROLLOCAMPI(t), 1);
    ASSERT_EQ(m.texts().size(), 1);
    EXPECT_EQ(m.texts()[0], q("ATTENZIONE!!!!\r\rIl campo Somme non soggette a ritenuta per regime convenzionale\r"
                              "non puo essere maggiore del \rCampo Ammontare lordo corrisposto\r\r"
                              "Vuoi continuare ugualmente?"));

    // Several warnings answered Yes in one run: each asked once.
    t = paginaValida();
    t[laut::Addizionale] = q("10,00");
    t[laut::AddizionaleSospesa] = q("20,00");
    t[laut::Ritenute] = q("200,00");
    m.clear();
    EXPECT_EQ(g.CONTROLLOCAMPI(t), 0);
    ASSERT_EQ(m.texts().size(), 3);
    // In their order: the surtax, relation d, relation f.
    EXPECT_TRUE(m.texts()[0].startsWith(q("Se la causale e' diversa da 'N'")));
    EXPECT_TRUE(m.texts()[1].startsWith(q("ATTENZIONE!!!!\r\rIl campo Ritenute\r")));
    EXPECT_TRUE(m.texts()[2].startsWith(q("ATTENZIONE!!!!\r\rIl campo Addizionale regionale sospesa\r")));
}

TEST_F(LavoroAutonomo, NoAUnAvvisoNonMemorizza)
{
    TestiCampi t = paginaValida();
    t[laut::Addizionale] = q("10,00");
    m.answer(Answer::No);
    const EsitoMemorizzazioneAutonomo e = g.MEMORIZZADATI(ArchivioLavoroAutonomo::dichiarante(kRossi), 0, t, registra());
    EXPECT_FALSE(e.memorizzato);
    EXPECT_EQ(a.righe(kRossi), 0);
    EXPECT_EQ(gialle, std::set<int>{laut::Addizionale});
    EXPECT_EQ(fuoco, laut::Addizionale);
    EXPECT_EQ(a.fr44(), q(""));
}

// ---- store and delete ------------------------------------------------------------

TEST_F(LavoroAutonomo, MemorizzaEContatore)
{
    const ChiaveCertificazioni agente = ArchivioLavoroAutonomo::agente(kRossi);
    EsitoMemorizzazioneAutonomo e = g.MEMORIZZADATI(agente, 0, paginaValida());
    ASSERT_TRUE(e.memorizzato);
    EXPECT_TRUE(e.nuova);
    EXPECT_TRUE(e.ritrovato);
    EXPECT_GT(e.seq, 0);
    // FR_44 lives on the declarant's row, also for the agent's payee.
    EXPECT_EQ(a.fr44(), q("1"));
    QStringList l = g.LISTACERTIFICAZIONI(agente);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].startsWith(q("Certificazione numero 00000001")));
    EXPECT_EQ(seqDaRigaCertificazione(l[1]), e.seq);
    // The row keeps the template's printed mark.
    EXPECT_EQ(a.campo(QStringLiteral("QUADROLAUT"), QStringLiteral("LAUT_14"), QStringLiteral("SEQ = ?"), {e.seq}).toText(),
              q("N"));

    // "Memorizza" again on the same certification: an update, one row.
    TestiCampi t = e.testi;
    t[laut::Lordo] = q("150,00");
    const EsitoMemorizzazioneAutonomo e2 = g.MEMORIZZADATI(agente, e.seq, t);
    ASSERT_TRUE(e2.memorizzato);
    EXPECT_FALSE(e2.nuova);
    EXPECT_EQ(a.righe(kRossi), 1);
    EXPECT_EQ(e2.testi.at(laut::Lordo), q("150,00"));
    EXPECT_EQ(a.fr44(), q("1"));

    // A second certification of the same payee leaves FR_44.
    const EsitoMemorizzazioneAutonomo e3 = g.MEMORIZZADATI(agente, 0, paginaValida());
    ASSERT_TRUE(e3.memorizzato);
    EXPECT_EQ(a.fr44(), q("1"));
    // The declarant's own certification of the same payee counts again.
    ASSERT_TRUE(g.MEMORIZZADATI(ArchivioLavoroAutonomo::dichiarante(kRossi), 0, paginaValida()).memorizzato);
    EXPECT_EQ(a.fr44(), q("2"));

    // Deleting one of two keeps FR_44 and renumbers the survivor.
    EXPECT_EQ(g.cancella(agente, e.seq), EsitoCancellazioneAutonomo::Cancellata);
    EXPECT_EQ(a.fr44(), q("2"));
    l = g.LISTACERTIFICAZIONI(agente);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].startsWith(q("Certificazione numero 00000001")));
    EXPECT_EQ(seqDaRigaCertificazione(l[1]), e3.seq);
    // Deleting the last lowers it.
    EXPECT_EQ(g.cancella(agente, e3.seq), EsitoCancellazioneAutonomo::Cancellata);
    EXPECT_EQ(a.fr44(), q("1"));
    EXPECT_TRUE(m.texts().isEmpty());
}

TEST_F(LavoroAutonomo, ContatoreMaiSottoZeroECifreSemplici)
{
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = ' 0'"));
    const std::int64_t seq = a.certificazione(q("001"), kCfd, kAcme);
    EXPECT_EQ(g.cancella(ArchivioLavoroAutonomo::dichiarante(kAcme), seq), EsitoCancellazioneAutonomo::Cancellata);
    EXPECT_EQ(a.fr44(), q("0"));
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = '00007'"));
    ASSERT_TRUE(g.MEMORIZZADATI(ArchivioLavoroAutonomo::dichiarante(kAcme), 0, paginaValida()).memorizzato);
    EXPECT_EQ(a.fr44(), q("8"));
}

TEST_F(LavoroAutonomo, CertificazioneSparitaAltrove)
{
    // ROSSI keeps a second certification; ACME's gone one was its only one,
    // where a count of the list lines would lower FR_44 for nothing deleted.
    struct Caso {
        const char *nome;
        QString cfp;
        int certificazioni;
    };
    const Caso casi[] = {{"una di due", kRossi, 2}, {"l'unica", kAcme, 1}};
    a.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = '2'"));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        m.clear();
        const ChiaveCertificazioni k = ArchivioLavoroAutonomo::dichiarante(c.cfp);
        const std::int64_t s1 = a.certificazione(q("001"), kCfd, c.cfp);
        for (int i = 1; i < c.certificazioni; ++i)
            a.certificazione(q("001"), kCfd, c.cfp);
        // A second connection deletes the row shown.
        {
            auto altro = db::Database::open(a.percorso());
            altro->execute(QStringLiteral("DELETE FROM QUADROLAUT WHERE SEQ = ?"), {s1});
        }
        const QStringList prima = fotografiaArchivio();
        EXPECT_EQ(g.cancella(k, s1), EsitoCancellazioneAutonomo::NonTrovata);
        EXPECT_EQ(m.texts(), QStringList{q("Certificazione non trovata in archivio")});
        EXPECT_EQ(fotografiaArchivio(), prima);
        EXPECT_EQ(a.fr44(), q("2"));
        m.clear();
        const EsitoMemorizzazioneAutonomo e = g.MEMORIZZADATI(k, s1, paginaValida());
        EXPECT_FALSE(e.memorizzato);
        EXPECT_TRUE(e.nonTrovata);
        EXPECT_EQ(m.texts(), QStringList{q("Certificazione non trovata in archivio: e' stata cancellata o cambiata da un'altra postazione.\r\r"
                                     "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di "
                                     "nuovo il percettore e la certificazione dall'elenco.")});
        EXPECT_EQ(fotografiaArchivio(), prima);
        EXPECT_FALSE(g.CARICADATI(k, s1).has_value());
    }
}

TEST_F(LavoroAutonomo, FormeMemorizzateECaricate)
{
    const ChiaveCertificazioni k = ArchivioLavoroAutonomo::dichiarante(kRossi);
    TestiCampi t = paginaValida();
    t[laut::Lordo] = q("1234,5");
    t[laut::Anno] = q("2");
    t[laut::Causale] = q("A");
    const EsitoMemorizzazioneAutonomo e = g.MEMORIZZADATI(k, 0, t);
    ASSERT_TRUE(e.memorizzato);
    EXPECT_EQ(a.campo(QStringLiteral("QUADROLAUT"), QStringLiteral("LAUT_4"), QStringLiteral("SEQ = ?"), {e.seq}).toDouble(),
              1234.5);
    EXPECT_EQ(a.campo(QStringLiteral("QUADROLAUT"), QStringLiteral("LAUT_2"), QStringLiteral("SEQ = ?"), {e.seq}).toText(),
              q("0002"));
    EXPECT_EQ(e.testi.at(laut::Lordo), q("1234,50"));
    EXPECT_EQ(e.testi.at(laut::Anno), q("0002"));

    // The year is stored in four digits, "0000" when empty or zero; an
    // amount that is no number (a lone sign) is stored as 0, as the checks
    // read it.
    struct Caso {
        const char *anno, *memorizzato;
    };
    for (const Caso c : {Caso{"", "0000"}, Caso{"0", "0000"}, Caso{"  ", "0000"}, Caso{"2002", "2002"}}) {
        TestiCampi u = paginaValida();
        u[laut::Anno] = q(c.anno);
        u[laut::NonSoggetteConvenzione] = q("-");
        const EsitoMemorizzazioneAutonomo f = g.MEMORIZZADATI(k, 0, u);
        ASSERT_TRUE(f.memorizzato) << c.anno << m.texts().join('|').toStdString();
        EXPECT_EQ(a.campo(q("QUADROLAUT"), q("LAUT_2"), q("SEQ = ?"), {f.seq}).toText(), q(c.memorizzato)) << c.anno;
        EXPECT_EQ(a.campo(q("QUADROLAUT"), q("LAUT_5"), q("SEQ = ?"), {f.seq}).toDouble(), 0.0) << c.anno;
        EXPECT_EQ(f.testi.at(laut::Anno), q(c.memorizzato)) << c.anno;
        EXPECT_EQ(f.testi.at(laut::NonSoggetteConvenzione), q("0,00")) << c.anno;
    }

    // An empty LAUT_2 loads "0000", a LAUT_3 other than "1" unticked.
    a.db().execute(QStringLiteral("UPDATE QUADROLAUT SET LAUT_2 = NULL, LAUT_3 = 'S' WHERE SEQ = ?"), {e.seq});
    const std::optional<TestiCampi> c = g.CARICADATI(k, e.seq);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->at(laut::Anno), q("0000"));
    EXPECT_EQ(c->at(laut::Anticipazione), q("0"));
}

TEST_F(LavoroAutonomo, ConfermaDellaCancellazione)
{
    const ChiaveCertificazioni k = ArchivioLavoroAutonomo::dichiarante(kRossi);
    m.answer(Answer::No);
    EXPECT_FALSE(g.confermaCancellazione(k, rigaCertificazione(2, 9)));
    ASSERT_EQ(m.shown().size(), 1u);
    EXPECT_EQ(m.shown()[0].text, q("Vuoi cancellare la certificazione corrente\r\rN.certificazione 00000002\r"
                                   "001 RSSGNN80A01H501U ROSSI GIOVANNI"));
    EXPECT_EQ(m.shown()[0].icon, Icon::Critical);
}

} // namespace

// While a warning of the checks waits for its answer another workstation
// deletes the fee payee the certification is for: the store is refused,
// nothing written, FR_44 as it was.
TEST(LavoroAutonomoAltraPostazione, PercettoreCancellatoPrimaDellaMemorizzazione)
{
    ArchivioLavoroAutonomo a;
    MessaggiConAzione m;
    GestioneLavoroAutonomo g(a.archivio, m, QStringLiteral("KVSELFEM"));
    g.APRITAB();
    // An amount that asks "Vuoi continuare ugualmente?".
    TestiCampi t = paginaValida();
    t[laut::Addizionale] = q("10,00");
    QStringList dopo;
    m.quando = q("Vuoi continuare ugualmente?");
    m.durante = [&] {
        auto altra = db::Database::open(a.percorso());
        altra->execute(q("DELETE FROM PERCPARCELLE WHERE CFP = ?"), {fiscalKey(kRossi)});
        dopo = fotografia(*altra, tabelleArchivio());
    };
    m.answer(Answer::Yes);
    const EsitoMemorizzazioneAutonomo e = g.MEMORIZZADATI(ArchivioLavoroAutonomo::dichiarante(kRossi), 0, t);
    EXPECT_FALSE(e.memorizzato);
    EXPECT_FALSE(e.nuova);
    EXPECT_TRUE(e.nonTrovata);
    EXPECT_EQ(m.texts().last(),
              q("Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\r\r"
                                 "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di "
                                 "nuovo il percettore dall'elenco."));
    EXPECT_EQ(a.righe(kRossi), 0);
    EXPECT_EQ(a.fr44(), q(""));
    EXPECT_EQ(a.conta(q("QUADROLAUT")), 0);
    EXPECT_EQ(a.conta(q("PERCPARCELLE"), q("CFP = ?"), {fiscalKey(kRossi)}), 0);
    EXPECT_EQ(fotografia(a.db(), tabelleArchivio()), dopo);
    EXPECT_EQ(a.db().transactionDepth(), 0);
}
