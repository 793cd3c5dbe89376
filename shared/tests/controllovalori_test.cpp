// The checks of a stored value by its field's kind, shared by the screens and
// every other door that fills a table.
#include "shared/catalogofornitori.h"
#include "shared/catalogofrontespizio.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoparcelle.h"
#include "shared/catalogopercettori.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrost.h"
#include "shared/catalogoquadrosx.h"
#include "shared/controllovalori.h"
#include "shared/modulo.h"
#include "shared/numbers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>
#include <QSet>

#include <cmath>
#include <vector>

namespace {

using kv::db::Value;

// A value of a field of a table, and whether the field's box refuses it.
struct Caso {
    const char *tabella;
    const char *campo;
    Value valore;
    bool errato;
};

void verifica(const std::vector<Caso> &casi)
{
    for (const Caso &c : casi) {
        const auto e = kv::valoreErrato(QString::fromLatin1(c.tabella), QString::fromLatin1(c.campo), c.valore);
        EXPECT_EQ(e.has_value(), c.errato) << c.tabella << " " << c.campo << " " << qPrintable(c.valore.toText());
    }
}

TEST(ControlloValori, DateDelleCaselleEDellArchivio)
{
    struct Caso {
        const char *giornoPrima; // DD/MM/YYYY
        bool valida;
    };
    const std::vector<Caso> casi = {
        {"29/02/2003", false}, {"29/02/2004", true},  {"29/02/2000", true},  {"29/02/1900", false},
        {"31/04/1970", false}, {"30/04/1970", true},  {"31/12/2002", true},  {"01/01/2002", true},
        {"00/01/2002", false}, {"32/01/2002", false}, {"01/00/2002", false}, {"01/13/2002", false},
        {"01/01/0000", false}, {"AB/01/1970", false}, {"01/AB/1970", false}, {"15/03/197A", false},
    };
    for (const Caso &c : casi) {
        const QString t = QString::fromLatin1(c.giornoPrima);
        EXPECT_EQ(kv::dataValida(t), c.valida) << c.giornoPrima;
        // The same date as the archive stores it and as the file writes it.
        const QString archivio = t.mid(6, 4) + t.mid(3, 2) + t.mid(0, 2);
        const QString file = t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 4);
        EXPECT_EQ(kv::dataArchivioValida(archivio), c.valida) << c.giornoPrima;
        EXPECT_EQ(kv::dataGiornoPrimaValida(file), c.valida) << c.giornoPrima;
        // The screens' "Data errata" says the same.
        EXPECT_EQ(kv::dataErrata(t), !c.valida) << c.giornoPrima;
    }
    // Shapes that are no date at all.
    for (const char *s : {"2002013", "200201011", "", "2002-1-1", "20020 01"})
        EXPECT_FALSE(kv::dataArchivioValida(QString::fromLatin1(s))) << s;
    EXPECT_FALSE(kv::dataGiornoPrimaValida(u"01AB1970"));
    EXPECT_FALSE(kv::dataGiornoPrimaValida(u"31041970"));
    EXPECT_TRUE(kv::dataGiornoPrimaValida(u"30041970"));
}

TEST(ControlloValori, DateLetteDalleCifreSeguonoIlCalendario)
{
    // Every day number 0-32 of every month number 0-13 of years at the
    // edges of the leap rules and of the range 0001-9999, in each form a
    // stored or written date takes; the proleptic Gregorian calendar of
    // QDate says which are real.
    for (int anno : {0, 1, 4, 100, 400, 1900, 1999, 2000, 2002, 2004, 2100, 9996, 9999}) {
        for (int mese = 0; mese <= 13; ++mese) {
            const bool meseVero = mese >= 1 && mese <= 12 && anno >= 1;
            const QString aaaa = QStringLiteral("%1").arg(anno, 4, 10, QLatin1Char('0'));
            const QString mm = QStringLiteral("%1").arg(mese, 2, 10, QLatin1Char('0'));
            const std::string mese8 = (aaaa + mm).toStdString();
            EXPECT_EQ(kv::meseAnnoArchivioValido(aaaa + mm), meseVero) << mese8;
            EXPECT_EQ(kv::isValidMonthYear(mese, anno), meseVero) << mese8;
            for (int giorno = 0; giorno <= 32; ++giorno) {
                const bool vera = anno >= 1 && QDate::isValid(anno, mese, giorno);
                const QString gg = QStringLiteral("%1").arg(giorno, 2, 10, QLatin1Char('0'));
                const std::string data = (aaaa + mm + gg).toStdString();
                EXPECT_EQ(kv::dataArchivioValida(aaaa + mm + gg), vera) << data;
                EXPECT_EQ(kv::dataGiornoPrimaValida(gg + mm + aaaa), vera) << data;
                EXPECT_EQ(kv::giornoMeseArchivioValido(mm + gg, anno), vera) << data;
                EXPECT_EQ(kv::isValidDate(giorno, mese, anno), vera) << data;
                EXPECT_EQ(kv::dataValida(gg + QLatin1Char('/') + mm + QLatin1Char('/') + aaaa), vera) << data;
            }
        }
    }
    // A day-month of a year the four digits cannot hold is no day.
    EXPECT_FALSE(kv::giornoMeseArchivioValido(u"0101", 10000));
    EXPECT_FALSE(kv::giornoMeseArchivioValido(u"0101", -1));
    EXPECT_FALSE(kv::isValidDate(1, 1, 10000));
}

