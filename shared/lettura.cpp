#include "shared/lettura.h"

#include "shared/elementiprevisti.h"
#include "shared/generi.h"

#include "shared/fiscal.h"
#include "shared/numbers.h"
#include "shared/tracciatob.h"
#include "platform/ascii.h"
#include "platform/win1252.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace kv::ricarica {

namespace {

const QString kStraniero = QStringLiteral("*STRANIERO");

// Where each declarant's staged rows of each record kind stand in the work
// table: its first and last row, kept beside it by the staging.
const QString kParti = QStringLiteral("temp.\"SUPPMAGNETICO_PARTI\"");

bool tuttoBianco(QStringView s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

QString zeri(std::int64_t n, int larghezza)
{
    return QString::number(n).rightJustified(larghezza, QLatin1Char('0'), true);
}

// The number a rigo text stands for (its leading digits).
std::int64_t numeroRigo(const QString &rigo)
{
    return std::int64_t(leadingNumber(rigo.trimmed()));
}

bool elementoSostituto(QChar tipo, QStringView codice)
{
    return (tipo == QLatin1Char('H') && codice == u"AU000000") || (tipo == QLatin1Char('G') && codice == u"DA000000");
}

// An element's code as the loaders read it: in capitals, whatever case the
// file was edited in.
QString codiceElemento(const QString &codice)
{
    return codice.toUpper();
}

// The k-th element of a record (from 0), its code in capitals.
QString elementoDi(const QString &record, int k)
{
    const QString el = record.mid(kInizioElementi - 1 + k * kLunghezzaElemento, kLunghezzaElemento);
    return codiceElemento(el.left(8)) + el.mid(8);
}

// The k-th element of a record (from 0) as it is staged: behind the
// record's type letter, its code in capitals. Made in `buffer` with no
// allocation: a file holds hundreds of thousands of elements. A code of
// plain ASCII letters and digits is put in capitals letter by letter;
// anything else goes through codiceElemento, which maps the rest of
// Unicode, into `altro`.
using BufferCampo = std::array<char16_t, 1 + kLunghezzaElemento>;
QStringView campoDi(QChar tipo, const QString &record, int k, BufferCampo &buffer, QString &altro)
{
    const QStringView el = QStringView(record).mid(kInizioElementi - 1 + k * kLunghezzaElemento, kLunghezzaElemento);
    buffer[0] = tipo.unicode();
    for (qsizetype i = 0; i < 8; ++i) {
        const char16_t u = el[i].unicode();
        if (u >= 0x80) {
            altro = QString(tipo) + elementoDi(record, k);
            return altro;
        }
        buffer[size_t(i) + 1] = u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    }
    std::copy(el.utf16() + 8, el.utf16() + kLunghezzaElemento, buffer.begin() + 9);
    return QStringView(buffer.data(), qsizetype(buffer.size()));
}

// An element's code read from the file's bytes, in capitals, for the check.
QString codiceDaiByte(QByteArrayView codice)
{
    QString c = QString::fromLatin1(codice);
    for (qsizetype i = 0; i < c.size(); ++i) {
        const char16_t u = c.at(i).unicode();
        if (u >= 0x80)
            return codiceElemento(QString::fromLatin1(codice));
        if (u >= u'a' && u <= u'z')
            c[i] = QChar(char16_t(u - (u'a' - u'A')));
    }
    return c;
}

// The record's type letter, read as a capital.
QChar tipoDi(QByteArrayView record)
{
    const char c = record.isEmpty() ? ' ' : record.at(0);
    if (static_cast<unsigned char>(c) >= 0x80)
        return QChar(QLatin1Char(c)).toUpper();
    return QLatin1Char(c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c);
}

// Reads the records of a file one at a time, a block of them per read of the
// file straight into one buffer: a file holds hundreds of thousands of
// records, each otherwise copied twice and asked for by a call of its own.
class LettoreRecord {
public:
    explicit LettoreRecord(const QString &percorso) : m_file(percorso) {}
    bool apri()
    {
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        m_totale = m_file.size() / kByteRecord;
        m_resto = m_file.size() % kByteRecord;
        return true;
    }
    std::int64_t totale() const { return m_totale; }
    // The bytes after the last whole record.
    qint64 resto() const { return m_resto; }
    // The next record's 1900 bytes, valid until the next call; false at the
    // end or on a read failure (after the whole records read before it).
    bool leggi(QByteArrayView &record)
    {
        if (m_letti >= m_totale || m_errore)
            return false;
        if (m_inizio >= m_fine && !riempi()) {
            m_errore = true;
            return false;
        }
        record = QByteArrayView(m_blocco.constData() + m_inizio, kByteRecord);
        m_inizio += kByteRecord;
        ++m_letti;
        return true;
    }
    bool errore() const { return m_errore; }

private:
    static constexpr std::int64_t kRecordBlocco = 64;
    // The next block; false when not one whole record could be read. A read
    // cut short gives the whole records it brought, and the next one fails.
    bool riempi()
    {
        if (m_corto)
            return false;
        const qint64 voluti = std::min(kRecordBlocco, m_totale - m_letti) * kByteRecord;
        if (m_blocco.size() < voluti)
            m_blocco.resize(voluti);
        qint64 letti = 0;
        while (letti < voluti) {
            const qint64 n = m_file.read(m_blocco.data() + letti, voluti - letti);
            if (n <= 0)
                break;
            letti += n;
        }
        m_corto = letti < voluti;
        m_inizio = 0;
        m_fine = letti - letti % kByteRecord;
        return m_fine > 0;
    }

    QFile m_file;
    QByteArray m_blocco;
    qint64 m_inizio = 0, m_fine = 0;
    std::int64_t m_totale = 0;
    qint64 m_resto = 0;
    std::int64_t m_letti = 0;
    bool m_errore = false;
    bool m_corto = false;
};

// A place for each of `n` items (from 0, by first appearance) that keeps
// the order of every group: each item as soon as those before it in a group
// are placed, the earliest first. Groups that list two items both ways
// round leave the rest in order of first appearance.
std::vector<int> ordineComune(int n, const std::vector<std::vector<int>> &gruppi)
{
    std::vector<std::set<int>> dopo(static_cast<size_t>(n));
    std::vector<int> prima(static_cast<size_t>(n), 0);
    for (const std::vector<int> &g : gruppi)
        for (size_t i = 1; i < g.size(); ++i)
            if (g[i - 1] != g[i] && dopo[size_t(g[i - 1])].insert(g[i]).second)
                ++prima[size_t(g[i])];
    std::vector<int> rango(static_cast<size_t>(n), -1);
    std::set<int> pronti;
    for (int i = 0; i < n; ++i)
        if (prima[size_t(i)] == 0)
            pronti.insert(i);
    int prossimo = 0;
    while (prossimo < n) {
        int p = 0;
        if (!pronti.empty()) {
            p = *pronti.begin();
            pronti.erase(pronti.begin());
        } else {
            while (rango[size_t(p)] >= 0)
                ++p;
        }
        if (rango[size_t(p)] >= 0)
            continue;
        rango[size_t(p)] = prossimo++;
        for (int b : dopo[size_t(p)])
            if (--prima[size_t(b)] == 0 && rango[size_t(b)] < 0)
                pronti.insert(b);
    }
    return rango;
}

// Gives each foreign fee payee of the staged records H one key for the
// whole file, and numbers the keys so that every company's foreign payees
// come in the order the file lists them. The records H of a company list
// its payees in key order, so a payee keeps its place in every company
// whatever order the declarations are reloaded in, and the next file lists
// them as this one did. Two keys are one person only when every payee datum
// their records carry agrees (names, birth, addresses, foreign tax code and
// state): two companies of one name in two states stay two. A key whose
// records carry none stays a payee of its own. Each payee header keeps its
// own certifications whatever key it ends with (the staging numbers them
// apart). The keys take the numbers the reading gave, lowest first, so they
// stay clear of every other key.
void numeraStranieri(db::Database &db, StatoLettura &stato)
{
    struct Chiave {
        QString persona;
        std::int64_t numero = 0;
    };
    QHash<QString, Chiave> chiavi;
    QStringList ordine;   // keys by first appearance
    QHash<QString, QStringList> gruppi;   // each company's keys in file order
    std::vector<std::pair<std::int64_t, QString>> righe;
    // The payee's data, colonne 002 to 015 of its records.
    QHash<QString, std::array<QString, 14>> dati;
    auto c = db.openCursor(QStringLiteral("SELECT rowid, CFD, CFS, CFP, CAMPO FROM SUPPMAGNETICO WHERE substr(CAMPO, 1, 1) = "
                                          "'H' AND substr(CFP, 1, 10) = ? ORDER BY rowid"),
                           {kStraniero});
    while (c->next()) {
        const QString chiave = c->field(3).toText();
        righe.emplace_back(c->field(0).toInt(), chiave);
        if (!chiavi.contains(chiave)) {
            chiavi.insert(chiave, {QString(), std::int64_t(leadingNumber(chiave.mid(10)))});
            ordine << chiave;
        }
        QStringList &gruppo = gruppi[c->field(1).toText() + QLatin1Char('|') + c->field(2).toText()];
        if (gruppo.isEmpty() || gruppo.last() != chiave)
            gruppo << chiave;
        const QString campo = c->field(4).toText();
        const int colonna = campo.mid(6, 3).toInt();
        const int posto = colonna >= 2 && colonna <= 15 ? colonna - 2 : -1;
        if (posto >= 0 && campo.mid(1, 8) != u"AU000000") {
            QString &d = dati[chiave][size_t(posto)];
            if (d.isEmpty())
                d = trimBlanks(campo.mid(9));
        }
    }
    if (chiavi.isEmpty())
        return;
    // The persons, by first appearance.
    QHash<QString, int> indice;
    std::vector<QString> persone;
    for (const QString &chiave : ordine) {
        const auto it = dati.constFind(chiave);
        QString persona = QStringLiteral("#") + chiave;
        if (it != dati.cend()) {
            QStringList d;
            for (const QString &v : *it)
                d << v;
            persona = QStringLiteral("=") + d.join(QLatin1Char('|'));
        }
        chiavi[chiave].persona = persona;
        if (!indice.contains(persona)) {
            indice.insert(persona, int(persone.size()));
            persone.push_back(persona);
        }
    }
    std::vector<std::vector<int>> gruppiPersone;
    for (const QStringList &gruppo : std::as_const(gruppi)) {
        std::vector<int> g;
        for (const QString &chiave : gruppo)
            g.push_back(indice.value(chiavi.value(chiave).persona));
        gruppiPersone.push_back(std::move(g));
    }
    const std::vector<int> rango = ordineComune(int(persone.size()), gruppiPersone);
    std::vector<std::int64_t> numeri;
    for (const Chiave &k : std::as_const(chiavi))
        numeri.push_back(k.numero);
    std::sort(numeri.begin(), numeri.end());
    QHash<QString, QString> nuova;
    for (auto it = chiavi.cbegin(); it != chiavi.cend(); ++it) {
        const QString k = kStraniero + zeri(numeri[size_t(rango[size_t(indice.value(it->persona))])], 6);
        if (k != it.key())
            nuova.insert(it.key(), k);
    }
    if (nuova.isEmpty())
        return;
    auto aggiorna = db.prepareStatement(QStringLiteral("UPDATE SUPPMAGNETICO SET CFP = ? WHERE rowid = ?"));
    for (const auto &[rowid, chiave] : righe)
        if (const auto it = nuova.constFind(chiave); it != nuova.cend())
            aggiorna->execute({*it, rowid});
    if (const auto it = nuova.constFind(stato.percipiente); it != nuova.cend())
        stato.percipiente = *it;
}

} // namespace

QString messaggioGuasto(const QString &nomeFile, const GuastoFile &g)
{
    QString t = QStringLiteral("Il file ") + nomeFile + QStringLiteral(" non e' nel tracciato ministeriale: ");
    if (g.record > 0)
        t += QStringLiteral("record ") + QString::number(g.record) + QLatin1Char(' ');
    return t + g.descrizione;
}

namespace {

// The record kinds record Z counts, in the order it counts them.
const QString kTipiContati = QString::fromLatin1(tracciatofile::kTipiContati);

// The place of a record kind in kTipiContati; -1 for any other kind.
qsizetype indiceDelTipo(QChar tipo)
{
    for (qsizetype i = 0; tracciatofile::kTipiContati[i] != '\0'; ++i)
        if (tipo == QLatin1Char(tracciatofile::kTipiContati[i]))
            return i;
    return -1;
}

// Record Z's five counts (positions 16-60, nine digits each) against the
// records read since record A: a copy that lost or gained records says so
// here, and a count that is not a number is no count.
std::optional<QString> conteggiZ(QByteArrayView z, const std::array<std::int64_t, 5> &letti)
{
    QStringList scritti, contati;
    bool uguali = true;
    for (int k = 0; k < tracciatofile::kNumeroConteggi; ++k) {
        const QByteArrayView campo = z.sliced(tracciatofile::conteggioZ(k).indice(), tracciatofile::conteggioZ(k).lunghezza);
        bool cifre = true;
        for (char c : campo)
            cifre = cifre && c >= '0' && c <= '9';
        const QString tipo(kTipiContati.at(k));
        scritti << tipo + QLatin1Char(' ') + QString::fromLatin1(campo);
        contati << tipo + QLatin1Char(' ') + QString::number(letti[size_t(k)]);
        uguali = uguali && cifre && QByteArray(campo.data(), campo.size()).toLongLong() == letti[size_t(k)];
    }
    if (uguali)
        return std::nullopt;
    return QStringLiteral("i conteggi del record Z (%1) non corrispondono ai record letti (%2): copia danneggiata")
        .arg(scritti.join(QStringLiteral(", ")), contati.join(QStringLiteral(", ")));
}

struct ConteggioB {
    int da;   // from 1
    int lunghezza;
    const char *campo;
    const char *descrizione;
    const char *pulsante;   // the cover page's recount button
};
// The count record B writes under a condition, from its layout table.
constexpr ConteggioB conteggioB(tracciatob::Condizione condizione, const char *descrizione, const char *pulsante)
{
    for (const tracciatob::Fetta &f : tracciatob::kTracciatoB)
        if (f.condizione == condizione && f.si.regola == tracciatob::Regola::Conteggio)
            return {f.da, f.lunghezza, f.si.campo, descrizione, pulsante};
    return {0, 0, nullptr, descrizione, pulsante};
}
constexpr const char *kPercipientiDipendenti = "il numero dei percipienti con certificazioni di lavoro dipendente";
constexpr const char *kPercipientiAutonomi = "il numero dei percipienti con certificazioni di lavoro autonomo";
// The counts of the section boxes, then their copies written beside the
// protocol of the return corrected or supplemented.
constexpr std::array<std::array<ConteggioB, 2>, 2> kConteggiB = {{
    {conteggioB(tracciatob::Condizione::Casella1, kPercipientiDipendenti, "Calcola Comunic.lav.dip"),
     conteggioB(tracciatob::Condizione::Casella2, kPercipientiAutonomi, "Calcola Comunic.lav.aut")},
    {conteggioB(tracciatob::Condizione::Protocollo1, kPercipientiDipendenti, "Calcola Comunic.lav.dip"),
     conteggioB(tracciatob::Condizione::Protocollo2, kPercipientiAutonomi, "Calcola Comunic.lav.aut")},
}};
static_assert(kConteggiB[0][0].lunghezza > 0 && kConteggiB[0][1].lunghezza > 0 && kConteggiB[1][0].lunghezza > 0 &&
              kConteggiB[1][1].lunghezza > 0);

// Record B of a declaration states how many payees have employee-income
// certifications (records G) and how many self-employment ones (records H):
// one per company and payee, and each such pair is one module of its
// records, numbered in the header. The counts equal the modules exactly
// (zeros with no records of the kind, as with the section not sent): a
// count off by one is a payee the authority looks for and does not find,
// or finds and was not told of. The copies beside the protocol hold the
// same counts when a protocol is written, zeros when none is.
class PercipientiDichiarati {
public:
    explicit PercipientiDichiarati(const StatoLettura::ConteggiB &da) : m(da) {}
    // Record B of a declaration: its counts, remembered with the record.
    void recordB(std::int64_t n, const QString &cfd, QByteArrayView b)
    {
        m.aperta = true;
        m.record = n;
        m.cfd = cfd;
        for (size_t c = 0; c < 2; ++c)
            for (size_t k = 0; k < 2; ++k)
                m.attesi[c][k] = numero(b, kConteggiB[c][k]);
        const QByteArrayView protocollo = b.sliced(tracciatob::kProtocolloDa - 1, tracciatob::kProtocolloLunghezza);
        m.protocollo = std::any_of(protocollo.begin(), protocollo.end(), [](char ch) { return ch != '0'; });
        m.moduli = {};
        m.ultimo = {};
    }
    // A record G or H of `cfd` of module `modulo`: a module number other
    // than the last one's is the next payee.
    void recordGH(QChar tipo, const QString &cfd, std::int64_t modulo)
    {
        if (!m.aperta || cfd != m.cfd)
            return;
        const size_t k = tipo == QLatin1Char('G') ? 0 : 1;
        if (m.moduli[k] > 0 && modulo == m.ultimo[k])
            return;
        ++m.moduli[k];
        m.ultimo[k] = modulo;
    }
    // The declaration ends (another declarant's record, or record Z): its
    // counts are compared with the modules met.
    std::optional<GuastoFile> chiudi()
    {
        if (!m.aperta)
            return std::nullopt;
        m.aperta = false;
        for (size_t c = 0; c < 2; ++c) {
            for (size_t k = 0; k < 2; ++k) {
                const std::int64_t atteso = c == 0 || m.protocollo ? m.moduli[k] : 0;
                if (m.attesi[c][k] == atteso)
                    continue;
                const ConteggioB &b = kConteggiB[c][k];
                return GuastoFile{m.record,
                                  QStringLiteral("record B, %1 (%2, posizioni %3-%4) e' %5 ma i record %6 del file ne "
                                                 "contengono %7: ricalcolarlo con \"%8\" nel frontespizio, "
                                                 "memorizzarlo e generare di nuovo il file")
                                      .arg(QString::fromLatin1(b.descrizione), QString::fromLatin1(b.campo))
                                      .arg(b.da)
                                      .arg(b.da + b.lunghezza - 1)
                                      .arg(m.attesi[c][k])
                                      .arg(QLatin1Char(k == 0 ? 'G' : 'H'))
                                      .arg(m.moduli[k])
                                      .arg(QString::fromLatin1(b.pulsante)),
                                  m.cfd};
            }
        }
        return std::nullopt;
    }
    const StatoLettura::ConteggiB &stato() const { return m; }

private:
    // Record B's numeric slices are checked as digits before this.
    static std::int64_t numero(QByteArrayView b, const ConteggioB &c)
    {
        std::int64_t n = 0;
        for (char ch : b.sliced(c.da - 1, c.lunghezza))
            n = ch >= '0' && ch <= '9' ? n * 10 + (ch - '0') : n;
        return n;
    }

