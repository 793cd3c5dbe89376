#pragma once
// The steps of the repair of a damaged archive (salvageArchive), over one
// state: what KVRIPARA read and the new archive. Each step reads and fills
// the state; a test gives a step a small work database of its own.
#include "archivesalvage.h"
#include "archiveinternal.h"
#include "messages.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace kv::db::riparazione {

using namespace kv::db::detail;

struct Handle {
    sqlite3 *h = nullptr;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }
    void close()
    {
        if (h)
            sqlite3_close_v2(h);
        h = nullptr;
    }
};

[[noreturn]] inline void fail(sqlite3 *h, int rc, const QString &what)
{
    const QString engine = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    throw DbError(rc, what + QStringLiteral(": ") + engineDescription(rc, engine));
}

inline void exec(sqlite3 *h, const QString &sql, const QString &what)
{
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(h, rc, what);
}

inline sqlite3_stmt *prepare(sqlite3 *h, const QString &sql, int *rc = nullptr)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int r = sqlite3_prepare_v2(h, u.constData(), int(u.size()), &st, nullptr);
    if (rc)
        *rc = r;
    if (r != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

inline QString testo(sqlite3_stmt *st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
}

inline void legaTesto(sqlite3_stmt *st, int i, const QString &t)
{
    const QByteArray u = t.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// A column of a template's table: text (at most `larghezza` characters, 0
// for any) or a number.
struct Colonna {
    QString nome;
    bool testo = true;
    int larghezza = 0;
    bool qualsiasi = false; // no declared type (KV_MANCA of a table of rows set apart): any value
};

struct Tabella {
    QString nome;
    std::vector<Colonna> colonne;
    QStringList chiave; // the columns of its unique index, when it has one
};

inline std::vector<Colonna> colonneDi(sqlite3 *h, const QString &schema, const QString &tabella)
{
    std::vector<Colonna> out;
    Stmt st{prepare(h, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"))};
    if (!st.st)
        return out;
    legaTesto(st, 1, tabella);
    legaTesto(st, 2, schema);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Colonna c;
        c.nome = testo(st, 0);
        const QString tipo = testo(st, 1).toUpper();
        c.testo = tipo.contains(QLatin1String("CHAR")) || tipo.contains(QLatin1String("TEXT")) || tipo.contains(QLatin1String("CLOB"));
        c.qualsiasi = tipo.trimmed().isEmpty();
        const qsizetype a = tipo.indexOf(QLatin1Char('(')), b = tipo.indexOf(QLatin1Char(')'));
        if (c.testo && a > 0 && b > a)
            c.larghezza = tipo.mid(a + 1, b - a - 1).trimmed().toInt();
        out.push_back(c);
    }
    return out;
}

inline QStringList colonneIndice(sqlite3 *h, const QString &indice)
{
    QStringList out;
    Stmt st{prepare(h, QStringLiteral("SELECT name FROM main.pragma_index_info(?1) ORDER BY seqno"))};
    if (!st.st)
        return out;
    legaTesto(st, 1, indice);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << testo(st, 0);
    return out;
}

inline std::vector<Tabella> tabelleDelModello(sqlite3 *out)
{
    std::vector<Tabella> tabelle;
    Stmt st{prepare(out, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' "
                                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))};
    while (st.st && sqlite3_step(st) == SQLITE_ROW) {
        Tabella t;
        t.nome = testo(st, 0);
        // The parents the archive's triggers keep are made again from the
        // cover pages and linked companies as they are copied, never taken
        // from the damaged file.
        if (t.nome == QLatin1String("KV_DICHIARANTI") || t.nome == QLatin1String("KV_DITTE") || t.nome == QLatin1String("KV_TITOLARI") ||
            t.nome == QLatin1String("KV_EREDI"))
            continue;
        t.colonne = colonneDi(out, QStringLiteral("main"), t.nome);
        tabelle.push_back(t);
    }
    for (Tabella &t : tabelle) {
        Stmt ix{prepare(out, QStringLiteral("SELECT name FROM main.pragma_index_list(?1) WHERE \"unique\" ORDER BY name"))};
        if (!ix.st)
            continue;
        legaTesto(ix, 1, t.nome);
        if (sqlite3_step(ix) == SQLITE_ROW)
            t.chiave = colonneIndice(out, testo(ix, 0));
    }
    return tabelle;
}

// The value of column `i`, or why it is none a column could hold: a text
// that is not valid UTF-8 (bytes of a damaged page), a blob, a number that
// is no finite number.
inline std::optional<QString> leggiValore(sqlite3_stmt *st, int i, Value &v)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        v = Value();
        return std::nullopt;
    case SQLITE_INTEGER:
        v = Value(std::int64_t(sqlite3_column_int64(st, i)));
        return std::nullopt;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, i);
        v = Value(d);
        if (!std::isfinite(d))
            return QStringLiteral("non e' un numero");
        return std::nullopt;
    }
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        const int n = sqlite3_column_bytes(st, i);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString t = utf8(QByteArrayView(p, n));
        v = Value(t);
        if (utf8.hasError() || t.contains(QChar(0)))
            return QStringLiteral("non e' un testo valido");
        return std::nullopt;
    }
    default:
        v = Value();
        return QStringLiteral("e' un dato binario");
    }
}

