/*
 * Prints a paged listing on a single print job, with one line counter deciding where pages break.
 * The calls run in order: inizia, then voce and seguito for the body, then chiudi, which ends the
 * job. The heading restarts the counter with its own lines, so they take room from the entries.
 */
#include "shared/listacontrollo.h"

#include "shared/numbers.h"

namespace kv {

const QString ListaControllo::kSeparatore = QString(99, QLatin1Char('-'));

ListaControllo::ListaControllo(Printer &stampante, IntestazioneListaControllo intestazione)
    : m_stampante(stampante), m_intestazione(std::move(intestazione))
{
}

QString ListaControllo::quattro(std::int64_t n)
{
    // The sign counts as a character: 9999 fits, while 10000 and -1000 both become asterisks.
    const QString t = QString::number(n);
    return t.size() > 4 ? QStringLiteral("****") : t.rightJustified(4, QLatin1Char(' '));
}

QString ListaControllo::rigaDitta(const QString &testa, const QString &codice, const QString &nome, const QString &cf)
{
    // The name is cut as well as padded to 59, so a long one cannot shift the tax code.
    return testa + trimBlanks(codice) + QLatin1Char(' ') + trimBlanks(nome).leftJustified(59, QLatin1Char(' '), true)
        + QStringLiteral(" C.F.") + trimBlanks(cf);
}

void ListaControllo::inizia()
{
    m_stampante.setFontName(QStringLiteral("Courier New"));
    m_stampante.setFontSize(9);
    m_stampante.setFontBold(false);
    intestazione();
}

void ListaControllo::intestazione()
{
    const IntestazioneListaControllo &i = m_intestazione;
    ++m_pagina;
    m_righe = 0;
    m_stampante.print(kSeparatore);
    m_stampante.print(i.titolo.leftJustified(85, QLatin1Char(' ')) + QStringLiteral("Pagina ") + QString::number(m_pagina));
    m_stampante.print(kSeparatore);
    m_stampante.print(rigaDitta(QStringLiteral("Azienda        "), i.codiceAzienda, i.nomeAzienda, i.cfAzienda));
    // Compared trimmed, so a leading blank in one label does not add the second company line.
    const bool dichiarante = trimBlanks(i.cfAzienda) != trimBlanks(i.cfDichiarante);
    if (dichiarante) {
        m_stampante.print(kSeparatore);
        m_stampante.print(rigaDitta(QStringLiteral("Az.Dichiarante "), i.codiceDichiarante, i.nomeDichiarante,
                                    i.cfDichiarante));
    }
    m_stampante.print(kSeparatore);
    m_stampante.print(i.colonne);
    m_stampante.print(kSeparatore);
    m_righe += dichiarante ? 9 : 7;
}

void ListaControllo::voce(const QString &riga)
{
    // The count can already be past 66 here, because seguito adds lines without testing it.
    if (m_righe >= kRighePagina) {
        m_stampante.print(kSeparatore);
        m_stampante.newPage();
        intestazione();
    }
    m_stampante.print(riga);
    ++m_righe;
}

void ListaControllo::seguito(const QString &riga)
{
    m_stampante.print(riga);
    ++m_righe;
}

void ListaControllo::chiudi(const QString &testoTotale, std::int64_t totale)
{
    m_stampante.print(kSeparatore);
    m_stampante.print(testoTotale + QString::number(totale));
    m_stampante.print(kSeparatore);
    m_stampante.endDoc();
}

} // namespace kv
