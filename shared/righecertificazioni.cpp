#include "shared/righecertificazioni.h"

#include "shared/numbers.h"

#include <stdexcept>

namespace kv {

namespace {

QString otto(std::int64_t n)
{
    return (QStringLiteral("00000000") + QString::number(n)).right(8);
}

} // namespace

QString rigaCertificazione(int numero, std::int64_t seq)
{
    return QStringLiteral("Certificazione numero ") + otto(numero) + QString(30, QLatin1Char(' ')) + otto(seq);
}

std::int64_t seqDaRigaCertificazione(const QString &riga)
{
    if (riga == kRigaNuovaCertificazione || riga.size() < 8)
        return 0;
    return riga.right(8).toLongLong();
}

QString numeroDaRigaCertificazione(const QString &riga)
{
    return riga.mid(22, 8);
}

QStringList listaCertificazioni(db::Database &db, const QString &tabella, const QString &codazi, const QString &cfd,
                                const QString &cfs, const QString &cfp)
{
    // The table name is one of the suite's own, never a text from outside.
    if (tabella != QLatin1String("QUADROLDIP1") && tabella != QLatin1String("QUADROLAUT"))
        throw std::invalid_argument("tabella di certificazioni sconosciuta");
    QStringList righe{kRigaNuovaCertificazione};
    auto c = db.openCursor(QStringLiteral("SELECT SEQ FROM %1 WHERE CODAZI = ? AND CFD = ? AND CFS = ? AND CFP = ? "
                                          "ORDER BY SEQ")
                               .arg(tabella),
                           {codazi, cfd, cfs, cfp});
    int n = 1;
    while (c->next())
        righe << rigaCertificazione(n++, c->field(0).toInt());
    return righe;
}

} // namespace kv