TEST(ControlloValori, AnniMesiGiorniCifreCodici)
{
    EXPECT_TRUE(kv::annoValido(u"2002"));
    EXPECT_TRUE(kv::annoValido(u"0000"));
    for (const char *s : {"20AB", "200", "20021", " 200", ""})
        EXPECT_FALSE(kv::annoValido(QString::fromLatin1(s))) << s;

    struct Caso {
        const char *aaaamm;
        bool valido;
    };
    for (const Caso &c : std::vector<Caso>{{"200201", true}, {"200212", true}, {"200213", false},
                                           {"200200", false}, {"000001", false}, {"2002A1", false},
                                           {"20021", false}}) {
        EXPECT_EQ(kv::meseAnnoArchivioValido(QString::fromLatin1(c.aaaamm)), c.valido) << c.aaaamm;
        const QString box = QString::fromLatin1(c.aaaamm).mid(4, 2) + QLatin1Char('/') + QString::fromLatin1(c.aaaamm).left(4);
        if (QString::fromLatin1(c.aaaamm).size() == 6) {
            EXPECT_EQ(kv::meseAnnoErrato(box), !c.valido) << c.aaaamm;
        }
    }

    // Day and month of the income year 2002, which has no 29 February.
    EXPECT_TRUE(kv::giornoMeseArchivioValido(u"0228"));
    EXPECT_FALSE(kv::giornoMeseArchivioValido(u"0229"));
    EXPECT_TRUE(kv::giornoMeseArchivioValido(u"0229", 2004));
    EXPECT_FALSE(kv::giornoMeseArchivioValido(u"0431"));
    EXPECT_FALSE(kv::giornoMeseArchivioValido(u"1301"));

    EXPECT_TRUE(kv::soloCifre(u"0612345678"));
    EXPECT_TRUE(kv::soloCifre(u"00186", 5));
    EXPECT_FALSE(kv::soloCifre(u"001860", 5));
    EXPECT_FALSE(kv::soloCifre(u"12A"));
    EXPECT_FALSE(kv::soloCifre(u"-12"));
    EXPECT_FALSE(kv::soloCifre(u"1,5"));
    EXPECT_FALSE(kv::soloCifre(u""));

    EXPECT_TRUE(kv::codiceAmmesso(u"D", QStringLiteral("DdEeCcXx ")));
    EXPECT_TRUE(kv::codiceAmmesso(u" ", QStringLiteral("DdEeCcXx ")));
    EXPECT_FALSE(kv::codiceAmmesso(u"d", QStringLiteral("DdEeCcXx ")));
    EXPECT_FALSE(kv::codiceAmmesso(u"Z", QStringLiteral("DdEeCcXx ")));
    EXPECT_FALSE(kv::codiceAmmesso(u"DE", QStringLiteral("DdEeCcXx ")));
}

