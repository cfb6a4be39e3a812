// The third level's world step and its drawing, without a window.
#include "frontend/optionsoverlay.h"
#include "third/zcdraw.h"
#include "third/zclevel.h"
#include "third/zcresources.h"
#include "third/zcvideos.h"
#include "third/zcworld.h"

#include "velko/graphic/text.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"
#include "zctesthelpers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Much of what these tests touch is global, so the fixture sets a known state before each test and
// empties the scenery lists both before and after. A list left filled would change the counts and
// the head pointers the next test checks.
class ZcWorldTest : public ZcLogicTest {
protected:
    void SetUp() override
    {
        ZcLogicTest::SetUp();
        zcVideoKind = 0;
        zcSubState = 0;
        zcTwoPlayers = 0;
        zcWaveStep = 13;
        zcSlowMotionCounter = 300;
        zcShakeX = 0.0f;
        zcShakeY = 0.0f;
        for (ZcShip* ship : {&zcShip1, &zcShip2})
            clearShip(*ship);
        zcShip1.lives = 3;
        emptyScenery();
        // Both pads are connected up front, so a test can press a button on either one with a
        // single later event.
        inputStep({padConnected(0), padConnected(1)});
    }

    void TearDown() override
    {
        // The draw fixture installs a callback that captures its own object, so the observer is
        // cleared here before that object is destroyed.
        windowSetDrawObserver({});
        emptyScenery();
        ZcLogicTest::TearDown();
    }

    // Each loop reads the list head again after a removal, so it relies on the remove call
    // unlinking the node it is given. An empty list is skipped.
    static void emptyScenery()
    {
        while (zcMapPartList != nullptr)
            zcMapPartRemove(zcMapPartList);
        while (zcSandPartList != nullptr)
            zcSandPartRemove(zcSandPartList);
        while (zcParticleList != nullptr)
            zcParticleRemove(zcParticleList);
    }
};

TEST_F(ZcWorldTest, DragonfliesComeBackAboveTheViewOnceTheyLeaveIt)
{
    // The first dragonfly starts out of the view on the left and must be moved; the second starts
    // inside and must only take its normal step.
    zcDragonflyX1 = -145.0f;
    zcDragonflyY1 = 900.0f;
    zcDragonflyX2 = 300.0f;
    zcDragonflyY2 = 100.0f;
    zcWorldUpdate();
    // The new place is checked as a range, 300 wide in x and 180 in y, and not as one point.
    EXPECT_GE(zcDragonflyX1, 480.0f);
    EXPECT_LT(zcDragonflyX1, 780.0f);
    EXPECT_GE(zcDragonflyY1, -200.0f);
    EXPECT_LT(zcDragonflyY1, -20.0f);
    // One step is 4 units along an angle of about 30 degrees, down and to the left: from 300, 100
    // to about 296.54, 102.00.
    EXPECT_NEAR(zcDragonflyX2, 300.0f - 4.0f * std::cos(0.5233334f), 0.001f);
    EXPECT_NEAR(zcDragonflyY2, 100.0f + 4.0f * std::sin(0.5233334f), 0.001f);
}

TEST_F(ZcWorldTest, ParticlesSwingTheirScaleAndLeaveAfterOneHundredNinetyThreeFrames)
{
    // A counter this far below zero keeps new particles from appearing during the loop, so an
    // empty list means that the one pushed here has left.
    zcParticleCounter = -100000;
    ZcParticle* particle = zcParticlePush(new ZcParticle{});
    particle->x = 1920.0f;
    particle->scale = 1.0f;
    float least = 1.0f, most = 1.0f;
    int frames = 0;
    // The limit of 400 ends the loop if the particle never leaves; the frame count then fails the
    // test instead of hanging it.
    while (zcParticleList != nullptr && frames < 400) {
        zcWorldUpdate();
        ++frames;
        // The update may just have removed the last particle, so the head is tested again before
        // it is read.
        if (zcParticleList != nullptr && zcParticleList->x > -50.0f) {
            least = std::min(least, zcParticleList->scale);
            most = std::max(most, zcParticleList->scale);
        }
    }
    EXPECT_EQ(frames, 193);
    // The swing passes through zero: the lowest scale is negative, about 1.0 below the middle
    // value of 0.4, and the highest is as far above it.
    EXPECT_NEAR(least, -0.6f, 0.051f);
    EXPECT_NEAR(most, 1.4f, 0.051f);

    // One particle every eleven frames.
    zcParticleCounter = 0;
    // 22 frames at one particle per eleven frames give the two counted below.
    for (int i = 0; i < 22; ++i)
        zcWorldUpdate();
    int count = 0;
    for (ZcParticle* p = zcParticleList; p != nullptr; p = p->next) {
        ++count;
        // The bound allows eleven frames of at most 10.4 to the left, 114.4 in all, so x may not
        // be under 1805.6.
        EXPECT_GE(p->x, 1920.0f - 11 * 10.4f);
        EXPECT_LT(p->y, 0.0f);
    }
    EXPECT_EQ(count, 2);
}

