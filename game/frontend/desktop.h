#ifndef GAME_FRONTEND_DESKTOP_H
#define GAME_FRONTEND_DESKTOP_H

// The desktop's width and height in pixels.
void getDesktopSize(int* _width, int* _height);

#endif