    StatoLettura::ConteggiB m;
};

// The module number of a record's head (eight digits); nothing when it is
// no number.
std::optional<std::int64_t> numeroModulo(QByteArrayView dati)
{
    std::int64_t n = 0;
    for (const char ch : dati.sliced(tracciatofile::kModulo.indice(), tracciatofile::kModulo.lunghezza)) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        n = n * 10 + (ch - '0');
    }
    return n;
}

// A declaration met a second time: a second record B of one declarant, or
// a declarant's records again after another's.
bool dichiarazioneRipetuta(DichiarantiLetti &d, QChar tipo, const QString &cfd)
{
    if (tipo == QLatin1Char('B')) {
        if (d.conB.contains(cfd))
            return true;
        d.conB.insert(cfd);
    }
    // The declarant of the record before was met and noted then.
    if (cfd == d.ultimo)
        return false;
    if (d.visti.contains(cfd))
        return true;
    d.visti.insert(cfd);
    d.ultimo = cfd;
    return false;
}

// Whether the element codes of a record type are ones it defines, and the
// kind of value each carries, each code worked out once: a file repeats a
// few hundred codes over hundreds of thousands of elements.
class CodiciPrevisti {
public:
    struct Codice {
        bool previsto = false;
        Genere genere = Genere::Libero;
        std::optional<TabellaCodici> tabella;   // the table of its codes
        const Campo *lista = nullptr;           // the box of a fixed list
    };
    // t: the kind's place in kTipiContati, found once per record rather
    // than once per element.
    // Valid until the next call.
    Q_ALWAYS_INLINE const Codice &previsto(QChar tipo, qsizetype t, QByteArrayView codice)
    {
        if (t >= 0 && codice.size() == 8) {
            std::uint64_t chiave = 0;
            std::memcpy(&chiave, codice.data(), 8);
            if (const Codice *c = m_noti[size_t(t)].trova(chiave))
                return *c;
        }
        return nuovo(tipo, t, codice);
    }

private:
    // A code not met before: worked out and kept, out of the way of the
    // lookup, which stays small enough to sit in the loop over elements.
    Q_NEVER_INLINE const Codice &nuovo(QChar tipo, qsizetype t, QByteArrayView codice);
    static Codice calcola(QChar tipo, QByteArrayView codice)
    {
        const QString c = codiceDaiByte(codice);
        const bool si = elementoPrevisto(tipo, c);
        return {si, si ? genereElemento(tipo, c) : Genere::Libero, si ? tabellaElemento(tipo, c) : std::nullopt,
                si ? listaElemento(tipo, c) : nullptr};
    }
    // The codes of one kind met so far, by their eight bytes: a table of
    // open places, looked up with a multiplication and a comparison or two
    // for each of the hundreds of thousands of elements of a file. A place
    // of key 0 is free: a code of eight bytes of 0 is never kept.
    class Noti {
    public:
        const Codice *trova(std::uint64_t chiave) const
        {
            for (size_t i = posto(chiave);; i = (i + 1) & m_maschera) {
                const std::uint64_t k = m_chiavi[i];
                if (k == chiave && k != 0)
                    return &m_codici[i];
                if (k == 0)
                    return nullptr;
            }
        }
        void metti(std::uint64_t chiave, const Codice &c)
        {
            if ((m_usati + 1) * 2 > m_chiavi.size()) {
                std::vector<std::uint64_t> chiavi(m_chiavi.size() * 2);
                std::vector<Codice> codici(chiavi.size());
                chiavi.swap(m_chiavi);
                codici.swap(m_codici);
                m_maschera = m_chiavi.size() - 1;
                --m_scarto;
                m_usati = 0;
                for (size_t i = 0; i < chiavi.size(); ++i)
                    if (chiavi[i] != 0)
                        inserisci(chiavi[i], codici[i]);
            }
            inserisci(chiave, c);
        }

