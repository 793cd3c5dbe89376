#include "importazione.h"
#include "caselle.h"
#include "platform/oserrors.h"

#include "shared/archivio.h"
#include "shared/codiciinminuscolo.h"
#include "shared/conteggi.h"
#include "shared/numbers.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace kv::import {

QString testoStato(StatoPasso s)
{
    switch (s) {
    case StatoPasso::DaEseguire:
        return QStringLiteral("Da Eseguire");
    case StatoPasso::Eseguita:
        return QStringLiteral("Eseguita");
    case StatoPasso::NonEseguita:
        return QStringLiteral("Non eseguita");
    case StatoPasso::NonEseguitaFronte:
        return QStringLiteral("Non Eseguita");
    }
    return QString();
}

bool statoVerde(StatoPasso s)
{
    return s == StatoPasso::Eseguita;
}

const std::array<QString, kPassi> &titoliPassi()
{
    static const std::array<QString, kPassi> t{
        QStringLiteral(" Acquisizione FRONTESPIZIO"),
        QStringLiteral(" Acquisizione SOSTITUTI (anagrafiche di ditte da operazione straordinarie e successioni)"),
        QStringLiteral(" Acquisizione PERCETTORI Lav.dipendente/Assimilati/Assistenza fiscale"),
        QStringLiteral(" Acquisizione PERCETTORI Lav.autonomo/Provvigioni/Redditi diversi"),
        QStringLiteral(" Acquisizione QUADRO Certificazioni Lavoro dipendente/Assimilati/Assistenza fiscale"),
        QStringLiteral(" Acquisizione QUADRO Certificazioni Lavoro autonomo/Provvigioni/Redditi diversi"),
        QStringLiteral(" Acquisizione QUADRO ST Ritenute operate,trattenute per assistenza fiscale e imposta sostitutiva"),
    };
    return t;
}

QString messaggioFilesMancanti()
{
    const QString due = QStringLiteral("\r\r");
    return QStringLiteral("I files di export 770/2003 Semplificato, creati dalla procedura Paghe non esistono.") + due +
           QStringLiteral("Le possibili cause possono essere le seguenti :") + due +
           QStringLiteral("1. L'acquisizione dei files di export 770/2003 e' gia' stata  effettuata. ") + due +
           QStringLiteral("2. Non e'stata eseguita l'esportazione dati per mod.770/2003 Sempl. da Paghe.");
}

namespace {

// Where the run stands, for the message of a failure.
struct Posizione {
    int passo = -1;
    QString file;
    int record = 0;
    QString tabella;
    QString campo;   // the field a refused row was refused for, with its positions
};

// The field of a row the archive refuses, found as the archive judges a
// value: a text longer than its field, or a text in a numeric field that
// reads as no number. Empty when no value is at fault (a trigger, a key).
QString campoRifiutato(db::Database &db, const QString &tabella, const QStringList &colonne, const db::Params &v,
                       const Tracciato &t)
{
    const db::TableInfo &info = db.tableInfo(tabella);
    for (qsizetype i = 0; i < colonne.size() && size_t(i) < v.size(); ++i) {
        const int k = info.columnIndex(colonne[i]);
        if (k < 0 || v[size_t(i)].isNull())
            continue;
        const db::Column &c = info.columns[size_t(k)];
        const bool rifiutato = c.isText ? (c.width > 0 && v[size_t(i)].toText().size() > c.width)
                                        : (v[size_t(i)].isText() && !italianNumber(v[size_t(i)].toText()));
        if (!rifiutato)
            continue;
        const Campo *f = campo(t, colonne[i].toLatin1().constData());
        if (f && f->posizione > 0)
            return QStringLiteral("campo %1 (posizioni %2-%3)").arg(colonne[i]).arg(f->posizione).arg(f->posizione + f->lunghezza - 1);
        return QStringLiteral("campo %1").arg(colonne[i]);
    }
    return QString();
}

// The archive columns a layout writes, and the values of one record in the
// same order; `escluse` leaves out the key fields named.
QStringList colonne(const Tracciato &t, std::initializer_list<const char *> escluse = {})
{
    QStringList c;
    for (const Campo &f : t.campi) {
        bool fuori = false;
        for (const char *e : escluse)
            fuori = fuori || std::strcmp(e, f.nome) == 0;
        if (!fuori)
            c << QString::fromLatin1(f.nome);
    }
    return c;
}

// How a step turns the records of a layout into the values of a row, the
// key fields named in `escluse` left out: made once a step, so that a
// record costs the work of the fields that hold something. The check passed
// every field; one that fails now was changed in the file since, and is not
// stored as nothing. A record whose bytes are those the check passed
// (LettoreRecord::giaControllato) has its values not checked again.
class Riga {
public:
    explicit Riga(const Tracciato &t, std::initializer_list<const char *> escluse = {})
        : m_t(t), m_caselle(caselleDi(t)), m_dalByte(size_t(t.lunghezza), -1)
    {
        // A blank record gives each field what a blank piece gives: the
        // values every record starts from, and the fields checked blank.
        const QString blanchi(t.lunghezza, QLatin1Char(' '));
        for (size_t k = 0; k < t.campi.size(); ++k) {
            const Campo &f = t.campi[k];
            bool fuori = false;
            for (const char *e : escluse)
                fuori = fuori || std::strcmp(e, f.nome) == 0;
            m_posto.push_back(fuori ? -1 : int(m_vuoti.size()));
            m_motivi.emplace_back();
            if (fuori)
                continue;
            ErroreCampo errore;
            m_vuoti.push_back(taglia(blanchi, f, &errore));
            if (f.posizione == 0)
                continue;
            for (int p = f.posizione - 1; p < f.posizione - 1 + f.lunghezza && p < t.lunghezza; ++p)
                m_dalByte[size_t(p)] = int(k);
            if (errore.motivo.isEmpty())
                ammessoValore(k, m_vuoti.back(), &errore);
            if (!errore.motivo.isEmpty()) {
                m_motivi.back() = errore.motivo;
                m_rifiutatiVuoti.push_back(int(k));
            }
        }
    }

