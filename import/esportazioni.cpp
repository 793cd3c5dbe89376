#include "esportazioni.h"

#include "shared/numbers.h"
#include "shared/win1252.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace kv::import {

QByteArrayView FileExport::byteRecord(int i) const
{
    const qsizetype l = tracciato->lunghezza;
    return QByteArrayView(dati.constData() + qsizetype(i) * l, l);
}

QString FileExport::record(int i) const
{
    return maiuscoleWin1252(decodificaWin1252(byteRecord(i)));
}

namespace {

// The eleven names, in the order the files are deleted at the end.
const QStringList &nomiFiles()
{
    static const QStringList n{QStringLiteral("FRONTE.TXT"),   QStringLiteral("SOSTITUT.TXT"), QStringLiteral("QUADST.TXT"),
                               kFileQuadsx,                    QStringLiteral("PARCELLE.TXT"), QStringLiteral("QUADIP1.TXT"),
                               QStringLiteral("QUADIP2.TXT"),  QStringLiteral("QUADIP3.TXT"),  QStringLiteral("QUADIP4.TXT"),
                               QStringLiteral("ANAGPARC.TXT"), QStringLiteral("ANAGPERC.TXT")};
    return n;
}

const Tracciato *tracciatoDi(const QString &nome)
{
    for (const Tracciato *t : tuttiITracciati()) {
        if (nome == QLatin1String(t->file))
            return t;
    }
    return nullptr;
}

} // namespace

FilesExport FilesExport::cerca(const QString &cartella)
{
    FilesExport f;
    const QDir dir(cartella);
    const QStringList presenti = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &nome : nomiFiles()) {
        QString trovato;
        if (presenti.contains(nome)) {
            trovato = nome;
        } else {
            QStringList simili;
            for (const QString &p : presenti) {
                if (p.compare(nome, Qt::CaseInsensitive) == 0)
                    simili << p;
            }
            if (simili.size() > 1)
                throw ErroreFile(QStringLiteral("Nella cartella %1 ci sono piu' files di nome %2 (%3): lasciarne uno solo.")
                                     .arg(QDir::toNativeSeparators(cartella), nome, simili.join(QStringLiteral(", "))));
            if (simili.size() == 1)
                trovato = simili.first();
        }
        if (trovato.isEmpty())
            continue;
        FileExport e;
        e.nome = nome;
        e.percorso = dir.filePath(trovato);
        e.tracciato = tracciatoDi(nome);
        if (e.tracciato) {
            QFile file(e.percorso);
            if (!file.open(QIODevice::ReadOnly))
                throw ErroreFile(QStringLiteral("Il file %1 non si puo' leggere: %2").arg(QDir::toNativeSeparators(e.percorso), file.errorString()));
            e.dati = file.readAll();
            if (file.error() != QFileDevice::NoError)
                throw ErroreFile(QStringLiteral("Il file %1 non si puo' leggere: %2").arg(QDir::toNativeSeparators(e.percorso), file.errorString()));
        }
        f.m_files.push_back(std::move(e));
    }
    return f;
}

FilesExport FilesExport::daMemoria(const std::map<QString, QByteArray> &files)
{
    FilesExport f;
    for (const QString &nome : nomiFiles()) {
        const auto it = files.find(nome);
        if (it == files.end())
            continue;
        FileExport e;
        e.nome = nome;
        e.percorso = nome;
        e.dati = it->second;
        e.tracciato = tracciatoDi(nome);
        f.m_files.push_back(std::move(e));
    }
    return f;
}

const FileExport *FilesExport::file(const QString &nome) const
{
    for (const FileExport &e : m_files) {
        if (e.nome == nome)
            return &e;
    }
    return nullptr;
}

QString luogoCampo(const Tracciato &t, int record, const Campo &c)
{
    return QStringLiteral("%1, record %2, campo %3 (posizioni %4-%5)")
        .arg(QLatin1String(t.file))
        .arg(record)
        .arg(QLatin1String(c.nome))
        .arg(c.posizione)
        .arg(c.posizione + c.lunghezza - 1);
}

