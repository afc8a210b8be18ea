/*
 * Serves song data over HTTP from a store filled out of one JSON file. LoadFile reads the text and
 * LoadJson turns it into song entries, an index by title and artist, and store lists per country
 * kept as JSON text. The Answer functions know nothing of HTTP transport: each takes the store and
 * the request's values and returns status, type and body, which the routes set up by Install copy
 * into the response. The handlers just read the store, so it has to be filled before serving
 * starts. Files are the exception: their route checks the path and sends the bytes itself.
 */
#include "tools/song_data_server/song_data_server.h"

#include "music/song_data_protocol.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace songdata {
namespace {

using nlohmann::json;

// Three decimals at most, without trailing zeros: 12.500 becomes 12.5 and 10.000 becomes 10. The
// format writes a point each time, so trimming zeros stops there and does not eat into the 10.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

Answer Bad(std::string reason) { return {400, "text/plain; charset=utf-8", std::move(reason) + "\n"}; }

// A missing parameter is no error: the result is true, present is false and out keeps the caller's
// default. False means that error has been filled.
bool ReadInt(const Params& params, const char* name, int& out, bool& present, std::string& error) {
    present = false;
    auto it = params.find(name);
    if (it == params.end()) return true;
    present = true;
    const std::string& v = it->second;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be used up, so "12x" is refused, and so are empty text and numbers too
    // large for an int.
    if (ec != std::errc() || end != v.data() + v.size() || out < 0) {
        error = std::string(name) + " takes a whole number >= 0, not '" + v + "'";
        return false;
    }
    return true;
}

// Null has two meanings: with error set the request is bad, with error empty the song is just not
// known. Callers must therefore test error and not the pointer. An artist may be empty, a title
// may not.
const SongEntry* FindFromParams(const SongDataStore& store, const Params& params, std::string& error) {
    auto title = params.find("title");
    auto artist = params.find("artist");
    if (title == params.end() || title->second.empty()) {
        error = "the request names no title";
        return nullptr;
    }
    if (artist == params.end()) {
        error = "the request names no artist";
        return nullptr;
    }
    return store.Find(title->second, artist->second);
}

// Every text of the lists that names one of the store's files becomes an address on `host`.
void MakeAbsolute(json& node, const std::string& host) {
    if (node.is_string()) {
        const std::string& text = node.get_ref<const std::string&>();
        // Searching backwards from position 0 is a test for the beginning of the text. The new
        // string is complete before it replaces the one that text refers to.
        if (text.rfind(SongData::StoreFilesPath, 0) == 0) node = "http://" + host + text;
    } else if (node.is_structured()) {
        // Walks the values of arrays and objects at any depth. Member names stay as they are.
        for (json& child : node) MakeAbsolute(child, host);
    }
}

// Changes ASCII letters alone. The bytes of other UTF-8 characters pass through, so an accented
// capital does not match its small form.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The term must be in lower case already, as just the entry's side is lowered here. An entry
// without the key, or with something other than text there, does not match.
bool Contains(const json& entry, std::string_view key, const std::string& lowerTerm) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() && Lower(it->get<std::string>()).find(lowerTerm) != std::string::npos;
}

std::string CountryOf(const Params& params, std::string& error) {
    auto it = params.find("country");
    if (it == params.end() || it->second.empty()) error = "the request names no country";
    return it == params.end() ? std::string() : it->second;
}

// A name of the files folder: letters, digits, "-", "_" and ".", not starting with a dot.
bool PlainName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..", which would otherwise pass the character
    // test below.
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}

}  // namespace

// ---- the store --------------------------------------------------------------------------------

