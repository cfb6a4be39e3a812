// The third level's object nodes and their creators.
#include "third/zcobjects.h"

#include "frontend/optionsfile.h"
#include "third/zclevel.h"
#include "common/recordlist.h"
#include "velko_c/sprite.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// What a kind of object looks like: its main picture (an animation or an
// image) and its shadow.
struct Look {
    // Key of the main picture. spriteAnimation decides whether picture() looks it up as an
    // animation or as an image, so the two fields must be changed together.
    const char* sprite;
    bool spriteAnimation;
    // Key of the shadow, paired with shadowAnimation in the same way.
    const char* shadow;
    bool shadowAnimation;
};

// Shared by scrollers, shooters and divers, so a change here alters all three.
constexpr Look kMob = {"AnimMobIa_Scroll", true, "Z3ImageMob_ScrolShadow", false};
constexpr Look kCrater = {"AnimFlammeBas", true, "ImageCratere", false};
constexpr Look kMiniBoss = {"ZC_MB", true, "ZC_MB_Shad", true};
constexpr Look kSwarm = {"Z3ImageMob_Scrol", false, "ombre_add", false};
constexpr Look kBoss = {"ZC_ImageBoss", false, "Z3ImageMob_ScrolShadow", false};
constexpr Look kLever = {"ZC_Vurt_anim", true, "Z3ImageMob_BarreShad", false};
constexpr Look kTurret = {"TR8", false, "Z3ImageMob_ScrolShadow", false};
constexpr Look kDust = {"ZC_anim_poussiere", true, "Z3ImageMob_ScrolShadow", false};
constexpr Look kBanana = {"ZC_banana", true, "ZC_Anim_Banana", true};

// Indexed by rail piece 1..3. Slot 0 is null only to keep the numbering, and zcRailCreate maps any
// piece out of range to 2 before it looks here.
constexpr const char* kRailPictures[4] = {nullptr, "ZC_RailDebut", "ZC_Rail", "ZC_RailFin"};
// Bonus pictures by kind 1..4: drones, bombs, target, health.
constexpr Look kBonuses[5] = {
    {nullptr, false, nullptr, false},
    {"AnimBonusDrone", true, "Z3ImageMob_ScrolShadow", false},
    {"AnimBonusbombe", true, "Z3ImageMob_ScrolShadow", false},
    {"AnimBonuscible", true, "Z3ImageMob_ScrolShadow", false},
    {"BonusVie", false, "Z3ImageMob_ScrolShadow", false},
};

// The caller owns the sprite. The key must already be loaded as the kind the flag names.
velko::Sprite* picture(const char* _key, bool _animation)
{
    return _animation ? spriteCreateFromAnimation(_key) : spriteCreateFromImage(_key);
}

// The level as an int, ready for the whole-number hit point formulas below.
int difficulty()
{
    return static_cast<int>(getDifficulty());
}

// A zero-filled node moving at _speed along the travel direction, its main
// picture at (_placeX, _placeY); pushed on the list.
ZcObject* make(int _type, float _x, float _y, int _hp, float _speed, const Look& _look, float _placeX, float _placeY)
{
    // The empty braces zero every field. Sprite slots that a kind never fills therefore stay null,
    // which zcObjectRemove and place() count on, and railPiece stays 0 for everything but rails.
    ZcObject* node = new ZcObject{};
    node->type = _type;
    node->x = _x;
    node->y = _y;
    node->hp = _hp;
    // _speed is the length of the vector. The step subtracts this velocity, so with speed 6 and a
    // factor of 1.35 an object covers 8.1 pixels a step along the road.
    node->vx = std::cos(zcTravelAngle) * _speed;
    node->vy = -std::sin(zcTravelAngle) * _speed;
    node->sprite = picture(_look.sprite, _look.spriteAnimation);
    node->shadow = picture(_look.shadow, _look.shadowAnimation);
    // Only the main picture gets a place here. The shadow waits for the first placePictures pass.
    spriteSetPosition(node->sprite, _placeX, _placeY);
    return zcObjectPush(node);
}

// Same as above for the kinds whose picture starts exactly at the object's position.
ZcObject* make(int _type, float _x, float _y, int _hp, float _speed, const Look& _look)
{
    return make(_type, _x, _y, _hp, _speed, _look, _x, _y);
}

