/*
 * Merges the declarations of several companies into that of one absorbing company, and builds the
 * lists and messages that go with it. aziendaDaRiga turns a line of those lists into the pair of
 * codes accorpa works with. Inside one transaction accorpa makes its checks, moves each absorbed
 * company's rows table by table while gathering the SX amounts in m_somme, and at the end writes
 * those sums and recounts the certifications. Any outcome but success leaves its text in
 * m_messaggio, which avvisaEsito shows.
 */
#include "accorpamento.h"

#include "shared/codiciinminuscolo.h"
#include "shared/conteggi.h"
#include "shared/dichiarazione.h"

#include <QRegularExpression>
#include <algorithm>

namespace kv {

namespace {

const QString kCR = QStringLiteral("\r");
// Updated and newly created SX rows are both written through this mask, so the summed amounts have
// one text form in the table.
const QString kMaschera = QStringLiteral("##########0.#0");

// The result is pasted into SQL as a column name, so n has to come from the code's own loops (1 to
// 10), not from data.
QString campoSX(int n)
{
    return QStringLiteral("SX_%1").arg(n);
}

// The row of the sums a SEQ stands for (1 to 31), or 0 for any other text.
int rigaSX(const QString &seq)
{
    // Static, so the pattern is compiled once although this runs for every SX row read. "007"
    // gives 7, while "7", "000" and "032" all give 0.
    static const QRegularExpression treCifre(QStringLiteral("^[0-9]{3}$"));
    const QString s = trimBlanks(seq);
    if (!treCifre.match(s).hasMatch())
        return 0;
    // The pattern has already limited the text to three digits, so the conversion cannot fail
    // here.
    const int n = s.toInt();
    return n >= 1 && n <= 31 ? n : 0;
}

// The first SX field a row of the sums holds: SX_1 in row 1, else SX_2.
int primoCampo(int riga)
{
    return riga == 1 ? 1 : 2;
}

} // namespace

// The text ends up in the failure message of accorpa, to tell the user at which step the merge
// stopped.
QString nomeFase(FaseAccorpamento fase)
{
    switch (fase) {
    case FaseAccorpamento::Percettori: return QStringLiteral("percettori");
    case FaseAccorpamento::Certificazioni: return QStringLiteral("certificazioni e righi ST");
    case FaseAccorpamento::QuadroSX: return QStringLiteral("quadro SX");
    case FaseAccorpamento::Sostituti: return QStringLiteral("sostituti");
    case FaseAccorpamento::Frontespizio: return QStringLiteral("frontespizio");
    case FaseAccorpamento::Conteggi: return QStringLiteral("conteggi");
    }
    // Reached only with a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new phase is left without a name.
    return QString();
}

// Reads one SX amount, stored either as a number or as text. Null and blank count as zero, but a
// value that cannot be read throws instead of counting as zero: accorpa catches the error and the
// whole merge is undone, so no amount is lost silently.
Money importoSX(const db::Value &v, const QString &campo)
{
    if (v.isNull())
        return Money();
    if (v.isNumber()) {
        // A number that Money cannot hold is not returned here and falls through to the throw at
        // the end, like unreadable text.
        if (auto m = Money::tryFromDouble(v.toDouble()))
            return *m;
    } else {
        const QString t = v.toText();
        if (trimBlanks(t).isEmpty())
            return Money();
        if (auto m = Money::fromText(t))
            return *m;
    }
    throw db::DbError(db::ErrConversion,
                      QStringLiteral("Importo non valido nel campo %1 del quadro SX: \"%2\"").arg(campo, v.toText()));
}

GestioneAccorpamento::GestioneAccorpamento(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

// ---- tables ---------------------------------------------------------------------

void GestioneAccorpamento::APRITAB()
{
    // CHIUDITAB closes the same six recordsets, so a table added here has to be added there too.
    Archivio &a = m_archivio;
    a.apriTabella(a.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    a.apriTabella(a.RS_TABMIN_SA, QStringLiteral("TABMIN_SA"), QString());
    a.apriTabella(a.RS_TABMIN_SB, QStringLiteral("TABMIN_SB"), QString());
    a.apriTabella(a.RS_TABMIN_SC, QStringLiteral("TABMIN_SC"), QString());
    a.apriTabella(a.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
    a.apriTabella(a.RS_ANAFORNMAGNETICO, QStringLiteral("ANAFORNMAGNETICO"));
}

void GestioneAccorpamento::CHIUDITAB()
{
    Archivio &a = m_archivio;
    chiudiTabelle({&a.RS_FRONTESPIZIO, &a.RS_TABMIN_SA, &a.RS_TABMIN_SB, &a.RS_TABMIN_SC, &a.RS_TABMIN_PROV,
                   &a.RS_ANAFORNMAGNETICO});
}

// ---- the lists --------------------------------------------------------------------

AziendaAccorpamento GestioneAccorpamento::aziendaDaRiga(const QString &riga)
{
    // Characters 0 to 2 are the company code, 3 is the separator and 4 to 19 the fiscal code. The
    // queries compare the fiscal code as text, so a shorter one is filled up to 16 characters: one
    // of 11 digits gets five blanks.
    return {riga.mid(0, 3), riga.mid(4, 16).leftJustified(16, QLatin1Char(' '))};
}

// Builds one line per cover page. With escludi set, every declaration of the given company is left
// out, not just one, since only the company code is compared. The final sort is on the whole line
// and by character code, so it decides the order whatever the query returned.
QStringList GestioneAccorpamento::righe(const QString &escludiCodazi, bool escludi)
{
    auto q = db().openQuery(QStringLiteral("SELECT CODAZI, CFD, FR_1, FR_2, FR_3, FR_14 FROM FRONTESPIZIO ORDER BY CODAZI, CFD"));
    QStringList r;
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        const QString codazi = q->text(QStringLiteral("CODAZI"));
        if (escludi && escludiCodazi == trimBlanks(codazi))
            continue;
        r << rigaDichiarazione(codazi, q->text(QStringLiteral("CFD")), q->text(QStringLiteral("FR_1")),
                         q->text(QStringLiteral("FR_2")), q->text(QStringLiteral("FR_3")), q->text(QStringLiteral("FR_14")));
    }
    // The lists keep their lines in ascending text order.
    std::sort(r.begin(), r.end());
    return r;
}

QStringList GestioneAccorpamento::LISTADICHIARAZIONI()
{
    return righe(QString(), false);
}

// Takes the company code from the first three characters, as aziendaDaRiga does, so that the
// absorbing company is not offered for absorption into itself.
QStringList GestioneAccorpamento::LISTAFILIALI(const QString &rigaAccorpatrice)
{
    return righe(rigaAccorpatrice.left(3), true);
}

// ---- the run ------------------------------------------------------------------------

void GestioneAccorpamento::avvisaNessunaSelezione()
{
    m_messaggi.show(QStringLiteral("Nessuna azienda da accorpare e' stata selezionata "), m_titolo, Icon::Information);
}

// True only for an explicit Yes. accorpa does not ask by itself, so the caller has to call this
// first.
bool GestioneAccorpamento::confermaAccorpamento()
{
    return m_messaggi.show(QStringLiteral("Attenzione !!!") + kCR + kCR + QStringLiteral("Sei sicuro della variazione ?"),
                           m_titolo, Icon::Information, Buttons::YesNo)
           == Answer::Yes;
}

QString GestioneAccorpamento::messaggioFine(const QString &rigaAccorpatrice)
{
    return QStringLiteral("Elaborazione terminata......") + kCR + kCR
           + QStringLiteral("Le dichiarazioni delle aziende selezionate sono confluite") + kCR
           + QStringLiteral("nella dichiarazione dell'azienda accorpatrice :") + kCR + kCR + rigaAccorpatrice;
}

// Returns Eseguito only after the commit. Every other return leaves the block with the transaction
// uncommitted, so the archive stays as it was, and puts the reason in m_messaggio. The absorbed
// companies are handled in the order given, which matters when two of them register the same
// payee.
EsitoAccorpamento GestioneAccorpamento::accorpa(const AziendaAccorpamento &accorpatrice,
                                                const std::vector<AziendaAccorpamento> &assorbite,
                                                const Avanzamento &avanzamento)
{
    const int totale = int(assorbite.size());
    // Company and phase start with usable values because an error can come before the first step,
    // for instance while the transaction opens, and the failure message names both.
    QString aziendaCorrente = accorpatrice.codazi;
    FaseAccorpamento faseCorrente = FaseAccorpamento::Percettori;
    int n = 0;
    // Notes the step before reporting it, so an error raised during the step, or by the callback
    // itself, is put down to the right company and phase. n is captured by reference: with three
    // absorbed companies the callback gets 1, 2 and 3 of 3, and the two closing steps still report
    // 3 of 3.
    auto fase = [&](const QString &codazi, FaseAccorpamento f) {
        aziendaCorrente = codazi;
        faseCorrente = f;
        if (avanzamento)
            avanzamento(codazi, n, totale, f);
    };

    m_messaggio.clear();
    // Declared outside the try so that the message can be put together after the block, when the
    // transaction is gone.
    QString errore;
    try {
        db::Transaction tr(db());
        // Another workstation may have deleted the absorbing declaration
        // since the list was read.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"),
                        {accorpatrice.codazi, accorpatrice.cfd})
                .toInt()
            == 0) {
            m_messaggio = QStringLiteral("La dichiarazione dell'azienda accorpatrice non e' piu' presente in archivio");
            return EsitoAccorpamento::AccorpatriceMancante;
        }
        // An absorbed company whose code now carries another fiscal code than
        // the list showed was changed meanwhile: the moves below find payees
        // by company code and certifications by fiscal code, so it would be
        // moved only halfway. One with no cover page at all is merged as the
        // list showed it (nothing of it is deleted).
        for (const AziendaAccorpamento &a : assorbite) {
            // The absorbing company must not be among the absorbed ones. In SPOSTAPERCETTORI each
            // of its payees would match itself in the DELETE and be removed, and
            // CANCELLAFRONTESPIZIO would then delete the cover page everything is merged into.
            if (a.codazi == accorpatrice.codazi
                || db().scalar(QStringLiteral("SELECT COUNT(*) FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD <> ?"),
                               {a.codazi, a.cfd})
                           .toInt()
                       > 0) {
                m_messaggio = QStringLiteral("La dichiarazione dell'azienda %1 da accorpare non e' piu' presente in "
                                             "archivio con il codice fiscale mostrato")
                                  .arg(a.codazi);
                return EsitoAccorpamento::AssorbitaMancante;
            }
        }
        // Runs before the first write. Its message is already complete, so it is returned without
        // the company and phase that the error path adds.
        if (const auto minuscolo = percettoreInMinuscolo(accorpatrice, assorbite)) {
            m_messaggio = *minuscolo;
            return EsitoAccorpamento::Fallito;
        }

        // The sums are a member and outlive the run: without this, a second merge on the same
        // object would add the first one's amounts again.
        for (auto &riga : m_somme)
            riga.fill(Money());
        // Every absorbed company has to go through this loop before the closing steps:
        // AGGIORNAQUADROSX needs the complete sums, and CONTACERTIFICAZIONI reads the moved rows
        // and the SX rows just written.
        for (const AziendaAccorpamento &a : assorbite) {
            ++n;
            fase(a.codazi, FaseAccorpamento::Percettori);
            SPOSTAPERCETTORI(a.codazi, accorpatrice.codazi);
            fase(a.codazi, FaseAccorpamento::Certificazioni);
            SPOSTAQUADRI(a, accorpatrice);
            fase(a.codazi, FaseAccorpamento::QuadroSX);
            ACCUMULAQUADROSX(a);
            fase(a.codazi, FaseAccorpamento::Sostituti);
            SPOSTASOSTITUTI(a.codazi, accorpatrice);
            fase(a.codazi, FaseAccorpamento::Frontespizio);
            CANCELLAFRONTESPIZIO(a);
        }
        fase(accorpatrice.codazi, FaseAccorpamento::QuadroSX);
        AGGIORNAQUADROSX(accorpatrice);
        fase(accorpatrice.codazi, FaseAccorpamento::Conteggi);
        CONTACERTIFICAZIONI(accorpatrice);
        tr.commit();
        return EsitoAccorpamento::Eseguito;
    } catch (const db::DbError &e) {
        errore = testoErrore(e);
    } catch (const std::exception &e) {
        errore = QStringLiteral("Si e' verificato l'errore n:0") + kCR + QString::fromUtf8(e.what());
    }
    // The transaction is rolled back by now.
    m_messaggio = errore + kCR + kCR
                  + QStringLiteral("Accorpamento non eseguito: azienda %1, fase %2. L'archivio non e' stato modificato")
                        .arg(aziendaCorrente, nomeFase(faseCorrente));
    return EsitoAccorpamento::Fallito;
}

// Shows the text left by the latest accorpa, so it has to be called before another run clears it.
void GestioneAccorpamento::avvisaEsito(EsitoAccorpamento esito, const QString &rigaAccorpatrice)
{
    if (esito == EsitoAccorpamento::Eseguito)
        m_messaggi.show(messaggioFine(rigaAccorpatrice), m_titolo, Icon::Information);
    else
        m_messaggi.show(m_messaggio, m_titolo, Icon::Critical);
}

// Collects the rowids before anything is changed, because the callers update the very columns the
// condition tests and would otherwise alter the result while reading it. The table and the
// condition are pasted into the SQL and must be literals of the program; values go through the
// parameters.
std::vector<std::int64_t> GestioneAccorpamento::idRighe(const QString &tabella, const QString &condizione,
                                                        const db::Params &valori)
{
    std::vector<std::int64_t> ids;
    auto q = db().openQuery(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid").arg(tabella, condizione), valori);
    ids.reserve(size_t(q->recordCount()));
    for (q->moveFirst(); !q->eof(); q->moveNext())
        ids.push_back(q->field(0).toInt());
    return ids;
}

// Looks for a payee that two of the merged companies register with a different letter case, and
// returns the message that stops the merge, or nothing. SPOSTAPERCETTORI compares CFP as stored,
// so "Ab1" in one company and "AB1" in another would both end up under the absorbing company as
// two payees.
std::optional<QString> GestioneAccorpamento::percettoreInMinuscolo(const AziendaAccorpamento &accorpatrice,
                                                                   const std::vector<AziendaAccorpamento> &assorbite)
{
    // The absorbing company is checked along with the others, since its payees stay and can clash
    // too.
    QStringList ditte{accorpatrice.codazi};
    for (const AziendaAccorpamento &a : assorbite)
        ditte << a.codazi;
    // The payees in small letters of the companies merged, the rare rows
    // to look at: with none, nothing more is read.
    struct Minuscolo {
        QString codazi, cfp;
    };
    std::vector<Minuscolo> minuscoli;
    {
        // Reads the small-letter payees of all companies and keeps those of the merged ones. The
        // cursor ends with this block, before the lookups below query the same table.
        auto c = db().openCursor(
            QStringLiteral("SELECT CODAZI, CFP FROM PERCETTORI WHERE CFP <> upper(CFP) ORDER BY CODAZI, CFP"));
        while (c->next())
            if (ditte.contains(c->field(0).toText()))
                minuscoli.push_back({c->field(0).toText(), trimBlanks(c->field(1).toText())});
    }
    if (minuscoli.empty())
        return std::nullopt;
    // Prepared once, as it runs for each payee found and for each of the other companies.
    auto maiuscolo = db().prepareStatement(QStringLiteral("SELECT 1 FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"));
    for (const Minuscolo &m : minuscoli) {
        const QString codice = m.cfp.toUpper();
        bool doppio = false;
        for (const QString &ditta : ditte) {
            if (ditta == m.codazi)
                continue;
            // The statement finds the code stored in capitals; the search in minuscoli finds it
            // where the other company has small letters as well, as with "ab1" and "Ab1". Two
            // identical small-letter codes count as a clash too.
            doppio = !maiuscolo->scalar({ditta, codice}).isNull()
                     || std::any_of(minuscoli.begin(), minuscoli.end(), [&](const Minuscolo &altro) {
                            return altro.codazi == ditta && altro.cfp.toUpper() == codice;
                        });
            if (doppio)
                break;
        }
        // The first clash ends the search. The rows were read by company and code, so the same
        // archive reports the same payee each time.
        if (doppio)
            return messaggioCodiceInMinuscolo(QStringLiteral("Il percipiente"), codice, m.cfp,
                                              QStringLiteral("nell'anagrafica dei percipienti della ditta ") + m.codazi,
                                              QStringLiteral(" e ripetere l'accorpamento.") + kCR + kCR
                                                  + QStringLiteral("Accorpamento non eseguito: l'archivio non e' stato modificato"));
    }
    return std::nullopt;
}

void GestioneAccorpamento::SPOSTAPERCETTORI(const QString &assorbita, const QString &accorpatrice)
{
    // A payee is registered once per company: one the absorbing company
    // already registers keeps the absorbing company's row, and the absorbed
    // company's row goes (its certifications move with the others and reach
    // the absorbing company's row); left under the absorbed code it would
    // hang on a company the merge deletes.
    const auto ids = idRighe(QStringLiteral("PERCETTORI"), QStringLiteral("CODAZI = ?"), {assorbita});
    // One row at a time, so each NOT EXISTS sees the rows already moved. If 002 and 003 are
    // absorbed by 001 and both register a payee that 001 lacks, the row of 002 becomes 001's, and
    // the row of 003 is then refused and left for the DELETE.
    for (std::int64_t id : ids)
        db().execute(QStringLiteral("UPDATE PERCETTORI SET CODAZI = ?1 WHERE rowid = ?2 AND NOT EXISTS "
                                    "(SELECT 1 FROM PERCETTORI P WHERE P.CODAZI = ?1 AND P.CFP = PERCETTORI.CFP)"),
                     {accorpatrice, id});
    // Whatever still carries the absorbed code was refused by the update, so its payee already has
    // a row under the absorbing code.
    db().execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ?1 AND EXISTS "
                                "(SELECT 1 FROM PERCETTORI P WHERE P.CODAZI = ?2 AND P.CFP = PERCETTORI.CFP)"),
                 {assorbita, accorpatrice});
}

