// The social kit's stand-in: the login kept across runs, requests answered from the social graph
// file by path, its refusals and faults, and uploads saved as pictures.
#include "kit_fixture.h"

#include "engine/web/www_form.h"
#include "platform/kits/social.h"

#include <filesystem>
#include <optional>

namespace {

using platform::FBResult;
using platform::SocialKit;
using platform::StandInSettings;
using Method = SocialKit::HttpMethod;

// Twelve bytes with zeros among them, so a picture handled as zero-ended text would be saved too
// short.
const std::vector<std::uint8_t> TinyPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};

class SocialKitTest : public bwtest::KitTest {
protected:
    void WriteGraph(std::string_view text) const { std::ofstream(dir / SocialKit::GraphFileName, std::ios::binary) << text; }
    std::string ReadFile(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        // The empty braces make the end iterator, so the whole file is read unchanged. A file that
        // cannot be opened gives an empty text.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path Upload(const char* name) const {
        return std::filesystem::path(dir / SocialKit::UploadFolder) / name;
    }
    // Each call is answered a frame later, hence a step after each. The assertion leaves only this
    // helper: a test goes on after a failed login and fails at its own checks.
    void InitAndLogIn() {
        SocialKit::Init({}, {});
        world.Step();
        SocialKit::Login("profile", {});
        world.Step();
        ASSERT_TRUE(SocialKit::get_IsLoggedIn());
    }
    // The answer a request gets on the next frame.
    template <class Form>
    FBResult Ask(std::string_view path, Method method, const Form& form) {
        // Empty until the callback runs, which tells no answer yet from an answer without an
        // error. The callback holds it by reference, so the single step below must bring the
        // answer before it goes.
        std::optional<FBResult> heard;
        SocialKit::API(path, method, SocialKit::ResultCallback(owner.get(), [&](const FBResult& r) { heard = r; }), form);
        EXPECT_FALSE(heard);
        world.Step();
        EXPECT_TRUE(heard);
        // If no answer came, the test has already failed above. The caller then still gets a
        // result it can compare, where reading the empty optional would be undefined.
        return heard.value_or(FBResult{"no answer", {}, nullptr});
    }
    FBResult Get(std::string_view path) { return Ask(path, Method::GET, SocialKit::Form{}); }
};

TEST_F(SocialKitTest, TheLoginLastsAcrossRunsInTheStateFileUntilTheLogout) {
    int initialised = 0;
    SocialKit::Init(SocialKit::InitCallback(owner.get(), [&] { ++initialised; }), {});
    EXPECT_FALSE(SocialKit::get_IsInitialized());
    world.Step();
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(SocialKit::get_IsInitialized());

    StandInSettings::Set(SocialKit::LoginSetting, "fail");
    std::optional<FBResult> heard;
    SocialKit::Login("profile", SocialKit::ResultCallback(owner.get(), [&](const FBResult& r) { heard = r; }));
    world.Step();
    // An assertion that ends the test, because heard is dereferenced further down.
    ASSERT_TRUE(heard && heard->error);
    EXPECT_FALSE(SocialKit::get_IsLoggedIn());

    // Taking the setting away brings back the normal outcome, so the same call now logs in.
    StandInSettings::Set(SocialKit::LoginSetting, std::nullopt);
    SocialKit::Login("profile,friends", SocialKit::ResultCallback(owner.get(), [&](const FBResult& r) { heard = r; }));
    EXPECT_FALSE(SocialKit::get_IsLoggedIn());  // from the answer on
    world.Step();
    // heard still holds the failed answer from before, so this shows that the second login has
    // written over it.
    EXPECT_FALSE(heard->error);
    EXPECT_TRUE(SocialKit::get_IsLoggedIn());
    EXPECT_EQ(ReadFile(dir / SocialKit::StateFileName), "{\n  \"logged_in\": true,\n  \"permissions\": \"profile,friends\"\n}");

    // The reset drops what the run kept in memory but leaves the state file. The login is found
    // there again, while the initialisation has to be done anew.
    SocialKit::Reset();  // the next run
    EXPECT_FALSE(SocialKit::get_IsInitialized());
    EXPECT_TRUE(SocialKit::get_IsLoggedIn());
    SocialKit::Logout();
    EXPECT_FALSE(SocialKit::get_IsLoggedIn());
    // A second reset shows that the logout reached the file too. Had it changed only the memory,
    // the login would be back here.
    SocialKit::Reset();
    EXPECT_FALSE(SocialKit::get_IsLoggedIn());
    EXPECT_EQ(Recorded(SocialKit::Kit).back(), R"({"call":"logout","result":"logged out"})");
}

