/*
 * KVRIPARA damaged output
 *
 * Reads a damaged archive with SQLite's own recovery and writes what it
 * finds into the new database `output` (which must not exist): every table
 * the damaged file's schema still names, with the rows its pages still give
 * under their rowids, and in "lost_and_found" the rows of pages no table
 * can be told for. The damaged file is opened read-only and never written.
 *
 * Beside them it writes "kv_celle": the entries of the damaged file's schema
 * tree and of each of its indexes, read straight from their pages. The
 * repair tells from them which rows each table held (an index lists every
 * row of its table by rowid), so that the rows a damaged page of a table
 * took are counted and named even when nothing else of them is left.
 *
 * A program of its own: it is linked with the SQLite this build compiles
 * with the page table, while the suite links the system's library, and the
 * two cannot share one process. Exit 0 when the output is whole; else 1,
 * with the engine's message on stderr.
 */
#include "sqlite3.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

typedef struct sqlite3_recover sqlite3_recover;
sqlite3_recover *sqlite3_recover_init(sqlite3 *db, const char *zDb, const char *zUri);
int sqlite3_recover_config(sqlite3_recover *, int op, void *pArg);
int sqlite3_recover_run(sqlite3_recover *);
const char *sqlite3_recover_errmsg(sqlite3_recover *);
int sqlite3_recover_finish(sqlite3_recover *);
int sqlite3_dbdata_init(sqlite3 *, char **, const sqlite3_api_routines *);
#define SQLITE_RECOVER_LOST_AND_FOUND 1

#define KV_CAMPI 8

static int fallito(sqlite3 *db, const char *cosa)
{
    fprintf(stderr, "KVRIPARA: %s: %s\n", cosa, db ? sqlite3_errmsg(db) : "");
    return 1;
}

/* A page pg.p of the kinds ?2 and ?3 (the first byte of a b-tree page, in
 * hex; page 1's after the file header). */
#define KV_PAGINA_DEL_TIPO                                                  \
    "(SELECT hex(substr(data, CASE WHEN pg.p = 1 THEN 101 ELSE 1 END, 1))" \
    " FROM sqlite_dbpage WHERE pgno = pg.p) IN (?2, ?3)"

/* The selection `dopo` over pg(p), the pages of the tree rooted at
 * `radice` reached through pages of the kinds `foglia` and `interna`,
 * prepared with those bound; null, the engine's message written, when it
 * cannot be. A page of another kind (a pointer of a damaged page into
 * another tree) is not followed. */
static sqlite3_stmt *pagineAlbero(sqlite3 *in, const char *dopo, sqlite3_int64 radice, const char *foglia,
                                  const char *interna)
{
    static const char *prima =
        "WITH RECURSIVE pg(p) AS ("
        "  SELECT ?1 UNION"
        "  SELECT d.child FROM pg JOIN sqlite_dbptr AS d ON d.pgno = pg.p"
        "  WHERE " KV_PAGINA_DEL_TIPO
        ")";
    char sql[1024];
    sqlite3_stmt *st = 0;
    snprintf(sql, sizeof sql, "%s%s", prima, dopo);
    if (sqlite3_prepare_v2(in, sql, -1, &st, 0) != SQLITE_OK) {
        fallito(in, "lettura delle pagine");
        return 0;
    }
    sqlite3_bind_int64(st, 1, radice);
    sqlite3_bind_text(st, 2, foglia, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, interna, -1, SQLITE_STATIC);
    return st;
}

/* The cells of the tree rooted at `radice` whose pages are of the kinds
 * `foglia` and `interna`, written as rows of kv_celle. */