bool SongDataStore::LoadJson(const std::string& text, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
    // tests for.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("songs") || !doc["songs"].is_array()) {
        error = "the file is not a {\"songs\": [...]} object";
        return false;
    }
    try {
        // Title and artist must be there, while the other members fall back to defaults. A missing
        // required member or a value of the wrong type throws and ends the load, with the songs
        // before it already added.
        for (const json& s : doc["songs"]) {
            SongEntry song;
            song.title = s.at("title").get<std::string>();
            song.artist = s.at("artist").get<std::string>();
            song.album = s.value("album", "");
            song.category = s.value("category", "");
            song.tempo = s.value("tempo", 0.0);
            song.firstBeat = s.value("firstBeat", 0.0);
            song.duration = s.value("duration", 0.0);
            for (const json& g : s.value("segments", json::array()))
                song.segments.push_back({g.at("flag").get<int>(), g.at("label").get<std::string>(),
                                         g.at("start").get<double>(), g.at("end").get<double>()});
            Add(std::move(song));
        }
    } catch (const json::exception& e) {
        error = std::string("a song of the file is malformed: ") + e.what();
        return false;
    }
    const json store = doc.value("store", json::object());
    if (!store.is_object()) {
        error = "the store of the file is not an object of countries";
        return false;
    }
    for (const auto& [country, lists] : store.items()) {
        // A country whose value is no object gets null lists here, which fail the array test below
        // and so end in the same error message.
        const json results = lists.is_object() ? lists.value("results", json::array()) : json();
        const json chart = lists.is_object() ? lists.value("chart", json::object()) : json();
        const json entries = chart.is_object() ? chart.value("entries", json::array()) : json();
        if (!results.is_array() || !entries.is_array()) {
            error = "the store lists of " + country + " are not {\"results\": [...], \"chart\": {\"entries\": [...]}}";
            return false;
        }
        // Kept as text, so each request parses a copy of its own that it may change.
        store_[country] = {results.dump(), entries.dump()};
    }
    // Needs the folder set by LoadFile; text loaded directly has none. For data/songs.json with
    // storeFiles "covers" the result is data/covers, and without that member it is the JSON file's
    // own folder.
    if (!baseFolder_.empty())
        storeFiles_ = (std::filesystem::path(baseFolder_) / doc.value("storeFiles", std::string("."))).lexically_normal().string();
    return true;
}

const SongDataStore::StoreLists* SongDataStore::ListsOf(const std::string& country) const {
    auto it = store_.find(country);
    // The entry "*" stands in for countries that are not listed.
    if (it == store_.end()) it = store_.find("*");
    return it == store_.end() ? nullptr : &it->second;
}

std::string SongDataStore::StoreResults(const std::string& country) const {
    const StoreLists* lists = ListsOf(country);
    // An empty list as text, so callers can parse the result without asking whether the country
    // was found.
    return lists ? lists->results : "[]";
}

std::string SongDataStore::StoreChart(const std::string& country) const {
    const StoreLists* lists = ListsOf(country);
    return lists ? lists->chart : "[]";
}

bool SongDataStore::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Set before LoadJson runs, which builds the files folder from it. A bare file name has an
    // empty parent, and "." keeps that from looking like no folder at all.
    baseFolder_ = std::filesystem::path(path).parent_path().string();
    if (baseFolder_.empty()) baseFolder_ = ".";
    return LoadJson(text.str(), error);
}

void SongDataStore::Add(SongEntry song) {
    // The index holds positions, not pointers, because the vector moves its songs as it grows. It
    // is written first, while the title and artist have not been moved away. A second song with
    // the same title and artist takes over the index entry.
    index_[{song.title, song.artist}] = songs_.size();
    songs_.push_back(std::move(song));
}

// The pointer leads into the vector, so it holds only until another song is added.
const SongEntry* SongDataStore::Find(const std::string& title, const std::string& artist) const {
    auto it = index_.find({title, artist});
    return it == index_.end() ? nullptr : &songs_[it->second];
}

const SongEntry* SongDataStore::FindJoined(const std::string& text) const {
    const std::string sep(SongData::TitleArtistSeparator);
    // Titles and artists may contain the separator themselves, so each place it occurs is tried as
    // the split. With | for the separator, "a|b|c" is looked up as a and b|c, then as a|b and c;
    // the first hit wins.
    for (auto at = text.find(sep); at != std::string::npos; at = text.find(sep, at + 1))
        if (const SongEntry* song = Find(text.substr(0, at), text.substr(at + sep.size()))) return song;
    return nullptr;
}