TEST_F(ZcWorldTest, ScenerySpawnsAheadAndLeavesOnItsXAlone)
{
    // Both counters start high enough for the first update to spawn a part of each kind; the waits
    // measured below then start from that same frame.
    zcMapPartCounter = 100;
    zcSandPartCounter = 150;
    zcMapPartIndex = 1.0f;
    zcSandPartIndex = 1.0f;
    zcCameraX = 0.0f;
    zcCameraY = 0.0f;
    zcSandCameraX = 0.0f;
    zcWorldUpdate();
    ASSERT_NE(zcMapPartList, nullptr);
    ASSERT_NE(zcSandPartList, nullptr);
    // Index 1 with the cameras at zero gives x = -228 for both kinds and y = -1045 for the map
    // part.
    EXPECT_EQ(zcMapPartList->x, 1152.0f - 1380.0f);
    EXPECT_EQ(zcMapPartList->y, -380.0f - 665.0f);
    EXPECT_EQ(zcSandPartList->x, 1152.0f - 1380.0f);
    EXPECT_EQ(zcMapPartIndex, 2.0f);
    // The map camera moves 3 units a frame and the sand camera 2, along the same angle: about 2.60
    // against 1.73 in x. The sand therefore scrolls more slowly than the map.
    EXPECT_NEAR(zcCameraX, 3.0f * std::cos(0.5233333f), 0.0001f);
    EXPECT_NEAR(zcCameraY, -3.0f * std::sin(0.5233333f), 0.0001f);
    EXPECT_NEAR(zcSandCameraX, 2.0f * std::cos(0.5233333f), 0.0001f);
    // The next map part 51 frames later, the next sand part 76 frames later.
    for (int i = 0; i < 50; ++i)
        zcWorldUpdate();
    EXPECT_EQ(zcMapPartIndex, 2.0f);
    zcWorldUpdate();
    EXPECT_EQ(zcMapPartIndex, 3.0f);
    // 51 frames have passed since the first spawn, so 25 more reach the 76 that the sand needs.
    for (int i = 0; i < 25; ++i)
        zcWorldUpdate();
    EXPECT_EQ(zcSandPartIndex, 3.0f);

    // A part goes when x + 3041 is behind the camera, whatever its y.
    ZcMapPart* behind = zcMapPartPush(new ZcMapPart{});
    // Here x + 3041 is one unit behind the camera. The part below is 11 units ahead, more than the
    // camera's step of about 2.6 in the coming update, so it must survive.
    behind->x = zcCameraX - 3042.0f;
    behind->y = 5000.0f;
    ZcMapPart* stays = zcMapPartPush(new ZcMapPart{});
    stays->x = zcCameraX - 3030.0f;
    stays->y = -90000.0f;
    zcWorldUpdate();
    // The weights tell the two parts apart: 1 means that only the right one is left, 100 or 101
    // that the other is still listed. The removed part is only compared by address and not read,
    // since it may be freed.
    int found = 0;
    for (ZcMapPart* p = zcMapPartList; p != nullptr; p = p->next)
        found += p == stays ? 1 : (p == behind ? 100 : 0);
    EXPECT_EQ(found, 1);
}

