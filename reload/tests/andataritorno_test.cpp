// The round trip: an archive covering every section goes out as a
// submission file through the suite's own generation run, comes back into
// an empty archive through the reload, and goes out again: the two files
// are identical byte for byte, and the reloaded archive equals the original
// in every field the file carries.
#include "reload/dichiarazioni.h"
#include "shared/lettura.h"
#include "reload/ricarica.h"

#include "reload/tests/archiviocompleto.h"
#include "shared/catalogoquadrost.h"
#include "shared/catalogoparcelle.h"
#include "shared/catalogolavoroautonomo.h"
#include "shared/catalogoquadroldip.h"
#include "shared/catalogoquadrosx.h"
#include "shared/conteggi.h"
#include "shared/tracciatog.h"
#include "shared/unavoltaperpercipiente.h"
#include "submission/codificatore.h"
#include "submission/quadrilavdip.h"
#include "testsupport/fotografia.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <tuple>

using namespace kv;
using namespace kv::test;

namespace {

// Where the reloaded archive may differ from the original, and how each
// such field is compared: the comparisons below apply these rows and
// nothing else, and a field no row names compares as the same stored text.
enum class Confronto {
    Escluso,            // not compared
    InteriSeTroncati,   // an amount: in whole units in the truncated mode
    Persona,            // a foreign payee's key: as the names, birth date, foreign code and state of its row
    ComeDipendente,     // "C" compared as "D"
    ComeScritto,        // as the element the writer makes of it (nothing for a value it leaves out)
    SoloPrima,          // compared in the payee's first certification only
    QuadroDDSoloPrima,  // quadro DD compared in the payee's first certification only
    NonErede,           // not compared for an heir
    SezioniCollaboratore,   // sections 1-3 and INPDAP not compared with collaboration amounts
    Gruppo,             // compared only when its group writes an amount
    MesiComeScritti,    // compared as the DC015 or DC016 they give
    RigheScritte,       // the ordered list of the rows that write an element
    SenzaZeri,          // without the zeros the file pads a code with
    SenzaBianchiFinali, // without trailing blanks
    NulloComeVuoto,     // a null field as the empty text
    DefuntoDelPercettore,   // an heir's empty box compared as the deceased its registry row names
    Maiuscolo,          // in capitals
};

const struct Eccezione {
    const char *tabelle;   // blank-separated
    const char *campi;     // comma-separated names, "PREFIX_n-m" ranges, or a description
    Confronto confronto;
    const char *motivo;
} kEccezioni[] = {
    {"FRONTESPIZIO", "FR_57-60", Confronto::Escluso, "the sending data, which no record carries"},
    {"QUADROST QUADROLAUT QUADROLDIP1 QUADROLDIP2 QUADROLDIP3 QUADROLDIP4", "SEQ", Confronto::Escluso,
     "numbers the archive gives each new row"},
    {"QUADROLDIP1 QUADROLDIP2 QUADROLDIP4",
     "LDIP1_27, LDIP1_57, LDIP2_37-40, LDIP2_43-47, LDIP2_69-70, LDIP4_67-73", Confronto::Escluso,
     "no element carries them"},
    {"QUADROST", "ST_2-6", Confronto::InteriSeTroncati, "the truncated mode writes whole units"},
    {"QUADROSX", "SX_1-7", Confronto::InteriSeTroncati, "the truncated mode writes whole units"},
    {"QUADROLAUT", "LAUT_4-13", Confronto::InteriSeTroncati, "the truncated mode writes whole units"},
    {"PERCPARCELLE QUADROLAUT", "CFP", Confronto::Persona,
     "a foreign payee travels without a key and the reload gives it one, a typed key too"},
    {"PERCETTORI", "PERC_11", Confronto::ComeDipendente, "the reload never registers collaborators"},
    {"QUADROLDIP1 QUADROLDIP2 QUADROLDIP3 QUADROLDIP4", "every field", Confronto::ComeScritto,
     "the file carries the form the writer gives a value, amounts rounded as it rounds them"},
    {"QUADROLDIP1", "points written with the first certification only", Confronto::SoloPrima,
     "a later certification of the payee does not carry them"},
    {"QUADROLDIP4", "every field", Confronto::QuadroDDSoloPrima, "quadro DD goes with the first certification only"},
    {"QUADROLDIP1", "LDIP1_37", Confronto::NonErede, "an heir's record does not carry it"},
    {"QUADROLDIP2", "LDIP2_71", Confronto::DefuntoDelPercettore,
     "an heir's certification always carries its deceased, from the registry row when the box is empty"},
    {"QUADROLDIP3", "sections 1-3 and INPDAP", Confronto::SezioniCollaboratore,
     "collaboration amounts leave them out"},
    {"QUADROLDIP4", "LDIP4_11, LDIP4_15, LDIP4_19, LDIP4_23", Confronto::Gruppo,
     "written only when an amount of their group is"},
    {"QUADROLDIP3", "LDIP3_13, LDIP3_14", Confronto::MesiComeScritti, "the file carries the months not paid"},
    {"QUADROLDIP3", "LDIP3_26-61", Confronto::RigheScritte, "rows without an element are not written"},
    {"QUADROLDIP3 QUADROLDIP4", "LDIP3_3, LDIP3_119, LDIP4_64", Confronto::SenzaZeri,
     "the file writes them as numbers, zero-padded"},
    {"FRONTESPIZIO ANAGSOSTITUTI PERCETTORI QUADROST QUADROLAUT QUADROLDIP1 QUADROLDIP2 QUADROLDIP3 QUADROLDIP4 QUADROSX",
     "CFD, CFS", Confronto::SenzaBianchiFinali, "the reload keeps a company's fiscal code blank-filled to sixteen"},
    {"FRONTESPIZIO ANAGSOSTITUTI PERCETTORI PERCPARCELLE QUADROST QUADROLAUT QUADROLDIP1 QUADROLDIP2 QUADROLDIP3 "
     "QUADROLDIP4 QUADROSX",
     "CFD, CFS, CFP, PERC_13, LDIP2_71", Confronto::Maiuscolo,
     "a code another tool left in small letters: the reload stores every key and fiscal code in capitals"},
    {"FRONTESPIZIO", "FR_3, FR_7, FR_16, FR_18, FR_29, FR_31, FR_34, FR_37, FR_39, FR_48", Confronto::SenzaBianchiFinali,
     "record B holds them at their full width and the reload takes them as they stand"},
    {"FRONTESPIZIO", "FR_8, FR_9, FR_40, FR_42, FR_55, FR_56", Confronto::SenzaZeri,
     "record B holds them zero-padded to their width"},
    {"PERCETTORI", "PERC_8, PERC_9", Confronto::SenzaBianchiFinali,
     "the reload blank-fills the town and province of residence to their width"},
    {"FRONTESPIZIO ANAGSOSTITUTI PERCETTORI PERCPARCELLE QUADROST QUADROLAUT QUADROLDIP1 QUADROLDIP2 QUADROLDIP3 "
     "QUADROLDIP4",
     "every field", Confronto::NulloComeVuoto, "a field the test's own rows leave unset, where the reload writes the empty text"},
};

// Whether a row of the table names the table and the field.
bool nomina(const Eccezione &e, const QString &tabella, const QString &campo)
{
    if (!QString::fromLatin1(e.tabelle).split(QLatin1Char(' ')).contains(tabella, Qt::CaseInsensitive))
        return false;
    for (QString voce : QString::fromLatin1(e.campi).split(QLatin1Char(','))) {
        voce = voce.trimmed();
        if (voce.compare(campo, Qt::CaseInsensitive) == 0)
            return true;
        const qsizetype trattino = voce.indexOf(QLatin1Char('-'));
        const qsizetype sotto = voce.indexOf(QLatin1Char('_'));
        if (trattino < 0 || sotto < 0 || !campo.startsWith(voce.left(sotto + 1), Qt::CaseInsensitive))
            continue;
        const int n = campo.mid(sotto + 1).toInt();
        if (n >= voce.mid(sotto + 1, trattino - sotto - 1).toInt() && n <= voce.mid(trattino + 1).toInt())
            return true;
    }
    return false;
}

// The way a field compares, when a row of the table names it. Read from
// the table once for each field: the comparisons ask for every field of
// every row.
std::optional<Confronto> regola(const QString &tabella, const QString &campo)
{
    static QHash<QString, std::optional<Confronto>> lette;
    const QString chiave = tabella + QLatin1Char('|') + campo;
    if (const auto trovata = lette.constFind(chiave); trovata != lette.cend())
        return *trovata;
    std::optional<Confronto> come;
    for (const Eccezione &e : kEccezioni)
        if (nomina(e, tabella, campo)) {
            come = e.confronto;
            break;
        }
    lette.insert(chiave, come);
    return come;
}

// Whether any row of the table compares the field that way, beside the
// first row that names it.
bool segue(const QString &tabella, const QString &campo, Confronto c)
{
    static QHash<QString, bool> lette;
    const QString chiave = QString::number(int(c)) + QLatin1Char('|') + tabella + QLatin1Char('|') + campo;
    if (const auto trovata = lette.constFind(chiave); trovata != lette.cend())
        return *trovata;
    const bool si = std::any_of(std::begin(kEccezioni), std::end(kEccezioni),
                                [&](const Eccezione &e) { return e.confronto == c && nomina(e, tabella, campo); });
    lette.insert(chiave, si);
    return si;
}

// Whether the table holds a row of that kind for the table.
bool applica(Confronto c, const QString &tabella)
{
    static QHash<QString, bool> lette;
    const QString chiave = QString::number(int(c)) + QLatin1Char('|') + tabella;
    if (const auto trovata = lette.constFind(chiave); trovata != lette.cend())
        return *trovata;
    bool si = false;
    for (const Eccezione &e : kEccezioni)
        if (e.confronto == c && QString::fromLatin1(e.tabelle).split(QLatin1Char(' ')).contains(tabella)) {
            si = true;
            break;
        }
    lette.insert(chiave, si);
    return si;
}

// A stored value as its text; a null field as "<null>".
QString stored(const db::Value &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toText();
}

// Every row of a table, field by field, each compared as the table of
// exceptions says; rows sorted by their contents. `interi` for the
// truncated mode.
QStringList contenuto(db::Database &d, const QString &tabella, bool interi = false)
{
    // The foreign payees (a state other than 0), by key.
    QHash<QString, QString> persone;
    {
        auto q = d.openQuery(QStringLiteral("SELECT CFP, APARC_1, APARC_2, APARC_4, APARC_11, APARC_14 FROM PERCPARCELLE"));
        for (q->moveFirst(); !q->eof(); q->moveNext())
            if (!readLeadingNumber(q->text("APARC_14")).isZero())
                persone.insert(q->text("CFP"), QStringList{q->text("APARC_1"), q->text("APARC_2"), q->text("APARC_4"),
                                                           q->text("APARC_11"), q->text("APARC_14")}
                                                   .join(QLatin1Char('/')));
    }
    QStringList righe;
    auto q = d.openQuery(QStringLiteral("SELECT * FROM ") + tabella);
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        QStringList r;
        for (int c = 0; c < q->columnCount(); ++c) {
            const QString nome = q->columnName(c);
            const db::Value v = q->field(c);
            QString t = v.isNull() && applica(Confronto::NulloComeVuoto, tabella) ? QString() : stored(v);
            const std::optional<Confronto> come = regola(tabella, nome);
            if (come == Confronto::Escluso)
                continue;
            if (come) {
                switch (*come) {
                case Confronto::SenzaBianchiFinali:
                    while (t.endsWith(QLatin1Char(' ')))
                        t.chop(1);
                    break;
                case Confronto::SenzaZeri:
                    while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
                        t.remove(0, 1);
                    break;
                case Confronto::Escluso: break;
                case Confronto::InteriSeTroncati:
                    if (const auto m = Money::fromText(v.toText()); m && interi)
                        t = Money::fromCents(m->floorUnits() * 100).format(QStringLiteral("##########0.00"));
                    break;
                case Confronto::Persona:
                    if (persone.contains(t))
                        t = QStringLiteral("straniero ") + persone.value(t);
                    break;
                case Confronto::ComeDipendente:
                    if (t == u"C")
                        t = QStringLiteral("D");
                    break;
                default: break;
                }
            }
            if (segue(tabella, nome, Confronto::Maiuscolo))
                t = t.toUpper();
            r << nome + QLatin1Char('=') + t;
        }
        righe << tabella + QLatin1Char('|') + r.join(QLatin1Char('|'));
    }
    righe.sort();
    return righe;
}

