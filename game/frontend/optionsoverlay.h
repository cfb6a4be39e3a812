#ifndef GAME_FRONTEND_OPTIONSOVERLAY_H
#define GAME_FRONTEND_OPTIONSOVERLAY_H

// The options overlay flag: up while the overlay is drawn over a screen.
bool isOptionsOverlayOpen();
void setOptionsOverlayOpen(bool _open);

#endif
