// The round trip: an archive covering every section goes out as a
// submission file through the suite's own generation run, comes back into
// an empty archive through the reload, and goes out again: the two files
// are identical byte for byte, and the reloaded archive equals the original
// in every field the file carries.
#include "reload/dichiarazioni.h"
#include "reload/lettura.h"
#include "reload/ricarica.h"

#include "reload/tests/archiviocompleto.h"
#include "shared/catalogoquadroldip.h"
#include "shared/conteggi.h"
#include "shared/tracciatog.h"
#include "submission/codificatore.h"
#include "submission/quadrilavdip.h"
#include "testsupport/fotografia.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <span>

using namespace kv;
using namespace kv::test;

namespace {

// Every row of the tables, field by field, without the fields the file does
// not carry; rows in the order of their keys and contents. With `interi`
// the amounts compare in whole units, as the truncated mode writes them.
QStringList contenuto(db::Database &d, const QString &tabella, const QStringList &esclusi, bool interi = false)
{
    QStringList righe;
    auto q = d.openQuery(QStringLiteral("SELECT * FROM ") + tabella);
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        QStringList r;
        for (int c = 0; c < q->columnCount(); ++c) {
            const QString nome = q->columnName(c);
            if (esclusi.contains(nome, Qt::CaseInsensitive))
                continue;
            const db::Value v = q->field(c);
            QString t = v.toText();
            // Amounts compare as amounts, texts without trailing blanks,
            // digit codes without the zeros the file pads them with, and a
            // field not set alike whether stored empty or as its zeros.
            const bool importoTesto = tabella == QLatin1String("QUADROSX") && nome.startsWith("SX_") && nome.mid(3).toInt() <= 7;
            if (v.isNumber() || (importoTesto && italianNumber(t))) {
                if (auto m = Money::fromText(t)) {
                    if (interi)
                        m = Money::fromCents(m->floorUnits() * 100);
                    t = m->isZero() ? QString() : m->format(QStringLiteral("##########0.00"));
                }
            }
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            static const QRegularExpression cifre(QStringLiteral("^[0-9]+$"));
            if (cifre.match(t).hasMatch()) {
                while (t.startsWith(QLatin1Char('0')))
                    t.remove(0, 1);
            }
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
void ricaricaTutto(ArchivioDiProva &arch, const QStringList &dischi)
{
    arch.aggiungi("ANAFORNMAGNETICO", {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "STUDIO ROSSI"},
                                       {"FORN_25", "11111111111"}});
    ricarica::Caricamento c(arch.db());
    c.inizia();
    for (const QString &disco : dischi) {
        const auto guasto = c.caricaFile(disco);
        ASSERT_FALSE(guasto) << ricarica::messaggioGuasto(QFileInfo(disco).fileName(), *guasto);
    }
    const QStringList righe = ricarica::LISTADARICARICARE(arch.db());
    ASSERT_EQ(righe.size(), 2);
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

    // Fields the file does not carry: the counters, the printed marks, the
    // agents' registry data, the payee's employee code and link of an heir
    // already registered, and the foreign payee's own key.
    const struct {
        const char *tabella;
        QStringList esclusi;
    } tabelle[] = {
        {"FRONTESPIZIO", {"FR_57", "FR_58", "FR_59", "FR_60"}},
        {"ANAGSOSTITUTI", {}},
        {"PERCETTORI", {}},
        {"PERCPARCELLE", {}},
        {"QUADROLDIP1", {"SEQ"}},
        {"QUADROLDIP2", {"SEQ"}},
        {"QUADROLDIP3", {"SEQ"}},
        {"QUADROLDIP4", {"SEQ"}},
        {"QUADROLAUT", {"SEQ"}},
        {"QUADROST", {"SEQ"}},
        {"QUADROSX", {}},
    };
    for (const auto &t : tabelle) {
        SCOPED_TRACE(t.tabella);
        const QStringList a = contenuto(originale.db(), t.tabella, t.esclusi);
        const QStringList b = contenuto(ricaricato.db(), t.tabella, t.esclusi);
        EXPECT_EQ(a.size(), b.size());
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            EXPECT_EQ(a[i], b[i]);
    }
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
        d1 += record(n - 1);
        d2 += record(n - 1);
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
// the certification editor stores it.
class ArchivioCasuale {
public:
    explicit ArchivioCasuale(std::uint32_t seme) : m_rng(seme) {}

    void riempi(ArchivioDiProva &a)
    {
        dichiarazioni(a);
        const struct {
            const char *codazi;
            QString cfd, cfs;
        } aziende[] = {{"001", PF, PF}, {"002", PF, AG1}, {"004", PG, PG}};
        for (const auto &az : aziende) {
            const int n = intero(2, 5);
            for (int i = 0; i < n; ++i) {
                const QString cfp = codiceFiscale();
                const int tipo = intero(0, 5);   // 0 collaborator, 1 deceased with an heir, else employee
                if (tipo == 1) {
                    const QString erede = codiceFiscale();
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
    }

    // The payees this archive added, for the comparison.
    const QStringList &percipienti() const { return m_percipienti; }

private:
    std::mt19937 m_rng;
    QStringList m_percipienti;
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

    void percettore(ArchivioDiProva &a, const char *codazi, const QString &cfp, const char *tipo, const QString &legato,
                    const char *cat)
    {
        a.aggiungi("PERCETTORI", {{"CODAZI", codazi}, {"CFP", cfp}, {"PERC_1", nome(24)}, {"PERC_2", nome(20)},
                                  {"PERC_3", caso(50) ? "M" : "F"}, {"PERC_4", annoPrima(data())},
                                  {"PERC_5", caso(50) ? CITTA40 : nome(40)}, {"PERC_6", lettere(2)},
                                  {"PERC_7", cat}, {"PERC_8", nome(40)}, {"PERC_9", lettere(2)}, {"PERC_10", lettere(1) + cifre(3)},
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

    void certificazioni(ArchivioDiProva &a, const char *codazi, const QString &cfd, const QString &cfs, const QString &cfp,
                        bool collaboratore, const QString &defunto)
    {
        const int n = intero(1, 3);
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
                }
                if (r == 3 && collaboratore)
                    testi[84] = QString::number(intero(1, 5000)) + QStringLiteral(",00");
                // Every certification carries something: the first amount
                // of its second record.
                if (r == 2)
                    testi[1] = QString::number(intero(1, 9999)) + QStringLiteral(",00");
                // An heir's names its deceased payee.
                if (r == 2 && !defunto.isEmpty())
                    testi[71] = defunto;
                QStringList nomi{"CODAZI", "CFD", "CFS", "CFP", "SEQ"};
                db::Params valori{codazi, cfd, cfs, cfp, seq};
                cat.memorizza(testi, [&](const QString &f, const db::Value &v) {
                    nomi << f;
                    valori.push_back(v);
                });
                QStringList segni;
                for (int i = 0; i < nomi.size(); ++i)
                    segni << "?";
                a.db().execute(QStringLiteral("INSERT INTO QUADROLDIP%1 (%2) VALUES (%3)").arg(r).arg(nomi.join(','), segni.join(',')),
                               valori);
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

// Where the reloaded archive may differ from the original: each row names
// the fields and the Part that makes the file leave them out or carry them
// in another form. The comparison below applies them, and nothing else.
const struct {
    const char *campi;
    const char *parte;
    const char *confronto;
} kEccezioni[] = {
    {"SEQ; LDIP1_27, LDIP1_57, LDIP2_37-40, LDIP2_43-47, LDIP2_69, LDIP2_70, LDIP4_67-73", "16.112, 16.113, 16.115",
     "not compared: no element carries them"},
    {"LDIP1 points written with the first certification only, of a later certification", "15.103", "not compared"},
    {"LDIP4 of a later certification of the payee", "15.102, 15.106", "not compared"},
    {"LDIP1_37 of an heir", "15.103", "not compared"},
    {"LDIP3 sections 1-3 and INPDAP of a certification with collaboration amounts", "15.105 step 3", "not compared"},
    {"LDIP4_11, LDIP4_15, LDIP4_19, LDIP4_23 when no amount of the group is written", "15.106", "not compared"},
    {"LDIP3_13, LDIP3_14", "15.105 step b", "compared as the DC015 or DC016 they give"},
    {"every amount", "15.103-15.106, 13.101", "compared as written: whole units in the truncated mode, the amounts "
                                             "the writer rounds rounded in both"},
    {"any field whose value writes no element", "15.103-15.106", "compared as the empty box it stands for"},
    {"LDIP3_26 to LDIP3_61", "15.105 step d", "the ordered list of the rows that write an element"},
    {"digit codes (LDIP3_3, LDIP3_119 ...)", "15.105, 16.114", "compared without the zeros the file pads them with"},
    {"PERC_11 \"C\" of a collaborator", "16.111", "compared as \"D\": the reload never registers collaborators"},
    {"amounts of ST, SX and self-employment", "14.102, 14.103, 14.105", "whole units in the truncated mode"},
};

// The element a value of a given kind writes (its value part, continuation
// elements included), or the empty text when it writes none: the file's
// own form of the value, by the writer's own field writers.
QString scritto(const db::Value &v, tracciatog::Tipo tipo, int larghezza, int importi)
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

bool importoTipo(tracciatog::Tipo t)
{
    using T = tracciatog::Tipo;
    return t == T::Importo || t == T::ImportoConSegno || t == T::ImportoArrotondato || t == T::Aliquota;
}

// A stored value as text: trailing blanks off, a number as a number,
// digits without the zeros the file pads them with.
QString comeTesto(const db::Value &v)
{
    if (v.isNumber())
        return Money::fromDouble(v.toDouble()).format(QStringLiteral("##########0.00"));
    QString t = v.toText();
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    static const QRegularExpression cifre(QStringLiteral("^[0-9]+$"));
    if (cifre.match(t).hasMatch()) {
        while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
            t.remove(0, 1);
    }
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
        auto q = d.openQuery(QStringLiteral("SELECT * FROM QUADROLDIP%1 ORDER BY CODAZI, CFD, CFS, CFP, SEQ").arg(k));
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            if (!cfp.contains(trimBlanks(q->text(QStringLiteral("CFP")))))
                continue;
            const QString p = QStringList{q->text("CODAZI"), trimBlanks(q->text("CFD")), trimBlanks(q->text("CFS")),
                                          trimBlanks(q->text("CFP"))}
                                  .join('|');
            const QString chiave = p + QLatin1Char('|') + q->text("SEQ");
            if (k == 1) {
                perChiave.insert(chiave, out.size());
                out.push_back({p, {}});
            }
            const size_t i = perChiave.value(chiave, size_t(-1));
            if (i == size_t(-1))
                continue;
            for (int c = 0; c < q->columnCount(); ++c)
                out[i].r[size_t(k - 1)].insert(q->columnName(c).toUpper(), q->field(c));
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
    QSet<QString> eredi;
    {
        auto q = orig.openQuery(QStringLiteral("SELECT CODAZI, CFP FROM PERCETTORI WHERE PERC_11 = 'E'"));
        for (q->moveFirst(); !q->eof(); q->moveNext())
            eredi.insert(q->text("CODAZI") + QLatin1Char('|') + trimBlanks(q->text("CFP")));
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
        const bool collab = !collaborazione.isZero();
        bool gruppi[4] = {false, false, false, false};
        for (size_t t = 0; t < std::size(tabelle); ++t) {
            const bool db1 = t == 0, dc13 = t == 2 || t == 3 || t == 4 || t == 6, dd = t == 8;
            if ((dd && ordinale > 1) || (dc13 && collab))
                continue;
            for (const Voce &v : tabelle[t]) {
                if (!v.campo)
                    continue;
                if (db1 && v.quando == tracciatog::Quando::Primo && ordinale > 1)
                    continue;
                if (db1 && v.quando == tracciatog::Quando::OgniNonErede && erede)
                    continue;
                if (v.richiedeGruppo >= 0 && !gruppi[v.richiedeGruppo])
                    continue;
                const db::Value vo = valore(o, v.campo), vr = valore(r, v.campo);
                const QString so = scritto(vo, v.tipo, v.larghezza, importi);
                if (v.impostaGruppo >= 0 && !so.isEmpty())
                    gruppi[v.impostaGruppo] = true;
                EXPECT_EQ(so, scritto(vr, v.tipo, v.larghezza, importi)) << v.campo;
                if (!so.isEmpty() && !importoTipo(v.tipo))
                    EXPECT_EQ(comeTesto(vo), comeTesto(vr)) << v.campo;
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
        EXPECT_EQ(mesi(o), mesi(r)) << "mesi";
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
                    riga << (s.isEmpty() || importoTipo(v.tipo) ? s : comeTesto(x));
                }
                if (scrive)
                    out << riga.join(QLatin1Char('|'));
            }
            return out;
        };
        EXPECT_EQ(righe(o), righe(r)) << "sezione 2";
    }
}

// The registry rows of the random payees, PERC_11 "C" as "D".
QStringList percettoriDi(db::Database &d, const QStringList &cfp)
{
    QStringList out;
    auto q = d.openQuery(QStringLiteral("SELECT * FROM PERCETTORI ORDER BY CODAZI, CFP"));
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        if (!cfp.contains(trimBlanks(q->text(QStringLiteral("CFP")))))
            continue;
        QStringList r;
        for (int c = 0; c < q->columnCount(); ++c) {
            QString t = comeTesto(q->field(c));
            if (q->columnName(c).compare(QLatin1String("PERC_11"), Qt::CaseInsensitive) == 0 && t == u"C")
                t = QStringLiteral("D");
            r << q->columnName(c) + QLatin1Char('=') + t;
        }
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

class AndataERitornoCasuale : public ::testing::TestWithParam<std::uint32_t> {};

// Generated in each amount mode, reloaded into an empty archive and
// generated again: the same file byte for byte, and the reloaded archive
// equal to the original but for the exceptions above. The seed is in the
// test's name and in every failure.
TEST_P(AndataERitornoCasuale, UnArchivioCasualeTornaUgualeInEntrambiIModiDegliImporti)
{
    (void)kEccezioni;
    const std::uint32_t seme = GetParam();
    {
        for (const int importi : {0, 1}) {
            SCOPED_TRACE("seme " + std::to_string(seme) + (importi ? ", importi con decimali" : ", importi troncati"));
            QTemporaryDir cartella;
            ArchivioDiProva originale;
            ArchivioCasuale casuale(seme);
            casuale.riempi(originale);
            // The cover pages count the payees as the reload counts them.
            for (const auto &[codazi, cfd] : {std::pair{QStringLiteral("001"), PF}, std::pair{QStringLiteral("004"), PG}})
                originale.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = ? WHERE CODAZI = ?"),
                                       {QString::number(contaCertificazioniDipendenti(originale.db(), codazi, cfd)), codazi});
            const QString primo = cartella.filePath("primo"), secondo = cartella.filePath("secondo");
            QDir().mkpath(primo);
            QDir().mkpath(secondo);
            const QByteArray file1 = genera(originale, primo, importi);
            ASSERT_FALSE(file1.isEmpty());
            ArchivioDiProva ricaricato;
            ASSERT_NO_FATAL_FAILURE(ricaricaTutto(ricaricato, {primo + QStringLiteral("/MOD77003.001")}));
            const QByteArray file2 = genera(ricaricato, secondo, importi);
            stessiByte(file1, file2);
            confrontaCertificazioni(originale.db(), ricaricato.db(), casuale.percipienti(), importi);
            EXPECT_EQ(percettoriDi(originale.db(), casuale.percipienti()),
                      percettoriDi(ricaricato.db(), casuale.percipienti()));
            for (const char *tabella : {"FRONTESPIZIO", "ANAGSOSTITUTI", "PERCPARCELLE", "QUADROLAUT", "QUADROST", "QUADROSX"}) {
                SCOPED_TRACE(tabella);
                const QStringList esclusi = QString::fromLatin1(tabella) == u"FRONTESPIZIO"
                                                ? QStringList{"FR_57", "FR_58", "FR_59", "FR_60"}
                                            : QString::fromLatin1(tabella).startsWith(u"QUADROL") || tabella == QLatin1String("QUADROST")
                                                ? QStringList{"SEQ"}
                                                : QStringList{};
                EXPECT_EQ(contenuto(originale.db(), tabella, esclusi, importi == 0),
                          contenuto(ricaricato.db(), tabella, esclusi, importi == 0));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Semi, AndataERitornoCasuale, ::testing::Values(1u, 770u, 4242u, 20021231u),
                         [](const ::testing::TestParamInfo<std::uint32_t> &i) { return "seme" + std::to_string(i.param); });

} // namespace
