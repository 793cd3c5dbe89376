/*
 * Guards the way a form's data is checked, stored and left. The save prompt and the leave test
 * work through the same StatoModulo: the store callback reports failure in errore, and the leave
 * test reads it after the prompt has run. Record stores run inside one transaction and give their
 * outcome as an enum, leaving the message to the caller. The code check, by contrast, shows its
 * own messages, and codes kept in spite of it can be remembered for each box.
 */
#include "modulo.h"

#include "appartenenza.h"
#include "catalogo.h"
#include "fiscal.h"
#include "controllovalori.h"
#include "numbers.h"

namespace kv {

Answer MESSAGGIOVARIAZ(Messages &messaggi, const QString &titolo, StatoModulo &stato,
                       const std::function<void()> &memorizza)
{
    // Passing stato.variato by reference lets the longer overload clear the form's own flag.
    return MESSAGGIOVARIAZ(messaggi, titolo, stato, stato.variato, memorizza);
}

Answer MESSAGGIOVARIAZ(Messages &messaggi, const QString &titolo, StatoModulo &stato, int &variato,
                       const std::function<void()> &memorizza)
{
    stato.risposta = messaggi.show(kTestoVariazioni, titolo, Icon::Question, Buttons::YesNoCancel);
    switch (stato.risposta) {
    case Answer::Yes:
        memorizza();
        // errore is not cleared before memorizza runs, so memorizza must itself reset a 1 left by
        // an earlier check; otherwise the changes still count as unsaved.
        if (stato.errore != 1)
            variato = 0;
        break;
    case Answer::No:
        variato = 0;
        stato.errore = 0;
        break;
    default:
        break;
    }
    return stato.risposta;
}

bool lasciaModulo(const StatoModulo &stato, const std::function<Answer()> &chiedi)
{
    if (stato.variato != 1)
        return true;
    const Answer a = chiedi();
    if (a == Answer::Cancel)
        return false;
    // chiedi is expected to update the same object that stato refers to, so errore is read only
    // after the answer. It counts only with Yes.
    return !(a == Answer::Yes && stato.errore == 1);
}

void lasciaRigaSparita(StatoModulo &stato, int &nuovo, const std::function<void()> &agliElenchi)
{
    stato.errore = 0;
    stato.variato = 0;
    nuovo = 0;
    // Runs last, so that a lasciaModulo call on the way to the lists finds variato at 0 and asks
    // nothing.
    agliElenchi();
}

bool inTransazione(db::Database &db, const std::function<bool()> &lavoro)
{
    db::Transaction tr(db);
    // Returning without commit leaves the rollback to the end of tr's scope, as does an exception
    // from lavoro.
    if (!lavoro())
        return false;
    tr.commit();
    return true;
}

EsitoScrittura scriviRecord(db::Database &db, db::Recordset &rs, const QStringList &colonne, const db::Params &chiave,
                            bool nuovo, const std::function<void()> &scrivi, const std::function<bool()> &appartiene,
                            const std::optional<RigaMostrata> &mostrata)
{
    EsitoScrittura esito = EsitoScrittura::Scritta;
    try {
    // The returned bool is not needed: each refusal inside the lambda first sets esito, which is
    // captured by reference.
    inTransazione(db, [&] {
        if (appartiene && !appartiene()) {
            esito = EsitoScrittura::SenzaDichiarazione;
            return false;
        }
        const bool trovato = rs.seek(chiave);
        if (nuovo && trovato) {
            esito = EsitoScrittura::Esistente;
            return false;
        }
        if (!nuovo && !trovato) {
            esito = EsitoScrittura::NonTrovata;
            return false;
        }
        if (nuovo) {
            rs.addNew();
            // colonne and chiave run in parallel, so chiave needs at least as many values as there
            // are columns.
            for (qsizetype i = 0; i < colonne.size(); ++i)
                rs.setField(colonne[i], chiave[size_t(i)]);
        } else {
            modificaMostrata(rs, mostrata);
        }
        scrivi();
        rs.update();
        return true;
    });
    } catch (const db::DbError &e) {
        // The transaction has already ended here, but the recordset may still hold a pending edit,
        // which is dropped. Only a data-changed error becomes an outcome; other database errors go
        // on to the caller.
        rs.cancelUpdate();
        if (e.code() != db::ErrDataChanged)
            throw;
        esito = EsitoScrittura::Modificata;
    }
    return esito;
}

bool confermaDueVolte(Messages &messaggi, const QString &titolo, const QString &prima, const QString &seconda)
{
    if (messaggi.show(prima, titolo, Icon::Critical, Buttons::YesNo) != Answer::Yes)
        return false;
    return messaggi.show(seconda, titolo, Icon::Critical, Buttons::YesNo) == Answer::Yes;
}

bool dataErrata(const QString &testo)
{
    if (trimBlanks(testo) == QLatin1String("00/00/0000"))
        return false;
    // The year is tested apart from dataValida: "15/03/0000" is wrong, while the full empty mask
    // has already passed above.
    return testo.right(4) == QLatin1String("0000") || !dataValida(testo);
}

bool meseAnnoErrato(const QString &testo)
{
    if (trimBlanks(testo) == QLatin1String("00/0000"))
        return false;
    return testo.right(4) == QLatin1String("0000") || !meseAnnoValido(trimBlanks(testo));
}

bool spostaAlVicino(db::Recordset &rs, bool trovato, bool avanti, const QString &chiave,
                    const std::function<QString()> &chiaveRiga)
{
    if (trovato) {
        avanti ? rs.moveNext() : rs.movePrevious();
    } else if (avanti) {
        rs.moveFirst();
        // The scan needs rs ordered as these strings compare. With rows 001, 003 and 005 and a
        // vanished 004, going forward stops at 005 and going back stops at 003. An equal key is
        // skipped too.
        while (!rs.eof() && chiaveRiga() <= chiave)
            rs.moveNext();
    } else {
        rs.moveLast();
        while (!rs.bof() && chiaveRiga() >= chiave)
            rs.movePrevious();
    }
    return !(avanti ? rs.eof() : rs.bof());
}

// Length is tested before the check character, and only a wrong check character can be overridden
// by the user. An empty text is refused whichever branch it takes, as its length is neither 11 nor
// 16.
EsitoCodice controllaCodice(const QString &testo, const QString &etichetta, Messages &messaggi,
                            const QString &titolo, const std::function<void()> &segnala, const QString &aiuto)
{
    const QString codice = trimBlanks(testo);
    const QString testa = etichetta.isEmpty() ? QString() : etichetta + QStringLiteral("\r\r");
    auto rifiuta = [&](const QString &motivo) {
        if (segnala)
            segnala();
        messaggi.show(testa + motivo + (aiuto.isEmpty() ? QString() : QStringLiteral("\r\r") + aiuto), titolo,
                      Icon::Information);
        return EsitoCodice::Rifiutato;
    };
    // Unlike rifiuta, this leaves out aiuto, and any answer but Yes counts as a refusal.
    auto chiedi = [&](const QString &domanda, Icon icona) {
        if (segnala)
            segnala();
        const Answer a = messaggi.show(testa + domanda, titolo, icona, Buttons::YesNo);
        return a == Answer::Yes ? EsitoCodice::Accettato : EsitoCodice::Rifiutato;
    };

    if (numerico(codice)) {
        if (codice.size() != 11)
            return rifiuta(QStringLiteral("Lunghezza partita IVA errata"));
        if (CONTROLLAPIVA(codice) == 1)
            return chiedi(QStringLiteral("Partita IVA formalmente errata\r\rVuoi proseguire ugualmente ?"),
                          Icon::Question);
        return EsitoCodice::Valido;
    }
    if (codice.size() != 16)
        return rifiuta(QStringLiteral("Lunghezza codice fiscale errata"));
    // The form is no question: a code of other characters is none the
    // authority takes.
    if (!formaCodiceFiscale(codice))
        return rifiuta(QStringLiteral("Codice fiscale errato: sono ammessi solo lettere e cifre"));
    if (CONTROLLACF(codice) == 1)
        return chiedi(QStringLiteral("Codice fiscale formalmente errato\r\rVuoi proseguire ugualmente"),
                      Icon::Information);
    return EsitoCodice::Valido;
}

void CodiciAccettati::accetta(int casella, const QString &codice)
{
    // Each box holds one code, so a later acceptance replaces the earlier one.
    m_codici[casella] = trimBlanks(codice);
}

bool CodiciAccettati::accettato(int casella, const QString &codice) const
{
    const auto it = m_codici.find(casella);
    // Both sides are trimmed, so blanks added around an accepted code do not bring the question
    // back.
    return it != m_codici.end() && it->second == trimBlanks(codice);
}

} // namespace kv
