#include "lockfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::db {

namespace {

QString hostName()
{
    static const QString h = QSysInfo::machineHostName();
    return h.isEmpty() ? QStringLiteral("localhost") : h;
}

// The start time of a process, so that a reused process number is not
// taken for the process that wrote the line.
QString startTime(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray s = f.readAll();
    const int close = s.lastIndexOf(')');
    if (close < 0)
        return QString();
    const QList<QByteArray> parts = s.mid(close + 2).split(' ');
    // Field 22 of the stat line, the 20th after the name.
    return parts.size() > 19 ? QString::fromLatin1(parts[19]) : QString();
}

bool alive(const QString &line)
{
    const QStringList p = line.split(' ');
    if (p.size() < 4)
        return false;
    if (p[0] != hostName())
        return true; // another workstation: nothing here can tell
    const qint64 pid = p[1].toLongLong();
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
        return false;
    return startTime(pid) == p[2];
}

// Runs f on the file's lines under an exclusive lock and writes back what
// it returns; an empty result deletes the file. The lock is taken on the
// file itself, and taken again when another process replaced the file
// while this one waited.
template <typename F>
void withLines(const QString &path, bool create, F f)
{
    const QByteArray p = QFile::encodeName(path);
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int fd = ::open(p.constData(), O_RDWR | (create ? O_CREAT : 0), 0666);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return;
        }
        struct stat a, b;
        if (::fstat(fd, &a) != 0 || ::stat(p.constData(), &b) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev) {
            ::close(fd);
            if (!create)
                return;
            continue; // the file was deleted or replaced meanwhile
        }
        QByteArray content;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            content.append(buf, int(n));
        QStringList lines;
        for (const QByteArray &l : content.split('\n'))
            if (!l.trimmed().isEmpty())
                lines << QString::fromUtf8(l.trimmed());
        const QStringList out = f(lines);
        if (out.isEmpty()) {
            ::unlink(p.constData());
        } else if (out != lines) {
            const QByteArray data = out.join('\n').toUtf8() + '\n';
            if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
                const ssize_t w = ::write(fd, data.constData(), size_t(data.size()));
                (void)w;
            }
        }
        ::close(fd);
        return;
    }
}

QStringList pruned(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (alive(l))
            out << l;
    return out;
}

std::atomic<int> serial{0};

} // namespace

QString LockFile::pathFor(const QString &archivePath)
{
    const QFileInfo fi(archivePath);
    return fi.path() + QStringLiteral("/") + fi.completeBaseName() + QStringLiteral(".LDB");
}

QString LockFile::add(const QString &archivePath)
{
    const qint64 pid = ::getpid();
    const QString entry = QStringLiteral("%1 %2 %3 %4").arg(hostName()).arg(pid).arg(startTime(pid)).arg(++serial);
    withLines(pathFor(archivePath), true, [&](const QStringList &lines) {
        QStringList out = pruned(lines);
        out << entry;
        return out;
    });
    return entry;
}

QString LockFile::addAlone(const QString &archivePath)
{
    const qint64 pid = ::getpid();
    const QString entry = QStringLiteral("%1 %2 %3 %4").arg(hostName()).arg(pid).arg(startTime(pid)).arg(++serial);
    bool added = false;
    withLines(pathFor(archivePath), true, [&](const QStringList &lines) {
        QStringList out = pruned(lines);
        if (out.isEmpty()) {
            out << entry;
            added = true;
        }
        return out;
    });
    return added ? entry : QString();
}

void LockFile::remove(const QString &archivePath, const QString &entry)
{
    withLines(pathFor(archivePath), false, [&](const QStringList &lines) {
        QStringList out = pruned(lines);
        out.removeAll(entry);
        return out;
    });
}

bool LockFile::inUse(const QString &archivePath)
{
    bool any = false;
    withLines(pathFor(archivePath), false, [&](const QStringList &lines) {
        const QStringList out = pruned(lines);
        any = !out.isEmpty();
        return out;
    });
    return any;
}

} // namespace kv::db
