// Builds the empty template archive: runs the schema, then fills each code
// table from data/<TABLE>.csv (UTF-8, ";" separated, first line the field
// names), rows in file order. Writes to a temporary name and renames, so a
// failed build never leaves a half-made template.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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

static bool exec(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::cerr << "mktemplate: " << (err ? err : "?") << "\n";
        sqlite3_free(err);
        return false;
    }
    return true;
}

static bool load(sqlite3 *db, const fs::path &csv)
{
    std::ifstream in(csv);
    std::string header;
    if (!std::getline(in, header))
        return true;
    if (header.rfind("\xEF\xBB\xBF", 0) == 0)
        header.erase(0, 3);
    const auto cols = split(header);
    const std::string table = csv.stem().string();
    std::string sql = "INSERT INTO \"" + table + "\" (";
    for (size_t i = 0; i < cols.size(); ++i)
        sql += (i ? ",\"" : "\"") + cols[i] + "\"";
    sql += ") VALUES (";
    for (size_t i = 0; i < cols.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::cerr << "mktemplate: " << csv << ": " << sqlite3_errmsg(db) << "\n";
        return false;
    }
    std::string line;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line == "\r")
            continue;
        const auto f = split(line);
        if (f.size() != cols.size()) {
            std::cerr << "mktemplate: " << csv << ":" << lineNo << ": " << f.size() << " fields, expected " << cols.size() << "\n";
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_reset(st);
        for (size_t i = 0; i < f.size(); ++i)
            sqlite3_bind_text(st, int(i) + 1, f[i].c_str(), int(f[i].size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::cerr << "mktemplate: " << csv << ":" << lineNo << ": " << sqlite3_errmsg(db) << "\n";
            sqlite3_finalize(st);
            return false;
        }
    }
    sqlite3_finalize(st);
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
    fs::remove(tmp);
    std::ifstream schemaFile(argv[1]);
    std::stringstream schema;
    schema << schemaFile.rdbuf();
    sqlite3 *db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) {
        std::cerr << "mktemplate: cannot create " << tmp << "\n";
        return 1;
    }
    bool ok = exec(db, "PRAGMA journal_mode=DELETE") && exec(db, "BEGIN") && exec(db, schema.str());
    std::vector<fs::path> files;
    if (fs::is_directory(argv[2]))
        for (const auto &e : fs::directory_iterator(argv[2]))
            if (e.path().extension() == ".csv")
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto &f : files)
        ok = ok && load(db, f);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    if (!ok) {
        fs::remove(tmp);
        return 1;
    }
    fs::rename(tmp, out);
    return 0;
}