TEST(ControlloValori, CampiDeiCataloghi)
{
    const std::vector<Caso> casi = {
        {"PERCETTORI", "PERC_4", Value(QStringLiteral("19700430")), false},
        {"PERCETTORI", "PERC_4", Value(QStringLiteral("19700431")), true},
        {"PERCETTORI", "PERC_4", Value(QStringLiteral("1970AB01")), true},
        {"PERCETTORI", "PERC_4", Value(QStringLiteral("00000000")), false},
        {"PERCETTORI", "PERC_4", Value(QStringLiteral("")), false},
        {"PERCETTORI", "PERC_3", Value(QStringLiteral("M")), false},
        {"PERCETTORI", "PERC_3", Value(QStringLiteral("m")), true},
        {"PERCETTORI", "PERC_3", Value(QStringLiteral("X")), true},
        {"PERCETTORI", "PERC_11", Value(QStringLiteral("E")), false},
        {"PERCETTORI", "PERC_11", Value(QStringLiteral("Q")), true},
        {"PERCETTORI", "PERC_1", Value(QStringLiteral("D'ANGELO")), false},
        {"PERCPARCELLE", "APARC_4", Value(QStringLiteral("19700431")), true},
        {"PERCPARCELLE", "APARC_4", Value(QStringLiteral("20040229")), false},
        {"PERCPARCELLE", "APARC_4", Value(QStringLiteral("20030229")), true},
        {"QUADROLAUT", "LAUT_2", Value(QStringLiteral("2002")), false},
        {"QUADROLAUT", "LAUT_2", Value(QStringLiteral("20AB")), true},
        {"QUADROLAUT", "LAUT_1", Value(QStringLiteral("A")), false},
        {"QUADROLAUT", "LAUT_1", Value(QStringLiteral("J")), true},
        {"FRONTESPIZIO", "FR_18", Value(QStringLiteral("00186")), false},
        {"FRONTESPIZIO", "FR_18", Value(QStringLiteral("0018A")), true},
        {"FRONTESPIZIO", "FR_20", Value(QStringLiteral("200213")), true},
        {"FRONTESPIZIO", "FR_20", Value(QStringLiteral("200212")), false},
        {"FRONTESPIZIO", "FR_13", Value(QStringLiteral("19700229")), true},
        {"QUADROLDIP2", "LDIP2_6", Value(QStringLiteral("20020431")), true},
        {"QUADROLDIP2", "LDIP2_6", Value(QStringLiteral("20020430")), false},
        {"QUADROLDIP3", "LDIP3_18", Value(QStringLiteral("0229")), true},
        {"QUADROLDIP3", "LDIP3_18", Value(QStringLiteral("0228")), false},
        {"QUADROLDIP3", "LDIP3_18", Value(QStringLiteral("0000")), false},
        // The period of ST: a month box and a year box, stored "YYYYMM".
        {"QUADROST", "ST_1", Value(QStringLiteral("200212")), false},
        {"QUADROST", "ST_1", Value(QStringLiteral("200213")), true},
        {"QUADROST", "ST_1", Value(QStringLiteral("000000")), false},
        // A field no screen describes is not checked here.
        {"PERCETTORI", "NONESISTE", Value(QStringLiteral("??")), false},
    };
    verifica(casi);
    EXPECT_EQ(kv::valoreErrato(QStringLiteral("PERCETTORI"), QStringLiteral("PERC_4"), Value(QStringLiteral("19700431"))),
              QStringLiteral("non e' una data"));
}

