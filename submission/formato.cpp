#include "formato.h"

#include "codificatore.h"
#include "shared/controllovalori.h"
#include "shared/fiscal.h"
#include "shared/numbers.h"
#include "platform/win1252.h"

#include <algorithm>

namespace kv::invio {

namespace {

// Record A under construction, written by 1-based position and width in
// a buffer of the record's width, blanks and its closing byte: each value
// goes in at its slice as its Windows-1252 bytes, as the file holds it.
class Posizioni {
public:
    Posizioni()
        : m_record(tracciatofile::kLunghezzaRecord, ' ')
    {
        m_record[tracciatofile::kLunghezzaRecord - 1] = tracciatofile::kChiusura;
    }
    void testo(int posizione, int larghezza, const QString &valore)
    {
        metti(posizione, larghezza, trimBlanks(valore));
    }
    void zeri(int posizione, int larghezza, const QString &valore)
    {
        const QString t = trimBlanks(valore);
        if (!t.isEmpty() && !soloCifre(QStringView(t), larghezza))
            throw ErroreCodifica(ErrTipoNonCorrispondente,
                                 QStringLiteral("Tipo non corrispondente"),
                                 QStringLiteral("record A posizione %1").arg(posizione));
        metti(posizione, larghezza, padLeftZeros(t, larghezza));
    }
    // The slice blanked, then the value left-aligned in it, cut to its width.
    void metti(int posizione, int larghezza, const QString &valore)
    {
        const QString cut = valore.left(larghezza);
        const QByteArray byte = codificaWin1252(testoPerFile(cut, QStringLiteral("record A"))).value_or(QByteArray());
        char *d = m_record.data() + (posizione - 1);
        std::fill_n(d, larghezza, ' ');
        std::copy_n(byte.constData(), std::min<qsizetype>(byte.size(), larghezza), d);
    }
    const QByteArray &record() const { return m_record; }

private:
    QByteArray m_record;
};

Posizioni modelloRecordA(const QString &tipoFornitore)
{
    using namespace tracciatofile;
    Posizioni p;
    p.metti(kTipo.da, kTipo.lunghezza, QStringLiteral("A"));
    p.metti(kCodiceFornituraA.da, kCodiceFornituraA.lunghezza, kCodiceFornitura);
    p.metti(kTipoFornitoreA.da, kTipoFornitoreA.lunghezza, padLeftZeros(tipoFornitore, kTipoFornitoreA.lunghezza));
    // The dates, postcodes and the two reserved counts are zeros when empty.
    const auto zeri = [&p](Posizione q) { p.metti(q.da, q.lunghezza, QString(q.lunghezza, QLatin1Char('0'))); };
    zeri(kNascitaA);
    for (Posizione q : kCapA)
        zeri(q);
    for (Posizione q : kRiservatiA)
        zeri(q);
    return p;
}

// Record A as a faulty writer would leave it (tests only): a record the
// hook empties stays as written.
QByteArray guastoDiProva(const QByteArray &record)
{
    if (!Codificatore::provaGuastoRecord)
        return record;
    QString guasto = decodificaWin1252(record);
    Codificatore::provaGuastoRecord(guasto);
    if (guasto.isEmpty())
        return record;
    return codificaWin1252(testoPerFile(guasto, QStringLiteral("record A"))).value_or(QByteArray());
}

} // namespace

void ContatoriRecord::conta(QChar tipo)
{
    switch (tipo.unicode()) {
    case 'B': ++B; break;
    case 'E': ++E; break;
    case 'F': ++F; break;
    case 'G': ++G; break;
    case 'H': ++H; break;
    default: break;
    }
}

QByteArray SCRIVI_RECORD_A(db::Database &db, const MittenteInvio &m, CodiciDelleTabelle &codici,
                           std::vector<QString> *tagli)
{
    Posizioni p = modelloRecordA(m.TipoFornitore);
    if (m.FlagEsportazione != 0)
        return guastoDiProva(p.record());

    if (!readLeadingNumber(m.codiceFornitore).isZero()) {
        auto f = db.openQuery(QStringLiteral("SELECT * FROM ANAFORNMAGNETICO WHERE CODFORNITORE = ?1"),
                              {companyCode(m.codiceFornitore)});
        if (!f->eof()) {
            // Every field is checked by its kind, as its box on the senders'
            // screen takes it, and the provinces against their table, before
            // it is written: a date that is none or a postcode with letters
            // never goes out.
            auto c = [&](const QString &nome) {
                const db::Value v = f->field(nome);
                controllaValore(nome, v, [&] { return QStringLiteral("record A campo %1").arg(nome); }, &codici);
                return v.toText();
            };
            const auto n = [](int k) { return QStringLiteral("FORN_%1").arg(k); };
            const QString cf = trimBlanks(c(n(25)));
            if (const std::optional<QString> motivo = motivoFormaCodiceFiscale(cf))
                throw ErroreCodifica(ErrValoreNonAmmesso,
                                     QStringLiteral("Il valore '%1' del campo FORN_25 %2").arg(cf, *motivo),
                                     QStringLiteral("record A campo FORN_25"));
            p.testo(tracciatofile::kCodiceFiscaleA.da, tracciatofile::kCodiceFiscaleA.lunghezza, cf);
            const QString tipo = trimBlanks(c(n(1)));
            // The texts of the sender's type, from the record's one layout,
            // cleaned as the file carries them and cut to their slices; a
            // cut is listed.
            for (const tracciatofile::TestoA &t : tracciatofile::kTestiA)
                if (tipo == QLatin1Char(t.tipoFornitore)) {
                    const QString nome = QString::fromLatin1(t.campo);
                    const QString testo = trimBlanks(testoPulito(c(nome)));
                    if (testo.size() > t.posizione.lunghezza && tagli)
                        tagli->push_back(QStringLiteral("Mittente, %1 (record A posizione %2): \"%3\" troncato a %4 "
                                                        "caratteri")
                                             .arg(nome)
                                             .arg(t.posizione.da)
                                             .arg(testo)
                                             .arg(t.posizione.lunghezza));
                    p.testo(t.posizione.da, t.posizione.lunghezza, testo);
                }
            if (tipo == QLatin1String("1")) {
                const QString sesso = trimBlanks(c(n(4))).toUpper();
                if (!sesso.isEmpty() && sesso != QLatin1String("M") && sesso != QLatin1String("F"))
                    throw ErroreCodifica(ErrValoreNonAmmesso,
                                         QStringLiteral("Il valore '%1' del campo FORN_4 non e' un sesso (M o F)")
                                             .arg(trimBlanks(c(n(4)))),
                                         QStringLiteral("record A campo FORN_4"));
                p.testo(tracciatofile::kSessoA.da, tracciatofile::kSessoA.lunghezza, sesso);
                const QString nascita = c(n(5));
                const QString data = trimBlanks(nascita);
                if (!data.isEmpty() && data != QLatin1String("00000000") && !dataArchivioValida(data))
                    throw ErroreCodifica(ErrValoreNonAmmesso,
                                         QStringLiteral("Il valore '%1' del campo FORN_5 non e' una data").arg(trimBlanks(nascita)),
                                         QStringLiteral("record A campo FORN_5"));
                p.metti(tracciatofile::kNascitaA.da, tracciatofile::kNascitaA.lunghezza, padLeftZeros(nascita.mid(6, 2), 2) + padLeftZeros(nascita.mid(4, 2), 2) +
                                   padLeftZeros(nascita.mid(0, 4), 4));
                p.zeri(tracciatofile::kCapA[0].da, tracciatofile::kCapA[0].lunghezza, c(n(11)));
            } else if (tipo == QLatin1String("2")) {
                p.zeri(tracciatofile::kCapA[1].da, tracciatofile::kCapA[1].lunghezza, c(n(16)));
                p.zeri(tracciatofile::kCapA[2].da, tracciatofile::kCapA[2].lunghezza, c(n(20)));
            } else if (tipo == QLatin1String("3")) {
                p.zeri(tracciatofile::kCapA[3].da, tracciatofile::kCapA[3].lunghezza, c(n(24)));
            }
        } else {
            // Gone since the screen showed it: never a record A without the
            // sender's code and name.
            throw AssenteInArchivio(AssenteInArchivio::Fornitore,
                                    QStringLiteral("ATTENZIONE !!! Fornitore %1 non trovato in archivio")
                                            .arg(companyCode(m.codiceFornitore)) +
                                        QStringLiteral("\r(cancellato o modificato da un'altra postazione)") +
                                        QStringLiteral("\r\rNessun file generato: selezionare di nuovo il fornitore"));
        }
    }
    if (!readLeadingNumber(m.codiceAzienda).isZero()) {
        auto f = db.openQuery(QStringLiteral("SELECT CFD FROM FRONTESPIZIO WHERE CODAZI = ?1 AND CFD = ?2"),
                              {companyCode(m.codiceAzienda), fiscalKey(m.cfAzienda)});
        if (f->eof())
            throw AssenteInArchivio(AssenteInArchivio::AziendaPresentatrice,
                                    QStringLiteral("ATTENZIONE !!! Azienda presentatrice %1 %2 non trovata in archivio")
                                            .arg(companyCode(m.codiceAzienda), trimBlanks(m.cfAzienda)) +
                                        QStringLiteral("\r(cancellata o con codice fiscale cambiato da un'altra postazione)") +
                                        QStringLiteral("\r\rNessun file generato: selezionare di nuovo l'azienda presentatrice"));
        // The presenting company's code, as the sender's, has the form of a
        // fiscal code.
        const QString cfd = trimBlanks(f->text(QStringLiteral("CFD")));
        if (const std::optional<QString> motivo = motivoFormaCodiceFiscale(cfd))
            throw ErroreCodifica(ErrValoreNonAmmesso,
                                 QStringLiteral("Il codice fiscale '%1' dell'azienda presentatrice %2 %3")
                                     .arg(cfd, companyCode(m.codiceAzienda), *motivo),
                                 QStringLiteral("record A campo CFD"));
        p.testo(tracciatofile::kCodiceFiscaleA.da, tracciatofile::kCodiceFiscaleA.lunghezza, f->text(QStringLiteral("CFD")));
    }
    // The record the run writes, cuts gathered or not: the file gets it as
    // it stands here.
    return guastoDiProva(p.record());
}

QByteArray SCRIVI_RECORD_Z(const ContatoriRecord &c)
{
    using namespace tracciatofile;
    QByteArray t(kLunghezzaRecord, ' ');
    t[kLunghezzaRecord - 1] = kChiusura;
    t[kTipo.indice()] = 'Z';
    // In the order of kTipiContati.
    const std::int64_t conteggi[kNumeroConteggi] = {c.B, c.E, c.F, c.G, c.H};
    for (int k = 0; k < kNumeroConteggi; ++k)
        t.replace(conteggioZ(k).indice(), conteggioZ(k).lunghezza,
                  padLeftZeros(QString::number(conteggi[k]), conteggioZ(k).lunghezza).toLatin1());
    return t;
}

} // namespace kv::invio
