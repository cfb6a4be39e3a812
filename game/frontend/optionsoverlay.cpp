/*
 * Runs the options panel as a small state machine over a fixed set of sprites. optionsInit loads
 * the record and the images and builds the sprites; each optionsUpdate then animates the zoom,
 * reads the mouse and draws. The phase goes from reset through growing, open, shrinking and saving
 * back to reset, and saving writes the file and lowers the overlay flag. Clicks change the shared
 * options record at once, but reach the file only in the saving phase. The slot, row and box
 * tables are indexed by the header's enums, so their orders must agree.
 */
#include "frontend/optionsoverlay.h"

#include "frontend/buttons.h"
#include "frontend/optionsfile.h"
#include "frontend/progressfile.h"
#include "frontend/screensprites.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "horizontal/levelscreens.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <string>

namespace {

constexpr int kEscape = 36;
constexpr float kSmallScale = 0.2f;
constexpr float kFullScale = 0.8f;
constexpr float kScaleStep = 0.05f;
constexpr float kVolumeStep = 0.1f;
constexpr std::uint8_t kDimmed = 150;
constexpr std::uint8_t kOpaque = 255;
constexpr const char* kDir = "../Data/Sprites/Option/Options/";

// The key is the name under which the sprites later ask for the image; the file is relative to
// kDir.
struct ImageEntry {
    const char* key;
    const char* file;
};

// Loaded in this order; four of them are never shown.
constexpr ImageEntry kImages[] = {
    {"option_bg", "BG.png"},
    {"opt_titre", "option.png"},
    {"opt_bt_retour", "bouton/retour.png"},
    {"opt_bt_retour_lum", "bouton/selectretour.png"},
    {"opt_bt_barre", "bouton/barre.png"},
    {"opt_bt_moins", "bouton/moins.png"},
    {"opt_bt_moins_lum", "bouton/moinsselect.png"},
    {"opt_bt_plus", "bouton/plus.png"},
    {"opt_bt_plus_lum", "bouton/plusselect.png"},
    {"opt_bt_point_lum", "bouton/selectvolume.png"},
    {"opt_bt_point", "bouton/volumebutton.png"},
    {"opt_mode_lum", "difficulte/mode.png"},
    {"opt_mode", "difficulte/Modebl.png"},
    {"opt_difficile", "difficulte/difficile.png"},
    {"opt_difficile_lum", "difficulte/difficile1.png"},
    {"opt_facile", "difficulte/Facile.png"},
    {"opt_facile_lum", "difficulte/Facile1.png"},
    {"opt_normal", "difficulte/Normal.png"},
    {"opt_normal_lum", "difficulte/Normal1.png"},
    {"opt_musique_lum", "musique/musique1.png"},
    {"opt_musique", "musique/Musiquebl.png"},
    {"opt_son_lum", "son/effets1.png"},
    {"opt_son", "son/EFFETSbl.png"},
    {"opt_reinit_score", "reinit/reinitsco.png"},
    {"opt_reinit_score_lum", "reinit/selectreinitsco.png"},
    {"opt_reinit_all", "reinit/reinitjeu.png"},
    {"opt_reinit_all_lum", "reinit/selectreinitjeu.png"},
};

// Layout slots are placed again from the panel's size at every layout. InitOnly keeps the position
// optionsInit gave it, so only its scale follows the zoom. The knobs are placed from their bar and
// their volume.
enum class Place { Layout, InitOnly, MusicKnob, EffectsKnob };

// One slot: its images, its origin (a fraction of its size, or none), its
// scale as a factor of the zoom, and its position as (cx + px hx, cy + py hy).
struct SlotRow {
    const char* plain;
    // Null for a slot without a lit look; showImage ignores a null key.
    const char* lit;
    bool hasOrigin;
    float originX;
    float originY;
    // With 0.5, as for the bars and knobs, a zoom of 0.8 gives a sprite scale of 0.4.
    float scaleFactor;
    Place place;
    // Fractions of half the zoomed panel, measured from the window's centre: -1 is the left or top
    // edge, 1 the right or bottom one. For a panel image 1000 wide at zoom 0.8, half is 400, so px
    // 0.9 lies 360 to the right of the centre.
    float px;
    float py;
};

// Indexed by OptionsSlot, so a row must stand at its slot's number. Each bar also comes before its
// knob (11 before 14, 15 before 18): layOutAll goes in this order, and a knob is placed from its
// bar's current position.
constexpr SlotRow kRows[OptionsSlotCount] = {
    {"option_bg", nullptr, true, 0.5f, 0.5f, 1.0f, Place::InitOnly, 0.0f, 0.0f},
    {"opt_titre", nullptr, true, 0.5f, 0.5f, 1.0f, Place::Layout, 0.0f, -0.8f},
    {"opt_mode", nullptr, false, 0.0f, 0.0f, 1.0f, Place::Layout, -0.9f, -0.4f},
    {"opt_facile", "opt_facile_lum", true, 0.5f, 0.0f, 1.0f, Place::Layout, -0.1f, -0.4f},
    {"opt_normal", "opt_normal_lum", true, 0.5f, 0.0f, 1.0f, Place::Layout, 0.27f, -0.4f},
    {"opt_difficile", "opt_difficile_lum", true, 0.5f, 0.0f, 1.0f, Place::Layout, 0.7f, -0.4f},
    {"opt_son", nullptr, false, 0.0f, 0.0f, 1.0f, Place::Layout, -0.9f, 0.1f},
    {"opt_musique", nullptr, false, 0.0f, 0.0f, 1.0f, Place::Layout, -0.9f, -0.15f},
    {"opt_reinit_score", "opt_reinit_score_lum", true, 0.5f, 0.0f, 1.0f, Place::Layout, -0.6f, 0.8f},
    {"opt_reinit_all", "opt_reinit_all_lum", true, 0.5f, 0.0f, 1.0f, Place::Layout, 0.2f, 0.8f},
    {"opt_bt_retour", "opt_bt_retour_lum", true, 0.5f, 0.5f, 1.0f, Place::Layout, 0.9f, 0.85f},
    {"opt_bt_barre", nullptr, true, 0.0f, 0.5f, 0.5f, Place::Layout, -0.15f, -0.02f},
    {"opt_bt_moins", "opt_bt_moins_lum", true, 0.5f, 0.5f, 1.0f, Place::Layout, -0.2f, -0.03f},
    {"opt_bt_plus", "opt_bt_plus_lum", true, 0.5f, 0.5f, 1.0f, Place::Layout, 0.5f, -0.02f},
    {"opt_bt_point", nullptr, true, 0.5f, 0.5f, 0.5f, Place::MusicKnob, 0.0f, 0.0f},
    {"opt_bt_barre", nullptr, true, 0.0f, 0.5f, 0.5f, Place::Layout, -0.15f, 0.23f},
    {"opt_bt_moins", "opt_bt_moins_lum", true, 0.5f, 0.5f, 1.0f, Place::Layout, -0.2f, 0.22f},
    {"opt_bt_plus", "opt_bt_plus_lum", true, 0.5f, 0.5f, 1.0f, Place::Layout, 0.5f, 0.23f},
    {"opt_bt_point", nullptr, true, 0.5f, 0.5f, 0.5f, Place::EffectsKnob, 0.0f, 0.0f},
};

// Ties a clickable box to the slot whose sprite it covers.
struct BoxRow {
    int slot;
    // Origin at the centre; otherwise at the top centre.
    bool centred;
};

// Indexed by OptionsBox. The flag must match the slot's originY in kRows, 0.5 for true and 0 for
// false, or the box would sit half an image too high or too low.
constexpr BoxRow kBoxes[OptionsBoxCount] = {
    {OptionsBack, true},        {OptionsEasy, false},        {OptionsNormal, false},     {OptionsHard, false},
    {OptionsMusicPlus, true},   {OptionsEffectsPlus, true},  {OptionsMusicMinus, true},  {OptionsEffectsMinus, true},
    {OptionsResetScore, false}, {OptionsResetAll, false},
};

// Back to front, each slot once: the background comes first, and each knob comes after its bar so
// that it is drawn on top.
constexpr int kDrawOrder[] = {0, 1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 2, 3, 4, 5, 7, 6, 8, 9};

// The zeroed state is a valid start: no sprites, and the phase is OptionsPhaseReset. The sprites
// in it belong to this code and live until the next optionsInit.
OptionsScreen g_screen{};
OptionsHitBox g_boxes[OptionsBoxCount]{};
bool g_open = false;
bool g_scoreResetDone = false;
bool g_allResetDone = false;

// The size in the image's own pixels, without the sprite's scale; callers apply the zoom
// themselves. A missing sprite counts as 0 by 0, so without a background the Layout slots all fall
// on the window's centre.
velkp::Vector2<float> imageSize(velko::Sprite* _sprite)
{
    if (_sprite == nullptr)
        return velkp::Vector2<float>(0.0f, 0.0f);
    const velkp::Rectangle<int> rect = spriteGetTextureRectangle(_sprite);
    return velkp::Vector2<float>(static_cast<float>(rect.getWidth()), static_cast<float>(rect.getHeight()));
}

void setAlpha(int _slot, std::uint8_t _alpha)
{
    if (g_screen.slots[_slot] != nullptr)
        spriteSetColor(g_screen.slots[_slot], velko::Color(255, 255, 255, _alpha));
}

void placeKnob(int _knob, int _bar, float _volume)
{
    velko::Sprite* knob = g_screen.slots[_knob];
    velko::Sprite* bar = g_screen.slots[_bar];
    if (knob == nullptr || bar == nullptr)
        return;
    const velkp::Vector2<float> barPlace = spriteGetPositionV(bar);
    // The bar's origin is at its left end, so its position is where volume 0 lies. The 0.5 is the
    // bar's scaleFactor in kRows and must change with it. A bar image 400 wide at zoom 0.8 and
    // volume 0.5 puts the knob 80 to the right, half of the 160 shown.
    const float length = imageSize(bar).getX() * g_screen.scale * _volume * 0.5f;
    spriteSetPosition(knob, barPlace.getX() + length, barPlace.getY());
}

void placeKnobs()
{
    placeKnob(OptionsMusicKnob, OptionsMusicBar, getMusicVolume());
    placeKnob(OptionsEffectsKnob, OptionsEffectsBar, getEffectsVolume());
}

// Applies one row of the layout: scale and position at the current zoom.
void layOut(int _slot)
{
    velko::Sprite* sprite = g_screen.slots[_slot];
    if (sprite == nullptr)
        return;
    const SlotRow& row = kRows[_slot];
    const float s = g_screen.scale;
    spriteSetScale(sprite, s * row.scaleFactor, s * row.scaleFactor);
    switch (row.place) {
    case Place::Layout: {
        // Centred in the game's picture, which the window may show scaled.
        const velkp::Vector2<int> window = windowGetVideoMode();
        const velkp::Vector2<float> panel = imageSize(g_screen.slots[OptionsBackground]);
        const float hx = panel.getX() / 2.0f * s;
        const float hy = panel.getY() / 2.0f * s;
        spriteSetPosition(sprite, static_cast<float>(window.getX()) / 2.0f + row.px * hx,
                          static_cast<float>(window.getY()) / 2.0f + row.py * hy);
        break;
    }
    case Place::MusicKnob:
        placeKnob(OptionsMusicKnob, OptionsMusicBar, getMusicVolume());
        break;
    case Place::EffectsKnob:
        placeKnob(OptionsEffectsKnob, OptionsEffectsBar, getEffectsVolume());
        break;
    case Place::InitOnly:
        break;
    }
}

void layOutAll()
{
    for (int slot = 0; slot < OptionsSlotCount; ++slot)
        layOut(slot);
}

// The slot's sprite shows the image; its origin, scale and position rules
// are applied again.
void showImage(int _slot, const char* _key)
{
    velko::Sprite* sprite = g_screen.slots[_slot];
    if (sprite == nullptr || _key == nullptr)
        return;
    spriteSetImage(sprite, imageGet(_key));
    const SlotRow& row = kRows[_slot];
    // The origin is a fraction of the image's size, and the plain and lit images may differ in
    // size, so it is set again for the new one.
    if (row.hasOrigin)
        spriteSetRelativeOrigin(sprite, row.originX, row.originY);
    layOut(_slot);
}

// Gives a button the look that _lit asks for; answers whether it changed.
bool updateLook(int _box, bool _lit)
{
    OptionsHitBox& box = g_boxes[_box];
    const int slot = kBoxes[_box].slot;
    // hover remembers the look last given, so the image is swapped once on entering and once on
    // leaving, not on every frame. Callers use the answer to do work only on such a change.
    if (_lit && box.hover == 0) {
        showImage(slot, kRows[slot].lit);
        box.hover = 1;
        return true;
    }
    if (!_lit && box.hover == 1) {
        showImage(slot, kRows[slot].plain);
        box.hover = 0;
        return true;
    }
    return false;
}

// One frame's mouse state, read once so that every button judges the same position and click.
struct Pointer {
    int x;
    int y;
    bool click;
};

bool hit(int _box, const Pointer& _pointer)
{
    const OptionsHitBox& box = g_boxes[_box];
    return pointInRect(_pointer.x, _pointer.y, box.x, box.y, box.h, box.w) != 0;
}

void backStep(const Pointer& _pointer)
{
    const bool lit = hit(OptionsBoxBack, _pointer);
    updateLook(OptionsBoxBack, lit);
    // Takes effect on the next frame, because optionsAnimate has already run in this one.
    if (lit && _pointer.click)
        g_screen.phase = OptionsPhaseShrinking;
}

void difficultyStep(const Pointer& _pointer)
{
    std::int32_t& difficulty = optionsRecord().difficulty;
    for (int value = 0; value < 3; ++value) {
        // Relies on easy, normal and hard being consecutive and in the same order in both
        // OptionsBox and OptionsSlot, matching difficulties 0, 1 and 2.
        const int box = OptionsBoxEasy + value;
        // The chosen difficulty stays lit wherever the pointer is. If it is 0 and Hard is clicked,
        // Hard is lit and the value becomes 2 in this pass; Easy, already passed in the loop, goes
        // plain on the next frame.
        const bool lit = value == difficulty || hit(box, _pointer);
        const bool changed = updateLook(box, lit);
        // optionsHitBoxesUpdate clears hover without touching the images, so a button the pointer
        // has left can still show its lit image with hover at 0. Lighting one button puts such
        // leftovers back to plain, except the chosen one.
        if (changed && lit)
            for (int other = 0; other < 3; ++other)
                if (other != value && other != difficulty)
                    showImage(OptionsEasy + other, kRows[OptionsEasy + other].plain);
        if (lit && _pointer.click)
            difficulty = value;
        if (changed)
            for (int slot = OptionsEasy; slot <= OptionsHard; ++slot)
                layOut(slot);
    }
}

// A gauge's plus (_step > 0) or minus button: the volume moves by _step and
// stops at its bound (1.0 or 0.0), where the button dims; the other button
// of the gauge becomes opaque again.
void gaugeStep(int _box, int _otherSlot, float _step, float& _volume, const Pointer& _pointer)
{
    const int slot = kBoxes[_box].slot;
    const bool up = _step > 0.0f;
    const bool lit = hit(_box, _pointer);
    // The alpha is chosen again when the look changes: the plus button is dimmed at volume 1.0 and
    // opaque at 0.9.
    if (updateLook(_box, lit))
        setAlpha(slot, (up ? _volume >= 1.0f : _volume <= 0.0f) ? kDimmed : kOpaque);
    if (!lit || !_pointer.click)
        return;
    _volume += _step;
    // Any move takes the volume away from the other button's bound, so that button can be used
    // again.
    setAlpha(_otherSlot, kOpaque);
    // From 0.95 a plus click gives 1.05, which is set back to 1.0. This keeps the record within
    // the range optionsFileLoad accepts.
    if (up ? _volume > 1.0f : _volume < 0.0f) {
        _volume = up ? 1.0f : 0.0f;
        showImage(slot, kRows[slot].plain);
        setAlpha(slot, kDimmed);
    }
}

// A reset button usable once per opening; answers whether it was clicked.
bool resetStep(int _box, bool& _done, const Pointer& _pointer)
{
    const int slot = kBoxes[_box].slot;
    // Once done, the button no longer lights. The dimming follows from that: the click sets _done,
    // and the next call finds the button unlit, restores the plain image and sets the alpha to
    // 150.
    const bool lit = hit(_box, _pointer) && !_done;
    if (updateLook(_box, lit))
        setAlpha(slot, _done ? kDimmed : kOpaque);
    if (!lit || !_pointer.click)
        return false;
    _done = true;
    return true;
}

void destroySprites()
{
    for (velko::Sprite*& sprite : g_screen.slots)
        screenSpriteDestroy(sprite);
}

} // namespace

