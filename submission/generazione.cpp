/*
 * Turns the selected declarations into submission files or a floppy export, or only counts the
 * floppies an export would take. Both entry points rebuild the run's state, prepare the private
 * work tables and encode every declaration under one read transaction, each section's rows going
 * through the record writers to one encoder. The generating run then has the files written once
 * that transaction is over, while the counting run just adds up the records of each declaration.
 * The current declaration, the cuts and the flag of records made live in m_stato, and the last
 * phase in m_faseCorrente; the error messages are built from them. The tables must be prepared
 * before encoding and emptied after it, also when the encoding fails.
 */
#include "generazione.h"
#include "shared/print.h"
#include "quadrost.h"
#include "quadrosx.h"
#include "selezione.h"

#include "platform/printer.h"
#include "shared/dichiarazione.h"
#include "shared/numbers.h"

#include <QFileInfo>
#include <stdexcept>
#include <utility>

namespace kv::invio {

namespace {

const QString CR = QStringLiteral("\r");

// An amount of section SX as stored: any digit that makes it not zero.
bool importoNonZero(const QString &testo)
{
    if (trimBlanks(testo).isEmpty())
        return false;
    if (const std::optional<Money> m = Money::fromText(testo))
        return !m->isZero();
    // Text that Money cannot read is not taken for zero: its leading number decides, so an oddly
    // stored amount can still send the section.
    return !readLeadingNumber(testo).isZero();
}

} // namespace

// The type is judged by its leading number, not by the text as typed. A fraction passes only when
// all its digits are zeros: one of "00" is accepted, one of "50" refused.
bool tipoFornitoreAmmesso(const QString &tipo)
{
    const LeadingNumber n = readLeadingNumber(tipo);
    if (!n.fractionDigits.isEmpty() && n.fractionDigits.count(QLatin1Char('0')) != n.fractionDigits.size())
        return false;
    // The sign is kept apart from the digits, so without this test a type of -1 would match "1" in
    // the list below.
    if (n.negative)
        return false;
    // The refusal message in controlli spells out these same values, so a change here needs the
    // same change there.
    static const QStringList ammessi{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                                     QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("10")};
    return ammessi.contains(n.integerDigits);
}

QString GenerazioneInvio::testoFase(Sezione s)
{
    switch (s) {
    case SezFrontespizio: return QStringLiteral("Generazione record Frontespizio in corso");
    case SezST: return QStringLiteral("Generazione record Quadro ST in corso");
    case SezSX: return QStringLiteral("Generazione record Quadro SX in corso");
    case SezDipendente: return QStringLiteral("Generazione record Quadro Lavoro Dip. in corso");
    case SezAutonomo: return QStringLiteral("Generazione record Quadro Lavoro Aut. in corso");
    }
    // Reached only by a value outside the enumeration. An empty phase blanks the label in mostra
    // and leaves the remembered phase as it was.
    return QString();
}

// The progress view may be null: mostra and codificaTutte test it before each use, so a run can go
// on without one.
GenerazioneInvio::GenerazioneInvio(Archivio &archivio, Messages &messaggi, QString titolo, ScrittoriRecord &scrittori,
                                   AvanzamentoInvio *avanzamento)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo)), m_scrittori(scrittori),
      m_avanzamento(avanzamento)
{
}

// The phase is remembered even with no progress view, because messaggioErrore quotes it. An empty
// text clears the label on the screen but not the memory, so an error raised between two phases
// still names the last one begun.
void GenerazioneInvio::mostra(AvanzamentoInvio::Etichetta e, const QString &t)
{
    if (e == AvanzamentoInvio::Fase && !t.isEmpty())
        m_faseCorrente = t;
    if (m_avanzamento)
        m_avanzamento->mostra(e, t);
}

