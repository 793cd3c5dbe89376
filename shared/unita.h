#pragma once
// The drives a program offers for its output: the root folder, the user's
// home folder and each mounted removable volume (a USB stick or a floppy
// drive). A removable volume, or the folder named by the settings value
// FLOPPY, plays the part the floppy drives A: and B: played: one disk of an
// export at a time, checked for emptiness before it is written.
#include <QString>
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

} // namespace kv
