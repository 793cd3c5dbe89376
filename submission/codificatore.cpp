#include "codificatore.h"

#include "platform/ascii.h"
#include "platform/settings.h"
#include "shared/fiscal.h"
#include "shared/controllovalori.h"
#include "shared/esclusioni.h"
#include "shared/percorsi.h"
#include "shared/tracciatob.h"
#include "platform/win1252.h"

#include <QHash>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#ifndef KV_CODICE_PRODUTTORE
#define KV_CODICE_PRODUTTORE "00000000000"
#endif

namespace kv::invio {

namespace {

const QString kMarche = QStringLiteral("NNNNN");

// The last n characters of n zeros followed by the number.
QString zeriNumero(std::int64_t numero, int n)
{
    char cifre[24];
    const qsizetype k = std::to_chars(std::begin(cifre), std::end(cifre), numero).ptr - cifre;
    QString testo(n, QLatin1Char('0'));
    for (qsizetype i = std::max<qsizetype>(0, k - n); i < k; ++i)
        testo[n - k + i] = QLatin1Char(cifre[i]);
    return testo;
}

QString sinistra(const QString &testo, int n)
{
    return testo.size() >= n ? testo.left(n) : testo + QString(n - testo.size(), QLatin1Char(' '));
}

// readLeadingNumber(testo).isZero() in one pass and without a copy: no
// digit 1-9 before the reading stops. Blanks, tabs and line feeds are
// skipped wherever they stand, a sign may open the number, one "." may
// stand among its digits.
bool numeroInizialeZero(QStringView testo)
{
    const auto bianco = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
    };
    qsizetype i = 0;
    const qsizetype n = testo.size();
    while (i < n && bianco(testo[i]))
        ++i;
    if (i < n && (testo[i] == QLatin1Char('+') || testo[i] == QLatin1Char('-')))
        ++i;
    bool punto = false;
    for (; i < n; ++i) {
        const QChar c = testo[i];
        if (bianco(c) || c == QLatin1Char('0'))
            continue;
        if (c == QLatin1Char('.') && !punto)
            punto = true;
        else if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
        else
            break;
    }
    return true;
}

bool soloSpazi(const QString &testo)
{
    for (QChar c : testo)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

void StatoInvio::preparaDichiarazioni(int numero)
{
    NumRecordDichiarazione.assign(size_t(numero), 0);
    QuadriDichiarazione.assign(size_t(numero), kMarche);
}

void StatoInvio::iniziaDichiarazione(int k, const QString &codazi, const QString &cfd)
{
    if (k >= int(NumRecordDichiarazione.size()))
        NumRecordDichiarazione.resize(size_t(k) + 1, 0);
    if (k >= int(QuadriDichiarazione.size()))
        QuadriDichiarazione.resize(size_t(k) + 1, kMarche);
    IndiceDichiarazione = k;
    IndicatoreA = 0;
    ContatoreServizio = 0;
    NumRecordDichiarazione[size_t(k)] = 0;
    QuadriDichiarazione[size_t(k)] = kMarche;
    AziendaCorrente = codazi;
    DichiaranteCorrente = cfd;
}

TransazioneLavoro::TransazioneLavoro(db::Database &db) : m_db(db)
{
    // Inside a transaction of the caller a savepoint nests in it; alone, a
    // savepoint begins a deferred transaction.
    m_db.execute(QStringLiteral("SAVEPOINT kvlavoro"));
}

TransazioneLavoro::~TransazioneLavoro()
{
    if (m_fatto)
        return;
    try {
        m_db.execute(QStringLiteral("ROLLBACK TO kvlavoro"));
        m_db.execute(QStringLiteral("RELEASE kvlavoro"));
    } catch (...) {
    }
}

void TransazioneLavoro::commit()
{
    m_db.execute(QStringLiteral("RELEASE kvlavoro"));
    m_fatto = true;
}

void preparaTabellaRecord(db::Database &db)
{
    db.makePrivate(QStringLiteral("SUPPMAGNETICO"), kSchemaRecord);
    // Its rows are written once and read back once, far more of them than
    // any cache holds: a small cache serves as well, and the memory of a
    // large one would only be filled, a page at a time, with rows on their
    // way to the file.
    db.execute(QStringLiteral("PRAGMA %1.cache_size = -512").arg(kSchemaRecord));
}

void chiudiTabellaRecord(db::Database &db)
{
    db.detachPrivate(kSchemaRecord);
}

namespace {

// A record's bytes from the `n` kept (RecordDellaRiga): those before the
// blanks that fill it, then its closing one.
void espandi(QByteArrayView tenuti, char *record)
{
    const qsizetype n = tenuti.size();
    std::memcpy(record, tenuti.data(), size_t(n - 1));
    std::memset(record + n - 1, ' ', size_t(kLunghezzaRecord - n));
    record[kLunghezzaRecord - 1] = tenuti[n - 1];
}

// How many bytes a packed record keeps: at the head of each, low byte first.
qsizetype tenutiDi(const char *testa)
{
    return qsizetype(static_cast<unsigned char>(testa[0])) | qsizetype(static_cast<unsigned char>(testa[1])) << 8;
}

// True when the bytes are packed records, one at least, with nothing after
// the last.
bool soloRecordImpacchettati(QByteArrayView byte)
{
    if (byte.isEmpty())
        return false;
    for (qsizetype i = 0; i < byte.size();) {
        if (byte.size() - i < 2)
            return false;
        const qsizetype n = tenutiDi(byte.data() + i);
        if (n < 1 || n > kLunghezzaRecord || n > byte.size() - i - 2)
            return false;
        i += 2 + n;
    }
    return true;
}

// The service number of 20 digits, the first two zeros, as the number it
// spells; -1 for any other text.
std::int64_t numeroDelServizio(QStringView servizio)
{
    if (servizio.size() != 20 || servizio[0] != u'0' || servizio[1] != u'0')
        return -1;
    std::int64_t numero = 0;
    for (qsizetype i = 2; i < 20; ++i) {
        const unsigned cifra = unsigned(servizio[i].unicode()) - u'0';
        if (cifra > 9)
            return -1;
        numero = numero * 10 + cifra;
    }
    return numero;
}

// The number as SERVIZIO holds it: 20 digits.
void venti(std::int64_t numero, QByteArray &testo)
{
    testo.resize(20);
    char *cifre = testo.data();
    for (qsizetype c = 19; c >= 0; --c, numero /= 10)
        cifre[c] = char('0' + numero % 10);
}

} // namespace

std::optional<QByteArrayView> RecordLetto::win1252(QByteArray &appoggio) const
{
    switch (forma) {
    case Forma::Impacchettato:
        appoggio.resize(kLunghezzaRecord);
        espandi(byte, appoggio.data());
        return QByteArrayView(appoggio);
    case Forma::Byte:
        return byte;
    case Forma::Testo:
        break;
    }
    return std::nullopt;
}

void RecordDellaRiga::leggi(const db::Cursor &righe, int colonna)
{
    m_pacco = false;
    m_intero = true;
    m_resto = {};
    if (const std::optional<QByteArrayView> byte = righe.blobBytes(colonna)) {
        if (soloRecordImpacchettati(*byte)) {
            m_pacco = true;
            m_intero = false;
            m_resto = *byte;
        } else {
            m_intera = {RecordLetto::Forma::Byte, *byte};
        }
    } else if (const std::optional<QByteArrayView> utf8 = righe.textBytes(colonna)) {
        m_intera = {RecordLetto::Forma::Testo, *utf8};
    } else {
        m_testo = righe.field(colonna).toText().toUtf8();
        m_intera = {RecordLetto::Forma::Testo, QByteArrayView(m_testo)};
    }
}

bool RecordDellaRiga::prossimo(RecordLetto &r)
{
    if (m_intero) {
        m_intero = false;
        r = m_intera;
        return true;
    }
    if (!m_pacco || m_resto.isEmpty())
        return false;
    const qsizetype n = tenutiDi(m_resto.data());
    r = {RecordLetto::Forma::Impacchettato, m_resto.sliced(2, n)};
    m_resto = m_resto.sliced(2 + n);
    return true;
}

void LettoreRecord::su(db::Cursor *righe, int colonna)
{
    m_righe = righe;
    m_colonna = colonna;
    m_inRiga = false;
    m_daLista = false;
    m_lista.clear();
    m_prossimo = 0;
}

bool LettoreRecord::prossimo()
{
    if (m_daLista) {
        if (m_prossimo >= m_lista.size())
            return false;
        const Tenuto &t = m_lista[m_prossimo++];
        m_record = {t.forma, QByteArrayView(t.byte)};
        return true;
    }
    for (;;) {
        if (m_inRiga && m_riga.prossimo(m_record))
            return true;
        m_inRiga = m_righe && m_righe->next();
        if (!m_inRiga)
            return false;
        m_riga.leggi(*m_righe, m_colonna);
    }
}

DepositoSuppMagnetico::DepositoSuppMagnetico(db::Database &db)
    : m_db(db),
      m_inserisci(db.prepareStatement(
          QStringLiteral("INSERT INTO %1 (CODAZI, CFD, CAMPO, SERVIZIO) VALUES (?1, ?2, ?3, ?4)").arg(kTabellaRecord))),
      m_valori(4)
{
    m_riga.byte.reserve(kByteRiga);
}

DepositoSuppMagnetico::~DepositoSuppMagnetico() = default;

QString DepositoSuppMagnetico::chiave(const QString &codazi, const QString &cfd)
{
    // The table's keys compare as their collation has them: trailing
    // blanks do not count.
    QString k = trimTrailingBlanks(QStringView(codazi)).toString();
    k += QChar(0x1f);
    k += trimTrailingBlanks(QStringView(cfd));
    return k;
}

void DepositoSuppMagnetico::memorizza(const RecordMemorizzato &r)
{
    const std::int64_t numero = r.numeroServizio >= 0 ? r.numeroServizio : numeroDelServizio(r.servizio);
    const bool intero = r.campo.size() == kLunghezzaRecord;
    // The next record of the row's declaration joins its row.
    const bool segue = intero && m_riga.record > 0 && !m_riga.testo && m_riga.numero >= 0 &&
                       numero == m_riga.numero + m_riga.record && r.codazi == m_riga.codazi && r.cfd == m_riga.cfd;
    if (!segue) {
        inserisci();
        m_riga.codazi = r.codazi;
        m_riga.cfd = r.cfd;
        m_riga.numero = numero;
        m_riga.servizio = numero < 0 ? r.servizio : QString();
    }
    if (!intero) {
        // Kept as its text, for the writing of the file to refuse by its
        // length.
        m_riga.testo = decodificaWin1252(r.campo);
        m_riga.record = 1;
        inserisci();
        return;
    }
    // Most of a record is the blanks that fill it: they are not kept.
    const qsizetype n = r.contenuto >= 0 && r.contenuto < kLunghezzaRecord - 1 ? r.contenuto + 1 : kLunghezzaRecord;
    // Within the room the row keeps: a row is stored before it would outgrow it.
    const qsizetype da = m_riga.byte.size();
    m_riga.byte.resize(da + 2 + n);
    char *d = m_riga.byte.data() + da;
    d[0] = char(n & 0xff);
    d[1] = char(n >> 8);
    std::memcpy(d + 2, r.campo.constData(), size_t(n - 1));
    d[n + 1] = r.campo.back();
    ++m_riga.record;
    // A row full, or one no record can join.
    if (numero < 0 || m_riga.byte.size() + 2 + kLunghezzaRecord > kByteRiga)
        inserisci();
}

void DepositoSuppMagnetico::inserisci()
{
    if (m_riga.record == 0)
        return;
    const QByteArray codazi = m_riga.codazi.toUtf8(), cfd = m_riga.cfd.toUtf8();
    QByteArray servizio, testo;
    if (m_riga.numero >= 0)
        venti(m_riga.numero, servizio);
    else
        servizio = m_riga.servizio.toUtf8();
    if (m_riga.testo)
        testo = m_riga.testo->toUtf8();
    m_valori[0] = codazi;
    m_valori[1] = cfd;
    m_valori[2] = m_riga.testo ? QByteArrayView(testo) : QByteArrayView(m_riga.byte);
    m_valori[3] = servizio;
    m_inserisci->executeUtf8(m_valori, m_riga.testo ? 0u : 1u << 2);
    const std::int64_t riga = m_inserisci->lastInsertRowid();

    InTabella &dove = m_inTabella[chiave(m_riga.codazi, m_riga.cfd)];
    const QStringView a = trimTrailingBlanks(QStringView(m_riga.codazi)), f = trimTrailingBlanks(QStringView(m_riga.cfd));
    if (!dove.conChiavi) {
        dove.conChiavi = true;
        dove.codazi = a.toString();
        dove.cfd = f.toString();
    } else if (a != dove.codazi || f != dove.cfd) {
        dove.unaChiave = false;
    }
    ++dove.righe;
    if (dove.primo == 0)
        dove.primo = riga;
    dove.ultimo = riga;
    // A SERVIZIO that is not 20 digits, or lower than the one before (a
    // declaration encoded twice), has the records sorted when read.
    dove.inOrdine = dove.inOrdine && m_riga.numero >= 0 && m_riga.numero >= dove.servizio;
    dove.servizio = m_riga.numero + m_riga.record - 1;

    m_riga.record = 0;
    m_riga.byte.resize(0);
    m_riga.testo.reset();
}

void DepositoSuppMagnetico::scarica()
{
    inserisci();
}

namespace {

// SERVIZIO as the table's collation compares it: its UTF-8 bytes, trailing
// blanks left out; null before any text.
struct ChiaveServizio {
    bool nullo = false;
    QByteArray byte;
    bool operator<(const ChiaveServizio &altra) const
    {
        if (nullo != altra.nullo)
            return nullo;
        return std::lexicographical_compare(byte.begin(), byte.end(), altra.byte.begin(), altra.byte.end(),
                                            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    }
};

} // namespace

LettoreRecord *DepositoSuppMagnetico::recordDi(const QString &codazi, const QString &cfd) const
{
    const auto trovata = m_inTabella.find(chiave(codazi, cfd));
    if (trovata == m_inTabella.end())
        return nullptr;
    const InTabella &t = trovata->second;
    // Between its first and last row only the declaration's own are taken,
    // as the keys compare in the table. When every row between them is one
    // of its own, stored under the keys asked (trailing blanks aside, as
    // the table compares them), there is nothing to compare.
    const bool tutteSue = t.unaChiave && t.righe == t.ultimo - t.primo + 1 &&
                          trimTrailingBlanks(QStringView(codazi)) == t.codazi &&
                          trimTrailingBlanks(QStringView(cfd)) == t.cfd;
    std::unique_ptr<db::Cursor> &righe = m_righe[tutteSue ? 1 : 0];
    const db::Params parametri = tutteSue ? db::Params{t.primo, t.ultimo} : db::Params{codazi, cfd, t.primo, t.ultimo};
    if (righe) {
        righe->rerun(parametri);
    } else {
        righe = m_db.openCursor(
            tutteSue ? QStringLiteral("SELECT CAMPO, SERVIZIO FROM %1 WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid").arg(kTabellaRecord)
                     : QStringLiteral("SELECT CAMPO, SERVIZIO FROM %1 WHERE rowid BETWEEN ?3 AND ?4 AND "
                                      "CODAZI = ?1 AND CFD = ?2 ORDER BY rowid")
                           .arg(kTabellaRecord),
            parametri);
    }
    m_lettore.su(righe.get(), 0);
    if (t.inOrdine)
        return &m_lettore;
    // Records out of order (a declaration encoded twice, a SERVIZIO not 20
    // digits) are sorted here: a row's records are numbered on from its
    // SERVIZIO. Equal ones keep the order stored.
    struct DaOrdinare {
        ChiaveServizio chiave;
        LettoreRecord::Tenuto record;
    };
    std::vector<DaOrdinare> tutti;
    RecordDellaRiga riga;
    RecordLetto r;
    while (righe->next()) {
        const db::Value servizio = righe->field(1);
        ChiaveServizio primo{servizio.isNull(), servizio.toText().toUtf8()};
        while (primo.byte.endsWith(' '))
            primo.byte.chop(1);
        const std::int64_t numero = numeroDelServizio(servizio.toText());
        riga.leggi(*righe, 0);
        for (std::int64_t k = 0; riga.prossimo(r); ++k) {
            ChiaveServizio chiave = primo;
            if (k > 0 && numero >= 0)
                venti(numero + k, chiave.byte);
            tutti.push_back({std::move(chiave), {r.forma, r.byte.toByteArray()}});
        }
    }
    std::stable_sort(tutti.begin(), tutti.end(), [](const DaOrdinare &x, const DaOrdinare &y) { return x.chiave < y.chiave; });
    m_lettore.m_lista.reserve(tutti.size());
    for (DaOrdinare &d : tutti)
        m_lettore.m_lista.push_back(std::move(d.record));
    m_lettore.m_daLista = true;
    return &m_lettore;
}

QString codiceProduttorePredefinito()
{
    return QStringLiteral(KV_CODICE_PRODUTTORE);
}

QString codiceProduttore(bool *valido)
{
    QString codice = trimBlanks(Settings::read(kChiaveRegistro, QStringLiteral("CODICEPRODUTTORE")));
    if (codice.isEmpty())
        codice = codiceProduttorePredefinito();
    if (valido) {
        bool ok = codice.size() == 11;
        for (QChar c : codice)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        *valido = ok;
    }
    return codice;
}

QString campoProduttore(const QString &codice)
{
    using namespace tracciatofile;
    return sinistra(codice, kProduttore.lunghezza) + QString(kLunghezzaCampoProduttore - kProduttore.lunghezza, QLatin1Char(' '));
}

void controllaValore(const QString &nomeCampo, const db::Value &v, const QString &campo, CodiciDelleTabelle *codici)
{
    controllaValore(nomeCampo, v, [&] { return campo; }, codici);
}

void controllaValore(const QString &nomeCampo, const db::Value &v, const std::function<QString()> &campo,
                     CodiciDelleTabelle *codici)
{
    controllaValore(campoDaControllare(nomeCampo), nomeCampo, v, campo, codici);
}

namespace {

// What a catalogue entry's values are checked by: the check of its kind
// and the table whose codes it takes.
struct Controlli {
    Verifica verifica = Verifica::Nessuna;
    std::optional<TabellaCodici> tabella;
};

// The same looked up by the entry rather than by its name: the check runs
// for every value written.
const Controlli &controlliDellaVoce(const Campo &c)
{
    // The entries seen last, by their address (the entries of a catalogue
    // lie side by side, so those a run writes seldom share a place), in
    // front of all those seen: a run checks millions of values.
    struct Vista {
        const Campo *campo = nullptr;
        Controlli controlli;
    };
    thread_local std::array<Vista, 512> recenti{};
    Vista &recente = recenti[(reinterpret_cast<std::uintptr_t>(&c) / sizeof(Campo)) % recenti.size()];
    if (recente.campo == &c)
        return recente.controlli;
    thread_local std::unordered_map<const Campo *, std::optional<TabellaCodici>> viste;
    auto it = viste.find(&c);
    if (it == viste.end())
        it = viste.emplace(&c, tabellaDelCampo(c.nome)).first;
    recente = {&c, {verificaDelCampo(c), it->second}};
    return recente.controlli;
}

std::optional<TabellaCodici> tabellaDellaVoce(const Campo &c)
{
    return controlliDellaVoce(c).tabella;
}

} // namespace

const Campo *campoDaControllare(const QString &nomeCampo)
{
    // A field whose kind has no check and that takes no table's codes
    // passes every value: no entry to keep.
    const Campo *c = campoDellArchivio(nomeCampo);
    return c && (valoreVerificato(*c) || tabellaDellaVoce(*c)) ? c : nullptr;
}

void controllaValore(const Campo *c, const QString &nomeCampo, const db::Value &v,
                     const std::function<QString()> &campo, CodiciDelleTabelle *codici)
{
    if (!c)
        return;
    // Compared as the screen stores it: a small letter the screen shows and
    // stores again in capitals is the capital, which the file writes.
    // Printable capitals (most texts) the screen stores as they stand.
    const QString *testoGrezzo = std::get_if<QString>(&v.raw());
    std::optional<db::Value> convertito;
    if (testoGrezzo && !printableAsciiCapitals(*testoGrezzo))
        convertito = comeLoMemorizzaLoSchermo(*c, v);
    const db::Value &memorizzato = convertito ? *convertito : v;
    const Controlli controlli = controlliDellaVoce(*c);
    const std::optional<QString> motivo = valoreErrato(*c, controlli.verifica, memorizzato);
    if (!motivo) {
        // A value of its kind may still be a code its table lacks (a
        // province "ZZ", a region "99"): the screens refuse it, so does
        // the file.
        const std::optional<TabellaCodici> t = controlli.tabella;
        if (!t)
            return;
        if (!codici)
            throw db::DbError(db::ErrClosed, QStringLiteral("Archivio non aperto."));
        if (codici->ammesso(*t, memorizzato))
            return;
        throw ErroreCodifica(ErrValoreNonAmmesso,
                             QStringLiteral("Il valore '%1' del campo %2 %3")
                                 .arg(trimBlanks(v.toText()), nomeCampo, motivoCodiceErrato(*t)),
                             campo());
    }
    const QString testo = trimBlanks(v.toText());
    // Letters in a box of digits, or in a code of a list of digits, are a
    // value that is not a number where one is due.
    const bool codiceDiCifre = c->tasti == Tasti::Caratteri && soloCifre(trimBlanks(QStringView(c->caratteri)));
    // Digits too many for a box of digits are the number writers' to
    // refuse, as a value wider than its element (error 94).
    if (campoDiCifre(*c) && soloCifre(QStringView(testo)))
        return;
    if ((campoDiCifre(*c) || codiceDiCifre) && !soloCifre(QStringView(testo)))
        throw ErroreCodifica(ErrTipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"), campo());
    throw ErroreCodifica(ErrValoreNonAmmesso,
                         QStringLiteral("Il valore '%1' del campo %2 %3").arg(testo, nomeCampo, *motivo),
                         campo());
}

void certificazioneIncompleta(const QString &codazi, const QString &cfd, const QString &cfp, const QString &seq,
                              const QString &manca)
{
    throw ErroreCodifica(ErrCertificazioneIncompleta,
                         QStringLiteral("La certificazione %1 del percipiente %2 (dichiarazione %3 %4) non ha %5 in "
                                        "archivio: il file la conterebbe nei totali del record B senza i suoi dati")
                             .arg(trimBlanks(seq), trimBlanks(cfp), codazi, trimBlanks(cfd), manca),
                         QStringLiteral("certificazione %1 %2").arg(trimBlanks(cfp), trimBlanks(seq)));
}

std::optional<CertificazioneEsclusa> certificazioneFuoriLista(db::Database &db, const QString &tabella,
                                                              const QString &codazi, const QString &cfd)
{
    // Counted first: the list holds rows of the declaration only, each pair
    // of company code and CFS listed once, so it holds each of them once
    // unless the declarant's own pair is listed again as a linked company's.
    // When it holds as many as the declaration has, none is left out. A
    // declaration with no linked company (nearly all) counts its own
    // company's rows alone, with no list of companies to gather. The text
    // is formed once for each table.
    thread_local QHash<QString, QString> testi;
    QString &conta = testi[tabella];
    if (conta.isEmpty())
        conta = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1) THEN "
                               "(SELECT count(*) FROM %1 WHERE CFD = ?2 AND CODAZI IN "
                               "(SELECT ?1 UNION ALL SELECT CODAZI FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1)) = "
                               "(SELECT count(*) FROM TABAPPOSTAMPA) "
                               "AND NOT EXISTS (SELECT 1 FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1 AND CODAZI = ?1 AND "
                               "CFS = ?2) "
                               "ELSE (SELECT count(*) FROM %1 WHERE CFD = ?2 AND CODAZI = ?1) = "
                               "(SELECT count(*) FROM TABAPPOSTAMPA) END")
                    .arg(tabella);
    const db::Value tutte = db.scalar(conta, {codazi, cfd});
    if (tutte.toInt() != 0)
        return std::nullopt;
    // The declaration's rows less the listed ones, compared as the keys'
    // collation has them (trailing blanks do not count); one sort of the
    // declaration's rows, the list read once.
    auto fuori = db.openQuery(
        QStringLiteral("SELECT CODAZI, CFS, CFP, SEQ FROM %1 WHERE CFD = ?2 AND CODAZI IN "
                       "(SELECT ?1 UNION ALL SELECT CODAZI FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1) "
                       "EXCEPT SELECT CODAZI, CFS, CFP, SEQ FROM TABAPPOSTAMPA ORDER BY 1, 2, 3, 4 LIMIT 1")
            .arg(tabella),
        {codazi, cfd});
    if (fuori->eof())
        return std::nullopt;
    return CertificazioneEsclusa{fuori->text(QStringLiteral("CODAZI")), fuori->text(QStringLiteral("CFS")),
                                 fuori->text(QStringLiteral("CFP")), fuori->text(QStringLiteral("SEQ"))};
}

void certificazioneEsclusa(db::Database &db, const QString &tabella, const QString &codazi, const QString &cfd,
                           const CertificazioneEsclusa &e)
{
    const MotivoEsclusione m = motivoEsclusione(db, tabella, codazi, cfd, {e.codazi, e.cfs, e.cfp});
    if (m.tipo == Esclusione::SenzaPercipiente)
        certificazioneIncompleta(e.codazi, cfd, e.cfp, e.seq, QStringLiteral("la riga del percipiente"));
    certificazioneFuoriDalFile(codazi, cfd, e,
                               m.tipo == Esclusione::FuoriElenco
                                   ? QStringLiteral("non e' nella lista delle certificazioni da inviare")
                                   : m.testo);
}

void certificazioneFuoriDalFile(const QString &codazi, const QString &cfd, const CertificazioneEsclusa &e,
                                const QString &motivo)
{
    throw ErroreCodifica(ErrCertificazioneIncompleta,
                         QStringLiteral("La certificazione %1 del percipiente %2 della ditta %3 (dichiarazione %4 %5) "
                                        "non puo' entrare nel file: %6. Il record B la conterebbe nei totali senza i "
                                        "suoi dati")
                             .arg(trimBlanks(e.seq), trimBlanks(e.cfp), trimBlanks(e.codazi), trimBlanks(codazi),
                                  trimBlanks(cfd), motivo),
                         QStringLiteral("certificazione %1 %2").arg(trimBlanks(e.cfp), trimBlanks(e.seq)));
}

bool formaCodiceRifiutata(QStringView codice)
{
    // A character the code page lacks is the writing's to refuse, by name.
    for (QChar ch : codice)
        if (ch.unicode() >= 0x80 && !byteWin1252(ch))
            return false;
    return motivoFormaCodiceFiscale(codice).has_value();
}

void controllaFormaCodice(QStringView codice, const QString &chi, const QString &campo)
{
    if (!formaCodiceRifiutata(codice))
        return;
    if (const std::optional<QString> motivo = motivoFormaCodiceFiscale(codice))
        throw ErroreCodifica(ErrValoreNonAmmesso,
                             QStringLiteral("Il codice fiscale %1 '%2' %3").arg(chi, trimBlanks(codice).toString(), *motivo),
                             campo);
}

QString testoPulito(const QString &testo)
{
    if (!testo.contains(QChar(0xA0)) && !testo.contains(QChar(0xAD)))
        return testo;
    // A no-break space is a blank to the authority's reader; a soft hyphen
    // marks a place a word may break, and is no letter of it.
    QString t;
    t.reserve(testo.size());
    for (QChar c : testo) {
        if (c.unicode() == 0xAD)
            continue;
        t += c.unicode() == 0xA0 ? QLatin1Char(' ') : c;
    }
    return t;
}

QString testoPerFile(const QString &testo, const QString &campo)
{
    // Printable ASCII without small letters, the bulk of every record,
    // stands as it is.
    if (printableAsciiCapitals(testo))
        return testo;
    const QString maiuscolo = maiuscoleWin1252(testoPulito(testo));
    for (QChar c : maiuscolo) {
        const ushort u = c.unicode();
        if (u >= 32 && u < 127)
            continue;
        if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0)) {
            throw ErroreCodifica(ErrCarattereNonAmmesso,
                                 QStringLiteral("Il valore contiene un carattere di controllo (%1 esadecimale)")
                                     .arg(QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'))),
                                 campo);
        }
        if (!byteWin1252(c)) {
            throw ErroreCodifica(ErrCarattereNonAmmesso,
                                 QStringLiteral("Il valore contiene il carattere '%1' che non puo' essere scritto nel file")
                                     .arg(c),
                                 campo);
        }
    }
    return maiuscolo;
}

Codificatore::Codificatore(StatoInvio &stato, DepositoRecord &deposito, Archivio *archivio)
    : m_stato(stato), m_deposito(deposito), m_archivio(archivio)
{
}

CodiciDelleTabelle *Codificatore::codiciDelleTabelle()
{
    if (!m_archivio || !m_archivio->DBArchivio)
        return nullptr;
    if (!m_codici || &m_codici->database() != &m_archivio->db())
        m_codici = std::make_unique<CodiciDelleTabelle>(m_archivio->db());
    return m_codici.get();
}

db::Database &Codificatore::archivioAperto() const
{
    if (!m_archivio || !m_archivio->DBArchivio)
        throw db::DbError(db::ErrClosed, QStringLiteral("Archivio non aperto."));
    return m_archivio->db();
}

db::Cursor &Codificatore::selezione(const QString &sql, const db::Params &valori)
{
    db::Database &db = archivioAperto();
    std::unique_ptr<db::Cursor> &c = m_selezioni[sql];
    if (c && c->isOpen())
        c->rerun(valori);
    else
        c = db.openCursor(sql, valori);
    return *c;
}

db::Statement &Codificatore::inserimento(const QString &tabella, const QStringList &colonne)
{
    db::Database &db = archivioAperto();
    std::unique_ptr<db::Statement> &s = m_inserimenti[tabella + QLatin1Char('(') + colonne.join(QLatin1Char(',')) + QLatin1Char(')')];
    if (!s || !s->isOpen())
        s = db.prepareInsert(tabella, colonne);
    return *s;
}

namespace {

const QString kTabellaLista = QStringLiteral("TABAPPOSTAMPA");

// The work list's fields a stored row fills from the archive's rows.
const QStringList &campiLista()
{
    static const QStringList campi{QStringLiteral("CODAZI"), QStringLiteral("CFD"), QStringLiteral("CFS"),
                                   QStringLiteral("CFP"), QStringLiteral("stampato")};
    return campi;
}

} // namespace

db::Statement &Codificatore::controlloLista()
{
    db::Database &db = archivioAperto();
    if (m_testoControllo.isEmpty()) {
        const db::TableInfo &t = db.tableInfo(kTabellaLista);
        QStringList troppo;
        for (qsizetype k = 0; k < campiLista().size(); ++k) {
            const QString &nome = campiLista()[k];
            const int i = t.columnIndex(nome);
            if (i < 0)
                throw db::DbError(db::ErrNoSuchField, QStringLiteral("Campo %1 non trovato.").arg(nome));
            const db::Column &colonna = t.columns[size_t(i)];
            // The length first: it is Null for Null and seldom too long, so
            // the type is asked for rarely.
            const bool controllato = colonna.isText && colonna.width > 0;
            if (controllato)
                troppo << QStringLiteral("(length(%1) > %2 AND typeof(%1) = 'text')").arg(nome).arg(colonna.width);
            m_larghezzeLista[size_t(k)] =
                db::Value(std::int64_t(controllato ? colonna.width : std::numeric_limits<int>::max()));
        }
        m_testoControllo = troppo.isEmpty()
                               ? QStringLiteral("SELECT NULL")
                               : QStringLiteral("SELECT rowid FROM %1 WHERE %2 LIMIT 1")
                                     .arg(kTabellaLista, troppo.join(QStringLiteral(" OR ")));
    }
    return istruzione(m_testoControllo);
}

const std::array<db::Value, 5> &Codificatore::larghezzeLista()
{
    controlloLista();
    return m_larghezzeLista;
}

void perOgniAgente(Codificatore &c, const QString &codazi,
                   const std::function<void(const db::Value &codazi, const db::Value &cfs)> &f)
{
    db::Cursor &agenti = c.selezione(kAgenti, {codazi});
    const FermaSelezione fine{agenti};
    while (agenti.next())
        f(agenti.field(0), agenti.field(1));
}

void elencaOgniDitta(Codificatore &c, db::Database &db, db::Statement &elenco, const QString &codazi,
                     const QString &cfd)
{
    db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    bool dichiarante = true;
    const auto elencaDitta = [&](const db::Value &azienda, const db::Value &cfs) {
        if (!dichiarante && trimBlanks(azienda.toText()) == trimBlanks(codazi) &&
            trimBlanks(cfs.toText()) == trimBlanks(cfd))
            return;
        dichiarante = false;
        elenco.execute({azienda, cfd, cfs, codazi});
    };
    elencaDitta(codazi, cfd);
    perOgniAgente(c, codazi, elencaDitta);
}

bool Codificatore::elencaPerAgenti(db::Statement &elenco, const QString &codazi, const QString &cfd,
                                   bool conLarghezze, bool *codiciFuoriForma)
{
    const std::array<db::Value, 5> *larghezze = conLarghezze ? &larghezzeLista() : nullptr;
    const auto elenca = [&](const db::Value &azienda, const db::Value &cfs) {
        if (larghezze) {
            const std::array<db::Value, 5> &l = *larghezze;
            elenco.execute({azienda, cfd, cfs, l[0], l[1], l[2], l[3], l[4]});
        } else {
            elenco.execute({azienda, cfd, cfs});
        }
    };
    const std::uint64_t prima = contaOltre().righe();
    const std::uint64_t codiciPrima = contaOltre().codiciFuoriForma();
    elenca(codazi, cfd);
    perOgniAgente(*this, codazi, elenca);
    if (codiciFuoriForma)
        *codiciFuoriForma = contaOltre().codiciFuoriForma() != codiciPrima;
    return contaOltre().righe() != prima;
}

void rendiPrivataLista(db::Database &db)
{
    db.makePrivate(kTabellaLista);
    // The run's own copy takes the list's number as its rows' key: emptied
    // and filled, its rows are given 1, 2, ... by the engine as they are
    // stored, and need no pass to be numbered. Only a copy with a plain
    // whole number, no key and no index of its own is made so; any other
    // stays as it is and is numbered after.
    const QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 "
                                                 "COLLATE NOCASE"),
                                  {kTabellaLista})
                            .toText();
    const db::Value indici = db.scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE"),
        {kTabellaLista});
    static const QRegularExpression numero(
        QStringLiteral("([(,]\\s*(\"ncomunicaz\"|ncomunicaz)\\s+)INTEGER\\s+DEFAULT\\s+0(\\s*[,)])"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression chiave(QStringLiteral("PRIMARY\\s+KEY"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression creaTabella(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numero.match(sql);
    if (indici.toInt() != 0 || sql.contains(chiave) || !m.hasMatch() || numero.match(sql, m.capturedEnd()).hasMatch())
        return;
    QString ddl = sql;
    ddl.replace(m.capturedStart(), m.capturedLength(),
                m.captured(1) + QStringLiteral("INTEGER PRIMARY KEY") + m.captured(3));
    ddl.replace(creaTabella, QStringLiteral("CREATE TEMP TABLE "));
    db::Transaction t(db);
    db.execute(QStringLiteral("DROP TABLE temp.%1").arg(kTabellaLista));
    db.execute(ddl);
    t.commit();
}

void numeraEControllaLista(Codificatore &c, bool forseOltre)
{
    // Rows stored with no row number of their own each take the one after
    // the last stored: those of the list follow one another from its first.
    // A list keyed by its number (rendiPrivataLista) holds it already.
    const db::Value primo = c.istruzione(QStringLiteral("SELECT ncomunicaz FROM TABAPPOSTAMPA ORDER BY rowid LIMIT 1")).scalar({});
    if (primo.isNull())
        c.istruzione(QStringLiteral("UPDATE TABAPPOSTAMPA SET ncomunicaz = rowid - (SELECT min(rowid) FROM TABAPPOSTAMPA) + 1"))
            .execute({});
    if (!forseOltre)
        return;
    // The first row, in storing order, with a field too long.
    const db::Value riga = c.controlloLista().scalar({});
    if (riga.isNull())
        return;
    // The row stored again field by field: the archive layer refuses it
    // with its own error, naming the field.
    db::Database &db = c.archivio()->db();
    const QStringList &colonne = campiLista();
    auto valori = db.openQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(colonne.join(QLatin1Char(',')), kTabellaLista), {riga});
    db::Params campi;
    for (int i = 0; i < colonne.size(); ++i)
        campi.push_back(valori->field(i));
    campi.push_back(riga);
    db.prepareUpdate(kTabellaLista, colonne)->execute(campi);
}

QString ordineDelFile(const QString &campo)
{
    return QStringLiteral("upper(trim(%1, ' ')), %1").arg(campo);
}

void controllaCodiciDoppi(Codificatore &c, const QString &anagrafica)
{
    // One sort of the list by company and code as the file shows it.
    const QString sql = QStringLiteral(
        "SELECT CODAZI, min(rtrim(CFP, ' ')), max(rtrim(CFP, ' ')) FROM TABAPPOSTAMPA "
        "GROUP BY CODAZI, upper(trim(coalesce(CFS, ''), ' ')), upper(trim(CFP, ' ')) "
        "HAVING min(rtrim(CFP, ' ')) <> max(rtrim(CFP, ' ')) LIMIT 1");
    db::Cursor &doppi = c.selezione(sql, {});
    const FermaSelezione fine{doppi};
    if (!doppi.next())
        return;
    const StatoInvio &s = c.stato();
    const QString ditta = trimBlanks(doppi.field(0).toText());
    const QString uno = doppi.field(1).toText(), altro = doppi.field(2).toText();
    const QString codice = trimBlanks(uno).toUpper();
    throw ErroreCodifica(
        ErrValoreNonAmmesso,
        QStringLiteral("Il percipiente %1 della ditta %2 (dichiarazione %3 %4) e' in archivio due volte, come '%5' e "
                       "come '%6': e' lo stesso codice fiscale scritto in due modi, e il file lo porterebbe come due "
                       "percipienti. Riunire le due righe nell'%7 (o correggere il codice di una delle due) "
                       "e generare di nuovo il file")
            .arg(codice, ditta, trimBlanks(s.AziendaCorrente), trimBlanks(s.DichiaranteCorrente), trimBlanks(uno),
                 trimBlanks(altro), anagrafica),
        QStringLiteral("percipiente %1").arg(codice));
}

ContaOltre &Codificatore::contaOltre()
{
    db::Database &db = archivioAperto();
    if (!m_oltre || !m_oltre->su(db))
        m_oltre = std::make_unique<ContaOltre>(db);
    return *m_oltre;
}

db::Statement &Codificatore::istruzione(const QString &sql)
{
    db::Database &db = archivioAperto();
    std::unique_ptr<db::Statement> &s = m_istruzioni[sql];
    if (!s || !s->isOpen()) {
        static const QString kOltre = QStringLiteral("kv_oltre(");
        s = db.prepareStatement(sql.contains(kOltre) ? QString(sql).replace(kOltre, contaOltre().nome() + QLatin1Char('('))
                                                     : sql);
    }
    return *s;
}

namespace {

// The three digits of every rigo of a common field code, formed once.
constexpr auto kRighi = [] {
    std::array<std::array<char, 3>, 1000> t{};
    for (int i = 0; i < 1000; ++i)
        t[size_t(i)] = {char('0' + i / 100), char('0' + i / 10 % 10), char('0' + i % 10)};
    return t;
}();

// The common field code, into the eight bytes at `d`: two letters, a rigo
// of at most three digits and a plain ASCII column code of at most three
// characters. False, having written nothing, for any other.
inline bool codiceBreve(const QString &quadro, std::int64_t rigo, const QString &colonna, char *d)
{
    const qsizetype k = colonna.size();
    if (quadro.size() != 2 || rigo < 0 || rigo > 999 || k < 1 || k > 3)
        return false;
    const QChar *c = colonna.constData();
    const QChar *q = quadro.constData();
    if (c[0] == QLatin1Char(' ') || c[k - 1] == QLatin1Char(' ') ||
        (q[0].unicode() | q[1].unicode() | c[0].unicode() | c[k / 2].unicode() | c[k - 1].unicode()) >= 0x80)
        return false;
    d[0] = char(q[0].unicode());
    d[1] = char(q[1].unicode());
    const std::array<char, 3> &r = kRighi[size_t(rigo)];
    d[2] = r[0];
    d[3] = r[1];
    d[4] = r[2];
    d[5] = k == 3 ? char(c[0].unicode()) : '0';
    d[6] = k == 3 ? char(c[1].unicode()) : k == 2 ? char(c[0].unicode()) : '0';
    d[7] = char(c[k - 1].unicode());
    return true;
}

// The two digits of every number below 100.
constexpr auto kCoppie = [] {
    std::array<std::array<char, 2>, 100> t{};
    for (int i = 0; i < 100; ++i)
        t[size_t(i)] = {char('0' + i / 10), char('0' + i % 10)};
    return t;
}();

// Printable ASCII, as the caller found it, into the bytes at `d`, a byte
// a character; where they end. At most an element's 16 characters: a
// plain copy, no converter set up for them.
char *comeByte(QStringView testo, char *d)
{
    for (const QChar ch : testo)
        *d++ = char(ch.unicode());
    return d;
}

// `testo` as the file holds it (testoPerFile) into the `larghezza` bytes at
// `d`, cut to them: its Windows-1252 bytes. Bytes past it are left as they
// are. `nome` names the field, asked for only when a character is refused.
template <typename Nome>
void inByte(QStringView testo, char *d, qsizetype larghezza, Nome nome)
{
    if (printableAsciiCapitals(testo)) {
        comeByte(testo.first(std::min(testo.size(), larghezza)), d);
        return;
    }
    // Every character testoPerFile lets by has its byte.
    const QByteArray byte = codificaWin1252(testoPerFile(testo.toString(), nome())).value_or(QByteArray());
    std::copy_n(byte.constData(), std::min(byte.size(), larghezza), d);
}

} // namespace

Codificatore::CodiceCampo::CodiceCampo(const QString &quadro, std::int64_t rigo, const QString &colonna)
{
    if (!codiceBreve(quadro, rigo, colonna, m_breve.data())) {
        // Any other code is the layout's own, ASCII.
        m_lungo = (quadro + zeriNumero(rigo, 3) + padLeftZeros(colonna, 3)).toLatin1();
        // An element's code has eight places, its rigo three digits: a
        // longer code would shift every element after it, a cut rigo would
        // name another row.
        const QString intero = quadro + QString::number(rigo) + padLeftZeros(colonna, 3);
        if (rigo > 999)
            throw ErroreCodifica(ErrValoreTroppoLungo,
                                 QStringLiteral("Il rigo %1 supera le 3 cifre del codice del campo: un percipiente "
                                                "puo' avere al massimo 999 certificazioni dello stesso tipo "
                                                "per ditta in una dichiarazione")
                                     .arg(rigo),
                                 intero);
        if (rigo < 0 || m_lungo.size() != 8)
            throw ErroreCodifica(ErrValoreTroppoLungo,
                                 QStringLiteral("Il codice del campo %1 non e' di 8 caratteri").arg(intero), intero);
    }
}

ColonnaElemento::ColonnaElemento(const QString &colonna) : testo(colonna)
{
    // The bytes the common code gives the column, whatever the quadro and rigo.
    std::array<char, 8> codice;
    breve = codiceBreve(QStringLiteral("DA"), 0, colonna, codice.data());
    if (breve)
        std::copy_n(codice.begin() + 5, 3, byte.begin());
}

// ---- field writers ---------------------------------------------------------

void Codificatore::segnaTaglio(const QString &campo, const QString &dove, const QString &originale, int larghezza)
{
    m_stato.Tagli.push_back(QStringLiteral("Dichiarazione %1 %2, %3 (%4): \"%5\" troncato a %6 caratteri")
                                .arg(m_stato.AziendaCorrente, trimBlanks(m_stato.DichiaranteCorrente), campo, dove,
                                     originale)
                                .arg(larghezza));
}

void Codificatore::CAMPOTESTO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    const QStringView testo = trimBlanks(QStringView(valore));
    if (testo.isEmpty())
        return;
    const CodiceCampo codice = codiceCampo(rigo, colonna);
    // A text opening with "+" would be read back as the continuation of the
    // field before it.
    if (testo.startsWith(QLatin1Char('+')))
        throw ErroreCodifica(ErrTestoConPiu,
                             QStringLiteral("Un testo non puo' iniziare con il carattere '+': %1").arg(testo),
                             codice.testo());
    // Most texts have no blanks around them and stay as they are.
    if (testo.size() != valore.size())
        valore = testo.toString();
    AGGIUNGIELEMENTO(codice, valore);
}

void Codificatore::CAMPOTESTOFISSO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    const QStringView testo = trimBlanks(QStringView(valore));
    if (testo.isEmpty())
        return;
    const CodiceCampo codice = codiceCampo(rigo, colonna);
    // Left-aligned in the element's 16 positions, cut or filled with
    // blanks. A code of 16 characters (a fiscal code) stands as it is; any
    // other is formed apart, as testo lies in valore, then copied into
    // valore's room when it has its own, else into a new text.
    if (testo.size() != kLunghezzaValore || valore.size() != kLunghezzaValore) {
        std::array<QChar, kLunghezzaValore> fisso;
        const qsizetype n = std::min<qsizetype>(testo.size(), kLunghezzaValore);
        std::fill(std::copy_n(testo.begin(), n, fisso.begin()), fisso.end(), QLatin1Char(' '));
        if (valore.isDetached() && valore.capacity() >= kLunghezzaValore) {
            valore.resize(kLunghezzaValore);
            std::copy(fisso.begin(), fisso.end(), valore.data());
        } else {
            valore = QString(fisso.data(), kLunghezzaValore);
        }
    }
    AGGIUNGIELEMENTO(codice, valore);
}

void Codificatore::testoStampabile(std::int64_t rigo, const ColonnaElemento &colonna, QByteArrayView testo)
{
    char *d = nuovoElemento(rigo, colonna);
    std::copy_n(testo.data(), std::min<qsizetype>(testo.size(), kLunghezzaValore), d);
}

void Codificatore::testoStampabile(std::int64_t rigo, const ColonnaElemento &colonna, QStringView testo)
{
    comeByte(testo.first(std::min<qsizetype>(testo.size(), kLunghezzaValore)), nuovoElemento(rigo, colonna));
}

void Codificatore::scriviNumerico(std::int64_t rigo, const QString &colonna, QString &valore, QStringView testo)
{
    const CodiceCampo codice = codiceCampo(rigo, colonna);
    // Never a digit cut: a number wider than its positions stops the run.
    if (testo.size() > kLunghezzaValore)
        throw ErroreCodifica(ErrValoreTroppoLungo,
                             QStringLiteral("Il valore %1 supera i %2 caratteri del campo").arg(testo).arg(kLunghezzaValore),
                             codice.testo());
    // Formed apart first, as testo may lie in valore; valore then takes it
    // in its own room when it has room and shares it with no other text
    // (an amount's writer hands over the one it reuses for every amount).
    std::array<QChar, kLunghezzaValore> allineato;
    std::copy(testo.begin(), testo.end(),
              std::fill_n(allineato.begin(), kLunghezzaValore - testo.size(), QLatin1Char(' ')));
    valore.resize(kLunghezzaValore);
    std::copy(allineato.begin(), allineato.end(), valore.data());
    // A number's characters (all of them, as a rule) go in as they stand.
    const QStringView scritto(allineato.data(), kLunghezzaValore);
    if (printableAsciiCapitals(scritto))
        comeByte(scritto, nuovoElemento(codice));
    else
        AGGIUNGIELEMENTO(codice, valore);
}

void Codificatore::nonAmmesso(std::int64_t rigo, const QString &colonna, QStringView testo, const QString &cosa) const
{
    throw ErroreCodifica(ErrValoreNonAmmesso, QStringLiteral("Il valore %1 non e' %2").arg(testo, cosa),
                         codiceCampo(rigo, colonna).testo());
}

void Codificatore::CAMPODATA(std::int64_t rigo, const QString &colonna, QString &valore)
{
    const QStringView t = trimBlanks(QStringView(valore));
    if (!t.isEmpty() && !numeroInizialeZero(t) && !dataGiornoPrimaValida(t))
        nonAmmesso(rigo, colonna, t, QStringLiteral("una data (GGMMAAAA)"));
    CAMPONUMERO(rigo, colonna, valore);
}

void Codificatore::CAMPOGIORNOMESE(std::int64_t rigo, const QString &colonna, QString &valore)
{
    const QStringView t = trimBlanks(QStringView(valore));
    // The archive's order, month first, formed in place: "DDMM" as "MMDD".
    const auto meseGiorno = [](QStringView ggmm) {
        const std::array<QChar, 4> mmgg{ggmm[2], ggmm[3], ggmm[0], ggmm[1]};
        return giornoMeseArchivioValido(QStringView(mmgg.data(), mmgg.size()));
    };
    if (!t.isEmpty() && !numeroInizialeZero(t) && !(t.size() == 4 && meseGiorno(t)))
        nonAmmesso(rigo, colonna, t, QStringLiteral("un giorno e mese del %1 (GGMM)").arg(kAnnoDeiRedditi));
    CAMPONUMERO(rigo, colonna, valore);
}

void Codificatore::CAMPOMESEANNO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    const QStringView t = trimBlanks(QStringView(valore));
    // The archive's order, year first, formed in place: "MMYYYY" as "YYYYMM".
    const auto annoMese = [](QStringView mmaaaa) {
        const std::array<QChar, 6> aaaamm{mmaaaa[2], mmaaaa[3], mmaaaa[4], mmaaaa[5], mmaaaa[0], mmaaaa[1]};
        return meseAnnoArchivioValido(QStringView(aaaamm.data(), aaaamm.size()));
    };
    if (!t.isEmpty() && !numeroInizialeZero(t) && !(t.size() == 6 && annoMese(t)))
        nonAmmesso(rigo, colonna, t, QStringLiteral("un mese (MMAAAA)"));
    CAMPOZERI6(rigo, colonna, valore);
}

