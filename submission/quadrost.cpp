#include "quadrost.h"

#include "scritturacomune.h"

#include "shared/appartenenza.h"
#include "shared/tracciatost.h"

namespace kv::invio::scrittura {

namespace {

// The entries of a payment row with their columns in `righe` (-1: none; the
// field is then asked for by name, which names it in the failure).
struct VoceST {
    const VoceRisolta *voce;
    int indice = -1;
    bool periodo = false;   // the period's entry (colonna 008)
};

} // namespace

void MODQUADROST(Codificatore &c, db::Cursor &righe)
{
    static const VoceRisolta kAgente(tracciatost::kAgente);
    static const std::vector<VoceRisolta> kRiga = risolte(tracciatost::kRiga);
    std::vector<VoceST> riga;
    riga.reserve(kRiga.size());
    for (const VoceRisolta &v : kRiga)
        riga.push_back({&v, righe.columnIndex(v.campo), QByteArrayView(v.voce->colonna) == "008"});
    // The columns the rows have, told in one look at each row (most of a
    // row's fields are amounts of 0 or none); a field the rows lack is
    // Other here, and asked for by name.
    std::vector<int> colonne;
    for (const VoceST &v : riga)
        if (v.indice >= 0)
            colonne.push_back(v.indice);
    std::vector<db::Cursor::Content> contenuti(colonne.size());
    StatoInvio &s = c.stato();
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("E");
    s.QuadroCorrente = QStringLiteral("ST");
    s.UltimoCfs.clear();
    std::int64_t rigo = 1;
    NomeCampo campo;
    Accettati accettati;
    campo.quadro = "ST";
    // A linked company is told by the selection (its code and fiscal code
    // against the declarant's): one registered under the declarant's own
    // fiscal code is a linked company all the same, and its rows read as
    // the previous company's without its code element. Rows selected
    // otherwise tell it by their fiscal codes alone.
    const int colonnaCollegata = righe.columnIndex(QString::fromLatin1(kCampoDittaCollegata));
    // Every company starts a module; a linked company's first one opens with
    // its fiscal code at rigo 001.
    auto nuovoModulo = [&] {
        ++s.NumeroModulo;
        if (s.NumeroModulo == 1)
            c.NUOVORECORDQUADRO();
        else
            c.CHIUDIRECORD();
        const QString cfs = righe.text(QStringLiteral("CFS"));
        const bool collegata = colonnaCollegata >= 0 ? righe.field(colonnaCollegata).toInt() != 0
                                                     : trimBlanks(cfs) != trimBlanks(righe.text(QStringLiteral("CFD")));
        if (collegata) {
            QString codice = chiave16(cfs);
            if (codice != s.UltimoCfs) {
                scriviVoce(c, campo, tracciatost::kRigoAgente, kAgente, codice, kTestoQuadroST, &accettati);
                s.UltimoCfs = chiave16(cfs);
            }
        }
        rigo = tracciatost::kPrimoRigo;
    };

    passo(kTestoQuadroST, campo, [&] {
        nuovoModulo();
        do {
            if (rigo > tracciatost::kUltimoRigo)
                nuovoModulo();
            righe.contents(colonne, contenuti.data());
            size_t k = 0;
            for (const VoceST &v : riga) {
                const db::Cursor::Content contenuto = v.indice >= 0 ? contenuti[k++] : db::Cursor::Content::Other;
                scriviCampo(c, campo, rigo, *v.voce, righe, v.indice, contenuto, kTestoQuadroST, &accettati);
                // The period's work text lasts until the events are written.
                if (v.periodo)
                    s.TestoLavoro.clear();
            }
            ++rigo;
        } while (righe.next());
    });
}

namespace {

// The fields selezioneQuadroST selects, as a SELECT lists them.
QString campiQuadroST(const db::TableInfo &quadro)
{
    QStringList campi;
    const auto leggi = [&](const char *nome) {
        const int i = quadro.columnIndex(QString::fromLatin1(nome));
        if (i < 0)
            return;
        // As the table spells it: a selected field is named as the table
        // names it.
        const QString campo = db::quoted(quadro.columns[size_t(i)].name);
        if (!campi.contains(campo))
            campi << campo;
    };
    leggi("CFD");
    for (const tracciato::Voce &v : tracciatost::kRiga)
        leggi(v.campo);
    // The company's own fiscal code rather than the row's: a row filed with
    // an empty CFS, or under the declarant's code, goes in its company's
    // modules.
    campi << QStringLiteral("?3 AS %1").arg(db::quoted(QString::fromLatin1(tracciatost::kAgente.campo)));
    // Linked as the writers of records G and H tell it: another code than
    // the declarant's, or another fiscal code.
    campi << QStringLiteral("(?1 <> ?4 OR trim(?3) <> trim(?2)) AS %1").arg(QString::fromLatin1(kCampoDittaCollegata));
    return campi.join(QStringLiteral(", "));
}

const QString kOrdineST = QStringLiteral("ST_1, ST_10");

} // namespace

QString selezioneQuadroST(const db::TableInfo &quadro)
{
    return righeDellaDitta(QStringLiteral("QUADROST"), campiQuadroST(quadro), kOrdineST);
}

QString selezioneQuadroSTChiave(const db::TableInfo &quadro)
{
    return QStringLiteral("SELECT %1 FROM QUADROST WHERE CODAZI = ?1 AND CFD = ?2 AND CFS = ?3 ORDER BY %2")
        .arg(campiQuadroST(quadro), kOrdineST);
}

bool proprieSottoLaChiave(Codificatore &c, const QString &codazi, const QString &cfd)
{
    // Under the declarant's own key the company's selection takes, beyond
    // the rows filed under it, only the declarant's rows with an empty CFS
    // (as '' and as Null): each sought on the key.
    static const QString kAltre = QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM QUADROST WHERE CODAZI = ?1 AND CFD = ?2 AND CFS = '') "
        "OR EXISTS (SELECT 1 FROM QUADROST WHERE CODAZI = ?1 AND CFD = ?2 AND CFS IS NULL)");
    // A blank code would find the rows of an empty CFS under the key.
    if (trimBlanks(cfd).isEmpty())
        return false;
    db::Cursor &q = c.selezione(kAltre, {codazi, cfd});
    const FermaSelezione fine{q};
    return q.next() && q.field(0).toInt() == 0;
}

} // namespace kv::invio::scrittura
