#include "quadrosx.h"
#include "riscontro.h"

#include "scritturacomune.h"

#include "shared/tracciatosx.h"

#include <array>
#include <optional>

namespace kv::invio::scrittura {

namespace {

// The rigo of the row numbered `n`.
int rigoDelNumero(int n)
{
    if (n == 1)
        return tracciatosx::kPrimaRiga[1].rigo;
    return n >= tracciatosx::kPrimaAltraRiga && n <= tracciatosx::kUltimaRiga ? n + tracciatosx::kScartoRigo : 0;
}

// rigoSX of a row's SEQ, read from the field's bytes when it holds a text
// (blanks and digits are the same in its bytes as in its characters).
int rigoDelCampo(const db::Cursor &righe, int seq)
{
    const std::optional<QByteArrayView> b = righe.textBytes(seq);
    if (!b)
        return rigoSX(righe.field(seq).toText());
    QByteArrayView t = *b;
    while (!t.isEmpty() && t.front() == ' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == ' ')
        t.chop(1);
    if (t.size() != 3)
        return 0;
    int n = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9')
            return 0;
        n = n * 10 + (ch - '0');
    }
    return rigoDelNumero(n);
}

} // namespace

QString selezioneQuadroSX(const db::TableInfo &quadro)
{
    // Ahead of them all, the one stored last outside the key, once more
    // (ultimoCampoLetto).
    QStringList campi;
    for (const db::Column &colonna : quadro.columns)
        if (colonna.name.compare(QLatin1String("CODAZI"), Qt::CaseInsensitive) != 0 &&
            colonna.name.compare(QLatin1String("CFD"), Qt::CaseInsensitive) != 0 &&
            colonna.name.compare(QLatin1String("SEQ"), Qt::CaseInsensitive) != 0)
            campi << colonna.name;
    const QString ultimo = ultimoCampoLetto(quadro, campi);
    return QStringLiteral("SELECT rowid AS KV_TROVATA, %1* FROM QUADROSX WHERE CODAZI = ?1 AND CFD = ?2 ORDER BY SEQ")
        .arg(ultimo.isEmpty() ? QString() : ultimo + QStringLiteral(" AS KV_ULTIMO_LETTO, "));
}

int rigoSX(const QString &seq)
{
    const QString t = trimBlanks(seq);
    if (t.size() != 3)
        return 0;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return 0;
    return rigoDelNumero(t.toInt());
}

namespace {

// An entry of the layout with its rigo (row "001"; 0 for the other rows).
struct VoceSX {
    int rigo;
    VoceRisolta voce;
};

std::vector<VoceSX> risolte(std::span<const tracciatosx::Posto> posti)
{
    std::vector<VoceSX> v;
    for (const tracciatosx::Posto &p : posti)
        v.push_back({p.rigo, VoceRisolta(p.voce)});
    return v;
}

// The entries' columns in the rows read, found once per walk (-1: none).
struct Colonne {
    Colonne(const std::vector<VoceSX> &voci, const db::Cursor &righe) : voci(voci)
    {
        for (const VoceSX &v : voci)
            indici.push_back(righe.columnIndex(v.voce.campo));
    }
    // The field of entry k; one the rows lack is asked for by name, which
    // names it in the failure.
    db::Value valore(const db::Cursor &righe, size_t k) const
    {
        return indici[k] >= 0 ? righe.field(indici[k]) : righe.field(voci[k].voce.campo);
    }
    // Entry k written at `rigo` from its field, read only as far as needed.
    void scrivi(Codificatore &c, NomeCampo &campo, std::int64_t rigo, const db::Cursor &righe, size_t k,
                Accettati &accettati) const
    {
        scriviCampo(c, campo, rigo, voci[k].voce, righe, indici[k], kTestoQuadroSX, &accettati);
    }
    const std::vector<VoceSX> &voci;
    std::vector<int> indici;
};

} // namespace

void MODQUADROSX(Codificatore &c, db::Cursor &righe)
{
    using tracciatosx::kSegni;
    static const std::vector<VoceSX> kPrimaRiga = risolte(tracciatosx::kPrimaRiga);
    static const std::vector<VoceSX> kSegniRisolti = risolte(kSegni);
    static const std::vector<VoceSX> kAltreRighe = [] {
        std::vector<VoceSX> v;
        for (const tracciato::Voce &voce : tracciatosx::kAltreRighe)
            v.push_back({0, VoceRisolta(voce)});
        return v;
    }();
    const Colonne primaRiga(kPrimaRiga, righe), segniRiga(kSegniRisolti, righe), altreRighe(kAltreRighe, righe);
    StatoInvio &s = c.stato();
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("F");
    s.QuadroCorrente = QStringLiteral("SX");
    s.RigoCorrente = 0;
    s.NumeroModulo = 1;
    NomeCampo campo;
    campo.quadro = "SX";
    Accettati accettati;
    // The flags of row "001", written after every row.
    std::array<db::Value, std::size(kSegni)> segni;

    auto scrivi = [&](std::int64_t rigo, const VoceRisolta &v, const db::Value &valore) {
        s.RigoCorrente = rigo;
        scriviVoce(c, campo, rigo, v, valore, kTestoQuadroSX, &accettati);
    };

    // The row's number found once a walk; a selection without it is asked
    // for it by name, which names it in the failure.
    static const QString kSeq = QStringLiteral("SEQ");
    const int seq = righe.columnIndex(kSeq);
    // Each row written is handed to the run's comparison, which forms its
    // values from it rather than reading it again.
    RiscontroArchivio *riscontro = c.riscontro();
    const RiscontroArchivio::ColonneG colonneRiscontro =
        riscontro ? RiscontroArchivio::colonneDelCursoreSX(righe) : RiscontroArchivio::ColonneG();
    passo(kTestoQuadroSX, campo, [&] {
        c.NUOVORECORDQUADRO();
        do {
            if (riscontro)
                riscontro->rigaSX(righe, colonneRiscontro);
            const int rigo = seq >= 0 ? rigoDelCampo(righe, seq) : rigoSX(righe.text(kSeq));
            if (rigo == 0)
                continue;
            if (rigo != tracciatosx::kPrimaRiga[1].rigo) {
                for (size_t k = 0; k < kAltreRighe.size(); ++k) {
                    s.RigoCorrente = rigo;
                    altreRighe.scrivi(c, campo, rigo, righe, k, accettati);
                }
                continue;
            }
            for (size_t k = 0; k < kPrimaRiga.size(); ++k) {
                s.RigoCorrente = kPrimaRiga[k].rigo;
                primaRiga.scrivi(c, campo, kPrimaRiga[k].rigo, righe, k, accettati);
            }
            for (size_t k = 0; k < segni.size(); ++k)
                segni[k] = segniRiga.valore(righe, k);
        } while (righe.next());
        for (size_t k = 0; k < segni.size(); ++k)
            scrivi(kSegniRisolti[k].rigo, kSegniRisolti[k].voce, segni[k]);
        c.CHIUDIRECORD();
    });
}

} // namespace kv::invio::scrittura
