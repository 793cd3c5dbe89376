// Records G: the work list of the employee-income certifications, the
// groups and counters of the driver, the four quadro tables with their value
// kinds, and the failures. Rows are written straight into a test archive in
// their stored forms (amounts and counts as numbers, dates YYYYMMDD, day and
// month MMGG, codes as text).
#include "submission/lavorodipendente.h"
#include "submission/quadrilavdip.h"
#include "shared/controllovalori.h"
#include "platform/win1252.h"

#include "campialcontrario.h"
#include "testsupport/archiviodiprova.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <random>

using namespace kv;
using namespace kv::invio;
using test::q;

namespace {

const QString AZ = QStringLiteral("001");
const QString CFD = QStringLiteral("01234567890");
const QString AZ2 = QStringLiteral("002");       // a linked agent's company code
const QString CFS2 = QStringLiteral("09876543210");

using Campi = test::ArchivioDiProva::Campi;

// A stored record with its bytes read back as text.
struct RecordDiProva {
    QString codazi, cfd, campo, servizio;
};

class DepositoLista : public DepositoRecord {
public:
    void memorizza(const RecordMemorizzato &r) override
    {
        record.push_back({r.codazi, r.cfd, decodificaWin1252(r.campo), r.servizio});
    }
    std::vector<RecordDiProva> record;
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
        // The declaration the certifications hang on.
        ar.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", AZ}, {"CFD", CFD}});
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
        const Campi chiave{{"CODAZI", az}, {"CFD", cfd}, {"CFS", cfs}, {"CFP", cfp}, {"SEQ", seq}};
        const Campi *righe[] = {&r1, &r2, &r3, &r4};
        for (int k = 1; k <= 4; ++k)
            if (k != manca)
                ar.aggiungi(QStringLiteral("QUADROLDIP%1").arg(k), chiave, *righe[k - 1]);
    }
    void propria(const QString &cfp, int seq, Campi r1 = {}, Campi r2 = {}, Campi r3 = {}, Campi r4 = {})
    {
        certificazione(AZ, CFD, cfp, seq, r1, r2, r3, r4);
    }
    // Rows the archive's relations refuse (a certification without its
    // payee, an heir of nobody, a key of no company), as an older release
    // or another tool left them, written by `scrivi` in one commit.
    void fuoriRegola(const std::function<void()> &scrivi)
    {
        test::RigheFuoriRegola righe(ar.db());
        scrivi();
        righe.commit();
    }

    // The declarant the certifications are filed under.
    QString cfd = CFD;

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
    // heir H (lower-case "e") with one; an heir naming nobody and a payee
    // with a Null type, neither with certifications; the linked agent's
    // payee with the declarant's last payee's code. (Certifications the
    // list cannot hold stop it: CertificazioneFuoriListaFermaLaGenerazione.)
    f.percettore(AZ, QStringLiteral("BBBBBB80A01H501B"), QStringLiteral("X"));
    f.percettore(AZ, QStringLiteral("AAAAAA80A01H501A"), QStringLiteral("D"));
    f.percettore(AZ, QStringLiteral("HHHHHH80A01H501H"), QStringLiteral("e"), {}, QStringLiteral("AAAAAA80A01H501A"));
    f.fuoriRegola([&] {
        f.percettore(AZ, QStringLiteral("ORFANO80A01H501O"), QStringLiteral("E"), {}, QStringLiteral("NESSUNO0A01H501N"));
    });
    f.percettore(AZ, QStringLiteral("NULLNULL0A01H501"), db::Value());
    f.agente(AZ2, CFS2);
    f.percettore(AZ2, QStringLiteral("BBBBBB80A01H501B"), QStringLiteral("D"));
    // Another declaration's agent.
    f.ar.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", "009"}, {"CFD", "11111111111"}});
    f.agente(QStringLiteral("003"), QStringLiteral("99999999999"), QStringLiteral("009"));
    f.propria(QStringLiteral("AAAAAA80A01H501A"), 7);
    f.propria(QStringLiteral("AAAAAA80A01H501A"), 3, {{"LDIP1_57", "S"}});
    f.propria(QStringLiteral("AAAAAA80A01H501A"), 5, {{"LDIP1_57", "  "}});
    f.propria(QStringLiteral("HHHHHH80A01H501H"), 8, {{"LDIP1_57", db::Value()}});
    f.propria(QStringLiteral("BBBBBB80A01H501B"), 9);
    f.certificazione(AZ2, CFS2, QStringLiteral("BBBBBB80A01H501B"), 12);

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

    // The next declaration (a company linked to none) starts again at 1 and
    // the list holds only its rows.
    const QString AZ4 = QStringLiteral("004");
    f.cfd = QStringLiteral("22222222222");
    f.ar.aggiungi(QStringLiteral("FRONTESPIZIO"), {{"CODAZI", AZ4}, {"CFD", f.cfd}});
    f.stato.iniziaDichiarazione(1, AZ4, f.cfd.leftJustified(16));
    f.g.ESTRAILAVDIP(c);
    EXPECT_EQ(lista(f.ar), QStringList());
    f.percettore(AZ4, QStringLiteral("BBBBBB80A01H501B"), QStringLiteral("D"));
    f.certificazione(AZ4, f.cfd, QStringLiteral("BBBBBB80A01H501B"), 14);
    f.g.ESTRAILAVDIP(c);
    EXPECT_EQ(lista(f.ar), QStringList{"1 004 22222222222 BBBBBB80A01H501B 14 N"});
}

// A mark or key longer than its field in the work list, as an older
// version or another tool may leave it in the archive, stops the list with
// the field named, as storing it field by field does.
TEST(ListaLavoroDipendente, TestoPiuLungoDelCampoFermaLaLista)
{
    struct Caso {
        const char *sql;       // run on the archive after the rows are added
        const char *campo;     // the work list's field named
        const char *lista;     // with no field named, the list
    };
    // Keys equal but for blanks after them are the declaration's; a key of
    // sixteen characters, one of them taking two bytes, fits its field.
    const Caso casi[] = {
        {"UPDATE QUADROLDIP1 SET LDIP1_57 = 'SS'", "stampato", nullptr},
        {"UPDATE QUADROLDIP1 SET LDIP1_57 = 'S'", nullptr, "1 001 01234567890 AAAAAA80A01H501A 1 S"},
        {"INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11) SELECT CODAZI, CFP || 'X', PERC_11 FROM PERCETTORI; "
         "UPDATE QUADROLDIP1 SET CFP = CFP || 'X'",
         "CFP", nullptr},
        {"UPDATE QUADROLDIP1 SET CODAZI = CODAZI || ' '", "CODAZI", nullptr},
        {"UPDATE QUADROLDIP1 SET CFD = CFD || '      '", "CFD", nullptr},
        {"UPDATE QUADROLDIP1 SET CFS = CFS || '      '", "CFS", nullptr},
        {"UPDATE QUADROLDIP1 SET CFS = CFS || '     '", nullptr, "1 001 01234567890 AAAAAA80A01H501A 1 N"},
        {"INSERT INTO PERCETTORI (CODAZI, CFP, PERC_11) SELECT CODAZI, '\xc3\x80' || substr(CFP, 2), PERC_11 FROM "
         "PERCETTORI; UPDATE QUADROLDIP1 SET CFP = '\xc3\x80' || substr(CFP, 2)",
         nullptr, "1 001 01234567890 \xc3\x80" "AAAAA80A01H501A 1 N"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.sql);
        Fixture f;
        f.percettore(AZ, QStringLiteral("AAAAAA80A01H501A"), QStringLiteral("D"));
        f.propria(QStringLiteral("AAAAAA80A01H501A"), 1);
        {
            // A payee of the new key and its certification's rows in one commit.
            db::Transaction tr(f.ar.db());
            for (const QString &sql : QString::fromUtf8(k.sql).split(QStringLiteral("; ")))
                f.ar.db().execute(sql);
            tr.commit();
        }
        Codificatore c(f.stato, f.deposito, &f.ar.archivio);
        if (!k.campo) {
            EXPECT_NO_THROW(f.g.ESTRAILAVDIP(c));
            EXPECT_EQ(lista(f.ar), QStringList{QString::fromUtf8(k.lista)});
            continue;
        }
        try {
            f.g.ESTRAILAVDIP(c);
            ADD_FAILURE() << "no error";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), db::ErrFieldTooSmall);
            EXPECT_TRUE(e.description().contains(QLatin1String(k.campo))) << e.description().toStdString();
        }
    }
}

