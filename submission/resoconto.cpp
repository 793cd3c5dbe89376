/*
 * Lays out and prints the summary in one pass over the voci, in the order given. A file's heading
 * is printed when its name differs from the last one, so the rows of one file must stand next to
 * each other or the heading comes again. Page breaks rest on the line count that riga keeps and
 * testata restarts; the printer is not asked how much room is left.
 */
#include "resoconto.h"

#include <QFileInfo>

namespace kv::invio {

namespace {

const QString kTrattini = QString(80, QLatin1Char('-'));
// The 61 blanks put F at column 62, over the first character of v.quadri when v.riga is 60
// characters wide (60 plus the separating blank).
const QString kLegenda = QString(61, QLatin1Char(' ')) + QStringLiteral("F D A T X");
constexpr int kRighePagina = 65;

class Stampa {
public:
    Stampa(Printer &p, const DatiResoconto &d) : m_p(p), m_d(d) {}

    void esegui()
    {
        // A fixed-pitch font: the legend's letters stand over their marks only when all characters
        // are equally wide.
        m_p.setFontName(QStringLiteral("Courier New"));
        m_p.setFontSize(10);
        m_p.setFontBold(false);
        testata();
        for (const VoceResoconto &v : m_d.voci) {
            const QString nome = v.nomeFile();
            // Skipped before any comparison: m_fileCorrente starts empty, so the first named file
            // differs from it and gets its heading.
            if (nome.isEmpty())
                continue;
            // Tested once for each voce, ahead of both heading and row, so no break parts a file's
            // heading from its first row. testata leaves the count at 7: 58 more counted lines
            // bring the next break.
            if (m_righe >= kRighePagina) {
                m_p.newPage();
                testata();
                if (nome == m_fileCorrente) {
                    riga(QString(), false);
                    m_p.setFontBold(true);
                    nomeSuDueRighe(QStringLiteral("segue FILE "), m_d.PercorsoScarico + nome);
                    riga(QString());
                    riga(kLegenda);
                    m_p.setFontBold(false);
                }
            }
            if (nome != m_fileCorrente) {
                m_fileCorrente = nome;
                const QString completo = m_d.PercorsoScarico + nome;
                riga(QString(), false);
                m_p.setFontBold(true);
                nomeSuDueRighe(QStringLiteral("NOME FILE "), completo);
                // Without dataFile this is the time of the last change on disk; a file that does
                // not exist gives an invalid date, printed as nothing after the label.
                const QDateTime quando = m_d.dataFile ? m_d.dataFile(completo) : QFileInfo(completo).lastModified();
                riga(QStringLiteral("CREATO IL ") + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
                m_p.setFontBold(false);
                riga(QStringLiteral("Contiene le seguenti dichiarazioni:"));
                riga(QString());
                m_p.setFontBold(true);
                riga(kLegenda);
                m_p.setFontBold(false);
            }
            riga(v.riga + QLatin1Char(' ') + v.quadri);
        }
        riga(kTrattini);
        riga(QString());
        if (m_d.FlagEsportazione == 0) {
            // 31 is the number of lines CARICANOTE returns and must change with it. After 33 lines
            // the notes stay on the page (64); after 34 they go whole to a new one (65), which has
            // no testata, so the count is restarted here.
            if (m_righe + 31 >= kRighePagina) {
                m_p.newPage();
                m_righe = 0;
            }
            const QStringList note = CARICANOTE();
            for (int i = 0; i < note.size(); ++i) {
                m_p.setFontBold(i == 1);
                riga(note[i]);
            }
            m_p.setFontBold(false);
        }
        m_p.endDoc();
    }

    int righe() const { return m_righe; }

private:
    // With `contata` false the line is printed but the page count does not see it, as for the
    // blank before a file's heading.
    void riga(const QString &t, bool contata = true)
    {
        m_p.print(t);
        if (contata)
            ++m_righe;
    }

    // A full name over 80 characters goes on in a second line after ten blanks.
    void nomeSuDueRighe(const QString &prefisso, const QString &completo)
    {
        riga(prefisso + completo.left(80));
        // A name of 95 characters prints as 80 and 15, one of exactly 80 on a single line; the
        // remainder is not split again.
        if (completo.size() > 80)
            riga(QString(10, QLatin1Char(' ')) + completo.mid(80));
    }

    // Does not turn the page itself: after the first page the caller calls newPage before it. Bold
    // is off on return.
    void testata()
    {
        ++m_pagina;
        m_righe = 0;
        m_p.setFontBold(false);
        riga(kTrattini);
        riga(QStringLiteral("Lista riassuntiva dei file generati per invio telematico 770        Pagina ") +
             QString::number(m_pagina));
        riga(kTrattini);
        m_p.setFontBold(true);
        riga((m_d.FlagNonTroncati == 1 ? QStringLiteral("Importi non troncati - ") : QStringLiteral("Importi troncati - ")) +
             (m_d.FlagEsportazione == 1 ? QStringLiteral("Non valido per invio") : QStringLiteral("Valido per invio")));
        m_p.setFontBold(false);
        riga(kTrattini);
        m_p.setFontBold(true);
        riga(QStringLiteral("Legenda moduli scaricati F=Frontespizio D=Lav.Dip. A=Lav.Aut. T=Q.ST X=Q.SX"));
        m_p.setFontBold(false);
        riga(kTrattini);
    }

    Printer &m_p;
    const DatiResoconto &m_d;
    int m_pagina = 0;
    int m_righe = 0;
    QString m_fileCorrente;
};

} // namespace

QStringList CARICANOTE()
{
    const QStringList testi = {
        QStringLiteral("I file predisposti per l'invio telematico vengono generati dalla"),
        QStringLiteral("procedura '770/2003 Semplificato' tenendo in considerazione la"),
        QStringLiteral("dimensione complessiva delle dichiarazioni da trasmettere."),
        QStringLiteral("Qualora queste ultime eccedano il limite previsto dalle specifiche"),
        QStringLiteral("tecniche riportate sulla 'Gazz.Uff. suppl.ord. N.88 del 15/4/03 N.64'"),
        QStringLiteral("il programma generera' piu' file con nome MOD77003.NNN dove NNN indica"),
        QStringLiteral("il numero progressivo del file come da dettaglio stampato."),
        QStringLiteral("Si precisa che ogni file generato comprende solo dichirazioni complete,"),
        QStringLiteral("da sottoporre al programna di controllo come un invio di singolo file."),
        QString(),
        QStringLiteral("Note per l'utilizzo del programma di controllo"),
        QString(),
        QStringLiteral("1 - Avviare il programma"),
        QStringLiteral("2 - Scegliere il modulo da controllare (770/2003 Semplificato)"),
        QStringLiteral("3 - Selezionare le opzioni 'solo controllo' o 'controllo e creazione....'"),
        QStringLiteral("4 - Premere il tasto 'Controlla' e alla domanda 'LA FORNITURA E' SU PIU' FILE ?'"),
        QStringLiteral("    rispondere NO"),
        QStringLiteral("5 - Selezionare la cartella dove risiede/risiedono i file "),
        QStringLiteral("    digitare il nome MOD77003.NNN da controllare"),
        QStringLiteral("6 - Alla richiesta del nome del file diagnostico e' possibile inputare il nome"),
        QStringLiteral("    voluto oppure lasciare quello proposto"),
        QStringLiteral("7 - Seguire le successive operazioni richieste dal programma di controllo"),
        QString(),
        QStringLiteral("Ripetere le operazione per i successivi file se generati"),
        QString(),
        QStringLiteral("SI RICORDA IL PROGRAMMA DI CONTROLLO PUO' ESSERE SCARICATO DAL SITO"),
        kSitoAgenzia.toUpper() + QStringLiteral(" SEZIONE SOFTWARE FISCALE"),
    };
    QStringList note{kTrattini, QStringLiteral("NOTE IMPORTANTI DA LEGGERE ATTENTAMENTE"), kTrattini};
    // Empty texts get the blank too. The 27 texts and the four lines around them make 31.
    for (const QString &t : testi)
        note << QLatin1Char(' ') + t;
    note << kTrattini;
    return note;
}

void STAMPARESOCONTO(Printer &stampante, const DatiResoconto &d)
{
    Stampa s(stampante, d);
    try {
        // endDoc is called in there too, so a failure in closing the job also reaches the catch,
        // which rethrows the same exception after dropping the job.
        s.esegui();
    } catch (...) {
        stampante.killDoc();
        throw;
    }
}

} // namespace kv::invio
