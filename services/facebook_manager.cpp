/*
 * Talks to the social kit through callbacks: a method sends a request and returns, and the reply
 * arrives later in a handler. A friends load is the longest path: two requests go out, their
 * handlers fill the player's entry and the friends list, and both hand the entries' pictures to
 * SettlePicture, which counts them or starts downloads. The handlers and downloads share two
 * picture counters and the friendsCounted flag with a polling coroutine, which runs the waiting
 * completions once the counters match. Login, score posts and the screenshot share are shorter
 * chains of a request and its result handler.
 */
#include "services/facebook_manager.h"

#include "engine/core/application.h"
#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/random/random.h"
#include "engine/web/www.h"
#include "engine/web/www_form.h"
#include "foundation/json_parser.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "platform/kits/social.h"
#include "screens/panels/share_banner_panel.h"
#include "ui/popup_manager.h"

#include <algorithm>

using platform::FBResult;
using platform::SocialKit;

engine::Ref<FacebookManager> FacebookManager::Instance;

namespace {

// The post's result is only logged; one callback serves every post.
void OnPostScoreResult(const FBResult& result) {
    if (result.error)
        engine::Debug::Log("Social: the score post failed: " + *result.error);
    else
        engine::Debug::Log("Social: score posted");
}

void ResultText(const FBResult& result) { (void)result.text; }

// Built on first use and then shared by the player and friends requests, so both replies carry the
// same members and one ReadEntry serves them.
const SocialKit::Form& RequestForm() {
    static const SocialKit::Form form{{FacebookManager::RequestKey, FacebookManager::RequestValue}};
    return form;
}

// A reply's root, or an empty object when the text holds no JSON (logged).
JsonNodePtr ParseReply(const FBResult& result, const char* what) {
    JsonNodePtr root = JsonParser::Parse(result.text);
    if (root.IsNull()) {
        engine::Debug::LogWarning(std::string("Social: the ") + what + " reply is no JSON; read as empty");
        // An empty object in place of null lets the callers index the reply without a check of
        // their own.
        root = JsonParser::Parse("{}");
    }
    return root;
}

std::string Text(const JsonNodePtr& node) { return JsonNode::op_ImplicitToString(node).value_or(""); }

// The members of one entry, whether the root of the player's reply or a friend of the list.
struct Entry {
    std::string id;
    std::string name;
    int score = 0;
};

Entry ReadEntry(const JsonNodePtr& node) {
    using M = FacebookManager;
    // Only the first element of the scores list is read; any further ones are ignored.
    return Entry{Text(node[M::IdKey]), Text(node[M::NameKey]), node[M::ScoresKey][M::ListKey][0][M::ScoreKey]->get_AsInt()};
}

}  // namespace

void FacebookManager::Awake() { Instance = this; }

bool FacebookManager::get_IsInitialized() const { return SocialKit::get_IsInitialized(); }

void FacebookManager::InitOrActivate() {
    if (!SocialKit::get_IsInitialized())
        Init();
    else
        Activate();
}

void FacebookManager::Init() {
    engine::Debug::Log("Social kit: initialising");
    SocialKit::Init({this, &FacebookManager::OnInitComplete}, {this, &FacebookManager::OnHideGame});
}

// Initialisation ends in Activate as well, so InitOrActivate leads to an activation on either
// path. A player the kit already reports as logged in gets the friends loaded without asking.
void FacebookManager::OnInitComplete() {
    Activate();
    if (SocialKit::get_IsLoggedIn()) LoadFriends({this, &FacebookManager::OnStartupFriendsLoaded});
}

void FacebookManager::Activate() {
    ++activations_;
    SocialKit::ActivateApp();
}

// ---- Login ----------------------------------------------------------------------------------

void FacebookManager::Login() { SocialKit::Login(permissions, {this, &FacebookManager::OnLoginResult}); }

void FacebookManager::LoginWith(FacebookManager& target) {
    SocialKit::Login(LoginWithPermissions, {&target, &FacebookManager::OnLoginResult});
}

// Both Login and LoginWith end here. A result without an error is not enough for the popup: the
// kit must also report the player as logged in.
void FacebookManager::OnLoginResult(const FBResult& result) {
    if (result.error) {
        engine::Debug::Log("Social: the login failed: " + *result.error);
        return;
    }
    if (SocialKit::get_IsLoggedIn()) ShowFacebookPopup();
}

void FacebookManager::Logout() {
    if (SocialKit::get_IsLoggedIn()) SocialKit::Logout();
}

// Stored as an integer: 1 reads as true, while a missing key or another number reads as false.
bool FacebookManager::get_WasLoggedIn() { return engine::PlayerPrefs::GetInt(PrefKeys::SocialWasLoggedIn, 0) == 1; }

void FacebookManager::set_WasLoggedIn(bool value) { engine::PlayerPrefs::SetInt(PrefKeys::SocialWasLoggedIn, value ? 1 : 0); }

