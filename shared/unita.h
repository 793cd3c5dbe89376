#pragma once
// The drives a program offers for its output: the root folder, the user's
// home folder and each mounted removable volume (a USB stick or a floppy
// drive). A removable volume, or the folder named by the settings value
// FLOPPY, plays the part the floppy drives A: and B: played: one disk of an
// export at a time, checked for emptiness before it is written.
#include <QString>
#include <functional>
#include <vector>

namespace kv {

struct Unita {
    QString nome;        // as the drive list shows it
    QString radice;      // its root folder
    bool rimovibile = false;
};

// The drives in list order: the root, the home folder, the removable volumes
// (and the FLOPPY folder when the settings name one).
std::vector<Unita> elencoUnita();

// The removable drive (or FLOPPY folder) a path lies on; nullopt-like empty
// radice when the path is on a fixed disk.
Unita unitaDi(const QString &percorso);

// True when the path lies on a removable drive or in the FLOPPY folder.
bool suUnitaRimovibile(const QString &percorso);

// True when the folder holds no entry at all, folders included.
bool cartellaVuota(const QString &cartella);

// Where the drive list learns the mounts: the mount table, read first and
// filtered by path, and a question put only to the removable candidates,
// each in a thread of its own: a volume that does not answer within
// `attesaMs` (a stick pulled out, a share whose server went away) is left
// out, and the window's thread never waits on it longer. Tests put their
// own table (or its file) and question here; empty functions are the
// system's own (the file's text and statvfs).
struct FontiUnita {
    QString fileMontaggi = QStringLiteral("/proc/self/mountinfo"); // read when tabellaMontaggi is empty
    std::function<QString()> tabellaMontaggi; // text in the /proc/self/mountinfo format
    std::function<bool(const QString &radice)> volumePronto;
    int attesaMs = 1000;
};
FontiUnita &fontiUnita();

// The mount points of a mount table in /proc/self/mountinfo format, in
// their order, with their escapes ("\040" for a blank) undone.
std::vector<QString> puntiDiMontaggio(const QString &tabella);

} // namespace kv