// Why `v` is no value of column `c` (its kind and width).
inline std::optional<QString> fuoriGenere(const Colonna &c, const Value &v)
{
    if (v.isNull() || c.qualsiasi)
        return std::nullopt;
    if (c.testo) {
        if (!v.isText())
            return QStringLiteral("non e' un testo");
        if (c.larghezza > 0 && v.toText().size() > c.larghezza)
            return QStringLiteral("e' piu' lungo di %1 caratteri").arg(c.larghezza);
        return std::nullopt;
    }
    if (!v.isNumber())
        return QStringLiteral("non e' un numero");
    return std::nullopt;
}

// Two values equal as the archive compares its text keys (blanks at the end
// do not count).
inline bool stessoValore(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isText() && b.isText()) {
        QString x = a.toText(), y = b.toText();
        while (x.endsWith(QLatin1Char(' ')))
            x.chop(1);
        while (y.endsWith(QLatin1Char(' ')))
            y.chop(1);
        return x == y;
    }
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    return false;
}

// A row read back: its rowid, the page it lay on (0: a table's own tree),
// its values in the order of `colonne` of its source, and a reading fault.
struct Letta {
    std::int64_t rowid = 0;
    std::int64_t pagina = 0;
    std::vector<Value> valori;
    QString motivo;
};

// An entry of an index of the damaged file: the rowid of the row it lists
// and the values of the index's columns.
struct Voce {
    QString indice;
    std::vector<Value> chiave;
};

struct SchemaVoce {
    QString tipo, nome, tabella;
};

// Two readings of one row: the same values.
inline bool stesseRighe(const Letta &a, const Letta &b)
{
    bool uguale = a.rowid == b.rowid && a.valori.size() == b.valori.size();
    for (size_t i = 0; uguale && i < a.valori.size(); ++i)
        uguale = stessoValore(a.valori[i], b.valori[i]);
    return uguale;
}

inline QString descrizioneValori(const std::vector<Value> &valori)
{
    QStringList parti;
    for (const Value &v : valori)
        parti << (v.isNull() ? QString() : v.toText().trimmed());
    return parti.join(QLatin1Char('|'));
}

// Runs KVRIPARA: `recupero` then holds what it read.
inline void leggiConIlProgramma(const QString &helper, const QString &damaged, const QString &recupero, const QString &modello)
{
    if (!QFileInfo(helper).isExecutable())
        throw DbError(75, QStringLiteral("Il programma di riparazione %1 manca o non e' eseguibile: reinstallare i programmi con ./run.sh.")
                              .arg(helper));
    QProcess p;
    p.setProgram(helper);
    p.setArguments({damaged, recupero, modello});
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1))
        throw DbError(75, QStringLiteral("Impossibile avviare il programma di riparazione %1: %2").arg(helper, p.errorString()));
    p.waitForFinished(-1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The engine's words are English: the log keeps them.
        logEvent(QStringLiteral("RIPARA|KVRIPARA|%1|%2").arg(p.exitCode()).arg(err));
        throw DbError(3049, QStringLiteral("Il programma di riparazione non e' riuscito a leggere l'archivio danneggiato%1: "
                                           "le sue pagine non si lasciano leggere, o non c'e' spazio per scrivere accanto all'archivio.")
                                .arg(p.exitStatus() == QProcess::NormalExit ? QString() : QStringLiteral(" (si e' interrotto)")));
    }
}