// Stages the disks' files of one submission file into the archive and
// reloads every declaration found, the natural person under 001 and the
// company under 004, after the sender's registry row the generation needs.
void ricaricaTutto(ArchivioDiProva &arch, const QStringList &dischi, bool ordineDelFile = false)
{
    arch.aggiungi("ANAFORNMAGNETICO", {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "STUDIO ROSSI"},
                                       {"FORN_25", "11111111111"}});
    ricarica::Caricamento c(arch.db());
    c.inizia();
    for (const QString &disco : dischi) {
        const auto guasto = c.caricaFile(disco);
        ASSERT_FALSE(guasto) << ricarica::messaggioGuasto(QFileInfo(disco).fileName(), *guasto);
    }
    QStringList righe = ricarica::LISTADARICARICARE(arch.db());
    ASSERT_EQ(righe.size(), 2);
    // The list's order is by fiscal code; the file's, by where each
    // declaration first appears.
    const auto primoPosto = [&](const QString &riga) {
        return arch.db()
            .scalar(QStringLiteral("SELECT MIN(SERVIZIO) FROM SUPPMAGNETICO WHERE CFD = ?"), {ricarica::cfDellaRiga(riga)})
            .toText();
    };
    if (ordineDelFile)
        std::sort(righe.begin(), righe.end(),
                  [&](const QString &x, const QString &y) { return primoPosto(x) < primoPosto(y); });
    for (const QString &riga : righe) {
        ricarica::OpzioniRicarica o;
        o.cfd = ricarica::cfDellaRiga(riga);
        o.codazi = trimBlanks(o.cfd) == PF ? QStringLiteral("001") : QStringLiteral("004");
        o.descrizione = ricarica::descrizioneRiga(riga);
        try {
            const ricarica::EsitoRicarica e = ricarica::RicaricaDichiarazione(arch.db(), o).esegui();
            EXPECT_TRUE(e.acquisita);
        } catch (const ricarica::ErroreRicarica &e) {
            FAIL() << ricarica::messaggioErrore(e, o.descrizione).toStdString();
        }
    }
}

// The two files byte for byte; the first record that differs is shown.
void stessiByte(const QByteArray &file1, const QByteArray &file2)
{
    EXPECT_EQ(file1.size(), file2.size());
    if (file1 == file2)
        return;
    const QList<QByteArray> r1 = file1.split('\n'), r2 = file2.split('\n');
    for (int i = 0; i < std::min(r1.size(), r2.size()); ++i)
        if (r1[i] != r2[i]) {
            ADD_FAILURE() << "record " << i + 1 << "\n" << r1[i].toStdString() << "\n" << r2[i].toStdString();
            return;
        }
}

void confrontaCertificazioni(db::Database &orig, db::Database &ric, const QStringList &cfp, int importi);

// The disks of an export, each disk's file taken out when the next disk is
// asked for, as the user copies it.
class DischiEstratti : public ScriptedMessages {
public:
    explicit DischiEstratti(QString cartella) : m_cartella(std::move(cartella)) {}
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        if (text.startsWith(QStringLiteral("Inserire dischetto successivo")))
            estrai();
        return ScriptedMessages::show(text, title, icon, buttons);
    }
    void estrai()
    {
        QFile f(m_cartella + QStringLiteral("/MOD77003.001"));
        if (f.open(QIODevice::ReadOnly)) {
            dischi.push_back(f.readAll());
            f.close();
            f.remove();
        }
    }
    std::vector<QByteArray> dischi;

private:
    QString m_cartella;
};

// The archive's declarations exported onto disks of `recordPerDisco` data
// records by the generation run.
std::vector<QByteArray> generaSuDischi(ArchivioDiProva &a, const QString &cartella, int recordPerDisco)
{
    invio::OpzioniGenerazione o = opzioniDiProva(cartella);
    o.destinazioneRimovibile = true;
    o.unita = QStringLiteral("/media/CHIAVETTA");
    o.mittente.FlagEsportazione = 1;
    o.mittente.TipoFornitore = QStringLiteral("00");
    o.recordPerDisco = recordPerDisco;
    DischiEstratti m(cartella);
    auto scrittori = invio::creaScrittoriRecord();
    invio::GenerazioneInvio g(a.archivio, m, QStringLiteral("KVTELSND"), *scrittori);
    g.stampaResoconto = [](const invio::EsitoGenerazione &, const invio::OpzioniGenerazione &) {};
    const invio::EsitoGenerazione e = g.cmdgenera_Click(o);
    EXPECT_TRUE(e.completata) << m.texts().join('\n');
    m.estrai();
    return m.dischi;
}

// A disk of an export read on its own, the first disk given: the
// declaration it opens in the middle, begun on the disk before, is set
// aside and named; the declarations it holds whole are read and reload as
// they were. Read after the disk before, the same disk continues it.
TEST(AndataERitorno, IlSecondoDiscoLettoDaSoloDaLeSueDichiarazioniIntere)
{
    QTemporaryDir cartella;
    ArchivioDiProva originale;
    dichiarazioni(originale);
    // The records of each declaration in the file, to end the first disk
    // inside the first declaration and hold the second whole on the next.
    const QByteArray file = genera(originale, cartella.path());
    QFile::remove(cartella.filePath("MOD77003.001"));
    int primo = 0, secondo = 0;
    for (qsizetype i = 0; i + 1900 <= file.size(); i += 1900) {
        const QByteArray cfd = file.mid(i + 1, 16).trimmed();
        if (file.at(i) == 'A' || file.at(i) == 'Z')
            continue;
        (cfd == PF.toLatin1() ? primo : secondo)++;
        ASSERT_TRUE(cfd == PF.toLatin1() || cfd == PG.toLatin1()) << cfd.toStdString();
    }
    ASSERT_GT(primo, secondo + 1) << "la prima dichiarazione deve riempire piu' di un disco";
    const int perDisco = primo - 1;
    const std::vector<QByteArray> dischi = generaSuDischi(originale, cartella.path(), perDisco);
    ASSERT_EQ(dischi.size(), 2u);
    for (size_t d = 0; d < dischi.size(); ++d) {
        QFile f(cartella.filePath(QStringLiteral("DISCO%1").arg(d + 1)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dischi[d]);
    }
    // The second disk opens inside the first declaration.
    EXPECT_EQ(dischi[1].mid(1900 + 1, 16).trimmed(), PF.toLatin1());

    ArchivioDiProva solo;
    solo.aggiungi("ANAFORNMAGNETICO", {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "STUDIO ROSSI"},
                                       {"FORN_25", "11111111111"}});
    ricarica::Caricamento c(solo.db());
    c.inizia();
    const auto guasto = c.caricaFile(cartella.filePath("DISCO2"));
    ASSERT_FALSE(guasto) << ricarica::messaggioGuasto("DISCO2", *guasto);
    EXPECT_EQ(c.avvisi(), QStringList{"La dichiarazione del dichiarante " + PF +
                                      " continua dal disco precedente: leggere prima quel disco. Le altre "
                                      "dichiarazioni del file DISCO2 sono state lette."});
    const QStringList righe = ricarica::LISTADARICARICARE(solo.db());
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(trimBlanks(ricarica::cfDellaRiga(righe[0])), PG);
    EXPECT_EQ(solo.conta("SUPPMAGNETICO", "CFD = ?", {fiscalKey(PF)}), 0);
    ricarica::OpzioniRicarica o;
    o.cfd = PG;
    o.codazi = QStringLiteral("004");
    o.descrizione = ricarica::descrizioneRiga(righe[0]);
    try {
        EXPECT_TRUE(ricarica::RicaricaDichiarazione(solo.db(), o).esegui().acquisita);
    } catch (const ricarica::ErroreRicarica &e) {
        FAIL() << ricarica::messaggioErrore(e, o.descrizione).toStdString();
    }
    // The company's declaration came back as the original holds it.
    for (const char *tabella : {"FRONTESPIZIO", "QUADROST", "QUADROSX", "QUADROLDIP1", "QUADROLAUT"}) {
        SCOPED_TRACE(tabella);
        const QString t = QString::fromLatin1(tabella);
        EXPECT_EQ(solo.conta(t, "CODAZI = '004'"), originale.conta(t, "CODAZI = '004'"));
    }

    // Both disks in their order: both declarations, nothing set aside.
    ArchivioDiProva entrambi;
    ricaricaTutto(entrambi, {cartella.filePath("DISCO1"), cartella.filePath("DISCO2")});
    EXPECT_EQ(entrambi.conta("FRONTESPIZIO"), 2);
}

