// The social manager with the social kit's stand-in and a local picture server: the own score
// against the local total, friends loads and their pictures, overlapping loads, failures, the
// random friend picture and the score posted as characters are added.
#include "services/social/social_fixture.h"

#include "foundation/player_progress.h"

namespace {

using bwtest::SocialTest;
using platform::SocialKit;
using platform::StandInSettings;

class FacebookManagerTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        MakeManager();
    }
    // Starts a load that counts its completions in `done`.
    void Load(int& done) { manager->LoadFriends(Callback(manager.get(), [&done] { ++done; })); }
};

TEST_F(FacebookManagerTest, AnOwnScoreBelowTheLocalTotalIsPostedAndKeptAndOneAtOrAboveItIsKeptUnposted) {
    LogIn();
    PlayerProgress::set_KeptCharacters(4);
    PlayerProgress::set_RunCharacters(6);  // a total of 10
    struct Row {
        int ownScore;
        int kept;
        bool posted;
    };
    // The rows sit one below, at and one above the total of 10: 9 is raised to 10 and posted, 10
    // stays unposted, and 11 is kept although the local total is lower.
    for (const Row row : {Row{9, 10, true}, Row{10, 10, false}, Row{11, 11, false}}) {
        // PostedScores reads the whole log, so without this reset the post of the first row would
        // still be counted in the later two.
        platform::KitLog::Reset();
        WriteGraph(Entry("me", "Ada", row.ownScore, true, ""), Json::array());
        int done = 0;
        Load(done);
        ASSERT_TRUE(StepUntil([&] { return done == 1; })) << row.ownScore;
        EXPECT_EQ(manager->player.get_Score(), row.kept);
        EXPECT_TRUE(manager->player.get_IsPlayer());
        EXPECT_EQ(manager->player.get_Name(), "Ada");
        EXPECT_EQ(PostedScores(), row.posted ? std::vector<std::string>{"10"} : std::vector<std::string>{})
            << row.ownScore;
    }
}

TEST_F(FacebookManagerTest, ALoadWaitsForEveryPictureAndASecondLoadDownloadsNothingAgain) {
    LogIn();
    // Four pictures are expected, the player's and three friends', but the silhouette settles
    // without a request, so the server sees three.
    const Json friends = Json::array({Entry("f1", "Bea", 30, false, ServePicture("f1")),
                                      Entry("f2", "Cy", std::nullopt, true, ""),  // silhouette, no score
                                      Entry("f3", "Di", 5, false, ServePicture("f3", 400))});
    WriteGraph(Entry("me", "Ada", 50, false, ServePicture("me")), friends);
    int done = 0;
    Load(done);
    world.RunFor(1.0f);  // both replies in, the slow picture still on its way
    EXPECT_EQ(manager->expectedPictures, 4);
    // Only an upper bound is checked, because how many of the quick pictures are in by now depends
    // on timing; f3's delay of 400 ms keeps the count below 4.
    EXPECT_LT(manager->resolvedPictures, 4);
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(StepUntil([&] { return done == 1; }));
    EXPECT_EQ(manager->resolvedPictures, 4);
    ASSERT_EQ(manager->get_Friends().size(), 3u);
    EXPECT_EQ(manager->get_Friends()[1].get_Name(), "Cy");
    EXPECT_EQ(manager->get_Friends()[1].get_Score(), 0);
    EXPECT_EQ(manager->get_DownloadedFriendIds(), (std::vector<std::string>{"f1", "f3"}));  // never the player's own
    ASSERT_TRUE(manager->GetPicture("me"));
    EXPECT_EQ(manager->GetPicture("f1")->rect().width, 128.0f);
    EXPECT_FALSE(manager->GetPicture("f2"));
    EXPECT_EQ(PictureRequests(), 3u);

    Load(done);
    ASSERT_TRUE(StepUntil([&] { return done == 2; }));
    // The request count staying at 3 shows that the second load reused the pictures, and the two
    // ids below that it listed no friend twice.
    EXPECT_EQ(PictureRequests(), 3u);
    EXPECT_EQ(manager->get_DownloadedFriendIds().size(), 2u);
}

TEST_F(FacebookManagerTest, ANewLoadWhileOneWaitsStopsItsWaitAndBothCompletionsRunOnceAtTheEnd) {
    LogIn();
    WriteGraph(Entry("me", "Ada", 50, true, ""), Json::array({Entry("f1", "Bea", 30, false, ServePicture("f1"))}));
    std::vector<std::string> order;
    manager->LoadFriends(Callback(manager.get(), [&] { order.push_back("start-up"); }));
    world.Step();  // its replies are in; its wait runs on
    // The second load takes over the waiting but must not drop the first one's callback, which
    // still runs, and runs first.
    manager->LoadFriends(Callback(manager.get(), [&] { order.push_back("popup"); }));
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
    // StepUntil stops as soon as two callbacks have run, so these extra seconds are what would
    // reveal a third.
    world.RunFor(2.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"start-up", "popup"}));
    EXPECT_TRUE(manager->friendsDone);
}

