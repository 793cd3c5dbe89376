// The archive's own relations: the constraint clauses of the child tables,
// the tables and triggers that keep the parents of two kinds, the message
// of a commit they refuse, and the upgrade that adds them to an archive of
// an earlier release in one transaction.
#include "archiverelations.h"
#include "archiveinternal.h"
#include "archivesalvage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include <cstdio>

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

std::optional<QString> pendingMissingParent(Database &db)
{
    if (db.pendingForeignKeyViolations() == 0)
        return std::nullopt;
    return missingParentMessage(db);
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

void (*g_passo)(const char *) = nullptr;

void passo(const char *nome)
{
    if (g_passo)
        g_passo(nome);
}

int chiaviDelDichiarante(Database &db);

// The tables whose rows carry a return's key, in the order their parents
// are made again: the sections first (their keys are whole), then the
// linked companies, the payees, the heirs.
const char *const kQuadri[] = {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4",
                               "QUADROLAUT",  "QUADROST",    "QUADROSX"};

QString chiaveDichiarazione(const std::pair<QString, QString> &d)
{
    return QStringLiteral("ditta %1, codice fiscale %2").arg(d.first, d.second);
}

// Places every row a relation refuses: its parent made again from its key,
// or, with no key to make it from, the row written out and removed.
class Collocazione {
public:
    Collocazione(Database &db, RelationsUpgrade &u) : m_db(db), m_u(u) {}

    void riportaSeparate();
    void senzaChiave();
    void colloca();

private:
    Database &m_db;
    RelationsUpgrade &m_u;

    SetApartRows &conta(const QString &tabella, const QString &rifatto)
    {
        for (SetApartRows &s : m_u.setApart)
            if (s.table == tabella && s.missing == rifatto)
                return s;
        m_u.setApart.push_back({tabella, rifatto, 0, {}});
        return m_u.setApart.back();
    }
    bool esiste(const QString &sql, const Params &p) { return m_db.scalar(sql, p).toInt() > 0; }
    QString testo(const QString &sql, const Params &p) { return m_db.scalar(sql, p).toText(); }

    // The return a company's rows belong to: its own cover page, or the
    // cover page its linked company is filed in.
    std::pair<QString, QString> dichiarazioneDella(const QString &codazi)
    {
        auto f = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFD FROM FRONTESPIZIO WHERE CODAZI = ?1 ORDER BY rowid LIMIT 1"), {codazi});
        f->moveFirst();
        if (f->eof())
            f = m_db.openQuery(QStringLiteral("SELECT F.CODAZI, F.CFD FROM ANAGSOSTITUTI A JOIN FRONTESPIZIO F ON F.CODAZI = "
                                              "A.ASOST_10 WHERE A.CODAZI = ?1 ORDER BY A.rowid LIMIT 1"),
                               {codazi});
        f->moveFirst();
        if (f->eof())
            return {};
        return {f->field(0).toText().trimmed(), f->field(1).toText().trimmed()};
    }

    void frontespizio(const QString &codazi, const QString &cfd)
    {
        if (esiste(QStringLiteral("SELECT count(*) FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2"), {codazi, cfd}))
            return;
        m_db.execute(QStringLiteral("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES (?1, ?2, ?3)"), {codazi, cfd, kDaCompletare});
        m_u.remade.insert({QStringLiteral("frontespizio"), chiaveDichiarazione({codazi.trimmed(), cfd.trimmed()}),
                           {codazi.trimmed(), cfd.trimmed()}});
    }
    void sostituto(const QString &codazi, const QString &cfs, const QString &ditta, const QString &cfd)
    {
        m_db.execute(QStringLiteral("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES (?1, ?2, ?3, ?4)"),
                     {codazi, cfs, kDaCompletare, ditta});
        m_u.remade.insert({QStringLiteral("sostituti"), QStringLiteral("ditta %1, codice fiscale %2").arg(codazi.trimmed(), cfs.trimmed()),
                           {ditta.trimmed(), cfd.trimmed()}});
    }
    void percettore(const QString &codazi, const QString &cfp, bool deceduto)
    {
        if (esiste(QStringLiteral("SELECT count(*) FROM PERCETTORI WHERE CODAZI = ?1 AND CFP = ?2"), {codazi, cfp}))
            return;
        m_db.execute(QStringLiteral("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_11) VALUES (?1, ?2, ?3, ?4)"),
                     // Marked as a payee (or a deceased), so that the payees' list shows it.
                     {codazi, cfp, kDaCompletare, deceduto ? QStringLiteral("X") : QStringLiteral("D")});
        m_u.remade.insert({deceduto ? QStringLiteral("percettori (deceduto)") : QStringLiteral("percettori"),
                           QStringLiteral("ditta %1, codice fiscale %2").arg(codazi.trimmed(), cfp.trimmed()),
                           dichiarazioneDella(codazi)});
    }
    void percipiente(const QString &cfp, const std::pair<QString, QString> &dichiarazione)
    {
        if (esiste(QStringLiteral("SELECT count(*) FROM PERCPARCELLE WHERE CFP = ?1"), {cfp}))
            return;
        m_db.execute(QStringLiteral("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES (?1, ?2)"), {cfp, kDaCompletare});
        m_u.remade.insert({QStringLiteral("percipienti"), QStringLiteral("codice fiscale %1").arg(cfp.trimmed()), dichiarazione});
    }

    // The row written out with all its values (its columns as `colonne`
    // list them, from `da`), then removed from `tabella`.
    void scarta(const QString &tabella, std::int64_t rowid, const QString &da = QString())
    {
        const QString origine = da.isEmpty() ? tabella : da;
        UnplacedRow r{tabella, {}, {}};
        QStringList colonne;
        const TableInfo &proprie = m_db.tableInfo(origine);
        for (const Column &c : m_db.tableInfo(tabella).columns)
            if (proprie.columnIndex(c.name) >= 0) {
                r.columns << c.name;
                colonne << quoted(c.name);
            }
        auto q = m_db.openQuery(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(colonne.join(QLatin1Char(',')), quoted(origine)),
                                {rowid});
        q->moveFirst();
        if (q->eof())
            return;
        for (int i = 0; i < q->columnCount(); ++i)
            r.values.push_back(q->field(i));
        m_u.unplaced.push_back(std::move(r));
        m_db.execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoted(origine)), {rowid});
    }

    std::vector<std::pair<std::int64_t, QString>> rifiutate(const QString &tabella)
    {
        auto q = m_db.openQuery(QStringLiteral("SELECT rowid, parent FROM pragma_foreign_key_check(?1)"), {tabella});
        std::vector<std::pair<std::int64_t, QString>> righe;
        for (q->moveFirst(); !q->eof(); q->moveNext())
            righe.emplace_back(q->field(0).toInt(), q->field(1).toText());
        std::sort(righe.begin(), righe.end());
        righe.erase(std::unique(righe.begin(), righe.end()), righe.end());
        return righe;
    }

    bool quadri();
    bool sostituti();
    bool percettori();
    bool eredi();
};