    private:
        // The top bits of the product, which every byte of the code moves
        // (codes differ mostly in their last bytes).
        size_t posto(std::uint64_t chiave) const { return size_t((chiave * 0x9E3779B97F4A7C15ULL) >> m_scarto); }
        void inserisci(std::uint64_t chiave, const Codice &c)
        {
            size_t i = posto(chiave);
            while (m_chiavi[i] != 0)
                i = (i + 1) & m_maschera;
            m_chiavi[i] = chiave;
            m_codici[i] = c;
            ++m_usati;
        }
        static constexpr int kBitIniziali = 8;
        std::vector<std::uint64_t> m_chiavi = std::vector<std::uint64_t>(size_t(1) << kBitIniziali);
        std::vector<Codice> m_codici = std::vector<Codice>(size_t(1) << kBitIniziali);
        size_t m_maschera = (size_t(1) << kBitIniziali) - 1;
        int m_scarto = 64 - kBitIniziali;
        size_t m_usati = 0;
    };
    std::array<Noti, 5> m_noti;
    Codice m_altro;   // the last code of no kind counted, or not of eight bytes
};

const CodiciPrevisti::Codice &CodiciPrevisti::nuovo(QChar tipo, qsizetype t, QByteArrayView codice)
{
    std::uint64_t chiave = 0;
    if (codice.size() == 8)
        std::memcpy(&chiave, codice.data(), 8);
    if (t < 0 || chiave == 0)
        return m_altro = calcola(tipo, codice);
    Noti &noti = m_noti[size_t(t)];
    noti.metti(chiave, calcola(tipo, codice));
    return *noti.trova(chiave);
}

// What the layouts say of a code depends on nothing a file holds: kept for
// the process (a thread each), so that every file after the first finds
// its codes known.
CodiciPrevisti &codiciPrevisti()
{
    thread_local CodiciPrevisti codici;
    return codici;
}

QString messaggioRipetuta(const QString &cfd)
{
    return QStringLiteral("la dichiarazione del dichiarante %1 compare due volte nel file (dichiarazione ripetuta o file "
                          "copiato due volte)")
        .arg(trimBlanks(cfd));
}

} // namespace

