/*
 * Finds the usable cameras of the scene and converts points between world, viewport and screen
 * space, with matching matrices for drawing. Each camera joins a shared tracked list when built
 * and leaves it when destroyed; the static lookups filter that list on each call. World points
 * pass through a Projection to the viewport and then to pixels, while the way back goes through
 * ViewportToLocal and the transform. The two directions repeat the same half-height and half-width
 * formulas, so a change to one needs the same change in the other.
 */
#include "engine/scene/camera.h"

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/scene/tracked.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Cameras = detail::Tracked<Camera>;

bool Usable(const Camera* c) { return detail::ActiveInScene(c) && c->enabled(); }

// Keeps a divisor away from zero, with its sign.
float NonZero(float v) {
    // Zero itself becomes +1e-7, so a point level with the camera gives a huge but finite viewport
    // position.
    constexpr float kTiny = 1e-7f;
    if (std::fabs(v) >= kTiny) return v;
    return v < 0.0f ? -kTiny : kTiny;
}

}  // namespace

Camera::Camera() { Cameras::Add(this); }
Camera::Camera(const Camera& other)
    : Behaviour(other),
      orthographic_(other.orthographic_),
      orthographicSize_(other.orthographicSize_),
      fieldOfView_(other.fieldOfView_),
      nearClipPlane_(other.nearClipPlane_),
      farClipPlane_(other.farClipPlane_),
      depth_(other.depth_),
      backgroundColor_(other.backgroundColor_),
      clearFlags_(other.clearFlags_),
      cullingMask_(other.cullingMask_),
      rect_(other.rect_),
      aspect_(other.aspect_) {
    // The list holds object pointers, so a copy has to register itself; the destructor takes out
    // only its own entry.
    Cameras::Add(this);
}
Camera::~Camera() { Cameras::Remove(this); }

Ref<Camera> Camera::main() {
    for (Camera* c : Cameras::All())
        if (Usable(c) && c->owner()->CompareTag("MainCamera")) return Ref<Camera>(c);
    return {};
}

std::vector<Ref<Camera>> Camera::allCameras() {
    std::vector<Camera*> found;
    for (Camera* c : Cameras::All())
        if (Usable(c)) found.push_back(c);
    // The sort must be stable to keep list order among equal depths: depths 1, 0, 1 give the
    // second camera, then the first, then the third.
    std::stable_sort(found.begin(), found.end(), [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
    return std::vector<Ref<Camera>>(found.begin(), found.end());
}

int Camera::allCamerasCount() {
    int n = 0;
    for (Camera* c : Cameras::All())
        if (Usable(c)) ++n;
    return n;
}

// At 180 degrees the half angle would reach 90, where the tangent has no finite value; at 0 the
// view would have no height.
void Camera::set_fieldOfView(float value) { fieldOfView_ = std::clamp(value, 1e-5f, 179.0f); }

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Edges are clamped rather than the size, so a rect hanging off the screen is cut: edges -0.25
    // and 0.75 on a width of 800 give x 0 and width 600.
    float x0 = std::clamp(rect_.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect_.xMax(), 0.0f, 1.0f);
    float y0 = std::clamp(rect_.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect_.yMax(), 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    // Zero or a negative value counts as not set. The fallback of 1 for an empty pixel rect avoids
    // dividing by zero.
    if (aspect_ > 0.0f) return aspect_;
    Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// The result is a snapshot: it must be taken again after the camera, its transform or the screen
// size changes.
Camera::Projection Camera::projection() const {
    Transform* t = owner()->rawTransform();
    Projection p;
    p.inverseRotation = Quaternion::Inverse(t->rotation());
    p.position = t->position();
    p.orthographic = orthographic_;
    p.orthographicSize = orthographicSize_;
    p.tanHalfFieldOfView = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    p.aspect = aspect();
    p.pixels = pixelRect();
    return p;
}

Vector3 Camera::Projection::WorldToViewportPoint(Vector3 p) const {
    Vector3 local = inverseRotation * (p - position);
    // In perspective the half height grows with depth: at 60 degrees and z 10 it is about 5.77, so
    // a local y of 5.77 lands at viewport y 1. Behind the camera it turns negative and mirrors x
    // and y; the returned z keeps its sign, so callers can tell.
    float halfH = orthographic ? orthographicSize : tanHalfFieldOfView * NonZero(local.z);
    float halfW = halfH * aspect;
    return {local.x / NonZero(halfW) * 0.5f + 0.5f, local.y / NonZero(halfH) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::Projection::WorldToScreenPoint(Vector3 p) const {
    Vector3 v = WorldToViewportPoint(p);
    return {pixels.x + v.x * pixels.width, pixels.y + v.y * pixels.height, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const { return projection().WorldToViewportPoint(p); }

Vector3 Camera::ViewportToLocal(Vector3 v) const {
    // Here v.z is the depth to place the point at. In perspective a depth of 0 puts every viewport
    // point at the camera's own position.
    float halfH = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f) * v.z;
    float halfW = halfH * aspect();
    return {(v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Transform* t = owner()->rawTransform();
    return t->position() + t->rotation() * ViewportToLocal(v);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    Rect r = pixelRect();
    return {(p.x - r.x) / NonZero(r.width), (p.y - r.y) / NonZero(r.height), p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return projection().WorldToScreenPoint(p); }
Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Transform* t = owner()->rawTransform();
    Vector3 origin = ViewportToWorldPoint(Vector3(v.x, v.y, nearClipPlane_));
    if (orthographic_) return Ray(origin, t->forward());
    // Any depth above zero gives the same direction; using 1 instead of the near plane keeps the
    // direction from vanishing when nearClipPlane_ is 0.
    Vector3 through = ViewportToWorldPoint(Vector3(v.x, v.y, 1.0f));
    return Ray(origin, through - t->position());
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    Transform* t = owner()->rawTransform();
    Matrix4x4 world = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    // The flip is applied after the inverse, in camera space: a point 5 units ahead ends up at z
    // -5.
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic_)
        return Matrix4x4::Ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_, orthographicSize_,
                                nearClipPlane_, farClipPlane_);
    return Matrix4x4::Perspective(fieldOfView_, a, nearClipPlane_, farClipPlane_);
}

}  // namespace engine
