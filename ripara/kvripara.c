/*
 * KVRIPARA damaged output
 *
 * Reads a damaged archive with SQLite's own recovery and writes what it
 * finds into the new database `output` (which must not exist): every table
 * the damaged file's schema still names, with the rows its pages still give
 * under their rowids, and in "lost_and_found" the rows of pages no table
 * can be told for. Everything is read from a copy of the damaged file whose
 * header is made again (the template names the header's fields), so that
 * no damaged header byte hides pages that are whole; the damaged file is
 * never written.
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

#define KV_MAX_CAMPI 2000

/* What a walk over the cells of a tree gives for each cell: its page and
 * number, its rowid (`haRiga`: a table's cell), its first `n` fields. */
typedef int (*PerCella)(void *ctx, sqlite3_int64 pagina, sqlite3_int64 cella, int haRiga, sqlite3_int64 riga, int n,
                        sqlite3_value **campi);

/* Each cell of the tree rooted at `radice` whose pages are of the kinds
 * `foglia` and `interna`, handed to `fai`; the first nonzero answer of `fai`
 * stops the walk and is returned. A read the damaged file stops is no
 * error: what it gave is kept. */
static int perOgniCella(sqlite3 *in, sqlite3_int64 radice, const char *foglia, const char *interna, PerCella fai, void *ctx)
{
    static sqlite3_value *campi[KV_MAX_CAMPI];
    sqlite3_stmt *leggi = 0;
    int n = -1, rc, i, esito = 0, haRiga = 0;
    sqlite3_int64 pagina = -1, cella = -1, riga = 0;
    memset(campi, 0, sizeof campi);
    leggi = pagineAlbero(in,
                         "SELECT c.pgno, c.cell, c.field, c.value FROM pg JOIN sqlite_dbdata AS c ON c.pgno = pg.p"
                         " WHERE " KV_PAGINA_DEL_TIPO " ORDER BY 1, 2, 3",
                         radice, foglia, interna);
    if (!leggi)
        return 1;
    for (;;) {
        rc = sqlite3_step(leggi);
        sqlite3_int64 p = rc == SQLITE_ROW ? sqlite3_column_int64(leggi, 0) : -2;
        sqlite3_int64 c = rc == SQLITE_ROW ? sqlite3_column_int64(leggi, 1) : -2;
        if ((p != pagina || c != cella) && n >= 0) {
            esito = fai(ctx, pagina, cella, haRiga, riga, n < KV_MAX_CAMPI ? n : KV_MAX_CAMPI, campi);
            if (esito)
                break;
        }
        if (p != pagina || c != cella) {
            for (i = 0; i < KV_MAX_CAMPI; ++i) {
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
                if (campo < KV_MAX_CAMPI)
                    campi[campo] = sqlite3_value_dup(sqlite3_column_value(leggi, 3));
                if (campo + 1 > n)
                    n = campo + 1;
            }
        }
    }
    for (i = 0; i < KV_MAX_CAMPI; ++i) {
        sqlite3_value_free(campi[i]);
        campi[i] = 0;
    }
    sqlite3_finalize(leggi);
    return esito;
}

/* A cell as a row of kv_celle (the statement `ctx`, whose ?1 is bound to
 * the tree's root). */
static int scriviCella(void *ctx, sqlite3_int64 pagina, sqlite3_int64 cella, int haRiga, sqlite3_int64 riga, int n,
                       sqlite3_value **campi)
{
    sqlite3_stmt *scrivi = (sqlite3_stmt *)ctx;
    int i;
    sqlite3_reset(scrivi);
    for (i = 2; i <= 13; ++i)
        sqlite3_bind_null(scrivi, i);
    sqlite3_bind_int64(scrivi, 2, pagina);
    sqlite3_bind_int64(scrivi, 3, cella);
    if (haRiga)
        sqlite3_bind_int64(scrivi, 4, riga);
    sqlite3_bind_int(scrivi, 5, n);
    for (i = 0; i < n && i < KV_CAMPI; ++i)
        if (campi[i])
            sqlite3_bind_value(scrivi, 6 + i, campi[i]);
    return sqlite3_step(scrivi) != SQLITE_DONE;
}

/* The cells of the tree rooted at `radice` whose pages are of the kinds
 * `foglia` and `interna`, written as rows of kv_celle. */
