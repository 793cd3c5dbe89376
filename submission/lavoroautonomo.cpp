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

// The columns of the walk, in the order of its SELECT.
enum Colonna {
    T_CODAZI, T_CFD, T_CFP, T_SEQ, Q_ID, Q_CFD, Q_CFS,
    LAUT_1, LAUT_2, LAUT_3, LAUT_4, LAUT_5, LAUT_6, LAUT_7, LAUT_8, LAUT_9, LAUT_10, LAUT_11, LAUT_12, LAUT_13,
    P_ID, P_CFP,
    APARC_1, APARC_2, APARC_3, APARC_4, APARC_5, APARC_6, APARC_7, APARC_8, APARC_9, APARC_10, APARC_11, APARC_12,
    APARC_13, APARC_14,
};

const QString kElenco = QStringLiteral(
    "SELECT t.CODAZI, t.CFD, t.CFP, t.SEQ, q.rowid, q.CFD, q.CFS, q.LAUT_1, q.LAUT_2, q.LAUT_3, q.LAUT_4, q.LAUT_5, "
    "q.LAUT_6, q.LAUT_7, q.LAUT_8, q.LAUT_9, q.LAUT_10, q.LAUT_11, q.LAUT_12, q.LAUT_13, "
    "p.rowid, p.CFP, p.APARC_1, p.APARC_2, p.APARC_3, p.APARC_4, p.APARC_5, p.APARC_6, p.APARC_7, p.APARC_8, "
    "p.APARC_9, p.APARC_10, p.APARC_11, p.APARC_12, p.APARC_13, p.APARC_14 "
    "FROM TABAPPOSTAMPA t "
    "LEFT JOIN QUADROLAUT q ON q.CODAZI = t.CODAZI AND q.CFD = t.CFD AND q.CFS = t.CFS AND q.CFP = t.CFP "
    "AND q.SEQ = t.SEQ "
    "LEFT JOIN PERCPARCELLE p ON p.CFP = t.CFP "
    "ORDER BY t.ncomunicaz");

QString testo(const db::Cursor &r, Colonna k)
{
    return r.field(int(k)).toText();
}

// The archive field of a column of the payee or of the certification.
QString nomeDi(Colonna k)
{
    if (k >= APARC_1 && k <= APARC_14)
        return QStringLiteral("APARC_%1").arg(int(k) - int(APARC_1) + 1);
    if (k >= LAUT_1 && k <= LAUT_13)
        return QStringLiteral("LAUT_%1").arg(int(k) - int(LAUT_1) + 1);
    return QString();
}

// A payee is foreign when its state code reads as a number other than 0.
bool estero(const db::Cursor &r)
{
    return !readLeadingNumber(testo(r, APARC_14)).isZero();
}

// One certification's elements on the current module (the cursor stands on
// its work-list row, joined with the certification and the payee).
void LAVAUT1(Codificatore &c, const db::Cursor &r)
{
    StatoInvio &s = c.stato();
    s.TestoLavoro.clear();
    s.QuadroCorrente = QStringLiteral("AU");
    const std::int64_t rigo = s.RigoCorrente;
    static const QString kColonne[] = {
        QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
        QStringLiteral("5"),  QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),
        QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"),
        QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("19"),
        QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("24"),
        QStringLiteral("25"), QStringLiteral("26"), QStringLiteral("27"), QStringLiteral("28")};
    NomeCampo campo;
    campo.quadro = "AU";
    passo(
        kTestoLavoroAutonomo, campo,
        [&] {
            const QString cfs = testo(r, Q_CFS);
            if (trimBlanks(cfs) != trimBlanks(testo(r, Q_CFD))) {
                QString codice = chiave16(cfs);
                if (codice != s.UltimoCfs) {
                    campo.elemento(0, 0);
                    c.CAMPOTESTOFISSO(0, kColonne[0], codice);
                    s.UltimoCfs = chiave16(cfs);
                }
            }
            s.SenzaPercipiente = estero(r) ? 1 : 0;
            if (rigo == 1) {
                auto scrivi = [&](int colonna, Colonna k, bool fisso) {
                    campo.elemento(1, colonna);
                    controllaValore(nomeDi(k), r.field(int(k)), campo.testo());
                    QString v = trimBlanks(testo(r, k));
                    if (fisso)
                        c.CAMPOTESTOFISSO(1, kColonne[colonna], v);
                    else
                        c.CAMPOTESTO(1, kColonne[colonna], v);
                };
                if (s.SenzaPercipiente == 0)
                    scrivi(1, P_CFP, true);
                scrivi(2, APARC_1, false);
                scrivi(3, APARC_2, false);
                scrivi(4, APARC_3, false);
                campo.elemento(1, 5);
                controllaValore(nomeDi(APARC_4), r.field(int(APARC_4)), campo.testo());
                s.TestoLavoro = dataGiornoPrima(testo(r, APARC_4));
                c.CAMPODATA(1, kColonne[5], s.TestoLavoro);
                scrivi(6, APARC_5, false);
                scrivi(7, APARC_6, true);
                scrivi(8, APARC_7, false);
                scrivi(9, APARC_8, true);
                campo.elemento(1, 10);
                controllaValore(nomeDi(APARC_9), r.field(int(APARC_9)), campo.testo());
                QString regione = trimBlanks(testo(r, APARC_9));
                c.CAMPOZERI2(1, kColonne[10], regione);
                scrivi(11, APARC_10, false);
                scrivi(12, APARC_11, false);
                scrivi(13, APARC_12, false);
                scrivi(14, APARC_13, false);
                campo.elemento(1, 15);
                controllaValore(nomeDi(APARC_14), r.field(int(APARC_14)), campo.testo());
                QString stato = trimBlanks(testo(r, APARC_14));
                c.CAMPOZERI3(1, kColonne[15], stato);
            }
            campo.elemento(rigo, 16);
            controllaValore(nomeDi(LAUT_1), r.field(int(LAUT_1)), campo.testo());
            QString causale = trimBlanks(testo(r, LAUT_1));
            c.CAMPOTESTO(rigo, kColonne[16], causale);
            campo.elemento(rigo, 17);
            controllaValore(nomeDi(LAUT_2), r.field(int(LAUT_2)), campo.testo());
            QString anno = trimBlanks(testo(r, LAUT_2));
            c.CAMPOANNO(rigo, kColonne[17], anno);
            campo.elemento(rigo, 18);
            if (trimBlanks(testo(r, LAUT_3)) == QLatin1String("1")) {
                QString uno = QStringLiteral("1");
                c.CAMPONUMERO(rigo, kColonne[18], uno);
            }
            for (int n = 4; n <= 13; ++n) {
                const int colonna = n + 15;
                campo.elemento(rigo, colonna);
                const std::optional<Money> m = importo(r.field(int(LAUT_4) + n - 4), kTestoLavoroAutonomo, campo);
                if (!m)
                    continue;   // a missing amount writes nothing
                c.CALCIMPORTI(*m, n == 6 || n == 13 ? 15 : 14);
                QString v = s.ImportoFormattato;
                c.CAMPOPOSITIVO(rigo, kColonne[colonna], v);
            }
        },
        testo(r, P_CFP));
}

} // namespace

