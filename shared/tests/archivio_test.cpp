// The handles of the archive a program opens for its own tables: the check
// that one is open and the closing of a program's set.
#include "shared/archivio.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(Archivio, TabellaApertaOErrore)
{
    test::ArchivioDiProva a;
    try {
        tabellaAperta(a.archivio.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
        ADD_FAILURE() << "a handle not open raises an error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), db::ErrClosed);
        EXPECT_EQ(e.description(), QStringLiteral("La tabella TABMIN_PROV non e' aperta."));
    }
    a.archivio.apriTabella(a.archivio.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
    EXPECT_EQ(&tabellaAperta(a.archivio.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV")), a.archivio.RS_TABMIN_PROV.get());
}

TEST(Archivio, ChiudiTabelleSvuotaLeManiglie)
{
    test::ArchivioDiProva a;
    Archivio &ar = a.archivio;
    ar.apriTabella(ar.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
    ar.apriTabella(ar.RS_ANAFORNMAGNETICO, QStringLiteral("ANAFORNMAGNETICO"));
    chiudiTabelle({&ar.RS_ANAFORNMAGNETICO, &ar.RS_TABMIN_PROV, &ar.RS_FRONTESPIZIO});
    EXPECT_FALSE(ar.RS_ANAFORNMAGNETICO);
    EXPECT_FALSE(ar.RS_TABMIN_PROV);
    EXPECT_FALSE(ar.RS_FRONTESPIZIO) << "a handle never opened is passed over";
    EXPECT_TRUE(ar.aperto()) << "the database stays open";
}
