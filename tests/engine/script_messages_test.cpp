// Calls by name: method tables, SendMessage, BroadcastMessage, Invoke and native messages.
#include "engine/script/mono_behaviour.h"
#include "engine/script/native_message.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Calls script methods by name through several routes and checks who receives them, with which
// argument and in which frame. Receiver and Special register their methods in tables, and each
// method notes its call in this shared vector, which the fixture clears before every test.
// SendMessage, BroadcastMessage and persistent calls act inside the call itself, whereas Invoke
// and native messages are held until a later world.Step. Errors and unknown names are checked
// through the world's log.
std::vector<std::string> got;

class Receiver : public MonoBehaviour {
    BW_OBJECT(Receiver, MonoBehaviour)
public:
    // Links each name to a member function, which is what the calls by string look up. A method
    // added to the class also needs an entry here to be found by name.
    static void Methods(MethodTable<Receiver>& t) {
        t.Add("Ping", &Receiver::Ping);
        t.Add("SetText", &Receiver::SetText);
        t.Add("SetLevel", &Receiver::SetLevel);
        t.Add("SetSpeed", &Receiver::SetSpeed);
        t.Add("PointAt", &Receiver::PointAt);
        t.Add("Show", &Receiver::Show);
        t.Add("Fail", &Receiver::Fail);
    }
    // Notes the object's name and the frame number, so one entry tells both who was called and
    // when. A call before the first frame ends in @0.
    void Ping() { got.push_back(name() + ".Ping@" + std::to_string(Time::frameCount())); }
    void SetText(const std::string& text) { got.push_back("text " + text); }
    void SetLevel(int level) { got.push_back("level " + std::to_string(level)); }
    void SetSpeed(float speed) { got.push_back("speed " + std::to_string(speed)); }
    void PointAt(Ref<Receiver> other) { got.push_back("point " + (other ? other->name() : std::string("null"))); }
    // The table entry points to a virtual member, so a call by name on a Special reaches the
    // override without an entry of its own.
    virtual void Show() { got.push_back("Receiver.Show"); }
    void Fail() { throw InvalidOperationError("broken"); }
};

// Inherits every entry; overrides Show virtually and adds its own.
class Special : public Receiver {
    BW_OBJECT(Special, Receiver)
public:
    static void Methods(MethodTable<Special>& t) { t.Add("Extra", &Special::Extra); }
    void Show() override { got.push_back("Special.Show"); }
    void Extra() { got.push_back("Extra"); }
};

class Messages : public ::testing::Test {
protected:
    void SetUp() override { got.clear(); }
    engine::testing::World world;
};

TEST_F(Messages, TableEntriesAreInheritedAndOverridden) {
    EXPECT_NE(Special::StaticClass().FindMethod("Ping"), nullptr);
    EXPECT_NE(Special::StaticClass().FindMethod("Extra"), nullptr);
    // Inheritance goes one way: an entry added by the derived class must not show up in the base
    // table.
    EXPECT_EQ(Receiver::StaticClass().FindMethod("Extra"), nullptr);
    auto go = GameObject::Create("A");
    go->AddComponent<Special>();
    go->SendMessage("Show");
    go->SendMessage("Extra");
    EXPECT_EQ(got, (std::vector<std::string>{"Special.Show", "Extra"}));
}

TEST_F(Messages, SendMessageReachesEveryComponentWithTheMethodWithEachArgumentKind) {
    auto go = GameObject::Create("A");
    go->AddComponent<Receiver>();
    // With two receivers on one object, each message has to leave two equal entries in a row.
    go->AddComponent<Receiver>();
    go->SendMessage("SetText", "hello");
    go->SendMessage("SetLevel", 3);
    go->SendMessage("SetSpeed", 2);  // an int reaches a float parameter
    auto target = GameObject::Create("Target")->AddComponent<Receiver>();
    go->SendMessage("PointAt", target);
    go->SendMessage("PointAt");  // an object parameter without argument gets null
    EXPECT_EQ(got, (std::vector<std::string>{"text hello", "text hello", "level 3", "level 3", "speed 2.000000",
                                             "speed 2.000000", "point Target", "point Target", "point null",
                                             "point null"}));
}