TEST(ControlloValori, NumeriNelleCaselleDiCifre)
{
    // Values stored as numbers, as the reload and the import store them.
    const std::vector<Caso> casi = {
        {"QUADROLAUT", "LAUT_2", Value(2002), false},
        {"QUADROLAUT", "LAUT_2", Value(2002.0), false},
        {"QUADROLAUT", "LAUT_2", Value(0), false},
        {"QUADROLAUT", "LAUT_2", Value(20021), true},
        {"QUADROLAUT", "LAUT_2", Value(-2002), true},
        {"QUADROLAUT", "LAUT_2", Value(2002.5), true},
        {"QUADROLAUT", "LAUT_2", Value(-0.0), false},
        {"FRONTESPIZIO", "FR_18", Value(186), false},
        {"FRONTESPIZIO", "FR_18", Value(99999), false},
        {"FRONTESPIZIO", "FR_18", Value(100000), true},
        {"FRONTESPIZIO", "FR_18", Value(1e16), true},
        {"FRONTESPIZIO", "FR_18", Value(std::nan("")), true},
    };
    verifica(casi);
    EXPECT_EQ(kv::valoreErrato(QStringLiteral("QUADROLAUT"), QStringLiteral("LAUT_2"), Value(20021)),
              QStringLiteral("non e' un anno"));
    EXPECT_EQ(kv::valoreErrato(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_18"), Value(100000)),
              QStringLiteral("non e' un numero di 5 cifre al massimo"));
}

TEST(ControlloValori, UnNumeroSiControllaComeIlSuoTesto)
{
    // A whole number stored as a number is refused exactly where its digits
    // typed in the box are: every field of the certification tables, with
    // numbers of every width and sign.
    QRandomGenerator g(770);
    std::vector<const kv::Campo *> campi;
    for (int r = 1; r <= 4; ++r)
        for (const kv::Campo &c : kv::catalogoQuadroLdip(r).campi())
            campi.push_back(&c);
    for (const kv::Campo &c : kv::catalogoLavoroAutonomo().campi())
        campi.push_back(&c);
    ASSERT_FALSE(campi.empty());
    int controllati = 0;
    for (const kv::Campo *c : campi) {
        for (int k = 0; k < 40; ++k) {
            const int cifre = int(g.bounded(1, 16));
            std::int64_t n = std::int64_t(g.generate64() % std::uint64_t(std::pow(10.0, cifre)));
            if (g.bounded(4) == 0)
                n = -n;
            const auto comeTesto = kv::valoreErrato(*c, Value(QString::number(n)));
            EXPECT_EQ(kv::valoreErrato(*c, Value(n)), comeTesto) << qPrintable(c->nome) << " " << n;
            EXPECT_EQ(kv::valoreErrato(*c, Value(double(n))), comeTesto) << qPrintable(c->nome) << " " << n;
            controllati += comeTesto.has_value();
        }
    }
    EXPECT_GT(controllati, 0);
}

TEST(ControlloValori, MaiuscoleComeLeCaselle)
{
    auto comeSchermo = [](const char *t, const char *c, const char *v) {
        return kv::comeLoMemorizzaLoSchermo(QString::fromLatin1(t), QString::fromLatin1(c), Value(QString::fromLatin1(v)))
            .toText();
    };
    EXPECT_EQ(comeSchermo("PERCETTORI", "PERC_3", "m"), "M");
    EXPECT_EQ(comeSchermo("PERCETTORI", "PERC_6", "fi"), "FI");
    EXPECT_EQ(comeSchermo("QUADROLAUT", "LAUT_1", "i"), "I");
    EXPECT_EQ(comeSchermo("PERCETTORI", "PERC_1", "d'angelo"), "D'ANGELO");
    EXPECT_EQ(comeSchermo("PERCETTORI", "PERC_4", "19700430"), "19700430");
}

// Every box of the screens' catalogues whose field holds a fiscal code, as
// the catalogues describe them: a field added to a catalogue is here too.
std::vector<std::pair<const kv::Catalogo *, const kv::Campo *>> caselleDiCodiceFiscale()
{
    std::vector<const kv::Catalogo *> cataloghi = {&kv::catalogoFrontespizio(),  &kv::catalogoFornitori(),
                                                   &kv::catalogoPercettori(),    &kv::catalogoParcelle(),
                                                   &kv::catalogoLavoroAutonomo(), &kv::catalogoQuadroST(),
                                                   &kv::catalogoQuadroSX()};
    for (int r = 1; r <= 4; ++r)
        cataloghi.push_back(&kv::catalogoQuadroLdip(r));
    std::vector<std::pair<const kv::Catalogo *, const kv::Campo *>> caselle;
    for (const kv::Catalogo *cat : cataloghi)
        for (const kv::Campo &c : cat->campi())
            if (c.parteDi == 0 && !c.nome.isEmpty() && kv::campoCodiceFiscale(c))
                caselle.emplace_back(cat, &c);
    return caselle;
}

// One form for every fiscal code a box holds (the cover page's signatories
// and intermediaries, the sender, an heir's deceased, the codes of the
// employee-income certifications): sixteen letters and digits, or eleven
// digits. Every door asks the same check, by the field or by its box, and a
// refusal names the field.
TEST(ControlloValori, OgniCodiceFiscaleDeiCataloghiHaLaFormaDiUno)
{
    const auto caselle = caselleDiCodiceFiscale();
    QSet<QString> nomi;
    for (const auto &[cat, c] : caselle)
        nomi.insert(c->nome.toUpper());
    // The fiscal codes of the registries and of the certifications: one
    // that loses its check is missed here.
    for (const char *n : {"FR_29", "FR_30", "FR_47", "FR_52", "FR_68", "FORN_25", "PERC_13", "LDIP1_37", "LDIP1_63",
                          "LDIP2_71", "LDIP2_72", "LDIP3_88", "LDIP3_130", "LDIP3_131", "LDIP4_63"})
        EXPECT_TRUE(nomi.contains(QString::fromLatin1(n))) << n;

    struct Forma {
        const char *testo;
        const char *motivo; // null: a code of the right form
    };
    const Forma forme[] = {
        {"RSSMRA70A01H5'1S", "non e' un codice fiscale: contiene il carattere ''' (ammessi solo lettere e cifre)"},
        {"RSSMRA70 01H501S", "non e' un codice fiscale: contiene il carattere ' ' (ammessi solo lettere e cifre)"},
        {"P1Z", "non e' un codice fiscale: ha 3 caratteri invece di 16"},
        {"1111111111A", "non e' un codice fiscale: ha 11 caratteri invece di 16"},
        {"RSSMRA", "non e' un codice fiscale: ha 6 caratteri invece di 16"},
        {"0123456789", "non e' un codice fiscale: una partita IVA ha 11 cifre, non 10"},
        {"RSSMRA70A01H501SX", "non e' un codice fiscale: ha 17 caratteri invece di 16"},
        {"RSSMRA70A01H50-S", "non e' un codice fiscale: contiene il carattere '-' (ammessi solo lettere e cifre)"},
        // A foreign fee payee's key is his own: no box of these takes it.
        {"*STRANIERO000001", "non e' un codice fiscale: contiene il carattere '*' (ammessi solo lettere e cifre)"},
        {"RSSMRA70A01H501S", nullptr},
        {" RSSMRA70A01H501S ", nullptr},
        // Small letters are the same code: the boxes store it in capitals.
        {"rssmra70a01h501s", nullptr},
        {"12345678903", nullptr},
        {"", nullptr},
    };
    for (const auto &[cat, c] : caselle) {
        const QString tabella = cat->tabella(), nome = c->nome;
        EXPECT_EQ(kv::verificaDelCampo(*c), kv::Verifica::CodiceFiscale) << qPrintable(nome);
        // Stored in capitals by every door that stores as the screens do:
        // the keys compare case by case.
        EXPECT_EQ(kv::comeLoMemorizzaLoSchermo(*c, Value(QStringLiteral("rssmra70a01h501s"))).toText(),
                  QStringLiteral("RSSMRA70A01H501S"))
            << qPrintable(nome);
        for (const Forma &f : forme) {
            const QString testo = QString::fromLatin1(f.testo);
            const Value v(testo);
            const std::optional<QString> atteso =
                f.motivo ? std::optional<QString>(QString::fromLatin1(f.motivo)) : std::nullopt;
            // The doors that check a stored or read value by its field: the
            // reload, the recoveries, the import, the repair, the writers.
            EXPECT_EQ(kv::valoreErrato(*c, v), atteso) << qPrintable(nome) << " " << f.testo;
            EXPECT_EQ(kv::valoreErrato(tabella, nome, v), atteso) << qPrintable(nome) << " " << f.testo;
            EXPECT_EQ(kv::valoreErrato(nome, v), atteso) << qPrintable(nome) << " " << f.testo;
            // The screens: the box is named, with the text and why. A box
            // takes no more characters than it is wide.
            if (kv::trimBlanks(testo).size() > c->larghezza)
                continue;
            const auto r = kv::casellaRifiutata(*cat, kv::TestiCampi{{c->numero, testo}});
            if (!f.motivo) {
                EXPECT_FALSE(r) << qPrintable(nome) << " " << f.testo;
                continue;
            }
            ASSERT_TRUE(r) << qPrintable(nome) << " " << f.testo;
            EXPECT_EQ(r->numero, c->numero);
            const QString etichetta = kv::trimBlanks(c->etichetta).isEmpty() ? nome : kv::trimBlanks(c->etichetta);
            EXPECT_EQ(r->messaggio, QStringLiteral("%1: il valore '%2' %3")
                                        .arg(etichetta, kv::trimBlanks(testo), QString::fromLatin1(f.motivo)))
                << qPrintable(nome);
        }
    }
}

} // namespace

