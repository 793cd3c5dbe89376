#pragma once
// The ways a return is not yet to be sent, printed or balanced after a
// repair or an upgrade, each made on a return of a test archive, with the
// words its refusal names it by: a parent made again and still named
// "DA COMPLETARE" (cover page, linked company, payee, fee payee), and the
// mark of a repair not yet reviewed.
#include "platform/archive.h"
#include "platform/archiverelations.h"

#include <QString>
#include <vector>

namespace kv::test {

struct DaCompletare {
    const char *nome;
    void (*rendi)(db::Database &db, const QString &codazi, const QString &cfd);
    const char *atteso;   // what the refusal says of the return (%1: its company code)
    QString attesoPer(const QString &codazi) const { return QString::fromUtf8(atteso).replace(QStringLiteral("%1"), codazi); }
};

inline const std::vector<DaCompletare> &casiDaCompletare()
{
    static const std::vector<DaCompletare> casi = {
        {"frontespizio",
         [](db::Database &db, const QString &codazi, const QString &cfd) {
             db.execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_3 = 'DA COMPLETARE', FR_14 = NULL WHERE CODAZI = ?1 AND CFD = ?2"),
                        {codazi, cfd});
         },
         "frontespizio da completare"},
        {"sostituto",
         [](db::Database &db, const QString &codazi, const QString &) {
             db.execute(QStringLiteral("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES ('777', '07777777777', "
                                       "'DA COMPLETARE', ?1)"),
                        {codazi});
         },
         "sostituti da completare: ditta 777 codice fiscale 07777777777"},
        {"percettore",
         [](db::Database &db, const QString &codazi, const QString &) {
             db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1) VALUES (?1, 'RFTPRC70A01H501Z', 'DA COMPLETARE')"),
                        {codazi});
         },
         "percettori da completare: ditta %1 codice fiscale RFTPRC70A01H501Z"},
        {"percipiente",
         [](db::Database &db, const QString &codazi, const QString &cfd) {
             db::Transaction t(db);
             db.execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES ('RFTPRC70A01H501Y', 'DA COMPLETARE')"));
             db.execute(QStringLiteral("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?1, ?2, ?2, 'RFTPRC70A01H501Y', 999)"),
                        {codazi, cfd});
             t.commit();
         },
         "percipienti da completare: codice fiscale RFTPRC70A01H501Y"},
        {"riparazione",
         [](db::Database &db, const QString &codazi, const QString &cfd) { db::markForReview(db, {{codazi, cfd}}); },
         "dopo la riparazione dell'archivio puo' aver perso dati: controllarla e memorizzare di nuovo il suo frontespizio"},
    };
    return casi;
}

} // namespace kv::test
