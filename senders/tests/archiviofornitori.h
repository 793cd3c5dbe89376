#pragma once
// The test archive with the senders a case needs.
#include "testsupport/archiviodiprova.h"

namespace kv::test {

class ArchivioFornitori : public ArchivioDiProva {
public:
    // A sender with its code, its kind and a few fields.
    void fornitore(const QString &codice, const QString &tipo, Campi altri = {})
    {
        aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", codice}, {"FORN_1", tipo}}, altri);
    }

    // One field of a stored sender (null when the sender is missing).
    using ArchivioDiProva::campo;
    db::Value campo(const QString &codice, const char *nome)
    {
        return campo(QStringLiteral("ANAFORNMAGNETICO"), QLatin1String(nome), QStringLiteral("CODFORNITORE = ?"), {codice});
    }

    std::int64_t fornitori() { return conta(QStringLiteral("ANAFORNMAGNETICO")); }
};

} // namespace kv::test
