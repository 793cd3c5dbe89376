#include "payments/listast.h"

namespace kv {

namespace {

const QString kSeparatore(99, QLatin1Char('-'));
constexpr int kRighePagina = 66;

QString sinistra(const QString &testo, int larghezza)
{
    return trimBlanks(testo).left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

Money importo(const db::Value &v)
{
    if (v.isNull())
        return Money();
    return Money::tryFromDouble(v.toDouble()).value_or(Money());
}

class ListaST {
public:
    ListaST(Printer &p, const IntestazioneListaST &t) : m_p(p), m_t(t) {}

    void intestazione()
    {
        ++m_pagina;
        m_righe = 0;
        const bool collegata = trimBlanks(m_t.cfSostituto) != trimBlanks(m_t.cfd);
        m_p.print(kSeparatore);
        m_p.print(QStringLiteral("Lista di controllo quadro ST").leftJustified(85, QLatin1Char(' '))
                  + QStringLiteral("Pagina ") + QString::number(m_pagina));
        m_p.print(kSeparatore);
        m_p.print(QStringLiteral("Azienda        ") + trimBlanks(m_t.aziendaSostituto) + QLatin1Char(' ')
                  + sinistra(m_t.nomeSostituto, 59) + QStringLiteral(" C.F.") + trimBlanks(m_t.cfSostituto));
        if (collegata) {
            m_p.print(kSeparatore);
            m_p.print(QStringLiteral("Az.Dichiarante ") + trimBlanks(m_t.azienda) + QLatin1Char(' ')
                      + sinistra(m_t.nome, 59) + QStringLiteral(" C.F.") + trimBlanks(m_t.cfd));
        }
        m_p.print(kSeparatore);
        m_p.print(QStringLiteral(
            "Rigo  Periodo   Ritenute   Ritenute   Ritenute   Importo   Interessi Note   Ev     Cod      Tes Reg"));
        m_p.print(QStringLiteral("                operate    versate    compens.   versato                    ec     trib"));
        m_p.print(QStringLiteral("                           in ecc.    con cred                             "));
        m_p.print(kSeparatore);
        m_righe = collegata ? 11 : 9;
    }

    void forseNuovaPagina()
    {
        if (m_righe == kRighePagina) {
            m_p.print(kSeparatore);
            m_p.newPage();
            intestazione();
        }
    }

    void riga(const QString &testo)
    {
        m_p.print(testo);
        ++m_righe;
    }

private:
    Printer &m_p;
    const IntestazioneListaST &m_t;
    int m_pagina = 0;
    int m_righe = 0;
};

} // namespace

QString importoListaST(Money m)
{
    const QString testo = m.format(QStringLiteral("#########0.#0"));
    if (testo.size() > 10)
        return QString(10, QLatin1Char('*'));
    return testo.rightJustified(10, QLatin1Char(' '));
}

QString rigaListaST(int numero, const QString &st1, const Money importi[5], const QString &note,
                    const QString &eventi, const QString &tributo, const QString &tesoreria,
                    const QString &regione)
{
    QString r = QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0')).right(5);
    r += QLatin1Char(' ') + st1.mid(4, 2).leftJustified(2, QLatin1Char(' ')) + QLatin1Char('/')
         + st1.left(4).leftJustified(4, QLatin1Char(' ')) + QLatin1Char(' ');
    for (int i = 0; i < 5; ++i)
        r += importoListaST(importi[i]) + QLatin1Char(' ');
    const QString ev = trimBlanks(eventi);
    const QString tes = QStringLiteral("0") + trimBlanks(tesoreria);
    r += sinistra(note, 7) + QLatin1Char(' ') + (ev.isEmpty() ? QStringLiteral(" ") : ev.left(1))
         + QStringLiteral("  ") + sinistra(tributo, 4) + QLatin1Char(' ')
         + (tes.right(1) != QLatin1String("0") ? QStringLiteral("X") : QStringLiteral(" ")) + QStringLiteral("  ")
         + sinistra(regione, 2) + QLatin1Char(' ');
    return r;
}

void stampaListaST(Printer &stampante, db::Database &db, const ChiaveST &chiave, const IntestazioneListaST &testata)
{
    try {
        stampante.setFontName(QStringLiteral("Courier New"));
        stampante.setFontSize(9);
        stampante.setFontBold(false);
        ListaST lista(stampante, testata);
        lista.intestazione();
        auto q = db.openQuery(QStringLiteral("SELECT * FROM QUADROST WHERE CODAZI = ? AND CFD = ? AND CFS = ? "
                                             "ORDER BY ST_1, ST_10, SEQ"),
                              {companyCode(chiave.codazi), fiscalKey(chiave.cfd), fiscalKey(chiave.cfs)});
        Money totali[5];
        int numero = 1;
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            lista.forseNuovaPagina();
            Money importi[5];
            for (int i = 0; i < 5; ++i) {
                importi[i] = importo(q->field(QStringLiteral("ST_%1").arg(i + 2)));
                totali[i] += importi[i];
            }
            lista.riga(rigaListaST(numero, q->text(QStringLiteral("ST_1")), importi, q->text(QStringLiteral("ST_7")),
                                   q->text(QStringLiteral("ST_8")), q->text(QStringLiteral("ST_10")),
                                   q->text(QStringLiteral("ST_12")), q->text(QStringLiteral("ST_13"))));
            ++numero;
        }
        lista.forseNuovaPagina();
        QString righeTotali = QStringLiteral("TOTALI") + QString(8, QLatin1Char(' '));
        for (const Money &m : totali)
            righeTotali += importoListaST(m) + QLatin1Char(' ');
        stampante.print(kSeparatore);
        stampante.print(righeTotali);
        stampante.print(kSeparatore);
        stampante.endDoc();
    } catch (...) {
        stampante.killDoc();
        throw;
    }
}

} // namespace kv
