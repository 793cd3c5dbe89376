#include "etichettedifferite.h"

#include <QCoreApplication>
#include <QLabel>

namespace kv {

namespace {

// How long a text may wait to be painted.
constexpr qint64 kIntervalloMs = 100;

} // namespace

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
    m_inAttesa.emplace_back(etichetta, testo);
}

void EtichetteDifferite::aggiorna()
{
    if (m_inCorso) {
        if (m_ultimoDisegno.isValid() && m_ultimoDisegno.elapsed() < kIntervalloMs)
            return;
        m_ultimoDisegno.start();
        imposta();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EtichetteDifferite::imposta()
{
    // Taken out first: a label's change may run code that gives texts.
    const auto inAttesa = std::exchange(m_inAttesa, {});
    for (const auto &[l, t] : inAttesa)
        if (l)
            l->setText(t);
}

} // namespace kv