// ---- the answers ------------------------------------------------------------------------------

std::string SegmentLines(const SongEntry& song) {
    // One line per segment, in stored order: flag, label, start and end, with a suffix after the
    // end. No segments give an empty text.
    std::string lines;
    for (const Segment& s : song.segments)
        lines += std::to_string(s.flag) + std::string(SongData::FieldSeparator) + s.label +
                 std::string(SongData::FieldSeparator) + Number(s.start) + std::string(SongData::FieldSeparator) +
                 Number(s.end) + std::string(SongData::EndFieldSuffix) + std::string(SongData::LineSeparator);
    return lines;
}

Answer AnswerSegments(const SongDataStore& store, const Params& params) {
    std::string error;
    // An unknown song is not an error: the reply has status 200 with both members empty. The body
    // is put together by hand because a json object would sort its members by name, while dump
    // still does the quoting and escaping of the values.
    const SongEntry* song = FindFromParams(store, params, error);
    if (!error.empty()) return Bad(error);
    // The segments member first: the text reader finds its block there.
    std::string body = "{\"" + std::string(SongData::SegmentsMember) + "\":" + json(song ? SegmentLines(*song) : "").dump() +
                       ",\"" + std::string(SongData::CategoryMember) + "\":" + json(song ? song->category : "").dump() + "}";
    return {200, "application/json; charset=utf-8", body};
}

Answer AnswerSongData(const SongDataStore& store, const Params& params) {
    std::string error;
    const SongEntry* song = FindFromParams(store, params, error);
    if (!error.empty()) return Bad(error);
    int offset = 0, limit = 0;
    bool hasOffset = false, hasLimit = false;
    if (!ReadInt(params, "offset", offset, hasOffset, error) || !ReadInt(params, "limit", limit, hasLimit, error))
        return Bad(error);
    // Stays an empty object when the song is not known.
    json reply = json::object();
    if (song) {
        reply["title"] = song->title;
        reply["artist"] = song->artist;
        reply["album"] = song->album;
        reply["category"] = song->category;
        reply["tempo"] = song->tempo;
        reply["firstBeat"] = song->firstBeat;
        reply["duration"] = song->duration;
        json segments = json::array();
        // An offset past the end is pulled back to the size, which leaves an empty list. With 10
        // segments, offset 8 and limit 5 give the segments 8 and 9.
        const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(offset), song->segments.size());
        // A limit of 0 that was sent means no segments, while a missing limit means the rest of
        // them. That is why presence is tracked apart from the value.
        const std::size_t count = hasLimit ? static_cast<std::size_t>(limit) : song->segments.size();
        for (std::size_t i = first; i < song->segments.size() && i < first + count; ++i) {
            const Segment& s = song->segments[i];
            segments.push_back({{"flag", s.flag}, {"label", s.label}, {"start", s.start}, {"end", s.end}});
        }
        reply["segments"] = segments;
    }
    return {200, "application/json; charset=utf-8", reply.dump()};
}

Answer AnswerCategory(const SongDataStore& store, const std::string& body) {
    json request = json::parse(body, nullptr, false);
    if (request.is_discarded()) return Bad("the body is not JSON");
    // One song comes as an object and is answered with a list of one category. A list of songs is
    // handled further down.
    if (request.is_object()) {
        if (!request.contains("song") || !request["song"].is_string()) return Bad("the body names no song");
        const SongEntry* song = store.FindJoined(request["song"].get<std::string>());
        // Here a known song without a category is answered like an unknown one. The batch below
        // differs: it gives such a song its empty category and has its own word for unknown songs.
        const std::string category = song && !song->category.empty() ? song->category : std::string(SongData::NoCategory);
        return {200, "application/json; charset=utf-8", json::array({category}).dump()};
    }
    if (!request.is_array()) return Bad("the body is neither one song nor a list of songs");
    if (request.empty() || request.size() > MaxBatch) return Bad("a batch holds 1 to 30 songs");
    json reply = json::array();
    // One reply per item in the order asked, so the client can match them by position. A single
    // item that is no text refuses the whole batch.
    for (const json& item : request) {
        if (!item.is_string()) return Bad("a batch holds texts of the form title - artist");
        const SongEntry* song = store.FindJoined(item.get<std::string>());
        reply.push_back(song ? song->category : std::string(SongData::NoCategoryInBatch));
    }
    return {200, "application/json; charset=utf-8", reply.dump()};
}

