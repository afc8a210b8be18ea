/*
 * Answers social-network calls from local files and settings. Each call writes a log record, and
 * those with a callback give their result on the next frame through KitLog. Init must have been
 * answered before Login can succeed, and requests need both; the initialised flag lives in memory,
 * while the login is kept in a state file and so outlasts a run. Both API overloads meet in
 * Request, which reads GET replies from a JSON file and saves pictures posted to it. AppRequest
 * and Feed give fixed replies whatever the login.
 */
#include "platform/kits/social.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/regular_file.h"
#include "engine/web/www_form.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/kit_state.h"
#include "platform/kits/stand_in_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <system_error>

namespace platform {
namespace {

constexpr const char* Who = "Social kit";
constexpr const char* UploadPrefix = "upload-";
constexpr const char* UploadSuffix = ".png";
constexpr std::array<std::uint8_t, 8> PngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct State {
    bool initialized = false;
    std::optional<nlohmann::ordered_json> file;  // social.json, read on first use
    std::set<std::string> reportedFaults;         // of social_graph.json, once a run each
};

State& S() {
    static State state;
    return state;
}

// Read once and then kept, so changes made to the file on disk during a run are not seen. The
// reference is good until Reset drops the copy.
nlohmann::ordered_json& File() {
    State& s = S();
    if (!s.file) s.file = KitState::Load(SocialKit::StateFileName, Who);
    return *s.file;
}

void Record(std::string call, KitFields fields, std::optional<KitFields> parameters = std::nullopt) {
    KitLog::Record({SocialKit::Kit, std::move(call), std::move(fields), std::move(parameters)});
}

// The callback's target is tested when the answer runs, not when it is queued, because the target
// may be destroyed in between.
void Answer(SocialKit::ResultCallback done, FBResult result) {
    KitLog::AnswerNextFrame([done = std::move(done), result = std::move(result)] {
        if (done && done.targetAlive()) done(result);
    });
}

// A result carries either an error or a text; Request tells the two apart by whether error is set.
FBResult Failure(std::string error) { return FBResult{std::move(error), {}, nullptr}; }
FBResult Reply(std::string text) { return FBResult{std::nullopt, std::move(text), nullptr}; }

// The fault key decides what counts as a repeat, not the text, so a second unreadable file error
// with another reason stays quiet until Reset.
void ReportOnce(const std::string& fault, const std::string& text, bool error) {
    if (!S().reportedFaults.insert(fault).second) return;
    if (error)
        engine::Debug::LogError(std::string(Who) + ": " + text);
    else
        engine::Debug::Log(std::string(Who) + ": " + text);
}

// Why no request can be answered now, or nothing.
std::optional<std::string> Refusal() {
    // The first reason that applies is the one answered, so the graph setting is not consulted
    // until the kit is initialised and somebody is logged in.
    if (!S().initialized) return "the kit is not initialised";
    if (!SocialKit::get_IsLoggedIn()) return "nobody is logged in";
    if (StandInSettings::Choice(SocialKit::GraphSetting, {"succeed", "fail"}, Who) == "fail")
        return std::string("the request failed (") + SocialKit::GraphSetting + " = fail)";
    return std::nullopt;
}

// The reply social_graph.json holds for `path`, or the error to answer.
FBResult GraphReply(const std::string& path) {
    // The graph is read afresh for each request, so an edit to it takes effect without a restart.
    const std::string file = KitState::PathOf(SocialKit::GraphFileName);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        ReportOnce("missing", file + " is missing: every request answers an error", false);
        return Failure("no reply for " + path + ": the social graph is missing");
    }
    std::string text, error;
    if (!engine::ReadRegularFile(file, KitState::MaxBytes, text, error)) {
        ReportOnce("unreadable", file + " cannot be read (" + error + ")", true);
        return Failure("no reply for " + path + ": the social graph cannot be read");
    }
    const nlohmann::ordered_json graph = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!graph.is_object()) {
        ReportOnce("malformed", file + " is not a JSON object: every request answers an error", true);
        return Failure("no reply for " + path + ": the social graph is not a JSON object");
    }
    // The whole path is one key of the top-level object: slashes and query text have no special
    // meaning, and a path with other fields needs its own entry.
    auto it = graph.find(path);
    if (it == graph.end()) return Failure("no reply for " + path);
    // A string entry is answered as its bare contents, without JSON quotes, so it can hold a reply
    // that is not JSON. Other values are written out as compact JSON.
    if (it->is_string()) return Reply(it->get<std::string>());
    return Reply(it->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool IsPng(const std::vector<std::uint8_t>& bytes) {
    // Tests the leading signature, not the picture itself. The size test keeps std::equal inside
    // the vector and refuses a file that is nothing but the signature.
    return bytes.size() > PngSignature.size() && std::equal(PngSignature.begin(), PngSignature.end(), bytes.begin());
}

// The next free upload number: one past the highest already in the folder.
int NextUploadNumber(const std::filesystem::path& folder) {
    // A folder that cannot be opened sets ec, the loop is skipped and numbering starts at 1. Gaps
    // are not filled: with upload-3.png and upload-10.png present the next number is 11.
    int highest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(UploadPrefix) || !name.ends_with(UploadSuffix)) continue;
        // For "upload-12.png" this takes 13 - 7 - 4 = 2 characters from position 7, "12". Prefix
        // and suffix cannot overlap, so the length never goes below zero.
        const std::string digits =
            name.substr(std::string_view(UploadPrefix).size(),
                        name.size() - std::string_view(UploadPrefix).size() - std::string_view(UploadSuffix).size());
        // Nine digits, at most 999999999, fit an int, so stoi cannot throw; names with longer
        // numbers are passed over.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
        highest = std::max(highest, std::stoi(digits));
    }
    return highest + 1;
}

