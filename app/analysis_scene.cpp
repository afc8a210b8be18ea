// The Analysis scene: the audio analysis of the built-in songs, played one after another, with
// markers for the onsets of three bands and for the beat phase (N: the next song, Escape: quit).
#include "app/scenes.h"

#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderer.h"
#include "music/analysis/analysis_demos.h"
#include "music/music_player.h"

namespace {

constexpr const char* kMarkerPrefab = "Analysis/Marker";

// One world unit wide and high, standing on its base, so that a marker's height is its scale.
const std::shared_ptr<engine::Sprite>& MarkerSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = engine::Sprite::Create(
        engine::Texture2D::whiteTexture(), engine::Rect(0, 0, 4, 4), engine::Vector2(0.5f, 0.0f), 4.0f);
    return sprite;
}

}  // namespace

void RegisterAnalysisScene() {
    engine::Prefabs::Register(kMarkerPrefab, [] {
        auto marker = engine::GameObject::Create<engine::SpriteRenderer>("Marker");
        marker->GetComponent<engine::SpriteRenderer>()->set_sprite(MarkerSprite());
        return marker;
    });

    engine::Scenes::Register(kAnalysisScene, [] {
        // Markers stand on y = -10 and arrive at x = 1 from the right; the phase markers sit at
        // -10 .. -5. The view's left edge is just left of them, whatever the screen's shape.
        constexpr float halfHeight = 25.0f, leftEdge = -13.0f;
        const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        auto camera = engine::GameObject::Create<engine::Camera>("Camera");
        auto view = camera->GetComponent<engine::Camera>();
        view->set_orthographic(true);
        view->set_orthographicSize(halfHeight);
        view->set_backgroundColor(engine::Color(0.08f, 0.08f, 0.1f));
        camera->transform()->set_position({leftEdge + halfHeight * aspect, -10.0f + halfHeight * 0.6f, -10.0f});

        auto analysis = engine::GameObject::Create<engine::AudioSource, BeatAnalyzer, AnalysisVisualizer>("Analysis");
        analysis->GetComponent<engine::AudioSource>()->set_playOnAwake(false);
        // The markers need each frame's onsets when the frame comes within 99 frames of the
        // play position, so the song is analysed whole before it plays; the cache keeps the
        // analyses for the next run.
        auto analyzer = analysis->GetComponent<BeatAnalyzer>();
        analyzer->analyzeWholeSong = true;
        analyzer->cacheEnabled = true;
        auto visualizer = analysis->GetComponent<AnalysisVisualizer>();
        visualizer->markerPrefab = engine::Prefabs::Find(kMarkerPrefab);
        visualizer->clips = MusicPlayer::LoadShippedClips();
    });
}