static int celle(sqlite3 *in, sqlite3 *out, sqlite3_int64 radice, const char *foglia, const char *interna)
{
    sqlite3_stmt *scrivi = 0;
    int esito;
    if (sqlite3_prepare_v2(out,
                           "INSERT INTO kv_celle (albero, pagina, cella, riga, campi, c0, c1, c2, c3, c4, c5, c6, c7)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                           -1, &scrivi, 0) != SQLITE_OK)
        return fallito(out, "scrittura delle celle");
    sqlite3_bind_int64(scrivi, 1, radice);
    esito = perOgniCella(in, radice, foglia, interna, scriviCella, scrivi);
    sqlite3_finalize(scrivi);
    return esito ? fallito(out, "scrittura delle celle") : 0;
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

/* lost_and_found being written: its handle, its width, its statement. */
typedef struct {
    sqlite3 *out;
    sqlite3_int64 radice;
    int colonne;
    sqlite3_stmt *scrivi;
} Perdute;

/* A table's cell as a row of lost_and_found, the table made wider first
 * when the row has more fields than it has columns. */
static int scriviPerduta(void *ctx, sqlite3_int64 pagina, sqlite3_int64 cella, int haRiga, sqlite3_int64 riga, int n,
                         sqlite3_value **campi)
{
    Perdute *lf = (Perdute *)ctx;
    char sql[64];
    int i;
    (void)cella;
    if (!haRiga)
        return 0;
    while (lf->colonne < 4 + n) {
        snprintf(sql, sizeof sql, "ALTER TABLE lost_and_found ADD COLUMN c%d", lf->colonne - 4);
        if (sqlite3_exec(lf->out, sql, 0, 0, 0) != SQLITE_OK)
            return 1;
        ++lf->colonne;
        sqlite3_finalize(lf->scrivi);
        lf->scrivi = 0;
    }
    if (!lf->scrivi) {
        char *ins, *segni = sqlite3_mprintf("%s", "");
        int preparata;
        for (i = 2; i <= lf->colonne; ++i) {
            char *piu = sqlite3_mprintf("%s, ?%d", segni, i);
            sqlite3_free(segni);
            segni = piu;
        }
        ins = sqlite3_mprintf("INSERT INTO lost_and_found VALUES (?1%s)", segni);
        sqlite3_free(segni);
        preparata = sqlite3_prepare_v2(lf->out, ins, -1, &lf->scrivi, 0);
        sqlite3_free(ins);
        if (preparata != SQLITE_OK)
            return 1;
    }
    sqlite3_reset(lf->scrivi);
    sqlite3_clear_bindings(lf->scrivi);
    sqlite3_bind_int64(lf->scrivi, 1, lf->radice);
    sqlite3_bind_int64(lf->scrivi, 2, pagina);
    sqlite3_bind_int(lf->scrivi, 3, n);
    sqlite3_bind_int64(lf->scrivi, 4, riga);
    for (i = 0; i < n; ++i)
        if (campi[i])
            sqlite3_bind_value(lf->scrivi, 5 + i, campi[i]);
    return sqlite3_step(lf->scrivi) != SQLITE_DONE;
}

/* The rows of the table tree rooted at `radice`, which the recovery left
 * out because its schema entry is no table it can make (a CREATE cut short
 * by a lost overflow page): written to lost_and_found under that root, as
 * the recovery writes the rows it cannot name, so that the repair places
 * them by the root the schema gives. */
static int righeSenzaTabella(sqlite3 *in, sqlite3 *out, sqlite3_int64 radice)
{
    Perdute lf = {out, radice, 0, 0};
    sqlite3_stmt *st = 0;
    int esito;
    /* lost_and_found as the recovery makes it, wide enough for any row. */
    sqlite3_exec(out, "CREATE TABLE IF NOT EXISTS lost_and_found (rootpgno INTEGER, pgno INTEGER, nfield INTEGER, id INTEGER)", 0, 0, 0);
    if (sqlite3_prepare_v2(out, "SELECT count(*) FROM pragma_table_info('lost_and_found')", -1, &st, 0) != SQLITE_OK)
        return fallito(out, "lost_and_found");
    if (sqlite3_step(st) == SQLITE_ROW)
        lf.colonne = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    esito = perOgniCella(in, radice, "0D", "05", scriviPerduta, &lf);
    sqlite3_finalize(lf.scrivi);
    return esito ? fallito(out, "lost_and_found") : 0;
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

/* The share of the places at multiples of `dim` (page 1 left out) where a
 * b-tree page opens (first byte 2, 5, 10 or 13). */
static double quotaPagine(FILE *f, long lunghezza, int dim)
{
    unsigned char primo[1];
    long n = 0, provate = 0, p;
    for (p = 1; p < lunghezza / dim && p < 4096; ++p) {
        if (fseek(f, p * dim, SEEK_SET) != 0 || fread(primo, 1, 1, f) != 1)
            break;
        ++provate;
        n += primo[0] == 2 || primo[0] == 5 || primo[0] == 10 || primo[0] == 13;
    }
    return provate ? (double)n / (double)provate : 0;
}

/* The page size a file's pages agree on: `scritta` (the header's, 0 when
 * it is none) when its pages open there nearly as often as at the best
 * size; else the smallest size that does. A size twice the true one finds
 * pages as often; half of it finds them at every other place only. */
static int dimensionePagine(FILE *f, long lunghezza, int scritta)
{
    double quota[8], migliore = 0;
    int k, dim;
    for (k = 0, dim = 512; k < 8; ++k, dim *= 2) {
        quota[k] = quotaPagine(f, lunghezza, dim);
        if (quota[k] > migliore)
            migliore = quota[k];
    }
    if (migliore == 0)
        return scritta ? scritta : 4096;
    for (k = 0, dim = 512; k < 8; ++k, dim *= 2)
        if (dim == scritta && quota[k] >= 0.8 * migliore)
            return dim;
    for (k = 0, dim = 512; k < 8; ++k, dim *= 2)
        if (quota[k] >= 0.8 * migliore)
            return dim;
    return 4096;
}

static unsigned long leggi32(const unsigned char *b)
{
    return (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3];
}

static void scrivi32(unsigned char *b, unsigned long v)
{
    b[0] = (unsigned char)(v >> 24);
    b[1] = (unsigned char)(v >> 16);
    b[2] = (unsigned char)(v >> 8);
    b[3] = (unsigned char)v;
}

/* A copy `copia` of the damaged file whose 100-byte header is made again,
 * which both the recovery and the page walks read: any byte of a header
 * (the version bytes, the reserved space, the page count, all of it
 * overwritten) can make the engine refuse a file whose other pages are
 * whole. The page size is the one the b-tree pages agree on; the free
 * list the damaged header's when it points at a page that can be one;
 * every other field the template's (the archive is made from it), or a
 * plain database's when the template cannot be read. A page 1 whose
 * b-tree is lost becomes an empty schema, so that the other pages can
 * still be read one by one. 0 when the copy cannot be written. */
static int copiaConTesta(const char *danneggiato, const char *modello, const char *copia)
{
    static const char magia[16] = "SQLite format 3";
    unsigned char vecchia[100], testa[100], b[8];
    FILE *f = fopen(danneggiato, "rb"), *g, *m;
    long lunghezza;
    unsigned long pagine, tronco, libere;
    int dim, scritta, ok = 1;
    char blocco[65536];
    size_t n;
    if (!f)
        return 0;
    memset(vecchia, 0, sizeof vecchia);
    n = fread(vecchia, 1, sizeof vecchia, f);
    scritta = vecchia[16] << 8 | vecchia[17];
    if (scritta == 1)
        scritta = 65536;
    if (n != sizeof vecchia || scritta < 512 || (scritta & (scritta - 1)) != 0)
        scritta = 0;
    fseek(f, 0, SEEK_END);
    lunghezza = ftell(f);
    dim = dimensionePagine(f, lunghezza, scritta);
    pagine = (unsigned long)((lunghezza + dim - 1) / dim);

    memset(testa, 0, sizeof testa);
    testa[18] = testa[19] = 1;
    testa[21] = 64;
    testa[22] = testa[23] = 32;
    testa[47] = 4;
    testa[59] = 1;
    m = modello ? fopen(modello, "rb") : 0;
    if (m) {
        unsigned char t[100];
        if (fread(t, 1, sizeof t, m) == sizeof t && memcmp(t, magia, 16) == 0)
            memcpy(testa, t, sizeof t);
        fclose(m);
    }
    memcpy(testa, magia, 16);
    testa[16] = (unsigned char)(dim == 65536 ? 0 : dim >> 8);
    testa[17] = (unsigned char)(dim == 65536 ? 1 : dim & 0xff);
    /* A rollback journal's file, whatever the template was last opened as. */
    testa[18] = testa[19] = 1;
    testa[21] = 64;
    testa[22] = testa[23] = 32;
    /* The page count the file's length gives, valid for this header. */
    scrivi32(testa + 28, pagine);
    memcpy(testa + 92, testa + 24, 4);
    /* The free list: its pages hold rows deleted long ago, which must not
     * come back among the lost ones. Kept when its first trunk page is one
     * (a page of the file whose count of leaves fits in it). */
    tronco = leggi32(vecchia + 32);
    libere = leggi32(vecchia + 36);
    scrivi32(testa + 32, 0);
    scrivi32(testa + 36, 0);
    if (tronco >= 2 && tronco <= pagine && libere >= 1 && libere < pagine
        && fseek(f, (long)(tronco - 1) * dim, SEEK_SET) == 0 && fread(b, 1, 8, f) == 8
        && leggi32(b) <= pagine && leggi32(b + 4) <= (unsigned long)(dim / 4 - 2)) {
        scrivi32(testa + 32, tronco);
        scrivi32(testa + 36, libere);
    }

    g = fopen(copia, "wb");
    if (!g) {
        fclose(f);
        return 0;
    }
    ok = fwrite(testa, 1, sizeof testa, g) == sizeof testa;
    fseek(f, sizeof testa, SEEK_SET);
    if (fread(b, 1, 8, f) != 8 || (b[0] != 5 && b[0] != 13)) {
        memset(b, 0, 8);
        b[0] = 13;
        b[5] = (unsigned char)((dim & 0xffff) >> 8);
        b[6] = (unsigned char)(dim & 0xff);
    }
    ok = ok && fwrite(b, 1, 8, g) == 8;
    while (ok && (n = fread(blocco, 1, sizeof blocco, f)) > 0)
        ok = fwrite(blocco, 1, n, g) == n;
    fclose(f);
    if (fclose(g) != 0 || !ok) {
        remove(copia);
        return 0;
    }
    return 1;
}

int main(int argc, char **argv)
{
    sqlite3 *in = 0, *out = 0;
    sqlite3_recover *r;
    sqlite3_stmt *indici = 0;
    static char copia[4096];
    int rc;
    /* A repair whose program is killed takes this one with it: nothing
     * goes on writing beside the archive. */
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 1;
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "uso: KVRIPARA archivio-danneggiato archivio-recuperato [modello]\n");
        return 2;
    }
    /* Everything is read from the copy with its header made again. Another
     * workstation's check that found the archive damaged may hold it a
     * moment: the copy is taken once it lets go, under a read lock where
     * the header still allows one. */
    {
        sqlite3 *attesa = 0;
        int fatta;
        if (sqlite3_open_v2(argv[1], &attesa, SQLITE_OPEN_READONLY, 0) == SQLITE_OK) {
            sqlite3_busy_timeout(attesa, 30000);
            sqlite3_exec(attesa, "BEGIN; SELECT 1 FROM sqlite_schema LIMIT 1", 0, 0, 0);
        }
        snprintf(copia, sizeof copia, "%s-pagine", argv[2]);
        fatta = copiaConTesta(argv[1], argc == 4 ? argv[3] : 0, copia);
        sqlite3_close_v2(attesa);
        if (!fatta) {
            fprintf(stderr, "KVRIPARA: %s: file illeggibile\n", argv[1]);
            return 1;
        }
    }
    rc = sqlite3_open_v2(copia, &in, SQLITE_OPEN_READONLY, 0);
    /* The copy is read through the handle from here on. */
    remove(copia);
    if (rc != SQLITE_OK)
        return fallito(in, copia);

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
    /* A schema naming pages past the end of a file cut short is read all
     * the same. */
    sqlite3_exec(in, "PRAGMA writable_schema=ON", 0, 0, 0);
    if (sqlite3_dbdata_init(in, 0, 0) != SQLITE_OK)
        return fallito(in, "sqlite_dbdata");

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
    /* The tables the schema names that the recovery did not make. */
    {
        sqlite3_stmt *mancanti = 0;
        static sqlite3_int64 radici[4096];
        int quante = 0, i;
        if (sqlite3_prepare_v2(out,
                               "SELECT DISTINCT c3 FROM kv_celle WHERE albero = 1 AND campi = 5 AND c0 = 'table'"
                               " AND typeof(c1) = 'text' AND c1 NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                               " AND typeof(c3) = 'integer' AND c3 > 1"
                               " AND c1 NOT IN (SELECT name FROM sqlite_master WHERE type = 'table')",
                               -1, &mancanti, 0) != SQLITE_OK)
            return fallito(out, "tabelle mancanti");
        while (sqlite3_step(mancanti) == SQLITE_ROW && quante < 4096)
            radici[quante++] = sqlite3_column_int64(mancanti, 0);
        sqlite3_finalize(mancanti);
        for (i = 0; i < quante; ++i)
            if (righeSenzaTabella(in, out, radici[i]))
                return 1;
    }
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
