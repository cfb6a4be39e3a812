#include "velko/ai/camerashake.h"

namespace velko {

const CameraShake& defaultCameraShake()
{
    static const CameraShake record;
    return record;
}

namespace {
// Built during static initialisation like the engine's other defaults.
[[maybe_unused]] const CameraShake& kEarly = defaultCameraShake();
} // namespace

} // namespace velko