// Saves an uploaded picture; the reply or the error.
FBResult SaveUpload(const std::vector<std::uint8_t>& png) {
    const std::filesystem::path folder = SocialKit::UploadFolderPath();
    std::error_code ec;
    // A failure is not examined here; it shows when the file below cannot be written.
    std::filesystem::create_directories(folder, ec);
    const std::string id = UploadPrefix + std::to_string(NextUploadNumber(folder));
    std::string error;
    if (!engine::ReplaceRegularFile((folder / (id + UploadSuffix)).string(), png, error)) {
        engine::Debug::LogError(std::string(Who) + ": the upload could not be saved: " + error);
        return Failure("the upload could not be saved");
    }
    // The id is the file name without its extension, so upload-4.png is answered as
    // {"id":"upload-4"}.
    return Reply(nlohmann::ordered_json{{"id", id}}.dump());
}

const char* MethodName(SocialKit::HttpMethod method) { return method == SocialKit::HttpMethod::GET ? "GET" : "POST"; }

void Request(std::string_view path, SocialKit::HttpMethod method, SocialKit::ResultCallback done, KitFields form,
             const std::vector<std::uint8_t>* upload, bool uploadIsPng) {
    const std::string target(path);
    // Checked before the work, so a refused upload leaves no file behind. The work and the record
    // are done within the call, and just the callback waits for the next frame.
    const std::optional<std::string> refusal = Refusal();
    FBResult result;
    if (refusal)
        result = Failure(*refusal);
    else if (method == SocialKit::HttpMethod::GET)
        result = GraphReply(target);
    else if (upload && !uploadIsPng)
        result = Failure("the upload is not a PNG picture");
    else if (upload)
        result = SaveUpload(*upload);
    else
        result = Reply(R"({"success":true})");
    // Built before the result is moved into the answer below.
    const std::string outcome = result.error ? "error: " + *result.error : "answered";
    Record("api", {{"path", target}, {"method", MethodName(method)}, {"result", outcome}}, std::move(form));
    Answer(std::move(done), std::move(result));
}

// Keeps an absent list apart from an empty one: null gives "none", an empty list gives "", and a
// and b give "a,b".
std::string Joined(const std::vector<std::string>* list) {
    if (!list) return "none";
    std::string out;
    for (const std::string& item : *list) out += (out.empty() ? "" : ",") + item;
    return out;
}

}  // namespace

bool SocialKit::get_IsInitialized() { return S().initialized; }

// Independent of Init: a login saved by an earlier run counts at once. A member that is missing or
// not a boolean reads as logged out.
bool SocialKit::get_IsLoggedIn() {
    const nlohmann::ordered_json& file = File();
    auto it = file.find("logged_in");
    return it != file.end() && it->is_boolean() && it->get<bool>();
}

void SocialKit::Init(InitCallback onInitComplete, HideCallback onHideGame, std::optional<std::string> authResponse) {
    (void)onHideGame;  // nothing is ever shown over the game
    Record("init", {{"auth_response", authResponse ? "given" : "none"}});
    // The flag is set when the answer runs, so a Login made in the same frame as the first Init is
    // refused. It is set before the callback, which may therefore log in directly.
    KitLog::AnswerNextFrame([done = std::move(onInitComplete)] {
        S().initialized = true;
        if (done && done.targetAlive()) done();
    });
}

void SocialKit::ActivateApp() { Record("activate_app", {{"result", S().initialized ? "activated" : "not initialised"}}); }