// Stops at the first refusal, after telling the user, and leaves in esito the fields the screen
// should mark. It runs before the state is rebuilt and before the work tables are prepared, so a
// refusal has nothing to undo there.
bool GenerazioneInvio::controlli(const OpzioniGenerazione &o, EsitoGenerazione &esito, QString &produttore)
{
    bool valido = false;
    // Filled even when the code is not valid, since the message below quotes the value found.
    produttore = codiceProduttore(&valido);
    if (!valido) {
        m_messaggi.critical(QStringLiteral("ATTENZIONE !!! Codice produttore del software non valido: ") + produttore + CR +
                                QStringLiteral("Il valore CODICEPRODUTTORE delle impostazioni deve essere di 11 cifre"),
                            m_titolo);
        return false;
    }
    mostra(AvanzamentoInvio::Titolo, QStringLiteral("Generazione per invio telematico o esportazione"));
    // A reservation left empty by a run killed on this workstation is not a
    // number taken.
    rimuoviTemporaneiOrfani(o.PercorsoScarico);
    // Zero means that no number is left. The number itself is not kept here: cmdgenera_Click asks
    // for it again once all the checks have passed.
    if (primoNumeroLibero(o.PercorsoScarico) == 0) {
        m_messaggi.info(QStringLiteral("Attenzione !!!") + CR + CR +
                            QStringLiteral("Numerazione esaurita per nomi file 770/2003 presenti nella cartella:") + CR +
                            CR + trimBlanks(o.PercorsoScarico) + CR + CR +
                            QStringLiteral("Procedere alla cancellazione dei file non utilizzati oppure spostarli in un'altra cartella") +
                            CR,
                        m_titolo);
        return false;
    }
    if (o.List2.isEmpty()) {
        m_messaggi.critical(QStringLiteral("ATTENZIONE !!! Nessuna dichiarazione selezionata") + CR +
                                QStringLiteral("Impossibile generare file per invio telematico"),
                            m_titolo);
        return false;
    }
    // The authority refuses a file with a declarant twice; no file is written.
    if (const std::optional<QString> doppio = dichiaranteDueVolte(o.List2)) {
        m_messaggi.critical(*doppio, m_titolo);
        return false;
    }
    // Looks at the modules as the user ticked them. The cover page that goes with every submission
    // is added only later, in cmdgenera_Click, so a submission with nothing ticked is refused
    // here.
    if (std::none_of(o.Check1.begin(), o.Check1.end(), [](bool b) { return b; })) {
        m_messaggi.critical(QStringLiteral("ATTENZIONE !! Nessun modulo selezionato"), m_titolo);
        return false;
    }
    // 1 asks for amounts not truncated and 0 for truncated ones; any other value means the user
    // has made no choice yet.
    if (o.importi != 0 && o.importi != 1) {
        m_messaggi.critical(
            QStringLiteral("ATTENZIONE !! Selezionare se il file deve essere generato con importi troncati o non troncati"),
            m_titolo);
        return false;
    }
    if (o.mittente.FlagEsportazione == 0) {
        // Set ahead of the checks that follow, so the caller finds it in esito even when one of
        // them refuses the run.
        esito.frontespizioSpuntato = true;   // the cover page always goes with a submission
        // Either code is enough, and "000" counts as none. With both given, SCRIVI_RECORD_A writes
        // the sender's data first and then puts the presenting company's fiscal code in the same
        // slice, over the sender's.
        if (readLeadingNumber(o.mittente.codiceFornitore).isZero() && readLeadingNumber(o.mittente.codiceAzienda).isZero()) {
            esito.campiSegnati = {0, 2};
            m_messaggi.critical(
                QStringLiteral("ATTENZIONE !!! Angrafica fornitore o Codice Azienda presentatrice .... obbligatorio") + CR +
                    CR + QStringLiteral("Selezionare i dati necessari"),
                m_titolo);
            return false;
        }
        if (!tipoFornitoreAmmesso(o.mittente.TipoFornitore)) {
            esito.campiSegnati = {1};
            m_messaggi.critical(QStringLiteral("ATTENZIONE !!! Tipo fornitore... Valori ammessi 1/2/3/5/6/9/10"), m_titolo);
            esito.campoFuoco = 1;
            return false;
        }
        // A submission is never written on a floppy.
        if (o.destinazioneRimovibile) {
            m_messaggi.info(QStringLiteral("Il drive '") + o.unita +
                                QStringLiteral("' Non puo' essere utilizzato per l'invio telematico"),
                            m_titolo);
            return false;
        }
    }
    return true;
}

