#pragma once
// The test archive of the merge: an absorbing company and the branches a
// case needs, with their payees, certifications, ST and SX rows and agents.
#include "testsupport/archiviodiprova.h"
#include "testsupport/fotografia.h"

namespace kv::test {

class ArchivioAccorpamento : public ArchivioDiProva {
public:
    void frontespizio(const QString &codazi, const QString &cfd, Campi altri = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}}, altri);
    }
    // A company that is not a natural person, with its denomination.
    void societa(const QString &codazi, const QString &cfd, const QString &denominazione, Campi altri = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"),
                 {{"CODAZI", codazi}, {"CFD", cfd}, {"FR_3", denominazione}, {"FR_14", QString()}}, altri);
    }
    void percettore(const QString &codazi, const QString &cfp, Campi altri = {})
    {
        aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", codazi}, {"CFP", cfp}}, altri);
    }
    void sostituto(const QString &codazi, const QString &cfs, const QString &collegata)
    {
        aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", codazi}, {"CFS", cfs}, {"ASOST_10", collegata}});
    }
    // An employee-income certification in all four of its tables.
    void certificazioneDip(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp)
    {
        const std::int64_t seq = ++m_seq;
        db::Transaction tr(db());
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            aggiungi(QString::fromLatin1(t),
                     {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}});
        tr.commit();
    }
    // A self-employment certification, its fee payee registered when the
    // case has not (the registry is one for all declarations).
    void certificazioneAut(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp)
    {
        db().execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP) SELECT ?1 WHERE NOT EXISTS "
                                    "(SELECT 1 FROM PERCPARCELLE WHERE CFP = ?1)"),
                     {cfp});
        aggiungi(QStringLiteral("QUADROLAUT"),
                 {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", ++m_seq}});
    }
    void rigoST(const QString &codazi, const QString &cfd, const QString &cfs)
    {
        aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"SEQ", ++m_seq}});
    }
    void rigoSX(const QString &codazi, const QString &cfd, const QString &seq, Campi importi = {})
    {
        aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", codazi}, {"CFD", cfd}, {"SEQ", seq}}, importi);
    }
    // The 31 rows the summary program creates, every field "0".
    void quadroSXCompleto(const QString &codazi, const QString &cfd)
    {
        db::Transaction tr(db());
        for (int i = 1; i <= 31; ++i)
            rigoSX(codazi, cfd, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                   {{"SX_1", "0"}, {"SX_2", "0"}, {"SX_3", "0"}, {"SX_4", "0"}, {"SX_5", "0"}, {"SX_6", "0"},
                    {"SX_7", "0"}, {"SX_8", "0"}, {"SX_9", "0"}, {"SX_10", "0"}});
        tr.commit();
    }
    QString sx(const QString &codazi, const QString &cfd, const QString &seq, const char *campo)
    {
        return campo_(QStringLiteral("QUADROSX"), campo, QStringLiteral("CODAZI = ? AND CFD = ? AND SEQ = ?"),
                      {codazi, cfd, seq});
    }
    QString fr(const QString &codazi, const QString &cfd, const char *campo)
    {
        return campo_(QStringLiteral("FRONTESPIZIO"), campo, QStringLiteral("CODAZI = ? AND CFD = ?"), {codazi, cfd});
    }

private:
    QString campo_(const QString &tabella, const char *nome, const QString &condizione, const db::Params &valori)
    {
        const db::Value v = campo(tabella, QString::fromLatin1(nome), condizione, valori);
        return v.isNull() ? QStringLiteral("<null>") : v.toText();
    }
    std::int64_t m_seq = 0;
};

} // namespace kv::test