bool isOptionsOverlayOpen()
{
    return g_open;
}

void setOptionsOverlayOpen(bool _open)
{
    g_open = _open;
}

const OptionsScreen& optionsScreen()
{
    return g_screen;
}

// _box indexes the array directly, so it must be from 0 to OptionsBoxCount - 1.
const OptionsHitBox& optionsHitBox(int _box)
{
    return g_boxes[_box];
}

bool optionsScoreResetDone()
{
    return g_scoreResetDone;
}

bool optionsAllResetDone()
{
    return g_allResetDone;
}

void optionsInit()
{
    // Must come first: the lit difficulty button and the knob positions below are taken from the
    // record.
    optionsFileLoad();
    const std::string dir = kDir;
    for (const ImageEntry& image : kImages)
        imageLoad(image.key, (dir + image.file).c_str(), "");

    // A second init (a new engine run in the same process) starts afresh.
    destroySprites();
    // Only after destroySprites, since this wipes the pointers it needs.
    g_screen = OptionsScreen{};
    for (OptionsHitBox& box : g_boxes)
        box = OptionsHitBox{};
    g_scoreResetDone = false;
    g_allResetDone = false;

    for (int slot = 0; slot < OptionsSlotCount; ++slot) {
        const SlotRow& row = kRows[slot];
        g_screen.slots[slot] = spriteCreateFromImage(row.plain);
        if (g_screen.slots[slot] != nullptr && row.hasOrigin)
            spriteSetRelativeOrigin(g_screen.slots[slot], row.originX, row.originY);
    }
    // setAlpha skips empty slots, so this has to wait until the sprites exist.
    setAlpha(OptionsBackground, 250);

    const int difficulty = getDifficulty();
    // showImage lays the slot out at zoom 0 here, because the screen was just cleared; layOutAll
    // below gives it its real scale.
    if (difficulty <= 2)
        showImage(OptionsEasy + difficulty, kRows[OptionsEasy + difficulty].lit);

    g_screen.scale = kSmallScale;
    layOutAll();
    // The background's row is InitOnly, so no layout ever places it. With its origin at its
    // middle, it then grows and shrinks around the window's centre.
    if (velko::Sprite* background = g_screen.slots[OptionsBackground]) {
        const velkp::Vector2<int> window = windowGetVideoMode();
        spriteSetPosition(background, static_cast<float>(window.getX()) / 2.0f,
                          static_cast<float>(window.getY()) / 2.0f);
    }
}