// A row read back from a damaged archive keeps its keys only when they have
// the form the doors ask of them; a fee payee's may be his foreign key.
TEST(ControlloValori, LeChiaviDelleRigheRecuperateHannoLaFormaDiUnCodiceFiscale)
{
    struct Caso {
        const char *tabella;
        const char *campo;
        const char *valore;
        bool ammesso;
    };
    const Caso casi[] = {
        {"FRONTESPIZIO", "CFD", "RSSMRA70A01H501S", true},
        {"FRONTESPIZIO", "CFD", "RSSMRA70A01H5'1S", false},
        {"ANAGSOSTITUTI", "CFS", "12345678903", true},
        {"ANAGSOSTITUTI", "CFS", "1111111111A", false},
        {"QUADROST", "CFS", "", true},
        {"PERCETTORI", "CFP", "RSS", false},
        {"PERCETTORI", "CFP", "RSSMRA70 01H501S", false},
        {"PERCETTORI", "CFP", "*STRANIERO000001", false},
        {"QUADROLDIP1", "CFP", "RSSMRA70A01H501S", true},
        {"PERCPARCELLE", "CFP", "*STRANIERO000001", true},
        {"QUADROLAUT", "CFP", "*STRANIERO000001", true},
        {"ORFANE_QUADROLAUT", "CFP", "*STRANIERO000001", true},
        {"QUADROLAUT", "CFP", "*STRANIERO", false},
        {"QUADROLAUT", "CFD", "RSSMRA70A01H5'1S", false},
    };
    for (const Caso &c : casi) {
        const auto motivo = kv::rigaRecuperataErrata(QString::fromLatin1(c.tabella), {QString::fromLatin1(c.campo)},
                                                     {kv::db::Value(QString::fromLatin1(c.valore))});
        EXPECT_EQ(!motivo.has_value(), c.ammesso) << c.tabella << " " << c.campo << " " << c.valore;
        if (motivo)
            EXPECT_TRUE(motivo->startsWith(QString::fromLatin1(c.campo))) << motivo->toStdString();
    }
}