    // The values of the current record of `lettore`, appended to `v`: the
    // steps keep one vector a table, so that a record costs no allocation
    // of its own.
    void aggiungi(db::Params &v, LettoreRecord &lettore)
    {
        const size_t base = v.size();
        v.insert(v.end(), m_vuoti.begin(), m_vuoti.end());
        const bool controllato = lettore.giaControllato();
        m_campi.clear();
        lettore.campiNonVuoti(m_dalByte, m_campi);
        if (!controllato)
            m_campi.insert(m_campi.end(), m_rifiutatiVuoti.begin(), m_rifiutatiVuoti.end());
        // The first field in the layout's order that fails names itself.
        if (!std::is_sorted(m_campi.begin(), m_campi.end())) {
            std::sort(m_campi.begin(), m_campi.end());
            m_campi.erase(std::unique(m_campi.begin(), m_campi.end()), m_campi.end());
        }
        if (m_campi.empty())
            return;
        const QString &r = lettore.record();
        for (const int k : m_campi) {
            const int posto = m_posto[size_t(k)];
            if (posto < 0)
                continue;
            const Campo &f = m_t.campi[size_t(k)];
            db::Value &valore = v[base + size_t(posto)];
            ErroreCampo errore;
            if (lettore.vuoto(f)) {
                // Its value is the blank one already there.
                if (!controllato)
                    errore.motivo = m_motivi[size_t(k)];
            } else {
                valore = taglia(r, f, &errore);
                if (errore.motivo.isEmpty() && !controllato)
                    ammessoValore(size_t(k), valore, &errore);
            }
            if (!errore.motivo.isEmpty())
                throw ErroreFile(QStringLiteral("campo %1 (posizioni %2-%3): '%4' %5 (il file e' cambiato dopo il controllo)")
                                     .arg(QLatin1String(f.nome))
                                     .arg(f.posizione)
                                     .arg(f.posizione + f.lunghezza - 1)
                                     .arg(trimBlanks(pezzo(r, f).toString()), errore.motivo));
        }
    }

    db::Params valori(LettoreRecord &lettore)
    {
        db::Params v;
        v.reserve(m_vuoti.size() + 1);
        aggiungi(v, lettore);
        return v;
    }

private:
    void ammessoValore(size_t k, const db::Value &valore, ErroreCampo *errore) const
    {
        if (m_caselle) {
            if (formaAmmessa(m_t.campi[k], valore, errore))
                valoreAmmesso((*m_caselle)[k], valore, errore);
        }
        else
            valoreAmmesso(m_t, m_t.campi[k], valore, errore);
    }

    const Tracciato &m_t;
    const std::vector<const kv::Campo *> *m_caselle;
    std::vector<int> m_dalByte;          // see LettoreRecord::campiNonVuoti
    std::vector<int> m_posto;            // by field: its place among the values, -1 left out
    db::Params m_vuoti;                  // the values of a record of blanks
    std::vector<QString> m_motivi;       // by field: why a blank piece is refused
    std::vector<int> m_rifiutatiVuoti;   // the fields whose blank piece is refused
    std::vector<int> m_campi;            // the fields of the record at hand
};

Money importo(const db::Value &v)
{
    return Money::tryFromDouble(v.toDouble()).value_or(Money());
}

// A certification or section row filed under a declaration's company
// code and fiscal code whose CFS is blank is the declarant's own: stored
// with CFS = CFD, as the screens store the declarant's rows and as the
// generation lists them.
void cfsDelDichiarante(db::Params &v, int cfd, int cfs)
{
    if (cfd < 0 || cfs < 0)
        return;
    const db::Value &valore = v[size_t(cfs)];
    if (valore.isNull() || trimBlanks(valore.toText()).isEmpty())
        v[size_t(cfs)] = v[size_t(cfd)];
}

class Passi {
public:
    Passi(db::Database &db, const FilesExport &files, Osservatore *o, Posizione &pos, std::array<StatoPasso, kPassi> &stati)
        : m_db(db), m_files(files), m_oss(o), m_pos(pos), m_stati(stati)
    {
    }

    void esegui()
    {
        frontespizi();
        sostituti();
        percettori();
        percipientiParcelle();
        certificazioniDipendenti();
        certificazioniAutonomi();
        quadroSt();
    }

private:
    // A row written; a refusal names the field at fault, when one is.
    void scrivi(db::Statement &s, const QStringList &colonne, const db::Params &v, const Tracciato &t)
    {
        try {
            s.execute(v);
        } catch (const db::DbError &) {
            m_pos.campo = campoRifiutato(m_db, m_pos.tabella, colonne, v, t);
            throw;
        }
    }