TEST(AndataERitorno, IlFileRicaricatoERigeneratoEIdenticoEL_ArchivioUguale)
{
    QTemporaryDir cartella;
    ArchivioDiProva originale;
    dichiarazioni(originale);
    const QString primo = cartella.filePath("primo");
    QDir().mkpath(primo);
    const QByteArray file1 = genera(originale, primo);
    // The generated file seeds the fuzz target (reload/fuzz/README.md).
    if (qEnvironmentVariableIsSet("KV_COPIA_FILE"))
        QFile::copy(primo + QStringLiteral("/MOD77003.001"), qEnvironmentVariable("KV_COPIA_FILE"));
    ASSERT_FALSE(file1.isEmpty());

    ArchivioDiProva ricaricato;
    ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {primo + QStringLiteral("/MOD77003.001")}));

    const QString secondo = cartella.filePath("secondo");
    QDir().mkpath(secondo);
    const QByteArray file2 = genera(ricaricato, secondo);
    stessiByte(file1, file2);

    confrontaCertificazioni(originale.db(), ricaricato.db(), {P1, DEF, ERE, P2}, 1);
    for (const char *tabella : {"FRONTESPIZIO", "ANAGSOSTITUTI", "PERCETTORI", "PERCPARCELLE", "QUADROLAUT", "QUADROST",
                                "QUADROSX"}) {
        SCOPED_TRACE(tabella);
        const QStringList a = contenuto(originale.db(), tabella);
        const QStringList b = contenuto(ricaricato.db(), tabella);
        EXPECT_EQ(a.size(), b.size());
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            EXPECT_EQ(a[i], b[i]);
    }
}

// An heir whose box of the deceased was left empty, and payees' and an
// agent's codes left in small letters by another tool: the file carries the
// heir's deceased from its registry row and every code in capitals, the
// reload files the heir under its deceased and stores every code in
// capitals, each row once, and the file made again is the same (every code
// of a kind in small letters, so each module sorts where it did).
TEST(AndataERitorno, LEredeSenzaDefuntoEICodiciInMinuscoloTornanoUguali)
{
    const struct {
        const char *caso;
        bool senzaDefunto, minuscolo, dichiarante;
    } casi[] = {
        {"erede senza il codice del deceduto", true, false, false},
        {"codici in minuscolo", false, true, false},
        {"entrambi", true, true, false},
        {"anche il dichiarante in minuscolo", true, true, true},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        QTemporaryDir cartella;
        ArchivioDiProva originale;
        {
            db::Transaction t(originale.db());
            righeDichiarazioni(originale);
            if (k.senzaDefunto)
                originale.db().execute(QStringLiteral("UPDATE QUADROLDIP2 SET LDIP2_71 = '' WHERE CFP = ?"), {ERE});
            if (k.minuscolo) {
                for (const char *sql :
                     {"UPDATE PERCETTORI SET CFP = lower(CFP), PERC_13 = lower(PERC_13)",
                      "UPDATE QUADROLDIP1 SET CFP = lower(CFP)", "UPDATE QUADROLDIP2 SET CFP = lower(CFP), LDIP2_71 = lower(LDIP2_71)",
                      "UPDATE QUADROLDIP3 SET CFP = lower(CFP)", "UPDATE QUADROLDIP4 SET CFP = lower(CFP)",
                      "UPDATE PERCPARCELLE SET CFP = lower(CFP) WHERE CFP NOT LIKE '*%'",
                      "UPDATE QUADROLAUT SET CFP = lower(CFP) WHERE CFP NOT LIKE '*%'",
                      "UPDATE ANAGSOSTITUTI SET CFS = lower(CFS) WHERE CODAZI = '003'",
                      "UPDATE QUADROST SET CFS = lower(CFS) WHERE CODAZI = '003'"})
                    originale.db().execute(QString::fromLatin1(sql));
                ASSERT_EQ(originale.conta("PERCETTORI", "CFP = ?", {ERE.toLower()}), 1);
            }
            if (k.dichiarante) {
                for (const char *tabella : {"QUADROST", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT"})
                    originale.db().execute(
                        QStringLiteral("UPDATE %1 SET CFS = lower(CFS) WHERE CFS = ?").arg(QLatin1String(tabella)), {PF});
                for (const char *tabella : {"FRONTESPIZIO", "QUADROST", "QUADROSX", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3",
                                            "QUADROLDIP4", "QUADROLAUT"})
                    originale.db().execute(
                        QStringLiteral("UPDATE %1 SET CFD = lower(CFD) WHERE CFD = ?").arg(QLatin1String(tabella)), {PF});
                ASSERT_EQ(originale.conta("FRONTESPIZIO", "CFD = ?", {PF.toLower()}), 1);
            }
            t.commit();
        }
        const QString primo = cartella.filePath("primo");
        QDir().mkpath(primo);
        // The declarant chosen in the list as the archive holds its code.
        const QByteArray file1 = genera(originale, primo, 1, k.dichiarante ? PF.toLower() : PF);
        ASSERT_FALSE(file1.isEmpty());
        // The heir's module names its deceased, in capitals.
        bool conDefunto = false;
        for (const QByteArray &r : file1.split('\n'))
            if (r.startsWith('G') && r.mid(29, 16).trimmed() == ERE.toLatin1())
                conDefunto = conDefunto || r.contains(QByteArray("DB001125") + DEF.toLatin1());
        EXPECT_TRUE(conDefunto);
        EXPECT_EQ(file1, file1.toUpper());

        ArchivioDiProva ricaricato;
        ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {primo + QStringLiteral("/MOD77003.001")}));
        EXPECT_EQ(ricaricato.campo("PERCETTORI", "PERC_13", "CODAZI = '001' AND CFP = ?", {ERE}).toText(), DEF);
        EXPECT_EQ(ricaricato.campo("PERCETTORI", "PERC_11", "CODAZI = '001' AND CFP = ?", {ERE}).toText(), "E");
        EXPECT_EQ(ricaricato.campo("PERCETTORI", "PERC_11", "CODAZI = '001' AND CFP = ?", {DEF}).toText(), "X");
        EXPECT_EQ(ricaricato.campo("QUADROLDIP2", "LDIP2_71", "CODAZI = '001' AND CFP = ?", {ERE}).toText(), DEF);
        for (const char *tabella : {"FRONTESPIZIO", "ANAGSOSTITUTI", "PERCETTORI", "PERCPARCELLE", "QUADROST", "QUADROSX",
                                    "QUADROLAUT", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"}) {
            SCOPED_TRACE(tabella);
            EXPECT_EQ(ricaricato.conta(tabella), originale.conta(tabella));
            const db::TableInfo &colonne = ricaricato.db().tableInfo(QString::fromLatin1(tabella));
            for (const QString &chiave : {QStringLiteral("CFD"), QStringLiteral("CFS"), QStringLiteral("CFP")}) {
                if (colonne.columnIndex(chiave) < 0)
                    continue;
                EXPECT_EQ(ricaricato.conta(tabella, chiave + QStringLiteral(" <> upper(") + chiave + QLatin1Char(')')), 0)
                    << chiave.toStdString();
            }
        }

        const QString secondo = cartella.filePath("secondo");
        QDir().mkpath(secondo);
        stessiByte(file1, genera(ricaricato, secondo));
        confrontaCertificazioni(originale.db(), ricaricato.db(), {P1, DEF, ERE, P2}, 1);
        for (const char *tabella : {"FRONTESPIZIO", "ANAGSOSTITUTI", "PERCETTORI", "PERCPARCELLE", "QUADROLAUT", "QUADROST",
                                    "QUADROSX"}) {
            SCOPED_TRACE(tabella);
            EXPECT_EQ(contenuto(originale.db(), tabella), contenuto(ricaricato.db(), tabella));
        }
    }
}

// The modules of records G and H of each declarant in a file, and the
// counts its record B declares: "cfd G moduli/conteggio H moduli/conteggio".
QStringList moduliEConteggi(const QByteArray &file)
{
    struct Dichiarazione {
        QSet<QByteArray> g, h;
        QByteArray b;
    };
    QMap<QByteArray, Dichiarazione> d;
    for (const QByteArray &r : file.split('\n')) {
        if (r.size() < 1898)
            continue;
        const QByteArray cfd = r.mid(1, 16).trimmed();
        if (r.startsWith('B'))
            d[cfd].b = r;
        else if (r.startsWith('G'))
            d[cfd].g.insert(r.mid(17, 8));
        else if (r.startsWith('H'))
            d[cfd].h.insert(r.mid(17, 8));
    }
    QStringList out;
    for (auto it = d.cbegin(); it != d.cend(); ++it)
        out << QStringLiteral("%1 G %2/%3 H %4/%5")
                   .arg(QString::fromLatin1(it.key()))
                   .arg(it->g.size())
                   .arg(it->b.mid(1380, 8).toInt())
                   .arg(it->h.size())
                   .arg(it->b.mid(1388, 8).toInt());
    return out;
}

// Each (company, payee) pair with certifications is one module and one unit
// of the cover page's counts, however the walk puts the pairs side by side:
// the declarant's last employee (VERDI) is the linked agent's first, the
// deceased payee's heir follows it, the foreign fee payee has no code. The
// counts travel through the reload and the file comes out the same.
TEST(AndataERitorno, OgniPercipienteDiOgniAziendaEUnModuloContatoNelFrontespizio)
{
    QTemporaryDir cartella;
    ArchivioDiProva originale;
    dichiarazioni(originale);
    // 001: P1, DEF, ERE, P2 of the declarant and P2 of agent 002; FP and the
    // foreign payee. 004: FP.
    const QStringList attesi{QStringLiteral("01234567890 G 0/0 H 1/1"),
                             QStringLiteral("RSSMRA70A01H501U G 5/5 H 2/2")};
    const QString primo = cartella.filePath("primo");
    QDir().mkpath(primo);
    const QByteArray file1 = genera(originale, primo);
    ASSERT_FALSE(file1.isEmpty());
    EXPECT_EQ(moduliEConteggi(file1), attesi);

    ArchivioDiProva ricaricato;
    ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {primo + QStringLiteral("/MOD77003.001")}));
    for (const auto &[codazi, cfd, g, h] : {std::tuple{"001", PF, 5, 2}, std::tuple{"004", PG, 0, 1}}) {
        SCOPED_TRACE(codazi);
        const QString chiave = QStringLiteral("CODAZI = '%1'").arg(QString::fromLatin1(codazi));
        EXPECT_EQ(ricaricato.campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_43"), chiave).toText(),
                  QString::number(g));
        EXPECT_EQ(ricaricato.campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_44"), chiave).toText(),
                  QString::number(h));
        EXPECT_EQ(contaCertificazioniDipendenti(ricaricato.db(), QString::fromLatin1(codazi), cfd), g);
        EXPECT_EQ(contaCertificazioniAutonomi(ricaricato.db(), QString::fromLatin1(codazi), cfd), h);
    }
    const QString secondo = cartella.filePath("secondo");
    QDir().mkpath(secondo);
    const QByteArray file2 = genera(ricaricato, secondo);
    EXPECT_EQ(moduliEConteggi(file2), attesi);
    stessiByte(file1, file2);
}

