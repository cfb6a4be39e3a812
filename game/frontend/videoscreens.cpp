/*
 * Plays the intro, boss, death and ending videos, each held in its own pointer and advanced once
 * per update call. For the intro, boss and ending a null pointer means the video is over, so a
 * failed load, a skip and a normal end take the same path onwards. The intro and ending then
 * change the state themselves, while the boss video raises a level-finished flag that
 * stateEndOfFrame reads. The death video runs on a small state number instead, which levels can
 * read and set.
 */
#include "frontend/videoscreens.h"

#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"

#include "platform/time.h"
#include "utils/loghook.h"
#include "velko/video/video.h"
#include "velko_c/input.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/RenderTarget.hpp>

#include <memory>

#include "theoraplayer/theoravideoclip.h"

namespace {

const char* const kIntroFile = "../data/Cinematique/animatic.ogv";
const char* const kVerticalBossFile = "../data/Cinematique/explosion_boss_verti.ogv";
const char* const kHorizontalBossFile = "../data/Cinematique/Bh_explosion.ogv";
const char* const kDeathFile = "../data/Cinematique/Mort_joueur.ogv";
const char* const kEndingFile = "../data/Cinematique/Rendu1.ogv";

const int kKeyEscape = 36;
const int kKeyReturn = 58;
const int kKeySpace = 57;

std::unique_ptr<SFMLTheora::Video> g_intro;
// Time of the last intro step, in seconds; the intro measures its own steps instead of using the
// window's frame time.
double g_introPrevious = 0.0;

std::unique_ptr<SFMLTheora::Video> g_bossVideo;
std::uint8_t g_bossVideoPlaying = 0;

std::unique_ptr<SFMLTheora::Video> g_deathVideo;
// Starts armed, so the first deathVideoUpdate loads the video.
std::int32_t g_deathVideoState = 1;

std::unique_ptr<SFMLTheora::Video> g_ending;
std::uint8_t g_endingPlaying = 0;

// Takes the pointer by reference and leaves it null, which is what the screens test; an empty
// pointer is left alone.
void release(std::unique_ptr<SFMLTheora::Video>& _video)
{
    if (_video) {
        _video->cleanup();
        _video.reset();
    }
}

void draw(const SFMLTheora::Video& _video)
{
    if (sf::RenderTarget* target = windowGetRenderTarget())
        target->draw(_video);
}

// Loads a file into a new video; a video that cannot be shown is released at
// once, so the screen goes on as if it had ended.
std::unique_ptr<SFMLTheora::Video> loadOrRelease(const char* _path, const char* _loadMessage,
                                                 const char* _clipMessage)
{
    auto video = std::make_unique<SFMLTheora::Video>();
    if (!video->loadFromFile(_path)) {
        tools::logWarning("%s", _loadMessage);
        release(video);
        return video;
    }
    if (!video->getClip()) {
        tools::logWarning("%s", _clipMessage);
        release(video);
    }
    return video;
}

} // namespace

SFMLTheora::Video* introGetVideo()
{
    return g_intro.get();
}

void introInit()
{
    release(g_intro);
    g_intro = loadOrRelease(kIntroFile, "Can't load ../data/animation/animatic\n", "Can't access the video clip\n");
    // Taken after loading, so the time spent loading is not counted in the first step.
    g_introPrevious = platform::steadySeconds();
}

// The order lets a key press finish the intro within one frame: the skip releases the video, the
// step finds none and changes to the main menu, and the draw shows nothing but still completes the
// change.
void introUpdate()
{
    introSkip();
    introStep();
    introDraw();
}

void introSkip()
{
    if (keyboardGetLastChar() != 0)
        release(g_intro);
}

void introStep()
{
    const double now = platform::steadySeconds();
    // With a previous time of 12.48 and 12.50 now, the video advances by 0.02 seconds.
    if (g_intro)
        g_intro->update(static_cast<float>(now - g_introPrevious));
    g_introPrevious = now;
    if (!g_intro || g_intro->isDone())
        changeState(StateMainMenu, mainMenuInit);
}

void introDraw()
{
    if (g_intro)
        draw(*g_intro);
    // Called with or without a video, since this is what runs introExit once the step has changed
    // the state.
    stateEndOfFrame(StateIntro);
}

void introExit()
{
    release(g_intro);
}

std::uint8_t& bossVideoPlayingFlag()
{
    return g_bossVideoPlaying;
}

// Picks the file by the current state, so it must be called while the level is still the current
// one.
void bossVideoStart()
{
    release(g_bossVideo);
    if (getState() == StateVertical)
        g_bossVideo = loadOrRelease(kVerticalBossFile, "No cinematic for boss vertical load\n",
                                    "No cinematic for boss vertical load\n");
    else if (getState() == StateHorizontal)
        g_bossVideo = loadOrRelease(kHorizontalBossFile, "No cinematic for boss horizontal load\n",
                                    "No cinematic for boss horizontal load\n");
    if (g_bossVideo) {
        g_bossVideo->setOrigin(0.0f, 0.0f);
        g_bossVideo->setPosition(0.0f, 0.0f);
    }
    // Set even if loading failed: the next bossVideoUpdate then finds no video and reports the
    // level as finished.
    g_bossVideoPlaying = 1;
}

