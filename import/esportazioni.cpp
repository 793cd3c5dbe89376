#include "esportazioni.h"
#include "caselle.h"

#include "shared/codiciinminuscolo.h"
#include "shared/dichiaranteunico.h"
#include "shared/numbers.h"
#include "shared/tabellecodici.h"
#include "platform/win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::import {

namespace {

// The capital of each byte's character, as maiuscoleWin1252 gives it: one
// table lookup a byte, since exports run to millions of records.
const std::array<char16_t, 256> &maiuscoleDeiByte()
{
    static const std::array<char16_t, 256> t = [] {
        std::array<char16_t, 256> m{};
        QString tutti(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            tutti[b] = decodificaWin1252(QByteArrayView(&c, 1))[0];
        }
        const QString capitali = maiuscoleWin1252(tutti);
        for (int b = 0; b < 256; ++b)
            m[size_t(b)] = capitali[b].unicode();
        // A no-break space is a blank, as a box takes it (the soft hyphen,
        // which is dropped, is taken out of each field's piece).
        m[0xA0] = u' ';
        return m;
    }();
    return t;
}

// In the suite's words, not the system's: the user is told what to look at.
ErroreFile nonLeggibile(const QFile &file)
{
    const QFileInfo info(file.fileName());
    QString perche;
    if (info.isDir())
        perche = QStringLiteral("non e' un file leggibile ma una cartella");
    else if (info.exists() && !info.isReadable())
        perche = QStringLiteral("non si puo' leggere: manca il permesso di lettura");
    else
        perche = QStringLiteral("non si puo' leggere: e' in uso da un altro programma o il disco non risponde");
    return ErroreFile(QStringLiteral("Il file %1 %2.").arg(QDir::toNativeSeparators(file.fileName()), perche));
}

// Records read at a time: about 256 KB, never less than one record.
constexpr qsizetype kBlocco = 256 * 1024;

} // namespace

LettoreRecord::LettoreRecord(const FileExport &f)
    : m_f(f), m_lunghezza(f.tracciato ? f.tracciato->lunghezza : 1), m_totale(f.numeroRecord())
{
    if (f.inMemoria)
        return;
    m_file.setFileName(f.percorso);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw nonLeggibile(m_file);
    // The steps read the files again after the check: what they store must
    // be what was checked.
    if (m_file.size() != f.dimensione || QFileInfo(m_file).lastModified() != f.modificato)
        throw ErroreFileModificato(f.nome);
    m_blocco.resize(std::max<qsizetype>(1, kBlocco / m_lunghezza) * m_lunghezza);
}

void LettoreRecord::leggiBlocco()
{
    const qsizetype restanti = qsizetype(m_totale - m_numero) * m_lunghezza;
    const qsizetype chiesti = std::min<qsizetype>(m_blocco.size(), restanti);
    qsizetype letti = 0;
    while (letti < chiesti) {
        const qint64 n = m_file.read(m_blocco.data() + letti, chiesti - letti);
        if (n <= 0)
            throw n < 0 ? nonLeggibile(m_file)
                        : ErroreFile(QStringLiteral("Il file %1 e' stato accorciato durante l'importazione (record %2).")
                                         .arg(QDir::toNativeSeparators(m_f.percorso)).arg(m_numero + 1 + int(letti / m_lunghezza)));
        letti += qsizetype(n);
    }
    m_impronta = qHashBits(m_blocco.constData(), size_t(chiesti), m_impronta);
    const size_t blocco = m_impronteBlocchi.size();
    m_bloccoControllato = m_f.impronta && blocco < m_f.impronteBlocchi.size() && m_f.impronteBlocchi[blocco] == m_impronta;
    m_impronteBlocchi.push_back(m_impronta);
    m_inizio = 0;
    m_fineBlocco = chiesti;
}

bool LettoreRecord::prossimo()
{
    if (m_numero >= m_totale) {
        concludi();
        return false;
    }
    if (m_f.inMemoria) {
        m_inizio = qsizetype(m_numero) * m_lunghezza;
        if (m_numero == 0)
            m_blocco = *m_f.inMemoria;   // shared, not copied
    } else {
        m_inizio += m_numero == 0 ? 0 : m_lunghezza;
        if (m_numero == 0 || m_inizio >= m_fineBlocco)
            leggiBlocco();
    }
    ++m_numero;
    m_decodificato = false;
    m_mappato = false;
    return true;
}

