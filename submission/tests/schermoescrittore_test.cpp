// What an entry box stores, the writers write; what the writers refuse, the
// box refuses. Every field of records E, F, G and H that a screen shows in a
// box of its own is typed and pasted with values of every shape drawn by a
// seeded generator; the value the box keeps is stored as the screen stores
// it, checked by the screens' shared check, and handed to the field's
// writer. The two must agree on every value.
#include "scritturadiprova.h"

#include "platform/win1252.h"
#include "shared/catalogo.h"
#include "shared/catalogofornitori.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrosx.h"
#include "shared/controllovalori.h"
#include "shared/tabellecodici.h"
#include "shared/tracciatoau.h"
#include "shared/tracciatob.h"
#include "shared/tracciatost.h"
#include "shared/tracciatosx.h"
#include "submission/formato.h"
#include "submission/quadrilavdip.h"
#include "submission/recordb.h"
#include "submission/scritturacomune.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace kv;
using namespace kv::invio;
using namespace kv::invio::test;

namespace {

// A field of the file as one writer takes it.
struct CampoDelFile {
    QString nome;
    QString descrizione;   // the layout entry, for a failure message
    // Writes one value into the record that the codifier has open. The caller opens the record
    // before and closes it after, so the same function serves whatever record layout the field
    // belongs to.
    std::function<void(Codificatore &, const db::Value &)> scrivi;
    // A text the element holds as stored (after the writer's trimming).
    bool testo = false;
};

// Gathers the fields from two families of tables, each with its own writer: the layout entries
// that go through scriviVoce, and the lavdip tables that go through lavdip::scrivi. Both end as
// the same closure type, so the test can loop over them without knowing the family.
std::vector<CampoDelFile> campiDelFile()
{
    std::vector<CampoDelFile> campi;
    const auto daTracciato = [&](const char *quadro, int rigo, const tracciato::Voce &v) {
        // The entry is resolved once and shared: std::function copies its callable, and every copy
        // must still reach the resolved entry after this lambda has returned. The closure runs
        // hundreds of times per field.
        const auto risolta = std::make_shared<scrittura::VoceRisolta>(v);
        const bool testo = v.tipo == tracciato::Tipo::Testo || v.tipo == tracciato::Tipo::Codice;
        campi.push_back({QString::fromLatin1(v.campo), QStringLiteral("%1 %2").arg(QLatin1String(quadro), QLatin1String(v.colonna)),
                         [risolta, quadro, rigo](Codificatore &c, const db::Value &valore) {
                             // The current section is set on each call, not once per table,
                             // because one codifier serves the fields of all sections in turn and
                             // would otherwise keep the section of the field before.
                             c.stato().QuadroCorrente = QLatin1String(quadro);
                             scrittura::NomeCampo nome;
                             nome.quadro = quadro;
                             scrittura::scriviVoce(c, nome, rigo, *risolta, valore, QStringLiteral("prova"));
                         },
                         testo});
    };
    for (const auto &v : tracciatost::kRiga)
        daTracciato(tracciatost::kQuadro, tracciatost::kPrimoRigo, v);
    daTracciato(tracciatost::kQuadro, tracciatost::kRigoAgente, tracciatost::kAgente);
    for (const auto &p : tracciatosx::kPrimaRiga)
        daTracciato(tracciatosx::kQuadro, p.rigo, p.voce);
    for (const auto &p : tracciatosx::kSegni)
        daTracciato(tracciatosx::kQuadro, p.rigo, p.voce);
    for (const auto &v : tracciatosx::kAltreRighe)
        daTracciato(tracciatosx::kQuadro, tracciatosx::kPrimaAltraRiga + tracciatosx::kScartoRigo, v);
    for (const auto &v : tracciatoau::kPercipiente)
        daTracciato(tracciatoau::kQuadro, tracciatoau::kRigoPercipiente, v);
    for (const auto &v : tracciatoau::kCertificazione)
        daTracciato(tracciatoau::kQuadro, 1, v);
    daTracciato(tracciatoau::kQuadro, 0, tracciatoau::kAgente);
    daTracciato(tracciatoau::kQuadro, tracciatoau::kRigoPercipiente, tracciatoau::kCodiceFiscale);

    using lavdip::Tipo;
    // Captures by value throughout: `nome` and `colonna` are often temporaries of the loops below
    // and are gone by the time the closure runs. A width of 0 is what the section 2 entries pass,
    // as their table is used without one.
    const auto daG = [&](const char *quadro, const QString &nome, const QString &colonna, Tipo tipo, int larghezza) {
        const bool testo = tipo == Tipo::Testo || tipo == Tipo::Codice || tipo == Tipo::CodiceFiscale;
        campi.push_back({nome, QStringLiteral("%1 %2").arg(QLatin1String(quadro), colonna),
                         [=](Codificatore &c, const db::Value &valore) {
                             c.stato().QuadroCorrente = QLatin1String(quadro);
                             lavdip::scrivi(c, 1, colonna, valore, tipo, larghezza, nome);
                         },
                         testo});
    };
    const std::pair<const char *, std::span<const lavdip::Voce>> tabelle[] = {
        {"DA", lavdip::tabellaDA()},          {"DB", lavdip::tabellaDB1()},         {"DB", lavdip::tabellaDB2()},
        {"DC", lavdip::tabellaDCSezione1a()}, {"DC", lavdip::tabellaDCSezione1b()}, {"DC", lavdip::tabellaDCSezione3()},
        {"DC", lavdip::tabellaDCSezione4()},  {"DC", lavdip::tabellaDCInpdap()},    {"DC", lavdip::tabellaDCInail()},
        {"DD", lavdip::tabellaDD()},
    };
    // Entries with a null `campo` have no archive field behind them, so there is no box to type
    // into and they are left out.
    for (const auto &[quadro, voci] : tabelle)
        for (const lavdip::Voce &v : voci)
            if (v.campo)
                daG(quadro, QString::fromLatin1(v.campo), QString::fromLatin1(v.colonna), v.tipo, v.larghezza);
    // The table describes the first of four equal rows; each further row moves both the field
    // number and the column by 9. In row index 2, an entry with first field n becomes LDIP3_(n +
    // 18), and its column moves by the same 18.
    for (int riga = 0; riga < 4; ++riga)
        for (const lavdip::VoceSezione2 &v : lavdip::tabellaDCSezione2())
            daG("DC", QStringLiteral("LDIP3_%1").arg(v.primoCampo + 9 * riga), QString::number(v.colonna + 9 * riga), v.tipo,
                0);
    return campi;
}

// ---- the values typed -------------------------------------------------------

class Generatore {
public:
    // The seed makes a run repeatable on one build, so a reported value can be found again. The
    // sequence may differ between standard libraries, since they choose how
    // uniform_int_distribution maps the engine's numbers. `codici` must not be empty: valore()
    // picks an index from 0 to size - 1.
    Generatore(std::uint32_t seme, std::vector<QString> codici) : m_caso(seme), m_codici(std::move(codici)) {}

