/*
 * Animates scenery around the stage camera. Start gives clouds a random drift and trees a random
 * phase and pace, then sets foreground objects on the bottom edge; Update moves the effects and
 * clouds and wraps clouds at the sides of the view. CalculateCameraBounds fills two static bounds
 * that both the wrapping here and the tile jumps of ParallaxLayer read.
 */
#include "presentation/background_manager.h"

#include "core/run_state.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/time.h"
#include "presentation/parallax_layer.h"
#include "save/save_load_manager.h"

using namespace platform;

void BackgroundManager::CalculateCameraBounds() {
    Camera* cam = RunState::Current().camera;
    if (!cam) return;
    leftCameraBound = cam->ScreenToWorldPoint({0, 0}).x;
    rightCameraBound = cam->ScreenToWorldPoint({static_cast<float>(Screen::width), 0}).x;
}

void BackgroundManager::Awake() {
    CalculateCameraBounds();
}

void BackgroundManager::Start() {
    cloudsSpeed.resize(clouds.size());
    // The second draw picks the direction with even odds, so a cloud drifts at 0.03 to 0.05 either
    // way.
    for (float& speed : cloudsSpeed) speed = Uniform(0.03f, 0.05f) * (Uniform(0, 1) < 0.5f ? -1.0f : 1.0f);
    for (SkeletonAnimation* tree : trees) {
        if (!tree) continue;
        // A random starting point in the loop keeps the trees from swaying in step.
        if (TrackEntry* e = tree->state.SetAnimation("animation", true)) e->trackTime = Uniform(0, 3);
        tree->SetTimeScale(Uniform(0.4f, 0.5f));
    }
    if (Camera* cam = RunState::Current().camera) {
        float bottom = cam->ScreenToWorldPoint({0, 0}).y;
        for (GameObject* obj : foregroundObjects)
            if (obj) obj->transform.SetPosition({obj->transform.position().x, bottom, 0});
    }
    if (centerLayer && SaveLoadManager::instance && SaveLoadManager::instance->playerData.currentStage > 1)
        centerLayer->SetActive(false);
    CalculateCameraBounds();
}

void BackgroundManager::Update() {
    if (Host::NeverDraws()) {
        StopCalling(BASE_UPDATE);  // clouds and weather move nothing but the picture
        return;
    }
    const RunState& run = RunState::Current();
    Vector3 camPos = run.camera ? run.camera->transform().position() : lastCameraPos;
    // The bounds are world x values, so they are refreshed when the camera moves sideways, before
    // the clouds are compared with them.
    if (camPos.x != lastCameraPos.x) CalculateCameraBounds();
    lastCameraPos = camPos;
    if (run.inStageTransition)
        for (GameObject* fx : particleEffects)
            if (fx)
                fx->transform.SetPosition({camPos.x, fx->transform.position().y, fx->transform.position().z});
    for (size_t i = 0; i < clouds.size() && i < cloudsSpeed.size(); ++i) {
        ShapeRenderer* cloud = clouds[i];
        if (!cloud) continue;
        Transform& t = cloud->transform();
        Vector3 p = t.position();
        p.x += cloudsSpeed[i] * Time::deltaTime;
        // LeftEdge and RightEdge read the transform, so the new position must be set first.
        t.SetPosition(p);
        float half = ParallaxLayer::Width(*cloud) / 2;
        // A mesh need not be centred on its object. With edges at p.x and p.x + 4, half and
        // centreOffset are both 2, so a wrap to the right puts p.x on the right bound, with the
        // cloud just out of view.
        float centreOffset = (ParallaxLayer::LeftEdge(*cloud) + ParallaxLayer::RightEdge(*cloud)) / 2 - p.x;
        if (ParallaxLayer::RightEdge(*cloud) < leftCameraBound)
            t.SetPosition({rightCameraBound + half - centreOffset, p.y, p.z});
        else if (ParallaxLayer::LeftEdge(*cloud) > rightCameraBound)
            t.SetPosition({leftCameraBound - half - centreOffset, p.y, p.z});
    }
}
