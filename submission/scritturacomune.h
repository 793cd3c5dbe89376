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
#include <functional>
#include <optional>
#include <span>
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

    void elemento(std::int64_t r, int c) { rigo = r; colonna = c; }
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

// A fiscal code as the keys compare it: trimmed, blank-padded to 16.
QString chiave16(const QString &codice);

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

// The entries of a layout table, resolved, in its order.
std::vector<VoceRisolta> risolte(std::span<const tracciato::Voce> voci);

// One field of a layout of records E, F or H into its element at `rigo`:
// the value formed as its kind says and handed to its field writer with
// the colonna as a number ("7"). A Null amount writes nothing; a failure
// names `campo`, set here to the element.
void scriviVoce(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const VoceRisolta &voce,
                const db::Value &valore, const QString &testoFisso);

// Runs one step of a writer: an encoder failure or an archive error becomes
// the writer's own failure with its fixed text, the field (the encoder's, or
// the one `campo` names at the failure, for an archive error) and the payee.
void passo(const QString &testoFisso, const NomeCampo &campo, const std::function<void()> &lavoro,
           const QString &percipiente = QString());

} // namespace kv::invio::scrittura