TEST_F(Messages, MissingReceiverAndWrongArgumentAreLogged) {
    auto go = GameObject::Create("A");
    go->AddComponent<Receiver>();
    go->SendMessage("Nobody", SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(world.CountLogs(LogType::Error), 0);
    go->SendMessage("Nobody");
    EXPECT_TRUE(world.Logged(LogType::Error, "Nobody"));
    world.ClearLog();
    // Text is not turned into an int parameter. The method isn't entered, and got stays empty.
    go->SendMessage("SetLevel", "three");
    EXPECT_TRUE(world.Logged(LogType::Error, "ArgumentError"));
    EXPECT_TRUE(got.empty());
}

TEST_F(Messages, InactiveObjectsGetNoMessagesAndBroadcastReachesActiveDescendants) {
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(root->transform());
    root->AddComponent<Receiver>();
    a->AddComponent<Receiver>();
    b->AddComponent<Receiver>();
    b->SetActive(false);
    // Reaches the root itself and then its active child. Inactive b is passed over, and a direct
    // message to it further down has no effect either.
    root->BroadcastMessage("Ping");
    EXPECT_EQ(got, (std::vector<std::string>{"Root.Ping@0", "A.Ping@0"}));
    got.clear();
    b->SendMessage("Ping");
    EXPECT_TRUE(got.empty());
}

TEST_F(Messages, ErrorInOneReceiverDoesNotStopTheNext) {
    auto go = GameObject::Create("A");
    go->AddComponent<Receiver>();
    go->AddComponent<Receiver>();
    go->SendMessage("Fail");
    // One error for each receiver shows that the second was still called after the first had
    // thrown.
    EXPECT_EQ(world.CountLogs(LogType::Error), 2);
    EXPECT_TRUE(world.Logged(LogType::Error, "InvalidOperationError: broken (in Receiver.Fail of 'A')"));
}

TEST_F(Messages, InvokeRunsAfterItsDelayInScaledTime) {
    auto r = GameObject::Create("A")->AddComponent<Receiver>();
    r->Invoke("Ping", 0.0f);
    EXPECT_TRUE(got.empty());  // never inside the call
    world.Step(0.1f);
    // Even a delay of zero waits for the next frame, here number 1.
    EXPECT_EQ(got, (std::vector<std::string>{"A.Ping@1"}));
    got.clear();
    r->Invoke("Ping", 0.5f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    // These are frames 2 to 5 and bring the elapsed time to about 0.4. The fifth step reaches 0.5
    // in frame 6.
    world.Steps(4, 0.1f);
    EXPECT_TRUE(got.empty());
    world.Step(0.1f);
    EXPECT_EQ(got, (std::vector<std::string>{"A.Ping@6"}));
    // Without a name it asks about any pending call, and a single Invoke is forgotten once it has
    // run.
    EXPECT_FALSE(r->IsInvoking());
}

TEST_F(Messages, InvokeRepeatingFiresAtDelayThenEveryPeriodUntilCancelled) {
    auto r = GameObject::Create("A")->AddComponent<Receiver>();
    r->InvokeRepeating("Ping", 0.0f, 0.25f);
    world.Steps(12, 0.1f);
    // Fires when the float sum of the frames reaches 0, 0.25, 0.5, 0.75, 1.0.
    std::vector<std::string> want;
    // Added up in float like the frame times, because a due time computed exactly could land in a
    // neighbouring frame.
    float sum = 0.0f, next = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        sum += 0.1f;
        if (sum >= next) {
            want.push_back("A.Ping@" + std::to_string(frame));
            // The next due time is counted from the previous due time, not from the frame that
            // fired. The call due at 0.25 fires in frame 3 at about 0.3, yet the next one is due
            // at 0.5 and not at 0.55.
            next += 0.25f;
        }
    }
    EXPECT_EQ(got, want);
    r->CancelInvoke("Ping");
    got.clear();
    // Half a second would cover two more periods, so silence means the repetition is really gone.
    world.Steps(5, 0.1f);
    EXPECT_TRUE(got.empty());
}

TEST_F(Messages, InvokeRunsOnInactiveObjectsAndEndsWithTheComponent) {
    auto go = GameObject::Create("A");
    auto r = go->AddComponent<Receiver>();
    r->Invoke("Ping", 0.1f);
    go->SetActive(false);
    // The delay runs out while the object is inactive, and the call is still made. Deactivation
    // ends coroutines but not invokes.
    world.Step(0.1f);
    EXPECT_EQ(got.size(), 1u);
    r->InvokeRepeating("Ping", 0.0f, 0.1f);
    Object::Destroy(go);
    // Only the first of these frames still has the component. Without the destruction the
    // repetition would have gone on in the others.
    world.Steps(3, 0.1f);
    EXPECT_EQ(got.size(), 2u);  // the frame of the Destroy call still ran it
}

TEST_F(Messages, InvokeOfUnknownMethodIsLogged) {
    auto r = GameObject::Create("A")->AddComponent<Receiver>();
    r->Invoke("Missing", 0.0f);
    // The name is looked up when Invoke is called, so the error appears before any frame and
    // nothing is left pending.
    EXPECT_TRUE(world.Logged(LogType::Error, "Missing"));
    EXPECT_FALSE(r->IsInvoking());
}

TEST_F(Messages, NativeMessagesArriveNextFrameInOrderFromAnyThread) {
    auto go = GameObject::Create("~Bridge");
    go->AddComponent<Receiver>();
    go->SetActive(false);  // delivery looks up live objects, active or not
    SendNativeMessage("~Bridge", "SetText", "one");
    // Joining here fixes the order: the message from the other thread is queued before the third
    // is sent.
    std::thread([] { BwSendNativeMessage("~Bridge", "SetText", "two"); }).join();
    BwSendNativeMessage("~Bridge", "SetText", nullptr);
    // Sending only queues the text, even from the main thread. Delivery is left to the next frame.
    EXPECT_TRUE(got.empty());
    world.Step();
    // The null text of the third message arrives as an empty string, so the entry ends right after
    // the space.
    EXPECT_EQ(got, (std::vector<std::string>{"text one", "text two", "text "}));
}

TEST_F(Messages, NativeMessageToUnknownObjectOrMethodIsDroppedWithAWarning) {
    GameObject::Create("~Bridge")->AddComponent<Receiver>();
    SendNativeMessage("~Nobody", "SetText", "x");
    SendNativeMessage("~Bridge", "NoSuchMethod", "x");
    SendNativeMessage("~bridge", "SetText", "x");  // names match exactly
    world.Step();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(world.CountLogs(LogType::Warning), 3);
    world.Step();
    // An undeliverable message is dropped after its one warning and not tried again, so the second
    // frame adds none.
    EXPECT_EQ(world.CountLogs(LogType::Warning), 3);
}

}  // namespace

