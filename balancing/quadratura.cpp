#include "balancing/quadratura.h"

#include "printing/importi.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

// The archive compares its codes without trailing blanks.
QString chiave(const QString &t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    return t.left(n);
}

std::vector<int> intervalli(std::initializer_list<std::pair<int, int>> da)
{
    std::vector<int> r;
    for (const auto &[primo, ultimo] : da)
        for (int i = primo; i <= ultimo; ++i)
            r.push_back(i);
    return r;
}

// Leaves a walk where it can be run again (and the archive no longer
// held) however the reading of its rows ends, an error included.
struct FineCammino {
    db::Cursor &c;
    ~FineCammino() { c.stop(); }
};

} // namespace

db::Cursor &Quadratura::cursore(std::unique_ptr<db::Cursor> &c, const QString &sql, const db::Params &valori)
{
    if (c)
        c->rerun(valori);
    else
        c = m_db.openCursor(sql, valori);
    return *c;
}

// Calls `societa` with the code and the CFS of each company of a set: the
// declarant itself (CFS = CFD), or its linked companies in order of CFS.
template<typename F>
void perSocieta(db::Database &db, std::unique_ptr<db::Cursor> &cursore, const QString &codazi, const QString &cfd,
                Insieme insieme, const F &societa)
{
    if (insieme == Insieme::Dichiarante) {
        societa(codazi, cfd);
        return;
    }
    // The companies are read whole first: each one's walks run in between.
    std::vector<std::pair<QString, QString>> elenco;
    {
        const QString sql = QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ? ORDER BY CFS");
        if (cursore)
            cursore->rerun({codazi});
        else
            cursore = db.openCursor(sql, {codazi});
        FineCammino fine{*cursore};
        while (cursore->next())
            elenco.emplace_back(cursore->field(0).toText(), cursore->field(1).toText());
    }
    for (const auto &[codaziSocieta, cfs] : elenco)
        societa(codaziSocieta, cfs);
}

Quadratura::Quadratura(db::Database &db) : m_db(db), m_campiPassati(db)
{
    // A private table made earlier on this handle is kept with its rows.
    m_db.makePrivateOnce(QStringLiteral("TABAPPOSTAMPA"));
}

Totali::Totali()
{
    for (size_t k = 0; k < 4; ++k)
        TOTLDIP[k].assign(size_t(kUltimoCampoDip[k] + 1), Money());
    TOTLAUT.assign(size_t(kUltimoCampoAut + 1), Money());
}

Money Totali::totale(const QString &campo) const
{
    const qsizetype trattino = campo.indexOf(QLatin1Char('_'));
    const int i = campo.mid(trattino + 1).toInt();
    if (campo.startsWith(QLatin1String("LAUT_")))
        return i >= 0 && size_t(i) < TOTLAUT.size() ? TOTLAUT[size_t(i)] : Money();
    if (campo.startsWith(QLatin1String("LDIP")) && trattino == 5) {
        const int k = campo.at(4).digitValue() - 1;
        if (k >= 0 && k < 4 && i >= 0 && size_t(i) < TOTLDIP[size_t(k)].size())
            return TOTLDIP[size_t(k)][size_t(i)];
    }
    return Money();
}

const std::vector<int> &Quadratura::campiSommati(int pagina)
{
    static const std::array<std::vector<int>, 4> campi = {
        intervalli({{1, 3}, {5, 5}, {7, 26}, {28, 29}, {32, 36}, {40, 55}, {58, 58}, {60, 62}}),
        intervalli({{1, 5}, {15, 15}, {18, 18}, {20, 20}, {22, 23}, {25, 25}, {27, 27}, {29, 30}, {32, 32},
                    {34, 35}, {41, 41}, {48, 50}, {52, 52}, {54, 59}, {62, 68}, {77, 78}, {80, 81}}),
        intervalli({{9, 10}, {22, 22}, {29, 29}, {34, 34}, {38, 38}, {43, 43}, {47, 47}, {52, 52}, {56, 56},
                    {61, 61}, {63, 64}, {78, 78}, {84, 87}, {106, 116}, {128, 128}}),
        intervalli({{2, 10}, {12, 14}, {16, 18}, {20, 22}, {24, 26}, {32, 34}, {37, 43}, {45, 45}, {47, 62}}),
    };
    return campi.at(size_t(pagina - 1));
}

