// SongDataRequest: asks the song-data service about one song (title, artist, album) and hands
// the reply to a callback as a result table. One request runs at a time.
//
//     SongDataRequest::Request(title, artist, album,
//                              [](const engine::Hashtable& r) {
//                                  if (r[SongDataRequest::OkKey].AsBool()) Parse(r[SongDataRequest::TextKey].AsString());
//                              }, -1, -1);
//
// The table holds OkKey (bool) and TextKey (text): true with the reply body when the download
// ended without an error; false with the download's error text; false with BusyText, at once
// and before Request returns, when another request is still running (that one goes on).
// Busy is cleared before the callback runs, so a callback may start the next request.
//
// The address is the song-data base address (MusicPlayer::songDataBaseUrl), the song-data
// path and the title, artist and album parameters, each value URL-escaped as UTF-8, so that a
// "&", "#" or "=" in a title stays part of the title; then, unless -1, the two optional
// numbers. The scene's instance is published in Awake and must exist when Request is called.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

#include <string>

class SongDataRequest : public engine::MonoBehaviour {
    BW_OBJECT(SongDataRequest, engine::MonoBehaviour)
public:
    static constexpr const char* OkKey = "ok";
    static constexpr const char* TextKey = "text";
    static constexpr const char* BusyText = "busy: a song data request is already running";
    // An optional number with this value is left out.
    static constexpr int Absent = -1;

    static inline engine::Ref<SongDataRequest> instance;

    // The query of the request being assembled.
    std::string url;
    // From the start of a request until its reply has been handed over.
    bool busy = false;

    void Awake() override;

    static void Request(const std::string& title, const std::string& artist, const std::string& album,
                        HashtableCallback callback, int extra1 = Absent, int extra2 = Absent);
    void RequestInstance(const std::string& title, const std::string& artist, const std::string& album,
                         HashtableCallback callback, int extra1 = Absent, int extra2 = Absent);
    // Downloads the base address followed by `query` and reports the result.
    engine::Coroutine Fetch(std::string query, HashtableCallback callback);

    // The path and parameters of a request, every value escaped.
    static std::string Query(const std::string& title, const std::string& artist, const std::string& album,
                             int extra1, int extra2);
};
