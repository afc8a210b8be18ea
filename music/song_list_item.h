// SongListItem: a row of the song list dialog's first tab, one song of the music player's
// list: title, artist, duration, category, a play-state icon, the artwork and, while the song
// plays, a progress bar that fills with its time. It asks the native stream player for the
// artwork of a library song, which answers "GetAlbumArtwork" to the row's game object (the
// dialog names rows "<class>_<index>", so the name stands for the index); the picture is then
// kept in the song's record, so other rows show it without asking again.
//
//     row->SetIndex(9);                     // bind: texts, icons, artwork; maybe ask for artwork
//     row->GetAlbumArtwork("300|||300|||<Base64 JPEG>");   // the native answer
//     row->OnClick();                       // music on, play the song, close the dialog
//
// Artwork is asked for only when all hold: the dialog's artwork-request flag is set (it is,
// once the list has been scrolled), the index is past the built-in songs, the record has no
// artwork and the low-memory flag is off; and never while an answer is pending or when the
// image already shows the sprite named with this index. An answer becomes a sprite of the
// message's width and height over a texture that takes the picture, pivot (0, 0), named with
// the index. A malformed answer (fewer than three parts, a size that is no number, text that
// is not Base64, no picture, a size past the picture) is logged and ends the pending request.
//
// Progress: while enabled the row follows the player's SongStarted (the bar of the song now
// playing starts, when music is on) and Stopped (the bar returns to 0). The bar shows the
// player's time over the song's duration, updated once a second while the song plays.
#pragma once

#include "engine/core/behaviour.h"
#include "music/song_record.h"
#include "ui/recycling_list_item.h"

#include <memory>
#include <string>

namespace engine {
class Image;
class Text;
}  // namespace engine

class SongListItem : public RecyclingListItem {
    BW_OBJECT(SongListItem, RecyclingListItem)
public:
    // The texture an artwork answer is loaded into (it takes the picture's size).
    static constexpr int ArtworkTextureSide = 128;
    static constexpr float ProgressIntervalSeconds = 1.0f;

    static void Methods(engine::MethodTable<SongListItem>& t) {
        t.Add("GetAlbumArtwork", &SongListItem::GetAlbumArtwork);
        t.Add("OnClick", &SongListItem::OnClick);
    }

    // Set by the row's prefab.
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> artistText;
    engine::Ref<engine::Text> durationText;
    engine::Ref<engine::Text> categoryText;
    engine::Ref<engine::Image> playStateIcon;
    engine::Ref<engine::Image> progressImage;
    engine::Ref<engine::Behaviour> playingIndicator;
    engine::Ref<engine::Image> artworkImage;

    engine::CoroutineHandle progressRoutine;
    int index = -1;
    // The shown song was the player's current song when the row was bound (or a song started).
    bool isCurrent = false;
    // An artwork request is out and its answer has not arrived.
    bool artworkRequested = false;

    SongListItem() = default;
    SongListItem(const SongListItem& other);

    void SetIndex(int index) override;
    std::shared_ptr<SongRecord> get_Song() const;
    void RequestArtwork();
    void GetAlbumArtwork(const std::string& message);
    void StartProgress();
    void StopProgress();
    engine::Coroutine UpdateProgress();
    // A song started: the row takes whether its song is the current one, and with music on
    // the current song's row starts its progress.
    void OnPlayStateChanged();
    void OnClick();
    void OnEnable() override;
    void OnDisable() override;
};
