/*
 * Draws the pages of a return on a Printer: cover, employment and self-employment certifications,
 * sections ST and SX. RigaDati holds the values of one archive row, while the Voce boxes of a
 * Modulo say which source, field and position to print; stampaVoce takes a box through valore,
 * testoVoce and scrivi. The section methods run their bodies inside sezione, which turns most
 * exceptions into a message and SWSTAMPA_ERR, and they share the counters and positions in
 * StatoStampa. Marks for printed certifications gather in m_segni and must reach the archive only
 * after their job has ended. Certifications that could not be printed are noted in m_lasciate.
 */
#include "printing/pagine.h"

#include "platform/archive.h"
#include "shared/print.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

const QString kCourier = QStringLiteral("Courier New");
const QString kTitoloAttenzione = QStringLiteral("Attenzione !!!");

QString chiaveCampo(const QString &campo)
{
    return campo.toUpper();
}

// Codes that differ only in the blanks at their ends count as the same.
bool diversi(const QString &a, const QString &b)
{
    return trimBlanks(a) != trimBlanks(b);
}

} // namespace

void scriviInCasella(Printer &printer, double riga, double colonna, int larghezza, QString testo)
{
    // A text of blanks alone takes the ordinary path however long it is, since it has no ink that
    // could leave the box.
    if (larghezza > 0 && testo.size() > larghezza && !trimBlanks(testo).isEmpty()) {
        // Wider than its box: printed whole, its right edge where the box's is.
        const int eccesso = int(testo.size()) - larghezza;
        // The start moves left by the width of the surplus characters, measured as blanks, which
        // is exact because the font is monospaced. Ten characters in a box of eight start two
        // cells before the column.
        printer.setCurrentX(twipsFromCm(colonna) - printer.textWidth(QString(eccesso, QLatin1Char(' '))));
        printer.setCurrentY(twipsFromCm(riga));
        printer.print(testo);
        return;
    }
    STAMPATESTO(printer, riga, colonna, testo);
}

namespace {

// The inked part of a text: without the blanks at its ends.
QString inchiostro(const QString &testo)
{
    return trimBlanks(testo);
}

} // namespace

// Finds the font size at which a text fits its box: the box's own size when it fits already or is
// blank, otherwise a smaller one, never below kCorpoMinimo. At that minimum a very long text can
// still be wider than the box.
double corpoPerVoce(const Voce &v, const QString &testo)
{
    const qsizetype n = trimBlanks(QStringView(testo)).size(); // the inked part's, made into no text
    if (n == 0)
        return v.corpo;
    const SpazioVoce sp = spazioVoce(v);
    // The tiny allowance keeps a text that fills its box exactly from being shrunk by floating
    // point rounding.
    if (n * cellaCm(v.corpo) <= sp.destra - sp.sinistra + 1e-9)
        return v.corpo;
    // Courier New's cells shrink with its size: the size at which n cells
    // fill the box, to a tenth of a point below.
    const double corpo = std::floor((sp.destra - sp.sinistra) / (double(n) * cellaCm(1)) * 10 + 1e-6) / 10;
    return std::max(kCorpoMinimo, corpo);
}

// Prints a box's text at its own size when it fits, or shrunk when it does not. The page's size is
// set on entry and set again after a shrunk text, so the next box does not inherit the small one.
void scriviVoce(Printer &printer, const Voce &v, double riga, const QString &testo)
{
    // The box's size has to be current before scriviInCasella measures blanks with textWidth.
    carattereModulo(printer, v.corpo);
    const double corpo = corpoPerVoce(v, testo);
    if (corpo >= v.corpo) {
        scriviInCasella(printer, riga, v.colonna, larghezzaVoce(v), testo);
        return;
    }
    // corpoPerVoce measured the text without its outer blanks, so the same trimmed text has to be
    // the one placed and printed.
    QString t = inchiostro(testo);
    const SpazioVoce sp = spazioVoce(v);
    carattereModulo(printer, corpo);
    // A box with a width keeps its right edge: the start is that edge less the length of the text
    // at the reduced size. Without a width the text begins at the box's column.
    const double x = larghezzaVoce(v) > 0 ? sp.destra - t.size() * cellaCm(corpo) : v.colonna;
    STAMPATESTO(printer, riga, x, t);
    carattereModulo(printer, v.corpo);
}

// ---- RigaDati, ImmaginiModuli ---------------------------------------------

std::shared_ptr<const RigaDati::Nomi> RigaDati::nomiDi(const QStringList &nomi)
{
    // The few selections a print reads row after row, the latest first.
    thread_local std::vector<std::shared_ptr<const Nomi>> recenti;
    // The names of a selection read again are its very list: known without
    // comparing them one by one.
    for (const auto &n : recenti)
        if (n->nomi.constData() == nomi.constData() && n->nomi.size() == nomi.size())
            return n;
    for (auto &n : recenti) {
        if (n->nomi == nomi) {
            // The same names in another selection's list, known by that list
            // from now on.
            auto stessi = std::make_shared<Nomi>(*n);
            stessi->nomi = nomi;
            n = stessi;
            return n;
        }
    }
    auto n = std::make_shared<Nomi>();
    n->nomi = nomi;
    bool distinti = true;
    for (int i = 0; i < nomi.size(); ++i) {
        const QString chiave = chiaveCampo(nomi[i]);
        distinti = distinti && !n->maiuscoli.contains(chiave);
        // When two names are equal in capitals the later column replaces the earlier one in this
        // map.
        n->maiuscoli.insert(chiave, i);
    }
    // The quick index serves only names that are all ASCII and distinct whatever their case; other
    // selections are looked up through maiuscoli.
    n->conIndice = distinti && std::all_of(nomi.begin(), nomi.end(), [](const QString &x) { return QtPrivate::isAscii(x); });
    if (n->conIndice)
        n->indice.build(nomi);
    // The entry at the back, the one added longest ago, makes room. A hit does not move an entry
    // forward.
    if (recenti.size() >= 8)
        recenti.pop_back();
    recenti.insert(recenti.begin(), n);
    return n;
}

