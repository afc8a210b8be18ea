/*
 * Runs DevFileBrowser against a real directory tree in a scratch data folder and checks its
 * current path, its two listings and what it draws. Navigation goes through clicks, typed text or
 * direct OpenDirectory calls. A successful open replaces the listings, while a refused or failed
 * one keeps them, logs the reason and disables the browser. Because a failure closes the browser,
 * tests that try several bad paths enable it again before each.
 */
#include "devtools_fixture.h"

#include "devtools/dev_file_browser.h"
#include "foundation/file_store.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::GUIControlKind;
using Paths = std::vector<std::string>;

// Writes one byte so that the file exists. The parent directory must be there already, since a
// stream that fails to open reports nothing here.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// The data folder: store/ (where the browser opens) with two directories, three files and a
// link to a directory outside the data folder.
class DevFileBrowserTest : public bwtest::DevtoolsTest {
protected:
    void SetUp() override {
        // Has to come first, because it points the persistent data path at this test's scratch
        // folder.
        DevtoolsTest::SetUp();
        store = fs::path(FileStore::GetFolderPath()).parent_path();
        fs::create_directories(store / "beta");
        fs::create_directories(store / "alpha");
        Touch(store / "alpha" / "song.seg");
        Touch(store / "c");
        Touch(store / "a.txt");
        Touch(store / "b.bin");
        Touch(outside_ / "secret");
        fs::create_directory_symlink(outside_.path(), store / "outside");
        // Added last, so that the tree is complete when the browser first lists it.
        browser = consoleObject->AddComponent<DevFileBrowser>();
    }
    Paths In(const fs::path& dir, std::initializer_list<const char*> names) const {
        Paths out;
        // Only the directory is resolved, not the entry name. Resolving the whole path would turn
        // store/outside into the link's target, whereas the browser lists the link under its own
        // name.
        for (const char* n : names) out.push_back((fs::canonical(dir) / n).string());
        return out;
    }
    std::string Canonical(const fs::path& p) const { return fs::canonical(p).string(); }

    bwtest::ScratchDir outside_;
    fs::path store;
    engine::Ref<DevFileBrowser> browser;
};

TEST_F(DevFileBrowserTest, OpensTheStoreFolderWithDirectoriesThenFilesByName) {
    EXPECT_EQ(browser->get_CurrentPath(), Canonical(store));
    EXPECT_EQ(browser->get_Directories(), In(store, {"alpha", "beta", "outside"}));
    EXPECT_EQ(browser->get_Files(), In(store, {"a.txt", "b.bin", "c"}));

    world.Step();
    const char* order[] = {"[ alpha ]", "[ beta ]", "[ outside ]", "[ a.txt ]", "[ b.bin ]", "[ c ]"};
    // Starts above the screen, so each label must lie strictly below the one before it. That
    // proves the directories come before the files as well as the order within each group.
    float lastY = -1.0f;
    for (const char* label : order) {
        SCOPED_TRACE(label);
        const engine::GUIDrawCommand* c = Drawn(label);
        ASSERT_NE(c, nullptr);
        EXPECT_GT(c->rect.y, lastY);
        lastY = c->rect.y;
    }
    EXPECT_EQ(Drawn("[ alpha ]")->kind, GUIControlKind::Button);
    EXPECT_EQ(Drawn("[ a.txt ]")->kind, GUIControlKind::Label);
    // A tenth of the screen height, 113.6 units on the 1136-unit screen.
    EXPECT_FLOAT_EQ(Drawn("[ alpha ]")->rect.height, kHeight * 0.1f);
    EXPECT_EQ(engine::GUIDrawList::FindField()->text, Canonical(store));
}

TEST_F(DevFileBrowserTest, DirectoryButtonsAndUpWalkTheTreeButNotAboveTheDataFolder) {
    world.Step();
    Click("[ alpha ]");
    EXPECT_EQ(browser->get_CurrentPath(), Canonical(store / "alpha"));
    EXPECT_EQ(browser->get_Files(), In(store / "alpha", {"song.seg"}));
    EXPECT_TRUE(browser->get_Directories().empty());

    Click(DevFileBrowser::UpText);
    EXPECT_EQ(browser->get_CurrentPath(), Canonical(store));
    Click(DevFileBrowser::UpText);
    EXPECT_EQ(browser->get_CurrentPath(), Canonical(data_.path()));
    EXPECT_EQ(browser->get_Directories(), In(data_.path(), {"store"}));
    // Up at the data folder changes nothing and leaves the browser open, unlike
    // OpenDirectory(".."), which is refused and closes it.
    Click(DevFileBrowser::UpText);
    EXPECT_EQ(browser->get_CurrentPath(), Canonical(data_.path()));
    EXPECT_TRUE(browser->enabled());
}

TEST_F(DevFileBrowserTest, ATypedPathBecomesCurrentAndOpensWithGo) {
    world.Step();
    // The click gives the field focus, so the typed text is added to the path already in it.
    engine::Vector2 p = engine::GUIDrawList::InputPoint(*engine::GUIDrawList::FindField());
    engine::InputFeed::MouseDown(0, p);
    engine::InputFeed::MouseUp(0, p);
    world.Steps(2);
    engine::InputFeed::TypeText("/alpha");
    world.Step();
    // The path follows the typing at once, but the files are still those of the store folder until
    // Go is pressed.
    EXPECT_EQ(browser->get_CurrentPath(), Canonical(store) + "/alpha");
    EXPECT_EQ(browser->get_Files(), In(store, {"a.txt", "b.bin", "c"}));
    Click(DevFileBrowser::GoText);
    EXPECT_EQ(browser->get_Files(), In(store / "alpha", {"song.seg"}));
}