// The end takes two calls. The one that finds the video done frees it and draws nothing; the next
// finds no video, raises the level's finished flag and clears the playing flag.
void bossVideoUpdate()
{
    if (g_bossVideo) {
        g_bossVideo->update(windowGetFrameTime());
        if (g_bossVideo->isDone())
            bossVideoFree();
    } else if (getState() == StateVertical) {
        verticalBossVideoDone();
        g_bossVideoPlaying = 0;
    } else if (getState() == StateHorizontal) {
        horizontalBossVideoDone();
        g_bossVideoPlaying = 0;
    }
    if (g_bossVideo)
        draw(*g_bossVideo);
}

bool bossVideoAwaitsPicture()
{
    return g_bossVideo && g_bossVideo->getClip() != nullptr && g_bossVideo->getTexture() == nullptr;
}

// Leaves the playing flag set, as the end of the video is still to be reported by bossVideoUpdate.
void bossVideoFree()
{
    if (g_bossVideo)
        g_bossVideo->unload();
    release(g_bossVideo);
}

void bossVideoAbandon()
{
    bossVideoFree();
    // Clearing the flag here marks the video as over without going through the call that reports a
    // finished level.
    g_bossVideoPlaying = 0;
}

void verticalBossVideoDone()
{
    verticalLevelDoneFlag() = 1;
}

void horizontalBossVideoDone()
{
    horizontalLevelDoneFlag() = 1;
}

int deathVideoGetState()
{
    return g_deathVideoState;
}

void deathVideoSetState(int _state)
{
    g_deathVideoState = _state;
}

SFMLTheora::Video* deathVideoGetVideo()
{
    return g_deathVideo.get();
}

bool deathVideoHasPicture()
{
    return g_deathVideo && g_deathVideo->getTexture() != nullptr;
}

// One step per call: 1 loads and moves to 2, 2 plays until the end or a key sets 3, and 3 frees
// the video and moves to 4. In 4 nothing happens until deathVideoSetState arms it again with 1.
void deathVideoUpdate()
{
    switch (g_deathVideoState) {
    case 1:
        deathVideoStart();
        g_deathVideoState = 2;
        break;
    case 2:
        deathVideoPlay();
        break;
    case 3:
        deathVideoFree();
        break;
    default:
        break;
    }
}

void deathVideoStart()
{
    release(g_deathVideo);
    g_deathVideo = std::make_unique<SFMLTheora::Video>();
    // Without a clip the object stays and waits for a key.
    if (!g_deathVideo->loadFromFile(kDeathFile) || !g_deathVideo->getClip())
        return;
    const TheoraVideoClip* clip = g_deathVideo->getClip();
    // Stretches the clip to 1920 by 1080, each axis on its own: 1280 by 720 gives 1.5 and 1.5. The
    // test avoids dividing by a zero size.
    if (clip->getWidth() > 0 && clip->getHeight() > 0)
        g_deathVideo->setScale(1920.0f / clip->getWidth(), 1080.0f / clip->getHeight());
}

void deathVideoPlay()
{
    if (!g_deathVideo)
        return;
    g_deathVideo->update(windowGetFrameTime());
    if (g_deathVideo->isDone() || keyboardGetKey(kKeyEscape) == 1 || keyboardGetKey(kKeyReturn) == 1 ||
        keyboardGetKey(kKeySpace) == 1)
        g_deathVideoState = 3;
}

void deathVideoDraw()
{
    if (g_deathVideo)
        draw(*g_deathVideo);
}

void deathVideoFree()
{
    if (g_deathVideo) {
        release(g_deathVideo);
        // Reached only when a video was held; otherwise the state stays as it was.
        g_deathVideoState = 4;
    }
}

std::uint8_t getEndingPlaying()
{
    return g_endingPlaying;
}

void endingInit()
{
    release(g_ending);
    g_ending = loadOrRelease(kEndingFile, "No ending cinematic load!!!", "Trouble with the ending");
    if (g_ending) {
        g_ending->setOrigin(0.0f, 0.0f);
        g_ending->setPosition(0.0f, 0.0f);
    }
    // Set even without a video, in which case the first endingUpdate goes straight to the main
    // menu.
    g_endingPlaying = 1;
}

// Draws before testing for the end, so the last picture is shown. endingExit then empties the
// pointer, and the following call changes to the main menu, passing its init because
// stateEndOfFrame has no case for the ending.
void endingUpdate()
{
    if (g_ending) {
        g_ending->update(windowGetFrameTime());
        draw(*g_ending);
        if (g_ending->isDone())
            endingExit();
    } else {
        g_endingPlaying = 0;
        changeState(StateMainMenu, mainMenuInit);
    }
}

void endingExit()
{
    // Makes a second call do nothing once the flag is cleared.
    if (g_endingPlaying == 1) {
        if (g_ending)
            g_ending->unload();
        release(g_ending);
        g_endingPlaying = 0;
    }
}