// Takes the values in column order, so that a position found through m_nomi is also the position
// in m_valori. The row can then be read after the cursor has moved on.
template <class Selezione>
RigaDati RigaDati::daSelezione(const Selezione &s)
{
    RigaDati r;
    r.m_nomi = nomiDi(s.columnNames());
    r.m_valori.reserve(size_t(s.columnCount()));
    for (int i = 0; i < s.columnCount(); ++i)
        r.m_valori.push_back(s.field(i));
    return r;
}

RigaDati RigaDati::da(const db::Cursor &c)
{
    return daSelezione(c);
}

RigaDati RigaDati::da(const db::Query &q)
{
    return daSelezione(q);
}

// Gives the position of a field in the selection, whatever the case of its letters, or -1 when the
// selection lacks it or the row was not made from one.
int RigaDati::colonna(const QString &campo) const
{
    if (!m_nomi)
        return -1;
    // Between ASCII names equal in any case is equal in capitals.
    if (m_nomi->conIndice && QtPrivate::isAscii(campo))
        return m_nomi->indice.find(campo);
    return m_nomi->maiuscoli.value(chiaveCampo(campo), -1);
}

db::Value RigaDati::operator()(const QString &campo) const
{
    if (const int i = colonna(campo); i >= 0)
        return m_valori[size_t(i)];
    // A field that neither the selection nor imposta supplied comes back as a default value, not
    // as an error.
    return m_altri.value(chiaveCampo(campo));
}

// Reads a box's field without looking its name up for each row. The position is kept in
// colonneVoci, which belongs to the shared names, so the first row to meet a box finds it for the
// rows that share them.
db::Value RigaDati::operator()(const Voce &v) const
{
    const int k = m_nomi ? numeroVoce(v) : -1;
    if (k < 0)
        return (*this)(v.campo);
    std::vector<int> &colonne = m_nomi->colonneVoci;
    // In colonneVoci -2 means not looked up yet and -1 means looked up and not in the selection;
    // the two must stay distinct or absent fields would be searched for again on each row.
    if (colonne.empty())
        colonne.assign(size_t(numeroVoci()), -2);
    int &i = colonne[size_t(k)];
    if (i == -2)
        i = colonna(v.campo);
    if (i >= 0)
        return m_valori[size_t(i)];
    return m_altri.value(chiaveCampo(v.campo));
}

// Replaces the value of a column the selection has, or keeps the value aside in m_altri. The
// columns themselves never change here, so positions remembered in colonneVoci stay valid.
void RigaDati::imposta(const QString &campo, const db::Value &valore)
{
    if (const int i = colonna(campo); i >= 0)
        m_valori[size_t(i)] = valore;
    else
        m_altri.insert(chiaveCampo(campo), valore);
}

// Loads the image of each page model into the slot of its page and returns the paths that gave
// none. A missing image does not stop the loading.
QStringList ImmaginiModuli::carica(const QString &cartella)
{
    QStringList mancanti;
    for (const Modulo &m : moduli()) {
        const QString nome = cartella + QLatin1Char('/') + m.file;
        immagini[size_t(m.pagina)] = PageImage::fromFile(nome, m.file);
        if (immagini[size_t(m.pagina)].isNull())
            mancanti << nome;
    }
    return mancanti;
}

// ---- StampaPagine ----------------------------------------------------------

StampaPagine::StampaPagine(Printer &printer, StatoStampa &stato, const ImmaginiModuli &immagini,
                           Messages &messaggi, db::Database &db, QString didascalia)
    : m_printer(printer), m_stato(stato), m_immagini(immagini), m_messaggi(messaggi), m_db(db),
      m_didascalia(std::move(didascalia))
{
}

// The number comes from the exception's own type; an exception of none of these three types counts
// as error 5.
int StampaPagine::numeroErrore(const std::exception &e)
{
    if (auto p = dynamic_cast<const PrinterError *>(&e))
        return p->number();
    if (auto d = dynamic_cast<const db::DbError *>(&e))
        return d->code();
    if (auto v = dynamic_cast<const ErroreValore *>(&e))
        return v->numero();
    return 5;
}

QString StampaPagine::descrizioneErrore(const std::exception &e)
{
    if (auto p = dynamic_cast<const PrinterError *>(&e))
        return p->description();
    if (auto d = dynamic_cast<const db::DbError *>(&e))
        return d->description();
    if (auto v = dynamic_cast<const ErroreValore *>(&e))
        return v->descrizione();
    return QString::fromStdString(e.what());
}

// Ends the run when the printer is unavailable: it always throws FineProgramma, so nothing after a
// call to it is executed. With annulla the open job is cancelled and its pending marks go with it,
// since their pages will not come out.
void StampaPagine::fallimentoStampante(const PrinterError &e, bool annulla)
{
    m_messaggi.critical(QStringLiteral("Errore N.%1\rNessuna stampante installata non e' possibile proseguire")
                            .arg(e.number()),
                        kTitoloAttenzione);
    m_stato.SWSTAMPA_ERR = 1;
    if (annulla) {
        m_printer.killDoc();
        m_segni.clear();
    }
    throw FineProgramma{interrottaDallErrore(e)};
}

