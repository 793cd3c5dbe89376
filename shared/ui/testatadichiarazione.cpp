#include "testatadichiarazione.h"

#include "shared/ui/disposizione.h"
#include "shared/ui/registro.h"

#include <QFrame>
#include <QLabel>

namespace kv {

namespace {

QLabel *valore(QWidget *padre, const char *nome, int x, int y, int w)
{
    auto *l = valoreFisso(padre, x, y, w);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

QFrame *costruisciTestataDichiarazione(QWidget *padre, const EtichetteTestata &e)
{
    auto *f = new QFrame(padre);
    f->setObjectName(QStringLiteral("Frmtestata"));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    const struct {
        const char *didascalia;
        int y;
        QLabel *&nome, *&cf, *&azienda;
        const char *nomi[3];
    } righe[] = {
        {"Dichiarante", 8, e.LabCOGNODEN, e.LabCFD, e.LabAZI, {"LabCOGNODEN", "LabCFD", "LabAZI"}},
        {"Sostituto", 36, e.LabCOGNODENsost, e.LABCFsost, e.LabAZIsost, {"LabCOGNODENsost", "LABCFsost", "LabAZIsost"}},
    };
    for (const auto &r : righe) {
        etichetta(f, QString::fromLatin1(r.didascalia), 8, r.y, 70);
        r.nome = valore(f, r.nomi[0], 80, r.y, 400);
        etichetta(f, QStringLiteral("C.F."), 490, r.y, 30);
        r.cf = valore(f, r.nomi[1], 520, r.y, 150);
        etichetta(f, QStringLiteral("Ditta "), 680, r.y, 40);
        r.azienda = valore(f, r.nomi[2], 720, r.y, 40);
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
    for (QLabel *l : svuotate)
        l->clear();
    elenca();
    selezione->show();
}

} // namespace kv
