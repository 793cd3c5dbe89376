#pragma once
// Folder set-up at every program's start: the two folder values from the
// settings file, the archive made from the template when missing, and the
// folder variables every path of the suite is built from.
#include "platform/messages.h"

#include <QString>

namespace kv {

class Instance;

// The settings section and values the suite reads.
inline const QString kChiaveRegistro = QStringLiteral("SOFTWARE\\TREVALON\\LUMPAGHE");
inline const QString kValoreArchivi = QStringLiteral("PERCORSOARCHIVI");
inline const QString kValoreProgrammi = QStringLiteral("PERCORSOPROGRAMMI");

// File names of the archive folder and the program folder, spelled as the
// suite always spelled them.
inline const QString kArchivio = QStringLiteral("/SKVPORTA.MDB");
inline const QString kModello = QStringLiteral("/SKVBLANK.MDB");
inline const QString kSfondo = QStringLiteral("/SFONDOA.JPG");
inline const QString kModuli = QStringLiteral("/MODULI770");

// The folder variables of one program run, filled once at start-up. Paths
// are a folder followed by a name beginning with "/"; the folder values are
// used exactly as stored (nothing trimmed, no separator added or removed).
struct Percorsi {
    QString RegistroArchivi;
    QString RegistroProgrammi;
    QString PercorsoArchivi;
    QString PercorsoProgrammi;
    QString PercorsoSfondo;
    QString NomeArchivio;
    QString PercorsoModuli;
};

// How the start-up ended. Anything but Ok means the program must end at
// once, without closing steps: the message, if any, has been shown.
enum class EsitoAvvio { Ok, AltraIstanza, ProceduraMancante, ModelloMancante, CopiaFallita };

// Reads the two folder values; ends (AltraIstanza) when another instance of
// the same program runs. `instance` may be null where no instance test
// applies (tools, tests).
EsitoAvvio LEGGIREGISTRO(Percorsi &p, Instance *instance);

// The whole start-up step. `caption` is the title of the template message
// (the program's main window caption).
EsitoAvvio IMPOSTAPERCORSI(Percorsi &p, Messages &messages, const QString &caption, Instance *instance);

// True when the file can be opened for reading (a folder, a missing file or
// an unreadable one count as missing).
bool ESISTEFILE(const QString &path);

// One setting of the user's locale as text; 14 is the decimal separator.
QString SEPARATOREDECIMALE(int settingCode);

// Copies the template to the archive only when no archive file exists,
// through a temporary name and a rename that never replaces a file, so a
// template can never overwrite an archive (not even one created by another
// workstation at the same moment). Returns an empty text or the error.
QString creaArchivioDaModello(const QString &modello, const QString &archivio);

} // namespace kv
