#pragma once
// A small archive for one test: a copy of the template in a temporary
// folder, opened into an Archivio, with helpers that add the rows a case
// needs and read back what was stored. A program's tests build their own
// row helpers on top of these.
#include "platform/archive.h"
#include "shared/archivio.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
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

// A case's starting rows written together in one commit, as an archive from
// before may hold them (only the rows the case needs, in its own order):
// the archive's relations are off for the handle until commit() or the end
// of the block. The programs a case then runs write with them on.
class RigheDiProva {
public:
    explicit RigheDiProva(db::Database &d)
        : m_d(d), m_libere(d.transactionDepth() == 0 && d.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() == 1)
    {
        if (m_libere)
            m_d.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        m_t = std::make_unique<db::Transaction>(m_d);
    }
    ~RigheDiProva()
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
    RigheDiProva(const RigheDiProva &) = delete;
    RigheDiProva &operator=(const RigheDiProva &) = delete;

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
        senzaRegole();
    }
    // A case's archive stands for one as it was found, with only the rows
    // the case needs: its own handle writes without the archive's
    // relations, which regoleAttive() turns on again for a case that
    // asserts them. Every other handle (a program's process, another
    // workstation's handle) keeps them on.
    void regoleAttive() { db().execute(QStringLiteral("PRAGMA foreign_keys = ON")); }
    void senzaRegole() { db().execute(QStringLiteral("PRAGMA foreign_keys = OFF")); }
    // An archive that is already there (one a program process uses).
    explicit ArchivioDiProva(const QString &percorsoEsistente) : m_percorso(percorsoEsistente)
    {
        archivio.DBArchivio = db::Database::open(m_percorso);
        senzaRegole();
    }
    ~ArchivioDiProva() { CHIUDIARCHIVIO(archivio); }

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
        // A case's starting rows stand for an archive as it was found, in
        // the order the case lists them and with only the rows it needs:
        // written one by one outside a transaction they skip the archive's
        // relations (inside one, they are checked at its commit, as every
        // program's writes always are).
        const bool libere =
            db().transactionDepth() == 0 && db().scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() == 1;
        if (libere)
            db().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        try {
            db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, nomi.join(','), segni.join(',')),
                         valori);
        } catch (...) {
            if (libere)
                db().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            throw;
        }
        if (libere)
            db().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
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
    QTemporaryDir m_dir;
    QString m_percorso;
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
