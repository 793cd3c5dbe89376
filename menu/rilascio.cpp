#include "rilascio.h"

#include "platform/archivesalvage.h"

#include <algorithm>

namespace kv {

namespace {

struct PassoProvincia {
    const char *cercato;
    bool modifica;            // edit when found; otherwise add when not found
    const char *codice;
    const char *descrizione;
};

const PassoProvincia kPassi[] = {
    {"FO", true, "FC", "Forli'/Cesena"},
    {"BZ", true, "BZ", "Bolzano-Bozen"},
    {"PS", true, "PS", "Pesaro e Urbino"},
    {"CL", true, "CL", "Caltanissetta"},
    {"PR", false, "PR", "Parma"},
};

void scriviProvincia(db::Recordset &rs, const PassoProvincia &p)
{
    rs.setField(QStringLiteral("CODprov"), QString::fromUtf8(p.codice));
    rs.setField(QStringLiteral("DESCPROV"), QString::fromUtf8(p.descrizione));
    rs.setField(QStringLiteral("codreg"), 0);
    rs.setField(QStringLiteral("abit"), 0);
    rs.update();
}

// Held by another workstation: the following steps would only wait as long
// again, so the upgrade ends and the next start applies what is left.
bool archivioOccupato(const db::DbError &e)
{
    return db::isBusy(e.code());
}

// The province steps of one release; the table missing, none.
void passiProvince(db::Database &db)
{
    std::unique_ptr<db::Recordset> prov;
    try {
        prov = db.openTable(QStringLiteral("TABMIN_PROV"), QStringLiteral("CHIAVE"));
    } catch (const db::DbError &) {
        // No province table: every step is skipped, the release is recorded.
    }
    if (prov) {
        for (const PassoProvincia &p : kPassi) {
            // Each step on its own: a failed one leaves its province as it was.
            try {
                db::Transaction passo(db);
                const bool trovato = prov->seek({QString::fromUtf8(p.cercato)});
                if (p.modifica && trovato) {
                    prov->edit();
                    scriviProvincia(*prov, p);
                } else if (!p.modifica && !trovato) {
                    prov->addNew();
                    scriviProvincia(*prov, p);
                }
                passo.commit();
            } catch (const db::DbError &e) {
                prov->cancelUpdate();
                if (archivioOccupato(e))
                    throw;
            }
        }
        prov->close();
    }
}

} // namespace

void AGGIORNAPROVINCE(db::Database &db, db::Recordset &release, int rilascio)
{
    passiProvince(db);
    try {
        release.edit();
        release.setField(QStringLiteral("RELEASE"), rilascio);
        release.update();
    } catch (const db::DbError &e) {
        // Recorded by a later run (or by the other menu that changed it).
        release.cancelUpdate();
        if (archivioOccupato(e))
            throw;
    }
}

void modelloAlRilascio(db::Database &modello, std::optional<std::int64_t> rilascio)
{
    // An archive whose release is not known had this release's: the menu
    // brings its archive to it at every start.
    const std::int64_t fino = std::min<std::int64_t>(rilascio.value_or(kRilascioArchivio), kRilascioArchivio);
    for (std::int64_t r = 1; r <= fino; ++r)
        passiProvince(modello);
}

db::RelationsUpgrade AGGIORNARELEASE(db::Database &db)
{
    // The relations first: a read-only archive or one held elsewhere gets
    // them at a later start; a failure leaves the archive as it was.
    db::RelationsUpgrade relazioni;
    if (!db.isReadOnly()) {
        try {
            relazioni = db::addRelations(db);
            // Last: every row without its key is placed by then.
            db::makeKeysNotNull(db);
        } catch (const db::DbError &e) {
            const int primario = e.code() & 0xff;
            if (archivioOccupato(e) || !(e.code() == db::ErrNotUpdatable || (e.code() < 1000 && primario == 8)))
                throw;
        }
    }
    auto rs = db.openTable(QStringLiteral("RELEASE"), QString());
    rs->moveFirst();
    if (rs->eof()) {
        try {
            // Looked for again under the write lock: two menus starting
            // together add one row, not two.
            db::Transaction t(db);
            rs->moveFirst();
            if (rs->eof()) {
                rs->addNew();
                rs->setField(QStringLiteral("RELEASE"), 0);
                rs->update();
            }
            t.commit();
        } catch (const db::DbError &e) {
            rs->cancelUpdate();
            if (archivioOccupato(e))
                throw;
        }
        rs->moveFirst();
        if (rs->eof())
            return relazioni; // no row could be added (a read-only archive): nothing to record
    }
    const db::Value stored = rs->field(QStringLiteral("RELEASE"));
    if (!stored.isNumber() && !(stored.isText() && db::parseItalianNumber(stored.toText())))
        throw db::DbError(db::ErrConversion, QStringLiteral("Errore di conversione del tipo di dati (campo RELEASE)."));
    const std::int64_t corrente = stored.toInt();
    for (std::int64_t r = corrente + 1; r <= kRilascioArchivio; ++r)
        if (r >= 1)
            AGGIORNAPROVINCE(db, *rs, int(r));
    rs->close();
    return relazioni;
}

} // namespace kv
