#pragma once
// The process tests of a store refused because another workstation took
// away the record on screen (deleted it, or gave its payee another fiscal
// code): the four cases, the messages as the log writes them, and the run
// with what every case checks of it.
#include "testsupport/pausadiprova.h"
#include "testsupport/processodiprova.h"

#include <gtest/gtest.h>

namespace kv::test {

struct CasoRigaSparita {
    const char *nome;
    bool ricodificato;   // the payee given another code, else deleted
    bool dallUscita;     // the store asked by "Uscita" and "Si'", else by "Memorizza"
};

inline const CasoRigaSparita kCasiRigaSparita[] = {
    {"ricodificato, Memorizza", true, false},
    {"ricodificato, Uscita", true, true},
    {"cancellato, Memorizza", false, false},
    {"cancellato, Uscita", false, true},
};

inline const QString kCertificazioneSparitaNelRegistro = QStringLiteral(
    "Certificazione non trovata in archivio: e' stata cancellata o cambiata da un'altra postazione.\\r\\r"
    "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di nuovo il percettore e la "
    "certificazione dall'elenco.");
inline const QString kPercettoreSparitoNelRegistro = QStringLiteral(
    "Percettore non trovato in archivio: e' stato cancellato o cambiato da un'altra postazione.\\r\\r"
    "I dati non sono stati memorizzati. Le liste sono state aggiornate: scegliere di nuovo il percettore "
    "dall'elenco.");

// Runs `programma` through `azioni`, then the store: "Memorizza" followed
// by `dopo` and the lists' "Uscita", or the certification's "Uscita"
// answered "Si'". The store says once, under `titolo`, that the
// certification was changed elsewhere; "Uscita" then asks nothing more and
// the window closes (the actions end with it); the program goes back to
// the menu.
inline void eseguiConRigaSparita(ProcessoDiProva &p, AltraPostazioneAlPasso &altra, const CasoRigaSparita &c,
                                 const QString &programma, QStringList azioni, const QStringList &dopo,
                                 const QString &titolo)
{
    if (c.dallUscita)
        azioni << QStringLiteral("clic|cmduscita_0");
    else
        azioni << QStringLiteral("clic|cmdmemorizza") << dopo << QStringLiteral("clic|cmduscita_2");
    const bool ok = p.esegui(programma, azioni, c.dallUscita ? QStringLiteral("Si,Ok") : QStringLiteral("Ok"));
    ASSERT_TRUE(altra.attendi());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(p.contiene(QStringLiteral("AZIONI|ERRORE"))) << p.registro().join('\n').toStdString();
    QStringList attesi;
    if (c.dallUscita)
        attesi << titolo + QStringLiteral("|Sono state effettuate delle variazioni\\rSalvare ?");
    attesi << titolo + QLatin1Char('|') + kCertificazioneSparitaNelRegistro;
    EXPECT_EQ(p.messaggi(), attesi) << p.registro().join('\n').toStdString();
    EXPECT_TRUE(p.contiene(QStringLiteral("FINE|") + programma + QStringLiteral("|menu")));
}

} // namespace kv::test
