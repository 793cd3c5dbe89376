#pragma once
// A rich archive damaged one way at a time, and the check of its repair
// against the undamaged original: which rows lay on each page is read from
// the original file itself (each row's leaf and overflow pages), so the
// rows a damage could take are known without asking the repair.
//
//   test::riempiArchivioRicco(archivio);           // an office's archive
//   const test::Istantanea prima = test::istantanea(archivio);
//   for (const test::Danno &d : test::danni(prima, caso)) ... write d.contenuto, repair ...
//   test::verificaRiparazione(prima, d, archivio, modello, messaggio);
#include "menu/compatta.h"
#include "menu/rilascio.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace kv::test {

// An office's archive, each row written after the rows it hangs on: the
// release upgrade run, six returns, 3,000 payees, 400 fee payees, 2,000
// self-employed certifications with amounts to the cent and an office's own
// code of table SB; 300 payees' employee certifications (four records
// each), twenty heirs of payees in the middle of the table, three linked
// companies with payees and certifications, 200 rows of section ST (some a
// linked company's), section SX of four returns, the cover pages' counts
// and boxes of those sections, and rows an earlier upgrade set apart.
inline void riempiArchivioRicco(const QString &archivio)
{
    auto db = db::Database::open(archivio);
    AGGIORNARELEASE(*db);
    db::Transaction t(*db);
    auto cfd = [](int d) { return QStringLiteral("RSSMRA70A0%1H501%2").arg(d).arg(QChar('A' + d)); };
    for (int d = 1; d <= 6; ++d)
        db->execute("INSERT INTO FRONTESPIZIO (CODAZI, CFD, FR_3) VALUES (?, ?, ?)",
                    {QStringLiteral("%1").arg(d, 3, 10, QChar('0')), cfd(d), QStringLiteral("DITTA %1").arg(d)});
    for (int i = 0; i < 3000; ++i)
        db->execute("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_5) VALUES (?, ?, ?, ?)",
                    {QStringLiteral("%1").arg(i % 6 + 1, 3, 10, QChar('0')), QStringLiteral("CFP%1").arg(i, 13, 10, QChar('0')),
                     QStringLiteral("COGNOME %1").arg(i), QStringLiteral("VIA %1").arg(i * 7)});
    for (int i = 0; i < 400; ++i)
        db->execute("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES (?, ?)",
                    {QStringLiteral("PARC%1").arg(i, 12, 10, QChar('0')), QStringLiteral("STUDIO %1").arg(i)});
    // Each certification is the declarant's own (CFS = CFD) and names one of
    // the fee payees above, as the archive's relations want.
    for (int i = 0; i < 2000; ++i) {
        const int d = (i * 7) % 6 + 1;
        db->execute("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_4, LAUT_5) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {QStringLiteral("%1").arg(d, 3, 10, QChar('0')), cfd(d), cfd(d),
                     QStringLiteral("PARC%1").arg((i * 7) % 400, 12, 10, QChar('0')), i + 1, 25000.5 + (i % 100) * 0.25, double(i % 500) + 0.75});
    }
    db->execute("INSERT INTO TABMIN_SB (cod_tmsb, noresid_tmsb) VALUES ('51', 'CODICE DELL''UFFICIO')");
    auto codazi = [](int d) { return QStringLiteral("%1").arg(d, 3, 10, QChar('0')); };
    auto cfp = [](int i) { return QStringLiteral("CFP%1").arg(i, 13, 10, QChar('0')); };
    int seq = 0;
    // Employee-income certifications of every tenth payee, in its company's return.
    for (int i = 0; i < 3000; i += 10)
        db->execute("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?, ?, ?, ?, ?)",
                    {codazi(i % 6 + 1), cfd(i % 6 + 1), cfd(i % 6 + 1), cfp(i), ++seq});
    // Heirs of payees in the middle of the table, each with a certification.
    for (int k = 0; k < 20; ++k) {
        const int morto = 1400 + 10 * k, d = morto % 6 + 1;
        const QString erede = QStringLiteral("ERD%1").arg(k, 13, 10, QChar('0'));
        db->execute("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1, PERC_11, PERC_13) VALUES (?, ?, ?, 'E', ?)",
                    {codazi(d), erede, QStringLiteral("EREDE %1").arg(k), cfp(morto)});
        db->execute("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?, ?, ?, ?, ?)",
                    {codazi(d), cfd(d), cfd(d), erede, ++seq});
    }
    // Three linked companies in the returns of 001, 002 and 003, with payees
    // and certifications of their own.
    for (int k = 1; k <= 3; ++k) {
        const QString ditta = codazi(100 + k), partitaIva = QStringLiteral("%1").arg(k, 11, 10, QChar('0'));
        db->execute("INSERT INTO ANAGSOSTITUTI (CODAZI, CFS, ASOST_1, ASOST_10) VALUES (?, ?, ?, ?)",
                    {ditta, partitaIva, QStringLiteral("SOCIETA INCORPORATA %1").arg(k), codazi(k)});
        for (int j = 0; j < 10; ++j) {
            const QString percettore = QStringLiteral("LNK%1").arg(k * 100 + j, 13, 10, QChar('0'));
            db->execute("INSERT INTO PERCETTORI (CODAZI, CFP, PERC_1) VALUES (?, ?, ?)",
                        {ditta, percettore, QStringLiteral("DIPENDENTE %1").arg(j)});
            db->execute("INSERT INTO QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ) VALUES (?, ?, ?, ?, ?)",
                        {ditta, cfd(k), partitaIva, percettore, ++seq});
        }
    }
    // Each employee certification is four records, one in each table.
    for (const char *parte : {"QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        db->execute(QStringLiteral("INSERT INTO %1 (CODAZI, CFD, CFS, CFP, SEQ) SELECT CODAZI, CFD, CFS, CFP, SEQ FROM QUADROLDIP1 "
                                   "ORDER BY rowid").arg(QLatin1String(parte)));
    // Section ST in every return but the sixth, some rows of a linked
    // company's; section SX in the first four.
    for (int i = 0; i < 200; ++i) {
        const int d = i % 5 + 1;
        const bool collegata = d == 1 && i % 20 == 0;
        db->execute("INSERT INTO QUADROST (CODAZI, CFD, CFS, SEQ, ST_2, ST_3) VALUES (?, ?, ?, ?, ?, ?)",
                    {collegata ? codazi(101) : codazi(d), cfd(d), collegata ? QStringLiteral("%1").arg(1, 11, 10, QChar('0')) : cfd(d),
                     i + 1, 1200.25 + i, double(i % 7) + 0.5});
    }
    for (int d = 1; d <= 4; ++d)
        for (int k = 1; k <= 8; ++k)
            db->execute("INSERT INTO QUADROSX (CODAZI, CFD, SEQ) VALUES (?, ?, ?)", {codazi(d), cfd(d), QStringLiteral("%1").arg(k, 3, 10, QChar('0'))});
    // The cover pages' counts and boxes, as the programs keep them: payees
    // with employee and with self-employed certifications, sections ST and SX.
    db->execute("UPDATE FRONTESPIZIO SET "
                "FR_43 = (SELECT count(DISTINCT q.CODAZI || q.CFP) FROM QUADROLDIP1 AS q WHERE q.CFD = FRONTESPIZIO.CFD), "
                "FR_44 = (SELECT count(DISTINCT q.CFP) FROM QUADROLAUT AS q WHERE q.CFD = FRONTESPIZIO.CFD), "
                "FR_45 = CASE WHEN EXISTS (SELECT 1 FROM QUADROST AS q WHERE q.CFD = FRONTESPIZIO.CFD) THEN '1' ELSE '0' END, "
                "FR_46 = CASE WHEN EXISTS (SELECT 1 FROM QUADROSX AS q WHERE q.CFD = FRONTESPIZIO.CFD) THEN '1' ELSE '0' END");
    // Rows an earlier upgrade set apart, as it sets them apart.
    db->execute("CREATE TABLE ORFANE_PERCETTORI AS SELECT *, '' AS KV_MANCA FROM PERCETTORI WHERE 0");
    db->execute("CREATE TABLE ORFANE_QUADROLDIP1 AS SELECT *, '' AS KV_MANCA FROM QUADROLDIP1 WHERE 0");
    for (int i = 0; i < 40; ++i) {
        const QString orfano = QStringLiteral("ORF%1").arg(i, 13, 10, QChar('0'));
        if (i < 10)
            db->execute("INSERT INTO ORFANE_PERCETTORI (CODAZI, CFP, PERC_1, KV_MANCA) VALUES ('009', ?, ?, 'Ditta')",
                        {orfano, QStringLiteral("SENZA DITTA %1").arg(i)});
        db->execute("INSERT INTO ORFANE_QUADROLDIP1 (CODAZI, CFD, CFS, CFP, SEQ, KV_MANCA) VALUES ('009', ?, ?, ?, ?, "
                    "'Dichiarazione')",
                    {cfd(9), cfd(9), orfano, 9000 + i});
    }
    t.commit();
    db->close();
}