void Codificatore::CAMPOANNO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    const QStringView t = trimBlanks(QStringView(valore));
    if (!t.isEmpty() && !numeroInizialeZero(t) && !annoValido(t))
        nonAmmesso(rigo, colonna, t, QStringLiteral("un anno (AAAA)"));
    CAMPONUMERO(rigo, colonna, valore);
}

void Codificatore::soloCifreNelCampo(std::int64_t rigo, const QString &colonna, QStringView valore) const
{
    const QStringView t = trimBlanks(valore);
    if (t.isEmpty() || soloCifre(t))
        return;
    // Never read as the digits it begins with: "1A" is no 1 and "AB" no 0.
    throw ErroreCodifica(ErrTipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"), codiceCampo(rigo, colonna).testo());
}

void Codificatore::CAMPONUMERO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    if (soloSpazi(valore))
        valore = QStringLiteral("0");
    soloCifreNelCampo(rigo, colonna, valore);
    if (numeroInizialeZero(valore))
        return;
    scriviNumerico(rigo, colonna, valore, trimBlanks(QStringView(valore)));
}

void Codificatore::campoZeri(std::int64_t rigo, const QString &colonna, QString &valore, int zeri)
{
    if (soloSpazi(valore))
        valore = QStringLiteral("0");
    soloCifreNelCampo(rigo, colonna, valore);
    if (numeroInizialeZero(valore))
        return;
    // A code wider than its element stops the run rather than go out as
    // another code ("200" in two digits is not "00"); leading zeros it can
    // spare are dropped.
    QStringView testo = trimBlanks(QStringView(valore));
    while (testo.size() > zeri && testo.startsWith(QLatin1Char('0')))
        testo = testo.sliced(1);
    if (testo.size() > zeri)
        throw ErroreCodifica(ErrValoreTroppoLungo,
                             QStringLiteral("Il valore %1 supera le %2 cifre del campo").arg(testo).arg(zeri),
                             codiceCampo(rigo, colonna).testo());
    // Zeros before the digits to `zeri` places (at most 16 here), formed
    // apart since testo lies in valore.
    std::array<QChar, kLunghezzaValore> cifre;
    const qsizetype larghezza = std::min<qsizetype>(zeri, kLunghezzaValore);
    std::copy(testo.begin(), testo.end(), std::fill_n(cifre.begin(), larghezza - testo.size(), QLatin1Char('0')));
    scriviNumerico(rigo, colonna, valore, QStringView(cifre.data(), larghezza));
}