// Shows the error and keeps its text in m_ultimoErrore, from which STAMPACERTIFDIP takes the
// reason for a failed certification. It neither throws nor sets SWSTAMPA_ERR: that is left to its
// callers.
void StampaPagine::errore(const std::exception &e)
{
    m_ultimoErrore = QStringLiteral("Errore N.%1 %2").arg(numeroErrore(e)).arg(descrizioneErrore(e));
    m_messaggi.critical(QStringLiteral("Errore N.%1\r%2\r\rNon e' possibile proseguire")
                            .arg(numeroErrore(e))
                            .arg(descrizioneErrore(e)),
                        m_didascalia);
}

// Fetches a box's value from the source the box names. A source that is not supplied gives an
// empty value, so Fonti may hold null pointers.
db::Value StampaPagine::valore(const Voce &v, const Fonti &f) const
{
    switch (v.fonte) {
    case Fonte::Riga:
        return f.riga ? (*f.riga)(v) : db::Value();
    case Fonte::Percettore:
        return f.percettore ? (*f.percettore)(v) : db::Value();
    case Fonte::Appoggio:
        return f.appoggio ? (*f.appoggio)(v) : db::Value();
    case Fonte::Stato:
        if (v.campo == QStringLiteral("NPROGRMODULO"))
            return db::Value(formaDecimale(m_stato.NPROGRMODULO));
        if (v.campo == QStringLiteral("NCERTIF")) {
            // Single-return runs show the number the certification has among
            // its payee's, all-returns runs the count of this run.
            if (m_stato.dadovetutti != 0 && f.appoggio)
                return db::Value(trimBlanks((*f.appoggio)(QStringLiteral("NCERTIF")).toText()));
            // This run counter also serves when there is no work list row to read the number from.
            return db::Value(formaDecimale(m_stato.NPROGRCERTIF));
        }
        return db::Value();
    }
    return db::Value();
}

void carattereModulo(Printer &printer, double corpo)
{
    // Only properties that differ are set, so calling this before each box costs little when the
    // font is already right.
    if (printer.fontName() != kCourier)
        printer.setFontName(kCourier);
    if (printer.fontSize() != corpo)
        printer.setFontSize(corpo);
    if (printer.fontBold())
        printer.setFontBold(false);
}

void StampaPagine::carattere(double corpo)
{
    carattereModulo(m_printer, corpo);
}

void StampaPagine::scrivi(const Voce &v, double riga, QString testo)
{
    scriviVoce(m_printer, v, riga, testo);
    // Cleared once the text is out. If printing throws, this line is skipped, which is why
    // stampalavdip2 clears the field in its own handlers.
    m_stato.CAMPOINSTAMPA.clear();
}

void StampaPagine::stampaVoce(const Voce &v, const Fonti &f, double riga, bool vuotoZero)
{
    const QString testo = testoVoce(v, valore(v, f), m_stato, vuotoZero);
    scrivi(v, riga, testo);
}

void StampaPagine::immagine(Pagina p)
{
    const PageImage &img = m_immagini[p];
    // A page whose image was not loaded is still printed, with its data and no form behind it.
    if (!img.isNull())
        STAMPAIMMAGINE(m_printer, img, 0.1, 0.1, 20, 28);
}

// ---- cover pages -----------------------------------------------------------

void StampaPagine::STAMPAFRONTESPIZIO(const RigaDati &fr)
{
    m_stato.SWST_SINOSINGOLO = 1;
    m_stato.SWST_SINO = 1;
    sezione([&] {
        const bool personaFisica = !trimBlanks(fr.testo(QStringLiteral("FR_14"))).isEmpty();
        const auto conteggio = [&](const char *campo) { return leadingNumber(fr.testo(QString::fromLatin1(campo))); };
        // A section counts as present when its two counts do not add up to zero: 0 and 2 print its
        // signature boxes, 0 and 0 leave them out.
        const bool sezioneI = conteggio("FR_43") + conteggio("FR_44") != 0;
        const bool sezioneII = conteggio("FR_64") + conteggio("FR_65") != 0;
        const bool firma61 = trimBlanks(fr.testo(QStringLiteral("FR_61"))) == QStringLiteral("1");
        const bool firma62 = trimBlanks(fr.testo(QStringLiteral("FR_62"))) == QStringLiteral("1");
        // Tells whether a box's group applies to this return. PF and AS exclude each other, a
        // signature needs both its section and its flag, and an unknown group is not printed.
        const auto stampa = [&](const QString &g) {
            if (g.isEmpty())
                return true;
            if (g == QStringLiteral("PF"))
                return personaFisica;
            if (g == QStringLiteral("AS"))
                return !personaFisica;
            if (g == QStringLiteral("I61"))
                return sezioneI && firma61;
            if (g == QStringLiteral("I62"))
                return sezioneI && firma62;
            if (g == QStringLiteral("II61"))
                return sezioneII && firma61;
            if (g == QStringLiteral("II62"))
                return sezioneII && firma62;
            return false;
        };
        Fonti f;
        f.riga = &fr;
        for (Pagina p : {Pagina::Frontespizio1, Pagina::Frontespizio2}) {
            immagine(p);
            carattere(p == Pagina::Frontespizio1 ? 9 : 10);
            for (const Voce &v : modulo(p).voci)
                if (stampa(v.gruppo))
                    stampaVoce(v, f, v.riga);
            m_stato.CAMPOINSTAMPA.clear();
            // A new page follows the first cover page only, so the second is still the current
            // page when the method ends.
            if (p == Pagina::Frontespizio1)
                m_printer.newPage();
        }
    }, false);
}

