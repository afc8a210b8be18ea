/*
 * Sends one song's title, artist and album to the song-data service and reports the answer through
 * a callback. The static Request forwards to the scene's instance, which builds the query, marks
 * itself busy and starts a coroutine that waits for the download and then fills the result table.
 */
#include "music/song_data_request.h"

#include "engine/web/www.h"
#include "music/music_player.h"
#include "music/song_data_protocol.h"

void SongDataRequest::Awake() { instance = this; }

void SongDataRequest::Request(const std::string& title, const std::string& artist, const std::string& album,
                              HashtableCallback callback, int extra1, int extra2) {
    instance->RequestInstance(title, artist, album, std::move(callback), extra1, extra2);
}

std::string SongDataRequest::Query(const std::string& title, const std::string& artist, const std::string& album,
                                   int extra1, int extra2) {
    std::string query = std::string(SongData::SongDataPath) + std::string(SongData::TitleParameter) +
                        engine::WWW::EscapeURL(title) + std::string(SongData::ArtistParameter) +
                        engine::WWW::EscapeURL(artist) + std::string(SongData::AlbumParameter) +
                        engine::WWW::EscapeURL(album);
    // Only -1 leaves a number out: 0 or -2 is sent like any other value.
    if (extra1 != Absent) query += std::string(SongData::Extra1Parameter) + std::to_string(extra1);
    if (extra2 != Absent) query += std::string(SongData::Extra2Parameter) + std::to_string(extra2);
    return query;
}

void SongDataRequest::RequestInstance(const std::string& title, const std::string& artist, const std::string& album,
                                      HashtableCallback callback, int extra1, int extra2) {
    // A second request is refused, not queued, and leaves url with the query of the running one.
    if (busy) {
        if (callback) callback(engine::Hashtable{{OkKey, false}, {TextKey, BusyText}});
        return;
    }
    busy = true;
    url = Query(title, artist, album, extra1, extra2);
    StartCoroutine(Fetch(url, std::move(callback)));
}

// The query is taken by value, since the coroutine outlives the call that started it and a
// reference could dangle at the wait.
engine::Coroutine SongDataRequest::Fetch(std::string query, HashtableCallback callback) {
    auto request = std::make_shared<engine::WWW>(MusicPlayer::songDataBaseUrl + query);
    co_yield request;
    engine::Hashtable result;
    if (request->error().empty()) {
        result.Add(OkKey, true);
        result.Add(TextKey, request->text());
    } else {
        result.Add(OkKey, false);
        result.Add(TextKey, request->error());
    }
    busy = false;
    if (callback) callback(result);
}