namespace {

// What the field writers ask of a number: its sign and whether it is zero.
struct Segno {
    bool negativo;
    bool zero;
};

// A plain number as CALCIMPORTI writes it, read in one pass: blanks, an
// optional "-", digits and at most one "," followed by digits. Such a text
// is always an Italian number; for anything else the result is nullopt and
// the text goes through the full reading.
std::optional<Segno> numeroSemplice(QStringView valore)
{
    const auto cifra = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype i = 0;
    const qsizetype n = valore.size();
    while (i < n && valore[i] == QLatin1Char(' '))
        ++i;
    Segno segno{false, true};
    if (i < n && valore[i] == QLatin1Char('-')) {
        segno.negativo = true;
        ++i;
    }
    qsizetype cifre = 0;
    for (; i < n && cifra(valore[i]); ++i, ++cifre)
        segno.zero = segno.zero && valore[i] == QLatin1Char('0');
    if (cifre == 0 || cifre > 15)
        return std::nullopt;
    if (i < n && valore[i] == QLatin1Char(',')) {
        ++i;
        qsizetype decimali = 0;
        for (; i < n && cifra(valore[i]); ++i, ++decimali)
            segno.zero = segno.zero && valore[i] == QLatin1Char('0');
        if (decimali == 0)
            return std::nullopt;
    }
    while (i < n && valore[i] == QLatin1Char(' '))
        ++i;
    if (i != n)
        return std::nullopt;
    return segno;
}

// The sign of any text: zero when it holds no digit 1-9, negative when its
// first character after the blanks is "-".
Segno segnoDi(QStringView valore)
{
    Segno segno{false, true};
    for (QChar c : valore)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            segno.zero = false;
    for (QChar c : valore) {
        if (c != QLatin1Char(' ')) {
            segno.negativo = c == QLatin1Char('-');
            break;
        }
    }
    return segno;
}

} // namespace