// ---- employment certifications ---------------------------------------------

std::vector<RigaDati> StampaPagine::righeInAppoggio()
{
    std::vector<RigaDati> righe;
    auto q = m_db.openQuery(QStringLiteral("SELECT * FROM TABAPPOSTAMPA ORDER BY rowid"));
    for (; !q->eof(); q->moveNext())
        righe.push_back(RigaDati::da(*q));
    return righe;
}

// Prints the boxes that head employment pages 2, 3 and 4. Those methods skip the same boxes in
// their own loops through nellaTestataDipendente, so the two tests must stay alike or boxes would
// print twice or not at all.
void StampaPagine::testataDipendente(const Modulo &m, const Fonti &f)
{
    for (const Voce &v : m.voci) {
        if (!nellaTestataDipendente(v))
            continue;
        if (v.gruppo == QStringLiteral("percettore") && !f.percettore)
            continue;
        stampaVoce(v, f, v.riga);
    }
}

// Runs the body of a section and settles its failures. Apart from a changed archive and an
// unavailable printer, an error is shown and SWSTAMPA_ERR set, then control returns normally: the
// caller has to look at that flag. annullaSuGuasto matters only for the unavailable printer.
void StampaPagine::sezione(const std::function<void()> &corpo, bool annullaSuGuasto)
{
    try {
        corpo();
    } catch (const ArchivioCambiato &) {
        // The run ends: its caller cancels what it holds and says why.
        throw;
    } catch (const PrinterError &e) {
        if (e.number() == ErrPrinterUnavailable)
            fallimentoStampante(e, annullaSuGuasto);
        errore(e);
        m_stato.SWSTAMPA_ERR = 1;
    } catch (const std::exception &e) {
        errore(e);
        m_stato.SWSTAMPA_ERR = 1;
    }
}

// Writes the marks to the archive, or just sets them aside in m_segniNonScritti when senzaSegni is
// on. Either way the list passed in ends up empty.
void StampaPagine::registraSegni(std::vector<SegnoStampato> &segni)
{
    if (senzaSegni) {
        m_segniNonScritti.insert(m_segniNonScritti.end(), segni.begin(), segni.end());
        segni.clear();
        return;
    }
    // scriviSegni empties its list, so a copy is taken first. It joins m_segniScritti only after
    // the writing succeeded; if that throws, m_segniScritti does not claim the marks.
    const std::vector<SegnoStampato> scritti = segni;
    scriviSegni(m_db, segni);
    m_segniScritti.insert(m_segniScritti.end(), scritti.begin(), scritti.end());
}

// Moves marks that will not be written into m_segniPersi and leaves the archive untouched.
void StampaPagine::perdiSegni(std::vector<SegnoStampato> &segni)
{
    m_segniPersi.insert(m_segniPersi.end(), segni.begin(), segni.end());
    segni.clear();
}

// To be called after endDoc. Marks are written at once when jobs go straight out; when the printer
// holds them until the run ends, they wait in m_segniEsecuzione.
void StampaPagine::consegnaSegni()
{
    if (!m_printer.holdsJobsUntilRunEnds()) {
        registraSegni(m_segni);
        return;
    }
    // The certification is printed only when the run's file is written.
    m_segniEsecuzione.insert(m_segniEsecuzione.end(), m_segni.begin(), m_segni.end());
    m_segni.clear();
}

QString nomeDelPercettore(const QString &cognome, const QString &nome)
{
    // The final trim removes the joining blank when one part is empty; with both empty the result
    // is empty too.
    return (trimBlanks(cognome) + QLatin1Char(' ') + trimBlanks(nome)).trimmed();
}

// Writes all the marks in one transaction. The list is emptied after the commit, so if an update
// throws the caller still has every mark.
void scriviSegni(db::Database &db, std::vector<SegnoStampato> &segni)
{
    if (segni.empty())
        return;
    db::Transaction t(db);
    // The marks of a run come table after table: the statement's text is
    // made again only where the table or the field changes.
    QString sql, tabella, campo;
    for (const SegnoStampato &s : segni) {
        if (sql.isEmpty() || s.tabella != tabella || s.campo != campo) {
            tabella = s.tabella;
            campo = s.campo;
            sql = QStringLiteral("UPDATE %1 SET %2 = 'S' WHERE CODAZI = ? AND CFD = ? AND CFS = ? AND CFP = ? AND SEQ = ?")
                      .arg(tabella, campo);
        }
        // The values are bound by position, so a mark's key must be in the order CODAZI, CFD, CFS,
        // CFP, SEQ.
        db.execute(sql, s.chiave);
    }
    t.commit();
    segni.clear();
}

std::optional<RigaDati> StampaPagine::primaRiga(const QString &sql, const db::Params &p)
{
    // There is one cursor per statement text, kept in m_letture. The first use of a text finds an
    // empty pointer, which the other overload fills.
    return primaRiga(m_letture[sql], sql, p);
}

// Reads the first row of a statement, running an open cursor again with new values instead of
// preparing the statement once more. No row gives an empty optional.
std::optional<RigaDati> StampaPagine::primaRiga(std::unique_ptr<db::Cursor> &c, const QString &sql, const db::Params &p)
{
    if (c && c->isOpen())
        c->rerun(p);
    else
        c = m_db.openCursor(sql, p);
    // The archive is not held for reading between one certification and
    // the next, nor after a failed read.
    struct Ferma {
        db::Cursor &c;
        ~Ferma() { c.stop(); }
    } ferma{*c};
    if (!c->next())
        return std::nullopt;
    // The row is built before the destructor of ferma stops the cursor, so its values are read
    // while the cursor is still on it.
    return RigaDati::da(*c);
}