namespace {

// Every byte of every record read, in their order, in 128 bits.
class Impronta {
public:
    void aggiungi(QByteArrayView r)
    {
        m_a = qHashBits(r.data(), size_t(r.size()), m_a);
        m_b = qHashBits(r.data(), size_t(r.size()), m_b);
    }
    QByteArray risultato() const
    {
        QByteArray r;
        r.append(reinterpret_cast<const char *>(&m_a), sizeof m_a);
        r.append(reinterpret_cast<const char *>(&m_b), sizeof m_b);
        return r;
    }

private:
    size_t m_a = size_t(0x9e3779b97f4a7c15ULL);
    size_t m_b = size_t(0xc2b2ae3d27d4eb4fULL);
};

// `tabelle` given: a file the generation has just written, read without
// the fingerprint of a disk and with every value checked by its kind and
// every code against its table (the reload checks the values of each
// declaration as it stores them, and names there the field they were to
// fill).
// `ogniRecord`, when given, is handed each record once its checks passed
// (OgniRecord).
// `continuata`, when given (the reload's reading), takes the declarant of a
// declaration the first disk of a reading opens in its middle (past its
// first module, or with a "+" continuation): begun on a disk not read, it
// is checked but set aside, and the disk's other declarations are read.
std::optional<GuastoFile> controlla(const QString &percorso, const StatoLettura &stato, DichiarantiLetti *letti,
                                    QChar *elementoFinale, CodiciDelleTabelle *tabelle,
                                    StatoLettura::ConteggiB *conteggi = nullptr, const OgniRecord &ogniRecord = {},
                                    QString *continuata = nullptr)
{
    const bool scritto = tabelle != nullptr;
    std::optional<CodiciDelFile> codiciFile;
    if (scritto)
        codiciFile.emplace(*tabelle);
    LettoreRecord lettore(percorso);
    if (!lettore.apri())
        return GuastoFile{0, QStringLiteral("il file non puo' essere letto")};
    if (lettore.totale() == 0)
        return GuastoFile{0, QStringLiteral("il file e' vuoto o piu' corto di un record")};
    QChar ultimoElemento = stato.tipoUltimoElemento;
    DichiarantiLetti dichiaranti = stato.dichiaranti;
    // A fingerprint to tell one disk's file from another's, not a seal:
    // two hashes of 64 bits from seeds of their own, each chained from
    // record to record; nobody forges a disk, so no cryptographic digest.
    Impronta impronta;
    CodiciPrevisti &codici = codiciPrevisti();
    PercipientiDichiarati percipienti(stato.conteggiB);
    // The declarant the disk before ended with, whose declaration may go on.
    QString ultimoDichiarante = stato.dichiaranti.ultimo;
    std::array<std::int64_t, 5> contati{};
    // A record A after record Z: the record, reported with the declarant
    // that follows it.
    std::int64_t secondaA = 0;
    QChar precedente;
    // The declarant of the last data record: its bytes, its code in
    // capitals and without its blanks.
    QByteArray cfdByte;
    QString cfd, cfdNetto, ultimoControllato;
    bool cfdLetto = false;
    QByteArrayView r;
    std::int64_t n = 0;
    // A record whose checks pass (its turn ends or goes on to the next) is
    // handed over before the next is read.
    const auto passato = [&] {
        if (ogniRecord)
            ogniRecord(r, n, lettore.totale());
    };
    for (; lettore.leggi(r); passato()) {
        ++n;
        if (!scritto)
            impronta.aggiungi(r);
        if (r.at(kLunghezzaRecord) != '\r' || r.at(kLunghezzaRecord + 1) != '\n')
            return GuastoFile{n, QStringLiteral("non termina con CR LF ai byte 1899-1900 (record spostato o tracciato diverso)")};
        const QByteArrayView dati(r.constData(), kLunghezzaRecord);
        // A record of printable ASCII (most are) needs no other look at its
        // bytes.
        const bool ascii = asciiStampabile(dati);
        if (const auto p = ascii ? std::nullopt : primoByteNonValido(dati))
            return GuastoFile{n, QStringLiteral("posizione %1: ").arg(*p + 1) + descrizioneByteNonValido(dati, *p)};
        // A file just written carries blanks, never a no-break space, and no
        // soft hyphen: the writers clean every text (the authority's reader
        // takes neither).
        if (scritto && !ascii) {
            for (const char escluso : {'\xA0', '\xAD'})
                if (const void *p = std::memchr(dati.data(), escluso, size_t(dati.size())))
                    return GuastoFile{n, QStringLiteral("posizione %1: carattere %2 esadecimale non ammesso nel file")
                                             .arg(static_cast<const char *>(p) - dati.data() + 1)
                                             .arg(escluso == '\xA0' ? QStringLiteral("A0 (spazio non divisibile)")
                                                                     : QStringLiteral("AD (trattino facoltativo)"))};
        }
        const QChar tipo = tipoDi(r);
        if (n == 1 && tipo != QLatin1Char('A'))
            return GuastoFile{n, QStringLiteral("il file non inizia con il record A")};
        if (n > 1 && tipo == QLatin1Char('A') && precedente != QLatin1Char('Z'))
            return GuastoFile{n, QStringLiteral("record A non preceduto dal record Z")};
        if (n > 1 && precedente == QLatin1Char('Z') && tipo != QLatin1Char('A'))
            return GuastoFile{n, QStringLiteral("record %1 dopo il record Z").arg(tipo)};
        precedente = tipo;
        // Every file holds one supply: a record A after record Z is a file
        // copied after itself or two files joined, whose declarations would
        // be read twice or merged.
        if (n > 1 && tipo == QLatin1Char('A')) {
            secondaA = n;
            continue;
        }
        if (tipo == QLatin1Char('A')) {
            // The sender's code has the form of a fiscal code for the reload
            // as for the file just written: one rule for every reading.
            if (const auto e = scritto ? recordAErrato(dati, *codiciFile) : codiceFiscaleAErrato(dati))
                return GuastoFile{n, QStringLiteral("record A, ") + *e};
            continue;
        }
        if (tipo == QLatin1Char('Z')) {
            // A declaration that runs on to the next disk is compared there.
            if (const auto g = scritto && !stato.altriDischi ? percipienti.chiudi() : std::nullopt)
                return g;
            if (secondaA > 0)
                return GuastoFile{secondaA, QStringLiteral("record A dopo il record Z")};
            if (const auto m = conteggiZ(dati, contati))
                return GuastoFile{n, *m};
            continue;
        }
        // A kind the file format does not define would be staged and then
        // read by no one: its data lost while the reload reports success.
        const qsizetype indiceTipo = indiceDelTipo(tipo);
        if (indiceTipo < 0)
            return GuastoFile{n, QStringLiteral("tipo record \"%1\" non previsto").arg(tipo)};
        ++contati[size_t(indiceTipo)];
        // The declarant's code, made again only when its bytes change: a
        // declaration's records follow one another.
        if (const QByteArrayView byte = dati.sliced(1, 16); !cfdLetto || byte != QByteArrayView(cfdByte)) {
            cfdByte.resize(byte.size());
            std::memcpy(cfdByte.data(), byte.data(), size_t(byte.size()));
            cfd = decodificaWin1252(byte).toUpper();
            cfdNetto = trimBlanks(cfd);
            cfdLetto = true;
        }
        // Rows of a blank declarant would belong to no declaration.
        if (tipo != QLatin1Char('B') && tuttoBianco(cfd))
            return GuastoFile{n, QStringLiteral("record %1 senza il codice fiscale del dichiarante").arg(tipo)};
        // The codes of the head have the form of fiscal codes: the reload
        // stores them as keys, the generation reads back what it wrote.
        {
            if (cfd != ultimoControllato) {
                if (const auto motivo = motivoFormaCodiceFiscale(cfd))
                    return GuastoFile{n, QStringLiteral("record %1, il codice fiscale del dichiarante '%2' ").arg(tipo).arg(cfdNetto) +
                                             *motivo};
                ultimoControllato = cfd;
            }
            // Told on the bytes: the text is made only for the message.
            const QByteArrayView codicePercipiente =
                dati.sliced(tracciatofile::kPercipiente.indice(), tracciatofile::kPercipiente.lunghezza);
            if ((tipo == QLatin1Char('G') || tipo == QLatin1Char('H')) && !formaCodiceFiscale(codicePercipiente)) {
                const QString percipiente = decodificaWin1252(codicePercipiente);
                if (const auto motivo = motivoFormaCodiceFiscale(percipiente))
                    return GuastoFile{n, QStringLiteral("record %1, il codice fiscale del percipiente '%2' ")
                                                 .arg(tipo)
                                                 .arg(trimBlanks(percipiente)) +
                                             *motivo,
                                      trimBlanks(cfd)};
            }
        }
        if (secondaA > 0) {
            if (dichiaranti.visti.contains(cfd))
                return GuastoFile{secondaA, QStringLiteral("record A dopo il record Z: ") + messaggioRipetuta(cfd)};
            return GuastoFile{secondaA, QStringLiteral("record A dopo il record Z: il file contiene una seconda fornitura "
                                                       "(dichiarante %1)")
                                            .arg(trimBlanks(cfd))};
        }
        const bool nuovaDichiarazione = cfd != dichiaranti.ultimo;
        const bool primaDellaLettura = dichiaranti.visti.isEmpty();
        const QChar tipoPrima = dichiaranti.ultimoTipo;
        // Its rows would be staged twice under one declarant and the
        // reload would store every certification twice.
        if (dichiarazioneRipetuta(dichiaranti, tipo, cfd))
            return GuastoFile{n, messaggioRipetuta(cfd)};
        dichiaranti.ultimoTipo = tipo;
        // A declaration lists its records by kind, as the authority reads
        // them (an export of some sections only has no record B): a record
        // B after the sections would be read as a cover page of no section.
        if (!nuovaDichiarazione && indiceTipo < indiceDelTipo(tipoPrima))
            return GuastoFile{n, QStringLiteral("record %1 dopo un record %2 della stessa dichiarazione (i record vanno "
                                                "nell'ordine B, E, F, G, H)")
                                     .arg(tipo)
                                     .arg(tipoPrima),
                              trimBlanks(cfd)};
        // Each kind's modules run 1, 2, 3 within the declaration, a full
        // record going on in one more with its module's number: a module of
        // records G or H is a payee, so modules out of order or missing
        // would store payees under another's data or lose one.
        if (tipo != QLatin1Char('B')) {
            const std::optional<std::int64_t> modulo = numeroModulo(dati);
            const std::int64_t prima = !nuovaDichiarazione && tipo == tipoPrima ? dichiaranti.ultimoModulo : 0;
            if (!modulo)
                return GuastoFile{n, QStringLiteral("record %1, numero di modulo \"%2\" non numerico (posizioni %3-%4)")
                                         .arg(tipo)
                                         .arg(decodificaWin1252(dati.sliced(tracciatofile::kModulo.indice(),
                                                                            tracciatofile::kModulo.lunghezza)))
                                         .arg(tracciatofile::kModulo.da)
                                         .arg(tracciatofile::kModulo.da + tracciatofile::kModulo.lunghezza - 1),
                                  trimBlanks(cfd)};
            const bool gh = tipo == QLatin1Char('G') || tipo == QLatin1Char('H');
            const bool seguito = continuata && primaDellaLettura &&
                                 (*modulo > 1 || (gh && dati.at(kInizioElementi - 1 + tracciatofile::kLunghezzaCodice) == '+'));
            if (seguito) {
                *continuata = cfdNetto;
                ultimoElemento = tipo;
            } else if (*modulo != prima + 1 && (prima == 0 || *modulo != prima))
                return GuastoFile{n, (prima == 0 ? QStringLiteral("record %1 del modulo %2 come primo modulo della "
                                                                  "dichiarazione")
                                                       .arg(tipo)
                                                       .arg(*modulo)
                                                 : QStringLiteral("record %1 del modulo %2 dopo il modulo %3")
                                                       .arg(tipo)
                                                       .arg(*modulo)
                                                       .arg(prima)) +
                                         QStringLiteral(" (i moduli di ogni tipo di record vanno numerati 1, 2, 3... "
                                                        "nell'ordine)"),
                                  trimBlanks(cfd)};
            dichiaranti.ultimoModulo = *modulo;
        }
        if (scritto && cfd != ultimoDichiarante) {
            if (const auto g = percipienti.chiudi())
                return g;
            ultimoDichiarante = cfd;
        }
        if (tipo == QLatin1Char('B')) {
            if (const auto e = scritto ? recordBErrato(dati, *codiciFile) : std::nullopt)
                return GuastoFile{n, QStringLiteral("record B, ") + *e, trimBlanks(cfd)};
            if (scritto)
                percipienti.recordB(n, cfdNetto, dati);
            ultimoElemento = QChar();
            continue;
        }
        const bool gh = tipo == QLatin1Char('G') || tipo == QLatin1Char('H');
        if (scritto && gh)
            percipienti.recordGH(tipo, cfdNetto, dichiaranti.ultimoModulo);
        for (int k = 0; k < kMassimoElementi; ++k) {
            const int inizio = kInizioElementi - 1 + k * kLunghezzaElemento;
            const QByteArrayView el = dati.sliced(inizio, kLunghezzaElemento);
            // Told at the first character that is no blank: an element's
            // code opens with one.
            if (std::all_of(el.begin(), el.end(), [](char c) { return c == ' '; }))
                break;
            // A code no loader knows would be dropped, or would end the
            // declaration half read, while the run reports success.
            // A code is ASCII, so it is read as such; the message shows it in
            // the file's own code page.
            const CodiciPrevisti::Codice &codice = codici.previsto(tipo, indiceTipo, el.sliced(0, 8));
            if (!codice.previsto)
                return GuastoFile{n, QStringLiteral("elemento %1: codice \"%2\" non previsto nel record %3")
                                         .arg(k + 1)
                                         .arg(codiceElemento(decodificaWin1252(el.sliced(0, 8))), tipo),
                                  trimBlanks(cfd)};
            // A value not of its element's kind (letters in a digit field,
            // a date that is none) is a file the authority refuses.
            // So is a code no table or list of its box holds.
            // Most values are told of their kind at once and take no code
            // of a table or list: then no reason is made or let go.
            const QByteArrayView valore = el.sliced(8);
            const bool delGenere = !scritto || codice.genere == Genere::Libero || valoreDelGenere(codice.genere, valore);
            if (scritto && (!delGenere || codice.tabella || codice.lista)) {
                std::optional<QString> motivo = delGenere ? std::nullopt : valoreFuoriGenere(codice.genere, valore);
                if (!motivo && codice.tabella)
                    motivo = codiciFile->codiceErrato(*codice.tabella, valore);
                if (!motivo && codice.lista)
                    motivo = codiciFile->valoreFuoriLista(*codice.lista, valore);
                if (motivo)
                    return GuastoFile{n, QStringLiteral("record %1, elemento %2 (%3): il valore '%4' %5")
                                             .arg(tipo)
                                             .arg(k + 1)
                                             .arg(codiceElemento(decodificaWin1252(el.sliced(0, 8))),
                                                  trimBlanks(decodificaWin1252(valore)), *motivo),
                                      trimBlanks(cfd)};
            }
            if (!gh)
                continue;
            if (el.at(8) == '+' && ultimoElemento != tipo)
                return GuastoFile{n, QStringLiteral("elemento %1: continuazione \"+\" senza l'elemento che continua").arg(k + 1),
                                  trimBlanks(cfd)};
            ultimoElemento = tipo;
        }
        if (!gh)
            ultimoElemento = QChar();
    }
    if (lettore.errore())
        return GuastoFile{n + 1, QStringLiteral("lettura non riuscita")};
    if (secondaA > 0)
        return GuastoFile{secondaA, QStringLiteral("record A dopo il record Z")};
    if (precedente != QLatin1Char('Z'))
        return GuastoFile{n, QStringLiteral("il file non termina con il record Z (copia troncata)")};
    // Bytes after record Z, even fewer than a record, are something the
    // file should not hold: a copy joined to another or damaged.
    if (lettore.resto() > 0)
        return GuastoFile{n + 1, QStringLiteral("%1 byte dopo il record Z").arg(lettore.resto())};
    // The same disk given twice would stage its declarations twice.
    if (!scritto) {
        const QByteArray questo = impronta.risultato();
        if (dichiaranti.file.contains(questo))
            return GuastoFile{0, QStringLiteral("il file e' gia' stato letto in questo caricamento (stesso disco inserito "
                                                "due volte)")};
        dichiaranti.file.insert(questo);
    }
    if (letti)
        *letti = std::move(dichiaranti);
    if (elementoFinale)
        *elementoFinale = ultimoElemento;
    if (conteggi)
        *conteggi = percipienti.stato();
    return std::nullopt;
}

} // namespace

