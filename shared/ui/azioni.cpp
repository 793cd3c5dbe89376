#include "azioni.h"

#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

namespace kv {

namespace {

// How long "attendi" waits for its line before the run fails.
constexpr int kAttesaMassimaMs = 120000;

void mouse(QWidget *w, QEvent::Type tipo, const QPoint &punto, Qt::MouseButtons premuti)
{
    const QPointF locale(punto);
    const QPointF globale(w->mapToGlobal(punto));
    QMouseEvent e(tipo, locale, locale, globale, Qt::LeftButton, premuti, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A click of the left button as the mouse gives it: the press moves the
// focus as the widget's policy says, the release completes the click.
void clicMouse(QWidget *w, const QPoint &punto, bool doppio = false)
{
    QPointer<QWidget> p(w);
    // The window system gives the focus before the press reaches the widget:
    // to the widget or the nearest parent that takes it from a click.
    for (QWidget *f = w; f; f = f->parentWidget()) {
        if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
            f->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (f->isWindow())
            break;
    }
    if (!p)
        return;
    mouse(w, QEvent::MouseButtonPress, punto, Qt::LeftButton);
    if (p)
        mouse(w, QEvent::MouseButtonRelease, punto, Qt::NoButton);
    if (doppio && p) {
        mouse(w, QEvent::MouseButtonDblClick, punto, Qt::LeftButton);
        if (p)
            mouse(w, QEvent::MouseButtonRelease, punto, Qt::NoButton);
    }
}

// The point a user clicks on a button: the tick or dot of a check box or
// option button (its caption may not fill the widget), the centre otherwise.
QPoint puntoDelBottone(QAbstractButton *b)
{
    if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
        return QPoint(qMin(7, b->width() / 2), b->height() / 2);
    return b->rect().center();
}

void premiTasto(QWidget *w, int tasto, Qt::KeyboardModifiers modificatori, const QString &testo)
{
    QPointer<QWidget> p(w);
    QKeyEvent giu(QEvent::KeyPress, tasto, modificatori, testo);
    QApplication::sendEvent(w, &giu);
    if (p) {
        QKeyEvent su(QEvent::KeyRelease, tasto, modificatori, testo);
        QApplication::sendEvent(w, &su);
    }
}

// The key code of a typed character (letters as their capital key).
int codiceTasto(QChar c)
{
    const QChar u = c.toUpper();
    if (u.unicode() >= 0x20 && u.unicode() < 0x7f)
        return u.unicode();
    return Qt::Key_unknown;
}

// The text a named key types, as a keyboard gives it with the key: a
// printable key its character (a letter small unless Shift is held), none
// with Ctrl, Alt or Meta held.
QString testoDelTasto(int tasto, Qt::KeyboardModifiers modificatori)
{
    switch (tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    default:
        break;
    }
    if (modificatori & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    if (tasto < 0x20 || tasto > 0xff || (tasto > 0x7e && tasto < 0xa0))
        return QString();
    const QChar c(tasto);
    return QString(modificatori & Qt::ShiftModifier ? c.toUpper() : c.toLower());
}

// Handles the events the last action caused (deferred checks, carets
// placed after a click) before the next one looks at the window.
void smaltisciEventi()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The widgets named so: in the active modal window when one is up and
// holds the name, otherwise in every top-level window.
QList<QWidget *> controlliDiNome(const QString &nome)
{
    QList<QWidget *> trovati;
    auto cerca = [&](QWidget *radice) {
        if (radice->objectName() == nome && !trovati.contains(radice))
            trovati << radice;
        for (QWidget *w : radice->findChildren<QWidget *>(nome))
            if (!trovati.contains(w))
                trovati << w;
    };
    if (QWidget *modale = QApplication::activeModalWidget()) {
        cerca(modale);
        if (!trovati.isEmpty())
            return trovati;
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        cerca(w);
    return trovati;
}

// The value "leggi" reports of a control.
QString valoreDi(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isCheckable() ? QString(b->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) : b->text();
    if (auto *l = qobject_cast<QListWidget *>(w))
        return l->currentItem() ? l->currentItem()->text() : QString();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return w->windowTitle();
}

// ---- the verbs run on a control ---------------------------------------
// Each takes the control found, the action and the value to report beside
// "OK"; an empty text is a success, otherwise the error.

QString leggi(QWidget *w, const Azione &, std::optional<QString> &valore)
{
    valore = valoreDi(w);
    return QString();
}

QString fuoco(QWidget *w, const Azione &, std::optional<QString> &)
{
    w->setFocus(Qt::MouseFocusReason);
    return QString();
}

QString tasto(QWidget *w, const Azione &a, std::optional<QString> &)
{
    const QKeySequence seq = QKeySequence::fromString(a.argomenti[1].trimmed(), QKeySequence::PortableText);
    if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown)
        return QStringLiteral("tasto sconosciuto");
    // A frame named for the control keeps the focus where it is inside
    // it, so keys typed in turn follow the focus as Tab moves it.
    if (!w->hasFocus() && !w->isAncestorOf(QApplication::focusWidget()))
        w->setFocus(Qt::MouseFocusReason);
    const QKeyCombination k = seq[0];
    premiTasto(QApplication::focusWidget() ? QApplication::focusWidget() : w, k.key(), k.keyboardModifiers(),
               testoDelTasto(k.key(), k.keyboardModifiers()));
    return QString();
}

// scrivi, cancella.
QString scriviOCancella(QWidget *w, const Azione &a, std::optional<QString> &valore)
{
    auto *box = qobject_cast<QLineEdit *>(w);
    if (!box)
        return QStringLiteral("non e' una casella di testo");
    // Clicked into, as a user does before typing; the box then places
    // its caret as it does for the mouse.
    QPointer<QLineEdit> p(box);
    if (!box->hasFocus()) {
        clicMouse(box, box->rect().center());
        smaltisciEventi();
    }
    if (!p)
        return QString();
    if (a.verbo == QLatin1String("cancella")) {
        box->selectAll();
        premiTasto(box, Qt::Key_Delete, Qt::NoModifier, QString());
    } else {
        for (QChar c : a.argomenti[1]) {
            if (!p)
                break;
            premiTasto(box, codiceTasto(c), Qt::NoModifier, QString(c));
        }
    }
    if (p)
        valore = box->text();
    return QString();
}

// clic, spunta, togli.
QString premi(QWidget *w, const Azione &a, std::optional<QString> &valore)
{
    auto *b = qobject_cast<QAbstractButton *>(w);
    if (!b) {
        clicMouse(w, w->rect().center());
        return QString();
    }
    if (a.verbo != QLatin1String("clic")) {
        if (!b->isCheckable())
            return QStringLiteral("non e' una casella di spunta");
        if (b->isChecked() == (a.verbo == QLatin1String("spunta")))
            return QString();
    }
    QPointer<QAbstractButton> p(b);
    clicMouse(b, puntoDelBottone(b));
    if (p && b->isCheckable())
        valore = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

// The line of a list or combo box the action names: by index
// ("...indice") or as the first line beginning with the text; -1 when none.
int rigaNominata(const Azione &a, int righe, const std::function<QString(int)> &testo)
{
    if (a.verbo.endsWith(QLatin1String("indice"))) {
        bool ok = false;
        const int riga = a.argomenti[1].trimmed().toInt(&ok);
        return ok && riga >= 0 && riga < righe ? riga : -1;
    }
    for (int i = 0; i < righe; ++i)
        if (testo(i).startsWith(a.argomenti[1]))
            return i;
    return -1;
}

// scegli, scegliindice, doppioclic, doppioclicindice.
QString scegliInElenco(QWidget *w, const Azione &a, std::optional<QString> &valore)
{
    const bool doppio = a.verbo.startsWith(QLatin1String("doppioclic"));
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (doppio)
            return QStringLiteral("non e' un elenco");
        const int riga = rigaNominata(a, c->count(), [c](int i) { return c->itemText(i); });
        if (riga < 0)
            return QStringLiteral("riga non trovata");
        c->setCurrentIndex(riga);
        emit c->activated(riga);
        valore = c->currentText();
        return QString();
    }
    auto *lista = qobject_cast<QListWidget *>(w);
    if (!lista)
        return QStringLiteral("non e' un elenco");
    const int riga = rigaNominata(a, lista->count(), [lista](int i) { return lista->item(i)->text(); });
    if (riga < 0)
        return QStringLiteral("riga non trovata");
    QListWidgetItem *item = lista->item(riga);
    valore = item->text();
    lista->scrollToItem(item);
    clicMouse(lista->viewport(), lista->visualItemRect(item).center(), doppio);
    return QString();
}

// The verbs of an action file. `campi`: the fields after the verb (the
// control's name first); `testoLibero`: the last field keeps any "|" it
// holds; `ancheNascosto`: the verb reaches a hidden or disabled control
// too (what the user cannot reach, no other action reaches). "attendi" and
// "chiudi" name no control and are run by the executor itself.
struct Verbo {
    QLatin1String nome;
    int campi;
    bool testoLibero;
    bool ancheNascosto;
    QString (*esegui)(QWidget *w, const Azione &a, std::optional<QString> &valore);
};

const Verbo kVerbi[] = {
    {QLatin1String("scrivi"), 2, true, false, scriviOCancella},
    {QLatin1String("cancella"), 1, false, false, scriviOCancella},
    {QLatin1String("clic"), 1, false, false, premi},
    {QLatin1String("spunta"), 1, false, false, premi},
    {QLatin1String("togli"), 1, false, false, premi},
    {QLatin1String("scegli"), 2, true, false, scegliInElenco},
    {QLatin1String("scegliindice"), 2, false, false, scegliInElenco},
    {QLatin1String("doppioclic"), 2, true, false, scegliInElenco},
    {QLatin1String("doppioclicindice"), 2, false, false, scegliInElenco},
    {QLatin1String("tasto"), 2, false, false, tasto},
    {QLatin1String("fuoco"), 1, false, false, fuoco},
    {QLatin1String("leggi"), 1, false, true, leggi},
    {QLatin1String("attendi"), 1, true, true, nullptr},
    {QLatin1String("chiudi"), 0, false, true, nullptr},
};

const Verbo *verbo(const QString &nome)
{
    for (const Verbo &v : kVerbi)
        if (nome == v.nome)
            return &v;
    return nullptr;
}

} // namespace

std::vector<Azione> leggiAzioni(const QString &testo)
{
    std::vector<Azione> azioni;
    int numero = 0;
    for (QString riga : testo.split(QLatin1Char('\n'))) {
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        if (riga.trimmed().isEmpty() || riga.trimmed().startsWith(QLatin1Char('#')))
            continue;
        Azione a;
        a.numero = ++numero;
        a.riga = riga;
        const int primo = int(riga.indexOf(QLatin1Char('|')));
        a.verbo = (primo < 0 ? riga : riga.left(primo)).trimmed();
        if (primo >= 0) {
            const QString resto = riga.mid(primo + 1);
            const Verbo *v = verbo(a.verbo);
            if (v && v->testoLibero && v->campi == 1) {
                a.argomenti << resto;
            } else if (v && v->testoLibero) {
                // control|free text
                const int secondo = int(resto.indexOf(QLatin1Char('|')));
                if (secondo < 0)
                    a.argomenti << resto;
                else
                    a.argomenti << resto.left(secondo) << resto.mid(secondo + 1);
            } else {
                a.argomenti = resto.split(QLatin1Char('|'));
            }
        }
        azioni.push_back(a);
    }
    return azioni;
}

EsecutoreAzioni::EsecutoreAzioni(std::vector<Azione> azioni, std::function<void()> interrompi, QObject *parent)
    : QObject(parent), m_azioni(std::move(azioni)), m_interrompi(std::move(interrompi))
{
    auto *sorveglianza = new QTimer(this);
    sorveglianza->setInterval(50);
    connect(sorveglianza, &QTimer::timeout, this, &EsecutoreAzioni::sorveglia);
    sorveglianza->start();
}

void EsecutoreAzioni::avvia()
{
    // Only the lines written from now on are waited for.
    QFile registro(unattendedLog());
    m_posizioneRegistro = registro.exists() ? registro.size() : 0;
    programmaPasso();
}

void EsecutoreAzioni::programmaPasso(int ms)
{
    if (m_programmato || m_finito)
        return;
    m_programmato = true;
    QTimer::singleShot(ms, this, [this] {
        m_programmato = false;
        passo();
    });
}

// An action that opened a modal window waits inside that window's event
// loop: the next actions then run on the window it opened.
void EsecutoreAzioni::sorveglia()
{
    if (m_finito || m_inCorso.empty() || m_programmato)
        return;
    QWidget *modale = QApplication::activeModalWidget();
    if (modale && modale != m_inCorso.back())
        programmaPasso();
}

void EsecutoreAzioni::errore(const Azione &a, const QString &motivo)
{
    logEvent(QStringLiteral("AZIONE|%1|").arg(a.numero) + a.riga + QStringLiteral("|ERRORE|") + motivo);
    logEvent(QStringLiteral("AZIONI|ERRORE|%1").arg(a.numero));
    m_finito = true;
    if (m_interrompi)
        m_interrompi();
}

void EsecutoreAzioni::passo()
{
    if (m_finito)
        return;
    if (m_prossima >= m_azioni.size()) {
        m_finito = true;
        logEvent(QStringLiteral("AZIONI|FINE|%1").arg(m_azioni.size()));
        return;
    }
    QWidget *modale = QApplication::activeModalWidget();
    const bool nuovaModale = modale && (m_inCorso.empty() || modale != m_inCorso.back());
    // The window an action opened has closed but the action has not yet
    // returned from it: the next action waits for that return, whose own
    // end schedules it, so that it sees what the window's closing left.
    if (!m_inCorso.empty() && !nuovaModale)
        return;
    // A step of the program still under the hourglass is waited for.
    if (QApplication::overrideCursor() && !nuovaModale) {
        programmaPasso(50);
        return;
    }
    smaltisciEventi();
    if (m_finito)
        return;
    const Azione a = m_azioni[m_prossima];

    if (a.verbo == QLatin1String("attendi")) {
        if (a.argomenti.size() != 1 || a.argomenti[0].isEmpty()) {
            errore(a, QStringLiteral("argomenti errati"));
            return;
        }
        QFile registro(unattendedLog());
        if (registro.open(QIODevice::ReadOnly) && registro.seek(m_posizioneRegistro)) {
            while (!registro.atEnd()) {
                const QByteArray linea = registro.readLine();
                if (!linea.endsWith('\n'))
                    break; // a line still being written
                if (QString::fromUtf8(linea).startsWith(a.argomenti[0])) {
                    m_posizioneRegistro = registro.pos();
                    m_inizioAttesa = -1;
                    ++m_prossima;
                    logEvent(QStringLiteral("AZIONE|%1|").arg(a.numero) + a.riga + QStringLiteral("|OK"));
                    programmaPasso();
                    return;
                }
            }
        }
        QElapsedTimer adesso;
        adesso.start();
        const qint64 ora = adesso.msecsSinceReference();
        if (m_inizioAttesa < 0)
            m_inizioAttesa = ora;
        if (ora - m_inizioAttesa > kAttesaMassimaMs) {
            errore(a, QStringLiteral("attesa scaduta"));
            return;
        }
        programmaPasso(50);
        return;
    }

    ++m_prossima;
    m_inCorso.push_back(modale);
    std::optional<QString> valore;
    QString esito;
    try {
        esito = esegui(a, valore);
    } catch (const std::exception &e) {
        esito = QString::fromUtf8(e.what());
    }
    m_inCorso.pop_back();
    if (m_finito)
        return;
    if (!esito.isEmpty()) {
        errore(a, esito);
        return;
    }
    if (a.verbo == QLatin1String("chiudi"))
        return; // written before the window closed
    logEvent(QStringLiteral("AZIONE|%1|").arg(a.numero) + a.riga + QStringLiteral("|OK") +
             (valore ? QStringLiteral("|") + *valore : QString()));
    programmaPasso();
}

QString EsecutoreAzioni::esegui(const Azione &a, std::optional<QString> &valore)
{
    const QString &v = a.verbo;
    const QStringList &arg = a.argomenti;
    auto argomenti = [&](int n) { return arg.size() == n; };

    if (v == QLatin1String("chiudi")) {
        if (!argomenti(0))
            return QStringLiteral("argomenti errati");
        QWidget *finestra = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isModal() && w->inherits("QMainWindow"))
                finestra = w;
        if (!finestra)
            return QStringLiteral("nessuna finestra da chiudere");
        logEvent(QStringLiteral("AZIONE|%1|").arg(a.numero) + a.riga + QStringLiteral("|OK"));
        // The rest of the file is not run: the window may end the program.
        m_prossima = m_azioni.size();
        m_finito = true;
        logEvent(QStringLiteral("AZIONI|FINE|%1").arg(a.numero));
        finestra->close();
        return QString();
    }

    const Verbo *verboNoto = verbo(v);
    if (!verboNoto || !verboNoto->esegui)
        return QStringLiteral("azione sconosciuta");
    if (arg.isEmpty() || arg[0].trimmed().isEmpty())
        return QStringLiteral("argomenti errati");

    const QString nome = arg[0].trimmed();
    QList<QWidget *> trovati = controlliDiNome(nome);
    if (trovati.isEmpty())
        return QStringLiteral("controllo sconosciuto");
    if (trovati.size() > 1) {
        QList<QWidget *> visibili;
        for (QWidget *w : trovati)
            if (w->isVisible())
                visibili << w;
        if (visibili.size() != 1)
            return QStringLiteral("controllo ambiguo");
        trovati = visibili;
    }
    QWidget *w = trovati.front();
    if (!verboNoto->ancheNascosto) {
        if (!w->isVisible())
            return QStringLiteral("controllo nascosto");
        if (!w->isEnabled())
            return QStringLiteral("controllo disattivato");
        if (!w->window()->isActiveWindow())
            w->window()->activateWindow();
    }
    if (!argomenti(verboNoto->campi))
        return QStringLiteral("argomenti errati");
    return verboNoto->esegui(w, a, valore);
}

} // namespace kv

// The moc code of the header beside, compiled with this file: its headers
// are read once.
#include "moc_azioni.cpp"