Answer AnswerStoreSearch(const SongDataStore& store, const Params& params, const std::string& host) {
    std::string error;
    const std::string country = CountryOf(params, error);
    auto term = params.find("term");
    if (error.empty() && (term == params.end() || term->second.empty())) error = "the request names no term";
    if (!error.empty()) return Bad(error);
    // Reached only with a term present, since a missing one has set error and returned above.
    std::string wanted = term->second;
    // Turns the literal that stands for a space into a real one. This comes before lowering the
    // case because the literal is matched exactly as written.
    for (auto at = wanted.find(SongData::SearchSpaceLiteral); at != std::string::npos;
         at = wanted.find(SongData::SearchSpaceLiteral, at + 1))
        wanted.replace(at, SongData::SearchSpaceLiteral.size(), " ");
    wanted = Lower(wanted);
    json results = json::array();
    // The parsed list belongs to this request, so moving entries out of it and rewriting their
    // addresses leaves the store untouched.
    for (json& entry : json::parse(store.StoreResults(country)))
        if (Contains(entry, SongData::TitleKey, wanted) || Contains(entry, SongData::ArtistKey, wanted))
            results.push_back(std::move(entry));
    MakeAbsolute(results, host);
    return {200, "application/json; charset=utf-8", json{{std::string(SongData::ResultsKey), results}}.dump()};
}

Answer AnswerStoreChart(const SongDataStore& store, const Params& params, const std::string& host) {
    std::string error;
    const std::string country = CountryOf(params, error);
    if (!error.empty()) return Bad(error);
    json entries = json::parse(store.StoreChart(country));
    // The chart is sent whole, with no filter. The addresses use the host the client asked for, so
    // they lead back to this server under the name the client knows.
    MakeAbsolute(entries, host);
    return {200, "application/json; charset=utf-8",
            json{{std::string(SongData::ChartKey), {{std::string(SongData::EntriesKey), entries}}}}.dump()};
}

// Returns the full path of a file that may be sent, or an empty text for a refusal of whatever
// kind.
std::string StoreFilePath(const SongDataStore& store, const std::string& relative) {
    if (store.StoreFilesFolder().empty()) return {};
    std::filesystem::path path(store.StoreFilesFolder());
    std::size_t from = 0;
    // Checks the path piece by piece between slashes. A doubled or trailing slash gives an empty
    // piece, which PlainName refuses.
    for (;;) {
        const std::size_t slash = relative.find('/', from);
        const std::string name = relative.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!PlainName(name)) return {};
        path /= name;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    // A link may not lead out of the folder.
    std::error_code ec;
    // Resolves links in both paths so that they can be compared. It also fails for a file that
    // does not exist, which sets ec.
    const auto folder = std::filesystem::canonical(store.StoreFilesFolder(), ec);
    const auto file = std::filesystem::canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return {};
    const auto inside = file.lexically_relative(folder);
    // For the folder /data a link to /other/x resolves to ../other/x, and the leading ".." gives
    // it away.
    if (inside.empty() || *inside.begin() == "..") return {};
    return file.string();
}

// ---- the server -------------------------------------------------------------------------------

SongDataServer::SongDataServer(const SongDataStore& store) : store_(store) {}
// A std::thread that is destroyed while still joinable ends the program, so the thread has to be
// joined first.
SongDataServer::~SongDataServer() { Stop(); }