// The list's order: heirs in ascending CFP after their payee's own
// certifications, also when the payee has none; with no heir, payees in
// ascending CFP. Keys equal but for trailing blanks match, and a payee's
// certifications keep ascending SEQ across them, whatever order they were
// stored in; the mark as the list keeps it.
TEST(ListaLavoroDipendente, OrdineEChiaviConSpaziFinali)
{
    struct Percettore {
        const char *cfp, *tipo, *defunto;
    };
    struct Certificazione {
        const char *cfp;
        int seq;
        const char *contrassegno;   // LDIP1_57, none when null
    };
    struct Caso {
        const char *nome;
        std::vector<Percettore> percettori;
        std::vector<Certificazione> certificazioni;
        QStringList attesa;
    };
    const Caso casi[] = {
        {"eredi",
         {{"33333333333", "D", ""},
          {"HC000000000", "E", "33333333333"},
          {"11111111111", "D", ""},
          {"HB000000000", "E", "11111111111"},
          {"HA000000000", "e", "11111111111  "},
          {"22222222222", "D", ""}},
         {{"HB000000000", 2, nullptr},
          {"HB000000000", 1, nullptr},
          {"11111111111", 9, nullptr},
          {"HA000000000", 5, nullptr},
          {"22222222222  ", 4, nullptr},
          {"22222222222", 2, nullptr},
          {"HC000000000", 6, nullptr}},
         {"1 001 01234567890 11111111111 9 N", "2 001 01234567890 HA000000000 5 N", "3 001 01234567890 HB000000000 1 N",
          "4 001 01234567890 HB000000000 2 N", "5 001 01234567890 22222222222 2 N", "6 001 01234567890 22222222222 4 N",
          "7 001 01234567890 HC000000000 6 N"}},
        {"senza eredi",
         {{"33333333333", "D", ""}, {"11111111111", "X", ""}, {"22222222222", "d", ""}},
         {{"33333333333", 1, nullptr},
          {"22222222222  ", 4, "S"},
          {"11111111111", 9, nullptr},
          {"22222222222", 2, nullptr},
          {"11111111111  ", 3, nullptr}},
         {"1 001 01234567890 11111111111 3 N", "2 001 01234567890 11111111111 9 N", "3 001 01234567890 22222222222 2 N",
          "4 001 01234567890 22222222222 4 S", "5 001 01234567890 33333333333 1 N"}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        Fixture f;
        for (const Percettore &p : k.percettori)
            f.percettore(AZ, QString::fromLatin1(p.cfp), QString::fromLatin1(p.tipo), {}, QString::fromLatin1(p.defunto));
        for (const Certificazione &r : k.certificazioni)
            f.propria(QString::fromLatin1(r.cfp), r.seq,
                      r.contrassegno ? Campi{{"LDIP1_57", QString::fromLatin1(r.contrassegno)}} : Campi{});
        Codificatore c(f.stato, f.deposito, &f.ar.archivio);
        f.g.ESTRAILAVDIP(c);
        EXPECT_EQ(lista(f.ar), k.attesa);
    }
}

// A payee is an heir when its type, blanks trimmed from both ends and in
// capitals, is "E": as a text or a blob, whatever blanks surround it, but
// not with any other character. A mark of blanks alone or empty, as a text
// or a blob, is stored as "N". An heir's certification follows its
// payee's; any other payee's goes in ascending CFP.
TEST(ListaLavoroDipendente, TipoEContrassegnoInOgniForma)
{
    struct Caso {
        const char *tipo;              // PERC_11 of the payee HA
        bool tipoBlob;
        const char *contrassegno;      // LDIP1_57 of payee 1's certification
        bool contrassegnoBlob;
        bool erede;
        const char *stampato;          // what the list keeps of the mark
    };
    const Caso casi[] = {
        {"E", false, "S", false, true, "S"},       {" E", false, "", false, true, "N"},
        {"e ", false, " ", false, true, "N"},      {"  e  ", false, "   ", false, true, "N"},
        {"E", true, "  ", true, true, "N"},        {" e ", true, "", true, true, "N"},
        {"EE", false, "S", false, false, "S"},     {"E\t", false, "N", false, false, "N"},
        {"", false, " ", true, false, "N"},        {" ", false, "S", false, false, "S"},
        {"D", true, "", false, false, "N"},        {"!E", false, "S", false, false, "S"},
        {"D", false, " ", false, false, "N"},      {"C", false, "   ", false, false, "N"},
        {"x", false, "S", false, false, "S"},      {"d", false, "", false, false, "N"},
    };
    const QString uno = QStringLiteral("11111111111"), due = QStringLiteral("22222222222"),
                  erede = QStringLiteral("HA000000000");
    for (const Caso &k : casi) {
        SCOPED_TRACE(std::string("tipo '") + k.tipo + (k.tipoBlob ? "' blob" : "'") + ", contrassegno '" +
                     k.contrassegno + (k.contrassegnoBlob ? "' blob" : "'"));
        Fixture f;
        f.percettore(AZ, uno, QStringLiteral("D"));
        f.percettore(AZ, due, QStringLiteral("D"));
        f.percettore(AZ, erede, QStringLiteral("D"), {}, uno);
        f.propria(uno, 1);
        f.propria(due, 3);
        f.propria(erede, 2);
        f.ar.db().execute(k.tipoBlob ? QStringLiteral("UPDATE PERCETTORI SET PERC_11 = CAST(?1 AS BLOB) WHERE CFP = ?2")
                                     : QStringLiteral("UPDATE PERCETTORI SET PERC_11 = ?1 WHERE CFP = ?2"),
                          {QString::fromLatin1(k.tipo), erede});
        f.ar.db().execute(k.contrassegnoBlob
                              ? QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_57 = CAST(?1 AS BLOB) WHERE CFP = ?2")
                              : QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_57 = ?1 WHERE CFP = ?2"),
                          {QString::fromLatin1(k.contrassegno), uno});
        Codificatore c(f.stato, f.deposito, &f.ar.archivio);
        f.g.ESTRAILAVDIP(c);
        const QString primo = QStringLiteral("1 001 01234567890 11111111111 1 ") + QLatin1String(k.stampato);
        const QStringList attesa =
            k.erede ? QStringList{primo, "2 001 01234567890 HA000000000 2 N", "3 001 01234567890 22222222222 3 N"}
                    : QStringList{primo, "2 001 01234567890 22222222222 3 N", "3 001 01234567890 HA000000000 2 N"};
        EXPECT_EQ(lista(f.ar), attesa);
    }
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

// ---- the value kinds of the four quadri, case by case ------------------------------

namespace {

const QString CFP1 = QStringLiteral("RSSMRA80A01H501U");

struct Impostazione {
    const char *campo;   // "P.PERC_4" (payee) or "3.LDIP3_18" (record 3)
    db::Value valore;
};
struct Atteso {
    const char *codice;
    const char *valore;   // trimmed; null: no element
};
struct Caso {
    const char *nome;
    std::vector<Impostazione> campi;
    std::vector<Atteso> attesi;
    int troncati = 0;    // 1: amounts with two decimals
};

// One payee with one certification holding the case's fields (every other
// field as the template leaves it: numbers 0, texts Null).
void preparaCaso(Fixture &f, const std::vector<Impostazione> &campi)
{
    db::Transaction tr(f.ar.db());
    f.percettore(AZ, CFP1, QStringLiteral("D"));
    f.propria(CFP1, 1);
    for (const Impostazione &i : campi) {
        const QString c = QString::fromLatin1(i.campo);
        const QString tabella = c.startsWith(QLatin1Char('P')) ? QStringLiteral("PERCETTORI")
                                                                : QStringLiteral("QUADROLDIP") + c.left(1);
        f.ar.db().execute(QStringLiteral("UPDATE %1 SET %2 = ?1").arg(tabella, c.mid(2)), {i.valore});
    }
    tr.commit();
}

} // namespace

TEST(QuadriLavoroDipendente, CasiPerTipoDiValore)
{
    const std::vector<Caso> casi = {
        // DA: date of birth day first; the province in capitals, fixed.
        {"data di nascita", {{"P.PERC_4", "19800315"}}, {{"DA001005", "15031980"}}},
        {"data di nascita vuota", {{"P.PERC_4", "00000000"}}, {{"DA001005", nullptr}}},
        {"provincia", {{"P.PERC_6", "mi"}}, {{"DA001007", "MI"}}},
        {"codice fiscale del percipiente", {}, {{"DA001001", "RSSMRA80A01H501U"}}},
        // DB: points 25 and 26 crossed; days zero-padded to three; the cause's
        // last character; the flag only for "1".
        {"punti 25 e 26", {{"1.LDIP1_22", 300.0}, {"1.LDIP1_21", 200.0}}, {{"DB001025", "300"}, {"DB001026", "200"}}},
        {"giorni 365", {{"1.LDIP1_4", 365}}, {{"DB001005", "365"}}},
        {"giorni 5", {{"1.LDIP1_4", 5}}, {{"DB001005", "005"}}},
        {"giorni 0", {{"1.LDIP1_4", 0}}, {{"DB001005", nullptr}}},
        {"causa 2", {{"1.LDIP1_38", "2"}}, {{"DB001043", "2"}}},
        {"causa 0", {{"1.LDIP1_38", "0"}}, {{"DB001043", nullptr}}},
        {"maggiore ritenuta", {{"1.LDIP1_6", "1"}, {"1.LDIP1_30", " 1"}}, {{"DB001003", "1"}, {"DB001035", "1"}}},
        {"flag non 1", {{"1.LDIP1_6", "S"}}, {{"DB001003", nullptr}}},
        {"importo troncato", {{"1.LDIP1_1", 1234.56}}, {{"DB001001", "1234"}}},
        {"importo con decimali", {{"1.LDIP1_1", 1234.56}}, {{"DB001001", "1234,56"}}, 1},
        {"importo sotto l'euro troncato", {{"1.LDIP1_5", 0.75}}, {{"DB001010", nullptr}}},
        {"importo sotto l'euro con decimali", {{"1.LDIP1_5", 0.75}}, {{"DB001010", "0,75"}}, 1},
        // Wider than its width: written whole, never cut.
        {"importo oltre la larghezza 11", {{"1.LDIP1_28", 123456789.12}}, {{"DB001033", "123456789,12"}}, 1},
        {"importo oltre la larghezza 11 in DD", {{"4.LDIP4_2", 987654321.55}}, {{"DD001002", "987654321,55"}}, 1},
        {"anno dei redditi esteri", {{"1.LDIP1_59", "2001"}}, {{"DB001007", "2001"}}},
        {"codice fiscale di altri soggetti", {{"1.LDIP1_37", "ABCDEFGHIJKLMNOP"}}, {{"DB001042", "ABCDEFGHIJKLMNOP"}}},
        // DB from the second record.
        {"anni", {{"2.LDIP2_8", "5"}}, {{"DB001A69", "05"}}},
        {"mesi 0", {{"2.LDIP2_9", "0"}}, {{"DB001B69", nullptr}}},
        {"giorni di sospensione", {{"2.LDIP2_16", "12"}}, {{"DB001072", "12"}}},
        {"percentuale troncati", {{"2.LDIP2_5", 50.0}}, {{"DB001066", "50,00"}}},
        {"percentuale con decimali", {{"2.LDIP2_5", 50.0}}, {{"DB001066", "50,00"}}, 1},
        {"percentuale negativa", {{"2.LDIP2_14", -2.5}}, {{"DB001086", "-2,50"}}},
        {"data di inizio", {{"2.LDIP2_6", "19950102"}}, {{"DB001067", "02011995"}}},
        {"codice del titolo", {{"2.LDIP2_19", "B"}}, {{"DB001075", "B"}}},
        {"tempo determinato", {{"2.LDIP2_17", "1"}}, {{"DB001073", "1"}}},
        {"punto 71 larghezza 10", {{"2.LDIP2_15", 99.0}}, {{"DB001071", "99"}}},
        // DC: day and month turned round, zeros, characters of the
        // qualification, the digits as typed.
        {"data di cessazione", {{"3.LDIP3_18", "0312"}}, {{"DC001020", "1203"}}},
        {"data di cessazione vuota", {{"3.LDIP3_18", "0000"}}, {{"DC001020", nullptr}}},
        {"matricola", {{"3.LDIP3_3", "123456"}}, {{"DC001005", "0000123456"}}},
        {"qualifica", {{"3.LDIP3_1", "A B"}}, {{"DC001001", "A"}, {"DC001002", nullptr}, {"DC001003", "B"}}},
        {"numero familiari", {{"3.LDIP3_24", "05"}}, {{"DC001026", "05"}}},
        {"mesi pagati", {{"3.LDIP3_9", 1000.0}, {"3.LDIP3_13", "0"}, {"3.LDIP3_14", "110000000011"}},
         {{"DC001016", "001111111100"}, {"DC001015", nullptr}}},
        {"nessun mese spuntato", {{"3.LDIP3_9", 1000.0}, {"3.LDIP3_13", "0"}, {"3.LDIP3_14", "000000000000"}},
         {{"DC001016", "111111111111"}}},
        {"tutti i mesi spuntati", {{"3.LDIP3_9", 1000.0}, {"3.LDIP3_13", "0"}, {"3.LDIP3_14", "111111111111"}},
         {{"DC001016", nullptr}, {"DC001015", nullptr}}},
        {"mesi vuoti", {{"3.LDIP3_10", 1000.0}, {"3.LDIP3_14", ""}}, {{"DC001016", nullptr}}},
        {"tutti", {{"3.LDIP3_9", 1000.0}, {"3.LDIP3_13", "1"}, {"3.LDIP3_14", "110000000011"}},
         {{"DC001015", "1"}, {"DC001016", nullptr}}},
        {"mesi senza retribuzione", {{"3.LDIP3_13", "1"}, {"3.LDIP3_14", "000000000000"}},
         {{"DC001015", nullptr}, {"DC001016", nullptr}}},
        {"mesi con retribuzione nulla", {{"3.LDIP3_9", db::Value()}, {"3.LDIP3_10", 10.0}, {"3.LDIP3_13", "1"}},
         {{"DC001015", "1"}}},
        // The months go out only beside a pay the file carries, as rounded.
        {"mesi con retribuzione di 0,49", {{"3.LDIP3_9", 0.49}, {"3.LDIP3_13", "0"}, {"3.LDIP3_14", "110000000011"}},
         {{"DC001011", nullptr}, {"DC001016", nullptr}}},
        {"mesi con retribuzione di 0,49 con decimali", {{"3.LDIP3_9", 0.49}, {"3.LDIP3_10", 0.2}, {"3.LDIP3_13", "1"}},
         {{"DC001011", nullptr}, {"DC001012", nullptr}, {"DC001015", nullptr}}, 1},
        {"mesi con retribuzione di 0,50", {{"3.LDIP3_9", 0.5}, {"3.LDIP3_13", "0"}, {"3.LDIP3_14", "110000000011"}},
         {{"DC001011", "1"}, {"DC001016", "001111111100"}}},
        {"mesi con retribuzione nulla e altre competenze", {{"3.LDIP3_9", 0.0}, {"3.LDIP3_10", 3.0}, {"3.LDIP3_13", "1"}},
         {{"DC001011", nullptr}, {"DC001012", "3"}, {"DC001015", "1"}}},
        {"mesi con retribuzione nulla", {{"3.LDIP3_9", 0.0}, {"3.LDIP3_10", 0.4}, {"3.LDIP3_13", "1"}},
         {{"DC001015", nullptr}}},
        // Section 2: a row that writes an element takes a rigo of its own,
        // amounts or not; a row that writes none takes none.
        {"sezione 2 con righe senza importi",
         {{"3.LDIP3_26", "A"}, {"3.LDIP3_29", 100.0}, {"3.LDIP3_35", "B"}, {"3.LDIP3_45", "20020301"}, {"3.LDIP3_62", 0}},
         {{"DC001028", "A"}, {"DC001031", "100"}, {"DC002028", "B"}, {"DC003029", "01032002"}, {"DC002029", nullptr}}},
        {"sezione 2 senza la prima riga", {{"3.LDIP3_35", "B"}, {"3.LDIP3_57", 4}},
         {{"DC001028", nullptr}, {"DC002028", "B"}, {"DC003032", "4"}}},
        {"sezione 2 con un importo sotto l'euro", {{"3.LDIP3_29", 100.0}, {"3.LDIP3_38", 0.4}, {"3.LDIP3_53", "D"}},
         {{"DC001031", "100"}, {"DC002031", nullptr}, {"DC002028", "D"}}},
        {"arrotondato 12,50", {{"3.LDIP3_9", 12.5}}, {{"DC001011", "13"}}},
        {"arrotondato 12,49", {{"3.LDIP3_9", 12.49}}, {{"DC001011", "12"}}},
        {"arrotondato con decimali", {{"3.LDIP3_9", 12.5}}, {{"DC001011", "13,00"}}, 1},
        {"importo con segno -10", {{"3.LDIP3_106", -10.0}}, {{"DC001085", "-10"}}},
        {"importo con segno -10,50", {{"3.LDIP3_106", -10.5}}, {{"DC001085", "-11"}}},
        {"importo con segno -0,50", {{"3.LDIP3_106", -0.5}}, {{"DC001085", "-1"}}},
        {"importo con segno con decimali", {{"3.LDIP3_106", -10.5}}, {{"DC001085", "-10,50"}}, 1},
        {"collaborazione sotto l'euro", {{"3.LDIP3_84", 0.75}}, {{"DC001059", nullptr}}},
        {"collaborazione sotto l'euro con decimali", {{"3.LDIP3_84", 0.75}}, {{"DC001059", "0,75"}}, 1},
        // Section 2: a Null amount of the next row counts as 0 in the sum
        // that moves that row to a rigo of its own; the other amount still
        // moves it.
        {"sezione 2 con il primo importo nullo",
         {{"3.LDIP3_26", "A"}, {"3.LDIP3_29", 100.0}, {"3.LDIP3_38", db::Value()}, {"3.LDIP3_43", 50.0}},
         {{"DC001031", "100"}, {"DC002036", "50"}, {"DC001036", nullptr}}},
        {"sezione 2 con il secondo importo nullo",
         {{"3.LDIP3_29", 100.0}, {"3.LDIP3_56", 70.0}, {"3.LDIP3_61", db::Value()}},
         {{"DC001031", "100"}, {"DC002031", "70"}, {"DC002036", nullptr}}},
        {"posizione INAIL", {{"3.LDIP3_119", "77"}, {"3.LDIP3_120", "0105"}}, {{"DC001102", "0000000077"}, {"DC001103", "0501"}}},
        // DD: the region only with an amount of its group, the CAF's number
        // from its leading digits, day and month turned round.
        {"regione con importo", {{"4.LDIP4_9", 150.0}, {"4.LDIP4_11", "5"}}, {{"DD001011", "150"}, {"DD001014", "05"}}},
        {"regione senza importi", {{"4.LDIP4_11", "5"}}, {{"DD001014", nullptr}}},
        {"comune in minuscolo", {{"4.LDIP4_17", 10.0}, {"4.LDIP4_19", "f205"}}, {{"DD001024", "F205"}}},
        {"data del 730-4", {{"4.LDIP4_65", "0615"}}, {{"DD001072", "1506"}}},
        {"numero CAF 123", {{"4.LDIP4_64", "123"}}, {{"DD001071", "00123"}}},
        {"730 integrativo", {{"4.LDIP4_29", "1"}, {"4.LDIP4_30", "0"}}, {{"DD001036", "1"}, {"DD001037", nullptr}}},
        {"sotto l'euro", {{"4.LDIP4_2", 0.40}, {"4.LDIP4_3", 0.25}, {"4.LDIP4_4", 0.10}},
         {{"DD001005", "1"}, {"DD001002", nullptr}, {"DD001003", nullptr}, {"DD001004", nullptr}}},
        {"sotto l'euro con decimali", {{"4.LDIP4_2", 0.40}, {"4.LDIP4_3", 0.25}, {"4.LDIP4_4", 0.10}},
         {{"DD001005", "1"}, {"DD001002", "0,40"}, {"DD001004", "0,10"}}, 1},
        {"un euro pieno", {{"4.LDIP4_2", 0.40}, {"4.LDIP4_3", 0.25}, {"4.LDIP4_4", 1.00}},
         {{"DD001004", "1"}, {"DD001005", nullptr}}},
        {"un solo importo sotto l'euro", {{"4.LDIP4_2", 0.40}}, {{"DD001005", nullptr}, {"DD001002", nullptr}}},
        {"sotto l'euro con un nullo", {{"4.LDIP4_2", 0.40}, {"4.LDIP4_3", 0.25}, {"4.LDIP4_4", db::Value()}},
         {{"DD001005", nullptr}}},
        {"addizionale regionale sotto l'euro", {{"4.LDIP4_8", 0.5}, {"4.LDIP4_9", 0.5}, {"4.LDIP4_10", 0.5}, {"4.LDIP4_11", "5"}},
         {{"DD001013", "1"}, {"DD001014", nullptr}}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        Fixture f;
        preparaCaso(f, caso.campi);
        try {
            f.genera(caso.troncati);
        } catch (const ErroreScrittore &e) {
            ADD_FAILURE() << e.numero << " " << e.descrizione.toStdString() << " " << e.campo.toStdString();
            continue;
        }
        for (const Atteso &a : caso.attesi) {
            const QString codice = QString::fromLatin1(a.codice);
            if (a.valore) {
                EXPECT_EQ(f.valore(codice), QString::fromUtf8(a.valore)) << a.codice;
            } else {
                EXPECT_FALSE(f.presente(codice)) << a.codice;
            }
        }
    }
}

// A certification whose records hold only what the template leaves (zeros,
// Null texts) writes the payee's registry and nothing else.
TEST(QuadriLavoroDipendente, RecordVuotiNonScrivonoNulla)
{
    Fixture f;
    preparaCaso(f, {{"4.LDIP4_65", "0000"}, {"3.LDIP3_18", "0000"}, {"2.LDIP2_6", "00000000"}});
    f.genera();
    EXPECT_EQ(f.codici(), (QStringList{"DA001001"}));
}

// An encoder on a new record G of section DB of one declaration, its
// formatted amount and work text at "prima".
struct CodificaDB {
    StatoInvio s;
    DepositoLista d;
    Codificatore c;
    CodificaDB() : c(prepara(s), d)
    {
        c.NUOVORECORD();
        s.ImportoFormattato = QStringLiteral("prima");
        s.TestoLavoro = QStringLiteral("prima");
    }
    static StatoInvio &prepara(StatoInvio &s)
    {
        s.CodiceProduttore = QStringLiteral("12345678901");
        s.preparaDichiarazioni(1);
        s.iniziaDichiarazione(0, AZ, CFD.leftJustified(16));
        s.TipoRecord = QStringLiteral("G");
        s.QuadroCorrente = QStringLiteral("DB");
        return s;
    }
};

// A field stored as the number zero (what the template leaves in most
// fields) is written by every kind exactly as the text "0" is: the same
// element or none, the same answer, the formatted amount and the work text
// cleared or kept alike.
TEST(QuadriLavoroDipendente, ZeroNumericoComeIlTestoZero)
{
    struct Esito {
        bool scritto;
        QString record;
        QString importo;
        QString lavoro;
        bool operator==(const Esito &) const = default;
    };
    auto scrivi = [](lavdip::Tipo tipo, const db::Value &v) {
        CodificaDB db;
        const bool scritto = lavdip::scrivi(db.c, 3, QStringLiteral("7"), v, tipo, 11, QStringLiteral("LDIP1_9"));
        return Esito{scritto, db.c.RecordCorrente(), db.s.ImportoFormattato, db.s.TestoLavoro};
    };
    int cambiati = 0;
    for (int k = int(lavdip::Tipo::Testo); k <= int(lavdip::Tipo::SottoUnEuro); ++k) {
        const auto tipo = lavdip::Tipo(k);
        const Esito testo = scrivi(tipo, QStringLiteral("0"));
        cambiati += testo.importo.isEmpty() || testo.lavoro != QLatin1String("prima") || testo.scritto;
        for (const db::Value &zero : {db::Value(std::int64_t(0)), db::Value(0.0), db::Value(-0.0)}) {
            const Esito numero = scrivi(tipo, zero);
            EXPECT_EQ(numero.scritto, testo.scritto) << "tipo " << k << " " << zero.toText().toStdString();
            EXPECT_EQ(numero.record, testo.record) << "tipo " << k;
            EXPECT_EQ(numero.importo, testo.importo) << "tipo " << k;
            EXPECT_EQ(numero.lavoro, testo.lavoro) << "tipo " << k;
        }
    }
    // The kinds differ: some clear the amount, some write "0", some the work text.
    EXPECT_GT(cambiati, 5);
}

// A code of digits stored as a whole number is written exactly as the same
// digits stored as text, and a date exactly as the date writer writes its
// day, month and year: the same element or none, the same refusal, the
// same work text. Seeded random values, in and out of each kind's range.
TEST(QuadriLavoroDipendente, NumeriEDateComeIlLoroTesto)
{
    struct Esito {
        bool scritto = false;
        int errore = 0;
        QString record;
        QString lavoro;
        bool operator==(const Esito &) const = default;
    };
    const auto esito = [](const std::function<bool(CodificaDB &)> &scrivi) {
        CodificaDB db;
        Esito e;
        try {
            e.scritto = scrivi(db);
        } catch (const ErroreCodifica &x) {
            e.errore = x.numero();
        }
        e.record = db.c.RecordCorrente();
        e.lavoro = db.s.TestoLavoro;
        return e;
    };
    std::mt19937 caso(93);
    std::vector<std::int64_t> numeri{-1, 1, 9, 10, 99, 100, 999, 1000, 9999, 99999, 100000, 123456789};
    for (int i = 0; i < 200; ++i)
        numeri.push_back(std::uniform_int_distribution<std::int64_t>(-50, 200000)(caso));
    for (const lavdip::Tipo tipo : {lavdip::Tipo::Numero2, lavdip::Tipo::Numero3, lavdip::Tipo::Numero5}) {
        for (const std::int64_t n : numeri) {
            const auto scrivi = [&](const db::Value &v) {
                return [&, v](CodificaDB &db) {
                    return lavdip::scrivi(db.c, 3, QStringLiteral("7"), v, tipo, 11, QString());
                };
            };
            EXPECT_EQ(esito(scrivi(db::Value(n))), esito(scrivi(db::Value(QString::number(n)))))
                << "tipo " << int(tipo) << " valore " << n;
        }
    }
    std::vector<QString> date{QStringLiteral("00000000"), QStringLiteral("20020229"), QStringLiteral("20000229"),
                              QStringLiteral("20021231"), QStringLiteral("2002123"), QStringLiteral("2002123A")};
    for (int i = 0; i < 300; ++i)
        date.push_back(QStringLiteral("%1%2%3")
                           .arg(std::uniform_int_distribution<int>(1990, 2010)(caso))
                           .arg(std::uniform_int_distribution<int>(0, 13)(caso), 2, 10, QLatin1Char('0'))
                           .arg(std::uniform_int_distribution<int>(0, 32)(caso), 2, 10, QLatin1Char('0')));
    for (const QString &aaaammgg : date) {
        const Esito data = esito([&](CodificaDB &db) {
            return lavdip::scrivi(db.c, 3, QStringLiteral("7"), db::Value(aaaammgg), lavdip::Tipo::Data, 11, QString());
        });
        const Esito scrittore = esito([&](CodificaDB &db) {
            QString ggmmaaaa = aaaammgg.mid(6, 2) + aaaammgg.mid(4, 2) + aaaammgg.left(4);
            db.s.TestoLavoro = ggmmaaaa;
            const qsizetype prima = db.c.lunghezzaRecordCorrente();
            db.c.CAMPODATA(3, QStringLiteral("7"), ggmmaaaa);
            return db.c.lunghezzaRecordCorrente() != prima;
        });
        EXPECT_EQ(data, scrittore) << aaaammgg.toStdString();
    }
}

// The kinds that take a part of what is typed write that part: a digit box
// its last digit, years or months their last two digits (a zero before one),
// a mark only "1", a character box the character at its place, a code of
// digits its digits after zeros to its places, an amount rounded to whole
// units halves up; blanks around the value are no part of it, a letter in
// a box of digits is refused (13), and what is 0 or empty writes nothing.
TEST(QuadriLavoroDipendente, LeCaselleScrivonoLaParteDelValoreCheIlTracciatoPrende)
{
    using T = lavdip::Tipo;
    struct Caso {
        T tipo;
        db::Value valore;
        const char *elemento;   // the element's 16 positions; null: none written
        int errore = 0;
    };
    const Caso casi[] = {
        {T::Cifra, QStringLiteral("7"), "               7"},
        {T::Cifra, QStringLiteral(" 12 "), "               2"},
        {T::Cifra, QStringLiteral("  "), nullptr},
        {T::Cifra, QStringLiteral("1A"), nullptr, 13},
        {T::AnniMesi, QStringLiteral("5"), "              05"},
        {T::AnniMesi, QStringLiteral("123"), "              23"},
        {T::AnniMesi, QStringLiteral(" 11"), "              11"},
        {T::AnniMesi, QStringLiteral(""), nullptr},
        {T::AnniMesi, QStringLiteral("X"), nullptr, 13},
        {T::Cifre, QStringLiteral("05"), "              05"},
        {T::Cifre, QStringLiteral(" 120 "), "             120"},
        {T::Cifre, QStringLiteral("1 2"), nullptr, 13},
        {T::Flag, QStringLiteral("1"), "               1"},
        {T::Flag, QStringLiteral(" 1 "), "               1"},
        {T::Flag, QStringLiteral("2"), nullptr},
        {T::Flag, QStringLiteral(""), nullptr},
        {T::Carattere1, QStringLiteral("ABC"), "A               "},
        {T::Carattere2, QStringLiteral("ABC"), "B               "},
        {T::Carattere3, QStringLiteral("AB"), nullptr},
        {T::Zeri2, QStringLiteral("7"), "              07"},
        {T::Zeri2, QStringLiteral(" 07 "), "              07"},
        {T::Zeri10, QStringLiteral("123"), "      0000000123"},
        {T::ImportoArrotondato, db::Value(12.5), "              13"},
        {T::ImportoArrotondato, QStringLiteral("1234,49"), "            1234"},
        {T::ImportoArrotondato, QStringLiteral("0,49"), nullptr},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(testing::Message() << "tipo " << int(caso.tipo) << " valore '"
                                        << caso.valore.toText().toStdString() << "'");
        CodificaDB db;
        int errore = 0;
        try {
            lavdip::scrivi(db.c, 3, QStringLiteral("7"), caso.valore, caso.tipo, 11, QString());
        } catch (const ErroreCodifica &e) {
            errore = e.numero();
        }
        EXPECT_EQ(errore, caso.errore);
        const QString elementi = db.c.RecordCorrente().mid(kLunghezzaTesta);
        if (!caso.elemento) {
            EXPECT_TRUE(elementi.isEmpty()) << elementi.toStdString();
            continue;
        }
        EXPECT_EQ(elementi, QStringLiteral("DB003007") + QLatin1String(caso.elemento));
    }
}

// The entries of a layout table visited for writing are those passatoOltre
// does not pass over, in order, among the active ones only; the formatted
// amount is cleared by the zeros passed over just as one entry at a time
// would clear it, between the writes and after the last. Seeded random
// rows of every kind, long and short, most entries empty as in the archive.
TEST(QuadriLavoroDipendente, VisitaDeiCampiComeUnoAllaVolta)
{
    using Content = db::Cursor::Content;
    std::mt19937 caso(770);
    const auto numero = [&](int n) { return int(caso() % unsigned(n)); };
    // Each visit leaves a formatted amount, as a written amount does.
    struct Passo {
        size_t voce;
        QString importoPrima;
        bool operator==(const Passo &) const = default;
    };
    for (int prova = 0; prova < 400; ++prova) {
        const size_t n = size_t(numero(45));
        std::vector<Content> contenuti;
        std::vector<lavdip::Tipo> tipi;
        std::vector<unsigned char> scritto, azzera, attivi;
        for (size_t i = 0; i < n; ++i) {
            const int r = numero(20);
            contenuti.push_back(r < 7 ? Content::Null : r < 18 ? Content::Zero : Content::Other);
            tipi.push_back(lavdip::Tipo(numero(int(lavdip::Tipo::SottoUnEuro) + 1)));
            scritto.push_back(lavdip::zeroDi(tipi.back()) == lavdip::Zero::Scritto);
            azzera.push_back(lavdip::zeroDi(tipi.back()) == lavdip::Zero::PassatoAzzerando);
            attivi.push_back(numero(6) != 0);
        }
        const bool conAttivi = numero(2) == 0;
        const QString iniziale = numero(2) ? QStringLiteral("   12") : QString();
        CodificaDB atteso, visto;
        std::vector<Passo> passiAttesi, passiVisti;
        atteso.s.ImportoFormattato = visto.s.ImportoFormattato = iniziale;
        for (size_t i = 0; i < n; ++i) {
            if (conAttivi && !attivi[i])
                continue;
            if (lavdip::passatoOltre(atteso.c, contenuti[i], tipi[i]))
                continue;
            passiAttesi.push_back({i, atteso.s.ImportoFormattato});
            atteso.s.ImportoFormattato = QString::number(i);
        }
        lavdip::perOgniScritto(visto.c, contenuti.data(), scritto.data(), azzera.data(),
                               conAttivi ? attivi.data() : nullptr, n, [&](size_t i) {
            passiVisti.push_back({i, visto.s.ImportoFormattato});
            visto.s.ImportoFormattato = QString::number(i);
        });
        ASSERT_EQ(passiVisti.size(), passiAttesi.size()) << "prova " << prova;
        for (size_t k = 0; k < passiAttesi.size(); ++k) {
            EXPECT_EQ(passiVisti[k].voce, passiAttesi[k].voce) << "prova " << prova;
            EXPECT_EQ(passiVisti[k].importoPrima, passiAttesi[k].importoPrima) << "prova " << prova;
        }
        EXPECT_EQ(visto.s.ImportoFormattato, atteso.s.ImportoFormattato) << "prova " << prova;
    }
}

// An amount is written in whole units, the largest whole number not greater
// than it, right-aligned in its element; a whole part of 0 writes nothing; a
// negative amount where only positive ones go is refused, naming the
// element. The formatted amount is left as the field writers leave it.
TEST(QuadriLavoroDipendente, ImportiInUnitaIntere)
{
    struct Caso {
        const char *nome;
        lavdip::Tipo tipo;
        db::Value valore;
        const char *elemento;   // the value's 16 positions; null: none written
        const char *formattato;
        int errore;             // 0: none
    };
    using lavdip::Tipo;
    const Caso casi[] = {
        {"decimali scartati", Tipo::Importo, 1234.56, "            1234", "       1234", 0},
        {"testo all'italiana", Tipo::Importo, QStringLiteral(" 1.234,99 "), "            1234", "       1234", 0},
        {"intero", Tipo::Importo, std::int64_t(7), "               7", "          7", 0},
        {"sotto un euro", Tipo::Importo, 0.99, nullptr, "", 0},
        {"quindici cifre", Tipo::Importo, 999999999999999.0, " 999999999999999", "999999999999999", 0},
        {"negativo rifiutato", Tipo::Importo, -3.0, nullptr, nullptr, ErrValoreNonAmmesso},
        {"mezzo euro negativo rifiutato", Tipo::Importo, -0.5, nullptr, nullptr, ErrValoreNonAmmesso},
        {"con segno negativo", Tipo::ImportoConSegno, -10.0, "             -10", "        -10", 0},
        {"con segno mezzo euro negativo", Tipo::ImportoConSegno, -0.5, "              -1", "         -1", 0},
        {"con segno sotto un euro", Tipo::ImportoConSegno, 0.5, nullptr, "", 0},
        {"con segno positivo", Tipo::ImportoConSegno, 42.42, "              42", "         42", 0},
    };
    // Each case through the general writer and, for a stored number, through
    // the writer of amounts held as numbers: both as the format wants them.
    for (const Caso &caso : casi) {
        for (const bool dalNumero : {false, true}) {
            if (dalNumero && !caso.valore.isNumber())
                continue;
            SCOPED_TRACE(std::string(caso.nome) + (dalNumero ? " (dal numero)" : ""));
            CodificaDB db;
            StatoInvio &s = db.s;
            Codificatore &c = db.c;
            try {
                const bool scritto =
                    dalNumero ? lavdip::scriviImporto(c, 3, QStringLiteral("7"), caso.valore.toDouble(), caso.tipo, 11)
                              : lavdip::scrivi(c, 3, QStringLiteral("7"), caso.valore, caso.tipo, 11, QString());
                ASSERT_EQ(caso.errore, 0);
                EXPECT_EQ(scritto, caso.elemento != nullptr);
                const QString elementi = c.RecordCorrente().mid(kLunghezzaTesta);
                EXPECT_EQ(elementi, caso.elemento ? QStringLiteral("DB003007") + QString::fromLatin1(caso.elemento)
                                                  : QString());
                EXPECT_EQ(s.ImportoFormattato, QString::fromLatin1(caso.formattato));
            } catch (const ErroreCodifica &e) {
                ASSERT_NE(caso.errore, 0) << e.descrizione().toStdString();
                EXPECT_EQ(e.numero(), caso.errore);
                EXPECT_EQ(e.campo(), QStringLiteral("DB003007"));
                EXPECT_TRUE(e.descrizione().contains(QStringLiteral("negativo"))) << e.descrizione().toStdString();
                EXPECT_EQ(c.RecordCorrente().size(), kLunghezzaTesta);
            }
        }
    }
}

// With collaboration amounts only section 4 and the INAIL data are written,
// whatever the other sections hold.
TEST(QuadriLavoroDipendente, CollaborazioneEscludeLeAltreSezioni)
{
    Fixture f;
    preparaCaso(f, {{"3.LDIP3_84", 1000.0}, {"3.LDIP3_82", "20020101"}, {"3.LDIP3_9", 500.0}, {"3.LDIP3_29", 100.0},
                    {"3.LDIP3_62", 3}, {"3.LDIP3_88", "80000000000"}, {"3.LDIP3_118", "A"}, {"3.LDIP3_123", "1"}});
    f.genera();
    EXPECT_EQ(f.codici(QStringLiteral("DC")), (QStringList{"DC001057", "DC001059", "DC001101", "DC001106"}));
    EXPECT_EQ(f.valore(QStringLiteral("DC001059")), QStringLiteral("1000"));

    // A Null among the collaboration amounts counts as 0.
    Fixture g;
    preparaCaso(g, {{"3.LDIP3_84", db::Value()}, {"3.LDIP3_9", 500.0}});
    g.genera();
    EXPECT_EQ(g.valore(QStringLiteral("DC001011")), QStringLiteral("500"));
}

// ---- groups and counters -----------------------------------------------------------

namespace {

const QString CFPA = QStringLiteral("AAAAAA80A01H501A");
const QString CFPB = QStringLiteral("BBBBBB80A01H501B");
const QString CFPH = QStringLiteral("HHHHHH80A01H501H");

// The field codes written, "module:code" (module as a number).
QStringList moduli(const Fixture &f, const QString &prefisso = QString())
{
    QStringList out;
    for (const Elemento &e : f.elementi())
        if (e.codice.startsWith(prefisso))
            out << QString::number(e.modulo.toInt()) + QLatin1Char(':') + e.codice;
    return out;
}

// Every repeatable and once-only point of DB from the first record filled.
const Campi kPrimoRecordPieno = {
    {"LDIP1_1", 100.0},  {"LDIP1_59", "2001"}, {"LDIP1_60", 10.0}, {"LDIP1_61", 11.0}, {"LDIP1_63", "FGLXXX90A01H501X"},
    {"LDIP1_37", "01234567890"}, {"LDIP1_38", "1"}, {"LDIP1_40", 40.0}, {"LDIP1_46", 46.0}, {"LDIP1_47", 47.0},
    {"LDIP1_51", 51.0}, {"LDIP1_56", 2000}};

} // namespace

TEST(GruppiLavoroDipendente, CertificazioniDiUnPercipienteEdErede)
{
    Fixture f;
    f.percettore(AZ, CFPA, QStringLiteral("X"));
    f.percettore(AZ, CFPH, QStringLiteral(" e "), {}, CFPA);
    f.propria(CFPA, 1, kPrimoRecordPieno, {{"LDIP2_1", 62.0}}, {{"LDIP3_11", 52}}, {{"LDIP4_2", 2.0}});
    f.propria(CFPA, 2, kPrimoRecordPieno, {{"LDIP2_1", 62.0}}, {{"LDIP3_11", 52}}, {{"LDIP4_2", 2.0}});
    f.propria(CFPA, 3, {}, {}, {}, {{"LDIP4_2", 2.0}});
    f.propria(CFPH, 4, kPrimoRecordPieno, {}, {}, {{"LDIP4_2", 3.0}});
    f.genera();

    // One group per payee; the heir has its own, with the next number.
    // The second certification: points 7-9, 32, 42-51 and 56-61 under rigo
    // 2, its own DB 62-127 and DC, no DD; the heir never gets point 42.
    EXPECT_EQ(moduli(f, QStringLiteral("DB")),
              (QStringList{"1:DB001001", "1:DB001007", "1:DB001008", "1:DB001009", "1:DB001032", "1:DB001042",
                           "1:DB001043", "1:DB001045", "1:DB001051", "1:DB001052", "1:DB001056", "1:DB001061",
                           "1:DB001062", "1:DB002007", "1:DB002008", "1:DB002009", "1:DB002032", "1:DB002042",
                           "1:DB002043", "1:DB002045", "1:DB002051", "1:DB002056", "1:DB002061", "1:DB002062",
                           "2:DB001001", "2:DB001007", "2:DB001008", "2:DB001009", "2:DB001032", "2:DB001043",
                           "2:DB001045", "2:DB001051", "2:DB001052", "2:DB001056", "2:DB001061",
                           // The heir's deceased, from its registry row.
                           "2:DB001125"}));
    EXPECT_EQ(moduli(f, QStringLiteral("DC")), (QStringList{"1:DC001013", "1:DC002013"}));
    EXPECT_EQ(moduli(f, QStringLiteral("DD")), (QStringList{"1:DD001002", "2:DD001002"}));
    EXPECT_EQ(f.valore(QStringLiteral("DD001002")), QStringLiteral("2"));   // from the first certification
    EXPECT_EQ(moduli(f, QStringLiteral("DA")), (QStringList{"1:DA001001", "2:DA001001"}));
    // Heads: the payee's code at positions 30-45, modules 1 and 2.
    ASSERT_EQ(f.deposito.record.size(), 2u);
    EXPECT_EQ(f.deposito.record[0].campo.mid(0, 45),
              QStringLiteral("G01234567890     00000001    ") + CFPA);
    EXPECT_EQ(f.deposito.record[1].campo.mid(17, 8), QStringLiteral("00000002"));
    EXPECT_EQ(f.deposito.record[1].campo.mid(29, 16), CFPH);
    EXPECT_EQ(f.g.NCERTPERC, 1);
    EXPECT_EQ(f.stato.NumeroModulo, 2);
}

// A writer keeps its selections from one declaration to the next: rows
// stored in between are read; on another archive, on the same one opened
// again and after the end of a run it reads that archive as it is now.
TEST(GruppiLavoroDipendente, SelezioniTenuteTraDichiarazioniEArchivi)
{
    const auto percipienti = [](const DepositoLista &d, size_t da) {
        QStringList out;
        for (size_t r = da; r < d.record.size(); ++r)
            out << d.record[r].campo.mid(29, 16).trimmed();
        return out;
    };
    Fixture a;
    a.percettore(AZ, CFPA, QStringLiteral("D"));
    a.propria(CFPA, 1, {}, {}, {}, {{"LDIP4_2", 2.0}});
    a.genera();
    EXPECT_EQ(percipienti(a.deposito, 0), QStringList{CFPA});

    a.percettore(AZ, CFPH, QStringLiteral("D"));
    a.propria(CFPH, 2, {}, {}, {}, {{"LDIP4_2", 3.0}});
    a.stato.iniziaDichiarazione(1, AZ, CFD.leftJustified(16));
    size_t prima = a.deposito.record.size();
    a.genera();
    EXPECT_EQ(percipienti(a.deposito, prima), (QStringList{CFPA, CFPH}));

    Fixture b;
    b.percettore(AZ, CFPH, QStringLiteral("D"));
    b.propria(CFPH, 5, {}, {}, {}, {{"LDIP4_2", 4.0}});
    const auto conA = [&] {
        Codificatore c(b.stato, b.deposito, &b.ar.archivio);
        a.g.ESTRAILAVDIP(c);
        a.g.LAVDIPENDENTE(c);
    };
    conA();
    EXPECT_EQ(percipienti(b.deposito, 0), QStringList{CFPH});
    EXPECT_EQ(b.valore(QStringLiteral("DD001002")), QStringLiteral("4"));

    CHIUDIARCHIVIO(b.ar.archivio);
    b.ar.archivio.DBArchivio = db::Database::open(b.ar.percorso());
    // A later certification holds quadro DD as the first (the file
    // carries it once for the payee).
    b.propria(CFPH, 6, {}, {}, {}, {{"LDIP4_2", 4.0}});
    prima = b.deposito.record.size();
    conA();
    EXPECT_EQ(percipienti(b.deposito, prima), QStringList{CFPH});

    a.g.fineGenerazione();
    b.percettore(AZ, CFPA, QStringLiteral("D"));
    b.propria(CFPA, 7, {}, {}, {}, {{"LDIP4_2", 6.0}});
    prima = b.deposito.record.size();
    conA();
    EXPECT_EQ(percipienti(b.deposito, prima), (QStringList{CFPA, CFPH}));
}

// Each certification is written from its own rows however the list and the
// tables' keys are ordered: heirs listed after their deceased although
// their codes sort before it or after the next payee, a payee with no
// certification, rows of the second and fourth records no listed
// certification has, a key stored with trailing blanks and a SEQ kept as
// text.
TEST(GruppiLavoroDipendente, OgniCertificazioneDalleSueRigheInQualsiasiOrdine)
{
    Fixture f;
    const QString A = QStringLiteral("AAAA000000000000"), B = QStringLiteral("BBBB000000000000"),
                  C = QStringLiteral("CCCC000000000000"), D = QStringLiteral("ABBB000000000000"),
                  Z = QStringLiteral("ZZZZ000000000000");
    f.percettore(AZ, B, QStringLiteral("D"));
    f.percettore(AZ, A, QStringLiteral("E"), {}, B);
    f.percettore(AZ, QStringLiteral("BBBC000000000000"), QStringLiteral("D"));
    f.percettore(AZ, C, QStringLiteral("D"));
    f.percettore(AZ, Z, QStringLiteral("E"), {}, B);
    f.percettore(AZ, D, QStringLiteral("D"));
    // Amounts of DB point 1 and 62 and DD point 2 that tell the rows apart;
    // a payee's later certification leaves DB point 1 and DD empty, as the
    // file carries them once for the payee.
    const auto cert = [&](const QString &cfp, const db::Value &seq, double n, bool successiva = false) {
        const Campi chiave{{"CODAZI", AZ}, {"CFD", CFD}, {"CFS", CFD}, {"CFP", cfp}, {"SEQ", seq}};
        f.ar.aggiungi(q("QUADROLDIP1"), chiave, successiva ? Campi{} : Campi{{"LDIP1_1", n}});
        f.ar.aggiungi(q("QUADROLDIP2"), chiave, {{"LDIP2_1", n + 1}});
        f.ar.aggiungi(q("QUADROLDIP3"), chiave, {});
        f.ar.aggiungi(q("QUADROLDIP4"), chiave, successiva ? Campi{} : Campi{{"LDIP4_2", n + 2}});
    };
    cert(B, 1, 100);
    cert(B, 3, 300, true);
    cert(A, 2, 200);
    cert(C, 4, 400);
    cert(D, QStringLiteral("X7"), 700, true);
    cert(D, QStringLiteral("X5"), 500);
    cert(Z, 6, 600);
    // Rows of the second and fourth records of no listed certification.
    f.ar.aggiungi(q("QUADROLDIP2"), {{"CODAZI", AZ}, {"CFD", CFD}, {"CFS", CFD}, {"CFP", B}, {"SEQ", 2}},
                  {{"LDIP2_1", 9.0}});
    f.ar.aggiungi(q("QUADROLDIP4"), {{"CODAZI", AZ}, {"CFD", CFD}, {"CFS", CFD}, {"CFP", C}, {"SEQ", 1}},
                  {{"LDIP4_2", 9.0}});
    // C's third record with its code padded with blanks.
    f.ar.db().execute(q("UPDATE QUADROLDIP3 SET CFP = ?1 WHERE CFP = ?2"), {C + q("   "), C});
    f.genera();

    EXPECT_EQ(moduli(f, QStringLiteral("DB")),
              (QStringList{"1:DB001001", "1:DB001062", "1:DB002062", "2:DB001001", "2:DB001062", "2:DB002062",
                           "3:DB001001", "3:DB001062", "3:DB001125", "4:DB001001", "4:DB001062", "4:DB001125",
                           "5:DB001001", "5:DB001062"}));
    QStringList valori;
    for (const Elemento &e : f.elementi())
        if (e.codice == q("DB001001") || e.codice == q("DB002001") || e.codice == q("DB001062") ||
            e.codice == q("DB002062") || e.codice == q("DD001002"))
            valori << e.cfp.left(4) + QLatin1Char(' ') + e.codice + QLatin1Char(' ') + e.valore.trimmed();
    // Point 1 of DB and quadro DD come with a payee's first certification.
    EXPECT_EQ(valori, (QStringList{"ABBB DB001001 500", "ABBB DB001062 501", "ABBB DD001002 502", "ABBB DB002062 701",
                                   "BBBB DB001001 100", "BBBB DB001062 101", "BBBB DD001002 102", "BBBB DB002062 301",
                                   "AAAA DB001001 200", "AAAA DB001062 201", "AAAA DD001002 202",
                                   "ZZZZ DB001001 600", "ZZZZ DB001062 601", "ZZZZ DD001002 602",
                                   "CCCC DB001001 400", "CCCC DB001062 401", "CCCC DD001002 402"}));
}

TEST(GruppiLavoroDipendente, RighiDellaSezione2)
{
    Fixture f;
    f.percettore(AZ, CFPA, QStringLiteral("D"));
    // Rows 1 and 3 filled: rigos 1 and 2; the second certification's first
    // row at rigo 5.
    f.propria(CFPA, 1, {}, {}, {{"LDIP3_26", "A"}, {"LDIP3_29", 100.0}, {"LDIP3_44", "C"}, {"LDIP3_47", 300.0}});
    f.propria(CFPA, 2, {}, {}, {{"LDIP3_9", 10.0}, {"LDIP3_26", "B"}, {"LDIP3_29", 200.0}});
    f.genera();
    EXPECT_EQ(f.codici(QStringLiteral("DC")), (QStringList{"DC001028", "DC001031", "DC002028", "DC002031", "DC002011",
                                                           "DC005028", "DC005031"}));
    EXPECT_EQ(f.valore(QStringLiteral("DC002028")), QStringLiteral("C"));
    EXPECT_EQ(f.g.RIGODC, 8);

    // After a certification with collaboration amounts the next one's
    // section 2 still starts after four rows per earlier certification.
    Fixture g;
    g.percettore(AZ, CFPA, QStringLiteral("D"));
    g.propria(CFPA, 1, {}, {}, {{"LDIP3_84", 100.0}});
    g.propria(CFPA, 2, {}, {}, {{"LDIP3_26", "B"}, {"LDIP3_29", 200.0}});
    g.genera();
    EXPECT_EQ(g.codici(QStringLiteral("DC")), (QStringList{"DC001059", "DC005028", "DC005031"}));
}

// A value its field's check accepted for one certification is not checked
// again when a later one holds the same, but any other value is: a later
// certification's value that the check refuses stops the writing, whatever
// the ones before held.
TEST(GruppiLavoroDipendente, OgniValoreDiversoDiOgniCertificazioneEControllato)
{
    const QString valido = QStringLiteral("FGLXXX90A01H501X");
    for (const char *rifiutato : {"", "ABC", "FGLXXX90A01H501"}) {
        SCOPED_TRACE(rifiutato);
        Fixture f;
        f.percettore(AZ, CFPA, QStringLiteral("D"));
        f.propria(CFPA, 1, {{"LDIP1_63", valido}});
        f.propria(CFPA, 2, {{"LDIP1_63", valido}});
        f.propria(CFPA, 3, {{"LDIP1_63", *rifiutato ? QString::fromLatin1(rifiutato) : valido}});
        try {
            f.genera();
            EXPECT_FALSE(*rifiutato) << "nessun errore";
            EXPECT_EQ(f.codici(QStringLiteral("DB")).filter(QStringLiteral("032")).size(), 3);
        } catch (const ErroreScrittore &e) {
            EXPECT_TRUE(*rifiutato) << e.descrizione.toStdString();
            EXPECT_EQ(e.numero, ErrValoreNonAmmesso);
            EXPECT_TRUE(e.descrizione.contains(QString::fromLatin1(rifiutato))) << e.descrizione.toStdString();
        }
    }
}

// A payee's type is one of the box's codes (D, E, C, X) in either case,
// whatever blanks surround it, or blanks alone: any other stops the
// writing, named in capitals, however the archive stores it. (A type of
// none leaves the certification out of the list, which names it.)
TEST(GruppiLavoroDipendente, TipoDelPercipienteDellaLista)
{
    struct Caso {
        const char *nome;
        db::Value tipo;
        const char *rifiutato;   // the value the refusal names, or nullptr
    };
    const Caso casi[] = {
        {"D", QStringLiteral("D"), nullptr},          {"d", QStringLiteral("d"), nullptr},
        {"c tra spazi", QStringLiteral(" c "), nullptr}, {"X", QStringLiteral("X"), nullptr},
        {"vuoto", QStringLiteral(""), nullptr},        {"spazi", QStringLiteral("   "), nullptr},
        {"Q", QStringLiteral("Q"), "Q"},
        {"q", QStringLiteral("q"), "Q"},               {"DD", QStringLiteral("DD"), "DD"},
        {"d tra spazi e x", QStringLiteral(" d x"), "D X"},
        {"E grave", QString(QChar(0xE8)), "\xC3\x88"}, {"numero", db::Value(std::int64_t(5)), "5"},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        Fixture f;
        f.percettore(AZ, CFPA, k.tipo);
        f.propria(CFPA, 1, kPrimoRecordPieno, {}, {}, {{"LDIP4_2", 2.0}});
        try {
            f.genera();
            EXPECT_FALSE(k.rifiutato) << "nessun errore";
        } catch (const ErroreScrittore &e) {
            ASSERT_TRUE(k.rifiutato) << e.descrizione.toStdString();
            EXPECT_EQ(e.numero, ErrValoreNonAmmesso);
            EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral("Il valore '%1' del campo PERC_11 (tipo percettore)")
                                                       .arg(QString::fromUtf8(k.rifiutato))))
                << e.descrizione.toStdString();
        }
    }
}

TEST(GruppiLavoroDipendente, CertificazioneSenzaUnaRigaFermaLaScrittura)
{
    // Record B counts every certification: one the file could not hold
    // whole stops the run, named, rather than go missing.
    // 0: the payee's row is the one missing.
    for (int manca : {0, 2, 3, 4}) {
        SCOPED_TRACE(manca);
        Fixture f;
        const auto certificazione = [&] {
            f.certificazione(AZ, CFD, CFPA, 1, {{"LDIP1_1", 1.0}}, {}, {}, {{"LDIP4_2", 1.0}}, manca);
        };
        if (manca != 0) {
            f.percettore(AZ, CFPA, QStringLiteral("D"));
            certificazione();
        } else {
            f.fuoriRegola(certificazione);
        }
        try {
            f.genera();
            FAIL() << "certificazione saltata";
        } catch (const ErroreCodifica &e) {
            EXPECT_EQ(e.numero(), ErrCertificazioneIncompleta);
            EXPECT_TRUE(e.descrizione().contains(QStringLiteral("certificazione 1 del percipiente ") + CFPA))
                << e.descrizione().toStdString();
        }
    }
}

TEST(GruppiLavoroDipendente, RighePassateEAgentiCollegati)
{
    Fixture f;
    f.percettore(AZ, CFPA, QStringLiteral("D"));
    f.percettore(AZ, CFPB, QStringLiteral("D"));
    f.percettore(AZ, QStringLiteral("CCCCCC80A01H501C"), QStringLiteral("D"));
    f.agente(AZ2, CFS2);
    f.percettore(AZ2, CFPB, QStringLiteral("D"));
    // A's certification takes rigo 1 and quadro DD.
    f.propria(CFPA, 2, {{"LDIP1_1", 2.0}}, {}, {}, {{"LDIP4_2", 2.0}});
    // B under the declarant, then B under the linked agent: two modules, as
    // record B counts each company's payees apart; the agent's code opens
    // the second, whose certification is its rigo 1 with quadro DD.
    f.propria(CFPB, 3, {{"LDIP1_1", 3.0}}, {}, {}, {{"LDIP4_2", 3.0}});
    f.certificazione(AZ2, CFS2, CFPB, 4, {{"LDIP1_1", 4.0}, {"LDIP1_60", 40.0}}, {}, {}, {{"LDIP4_2", 4.0}});
    f.genera();

    EXPECT_EQ(moduli(f, QStringLiteral("D")),
              (QStringList{"1:DA001001", "1:DB001001", "1:DD001002", "2:DA001001", "2:DB001001", "2:DD001002",
                           "3:DA000000", "3:DA001001", "3:DB001001", "3:DB001008", "3:DD001002"}));
    EXPECT_EQ(f.valore(QStringLiteral("DB001001")), QStringLiteral("2"));
    EXPECT_EQ(f.valore(QStringLiteral("DA000000")), QStringLiteral("09876543210"));
    EXPECT_EQ(f.stato.NumeroModulo, 3);
}

// A payee's texts go out trimmed of their blanks, in capitals, left-aligned
// in the element's 16 positions, cut to the field's width (the surname's 24)
// with the rest after "+".
TEST(GruppiLavoroDipendente, TestiDelPercipienteAllineatiNellElemento)
{
    struct Caso {
        const char *cognome;
        QStringList attesi;   // DA001002's elements, whole
    };
    const Caso casi[] = {
        {"  ROSSI  ", {QStringLiteral("ROSSI           ")}},
        {"Rossi", {QStringLiteral("ROSSI           ")}},
        {"   ABCDEFGHIJKLMNOP ", {QStringLiteral("ABCDEFGHIJKLMNOP")}},
        {" ABCDEFGHIJKLMNOPQ", {QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("+Q              ")}},
        {"ABCDEFGHIJKLMNOPQRSTUVW XYZ", {QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("+QRSTUVW        ")}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.cognome);
        Fixture f;
        f.percettore(AZ, CFPA, QStringLiteral("D"), {{"PERC_1", k.cognome}, {"PERC_2", "MARIO"}});
        f.propria(CFPA, 1);
        f.genera();
        QStringList scritti;
        for (const Elemento &e : f.elementi())
            if (e.codice == QStringLiteral("DA001002"))
                scritti << e.valore;
        EXPECT_EQ(scritti, k.attesi);
    }
}

TEST(GruppiLavoroDipendente, ListaVuotaEGruppoOltre75Elementi)
{
    Fixture vuota;
    vuota.genera();
    EXPECT_TRUE(vuota.deposito.record.empty());
    EXPECT_EQ(vuota.stato.RecordGenerati, 1);

    // 12 DA elements, a 30-character surname in two, and 70 of DB: the group
    // goes on in a second record with the same module and payee.
    Fixture f;
    f.percettore(AZ, CFPA, QStringLiteral("D"),
                 {{"PERC_1", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"}, {"PERC_2", "MARIO"}, {"PERC_3", "M"},
                  {"PERC_4", "19800101"}, {"PERC_5", "ROMA"}, {"PERC_6", "RM"}, {"PERC_14", "1"}, {"PERC_7", "AB"},
                  {"PERC_8", "MILANO"}, {"PERC_9", "MI"}, {"PERC_10", "F205"}});
    f.propria(CFPA, 1);
    for (int n = 1; n <= 26; ++n)
        f.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_%1 = %1").arg(n));
    for (int n = 1; n <= 50; ++n) {
        // Each field holds its number, or a value of its kind where the
        // number is none (a date, a code of its list).
        const QString nome = QStringLiteral("LDIP2_%1").arg(n);
        db::Value v(std::int64_t{n});
        if (const kv::Campo *k = kv::campoDellArchivio(nome); k && kv::valoreErrato(*k, v))
            v = k->genere == kv::Genere::Data ? db::Value(QStringLiteral("20020101"))
                                              : db::Value(QString(k->caratteri.toUpper().at(0)));
        f.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP2 SET %1 = ?").arg(nome), {v});
    }
    f.genera();
    ASSERT_EQ(f.deposito.record.size(), 2u);
    const QString &r1 = f.deposito.record[0].campo;
    const QString &r2 = f.deposito.record[1].campo;
    EXPECT_EQ(r1.size(), 1898);
    EXPECT_EQ(r1.left(89), r2.left(89));
    // The surname: 24 characters, the first 16 and "+" with the other 8.
    EXPECT_EQ(f.valore(QStringLiteral("DA001002")), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(r1.mid(89 + 24 * 2, 24), QStringLiteral("DA001002+QRSTUVWX       "));
    // 75 elements in the first record, the rest in the second.
    EXPECT_EQ(r1.mid(89 + 75 * 24, 8).trimmed(), QString());
    EXPECT_EQ(r1.right(2), QStringLiteral(" A"));
    EXPECT_NE(r1.mid(89 + 74 * 24, 8).trimmed(), QString());
}

// ---- a whole generation run with records G ---------------------------------------

#include "submission/generazione.h"
#include "submission/scrittoriprogramma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString CFP_A = QStringLiteral("AAAAAA80A01H501A");   // full-year employee, 30-character surname
const QString CFP_B = QStringLiteral("BBBBBB80A01H501B");   // two certifications
const QString CFP_C = QStringLiteral("CCCCCC80A01H501C");   // collaborator
const QString CFP_D = QStringLiteral("DDDDDD80A01H501D");   // deceased
const QString CFP_E = QStringLiteral("EEEEEE80A01H501E");   // heir; also a linked agent's payee
const QString CFP_F = QStringLiteral("FFFFFF80A01H501F");   // a linked agent's payee

// The once-only amount points of DB and their fields, in writing order
// (points 25 and 26 crossed).
const std::vector<std::pair<int, const char *>> kImportiDB = {
    {1, "LDIP1_1"},   {2, "LDIP1_2"},   {4, "LDIP1_3"},   {6, "LDIP1_58"},  {10, "LDIP1_5"},  {11, "LDIP1_7"},
    {12, "LDIP1_8"},  {13, "LDIP1_9"},  {14, "LDIP1_10"}, {15, "LDIP1_11"}, {16, "LDIP1_12"}, {17, "LDIP1_13"},
    {18, "LDIP1_14"}, {19, "LDIP1_15"}, {20, "LDIP1_16"}, {21, "LDIP1_17"}, {22, "LDIP1_18"}, {23, "LDIP1_19"},
    {24, "LDIP1_20"}, {25, "LDIP1_22"}, {26, "LDIP1_21"}, {27, "LDIP1_23"}, {28, "LDIP1_24"}, {29, "LDIP1_25"},
    {30, "LDIP1_26"}, {31, "LDIP1_62"}, {33, "LDIP1_28"}, {34, "LDIP1_29"}, {37, "LDIP1_32"}, {38, "LDIP1_33"},
    {39, "LDIP1_34"}, {40, "LDIP1_35"}, {41, "LDIP1_36"}, {52, "LDIP1_47"}, {53, "LDIP1_48"}, {54, "LDIP1_49"},
    {55, "LDIP1_50"}};

// The amount points of DB from the second record and their fields, in
// writing order.
const std::vector<std::pair<int, const char *>> kImportiDB2 = {
    {62, "LDIP2_1"},   {63, "LDIP2_2"},   {64, "LDIP2_3"},   {65, "LDIP2_4"},   {71, "LDIP2_15"},  {74, "LDIP2_18"},
    {76, "LDIP2_20"},  {78, "LDIP2_22"},  {79, "LDIP2_23"},  {81, "LDIP2_25"},  {83, "LDIP2_27"},  {87, "LDIP2_29"},
    {88, "LDIP2_30"},  {90, "LDIP2_32"},  {92, "LDIP2_34"},  {93, "LDIP2_35"},  {97, "LDIP2_77"},  {98, "LDIP2_78"},
    {100, "LDIP2_41"}, {102, "LDIP2_80"}, {103, "LDIP2_81"}, {104, "LDIP2_48"}, {105, "LDIP2_49"}, {106, "LDIP2_50"},
    {108, "LDIP2_52"}, {110, "LDIP2_54"}, {111, "LDIP2_55"}, {112, "LDIP2_56"}, {113, "LDIP2_57"}, {114, "LDIP2_58"},
    {115, "LDIP2_59"}, {118, "LDIP2_62"}, {119, "LDIP2_63"}, {120, "LDIP2_64"}, {121, "LDIP2_65"}, {122, "LDIP2_66"},
    {123, "LDIP2_67"}, {124, "LDIP2_68"}};

// An element with its value right-aligned (numbers) or left-aligned (texts).
QString n(const char *codice, const QString &valore)
{
    return QString::fromLatin1(codice) + valore.rightJustified(16);
}
QString t(const char *codice, const QString &valore)
{
    return QString::fromLatin1(codice) + valore.leftJustified(16);
}

// The records G of one group as the file holds them: each the head
// (declarant, module, payee, producer), at most 75 elements, blanks to 1897
// and "A"; a longer group goes on under the same head.
QStringList recordG(int modulo, const QString &cfp, const QStringList &elementi)
{
    const QString testa = QStringLiteral("G") + CFD.leftJustified(16) +
                          QString::number(modulo).rightJustified(8, QLatin1Char('0')) + QStringLiteral("    ") +
                          cfp.leftJustified(16) + QString(28, QLatin1Char(' ')) + codiceProduttore() +
                          QStringLiteral("     ");
    QStringList out;
    for (qsizetype i = 0; i < elementi.size(); i += 75)
        out << (testa + elementi.mid(i, 75).join(QString())).leftJustified(1897) + QLatin1Char('A');
    return out;
}

class GenerazioneG : public ::testing::Test {
public:
    void SetUp() override
    {
        Fixture &f = fx;
        // Every row in one commit, not one commit a row.
        db::Transaction tr(f.ar.db());
        // The declaration the runs select, as the list shows it.
        f.ar.db().execute(QStringLiteral("UPDATE FRONTESPIZIO SET FR_3 = 'ALFA SPA'"));
        // Declarant's payees.
        f.percettore(AZ, CFP_A, QStringLiteral("D"),
                     {{"PERC_1", "DELLE PIANE SANTAMARIA CORSINI"}, {"PERC_2", "Lucia"}, {"PERC_3", "F"},
                      {"PERC_4", "19800315"}, {"PERC_5", "Roma"}, {"PERC_6", "rm"}, {"PERC_14", "1"},
                      {"PERC_8", "Milano"}, {"PERC_9", "MI"}, {"PERC_10", "F205"}, {"PERC_12", "DIP001"}});
        f.percettore(AZ, CFP_B, QStringLiteral("D"));
        f.percettore(AZ, CFP_C, QStringLiteral("D"));
        f.percettore(AZ, CFP_D, QStringLiteral("X"));
        f.percettore(AZ, CFP_E, QStringLiteral("E"), {}, CFP_D);
        // The linked agent and its payees.
        f.agente(AZ2, CFS2);
        f.percettore(AZ2, CFP_E, QStringLiteral("D"));
        f.percettore(AZ2, CFP_F, QStringLiteral("D"));

        f.propria(CFP_A, 1, {{"LDIP1_4", 365}, {"LDIP1_6", "1"}, {"LDIP1_27", 9.0}, {"LDIP1_57", "S"}},
                  {}, {{"LDIP3_2", "1"}, {"LDIP3_9", 30000.5}, {"LDIP3_11", 52}, {"LDIP3_13", "1"}},
                  {{"LDIP4_2", 0.40}, {"LDIP4_3", 0.25}, {"LDIP4_4", 0.10}, {"LDIP4_9", 150.0}, {"LDIP4_11", "5"},
                   {"LDIP4_67", "1"}});
        for (const auto &[punto, campo] : kImportiDB)
            f.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET %1 = ?1 WHERE CFP = ?2").arg(QString::fromLatin1(campo)),
                              {punto * 1000 + 0.25, CFP_A});
        for (const auto &[punto, campo] : kImportiDB2)
            f.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP2 SET %1 = ?1 WHERE CFP = ?2").arg(QString::fromLatin1(campo)),
                              {punto * 10 + 0.5, CFP_A});
        f.propria(CFP_B, 2, {{"LDIP1_1", 1000.0}});
        f.propria(CFP_B, 3,
                  {{"LDIP1_1", 1000.0}, {"LDIP1_59", "2001"}, {"LDIP1_60", 500.5}, {"LDIP1_61", 100.0},
                   {"LDIP1_63", "FGLBNC05A01H501Z"}, {"LDIP1_37", "98765432109"}, {"LDIP1_38", "1"},
                   {"LDIP1_40", 700.0}, {"LDIP1_51", 300.0}, {"LDIP1_56", 2000}});
        f.propria(CFP_C, 4, {}, {},
                  {{"LDIP3_82", "20020101"}, {"LDIP3_83", "20021231"}, {"LDIP3_84", 12000.0}, {"LDIP3_85", 1200.4},
                   {"LDIP3_86", 400.0}, {"LDIP3_87", 1200.4}, {"LDIP3_9", 800.0}, {"LDIP3_88", "80000000000"},
                   {"LDIP3_118", "A"}});
        f.propria(CFP_D, 5, {{"LDIP1_1", 500.0}, {"LDIP1_37", "11111111111"}});
        f.propria(CFP_E, 6, {{"LDIP1_1", 100.0}, {"LDIP1_37", "22222222222"}}, {}, {},
                  {{"LDIP4_17", 20.0}, {"LDIP4_19", "h501"}});
        f.certificazione(AZ2, CFS2, CFP_E, 7, {{"LDIP1_1", 777.0}, {"LDIP1_60", 50.0}, {"LDIP1_37", "33333333333"}},
                         {}, {}, {{"LDIP4_2", 7.0}});
        f.certificazione(AZ2, CFS2, CFP_F, 8, {{"LDIP1_1", 60.0}});
        tr.commit();
    }

    // The records G of a run in export mode with only the employee box.
    QStringList recordDelFile(int decimali)
    {
        QTemporaryDir uscita;
        auto scrittori = creaScrittoriRecord();
        OpzioniGenerazione o;
        o.List2 = {AZ + QLatin1Char(' ') + CFD.leftJustified(16) + QStringLiteral(" ALFA SPA")};
        o.Check1 = {false, true, false, false, false};
        o.importi = decimali;
        o.mittente.FlagEsportazione = 1;
        o.mittente.TipoFornitore = QStringLiteral("10");
        o.PercorsoScarico = uscita.path() + QLatin1Char('/');
        GenerazioneInvio g(fx.ar.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
        const EsitoGenerazione esito = g.cmdgenera_Click(o);
        QStringList righe;
        const QStringList nomi = QDir(uscita.path()).entryList(QDir::Files);
        if (!esito.completata) {
            EXPECT_EQ(nomi, QStringList());   // a failed run leaves no file
            return {};
        }
        EXPECT_EQ(nomi.size(), 1);
        for (const QString &nome : nomi) {
            QFile file(QDir(uscita.path()).filePath(nome));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            for (const QByteArray &l : file.readAll().split('\n'))
                if (l.startsWith('G'))
                    righe << QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l);
        }
        return righe;
    }

    // A run that must fail: no records, the one message given (or, with
    // `inizio`, a message that starts with it), the archive file byte for
    // byte as before and the work table empty.
    void falliscePulita(const QString &messaggio, bool inizio = false)
    {
        auto impronta = [this] {
            QFile archivio(fx.ar.percorso());
            EXPECT_TRUE(archivio.open(QIODevice::ReadOnly));
            return QCryptographicHash::hash(archivio.readAll(), QCryptographicHash::Sha256);
        };
        const QByteArray prima = impronta();
        messaggi.clear();
        EXPECT_EQ(recordDelFile(0), QStringList());
        ASSERT_EQ(messaggi.shown().size(), 1u);
        if (inizio)
            EXPECT_TRUE(messaggi.shown()[0].text.startsWith(messaggio)) << messaggi.shown()[0].text.toStdString();
        else
            EXPECT_EQ(messaggi.shown()[0].text, messaggio);
        EXPECT_EQ(impronta(), prima);
        EXPECT_EQ(fx.ar.conta(QStringLiteral("main.SUPPMAGNETICO")), 0);
    }

    static QStringList attesi(bool d)
    {
        // An amount in whole units (cents dropped) or with its two decimals.
        auto imp = [d](const char *interi, const char *decimali) { return QString::fromLatin1(d ? decimali : interi); };
        QStringList a;
        // Module 1, the full-year employee, in two records of 75 elements
        // and the rest: DA whole, the surname cut to 24
        // and continued after 16 characters; the province in capitals.
        QStringList e{t("DA001001", CFP_A), t("DA001002", "DELLE PIANE SANT"), t("DA001002", "+AMARIA C"),
                      t("DA001003", "LUCIA"), t("DA001004", "F"), n("DA001005", "15031980"), t("DA001006", "ROMA"),
                      t("DA001007", "RM"), t("DA001008", "1"), t("DA001010", "MILANO"), t("DA001011", "MI"),
                      t("DA001012", "F205")};
        // Every once-only amount of DB (point × 1000 + 0,25), the flag of
        // point 3 and the days of point 5 in their places; LDIP1_27 and the
        // printed mark never reach the file.
        for (const auto &[punto, campo] : kImportiDB) {
            const QString codice = QStringLiteral("DB001%1").arg(punto, 3, 10, QLatin1Char('0'));
            const QString valore = QString::number(punto * 1000) + (d ? QStringLiteral(",25") : QString());
            e << codice + valore.rightJustified(16);
            if (punto == 2)
                e << n("DB001003", "1");
            if (punto == 4)
                e << n("DB001005", "365");
        }
        // Every amount of DB from the second record (point × 10 + 0,50).
        for (const auto &[punto, campo] : kImportiDB2)
            e << QStringLiteral("DB001%1").arg(punto, 3, 10, QLatin1Char('0')) +
                     (QString::number(punto * 10) + (d ? QStringLiteral(",50") : QString())).rightJustified(16);
        // DC: the body zero-padded, the pay rounded to whole units (30000,50
        // gives 30001), the weeks, all months paid.
        e << n("DC001004", "01") << n("DC001011", imp("30001", "30001,00")) << n("DC001013", "52") << n("DC001015", "1");
        // DD: three amounts below one euro give the flag alone when
        // truncated; the regional surtax with its region code.
        if (d)
            e << n("DD001002", "0,40") << n("DD001003", "0,25") << n("DD001004", "0,10");
        e << n("DD001005", "1") << n("DD001011", imp("150", "150,00")) << n("DD001014", "05");
        a << recordG(1, CFP_A, e);
        // Module 2: the second certification writes only its repeatable
        // points under rigo 2 (LDIP1_1 of it, the first's, is not written
        // again) and no DD.
        a << recordG(2, CFP_B,
                     {t("DA001001", CFP_B), n("DB001001", imp("1000", "1000,00")), n("DB002007", "2001"),
                      n("DB002008", imp("500", "500,50")), n("DB002009", imp("100", "100,00")),
                      t("DB002032", "FGLBNC05A01H501Z"), t("DB002042", "98765432109"), n("DB002043", "1"),
                      n("DB002045", imp("700", "700,00")), n("DB002056", imp("300", "300,00")), n("DB002061", "2000")});
        // Module 3: collaboration amounts: section 4 and INAIL only.
        a << recordG(3, CFP_C,
                     {t("DA001001", CFP_C), n("DC001057", "01012002"), n("DC001058", "31122002"),
                      n("DC001059", imp("12000", "12000,00")), n("DC001060", imp("1200", "1200,40")),
                      n("DC001061", imp("400", "400,00")), n("DC001062", imp("1200", "1200,40")), t("DC001101", "A")});
        // Module 4: the deceased payee gets point 42.
        a << recordG(4, CFP_D, {t("DA001001", CFP_D), n("DB001001", imp("500", "500,00")), t("DB001042", "11111111111")});
        // Module 5: the heir never gets point 42; its box of the deceased
        // left empty, the deceased of its registry row; the municipal
        // surtax with its code in capitals.
        a << recordG(5, CFP_E,
                     {t("DA001001", CFP_E), n("DB001001", imp("100", "100,00")), t("DB001125", CFP_D),
                      n("DD001021", imp("20", "20,00")), t("DD001024", "H501")});
        // Module 6: the linked agent's payee with the same code, next in the
        // walk, is a module of its own (record B counts each company's
        // payees apart): the agent's code, then its rigo 1 with DA and DD;
        // under the agent that payee is no heir, so point 42.
        a << recordG(6, CFP_E,
                     {t("DA000000", CFS2), t("DA001001", CFP_E), n("DB001001", imp("777", "777,00")),
                      n("DB001008", imp("50", "50,00")), t("DB001042", "33333333333"), n("DD001002", imp("7", "7,00"))});
        // Module 7: the agent's other payee; its code is not repeated.
        a << recordG(7, CFP_F, {t("DA001001", CFP_F), n("DB001001", imp("60", "60,00"))});
        return a;
    }

    Fixture fx;
    ScriptedMessages messaggi;
};

void confronta(const QStringList &ottenuti, const QStringList &attesi)
{
    ASSERT_EQ(ottenuti.size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ottenuti[i].size(), 1898);
        EXPECT_EQ(ottenuti[i].left(89), attesi[i].left(89));
        for (int p = 89; p < attesi[i].size(); p += 24) {
            if (ottenuti[i].mid(p, 24) != attesi[i].mid(p, 24)) {
                ADD_FAILURE() << "posizione " << p + 1 << ": \"" << ottenuti[i].mid(p, 24) << "\" invece di \""
                              << attesi[i].mid(p, 24) << '"';
                break;
            }
        }
    }
}

} // namespace

