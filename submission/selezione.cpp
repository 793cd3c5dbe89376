/*
 * Builds the lists of the generation screen as plain text lines and reads codes back out of such
 * lines by column position. The two database lists turn query rows into lines, while the sender
 * types are a fixed table. dichiaranteDueVolte and tipoDaRiga take lines back and cut the codes
 * from their first columns, so a change of layout where lines are made must be matched where they
 * are read. No state is kept between calls. fileProdotti also changes the folder it lists, since
 * it tidies up interrupted runs first.
 */
#include "selezione.h"

#include "assemblaggio.h"
#include "shared/dichiarazione.h"
#include "shared/numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace kv::invio {

namespace {

// Gives exactly n characters, cutting a longer text and filling a shorter one with blanks on the
// right; the fixed columns of FileProdotto::riga rest on this.
QString adattato(const QString &t, int n)
{
    return t.size() >= n ? t.left(n) : t + QString(n - t.size(), QLatin1Char(' '));
}

} // namespace

QStringList CARICALISTAAZIENDE(db::Database &db)
{
    QStringList r;
    auto q = db.openQuery(QStringLiteral("SELECT CODAZI, CFD, FR_1, FR_2, FR_3, FR_14 FROM FRONTESPIZIO ORDER BY CODAZI, CFD"));
    for (; !q->eof(); q->moveNext())
        r << rigaDichiarazione(q->text(QStringLiteral("CODAZI")), q->text(QStringLiteral("CFD")), q->text(QStringLiteral("FR_1")),
                         q->text(QStringLiteral("FR_2")), q->text(QStringLiteral("FR_3")), q->text(QStringLiteral("FR_14")));
    return r;
}

// Expects the company code in columns 0-2, a separator in column 3 and the fiscal code in columns
// 4-19. It stops at the first repeat, so later duplicates go unreported until that one is
// resolved.
std::optional<QString> dichiaranteDueVolte(const QStringList &righe)
{
    QHash<QString, QString> codici;   // fiscal code -> company code of its first line
    for (const QString &r : righe) {
        const QString codazi = r.left(3);
        // Trimmed so that a code shorter than its 16 columns compares without its filling blanks.
        const QString cfd = trimBlanks(r.mid(4, 16));
        const auto primo = codici.constFind(cfd);
        if (primo == codici.cend()) {
            codici.insert(cfd, codazi);
            continue;
        }
        return QStringLiteral("ATTENZIONE !!! Il codice fiscale ") + cfd +
               QStringLiteral(" compare in due dichiarazioni selezionate (codici azienda ") + *primo +
               QStringLiteral(" e ") + codazi + QStringLiteral(")") + QStringLiteral("\r") +
               QStringLiteral("Un dichiarante puo' comparire una sola volta nel file: selezionarne una sola") +
               QStringLiteral("\r") + QStringLiteral("Impossibile generare file per invio telematico");
    }
    return std::nullopt;
}

QStringList righeFornitori(db::Database &db)
{
    QStringList r;
    auto q = db.openQuery(QStringLiteral("SELECT * FROM ANAFORNMAGNETICO ORDER BY CODFORNITORE"));
    for (; !q->eof(); q->moveNext()) {
        const QString codice = padLeftZeros(q->text(QStringLiteral("CODFORNITORE")), 3);
        const QString tipo = trimBlanks(q->text(QStringLiteral("FORN_1")));
        // Reads from the row the query stands on now, so it must be called before moveNext.
        auto c = [&](int n) { return trimBlanks(q->text(QStringLiteral("FORN_%1").arg(n))); };
        // The kind decides which columns hold the name; a row of another kind adds no line.
        if (tipo == QLatin1String("1"))
            r << codice + QLatin1Char(' ') + c(2) + QLatin1Char(' ') + c(3);
        else if (tipo == QLatin1String("2"))
            r << codice + QLatin1Char(' ') + c(12);
        else if (tipo == QLatin1String("3"))
            r << codice + QStringLiteral(" C.A.F.") + c(21) + QLatin1Char(' ') + c(23);
    }
    return r;
}