// Rows an earlier release set apart in ORFANE_<table> go back to their
// table; one whose key is taken there meanwhile cannot, and is written out.
void Collocazione::riportaSeparate()
{
    QStringList separate;
    auto q = m_db.openQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'ORFANE\\_%' ESCAPE '\\'"));
    for (q->moveFirst(); !q->eof(); q->moveNext())
        separate << q->field(0).toText();
    for (const QString &separata : separate) {
        const QString tabella = m_db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                                            {separata.mid(7)})
                                    .toText();
        std::vector<std::int64_t> righe;
        auto r = m_db.openQuery(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoted(separata)));
        for (r->moveFirst(); !r->eof(); r->moveNext())
            righe.push_back(r->field(0).toInt());
        if (tabella.isEmpty() || tabella.startsWith(QLatin1String("ORFANE_"), Qt::CaseInsensitive)) {
            // No table of the archive takes them.
            for (const std::int64_t rowid : righe)
                scarta(separata, rowid);
        } else {
            QStringList colonne;
            const TableInfo &proprie = m_db.tableInfo(separata);
            for (const Column &c : m_db.tableInfo(tabella).columns)
                if (proprie.columnIndex(c.name) >= 0)
                    colonne << quoted(c.name);
            const QString elenco = colonne.join(QLatin1Char(','));
            // A row with no key to place it by is written out from where it
            // is (an empty CFS is the declarant's own, made so below).
            QString senza = QStringLiteral("0");
            for (const KeyColumns &k : keyColumns())
                if (tabella.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0)
                    for (const char *c : k.columns)
                        if (proprie.columnIndex(QString::fromLatin1(c)) >= 0 && qstrcmp(c, "CFS") != 0)
                            senza += QStringLiteral(" OR trim(coalesce(%1, '')) = ''").arg(quoted(QString::fromLatin1(c)));
            for (const std::int64_t rowid : righe) {
                if (m_db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE rowid = ?1 AND (%2)").arg(quoted(separata), senza), {rowid})
                        .toInt() > 0)
                    scarta(tabella, rowid, separata);
                else if (m_db.execute(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid = ?1")
                                     .arg(quoted(tabella), elenco, quoted(separata)),
                                 {rowid}) == 1)
                    ++m_u.broughtBack;
                else
                    scarta(tabella, rowid, separata);
            }
        }
        m_db.execute(QStringLiteral("DROP TABLE %1").arg(quoted(separata)));
    }
}