// Every amount box of every screen refuses an amount beyond the cent, typed
// or stored as a number, naming the box: the archive and the file hold
// cents, and such a value would go out rounded in silence. Zeros past the
// cent are no fraction.
TEST(ControlloValori, GliImportiOltreIlCentesimoSonoRifiutati)
{
    const QString motivo = QStringLiteral("ha piu' di due decimali: il file porta i centesimi");
    int importi = 0;
    for (const kv::Catalogo *cat : {&kv::catalogoFrontespizio(), &kv::catalogoLavoroAutonomo(), &kv::catalogoQuadroST(),
                                    &kv::catalogoQuadroSX(), &kv::catalogoQuadroLdip(1), &kv::catalogoQuadroLdip(2),
                                    &kv::catalogoQuadroLdip(3), &kv::catalogoQuadroLdip(4), &kv::catalogoParcelle(),
                                    &kv::catalogoPercettori(), &kv::catalogoFornitori()}) {
        for (const kv::Campo &c : cat->campi()) {
            if (c.tasti != kv::Tasti::Importo || c.casella() || c.nascosto() || c.nome.isEmpty() || c.parteDi != 0)
                continue;
            ++importi;
            EXPECT_EQ(kv::valoreNonMemorizzabile(c, Value(100.001)), motivo) << qPrintable(c.nome);
            EXPECT_EQ(kv::valoreNonMemorizzabile(c, Value(QStringLiteral("100,001"))), motivo) << qPrintable(c.nome);
            EXPECT_NE(kv::valoreNonMemorizzabile(c, Value(100.01)), motivo) << qPrintable(c.nome);
            EXPECT_NE(kv::valoreNonMemorizzabile(c, Value(QStringLiteral("100,500"))), motivo) << qPrintable(c.nome);
            if (c.larghezza >= 7) {
                const auto r = kv::casellaRifiutata(*cat, kv::TestiCampi{{c.numero, QStringLiteral("100,001")}});
                ASSERT_TRUE(r) << qPrintable(c.nome);
                EXPECT_TRUE(r->messaggio.endsWith(QStringLiteral("'100,001' ") + motivo)) << qPrintable(r->messaggio);
            }
        }
    }
    EXPECT_GT(importi, 100);
}
