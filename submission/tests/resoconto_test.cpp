// The printed summary on the recording printer: the page plan of one file,
// the continuation after a page break, the export header and long names.
#include "submission/resoconto.h"

#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::invio;

namespace {

// The three-digit k fills every %1 of the row, so k = 53 gives "053 CFDICHIARANTE053 AZIENDA 053"
// and a test can tell which declaration opens a page. The row is padded to 60 characters; the
// tests expect the section marks at offset 61.
VoceResoconto voce(int k, int file)
{
    VoceResoconto v;
    v.indice = k;
    v.conteggio = k + 1;
    v.riga = QStringLiteral("%1 CFDICHIARANTE%1 AZIENDA %1").arg(k, 3, 10, QLatin1Char('0')).leftJustified(60);
    v.quadri = QStringLiteral("S N N S N");
    v.numeroFile = file;
    return v;
}

// The position in `file` is the declaration's index and the value its file number: {1, 0, 1} makes
// three declarations, the middle one in no file. The date is the same for whatever path is asked,
// so no file has to exist on disk.
DatiResoconto dati(std::vector<int> file, const QString &cartella = QStringLiteral("/home/studio/invii/"))
{
    DatiResoconto d;
    for (size_t k = 0; k < file.size(); ++k)
        d.voci.push_back(voce(int(k), file[k]));
    d.PercorsoScarico = cartella;
    d.dataFile = [](const QString &) { return QDateTime(QDate(2003, 7, 31), QTime(10, 22, 33)); };
    return d;
}

// The texts of each page of the single job.
std::vector<QStringList> pagine(const RecordingPrinter &p)
{
    // Starts with one page because a NewPage item opens the following one: no break gives size 1,
    // one break gives 2. Items of other kinds are passed over, so the tests' offsets count printed
    // texts only.
    std::vector<QStringList> pag(1);
    for (const auto &i : p.items()) {
        if (i.kind == RecordingPrinter::Item::Kind::NewPage)
            pag.emplace_back();
        else if (i.kind == RecordingPrinter::Item::Kind::Text)
            pag.back() << i.text;
    }
    return pag;
}

const QString kTrattini(80, QLatin1Char('-'));

TEST(Resoconto, UnFileDiTreDichiarazioniStaInUnaPaginaConLeNote)
{
    RecordingPrinter p;
    STAMPARESOCONTO(p, dati({1, 1, 1}));
    EXPECT_EQ(p.jobsEnded(), 1);
    const auto pag = pagine(p);
    ASSERT_EQ(pag.size(), 1u);
    // Offsets follow from the sum below: 0 to 6 header, 7 the blank, 8 to 12 the file block, 13 to
    // 15 the declarations, 16 and 17 the closing lines, 18 to 48 the notes. A line added anywhere
    // shifts every later offset.
    const QStringList &t = pag[0];
    // 7 header lines, the file block (its opening blank uncounted), 3
    // declarations, closing lines, 31 notes.
    ASSERT_EQ(t.size(), 7 + 1 + 5 + 3 + 2 + 31);
    EXPECT_EQ(t[1], QStringLiteral("Lista riassuntiva dei file generati per invio telematico 770        Pagina 1"));
    EXPECT_EQ(t[3], QStringLiteral("Importi troncati - Valido per invio"));
    EXPECT_EQ(t[8], QStringLiteral("NOME FILE /home/studio/invii/MOD77003.001"));
    EXPECT_EQ(t[9], QStringLiteral("CREATO IL 31/07/2003 10:22:33"));
    EXPECT_EQ(t[10], QStringLiteral("Contiene le seguenti dichiarazioni:"));
    EXPECT_EQ(t[12], QString(61, QLatin1Char(' ')) + QStringLiteral("F D A T X"));
    EXPECT_EQ(t[13].indexOf(QStringLiteral("S N N S N")), 61);
    EXPECT_EQ(t[16], kTrattini);
    EXPECT_EQ(t[19], QStringLiteral("NOTE IMPORTANTI DA LEGGERE ATTENTAMENTE"));
    EXPECT_EQ(t.last(), kTrattini);
    EXPECT_EQ(t[t.size() - 2], QStringLiteral(" WWW.AGENZIAENTRATE.IT SEZIONE SOFTWARE FISCALE"));
    // Only the notes' title line is bold among the notes.
    int grassetti = 0;
    for (const auto &i : p.texts())
        if (i.bold && i.text.startsWith(QStringLiteral("NOTE")))
            ++grassetti;
    EXPECT_EQ(grassetti, 1);
}

TEST(Resoconto, APaginaPienaSegueIlFileEDueFileHannoDueBlocchi)
{
    // Sixty declarations go to file 1 and the last, index 60, to file 2. Page 1 takes indexes 0 to
    // 52, so page 2 must open with "053 ", carry the seven left over and then start the second
    // file's block.
    std::vector<int> file(60, 1);
    file.push_back(2);
    RecordingPrinter p;
    STAMPARESOCONTO(p, dati(file));
    const auto pag = pagine(p);
    // 12 lines before the first declaration: 53 declarations fill page 1.
    ASSERT_GE(pag.size(), 2u);
    EXPECT_EQ(pag[0].count(QStringLiteral("NOME FILE /home/studio/invii/MOD77003.001")), 1);
    EXPECT_EQ(pag[0].filter(QStringLiteral("CFDICHIARANTE")).size(), 53);
    const QStringList &due = pag[1];
    EXPECT_EQ(due[1].right(8), QStringLiteral("Pagina 2"));
    EXPECT_EQ(due[7], QString());
    EXPECT_EQ(due[8], QStringLiteral("segue FILE /home/studio/invii/MOD77003.001"));
    EXPECT_EQ(due[10], QString(61, QLatin1Char(' ')) + QStringLiteral("F D A T X"));
    EXPECT_TRUE(due[11].startsWith(QStringLiteral("053 ")));
    EXPECT_EQ(due.filter(QStringLiteral("NOME FILE /home/studio/invii/MOD77003.002")).size(), 1);
}

TEST(Resoconto, EsportazioneSenzaNoteENomiLunghiSuDueRighe)
{
    // The folder is 13 + 70 + 1 = 84 characters and the name adds 12, so the path of 96 breaks
    // after 80: the second line holds the last three x, the slash and the name, indented by the
    // ten characters of "NOME FILE ".
    const QString cartella = QStringLiteral("/home/studio/") + QString(70, QLatin1Char('x')) + QLatin1Char('/');
    DatiResoconto d = dati({1, 0, 1}, cartella);
    d.FlagEsportazione = 1;
    d.FlagNonTroncati = 1;
    RecordingPrinter p;
    STAMPARESOCONTO(p, d);
    const auto pag = pagine(p);
    ASSERT_EQ(pag.size(), 1u);
    const QStringList &t = pag[0];
    EXPECT_EQ(t[3], QStringLiteral("Importi non troncati - Non valido per invio"));
    const QString completo = cartella + QStringLiteral("MOD77003.001");
    EXPECT_EQ(t[8], QStringLiteral("NOME FILE ") + completo.left(80));
    EXPECT_EQ(t[9], QString(10, QLatin1Char(' ')) + completo.mid(80));
    // The declaration without a file is left out; no notes.
    EXPECT_EQ(t.filter(QStringLiteral("CFDICHIARANTE")).size(), 2);
    EXPECT_EQ(t.last(), QString());
    EXPECT_EQ(t[t.size() - 2], kTrattini);
}

TEST(Resoconto, UnGuastoDellaStampanteAnnullaIlLavoro)
{
    RecordingPrinter p;
    // The fault must reach the caller as PrinterError and the job must not count as ended, so a
    // summary printed in part never passes for a complete one.
    p.failAfter(10);
    EXPECT_THROW(STAMPARESOCONTO(p, dati({1, 1})), PrinterError);
    EXPECT_EQ(p.jobsEnded(), 0);
}

} // namespace