// A file of another tool whose record B counts payees its records G do not
// hold: the reload counts the payees of the rows it stores instead, so the
// next generation is not stopped by a count the archive never held.
TEST(AndataERitorno, IContatoriRicaricatiSonoQuelliDelleRighe)
{
    QTemporaryDir cartella;
    ArchivioDiProva originale;
    dichiarazioni(originale);
    QByteArray file = genera(originale, cartella.path());
    ASSERT_FALSE(file.isEmpty());
    // Record B of 004 (no employee-income certification) declaring three.
    const qsizetype b = file.indexOf(QByteArray("B") + fiscalKey(PG).toLatin1());
    ASSERT_GE(b, 0);
    ASSERT_EQ(file.mid(b + 1380, 8), QByteArray("00000000"));
    file.replace(b + 1380, 8, "00000003");
    QFile f(cartella.filePath(QStringLiteral("MOD77003.001")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(file);
    f.close();
    ArchivioDiProva ricaricato;
    ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {f.fileName()}));
    EXPECT_EQ(ricaricato.campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_43"), QStringLiteral("CODAZI = '004'"))
                  .toText(),
              QStringLiteral("0"));
    EXPECT_EQ(ricaricato.campo(QStringLiteral("FRONTESPIZIO"), QStringLiteral("FR_44"), QStringLiteral("CODAZI = '004'"))
                  .toText(),
              QStringLiteral("1"));
}

// Every field of sections ST and SX and of self-employment at the full
// width of its element (texts and codes at their length, amounts with as
// many characters as their field takes, both kinds of payee, a linked
// company's sixteen-character code), written with cents: the file comes
// back into the same rows and goes out the same. A layout that cut any
// field one character short would not.
TEST(AndataERitorno, OgniCampoAllaSuaLarghezzaTornaUguale)
{
    QTemporaryDir cartella;
    ArchivioDiProva originale;
    dichiarazioni(originale);
    originale.aggiungi("QUADROST", {{"CODAZI", "004"}, {"CFD", PG}, {"CFS", PG}, {"SEQ", 900}, {"ST_1", "200212"},
                                    {"ST_2", 1234567890.12}, {"ST_3", 1234567890.12}, {"ST_4", 1234567890.12},
                                    {"ST_5", 1234567890.12}, {"ST_6", 1234567890.12}, {"ST_7", "ABCDEKLMNPQ"},
                                    {"ST_8", "Z"}, {"ST_10", "1234"}, {"ST_12", "1"}, {"ST_13", "21"}});
    const QString sx14 = QStringLiteral("12345678901,23");
    originale.db().execute(QStringLiteral("UPDATE QUADROSX SET SX_1 = ?1, SX_2 = ?1, SX_3 = ?1, SX_4 = ?1, SX_5 = ?1, "
                                          "SX_6 = ?1, SX_7 = ?1 WHERE SEQ = '001'"),
                           {sx14});
    originale.db().execute(QStringLiteral("UPDATE QUADROSX SET SX_2 = ?1, SX_3 = ?1, SX_4 = ?1, SX_5 = ?1, SX_6 = ?1, "
                                          "SX_7 = ?1 WHERE SEQ = '031'"),
                           {sx14});
    const QString cf = QStringLiteral("LRGTST70A01F205X");
    const QString straniero = QStringLiteral("*STRANIERO000009");
    for (const auto &[cfp, stato] : {std::pair{cf, "000"}, std::pair{straniero, "087"}})
        originale.aggiungi("PERCPARCELLE",
                           {{"CFP", cfp}, {"APARC_1", QString(30, 'C')}, {"APARC_2", QString(20, 'N')}, {"APARC_3", "M"},
                            {"APARC_4", "19991231"}, {"APARC_5", QString(40, 'L')}, {"APARC_6", "BO"},
                            {"APARC_7", QString(40, 'D')}, {"APARC_8", "MI"}, {"APARC_9", "21"},
                            {"APARC_10", QString(35, 'V')}, {"APARC_11", QString(30, '9')}, {"APARC_12", QString(40, 'R')},
                            {"APARC_13", QString(35, 'S')}, {"APARC_14", stato}});
    int seq = 900;
    for (const auto &[codazi, cfd, cfs, cfp] : {std::tuple{"004", PG, PG, cf}, std::tuple{"004", PG, PG, straniero},
                                                std::tuple{"003", PF, AG2, straniero}}) {
        const double i14 = 12345678901.23, i15 = 123456789012.34;
        originale.aggiungi("QUADROLAUT",
                           {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", ++seq}, {"LAUT_1", "A"},
                            {"LAUT_2", "2002"}, {"LAUT_3", "1"}, {"LAUT_4", i14}, {"LAUT_5", i14}, {"LAUT_6", i15},
                            {"LAUT_7", i14}, {"LAUT_8", i14}, {"LAUT_9", i14}, {"LAUT_10", i14}, {"LAUT_11", i14},
                            {"LAUT_12", i14}, {"LAUT_13", i15}, {"LAUT_14", "N"}});
    }
    // The cover pages count the fee payees as the reload does.
    for (const auto &[codazi, cfd] : {std::pair{QStringLiteral("001"), PF}, std::pair{QStringLiteral("004"), PG}})
        originale.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = ? WHERE CODAZI = ?"),
                               {QString::number(contaCertificazioniAutonomi(originale.db(), codazi, cfd)), codazi});
    const QString primo = cartella.filePath("primo");
    QDir().mkpath(primo);
    const QByteArray file1 = genera(originale, primo, 1);
    ASSERT_FALSE(file1.isEmpty());
    for (const char *pieno : {"ABCDEKLMNPQ", "12345678901,23", "123456789012,34", "BBBBGN70A01H501U"})
        EXPECT_TRUE(file1.contains(pieno)) << pieno;
    ArchivioDiProva ricaricato;
    ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {primo + QStringLiteral("/MOD77003.001")}));
    const QString secondo = cartella.filePath("secondo");
    QDir().mkpath(secondo);
    stessiByte(file1, genera(ricaricato, secondo, 1));
    for (const char *tabella : {"PERCPARCELLE", "QUADROLAUT", "QUADROST", "QUADROSX"}) {
        SCOPED_TRACE(tabella);
        EXPECT_EQ(contenuto(originale.db(), tabella), contenuto(ricaricato.db(), tabella));
    }
}

// Payees resident abroad travel without a code, and the reload keys them in
// the order the file shows them, one person met again taking the key given
// first. Under a linked company their keys sort otherwise than those the
// reload gives them: one under a "*STRANIERO" key of ten, one under two
// (met first under the declarant), one under a typed key that sorts after a
// company's numeric code. The file made from the reloaded archive is the
// first one byte for byte.
TEST(AndataERitorno, IPercipientiEsteriDiUnaDittaCollegataTornanoNelloStessoOrdine)
{
    QTemporaryDir cartella;
    ArchivioDiProva originale;
    dichiarazioni(originale);
    const QString dieci = QStringLiteral("*STRANIERO000010"), due = QStringLiteral("*STRANIERO000002");
    const QString digitato = QStringLiteral("91234567"), numerico = QStringLiteral("01234567890");
    for (const auto &[cfp, cognome, stato] :
         {std::tuple{dieci, "BIANCHI", "087"}, std::tuple{due, "ALBERTI", "209"}, std::tuple{digitato, "CARLI", "148"},
          std::tuple{numerico, "DITTA SRL", "000"}})
        originale.aggiungi("PERCPARCELLE", {{"CFP", cfp}, {"APARC_1", cognome}, {"APARC_5", "LONDRA"},
                                            {"APARC_14", stato}});
    int seq = 900;
    for (const auto &[codazi, cfd, cfs, cfp] :
         {std::tuple{"001", PF, PF, due}, std::tuple{"002", PF, AG1, numerico}, std::tuple{"002", PF, AG1, digitato},
          std::tuple{"002", PF, AG1, dieci}, std::tuple{"002", PF, AG1, due}, std::tuple{"002", PF, AG1, due}})
        originale.aggiungi("QUADROLAUT", {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", ++seq},
                                          {"LAUT_1", "A"}, {"LAUT_4", 1000.0 + seq}, {"LAUT_14", "N"}});
    originale.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = ? WHERE CODAZI = '001'"),
                           {QString::number(contaCertificazioniAutonomi(originale.db(), QStringLiteral("001"), PF))});
    const QString primo = cartella.filePath("primo");
    QDir().mkpath(primo);
    const QByteArray file1 = genera(originale, primo, 1);
    ASSERT_FALSE(file1.isEmpty());
    ArchivioDiProva ricaricato;
    ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {primo + QStringLiteral("/MOD77003.001")}));
    // The one who came back twice is one payee again.
    EXPECT_EQ(ricaricato.conta("PERCPARCELLE", "APARC_1 = 'ALBERTI'"), 1);
    const QString secondo = cartella.filePath("secondo");
    QDir().mkpath(secondo);
    stessiByte(file1, genera(ricaricato, secondo, 1));
}