TEST_F(ZcWorldTest, PadOneBackJoinsPlayerTwoAndFlipsItsShipEveryFiftyOneFrames)
{
    // The counter is already past the wait, so the first frame can flip the ship. Health 0 and
    // drones 1 are the opposite of what a join must leave, which makes the reset visible.
    zcShip2.switchCounter = 150;
    zcShip2.shipType = 1;
    zcShip2.health = 0;
    zcShip2.hasDrones = 1;
    inputStep({padButton(1, 6)});
    std::vector<int> flips;
    int type = zcShip2.shipType;
    for (int frame = 0; frame < 110; ++frame) {
        zcWorldUpdate();
        if (zcShip2.shipType != type)
            flips.push_back(frame);
        // The type is stored after the comparison, so each change is recorded once, with the frame
        // in which it happened.
        type = zcShip2.shipType;
        if (frame == 0) {
            EXPECT_EQ(zcTwoPlayers, 1);
            EXPECT_EQ(zcShip2.health, 6);
            EXPECT_EQ(zcShip2.hasDrones, 0);
        }
        // A step without events leaves the button held down. That is why the flips go on at 51 and
        // 102 after a single press.
        inputStep();
    }
    EXPECT_EQ(flips, (std::vector<int>{0, 51, 102}));
    // Pad 0's Back switches player 1 without a join.
    zcTwoPlayers = 0;
    zcShip1.switchCounter = 60;
    zcShip1.shipType = 0;
    // Pad 1's button is released in the same step; still held, it would join player 2 again and
    // spoil the check of zcTwoPlayers.
    inputStep({padButton(1, 6, false), padButton(0, 6)});
    zcWorldUpdate();
    EXPECT_EQ(zcShip1.shipType, 1);
    EXPECT_EQ(zcTwoPlayers, 0);
}

TEST_F(ZcWorldTest, SpawnTimersRunDownAndScoreTextsSwellWithTheGap)
{
    // Two frames are needed: after the first the timer is at 1 and the ship still spawns, after
    // the second it is at 0 and the flag clears. SetUp left the game at one player, so the second
    // ship must keep its values.
    zcShip1.spawnTimer = 2;
    zcShip1.spawning = 1;
    zcShip2.spawnTimer = 2;
    zcShip2.spawning = 1;
    zcWorldUpdate();
    EXPECT_EQ(zcShip1.spawning, 1);
    zcWorldUpdate();
    EXPECT_EQ(zcShip1.spawnTimer, 0);
    EXPECT_EQ(zcShip1.spawning, 0);
    // Player 2's only while it plays.
    EXPECT_EQ(zcShip2.spawnTimer, 2);
    EXPECT_EQ(zcShip2.spawning, 1);

    struct Case {
        float score;
        float shown;
        float scale;
    };
    // The gap between real and shown score counts up to 30. A gap of 100 is cut to 30 and gives
    // scale 2, a gap of 10 gives 1.33, and no gap gives 1. With the shake of 3 the x positions are
    // 73, 93 and 103.
    for (const Case& c : {Case{100, 0, 2.0f}, Case{10, 0, 1.0f + 10.0f / 30.0f}, Case{50, 50, 1.0f}}) {
        zcShip1.score = c.score;
        zcShownScore1 = c.shown;
        zcShakeX = 3.0f;
        zcWorldUpdate();
        ASSERT_NE(zcShip1.scoreText, nullptr);
        EXPECT_NEAR(textGetScaleV(zcShip1.scoreText).getX(), c.scale, 0.0001f);
        const float gap = std::min(c.score - c.shown, 30.0f);
        EXPECT_NEAR(textGetPositionV(zcShip1.scoreText).getX(), 3.0f + 100.0f - gap, 0.0001f);
        EXPECT_NEAR(textGetPositionV(zcShip1.scoreText).getY(), 100.0f - gap, 0.0001f);
    }
    // The last case leaves a score of 50, which must be padded with spaces on the left.
    EXPECT_EQ(std::string(textGetString(zcShip1.scoreText)), "            50");
}

// Everything the drawing can show, each a sprite of its own, named.
class ZcDrawTest : public ZcWorldTest {
protected:
    void SetUp() override
    {
        ZcWorldTest::SetUp();
        zcHelpStep = 0;
        // Graphics that the test did not name are dropped, so the expected lists hold nothing but
        // names the test gave out. The order of m_drawn is the order of the draw calls.
        windowSetDrawObserver([this](velko::Graphic* _graphic) {
            const std::string name = nameOf(_graphic);
            if (name != "other")
                m_drawn.push_back(name);
        });
    }

