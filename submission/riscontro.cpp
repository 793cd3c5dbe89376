#include "riscontro.h"

#include "codificatore.h"

#include "shared/appartenenza.h"
#include "shared/numbers.h"
#include "shared/tracciatofile.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <functional>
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
    d.conSx = sezioni[4];
    // The companies of the return: the declarant, then its linked ones.
    struct Ditta {
        db::Value codazi, cfs;
        QString nome;
    };
    std::vector<Ditta> ditte{{db::Value(codazi), db::Value(cfd), QString()}};
    db::Cursor &agenti = selezione(db, kAgenti, {codazi});
    while (agenti.next())
        ditte.push_back({agenti.field(0), agenti.field(1), trimBlanks(agenti.text(QStringLiteral("CFS"))).toUpper()});
    // The rows of a table each company's selection takes; a row of the
    // return none takes is held for no company, and no file carries it.
    const auto righe = [&](const QString &tabella, const QString &campi, const QString &ordine,
                           const std::function<Riga(const QString &ditta, const db::Cursor &r)> &riga) {
        std::vector<Riga> tutte;
        QSet<std::int64_t> prese;
        const QString sql = righeDellaDitta(tabella, QStringLiteral("rowid AS KV_RIGA, ") + campi, ordine);
        for (const Ditta &k : ditte) {
            db::Cursor &q = selezione(db, sql, {k.codazi, db::Value(cfd), k.cfs, db::Value(codazi)});
            while (q.next()) {
                const std::int64_t id = q.field(QStringLiteral("KV_RIGA")).toInt();
                if (prese.contains(id))
                    continue;
                prese.insert(id);
                tutte.push_back(riga(k.nome, q));
            }
        }
        QStringList codici{QStringLiteral("?1")};
        for (size_t i = 1; i < ditte.size(); ++i)
            codici << QStringLiteral("?%1").arg(i + 2);
        db::Params p{db::Value(codazi), db::Value(cfd)};
        for (size_t i = 1; i < ditte.size(); ++i)
            p.push_back(ditte[i].codazi);
        db::Cursor &q = selezione(db,
                                  QStringLiteral("SELECT rowid AS KV_RIGA, CODAZI, CFS, %1 FROM %2 WHERE CFD = ?2 AND CODAZI "
                                                 "IN (%3)")
                                      .arg(campi, tabella, codici.join(QStringLiteral(", "))),
                                  p);
        while (q.next()) {
            if (prese.contains(q.field(QStringLiteral("KV_RIGA")).toInt()))
                continue;
            Riga r = riga(QStringLiteral("?"), q);
            r.ditta = QStringLiteral("?");
            r.chiave = QStringLiteral("?|") + r.chiave;
            r.nome += QStringLiteral(" (ditta %1, CFS '%2': di nessuna ditta della dichiarazione)")
                          .arg(trimBlanks(q.text(QStringLiteral("CODAZI"))), trimBlanks(q.text(QStringLiteral("CFS"))));
            tutte.push_back(r);
        }
        return tutte;
    };
    if (sezioni[3])
        d.st = righe(QStringLiteral("QUADROST"), QStringLiteral("SEQ, ST_1, ST_10"), QStringLiteral("ST_1, ST_10"),
                     [](const QString &ditta, const db::Cursor &r) {
                         const QString periodo = periodoNelFile(r.text(QStringLiteral("ST_1")));
                         return Riga{ditta, chiave(ditta, periodo),
                                     QStringLiteral("riga %1 (periodo %2, tributo %3)")
                                         .arg(r.field(QStringLiteral("SEQ")).toInt())
                                         .arg(periodo, trimBlanks(r.text(QStringLiteral("ST_10"))))};
                     });
    if (sezioni[2])
        d.au = righe(QStringLiteral("QUADROLAUT"), QStringLiteral("CFP, SEQ"), QStringLiteral("CFP, SEQ"),
                     [](const QString &ditta, const db::Cursor &r) {
                         const QString cfp = trimBlanks(r.text(QStringLiteral("CFP"))).toUpper();
                         return Riga{ditta, chiave(ditta, cfp),
                                     QStringLiteral("certificazione %1 del percipiente %2")
                                         .arg(r.field(QStringLiteral("SEQ")).toInt())
                                         .arg(cfp)};
                     });
    m_dichiarazioni.insert(d.cfd, std::move(d));
}