// Animation comes first so that the mouse is tested against this frame's boxes, and drawing last
// so that a changed look shows at once. When the saving phase lowers the flag, the draw in the
// same call already shows nothing.
void optionsUpdate()
{
    optionsAnimate();
    optionsInput();
    optionsOverlayDraw();
}

// The sprites are kept; the next optionsInit destroys them before making new ones.
void optionsExit() {}

void optionsPushVolumes()
{
    setMusicSlotsVolume(getMusicVolume() * 100.0f);
    setSoundSlotsVolume(getEffectsVolume() * 100.0f);
    storeMusicVolume(getMusicVolume() * 100.0f);
    storeEffectsVolume(getEffectsVolume() * 100.0f);
}

void optionsAnimate()
{
    // Set before the switch, so the panel starts to shrink in this same call.
    if (keyboardGetKey(kEscape) == 1)
        g_screen.phase = OptionsPhaseShrinking;

    switch (g_screen.phase) {
    // One frame at the start of each opening, since saving leaves the phase here. It makes both
    // reset buttons usable again.
    case OptionsPhaseReset:
        g_screen.scale = kSmallScale;
        for (int slot : {OptionsBackground, OptionsTitle})
            if (g_screen.slots[slot] != nullptr)
                spriteSetScale(g_screen.slots[slot], kSmallScale, kSmallScale);
        setAlpha(OptionsResetScore, kOpaque);
        setAlpha(OptionsResetAll, kOpaque);
        g_scoreResetDone = false;
        g_allResetDone = false;
        g_screen.phase = OptionsPhaseGrowing;
        break;
    case OptionsPhaseGrowing:
        if (g_screen.scale < kFullScale) {
            g_screen.scale += kScaleStep;
        } else {
            // The zoom goes from 0.2 to 0.8 in about twelve steps of 0.05. Rounding may leave it
            // slightly beside 0.8 or one step past it, so the end value is set exactly before the
            // last layout.
            g_screen.scale = kFullScale;
            g_screen.phase = OptionsPhaseOpen;
        }
        layOutAll();
        // After layOutAll, because the boxes are taken from the sprites' positions. The last
        // growing frame leaves them at the full-size layout, and they stay so while the panel is
        // open.
        optionsHitBoxesUpdate();
        break;
    case OptionsPhaseOpen:
        // Clicks move only the knobs in this phase; the other slots stay where the last layout put
        // them.
        placeKnobs();
        break;
    case OptionsPhaseShrinking:
        if (g_screen.scale > kSmallScale) {
            g_screen.scale -= kScaleStep;
        } else {
            // Set exactly, so that the last layout before saving is at the small scale from which
            // the next opening grows.
            g_screen.scale = kSmallScale;
            g_screen.phase = OptionsPhaseSaving;
        }
        layOutAll();
        break;
    case OptionsPhaseSaving:
        optionsFileWrite();
        g_screen.phase = OptionsPhaseReset;
        setOptionsOverlayOpen(false);
        break;
    default:
        break;
    }
}