// What an archive holds and where: each table's rows (as text, by rowid),
// the pages each row lies on, the pages of each tree.
struct Istantanea {
    QByteArray file;
    qint64 pagina = 0;
    std::map<QString, std::map<qint64, QString>> righe;
    std::map<QString, std::map<qint64, std::set<qint64>>> pagineDellaRiga;
    std::map<QString, std::vector<qint64>> foglie;      // a table's leaves, lowest rowids first
    std::map<QString, qint64> radici;                   // tree (table or index) -> root page
    std::map<QString, std::set<qint64>> pagineDellAlbero;
    std::map<QString, QString> tabellaDellIndice;
    std::map<QString, QStringList> colonne;             // each table's columns, in the order of its rows' texts
    std::map<QString, std::set<qint64>> pagineDelloSchema; // the pages of each table's or index's schema row
};

// The rows of a table as texts, keyed by their rowid.
inline std::map<qint64, QString> righeDi(db::Database &db, const QString &tabella)
{
    std::map<qint64, QString> out;
    const int n = int(db.tableInfo(tabella).columns.size());
    auto c = db.openCursor(QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(tabella));
    while (c->next()) {
        QStringList campi;
        for (int i = 1; i <= n; ++i)
            campi << (c->field(i).isNull() ? QStringLiteral("<null>") : c->field(i).toText());
        out[c->field(0).toInt()] = campi.join(QLatin1Char('|'));
    }
    return out;
}

