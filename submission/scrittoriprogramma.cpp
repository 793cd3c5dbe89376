#include "scrittoriprogramma.h"

#include "lavorodipendente.h"

namespace kv::invio {

namespace {

// Until the writers of the cover page, the sections and the certifications
// are part of the build, a run that would need one stops with a message
// instead of writing a file without those records.
class ScrittoriMancanti : public ScrittoriRecord {
public:
    void FRONTESPIZIO(Codificatore &, db::Recordset &) override { manca(QStringLiteral("Creazione frontespizio")); }
    void MODQUADROST(Codificatore &, db::Query &) override { manca(QStringLiteral("Creazione quadro ST")); }
    void MODQUADROSX(Codificatore &, db::Query &) override { manca(QStringLiteral("Creazione quadro SX")); }
    void ESTRAILAVDIP(Codificatore &c) override { m_dipendente.ESTRAILAVDIP(c); }
    void LAVDIPENDENTE(Codificatore &c) override { m_dipendente.LAVDIPENDENTE(c); }
    void ESTRAILAVAUT(Codificatore &) override { manca(QStringLiteral("Creazione lavoro autonomo")); }
    void LAVAUTONOMO(Codificatore &) override { manca(QStringLiteral("Creazione lavoro autonomo")); }

private:
    ScrittoreLavoroDipendente m_dipendente;   // records G
    [[noreturn]] static void manca(const QString &cosa)
    {
        throw ErroreScrittore(5, QStringLiteral("Funzione non disponibile in questa versione del programma"),
                              cosa + QStringLiteral(" - Contattare Trevalon servizi"));
    }
};

} // namespace

std::unique_ptr<ScrittoriRecord> creaScrittoriRecord()
{
    return std::make_unique<ScrittoriMancanti>();
}

} // namespace kv::invio
