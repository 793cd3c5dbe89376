#pragma once
// What the record writers of records B, E, F and H share: reading an archive
// value as an amount or a count, the dates of the archive turned day first,
// and the one way a failure inside a writer reaches the run (the writer's
// fixed text, the field, the payee).
#include "codificatore.h"
#include "scrittori.h"

#include "platform/value.h"
#include "shared/numbers.h"
#include "shared/tracciatoelementi.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kv::invio::scrittura {

// The box a writer is at, named only when a failure needs it: an element
// code (quadro, rigo, colonna), a field name, or a position of record B.
struct NomeCampo {
    const char *quadro = nullptr;
    std::int64_t rigo = 0;
    int colonna = 0;
    const char *nome = nullptr;
    int posizione = 0;
    const QString *archivio = nullptr;   // the archive field of the element, when one fills it

    void elemento(std::int64_t r, int c, const QString *campo = nullptr)
    {
        rigo = r;
        colonna = c;
        archivio = campo;
    }
    QString testo() const;
};


// The fixed texts of the writers' failure messages.
inline const QString kTestoFrontespizio = QStringLiteral("Creazione frontespizio - Contattare Trevalon servizi");
inline const QString kTestoQuadroST = QStringLiteral("Creazione quadro ST - Contattare Trevalon servizi");
inline const QString kTestoQuadroSX = QStringLiteral("Creazione quadro SX -  Trevalon servizi");
inline const QString kTestoLavoroAutonomo = QStringLiteral("Creazione lavoro autonomo - Contattare Trevalon servizi");

// A value that is not a number where one is due (error 13).
[[noreturn]] void tipoNonCorrispondente(const QString &testoFisso, const NomeCampo &campo);

// An amount field: nullopt for Null (its box is passed over), 0 for a blank
// text; a stored number to the cent; a text read the Italian way. Anything
// else is error 13 for `campo`.
std::optional<Money> importo(const db::Value &v, const QString &testoFisso, const NomeCampo &campo);

// A whole count (the cover page's certification counts): Null and blanks
// give 0, the whole part of a number otherwise; a text that is no number is
// error 13.
std::int64_t intero(const db::Value &v, const QString &testoFisso, const NomeCampo &campo);

// "YYYYMMDD" as "DDMMYYYY" and "YYYYMM" as "MMYYYY", by character places.
QString dataGiornoPrima(const QString &aaaammgg);
QString meseAnno(const QString &aaaamm);
// The pieces (start, length) of `testo`, each cut where the text ends, one
// after the other into `unito`, in the room it has.
void unisci(QStringView testo, std::initializer_list<std::pair<qsizetype, qsizetype>> pezzi, QString &unito);
// dataGiornoPrima and meseAnno into `testo`, in the room it has: a writer
// forms one for every date it writes.
void dataGiornoPrima(QStringView aaaammgg, QString &testo);
void meseAnno(QStringView aaaamm, QString &testo);

// A fiscal code as the keys compare it: trimmed, blank-padded to 16.
QString chiave16(const QString &codice);

// The company a certification of the current declaration goes under, filed
// under company code `codazi` with CFS `cfs` (both as stored): an empty CFS,
// or the declarant's own under a linked company's code, names the company
// of the code, as every program takes such rows (shared/appartenenza.h).
// Whether that is so (cfsDellaDittaDaCercare, told without a reading), and
// then the company's fiscal code, trimmed: the declarant's under its own
// code, the linked company's registered under any other.
bool cfsDellaDittaDaCercare(const StatoInvio &s, QStringView codazi, QStringView cfs);
QString cfsDellaDitta(Codificatore &c, QStringView codazi, QStringView cfs);

// A layout entry of records E, F or H with what writing it needs formed
// once, not per value: its colonna as a number and as the text the field
// writers take ("7"), the field's name and the catalogue entry its values
// are checked by (null: none; amounts and flags are not checked).
struct VoceRisolta {
    explicit VoceRisolta(const tracciato::Voce &v);
    const tracciato::Voce *voce;
    int numero;
    QString colonna;
    QString campo;
    const Campo *catalogo;
};

// The value each layout entry's check last accepted in one walk of a
// writer: the same value again for the same entry (of the same kind, the
// same text or number) is not checked again, since a check depends only on
// the entry, the value and the code tables, read once a run. Kept for one
// walk, never from one run to the next.
class Accettati {
public:
    // True when `valore` is the one last accepted for `voce`; otherwise
    // accettato() records it once its check passes.
    bool gia(const VoceRisolta &voce, const db::Value &valore) { return gia(static_cast<const void *>(&voce), valore); }
    // The same for an entry another writer names by its own address.
    bool gia(const void *voce, const db::Value &valore);
    void accettato(const db::Value &valore);
    // gia() of a text of plain ASCII given as its bytes. When false, the
    // gia() that follows for the same entry finds it first.
    bool giaTesto(const VoceRisolta &voce, QByteArrayView ascii);
    // The same for Null.
    bool giaNullo(const VoceRisolta &voce);

private:
    enum class Genere : unsigned char { Nessuno, Nullo, Testo, Intero, Reale };
    struct Ultimo {
        const void *voce = nullptr;
        Genere genere = Genere::Nessuno;
        QString testo;          // its own room, shared with no other text
        std::uint64_t bit = 0;  // a number's bits
    };
    static bool uguale(const Ultimo &u, const db::Value &valore);
    std::size_t trova(const void *voce);
    // m_corrente at entry k; the next look starts after it only when its
    // value was found.
    bool trovato(std::size_t k, bool uguali)
    {
        m_corrente = k;
        m_prossimo = uguali ? k + 1 : k;
        return uguali;
    }
    // The entries come in the same order row after row: the one after the
    // last asked for is tried first.
    std::vector<Ultimo> m_ultimi;
    std::size_t m_prossimo = 0;
    std::size_t m_corrente = 0;
};

