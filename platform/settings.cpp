#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

namespace kv {

QString Settings::filePath()
{
    const QString env = qEnvironmentVariable("KV770_SETTINGS");
    if (!env.isEmpty())
        return env;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/TREVALON/LUMPAGHE.ini");
}

namespace {

QStringList readLines()
{
    QFile f(Settings::filePath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

bool isSection(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

} // namespace

QString Settings::read(const QString &section, const QString &name)
{
    bool inSection = false;
    for (const QString &line : readLines()) {
        QString s;
        if (isSection(line, &s)) {
            inSection = s.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            QString v = line.mid(eq + 1);
            if (v.endsWith('\r'))
                v.chop(1);
            return v;
        }
    }
    return QString();
}

bool Settings::write(const QString &section, const QString &name, const QString &value)
{
    QStringList lines = readLines();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    int sectionAt = -1, insertAt = -1, valueAt = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString s;
        if (isSection(lines[i], &s)) {
            inSection = s.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionAt = insertAt = i;
            continue;
        }
        if (!inSection)
            continue;
        insertAt = i;
        const int eq = lines[i].indexOf('=');
        if (eq > 0 && lines[i].left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            valueAt = i;
    }
    const QString entry = name + '=' + value;
    if (valueAt >= 0)
        lines[valueAt] = entry;
    else if (sectionAt >= 0)
        lines.insert(insertAt + 1, entry);
    else
        lines << '[' + section + ']' << entry;
    QDir().mkpath(QFileInfo(filePath()).path());
    QSaveFile f(filePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write((lines.join('\n') + '\n').toUtf8());
    return f.commit();
}

} // namespace kv
