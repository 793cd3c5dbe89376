#include "lavorodipendente.h"

#include "shared/unavoltaperpercipiente.h"

#include "quadrilavdip.h"
#include "riscontro.h"
#include "scritturacomune.h"

#include "shared/appartenenza.h"
#include "shared/controllovalori.h"
#include "shared/archivio.h"
#include "shared/numbers.h"

#include <QSet>

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <optional>

namespace kv::invio {

using lavdip::Quando;
using lavdip::Rigo;
using lavdip::Tipo;
using lavdip::Voce;

namespace {

Archivio &archivioDi(Codificatore &c)
{
    if (!c.archivio())
        throw db::DbError(db::ErrClosed, QStringLiteral("Archivio non aperto"));
    return *c.archivio();
}

// The field being written, for the message of a failure; the element code
// is formed only when a message needs it. A layout entry's field is named
// by its resolved field, not copied: the writers name hundreds per payee.
struct CampoCorrente {
    QString nome;
    QString quadro;
    std::int64_t rigo = -1;
    QString colonna;
    const ScrittoreLavoroDipendente::CampoVoce *voce = nullptr;   // when set, its name and column count
    const QString &nomeCampo() const { return voce ? voce->nome : nome; }
    QString elemento() const
    {
        return rigo < 0 ? QString()
                        : quadro + padLeftZeros(QString::number(rigo), 3) +
                              padLeftZeros(voce ? voce->colonna.testo : colonna, 3);
    }
    QString testo() const
    {
        const QString e = elemento();
        return e.isEmpty() ? nomeCampo() : nomeCampo() + QStringLiteral(" (") + e + QLatin1Char(')');
    }
};

// Runs one quadro writer; any failure becomes the writer's own message with
// the field and the payee.
template <typename F>
void protetto(int parte, Codificatore &c, const CampoCorrente &campo, F &&lavoro)
{
    const QString percipiente = c.stato().PercipienteCorrente;
    try {
        lavoro();
    } catch (const ErroreScrittore &) {
        throw;
    } catch (const ErroreCodifica &e) {
        // The field's name and the element it was to fill.
        const QString &nomeCampo = campo.nomeCampo();
        const QString nome = nomeCampo.isEmpty()   ? e.campo()
                             : e.campo() == nomeCampo ? campo.testo()
                                                      : nomeCampo + QStringLiteral(" (") + e.campo() + QLatin1Char(')');
        throw ErroreScrittore(e.numero(), e.descrizione(), ScrittoreLavoroDipendente::testoErrore(parte), nome,
                              percipiente);
    } catch (const db::DbError &e) {
        throw ErroreScrittore(e.code(), e.description(), ScrittoreLavoroDipendente::testoErrore(parte), campo.testo(),
                              percipiente);
    } catch (const std::out_of_range &) {
        throw ErroreScrittore(6, QStringLiteral("Overflow"), ScrittoreLavoroDipendente::testoErrore(parte), campo.testo(),
                              percipiente);
    } catch (const std::exception &e) {
        throw ErroreScrittore(5, QString::fromStdString(e.what()), ScrittoreLavoroDipendente::testoErrore(parte),
                              campo.testo(), percipiente);
    }
}

QString colonnaDi(const char *c)
{
    return QString::fromLatin1(c);
}

// lavdip::scrivi of the row's field `cv`, one lavdip::perOgniScritto does
// not pass over: the value is read only then.
// The field `campo` names for a failure is set only then: passing a field
// over cannot fail, and most fields of a certification are passed over.
[[gnu::noinline]] bool scriviCampoLetto(Codificatore &c, CampoCorrente &campo, scrittura::Accettati *accettati,
                                        const ScrittoreLavoroDipendente::Riga &riga,
                                        const ScrittoreLavoroDipendente::CampoVoce &cv, lavdip::Tipo tipo,
                                        int larghezza, std::int64_t rigo)
{
    campo.voce = &cv;
    campo.rigo = rigo;
    // The quadro changes between the writers' loops, not within them: the
    // two share the same text then.
    const QString &quadro = c.stato().QuadroCorrente;
    if (campo.quadro.constData() != quadro.constData() && campo.quadro != quadro)
        campo.quadro = quadro;
    // An amount stored as a number, as most are, needs neither a Value nor
    // the general writer; one with a catalogue entry is checked as a Value.
    if ((tipo == lavdip::Tipo::Importo || tipo == lavdip::Tipo::ImportoConSegno) && !cv.catalogo)
        if (const std::optional<double> numero = riga.numero(cv))
            return lavdip::scriviImporto(c, rigo, cv.colonna, *numero, tipo, larghezza);
    thread_local QString testo;
    return lavdip::scriviValore(c, rigo, cv.colonna, riga(cv, testo), tipo, larghezza, cv.nome, cv.catalogo, accettati,
                                &cv);
}

// No entry of DD that waits on a group is an amount or a box below one
// euro, nor of a kind whose 0 clears the formatted amount: the amounts each
// box looks at are fixed by the table, and an entry passed over while its
// group is not written yet leaves nothing behind.
constexpr bool gruppiFuoriDagliImporti()
{
    for (const Voce &v : tracciatog::kDD)
        if (v.richiedeGruppo >= 0 && (v.tipo == Tipo::Importo || v.tipo == Tipo::SottoUnEuro ||
                                      lavdip::zeroDi(v.tipo) == lavdip::Zero::PassatoAzzerando))
            return false;
    return true;
}
static_assert(gruppiFuoriDagliImporti());

// A box of DD below one euro: its place in the table and the (at most
// three) amounts before it since the box before, oldest first.
struct CasellaSottoUnEuro {
    size_t voce = 0;
    std::array<size_t, 3> importo{};
    size_t importi = 0;
};

const std::vector<CasellaSottoUnEuro> &caselleSottoUnEuro()
{
    static const std::vector<CasellaSottoUnEuro> caselle = [] {
        std::vector<CasellaSottoUnEuro> v;
        const std::span<const Voce> dd = lavdip::tabellaDD();
        CasellaSottoUnEuro corrente;
        for (size_t i = 0; i < dd.size(); ++i) {
            if (dd[i].tipo == Tipo::SottoUnEuro) {
                corrente.voce = i;
                v.push_back(corrente);
                corrente = {};
            } else if (dd[i].tipo == Tipo::Importo) {
                if (corrente.importi == corrente.importo.size()) {
                    std::move(corrente.importo.begin() + 1, corrente.importo.end(), corrente.importo.begin());
                    --corrente.importi;
                }
                corrente.importo[corrente.importi++] = i;
            }
        }
        return v;
    }();
    return caselle;
}

// Where the key of the walk's row (its CFP, then its SEQ when `colonnaSeq`
// is a column) stands against the list row's: -1 before it, 0 the same key,
// 1 after it, as the table's index orders them (CFP as its bytes with no
// trailing blanks, SEQ as a whole number). 2 when that cannot be told this
// way (a key that is not text, a SEQ that is not a whole number): the row is
// then sought by the engine.
int ordineChiave(const db::Cursor &righe, int colonnaCfp, int colonnaSeq, const std::optional<QByteArrayView> &cfp,
                 const db::Value &seq)
{
    constexpr int kIgnoto = 2;
    const std::optional<QByteArrayView> proprio = righe.textBytes(colonnaCfp);
    if (!proprio || !cfp)
        return kIgnoto;
    const int ordine = compareKeyBytes(*proprio, *cfp);
    if (ordine != 0 || colonnaSeq < 0)
        return ordine;
    const std::optional<std::int64_t> x = righe.integer(colonnaSeq);
    const std::int64_t *y = std::get_if<std::int64_t>(&seq.raw());
    if (!x || !y)
        return kIgnoto;
    return *x < *y ? -1 : *x > *y ? 1 : 0;
}

// The place of the entry of column `colonna` in `voci` (past the end when
// none has it).
size_t voceDellaColonna(std::span<const Voce> voci, const char *colonna)
{
    size_t i = 0;
    while (i < voci.size() && qstrcmp(voci[i].colonna, colonna) != 0)
        ++i;
    return i;
}

// The names LDIP3_n of the third record, formed once.
const QString &nomeLdip3(int n)
{
    static const std::vector<QString> nomi = [] {
        std::vector<QString> v;
        for (int k = 0; k < 128; ++k)
            v.push_back(QStringLiteral("LDIP3_%1").arg(k));
        return v;
    }();
    return nomi.at(size_t(n));
}

// The fields of table `k` (0 PERCETTORI, 1-4 QUADROLDIP1-4) the walk and
// the quadro writers read, in capitals: those of its layout tables, the key
// the walk compares, and what LAVDIPENDENTE1 and 3 read besides.
QSet<QString> campiDellaTabella(int k)
{
    QSet<QString> nomi{QStringLiteral("CFP")};
    const auto aggiungi = [&](std::span<const Voce> voci) {
        for (const Voce &v : voci)
            if (v.campo)
                nomi.insert(QString::fromLatin1(v.campo).toUpper());
    };
    switch (k) {
    case 0:
        aggiungi(lavdip::tabellaDA());
        nomi.insert(QStringLiteral("PERC_11"));
        nomi.insert(QStringLiteral("PERC_13"));
        break;
    case 1:
        aggiungi(lavdip::tabellaDB1());
        nomi.insert(QStringLiteral("CFS"));
        nomi.insert(QStringLiteral("CFD"));
        break;
    case 2:
        aggiungi(lavdip::tabellaDB2());
        break;
    case 3:
        for (const auto tabella : {lavdip::tabellaDCSezione1a(), lavdip::tabellaDCSezione1b(), lavdip::tabellaDCSezione3(),
                                   lavdip::tabellaDCSezione4(), lavdip::tabellaDCInpdap(), lavdip::tabellaDCInail()})
            aggiungi(tabella);
        // Read by number: section 2, the collaboration amounts, the months.
        for (int n = 0; n < 128; ++n)
            nomi.insert(nomeLdip3(n).toUpper());
        break;
    case 4:
        aggiungi(lavdip::tabellaDD());
        break;
    }
    if (k > 0)
        nomi.insert(QStringLiteral("SEQ"));
    return nomi;
}

// The fields of table `k`'s layout tables in capitals, table after table
// in the order the writers ask for them, each entry's field in its place
// (DC's section 2 row after row, as LAVDIPENDENTE reads it).
QStringList campiInOrdineDiScrittura(int k)
{
    QStringList nomi;
    const auto aggiungi = [&](std::span<const Voce> voci) {
        for (const Voce &v : voci)
            if (v.campo)
                nomi << QString::fromLatin1(v.campo).toUpper();
    };
    switch (k) {
    case 0: aggiungi(lavdip::tabellaDA()); break;
    case 1: aggiungi(lavdip::tabellaDB1()); break;
    case 2: aggiungi(lavdip::tabellaDB2()); break;
    case 3:
        aggiungi(lavdip::tabellaDCSezione1a());
        aggiungi(lavdip::tabellaDCSezione1b());
        for (int riga = 0; riga < 4; ++riga)
            for (const lavdip::VoceSezione2 &v : lavdip::tabellaDCSezione2())
                nomi << nomeLdip3(v.primoCampo + 9 * riga).toUpper();
        for (const auto tabella : {lavdip::tabellaDCSezione3(), lavdip::tabellaDCSezione4(), lavdip::tabellaDCInpdap(),
                                   lavdip::tabellaDCInail()})
            aggiungi(tabella);
        break;
    case 4: aggiungi(lavdip::tabellaDD()); break;
    }
    return nomi;
}

// The selection list of the fields of `tutte` (KV_TROVATA, then the table's
// fields as r.*) that the writers of table `k` read: first those of its
// layout tables in the order the writers ask for them, each once, so that
// one layout table's fields mostly stand side by side in the row read (what
// they hold is then taken as it stands, Letture::Piano); then the others in
// the table's order. Ahead of them all, the one of them stored last in the
// table's rows (outside the key, which the engine reads from its index),
// once more under a name of its own: the engine then reads the row's list
// of stored values once, not a little more at every field.
QString campiLetti(const db::Cursor &tutte, int k)
{
    const QSet<QString> letti = campiDellaTabella(k);
    static const QSet<QString> chiave{QStringLiteral("CODAZI"), QStringLiteral("CFD"), QStringLiteral("CFS"),
                                      QStringLiteral("CFP"), QStringLiteral("SEQ")};
    QHash<QString, QString> perNome;   // in capitals, as the archive names it
    QStringList restanti, colonne, fuoriChiave;
    for (int i = 1; i < tutte.columnCount(); ++i) {
        const QString nome = tutte.columnName(i);
        colonne << nome;
        const QString maiuscolo = nome.toUpper();
        if (!letti.contains(maiuscolo) || perNome.contains(maiuscolo))
            continue;
        perNome.insert(maiuscolo, nome);
        restanti << maiuscolo;
        if (!chiave.contains(maiuscolo))
            fuoriChiave << nome;
    }
    const QString ultimo = scrittura::ultimoCampoLetto(colonne, fuoriChiave);
    QStringList ordine;
    QSet<QString> messi;
    for (const QStringList &gruppo : {campiInOrdineDiScrittura(k), restanti})
        for (const QString &maiuscolo : gruppo)
            if (perNome.contains(maiuscolo) && !messi.contains(maiuscolo)) {
                messi.insert(maiuscolo);
                ordine << maiuscolo;
            }
    QString elenco;
    if (!ultimo.isEmpty())
        elenco = QLatin1String("r.") + ultimo + QLatin1String(" AS KV_ULTIMO_LETTO");
    for (const QString &maiuscolo : ordine) {
        if (!elenco.isEmpty())
            elenco += QLatin1String(", ");
        elenco += QLatin1String("r.") + db::quoted(perNome.value(maiuscolo));
    }
    // A table with none of them keeps its row id alone.
    return elenco.isEmpty() ? QStringLiteral("r.rowid") : elenco;
}

} // namespace

db::Value ScrittoreLavoroDipendente::Riga::valore(int indice, const QString &nome) const
{
    if (indice < 0 || indice >= m_righe->columnCount())
        mancante(nome);
    return m_righe->field(indice);
}

void ScrittoreLavoroDipendente::Riga::mancante(const QString &nome) const
{
    throw db::DbError(db::ErrNoSuchField, QStringLiteral("Campo %1 non trovato nella tabella %2").arg(nome, *m_tabella));
}

std::optional<QByteArrayView> ScrittoreLavoroDipendente::Riga::asciiSenzaSpazi(const CampoVoce &campo) const
{
    if (campo.indice < 0 || campo.indice >= m_righe->columnCount())
        mancante(campo.nome);
    const std::optional<QByteArrayView> b = m_righe->textBytes(campo.indice);
    if (!b)
        return std::nullopt;
    for (const char ch : *b)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return std::nullopt;
    // Blanks only: the same as trimBlanks of the text.
    return trimBlankBytes(*b);
}

db::Value ScrittoreLavoroDipendente::Riga::operator[](const QString &nome) const
{
    return valore(m_righe->columnIndex(nome), nome);
}

const ScrittoreLavoroDipendente::Riga &ScrittoreLavoroDipendente::riga(int k) const
{
    static const char *const nomi[] = {"PERCETTORI", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"};
    if (!m_righe[size_t(k)])
        throw db::DbError(db::ErrNoCurrentRecord,
                          QStringLiteral("Nessun record corrente nella tabella %1").arg(QString::fromLatin1(nomi[k])));
    return *m_righe[size_t(k)];
}

QString ScrittoreLavoroDipendente::testoErrore(int parte)
{
    if (parte == 4)
        return QStringLiteral("Creazione lavoro dipendente parte 4 -  Trevalon servizi");
    return QStringLiteral("Creazione lavoro dipendente parte %1 - Contattare Trevalon servizi").arg(parte);
}

struct ScrittoreLavoroDipendente::Tabella {
    QString nome;
    // The rows of the list's current company (PERCETTORI) or company and
    // agent (QUADROLDIP1 to 4) in the order of the table's key, walked beside
    // the list; and the one row of a list row's whole key, sought when the
    // walk has not got it.
    std::unique_ptr<db::Cursor> righe;
    std::unique_ptr<db::Cursor> ricerca;
    // Where the key's CFP and SEQ stand in both (-1: SEQ not compared).
    int colonnaCfp = -1;
    int colonnaSeq = -1;
    // Whether the walk of `righe` stands on a row.
    bool suRiga = false;
    // The columns the run's comparison forms a certification's elements
    // from, in `righe` and in `ricerca` (RiscontroArchivio::rigaG).
    RiscontroArchivio::ColonneG riscontroRighe, riscontroRicerca;
    // What each column of the row found holds, told once for the row: the
    // writers and the comparison both look at nearly every field.
    std::vector<db::Cursor::Content> contenuti;
    // A field of the selection by its name, with the column code of its element.
    CampoVoce campo(const QString &nomeCampo, const QString &colonna) const
    {
        return {nomeCampo, colonna, righe->columnIndex(nomeCampo),
                nomeCampo.isEmpty() ? nullptr : campoDaControllare(nomeCampo)};
    }
};

struct ScrittoreLavoroDipendente::Letture {
    const db::Database *db = nullptr;
    // The list in its order, with its keys.
    std::unique_ptr<db::Cursor> lista;
    std::array<Tabella, 5> tabelle;
    // The fields LAVDIPENDENTE3 reads by number: resolved once, as the walk
    // reads them for every certification.
    std::array<CampoVoce, 128> ldip3;
    // The fields every certification reads outside the layout tables: the
    // payee's CFP, whether it was found and its PERC_11; the record's CFS
    // and CFD; the listed company code.
    CampoVoce cfp, trovata, perc11, perc13, cfs, cfd, codazi;
    // The fields of each layout table in its table's selection, entry by
    // entry, likewise resolved once: a certification writes hundreds.
    struct Piano {
        const Voce *voci;
        int tabella;
        std::vector<CampoVoce> campi;
        // Their columns (a field the selection lacks is read as column 0
        // and told Other, so that reading it names it), and what each
        // holds in the current row.
        std::vector<int> colonne;
        int massima = -1;   // the greatest of them
        std::vector<qsizetype> mancanti;
        std::vector<db::Cursor::Content> contenuti;
        // What the number 0 does for each entry's kind (Campi).
        std::vector<unsigned char> zeroScritto, zeroAzzera;
        // The first of the columns when they follow one another, one an
        // entry, all of them in the selection (-1 otherwise): what they hold
        // is then read where the row's contents stand, not copied.
        int contigua = -1;
        // `tipi`: the kind of each entry.
        void risolto(const std::vector<Tipo> &tipi)
        {
            bool diSeguito = !campi.empty();
            for (qsizetype i = 0; i < qsizetype(campi.size()); ++i) {
                diSeguito = diSeguito && campi[size_t(i)].indice == campi.front().indice + int(i);
                colonne.push_back(std::max(campi[size_t(i)].indice, 0));
                massima = std::max(massima, colonne.back());
                // An entry with no field (a box below one euro) likewise:
                // visited in its place, never read.
                if (campi[size_t(i)].indice < 0 || campi[size_t(i)].nome.isEmpty())
                    mancanti.push_back(i);
                const lavdip::Zero z = lavdip::zeroDi(tipi[size_t(i)]);
                zeroScritto.push_back(z == lavdip::Zero::Scritto);
                zeroAzzera.push_back(z == lavdip::Zero::PassatoAzzerando);
            }
            contenuti.resize(campi.size());
            if (diSeguito && mancanti.empty() && campi.front().indice >= 0)
                contigua = campi.front().indice;
        }
        const db::Cursor::Content *leggi(const Riga &riga)
        {
            if (contigua >= 0)
                if (const db::Cursor::Content *tutti = riga.contenutiDellaRiga(massima))
                    return tutti + contigua;
            riga.contenuti(colonne, contenuti.data(), massima);
            for (const qsizetype i : mancanti)
                contenuti[size_t(i)] = db::Cursor::Content::Other;
            return contenuti.data();
        }
    };
    std::vector<Piano> piani;
    // The place in `piani` after the one campi() last gave.
    size_t prossimo = 0;
    // The fields of DC section 2, row after row, each under its element's
    // column.
    Piano sezione2Piano{nullptr, 3, {}, {}, -1, {}, {}, {}, {}, -1};
};

const ScrittoreLavoroDipendente::Letture &ScrittoreLavoroDipendente::letture() const
{
    if (!m_letture)
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("Nessuna lettura delle certificazioni in corso"));
    return *m_letture;
}

ScrittoreLavoroDipendente::Campi ScrittoreLavoroDipendente::campi(std::span<const Voce> voci, int k)
{
    // Asked ten times a certification for the same few tables: the lookup
    // kept short, the table met for the first time resolved out of line.
    if (!m_letture || size_t(k) >= m_righe.size() || !m_righe[size_t(k)]) [[unlikely]] {
        letture();
        riga(k);
    }
    const Riga &r = *m_righe[size_t(k)];
    // The writers ask for the tables in the order they were first met: the
    // one after the last asked for is tried first.
    std::vector<Letture::Piano> &piani = m_letture->piani;
    size_t i = m_letture->prossimo;
    if (i >= piani.size() || piani[i].voci != voci.data() || piani[i].tabella != k) {
        i = 0;
        while (i < piani.size() && (piani[i].voci != voci.data() || piani[i].tabella != k))
            ++i;
        if (i == piani.size()) [[unlikely]]
            i = nuovoPiano(voci, k);
    }
    m_letture->prossimo = i + 1;
    Letture::Piano &p = piani[i];
    return {p.campi.data(), p.leggi(r), p.zeroScritto.data(), p.zeroAzzera.data()};
}

[[gnu::noinline]] size_t ScrittoreLavoroDipendente::nuovoPiano(std::span<const Voce> voci, int k)
{
    Letture::Piano p{voci.data(), k, {}, {}, -1, {}, {}, {}, {}, -1};
    const Tabella &t = m_letture->tabelle[size_t(k)];
    std::vector<Tipo> tipi;
    for (const Voce &v : voci) {
        p.campi.push_back(t.campo(QString::fromLatin1(v.campo), colonnaDi(v.colonna)));
        tipi.push_back(v.tipo);
    }
    p.risolto(tipi);
    m_letture->piani.push_back(std::move(p));
    return m_letture->piani.size() - 1;
}

// The work list's statement, prepared at the run's first declaration.
ScrittoreLavoroDipendente::ScrittoreLavoroDipendente() = default;
ScrittoreLavoroDipendente::~ScrittoreLavoroDipendente() = default;

// ---- the work list -----------------------------------------------------------

void ScrittoreLavoroDipendente::ESTRAILAVDIP(Codificatore &c)
{
    db::Database &db = archivioDi(c).db();
    const StatoInvio &s = c.stato();
    const QString codazi = s.AziendaCorrente;
    const QString cfd = s.DichiaranteCorrente;

    db::Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    // The certifications of one company's payees other than heirs, stored
    // by the engine as it reads them: each payee's own (ascending SEQ)
    // followed by those of its heirs in ascending CFP, payees in ascending
    // CFP. "e" marks an heir as "E" does; a Null type is neither, and its
    // certifications are left for the guard below to name, as are an
    // heir's whose deceased (PERC_13) is no payee of the company other
    // than an heir. Payees sort by their codes as the file shows them
    // (capitals, no blanks at either end), then as the fields' collation
    // has them (trailing blanks do not count): an heir sorts under its
    // deceased's code as PERC_13 holds it. The company's payees are read once, heirs
    // and others alike. The rows are stored in that order, so their
    // storing order is the list's, and numbered in it once all are stored
    // (numeraEControllaLista). A mark of blanks or none is stored as "N". The
    // selection reads only the archive's tables, never the list.
    // Prepared once per run, when a list first needs it: the run's encoder
    // belongs to one archive handle. The company's certifications are those
    // filed under its code as every program takes them
    // (shared/appartenenza.h: an empty CFS names the company of the code),
    // ?4 the declarant's code.
    static const QString kElenca =
        QStringLiteral(
            "INSERT INTO TABAPPOSTAMPA (ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, stampato) "
            "SELECT NULL, q.CODAZI, q.CFD, q.CFS, q.CFP, q.SEQ, "
            "CASE WHEN q.LDIP1_57 IS NULL OR TRIM(q.LDIP1_57, ' ') = '' THEN 'N' ELSE q.LDIP1_57 END FROM ("
            "SELECT CASE WHEN UPPER(TRIM(e.PERC_11)) = 'E' THEN e.PERC_13 ELSE e.CFP END AS PERCIPIENTE, "
            "UPPER(TRIM(e.PERC_11)) = 'E' AS EREDE, e.CFP AS CHI FROM PERCETTORI e "
            "WHERE e.CODAZI = ?1 AND (UPPER(TRIM(e.PERC_11)) <> 'E' OR (UPPER(TRIM(e.PERC_11)) = 'E' AND "
            "EXISTS (SELECT 1 FROM PERCETTORI p WHERE p.CODAZI = ?1 AND p.CFP = e.PERC_13 "
            "AND UPPER(TRIM(p.PERC_11)) <> 'E')))) l "
            "JOIN (") +
        righeDellaDitta(QStringLiteral("QUADROLDIP1"), QStringLiteral("CODAZI, CFD, CFS, CFP, SEQ, LDIP1_57"), QString()) +
        QStringLiteral(") q ON q.CODAZI = ?1 AND q.CFP = l.CHI ORDER BY ") +
        ordineDelFile(QStringLiteral("l.PERCIPIENTE")) + QStringLiteral(" COLLATE RTRIM, l.EREDE, ") +
        ordineDelFile(QStringLiteral("l.CHI")) + QStringLiteral(" COLLATE RTRIM, q.SEQ");

    // The same list when no certification is an heir's: the company's
    // certifications of payees other than heirs in the order of the
    // table's key (CFP, then SEQ, as the list has them), read with no
    // sorting. Tried first; when the list it makes leaves a certification
    // of the declaration out (an heir's, or one the guard below names), or
    // holds a code the file shows otherwise than the key orders it, the
    // list is made again by the statement above, so the list is always
    // that statement's. The company's payees other than heirs are
    // gathered once, into a list each certification's payee is looked up
    // in, rather than sought in the payee table's key row by row; the "+"
    // keeps the engine walking the certifications' key, in the list's
    // order, rather than seeking each gathered payee in it. The mark and
    // the type are told by comparisons first, as each trim and case change
    // forms a new text: a text mark equal to '' under RTRIM is blanks
    // alone, and a text type from '!' up under RTRIM (its first character
    // no blank) trims to "E" only when it equals "E" or "e" under RTRIM.
    // Only a blob is from x'' up: a blob, a Null or a type starting with a
    // blank takes the trim, as in the statement above. Before those, the
    // common values are told by plain byte comparisons, which call no
    // collation: a text mark from '!' up starts with no blank and stands as
    // it is, and a text type from '!' up to before 'E' ("C", "D") starts
    // with neither a blank nor an "E" of either case, so it is no heir's.
    // kv_oltre counts the rows stored with a field that may be longer than
    // the list's (?4 to ?8 its widths): when it counts none, the list's
    // check is passed over, as it would find none. Given the payee code
    // last, it also counts the codes the list's order would not take as
    // they stand: none counted, the list need not be read again to know.
    db::Statement &elencaSenzaEredi = c.istruzione(QStringLiteral(
        "INSERT INTO TABAPPOSTAMPA (ncomunicaz, CODAZI, CFD, CFS, CFP, SEQ, stampato) "
        "SELECT NULL, q.CODAZI, q.CFD, q.CFS, q.CFP, q.SEQ, "
        "CASE WHEN q.LDIP1_57 >= '!' COLLATE BINARY AND q.LDIP1_57 < x'' THEN q.LDIP1_57 "
        "WHEN q.LDIP1_57 IS NULL OR q.LDIP1_57 = '' COLLATE RTRIM OR (q.LDIP1_57 >= x'' AND TRIM(q.LDIP1_57, ' ') = '') "
        "THEN 'N' ELSE q.LDIP1_57 END "
        "FROM QUADROLDIP1 q WHERE q.CODAZI = ?1 AND q.CFD = ?2 AND q.CFS = ?3 AND +q.CFP IN (SELECT p.CFP FROM "
        "PERCETTORI p WHERE p.CODAZI = ?1 AND CASE WHEN p.PERC_11 >= '!' COLLATE BINARY AND p.PERC_11 < 'E' COLLATE BINARY "
        "THEN 1 WHEN p.PERC_11 >= '!' COLLATE RTRIM AND p.PERC_11 < x'' AND "
        "p.PERC_11 <> 'E' COLLATE RTRIM AND p.PERC_11 <> 'e' COLLATE RTRIM THEN 1 ELSE UPPER(TRIM(p.PERC_11)) <> 'E' END) "
        "AND kv_oltre(q.CODAZI, ?4, q.CFD, ?5, q.CFS, ?6, q.CFP, ?7, q.LDIP1_57, ?8, q.CFP) "
        "ORDER BY q.CFP, q.SEQ"));

    // Each payee's certifications of one company are consecutive in the
    // list: the modules the walk opens at each change of company or payee
    // are the (company, payee) pairs record B counts.
    bool codiciFuoriForma = false;
    const bool forseOltre = c.elencaPerAgenti(elencaSenzaEredi, codazi, cfd, true, &codiciFuoriForma);
    std::optional<CertificazioneEsclusa> fuori =
        certificazioneFuoriLista(db, QStringLiteral("QUADROLDIP1"), codazi, cfd);
    const bool daRifare = fuori || codiciFuoriForma;
    if (daRifare)
        elencaOgniDitta(c, db, c.istruzione(kElenca), codazi, cfd);
    numeraEControllaLista(c, daRifare || forseOltre);
    // Twin codes are in a list made again: one of them is no code in capitals.
    if (daRifare)
        controllaCodiciDoppi(c, QStringLiteral("anagrafica dei percipienti della ditta"));
    // Every certification of the declaration must be in the list: record B
    // counts them all. The first one left out stops the run, naming why.
    // (A list none is left out of is the same list whichever statement
    // made it: asked again only of the second.)
    if (fuori)
        fuori = certificazioneFuoriLista(db, QStringLiteral("QUADROLDIP1"), codazi, cfd);
    if (fuori)
        certificazioneEsclusa(db, QStringLiteral("QUADROLDIP1"), codazi, cfd, *fuori);
    t.commit();
}

// ---- the driver ----------------------------------------------------------------

namespace {

// The row id each table's selection reads first (KV_TROVATA).
const ScrittoreLavoroDipendente::CampoVoce kTrovata{QStringLiteral("KV_TROVATA"), QString(), 0, nullptr};

} // namespace

// The boxes the file carries once for the payee, with its first
// certification: a later certification holding another value there would
// lose it in silence. Read by row id, for the payee's later certifications
// only (most payees have one).
void ScrittoreLavoroDipendente::controllaUnaVoltaPerPercipiente(Codificatore &c, const QString &azienda)
{
    const std::array<db::Value, 2> dopo{riga(1)[kTrovata], riga(4)[kTrovata]};
    std::array<QHash<QString, db::Value>, 2> valori[2];
    for (int k = 0; k < 2; ++k) {
        const QString tabella = k == 0 ? QStringLiteral("QUADROLDIP1") : QStringLiteral("QUADROLDIP4");
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(tabella);
        for (int quale = 0; quale < 2; ++quale) {
            db::Cursor &r = c.selezione(sql, {quale == 0 ? m_primaCertificazione[size_t(k)] : dopo[size_t(k)]});
            const FermaSelezione fine{r};
            if (!r.next())
                continue;
            for (int i = 0; i < r.columnCount(); ++i)
                valori[quale][size_t(k)].insert(r.columnName(i).toUpper(), r.field(i));
        }
    }
    const auto di = [&](int quale) {
        return [&valori, quale](const QString &nome) {
            return valori[quale][nome.startsWith(QLatin1String("LDIP4_")) ? 1 : 0].value(nome.toUpper());
        };
    };
    const QStringList diversi = campiDiversiDallaPrima(di(0), di(1));
    if (diversi.isEmpty())
        return;
    const StatoInvio &s = c.stato();
    const QString ditta = azienda.section(QLatin1Char('|'), 0, 0);
    throw ErroreCodifica(ErrValoreNonAmmesso,
                         messaggioCampiDiversi(s.PercipienteCorrente,
                                               QStringLiteral("certificazioni numero 1 e %1 della ditta %2").arg(NCERTPERC + 1).arg(ditta),
                                               diversi),
                         diversi.join(QStringLiteral(", ")));
}

void ScrittoreLavoroDipendente::LAVDIPENDENTE(Codificatore &c)
{
    Archivio &a = archivioDi(c);
    db::Database &db = a.db();
    StatoInvio &s = c.stato();
    s.SenzaPercipiente = 0;
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("G");
    s.PercipienteCorrente.clear();
    s.UltimoCfs.clear();
    m_accettati = std::make_unique<scrittura::Accettati>();

    // The payee and the four records of every listed certification, found
    // as an equality seek on their keys finds them (trailing blanks do not
    // count), in the order of the list (its rows are numbered as they are
    // stored, so storing order is that order). The selections are prepared
    // once per run and per archive.
    if (!m_letture || m_letture->db != &db || !m_letture->lista || !m_letture->lista->isOpen() ||
        !std::all_of(m_letture->tabelle.begin(), m_letture->tabelle.end(), [](const Tabella &t) {
            return t.righe && t.righe->isOpen() && t.ricerca && t.ricerca->isOpen();
        }))
        m_letture.reset();
    // The rows point into the selections: none is kept after the walk, and a
    // walk that fails lets the archive go.
    struct Pulizia {
        std::array<std::optional<Riga>, 5> &righe;
        Letture *letture = nullptr;
        ~Pulizia()
        {
            for (auto &r : righe)
                r.reset();
            if (!letture)
                return;
            if (letture->lista)
                letture->lista->stop();
            for (Tabella &t : letture->tabelle) {
                t.suRiga = false;
                for (db::Cursor *k : {t.righe.get(), t.ricerca.get()})
                    if (k)
                        k->stop();
            }
        }
    } pulizia{m_righe};
    if (m_letture) {
        m_letture->lista->rerun();
    } else {
        auto letture = std::make_unique<Letture>();
        letture->db = &db;
        letture->lista = db.openCursor(QStringLiteral("SELECT rowid AS KV_LISTA, CODAZI AS KV_CODAZI, CFD AS KV_CFD, "
                                                      "CFS AS KV_CFS, CFP AS KV_CFP, SEQ AS KV_SEQ "
                                                      "FROM TABAPPOSTAMPA ORDER BY rowid"));
        for (int k = 0; k < 5; ++k) {
            Tabella &t = letture->tabelle[size_t(k)];
            const QString nome = k == 0 ? QStringLiteral("PERCETTORI") : QStringLiteral("QUADROLDIP%1").arg(k);
            t.nome = nome;
            // The list row's company (and declarant and agent), then its
            // whole key, compared as the fields have them: the same
            // comparisons of the list's own fields whichever way a row is found.
            const QString gruppo = k == 0 ? QStringLiteral("r.CODAZI = t.CODAZI")
                                          : QStringLiteral("r.CODAZI = t.CODAZI AND r.CFD = t.CFD AND r.CFS = t.CFS");
            const QString chiave = k == 0 ? QStringLiteral(" AND r.CFP = t.CFP")
                                          : QStringLiteral(" AND r.CFP = t.CFP AND r.SEQ = t.SEQ");
            const QString da = QStringLiteral("SELECT r.rowid AS KV_TROVATA, %3 FROM TABAPPOSTAMPA t JOIN %1 r ON %2");
            const QString ordine = QStringLiteral(" WHERE t.rowid = ?1 ORDER BY r.CFP") +
                                   (k == 0 ? QString() : QStringLiteral(", r.SEQ"));
            // The table's fields as the archive has them, then only those the
            // writers read: the engine hands over every field selected, and a
            // certification's rows are wide.
            t.righe = db.openCursor(da.arg(nome, gruppo, QStringLiteral("r.*")) + ordine, {db::Value(std::int64_t(0))});
            t.righe->stop();
            const QString letti = campiLetti(*t.righe, k);
            t.righe = db.openCursor(da.arg(nome, gruppo, letti) + ordine, {db::Value(std::int64_t(0))});
            // A row sought by itself is found with a CFS of none too (an
            // earlier release left it so), which the walk's equality passes by.
            QString gruppoRicerca = gruppo;
            gruppoRicerca.replace(QStringLiteral("r.CFS = t.CFS"), QStringLiteral("r.CFS IS t.CFS"));
            t.ricerca = db.openCursor(da.arg(nome, gruppoRicerca, letti) + chiave + QStringLiteral(" WHERE t.rowid = ?1"),
                                      {db::Value(std::int64_t(0))});
            t.righe->stop();
            t.ricerca->stop();
            t.colonnaCfp = t.righe->columnIndex(QStringLiteral("CFP"));
            t.colonnaSeq = k == 0 ? -1 : t.righe->columnIndex(QStringLiteral("SEQ"));
            t.riscontroRighe = RiscontroArchivio::colonneDelCursoreG(k, *t.righe);
            t.riscontroRicerca = RiscontroArchivio::colonneDelCursoreG(k, *t.ricerca);
            // Both selections read the same fields; the row found by
            // either has its every field told into `contenuti`.
            t.contenuti.resize(size_t(std::max(t.righe->columnCount(), t.ricerca->columnCount())));
        }
        const Tabella &percettori = letture->tabelle[0];
        letture->cfp = percettori.campo(QStringLiteral("CFP"), QString());
        letture->trovata = percettori.campo(QStringLiteral("KV_TROVATA"), QString());
        letture->perc11 = percettori.campo(QStringLiteral("PERC_11"), QString());
        letture->perc13 = percettori.campo(QStringLiteral("PERC_13"), QString());
        letture->cfs = letture->tabelle[1].campo(QStringLiteral("CFS"), QString());
        letture->cfd = letture->tabelle[1].campo(QStringLiteral("CFD"), QString());
        const Tabella &ldip3 = letture->tabelle[3];
        for (int n = 0; n < int(letture->ldip3.size()); ++n)
            letture->ldip3[size_t(n)] = ldip3.campo(nomeLdip3(n), QString());
        std::vector<Tipo> tipiSezione2;
        for (int k = 1; k <= 4; ++k)
            for (const lavdip::VoceSezione2 &v : lavdip::tabellaDCSezione2()) {
                letture->sezione2Piano.campi.push_back(
                    ldip3.campo(nomeLdip3(v.primoCampo + 9 * (k - 1)), QString::number(v.colonna)));
                tipiSezione2.push_back(v.tipo);
            }
        letture->sezione2Piano.risolto(tipiSezione2);
        m_letture = std::move(letture);
    }
    pulizia.letture = m_letture.get();
    std::array<Tabella, 5> &tabelle = m_letture->tabelle;
    db::Cursor &lista = *m_letture->lista;
    enum { L_RIGA, L_CODAZI, L_CFD, L_CFS, L_CFP, L_SEQ };

    s.NumeroModulo = 0;
    NCERTPERC = 0;
    s.RigoCorrente = 0;
    RIGODB1 = RIGODB2 = RIGODB3 = RIGODB4 = 0;
    RIGODC = 0;
    bool gruppoAperto = false;
    QString aziendaModulo;
    // The company, declarant and agent of the list row each table's walk
    // started from.
    std::array<db::Value, 3> gruppoPercettori, gruppoQuadri;
    bool primaRigaLista = true;
    // The texts of each list row and payee read into rooms kept from row to
    // row; the module's company key formed in one and swapped with the
    // module's own when a module opens.
    std::array<QString, 3> stanzeGruppo;
    QString stanzaCfp, stanzaCfs, aziendaRiga;
    const auto testoDi = [](const db::Value &v, QString &altro) -> QStringView {
        if (const QString *t = std::get_if<QString>(&v.raw()))
            return *t;
        altro = v.toText();
        return altro;
    };

    while (lista.next()) {
        const std::optional<std::int64_t> numeroRiga = lista.integer(L_RIGA);
        const std::int64_t rigaLista = numeroRiga ? *numeroRiga : lista.field(L_RIGA).toInt();
        const std::array<db::Value, 3> gruppo{lista.field(L_CODAZI, stanzeGruppo[0]),
                                              lista.field(L_CFD, stanzeGruppo[1]),
                                              lista.field(L_CFS, stanzeGruppo[2])};
        const db::Value &codaziLista = gruppo[0];
        const bool nuovoPercettori = primaRigaLista || !(gruppo[0] == gruppoPercettori[0]);
        const bool nuovoQuadri = primaRigaLista || !(gruppo == gruppoQuadri);
        primaRigaLista = false;
        // Kept only when it changes: an equal group compares the same.
        if (nuovoPercettori)
            gruppoPercettori = gruppo;
        if (nuovoQuadri)
            gruppoQuadri = gruppo;
        const std::optional<QByteArrayView> cfpLista = lista.textBytes(L_CFP);
        const db::Value seqLista = lista.field(L_SEQ);
        bool trovate = true;
        std::optional<std::int64_t> certificazione;
        for (int k = 0; k < 5; ++k) {
            Tabella &t = tabelle[size_t(k)];
            // A list row of another company (or agent) starts the table's
            // walk again from it.
            if (k == 0 ? nuovoPercettori : nuovoQuadri) {
                t.righe->rerun({db::Value(rigaLista)});
                t.suRiga = t.righe->next();
            }
            // The walk goes past the rows before the list row's key; the row
            // it then stands on is the certification's when its key is the
            // same to the byte but for trailing blanks. Any other key (a
            // list out of the table's order, a number kept as text) is
            // sought by the engine itself.
            const db::Cursor *trovata = nullptr;
            while (t.suRiga) {
                const int ordine = ordineChiave(*t.righe, t.colonnaCfp, t.colonnaSeq, cfpLista, seqLista);
                if (ordine < 0) {
                    t.suRiga = t.righe->next();
                    continue;
                }
                if (ordine == 0)
                    trovata = t.righe.get();
                break;
            }
            if (!trovata) {
                t.ricerca->rerun({db::Value(rigaLista)});
                if (t.ricerca->next())
                    trovata = t.ricerca.get();
            }
            trovate = trovate && trovata;
            if (trovata) {
                trovata->contents(t.contenuti.data());
                // The comparison takes the row as read here, not reading it
                // again, under the row id of the certification's first record
                // (the row id, KV_TROVATA, leads every selection).
                if (k == 1)
                    certificazione = trovata->integer(0);
                // The payee's registry row, under its own row id.
                if (k == 0 && c.riscontro())
                    if (const std::optional<std::int64_t> registro = trovata->integer(0))
                        c.riscontro()->rigaG(0, *trovata, trovata == t.righe.get() ? t.riscontroRighe : t.riscontroRicerca,
                                             t.contenuti.data(), *registro);
                if (k > 0 && certificazione && c.riscontro())
                    c.riscontro()->rigaG(k, *trovata, trovata == t.righe.get() ? t.riscontroRighe : t.riscontroRicerca,
                                         t.contenuti.data(), *certificazione);
                m_righe[size_t(k)].emplace(*trovata, t.nome, t.contenuti.data());
            }
            else
                m_righe[size_t(k)].reset();
        }
        if (!trovate)
            certificazioneIncompleta(codaziLista.toText(), lista.field(L_CFD).toText(), lista.field(L_CFP).toText(),
                                     seqLista.toText(), QStringLiteral("la riga del percipiente o di uno dei suoi quadri"));
        QString altroCfp, altroCodazi, altroCfs;
        const db::Value cfpRiga = riga(0)(m_letture->cfp, stanzaCfp);
        const QStringView cfpPercipiente = testoDi(cfpRiga, altroCfp);
        // Each payee of each company is a module of its own, as record B
        // counts them, also when the list puts a company's last payee beside
        // the next company's first.
        const db::Value cfsRiga = riga(1)(m_letture->cfs, stanzaCfs);
        const QStringView codaziRiga = trimBlanks(testoDi(codaziLista, altroCodazi));
        QStringView cfsDitta = trimBlanks(testoDi(cfsRiga, altroCfs));
        // A certification filed with an empty CFS goes under the company of
        // its code, as its list took it.
        m_cfsDitta.reset();
        if (scrittura::cfsDellaDittaDaCercare(s, codaziRiga, cfsDitta)) {
            m_cfsDitta = scrittura::cfsDellaDitta(c, codaziRiga, cfsDitta);
            m_agenteDitta = codaziRiga != trimBlanks(QStringView(s.AziendaCorrente)) ||
                            *m_cfsDitta != trimBlanks(QStringView(s.DichiaranteCorrente));
            cfsDitta = *m_cfsDitta;
        }
        aziendaRiga.resize(0);
        aziendaRiga += codaziRiga;
        aziendaRiga += QLatin1Char('|');
        aziendaRiga += cfsDitta;
        if (!gruppoAperto || trimBlanks(cfpPercipiente) != trimBlanks(QStringView(s.PercipienteCorrente)) ||
            aziendaRiga != aziendaModulo) {
            std::swap(aziendaModulo, aziendaRiga);
            // Copied into the payee's own room: sharing the row's would
            // make the next row's take new room.
            s.PercipienteCorrente.resize(0);
            s.PercipienteCorrente += cfpPercipiente;
            ++s.NumeroModulo;
            NCERTPERC = s.RigoCorrente = RIGODB1 = RIGODB2 = RIGODB3 = RIGODB4 = RIGODC = 1;
            // The first group replaces the current record; every later one
            // stores the group before it.
            if (s.NumeroModulo > 1)
                c.CHIUDIRECORD();
            else
                c.NUOVORECORD();
            gruppoAperto = true;
            m_primaCertificazione = {riga(1)[kTrovata], riga(4)[kTrovata]};
        } else {
            controllaUnaVoltaPerPercipiente(c, aziendaModulo);
            ++NCERTPERC;
            ++s.RigoCorrente;
            ++RIGODB1;
            ++RIGODB2;
            ++RIGODB3;
            ++RIGODB4;
            ++RIGODC;
        }
        LAVDIPENDENTE1(c);
        LAVDIPENDENTE2(c);
        LAVDIPENDENTE3(c);
        if (s.RigoCorrente == 1)
            LAVDIPENDENTE4(c);
    }
    lista.stop();
    for (Tabella &t : tabelle) {
        t.righe->stop();
        t.ricerca->stop();
    }
    c.CHIUDIRECORD();
}

void ScrittoreLavoroDipendente::fineGenerazione()
{
    for (auto &r : m_righe)
        r.reset();
    m_letture.reset();
}

// ---- quadri DA and DB from the first record --------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE1(Codificatore &c)
{
    CampoCorrente campo;
    protetto(1, c, campo, [&] {
        StatoInvio &s = c.stato();
        const Riga &r1 = riga(1);
        const Riga &rp = riga(0);
        const Letture &l = letture();
        const bool trovato = !rp[l.trovata].isNull();

        s.QuadroCorrente = QStringLiteral("DA");
        // A linked agent's code, once before its first certification.
        campo = {QStringLiteral("CFS"), s.QuadroCorrente, 0, QStringLiteral("0")};
        // ASCII codes (all of them, as a rule) compared as their bytes; any
        // other value as its text.
        const std::optional<QByteArrayView> cfsAscii = r1.asciiSenzaSpazi(l.cfs);
        const std::optional<QByteArrayView> cfdAscii = cfsAscii ? r1.asciiSenzaSpazi(l.cfd) : std::nullopt;
        const bool agenteCollegato = m_cfsDitta               ? m_agenteDitta
                                     : cfsAscii && cfdAscii ? *cfsAscii != *cfdAscii
                                                            : trimBlanks(r1[l.cfs].toText()) != trimBlanks(r1[l.cfd].toText());
        if (agenteCollegato) {
            const QString cfs = m_cfsDitta ? *m_cfsDitta : trimBlanks(r1[l.cfs].toText());
            controllaFormaCodice(cfs, QStringLiteral("della ditta collegata"), QStringLiteral("DA000000"));
            const QString codice = cfs.leftJustified(16, QLatin1Char(' '), true);
            if (codice != s.UltimoCfs) {
                QString v = codice;
                c.CAMPOTESTOFISSO(0, QStringLiteral("0"), v);
                s.UltimoCfs = codice;
            }
        }
        const auto tipoErede = [&] {
            if (const std::optional<QByteArrayView> tipo = rp.asciiSenzaSpazi(l.perc11))
                return *tipo == "E" || *tipo == "e";
            return trimBlanks(rp[l.perc11].toText()).toUpper() == QLatin1String("E");
        };
        const bool erede = trovato && tipoErede();
        m_erede = erede;
        // The payee's type decides how its certification is written: one
        // outside the box's list (an employee, an heir, ...) is refused, not
        // written as an employee.
        if (trovato && NCERTPERC == 1) {
            static const Campo *const voce = campoDellArchivio(QStringLiteral("PERCETTORI"), QStringLiteral("PERC_11"));
            // Stored in small letters as in capitals: the box shows capitals.
            // An ASCII type (as nearly all are) is told from its bytes, with
            // no text formed.
            const auto ammesso = [&] {
                if (const std::optional<QByteArrayView> b = rp.asciiSenzaSpazi(l.perc11); b && b->size() <= 1) {
                    const char c = b->isEmpty() ? ' ' : b->front();
                    const QChar ch = QLatin1Char(c >= 'a' && c <= 'z' ? char(c - 0x20) : c);
                    return codiceAmmesso(b->isEmpty() ? QStringView() : QStringView(&ch, 1), voce->caratteri);
                }
                return codiceAmmesso(trimBlanks(rp[l.perc11].toText()).toUpper(), voce->caratteri);
            };
            if (voce && !ammesso()) {
                const QString tipo = trimBlanks(rp[l.perc11].toText()).toUpper();
                QString ammessi;
                for (QChar ch : voce->caratteri.toUpper())
                    if (ch != QLatin1Char(' ') && !ammessi.contains(ch))
                        ammessi += ch;
                throw ErroreCodifica(ErrValoreNonAmmesso,
                                     QStringLiteral("Il valore '%1' del campo PERC_11 (tipo percettore) non e' un codice "
                                                    "ammesso (%2)")
                                         .arg(tipo, ammessi),
                                     QStringLiteral("PERC_11"));
            }
        }
        if (NCERTPERC == 1 && trovato) {
            const std::span<const Voce> da = lavdip::tabellaDA();
            const Campi f = campi(da, 0);
            lavdip::perOgniScritto(c, f.contenuti, f.zeroScritto, f.zeroAzzera, nullptr, da.size(), [&](size_t i) {
                scriviCampoLetto(c, campo, m_accettati.get(),
                                 rp, f.campi[i], da[i].tipo, da[i].larghezza, s.RigoCorrente);
            });
        }
        s.QuadroCorrente = QStringLiteral("DB");
        const std::span<const Voce> db1 = lavdip::tabellaDB1();
        const Campi f = campi(db1, 1);
        // The rows written only with the first certification, or only for a
        // payee that is not an heir, are left out when they do not apply.
        QVarLengthArray<unsigned char, 128> attivi;
        const bool tutti = s.RigoCorrente == 1 && !erede;
        if (!tutti)
            for (const Voce &v : db1)
                attivi.append(!(v.quando == Quando::Primo && s.RigoCorrente != 1) &&
                              !(v.quando == Quando::OgniNonErede && erede));
        lavdip::perOgniScritto(c, f.contenuti, f.zeroScritto, f.zeroAzzera, tutti ? nullptr : attivi.data(), db1.size(),
                       [&](size_t i) {
            const Voce &v = db1[i];
            std::int64_t rigo = s.RigoCorrente;
            switch (v.rigo) {
            case Rigo::DB1: rigo = RIGODB1; break;
            case Rigo::DB2: rigo = RIGODB2; break;
            case Rigo::DB3: rigo = RIGODB3; break;
            case Rigo::DB4: rigo = RIGODB4; break;
            default: break;
            }
            scriviCampoLetto(c, campo, m_accettati.get(), r1, f.campi[i], v.tipo, v.larghezza, rigo);
        });
    });
}

// ---- quadro DB from the second record ----------------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE2(Codificatore &c)
{
    CampoCorrente campo;
    protetto(2, c, campo, [&] {
        StatoInvio &s = c.stato();
        const Riga &r2 = riga(2);
        s.QuadroCorrente = QStringLiteral("DB");
        const std::span<const Voce> db2 = lavdip::tabellaDB2();
        const Campi f = campi(db2, 2);
        const auto scrivi = [&](size_t i) {
            scriviCampoLetto(c, campo, m_accettati.get(),
                             r2, f.campi[i], db2[i].tipo, db2[i].larghezza, s.RigoCorrente);
        };
        // An heir always carries its deceased: a certification whose box
        // is left empty names the deceased of the heir's registry row
        // (PERC_13), the one the work list put the heir under.
        static const size_t kDefunto = voceDellaColonna(db2, "125");
        const CampoVoce &defunto = f.campi[kDefunto];
        const auto vuoto = [&] {
            const db::Cursor::Content k = f.contenuti[kDefunto];
            return k == db::Cursor::Content::Null ||
                   (k == db::Cursor::Content::Other && trimBlanks(r2[defunto].toText()).isEmpty());
        };
        if (!m_erede || !vuoto()) {
            lavdip::perOgniScritto(c, f.contenuti, f.zeroScritto, f.zeroAzzera, nullptr, db2.size(), scrivi);
            return;
        }
        lavdip::perOgniScritto(c, f.contenuti, f.zeroScritto, f.zeroAzzera, nullptr, kDefunto, scrivi);
        const Letture &l = letture();
        campo = {l.perc13.nome, s.QuadroCorrente, s.RigoCorrente, defunto.colonna.testo};
        const db::Value dalPercettore = riga(0)[l.perc13];
        lavdip::scriviValore(c, s.RigoCorrente, defunto.colonna, dalPercettore, db2[kDefunto].tipo,
                             db2[kDefunto].larghezza, l.perc13.nome, defunto.catalogo);
        const size_t dopo = kDefunto + 1;
        lavdip::perOgniScritto(c, f.contenuti + dopo, f.zeroScritto + dopo, f.zeroAzzera + dopo, nullptr,
                               db2.size() - dopo, [&](size_t i) { scrivi(dopo + i); });
    });
}

// ---- quadro DC from the third record ---------------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE3(Codificatore &c)
{
    CampoCorrente campo;
    protetto(3, c, campo, [&] {
        StatoInvio &s = c.stato();
        const Riga &r3 = riga(3);
        s.QuadroCorrente = QStringLiteral("DC");
        auto valore = [&](int n) { return r3[m_letture->ldip3.at(size_t(n))]; };
        auto nomeCampo = [](int n) { return nomeLdip3(n); };
        auto scriviTabella = [&](std::span<const Voce> voci) {
            const Campi f = campi(voci, 3);
            lavdip::perOgniScritto(c, f.contenuti, f.zeroScritto, f.zeroAzzera, nullptr, voci.size(), [&](size_t i) {
                scriviCampoLetto(c, campo, m_accettati.get(),
                                 r3, f.campi[i], voci[i].tipo, voci[i].larghezza, s.RigoCorrente);
            });
        };
        // A Null counts as 0 in the collaboration test; Null and the number
        // 0, what these fields mostly hold, add nothing and are not read.
        auto somma = [&](std::initializer_list<int> campi) {
            Money totale;
            for (int n : campi) {
                campo = {nomeCampo(n), QString(), -1, QString()};
                const CampoVoce &cv = m_letture->ldip3.at(size_t(n));
                if (r3.contenuto(cv) != db::Cursor::Content::Other)
                    continue;
                totale += lavdip::importoDi(r3[cv], cv.nome);
            }
            return totale;
        };
        const bool collaborazione = !somma({84, 85, 86, 87}).isZero();
        if (!collaborazione) {
            // Codes 1 to 14; whether the pay (11 and 12) went out.
            bool retribuzione = false;
            static const size_t kPaga1 = voceDellaColonna(lavdip::tabellaDCSezione1a(), "11");
            static const size_t kPaga2 = voceDellaColonna(lavdip::tabellaDCSezione1a(), "12");
            const std::span<const Voce> sezione1a = lavdip::tabellaDCSezione1a();
            const Campi f = campi(sezione1a, 3);
            lavdip::perOgniScritto(c, f.contenuti, f.zeroScritto, f.zeroAzzera, nullptr, sezione1a.size(), [&](size_t i) {
                const Voce &v = sezione1a[i];
                const bool scritto = scriviCampoLetto(c, campo, m_accettati.get(),
                                                      r3, f.campi[i], v.tipo, v.larghezza, s.RigoCorrente);
                if (scritto && (i == kPaga1 || i == kPaga2))
                    retribuzione = true;
            });
            // Paid months: all of them (15), or the months not paid marked
            // "1" (16), only beside a pay the file carries (as rounded for
            // 11 and 12): months with no pay could not come back.
            if (retribuzione) {
                // Each field named before it is read: a failed read names it.
                campo = {nomeCampo(13), s.QuadroCorrente, s.RigoCorrente, QStringLiteral("15")};
                const db::Value tutti = valore(13);
                if (!tutti.isNull() && trimBlanks(tutti.toText()) == QLatin1String("1")) {
                    QString v = QStringLiteral("1");
                    c.CAMPONUMERO(s.RigoCorrente, QStringLiteral("15"), v);
                } else {
                    campo = {nomeCampo(14), s.QuadroCorrente, s.RigoCorrente, QStringLiteral("16")};
                    const db::Value nonPagati = valore(14);
                    if (!nonPagati.isNull()) {
                        const QString mesi = nonPagati.toText();
                        QString v;
                        for (int m = 0; m < 12; ++m)
                            v += m < mesi.size() && mesi.at(m) == QLatin1Char('0') ? QLatin1Char('1')
                                                                                   : QLatin1Char('0');
                        s.TestoLavoro = v;
                        c.CAMPONUMERO(s.RigoCorrente, QStringLiteral("16"), v);
                    }
                }
            }
            scriviTabella(lavdip::tabellaDCSezione1b());
            // Section 2: rows 2 to 4 each take the next rigo when they write
            // an element, so no two rows share one and a row that writes
            // nothing leaves no gap.
            const std::span<const lavdip::VoceSezione2> sezione2 = lavdip::tabellaDCSezione2();
            Letture::Piano &piano = m_letture->sezione2Piano;
            const db::Cursor::Content *contenutiSezione2 = piano.leggi(r3);
            for (size_t k = 0; k < 4; ++k) {
                const std::int64_t rigo = k == 0 ? RIGODC : RIGODC + 1;
                const size_t da = k * sezione2.size();
                bool scritta = false;
                lavdip::perOgniScritto(c, contenutiSezione2 + da, piano.zeroScritto.data() + da, piano.zeroAzzera.data() + da,
                               nullptr, sezione2.size(), [&](size_t i) {
                    scritta = scriviCampoLetto(c, campo, m_accettati.get(),
                                               r3, piano.campi[da + i], sezione2[i].tipo, 11, rigo) || scritta;
                });
                if (scritta)
                    RIGODC = rigo;
            }
            scriviTabella(lavdip::tabellaDCSezione3());
        }
        scriviTabella(lavdip::tabellaDCSezione4());
        if (!collaborazione)
            scriviTabella(lavdip::tabellaDCInpdap());
        scriviTabella(lavdip::tabellaDCInail());
        // The next certification's section 2 starts after this one's four
        // rows, also when this one had collaboration amounts.
        RIGODC = 4 * NCERTPERC;
    });
}

// ---- quadro DD ------------------------------------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE4(Codificatore &c)
{
    CampoCorrente campo;
    protetto(4, c, campo, [&] {
        StatoInvio &s = c.stato();
        const Riga &r4 = riga(4);
        s.QuadroCorrente = QStringLiteral("DD");
        bool gruppi[4] = {false, false, false, false};
        const std::span<const Voce> dd = lavdip::tabellaDD();
        const Campi f = campi(dd, 4);
        const CampoVoce *const campiDd = f.campi;
        const db::Cursor::Content *const contenutiDd = f.contenuti;
        // A box below one euro: "1" when its three amounts all lie strictly
        // between 0 and 1 euro.
        const auto casellaSottoUnEuro = [&](const CasellaSottoUnEuro &casella) {
            // The entry's colonna, as colonnaDi gives it.
            const QString &colonna = campiDd[casella.voce].colonna.testo;
            // All three amounts strictly between 0 and 1 euro, in cents.
            int sotto = 0;
            for (size_t k = 0; k < casella.importi; ++k) {
                // Null and 0 are not under 1 euro: not read.
                const size_t i = casella.importo[k];
                if (contenutiDd[i] != db::Cursor::Content::Other)
                    continue;
                const CampoVoce *importo = &campiDd[i];
                campo = {importo->nome, s.QuadroCorrente, s.RigoCorrente, colonna};
                const db::Value val = r4[*importo];
                if (val.isNull())
                    continue;
                const Money m = lavdip::importoDi(val, importo->nome);
                if (m.cents() > 0 && m.cents() < 100)
                    ++sotto;
            }
            if (sotto == 3) {
                QString uno = QStringLiteral("1");
                c.CAMPONUMERO(s.RigoCorrente, colonna, uno);
            }
        };
        // The whole table in one walk: a box, having no field, is told Other
        // and so visited in its place, after the entries before it; an entry
        // that needs a group is written only once the group is.
        const std::vector<CasellaSottoUnEuro> &caselle = caselleSottoUnEuro();
        size_t prossima = 0;
        lavdip::perOgniScritto(c, contenutiDd, f.zeroScritto, f.zeroAzzera, nullptr, dd.size(), [&](size_t i) {
            if (prossima < caselle.size() && i == caselle[prossima].voce) {
                casellaSottoUnEuro(caselle[prossima++]);
                return;
            }
            const Voce &v = dd[i];
            if (v.richiedeGruppo >= 0 && !gruppi[v.richiedeGruppo])
                return;
            const bool scritto = scriviCampoLetto(c, campo, m_accettati.get(),
                                                  r4, campiDd[i], v.tipo, v.larghezza, s.RigoCorrente);
            if (scritto && v.impostaGruppo >= 0)
                gruppi[v.impostaGruppo] = true;
        });
    });
}

} // namespace kv::invio