    // The level's kept sprites that a test named go with it.
    void TearDown() override
    {
        // A slot is cleared only if it holds a sprite registered in m_names. Slots that the test
        // left alone keep what they had.
        for (velko::Sprite** slot : {&zcDragonfly1, &zcDragonfly2, &zcRailShadowSprite, &zcTargetZoneSprite, &zcBossFlameSprite,
                 &zcBossDownBanner, &zcHelpBackground1, &zcHelpBackground2, &zcScorePanel1, &zcScorePanel2, &zcBubblePicture1,
                 &zcBossShotSprite1, &zcBossShotSprite2, &zcMenuPictures.pauseBackground, &zcLivesPictures[0], &zcLivesPictures[1],
                 &zcLivesPictures[2], &zcLivesPictures[3], &zcLivesPictures[4], &zcLivesPictures[5]})
            if (m_names.count(*slot) != 0)
                zcReplaceSprite(*slot, nullptr);
        ZcWorldTest::TearDown();
    }

    // The sprite's address is its identity: the observer receives a pointer and nameOf looks it
    // up, so a sprite replaced during a test loses its name.
    velko::Sprite* named(const std::string& _name)
    {
        velko::Sprite* sprite = spriteCreate();
        m_names[sprite] = _name;
        return sprite;
    }

    std::string nameOf(velko::Graphic* _graphic) const
    {
        // The comparison is made between Graphic pointers, because the observer gets the base type
        // and a base part need not share the address of the whole object.
        for (const auto& [sprite, name] : m_names)
            if (static_cast<velko::Graphic*>(sprite) == _graphic)
                return name;
        for (const auto& [text, name] : m_texts)
            if (static_cast<velko::Graphic*>(text) == _graphic)
                return name;
        return "other";
    }

    // Gives an object that is alive, with 5 hp, and inside the view. Its shadow has a name of its
    // own, so a test can tell whether the shadow was drawn too.
    ZcObject* object(int _type, const std::string& _name, int _variant = 0)
    {
        ZcObject* node = zcObjectPush(new ZcObject{});
        node->type = _type;
        node->variant = _variant;
        node->hp = 5;
        node->x = 500.0f;
        node->y = 500.0f;
        node->sprite = named(_name);
        node->shadow = named(_name + " shadow");
        return node;
    }

    // A positive state is a shot in flight, a negative one an explosion already running.
    ZcShot* shot(const std::string& _name, int _state, int _enemy, int _boosted, int _arc = 0)
    {
        ZcShot* node = zcShotPush(new ZcShot{});
        node->state = _state;
        node->enemy = _enemy;
        node->boosted = _boosted;
        node->arc = _arc;
        node->sprite = named(_name);
        node->shadow = named(_name + " shadow");
        return node;
    }

    void ship(ZcShip& _ship, const std::string& _name)
    {
        _ship.x = 500.0f;
        _ship.y = 500.0f;
        _ship.switchCounter = 150;
        // Each picture slot of the ship gets the ship's name plus a suffix; the body has an empty
        // suffix and so carries the plain name. A test can then look for "ship2" as a prefix to
        // find any part of that ship.
        for (auto [slot, part] : {std::pair<velko::Sprite**, const char*>{&_ship.shipSprite, ""}, {&_ship.shadowSprite, " shadow"},
                 {&_ship.spawnSprite, " spawn"}, {&_ship.droneSprite1, " drone1"}, {&_ship.droneSprite2, " drone2"},
                 {&_ship.droneShadow1, " drone shadow1"}, {&_ship.droneShadow2, " drone shadow2"}, {&_ship.labelSprite, " label"},
                 {&_ship.gaugeSprite, " gauge"}, {&_ship.smokeSprite, " smoke"}, {&_ship.flashSprite, " flash"},
                 {&_ship.explosionSprite, " explosion"}})
            *slot = named(_name + part);
        _ship.scoreText = textCreateFromString("0");
        // Texts are not sprites, so they need a map of their own, which nameOf searches second.
        m_texts[_ship.scoreText] = _name + " score";
    }

    std::vector<std::string> m_drawn;
    std::map<velko::Sprite*, std::string> m_names;
    std::map<velko::Text*, std::string> m_texts;
};

