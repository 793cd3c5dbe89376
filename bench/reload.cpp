// The reload of a submission file, against baselines measured in the same
// run:
//  - staging a file of 7,892 records (the most a file holds) full of G
//    elements, against reading the file in 1900-byte blocks plus as many
//    plain inserts into a temporary table in one transaction;
//  - reloading a declaration of 2,000 employee-income and 500
//    self-employment certifications and 24 ST rows, against reading the
//    declaration's staged rows once plus the same rows (the ones the reload
//    wrote, read back) inserted plainly in one transaction;
//  - and the peak memory of the process while a file of 50,000 records is
//    staged (five elements a record, 250,000 rows).
//
// Each comparison runs in rounds, each between two baselines
// (bench::confronta), and prints the median ratio, the processor-time ratio
// and its target (below 2).
//
//   bench_reload [runs]        (default 9)
#include "comune.h"
#include "reload/lettura.h"
#include "reload/ricarica.h"

#include "platform/archive.h"
#include "platform/win1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kv;

namespace {

const QString CFD = QStringLiteral("RSSMRA70A01H501U");

QString nuovoArchivio(const QTemporaryDir &dir, const QString &nome)
{
    return bench::copiaModello(dir.filePath(nome));
}

QString el(const QString &codice, const QString &valore, bool numero = false)
{
    return codice + (numero ? valore.rightJustified(16, ' ') : valore.leftJustified(16, ' '));
}

// Writes records one at a time, so that the file costs no memory.
class Scrittore {
public:
    explicit Scrittore(const QString &p) : m_f(p) { m_f.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    void record(const QString &r)
    {
        m_f.write(*codificaWin1252(r.leftJustified(1898, ' ')) + "\r\n");
        ++m_n;
        if (const qsizetype k = QStringLiteral("BEFGH").indexOf(r.left(1)); k >= 0)
            ++m_conti[k];
    }
    // Record Z with the counts of the records written.
    void Z()
    {
        QString z = QStringLiteral("Z") + QString(14, ' ');
        for (int c : m_conti)
            z += QString::number(c).rightJustified(9, '0');
        record(z);
    }
    void elementi(QChar tipo, int modulo, const QString &cfp, const QStringList &e)
    {
        record(QString(tipo) + CFD + QString::number(modulo).rightJustified(8, '0') + "    " + cfp.leftJustified(16, ' ') +
               QString(28, ' ') + "00000000000     " + e.join(QString()));
    }
    int n() const { return m_n; }

private:
    QFile m_f;
    int m_n = 0;
    int m_conti[5] = {0, 0, 0, 0, 0};
};

// The first points of rigo 001 of quadro DB the layout of records G defines.
const QStringList &puntiDB()
{
    static const QStringList punti = [] {
        QStringList c;
        for (int n = 1; n <= 999 && c.size() < 75; ++n) {
            const QString codice = QStringLiteral("DB001") + QString::number(n).rightJustified(3, QChar('0'));
            if (ricarica::elementoPrevisto(QChar('G'), codice))
                c << codice;
        }
        return c;
    }();
    return punti;
}

// A file of `records` records G, `elementi` elements each: one payee a record.
void fileG(const QString &p, int records, int elementi = 75)
{
    Scrittore s(p);
    s.record("A");
    for (int i = 0; i < records - 2; ++i) {
        QStringList e;
        for (int k = 0; k < elementi; ++k)
            e << el(puntiDB().at(k % puntiDB().size()), QString::number(k + 1), true);
        s.elementi('G', i + 1, QStringLiteral("PRC%1X").arg(i, 12, 10, QChar('0')), e);
    }
    s.Z();
}

// A declaration of 2,000 employee-income certifications (two per payee),
// 500 self-employment certifications and 24 ST rows.
void fileDichiarazione(const QString &p)
{
    Scrittore s(p);
    s.record("A");
    QString b = QString(1898, ' ');
    b[0] = 'B';
    b.replace(1, 16, CFD);
    b.replace(156, 16, QStringLiteral("SOCIETA DI PROVA"));
    s.record(b);
    QStringList st;
    for (int r = 0; r < 24; ++r) {
        const QString rigo = QString::number(2 + r % 12).rightJustified(3, '0');
        st << el("ST" + rigo + "001", QStringLiteral("%1").arg(r % 12 + 1, 2, 10, QChar('0')) + "2002")
           << el("ST" + rigo + "002", "1000", true) << el("ST" + rigo + "009", "1001");
        if (st.size() >= 72) {
            s.elementi('E', 1, QString(), st);
            st.clear();
        }
    }
    if (!st.isEmpty())
        s.elementi('E', 1, QString(), st);
    for (int i = 0; i < 1000; ++i) {
        const QString cfp = QStringLiteral("DIP%1X").arg(i, 12, 10, QChar('0'));
        QStringList e{el("DA001001", cfp), el("DA001002", "COGNOME"), el("DA001003", "NOME"), el("DA001005", "01011970", true)};
        for (int rigo = 1; rigo <= 2; ++rigo) {
            const QString r = QString::number(rigo).rightJustified(3, '0');
            for (int c : {1, 2, 4, 10, 11, 12, 13, 14, 15, 16})
                e << el("DB" + r + QString::number(c).rightJustified(3, '0'), "1234,56", true);
            for (int c = 11; c <= 15; ++c)
                e << el("DC" + r + QString::number(c).rightJustified(3, '0'), "1", true);
        }
        s.elementi('G', i + 1, cfp, e);
    }
    for (int i = 0; i < 500; ++i) {
        const QString cfp = QStringLiteral("AUT%1X").arg(i, 12, 10, QChar('0'));
        s.elementi('H', i + 1, cfp,
                   {el("AU001002", "COGNOME"), el("AU001003", "NOME"), el("AU001016", "A"), el("AU001017", "2002", true),
                    el("AU001019", "1500", true), el("AU001022", "1500", true), el("AU001023", "300", true)});
    }
    s.Z();
}

// Rows of the archive's tables, read back as they are stored.
struct RigheTabella {
    QString tabella;
    QStringList colonne;
    std::vector<db::Params> righe;
};

std::vector<RigheTabella> leggiRighe(db::Database &d, const QStringList &tabelle)
{
    std::vector<RigheTabella> tutte;
    for (const QString &t : tabelle) {
        RigheTabella r{t, {}, {}};
        auto q = d.openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
        for (int c = 0; c < q->columnCount(); ++c)
            r.colonne << q->columnName(c);
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            db::Params p;
            for (int c = 0; c < q->columnCount(); ++c)
                p.push_back(q->field(c));
            r.righe.push_back(std::move(p));
        }
        tutte.push_back(std::move(r));
    }
    return tutte;
}

long piccoMemoriaKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    const int runs = bench::giri(argc, argv, 9);
    QTemporaryDir dir;