// The same file spread over two disks, cut after each of its records in
// turn (each disk with its own records A and Z), gives the archive the
// whole file gives: payee groups, continued texts and the foreign payee's
// records that straddle the cut stay together.
TEST(AndataERitorno, IlFileSuDueDischiDaLoStessoArchivioOvunqueSiaDiviso)
{
    QTemporaryDir cartella;
    ArchivioDiProva originale;
    dichiarazioni(originale);
    const QByteArray file = genera(originale, cartella.path());
    ASSERT_EQ(file.size() % 1900, 0);
    const int n = int(file.size() / 1900);
    ASSERT_GT(n, 4);
    const auto record = [&](int i) { return file.mid(qsizetype(i) * 1900, 1900); };
    ArchivioDiProva intero;
    ASSERT_NO_FATAL_FAILURE(ricaricaTutto(intero, {cartella.filePath("MOD77003.001")}));
    const QStringList atteso = fotografia(intero.db(), tabelleArchivio());
    // Records 1 to n-2 are the data between A and Z.
    for (int taglio = 1; taglio <= n - 3; ++taglio) {
        SCOPED_TRACE(taglio);
        QByteArray d1 = record(0), d2 = record(0);
        for (int i = 1; i <= n - 2; ++i)
            (i <= taglio ? d1 : d2) += record(i);
        // Each disk's record Z counts that disk's records.
        const auto recordZ = [&](const QByteArray &disco) {
            QByteArray z = record(n - 1);
            for (int k = 0; k < 5; ++k) {
                int conti = 0;
                for (qsizetype i = 0; i < disco.size(); i += 1900)
                    conti += disco.at(i) == "BEFGH"[k] ? 1 : 0;
                z.replace(15 + 9 * k, 9, QByteArray::number(conti).rightJustified(9, '0'));
            }
            return z;
        };
        d1 += recordZ(d1);
        d2 += recordZ(d2);
        for (const auto &[nome, dati] : {std::pair{QStringLiteral("DISCO1"), d1}, std::pair{QStringLiteral("DISCO2"), d2}}) {
            QFile f(cartella.filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(dati);
        }
        ArchivioDiProva diviso;
        ASSERT_NO_FATAL_FAILURE(ricaricaTutto(diviso, {cartella.filePath("DISCO1"), cartella.filePath("DISCO2")}));
        EXPECT_EQ(fotografia(diviso.db(), tabelleArchivio()), atteso);
    }
}


// ---- the round trip of a random archive ------------------------------------------------

// A random archive: the sections of dichiarazioni() and, on top of them,
// payees of the declarant, of a linked agent and of the company with one to
// three employee-income certifications each, deceased payees and their
// heirs, collaborators, every box of the four records filled at random as
// the certification editor stores it; ST rows of every owner, section SX
// with every box, fee payees with a fiscal code and foreign ones (one of
// them certified by the declarant, its agent and the company) with their
// certifications, texts at full width with apostrophes and accents, all as
// the entry programs store them; now and then a payee's, an heir's, a
// deceased's or the second agent's code in small letters, as another tool
// could leave it.
class ArchivioCasuale {
public:
    explicit ArchivioCasuale(std::uint32_t seme) : m_rng(seme) {}

    void riempi(ArchivioDiProva &a)
    {
        dichiarazioni(a);
        // Now and then a linked company registered under the declarant's
        // own fiscal code, with rows of its own in every section.
        collegataComeDichiarante = caso(50);
        if (collegataComeDichiarante)
            a.aggiungi("ANAGSOSTITUTI", {{"CODAZI", "005"}, {"CFS", PF}, {"ASOST_4", "00000000"}, {"ASOST_10", "001"}});
        const struct {
            const char *codazi;
            QString cfd, cfs;
        } aziende[] = {{"001", PF, PF}, {"002", PF, AG1}, {"004", PG, PG}, {"005", PF, PF}};
        for (const auto &az : aziende) {
            if (QByteArrayView(az.codazi) == "005" && !collegataComeDichiarante)
                continue;
            const int n = intero(2, 5);
            for (int i = 0; i < n; ++i) {
                const QString cfp = comeLoLasciaUnAltro(codiceFiscale());
                const int tipo = intero(0, 5);   // 0 collaborator, 1 deceased with an heir, else employee
                if (tipo == 1) {
                    const QString erede = comeLoLasciaUnAltro(codiceFiscale());
                    percettore(a, az.codazi, cfp, "X", erede, categoria());
                    percettore(a, az.codazi, erede, "E", cfp, "Z");
                    certificazioni(a, az.codazi, az.cfd, az.cfs, cfp, false, QString());
                    certificazioni(a, az.codazi, az.cfd, az.cfs, erede, false, cfp);
                } else {
                    percettore(a, az.codazi, cfp, tipo == 0 ? "C" : "D", QString(), categoria());
                    certificazioni(a, az.codazi, az.cfd, az.cfs, cfp, tipo == 0, QString());
                }
            }
        }
        quadroST(a);
        // The second linked agent's code in small letters now and then, in
        // its registry row and its rows alike.
        const QString agente = comeLoLasciaUnAltro(AG2);
        if (agente != AG2)
            for (const char *tabella : {"ANAGSOSTITUTI", "QUADROST"})
                a.db().execute(QStringLiteral("UPDATE %1 SET CFS = ?1 WHERE CODAZI = '003' AND CFS = ?2").arg(QLatin1String(tabella)),
                               {agente, AG2});
        quadroSX(a);
        lavoroAutonomo(a);
    }

    // The payees this archive added, for the comparison.
    const QStringList &percipienti() const { return m_percipienti; }
    // Whether it holds the linked company 005 under the declarant's own
    // fiscal code (with ST rows).
    bool collegataComeDichiarante = false;
    // Whether it holds a code in small letters.
    bool inMinuscolo = false;

private:
    std::mt19937 m_rng;
    QStringList m_percipienti;
    QStringList m_persone;   // the fee payees' surname, name and birth date
    int m_seq = 1000;

    int intero(int da, int a) { return std::uniform_int_distribution<int>(da, a)(m_rng); }
    bool caso(int percento) { return intero(1, 100) <= percento; }
    QString cifre(int n)
    {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar('0' + intero(0, 9));
        return t;
    }
    // A province and a foreign state of the template's tables: the reload
    // refuses codes out of them.
    QString provincia()
    {
        static const char *const sigle[] = {"MI", "RM", "TO", "NA", "BO", "FI", "GE", "PA", "BA", "VE", "EE"};
        return QString::fromLatin1(sigle[intero(0, int(std::size(sigle)) - 1)]);
    }
    QString statoEstero()
    {
        static const char *const codici[] = {"002", "087", "003", "148", "004", "133", "209", "197", "251", "005"};
        return QString::fromLatin1(codici[intero(0, int(std::size(codici)) - 1)]);
    }
    QString lettere(int n)
    {
        static const QString alfabeto = QStringLiteral("ABCDEFGHILMNOPQRSTUVZ");
        QString t;
        for (int i = 0; i < n; ++i)
            t += alfabeto.at(intero(0, int(alfabeto.size()) - 1));
        return t;
    }
    QString codiceFiscale()
    {
        QString t;
        do
            t = lettere(6) + cifre(2) + lettere(1) + cifre(2) + lettere(1) + cifre(3) + lettere(1);
        while (m_percipienti.contains(t));
        m_percipienti << t;
        return t;
    }
    // A code now and then in small letters, as a release before or another
    // tool could leave it in the archive (the screens store capitals).
    QString comeLoLasciaUnAltro(const QString &codice)
    {
        if (!caso(25))
            return codice;
        inMinuscolo = true;
        return codice.toLower();
    }
    QString nome(int larghezza)
    {
        static const QStringList nomi{QStringLiteral("D'AMICO"), QStringLiteral("NICOLÒ"), QStringLiteral("CANTÙ"),
                                      QStringLiteral("ROSSI"), QStringLiteral("DELL'ORTO"), QStringLiteral("PERÒ"),
                                      QStringLiteral("SANT'ELIA"), QStringLiteral("VERDI"), QStringLiteral("À")};
        QString t = nomi.at(intero(0, int(nomi.size()) - 1));
        if (caso(30))
            t += QLatin1Char(' ') + nomi.at(intero(0, int(nomi.size()) - 1));
        return t.left(larghezza);
    }
    const char *categoria()
    {
        static const char *const c[] = {"", "", "A", "B", "G"};
        return c[intero(0, 4)];
    }
    static QString annoPrima(const QString &d) { return d.mid(6, 4) + d.mid(3, 2) + d.mid(0, 2); }
    QString data()
    {
        return QStringLiteral("%1/%2/%3")
            .arg(intero(1, 28), 2, 10, QLatin1Char('0'))
            .arg(intero(1, 12), 2, 10, QLatin1Char('0'))
            .arg(intero(1990, 2002));
    }
    // An amount as typed: cents, the halves that round, amounts below one
    // euro and, now and then, ten integer digits.
    QString importo(bool segno)
    {
        static const char *const speciali[] = {"0,49", "0,5", "12,5", "12,49", "0,75", "1", "1234567890,12"};
        QString t = caso(15) ? QString::fromLatin1(speciali[intero(0, 6)])
                             : QString::number(intero(1, 99999)) + QLatin1Char(',') + cifre(2);
        if (segno && caso(30))
            t.prepend(QLatin1Char('-'));
        return t;
    }

    // A text typed to the full width of its box now and then, with
    // apostrophes and accents, never ending in a blank.
    QString testo(int larghezza)
    {
        QString t = nome(larghezza);
        while (caso(40) && t.size() < larghezza)
            t += QLatin1Char(' ') + nome(larghezza);
        return trimBlanks(t.left(larghezza));
    }
    // An amount as typed in an entry box, never negative: 0 now and then.
    QString importoPositivo()
    {
        if (caso(20))
            return QStringLiteral("0");
        QString t = importo(false);
        return t;
    }

    // ST rows of the declarant, of both agents and of the company, as the
    // payments program stores them; now and then more than a module holds.
    void quadroST(ArchivioDiProva &a)
    {
        const struct {
            const char *codazi;
            QString cfd, cfs;
        } proprietari[] = {{"001", PF, PF}, {"002", PF, AG1}, {"003", PF, AG2}, {"004", PG, PG}, {"005", PF, PF}};
        for (const auto &p : proprietari) {
            if (QByteArrayView(p.codazi) == "005" && !collegataComeDichiarante)
                continue;
            const int n = QByteArrayView(p.codazi) == "005" ? intero(1, 14) : caso(20) ? intero(13, 26) : intero(0, 5);
            for (int i = 0; i < n; ++i) {
                const auto soldi = [&] { return Money::fromText(importoPositivo()).value_or(Money()).toDouble(); };
                a.aggiungi("QUADROST",
                           {{"CODAZI", p.codazi}, {"CFD", p.cfd}, {"CFS", p.cfs}, {"SEQ", ++m_seq},
                            {"ST_1", QString::number(intero(1995, 2002)) + QString::number(intero(1, 12)).rightJustified(2, '0')},
                            {"ST_2", soldi()}, {"ST_3", soldi()}, {"ST_4", soldi()}, {"ST_5", soldi()}, {"ST_6", soldi()},
                            {"ST_7", caso(50) ? lettere(intero(1, 11)) : QString()},
                            {"ST_8", caso(30) ? QString(kCodiciEventiST.at(intero(0, int(kCodiciEventiST.size()) - 1))) : QString()}, {"ST_10", cifre(4)},
                            {"ST_12", caso(50) ? "1" : "0"},
                            {"ST_13", caso(30) ? QString() : QString::number(intero(1, 21)).rightJustified(2, '0')}});
            }
        }
    }

    // Section SX with every box, as KVCREDIT stores it: the declarant's
    // always, the company's now and then.
    void quadroSX(ArchivioDiProva &a)
    {
        a.db().execute(QStringLiteral("DELETE FROM QUADROSX"));
        for (const auto &[codazi, cfd] : {std::pair{QStringLiteral("001"), PF}, std::pair{QStringLiteral("004"), PG}}) {
            if (codazi == u"004" && caso(50))
                continue;
            for (int r = 1; r <= 31; ++r) {
                const auto soldi = [&] { return testoImportoSX(Money::fromText(importoPositivo()).value_or(Money())); };
                QStringList nomi{"CODAZI", "CFD", "SEQ"};
                db::Params valori{codazi, cfd, QString::number(r).rightJustified(3, '0')};
                for (int k = 1; k <= 10; ++k) {
                    nomi << QStringLiteral("SX_%1").arg(k);
                    if (k == 1)
                        valori.push_back(r == 1 ? soldi() : QStringLiteral("0"));
                    else if (k <= 7)
                        valori.push_back(soldi());
                    else
                        valori.push_back(r == 1 && caso(50) ? QStringLiteral("1") : QStringLiteral("0"));
                }
                inserisci(a, "QUADROSX", nomi, valori);
            }
        }
    }

    // Fee payees with a fiscal code and foreign ones (several to a company,
    // the first certified by the declarant, its agent and the company), and
    // their certifications, as KVFEEPAY and KVSELFEM store them.
    void lavoroAutonomo(ArchivioDiProva &a)
    {
        QStringList italiani, stranieri;
        for (int i = intero(1, 3); i > 0; --i) {
            const QString cfp = comeLoLasciaUnAltro(codiceFiscale());
            italiani << cfp;
            parcella(a, cfp, false);
        }
        // Keys given in no particular order, above the fixture's own.
        QList<int> numeri;
        for (int i = intero(2, 4); i > 0; --i)
            numeri << 2 + int(numeri.size());
        std::shuffle(numeri.begin(), numeri.end(), m_rng);
        for (int n : numeri) {
            const QString cfp = QStringLiteral("*STRANIERO") + QString::number(n).rightJustified(6, '0');
            stranieri << cfp;
            parcella(a, cfp, true);
        }
        const struct {
            const char *codazi;
            QString cfd, cfs;
        } proprietari[] = {{"001", PF, PF}, {"002", PF, AG1}, {"004", PG, PG}};
        // Foreign payees under keys typed in KVFEEPAY: the reload gives
        // them "*STRANIERO" keys, which sort where these digits do, before
        // every fiscal code.
        for (int i = intero(1, 2); i > 0; --i) {
            const QString cfp = QString::number(intero(1, 9)) + cifre(7);
            stranieri << cfp;
            parcella(a, cfp, true);
        }
        // Each payee is certified at least once: a payee no record names
        // does not travel.
        for (const QString &cfp : italiani + stranieri) {
            const int scelto = intero(0, 2);
            for (int i = 0; i < 3; ++i) {
                if (cfp != stranieri.first() && i != scelto && caso(50))
                    continue;
                for (int k = intero(1, 2); k > 0; --k)
                    certificazioneAutonoma(a, proprietari[i].codazi, proprietari[i].cfd, proprietari[i].cfs, cfp);
            }
            // The linked company under the declarant's fiscal code certifies
            // some of them too.
            if (collegataComeDichiarante && caso(50))
                certificazioneAutonoma(a, "005", PF, PF, cfp);
        }
        // Foreign payees of one name in two states: two companies (no first
        // name, no birth date) certified by one owner, two persons of one
        // birth date certified by one owner and by two, under reload keys
        // and typed ones; and a payee resident in Italy with the name and
        // birth date of one of them.
        const std::array<QString, 3> societa{testo(30), QString(), QString()};
        const std::array<QString, 3> persona{testo(30), testo(20), data()};
        int numero = 2 + int(numeri.size());
        const auto chiaveRicarica = [&] { return QStringLiteral("*STRANIERO") + QString::number(numero++).rightJustified(6, '0'); };
        const QString s1 = chiaveRicarica(), s2 = QString::number(intero(1, 9)) + cifre(7);
        const QString p1 = chiaveRicarica(), p2 = QString::number(intero(1, 9)) + cifre(7);
        const QString italiano = comeLoLasciaUnAltro(codiceFiscale());
        // Two different states of the table.
        const QString statoUno = QString::number(intero(0, 1) ? 87 : 3), statoDue = QString::number(intero(0, 1) ? 148 : 209);
        parcella(a, s1, true, societa, statoUno);
        parcella(a, s2, true, societa, statoDue);
        parcella(a, p1, true, persona, statoUno);
        parcella(a, p2, true, persona, statoDue);
        parcella(a, italiano, false, persona);
        const int altro = intero(1, 2);
        for (const auto &[cfp, i] : {std::pair{s1, 0}, std::pair{s2, 0}, std::pair{p1, 0}, std::pair{p2, 0},
                                     std::pair{p1, altro}, std::pair{italiano, 0}})
            for (int k = intero(1, 2); k > 0; --k)
                certificazioneAutonoma(a, proprietari[i].codazi, proprietari[i].cfd, proprietari[i].cfs, cfp);
    }

    // A fee payee: a new random person, or the given surname, name and
    // birth date (and state, for a foreign one).
    void parcella(ArchivioDiProva &a, const QString &cfp, bool straniero,
                  const std::optional<std::array<QString, 3>> &dato = std::nullopt, const QString &stato = QString())
    {
        QString persona;
        TestiCampi t;
        do {
            t[aparc::Cognome] = dato ? (*dato)[0] : testo(30);
            t[aparc::Nome] = dato ? (*dato)[1] : testo(20);
            t[aparc::DataNascita] = dato ? (*dato)[2] : caso(90) ? data() : QString();
            persona = t[aparc::Cognome] + QLatin1Char('|') + t[aparc::Nome] + QLatin1Char('|') + t[aparc::DataNascita];
        } while (!dato && m_persone.contains(persona));
        m_persone << persona;
        t[aparc::Sesso] = caso(50) ? QStringLiteral("M") : QStringLiteral("F");
        t[aparc::ComuneNascita] = testo(40);
        t[aparc::ProvNascita] = caso(80) ? provincia() : QString();
        t[aparc::Comune] = testo(40);
        t[aparc::Provincia] = caso(80) ? provincia() : QString();
        t[aparc::Regione] = caso(70) ? QString::number(intero(1, 20)) : QString();
        t[aparc::Indirizzo] = testo(35);
        t[aparc::CodiceEstero] = straniero ? lettere(2) + cifre(intero(5, 28)) : QString();
        t[aparc::LocalitaEstera] = straniero ? testo(40) : QString();
        t[aparc::IndirizzoEstero] = straniero ? testo(35) : QString();
        t[aparc::Stato] = !straniero ? QString() : stato.isEmpty() ? statoEstero() : stato;
        QStringList nomi{"CFP"};
        db::Params valori{cfp};
        catalogoParcelle().memorizza(t, [&](const QString &f, const db::Value &v) {
            nomi << f;
            valori.push_back(v);
        });
        inserisci(a, "PERCPARCELLE", nomi, valori);
    }

    void certificazioneAutonoma(ArchivioDiProva &a, const char *codazi, const QString &cfd, const QString &cfs,
                                const QString &cfp)
    {
        TestiCampi t = catalogoLavoroAutonomo().pulito();
        t[laut::Causale] = QString(kCausaliLavoroAutonomo.at(intero(0, 20)));
        t[laut::Anno] = caso(70) ? QString::number(intero(1995, 2002)) : QString();
        t[laut::Anticipazione] = caso(30) ? QStringLiteral("1") : QStringLiteral("0");
        for (int k = laut::PrimoImporto; k <= laut::Ultimo; ++k)
            t[k] = importoPositivo();
        t[laut::Lordo] = QString::number(intero(1, 99999)) + QLatin1Char(',') + cifre(2);
        QStringList nomi{"CODAZI", "CFD", "CFS", "CFP", "SEQ", "LAUT_14"};
        db::Params valori{codazi, cfd, cfs, cfp, ++m_seq, QStringLiteral("N")};
        catalogoLavoroAutonomo().memorizza(t, [&](const QString &f, const db::Value &v) {
            nomi << f;
            valori.push_back(v);
        });
        inserisci(a, "QUADROLAUT", nomi, valori);
    }

    static void inserisci(ArchivioDiProva &a, const char *tabella, const QStringList &nomi, const db::Params &valori)
    {
        QStringList segni;
        for (int i = 0; i < nomi.size(); ++i)
            segni << "?";
        a.db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(tabella), nomi.join(','),
                                                                         segni.join(',')),
                       valori);
    }

    void percettore(ArchivioDiProva &a, const char *codazi, const QString &cfp, const char *tipo, const QString &legato,
                    const char *cat)
    {
        a.aggiungi("PERCETTORI", {{"CODAZI", codazi}, {"CFP", cfp}, {"PERC_1", nome(24)}, {"PERC_2", nome(20)},
                                  {"PERC_3", caso(50) ? "M" : "F"}, {"PERC_4", annoPrima(data())},
                                  {"PERC_5", caso(50) ? CITTA40 : nome(40)}, {"PERC_6", provincia()},
                                  {"PERC_7", cat}, {"PERC_8", nome(40)}, {"PERC_9", provincia()}, {"PERC_10", lettere(1) + cifre(3)},
                                  {"PERC_11", tipo}, {"PERC_12", codazi}, {"PERC_13", legato},
                                  {"PERC_14", caso(20) ? "1" : ""}});
    }

    // The text typed in one box, as its kind takes it.
    QString testoCasuale(const Campo &c, tracciatog::Tipo tipo)
    {
        using G = Genere;
        switch (c.genere) {
        case G::Importo: return importo(tipo == tracciatog::Tipo::ImportoConSegno);
        case G::Percentuale: return QString::number(intero(0, 100)) + QLatin1Char(',') + cifre(2);
        case G::Numero: return QString::number(intero(0, c.larghezza >= 3 ? 365 : 99));
        case G::Anno: return QString::number(intero(1995, 2002));
        case G::DueCifre: return QString::number(intero(0, c.larghezza >= 2 ? 12 : 9));
        case G::Data: return data();
        case G::GiornoMese: return QString::number(c.parteDi ? intero(1, 12) : intero(1, 28));
        case G::Codice:
        case G::CodiceTriplo: {
            QString car = c.caratteri.toUpper().remove(QLatin1Char(' '));
            return QString(car.at(intero(0, int(car.size()) - 1)));
        }
        case G::Flag:
        case G::TuttiMesi:
        case G::Mesi:
        case G::FlagNascosto: return caso(50) ? QStringLiteral("1") : QStringLiteral("0");
        case G::Testo:
        case G::DallaForma: {
            using T = tracciatog::Tipo;
            if (tipo == T::Zeri2 || tipo == T::Zeri10 || tipo == T::Cifre || tipo == T::Conteggio || tipo == T::Numero2 ||
                tipo == T::Numero5)
                return QString::number(intero(0, 9)) + cifre(std::max(0, std::min(c.larghezza, 4) - 1));
            if (c.larghezza == 16)
                return caso(50) ? lettere(6) + cifre(2) + lettere(1) + cifre(2) + lettere(1) + cifre(3) + lettere(1)
                                : cifre(11);
            return c.larghezza > 4 ? nome(c.larghezza) : lettere(intero(1, c.larghezza > 0 ? c.larghezza : 1));
        }
        case G::Nessuno: break;
        }
        return QString();
    }

    static const std::vector<QString> &unaVolta() { return campiUnaVoltaPerPercipiente(); }

    void certificazioni(ArchivioDiProva &a, const char *codazi, const QString &cfd, const QString &cfs, const QString &cfp,
                        bool collaboratore, const QString &defunto)
    {
        const int n = intero(1, 3);
        // The first certification's boxes of records 1 and 4: a later one
        // holds the same values or none in the boxes the file carries once
        // for the payee (else the generation stops).
        std::array<TestiCampi, 4> primi;
        // The heir's box of its deceased left empty now and then, as no
        // screen requires it: the file carries the registry row's deceased.
        const bool defuntoScritto = caso(50);
        for (int k = 0; k < n; ++k) {
            const int seq = ++m_seq;
            for (int r = 1; r <= 4; ++r) {
                const Catalogo &cat = catalogoQuadroLdip(r);
                TestiCampi testi = cat.pulito();
                for (const Campo &c : cat.campi()) {
                    if (c.nascosto() || !caso(r == 4 ? 35 : 45))
                        continue;
                    const QString nomeCampo = c.nome.isEmpty() ? cat[c.parteDi].nome : c.nome;
                    const int numero = nomeCampo.mid(6).toInt();
                    QString t = testoCasuale(c, tipoDi(nomeCampo));
                    // Left out, as no file can carry them in whole units: an
                    // amount below one euro in a group of quadro DD (three
                    // give only the group's flag), collaboration amounts
                    // below one euro (they silence sections 1 to 3 with no
                    // element of their own).
                    const bool sottoUnEuro = c.genere == Genere::Importo && Money::fromText(t).value_or(Money()).cents() > 0 &&
                                             Money::fromText(t).value_or(Money()).cents() < 100;
                    if (r == 4 && numero <= 26 && sottoUnEuro)
                        t = QStringLiteral("1,25");
                    if (r == 3 && numero >= 84 && numero <= 87) {
                        if (!collaboratore)
                            continue;
                        t = QString::number(intero(1, 5000)) + QStringLiteral(",50");
                    }
                    testi[c.numero] = t;
                    // A day goes with its month, as the screen takes them.
                    if (c.genere == Genere::GiornoMese) {
                        if (c.parteDi)
                            testi[c.parteDi] = QString::number(intero(1, 28));
                        else
                            testi[c.altre.at(0)] = QString::number(intero(1, 12));
                    }
                }
                if (r == 3 && collaboratore)
                    testi[84] = QString::number(intero(1, 5000)) + QStringLiteral(",00");
                // Every certification carries something: the first amount
                // of its second record.
                if (r == 2)
                    testi[1] = QString::number(intero(1, 9999)) + QStringLiteral(",00");
                // An heir's names its deceased payee, or leaves it to the
                // registry row.
                if (r == 2 && !defunto.isEmpty())
                    testi[71] = defuntoScritto ? defunto : QString();
                if (k == 0) {
                    primi[size_t(r - 1)] = testi;
                } else if (r == 1 || r == 4) {
                    const bool uguali = caso(50);
                    for (const Campo &c : cat.campi()) {
                        const QString nomeCampo = c.nome.isEmpty() ? cat[c.parteDi].nome : c.nome;
                        if (r == 4 || std::find(unaVolta().begin(), unaVolta().end(), nomeCampo) != unaVolta().end())
                            testi[c.numero] = uguali ? primi[size_t(r - 1)][c.numero] : cat.pulito()[c.numero];
                    }
                }
                QStringList nomi{"CODAZI", "CFD", "CFS", "CFP", "SEQ"};
                db::Params valori{codazi, cfd, cfs, cfp, seq};
                cat.memorizza(testi, [&](const QString &f, const db::Value &v) {
                    nomi << f;
                    valori.push_back(v);
                });
                inserisci(a, QStringLiteral("QUADROLDIP%1").arg(r).toLatin1().constData(), nomi, valori);
            }
        }
    }