TEST_F(GenerazioneG, RecordAttesiImportiTroncati)
{
    confronta(recordDelFile(0), attesi(false));
}

TEST_F(GenerazioneG, RecordAttesiImportiConDecimali)
{
    confronta(recordDelFile(1), attesi(true));
}

// The fields are read by their names, whatever place each has in its table:
// the payees and the four records made again with their columns in the
// reverse order (the same types, collations, keys and rows) give the same
// records.
TEST_F(GenerazioneG, ColonneInAltroOrdineStessiRecord)
{
    for (const QString &tabella : {QStringLiteral("PERCETTORI"), QStringLiteral("QUADROLDIP1"), QStringLiteral("QUADROLDIP2"),
                                  QStringLiteral("QUADROLDIP3"), QStringLiteral("QUADROLDIP4")}) {
        SCOPED_TRACE(tabella.toStdString());
        kv::test::campiAlContrario(fx.ar.db(), tabella);
    }
    confronta(recordDelFile(0), attesi(false));
    confronta(recordDelFile(1), attesi(true));
}

// A value that is no number where one is due stops the run with the quadro
// writer's own text, the declaration, the field and the payee: no file, the
// archive as it was.
TEST_F(GenerazioneG, ValoreNonNumericoFermaLaGenerazione)
{
    struct Caso {
        const char *aggiorna;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"UPDATE QUADROLDIP1 SET LDIP1_38 = 'A' WHERE SEQ = 5",
         "13 Tipo non corrispondente\rCreazione lavoro dipendente parte 1 - Contattare Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo LDIP1_38 (DB001043), percipiente DDDDDD80A01H501D"},
        {"UPDATE QUADROLDIP2 SET LDIP2_8 = '1A' WHERE SEQ = 2",
         "13 Tipo non corrispondente\rCreazione lavoro dipendente parte 2 - Contattare Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo LDIP2_8 (DB001A69), percipiente BBBBBB80A01H501B"},
        {"UPDATE QUADROLDIP3 SET LDIP3_24 = '0A' WHERE SEQ = 1",
         "13 Tipo non corrispondente\rCreazione lavoro dipendente parte 3 - Contattare Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo LDIP3_24 (DC001026), percipiente AAAAAA80A01H501A"},
        {"UPDATE QUADROLDIP3 SET LDIP3_22 = '12A' WHERE SEQ = 1",
         "13 Tipo non corrispondente\rCreazione lavoro dipendente parte 3 - Contattare Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo LDIP3_22 (DC001024), percipiente AAAAAA80A01H501A"},
        {"UPDATE QUADROLDIP4 SET LDIP4_3 = 'dieci' WHERE SEQ = 6",
         "13 Tipo non corrispondente\rCreazione lavoro dipendente parte 4 -  Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo LDIP4_3 (DD001003), percipiente EEEEEE80A01H501E"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.aggiorna);
        fx.ar.db().execute(QString::fromLatin1(caso.aggiorna));
        falliscePulita(QString::fromLatin1(caso.messaggio));
        // Back to the stored form for the next case.
        fx.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP1 SET LDIP1_38 = NULL WHERE SEQ = 5"));
        fx.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP2 SET LDIP2_8 = NULL"));
        fx.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP3 SET LDIP3_24 = NULL, LDIP3_22 = 0"));
        fx.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP4 SET LDIP4_3 = 0 WHERE SEQ = 6"));
    }
    // The run is usable again afterwards.
    confronta(recordDelFile(0), attesi(false));
}

