#pragma once
// The frame of the submission file "MOD77003.NNN", whatever its records
// carry: the length of a record and its line end, the header of records E,
// F, G and H, the elements that follow it, the fixed positions of record A
// and the counts of record Z. The writer of KVTELSND builds its records in
// this frame and the reading of a file (the reload, and the generation's
// own reading back of every file it writes) takes them apart by it, so the
// two cannot disagree. Record B's positions are its own layout
// (shared/tracciatob.h).
// Header only and free of Qt, so that any program can include it.

namespace kv::tracciatofile {

// A slice of a record: its first position (from 1) and its width.
struct Posizione {
    int da;
    int lunghezza;
    constexpr int indice() const { return da - 1; }   // from 0
};

// Every record: 1898 characters, the last the closing "A", then CR LF.
inline constexpr int kLunghezzaRecord = 1898;
inline constexpr int kByteRecord = kLunghezzaRecord + 2;
inline constexpr char kChiusura = 'A';
inline constexpr Posizione kTipo{1, 1};

// The header of records E, F, G and H (89 characters): the type, the
// declarant's fiscal code, the module number in eight digits, "A" at 29 when
// record B carries a protocol number, the payee's fiscal code (records G
// and H; blanks for a payee resident abroad), the producer's eleven digits
// followed by five blanks.
inline constexpr int kLunghezzaTesta = 89;
inline constexpr Posizione kDichiarante{2, 16};
inline constexpr Posizione kModulo{18, 8};
inline constexpr Posizione kIndicatoreA{29, 1};
inline constexpr Posizione kPercipiente{30, 16};
inline constexpr Posizione kProduttore{74, 11};
inline constexpr int kLunghezzaCampoProduttore = 16;

// The elements after the header: up to 75 of 24 characters, an 8-character
// field code (quadro, rigo in three digits, colonna in three characters)
// and a 16-character value. A text longer than 16 goes on in elements of
// the same code whose value opens with "+".
inline constexpr int kInizioElementi = kLunghezzaTesta + 1;   // from 1
inline constexpr int kLunghezzaCodice = 8;
inline constexpr int kLunghezzaValore = 16;
inline constexpr int kLunghezzaElemento = kLunghezzaCodice + kLunghezzaValore;
inline constexpr int kMassimoElementi = 75;
inline constexpr char kContinuazione = '+';

// Record A: the supply code, the sender type, and the sender's fields that
// hold digits, a sex or a date.
inline constexpr Posizione kCodiceFornituraA{16, 5};
inline constexpr Posizione kTipoFornitoreA{21, 2};
inline constexpr Posizione kCodiceFiscaleA{23, 16};
inline constexpr Posizione kSessoA{83, 1};
inline constexpr Posizione kNascitaA{84, 8};          // DDMMYYYY, zeros when none
inline constexpr Posizione kCapA[] = {{211, 5}, {353, 5}, {435, 5}, {517, 5}};
inline constexpr Posizione kRiservatiA[] = {{522, 4}, {526, 4}};   // zeros

// Record A's sender fields (ANAFORNMAGNETICO) written as texts, each for
// the sender type ("1", "2" or "3") whose data it carries.
struct TestoA {
    char tipoFornitore;
    const char *campo;
    Posizione posizione;
};
inline constexpr TestoA kTestiA[] = {
    {'1', "FORN_2", {39, 24}},   {'1', "FORN_3", {63, 20}},   {'1', "FORN_6", {92, 40}},   {'1', "FORN_7", {132, 2}},
    {'1', "FORN_8", {134, 40}},  {'1', "FORN_9", {174, 2}},   {'1', "FORN_10", {176, 35}}, {'2', "FORN_12", {216, 60}},
    {'2', "FORN_13", {276, 40}}, {'2', "FORN_14", {316, 2}},  {'2', "FORN_15", {318, 35}}, {'2', "FORN_17", {358, 40}},
    {'2', "FORN_18", {398, 2}},  {'2', "FORN_19", {400, 35}}, {'3', "FORN_21", {440, 40}}, {'3', "FORN_22", {480, 2}},
    {'3', "FORN_23", {482, 35}},
};

// Record Z: how many records of each kind the file holds, nine digits each
// from position 16, in this order.
inline constexpr char kTipiContati[] = "BEFGH";
inline constexpr int kNumeroConteggi = 5;
inline constexpr Posizione kConteggioZ{16, 9};   // the first; each next 9 further on
constexpr Posizione conteggioZ(int k) { return {kConteggioZ.da + k * kConteggioZ.lunghezza, kConteggioZ.lunghezza}; }

} // namespace kv::tracciatofile
