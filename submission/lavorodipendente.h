#pragma once
// Records G of the submission file: the employee-income certifications of
// one declaration.
//
// ESTRAILAVDIP stages the certifications in the run's private work list
// TABAPPOSTAMPA in writing order: the declarant's payees in ascending CFP,
// each followed by its heirs (PERC_11 "E", any case) in ascending CFP, then
// every linked agent of ANAGSOSTITUTI (ASOST_10 = the declaration) in
// ascending CFS with its payees and heirs the same way; a payee's
// certifications in ascending SEQ; ncomunicaz numbers the rows from 1.
//
// Every certification of the declaration (CFD its own, CODAZI its own or a
// linked agent's) must then be in the list, as record B counts them all:
// the first one that is not stops the run, naming why (its payee row
// missing, its payee's type empty, an heir whose deceased is not a payee
// of the company, a CFS that is neither the declarant's nor its company's).
//
// LAVDIPENDENTE walks that list. A certification whose payee (CODAZI, CFP)
// or one of whose four records is missing stops the run, naming it
// (certificazioneIncompleta). Consecutive rows with the same payee
// CFP form one group (module): NumeroModulo 1, 2, 3 ... per declaration,
// header positions 30-45 the payee's CFP, its certifications numbered by
// RigoCorrente from 1. The first group starts with NUOVORECORD, every later
// one with CHIUDIRECORD, which stores the group before; the last is stored
// by a final CHIUDIRECORD. Per certification:
//   LAVDIPENDENTE1  DA000000 (a linked agent's code, when it changes), quadro
//                   DA (first certification of the group) and DB points
//                   1-61 (some only with the first certification, the
//                   repeatable groups under RIGODB1-4);
//   LAVDIPENDENTE2  DB points 62-127;
//   LAVDIPENDENTE3  DC (section 2 under RIGODC);
//   LAVDIPENDENTE4  DD, only for the group's first certification.
//
// Failures of the quadro writers are thrown as ErroreScrittore with their
// fixed text, the field and the payee; archive failures of the work list
// and of the walk pass through as db::DbError.
#include "scrittori.h"

#include <array>
#include <optional>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kv::tracciatog {
struct Voce;
}

namespace kv::invio {

namespace scrittura {
class Accettati;
}

class ScrittoreLavoroDipendente {
public:
    ScrittoreLavoroDipendente();
    ~ScrittoreLavoroDipendente();
    ScrittoreLavoroDipendente(const ScrittoreLavoroDipendente &) = delete;
    ScrittoreLavoroDipendente &operator=(const ScrittoreLavoroDipendente &) = delete;

    void ESTRAILAVDIP(Codificatore &c);
    void LAVDIPENDENTE(Codificatore &c);
    // The end of a run: the selections LAVDIPENDENTE kept prepared from one
    // declaration to the next are let go.
    void fineGenerazione();

    // The quadro writers, on the payee and the certification's four records
    // that LAVDIPENDENTE positioned; public for the tests of their tables.
    void LAVDIPENDENTE1(Codificatore &c);
    void LAVDIPENDENTE2(Codificatore &c);
    void LAVDIPENDENTE3(Codificatore &c);
    void LAVDIPENDENTE4(Codificatore &c);

    // The counters of the current payee's certifications: NCERTPERC, and the
    // rigo numbers of the repeatable groups of DB (foreign income, the
    // dependant, income from other subjects, arrears of single years) and of
    // section 2 of DC.
    std::int64_t NCERTPERC = 0;
    std::int64_t RIGODB1 = 0;
    std::int64_t RIGODB2 = 0;
    std::int64_t RIGODB3 = 0;
    std::int64_t RIGODB4 = 0;
    std::int64_t RIGODC = 0;
    // The company of the current certification when its CFS does not name
    // it (an empty one): its fiscal code and whether it is a linked one.
    std::optional<QString> m_cfsDitta;
    bool m_agenteDitta = false;
    // Whether the current certification's payee is an heir (told by
    // LAVDIPENDENTE1, read by LAVDIPENDENTE2).
    bool m_erede = false;
    // The row ids of the payee's first certification in QUADROLDIP1 and
    // QUADROLDIP4, and the check of a later one against it.
    std::array<db::Value, 2> m_primaCertificazione;
    // The value each field's check last accepted in the walk: the same value
    // again for the same field is not checked again.
    std::unique_ptr<scrittura::Accettati> m_accettati;
    void controllaUnaVoltaPerPercipiente(Codificatore &c, const QString &azienda);

    // The fixed texts of the quadro writers' failures.
    static QString testoErrore(int parte);

    // A field a layout entry carries, resolved once per walk: its name, its
    // column code (with the bytes it gives its elements' codes), its column
    // in the table's selection (-1 when the selection lacks it) and the
    // catalogue entry its values are checked by (null: none).
    struct CampoVoce {
        QString nome;
        ColonnaElemento colonna;
        int indice = -1;
        const Campo *catalogo = nullptr;
    };

