#pragma once
// What the writer tests share: a test archive, the run state of one
// declaration, an encoder that keeps the stored records in a list, and the
// elements of a record E-H split into (field code, value).
#include "submission/codificatore.h"
#include "platform/win1252.h"

#include "campialcontrario.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace kv::invio::test {

using kv::test::q;

inline const QString CFD = QStringLiteral("RSSMRA70A01H501S");
inline const QString PRODUTTORE = QStringLiteral("12345678901");

inline QString spazi(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A stored record with its bytes read back as text.
struct RecordDiProva {
    QString codazi;
    QString cfd;
    QString campo;
    QString servizio;
    qsizetype contenuto = -1;
    std::int64_t numeroServizio = -1;
    static RecordDiProva da(const RecordMemorizzato &r)
    {
        return {r.codazi, r.cfd, decodificaWin1252(r.campo), r.servizio, r.contenuto, r.numeroServizio};
    }
};

class DepositoLista : public DepositoRecord {
public:
    void memorizza(const RecordMemorizzato &r) override { righe.push_back(RecordDiProva::da(r)); }
    std::vector<RecordDiProva> righe;
};

using Elementi = std::vector<std::pair<QString, QString>>;

// The elements of a stored record, up to the first empty one.
inline Elementi elementi(const QString &record)
{
    Elementi e;
    for (int p = kLunghezzaTesta; p + kLunghezzaElemento <= kLunghezzaRecord - 1; p += kLunghezzaElemento) {
        const QString el = record.mid(p, kLunghezzaElemento);
        if (el.trimmed().isEmpty())
            break;
        e.emplace_back(el.left(8), el.mid(8));
    }
    return e;
}

// A value as the file holds it: right-aligned in 16 (numbers), or
// left-aligned (texts).
inline QString R16(const QString &t)
{
    return spazi(16 - int(t.size())) + t;
}
inline QString L16(const QString &t)
{
    return t + spazi(16 - int(t.size()));
}

// The head of a record E-H as written by hand: type, declarant, module, the
// "A" mark, the payee (or blanks) and the producer's code.
inline QString testa(const QString &tipo, int modulo, bool marcaA, const QString &percipiente = QString(),
                     const QString &cfd = CFD)
{
    return tipo + L16(cfd) + QStringLiteral("%1").arg(modulo, 8, 10, QLatin1Char('0')) + spazi(3) +
           (marcaA ? QStringLiteral("A") : QStringLiteral(" ")) + L16(percipiente) + spazi(28) + PRODUTTORE +
           spazi(5);
}

// One declaration's writers on a test archive.
class ScritturaDiProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        stato.CodiceProduttore = PRODUTTORE;
        stato.Check1 = {true, true, true, true, true};
        stato.preparaDichiarazioni(1);
        stato.iniziaDichiarazione(0, QStringLiteral("001"), CFD);
    }

    db::Database &db() { return a.db(); }
    // The cover page of the declaration a section's rows hang on.
    void dichiarazione() { a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "001"}, {"CFD", CFD}}); }
    // The records stored, as texts.
    QStringList record() const
    {
        QStringList r;
        for (const RecordDiProva &m : deposito.righe)
            r << m.campo;
        return r;
    }

    kv::test::ArchivioDiProva a;
    StatoInvio stato;
    DepositoLista deposito;
    Codificatore c{stato, deposito, &a.archivio};
};

} // namespace kv::invio::test

namespace kv::invio::test {

// The module number and the field codes of each stored record.
inline std::vector<std::pair<int, QStringList>> moduli(const DepositoLista &deposito)
{
    std::vector<std::pair<int, QStringList>> m;
    for (const RecordDiProva &r : deposito.righe) {
        QStringList codici;
        for (const auto &e : elementi(r.campo))
            codici << e.first;
        m.emplace_back(r.campo.mid(17, 8).toInt(), codici);
    }
    return m;
}

// A record E-H written by hand: its head, its elements, blanks up to 1897
// and "A".
inline QString recordAtteso(const QString &testa, const Elementi &el)
{
    QString r = testa;
    for (const auto &[codice, valore] : el)
        r += codice + valore;
    r += spazi(kLunghezzaRecord - 1 - int(r.size()));
    return r + QStringLiteral("A");
}

} // namespace kv::invio::test