namespace danneggiato {

inline qint64 varint(const QByteArray &b, qint64 &at)
{
    quint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        const quint8 c = quint8(b[at++]);
        if (i == 8)
            return qint64((v << 8) | c);
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80))
            break;
    }
    return qint64(v);
}

inline quint32 u32(const QByteArray &b, qint64 at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 | quint8(b[at + 3]);
}

inline int u16(const QByteArray &b, qint64 at)
{
    return int(quint8(b[at])) << 8 | quint8(b[at + 1]);
}

// Walks a table's tree in key order: each leaf, and each row's pages.
inline void cammina(const QByteArray &f, qint64 U, qint64 pagina, std::vector<qint64> &foglie,
                    std::map<qint64, std::set<qint64>> &righe)
{
    const qint64 base = (pagina - 1) * U, h = base + (pagina == 1 ? 100 : 0);
    const int tipo = quint8(f[h]);
    const int celle = u16(f, h + 3);
    if (tipo == 0x05) {
        for (int i = 0; i < celle; ++i)
            cammina(f, U, u32(f, base + u16(f, h + 12 + 2 * i)), foglie, righe);
        cammina(f, U, u32(f, h + 8), foglie, righe);
        return;
    }
    if (tipo != 0x0D)
        return;
    foglie.push_back(pagina);
    for (int i = 0; i < celle; ++i) {
        qint64 at = base + u16(f, h + 8 + 2 * i);
        const qint64 P = varint(f, at), rowid = varint(f, at);
        std::set<qint64> &pagine = righe[rowid];
        pagine.insert(pagina);
        const qint64 X = U - 35;
        if (P <= X)
            continue;
        const qint64 M = ((U - 12) * 32 / 255) - 23, K = M + (P - M) % (U - 4);
        const qint64 locale = K <= X ? K : M;
        qint64 prossima = u32(f, at + locale);
        for (qint64 resto = P - locale; prossima && resto > 0; resto -= U - 4) {
            pagine.insert(prossima);
            prossima = u32(f, (prossima - 1) * U);
        }
    }
}

} // namespace danneggiato

inline Istantanea istantanea(const QString &archivio)
{
    Istantanea s;
    {
        QFile f(archivio);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        s.file = f.readAll();
    }
    auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
    s.pagina = db->scalar("PRAGMA page_size").toInt();
    auto c = db->openCursor("SELECT type, name, tbl_name, rootpage FROM sqlite_master WHERE rootpage > 0");
    while (c->next()) {
        const QString nome = c->field(1).toText();
        s.radici[nome] = c->field(3).toInt();
        if (c->field(0).toText() == QLatin1String("index"))
            s.tabellaDellIndice[nome] = c->field(2).toText();
        else if (!nome.startsWith(QLatin1String("sqlite_"))) {
            s.righe[nome] = righeDi(*db, nome);
            for (const auto &c : db->tableInfo(nome).columns)
                s.colonne[nome] << c.name;
        }
    }
    std::map<qint64, QString> nomiDelloSchema;
    auto n = db->openCursor("SELECT rowid, name FROM sqlite_master");
    while (n->next())
        nomiDelloSchema[n->field(0).toInt()] = n->field(1).toText();
    auto p = db->openCursor("SELECT name, pageno FROM dbstat");
    while (p->next())
        s.pagineDellAlbero[p->field(0).toText()].insert(p->field(1).toInt());
    db->close();
    for (const auto &[tabella, r] : s.righe)
        danneggiato::cammina(s.file, s.pagina, s.radici[tabella], s.foglie[tabella], s.pagineDellaRiga[tabella]);
    std::vector<qint64> foglieDelloSchema;
    std::map<qint64, std::set<qint64>> righeDelloSchema;
    danneggiato::cammina(s.file, s.pagina, 1, foglieDelloSchema, righeDelloSchema);
    for (const auto &[rowid, pagine] : righeDelloSchema)
        if (nomiDelloSchema.count(rowid))
            s.pagineDelloSchema[nomiDelloSchema[rowid]] = pagine;
    return s;
}

struct Danno {
    QString nome;
    QByteArray contenuto;
    std::set<qint64> pagine; // the pages damaged or missing
    bool scartate = false;   // values changed in place: some rows must be refused
    // Rows the damage leaves without the row they hang on, which the repair
    // must set apart: (table, what they lack).
    std::vector<std::pair<QString, QString>> senzaPadre = {};
};