public:
    static tracciatog::Tipo tipoDi(const QString &campo)
    {
        for (std::span<const tracciatog::Voce> tab :
             {std::span<const tracciatog::Voce>(tracciatog::kDB1), std::span<const tracciatog::Voce>(tracciatog::kDB2),
              std::span<const tracciatog::Voce>(tracciatog::kDC1a), std::span<const tracciatog::Voce>(tracciatog::kDC1b),
              std::span<const tracciatog::Voce>(tracciatog::kDC3), std::span<const tracciatog::Voce>(tracciatog::kDC4),
              std::span<const tracciatog::Voce>(tracciatog::kDCInpdap), std::span<const tracciatog::Voce>(tracciatog::kDCInail),
              std::span<const tracciatog::Voce>(tracciatog::kDD)})
            for (const tracciatog::Voce &v : tab)
                if (v.campo && campo == QLatin1String(v.campo))
                    return v.tipo;
        const int n = campo.mid(6).toInt();
        if (campo.startsWith(QLatin1String("LDIP3_")) && n >= 26 && n <= 61)
            return tracciatog::kDC2[size_t((n - 26) % 9)].tipo;
        return tracciatog::Tipo::Testo;
    }
};

// The element a value of a given kind writes (its value part, continuation
// elements included), or the empty text when it writes none: the file's
// own form of the value, by the writer's own field writers.
QString scrittoDaCapo(const db::Value &v, tracciatog::Tipo tipo, int larghezza, int importi)
{
    invio::StatoInvio st;
    st.TipoRecord = QStringLiteral("G");
    st.QuadroCorrente = QStringLiteral("DB");
    st.FlagNonTroncati = importi;
    invio::DepositoConteggio d;
    invio::Codificatore c(st, d);
    if (!invio::lavdip::scrivi(c, 1, QStringLiteral("1"), v, tipo, larghezza, QStringLiteral("campo")))
        return QString();
    QString t = c.RecordCorrente().mid(invio::kLunghezzaTesta);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// The same, each value of a kind written once: a writer of its own for each
// of the hundreds of thousands of fields compared costs more than the runs
// tested, and the same value writes the same element.
QString scritto(const db::Value &v, tracciatog::Tipo tipo, int larghezza, int importi)
{
    static QHash<QString, QString> scritti;
    // The value exactly: a real in every digit it has.
    const QString valore = v.isNull()  ? QStringLiteral("N")
                           : v.isReal() ? QStringLiteral("R") + QString::number(v.toDouble(), 'g', 17)
                           : v.isInteger() ? QStringLiteral("I") + v.toText()
                                           : QStringLiteral("T") + v.toText();
    const QString chiave = QStringLiteral("%1|%2|%3|").arg(int(tipo)).arg(larghezza).arg(importi) + valore;
    if (const auto trovato = scritti.constFind(chiave); trovato != scritti.cend())
        return *trovato;
    const QString t = scrittoDaCapo(v, tipo, larghezza, importi);
    scritti.insert(chiave, t);
    return t;
}

bool importoTipo(tracciatog::Tipo t)
{
    using T = tracciatog::Tipo;
    return t == T::Importo || t == T::ImportoConSegno || t == T::ImportoArrotondato || t == T::Aliquota;
}

// The table of a certification field ("LDIP3_14" is QUADROLDIP3's).
QString tabellaDi(const QString &campo)
{
    return QStringLiteral("QUADROLDIP") + campo.mid(4, 1);
}

// A stored value as it compares: its text, a code the table names without
// the zeros the file pads it with.
QString comeTesto(const db::Value &v, const QString &campo)
{
    QString t = stored(v);
    if (segue(tabellaDi(campo), campo, Confronto::Maiuscolo))
        t = t.toUpper();
    if (regola(tabellaDi(campo), campo) == Confronto::SenzaZeri)
        while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
            t.remove(0, 1);
    return t;
}

// The four rows of each certification of the given payees, in key order.
struct Certificazione {
    QString percipiente;   // CODAZI|CFD|CFS|CFP
    std::array<QHash<QString, db::Value>, 4> r;
};

std::vector<Certificazione> certificazioniDi(db::Database &d, const QStringList &cfp)
{
    std::vector<Certificazione> out;
    QHash<QString, size_t> perChiave;
    for (int k = 1; k <= 4; ++k) {
        // The keys in capitals, as the reload stores them.
        auto q = d.openQuery(
            QStringLiteral("SELECT * FROM QUADROLDIP%1 ORDER BY CODAZI, upper(CFD), upper(CFS), upper(CFP), SEQ").arg(k));
        QStringList nomi;
        for (int c = 0; c < q->columnCount(); ++c)
            nomi << q->columnName(c).toUpper();
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            if (!cfp.contains(trimBlanks(q->text(QStringLiteral("CFP"))).toUpper()))
                continue;
            const QString p = QStringList{q->text("CODAZI"), trimBlanks(q->text("CFD")), trimBlanks(q->text("CFS")),
                                          trimBlanks(q->text("CFP"))}
                                  .join('|')
                                  .toUpper();
            const QString chiave = p + QLatin1Char('|') + q->text("SEQ");
            if (k == 1) {
                perChiave.insert(chiave, out.size());
                out.push_back({p, {}});
            }
            const size_t i = perChiave.value(chiave, size_t(-1));
            if (i == size_t(-1))
                continue;
            for (int c = 0; c < q->columnCount(); ++c)
                out[i].r[size_t(k - 1)].insert(nomi[c], q->field(c));
        }
    }
    return out;
}