// The order is relied on by position: it matches the WHERE of rigaCertificato, and callers take 0
// as the company, 2 as CFS, 3 as the payee and 4 as the number.
db::Params StampaPagine::chiaveCertificato(const RigaDati &appoggio)
{
    return {appoggio(QStringLiteral("CODAZI")), appoggio(QStringLiteral("CFD")), appoggio(QStringLiteral("CFS")),
            appoggio(QStringLiteral("CFP")), appoggio(QStringLiteral("SEQ"))};
}

// Reads a certification's record from one table. The statement and its cursor are kept per table,
// so the text is put together for the first certification only.
std::optional<RigaDati> StampaPagine::rigaCertificato(const QString &tabella, const db::Params &chiave)
{
    LetturaCertificato &l = m_certificati[tabella];
    if (l.sql.isEmpty())
        l.sql = QStringLiteral("SELECT * FROM %1 WHERE CODAZI = ? AND CFD = ? AND CFS = ? AND CFP = ? AND SEQ = ?").arg(tabella);
    return primaRiga(l.cursore, l.sql, chiave);
}

// Draws one page of an employment certification and tells whether it succeeded. A failure cancels
// the whole certification, not just the page, because its pages share one job.
bool StampaPagine::paginaDipendente(const std::function<void()> &corpo)
{
    try {
        corpo();
        return true;
    } catch (const PrinterError &e) {
        if (e.number() == ErrPrinterUnavailable)
            fallimentoStampante(e, true);
        errore(e);
    } catch (const std::exception &e) {
        errore(e);
    }
    // The flag is cleared because the failure concerns this certification alone and the run goes
    // on with the next.
    m_stato.SWSTAMPA_ERR = 0;
    m_printer.killDoc();
    // The mark is added by page 1, so when page 3 fails it is already waiting here and must go
    // with the cancelled job.
    m_segni.clear();
    return false;
}

// Prints page 1 and queues the certification's mark. Which boxes appear depends on three facts:
// whether CFS differs from CFD, whether there is a payee row, and whether the payee is an heir.
bool StampaPagine::stampalavdip1(const RigaDati &appoggio, const RigaDati &ldip1, const RigaDati *percettore)
{
    return paginaDipendente([&] {
        carattere(9);
        Fonti f{&ldip1, percettore, &appoggio};
        const bool altroSostituto = diversi(ldip1.testo(QStringLiteral("CFS")), ldip1.testo(QStringLiteral("CFD")));
        // Without a payee row this is false, so the boxes of the group "noerede" are still
        // printed.
        const bool erede = percettore
            && trimBlanks(percettore->testo(QStringLiteral("PERC_11"))).toUpper() == QStringLiteral("E");
        for (const Voce &v : modulo(Pagina::Dipendente1).voci) {
            if (v.gruppo == QStringLiteral("CFS") && !altroSostituto)
                continue;
            if (v.gruppo == QStringLiteral("percettore") && !percettore)
                continue;
            if (v.gruppo == QStringLiteral("noerede") && erede)
                continue;
            stampaVoce(v, f, v.riga);
        }
        // The mark is written once the job holding this page has ended.
        m_segni.push_back({QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57"),
                           {ldip1(QStringLiteral("CODAZI")), ldip1(QStringLiteral("CFD")), ldip1(QStringLiteral("CFS")),
                            ldip1(QStringLiteral("CFP")), ldip1(QStringLiteral("SEQ"))},
                           percettore ? nomeDelPercettore(percettore->testo(QStringLiteral("PERC_1")),
                                                          percettore->testo(QStringLiteral("PERC_2")))
                                      : QString()});
        m_printer.newPage();
    });
}

// Unlike the other employment pages, this one survives the failure of a single box. The heading is
// printed outside that protection, so an error there still cancels the certification.
bool StampaPagine::stampalavdip2(const RigaDati &appoggio, const RigaDati &ldip2, const RigaDati *percettore)
{
    return paginaDipendente([&] {
        carattere(9);
        Fonti f{&ldip2, percettore, &appoggio};
        const Modulo &m = modulo(Pagina::Dipendente2);
        testataDipendente(m, f);
        for (const Voce &v : m.voci) {
            if (nellaTestataDipendente(v))
                continue;
            // A box that fails is reported and stays empty; the page goes on.
            try {
                stampaVoce(v, f, v.riga);
            } catch (const PrinterError &e) {
                // An unavailable printer is not a fault of one box: it is passed on to
                // paginaDipendente, which ends the run.
                if (e.number() == ErrPrinterUnavailable)
                    throw;
                errore(e);
                m_stato.CAMPOINSTAMPA.clear();
            } catch (const ErroreValore &e) {
                errore(e);
                m_stato.CAMPOINSTAMPA.clear();
            }
        }
        m_stato.CAMPOINSTAMPA.clear();
        m_printer.newPage();
    });
}

