#pragma once
// Reading back what a run wrote, for the tests: the lines of a submission
// file and the fingerprint of a file (the archive before and after a run).
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "shared/generi.h"
#include "shared/tracciatob.h"
#include "shared/tracciatofile.h"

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

// Records of the file's frame for the tests that assemble files from
// stored records, in small letters (the file writes capitals), each one the
// reading back of a file takes. Record B of the declarant: its text slices
// of `riempi`, its numeric ones zeros, those that take a table's codes or
// one of a fixed list blank (no code).
inline QString recordBDiProva(const QString &cfd, QChar riempi = QLatin1Char('x'), int dipendenti = 0)
{
    using namespace tracciatofile;
    QString r = QStringLiteral("B") + cfd.leftJustified(kDichiarante.lunghezza, QLatin1Char(' '), true);
    r += QString(kLunghezzaRecord - 1 - r.size(), riempi);
    for (const tracciatob::Fetta &f : tracciatob::kTracciatoB)
        if (f.si.forma == tracciatob::Forma::Numero && f.no.forma == tracciatob::Forma::Numero)
            r.replace(f.da - 1, f.lunghezza * f.volte, QString(f.lunghezza * f.volte, QLatin1Char('0')));
    for (const ricarica::FettaConTabella &f : ricarica::fetteConTabellaB())
        if (r.at(f.da - 1) != QLatin1Char('0'))
            r.replace(f.da - 1, f.lunghezza, QString(f.lunghezza, QLatin1Char(' ')));
    for (const ricarica::FettaConLista &f : ricarica::fetteConListaB())
        if (r.at(f.da - 1) != QLatin1Char('0'))
            r.replace(f.da - 1, f.lunghezza, QString(f.lunghezza, QLatin1Char(' ')));
    // The fiscal codes of others than the declarant: none.
    for (const ricarica::FettaCodiceFiscale &f : ricarica::fetteCodiceFiscaleB())
        r.replace(f.da - 1, f.lunghezza, QString(f.lunghezza, QLatin1Char(' ')));
    // The payees with employee-income certifications (FR_43, box 1 ticked).
    for (const tracciatob::Fetta &f : tracciatob::kTracciatoB)
        if (f.condizione == tracciatob::Condizione::Casella1 && f.si.regola == tracciatob::Regola::Conteggio &&
            QLatin1String(f.si.campo) == QLatin1String("FR_43"))
            r.replace(f.da - 1, f.lunghezza, QString::number(dipendenti).rightJustified(f.lunghezza, QLatin1Char('0')));
    return r + QLatin1Char(kChiusura);
}

// A record of type `tipo` ("e", "g" ...) of the declarant, module 1, with
// one element: `codice` and `valore` right-aligned in its 16 positions.
inline QString recordDiProva(const QString &tipo, const QString &cfd, const QString &codice, const QString &valore)
{
    using namespace tracciatofile;
    QString r = tipo + cfd.leftJustified(kDichiarante.lunghezza, QLatin1Char(' '), true) + QStringLiteral("00000001");
    r += QString(kLunghezzaTesta - r.size(), QLatin1Char(' '));
    r += codice + valore.rightJustified(kLunghezzaValore, QLatin1Char(' '));
    r += QString(kLunghezzaRecord - 1 - r.size(), QLatin1Char(' '));
    return r + QLatin1Char(kChiusura);
}

} // namespace kv::test
