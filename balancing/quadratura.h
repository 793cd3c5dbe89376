#pragma once
// The totals of the balancing print: for one company of the archive, the
// employee-income or the self-employment certifications of its own return
// (set 1) and those of all its linked companies together (set 2), staged in
// the run's private TABAPPOSTAMPA and added up field by field, exact to the
// cent. Nothing is written to the return's tables.
#include "balancing/campipassati.h"
#include "platform/archive.h"
#include "shared/numbers.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

enum class Insieme {
    Dichiarante, // the company's own certifications (CFS = CFD)
    Collegate,   // those of every company whose ASOST_10 is the company's code
};

// The last field number of each certification record: LDIP1_63 ... LAUT_13.
inline constexpr std::array<int, 4> kUltimoCampoDip = {63, 81, 131, 73};
inline constexpr int kUltimoCampoAut = 13;

// One set's totals. Element i of an array is the total of field i (element
// 0 is never used); the fields that are not added stay 0.
struct Totali {
    std::array<std::vector<Money>, 4> TOTLDIP; // LDIP1_ ... LDIP4_, the employee-income sets
    std::vector<Money> TOTLAUT;                // LAUT_, the self-employment sets
    double NPROGRMODULO = 0; // certifications found (self-employment) or changes of payee among them
    double nmodulotot = 0;   // the staging count shown after "di"
    QString CFDINSTAMPA;     // the codes of the last staged row
    QString CFSINSTAMPA;
    bool SWST_SINO = false;  // something was added: the set prints

    Totali();
    // The total a page entry names: "LDIP3_78", "LAUT_7".
    Money totale(const QString &campo) const;
};

class Quadratura {
public:
    // Gives `db` its own private TABAPPOSTAMPA (Database::makePrivate) unless
    // it holds one already, so that two workstations totalling at once never
    // stage into each other's rows.
    explicit Quadratura(db::Database &db);

    // The progress line after each certification added ("Modulo in
    // totalizzazione n.2 di 5"), so the window can repaint.
    std::function<void(const QString &)> avanzamento;

    // Empties the work table and stages a set; returns its count (the total
    // of the progress line). An archive error is thrown as db::DbError, with
    // the work table as it was.
    double preparaDipendente(const QString &codazi, const QString &cfd, Insieme insieme);
    double preparaAutonomo(const QString &codazi, const QString &cfd, Insieme insieme);
    // Adds up the staged certifications whose records are all found, given
    // the count the staging returned (0: nothing staged). A listed
    // amount field without a value (or not a number) throws ErroreValore: the
    // set is abandoned.
    Totali totalizzaDipendente(double nmodulotot);
    Totali totalizzaAutonomo(double nmodulotot);

    // Both sets of a company, each staged and then added up.
    std::array<Totali, 2> dipendente(const QString &codazi, const QString &cfd);
    std::array<Totali, 2> autonomo(const QString &codazi, const QString &cfd);

    // The field numbers added into each employee-income array (1 to 4).
    static const std::vector<int> &campiSommati(int pagina);

private:
    struct Riga;
    void memorizza(std::unique_ptr<db::Statement> &copia, const QString &tabella, const QString &segno,
                   const std::vector<Riga> &righe);
    // A walk prepared on its first use and run again with new values for
    // every company after: a company's rows are few, and a preparation for
    // each would outweigh them.
    db::Cursor &cursore(std::unique_ptr<db::Cursor> &c, const QString &sql, const db::Params &valori = {});

    db::Database &m_db;
    // Before the walks that name kv_campi, so that it outlives them.
    CampiDellaRiga m_campiPassati;
    std::unique_ptr<db::Cursor> m_certificatiDip, m_certificatiAut, m_percettori, m_societa, m_totaliDip, m_totaliAut;
    // The employee-income totals' lookups: a company's keys of each table,
    // one staged row's records by the join, and the fields of four records.
    std::array<std::unique_ptr<db::Cursor>, 4> m_chiaviDip;
    std::unique_ptr<db::Cursor> m_chiaveDip, m_campiDip;
    std::unique_ptr<db::Statement> m_copiaDip, m_copiaAut;
};

} // namespace kv