    // A certification or ST row hangs on a declaration (or a linked
    // company under its key) and, a certification, on its payee: stored
    // by an earlier step of this import or already in the archive. One
    // that names neither is refused here, naming the file, the record and
    // the code, before the archive's own rule refuses the whole commit.
    // A key found once stays found for the rest of the run: the steps that
    // ask only add rows, and no later step deletes a payee or a cover page.
    class Genitori {
    public:
        Genitori(db::Database &db, QSet<QString> &percettori, QSet<QString> &parcelle)
            : m_titolare(db.tableExists(QStringLiteral("KV_TITOLARI"))
                             ? db.prepareStatement(QStringLiteral(
                                   "SELECT 1 FROM KV_TITOLARI WHERE CODAZI = ? AND CFD = ? AND CFS = ?"))
                             : nullptr),
              m_percettore(db.prepareStatement(QStringLiteral("SELECT 1 FROM PERCETTORI WHERE CODAZI = ? AND CFP = ?"))),
              m_parcella(db.prepareStatement(QStringLiteral("SELECT 1 FROM PERCPARCELLE WHERE CFP = ?"))),
              m_percettori(percettori), m_parcelle(parcelle)
        {
        }
        void dichiarazione(const db::Value &codazi, const db::Value &cfd, const db::Value &cfs)
        {
            // An archive the menu has not upgraded yet keeps no such table.
            if (!m_titolare)
                return;
            // A declaration's rows follow one another: its key is asked once.
            const db::Params chiave{codazi, cfd, cfs};
            if (chiave == m_ultimoTitolare)
                return;
            if (m_titolare->scalar(chiave).isNull()) {
                const QString ditta = trimBlanks(codazi.toText()), dichiarante = trimBlanks(cfd.toText()),
                              sostituto = trimBlanks(cfs.toText());
                throw ErroreFile(
                    sostituto == dichiarante
                        ? QStringLiteral("Dichiarazione non trovata ne' nell'importazione ne' in archivio: ditta %1, "
                                         "codice fiscale %2")
                              .arg(ditta, dichiarante)
                        : QStringLiteral("Sostituto non trovato ne' nell'importazione ne' in archivio: ditta %1, "
                                         "codice fiscale %2, sostituto %3")
                              .arg(ditta, dichiarante, sostituto));
            }
            m_ultimoTitolare = chiave;
        }
        void percettore(const db::Value &codazi, const db::Value &cfp)
        {
            const std::optional<QString> k = chiave(codazi, cfp);
            if (k && m_percettori.contains(*k))
                return;
            if (m_percettore->scalar({codazi, cfp}).isNull())
                throw ErroreFile(QStringLiteral("Percettore non trovato ne' nell'importazione ne' in archivio: ditta %1, "
                                                "codice fiscale %2")
                                     .arg(trimBlanks(codazi.toText()), trimBlanks(cfp.toText())));
            if (k)
                m_percettori.insert(*k);
        }
        void parcella(const db::Value &cfp)
        {
            const std::optional<QString> k = chiave(db::Value(QString()), cfp);
            if (k && m_parcelle.contains(*k))
                return;
            if (m_parcella->scalar({cfp}).isNull())
                throw ErroreFile(QStringLiteral("Percettore non trovato ne' nell'importazione ne' in archivio: "
                                                "codice fiscale %1")
                                     .arg(trimBlanks(cfp.toText())));
            if (k)
                m_parcelle.insert(*k);
        }

        // The key of a payee as the run remembers it: its exact texts (a
        // null or a number is always asked of the archive).
        static std::optional<QString> chiave(const db::Value &codazi, const db::Value &cfp)
        {
            if (!codazi.isText() || !cfp.isText())
                return std::nullopt;
            return codazi.toText() + QChar(0) + cfp.toText();
        }

    private:
        std::unique_ptr<db::Statement> m_titolare, m_percettore, m_parcella;
        QSet<QString> &m_percettori, &m_parcelle;
        db::Params m_ultimoTitolare;
    };

    // The frame of every step: the file, the wait label, the records with
    // progress, the status.
    template <typename F>
    bool passo(int n, const FileExport *f, F perRecord, StatoPasso vuoto = StatoPasso::NonEseguita)
    {
        m_pos = Posizione{n, f ? f->nome : QString(), 0, QString(), QString()};
        if (m_oss)
            m_oss->attesa(QString());
        if (!f) {
            imposta(n, StatoPasso::NonEseguita);
            return false;
        }
        if (m_oss)
            m_oss->attesa(kAttesa + trimBlanks(titoliPassi()[size_t(n)]));
        bool memorizzato = false;
        const int totale = f->numeroRecord();
        LettoreRecord lettore(*f);
        while (lettore.prossimo()) {
            m_pos.record = lettore.numero();
            m_lettore = &lettore;
            if (perRecord(lettore.record()))
                memorizzato = true;
            if (m_oss)
                m_oss->avanzamento(lettore.numero(), totale);
        }
        m_pos.record = 0;
        m_esito = memorizzato ? StatoPasso::Eseguita : vuoto;
        return true;
    }

    void imposta(int n, StatoPasso s)
    {
        m_stati[size_t(n)] = s;
        if (m_oss)
            m_oss->statoPasso(n, s);
    }

    void fine(int n) { imposta(n, m_esito); }

