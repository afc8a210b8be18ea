// A scene for the online song lists, the catalogue and the store rows: the music player's
// scene (music/music_fixture.h), online, with the popup manager and what it needs, the online
// list manager with a default artwork of its own, and the song-data server serving
// tests/fixtures/music/ (its store lists, artwork PNG, JPEG and a broken file).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/graphics/texture2d.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "gameplay/presentation_queue.h"
#include "music/music_fixture.h"
#include "music/online/online_song_list_manager.h"
#include "music/sound_effect_manager.h"
#include "services/economy_manager.h"
#include "services/native/get_country_code_bridge.h"
#include "services/native/sk_store_product_view_controller_bridge.h"
#include "services/native/store_product_page.h"
#include "support/kit_stand_ins.h"
#include "tools/song_data_server/song_data_server.h"
#include "ui/popup_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bwtest {

inline std::string MusicFixture(const std::string& name) { return std::string(BW_FIXTURES_DIR) + "/music/" + name; }

class OnlineTest : public MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        engine::Application::set_urlOpenerEnabled(false);
        ResetKitStandIns();
        ResetBridges();
        GoOnline();
        std::string error;
        ASSERT_TRUE(store.LoadFile(MusicFixture("store_lists.json"), error)) << error;
        server.onRequest = [this](const std::string& method, const std::string& target) {
            std::lock_guard<std::mutex> lock(mutex);
            targets.push_back(method + " " + target);
        };
        ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
        MusicPlayer::songDataBaseUrl = server.BaseUrl();
        BuildPopups();
        lists = engine::GameObject::Create("OnlineSongLists")->AddComponent<OnlineSongListManager>();
        lists->defaultArtwork = defaultArtwork;
        world.Step();
    }
    void TearDown() override {
        for (const engine::Ref<PopupManager>& m : {popups, PopupManager::instance})
            if (m) engine::Object::Destroy(m->gameObject());
        world.Step();
        server.Stop();
        ResetBridges();
        ResetKitStandIns();
        MusicTest::TearDown();
    }
    static void ResetBridges() {
        PersistentSingleton<GetCountryCodeBridge>::ResetForTesting();
        PersistentSingleton<SKStoreProductViewControllerBridge>::ResetForTesting();
        StoreProductPagePlugin::Reset();
    }

    // The popup manager with a plain popup for every kind, and the scene it needs.
    void BuildPopups() {
        auto sounds = engine::GameObject::Create("Sounds");
        sounds->AddComponent<engine::AudioSource>();
        sounds->AddComponent<SoundEffectManager>();
        engine::GameObject::Create("Queue")->AddComponent<PresentationQueue>();
        engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
        engine::GameObject::Create("Economy")->AddComponent<EconomyManager>();
        engine::GameObject::Create("Clock")->AddComponent<GameClock>();
        auto go = engine::GameObject::Create("Popups");
        go->SetActive(false);
        popups = go->AddComponent<PopupManager>();
        popups->messagePrefab = PopupPrefab("message");
        popups->confirmPrefab = PopupPrefab("confirm");
        popups->kind5Prefab = PopupPrefab("songInfo");
        go->SetActive(true);
    }
    static engine::Ref<engine::GameObject> PopupPrefab(const std::string& name) {
        const std::string path = "Tests/OnlinePopups/" + name;
        engine::Prefabs::Register(path, [name] {
            auto go = engine::GameObject::Create(name);
            go->AddComponent<PopupBase>();
            return go;
        });
        return engine::Prefabs::Find(path)->gameObject();
    }

    // Shows the loading popup as the lists find it; when it closes, `recordsWhenClosed` takes
    // the size of `list` at that moment.
    void WatchLoadingPopup(const std::function<std::size_t()>& listSize) {
        recordsWhenClosed = -1;
        popups->ShowLoadingPopup(false, Callback([this, listSize] { recordsWhenClosed = static_cast<int>(listSize()); }),
                                 false);
    }
    bool LoadingOpen() const {
        return popups->loadingPopup && popups->loadingPopup->gameObject()->activeSelf() &&
               popups->loadingPopup->options == popups->loadingOptions;
    }

    // Steps frames (giving the server's threads time) until `done`, for at most five seconds.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The requests the server received whose target contains `text`.
    std::vector<std::string> Requests(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> found;
        for (const std::string& t : targets)
            if (t.find(text) != std::string::npos) found.push_back(t);
        return found;
    }

    static std::vector<std::string> Titles(const std::vector<std::shared_ptr<SongRecord>>& songs) {
        std::vector<std::string> titles;
        for (const auto& s : songs) titles.push_back(s->get_Title());
        return titles;
    }

    songdata::SongDataStore store;
    songdata::SongDataServer server{store};
    std::mutex mutex;
    std::vector<std::string> targets;
    engine::Ref<PopupManager> popups;
    engine::Ref<OnlineSongListManager> lists;
    std::shared_ptr<engine::Texture2D> defaultArtwork = std::make_shared<engine::Texture2D>(4, 4);
    int recordsWhenClosed = -1;
};

}  // namespace bwtest
