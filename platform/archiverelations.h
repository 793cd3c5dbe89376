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
#include <set>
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

// Whether the archive holds its relations already.
bool hasRelations(Database &db);

// Rows an older archive held without the row they hang on, set apart by
// the upgrade into a table of their own: "table" ORFANE_<table>.
struct SetApartRows {
    QString table;        // where they were
    QString setApartIn;   // where they are now
    QString missing;      // what they lacked ("Dichiarazione", "Percettore", ...)
    int rows = 0;
    // The returns the rows belonged to (company code, declarant's fiscal
    // code), for a table whose rows name one.
    std::set<std::pair<QString, QString>> returns;
};

struct RelationsUpgrade {
    bool done = false;                   // the relations were added now
    int keysOfTheDeclarant = 0;          // rows whose empty CFS became the declarant's code
    std::vector<SetApartRows> setApart;  // empty when every row had its parent
};

// Adds the relations to an archive that lacks them, in one transaction:
// a kill or a failure leaves the archive as it was. An empty CFS (the
// declarant's own rows, as older releases wrote them) becomes the
// declarant's code; rows without their parent are moved into tables of
// their own, never lost. Nothing is done when the relations are there.
RelationsUpgrade addRelations(Database &db);

// Brings every row of the archive under its relations, in one transaction
// of its own, whether the archive has them already (rows a repair got back
// while their parent's page was lost) or not yet (then as addRelations):
// an empty CFS becomes the declarant's code, the parents of two kinds are
// made again from the rows, and each row without its parent is moved into
// ORFANE_<table> with what it lacks, its children after it. The archive
// then passes its own check of every relation, or DbError is raised and
// nothing is changed.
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

// The text that tells the user, once, what the upgrade set apart and what
// to do; empty when nothing was.
QString setApartMessage(const RelationsUpgrade &u);
// One line of it: "QUADROLDIP1: 3 righe senza percettore (ora in
// ORFANE_QUADROLDIP1)".
QString setApartLine(const SetApartRows &s);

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
