// CurveMover: the flying view of the level reload. It flies in along a path curve to the
// middle of the screen, hovers while the characters hop toward it, flies back along the
// curve's second half and deactivates itself; meanwhile its image cycles through its frames.
//
// Phases: 1 moving in, 0 hovering, -1 moving back, -2 stopped. Each movement takes 1 / speed
// seconds of game time (two seconds with the default speed).
#pragma once

#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "foundation/callbacks.h"

#include <memory>
#include <vector>

class CurveMover : public engine::MonoBehaviour {
    BW_OBJECT(CurveMover, engine::MonoBehaviour)
public:
    static constexpr int MovingIn = 1;
    static constexpr int Hovering = 0;
    static constexpr int MovingBack = -1;
    static constexpr int Stopped = -2;
    // The characters hop to the hop point lowered by this much.
    static constexpr float HopDrop = 1.5f;

    engine::Ref<engine::Transform> mover;
    // Shown (and sized for the screen's shape) when the mover arrives; hidden when it leaves.
    engine::Ref<engine::GameObject> revealObject;
    engine::AnimationCurve hoverCurve;
    engine::AnimationCurve pathCurve;
    engine::Ref<engine::Image> frameImage;
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    engine::Ref<engine::Transform> hopPoint;
    Callback onArrived;
    Callback onReturned;
    int phase = Hovering;
    engine::Vector3 referencePoint{};
    int frameCounter = 0;
    engine::CoroutineHandle frameRoutine;
    engine::Vector3 startPoint{};
    engine::Vector3 targetPoint{};
    engine::Vector3 backPoint{};
    engine::Vector3 delta{};
    // Seconds in the current phase.
    float t = 0.0f;
    float hoverHeight = 1.0f;
    // Path progress per second.
    float speed = 0.5f;
    int frameCount = 0;
    float frameTime = 0.08f;

    CurveMover() = default;
    CurveMover(const CurveMover& other)
        : MonoBehaviour(other), mover(other.mover), revealObject(other.revealObject), hoverCurve(other.hoverCurve),
          pathCurve(other.pathCurve), frameImage(other.frameImage), frames(other.frames), hopPoint(other.hopPoint),
          hoverHeight(other.hoverHeight), speed(other.speed), frameTime(other.frameTime) {}

    // Remembers where the mover stands and starts cycling the frames (none without frames).
    void Begin();
    void SetCallback(Callback arrived, Callback returned);
    // Moving in: from the remembered point to (0, its height, 0).
    void PrepareStart();
    // Moving back: hides the reveal object and flies from where the mover is to
    // (the remembered x, the height it started from, 0).
    void StartReturn();
    void StartHovering();
    // Stops the frames and the movement.
    void Stop();

    void Update() override;

private:
    void Arrive();
};
