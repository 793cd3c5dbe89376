#pragma once
// The progress labels of a long run, painted at most every 100 ms. Setting
// a label's text schedules an update and a geometry change of the window;
// a run of thousands of items pays for them thousands of times between two
// paints. While the run goes on, each label's latest text is kept and set
// only when the labels are painted, so that every paint shows the texts a
// text set at once would have shown.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class QLabel;

namespace kv {

class EtichetteDifferite {
public:
    // The run starts: texts given from now on wait for the next paint due.
    void avvia();
    // The run ends (also when it failed): the texts kept are set and
    // painted at once, and texts given afterwards are set at once again.
    void concludi();
    bool inCorso() const { return m_inCorso; }

    // The label's text: kept for the next paint while the run goes on,
    // otherwise set at once.
    void scrivi(QLabel *etichetta, const QString &testo);
    // A point of the run where the window may be painted: once 100 ms have
    // passed since the last paint, the texts kept are set and the events
    // other than the user's served, which paints them. Outside a run the
    // events are served every time.
    void aggiorna();

private:
    void imposta();

    std::vector<std::pair<QPointer<QLabel>, QString>> m_inAttesa;
    QElapsedTimer m_ultimoDisegno;
    bool m_inCorso = false;
};

} // namespace kv