// A stored code wider than its element stops the run with the writer's
// too-wide message, the element and the payee, instead of going out as
// another code: no file, the archive as it was.
TEST_F(GenerazioneG, UnCodiceTroppoLargoFermaLaGenerazione)
{
    fx.ar.db().execute(QStringLiteral("UPDATE QUADROLDIP4 SET LDIP4_1 = '200' WHERE SEQ = 6"));
    falliscePulita(QStringLiteral("94 Il valore 200 supera le 2 cifre del campo\rCreazione lavoro dipendente parte 4 -  "
                                  "Trevalon servizi\rDichiarazione 001 01234567890, campo LDIP4_1 (DD001001), percipiente "
                                  "EEEEEE80A01H501E"));
}

// A field the archive lacks (a table of an older layout) stops the run in
// the quadro writer reading it, with that writer's own text, the archive's
// error, the field and the payee: no file, the archive as it was.
TEST_F(GenerazioneG, CampoMancanteNellArchivioFermaLaGenerazione)
{
    struct Caso {
        const char *tabella;
        const char *campo;
        const char *messaggio;
        const char *preparazione = nullptr;   // run before, undone by `ripristino` after
        const char *ripristino = nullptr;
    };
    const Caso casi[] = {
        {"PERCETTORI", "PERC_6",
         "3265 Campo PERC_6 non trovato nella tabella PERCETTORI\rCreazione lavoro dipendente parte 1 - Contattare "
         "Trevalon servizi\rDichiarazione 001 01234567890, campo PERC_6 (DA001007), percipiente AAAAAA80A01H501A"},
        {"QUADROLDIP2", "LDIP2_8",
         "3265 Campo LDIP2_8 non trovato nella tabella QUADROLDIP2\rCreazione lavoro dipendente parte 2 - Contattare "
         "Trevalon servizi\rDichiarazione 001 01234567890, campo LDIP2_8 (DB001A69), percipiente AAAAAA80A01H501A"},
        {"QUADROLDIP3", "LDIP3_24",
         "3265 Campo LDIP3_24 non trovato nella tabella QUADROLDIP3\rCreazione lavoro dipendente parte 3 - Contattare "
         "Trevalon servizi\rDichiarazione 001 01234567890, campo LDIP3_24 (DC001026), percipiente AAAAAA80A01H501A"},
        // Read to choose between the months' two elements.
        {"QUADROLDIP3", "LDIP3_13",
         "3265 Campo LDIP3_13 non trovato nella tabella QUADROLDIP3\rCreazione lavoro dipendente parte 3 - Contattare "
         "Trevalon servizi\rDichiarazione 001 01234567890, campo LDIP3_13 (DC001015), percipiente AAAAAA80A01H501A"},
        {"QUADROLDIP3", "LDIP3_14",
         "3265 Campo LDIP3_14 non trovato nella tabella QUADROLDIP3\rCreazione lavoro dipendente parte 3 - Contattare "
         "Trevalon servizi\rDichiarazione 001 01234567890, campo LDIP3_14 (DC001016), percipiente AAAAAA80A01H501A",
         "UPDATE QUADROLDIP3 SET LDIP3_13 = '0' WHERE SEQ = 1", "UPDATE QUADROLDIP3 SET LDIP3_13 = '1' WHERE SEQ = 1"},
        // A row of section 2 after the first, read as its element under the
        // next rigo.
        {"QUADROLDIP3", "LDIP3_43",
         "3265 Campo LDIP3_43 non trovato nella tabella QUADROLDIP3\rCreazione lavoro dipendente parte 3 - Contattare "
         "Trevalon servizi\rDichiarazione 001 01234567890, campo LDIP3_43 (DC002036), percipiente AAAAAA80A01H501A"},
        {"QUADROLDIP4", "LDIP4_11",
         "3265 Campo LDIP4_11 non trovato nella tabella QUADROLDIP4\rCreazione lavoro dipendente parte 4 -  Trevalon "
         "servizi\rDichiarazione 001 01234567890, campo LDIP4_11 (DD001014), percipiente AAAAAA80A01H501A"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.campo);
        const QString tabella = QString::fromLatin1(caso.tabella);
        const QString campo = QString::fromLatin1(caso.campo);
        if (caso.preparazione)
            fx.ar.db().execute(QString::fromLatin1(caso.preparazione));
        fx.ar.db().execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %2_VECCHIO").arg(tabella, campo));
        falliscePulita(QString::fromLatin1(caso.messaggio));
        fx.ar.db().execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2_VECCHIO TO %2").arg(tabella, campo));
        if (caso.ripristino)
            fx.ar.db().execute(QString::fromLatin1(caso.ripristino));
    }
    // The run is usable again afterwards.
    confronta(recordDelFile(0), attesi(false));
}

