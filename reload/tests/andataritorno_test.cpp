// The round trip: an archive covering every section goes out as a
// submission file through the suite's own generation run, comes back into
// an empty archive through the reload, and goes out again: the two files
// are identical byte for byte, and the reloaded archive equals the original
// in every field the file carries.
#include "reload/dichiarazioni.h"
#include "reload/lettura.h"
#include "reload/ricarica.h"

#include "reload/tests/archiviocompleto.h"
#include "testsupport/fotografia.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Every row of the tables, field by field, without the fields the file does
// not carry; rows in the order of their keys and contents.
QStringList contenuto(db::Database &d, const QString &tabella, const QStringList &esclusi)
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
                if (const auto m = Money::fromText(t))
                    t = m->isZero() ? QString() : m->format(QStringLiteral("##########0.00"));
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
    EXPECT_EQ(file1.size(), file2.size());
    if (file1 != file2) {
        const QList<QByteArray> r1 = file1.split('\n'), r2 = file2.split('\n');
        for (int i = 0; i < std::min(r1.size(), r2.size()); ++i)
            if (r1[i] != r2[i]) {
                ADD_FAILURE() << "record " << i + 1 << "\n" << r1[i].toStdString() << "\n" << r2[i].toStdString();
                break;
            }
    }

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

} // namespace
