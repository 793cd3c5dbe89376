#pragma once
// The field catalogue of a form: one entry per box of the screen, telling
// which archive field it shows, how the field is stored, how wide the box is,
// on which page it stands and which keys it takes. Loading a row into the
// boxes, clearing them and storing them back are loops over the catalogue, so
// a form never spells out its boxes one by one.
//
// The boxes of a form are seen as a map from the box number to its text; a
// check box holds "1" when ticked and "0" when not.
#include "platform/archive.h"
#include "platform/textbox.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kv {

// How a box's text is kept in the archive.
enum class Forma {
    Testo,          // the text as it stands, neither trimmed nor padded
    CodiceFiscale,  // a fiscal code or VAT number: the text without blanks at either end
    ChiaveFiscale,  // a fiscal code kept as a key: trimmed and blank-filled to 16, empty when blank
    Flag,           // a check box: "1" ticked, "0" not; only "1" ticks it on loading
    Data,           // "DD/MM/YYYY" in the box, "YYYYMMDD" stored; no date "00/00/0000" / "00000000"
    MeseAnno,       // "MM/YYYY" in the box, "YYYYMM" stored; none "00/0000" / "000000"
    Zeri,           // digits, stored zero-padded to the box's maximum length
    Conteggio,      // a count: the trimmed text when it is a number, else "0"
    // The forms of the certification records (QUADROLDIP1-4, and every table
    // whose boxes follow the same kinds):
    Numero,         // a number: the whole text read the Italian way ("1234,56"), 0 when it is
                    // blank or not one number ("1,2,3"); stored as a number
    Rifilato,       // the text without blanks at either end
    DueCifre,       // "00" before the trimmed text, its last two characters
    GiornoMese,     // "MMDD" from the day box (the entry's own) and the month box (altre[0])
    TreCaratteri,   // the first character of each of three boxes (own, altre[0], altre[1]), a
                    // blank for an empty one
    Mesi,           // twelve "1"/"0", January in the entry's own check box, February to
                    // December in altre[0..10]
    NonScritto,     // shown nowhere, never written: the field keeps what it holds
};

// What a box shows and how it is typed, when it differs from what its stored
// form alone says (the kinds of the certification records). The stored form
// still decides what is written.
enum class Genere {
    DallaForma,     // as the stored form says (the registries' boxes)
    Importo,        // amount: "##########0.#0", sign, 10 digits and 2 decimals
    Percentuale,    // percentage: "##0.#0", 3 digits and 2 decimals, no sign
    Numero,         // digits only; shown as stored; on pages of `senzaZeri` without leading zeros
    Anno,           // four digits, zero-filled
    DueCifre,       // two digits, zero-filled
    Data,           // "DD/MM/YYYY"
    GiornoMese,     // a day box and a month box, two digits each
    Codice,         // one of `caratteri`, replacing the box
    CodiceTriplo,   // three one-character code boxes
    Testo,          // any key, capitals
    Flag,           // a check box
    TuttiMesi,      // the "all months" check box
    Mesi,           // the twelve month check boxes
    Nessuno,        // no box
    FlagNascosto,   // a check box that is never shown
};

// Which keys a box takes.
enum class Tasti {
    Liberi,     // any key; lower-case letters become capitals
    Cifre,      // digits only, as many as the box is long (no sign, no decimals)
    Data,       // the "00/00/0000" mask
    MeseAnno,   // the "00/0000" mask
    Sesso,      // "M", "F" or a blank, replacing whatever the box held
    Caratteri,  // one of the entry's `caratteri` (capitals for small letters), replacing the box
    Importo,    // sign, 10 integer digits, comma and 2 decimals
    Percentuale,// 3 integer digits, comma and 2 decimals, no sign
};

struct Campo {
    int numero = 0;        // the box number: Text1(n) / Check1(n)
    QString nome;          // the archive field
    Forma forma = Forma::Testo;
    int larghezza = 0;     // the box's maximum length; 0 for a check box
    int pagina = 0;        // the page that holds the box, from 1
    QString etichetta;     // the label beside the box on the screen
    Tasti tasti = Tasti::Liberi;
    QString caratteri;     // Tasti::Caratteri: the keys taken, both cases listed ("DdEeCcXx ")
    Genere genere = Genere::DallaForma;
    QString sezione;       // the heading the box stands under on its page
    bool destra = false;   // the text is right-aligned in the box
    // The further boxes of a field shown in several (day-month, three-part
    // code, the twelve months); each has its own entry with `parteDi` set to
    // this entry's number, and only this entry is loaded, cleared and stored.
    std::vector<int> altre;
    int parteDi = 0;
    // A check box ticked by any stored value but "0" (not only by "1").
    bool spuntaSeNonZero = false;
    // A number box that drops its leading zeros when left.
    bool senzaZeri = false;

    bool casella() const
    {
        return forma == Forma::Flag || forma == Forma::Mesi || genere == Genere::Flag || genere == Genere::TuttiMesi
            || genere == Genere::Mesi || genere == Genere::FlagNascosto;
    }
    // A box the user never sees (no box at all, or a check box kept hidden).
    bool nascosto() const { return genere == Genere::Nessuno || genere == Genere::FlagNascosto; }
};

