#include "legamecampi.h"

#include "shared/controllovalori.h"
#include "shared/keys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

namespace kv {

namespace {

void applicaGrigio(FilteredLineEdit *box)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor(230, 230, 230));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    box->setPalette(pal);
}

} // namespace

void filtroNumerico(FilteredLineEdit *box, int segno, int decimali, int cifre, int cifreDecimali)
{
    box->setKeyFilter([=](TextBox &b, int key) { return DIGITANUMERO(b, key, segno, decimali, cifre, cifreDecimali); });
    box->setPasteFilter([=](const TextBox &b, const QString &t) {
        return numeroIncollato(b, t, segno, decimali, cifre, cifreDecimali);
    });
    box->setValueFilter([=](const QString &t) {
        return numeroModificato(t, box->maxLength(), segno, decimali, cifre, cifreDecimali);
    });
}

void filtroDelCampo(FilteredLineEdit *box, const Campo &c)
{
    box->setMaxLength(c.larghezza);
    box->setKeyFilter([c](TextBox &b, int key) { return filtraTasto(c, b, key); });
    if (incollaComeValore(c))
        box->setPasteFilter([c](const TextBox &b, const QString &t) { return valoreIncollato(c, b, t); });
    if (controllaModifiche(c))
        box->setValueFilter([c](const QString &t) { return valoreModificato(c, t); });
}

void grigioDaDisabilitata(FilteredLineEdit *box)
{
    applicaGrigio(box);
}

void segnaCasella(FilteredLineEdit *box, bool segnata)
{
    // The mark changes only the enabled look; the grey of a disabled box stays.
    box->markInvalid(segnata);
}

void cursoreDopoIlFuoco(FilteredLineEdit *box, bool inizio)
{
    QPointer<FilteredLineEdit> p(box);
    QTimer::singleShot(0, box, [p, inizio] {
        if (!p || !p->hasFocus())
            return;
        p->deselect();
        p->setCursorPosition(inizio ? 0 : int(p->text().size()));
    });
}

bool daControllareUscendo(const FilteredLineEdit *box)
{
    return box && box->isVisible() && box->isEnabled() && !QApplication::activeModalWidget();
}

namespace {
bool g_gestoAnnullato = false;
} // namespace

bool gestoAnnullato()
{
    return g_gestoAnnullato;
}

LegameCampi::LegameCampi(const Catalogo &catalogo, QObject *parent) : QObject(parent), m_catalogo(catalogo) {}

void LegameCampi::lega(int n, FilteredLineEdit *box)
{
    const Campo &c = m_catalogo[n];
    m_testi[n] = box;
    box->setObjectName(QStringLiteral("Text1_%1").arg(n));
    filtroDelCampo(box, c);
    if (c.genere == Genere::GiornoMese)
        filtroGiornoMese(n, box);
    box->installEventFilter(this);
    grigioDaDisabilitata(box);
    connect(box, &FilteredLineEdit::keyTyped, this, [this, n](int key) { emit tastoDigitato(n, key); });
    connect(box, &FilteredLineEdit::edited, this, [this, n] { emit modificato(n); });
}

void LegameCampi::allaVariazione(QObject *contesto, const std::function<void(int n)> &variato)
{
    connect(this, &LegameCampi::tastoDigitato, contesto, [variato](int n, int) { variato(n); });
    connect(this, &LegameCampi::modificato, contesto, variato);
}

void LegameCampi::lega(int n, QCheckBox *box)
{
    m_caselle[n] = box;
    box->setObjectName(QStringLiteral("Check1_%1").arg(n));
    box->installEventFilter(this);
    connect(box, &QCheckBox::clicked, this, [this, n](bool on) { emit spuntato(n, on); });
}