void SongDataServer::Install() {
    server_ = std::make_unique<httplib::Server>();
    server_->set_payload_max_length(MaxBodyBytes);
    server_->set_keep_alive_timeout(1);
    // This helper and the next are locals of Install, so the routes capture them by value; they
    // are called long after Install has returned.
    auto reply = [](httplib::Response& res, const Answer& a) {
        res.status = a.status;
        res.set_content(a.body, a.contentType);
    };
    auto params = [](const httplib::Request& req) {
        Params p;
        for (const auto& [k, v] : req.params) p.emplace(k, v);
        return p;
    };
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        if (onRequest) onRequest(req.method, req.target);
        // Passes the request on to normal routing, so the hook can watch requests without
        // answering them.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get(std::string(SongData::SegmentPath), [this, reply, params](const httplib::Request& req, httplib::Response& res) {
        reply(res, AnswerSegments(store_, params(req)));
    });
    server_->Get(std::string(SongData::SongDataPath), [this, reply, params](const httplib::Request& req, httplib::Response& res) {
        reply(res, AnswerSongData(store_, params(req)));
    });
    server_->Post(std::string(SongData::CategoryPath), [this, reply](const httplib::Request& req, httplib::Response& res) {
        reply(res, AnswerCategory(store_, req.body));
    });
    // The store routes take the path without the query the game's addresses start it with.
    auto route = [](std::string_view address) { return std::string(address.substr(0, address.find('?'))); };
    // The pattern is matched against the path alone, and in a regular expression a "?" would be an
    // operator. The query arrives as parameters.
    server_->Get(route(SongData::StoreSearchPath), [this, reply, params](const httplib::Request& req, httplib::Response& res) {
        reply(res, AnswerStoreSearch(store_, params(req), req.get_header_value("Host")));
    });
    server_->Get(route(SongData::StoreChartPath), [this, reply, params](const httplib::Request& req, httplib::Response& res) {
        reply(res, AnswerStoreChart(store_, params(req), req.get_header_value("Host")));
    });
    server_->Get(std::string(SongData::StoreFilesPath) + "(.+)", [this](const httplib::Request& req, httplib::Response& res) {
        // The capture is everything after the prefix, slashes included, so it goes through the
        // path check before anything is opened.
        const std::string file = StoreFilePath(store_, req.matches[1]);
        std::ifstream in(file, std::ios::binary);
        // A refused path, a missing file and an unreadable one get the same 404.
        if (file.empty() || !in) {
            res.status = 404;
            res.set_content("no such file\n", "text/plain; charset=utf-8");
            return;
        }
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string extension = std::filesystem::path(file).extension().string();
        // Compared in exact case, so ".PNG" falls through to the general type.
        const char* type = extension == ".png"                          ? "image/png"
                           : extension == ".jpg" || extension == ".jpeg" ? "image/jpeg"
                           : extension == ".flac"                        ? "audio/flac"
                           : extension == ".wav"                         ? "audio/wav"
                                                                         : "application/octet-stream";
        res.set_content(bytes.str(), type);
    });
}

bool SongDataServer::Start(const std::string& host, int port, std::string& error) {
    Stop();
    Install();
    // Port 0 lets the system choose, and port_ then holds the port it chose. Binding is done here
    // and not on the thread, so a port in use can still be reported to the caller.
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        server_.reset();
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits about two seconds at most for the loop to start, so the caller normally finds the
    // server running on return.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Serves on the calling thread and returns when the server is stopped, unlike Start, which hands
// the loop to a thread of its own.
bool SongDataServer::Listen(const std::string& host, int port, std::string& error) {
    Stop();
    Install();
    port_ = port;
    if (!server_->bind_to_port(host, port)) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    return server_->listen_after_bind();
}

void SongDataServer::Stop() {
    // The order matters for a server begun by Start: stopping ends the loop, the join waits for
    // the thread to leave it, and then the object that thread was using can go. With nothing
    // started each step does nothing, which lets Start and Listen call this first.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

// Gives the loopback address whatever host was bound, with the port in use, including one the
// system chose.
std::string SongDataServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace songdata