    // Peak memory first, before anything else has grown the process.
    {
        const QString p = dir.filePath("GRANDE.001");
        fileG(p, 50000, 5);
        auto db = db::Database::open(nuovoArchivio(dir, "MEM.MDB"));
        const long prima = piccoMemoriaKb();
        ricarica::Caricamento c(*db);
        c.inizia();
        const double s = bench::misura([&] { c.caricaFile(p); }).secondi;
        std::printf("staging of 50000 records: %.2f s, peak memory %ld kB (before the staging %ld kB)\n", s,
                    piccoMemoriaKb(), prima);
        QFile::remove(p);
    }

    // Progress steps reported by the timed runs, as the window receives them.
    std::int64_t passi = 0;
    const QString fileMassimo = dir.filePath("MOD77003.001");
    fileG(fileMassimo, 7892);
    std::int64_t righe = 0;
    const auto staging = [&] {
        auto db = db::Database::open(nuovoArchivio(dir, "STAGE.MDB"));
        ricarica::Caricamento c(*db);
        // The window follows the progress: so does the run timed here.
        c.avanzamento = [&](std::int64_t, std::int64_t) { ++passi; };
        const bench::Tempi t = bench::misura([&] {
            c.inizia();
            if (c.caricaFile(fileMassimo))
                std::exit(1);
        });
        righe = db->scalar("SELECT COUNT(*) FROM SUPPMAGNETICO").toInt();
        return t;
    };
    // The floor: the file read in blocks and as many rows inserted plainly
    // into a temporary table of the same columns, in one transaction.
    const auto baseStaging = [&] {
        auto db = db::Database::open(nuovoArchivio(dir, "BASE.MDB"));
        db->execute("CREATE TEMP TABLE PROVA (CODAZI TEXT, CFD TEXT, CFS TEXT, CFP TEXT, SEQ TEXT, CAMPO TEXT, "
                    "SERVIZIO TEXT)");
        return bench::misura([&] {
            QFile f(fileMassimo);
            f.open(QIODevice::ReadOnly);
            db::Transaction t(*db);
            auto ins = db->prepareStatement("INSERT INTO PROVA VALUES (?, ?, ?, ?, ?, ?, ?)");
            std::int64_t n = 0;
            while (n < righe) {
                const QByteArray b = f.read(1900);
                if (b.isEmpty())
                    f.seek(0);
                for (int k = 0; k < 75 && n < righe; ++k, ++n)
                    ins->execute({QString(), CFD, CFD, "PRC", "0000000000000001",
                                  QString::fromLatin1(b.mid(89 + 24 * k, 24)), QString::number(n)});
            }
            t.commit();
        });
    };
    staging(); // the rows the baseline inserts
    std::printf("staging of 7892 records (%lld rows)\n", (long long)righe);
    const bench::Confronto cs = bench::confronta(runs, staging, baseStaging);
    std::printf("staging: %.0f records/s, baseline %.0f records/s (medians)\n", 7892 / bench::mediana(cs.run),
                7892 / bench::mediana(cs.base));
    std::printf("baseline: the file read in blocks, as many plain inserts into a temporary table\n");
    bench::riepiloga("staging", cs, 2);

