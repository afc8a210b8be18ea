/*
 * Checks two particle components: ParticleSystem, with its play, stop and clear control, and the
 * ParticleEmitter, steered by a flag and a count range. Tests fix lifetime and speed, emit or
 * play, step the World and then count the particles or copy them out to compare position, velocity
 * and remaining life. Ages and positions follow scaled game time, so the expected numbers come
 * from the steps taken. Where emission falls on a step boundary, the counts are checked as ranges.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/particle_system.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ParticlesTest : public ::testing::Test {
protected:
    // Playing on awake is off unless asked for, so stepping the world does not start emission
    // behind a test's back. A lifetime of 1 s and a speed of 2 are the base for the numbers below.
    Ref<ParticleSystem> MakeSystem(const char* name, bool playOnAwake = false) {
        auto go = GameObject::Create(name);
        auto ps = go->AddComponent<ParticleSystem>();
        ps->set_playOnAwake(playOnAwake);
        ps->set_startLifetime(1.0f);
        ps->set_startSpeed(2.0f);
        return ps;
    }
    engine::testing::World world;
};

TEST_F(ParticlesTest, EmittedParticlesMoveWithTheirVelocityAndDieAfterTheirLifetime) {
    auto ps = MakeSystem("burst");
    ps->set_startColor(Color::red());
    ps->set_startSize(0.5f);
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_FALSE(ps->isPlaying());  // emitting does not start playing

    // Taken before any step: the start velocities are needed later to work out where the particles
    // should be.
    std::vector<ParticleSystem::Particle> ps0;
    ASSERT_EQ(ps->GetParticles(ps0), 5);
    for (auto& p : ps0) {
        EXPECT_NEAR(p.velocity.magnitude(), 2.0f, 1e-4f);
        EXPECT_EQ(p.color, Color32(255, 0, 0, 255));
        EXPECT_FLOAT_EQ(p.size, 0.5f);
        EXPECT_EQ(p.position, Vector3::zero());
    }
    world.Steps(5, 0.1f);
    std::vector<ParticleSystem::Particle> now;
    ps->GetParticles(now);
    ASSERT_EQ(now.size(), 5u);
    // Five steps of 0.1 s from the origin put a particle at velocity x 0.5.
    EXPECT_NEAR((now[0].position - ps0[0].velocity * 0.5f).magnitude(), 0.0f, 1e-4f);
    // The lifetime field holds the time left, not the age: 1 - 0.5 s.
    EXPECT_NEAR(now[0].lifetime, 0.5f, 1e-4f);

    Time::set_timeScale(0.0f);  // scaled time: frozen
    world.Steps(10, 0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    Time::set_timeScale(1.0f);
    // 0.5 s of life is left, and six steps take 0.6 s.
    world.Steps(6, 0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, SetParticlesReplacesVelocitiesAndDropsTheDead) {
    auto ps = MakeSystem("fling");
    ps->Emit(3);
    // The buffer may be larger than the system; the return value tells how many entries were
    // filled, and only those are handed back.
    std::vector<ParticleSystem::Particle> parts(10);
    int n = ps->GetParticles(parts.data(), static_cast<int>(parts.size()));
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) parts[static_cast<size_t>(i)].velocity = Vector3(0, 10, 0);
    // A particle with no time left is dropped as it is set, so the count falls to 2 without a
    // step.
    parts[2].lifetime = 0.0f;
    ps->SetParticles(parts.data(), n);
    EXPECT_EQ(ps->particleCount(), 2);
    world.Step(0.1f);
    std::vector<ParticleSystem::Particle> now;
    ps->GetParticles(now);
    EXPECT_NEAR(now[0].position.y, 1.0f, 1e-4f);
}

TEST_F(ParticlesTest, PlayEmitsAtTheRateForTheDurationThenStopsWhenEmpty) {
    auto ps = MakeSystem("fountain");
    ps->set_loop(false);
    ps->set_duration(1.0f);
    ps->set_emissionRate(10.0f);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    world.Steps(10, 0.1f);
    // 10 a second for 1 s gives 10, with one either way for a birth or death right at the
    // boundary.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    world.Steps(5, 0.1f);  // no more emission; the first ones die
    EXPECT_LT(ps->particleCount(), 10);
    // Emission has ended, but the system counts as playing while particles are alive.
    EXPECT_TRUE(ps->isPlaying());
    // Reaches 2.5 s; the last particles, born by 1 s, are gone by about 2 s.
    world.Steps(10, 0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, PlayStopAndClearReachChildrenUnlessAskedNot) {
    auto parent = MakeSystem("parent");
    auto child = MakeSystem("child");
    // Parenting the transforms is what makes the child system follow the parent's calls.
    child->transform()->SetParent(parent->transform());
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // The parent is already playing, yet the call still reaches the child.
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    world.Steps(5, 0.1f);
    EXPECT_GT(child->particleCount(), 0);
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
    EXPECT_GT(child->particleCount(), 0);  // stopped: the live ones fly on
    EXPECT_TRUE(parent->IsAlive());
    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(ParticlesTest, PlayOnAwakeStartsOnActivationAndDeactivationClears) {
    auto ps = MakeSystem("ambient", true);
    world.Step(0.1f);
    EXPECT_TRUE(ps->isPlaying());
    world.Steps(5, 0.1f);
    EXPECT_GT(ps->particleCount(), 0);
    // Unlike Stop, deactivation also removes the live particles; activation then starts the system
    // anew.
    ps->gameObject()->SetActive(false);
    world.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject()->SetActive(true);
    world.Step(0.1f);
    EXPECT_TRUE(ps->isPlaying());

    auto quiet = MakeSystem("quiet", true);
    quiet->Stop();  // the game's own call wins over play-on-awake
    world.Step(0.1f);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(ParticlesTest, WorldSpaceParticlesStartAtTheTransformAndStayWhenItMoves) {
    auto ps = MakeSystem("trail");
    ps->set_simulationSpace(ParticleSystemSimulationSpace::World);
    // Without speed, a change of position could come just from the transform's move.
    ps->set_startSpeed(0.0f);
    ps->transform()->set_position({3, 4, 0});
    ps->Emit(1);
    ps->transform()->set_position({0, 0, 0});
    world.Step(0.1f);
    std::vector<ParticleSystem::Particle> now;
    ps->GetParticles(now);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].position, Vector3(3, 4, 0));
}

TEST_F(ParticlesTest, LegacyEmitterEmitsByItsFlagAndItsCountRange) {
    auto go = GameObject::Create("crowd");
    auto em = go->AddComponent<ParticleEmitter>();
    em->set_emit(false);
    // The range serves twice: as the size of one Emit() burst and as the rate per second while the
    // flag is on.
    em->set_minEmission(3);
    em->set_maxEmission(6);
    // Equal limits fix the life at 1 s, so 11 steps of 0.1 s outlast every particle.
    em->set_minEnergy(1);
    em->set_maxEnergy(1);
    em->set_worldVelocity({0, 1, 0});
    world.Steps(5, 0.1f);
    EXPECT_EQ(em->particleCount(), 0);
    // A direct call emits even with the flag off.
    em->Emit();
    EXPECT_GE(em->particleCount(), 3);
    EXPECT_LE(em->particleCount(), 6);
    world.Steps(11, 0.1f);
    EXPECT_EQ(em->particleCount(), 0);
    em->set_emit(true);
    world.Steps(10, 0.1f);  // 3 to 6 a second
    // The bounds are one wider than the range, since a particle may fall on either side of the
    // measured second.
    EXPECT_GE(em->particleCount(), 2);
    EXPECT_LE(em->particleCount(), 7);
    em->set_emit(false);
    world.Steps(11, 0.1f);
    EXPECT_EQ(em->particleCount(), 0);
}

}  // namespace