    // Step 1: a cover page per record; a return already in the archive is
    // emptied first, then its cover page overwritten.
    void frontespizi()
    {
        const Tracciato &t = tracciatoFronte();
        const QStringList tutte = colonne(t);
        const QStringList campi = colonne(t, {"CODAZI", "CFD"});
        auto cerca = m_db.prepareStatement(QStringLiteral("SELECT rowid FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"));
        auto inserisci = m_db.prepareInsert(QStringLiteral("FRONTESPIZIO"), tutte);
        auto aggiorna = m_db.prepareUpdate(QStringLiteral("FRONTESPIZIO"), campi);
        const Campo &cCodazi = *campo(t, "CODAZI");
        const Campo &cCfd = *campo(t, "CFD");
        Riga rigaTutte(t), rigaCampi(t, {"CODAZI", "CFD"});
        CodiciInMinuscolo minuscoli(m_db, QStringLiteral("FRONTESPIZIO"), QStringLiteral("CFD"), QStringLiteral("CODAZI"));
        const bool letto = passo(0, m_files.file(t), [&](const QString &r) {
            m_pos.tabella = QStringLiteral("FRONTESPIZIO");
            const QString codazi = taglia(r, cCodazi).toText();
            const QString cfd = taglia(r, cCfd).toText();
            const db::Value rowid = cerca->scalar({codazi, cfd});
            if (rowid.isNull()) {
                senzaGemelloMinuscolo(minuscoli, {codazi, cfd}, QStringLiteral("La dichiarazione"),
                                      QStringLiteral("nel frontespizio"), false);
                scrivi(*inserisci, tutte, rigaTutte.valori(*m_lettore), t);
            } else {
                svuotaDichiarazione(codazi, cfd);
                m_pos.tabella = QStringLiteral("FRONTESPIZIO");
                db::Params v = rigaCampi.valori(*m_lettore);
                v.push_back(rowid);
                scrivi(*aggiorna, campi, v, t);
            }
            return true;
        }, StatoPasso::NonEseguitaFronte);
        if (letto)
            fine(0);
    }

    // The replacement of a re-imported return: its certifications, section
    // ST rows and payees, and its linked agents with theirs. Section SX stays:
    // no export brings it back, and it is entered by hand.
    void svuotaDichiarazione(const QString &codazi, const QString &cfd)
    {
        static const char *tabelle[] = {"QUADROLDIP1", "QUADROLDIP2", "QUADROLDIP3", "QUADROLDIP4", "QUADROLAUT", "QUADROST"};
        for (const char *tab : tabelle) {
            m_pos.tabella = QString::fromLatin1(tab);
            m_db.execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = ? AND CFD = ?").arg(m_pos.tabella), {codazi, cfd});
        }
        m_pos.tabella = QStringLiteral("PERCETTORI");
        m_db.execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ?"), {codazi});
        for (const SostitutoCollegato &s : sostitutiCollegati(m_db, codazi)) {
            for (const char *tab : tabelle) {
                m_pos.tabella = QString::fromLatin1(tab);
                m_db.execute(QStringLiteral("DELETE FROM %1 WHERE CODAZI = ? AND CFD = ? AND CFS = ?").arg(m_pos.tabella),
                             {s.codazi, cfd, s.cfs});
            }
            m_pos.tabella = QStringLiteral("PERCETTORI");
            m_db.execute(QStringLiteral("DELETE FROM PERCETTORI WHERE CODAZI = ?"), {s.codazi});
        }
        m_pos.tabella = QStringLiteral("ANAGSOSTITUTI");
        m_db.execute(QStringLiteral("DELETE FROM ANAGSOSTITUTI WHERE ASOST_10 = ?"), {codazi});
    }