// A row whose key lacks a column it is placed by (a linked company's
// return's company code included: a NULL one no relation checks, a blank
// one names no return to make again).
void Collocazione::senzaChiave()
{
    for (const KeyColumns &k : keyColumns()) {
        const QString tabella = QString::fromLatin1(k.table);
        if (!m_db.tableExists(tabella))
            continue;
        QStringList vuote;
        for (const char *c : k.columns)
            vuote << QStringLiteral("trim(coalesce(%1, '')) = ''").arg(quoted(QString::fromLatin1(c)));
        std::vector<std::int64_t> righe;
        auto q = m_db.openQuery(QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(quoted(tabella), vuote.join(QStringLiteral(" OR "))));
        for (q->moveFirst(); !q->eof(); q->moveNext())
            righe.push_back(q->field(0).toInt());
        for (const std::int64_t rowid : righe)
            scarta(tabella, rowid);
    }
}

// Section rows: their declaration, linked company, payee or fee payee.
bool Collocazione::quadri()
{
    bool fatto = false;
    // Every section's rows without their parent are found before any parent
    // is made: each names its return, whichever table comes first.
    std::vector<std::tuple<QString, std::int64_t, QString>> senzaPadre;
    for (const char *t : kQuadri)
        for (const auto &[rowid, genitore] : rifiutate(QString::fromLatin1(t)))
            senzaPadre.emplace_back(QString::fromLatin1(t), rowid, genitore);
    for (const auto &[tabella, rowid, genitore] : senzaPadre) {
        auto k = m_db.openQuery(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(quoted(tabella)), {rowid});
        k->moveFirst();
        if (k->eof())
            continue;
        const QString codazi = k->text(QStringLiteral("CODAZI")), cfd = k->text(QStringLiteral("CFD"));
        const std::pair<QString, QString> dichiarazione{codazi.trimmed(), cfd.trimmed()};
        QString rifatto;
        if (genitore.compare(QLatin1String("FRONTESPIZIO"), Qt::CaseInsensitive) == 0) {
            frontespizio(codazi, cfd);
            rifatto = QStringLiteral("frontespizio");
        } else if (genitore.compare(QLatin1String("PERCETTORI"), Qt::CaseInsensitive) == 0) {
            percettore(codazi, k->text(QStringLiteral("CFP")), false);
            rifatto = QStringLiteral("percettori");
        } else if (genitore.compare(QLatin1String("PERCPARCELLE"), Qt::CaseInsensitive) == 0) {
            percipiente(k->text(QStringLiteral("CFP")), dichiarazione);
            rifatto = QStringLiteral("percipienti");
        } else {
            const QString cfs = k->text(QStringLiteral("CFS"));
            if (cfs.trimmed() == cfd.trimmed()) {
                frontespizio(codazi, cfd);
                rifatto = QStringLiteral("frontespizio");
            } else {
                // A linked company's row: the return it is filed in is the
                // one of its CFD, whose company code a cover page, the
                // linked company itself or the declarant's own rows tell.
                QString ditta = testo(QStringLiteral("SELECT CODAZI FROM FRONTESPIZIO WHERE CFD = ?1 ORDER BY rowid LIMIT 1"), {cfd});
                const QString collegata =
                    testo(QStringLiteral("SELECT ASOST_10 FROM ANAGSOSTITUTI WHERE CODAZI = ?1 AND CFS = ?2"), {codazi, cfs});
                if (ditta.isEmpty())
                    ditta = collegata;
                for (const char *d : kQuadri)
                    if (ditta.isEmpty())
                        ditta = testo(QStringLiteral("SELECT CODAZI FROM %1 WHERE CFD = ?1 AND CFS = CFD AND trim(coalesce(CODAZI, '')) "
                                                     "<> '' ORDER BY rowid LIMIT 1")
                                          .arg(quoted(QString::fromLatin1(d))),
                                      {cfd});
                const bool sostitutoAltrove =
                    !collegata.isEmpty() && collegata.trimmed() != ditta.trimmed();
                if (ditta.trimmed().isEmpty() || sostitutoAltrove) {
                    scarta(tabella, rowid);
                    fatto = true;
                    continue;
                }
                frontespizio(ditta, cfd);
                if (collegata.isEmpty())
                    sostituto(codazi, cfs, ditta, cfd);
                rifatto = collegata.isEmpty() ? QStringLiteral("sostituti") : QStringLiteral("frontespizio");
            }
        }
        SetApartRows &s = conta(tabella, rifatto);
        ++s.rows;
        s.returns.insert(dichiarazione);
        fatto = true;
    }
    return fatto;
}

