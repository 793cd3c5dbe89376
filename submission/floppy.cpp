#include "floppy.h"

#include "shared/numbers.h"
#include "shared/unita.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv::invio {

namespace {

const QString CR = QStringLiteral("\r");

// A lock on a file held on a descriptor of its own, let go with the scope.
struct Blocco {
    int fd;
    explicit Blocco(const QString &percorso) : fd(::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (fd >= 0)
            ::flock(fd, LOCK_EX | LOCK_NB);
    }
    ~Blocco()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Blocco(const Blocco &) = delete;
    Blocco &operator=(const Blocco &) = delete;
};

} // namespace

std::int64_t numeroFloppy(std::int64_t record, int limite)
{
    return record <= 0 ? 0 : (record + limite - 1) / limite;
}

EsportazioneFloppy::EsportazioneFloppy(db::Database &db, Messages &messaggi, QString titolo, AvanzamentoInvio *avanzamento)
    : m_db(db), m_messaggi(messaggi), m_titolo(std::move(titolo)), m_avanzamento(avanzamento)
{
}

CodiciDelleTabelle &EsportazioneFloppy::tabelle()
{
    return tabelleDellaCorsa(m_db, m_tabelle, m_tabelleProprie);
}

void EsportazioneFloppy::annulla()
{
    m_messaggi.info(QStringLiteral("Procedura di scarico su dischetto annullata dall'utente"), m_titolo);
}

bool EsportazioneFloppy::RICHIESTA_FLOPPY(bool chiedi)
{
    if (chiedi)
        m_messaggi.info(QStringLiteral("Inserire dischetto successivo nel drive ") + m_unita + QStringLiteral(" e premere Ok"),
                        m_titolo);
    for (;;) {
        // A volume that is not mounted is a drive not ready.
        if (!QFileInfo(m_cartella).isDir()) {
            if (m_messaggi.show(QStringLiteral("Drive ") + m_unita + QStringLiteral(" non pronto ! .....Riprovare ?"), m_titolo,
                                Icon::Question, Buttons::YesNo) == Answer::Yes)
                continue;
            annulla();
            return false;
        }
        if (cartellaVuota(m_cartella))
            return true;
        if (m_messaggi.show(QStringLiteral("Il drive '") + m_unita + QStringLiteral(" Contiene dei file, inserire altro dischetto "),
                            m_titolo, Icon::Information, Buttons::RetryCancel) == Answer::Retry)
            continue;
        annulla();
        return false;
    }
}

EsitoFloppy EsportazioneFloppy::CREAFILEMOD770FLOPPY(const QString &cartella, const QString &unita, const QStringList &List2,
                                                     const StatoInvio &stato, const MittenteInvio &mittente, int limite)
{
    m_cartella = cartella;
    m_unita = unita;
    rimuoviTemporaneiOrfani(cartella);
    auto mostra = [this](AvanzamentoInvio::Etichetta e, const QString &t) {
        if (m_avanzamento)
            m_avanzamento->mostra(e, t);
    };
    const QString nome = nomeFileInvio(1);
    mostra(AvanzamentoInvio::Dichiarazione, QStringLiteral("Organizzazione file da scaricare in corso"));
    mostra(AvanzamentoInvio::Nome, QString());
    mostra(AvanzamentoInvio::Fase, QStringLiteral("Creazione file ") + nome);
    EsitoFloppy esito;
    esito.voci = creaLista3(List2, stato);
    for (VoceResoconto &v : esito.voci)
        v.numeroFile = 1;
    mostra(AvanzamentoInvio::Dichiarazione, QStringLiteral("Scrittura in corso"));
    mostra(AvanzamentoInvio::Fase, QStringLiteral("File ") + nome);

    // The first disk is looked at again: it may have changed since it was chosen.
    if (!RICHIESTA_FLOPPY(false)) {
        esito.annullata = true;
        return esito;
    }
    const QString destinazione = percorsoFileInvio(cartella, 1);
    const QString temporaneo = percorsoTemporaneo(cartella, 1);
    // Where the next disk starts: the row, and how many of its records the
    // disks written so far hold.
    std::int64_t dopo = 0;
    qsizetype giaScritti = 0;
    // The reading back of the disks written so far, which the next one's
    // goes on from: a declaration may run on from one disk to the next.
    ricarica::StatoLettura dischi;
    for (;;) {
        std::int64_t ultimo = dopo;
        qsizetype nellUltimo = giaScritti;
        bool fine = false;
        ricarica::StatoLettura questo = dischi;
        try {
            QFile f(temporaneo);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw ErroreFileInvio::daSistema(errno, destinazione);
            // Locked until it has its name: a tidying of any workstation
            // leaves a hidden file alone while its lock is taken.
            Blocco blocco(temporaneo);
            ContatoriRecord contatori;
            ScrittoreRecord scrittore(f);
            scrittore.scriviWin1252(m_recordA ? *m_recordA : SCRIVI_RECORD_A(m_db, mittente, tabelle()),
                             [] { return QStringLiteral("record A"); });
            auto righe = m_db.openCursor(
                QStringLiteral("SELECT rowid, CAMPO FROM %1 WHERE rowid >= ?1 ORDER BY rowid").arg(kTabellaRecord), {dopo});
            int scritti = 0;
            const auto campo = [&scritti] { return QStringLiteral("record %1").arg(scritti + 1); };
            RecordDellaRiga riga;
            RecordLetto record;
            bool inRiga = false, altro = false;
            for (;;) {
                if (!inRiga) {
                    if (!righe->next())
                        break;
                    inRiga = true;
                    const std::int64_t rowid = righe->field(0).toInt();
                    riga.leggi(*righe, 1);
                    nellUltimo = 0;
                    // Those of the row the disks before took.
                    if (rowid == dopo)
                        for (; nellUltimo < giaScritti && riga.prossimo(record); ++nellUltimo) {
                        }
                    ultimo = rowid;
                }
                if (!riga.prossimo(record)) {
                    inRiga = false;
                    continue;
                }
                if (scritti == limite) {
                    altro = true;
                    break;
                }
                contatori.conta(scrittore.scrivi(record, campo));
                ++scritti;
                ++nellUltimo;
            }
            // A record beyond this disk's share means another disk.
            fine = !altro;
            righe->close();
            questo.altriDischi = !fine;
            chiudiFileInvio(scrittore, contatori, tabelle(), destinazione, &questo, m_riscontro, !fine);
        } catch (const ErroreFileInvio &e) {
            QFile::remove(temporaneo);
            // A disk its reading back refuses is no fault of the drive: the
            // export stops, naming what is wrong.
            if (e.numero() == ErrFileNonConforme)
                throw e.conFile(destinazione, QString());
            // The same disk again from its record A, or the end of the export.
            const QString domanda = e.numero() == 61
                                        ? QStringLiteral("Drive ") + unita + QStringLiteral(" spazio su disco insufficiente ! .....Riprovare ?")
                                        : QStringLiteral("Drive ") + unita + QStringLiteral(" non pronto ! .....Riprovare ?");
            if (m_messaggi.show(domanda, m_titolo, Icon::Question, Buttons::YesNo) == Answer::Yes)
                continue;
            annulla();
            esito.annullata = true;
            return esito;
        }
        if (m_riscontro)
            m_riscontro->accetta();
        ++esito.dischi;
        dopo = ultimo;
        giaScritti = nellUltimo;
        dischi = std::move(questo);
        if (fine)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!RICHIESTA_FLOPPY(true)) {
            esito.annullata = true;
            return esito;
        }
    }
    return esito;
}

} // namespace kv::invio
