/*
 * Moves one declaration's section between the archive, a grid of texts in memory and the numbered
 * boxes of the window, and checks it on the way. Reading fills the grid and remembers the rows as
 * found; a line's edits go into the grid, while the totals to be stored come from the caller's
 * boxes. CONTROLLOCAMPI takes in the open line and applies the rules without writing to the
 * archive. MEMORIZZADATI applies none of those rules, so the caller has to run the checks first. A
 * successful store reads everything again, which renews the remembered rows for the next one.
 */
#include "summary/quadrosx.h"

#include "shared/controllovalori.h"
#include "shared/appartenenza.h"

#include "shared/dichiarazione.h"

namespace kv {

namespace {

const QString kCR = QStringLiteral("\r");
const QString kContinuare = QStringLiteral("Vuoi continuare ugualmente?");

QString seqDi(int n)
{
    // 1 gives "001" and 31 gives "031"; with the leading zeros, ordering by this text is also
    // numeric order.
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString X(int k)
{
    return titoloColonnaSX4(k).trimmed();
}

QString Y(int k)
{
    return titoloColonnaRigoSX(k).trimmed();
}

// The message of rules R2 and R3: `campo` may not exceed the others.
QString messaggioRigo(const QString &campo, const QString &ultimo)
{
    // A sign in brackets applies to the field listed after it: field 1 minus field 2 plus field 3
    // minus `ultimo`, the sum that CONTROLLORIGHI compares with `campo`.
    return QStringLiteral("ATTENZIONE!!!!") + kCR + kCR + QStringLiteral("Il campo ") + campo + kCR
           + QStringLiteral("non puo essere maggiore di:") + kCR + kCR + QStringLiteral("Campo ") + Y(1)
           + QStringLiteral(" (-)") + kCR + QStringLiteral("Campo ") + Y(2) + QStringLiteral(" (+)") + kCR
           + QStringLiteral("Campo ") + Y(3) + QStringLiteral(" (-)") + kCR + QStringLiteral("Campo ") + ultimo + kCR
           + kCR + kContinuare;
}

// The message of rules D and E: `campo` must equal the others.
QString messaggioUguale(const QString &campo, const QString &ultimo)
{
    // Same notation for the totals: field 1 minus 2 plus 3 minus 4 minus `ultimo`. The two rules
    // that use it pass fields 5 and 6 in exchanged places.
    return QStringLiteral("ATTENZIONE!!!!") + kCR + QStringLiteral("Controllo campi SX4") + kCR + kCR
           + QStringLiteral("Il campo ") + campo + kCR + kCR + QStringLiteral("deve essere uguale a:") + kCR + kCR
           + QStringLiteral("Campo ") + X(1) + QStringLiteral(" (-)") + kCR + QStringLiteral("Campo ") + X(2)
           + QStringLiteral(" (+)") + kCR + QStringLiteral("Campo ") + X(3) + QStringLiteral(" (-)") + kCR
           + QStringLiteral("Campo ") + X(4) + QStringLiteral(" (-)") + kCR + QStringLiteral("Campo ") + ultimo + kCR
           + kCR + kContinuare;
}

QString t(const TestiCampi &testi, int n)
{
    return testoDi(testi, n);
}

} // namespace

GestioneQuadroSX::GestioneQuadroSX(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
    PULISCICAMPIARRAY();
}

void GestioneQuadroSX::APRITAB()
{
    // The store seeks and writes through these two recordsets; the list, the reading and the
    // creation of rows go by SQL on the database instead.
    m_archivio.apriTabella(m_archivio.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
    m_archivio.apriTabella(m_archivio.RS_QUADROSX, QStringLiteral("QUADROSX"));
}

void GestioneQuadroSX::CHIUDITAB()
{
    chiudiTabelle({&m_archivio.RS_FRONTESPIZIO, &m_archivio.RS_QUADROSX});
}

db::Recordset &GestioneQuadroSX::rsQuadroSX()
{
    return tabellaAperta(m_archivio.RS_QUADROSX, QStringLiteral("QUADROSX"));
}

db::Recordset &GestioneQuadroSX::rsFrontespizio()
{
    return tabellaAperta(m_archivio.RS_FRONTESPIZIO, QStringLiteral("FRONTESPIZIO"));
}

// ---- lists ---------------------------------------------------------------------

QStringList GestioneQuadroSX::LISTADICHIARAZIONI(OrdineDichiarazioni ordine)
{
    // Indexed by the integer value of OrdineDichiarazioni, so the statements must stay in the
    // order of its values.
    static const QString sql[3] = {
        QStringLiteral("SELECT * FROM frontespizio order by codazi"),
        QStringLiteral("SELECT * FROM frontespizio order by cfd"),
        QStringLiteral("SELECT * FROM frontespizio order by fr_1,fr_2,fr_3"),
    };
    QStringList righe;
    auto q = db().openQuery(sql[int(ordine)]);
    for (q->moveFirst(); !q->eof(); q->moveNext())
        righe << rigaDichiarazione(q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFD")),
                                   q->text(QStringLiteral("FR_1")), q->text(QStringLiteral("FR_2")),
                                   q->text(QStringLiteral("FR_3")), q->text(QStringLiteral("FR_14")));
    return righe;
}

DichiarazioneSX GestioneQuadroSX::chiaveDaRiga(const QString &riga)
{
    // Characters 0 to 2 are the company code, character 3 is skipped, and the next 16 hold the
    // fiscal code, trimmed because a shorter one is padded. The offsets must follow the layout
    // made by rigaDichiarazione.
    return {riga.mid(0, 3), trimBlanks(riga.mid(4, 16))};
}

QStringList GestioneQuadroSX::LISTASXREGIONI()
{
    QStringList righe;
    // The final `true` cuts a label longer than 40 characters, so the SEQ stands at offset 40,
    // where seqDaRiga looks for it.
    for (const RigoSX &r : righiQuadroSX())
        righe << r.etichetta.trimmed().leftJustified(40, QLatin1Char(' '), true) + r.seq;
    return righe;
}

QString GestioneQuadroSX::seqDaRiga(const QString &riga)
{
    return padLeftZeros(trimBlanks(riga.mid(40, 3)), 3);
}

// ---- the grid ------------------------------------------------------------------

void GestioneQuadroSX::PULISCICAMPIARRAY()
{
    // Rows and columns count from 1, like SEQ and the SX_ fields, and index 0 is spare. Row 1
    // holds SX1, the SX4 totals and the marks; row 2 is line SX5 and row 31 is line SX34.
    for (auto &riga : m_griglia)
        riga.fill(QStringLiteral("0"));
}

namespace {

// The rows of a declaration as the grid is filled from them and as the store
// compares them with what it finds.
const QString kRigheSX = QStringLiteral("SELECT SEQ, SX_1, SX_2, SX_3, SX_4, SX_5, SX_6, SX_7, SX_8, SX_9, SX_10 "
                                        "FROM QUADROSX WHERE CODAZI = ? AND CFD = ? ORDER BY SEQ");

const QString kModificati = QStringLiteral("Righi del quadro SX modificati da un'altra postazione: i dati non sono "
                                           "stati memorizzati");

} // namespace

// Expects a grid just cleared by PULISCICAMPIARRAY: a row missing from the archive is not touched
// here and would keep the amounts of the declaration read before.
void GestioneQuadroSX::CARICADATIARRAY(const DichiarazioneSX &d)
{
    // What the grid is filled from is kept: the store writes back only over
    // these very rows.
    m_lette = leggiRighe(db(), kRigheSX, {companyCode(d.codazi), fiscalKey(d.cfd)});
    // Kept in the normalised form of the key, the same form MEMORIZZADATI compares it with.
    m_letta = {companyCode(d.codazi), fiscalKey(d.cfd)};
    for (const std::vector<db::Value> &riga : m_lette) {
        // The query selects SEQ first and then SX_1 to SX_10, so an index into `riga` is also the
        // field's number.
        const int n = trimBlanks(riga[0].toText()).toInt();
        // A SEQ that is no number converts to 0 and is skipped like the others outside the grid.
        // Such rows remain in m_lette, which the store uses for its comparison.
        if (n < 1 || n > sx::Righe)
            continue;
        auto campo = [&](int k) { return trimBlanks(riga[size_t(k)].toText()); };
        // Row 001 uses all ten fields, with a mark other than "1" becoming "0"; the line rows use
        // just the six amounts in columns 2 to 7.
        if (n == 1) {
            for (int k = 1; k <= 10; ++k)
                m_griglia[1][size_t(k)] = k >= sx::VA ? (campo(k) == QLatin1String("1") ? QStringLiteral("1")
                                                                                        : QStringLiteral("0"))
                                                      : campo(k);
        } else {
            for (int k = sx::PrimoTotale; k <= sx::UltimoTotale; ++k)
                m_griglia[size_t(n)][size_t(k)] = campo(k);
        }
    }
}

TestiCampi GestioneQuadroSX::LEGGICREAQUADROSX(const DichiarazioneSX &d, bool *esistevano)
{
    const db::Params chiave{companyCode(d.codazi), fiscalKey(d.cfd)};
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM QUADROSX WHERE CODAZI = ? AND CFD = ?");
    // This first count runs before any transaction is opened here, so opening a section that
    // already has rows goes straight to the reading.
    bool cerano = db().scalar(conta, chiave).toInt() > 0;
    if (!cerano) {
        if (primaDellaCreazione)
            primaDellaCreazione();
        try {
            db::Transaction tr(db());
            // Counted again inside the transaction, because another workstation may have created
            // the rows since the first count.
            cerano = db().scalar(conta, chiave).toInt() > 0;
            // Rows are created only for a declaration still there: one
            // deleted since the list was read gets none.
            if (!cerano && dichiaranteDellaRiga(db(), d.codazi, d.cfd)) {
                auto ins = db().prepareInsert(QStringLiteral("QUADROSX"),
                                              {QStringLiteral("CODAZI"), QStringLiteral("CFD"), QStringLiteral("SEQ"),
                                               QStringLiteral("SX_1"), QStringLiteral("SX_2"), QStringLiteral("SX_3"),
                                               QStringLiteral("SX_4"), QStringLiteral("SX_5"), QStringLiteral("SX_6"),
                                               QStringLiteral("SX_7"), QStringLiteral("SX_8"), QStringLiteral("SX_9"),
                                               QStringLiteral("SX_10")});
                for (int n = 1; n <= sx::Righe; ++n) {
                    // Values go in the order of the field names above: the two key parts, the SEQ
                    // and ten zeros, thirteen in all.
                    db::Params valori = chiave;
                    valori.push_back(seqDi(n));
                    for (int k = 1; k <= 10; ++k)
                        valori.push_back(QStringLiteral("0"));
                    ins->execute(valori);
                }
            }
            tr.commit();
        } catch (const db::DbError &) {
            // Another workstation created them meanwhile: they are read.
            if (db().scalar(conta, chiave).toInt() == 0)
                throw;
            cerano = true;
        }
    }
    // Also true when the rows appeared between the first count and the creation. For a declaration
    // that is gone it is false, and the boxes returned come from a cleared grid.
    if (esistevano)
        *esistevano = cerano;
    PULISCICAMPIARRAY();
    CARICADATIARRAY(d);
    return CARICADATI();
}

TestiCampi GestioneQuadroSX::CARICADATI() const
{
    TestiCampi testi;
    // Amounts are parsed and written out again, so an empty or unreadable text in the grid reaches
    // the window as a zero amount.
    for (int k = 1; k <= 7; ++k)
        testi[k] = testoImportoSX(valoreSX(m_griglia[1][size_t(k)]));
    for (int k = sx::VA; k <= sx::SI; ++k)
        testi[k] = m_griglia[1][size_t(k)] != QLatin1String("0") && !m_griglia[1][size_t(k)].isEmpty()
                       ? QStringLiteral("1")
                       : QStringLiteral("0");
    return testi;
}

TestiCampi GestioneQuadroSX::caselleRigo(const QString &seq) const
{
    TestiCampi testi;
    // Grid column k belongs to box k + 10: for "002", column 2 of row 2 goes to box 12 and column
    // 7 to box 17. A `seq` that is no number becomes 0 and, like any other outside 2 to 31, gives
    // zero amounts.
    const int n = seq.toInt();
    for (int k = sx::PrimoTotale; k <= sx::UltimoTotale; ++k)
        testi[k + 10] = testoImportoSX(n >= 2 && n <= sx::Righe ? valoreSX(m_griglia[size_t(n)][size_t(k)]) : Money());
    return testi;
}

void GestioneQuadroSX::MEMORIZZAARRAY(const QString &seq, const TestiCampi &caselle)
{
    // Changes the grid alone; the archive waits for MEMORIZZADATI. Row 1 is refused because it
    // holds the totals, not a line.
    const int n = seq.toInt();
    if (n < 2 || n > sx::Righe)
        return;
    for (int k = sx::PrimoTotale; k <= sx::UltimoTotale; ++k)
        m_griglia[size_t(n)][size_t(k)] = testoImportoSX(valoreSX(t(caselle, k + 10)));
}

// ---- checks ----------------------------------------------------------------------

bool GestioneQuadroSX::regolaFallita(int casella, const QString &messaggio, VistaSX &vista)
{
    // Marked before the question, so the box stands out while the user decides. Yes clears the
    // mark; No leaves it and moves the focus there. Callers test the broken condition before `&&`,
    // so nothing is asked when a rule holds.
    vista.segna(casella, true);
    if (m_messaggi.show(messaggio, m_titolo, Icon::Question, Buttons::YesNo) == Answer::Yes) {
        vista.segna(casella, false);
        return true;
    }
    vista.fuoco(casella);
    return false;
}

int GestioneQuadroSX::CONTROLLORIGHI(const TestiCampi &caselle, VistaSX &vista)
{
    // L[1] to L[6] are boxes 12 to 17; index 0 is not used.
    Money L[7];
    for (int k = 1; k <= 6; ++k)
        L[k] = valoreSX(t(caselle, k + 11));
    if (L[1] < L[2]
        && !regolaFallita(13,
                          QStringLiteral("ATTENZIONE!!!!") + kCR + kCR + QStringLiteral("Il campo ") + Y(2) + kCR
                              + QStringLiteral("non può essere maggiore") + kCR + QStringLiteral("del campo ") + Y(1)
                              + kCR + kCR + kContinuare,
                          vista))
        return 1;
    // With L[1] = 100, L[2] = 30, L[3] = 20 and L[6] = 10 the limit is 80, so L[5] = 90 fails and
    // box 16 is marked.
    if ((L[1] - L[2]) + (L[3] - L[6]) < L[5] && !regolaFallita(16, messaggioRigo(Y(5), Y(6)), vista))
        return 1;
    // The same inequality seen from the other box: both fail when L[5] + L[6] exceeds L[1] - L[2]
    // + L[3]. A Yes to the question on box 16 is therefore followed by this one on box 17.
    if ((L[1] - L[2]) + (L[3] - L[5]) < L[6] && !regolaFallita(17, messaggioRigo(Y(6), Y(5)), vista))
        return 1;
    return 0;
}

void GestioneQuadroSX::verificaimportisx(const TestiCampi &caselle, VistaSX &vista)
{
    // Starts from zero at each call, since the member still holds the sums of the previous check.
    // Row 1 stays out of the loop below because it carries the totals themselves.
    m_somme.fill(Money());
    for (int n = 2; n <= sx::Righe; ++n)
        for (int k = 1; k <= 6; ++k)
            m_somme[size_t(k - 1)] += valoreSX(m_griglia[size_t(n)][size_t(k + 1)]);
    m_totaliDiversi = false;
    for (int k = 1; k <= 6; ++k) {
        const Money s = m_somme[size_t(k - 1)];
        // A column that sums to zero is not compared, so a total entered without line amounts
        // raises no mark. Lines adding up to 150.00 against a box of 100.00 do.
        if (!s.isZero() && s != valoreSX(t(caselle, k + 1))) {
            m_totaliDiversi = true;
            vista.segna(k + 1, true);
        }
    }
}

// The order matters: the open line must be in the grid before the columns are summed, and the
// rules on the totals must see the boxes after any recalculation. The first rule answered No ends
// the check with `errore` 1, its box still marked.
GestioneQuadroSX::EsitoControllo GestioneQuadroSX::CONTROLLOCAMPI(TestiCampi &caselle, const QString &seqAperto,
                                                                  bool variazioneRigo, VistaSX &vista)
{
    EsitoControllo esito;
    // Clears marks left by an earlier check that ended on a No.
    for (int k = 1; k <= 7; ++k)
        vista.segna(k, false);
    if (variazioneRigo) {
        esito.errore = CONTROLLORIGHI(caselle, vista);
        if (esito.errore == 1)
            return esito;
        MEMORIZZAARRAY(seqAperto, caselle);
        // Stays true even if a later rule sets `errore`, because the line is in the grid by then.
        esito.rigoConfermato = true;
    }
    verificaimportisx(caselle, vista);
    if (m_totaliDiversi) {
        const QString domanda = QStringLiteral("ATTENZIONE !!!!") + kCR + QStringLiteral("Controllo campi SX4") + kCR
                                + kCR + QStringLiteral("I campi evidenziati sono diversi dalla somma ") + kCR
                                + QStringLiteral("delle relative colonne del quadro SX (da SX5 a SX34)") + kCR + kCR
                                + QStringLiteral("Vuoi ricalcalore gli importi ?");
        // Yes replaces all six boxes, not just the marked ones: a box of 50.00 over a column that
        // sums to zero becomes zero too.
        if (m_messaggi.show(domanda, m_titolo, Icon::Question, Buttons::YesNo) == Answer::Yes)
            for (int k = 1; k <= 6; ++k)
                caselle[k + 1] = testoImportoSX(m_somme[size_t(k - 1)]);
        // The marks go whatever the answer, so the rules below can mark their own boxes. After a
        // No they test the totals as entered.
        for (int k = 2; k <= 7; ++k)
            vista.segna(k, false);
    }
    // Read at this point so that the rules work on the recalculated totals when the user accepted
    // them. T[1] to T[6] are boxes 2 to 7.
    const Money S1 = valoreSX(t(caselle, sx::SX1));
    Money T[7];
    for (int k = 1; k <= 6; ++k)
        T[k] = valoreSX(t(caselle, k + 1));
    const QString nonMaggiore = QStringLiteral("non può essere maggiore");
    if (T[3] < S1
        && !regolaFallita(sx::SX1,
                          QStringLiteral("ATTENZIONE !!!!") + kCR + QStringLiteral("Controllo campo SX1") + kCR + kCR
                              + QStringLiteral("Il campo ") + kEtichettaSX1.trimmed() + kCR + kCR + nonMaggiore + kCR
                              + kCR + QStringLiteral("del campo ") + X(3) + kCR + kCR + kContinuare,
                          vista)) {
        esito.errore = 1;
        return esito;
    }
    if (T[1] < T[2]
        && !regolaFallita(3,
                          QStringLiteral("ATTENZIONE !!!!") + kCR + QStringLiteral("Controllo campi SX4") + kCR + kCR
                              + QStringLiteral("Il campo ") + X(2) + kCR + kCR + nonMaggiore + kCR + kCR
                              + QStringLiteral("del campo ") + X(1) + kCR + kCR + kContinuare,
                          vista)) {
        esito.errore = 1;
        return esito;
    }
    if ((T[1] - T[2]) + T[3] < T[4]
        && !regolaFallita(5,
                          QStringLiteral("ATTENZIONE!!!!") + kCR + QStringLiteral("Controllo campi SX4") + kCR + kCR
                              + QStringLiteral("Il campo ") + X(4) + kCR + kCR
                              + QStringLiteral("non puo essere maggiore di:") + kCR + kCR + QStringLiteral("Campo ")
                              + X(1) + QStringLiteral(" (-)") + kCR + QStringLiteral("Campo ") + X(2)
                              + QStringLiteral(" (+)") + kCR + QStringLiteral("Campo ") + X(3) + kCR + kCR + kContinuare,
                          vista)) {
        esito.errore = 1;
        return esito;
    }
    // With T[1] to T[4] at 100, 30, 20 and 40 there is 50 left to share: if T[6] is 10, T[5] must
    // be 40. Money counts in cents, so exact comparison works.
    if (T[5] != (T[1] - T[2]) + ((T[3] - T[4]) - T[6]) && !regolaFallita(6, messaggioUguale(X(5), X(6)), vista)) {
        esito.errore = 1;
        return esito;
    }
    // The same equation solved for T[6]. When it does not balance and the user accepts box 6, the
    // question comes again for box 7.
    if (T[6] != (T[1] - T[2]) + ((T[3] - T[4]) - T[5]) && !regolaFallita(7, messaggioUguale(X(6), X(5)), vista)) {
        esito.errore = 1;
        return esito;
    }
    // Last, the one check every box of the form passes before a store: the
    // value kept is one the submission file takes (no negative total).
    if (const auto r = casellaRifiutata(catalogoQuadroSX(), caselle)) {
        // Unlike the rules above, this refusal offers just Ok and cannot be overridden.
        vista.segna(r->numero, true);
        m_messaggi.show(r->messaggio, m_titolo, Icon::Information, Buttons::Ok);
        vista.fuoco(r->numero);
        esito.errore = 1;
    }
    return esito;
}

// ---- store -------------------------------------------------------------------------

TestiCampi GestioneQuadroSX::MEMORIZZADATI(const DichiarazioneSX &d, const TestiCampi &caselle, bool *memorizzato)
{
    // Set first, so a refusal or an exception leaves it false.
    if (memorizzato)
        *memorizzato = false;
    if (dopoIControlli)
        dopoIControlli();
    const QString codazi = companyCode(d.codazi);
    const QString cfd = fiscalKey(d.cfd);
    bool sezionePresente = false;
    QString rifiuto;
    {
        db::Transaction tr(db());
        db::Recordset &rs = rsQuadroSX();
        // The grid is written back over the rows it was read from: the
        // declaration must still be there under this key, and its rows as
        // read (another workstation's store, a merge or a reload since would
        // otherwise be overwritten by amounts it never saw, and the SX4
        // totals are sums over all the lines).
        if (!dichiaranteDellaRiga(db(), codazi, cfd))
            rifiuto = kDichiarazioneNonTrovata;
        else if (!(m_letta == DichiarazioneSX{codazi, cfd}) || !righeInvariate(db(), kRigheSX, {codazi, cfd}, m_lette))
            rifiuto = kModificati;
        // A refusal found above keeps the loop from starting, so no row is touched.
        for (int n = 1; rifiuto.isEmpty() && n <= sx::Righe; ++n) {
            if (rs.seek({codazi, cfd, seqDi(n)})) {
                rs.edit();
            } else {
                rs.addNew();
                rs.setField(QStringLiteral("CODAZI"), codazi);
                rs.setField(QStringLiteral("CFD"), cfd);
                rs.setField(QStringLiteral("SEQ"), seqDi(n));
                // Lines write just columns 2 to 7 below, so a new row needs its other four fields
                // filled here. For row 001 they are overwritten straight after.
                for (int k : {1, 8, 9, 10})
                    rs.setField(QStringLiteral("SX_%1").arg(k), QStringLiteral("0"));
            }
            // Row 001 is taken from the boxes, not from grid row 1, because the totals and marks
            // on screen may have changed since the reading.
            if (n == 1) {
                for (int k = 1; k <= 7; ++k) {
                    const Money m = valoreSX(t(caselle, k));
                    // Builds up over all the rows. Amounts are tested one by one, not summed, so
                    // +50.00 and -50.00 still make the section present.
                    sezionePresente = sezionePresente || !m.isZero();
                    rs.setField(QStringLiteral("SX_%1").arg(k), testoImportoSX(m));
                }
                for (int k = sx::VA; k <= sx::SI; ++k) {
                    const bool spuntata = t(caselle, k) == QLatin1String("1");
                    sezionePresente = sezionePresente || spuntata;
                    rs.setField(QStringLiteral("SX_%1").arg(k), spuntata ? QStringLiteral("1") : QStringLiteral("0"));
                }
            } else {
                for (int k = sx::PrimoTotale; k <= sx::UltimoTotale; ++k) {
                    const Money m = valoreSX(m_griglia[size_t(n)][size_t(k)]);
                    sezionePresente = sezionePresente || !m.isZero();
                    rs.setField(QStringLiteral("SX_%1").arg(k), testoImportoSX(m));
                }
            }
            rs.update();
            if (dopoRiga)
                dopoRiga(n);
        }
        // FR_46 is written under the same commit as the rows, so the cover page cannot disagree
        // with the section if a write fails.
        if (rifiuto.isEmpty()) {
            db::Recordset &fr = rsFrontespizio();
            if (fr.seek({codazi, cfd})) {
                fr.edit();
                fr.setField(QStringLiteral("FR_46"), sezionePresente ? QStringLiteral("1") : QStringLiteral("0"));
                fr.update();
            }
            tr.commit();
        }
    }
    // Shown after the block has closed the transaction, so none is held open while the message
    // waits for the user. The grid keeps its edits.
    if (!rifiuto.isEmpty()) {
        m_messaggi.show(rifiuto, m_titolo, Icon::Information, Buttons::Ok);
        return caselle;
    }
    if (memorizzato)
        *memorizzato = true;
    // Reading back also renews m_lette. Without it, the next store would compare the archive with
    // the rows from before this one and could refuse the program's own changes.
    PULISCICAMPIARRAY();
    CARICADATIARRAY(d);
    return CARICADATI();
}

// ---- recalculation and zeroing ---------------------------------------------------------

bool GestioneQuadroSX::RICALCOLAIMPORTI(TestiCampi &caselle)
{
    // Summed into a local array, so m_somme and m_totaliDiversi keep the result of the last check.
    std::array<Money, 6> somme{};
    for (int n = 2; n <= sx::Righe; ++n)
        for (int k = 1; k <= 6; ++k)
            somme[size_t(k - 1)] += valoreSX(m_griglia[size_t(n)][size_t(k + 1)]);
    bool variato = false;
    for (int k = 1; k <= 6; ++k) {
        const QString testo = testoImportoSX(somme[size_t(k - 1)]);
        // A box replaced by a different amount is a change to store, even
        // when the sums are zero or cancel out.
        variato = variato || !somme[size_t(k - 1)].isZero() || valoreSX(t(caselle, k + 1)) != somme[size_t(k - 1)];
        // Grid row 1 is updated with the boxes so that CARICADATI returns the new totals too.
        m_griglia[1][size_t(k + 1)] = testo;
        caselle[k + 1] = testo;
    }
    return variato;
}

bool GestioneQuadroSX::ELIMINAIMPORTI(const QString &riga, TestiCampi &caselle)
{
    // The first 40 characters of the list item are its label, without the SEQ that follows.
    if (m_messaggi.show(QStringLiteral("Vuoi cancellare i valori della riga corrente ?") + kCR + kCR + riga.left(40),
                        m_titolo, Icon::Critical, Buttons::YesNo)
        != Answer::Yes)
        return false;
    const int n = seqDaRiga(riga).toInt();
    // Boxes 12 to 17 are emptied in any case, the grid just for a valid line. The archive keeps
    // the old amounts until the next store.
    for (int k = sx::PrimoTotale; k <= sx::UltimoTotale; ++k) {
        caselle[k + 10] = testoImportoSX(Money());
        if (n >= 2 && n <= sx::Righe)
            m_griglia[size_t(n)][size_t(k)] = QStringLiteral("0");
    }
    if (m_messaggi.show(QStringLiteral("Vuoi ricalcolare gli importi?"), m_titolo, Icon::Question, Buttons::YesNo)
        == Answer::Yes)
        RICALCOLAIMPORTI(caselle);
    // True even after a No to the recalculation, because the line has already been zeroed and the
    // SX4 boxes may now differ from the sums.
    return true;
}

} // namespace kv
