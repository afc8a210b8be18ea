// The social service's client kit, as a local stand-in: initialisation, the login, service
// requests by path, the invite and feed dialogs.
//
//   SocialKit::Init({this, &Manager::OnInitComplete}, {this, &Manager::OnHideGame});
//   SocialKit::Login("public_profile", {this, &Manager::OnLoginResult});
//   SocialKit::API("player", SocialKit::HttpMethod::GET, {this, &Manager::OnPlayer}, {{"fields", "all"}});
//   SocialKit::API("player/photos", SocialKit::HttpMethod::POST, {this, &Manager::OnShared}, form);
//
// Nothing is sent and nothing is shown. Every call returns at once, is recorded (KitLog, kit
// "social", the data folder's social.jsonl) and its callback hears on the next frame, as the
// kit answers; a callback whose target was destroyed is not called. A result carries an error
// text (none on success) and the reply text.
// - Init: the kit counts as initialised from its answer on; the hide callback is never called
//   (the stand-in shows nothing over the game).
// - Login: "social.login" = succeed (the default) | fail. A success logs the player in from its
//   answer on and keeps the login, with the permissions asked for, in social.json, so it
//   lasts across runs; Logout ends it at once and rewrites the file.
// - Requests: answered with an error while the kit is not initialised, while nobody is logged
//   in, and for every request when "social.graph" = fail. Otherwise:
//   - GET: the reply is the member of social_graph.json in the data folder named by the path
//     exactly, as JSON text (a member that is a string is sent as it stands, so a file can
//     hold a malformed reply). The file is read afresh by every request and never written.
//     A path it does not name, a missing file, a file that cannot be read or is not a JSON
//     object all answer an error; the file's faults are logged once a run and kind.
//   - POST: the form is recorded (a file field as its size and file name). A form holding a
//     file must hold a PNG picture: it is saved as social_uploads/upload-<n>.png (n counting
//     from 1 past the uploads already there) and answered with {"id": "upload-<n>"};
//     anything else in a file field answers an error and saves nothing. A form without a
//     file answers {"success": true}.
// - AppRequest and Feed are recorded and answer as though the player chose nobody.
// social.json, {"logged_in": bool, "permissions": text}, is rewritten at each change; one that
// does not read back is moved aside (platform/kits/kit_state.h) and counts as logged out.
#pragma once

#include "engine/core/event.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture2D;
class WWWForm;
}  // namespace engine

namespace platform {

// What a kit call answers.
struct FBResult {
    std::optional<std::string> error;  // none on success
    std::string text;
    std::shared_ptr<engine::Texture2D> texture;  // the stand-in never sends a picture
};

class SocialKit {
public:
    static constexpr const char* Kit = "social";
    static constexpr const char* StateFileName = "social.json";
    static constexpr const char* GraphFileName = "social_graph.json";
    static constexpr const char* UploadFolder = "social_uploads";
    static constexpr const char* LoginSetting = "social.login";
    static constexpr const char* GraphSetting = "social.graph";

    enum class HttpMethod { GET, POST };
    using ResultCallback = engine::Delegate<void(const FBResult&)>;
    using InitCallback = engine::Delegate<void()>;
    using HideCallback = engine::Delegate<void(bool)>;
    using Form = std::map<std::string, std::string>;

    static bool get_IsInitialized();
    static bool get_IsLoggedIn();

    static void Init(InitCallback onInitComplete, HideCallback onHideGame,
                     std::optional<std::string> authResponse = std::nullopt);
    static void ActivateApp();
    static void Login(std::string_view permissions, ResultCallback done);
    static void Logout();

    static void API(std::string_view path, HttpMethod method, ResultCallback done, const Form& form);
    static void API(std::string_view path, HttpMethod method, ResultCallback done, const engine::WWWForm& form);

    // `to` and `excludeIds` may be absent; `done` may be empty.
    static void AppRequest(std::string_view message, const std::vector<std::string>* to,
                           const std::vector<std::string>& filters, const std::vector<std::string>* excludeIds,
                           int maxRecipients, std::string_view data, std::string_view title, ResultCallback done);
    static void Feed(std::string_view toId, std::string_view link, std::string_view linkName,
                     std::string_view linkCaption, std::string_view linkDescription, std::string_view picture,
                     std::string_view mediaSource, std::string_view actionName, std::string_view actionLink,
                     std::string_view reference, const Form* properties, ResultCallback done);

    // The upload folder's path in the data folder.
    static std::string UploadFolderPath();

    // Forgets the initialisation, what was read of social.json and the faults reported (tests).
    static void Reset();
};

}  // namespace platform