std::optional<QString> RiscontroArchivio::confronta(const QString &percorso)
{
    using namespace tracciatofile;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("il file non puo' essere riletto");
    // What the file carries of each declaration: the rows of ST by module
    // and rigo, the certifications of AU by module and rigo, with the
    // company each goes under and what the file shows of it.
    struct Letta {
        std::map<std::pair<QByteArray, int>, QString> st, au;
        bool sx = false;
    };
    QMap<QString, Letta> lette;
    QString cfd;
    QString dittaST, dittaAU;
    // Read in blocks of whole records; only the records of sections ST and
    // AU (and the mark of section SX) are taken apart.
    constexpr qsizetype kBlocco = 512;
    QByteArray blocco(kBlocco * kByteRecord, Qt::Uninitialized);
    qint64 n = 0;
    QByteArray ultimoDichiarante;
    Letta *l = nullptr;
    while ((n = f.read(blocco.data(), blocco.size())) > 0)
        for (qsizetype inizio = 0; inizio + kLunghezzaRecord <= n; inizio += kByteRecord) {
        const QByteArrayView r(blocco.constData() + inizio, kLunghezzaRecord);
        const char tipo = r.at(0);
        if (tipo != 'E' && tipo != 'F' && tipo != 'H')
            continue;
        const QByteArrayView dichiaranteByte = r.sliced(kDichiarante.indice(), kDichiarante.lunghezza);
        if (!l || dichiaranteByte != QByteArrayView(ultimoDichiarante)) {
            ultimoDichiarante = dichiaranteByte.toByteArray();
            const QString dichiarante = QString::fromLatin1(dichiaranteByte).trimmed().toUpper();
            if (dichiarante != cfd) {
                cfd = dichiarante;
                dittaST.clear();
                dittaAU.clear();
            }
            l = &lette[cfd];
        }
        if (tipo == 'F') {
            l->sx = true;
            continue;
        }
        const QByteArray modulo = r.sliced(kModulo.indice(), kModulo.lunghezza).toByteArray();
        const QString percipiente =
            tipo == 'H' ? QString::fromLatin1(r.sliced(kPercipiente.indice(), kPercipiente.lunghezza)).trimmed().toUpper()
                        : QString();
        for (int k = 0; k < kMassimoElementi; ++k) {
            const qsizetype da = kInizioElementi - 1 + qsizetype(k) * kLunghezzaElemento;
            const QByteArrayView codice = r.sliced(da, kLunghezzaCodice);
            if (codice.trimmed().isEmpty())
                break;
            const QByteArrayView colonna = codice.sliced(5, 3);
            const int rigo = (codice.at(2) - '0') * 100 + (codice.at(3) - '0') * 10 + (codice.at(4) - '0');
            // Only the elements that name a company or a row are read as text.
            const auto valore = [&] { return QString::fromLatin1(r.sliced(da + kLunghezzaCodice, kLunghezzaValore)).trimmed(); };
            if (tipo == 'E' && codice.startsWith("ST")) {
                if (rigo == 1 && colonna == "001") {
                    dittaST = valore().toUpper();
                    continue;
                }
                if (colonna == "001")
                    l->st[{modulo, rigo}] = chiave(dittaST, valore());
                else
                    l->st.try_emplace({modulo, rigo}, chiave(dittaST, QString()));
            } else if (tipo == 'H' && codice.startsWith("AU")) {
                if (colonna == "000") {
                    dittaAU = valore().toUpper();
                    continue;
                }
                if (rigo >= 1 && colonna >= "016")
                    l->au.try_emplace({modulo, rigo}, chiave(dittaAU, percipiente));
            }
        }
    }
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("il file non puo' essere riletto");
    for (auto it = lette.cbegin(); it != lette.cend(); ++it) {
        auto d = m_dichiarazioni.find(it.key());
        if (d == m_dichiarazioni.end())
            continue;
        d->visto = true;
        const QString testa = QStringLiteral("Dichiarazione %1 %2, ").arg(d->codazi, d->cfd);
        const auto confrontaSezione = [&](const QString &sezione, const std::vector<Riga> &attese,
                                          const std::map<std::pair<QByteArray, int>, QString> &nelFile)
            -> std::optional<QString> {
            QHash<QString, int> file;
            for (const auto &[dove, k] : nelFile)
                ++file[k];
            for (const Riga &a : attese) {
                int &n = file[a.chiave];
                // A payee resident abroad goes without its code.
                int &senza = file[chiave(a.ditta, QString())];
                if (n > 0)
                    --n;
                else if (sezione == QLatin1String("AU") && senza > 0)
                    --senza;
                else
                    return testa + QStringLiteral("quadro %1 %2: la %3 e' in archivio ma non nel file")
                                       .arg(sezione, nomeDitta(a.ditta), a.nome);
            }
            for (auto f = file.cbegin(); f != file.cend(); ++f)
                if (f.value() > 0) {
                    const QString ditta = f.key().section(QLatin1Char('|'), 0, 0);
                    return testa + QStringLiteral("quadro %1 %2: il file porta una riga (%3) che non e' in archivio")
                                       .arg(sezione, nomeDitta(ditta), f.key().section(QLatin1Char('|'), 1));
                }
            return std::nullopt;
        };
        if (auto e = confrontaSezione(QStringLiteral("ST"), d->st, it->st))
            return e;
        if (auto e = confrontaSezione(QStringLiteral("AU"), d->au, it->au))
            return e;
    }
    return std::nullopt;
}

std::optional<QString> RiscontroArchivio::mancanti() const
{
    for (const Dichiarazione &d : m_dichiarazioni)
        if (!d.visto && (!d.st.empty() || !d.au.empty()))
            return QStringLiteral("Dichiarazione %1 %2: le sue righe in archivio non sono in nessun file").arg(d.codazi, d.cfd);
    return std::nullopt;
}

} // namespace kv::invio