// Must be paired with svuotaTabelle, which closes the record table, makes the list's copy plain
// again and gives the archive its cache size back.
void GenerazioneInvio::preparaTabelle()
{
    db::Database &db = m_archivio.db();
    preparaTabellaRecord(db);
    rendiPrivataLista(db);
    // The run reads each row of the archive once, by its keys: beyond the
    // pages of the keys' upper levels a cache holds nothing read again,
    // and a large one only fills memory, a page at a time.
    m_cacheArchivio = db.scalar(QStringLiteral("PRAGMA main.cache_size")).toInt();
    // SQLite reads a negative size as KiB and a positive one as pages, so this is 512 KiB whatever
    // the page size of the archive.
    db.execute(QStringLiteral("PRAGMA main.cache_size = -512"));
}

void GenerazioneInvio::svuotaTabelle()
{
    // The private copies only: the shared tables are hidden by them.
    db::Database &db = m_archivio.db();
    chiudiTabellaRecord(db);
    // The list's copy made plain again, as other programs of the handle make it.
    db.makePrivate(QStringLiteral("TABAPPOSTAMPA"));
    // The remembered size is taken out as it is read, so a second call, or one with no size
    // remembered, leaves the cache alone.
    if (const std::optional<std::int64_t> cache = std::exchange(m_cacheArchivio, std::nullopt))
        db.execute(QStringLiteral("PRAGMA main.cache_size = %1").arg(*cache));
}

