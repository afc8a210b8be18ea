// The song-data service of the game, served over HTTP from one JSON file of songs (the build
// writes songs/song_data.json for the built-in songs). It answers, with the texts of
// music/song_data_protocol.h:
//   GET  /segments?title=&artist=&album=    the segment reply: {"timing":"<lines>","category":".."}
//   GET  /songdata?title=&artist=&album=[&offset=N][&limit=N]   the song's data as JSON
//   POST /category   {"song":"title - artist"} -> ["category"], or ["none"]
//                    ["title - artist", ...] (1 to 30) -> ["category", "", ...] in order
//   GET  /store/search?term=&country=[&media=]   {"results":[...]}: the country's results whose
//                    title or artist holds the term (any case; "+" in the term is a space)
//   GET  /store/chart?country=[&media=]          {"chart":{"entries":[...]}}: the country's chart
//   GET  /store/files/<path>                     a file of the store's files folder
// Songs are found by title and artist (the album is not needed). An unknown song gets no
// segment lines and no category. A request without a title, or with a body that is not the
// JSON the route takes, gets 400 and the reason; a body over 64 KB gets 413.
//
// Store lists are kept in the file per country, in the shapes the game reads (see
// music/song_data_protocol.h), and sent as they stand, except that every text starting with
// "/store/files/" becomes an absolute address on the host the request was sent to:
//     {"songs": [...], "storeFiles": "store", "store": {"US": {"results": [...],
//      "chart": {"entries": [...]}}, "*": {...}}}
// "*" holds the lists of every country the file does not name; a country without lists has
// empty ones. The files folder ("storeFiles", relative to the file; the file's own folder by
// default) is served below /store/files/: a path of plain names (no "." or ".." parts, none
// starting with a dot) to a regular file inside it, else 404.
//
//     songdata::SongDataStore store;
//     if (!store.LoadFile("songs/song_data.json", error)) ...;
//     songdata::SongDataServer server(store);
//     server.Start("127.0.0.1", 0, error);     // 0: a free port
//     server.port(); ... server.Stop();
//
// The store is read-only once the server runs, so requests on the server's threads need no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace songdata {

inline constexpr std::size_t MaxBodyBytes = 64 * 1024;
inline constexpr std::size_t MaxBatch = 30;

struct Segment {
    int flag = 0;
    std::string label;
    double start = 0.0;
    double end = 0.0;
};

struct SongEntry {
    std::string title;
    std::string artist;
    std::string album;
    std::string category;
    double tempo = 0.0;
    double firstBeat = 0.0;
    double duration = 0.0;
    std::vector<Segment> segments;
};

class SongDataStore {
public:
    // False with the reason when the text is not a {"songs":[...]} file.
    bool LoadJson(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    void Add(SongEntry song);
    const SongEntry* Find(const std::string& title, const std::string& artist) const;
    // Title and artist joined by the separator, as the category bodies carry them: the song
    // for the first split that names a known song.
    const SongEntry* FindJoined(const std::string& titleAndArtist) const;
    std::size_t size() const { return songs_.size(); }

    // The JSON text of a country's search results and chart entries (arrays), "[]" when the
    // file has none for it.
    std::string StoreResults(const std::string& country) const;
    std::string StoreChart(const std::string& country) const;
    // The folder the store's files are served from; empty when the store was not loaded from
    // a file.
    const std::string& StoreFilesFolder() const { return storeFiles_; }

private:
    struct StoreLists {
        std::string results = "[]";
        std::string chart = "[]";
    };
    const StoreLists* ListsOf(const std::string& country) const;

    std::vector<SongEntry> songs_;
    std::map<std::string, StoreLists> store_;
    std::string storeFiles_;
    std::string baseFolder_;
    std::map<std::pair<std::string, std::string>, std::size_t> index_;
};

// One reply, without the network.
struct Answer {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
};
using Params = std::map<std::string, std::string>;

Answer AnswerSegments(const SongDataStore& store, const Params& params);
Answer AnswerSongData(const SongDataStore& store, const Params& params);
Answer AnswerCategory(const SongDataStore& store, const std::string& body);
// `host` is the request's Host header ("127.0.0.1:8765").
Answer AnswerStoreSearch(const SongDataStore& store, const Params& params, const std::string& host);
Answer AnswerStoreChart(const SongDataStore& store, const Params& params, const std::string& host);
// The file below the store's files folder that a request path names, or empty when it names
// none that may be served.
std::string StoreFilePath(const SongDataStore& store, const std::string& relative);

// A song's segment lines as the segment reply carries them.
std::string SegmentLines(const SongEntry& song);

class SongDataServer {
public:
    explicit SongDataServer(const SongDataStore& store);
    ~SongDataServer();
    SongDataServer(const SongDataServer&) = delete;
    SongDataServer& operator=(const SongDataServer&) = delete;

    // Listens on host:port (0: a free port) from a thread of its own.
    bool Start(const std::string& host, int port, std::string& error);
    void Stop();
    int port() const { return port_; }
    std::string BaseUrl() const;
    // Serves on the calling thread until Stop (the program).
    bool Listen(const std::string& host, int port, std::string& error);

    // Called on the server's thread for every request: method and target as sent.
    std::function<void(const std::string& method, const std::string& target)> onRequest;

private:
    void Install();

    const SongDataStore& store_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace songdata
