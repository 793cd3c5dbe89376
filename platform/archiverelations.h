#pragma once
// The rows a row of the archive hangs on, kept by the archive itself: a
// section or certification row needs its declaration (or the linked
// company under its key), a certification its payee, a payee its company,
// a linked company its declaration, an heir its deceased. Every rule is a
// foreign key checked at commit (the order of the writes inside a
// transaction never matters, only its end); every handle the layer opens
// turns them on. A commit they refuse is rolled back and raises
// ErrMissingParent naming what is missing.
//
// A parent that may be one of two tables (the declaration or a linked
// company; a company code of a cover page or of a linked company), or a
// key that only some rows carry (an heir's deceased), is a table the
// archive's own triggers keep from FRONTESPIZIO, ANAGSOSTITUTI and
// PERCETTORI, so that the key stays a deferred foreign key too: a trigger
// checks nothing at its statement, so no writer's order is refused.
#include "archive.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace kv::db {

// The number of a commit refused because a row's declaration, company or
// payee is missing (beside our layer's other numbers, archive.h).
inline constexpr int ErrMissingParent = 3201;

// The words a refused commit gives: what is missing and that nothing was
// stored ("Dichiarazione non trovata in archivio: i dati non sono stati
// memorizzati (ditta 001, codice fiscale ...)").
QString missingParentMessage(Database &db);

// The same words while the transaction is still open, when a row it
// wrote lacks its parent now; nullopt when none does. Told at once from the
// engine's count, so a run storing in steps can name the step that left
// such a row before its commit refuses the whole.
std::optional<QString> pendingMissingParent(Database &db);

// Whether the archive holds its relations already.
bool hasRelations(Database &db);

// The name a parent made again carries until the office completes it: the
// program's own list shows it, and the generation, the printed return and
// the balancing refuse its return until it is stored with its real name.
inline const QString kDaCompletare = QStringLiteral("DA COMPLETARE");

// Rows of one table found without the row they hang on (an archive of an
// earlier release, a row written by another tool, a parent a repair could
// not read): they stay in their table and their parent is made again from
// their own key, named kDaCompletare.
struct SetApartRows {
    QString table;        // their table
    QString missing;      // what was made again, in words ("frontespizio", "percettori", ...)
    int rows = 0;
    // The returns the rows belong to (company code, declarant's fiscal
    // code), for a table whose rows name one.
    std::set<std::pair<QString, QString>> returns;
};

// A parent made again, to be completed: what it is in the office's words
// ("frontespizio", "sostituti", "percettori", "percipienti"), its key in
// words ("ditta 001, codice fiscale ..."), and the return it belongs to
// (empty for a fee payee, which belongs to none).
struct RemadeParent {
    QString what;
    QString key;
    std::pair<QString, QString> declaration;
    bool operator==(const RemadeParent &) const = default;
    bool operator<(const RemadeParent &o) const
    {
        return std::tie(declaration, what, key) < std::tie(o.declaration, o.what, o.key);
    }
};

// A row that could not be placed at all (no key to make its parent from, or
// its key taken by another row): written to the report file, then removed.
struct UnplacedRow {
    QString table;
    QStringList columns;
    std::vector<Value> values;
};

struct RelationsUpgrade {
    bool done = false;                   // the relations were added now
    int keysOfTheDeclarant = 0;          // rows whose empty CFS became the declarant's code
    std::vector<SetApartRows> setApart;  // rows whose parent was made again, by table
    std::set<RemadeParent> remade;       // the parents made again
    int broughtBack = 0;                 // rows of the tables ORFANE_<table> of an earlier release put back
    std::vector<UnplacedRow> unplaced;   // rows that could not be placed
    QString reportFile;                  // where they were written (empty when none)
};

// The file beside the archive `archivePath` the rows that could not be
// placed are written to.
QString unplacedReportPath(const QString &archivePath);

// Adds the relations to an archive that lacks them, in one transaction:
// a kill or a failure leaves the archive as it was. An empty CFS (the
// declarant's own rows, as older releases wrote them) becomes the
// declarant's code; rows without their parent are placed as
// setApartOrphans places them, and the table of the returns to review is
// made. When the relations are there, only what an earlier form of this
// release left is done: its ORFANE_ tables put back, the table of the
// returns to review made; otherwise nothing.
RelationsUpgrade addRelations(Database &db);

// Brings every row of the archive under its relations, in one transaction
// of its own, whether the archive has them already (rows a repair got back
// while their parent's page was lost) or not yet (then as addRelations):
// an empty CFS becomes the declarant's code, rows an earlier release set
// apart in ORFANE_<table> go back to their table (and those tables go), and
// a row whose parent is missing keeps its place while the parent is made
// again from the row's key, named kDaCompletare: a cover page from CODAZI
// and CFD, a linked company from CODAZI, CFS and its declaration, a payee
// from CODAZI and CFP, a fee payee from CFP, a deceased from the heir's
// PERC_13. A row with no key to place it by (a key column NULL or blank)
// is written with all its values to unplacedReportPath() (synced before the
// commit) and removed. The archive then passes its own check of every
// relation, or DbError is raised and nothing is changed.
RelationsUpgrade setApartOrphans(Database &db);

// Tests of atomicity only: called at each named step of addRelations,
// inside its transaction ("chiavi", "tabella QUADROST", "regole",
// "padri", "separate", "commit"), and once after the commit ("fatto").
void setRelationsStepHook(void (*hook)(const char *step));

// The columns of each table that name the rows it hangs on, or that its
// children name: NOT NULL, since a relation lets a NULL key pass unchecked.
struct KeyColumns {
    const char *table;
    std::vector<const char *> columns;
};
const std::vector<KeyColumns> &keyColumns();

// The upgrade's step after addRelations and after every row without its
// key has been placed: makes the key columns NOT NULL and the parents'
// tables and triggers those of the template, in one transaction of its
// own. Returns whether anything was done (nothing when the archive has
// them already, or has no relations yet). A row still holding a NULL key
// makes it raise DbError and change nothing.
bool makeKeysNotNull(Database &db);

// The text that tells the user, once, what the upgrade made again and
// what to complete, by return and key, and where the rows that could not be
// placed were written; empty when every row had its parent.
QString setApartMessage(const RelationsUpgrade &u);
// One line of it: "quadro DA: 3 righe, di cui rifatti i percettori".
QString setApartLine(const SetApartRows &s);
// The lines naming each parent to complete: "frontespizio: ditta 001,
// codice fiscale ... (dichiarazione ditta 001, codice fiscale ...)".
QStringList remadeLines(const std::set<RemadeParent> &remade);
// A table's rows in the office's words ("quadro DA", "percettori", ...).
QString sectionWords(const QString &table);

// A return the office has to review: a repair may have lost some of its
// rows. Marked in the archive until its cover page is stored again.
void markForReview(Database &db, const std::set<std::pair<QString, QString>> &returns);
void clearReview(Database &db, const QString &codazi, const QString &cfd);
bool markedForReview(Database &db, const QString &codazi, const QString &cfd);
// The statement that makes the table of the marks (the template's own).
const char *reviewTableStatement();

// The child tables and the constraint clauses each gains, in the order
// the upgrade rebuilds them (the template's schema holds the same).
struct ChildTable {
    const char *table;
    std::vector<const char *> clauses;
};
const std::vector<ChildTable> &childTables();
// The archive's own tables and triggers that keep the two-table parents
// and the heir's rule, as SQL statements.
const std::vector<const char *> &relationStatements();

} // namespace kv::db
