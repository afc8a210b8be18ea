// FacebookManager: the scene's social component. It starts the social kit, logs the player
// in, loads the player's own entry and the friends with their scores and pictures, posts the
// player's score (the all-time number of characters), invites friends and shares a screenshot.
//
//   FacebookManager::Instance->InitOrActivate();                    // each main-screen show
//   FacebookManager::Instance->LoadFriends({this, &Popup::OnLoaded}); // then get_Friends, get_Player
//   FacebookManager::PostScore(PlayerProgress::get_TotalCharacters());
//   auto picture = FacebookManager::Instance->GetRandomFriendPicture();  // may be null
//
// A friends load asks for the player's entry and the friends list, then waits, looking every
// half second, until both replies came and every picture they named settled: one picture per
// user id is downloaded for the life of the manager; a silhouette, a picture already held and
// a download that failed (the row then shows its default picture) settle at once. A reply
// with an error, or one that never comes, keeps the load waiting; the next LoadFriends starts
// over. A LoadFriends while another waits takes its place: the one wait left calls every
// completion callback given since the last completion, in the order given, once. Downloads of
// the earlier load still store their pictures but count only for the load that started them.
//
// An own score below the local total of characters is raised to it and the total is posted.
// The actions that need a login (invite, share, logout, a random friend picture) do nothing
// or answer null while the kit reports nobody logged in. Replies are read through the JSON
// model; a member that is missing reads as empty text, 0 or false, and a reply that is no
// JSON at all is logged and read as such an empty entry.
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/script/coroutine.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "foundation/json_node.h"
#include "services/facebook_friend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
struct FBResult;
}

class FacebookManager : public engine::MonoBehaviour {
    BW_OBJECT(FacebookManager, engine::MonoBehaviour)
public:
    static engine::Ref<FacebookManager> Instance;

    // The requests this game sends to the social service, and the reply members it reads.
    // Both replies' entries carry id, name, scores -> entries -> [0] -> score and
    // picture -> entries -> placeholder / url; the friends reply holds them in its entries list.
    static constexpr const char* PlayerPath = "player";
    static constexpr const char* FriendsPath = "player/friends";
    static constexpr const char* ScorePath = "player/scores";
    static constexpr const char* PhotoPath = "player/photos";
    static constexpr const char* RequestKey = "fields";
    static constexpr const char* RequestValue = "id,name,scores,picture";
    static constexpr const char* ListKey = "entries";
    static constexpr const char* IdKey = "id";
    static constexpr const char* NameKey = "name";
    static constexpr const char* ScoresKey = "scores";
    static constexpr const char* ScoreKey = "score";
    static constexpr const char* PictureKey = "picture";
    static constexpr const char* SilhouetteKey = "placeholder";
    static constexpr const char* UrlKey = "url";
    // The screenshot upload's form: the picture's field and file name, and an empty text.
    static constexpr const char* UploadImageField = "picture";
    static constexpr const char* UploadFileName = "beatwheel.png";
    static constexpr const char* UploadTextKey = "message";

    static constexpr const char* DefaultPermissions = "profile,friends";
    static constexpr const char* LoginWithPermissions = "profile,friends,publish";
    static constexpr const char* InviteMessage = "Spin the wheel to your music with me!";
    static constexpr const char* InviteFilter = "not_playing";
    static constexpr const char* InviteTitle = "Invite friends";
    static constexpr int MaxInviteRecipients = 15;
    static constexpr const char* FeedLinkName = "Beatwheel";
    static constexpr const char* DefaultFeedPictureUrl = "https://beatwheel.invalid/share.png";
    static constexpr int DefaultPictureSide = 128;
    static constexpr float DefaultWaitInterval = 0.5f;

    // The social popup to show (set by the scene).
    engine::Ref<engine::GameObject> popupPrefab;
    std::string permissions = DefaultPermissions;
    // The player's own entry, from the last own reply.
    FacebookFriend player;
    std::string feedPictureUrl = DefaultFeedPictureUrl;
    int pictureWidth = DefaultPictureSide;
    int pictureHeight = DefaultPictureSide;
    // The pictures the current load waits for, and those settled so far.
    int expectedPictures = 0;
    int resolvedPictures = 0;
    // The friends reply has added its count; the current load has completed.
    bool friendsCounted = false;
    bool friendsDone = false;
    engine::CoroutineHandle waitRoutine;
    float waitInterval = DefaultWaitInterval;

    FacebookManager() = default;
    // A copy takes the settings, none of the loads' state.
    FacebookManager(const FacebookManager& other)
        : MonoBehaviour(other), popupPrefab(other.popupPrefab), permissions(other.permissions),
          feedPictureUrl(other.feedPictureUrl), pictureWidth(other.pictureWidth), pictureHeight(other.pictureHeight),
          waitInterval(other.waitInterval) {}

    void Awake() override;

    // Not initialised: Init; otherwise the kit's app-activation event.
    void InitOrActivate();
    // The kit's initialisation, answered by OnInitComplete.
    void Init();
    void OnInitComplete();
    // The kit's notice that it covers the game, or no longer does: nothing to do.
    void OnHideGame(bool shown) { (void)shown; }

    void Login();
    // The login with the wider permissions, answered to `target`.
    static void LoginWith(FacebookManager& target);
    void OnLoginResult(const platform::FBResult& result);
    void Logout();

    void ShowFacebookPopup();
    void InviteFriends();
    // The feed post of the game's link; nothing calls it.
    void PostFeed();
    // The banner with the player's name, then the screenshot goes up.
    void ShareScreenshot();
    void StartScreenshotShare();
    void OnShareResult(const platform::FBResult& result);

    static void PostScore(int score);

    void LoadFriends(Callback onDone);
    void RequestScores();
    void RequestFriends();
    void OnScoresResult(const platform::FBResult& result);
    void OnFriendsResult(const platform::FBResult& result);

    // A downloaded picture of a random friend whose download was started; null while nobody is
    // logged in, when no friend's picture was ever asked for, or while the chosen one is not in.
    std::shared_ptr<engine::Sprite> GetRandomFriendPicture() const;

    const std::vector<FacebookFriend>& get_Friends() const { return friends_; }
    std::vector<FacebookFriend>& get_Friends() { return friends_; }
    const std::vector<std::string>& get_DownloadedFriendIds() const { return downloadedFriendIds_; }
    // The picture of a user id, or null.
    std::shared_ptr<engine::Sprite> GetPicture(const std::string& id) const;
    const std::map<std::string, std::shared_ptr<engine::Sprite>>& get_Pictures() const { return pictures_; }

    static bool get_WasLoggedIn();
    static void set_WasLoggedIn(bool value);

    bool get_IsInitialized() const;
    int get_Activations() const { return activations_; }

    // The empty completion of the start-up load.
    void OnStartupFriendsLoaded() {}

private:
    void Activate();
    engine::Coroutine WaitForFriendsRoutine();
    engine::Coroutine LoadPictureRoutine(std::string id, std::string url, int load);
    engine::Coroutine ShareScreenshotRoutine();
    // Settles the picture of one reply entry: at once, or by a download.
    void SettlePicture(const JsonNodePtr& entry, const std::string& id, bool isFriend);
    void Complete();

    std::vector<FacebookFriend> friends_;
    std::vector<std::string> downloadedFriendIds_;
    std::map<std::string, std::shared_ptr<engine::Sprite>> pictures_;
    // The completions waiting for the current load.
    std::vector<Callback> pendingDone_;
    // Counts the loads, so that a download counts only for its own.
    int load_ = 0;
    int activations_ = 0;
};
