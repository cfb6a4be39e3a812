// The third level's boss: its entry, then a 702-step attack cycle by phase.
#include "third/zcboss.h"

#include "third/zclevel.h"
#include "third/zcobjects.h"
#include "third/zcresources.h"
#include "third/zcshots.h"
#include "velko_c/sprite.h"

#include <cstdlib>

namespace {

// The boss stops at or just under this x. The collision code wounds it only under 921, so it can't
// lose hp on the way in.
constexpr float kEntryEnd = 920.0f;
// Steps run from 0 to 701. The update wraps the counter but does not advance it.
constexpr int kCycleLast = 701;

enum CannonState { CannonSmall = 1, CannonStill = 2, CannonBig = 3 };

// 600 hp is still phase 1, 599 down to 400 is phase 2, and 399 is phase 3.
int phaseOf(int _hp)
{
    if (_hp >= 600)
        return 1;
    return _hp >= 400 ? 2 : 3;
}

void cannon(ZcObject* _boss, int _state)
{
    // Callers ask for the same state step after step; without this return the animation would be
    // created anew each time and stay at its start.
    if (zcBossCannonState == _state)
        return;
    if (_state == CannonStill)
        zcReplaceSprite(_boss->cannonSprite, spriteCreateFromImage("ZC_CannonBoss"));
    else
        zcReplaceSprite(_boss->cannonSprite, spriteCreateFromAnimation(_state == CannonSmall ? "AnimPetitCannonBossizo" : "AnimCannongrosBossizo"));
    zcBossCannonState = _state;
}

void cannonShot(const ZcObject* _boss)
{
    // The last argument is a multiple of 5 from 0 to 70.
    zcBossCannonShotCreate(static_cast<int>(_boss->x + 400.0f), static_cast<int>(_boss->y + 350.0f), (std::rand() % 15) * 5);
}

// A flame shot from the mouth: two random numbers, r1 first.
int mouthX(const ZcObject* _boss, int _r2)
{
    return static_cast<int>(_boss->x + 140.0f + static_cast<float>(_r2 % 15));
}

int mouthY(const ZcObject* _boss, int _r1)
{
    return static_cast<int>(_boss->y + 585.0f - static_cast<float>(_r1 % 50));
}

// Phases 2 and 3: the head opens, spits flames, shuts; the cannon fires.
void commonCycle(ZcObject* _boss, int _f)
{
    // The window spans many steps, but the head flag lets the sprite be changed once.
    if (_f > 50 && _f < 125 && zcBossHeadOpen == 0) {
        zcReplaceSprite(_boss->headSprite, spriteCreateFromAnimation("AnimTeteouvertO"));
        zcBossHeadOpen = 1;
    }
    // This runs in each of the steps 101 to 199 while the head is open, with twelve shots a step,
    // six of each kind.
    if (_f > 100 && _f < 200 && zcBossHeadOpen == 1) {
        if (zcBossFlameOn == 0) {
            zcReplaceSprite(zcBossFlameSprite, spriteCreateFromAnimation("AnimFlammeBoss"));
            zcBossFlameOn = 1;
        }
        for (int i = 0; i < 6; ++i) {
            int r1 = std::rand();
            int r2 = std::rand();
            zcBossShotCreate(mouthX(_boss, r2), mouthY(_boss, r1));
            r1 = std::rand();
            r2 = std::rand();
            zcBossFastShotCreate(mouthX(_boss, r2), mouthY(_boss, r1));
        }
    }
    // The order of the branches matters: up to 205 the cannon is held still, from 206 the flame is
    // off, and 225 shuts the head.
    if (_f == 225) {
        if (zcBossHeadOpen == 1) {
            zcReplaceSprite(_boss->headSprite, spriteCreateFromAnimation("AnimTeteFermetO"));
            zcBossHeadOpen = 0;
        }
    } else if (_f > 205) {
        zcBossFlameOn = 0;
    } else {
        cannon(_boss, CannonStill);
    }
    if (_f == 245)
        cannon(_boss, CannonSmall);
    // Shots fall on steps 260, 280 and so on to 440, ten in all. 445 is no multiple of 20, so it
    // reaches the other branch.
    if (_f > 249 && _f < 449 && _f % 20 == 0)
        cannonShot(_boss);
    else if (_f == 445)
        cannon(_boss, CannonStill);
}

} // namespace

void zcBossUpdate(ZcObject* _node)
{
    // A dead boss returns before any attack, and its flame is put out first, since nothing further
    // down would do it.
    if (_node->hp < 1) {
        zcBossFlameOn = 0;
        return;
    }
    // No attack while it comes in.
    if (_node->x > kEntryEnd) {
        _node->x -= _node->vx * 0.45f;
        _node->y -= _node->vy * 0.45f;
        return;
    }
    if (zcBossFrame > kCycleLast)
        zcBossFrame = 0;
    const int f = zcBossFrame;
    switch (phaseOf(_node->hp)) {
    case 1:
        cannon(_node, CannonSmall);
        if (f % 15 == 0)
            cannonShot(_node);
        if (f == 625)
            zcDiverGroupCreate(1300, -128);
        break;
    case 2:
        commonCycle(_node, f);
        if (f == 525)
            zcDiverGroupCreate(1300, -128);
        break;
    default:
        // The big cannon stays from 655 to 699, because commonCycle leaves the cannon alone after
        // step 445.
        if (f == 655)
            cannon(_node, CannonBig);
        // Once a cycle.
        if (f > 700)
            zcBossBombsCreate(_node->x + 400.0f, _node->y + 350.0f);
        if (f == 700)
            cannon(_node, CannonStill);
        commonCycle(_node, f);
        break;
    }
}