void LettoreRecord::concludi()
{
    if (m_concluso || m_f.inMemoria || m_numero < m_totale)
        return;
    m_concluso = true;
    if (!m_f.impronta) {
        m_f.impronta = m_impronta;
        m_f.impronteBlocchi = std::move(m_impronteBlocchi);
    } else if (*m_f.impronta != m_impronta)
        throw ErroreFileModificato(m_f.nome);
}

const QString &LettoreRecord::record()
{
    if (!m_decodificato) {
        // Written into the same text each record: no allocation per record.
        const auto &maiuscole = maiuscoleDeiByte();
        m_record.resize(m_lunghezza);
        char16_t *d = reinterpret_cast<char16_t *>(m_record.data());
        const auto *b = reinterpret_cast<const unsigned char *>(byte().data());
        // Byte by byte: an SSE2 loop here saved under 5% of the import (bench_import, callgrind, 2026-12-16).
        for (qsizetype i = 0; i < m_lunghezza; ++i)
            d[i] = maiuscole[b[i]];
        m_decodificato = true;
    }
    return m_record;
}

void LettoreRecord::mappa()
{
    const auto *b = reinterpret_cast<const unsigned char *>(byte().data());
    m_pieni.assign(size_t((m_lunghezza + 63) / 64), 0);
    qsizetype i = 0;
    // A no-break space and a soft hyphen count as blanks: a field of them
    // only is a blank field (see spaziVisibili).
#if defined(__SSE2__)
    // Sixteen bytes a step: saves about 19% of the import's instructions and 15-25% of its processor time (bench_import, 2026-12-16).
    const __m128i blanchi = _mm_set1_epi8(' ');
    const __m128i indivisibili = _mm_set1_epi8(char(0xA0));
    const __m128i trattini = _mm_set1_epi8(char(0xAD));
    for (; i + 16 <= m_lunghezza; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const __m128i bianchi =
            _mm_or_si128(_mm_cmpeq_epi8(v, blanchi), _mm_or_si128(_mm_cmpeq_epi8(v, indivisibili), _mm_cmpeq_epi8(v, trattini)));
        const auto pieni = std::uint64_t(~unsigned(_mm_movemask_epi8(bianchi)) & 0xFFFFu);
        m_pieni[size_t(i / 64)] |= pieni << (i % 64);
    }
#endif
    for (; i < m_lunghezza; ++i)
        m_pieni[size_t(i / 64)] |= std::uint64_t(b[i] != ' ' && b[i] != 0xA0 && b[i] != 0xAD) << (i % 64);
    m_mappato = true;
}

void LettoreRecord::campiNonVuoti(const std::vector<int> &campoDelByte, std::vector<int> &campi)
{
    if (!m_mappato)
        mappa();
    int ultimo = -1;
    for (size_t w = 0; w < m_pieni.size(); ++w) {
        for (std::uint64_t bit = m_pieni[w]; bit != 0; bit &= bit - 1) {
            const size_t posizione = w * 64 + size_t(std::countr_zero(bit));
            const int k = posizione < campoDelByte.size() ? campoDelByte[posizione] : -1;
            // A field's bytes stand together: it shows up once.
            if (k >= 0 && k != ultimo)
                campi.push_back(k);
            ultimo = k;
        }
    }
}

bool LettoreRecord::vuotoLungo(size_t inizio, size_t n) const
{
    while (n > 0) {
        const size_t bit = inizio % 64;
        const size_t presi = std::min<size_t>(64 - bit, n);
        const std::uint64_t maschera = (presi == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << presi) - 1)) << bit;
        if (m_pieni[inizio / 64] & maschera)
            return false;
        inizio += presi;
        n -= presi;
    }
    return true;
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

