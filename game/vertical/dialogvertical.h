#ifndef GAME_VERTICAL_DIALOGVERTICAL_H
#define GAME_VERTICAL_DIALOGVERTICAL_H

#include <cstdint>
#include <vector>

namespace velko {
class Sprite;
}

// The vertical level's seven picture dialogues: a box at the bottom of the
// view opens, then the dialogue's pages (pictures holding the text) follow
// one another on a timer until the box closes after the last one; a page can
// be skipped, which moves the level's timeline earlier by the time the page
// still had. The module owns the records, the page pictures and its sprites.

struct VerticalDialogue {
    std::int32_t kind;
    std::uint8_t page;
    // Seconds since the current page began.
    float pageElapsed;
    // Seconds each page stays.
    std::vector<float> durations;
    std::uint8_t active;
};

constexpr int kVerticalDialogues = 7;

void dialogVerticalLoad();
// Opens a dialogue; kinds 2 to 5 open once per load.
void dialogVerticalOpen(int _kind);
// Skip, page timing and closing; draws nothing.
void dialogVerticalUpdate();
// The box, the pages, the closing box and, during the boss's warnings, the
// blinking marker.
void dialogVerticalDraw();
// Skips the current page of every open dialogue when K or pad 0's A is pressed.
void dialogVerticalSkip();
void dialogMarkerDraw();
void dialogVerticalFree();

// Read access for the level and the tests.
const VerticalDialogue& dialogVertical(int _kind);
velko::Sprite* dialogPageSprite();
velko::Sprite* dialogBackgroundSprite();
velko::Sprite* dialogClosingSprite();
velko::Sprite* dialogMarkerSprite();
bool dialogBackgroundShown();
// Whether one of the boss's warnings (kinds 3 to 5) is open.
bool dialogWarningOpen();

#endif
