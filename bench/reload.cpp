// The reload of a submission file, against baselines measured in the same
// run:
//  - staging the first file KVTELSND writes over the 200 declarations of
//    the submission benchmark's archive (records as the suite shapes them,
//    the file filled up to the last declaration it can hold whole),
//    against reading the file in 1900-byte blocks plus as many plain
//    inserts into a temporary table in one transaction, on SQLite's C
//    interface;
//  - reloading a declaration of 2,000 employee-income and 500
//    self-employment certifications and 24 ST rows, against stepping the
//    declaration's staged rows once plus the same rows (the ones the reload
//    wrote, read back) inserted plainly in one transaction, on SQLite's C
//    interface;
//  - and the peak memory of the process while a file of 50,000 records is
//    staged (five elements a record, 250,000 rows).
//
// Each comparison runs in rounds, each between two baselines
// (bench::confronta), first each round and baseline in a process of its own,
// then warm in this one, and prints the median ratios against their targets
// (processor and wall time below 2); the exit code is 2 when a
// line is above its target.
//
//   bench_reload [runs]        (default 9)
#include "comune.h"
#include "grezzo.h"
#include "invio.h"
#include "submission/scrittoriprogramma.h"
#include "shared/elementiprevisti.h"
#include "shared/lettura.h"
#include "reload/ricarica.h"

#include "platform/archive.h"
#include "platform/win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>

using namespace kv;

