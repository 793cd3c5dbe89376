#pragma once
// The printed check listing of the certification programs: plain lines in
// Courier New 9 on pages of 66 counted lines. Each page starts with the
// heading (title and page number, the company chosen and, for a linked
// company, its declarant, then the column headings); the payee lines follow
// and the listing ends with the total of certifications.
#include "platform/printer.h"

#include <QString>
#include <optional>

namespace kv {

class ListaDiControllo {
public:
    // One company of the heading: code, name and fiscal code, trimmed.
    struct Ditta {
        QString codice, nome, cf;
    };
    static constexpr int kRighePagina = 66;

    // `titolo` is the listing's own title ("Lista di controllo
    // n.certificazioni presenti - quadro lavoro autonomo"); `dichiarante`
    // is printed under the company when the company is a linked one (its
    // fiscal code differs from the declarant's).
    ListaDiControllo(Printer &stampante, QString titolo, Ditta azienda, Ditta dichiarante);

    // Sets the font and prints the heading of page 1.
    void inizia();
    // A payee line: a new page first when the page is full.
    void rigaPercettore(const QString &riga);
    // A line that stays on the page of the line above it (a note).
    void rigaSeguente(const QString &riga);
    // The closing lines with the total and the end of the job.
    void chiudi(std::int64_t totale);

    int pagina() const { return m_pagina; }
    int righe() const { return m_righe; }

    // "----..." (99).
    static QString separatore();
    // The payee line: code, fiscal code in 16, name in 45, 12 blanks, the
    // count right-aligned in 4 ("****" when wider), or "Nessuna" for 0.
    static QString riga(const QString &codazi, const QString &cfp, const QString &nome, std::int64_t conteggio);

private:
    void intestazione();
    void stampa(const QString &riga);

    Printer &m_stampante;
    QString m_titolo;
    Ditta m_azienda, m_dichiarante;
    int m_pagina = 0;
    int m_righe = 0;
};

} // namespace kv
