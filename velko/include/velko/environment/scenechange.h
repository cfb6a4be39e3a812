#ifndef VELKO_ENVIRONMENT_SCENECHANGE_H
#define VELKO_ENVIRONMENT_SCENECHANGE_H

#include <string>

namespace velko {

// The data of the scene change events: the scene left and the scene
// entered (each empty when there is none).
struct SceneChange {
    std::string left;
    std::string entered;
};

// Raised on the map manager around a move into another scene.
enum SceneChangeEvent : int { SceneChangeStarting = 180, SceneChangeDone = 181 };

// Raised on the current map just before the current map changes.
enum MapTargetEvent : int { MapTargetChanged = 130 };

} // namespace velko

#endif