    // A registry row added, or overwritten when its key exists.
    struct Registro {
        std::unique_ptr<db::Statement> cerca, inserisci, aggiorna;
        QStringList tutte, campi;
        std::unique_ptr<Riga> rigaTutte, rigaCampi;
        // The registry's codes in small letters, and who and where its
        // refusal names (a company's registry adds the company code).
        std::unique_ptr<CodiciInMinuscolo> minuscoli;
        QString chi, dove;
    };
    // A new row's code (the last of `chiave`, within the company of the
    // first when there are two) the registry holds in small letters: the
    // same person, whom the run would store twice.
    static void senzaGemelloMinuscolo(CodiciInMinuscolo &minuscoli, const db::Params &chiave, const QString &chi,
                                      const QString &dove, bool conDitta)
    {
        const QString codice = chiave.back().toText();
        const QString ditta = chiave.size() == 2 ? trimBlanks(chiave.front().toText()) : QString();
        if (const auto scritto = minuscoli.registrato(codice, ditta))
            throw ErroreFile(messaggioCodiceInMinuscolo(chi, codice, *scritto, conDitta ? dove + ditta : dove));
    }
    Registro registro(const QString &tabella, const Tracciato &t, std::initializer_list<const char *> chiave)
    {
        QStringList cond;
        for (const char *k : chiave)
            cond << QString::fromLatin1(k) + QStringLiteral(" = ?");
        Registro r;
        r.cerca = m_db.prepareStatement(QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(tabella, cond.join(QStringLiteral(" AND "))));
        r.tutte = colonne(t);
        r.campi = colonne(t, chiave);
        r.inserisci = m_db.prepareInsert(tabella, r.tutte);
        r.aggiorna = m_db.prepareUpdate(tabella, r.campi);
        r.rigaTutte = std::make_unique<Riga>(t);
        r.rigaCampi = std::make_unique<Riga>(t, chiave);
        const QString campo = QString::fromLatin1(*(chiave.end() - 1));
        r.minuscoli = std::make_unique<CodiciInMinuscolo>(m_db, tabella, campo,
                                                          chiave.size() == 2 ? QStringLiteral("CODAZI") : QString());
        if (tabella == QLatin1String("PERCETTORI")) {
            r.chi = QStringLiteral("Il percipiente");
            r.dove = QStringLiteral("nell'anagrafica dei percipienti della ditta ");
        } else if (tabella == QLatin1String("PERCPARCELLE")) {
            r.chi = QStringLiteral("Il percipiente");
            r.dove = QStringLiteral("nell'anagrafica dei percipienti di lavoro autonomo");
        } else {
            r.chi = QStringLiteral("Il sostituto");
            r.dove = QStringLiteral("nell'anagrafica dei sostituti");
        }
        return r;
    }
    // The row stored under its key; `scritte`, when given, learns the key
    // (company code and fiscal code, or the fiscal code alone).
    void memorizza(Registro &reg, const Tracciato &t, QStringView r, std::initializer_list<const char *> chiave,
                   QSet<QString> *scritte = nullptr)
    {
        db::Params k;
        for (const char *c : chiave)
            k.push_back(taglia(r, *campo(t, c)));
        const db::Value rowid = reg.cerca->scalar(k);
        if (rowid.isNull()) {
            senzaGemelloMinuscolo(*reg.minuscoli, k, reg.chi, reg.dove, reg.dove.endsWith(QLatin1Char(' ')));
            scrivi(*reg.inserisci, reg.tutte, reg.rigaTutte->valori(*m_lettore), t);
        } else {
            db::Params v = reg.rigaCampi->valori(*m_lettore);
            v.push_back(rowid);
            scrivi(*reg.aggiorna, reg.campi, v, t);
        }
        if (scritte) {
            const auto noto = k.size() == 2 ? Genitori::chiave(k[0], k[1]) : Genitori::chiave(db::Value(QString()), k[0]);
            if (noto)
                scritte->insert(*noto);
        }
    }

    // Step 2: the linked agents.
    void sostituti()
    {
        const Tracciato &t = tracciatoSostituti();
        Registro reg = registro(QStringLiteral("ANAGSOSTITUTI"), t, {"CODAZI", "CFS"});
        if (passo(1, m_files.file(t), [&](const QString &r) {
                m_pos.tabella = QStringLiteral("ANAGSOSTITUTI");
                memorizza(reg, t, r, {"CODAZI", "CFS"});
                return true;
            }))
            fine(1);
    }

    // Step 3: the employee payees; a record without a fiscal code is skipped.
    // Then every payee an heir of the same company names is marked deceased.
    void percettori()
    {
        const Tracciato &t = tracciatoPercettori();
        Registro reg = registro(QStringLiteral("PERCETTORI"), t, {"CODAZI", "CFP"});
        const Campo &cCfp = *campo(t, "CFP");
        if (!passo(2, m_files.file(t), [&](const QString &r) {
                if (trimBlanks(pezzo(r, cCfp).toString()).isEmpty())
                    return false;
                m_pos.tabella = QStringLiteral("PERCETTORI");
                memorizza(reg, t, r, {"CODAZI", "CFP"}, &m_percettoriScritti);
                return true;
            }))
            return;
        m_pos.tabella = QStringLiteral("PERCETTORI");
        auto eredi = m_db.openQuery(QStringLiteral("SELECT CODAZI, PERC_13 FROM PERCETTORI WHERE PERC_11 = 'E' ORDER BY CODAZI, CFP"));
        auto segna = m_db.prepareStatement(QStringLiteral("UPDATE PERCETTORI SET PERC_11 = 'X' WHERE CODAZI = ? AND CFP = ?"));
        for (eredi->moveFirst(); !eredi->eof(); eredi->moveNext())
            segna->execute({eredi->field(0), eredi->field(1)});
        fine(2);
    }

    // Step 4: the fee payees, one registry for all declarations.
    void percipientiParcelle()
    {
        const Tracciato &t = tracciatoPercipientiParcelle();
        Registro reg = registro(QStringLiteral("PERCPARCELLE"), t, {"CFP"});
        if (passo(3, m_files.file(t), [&](const QString &r) {
                m_pos.tabella = QStringLiteral("PERCPARCELLE");
                memorizza(reg, t, r, {"CFP"}, &m_parcelleScritte);
                return true;
            }))
            fine(3);
    }

    // The archive's counter for a run of new rows: taken once, then counted
    // here (the whole run holds the archive), and moved past the last
    // number used at the end.
    struct Contatore {
        db::Database &db;
        QString tabella;
        std::int64_t prossimo = 0;
        bool usato = false;
        std::int64_t dai()
        {
            if (!usato) {
                prossimo = db.nextCounter(tabella, QStringLiteral("SEQ"));
                usato = true;
            }
            return prossimo++;
        }
        void chiudi()
        {
            if (usato)
                db.nextCounter(tabella, QStringLiteral("SEQ"));
        }
    };