Codificatore::Lettura Codificatore::leggiNumero(const QString &valore, std::int64_t rigo, const QString &colonna) const
{
    std::optional<Segno> segno = numeroSemplice(valore);
    if (!segno) {
        if (!italianNumber(valore))
            throw ErroreCodifica(ErrTipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"),
                                 codiceCampo(rigo, colonna).testo());
        // Exact on the digits, whatever the reading made of them.
        segno = segnoDi(valore);
    }
    return {!segno->zero && !segno->negativo, segno->zero};
}

void Codificatore::CAMPOPOSITIVO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    if (soloSpazi(valore))
        valore = QStringLiteral("0");
    const Lettura l = leggiNumero(valore, rigo, colonna);
    // A negative value where only positive ones go is refused, never left
    // out: the file would lose it in silence.
    if (!l.positivo && !l.zero)
        throw ErroreCodifica(ErrValoreNonAmmesso,
                             QStringLiteral("Il valore %1 e' negativo: il campo ammette solo valori positivi")
                                 .arg(trimBlanks(QStringView(valore))),
                             codiceCampo(rigo, colonna).testo());
    if (!l.positivo) {
        m_stato.svuotaImporto();
        return;
    }
    scriviNumerico(rigo, colonna, valore, trimBlanks(QStringView(valore)));
}