// Each damage the repair is tried on, one at a time.
inline std::vector<Danno> danni(const Istantanea &s, std::mt19937 &caso)
{
    const qint64 U = s.pagina, n = s.file.size() / U;
    auto azzera = [&](const QString &nome, qint64 pagina) {
        Danno d{nome, s.file, {pagina}};
        d.contenuto.replace((pagina - 1) * U, U, QByteArray(int(U), '\0'));
        return d;
    };
    auto taglia = [&](const QString &nome, qint64 byte) {
        Danno d{nome, s.file.left(byte), {}};
        for (qint64 p = byte / U + 1; p <= n; ++p)
            d.pagine.insert(p);
        return d;
    };
    std::vector<Danno> out;
    const std::vector<qint64> &laut = s.foglie.at("QUADROLAUT"), &perc = s.foglie.at("PERCETTORI");
    out.push_back(azzera("prima foglia di QUADROLAUT", laut.front()));
    out.push_back(azzera("foglia di mezzo di PERCETTORI", perc[perc.size() / 2]));
    // Payees with certifications, and deceased payees with heirs, lie there.
    out.back().senzaPadre = {{"QUADROLDIP1", "Percettore"}, {"PERCETTORI", "Percettore deceduto"}};
    out.push_back(azzera("radice di QUADROLAUT", s.radici.at("QUADROLAUT")));
    {
        // A leaf of the schema, not page 1.
        std::vector<qint64> schema(s.pagineDellAlbero.at("sqlite_schema").begin(), s.pagineDellAlbero.at("sqlite_schema").end());
        schema.erase(std::remove(schema.begin(), schema.end(), 1), schema.end());
        out.push_back(azzera("pagina dello schema", schema[schema.size() / 2]));
    }
    // The schema's page that names a table of rows set apart: its rows are
    // left with no name.
    for (const qint64 pagina : s.pagineDelloSchema.at("ORFANE_QUADROLDIP1"))
        if (pagina != 1)
            out.push_back(azzera("pagina dello schema con ORFANE_QUADROLDIP1", pagina));
    out.push_back(azzera("pagina 1", 1));
    // A damaged file header: every page is whole, no row may be lost.
    {
        Danno d{"intestazione di byte a caso", s.file, {}};
        for (int k = 0; k < 100; ++k)
            d.contenuto[k] = char(caso() % 256);
        out.push_back(d);
        d.nome = "intestazione rovinata dal byte 21 al 99";
        d.contenuto = s.file;
        for (int k = 21; k < 100; ++k)
            d.contenuto[k] = char(caso() % 256);
        // Never the bytes the header had, or nothing would be damaged.
        d.contenuto[21] = char(s.file[21] ^ 0x5a);
        out.push_back(d);
        d.nome = "intestazione con i byte 18 e 19 a 9";
        d.contenuto = s.file;
        d.contenuto[18] = d.contenuto[19] = char(9);
        out.push_back(d);
    }
    out.push_back(taglia("tagliato di una pagina", s.file.size() - U));
    out.push_back(taglia("tagliato al 90%", s.file.size() * 9 / 10));
    out.push_back(taglia("tagliato al 50%", s.file.size() / 2));
    // The cover pages' leaf: every return's rows are left without it.
    out.push_back(azzera("foglia del frontespizio", s.foglie.at("FRONTESPIZIO").front()));
    // Parents whose children lie elsewhere: a fee payee's, a payee's (and a
    // deceased's, above), a linked company's.
    {
        const std::vector<qint64> &parc = s.foglie.at("PERCPARCELLE");
        out.push_back(azzera("foglia di PERCPARCELLE", parc[parc.size() / 2]));
        out.back().senzaPadre = {{"QUADROLAUT", "Percettore"}};
        out.push_back(azzera("pagina di ANAGSOSTITUTI", s.foglie.at("ANAGSOSTITUTI").front()));
        out.back().senzaPadre = {{"PERCETTORI", "Ditta"}, {"QUADROLDIP1", "Sostituto"}};
    }
    out.push_back(azzera("pagina di TABMIN_SB", s.foglie.at("TABMIN_SB").front()));
    out.push_back(azzera("foglia di TABMIN_PROV", s.foglie.at("TABMIN_PROV").back()));
    {
        // Bytes at random in the cells of a leaf, where the engine notices nothing.
        const qint64 pagina = laut[laut.size() / 3];
        Danno d{"byte a caso in una foglia di QUADROLAUT", s.file, {pagina}};
        d.scartate = true;
        for (int k = 0; k < 24; ++k) {
            const qint64 at = (pagina - 1) * U + U / 3 + qint64(caso() % quint32(U / 2));
            d.contenuto[at] = char(caso() % 256);
        }
        out.push_back(d);
    }
    return out;
}

// The section of a return a table's rows belong to, as the repair names it.
inline QString quadroDellaTabella(const QString &t)
{
    static const std::map<QString, QString> q = {
        {"FRONTESPIZIO", "frontespizio"}, {"QUADROLDIP1", "quadro DA"}, {"QUADROLDIP2", "quadro DB"}, {"QUADROLDIP3", "quadro DC"},
        {"QUADROLDIP4", "quadro DD"},     {"QUADROLAUT", "quadro AU"},  {"QUADROST", "quadro ST"},    {"QUADROSX", "quadro SX"}};
    const auto it = q.find(t);
    return it == q.end() ? QString() : it->second;
}