// A staged row: the certification's number in the set and the row of its
// record, whose key and mark are copied from there.
struct Quadratura::Riga {
    std::int64_t ncomunicaz = 0;
    std::int64_t rowid = 0;
};

// The staged rows copied by one statement, so many at a time rather than a
// statement a row.
constexpr int kRigheCopiate = 32;

// Empties the work table and stages `righe` from `tabella`, whose field
// `segno` is the printed mark ("N" when empty after trimming). The archive
// copies the key and the mark itself: read out and bound again they went
// through text conversions four times a row. The rows go kRigheCopiate at a
// time; the slots left over hold no row. Each row is stored at its place in
// the order, the row number the emptied table gives it in turn (1, 2, ...):
// no sort of the rows of a run before they are stored. Runs inside the
// staging's transaction, so the rows read are still there as read.
void Quadratura::memorizza(std::unique_ptr<db::Statement> &copia, const QString &tabella, const QString &segno,
                           const std::vector<Riga> &righe)
{
    m_db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    if (!copia && !righe.empty()) {
        QStringList posti;
        for (int i = 0; i < kRigheCopiate; ++i)
            posti << QStringLiteral("(%1, ?, ?)").arg(i);
        copia = m_db.prepareStatement(
            QStringLiteral("INSERT INTO TABAPPOSTAMPA (rowid, ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, stampato) "
                           "SELECT ?1 + v.column1, v.column2, r.CODAZI, r.CFD, r.CFS, r.CFP, r.SEQ, "
                           "CASE WHEN trim(ifnull(r.%2, '')) = '' THEN 'N' ELSE r.%2 END "
                           "FROM (VALUES %3) AS v CROSS JOIN %1 AS r ON r.rowid = v.column3")
                .arg(tabella, segno, posti.join(QStringLiteral(", "))));
    }
    db::Params valori(size_t(1 + 2 * kRigheCopiate));
    for (size_t primo = 0; primo < righe.size(); primo += kRigheCopiate) {
        const size_t quante = std::min(righe.size() - primo, size_t(kRigheCopiate));
        valori[0] = db::Value(std::int64_t(primo) + 1);
        for (size_t i = 0; i < size_t(kRigheCopiate); ++i) {
            valori[1 + 2 * i] = i < quante ? db::Value(righe[primo + i].ncomunicaz) : db::Value();
            valori[2 + 2 * i] = i < quante ? db::Value(righe[primo + i].rowid) : db::Value();
        }
        if (copia->execute(valori) != int(quante))
            throw db::DbError(db::ErrRecordDeleted, QStringLiteral("Record eliminato."));
    }
}