// A value the entry screens refuse stops the run with the writer's text, the
// declaration, the field and the payee: no file, the archive as it was.
TEST_F(GenerazioneG, ValoreCheLoSchermoRifiutaFermaLaGenerazione)
{
    struct Caso {
        const char *aggiorna;
        const char *ripristina;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"UPDATE PERCETTORI SET PERC_4 = '1970AB01' WHERE CFP = 'AAAAAA80A01H501A'",
         "UPDATE PERCETTORI SET PERC_4 = '19800315' WHERE CFP = 'AAAAAA80A01H501A'",
         "96 Il valore '1970AB01' del campo PERC_4 non e' una data\rCreazione lavoro dipendente parte 1 - Contattare Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo PERC_4 (DA001005), percipiente AAAAAA80A01H501A"},
        {"UPDATE PERCETTORI SET PERC_4 = '19800431' WHERE CFP = 'AAAAAA80A01H501A'",
         "UPDATE PERCETTORI SET PERC_4 = '19800315' WHERE CFP = 'AAAAAA80A01H501A'",
         "96 Il valore '19800431' del campo PERC_4 non e' una data\rCreazione lavoro dipendente parte 1 - Contattare Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo PERC_4 (DA001005), percipiente AAAAAA80A01H501A"},
        {"UPDATE QUADROLDIP3 SET LDIP3_82 = '20030229' WHERE SEQ = 4",
         "UPDATE QUADROLDIP3 SET LDIP3_82 = '20020101' WHERE SEQ = 4",
         "96 Il valore '20030229' del campo LDIP3_82 non e' una data\rCreazione lavoro dipendente parte 3 - Contattare Trevalon servizi"
         "\rDichiarazione 001 01234567890, campo LDIP3_82 (DC001057), percipiente CCCCCC80A01H501C"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.aggiorna);
        fx.ar.db().execute(QString::fromLatin1(caso.aggiorna));
        falliscePulita(QString::fromLatin1(caso.messaggio));
        fx.ar.db().execute(QString::fromLatin1(caso.ripristina));
    }
    confronta(recordDelFile(0), attesi(false));
}

