/*
 * Builds, fills and hides the header frame over a chosen company. costruisciTestataDichiarazione
 * makes the labels from a table of rows and writes their pointers straight into the window's
 * members, through the references in EtichetteTestata. mostraTestataDichiarazione sets the texts
 * through those same references, so the header must be built first. tornaAlleDichiarazioni empties
 * the labels it is given and goes back to the list.
 */
#include "testatadichiarazione.h"

#include "shared/ui/disposizione.h"

#include <QFrame>
#include <QLabel>
#include <vector>

namespace kv {

const DisposizioneTestata &disposizioneTestataRegistri()
{
    // In a column the value starts where its caption ends or just after: the first caption runs
    // from 8 to 78 and its value starts at 80. The payee columns repeat the others.
    static const DisposizioneTestata d{
        {{{8, 8}, {36, 36}, {64, 64}}},
        {{{8, 70, 80, 400}, {490, 30, 520, 150}, {680, 40, 720, 40}}},
        {{{8, 70, 80, 400}, {490, 30, 520, 150}, {680, 40, 720, 40}}},
        [](QWidget *padre, const QString &testo, int x, int y, int w) { return etichetta(padre, testo, x, y, w); },
        [](QWidget *padre, int x, int y, int w) { return valoreFisso(padre, x, y, w); }};
    return d;
}

QFrame *costruisciTestataDichiarazione(QWidget *padre, const EtichetteTestata &e, const DisposizioneTestata &d,
                                       const EtichettePercettore *percettore)
{
    auto *f = new QFrame(padre);
    f->setObjectName(QStringLiteral("Frmtestata"));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // One header row as the loop below needs it. y and colonne refer into the layout d, while
    // valori and etichette hold the addresses of the window's own pointers.
    struct Riga {
        const char *didascalie[3];
        const DisposizioneTestata::Riga &y;
        const std::array<DisposizioneTestata::Colonna, 3> &colonne;
        QLabel **valori[3];
        const char *nomi[3];
        QLabel **etichette[3];
    };
    std::vector<Riga> righe{
        {{"Dichiarante", "C.F.", "Ditta "}, d.righe[0], d.colonne, {&e.LabCOGNODEN, &e.LabCFD, &e.LabAZI},
         {"LabCOGNODEN", "LabCFD", "LabAZI"}, {}},
        {{"Sostituto", "C.F.", "Ditta "}, d.righe[1], d.colonne, {&e.LabCOGNODENsost, &e.LABCFsost, &e.LabAZIsost},
         {"LabCOGNODENsost", "LABCFsost", "LabAZIsost"}, {}},
    };
    if (percettore)
        righe.push_back({{"Nominativo", "C.F.", "N.Certif."}, d.righe[2], d.colonnePercettore,
                         {&percettore->LabNominativoPerc, &percettore->LABCFperc, &percettore->LabCertifDip},
                         {"LabNominativoPerc", "LABCFperc", "LabCertifDip"},
                         {&percettore->didascaliaNome, &percettore->didascaliaCf, &percettore->didascaliaCertificazione}});
    for (const Riga &r : righe) {
        for (size_t k = 0; k < 3; ++k) {
            const DisposizioneTestata::Colonna &c = r.colonne[k];
            QLabel *didascalia = d.didascalia(f, QString::fromLatin1(r.didascalie[k]), c.xDidascalia, r.y.yDidascalie,
                                              c.larghezzaDidascalia);
            // Null for the first two rows, whose captions are not handed back to the window.
            if (r.etichette[k])
                *r.etichette[k] = didascalia;
            QLabel *valore = d.valore(f, c.xValore, r.y.yValori, c.larghezzaValore);
            valore->setObjectName(QString::fromLatin1(r.nomi[k]));
            *r.valori[k] = valore;
        }
    }
    return f;
}

void mostraTestataDichiarazione(const TestataDichiarazione &t, const EtichetteTestata &e)
{
    e.LABCFsost->setText(t.cfSostituto);
    e.LabCOGNODENsost->setText(t.nomeSostituto);
    e.LabAZIsost->setText(t.aziendaSostituto);
    if (t.dichiaranteTrovato) {
        e.LabCOGNODEN->setText(t.nomeDichiarante);
        e.LabCFD->setText(t.cfDichiarante);
        e.LabAZI->setText(t.aziendaDichiarante);
    }
}

void tornaAlleDichiarazioni(QFrame *testata, std::initializer_list<QLabel *> svuotate,
                            const std::function<void()> &elenca, QWidget *selezione)
{
    testata->hide();
    // mostraTestataDichiarazione leaves the declarant's labels alone when no declarant is found,
    // so without this the previous company's declarant could show over the next one.
    for (QLabel *l : svuotate)
        l->clear();
    elenca();
    selezione->show();
}

} // namespace kv