    const QString fileDich = dir.filePath("MOD77003.002");
    fileDichiarazione(fileDich);
    std::vector<RigheTabella> scritte;
    const auto ricarica = [&] {
        auto db = db::Database::open(nuovoArchivio(dir, "RELOAD.MDB"));
        ricarica::Caricamento c(*db);
        c.inizia();
        c.caricaFile(fileDich);
        ricarica::OpzioniRicarica o;
        o.cfd = CFD;
        o.codazi = "001";
        o.descrizione = CFD;
        ricarica::RicaricaDichiarazione run(*db, o);
        run.avanzamento = [&](int, int) { ++passi; };
        ricarica::EsitoRicarica e;
        const bench::Tempi t = bench::misura([&] { e = run.esegui(); });
        if (e.certificazioni != 2500) {
            std::printf("unexpected: %d certifications\n", e.certificazioni);
            std::exit(1);
        }
        if (scritte.empty())
            scritte = leggiRighe(*db, {"FRONTESPIZIO", "QUADROST", "PERCETTORI", "QUADROLDIP1", "QUADROLDIP2",
                                       "QUADROLDIP3", "QUADROLDIP4", "PERCPARCELLE", "QUADROLAUT"});
        return t;
    };
    // The floor: the declaration's staged rows read once through a forward
    // cursor, as the reload reads them, and the very rows the reload wrote
    // inserted plainly in one transaction.
    const auto baseRicarica = [&] {
        auto db2 = db::Database::open(nuovoArchivio(dir, "BASE.MDB"));
        ricarica::Caricamento c(*db2);
        c.inizia();
        c.caricaFile(fileDich);
        return bench::misura([&] {
            if (bench::leggiRighe(*db2, "SELECT CFS, CFP, SEQ, CAMPO FROM SUPPMAGNETICO WHERE CFD = ? ORDER BY rowid",
                                  {CFD}) == 0)
                std::exit(1);
            db::Transaction t(*db2);
            for (const RigheTabella &r : scritte) {
                auto ins = db2->prepareInsert(r.tabella, r.colonne);
                for (const db::Params &p : r.righe)
                    ins->execute(p);
            }
            t.commit();
        });
    };
    ricarica(); // the rows the baseline inserts
    const bench::Confronto cr = bench::confronta(runs, ricarica, baseRicarica);
    std::printf("reload of 2000 + 500 certifications and 24 ST rows: %.0f certifications/s, baseline %.0f "
                "certifications/s (medians)\n",
                2500 / bench::mediana(cr.run), 2500 / bench::mediana(cr.base));
    std::printf("baseline: the declaration's staged rows read once, the rows the reload wrote inserted plainly in one "
                "transaction\n");
    bench::riepiloga("reload", cr, 2);
    return 0;
}