TEST_F(SocialKitTest, RequestsAreAnsweredFromTheGraphFileByPathOnceInitialisedAndLoggedIn) {
    WriteGraph(R"({"player": {"id": "7", "name": "Ada"}, "raw": "not {json"})");
    // The file has a reply for this path, so the refusal comes from the kit's state. The
    // initialisation is checked before the login, which is why this message comes first.
    EXPECT_EQ(Get("player").error, "the kit is not initialised");
    SocialKit::Init({}, {});
    world.Step();
    EXPECT_EQ(Get("player").error, "nobody is logged in");
    SocialKit::Login("profile", {});
    world.Step();

    // An object is written out again in compact form, so the spaces of the file are gone from the
    // reply.
    EXPECT_EQ(Get("player").text, R"({"id":"7","name":"Ada"})");
    EXPECT_FALSE(Get("player").error);
    EXPECT_EQ(Get("raw").text, "not {json");  // a text member goes as it stands
    // The entry for "player" does not answer for paths below it.
    EXPECT_EQ(Get("player/friends").error, "no reply for player/friends");
    StandInSettings::Set(SocialKit::GraphSetting, "fail");
    // The setting goes before the graph: the same path had a reply a moment ago.
    EXPECT_EQ(Get("player").error, "the request failed (social.graph = fail)");
    StandInSettings::Set(SocialKit::GraphSetting, std::nullopt);
    // A post is answered although the graph has no entry for its path. Only the gets above depend
    // on one.
    const FBResult posted = Ask("player/scores", Method::POST, SocialKit::Form{{"score", "12"}});
    EXPECT_FALSE(posted.error);
    EXPECT_EQ(Recorded(SocialKit::Kit).back(),
              R"({"call":"api","path":"player/scores","method":"POST","result":"answered","parameters":{"score":"12"}})");
}

TEST_F(SocialKitTest, ABrokenOrMissingGraphFileAnswersErrorsLoggedOnceAndIsLeftAsItIs) {
    InitAndLogIn();
    EXPECT_TRUE(Get("player").error);  // no file yet
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "is missing"));

    // The first text breaks off in the middle and the second is valid JSON but a list. Both must
    // give the same answer.
    for (const char* broken : {"{\"player\": {\"id\": ", "[1, 2]"}) {
        // Starts a new run for each text, so the broken file is met afresh and its one error can
        // be counted again. The login has to follow, as the reset also drops the initialisation.
        SocialKit::Reset();
        InitAndLogIn();
        WriteGraph(broken);
        // Leaves only what the two requests below log to be counted.
        world.ClearLog();
        EXPECT_EQ(Get("player").error, "no reply for player: the social graph is not a JSON object");
        EXPECT_TRUE(Get("player/friends").error);
        EXPECT_EQ(world.CountLogs(engine::LogType::Error), 1) << broken;
        EXPECT_EQ(ReadFile(dir / SocialKit::GraphFileName), broken);  // nothing of it is lost
    }
}

TEST_F(SocialKitTest, AnUploadedPictureIsSavedAsTheNextPngAndAnythingElseIsRefused) {
    InitAndLogIn();
    std::filesystem::create_directories(dir / SocialKit::UploadFolder);
    // The only file there has number 4, and the next upload is expected as 5. The number thus
    // follows the highest one in use, not the count of files, which would give 2.
    std::ofstream(Upload("upload-4.png")) << "earlier";

    engine::WWWForm form;
    form.AddBinaryData("picture", TinyPng, "shot.png", "image/png");
    // An empty value must still appear in the record, as a member with an empty text.
    form.AddField("message", "");
    const FBResult saved = Ask("player/photos", Method::POST, form);
    ASSERT_FALSE(saved.error);
    EXPECT_EQ(saved.text, R"({"id":"upload-5"})");
    EXPECT_EQ(ReadFile(Upload("upload-5.png")), std::string(TinyPng.begin(), TinyPng.end()));
    // The record names the picture by its size and file name and leaves out its bytes.
    EXPECT_EQ(Recorded(SocialKit::Kit).back(),
              R"({"call":"api","path":"player/photos","method":"POST","result":"answered","parameters":{"picture":"12 bytes, shot.png","message":""}})");

    engine::WWWForm text;
    // The file name ends in .png but the bytes do not begin like a PNG, so the check has to go by
    // the content.
    text.AddBinaryData("picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "shot.png");
    EXPECT_EQ(Ask("player/photos", Method::POST, text).error, "the upload is not a PNG picture");
    // A refused upload leaves no file, not even an empty one under the number it would have had.
    EXPECT_FALSE(std::filesystem::exists(Upload("upload-6.png")));
}

TEST_F(SocialKitTest, DialogsAreRecordedWithTheirArgumentsAndAnswerThatNobodyWasChosen) {
    std::optional<FBResult> heard;
    // Neither dialog needs an initialised kit or a login, as this test does neither. An argument
    // given as null is recorded as "none", which keeps it apart from one given as an empty text.
    SocialKit::AppRequest("Play with me", nullptr, {"not_playing"}, nullptr, 15, "", "Invite",
                          SocialKit::ResultCallback(owner.get(), [&](const FBResult& r) { heard = r; }));
    SocialKit::Feed("", "", "Beatwheel", "Play with me", "", "https://example.invalid/p.png", "", "", "", "", nullptr, {});
    world.Step();
    ASSERT_TRUE(heard);
    // An empty list, not an error: the request went through and no player was picked.
    EXPECT_EQ(heard->text, R"({"to":[]})");
    EXPECT_EQ(Recorded(SocialKit::Kit)[0],
              R"({"call":"app_request","message":"Play with me","to":"none","filters":"not_playing","exclude":"none","max_recipients":"15","data":"","title":"Invite"})");
    // The post takes many arguments, so only the picture's address is looked for in its line. That
    // line exists although the call was given an empty callback.
    EXPECT_NE(Recorded(SocialKit::Kit)[1].find(R"("picture":"https://example.invalid/p.png")"), std::string::npos);
}

}  // namespace