void optionsHitBoxesUpdate()
{
    // With hover at 0, the next optionsInput gives the lit image again to each button that should
    // have it.
    for (OptionsHitBox& box : g_boxes)
        box.hover = 0;
    for (int i = 0; i < OptionsBoxCount; ++i) {
        velko::Sprite* sprite = g_screen.slots[kBoxes[i].slot];
        if (sprite == nullptr)
            continue;
        const velkp::Vector2<float> place = spriteGetPositionV(sprite);
        const velkp::Vector2<float> size = imageSize(sprite);
        // Position and size truncated first, then whole-pixel arithmetic.
        const std::int32_t x = static_cast<std::int32_t>(place.getX());
        const std::int32_t y = static_cast<std::int32_t>(place.getY());
        OptionsHitBox& box = g_boxes[i];
        box.w = static_cast<std::int32_t>(size.getX());
        box.h = static_cast<std::int32_t>(size.getY());
        // Every box slot has its origin at mid-width, so x always moves back by half. A 101 by 41
        // image at (300.7, 200.2) gives x = 300 - 50 = 250, and y = 200 - 20 = 180 if centred or
        // 200 if not.
        box.x = x - box.w / 2;
        box.y = kBoxes[i].centred ? y - box.h / 2 : y;
    }
}

void optionsInput()
{
    const velkp::Vector2<float> mouse = mouseGetPosition();
    const Pointer pointer{static_cast<int>(mouse.getX()), static_cast<int>(mouse.getY()), mouseGetLeftButton() == 1};
    // A reference, so the gauge steps change the record itself and the next placeKnobs shows the
    // new volume.
    OptionsFile& options = optionsRecord();

    backStep(pointer);
    difficultyStep(pointer);
    gaugeStep(OptionsBoxMusicPlus, OptionsMusicMinus, kVolumeStep, options.musicVolume, pointer);
    gaugeStep(OptionsBoxEffectsPlus, OptionsEffectsMinus, kVolumeStep, options.effectsVolume, pointer);
    gaugeStep(OptionsBoxMusicMinus, OptionsMusicPlus, -kVolumeStep, options.musicVolume, pointer);
    gaugeStep(OptionsBoxEffectsMinus, OptionsEffectsPlus, -kVolumeStep, options.effectsVolume, pointer);
    resetStep(OptionsBoxResetScore, g_scoreResetDone, pointer);
    // True at most once per opening, so the deletions are not repeated while the button stays
    // pressed.
    if (resetStep(OptionsBoxResetAll, g_allResetDone, pointer)) {
        levelScreensDeleteAll();
        progressRemove();
    }
}

void optionsOverlayDraw()
{
    // Only the drawing looks at the flag; optionsAnimate and optionsInput act whenever they are
    // called.
    if (!g_open)
        return;
    for (int slot : kDrawOrder)
        if (g_screen.slots[slot] != nullptr)
            windowDraw(g_screen.slots[slot]);
}
