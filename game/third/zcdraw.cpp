// The third level's drawing: its layers in a fixed order make the
// isometric picture.
#include "third/zcdraw.h"

#include "frontend/optionsoverlay.h"
#include "third/zcframe.h"
#include "third/zclevel.h"
#include "third/zcresources.h"
#include "third/zcvideos.h"
#include "third/zcworld.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

namespace {

// Only drawScenery compares with the view size; ships, objects and shots are drawn without a
// bounds test.
constexpr float kViewWidth = 1920.0f;
constexpr float kViewHeight = 1080.0f;

void draw(velko::Sprite* _sprite)
{
    // The passes hand over sprite slots unchecked, so an empty slot costs only its own picture and
    // the rest of the frame goes on.
    if (_sprite != nullptr)
        windowDraw(_sprite);
}

void drawAt(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite == nullptr)
        return;
    // The position stays on the sprite after the draw, so a sprite shared by several places has to
    // be moved again before each one.
    spriteSetPosition(_sprite, _x, _y);
    windowDraw(_sprite);
}

// Scenery sprites lie mostly outside the view: only those that meet it are
// drawn.
void drawScenery(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite == nullptr)
        return;
    const velkp::Vector2<float> size = spriteGetScaledSize(_sprite);
    // The position is the sprite's left top corner and the tests exclude mere contact. A sprite
    // 500 wide at x = -500 ends at 0 and is skipped; at -499 one column shows and it is drawn.
    if (_x >= kViewWidth || _y >= kViewHeight || _x + size.getX() <= 0.0f || _y + size.getY() <= 0.0f)
        return;
    drawAt(_sprite, _x, _y);
}

// A sprite of every map part, or every sand part, at its offset from the part.
template <typename Part>
void drawLayer(Part* _list, velko::Sprite* Part::*_sprite, float _offsetX, float _offsetY, float _cameraX, float _cameraY)
{
    // The member pointer picks which of the part's sprites this layer shows, and parts with an
    // empty slot are skipped. With a part at x 3000, the camera at 2000, an offset of 818 and no
    // shake, the sprite lands at 1818, just inside the 1920 wide view.
    for (Part* part = _list; part != nullptr; part = part->next)
        drawScenery(part->*_sprite, part->x - _cameraX + _offsetX + zcShakeX, part->y - _cameraY + _offsetY + zcShakeY);
}

void mapLayer(velko::Sprite* ZcMapPart::*_sprite, float _offsetX, float _offsetY)
{
    drawLayer(zcMapPartList, _sprite, _offsetX, _offsetY, zcCameraX, zcCameraY);
}

void sandLayer(velko::Sprite* ZcSandPart::*_sprite, float _offsetX, float _offsetY)
{
    // Sand takes its own camera pair, so it can scroll at another pace than the map parts. Passing
    // the map camera here would lock the two together.
    drawLayer(zcSandPartList, _sprite, _offsetX, _offsetY, zcSandCameraX, zcSandCameraY);
}

// A _variant of 0 matches every variant of the type. The shadow goes first so that the object
// covers it.
void drawObjectsOfType(int _type, int _variant, bool _withShadow)
{
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        if (node->type != _type || (_variant != 0 && node->variant != _variant))
            continue;
        if (_withShadow)
            draw(node->shadow);
        draw(node->sprite);
    }
}

