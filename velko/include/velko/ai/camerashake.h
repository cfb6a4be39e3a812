#ifndef VELKO_AI_CAMERASHAKE_H
#define VELKO_AI_CAMERASHAKE_H

#include "velkp/maths/vector2.h"

namespace velko {

// A camera shake request: the data of engine event 140.
struct CameraShake {
    float amplificationR = 1.0f;
    float amplificationOffset = 1.0f;
    float shakeTime = 1.0f;
    int frequency = 60;
    float minRotation = 0.0f;
    float maxRotation = 0.5f;
    velkp::Vector2<float> minXY = velkp::Vector2<float>(1.0f, 1.0f);
    velkp::Vector2<float> maxXY = velkp::Vector2<float>(5.0f, 5.0f);
};

// The process-wide default record that cameras and camera-shake actions
// start from; ready from static initialisation on.
const CameraShake& defaultCameraShake();

} // namespace velko

#endif
