#include "etichettedifferite.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace kv {

namespace {

// How long a text may wait to be painted.
constexpr qint64 kIntervalloMs = 100;

} // namespace

class EtichetteDifferite::Filtro : public QObject {
public:
    explicit Filtro(EtichetteDifferite &etichette) : m_etichette(etichette) {}

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        // The text is set before the label draws it; the update it asks for
        // then only follows the paint.
        if (evento->type() == QEvent::Paint)
            m_etichette.impostaSubito(static_cast<QLabel *>(oggetto));
        return false;
    }

private:
    EtichetteDifferite &m_etichette;
};

EtichetteDifferite::EtichetteDifferite() : m_filtro(std::make_unique<Filtro>(*this)) {}

EtichetteDifferite::~EtichetteDifferite() = default;

void EtichetteDifferite::avvia()
{
    m_inCorso = true;
    // The run's first texts are painted at once.
    m_ultimoDisegno.invalidate();
}

void EtichetteDifferite::concludi()
{
    m_inCorso = false;
    m_ultimoDisegno.invalidate();
    if (m_inAttesa.empty())
        return;
    imposta();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EtichetteDifferite::scrivi(QLabel *etichetta, const QString &testo)
{
    if (!m_inCorso) {
        etichetta->setText(testo);
        return;
    }
    for (auto &[l, t] : m_inAttesa) {
        if (l == etichetta) {
            t = testo;
            return;
        }
    }
    etichetta->installEventFilter(m_filtro.get());
    m_inAttesa.emplace_back(etichetta, testo);
}

bool EtichetteDifferite::disegnoDovuto()
{
    if (m_ultimoDisegno.isValid() && m_ultimoDisegno.elapsed() < kIntervalloMs)
        return false;
    m_ultimoDisegno.start();
    return true;
}

void EtichetteDifferite::aggiorna()
{
    if (m_inCorso) {
        if (!disegnoDovuto())
            return;
        imposta();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EtichetteDifferite::ridipingi()
{
    if (m_inCorso && disegnoDovuto())
        imposta(true);
}

void EtichetteDifferite::concludiRidipingendo()
{
    m_inCorso = false;
    m_ultimoDisegno.invalidate();
    imposta(true);
}

void EtichetteDifferite::imposta(bool ridipingi)
{
    // Taken out first: a label's change may run code that gives texts.
    const auto inAttesa = std::exchange(m_inAttesa, {});
    for (const auto &[l, t] : inAttesa)
        if (l)
            l->setText(t);
    // Every text set before the first repaint: a label repainted draws
    // whatever lies under it, the others' texts included.
    if (ridipingi)
        for (const auto &[l, t] : inAttesa)
            if (l)
                l->repaint();
}

void EtichetteDifferite::impostaSubito(QLabel *etichetta)
{
    for (auto it = m_inAttesa.begin(); it != m_inAttesa.end(); ++it) {
        if (it->first == etichetta) {
            const QString testo = std::move(it->second);
            m_inAttesa.erase(it);
            etichetta->setText(testo);
            return;
        }
    }
}

} // namespace kv
