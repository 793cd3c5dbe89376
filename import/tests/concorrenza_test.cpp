// The run against the office around it: another workstation writing while
// the run checks and stores, and an export file rewritten while it is read.
// Either the run is refused with the archive as it was, or the other
// workstation waits and the run's result is consistent.
#include "filediprova.h"

#include "shared/numbers.h"
#include "testsupport/fotografia.h"
#include "testsupport/gancio.h"


using namespace kv;
using namespace kv::test;

namespace {

const QString kNessunDatoTesto = QStringLiteral("Nessun dato e' stato importato e i files di export sono stati conservati.");

class Concorrenza : public ImportDiProva {
protected:
    void TearDown() override { Importazione::dopoIlControllo = nullptr; }
};

// Another workstation stores cover page 008 with a payee right after the
// check found code 008 free for the agent of 007: it cannot, as the run
// holds the archive; once the run is over, the code is the agent's.
TEST_F(Concorrenza, AnotherWorkstationCannotWriteBetweenCheckAndSteps)
{
    Files f;
    f["FRONTE.TXT"] = fronte("007", "RSSMRAZZZZZZZZZZ");
    f["SOSTITUT.TXT"] = RecordDiProva(tracciatoSostituti()).metti("CODAZI", "008").metti("CFS", "AGENTE8ZZZZZZZZZ").metti("ASOST_10", "007");
    scrivi(f);
    auto altra = db::Database::open(a.percorso());
    altra->waitForNobody();
    bool rifiutata = false;
    Importazione::dopoIlControllo = [&] {
        try {
            db::Transaction t(*altra);
            altra->execute("INSERT INTO FRONTESPIZIO (CODAZI, CFD) VALUES ('008', 'VRDLCUZZZZZZZZZZ')");
            altra->execute("INSERT INTO PERCETTORI (CODAZI, CFP) VALUES ('008', 'A MANO')");
            t.commit();
        } catch (const db::DbError &) {
            rifiutata = true;
        }
    };
    Importazione imp(a.db(), a.cartella());
    const EsitoImport e = imp.esegui();
    ASSERT_TRUE(e.riuscito) << e.messaggio;
    EXPECT_TRUE(rifiutata);
    EXPECT_EQ(a.conta("FRONTESPIZIO", "CODAZI = '008'"), 0);
    EXPECT_EQ(a.conta("PERCETTORI", "CODAZI = '008'"), 0);
    EXPECT_EQ(a.campo("ANAGSOSTITUTI", "ASOST_10", "CODAZI = '008'").toText(), "007");
}

// A file rewritten with records of the same length while the run reads it:
// before the steps or after a step's first record, with the modification
// time left new or set back to the old one.
struct CasoRiscrittura {
    const char *nome;
    const char *file;
    int passo;            // -1: between the check and the steps
    bool orarioIndietro;  // the modification time set back
};

class Riscrive : public Osservatore {
public:
    QString percorso;
    QByteArray dati;
    int passo = -1;
    bool orarioIndietro = false;
    bool fatto = false;

    void riscrivi()
    {
        if (fatto)
            return;
        fatto = true;
        const QDateTime orario = QFileInfo(percorso).lastModified();
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));   // the same file, as a program writing over it
        f.write(dati);
        f.flush();
        if (orarioIndietro)
            f.setFileTime(orario, QFileDevice::FileModificationTime);
    }
    // The import of the archive's folder with this file rewritten at its
    // step, or right after the check when the step is negative.
    EsitoImport importa(ArchivioDiProva &archivio)
    {
        test::GancioDiProva riscrittura(Importazione::dopoIlControllo,
                                        passo < 0 ? std::function<void()>([this] { riscrivi(); }) : nullptr);
        Importazione imp(archivio.db(), archivio.cartella(), this);
        return imp.esegui();
    }
    void attesa(const QString &testo) override
    {
        for (int i = 0; i < kPassi; ++i)
            if (!testo.isEmpty() && testo.endsWith(trimBlanks(titoliPassi()[size_t(i)])))
                m_corrente = i;
    }
    void avanzamento(qint64 fatti, qint64) override
    {
        if (m_corrente == passo && fatti == 1)
            riscrivi();
    }

private:
    int m_corrente = -1;
};

QByteArray righeSt(int n, const char *cfs)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += RecordDiProva(tracciatoQuadst()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("CFS", cfs).mettiDestra("ST_2", "10,00").dati();
    return b;
}

