#include "dichiarazione.h"

#include "numbers.h"

namespace kv {

QString nomeDichiarante(const QString &fr1, const QString &fr2, const QString &fr3, const QString &fr14, bool rifila)
{
    auto parte = [rifila](const QString &t) { return rifila ? trimBlanks(t) : t; };
    if (trimBlanks(fr14).isEmpty())
        return parte(fr3);
    return parte(fr1) + QLatin1Char(' ') + parte(fr2);
}

QString rigaDichiarazione(const QString &codazi, const QString &cfd, const QString &fr1, const QString &fr2,
                          const QString &fr3, const QString &fr14, int larghezzaNome)
{
    QString nome = nomeDichiarante(fr1, fr2, fr3, fr14, larghezzaNome > 0);
    if (larghezzaNome > 0)
        nome = nome.leftJustified(larghezzaNome, QLatin1Char(' '), true);
    return (codazi + QStringLiteral("   ")).left(3) + QLatin1Char(' ') + fiscalKey(cfd) + QLatin1Char(' ') + nome;
}

QStringList dichiarazioniAssenti(db::Database &db, const QStringList &righe)
{
    QStringList assenti;
    if (righe.isEmpty())
        return assenti;
    auto cerca = db.prepareStatement(QStringLiteral("SELECT count(*) FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2"));
    for (const QString &riga : righe)
        if (cerca->scalar({riga.mid(0, 3), riga.mid(4, 16)}).toInt() == 0)
            assenti << trimBlanks(riga);
    return assenti;
}

} // namespace kv