std::optional<GuastoFile> controllaFile(const QString &percorso, const StatoLettura &stato, DichiarantiLetti *letti)
{
    return controlla(percorso, stato, letti, nullptr, nullptr);
}

std::optional<GuastoFile> controllaFileScritto(const QString &percorso, CodiciDelleTabelle &tabelle,
                                               StatoLettura *seguito, const OgniRecord &ogniRecord)
{
    if (!seguito)
        return controlla(percorso, StatoLettura(), nullptr, nullptr, &tabelle, nullptr, ogniRecord);
    return controlla(percorso, *seguito, &seguito->dichiaranti, &seguito->tipoUltimoElemento, &tabelle,
                     &seguito->conteggiB, ogniRecord);
}

QString messaggioGuastoScritto(const GuastoFile &g)
{
    QString t = QStringLiteral("Il file appena scritto non supera il controllo del tracciato ministeriale e non viene "
                               "creato: ");
    if (!g.dichiarante.isEmpty())
        t += QStringLiteral("dichiarazione del dichiarante ") + g.dichiarante + QStringLiteral(", ");
    if (g.record > 0)
        t += QStringLiteral("record ") + QString::number(g.record) + QStringLiteral(", ");
    return t + g.descrizione;
}

std::int64_t primoStraniero(db::Database &db)
{
    std::int64_t massimo = 0;
    for (const QString &tabella : {QStringLiteral("PERCPARCELLE"), QStringLiteral("PERCETTORI")}) {
        auto q = db.openQuery(QStringLiteral("SELECT CFP FROM %1 WHERE substr(CFP, 1, 10) = ?").arg(tabella), {kStraniero});
        for (q->moveFirst(); !q->eof(); q->moveNext()) {
            const LeadingNumber n = readLeadingNumber(q->text(QStringLiteral("CFP")).mid(10, 6));
            massimo = std::max(massimo, std::int64_t(n.toDouble()));
        }
    }
    return massimo + 1;
}