    // The current row of one of the five tables, read where the walk's
    // cursor stands: valid until that cursor moves on.
    class Riga {
    public:
        // `tutti`, when given: what each column of the cursor's current row
        // holds, told once for the row (db::Cursor::contents).
        Riga(const db::Cursor &righe, const QString &tabella, const db::Cursor::Content *tutti = nullptr)
            : m_righe(&righe), m_tabella(&tabella), m_tutti(tutti)
        {
        }
        db::Value operator[](const QString &nome) const;
        db::Value operator[](const CampoVoce &campo) const
        {
            // In line: a certification reads hundreds of fields.
            if (campo.indice < 0 || campo.indice >= m_righe->columnCount()) [[unlikely]]
                mancante(campo.nome);
            return m_righe->field(campo.indice);
        }
        // The same, a text of plain ASCII made in the room of `testo`
        // (db::Cursor::field): the writers read hundreds of texts a payee.
        db::Value operator()(const CampoVoce &campo, QString &testo) const
        {
            if (campo.indice < 0 || campo.indice >= m_righe->columnCount()) [[unlikely]]
                mancante(campo.nome);
            return m_righe->field(campo.indice, testo);
        }
        // The field as a number when the archive holds one (a whole number
        // as its double), nullopt for text and Null: amounts are read so.
        std::optional<double> numero(const CampoVoce &campo) const
        {
            if (campo.indice < 0 || campo.indice >= m_righe->columnCount()) [[unlikely]]
                mancante(campo.nome);
            return m_righe->number(campo.indice);
        }
        // What the field holds (db::Cursor::content), failing as reading it
        // does: fields that mostly hold Null or 0 are read only otherwise.
        db::Cursor::Content contenuto(const CampoVoce &campo) const
        {
            if (campo.indice < 0 || campo.indice >= m_righe->columnCount()) [[unlikely]]
                mancante(campo.nome);
            return m_righe->content(campo.indice);
        }
        // The field's bytes when it holds a text of ASCII characters only
        // (what a key or a code holds), with no blank at either end; nullopt
        // for any other value, to be read whole. Valid until the walk moves.
        std::optional<QByteArrayView> asciiSenzaSpazi(const CampoVoce &campo) const;
        // Whether each field at `colonne` of the selection holds Null, the
        // number 0 or anything else, into `esito`, told without reading the
        // values: most fields of a certification are empty or 0.
        // `massima`, when given, is the greatest of `colonne`: one test
        // then stands for all of them.
        void contenuti(std::span<const int> colonne, db::Cursor::Content *esito, int massima = -1) const
        {
            if (m_tutti) {
                const unsigned n = unsigned(m_righe->columnCount());
                if (massima >= 0 && unsigned(massima) < n) {
                    for (const int c : colonne)
                        *esito++ = m_tutti[c];
                    return;
                }
                for (const int c : colonne) {
                    if (unsigned(c) >= n) [[unlikely]]
                        return m_righe->contents(colonne, esito);   // fails as the cursor does
                    *esito++ = m_tutti[c];
                }
                return;
            }
            m_righe->contents(colonne, esito);
        }

        // What each column of the row holds, as told once for the row, when
        // it was told and the selection has column `massima`; else null.
        const db::Cursor::Content *contenutiDellaRiga(int massima) const
        {
            return m_tutti && massima >= 0 && massima < m_righe->columnCount() ? m_tutti : nullptr;
        }

    private:
        db::Value valore(int indice, const QString &nome) const;
        [[noreturn]] void mancante(const QString &nome) const;
        const db::Cursor *m_righe;
        const QString *m_tabella;   // for a message
        const db::Cursor::Content *m_tutti;
    };

private:
    // The rows LAVDIPENDENTE positioned: PERCETTORI, QUADROLDIP1 to
    // QUADROLDIP4 (a certification missing one stops the walk first).
    const Riga &riga(int k) const;
    // The fields of the layout table `voci` in the selection of table `k`,
    // one per entry in the same order, and what each holds in the table's
    // current row (read once for all of them: most are empty or 0).
    struct Campi {
        const CampoVoce *campi;
        const db::Cursor::Content *contenuti;
        // For each entry, 1 where its kind writes the number 0, 1 where it
        // passes 0 over clearing the formatted amount (else 0).
        const unsigned char *zeroScritto;
        const unsigned char *zeroAzzera;
    };
    Campi campi(std::span<const tracciatog::Voce> voci, int k);
    // The fields of a layout table met for the first time, resolved and
    // kept: their place among those kept.
    size_t nuovoPiano(std::span<const tracciatog::Voce> voci, int k);
    std::array<std::optional<Riga>, 5> m_righe;
    // The selections of the walk (the list, and for each of the five tables
    // its rows in key order and the seek of one row), prepared at the run's
    // first declaration and run again for every other one.
    struct Tabella;
    struct Letture;
    std::unique_ptr<Letture> m_letture;
    const Letture &letture() const;
};

} // namespace kv::invio
