#pragma once
// Unattended actions on a program's window: the file KV770_AZIONI names is
// read at the start and its actions are run on the named controls once the
// window is ready. The format is described in programframe.h.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWidget;

// Names a control as the form names it, so that the actions find it:
// KV_NOMINA(cmdmemorizza) names the widget "cmdmemorizza".
#define KV_NOMINA(controllo) (controllo)->setObjectName(QStringLiteral(#controllo))

namespace kv {

// Names the members of a control array "Name_i" (i its index).
template <typename T, size_t N> void nominaSerie(const std::array<T *, N> &serie, const QString &nome)
{
    for (size_t i = 0; i < N; ++i)
        if (serie[i])
            serie[i]->setObjectName(nome + QStringLiteral("_%1").arg(i));
}
template <typename T> void nominaSerie(const std::map<int, T *> &serie, const QString &nome)
{
    for (const auto &[i, c] : serie)
        if (c)
            c->setObjectName(nome + QStringLiteral("_%1").arg(i));
}

struct Azione {
    int numero = 0;       // 1 for the first action of the file
    QString riga;         // the line as written (for the log)
    QString verbo;        // scrivi, clic, ...
    QStringList argomenti;
};

// The actions of a file's text: blank lines and lines beginning with "#"
// are skipped; fields are separated by "|" (the last field of "scrivi",
// "scegli" and "attendi" keeps any "|" it holds). Nothing is judged here.
std::vector<Azione> leggiAzioni(const QString &testo);

// Runs the actions in order on the top-level windows of the application,
// the active modal one searched first. Each action is written to the log
// when it ends; an error stops the run and calls `interrompi`.
class EsecutoreAzioni : public QObject {
    Q_OBJECT
public:
    EsecutoreAzioni(std::vector<Azione> azioni, std::function<void()> interrompi, QObject *parent = nullptr);

    // Starts the run from the event loop.
    void avvia();
    bool finito() const { return m_finito; }

private:
    void programmaPasso(int ms = 0);
    void passo();
    void sorveglia();
    // Runs one action; an empty text is a success, otherwise the error.
    // `valore` receives what the action reports beside "OK".
    QString esegui(const Azione &a, std::optional<QString> &valore);
    void errore(const Azione &a, const QString &motivo);

    std::vector<Azione> m_azioni;
    std::function<void()> m_interrompi;
    size_t m_prossima = 0;
    bool m_programmato = false;
    bool m_finito = false;
    // The modal window up when each running action began (innermost last).
    std::vector<QPointer<QWidget>> m_inCorso;
    // Where the last waited-for log line ended.
    qint64 m_posizioneRegistro = 0;
    qint64 m_inizioAttesa = -1;
};

} // namespace kv