// The floppy count encodes the same records G without writing a file.
TEST_F(GenerazioneG, ConteggioFloppyConGliStessiRecord)
{
    QTemporaryDir uscita;
    auto scrittori = creaScrittoriRecord();
    OpzioniGenerazione o;
    o.List2 = {AZ + QLatin1Char(' ') + CFD.leftJustified(16) + QStringLiteral(" ALFA SPA")};
    o.Check1 = {false, true, false, false, false};
    o.mittente.FlagEsportazione = 1;
    o.PercorsoScarico = uscita.path() + QLatin1Char('/');
    GenerazioneInvio g(fx.ar.archivio, messaggi, QStringLiteral("titolo"), *scrittori);
    EXPECT_EQ(g.cmdcalcfloppy_Click(o), 1);
    EXPECT_EQ(g.stato().NumRecordDichiarazione, std::vector<std::int64_t>{qsizetype(attesi(false).size())});
    EXPECT_EQ(g.stato().QuadriDichiarazione, std::vector<QString>{QStringLiteral("NSNNN")});
    EXPECT_EQ(QDir(uscita.path()).entryList(QDir::Files), QStringList());
}

// An archive failure of the work list takes the run's own form.
TEST_F(GenerazioneG, ErroreDellArchivioNellaListaDiLavoro)
{
    fx.ar.db().execute(QStringLiteral("DROP TABLE ANAGSOSTITUTI"));
    EXPECT_EQ(recordDelFile(0), QStringList());
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_TRUE(messaggi.shown()[0].text.startsWith(QStringLiteral("Errore N."))) << messaggi.shown()[0].text;
    EXPECT_TRUE(messaggi.shown()[0].text.contains(QStringLiteral("Dichiarazione: 001 01234567890")))
        << messaggi.shown()[0].text;
}