// Linked companies of a return whose cover page is gone: its fiscal code
// is the one their rows were filed under.
bool Collocazione::sostituti()
{
    bool fatto = false;
    for (const auto &[rowid, genitore] : rifiutate(QStringLiteral("ANAGSOSTITUTI"))) {
        auto k = m_db.openQuery(QStringLiteral("SELECT CODAZI, CFS, ASOST_10 FROM ANAGSOSTITUTI WHERE rowid = ?1"), {rowid});
        k->moveFirst();
        if (k->eof())
            continue;
        const QString codazi = k->field(0).toText(), cfs = k->field(1).toText(), ditta = k->field(2).toText();
        QString cfd;
        for (const char *d : kQuadri)
            if (cfd.isEmpty() && QString::fromLatin1(d) != QLatin1String("QUADROSX"))
                cfd = testo(QStringLiteral("SELECT CFD FROM %1 WHERE CODAZI = ?1 AND CFS = ?2 AND CFD <> CFS AND trim(coalesce(CFD, '')) <> '' "
                                           "ORDER BY rowid LIMIT 1")
                                .arg(quoted(QString::fromLatin1(d))),
                            {codazi, cfs});
        // A blank return's company code names no return to make again.
        if (cfd.isEmpty() || ditta.trimmed().isEmpty()) {
            scarta(QStringLiteral("ANAGSOSTITUTI"), rowid);
        } else {
            frontespizio(ditta, cfd);
            SetApartRows &s = conta(QStringLiteral("ANAGSOSTITUTI"), QStringLiteral("frontespizio"));
            ++s.rows;
            s.returns.insert({ditta.trimmed(), cfd.trimmed()});
        }
        fatto = true;
    }
    return fatto;
}

// Payees of a company no row tells the return of: the sections' rows made
// their company again before, so what is left has no key to make it from.
bool Collocazione::percettori()
{
    bool fatto = false;
    for (const auto &[rowid, genitore] : rifiutate(QStringLiteral("PERCETTORI"))) {
        scarta(QStringLiteral("PERCETTORI"), rowid);
        fatto = true;
    }
    return fatto;
}

// An heir's deceased, made again from the heir's PERC_13.
bool Collocazione::eredi()
{
    bool fatto = false;
    auto e = m_db.openQuery(QStringLiteral("SELECT E.CODAZI, E.CFP, E.DECEDUTO FROM pragma_foreign_key_check('KV_EREDI') C "
                                           "JOIN KV_EREDI E ON E.rowid = C.rowid"));
    std::vector<std::tuple<QString, QString, QString>> eredi;
    for (e->moveFirst(); !e->eof(); e->moveNext())
        eredi.emplace_back(e->field(0).toText(), e->field(1).toText(), e->field(2).toText());
    for (const auto &[codazi, erede, deceduto] : eredi) {
        percettore(codazi, deceduto, true);
        SetApartRows &s = conta(QStringLiteral("PERCETTORI"), QStringLiteral("percettori (deceduto)"));
        ++s.rows;
        if (const auto d = dichiarazioneDella(codazi); !d.first.isEmpty())
            s.returns.insert(d);
        fatto = true;
    }
    return fatto;
}