// The reloaded certifications of the random payees against the originals,
// by the exceptions above.
void confrontaCertificazioni(db::Database &orig, db::Database &ric, const QStringList &cfp, int importi)
{
    const std::vector<Certificazione> a = certificazioniDi(orig, cfp), b = certificazioniDi(ric, cfp);
    ASSERT_EQ(a.size(), b.size());
    QHash<QString, QString> eredi;   // CODAZI|CFP: the deceased
    {
        auto q = orig.openQuery(QStringLiteral("SELECT CODAZI, CFP, PERC_13 FROM PERCETTORI WHERE PERC_11 = 'E'"));
        for (q->moveFirst(); !q->eof(); q->moveNext())
            eredi.insert(q->text("CODAZI") + QLatin1Char('|') + trimBlanks(q->text("CFP")).toUpper(), q->text("PERC_13"));
    }
    using tracciatog::Voce;
    const std::span<const Voce> tabelle[] = {tracciatog::kDB1, tracciatog::kDB2, tracciatog::kDC1a, tracciatog::kDC1b,
                                             tracciatog::kDC3, tracciatog::kDC4, tracciatog::kDCInpdap,
                                             tracciatog::kDCInail, tracciatog::kDD};
    int ordinale = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const Certificazione &o = a[i], &r = b[i];
        ASSERT_EQ(o.percipiente, r.percipiente);
        ordinale = i > 0 && a[i - 1].percipiente == o.percipiente ? ordinale + 1 : 1;
        const QStringList chiave = o.percipiente.split('|');
        const bool erede = eredi.contains(chiave[0] + QLatin1Char('|') + trimBlanks(chiave[3]));
        SCOPED_TRACE(o.percipiente.toStdString() + " certificazione " + std::to_string(ordinale));
        auto valore = [](const Certificazione &c, const char *campo) {
            const QString n = QString::fromLatin1(campo);
            return c.r[size_t(n.mid(4, 1).toInt() - 1)].value(n.toUpper());
        };
        Money collaborazione;
        for (const char *f : {"LDIP3_84", "LDIP3_85", "LDIP3_86", "LDIP3_87"})
            collaborazione += Money::fromDouble(valore(o, f).toDouble());
        const bool collab = !collaborazione.isZero() && applica(Confronto::SezioniCollaboratore, "QUADROLDIP3");
        const bool soloPrimaDD = applica(Confronto::QuadroDDSoloPrima, "QUADROLDIP4");
        const bool soloPrima = applica(Confronto::SoloPrima, "QUADROLDIP1");
        const bool gruppo = applica(Confronto::Gruppo, "QUADROLDIP4");
        bool gruppi[4] = {false, false, false, false};
        for (size_t t = 0; t < std::size(tabelle); ++t) {
            const bool db1 = t == 0, dc13 = t == 2 || t == 3 || t == 4 || t == 6, dd = t == 8;
            if ((dd && ordinale > 1 && soloPrimaDD) || (dc13 && collab))
                continue;
            for (const Voce &v : tabelle[t]) {
                if (!v.campo)
                    continue;
                const QString campo = QString::fromLatin1(v.campo);
                const std::optional<Confronto> propria = regola(tabellaDi(campo), campo);
                if (propria == Confronto::Escluso)
                    continue;
                if (db1 && v.quando == tracciatog::Quando::Primo && ordinale > 1 && soloPrima)
                    continue;
                if (db1 && v.quando == tracciatog::Quando::OgniNonErede && erede && propria == Confronto::NonErede)
                    continue;
                if (v.richiedeGruppo >= 0 && !gruppi[v.richiedeGruppo] && gruppo)
                    continue;
                db::Value vo = valore(o, v.campo);
                const db::Value vr = valore(r, v.campo);
                if (propria == Confronto::DefuntoDelPercettore && erede && trimBlanks(vo.toText()).isEmpty())
                    vo = eredi.value(chiave[0] + QLatin1Char('|') + trimBlanks(chiave[3]));
                const QString so = scritto(vo, v.tipo, v.larghezza, importi);
                if (v.impostaGruppo >= 0 && !so.isEmpty())
                    gruppi[v.impostaGruppo] = true;
                if (!applica(Confronto::ComeScritto, tabellaDi(campo))) {
                    EXPECT_EQ(stored(vo), stored(vr)) << v.campo;
                    continue;
                }
                EXPECT_EQ(so, scritto(vr, v.tipo, v.larghezza, importi)) << v.campo;
                if (!so.isEmpty() && !importoTipo(v.tipo)) {
                    EXPECT_EQ(comeTesto(vo, campo), comeTesto(vr, campo)) << v.campo;
                }
            }
        }
        if (collab)
            continue;
        // Paid months, as DC015 or DC016 carry them.
        auto mesi = [&](const Certificazione &c) {
            using T = tracciatog::Tipo;
            if (scritto(valore(c, "LDIP3_9"), T::ImportoArrotondato, 11, importi).isEmpty() &&
                scritto(valore(c, "LDIP3_10"), T::ImportoArrotondato, 11, importi).isEmpty())
                return QString();
            if (trimBlanks(valore(c, "LDIP3_13").toText()) == QLatin1String("1"))
                return QStringLiteral("15:1");
            const QString m = valore(c, "LDIP3_14").toText();
            QString inv;
            for (int k = 0; k < 12; ++k)
                inv += k < m.size() && m.at(k) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
            return inv.contains(QLatin1Char('1')) ? QStringLiteral("16:") + inv : QString();
        };
        if (applica(Confronto::MesiComeScritti, "QUADROLDIP3")) {
            EXPECT_EQ(mesi(o), mesi(r)) << "mesi";
        } else {
            for (const char *f : {"LDIP3_13", "LDIP3_14"})
                EXPECT_EQ(stored(valore(o, f)), stored(valore(r, f))) << f;
        }
        // Section 2: the rows that write an element, in order.
        auto righe = [&](const Certificazione &c) {
            QStringList out;
            for (int k = 0; k < 4; ++k) {
                QStringList riga;
                bool scrive = false;
                for (const tracciatog::VoceSezione2 &v : tracciatog::kDC2) {
                    const QString campo = QStringLiteral("LDIP3_%1").arg(v.primoCampo + 9 * k);
                    const db::Value x = valore(c, campo.toLatin1().constData());
                    const QString s = scritto(x, v.tipo, 11, importi);
                    scrive = scrive || !s.isEmpty();
                    riga << (s.isEmpty() || importoTipo(v.tipo) ? s : comeTesto(x, campo));
                }
                if (scrive)
                    out << riga.join(QLatin1Char('|'));
            }
            return out;
        };
        if (applica(Confronto::RigheScritte, "QUADROLDIP3")) {
            EXPECT_EQ(righe(o), righe(r)) << "sezione 2";
        } else {
            for (int n = 26; n <= 61; ++n) {
                const QByteArray f = QStringLiteral("LDIP3_%1").arg(n).toLatin1();
                EXPECT_EQ(stored(valore(o, f.constData())), stored(valore(r, f.constData()))) << f.constData();
            }
        }
    }
}