#include "engine/core/scene.h"
#include "engine/script/persistent_call.h"

namespace {

TEST_F(Messages, PersistentCallsResolveByNameAndFollowCopies) {
    auto go = GameObject::Create("Panel");
    auto r = go->AddComponent<Receiver>();
    go->AddComponent<Receiver>();
    // Aimed at one component, so only the first receiver gets the stored 4. The call below aims at
    // the object and reaches both receivers, with the text supplied at Invoke.
    PersistentCall one(Ref<Component>(r), "SetLevel", 4);
    PersistentCall all(go, "SetText");
    EXPECT_TRUE(one.Invoke());
    EXPECT_TRUE(all.Invoke("dynamic"));
    EXPECT_EQ(got, (std::vector<std::string>{"level 4", "text dynamic", "text dynamic"}));

    // A call held by a component of the tree points at the copy after Instantiate.
    class Holder : public MonoBehaviour {
        BW_OBJECT(Holder, MonoBehaviour)
    public:
        PersistentCall onClick;
    };
    auto h = go->AddComponent<Holder>();
    h->onClick = PersistentCall(Ref<Component>(r), "Ping");
    // Instantiating the component copies the whole object, receivers included. The name in the
    // entry below shows that the copied call was redirected to the clone's receiver and no longer
    // points to the one in Panel.
    auto copy = Object::Instantiate(h);
    got.clear();
    copy->onClick.Invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"Panel(Clone).Ping@0"}));

    PersistentCall missing(Ref<Component>(r), "Nope");
    // An unknown method shows up at Invoke as a false result together with a logged error.
    EXPECT_FALSE(missing.Invoke());
    EXPECT_TRUE(world.Logged(LogType::Error, "Nope"));
    Object::DestroyImmediate(go);
    // The call doesn't keep its target alive. Once the object is destroyed, Invoke returns false.
    EXPECT_FALSE(one.Invoke());
}

}  // namespace