void Codificatore::CAMPONONZERO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    if (soloSpazi(valore))
        valore = QStringLiteral("0");
    if (leggiNumero(valore, rigo, colonna).zero) {
        m_stato.svuotaImporto();
        return;
    }
    scriviNumerico(rigo, colonna, valore, trimBlanks(QStringView(valore)));
}

void Codificatore::CAMPOIMPORTO(std::int64_t rigo, const QString &colonna, QString &valore)
{
    if (soloSpazi(valore))
        valore = QStringLiteral("0");
    if (leggiNumero(valore, rigo, colonna).zero)
        return;
    const std::optional<Money> importo = Money::fromText(valore);
    if (!importo)
        throw ErroreCodifica(ErrTipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"),
                             codiceCampo(rigo, colonna).testo());
    scriviNumerico(rigo, colonna, valore, importo->format(QStringLiteral("############0.#0")));
}

// ---- elements and records --------------------------------------------------

void Codificatore::apriElemento()
{
    if (m_scritti == 0)
        CHIUDIRECORD();   // no header yet: start one of the current kind
    if (m_contaElementi > kMassimoElementi)
        CHIUDIRECORD();
}

namespace {

// The refusal of an element the record has no room for, out of the way of
// the writing every element passes through.
[[noreturn, gnu::cold, gnu::noinline]] void recordPieno(QByteArrayView codice)
{
    throw ErroreCodifica(ErrValoreTroppoLungo,
                         QStringLiteral("Il record supererebbe i %1 caratteri").arg(kLunghezzaRecord),
                         QString::fromLatin1(codice));
}

} // namespace

