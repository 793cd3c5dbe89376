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
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    const QByteArray riga = QByteArray(1898, 'X') + "\r\n";
    for (std::int64_t i = 0; i < g.record + 2 * g.esito.file.file.size(); ++i)
        f.write(riga);
    f.flush();
    f.close();
    if (processore)
        *processore = secondiProcessore() - cpu;
    return orologio.nsecsElapsed() / 1e9;
}

} // namespace kv::bench