    // Step 5: each record of the four files, by record number, is one
    // certification: a new row in each of the four tables, sharing SEQ.
    void certificazioniDipendenti()
    {
        const Tracciato &t1 = tracciatoQuadip1(), &t2 = tracciatoQuadip2(), &t3 = tracciatoQuadip3(), &t4 = tracciatoQuadip4();
        const FileExport *f1 = m_files.file(t1), *f2 = m_files.file(t2), *f3 = m_files.file(t3), *f4 = m_files.file(t4);
        const FileExport *primo = (f1 && f2 && f3 && f4) ? f1 : nullptr;
        if (!primo) {
            m_pos = Posizione{4, QString(), 0, QString(), QString()};
            if (m_oss)
                m_oss->attesa(QString());
            imposta(4, StatoPasso::NonEseguita);
            return;
        }
        const QStringList chiave{QStringLiteral("CODAZI"), QStringLiteral("CFD"), QStringLiteral("CFS"), QStringLiteral("CFP"),
                                 QStringLiteral("SEQ")};
        QStringList c1 = colonne(t1);
        c1 << QStringLiteral("SEQ");
        const QStringList c2 = chiave + colonne(t2), c3 = chiave + colonne(t3), c4 = chiave + colonne(t4);
        auto i1 = m_db.prepareInsert(QStringLiteral("QUADROLDIP1"), c1);
        auto i2 = m_db.prepareInsert(QStringLiteral("QUADROLDIP2"), c2);
        auto i3 = m_db.prepareInsert(QStringLiteral("QUADROLDIP3"), c3);
        auto i4 = m_db.prepareInsert(QStringLiteral("QUADROLDIP4"), c4);
        Contatore seq{m_db, QStringLiteral("QUADROLDIP1")};
        const Campo *chiavi[] = {campo(t1, "CODAZI"), campo(t1, "CFD"), campo(t1, "CFS"), campo(t1, "CFP")};
        const int cfd1 = int(c1.indexOf(QStringLiteral("CFD"))), cfs1 = int(c1.indexOf(QStringLiteral("CFS")));
        std::array<int, 74> col4{};
        for (int n = 1; n <= 73; ++n)
            col4[size_t(n)] = int(c4.indexOf(QStringLiteral("LDIP4_%1").arg(n)));
        LettoreRecord l2(*f2), l3(*f3), l4(*f4);
        LettoreRecord *ls[] = {&l2, &l3, &l4};
        Riga riga1(t1), riga2(t2), riga3(t3), riga4(t4);
        Riga *righe[] = {&riga2, &riga3, &riga4};
        db::Params k, v1, v;
        Genitori genitori(m_db, m_percettoriScritti, m_parcelleScritte);
        const bool letto = passo(4, primo, [&](const QString &r1) {
            k.clear();
            for (const Campo *c : chiavi)
                k.push_back(taglia(r1, *c));
            cfsDelDichiarante(k, 1, 2);
            m_pos.file = f1->nome;
            m_pos.tabella = QStringLiteral("QUADROLDIP1");
            genitori.dichiarazione(k[0], k[1], k[2]);
            genitori.percettore(k[0], k[3]);
            k.push_back(seq.dai());
            v1.clear();
            riga1.aggiungi(v1, *m_lettore);
            v1.push_back(k[4]);
            cfsDelDichiarante(v1, cfd1, cfs1);
            m_pos.file = f1->nome;
            m_pos.tabella = QStringLiteral("QUADROLDIP1");
            scrivi(*i1, c1, v1, t1);
            const FileExport *fs[] = {f2, f3, f4};
            const Tracciato *ts[] = {&t2, &t3, &t4};
            db::Statement *is[] = {i2.get(), i3.get(), i4.get()};
            const QStringList *cs[] = {&c2, &c3, &c4};
            static const QString tabelle[] = {QStringLiteral("QUADROLDIP2"), QStringLiteral("QUADROLDIP3"), QStringLiteral("QUADROLDIP4")};
            for (int j = 0; j < 3; ++j) {
                m_pos.file = fs[j]->nome;
                m_pos.tabella = tabelle[j];
                v.assign(k.begin(), k.end());
                ls[j]->prossimo();   // as many records as the first: checked
                righe[j]->aggiungi(v, *ls[j]);
                if (j == 2)
                    regoleRecord4(col4, v);
                scrivi(*is[j], *cs[j], v, *ts[j]);
            }
            m_pos.file = f1->nome;
            return true;
        });
        if (letto) {
            // Read in step with the first file, to its last record.
            for (LettoreRecord *l : ls)
                l->concludi();
        }
        seq.chiudi();
        m_pos.file = QStringLiteral("FRONTE.TXT");
        m_pos.tabella = QStringLiteral("FRONTESPIZIO");
        ricontaFrontespizi(QStringLiteral("FR_43"), contaCertificazioniDipendenti);
        fine(4);
    }

    // The codes and months of the fourth record that hold only beside an
    // amount: region codes need a positive sum of their amounts, municipality
    // codes a sum other than zero; a month with no amount at all reads "00".
    static void regoleRecord4(const std::array<int, 74> &col, db::Params &v)
    {
        auto somma = [&](std::initializer_list<int> numeri) {
            Money s;
            for (int n : numeri)
                s += importo(v[size_t(col[size_t(n)])]);
            return s;
        };
        auto scrivi = [&](int n, const QString &testo) { v[size_t(col[size_t(n)])] = db::Value(testo); };
        if (somma({8, 9, 10}) <= Money())
            scrivi(11, QString());
        if (somma({12, 13, 14}) <= Money())
            scrivi(15, QString());
        if (somma({16, 17, 18}).isZero())
            scrivi(19, QString());
        if (somma({20, 21}).isZero())
            scrivi(23, QString());
        if (somma({2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26}).isZero())
            scrivi(1, QStringLiteral("00"));
        if (somma({32, 33, 34}).isZero())
            scrivi(31, QStringLiteral("00"));
    }

