#include "compattawindow.h"

#include "menu/compatta.h"
#include "platform/archive.h"
#include "platform/ui/screen.h"
#include "shared/archivio.h"
#include "shared/ui/disposizione.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace kv {

namespace {

// A bold label that wraps its text, at `punti` points, placed in twips.
QLabel *etichettaInTwips(QWidget *parent, const QString &testo, double punti, int x, int y, int w, int h)
{
    auto *l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setPointSizeF(punti);
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    l->setGeometry(daTwips(x, y, w, h));
    return l;
}

} // namespace

Compatta::Compatta(const Percorsi &p, Messages &messaggi, std::function<void()> terminaMenu, QWidget *parent)
    : QDialog(parent), m_percorsi(p), m_messaggi(messaggi), m_terminaMenu(std::move(terminaMenu))
{
    setModal(false);
    auto *frame = new QFrame(this);
    frame->setGeometry(daTwips(60, 0, 7065, 4005));
    m_label0 = etichettaInTwips(frame, QString(), 9.75, 150, 300, 6795, 315);
    auto *shape = new QFrame(frame);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setGeometry(daTwips(150, 720, 6795, 1755));
    m_label1 = etichettaInTwips(frame, QString(), 8.25, 210, 810, 6675, 315);
    auto *line = new QFrame(frame);
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setGeometry(twipsToPixels(150), twipsToPixels(1260), twipsToPixels(6780), 1);
    auto *avviso = etichettaInTwips(frame, QStringLiteral("Attenzione !!! Questo programma deve essere eseguito da una unica postazione (se in rete)"),
                                    13.5, 1200, 1320, 4875, 1095);
    avviso->setAlignment(Qt::AlignCenter);
    m_label3 = etichettaInTwips(frame, QString(), 8.25, 150, 2550, 6795, 345);
    m_uscita = new QPushButton(QStringLiteral("&Uscita"), frame);
    m_uscita->setGeometry(daTwips(150, 2970, 3375, 885));
    m_conferma = new QPushButton(frame);
    m_conferma->setGeometry(daTwips(3540, 2970, 3405, 885));
    connect(m_uscita, &QPushButton::clicked, this, [this] {
        hide();
    });
    connect(m_conferma, &QPushButton::clicked, this, &Compatta::cmdconferma_Click);

    IMPOSTAFRAME();
    const QString nome = QStringLiteral("SKVPORTA.MDB").toUpper();
    m_conferma->setText(QStringLiteral("&Compatta ") + nome);
    m_label0->setText(QStringLiteral("Compatta archivio 770/2003 ") + QStringLiteral("(SKVPORTA.MDB)").toUpper());
    // The archive as stored: an upper-cased path names no file here.
    m_label1->setText(m_percorsi.NomeArchivio);
    setWindowTitle(m_label0->text());
    m_label3->setText(QStringLiteral("Attendere prego compattazione archivio ") + nome);
}

void Compatta::IMPOSTAFRAME()
{
    const int w = twipsToPixels(7335), h = twipsToPixels(4575);
    setFixedSize(w, h);
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2);
    }
    m_label3->hide();
}

void Compatta::mostra()
{
    show();
    raise();
    activateWindow();
}

void Compatta::cmdconferma_Click()
{
    m_label3->show();
    m_label3->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto fineAttesa = [this] {
        m_label3->hide();
        m_label3->repaint();
        QApplication::restoreOverrideCursor();
    };
    try {
        Riparazione riparazione;
        switch (compattaArchivio(m_percorsi, &riparazione)) {
        case EsitoCompattazione::InUso:
            fineAttesa();
            m_messaggi.show(QStringLiteral("Attenzione !!!!") + QStringLiteral("\r") + QStringLiteral("Il file ") +
                                m_percorsi.PercorsoArchivi + kArchivio + QStringLiteral("\r") +
                                QStringLiteral("Risulta in uso da altro utente") + QStringLiteral("\r") +
                                QStringLiteral("Non e' possibile compattare") + QStringLiteral("\r") +
                                QStringLiteral("Per compattare l'archivio tutti gli utenti devono chiudere la procedura 770"),
                            windowTitle(), Icon::Critical);
            hide();
            return;
        case EsitoCompattazione::NessunFile:
            fineAttesa();
            return;
        case EsitoCompattazione::Terminata:
            fineAttesa();
            m_messaggi.show(QStringLiteral("Compatta archivio 770 terminato"), QStringLiteral("Compatta archivio 770"), Icon::Information);
            return;
        case EsitoCompattazione::Riparata:
            fineAttesa();
            m_messaggi.show(testoRiparazione(riparazione), QStringLiteral("Compatta archivio 770"),
                            riparazione.resoconto.damaged().empty() && riparazione.resoconto.schemaRead ? Icon::Information
                                                                                                         : Icon::Exclamation);
            return;
        }
    } catch (const db::DbError &e) {
        fineAttesa();
        // The archive is still in its place; the menu ends after the report.
        m_messaggi.show(testoErrore(e), QStringLiteral("Compatta archivio 770"), Icon::Critical);
        m_terminaMenu();
    }
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_compattawindow.cpp"