// The body is drawn where its sprite already stands, while the pieces are placed here from the
// boss's position plus the shake. At 0 hp or less the head, wheel, cannon and lightning disappear
// and the body stays.
void drawBoss(ZcObject& _boss)
{
    draw(_boss.sprite);
    const float x = _boss.x + zcShakeX, y = _boss.y + zcShakeY;
    if (_boss.hp > 0) {
        drawAt(_boss.headSprite, x, y);
        drawAt(_boss.wheelSprite, x + 261.0f, y + 453.0f);
        drawAt(_boss.cannonSprite, x + 252.0f, y + 262.0f);
        drawAt(_boss.lightningSprite, x + 612.0f, y + 244.0f);
    }
    if (_boss.hitFlash > 0) {
        // The flash is timed by drawing: a hitFlash of 3 shows on three draws and then stops.
        // Drawing the level twice in a frame would use it up twice as fast.
        _boss.hitFlash -= 1;
        drawAt(zcBossHeadOpen == 1 ? zcBossShotSprite1 : zcBossShotSprite2, _boss.x, _boss.y);
    }
    // The charge shows only on boss frames 51 to 99, with the boss left of x 920 and below 600 hp.
    if (_boss.x < 920.0f && zcBossFrame > 50 && zcBossFrame < 100 && _boss.hp < 600)
        drawAt(zcChargeSprite, _boss.x - 131.0f, _boss.y + 541.0f);
}

// Craters, dust mobs' clouds, the boss, levers, bonuses, tentacles, dust
// mobs and turrets, in one walk of the list.
void objectPass()
{
    // Within this pass the list order decides the overlap: a node nearer the front of the list
    // lies under those after it.
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        switch (node->type) {
        case ZcCrater:
            draw(node->sprite);
            break;
        case ZcBoss:
            drawBoss(*node);
            break;
        case ZcLever:
        case ZcBonus:
        case ZcTentacle:
        case ZcTurret:
            draw(node->sprite);
            break;
        case ZcDust:
            // The cloud comes before the mob, so the mob stands in front of it.
            drawAt(node->sprite2, node->x + 25.0f, node->y - 50.0f);
            draw(node->sprite);
            break;
        default:
            break;
        }
    }
    // Where each boss bomb will land.
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next) {
        // A targetX of 0 means that the shot has no landing mark.
        if (shot->targetX == 0 || zcTargetZoneSprite == nullptr)
            continue;
        spriteSetPosition(zcTargetZoneSprite, static_cast<float>(shot->targetX) + zcShakeX, static_cast<float>(shot->targetY) + zcShakeY);
        // One sprite serves every mark, so both position and scale are set anew for each shot. The
        // mark grows with arc: 20 gives a scale of 0.3, 40 gives 0.6.
        spriteSetScale(zcTargetZoneSprite, 0.015f * static_cast<float>(shot->arc), 0.015f * static_cast<float>(shot->arc));
        windowDraw(zcTargetZoneSprite);
    }
}

// The objects drawn over the ships, each over its shadow.
void upperObjects()
{
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        switch (node->type) {
        case ZcBarrier:
        case ZcCrater:
        case ZcBoss:
        case ZcTentacle:
        case ZcLever:
        case ZcRail:
        case ZcBonus:
        case ZcTurret:
        case ZcDust:
            // This continue belongs to the loop, not the switch: it skips the draw after the
            // switch. These types are drawn in other passes, and a type that reached that draw
            // would appear twice.
            continue;
        case ZcDiver:
            // A diver has its shadow only while its timer runs; its sprite is drawn either way.
            if (node->timer > 0)
                draw(node->shadow);
            break;
        default:
            // The shadow outlasts the object's last hit point: it is still there at hp -39 and
            // gone from -40, while the sprite is drawn for as long as the node is listed.
            if (node->hp > -40)
                draw(node->shadow);
            break;
        }
        draw(node->sprite);
    }
}

void drawShips()
{
    const bool two = zcTwoPlayers == 1;
    // A spawning ship is left out because its spawn sprite was drawn earlier in its place. Player
    // 2 also needs the two-player mode.
    auto ship = [two](const ZcShip& _ship, bool _second) {
        if ((!_second || two) && _ship.spawning == 0)
            draw(_ship.shipSprite);
    };
    // The ship lower in the sky is drawn last; at the same height, player 1.
    if (zcShip2.z < zcShip1.z) {
        // z grows downward from the top layer, so the smaller z is drawn last and covers the
        // other: player 2 at z 10 lies over player 1 at z 30.
        ship(zcShip1, false);
        ship(zcShip2, true);
    } else {
        ship(zcShip2, true);
        ship(zcShip1, false);
    }
}