double Quadratura::preparaDipendente(const QString &codazi, const QString &cfd, Insieme insieme)
{
    // The rows read and the rows staged are one state of the archive; only
    // the private work table is written.
    db::Transaction transazione(m_db, db::Transaction::Read);
    std::vector<Riga> righe;
    std::int64_t n = 0;
    // One company's payees, each followed by his heirs: a payee's own
    // certifications share one number in set 1; every other one takes its own.
    const auto societa = [&](const QString &codaziSocieta, const QString &cfs) {
        QHash<QString, std::vector<Riga>> certificati;
        {
            // The key's index alone answers: the record itself is read
            // when the row is staged.
            db::Cursor &c = cursore(m_certificatiDip,
                                    QStringLiteral("SELECT rowid, CFP FROM QUADROLDIP1 "
                                                   "WHERE CODAZI = ? AND CFD = ? AND CFS = ? ORDER BY CFP, SEQ"),
                                    {codaziSocieta, cfd, cfs});
            FineCammino fine{c};
            while (c.next()) {
                Riga r;
                r.rowid = c.field(0).toInt();
                certificati[chiave(c.field(1).toText())].push_back(r);
            }
        }
        if (certificati.isEmpty())
            return;
        std::vector<QString> percettori;
        QHash<QString, std::vector<QString>> eredi;
        {
            db::Cursor &p = cursore(m_percettori,
                                    QStringLiteral("SELECT CFP, PERC_11, PERC_13 FROM PERCETTORI WHERE CODAZI = ? "
                                                   "ORDER BY CODAZI, CFP"),
                                    {codaziSocieta});
            FineCammino fine{p};
            while (p.next()) {
                const db::Value tipo = p.field(1);
                if (tipo.isNull())
                    continue; // neither a payee "<> 'E'" nor an heir
                const QString cfp = chiave(p.field(0).toText());
                // An heir's type as every run tells it: "E" in either case.
                if (tipo.toText().trimmed().toUpper() == QStringLiteral("E"))
                    eredi[chiave(p.field(2).toText())].push_back(cfp);
                else
                    percettori.push_back(cfp);
            }
        }
        const auto aggiungi = [&](const QString &cfp, bool unNumero) {
            const auto it = certificati.constFind(cfp);
            if (it == certificati.cend())
                return;
            if (unNumero)
                ++n;
            for (Riga r : *it) {
                if (!unNumero)
                    ++n;
                r.ncomunicaz = n;
                righe.push_back(r);
            }
        };
        for (const QString &cfp : percettori) {
            aggiungi(cfp, insieme == Insieme::Dichiarante);
            for (const QString &erede : eredi.value(cfp))
                aggiungi(erede, false);
        }
    };
    perSocieta(m_db, m_societa, codazi, cfd, insieme, societa);
    memorizza(m_copiaDip, QStringLiteral("QUADROLDIP1"), QStringLiteral("LDIP1_57"), righe);
    transazione.commit();
    return double(n);
}

double Quadratura::preparaAutonomo(const QString &codazi, const QString &cfd, Insieme insieme)
{
    db::Transaction transazione(m_db, db::Transaction::Read);
    std::vector<Riga> righe;
    const auto societa = [&](const QString &codaziSocieta, const QString &cfs) {
        db::Cursor &c = cursore(m_certificatiAut,
                                QStringLiteral("SELECT rowid FROM QUADROLAUT "
                                               "WHERE CODAZI = ? AND CFD = ? AND CFS = ? ORDER BY CFP, SEQ"),
                                {codaziSocieta, cfd, cfs});
        FineCammino fine{c};
        while (c.next()) {
            Riga r;
            r.ncomunicaz = std::int64_t(righe.size()) + 1;
            r.rowid = c.field(0).toInt();
            righe.push_back(r);
        }
    };
    perSocieta(m_db, m_societa, codazi, cfd, insieme, societa);
    memorizza(m_copiaAut, QStringLiteral("QUADROLAUT"), QStringLiteral("LAUT_14"), righe);
    transazione.commit();
    return double(righe.size());
}

