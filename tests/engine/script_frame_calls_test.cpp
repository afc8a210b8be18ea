// Which scripts the frame's Update, LateUpdate and OnGUI reach, and in what order, when
// classes define some or none of them and scripts are enabled, disabled, deactivated,
// destroyed or added by a script's Update in the middle of the frame.
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Runs one frame in which a script's Update changes the set of scripts, and compares every
// recorded call with a written list. Small classes that override different frame methods all write
// to this shared vector through Noted::Say. Each case builds a new world, runs a first frame,
// applies an optional change, clears the list and then lets X carry out the deed in the second
// frame. X is created in the middle, so a deed can hit scripts whose Update has already run in
// this frame and scripts whose turn is still to come.
std::vector<std::string> calls;

// Notes the calls that are not the frame's; defines none of Update, LateUpdate and OnGUI.
class Noted : public MonoBehaviour {
    BW_OBJECT(Noted, MonoBehaviour)
public:
    // Entries carry the object's name, not the class, so one-letter object names give entries such
    // as A.Update.
    void Say(const char* what) const { calls.push_back(owner()->name() + "." + what); }
    void OnEnable() override { Say("OnEnable"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

// Has enable, disable and destroy callbacks but no frame method, so it may appear in a list only
// when its state changes.
class None : public Noted {
    BW_OBJECT(None, Noted)
};
class UpdateOnly : public Noted {
    BW_OBJECT(UpdateOnly, Noted)
public:
    void Update() override { Say("Update"); }
};
class LateOnly : public Noted {
    BW_OBJECT(LateOnly, Noted)
public:
    void LateUpdate() override { Say("LateUpdate"); }
};
class GuiOnly : public Noted {
    BW_OBJECT(GuiOnly, Noted)
public:
    void OnGUI() override { Say("OnGUI"); }
};
class All : public Noted {
    BW_OBJECT(All, Noted)
public:
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnGUI() override { Say("OnGUI"); }
};
// Updates through its base and adds LateUpdate.
class Derived : public UpdateOnly {
    BW_OBJECT(Derived, UpdateOnly)
public:
    void LateUpdate() override { Say("LateUpdate"); }
};
// Does the case's deed in its Update, once.
class Actor : public Noted {
    BW_OBJECT(Actor, Noted)
public:
    // Empty until the test sets it, so X just records its Update in the first frame.
    std::function<void()> deed;
    void Update() override {
        Say("Update");
        // The function is moved to a local before the call because the deed may destroy this very
        // script, and a member would then be destroyed while it runs.
        if (auto d = std::move(deed)) d();
    }
};

// The scripts are created in the order A, B, C, X, D, E, F, which is not the order of these
// fields. A, B and C are the earlier ones for a deed, D, E and F the later ones.
struct Scene {
    Ref<Noted> a, b, c, d, e, f;
    Ref<Actor> x;
};

template <class T>
Ref<Noted> Add(const char* name) {
    // Goes through the raw pointer to give each class the same reference type, which lets them
    // share the fields of Scene.
    return Ref<Noted>(GameObject::Create(name)->AddComponent<T>().get());
}

using Calls = std::vector<std::string>;

TEST(ScriptFrameCalls, ReachOnlyTheScriptsThatDefineThemInCreationOrder) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> before;  // between the first frame and the one looked at
        std::function<void(Scene&)> deed;    // X's Update in the frame looked at
        Calls expected;
    };
    // In the first case B is missing because it defines no frame method, and D updates through its
    // base class. Position decides what a change does to the current frame. D enabled by X still
    // gets its Update, while A enabled by X has missed its turn and joins at LateUpdate. Destroy
    // leaves D running until after OnGUI, whereas DestroyImmediate takes it out on the spot. The
    // added N gets only OnEnable in this frame.
    const Case cases[] = {
        {"nothing happens", {}, {},
         {"A.Update", "C.Update", "X.Update", "D.Update", "A.LateUpdate", "D.LateUpdate", "E.LateUpdate", "A.OnGUI",
          "F.OnGUI"}},
        {"a later script is disabled", {}, [](Scene& s) { s.d->set_enabled(false); },
         {"A.Update", "C.Update", "X.Update", "D.OnDisable", "A.LateUpdate", "E.LateUpdate", "A.OnGUI", "F.OnGUI"}},
        {"an earlier script is disabled", {}, [](Scene& s) { s.a->set_enabled(false); },
         {"A.Update", "C.Update", "X.Update", "A.OnDisable", "D.Update", "D.LateUpdate", "E.LateUpdate", "F.OnGUI"}},
        {"a later script is enabled", [](Scene& s) { s.d->set_enabled(false); },
         [](Scene& s) { s.d->set_enabled(true); },
         {"A.Update", "C.Update", "X.Update", "D.OnEnable", "D.Update", "A.LateUpdate", "D.LateUpdate", "E.LateUpdate",
          "A.OnGUI", "F.OnGUI"}},
        {"an earlier script is enabled", [](Scene& s) { s.a->set_enabled(false); },
         [](Scene& s) { s.a->set_enabled(true); },
         {"C.Update", "X.Update", "A.OnEnable", "D.Update", "A.LateUpdate", "D.LateUpdate", "E.LateUpdate", "A.OnGUI",
          "F.OnGUI"}},
        {"a script that defines nothing is disabled and enabled", {},
         [](Scene& s) {
             // Off and on again within one Update: the only trace may be B's own two callbacks,
             // with the calls of the other scripts unchanged.
             s.b->set_enabled(false);
             s.b->set_enabled(true);
         },
         {"A.Update", "C.Update", "X.Update", "B.OnDisable", "B.OnEnable", "D.Update", "A.LateUpdate", "D.LateUpdate",
          "E.LateUpdate", "A.OnGUI", "F.OnGUI"}},
        {"a later object is deactivated", {}, [](Scene& s) { s.d->owner()->SetActive(false); },
         {"A.Update", "C.Update", "X.Update", "D.OnDisable", "A.LateUpdate", "E.LateUpdate", "A.OnGUI", "F.OnGUI"}},
        {"a later object is activated", [](Scene& s) { s.e->owner()->SetActive(false); },
         [](Scene& s) { s.e->owner()->SetActive(true); },
         {"A.Update", "C.Update", "X.Update", "E.OnEnable", "D.Update", "A.LateUpdate", "D.LateUpdate", "E.LateUpdate",
          "A.OnGUI", "F.OnGUI"}},
        {"a later script is destroyed (at the frame's end)", {}, [](Scene& s) { Object::Destroy(s.d); },
         {"A.Update", "C.Update", "X.Update", "D.Update", "A.LateUpdate", "D.LateUpdate", "E.LateUpdate", "A.OnGUI",
          "F.OnGUI", "D.OnDisable", "D.OnDestroy"}},
        {"a later script is destroyed at once", {}, [](Scene& s) { Object::DestroyImmediate(s.d); },
         {"A.Update", "C.Update", "X.Update", "D.OnDisable", "D.OnDestroy", "A.LateUpdate", "E.LateUpdate", "A.OnGUI",
          "F.OnGUI"}},
        {"an earlier object is destroyed at once", {}, [](Scene& s) { Object::DestroyImmediate(Ref<Object>(s.a->owner())); },
         {"A.Update", "C.Update", "X.Update", "A.OnDisable", "A.OnDestroy", "D.Update", "D.LateUpdate", "E.LateUpdate",
          "F.OnGUI"}},
        {"the actor destroys itself at once", {}, [](Scene& s) { Object::DestroyImmediate(s.x); },
         {"A.Update", "C.Update", "X.Update", "X.OnDisable", "X.OnDestroy", "D.Update", "A.LateUpdate", "D.LateUpdate",
          "E.LateUpdate", "A.OnGUI", "F.OnGUI"}},
        {"a script is added (it starts next frame)", {}, [](Scene&) { Add<All>("N"); },
         {"A.Update", "C.Update", "X.Update", "N.OnEnable", "D.Update", "A.LateUpdate", "D.LateUpdate", "E.LateUpdate",
          "A.OnGUI", "F.OnGUI"}},
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        calls.clear();
        Scene s;
        s.a = Add<All>("A");
        s.b = Add<None>("B");
        s.c = Add<UpdateOnly>("C");
        // Add returns the base type. The downcast holds because the object was created as an Actor
        // on this same line.
        s.x = Ref<Actor>(static_cast<Actor*>(Add<Actor>("X").get()));
        s.d = Add<Derived>("D");
        s.e = Add<LateOnly>("E");
        s.f = Add<GuiOnly>("F");
        // Gets the scripts past their first frame, so the frame compared below is one in which
        // they are already running.
        world.Step();
        if (c.before) c.before(s);
        // Drops the entries of the setup, the first frame and the preparation, such as the
        // D.OnDisable caused by disabling D beforehand.
        calls.clear();
        // Set only now so that it runs in the second frame. The lambda refers to the case and the
        // scene, and both outlive the step.
        if (c.deed) s.x->deed = [&] { c.deed(s); };
        world.Step();
        // The whole list is compared, so a call that is missing, extra or out of order fails the
        // case.
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

}  // namespace