// Moves the rows filed under the absorbed company's own code and fiscal code, and rewrites CFS
// with the absorbing fiscal code as well. Rows that agents hold under other codes do not match
// here and are left to SPOSTASOSTITUTI.
void GestioneAccorpamento::SPOSTAQUADRI(const AziendaAccorpamento &assorbita, const AziendaAccorpamento &accorpatrice)
{
    for (const char *t : kTabelleQuadri) {
        const QString tabella = QLatin1String(t);
        const auto ids = idRighe(tabella, QStringLiteral("CODAZI = ? AND CFD = ?"), {assorbita.codazi, assorbita.cfd});
        const QString sql = QStringLiteral("UPDATE %1 SET CODAZI = ?1, CFD = ?2, CFS = ?2 WHERE rowid = ?3").arg(tabella);
        for (std::int64_t id : ids)
            db().execute(sql, {accorpatrice.codazi, accorpatrice.cfd, id});
    }
}

// Adds the company's SX amounts to m_somme, then deletes its rows. An unreadable amount throws
// before the DELETE is reached.
void GestioneAccorpamento::ACCUMULAQUADROSX(const AziendaAccorpamento &assorbita)
{
    auto q = db().openQuery(QStringLiteral("SELECT * FROM QUADROSX WHERE CODAZI = ? AND CFD = ? ORDER BY rowid"),
                            {assorbita.codazi, assorbita.cfd});
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        // A row outside 001 to 031 adds nothing; it goes with the others.
        const int riga = rigaSX(q->text(QStringLiteral("SEQ")));
        if (riga == 0)
            continue;
        // Rows and columns count from 1, the array from 0: SX_3 of row 002 goes to m_somme[1][2].
        // With 100.00 there from one company and 20.50 from the next, the cell holds 120.50.
        for (int c = primoCampo(riga); c <= 7; ++c)
            m_somme[size_t(riga - 1)][size_t(c - 1)] += importoSX(q->field(campoSX(c)), campoSX(c));
    }
    // Closes the query before rows are deleted from the table it reads.
    q.reset();
    db().execute(QStringLiteral("DELETE FROM QUADROSX WHERE CODAZI = ? AND CFD = ?"), {assorbita.codazi, assorbita.cfd});
}

