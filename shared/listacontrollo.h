#pragma once
// The printed check listings of the certification programs (employee
// income, self-employment, payments): plain lines in Courier New 9 on one
// print job, a page heading of 7 lines (9 when the company chosen is not the
// declarant), a new page once 66 lines are counted before an entry line, and
// the closing total. Each program gives its title, column heading and
// entry lines.
#include "platform/printer.h"

#include <QString>

namespace kv {

// What the heading names: the texts as the window's header labels hold
// them (each may begin with a blank; they are trimmed here).
struct IntestazioneListaControllo {
    QString titolo;           // padded to 85, then "Pagina " and the page number
    QString colonne;          // the column heading
    QString codiceAzienda, nomeAzienda, cfAzienda;
    QString codiceDichiarante, nomeDichiarante, cfDichiarante;
};

class ListaControllo {
public:
    static constexpr int kRighePagina = 66;
    static const QString kSeparatore;   // 99 "-"

    ListaControllo(Printer &stampante, IntestazioneListaControllo intestazione);

    // Sets the font and prints the first heading.
    void inizia();
    // An entry line: after a full page (66 lines counted) a separator, a
    // new page and the heading come first.
    void voce(const QString &riga);
    // A line that stays with the entry above it (a note): never a page break.
    void seguito(const QString &riga);
    // Separator, "<testo><totale>", separator; the job is sent.
    void chiudi(const QString &testoTotale, std::int64_t totale);

    int pagina() const { return m_pagina; }
    int righe() const { return m_righe; }
    // A count right-aligned in four columns; a wider one prints "****".
    static QString quattro(std::int64_t n);

    // "Azienda        " / "Az.Dichiarante " lines of the heading.
    static QString rigaDitta(const QString &testa, const QString &codice, const QString &nome, const QString &cf);

private:
    void intestazione();
    Printer &m_stampante;
    IntestazioneListaControllo m_intestazione;
    int m_pagina = 0;
    int m_righe = 0;
};

} // namespace kv
