/*
 * Shows one song of the music player in a row of the recycling song list. SetIndex binds the row
 * to an index and fills its texts, icons and artwork from the record found there. For a library
 * song without a picture it may ask the native bridge, and GetAlbumArtwork turns the answer into a
 * sprite kept by both row and record. While enabled, the row follows the player's events: a
 * started song runs the progress coroutine if it is the row's own, and a stop empties the bar. A
 * click passes the index to the song list dialog.
 */
#include "music/song_list_item.h"

#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/runtime/base64.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/game_config.h"
#include "music/music_player.h"
#include "music/native/tb_audio_stream_player.h"
#include "music/song_data_protocol.h"
#include "music/tb_audio_stream_player_bridge.h"
#include "screens/song_list_dialog.h"

#include <exception>

namespace {

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->set_text(std::move(text));
}

// The sprite of an artwork answer, or null with `why` set.
std::shared_ptr<engine::Sprite> ArtworkSprite(const std::string& message, std::string& why) {
    const std::vector<std::string> parts = engine::Split(message, TBAudioStreamPlayer::ArtworkFieldSeparator);
    if (parts.size() < 3) {
        why = "it has " + std::to_string(parts.size()) + " parts, not width, height and picture";
        return nullptr;
    }
    std::int32_t width = 0, height = 0;
    if (!engine::TryParseInt32(parts[0], width) || !engine::TryParseInt32(parts[1], height)) {
        why = "its width or height is no number";
        return nullptr;
    }
    std::vector<std::uint8_t> picture;
    if (!engine::TryBase64Decode(parts[2], picture)) {
        why = "its picture is not Base64";
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(SongListItem::ArtworkTextureSide, SongListItem::ArtworkTextureSide,
                                                       engine::TextureFormat::RGBA32, false);
    if (!texture->LoadImage(picture)) {
        why = "its picture does not decode";
        return nullptr;
    }
    // The rectangle uses the width and height of the answer, not the size of the decoded picture;
    // a null sprite is reported as a mismatch of the two.
    auto sprite = engine::Sprite::Create(
        texture, engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), engine::Vector2(0.0f, 0.0f));
    if (!sprite) why = "its size " + parts[0] + " x " + parts[1] + " does not fit its picture";
    return sprite;
}

}  // namespace

SongListItem::SongListItem(const SongListItem& other)
    : RecyclingListItem(other), titleText(other.titleText), artistText(other.artistText),
      durationText(other.durationText), categoryText(other.categoryText), playStateIcon(other.playStateIcon),
      progressImage(other.progressImage), playingIndicator(other.playingIndicator), artworkImage(other.artworkImage) {}

std::shared_ptr<SongRecord> SongListItem::get_Song() const {
    if (!MusicPlayer::instance) return nullptr;
    const auto& songs = MusicPlayer::instance->get_Songs();
    if (index < 0 || index >= static_cast<int>(songs.size())) return nullptr;
    return songs[static_cast<std::size_t>(index)];
}

void SongListItem::SetIndex(int newIndex) {
    auto& player = MusicPlayer::instance;
    if (!player || !player->enabled()) return;
    // The index is stored before the lookup, because get_Song reads it. If there is no such song,
    // the row keeps its earlier texts and images.
    index = newIndex;
    const std::shared_ptr<SongRecord> song = get_Song();
    if (!song) {
        engine::Debug::LogWarning("Song row: the player has no song " + std::to_string(newIndex));
        return;
    }
    SetText(titleText, song->get_Title());
    SetText(artistText, song->get_Artist());
    SetText(durationText, song->GetDurationText());
    SetText(categoryText, song->category.empty() ? std::string(SongData::RecordPlaceholder) : song->category);

    const engine::Ref<SongListDialog>& dialog = SongListDialog::Instance;
    isCurrent = index == player->get_CurrentIndex();
    const bool playing = isCurrent && player->IsPlaying();
    // The dialog's sprite list needs two entries: 0 for a row that is not playing, 1 for the one
    // that is.
    if (playStateIcon && dialog) playStateIcon->set_sprite(dialog->playStateSprites[playing ? 1 : 0]);
    if (playingIndicator) playingIndicator->set_enabled(playing);
    if (artworkImage) {
        artworkImage->set_enabled(!playing);
        artworkImage->set_sprite(song->get_Artwork() ? song->get_Artwork() : dialog ? dialog->defaultArtwork : nullptr);
    }
    // Built-in clips do not ask: with 5 clips, index 4 is left out and index 5 may ask. The
    // dialog's artworkRequested is not the row's own flag, which marks a request still waiting.
    if (dialog && dialog->artworkRequested && static_cast<std::size_t>(index) >= player->builtInClips.size() &&
        !song->get_Artwork() && !GameConfig::get_Busy())
        RequestArtwork();
}