inline bool esisteTabella(sqlite3 *h, const QString &nome)
{
    Stmt st{prepare(h, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1"))};
    if (!st.st)
        return false;
    legaTesto(st, 1, nome);
    return sqlite3_step(st) == SQLITE_ROW;
}

// One repair's state, which its steps read and fill in turn, as SQLite's
// own recovery keeps one object through its steps: what KVRIPARA read
// (`in`), the new archive (`out`) and what each step found.
struct Recupero {
    Recupero(const QString &output, const RowCheck &check) : output(output), check(check) {}
    const QString output;
    const RowCheck &check;
    Handle in, out;
    SalvageReport report;
    // The damaged file's schema, by root page; the schema's own rows among
    // the rows put aside, (page, rowid); whether any row was put aside.
    std::map<std::int64_t, SchemaVoce> schema;
    std::set<std::pair<std::int64_t, std::int64_t>> righeDelloSchema;
    bool perdute = false;
    // Tables of rows set apart made only in case rows of theirs turn up.
    std::set<QString> provvisorie;
    std::vector<Tabella> modello;
    // The trees read: root -> pages of it that could not be read; the rows
    // whose record is not whole, by (root, rowid) and by (page, rowid).
    std::map<std::int64_t, std::int64_t> alberi;
    std::set<std::pair<std::int64_t, std::int64_t>> rovinatePerAlbero, rovinatePerPagina;
    // Each table's rows as its index entries list them: rowid -> entry.
    std::map<QString, std::map<std::int64_t, Voce>> elencate;
    // The rows read back for each table, the columns their values stand
    // for, and the trees lost_and_found gave each table its rows from.
    std::map<QString, std::vector<Letta>> righe;
    std::map<QString, QStringList> colonneLette;
    std::map<QString, std::set<std::int64_t>> alberiSenzaNome;
    // The template's rows of each table, before any is changed.
    std::map<QString, std::int64_t> delModelloPerTabella;
    std::map<QString, QStringList> colonneDegliIndici;

    // One table's copy through its steps.
    struct InCopia {
        InCopia(const Tabella &t, std::vector<Letta> &lette) : t(t), lette(lette) {}
        const Tabella &t;
        std::vector<Letta> &lette;
        SalvagedTable esito;
        QStringList cols; // the columns its rows were read with
        bool release = false;
        std::map<QString, std::map<std::int64_t, Voce>>::const_iterator el;
        std::vector<std::int64_t> radiciProprie; // the roots the damaged schema gives the table
        std::map<std::int64_t, const Letta *> buone;
        std::map<std::int64_t, std::vector<const Letta *>> scartate;
        std::set<std::int64_t> viste;
        std::int64_t delModello = 0;
        QStringList tutte;
        bool sostituita = false;
    };

    // The new archive, a work file no one else reads: its journal in
    // memory, synced once whole.
    void apriUscita()
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(output).constData(), &out.h, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            fail(out.h, rc, output);
        sqlite3_extended_result_codes(out.h, 1);
        exec(out.h, QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF"), output);
    }

    // The damaged archive's release, when its rows read back agree on one
    // whole number.
    std::optional<std::int64_t> rilascioLetto() const
    {
        const auto lette = righe.find(QStringLiteral("RELEASE"));
        const auto cols = colonneLette.find(QStringLiteral("RELEASE"));
        if (lette == righe.end() || cols == colonneLette.end() || lette->second.empty())
            return std::nullopt;
        qsizetype k = cols->second.size() - 1;
        while (k >= 0 && cols->second[k].compare(QLatin1String("RELEASE"), Qt::CaseInsensitive) != 0)
            --k;
        std::optional<std::int64_t> rilascio;
        for (const Letta &r : lette->second) {
            if (k < 0 || size_t(k) >= r.valori.size() || !r.motivo.isEmpty())
                return std::nullopt;
            const Value &v = r.valori[size_t(k)];
            if (!v.isInteger() || (rilascio && *rilascio != v.toInt()))
                return std::nullopt;
            rilascio = v.toInt();
        }
        return rilascio;
    }

    const Tabella *tabellaDelModello(const QString &nome) const
    {
        for (const Tabella &t : modello)
            if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }
    bool intero(std::int64_t radice) const
    {
        const auto a = alberi.find(radice);
        return a != alberi.end() && a->second == 0;
    }
    std::int64_t delModelloDi(const QString &nome) const
    {
        const auto d = delModelloPerTabella.find(nome);
        return d == delModelloPerTabella.end() ? 0 : d->second;
    }
void aggiungiVoce(const SchemaVoce &s, int campi, sqlite3_stmt *st, int primo)
{
        if (campi < 2)
            return;
        const Tabella *t = tabellaDelModello(s.tabella);
        if (!t)
            return;
        const sqlite3_int64 rowid = sqlite3_column_int64(st, primo + campi - 1);
        if (sqlite3_column_type(st, primo + campi - 1) != SQLITE_INTEGER)
            return;
        Voce v;
        v.indice = s.nome;
        for (int i = 0; i < campi - 1; ++i) {
            Value x;
            leggiValore(st, primo + i, x);
            v.chiave.push_back(x);
        }
        auto &righe = elencate[t->nome];
        auto it = righe.find(rowid);
        // The entry of the index with the most columns names the row best.
        if (it == righe.end() || it->second.chiave.size() < v.chiave.size())
            righe[rowid] = v;
    }

    // The damaged file's schema, by root page: from its own pages and,
    // where page 1 is lost, from the schema rows recovery put aside.
    void leggiSchema()
    {
    {
        Stmt st{prepare(in.h, QStringLiteral("SELECT c0, c1, c2, c3 FROM kv_celle WHERE albero = 1 AND campi = 5 "
                                             "AND c0 IN ('table', 'index') AND typeof(c3) = 'integer'"))};
        while (st.st && sqlite3_step(st) == SQLITE_ROW)
            schema[sqlite3_column_int64(st, 3)] = SchemaVoce{testo(st, 0), testo(st, 1), testo(st, 2)};
    }
    perdute = esisteTabella(in.h, QStringLiteral("lost_and_found"));
    if (perdute) {
        Stmt st{prepare(in.h, QStringLiteral("SELECT c0, c1, c2, c3, pgno, id FROM lost_and_found WHERE nfield = 5 AND id IS NOT NULL "
                                             "AND c0 IN ('table', 'index') AND typeof(c3) = 'integer' AND typeof(c4) = 'text' "
                                             "AND c4 LIKE 'CREATE %'"))};
        while (st.st && sqlite3_step(st) == SQLITE_ROW) {
            schema.try_emplace(sqlite3_column_int64(st, 3), SchemaVoce{testo(st, 0), testo(st, 1), testo(st, 2)});
            righeDelloSchema.insert({sqlite3_column_int64(st, 4), sqlite3_column_int64(st, 5)});
        }
        // The schema's own entries of every kind (an index made for a
        // key, a trigger) are no rows of any table.
        Stmt tutte{prepare(in.h, QStringLiteral("SELECT pgno, id FROM lost_and_found WHERE nfield = 5 AND id IS NOT NULL "
                                                "AND c0 IN ('table', 'index', 'trigger', 'view') AND typeof(c1) = 'text' "
                                                "AND typeof(c2) = 'text' AND typeof(c3) = 'integer' "
                                                "AND (c4 IS NULL OR (typeof(c4) = 'text' AND c4 LIKE 'CREATE %'))"))};
        while (tutte.st && sqlite3_step(tutte) == SQLITE_ROW)
            righeDelloSchema.insert({sqlite3_column_int64(tutte, 0), sqlite3_column_int64(tutte, 1)});
    }
    report.schemaRead = !schema.empty();

    }

    // The tables of rows set apart, and the template's tables.
    void preparaTabelle()
    {
    // The rows an earlier upgrade or repair set apart come back like any
    // other's: their tables, ORFANE_ and a table of the template, are
    // made as the setting apart makes them. Where rows were left without
    // the name of their table, each table rows may be set apart from is
    // made too, and dropped again when none of them is its.
    {
        std::set<QString> separate;
        for (const auto &[root, sv] : schema)
            if (sv.tipo == QLatin1String("table"))
                separate.insert(sv.nome);
        Stmt st{prepare(in.h, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))};
        while (st.st && sqlite3_step(st) == SQLITE_ROW)
            separate.insert(testo(st, 0));
        const QString prefisso = QStringLiteral("ORFANE_");
        bool senzaNome = false;
        if (perdute) {
            Stmt r{prepare(in.h, QStringLiteral("SELECT DISTINCT rootpgno FROM lost_and_found WHERE id IS NOT NULL"))};
            while (r.st && sqlite3_step(r) == SQLITE_ROW)
                senzaNome = senzaNome || !schema.count(sqlite3_column_int64(r, 0));
        }
        if (senzaNome)
            for (const ChildTable &f : childTables())
                if (!separate.count(prefisso + QString::fromLatin1(f.table))) {
                    separate.insert(prefisso + QString::fromLatin1(f.table));
                    provvisorie.insert(prefisso + QString::fromLatin1(f.table));
                }
        for (const QString &nome : separate) {
            if (!nome.startsWith(prefisso, Qt::CaseInsensitive) || nome.mid(prefisso.size()).startsWith(prefisso, Qt::CaseInsensitive))
                continue;
            Stmt base{prepare(out.h, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name = ?1 "
                                                    "COLLATE NOCASE AND name NOT LIKE 'KV\\_%' ESCAPE '\\'"))};
            legaTesto(base, 1, nome.mid(prefisso.size()));
            if (!base.st || sqlite3_step(base) != SQLITE_ROW || esisteTabella(out.h, prefisso + testo(base, 0)))
                continue;
            const QString tabella = testo(base, 0);
            exec(out.h, QStringLiteral("CREATE TABLE main.%1 AS SELECT *, '' AS KV_MANCA FROM main.%2 WHERE 0")
                            .arg(quoted(prefisso + tabella), quoted(tabella)),
                 output);
        }
    }
        modello = tabelleDelModello(out.h);
    }

    // Which trees were read whole, which rows are not whole.
    void leggiAlberi()
    {
    {
        Stmt st{prepare(in.h, QStringLiteral("SELECT albero, max(guaste) FROM kv_alberi GROUP BY albero"))};
        while (st.st && sqlite3_step(st) == SQLITE_ROW)
            alberi[sqlite3_column_int64(st, 0)] = sqlite3_column_int64(st, 1);
    }
    // Rows whose record is not whole (bytes changed in place): by the
    // root of their tree and by their page.
    {
        Stmt st{prepare(in.h, QStringLiteral("SELECT albero, pagina, riga FROM kv_rovinate"))};
        while (st.st && sqlite3_step(st) == SQLITE_ROW) {
            rovinatePerAlbero.insert({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 2)});
            rovinatePerPagina.insert({sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
        }
    }
    }

    // The entries of every index, from its own pages.
    void leggiVoci()
    {
    {
        Stmt st{prepare(in.h, QStringLiteral("SELECT albero, campi, c0, c1, c2, c3, c4, c5, c6, c7 FROM kv_celle WHERE albero > 1"))};
        while (st.st && sqlite3_step(st) == SQLITE_ROW) {
            const auto s = schema.find(sqlite3_column_int64(st, 0));
            if (s != schema.end() && s->second.tipo == QLatin1String("index"))
                aggiungiVoce(s->second, std::min(sqlite3_column_int(st, 1), 8), st, 2);
        }
    }

    }

    // The rows of each template table: those of the table the damaged
    // file's schema names.
    void leggiRighe()
    {
    for (const Tabella &t : modello) {
        if (!esisteTabella(in.h, t.nome))
            continue;
        const std::vector<Colonna> vecchie = colonneDi(in.h, QStringLiteral("main"), t.nome);
        QStringList comuni, lista;
        for (const Colonna &c : t.colonne)
            for (const Colonna &v : vecchie)
                if (v.nome.compare(c.nome, Qt::CaseInsensitive) == 0) {
                    comuni << c.nome;
                    lista << quoted(v.nome);
                }
        if (comuni.isEmpty())
            continue;
        colonneLette[t.nome] = comuni;
        Stmt st{prepare(in.h, QStringLiteral("SELECT rowid, %1 FROM %2").arg(lista.join(QLatin1Char(',')), quoted(t.nome)))};
        auto &dest = righe[t.nome];
        while (st.st && sqlite3_step(st) == SQLITE_ROW) {
            Letta r;
            r.rowid = sqlite3_column_int64(st, 0);
            r.valori.resize(size_t(comuni.size()));
            for (int i = 0; i < int(comuni.size()); ++i)
                if (const auto m = leggiValore(st, i + 1, r.valori[size_t(i)]); m && r.motivo.isEmpty())
                    r.motivo = QStringLiteral("%1 %2").arg(comuni[i], *m);
            dest.push_back(std::move(r));
        }
        // A rowid two cells of its tree give: recovery kept one of them;
        // each is read back from its own cell, and the checks keep the row.
        std::vector<int> posizione; // the old column of each of `comuni`
        for (const QString &c : comuni)
            for (size_t v = 0; v < vecchie.size(); ++v)
                if (vecchie[v].nome.compare(c, Qt::CaseInsensitive) == 0)
                    posizione.push_back(int(v));
        for (const auto &[root, sv] : schema) {
            if (sv.tipo != QLatin1String("table") || sv.nome.compare(t.nome, Qt::CaseInsensitive) != 0)
                continue;
            Stmt doppie{prepare(in.h, QStringLiteral("SELECT pagina, cella, riga FROM kv_celletabella WHERE albero = ?1 AND riga IN "
                                                     "(SELECT riga FROM kv_celletabella WHERE albero = ?1 GROUP BY riga HAVING count(*) > 1)"))};
            Stmt valori{prepare(in.h, QStringLiteral("SELECT campo, valore FROM kv_valori WHERE pagina = ?1 AND cella = ?2"))};
            if (!doppie.st || !valori.st)
                continue;
            sqlite3_bind_int64(doppie, 1, root);
            std::set<std::int64_t> sostituite;
            std::vector<Letta> candidate;
            while (sqlite3_step(doppie) == SQLITE_ROW) {
                Letta r;
                r.pagina = sqlite3_column_int64(doppie, 0);
                r.rowid = sqlite3_column_int64(doppie, 2);
                r.valori.resize(size_t(comuni.size()));
                sqlite3_reset(valori);
                sqlite3_bind_int64(valori, 1, r.pagina);
                sqlite3_bind_int64(valori, 2, sqlite3_column_int64(doppie, 1));
                while (sqlite3_step(valori) == SQLITE_ROW) {
                    const int campo = sqlite3_column_int(valori, 0);
                    for (size_t k = 0; k < posizione.size(); ++k)
                        if (posizione[k] == campo)
                            if (const auto m = leggiValore(valori, 1, r.valori[k]); m && r.motivo.isEmpty())
                                r.motivo = QStringLiteral("%1 %2").arg(comuni[qsizetype(k)], *m);
                }
                sostituite.insert(r.rowid);
                candidate.push_back(std::move(r));
            }
            if (sostituite.empty())
                continue;
            dest.erase(std::remove_if(dest.begin(), dest.end(), [&](const Letta &r) { return sostituite.count(r.rowid) > 0; }), dest.end());
            for (Letta &r : candidate)
                dest.push_back(std::move(r));
        }
    }

    }

    // The rows of lost_and_found, each group to the table it belongs to.
    void collocaPerdute()
    {
        if (!perdute)
            return;
    // lost_and_found: rootpgno, pgno, nfield, id, c0, c1, ...
    std::map<std::int64_t, std::vector<Letta>> gruppi; // by the root their pages reach
    Stmt st{prepare(in.h, QStringLiteral("SELECT * FROM lost_and_found"))};
    const int colonne = st.st ? sqlite3_column_count(st) : 0;
    while (st.st && sqlite3_step(st) == SQLITE_ROW) {
        const std::int64_t radice = sqlite3_column_int64(st, 0), pagina = sqlite3_column_int64(st, 1);
        const int campi = std::min(sqlite3_column_int(st, 2), colonne - 4);
        const auto s = schema.find(radice);
        if (sqlite3_column_type(st, 3) == SQLITE_NULL) {
            // An index's entry (no rowid of its own).
            if (s != schema.end() && s->second.tipo == QLatin1String("index"))
                aggiungiVoce(s->second, std::min(campi, 8), st, 4);
            continue;
        }
        const std::int64_t rowid = sqlite3_column_int64(st, 3);
        if (righeDelloSchema.count({pagina, rowid}))
            continue;
        Letta r;
        r.rowid = rowid;
        r.pagina = pagina;
        r.valori.resize(size_t(std::max(campi, 0)));
        for (int i = 0; i < campi; ++i)
            if (const auto m = leggiValore(st, 4 + i, r.valori[size_t(i)]); m && r.motivo.isEmpty())
                r.motivo = QStringLiteral("campo %1 %2").arg(i + 1).arg(*m);
        gruppi[radice].push_back(std::move(r));
    }
    for (auto &[radice, gruppo] : gruppi) {
        const Tabella *scelta = nullptr;
        const auto s = schema.find(radice);
        if (s != schema.end() && s->second.tipo == QLatin1String("table"))
            scelta = tabellaDelModello(s->second.nome);
        if (!scelta) {
            // The table whose columns the rows fit (count and kinds); of
            // several, the one whose index lists them with their keys,
            // or whose delivered rows they are.
            std::vector<std::pair<const Tabella *, std::int64_t>> candidate;
            for (const Tabella &t : modello) {
                std::int64_t adatte = 0;
                for (const Letta &r : gruppo) {
                    if (r.valori.size() != t.colonne.size())
                        continue;
                    bool ok = r.motivo.isEmpty();
                    for (size_t i = 0; ok && i < r.valori.size(); ++i)
                        ok = !fuoriGenere(t.colonne[i], r.valori[i]);
                    adatte += ok;
                }
                if (adatte * 2 <= std::int64_t(gruppo.size()))
                    continue;
                std::int64_t prove = 0;
                const auto el = elencate.find(t.nome);
                for (const Letta &r : gruppo) {
                    if (el == elencate.end())
                        break;
                    const auto v = el->second.find(r.rowid);
                    if (v == el->second.end())
                        continue;
                    const QStringList cols = colonneIndice(out.h, v->second.indice);
                    bool uguale = cols.size() == qsizetype(v->second.chiave.size());
                    for (qsizetype k = 0; uguale && k < cols.size(); ++k) {
                        size_t pos = 0;
                        while (pos < t.colonne.size() && t.colonne[pos].nome.compare(cols[k], Qt::CaseInsensitive) != 0)
                            ++pos;
                        uguale = pos < r.valori.size() && stessoValore(r.valori[pos], v->second.chiave[size_t(k)]);
                    }
                    prove += uguale;
                }
                if (prove == 0) {
                    // The template's own rows of a delivered table.
                    QStringList nomi;
                    for (const Colonna &c : t.colonne)
                        nomi << QStringLiteral("%1 IS ?%2").arg(quoted(c.nome)).arg(nomi.size() + 1);
                    Stmt q{prepare(out.h, QStringLiteral("SELECT 1 FROM main.%1 WHERE %2 LIMIT 1").arg(quoted(t.nome), nomi.join(QStringLiteral(" AND "))))};
                    for (const Letta &r : gruppo) {
                        if (!q.st || r.valori.size() != t.colonne.size())
                            continue;
                        sqlite3_reset(q);
                        for (size_t i = 0; i < r.valori.size(); ++i)
                            bindValue(q, int(i) + 1, r.valori[i]);
                        prove += sqlite3_step(q) == SQLITE_ROW;
                    }
                }
                candidate.emplace_back(&t, prove);
            }
            if (candidate.size() == 1) {
                scelta = candidate.front().first;
            } else if (!candidate.empty()) {
                std::sort(candidate.begin(), candidate.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
                if (candidate[0].second > 0 && candidate[0].second > candidate[1].second)
                    scelta = candidate[0].first;
            }
        }
        if (!scelta) {
            for (const Letta &r : gruppo)
                report.unplaced.push_back(SalvagedRow{QString(), r.rowid, r.pagina, {}, r.valori,
                                                      QStringLiteral("nessuna tabella dell'archivio ha queste colonne")});
            continue;
        }
        alberiSenzaNome[scelta->nome].insert(radice);
        QStringList nomi;
        for (const Colonna &c : scelta->colonne)
            nomi << c.nome;
        auto &dest = righe[scelta->nome];
        auto &lette = colonneLette[scelta->nome];
        for (Letta &r : gruppo) {
            const QStringList proprie = nomi.mid(0, qsizetype(r.valori.size()));
            if (r.valori.size() > size_t(nomi.size())) {
                report.unplaced.push_back(SalvagedRow{scelta->nome, r.rowid, r.pagina, {}, r.valori,
                                                      QStringLiteral("ha piu' campi della tabella")});
                continue;
            }
            // Values in the order of the columns the table's rows were read with.
            if (lette.isEmpty())
                lette = nomi;
            std::vector<Value> ordinati(size_t(lette.size()));
            for (qsizetype k = 0; k < lette.size(); ++k) {
                qsizetype pos = -1;
                for (qsizetype x = 0; pos < 0 && x < proprie.size(); ++x)
                    if (proprie[x].compare(lette[k], Qt::CaseInsensitive) == 0)
                        pos = x;
                if (pos >= 0)
                    ordinati[size_t(k)] = r.valori[size_t(pos)];
            }
            r.valori = std::move(ordinati);
            dest.push_back(std::move(r));
        }
    }
    }

    // A table's rows that pass: their kinds, then the doors' check.
    void scegliRighe(InCopia &tc)
    {
        for (const Letta &r : tc.lette) {
            QString motivo = r.motivo;
            if (motivo.isEmpty() && (r.pagina ? rovinatePerPagina.count({r.pagina, r.rowid}) > 0
                                              : std::any_of(tc.radiciProprie.begin(), tc.radiciProprie.end(), [&](std::int64_t x) {
                                                    return rovinatePerAlbero.count({x, r.rowid}) > 0;
                                                })))
                motivo = QStringLiteral("il suo record e' rovinato");
            for (qsizetype k = 0; motivo.isEmpty() && k < tc.cols.size(); ++k) {
                const Colonna *c = nullptr;
                for (const Colonna &x : tc.t.colonne)
                    if (x.nome.compare(tc.cols[k], Qt::CaseInsensitive) == 0)
                        c = &x;
                if (c)
                    if (const auto m = fuoriGenere(*c, r.valori[size_t(k)]))
                        motivo = QStringLiteral("%1 %2").arg(tc.cols[k], *m);
            }
            // A row set apart passes the check of the table it came from.
            if (motivo.isEmpty() && check)
                if (const auto m = check(tc.t.nome.startsWith(QLatin1String("ORFANE_"), Qt::CaseInsensitive) ? tc.t.nome.mid(7) : tc.t.nome,
                                         tc.cols, r.valori))
                    motivo = *m;
            if (motivo.isEmpty() && tc.el != elencate.end()) {
                // Bytes changed in place that no check of a value sees: a
                // key its index lists otherwise is not the row's own.
                const auto v = tc.el->second.find(r.rowid);
                if (v != tc.el->second.end()) {
                    auto ci = colonneDegliIndici.find(v->second.indice);
                    if (ci == colonneDegliIndici.end())
                        ci = colonneDegliIndici.emplace(v->second.indice, colonneIndice(out.h, v->second.indice)).first;
                    const QStringList &ic = ci->second;
                    bool uguale = ic.size() == qsizetype(v->second.chiave.size());
                    for (qsizetype k = 0; uguale && k < ic.size(); ++k) {
                        qsizetype pos = -1;
                        for (qsizetype x = 0; pos < 0 && x < tc.cols.size(); ++x)
                            if (tc.cols[x].compare(ic[k], Qt::CaseInsensitive) == 0)
                                pos = x;
                        uguale = pos >= 0 && stessoValore(r.valori[size_t(pos)], v->second.chiave[size_t(k)]);
                    }
                    if (!uguale)
                        motivo = QStringLiteral("la chiave non e' quella che l'indice dell'archivio ha per la riga (%1)")
                                     .arg(descrizioneValori(v->second.chiave));
                }
            }
            if (motivo.isEmpty()) {
                const auto doppia = tc.buone.find(r.rowid);
                if (doppia != tc.buone.end()) {
                    // The same row read twice (a page the tree and lost_and_found
                    // both gave) is one row; two different rows under one
                    // rowid cannot both be the archive's.
                    if (stesseRighe(*doppia->second, r))
                        continue;
                    motivo = QStringLiteral("un'altra riga ha lo stesso numero %1").arg(r.rowid);
                }
            }
            tc.viste.insert(r.rowid);
            if (!motivo.isEmpty()) {
                // The same row read twice and refused twice is one row, listed once.
                std::vector<const Letta *> &gia = tc.scartate[r.rowid];
                if (std::any_of(gia.begin(), gia.end(), [&](const Letta *x) { return stesseRighe(*x, r); }))
                    continue;
                gia.push_back(&r);
                ++tc.esito.refused;
                report.refused.push_back(SalvagedRow{tc.t.nome, r.rowid, r.pagina, tc.cols, r.valori, motivo});
                // Its key as its index keeps it: the row's own may be the damage.
                if (tc.el != elencate.end())
                    if (const auto v = tc.el->second.find(r.rowid); v != tc.el->second.end())
                        report.lostKeys.push_back(SalvagedRow{tc.t.nome, r.rowid, 0, colonneIndice(out.h, v->second.indice), v->second.chiave, motivo});
                continue;
            }
            tc.buone[r.rowid] = &r;
        }

    }

    // The rows that passed, into the new archive's table.
    void copiaRighe(InCopia &tc)
    {
        tc.delModello = delModelloDi(tc.t.nome);
        for (const Colonna &c : tc.t.colonne)
            tc.tutte << quoted(c.nome);
        tc.sostituita = !tc.release || !tc.buone.empty();
        if (!tc.sostituita) {
            // Set to 0 below: the upgrade runs again at the next start.
        } else {
            if (tc.release)
                report.releaseRecovered = true;
            exec(out.h, QStringLiteral("DROP TABLE IF EXISTS temp.kv_modello; CREATE TEMP TABLE kv_modello AS SELECT %1 FROM main.%2; DELETE FROM main.%2")
                            .arg(tc.tutte.join(QLatin1Char(',')), quoted(tc.t.nome)),
                 output);
            if (!tc.cols.isEmpty() && !tc.buone.empty()) {
                QStringList q, segni;
                for (const QString &c : tc.cols) {
                    q << quoted(c);
                    segni << QStringLiteral("?%1").arg(segni.size() + 2);
                }
                int prc = SQLITE_OK;
                Stmt ins{prepare(out.h, QStringLiteral("INSERT INTO main.%1 (rowid, %2) VALUES (?1, %3)").arg(quoted(tc.t.nome), q.join(QLatin1Char(',')), segni.join(QLatin1Char(','))), &prc)};
                if (!ins.st)
                    fail(out.h, prc, QStringLiteral("Tabella %1").arg(tc.t.nome));
                for (const auto &[rowid, r] : tc.buone) {
                    sqlite3_reset(ins);
                    sqlite3_bind_int64(ins, 1, rowid);
                    for (size_t i = 0; i < r->valori.size(); ++i)
                        bindValue(ins, int(i) + 2, r->valori[i]);
                    const int w = sqlite3_step(ins);
                    if (w == SQLITE_DONE) {
                        ++tc.esito.recovered;
                    } else if ((w & 0xff) == SQLITE_CONSTRAINT) {
                        // Two rows of one key: the second is listed, not lost in silence.
                        ++tc.esito.refused;
                        report.refused.push_back(SalvagedRow{tc.t.nome, rowid, r->pagina, tc.cols, r->valori,
                                                             QStringLiteral("la sua chiave e' gia' di un'altra riga")});
                    } else {
                        fail(out.h, w, QStringLiteral("Tabella %1").arg(tc.t.nome));
                    }
                }
            }
        }

    }

    // The rows lost, by count or said unknown.
    void contaPerse(InCopia &tc)
    {
        // The rows its indexes list that did not come back. The count is
        // whole when one of its indexes, or its own tree, was read whole.
        bool indicizzata = false, esatto = false;
        for (const auto &[root, sv] : schema) {
            if (sv.tabella.compare(tc.t.nome, Qt::CaseInsensitive) != 0)
                continue;
            if (sv.tipo == QLatin1String("index"))
                indicizzata = true;
            esatto = esatto || intero(root);
        }
        if (tc.el != elencate.end()) {
            for (const auto &[rowid, voce] : tc.el->second) {
                if (tc.viste.count(rowid))
                    continue;
                ++tc.esito.lost;
                report.lostKeys.push_back(SalvagedRow{tc.t.nome, rowid, 0, colonneIndice(out.h, voce.indice), voce.chiave, QString()});
            }
        }
        // A table whose schema entry is lost, its rows all from one tree
        // read whole: that tree is the table's (a lost root leaves two
        // trees or more, its children).
        if (const auto a = alberiSenzaNome.find(tc.t.nome);
            !esatto && tc.radiciProprie.empty() && a != alberiSenzaNome.end() && a->second.size() == 1 && intero(*a->second.begin()))
            esatto = true;
        // A tree the damaged file names and that was not read whole may
        // have lost rows, even with none read back: the rows an index
        // still lists are only some of them, never their count.
        if (!esatto && (tc.esito.lost > 0 || indicizzata || !tc.lette.empty() || tc.delModello > 0 || !tc.radiciProprie.empty()))
            tc.esito.lostUnknown = true;
        if (!indicizzata && !esatto) {
            // No index tells its rows: lost ones cannot be counted when rows
            // of its shape are left without a table.
            for (const SalvagedRow &u : report.unplaced)
                tc.esito.lostUnknown = tc.esito.lostUnknown || u.values.size() == tc.t.colonne.size();
        }
    }

    // A delivered table that lost rows: the template's rows it lacks.
    void completaDalModello(InCopia &tc)
    {
        if (!tc.release && tc.delModello > 0 && (tc.esito.lost > 0 || tc.esito.lostUnknown)) {
            // A delivered table that lost rows: the template's rows it
            // lacks, by key. A whole table is the office's as it is
            // (the upgrade renames some of the template's rows).
            const QStringList chiave = tc.t.chiave.isEmpty() ? [&] {
                QStringList n;
                for (const Colonna &c : tc.t.colonne)
                    n << c.nome;
                return n;
            }()
                                                          : tc.t.chiave;
            QStringList uguali;
            for (const QString &c : chiave)
                uguali << QStringLiteral("y.%1 IS x.%1").arg(quoted(c));
            exec(out.h, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM temp.kv_modello AS x WHERE NOT EXISTS "
                                       "(SELECT 1 FROM main.%1 AS y WHERE %3)")
                            .arg(quoted(tc.t.nome), tc.tutte.join(QLatin1Char(',')), uguali.join(QStringLiteral(" AND "))),
                 output);
            tc.esito.fromTemplate = sqlite3_changes(out.h);
        }
    }

    // Each template table in turn, then RELEASE.
    void copiaTabelle()
    {
    for (const Tabella &t : modello) {
        Stmt st{prepare(out.h, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(t.nome)))};
        if (st.st && sqlite3_step(st) == SQLITE_ROW)
            delModelloPerTabella[t.nome] = sqlite3_column_int64(st, 0);
    }
        exec(out.h, QStringLiteral("BEGIN"), output);
        for (const Tabella &t : modello) {
            InCopia tc(t, righe[t.nome]);
            tc.esito.name = t.nome;
            tc.cols = colonneLette.count(t.nome) ? colonneLette[t.nome] : QStringList();
            std::stable_sort(tc.lette.begin(), tc.lette.end(), [](const Letta &a, const Letta &b) { return a.rowid < b.rowid; });
            tc.release = t.nome.compare(QLatin1String("RELEASE"), Qt::CaseInsensitive) == 0;
            tc.el = elencate.find(t.nome);
            for (const auto &[root, sv] : schema)
                if (sv.tipo == QLatin1String("table") && sv.nome.compare(t.nome, Qt::CaseInsensitive) == 0)
                    tc.radiciProprie.push_back(root);
            for (const Colonna &c : t.colonne)
                tc.tutte << quoted(c.nome);
            scegliRighe(tc);
            copiaRighe(tc);
            contaPerse(tc);
            completaDalModello(tc);
            if (tc.sostituita)
                exec(out.h, QStringLiteral("DROP TABLE temp.kv_modello"), output);
            if (provvisorie.count(t.nome) && tc.esito.recovered == 0 && tc.esito.refused == 0) {
                // No row was this table's: it was never the archive's.
                exec(out.h, QStringLiteral("DROP TABLE main.%1").arg(quoted(t.nome)), output);
                continue;
            }
            report.tables.push_back(tc.esito);
        }
    // A delivered code table that lost rows got the template's back,
    // which may predate the upgrade's: the upgrade runs again.
    for (const SalvagedTable &x : report.tables)
        if (x.fromTemplate > 0 || x.lost > 0 || x.lostUnknown)
            for (const Tabella &t : modello)
                if (t.nome == x.name && x.name.compare(QLatin1String("RELEASE"), Qt::CaseInsensitive) != 0 && delModelloDi(t.nome) > 0)
                    report.upgradeAgain = true;
    if (!report.releaseRecovered)
        report.upgradeAgain = true;
    if (report.upgradeAgain)
        exec(out.h, QStringLiteral("UPDATE main.\"RELEASE\" SET \"RELEASE\" = 0"), output);
    exec(out.h, QStringLiteral("COMMIT"), output);
    }
};

} // namespace kv::db::riparazione