    // The counts of the cover pages of "FRONTE.TXT": payees with
    // certifications, once per company.
    void ricontaFrontespizi(const QString &campoConteggio, int (*conta)(db::Database &, const QString &, const QString &))
    {
        const FileExport *f = m_files.file(tracciatoFronte());
        if (!f)
            return;
        const Tracciato &t = tracciatoFronte();
        const Campo &cCodazi = *campo(t, "CODAZI");
        const Campo &cCfd = *campo(t, "CFD");
        auto aggiorna = m_db.prepareStatement(QStringLiteral("UPDATE FRONTESPIZIO SET %1 = ? WHERE CODAZI = ? AND CFD = ?").arg(campoConteggio));
        LettoreRecord lettore(*f);
        while (lettore.prossimo()) {
            m_pos.record = lettore.numero();
            const QString &r = lettore.record();
            const QString codazi = taglia(r, cCodazi).toText();
            const QString cfd = taglia(r, cCfd).toText();
            aggiorna->execute({QString::number(conta(m_db, codazi, cfd)), codazi, cfd});
        }
        m_pos.record = 0;
    }

    // Step 6: every record a new self-employment certification.
    void certificazioniAutonomi()
    {
        const Tracciato &t = tracciatoParcelle();
        QStringList c = colonne(t);
        c << QStringLiteral("SEQ");
        auto ins = m_db.prepareInsert(QStringLiteral("QUADROLAUT"), c);
        db::Params v;
        Riga riga(t);
        Contatore seq{m_db, QStringLiteral("QUADROLAUT")};
        const int cfd = int(c.indexOf(QStringLiteral("CFD"))), cfs = int(c.indexOf(QStringLiteral("CFS")));
        const int codazi = int(c.indexOf(QStringLiteral("CODAZI"))), cfp = int(c.indexOf(QStringLiteral("CFP")));
        Genitori genitori(m_db, m_percettoriScritti, m_parcelleScritte);
        if (!passo(5, m_files.file(t), [&](const QString &r) {
                m_pos.tabella = QStringLiteral("QUADROLAUT");
                v.clear();
                riga.aggiungi(v, *m_lettore);
                cfsDelDichiarante(v, cfd, cfs);
                if (codazi >= 0 && cfd >= 0 && cfs >= 0 && cfp >= 0) {
                    genitori.dichiarazione(v[size_t(codazi)], v[size_t(cfd)], v[size_t(cfs)]);
                    genitori.parcella(v[size_t(cfp)]);
                }
                v.push_back(seq.dai());
                scrivi(*ins, c, v, t);
                return true;
            }))
            return;
        seq.chiudi();
        m_pos.file = QStringLiteral("FRONTE.TXT");
        m_pos.tabella = QStringLiteral("FRONTESPIZIO");
        ricontaFrontespizi(QStringLiteral("FR_44"), contaCertificazioniAutonomi);
        fine(5);
    }

    // Step 7: every record a new section ST row; the declarant's cover page
    // then has section ST.
    void quadroSt()
    {
        const Tracciato &t = tracciatoQuadst();
        QStringList c = colonne(t);
        c << QStringLiteral("SEQ");
        auto ins = m_db.prepareInsert(QStringLiteral("QUADROST"), c);
        db::Params v;
        auto leggi = m_db.prepareStatement(QStringLiteral("SELECT ifnull(FR_45, '') FROM FRONTESPIZIO WHERE CODAZI = ? AND CFD = ?"));
        auto segna = m_db.prepareStatement(QStringLiteral("UPDATE FRONTESPIZIO SET FR_45 = '1' WHERE CODAZI = ? AND CFD = ?"));
        Riga riga(t);
        Contatore seq{m_db, QStringLiteral("QUADROST")};
        const Campo &cCodazi = *campo(t, "CODAZI");
        const Campo &cCfd = *campo(t, "CFD");
        const int cfd = int(c.indexOf(QStringLiteral("CFD"))), cfs = int(c.indexOf(QStringLiteral("CFS")));
        const int codazi = int(c.indexOf(QStringLiteral("CODAZI")));
        Genitori genitori(m_db, m_percettoriScritti, m_parcelleScritte);
        db::Params chiavePrecedente;   // the cover page last read, none yet
        if (!passo(6, m_files.file(t), [&](const QString &r) {
                m_pos.tabella = QStringLiteral("QUADROST");
                v.clear();
                riga.aggiungi(v, *m_lettore);
                cfsDelDichiarante(v, cfd, cfs);
                if (codazi >= 0 && cfd >= 0 && cfs >= 0)
                    genitori.dichiarazione(v[size_t(codazi)], v[size_t(cfd)], v[size_t(cfs)]);
                v.push_back(seq.dai());
                scrivi(*ins, c, v, t);
                m_pos.tabella = QStringLiteral("FRONTESPIZIO");
                db::Params chiave{taglia(r, cCodazi), taglia(r, cCfd)};
                // A declaration's rows follow one another: once its cover
                // page is read (and marked), the next row of the same key
                // finds it marked or not to be marked, as no row stored
                // between the two touches a cover page.
                if (chiave == chiavePrecedente)
                    return true;
                const db::Value fr45 = leggi->scalar(chiave);
                if (!fr45.isNull() && leadingNumber(trimBlanks(fr45.toText())) == 0)
                    segna->execute(chiave);
                chiavePrecedente = std::move(chiave);
                return true;
            }))
            return;
        seq.chiudi();
        fine(6);
    }