namespace {

const QString CFD = QStringLiteral("RSSMRA70A01H501U");

QString nuovoArchivio(const QString &dir, const QString &nome)
{
    return bench::copiaModello(QDir(dir).filePath(nome));
}

QString nuovoArchivio(const QTemporaryDir &dir, const QString &nome)
{
    return nuovoArchivio(dir.path(), nome);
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

// The first file the generation writes over `dichiarazioni` declarations of
// the submission benchmark's archive (export, every section), copied to
// `destinazione`: records shaped as the suite's own, a file filled to its
// limit. Returns its records.
int fileGenerato(const QTemporaryDir &dir, const QString &destinazione, int dichiarazioni)
{
    Archivio a;
    a.DBArchivio = db::Database::open(nuovoArchivio(dir, QStringLiteral("INVIO.MDB")));
    const QStringList scelte = bench::riempiArchivio(a.db(), dichiarazioni);
    const QString cartella = dir.filePath(QStringLiteral("invio"));
    QDir().mkpath(cartella);
    bench::Silenzio messaggi;
    std::unique_ptr<invio::ScrittoriRecord> scrittori = invio::creaScrittoriRecord();
    invio::GenerazioneInvio run(a, messaggi, QStringLiteral("bench"), *scrittori);
    const invio::EsitoGenerazione e =
        run.cmdgenera_Click(bench::opzioniEsportazione(scelte, {true, true, true, true, true}, cartella));
    CHIUDIARCHIVIO(a);
    if (!e.completata || e.file.file.isEmpty()) {
        std::fprintf(stderr, "the generation of the file to stage failed\n");
        std::exit(1);
    }
    QFile::remove(destinazione);
    if (!QFile::copy(e.file.file.first(), destinazione))
        std::exit(1);
    return int(QFileInfo(destinazione).size() / 1900);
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

// Progress steps reported by the timed runs, as the window receives them.
std::int64_t passi = 0;

// KVRELOAD's staging of `file` into a fresh archive in `dir`, timed; `righe`
// receives the rows staged.
bench::Tempi staging(const QString &dir, const QString &file, std::int64_t *righe = nullptr)
{
    auto db = db::Database::open(nuovoArchivio(dir, "STAGE.MDB"));
    ricarica::Caricamento c(*db);
    // The window follows the progress: so does the run timed here.
    c.avanzamento = [&](std::int64_t, std::int64_t) { ++passi; };
    const bench::Tempi t = bench::misura([&] {
        c.inizia();
        if (c.caricaFile(file))
            std::exit(1);
    });
    if (righe)
        *righe = db->scalar("SELECT COUNT(*) FROM SUPPMAGNETICO").toInt();
    return t;
}

// The floor of the staging, on SQLite's C interface: the file read in
// blocks and `righe` rows of its 24-character elements, in the order they
// stand, inserted plainly into a temporary table of the same columns, in
// one transaction with one prepared statement.
bench::Tempi baseStaging(const QString &dir, const QString &file, std::int64_t righe)
{
    const bench::grezzo::Handle h(nuovoArchivio(dir, "BASE.MDB"), true);
    h.esegui("CREATE TEMP TABLE PROVA (CODAZI TEXT, CFD TEXT, CFS TEXT, CFP TEXT, SEQ TEXT, CAMPO TEXT, SERVIZIO TEXT)");
    return bench::misura([&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        h.esegui("BEGIN");
        sqlite3_stmt *ins = h.prepara("INSERT INTO PROVA VALUES (?, ?, ?, ?, ?, ?, ?)");
        const QByteArray cfd = CFD.toLatin1();
        std::int64_t n = 0;
        char b[1900];
        while (n < righe) {
            if (f.read(b, sizeof b) < qint64(sizeof b)) {
                f.seek(0);
                continue;
            }
            // The elements of the record, up to the first one left blank.
            for (int k = 0; k < 75 && n < righe; ++k) {
                const char *e = b + 89 + 24 * k;
                if (std::memcmp(e, "        ", 8) == 0)
                    break;
                sqlite3_bind_text(ins, 1, "", 0, SQLITE_STATIC);
                sqlite3_bind_text(ins, 2, cfd.constData(), int(cfd.size()), SQLITE_STATIC);
                sqlite3_bind_text(ins, 3, cfd.constData(), int(cfd.size()), SQLITE_STATIC);
                sqlite3_bind_text(ins, 4, "PRC", 3, SQLITE_STATIC);
                sqlite3_bind_text(ins, 5, "0000000000000001", 16, SQLITE_STATIC);
                sqlite3_bind_text(ins, 6, e, 24, SQLITE_STATIC);
                const QByteArray servizio = QByteArray::number(qlonglong(n++));
                sqlite3_bind_text(ins, 7, servizio.constData(), int(servizio.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(ins) != SQLITE_DONE)
                    std::exit(1);
                sqlite3_reset(ins);
            }
        }
        sqlite3_finalize(ins);
        h.esegui("COMMIT");
    });
}

ricarica::OpzioniRicarica opzioniRicarica()
{
    ricarica::OpzioniRicarica o;
    o.cfd = CFD;
    o.codazi = "001";
    o.descrizione = CFD;
    return o;
}

// KVRELOAD's reload of the declaration of `file` into a fresh archive in
// `dir` (the file staged first, not timed), timed; `archivio` receives the
// archive's path.
bench::Tempi ricaricaDichiarazione(const QString &dir, const QString &file, QString *archivio = nullptr)
{
    const QString percorso = nuovoArchivio(dir, "RELOAD.MDB");
    if (archivio)
        *archivio = percorso;
    auto db = db::Database::open(percorso);
    ricarica::Caricamento c(*db);
    c.inizia();
    c.caricaFile(file);
    ricarica::RicaricaDichiarazione run(*db, opzioniRicarica());
    run.avanzamento = [&](int, int) { ++passi; };
    ricarica::EsitoRicarica e;
    const bench::Tempi t = bench::misura([&] { e = run.esegui(); });
    if (e.certificazioni != 2500) {
        std::printf("unexpected: %d certifications\n", e.certificazioni);
        std::exit(1);
    }
    return t;
}

const QStringList kTabelleRicaricate{"FRONTESPIZIO", "QUADROST",     "PERCETTORI", "QUADROLDIP1", "QUADROLDIP2",
                                     "QUADROLDIP3",  "QUADROLDIP4", "PERCPARCELLE", "QUADROLAUT"};

// The floor of the reload, on SQLite's C interface: the declaration's
// staged rows (copied, before the clock starts, into a temporary table of
// the floor's own handle) stepped once, and the very rows the reload wrote
// (read from the archive `riferimento` a reload filled) inserted plainly in
// one transaction, one prepared statement a table.
bench::Tempi baseRicarica(const QString &dir, const QString &file, const QString &riferimento)
{
    std::vector<RigheTabella> scritte;
    {
        auto r = db::Database::open(riferimento);
        scritte = leggiRighe(*r, kTabelleRicaricate);
    }
    const QString archivio = nuovoArchivio(dir, "BASE.MDB");
    std::vector<db::Params> staged;
    {
        auto d = db::Database::open(archivio);
        ricarica::Caricamento c(*d);
        c.inizia();
        c.caricaFile(file);
        auto q = d->openCursor("SELECT CFS, CFP, SEQ, CAMPO FROM SUPPMAGNETICO WHERE CFD = ? ORDER BY rowid", {CFD});
        while (q->next())
            staged.push_back({q->field(0), q->field(1), q->field(2), q->field(3)});
    }
    const bench::grezzo::Handle h(archivio, true);
    h.esegui("CREATE TEMP TABLE PROVA (CFS TEXT, CFP TEXT, SEQ TEXT, CAMPO TEXT)");
    h.esegui("BEGIN");
    sqlite3_stmt *copia = h.prepara("INSERT INTO PROVA VALUES (?, ?, ?, ?)");
    for (const db::Params &p : staged)
        bench::grezzo::scrivi(copia, p);
    sqlite3_finalize(copia);
    h.esegui("COMMIT");
    return bench::misura([&] {
        if (bench::grezzo::leggi(h, "SELECT CFS, CFP, SEQ, CAMPO FROM PROVA ORDER BY rowid") == 0)
            std::exit(1);
        h.esegui("BEGIN");
        for (const RigheTabella &r : scritte) {
            QStringList segni;
            for (qsizetype i = 0; i < r.colonne.size(); ++i)
                segni << QStringLiteral("?");
            sqlite3_stmt *ins = h.prepara(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(r.tabella, r.colonne.join(QStringLiteral(", ")),
                                                   segni.join(QStringLiteral(", ")))
                                              .toUtf8());
            for (const db::Params &p : r.righe)
                bench::grezzo::scrivi(ins, p);
            sqlite3_finalize(ins);
        }
        h.esegui("COMMIT");
    });
}

// A round in a process of its own: --giro <kind> <folder> <file> <more>.
int giroIsolato(char **argv)
{
    const QByteArray tipo = argv[2];
    const QString dir = QString::fromLocal8Bit(argv[3]), file = QString::fromLocal8Bit(argv[4]),
                  altro = QString::fromLocal8Bit(argv[5]);
    if (tipo == "staging")
        return bench::riportaGiro(staging(dir, file));
    if (tipo == "basestaging")
        return bench::riportaGiro(baseStaging(dir, file, altro.toLongLong()));
    if (tipo == "reload")
        return bench::riportaGiro(ricaricaDichiarazione(dir, file));
    return bench::riportaGiro(baseRicarica(dir, file, altro));
}

bench::Tempi inProcesso(const char *tipo, const QString &dir, const QString &file, const QString &altro)
{
    return bench::giroInProcesso({QStringLiteral("--giro"), QString::fromLatin1(tipo), dir, file, altro});
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QCoreApplication app(argc, argv);
    kv::bench::cifreConIlPunto();
    if (argc == 6 && QByteArray(argv[1]) == "--giro")
        return giroIsolato(argv);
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

    // The largest file KVTELSND writes: the first of a generation of 200
    // declarations, records as the suite shapes them.
    const QString fileMassimo = dir.filePath("MOD77003.001");
    const int record = fileGenerato(dir, fileMassimo, 200);
    std::int64_t righe = 0;
    staging(dir.path(), fileMassimo, &righe); // the rows the baseline inserts
    std::printf("staging of a generated file of %d records (%lld rows, %.1f elements a record)\n", record,
                (long long)righe, double(righe) / record);
    // First the run a user gets, the first of its process, each round and
    // each baseline in a process of its own; then warm rounds.
    const QString conteggio = QString::number(righe);
    const bench::Confronto csPrimo = bench::confronta(
        runs, [&] { return inProcesso("staging", dir.path(), fileMassimo, QString()); },
        [&] { return inProcesso("basestaging", dir.path(), fileMassimo, conteggio); });
    std::printf("warm rounds in one process:\n");
    const bench::Confronto cs = bench::confronta(
        runs, [&] { return staging(dir.path(), fileMassimo); }, [&] { return baseStaging(dir.path(), fileMassimo, righe); });
    std::printf("staging: %.0f records/s, baseline %.0f records/s (medians of the warm rounds)\n",
                record / bench::mediana(cs.run), record / bench::mediana(cs.base));
    std::printf("baseline: the file read in blocks, as many plain inserts into a temporary table\n");
    bool ok = bench::riepiloga("staging, first run of a fresh process", csPrimo, 2);
    ok = bench::riepiloga("staging, warm rounds", cs, 2) && ok;

    const QString fileDich = dir.filePath("MOD77003.002");
    fileDichiarazione(fileDich);
    // The rows the baseline inserts: those of a reload, kept in its archive.
    const QString riferimento = dir.filePath("RIFERIMENTO.MDB");
    {
        QString archivio;
        ricaricaDichiarazione(dir.path(), fileDich, &archivio);
        QFile::remove(riferimento);
        QFile::rename(archivio, riferimento);
    }
    const bench::Confronto crPrimo = bench::confronta(
        runs, [&] { return inProcesso("reload", dir.path(), fileDich, QString()); },
        [&] { return inProcesso("basereload", dir.path(), fileDich, riferimento); });
    std::printf("warm rounds in one process:\n");
    const bench::Confronto cr = bench::confronta(
        runs, [&] { return ricaricaDichiarazione(dir.path(), fileDich); },
        [&] { return baseRicarica(dir.path(), fileDich, riferimento); });
    std::printf("reload of 2000 + 500 certifications and 24 ST rows: %.0f certifications/s, baseline %.0f "
                "certifications/s (medians of the warm rounds)\n",
                2500 / bench::mediana(cr.run), 2500 / bench::mediana(cr.base));
    std::printf("baseline: the declaration's staged rows stepped once, the rows the reload wrote inserted plainly in one "
                "transaction, on the SQLite C interface\n");
    ok = bench::riepiloga("reload, first run of a fresh process", crPrimo, 2) && ok;
    ok = bench::riepiloga("reload, warm rounds", cr, 2) && ok;
    return ok ? 0 : 2;
}