static int celle(sqlite3 *in, sqlite3 *out, sqlite3_int64 radice, const char *foglia, const char *interna)
{
    sqlite3_stmt *leggi = 0, *scrivi = 0;
    sqlite3_value *campi[KV_CAMPI];
    int n = -1, rc;
    sqlite3_int64 pagina = -1, cella = -1, riga = 0;
    int haRiga = 0, i;
    memset(campi, 0, sizeof campi);
    leggi = pagineAlbero(in,
                         "SELECT c.pgno, c.cell, c.field, c.value FROM pg JOIN sqlite_dbdata AS c ON c.pgno = pg.p"
                         " WHERE " KV_PAGINA_DEL_TIPO " ORDER BY 1, 2, 3",
                         radice, foglia, interna);
    if (!leggi)
        return 1;
    if (sqlite3_prepare_v2(out,
                           "INSERT INTO kv_celle (albero, pagina, cella, riga, campi, c0, c1, c2, c3, c4, c5, c6, c7)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                           -1, &scrivi, 0) != SQLITE_OK) {
        sqlite3_finalize(leggi);
        return fallito(out, "scrittura delle celle");
    }
    for (;;) {
        rc = sqlite3_step(leggi);
        sqlite3_int64 p = rc == SQLITE_ROW ? sqlite3_column_int64(leggi, 0) : -2;
        sqlite3_int64 c = rc == SQLITE_ROW ? sqlite3_column_int64(leggi, 1) : -2;
        if ((p != pagina || c != cella) && n >= 0) {
            sqlite3_reset(scrivi);
            sqlite3_clear_bindings(scrivi);
            sqlite3_bind_int64(scrivi, 1, radice);
            sqlite3_bind_int64(scrivi, 2, pagina);
            sqlite3_bind_int64(scrivi, 3, cella);
            if (haRiga)
                sqlite3_bind_int64(scrivi, 4, riga);
            sqlite3_bind_int(scrivi, 5, n);
            for (i = 0; i < n && i < KV_CAMPI; ++i)
                if (campi[i])
                    sqlite3_bind_value(scrivi, 6 + i, campi[i]);
            if (sqlite3_step(scrivi) != SQLITE_DONE) {
                sqlite3_finalize(leggi);
                sqlite3_finalize(scrivi);
                return fallito(out, "scrittura delle celle");
            }
        }
        if (p != pagina || c != cella) {
            for (i = 0; i < KV_CAMPI; ++i) {
                sqlite3_value_free(campi[i]);
                campi[i] = 0;
            }
            n = -1;
            haRiga = 0;
            pagina = p;
            cella = c;
        }
        if (rc != SQLITE_ROW)
            break;
        {
            const int campo = sqlite3_column_int(leggi, 2);
            if (campo < 0) {
                riga = sqlite3_column_int64(leggi, 3);
                haRiga = 1;
                if (n < 0)
                    n = 0;
            } else {
                if (campo < KV_CAMPI)
                    campi[campo] = sqlite3_value_dup(sqlite3_column_value(leggi, 3));
                if (campo + 1 > n)
                    n = campo + 1;
            }
        }
    }
    sqlite3_finalize(leggi);
    sqlite3_finalize(scrivi);
    /* A read the damaged file stopped is no error: what it gave is kept. */
    return 0;
}

/* How many pages of the tree rooted at `radice` are not of its kinds (a
 * page zeroed, overwritten or past the end of a file cut short), written
 * to kv_alberi: a tree with none was read whole. */
static int albero(sqlite3 *in, sqlite3 *out, sqlite3_int64 radice, const char *foglia, const char *interna)
{
    sqlite3_stmt *st = 0, *scrivi = 0;
    sqlite3_int64 guaste = 1;
    st = pagineAlbero(in, "SELECT count(*) FROM pg WHERE " KV_PAGINA_DEL_TIPO " IS NOT 1", radice, foglia, interna);
    if (!st)
        return 1;
    if (sqlite3_step(st) == SQLITE_ROW)
        guaste = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(out, "INSERT INTO kv_alberi (albero, guaste) VALUES (?1, ?2)", -1, &scrivi, 0) != SQLITE_OK)
        return fallito(out, "scrittura degli alberi");
    sqlite3_bind_int64(scrivi, 1, radice);
    sqlite3_bind_int64(scrivi, 2, guaste);
    if (sqlite3_step(scrivi) != SQLITE_DONE) {
        sqlite3_finalize(scrivi);
        return fallito(out, "scrittura degli alberi");
    }
    sqlite3_finalize(scrivi);
    return 0;
}

/* A varint of a page at `*at`, not past `fine`; -1 when it runs over. */
static sqlite3_int64 varint(const unsigned char *d, int *at, int fine)
{
    sqlite3_uint64 v = 0;
    int i;
    for (i = 0; i < 9; ++i) {
        unsigned char c;
        if (*at >= fine)
            return -1;
        c = d[(*at)++];
        if (i == 8)
            return (sqlite3_int64)((v << 8) | c);
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80))
            break;
    }
    return (sqlite3_int64)v;
}

