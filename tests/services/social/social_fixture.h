// The social features' ground: the kit stand-ins reset, a preference store, a picture server on
// 127.0.0.1 and the social graph file written from entries, with the scene's social manager.
#pragma once

#include "engine/graphics/texture2d.h"
#include "engine/prefs/player_prefs.h"
#include "platform/kit_fixture.h"
#include "platform/kits/social.h"
#include "services/facebook_manager.h"
#include "support/http_server.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace bwtest {

class SocialTest : public KitTest {
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir / "prefs.sqlite3"));
        engine::Application::set_internetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Reply gone;
        gone.status = 404;
        server.Route("GET", "/missing.png", gone);
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        KitTest::TearDown();
    }

    // The scene's manager, started.
    engine::Ref<FacebookManager> MakeManager() {
        manager = engine::GameObject::Create<FacebookManager>("FacebookManager")->GetComponent<FacebookManager>();
        return manager;
    }
    // The kit initialised and the player logged in, with no load started.
    void LogIn() {
        platform::SocialKit::Init({}, {});
        world.Step();
        platform::SocialKit::Login("profile", {});
        world.Step();
        ASSERT_TRUE(platform::SocialKit::get_IsLoggedIn());
    }

    // A picture of `side` pixels served at /<id>.png after `delayMs`, its address.
    std::string ServePicture(const std::string& id, int delayMs = 0, int side = FacebookManager::DefaultPictureSide) {
        engine::Texture2D picture(side, side, engine::TextureFormat::RGBA32, false);
        const std::vector<std::uint8_t> png = picture.EncodeToPNG();
        Reply reply;
        reply.body.assign(png.begin(), png.end());
        reply.contentType = "image/png";
        reply.delayMs = delayMs;
        server.Route("GET", "/" + id + ".png", reply);
        return server.Url("/" + id + ".png");
    }
    // One entry as the service sends it; no score member when `score` is none.
    static Json Entry(const std::string& id, const std::string& name, std::optional<int> score, bool silhouette,
                      const std::string& url) {
        using M = FacebookManager;
        Json entry = {{M::IdKey, id}, {M::NameKey, name}};
        if (score) entry[M::ScoresKey] = {{M::ListKey, Json::array({{{M::ScoreKey, *score}}})}};
        entry[M::PictureKey] = {{M::ListKey, {{M::SilhouetteKey, silhouette}, {M::UrlKey, url}}}};
        return entry;
    }
    void WriteGraph(const Json& own, const Json& friendList) const {
        const Json graph = {{FacebookManager::PlayerPath, own},
                            {FacebookManager::FriendsPath, {{FacebookManager::ListKey, friendList}}}};
        std::ofstream(dir / platform::SocialKit::GraphFileName, std::ios::binary) << graph.dump();
    }
    // Frames of a tenth of a second until `done`, with time for the picture server.
    bool StepUntil(const std::function<bool()>& done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world.Step(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The score posts recorded, as their score texts.
    static std::vector<std::string> PostedScores() {
        std::vector<std::string> out;
        for (const platform::KitCall& c : platform::KitLog::CallsOf(platform::SocialKit::Kit))
            if (c.Field("path") == FacebookManager::ScorePath && c.parameters)
                for (const auto& [name, value] : *c.parameters) out.push_back(value);
        return out;
    }
    std::size_t PictureRequests() const {
        std::size_t n = 0;
        for (const RecordedRequest& r : server.requests()) n += r.path.ends_with(".png") ? 1 : 0;
        return n;
    }

    HttpServer server;
    engine::Ref<FacebookManager> manager;
};

}  // namespace bwtest
