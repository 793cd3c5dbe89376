// Records G: the work list of the employee-income certifications, the
// groups and counters of the driver, the four quadro tables with their value
// kinds, and the failures. Rows are written straight into a test archive in
// their stored forms (amounts and counts as numbers, dates YYYYMMDD, day and
// month MMGG, codes as text).
#include "submission/lavorodipendente.h"

#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>
#include <map>

using namespace kv;
using namespace kv::invio;
using test::q;

namespace {

const QString AZ = QStringLiteral("001");
const QString CFD = QStringLiteral("01234567890");
const QString AZ2 = QStringLiteral("002");       // a linked agent's company code
const QString CFS2 = QStringLiteral("09876543210");

using Campi = test::ArchivioDiProva::Campi;

class DepositoLista : public DepositoRecord {
public:
    void memorizza(const RecordMemorizzato &r) override { record.push_back(r); }
    std::vector<RecordMemorizzato> record;
};

// One element of a stored record, with the head it stands under.
struct Elemento {
    int record;
    QString modulo;   // header positions 18-25
    QString cfp;      // header positions 30-45, trimmed
    QString codice;   // 8 characters
    QString valore;   // 16 characters
};

class Fixture {
public:
    Fixture()
    {
        stato.CodiceProduttore = QStringLiteral("12345678901");
        stato.preparaDichiarazioni(2);
        stato.iniziaDichiarazione(0, AZ, CFD.leftJustified(16));
    }

    void percettore(const QString &az, const QString &cfp, const db::Value &tipo, Campi altri = {},
                    const QString &defunto = QString())
    {
        ar.aggiungi(QStringLiteral("PERCETTORI"),
                    {{"CODAZI", az}, {"CFP", cfp}, {"PERC_11", tipo},
                     {"PERC_13", defunto.isEmpty() ? db::Value() : db::Value(defunto)}},
                    altri);
    }
    void agente(const QString &az, const QString &cfs, const QString &di = AZ)
    {
        ar.aggiungi(QStringLiteral("ANAGSOSTITUTI"), {{"CODAZI", az}, {"CFS", cfs}, {"ASOST_10", di}});
    }
    // The four records of one certification; `manca` (1-4) leaves one out.
    void certificazione(const QString &az, const QString &cfs, const QString &cfp, int seq, Campi r1 = {},
                        Campi r2 = {}, Campi r3 = {}, Campi r4 = {}, int manca = 0)
    {
        const Campi chiave{{"CODAZI", az}, {"CFD", CFD}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}};
        const Campi *righe[] = {&r1, &r2, &r3, &r4};
        for (int k = 1; k <= 4; ++k)
            if (k != manca)
                ar.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), chiave, *righe[k - 1]);
    }
    void propria(const QString &cfp, int seq, Campi r1 = {}, Campi r2 = {}, Campi r3 = {}, Campi r4 = {})
    {
        certificazione(AZ, CFD, cfp, seq, r1, r2, r3, r4);
    }

    void genera(int troncati = 0)
    {
        stato.FlagNonTroncati = troncati;
        Codificatore c(stato, deposito, &ar.archivio);
        g.ESTRAILAVDIP(c);
        g.LAVDIPENDENTE(c);
    }

    std::vector<Elemento> elementi() const
    {
        std::vector<Elemento> out;
        for (int r = 0; r < int(deposito.record.size()); ++r) {
            const QString &campo = deposito.record[size_t(r)].campo;
            for (int p = 89; p + 24 <= 1897; p += 24) {
                const QString codice = campo.mid(p, 8);
                if (codice.trimmed().isEmpty())
                    break;
                out.push_back({r, campo.mid(17, 8), campo.mid(29, 16).trimmed(), codice, campo.mid(p + 8, 16)});
            }
        }
        return out;
    }
    // The value of a field code (first match), trimmed; "" when absent.
    QString valore(const QString &codice) const
    {
        for (const Elemento &e : elementi())
            if (e.codice == codice)
                return e.valore.trimmed();
        return QString();
    }
    bool presente(const QString &codice) const
    {
        for (const Elemento &e : elementi())
            if (e.codice == codice)
                return true;
        return false;
    }
    QStringList codici(const QString &prefisso = QString()) const
    {
        QStringList out;
        for (const Elemento &e : elementi())
            if (e.codice.startsWith(prefisso))
                out << e.codice;
        return out;
    }

    test::ArchivioDiProva ar;
    StatoInvio stato;
    DepositoLista deposito;
    ScrittoreLavoroDipendente g;
};

