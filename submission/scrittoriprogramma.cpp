#include "scrittoriprogramma.h"

#include "lavoroautonomo.h"
#include "lavorodipendente.h"
#include "quadrost.h"
#include "quadrosx.h"
#include "recordb.h"

namespace kv::invio {

namespace {

// The record writers of the programs: cover page (B), sections ST (E) and
// SX (F), employee income (G) and self-employment (H).
class ScrittoriProgramma : public ScrittoriRecord {
public:
    void FRONTESPIZIO(Codificatore &c, db::Recordset &fr) override { scrittura::FRONTESPIZIO(c, fr); }
    void MODQUADROST(Codificatore &c, db::Cursor &righe) override { scrittura::MODQUADROST(c, righe); }
    void MODQUADROSX(Codificatore &c, db::Cursor &righe) override { scrittura::MODQUADROSX(c, righe); }
    void ESTRAILAVDIP(Codificatore &c) override { m_dipendente.ESTRAILAVDIP(c); }
    void LAVDIPENDENTE(Codificatore &c) override { m_dipendente.LAVDIPENDENTE(c); }
    void ESTRAILAVAUT(Codificatore &c) override { scrittura::ESTRAILAVAUT(c); }
    void LAVAUTONOMO(Codificatore &c) override { scrittura::LAVAUTONOMO(c); }
    void fineGenerazione() override { m_dipendente.fineGenerazione(); }

private:
    ScrittoreLavoroDipendente m_dipendente;   // records G
};

} // namespace

std::unique_ptr<ScrittoriRecord> creaScrittoriRecord()
{
    return std::make_unique<ScrittoriProgramma>();
}

} // namespace kv::invio
