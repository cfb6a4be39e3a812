#ifndef GAME_FRONTEND_LOADING_H
#define GAME_FRONTEND_LOADING_H

#include <functional>

namespace sf {
class Mutex;
class RenderWindow;
class Sprite;
}

// The loading flag: 1 while the loading screen must keep running.
void loadingSetDone();
void loadingSetFlag(int _value);
int loadingGetFlag();
// Blocks until the flag holds another value.
void loadingWaitWhileFlag(int _value);

// The loading-screen thread's body and its steps.
void loadingThreadMain();
void loadingLoad();
void loadingStep();
void loadingDraw();

// The lock a level init holds around its loading.
sf::Mutex& loadingMutex();

// A level init's hand-over: lock, give the window's context away, raise the
// flag and start the thread.
void loadingScreenBegin();
// Lower the flag, wait for the thread, take the context back, unlock and
// reset the window's render states.
void loadingScreenEnd();
// Frees the loading screen's textures (none may be in use by the thread).
void loadingScreenFree();

// Test seam: called on the loading thread with the window each time a
// loading frame is drawn, before it is shown; none at start.
void loadingSetFrameHook(std::function<void(sf::RenderWindow&)> _hook);

// The caption shown and the steps left before the next one.
int loadingGetCaptionIndex();
float loadingGetCaptionCountdown();
// The sprites as the last step left them; null before the first load.
const sf::Sprite* loadingBackgroundSprite();
const sf::Sprite* loadingSpinnerSprite(int _index);
const sf::Sprite* loadingCaptionSprite();

#endif
