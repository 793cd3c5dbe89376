// The archive's own relations: the constraint clauses of the child tables,
// the tables and triggers that keep the parents of two kinds, the message
// of a commit they refuse, and the upgrade that adds them to an archive of
// an earlier release in one transaction.
#include "archiverelations.h"
#include "archiveinternal.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <tuple>

namespace kv::db {

using namespace detail;

namespace {

constexpr const char *kTitolari =
    R"(FOREIGN KEY ("CODAZI", "CFD", "CFS") REFERENCES "KV_TITOLARI" ("CODAZI", "CFD", "CFS") DEFERRABLE INITIALLY DEFERRED)";
constexpr const char *kPercettore =
    R"(FOREIGN KEY ("CODAZI", "CFP") REFERENCES "PERCETTORI" ("CODAZI", "CFP") DEFERRABLE INITIALLY DEFERRED)";

// A row of KV_TITOLARI (alias T) that FRONTESPIZIO and ANAGSOSTITUTI still
// give: the declarant's own key (CFS = CFD) or a linked company's.
#define KV_DATO \
    "(EXISTS (SELECT 1 FROM FRONTESPIZIO F WHERE F.CODAZI = KV_TITOLARI.CODAZI AND F.CFD = KV_TITOLARI.CFD " \
    "AND F.CFD = KV_TITOLARI.CFS) OR EXISTS (SELECT 1 FROM ANAGSOSTITUTI A JOIN FRONTESPIZIO F ON F.CODAZI = A.ASOST_10 " \
    "WHERE A.CODAZI = KV_TITOLARI.CODAZI AND A.CFS = KV_TITOLARI.CFS AND F.CFD = KV_TITOLARI.CFD))"

// A payee row that is an heir naming its deceased.
#define KV_EREDE(p) \
    "upper(trim(" p ".PERC_11)) = 'E' AND trim(coalesce(" p ".PERC_13, '')) <> '' AND " p ".CODAZI IS NOT NULL " \
    "AND " p ".CFP IS NOT NULL"

// A company code (a cover page's or a linked company's) in a parents'
// table while some row gives it, and only then: the rows are kept by
// existence, so no order of statements (a REPLACE that deletes without its
// trigger included) leaves one there that nothing gives, or misses one.
#define KV_DICHIARANTE_DI(codice) \
    "INSERT OR IGNORE INTO KV_DICHIARANTI (CODAZI) SELECT " codice " WHERE " codice " IS NOT NULL;"
#define KV_DITTA_DI(codice) "INSERT OR IGNORE INTO KV_DITTE (CODAZI) SELECT " codice " WHERE " codice " IS NOT NULL;"
#define KV_DICHIARANTE_SENZA(codice) \
    "DELETE FROM KV_DICHIARANTI WHERE CODAZI = " codice " AND NOT EXISTS (SELECT 1 FROM FRONTESPIZIO F " \
    "WHERE F.CODAZI = KV_DICHIARANTI.CODAZI);"
#define KV_DITTA_SENZA(codice) \
    "DELETE FROM KV_DITTE WHERE CODAZI = " codice " AND NOT EXISTS (SELECT 1 FROM FRONTESPIZIO F " \
    "WHERE F.CODAZI = KV_DITTE.CODAZI) AND NOT EXISTS (SELECT 1 FROM ANAGSOSTITUTI A WHERE A.CODAZI = KV_DITTE.CODAZI);"
// A linked company's keys that no row gives any more (one its REPLACE
// took the place of included).
#define KV_TITOLARI_SENZA_A(a) \
    "DELETE FROM KV_TITOLARI WHERE CODAZI = " a ".CODAZI AND CFS = " a ".CFS AND NOT " KV_DATO ";"

#define KV_TITOLARI_DI_F(f) \
    "INSERT OR IGNORE INTO KV_TITOLARI (CODAZI, CFD, CFS) SELECT " f ".CODAZI, " f ".CFD, " f ".CFD " \
    "WHERE " f ".CODAZI IS NOT NULL AND " f ".CFD IS NOT NULL; " \
    "INSERT OR IGNORE INTO KV_TITOLARI (CODAZI, CFD, CFS) SELECT A.CODAZI, " f ".CFD, A.CFS FROM ANAGSOSTITUTI A " \
    "WHERE A.ASOST_10 = " f ".CODAZI AND A.CODAZI IS NOT NULL AND A.CFS IS NOT NULL AND " f ".CFD IS NOT NULL;"
#define KV_TITOLARI_DI_A(a) \
    "INSERT OR IGNORE INTO KV_TITOLARI (CODAZI, CFD, CFS) SELECT " a ".CODAZI, F.CFD, " a ".CFS FROM FRONTESPIZIO F " \
    "WHERE F.CODAZI = " a ".ASOST_10 AND " a ".CODAZI IS NOT NULL AND " a ".CFS IS NOT NULL AND F.CFD IS NOT NULL;"

// What a parent table stands for, in the words of a refused store.
QString parentWord(const QString &parent)
{
    if (parent.compare(QLatin1String("PERCETTORI"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Percettore non trovato in archivio");
    if (parent.compare(QLatin1String("PERCPARCELLE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Percettore (lavoro autonomo) non trovato in archivio");
    if (parent.compare(QLatin1String("KV_DITTE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Ditta non trovata in archivio");
    return QStringLiteral("Dichiarazione non trovata in archivio");
}

QString shortWord(const QString &parent)
{
    if (parent.compare(QLatin1String("PERCETTORI"), Qt::CaseInsensitive) == 0 ||
        parent.compare(QLatin1String("PERCPARCELLE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Percettore");
    if (parent.compare(QLatin1String("KV_DITTE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Ditta");
    return QStringLiteral("Dichiarazione");
}

struct Violation {
    QString table;
    std::int64_t rowid = 0;
    QString parent;
    int fkid = 0;
};

// The first row some relation refuses, or none.
// The relation of an heir to its deceased says so.
bool isHeirRelation(const QString &table)
{
    return table.compare(QLatin1String("KV_EREDI"), Qt::CaseInsensitive) == 0;
}

std::optional<Violation> firstViolation(Database &db, const QString &table = QString())
{
    auto q = db.openQuery(table.isEmpty() ? QStringLiteral("SELECT * FROM pragma_foreign_key_check")
                                          : QStringLiteral("SELECT * FROM pragma_foreign_key_check(?1)"),
                          table.isEmpty() ? Params{} : Params{table});
    q->moveFirst();
    if (q->eof())
        return std::nullopt;
    return Violation{q->field(0).toText(), q->field(1).toInt(), q->field(2).toText(), int(q->field(3).toInt())};
}

// The values of the child's key the violated relation names, as "ditta
// 001, codice fiscale ...".
QString keyOf(Database &db, const Violation &v, QString *word)
{
    auto fk = db.openQuery(QStringLiteral("SELECT \"from\" FROM pragma_foreign_key_list(?1) WHERE id = ?2 ORDER BY seq"),
                           {v.table, v.fkid});
    QStringList colonne;
    for (fk->moveFirst(); !fk->eof(); fk->moveNext())
        colonne << fk->field(0).toText();
    QStringList parti;
    QString cfd, cfs;
    for (const QString &c : colonne) {
        const QString valore = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(quoted(c), quoted(v.table)),
                                         {v.rowid})
                                   .toText()
                                   .trimmed();
        if (c.compare(QLatin1String("CFD"), Qt::CaseInsensitive) == 0)
            cfd = valore;
        if (c.compare(QLatin1String("CFS"), Qt::CaseInsensitive) == 0)
            cfs = valore;
        if (c.compare(QLatin1String("CFS"), Qt::CaseInsensitive) == 0 && (valore == cfd || valore.isEmpty()))
            continue;   // the declarant's own key names it once
        if (c.compare(QLatin1String("CODAZI"), Qt::CaseInsensitive) == 0 ||
            c.compare(QLatin1String("ASOST_10"), Qt::CaseInsensitive) == 0)
            parti << QStringLiteral("ditta ") + valore;
        else if (c.compare(QLatin1String("CFS"), Qt::CaseInsensitive) == 0)
            parti << QStringLiteral("sostituto ") + valore;
        else
            parti << QStringLiteral("codice fiscale ") + valore;
    }
    if (word) {
        *word = parentWord(v.parent);
        // A linked company's rows: the company itself may be what is gone.
        if (v.parent.compare(QLatin1String("KV_TITOLARI"), Qt::CaseInsensitive) == 0 && !cfs.isEmpty() && cfs != cfd) {
            const QString codazi = db.scalar(QStringLiteral("SELECT CODAZI FROM %1 WHERE rowid = ?1").arg(quoted(v.table)),
                                             {v.rowid})
                                       .toText();
            if (db.scalar(QStringLiteral("SELECT count(*) FROM ANAGSOSTITUTI WHERE CODAZI = ?1 AND CFS = ?2"), {codazi, cfs})
                    .toInt() == 0)
                *word = QStringLiteral("Sostituto non trovato in archivio");
        }
    }
    return parti.join(QStringLiteral(", "));
}

} // namespace

const std::vector<ChildTable> &childTables()
{
    static const std::vector<ChildTable> figlie = {
        {"ANAGSOSTITUTI",
         {R"(FOREIGN KEY ("ASOST_10") REFERENCES "KV_DICHIARANTI" ("CODAZI") DEFERRABLE INITIALLY DEFERRED)"}},
        {"PERCETTORI", {R"(FOREIGN KEY ("CODAZI") REFERENCES "KV_DITTE" ("CODAZI") DEFERRABLE INITIALLY DEFERRED)"}},
        {"QUADROLDIP1", {kTitolari, kPercettore}},
        {"QUADROLDIP2", {kTitolari, kPercettore}},
        {"QUADROLDIP3", {kTitolari, kPercettore}},
        {"QUADROLDIP4", {kTitolari, kPercettore}},
        {"QUADROLAUT",
         {kTitolari, R"(FOREIGN KEY ("CFP") REFERENCES "PERCPARCELLE" ("CFP") DEFERRABLE INITIALLY DEFERRED)"}},
        {"QUADROST", {kTitolari}},
        {"QUADROSX",
         {R"(FOREIGN KEY ("CODAZI", "CFD") REFERENCES "FRONTESPIZIO" ("CODAZI", "CFD") DEFERRABLE INITIALLY DEFERRED)"}},
    };
    return figlie;
}

const std::vector<const char *> &relationStatements()
{
    static const std::vector<const char *> istruzioni = {
        // Company codes of the cover pages, and of the cover pages and
        // linked companies together.
        R"(CREATE TABLE "KV_DICHIARANTI" ("CODAZI" VARCHAR(3) COLLATE RTRIM NOT NULL PRIMARY KEY))",
        R"(CREATE TABLE "KV_DITTE" ("CODAZI" VARCHAR(3) COLLATE RTRIM NOT NULL PRIMARY KEY))",
        // The keys the rows of a return may carry: the declarant's own
        // (CFS = CFD) and each linked company's under the declarant's CFD.
        R"(CREATE TABLE "KV_TITOLARI" ("CODAZI" VARCHAR(3) COLLATE RTRIM NOT NULL, "CFD" VARCHAR(16) COLLATE RTRIM NOT NULL, )"
        R"("CFS" VARCHAR(16) COLLATE RTRIM NOT NULL, PRIMARY KEY ("CODAZI", "CFD", "CFS")))",
        // A payee's certifications are found by the payee's key when it is
        // deleted or given a new code.
        R"(CREATE INDEX "QUADROLDIP1__CHIAVEPERCETTORE" ON "QUADROLDIP1" ("CODAZI", "CFP"))",
        R"(CREATE INDEX "QUADROLDIP2__CHIAVEPERCETTORE" ON "QUADROLDIP2" ("CODAZI", "CFP"))",
        R"(CREATE INDEX "QUADROLDIP3__CHIAVEPERCETTORE" ON "QUADROLDIP3" ("CODAZI", "CFP"))",
        R"(CREATE INDEX "QUADROLDIP4__CHIAVEPERCETTORE" ON "QUADROLDIP4" ("CODAZI", "CFP"))",
        R"(CREATE INDEX "QUADROLAUT__CHIAVEPERCETTORE" ON "QUADROLAUT" ("CFP"))",
        R"(CREATE INDEX "ANAGSOSTITUTI__CHIAVEDICHIARAZIONE" ON "ANAGSOSTITUTI" ("ASOST_10"))",
        "CREATE TRIGGER \"FRONTESPIZIO__INSERITO\" AFTER INSERT ON \"FRONTESPIZIO\" BEGIN " KV_DICHIARANTE_DI("NEW.CODAZI")
        " " KV_DITTA_DI("NEW.CODAZI") " " KV_TITOLARI_DI_F("NEW") " END",
        "CREATE TRIGGER \"FRONTESPIZIO__CANCELLATO\" AFTER DELETE ON \"FRONTESPIZIO\" BEGIN "
        KV_DICHIARANTE_SENZA("OLD.CODAZI") " " KV_DITTA_SENZA("OLD.CODAZI")
        " DELETE FROM KV_TITOLARI WHERE CFD = OLD.CFD AND NOT " KV_DATO "; END",
        "CREATE TRIGGER \"FRONTESPIZIO__CAMBIATO\" AFTER UPDATE OF \"CODAZI\", \"CFD\" ON \"FRONTESPIZIO\" "
        "WHEN NEW.CODAZI IS NOT OLD.CODAZI OR NEW.CFD IS NOT OLD.CFD BEGIN "
        KV_DICHIARANTE_SENZA("OLD.CODAZI") " " KV_DITTA_SENZA("OLD.CODAZI") " "
        KV_DICHIARANTE_DI("NEW.CODAZI") " " KV_DITTA_DI("NEW.CODAZI")
        " DELETE FROM KV_TITOLARI WHERE CFD = OLD.CFD AND NOT " KV_DATO "; " KV_TITOLARI_DI_F("NEW") " END",
        "CREATE TRIGGER \"ANAGSOSTITUTI__INSERITO\" AFTER INSERT ON \"ANAGSOSTITUTI\" BEGIN " KV_TITOLARI_SENZA_A("NEW")
        " " KV_DITTA_DI("NEW.CODAZI") " " KV_TITOLARI_DI_A("NEW") " END",
        "CREATE TRIGGER \"ANAGSOSTITUTI__CANCELLATO\" AFTER DELETE ON \"ANAGSOSTITUTI\" BEGIN " KV_DITTA_SENZA("OLD.CODAZI")
        " " KV_TITOLARI_SENZA_A("OLD") " END",
        "CREATE TRIGGER \"ANAGSOSTITUTI__CAMBIATO\" AFTER UPDATE OF \"CODAZI\", \"CFS\", \"ASOST_10\" ON \"ANAGSOSTITUTI\" "
        "WHEN NEW.CODAZI IS NOT OLD.CODAZI OR NEW.CFS IS NOT OLD.CFS OR NEW.ASOST_10 IS NOT OLD.ASOST_10 BEGIN "
        KV_DITTA_SENZA("OLD.CODAZI") " " KV_TITOLARI_SENZA_A("OLD") " " KV_TITOLARI_SENZA_A("NEW") " "
        KV_DITTA_DI("NEW.CODAZI") " " KV_TITOLARI_DI_A("NEW") " END",
        // Each heir and the deceased it names, kept from PERCETTORI: the
        // deceased is a payee of the heir's company at every commit.
        R"(CREATE TABLE "KV_EREDI" ("CODAZI" VARCHAR(3) COLLATE RTRIM NOT NULL, "CFP" VARCHAR(16) COLLATE RTRIM NOT NULL, )"
        R"("DECEDUTO" VARCHAR(16) COLLATE RTRIM NOT NULL, PRIMARY KEY ("CODAZI", "CFP"), )"
        R"(FOREIGN KEY ("CODAZI", "DECEDUTO") REFERENCES "PERCETTORI" ("CODAZI", "CFP") DEFERRABLE INITIALLY DEFERRED))",
        R"(CREATE INDEX "KV_EREDI__CHIAVEDECEDUTO" ON "KV_EREDI" ("CODAZI", "DECEDUTO"))",
        "CREATE TRIGGER \"PERCETTORI__INSERITO\" AFTER INSERT ON \"PERCETTORI\" BEGIN "
        "DELETE FROM KV_EREDI WHERE CODAZI = NEW.CODAZI AND CFP = NEW.CFP; "
        "INSERT INTO KV_EREDI (CODAZI, CFP, DECEDUTO) SELECT NEW.CODAZI, NEW.CFP, NEW.PERC_13 WHERE " KV_EREDE("NEW") "; END",
        "CREATE TRIGGER \"PERCETTORI__CANCELLATO\" AFTER DELETE ON \"PERCETTORI\" BEGIN "
        "DELETE FROM KV_EREDI WHERE CODAZI = OLD.CODAZI AND CFP = OLD.CFP; END",
        "CREATE TRIGGER \"PERCETTORI__CAMBIATO\" AFTER UPDATE OF \"CODAZI\", \"CFP\", \"PERC_11\", \"PERC_13\" ON \"PERCETTORI\" "
        "BEGIN DELETE FROM KV_EREDI WHERE CODAZI = OLD.CODAZI AND CFP = OLD.CFP; "
        "DELETE FROM KV_EREDI WHERE CODAZI = NEW.CODAZI AND CFP = NEW.CFP; "
        "INSERT INTO KV_EREDI (CODAZI, CFP, DECEDUTO) SELECT NEW.CODAZI, NEW.CFP, NEW.PERC_13 WHERE " KV_EREDE("NEW") "; END",
    };
    return istruzioni;
}

const std::vector<KeyColumns> &keyColumns()
{
    static const std::vector<KeyColumns> chiavi = {
        {"FRONTESPIZIO", {"CODAZI", "CFD"}},
        {"ANAGSOSTITUTI", {"CODAZI", "CFS", "ASOST_10"}},
        {"PERCETTORI", {"CODAZI", "CFP"}},
        {"PERCPARCELLE", {"CFP"}},
        {"QUADROLDIP1", {"CODAZI", "CFD", "CFS", "CFP"}},
        {"QUADROLDIP2", {"CODAZI", "CFD", "CFS", "CFP"}},
        {"QUADROLDIP3", {"CODAZI", "CFD", "CFS", "CFP"}},
        {"QUADROLDIP4", {"CODAZI", "CFD", "CFS", "CFP"}},
        {"QUADROLAUT", {"CODAZI", "CFD", "CFS", "CFP"}},
        {"QUADROST", {"CODAZI", "CFD", "CFS"}},
        {"QUADROSX", {"CODAZI", "CFD"}},
    };
    return chiavi;
}

bool hasRelations(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'KV_TITOLARI'"))
               .toInt() > 0;
}

QString missingParentMessage(Database &db)
{
    const std::optional<Violation> v = firstViolation(db);
    if (!v)
        return QStringLiteral("Dati collegati non trovati in archivio: i dati non sono stati memorizzati");
    QString parola;
    const QString chiave = keyOf(db, *v, &parola);
    if (isHeirRelation(v->table))
        parola = QStringLiteral("Percettore deceduto non trovato in archivio");
    return parola + QStringLiteral(": i dati non sono stati memorizzati") +
           (chiave.isEmpty() ? QString() : QStringLiteral(" (") + chiave + QLatin1Char(')'));
}

namespace {

// The first ( ... ) of the CREATE TABLE text: its name replaced, the
// clauses added before its last parenthesis.
QString rebuiltDefinition(const QString &sql, const QString &newName, const std::vector<const char *> &clauses,
                          const std::vector<const char *> &notNull = {})
{
    static const QRegularExpression testa(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+("[^"]+"|\[[^\]]+\]|`[^`]+`|\S+?)\s*\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString s = sql;
    const QRegularExpressionMatch m = testa.match(s);
    if (!m.hasMatch())
        throw DbError(ErrNoSuchTable, QStringLiteral("Struttura della tabella non riconosciuta: %1").arg(sql.left(60)));
    s.replace(m.capturedStart(1), m.capturedLength(1), quoted(newName));
    // A key column's line ("CODAZI" VARCHAR(3) COLLATE RTRIM,) ends with
    // NOT NULL, as the template writes it.
    for (const char *c : notNull) {
        const QRegularExpression riga(QStringLiteral(R"(^(\s*"%1"\s[^,\n]*?)(\s*,?\s*)$)").arg(QString::fromLatin1(c)),
                                      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch r = riga.match(s);
        if (r.hasMatch() && !r.captured(1).contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive))
            s.insert(r.capturedEnd(1), QStringLiteral(" NOT NULL"));
    }
    const qsizetype chiusa = s.lastIndexOf(QLatin1Char(')'));
    QString aggiunta;
    for (const char *c : clauses)
        aggiunta += QStringLiteral(",\n  ") + QString::fromUtf8(c);
    // The last column's line keeps its own end: the clauses follow it.
    qsizetype fine = chiusa;
    while (fine > 0 && s.at(fine - 1).isSpace())
        --fine;
    return s.left(fine) + aggiunta + s.mid(fine);
}

void rebuild(Database &db, const ChildTable &figlia, const std::vector<const char *> &notNull = {})
{
    const QString tabella = QString::fromLatin1(figlia.table);
    const QString sql =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"), {tabella})
            .toText();
    QStringList indici;
    auto q = db.openQuery(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL"),
        {tabella});
    for (q->moveFirst(); !q->eof(); q->moveNext())
        indici << q->field(0).toText();
    const QString nuova = tabella + QStringLiteral("_KVNUOVA");
    db.execute(rebuiltDefinition(sql, nuova, figlia.clauses, notNull));
    db.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoted(nuova), quoted(tabella)));
    db.execute(QStringLiteral("DROP TABLE %1").arg(quoted(tabella)));
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(nuova), quoted(tabella)));
    for (const QString &i : indici)
        db.execute(i);
}

// Moves every row a relation refuses into ORFANE_<table>, with what it
// lacks; a payee set apart makes its certifications next.
std::vector<SetApartRows> separaOrfane(Database &db)
{
    std::vector<SetApartRows> messe;
    auto conta = [&](const QString &tabella, const QString &manca) -> SetApartRows & {
        for (SetApartRows &s : messe)
            if (s.table == tabella && s.missing == manca)
                return s;
        messe.push_back({tabella, QStringLiteral("ORFANE_") + tabella, manca, 0, {}});
        return messe.back();
    };
    auto sposta = [&](const QString &tabella, std::int64_t rowid, const QString &manca) {
        const QString separata = QStringLiteral("ORFANE_") + tabella;
        if (!db.tableExists(separata))
            db.execute(QStringLiteral("CREATE TABLE %1 AS SELECT *, '' AS KV_MANCA FROM %2 WHERE 0")
                           .arg(quoted(separata), quoted(tabella)));
        // By name: a table set apart by an earlier run (or carried by a
        // repair) may list its columns in another order.
        QStringList colonne;
        for (const Column &c : db.tableInfo(tabella).columns)
            colonne << quoted(c.name);
        const QString elenco = colonne.join(QLatin1Char(','));
        db.execute(QStringLiteral("INSERT INTO %1 (%2, KV_MANCA) SELECT %2, ?1 FROM %3 WHERE rowid = ?2")
                       .arg(quoted(separata), elenco, quoted(tabella)),
                   {manca, rowid});
        SetApartRows &s = conta(tabella, manca);
        const TableInfo &info = db.tableInfo(tabella);
        if (info.columnIndex(QStringLiteral("CODAZI")) >= 0 && info.columnIndex(QStringLiteral("CFD")) >= 0) {
            auto k = db.openQuery(QStringLiteral("SELECT CODAZI, CFD FROM %1 WHERE rowid = ?1").arg(quoted(tabella)), {rowid});
            k->moveFirst();
            if (!k->eof())
                s.returns.insert({k->field(0).toText().trimmed(), k->field(1).toText().trimmed()});
        }
        db.execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoted(tabella)), {rowid});
        ++s.rows;
    };
    for (;;) {
        bool mossa = false;
        // Parents first: a company set apart leaves its payees next round.
        for (const ChildTable &f : childTables()) {
            const QString tabella = QString::fromLatin1(f.table);
            auto q = db.openQuery(QStringLiteral("SELECT rowid, parent, fkid FROM pragma_foreign_key_check(?1)"), {tabella});
            std::vector<std::tuple<std::int64_t, QString, int>> righe;
            for (q->moveFirst(); !q->eof(); q->moveNext())
                righe.emplace_back(q->field(0).toInt(), q->field(1).toText(), int(q->field(2).toInt()));
            std::sort(righe.begin(), righe.end());
            righe.erase(std::unique(righe.begin(), righe.end(),
                                    [](const auto &a, const auto &b) { return std::get<0>(a) == std::get<0>(b); }),
                        righe.end());
            for (const auto &[rowid, genitore, relazione] : righe) {
                // Certifications lacking a payee whose declaration is also
                // gone say the declaration, which is what to enter first.
                QString manca = shortWord(genitore);
                if (genitore.compare(QLatin1String("KV_TITOLARI"), Qt::CaseInsensitive) == 0) {
                    // The relation's own columns tell a linked company's key.
                    Violation v{tabella, rowid, genitore, relazione};
                    QString parola;
                    keyOf(db, v, &parola);
                    if (parola.startsWith(QLatin1String("Sostituto")))
                        manca = QStringLiteral("Sostituto");
                }
                sposta(tabella, rowid, manca);
                mossa = true;
            }
            if (mossa)
                break;
        }
        if (mossa)
            continue;
        // Heirs whose deceased is no payee of their company: the heir's
        // own row is set apart (its certifications follow next round).
        auto e = db.openQuery(QStringLiteral(
            "SELECT E.rowid, P.rowid FROM pragma_foreign_key_check('KV_EREDI') C JOIN KV_EREDI E ON E.rowid = C.rowid "
            "JOIN PERCETTORI P ON P.CODAZI = E.CODAZI AND P.CFP = E.CFP"));
        std::vector<std::pair<std::int64_t, std::int64_t>> eredi;
        for (e->moveFirst(); !e->eof(); e->moveNext())
            eredi.emplace_back(e->field(0).toInt(), e->field(1).toInt());
        for (const auto &[erede, percettore] : eredi) {
            db.execute(QStringLiteral("DELETE FROM KV_EREDI WHERE rowid = ?1"), {erede});
            sposta(QStringLiteral("PERCETTORI"), percettore, QStringLiteral("Percettore deceduto"));
        }
        if (eredi.empty())
            break;
    }
    // An heir set apart is no heir of the archive any more.
    db.execute(QStringLiteral("DELETE FROM KV_EREDI WHERE NOT EXISTS (SELECT 1 FROM PERCETTORI P WHERE P.CODAZI = "
                              "KV_EREDI.CODAZI AND P.CFP = KV_EREDI.CFP)"));
    return messe;
}

// An empty CFS (the declarant's own rows, as older releases wrote them)
// becomes the declarant's code: the rows the relations know by CFD = CFS.
int chiaviDelDichiarante(Database &db)
{
    int riscritte = 0;
    for (const char *tabella : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"})
        if (db.tableExists(QString::fromLatin1(tabella)))
            riscritte += db.execute(QStringLiteral("UPDATE OR IGNORE %1 SET CFS = CFD WHERE (CFS IS NULL OR trim(CFS) = '') "
                                                   "AND trim(coalesce(CFD, '')) <> ''")
                                        .arg(quoted(QString::fromLatin1(tabella))));
    return riscritte;
}

// The parents of two kinds as the cover pages, linked companies and heirs
// give them, made again from nothing.
void riempiPadri(Database &db)
{
    for (const char *t : {"KV_DICHIARANTI", "KV_DITTE", "KV_TITOLARI", "KV_EREDI"})
        db.execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    db.execute(QStringLiteral("INSERT OR IGNORE INTO KV_DICHIARANTI (CODAZI) SELECT CODAZI FROM FRONTESPIZIO "
                              "WHERE CODAZI IS NOT NULL"));
    db.execute(QStringLiteral("INSERT OR IGNORE INTO KV_DITTE (CODAZI) SELECT CODAZI FROM FRONTESPIZIO WHERE CODAZI IS NOT "
                              "NULL UNION SELECT CODAZI FROM ANAGSOSTITUTI WHERE CODAZI IS NOT NULL"));
    db.execute(QStringLiteral("INSERT OR IGNORE INTO KV_TITOLARI (CODAZI, CFD, CFS) SELECT CODAZI, CFD, CFD FROM FRONTESPIZIO "
                              "WHERE CODAZI IS NOT NULL AND CFD IS NOT NULL"));
    db.execute(QStringLiteral("INSERT OR REPLACE INTO KV_EREDI (CODAZI, CFP, DECEDUTO) SELECT CODAZI, CFP, PERC_13 FROM "
                              "PERCETTORI WHERE upper(trim(PERC_11)) = 'E' AND trim(coalesce(PERC_13, '')) <> '' "
                              "AND CODAZI IS NOT NULL AND CFP IS NOT NULL"));
    db.execute(QStringLiteral("INSERT OR IGNORE INTO KV_TITOLARI (CODAZI, CFD, CFS) SELECT A.CODAZI, F.CFD, A.CFS FROM "
                              "ANAGSOSTITUTI A JOIN FRONTESPIZIO F ON F.CODAZI = A.ASOST_10 WHERE A.CODAZI IS NOT NULL "
                              "AND A.CFS IS NOT NULL AND F.CFD IS NOT NULL"));
}

// The engine's own check of every relation, before the commit that the
// handle's relations (off while rows are moved) would not check.
void verificaRelazioni(Database &db)
{
    if (firstViolation(db))
        throw DbError(ErrMissingParent, missingParentMessage(db));
}

void (*g_passo)(const char *) = nullptr;

void passo(const char *nome)
{
    if (g_passo)
        g_passo(nome);
}

// Restores the handle's foreign keys whatever happens.
struct ChiaviDiNuovo {
    Database &db;
    ~ChiaviDiNuovo()
    {
        try {
            if (db.isOpen() && db.transactionDepth() == 0)
                db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (...) {
        }
    }
};

} // namespace

void setRelationsStepHook(void (*hook)(const char *step))
{
    g_passo = hook;
}

RelationsUpgrade addRelations(Database &db)
{
    RelationsUpgrade u;
    if (hasRelations(db))
        return u;
    // The tables are made again with their relations: the engine's own
    // checks stay off until the rows are where they belong (a pragma that
    // only changes outside a transaction).
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    ChiaviDiNuovo riaccendi{db};
    Transaction t(db);
    // Looked for again under the write lock: another menu may have done it.
    if (hasRelations(db))
        return u;
    u.keysOfTheDeclarant = chiaviDelDichiarante(db);
    passo("chiavi");
    for (const ChildTable &f : childTables()) {
        rebuild(db, f);
        passo((QByteArrayLiteral("tabella ") + f.table).constData());
    }
    // The tables first, then their triggers: a linked company or payee set
    // apart below takes its line of the parents' tables with it.
    for (const char *s : relationStatements()) {
        const QString sql = QString::fromUtf8(s);
        if (!sql.startsWith(QLatin1String("CREATE TRIGGER")))
            db.execute(sql);
    }
    for (const char *s : relationStatements()) {
        const QString sql = QString::fromUtf8(s);
        if (sql.startsWith(QLatin1String("CREATE TRIGGER")))
            db.execute(sql);
    }
    passo("regole");
    riempiPadri(db);
    passo("padri");
    u.setApart = separaOrfane(db);
    passo("separate");
    verificaRelazioni(db);
    passo("commit");
    t.commit();
    passo("fatto");
    u.done = true;
    return u;
}

namespace {

// A key column that still takes a NULL, by table.
std::vector<const KeyColumns *> chiaviSenzaNotNull(Database &db)
{
    std::vector<const KeyColumns *> out;
    for (const KeyColumns &k : keyColumns()) {
        const QString tabella = QString::fromLatin1(k.table);
        if (!db.tableExists(tabella))
            continue;
        for (const char *c : k.columns)
            if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE "
                                         "AND \"notnull\" = 0"),
                          {tabella, QString::fromLatin1(c)})
                    .toInt() > 0) {
                out.push_back(&k);
                break;
            }
    }
    return out;
}

// The kind and name of one of relationStatements(), and whether the
// archive holds it word for word.
struct Istruzione {
    QString tipo, nome, sql;
};
Istruzione istruzione(const char *s)
{
    static const QRegularExpression testa(QStringLiteral(R"re(^CREATE (TABLE|INDEX|TRIGGER) "([^"]+)")re"));
    const QString sql = QString::fromUtf8(s);
    const QRegularExpressionMatch m = testa.match(sql);
    return {m.captured(1), m.captured(2), sql};
}
bool comeIlModello(Database &db, const Istruzione &i)
{
    return db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?1"), {i.nome}).toText() == i.sql;
}

bool daRendereObbligatorie(Database &db)
{
    if (!chiaviSenzaNotNull(db).empty())
        return true;
    for (const char *s : relationStatements())
        if (!comeIlModello(db, istruzione(s)))
            return true;
    return false;
}

} // namespace

bool makeKeysNotNull(Database &db)
{
    if (!hasRelations(db) || !daRendereObbligatorie(db))
        return false;
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    ChiaviDiNuovo riaccendi{db};
    Transaction t(db);
    if (!daRendereObbligatorie(db))
        return false;
    // The triggers go first: a table is made again under a name of its own
    // and renamed, which a trigger naming a table gone would refuse.
    std::vector<Istruzione> istruzioni;
    for (const char *s : relationStatements())
        istruzioni.push_back(istruzione(s));
    for (const Istruzione &i : istruzioni)
        if (i.tipo == QLatin1String("TRIGGER"))
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(i.nome)));
    for (const KeyColumns *k : chiaviSenzaNotNull(db)) {
        ChildTable stessa{k->table, {}};
        rebuild(db, stessa, k->columns);
    }
    // The parents' tables and indexes of an earlier shape, made again.
    for (const Istruzione &i : istruzioni) {
        if (i.tipo == QLatin1String("TRIGGER") || comeIlModello(db, i))
            continue;
        db.execute(QStringLiteral("DROP %1 IF EXISTS %2").arg(i.tipo, quoted(i.nome)));
        db.execute(i.sql);
    }
    for (const Istruzione &i : istruzioni)
        if (i.tipo == QLatin1String("TRIGGER"))
            db.execute(i.sql);
    riempiPadri(db);
    verificaRelazioni(db);
    t.commit();
    return true;
}

RelationsUpgrade setApartOrphans(Database &db)
{
    if (!hasRelations(db))
        return addRelations(db);
    // Rows are moved while their relations are off, and checked whole
    // before the commit.
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    ChiaviDiNuovo riaccendi{db};
    Transaction t(db);
    RelationsUpgrade u;
    u.keysOfTheDeclarant = chiaviDelDichiarante(db);
    riempiPadri(db);
    u.setApart = separaOrfane(db);
    verificaRelazioni(db);
    t.commit();
    return u;
}

QString setApartMessage(const RelationsUpgrade &u)
{
    if (u.setApart.empty())
        return QString();
    QString testo = QStringLiteral("L'archivio conteneva righe prive dei dati a cui appartengono, lasciate da versioni "
                                   "precedenti o da altri programmi.\rNon sono state cancellate: sono state messe da parte "
                                   "nelle tabelle indicate e non compaiono piu' nelle dichiarazioni.\r\r");
    for (const SetApartRows &s : u.setApart)
        testo += setApartLine(s) + QLatin1Char('\r');
    testo += QStringLiteral("\rPer recuperarle inserire di nuovo la dichiarazione, il sostituto o il percettore mancante e "
                            "reinserire i dati delle righe messe da parte (colonna KV_MANCA: cosa manca).");
    return testo;
}

QString setApartLine(const SetApartRows &s)
{
    return QStringLiteral("%1: %2 senza %3 (ora in %4)")
        .arg(s.table, s.rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(s.rows), s.missing.toLower(),
             s.setApartIn);
}

#undef KV_DATO
#undef KV_EREDE
#undef KV_DICHIARANTE_DI
#undef KV_DITTA_DI
#undef KV_DICHIARANTE_SENZA
#undef KV_DITTA_SENZA
#undef KV_TITOLARI_SENZA_A
#undef KV_TITOLARI_DI_F
#undef KV_TITOLARI_DI_A

} // namespace kv::db
