// KVTELSND as a real process, started with "OK1.02" as the menu starts it
// and driven by unattended actions: all declarations selected, the sections
// ticked, a submission generated. The file, the message log and the summary
// PDF are checked; then two workstations generate from one archive at once,
// and a run killed while it writes leaves the archive as it was, none of
// its MOD77003.NNN, and a next run that succeeds, gives back its empty
// reservations and holds each declaration once. Another workstation that
// changes the archive during a run waits for it and is refused; one that
// changed it after the lists were shown (a declaration gone or re-keyed,
// the sender deleted) has the run refused by name, with no file.
#include "../filediprova.h"
#include "platform/archiverelations.h"
#include "testsupport/fotografia.h"
#include "testsupport/passoapasso.h"
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <signal.h>

using namespace kv;
using test::q;

namespace {

const QString CFD1 = QStringLiteral("RSSMRA70A01H501S");
const QString CFD2 = QStringLiteral("01234567890");
const QString P1 = QStringLiteral("BNCLGU80B02F205X");
const QString P2 = QStringLiteral("VRDGPP75C03L219K");

// Two declarations with a cover page, ST rows, an SX row and
// self-employment certifications; one sender.
void archivioDiProva(test::ArchivioDiProva &a, int altreDichiarazioni = 0, int certificazioni = 2)
{
    db::Transaction t(a.db());
    int seq = 0;
    a.aggiungi(QStringLiteral("ANAFORNMAGNETICO"), {{"CODFORNITORE", "004"}, {"FORN_1", "2"}, {"FORN_12", "Studio"},
                                                   {"FORN_25", "11111111111"}});
    a.aggiungi(QStringLiteral("PERCPARCELLE"), {{"CFP", P1}, {"APARC_1", "Bianchi"}});
    auto dichiarazione = [&](const QString &codazi, const QString &cfd, const char *protocollo) {
        // The cover page counts the one employee and the fee payee, if any.
        a.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", codazi}, {"CFD", cfd}, {"FR_3", "Alfa spa"}, {"FR_55", protocollo},
                                                    {"FR_43", "1"}, {"FR_44", certificazioni > 0 ? "1" : "0"}});
        a.aggiungi(QStringLiteral("QUADROST"), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"ST_1", "200201"},
                                                {"ST_2", 150.75}, {"ST_10", "1001"}});
        a.aggiungi(QStringLiteral("QUADROSX"), {{"CODAZI", codazi}, {"CFD", cfd}, {"SEQ", "001"}, {"SX_1", "500"}});
        for (int n = 0; n < certificazioni; ++n)
            a.aggiungi(QStringLiteral("QUADROLAUT"), {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"CFP", P1},
                                                      {"SEQ", ++seq}, {"LAUT_1", "A"}, {"LAUT_4", 100.0 + n}});
        // One employee with one employee-income certification (its four records).
        a.aggiungi(QStringLiteral("PERCETTORI"), {{"CODAZI", codazi}, {"CFP", P2}, {"PERC_1", "Verdi"}, {"PERC_11", "D"}});
        ++seq;
        for (int k = 1; k <= 4; ++k)
            a.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k),
                       {{"CODAZI", codazi}, {"CFD", cfd}, {"CFS", cfd}, {"CFP", P2}, {"SEQ", seq}},
                       k == 1 ? test::ArchivioDiProva::Campi{{"LDIP1_1", 25000.5}} : test::ArchivioDiProva::Campi{});
    };
    dichiarazione(QStringLiteral("001"), CFD1, "123");
    dichiarazione(QStringLiteral("002"), CFD2, "");
    for (int k = 0; k < altreDichiarazioni; ++k)
        dichiarazione(QStringLiteral("%1").arg(100 + k), QStringLiteral("%1").arg(20000000000LL + k), "");
    t.commit();
}

// The actions of a submission: every declaration, the sections, the sender.
QStringList azioniInvio()
{
    return {
        "clic|cmdseltutti",
        "clic|Cmdselquadri",
        "clic|CMDAPRILIST_0",
        "doppioclic|ListTabmin|004",
        "cancella|Text1_1",
        "scrivi|Text1_1|10",
        "clic|cmdgenera",
    };
}

QByteArray impronta(const QString &percorso)
{
    return test::improntaFile(percorso);
}