    // Draws one of 18 shapes with equal chance, the last being the default branch. Shapes mix
    // values a box should keep with near misses, such as months from 0 to 14 or years just outside
    // a range, because the tests look for disagreement at the borders. An empty text is possible
    // too, as when case 0 draws zero digits.
    QString valore()
    {
        switch (tra(0, 17)) {
        case 0: return cifre(tra(0, 20));
        case 1: return lettere(tra(1, 6), false);
        case 2: return lettere(tra(1, 6), true);
        case 3: return cifre(tra(0, 3)) + lettere(tra(1, 2), tra(0, 1)) + cifre(tra(0, 3));
        case 4: return spazi() + cifre(tra(1, 4)) + spazi() + cifre(tra(0, 3)) + spazi();
        case 5: return data(tra(0, 1));
        case 6: return QStringLiteral("%1/%2").arg(tra(0, 14), 2, 10, QLatin1Char('0')).arg(tra(0, 2100), 4, 10, QLatin1Char('0'));
        case 7: return tra(0, 1) ? cifre(2) : QString::number(tra(1899, 2003));
        case 8: return m_codici[size_t(tra(0, int(m_codici.size()) - 1))];
        case 9: return tra(0, 1) ? lettere(2, false) : cifre(tra(1, 3));
        case 10: return importo();
        // Cases 11 to 13 feed the clean-up step of testoDellaCasella: no-break spaces, soft
        // hyphens and control characters. Case 12 has nothing visible at all, so it shows what
        // becomes of a value that is blank after cleaning.
        case 11: return QStringLiteral("A") + QChar(0xA0) + QStringLiteral("B") + QChar(0xAD) + QStringLiteral("C");
        case 12: return QChar(0xA0) + QString(QChar(0xAD));
        case 13: return lettere(1, false) + QChar(char16_t(tra(1, 31))) + lettere(1, false);
        case 14: return lettere(tra(17, 90), true);
        case 15: return QStringLiteral("+") + lettere(tra(0, 4), false);
        // Case 16 below ends in U+0141, which Windows-1252 lacks, so its text is refused whole
        // however good the rest of it is.
        case 16: return spazi() + lettere(tra(1, 4), false) + QChar(0x0141);
        default: return spazi() + lettere(tra(1, 8), false) + spazi() + lettere(tra(0, 8), false) + spazi();
        }
    }

private:
    int tra(int da, int a) { return std::uniform_int_distribution<int>(da, a)(m_caso); }
    QString cifre(int n)
    {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar(u'0' + tra(0, 9));
        return t;
    }
    QString lettere(int n, bool piccole)
    {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar((piccole ? u'a' : u'A') + tra(0, 25));
        return t;
    }
    QString spazi() { return QString(tra(0, 2), QLatin1Char(' ')); }
    // With false, day and month run past their limits (35 and 14), though a real date can still
    // come out. With true, days stop at 28 so that every month has them, except that one draw in
    // four is 29 February of any year from 1900 to 2003: 29/02/2000 exists, 29/02/1900 does not.
    QString data(bool cheEsiste)
    {
        if (!cheEsiste)
            return QStringLiteral("%1/%2/%3").arg(tra(0, 35), 2, 10, QLatin1Char('0')).arg(tra(0, 14), 2, 10, QLatin1Char('0')).arg(tra(0, 2100), 4, 10, QLatin1Char('0'));
        const int anno = tra(1900, 2003);
        if (tra(0, 3) == 0)
            return QStringLiteral("29/02/%1").arg(anno);
        return QStringLiteral("%1/%2/%3").arg(tra(1, 28), 2, 10, QLatin1Char('0')).arg(tra(1, 12), 2, 10, QLatin1Char('0')).arg(anno);
    }
    // One amount in four is negative. The endings cover a decimal comma with one to three digits,
    // a dot followed by three digits, two commas as in "12,3,4", and no ending; up to 14 leading
    // digits also press on the field widths.
    QString importo()
    {
        QString t = tra(0, 3) == 0 ? QStringLiteral("-") : QString();
        t += cifre(tra(1, 14));
        switch (tra(0, 3)) {
        case 0: return t + QLatin1Char(',') + cifre(tra(1, 3));
        case 1: return t + QLatin1Char('.') + cifre(3);
        case 2: return t + QLatin1Char(',') + cifre(1) + QLatin1Char(',') + cifre(1);
        default: return t;
        }
    }

