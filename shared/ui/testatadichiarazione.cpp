#include "testatadichiarazione.h"

#include "shared/ui/disposizione.h"
#include "shared/ui/registro.h"

#include <QFrame>
#include <QLabel>

namespace kv {

namespace {

QLabel *valore(QWidget *padre, const char *nome, int x, int y, int w)
{
    auto *l = etichetta(padre, QString(), x, y, w);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFont(carattereFisso());
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

} // namespace

QFrame *costruisciTestataDichiarazione(QWidget *padre, const EtichetteTestata &e)
{
    auto *f = new QFrame(padre);
    f->setObjectName(QStringLiteral("Frmtestata"));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    etichetta(f, QStringLiteral("Dichiarante"), 8, 8, 70);
    e.LabCOGNODEN = valore(f, "LabCOGNODEN", 80, 8, 400);
    etichetta(f, QStringLiteral("C.F."), 490, 8, 30);
    e.LabCFD = valore(f, "LabCFD", 520, 8, 150);
    etichetta(f, QStringLiteral("Ditta "), 680, 8, 40);
    e.LabAZI = valore(f, "LabAZI", 720, 8, 40);
    etichetta(f, QStringLiteral("Sostituto"), 8, 36, 70);
    e.LabCOGNODENsost = valore(f, "LabCOGNODENsost", 80, 36, 400);
    etichetta(f, QStringLiteral("C.F."), 490, 36, 30);
    e.LABCFsost = valore(f, "LABCFsost", 520, 36, 150);
    etichetta(f, QStringLiteral("Ditta "), 680, 36, 40);
    e.LabAZIsost = valore(f, "LabAZIsost", 720, 36, 40);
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

} // namespace kv
