#pragma once
// The archive of one program run: the database handle and the shared
// record-set handles, one per table and two for SQL selections. A program
// opens only the handles it needs; CHIUDITABELLE closes them all in a fixed
// order. Work classes receive the Archivio they work on.
#include "percorsi.h"
#include "platform/archive.h"
#include "platform/messages.h"

#include <initializer_list>
#include <memory>

namespace kv {

class CodiciDelleTabelle;

struct Archivio {
    std::unique_ptr<db::Database> DBArchivio;

    std::unique_ptr<db::Recordset> RS_FRONTESPIZIO;
    std::unique_ptr<db::Recordset> RS_ANAGSOSTITUTI;
    std::unique_ptr<db::Recordset> RS_PERCPARCELLE;
    std::unique_ptr<db::Recordset> RS_PERCETTORI;
    std::unique_ptr<db::Recordset> RS_QUADROLAUT;
    std::unique_ptr<db::Recordset> RS_QUADROLDIP1;
    std::unique_ptr<db::Recordset> RS_QUADROLDIP2;
    std::unique_ptr<db::Recordset> RS_QUADROLDIP3;
    std::unique_ptr<db::Recordset> RS_QUADROLDIP4;
    std::unique_ptr<db::Recordset> RS_QUADROST;
    std::unique_ptr<db::Recordset> RS_QUADROSX;
    std::unique_ptr<db::Recordset> RS_RELEASE;
    std::unique_ptr<db::Recordset> RS_TABMIN_PROV;
    std::unique_ptr<db::Recordset> RS_TABMIN_SA;
    std::unique_ptr<db::Recordset> RS_TABMIN_SB;
    std::unique_ptr<db::Recordset> RS_TABMIN_SC;
    std::unique_ptr<db::Recordset> RS_TABMIN_SD;
    std::unique_ptr<db::Recordset> RS_TABMIN_SE;
    std::unique_ptr<db::Recordset> RS_TABMIN_SF;
    std::unique_ptr<db::Recordset> RS_TABMIN_SG;
    std::unique_ptr<db::Recordset> RS_TABAPPOSTAMPA;
    std::unique_ptr<db::Recordset> RS_SUPPMAGNETICO;
    std::unique_ptr<db::Query> RS_LAVORO1;
    std::unique_ptr<db::Query> RS_LAVORO2;
    std::unique_ptr<db::Recordset> RS_TABCOMUNI;
    std::unique_ptr<db::Recordset> RS_TABhelpDIP;
    std::unique_ptr<db::Recordset> RS_ANAFORNMAGNETICO;

    // The codes of the authority's tables as this handle read them, once
    // (codiciDelleTabelle, shared/tabellecodici.h).
    std::shared_ptr<CodiciDelleTabelle> CodiciTabelle;

    // 1 when the last CONTROLLAFRONTESPIZIO found no cover page.
    int MancaFrontespizio = 0;

    db::Database &db() const;
    bool aperto() const { return DBArchivio && DBArchivio->isOpen(); }
    // Opens a table into its handle on the named index ("" = none).
    std::unique_ptr<db::Recordset> &apriTabella(std::unique_ptr<db::Recordset> &handle, const QString &table,
                                                 const QString &index = QStringLiteral("CHIAVE"));
};

// The record set in `handle`; a handle not open raises db::DbError
// (ErrClosed, "La tabella <table> non e' aperta.").
db::Recordset &tabellaAperta(const std::unique_ptr<db::Recordset> &handle, const QString &table);
// Closes the handles a program opened, in the order given, and empties them;
// an error of a close is passed over, so this never fails.
void chiudiTabelle(std::initializer_list<std::unique_ptr<db::Recordset> *> handles);

// Opens the archive named by NomeArchivio, shared, read and write. An
// archive that cannot be opened raises db::DbError to the caller.
void APRIARCHIVIO(Archivio &a, const Percorsi &p);
// Closes the record-set handles in their fixed order; never fails.
void CHIUDITABELLE(Archivio &a);
// CHIUDITABELLE, then the database; closing twice is harmless.
void CHIUDIARCHIVIO(Archivio &a);
// Sets MancaFrontespizio and, when the archive holds no cover page, shows
// the message that ends with `testo` (the caller's caption). Returns the flag.
int CONTROLLAFRONTESPIZIO(Archivio &a, Messages &messages, const QString &testo);

// "Si e' verificato l'errore n:" and the error, as the maintenance runs show it.
QString testoErrore(const db::DbError &e);

} // namespace kv