// Prints page 3, first deciding from the amounts which blocks belong on it. An amount of 500.00 in
// LDIP3_84 alone makes the sum nonzero and leaves out the groups inps, inpdap, anno and mesi
// together.
bool StampaPagine::stampalavdip3(const RigaDati &appoggio, const RigaDati &ldip3, const RigaDati *percettore)
{
    return paginaDipendente([&] {
        carattere(9);
        Fonti f{&ldip3, percettore, &appoggio};
        const Modulo &m = modulo(Pagina::Dipendente3);
        testataDipendente(m, f);
        Money collaborazioni;
        for (const char *c : {"LDIP3_84", "LDIP3_85", "LDIP3_86", "LDIP3_87"})
            collaborazioni += importoDi(ldip3(QString::fromLatin1(c)), QString::fromLatin1(c));
        const bool blocchi = collaborazioni.isZero();
        bool mesi = false, annoIntero = false;
        if (blocchi) {
            const Money periodo = importoDi(ldip3(QStringLiteral("LDIP3_9")), QStringLiteral("LDIP3_9"))
                + importoDi(ldip3(QStringLiteral("LDIP3_10")), QStringLiteral("LDIP3_10"));
            if (!periodo.isZero()) {
                // The whole year and the single months exclude each other. With 1200.00 in LDIP3_9
                // and "1" in LDIP3_13 the group anno is printed; with another value in LDIP3_13 it
                // is mesi. If both amounts are zero, neither is.
                annoIntero = ldip3.testo(QStringLiteral("LDIP3_13")) == QStringLiteral("1");
                mesi = !annoIntero;
            }
        }
        for (const Voce &v : m.voci) {
            if (nellaTestataDipendente(v))
                continue;
            if ((v.gruppo == QStringLiteral("inps") || v.gruppo == QStringLiteral("inpdap")) && !blocchi)
                continue;
            if (v.gruppo == QStringLiteral("anno") && !annoIntero)
                continue;
            if (v.gruppo == QStringLiteral("mesi") && !mesi)
                continue;
            stampaVoce(v, f, v.riga);
        }
        m_printer.newPage();
    });
}

// Prints page 4. Its boxes depend on their order in the model: an "imposta" box decides whether
// the "codice" box after it is printed.
bool StampaPagine::stampalavdip4(const RigaDati &appoggio, const RigaDati &ldip4, const RigaDati *percettore)
{
    return paginaDipendente([&] {
        carattere(9);
        Fonti f{&ldip4, percettore, &appoggio};
        const Modulo &m = modulo(Pagina::Dipendente4);
        testataDipendente(m, f);
        m_stato.SW_REGCOM = 0;
        for (const Voce &v : m.voci) {
            if (nellaTestataDipendente(v))
                continue;
            if (v.genere == GenereStampa::SottoUno) {
                int sottoUno = 0;
                // Such a box names several fields separated by commas and counts the amounts above
                // zero and below 1.00: 0.99 counts, while 0.00, 1.00 and a null do not.
                for (const QString &c : v.campo.split(QLatin1Char(','))) {
                    const db::Value val = ldip4(c);
                    if (val.isNull())
                        continue;
                    const Money a = importoDi(val, c);
                    if (a > Money() && a < Money::fromCents(100))
                        ++sottoUno;
                }
                m_stato.VALORE = sottoUno;
                // The cross appears only when exactly three amounts qualify.
                scrivi(v, v.riga, sottoUno == 3 ? QStringLiteral("X") : QStringLiteral(" "));
                continue;
            }
            if (v.gruppo == QStringLiteral("codice")) {
                // The code is printed if an "imposta" box since the previous code had some text.
                // The flag then drops to 0, so one tax cannot bring out two codes.
                if (m_stato.SW_REGCOM != 0)
                    stampaVoce(v, f, v.riga);
                m_stato.SW_REGCOM = 0;
                continue;
            }
            // The text is made here rather than in stampaVoce because the flag depends on whether
            // it came out blank.
            const QString testo = testoVoce(v, valore(v, f), m_stato);
            if (v.gruppo == QStringLiteral("imposta") && !trimBlanks(testo).isEmpty())
                m_stato.SW_REGCOM = 1;
            scrivi(v, v.riga, testo);
        }
        m_printer.newPage();
    });
}

