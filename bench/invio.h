#pragma once
// What the two submission benchmarks share: the options of an export run,
// the timed run and the baseline (the same rows read once, the same bytes
// written once).
#include "comune.h"
#include "platform/archive.h"
#include "submission/generazione.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace kv::bench {

// An export run (no sender checks) with truncated amounts over `dichiarazioni`
// and the ticked sections, writing into `cartella`.
inline invio::OpzioniGenerazione opzioniEsportazione(const QStringList &dichiarazioni,
                                                      const std::array<bool, 5> &sezioni, const QString &cartella)
{
    invio::OpzioniGenerazione o;
    o.List2 = dichiarazioni;
    o.Check1 = sezioni;
    o.importi = 0;
    o.mittente.FlagEsportazione = 1;
    o.mittente.TipoFornitore = QStringLiteral("00");
    o.PercorsoScarico = cartella + QLatin1Char('/');
    return o;
}

struct Generazione {
    invio::EsitoGenerazione esito;
    double secondi = 0;
    double processore = 0;   // processor seconds of the run
    std::int64_t record = 0; // records of the declarations, A and Z left out
};

inline Generazione generaMisurando(invio::GenerazioneInvio &run, const invio::OpzioniGenerazione &o)
{
    Generazione g;
    QElapsedTimer t;
    const double cpu = secondiProcessore();
    t.start();
    g.esito = run.cmdgenera_Click(o);
    g.secondi = t.nsecsElapsed() / 1e9;
    g.processore = secondiProcessore() - cpu;
    for (std::int64_t n : run.stato().NumRecordDichiarazione)
        g.record += n;
    return g;
}

// Reads every row of `tabelle` once, through a forward cursor or through a
// buffered record set, and writes as many 1898-character lines as the run
// wrote (its records, and A and Z of each file) into `file`. Returns the
// seconds it took; `letti` counts the characters read, `processore` (when
// given) receives the processor seconds.
inline double baseline(db::Database &db, std::initializer_list<const char *> tabelle, bool cursore,
                       const Generazione &g, const QString &file, std::int64_t &letti, double *processore = nullptr)
{
    QElapsedTimer orologio;
    const double cpu = secondiProcessore();
    orologio.start();
    for (const char *tabella : tabelle) {
        const QString sql = QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(tabella));
        if (cursore) {
            auto q = db.openCursor(sql);
            while (q->next())
                for (int i = 0; i < q->columnCount(); ++i)
                    letti += q->field(i).toText().size();
        } else {
            auto q = db.openQuery(sql);
            for (; !q->eof(); q->moveNext())
                for (int i = 0; i < q->columnCount(); ++i)
                    letti += q->field(i).toText().size();
        }
    }
    // The lines written about a megabyte a call, as the raw floor writes
    // them: a write a line through a small buffer would pad the baseline.
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    constexpr std::int64_t kRighe = 512;
    const QByteArray righe = (QByteArray(1898, 'X') + "\r\n").repeated(kRighe);
    for (std::int64_t i = g.record + 2 * g.esito.file.file.size(); i > 0; i -= kRighe)
        f.write(righe.constData(), std::min(i, kRighe) * 1900);
    f.close();
    if (processore)
        *processore = secondiProcessore() - cpu;
    return orologio.nsecsElapsed() / 1e9;
}

