#pragma once
// A real full disk for a test: a 64 KB tmpfs mounted in a user and mount
// namespace of the test's own (unshare -rm), where the system allows one.
// The test program runs one of its own tests there as a child; that test
// finds the mounted folder in KV_FIGLIO_CARTELLA.
//
//   if (!test::discoPiccoloConcesso()) GTEST_SKIP() << test::kDiscoPiccoloNegato;
//   const test::EsitoFiglio e = test::suDiscoPiccolo("Suite.FiglioDiscoPieno");
//   EXPECT_TRUE(e.riuscito) << e.uscita.toStdString();
// A child that writes less than the disk holds fills it first
// (riempiDiscoPiccolo).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStorageInfo>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

inline const char *const kDiscoPiccoloNegato = "il sistema non concede un tmpfs in un namespace proprio (unshare -rm)";

// The folder the child test writes on, inside the small disk.
inline QString cartellaDelDiscoPiccolo()
{
    return qEnvironmentVariable("KV_FIGLIO_CARTELLA");
}

inline bool discoPiccoloConcesso()
{
    QProcess prova;
    prova.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    return prova.waitForFinished(60000) && prova.exitStatus() == QProcess::NormalExit && prova.exitCode() == 0;
}

// Fills the small disk but for `liberi` bytes, with a file in a folder of
// its own (not among the files a test lists in `cartella`): the disk is full
// however little the program under test writes.
inline bool riempiDiscoPiccolo(const QString &cartella, qint64 liberi = 4096)
{
    // Only a small disk is filled: never the machine's own.
    if (QStorageInfo(cartella).bytesTotal() > 16 * 1024 * 1024)
        return false;
    if (!QDir(cartella).mkpath(QStringLiteral("riempitivo")))
        return false;
    QFile f(cartella + QStringLiteral("/riempitivo/pieno.bin"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray blocco(4096, 'x');
    while (f.write(blocco) == blocco.size()) {
    }
    return f.size() > liberi && f.resize(f.size() - liberi);
}

struct EsitoFiglio {
    bool riuscito = false; // ended in time, exit code 0 and its one test passed
    QString uscita;        // what it wrote
};

// Runs the test `filtro` of this program on a 64 KB tmpfs; with
// `solaLettura` the tmpfs is mounted read-only; with `temporanei` it is the
// engine's temporary folder (SQLITE_TMPDIR) too.
inline EsitoFiglio suDiscoPiccolo(const QString &filtro, int attesaMs = 240000, bool solaLettura = false,
                                  bool temporanei = false)
{
    QTemporaryDir montaggio;
    QProcess figlio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_FIGLIO_CARTELLA"), montaggio.path());
    for (const QString &k : env.keys())
        if (k.startsWith(QStringLiteral("GTEST_")))
            env.remove(k);
    figlio.setProcessEnvironment(env);
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    figlio.start(QStringLiteral("unshare"),
                 {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("mount -t tmpfs -o size=64k%1 tmpfs \"$KV_FIGLIO_CARTELLA\" && %2exec \"$0\" "
                                 "--gtest_filter=")
                          .arg(solaLettura ? QStringLiteral(",ro") : QString(),
                               temporanei ? QStringLiteral("export SQLITE_TMPDIR=\"$KV_FIGLIO_CARTELLA\" && ") : QString())
                      + filtro,
                  QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))});
    EsitoFiglio e;
    const bool finito = figlio.waitForFinished(attesaMs);
    e.uscita = QString::fromLocal8Bit(figlio.readAll());
    if (!finito) {
        figlio.kill();
        figlio.waitForFinished();
        e.uscita += QStringLiteral("\n(il figlio non e' finito in tempo)");
        return e;
    }
    e.riuscito = figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0
                 && e.uscita.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return e;
}

} // namespace kv::test