// ---- Dialogs and posts ----------------------------------------------------------------------

void FacebookManager::ShowFacebookPopup() {
    if (SoundEffectManager::instance) SoundEffectManager::instance->Play(SoundEffects::Click, false);
    if (!PopupManager::instance) return;
    auto options = std::make_shared<PopupOptions>();
    options->prefab = popupPrefab;
    PopupManager::instance->EnqueuePopup(options);
}

void FacebookManager::InviteFriends() {
    if (!SocialKit::get_IsLoggedIn()) return;
    SocialKit::AppRequest(InviteMessage, nullptr, {InviteFilter}, nullptr, MaxInviteRecipients, "", InviteTitle,
                          &ResultText);
}

void FacebookManager::PostFeed() {
    SocialKit::Feed("", "", FeedLinkName, InviteMessage, "", feedPictureUrl, "", "", "", "", nullptr, {});
}

void FacebookManager::ShareScreenshot() {
    if (!SocialKit::get_IsLoggedIn()) return;
    // A scene without the banner shares the game as it stands.
    if (!ShareBannerPanel::Instance) {
        StartScreenshotShare();
        return;
    }
    ShareBannerPanel::Instance->ShowWithName({this, &FacebookManager::StartScreenshotShare});
}

void FacebookManager::StartScreenshotShare() { StartCoroutine(ShareScreenshotRoutine()); }

engine::Coroutine FacebookManager::ShareScreenshotRoutine() {
    // The pixels can be read back only after the frame has been drawn, so the capture waits for
    // its end.
    co_yield engine::WaitForEndOfFrame{};
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    engine::Texture2D shot(width, height, engine::TextureFormat::RGB24, false);
    shot.ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    shot.Apply();
    std::vector<std::uint8_t> png = shot.EncodeToPNG();
    // Opened after the pixels are read, so nothing this changes on screen can get into the
    // picture. OnShareResult closes the banner again.
    if (ShareBannerPanel::Instance) ShareBannerPanel::Instance->Open();
    engine::WWWForm form;
    form.AddBinaryData(UploadImageField, std::move(png), UploadFileName, "image/png");
    form.AddField(UploadTextKey, "");
    SocialKit::API(PhotoPath, SocialKit::HttpMethod::POST, {this, &FacebookManager::OnShareResult}, form);
}

void FacebookManager::OnShareResult(const FBResult& result) {
    if (result.error) engine::Debug::Log("Social: the screenshot share failed: " + *result.error);
    // Reached after an error too, so a failed upload does not leave the banner open.
    if (ShareBannerPanel::Instance) ShareBannerPanel::Instance->Close();
}

void FacebookManager::PostScore(int score) {
    // The callback is a free function, so this static method needs no manager in the scene.
    SocialKit::API(ScorePath, SocialKit::HttpMethod::POST, &OnPostScoreResult, SocialKit::Form{{ScoreKey, std::to_string(score)}});
}

// ---- Friends load ---------------------------------------------------------------------------

void FacebookManager::LoadFriends(Callback onDone) {
    // A load still waiting gives way: its completions wait for this one.
    StopCoroutine(waitRoutine);
    // Queued instead of replacing the earlier ones, so callers whose wait was just stopped are
    // still answered by this load.
    pendingDone_.push_back(std::move(onDone));
    ++load_;
    expectedPictures = 1;  // the player's own picture
    resolvedPictures = 0;
    friendsCounted = false;
    friendsDone = false;
    RequestScores();
    RequestFriends();
    waitRoutine = StartCoroutine(WaitForFriendsRoutine());
}

void FacebookManager::RequestScores() {
    SocialKit::API(PlayerPath, SocialKit::HttpMethod::GET, {this, &FacebookManager::OnScoresResult}, RequestForm());
}

void FacebookManager::RequestFriends() {
    SocialKit::API(FriendsPath, SocialKit::HttpMethod::GET, {this, &FacebookManager::OnFriendsResult}, RequestForm());
}

engine::Coroutine FacebookManager::WaitForFriendsRoutine() {
    while (!friendsDone) {
        // The wait comes before the check, so a load takes at least one interval even when its
        // pictures are all held already.
        co_yield engine::WaitForSeconds(waitInterval);
        // The counters alone would not do: if the player's picture settles before the friends
        // reply comes, they already match at 1 and 1. With three friends in the reply the target
        // becomes 4.
        if (resolvedPictures == expectedPictures && friendsCounted) {
            Complete();
            // Ends this routine for good. A completion may have started a new load and set
            // friendsDone back to false, and looping on would then leave two routines waiting for
            // it.
            co_return;
        }
    }
}

