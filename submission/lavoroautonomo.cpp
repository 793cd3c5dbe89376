#include "lavoroautonomo.h"

#include "scritturacomune.h"

namespace kv::invio::scrittura {

namespace {

db::Database &archivioDi(Codificatore &c)
{
    if (!c.archivio())
        throw db::DbError(db::ErrClosed, QStringLiteral("Archivio non aperto."));
    return c.archivio()->db();
}

QString codiceAU(std::int64_t rigo, int colonna)
{
    return QStringLiteral("AU%1%2").arg(rigo, 3, 10, QLatin1Char('0')).arg(colonna, 3, 10, QLatin1Char('0'));
}

// A payee is foreign when its state code reads as a number other than 0.
bool estero(const db::Cursor &r)
{
    return !readLeadingNumber(r.text(QStringLiteral("APARC_14"))).isZero();
}

// One certification's elements on the current module (the cursor stands on
// its work-list row, joined with the certification and the payee).
void LAVAUT1(Codificatore &c, const db::Cursor &r)
{
    StatoInvio &s = c.stato();
    s.TestoLavoro.clear();
    s.QuadroCorrente = QStringLiteral("AU");
    const std::int64_t rigo = s.RigoCorrente;
    QString campo;
    passo(
        kTestoLavoroAutonomo, campo,
        [&] {
            const QString cfs = r.text(QStringLiteral("Q_CFS"));
            if (trimBlanks(cfs) != trimBlanks(r.text(QStringLiteral("Q_CFD")))) {
                QString codice = chiave16(cfs);
                if (codice != s.UltimoCfs) {
                    campo = QStringLiteral("AU000000");
                    c.CAMPOTESTOFISSO(0, QStringLiteral("0"), codice);
                    s.UltimoCfs = chiave16(cfs);
                }
            }
            s.SenzaPercipiente = estero(r) ? 1 : 0;
            if (rigo == 1) {
                auto testo = [&](int colonna, const char *nome, bool fisso) {
                    campo = codiceAU(1, colonna);
                    QString v = trimBlanks(r.text(QLatin1String(nome)));
                    if (fisso)
                        c.CAMPOTESTOFISSO(1, QString::number(colonna), v);
                    else
                        c.CAMPOTESTO(1, QString::number(colonna), v);
                };
                if (s.SenzaPercipiente == 0)
                    testo(1, "P_CFP", true);
                testo(2, "APARC_1", false);
                testo(3, "APARC_2", false);
                testo(4, "APARC_3", false);
                campo = codiceAU(1, 5);
                s.TestoLavoro = dataGiornoPrima(r.text(QStringLiteral("APARC_4")));
                c.CAMPONUMERO(1, QStringLiteral("5"), s.TestoLavoro);
                testo(6, "APARC_5", false);
                testo(7, "APARC_6", true);
                testo(8, "APARC_7", false);
                testo(9, "APARC_8", true);
                campo = codiceAU(1, 10);
                QString regione = trimBlanks(r.text(QStringLiteral("APARC_9")));
                c.CAMPOZERI2(1, QStringLiteral("10"), regione);
                testo(11, "APARC_10", false);
                testo(12, "APARC_11", false);
                testo(13, "APARC_12", false);
                testo(14, "APARC_13", false);
                campo = codiceAU(1, 15);
                QString stato = trimBlanks(r.text(QStringLiteral("APARC_14")));
                c.CAMPOZERI3(1, QStringLiteral("15"), stato);
            }
            campo = codiceAU(rigo, 16);
            QString causale = trimBlanks(r.text(QStringLiteral("LAUT_1")));
            c.CAMPOTESTO(rigo, QStringLiteral("16"), causale);
            campo = codiceAU(rigo, 17);
            QString anno = trimBlanks(r.text(QStringLiteral("LAUT_2")));
            c.CAMPONUMERO(rigo, QStringLiteral("17"), anno);
            campo = codiceAU(rigo, 18);
            if (trimBlanks(r.text(QStringLiteral("LAUT_3"))) == QLatin1String("1")) {
                QString uno = QStringLiteral("1");
                c.CAMPONUMERO(rigo, QStringLiteral("18"), uno);
            }
            for (int n = 4; n <= 13; ++n) {
                const int colonna = n + 15;
                campo = codiceAU(rigo, colonna);
                const std::optional<Money> m =
                    importo(r.field(QStringLiteral("LAUT_%1").arg(n)), kTestoLavoroAutonomo, campo);
                if (!m)
                    continue;   // a missing amount writes nothing
                c.CALCIMPORTI(*m, n == 6 || n == 13 ? 15 : 14);
                QString v = s.ImportoFormattato;
                c.CAMPOPOSITIVO(rigo, QString::number(colonna), v);
            }
        },
        r.text(QStringLiteral("P_CFP")));
}

} // namespace

void ESTRAILAVAUT(Codificatore &c)
{
    StatoInvio &s = c.stato();
    db::Database &db = archivioDi(c);
    const QString codazi = s.AziendaCorrente;
    const QString cfd = s.DichiaranteCorrente;
    db::Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    auto inserisci = db.prepareInsert(QStringLiteral("TABAPPOSTAMPA"),
                                      {QStringLiteral("ncomunicaz"), QStringLiteral("CODAZI"), QStringLiteral("CFD"),
                                       QStringLiteral("CFS"), QStringLiteral("CFP"), QStringLiteral("SEQ"),
                                       QStringLiteral("stampato")});
    std::int64_t numero = 0;
    const QString sql = QStringLiteral("SELECT CODAZI, CFD, CFS, CFP, SEQ, LAUT_14 FROM QUADROLAUT "
                                       "WHERE CODAZI = ?1 AND CFD = ?2 AND CFS = ?3 ORDER BY CFP, SEQ");
    auto elenca = [&](const db::Value &azienda, const db::Value &cfs) {
        auto q = db.openCursor(sql, {azienda, cfd, cfs});
        while (q->next()) {
            const db::Value stampato = q->field(5);
            const bool vuoto = stampato.isNull() || trimBlanks(stampato.toText()).isEmpty();
            inserisci->execute({++numero, q->field(0), q->field(1), q->field(2), q->field(3), q->field(4),
                                vuoto ? db::Value(QStringLiteral("N")) : stampato});
        }
    };
    elenca(codazi, cfd);
    auto agenti = db.openQuery(QStringLiteral("SELECT CODAZI, CFS FROM ANAGSOSTITUTI WHERE ASOST_10 = ?1 ORDER BY CFS"),
                               {codazi});
    for (; !agenti->eof(); agenti->moveNext())
        elenca(agenti->field(0), agenti->field(1));
    t.commit();
}

void LAVAUTONOMO(Codificatore &c)
{
    StatoInvio &s = c.stato();
    db::Database &db = archivioDi(c);
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("H");
    s.PercipienteCorrente.clear();
    s.UltimoCfs.clear();
    s.NumeroModulo = 0;
    s.RigoCorrente = 0;
    s.SenzaPercipiente = 0;
    auto r = db.openCursor(QStringLiteral(
        "SELECT t.CODAZI AS T_CODAZI, t.CFD AS T_CFD, t.CFP AS T_CFP, t.SEQ AS T_SEQ, "
        "q.rowid AS Q_ID, q.CFD AS Q_CFD, q.CFS AS Q_CFS, q.LAUT_1, q.LAUT_2, q.LAUT_3, q.LAUT_4, q.LAUT_5, q.LAUT_6, "
        "q.LAUT_7, q.LAUT_8, q.LAUT_9, q.LAUT_10, q.LAUT_11, q.LAUT_12, q.LAUT_13, "
        "p.rowid AS P_ID, p.CFP AS P_CFP, p.APARC_1, p.APARC_2, p.APARC_3, p.APARC_4, p.APARC_5, p.APARC_6, "
        "p.APARC_7, p.APARC_8, p.APARC_9, p.APARC_10, p.APARC_11, p.APARC_12, p.APARC_13, p.APARC_14 "
        "FROM TABAPPOSTAMPA t "
        "LEFT JOIN QUADROLAUT q ON q.CODAZI = t.CODAZI AND q.CFD = t.CFD AND q.CFS = t.CFS AND q.CFP = t.CFP "
        "AND q.SEQ = t.SEQ "
        "LEFT JOIN PERCPARCELLE p ON p.CFP = t.CFP "
        "ORDER BY t.ncomunicaz"));
    while (r->next()) {
        if (r->field(QStringLiteral("Q_ID")).isNull() || r->field(QStringLiteral("P_ID")).isNull()) {
            // Passed over: no module, no rigo; the run lists it at the end.
            s.CertificazioniNonIncluse.push_back({r->text(QStringLiteral("T_CODAZI")), r->text(QStringLiteral("T_CFD")),
                                                  r->text(QStringLiteral("T_CFP")), r->text(QStringLiteral("T_SEQ"))});
            continue;
        }
        const QString cfp = r->text(QStringLiteral("P_CFP"));
        if (s.NumeroModulo == 0 || trimBlanks(cfp) != trimBlanks(s.PercipienteCorrente)) {
            s.PercipienteCorrente = cfp;
            s.SenzaPercipiente = estero(*r) ? 1 : 0;
            ++s.NumeroModulo;
            s.RigoCorrente = 1;
            if (s.NumeroModulo > 1)
                c.CHIUDIRECORD();
            else
                c.NUOVORECORD();
        } else {
            ++s.RigoCorrente;
        }
        LAVAUT1(c, *r);
    }
    r->close();
    c.CHIUDIRECORD();
}

} // namespace kv::invio::scrittura
