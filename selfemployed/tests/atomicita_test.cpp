// A store killed between the certification row and FR_44 leaves the
// archive as it was.
#include "archiviolavoroautonomo.h"
#include "testsupport/fotografia.h"

#include "testsupport/figliointerrotto.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

TEST(AtomicitaLavoroAutonomo, MemorizzazioneInterrottaNonLasciaNulla)
{
    auto a = std::make_unique<ArchivioLavoroAutonomo>();
    a->db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_44 = '3'"));
    const QStringList prima = fotografia(a->db(), tabelleArchivio());
    const QString percorso = a->percorso();
    CHIUDIARCHIVIO(a->archivio);

    const QString segnale = a->cartella() + QStringLiteral("/segnale");
    const QString errore = interrompiAlSegnale(QStringLiteral(KV_MEMORIZZA), {percorso, segnale}, segnale);
    ASSERT_TRUE(errore.isEmpty()) << errore.toStdString();

    a->archivio.DBArchivio = db::Database::open(percorso);
    EXPECT_EQ(fotografia(a->db(), tabelleArchivio()), prima);
}
