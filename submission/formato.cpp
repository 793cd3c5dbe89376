#include "formato.h"

#include "codificatore.h"
#include "shared/numbers.h"

namespace kv::invio {

namespace {

// Record A under construction, written by 1-based position and width.
class Posizioni {
public:
    explicit Posizioni(QString testo) : m_testo(std::move(testo)) {}
    void testo(int posizione, int larghezza, const QString &valore)
    {
        const QString t = trimBlanks(valore);
        metti(posizione, larghezza, t.size() >= larghezza ? t.left(larghezza) : t + QString(larghezza - t.size(), QLatin1Char(' ')));
    }
    void zeri(int posizione, int larghezza, const QString &valore) { metti(posizione, larghezza, padLeftZeros(valore, larghezza)); }
    void metti(int posizione, int larghezza, const QString &valore) { m_testo.replace(posizione - 1, larghezza, valore); }
    const QString &testo() const { return m_testo; }

private:
    QString m_testo;
};

QString modelloRecordA(const QString &tipoFornitore)
{
    QString t = QStringLiteral("A") + QString(14, QLatin1Char(' ')) + kCodiceFornitura + padLeftZeros(tipoFornitore, 2);
    t += QString(kLunghezzaRecord - 1 - t.size(), QLatin1Char(' '));
    t += QLatin1Char('A');
    Posizioni p(t);
    // The dates, postcodes and the two reserved counts are zeros when empty.
    for (const auto &[pos, larghezza] : {std::pair{84, 8}, {211, 5}, {353, 5}, {435, 5}, {517, 5}, {522, 4}, {526, 4}})
        p.metti(pos, larghezza, QString(larghezza, QLatin1Char('0')));
    return p.testo();
}

} // namespace

void ContatoriRecord::conta(QChar tipo)
{
    switch (tipo.unicode()) {
    case 'B': ++B; break;
    case 'E': ++E; break;
    case 'F': ++F; break;
    case 'G': ++G; break;
    case 'H': ++H; break;
    default: break;
    }
}

QString SCRIVI_RECORD_A(db::Database &db, const MittenteInvio &m)
{
    Posizioni p(modelloRecordA(m.TipoFornitore));
    if (m.FlagEsportazione != 0)
        return p.testo();

    if (!readLeadingNumber(m.codiceFornitore).isZero()) {
        auto f = db.openQuery(QStringLiteral("SELECT * FROM ANAFORNMAGNETICO WHERE CODFORNITORE = ?1"),
                              {companyCode(m.codiceFornitore)});
        if (!f->eof()) {
            auto c = [&](int n) { return f->text(QStringLiteral("FORN_%1").arg(n)); };
            p.testo(23, 16, c(25));
            const QString tipo = trimBlanks(c(1));
            if (tipo == QLatin1String("1")) {
                p.testo(39, 24, c(2));
                p.testo(63, 20, c(3));
                p.testo(83, 1, c(4));
                const QString nascita = c(5);
                p.metti(84, 8, padLeftZeros(nascita.mid(6, 2), 2) + padLeftZeros(nascita.mid(4, 2), 2) +
                                   padLeftZeros(nascita.mid(0, 4), 4));
                p.testo(92, 40, c(6));
                p.testo(132, 2, c(7));
                p.testo(134, 40, c(8));
                p.testo(174, 2, c(9));
                p.testo(176, 35, c(10));
                p.zeri(211, 5, c(11));
            } else if (tipo == QLatin1String("2")) {
                p.testo(216, 60, c(12));
                p.testo(276, 40, c(13));
                p.testo(316, 2, c(14));
                p.testo(318, 35, c(15));
                p.zeri(353, 5, c(16));
                p.testo(358, 40, c(17));
                p.testo(398, 2, c(18));
                p.testo(400, 35, c(19));
                p.zeri(435, 5, c(20));
            } else if (tipo == QLatin1String("3")) {
                p.testo(440, 40, c(21));
                p.testo(480, 2, c(22));
                p.testo(482, 35, c(23));
                p.zeri(517, 5, c(24));
            }
        }
    }
    if (!readLeadingNumber(m.codiceAzienda).isZero()) {
        auto f = db.openQuery(QStringLiteral("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2"),
                              {companyCode(m.codiceAzienda), fiscalKey(m.cfAzienda)});
        if (!f->eof())
            p.testo(23, 16, f->text(QStringLiteral("CFD")));
    }
    return testoPerFile(p.testo(), QStringLiteral("record A"));
}

QString SCRIVI_RECORD_Z(const ContatoriRecord &c)
{
    QString t = QStringLiteral("Z") + QString(14, QLatin1Char(' '));
    for (std::int64_t n : {c.B, c.E, c.F, c.G, c.H})
        t += padLeftZeros(QString::number(n), 9);
    t += QString(kLunghezzaRecord - 1 - t.size(), QLatin1Char(' '));
    t += QLatin1Char('A');
    return t;
}

} // namespace kv::invio