    std::mt19937 m_caso;
    std::vector<QString> m_codici;
};

// ---- the box ---------------------------------------------------------------

// What an entry box keeps of a text typed or pasted into it, as the screen
// then reads it on leaving the box: line ends and tabs are blanks, other
// control characters nothing, a no-break space a blank and a soft hyphen
// nothing; a text with a character the code page lacks is refused whole;
// the rest goes through the box's keystroke rule key by key, or through its
// paste rule as one value.
std::optional<QString> testoDellaCasella(const Campo &c, const QString &scritto, bool incolla)
{
    QString t;
    // Tab and line ends must be tested before the category, because they are control characters
    // themselves and would otherwise vanish instead of becoming blanks: "A\tB" has to give "A B",
    // not "AB".
    for (QChar ch : scritto) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            t += QLatin1Char(' ');
        else if (ch.category() != QChar::Other_Control)
            t += ch;
    }
    t = spaziVisibili(t);
    // The whole text is checked before any key reaches the box, so a refusal leaves nothing half
    // typed. It also guarantees that the byteWin1252 result dereferenced in the key loop below
    // holds a value.
    for (QChar ch : t)
        if (!byteWin1252(ch))
            return std::nullopt;
    // The box does not start empty but with the field's clean text, and the caret stands at its
    // start or end as the field asks. Both matter, because the keystroke and paste rules are given
    // the box as it stands.
    const QString pulito = testoPulito(c);
    PlainTextBox box(pulito, c.larghezza, caretAllInizio(c) ? 0 : int(pulito.size()));
    // Only fields with a paste rule of their own take this way, and the rule's answer replaces the
    // whole content. Text pasted into any other field goes through the key loop like typing.
    if (incolla && incollaComeValore(c)) {
        const std::optional<QString> v = valoreIncollato(c, box, t);
        if (!v)
            return std::nullopt;
        box.setText(*v);
    } else {
        for (QChar ch : t) {
            // The rule may swap the key for another, so the character inserted below comes from
            // `tasto`, not from `ch`. Zero, negative or over 255 means no character, and 8, the
            // backspace, deletes nothing here.
            const int tasto = filtraTasto(c, box, *byteWin1252(ch));
            if (tasto <= 0 || tasto > 255)
                continue;
            if (tasto == 8)
                continue;
            // A width of 0 or less sets no limit. In a full box further keys are dropped one by
            // one: with width 3, typing "ABCDE" keeps "ABC". The loop still goes on, so the rule
            // sees the later keys too.
            if (c.larghezza > 0 && box.text().size() >= c.larghezza)
                continue;
            QString testo = box.text();
            testo.insert(box.caret(), *carattereWin1252(static_cast<unsigned char>(tasto)));
            // The caret is worked out before setText and put back after it, so that it stands just
            // behind the new character wherever setText leaves it. Otherwise the next key could
            // land in the wrong place.
            const int caret = box.caret() + 1;
            box.setText(testo);
            box.setCaret(caret);
        }
    }
    return testoUscendo(c, box.text());
}