namespace danneggiato {

using Riga = std::pair<QString, qint64>; // a row of the original: table, rowid

// The original's rows that hang on another, and what each lacks once the
// rows of `andate` (lost, or set apart) are gone, in the words of the column
// KV_MANCA. As the archive's relations say: a certification needs its
// declaration (or its linked company, filed in the declaration) and its
// payee or fee payee, a payee its company (a declarant or a linked company)
// and an heir its deceased, a linked company its declaration, SX rows their
// cover page. A key that is null names nothing and needs nothing.
class Relazioni {
public:
    explicit Relazioni(const Istantanea &s)
    {
        for (const auto &[tabella, righe] : s.righe) {
            const auto c = s.colonne.find(tabella);
            if (c == s.colonne.end())
                continue;
            for (const auto &[rowid, testo] : righe) {
                const Riga r{tabella, rowid};
                QStringList campi = testo.split(QLatin1Char('|'));
                for (QString &x : campi)
                    x = x.trimmed();
                m_valori[r] = std::make_pair(&c->second, campi);
                if (tabella == QLatin1String("FRONTESPIZIO")) {
                    m_dichiarazioni[{v(r, "CODAZI"), v(r, "CFD")}].push_back(r);
                    m_ditte[v(r, "CODAZI")].push_back(r);
                    m_dichiaranti[v(r, "CODAZI")].push_back(r);
                } else if (tabella == QLatin1String("ANAGSOSTITUTI")) {
                    m_sostituti[{v(r, "CODAZI"), v(r, "CFS")}].push_back(r);
                    m_ditte[v(r, "CODAZI")].push_back(r);
                } else if (tabella == QLatin1String("PERCETTORI")) {
                    m_percettori[{v(r, "CODAZI"), v(r, "CFP")}].push_back(r);
                } else if (tabella == QLatin1String("PERCPARCELLE")) {
                    m_parcelle[{v(r, "CFP"), QString()}].push_back(r);
                }
                if (figlia(tabella))
                    m_figlie.push_back(r);
            }
        }
    }
    static bool figlia(const QString &t)
    {
        static const std::set<QString> figlie = {"ANAGSOSTITUTI", "PERCETTORI", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3",
                                                 "QUADROLDIP4",   "QUADROLAUT", "QUADROST",    "QUADROSX"};
        return figlie.count(t) > 0;
    }
    const std::vector<Riga> &figlie() const { return m_figlie; }
    // A field of a row, trimmed; "<null>" for a null.
    QString v(const Riga &r, const char *campo) const
    {
        const auto &[nomi, campi] = m_valori.at(r);
        const qsizetype i = nomi->indexOf(QLatin1String(campo));
        return i >= 0 && i < campi.size() ? campi[i] : QStringLiteral("<null>");
    }
    std::set<QString> manca(const Riga &r, const std::set<Riga> &andate) const
    {
        std::set<QString> out;
        auto nullo = [](const QString &x) { return x == QLatin1String("<null>"); };
        auto c = [&](const std::map<std::pair<QString, QString>, std::vector<Riga>> &m, const QString &a, const QString &b) {
            const auto it = m.find({a, b});
            return it != m.end() && std::any_of(it->second.begin(), it->second.end(), [&](const Riga &x) { return !andate.count(x); });
        };
        auto d = [&](const std::map<QString, std::vector<Riga>> &m, const QString &a) {
            const auto it = m.find(a);
            return it != m.end() && std::any_of(it->second.begin(), it->second.end(), [&](const Riga &x) { return !andate.count(x); });
        };
        const QString &t = r.first;
        if (t == QLatin1String("ANAGSOSTITUTI")) {
            if (!nullo(v(r, "ASOST_10")) && !d(m_dichiaranti, v(r, "ASOST_10")))
                out.insert("Dichiarazione");
        } else if (t == QLatin1String("PERCETTORI")) {
            if (!nullo(v(r, "CODAZI")) && !d(m_ditte, v(r, "CODAZI")))
                out.insert("Ditta");
            const QString morto = v(r, "PERC_13");
            if (v(r, "PERC_11").toUpper() == QLatin1String("E") && !nullo(morto) && !morto.isEmpty() && !nullo(v(r, "CFP")) &&
                !c(m_percettori, v(r, "CODAZI"), morto))
                out.insert("Percettore deceduto");
        } else if (t == QLatin1String("QUADROSX")) {
            if (!nullo(v(r, "CODAZI")) && !nullo(v(r, "CFD")) && !c(m_dichiarazioni, v(r, "CODAZI"), v(r, "CFD")))
                out.insert("Dichiarazione");
        } else {
            const QString codazi = v(r, "CODAZI"), cfd = v(r, "CFD"), cfs = v(r, "CFS"), cfp = v(r, "CFP");
            if (!nullo(codazi) && !nullo(cfd) && !nullo(cfs)) {
                bool titolare = cfs == cfd && c(m_dichiarazioni, codazi, cfd);
                const auto so = m_sostituti.find({codazi, cfs});
                if (so != m_sostituti.end())
                    for (const Riga &a : so->second)
                        titolare = titolare || (!andate.count(a) && c(m_dichiarazioni, v(a, "ASOST_10"), cfd));
                if (!titolare)
                    out.insert(cfs != cfd && !c(m_sostituti, codazi, cfs) ? "Sostituto" : "Dichiarazione");
            }
            if (!nullo(cfp) && t.startsWith(QLatin1String("QUADROLDIP")) && !nullo(codazi) && !c(m_percettori, codazi, cfp))
                out.insert("Percettore");
            if (!nullo(cfp) && t == QLatin1String("QUADROLAUT") && !c(m_parcelle, cfp, QString()))
                out.insert("Percettore");
        }
        return out;
    }

private:
    std::map<Riga, std::pair<const QStringList *, QStringList>> m_valori;
    std::map<std::pair<QString, QString>, std::vector<Riga>> m_dichiarazioni, m_sostituti, m_percettori, m_parcelle;
    std::map<QString, std::vector<Riga>> m_ditte, m_dichiaranti;
    std::vector<Riga> m_figlie;
};

} // namespace danneggiato