TEST_F(ZcDrawTest, LayersAreDrawnInTheirOrder)
{
    ZcMapPart* map = zcMapPartPush(new ZcMapPart{});
    map->x = 100.0f;
    map->y = 50.0f;
    map->endPiece = named("map end");
    map->trees2 = named("map trees2");
    map->trees1 = named("map trees1");
    map->ground = named("map ground");
    map->foreground = named("map foreground");
    ZcSandPart* sand = zcSandPartPush(new ZcSandPart{});
    sand->x = 100.0f;
    sand->y = 50.0f;
    sand->sand3 = named("sand3");
    sand->sand2 = named("sand2");
    sand->sand1 = named("sand1");
    sand->foreground = named("sand foreground");
    zcCameraX = 0.0f;
    zcCameraY = 0.0f;
    zcSandCameraX = 0.0f;
    zcSandCameraY = 0.0f;
    zcDragonfly1 = named("dragonfly1");
    zcDragonfly2 = named("dragonfly2");
    zcRailShadowSprite = named("rail shadow");
    zcTargetZoneSprite = named("target zone");
    zcBossFlameSprite = named("boss flame");
    zcBossDownBanner = named("boss down");
    zcHelpBackground1 = named("help1");
    zcHelpBackground2 = named("help2");
    zcScorePanel1 = named("panel1");
    zcScorePanel2 = named("panel2");
    for (int i = 0; i < 6; ++i)
        zcLivesPictures[i] = named("lives" + std::to_string(i));
    zcMenuPictures.pauseBackground = named("pause");

    // Objects, the first made last in the list.
    object(ZcScroller, "scroller");
    ZcObject* diver = object(ZcDiver, "diver");
    // With its timer at 0 the diver must appear without its shadow, unlike the scroller made
    // before it.
    diver->timer = 0;
    // Variant 2 belongs to the lower layer and is expected before the ships; variant 1 comes after
    // them, together with its shadow.
    object(ZcBarrier, "low barrier", 2);
    object(ZcBarrier, "high barrier", 1);
    object(ZcTurret, "turret");
    ZcObject* dust = object(ZcDust, "dust");
    dust->sprite2 = named("dust cloud");
    object(ZcRail, "rail");
    object(ZcCrater, "crater");
    // Shots: flying, its shadow drawn; exploding; a boss bomb.
    shot("player shot", 1, 0, 0);
    shot("enemy shot", 1, 1, 0);
    shot("explosion", -3, 0, 0);
    shot("boosted shot", 1, 0, 1);
    ZcShot* bomb = shot("bomb", 1, 1, 0, 12);
    bomb->targetX = 300;

    zcTwoPlayers = 1;
    ship(zcShip1, "ship1");
    ship(zcShip2, "ship2");
    // z grows as a ship goes down, so 20 puts player 1 beneath player 2.
    zcShip1.z = 20.0f;
    zcShip1.smokeCounter = 2;
    zcShip1.hasDrones = 1;
    zcShip2.hasDrones = 1;
    // The flash is expected for the ship at 5 and not for the one at 50, while label and gauge are
    // expected for both.
    zcShip1.switchCounter = 5;
    zcShip2.switchCounter = 50;
    zcShip1.spawnTimer = 10;
    zcShip1.lives = 2;
    zcShip1.bubbleTimer = 10;
    zcBubblePicture1 = named("bubble1");
    zcBossFlameOn = 1;
    zcSlowMotionCounter = 200;
    zcWaveStep = 12;
    zcSubState = 1;

    zcDraw();
    // The bomb and the enemy shot are listed twice, once low down and again above the ships. The
    // player's plain shot belongs to the low pass alone, and the explosion and the boosted shot to
    // the high one.
    const std::vector<std::string> expected = {
        "map end", "sand3", "map trees2", "dragonfly1", "dragonfly2", "sand2", "map trees1", "sand1", "map ground", "rail shadow",
        "rail",
        // Flying and not boosted.
        "bomb", "enemy shot", "player shot",
        // The object pass, newest first, then where the bomb lands.
        "crater", "dust cloud", "dust", "turret", "target zone",
        "low barrier",
        "ship1 shadow", "ship1 smoke", "ship2 shadow",
        // A boss bomb high in its arc casts no shadow.
        "boosted shot shadow", "enemy shot shadow", "player shot shadow",
        "ship1 drone1", "ship1 drone2", "ship1 drone shadow1", "ship1 drone shadow2",
        "ship2 drone1", "ship2 drone2", "ship2 drone shadow1", "ship2 drone shadow2",
        // Player 2 flies higher: drawn over player 1.
        "ship1", "ship2", "ship1 flash", "bubble1",
        "ship1 label", "ship1 gauge", "ship2 label", "ship2 gauge",
        // The divers' shadow only while their timer runs.
        "diver", "scroller shadow", "scroller",
        "bomb", "boosted shot", "explosion", "enemy shot",
        "high barrier shadow", "high barrier",
        "ship1 explosion", "boss flame", "map foreground", "sand foreground",
        "ship1 score", "ship2 score", "boss down", "help2", "panel1", "panel2", "lives2", "pause",
    };
    // Comparing whole vectors checks order, missing names and extra draws at once, so a change of
    // layer must be copied into the list above.
    EXPECT_EQ(m_drawn, expected);
}