class SchermoEScrittore : public ScritturaDiProva {};

TEST_F(SchermoEScrittore, OgniValoreCheUnaCasellaMemorizzaLoScriveIlFileEViceversa)
{
    // For each field, values go through its boxes, are composed into the stored value, judged by
    // the screen's check and then written. A disagreement in either direction is collected, not
    // asserted at once, so one run reports all fields.
    CodiciDelleTabelle codici(db());
    std::vector<QString> esempi;
    // Only the first pair is spelt out: it gives the list its element type, and the others convert
    // to it. Up to three real codes come from each table, so that code fields also meet values
    // they must accept.
    for (const auto &[tabella, colonna] : {std::pair{"TABMIN_PROV", "CODprov"}, {"TABMIN_SF", "cod_tmsf"},
                                           {"TABMIN_SG", "cod_tmsg"}, {"TABMIN_SA", "cod_tmsA"},
                                           {"TABMIN_SB", "cod_tmsb"}, {"TABMIN_SC", "cod_tmsc"}}) {
        auto q = db().openQuery(QStringLiteral("SELECT %1 FROM %2 LIMIT 3").arg(QLatin1String(colonna), QLatin1String(tabella)));
        for (; !q->eof(); q->moveNext())
            esempi.push_back(trimBlanks(q->field(0).toText()));
    }
    // Stops here rather than let the generator draw from an empty list.
    ASSERT_FALSE(esempi.empty());
    Generatore genera(57, esempi);

    std::map<QString, QStringList> discordi;
    int provati = 0, campiProvati = 0;
    std::set<QString> senzaCasella;
    for (const CampoDelFile &f : campiDelFile()) {
        const Campo *voce = campoDellArchivio(f.nome);
        // A field of section SX shown twice (the totals and the open line)
        // has no one box of its own: the first box of its name stands for it.
        for (const Campo &sx : catalogoQuadroSX().campi())
            if (!voce && sx.nome == f.nome)
                voce = &sx;
        if (!voce || voce->casella() || voce->nascosto()) {
            senzaCasella.insert(f.nome);
            continue;
        }
        // The further boxes of a field shown in several (day and month, a
        // qualification of three characters): the certification's own.
        std::vector<const Campo *> caselle{voce};
        // The digit after "LDIP" says which record's catalogue holds the further boxes: LDIP3_12
        // gives 3. A name with no digit there gives 0 and a null box, and the check below then
        // leaves the field out, since its value cannot be composed from some of its boxes.
        for (int n : voce->altre) {
            const int record = f.nome.mid(4, 1).toInt();
            caselle.push_back(record >= 1 && record <= 4 ? catalogoQuadroLdip(record).trova(n) : nullptr);
        }
        if (std::find(caselle.begin(), caselle.end(), nullptr) != caselle.end()) {
            senzaCasella.insert(f.nome);
            continue;
        }
        ++campiProvati;
        const std::optional<TabellaCodici> tabella = tabellaDelCampo(voce->nome);
        // Even rounds type the value and odd rounds paste it, 150 each. Every box of the field
        // draws its own part, and `testi` keeps the parts by box number for valoreCampo to join.
        for (int i = 0; i < 300; ++i) {
            QString scritto;
            TestiCampi testi;
            bool rifiutato = false;
            for (const Campo *casella : caselle) {
                const QString parte = genera.valore();
                scritto += (scritto.isEmpty() ? QString() : QStringLiteral(" | ")) + parte;
                const std::optional<QString> mostrato = testoDellaCasella(*casella, parte, i % 2 == 1);
                // A refusal does not end the loop: the other boxes still draw their parts. The
                // number of values drawn therefore does not depend on the box rules, and a changed
                // rule leaves the values of later fields as they were.
                rifiutato = rifiutato || !mostrato;
                if (mostrato)
                    testi[casella->numero] = *mostrato;
            }
            if (rifiutato)
                continue;
            const db::Value memorizzato = valoreCampo(*voce, testi).value_or(db::Value());
            // The screen accepts when the shared check gives no reason against the value and, for
            // a field tied to a code table, the table admits it. Both are needed: a code of the
            // right shape can still be absent from its table.
            const bool loSchermoAccetta =
                !valoreNonMemorizzabile(*voce, memorizzato) && (!tabella || codici.ammesso(*tabella, memorizzato));
            // Emptied for each value, since the comparison below joins whatever records it finds
            // here and would mix in those of the value before.
            deposito.righe.clear();
            QString errore;
            // The writers refuse by throwing, and the three exception types are reduced to one
            // text. From here on an empty `errore` means that the value was written and the record
            // closed.
            try {
                c.NUOVORECORD();
                f.scrivi(c, memorizzato);
                c.CHIUDIRECORD();
            } catch (const ErroreCodifica &e) {
                errore = e.descrizione();
            } catch (const ErroreScrittore &e) {
                errore = e.descrizione;
            } catch (const db::DbError &e) {
                errore = e.description();
            }
            ++provati;
            QString diverso;
            // A text goes out whole, as the box stored it: never cut.
            if (errore.isEmpty() && loSchermoAccetta && f.testo) {
                // Holds what the file carries, unlike the outer `scritto`, which is the typed text
                // shown in the message. A long text is spread over several elements: the first
                // counts whole, the later ones without their first character, so "ABC" and "+DEF"
                // read back as "ABCDEF".
                QString scritto;
                for (const RecordDiProva &r : deposito.righe)
                    for (const auto &[codice, valore] : elementi(r.campo))
                        scritto += scritto.isEmpty() ? valore : valore.mid(1);
                // The expected text goes through testoPerFile as well, so a change of characters
                // made for the file does not count as a difference; a missing tail does.
                const QString atteso = testoPerFile(trimBlanks(memorizzato.toText()), QString());
                if (trimBlanks(scritto) != atteso)
                    diverso = QStringLiteral("il file scrive '%1'").arg(trimBlanks(scritto));
            }
            // A text found cut keeps its own message. Otherwise only two of the four outcomes
            // disagree: accepted but not written, and refused but written. Accepted and written,
            // or refused by both, is what the test wants.
            if (!diverso.isEmpty())
                ;
            else if (loSchermoAccetta && !errore.isEmpty())
                diverso = QStringLiteral("lo schermo memorizza, lo scrittore rifiuta (%1)").arg(errore);
            else if (!loSchermoAccetta && errore.isEmpty())
                diverso = QStringLiteral("lo schermo rifiuta, lo scrittore scrive (%1)").arg(valoreNonMemorizzabile(*voce, memorizzato).value_or(QStringLiteral("tabella")));
            if (diverso.isEmpty())
                continue;
            discordi[f.nome + QLatin1Char(' ') + f.descrizione] << QStringLiteral("'%1' -> '%2': %3").arg(scritto, memorizzato.toText(), diverso);
        }
    }
    // One failure per field and layout entry, with the number of cases and the first as an
    // example; a single wrong rule could otherwise flood the output with hundreds of lines.
    for (const auto &[campo, casi] : discordi)
        ADD_FAILURE() << campo << ": " << casi.size() << " casi, p.es. " << casi.front();
    // The loops above skip fields and values without a word, so a broken lookup would leave
    // nothing to disagree. These floors make such an empty run fail.
    EXPECT_GT(campiProvati, 100);
    EXPECT_GT(provati, 10000);
}