void drawDrones(ZcShip& _ship)
{
    draw(_ship.droneSprite1);
    draw(_ship.droneSprite2);
    // The drones stay where they were last placed, but their shadows are placed again on each
    // draw. z is left out, so a change of altitude moves the drones and not the shadows.
    drawAt(_ship.droneShadow1, _ship.x - 96.0f + zcShakeX, _ship.y + 24.0f + zcShakeY);
    drawAt(_ship.droneShadow2, _ship.x + 35.0f + zcShakeX, _ship.y + 125.0f + zcShakeY);
}

void drawText(velko::Text* _text)
{
    // The score texts are null between zcDropScoreText and the moment they are made again.
    if (_text != nullptr)
        windowDraw(_text);
}

void drawParticles()
{
    for (ZcParticle* particle = zcParticleList; particle != nullptr; particle = particle->next) {
        if (particle->sprite == nullptr)
            continue;
        spriteSetScale(particle->sprite, 0.5f, 0.5f);
        spriteSetPosition(particle->sprite, particle->x, particle->y);
        spriteRotate(particle->sprite, 1.0f);
        // The scale set last, the particle's own, is the one it is drawn with.
        spriteSetScale(particle->sprite, particle->scale, particle->scale);
        windowDraw(particle->sprite);
    }
}

} // namespace

