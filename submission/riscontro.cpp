#include "riscontro.h"

#include "codificatore.h"
#include "quadrosx.h"

#include "shared/appartenenza.h"
#include "shared/numbers.h"
#include "shared/tracciatofile.h"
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
constexpr std::uint64_t postoDi(std::uint64_t modulo, std::uint64_t rigo, std::uint64_t colonna)
{
    return (modulo << 32) | (rigo << 12) | colonna;
}
constexpr int rigoDelPosto(std::uint64_t k) { return int((k >> 12) & 0xFFFFF); }
constexpr int colonnaDelPosto(std::uint64_t k) { return int(k & 0xFFF); }

// Digits of a slice, or -1 when it holds anything else.
int numeroDelleCifre(QByteArrayView b)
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
        const int d = numeroDelleCifre(v.sliced(i + 1));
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
        // Counted first on the table's key index: only when some row of the
        // return is left are the keys walked for it, and its fields read.
        const QString codiciTesto = codici.join(QStringLiteral(", "));
        db::Cursor &conta = selezione(
            db, QStringLiteral("SELECT count(*) FROM %1 WHERE CFD = ?2 AND CODAZI IN (%2)").arg(tabella, codiciTesto), p);
        const std::int64_t tutte = conta.next() ? conta.field(0).toInt() : 0;
        conta.stop();
        if (tutte == std::int64_t(prese.size()))
            return;
        db::Cursor &q = selezione(
            db, QStringLiteral("SELECT rowid, CODAZI, CFS FROM %1 WHERE CFD = ?2 AND CODAZI IN (%2)").arg(tabella, codiciTesto), p);
        std::vector<std::int64_t> altre;
        while (q.next())
            if (!prese.contains(q.field(0).toInt()))
                altre.push_back(q.field(0).toInt());
        for (const std::int64_t id : altre) {
            db::Cursor &r = selezione(db,
                                      QStringLiteral("SELECT rowid AS KV_RIGA, %1, CODAZI AS KV_CODAZI, CFS AS KV_CFS FROM %2 "
                                                     "WHERE rowid = ?1")
                                          .arg(campi, tabella),
                                      {db::Value(id)});
            if (!r.next())
                continue;
            prendi(Riga{QStringLiteral("?"), {}, 0, {},
                        QStringLiteral(" (ditta %1, CFS '%2': di nessuna ditta della dichiarazione)")
                            .arg(trimBlanks(r.text(QStringLiteral("KV_CODAZI"))),
                                 trimBlanks(r.text(QStringLiteral("KV_CFS"))))},
                   r);
        }
    };
    if (sezioni[3])
        righe(QStringLiteral("QUADROST"), QStringLiteral("SEQ, ST_1, ST_10"), QString(),
              [&](Riga &&r, const db::Cursor &q) {
                  r.valore = periodoNelFile(q.text(QStringLiteral("ST_1")));
                  r.seq = q.field(QStringLiteral("SEQ")).toInt();
                  r.altro = q.text(QStringLiteral("ST_10"));
                  d.st.push_back(std::move(r));
              });
    if (sezioni[2])
        righe(QStringLiteral("QUADROLAUT"), QStringLiteral("CFP, SEQ"), QString(),
              [&](Riga &&r, const db::Cursor &q) {
                  r.valore = trimBlanks(q.text(QStringLiteral("CFP"))).toUpper();
                  r.seq = q.field(QStringLiteral("SEQ")).toInt();
                  d.au.push_back(std::move(r));
              });
    if (sezioni[1]) {
        // A module of records G for each company and payee, whatever the
        // number of its certifications; chosen by the keys alone, which the
        // table's key index holds.
        QSet<QString> moduli;
        righe(QStringLiteral("QUADROLDIP1"), QStringLiteral("CFP, SEQ"), QString(),
              [&](Riga &&r, const db::Cursor &q) {
                  r.valore = trimBlanks(q.text(QStringLiteral("CFP"))).toUpper();
                  r.seq = q.field(QStringLiteral("SEQ")).toInt();
                  const QString k = chiave(r.ditta, r.valore);
                  if (!moduli.contains(k)) {
                      moduli.insert(k);
                      d.dip.push_back(std::move(r));
                  }
              });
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
        static constexpr int kCampiSX[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        std::array<db::Cursor::Content, std::size(kCampiSX)> contenuti{};
        while (q.next()) {
            const QString seq = trimBlanks(q.field(0).toText());
            const int riga = int(d.righeSX.size());
            int rigo = scrittura::rigoSX(seq);
            if (rigo == 0)
                rigo = kSenzaRigo + riga;
            const bool prima = rigo == kPrimaRiga[1].rigo;
            // Most fields are none: told in one look at the row.
            q.contents(kCampiSX, contenuti.data());
            const auto importo = [&](int rigoVoce, int colonna, int campo) {
                if (contenuti[size_t(campo - 1)] != db::Cursor::Content::Other)
                    return;
                const std::int64_t v = importoInArchivio(q.field(campo), m_nonTroncati);
                if (v > 0)
                    d.sx.push_back({postoDi(0, std::uint64_t(rigoVoce), std::uint64_t(colonna)), v, riga});
            };
            if (prima) {
                importo(kPrimaRiga[0].rigo, 1, 1);
                for (int n = 2; n <= 7; ++n)
                    importo(kPrimaRiga[1].rigo, n - 1, n);
                for (int n = 8; n <= 10; ++n)
                    if (contenuti[size_t(n - 1)] == db::Cursor::Content::Other &&
                        trimBlanks(q.field(n).toText()) == QLatin1String("1"))
                        d.sx.push_back({postoDi(0, std::uint64_t(kSegni[0].rigo), std::uint64_t(n - 7)), 1, riga});
            } else {
                for (int n = 2; n <= 7; ++n)
                    importo(rigo, n - 1, n);
            }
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
            const int numeroModulo = std::max(0, numeroDelleCifre(r.sliced(kModulo.indice(), kModulo.lunghezza)));
            const auto percipiente = [&] {
                return QString::fromLatin1(r.sliced(kPercipiente.indice(), kPercipiente.lunghezza)).trimmed().toUpper();
            };
            // The payee of a record H, formed once a record and only when
            // not met already.
            std::optional<QString> chiaveAU;
            for (int k = 0; k < kMassimoElementi; ++k) {
                const qsizetype da = kInizioElementi - 1 + qsizetype(k) * kLunghezzaElemento;
                const QByteArrayView codice = r.sliced(da, kLunghezzaCodice);
                if (codice.trimmed().isEmpty())
                    break;
                const QByteArrayView colonna = codice.sliced(5, 3);
                const int rigo = std::max(0, numeroDelleCifre(codice.sliced(2, 3)));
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
                    const int c = numeroDelleCifre(colonna);
                    const std::optional<std::int64_t> v =
                        valoreNelFile(valoreByte, rigo != tracciatosx::kSegni[0].rigo);
                    // A value that is no number is held as one no row has.
                    l->sx.push_back({postoDi(0, std::uint64_t(rigo), std::uint64_t(std::max(0, c))),
                                     v ? *v : std::numeric_limits<std::int64_t>::min(), 0});
                } else if (tipo == 'G') {
                    // A linked company's code opens its first module and
                    // holds for the next ones; the payee is the header's,
                    // and the code of quadro DA that opens the module says
                    // the same. Nothing further is read.
                    if (codice == "DA000000") {
                        l->dittaG = valore().toUpper();
                        continue;
                    }
                    if (l->moduliG.find(numeroModulo) == l->moduliG.end()) {
                        QString chi = percipiente();
                        if (codice == "DA001001") {
                            const QString codiceDA = valore().toUpper();
                            if (codiceDA != chi)
                                chi += QStringLiteral(" con DA001001 ") + codiceDA;
                        }
                        l->moduliG.emplace(numeroModulo, chiave(l->dittaG, chi));
                    }
                    break;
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
            const int rigo = rigoDelPosto(v.chiave);
            const bool segno = rigo == tracciatosx::kSegni[0].rigo;
            const QString riga = rigo >= kSenzaRigo ? QStringLiteral("'%1'").arg(d.righeSX[size_t(a->riga)])
                                                    : QString::number(rigaSXDelRigo(rigo));
            const QString dove = QStringLiteral("riga %1 (rigo %2, colonna %3)")
                                     .arg(riga)
                                     .arg(rigo >= kSenzaRigo ? 0 : rigo)
                                     .arg(colonnaDelPosto(v.chiave));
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

    // Records G: the modules by company and payee.
    {
        std::map<std::pair<int, int>, QString> moduli;
        for (const auto &[modulo, k] : l.moduliG)
            moduli.emplace(std::pair{modulo, 0}, k);
        if (auto e = perChiave(QStringLiteral("certificazioni di lavoro dipendente (record G)"), d.dip, moduli, false,
                               [](const Riga &a) {
                                   return QStringLiteral("certificazione %1 del percipiente %2").arg(a.seq).arg(a.valore) +
                                          a.fuori;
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