// Record B: every field of the cover page a slice writes, typed into its
// box; the record is made or refused as the box's value is kept or not, and
// a slice holds the value whole.
TEST_F(SchermoEScrittore, OgniValoreCheUnaCasellaDelFrontespizioMemorizzaLoScriveIlRecordB)
{
    using namespace kv::tracciatob;
    CodiciDelleTabelle codici(db());
    std::vector<QString> esempi;
    for (const auto &[tabella, colonna] : {std::pair{"TABMIN_PROV", "CODprov"}, {"TABMIN_SA", "cod_tmsA"},
                                           {"TABMIN_SB", "cod_tmsb"}, {"TABMIN_SC", "cod_tmsc"}}) {
        auto q = db().openQuery(QStringLiteral("SELECT %1 FROM %2 LIMIT 3").arg(QLatin1String(colonna), QLatin1String(tabella)));
        for (; !q->eof(); q->moveNext())
            esempi.push_back(trimBlanks(q->field(0).toText()));
    }
    Generatore genera(570, esempi);
    // A test archive: the cover page is written again for every value.
    db().execute(QStringLiteral("PRAGMA synchronous=OFF"));
    // Picks the rules that put the field's own value into the slice. Contents under any other rule
    // are not tied to what the box holds, so there would be nothing to compare.
    const auto scrive = [](Regola r) {
        return r == Regola::Testo || r == Regola::TestoTagliato || r == Regola::Cifre || r == Regola::Codice
            || r == Regola::Data || r == Regola::Mese;
    };
    // The slices of each field, and whether the declarant is a natural
    // person where the field is written.
    struct Posto {
        // Both pointers lead into kTracciatoB itself, so the loop that fills `posti` must go over
        // the table by reference.
        const Fetta *fetta;
        const Contenuto *contenuto;
        // True only for the `si` content of a slice whose condition is Nome or Nascita. Ordinary
        // slices carry false, so their fields are tried with a declarant who is not a natural
        // person.
        bool persona;
        // For the four Casella conditions this comes from a range comparison, which rests on
        // Casella1 to Casella4 standing together and in order in the enumeration. Where it is
        // false, the slice may go out without the value, and its content is not compared.
        bool scritto;
    };
    std::map<QString, std::vector<Posto>> posti;
    for (const Fetta &f : kTracciatoB)
        for (const auto &[k, persona] : {std::pair{&f.si, true}, std::pair{&f.no, false}})
            if (k->campo && scrive(k->regola)) {
                const bool diPersona = f.condizione == Condizione::Nome || f.condizione == Condizione::Nascita;
                if (!diPersona && !persona)
                    continue;   // the same content as `si`
                // Written whenever the declarant's kind calls for it: the
                // sections are all ticked; a field of the second part or of
                // the protocol goes out only with them.
                const bool scritto = diPersona || f.condizione == Condizione::Sempre
                    || (f.condizione >= Condizione::Casella1 && f.condizione <= Condizione::Casella4);
                posti[QString::fromLatin1(k->campo)].push_back({&f, k, diPersona && persona, scritto});
            }

    std::map<QString, QStringList> discordi;
    int provati = 0;
    for (const auto &[nome, dove] : posti) {
        const Campo *voce = campoDellArchivio(QStringLiteral("FRONTESPIZIO"), nome);
        // FR_14 is left out because the INSERT below already names that column to set the kind of
        // declarant; tried as a field, it would appear there twice. Fields made of several boxes
        // are left out too, as here one text makes one value.
        if (!voce || voce->casella() || voce->nascosto() || !voce->altre.empty() || nome == QLatin1String("FR_14"))
            continue;
        const std::optional<TabellaCodici> tabella = tabellaDelCampo(QStringLiteral("FRONTESPIZIO"), nome);
        for (int i = 0; i < 120; ++i) {
            const QString scritto = genera.valore();
            const std::optional<QString> mostrato = testoDellaCasella(*voce, scritto, i % 2 == 1);
            if (!mostrato)
                continue;
            const db::Value memorizzato = perArchivio(*voce, *mostrato);
            const bool loSchermoAccetta =
                !valoreNonMemorizzabile(*voce, memorizzato) && (!tabella || codici.ammesso(*tabella, memorizzato));
            // The field's first slice decides the kind of declarant for all its values. Slices
            // meant for the other kind are passed over in the comparison below.
            const bool persona = dove.front().persona;
            db().execute(QStringLiteral("DELETE FROM FRONTESPIZIO"));
            // The column name is put into the statement text because SQL cannot bind a name; the
            // values are bound. With the DELETE before it, the table holds exactly one row, which
            // the seek below must find.
            db().execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_14, %1) VALUES ('001', ?1, ?2, ?3)").arg(nome),
                         {CFD, persona ? db::Value(QStringLiteral("M")) : db::Value(), memorizzato});
            auto fr = db().openTable(QStringLiteral("FRONTESPIZIO"));
            ASSERT_TRUE(fr->seek({QStringLiteral("001"), CFD}));
            deposito.righe.clear();
            QString errore;
            // Only ErroreScrittore counts as a refusal. Any other exception leaves the test body
            // and fails the test, rather than pass for a value the writer turned down.
            try {
                scrittura::FRONTESPIZIO(c, *fr);
            } catch (const ErroreScrittore &e) {
                errore = e.descrizione;
            }
            ++provati;
            QString diverso;
            // A written record contradicts a refusing screen only if some slice of this kind of
            // declarant really carries the field. Without that condition, a record that never
            // looked at the value would be reported.
            if (loSchermoAccetta && !errore.isEmpty())
                diverso = QStringLiteral("lo schermo memorizza, lo scrittore rifiuta (%1)").arg(errore);
            else if (!loSchermoAccetta && errore.isEmpty() &&
                     std::any_of(dove.begin(), dove.end(), [&](const Posto &p) { return p.scritto && p.persona == persona; }))
                diverso = QStringLiteral("lo schermo rifiuta, lo scrittore scrive (%1)").arg(valoreNonMemorizzabile(*voce, memorizzato).value_or(QStringLiteral("tabella")));
            else if (errore.isEmpty() && !deposito.righe.empty()) {
                const QString r = deposito.righe.back().campo;
                const QString t = trimBlanks(memorizzato.toText());
                for (const Posto &p : dove) {
                    // Positions in the layout count from 1 and mid() from 0, hence the - 1: a
                    // slice at 74 of length 10 is mid(73, 10).
                    const QString fetta = r.mid(p.fetta->da - 1, p.fetta->lunghezza);
                    if (p.persona != persona || !p.scritto)
                        continue;
                    switch (p.contenuto->regola) {
                    case Regola::Cifre:
                        // A value longer than the slice is a mismatch whatever was written, as it
                        // can only have been cut. An empty value is not compared, so the filling
                        // of an empty slice is not judged here.
                        if (t.size() > p.fetta->lunghezza || (!t.isEmpty() && fetta != padLeftZeros(t, p.fetta->lunghezza)))
                            diverso = QStringLiteral("il record B scrive '%1' alla posizione %2").arg(fetta).arg(p.fetta->da);
                        break;
                    case Regola::Testo:
                    case Regola::TestoTagliato:
                    case Regola::Codice:
                        if (trimBlanks(fetta) != testoPerFile(t, QString()))
                            diverso = QStringLiteral("il record B scrive '%1' alla posizione %2").arg(fetta).arg(p.fetta->da);
                        break;
                    // Dates and months change shape between archive and record, so for them the
                    // test stops at whether both sides accept or refuse.
                    default:
                        break;
                    }
                }
            }
            if (!diverso.isEmpty())
                discordi[nome] << QStringLiteral("'%1' -> '%2': %3").arg(scritto, memorizzato.toText(), diverso);
        }
    }
    for (const auto &[campo, casi] : discordi)
        ADD_FAILURE() << campo << ": " << casi.size() << " casi, p.es. " << casi.front();
    EXPECT_GT(provati, 3000);
}

