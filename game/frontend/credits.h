#ifndef GAME_FRONTEND_CREDITS_H
#define GAME_FRONTEND_CREDITS_H

#include <string>

namespace velko {
class Sprite;
}

// Credits (state 10): one picture, clickable names, Escape back to the menu.
void creditsInit();
void creditsUpdate();
void creditsDraw();
void creditsExit();

// The credits sprite, null when the screen is not shown.
velko::Sprite* creditsGetSprite();

// The local credits page of the data folder, as an absolute path; the
// links are anchors in it.
std::string creditsPageFile();

// The link to an anchor of the credits page.
std::string creditsPageUrl(const std::string& _anchor);

// The page of the link cell holding the view point (x, y), empty when the
// point is in no cell (bounds are strict).
std::string creditsLinkAt(int _x, int _y);

#endif
