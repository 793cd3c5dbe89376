#pragma once
// The pages of a form: frames of which exactly one is visible at a time.
#include <QWidget>
#include <vector>

namespace kv {

class Pagine {
public:
    void aggiungi(QWidget *pagina) { m_pagine.push_back(pagina); }
    int numero() const { return int(m_pagine.size()); }
    // Page n (from 1), or null.
    QWidget *pagina(int n) const { return n >= 1 && n <= numero() ? m_pagine[size_t(n - 1)] : nullptr; }

    // Shows page n and hides the others.
    void mostra(int n)
    {
        for (int i = 1; i <= numero(); ++i)
            if (i != n)
                m_pagine[size_t(i - 1)]->setVisible(false);
        if (QWidget *p = pagina(n)) {
            p->setVisible(true);
            p->raise();
        }
    }
    void nascondiTutte()
    {
        for (QWidget *p : m_pagine)
            p->setVisible(false);
    }
    // The page shown (its visible flag, so it holds also while the window
    // itself is hidden), or 0.
    int corrente() const
    {
        for (int i = 1; i <= numero(); ++i)
            if (!m_pagine[size_t(i - 1)]->isHidden())
                return i;
        return 0;
    }
    // The page after / before the one shown, round from the last to the first.
    int successiva() const { return numero() == 0 ? 0 : corrente() % numero() + 1; }
    int precedente() const { return numero() == 0 ? 0 : (corrente() + numero() - 2) % numero() + 1; }
    // The page that holds widget w, or 0.
    int paginaDi(const QWidget *w) const
    {
        for (int i = 1; i <= numero(); ++i)
            if (m_pagine[size_t(i - 1)]->isAncestorOf(w) || m_pagine[size_t(i - 1)] == w)
                return i;
        return 0;
    }

private:
    std::vector<QWidget *> m_pagine;
};

} // namespace kv