void Collocazione::colloca()
{
    // Each round makes parents again or writes rows out: it ends.
    while (quadri() || sostituti() || percettori() || eredi()) {
    }
}

// The values of an unplaced row in words, for the report file.
QString parolaColonna(const QString &c)
{
    static const std::pair<const char *, const char *> parole[] = {
        {"CODAZI", "ditta"}, {"CFD", "codice fiscale del dichiarante"}, {"CFS", "codice fiscale del sostituto"},
        {"CFP", "codice fiscale del percettore"}, {"SEQ", "numero"}, {"ASOST_10", "ditta della dichiarazione"},
        {"PERC_13", "codice fiscale del deceduto"}};
    for (const auto &[n, p] : parole)
        if (c.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p);
    return c;
}

// The file is whole and synced under a temporary name before it takes its
// own: what an earlier run wrote stays at its head.
void scriviRapporto(const QString &percorso, const QString &archivio, const std::vector<UnplacedRow> &righe)
{
    QString testo;
    {
        QFile vecchio(percorso);
        if (vecchio.open(QIODevice::ReadOnly))
            testo = QString::fromUtf8(vecchio.readAll());
    }
    if (!testo.isEmpty() && !testo.endsWith(QLatin1Char('\n')))
        testo += QLatin1Char('\n');
    testo += QStringLiteral("Archivio %1, %2\nRighe che non si sono potute collocare (senza ditta o codice fiscale, o con "
                            "una chiave gia' presente): reinserirle con i rispettivi programmi.\n")
                 .arg(archivio, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    for (const UnplacedRow &r : righe) {
        testo += QStringLiteral("- %1:").arg(sectionWords(r.table));
        for (qsizetype i = 0; i < r.columns.size() && size_t(i) < r.values.size(); ++i) {
            const Value &v = r.values[size_t(i)];
            testo += QStringLiteral(" %1 = %2;").arg(parolaColonna(r.columns[i]),
                                                     v.isNull() ? QStringLiteral("(nessun valore)")
                                                                : QLatin1Char('"') + v.toText() + QLatin1Char('"'));
        }
        testo += QLatin1Char('\n');
    }
    const QString provvisorio = percorso + QStringLiteral(".tmp");
    QFile f(provvisorio);
    const QByteArray dati = testo.toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size() || !f.flush()) {
        f.remove();
        throw DbError(75, QStringLiteral("Impossibile scrivere il file %1").arg(percorso));
    }
    f.close();
    if (!syncFile(provvisorio) || ::rename(QFile::encodeName(provvisorio).constData(), QFile::encodeName(percorso).constData()) != 0) {
        QFile::remove(provvisorio);
        throw DbError(75, QStringLiteral("Impossibile scrivere il file %1").arg(percorso));
    }
    syncFolder(QFileInfo(percorso).absolutePath());
}

// Every row of the archive placed, and the rows that could not be written
// out beside it before the commit.
void collocaTutto(Database &db, RelationsUpgrade &u)
{
    Collocazione c(db, u);
    c.riportaSeparate();
    // Rows set apart by an earlier release may carry the declarant's own
    // key as that release wrote it.
    u.keysOfTheDeclarant += chiaviDelDichiarante(db);
    passo("riportate");
    c.senzaChiave();
    c.colloca();
    passo("separate");
    if (!u.unplaced.empty()) {
        u.reportFile = unplacedReportPath(db.path());
        scriviRapporto(u.reportFile, db.path(), u.unplaced);
    }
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

namespace {

bool haSeparate(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'ORFANE\\_%' ESCAPE '\\'"))
               .toInt() > 0;
}

// A row with a NULL key: no relation checks it, and the key columns can be
// made NOT NULL only once it is placed.
bool haChiaviNulle(Database &db)
{
    for (const KeyColumns &k : keyColumns()) {
        if (!db.tableExists(QString::fromLatin1(k.table)))
            continue;
        QStringList nulle;
        for (const char *c : k.columns)
            nulle << QStringLiteral("\"%1\" IS NULL").arg(QString::fromLatin1(c));
        if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\" WHERE %2)").arg(QString::fromLatin1(k.table), nulle.join(QStringLiteral(" OR "))))
                .toInt() != 0)
            return true;
    }
    return false;
}