// What a repair did, as the check found it: the rows set apart per table
// and what they lacked, the rows lost per table, the returns it found
// incomplete.
struct EsitoRiparazione {
    std::map<QString, std::map<QString, int>> separate; // table -> what was missing -> rows
    std::map<QString, int> perse;
    std::set<QString> incomplete;                       // "- ditta ..., codice fiscale ..., quadro ..."
    bool esatta = true;                                 // every count whole: the message's list was checked whole
};

// The repaired archive against the original and the damage: every row that
// lay on no damaged page is back as it was, or (its parent lost) set apart
// into ORFANE_<table> saying what it lacks; no row is changed or invented
// (a row not the original's is one of the template's, and counted); the
// archive holds to its relations; and the closing message `messaggio`
// counts each table's rows lost and set apart, and lists the returns left
// incomplete truly. Which rows had to be set apart, and which returns are
// incomplete, is worked out here from the original's rows and the rows
// lost. `dopoLAvvio`: the archive as the menu's start leaves it, the
// release upgrade run on it again.
inline EsitoRiparazione verificaRiparazione(const Istantanea &prima, const Danno &d, const QString &archivio,
                                            const QString &modello, const QString &messaggio, bool dopoLAvvio = false)
{
    SCOPED_TRACE(messaggio.toStdString());
    using danneggiato::Riga;
    EsitoRiparazione esito;
    auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM pragma_foreign_key_check").toInt(), 0) << "a row without its parent";
    auto mod = db::Database::open(modello, db::OpenMode::ReadOnly);
    const QStringList righeMessaggio = messaggio.split(QLatin1Char('\r'));
    const QString orfane = QStringLiteral("ORFANE_");

    // Each original row: back as it was, or lost. The rows an earlier
    // release set apart in ORFANE_<table> are back in their own table (their
    // fields less what they lacked), and those tables are gone.
    std::set<Riga> perse;
    std::map<QString, std::multiset<QString>> riportate;   // table -> rows back from ORFANE_<table>
    std::set<std::tuple<QString, QString, QString>> daParte; // their returns
    for (const auto &[tabella, originali] : prima.righe) {
        if (tabella == QLatin1String("RELEASE") || tabella.startsWith(QLatin1String("KV_")))
            continue;
        std::multimap<QString, qint64> nonTornate;
        if (tabella.startsWith(orfane)) {
            EXPECT_FALSE(db->tableExists(tabella)) << tabella.toStdString() << " is left";
            const QString base = tabella.mid(orfane.size());
            std::multiset<QString> nellaBase;
            for (const auto &[rowid, testo] : righeDi(*db, base))
                nellaBase.insert(testo);
            for (const auto &[rowid, testo] : originali) {
                const QString campi = testo.section(QLatin1Char('|'), 0, -2);
                const auto it = nellaBase.find(campi);
                if (it == nellaBase.end()) {
                    nonTornate.emplace(testo, rowid);
                } else {
                    nellaBase.erase(it);
                    riportate[base].insert(campi);
                    // A row set apart lacked its parent: made again now,
                    // its return is to complete.
                    const QStringList &nomi = prima.colonne.at(tabella);
                    const QStringList f = campi.split(QLatin1Char('|'));
                    const qsizetype a = nomi.indexOf(QLatin1String("CODAZI")), c = nomi.indexOf(QLatin1String("CFD"));
                    if (!quadroDellaTabella(base).isEmpty() && a >= 0 && c >= 0)
                        daParte.insert({f[a].trimmed(), f[c].trimmed(), quadroDellaTabella(base)});
                }
            }
        } else {
            EXPECT_TRUE(db->tableExists(tabella)) << tabella.toStdString() << " is gone";
            const auto ora = db->tableExists(tabella) ? righeDi(*db, tabella) : std::map<qint64, QString>();
            for (const auto &[rowid, testo] : originali) {
                const auto o = ora.find(rowid);
                if (o == ora.end() || o->second != testo)
                    nonTornate.emplace(testo, rowid);
            }
        }
        for (const auto &[testo, rowid] : nonTornate) {
            perse.insert({tabella, rowid});
            ++esito.perse[tabella];
            std::set<qint64> dove;
            if (prima.pagineDellaRiga.count(tabella) && prima.pagineDellaRiga.at(tabella).count(rowid))
                dove = prima.pagineDellaRiga.at(tabella).at(rowid);
            bool suDanneggiata = false;
            for (qint64 p : dove)
                suDanneggiata = suDanneggiata || d.pagine.count(p);
            EXPECT_TRUE(suDanneggiata) << tabella.toStdString() << " row " << rowid << " lay on no damaged page and is lost: "
                                       << testo.toStdString();
        }
    }
    // The rows whose parent is lost keep their place, the parent made again
    // to be completed (the archive's check of every relation, above, holds).
    const danneggiato::Relazioni relazioni(prima);
    std::set<Riga> attese;
    for (const Riga &r : relazioni.figlie())
        if (!perse.count(r))
            if (const std::set<QString> manca = relazioni.manca(r, perse); !manca.empty()) {
                attese.insert(r);
                ++esito.separate[r.first][*manca.begin()];
            }
    if (!attese.empty())
        EXPECT_TRUE(messaggio.contains(QStringLiteral("\"DA COMPLETARE\""))) << "the parents made again are not named";

    // The message: per table its rows lost and recovered, the template's
    // rows added.
    std::set<std::tuple<QString, QString, QString>> incomplete = daParte;
    bool tutteEsatte = true;
    std::set<QString> ignote; // the tables whose rows lost the message says it cannot count
    for (const auto &[tabella, originali] : prima.righe) {
        // RELEASE is the upgrade's: checked by the caller; the archive's own
        // tables of parents are made again from the rows.
        if (tabella == QLatin1String("RELEASE") || tabella.startsWith(QLatin1String("KV_")))
            continue;
        SCOPED_TRACE(tabella.toStdString());
        // An ORFANE_ table's rows are back in their own table, checked above.
        if (tabella.startsWith(orfane))
            continue;
        auto ora = db->tableExists(tabella) ? righeDi(*db, tabella) : std::map<qint64, QString>();
        std::multiset<QString> tornateDaParte = riportate[tabella];
        std::multiset<QString> delModello;
        if (mod->tableExists(tabella))
            for (const auto &[r, t] : righeDi(*mod, tabella))
                delModello.insert(t);
        std::multiset<QString> originaliPerTesto;
        for (const auto &[r, t] : originali)
            originaliPerTesto.insert(t);
        qint64 tornate = 0, aggiunte = 0;
        const qint64 messeDaParte = 0;
        for (const auto &[rowid, testo] : ora) {
            const auto o = originali.find(rowid);
            if (o != originali.end() && o->second == testo) {
                ++tornate;
                continue;
            }
            // Back from ORFANE_<table>, or a parent made again to be completed.
            if (const auto r = tornateDaParte.find(testo); r != tornateDaParte.end()) {
                tornateDaParte.erase(r);
                continue;
            }
            if (testo.contains(QLatin1String("|DA COMPLETARE|")))
                continue;
            // Not the original's row: the template's, or (a code table the
            // upgrade fills) one of the original's under another rowid.
            EXPECT_TRUE(delModello.count(testo) || originaliPerTesto.count(testo)) << "row " << rowid << " invented: " << testo.toStdString();
            ++aggiunte;
        }
        const qint64 nPerse = esito.perse.count(tabella) ? esito.perse.at(tabella) : 0;
        // The message's lines for the table: its rows lost (none when it has
        // no line) and the template's rows added.
        const QString capo = QStringLiteral("- %1: ").arg(descrizioneTabella(tabella));
        QString riga;
        qint64 detteAggiunte = 0;
        for (const QString &l : righeMessaggio) {
            if (l.startsWith(capo) && l.contains(QLatin1String("recuperate")))
                riga = l;
            if (l.startsWith(capo) && l.contains(QLatin1String("del modello aggiunt")))
                detteAggiunte = l.mid(capo.size()).section(QLatin1Char(' '), 0, 0).toLongLong();
        }
        qint64 recuperate = qint64(originali.size()), perseDette = 0, scartateDette = 0;
        bool esatta = true;
        if (!riga.isEmpty()) {
            // A count, or the words that say none can be given: never a
            // number below the truth.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^(?:(\\d+) (?:righe perse|riga persa)|(righe perse, quante non si puo' sapere)), "
                                                  "(\\d+) recuperate(, (\\d+) scartat[ae])?$"))
                    .match(riga.mid(capo.size()));
            EXPECT_TRUE(m.hasMatch()) << riga.toStdString();
            recuperate = m.captured(3).toLongLong();
            perseDette = m.captured(1).toLongLong() + m.captured(5).toLongLong();
            scartateDette = m.captured(5).toLongLong();
            esatta = m.captured(2).isEmpty();
            if (!esatta)
                ignote.insert(tabella);
            tutteEsatte = tutteEsatte && esatta;
        }
        // What the table holds now: the original's rows said recovered, less
        // those set apart, and the template's said added (some of which may
        // equal rows lost); a code table the upgrade ran on again may hold
        // its rows too.
        if (dopoLAvvio && tabella.startsWith(QLatin1String("TAB")))
            EXPECT_GE(tornate + aggiunte, recuperate - messeDaParte + detteAggiunte);
        else
            EXPECT_EQ(tornate + aggiunte, recuperate - messeDaParte + detteAggiunte);
        EXPECT_LE(recuperate, tornate + messeDaParte);
        if (esatta && d.scartate) {
            // A row read back under another's number (bytes changed in place)
            // is refused, and the row it was a copy of counted lost.
            EXPECT_LE(recuperate + perseDette - scartateDette, qint64(originali.size())) << riga.toStdString();
            EXPECT_GE(recuperate + perseDette, qint64(originali.size())) << riga.toStdString();
        } else if (esatta)
            EXPECT_EQ(recuperate + perseDette, qint64(originali.size())) << riga.toStdString();
        else
            EXPECT_EQ(recuperate, tornate + messeDaParte) << riga.toStdString();
        if (!esatta) {
            // Only a table whose own pages or whose indexes' pages were
            // damaged may have lost rows no one can count.
            bool toccata = false;
            for (const auto &[albero, pagine] : prima.pagineDellAlbero)
                if (albero == tabella || (prima.tabellaDellIndice.count(albero) && prima.tabellaDellIndice.at(albero) == tabella))
                    for (const qint64 pg : pagine)
                        toccata = toccata || d.pagine.count(pg) > 0;
            EXPECT_TRUE(toccata) << "said to have lost rows that cannot be counted: " << riga.toStdString();
        }
        EXPECT_LE(nPerse, qint64(originali.size()) - recuperate);
    }
    // A return is incomplete where a row of its sections, or its cover
    // page, is lost or set apart.
    std::set<Riga> mancanti = perse;
    mancanti.insert(attese.begin(), attese.end());
    for (const Riga &r : mancanti) {
        const QString quadro = quadroDellaTabella(r.first);
        if (quadro.isEmpty())
            continue;
        const QStringList &nomi = prima.colonne.at(r.first);
        const QStringList campi = prima.righe.at(r.first).at(r.second).split(QLatin1Char('|'));
        const qsizetype a = nomi.indexOf(QLatin1String("CODAZI")), f = nomi.indexOf(QLatin1String("CFD"));
        if (a >= 0 && f >= 0)
            incomplete.insert({campi[a].trimmed(), campi[f].trimmed(), quadro});
    }
    // A section whose rows lost cannot be counted: every return that had
    // rows in it must be named; any return of the archive may be.
    std::set<QString> ammesse;
    auto riga = [](const QString &codazi, const QString &cfd, const QString &quadro) {
        return QStringLiteral("- ditta %1, codice fiscale %2, %3").arg(codazi, cfd, quadro);
    };
    // (company code, declarant's fiscal code) of a table's rows.
    auto chiavi = [&](const QString &tabella) {
        std::set<std::pair<QString, QString>> out;
        const QStringList &nomi = prima.colonne.at(tabella);
        const qsizetype a = nomi.indexOf(QLatin1String("CODAZI")), f = nomi.indexOf(QLatin1String("CFD"));
        for (const auto &[rowid, testo] : prima.righe.at(tabella)) {
            const QStringList campi = testo.split(QLatin1Char('|'));
            out.insert({campi[a].trimmed(), campi[f].trimmed()});
        }
        return out;
    };
    std::set<std::pair<QString, QString>> tutte;
    for (const auto &[tabella, righe] : prima.righe)
        if (!quadroDellaTabella(tabella).isEmpty())
            for (const auto &k : chiavi(tabella))
                tutte.insert(k);
    for (const QString &tabella : ignote) {
        const QString quadro = quadroDellaTabella(tabella);
        if (quadro.isEmpty())
            continue;
        for (const auto &[codazi, cfd] : chiavi(tabella))
            incomplete.insert({codazi, cfd, quadro});
        for (const auto &[codazi, cfd] : tutte)
            ammesse.insert(riga(codazi, cfd, quadro));
    }
    // The list of incomplete returns: each once, each true, all of them.
    std::set<QString> attese2, dette;
    for (const auto &[codazi, cfd, quadro] : incomplete)
        attese2.insert(riga(codazi, cfd, quadro));
    ammesse.insert(attese2.begin(), attese2.end());
    const qsizetype inizio = righeMessaggio.indexOf(QStringLiteral("Dichiarazioni ora incomplete, da completare prima di generare il file:"));
    if (inizio >= 0)
        for (qsizetype i = inizio + 1; i < righeMessaggio.size() && righeMessaggio[i].startsWith(QLatin1String("- ")); ++i) {
            EXPECT_TRUE(dette.insert(righeMessaggio[i]).second) << "said twice: " << righeMessaggio[i].toStdString();
            EXPECT_TRUE(ammesse.count(righeMessaggio[i])) << "not incomplete: " << righeMessaggio[i].toStdString();
        }
    for (const QString &a : attese2)
        EXPECT_TRUE(dette.count(a)) << "not named: " << a.toStdString();
    esito.incomplete = attese2;
    esito.esatta = tutteEsatte;
    // The damage did leave rows without their parent, and the repair made
    // their parents again and named their returns.
    for (const auto &[tabella, manca] : d.senzaPadre) {
        EXPECT_GT(esito.separate[tabella][manca], 0) << tabella.toStdString() << " without " << manca.toStdString();
        EXPECT_TRUE(tutteEsatte);
        EXPECT_FALSE(dette.empty());
    }
    db->close();
    mod->close();
    return esito;
}

} // namespace kv::test
