// Camera: how the scene is seen. Orthographic (a box of height 2 * orthographicSize) or
// perspective (a frustum of fieldOfView degrees vertically), looking along its transform's
// forward axis (+z) with its up axis up. The camera's transform scale plays no part.
//
// Screen points are pixels from the lower left corner of the screen with z the distance in
// world units in front of the camera; viewport points are 0..1 over the camera's rect.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"

#include <vector>

namespace engine {

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
    BW_OBJECT(Camera, Behaviour)
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    // The first enabled camera tagged "MainCamera" on an active object, in scene order.
    static Ref<Camera> main();
    // Every enabled camera on an active object, by depth (drawing order), then scene order.
    static std::vector<Ref<Camera>> allCameras();
    static int allCamerasCount();

    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool value) { orthographic_ = value; }
    // Half the height of the view in world units (orthographic).
    float orthographicSize() const { return orthographicSize_; }
    void set_orthographicSize(float value) { orthographicSize_ = value; }
    // Vertical angle of view in degrees (perspective), kept within 1e-5..179.
    float fieldOfView() const { return fieldOfView_; }
    void set_fieldOfView(float value);
    float nearClipPlane() const { return nearClipPlane_; }
    void set_nearClipPlane(float value) { nearClipPlane_ = value; }
    float farClipPlane() const { return farClipPlane_; }
    void set_farClipPlane(float value) { farClipPlane_ = value; }
    // Cameras draw in order of depth, lowest first.
    float depth() const { return depth_; }
    void set_depth(float value) { depth_ = value; }
    Color backgroundColor() const { return backgroundColor_; }
    void set_backgroundColor(Color value) { backgroundColor_ = value; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void set_clearFlags(CameraClearFlags value) { clearFlags_ = value; }
    // Layers drawn (bit n for layer n).
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int value) { cullingMask_ = value; }

    // The part of the screen drawn into, 0..1 (default the whole screen).
    Rect rect() const { return rect_; }
    void set_rect(Rect value) { rect_ = value; }
    // The same in pixels of the screen's current size.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height: the pixel rect's unless set; ResetAspect goes back to that.
    float aspect() const;
    void set_aspect(float value) { aspect_ = value; }
    void ResetAspect() { aspect_ = 0.0f; }

    Vector3 WorldToScreenPoint(Vector3 position) const;
    Vector3 WorldToViewportPoint(Vector3 position) const;
    // The same two with what depends on the camera alone worked out once, for the many
    // points of a frame (the same results, bit for bit, while the camera and screen stay).
    struct Projection {
        Quaternion inverseRotation;
        Vector3 position;
        bool orthographic = false;
        float orthographicSize = 0.0f, tanHalfFieldOfView = 0.0f, aspect = 1.0f;
        Rect pixels;
        Vector3 WorldToViewportPoint(Vector3 position) const;
        Vector3 WorldToScreenPoint(Vector3 position) const;
    };
    Projection projection() const;
    Vector3 ScreenToWorldPoint(Vector3 position) const;
    Vector3 ViewportToWorldPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 position) const;
    Vector3 ViewportToScreenPoint(Vector3 position) const;
    // From the near plane through the point: along forward (orthographic) or away from the
    // camera's position (perspective).
    Ray ScreenPointToRay(Vector3 position) const;
    Ray ViewportPointToRay(Vector3 position) const;

    // For drawing: world to camera space (camera space looks along -z), and camera to clip.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;

private:
    // A viewport point to camera space (x right, y up, z forward).
    Vector3 ViewportToLocal(Vector3 viewport) const;

    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    float depth_ = 0.0f;
    Color backgroundColor_{0.192156866f, 0.301960796f, 0.474509805f, 0.0196078438f};
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    int cullingMask_ = -1;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float aspect_ = 0.0f;  // 0: from the pixel rect
};

}  // namespace engine
