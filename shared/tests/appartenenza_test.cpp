// The company of a return that takes a row: the one walk that hands each row
// to a company (RipartizioneDitte) and the selections each company runs
// (righeDellaDitta) must give every row alike, in the same order.
#include "shared/appartenenza.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace kv;
using kv::test::q;

namespace {

// Rows of each company as the companies' selections give them in turn,
// each row once (the first company and branch that take it), then the rows
// of the return no company takes.
using Ripartite = std::vector<std::vector<std::int64_t>>;

QString descrivi(const db::Value &v)
{
    return v.isNull() ? QStringLiteral("Null") : QLatin1Char('\'') + v.toText() + QLatin1Char('\'');
}

} // namespace

TEST(Appartenenza, UnaLetturaRipartisceComeLeSelezioniDelleDitte)
{
    test::ArchivioDiProva a;
    const QString cfd = q("RSSMRA70A01H501S");
    const QString cfs1 = q("01234567890"), cfs2 = q("VRDLGU60B02F205X");
    // The keys a row or a company may carry: the return's own, the same with
    // blanks about them, empty, null, another return's.
    const std::vector<db::Value> codici{q("001"), q("001 "), q(" 001"), q("002"), q("003"), q("009"), q(""), db::Value()};
    const std::vector<db::Value> fiscali{cfd,     cfd + q("  "), q(" ") + cfd, cfs1,        cfs1 + q(" "),
                                         cfs2,    q(""),         q("   "),     db::Value(), q("ALTRO"),
                                         q("rssmra70a01h501s")};
    const std::vector<db::Value> ditteCodici{q("001"), q("002"), q("003"), q("002 "), q("001 "), q(""), db::Value()};
    const std::vector<db::Value> ditteFiscali{cfs1, cfs2, cfd, q(" ") + cfd, q(""), q("  "), db::Value(), cfs1 + q(" ")};
    const QStringList tabelle{q("QUADROST"), q("QUADROLAUT"), q("QUADROLDIP1")};

    std::mt19937 caso(87);
    const auto uno = [&](const auto &v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(caso)]; };
    for (int giro = 0; giro < 120; ++giro) {
        // The return: the declarant (001, its fiscal code as the selection
        // reads it, maybe with blanks after it), then up to four linked
        // companies, among them one under the declarant's code or with its
        // fiscal code.
        const QString cfdLetto = giro % 3 == 0 ? cfd + q("   ") : cfd;
        std::vector<RipartizioneDitte::Ditta> ditte{{q("001"), cfdLetto}};
        const int collegate = std::uniform_int_distribution<int>(0, 4)(caso);
        for (int i = 0; i < collegate; ++i)
            ditte.push_back({uno(ditteCodici), uno(ditteFiscali)});
        {
            test::RigheFuoriRegola righe(a.db());
            for (const QString &t : tabelle)
                a.db().execute(QStringLiteral("DELETE FROM %1").arg(t));
            const int n = std::uniform_int_distribution<int>(0, 40)(caso);
            for (int i = 0; i < n; ++i) {
                const db::Value codazi = uno(codici), cfs = uno(fiscali);
                const db::Value cfdRiga = caso() % 5 == 0 ? db::Value(q("ALTRODICHIARANT")) : db::Value(cfd);
                const QString &t = tabelle[i % 3];
                // SEQ in no order, so that an order by rowid and one by the
                // key differ.
                const db::Value seq = std::int64_t(caso() % 1000);
                if (t == QLatin1String("QUADROST"))
                    a.db().execute(q("INSERT OR IGNORE INTO QUADROST (CODAZI, CFD, CFS, SEQ) VALUES (?, ?, ?, ?)"),
                                   {codazi, cfdRiga, cfs, seq});
                else
                    a.db().execute(QStringLiteral("INSERT OR IGNORE INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) "
                                                  "VALUES (?, ?, ?, ?, ?)")
                                       .arg(t),
                                   {codazi, cfdRiga, cfs, uno(std::vector<db::Value>{q("B"), q("A"), q("b ")}), seq});
            }
            righe.commit();
        }
        QString nomeCaso = QStringLiteral("giro %1, ditte:").arg(giro);
        for (const auto &d : ditte)
            nomeCaso += QStringLiteral(" (%1, %2)").arg(descrivi(d.codazi), descrivi(d.cfs));

        for (const QString &t : tabelle) {
            // Each company's selection in turn, a row kept by the first that
            // takes it; the rest of the return's rows as none's.
            Ripartite attese(ditte.size() + 1);
            std::set<std::int64_t> prese;
            const QString sql = righeDellaDitta(t, q("rowid"), QString());
            for (size_t k = 0; k < ditte.size(); ++k) {
                auto c = a.db().openCursor(sql, {ditte[k].codazi, db::Value(cfdLetto), ditte[k].cfs, db::Value(q("001"))});
                while (c->next())
                    if (prese.insert(c->field(0).toInt()).second)
                        attese[k].push_back(c->field(0).toInt());
            }
            // One walk.
            const RipartizioneDitte r(q("001"), cfdLetto, ditte);
            auto c = a.db().openCursor(r.selezione(t, q("rowid, CODAZI, CFS")), r.parametri());
            std::vector<std::pair<int, std::int64_t>> lette;
            while (c->next())
                lette.emplace_back(r.posto(*c, 1, 2), c->field(0).toInt());
            std::stable_sort(lette.begin(), lette.end(), [](const auto &x, const auto &y) {
                return unsigned(x.first) < unsigned(y.first);
            });
            Ripartite ripartite(ditte.size() + 1);
            for (const auto &[posto, id] : lette)
                ripartite[posto < 0 ? ditte.size() : size_t(RipartizioneDitte::dittaDelPosto(posto))].push_back(id);
            // The rows none takes are the walk's others, in its order.
            for (const auto &[posto, id] : lette)
                if (!prese.count(id))
                    attese.back().push_back(id);
            for (size_t k = 0; k <= ditte.size(); ++k)
                EXPECT_EQ(ripartite[k], attese[k]) << nomeCaso << ", tabella " << t << ", ditta " << k;
        }
        if (HasFailure())
            break;
    }
}

TEST(Appartenenza, UnaLetturaSulLIndiceDellaChiave)
{
    test::ArchivioDiProva a;
    const RipartizioneDitte r(q("001"), q("RSSMRA70A01H501S"), {{q("001"), q("RSSMRA70A01H501S")}, {q("002"), q("X")}});
    for (const char *t : {"QUADROST", "QUADROLAUT", "QUADROLDIP1"}) {
        auto c = a.db().openCursor(QStringLiteral("EXPLAIN QUERY PLAN ") + r.selezione(q(t), q("rowid, CODAZI, CFS")),
                                   r.parametri());
        QString piano;
        while (c->next())
            piano += c->field(c->columnCount() - 1).toText() + QLatin1Char(' ');
        EXPECT_TRUE(piano.contains(QStringLiteral("%1__CHIAVE (CODAZI=? AND CFD=?)").arg(q(t)))) << t << ": " << piano;
    }
}
