#ifndef GAME_FRONTEND_VIDEOSCREENS_H
#define GAME_FRONTEND_VIDEOSCREENS_H

#include <cstdint>

namespace SFMLTheora {
class Video;
}

// Intro (state 0).
void introInit();
void introUpdate();
void introSkip();
void introStep();
void introDraw();
void introExit();
// The intro's video, null when none plays.
SFMLTheora::Video* introGetVideo();

// Boss-death video of the vertical and horizontal levels.
void bossVideoStart();
void bossVideoUpdate();
void bossVideoFree();
// The level is left with its boss video playing: the video ends and no
// level takes it up, nor takes itself for won when it would have ended.
void bossVideoAbandon();
// A boss video plays that has no decoded picture yet: the level draws what
// it showed before rather than an empty frame.
bool bossVideoAwaitsPicture();
std::uint8_t& bossVideoPlayingFlag();
void verticalBossVideoDone();
void horizontalBossVideoDone();

// Player-death video: 0 none, 1 armed, 2 playing, 3 finishing, 4 done.
int deathVideoGetState();
void deathVideoSetState(int _state);
void deathVideoUpdate();
void deathVideoStart();
void deathVideoPlay();
void deathVideoDraw();
void deathVideoFree();
SFMLTheora::Video* deathVideoGetVideo();
// Whether the video has a decoded picture to show: until its first one, a
// level draws what it showed before rather than an empty frame.
bool deathVideoHasPicture();

// Ending (state 11).
void endingInit();
void endingUpdate();
void endingExit();
std::uint8_t getEndingPlaying();

#endif