// Prints the employment certifications of the work list, one job each. For each it reads the four
// records and the payee, draws four pages, ends the job and then hands over the mark. Incomplete
// or failed certifications go to m_lasciate with their reason and the loop continues.
void StampaPagine::STAMPACERTIFDIP()
{
    m_stato.SWST_SINOSINGOLO = 1;
    // Forgetting the last payee makes the count per payee start afresh for this run.
    m_stato.APPO.clear();
    sezione([&] {
        const std::vector<RigaDati> staged = righeInAppoggio();
        const QString tabelle[4] = {QStringLiteral("QUADROLDIP1"), QStringLiteral("QUADROLDIP2"),
                                    QStringLiteral("QUADROLDIP3"), QStringLiteral("QUADROLDIP4")};
        for (const RigaDati &appoggio : staged) {
            const db::Params chiave = chiaveCertificato(appoggio);
            std::optional<RigaDati> righe[4];
            bool tutte = true;
            for (int k = 0; k < 4; ++k) {
                righe[k] = rigaCertificato(tabelle[k], chiave);
                tutte = tutte && righe[k].has_value();
            }
            const std::optional<RigaDati> percettore = primaRiga(
                QStringLiteral("SELECT * FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"), {chiave[0], chiave[3]});
            // Notes the current certification as left out. It uses the key from the work list, so
            // it works even when records are missing.
            const auto lascia = [&](const QString &motivo) {
                m_lasciate.push_back({QStringLiteral("QUADROLDIP1"), chiave[0].toText(), chiave[2].toText(),
                                      chiave[3].toText(), chiave[4].toText(),
                                      percettore ? nomeDelPercettore(percettore->testo(QStringLiteral("PERC_1")),
                                                                     percettore->testo(QStringLiteral("PERC_2")))
                                                 : QString(),
                                      motivo});
            };
            if (!tutte) {
                QStringList mancano;
                for (int k = 0; k < 4; ++k)
                    if (!righe[k])
                        mancano << tabelle[k];
                lascia(QStringLiteral("in archivio manca la sua parte %1").arg(mancano.join(QStringLiteral(", "))));
            }
            if (tutte) {
                m_stato.NPROGRMODULO += 1;
                if (avanzamento)
                    avanzamento(QStringLiteral("Modulo in stampa n.%1 di %2")
                                    .arg(trimBlanks(appoggio.testo(QStringLiteral("ncomunicaz"))),
                                         formaDecimale(m_stato.nmodulotot)),
                                true);
                const QString cfp = appoggio.testo(QStringLiteral("CFP"));
                // The count restarts when the payee changes: payees A, A, B get 1, 2, 1. Rows of
                // one payee therefore need to be next to each other in the work list; incomplete
                // certifications take no number.
                if (cfp != m_stato.APPO) {
                    m_stato.APPO = cfp;
                    m_stato.NPROGRCERTIF = 1;
                } else {
                    m_stato.NPROGRCERTIF += 1;
                }
                const RigaDati *p = percettore ? &*percettore : nullptr;
                using Pag = bool (StampaPagine::*)(const RigaDati &, const RigaDati &, const RigaDati *);
                const Pag pagine[4] = {&StampaPagine::stampalavdip1, &StampaPagine::stampalavdip2,
                                       &StampaPagine::stampalavdip3, &StampaPagine::stampalavdip4};
                bool riuscita = true;
                // The first page that fails stops the loop, because its job has already been
                // cancelled.
                for (int k = 0; k < 4 && riuscita; ++k) {
                    m_stato.SWST_SINO = 1;
                    // Adding k to the first page relies on the four employment pages being
                    // consecutive in Pagina, in the same order as the table names and page
                    // methods.
                    immagine(Pagina(int(Pagina::Dipendente1) + k));
                    riuscita = (this->*pagine[k])(appoggio, *righe[k], p);
                    if (aggiorna)
                        aggiorna();
                }
                if (!riuscita) {
                    // Its job cancelled: not printed, and not marked.
                    ++m_stato.certificazioniFallite;
                    lascia(m_ultimoErrore);
                    // endDoc and the handing over of marks are skipped: the job was cancelled and
                    // m_segni emptied in paginaDipendente.
                    continue;
                }
            }
            // Every certification is a job of its own; its mark is written
            // once the job has been handed over.
            if (primaDiConsegnare)
                primaDiConsegnare();
            m_printer.endDoc();
            consegnaSegni();
        }
    }, true);
}

// ---- self-employment certifications ----------------------------------------

void StampaPagine::STAMPACERTIFAUT()
{
    m_stato.SWST_SINOSINGOLO = 1;
    m_stato.SWST_SINO = 1;
    sezione([&] {
        const Modulo &m = modulo(Pagina::Autonomo);
        for (const RigaDati &appoggio : righeInAppoggio()) {
            const std::optional<RigaDati> cert = rigaCertificato(QStringLiteral("QUADROLAUT"), chiaveCertificato(appoggio));
            if (!cert) {
                const db::Params k = chiaveCertificato(appoggio);
                // The payee has not been read yet at this point, so the entry carries no name.
                m_lasciate.push_back({QStringLiteral("QUADROLAUT"), k[0].toText(), k[2].toText(), k[3].toText(),
                                      k[4].toText(), QString(), QStringLiteral("non e' piu' in archivio")});
                continue;
            }
            const std::optional<RigaDati> percettore = primaRiga(
                QStringLiteral("SELECT * FROM PERCPARCELLE WHERE CFP = ?"), {appoggio(QStringLiteral("CFP"))});
            immagine(Pagina::Autonomo);
            carattere(10);
            m_stato.NPROGRMODULO += 1;
            if (avanzamento)
                avanzamento(QStringLiteral("Modulo in stampa n.%1 di %2")
                                .arg(trimBlanks(appoggio.testo(QStringLiteral("ncomunicaz"))),
                                     formaDecimale(m_stato.nmodulotot)),
                            true);
            // Fonti holds only pointers, so the certification and payee rows must outlive the loop
            // over the boxes.
            Fonti f{&*cert, percettore ? &*percettore : nullptr, &appoggio};
            const bool altroSostituto = diversi(cert->testo(QStringLiteral("CFS")), cert->testo(QStringLiteral("CFD")));
            // Without a payee row this is false and the boxes of the group "italiano" are left
            // out.
            const bool italiano = percettore && !leggeNonZero(percettore->testo(QStringLiteral("APARC_14")));
            for (const Voce &v : m.voci) {
                if (v.gruppo == QStringLiteral("CFS") && !altroSostituto)
                    continue;
                if (v.gruppo == QStringLiteral("percettore") && !percettore)
                    continue;
                if (v.gruppo == QStringLiteral("italiano") && !italiano)
                    continue;
                stampaVoce(v, f, v.riga);
            }
            m_printer.newPage();
            // The mark is queued after the page is complete, so a page that throws leaves none
            // behind.
            m_segni.push_back({QStringLiteral("QUADROLAUT"), QStringLiteral("LAUT_14"),
                               {(*cert)(QStringLiteral("CODAZI")), (*cert)(QStringLiteral("CFD")),
                                (*cert)(QStringLiteral("CFS")), (*cert)(QStringLiteral("CFP")),
                                (*cert)(QStringLiteral("SEQ"))},
                               percettore ? nomeDelPercettore(percettore->testo(QStringLiteral("APARC_1")),
                                                              percettore->testo(QStringLiteral("APARC_2")))
                                          : QString()});
            if (aggiorna)
                aggiorna();
        }
    }, true);
}