/* The rows of the table tree rooted at `radice` whose record is not whole:
 * a header whose kinds add up to another length than the cell's, a kind no
 * record has. Bytes changed in place (the engine reads such a row as it
 * finds it) mostly break a record so; kv_rovinate names them. */
static int rovinate(sqlite3 *in, sqlite3 *out, sqlite3_int64 radice)
{
    sqlite3_stmt *pagina = 0, *scrivi = 0, *doppia = 0, *valori = 0, *copia = 0;
    sqlite3_int64 pila[4096];
    int quante = 0, passi = 0;
    if (sqlite3_prepare_v2(in, "SELECT data FROM sqlite_dbpage WHERE pgno = ?1", -1, &pagina, 0) != SQLITE_OK)
        return fallito(in, "lettura delle pagine");
    if (sqlite3_prepare_v2(out, "INSERT INTO kv_rovinate (albero, pagina, riga) VALUES (?1, ?2, ?3)", -1, &scrivi, 0) != SQLITE_OK
        || sqlite3_prepare_v2(out, "INSERT INTO kv_celletabella (albero, pagina, cella, riga) VALUES (?1, ?2, ?3, ?4)", -1, &doppia, 0) != SQLITE_OK
        || sqlite3_prepare_v2(in, "SELECT field, value FROM sqlite_dbdata WHERE pgno = ?1 AND cell = ?2 AND field >= 0", -1, &valori, 0) != SQLITE_OK
        || sqlite3_prepare_v2(out, "INSERT INTO kv_valori (pagina, cella, campo, valore) VALUES (?1, ?2, ?3, ?4)", -1, &copia, 0) != SQLITE_OK) {
        sqlite3_finalize(pagina);
        sqlite3_finalize(scrivi);
        sqlite3_finalize(doppia);
        sqlite3_finalize(valori);
        return fallito(out, "scrittura delle righe rovinate");
    }
    pila[quante++] = radice;
    while (quante > 0 && passi++ < 1000000) {
        const sqlite3_int64 pg = pila[--quante];
        const unsigned char *d;
        int n, h, tipo, celle, i;
        sqlite3_reset(pagina);
        sqlite3_bind_int64(pagina, 1, pg);
        if (sqlite3_step(pagina) != SQLITE_ROW)
            continue;
        d = (const unsigned char *)sqlite3_column_blob(pagina, 0);
        n = sqlite3_column_bytes(pagina, 0);
        h = pg == 1 ? 100 : 0;
        if (!d || n < h + 12)
            continue;
        tipo = d[h];
        celle = d[h + 3] << 8 | d[h + 4];
        if (tipo == 5) {
            for (i = 0; i <= celle && quante < 4096; ++i) {
                int at = i < celle ? (d[h + 12 + 2 * i] << 8 | d[h + 13 + 2 * i]) : h + 8;
                if (at + 4 > n || h + 13 + 2 * i >= n)
                    continue;
                pila[quante++] = (sqlite3_int64)d[at] << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
            }
            continue;
        }
        if (tipo != 13)
            continue;
        for (i = 0; i < celle && h + 9 + 2 * i < n; ++i) {
            int at = d[h + 8 + 2 * i] << 8 | d[h + 9 + 2 * i];
            sqlite3_int64 P, rowid, testa, somma = 0;
            int inizio, fine, guasta = 0;
            P = varint(d, &at, n);
            rowid = varint(d, &at, n);
            if (P < 0 || rowid < 0)
                continue;
            inizio = at;
            testa = varint(d, &at, n);
            fine = inizio + (int)(testa < 0 ? 0 : testa);
            if (testa < 1 || testa > P || fine > n) {
                guasta = 1;
            } else {
                while (at < fine) {
                    const sqlite3_int64 t = varint(d, &at, fine);
                    if (t < 0 || t == 10 || t == 11) {
                        guasta = 1;
                        break;
                    }
                    somma += t <= 4 ? t : t == 5 ? 6 : t <= 7 ? 8 : t <= 9 ? 0 : (t - 12) / 2;
                }
                if (!guasta && somma != P - testa)
                    guasta = 1;
            }
            sqlite3_reset(doppia);
            sqlite3_bind_int64(doppia, 1, radice);
            sqlite3_bind_int64(doppia, 2, pg);
            sqlite3_bind_int(doppia, 3, i);
            sqlite3_bind_int64(doppia, 4, rowid);
            sqlite3_step(doppia);
            if (guasta) {
                sqlite3_reset(scrivi);
                sqlite3_bind_int64(scrivi, 1, radice);
                sqlite3_bind_int64(scrivi, 2, pg);
                sqlite3_bind_int64(scrivi, 3, rowid);
                if (sqlite3_step(scrivi) != SQLITE_DONE) {
                    sqlite3_finalize(pagina);
                    sqlite3_finalize(scrivi);
                    return fallito(out, "scrittura delle righe rovinate");
                }
            }
        }
    }
    sqlite3_finalize(pagina);
    sqlite3_finalize(scrivi);
    sqlite3_finalize(doppia);
    /* A rowid two cells of the tree give (bytes changed in place): the
     * recovery keeps one of them; the values of each go to kv_valori, so
     * that the repair can keep the one that is the row. */
    {
        sqlite3_stmt *due = 0;
        if (sqlite3_prepare_v2(out,
                               "SELECT pagina, cella FROM kv_celletabella WHERE albero = ?1 AND riga IN "
                               "(SELECT riga FROM kv_celletabella WHERE albero = ?1 GROUP BY riga HAVING count(*) > 1)",
                               -1, &due, 0) == SQLITE_OK) {
            sqlite3_bind_int64(due, 1, radice);
            while (sqlite3_step(due) == SQLITE_ROW) {
                sqlite3_reset(valori);
                sqlite3_bind_int64(valori, 1, sqlite3_column_int64(due, 0));
                sqlite3_bind_int64(valori, 2, sqlite3_column_int64(due, 1));
                while (sqlite3_step(valori) == SQLITE_ROW) {
                    sqlite3_reset(copia);
                    sqlite3_bind_int64(copia, 1, sqlite3_column_int64(due, 0));
                    sqlite3_bind_int64(copia, 2, sqlite3_column_int64(due, 1));
                    sqlite3_bind_int64(copia, 3, sqlite3_column_int64(valori, 0));
                    sqlite3_bind_value(copia, 4, sqlite3_column_value(valori, 1));
                    sqlite3_step(copia);
                }
            }
        }
        sqlite3_finalize(due);
    }
    sqlite3_finalize(valori);
    sqlite3_finalize(copia);
    return 0;
}