void tabellaDelleVerifiche(Database &db)
{
    if (!db.tableExists(QStringLiteral("KV_DAVERIFICARE")))
        db.execute(QString::fromUtf8(reviewTableStatement()));
}

} // namespace

RelationsUpgrade addRelations(Database &db)
{
    RelationsUpgrade u;
    if (hasRelations(db)) {
        // An archive of this release's first form: the marks of the returns
        // to review, and the rows it set apart back in their tables.
        if (haSeparate(db) || !db.tableExists(QStringLiteral("KV_DAVERIFICARE")) || haChiaviNulle(db))
            return setApartOrphans(db);
        return u;
    }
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
    // The tables first, then their triggers: a parent made again below
    // takes its line of the parents' tables with it.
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
    tabellaDelleVerifiche(db);
    passo("regole");
    riempiPadri(db);
    passo("padri");
    collocaTutto(db, u);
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
    // Rows are placed while their relations are off, and checked whole
    // before the commit.
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    ChiaviDiNuovo riaccendi{db};
    Transaction t(db);
    RelationsUpgrade u;
    tabellaDelleVerifiche(db);
    u.keysOfTheDeclarant = chiaviDelDichiarante(db);
    riempiPadri(db);
    collocaTutto(db, u);
    verificaRelazioni(db);
    t.commit();
    return u;
}

QString unplacedReportPath(const QString &archivePath)
{
    return QFileInfo(archivePath).absolutePath() + QStringLiteral("/RIGHE_NON_COLLOCATE_770.TXT");
}

QString sectionWords(const QString &table)
{
    static const std::pair<const char *, const char *> parole[] = {
        {"FRONTESPIZIO", "frontespizio"},  {"ANAGSOSTITUTI", "sostituti"}, {"PERCETTORI", "percettori"},
        {"PERCPARCELLE", "percipienti"},   {"QUADROLDIP1", "quadro DA"},   {"QUADROLDIP2", "quadro DB"},
        {"QUADROLDIP3", "quadro DC"},      {"QUADROLDIP4", "quadro DD"},
        {"QUADROLAUT", "certificazioni di lavoro autonomo"},
        {"QUADROST", "quadro ST"},         {"QUADROSX", "quadro SX"}};
    QString t = table;
    if (t.startsWith(QLatin1String("ORFANE_"), Qt::CaseInsensitive))
        t = t.mid(7);
    for (const auto &[n, p] : parole)
        if (t.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p);
    return QStringLiteral("dati non riconosciuti");
}

QStringList remadeLines(const std::set<RemadeParent> &remade)
{
    // A long list keeps its first lines of each kind: the program's own
    // list shows them all by their name.
    constexpr int kRighe = 20;
    std::map<QString, int> perTipo;
    QStringList out;
    for (const RemadeParent &p : remade) {
        const int n = ++perTipo[p.what];
        if (n <= kRighe)
            out << QStringLiteral("%1: %2%3").arg(p.what, p.key,
                                                 p.declaration.first.isEmpty() || p.what == QLatin1String("frontespizio")
                                                     ? QString()
                                                     : QStringLiteral(" (dichiarazione %1)").arg(chiaveDichiarazione(p.declaration)));
    }
    for (const auto &[tipo, n] : perTipo)
        if (n > kRighe)
            out << QStringLiteral("%1: e altri %2, con il nome %3 nel loro elenco").arg(tipo).arg(n - kRighe).arg(kDaCompletare);
    return out;
}

