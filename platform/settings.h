#pragma once
// The per-user settings file that stands where the Windows registry stood.
// It is a plain text file of sections and NAME=value lines:
//
//   [SOFTWARE\TREVALON\LUMPAGHE]
//   PERCORSOARCHIVI=/home/studio/ARCHIVI770
//   PERCORSOPROGRAMMI=/opt/modello770/programmi
//
// It lives in $KV770_SETTINGS when that is set (tests point it at a
// temporary file), else in $XDG_CONFIG_HOME/TREVALON/LUMPAGHE.ini
// (~/.config/TREVALON/LUMPAGHE.ini). The suite only reads it; every value is
// text, and a missing file, section or value reads as empty.
#include <QString>

namespace kv {

class Settings {
public:
    static QString filePath();
    // The value NAME of section SECTION (both compared without case), or "".
    static QString read(const QString &section, const QString &name);
    // Writes or replaces one value; used by tests and the benchmark, never
    // by the programs.
    static bool write(const QString &section, const QString &name, const QString &value);
};

} // namespace kv
