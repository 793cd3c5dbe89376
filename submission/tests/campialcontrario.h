#pragma once
// A table made again with its fields in another order, for the tests that
// show the fields read by their names.
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace kv::test {

// Makes `tabella` again with its fields in the reverse order, the same
// types, collations, keys, indexes and rows: the writers read a field by its
// name, wherever it stands in its table.
inline void campiAlContrario(db::Database &db, const QString &tabella)
{
    const QString sql =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), {tabella}).toText();
    QStringList campi, vincoli, nomi;
    // One field or constraint a line, after the line naming the table.
    for (QString r : sql.split(QLatin1Char('\n')).mid(1)) {
        r = r.trimmed();
        if (r.endsWith(QLatin1Char(',')))
            r.chop(1);
        if (r.startsWith(QLatin1Char('"'))) {
            campi.prepend(r);
            nomi << r.section(QLatin1Char('"'), 1, 1);
        } else if (!r.isEmpty() && r != QLatin1String(")")) {
            vincoli << r;
        }
    }
    ASSERT_GT(campi.size(), 3);
    QStringList indici;
    {
        auto q = db.openCursor(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                                              "AND sql IS NOT NULL"),
                               {tabella});
        while (q->next())
            indici << q->field(0).toText();
    }
    const QString elenco = QLatin1Char('"') + nomi.join(QStringLiteral("\", \"")) + QLatin1Char('"');
    const int relazioni = int(db.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt());
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db.execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    {
        db::Transaction t(db);
        db.execute(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1_PRIMA\"").arg(tabella));
        db.execute(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(tabella, (campi + vincoli).join(QStringLiteral(", "))));
        db.execute(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM \"%1_PRIMA\"").arg(tabella, elenco));
        db.execute(QStringLiteral("DROP TABLE \"%1_PRIMA\"").arg(tabella));
        for (const QString &indice : indici)
            db.execute(indice);
        t.commit();
    }
    db.execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    db.execute(QStringLiteral("PRAGMA foreign_keys = %1").arg(relazioni));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE cid = 0"), {tabella}).toText(),
              nomi.last());
}

} // namespace kv::test
