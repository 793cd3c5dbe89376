/*
 * Lists the declarations waiting to be loaded and decides whether one may go under a given company
 * code. LISTADARICARICARE writes rows of fixed columns, and the small row functions cut the same
 * columns back out, so the row text itself carries the data from step to step. controllaScelta
 * checks the typed code and the chosen row, then relies on esaminaDestinazione for the state of
 * the archive. The outcome goes back to the caller as a state and a message; the queries written
 * here only read.
 */
#include "dichiarazioni.h"

#include "shared/lettura.h"

#include "shared/dichiaranteunico.h"
#include "shared/numbers.h"

#include <algorithm>

namespace kv::ricarica {

namespace {

const QString CR = QStringLiteral("\r");

// Gives exactly n characters, cutting or padding on the right: "AB" at width 4 becomes "AB" and
// two blanks. The column offsets used below depend on these exact widths.
QString taglia(const QString &t, int n)
{
    return t.left(n).leftJustified(n, QLatin1Char(' '));
}

} // namespace

QString intestazioneLista()
{
    // The gaps place each title over its flag in the rows: "Q.ST" spans columns 81 to 84, and the
    // flag for type E stands at 82. Change this together with the row layout.
    return QString(21, QLatin1Char(' ')) + QStringLiteral("C.F/DENOMINAZIONE") + QString(30, QLatin1Char(' ')) +
           QStringLiteral("FRONTESPIZIO Q.ST Q.SX Q.L.DIP Q.L.AUT");
}

QStringList LISTADARICARICARE(db::Database &db)
{
    QStringList righe;
    auto cf = db.openCursor(dichiarantiStaged());
    QStringList codici;
    while (cf->next()) {
        const QString c = taglia(trimBlanks(cf->text(QStringLiteral("CFD"))), 16);
        // Compares with the last code only, so repeats are merged when the cursor returns them one
        // after another.
        if (codici.isEmpty() || codici.last() != c)
            codici << c;
    }
    cf->close();
    for (const QString &cfd : codici) {
        // The first record B of the declaration gives its name.
        const db::Value b = db.scalar(QStringLiteral("SELECT CAMPO FROM SUPPMAGNETICO WHERE %1 ORDER BY SERVIZIO LIMIT 1")
                                          .arg(righeStaged(QStringLiteral("'B'"))),
                                      {cfd});
        // These values stay when there is no record B. messaggioGiaAcquisita later recognises such
        // a row by this very text.
        QString nome = kFrontespizioNonTrovato;
        QChar frontespizio = QLatin1Char('N');
        if (!b.isNull()) {
            // Padding to the full record length keeps the fixed positions valid even if the stored
            // text is shorter.
            const QString campo = b.toText().leftJustified(kLunghezzaRecord, QLatin1Char(' '));
            const QString cognome = campo.mid(112, 24);
            // A blank surname means the name is taken from position 156. Otherwise the surname
            // keeps its full 24 characters, so a blank, the initial and the dot bring the text to
            // 27, within the 30 of the column.
            nome = trimBlanks(cognome).isEmpty() ? campo.mid(156, 60)
                                                 : cognome + QLatin1Char(' ') + campo.mid(136, 1) + QLatin1Char('.');
            frontespizio = QLatin1Char('S');
        }
        nome = taglia(trimBlanks(nome), 30);
        // Answers S when at least one record of the given type exists for this declaration. The
        // type is bound as the second parameter, after the code.
        auto ha = [&](char tipo) {
            return db.scalar(QStringLiteral("SELECT 1 FROM SUPPMAGNETICO WHERE %1 LIMIT 1").arg(righeStaged(QStringLiteral("?2"))),
                             {cfd, QString(QLatin1Char(tipo))})
                           .isNull()
                       ? QLatin1Char('N')
                       : QLatin1Char('S');
        };
        // Columns counted from 0, with a 22-character mark: code at 22, name at 39, cover page
        // flag at 73, then the flags for E, F, G and H at 82, 87, 94 and 101. cfDellaRiga,
        // descrizioneRiga and messaggioGiaAcquisita read by these offsets.
        QString r = kDaAcquisire + cfd + QLatin1Char(' ') + nome + QString(4, QLatin1Char(' ')) + frontespizio +
                    QString(8, QLatin1Char(' ')) + ha('E') + QString(4, QLatin1Char(' ')) + ha('F') +
                    QString(6, QLatin1Char(' ')) + ha('G') + QString(6, QLatin1Char(' ')) + ha('H') +
                    QString(4, QLatin1Char(' '));
        righe << r;
    }
    // The rows share the same opening mark, so sorting the text orders them by code.
    righe.sort();
    return righe;
}

QString rigaAcquisita(const QString &riga)
{
    // Only the mark is replaced. kAcquisita has to be as long as kDaAcquisire, 22 characters, or
    // the later cuts would miss their columns.
    return kAcquisita + riga.mid(22);
}

bool eAcquisita(const QString &riga)
{
    return riga.startsWith(kAcquisita);
}

QString cfDellaRiga(const QString &riga)
{
    return riga.mid(22, 16);
}

QString descrizioneRiga(const QString &riga)
{
    // 47 characters are the code (16), one blank and the name (30).
    return trimBlanks(riga.mid(22, 47));
}

QString messaggioGiaAcquisita(const QString &riga)
{
    // The comparison holds only while kFrontespizioNonTrovato fits the 30-character name column
    // uncut.
    if (trimBlanks(riga.mid(39, 30)) == kFrontespizioNonTrovato)
        return QStringLiteral("Dichiarazione ") + trimBlanks(riga.mid(22, 16)) + QStringLiteral(" gia' acquisita");
    return QStringLiteral("Dichiarazione ") + descrizioneRiga(riga) + QStringLiteral(" gia' acquisita");
}

DichiarazioniPresenti caricalistadichesi(db::Database &db, const QString &rigaList1)
{
    DichiarazioniPresenti p;
    auto q = db.openQuery(QStringLiteral("SELECT * FROM FRONTESPIZIO WHERE CFD = ? ORDER BY CFD, CODAZI"),
                          {cfDellaRiga(rigaList1)});
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        const QString nome = !q->text(QStringLiteral("FR_14")).trimmed().isEmpty()
                                 ? q->text(QStringLiteral("FR_1")) + QLatin1Char(' ') +
                                       q->text(QStringLiteral("FR_2")).left(1) + QLatin1Char('.')
                                 : q->text(QStringLiteral("FR_3")).left(30);
        const QString codazi = q->text(QStringLiteral("CODAZI"));
        p.righe << taglia(codazi, 3) + QLatin1Char(' ') + taglia(q->text(QStringLiteral("CFD")), 16) + QLatin1Char(' ') +
                       taglia(nome, 30);
        // Stored as a number, obtained the way controllaScelta reads the typed code, so leading
        // zeros do not matter when the two are compared.
        p.codici.push_back(int(leadingNumber(codazi)));
    }
    // The notice row has no matching entry in `codici`, which stays empty. In this case the two
    // lists differ in length, so a row index must not be used on `codici` unchecked.
    if (p.righe.isEmpty())
        p.righe << kNessunaPresente;
    return p;
}