// The keys of the usual forms: digits for Zeri and Conteggio, the masks for
// dates and months, any key otherwise.
Tasti tastiDellaForma(Forma forma);

// A box entry with its keys taken from the form.
Campo campo(int numero, const QString &nome, Forma forma, int larghezza, int pagina,
            const QString &etichetta);

// A one-character box that takes only the keys of `caratteri`.
Campo campoCaratteri(int numero, const QString &nome, int pagina, const QString &etichetta,
                     const QString &caratteri);

// The boxes of a form: box number -> text ("1"/"0" for a check box).
using TestiCampi = std::map<int, QString>;

// The text of box n; empty when `testi` does not hold it.
QString testoDi(const TestiCampi &testi, int n);

// ---- one field ------------------------------------------------------------

// What a box shows when the form is cleared: "0" for digits and counts, the
// empty masks for dates and months, "0" (unticked) for a check box, else "".
QString testoPulito(const Campo &c);
// What a box shows for a stored value.
QString daArchivio(const Campo &c, const db::Value &stored);
// What is stored for a box's text.
db::Value perArchivio(const Campo &c, const QString &testo);
// Runs the box's keystroke rule on one typed key (Windows-1252 byte, 8 Backspace)
// and returns the key the box is to insert (0 none); may rewrite the box. A
// key refused beeps, and a box refuses at the key what its store refuses: a
// free-text box a key that would make its text open with "+".
int filtraTasto(const Campo &c, TextBox &box, int key);
// What the box of a number, code, date, month or one-character entry shows
// for a pasted text, put where a line edit puts it (see numeroIncollato) and
// taken when the whole text is a value of the box; nullopt when it refuses
// the paste, and as well for the other boxes, which take a paste key by key
// (`incollaComeValore` false).
bool incollaComeValore(const Campo &c);
std::optional<QString> valoreIncollato(const Campo &c, const TextBox &box, const QString &incollato);
// What the box of a number, date or month entry shows for the text its own
// editing (delete, cut, a paste typed key by key) left: that text as a value
// of the box, nullopt when it is none and the edit is refused; a free-text
// box refuses a text the store refuses (one opening with "+"). The other
// boxes take any such edit (`controllaModifiche` false).
bool controllaModifiche(const Campo &c);
std::optional<QString> valoreModificato(const Campo &c, const QString &testo);
// True for the boxes whose caret goes to the start when they take the focus
// (the masked date and month boxes, years and two-digit boxes); the others
// put it at the end.
bool caretAllInizio(const Campo &c);
// What a box's text becomes when the user leaves it: amounts and percentages
// formatted (blank gives 0), years and two-digit boxes zero-filled, number
// boxes of `senzaZeri` without leading zeros (blank gives 0); any other box
// keeps its text.
QString testoUscendo(const Campo &c, const QString &testo);

// Every box of a field at its cleared value (the further boxes of a split
// field included) / from a stored value; what is stored for the boxes of a
// field, read from `testi`, or nullopt when the field is not written.
void pulisciCampo(const Campo &c, TestiCampi &testi);
void caricaCampo(const Campo &c, const db::Value &stored, TestiCampi &testi);
std::optional<db::Value> valoreCampo(const Campo &c, const TestiCampi &testi);

// ---- the catalogue -------------------------------------------------------

class Catalogo {
public:
    using Lettore = std::function<db::Value(const QString &field)>;
    using Scrittore = std::function<void(const QString &field, const db::Value &value)>;

    Catalogo(QString tabella, std::vector<Campo> campi);

    const QString &tabella() const { return m_tabella; }
    const std::vector<Campo> &campi() const { return m_campi; }
    // The entry of a box number, or null when the form has no such box.
    const Campo *trova(int numero) const;
    // The entry of a box number; a number the form lacks is a programming
    // error and throws std::out_of_range.
    const Campo &operator[](int numero) const;
    std::vector<int> numeri() const;

    // Every box at its cleared value.
    TestiCampi pulito() const;
    // Every box from a row, read through `leggi` (a record set's field).
    TestiCampi carica(const Lettore &leggi) const;
    TestiCampi carica(const db::Recordset &rs) const;
    TestiCampi carica(const db::Query &q) const;
    // Writes the fields of the boxes that `testi` holds, in catalogue order;
    // boxes missing from `testi` leave their fields alone.
    void memorizza(const TestiCampi &testi, const Scrittore &scrivi) const;
    void memorizza(const TestiCampi &testi, db::Recordset &rs) const;

private:
    QString m_tabella;
    std::vector<Campo> m_campi;
    std::map<int, size_t> m_indice;
};

// ---- texts the checks share ------------------------------------------------

// Empty or only blanks.
bool vuoto(const QString &testo);
// The number the text begins with is 0 (blanks skipped): an empty box, zeros
// only, or a text that does not begin with a digit.
bool valoreZero(const QString &testo);
// The whole text reads as a number (the VAT-number path of the code checks).
bool numerico(const QString &testo);

} // namespace kv
