#pragma once
// A small archive for one test: a copy of the template in a temporary
// folder, opened into an Archivio, with helpers that add the rows a case
// needs and read back what was stored. A program's tests build their own
// row helpers on top of these.
#include "platform/archive.h"
#include "platform/archiverelations.h"
#include "shared/archivio.h"
#include "testsupport/integrita.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <ostream>
#include <utility>

#include <unistd.h>

// Texts in the failure messages of the tests.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kv::test {

// A text of a test case, from its UTF-8 literal.
inline QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// The file of an archive to start a case from (see ArchivioPreparato).
struct CopiaDi {
    QString modello;
};

// The archives a case wrote outside their rules on purpose (by path: the
// handle may be another workstation's): the archive they leave is not
// checked at the end of the case.
inline std::set<QString> &archiviFuoriRegola()
{
    static std::set<QString> a;
    return a;
}

// Rows of a shape the archive's relations refuse (a row without the row
// it hangs on, as an older release or another tool left it), written on
// purpose by a case that must start from such an archive: the handle
// writes them with its relations off, in one commit, until commit() or
// the end of the block, then turns them on again. Every other write of a
// case, and every program's, runs under the relations.
class RigheFuoriRegola {
public:
    explicit RigheFuoriRegola(db::Database &d)
        : m_d(d), m_libere(d.transactionDepth() == 0 && d.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() == 1)
    {
        if (m_libere)
            m_d.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        archiviFuoriRegola().insert(m_d.path());
        m_t = std::make_unique<db::Transaction>(m_d);
    }
    ~RigheFuoriRegola()
    {
        m_t.reset();
        riaccendi();
    }
    void commit()
    {
        m_t->commit();
        m_t.reset();
        riaccendi();
    }
    RigheFuoriRegola(const RigheFuoriRegola &) = delete;
    RigheFuoriRegola &operator=(const RigheFuoriRegola &) = delete;

private:
    void riaccendi()
    {
        if (!m_libere)
            return;
        m_libere = false;
        try {
            m_d.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (...) {
        }
    }
    db::Database &m_d;
    bool m_libere;
    std::unique_ptr<db::Transaction> m_t;
};

// One statement of a shape the archive's relations refuse, written as
// RigheFuoriRegola writes (a row's parent deleted or rekeyed under it, as
// another tool could).
inline void scriviFuoriRegola(db::Database &d, const QString &sql, const db::Params &valori = {})
{
    RigheFuoriRegola fuori(d);
    d.execute(sql, valori);
    fuori.commit();
}

// A handle that writes without the archive's relations from now on, for a
// case that shows what a writer alone leaves or plays a tool that ignores
// them (every handle opens with them on).
inline void senzaRelazioni(db::Database &d)
{
    d.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    archiviFuoriRegola().insert(d.path());
}

// Another handle on the archive at `percorso` that writes without the
// archive's relations: a tool that ignores them, or another workstation's
// older program.
inline std::unique_ptr<db::Database> altraSenzaRelazioni(const QString &percorso)
{
    auto d = db::Database::open(percorso);
    senzaRelazioni(*d);
    return d;
}

// A case writes a row's parents first, or all its rows in one transaction
// (checked at its commit), or says where it writes a broken shape
// (RigheFuoriRegola, scriviFuoriRegola, senzaRelazioni,
// altraSenzaRelazioni).
class ArchivioDiProva {
public:
    ArchivioDiProva() : ArchivioDiProva(CopiaDi{QStringLiteral(KV_TEMPLATE_PATH)}) {}
    // A copy of an archive filled before, in a temporary folder of its own.
    explicit ArchivioDiProva(const CopiaDi &copia)
    {
        m_percorso = m_dir.filePath(QStringLiteral("SKVPORTA.MDB"));
        QFile::copy(copia.modello, m_percorso);
        QFile::setPermissions(m_percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        archivio.DBArchivio = db::Database::open(m_percorso);
        m_integraAllInizio = integra();
    }
    // An archive that is already there (one a program process uses).
    explicit ArchivioDiProva(const QString &percorsoEsistente) : m_percorso(percorsoEsistente)
    {
        archivio.DBArchivio = db::Database::open(m_percorso);
        m_integraAllInizio = integra();
    }
    // Whatever a case under the relations wrote, the archive it leaves is
    // whole: the integrity query and the engine's own check of every
    // relation find nothing, unless the case started from a broken archive
    // or wrote one on purpose (RigheFuoriRegola, senzaRelazioni,
    // altraSenzaRelazioni, a row aggiungi() wrote before its parent).
    ~ArchivioDiProva()
    {
        if (m_integraAllInizio && !archiviFuoriRegola().count(m_percorso) && archivio.DBArchivio &&
            archivio.DBArchivio->isOpen() && archivio.DBArchivio->transactionDepth() == 0 && conRegole()) {
            try {
                QStringList difetti = difettiIntegrita(db());
                auto q = db().openQuery(QStringLiteral("SELECT \"table\", rowid, parent FROM pragma_foreign_key_check"));
                for (q->moveFirst(); !q->eof(); q->moveNext())
                    difetti << QStringLiteral("%1 senza %3: riga %2")
                                   .arg(q->field(0).toText(), q->field(1).toText(), q->field(2).toText());
                EXPECT_EQ(difetti, QStringList()) << "the archive the case leaves, " << m_percorso.toStdString();
            } catch (const db::DbError &) {
                // Held by a program a case left running: nothing to read.
            }
        }
        archiviFuoriRegola().erase(m_percorso);
        CHIUDIARCHIVIO(archivio);
    }

    db::Database &db() { return *archivio.DBArchivio; }
    QString percorso() const { return m_percorso; }
    QString cartella() const { return m_dir.path(); }

    using Campi = std::initializer_list<std::pair<const char *, db::Value>>;

    // Adds one row with the given fields, then those of `altri` (a row
    // helper passes the key fields first and the case's own fields after).
    void aggiungi(const QString &tabella, Campi campi, Campi altri = {})
    {
        QStringList nomi, segni;
        db::Params valori;
        for (Campi elenco : {campi, altri}) {
            for (const auto &[nome, valore] : elenco) {
                nomi << QString::fromLatin1(nome);
                segni << QStringLiteral("?");
                valori.push_back(valore);
            }
        }
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, nomi.join(','), segni.join(','));
        // Under the relations, as every program writes: a row before its
        // parent is refused (a fixture writes its parents first, or all its
        // rows in one transaction, or says where it writes a broken shape).
        db().execute(sql, valori);
    }