TEST_F(FacebookManagerTest, APictureThatFailsToDownloadSettlesWithoutASprite) {
    LogIn();
    // Neither entry is a silhouette, so both downloads are tried and get the 404 reply. A failure
    // has to count as resolved, or the load would never complete.
    WriteGraph(Entry("me", "Ada", 50, false, server.Url("/missing.png")),
               Json::array({Entry("f1", "Bea", 30, false, server.Url("/missing.png"))}));
    int done = 0;
    Load(done);
    ASSERT_TRUE(StepUntil([&] { return done == 1; }));
    EXPECT_FALSE(manager->GetPicture("me"));
    EXPECT_FALSE(manager->GetPicture("f1"));
    EXPECT_TRUE(world.Logged(engine::LogType::Warning, "the picture of f1 did not load"));
    EXPECT_FALSE(manager->GetRandomFriendPicture());  // asked for, never in
}

TEST_F(FacebookManagerTest, AnErrorReplyKeepsTheLoadWaitingAndTheNextLoadStartsOver) {
    LogIn();
    StandInSettings::Set(SocialKit::GraphSetting, "fail");
    WriteGraph(Entry("me", "Ada", 50, true, ""), Json::array());
    int done = 0;
    Load(done);
    world.RunFor(3.0f);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(manager->friendsDone);

    StandInSettings::Set(SocialKit::GraphSetting, std::nullopt);
    Load(done);
    ASSERT_TRUE(StepUntil([&] { return done == 2; }));  // the one wait calls both
}

TEST_F(FacebookManagerTest, TheRandomFriendPictureIsOneOfTheDownloadedFriendsWhileLoggedIn) {
    EXPECT_FALSE(manager->GetRandomFriendPicture());  // logged out
    LogIn();
    EXPECT_FALSE(manager->GetRandomFriendPicture());  // nothing downloaded
    WriteGraph(Entry("me", "Ada", 50, false, ServePicture("me")),
               Json::array({Entry("f1", "Bea", 30, false, ServePicture("f1")), Entry("f2", "Cy", 3, false, ServePicture("f2"))}));
    int done = 0;
    Load(done);
    ASSERT_TRUE(StepUntil([&] { return done == 1; }));
    std::set<const engine::Sprite*> seen;
    // With two friends drawn evenly, 40 draws miss one of them about once in 2^39 runs, so the
    // exact set can be compared. It also shows that the player's own picture is never drawn.
    for (int i = 0; i < 40; ++i) seen.insert(manager->GetRandomFriendPicture().get());
    EXPECT_EQ(seen, (std::set<const engine::Sprite*>{manager->GetPicture("f1").get(), manager->GetPicture("f2").get()}));
    SocialKit::Logout();
    EXPECT_FALSE(manager->GetRandomFriendPicture());
}

TEST_F(FacebookManagerTest, AReplyThatIsNoJsonReadsAsAnEmptyEntry) {
    LogIn();
    // The file itself is valid JSON; only the player's reply, a string of HTML, fails to parse.
    std::ofstream(dir / SocialKit::GraphFileName)
        << R"({"player": "<html>busy</html>", "player/friends": {"entries": []}})";
    int done = 0;
    Load(done);
    ASSERT_TRUE(StepUntil([&] { return done == 1; }));  // its picture, without an address, settles
    EXPECT_TRUE(world.Logged(engine::LogType::Warning, "the player's entry reply is no JSON"));
    EXPECT_EQ(manager->player.get_Id(), "");
    EXPECT_EQ(manager->expectedPictures, 1);
}

TEST_F(FacebookManagerTest, AddingACharacterPostsTheAllTimeTotalOnlyWhileLoggedInAndOnline) {
    PlayerProgress::set_KeptCharacters(7);
    PlayerProgress::AddCharacter(1);  // logged out
    LogIn();
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    PlayerProgress::AddCharacter(1);  // offline
    EXPECT_TRUE(PostedScores().empty());
    engine::Application::set_internetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    PlayerProgress::AddCharacter(2);
    // The argument of AddCharacter is a tier, not an amount: three calls add three characters, and
    // 7 + 3 = 10. The two added while logged out or offline were not posted then, but count in
    // this total.
    EXPECT_EQ(PostedScores(), std::vector<std::string>{"10"});  // three in this run, seven kept
    EXPECT_EQ(PlayerProgress::GetRunTierCount(2), 1);
}

}  // namespace
