#ifndef GAMEDATA_THIRDSCENERY_H
#define GAMEDATA_THIRDSCENERY_H

#include "canvas.h"

#include <string>
#include <vector>

// The third level's scrolling canyon. Its scenery parts repeat every
// (1152, -665) pixels along the road and scroll along it, so the canyon's
// walls stay where they are in the view. A layer is a picture drawn at an
// offset from each part; every pixel of the road belongs to exactly one part
// (a fundamental domain of the repeat), so parts join without a seam.
namespace gamedata {

// The repeat step of the parts, and the first part's place in the view.
inline constexpr int kSceneryStepX = 1152;
inline constexpr int kSceneryStepY = -665;
inline constexpr int kFirstPartX = -1380;
inline constexpr int kFirstPartY = -380;
// A part's pictures must end within this distance of it.
inline constexpr int kSceneryReach = 3041;

// Across the road (the view coordinate N along (665, 1152) / 1330.16): the
// upper wall's plateau ends at kPlateauEdge, its cliff at kWallFoot; the
// corridor runs to kRimEdge, where the near wall begins.
inline constexpr float kPlateauEdge = 160.0f;
inline constexpr float kWallFoot = 250.0f;
inline constexpr float kRimEdge = 1400.0f;

struct SceneryLayer {
    std::string file;   // under ZC_Images/map/
    std::string purpose;
    int offsetX = 0;    // from the part's position
    int offsetY = 0;
    float nearN = 0.0f; // the band across the road that the layer paints
    float farN = 0.0f;
    int kind = 0;       // which painter
    // How far the layer scrolls along the road before its third part comes:
    // until then its first two parts show the whole view.
    double scroll = 0.0;
    // Opaque layers cover their whole band of the view; decorations are
    // clear between the things they show.
    bool coversView = false;
};

// The map's parts come every 51 frames and scroll 3 pixels a frame, the
// sand's every 76 frames and 2 pixels; the first frame brings the second part.
inline constexpr double kMapScrollBeforeThirdPart = 3.0 * 51.0;
inline constexpr double kSandScrollBeforeThirdPart = 2.0 * 76.0;

// The nine scenery layers.
const std::vector<SceneryLayer>& sceneryLayers();
// The picture size a layer needs.
void sceneryLayerSize(const SceneryLayer& _layer, int& _width, int& _height);
Canvas paintSceneryLayer(const SceneryLayer& _layer);

// The terrain mask: 2400 x 2400, row r is the view's y r - 1298; black where
// a wall is.
inline constexpr int kMaskSize = 2400;
inline constexpr int kMaskRowOffset = 1298;
bool sceneryWallAt(float _viewX, float _viewY);
Canvas terrainMask();

} // namespace gamedata

#endif