/* The page size a file's pages agree on: the smallest size at whose
 * multiples nearly as many pages open with a b-tree page's first byte (2,
 * 5, 10 or 13) as at the best size's. A size twice the true one finds
 * pages as often; half of it finds them at every other place only. */
static int dimensionePagine(FILE *f, long lunghezza)
{
    unsigned char primo[1];
    double quota[8], migliore = 0;
    int k, dim;
    for (k = 0, dim = 512; k < 8; ++k, dim *= 2) {
        long n = 0, provate = 0, p;
        for (p = 1; p < lunghezza / dim && p < 4096; ++p) {
            if (fseek(f, p * dim, SEEK_SET) != 0 || fread(primo, 1, 1, f) != 1)
                break;
            ++provate;
            n += primo[0] == 2 || primo[0] == 5 || primo[0] == 10 || primo[0] == 13;
        }
        quota[k] = provate ? (double)n / (double)provate : 0;
        if (quota[k] > migliore)
            migliore = quota[k];
    }
    for (k = 0, dim = 512; k < 8; ++k, dim *= 2)
        if (migliore > 0 && quota[k] >= 0.8 * migliore)
            return dim;
    return 4096;
}

/* The file whose pages the trees are read from: the damaged file itself,
 * or, when its header is no database's (page 1 lost, overwritten), a copy
 * `copia` with a header of the page size its pages agree on, so that its
 * other pages can still be read one by one. Null when it cannot be read. */
