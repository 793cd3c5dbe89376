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

#include <memory>
#include <utility>
#include <vector>

class QLabel;

namespace kv {

class EtichetteDifferite {
public:
    EtichetteDifferite();
    ~EtichetteDifferite();
    EtichetteDifferite(const EtichetteDifferite &) = delete;
    EtichetteDifferite &operator=(const EtichetteDifferite &) = delete;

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

    // The same for a window that serves no events while it fills: once
    // 100 ms have passed since the last paint, the texts kept are set and
    // their labels repainted at once, and nothing else is served or painted.
    void ridipingi();
    // The end of such a run (also when it failed): the texts kept are set
    // and their labels repainted at once, with no event served.
    void concludiRidipingendo();

private:
    class Filtro;

    bool disegnoDovuto();
    // Sets the texts kept; with `ridipingi`, repaints their labels.
    void imposta(bool ridipingi = false);
    void impostaSubito(QLabel *etichetta);

    // A label painted between two paints due (a message the run shows, a
    // window above it moved) still shows its latest text: its paint sets it.
    std::unique_ptr<Filtro> m_filtro;

    std::vector<std::pair<QPointer<QLabel>, QString>> m_inAttesa;
    QElapsedTimer m_ultimoDisegno;
    bool m_inCorso = false;
};

} // namespace kv