// Links the absorbed company's agents to the absorbing one through ASOST_10, and files their rows
// in its return.
void GestioneAccorpamento::SPOSTASOSTITUTI(const QString &assorbita, const AziendaAccorpamento &accorpatrice)
{
    auto q = db().openQuery(QStringLiteral("SELECT rowid, CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY rowid"),
                            {assorbita});
    struct Sostituto {
        std::int64_t id;
        QString codazi, cfs;
    };
    // Copied out first, because the update below changes ASOST_10, the column the query selects
    // on.
    std::vector<Sostituto> sostituti;
    for (q->moveFirst(); !q->eof(); q->moveNext())
        sostituti.push_back({q->field(0).toInt(), q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFS"))});
    q.reset();

    for (const Sostituto &s : sostituti) {
        db().execute(QStringLiteral("UPDATE ANAGSOSTITUTI SET ASOST_10 = ? WHERE rowid = ?"), {accorpatrice.codazi, s.id});
        // Every row of the agent is filed in the absorbing return, whatever
        // return it was filed in.
        for (const char *t : kTabelleQuadri) {
            const QString tabella = QLatin1String(t);
            const auto ids = idRighe(tabella, QStringLiteral("CODAZI = ? AND CFS = ?"), {s.codazi, s.cfs});
            // Only CFD changes, unlike in SPOSTAQUADRI: CODAZI and CFS still identify the agent,
            // and CONTACERTIFICAZIONI finds the agent's rows through them.
            const QString sql = QStringLiteral("UPDATE %1 SET CFD = ? WHERE rowid = ?").arg(tabella);
            for (std::int64_t id : ids)
                db().execute(sql, {accorpatrice.cfd, id});
        }
    }
}

void GestioneAccorpamento::CANCELLAFRONTESPIZIO(const AziendaAccorpamento &assorbita)
{
    db().execute(QStringLiteral("DELETE FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"), {assorbita.codazi, assorbita.cfd});
}

// Adds the gathered sums to the absorbing company's SX rows. All 31 rows are visited, even those
// with nothing to add, so after a merge none of them is missing.
void GestioneAccorpamento::AGGIORNAQUADROSX(const AziendaAccorpamento &accorpatrice)
{
    for (int riga = 1; riga <= 31; ++riga) {
        // Three digits with leading zeros, the form rigaSX accepts when the rows are read again:
        // row 7 is "007".
        const QString seq = padLeftZeros(QString::number(riga), 3);
        const auto &somme = m_somme[size_t(riga - 1)];
        auto q = db().openQuery(QStringLiteral("SELECT rowid, * FROM QUADROSX WHERE CODAZI = ? AND CFD = ? AND SEQ = ?"),
                                {accorpatrice.codazi, accorpatrice.cfd, seq});
        if (q->recordCount() > 0) {
            q->moveFirst();
            const std::int64_t id = q->field(0).toInt();
            // Only the amounts that grow are written again: the others keep
            // the text they were stored with.
            for (int c = primoCampo(riga); c <= 7; ++c) {
                const Money s = somme[size_t(c - 1)];
                if (s.isZero())
                    continue;
                // A stored 1000.00 with a sum of 120.50 is written back as 1120.50. A stored text
                // that cannot be read throws and undoes the merge, rather than being overwritten.
                const Money totale = importoSX(q->field(campoSX(c)), campoSX(c)) + s;
                db().execute(QStringLiteral("UPDATE QUADROSX SET %1 = ? WHERE rowid = ?").arg(campoSX(c)),
                             {totale.format(kMaschera), id});
            }
            continue;
        }
        q.reset();
        // A missing row is created to hold its sums, as the summary program
        // creates its rows.
        db::Params valori{accorpatrice.codazi, accorpatrice.cfd, seq,
                          riga == 1 ? somme[0].format(kMaschera) : QStringLiteral("0")};
        // valori already holds the two codes, SEQ and SX_1, which carries a sum only in row 1.
        // These six amounts and the three zeros after them make the 13 values the INSERT expects,
        // in column order.
        for (int c = 2; c <= 7; ++c)
            valori.push_back(somme[size_t(c - 1)].format(kMaschera));
        // SX_8 to SX_10 are not sums: CONTACERTIFICAZIONI tests them for "1", so a new row starts
        // with them unset.
        valori.insert(valori.end(), {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
        db().execute(QStringLiteral("INSERT INTO QUADROSX (CODAZI, CFD, SEQ, SX_1, SX_2, SX_3, SX_4, SX_5, SX_6, SX_7, "
                                    "SX_8, SX_9, SX_10) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     valori);
    }
}

// Has to run last, since it counts what the return holds after every move. The two counters are
// overwritten, while the flags are only ever switched on.
void GestioneAccorpamento::CONTACERTIFICAZIONI(const AziendaAccorpamento &accorpatrice)
{
    const QString &codazi = accorpatrice.codazi;
    const QString &cfd = accorpatrice.cfd;
    // The counters count payees with certifications once per company, as
    // every other writer of them does and as record B sends them.
    const int dipendenti = contaCertificazioniDipendenti(db(), codazi, cfd);
    const int autonomi = contaCertificazioniAutonomi(db(), codazi, cfd);
    db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_43 = ?, FR_44 = ? WHERE CODAZI = ? AND CFD = ?"),
                 {QString::number(dipendenti), QString::number(autonomi), codazi, cfd});

    // The section flags follow the rows the return now holds; a flag once
    // set is never cleared here.
    const bool righeST =
        db().scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM QUADROST Q WHERE Q.CFD = ?2 AND (Q.CODAZI = ?1 OR EXISTS "
                                   "(SELECT 1 FROM ANAGSOSTITUTI A WHERE A.ASOST_10 = ?1 AND A.CODAZI = Q.CODAZI "
                                   "AND A.CFS = Q.CFS)))"),
                    {codazi, cfd})
            .toInt()
        != 0;
    // The query above accepts an ST row of this return if it is under the company's own code or
    // under that of an agent linked to it by ASOST_10, which is why SPOSTASOSTITUTI must have run.
    if (righeST)
        db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_45 = '1' WHERE CODAZI = ? AND CFD = ?"), {codazi, cfd});

    // The mere presence of SX rows proves nothing, because AGGIORNAQUADROSX creates the missing
    // ones even with zero sums. The section counts as filled with one amount other than zero or,
    // in row 1, a "1" in SX_8 to SX_10; the first one found ends the loops.
    bool quadroSX = false;
    auto q = db().openQuery(QStringLiteral("SELECT * FROM QUADROSX WHERE CODAZI = ? AND CFD = ?"), {codazi, cfd});
    for (q->moveFirst(); !q->eof() && !quadroSX; q->moveNext()) {
        const int riga = rigaSX(q->text(QStringLiteral("SEQ")));
        if (riga == 0)
            continue;
        for (int c = primoCampo(riga); c <= 7 && !quadroSX; ++c)
            quadroSX = !importoSX(q->field(campoSX(c)), campoSX(c)).isZero();
        if (riga == 1)
            for (int c = 8; c <= 10 && !quadroSX; ++c)
                quadroSX = trimBlanks(q->text(campoSX(c))) == QStringLiteral("1");
    }
    q.reset();
    if (quadroSX)
        db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_46 = '1' WHERE CODAZI = ? AND CFD = ?"), {codazi, cfd});
}

} // namespace kv
