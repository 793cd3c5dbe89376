#pragma once
// The test archive with the cover pages a case needs.
#include "testsupport/archiviodiprova.h"

namespace kv::test {

class ArchivioFrontespizi : public ArchivioDiProva {
public:
    // A cover page with its key and a few fields.
    void frontespizio(const QString &codazi, const QString &cfd, Campi altri = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}}, altri);
    }
};

} // namespace kv::test