// Encodes the k-th selected declaration, section by section in a fixed order, skipping those not
// ticked. It relies on the read transaction opened by codificaTutte, and on k starting from 0 in
// each run: that is when the cover table is reopened and the texts of the selections are formed
// again.
void GenerazioneInvio::dichiarazione(const OpzioniGenerazione &o, Codificatore &c, int k)
{
    // The list row has fixed columns: the company code in characters 0 to 2, the fiscal code in 4
    // to 19 and the name from 21 on. codificaTutte cuts the same two keys out of it for the
    // comparison, so the layout must change in both places.
    const QString riga = o.List2[k];
    const QString codazi = riga.mid(0, 3);
    const QString cfd = riga.mid(4, 16);
    m_stato.iniziaDichiarazione(k, codazi, cfd);
    mostra(AvanzamentoInvio::Fase, QString());
    mostra(AvanzamentoInvio::Dichiarazione, trimBlanks(riga.left(21)));
    mostra(AvanzamentoInvio::Nome, trimBlanks(riga.mid(21)));

    if (o.Check1[SezFrontespizio]) {
        mostra(AvanzamentoInvio::Fase, testoFase(SezFrontespizio));
        // Opened once a run, at its first declaration: every other one only seeks.
        std::unique_ptr<db::Recordset> &aperta = m_archivio.RS_FRONTESPIZIO;
        // At the first declaration the table is opened again even if an earlier run left it open,
        // so the cover pages are read through a recordset opened inside this run's transaction.
        if (k == 0 || !aperta || !aperta->isOpen())
            m_archivio.apriTabella(aperta, QStringLiteral("FRONTESPIZIO"));
        db::Recordset &fr = *aperta;
        if (fr.seek({codazi, cfd})) {
            // A flag and not a count: cmdgenera_Click writes files only if it finds 1 here after
            // the last declaration.
            m_stato.RecordGenerati = 1;
            m_scrittori.FRONTESPIZIO(c, fr);
        }
    }
    if (o.Check1[SezST]) {
        m_stato.NumeroModulo = 0;
        m_stato.TestoLavoro.clear();
        mostra(AvanzamentoInvio::Fase, testoFase(SezST));
        // Read a row at a time by a selection prepared once a run: no row is
        // held beyond its writing. Its text is formed at the run's first
        // declaration, from the fields the run's archive has.
        if (k == 0 || m_selezioneST.isEmpty()) {
            const db::TableInfo &quadro = m_archivio.db().tableInfo(QStringLiteral("QUADROST"));
            m_selezioneST = scrittura::selezioneQuadroST(quadro);
            m_selezioneSTChiave = scrittura::selezioneQuadroSTChiave(quadro);
        }
        // Runs one ST selection, its parameters bound by position: company, declarant's fiscal
        // code, the fiscal code of whoever the rows belong to, declarant's company. The writer
        // gets the cursor already standing on the first row, so it must use that row before moving
        // on. With no rows it is not called and the flag stays as it was.
        const auto scriviRighe = [&](const QString &selezione, const db::Value &azienda, const db::Value &cfs) {
            db::Cursor &righe = c.selezione(selezione, {azienda, cfd, cfs, codazi});
            const FermaSelezione fine{righe};
            if (righe.next()) {
                m_stato.RecordGenerati = 1;
                m_scrittori.MODQUADROST(c, righe);
            }
        };
        // The declarant's rows, nearly always all filed under its own key:
        // then selected by that key alone.
        scriviRighe(scrittura::proprieSottoLaChiave(c, codazi, cfd) ? m_selezioneSTChiave : m_selezioneST, codazi, cfd);
        c.CHIUDIRECORD();
        m_stato.TestoLavoro.clear();
        // An agent registered as the declarant itself (its code and fiscal
        // code) has no rows of its own: the declarant's went out already.
        perOgniAgente(c, codazi, [&](const db::Value &azienda, const db::Value &cfs) {
            // An agent is skipped only when both codes match the declarant's; one with the same
            // fiscal code under another company still has its rows written. Agents go through the
            // full selection, because the test for the shorter one was made on the declarant's own
            // rows alone.
            if (trimBlanks(azienda.toText()) != trimBlanks(codazi) || trimBlanks(cfs.toText()) != trimBlanks(cfd))
                scriviRighe(m_selezioneST, azienda, cfs);
        });
        c.CHIUDIRECORD();
    }
    if (o.Check1[SezSX]) {
        m_stato.NumeroModulo = 0;
        mostra(AvanzamentoInvio::Fase, testoFase(SezSX));
        // Read a row at a time by a selection prepared once a run, walked
        // again from its first row for the writer, each row with the row id the
        // run's comparison takes it under; formed at the run's first
        // declaration, from the fields the run's archive has (with no table,
        // from none: the engine then tells what is missing).
        if (k == 0 || m_selezioneSX.isEmpty()) {
            db::Database &db = m_archivio.db();
            const QString tabella = QStringLiteral("QUADROSX");
            m_selezioneSX = scrittura::selezioneQuadroSX(db.tableExists(tabella) ? db.tableInfo(tabella) : db::TableInfo());
        }
        db::Cursor &righe = c.selezione(m_selezioneSX, {codazi, cfd});
        const FermaSelezione fine{righe};
        // Any amount or mark set sends the section: a signed sum could cancel out.
        bool presente = false;
        int lette = 0;
        // Stops at the first row that holds something, so lette tells how far the cursor has moved
        // when the section is found to be present.
        while (!presente && righe.next()) {
            ++lette;
            // Amounts 2 to 7 count on every row, while amount 1 and the marks 8 to 10 count only
            // on the row whose SEQ is 001. A mark must be exactly "1" once trimmed, whereas an
            // amount needs only to differ from zero.
            for (int n = 2; n <= 7; ++n)
                presente = presente || importoNonZero(righe.text(QStringLiteral("SX_%1").arg(n)));
            if (trimBlanks(righe.text(QStringLiteral("SEQ"))) == QLatin1String("001")) {
                presente = presente || importoNonZero(righe.text(QStringLiteral("SX_1")));
                for (int n = 8; n <= 10; ++n)
                    presente = presente || trimBlanks(righe.text(QStringLiteral("SX_%1").arg(n))) == QLatin1String("1");
            }
        }
        if (presente) {
            // Found on the first row (nearly always): the walk stands on it already.
            if (lette > 1) {
                // The writer starts from the row the cursor stands on. If the first amount turned
                // up on the third row, lette is 3 and two rows would be lost, so the selection is
                // run again and moved to its first row.
                righe.rerun({codazi, cfd});
                righe.next();
            }
            m_stato.RecordGenerati = 1;
            m_scrittori.MODQUADROSX(c, righe);
        }
    }
    if (o.Check1[SezDipendente]) {
        mostra(AvanzamentoInvio::Fase, testoFase(SezDipendente));
        // Set before the extraction, whether or not it finds anything, unlike the sections above,
        // which set the flag only once they have a row to write.
        m_stato.RecordGenerati = 1;
        m_scrittori.ESTRAILAVDIP(c);
        m_scrittori.LAVDIPENDENTE(c);
    }
    if (o.Check1[SezAutonomo]) {
        mostra(AvanzamentoInvio::Fase, testoFase(SezAutonomo));
        m_stato.RecordGenerati = 1;
        m_scrittori.ESTRAILAVAUT(c);
        m_scrittori.LAVAUTONOMO(c);
    }
}

