#include "fornitori.h"

#include "shared/tabellecodici.h"
#include "shared/controllovalori.h"
#include "shared/modulo.h"
#include "shared/province.h"
#include "shared/numbers.h"

#include <algorithm>

namespace kv {

namespace {

const QString kCR = QStringLiteral("\r");
const QString kGiaPresente = QStringLiteral("Attenzione !!! Anagrafica fornitore gia' presente.");
const QString kNonTrovato =
    QStringLiteral("Attenzione !!! Anagrafica fornitore non trovata: i dati non sono stati memorizzati.");

QString codiceChiave(const QString &codice)
{
    return padLeftZeros(codice, 3);
}

} // namespace

const QString GestioneFornitori::kRigaInserimento =
    QStringLiteral("---------- INSERIMENTO NUOVA ANAGRAFICA FORNITORE ----------");

GestioneFornitori::GestioneFornitori(Archivio &archivio, Messages &messaggi, QString titolo)
    : m_archivio(archivio), m_messaggi(messaggi), m_titolo(std::move(titolo))
{
}

// ---- the kinds of sender ----------------------------------------------------------

const std::vector<GruppoFornitore> &GestioneFornitori::gruppi()
{
    static const std::vector<GruppoFornitore> g = {
        {TipoFornitore::PersonaFisica, forn::Cognome, forn::CapResidenza, QStringLiteral("Persona fisica"),
         {forn::ProvNascita, forn::ProvResidenza}, {0, 1}},
        {TipoFornitore::PersonaGiuridica, forn::Denominazione, forn::CapDomicilio, QStringLiteral("Persona giuridica"),
         {forn::ProvSede, forn::ProvDomicilio}, {2, 3}},
        {TipoFornitore::Caf, forn::ComuneCaf, forn::CapCaf, QStringLiteral("CAF"), {forn::ProvCaf}, {4}},
    };
    return g;
}

const GruppoFornitore *GestioneFornitori::gruppo(TipoFornitore tipo)
{
    for (const GruppoFornitore &g : gruppi())
        if (g.tipo == tipo)
            return &g;
    return nullptr;
}

TipoFornitore GestioneFornitori::tipoDellaCasella(int n)
{
    for (const GruppoFornitore &g : gruppi())
        if (n >= g.primo && n <= g.ultimo)
            return g.tipo;
    return TipoFornitore::Nessuno;
}

TipoFornitore GestioneFornitori::tipoDaCampo(const QString &forn1)
{
    const QString t = trimBlanks(forn1);
    if (t == QLatin1String("1"))
        return TipoFornitore::PersonaFisica;
    if (t == QLatin1String("2"))
        return TipoFornitore::PersonaGiuridica;
    if (t == QLatin1String("3"))
        return TipoFornitore::Caf;
    return TipoFornitore::Nessuno;
}

QString GestioneFornitori::campoDaTipo(TipoFornitore tipo)
{
    return tipo == TipoFornitore::Nessuno ? QString() : QString::number(int(tipo));
}

// ---- tables -------------------------------------------------------------------------

void GestioneFornitori::APRITAB()
{
    Archivio &a = m_archivio;
    a.apriTabella(a.RS_ANAFORNMAGNETICO, QStringLiteral("ANAFORNMAGNETICO"));
    a.apriTabella(a.RS_TABMIN_PROV, QStringLiteral("TABMIN_PROV"));
}

void GestioneFornitori::CHIUDITAB()
{
    Archivio &a = m_archivio;
    chiudiTabelle({&a.RS_ANAFORNMAGNETICO, &a.RS_TABMIN_PROV});
}

db::Recordset &GestioneFornitori::rsFornitori()
{
    return tabellaAperta(m_archivio.RS_ANAFORNMAGNETICO, QStringLiteral("ANAFORNMAGNETICO"));
}

// ---- the list -----------------------------------------------------------------------

QString GestioneFornitori::rigaLista(const QString &codice, TipoFornitore tipo, const TestiCampi &t)
{
    const QString c = (codice + QStringLiteral("   ")).left(3);
    const QChar b = QLatin1Char(' ');
    switch (tipo) {
    case TipoFornitore::PersonaFisica:
        return c + b + trimBlanks(testoDi(t, forn::Cognome)) + b + trimBlanks(testoDi(t, forn::Nome));
    case TipoFornitore::PersonaGiuridica:
        return c + b + trimBlanks(testoDi(t, forn::Denominazione));
    case TipoFornitore::Caf:
        return c + QStringLiteral(" Caf sede di ") + trimBlanks(testoDi(t, forn::ComuneCaf)) + b
               + trimBlanks(testoDi(t, forn::IndirizzoCaf));
    case TipoFornitore::Nessuno:
        break;
    }
    return QString();
}

QString GestioneFornitori::codiceDaRiga(const QString &riga)
{
    return riga.left(3);
}

QStringList GestioneFornitori::LISTAFORNITORI()
{
    QStringList righe{kRigaInserimento};
    auto q = db().openQuery(QStringLiteral("SELECT * FROM ANAFORNMAGNETICO ORDER BY CODFORNITORE"));
    for (q->moveFirst(); !q->eof(); q->moveNext()) {
        const SchedaFornitore s = scheda(q->text(QStringLiteral("CODFORNITORE")), q->text(QStringLiteral("FORN_1")),
                                         [&q](const QString &f) { return q->field(f); });
        const QString riga = rigaLista(s.codice, s.tipo, s.testi);
        if (!riga.isEmpty())
            righe << riga;
    }
    // The list keeps its lines sorted by their text, as a sorted list box
    // does; the insertion line sorts first.
    std::stable_sort(righe.begin(), righe.end(),
                     [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
    return righe;
}

// ---- one sender ---------------------------------------------------------------------

bool GestioneFornitori::cerca(const QString &codice)
{
    return rsFornitori().seek({codiceChiave(codice)});
}

SchedaFornitore GestioneFornitori::scheda(const QString &codice, const QString &forn1, const Catalogo::Lettore &leggi)
{
    SchedaFornitore s;
    s.codice = codice;
    s.tipo = tipoDaCampo(forn1);
    const Catalogo &cat = catalogoFornitori();
    s.testi = cat.carica(leggi);
    for (const Campo &c : cat.campi()) {
        QString &t = s.testi[c.numero];
        if (casellaCap(c.numero))
            t = padLeftZeros(t, 5);
        else if (c.forma != Forma::Data)
            t = trimBlanks(t);
    }
    s.testata = testata(codice, s.tipo, s.testi);
    return s;
}

SchedaFornitore GestioneFornitori::CARICADATI()
{
    const db::Recordset &rs = *m_archivio.RS_ANAFORNMAGNETICO;
    m_rowidMostrato = rs.rowid();
    m_rigaMostrata = rs.currentRow();
    return scheda(rs.text(QStringLiteral("CODFORNITORE")), rs.text(QStringLiteral("FORN_1")),
                  [&rs](const QString &f) { return rs.field(f); });
}

QString GestioneFornitori::testata(const QString &codice, TipoFornitore tipo, const TestiCampi &t)
{
    const QString testa = QLatin1Char(' ') + codice;
    switch (tipo) {
    case TipoFornitore::PersonaFisica:
        return testa + QLatin1Char(' ') + trimBlanks(testoDi(t, forn::Cognome)) + QLatin1Char(' ')
               + trimBlanks(testoDi(t, forn::Nome));
    case TipoFornitore::PersonaGiuridica:
        return testa + QLatin1Char(' ') + trimBlanks(testoDi(t, forn::Denominazione));
    case TipoFornitore::Caf:
        return testa + QStringLiteral(" Caf sede di ") + trimBlanks(testoDi(t, forn::ComuneCaf));
    case TipoFornitore::Nessuno:
        break;
    }
    // A row of no known kind names no one; the code alone, rather than the
    // name of the sender shown before it.
    return testa;
}

TestiCampi GestioneFornitori::pulito()
{
    TestiCampi t;
    for (const Campo &c : catalogoFornitori().campi())
        t[c.numero] = casellaCap(c.numero) ? QStringLiteral("00000") : testoPulito(c);
    return t;
}

SpostamentoFornitore GestioneFornitori::sposta(VersoFornitore verso, const QString &corrente)
{
    auto &rs = rsFornitori();
    const bool avanti = verso == VersoFornitore::Successivo;
    const QString chiave = codiceChiave(corrente);
    auto codiceRiga = [&] { return codiceChiave(rs.text(QStringLiteral("CODFORNITORE"))); };
    SpostamentoFornitore e;
    if (!spostaAlVicino(rs, cerca(chiave), avanti, chiave, codiceRiga)) {
        m_messaggi.info(avanti ? QStringLiteral("Ultima Anagrafica") : QStringLiteral("Prima Anagrafica"), m_titolo);
        e.limite = true;
        e.trovato = cerca(chiave);
        e.codice = chiave;
        return e;
    }
    e.codice = rs.text(QStringLiteral("CODFORNITORE"));
    e.trovato = true;
    return e;
}

// ---- checks -----------------------------------------------------------------------------

void GestioneFornitori::segnalaErrore(const Segnala &segnala, int casella, const QString &messaggio)
{
    if (segnala)
        segnala(casella);
    m_messaggi.info(messaggio, m_titolo);
}

bool GestioneFornitori::provinciaValida(const QString &testo)
{
    return !vuoto(testo) && codiciDelleTabelle(m_archivio).ammesso(TabellaCodici::Province, testo);
}

bool GestioneFornitori::dataNascitaErrata(const QString &testo)
{
    return dataErrata(testo);
}

int GestioneFornitori::CONTROLLOCAMPI(const TestiCampi &testi, TipoFornitore tipo, const Segnala &segnala)
{
    auto t = [&testi](int n) { return testoDi(testi, n); };
    auto fallisce = [&](int casella, const QString &messaggio) {
        segnalaErrore(segnala, casella, messaggio);
        return 1;
    };

    if (vuoto(t(forn::CodiceFiscale)))
        return fallisce(forn::CodiceFiscale, QStringLiteral("Inserire codice fiscale"));

    // The group of the kind chosen must be complete.
    if (const GruppoFornitore *g = gruppo(tipo)) {
        for (int n = g->primo; n <= g->ultimo; ++n) {
            const bool manca = n == forn::DataNascita ? !dataValida(t(n)) : casellaCap(n) ? valoreZero(t(n)) : vuoto(t(n));
            if (manca)
                return fallisce(n, catalogoFornitori()[n].etichetta + QStringLiteral(" - Dato obbligatorio"));
        }
    }

    // A formally wrong code may be kept on the user's Yes; the box stays marked.
    const EsitoCodice esito = controllaCodice(t(forn::CodiceFiscale), QString(), m_messaggi, m_titolo, [&] {
        if (segnala)
            segnala(forn::CodiceFiscale);
    });
    if (esito == EsitoCodice::Rifiutato)
        return 1;

    // Provinces: looked up only in the boxes in use.
    for (int n : {forn::ProvNascita, forn::ProvResidenza, forn::ProvSede, forn::ProvDomicilio, forn::ProvCaf}) {
        if (tipo == TipoFornitore::Nessuno || tipoDellaCasella(n) != tipo || vuoto(t(n)))
            continue;
        if (!provinciaValida(t(n)))
            return fallisce(n, QStringLiteral("Provincia non valida"));
    }
    // Last, the one check every box of the form passes before a store: the
    // value kept is one the submission file takes.
    if (const auto r = casellaRifiutata(catalogoFornitori(), testi, [&](int n) {
            return tipoDellaCasella(n) == TipoFornitore::Nessuno || tipoDellaCasella(n) == tipo;
        }))
        return fallisce(r->numero, r->messaggio);
    return 0;
}

// ---- store --------------------------------------------------------------------------------

void GestioneFornitori::svuotaAltriGruppi(TestiCampi &testi, TipoFornitore tipo)
{
    if (tipo == TipoFornitore::Nessuno)
        return;
    const TestiCampi vuoti = pulito();
    for (const GruppoFornitore &g : gruppi()) {
        if (g.tipo == tipo)
            continue;
        for (int n = g.primo; n <= g.ultimo; ++n)
            testi[n] = vuoti.at(n);
    }
}

MemorizzazioneFornitore GestioneFornitori::memorizza(const QString &corrente, TestiCampi testi, TipoFornitore tipo,
                                                     bool nuovo)
{
    const Catalogo &cat = catalogoFornitori();
    const QString chiave = codiceChiave(corrente);
    svuotaAltriGruppi(testi, tipo);
    for (const Campo &c : cat.campi())
        if (c.forma == Forma::Testo && testi.count(c.numero))
            testi[c.numero] = trimBlanks(testi[c.numero]);

    auto &rs = rsFornitori();
    bool giaPresente = false;
    bool sparito = false;
    {
        db::Transaction tr(db());
        try {
            if (rs.seek({chiave})) {
                // A new code was free when it was accepted; a row under it now
                // is another workstation's sender, which must not be overwritten.
                giaPresente = nuovo;
                if (!giaPresente && m_rowidMostrato == rs.rowid())
                    rs.edit(m_rigaMostrata);
                else if (!giaPresente)
                    rs.edit();
            } else if (!nuovo) {
                // Deleted by another workstation since it was shown: only
                // the first store of an insertion adds a row.
                sparito = true;
            } else {
                rs.addNew();
                rs.setField(QStringLiteral("CODFORNITORE"), chiave);
            }
            if (!giaPresente && !sparito) {
                if (tipo != TipoFornitore::Nessuno)
                    rs.setField(QStringLiteral("FORN_1"), campoDaTipo(tipo));
                cat.memorizza(testi, rs);
                rs.update();
            }
        } catch (const db::DbError &e) {
            rs.cancelUpdate();
            if (e.code() == db::ErrDataChanged && rs.hasCurrent()) {
                m_rowidMostrato = rs.rowid();
                m_rigaMostrata = rs.currentRow();
            }
            throw;
        } catch (...) {
            rs.cancelUpdate();
            throw;
        }
        if (!giaPresente && !sparito)
            tr.commit();
    }
    MemorizzazioneFornitore e;
    if (giaPresente) {
        m_messaggi.critical(kGiaPresente, m_titolo);
        return e;
    }
    if (sparito) {
        m_messaggi.critical(kNonTrovato, m_titolo);
        return e;
    }
    e.memorizzato = true;
    if (cerca(chiave)) {
        e.ritrovato = true;
        e.scheda = CARICADATI();
        return e;
    }
    // Deleted by another workstation in between: the screen keeps the code
    // and shows what was stored.
    e.scheda = scheda(chiave, campoDaTipo(tipo), [&](const QString &f) -> db::Value {
        for (const Campo &c : cat.campi())
            if (c.nome == f)
                return perArchivio(c, testi[c.numero]);
        return db::Value();
    });
    return e;
}

// ---- insertion ----------------------------------------------------------------------------

InserimentoFornitore GestioneFornitori::confermaInserimento(const QString &testoCodice)
{
    InserimentoFornitore e;
    e.codice = codiceChiave(testoCodice);
    if (valoreZero(trimBlanks(testoCodice))) {
        m_messaggi.info(QStringLiteral("Inserire ") + QStringLiteral("Codice fornitore"), m_titolo);
        return e;
    }
    if (cerca(e.codice)) {
        m_messaggi.critical(kGiaPresente, m_titolo);
        return e;
    }
    e.confermato = true;
    return e;
}

// ---- deletion -----------------------------------------------------------------------------

bool GestioneFornitori::confermaCancellazione(const QString &riga)
{
    const QString prima = trimBlanks(riga) + kCR + kCR + QStringLiteral("Vuoi cancellare il fornitore selezionato ?") + kCR + kCR;
    return confermaDueVolte(m_messaggi, m_titolo, prima,
                            QStringLiteral("Il fornitore selezionato sara' definitivamente cancellato") + kCR + kCR
                                + QStringLiteral("Proseguo ???"));
}

bool GestioneFornitori::CANCELLAFORNITORE(const QString &codice)
{
    db::Transaction tr(db());
    if (!cerca(codice))
        return false;
    rsFornitori().deleteCurrent();
    tr.commit();
    return true;
}

// ---- provinces ----------------------------------------------------------------------------

const ListaProvince &GestioneFornitori::listaProvince(int indice)
{
    static const ListaProvince liste[5] = {
        {forn::ProvNascita, 7950, 2340},
        {forn::ProvResidenza, 1800, 3030},
        {forn::ProvSede, 1800, 4770},
        {forn::ProvDomicilio, 1800, 2640},
        {forn::ProvCaf, 1800, 3720},
    };
    return liste[qBound(0, indice, 4)];
}

QStringList GestioneFornitori::righeProvince()
{
    return kv::righeProvince(m_archivio.RS_TABMIN_PROV);
}

} // namespace kv
