#pragma once
// The walk of a program's window for the layout test: the window on one
// whole return at 808×608, and the check of each state it is brought to.
// KV770_SCHERMATE names a folder that receives a picture of every state.
#include "layout/controllo.h"

#include "printing/tests/archiviostampa.h"
#include "shared/ui/framecodif.h"
#include "shared/ui/listachiavi.h"
#include "shared/ui/profili.h"
#include "testsupport/finestradiprova.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace kv::test {

// Controls the windows draw one over the other on purpose.
const std::vector<CoppiaImpilata> &coppieImpilate();
// Boxes the windows keep narrower than their widest value.
const std::vector<CaselleStrette> &caselleStrette();

// One whole return: a natural person and a company declaring, a linked
// company, employees, self-employed and fee payees, their certifications,
// section ST and SX rows and a sender; names as long as their boxes take.
class ArchivioCompleto : public ArchivioStampa {
public:
    ArchivioCompleto()
    {
        frontespizio(q("001"), CFD1, {{"FR_1", "ROSSI"}, {"FR_2", "MARIO"}, {"FR_14", "M"}, {"FR_11", "ROMA"},
                                      {"FR_12", "RM"}, {"FR_13", "19700101"}});
        frontespizio(q("002"), CFD2, {{"FR_3", "COMPAGNIA GENERALE COSTRUZIONI E MANUTENZIONI INDUSTRIALI SPA"}});
        sostituto(q("003"), CFS1, q("001"));
        db().execute(q("UPDATE ANAGSOSTITUTI SET ASOST_1 = 'SOCIETA'' COOPERATIVA EDILIZIA LAVORATORI RIUNITI' "
                       "WHERE CODAZI = '003'"));
        for (const char *az : {"001", "002", "003"}) {
            percettore(q(az), CFP1, {{"PERC_1", "BIANCHI"}, {"PERC_2", "LAURA"}, {"PERC_11", "D"}, {"PERC_3", "F"}});
            percettore(q(az), CFP2, {{"PERC_1", "VERDI"}, {"PERC_2", "GIUSEPPE"}, {"PERC_11", "A"}, {"PERC_3", "M"}});
        }
        percettoreParcelle(CFP1, {{"APARC_1", "BIANCHI"}, {"APARC_2", "LAURA"}, {"APARC_4", "00000000"},
                                  {"APARC_9", "00"}, {"APARC_14", "000"}});
        percettoreParcelle(CFP2, {{"APARC_1", "VERDI"}, {"APARC_2", "GIUSEPPE"}, {"APARC_4", "00000000"},
                                  {"APARC_9", "00"}, {"APARC_14", "000"}});
        certificatoDip(q("001"), CFD1, CFD1, CFP1, 1, {{"LDIP1_1", 28500.0}});
        certificatoDip(q("002"), CFD2, CFD2, CFP1, 2);
        certificatoAut(q("001"), CFD1, CFD1, CFP2, 3, {{"LAUT_4", 1500.75}});
        rigaST(q("001"), CFD1, CFD1, 1, {{"ST_1", "200201"}});
        rigaSX(q("001"), CFD1, q("1"));
        aggiungi(q("ANAFORNMAGNETICO"), {{"CODFORNITORE", "001"}, {"FORN_1", "2"}, {"FORN_12", "STUDIO ASSOCIATO"}});
    }
};

// A picture of `w` (and of each taller page it scrolls) in the folder
// KV770_SCHERMATE names, when it names one.
void fotografa(QWidget *w, const QString &nome);

// A program's window on the complete return, and the check of each state
// walked: the window at 808×608 and its controls as the check wants them.
template <typename W>
class Giro : public FinestraDiProva<W, ArchivioCompleto> {
protected:
    explicit Giro(const char *programma)
        : FinestraDiProva<W, ArchivioCompleto>(kPrefissoDidascalia + profiloDi(q(programma)).didascalia.trimmed()),
          m_programma(q(programma))
    {
        this->contesto.percorsi.PercorsoArchivi = this->a.cartella();
    }

    void esamina(const QString &stato)
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(this->finestra->size(), QSize(808, 608)) << m_programma.toStdString();
        for (const std::string &d :
             difettiDisposizione(this->finestra.get(), m_programma, coppieImpilate(), caselleStrette()))
            ADD_FAILURE() << m_programma.toStdString() << ", " << stato.toStdString() << ": " << d;
        fotografa(this->finestra.get(),
                  QStringLiteral("%1-%2-%3").arg(m_programma).arg(++m_stato, 2, 10, QLatin1Char('0')).arg(stato));
    }

    // Each code pick list of the window opened and checked, then closed.
    template <typename Bottoni>
    void codici(const Bottoni &bottoni)
    {
        for (const auto &voce : bottoni) {
            const auto [k, b] = indiceEBottone(voce, bottoni);
            if (!b)
                continue;
            this->w->CMDAPRILIST_Click(k);
            if (this->w->framecodif->isVisible())
                esamina(QStringLiteral("lista codici %1").arg(k));
            this->w->framecodif->chiudi();
        }
    }

    // The first line of `lista` inserts a record, the second opens one:
    // both states checked with their pick lists, the insertion cancelled
    // in between. `clic` and `doppioClic` run the list's handlers.
    template <typename Clic, typename DoppioClic>
    void inserimentoEScheda(ListaChiavi *lista, Clic clic, DoppioClic doppioClic)
    {
        for (int riga : {0, 1}) {
            lista->seleziona(riga);
            clic();
            doppioClic();
            esamina(riga == 0 ? q("inserimento") : q("scheda"));
            codici(this->w->CMDAPRILIST);
            if (riga == 0)
                this->w->CmdInserimento_Click(1);
        }
    }

    QString m_programma;
    int m_stato = 0;

private:
    template <typename B>
    static std::pair<int, QPushButton *> indiceEBottone(QPushButton *const &b, const B &tutti)
    {
        return {int(&b - &*std::begin(tutti)), b};
    }
    template <typename B>
    static std::pair<int, QPushButton *> indiceEBottone(const std::pair<const int, QPushButton *> &v, const B &)
    {
        return {v.first, v.second};
    }
};

#define KV_GIRO(Classe, Finestra, programma)                                                                           \
    class Classe : public Giro<Finestra> {                                                                             \
    protected:                                                                                                         \
        Classe() : Giro(programma) {}                                                                                  \
    }

} // namespace kv::test