QByteArray sostituti(int n, const char *ultimoCodice)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        // An agent again every 800 records: the same one, no clash.
        const QString codice = i + 1 == n ? QString::fromLatin1(ultimoCodice) : QString::number(100 + i % 800);
        b += RecordDiProva(tracciatoSostituti()).metti("CODAZI", codice).metti("CFS", QStringLiteral("AG%1").arg(i % 800, 14, 10, QLatin1Char('0'))).metti("ASOST_10", "001").dati();
    }
    return b;
}

TEST_F(Concorrenza, AFileRewrittenWhileTheRunReadsItIsRefused)
{
    const std::vector<CasoRiscrittura> casi{
        {"QUADST before the steps, time set back", "QUADST.TXT", -1, true},
        {"QUADST after the step's first record", "QUADST.TXT", 6, false},
        {"QUADST after the step's first record, time set back", "QUADST.TXT", 6, true},
        {"SOSTITUT after the step's first record, time set back", "SOSTITUT.TXT", 1, true},
        {"QUADIP4 after the first certification", "QUADIP4.TXT", 4, true},
    };
    for (const CasoRiscrittura &c : casi) {
        SCOPED_TRACE(c.nome);
        ArchivioDiProva archivio;
        // Company 008 holds a payee the rewritten agents' file would put
        // at risk.
        archivio.aggiungi("FRONTESPIZIO", {{"CODAZI", "008"}, {"CFD", "VRDLCUZZZZZZZZZZ"}});
        archivio.aggiungi("PERCETTORI", {{"CODAZI", "008"}, {"CFP", "A MANO"}});
        // More than one block of the reader each, so a rewrite reaches
        // records not read yet.
        Files f;
        f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
        f["QUADST.TXT"] = righeSt(4000, "RSSMRAZZZZZZZZZZ");
        f["SOSTITUT.TXT"] = sostituti(1500, "950");
        for (int i = 0; i < 400; ++i) {
            certificazione(f, "001", "RSSMRAZZZZZZZZZZ", "RSSMRAZZZZZZZZZZ", QStringLiteral("P%1").arg(i, 15, 10, QLatin1Char('0')));
            f["ANAGPERC.TXT"] +=
                RecordDiProva(tracciatoPercettori()).metti("CODAZI", "001").metti("CFP", QStringLiteral("P%1").arg(i, 15, 10, QLatin1Char('0'))).dati();
        }
        for (const auto &[nome, dati] : f) {
            QFile file(archivio.cartella() + QLatin1Char('/') + nome);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(dati);
            file.close();
            // Old enough that a rewrite with the time set back is of the
            // same time to the second.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        }
        Riscrive o;
        o.percorso = archivio.cartella() + QLatin1Char('/') + QLatin1String(c.file);
        o.passo = c.passo;
        o.orarioIndietro = c.orarioIndietro;
        const QString file = QLatin1String(c.file);
        if (file == QLatin1String("QUADST.TXT"))
            // Other bytes, the same declarant's rows: only the rewrite is at fault.
            o.dati = righeSt(4000, "rssmrazzzzzzzzzz");
        else if (file == QLatin1String("SOSTITUT.TXT"))
            o.dati = sostituti(1500, "008");
        else
            for (int i = 0; i < 400; ++i)
                o.dati += RecordDiProva(tracciatoQuadip4()).mettiDestra("LDIP4_2", "5,00").dati();
        ASSERT_EQ(o.dati.size(), f[file].size());
        const QStringList prima = fotografia(archivio.db(), tabelleArchivio());
        const EsitoImport e = o.importa(archivio);
        EXPECT_TRUE(o.fatto);
        EXPECT_FALSE(e.riuscito);
        EXPECT_EQ(e.messaggio, QStringLiteral("Il file %1 e' stato modificato durante l'importazione: ripetere l'importazione.\r\r").arg(file) +
                                   kNessunDatoTesto);
        EXPECT_EQ(fotografia(archivio.db(), tabelleArchivio()), prima);
    }
}

// A rewrite that changes nothing is no rewrite: the run stores the file.
TEST_F(Concorrenza, AFileWrittenAgainWithTheSameBytesIsStored)
{
    Files f;
    f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
    f["QUADST.TXT"] = righeSt(4000, "RSSMRAZZZZZZZZZZ");
    scrivi(f);
    Riscrive o;
    o.percorso = a.cartella() + QStringLiteral("/QUADST.TXT");
    o.passo = 6;
    o.orarioIndietro = true;
    o.dati = f["QUADST.TXT"];
    Importazione imp(a.db(), a.cartella(), &o);
    const EsitoImport e = imp.esegui();
    EXPECT_TRUE(o.fatto);
    ASSERT_TRUE(e.riuscito) << e.messaggio;
    EXPECT_EQ(a.conta("QUADROST"), 4000);
}

// A value the check would refuse, written over a checked record with the
// size and the time of the file kept: the step checks the changed record
// again and names it, whether the record's block is the first or one after
// blocks read unchanged; of two fields at fault, the first of the layout.
TEST_F(Concorrenza, AValueRefusedAfterTheCheckIsNamedWhereTheFileChanged)
{
    struct Caso {
        const char *nome;
        int righe;
        int passo;
        const char *st5;   // also written in the changed record
    };
    const std::vector<Caso> casi{
        {"one block, rewritten before the steps", 3, -1, ""},
        {"the last of several blocks, rewritten before the steps", 4000, -1, ""},
        {"a later block, rewritten after the step's first record", 4000, 6, ""},
        {"a second field at fault after the first", 3, -1, "ABC"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ArchivioDiProva archivio;
        Files f;
        f["FRONTE.TXT"] = fronte("001", "RSSMRAZZZZZZZZZZ");
        f["QUADST.TXT"] = righeSt(c.righe, "RSSMRAZZZZZZZZZZ");
        for (const auto &[nome, dati] : f) {
            QFile file(archivio.cartella() + QLatin1Char('/') + nome);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(dati);
        }
        Riscrive o;
        o.percorso = archivio.cartella() + QStringLiteral("/QUADST.TXT");
        o.passo = c.passo;
        o.orarioIndietro = true;
        o.dati = righeSt(c.righe - 1, "RSSMRAZZZZZZZZZZ")
            + RecordDiProva(tracciatoQuadst()).metti("CODAZI", "001").metti("CFD", "RSSMRAZZZZZZZZZZ").metti("CFS", "RSSMRAZZZZZZZZZZ")
                  .metti("ST_1", "200213").mettiDestra("ST_2", "10,00").mettiDestra("ST_5", QString::fromLatin1(c.st5)).dati();
        ASSERT_EQ(o.dati.size(), f["QUADST.TXT"].size());
        const QStringList prima = fotografia(archivio.db(), tabelleArchivio());
        const EsitoImport e = o.importa(archivio);
        EXPECT_TRUE(o.fatto);
        EXPECT_FALSE(e.riuscito);
        EXPECT_EQ(e.messaggio, QStringLiteral("Importazione non eseguita: QUADST.TXT, record %1, tabella QUADROST: campo ST_1 "
                                              "(posizioni 40-45): '200213' non e' un mese/anno (il file e' cambiato dopo il "
                                              "controllo)\r\rL'archivio non e' stato modificato e i files di export sono stati "
                                              "conservati.").arg(c.righe));
        EXPECT_EQ(e.stati[6], StatoPasso::NonEseguita);
        EXPECT_EQ(fotografia(archivio.db(), tabelleArchivio()), prima);
    }
}

// A folder under an export file's name, and a file that cannot be opened,
// are named as such, with the sentence every refusal ends with.
TEST_F(Concorrenza, AFileThatCannotBeReadIsNamedInItalian)
{
    ASSERT_TRUE(QDir(a.cartella()).mkdir(QStringLiteral("FRONTE.TXT")));
    Importazione imp(a.db(), a.cartella());
    ASSERT_TRUE(imp.fronteEsiste());
    EsitoImport e = imp.esegui();
    EXPECT_FALSE(e.riuscito);
    const QString cartella = QDir::toNativeSeparators(a.cartella());
    EXPECT_EQ(e.messaggio, QStringLiteral("Il file %1/FRONTE.TXT non e' un file leggibile ma una cartella.\r\r").arg(cartella) + kNessunDatoTesto);

    ASSERT_TRUE(QDir(a.cartella()).rmdir(QStringLiteral("FRONTE.TXT")));
    scrivi({{"FRONTE.TXT", fronte("001", "RSSMRAZZZZZZZZZZ")}});
    // A link to a file that is gone: present in the folder, not readable.
    ASSERT_TRUE(QFile::link(a.cartella() + QStringLiteral("/nessuno"), a.cartella() + QStringLiteral("/QUADST.TXT")));
    e = imp.esegui();
    EXPECT_FALSE(e.riuscito);
    EXPECT_EQ(e.messaggio, QStringLiteral("Il file %1/QUADST.TXT non si puo' leggere: e' in uso da un altro programma o il disco non "
                                          "risponde.\r\r").arg(cartella) + kNessunDatoTesto);
    EXPECT_EQ(a.conta("FRONTESPIZIO"), 0);
}

} // namespace