QString setApartMessage(const RelationsUpgrade &u)
{
    if (u.setApart.empty() && u.unplaced.empty() && u.broughtBack == 0)
        return QString();
    const QString cr = QStringLiteral("\r");
    QString testo = QStringLiteral("L'archivio conteneva dati privi della dichiarazione, del sostituto o del percettore a cui "
                                   "appartengono, lasciati da versioni precedenti, da una riparazione o da altri programmi.") + cr;
    if (u.broughtBack > 0)
        testo += QStringLiteral("Le righe che una versione precedente aveva messo da parte (%1) sono tornate al loro posto.")
                     .arg(u.broughtBack) + cr;
    if (!u.remade.empty()) {
        testo += QStringLiteral("I dati sono rimasti al loro posto; quelli mancanti sono stati creati di nuovo con il nome \"%1\" "
                                "e vanno completati:").arg(kDaCompletare) + cr;
        for (const QString &r : remadeLines(u.remade))
            testo += QStringLiteral("- ") + r + cr;
    }
    // The returns by their cover page (a linked company's rows name the
    // company's own code).
    std::set<std::pair<QString, QString>> dichiarazioni;
    for (const RemadeParent &p : u.remade)
        if (!p.declaration.first.isEmpty())
            dichiarazioni.insert(p.declaration);
    if (!dichiarazioni.empty()) {
        testo += cr + QStringLiteral("Dichiarazioni interessate:") + cr;
        for (const auto &d : dichiarazioni)
            testo += QStringLiteral("- ") + chiaveDichiarazione(d) + cr;
    }
    if (!u.remade.empty())
        testo += cr + QStringLiteral("Completarli con i programmi del frontespizio, dei sostituti, dei percettori e dei percipienti: "
                                     "fino ad allora la generazione del file, la stampa e la quadratura non accettano queste "
                                     "dichiarazioni.") + cr;
    if (u.unplaced.size() == 1)
        testo += cr + QStringLiteral("1 riga non si e' potuta collocare (senza ditta o codice fiscale, o con un codice gia' "
                                     "presente): e' scritta con tutti i suoi valori nel file %1. Reinserirla con il programma "
                                     "indicato nel file.").arg(u.reportFile) + cr;
    else if (!u.unplaced.empty())
        testo += cr + QStringLiteral("%2 righe non si sono potute collocare (senza ditta o codice fiscale, o con un codice gia' "
                                     "presente): sono scritte con tutti i loro valori nel file %1. Reinserirle con i programmi "
                                     "indicati nel file.").arg(u.reportFile, QString::number(u.unplaced.size())) + cr;
    return testo;
}

QString setApartLine(const SetApartRows &s)
{
    return QStringLiteral("%1: %2, dati mancanti creati di nuovo: %3")
        .arg(sectionWords(s.table), s.rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(s.rows), s.missing);
}

const char *reviewTableStatement()
{
    return R"(CREATE TABLE "KV_DAVERIFICARE" ("CODAZI" VARCHAR(3) COLLATE RTRIM NOT NULL, "CFD" VARCHAR(16) COLLATE RTRIM NOT NULL, PRIMARY KEY ("CODAZI", "CFD")))";
}

void markForReview(Database &db, const std::set<std::pair<QString, QString>> &returns)
{
    Transaction t(db);
    tabellaDelleVerifiche(db);
    for (const auto &[codazi, cfd] : returns) {
        // A linked company's rows name the company: the mark goes to the
        // cover page of the return it is filed in.
        const QString ditta =
            db.scalar(QStringLiteral("SELECT coalesce((SELECT CODAZI FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2), (SELECT "
                                     "F.CODAZI FROM ANAGSOSTITUTI A JOIN FRONTESPIZIO F ON F.CODAZI = A.ASOST_10 WHERE A.CODAZI = "
                                     "?1 AND F.CFD = ?2 LIMIT 1), ?1)"),
                      {codazi, cfd})
                .toText();
        db.execute(QStringLiteral("INSERT OR IGNORE INTO KV_DAVERIFICARE (CODAZI, CFD) VALUES (?1, ?2)"), {ditta, cfd});
    }
    t.commit();
}

void clearReview(Database &db, const QString &codazi, const QString &cfd)
{
    if (db.tableExists(QStringLiteral("KV_DAVERIFICARE")))
        db.execute(QStringLiteral("DELETE FROM KV_DAVERIFICARE WHERE CODAZI = ?1 AND CFD = ?2"), {codazi, cfd});
}

bool markedForReview(Database &db, const QString &codazi, const QString &cfd)
{
    return db.tableExists(QStringLiteral("KV_DAVERIFICARE")) &&
           db.scalar(QStringLiteral("SELECT count(*) FROM KV_DAVERIFICARE WHERE CODAZI = ?1 AND CFD = ?2"), {codazi, cfd}).toInt() > 0;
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