float f(int _value)
{
    return static_cast<float>(_value);
}

} // namespace

// From here the list owns the node, and zcObjectRemove is the way to release it.
ZcObject* zcObjectPush(ZcObject* _node)
{
    return listPush(zcObjectList, _node);
}

// Unlinks the node, releases its pictures and deletes it. A walk must go on from the returned
// node, because _node is gone afterwards. A new sprite field in ZcObject needs an entry in the
// loop below.
ZcObject* zcObjectRemove(ZcObject* _node)
{
    // Taken before the delete, since the link lives inside the node.
    ZcObject* const following = listUnlink(zcObjectList, _node);
    for (velko::Sprite** sprite : {&_node->sprite, &_node->sprite2, &_node->shadow, &_node->headSprite, &_node->wheelSprite,
             &_node->cannonSprite, &_node->lightningSprite})
        zcReplaceSprite(*sprite, nullptr);
    delete _node;
    return following;
}

// Ten scrollers in a slanting row, each 340 to the right of and 200 above the one before, so the
// last stands at (_a + 3060, _b - 1800). At difficulty 1 with one boss killed each has 2 + 2 + 4 =
// 8 hit points.
void zcScrollerLineCreate(int _a, int _b)
{
    for (int i = 0; i < 10; ++i)
        make(ZcScroller, f(_a + 340 * i), f(_b - 200 * i), 2 * difficulty() + 2 * zcBossKills + 4, 6.0f, kMob);
}

void zcScrollerCreate(int _a, int _b)
{
    make(ZcScroller, f(_a), f(_b), 3, 6.0f, kMob);
}

void zcShooterGroupCreate(int _a, int _b)
{
    // Starts 350 left of _a: 1900 gives x of 1550, 1780 and 2010. The timers 0, 40 and 80 put the
    // three at different points of the zcShooterUpdate cycle, so they don't move and fire as one.
    for (int i = 0; i < 3; ++i)
        make(ZcShooter, f(_a + 230 * i - 350), f(_b), 3 * zcBossKills + 2 * difficulty() + 8, 3.0f, kMob)->timer = 40 * i;
}

void zcBarrierCreate(int _variant, int _a, int _b)
{
    // Variant 1 takes the first animation and any other value the second.
    const Look look = {_variant == 1 ? "ZC_anim_hei" : "ZC_anim_hei_bas", true, "Z3ImageMob_BarreShad", false};
    make(ZcBarrier, f(_a), f(_b), 800, 2.0f, look)->variant = _variant;
}

void zcCraterCreate(int _a, int _b)
{
    make(ZcCrater, f(_a), f(_b), 1, 3.0f, kCrater)->flameCounter = 0;
}

void zcMiniBossCreate()
{
    // The picture's first place is apart from the object's. The first step puts it at the object's
    // position less (50, 130).
    make(ZcMiniBoss, 1820.0f, -80.0f, 10 * zcBossKills + 20 * difficulty() + 120, 3.0f, kMiniBoss, 1770.0f, -260.0f);
}

void zcSwarmCreate(int _a, int _b)
{
    // Four nodes at x offsets -140, -70, 0 and 70, each 10 higher than the last.
    for (int i = 0; i < 4; ++i) {
        ZcObject* node = make(ZcSwarm, f(_a + 70 * i - 140), f(_b - 10 * i - 20), zcBossKills + difficulty() + 4, 6.0f, kSwarm);
        // The mini boss calls this during the object walk, which doesn't reach nodes pushed at the
        // head until the next step. Without this line the shadow would have no place until then.
        spriteSetPosition(node->shadow, node->x, node->y);
        // A random start in 0..79 spreads the four over their movement cycle of 74 steps.
        node->timer = std::rand() % 80;
    }
}