// Adds the current declaration and the last phase, each only when known, so the same call serves
// errors raised inside a declaration and outside one.
void GenerazioneInvio::messaggioErrore(const QString &testo)
{
    QString t = testo;
    if (!m_stato.AziendaCorrente.isEmpty())
        t += CR + QStringLiteral("Dichiarazione: ") + m_stato.AziendaCorrente + QLatin1Char(' ') +
             trimBlanks(m_stato.DichiaranteCorrente);
    if (!m_faseCorrente.isEmpty())
        t += CR + QStringLiteral("Fase: ") + m_faseCorrente;
    m_messaggi.critical(t, m_titolo);
}

QString GenerazioneInvio::testoTagli() const
{
    const std::vector<QString> &tagli = m_stato.Tagli;
    if (tagli.empty())
        return QString();
    // Every cut value is named: the list is the user's only trace of them,
    // kept short on the screen with the rest counted.
    constexpr size_t kElencati = 20;
    QString t = CR + QStringLiteral("Valori troncati alla lunghezza del campo:");
    for (size_t i = 0; i < tagli.size() && i < kElencati; ++i)
        t += CR + tagli[i];
    // With 23 cuts the first 20 are listed and the last line reads "e altri 3"; with exactly 20
    // there is no such line.
    if (tagli.size() > kElencati)
        t += CR + QStringLiteral("e altri %1").arg(tagli.size() - kElencati);
    return t + CR;
}

// Called only for a completed run that made records. The message comes before the print, as it
// announces the control list about to come out.
void GenerazioneInvio::chiusura(const OpzioniGenerazione &o, const EsitoGenerazione &esito)
{
    if (esito.suFloppy)
        m_messaggi.info(QStringLiteral("Generazione file per esportazione dati terminato") + CR + CR +
                            QStringLiteral("I file sono stati salvati nella cartella:") + CR + CR + o.PercorsoScarico + CR + CR +
                            QStringLiteral("Verra' stampata una lista di controllo con le seguenti informazioni:") + CR + CR +
                            QStringLiteral("1 - Directory e nome del file generato") + CR +
                            QStringLiteral("2 - Elenco delle dichiarazioni contenute nel file") + CR + testoTagli(),
                        m_titolo);
    else
    m_messaggi.info(QStringLiteral("Generazione file per invio telematico terminato") + CR + CR +
                        QStringLiteral("I file sono stati salvati nella cartella:") + CR + CR + o.PercorsoScarico + CR + CR +
                        QStringLiteral("Verra' stampata una lista di controllo con le seguenti informazioni:") + CR + CR +
                        QStringLiteral("1 - Directory e nome dei file generati") + CR +
                        QStringLiteral("2 - Elenco delle dichiarazioni contenute nei rispettivi file") + CR +
                        QStringLiteral("3 - Modalita di verifica dei file con il programma di controllo") + CR +
                        QStringLiteral("    (scaricabile da ") + kSitoAgenzia +
                        QStringLiteral(") per la validazione prima dell'invio") + CR + testoTagli(),
                    m_titolo);
    // The report is a callable that the owner may leave unset; the run then ends with the message
    // alone.
    if (!stampaResoconto)
        return;
    // The files are written: a failed print is shown and they stay.
    try {
        stampaResoconto(esito, o);
    } catch (const PrinterError &e) {
        m_messaggi.critical(testoErroreStampante(e), m_titolo);
    } catch (const std::exception &e) {
        m_messaggi.critical(QStringLiteral("Errore N.5") + CR + QString::fromStdString(e.what()), m_titolo);
    }
}

// Checks that the declarations are still in the archive first, and looks for data to complete only
// when none is missing. It throws in both cases, and codificaTutte calls it before record A and
// the first declaration, so a refused selection has nothing encoded.
void GenerazioneInvio::verificaSelezione(const OpzioniGenerazione &o)
{
    const QStringList assenti = dichiarazioniAssenti(m_archivio.db(), o.List2);
    if (assenti.isEmpty()) {
        const QStringList daCompletare = dichiarazioniDaCompletare(m_archivio.db(), o.List2);
        if (!daCompletare.isEmpty())
            throw AssenteInArchivio(AssenteInArchivio::DaCompletare,
                                    messaggioDaCompletare(daCompletare, QStringLiteral("Nessun file generato")));
        return;
    }
    throw AssenteInArchivio(
        AssenteInArchivio::Dichiarazioni,
        QStringLiteral("ATTENZIONE !!! Dichiarazioni selezionate non piu' presenti in archivio") + CR +
            QStringLiteral("(cancellate o con codice fiscale cambiato da un'altra postazione):") + CR + CR +
            assenti.join(CR) + CR + CR +
            QStringLiteral("Nessun file generato: selezionare di nuovo le dichiarazioni dall'elenco aggiornato"));
}

