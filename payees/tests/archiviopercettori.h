/*
 * Seeds a test archive with rows for one case, passing each row's columns on to the base class's
 * `aggiungi` and any further ones through `altri`. The tests put a declaration in first, then the
 * linked companies and payees under its company code, then the certifications that hang on those
 * payees. Both kinds of certification draw their SEQ from one counter, so several for the same
 * payee keep distinct keys. The counting and reading helpers then look at the same tables to show
 * what a cascade moved or removed.
 */
#pragma once
// The test archive with the declarations, linked companies, payees and
// certifications a case needs.
#include "testsupport/archiviodiprova.h"

namespace kv::test {

class ArchivioPercettori : public ArchivioDiProva {
public:
    void frontespizio(const QString &codazi, const QString &cfd, Campi altri = {})
    {
        aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}}, altri);
    }
    // ASOST_10 holds the declarant's company code, which ties the company to its declaration:
    // ("010", "01234567890", "001") hangs 010 on 001.
    void sostituto(const QString &codazi, const QString &cfs, const QString &dichiarante, Campi altri = {})
    {
        aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", codazi}, {"CFS", cfs}, {"ASOST_10", dichiarante}}, altri);
    }
    // A payee of a type, with its names (and, for an heir, its deceased).
    void percettore(const QString &codazi, const QString &cfp, const db::Value &tipo, const QString &cognome,
                    const QString &nome, const QString &deceduto = QString(), Campi altri = {})
    {
        // The type is a db::Value and not a text, so a case can also store a payee without one.
        aggiungi(QStringLiteral("PERCETTORI"),
                 {{"CODAZI", codazi},
                  {"CFP", cfp},
                  {"PERC_11", tipo},
                  {"PERC_1", cognome},
                  {"PERC_2", nome},
                  {"PERC_13", deceduto}},
                 altri);
    }
    // One employee-income certification: its four rows.
    void certificazione(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp,
                        const QString &deceduto = QString())
    {
        ++m_seq;
        aggiungi(QStringLiteral("QUADROLDIP1"),
                 {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", m_seq}, {"LDIP1_37", deceduto}});
        // The three further rows repeat the key and SEQ of the first; the deceased's code stands
        // in QUADROLDIP1 alone.
        for (const char *t : {"QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            aggiungi(QLatin1String(t), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", m_seq}});
    }
    // A self-employment certification.
    void parcella(const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp)
    {
        ++m_seq;
        aggiungi(QStringLiteral("QUADROLAUT"),
                 {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", m_seq}});
    }

    // Rows of the four certification tables of a payee in a company.
    std::int64_t certificazioni(const QString &codazi, const QString &cfp)
    {
        // Counts rows, not certifications, and under whatever return: two certifications give 8.
        std::int64_t n = 0;
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
            n += conta(QLatin1String(t), QStringLiteral("CODAZI = ? AND CFP = ?"), {codazi, cfp});
        return n;
    }
    bool esiste(const QString &codazi, const QString &cfp)
    {
        return conta(QStringLiteral("PERCETTORI"), QStringLiteral("CODAZI = ? AND CFP = ?"), {codazi, cfp}) > 0;
    }
    using ArchivioDiProva::campo;
    // The using-declaration above is needed: this overload would otherwise hide the inherited
    // ones, and the call in its own body would not compile.
    db::Value campo(const QString &codazi, const QString &cfp, const char *nome)
    {
        return campo(QStringLiteral("PERCETTORI"), QLatin1String(nome), QStringLiteral("CODAZI = ? AND CFP = ?"),
                     {codazi, cfp});
    }

private:
    int m_seq = 0;
};

} // namespace kv::test