namespace {

QString numero(double n)
{
    return formaDecimale(n);
}

// Adds `valore` of field `campo` into `totale`.
void somma(Money &totale, const db::Value &valore, const QString &campo)
{
    totale += importoDi(valore, campo);
}

// Money::tryFromDouble, its common case (a whole number of cents) worked
// out here, in line: the totals convert every added field.
inline std::optional<Money> importo(double v)
{
    if (std::fabs(v) < 1.0e13) {
        const double x = v * 100.0;
        const auto centesimi = std::int64_t(x < 0 ? x - 0.5 : x + 0.5);
        if (double(centesimi) / 100.0 == v)
            return Money::fromCents(centesimi);
    }
    return Money::tryFromDouble(v);
}

// The keys of one company's records in one certification table, CFP
// (without trailing blanks) and SEQ, in the index's order, each with its
// row: what a join on the key would find, looked up without a seek.
class ChiaviTabella {
public:
    void svuota()
    {
        m_testo.clear();
        m_voci.clear();
        m_prossima = 0;
    }
    // Adds the key read next; false when it does not come strictly after
    // the one before (then the keys cannot be looked up here).
    bool aggiungi(QByteArrayView cfp, std::int64_t seq, std::int64_t rowid)
    {
        cfp = trimTrailingBlanks(cfp); // as the archive compares codes
        if (!m_voci.empty() && confronta(m_voci.back(), cfp, seq) >= 0)
            return false;
        m_voci.push_back({m_testo.size(), size_t(cfp.size()), seq, rowid});
        m_testo.append(cfp.data(), size_t(cfp.size()));
        return true;
    }
    // The row of the key equal to `cfp` (without trailing blanks) and
    // `seq`, if any. Rows are mostly asked in the keys' order: the key after
    // the one found last is tried first.
    std::optional<std::int64_t> trova(QByteArrayView cfp, std::int64_t seq)
    {
        if (m_prossima < m_voci.size() && confronta(m_voci[m_prossima], cfp, seq) == 0)
            return m_voci[m_prossima++].rowid;
        const auto it = std::lower_bound(m_voci.cbegin(), m_voci.cend(), 0, [&](const Voce &v, int) {
            return confronta(v, cfp, seq) < 0;
        });
        if (it == m_voci.cend() || confronta(*it, cfp, seq) != 0)
            return std::nullopt;
        m_prossima = size_t(it - m_voci.cbegin()) + 1;
        return it->rowid;
    }

private:
    struct Voce {
        size_t da, n;
        std::int64_t seq, rowid;
    };
    // The order of the archive's comparison of the codes, then SEQ.
    int confronta(const Voce &v, QByteArrayView cfp, std::int64_t seq) const
    {
        if (const int c = compareKeyBytes(QByteArrayView(m_testo.data() + v.da, qsizetype(v.n)), cfp))
            return c;
        return v.seq < seq ? -1 : v.seq > seq ? 1 : 0;
    }
    std::string m_testo;
    std::vector<Voce> m_voci;
    size_t m_prossima = 0;
};

// The company whose keys were read last, told by its staged codes as they
// are stored.
struct ChiaviSocieta {
    bool letta = false;
    bool semplici = false; // the plain keys read came strictly in order
    QByteArray codazi, cfd, cfs;
    std::array<ChiaviTabella, 4> tabelle;
};

// A text field of a walk made into a QString again only when its bytes
// change from the row before: the staged codes of the company repeat
// row after row.
class TestoRipetuto {
public:
    const QString &di(const db::Cursor &c, int colonna)
    {
        const std::optional<QByteArrayView> b = c.textBytes(colonna);
        if (!b || !m_testo || m_byte != *b) {
            m_valore = c.field(colonna).toText();
            m_testo = b.has_value();
            if (b)
                m_byte = b->toByteArray();
        }
        return m_valore;
    }

private:
    bool m_testo = false;
    QByteArray m_byte;
    QString m_valore;
};

// The certifications whose records one run of a selection reads.
constexpr int kRigheLette = 32;

} // namespace