namespace {

QString codiceAttribuito(const QString &ccc)
{
    return QStringLiteral("Codice azienda: ") + ccc + QStringLiteral(" gia' attribuito...utilizzare altra numerazione ");
}

// A code held by a cover page, or by a linked company, is taken.
bool codiceUsato(db::Database &db, const QString &ccc)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM FRONTESPIZIO WHERE CODAZI = ? LIMIT 1"), {ccc}).isNull() ||
           !db.scalar(QStringLiteral("SELECT 1 FROM ANAGSOSTITUTI WHERE CODAZI = ? LIMIT 1"), {ccc}).isNull();
}

} // namespace

Destinazione esaminaDestinazione(db::Database &db, const QString &codazi, const QString &cfd)
{
    Destinazione d;
    // The exact pair is tested first: its own cover page holds the code, so codiceUsato would
    // otherwise report the declaration's own code as taken.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ? LIMIT 1"), {codazi, cfd})
             .isNull()) {
        d.stato = Destinazione::Sovrascrive;
        return d;
    }
    if (codiceUsato(db, codazi)) {
        d.messaggio = codiceAttribuito(codazi);
        return d;
    }
    // Here the code is free, but the declarant may already have a declaration under another one.
    // The message names that code so the user can pick it from the list.
    if (const std::optional<QString> altra = altraDichiarazioneDelDichiarante(db, codazi, cfd)) {
        d.messaggio = QStringLiteral("Attenzione !!! Frontespizio gia' esistente con codice fiscale ") + trimBlanks(cfd) +
                      QStringLiteral(" con codice azienda ") + trimBlanks(*altra) + CR + CR +
                      QStringLiteral("Selezionare dalla lista la dichiarazione da sovrascrivere");
        return d;
    }
    d.stato = Destinazione::Nuova;
    return d;
}

