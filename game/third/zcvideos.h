#ifndef GAME_THIRD_ZCVIDEOS_H
#define GAME_THIRD_ZCVIDEOS_H

namespace SFMLTheora {
class Video;
}

// The level's videos over everything, and the dialogue panels at the top of
// the view.

enum ZcVideoNumber { ZcVideoEndingFirst = 0, ZcVideoGameOver = 1, ZcVideoEndingSecond = 2 };

// Makes the current video and loads the file of that number (0 first
// ending, 1 game over, any other the second ending); a video that does not
// load stays without a clip and waits for Escape or Return.
void zcVideoStart(int _number);
// Advances and draws the video; until its first picture the level, or the
// first ending's last picture, stays shown. Answers the next video kind.
int zcVideoStep(int _kind);
void zcVideoFree();
// The current video, null when none.
SFMLTheora::Video* zcVideoGet();

// Loads the four panels' animations and makes their sprites.
void zcDialoguesLoad();
// Once a frame from the world step, and from the drawing.
void zcHelpUpdate();
void zcHelpDraw();

// Which panel was shown last: 1..4 for panels 3..6, 0 none yet.
inline int zcHelpShown = 0;

#endif