// Record B counts every certification filed under the declaration (its
// company code or a linked agent's, any CFS, with or without a payee): one
// the work list would leave out stops the run with no file and the archive
// as it was, named with the declaration, the company, the payee, the
// certification and why.
TEST_F(GenerazioneG, CertificazioneFuoriListaFermaLaGenerazione)
{
    const QString NESSUNO = QStringLiteral("NSSNSS80A01H501N");
    const QString EREDE = QStringLiteral("RDERDE80A01H501R");
    const QString SENZATIPO = QStringLiteral("SNZTPO80A01H501S");
    const QString percipienteMancante = QStringLiteral(" non ha la riga del percipiente in archivio: il file la conterebbe nei "
                                                       "totali del record B senza i suoi dati");
    auto fuori = [](const QString &seq, const QString &cfp, const QString &ditta, const QString &motivo) {
        return QStringLiteral("La certificazione ") + seq + QStringLiteral(" del percipiente ") + cfp +
               QStringLiteral(" della ditta ") + ditta + QStringLiteral(" (dichiarazione 001 01234567890) non puo' "
                                                                       "entrare nel file: ") +
               motivo + QStringLiteral(". Il record B la conterebbe nei totali senza i suoi dati");
    };
    const QString senzaTipo = QStringLiteral("il percipiente non ha il tipo (PERC_11)");
    auto defunto = [](const QString &cf, const QString &ditta) {
        return QStringLiteral("il percipiente e' un erede e il deceduto (PERC_13) '") + cf +
               QStringLiteral("' non e' un percipiente della ditta ") + ditta;
    };
    auto cfs = [](const QString &cf, const QString &ditta) {
        return QStringLiteral("il codice fiscale della ditta (CFS) '") + cf +
               QStringLiteral("' non e' quello del dichiarante ne' quello di una ditta collegata con il codice ") + ditta;
    };
    struct Caso {
        const char *nome;
        std::function<void(Fixture &)> prepara;
        QString messaggio;   // after "Errore N.97\r"
    };
    const Caso casi[] = {
        {"percipiente mancante", [&](Fixture &f) { f.fuoriRegola([&] { f.propria(NESSUNO, 20); }); },
         QStringLiteral("La certificazione 20 del percipiente ") + NESSUNO + QStringLiteral(" (dichiarazione 001 01234567890)") +
             percipienteMancante},
        {"percipiente mancante della ditta collegata",
         [&](Fixture &f) { f.fuoriRegola([&] { f.certificazione(AZ2, CFS2, NESSUNO, 20); }); },
         QStringLiteral("La certificazione 20 del percipiente ") + NESSUNO + QStringLiteral(" (dichiarazione 002 01234567890)") +
             percipienteMancante},
        {"tipo Null",
         [&](Fixture &f) {
             f.percettore(AZ, SENZATIPO, db::Value());
             f.propria(SENZATIPO, 20);
         },
         fuori(QStringLiteral("20"), SENZATIPO, AZ, senzaTipo)},
        {"tipo Null nella ditta collegata",
         [&](Fixture &f) {
             f.percettore(AZ2, SENZATIPO, db::Value());
             f.certificazione(AZ2, CFS2, SENZATIPO, 20);
         },
         fuori(QStringLiteral("20"), SENZATIPO, AZ2, senzaTipo)},
        {"erede di nessuno",
         [&](Fixture &f) {
             f.fuoriRegola([&] { f.percettore(AZ, EREDE, QStringLiteral("E"), {}, NESSUNO); });
             f.propria(EREDE, 20);
         },
         fuori(QStringLiteral("20"), EREDE, AZ, defunto(NESSUNO, AZ))},
        {"erede senza deceduto indicato",
         [&](Fixture &f) {
             f.percettore(AZ, EREDE, QStringLiteral("e"));
             f.propria(EREDE, 20);
         },
         fuori(QStringLiteral("20"), EREDE, AZ, defunto(QString(), AZ))},
        {"erede di un erede",
         [&](Fixture &f) {
             f.percettore(AZ, EREDE, QStringLiteral("E"), {}, CFP_E);
             f.propria(EREDE, 20);
         },
         fuori(QStringLiteral("20"), EREDE, AZ, defunto(CFP_E, AZ))},
        {"erede di un percipiente senza tipo",
         [&](Fixture &f) {
             f.percettore(AZ, SENZATIPO, db::Value());
             f.percettore(AZ, EREDE, QStringLiteral("E"), {}, SENZATIPO);
             f.propria(EREDE, 20);
         },
         fuori(QStringLiteral("20"), EREDE, AZ, defunto(SENZATIPO, AZ))},
        {"erede di un percipiente di un'altra ditta",
         [&](Fixture &f) {
             f.fuoriRegola([&] { f.percettore(AZ, EREDE, QStringLiteral("E"), {}, CFP_F); });
             f.propria(EREDE, 20);
         },
         fuori(QStringLiteral("20"), EREDE, AZ, defunto(CFP_F, AZ))},
        // A linked company's fiscal code under the declarant's code is no
        // row of either company.
        {"CFS della ditta collegata sotto il codice del dichiarante",
         [&](Fixture &f) { f.fuoriRegola([&] { f.certificazione(AZ, CFS2, CFP_B, 20); }); },
         fuori(QStringLiteral("20"), CFP_B, AZ, cfs(CFS2, AZ))},
    };
    struct Prova : GenerazioneG {
        void TestBody() override {}
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        Prova t;
        t.SetUp();
        k.prepara(t.fx);
        t.falliscePulita(QStringLiteral("Errore N.97\r") + k.messaggio, true);
    }
}