QStringList vociCartella(const QString &cartella)
{
    // Folders too: a folder under an export file's name is that file
    // unreadable, not missing.
    return QDir(cartella).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

FilesExport FilesExport::cerca(const QString &cartella)
{
    FilesExport f;
    const QDir dir(cartella);
    const QStringList presenti = vociCartella(cartella);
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
        if (QFileInfo(e.percorso).isDir())
            throw nonLeggibile(QFile(e.percorso));
        e.tracciato = tracciatoDi(nome);
        if (e.tracciato) {
            // Only opened here, so that a file that cannot be read is named
            // before anything else; the records are read by the check and
            // by the steps.
            QFile file(e.percorso);
            if (!file.open(QIODevice::ReadOnly))
                throw nonLeggibile(file);
            e.dimensione = file.size();
            e.modificato = QFileInfo(file).lastModified();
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
        e.inMemoria = it->second;
        e.dimensione = it->second.size();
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

// After the last whole record a file may end with line ends and the
// end-of-file mark only: any other byte is part of a record cut short (a
// copy or a disk that stopped), and the record it began is refused with
// the file, not dropped.
std::optional<QString> codaIncompleta(const FileExport &f)
{
    const Tracciato &t = *f.tracciato;
    const qint64 inizio = qint64(f.numeroRecord()) * t.lunghezza;
    if (inizio >= f.dimensione)
        return std::nullopt;
    QByteArray coda;
    if (f.inMemoria) {
        coda = f.inMemoria->mid(inizio);
    } else {
        QFile file(f.percorso);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(inizio))
            throw nonLeggibile(file);
        coda = file.read(f.dimensione - inizio);
        if (coda.size() != f.dimensione - inizio)
            throw ErroreFileModificato(f.nome);
    }
    for (const char c : coda) {
        if (c != '\r' && c != '\n' && c != '\x1A')
            return QStringLiteral("%1, record %2: record incompleto in fondo al file (%3 byte invece di %4): il file e' "
                                  "troncato o danneggiato")
                .arg(QLatin1String(t.file))
                .arg(f.numeroRecord() + 1)
                .arg(coda.size())
                .arg(t.lunghezza);
    }
    return std::nullopt;
}

std::optional<QString> controllaFile(const FileExport &f, CodiciDelleTabelle *codici)
{
    const Tracciato &t = *f.tracciato;
    // The fields whose values are codes of the authority's tables.
    std::vector<std::optional<TabellaCodici>> tabelle;
    for (const Campo &c : t.campi)
        tabelle.push_back(codici && c.posizione > 0 ? tabellaDelCampo(tabellaDi(t), QString::fromLatin1(c.nome))
                                                     : std::nullopt);
    const std::vector<const kv::Campo *> *caselle = caselleDi(t);
    const std::vector<CampoVuoto> *vuoti = vuotiDi(t);
    const std::vector<int> *dalByte = campiDeiByte(t);
    // The fields the check refuses blank, checked in every record; any
    // other field is checked only where its piece holds something.
    std::vector<int> rifiutatiVuoti;
    if (vuoti) {
        for (size_t k = 0; k < t.campi.size(); ++k)
            if (t.campi[k].posizione > 0 && !(*vuoti)[k].motivo.isEmpty())
                rifiutatiVuoti.push_back(int(k));
    }
    std::vector<int> campi;
    LettoreRecord lettore(f);
    while (lettore.prossimo()) {
        const int i = lettore.numero() - 1;
        const QByteArrayView b = lettore.byte();
        // Line ends after each record, a shifted file or a wrong code page
        // all show as a byte that no record holds.
        if (const auto pos = primoByteNonValido(b)) {
            const QString cosa = descrizioneByteNonValido(b, *pos);
            if (const Campo *c = campoInPosizione(t, *pos + 1))
                return luogoCampo(t, i + 1, *c) + QStringLiteral(": ") + cosa;
            return QStringLiteral("%1, record %2, posizione %3 (non letta): %4").arg(QLatin1String(t.file)).arg(i + 1).arg(*pos + 1).arg(cosa);
        }
        // The first field in the layout's order that fails names itself.
        campi.clear();
        if (vuoti && dalByte) {
            lettore.campiNonVuoti(*dalByte, campi);
            campi.insert(campi.end(), rifiutatiVuoti.begin(), rifiutatiVuoti.end());
            if (!std::is_sorted(campi.begin(), campi.end())) {
                std::sort(campi.begin(), campi.end());
                campi.erase(std::unique(campi.begin(), campi.end()), campi.end());
            }
        } else {
            for (size_t k = 0; k < t.campi.size(); ++k)
                campi.push_back(int(k));
        }
        if (campi.empty())
            continue;
        const QString &r = lettore.record();
        for (const int k : campi) {
            const Campo &c = t.campi[size_t(k)];
            if (c.posizione == 0)
                continue;
            ErroreCampo e;
            bool passa;
            if (vuoti && lettore.vuoto(c)) {
                // A blank piece: judged once for the field.
                passa = (*vuoti)[size_t(k)].motivo.isEmpty();
                if (!passa)
                    e.motivo = (*vuoti)[size_t(k)].motivo;
            } else {
                passa = caselle ? ammesso(r, c, (*caselle)[size_t(k)], &e) : ammesso(t, r, c, &e);
            }
            if (passa && tabelle[size_t(k)]) {
                const db::Value v = taglia(r, c);
                if (!codici->ammesso(*tabelle[size_t(k)], v)) {
                    passa = false;
                    e.motivo = motivoCodiceErrato(*tabelle[size_t(k)]);
                }
            }
            if (!passa)
                return luogoCampo(t, i + 1, c) + QStringLiteral(": '%1' ").arg(trimBlanks(pezzo(r, c).toString())) + e.motivo;
        }
    }
    return codaIncompleta(f);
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

// A company code names one company only. Every code "FRONTE.TXT" gives to a
// declarant and every code "SOSTITUT.TXT" gives to a linked agent is
// compared with the others of both files and with the archive's cover pages
// and agents of other declarations: a shared code mixes two companies'
// payees, and the replacement of a re-imported return would delete the
// other's. A declarant's fiscal code, likewise, names one declaration.
class ControlloCodici {
public:
    explicit ControlloCodici(db::Database *db) : m_db(db)
    {
        if (!db)
            return;
        m_frontespizio = db->prepareStatement(QStringLiteral("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD <> ? LIMIT 1"));
        m_sostituto = db->prepareStatement(
            QStringLiteral("SELECT CFS || ' collegato alla ditta ' || ASOST_10 FROM ANAGSOSTITUTI WHERE CODAZI = ? AND ASOST_10 <> ? LIMIT 1"));
        // One text, as a statement gives one value: fiscal code, name and
        // declarant, apart by a tab no field holds.
        m_sostitutoAltrove = db->prepareStatement(
            QStringLiteral("SELECT trim(CFS) || char(9) || trim(ifnull(ASOST_1, '')) || char(9) || ASOST_10 FROM ANAGSOSTITUTI "
                           "WHERE CODAZI = ? AND ASOST_10 <> ? ORDER BY CFS LIMIT 1"));
        m_sostitutoOmonimo = db->prepareStatement(
            QStringLiteral("SELECT trim(CFS) || char(9) || trim(ifnull(ASOST_1, '')) FROM ANAGSOSTITUTI "
                           "WHERE CODAZI = ? AND CFS <> ? AND ASOST_10 = ? ORDER BY CFS LIMIT 1"));
        m_frontespizioUguale = db->prepareStatement(QStringLiteral("SELECT 1 FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"));
    }

    std::optional<QString> dichiaranti(const FileExport &f)
    {
        const Tracciato &t = *f.tracciato;
        const Campo &cCodazi = *campo(t, "CODAZI");
        const Campo &cCfd = *campo(t, "CFD");
        LettoreRecord lettore(f);
        while (lettore.prossimo()) {
            const QString &r = lettore.record();
            const QString codazi = taglia(r, cCodazi).toText();
            const QString cfd = taglia(r, cCfd).toText();
            const QString luogo = luogoCampo(t, lettore.numero(), cCodazi) + QStringLiteral(": '%1' ").arg(codazi);
            const auto it = m_dichiaranti.constFind(codazi);
            if (it != m_dichiaranti.cend() && it->cf != cfd)
                return luogo + QStringLiteral("e' gia' il codice azienda del record %1, di codice fiscale %2.").arg(it->record).arg(trimBlanks(it->cf));
            if (it == m_dichiaranti.cend())
                m_dichiaranti.insert(codazi, {cfd, QString(), lettore.numero()});
            if (auto e = dichiaranteNellArchivio(luogo, codazi, cfd))
                return e;
            // One fiscal code is one declaration: in the file, and in the
            // archive unless the record overwrites that very declaration.
            const QString cf = trimBlanks(cfd);
            const QString luogoCf = luogoCampo(t, lettore.numero(), cCfd) + QStringLiteral(": '%1' ").arg(cf);
            const auto altro = m_codiciFiscali.constFind(cf);
            if (altro != m_codiciFiscali.cend() && altro->codazi != codazi)
                return luogoCf + QStringLiteral("e' gia' il codice fiscale del record %1, di codice azienda %2.")
                                     .arg(altro->record)
                                     .arg(altro->codazi);
            if (altro == m_codiciFiscali.cend())
                m_codiciFiscali.insert(cf, {codazi, lettore.numero()});
            if (m_db && m_frontespizioUguale->scalar({codazi, cfd}).isNull()) {
                if (const std::optional<QString> altra = altraDichiarazioneDelDichiarante(*m_db, codazi, cfd))
                    return luogoCf + QStringLiteral("e' gia' il codice fiscale del frontespizio di codice azienda %1.")
                                         .arg(trimBlanks(*altra));
            }
        }
        return std::nullopt;
    }

    std::optional<QString> sostituti(const FileExport &f)
    {
        const Tracciato &t = *f.tracciato;
        const Campo &cCodazi = *campo(t, "CODAZI");
        const Campo &cCfs = *campo(t, "CFS");
        const Campo &cDichiarante = *campo(t, "ASOST_10");
        QHash<QString, Visto> visti;
        LettoreRecord lettore(f);
        while (lettore.prossimo()) {
            const QString &r = lettore.record();
            const QString codazi = taglia(r, cCodazi).toText();
            const QString cfs = taglia(r, cCfs).toText();
            const QString dichiarante = taglia(r, cDichiarante).toText();
            const QString luogo = luogoCampo(t, lettore.numero(), cCodazi) + QStringLiteral(": '%1' ").arg(codazi);
            const auto d = m_dichiaranti.constFind(codazi);
            if (d != m_dichiaranti.cend())
                return luogo + QStringLiteral("e' gia' il codice azienda del frontespizio di codice fiscale %1 (FRONTE.TXT, record %2).")
                                   .arg(trimBlanks(d->cf))
                                   .arg(d->record);
            // The same agent twice under one declarant is harmless (the
            // later record wins); another agent, or another declarant, is not.
            const auto it = visti.constFind(codazi);
            if (it != visti.cend() && (it->cf != cfs || it->dichiarante != dichiarante))
                return luogo + QStringLiteral("e' gia' il codice azienda del record %1, sostituto %2 collegato alla ditta %3.")
                                   .arg(it->record)
                                   .arg(trimBlanks(it->cf), it->dichiarante);
            if (it == visti.cend())
                visti.insert(codazi, {cfs, dichiarante, lettore.numero()});
            if (auto e = sostitutoNellArchivio(luogo, codazi, cfs, dichiarante))
                return e;
        }
        return std::nullopt;
    }

private:
    struct Visto {
        QString cf;
        QString dichiarante;
        int record;
    };

    // A cover page of the code under another fiscal code (any, when `cfd`
    // is empty).
    std::optional<QString> frontespizioDiverso(const QString &luogo, const QString &codazi, const QString &cfd)
    {
        const db::Value altro = m_frontespizio->scalar({codazi, cfd});
        if (!altro.isNull() && stessoCodice(altro.toText(), cfd))
            return luogo + messaggioCodiceInMinuscolo(QStringLiteral("La dichiarazione"), cfd, trimBlanks(altro.toText()),
                                                      QStringLiteral("nel frontespizio"));
        if (!altro.isNull())
            return luogo + QStringLiteral("e' gia' il codice azienda del frontespizio di codice fiscale %1.").arg(trimBlanks(altro.toText()));
        return std::nullopt;
    }

    // A declarant's code in the archive: a cover page's under another
    // fiscal code, or an agent's linked to another declaration.
    std::optional<QString> dichiaranteNellArchivio(const QString &luogo, const QString &codazi, const QString &cfd)
    {
        if (!m_frontespizio)
            return std::nullopt;
        if (auto e = frontespizioDiverso(luogo, codazi, cfd))
            return e;
        const db::Value sost = m_sostituto->scalar({codazi, codazi});
        if (!sost.isNull())
            return luogo + QStringLiteral("e' gia' il codice azienda del sostituto %1.").arg(sost.toText().simplified());
        return std::nullopt;
    }

    // An agent's code in the archive: a cover page's; an agent's linked to
    // another declaration, which the user must take out of it first (an
    // agent belongs to one declaration); another agent's of the same
    // declaration, unless the run imports that declaration again and so
    // deletes its agents before storing the file's.
    std::optional<QString> sostitutoNellArchivio(const QString &luogo, const QString &codazi, const QString &cfs, const QString &dichiarante)
    {
        if (!m_frontespizio)
            return std::nullopt;
        if (auto e = frontespizioDiverso(luogo, codazi, QString()))
            return e;
        const db::Value altrove = m_sostitutoAltrove->scalar({codazi, dichiarante});
        if (!altrove.isNull()) {
            const QStringList p = altrove.toText().split(QLatin1Char('\t'));
            return luogo + QStringLiteral("e' gia' il codice azienda del sostituto %1, collegato alla dichiarazione della ditta %2: "
                                          "per importarlo eliminare prima il sostituto da quella dichiarazione.")
                               .arg(conNome(p), p.value(2));
        }
        const auto d = m_dichiaranti.constFind(dichiarante);
        if (d != m_dichiaranti.cend() && !m_frontespizioUguale->scalar({dichiarante, d->cf}).isNull())
            return std::nullopt;
        const db::Value omonimo = m_sostitutoOmonimo->scalar({codazi, cfs, dichiarante});
        if (!omonimo.isNull()) {
            const QStringList p = omonimo.toText().split(QLatin1Char('\t'));
            if (stessoCodice(p.value(0), cfs))
                return luogo + messaggioCodiceInMinuscolo(QStringLiteral("Il sostituto"), cfs, p.value(0),
                                                          QStringLiteral("nell'anagrafica dei sostituti"));
            return luogo + QStringLiteral("e' gia' il codice azienda del sostituto di codice fiscale %1, collegato alla stessa ditta %2.")
                               .arg(conNome(p), dichiarante);
        }
        return std::nullopt;
    }

    // The archive's code is the file's written in small letters (the file's
    // are in capitals): the same person, to be corrected, not another.
    static bool stessoCodice(const QString &archivio, const QString &file)
    {
        return trimBlanks(archivio).compare(trimBlanks(file), Qt::CaseInsensitive) == 0;
    }

    // An agent's fiscal code, with its name in brackets when it has one.
    static QString conNome(const QStringList &p)
    {
        return p.value(1).isEmpty() ? p.value(0) : QStringLiteral("%1 (%2)").arg(p.value(0), p.value(1));
    }

    db::Database *m_db;
    QHash<QString, Visto> m_dichiaranti;
    // The file's declarants by trimmed fiscal code.
    struct Dichiarante {
        QString codazi;
        int record;
    };
    QHash<QString, Dichiarante> m_codiciFiscali;
    std::unique_ptr<db::Statement> m_frontespizio, m_sostituto, m_sostitutoAltrove, m_sostitutoOmonimo, m_frontespizioUguale;
};

} // namespace

std::optional<QString> controlla(const FilesExport &files, db::Database *db)
{
    // The check's readings are the first of the run.
    for (const FileExport &f : files.tutti()) {
        f.impronta.reset();
        f.impronteBlocchi.clear();
    }
    // The code tables, each read once a run.
    std::optional<CodiciDelleTabelle> tabelle;
    if (db)
        tabelle.emplace(*db);
    for (const Tracciato *t : tuttiITracciati()) {
        if (const FileExport *f = files.file(*t)) {
            if (auto e = controllaFile(*f, tabelle ? &*tabelle : nullptr))
                return e;
        }
    }
    if (auto e = controllaCoppie(files))
        return e;
    ControlloCodici codici(db);
    if (const FileExport *f = files.file(tracciatoFronte())) {
        if (auto e = codici.dichiaranti(*f))
            return e;
    }
    if (const FileExport *f = files.file(tracciatoSostituti()))
        return codici.sostituti(*f);
    return std::nullopt;
}

} // namespace kv::import