namespace {

std::optional<QString> controllaFile(const FileExport &f)
{
    const Tracciato &t = *f.tracciato;
    const int n = f.numeroRecord();
    for (int i = 0; i < n; ++i) {
        const QByteArrayView b = f.byteRecord(i);
        // Line ends after each record, a shifted file or a wrong code page
        // all show as a byte that no record holds.
        if (const auto pos = primoByteNonValido(b)) {
            const QString cosa = descrizioneByteNonValido(b, *pos);
            if (const Campo *c = campoInPosizione(t, *pos + 1))
                return luogoCampo(t, i + 1, *c) + QStringLiteral(": ") + cosa;
            return QStringLiteral("%1, record %2, posizione %3 (non letta): %4").arg(QLatin1String(t.file)).arg(i + 1).arg(*pos + 1).arg(cosa);
        }
        const QString r = f.record(i);
        for (const Campo &c : t.campi) {
            if (c.posizione == 0)
                continue;
            ErroreCampo e;
            if (!convertibile(r, c, &e))
                return luogoCampo(t, i + 1, c) + QStringLiteral(": '%1' ").arg(trimBlanks(pezzo(r, c).toString())) + e.motivo;
        }
    }
    return std::nullopt;
}

// The four certification files are paired by record number: each must hold
// as many records as the first.
std::optional<QString> controllaCoppie(const FilesExport &files)
{
    const FileExport *q1 = files.file(tracciatoQuadip1());
    const FileExport *altri[] = {files.file(tracciatoQuadip2()), files.file(tracciatoQuadip3()), files.file(tracciatoQuadip4())};
    if (!q1 || !altri[0] || !altri[1] || !altri[2])
        return std::nullopt;
    const int n = q1->numeroRecord();
    for (const FileExport *f : altri) {
        const int m = f->numeroRecord();
        if (m == n)
            continue;
        const QString dove = m < n ? QStringLiteral("%1, record %2: manca").arg(f->nome).arg(m + 1)
                                   : QStringLiteral("%1, record %2: in piu'").arg(f->nome).arg(n + 1);
        return dove + QStringLiteral(" (%1 ha %2 record, %3 ne ha %4). I quattro files delle certificazioni di lavoro "
                                     "dipendente devono avere lo stesso numero di record.")
                          .arg(q1->nome).arg(n).arg(f->nome).arg(m);
    }
    return std::nullopt;
}

// A company code of the cover pages must name one company only: a code
// shared with another declarant or with a linked agent of another
// declaration would mix two companies' payees, and the replacement of a
// re-imported return would delete the other's.
std::optional<QString> controllaCodici(const FileExport &f, db::Database *db)
{
    const Tracciato &t = *f.tracciato;
    const Campo &cCodazi = *campo(t, "CODAZI");
    const Campo &cCfd = *campo(t, "CFD");
    struct Visto {
        QString cfd;
        int record;
    };
    QHash<QString, Visto> visti;
    std::unique_ptr<db::Statement> altroFrontespizio, altroSostituto;
    if (db) {
        altroFrontespizio = db->prepareStatement(QStringLiteral("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD <> ? LIMIT 1"));
        altroSostituto = db->prepareStatement(
            QStringLiteral("SELECT CFS || ' collegato alla ditta ' || ASOST_10 FROM ANAGSOSTITUTI WHERE CODAZI = ? AND ASOST_10 <> ? LIMIT 1"));
    }
    for (int i = 0; i < f.numeroRecord(); ++i) {
        const QString r = f.record(i);
        const QString codazi = taglia(r, cCodazi).toText();
        const QString cfd = taglia(r, cCfd).toText();
        const QString luogo = luogoCampo(t, i + 1, cCodazi) + QStringLiteral(": '%1' ").arg(codazi);
        const auto it = visti.constFind(codazi);
        if (it != visti.cend() && it->cfd != cfd)
            return luogo + QStringLiteral("e' gia' il codice azienda del record %1, di codice fiscale %2.").arg(it->record).arg(trimBlanks(it->cfd));
        if (it == visti.cend())
            visti.insert(codazi, {cfd, i + 1});
        if (!db)
            continue;
        const db::Value altro = altroFrontespizio->scalar({codazi, cfd});
        if (!altro.isNull())
            return luogo + QStringLiteral("e' gia' il codice azienda del frontespizio di codice fiscale %1.").arg(trimBlanks(altro.toText()));
        const db::Value sost = altroSostituto->scalar({codazi, codazi});
        if (!sost.isNull())
            return luogo + QStringLiteral("e' gia' il codice azienda del sostituto %1.").arg(sost.toText().simplified());
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> controlla(const FilesExport &files, db::Database *db)
{
    for (const Tracciato *t : tuttiITracciati()) {
        if (const FileExport *f = files.file(*t)) {
            if (auto e = controllaFile(*f))
                return e;
        }
    }
    if (auto e = controllaCoppie(files))
        return e;
    if (const FileExport *f = files.file(tracciatoFronte()))
        return controllaCodici(*f, db);
    return std::nullopt;
}

} // namespace kv::import