void SongListItem::RequestArtwork() {
    if (artworkRequested) return;
    // The picture this row already received for this index.
    if (artworkImage && artworkImage->sprite() && artworkImage->sprite()->name() == std::to_string(index)) return;
    const std::shared_ptr<SongRecord> song = get_Song();
    if (!song) return;
    // The flag is set before the call, so an answer that arrives during the call can clear it.
    artworkRequested = true;
    TBAudioStreamPlayerBridge::get_Instance()->_getAlbumArtByURL(song->get_Url(), gameObject()->name());
}

void SongListItem::GetAlbumArtwork(const std::string& message) {
    std::string why;
    std::shared_ptr<engine::Sprite> sprite = ArtworkSprite(message, why);
    // The request has been answered either way: a malformed answer never blocks the next one.
    artworkRequested = false;
    if (!sprite) {
        engine::Debug::LogError("Song row " + gameObject()->name() + ": the artwork answer is malformed (" + why +
                                "); the artwork stays as it is");
        return;
    }
    // The name is the mark RequestArtwork compares: a sprite named 12 keeps a row at index 12 from
    // asking again.
    sprite->set_name(std::to_string(index));
    if (artworkImage) artworkImage->set_sprite(sprite);
    // With the artwork in the record, a later SetIndex for this song shows it without a new
    // request.
    if (const std::shared_ptr<SongRecord> song = get_Song()) song->set_Artwork(sprite);
}

void SongListItem::StartProgress() {
    if (progressImage) progressImage->gameObject()->SetActive(true);
    try {
        // The old coroutine is stopped first, so that two do not write the bar at once.
        StopCoroutine(progressRoutine);
        progressRoutine = StartCoroutine(UpdateProgress());
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("Song row: the progress did not start") +
                           std::string(SongData::TitleArtistSeparator) + e.what());
    }
}

void SongListItem::StopProgress() {
    if (progressImage) progressImage->set_fillAmount(0.0f);
    StopCoroutine(progressRoutine);
}

engine::Coroutine SongListItem::UpdateProgress() {
    if (!MusicPlayer::instance) co_return;
    const std::shared_ptr<SongRecord> current = MusicPlayer::instance->get_CurrentSong();
    const float length = current ? current->get_Duration() : 0.0f;
    for (;;) {
        // A length of 0 would divide by zero. The length must be in the unit of GetTimeMs: 60000
        // of 240000 fills a quarter of the bar.
        if (MusicPlayer::instance->IsPlaying() && progressImage && length > 0.0f)
            progressImage->set_fillAmount(MusicPlayer::instance->GetTimeMs() / length);
        co_yield engine::WaitForSeconds(ProgressIntervalSeconds);
        // The player may be gone or no longer playing after the wait, so it is tested again before
        // the next pass uses it.
        if (!MusicPlayer::instance || !MusicPlayer::instance->IsPlaying()) co_return;
    }
}

void SongListItem::OnPlayStateChanged() {
    if (!MusicPlayer::instance) return;
    // A row bound before this song started still holds whether the previous song was its own.
    isCurrent = index == MusicPlayer::instance->get_CurrentIndex();
    if (isCurrent && GameConfig::get_MusicOn() == 1) StartProgress();
}

void SongListItem::OnClick() {
    // Music is switched on before the song is chosen, since OnPlayStateChanged starts the bar only
    // while the setting is 1.
    GameConfig::set_MusicOn(1);
    if (!SongListDialog::Instance) return;
    SongListDialog::Instance->ChooseSong(index);
    SongListDialog::Instance->Close();
}

void SongListItem::OnEnable() {
    // The player's events do not belong to the row, so OnDisable takes back both subscriptions; a
    // disabled row then no longer reacts.
    MusicPlayer::add_Stopped({this, &SongListItem::StopProgress});
    MusicPlayer::add_SongStarted({this, &SongListItem::OnPlayStateChanged});
}

void SongListItem::OnDisable() {
    MusicPlayer::remove_Stopped({this, &SongListItem::StopProgress});
    MusicPlayer::remove_SongStarted({this, &SongListItem::OnPlayStateChanged});
}