static const char *filePagine(const char *danneggiato, const char *copia)
{
    static const char magia[16] = "SQLite format 3";
    unsigned char testa[100];
    FILE *f = fopen(danneggiato, "rb"), *g;
    long lunghezza;
    int dim, valida;
    char blocco[65536];
    size_t n;
    if (!f)
        return 0;
    memset(testa, 0, sizeof testa);
    n = fread(testa, 1, sizeof testa, f);
    dim = testa[16] << 8 | testa[17];
    if (dim == 1)
        dim = 65536;
    valida = n == sizeof testa && memcmp(testa, magia, 16) == 0 && dim >= 512 && (dim & (dim - 1)) == 0;
    if (valida) {
        fclose(f);
        return danneggiato;
    }
    fseek(f, 0, SEEK_END);
    lunghezza = ftell(f);
    dim = dimensionePagine(f, lunghezza);
    g = fopen(copia, "wb");
    if (!g) {
        fclose(f);
        return 0;
    }
    memset(testa, 0, sizeof testa);
    memcpy(testa, magia, 16);
    testa[16] = (unsigned char)(dim == 65536 ? 0 : dim >> 8);
    testa[17] = (unsigned char)(dim == 65536 ? 1 : dim & 0xff);
    testa[18] = testa[19] = 1;
    testa[21] = 64;
    testa[22] = testa[23] = 32;
    testa[47] = 4;
    testa[59] = 1;
    fwrite(testa, 1, sizeof testa, g);
    fseek(f, sizeof testa, SEEK_SET);
    /* Page 1's own b-tree stays when its first byte is one's; else it is an
     * empty schema, so that the other pages can be read. */
    if (fread(testa, 1, 8, f) != 8 || (testa[0] != 5 && testa[0] != 13)) {
        memset(testa, 0, 8);
        testa[0] = 13;
        testa[5] = (unsigned char)((dim & 0xffff) >> 8);
        testa[6] = (unsigned char)(dim & 0xff);
    }
    fwrite(testa, 1, 8, g);
    while ((n = fread(blocco, 1, sizeof blocco, f)) > 0)
        fwrite(blocco, 1, n, g);
    fclose(f);
    if (fclose(g) != 0)
        return 0;
    return copia;
}

