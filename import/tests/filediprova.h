#pragma once
// Export files for the tests: records built from the layout tables, a
// folder they are written to, and an archive to import them into.
#include "import/esportazioni.h"
#include "import/importazione.h"

#include "platform/win1252.h"
#include "shared/tabellecodici.h"
#include "testsupport/archiviodiprova.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace kv::test {

using namespace kv::import;

// A code of the table the field takes its codes from, when it takes them
// from one (a province, a region, a foreign state, the company's state).
inline std::optional<QString> codiceDiTabella(const QString &tabella, const char *campo)
{
    const auto t = kv::tabellaDelCampo(tabella, QString::fromLatin1(campo));
    if (!t)
        return std::nullopt;
    switch (*t) {
    case kv::TabellaCodici::Province: return QStringLiteral("MI");
    case kv::TabellaCodici::Regioni: return QStringLiteral("05");
    case kv::TabellaCodici::StatiEsteri: return QStringLiteral("087");
    case kv::TabellaCodici::StatoSoggetto: return QStringLiteral("1");
    case kv::TabellaCodici::NaturaGiuridica: return QStringLiteral("01");
    case kv::TabellaCodici::Situazione: return QStringLiteral("2");
    }
    return std::nullopt;
}

// One record of a layout, blank until fields are put in it.
class RecordDiProva {
public:
    explicit RecordDiProva(const Tracciato &t) : m_t(&t), m_b(t.lunghezza, ' ') {}

    // The text (a UTF-8 literal, written in Windows-1252) at the field's
    // first position; the rest of the field stays blank.
    RecordDiProva &metti(const char *nome, const QString &valore)
    {
        const Campo *c = campo(*m_t, nome);
        EXPECT_TRUE(c) << nome;
        if (c)
            scrivi(c->posizione, valore, c->lunghezza);
        return *this;
    }
    // The text ending at the field's last position.
    RecordDiProva &mettiDestra(const char *nome, const QString &valore)
    {
        const Campo *c = campo(*m_t, nome);
        EXPECT_TRUE(c) << nome;
        if (c)
            scrivi(c->posizione + c->lunghezza - int(valore.size()), valore, int(valore.size()));
        return *this;
    }
    // Raw bytes at a 1-based position.
    RecordDiProva &byte(int posizione, QByteArray b)
    {
        m_b.replace(posizione - 1, b.size(), b);
        return *this;
    }
    QByteArray dati() const { return m_b; }
    operator QByteArray() const { return m_b; }

private:
    void scrivi(int posizione, const QString &valore, int massimo)
    {
        const auto b = codificaWin1252(valore);
        EXPECT_TRUE(b && b->size() <= massimo) << valore.toStdString();
        if (b)
            m_b.replace(posizione - 1, std::min<qsizetype>(b->size(), massimo), b->left(massimo));
    }
    const Tracciato *m_t;
    QByteArray m_b;
};

// The export files of a case: name to contents.
using Files = std::map<QString, QByteArray>;

// The four certification records of one employee, keyed in record 1.
inline void certificazione(Files &f, const QString &codazi, const QString &cfd, const QString &cfs, const QString &cfp)
{
    f["QUADIP1.TXT"] += RecordDiProva(tracciatoQuadip1()).metti("CODAZI", codazi).metti("CFD", cfd).metti("CFS", cfs).metti("CFP", cfp).dati();
    f["QUADIP2.TXT"] += RecordDiProva(tracciatoQuadip2()).dati();
    f["QUADIP3.TXT"] += RecordDiProva(tracciatoQuadip3()).dati();
    f["QUADIP4.TXT"] += RecordDiProva(tracciatoQuadip4()).dati();
}

inline RecordDiProva fronte(const QString &codazi, const QString &cfd)
{
    return RecordDiProva(tracciatoFronte()).metti("CODAZI", codazi).metti("CFD", cfd).metti("FR_3", QStringLiteral("DITTA ") + codazi);
}

// The export files written into `cartella` under their names.
inline void scriviFile(const QString &cartella, const Files &files)
{
    for (const auto &[nome, dati] : files) {
        QFile f(cartella + QLatin1Char('/') + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(dati), dati.size());
    }
}

// An archive and the archive folder the files are written into.
class ImportDiProva : public ::testing::Test {
protected:
    void scrivi(const Files &files) { scriviFile(a.cartella(), files); }
    QStringList presenti() const
    {
        QStringList l = QDir(a.cartella()).entryList({QStringLiteral("*.TXT"), QStringLiteral("*.txt")}, QDir::Files);
        l.sort();
        return l;
    }
    EsitoImport importa(const Files &files)
    {
        scrivi(files);
        Importazione imp(a.db(), a.cartella());
        EsitoImport e = imp.esegui();
        if (e.riuscito) {
            EXPECT_TRUE(imp.eliminaFiles().isEmpty());
        }
        return e;
    }
    // Every row of the tables the import writes, as text, for "unchanged".
    QString istantanea()
    {
        QString s;
        for (const char *t : {"FRONTESPIZIO", "ANAGSOSTITUTI", "PERCETTORI", "PERCPARCELLE", "QUADROLDIP1", "QUADROLDIP2",
                              "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST", "QUADROSX"}) {
            auto q = a.db().openQuery(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
            s += QLatin1String(t) + QLatin1Char('\n');
            for (q->moveFirst(); !q->eof(); q->moveNext()) {
                for (int i = 0; i < q->columnCount(); ++i)
                    s += q->field(i).toText() + QLatin1Char('|');
                s += QLatin1Char('\n');
            }
        }
        return s;
    }
    ArchivioDiProva a;
};

} // namespace kv::test
