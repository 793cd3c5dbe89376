#include "scrittoriprogramma.h"

#include "lavoroautonomo.h"
#include "quadrost.h"
#include "quadrosx.h"
#include "recordb.h"

namespace kv::invio {

namespace {

// Until the writer of the employee-income certifications is part of the
// build, a run that would need it stops with a message instead of writing a
// file without those records.
class ScrittoriProgramma : public ScrittoriRecord {
public:
    void FRONTESPIZIO(Codificatore &c, db::Recordset &fr) override { scrittura::FRONTESPIZIO(c, fr); }
    void MODQUADROST(Codificatore &c, db::Query &righe) override { scrittura::MODQUADROST(c, righe); }
    void MODQUADROSX(Codificatore &c, db::Query &righe) override { scrittura::MODQUADROSX(c, righe); }
    void ESTRAILAVDIP(Codificatore &) override { manca(QStringLiteral("Creazione lavoro dipendente")); }
    void LAVDIPENDENTE(Codificatore &) override { manca(QStringLiteral("Creazione lavoro dipendente")); }
    void ESTRAILAVAUT(Codificatore &c) override { scrittura::ESTRAILAVAUT(c); }
    void LAVAUTONOMO(Codificatore &c) override { scrittura::LAVAUTONOMO(c); }

private:
    [[noreturn]] static void manca(const QString &cosa)
    {
        throw ErroreScrittore(5, QStringLiteral("Funzione non disponibile in questa versione del programma"),
                              cosa + QStringLiteral(" - Contattare Trevalon servizi"));
    }
};

} // namespace

std::unique_ptr<ScrittoriRecord> creaScrittoriRecord()
{
    return std::make_unique<ScrittoriProgramma>();
}

} // namespace kv::invio
