// OnlineSongListManager: the online song lists of the song list dialog and the category
// lookups of the song-data service. This build has the lists it holds and the lookups the
// music player and the lists call; the list downloads join it later.
//
//     StartCoroutine(OnlineSongListManager::FetchCategories(batch, /*save=*/true));
//     StartCoroutine(OnlineSongListManager::FetchCategory(song, /*save=*/false));
//
// A lookup POSTs a UTF-8 body to lookupUrl() (the song-data base address and the category
// path, so it follows MusicPlayer::songDataBaseUrl) with Content-Type and Content-Length (the
// body's bytes). Titles and artists are JSON-escaped, so no title can split or shift a batch.
// A batch of 1 to 30 songs is answered by a JSON array of categories in the batch's order;
// each song takes its answer (the no-category answer becomes the placeholder) and, with save,
// its category file. A single lookup takes the text cut out of the reply; its no-category
// answer becomes the placeholder and is not saved. A failed request is logged and changes
// nothing; a reply with more answers than songs sets only the batch's songs.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "music/song_record.h"

#include <memory>
#include <string>
#include <vector>

class OnlineSongListManager : public engine::MonoBehaviour {
    BW_OBJECT(OnlineSongListManager, engine::MonoBehaviour)
public:
    static constexpr std::size_t MaxBatch = 30;
    // Store link tokens appended to store addresses.
    static constexpr const char* affiliateToken = "bw-affiliate";
    static constexpr const char* campaignToken = "bw-songs";

    // The scene's instance, published in Awake.
    static inline engine::Ref<OnlineSongListManager> Instance;

    void Awake() override;

    // The address of the category lookups.
    static std::string lookupUrl();

    const std::vector<std::shared_ptr<SongRecord>>& get_ShownSongs() const { return *shownSongs_; }
    const std::vector<std::shared_ptr<SongRecord>>& get_DefaultSongs() const { return defaultSongs_; }

    static engine::Coroutine FetchCategory(std::shared_ptr<SongRecord> song, bool save);
    static engine::Coroutine FetchCategories(std::vector<std::shared_ptr<SongRecord>> batch, bool save);

    // The request bodies.
    static std::string SingleBody(const SongRecord& song);
    static std::string BatchBody(const std::vector<std::shared_ptr<SongRecord>>& batch);
    // The category of a single reply: from index 2 to one before the end marker; absent when
    // the reply holds no end marker or is too short for the cut.
    static std::optional<std::string> CutCategory(const std::string& reply);

private:
    std::vector<std::shared_ptr<SongRecord>> defaultSongs_;
    std::vector<std::shared_ptr<SongRecord>> searchSongs_;
    std::vector<std::shared_ptr<SongRecord>>* shownSongs_ = &defaultSongs_;
};