// Everything is painted back to front, so each call covers the ones before it and moving a line
// changes what hides what. The order runs from far scenery over ground objects, ship shadows and
// ships to upper objects and foreground, with texts and panels last.
void zcLevelPictureDraw()
{
    const bool two = zcTwoPlayers == 1;
    mapLayer(&ZcMapPart::endPiece, 0.0f, 0.0f);
    sandLayer(&ZcSandPart::sand3, 434.0f, 284.0f);
    mapLayer(&ZcMapPart::trees2, 0.0f, 0.0f);
    drawAt(zcDragonfly1, zcDragonflyX1, zcDragonflyY1);
    drawAt(zcDragonfly2, zcDragonflyX2, zcDragonflyY2);
    sandLayer(&ZcSandPart::sand2, 640.0f, 301.0f);
    mapLayer(&ZcMapPart::trees1, 0.0f, 0.0f);
    sandLayer(&ZcSandPart::sand1, 791.0f, 370.0f);
    mapLayer(&ZcMapPart::ground, 818.0f, 434.0f);
    drawAt(zcRailShadowSprite, static_cast<float>(zcRailShadowX) + zcShakeX, static_cast<float>(zcRailShadowY) + zcShakeY);
    drawObjectsOfType(ZcRail, 0, false);
    // Flying shots that are not boosted go under the objects and ships. The later shot pass takes
    // explosions, enemy shots and boosted shots above them.
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
        if (shot->state > 0 && shot->boosted == 0)
            draw(shot->sprite);
    objectPass();
    // Variant 2 barriers lie under the ships, while variant 1 barriers come after them, with
    // shadows, and cover them.
    drawObjectsOfType(ZcBarrier, 2, false);

    if (zcShip1.spawning == 1)
        draw(zcShip1.spawnSprite);
    if (two && zcShip2.spawning == 1)
        draw(zcShip2.spawnSprite);
    draw(zcShip1.shadowSprite);
    if (zcShip1.smokeCounter > 0)
        drawAt(zcShip1.smokeSprite, zcShip1.x - 135.0f, zcShip1.y + 40.0f);
    if (zcShip2.smokeCounter > 0)
        drawAt(zcShip2.smokeSprite, zcShip2.x - 135.0f, zcShip2.y + 40.0f);
    if (two)
        draw(zcShip2.shadowSprite);
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
        if (shot->state > 0 && shot->arc < 1)
            draw(shot->shadow);
    if (zcShip1.hasDrones == 1)
        drawDrones(zcShip1);
    if (two && zcShip2.hasDrones == 1)
        drawDrones(zcShip2);
    drawShips();
    // The flash lasts for counter values 0 to 19 after a switch of ship type.
    if (zcShip1.switchCounter < 20)
        drawAt(zcShip1.flashSprite, zcShip1.x - 70.0f, zcShip1.y - 98.0f);
    if (zcShip2.switchCounter < 20)
        drawAt(zcShip2.flashSprite, zcShip2.x - 70.0f, zcShip2.y - 98.0f);
    // The bubble adds z to its height, so it follows the ship through the flight layers.
    if (zcShip1.bubbleTimer > 0)
        drawAt(zcBubblePicture1, zcShip1.x - 40.0f, zcShip1.y - 70.0f + zcShip1.z);
    if (zcShip2.bubbleTimer > 0)
        drawAt(zcBubblePicture2, zcShip2.x - 40.0f, zcShip2.y - 70.0f + zcShip2.z);
    draw(zcShip1.labelSprite);
    draw(zcShip1.gaugeSprite);
    if (two) {
        draw(zcShip2.labelSprite);
        draw(zcShip2.gaugeSprite);
    }

    upperObjects();
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next)
        if (shot->state < 1 || shot->enemy == 1 || shot->boosted == 1)
            draw(shot->sprite);
    drawObjectsOfType(ZcBarrier, 1, true);
    // startValues sets spawnTimer to 60 at a restart as well as after a death. The lives test
    // keeps the opening, with 3 lives, free of an explosion; the first two deaths leave 2 and then
    // 1, which show it.
    if (zcShip1.spawnTimer > 0 && (zcShip1.lives == 1 || zcShip1.lives == 2))
        draw(zcShip1.explosionSprite);
    if (zcShip2.spawnTimer > 0)
        draw(zcShip2.explosionSprite);
    if (zcBossFlameOn == 1)
        drawAt(zcBossFlameSprite, -270.0f, 240.0f);
    mapLayer(&ZcMapPart::foreground, 1737.0f, 933.0f);
    sandLayer(&ZcSandPart::foreground, 1737.0f, 993.0f);

    drawText(zcShip1.scoreText);
    drawText(zcShip2.scoreText);
    // The banner blinks, ten frames on and ten off: hidden at 151 to 159, shown at 160 to 169,
    // hidden at 170 to 179, and so on until 249.
    if (zcSlowMotionCounter > 150 && zcSlowMotionCounter < 250 && zcSlowMotionCounter % 20 < 10)
        draw(zcBossDownBanner);
    if (zcWaveStep == 12)
        drawAt(zcHelpBackground2, 735.0f, 0.0f);
    if (zcWaveStep == 11)
        drawAt(zcHelpBackground1, 735.0f, 0.0f);
    drawParticles();
    zcHelpDraw();
    // The offset is taken from both coordinates, so a panel shifts diagonally, up and to the left
    // as it grows.
    drawAt(zcScorePanel1, zcShakeX + 100.0f - zcScorePanelOffset1, zcShakeY + 100.0f - zcScorePanelOffset1);
    drawAt(zcScorePanel2, zcShakeX + 1700.0f - zcScorePanelOffset2, zcShakeY + 960.0f - zcScorePanelOffset2);
    // lives is the index into the pictures, so a count outside 0 to 5 draws nothing instead of
    // reading past them.
    if (zcShip1.lives >= 0 && zcShip1.lives <= 5)
        drawAt(zcLivesPictures[zcShip1.lives], 918.0f, 980.0f);
}

void zcDraw()
{
    // While a video runs the level is not drawn at all, only the options overlay.
    if (zcVideoKind != 0) {
        optionsOverlayDraw();
        return;
    }
    zcLevelPictureDraw();
    if (zcSubState == 1)
        zcPauseMenuDraw();
    if (zcSubState == 2)
        zcGameOverMenuDraw();
    // The overlay comes last because it can be opened from the pause menu and has to cover it.
    optionsOverlayDraw();
}
