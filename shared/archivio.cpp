/*
 * Opens and closes the archive database and the record-set handles, which one Archivio owns
 * through unique pointers and passes by reference. APRIARCHIVIO has to come first: apriTabella and
 * the cover-page query both go through db(), which raises db::DbError while no database is open.
 * CHIUDIARCHIVIO goes the other way and closes the record sets before the database they came from.
 */
#include "archivio.h"

namespace kv {

db::Database &Archivio::db() const
{
    // Two states count as closed: no Database object at all, and an object whose isOpen() is
    // false.
    if (!DBArchivio || !DBArchivio->isOpen())
        throw db::DbError(db::ErrClosed, QStringLiteral("L'archivio non e' aperto."));
    return *DBArchivio;
}

std::unique_ptr<db::Recordset> &Archivio::apriTabella(std::unique_ptr<db::Recordset> &handle, const QString &table,
                                                       const QString &index)
{
    // The new record set is opened before the assignment destroys the old one, so when db() or
    // openTable throws, the handle keeps what it held.
    handle = db().openTable(table, index);
    return handle;
}

db::Recordset &tabellaAperta(const std::unique_ptr<db::Recordset> &handle, const QString &table)
{
    if (!handle)
        throw db::DbError(db::ErrClosed, QStringLiteral("La tabella %1 non e' aperta.").arg(table));
    return *handle;
}

void chiudiTabelle(std::initializer_list<std::unique_ptr<db::Recordset> *> handles)
{
    for (auto *h : handles) {
        // The try sits inside the loop: a close that throws does not keep the later handles from
        // being closed, and the reset below runs either way.
        try {
            if (*h)
                (*h)->close();
        } catch (...) {
        }
        h->reset();
    }
}

void APRIARCHIVIO(Archivio &a, const Percorsi &p)
{
    // Whatever was open is closed first; if the open then throws, DBArchivio stays null and
    // aperto() answers false.
    CHIUDIARCHIVIO(a);
    a.DBArchivio = db::Database::open(p.NomeArchivio, db::OpenMode::Shared);
}

void CHIUDITABELLE(Archivio &a)
{
    auto close = [](auto &h) {
        if (h)
            h->close();
        h.reset();
    };
    close(a.RS_FRONTESPIZIO);
    close(a.RS_ANAGSOSTITUTI);
    close(a.RS_PERCPARCELLE);
    close(a.RS_PERCETTORI);
    close(a.RS_QUADROLAUT);
    close(a.RS_QUADROLDIP1);
    close(a.RS_QUADROLDIP2);
    close(a.RS_QUADROLDIP3);
    close(a.RS_QUADROLDIP4);
    close(a.RS_QUADROST);
    close(a.RS_QUADROSX);
    close(a.RS_RELEASE);
    close(a.RS_TABMIN_PROV);
    close(a.RS_TABMIN_SA);
    close(a.RS_TABMIN_SB);
    close(a.RS_TABMIN_SC);
    close(a.RS_TABMIN_SD);
    close(a.RS_TABMIN_SE);
    close(a.RS_TABMIN_SF);
    close(a.RS_TABMIN_SG);
    close(a.RS_TABAPPOSTAMPA);
    close(a.RS_SUPPMAGNETICO);
    close(a.RS_LAVORO1);
    close(a.RS_LAVORO2);
    close(a.RS_TABCOMUNI);
    close(a.RS_TABhelpDIP);
    close(a.RS_ANAFORNMAGNETICO);
}

void CHIUDIARCHIVIO(Archivio &a)
{
    CHIUDITABELLE(a);
    // The codes were read from this archive, so they must not outlive it and answer for the next
    // one opened.
    a.CodiciTabelle.reset();
    if (a.DBArchivio) {
        // An open transaction left by a failed run is rolled back, never kept.
        try {
            // Transactions can be nested, hence the loop down to depth 0; a rollback that throws
            // ends it, and the close still follows.
            while (a.DBArchivio->transactionDepth() > 0)
                a.DBArchivio->rollback();
        } catch (...) {
        }
        a.DBArchivio->close();
        a.DBArchivio.reset();
    }
}

int CONTROLLAFRONTESPIZIO(Archivio &a, Messages &messages, const QString &testo)
{
    a.MancaFrontespizio = 0;
    // RS_LAVORO1 is a shared work handle: a selection a caller still holds in it is replaced here.
    a.RS_LAVORO1 = a.db().openQuery(QStringLiteral("SELECT * FROM frontespizio"));
    if (a.RS_LAVORO1->recordCount() == 0) {
        a.MancaFrontespizio = 1;
        messages.show(QStringLiteral("Inserire prima il frontespizio per accedere al programma") + QStringLiteral("\r\r") + testo,
                      QStringLiteral("Controlli 770/2003 semplificato"), Icon::Information);
    }
    a.RS_LAVORO1->close();
    return a.MancaFrontespizio;
}

QString testoErrore(const db::DbError &e)
{
    return QStringLiteral("Si e' verificato l'errore n:") + QString::number(e.code()) + QStringLiteral("\r") + e.description();
}

} // namespace kv