Totali Quadratura::totalizzaDipendente(double nmodulotot)
{
    Totali t;
    t.nmodulotot = nmodulotot;
    if (nmodulotot == 0)
        return t; // nothing staged: the set has nothing to print
    static const std::array<std::vector<QString>, 4> nomi = [] {
        std::array<std::vector<QString>, 4> n;
        for (int k = 1; k <= 4; ++k)
            for (int i : campiSommati(k))
                n[size_t(k - 1)].push_back(QStringLiteral("LDIP%1_%2").arg(k).arg(i));
        return n;
    }();
    // The staged rows in their order; each one's four records are found by
    // key as the join on it finds them (the codes compared without trailing
    // blanks, SEQ as a number), through the keys of the row's company read
    // once a table in the index's order, rather than four index seeks a
    // row. A staged row whose codes are not all
    // text or whose SEQ is no whole number, and the rows of a company whose
    // plain keys do not come strictly in order, are found through the join
    // itself, a row at a time. The reads are one state of the archive, as
    // the one selection of the join was.
    static const std::array<QString, 4> sqlChiavi = [] {
        std::array<QString, 4> s;
        for (int k = 1; k <= 4; ++k)
            s[size_t(k - 1)] =
                QStringLiteral("SELECT r.CFP, r.SEQ, r.rowid FROM TABAPPOSTAMPA t JOIN QUADROLDIP%1 r ON "
                               "r.CODAZI = t.CODAZI AND r.CFD = t.CFD AND r.CFS = t.CFS WHERE t.rowid = ? "
                               "ORDER BY r.CFP, r.SEQ")
                    .arg(k);
        return s;
    }();
    static const QString sqlChiave = [] {
        QString sql = QStringLiteral("SELECT r1.rowid, r2.rowid, r3.rowid, r4.rowid FROM TABAPPOSTAMPA t");
        for (int k = 1; k <= 4; ++k)
            sql += QStringLiteral(" LEFT JOIN QUADROLDIP%1 r%1 ON r%1.CODAZI = t.CODAZI AND r%1.CFD = t.CFD AND "
                                  "r%1.CFS = t.CFS AND r%1.CFP = t.CFP AND r%1.SEQ = t.SEQ")
                       .arg(k);
        return sql + QStringLiteral(" WHERE t.rowid = ?");
    }();
    // The added fields of each record come through kv_campi while the row
    // is made (CampiDellaRiga), not as columns: one call a record
    // instead of one read a field. The records of kRigheLette rows are read
    // by one run of the selection, in their order (v.column1), rather than
    // a run a row.
    static const QString sqlCampi = [] {
        QStringList gruppi{QStringLiteral("v.column1")};
        for (int k = 1; k <= 4; ++k) {
            QStringList colonne;
            for (const QString &nome : nomi[size_t(k - 1)])
                colonne << QStringLiteral("r%1.%2").arg(k).arg(nome);
            gruppi << QStringLiteral("kv_campi(%1, %2)").arg(k - 1).arg(colonne.join(QStringLiteral(", ")));
        }
        QStringList posti;
        for (int i = 0; i < kRigheLette; ++i)
            posti << QStringLiteral("(%1, ?, ?, ?, ?)").arg(i);
        return QStringLiteral("SELECT %1 FROM (VALUES %2) AS v CROSS JOIN QUADROLDIP1 AS r1 CROSS JOIN QUADROLDIP2 AS r2 "
                              "CROSS JOIN QUADROLDIP3 AS r3 CROSS JOIN QUADROLDIP4 AS r4 WHERE r1.rowid = v.column2 AND "
                              "r2.rowid = v.column3 AND r3.rowid = v.column4 AND r4.rowid = v.column5")
            .arg(gruppi.join(QStringLiteral(", ")), posti.join(QStringLiteral(", ")));
    }();
    db::Transaction transazione(m_db, db::Transaction::Read);
    db::Cursor *q = &cursore(m_totaliDip, QStringLiteral("SELECT CFD, CFS, CFP, rowid, CODAZI, SEQ FROM TABAPPOSTAMPA "
                                                         "ORDER BY rowid"));
    // Read row by row: a company's rows are never held all at once, only
    // its keys.
    std::array<CampiPassati *, 4> campi;
    std::array<std::uint64_t, 4> righeDa{};
    for (size_t p = 0; p < 4; ++p) {
        campi[p] = &m_campiPassati.gruppo(int(p));
        righeDa[p] = campi[p]->righe;
    }
    FineCammino fine{*q};
    QString ultimo;
    bool primo = true;
    std::uint64_t righe = 0;
    // The whole certifications found and not yet added, in their order:
    // their four rows and their payee's code as staged.
    struct Trovato {
        std::array<std::int64_t, 4> righe;
        QString cfp;
    };
    std::vector<Trovato> trovati;
    db::Params valori(size_t(4 * kRigheLette));
    // Adds up the certifications found so far. Called before any other read
    // of the archive, and before an error of the walk goes on: what they
    // hold is added, or refused, in the rows' order, as if read one by one.
    const auto aggiungi = [&] {
        if (trovati.empty())
            return;
        for (size_t i = 0; i < size_t(kRigheLette); ++i)
            for (size_t k = 0; k < 4; ++k)
                valori[4 * i + k] = i < trovati.size() ? db::Value(trovati[i].righe[k]) : db::Value();
        // The function under this object's own name (prepared once).
        db::Cursor &f = cursore(m_campiDip,
                                m_campiDip ? QString()
                                           : QString(sqlCampi).replace(QStringLiteral("kv_campi("),
                                                                       m_campiPassati.nome() + QLatin1Char('(')),
                                valori);
        FineCammino fineCampi{f};
        std::int64_t dopo = -1;
        while (f.next()) {
            const std::optional<std::int64_t> i = f.integer(0);
            if (!i || *i <= dopo || *i >= std::int64_t(trovati.size()))
                throw std::logic_error("kv_campi: righe non in ordine");
            dopo = *i;
            // Each row's fields are handed over as it is made.
            ++righe;
            for (size_t p = 0; p < 4; ++p)
                if (campi[p]->righe - righeDa[p] != righe)
                    throw std::logic_error("kv_campi: righe non allineate");
            const QString &cfp = trovati[size_t(*i)].cfp;
            if (primo || cfp != ultimo) {
                t.NPROGRMODULO += 1;
                ultimo = cfp;
                primo = false;
            }
            if (avanzamento)
                avanzamento(QStringLiteral("Modulo in totalizzazione n.%1 di %2").arg(numero(t.NPROGRMODULO), numero(nmodulotot)));
            for (size_t p = 0; p < 4; ++p) {
                std::vector<Money> &arr = t.TOTLDIP[p];
                const std::vector<int> &numeri = campiSommati(int(p + 1));
                const CampiPassati &c = *campi[p];
                // In field order: the first that is no amount stops the set. A
                // stored number is added straight; anything else (text, null, an
                // amount past the cents) goes the long way, which reads text and
                // refuses what is no amount.
                auto altro = c.altri.cbegin();
                for (size_t j = 0; j < numeri.size(); ++j) {
                    const std::optional<double> &d = c.numeri[j];
                    const std::optional<Money> m = d ? importo(*d) : std::nullopt;
                    if (m) {
                        arr[size_t(numeri[j])] += *m;
                        continue;
                    }
                    if (!d)
                        somma(arr[size_t(numeri[j])], (altro++)->second, nomi[p][j]);
                    else
                        somma(arr[size_t(numeri[j])], c.numero(j), nomi[p][j]);
                }
            }
            t.SWST_SINO = true;
        }
        trovati.clear();
    };
    auto societa = std::make_unique<ChiaviSocieta>();
    TestoRipetuto dichiarante, sostituto;
    for (;;) {
        try {
            if (!q->next())
                break;
        } catch (...) {
            aggiungi();
            throw;
        }
        t.CFDINSTAMPA = dichiarante.di(*q, 0);
        t.CFSINSTAMPA = sostituto.di(*q, 1);
        const std::int64_t riga = *q->integer(3);
        const std::optional<QByteArrayView> codazi = q->textBytes(4), cfd = q->textBytes(0), cfs = q->textBytes(1),
                                            cfp = q->textBytes(2);
        const std::optional<std::int64_t> seq = q->integer(5);
        const bool semplice = codazi && cfd && cfs && cfp && seq;
        if (semplice && (!societa->letta || societa->codazi != *codazi || societa->cfd != *cfd ||
                         societa->cfs != *cfs)) {
            aggiungi();
            societa->letta = true;
            societa->semplici = true;
            societa->codazi = codazi->toByteArray();
            societa->cfd = cfd->toByteArray();
            societa->cfs = cfs->toByteArray();
            for (size_t k = 0; k < 4 && societa->semplici; ++k) {
                ChiaviTabella &chiavi = societa->tabelle[k];
                chiavi.svuota();
                db::Cursor &c = cursore(m_chiaviDip[k], sqlChiavi[k], {riga});
                FineCammino fineChiavi{c};
                while (c.next()) {
                    // A record whose CFP is no text (null, bytes) or whose
                    // SEQ is no whole number (null, text, a number with
                    // decimals, which a whole-number field keeps only when
                    // it is no whole number) is equal to no plain key.
                    const std::optional<QByteArrayView> cfpLetto = c.textBytes(0);
                    const std::optional<std::int64_t> seqLetto = c.integer(1);
                    if (!cfpLetto || !seqLetto)
                        continue;
                    if (!chiavi.aggiungi(*cfpLetto, *seqLetto, *c.integer(2))) {
                        societa->semplici = false;
                        break;
                    }
                }
            }
        }
        // A certification not whole is left out.
        if (semplice && societa->semplici) {
            Trovato r;
            bool tutti = true;
            for (size_t k = 0; k < 4 && tutti; ++k) {
                const std::optional<std::int64_t> id = societa->tabelle[k].trova(trimTrailingBlanks(*cfp), *seq);
                tutti = id.has_value();
                r.righe[k] = id.value_or(0);
            }
            if (tutti) {
                r.cfp = q->field(2).toText();
                trovati.push_back(std::move(r));
            }
        } else {
            aggiungi();
            db::Cursor &c = cursore(m_chiaveDip, sqlChiave, {riga});
            FineCammino fineChiave{c};
            while (c.next()) {
                Trovato r;
                bool tutti = true;
                for (int k = 0; k < 4 && tutti; ++k) {
                    const std::optional<std::int64_t> id = c.integer(k);
                    tutti = id.has_value();
                    r.righe[size_t(k)] = id.value_or(0);
                }
                if (tutti) {
                    r.cfp = q->field(2).toText();
                    trovati.push_back(std::move(r));
                }
                if (trovati.size() >= size_t(kRigheLette))
                    aggiungi();
            }
        }
        if (trovati.size() >= size_t(kRigheLette))
            aggiungi();
    }
    aggiungi();
    transazione.commit();
    return t;
}