    db::Database &m_db;
    const FilesExport &m_files;
    Osservatore *m_oss;
    Posizione &m_pos;
    std::array<StatoPasso, kPassi> &m_stati;
    StatoPasso m_esito = StatoPasso::NonEseguita;
    LettoreRecord *m_lettore = nullptr;   // passo's reader, at the record being stored
    // The payees and fee payees stored or found by this run (Genitori::chiave).
    QSet<QString> m_percettoriScritti, m_parcelleScritte;
};

const QString kNessunDato = QStringLiteral("\r\rNessun dato e' stato importato e i files di export sono stati conservati.");

// Where the run stopped: the file, record, table and field of a step, the
// step when no file was being read, or the opening of the archive before
// the first step.
QString descriviErrore(const Posizione &p, const QString &errore)
{
    QString dove;
    if (p.passo < 0) {
        dove = QStringLiteral("apertura dell'archivio");
    } else if (p.file.isEmpty()) {
        dove = trimBlanks(titoliPassi()[size_t(p.passo)]);
    } else {
        dove = p.file;
        if (p.record > 0)
            dove += QStringLiteral(", record %1").arg(p.record);
        if (!p.tabella.isEmpty())
            dove += QStringLiteral(", tabella %1").arg(p.tabella);
        if (!p.campo.isEmpty())
            dove += QStringLiteral(", ") + p.campo;
    }
    return QStringLiteral("Importazione non eseguita: %1: %2\r\rL'archivio non e' stato modificato e i files di export sono stati conservati.")
        .arg(dove, errore);
}

} // namespace

Importazione::Importazione(db::Database &db, const QString &cartella, Osservatore *osservatore)
    : m_db(db), m_cartella(cartella), m_osservatore(osservatore)
{
}

bool Importazione::fronteEsiste() const
{
    const QStringList presenti = vociCartella(m_cartella);
    for (const QString &p : presenti) {
        if (p.compare(QLatin1String("FRONTE.TXT"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

EsitoImport Importazione::esegui()
{
    EsitoImport esito;
    esito.stati.fill(StatoPasso::DaEseguire);
    if (m_osservatore)
        m_osservatore->attesa(kAttesaControllo);
    try {
        m_files = FilesExport::cerca(m_cartella);
    } catch (const ErroreFile &e) {
        esito.messaggio = e.messaggio + kNessunDato;
        return esito;
    }
    return esegui(*m_files);
}

EsitoImport Importazione::esegui(const FilesExport &files)
{
    EsitoImport esito;
    esito.stati.fill(StatoPasso::DaEseguire);
    if (m_osservatore)
        m_osservatore->attesa(kAttesaControllo);
    Posizione pos;
    try {
        // The check reads the archive the steps write: the whole run holds
        // the write lock, so no other workstation stores between the two
        // (they wait, and are told the archive is busy when the run is long).
        db::Transaction transazione(m_db);
        if (auto errore = controlla(files, &m_db)) {
            esito.messaggio = *errore + kNessunDato;
            return esito;
        }
        if (dopoIlControllo)
            dopoIlControllo();
        Passi(m_db, files, m_osservatore, pos, esito.stati).esegui();
        transazione.commit();
        esito.riuscito = true;
    } catch (const db::DbError &e) {
        esito.messaggio = descriviErrore(pos, testoErrore(e));
    } catch (const ErroreFileModificato &e) {
        esito.messaggio = e.messaggio + kNessunDato;
    } catch (const ErroreFile &e) {
        // A file that cannot be read names itself.
        esito.messaggio = pos.passo < 0 ? e.messaggio + kNessunDato : descriviErrore(pos, e.messaggio);
    } catch (const std::exception &e) {
        esito.messaggio = descriviErrore(pos, QString::fromLocal8Bit(e.what()));
    }
    if (!esito.riuscito) {
        // Nothing was kept: only the failing step says so.
        esito.stati.fill(StatoPasso::DaEseguire);
        if (pos.passo >= 0)
            esito.stati[size_t(pos.passo)] = StatoPasso::NonEseguita;
        if (m_osservatore) {
            for (int i = 0; i < kPassi; ++i)
                m_osservatore->statoPasso(i, esito.stati[size_t(i)]);
        }
    }
    if (m_osservatore)
        m_osservatore->attesa(QString());
    return esito;
}

QStringList Importazione::eliminaFiles()
{
    QStringList falliti;
    if (!m_files)
        return falliti;
    for (const FileExport &f : m_files->tutti()) {
        QFile file(f.percorso);
        if (file.exists() && !file.remove())
            falliti << QDir::toNativeSeparators(f.percorso) + QStringLiteral(" (") + descrizioneErroreDisco(errno)
                    + QStringLiteral(")");
    }
    m_files.reset();
    return falliti;
}

} // namespace kv::import
