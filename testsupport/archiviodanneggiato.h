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
#include "menu/rilascio.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace kv::test {

// An office's archive: the release upgrade run, six returns, 3,000 payees,
// 2,000 self-employed certifications with amounts to the cent, 400 fee
// payees and an office's own code of table SB.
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
    // Each certification is the declarant's own (CFS = CFD) and names one of
    // the fee payees below, as the archive's relations want.
    for (int i = 0; i < 2000; ++i) {
        const int d = (i * 7) % 6 + 1;
        db->execute("INSERT INTO QUADROLAUT (CODAZI, CFD, CFS, CFP, SEQ, LAUT_4, LAUT_5) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {QStringLiteral("%1").arg(d, 3, 10, QChar('0')), cfd(d), cfd(d),
                     QStringLiteral("PARC%1").arg((i * 7) % 400, 12, 10, QChar('0')), i + 1, 25000.5 + (i % 100) * 0.25, double(i % 500) + 0.75});
    }
    for (int i = 0; i < 400; ++i)
        db->execute("INSERT INTO PERCPARCELLE (CFP, APARC_1) VALUES (?, ?)",
                    {QStringLiteral("PARC%1").arg(i, 12, 10, QChar('0')), QStringLiteral("STUDIO %1").arg(i)});
    db->execute("INSERT INTO TABMIN_SB (cod_tmsb, noresid_tmsb) VALUES ('51', 'CODICE DELL''UFFICIO')");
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
        else if (!nome.startsWith(QLatin1String("sqlite_")))
            s.righe[nome] = righeDi(*db, nome);
    }
    auto p = db->openCursor("SELECT name, pageno FROM dbstat");
    while (p->next())
        s.pagineDellAlbero[p->field(0).toText()].insert(p->field(1).toInt());
    db->close();
    for (const auto &[tabella, r] : s.righe)
        danneggiato::cammina(s.file, s.pagina, s.radici[tabella], s.foglie[tabella], s.pagineDellaRiga[tabella]);
    return s;
}

