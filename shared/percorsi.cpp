#include "percorsi.h"
#include "platform/oserrors.h"

#include "platform/process.h"
#include "platform/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kv {

EsitoAvvio LEGGIREGISTRO(Percorsi &p, Instance *instance)
{
    if (instance && !instance->claim())
        return EsitoAvvio::AltraIstanza;
    p.RegistroArchivi = Settings::read(kChiaveRegistro, kValoreArchivi);
    p.RegistroProgrammi = Settings::read(kChiaveRegistro, kValoreProgrammi);
    return EsitoAvvio::Ok;
}

bool ESISTEFILE(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    f.close();
    return ok;
}

QString SEPARATOREDECIMALE(int settingCode)
{
    switch (settingCode) {
    case 14:
        return QLocale::system().decimalPoint();
    case 15:
        return QLocale::system().groupSeparator();
    }
    return QString();
}

QString creaArchivioDaModello(const QString &modello, const QString &archivio)
{
    if (QFileInfo::exists(archivio) || QFileInfo(archivio).isSymLink())
        return QString();
    const QString temp = archivio + QStringLiteral(".%1.tmp").arg(::getpid());
    QFile::remove(temp);
    QFile src(modello);
    if (!src.copy(temp)) {
        const QString err = descrizioneErroreDisco(errno);
        QFile::remove(temp);
        return err;
    }
    // On disk before it gets the archive's name: a crash right after must
    // not leave an archive of the right name and half its pages.
    {
        QFile copia(temp);
        if (!copia.open(QIODevice::ReadWrite) || ::fsync(copia.handle()) != 0) {
            const QString err = descrizioneErroreDisco(errno);
            QFile::remove(temp);
            return err;
        }
    }
    const QByteArray t = QFile::encodeName(temp), a = QFile::encodeName(archivio);
    QString err;
    if (::link(t.constData(), a.constData()) != 0 && errno != EEXIST) {
        // A file system without hard links: rename, having tested that no
        // archive appeared meanwhile.
        if (!QFileInfo::exists(archivio) && ::rename(t.constData(), a.constData()) != 0)
            err = descrizioneErroreDisco(errno);
    }
    QFile::remove(temp);
    return err;
}

EsitoAvvio IMPOSTAPERCORSI(Percorsi &p, Messages &messages, const QString &caption, Instance *instance)
{
    p = Percorsi();
    const EsitoAvvio e = LEGGIREGISTRO(p, instance);
    if (e != EsitoAvvio::Ok)
        return e;
    if (p.RegistroArchivi.isEmpty()) {
        // No settings file at all: the suite was never set up on this
        // account; the message says where the file is looked for and how
        // it is made.
        const QString file = Settings::filePath();
        const QString comeFare = QFileInfo::exists(file)
            ? QString()
            : QStringLiteral("\r\rFile delle impostazioni non trovato: ") + file
                + QStringLiteral("\rAvviare la procedura con ./run.sh, che lo prepara");
        messages.show(QStringLiteral("Non trovata procedura ") + QStringLiteral("lumPaghe") + QStringLiteral("\r\r") +
                          QStringLiteral("Contattare Trevalon Servizi") + comeFare,
                      QStringLiteral("Controllo procedura 770/2003 Semplificato"), Icon::Critical);
        return EsitoAvvio::ProceduraMancante;
    }
    p.PercorsoArchivi = p.RegistroArchivi;
    p.PercorsoProgrammi = p.RegistroProgrammi;
    p.PercorsoSfondo = p.PercorsoArchivi + kSfondo;
    if (!ESISTEFILE(p.PercorsoArchivi + kModello)) {
        messages.show(QStringLiteral("Attenzione !!!!") + QStringLiteral("\r") + QStringLiteral("Non esiste file ") +
                          p.PercorsoArchivi + kModello + QStringLiteral("\r") + QStringLiteral("Contattare la Trevalon servizi") +
                          QStringLiteral("\r\r") + QStringLiteral("La cartella degli archivi e' indicata in PERCORSOARCHIVI del file ") +
                          Settings::filePath() + QStringLiteral("\rAvviare la procedura con ./run.sh, che prepara la cartella e il modello"),
                      caption, Icon::Critical);
        return EsitoAvvio::ModelloMancante;
    }
    if (!QFileInfo::exists(p.PercorsoArchivi + kArchivio)) {
        const QString err = creaArchivioDaModello(p.PercorsoArchivi + kModello, p.PercorsoArchivi + kArchivio);
        if (!err.isEmpty()) {
            messages.show(QStringLiteral("Errore n: 75") + QStringLiteral("\r") +
                              QStringLiteral("Impossibile creare l'archivio ") + p.PercorsoArchivi + kArchivio +
                              QStringLiteral(": ") + err + QStringLiteral("\r\r") +
                              QStringLiteral("La cartella degli archivi deve essere scrivibile: chiedere all'amministratore il permesso "
                                             "di scrittura, oppure indicare un'altra cartella in PERCORSOARCHIVI del file ") +
                              Settings::filePath(),
                          caption, Icon::Critical);
            return EsitoAvvio::CopiaFallita;
        }
    }
    p.NomeArchivio = p.PercorsoArchivi + kArchivio;
    p.PercorsoModuli = p.PercorsoProgrammi + kModuli;
    return EsitoAvvio::Ok;
}

} // namespace kv
