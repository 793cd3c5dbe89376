#pragma once
// A home folder of a test's own (HOME and XDG_CONFIG_HOME under `cartella`),
// for as long as the object lives; the previous ones are given back to the
// later tests in any case.
#include <QDir>
#include <QFile>
#include <QString>

namespace kv::test {

class CasaDiProva {
public:
    explicit CasaDiProva(const QString &cartella)
    {
        qputenv("HOME", QFile::encodeName(cartella));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(cartella).filePath(QStringLiteral(".config"))));
    }
    ~CasaDiProva()
    {
        qputenv("HOME", m_casa);
        if (m_config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    CasaDiProva(const CasaDiProva &) = delete;
    CasaDiProva &operator=(const CasaDiProva &) = delete;

private:
    QByteArray m_casa = qgetenv("HOME");
    QByteArray m_config = qgetenv("XDG_CONFIG_HOME");
};

} // namespace kv::test