    // Rows of a table matching a condition with bound values.
    std::int64_t conta(const QString &tabella, const QString &condizione = QString(), const db::Params &valori = {})
    {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabella;
        if (!condizione.isEmpty())
            sql += QStringLiteral(" WHERE ") + condizione;
        return db().scalar(sql, valori).toInt();
    }

    // One field of the row matching a condition (null when there is none).
    db::Value campo(const QString &tabella, const QString &nomeCampo, const QString &condizione,
                    const db::Params &valori = {})
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(nomeCampo, tabella, condizione), valori);
    }

    Archivio archivio;

private:
    bool conRegole()
    {
        try {
            return db().scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() == 1;
        } catch (const db::DbError &) {
            return false;
        }
    }
    bool integra()
    {
        try {
            return difettiIntegrita(db()).isEmpty() &&
                   db().scalar(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check")).toInt() == 0;
        } catch (const db::DbError &) {
            return false;   // no archive of the suite's (a damaged file a case starts from)
        }
    }
    QTemporaryDir m_dir;
    QString m_percorso;
    bool m_integraAllInizio = false;
};

// An archive filled once for a whole test program, whose cases each start
// from a copy of its file (ArchivioDiProva(CopiaDi{preparato.percorso()}))
// instead of adding the same rows anew, each row its own synced commit:
//
//   static const ArchivioPreparato preparato([](ArchivioDiProva &a) { ... });
//
// `riempi` adds its rows in one transaction; the archive is closed before
// any copy is taken.
class ArchivioPreparato {
public:
    explicit ArchivioPreparato(const std::function<void(ArchivioDiProva &)> &riempi)
    {
        m_dir.setAutoRemove(false);
        m_percorso = m_dir.filePath(QStringLiteral("SKVPORTA.MDB"));
        ArchivioDiProva a;
        {
            db::Transaction tr(a.db());
            riempi(a);
            tr.commit();
        }
        CHIUDIARCHIVIO(a.archivio);
        QFile::copy(a.percorso(), m_percorso);
    }
    // Removed by the process that made it, never by a forked child.
    ~ArchivioPreparato()
    {
        if (getpid() == m_processo)
            m_dir.remove();
    }
    QString percorso() const { return m_percorso; }
    CopiaDi copia() const { return CopiaDi{m_percorso}; }

private:
    pid_t m_processo = getpid();
    QTemporaryDir m_dir;
    QString m_percorso;
};

} // namespace kv::test
