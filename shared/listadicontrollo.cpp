/*
 * Prints a check listing line by line, opening each page with a heading and keeping a shared count
 * of the lines used on it. inizia has to come first, then rigaPercettore and rigaSeguente for the
 * body, and chiudi last, since it ends the print job. Page breaks depend on that count, which the
 * heading resets. riga only builds a text and prints nothing.
 */
#include "shared/listadicontrollo.h"

#include "shared/numbers.h"

namespace kv {

namespace {

QString largo(const QString &t, int n)
{
    // The last argument also cuts a longer text, so the columns after it never shift.
    return t.leftJustified(n, QLatin1Char(' '), true);
}

} // namespace

ListaDiControllo::ListaDiControllo(Printer &stampante, QString titolo, Ditta azienda, Ditta dichiarante)
    : m_stampante(stampante), m_titolo(std::move(titolo)), m_azienda(std::move(azienda)),
      m_dichiarante(std::move(dichiarante))
{
}

QString ListaDiControllo::separatore()
{
    return QString(99, QLatin1Char('-'));
}

QString ListaDiControllo::riga(const QString &codazi, const QString &cfp, const QString &nome, std::int64_t conteggio)
{
    // The fixed part takes 3 + 1 + 16 + 1 + 45 + 12 = 78 characters, so the count or "Nessuna"
    // starts in column 79.
    QString r = largo(codazi, 3) + QLatin1Char(' ') + largo(trimBlanks(cfp), 16) + QLatin1Char(' ') + largo(nome, 45) +
                QString(12, QLatin1Char(' '));
    if (conteggio == 0)
        return r + QStringLiteral("Nessuna");
    const QString n = QString::number(conteggio);
    // A count that does not fit its columns is not cut to a wrong figure.
    return r + (n.size() > 4 ? QStringLiteral("****") : n.rightJustified(4, QLatin1Char(' ')));
}

void ListaDiControllo::stampa(const QString &riga)
{
    m_stampante.print(riga);
}

void ListaDiControllo::inizia()
{
    m_stampante.setFontName(QStringLiteral("Courier New"));
    m_stampante.setFontSize(9);
    m_stampante.setFontBold(false);
    // intestazione increments before it prints, so zero here gives page 1.
    m_pagina = 0;
    intestazione();
}

void ListaDiControllo::intestazione()
{
    ++m_pagina;
    m_righe = 0;
    stampa(separatore());
    stampa(largo(m_titolo, 85) + QStringLiteral("Pagina ") + QString::number(m_pagina));
    stampa(separatore());
    stampa(QStringLiteral("Azienda        ") + m_azienda.codice + QLatin1Char(' ') + largo(m_azienda.nome, 59) +
           QStringLiteral(" C.F.") + m_azienda.cf);
    m_righe += 4;
    if (m_azienda.cf != m_dichiarante.cf) {
        stampa(separatore());
        stampa(QStringLiteral("Az.Dichiarante ") + m_dichiarante.codice + QLatin1Char(' ') +
               largo(m_dichiarante.nome, 59) + QStringLiteral(" C.F.") + m_dichiarante.cf);
        m_righe += 2;
    }
    stampa(separatore());
    stampa(QStringLiteral("Azi Codice fiscale   Nominativo                                         Numero certificazioni"));
    stampa(separatore());
    // The count is now 7, or 9 with a declarant, which leaves 59 or 57 of the 66 lines for the
    // body.
    m_righe += 3;
}

void ListaDiControllo::rigaPercettore(const QString &riga)
{
    if (m_righe >= kRighePagina) {
        stampa(separatore());
        m_stampante.newPage();
        intestazione();
    }
    stampa(riga);
    ++m_righe;
}

void ListaDiControllo::rigaSeguente(const QString &riga)
{
    stampa(riga);
    ++m_righe;
}

void ListaDiControllo::chiudi(std::int64_t totale)
{
    stampa(separatore());
    // The total is the caller's figure, not a sum of the printed rows.
    stampa(QStringLiteral("Totale certificazioni presenti ") + QString::number(totale));
    stampa(separatore());
    m_stampante.endDoc();
}

} // namespace kv
