#pragma once
// The work of the two recovery programs apart from their window: the check
// and opening of the previous year's archive, its list, the copy of the
// selected senders (KVSNDOLD) or fee payees (KVFEEOLD) into the current
// archive, and the printed list of those skipped because their key exists.
//
// The previous year's archive is an archive of this suite (normally last
// campaign's SKVPORTA.MDB copied as SKVPRIOR.MDB into the archive folder),
// opened read-only: nothing is ever written to it. Its keys are compared
// as they are stored, without their trailing blanks only, whatever its own
// collation: a key with leading blanks is found again as the list shows it.
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "shared/archivio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

enum class TipoRecupero { Fornitori, Percettori };

// What differs between the two programs.
struct DescrizioneRecupero {
    QString programma;          // KVSNDOLD, KVFEEOLD
    QString finestra;           // RECMAGN, RECPARC
    QString didascalia;         // the window's design caption
    QString tabella;            // in both archives
    QString chiave;             // key field
    int lunghezzaChiave;        // characters of a list line that are its key
    QStringList campi;          // the fields copied after the key
    QString compito;            // Label1(0)
    QString titoloLista;        // Label1(3)
    QString intestazione;       // Label1(1)
    QString aiuto1, aiuto2;     // Label1(2), Label1(4)
    QString avanzamento;        // Label2
    QString selezionaTutti;     // Check1
    QString nessunaSelezione;   // the message when nothing is selected
    bool ordinamento;           // the order buttons of Frame2
    int sinistraImporta;        // left of CmdImporta, twips
};
const DescrizioneRecupero &descrizioneRecupero(TipoRecupero tipo);

// The previous year's archive's file name, in the archive folder.
inline const QString kArchivioPrecedente = QStringLiteral("SKVPRIOR.MDB");

// The outcome of the check of the previous year's archive: the archive open
// read-only, or the message that ends the program.
struct ControlloPrecedente {
    std::unique_ptr<db::Database> archivio;
    QString messaggio;
};
// Checks and opens "SKVPRIOR.MDB" in the folder: it must be an archive
// holding the program's table with its key and every field the copy moves.
ControlloPrecedente controlloKVPRIOR(const QString &cartellaArchivi, TipoRecupero tipo);

// One copy run's outcome.
struct EsitoCopia {
    int selezionate = 0;
    int copiate = 0;
    int scartate = 0;
    QStringList scartati;     // the texts of the skipped entries, in list order
    int rifiutate = 0;
    QStringList rifiutati;    // rows the archive refused: entry and reason, in list order
    QString errore;           // the message naming the refused rows (empty when none)
};

class GestioneRecupero {
public:
    GestioneRecupero(Archivio &corrente, db::Database &precedente, Messages &messaggi, TipoRecupero tipo, QString titolo);

    const DescrizioneRecupero &descrizione() const { return m_descrizione; }
    const QString &titolo() const { return m_titolo; }
    void impostaTitolo(const QString &t) { m_titolo = t; }

    // The program's table in the current archive, on CHIAVE.
    void APRITAB();
    void CHIUDITAB();

    // The list lines of the previous year's rows. Senders in code order,
    // those of an unknown type left out; fee payees by fiscal code (ordine
    // 0) or by surname and first name (1), each line 62 characters.
    QStringList lista(int ordine = 0);
    static QString rigaFornitore(const QString &codice, const QString &tipo, const QString &forn2, const QString &forn3,
                                 const QString &forn12, const QString &forn21, const QString &forn23);
    static QString rigaPercettore(const QString &cfp, const QString &aparc1, const QString &aparc2);
    // The key a line carries, as it stands (trailing blanks included).
    QString chiaveDaRiga(const QString &riga) const { return riga.left(m_descrizione.lunghezzaChiave); }
    // The key as stored in the previous year's archive of a line the last
    // listing gave (the line shows it trimmed); other lines, their own key.
    QString chiaveMemorizzata(const QString &riga) const;

    // "Nessun fornitore/percettore selezionato per l'esportazione".
    void avvisaNessunaSelezione();

    // Told as each entry has been processed: what Label4 shows, how many
    // selected entries are done, the copied and the skipped so far.
    using Avanzamento = std::function<void(const QString &etichetta, int fatte, int copiate, int scartate)>;
    // Copies the entries of `selezionate` (whole list lines, in list order)
    // whose key is not in the current archive, in one transaction. A row the
    // archive refuses (a value its field does not take) is undone alone,
    // listed with its reason, and the run goes on with the next; a failure
    // of the archive itself (held, full, damaged) throws and undoes the run.
    EsitoCopia copia(const QStringList &selezionate, const Avanzamento &avanzamento = {});

    // The closing messages: the refused rows first when there were some,
    // then "Importazione Completata" (with the announcement of the print
    // when some were skipped or refused).
    void avvisaFine(const EsitoCopia &esito);
    static bool daStampare(const EsitoCopia &esito);
    // The list of those skipped, then of those refused, one job on the
    // printer given.
    static void stampaScartati(Printer &stampante, const QStringList &scartati, const QStringList &rifiutati = {});
    static QString testoErroreStampa(const PrinterError &e);

private:
    db::Database &corrente() { return m_corrente.db(); }
    std::unique_ptr<db::Recordset> &handle();

    Archivio &m_corrente;
    db::Database &m_precedente;
    Messages &m_messaggi;
    TipoRecupero m_tipo;
    const DescrizioneRecupero &m_descrizione;
    QString m_titolo;
    // The last listing's lines and, at the same place, their keys as
    // stored; the map of line to key is made from them at the first ask.
    QStringList m_righeLista, m_chiaviLista;
    mutable QHash<QString, QString> m_chiaviPerRiga;
};

} // namespace kv