// A day box and its month box, two digits each, are one date: a key that
// would leave them a day and month no date of the income year has (31 with
// 02, 30 typed before a 2 of February) is refused with a beep, the box
// unchanged, as a date box refuses it.
void LegameCampi::filtroGiornoMese(int n, FilteredLineEdit *box)
{
    const Campo &c = m_catalogo[n];
    const bool giorno = c.forma == Forma::GiornoMese;
    int altra = giorno && !c.altre.empty() ? c.altre[0] : 0;
    if (!giorno)
        for (const Campo &d : m_catalogo.campi())
            if (d.forma == Forma::GiornoMese && !d.altre.empty() && d.altre[0] == n)
                altra = d.numero;
    if (altra == 0)
        return;
    box->setKeyFilter([legame = QPointer<LegameCampi>(this), c, giorno, altra](TextBox &b, int key) {
        if (key != KeyBackspace && legame) {
            PlainTextBox prova(b.text(), b.maxLength(), b.caret());
            if (b.selectionLength() > 0)
                prova.select(b.selectionStart(), b.selectionLength());
            prova.insertKey(filtraTasto(c, prova, key));
            const FilteredLineEdit *l = legame->testo(altra);
            const QString other = l ? l->text() : QString();
            if (prova.beeps() == 0 && !(giorno ? giornoMesePossibile(prova.text(), other)
                                               : giornoMesePossibile(other, prova.text()))) {
                b.beep();
                return KeyNone;
            }
        }
        return filtraTasto(c, b, key);
    });
}

FilteredLineEdit *LegameCampi::testo(int n) const
{
    const auto it = m_testi.find(n);
    return it == m_testi.end() ? nullptr : it->second;
}

QCheckBox *LegameCampi::casella(int n) const
{
    const auto it = m_caselle.find(n);
    return it == m_caselle.end() ? nullptr : it->second;
}

QWidget *LegameCampi::widget(int n) const
{
    if (QWidget *w = testo(n))
        return w;
    return casella(n);
}

int LegameCampi::numeroDi(const QObject *w) const
{
    for (const auto &[n, box] : m_testi)
        if (box == w)
            return n;
    for (const auto &[n, box] : m_caselle)
        if (box == w)
            return n;
    return 0;
}

TestiCampi LegameCampi::leggi() const
{
    TestiCampi t;
    for (const auto &[n, box] : m_testi)
        t[n] = box->text();
    for (const auto &[n, box] : m_caselle)
        t[n] = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return t;
}

void LegameCampi::scrivi(const TestiCampi &testi)
{
    for (const auto &[n, valore] : testi) {
        if (FilteredLineEdit *box = testo(n))
            box->setText(valore);
        else if (QCheckBox *box = casella(n))
            box->setChecked(valore == QLatin1String("1"));
    }
}

void LegameCampi::pulisci()
{
    for (const auto &[n, box] : m_testi) {
        box->setText(testoPulito(m_catalogo[n]));
        box->markInvalid(false);
        applicaGrigio(box);
    }
    for (const auto &[n, box] : m_caselle)
        box->setChecked(false);
}

void LegameCampi::neutro()
{
    for (const auto &[n, box] : m_testi) {
        box->markInvalid(false);
        applicaGrigio(box);
    }
}

void LegameCampi::segna(int n)
{
    if (FilteredLineEdit *box = testo(n)) {
        box->markInvalid(true);
        applicaGrigio(box);
    }
}

void LegameCampi::controllaUscita(int n, Qt::FocusReason motivo)
{
    // A message box or a menu taking the focus is no leaving of the box.
    if (!m_controlloUscita || m_inControllo || motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
        return;
    FilteredLineEdit *box = testo(n);
    if (!daControllareUscendo(box))
        return;
    // Checked now, while the box is still shown: the click that moved the
    // focus (a page button) has not yet done its work.
    m_inControllo = true;
    bool ok = true;
    try {
        ok = m_controlloUscita(n);
    } catch (...) {
        m_inControllo = false;
        throw;
    }
    m_inControllo = false;
    if (ok)
        return;
    segna(n);
    g_gestoAnnullato = true;
    QTimer::singleShot(0, [] { g_gestoAnnullato = false; });
    QPointer<FilteredLineEdit> p(box);
    QTimer::singleShot(0, box, [p] {
        if (p && p->isVisible() && p->isEnabled())
            p->setFocus(Qt::OtherFocusReason);
    });
}

bool LegameCampi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const int n = numeroDi(watched);
        if (n != 0) {
            auto *fe = static_cast<QFocusEvent *>(event);
            if (event->type() == QEvent::FocusIn) {
                if (FilteredLineEdit *box = testo(n)) {
                    // The masks are typed over from their start; other boxes
                    // go on at the end.
                    cursoreDopoIlFuoco(box, caretAllInizio(m_catalogo[n]));
                }
                emit fuocoPreso(n);
            } else {
                controllaUscita(n, fe->reason());
                emit fuocoPerso(n, fe->reason());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_legamecampi.cpp"
