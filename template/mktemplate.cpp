// Builds the empty template archive: runs the schema, then fills each code
// table from data/<TABLE>.csv (UTF-8, ";" separated, first line the field
// names), rows in file order. Writes to a temporary name and renames, so a
// failed build never leaves a half-made template.
#include "platform/archive.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// There is no quoting, so a value cannot contain a semicolon. Empty fields are kept: "A;;B" gives
// three, the middle one empty. Carriage returns are dropped, so files with Windows line ends load
// the same.
static std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ';') {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Each row's fields go in as the file has them, texts the engine's own
// column affinity converts, as an import of the code tables would.
static bool load(kv::db::Database &db, const fs::path &csv)
{
    std::ifstream in(csv);
    std::string header;
    // An empty file is no error; its table simply stays empty.
    if (!std::getline(in, header))
        return true;
    // Without this the UTF-8 byte order mark would become part of the first column name.
    if (header.rfind("\xEF\xBB\xBF", 0) == 0)
        header.erase(0, 3);
    const auto cols = split(header);
    const std::string table = csv.stem().string();
    // The table is named after the file: T.csv with header A;B gives INSERT INTO "T" ("A","B")
    // VALUES (?,?).
    std::string sql = "INSERT INTO \"" + table + "\" (";
    for (size_t i = 0; i < cols.size(); ++i)
        sql += (i ? ",\"" : "\"") + cols[i] + "\"";
    sql += ") VALUES (";
    for (size_t i = 0; i < cols.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ")";
    try {
        const auto st = db.prepareStatement(QString::fromStdString(sql));
        std::string line;
        int lineNo = 1;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty() || line == "\r")
                continue;
            const auto f = split(line);
            if (f.size() != cols.size()) {
                std::cerr << "mktemplate: " << csv << ":" << lineNo << ": " << f.size() << " fields, expected " << cols.size() << "\n";
                return false;
            }
            // The views point into f, which must outlive executeUtf8. An empty field is passed as
            // empty text, not as null.
            std::vector<std::optional<QByteArrayView>> values;
            for (const std::string &v : f)
                values.emplace_back(QByteArrayView(v.data(), qsizetype(v.size())));
            try {
                st->executeUtf8(values);
            } catch (const kv::db::DbError &e) {
                std::cerr << "mktemplate: " << csv << ":" << lineNo << ": " << e.what() << "\n";
                return false;
            }
        }
    } catch (const kv::db::DbError &e) {
        std::cerr << "mktemplate: " << csv << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "uso: mktemplate schema.sql cartella-dati SKVBLANK.MDB\n";
        return 2;
    }
    const fs::path out = argv[3];
    const fs::path tmp = out.string() + ".tmp";
    // Clears what an interrupted run may have left behind.
    fs::remove(tmp);
    std::ifstream schemaFile(argv[1]);
    std::stringstream schema;
    schema << schemaFile.rdbuf();
    bool ok = true;
    try {
        auto db = kv::db::Database::createFrom(QString::fromStdString(tmp.string()), QString::fromStdString(schema.str()));
        std::vector<fs::path> files;
        if (fs::is_directory(argv[2]))
            for (const auto &e : fs::directory_iterator(argv[2]))
                if (e.path().extension() == ".csv")
                    files.push_back(e.path());
        // Directory order is unspecified; sorting makes every build load the tables in the same
        // order.
        std::sort(files.begin(), files.end());
        // One transaction covers all tables: after the first failure the remaining files are
        // skipped and nothing is committed. It and db end with the try block, so the database is
        // released before the file is removed or renamed.
        kv::db::Transaction tr(*db);
        for (const auto &f : files)
            ok = ok && load(*db, f);
        if (ok)
            tr.commit();
    } catch (const kv::db::DbError &e) {
        std::cerr << "mktemplate: " << e.what() << "\n";
        ok = false;
    }
    if (!ok) {
        fs::remove(tmp);
        return 1;
    }
    fs::rename(tmp, out);
    return 0;
}