char *Codificatore::posaCodice(QByteArrayView codice)
{
    // The record's closing byte is never written over.
    const qsizetype n = codice.size() + kLunghezzaValore;
    if (m_scritti + n > kLunghezzaRecord - 1) [[unlikely]]
        recordPieno(codice);
    char *d = m_record.data() + m_scritti;
    std::copy_n(codice.data(), codice.size(), d);
    m_scritti += n;
    ++m_contaElementi;
    return d + codice.size();
}

char *Codificatore::nuovoElemento(std::int64_t rigo, const ColonnaElemento &colonna)
{
    // The common code from the column's bytes kept for it, as codiceBreve
    // forms it; any other formed, and refused, before the record may close.
    const QChar *q = m_stato.QuadroCorrente.constData();
    if (!colonna.breve || m_stato.QuadroCorrente.size() != 2 || rigo < 0 || rigo > 999 ||
        (q[0].unicode() | q[1].unicode()) >= 0x80) [[unlikely]]
        return nuovoElemento(codiceCampo(rigo, colonna.testo));
    const std::array<char, 3> &r = kRighi[size_t(rigo)];
    const std::array<char, 8> codice{char(q[0].unicode()), char(q[1].unicode()), r[0], r[1], r[2],
                                     colonna.byte[0], colonna.byte[1], colonna.byte[2]};
    apriElemento();
    return posaCodice(QByteArrayView(codice.data(), codice.size()));
}

