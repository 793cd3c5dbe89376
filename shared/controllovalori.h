#pragma once
// The checks of a stored value by the kind of its field, kept once beside
// the field catalogues: the entry screens refuse the same values ("Data
// errata"), and every other door that fills a table (the payroll import,
// the recoveries, the reload, the merge) and the generation of the
// submission file use these, so a value no screen takes never reaches the
// archive or the file.
//
// Values are checked as the archive stores them: dates "YYYYMMDD", months
// "YYYYMM", day-months "MMDD"; an empty value ("00000000", "000000",
// "0000" or blanks) is no value and passes.
#include "platform/value.h"
#include "shared/catalogo.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// The year of the income the return declares (day-month boxes belong to it).
inline constexpr int kAnnoDeiRedditi = 2002;

// ---- one check a kind ----------------------------------------------------------

// A real calendar date "DD/MM/YYYY" as the date boxes show it (year 0001 to
// 9999, 29/02 only in leap years). The empty mask is not one.
bool dataValida(const QString &ddmmyyyy);
// "MM/YYYY" with month 01 to 12 and a year from 0001.
bool meseAnnoValido(const QString &mmyyyy);
// A stored date: eight digits "YYYYMMDD" of a real calendar date.
bool dataArchivioValida(QStringView yyyymmdd);
// A date as the submission file writes it: eight digits "DDMMYYYY".
bool dataGiornoPrimaValida(QStringView ddmmyyyy);
// A stored month: six digits "YYYYMM", month 01 to 12, year from 0001.
bool meseAnnoArchivioValido(QStringView yyyymm);
// A stored day-month "MMDD": a real day of `anno`.
bool giornoMeseArchivioValido(QStringView mmdd, int anno = kAnnoDeiRedditi);
// Whether the texts of a day box and a month box of two digits each, as
// typing leaves them, can still make a day of `anno`: a box blank or
// holding zeros only is still to be typed, one digit may be followed by
// another, two digits are the value.
bool giornoMesePossibile(QStringView giorno, QStringView mese, int anno = kAnnoDeiRedditi);
// Four digits.
bool annoValido(QStringView anno);
// Digits only, at least one, at most `larghezza` of them (0: any number).
bool soloCifre(QStringView testo, int larghezza = 0);
// One character of `codici`, in capitals when it is a letter (the boxes
// store capitals); blanks are no code and pass.
bool codiceAmmesso(QStringView testo, const QString &codici);

// Why a text is none a box could hold, in Italian: a control character (a
// tab, a line end) or a character Windows-1252 lacks; nullopt for a text
// every character of which a box takes.
std::optional<QString> testoNonAmmesso(QStringView testo);

// ---- a field of a catalogue --------------------------------------------------

// True for an amount field the submission file takes only above zero: its
// box refuses a minus sign and a negative value is none of the field's.
bool importoSoloPositivo(const QString &nome);

// Why a stored value is not one the field's box takes, in Italian ("non e'
// una data"); nullopt when it is one. Amounts, flags, fiscal codes and
// fields the screens do not write are not checked here.
std::optional<QString> valoreErrato(const Campo &c, const db::Value &v);
// The check a field's kind calls for, settled from the field alone, so that
// a value of a kind with none (amounts, free text, flags) is never turned
// into text: the reload and the import check every value of every row.
enum class Verifica : unsigned char { Nessuna, Data, MeseAnno, GiornoMese, Anno, Cifre, Sesso, Codice, Testo, CodiceFiscale };
// True for a field that holds a fiscal code (a box of fiscal-code form, a
// code kept as a key such as an heir's deceased, the codes of sixteen of the
// employee-income sections):
// its value has the form of one (motivoFormaCodiceFiscale).
bool campoCodiceFiscale(const Campo &c);
Verifica verificaDelCampo(const Campo &c);
// valoreErrato with the check of `c` settled beforehand (verificaDelCampo):
// a door writing the same fields for every row settles it once a field.
std::optional<QString> valoreErrato(const Campo &c, Verifica verifica, const db::Value &v);
// False for a field whose values valoreErrato passes whatever they are: a
// door checking many rows can skip them without cutting the value.
bool valoreVerificato(const Campo &c);

// True for a box that takes one code of a fixed list (a sex, the keys of a
// one-character code box): a value the file carries as written is checked
// against the same list.
bool campoDiCodiceDellaLista(const Campo &c);
// The catalogue entry of an archive field (CODAZI-style keys and fields no
// screen shows give null), looked up across the screens' catalogues.
const Campo *campoDellArchivio(const QString &tabella, const QString &nome);

// The same looked up by the field's name alone (null for a name no screen
// shows in one box of its own).
const Campo *campoDellArchivio(const QString &nome);
// True for a box of digits (counts, codes of digits, two-digit boxes): a
// value of another kind refused there is not a number where one is due.
bool campoDiCifre(const Campo &c);

// valoreErrato of the field `nome` of `tabella`; nullopt for a field no
// catalogue describes.
std::optional<QString> valoreErrato(const QString &tabella, const QString &nome, const db::Value &v);

// The same for a field named alone: the field names of the screens'
// tables ("PERC_4", "LDIP2_6", "FR_13") name one field each.
std::optional<QString> valoreErrato(const QString &nome, const db::Value &v);

// Why a row read back from a damaged archive may not go into `tabella`: a
// text no box could hold (testoNonAmmesso), a value its field's box refuses
// (valoreErrato), an amount or percentage that is not a whole number of
// cents (a damaged page's bytes read as a number), a key (CFD, CFS, CFP)
// without the form of a fiscal code; nullopt when every value
// of `valori` (the fields `campi`) is one of its field. The repair's door.
std::optional<QString> rigaRecuperataErrata(const QString &tabella, const QStringList &campi,
                                            const std::vector<db::Value> &valori);

// What an entry screen refuses to store in a field: what valoreErrato
// refuses, and a negative amount where the file takes only positive ones
// (the payroll export may carry one; the screens never store it).
std::optional<QString> valoreNonMemorizzabile(const Campo &c, const db::Value &v);

// The first box of a form whose text would be stored as a value its field
// does not take (valoreNonMemorizzabile): the box and the message a screen shows,
// naming the box's label, the text and why; nullopt when every box of
// `testi` holds a value of its field. The screens run it last among their
// checks before a store, so that what a box keeps, the file takes.
struct CasellaRifiutata {
    int numero = 0;
    QString messaggio;
};
// `inUso`, when given, names the boxes the form uses (a legal person's form
// leaves the birth boxes aside, and so does the file); the others pass.
std::optional<CasellaRifiutata> casellaRifiutata(const Catalogo &catalogo, const TestiCampi &testi,
                                                 const std::function<bool(int numero)> &inUso = {});

// The value as the entry screens store a typed text: capitals for the boxes
// whose keys become capitals (free text, sex, one-character codes), and in
// every box a no-break space as a blank and no soft hyphen; other values
// unchanged.
db::Value comeLoMemorizzaLoSchermo(const Campo &c, const db::Value &v);
db::Value comeLoMemorizzaLoSchermo(const QString &tabella, const QString &nome, const db::Value &v);
// The same for a field named alone (a name no screen shows: unchanged).
db::Value comeLoMemorizzaLoSchermo(const QString &nome, const db::Value &v);

} // namespace kv