// The registry rows of the random payees, as the table of exceptions
// compares them.
QStringList percettoriDi(db::Database &d, const QStringList &cfp)
{
    QStringList out;
    for (const QString &riga : contenuto(d, QStringLiteral("PERCETTORI")))
        if (cfp.contains(trimBlanks(riga.section(QStringLiteral("CFP="), 1).section(QLatin1Char('|'), 0, 0))))
            out << riga;
    return out;
}

// Every key and fiscal code of the payees and the linked agents put in
// capitals, in one transaction.
void inMaiuscolo(ArchivioDiProva &a)
{
    db::Transaction t(a.db());
    for (const char *sql : {"UPDATE PERCETTORI SET CFP = upper(CFP), PERC_13 = upper(PERC_13)",
                            "UPDATE QUADROLDIP1 SET CFP = upper(CFP)",
                            "UPDATE QUADROLDIP2 SET CFP = upper(CFP), LDIP2_71 = upper(LDIP2_71)",
                            "UPDATE QUADROLDIP3 SET CFP = upper(CFP)", "UPDATE QUADROLDIP4 SET CFP = upper(CFP)",
                            "UPDATE PERCPARCELLE SET CFP = upper(CFP)", "UPDATE QUADROLAUT SET CFP = upper(CFP)",
                            "UPDATE ANAGSOSTITUTI SET CFS = upper(CFS)", "UPDATE QUADROST SET CFS = upper(CFS)"})
        a.db().execute(QString::fromLatin1(sql));
    t.commit();
}

class AndataERitornoCasuale : public ::testing::TestWithParam<std::uint32_t> {};

// Generated in each amount mode, reloaded into an empty archive and
// generated again: the same file byte for byte, and the reloaded archive
// equal to the original but for the exceptions above. The seed is in the
// test's name and in every failure.
TEST_P(AndataERitornoCasuale, UnArchivioCasualeTornaUgualeInEntrambiIModiDegliImporti)
{
    const std::uint32_t seme = GetParam();
    for (const int importi : {0, 1}) {
        QTemporaryDir cartella;
        ArchivioDiProva originale;
        ArchivioCasuale casuale(seme);
        {
            // One commit for the whole archive, not one a row.
            db::Transaction t(originale.db());
            casuale.riempi(originale);
            t.commit();
        }
        // The cover pages count the payees and mark the sections as the
        // reload does.
        for (const auto &[codazi, cfd] : {std::pair{QStringLiteral("001"), PF}, std::pair{QStringLiteral("004"), PG}}) {
            const bool sx = originale.conta("QUADROSX", "CODAZI = ?", {codazi}) > 0;
            originale.db().execute(
                QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = ?, FR_44 = ?, FR_46 = ? WHERE CODAZI = ?"),
                {QString::number(contaCertificazioniDipendenti(originale.db(), codazi, cfd)),
                 QString::number(contaCertificazioniAutonomi(originale.db(), codazi, cfd)),
                 sx ? QStringLiteral("1") : QStringLiteral("0"), codazi});
        }
        const QString primo = cartella.filePath("primo");
        QDir().mkpath(primo);
        const QByteArray file1 = genera(originale, primo, importi);
        ASSERT_FALSE(file1.isEmpty());
        // The reload stores codes in capitals: the file made again after it
        // is the first one byte for byte only when each payee's and agent's
        // module sorts where its code in capitals does, as it does in the
        // same archive with its codes put in capitals. (The original in
        // capitals is then what the reloaded archive is compared with;
        // what the first file carried is checked by the rows it reloads
        // into.)
        if (casuale.inMinuscolo) {
            SCOPED_TRACE("seme " + std::to_string(seme) + ", lo stesso archivio con i codici in maiuscolo");
            inMaiuscolo(originale);
            const QString maiuscolo = cartella.filePath("maiuscolo");
            QDir().mkpath(maiuscolo);
            stessiByte(file1, genera(originale, maiuscolo, importi));
        }
        for (const bool ordineDelFile : {false, true}) {
            SCOPED_TRACE("seme " + std::to_string(seme) + (importi ? ", importi con decimali" : ", importi troncati") +
                         (ordineDelFile ? ", nell'ordine del file" : ", nell'ordine della lista"));
            ArchivioDiProva ricaricato;
            // In the file's order the declarant is reloaded before the
            // company, and the reload would give its new linked company
            // 004, the code this test gives the company: registered first,
            // as an office that keeps its registry of agents would have it.
            // In the list's order the reload registers it.
            // (Before the declaration it is linked to: a row the relations
            // refuse until the reload stores that declaration.)
            if (ordineDelFile && casuale.collegataComeDichiarante)
                scriviFuoriRegola(ricaricato.db(), QStringLiteral("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_4, ASOST_10) "
                                                                  "VALUES ('005', ?, '00000000', '001')"),
                                  {PF});
            ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {primo + QStringLiteral("/MOD77003.001")}, ordineDelFile));
            const QString secondo = cartella.filePath(ordineDelFile ? "terzo" : "secondo");
            QDir().mkpath(secondo);
            stessiByte(file1, genera(ricaricato, secondo, importi));
            confrontaCertificazioni(originale.db(), ricaricato.db(), casuale.percipienti(), importi);
            EXPECT_EQ(percettoriDi(originale.db(), casuale.percipienti()),
                      percettoriDi(ricaricato.db(), casuale.percipienti()));
            for (const char *tabella : {"FRONTESPIZIO", "ANAGSOSTITUTI", "PERCPARCELLE", "QUADROLAUT", "QUADROST", "QUADROSX"}) {
                SCOPED_TRACE(tabella);
                EXPECT_EQ(contenuto(originale.db(), tabella, importi == 0), contenuto(ricaricato.db(), tabella, importi == 0));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Semi, AndataERitornoCasuale,
                         ::testing::Values(1u, 770u, 4242u, 20021231u, 2u, 3u, 5u, 8u, 103u, 117u),
                         [](const ::testing::TestParamInfo<std::uint32_t> &i) { return "seme" + std::to_string(i.param); });

} // namespace
