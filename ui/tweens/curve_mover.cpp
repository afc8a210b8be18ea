/*
 * Moves a transform in and back according to a phase that Update reads each frame. Begin must run
 * first, since it records the point that PrepareStart leaves from and whose x StartReturn heads
 * back to. On arrival StartReturn is handed to the character crowd as a callback, and the mover
 * hovers until some call changes the phase. The way back ends by invoking onReturned and
 * deactivating the object.
 */
#include "ui/tweens/curve_mover.h"

#include "engine/time/time.h"
#include "foundation/number_util.h"
#include "gameplay/character_crowd.h"
#include "ui/tweens/frame_cycle.h"
#include "ui/tweens/tween_steps.h"

#include <cmath>

using engine::Vector3;

void CurveMover::Begin() {
    frameCount = static_cast<int>(frames.size());
    referencePoint = mover->position();
    // Without frames there is nothing to cycle.
    if (frameCount > 0)
        frameRoutine = StartCoroutine(tweens::CycleFrames(frameImage, frames, frameTime, frameCounter, frameCount));
}

void CurveMover::SetCallback(Callback arrived, Callback returned) {
    onArrived = std::move(arrived);
    onReturned = std::move(returned);
}

void CurveMover::PrepareStart() {
    startPoint = referencePoint;
    targetPoint = Vector3{0.0f, startPoint.y, 0.0f};
    delta = targetPoint - startPoint;
    t = 0.0f;
    phase = MovingIn;
}

void CurveMover::StartReturn() {
    revealObject->SetActive(false);
    startPoint = mover->position();
    backPoint = Vector3{referencePoint.x, startPoint.y, 0.0f};
    delta = backPoint - startPoint;
    t = 0.0f;
    phase = MovingBack;
}

void CurveMover::StartHovering() {
    t = 0.0f;
    phase = Hovering;
}

void CurveMover::Stop() {
    StopCoroutine(frameRoutine);
    phase = Stopped;
}

void CurveMover::Update() {
    t += engine::Time::deltaTime();
    switch (phase) {
        case MovingIn: {
            float u = t * speed;
            if (u <= 1.0f) {
                mover->set_position(startPoint + delta * pathCurve.Evaluate(u));
            } else {
                Arrive();
            }
            break;
        }
        case MovingBack: {
            float u = t * speed;
            if (u <= 1.0f) {
                // Doubling u reads the curve from 0 to 2 over the flight: at speed 0.5, one second
                // gives u = 0.5 and reads it at 1.
                mover->set_position(startPoint + delta * pathCurve.Evaluate(2.0f * u));
            } else {
                t = 0.0f;
                phase = Hovering;
                tweens::Invoke(onReturned);
                gameObject()->SetActive(false);
            }
            break;
        }
        case Hovering:
            // fmod repeats the curve every second, so t = 2.25 reads it at 0.25.
            mover->set_localPosition(mover->localPosition() +
                                     Vector3{0.0f, hoverCurve.Evaluate(std::fmod(t, 1.0f)) * hoverHeight, 0.0f});
            break;
        default: break;
    }
}

void CurveMover::Arrive() {
    t = 0.0f;
    // Hovering is set before the callback runs, so a phase change made inside onArrived is kept.
    phase = Hovering;
    tweens::Invoke(onArrived);
    revealObject->transform()->set_localScale(Vector3{1.0f, NumberUtil::LerpByAspect(0.7f, 1.0f), 0.0f});
    revealObject->SetActive(true);
    Vector3 hop = hopPoint->position() - Vector3{0.0f, HopDrop, 0.0f};
    CharacterCrowd::Instance->PlayHop(Callback(this, &CurveMover::StartReturn), hop);
}