// Continuation lines must start with at least two blanks: tipoDaRiga tells them from an entry by
// their empty first two columns.
QStringList righeTipiFornitore()
{
    return {
        QStringLiteral("01 Soggetti che inviano le proprie dichiarazioni"),
        QStringLiteral("   usando il canale Internet"),
        QStringLiteral("02 Soggetti che inviano le proprie dichiarazioni"),
        QStringLiteral("   usando il canale Entratel"),
        QStringLiteral("03 C.A.F. dipendenti e pensionati"),
        QStringLiteral("05 C.A.F. imprese"),
        QStringLiteral("06 Amministrazione dello Stato"),
        QStringLiteral("09 Societa' ed enti di cui all'art.3,comma 2 del"),
        QStringLiteral("   DPR 322/98(se tale societa' appartiene a un"),
        QStringLiteral("   gruppo puo' trasmettere la propria dichiarazione"),
        QStringLiteral("   e quelle delle altre aziende del gruppo)"),
        QStringLiteral("10 Altri intermediari di cui all'art.3,comma 3"),
        QStringLiteral("   lett a),b),c) ed e) del DPR 322/98"),
        QStringLiteral("   Societa' degli Ordini di cui all'art.3"),
        QStringLiteral("   decr.dir.18/2/99"),
        QStringLiteral("   Soggetto che trasmette le dichiarazioni per"),
        QStringLiteral("   le quali l'impegno a trasmettere e' stato"),
        QStringLiteral("   assunto da un professionista deceduto"),
    };
}

// Walks upwards from the row to the nearest line with a code: row 9 of righeTipiFornitore passes
// row 8 and stops at row 7, giving "09". A row past the end starts from the last line; a negative
// row or an empty list gives an empty string.
QString tipoDaRiga(const QStringList &righe, int riga)
{
    for (int i = std::min(riga, int(righe.size()) - 1); i >= 0; --i)
        if (!trimBlanks(righe[i].left(2)).isEmpty())
            return trimBlanks(righe[i].left(2));
    return QString();
}

QString IMPOSTADIRECTORY(const QString &percorso)
{
    const QString t = trimBlanks(percorso);
    return t.endsWith(QLatin1Char('/')) ? t : t + QLatin1Char('/');
}

QString FileProdotto::riga(int ordine) const
{
    const QString dataOra = adattato(quando.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 20);
    const QString nome12 = adattato(nome, 12);
    // By date this is 20 + 2 + 12 = 34 characters; by name it is 12 + 3 + 20 = 35, and the cut to
    // 34 below drops just the filling blank after the time.
    const QString visibile = ordine == 0 ? dataOra + QStringLiteral("- ") + nome12 : nome12 + QStringLiteral(" - ") + dataOra;
    // The name starts at column 54 and the date at column 66 in both orders: 34 + 20 + 12 + 10 + 1
    // + 8 = 85.
    return adattato(visibile, 34) + QString(20, QLatin1Char(' ')) + nome12 +
           quando.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + quando.toString(QStringLiteral("hh:mm:ss"));
}

std::vector<FileProdotto> fileProdotti(const QString &cartella, int ordine)
{
    // Never half the set of a run cut on this workstation.
    rimuoviTemporaneiOrfani(cartella);
    std::vector<FileProdotto> f;
    const QFileInfoList voci =
        QDir(cartella).entryInfoList({kPrefissoFile + QStringLiteral(".???")}, QDir::Files, QDir::Name);
    for (const QFileInfo &i : voci) {
        const QString fine = i.fileName().right(3);
        if (std::all_of(fine.begin(), fine.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
            f.push_back({i.fileName(), i.lastModified()});
    }
    // Comparing the lines as text sorts by time for order 0, because year, month, day and time
    // stand in that sequence with fixed widths; files of the same second then follow by name.
    std::stable_sort(f.begin(), f.end(), [ordine](const FileProdotto &a, const FileProdotto &b) {
        return a.riga(ordine) < b.riga(ordine);
    });
    return f;
}

} // namespace kv::invio