// ---- section ST --------------------------------------------------------------

void StampaPagine::STAMPAQUADROST(const std::vector<RigaDati> &righe)
{
    carattere(10);
    m_stato.SWST_SINOSINGOLO = 1;
    m_stato.SWST_SINO = 1;
    sezione([&] {
        const Modulo &m = modulo(Pagina::QuadroST);
        int contatore = 1;
        // Starts a page: it puts the counter and both line positions back to the top, then draws
        // the form and the heading from the first row that goes on it.
        const auto testata = [&](const RigaDati &riga) {
            m_stato.NPROGRMODULO += 1;
            if (avanzamento)
                avanzamento(QStringLiteral("Modulo in stampa n.%1 di %2")
                                .arg(formaDecimale(m_stato.NPROGRMODULO), formaDecimale(m_stato.nmodulotot)),
                            false);
            // Swnewpage says that an earlier page has to be closed first. It is set below, so from
            // the second ST page onwards a new page is always asked for.
            if (m_stato.Swnewpage == 1)
                m_printer.newPage();
            m_stato.Swnewpage = 1;
            contatore = 1;
            m_stato.STRIGATOP1 = righe::kT1ST;
            m_stato.STRIGATOP2 = righe::kT2ST;
            immagine(Pagina::QuadroST);
            carattere(10);
            Fonti f{&riga, nullptr, nullptr};
            const bool altro = diversi(riga.testo(QStringLiteral("CFS")), riga.testo(QStringLiteral("CFD")));
            for (const Voce &v : m.voci) {
                if (v.gruppo == QStringLiteral("testata") || (v.gruppo == QStringLiteral("testataCFS") && altro))
                    stampaVoce(v, f, v.riga);
            }
            if (aggiorna)
                aggiorna();
        };
        for (size_t i = 0; i < righe.size(); ++i) {
            // contatore is the place the next row would take, so it passes kRigheST by one exactly
            // when the page is full.
            if (i == 0 || contatore == righe::kRigheST + 1)
                testata(righe[i]);
            carattere(10);
            Fonti f{&righe[i], nullptr, nullptr};
            for (const Voce &v : m.voci) {
                double riga = 0;
                switch (v.linea) {
                case Linea::T1: riga = m_stato.STRIGATOP1; break;
                case Linea::T2: riga = m_stato.STRIGATOP2; break;
                case Linea::T2Segno:
                    // The sign sits slightly below its amount, by less in the lower part of the
                    // page: a line at 15.0 gives 15.08, one at 16.0 gives 16.06.
                    riga = m_stato.STRIGATOP2 + (m_stato.STRIGATOP2 >= 15.5 ? 0.06 : 0.08);
                    break;
                // Boxes that follow no row line, such as those of the heading, are passed over
                // here; testata has printed them.
                default: continue;
                }
                stampaVoce(v, f, riga);
            }
            // The first line of each row has a different step after the first row of a page, while
            // the second line moves by the same step throughout.
            m_stato.STRIGATOP1 += contatore == 1 ? righe::kPassoPrimaST : righe::kPassoST;
            m_stato.STRIGATOP2 += righe::kPassoST;
            ++contatore;
        }
    }, true);
}

// ---- section SX --------------------------------------------------------------

void StampaPagine::STAMPAQUADROSX(const std::vector<RigaDati> &righeSX)
{
    m_stato.SWST_SINOSINGOLO = 1;
    m_stato.SWST_SINO = 1;
    sezione([&] {
        m_stato.StartPos = righe::kPrimaSX;
        immagine(Pagina::QuadroSX);
        carattere(9);
        const Modulo &m = modulo(Pagina::QuadroSX);
        for (const RigaDati &riga : righeSX) {
            Fonti f{&riga, nullptr, nullptr};
            // Each row on the line its number names (002 the first), so a
            // row missing from the archive leaves its own line empty and
            // never shifts the later amounts under another row's name.
            bool numero = false;
            const int seq = trimBlanks(riga.testo(QStringLiteral("SEQ"))).toInt(&numero);
            const bool prima = numero && seq == 1;
            // A number that cannot be read, or one outside 1 to kRigheSX + 1, has no line on the
            // form and the row is passed over.
            if (!prima && (!numero || seq < 2 || seq > righe::kRigheSX + 1))
                continue;
            if (!prima) {
                // The line is worked out from the top for each row, so the order of the rows does
                // not matter. Row 2 takes no step and row 4 takes two; the step changes once the
                // position reaches kSogliaSX, so a single multiplication would not do.
                m_stato.StartPos = righe::kPrimaSX;
                for (int k = 2; k < seq; ++k)
                    m_stato.StartPos += m_stato.StartPos < righe::kSogliaSX ? righe::kPassoSX : righe::kPassoSXBasso;
            }
            for (const Voce &v : m.voci) {
                if (prima && v.gruppo == QStringLiteral("001"))
                    stampaVoce(v, f, v.riga, true);
                else if (!prima && v.linea == Linea::StartPos)
                    stampaVoce(v, f, m_stato.StartPos, true);
            }
        }
    }, true);
}

} // namespace kv
