// The key-value preference store: typed int, float and string values by key.
//
// Values live in memory and in one SQLite database (WAL) in the data folder. A set is visible
// to the next read at once; the changes of a frame are committed in one transaction at the end
// of the frame (and on pause and quit, on Save, Close and at exit), so a killed process loses at
// most the sets of the frame it was in.
//
// Failures:
// - A database proven damaged (its integrity check fails, or it is no database) is moved
//   aside and kept; every row that still reads in its pages, stepping over unreadable ones,
//   goes into a fresh database, under whatever the store already holds in memory.
// - A failure that may pass (a full disk, an I/O error, a read-only file or folder, a log file
//   that cannot be opened) never moves the file: the values are read from it as it is
//   (read-only if need be), the game runs on them in memory, and every later commit (each
//   frame, pause, quit, Save, Close) tries to write again. A commit that finds the log unable
//   to grow folds the log into the database and tries once more. No change is dropped while
//   the process holds it.
// - The log says so once per change of state (failing, working again).
// - A database in use by another process: values in memory only, for this run.
//
// Values are typed: a key written as an int reads as the default when asked for as a float or
// a string, and so on.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Commits the changes made so far now, rather than at the end of the frame.
    static void Save();

    // Commits and closes the current store, then opens the database at path (its folder is
    // created). Returns whether a writable database backs the store (false: memory only, for
    // now or for this run). Without an explicit Open, the first use opens DefaultPath().
    static bool Open(const std::string& path);
    // Commits and closes; the next use opens the default store again.
    static void Close();
    // The database file of the open store; empty when none is open or it runs in memory.
    static std::string path();
    // <persistent data folder>/prefs.sqlite3
    static std::string DefaultPath();
};

}  // namespace engine