struct Danno {
    QString nome;
    QByteArray contenuto;
    std::set<qint64> pagine; // the pages damaged or missing
    bool scartate = false;   // values changed in place: some rows must be refused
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
    out.push_back(azzera("radice di QUADROLAUT", s.radici.at("QUADROLAUT")));
    {
        // A leaf of the schema, not page 1.
        std::vector<qint64> schema(s.pagineDellAlbero.at("sqlite_schema").begin(), s.pagineDellAlbero.at("sqlite_schema").end());
        schema.erase(std::remove(schema.begin(), schema.end(), 1), schema.end());
        out.push_back(azzera("pagina dello schema", schema[schema.size() / 2]));
    }
    out.push_back(azzera("pagina 1", 1));
    out.push_back(taglia("tagliato di una pagina", s.file.size() - U));
    out.push_back(taglia("tagliato al 90%", s.file.size() * 9 / 10));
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

// The repaired archive against the original and the damage: every row that
// lay on no damaged page is back as it was, no row is changed or invented
// (a row not the original's is one of the template's, and counted), and the
// closing message `messaggio` counts each table's rows lost and lists the
// returns left incomplete truly. `dopoLAvvio`: the archive as the menu's
// start leaves it, the release upgrade run on it again.
inline void verificaRiparazione(const Istantanea &prima, const Danno &d, const QString &archivio, const QString &modello,
                                const QString &messaggio, bool dopoLAvvio = false)
{
    SCOPED_TRACE(messaggio.toStdString());
    auto db = db::Database::open(archivio, db::OpenMode::ReadOnly);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").toText(), "ok");
    auto mod = db::Database::open(modello, db::OpenMode::ReadOnly);
    const QStringList righeMessaggio = messaggio.split(QLatin1Char('\r'));
    std::set<std::tuple<QString, QString, QString>> incomplete;
    bool tutteEsatte = true;
    std::map<QString, std::vector<std::pair<QString, QString>>> percettoriPersi; // CODAZI, CFP
    for (const auto &[tabella, originali] : prima.righe) {
        // RELEASE is the upgrade's: checked by the caller.
        if (tabella == QLatin1String("RELEASE"))
            continue;
        SCOPED_TRACE(tabella.toStdString());
        const auto ora = righeDi(*db, tabella);
        std::multiset<QString> delModello;
        for (const auto &[r, t] : righeDi(*mod, tabella))
            delModello.insert(t);
        std::multiset<QString> originaliPerTesto;
        for (const auto &[r, t] : originali)
            originaliPerTesto.insert(t);
        qint64 tornate = 0, aggiunte = 0;
        for (const auto &[rowid, testo] : ora) {
            const auto o = originali.find(rowid);
            if (o != originali.end() && o->second == testo) {
                ++tornate;
                continue;
            }
            // Not the original's row: the template's, or (a code table the
            // upgrade fills) one of the original's under another rowid.
            EXPECT_TRUE(delModello.count(testo) || originaliPerTesto.count(testo)) << "row " << rowid << " invented: " << testo.toStdString();
            ++aggiunte;
        }
        std::vector<qint64> perse;
        for (const auto &[rowid, testo] : originali) {
            const auto o = ora.find(rowid);
            if (o != ora.end() && o->second == testo)
                continue;
            perse.push_back(rowid);
            std::set<qint64> dove;
            if (prima.pagineDellaRiga.count(tabella) && prima.pagineDellaRiga.at(tabella).count(rowid))
                dove = prima.pagineDellaRiga.at(tabella).at(rowid);
            bool suDanneggiata = false;
            for (qint64 p : dove)
                suDanneggiata = suDanneggiata || d.pagine.count(p);
            EXPECT_TRUE(suDanneggiata) << "row " << rowid << " lay on no damaged page and is lost: " << testo.toStdString();
        }
        // The message's lines for the table: its rows lost (none when it has
        // no line) and the template's rows added.
        const QString capo = QStringLiteral("- %1: ").arg(tabella);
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
        if (riga.contains(QLatin1String("forse"))) {
            esatta = false;
            tutteEsatte = false;
            recuperate = tornate;
        } else if (!riga.isEmpty()) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^- \\S+: (almeno )?(\\d+) (?:righe perse|riga persa), (\\d+) recuperate(, (\\d+) scartat[ae])?$")).match(riga);
            ASSERT_TRUE(m.hasMatch()) << riga.toStdString();
            recuperate = m.captured(3).toLongLong();
            perseDette = m.captured(2).toLongLong() + m.captured(5).toLongLong();
            scartateDette = m.captured(5).toLongLong();
            esatta = m.captured(1).isEmpty();
            tutteEsatte = tutteEsatte && esatta;
        }
        // What the table holds now: the original's rows said recovered and
        // the template's said added (some of which may equal rows lost); a
        // code table the upgrade ran on again may hold its rows too.
        if (dopoLAvvio && tabella.startsWith(QLatin1String("TAB")))
            EXPECT_GE(tornate + aggiunte, recuperate + detteAggiunte);
        else
            EXPECT_EQ(tornate + aggiunte, recuperate + detteAggiunte);
        EXPECT_LE(recuperate, tornate);
        if (esatta && d.scartate) {
            // A row read back under another's number (bytes changed in place)
            // is refused, and the row it was a copy of counted lost.
            EXPECT_LE(recuperate + perseDette - scartateDette, qint64(originali.size())) << riga.toStdString();
            EXPECT_GE(recuperate + perseDette, qint64(originali.size())) << riga.toStdString();
        } else if (esatta)
            EXPECT_EQ(recuperate + perseDette, qint64(originali.size())) << riga.toStdString();
        else
            EXPECT_LE(recuperate + perseDette, qint64(originali.size())) << riga.toStdString();
        EXPECT_LE(qint64(perse.size()), qint64(originali.size()) - recuperate);
        if (!quadroDellaTabella(tabella).isEmpty() || tabella == QLatin1String("PERCETTORI")) {
            for (qint64 rowid : perse) {
                const QStringList campi = originali.at(rowid).split(QLatin1Char('|'));
                const auto info = db->tableInfo(tabella).columns;
                QString codazi, cfd, cfp;
                for (size_t i = 0; i < info.size(); ++i) {
                    if (info[i].name == QLatin1String("CODAZI"))
                        codazi = campi[qsizetype(i)].trimmed();
                    if (info[i].name == QLatin1String("CFD"))
                        cfd = campi[qsizetype(i)].trimmed();
                    if (info[i].name == QLatin1String("CFP"))
                        cfp = campi[qsizetype(i)].trimmed();
                }
                if (tabella == QLatin1String("PERCETTORI"))
                    percettoriPersi[tabella].emplace_back(codazi, cfp);
                else
                    incomplete.insert({codazi, cfd, quadroDellaTabella(tabella)});
            }
        }
    }
    for (const auto &[codazi, cfp] : percettoriPersi["PERCETTORI"])
        for (const char *t : {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT"}) {
            auto c = db->openCursor(QStringLiteral("SELECT DISTINCT CODAZI, CFD FROM %1 WHERE CODAZI = ? AND CFP = ?").arg(t), {codazi, cfp});
            while (c->next())
                incomplete.insert({c->field(0).toText().trimmed(), c->field(1).toText().trimmed(), quadroDellaTabella(t)});
        }
    // The list of incomplete returns: each once, each true, all of them
    // where every count is whole.
    std::set<QString> attese, dette;
    for (const auto &[codazi, cfd, quadro] : incomplete)
        attese.insert(QStringLiteral("- ditta %1, codice fiscale %2, %3").arg(codazi, cfd, quadro));
    const qsizetype inizio = righeMessaggio.indexOf(QStringLiteral("Dichiarazioni ora incomplete, da completare prima di generare il file:"));
    if (inizio >= 0)
        for (qsizetype i = inizio + 1; i < righeMessaggio.size() && righeMessaggio[i].startsWith(QLatin1String("- ")); ++i) {
            EXPECT_TRUE(dette.insert(righeMessaggio[i]).second) << "said twice: " << righeMessaggio[i].toStdString();
            EXPECT_TRUE(attese.count(righeMessaggio[i])) << "not incomplete: " << righeMessaggio[i].toStdString();
        }
    if (tutteEsatte)
        EXPECT_EQ(dette, attese);
    db->close();
    mod->close();
}

} // namespace kv::test
