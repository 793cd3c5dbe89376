#pragma once
// A set of codes read one after another (the payees a company has
// certifications for): the codes sit one after the other in one text and
// the set holds views of them, so that no code takes a text of its own,
// and the set is made once at its size, when the codes are all gathered,
// rather than grown and hashed again through every size on the way.
#include <QSet>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace kv {

class InsiemeCodici {
public:
    // Gathers a code, as it is to be compared.
    void aggiungi(QStringView codice)
    {
        m_posti.emplace_back(m_testo.size(), codice.size());
        m_testo += codice;
    }
    // Makes the set of the codes gathered; none is gathered after.
    void chiudi()
    {
        m_insieme.reserve(qsizetype(m_posti.size()));
        for (const auto &[inizio, lunghezza] : m_posti)
            m_insieme.insert(QStringView(m_testo).sliced(inizio, lunghezza));
        m_posti = {};
    }
    bool contiene(QStringView codice) const { return m_insieme.contains(codice); }

private:
    QString m_testo;
    std::vector<std::pair<qsizetype, qsizetype>> m_posti;
    QSet<QStringView> m_insieme;
};

} // namespace kv
