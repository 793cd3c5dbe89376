/*
 * Finds the fields in which a payee's later certification disagrees with the first, and words the
 * message about them. campiUnici gathers the fields from two record layouts;
 * campiDiversiDallaPrima reads each one from both certifications through the caller's functions
 * and compares them in the form confrontabile gives. The names it returns are what
 * messaggioCampiDiversi turns into text through descrizioneCampi.
 */
#include "unavoltaperpercipiente.h"

#include "controllovalori.h"
#include "catalogo.h"
#include "numbers.h"
#include "tracciatog.h"

namespace kv {

namespace {

struct CampoUnico {
    QString nome;
    bool importo = false;
};

const std::vector<CampoUnico> &campiUnici()
{
    static const std::vector<CampoUnico> campi = [] {
        std::vector<CampoUnico> out;
        const auto aggiungi = [&](const tracciatog::Voce &v) {
            if (!v.campo)
                return;
            const QString nome = QString::fromLatin1(v.campo);
            // A field met twice keeps its first entry, and with it that entry's importo, so no
            // name is reported twice.
            for (const CampoUnico &c : out)
                if (c.nome == nome)
                    return;
            using T = tracciatog::Tipo;
            out.push_back({nome, v.tipo == T::Importo || v.tipo == T::ImportoConSegno ||
                                     v.tipo == T::ImportoArrotondato || v.tipo == T::Aliquota});
        };
        // Of kDB1 only the entries marked Primo count, while kDD is taken whole.
        for (const tracciatog::Voce &v : tracciatog::kDB1)
            if (v.quando == tracciatog::Quando::Primo)
                aggiungi(v);
        for (const tracciatog::Voce &v : tracciatog::kDD)
            aggiungi(v);
        return out;
    }();
    return campi;
}

// A value as the comparison takes it: empty (none, blanks, 0) as the empty
// text, an amount as its cents, any other value as its text without blanks
// in capitals.
QString confrontabile(const db::Value &v, bool importo)
{
    if (v.isNull())
        return QString();
    // The amount reading is tried whatever importo says: 12.5 stored as a number gives "1250", and
    // a stored 0 gives the empty text. The flag matters only when no amount can be read.
    std::optional<Money> m;
    if (v.isReal() || v.isInteger())
        m = Money::tryFromDouble(v.toDouble());
    else
        m = Money::fromText(trimBlanks(v.toText()));
    if (m)
        return m->isZero() ? QString() : QString::number(m->cents());
    const QString t = trimBlanks(v.toText()).toUpper();
    // A text that is no amount in an amount's box is told as it is: the
    // writer refuses it on its own.
    return importo ? QStringLiteral("?") + t : t;
}

} // namespace

const std::vector<QString> &campiUnaVoltaPerPercipiente()
{
    static const std::vector<QString> nomi = [] {
        std::vector<QString> out;
        for (const CampoUnico &c : campiUnici())
            out.push_back(c.nome);
        return out;
    }();
    return nomi;
}

QStringList campiDiversiDallaPrima(const std::function<db::Value(const QString &)> &prima,
                                   const std::function<db::Value(const QString &)> &dopo)
{
    QStringList diversi;
    for (const CampoUnico &c : campiUnici()) {
        const QString b = confrontabile(dopo(c.nome), c.importo);
        // An empty later value never disagrees, but a filled one against an empty first does: with
        // the first null and the later 50, "5000" differs from "" and the field is reported.
        if (b.isEmpty())
            continue;
        if (b != confrontabile(prima(c.nome), c.importo))
            diversi << c.nome;
    }
    return diversi;
}

QString descrizioneCampi(const QStringList &campi)
{
    QStringList parti;
    for (const QString &nome : campi) {
        // A field with no catalogue entry, or with a blank caption, is shown by its name alone.
        const Campo *c = campoDellArchivio(nome);
        const QString etichetta = c ? trimBlanks(c->etichetta) : QString();
        parti << (etichetta.isEmpty() ? nome : nome + QStringLiteral(" (") + etichetta + QLatin1Char(')'));
    }
    return parti.join(QStringLiteral(", "));
}

QString messaggioCampiDiversi(const QString &cfp, const QString &certificazioni, const QStringList &campi)
{
    // The three values go in with one arg call, so a % sequence inside one of them is not taken
    // for a placeholder.
    return QStringLiteral("Il percipiente %1 ha piu' certificazioni di lavoro dipendente nella stessa ditta (%2): "
                          "la successiva ha nei campi %3 valori diversi da quelli della prima, e il file li porta una "
                          "sola volta per percipiente, con la prima certificazione. Indicare quei valori una sola volta, "
                          "nella prima certificazione, e lasciare quei campi vuoti (o uguali alla prima) nelle "
                          "successive.")
        .arg(trimBlanks(cfp), certificazioni, descrizioneCampi(campi));
}

} // namespace kv
