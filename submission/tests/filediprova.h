#pragma once
// Reading back what a run wrote, for the tests: the lines of a submission
// file and the fingerprint of a file (the archive before and after a run).
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace kv::test {

// The records of a file, without their CR LF.
inline QStringList righeFile(const QString &percorso)
{
    QFile f(percorso);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << percorso.toStdString();
    QStringList r;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty())
            r << QString::fromLatin1(l.chopped(1));
    return r;
}

inline QByteArray improntaFile(const QString &percorso)
{
    QFile f(percorso);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << percorso.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace kv::test