// A file of 7,830 records (128,956 rows) is staged so in 40% fewer instructions
// than with an index built over its rows at the end.
QString righeStaged(const QString &tipo)
{
    return QStringLiteral("rowid BETWEEN (SELECT PRIMA FROM %1 WHERE CFD = ?1 AND TIPO = %2) AND (SELECT ULTIMA FROM %1 "
                          "WHERE CFD = ?1 AND TIPO = %2) AND CFD = ?1 AND substr(CAMPO, 1, 1) = %2")
        .arg(kParti, tipo);
}

QString dichiarantiStaged()
{
    return QStringLiteral("SELECT DISTINCT CFD FROM %1 ORDER BY CFD").arg(kParti);
}

void Caricamento::inizia()
{
    m_db.makePrivate(QStringLiteral("SUPPMAGNETICO"));
    m_db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kParti));
    m_db.execute(QStringLiteral("CREATE TABLE %1 (CFD VARCHAR(16) COLLATE RTRIM, TIPO TEXT, PRIMA INTEGER, ULTIMA INTEGER, "
                                "PRIMARY KEY (CFD, TIPO))")
                     .arg(kParti));
    m_stato = StatoLettura();
    m_avvisi.clear();
    m_messaDaParte.clear();
    m_ultimoRowid.reset();
    m_stranieri = false;
    m_stato.contatoreStranieri = primoStraniero(m_db);
}