TEST_F(ZcDrawTest, OnlyWhatPlaysIsDrawn)
{
    ship(zcShip1, "ship1");
    ship(zcShip2, "ship2");
    // Picture 0 is the one for a ship with no lives; it must show up in the second part of the
    // test, where lives is 0.
    zcLivesPictures[0] = named("no life left");
    zcTwoPlayers = 0;
    // A one-player game: player 2's score only; six lives show no picture.
    zcShip1.lives = 6;
    zcDraw();
    // rfind with position 0 tests for a prefix, so this rejects any part of the second ship except
    // its score.
    for (const std::string& name : m_drawn)
        EXPECT_TRUE(name.rfind("ship2", 0) != 0 || name == "ship2 score") << name;
    EXPECT_NE(std::find(m_drawn.begin(), m_drawn.end(), "ship2 score"), m_drawn.end());
    // Two ships at the same height: player 2 first.
    m_drawn.clear();
    zcTwoPlayers = 1;
    zcShip1.lives = 0;
    zcDraw();
    const auto first = std::find(m_drawn.begin(), m_drawn.end(), "ship2");
    ASSERT_NE(first, m_drawn.end());
    // The ships have the same z here, and the two bodies must follow each other directly among the
    // named draws.
    EXPECT_EQ(*(first + 1), "ship1");
    EXPECT_NE(std::find(m_drawn.begin(), m_drawn.end(), "no life left"), m_drawn.end());
    // A spawning ship shows its spawn picture instead.
    m_drawn.clear();
    zcShip1.spawning = 1;
    zcDraw();
    EXPECT_NE(std::find(m_drawn.begin(), m_drawn.end(), "ship1 spawn"), m_drawn.end());
    EXPECT_EQ(std::find(m_drawn.begin(), m_drawn.end(), "ship1"), m_drawn.end());
    // While a video runs only the options overlay may draw.
    m_drawn.clear();
    zcVideoKind = 1;
    zcDraw();
    // Whatever the overlay draws has no name in this test and is not recorded, so the list must be
    // empty.
    EXPECT_TRUE(m_drawn.empty());
    zcVideoKind = 0;
}

TEST_F(ZcDrawTest, TheBossFlashCountsDownOnceAFrame)
{
    ZcObject* boss = object(ZcBoss, "boss");
    boss->headSprite = named("head");
    boss->wheelSprite = named("wheel");
    boss->cannonSprite = named("cannon");
    boss->lightningSprite = named("lightning");
    // The drawing itself lowers this value: 3 gives a flash in frames 0, 1 and 2, and in the
    // fourth frame it stays at 0 without a flash. Drawing twice in one frame would halve the
    // flash's length.
    boss->hitFlash = 3;
    zcBossShotSprite1 = named("flash open");
    zcBossShotSprite2 = named("flash shut");
    // With the head open, the first of the two flash sprites is the one to count.
    zcBossHeadOpen = 1;
    std::vector<int> flashes;
    for (int frame = 0; frame < 4; ++frame) {
        m_drawn.clear();
        zcDraw();
        flashes.push_back(boss->hitFlash);
        EXPECT_EQ(std::count(m_drawn.begin(), m_drawn.end(), "flash open"), frame < 3 ? 1 : 0);
    }
    EXPECT_EQ(flashes, (std::vector<int>{2, 1, 0, 0}));
    // m_drawn holds the fourth frame alone, in which the flash is over and the boss's parts come
    // first.
    const std::vector<std::string> parts(m_drawn.begin(), m_drawn.begin() + 5);
    EXPECT_EQ(parts, (std::vector<std::string>{"boss", "head", "wheel", "cannon", "lightning"}));
    // The wheel sits 261 right of and 453 below the boss's own position of 500, 500.
    EXPECT_EQ(boss->wheelSprite->getPosition(), sf::Vector2f(761.0f, 953.0f));
    // A dead boss shows its body only.
    m_drawn.clear();
    boss->hp = 0;
    zcDraw();
    EXPECT_EQ(std::count(m_drawn.begin(), m_drawn.end(), "head"), 0);
    EXPECT_EQ(std::count(m_drawn.begin(), m_drawn.end(), "boss"), 1);
}

} // namespace