// The MOD77003.NNN files of a folder.
QStringList fileInvio(const QString &cartella)
{
    return QDir(cartella).entryList({QStringLiteral("MOD77003.*")}, QDir::Files, QDir::Name);
}

// A file is whole when every line is a record of 1898 characters and CR LF,
// the first record A and the last record Z.
bool intero(const QString &percorso, QString *perche = nullptr)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.readAll();
    if (b.isEmpty() || b.size() % 1900 != 0) {
        if (perche)
            *perche = QStringLiteral("%1 bytes").arg(b.size());
        return false;
    }
    for (qsizetype p = 0; p < b.size(); p += 1900)
        if (b.mid(p + 1898, 2) != "\r\n")
            return false;
    return b.startsWith('A') && b.at(b.size() - 1900) == 'Z';
}

QString tipi(const QString &percorso)
{
    QFile f(percorso);
    f.open(QIODevice::ReadOnly);
    QString t;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty())
            t += QLatin1Char(l.at(0));
    return t;
}

// Another workstation: its own settings naming the same archive folder, its
// own log, the program started as the menu starts it.
class Postazione {
public:
    Postazione(const QString &cartellaArchivi, const QString &cartellaPdf, const QStringList &azioni)
    {
        QFile ini(m_dir.filePath(QStringLiteral("LUMPAGHE.ini")));
        ini.open(QIODevice::WriteOnly | QIODevice::Text);
        ini.write(QStringLiteral("[SOFTWARE\\TREVALON\\LUMPAGHE]\nPERCORSOARCHIVI=%1\nPERCORSOPROGRAMMI=%2\n")
                      .arg(cartellaArchivi, QStringLiteral(KV_PROGRAM_DIR))
                      .toUtf8());
        ini.close();
        QFile f(m_dir.filePath(QStringLiteral("azioni.txt")));
        f.open(QIODevice::WriteOnly);
        f.write((azioni.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV770_SETTINGS"), ini.fileName());
        env.insert(QStringLiteral("KV770_REGISTRO"), registro());
        env.insert(QStringLiteral("KV770_AZIONI"), f.fileName());
        env.insert(QStringLiteral("KV770_PDF"), cartellaPdf);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KV770_RISPOSTE"));
        env.remove(QStringLiteral("KV770_WINDOW_STATE"));
        m_p.setProcessEnvironment(env);
        m_p.setStandardInputFile(QProcess::nullDevice());
        m_p.setStandardOutputFile(m_dir.filePath(QStringLiteral("uscita.txt")));
        m_p.setStandardErrorFile(m_dir.filePath(QStringLiteral("uscita.txt")));
        m_p.start(QStringLiteral(KV_PROGRAM_DIR "/KVTELSND"), {QStringLiteral("OK1.02")});
        m_p.waitForStarted(30000);
    }
    ~Postazione() { uccidi(); }

    QString registro() const { return m_dir.filePath(QStringLiteral("registro.txt")); }
    QStringList righe() const
    {
        QFile f(registro());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool contiene(const QString &inizio) const
    {
        for (const QString &l : righe())
            if (l.startsWith(inizio))
                return true;
        return false;
    }
    // Waits for a log line, at most `ms`; gives up when the process or its
    // actions ended without it.
    bool attendi(const QString &inizio, int ms = 180000)
    {
        QElapsedTimer t;
        t.start();
        while (!contiene(inizio)) {
            if (t.elapsed() > ms || m_p.state() == QProcess::NotRunning || contiene(QStringLiteral("AZIONI|")))
                return contiene(inizio);
            m_p.waitForFinished(5);
        }
        return true;
    }
    // Waits until the program holds at the step its pause names (see
    // test::FermoAlPasso, set before this workstation started).
    bool fermaA(test::FermoAlPasso &fermo) { return fermo.attendi(registro(), m_p); }
    // Ends the program at once, as a power cut would.
    void uccidi()
    {
        if (m_p.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_p.processId()), SIGKILL);
            m_p.waitForFinished(30000);
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_p;
};

TEST(ProcessoInvio, GeneraFileRegistroEResocontoPdf)
{
    QTemporaryDir pdf;
    qputenv("KV770_PDF", pdf.path().toUtf8());
    test::ProcessoDiProva p;
    archivioDiProva(p.archivio());
    QStringList azioni = azioniInvio();
    azioni << "leggi|List2";
    const bool ok = p.esegui(QStringLiteral("KVTELSND"), azioni);
    qunsetenv("KV770_PDF");
    ASSERT_TRUE(ok) << p.errore();
    // The run: all declarations, then the closing message and the summary.
    EXPECT_TRUE(p.contiene(QStringLiteral("AVANZAMENTO|2|Generazione record Quadro Lavoro Dip. in corso")));
    EXPECT_TRUE(p.contiene(QStringLiteral("AVANZAMENTO|2|Generazione record Quadro Lavoro Aut. in corso")));
    const QStringList m = p.messaggi();
    ASSERT_FALSE(m.isEmpty());
    bool chiusura = false;
    for (const QString &t : m)
        chiusura = chiusura || t.contains(QStringLiteral("Generazione file per invio telematico terminato"));
    EXPECT_TRUE(chiusura) << m.join(QLatin1Char('\n')).toStdString();
    // Closed as by its close box, it brought the menu back.
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|KVTELSND|menu")));
    // The window is back to its defaults: nothing selected.
    EXPECT_EQ(p.azione(8), QStringLiteral("leggi|List2|OK|"));

    const QString cartella = p.cartellaArchivi();
    ASSERT_EQ(fileInvio(cartella), QStringList{"MOD77003.001"});
    const QString file = cartella + QStringLiteral("/MOD77003.001");
    QString perche;
    EXPECT_TRUE(intero(file, &perche)) << perche;
    // Every section of each declaration in the run's order: B, E, F, G, H. (The archive itself is
    // compared by the tests below: here the menu brought back at the end uses it too.)
    EXPECT_EQ(tipi(file), QStringLiteral("ABEFGHBEFGHZ"));
    // The sender type typed is the one written in record A.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(22).mid(20, 2), QByteArray("10"));
    }
    EXPECT_FALSE(p.contiene(QStringLiteral("MSG|")) && m.join(QString()).contains(QStringLiteral("non incluse")));
    // The summary went to a PDF in the PDF folder.
    const QStringList stampe = QDir(pdf.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(stampe.size(), 1);
    EXPECT_TRUE(stampe[0].startsWith(QStringLiteral("Resoconto MOD77003"))) << stampe[0];
    QFile stampa(pdf.filePath(stampe[0]));
    ASSERT_TRUE(stampa.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stampa.read(5) == "%PDF-");
}

TEST(ProcessoInvio, DuePostazioniInsiemeSullaStessaCartella)
{
    QTemporaryDir pdf;
    test::ProcessoDiProva p;
    archivioDiProva(p.archivio(), 40, 10);
    const QByteArray prima = impronta(p.percorsoArchivio());
    const QString cartella = p.cartellaArchivi();
    QStringList azioni = azioniInvio();
    Postazione uno(cartella, pdf.path(), azioni);
    Postazione due(cartella, pdf.path(), azioni);
    ASSERT_TRUE(uno.attendi(QStringLiteral("AZIONI|FINE"))) << uno.righe().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(due.attendi(QStringLiteral("AZIONI|FINE"))) << due.righe().join(QLatin1Char('\n')).toStdString();
    uno.uccidi();
    due.uccidi();
    // Each run took its own number and wrote its whole file.
    const QStringList f = fileInvio(cartella);
    ASSERT_EQ(f, (QStringList{"MOD77003.001", "MOD77003.002"}));
    for (const QString &n : f) {
        QString perche;
        EXPECT_TRUE(intero(cartella + QLatin1Char('/') + n, &perche)) << n << " " << perche;
    }
    QFile a(cartella + QStringLiteral("/MOD77003.001")), b(cartella + QStringLiteral("/MOD77003.002"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    EXPECT_EQ(impronta(p.percorsoArchivio()), prima);
}

TEST(ProcessoInvio, UccisoMentreScriveNonLasciaFileParziali)
{
    QTemporaryDir pdf;
    test::ProcessoDiProva p;
    archivioDiProva(p.archivio(), 300, 25);
    const QString cartella = p.cartellaArchivi();
    const QByteArray prima = impronta(p.percorsoArchivio());
    {
        // Held as it writes the set's first file, and killed there.
        test::FermoAlPasso fermo(QStringLiteral("AVANZAMENTO|2|File MOD77003.001"));
        Postazione uno(cartella, pdf.path(), azioniInvio());
        ASSERT_TRUE(uno.fermaA(fermo))
            << uno.righe().join(QLatin1Char('\n')).toStdString();
        uno.uccidi();
    }
    RecordProperty("lasciati", QDir(cartella).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString());
    // The archive as it was; cut before its files took their final names,
    // the run left none of them: a MOD77003.NNN is only an empty
    // reservation, neither part of a file nor a file of half the set.
    EXPECT_EQ(impronta(p.percorsoArchivio()), prima);
    for (const QString &n : fileInvio(cartella))
        EXPECT_EQ(QFileInfo(cartella + QLatin1Char('/') + n).size(), 0) << n.toStdString();
    // The next run goes through.
    const QStringList primaDelSecondo = fileInvio(cartella);
    Postazione due(cartella, pdf.path(), azioniInvio());
    ASSERT_TRUE(due.attendi(QStringLiteral("AZIONI|FINE"))) << due.righe().join(QLatin1Char('\n')).toStdString();
    due.uccidi();
    QStringList nuovi;
    for (const QString &n : fileInvio(cartella))
        if (!primaDelSecondo.contains(n) || QFileInfo(cartella + QLatin1Char('/') + n).size() > 0)
            nuovi << n;
    ASSERT_FALSE(nuovi.isEmpty());
    for (const QString &n : nuovi) {
        QString perche;
        EXPECT_TRUE(intero(cartella + QLatin1Char('/') + n, &perche)) << n << " " << perche;
    }
    // Each declaration once in the folder: none twice from the two runs.
    int dichiarazioni = 0;
    for (const QString &n : fileInvio(cartella))
        dichiarazioni += tipi(cartella + QLatin1Char('/') + n).count(QLatin1Char('B'));
    EXPECT_EQ(dichiarazioni, 302);
    // No temporary file of the killed run is left behind once the next run
    // ended, nor any of its empty reservations: the numbers were given back.
    EXPECT_TRUE(QDir(cartella).entryList({QStringLiteral(".MOD77003*")}, QDir::Files | QDir::Hidden).isEmpty());
    for (const QString &n : fileInvio(cartella))
        EXPECT_GT(QFileInfo(cartella + QLatin1Char('/') + n).size(), 0) << n.toStdString();
}

// What another workstation does to the archive of archivioDiProva, each in
// one transaction, as its programs would: every row of a declaration moves
// with it or goes with it.
using Modifica = void (*)(db::Database &);

// KVBRANCH's merge of company `da` into `in`: the certifications and ST
// rows move to the absorbing declaration, the SX amounts are added to its
// own, the absorbed payee registered in both goes, and the absorbed cover
// page with it.
void accorpa(db::Database &d, const QString &da, const QString &cfDa, const QString &in, const QString &cfIn)
{
    for (const char *t : {"QUADROST", "QUADROLAUT", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        d.execute(q("UPDATE %1 SET CODAZI = ?3, CFD = ?4, CFS = ?4 WHERE CODAZI = ?1 AND CFD = ?2").arg(q(t)),
                  {da, cfDa, in, cfIn});
    d.execute(q("UPDATE QUADROSX SET SX_1 = SX_1 + (SELECT SX_1 FROM QUADROSX WHERE CODAZI = ?1 AND CFD = ?2 AND SEQ = '001') "
                "WHERE CODAZI = ?3 AND CFD = ?4 AND SEQ = '001'"),
              {da, cfDa, in, cfIn});
    d.execute(q("DELETE FROM QUADROSX WHERE CODAZI = ?1 AND CFD = ?2"), {da, cfDa});
    d.execute(q("DELETE FROM PERCETTORI WHERE CODAZI = ?1"), {da});
    d.execute(q("DELETE FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2"), {da, cfDa});
}

void accorpa001In002(db::Database &d)
{
    accorpa(d, q("001"), CFD1, q("002"), CFD2);
}

void accorpa002In001(db::Database &d)
{
    accorpa(d, q("002"), CFD2, q("001"), CFD1);
}

// KVCOVERS "Cambia C.F." of 002: every row of the declaration moves.
void cambiaCodice002(db::Database &d)
{
    for (const char *t : {"QUADROST", "QUADROLAUT", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4"})
        d.execute(q("UPDATE %1 SET CFD = '09876543210', CFS = CASE WHEN CFS = ?1 THEN '09876543210' ELSE CFS END "
                    "WHERE CODAZI = '002' AND CFD = ?1")
                      .arg(q(t)),
                  {CFD2});
    d.execute(q("UPDATE QUADROSX SET CFD = '09876543210' WHERE CODAZI = '002' AND CFD = ?1"), {CFD2});
    d.execute(q("UPDATE FRONTESPIZIO SET CFD = '09876543210' WHERE CODAZI = '002' AND CFD = ?1"), {CFD2});
}

// KVCOVERS' deletion of 002 with its sections and, its code used by no
// other cover page, its payees: the archive refuses a payee left without
// its company.
void cancella002(db::Database &d)
{
    for (const char *t : {"QUADROST", "QUADROSX", "QUADROLAUT", "QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4",
                          "PERCETTORI", "FRONTESPIZIO"})
        d.execute(q("DELETE FROM %1 WHERE CODAZI = '002'").arg(q(t)));
}

// KVSENDER's deletion of the sender the run was given.
void cancellaFornitore(db::Database &d)
{
    d.execute(q("DELETE FROM ANAFORNMAGNETICO WHERE CODFORNITORE = '004'"));
}

struct CasoAltraPostazione {
    const char *nome;
    Modifica modifica;
    const char *nominato;   // what the refusal names
    const char *restaScelta; // a declaration still chosen after it
};

const CasoAltraPostazione kCasi[] = {
    {"accorpamento 001 in 002", accorpa001In002, "\\r001 RSSMRA70A01H501S", "002 01234567890"},
    {"accorpamento 002 in 001", accorpa002In001, "\\r002 01234567890", "001 RSSMRA70A01H501S"},
    {"cambio del codice fiscale di 002", cambiaCodice002, "\\r002 01234567890", "001 RSSMRA70A01H501S"},
    {"cancellazione di 002", cancella002, "\\r002 01234567890", "001 RSSMRA70A01H501S"},
    {"cancellazione del fornitore", cancellaFornitore, "Fornitore 004 non trovato in archivio", "002 01234567890"},
};

// A change another workstation commits while the run reads waits for the
// run and is refused ("archivio occupato"): the file holds the archive as
// the run found it, byte for byte as a run that nobody disturbed, and the
// change goes through once the run has ended.
TEST(ProcessoInvio, UnaModificaDuranteLaGenerazioneAspettaLaFineEVieneRifiutata)
{
    QTemporaryDir pdf;
    qputenv("KV770_PDF", pdf.path().toUtf8());
    test::ProcessoDiProva p;
    archivioDiProva(p.archivio());
    const QString cartella = p.cartellaArchivi();
    const QString file = cartella + QStringLiteral("/MOD77003.001");
    ASSERT_TRUE(p.esegui(QStringLiteral("KVTELSND"), azioniInvio())) << p.errore();
    QFile indisturbato(file);
    ASSERT_TRUE(indisturbato.open(QIODevice::ReadOnly));
    const QByteArray atteso = indisturbato.readAll();
    indisturbato.close();
    ASSERT_EQ(tipi(file), QStringLiteral("ABEFGHBEFGHZ"));
    const QByteArray archivio = impronta(p.percorsoArchivio());
    for (const CasoAltraPostazione &caso : kCasi) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(QFile::remove(file));
        // The watch below must not find the last run's pause in its log.
        QFile::remove(p.fileRegistro());
        QString rifiuto;
        {
            // Held as it reads the second declaration, the first one read.
            test::AltraPostazioneInPausa altra(p, q("AVANZAMENTO|0|002 01234567890"), [&] {
                auto d = db::Database::open(p.percorsoArchivio());
                d->markAsOtherWorkstation();
                try {
                    db::Transaction t(*d);
                    caso.modifica(*d);
                    t.commit();
                } catch (const db::DbError &e) {
                    rifiuto = e.description();
                }
            });
            const bool ok = p.esegui(QStringLiteral("KVTELSND"), azioniInvio());
            ASSERT_TRUE(altra.attendi());
            ASSERT_TRUE(ok) << p.errore();
        }
        EXPECT_TRUE(rifiuto.contains(q("occupato da un'altra postazione"))) << rifiuto.toStdString();
        EXPECT_EQ(impronta(p.percorsoArchivio()), archivio);
        ASSERT_EQ(fileInvio(cartella), QStringList{"MOD77003.001"});
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == atteso);
        EXPECT_TRUE(p.messaggi().join(QString()).contains(q("Generazione file per invio telematico terminato")));
    }
    // Once the run has ended, the merge goes through.
    {
        auto d = db::Database::open(p.percorsoArchivio());
        db::Transaction t(*d);
        accorpa001In002(*d);
        t.commit();
    }
    qunsetenv("KV770_PDF");
}

// A change committed after the lists were shown and before "Genera": the
// declaration gone or re-keyed, the sender deleted, is named and the run
// refused; no file, no summary, the archive as the other workstation left
// it, and the selection shows what the archive now holds.
TEST(ProcessoInvio, SelezioneOFornitoreCambiatiPrimaDiGeneraRifiutanoLaGenerazione)
{
    QTemporaryDir pdf;
    qputenv("KV770_PDF", pdf.path().toUtf8());
    for (const CasoAltraPostazione &caso : kCasi) {
        SCOPED_TRACE(caso.nome);
        test::ProcessoDiProva p;
        archivioDiProva(p.archivio());
        const QString cartella = p.cartellaArchivi();
        QStringList dopo;
        QStringList azioni = azioniInvio();
        azioni.insert(azioni.size() - 1, test::AltraPostazioneAlPasso::attesa());
        azioni << q("scegli|List2|") + q(caso.restaScelta) << "leggi|List2";
        test::AltraPostazioneAlPasso altra(p, q("AZIONE|6|scrivi|Text1_1|10|OK"), [&] {
            {
                auto d = db::Database::open(p.percorsoArchivio());
                db::Transaction t(*d);
                caso.modifica(*d);
                t.commit();
            }
            auto d = db::Database::open(p.percorsoArchivio());
            dopo = test::fotografia(*d, test::tabelleArchivio());
        });
        const bool ok = p.esegui(QStringLiteral("KVTELSND"), azioni);
        ASSERT_TRUE(altra.attendi());
        ASSERT_TRUE(ok) << p.errore();
        const QStringList m = p.messaggi();
        ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(m[0].contains(q(caso.nominato))) << m[0].toStdString();
        EXPECT_TRUE(m[0].contains(q("Nessun file generato"))) << m[0].toStdString();
        EXPECT_TRUE(fileInvio(cartella).isEmpty()) << fileInvio(cartella).join(' ').toStdString();
        EXPECT_TRUE(QDir(cartella).entryList({q(".MOD77003*")}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(pdf.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(test::fotografia(p.archivio().db(), test::tabelleArchivio()), dopo);
        // What is still in the archive stays chosen, to be generated again.
        EXPECT_TRUE(p.azione(10).startsWith(q("leggi|List2|OK|") + q(caso.restaScelta))) << p.azione(10).toStdString();
    }
    qunsetenv("KV770_PDF");
}

// A return a repair marked as possibly incomplete is named by the
// generation, with what to do, until the office reviews it: no file is
// written, not even for the other return chosen.
TEST(ProcessoInvio, UnaDichiarazioneDaControllareDopoLaRiparazioneENominata)
{
    QTemporaryDir pdf;
    qputenv("KV770_PDF", pdf.path().toUtf8());
    test::ProcessoDiProva p;
    archivioDiProva(p.archivio());
    db::markForReview(p.archivio().db(), {{QStringLiteral("001"), CFD1}});
    const bool ok = p.esegui(QStringLiteral("KVTELSND"), azioniInvio());
    qunsetenv("KV770_PDF");
    ASSERT_TRUE(ok) << p.errore();
    const QStringList m = p.messaggi();
    ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("ditta 001, codice fiscale %1: dopo la riparazione dell'archivio").arg(CFD1)))
        << m[0].toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("memorizzare di nuovo il suo frontespizio"))) << m[0].toStdString();
    EXPECT_FALSE(m[0].contains(QStringLiteral("ditta 002"))) << m[0].toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("Nessun file generato"))) << m[0].toStdString();
    EXPECT_TRUE(fileInvio(p.cartellaArchivi()).isEmpty());
    EXPECT_TRUE(QDir(pdf.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
