#ifndef GAME_HORIZONTAL_LEVELSCREENS_H
#define GAME_HORIZONTAL_LEVELSCREENS_H

// The level editor's count of saved level screens (0 at start).
int levelEditorGetSaveCount();
void levelEditorSetSaveCount(int _count);

// Deletes the saved level screens "../data/save/modeStory_<n>" for n from 0
// up to the editor's count, then their counter file; results are ignored.
void levelScreensDeleteAll();

#endif