// Record A: every field of the senders' screen, for each kind of sender,
// typed into its box; record A is made or refused as the box's value is
// kept or not, and a text goes out whole.
TEST_F(SchermoEScrittore, OgniValoreCheUnaCasellaDelFornitoreMemorizzaLoScriveIlRecordA)
{
    CodiciDelleTabelle codici(db());
    std::vector<QString> esempi;
    auto q = db().openQuery(QStringLiteral("SELECT CODprov FROM TABMIN_PROV LIMIT 3"));
    for (; !q->eof(); q->moveNext())
        esempi.push_back(trimBlanks(q->field(0).toText()));
    Generatore genera(5700, esempi);
    // SQLite then does not wait for the disk at each commit. It matters for the running time, as
    // every value makes two records and each of them empties and refills the table.
    db().execute(QStringLiteral("PRAGMA synchronous=OFF"));
    std::map<QString, QStringList> discordi;
    int provati = 0;
    for (const Campo &voce : catalogoFornitori().campi()) {
        // FORN_1 is set by recordA itself to choose the kind of sender, so it cannot also be the
        // column under test.
        if (voce.nome.isEmpty() || voce.casella() || voce.nascosto() || !voce.altre.empty() || voce.parteDi != 0
            || voce.nome == QLatin1String("FORN_1"))
            continue;
        const std::optional<TabellaCodici> tabella = tabellaDelCampo(QStringLiteral("ANAFORNMAGNETICO"), voce.nome);
        for (int i = 0; i < 90; ++i) {
            const QString scritto = genera.valore();
            const std::optional<QString> mostrato = testoDellaCasella(voce, scritto, i % 2 == 1);
            if (!mostrato)
                continue;
            const db::Value memorizzato = perArchivio(voce, *mostrato);
            const bool loSchermoAccetta =
                !valoreNonMemorizzabile(voce, memorizzato) && (!tabella || codici.ammesso(*tabella, memorizzato));
            // Kinds 1, 2 and 3 take turns while odd rounds paste and even ones type. As 3 and 2
            // share no factor, the 90 rounds give each of the six pairings 15 times.
            const QString tipo = QString::number(i % 3 + 1);
            // Builds the whole record for a sender with this single value and returns it as text.
            // Called once with an empty value and once with the real one, it shows by the
            // difference whether the field reaches the record. The code 001 must match in the
            // INSERT and in the sender handed over.
            const auto recordA = [&](const db::Value &valore) {
                db().execute(QStringLiteral("DELETE FROM ANAFORNMAGNETICO"));
                db().execute(QStringLiteral("INSERT INTO ANAFORNMAGNETICO (CODFORNITORE, FORN_1, %1) VALUES ('001', ?1, ?2)")
                                 .arg(voce.nome),
                             {tipo, valore});
                MittenteInvio m;
                m.TipoFornitore = QStringLiteral("01");
                m.codiceFornitore = QStringLiteral("001");
                m.codiceAzienda = QStringLiteral("000");
                return decodificaWin1252(SCRIVI_RECORD_A(db(), m, codici));
            };
            // Whether the sender of this kind carries the field at all.
            const QString senza = recordA(db::Value());
            const QString t = trimBlanks(memorizzato.toText());
            QString errore, record;
            try {
                record = recordA(memorizzato);
            } catch (const ErroreCodifica &e) {
                errore = e.descrizione();
            }
            // Counted before the check below, so the total also includes values whose kind of
            // sender does not carry the field.
            ++provati;
            if (errore.isEmpty() && record == senza && !t.isEmpty() && voce.forma != Forma::Data && voce.forma != Forma::Zeri)
                continue;   // not a field of this kind of sender
            QString diverso;
            // A refusal by the screen is contradicted only when the record differs from the one
            // without the value. For texts the last branch looks for the whole text anywhere in
            // the record, not at a given position, because the catalogue entry used here names no
            // slice.
            if (loSchermoAccetta && !errore.isEmpty())
                diverso = QStringLiteral("lo schermo memorizza, lo scrittore rifiuta (%1)").arg(errore);
            else if (!loSchermoAccetta && errore.isEmpty() && record != senza)
                diverso = QStringLiteral("lo schermo rifiuta, lo scrittore scrive (%1)")
                              .arg(valoreNonMemorizzabile(voce, memorizzato).value_or(QStringLiteral("tabella")));
            else if (errore.isEmpty() && voce.forma == Forma::Testo && record != senza
                     && !record.contains(testoPerFile(t, QString())))
                diverso = QStringLiteral("il record A non scrive il testo intero");
            if (!diverso.isEmpty())
                discordi[voce.nome] << QStringLiteral("'%1' -> '%2' (tipo %3): %4").arg(scritto, memorizzato.toText(), tipo, diverso);
        }
    }
    for (const auto &[campo, casi] : discordi)
        ADD_FAILURE() << campo << ": " << casi.size() << " casi, p.es. " << casi.front();
    // As in the other tests, a floor on the values tried, so that a catalogue whose fields were
    // all skipped cannot pass.
    EXPECT_GT(provati, 1000);
}

} // namespace