EsitoScelta controllaScelta(db::Database &db, const SceltaDestinazione &s)
{
    EsitoScelta e;
    const int numero = int(leadingNumber(trimBlanks(s.codiceDigitato)));
    // The code must fit three digits: 7 becomes "007" below, while 0 and 1000 are both turned down
    // with the same message.
    if (numero <= 0 || numero > 999) {
        e.messaggio = QStringLiteral("Manca codice azienda");
        return e;
    }
    const QString ccc = padLeftZeros(QString::number(numero), 3);
    if (s.rigaList1.isEmpty()) {
        // With no row selected the answer is a refusal either way; this picks the message. A code
        // among those already listed for the declarant is not reported as taken, and the typed
        // code is then kept.
        const bool stessoCf =
            std::find(s.codiciPresenti.begin(), s.codiciPresenti.end(), numero) != s.codiciPresenti.end();
        if (!stessoCf && codiceUsato(db, ccc)) {
            e.messaggio = codiceAttribuito(ccc);
            e.svuotaCodice = true;
            return e;
        }
        e.messaggio = QStringLiteral("Nessuna dichiarazione selezionata");
        return e;
    }
    e.codazi = ccc;
    e.cfd = cfDellaRiga(s.rigaList1);
    // The archive as it is now, not as the list showed it: the list's
    // declaration may have gone, its code taken by another company since.
    const Destinazione d = esaminaDestinazione(db, e.codazi, e.cfd);
    if (d.stato == Destinazione::Rifiutata) {
        e.messaggio = d.messaggio;
        e.svuotaCodice = true;
        return e;
    }
    if (d.stato == Destinazione::Nuova) {
        e.stato = EsitoScelta::Nuova;
        return e;
    }
    // Nothing is changed here: the caller receives a question that spells out, for each of the
    // three options, whether existing data is added to or deleted.
    e.stato = EsitoScelta::DaConfermare;
    e.messaggio = QStringLiteral("Dichiarazione:") + trimBlanks(e.codazi) + QLatin1Char(' ') + trimBlanks(e.cfd) +
                  QStringLiteral(" esistente") + CR + CR + QStringLiteral("Opzioni di ricarico selezionate:") + CR + CR +
                  (s.accodaST ? QStringLiteral("Righi quadro ST verranno accodati a quelli esistenti")
                              : QStringLiteral("Righi quadro ST verranno cancellati")) +
                  CR +
                  (s.accodaDip ? QStringLiteral("Certificati lavoro dipendente verranno accodati a quelli esistenti")
                               : QStringLiteral("Certificati lavoro dipendente verranno cancellati")) +
                  CR +
                  (s.accodaAut ? QStringLiteral("Certificati lavoro autonomo verranno accodati a quelli esistenti")
                               : QStringLiteral("Certificati lavoro autonomo verranno cancellati")) +
                  CR + CR + QStringLiteral("Le impostazioni evidenziate sono corrette ?") + CR;
    return e;
}

} // namespace kv::ricarica