// The work list as "ncomunicaz CODAZI CFP SEQ stampato" lines.
QStringList lista(test::ArchivioDiProva &ar)
{
    QStringList out;
    auto rs = ar.db().openQuery(QStringLiteral("SELECT * FROM TABAPPOSTAMPA ORDER BY rowid"));
    for (; !rs->eof(); rs->moveNext())
        out << QStringList{rs->text(QStringLiteral("ncomunicaz")), rs->text(QStringLiteral("CODAZI")),
                           rs->text(QStringLiteral("CFS")).trimmed(), rs->text(QStringLiteral("CFP")).trimmed(),
                           rs->text(QStringLiteral("SEQ")), rs->text(QStringLiteral("stampato"))}
                       .join(QLatin1Char(' '));
    return out;
}

} // namespace

// ---- the work list -------------------------------------------------------------

TEST(ListaLavoroDipendente, OrdineEredi_AgentiENumerazione)
{
    Fixture f;
    // Payees B and A of the declarant; A has three certifications and an
    // heir H (lower-case "e") with one; an heir naming nobody is never
    // staged; a payee with a Null type is never staged; the linked agent's
    // payee with the declarant's last payee's code.
    f.percettore(AZ, QStringLiteral("BBBBBB80A01H501B"), QStringLiteral("X"));
    f.percettore(AZ, QStringLiteral("AAAAAA80A01H501A"), QStringLiteral("D"));
    f.percettore(AZ, QStringLiteral("HHHHHH80A01H501H"), QStringLiteral("e"), {}, QStringLiteral("AAAAAA80A01H501A"));
    f.percettore(AZ, QStringLiteral("ORFANO80A01H501O"), QStringLiteral("E"), {}, QStringLiteral("NESSUNO0A01H501N"));
    f.percettore(AZ, QStringLiteral("NULLNULL0A01H501"), db::Value());
    f.percettore(AZ2, QStringLiteral("BBBBBB80A01H501B"), QStringLiteral("D"));
    f.agente(AZ2, CFS2);
    f.agente(QStringLiteral("003"), QStringLiteral("99999999999"), QStringLiteral("009"));   // another declaration's
    f.propria(QStringLiteral("AAAAAA80A01H501A"), 7);
    f.propria(QStringLiteral("AAAAAA80A01H501A"), 3, {{"LDIP1_57", "S"}});
    f.propria(QStringLiteral("AAAAAA80A01H501A"), 5, {{"LDIP1_57", "  "}});
    f.propria(QStringLiteral("HHHHHH80A01H501H"), 8, {{"LDIP1_57", db::Value()}});
    f.propria(QStringLiteral("BBBBBB80A01H501B"), 9);
    f.propria(QStringLiteral("ORFANO80A01H501O"), 10);
    f.propria(QStringLiteral("NULLNULL0A01H501"), 11);
    f.certificazione(AZ2, CFS2, QStringLiteral("BBBBBB80A01H501B"), 12);
    // Under the declaration's company but another agent code: not staged.
    f.certificazione(AZ, CFS2, QStringLiteral("BBBBBB80A01H501B"), 13);

    Codificatore c(f.stato, f.deposito, &f.ar.archivio);
    f.g.ESTRAILAVDIP(c);
    EXPECT_EQ(lista(f.ar), (QStringList{
                               "1 001 01234567890 AAAAAA80A01H501A 3 S",
                               "2 001 01234567890 AAAAAA80A01H501A 5 N",
                               "3 001 01234567890 AAAAAA80A01H501A 7 N",
                               "4 001 01234567890 HHHHHH80A01H501H 8 N",
                               "5 001 01234567890 BBBBBB80A01H501B 9 N",
                               "6 002 09876543210 BBBBBB80A01H501B 12 N",
                           }));

    // The next declaration starts again at 1 and the list holds only its rows.
    f.stato.iniziaDichiarazione(1, AZ2, CFD.leftJustified(16));
    f.g.ESTRAILAVDIP(c);
    EXPECT_EQ(lista(f.ar), QStringList());
    f.certificazione(AZ2, CFD, QStringLiteral("BBBBBB80A01H501B"), 14);
    f.g.ESTRAILAVDIP(c);
    EXPECT_EQ(lista(f.ar), QStringList{"1 002 01234567890 BBBBBB80A01H501B 14 N"});
}

TEST(ListaLavoroDipendente, ApostrofoNellaChiaveEDato)
{
    Fixture f;
    const QString cfp = QStringLiteral("D'AMICO' OR 1=1");
    f.percettore(AZ, cfp, QStringLiteral("D"));
    f.propria(cfp, 1);
    Codificatore c(f.stato, f.deposito, &f.ar.archivio);
    f.g.ESTRAILAVDIP(c);
    EXPECT_EQ(lista(f.ar), QStringList{"1 001 01234567890 D'AMICO' OR 1=1 1 N"});
}
