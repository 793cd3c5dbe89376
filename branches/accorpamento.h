#pragma once
// The work of the branch-merge program on the archive, apart from its
// window: the two lists of companies and the merge of one or more absorbed
// companies into the return of an absorbing company.
//
// The merge runs in one transaction: payees, certifications and ST rows
// re-keyed, SX amounts added up, linked agents moved, the absorbed cover
// pages removed, then the absorbing company's SX rows, counters and section
// flags. Any failure rolls the whole run back and says in which company and
// phase it stopped; the archive is then as it was before the run.
#include "platform/messages.h"
#include "shared/archivio.h"
#include "shared/numbers.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// A company of the two lists: characters 1-3 and 5-20 of its line.
struct AziendaAccorpamento {
    QString codazi;
    QString cfd;
    bool operator==(const AziendaAccorpamento &) const = default;
};

// The phases of the merge, named in the progress and in the failure message.
enum class FaseAccorpamento { Percettori, Certificazioni, QuadroSX, Sostituti, Frontespizio, Conteggi };
QString nomeFase(FaseAccorpamento fase);

// The sums of the SX rows of the absorbed companies: row 1 holds SX_1 to
// SX_7, rows 2 to 31 SX_2 to SX_7 (index 0 of each row is SX_1).
using SommeSX = std::array<std::array<Money, 7>, 31>;

enum class EsitoAccorpamento { Eseguito, AccorpatriceMancante, AssorbitaMancante, Fallito };

class GestioneAccorpamento {
public:
    GestioneAccorpamento(Archivio &archivio, Messages &messaggi, QString titolo);

    const QString &titolo() const { return m_titolo; }
    void impostaTitolo(const QString &t) { m_titolo = t; }

    // ---- tables ----------------------------------------------------------
    // FRONTESPIZIO on CHIAVE, TABMIN_SA, TABMIN_SB, TABMIN_SC without an
    // index, TABMIN_PROV and ANAFORNMAGNETICO on CHIAVE.
    void APRITAB();
    void CHIUDITAB();

    // ---- the lists ---------------------------------------------------------
    static AziendaAccorpamento aziendaDaRiga(const QString &riga);
    // One line per cover page, in ascending text order.
    QStringList LISTADICHIARAZIONI();
    // The same lines but those whose company code is the first three
    // characters of the absorbing company's line.
    QStringList LISTAFILIALI(const QString &rigaAccorpatrice);

    // ---- the run -----------------------------------------------------------
    // "Nessuna azienda da accorpare e' stata selezionata ".
    void avvisaNessunaSelezione();
    // "Attenzione !!! ... Sei sicuro della variazione ?"; true on Yes.
    bool confermaAccorpamento();

    // Told as each phase starts: the company (the absorbing one for the
    // closing phases), its place n of N among the absorbed companies, the
    // phase.
    using Avanzamento = std::function<void(const QString &codazi, int n, int totale, FaseAccorpamento fase)>;

    // Merges the companies, in the order given, into the absorbing one. On
    // a failure, when the absorbing cover page is gone or an absorbed one is
    // gone or holds another fiscal code than its line showed, nothing is changed
    // and messaggio() tells why. Nothing is shown here: the caller leaves
    // its wait state first, then calls avvisaEsito().
    EsitoAccorpamento accorpa(const AziendaAccorpamento &accorpatrice, const std::vector<AziendaAccorpamento> &assorbite,
                              const Avanzamento &avanzamento = {});
    const QString &messaggio() const { return m_messaggio; }
    // The closing message after a merge, else the reason it was not done.
    void avvisaEsito(EsitoAccorpamento esito, const QString &rigaAccorpatrice);
    static QString messaggioFine(const QString &rigaAccorpatrice);

    // The sums of the last run.
    const SommeSX &somme() const { return m_somme; }

private:
    db::Database &db() { return m_archivio.db(); }
    QStringList righe(const QString &escludiCodazi, bool escludi);

    // The refusal of the merge when a payee a company of it holds with its
    // code in small letters stands in another under the same code in other
    // letters: the key compares case by case, so the merge would make it
    // twice; nullopt when none.
    std::optional<QString> percettoreInMinuscolo(const AziendaAccorpamento &accorpatrice,
                                                 const std::vector<AziendaAccorpamento> &assorbite);
    void SPOSTAPERCETTORI(const QString &assorbita, const QString &accorpatrice);
    void SPOSTAQUADRI(const AziendaAccorpamento &assorbita, const AziendaAccorpamento &accorpatrice);
    void ACCUMULAQUADROSX(const AziendaAccorpamento &assorbita);
    void SPOSTASOSTITUTI(const QString &assorbita, const AziendaAccorpamento &accorpatrice);
    void CANCELLAFRONTESPIZIO(const AziendaAccorpamento &assorbita);
    void AGGIORNAQUADROSX(const AziendaAccorpamento &accorpatrice);
    void CONTACERTIFICAZIONI(const AziendaAccorpamento &accorpatrice);

    // Row ids of a table's rows matching a condition, taken before any of
    // them changes.
    std::vector<std::int64_t> idRighe(const QString &tabella, const QString &condizione, const db::Params &valori);

    Archivio &m_archivio;
    Messages &m_messaggi;
    QString m_titolo;
    SommeSX m_somme{};
    QString m_messaggio;
};

// An amount of an SX field: null or blank reads 0, a number as stored, a
// text the Italian way. A text that is no amount raises db::DbError.
Money importoSX(const db::Value &v, const QString &campo);

} // namespace kv