// The entries of a layout table, resolved, in its order.
std::vector<VoceRisolta> risolte(std::span<const tracciato::Voce> voci);

// One field of a layout of records E, F or H into its element at `rigo`:
// the value formed as its kind says and handed to its field writer with
// the colonna as a number ("7"). A Null amount writes nothing; a failure
// names `campo`, set here to the element.
void scriviVoce(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const VoceRisolta &voce,
                const db::Value &valore, const QString &testoFisso, Accettati *accettati = nullptr);

// scriviCampo (below) of a field whose content is told, an amount other
// than one of 0 or none.
void scriviCampoVisto(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const VoceRisolta &voce,
                      const db::Cursor &righe, int colonna, db::Cursor::Content contenuto, const QString &testoFisso,
                      Accettati *accettati);

// scriviVoce of the field in column `colonna` of the current row of
// `righe`, its value formed only when there is something to write or check:
// an amount that is Null or 0 writes nothing, nor does a Null field whose
// values are not checked (bar a date's or month's, which leaves the work
// text empty); a text of plain ASCII is read into one text reused from
// field to field; `colonna` below 0 (a field the selection lacks) reads it
// by its name. Every field of a writer's walk passes here. `contenuto` is
// what the field holds (db::Cursor::contents, one look for a whole row),
// needed only of an amount read from its column (Other for any other).
// Told in line: most of a row's fields are amounts of 0 or none.
inline void scriviCampo(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const VoceRisolta &voce,
                        const db::Cursor &righe, int colonna, db::Cursor::Content contenuto,
                        const QString &testoFisso, Accettati *accettati = nullptr)
{
    if (voce.voce->tipo == tracciato::Tipo::Importo && contenuto != db::Cursor::Content::Other) {
        // An amount of 0 writes nothing and empties the last amount, as its
        // writer does; a Null one is passed over.
        campo.elemento(rigo, voce.numero);
        if (contenuto == db::Cursor::Content::Zero)
            c.stato().svuotaImporto();
        return;
    }
    scriviCampoVisto(c, campo, rigo, voce, righe, colonna, contenuto, testoFisso, accettati);
}

// The same, what the field holds told here.
inline void scriviCampo(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const VoceRisolta &voce,
                        const db::Cursor &righe, int colonna, const QString &testoFisso, Accettati *accettati = nullptr)
{
    scriviCampo(c, campo, rigo, voce, righe, colonna,
                colonna >= 0 && voce.voce->tipo == tracciato::Tipo::Importo ? righe.content(colonna)
                                                                           : db::Cursor::Content::Other,
                testoFisso, accettati);
}

// The text of column `colonna` of the current row of `righe` as
// field().toText() gives it, into `testo`: in the room it has when the
// field holds plain ASCII text.
void testoDelCampo(const db::Cursor &righe, int colonna, QString &testo);

// Of the fields `letti` of `tabella` (in any case), the one stored last in
// its rows, quoted as the table spells it; empty when it has none of them.
// A selection that reads it before the others has the engine read a row's
// list of stored values once, rather than a little more at each field read
// in the table's order. Key fields are read from the index: best left out.
QString ultimoCampoLetto(const db::TableInfo &tabella, const QStringList &letti);
// The same of rows whose fields are `colonne`, in the table's order.
QString ultimoCampoLetto(const QStringList &colonne, const QStringList &letti);

// The failures of a writer's step as passo() turns them (see there).
[[noreturn]] void fallitoErroreCodifica(const ErroreCodifica &e, const QString &testoFisso,
                                        const QString &percipiente);
[[noreturn]] void fallitoErroreArchivio(const db::DbError &e, const QString &testoFisso, const NomeCampo &campo,
                                        const QString &percipiente);

// Runs one step of a writer: an encoder failure or an archive error becomes
// the writer's own failure with its fixed text, the field (the encoder's, or
// the one `campo` names at the failure, for an archive error) and the payee.
// A template, not a std::function: a writer runs one step per certification.
template <typename Lavoro>
void passo(const QString &testoFisso, const NomeCampo &campo, Lavoro &&lavoro, const QString &percipiente = QString())
{
    try {
        lavoro();
    } catch (ErroreScrittore &e) {
        if (e.percipiente.isEmpty())
            e.percipiente = percipiente;
        throw;
    } catch (const ErroreCodifica &e) {
        // The element the encoder names, with the box that fills it.
        if (campo.archivio && campo.testo().contains(e.campo()) && !e.campo().isEmpty())
            throw ErroreScrittore(e.numero(), e.descrizione(), testoFisso, campo.testo(), percipiente);
        fallitoErroreCodifica(e, testoFisso, percipiente);
    } catch (const db::DbError &e) {
        fallitoErroreArchivio(e, testoFisso, campo, percipiente);
    }
}

} // namespace kv::invio::scrittura