// Encodes the whole selection into the deposit behind c. With recordA null, as in the counting
// run, no record A is built, so the sender is neither read nor checked.
void GenerazioneInvio::codificaTutte(const OpzioniGenerazione &o, Codificatore &c, QByteArray *recordA)
{
    mostra(AvanzamentoInvio::Fase, QString());
    struct Fine {
        ScrittoriRecord &scrittori;
        AvanzamentoInvio *avanzamento;
        ~Fine()
        {
            // Runs on an exception too, so the writers are told of the end and the progress view
            // leaves its encoding state in either case. Declared before the transaction, the guard
            // is destroyed after it.
            scrittori.fineGenerazione();
            if (avanzamento)
                avanzamento->codificaInCorso(false);
        }
    } fine{m_scrittori, m_avanzamento};
    if (m_avanzamento)
        m_avanzamento->codificaInCorso(true);
    // The whole selection, the sender with it, read as one state of the
    // archive under one lock: a change another workstation commits (a
    // merge, a deletion, a new fiscal code) is either read whole, or waits
    // until the run has read its last row and, past the engine's wait, is
    // refused there as "archivio occupato"; never half of it in the file.
    db::Database &db = m_archivio.db();
    db::Transaction lettura(db, db::Transaction::Read);
    c.riscontroDa(m_riscontro);
    verificaSelezione(o);
    if (recordA) {
        std::unique_ptr<CodiciDelleTabelle> proprie;
        *recordA = SCRIVI_RECORD_A(db, o.mittente, tabelleDellaCorsa(db, c.codiciDelleTabelle(), proprie), &m_stato.Tagli);
    }
    for (int k = 0; k < o.List2.size(); ++k) {
        dichiarazione(o, c, k);
        // The rows the file is compared with, in the same reading.
        if (m_riscontro)
            m_riscontro->leggi(db, o.List2[k].mid(0, 3), o.List2[k].mid(4, 16), o.Check1);
    }
    // Ends the read lock before the files are written, so other workstations do not wait for the
    // disk. An exception skips this line and leaves the end of the transaction to its destructor.
    lettura.commit();
    // No declaration is current any more: without this, an error met while writing the files would
    // be blamed on the last one encoded.
    m_stato.AziendaCorrente.clear();
    m_stato.DichiaranteCorrente.clear();
}

// Returns true when the work failed, not when it went well. The handlers go from the particular to
// the general: AssenteInArchivio derives from std::runtime_error, so placed after std::exception
// it would lose its own text and the marks on the fields.
bool GenerazioneInvio::mostraErrore(const std::function<void()> &lavoro, EsitoGenerazione *esito)
{
    try {
        lavoro();
        return false;
    } catch (const AssenteInArchivio &e) {
        // A return to complete does not mean that the archive changed under the screen, so it
        // shows its message but marks nothing. The counting run passes no esito and gets the
        // message only.
        if (esito && e.cosa() != AssenteInArchivio::DaCompletare) {
            esito->archivioCambiato = true;
            // The numbers are those of the screen's Text1 boxes: 0 the sender's code, 2 and 3 the
            // presenting company's code and fiscal code. Missing declarations mark no box.
            esito->campiSegnati = e.cosa() == AssenteInArchivio::Fornitore              ? std::vector<int>{0}
                                  : e.cosa() == AssenteInArchivio::AziendaPresentatrice ? std::vector<int>{2, 3}
                                                                                        : std::vector<int>{};
        }
        m_messaggi.critical(e.testo(), m_titolo);
    } catch (const ErroreScrittore &e) {
        // This error brings its own fixed text, field and recipient, so the message is composed
        // here and not in messaggioErrore, and it names no phase.
        QString t = QString::number(e.numero) + QLatin1Char(' ') + e.descrizione + CR + e.testoFisso + CR +
                    QStringLiteral("Dichiarazione ") + m_stato.AziendaCorrente + QLatin1Char(' ') +
                    trimBlanks(m_stato.DichiaranteCorrente);
        if (!e.campo.isEmpty())
            t += QStringLiteral(", campo ") + e.campo;
        if (!e.percipiente.isEmpty())
            t += QStringLiteral(", percipiente ") + trimBlanks(e.percipiente);
        m_messaggi.critical(t, m_titolo);
    } catch (const ErroreCodifica &e) {
        messaggioErrore(QStringLiteral("Errore N.") + QString::number(e.numero()) + CR + e.descrizione() + CR +
                        QStringLiteral("Campo: ") + e.campo());
    } catch (const ErroreFileInvio &e) {
        messaggioErrore(QStringLiteral("Errore N.") + QString::number(e.numero()) + CR + e.descrizione());
    } catch (const db::DbError &e) {
        messaggioErrore(QStringLiteral("Errore N.") + QString::number(e.code()) + CR + e.description());
    } catch (const std::out_of_range &e) {
        messaggioErrore(QStringLiteral("Errore N.6") + CR + QStringLiteral("Overflow: ") + QString::fromStdString(e.what()));
    } catch (const std::exception &e) {
        messaggioErrore(QStringLiteral("Errore N.5") + CR + QString::fromStdString(e.what()));
    }
    return true;
}