// The company code of declaration k (from 1) of the archive riempiArchivio
// builds: three digits up to 999, a letter and two letters or digits beyond.
inline QString codiceAzienda(int k)
{
    if (k <= 999)
        return QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
    // A letter first, so that no code of digits comes back.
    return QChar(QLatin1Char(char('A' + (k - 1000) / 1296))) +
           QString::number((k - 1000) % 1296, 36).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The declarant of declaration k (from 1) of the same archive.
inline QString codiceDichiarante(int k)
{
    return QStringLiteral("CFDICH%1XXXXXXX").arg(k, 3, 10, QLatin1Char('0')).left(16);
}

// Fills the archive with `dichiarazioni` declarations, each with 50
// employee-income and 20 self-employment certifications, 24 ST rows and the
// 31 rows of section SX, all in one transaction. Returns the selection of
// a run over all of them, one line each.
inline QStringList riempiArchivio(db::Database &db, int dichiarazioni)
{
    QStringList List2;
    const auto CF = codiceDichiarante;
    db::Transaction t(db);
    for (int p = 0; p < 20; ++p)
        db.execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1, APARC_2, APARC_4, APARC_7, APARC_8) "
                                  "VALUES (?1, ?2, 'MARIO', '19700101', 'BOLOGNA', 'BO')"),
                   {QStringLiteral("PROFESSIONISTA%1").arg(p, 2, 10, QLatin1Char('0')),
                    QStringLiteral("ROSSI %1").arg(p)});
    for (int k = 1; k <= dichiarazioni; ++k) {
        const QString codazi = codiceAzienda(k);
        const QString cfd = CF(k);
        // The payee counts of the certifications below: 50 employees, 20 fee payees.
        db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3, FR_10, FR_11, FR_55, FR_43, FR_44) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, '50', '20')"),
                   {codazi, cfd, QStringLiteral("AZIENDA DI PROVA %1 SPA").arg(k), QStringLiteral("VIA ROMA %1").arg(k),
                    QStringLiteral("BOLOGNA"), QStringLiteral("0")});
        List2 << codazi + QLatin1Char(' ') + cfd + QStringLiteral(" AZIENDA DI PROVA");
        for (int r = 0; r < 24; ++r)
            db.execute(QStringLiteral("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_1, ST_2, ST_3, ST_4, ST_7, ST_8, ST_10) "
                                      "VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
                       {codazi, cfd, k * 100 + r, QStringLiteral("%1").arg(r % 12 + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("2003"),
                        1234.56 + r, 100.0 * r, 12.5, QStringLiteral("1001"), QStringLiteral("A"), QStringLiteral("2003")});
        // Section SX: its 31 rows, two amounts each, and a mark.
        for (int r = 1; r <= 31; ++r)
            db.execute(QStringLiteral("INSERT INTO QUADROSX (CODAZI, CFD, SEQ, SX_1, SX_2, SX_7, SX_9) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                       {codazi, cfd, QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0')),
                        r == 1 ? db::Value(QStringLiteral("500")) : db::Value(),
                        QStringLiteral("%1,50").arg(100 + r), QStringLiteral("%1").arg(r),
                        r == 1 ? db::Value(QStringLiteral("1")) : db::Value()});
        for (int p = 0; p < 50; ++p) {
            const QString cfp = QStringLiteral("PERCETTORE%1").arg(p, 6, 10, QLatin1Char('0'));
            db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_2, PERC_3, PERC_4, PERC_5, PERC_11) "
                                      "VALUES (?1, ?2, 'VERDI', 'GIUSEPPE', 'M', '19750303', 'ROMA', 'D')"),
                       {codazi, cfp});
            db.execute(QStringLiteral("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ, LDIP1_1, LDIP1_2, LDIP1_3, LDIP1_4, "
                                      "LDIP1_5, LDIP1_6, LDIP1_7, LDIP1_8, LDIP1_9, LDIP1_10, LDIP1_11, LDIP1_12) "
                                      "VALUES (?1, ?2, ?2, ?3, ?4, 25000.5, 1200, 300.25, 45, 5000, 10, 20, 30, 40, 50, 60, 70)"),
                       {codazi, cfd, cfp, k * 1000 + p});
            for (const char *tabella : {"QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
                db.execute(QStringLiteral("INSERT INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?1, ?2, ?2, ?3, ?4)")
                               .arg(QLatin1String(tabella)),
                           {codazi, cfd, cfp, k * 1000 + p});
        }
        for (int p = 0; p < 20; ++p)
            db.execute(QStringLiteral("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_1, LAUT_2, LAUT_3, LAUT_4, "
                                      "LAUT_7, LAUT_8) VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, 1500.5, 1500.5, 300.1)"),
                       {codazi, cfd, QStringLiteral("PROFESSIONISTA%1").arg(p, 2, 10, QLatin1Char('0')), k * 1000 + p,
                        QStringLiteral("A"), QStringLiteral("2003"), QStringLiteral("1")});
    }
    t.commit();
    return List2;
}

} // namespace kv::bench