namespace {

// Appends the UTF-8 form of `testo` to `out`: plain ASCII, the bulk of
// every file, byte by byte without a copy in between.
void aggiungiUtf8(QByteArray &out, QStringView testo)
{
    const qsizetype prima = out.size();
    out.resize(prima + testo.size());
    if (!asciiToBytes(testo, out.data() + prima)) {
        out.truncate(prima);
        out += testo.toUtf8();
    }
}

// A text the staging binds over many rows, kept with its UTF-8 form, which
// is made again only when the text changes (a declarant, agent or payee
// holds for hundreds of rows).
class TestoUtf8 {
public:
    void metti(const QString &t)
    {
        if (m_pronto && t == m_testo)
            return;
        m_testo = t;
        m_utf8.clear();
        aggiungiUtf8(m_utf8, t);
        m_pronto = true;
    }
    const QString &testo() const { return m_testo; }
    QByteArrayView utf8() const { return m_utf8; }

private:
    QString m_testo;
    QByteArray m_utf8;
    bool m_pronto = false;
};

// The rows of one staging. The row staged last stays in hand until the
// next one, so that the continuation elements that follow it are joined
// without a search; a continuation at the head of a disk extends the row
// the disk before ended with. The row in hand is kept as the bytes it is
// stored as: its declarant, agent, payee and sequence made again only when
// they change, its text in a buffer that serves every row.
class Deposito {
public:
    Deposito(db::Database &db, StatoLettura &stato, std::optional<std::int64_t> &ultimoRowid, bool &stranieri)
        : m_stato(stato), m_ultimoRowid(ultimoRowid), m_stranieri(stranieri),
          m_inserisci(db.prepareStatement(QStringLiteral(
              "INSERT INTO SUPPMAGNETICO (CODAZI, CFD, CFS, CFP, SEQ, CAMPO, SERVIZIO) VALUES (?, ?, ?, ?, ?, ?, ?)"))),
          m_aggiorna(db.prepareStatement(QStringLiteral("UPDATE SUPPMAGNETICO SET CAMPO = CAMPO || ? WHERE rowid = ?")))
    {
        m_valori.resize(7);
        m_campo.reserve(kLunghezzaRecord + 1);
    }
    // A new row of a record B, E or F (no agent, payee or sequence): the
    // one in hand is written and the sequence moves on.
    void nuova(const QString &cfd, QStringView campo)
    {
        apri();
        m_cfd.metti(cfd);
        m_cfsCfp = false;
        aggiungiUtf8(m_campo, campo);
    }
    // The same for a row of a record G or H.
    void nuova(const QString &cfd, const QString &cfs, const QString &cfp, const QString &seq, QStringView campo)
    {
        apri();
        m_cfd.metti(cfd);
        m_cfs.metti(cfs);
        m_cfp.metti(cfp);
        m_seq.metti(seq);
        m_cfsCfp = true;
        aggiungiUtf8(m_campo, campo);
    }
    // `n` in 16 digits: the same number over many rows, made once.
    const QString &sedici(std::int64_t n)
    {
        if (n != m_numero || m_sedici.isEmpty()) {
            m_numero = n;
            m_sedici = zeri(n, 16);
        }
        return m_sedici;
    }
    // The number a rigo text stands for: the same rigo over many elements.
    std::int64_t numero(QStringView rigo)
    {
        if (rigo != m_rigo || !m_rigoLetto) {
            m_rigo = rigo.toString();
            m_numeroRigo = numeroRigo(m_rigo);
            m_rigoLetto = true;
        }
        return m_numeroRigo;
    }
    void continua(QStringView testo)
    {
        if (m_inSospeso)
            aggiungiUtf8(m_campo, testo);
        else if (m_ultimoRowid)
            m_aggiorna->execute({testo.toString(), *m_ultimoRowid});
    }
    // Writes the row in hand.
    void scrivi()
    {
        if (!m_inSospeso)
            return;
        if (m_cfsCfp && m_campo.startsWith('H') && m_cfp.testo().startsWith(kStraniero))
            m_stranieri = true;
        venti(m_stato.servizio);
        m_valori[0] = QByteArrayView("");
        m_valori[1] = m_cfd.utf8();
        m_valori[2] = m_cfsCfp ? std::optional(m_cfs.utf8()) : std::nullopt;
        m_valori[3] = m_cfsCfp ? std::optional(m_cfp.utf8()) : std::nullopt;
        m_valori[4] = m_cfsCfp ? std::optional(m_seq.utf8()) : std::nullopt;
        m_valori[5] = QByteArrayView(m_campo);
        m_valori[6] = QByteArrayView(m_servizio);
        m_inserisci->executeUtf8(m_valori);
        m_ultimoRowid = m_inserisci->lastInsertRowid();
        nota(m_campo.at(0), *m_ultimoRowid);
        m_inSospeso = false;
    }
    // The first and last row of each declarant's records of each kind
    // staged by this file, added to those of the disks before.
    void scriviParti(db::Database &db)
    {
        chiudiParte();
        auto metti = db.prepareStatement(
            QStringLiteral("INSERT INTO %1 (CFD, TIPO, PRIMA, ULTIMA) VALUES (?, ?, ?, ?) ON CONFLICT (CFD, TIPO) DO "
                           "UPDATE SET PRIMA = min(PRIMA, excluded.PRIMA), ULTIMA = max(ULTIMA, excluded.ULTIMA)")
                .arg(kParti));
        for (auto it = m_parti.cbegin(); it != m_parti.cend(); ++it)
            metti->execute({it.key().first, QString(QLatin1Char(it.key().second)), it->first, it->second});
        m_parti.clear();
    }

private:
    // The row `rowid` of kind `tipo` of the declarant in hand: a row of the
    // stretch the row before began extends it, with no look-up.
    void nota(char tipo, std::int64_t rowid)
    {
        if (m_parte && m_parte->tipo == tipo && m_parte->cfd == m_cfd.testo()) {
            m_parte->ultima = rowid;
            return;
        }
        chiudiParte();
        m_parte = Parte{m_cfd.testo(), tipo, rowid, rowid};
    }
    void chiudiParte()
    {
        if (!m_parte)
            return;
        const auto chiave = std::pair(m_parte->cfd, m_parte->tipo);
        if (const auto it = m_parti.find(chiave); it != m_parti.end())
            *it = {std::min(it->first, m_parte->prima), std::max(it->second, m_parte->ultima)};
        else
            m_parti.insert(chiave, {m_parte->prima, m_parte->ultima});
        m_parte.reset();
    }
    // The row in hand is written and a new one begins.
    void apri()
    {
        scrivi();
        ++m_stato.servizio;
        m_inSospeso = true;
        m_campo.resize(0);   // clear() would give the buffer back
    }
    // zeri(n, 20) of a sequence number into m_servizio, digit by digit.
    void venti(std::int64_t n)
    {
        if (n < 0) {
            m_servizio = zeri(n, 20).toUtf8();
            return;
        }
        // A 64-bit number has at most 19 digits: it always fits.
        m_servizio.fill('0', 20);
        char *d = m_servizio.data();
        for (int i = 19; n > 0; --i, n /= 10)
            d[i] = char('0' + n % 10);
    }

