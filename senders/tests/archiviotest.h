#pragma once
// A small archive for one test: a copy of the template in a temporary
// folder, opened into an Archivio, with helpers that add the senders a case
// needs and read back what was stored.
#include "platform/archive.h"
#include "shared/archivio.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <ostream>
#include <utility>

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

class ArchivioDiProva {
public:
    ArchivioDiProva()
    {
        m_percorso = m_dir.filePath(QStringLiteral("SKVPORTA.MDB"));
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), m_percorso);
        QFile::setPermissions(m_percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        archivio.DBArchivio = db::Database::open(m_percorso);
    }
    ~ArchivioDiProva() { CHIUDIARCHIVIO(archivio); }

    db::Database &db() { return *archivio.DBArchivio; }
    QString percorso() const { return m_percorso; }

    using Campi = std::initializer_list<std::pair<const char *, db::Value>>;

    // A sender with its code, its kind and a few fields.
    void fornitore(const QString &codice, const QString &tipo, Campi altri = {})
    {
        QStringList nomi{QStringLiteral("CODFORNITORE"), QStringLiteral("FORN_1")};
        QStringList segni{QStringLiteral("?"), QStringLiteral("?")};
        db::Params valori{codice, tipo};
        for (const auto &[nome, valore] : altri) {
            nomi << QString::fromLatin1(nome);
            segni << QStringLiteral("?");
            valori.push_back(valore);
        }
        db().execute(QStringLiteral("INSERT INTO ANAFORNMAGNETICO (%1) VALUES (%2)").arg(nomi.join(','), segni.join(',')),
                     valori);
    }

    // One field of a stored sender (null when the sender is missing).
    db::Value campo(const QString &codice, const char *nome)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM ANAFORNMAGNETICO WHERE CODFORNITORE = ?").arg(QLatin1String(nome)),
                           {codice});
    }

    std::int64_t fornitori()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ANAFORNMAGNETICO")).toInt();
    }

    Archivio archivio;

private:
    QTemporaryDir m_dir;
    QString m_percorso;
};

} // namespace kv::test
