#include "riscontro.h"

#include "codificatore.h"
#include "quadrosx.h"

#include "shared/appartenenza.h"
#include "shared/numbers.h"
#include "shared/tracciatofile.h"
#include "shared/tracciatog.h"
#include "shared/tracciatosx.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace kv::invio {

namespace {

// The period of a row as the file writes it: "YYYYMM" becomes "MMYYYY";
// none when the row has none.
QString periodoNelFile(const QString &st1)
{
    const QString t = trimBlanks(st1);
    if (t.size() != 6 || t == QLatin1String("000000"))
        return QString();
    for (QChar c : t)
        if (!c.isDigit())
            return t;
    return t.mid(4, 2) + t.left(4);
}

QString chiave(const QString &ditta, const QString &valore)
{
    return ditta + QLatin1Char('|') + valore;
}

QString nomeDitta(const QString &ditta)
{
    return ditta.isEmpty() ? QStringLiteral("del dichiarante") : QStringLiteral("della ditta collegata ") + ditta;
}

// A place of an element as the comparison packs it: the module (or 0), the
// rigo and the colonna.
constexpr std::uint64_t posto(std::uint64_t modulo, std::uint64_t rigo, std::uint64_t colonna)
{
    return (modulo << 32) | (rigo << 12) | colonna;
}
constexpr std::uint64_t moduloDi(std::uint64_t k) { return k >> 32; }
constexpr int rigoDi(std::uint64_t k) { return int((k >> 12) & 0xFFFFF); }
constexpr int colonnaDi(std::uint64_t k) { return int(k & 0xFFF); }

// Digits of a slice, or -1 when it holds anything else.
int cifre(QByteArrayView b)
{
    int n = 0;
    for (char c : b) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The value of an element as the writers form it, read from its bytes: an
// amount in whole units or with its two decimals (after "," or "."), a mark
// as its digit; in cents for an amount (`importo`), as the number for a
// mark. Nullopt for anything else.
std::optional<std::int64_t> valoreNelFile(QByteArrayView v, bool importo)
{
    v = v.trimmed();
    bool negativo = false;
    if (!v.isEmpty() && v.front() == '-') {
        negativo = true;
        v = v.sliced(1);
    }
    std::int64_t interi = 0, decimi = 0;
    qsizetype i = 0, cifreIntere = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9' && cifreIntere < 17; ++i, ++cifreIntere)
        interi = interi * 10 + (v[i] - '0');
    if (cifreIntere == 0)
        return std::nullopt;
    if (i < v.size()) {
        if ((v[i] != ',' && v[i] != '.') || v.size() - i - 1 != 2 || !importo)
            return std::nullopt;
        const int d = cifre(v.sliced(i + 1));
        if (d < 0)
            return std::nullopt;
        decimi = d;
    }
    const std::int64_t n = importo ? interi * 100 + decimi : interi;
    return negativo ? -n : n;
}

// An amount of the archive as the run writes it, in cents: whole units
// rounded down when truncated; 0 for none, a blank or a text that is no
// amount (the writers refuse such a text before any file).
std::int64_t importoInArchivio(const db::Value &v, bool nonTroncati)
{
    std::optional<Money> m;
    if (v.isNumber())
        m = Money::tryFromDouble(v.toDouble());
    else if (v.isText() && !trimBlanks(v.toText()).isEmpty())
        m = Money::fromText(v.toText());
    if (!m)
        return 0;
    return nonTroncati ? m->cents() : m->floorUnits() * 100;
}

QString importoInChiaro(std::int64_t centesimi)
{
    return Money::fromCents(centesimi).format(QStringLiteral("##########0.#0"));
}

// The amounts of quadro DB each certification carries at its own rigo (the
// certification's place in its payee's module): those of the first record
// only with the payee's first certification, those of the second with
// every one.
struct ImportoDB {
    int tabella;   // 1 or 2
    const char *campo;
    int colonna;
    bool soloPrimo;
};
const std::vector<ImportoDB> &importiDB()
{
    static const std::vector<ImportoDB> voci = [] {
        using namespace tracciatog;
        std::vector<ImportoDB> v;
        const auto aggiungi = [&](int tabella, const Voce &voce) {
            const int c = cifre(QByteArrayView(voce.colonna));
            if (voce.tipo == Tipo::Importo && voce.rigo == Rigo::Rigo && voce.campo && c > 0)
                v.push_back({tabella, voce.campo, c, voce.quando == Quando::Primo});
        };
        for (const Voce &voce : kDB1)
            aggiungi(1, voce);
        for (const Voce &voce : kDB2)
            aggiungi(2, voce);
        return v;
    }();
    return voci;
}
bool colonnaImportoDB(int colonna)
{
    static const std::vector<bool> colonne = [] {
        std::vector<bool> c(1000, false);
        for (const ImportoDB &i : importiDB())
            c[size_t(i.colonna)] = true;
        return c;
    }();
    return colonna >= 0 && colonna < int(colonne.size()) && colonne[size_t(colonna)];
}

// Row "001" of section SX: rigi 1, 4 and 35; row n (2 to 31) at n + 3.
int rigaSXDelRigo(int rigo)
{
    using namespace tracciatosx;
    if (rigo == kPrimaRiga[0].rigo || rigo == kPrimaRiga[1].rigo || rigo == kSegni[0].rigo)
        return 1;
    return rigo - kScartoRigo;
}

// The rigo past any a file can carry, for a row of section SX no rigo takes.
constexpr int kSenzaRigo = 1000;

} // namespace

db::Cursor &RiscontroArchivio::selezione(db::Database &db, const QString &sql, const db::Params &valori)
{
    // Prepared once a run: the same few selections serve every declaration.
    std::unique_ptr<db::Cursor> &c = m_selezioni[sql];
    if (c && c->isOpen())
        c->rerun(valori);
    else
        c = db.openCursor(sql, valori);
    return *c;
}

void RiscontroArchivio::leggi(db::Database &db, const QString &codazi, const QString &cfd,
                              const std::array<bool, 5> &sezioni)
{
    Dichiarazione d;
    d.codazi = codazi;
    d.cfd = trimBlanks(cfd).toUpper();
    // The companies of the return: the declarant, then its linked ones.
    struct Ditta {
        db::Value codazi, cfs;
        QString nome;
    };
    std::vector<Ditta> ditte{{db::Value(codazi), db::Value(cfd), QString()}};
    db::Cursor &agenti = selezione(db, kAgenti, {codazi});
    while (agenti.next())
        ditte.push_back({agenti.field(0), agenti.field(1), trimBlanks(agenti.text(QStringLiteral("CFS"))).toUpper()});
    // The rows of a table each company's selection takes (shared/appartenenza.h:
    // an empty CFS is the declarant's); a row of the return none takes is
    // held for no company, and no file carries it.
    const auto righe = [&](const QString &tabella, const QString &campi, const QString &ordine,
                           const std::function<void(Riga &&, const db::Cursor &)> &prendi) {
        QSet<std::int64_t> prese;
        const QString sql = righeDellaDitta(tabella, QStringLiteral("rowid AS KV_RIGA, ") + campi, ordine);
        for (const Ditta &k : ditte) {
            db::Cursor &q = selezione(db, sql, {k.codazi, db::Value(cfd), k.cfs, db::Value(codazi)});
            while (q.next()) {
                const std::int64_t id = q.field(0).toInt();
                if (prese.contains(id))
                    continue;
                prese.insert(id);
                prendi(Riga{k.nome, {}, 0, {}, {}}, q);
            }
        }
        QStringList codici{QStringLiteral("?1")};
        for (size_t i = 1; i < ditte.size(); ++i)
            codici << QStringLiteral("?%1").arg(i + 2);
        db::Params p{db::Value(codazi), db::Value(cfd)};
        for (size_t i = 1; i < ditte.size(); ++i)
            p.push_back(ditte[i].codazi);
        db::Cursor &q = selezione(db,
                                  QStringLiteral("SELECT rowid AS KV_RIGA, %1, CODAZI AS KV_CODAZI, CFS AS KV_CFS FROM "
                                                 "%2 WHERE CFD = ?2 AND CODAZI IN (%3)")
                                      .arg(campi, tabella, codici.join(QStringLiteral(", "))),
                                  p);
        while (q.next()) {
            if (prese.contains(q.field(0).toInt()))
                continue;
            prendi(Riga{QStringLiteral("?"), {}, 0, {},
                        QStringLiteral(" (ditta %1, CFS '%2': di nessuna ditta della dichiarazione)")
                            .arg(trimBlanks(q.text(QStringLiteral("KV_CODAZI"))),
                                 trimBlanks(q.text(QStringLiteral("KV_CFS"))))},
                   q);
        }
    };
    if (sezioni[3])
        righe(QStringLiteral("QUADROST"), QStringLiteral("SEQ, ST_1, ST_10"), QStringLiteral("ST_1, ST_10"),
              [&](Riga &&r, const db::Cursor &q) {
                  r.valore = periodoNelFile(q.text(QStringLiteral("ST_1")));
                  r.seq = q.field(QStringLiteral("SEQ")).toInt();
                  r.altro = q.text(QStringLiteral("ST_10"));
                  d.st.push_back(std::move(r));
              });
    if (sezioni[2])
        righe(QStringLiteral("QUADROLAUT"), QStringLiteral("CFP, SEQ"), QStringLiteral("CFP, SEQ"),
              [&](Riga &&r, const db::Cursor &q) {
                  r.valore = trimBlanks(q.text(QStringLiteral("CFP"))).toUpper();
                  r.seq = q.field(QStringLiteral("SEQ")).toInt();
                  d.au.push_back(std::move(r));
              });
    if (sezioni[1]) {
        // A module of records G for each company and payee; each
        // certification at its place among its payee's (in SEQ order), with
        // the amounts of quadro DB it carries.
        const std::vector<ImportoDB> &importi = importiDB();
        QString campi1 = QStringLiteral("CFP, SEQ"), campi2 = QStringLiteral("CFP, SEQ");
        for (const ImportoDB &i : importi)
            (i.tabella == 1 ? campi1 : campi2) += QStringLiteral(", ") + QLatin1String(i.campo);
        // The amounts of the first record, their columns in the selection.
        std::vector<int> colonne1;
        for (size_t n = 0; n < importi.size() && importi[n].tabella == 1; ++n)
            colonne1.push_back(int(3 + n));
        std::vector<db::Cursor::Content> contenuti;
        QHash<QString, int> moduli;            // company|payee: index in d.dip
        QHash<QString, int> certificazioni;    // company|payee|SEQ: index in d.certificazioni
        std::vector<int> nelModulo;            // certifications so far, by module
        righe(QStringLiteral("QUADROLDIP1"), campi1, QStringLiteral("CFP, SEQ"), [&](Riga &&r, const db::Cursor &q) {
            r.valore = trimBlanks(q.text(QStringLiteral("CFP"))).toUpper();
            r.seq = q.field(QStringLiteral("SEQ")).toInt();
            const QString k = chiave(r.ditta, r.valore);
            auto m = moduli.find(k);
            if (m == moduli.end()) {
                m = moduli.insert(k, int(d.dip.size()));
                d.dip.push_back(r);
                nelModulo.push_back(0);
            }
            const int modulo = m.value();
            const int rigo = ++nelModulo[size_t(modulo)];
            const int indice = int(d.certificazioni.size());
            certificazioni.insert(k + QLatin1Char('|') + QString::number(r.seq), indice);
            // Most amounts are none or 0: told in one look at the row.
            contenuti.resize(colonne1.size());
            q.contents(colonne1, contenuti.data());
            for (size_t n = 0; n < colonne1.size(); ++n) {
                const ImportoDB &i = importi[n];
                if (contenuti[n] != db::Cursor::Content::Other || (i.soloPrimo && rigo != 1))
                    continue;
                const std::int64_t v = importoInArchivio(q.field(colonne1[n]), m_nonTroncati);
                if (v > 0)
                    d.importiG.push_back({posto(std::uint64_t(modulo), std::uint64_t(rigo), std::uint64_t(i.colonna)), v,
                                          indice});
            }
            r.altro = QString::number(rigo);
            d.certificazioni.push_back(std::move(r));
        });
        // Each field of the second record by its place in `importi`.
        std::vector<size_t> del2;
        for (size_t n = 0; n < importi.size(); ++n)
            if (importi[n].tabella == 2)
                del2.push_back(n);
        std::vector<int> colonne2;
        for (size_t j = 0; j < del2.size(); ++j)
            colonne2.push_back(int(3 + j));
        righe(QStringLiteral("QUADROLDIP2"), campi2, QString(), [&](Riga &&r, const db::Cursor &q) {
            contenuti.resize(colonne2.size());
            q.contents(colonne2, contenuti.data());
            if (std::none_of(contenuti.begin(), contenuti.end(),
                             [](db::Cursor::Content c) { return c == db::Cursor::Content::Other; }))
                return;
            const QString cfp = trimBlanks(q.text(QStringLiteral("CFP"))).toUpper();
            const auto c = certificazioni.constFind(chiave(r.ditta, cfp) + QLatin1Char('|') +
                                                    QString::number(q.field(QStringLiteral("SEQ")).toInt()));
            if (c == certificazioni.cend())
                return;   // a second record with no first: the writers stop on it
            const Riga &cert = d.certificazioni[size_t(c.value())];
            const int modulo = moduli.value(chiave(cert.ditta, cert.valore));
            for (size_t j = 0; j < del2.size(); ++j) {
                if (contenuti[j] != db::Cursor::Content::Other)
                    continue;
                const std::int64_t v = importoInArchivio(q.field(colonne2[j]), m_nonTroncati);
                if (v > 0)
                    d.importiG.push_back({posto(std::uint64_t(modulo), std::uint64_t(cert.altro.toInt()),
                                                std::uint64_t(importi[del2[j]].colonna)),
                                          v, c.value()});
            }
        });
        std::sort(d.importiG.begin(), d.importiG.end());
    }
    if (sezioni[4]) {
        // Every amount above 0 and every mark of every row at its rigo and
        // colonna; a row whose number has no rigo is held where no file
        // carries it.
        db::Cursor &q = selezione(db,
                                  QStringLiteral("SELECT SEQ, SX_1, SX_2, SX_3, SX_4, SX_5, SX_6, SX_7, SX_8, SX_9, SX_10 "
                                                 "FROM QUADROSX WHERE CODAZI = ?1 AND CFD = ?2 ORDER BY SEQ"),
                                  {db::Value(codazi), db::Value(cfd)});
        using namespace tracciatosx;
        while (q.next()) {
            const QString seq = trimBlanks(q.field(0).toText());
            const int riga = int(d.righeSX.size());
            int rigo = scrittura::rigoSX(seq);
            if (rigo == 0)
                rigo = kSenzaRigo + riga;
            const bool prima = rigo == kPrimaRiga[1].rigo;
            bool presente = false;
            const auto importo = [&](int rigoVoce, int colonna, int campo) {
                const std::int64_t v = importoInArchivio(q.field(campo), m_nonTroncati);
                if (v > 0) {
                    d.sx.push_back({posto(0, std::uint64_t(rigoVoce), std::uint64_t(colonna)), v, riga});
                    presente = true;
                }
            };
            if (prima) {
                importo(kPrimaRiga[0].rigo, 1, 1);
                for (int n = 2; n <= 7; ++n)
                    importo(kPrimaRiga[1].rigo, n - 1, n);
                for (int n = 8; n <= 10; ++n)
                    if (trimBlanks(q.field(n).toText()) == QLatin1String("1"))
                        d.sx.push_back({posto(0, std::uint64_t(kSegni[0].rigo), std::uint64_t(n - 7)), 1, riga});
            } else {
                for (int n = 2; n <= 7; ++n)
                    importo(rigo, n - 1, n);
            }
            (void)presente;
            d.righeSX.push_back(seq);
        }
        std::sort(d.sx.begin(), d.sx.end());
    }
    m_dichiarazioni.insert(d.cfd, std::move(d));
}

std::optional<QString> RiscontroArchivio::confronta(const QString &percorso, bool altriDischi)
{
    using namespace tracciatofile;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("il file non puo' essere riletto");
    // What the file carries of each declaration, in the order it carries
    // them; a declaration a disk before left open goes on from there.
    std::vector<std::pair<QString, std::unique_ptr<Letta>>> lette;
    if (m_lettaInCorso)
        lette.emplace_back(m_inCorso, std::make_unique<Letta>(*m_lettaInCorso));
    m_inCorsoDopo.clear();
    m_lettaInCorsoDopo.reset();
    // Read in blocks of whole records; only the records E, F, G and H are
    // taken apart, and only their elements that name a company or a row,
    // or hold a value compared, are read.
    constexpr qsizetype kBlocco = 512;
    QByteArray blocco(kBlocco * kByteRecord, Qt::Uninitialized);
    qint64 n = 0;
    QByteArray ultimoDichiarante;
    Letta *l = lette.empty() ? nullptr : lette.back().second.get();
    while ((n = f.read(blocco.data(), blocco.size())) > 0)
        for (qsizetype inizio = 0; inizio + kLunghezzaRecord <= n; inizio += kByteRecord) {
            const QByteArrayView r(blocco.constData() + inizio, kLunghezzaRecord);
            const char tipo = r.at(0);
            if (tipo != 'E' && tipo != 'F' && tipo != 'G' && tipo != 'H')
                continue;
            const QByteArrayView dichiaranteByte = r.sliced(kDichiarante.indice(), kDichiarante.lunghezza);
            if (!l || dichiaranteByte != QByteArrayView(ultimoDichiarante)) {
                ultimoDichiarante = dichiaranteByte.toByteArray();
                const QString dichiarante = QString::fromLatin1(dichiaranteByte).trimmed().toUpper();
                if (lette.empty() || lette.back().first != dichiarante)
                    lette.emplace_back(dichiarante, std::make_unique<Letta>());
                l = lette.back().second.get();
            }
            const int numeroModulo = std::max(0, cifre(r.sliced(kModulo.indice(), kModulo.lunghezza)));
            const auto percipiente = [&] {
                return QString::fromLatin1(r.sliced(kPercipiente.indice(), kPercipiente.lunghezza)).trimmed().toUpper();
            };
            // The module of a record G and the payee of a record H, formed
            // once a record and only when not met already.
            bool moduloPreso = false;
            std::optional<QString> chiaveAU;
            for (int k = 0; k < kMassimoElementi; ++k) {
                const qsizetype da = kInizioElementi - 1 + qsizetype(k) * kLunghezzaElemento;
                const QByteArrayView codice = r.sliced(da, kLunghezzaCodice);
                if (codice.trimmed().isEmpty())
                    break;
                const QByteArrayView colonna = codice.sliced(5, 3);
                const int rigo = std::max(0, cifre(codice.sliced(2, 3)));
                const QByteArrayView valoreByte = r.sliced(da + kLunghezzaCodice, kLunghezzaValore);
                const auto valore = [&] { return QString::fromLatin1(valoreByte).trimmed(); };
                if (tipo == 'E' && codice.startsWith("ST")) {
                    if (rigo == 1 && colonna == "001") {
                        l->dittaST = valore().toUpper();
                        continue;
                    }
                    const std::pair<int, int> dove{numeroModulo, rigo};
                    if (colonna == "001")
                        l->st[dove] = chiave(l->dittaST, valore());
                    else if (l->st.find(dove) == l->st.end())
                        l->st.emplace(dove, chiave(l->dittaST, QString()));
                } else if (tipo == 'F' && codice.startsWith("SX")) {
                    const int c = cifre(colonna);
                    const std::optional<std::int64_t> v =
                        valoreNelFile(valoreByte, rigo != tracciatosx::kSegni[0].rigo);
                    // A value that is no number is held as one no row has.
                    l->sx.push_back({posto(0, std::uint64_t(rigo), std::uint64_t(std::max(0, c))),
                                     v ? *v : std::numeric_limits<std::int64_t>::min(), 0});
                } else if (tipo == 'G') {
                    // A linked company's code opens its first module and
                    // holds for the next ones.
                    if (codice == "DA000000") {
                        l->dittaG = valore().toUpper();
                        continue;
                    }
                    if (!moduloPreso) {
                        moduloPreso = true;
                        if (l->moduliG.find(numeroModulo) == l->moduliG.end())
                            l->moduliG.emplace(numeroModulo, chiave(l->dittaG, percipiente()));
                    }
                    if (codice.startsWith("DB")) {
                        const int c = cifre(colonna);
                        if (colonnaImportoDB(c)) {
                            const std::optional<std::int64_t> v = valoreNelFile(valoreByte, true);
                            l->importiG.push_back({posto(std::uint64_t(numeroModulo), std::uint64_t(rigo),
                                                         std::uint64_t(c)),
                                                   v ? *v : std::numeric_limits<std::int64_t>::min(), 0});
                        }
                    }
                } else if (tipo == 'H' && codice.startsWith("AU")) {
                    if (colonna == "000") {
                        l->dittaAU = valore().toUpper();
                        continue;
                    }
                    if (rigo >= 1 && colonna >= "016" && l->au.find({numeroModulo, rigo}) == l->au.end()) {
                        if (!chiaveAU)
                            chiaveAU = chiave(l->dittaAU, percipiente());
                        l->au.emplace(std::pair{numeroModulo, rigo}, *chiaveAU);
                    }
                }
            }
        }
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("il file non puo' essere riletto");
    for (size_t k = 0; k < lette.size(); ++k) {
        auto d = m_dichiarazioni.find(lette[k].first);
        const bool completa = !(altriDischi && k + 1 == lette.size());
        if (d != m_dichiarazioni.end()) {
            d->visto = true;
            if (auto e = confrontaDichiarazione(*d, *lette[k].second, completa))
                return e;
        }
        if (!completa) {
            m_inCorsoDopo = lette[k].first;
            m_lettaInCorsoDopo = std::move(lette[k].second);
        }
    }
    return std::nullopt;
}

std::optional<QString> RiscontroArchivio::confrontaDichiarazione(Dichiarazione &d, Letta &l, bool completa) const
{
    const QString testa = QStringLiteral("Dichiarazione %1 %2, ").arg(d.codazi, d.cfd);
    const QString nonNelFile = QStringLiteral(" e' in archivio ma non nel file");
    // Rows by their keys: those the archive holds are met in the file one
    // for one; a part of a declaration (a disk that goes on) holds no key
    // the archive lacks, and lacks one only when it is whole.
    const auto perChiave = [&](const QString &sezione, const std::vector<Riga> &attese,
                               const std::map<std::pair<int, int>, QString> &nelFile, bool senzaCodice,
                               const std::function<QString(const Riga &)> &nome) -> std::optional<QString> {
        if (attese.empty() && nelFile.empty())
            return std::nullopt;
        QHash<QString, int> file;
        for (const auto &[dove, k] : nelFile)
            ++file[k];
        std::vector<const Riga *> mancanti;
        for (const Riga &a : attese) {
            const auto n = file.find(chiave(a.ditta, a.valore));
            if (n != file.end() && n.value() > 0) {
                --n.value();
                continue;
            }
            // A payee resident abroad goes without its code.
            if (senzaCodice) {
                const auto senza = file.find(chiave(a.ditta, QString()));
                if (senza != file.end() && senza.value() > 0) {
                    --senza.value();
                    continue;
                }
            }
            mancanti.push_back(&a);
        }
        for (auto f = file.cbegin(); f != file.cend(); ++f)
            if (f.value() > 0) {
                const QString ditta = f.key().section(QLatin1Char('|'), 0, 0);
                return testa + QStringLiteral("%1 %2: il file porta una riga (%3) che non e' in archivio")
                                   .arg(sezione, nomeDitta(ditta), f.key().section(QLatin1Char('|'), 1));
            }
        if (completa && !mancanti.empty())
            return testa + QStringLiteral("%1 %2: la %3").arg(sezione, nomeDitta(mancanti.front()->ditta),
                                                               nome(*mancanti.front())) +
                   nonNelFile;
        return std::nullopt;
    };
    // Values at their places, both sides sorted: a place on one side only,
    // or with another value, is a difference.
    enum class Lato { Archivio, File, Diversi };
    const auto perValore = [&](const std::vector<Valore> &attesi, std::vector<Valore> nelFile,
                               const std::function<QString(Lato, const Valore *, const Valore *)> &messaggio)
        -> std::optional<QString> {
        std::sort(nelFile.begin(), nelFile.end());
        size_t i = 0, j = 0;
        while (i < attesi.size() || j < nelFile.size()) {
            if (j == nelFile.size() || (i < attesi.size() && attesi[i].chiave < nelFile[j].chiave)) {
                // The first difference in the order of the places; a part
                // of a declaration may lack what a later file carries.
                if (completa)
                    return messaggio(Lato::Archivio, &attesi[i], nullptr);
                ++i;
            } else if (i == attesi.size() || nelFile[j].chiave < attesi[i].chiave) {
                return messaggio(Lato::File, nullptr, &nelFile[j]);
            } else {
                if (attesi[i].valore != nelFile[j].valore)
                    return messaggio(Lato::Diversi, &attesi[i], &nelFile[j]);
                ++i;
                ++j;
            }
        }
        return std::nullopt;
    };
    const auto valoreInChiaro = [](std::int64_t v, bool importo) {
        if (v == std::numeric_limits<std::int64_t>::min())
            return QStringLiteral("un valore che non e' un numero");
        return importo ? importoInChiaro(v) : QString::number(v);
    };

    if (auto e = perChiave(QStringLiteral("quadro ST"), d.st, l.st, false, [](const Riga &a) {
            return QStringLiteral("riga %1 (periodo %2, tributo %3)").arg(a.seq).arg(a.valore, trimBlanks(a.altro)) +
                   a.fuori;
        }))
        return e;

    if (auto e = perValore(d.sx, l.sx, [&](Lato lato, const Valore *a, const Valore *f) {
            const Valore &v = a ? *a : *f;
            const int rigo = rigoDi(v.chiave);
            const bool segno = rigo == tracciatosx::kSegni[0].rigo;
            const QString riga = rigo >= kSenzaRigo ? QStringLiteral("'%1'").arg(d.righeSX[size_t(a->riga)])
                                                    : QString::number(rigaSXDelRigo(rigo));
            const QString dove = QStringLiteral("riga %1 (rigo %2, colonna %3)")
                                     .arg(riga)
                                     .arg(rigo >= kSenzaRigo ? 0 : rigo)
                                     .arg(colonnaDi(v.chiave));
            switch (lato) {
            case Lato::Archivio:
                return testa + QStringLiteral("quadro SX: la %1, %2 %3,").arg(dove, segno ? QStringLiteral("casella")
                                                                                              : QStringLiteral("importo"),
                                                                               valoreInChiaro(a->valore, !segno)) +
                       nonNelFile;
            case Lato::File:
                return testa + QStringLiteral("quadro SX: il file porta la %1 con %2, che non e' in archivio")
                                   .arg(dove, valoreInChiaro(f->valore, !segno));
            case Lato::Diversi:
                break;
            }
            return testa + QStringLiteral("quadro SX: la %1 vale %2 in archivio e %3 nel file")
                               .arg(dove, valoreInChiaro(a->valore, !segno), valoreInChiaro(f->valore, !segno));
        }))
        return e;

    // Records G: the modules by company and payee, then each certification's
    // amounts at their places (the file's modules renumbered as the
    // archive's).
    const QString sezioneG = QStringLiteral("certificazioni di lavoro dipendente (record G)");
    {
        std::map<std::pair<int, int>, QString> moduli;
        for (const auto &[modulo, k] : l.moduliG)
            moduli.emplace(std::pair{modulo, 0}, k);
        if (auto e = perChiave(sezioneG, d.dip, moduli, false, [&](const Riga &a) {
                return QStringLiteral("certificazione %1 del percipiente %2").arg(a.seq).arg(a.valore) + a.fuori;
            }))
            return e;
        QHash<QString, int> indice;
        for (size_t k = 0; k < d.dip.size(); ++k)
            indice.insert(chiave(d.dip[k].ditta, d.dip[k].valore), int(k));
        QHash<int, QString> moduloFile;   // the file's module number: company|payee
        for (const auto &[modulo, k] : l.moduliG)
            moduloFile.insert(modulo, k);
        std::vector<Valore> nelFile;
        nelFile.reserve(l.importiG.size());
        for (const Valore &v : l.importiG) {
            const auto k = indice.constFind(moduloFile.value(int(moduloDi(v.chiave))));
            // A module no company and payee of the archive has was named above.
            if (k == indice.cend())
                continue;
            nelFile.push_back({posto(std::uint64_t(k.value()), std::uint64_t(rigoDi(v.chiave)),
                                     std::uint64_t(colonnaDi(v.chiave))),
                               v.valore, int(moduloDi(v.chiave))});
        }
        if (auto e = perValore(d.importiG, std::move(nelFile), [&](Lato lato, const Valore *a, const Valore *f) {
                const Valore &v = a ? *a : *f;
                const Riga &modulo = d.dip[size_t(moduloDi(v.chiave))];
                // The certification by its number when the archive holds it,
                // else by its place in the payee's module.
                const QString cert =
                    a ? QStringLiteral("certificazione %1 del percipiente %2")
                            .arg(d.certificazioni[size_t(a->riga)].seq)
                            .arg(modulo.valore)
                      : QStringLiteral("certificazione n.%1 del percipiente %2").arg(rigoDi(v.chiave)).arg(modulo.valore);
                const QString dove = QStringLiteral("%1 %2, elemento DB%3%4")
                                         .arg(nomeDitta(modulo.ditta), cert)
                                         .arg(rigoDi(v.chiave), 3, 10, QLatin1Char('0'))
                                         .arg(colonnaDi(v.chiave), 3, 10, QLatin1Char('0'));
                switch (lato) {
                case Lato::Archivio:
                    return testa + QStringLiteral("%1 %2: l'importo %3").arg(sezioneG, dove, importoInChiaro(a->valore)) +
                           nonNelFile;
                case Lato::File:
                    return testa + QStringLiteral("%1 %2: il file porta l'importo %3, che non e' in archivio")
                                       .arg(sezioneG, dove, valoreInChiaro(f->valore, true));
                case Lato::Diversi:
                    break;
                }
                return testa + QStringLiteral("%1 %2: l'importo vale %3 in archivio e %4 nel file")
                                   .arg(sezioneG, dove, importoInChiaro(a->valore), valoreInChiaro(f->valore, true));
            }))
            return e;
    }

    if (auto e = perChiave(QStringLiteral("quadro AU"), d.au, l.au, true, [](const Riga &a) {
            return QStringLiteral("certificazione %1 del percipiente %2").arg(a.seq).arg(a.valore) + a.fuori;
        }))
        return e;
    return std::nullopt;
}

void RiscontroArchivio::accetta()
{
    m_inCorso = m_inCorsoDopo;
    m_lettaInCorso = std::move(m_lettaInCorsoDopo);
}

std::optional<QString> RiscontroArchivio::mancanti() const
{
    for (const Dichiarazione &d : m_dichiarazioni)
        if (!d.visto && (!d.st.empty() || !d.au.empty() || !d.sx.empty() || !d.dip.empty()))
            return QStringLiteral("Dichiarazione %1 %2: le sue righe in archivio non sono in nessun file").arg(d.codazi, d.cfd);
    return std::nullopt;
}

} // namespace kv::invio