    StatoLettura &m_stato;
    std::optional<std::int64_t> &m_ultimoRowid;
    bool &m_stranieri;
    std::unique_ptr<db::Statement> m_inserisci, m_aggiorna;
    bool m_inSospeso = false;
    TestoUtf8 m_cfd, m_cfs, m_cfp, m_seq;
    bool m_cfsCfp = false;
    QByteArray m_campo;
    QByteArray m_servizio;
    std::vector<std::optional<QByteArrayView>> m_valori;
    std::int64_t m_numero = 0;
    QString m_sedici;
    QString m_rigo;
    std::int64_t m_numeroRigo = 0;
    bool m_rigoLetto = false;
    struct Parte {
        QString cfd;
        char tipo;
        std::int64_t prima, ultima;
    };
    std::optional<Parte> m_parte;
    QHash<std::pair<QString, char>, std::pair<std::int64_t, std::int64_t>> m_parti;
};

// The payee key of a record G or H from its header: the payee's fiscal
// code, or a "*STRANIERO" key for a blank one. A record that carries on the
// foreign payee of the record before keeps its key; any other gets the next
// "*STRANIERO" number.
void percipienteDellaTesta(StatoLettura &s, const QString &rec, const QString &cfdRecord)
{
    const QString modulo = rec.mid(17, 8);
    // The payee's code in capitals, as the declarant's: the archive's keys
    // compare case by case.
    const QString cfpTesta = codiceFiscaleMaiuscolo(rec.mid(29, 16));
    if (cfdRecord != s.dichiarante) {
        s.dichiarante = cfdRecord;
        s.sostituto = cfdRecord;
    }
    if (tuttoBianco(cfpTesta)) {
        const bool primoContinua = rec.at(kInizioElementi - 1 + 8) == QLatin1Char('+');
        const bool continua = s.percipiente.startsWith(kStraniero) && s.ultimaTestaSenzaPercipiente &&
                              s.ultimoDichiaranteTesta == cfdRecord && (s.ultimoModulo == modulo || primoContinua);
        if (!continua) {
            s.percipiente = kStraniero + zeri(s.contatoreStranieri++, 6);
            // A new payee header opens a certification of its own, also when
            // its first rigo repeats the last one of the payee before: two
            // payees may end with one key once the file is read whole.
            s.rigo.clear();
        }
    } else if (cfpTesta != s.percipiente) {
        s.percipiente = cfpTesta;
    }
    s.ultimoDichiaranteTesta = cfdRecord;
    s.ultimoModulo = modulo;
    s.ultimaTestaSenzaPercipiente = tuttoBianco(cfpTesta);
}

// The certification a data element of a record G or H belongs to, from its
// rigo: in records H each new rigo opens one; in records G the points of
// rigo 001 go with the first, the rows of section 2 of DC four to a
// certification, any other point with the certification its rigo numbers.
void certificazioneDellElemento(Deposito &d, StatoLettura &s, QChar tipo, QStringView el)
{
    const QStringView rigo = el.mid(2, 3).trimmed();
    if (tipo == QLatin1Char('H')) {
        if (rigo != s.rigo) {
            s.rigo = rigo.toString();
            ++s.numeroCertificazione;
        }
        return;
    }
    const QStringView c5 = el.left(5);
    // The quadro's letters and the column: "DC" and "028" give "DC028".
    const std::array<char16_t, 5> qc = {el.at(0).unicode(), el.at(1).unicode(), el.at(5).unicode(), el.at(6).unicode(),
                                        el.at(7).unicode()};
    const QStringView quadroColonna(qc.data(), qsizetype(qc.size()));
    const std::int64_t r = d.numero(rigo);
    if (c5 == u"DA001" || c5 == u"DB001" || c5 == u"DC001" || c5 == u"DD001") {
        s.numeroCertificazione = 1;
    } else if (quadroColonna.compare(u"DC028") >= 0 && quadroColonna.compare(u"DC036") <= 0) {
        // Four rows a certification: a row past the fourth that belongs to
        // the next one opens it, also when the certification's first rows
        // wrote nothing.
        if (r >= 5 && s.numeroCertificazione != (r + 3) / 4)
            ++s.numeroCertificazione;
    } else if (r != s.numeroCertificazione) {
        ++s.numeroCertificazione;
    }
    if (s.rigo != rigo)
        s.rigo = rigo.toString();
}

// The elements of a record G or H: the agent element changes the owner,
// the payee's fiscal-code element opens the payee's first certification,
// a "+" element continues the text before it, any other is a value.
void elementiGH(Deposito &d, StatoLettura &s, QChar tipo, const QString &rec)
{
    BufferCampo buffer;
    QString altro;
    for (int k = 0; k < kMassimoElementi; ++k) {
        const QStringView campo = campoDi(tipo, rec, k, buffer, altro);
        const QStringView el = campo.mid(1);
        if (tuttoBianco(el))
            break;
        const QStringView codice = el.left(8);
        s.tipoUltimoElemento = tipo;
        if (elementoSostituto(tipo, codice)) {
            s.sostituto = codiceFiscaleMaiuscolo(el.mid(8, 16).toString());
            d.nuova(s.dichiarante, s.sostituto, s.percipiente, zeri(numeroRigo(s.rigo), 16), campo);
        } else if (tipo == QLatin1Char('H') && codice == u"AU001001") {
            s.numeroCertificazione = 1;
        } else if (tipo == QLatin1Char('G') && codice == u"DA001001") {
        } else if (el.at(8) == QLatin1Char('+')) {
            d.continua(el.mid(9, 15));
        } else {
            certificazioneDellElemento(d, s, tipo, el);
            d.nuova(s.dichiarante, s.sostituto, s.percipiente, d.sedici(s.numeroCertificazione), campo);
        }
    }
}

// One record into staged rows: record B whole, each element of records E
// and F, the elements of records G and H with their declarant, agent, payee
// and certification.
void mettiRecord(Deposito &d, StatoLettura &s, const QString &rec)
{
    const QChar tipo = rec.at(0).toUpper();
    if (tipo == QLatin1Char('A') || tipo == QLatin1Char('Z'))
        return;
    if (tipo != s.tipo) {
        s.dichiarante.clear();
        s.sostituto.clear();
        s.percipiente.clear();
        s.rigo.clear();
        s.tipo = tipo;
    }
    const QString tipoTesto(tipo);
    // The declarant code is read as upper case, as the file writes it.
    const QString cfdRecord = rec.mid(1, 16).toUpper();
    s.datiCaricati = true;
    if (tipo == QLatin1Char('B')) {
        d.nuova(cfdRecord, QString(tipoTesto + cfdRecord + rec.mid(17)));
        s.tipoUltimoElemento = QChar();
        return;
    }
    if (tipo != QLatin1Char('G') && tipo != QLatin1Char('H')) {
        BufferCampo buffer;
        QString altro;
        for (int k = 0; k < kMassimoElementi; ++k) {
            const QStringView campo = campoDi(tipo, rec, k, buffer, altro);
            if (tuttoBianco(campo.mid(1)))
                break;
            d.nuova(cfdRecord, campo);
        }
        s.tipoUltimoElemento = QChar();
        return;
    }
    percipienteDellaTesta(s, rec, cfdRecord);
    elementiGH(d, s, tipo, rec);
}

} // namespace

void Caricamento::rifiuta()
{
    m_db.execute(QStringLiteral("DELETE FROM SUPPMAGNETICO"));
    m_db.execute(QStringLiteral("DELETE FROM %1").arg(kParti));
    m_stato.datiCaricati = false;
    m_stranieri = false;
    m_avvisi.clear();
    m_messaDaParte.clear();
}

std::optional<GuastoFile> Caricamento::caricaFile(const QString &percorso)
{
    // The file is read once, each record staged as soon as its checks pass,
    // in one transaction that a fault rolls back: what is staged is what was
    // checked, even of a file replaced while it is read.
    const StatoLettura prima = m_stato;
    const std::optional<std::int64_t> ultimoPrima = m_ultimoRowid;
    const bool stranieriPrima = m_stranieri;
    std::optional<GuastoFile> guasto;
    {
        db::Transaction t(m_db);
        Deposito deposito(m_db, m_stato, m_ultimoRowid, m_stranieri);
        DichiarantiLetti letti;
        // The records of a declaration begun on a disk not read are not
        // staged: they come first on the disk, until another declarant's,
        // and on the disks after as long as it goes on.
        QString continuata = m_messaDaParte;
        bool inContinuata = true;
        guasto = controlla(
            percorso, prima, &letti, nullptr, nullptr, nullptr,
            [&](QByteArrayView record, std::int64_t n, std::int64_t totale) {
                if (avanzamento)
                    avanzamento(n, totale);
                const QChar tipo = tipoDi(record);
                if (inContinuata && tipo != QLatin1Char('A') && tipo != QLatin1Char('Z')) {
                    inContinuata = !continuata.isEmpty() &&
                                   trimBlanks(decodificaWin1252(record.sliced(1, 16)).toUpper()) == continuata;
                    if (inContinuata)
                        return;
                }
                mettiRecord(deposito, m_stato, decodificaWin1252(QByteArrayView(record.constData(), kLunghezzaRecord)));
            },
            &continuata);
        if (!guasto && continuata != m_messaDaParte)
            m_avvisi << QStringLiteral("La dichiarazione del dichiarante %1 continua dal disco precedente: leggere prima "
                                       "quel disco. Le altre dichiarazioni del file %2 sono state lette.")
                            .arg(continuata, QFileInfo(percorso).fileName());
        if (!guasto) {
            m_messaDaParte = inContinuata ? continuata : QString();
            deposito.scrivi();
            deposito.scriviParti(m_db);
            if (m_stranieri)
                numeraStranieri(m_db, m_stato);
            m_stato.dichiaranti = std::move(letti);
            t.commit();
        }
    }
    if (guasto) {
        // Nothing of a refused reload stays staged.
        m_stato = prima;
        m_ultimoRowid = ultimoPrima;
        m_stranieri = stranieriPrima;
        rifiuta();
        return guasto;
    }
    return std::nullopt;
}

} // namespace kv::ricarica