void FacebookManager::Complete() {
    friendsDone = true;
    friendsCounted = false;
    // Emptied before the callbacks run: a LoadFriends called from one of them stops waitRoutine,
    // which must not be the routine that is running this method.
    waitRoutine = {};
    // A completion may start the next load, which then collects completions of its own.
    std::vector<Callback> done = std::move(pendingDone_);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before callbacks
    // can add to it.
    pendingDone_.clear();
    for (Callback& callback : done)
        if (callback) callback();
}

void FacebookManager::OnScoresResult(const FBResult& result) {
    if (result.error) {
        engine::Debug::Log("Social: the player's entry did not load: " + *result.error);
        return;
    }
    const JsonNodePtr root = ParseReply(result, "player's entry");
    Entry entry = ReadEntry(root);
    const int total = PlayerProgress::get_TotalCharacters();
    // With 500 characters counted locally and 420 in the reply, 500 is posted and shown at once,
    // without waiting for the post's result. An equal or higher score stays as it came and posts
    // nothing.
    if (entry.score < total) {
        PostScore(total);
        entry.score = total;
    }
    player = FacebookFriend(entry.id, entry.name, entry.score, true);
    // The player's own id is kept out of the ids from which a random friend picture is drawn.
    SettlePicture(root, entry.id, false);
}

void FacebookManager::OnFriendsResult(const FBResult& result) {
    if (result.error) {
        engine::Debug::Log("Social: the friends did not load: " + *result.error);
        return;
    }
    const JsonNodePtr list = ParseReply(result, "friends")[ListKey];
    if (!friendsCounted) {
        // Added to the 1 already there for the player, and before any friend's picture is settled
        // below.
        expectedPictures += list->get_Count();
        friendsCounted = true;
    }
    friends_.clear();
    for (int i = 0; i < list->get_Count(); ++i) {
        const JsonNodePtr node = list[i];
        const Entry entry = ReadEntry(node);
        friends_.emplace_back(entry.id, entry.name, entry.score, false);
        SettlePicture(node, entry.id, true);
    }
}

void FacebookManager::SettlePicture(const JsonNodePtr& entry, const std::string& id, bool isFriend) {
    const JsonNodePtr picture = entry[PictureKey][ListKey];
    // Nothing to download in either case, but the picture still has to count, or the wait would
    // not reach its target.
    if (picture[SilhouetteKey]->get_AsBool() || pictures_.contains(id)) {
        ++resolvedPictures;
        return;
    }
    if (isFriend) downloadedFriendIds_.push_back(id);
    StartCoroutine(LoadPictureRoutine(id, Text(picture[UrlKey]), load_));
}

// The strings are taken by value because the coroutine outlives the call that starts it;
// references would dangle after the first yield. The load number is the one current at the start.
engine::Coroutine FacebookManager::LoadPictureRoutine(std::string id, std::string url, int load) {
    std::shared_ptr<engine::WWW> download;
    try {
        download = std::make_shared<engine::WWW>(url);
    } catch (const std::exception& e) {  // an address the web cannot take (none, another scheme)
        engine::Debug::LogWarning("Social: the picture of " + id + " has no usable address: " + e.what());
    }
    auto texture = std::make_shared<engine::Texture2D>(pictureWidth, pictureHeight, engine::TextureFormat::RGBA32, false);
    if (download) co_yield download;
    // A picture that does not come settles without a sprite: its row shows the default one.
    if (download && download->LoadImageIntoTexture(*texture)) {
        // The sprite's rectangle is limited to the smaller of the setting and the texture, so it
        // stays inside the image. At a setting of 128 by 128, a 50 by 200 texture gives 50 by 128.
        const float w = static_cast<float>(std::min(pictureWidth, texture->width()));
        const float h = static_cast<float>(std::min(pictureHeight, texture->height()));
        pictures_[id] = engine::Sprite::Create(texture, engine::Rect(0.0f, 0.0f, w, h), {0.5f, 0.5f});
    } else if (download) {
        engine::Debug::LogWarning("Social: the picture of " + id + " did not load from " + url);
    }
    // Failed downloads count as well, otherwise one bad picture would hold up the load. A download
    // begun under load 1 that ends during load 2 is left out, as load 2 has its own target.
    if (load == load_) ++resolvedPictures;
}

std::shared_ptr<engine::Sprite> FacebookManager::GetPicture(const std::string& id) const {
    // Looked up with find because indexing the map would insert an empty entry, and SettlePicture
    // would then take that picture as held.
    auto it = pictures_.find(id);
    return it == pictures_.end() ? nullptr : it->second;
}

std::shared_ptr<engine::Sprite> FacebookManager::GetRandomFriendPicture() const {
    // The empty list is ruled out first, since it has no valid index to draw.
    if (!SocialKit::get_IsLoggedIn() || downloadedFriendIds_.empty()) return nullptr;
    const int index = engine::Random::Range(0, static_cast<int>(downloadedFriendIds_.size()));
    return GetPicture(downloadedFriendIds_[static_cast<std::size_t>(index)]);
}