int main(int argc, char **argv)
{
    sqlite3 *in = 0, *out = 0;
    sqlite3_recover *r;
    sqlite3_stmt *indici = 0;
    int rc;
    /* A repair whose program is killed takes this one with it: nothing
     * goes on writing beside the archive. */
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 1;
    if (argc != 3) {
        fprintf(stderr, "uso: KVRIPARA archivio-danneggiato archivio-recuperato\n");
        return 2;
    }
    if (sqlite3_open_v2(argv[1], &in, SQLITE_OPEN_READONLY, 0) != SQLITE_OK)
        return fallito(in, argv[1]);
    /* Another workstation's check of the archive that found it damaged
     * holds it a moment longer. */
    sqlite3_busy_timeout(in, 30000);

    r = sqlite3_recover_init(in, "main", argv[2]);
    sqlite3_recover_config(r, SQLITE_RECOVER_LOST_AND_FOUND, (void *)"lost_and_found");
    rc = sqlite3_recover_run(r);
    if (rc != SQLITE_OK) {
        const int primario = rc & 0xff;
        fprintf(stderr, "KVRIPARA: recupero: %s\n", sqlite3_recover_errmsg(r) ? sqlite3_recover_errmsg(r) : sqlite3_errstr(rc));
        sqlite3_recover_finish(r);
        /* A file none of whose pages is a database's gives nothing: an
         * empty output says so. Any other failure (the output cannot be
         * written) is the run's. */
        if (primario != SQLITE_NOTADB && primario != SQLITE_CORRUPT)
            return 1;
        remove(argv[2]);
    } else {
        sqlite3_recover_finish(r);
    }
    sqlite3_close(in);
    in = 0;
    {
        static char copia[4096];
        const char *pagine;
        snprintf(copia, sizeof copia, "%s-pagine", argv[2]);
        pagine = filePagine(argv[1], copia);
        if (!pagine) {
            fprintf(stderr, "KVRIPARA: %s: file illeggibile\n", argv[1]);
            return 1;
        }
        if (sqlite3_open_v2(pagine, &in, SQLITE_OPEN_READONLY, 0) != SQLITE_OK)
            return fallito(in, pagine);
        /* The archive itself, most often: another workstation's check may
         * hold it again, as it may for the recovery above. */
        sqlite3_busy_timeout(in, 30000);
        /* A schema naming pages past the end of a file cut short is read
         * all the same. */
        sqlite3_exec(in, "PRAGMA writable_schema=ON", 0, 0, 0);
        if (sqlite3_dbdata_init(in, 0, 0) != SQLITE_OK)
            return fallito(in, "sqlite_dbdata");
        /* The copy is read through the handle from here on. */
        if (pagine == copia)
            remove(copia);
    }

    if (sqlite3_open_v2(argv[2], &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0) != SQLITE_OK)
        return fallito(out, argv[2]);
    if (sqlite3_exec(out,
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                     "CREATE TABLE kv_celle (albero INTEGER, pagina INTEGER, cella INTEGER, riga INTEGER,"
                     " campi INTEGER, c0, c1, c2, c3, c4, c5, c6, c7);"
                     "CREATE TABLE kv_alberi (albero INTEGER, guaste INTEGER);"
                     "CREATE TABLE kv_rovinate (albero INTEGER, pagina INTEGER, riga INTEGER);"
                     "CREATE TABLE kv_celletabella (albero INTEGER, pagina INTEGER, cella INTEGER, riga INTEGER);"
                     "CREATE INDEX kv_celletabella_riga ON kv_celletabella (albero, riga);"
                     "CREATE TABLE kv_valori (pagina INTEGER, cella INTEGER, campo INTEGER, valore)",
                     0, 0, 0) != SQLITE_OK)
        return fallito(out, argv[2]);
    /* The schema: a table's leaves are 0x0D, its inner pages 0x05. */
    if (celle(in, out, 1, "0D", "05"))
        return 1;
    if (albero(in, out, 1, "0D", "05"))
        return 1;
    /* Each tree the schema names, as found on its own pages or, when page
     * 1 is lost, among the orphan schema rows recovery put aside, and each
     * tree whose rows recovery put aside: whether it was read whole, and
     * an index's entries. */
    rc = sqlite3_prepare_v2(out,
                            "SELECT c0 = 'index', c3 FROM kv_celle WHERE albero = 1 AND campi = 5 AND c0 IN ('index', 'table')"
                            " AND typeof(c3) = 'integer' AND c3 > 1"
                            " UNION SELECT c0 = 'index', c3 FROM lost_and_found WHERE nfield = 5 AND c0 IN ('index', 'table')"
                            " AND typeof(c3) = 'integer' AND c3 > 1"
                            " UNION SELECT id IS NULL, rootpgno FROM lost_and_found WHERE rootpgno > 1",
                            -1, &indici, 0);
    if (rc != SQLITE_OK)
        rc = sqlite3_prepare_v2(out,
                                "SELECT DISTINCT c0 = 'index', c3 FROM kv_celle WHERE albero = 1 AND campi = 5"
                                " AND c0 IN ('index', 'table') AND typeof(c3) = 'integer' AND c3 > 1",
                                -1, &indici, 0);
    if (rc != SQLITE_OK)
        return fallito(out, "indici");
    {
        static sqlite3_int64 radici[65536];
        static int indice[65536];
        int quante = 0, i;
        while (sqlite3_step(indici) == SQLITE_ROW && quante < 65536) {
            indice[quante] = sqlite3_column_int(indici, 0);
            radici[quante++] = sqlite3_column_int64(indici, 1);
        }
        sqlite3_finalize(indici);
        /* An index's leaves are 0x0A, its inner pages 0x02; a table's 0x0D
         * and 0x05. */
        for (i = 0; i < quante; ++i) {
            if (indice[i] && celle(in, out, radici[i], "0A", "02"))
                return 1;
            if (albero(in, out, radici[i], indice[i] ? "0A" : "0D", indice[i] ? "02" : "05"))
                return 1;
            if (!indice[i] && rovinate(in, out, radici[i]))
                return 1;
        }
    }
    if (sqlite3_exec(out, "COMMIT", 0, 0, 0) != SQLITE_OK)
        return fallito(out, argv[2]);
    if (sqlite3_close(out) != SQLITE_OK)
        return fallito(out, argv[2]);
    sqlite3_close(in);
    return 0;
}