char *Codificatore::nuovoElemento(const CodiceCampo &codice)
{
    apriElemento();
    return posaCodice(codice.byte());
}

void Codificatore::AGGIUNGIELEMENTO(const CodiceCampo &codice, const QString &valore)
{
    // Printable capitals, the bulk of every record, are written as they
    // stand; any other text as the file holds it, one byte a character.
    const QByteArray byte = printableAsciiCapitals(valore)
                                ? valore.toLatin1()
                                : codificaWin1252(testoPerFile(valore, codice.testo())).value_or(QByteArray());
    std::copy_n(byte.constData(), std::min<qsizetype>(byte.size(), kLunghezzaValore), nuovoElemento(codice));
    // The rest of a long text: "+" and 15 characters as they stand, under
    // the same field code, going on in the next record when this one fills.
    for (qsizetype da = kLunghezzaValore; da < byte.size(); da += kLunghezzaValore - 1) {
        if (m_contaElementi > kMassimoElementi)
            CHIUDIRECORD();
        const qsizetype n = std::min<qsizetype>(byte.size() - da, kLunghezzaValore - 1);
        char *d = posaCodice(codice.byte());
        d[0] = '+';
        std::copy_n(byte.constData() + da, n, d + 1);
        if (m_contaElementi > kMassimoElementi)
            CHIUDIRECORD();
    }
}

void Codificatore::formaTesta(bool conPercipiente)
{
    // The header is formed apart first, blanks with each field written over
    // them left-aligned and cut to its width: a field refused leaves the
    // last header and the record as they were. The payee changes by module,
    // the rest by declaration: while the rest stays, the last header is
    // taken with the payee's place written again.
    const bool resto = m_testa.formata && m_testa.tipo == m_stato.TipoRecord &&
                       m_testa.dichiarante == m_stato.DichiaranteCorrente &&
                       m_testa.produttore == m_stato.CodiceProduttore;
    std::array<char, kLunghezzaTesta> t;
    if (resto)
        t = m_testa.byte;
    else
        t.fill(' ');
    const auto nome = [this] { return QStringLiteral("testata del record %1").arg(m_stato.TipoRecord); };
    using namespace tracciatofile;
    const auto scriviIn = [&](Posizione p, QStringView campo) { inByte(campo, t.data() + p.indice(), p.lunghezza, nome); };
    if (!resto)
        scriviIn(kTipo, m_stato.TipoRecord);
    // The head's codes have the form of fiscal codes, or the record is not
    // made; each checked once while it stays the same.
    if (!resto && m_stato.DichiaranteCorrente != m_dichiaranteControllato) {
        controllaFormaCodice(m_stato.DichiaranteCorrente, QStringLiteral("del dichiarante"), nome);
        m_dichiaranteControllato = m_stato.DichiaranteCorrente;
    }
    if (conPercipiente && m_stato.PercipienteCorrente != m_percipienteControllato) {
        controllaFormaCodice(m_stato.PercipienteCorrente, QStringLiteral("del percipiente"), nome);
        m_percipienteControllato = m_stato.PercipienteCorrente;
    }
    if (!resto)
        scriviIn(kDichiarante, trimBlanks(QStringView(m_stato.DichiaranteCorrente)));
    std::fill_n(t.begin() + kPercipiente.indice(), kPercipiente.lunghezza, ' ');
    if (conPercipiente)
        scriviIn(kPercipiente, trimBlanks(QStringView(m_stato.PercipienteCorrente)));
    // The producer's eleven characters; five blanks follow.
    if (!resto)
        scriviIn(kProduttore, m_stato.CodiceProduttore);
    m_testa.byte = t;
    if (!resto) {
        m_testa.tipo = m_stato.TipoRecord;
        m_testa.dichiarante = m_stato.DichiaranteCorrente;
        m_testa.produttore = m_stato.CodiceProduttore;
    }
    m_testa.percipiente = conPercipiente ? m_stato.PercipienteCorrente : QString();
    m_testa.conPercipiente = conPercipiente;
    m_testa.formata = true;
}

void Codificatore::iniziaRecord(bool conPercipiente)
{
    const bool conCodice = conPercipiente && m_stato.SenzaPercipiente == 0;
    // The texts of the header change by module or declaration, not by
    // record: formed (and checked) again only when one of them changes.
    if (!m_testa.formata || m_testa.conPercipiente != conCodice || m_testa.tipo != m_stato.TipoRecord ||
        m_testa.dichiarante != m_stato.DichiaranteCorrente ||
        (conCodice && m_testa.percipiente != m_stato.PercipienteCorrente) ||
        m_testa.produttore != m_stato.CodiceProduttore)
        formaTesta(conCodice);
    // The buffer of the record's width, blanks and its closing byte, made
    // once; what the last record wrote is blanked again.
    if (m_record.size() != kLunghezzaRecord) {
        m_record = QByteArray(kLunghezzaRecord, ' ');
        m_record[kLunghezzaRecord - 1] = tracciatofile::kChiusura;
        m_scritti = 0;
    }
    char *r = m_record.data();
    std::fill(r + kLunghezzaTesta, r + std::max<qsizetype>(m_scritti, kLunghezzaTesta), ' ');
    std::copy(m_testa.byte.begin(), m_testa.byte.end(), r);
    // The module's number: the last digits of eight zeros and its digits.
    using namespace tracciatofile;
    char cifre[24];
    const qsizetype k = std::to_chars(std::begin(cifre), std::end(cifre), m_stato.NumeroModulo).ptr - cifre;
    const qsizetype m = kModulo.lunghezza;
    std::fill_n(r + kModulo.indice(), m, '0');
    for (qsizetype i = std::max<qsizetype>(0, k - m); i < k; ++i)
        r[kModulo.indice() + m - k + i] = cifre[i];
    if (m_stato.IndicatoreA != 0)
        r[kIndicatoreA.indice()] = 'A';
    m_scritti = kLunghezzaTesta;
    m_contaElementi = 1;
}

QString Codificatore::RecordCorrente() const
{
    return decodificaWin1252(QByteArrayView(m_record).first(m_scritti));
}

void Codificatore::NUOVORECORD()
{
    iniziaRecord(true);
}

void Codificatore::NUOVORECORDQUADRO()
{
    iniziaRecord(false);
}

void Codificatore::memorizza(const QByteArray &campo, int posizione, qsizetype contenuto)
{
    StatoInvio &s = m_stato;
    ++s.ContatoreServizio;
    if (provaGuastoRecord) {
        QString guasto = decodificaWin1252(campo);
        provaGuastoRecord(guasto);
        // An emptied record is one the faulty writer lost.
        if (guasto.isEmpty())
            return;
        const std::optional<QByteArray> byte = codificaWin1252(guasto);
        if (!byte)
            testoPerFile(guasto, QStringLiteral("record %1").arg(s.TipoRecord));   // names the character
        m_deposito.memorizza({s.AziendaCorrente, s.DichiaranteCorrente, byte.value_or(QByteArray()),
                              zeriNumero(s.ContatoreServizio, 20)});
    } else {
        // The service number written over the last one, in the text kept
        // for it (20 digits hold any count).
        if (m_servizio.size() != 20)
            m_servizio = QString(20, QLatin1Char('0'));
        char cifre[24];
        const qsizetype k = std::to_chars(std::begin(cifre), std::end(cifre), s.ContatoreServizio).ptr - cifre;
        if (s.ContatoreServizio < 0 || k > 20) {
            m_servizio = zeriNumero(s.ContatoreServizio, 20);
        } else {
            QChar *d = std::fill_n(m_servizio.data(), 20 - k, QLatin1Char('0'));
            for (qsizetype i = 0; i < k; ++i)
                d[i] = QLatin1Char(cifre[i]);
        }
        // The number too, when the text opens with two zeros: the deposit
        // keeps it rather than the text.
        const std::int64_t numero = s.ContatoreServizio >= 0 && k <= 18 ? s.ContatoreServizio : -1;
        m_deposito.memorizza({s.AziendaCorrente, s.DichiaranteCorrente, campo, m_servizio, contenuto, numero});
    }
    const auto k = size_t(std::max(0, s.IndiceDichiarazione));
    if (k >= s.NumRecordDichiarazione.size())
        s.NumRecordDichiarazione.resize(k + 1, 0);
    if (k >= s.QuadriDichiarazione.size())
        s.QuadriDichiarazione.resize(k + 1, kMarche);
    ++s.NumRecordDichiarazione[k];
    if (posizione >= 0)
        s.QuadriDichiarazione[k][posizione] = QLatin1Char('S');
}