// A certification filed with an empty CFS (or blanks), or with the
// declarant's under a linked company's code, is its company's, as every
// program takes it: it goes into its payee's module of its company, in the
// file as without it (the same modules, each under the same company), and
// the run ends with its closing message alone.
TEST_F(GenerazioneG, CertificazioneConCfsVuotoNelModuloDellaSuaDitta)
{
    // Each record G: its module, the company code it opens with (if any), its payee.
    const auto moduli = [](const QStringList &righe) {
        QStringList m;
        for (const QString &r : righe) {
            const QString ditta = r.mid(89, 8) == u"DA000000" ? r.mid(97, 16).trimmed() : QString();
            m << r.mid(17, 8) + QLatin1Char(' ') + ditta + QLatin1Char(' ') + r.mid(29, 16).trimmed();
        }
        m.removeDuplicates();
        return m;
    };
    struct Caso {
        const char *nome;
        std::function<void(Fixture &)> prepara;
    };
    const Caso casi[] = {
        {"CFS vuoto sotto la ditta del dichiarante", [](Fixture &f) { f.certificazione(AZ, QString(), CFP_B, 20); }},
        {"ditta collegata con il CFS del dichiarante", [](Fixture &f) { f.certificazione(AZ2, CFD, CFP_F, 20); }},
        {"ditta collegata con il CFS vuoto", [](Fixture &f) { f.certificazione(AZ2, QStringLiteral("  "), CFP_F, 20); }},
        // Listed once, under the declarant, though its code is registered
        // as a linked company of its own with the declarant's fiscal code.
        {"ditta del dichiarante collegata a se stessa",
         [](Fixture &f) {
             f.agente(AZ, CFD);
             for (int seq = 20; seq < 26; ++seq)
                 f.certificazione(AZ, QString(), CFP_B, seq);
         }},
    };
    struct Prova : GenerazioneG {
        void TestBody() override {}
    };
    Prova base;
    base.SetUp();
    const QStringList attesi = moduli(base.recordDelFile(0));
    ASSERT_FALSE(attesi.isEmpty());
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        Prova t;
        t.SetUp();
        // No company holds the key these rows are filed under.
        t.fx.fuoriRegola([&] { k.prepara(t.fx); });
        const QStringList righe = t.recordDelFile(0);
        ASSERT_EQ(t.messaggi.shown().size(), 1u);
        EXPECT_TRUE(t.messaggi.texts()[0].startsWith(QStringLiteral("Generazione file per invio telematico terminato")))
            << t.messaggi.texts()[0].toStdString();
        EXPECT_EQ(moduli(righe), attesi);
    }
}

// A certification missing one of its records stays out of the file and is
// named before the closing message.
TEST_F(GenerazioneG, CertificazioneIncompletaFermaLaGenerazione)
{
    // Record B counts it: the file would contradict itself without it.
    fx.ar.db().execute(QStringLiteral("DELETE FROM QUADROLDIP3 WHERE SEQ = 8"));
    EXPECT_TRUE(recordDelFile(0).isEmpty());
    ASSERT_EQ(messaggi.shown().size(), 1u);
    EXPECT_TRUE(messaggi.shown()[0].text.startsWith(QStringLiteral("Errore N.97\rLa certificazione 8 del percipiente "
                                                                   "FFFFFF80A01H501F (dichiarazione 002 01234567890)")))
        << messaggi.shown()[0].text.toStdString();
}