void zcBossCreate()
{
    // Built by hand because the boss carries six sprites and make() fills two. Its hit points
    // depend on the difficulty alone, not on zcBossKills.
    ZcObject* node = new ZcObject{};
    node->type = ZcBoss;
    node->x = 1820.0f;
    node->y = -720.0f;
    node->hp = 100 * difficulty() + 800;
    node->vx = std::cos(zcTravelAngle) * 3.0f;
    node->vy = -std::sin(zcTravelAngle) * 3.0f;
    node->sprite = spriteCreateFromImage(kBoss.sprite);
    node->headSprite = spriteCreateFromImage("ZC_ImageBossTete1");
    node->shadow = spriteCreateFromImage(kBoss.shadow);
    node->wheelSprite = spriteCreateFromAnimation("AnimationRoueBoss");
    node->lightningSprite = spriteCreateFromAnimation("EclairBossizo");
    node->cannonSprite = spriteCreateFromImage("ZC_CannonBoss");
    spriteSetPosition(node->sprite, 1770.0f, -900.0f);
    zcObjectPush(node);
}

void zcTentaclesCreate()
{
    // Counts from 1: the row runs from (2488, -1026) to (3307, -648), going right and down.
    for (int i = 1; i <= 8; ++i) {
        const Look look = {std::rand() % 2 == 1 ? "Animetentavie2" : "Animetentavie", true, "ZC_ImageLevier", false};
        ZcObject* node = make(ZcTentacle, f(117 * i + 2371), f(54 * i - 1080), 4 * difficulty() + 10, 3.0f, look);
        // Any stage of 3 or more makes placePictures draw the tentacle 130 above its position.
        node->stage = 5;
        node->dead = 0;
    }
}

void zcLeverCreate()
{
    make(ZcLever, 1250.0f, -50.0f, 800, 3.0f, kLever);
}

void zcRailCreate(int _piece)
{
    // Only the picture is corrected for an odd number. railPiece below keeps the value as it was
    // passed.
    const int piece = _piece >= 1 && _piece <= 3 ? _piece : 2;
    const float y = _piece == 3 ? -1236.0f : -775.0f;
    const Look look = {kRailPictures[piece], false, "Z3ImageMob_ScrolShadow", false};
    ZcObject* node = make(ZcRail, 1920.0f, y, 200, 3.0f, look, 1920.0f - 50.0f, y - 155.0f);
    node->railPiece = _piece;
    // The end piece counts as already continued, so zcRailUpdate never adds track after it.
    node->spawnedNext = _piece == 3 ? 1 : 0;
}

void zcBonusCreate(int _a, int _b, int _kind)
{
    // An unknown kind shows picture 4, which also keeps the index inside the table, while
    // bonusKind stores the raw number.
    const Look& look = kBonuses[_kind >= 1 && _kind <= 4 ? _kind : 4];
    make(ZcBonus, f(_a - 350), f(_b), 1, 3.0f, look)->bonusKind = _kind;
}

void zcDiverGroupCreate(int _a, int _b)
{
    // All five start at one point. Their timers 0, -25, -50, -75 and -100 match no phase of
    // zcDiverUpdate until they pass zero, so the divers set off 25 steps apart.
    for (int i = 0; i < 5; ++i) {
        ZcObject* node = make(ZcDiver, f(_a), f(_b), zcBossKills + 2 * difficulty() + 6, 6.0f, kMob);
        node->timer = -25 * i;
        // In hundredths: 100 means plain speed.
        node->speedFactor = 100.0f;
    }
}

void zcTurretCreate(int _a, int _b)
{
    // With two players the difficulty drops out of the formula. With no boss killed, difficulty 2
    // gives 11 for one player, and two players always face 18.
    const int hp = zcTwoPlayers == 1 ? 12 * zcBossKills + 18 : 2 * difficulty() + 2 * zcBossKills + 7;
    // The arguments are offsets from (1920, -1080), so the schedule's (1600, 300) becomes (3520,
    // -780).
    make(ZcTurret, f(_a + 1920), f(_b - 1080), hp, 3.0f, kTurret);
}

void zcDustLineCreate(int _a, int _b)
{
    for (int i = 0; i < 8; ++i) {
        const int hp = zcTwoPlayers == 1 ? 4 * zcBossKills + 6 : 2 * difficulty() + 2 * zcBossKills + 3;
        ZcObject* node = make(ZcDust, f(_a + 100 * i), f(_b + 70 * i), hp, 3.0f, kDust);
        // A second picture owned by the node and released with it in zcObjectRemove.
        node->sprite2 = spriteCreateFromAnimation("AnimPeterpue");
    }
}

void zcBananaCreate(int _a, int _b)
{
    make(ZcBanana, f(_a), f(_b), 1, 2.0f, kBanana);
}