TEST_F(DevFileBrowserTest, PathsOutsideTheDataFolderAreRefusedLoggedAndCloseTheBrowser) {
    struct Case {
        std::string path;
    };
    const std::string link = (store / "outside").string();
    // Relative paths start at the data folder, so "store/../.." ends one level above it. The last
    // two lie inside the folder by spelling and leave it only once the link is resolved.
    const Case cases[] = {{"/"}, {".."}, {"store/../.."}, {outside_.path().string()}, {link}, {"store/outside/secret"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        browser->set_enabled(true);
        // The console is switched off and hidden first, so finding it enabled and visible
        // afterwards shows that the refusal brought it back.
        console->set_enabled(false);
        DevConsole::set_Visible(false);
        const Paths directories = browser->get_Directories(), files = browser->get_Files();
        EXPECT_FALSE(browser->OpenDirectory(c.path));
        EXPECT_NE(LastLogLine().find("Refused '" + c.path + "'"), std::string::npos) << LastLogLine();
        EXPECT_FALSE(browser->enabled());
        EXPECT_TRUE(console->enabled());
        EXPECT_TRUE(DevConsole::get_Visible());
        EXPECT_EQ(browser->get_Directories(), directories);
        EXPECT_EQ(browser->get_Files(), files);
        EXPECT_EQ(browser->get_CurrentPath(), Canonical(store));
    }
    // The link's own button is refused the same way.
    browser->set_enabled(true);
    world.Step();
    Click("[ outside ]");
    EXPECT_FALSE(browser->enabled());
    EXPECT_NE(LastLogLine().find("Refused"), std::string::npos);
}

TEST_F(DevFileBrowserTest, MissingPathsFilesAndUnreadableDirectoriesAreFailedListings) {
    fs::create_directories(store / "locked");
    // Without read permission the directory exists but can't be listed, which is a different
    // failure from a missing path.
    fs::permissions(store / "locked", fs::perms::none);
    struct Case {
        std::string path;
        const char* why;
    };
    std::vector<Case> cases = {{"store/missing", "no such directory"}, {"store/a.txt", "not a directory"}};
    // The first letter is left out so that the match doesn't depend on its case.
    if (geteuid() != 0) cases.push_back({"store/locked", "ermission denied"});  // root reads anything
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        browser->set_enabled(true);
        const Paths files = browser->get_Files();
        EXPECT_FALSE(browser->OpenDirectory(c.path));
        EXPECT_NE(LastLogLine().find("'" + c.path + "'"), std::string::npos) << LastLogLine();
        EXPECT_NE(LastLogLine().find(c.why), std::string::npos) << LastLogLine();
        EXPECT_FALSE(browser->enabled());
        EXPECT_EQ(browser->get_Files(), files);
    }
    // Gives the permissions back so that the directory can be read again when the scratch folder
    // is cleared.
    fs::permissions(store / "locked", fs::perms::owner_all);
}

TEST_F(DevFileBrowserTest, NamesThatAreNotUtf8ShowReplacementCharacters) {
    // Neither 0xFF nor 0xFE can occur in UTF-8, and each bad byte becomes one U+FFFD, written EF
    // BF BD. Two bytes therefore give two replacement characters in the label.
    Touch(store / "beta" / "\xff\xfe.txt");
    ASSERT_TRUE(browser->OpenDirectory("store/beta"));
    ASSERT_EQ(browser->get_Files().size(), 1u);
    EXPECT_EQ(DevFileBrowser::EntryLabel(browser->get_Files()[0]), "[ \xEF\xBF\xBD\xEF\xBF\xBD.txt ]");
    world.Step();
    EXPECT_NE(Drawn("[ \xEF\xBF\xBD\xEF\xBF\xBD.txt ]"), nullptr);
}

TEST_F(DevFileBrowserTest, TheScreenBlockerIsOnWhileOpenAndOffOnceClosed) {
    engine::Ref<engine::BoxCollider2D> blocker = browser->get_InputBlocker();
    ASSERT_TRUE(blocker);
    EXPECT_TRUE(blocker->isTrigger());
    EXPECT_EQ(blocker->size(), engine::Vector2(kWidth, kHeight));
    // The point query finds the blocker while the browser is open. Closing must disable the
    // collider, or it would go on answering for this point.
    EXPECT_EQ(engine::Physics2D::OverlapPoint(engine::Vector2(0, 0)), blocker);
    world.Step();
    Click("Close");
    EXPECT_FALSE(browser->enabled());
    EXPECT_FALSE(blocker->enabled());
    EXPECT_FALSE(engine::Physics2D::OverlapPoint(engine::Vector2(0, 0)));
    EXPECT_EQ(Drawn("[ alpha ]"), nullptr);
}

TEST_F(DevFileBrowserTest, WithoutAStoreFolderTheFilesCommandComesBackToTheConsoleWithTheReason) {
    // Removes the link itself and not the directory it points to. The browser is then disabled so
    // that the command has to open it afresh and fail on the missing folder.
    fs::remove_all(store);
    browser->set_enabled(false);
    DevConsole::set_Visible(true);
    Send("files");
    EXPECT_FALSE(browser->enabled());
    EXPECT_FALSE(browser->get_InputBlocker()->enabled());
    EXPECT_TRUE(DevConsole::get_Visible());
    EXPECT_NE(LastLogLine().find("no such directory"), std::string::npos);
}

}  // namespace