void ESTRAILAVAUT(Codificatore &c)
{
    StatoInvio &s = c.stato();
    db::Database &db = archivioDi(c);
    const QString codazi = s.AziendaCorrente;
    const QString cfd = s.DichiaranteCorrente;
    TransazioneLavoro t(db);
    db.execute(QStringLiteral("DELETE FROM TABAPPOSTAMPA"));
    // The statements are prepared once a run (see Codificatore::selezione).
    db::Statement &inserisci = c.inserimento(QStringLiteral("TABAPPOSTAMPA"),
                                             {QStringLiteral("ncomunicaz"), QStringLiteral("CODAZI"), QStringLiteral("CFD"),
                                              QStringLiteral("CFS"), QStringLiteral("CFP"), QStringLiteral("SEQ"),
                                              QStringLiteral("stampato")});
    std::int64_t numero = 0;
    const QString sql = QStringLiteral("SELECT CODAZI, CFD, CFS, CFP, SEQ, LAUT_14 FROM QUADROLAUT "
                                       "WHERE CODAZI = ?1 AND CFD = ?2 AND CFS = ?3 ORDER BY CFP, SEQ");
    auto elenca = [&](const db::Value &azienda, const db::Value &cfs) {
        db::Cursor &q = c.selezione(sql, {azienda, cfd, cfs});
        const FermaSelezione fine{q};
        while (q.next()) {
            const db::Value stampato = q.field(5);
            const bool vuoto = stampato.isNull() || trimBlanks(stampato.toText()).isEmpty();
            inserisci.execute({++numero, q.field(0), q.field(1), q.field(2), q.field(3), q.field(4),
                               vuoto ? db::Value(QStringLiteral("N")) : stampato});
        }
    };
    elenca(codazi, cfd);
    db::Cursor &agenti = c.selezione(kAgenti, {codazi});
    const FermaSelezione fineAgenti{agenti};
    while (agenti.next())
        elenca(agenti.field(0), agenti.field(1));
    t.commit();
}

void LAVAUTONOMO(Codificatore &c)
{
    StatoInvio &s = c.stato();
    archivioDi(c);
    s.RecordGenerati = 1;
    s.TipoRecord = QStringLiteral("H");
    s.PercipienteCorrente.clear();
    s.UltimoCfs.clear();
    s.NumeroModulo = 0;
    s.RigoCorrente = 0;
    s.SenzaPercipiente = 0;
    db::Cursor &r = c.selezione(kElenco, {});
    const FermaSelezione fine{r};
    while (r.next()) {
        if (r.field(int(Q_ID)).isNull() || r.field(int(P_ID)).isNull()) {
            // Passed over: no module, no rigo; the run lists it at the end.
            s.CertificazioniNonIncluse.push_back(
                {testo(r, T_CODAZI), testo(r, T_CFD), testo(r, T_CFP), testo(r, T_SEQ)});
            continue;
        }
        const QString cfp = testo(r, P_CFP);
        if (s.NumeroModulo == 0 || trimBlanks(cfp) != trimBlanks(s.PercipienteCorrente)) {
            s.PercipienteCorrente = cfp;
            s.SenzaPercipiente = estero(r) ? 1 : 0;
            ++s.NumeroModulo;
            s.RigoCorrente = 1;
            if (s.NumeroModulo > 1)
                c.CHIUDIRECORD();
            else
                c.NUOVORECORD();
        } else {
            ++s.RigoCorrente;
        }
        LAVAUT1(c, r);
    }
    r.stop();
    c.CHIUDIRECORD();
}

} // namespace kv::invio::scrittura
