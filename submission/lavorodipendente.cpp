#include "lavorodipendente.h"

#include "quadrilavdip.h"

#include "shared/archivio.h"
#include "shared/numbers.h"

namespace kv::invio {

using lavdip::Quando;
using lavdip::Rigo;
using lavdip::Tipo;
using lavdip::Voce;

namespace {

Archivio &archivioDi(Codificatore &c)
{
    if (!c.archivio())
        throw db::DbError(db::ErrClosed, QStringLiteral("Archivio non aperto"));
    return *c.archivio();
}

db::Recordset &tabella(std::unique_ptr<db::Recordset> &handle, const char *nome)
{
    return tabellaAperta(handle, QString::fromLatin1(nome));
}

// The field being written, for the message of a failure.
struct CampoCorrente {
    QString nome;
    QString elemento;
    QString testo() const { return elemento.isEmpty() ? nome : nome + QStringLiteral(" (") + elemento + QLatin1Char(')'); }
};

// Runs one quadro writer; any failure becomes the writer's own message with
// the field and the payee.
template <typename F>
void protetto(int parte, Codificatore &c, const CampoCorrente &campo, F &&lavoro)
{
    const QString percipiente = c.stato().PercipienteCorrente;
    try {
        lavoro();
    } catch (const ErroreScrittore &) {
        throw;
    } catch (const ErroreCodifica &e) {
        // The field's name and the element it was to fill.
        const QString nome = campo.nome.isEmpty()   ? e.campo()
                             : e.campo() == campo.nome ? campo.testo()
                                                       : campo.nome + QStringLiteral(" (") + e.campo() + QLatin1Char(')');
        throw ErroreScrittore(e.numero(), e.descrizione(), ScrittoreLavoroDipendente::testoErrore(parte), nome,
                              percipiente);
    } catch (const db::DbError &e) {
        throw ErroreScrittore(e.code(), e.description(), ScrittoreLavoroDipendente::testoErrore(parte), campo.testo(),
                              percipiente);
    } catch (const std::out_of_range &e) {
        throw ErroreScrittore(6, QStringLiteral("Overflow"), ScrittoreLavoroDipendente::testoErrore(parte), campo.testo(),
                              percipiente);
    } catch (const std::exception &e) {
        throw ErroreScrittore(5, QString::fromStdString(e.what()), ScrittoreLavoroDipendente::testoErrore(parte),
                              campo.testo(), percipiente);
    }
}

QString colonnaDi(const char *c)
{
    return QString::fromLatin1(c);
}

// The code of the element a row would write, for the messages.
QString elemento(const StatoInvio &s, std::int64_t rigo, const QString &colonna)
{
    return s.QuadroCorrente + padLeftZeros(QString::number(rigo), 3) + padLeftZeros(colonna, 3);
}

} // namespace

QString ScrittoreLavoroDipendente::testoErrore(int parte)
{
    if (parte == 4)
        return QStringLiteral("Creazione lavoro dipendente parte 4 -  Trevalon servizi");
    return QStringLiteral("Creazione lavoro dipendente parte %1 - Contattare Trevalon servizi").arg(parte);
}

// ---- the work list -----------------------------------------------------------

void ScrittoreLavoroDipendente::ESTRAILAVDIP(Codificatore &c)
{
    db::Database &db = archivioDi(c).db();
    const StatoInvio &s = c.stato();
    const QString codazi = s.AziendaCorrente;
    const QString cfd = s.DichiaranteCorrente;

    db::Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    auto inserisci = db.prepareInsert(QStringLiteral("TABAPPOSTAMPA"),
                                      {QStringLiteral("ncomunicaz"), QStringLiteral("CODAZI"), QStringLiteral("CFD"),
                                       QStringLiteral("CFS"), QStringLiteral("CFP"), QStringLiteral("SEQ"),
                                       QStringLiteral("stampato")});
    std::int64_t numero = 0;

    // Payees other than heirs, and the heirs of one payee: "e" marks an heir
    // as "E" does; a Null type is neither.
    const QString sqlPercipienti = QStringLiteral(
        "SELECT CODAZI, CFP FROM PERCETTORI WHERE UPPER(TRIM(PERC_11)) <> 'E' AND CODAZI = ?1 ORDER BY CODAZI, CFP");
    const QString sqlEredi = QStringLiteral("SELECT CODAZI, CFP FROM PERCETTORI WHERE UPPER(TRIM(PERC_11)) = 'E' AND "
                                            "CODAZI = ?1 AND PERC_13 = ?2 ORDER BY CODAZI, CFP");
    const QString sqlCertificazioni = QStringLiteral(
        "SELECT CODAZI, CFD, CFS, CFP, SEQ, LDIP1_57 FROM QUADROLDIP1 WHERE CODAZI = ?1 AND CFD = ?2 AND CFS = ?3 "
        "AND CFP = ?4 ORDER BY SEQ");

    auto metti = [&](const QString &azienda, const QString &agente, const db::Value &cfp) {
        auto cert = db.openQuery(sqlCertificazioni, {azienda, cfd, agente, cfp});
        for (; !cert->eof(); cert->moveNext()) {
            QString stampato = cert->text(QStringLiteral("LDIP1_57"));
            if (trimBlanks(stampato).isEmpty())
                stampato = QStringLiteral("N");
            inserisci->execute({++numero, cert->field(QStringLiteral("CODAZI")), cert->field(QStringLiteral("CFD")),
                                cert->field(QStringLiteral("CFS")), cert->field(QStringLiteral("CFP")),
                                cert->field(QStringLiteral("SEQ")), stampato});
        }
    };
    auto azienda = [&](const QString &az, const QString &agente) {
        auto percipienti = db.openQuery(sqlPercipienti, {az});
        for (; !percipienti->eof(); percipienti->moveNext()) {
            const db::Value cfp = percipienti->field(1);
            metti(az, agente, cfp);
            auto eredi = db.openQuery(sqlEredi, {percipienti->field(0), cfp});
            for (; !eredi->eof(); eredi->moveNext())
                metti(az, agente, eredi->field(1));
        }
    };

    azienda(codazi, cfd);
    auto agenti =
        db.openQuery(QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1 ORDER BY CFS"), {codazi});
    for (; !agenti->eof(); agenti->moveNext())
        azienda(agenti->text(QStringLiteral("CODAZI")), agenti->text(QStringLiteral("CFS")));
    t.commit();
}

// ---- the driver ----------------------------------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE(Codificatore &c)
{
    Archivio &a = archivioDi(c);
    StatoInvio &s = c.stato();
    s.SenzaPercipiente = 0;
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("G");
    s.PercipienteCorrente.clear();
    s.UltimoCfs.clear();

    db::Recordset &perc = *a.apriTabella(a.RS_PERCETTORI, QStringLiteral("PERCETTORI"));
    db::Recordset &q1 = *a.apriTabella(a.RS_QUADROLDIP1, QStringLiteral("QUADROLDIP1"));
    db::Recordset &q2 = *a.apriTabella(a.RS_QUADROLDIP2, QStringLiteral("QUADROLDIP2"));
    db::Recordset &q3 = *a.apriTabella(a.RS_QUADROLDIP3, QStringLiteral("QUADROLDIP3"));
    db::Recordset &q4 = *a.apriTabella(a.RS_QUADROLDIP4, QStringLiteral("QUADROLDIP4"));

    s.NumeroModulo = 0;
    NCERTPERC = 0;
    s.RigoCorrente = 0;
    RIGODB1 = RIGODB2 = RIGODB3 = RIGODB4 = 0;
    RIGODC = 0;
    bool gruppoAperto = false;

    auto lista = a.db().openQuery(
        QStringLiteral("SELECT CODAZI, CFD, CFS, CFP, SEQ FROM TABAPPOSTAMPA ORDER BY ncomunicaz, rowid"));
    for (; !lista->eof(); lista->moveNext()) {
        const db::Value codazi = lista->field(0), cfd = lista->field(1), cfs = lista->field(2), cfp = lista->field(3),
                        seq = lista->field(4);
        const db::Params chiave{codazi, cfd, cfs, cfp, seq};
        bool trovate = q1.seek(chiave);
        trovate = q2.seek(chiave) && trovate;
        trovate = q3.seek(chiave) && trovate;
        trovate = q4.seek(chiave) && trovate;
        trovate = perc.seek({codazi, cfp}) && trovate;
        if (!trovate) {
            s.CertificazioniNonIncluse.push_back({codazi.toText(), cfd.toText(), cfp.toText(), seq.toText()});
            continue;
        }
        const QString cfpPercipiente = perc.text(QStringLiteral("CFP"));
        if (!gruppoAperto || trimBlanks(cfpPercipiente) != trimBlanks(s.PercipienteCorrente)) {
            s.PercipienteCorrente = cfpPercipiente;
            ++s.NumeroModulo;
            NCERTPERC = s.RigoCorrente = RIGODB1 = RIGODB2 = RIGODB3 = RIGODB4 = RIGODC = 1;
            // The first group replaces the current record; every later one
            // stores the group before it.
            if (s.NumeroModulo > 1)
                c.CHIUDIRECORD();
            else
                c.NUOVORECORD();
            gruppoAperto = true;
        } else {
            ++NCERTPERC;
            ++s.RigoCorrente;
            ++RIGODB1;
            ++RIGODB2;
            ++RIGODB3;
            ++RIGODB4;
            ++RIGODC;
        }
        LAVDIPENDENTE1(c);
        LAVDIPENDENTE2(c);
        LAVDIPENDENTE3(c);
        if (s.RigoCorrente == 1)
            LAVDIPENDENTE4(c);
    }
    lista->close();
    c.CHIUDIRECORD();
}

// ---- quadri DA and DB from the first record --------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE1(Codificatore &c)
{
    CampoCorrente campo;
    protetto(1, c, campo, [&] {
        Archivio &a = archivioDi(c);
        StatoInvio &s = c.stato();
        db::Recordset &q1 = tabella(a.RS_QUADROLDIP1, "QUADROLDIP1");
        db::Recordset &perc = tabella(a.RS_PERCETTORI, "PERCETTORI");
        const bool trovato = !perc.noMatch() && perc.hasCurrent();

        s.QuadroCorrente = QStringLiteral("DA");
        // A linked agent's code, once before its first certification.
        campo = {QStringLiteral("CFS"), QStringLiteral("DA000000")};
        const QString cfs = trimBlanks(q1.text(QStringLiteral("CFS")));
        if (cfs != trimBlanks(q1.text(QStringLiteral("CFD")))) {
            const QString codice = cfs.leftJustified(16, QLatin1Char(' '), true);
            if (codice != s.UltimoCfs) {
                QString v = codice;
                c.CAMPOTESTOFISSO(0, QStringLiteral("0"), v);
                s.UltimoCfs = codice;
            }
        }
        const bool erede =
            trovato && trimBlanks(perc.text(QStringLiteral("PERC_11"))).toUpper() == QLatin1String("E");
        if (NCERTPERC == 1 && trovato) {
            for (const Voce &v : lavdip::tabellaDA()) {
                const QString nome = QString::fromLatin1(v.campo);
                campo = {nome, elemento(s, s.RigoCorrente, colonnaDi(v.colonna))};
                lavdip::scrivi(c, s.RigoCorrente, colonnaDi(v.colonna), perc.field(nome), v.tipo, v.larghezza, nome);
            }
        }
        s.QuadroCorrente = QStringLiteral("DB");
        for (const Voce &v : lavdip::tabellaDB1()) {
            if (v.quando == Quando::Primo && s.RigoCorrente != 1)
                continue;
            if (v.quando == Quando::OgniNonErede && erede)
                continue;
            std::int64_t rigo = s.RigoCorrente;
            switch (v.rigo) {
            case Rigo::DB1: rigo = RIGODB1; break;
            case Rigo::DB2: rigo = RIGODB2; break;
            case Rigo::DB3: rigo = RIGODB3; break;
            case Rigo::DB4: rigo = RIGODB4; break;
            default: break;
            }
            const QString nome = QString::fromLatin1(v.campo);
            campo = {nome, elemento(s, rigo, colonnaDi(v.colonna))};
            lavdip::scrivi(c, rigo, colonnaDi(v.colonna), q1.field(nome), v.tipo, v.larghezza, nome);
        }
    });
}

// ---- quadro DB from the second record ----------------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE2(Codificatore &c)
{
    CampoCorrente campo;
    protetto(2, c, campo, [&] {
        StatoInvio &s = c.stato();
        db::Recordset &q2 = tabella(archivioDi(c).RS_QUADROLDIP2, "QUADROLDIP2");
        s.QuadroCorrente = QStringLiteral("DB");
        for (const Voce &v : lavdip::tabellaDB2()) {
            const QString nome = QString::fromLatin1(v.campo);
            campo = {nome, elemento(s, s.RigoCorrente, colonnaDi(v.colonna))};
            lavdip::scrivi(c, s.RigoCorrente, colonnaDi(v.colonna), q2.field(nome), v.tipo, v.larghezza, nome);
        }
    });
}

// ---- quadro DC from the third record ---------------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE3(Codificatore &c)
{
    CampoCorrente campo;
    protetto(3, c, campo, [&] {
        StatoInvio &s = c.stato();
        db::Recordset &q3 = tabella(archivioDi(c).RS_QUADROLDIP3, "QUADROLDIP3");
        s.QuadroCorrente = QStringLiteral("DC");
        auto valore = [&](int n) { return q3.field(QStringLiteral("LDIP3_%1").arg(n)); };
        auto nomeCampo = [](int n) { return QStringLiteral("LDIP3_%1").arg(n); };
        auto scriviTabella = [&](std::span<const Voce> voci) {
            for (const Voce &v : voci) {
                const QString nome = QString::fromLatin1(v.campo);
                campo = {nome, elemento(s, s.RigoCorrente, colonnaDi(v.colonna))};
                lavdip::scrivi(c, s.RigoCorrente, colonnaDi(v.colonna), q3.field(nome), v.tipo, v.larghezza, nome);
            }
        };
        // A Null counts as 0 in the three sums below.
        auto somma = [&](std::initializer_list<int> campi) {
            Money totale;
            for (int n : campi) {
                campo = {nomeCampo(n), QString()};
                totale += lavdip::importoDi(valore(n), nomeCampo(n));
            }
            return totale;
        };
        const bool collaborazione = !somma({84, 85, 86, 87}).isZero();
        if (!collaborazione) {
            scriviTabella(lavdip::tabellaDCSezione1a());
            // Paid months: all of them (15), or the months not paid marked
            // "1" (16), only when some pay was paid.
            if (!somma({9, 10}).isZero()) {
                const db::Value tutti = valore(13);
                if (!tutti.isNull() && trimBlanks(tutti.toText()) == QLatin1String("1")) {
                    campo = {nomeCampo(13), elemento(s, s.RigoCorrente, QStringLiteral("15"))};
                    QString v = QStringLiteral("1");
                    c.CAMPONUMERO(s.RigoCorrente, QStringLiteral("15"), v);
                } else if (!valore(14).isNull()) {
                    const QString mesi = valore(14).toText();
                    QString v;
                    for (int m = 0; m < 12; ++m)
                        v += m < mesi.size() && mesi.at(m) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
                    campo = {nomeCampo(14), elemento(s, s.RigoCorrente, QStringLiteral("16"))};
                    s.TestoLavoro = v;
                    c.CAMPONUMERO(s.RigoCorrente, QStringLiteral("16"), v);
                }
            }
            scriviTabella(lavdip::tabellaDCSezione1b());
            // Section 2: a row whose two amounts are 0 shares the rigo of
            // the row before it.
            for (int k = 1; k <= 4; ++k) {
                const int spostamento = 9 * (k - 1);
                for (const lavdip::VoceSezione2 &v : lavdip::tabellaDCSezione2()) {
                    const int n = v.primoCampo + spostamento;
                    const QString colonna = QString::number(v.colonna);
                    campo = {nomeCampo(n), elemento(s, RIGODC, colonna)};
                    lavdip::scrivi(c, RIGODC, colonna, valore(n), v.tipo, 11, nomeCampo(n));
                }
                if (k < 4 && !somma({29 + 9 * k, 34 + 9 * k}).isZero())
                    ++RIGODC;
            }
            scriviTabella(lavdip::tabellaDCSezione3());
        }
        scriviTabella(lavdip::tabellaDCSezione4());
        if (!collaborazione)
            scriviTabella(lavdip::tabellaDCInpdap());
        scriviTabella(lavdip::tabellaDCInail());
        // The next certification's section 2 starts after this one's four
        // rows, also when this one had collaboration amounts.
        RIGODC = 4 * NCERTPERC;
    });
}

// ---- quadro DD ------------------------------------------------------------------

void ScrittoreLavoroDipendente::LAVDIPENDENTE4(Codificatore &c)
{
    CampoCorrente campo;
    protetto(4, c, campo, [&] {
        StatoInvio &s = c.stato();
        db::Recordset &q4 = tabella(archivioDi(c).RS_QUADROLDIP4, "QUADROLDIP4");
        s.QuadroCorrente = QStringLiteral("DD");
        bool gruppi[4] = {false, false, false, false};
        QStringList importiGruppo;   // the amounts of the group being written
        for (const Voce &v : lavdip::tabellaDD()) {
            const QString colonna = colonnaDi(v.colonna);
            if (v.tipo == Tipo::SottoUnEuro) {
                // All three amounts strictly between 0 and 1 euro, in cents.
                int sotto = 0;
                for (const QString &nome : importiGruppo) {
                    campo = {nome, elemento(s, s.RigoCorrente, colonna)};
                    const db::Value val = q4.field(nome);
                    if (val.isNull())
                        continue;
                    const Money m = lavdip::importoDi(val, nome);
                    if (m.cents() > 0 && m.cents() < 100)
                        ++sotto;
                }
                importiGruppo.clear();
                if (sotto == 3) {
                    QString uno = QStringLiteral("1");
                    c.CAMPONUMERO(s.RigoCorrente, colonna, uno);
                }
                continue;
            }
            if (v.richiedeGruppo >= 0 && !gruppi[v.richiedeGruppo])
                continue;
            const QString nome = QString::fromLatin1(v.campo);
            campo = {nome, elemento(s, s.RigoCorrente, colonna)};
            const bool scritto = lavdip::scrivi(c, s.RigoCorrente, colonna, q4.field(nome), v.tipo, v.larghezza, nome);
            if (v.tipo == Tipo::Importo) {
                importiGruppo << nome;
                if (importiGruppo.size() > 3)
                    importiGruppo.removeFirst();
            }
            if (scritto && v.impostaGruppo >= 0)
                gruppi[v.impostaGruppo] = true;
        }
    });
}

} // namespace kv::invio