void SocialKit::Login(std::string_view permissions, ResultCallback done) {
    const bool initialized = S().initialized;
    // The outcome is fixed at the time of the call, and the setting is not read while the kit is
    // uninitialised.
    const bool ok = initialized && StandInSettings::Choice(LoginSetting, {"succeed", "fail"}, Who) == "succeed";
    const std::string asked(permissions);
    Record("login", {{"permissions", asked}, {"result", !initialized ? "not initialised" : ok ? "logged in" : "failed"}});
    KitLog::AnswerNextFrame([done = std::move(done), ok, initialized, asked] {
        FBResult result = Failure(std::string("the login failed (") + LoginSetting + " = fail)");
        // The state is updated and saved before the callback runs, so the callback can already
        // make requests. If the save fails, the login still holds in memory for this run.
        if (ok) {
            File()["logged_in"] = true;
            File()["permissions"] = asked;
            KitState::Save(StateFileName, File(), Who);
            result = Reply(R"({"logged_in":true})");
        } else if (!initialized) {
            result = Failure("the kit is not initialised");
        }
        if (done && done.targetAlive()) done(result);
    });
}

void SocialKit::Logout() {
    // Unlike Login this takes effect at once and has no callback. The stored permissions are left
    // in the file.
    const bool was = get_IsLoggedIn();
    Record("logout", {{"result", was ? "logged out" : "not logged in"}});
    if (!was) return;
    File()["logged_in"] = false;
    KitState::Save(StateFileName, File(), Who);
}

void SocialKit::API(std::string_view path, HttpMethod method, ResultCallback done, const Form& form) {
    KitFields fields(form.begin(), form.end());
    Request(path, method, std::move(done), std::move(fields), nullptr, false);
}

void SocialKit::API(std::string_view path, HttpMethod method, ResultCallback done, const engine::WWWForm& form) {
    KitFields fields;
    const std::vector<std::uint8_t>* upload = nullptr;
    bool png = true;
    // A field with neither a file name nor a type is plain text and is recorded as it is. Others
    // are files, recorded by size and name so that their bytes stay out of the log.
    for (const engine::WWWForm::Field& f : form.fields()) {
        if (f.fileName.empty() && f.mimeType.empty()) {
            fields.emplace_back(f.name, std::string(f.value.begin(), f.value.end()));
            continue;
        }
        fields.emplace_back(f.name, std::to_string(f.value.size()) + " bytes, " + f.fileName);
        // One file that is not a PNG fails a POST as a whole, although just the first file would
        // be saved.
        if (!IsPng(f.value)) png = false;
        if (!upload) upload = &f.value;
    }
    Request(path, method, std::move(done), std::move(fields), upload, png);
}

void SocialKit::AppRequest(std::string_view message, const std::vector<std::string>* to,
                           const std::vector<std::string>& filters, const std::vector<std::string>* excludeIds,
                           int maxRecipients, std::string_view data, std::string_view title, ResultCallback done) {
    Record("app_request", {{"message", std::string(message)},
                           {"to", Joined(to)},
                           {"filters", Joined(&filters)},
                           {"exclude", Joined(excludeIds)},
                           {"max_recipients", std::to_string(maxRecipients)},
                           {"data", std::string(data)},
                           {"title", std::string(title)}});
    // The reply names no recipients, whoever was asked for; neither Init nor a login is required.
    Answer(std::move(done), Reply(R"({"to":[]})"));
}

void SocialKit::Feed(std::string_view toId, std::string_view link, std::string_view linkName,
                     std::string_view linkCaption, std::string_view linkDescription, std::string_view picture,
                     std::string_view mediaSource, std::string_view actionName, std::string_view actionLink,
                     std::string_view reference, const Form* properties, ResultCallback done) {
    // The properties go into the record's separate parameters, which are absent when the pointer
    // is null and present but empty for an empty form.
    Record("feed", {{"to", std::string(toId)},
                    {"link", std::string(link)},
                    {"link_name", std::string(linkName)},
                    {"link_caption", std::string(linkCaption)},
                    {"link_description", std::string(linkDescription)},
                    {"picture", std::string(picture)},
                    {"media_source", std::string(mediaSource)},
                    {"action_name", std::string(actionName)},
                    {"action_link", std::string(actionLink)},
                    {"reference", std::string(reference)}},
           properties ? std::optional<KitFields>(KitFields(properties->begin(), properties->end())) : std::nullopt);
    Answer(std::move(done), Reply(R"({"posted":false})"));
}

std::string SocialKit::UploadFolderPath() { return KitState::PathOf(UploadFolder); }

// Clears the flag, the cached state and the reported faults, but leaves the files on disk; the
// next use reads the state file again, so a saved login comes back.
void SocialKit::Reset() { S() = {}; }

}  // namespace platform