Totali Quadratura::totalizzaAutonomo(double nmodulotot)
{
    Totali t;
    t.nmodulotot = nmodulotot;
    if (nmodulotot == 0)
        return t;
    if (!m_totaliAut) {
        QStringList colonne;
        for (int i = 4; i <= kUltimoCampoAut; ++i)
            colonne << QStringLiteral("r.LAUT_%1").arg(i);
        m_totaliAut = m_db.openCursor(
            QStringLiteral("SELECT t.CFD, t.CFS, r.rowid IS NOT NULL AS trovato, ") + colonne.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM TABAPPOSTAMPA t LEFT JOIN QUADROLAUT r ON r.CODAZI = t.CODAZI AND "
                           "r.CFD = t.CFD AND r.CFS = t.CFS AND r.CFP = t.CFP AND r.SEQ = t.SEQ "
                           "ORDER BY t.rowid"));
    } else {
        m_totaliAut->rerun();
    }
    db::Cursor *q = m_totaliAut.get();
    FineCammino fine{*q};
    while (q->next()) {
        t.CFDINSTAMPA = q->field(0).toText();
        t.CFSINSTAMPA = q->field(1).toText();
        if (q->field(2).toInt() == 0)
            continue;
        t.NPROGRMODULO += 1;
        if (avanzamento)
            avanzamento(QStringLiteral("Modulo in totalizzazione  n.%1 di %2").arg(numero(t.NPROGRMODULO), numero(nmodulotot)));
        // A certification is added whole or not at all: a field without a
        // value stops the set before any of it counts.
        static const std::array<QString, kUltimoCampoAut + 1> nomi = [] {
            std::array<QString, kUltimoCampoAut + 1> n;
            for (int i = 4; i <= kUltimoCampoAut; ++i)
                n[size_t(i)] = QStringLiteral("LAUT_%1").arg(i);
            return n;
        }();
        std::array<Money, kUltimoCampoAut + 1> riga{};
        for (int i = 4; i <= kUltimoCampoAut; ++i) {
            const std::optional<double> d = q->number(i - 1);
            const std::optional<Money> m = d ? Money::tryFromDouble(*d) : std::nullopt;
            if (m)
                riga[size_t(i)] += *m;
            else
                somma(riga[size_t(i)], q->field(i - 1), nomi[size_t(i)]);
        }
        for (int i = 4; i <= kUltimoCampoAut; ++i)
            t.TOTLAUT[size_t(i)] += riga[size_t(i)];
        t.SWST_SINO = true;
    }
    return t;
}

std::array<Totali, 2> Quadratura::dipendente(const QString &codazi, const QString &cfd)
{
    std::array<Totali, 2> r;
    for (Insieme i : {Insieme::Dichiarante, Insieme::Collegate})
        r[i == Insieme::Dichiarante ? 0 : 1] = totalizzaDipendente(preparaDipendente(codazi, cfd, i));
    return r;
}

std::array<Totali, 2> Quadratura::autonomo(const QString &codazi, const QString &cfd)
{
    std::array<Totali, 2> r;
    for (Insieme i : {Insieme::Dichiarante, Insieme::Collegate})
        r[i == Insieme::Dichiarante ? 0 : 1] = totalizzaAutonomo(preparaAutonomo(codazi, cfd, i));
    return r;
}

} // namespace kv