// Gets the number of floppies by really encoding the selection into a deposit that only counts, so
// the figure follows the same sections and rows as the export. Returns -1 when a check refuses the
// run or the encoding fails.
std::int64_t GenerazioneInvio::cmdcalcfloppy_Click(const OpzioniGenerazione &o)
{
    mostra(AvanzamentoInvio::Titolo, QStringLiteral("Calcolo n.floppy per esportazione dati KVPORTA"));
    m_faseCorrente.clear();
    if (o.List2.isEmpty()) {
        m_messaggi.critical(QStringLiteral("ATTENZIONE !!! Nessuna dichiarazione selezionata") + CR +
                                QStringLiteral("Impossibile generare file per invio telematico"),
                            m_titolo);
        return -1;
    }
    if (std::none_of(o.Check1.begin(), o.Check1.end(), [](bool b) { return b; })) {
        m_messaggi.critical(QStringLiteral("ATTENZIONE !! Nessun modulo selezionato"), m_titolo);
        return -1;
    }
    bool valido = false;
    // A fresh state drops the counts, cuts and flag of the run before. The fields below must be
    // set after this and before the encoder is built on it.
    m_stato = StatoInvio();
    m_stato.CodiceProduttore = codiceProduttore(&valido);
    m_stato.FlagNonTroncati = o.importi == 1 ? 1 : 0;
    m_stato.Check1 = o.Check1;
    m_stato.preparaDichiarazioni(int(o.List2.size()));
    bool privato = false;
    mostra(AvanzamentoInvio::Fase, QStringLiteral("Totalizzazione record"));
    const bool errore = mostraErrore([&] {
        preparaTabelle();
        privato = true;
        // Only counted: the records need not be kept.
        DepositoConteggio deposito;
        Codificatore c(m_stato, deposito, &m_archivio);
        codificaTutte(o, c);
    });
    // Done after a failed count as well. A failure here is shown but not added to errore, so a
    // count already made is still given.
    if (privato)
        mostraErrore([&] { svuotaTabelle(); });
    mostra(AvanzamentoInvio::Fase, QString());
    if (errore)
        return -1;
    std::int64_t totale = 0;
    for (std::int64_t n : m_stato.NumRecordDichiarazione)
        totale += n;
    const std::int64_t dischi = numeroFloppy(totale);
    m_messaggi.info(QStringLiteral("Per esportare le dichiarazioni selezionate occorrono N.") + QString::number(dischi) +
                        QStringLiteral(" floppy da 1.44 MB") + CR + CR +
                        QStringLiteral("Prima di effettuare la 'creazione per l'esportazione dei dati' assicurarsi di avere") +
                        CR + QStringLiteral("il numero dei floppy richiesto e gia formattati"),
                    m_titolo);
    return dischi;
}