void Codificatore::CHIUDIRECORD()
{
    if (m_scritti > kLunghezzaTesta) {
        // Marks 2-5 of the kinds G, H, E, F.
        int posizione = -1;
        if (m_stato.TipoRecord.size() == 1) {
            switch (m_stato.TipoRecord.at(0).unicode()) {
            case u'G': posizione = 1; break;
            case u'H': posizione = 2; break;
            case u'E': posizione = 3; break;
            case u'F': posizione = 4; break;
            default: break;
            }
        }
        // The buffer as it stands: the record's width, blanks past what was
        // written. A deposit that keeps it shares it, and the next record
        // then goes to a buffer of its own.
        memorizza(m_record, posizione, m_scritti);
    }
    if (m_stato.TipoRecord == QLatin1String("E") || m_stato.TipoRecord == QLatin1String("F"))
        NUOVORECORDQUADRO();
    else
        NUOVORECORD();
}

// ---- record B ----------------------------------------------------------------

void Codificatore::INIZIARECORDB()
{
    m_stato.RecordPosizionale = QByteArray(kLunghezzaRecord, ' ');
}

void Codificatore::SCRIVIPOSIZIONE(const QString &tipo, int posizione, int lunghezza, QString &valore)
{
    QByteArray &r = m_stato.RecordPosizionale;
    if (r.size() != kLunghezzaRecord)
        r = r.leftJustified(kLunghezzaRecord, ' ', true);
    const bool testo = tipo == QLatin1String("0");
    const bool numero = !testo && tipo == QLatin1String("1");
    if (numero) {
        const QStringView t = trimBlanks(QStringView(valore));
        if (!t.isEmpty() && !soloCifre(t))
            throw ErroreCodifica(ErrTipoNonCorrispondente, QStringLiteral("Tipo non corrispondente"),
                                 QStringLiteral("posizione %1").arg(posizione));
    }
    // The slice is formed apart (on the stack for any ordinary length), with
    // no text made for it, and copied into valore's room.
    if ((testo || numero) && lunghezza > 0) {
        QVarLengthArray<QChar, 128> f(lunghezza);
        const QStringView t = trimBlanks(QStringView(valore));
        const qsizetype m = std::min<qsizetype>(t.size(), lunghezza);
        if (testo) {
            // Left-aligned, cut or filled with blanks.
            std::fill(std::copy_n(t.begin(), m, f.begin()), f.begin() + lunghezza, QLatin1Char(' '));
        } else if (numeroInizialeZero(valore)) {
            std::fill_n(f.begin(), lunghezza, QLatin1Char('0'));
        } else {
            // Right-aligned after zeros, its last digits when too long.
            std::copy(t.end() - m, t.end(), std::fill_n(f.begin(), lunghezza - m, QLatin1Char('0')));
        }
        valore.resize(lunghezza);
        std::copy_n(f.begin(), lunghezza, valore.data());
    } else if (testo) {
        // No slice to form (a length of 0 or less).
        const QString testo = trimBlanks(valore);
        valore = testo.isEmpty() ? QString(lunghezza, QLatin1Char(' ')) : sinistra(testo, lunghezza);
    } else if (numero) {
        valore = numeroInizialeZero(valore) ? QString(lunghezza, QLatin1Char('0')) : padLeftZeros(valore, lunghezza);
    }
    if (posizione < 1 || posizione > kLunghezzaRecord || lunghezza <= 0)
        return;
    const int n = std::min({lunghezza, int(valore.size()), kLunghezzaRecord - posizione + 1});
    // The slice blanked, then written: a dropped soft hyphen leaves its
    // place blank, so the slice keeps its width.
    char *d = r.data() + (posizione - 1);
    std::fill_n(d, n, ' ');
    inByte(QStringView(valore).first(n), d, n, [&] { return QStringLiteral("posizione %1").arg(posizione); });
}

void Codificatore::MEMORIZZARECORDB()
{
    QByteArray r = m_stato.RecordPosizionale.leftJustified(kLunghezzaRecord - 1, ' ', true);
    r.append(tracciatofile::kChiusura);
    m_stato.RecordPosizionale = r;
    bool protocollo = false;
    for (char c : QByteArrayView(r).sliced(tracciatob::kProtocolloDa - 1, tracciatob::kProtocolloLunghezza))
        if (c >= '1' && c <= '9')
            protocollo = true;
    memorizza(r, 0);
    m_stato.IndicatoreA = protocollo ? 1 : 0;
}

// ---- amounts -----------------------------------------------------------------

QString &Codificatore::testoDaScrivere()
{
    m_testoDaScrivere.resize(0);
    return m_testoDaScrivere;
}

QString &Codificatore::importoDaScrivere()
{
    // Copied into the room the last one left, not shared with
    // ImportoFormattato: the field writer then right-aligns it in place.
    m_importoDaScrivere.resize(m_stato.ImportoFormattato.size());
    std::copy(m_stato.ImportoFormattato.cbegin(), m_stato.ImportoFormattato.cend(), m_importoDaScrivere.data());
    return m_importoDaScrivere;
}

void Codificatore::CALCIMPORTI(Money TABVALORE, int nspace)
{
    QString &importo = m_stato.ImportoFormattato;
    if (m_stato.FlagNonTroncati == 1) {
        importo = rightAligned(TABVALORE.format(QStringLiteral("##########0.#0")), nspace);
        return;
    }
    char cifre[24];
    const qsizetype n = std::to_chars(std::begin(cifre), std::end(cifre), TABVALORE.floorUnits()).ptr - cifre;
    formattaCifre(cifre, n, nspace);
}

void Codificatore::formattaCifre(const char *cifre, qsizetype n, int nspace)
{
    // Written into the text the last amount left: every amount of a
    // certification passes here.
    QString &importo = m_stato.ImportoFormattato;
    const qsizetype larghezza = std::max<qsizetype>(nspace, n);
    if (importo.size() != larghezza)
        importo.resize(larghezza);
    QChar *d = std::fill_n(importo.data(), larghezza - n, QLatin1Char(' '));
    for (qsizetype i = 0; i < n; ++i)
        d[i] = QLatin1Char(cifre[i]);
}

bool Codificatore::scriviImportoIntero(std::int64_t rigo, const ColonnaElemento &colonna, Money importo, int nspace,
                                       bool conSegno)
{
    // Up to 15 digits the field writers' plain reading takes the text
    // CALCIMPORTI forms; a longer one goes their general way.
    constexpr std::int64_t kLimite = 1'000'000'000'000'000;
    const std::int64_t unita = importo.floorUnits();
    if (m_stato.FlagNonTroncati == 1 || unita <= -kLimite || unita >= kLimite)
        return false;
    // Zero writes nothing and leaves no formatted amount.
    if (unita == 0) {
        m_stato.svuotaImporto();
        return true;
    }
    // The element's 16 positions, the digits (a sign and at most 15 of
    // them) right-aligned in blanks: formed once, then copied whole into
    // the formatted amount and the record, as every written amount of a
    // certification passes here.
    char campo[kLunghezzaValore];
    std::fill_n(campo, kLunghezzaValore, ' ');
    std::uint64_t resto = unita < 0 ? 0 - std::uint64_t(unita) : std::uint64_t(unita);
    qsizetype n = 0;
    // Two digits a division, the last one or two apart.
    for (; resto >= 100; resto /= 100, n += 2) {
        const std::array<char, 2> &coppia = kCoppie[size_t(resto % 100)];
        campo[kLunghezzaValore - 1 - n] = coppia[1];
        campo[kLunghezzaValore - 2 - n] = coppia[0];
    }
    if (resto >= 10) {
        const std::array<char, 2> &coppia = kCoppie[size_t(resto)];
        campo[kLunghezzaValore - 1 - n] = coppia[1];
        campo[kLunghezzaValore - 2 - n] = coppia[0];
        n += 2;
    } else {
        campo[kLunghezzaValore - 1 - n++] = char('0' + resto);
    }
    if (unita < 0)
        campo[kLunghezzaValore - 1 - n++] = '-';
    const QLatin1StringView cifre(campo + (kLunghezzaValore - n), n);
    // The formatted amount as CALCIMPORTI leaves it, from the same digits.
    formattaCifre(cifre.data(), n, nspace);
    if (unita < 0 && !conSegno)
        throw ErroreCodifica(ErrValoreNonAmmesso,
                             QStringLiteral("Il valore %1 e' negativo: il campo ammette solo valori positivi")
                                 .arg(cifre),
                             codiceCampo(rigo, colonna.testo).testo());
    // Written straight into the record.
    std::copy_n(campo, kLunghezzaValore, nuovoElemento(rigo, colonna));
    return true;
}

} // namespace kv::invio
