#include "vertical/mapvertical.h"
#include "vertical/playervertical.h"
#include "vertical/verticallevel.h"

#include "verticaltestdata.h"
#include "velko_c/sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The map's geometry needs no pictures: the suite's tree leaves them out.
class MapTest : public VerticalDataTest {
protected:
    static void SetUpTestSuite()
    {
        VerticalDataTest::SetUpTestSuite();
        if (!s_root.empty())
            std::filesystem::remove(path("data/Sprites"));
    }

    void SetUp() override
    {
        VerticalDataTest::SetUp();
        if (IsSkipped())
            return;
        // The pictures' missing lines are expected here.
        testing::internal::CaptureStdout();
        mapVerticalLoad();
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        if (!IsSkipped())
            mapVerticalFree();
        VerticalDataTest::TearDown();
    }

    static float tileY(int _index) { return spriteGetPositionV(mapVerticalTile(_index)).getY(); }
    static float cloudY(int _layer, int _sprite) { return spriteGetPositionV(mapVerticalCloud(_layer, _sprite)).getY(); }

    static void scroll(int _frames, float _step)
    {
        frames(_frames, _step, [] { mapVerticalUpdate(); });
    }
};

TEST_F(MapTest, TilesStartStackedAndStepByWholePixels)
{
    for (int i = 0; i < kMapTiles; ++i)
        EXPECT_EQ(tileY(i), -2160.0f * static_cast<float>(i) - 1080.0f) << i;
    for (int layer = 0; layer < kCloudLayers; ++layer) {
        EXPECT_EQ(cloudY(layer, 0), -1080.0f);
        EXPECT_EQ(cloudY(layer, 1), -3240.0f);
    }
    struct Case {
        float step;
        float perFrame;
    };
    // 300 px/s truncated to whole pixels each frame.
    for (const Case& c : {Case{1.0f / 60.0f, 5.0f}, Case{1.0f / 1000.0f, 0.0f}, Case{1.0f / 144.0f, 2.0f},
                          Case{0.25f, 75.0f}}) {
        SCOPED_TRACE(c.step);
        const float before = tileY(0);
        scroll(3, c.step);
        EXPECT_EQ(tileY(0), before + 3.0f * c.perFrame);
    }
}

TEST_F(MapTest, TheColumnWrapsWhenTheRepeatedPictureReachesTheTop)
{
    // The ninth tile starts 18360 px up: at 150 px a frame it reaches 0 in
    // the 123rd frame (61.5 s), where the first tile takes its place.
    scroll(122, 0.5f);
    EXPECT_EQ(tileY(8), -60.0f);
    scroll(1, 0.5f);
    EXPECT_EQ(tileY(8), 90.0f - 17280.0f);
    EXPECT_EQ(tileY(0), 90.0f);
    // From then on every 17280 px, 57.6 s.
    scroll(114, 0.5f);
    EXPECT_EQ(tileY(8), -90.0f);
    scroll(1, 0.5f);
    EXPECT_EQ(tileY(8), 60.0f - 17280.0f);
    EXPECT_EQ(tileY(0), 60.0f);
}

TEST_F(MapTest, CloudsLeapfrogAndAHitchMovesOnlyTheTiles)
{
    // Layer speeds: 2000 and 3000 px/s.
    scroll(1, 0.25f);
    EXPECT_EQ(cloudY(0, 0), -1080.0f + 500.0f);
    EXPECT_EQ(cloudY(1, 0), -1080.0f + 750.0f);
    EXPECT_EQ(cloudY(2, 1), -3240.0f + 500.0f);
    EXPECT_EQ(cloudY(3, 1), -3240.0f + 750.0f);
    // The second sprite of the fast layers reaches 0 after 4.5 frames of
    // 750 px: both of its sprites move up by 2160.
    scroll(4, 0.25f);
    EXPECT_EQ(cloudY(1, 1), -3240.0f + 3750.0f - 2160.0f);
    EXPECT_EQ(cloudY(1, 0), -1080.0f + 3750.0f - 2160.0f);
    EXPECT_EQ(cloudY(3, 0), cloudY(1, 0));
    // A frame of a second or more: tiles move 300 px, nothing else.
    const float tile = tileY(8);
    const float cloud = cloudY(0, 0);
    scroll(1, 1.0f);
    EXPECT_EQ(tileY(8), tile + 300.0f);
    EXPECT_EQ(cloudY(0, 0), cloud);
    // Even when the repeated picture has passed the top, a hitch does not wrap.
    for (int i = 0; i < 61; ++i)
        scroll(1, 1.0f);
    EXPECT_GE(tileY(8), 0.0f);
    scroll(1, 0.5f);
    EXPECT_LT(tileY(8), 0.0f);
}

} // namespace