// Checks, encodes, writes the files, reports and cleans up, in that order. An esito with eseguita
// unset means that a check refused the run; eseguita without completata means that it began and
// then failed or was cancelled.
EsitoGenerazione GenerazioneInvio::cmdgenera_Click(const OpzioniGenerazione &o)
{
    EsitoGenerazione esito;
    QString produttore;
    m_faseCorrente.clear();
    if (!controlli(o, esito, produttore))
        return esito;
    esito.eseguita = true;
    // The changes below go to a copy, so the caller's options stay as the screen gave them.
    OpzioniGenerazione opz = o;
    if (opz.mittente.FlagEsportazione == 0)
        opz.Check1[SezFrontespizio] = true;
    // Two digits, as record A holds the type: "1" becomes "01" and "10" stays as it is.
    opz.mittente.TipoFornitore = padLeftZeros(o.mittente.TipoFornitore, 2);
    const int primoLibero = primoNumeroLibero(o.PercorsoScarico);

    m_stato = StatoInvio();
    m_stato.CodiceProduttore = produttore;
    m_stato.FlagNonTroncati = opz.importi == 1 ? 1 : 0;
    m_stato.Check1 = opz.Check1;
    m_stato.preparaDichiarazioni(int(opz.List2.size()));
    bool privato = false;
    const bool errore = mostraErrore([&] {
        preparaTabelle();
        privato = true;
        db::Database &db = m_archivio.db();
        DepositoSuppMagnetico deposito(db);
        Codificatore c(m_stato, deposito, &m_archivio);
        QByteArray recordA;
        RiscontroArchivio riscontro(db);
        riscontro.importiNonTroncati(m_stato.FlagNonTroncati == 1);
        m_riscontro = &riscontro;
        // m_riscontro points to a local of this block. The guard is declared after that local and
        // so is destroyed before it, which clears the pointer on every way out, exceptions
        // included.
        const struct Fine {
            RiscontroArchivio *&r;
            ~Fine() { r = nullptr; }
        } fineRiscontro{m_riscontro};
        codificaTutte(opz, c, &recordA);
        deposito.scarica();
        // No records is not an error: the block ends with no file written, completata still
        // becomes true, and the same flag tested further down keeps the closing message from
        // appearing.
        if (m_stato.RecordGenerati != 1)
            return;
        m_faseCorrente = QStringLiteral("Scrittura dei file");
        if (opz.destinazioneRimovibile) {
            // The floppy export reads the table in its order of arrival.
            EsportazioneFloppy f(db, m_messaggi, m_titolo, m_avanzamento);
            f.tabelleDa(c.codiciDelleTabelle());
            // Both kinds of output take the record A built during the encoding, so the sender's
            // data come from the same state of the archive as the declarations.
            f.recordADa(recordA);
            f.riscontroDa(&riscontro);
            EsitoFloppy ef = f.CREAFILEMOD770FLOPPY(opz.PercorsoScarico, opz.unita, opz.List2, m_stato, opz.mittente,
                                                    opz.recordPerDisco);
            esito.suFloppy = true;
            esito.esportazioneAnnullata = ef.annullata;
            esito.file.voci = ef.voci;
            if (ef.dischi > 0)
                esito.file.file = QStringList{percorsoFileInvio(opz.PercorsoScarico, 1)};
        } else {
            AssemblaggioFile a(db, m_messaggi, m_titolo, m_avanzamento);
            a.recordDa(deposito);
            a.tabelleDa(c.codiciDelleTabelle());
            a.recordADa(recordA);
            a.riscontroDa(&riscontro);
            esito.file = a.CREAFILEMOD770(opz.PercorsoScarico, opz.List2, m_stato, opz.mittente, primoLibero, kLimiteFile);
        }
    }, &esito);
    // An export the user cancelled raises no error, so it has to be ruled out here on its own.
    esito.completata = !errore && !esito.esportazioneAnnullata;
    if (esito.completata && m_stato.RecordGenerati == 1)
        chiusura(opz, esito);
    // Comes after chiusura, so the private tables are still in place while the report is printed.
    if (privato) {
        try {
            svuotaTabelle();
        } catch (const db::DbError &e) {
            // The files are already dealt with by now, so a failed cleanup is only shown and esito
            // keeps its outcome.
            messaggioErrore(QStringLiteral("Errore N.") + QString::number(e.code()) + CR + e.description());
        }
    }
    return esito;
}

} // namespace kv::invio
