#pragma once
// The test archives of the recovery: the current archive and, beside it,
// the previous year's "SKVPRIOR.MDB", a copy of the template filled through
// a handle of its own that is closed before the program opens the file.
#include "recovery/recupero.h"
#include "testsupport/archiviodiprova.h"
#include "testsupport/fotografia.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace kv::test {

// Makes the file at `percorso` one this process may not read: its read
// permission taken away or, for the superuser, who reads any file, the file
// replaced by a link to a kernel setting that only takes writes. False when
// neither can be had (the case is then skipped).
inline bool rendiIlleggibile(const QString &percorso)
{
    if (geteuid() != 0)
        return QFile::setPermissions(percorso, QFileDevice::WriteOwner);
    const QString soloScrittura = QStringLiteral("/proc/sys/vm/drop_caches");
    QFile prova(soloScrittura);
    if (!QFileInfo(soloScrittura).isFile() || prova.open(QIODevice::ReadOnly))
        return false;
    QFile::remove(percorso);
    return QFile::link(soloScrittura, percorso);
}

class ArchivioRecupero : public ArchivioDiProva {
public:
    ArchivioRecupero()
    {
        m_precedente = QDir(cartella()).filePath(kArchivioPrecedente);
        QFile::copy(QStringLiteral(KV_TEMPLATE_PATH), m_precedente);
        QFile::setPermissions(m_precedente, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QString percorsoPrecedente() const { return m_precedente; }

    // Runs statements on the previous year's archive through a handle that
    // is closed at once.
    void sulPrecedente(const QStringList &istruzioni)
    {
        auto d = db::Database::open(m_precedente);
        for (const QString &s : istruzioni)
            d->execute(s);
    }
    // Adds one row to a table of the previous year's archive.
    void precedente(const QString &tabella, Campi campi)
    {
        auto d = db::Database::open(m_precedente);
        QStringList nomi, segni;
        db::Params valori;
        for (const auto &[nome, valore] : campi) {
            nomi << QString::fromLatin1(nome);
            segni << QStringLiteral("?");
            valori.push_back(valore);
        }
        d->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, nomi.join(','), segni.join(',')), valori);
    }
    void fornitorePrecedente(const QString &codice, const QString &tipo, Campi altri = {})
    {
        precedente(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", codice}, {"FORN_1", tipo}});
        for (const auto &[nome, valore] : altri)
            aggiornaPrecedente(QStringLiteral("ANAFORNMAGNETICO"), QStringLiteral("CODFORNITORE"), codice,
                                                  nome, valore);
    }
    void percettorePrecedente(const QString &cfp, const QString &cognome, const QString &nome, Campi altri = {})
    {
        precedente(QStringLiteral("PERCPARCELLE"), {{"CFP", cfp}, {"APARC_1", cognome}, {"APARC_2", nome}});
        for (const auto &[campo, valore] : altri)
            aggiornaPrecedente(QStringLiteral("PERCPARCELLE"), QStringLiteral("CFP"), cfp, campo, valore);
    }

    // The previous year's file, byte for byte.
    QByteArray byteDelPrecedente() const
    {
        QFile f(m_precedente);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    void aggiornaPrecedente(const QString &tabella, const QString &chiave, const QString &valoreChiave, const char *campo,
                            const db::Value &valore)
    {
        auto d = db::Database::open(m_precedente);
        d->execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(tabella, QString::fromLatin1(campo), chiave),
                   {valore, valoreChiave});
    }

    QString m_precedente;
};

} // namespace kv::test
