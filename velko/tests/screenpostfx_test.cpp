/*
 * Tests velko::ScreenPostFX and applyChain(), which runs a list of effects so that each one reads
 * what the one before it drew. RecordingEffect draws nothing and notes its source and its turn, so
 * the links of the chain can be checked by address. SizedEffect copies its source to its own
 * target, and a pixel is read back. The chain is given plain pointers; the effects stay with the
 * tests.
 */
#include "velko/core/screenpostfx.h"
#include "keepdriverloaded.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the source it was applied to and the order of the calls.
class RecordingEffect : public velko::ScreenPostFX {
public:
    // Keeps a reference to the caller's list, which therefore has to outlive the effect.
    RecordingEffect(int _value, std::vector<RecordingEffect*>& _calls) : ScreenPostFX(_value), m_calls(_calls) {}

    void apply(sf::RenderTexture& _source) override
    {
        m_source = &_source;
        m_calls.push_back(this);
    }

    sf::RenderTexture* m_source = nullptr;

private:
    std::vector<RecordingEffect*>& m_calls;
};

TEST(ScreenPostFXTest, ChainFeedsEachEffectThePreviousTarget)
{
    // Not created, as only its address matters here.
    sf::RenderTexture frame;
    std::vector<RecordingEffect*> calls;
    RecordingEffect first(1, calls), second(2, calls), third(3, calls);

    std::vector<velko::ScreenPostFX*> effects{&first, &second, &third};
    sf::RenderTexture& last = velko::ScreenPostFX::applyChain(effects, frame);

    EXPECT_EQ(calls, (std::vector<RecordingEffect*>{&first, &second, &third}));
    EXPECT_EQ(first.m_source, &frame);
    EXPECT_EQ(second.m_source, &first.getTarget());
    EXPECT_EQ(third.m_source, &second.getTarget());
    EXPECT_EQ(&last, &third.getTarget());

    // The same effect twice runs twice, the second time on its own target.
    calls.clear();
    std::vector<velko::ScreenPostFX*> twice{&first, &first};
    EXPECT_EQ(&velko::ScreenPostFX::applyChain(twice, frame), &first.getTarget());
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(first.m_source, &first.getTarget());
}

TEST(ScreenPostFXTest, EmptyChainAnswersTheSource)
{
    sf::RenderTexture frame;
    // With no effect to run there is no target, so the caller gets its own frame back.
    EXPECT_EQ(&velko::ScreenPostFX::applyChain({}, frame), &frame);
}

TEST(ScreenPostFXTest, ValueIsKeptAndFlagStartsAtZero)
{
    std::vector<RecordingEffect*> calls;
    RecordingEffect effect(-7, calls);
    EXPECT_EQ(effect.getValue(), -7);
    EXPECT_EQ(effect.getFlag(), 0);
    effect.setFlag(5);
    EXPECT_EQ(effect.getFlag(), 5);
    EXPECT_EQ(effect.getValue(), -7);
    // Without the size constructor the target is not created.
    EXPECT_EQ(effect.getTarget().getSize(), sf::Vector2u(0, 0));
}

class SizedEffect : public velko::ScreenPostFX {
public:
    SizedEffect(unsigned _width, unsigned _height) : ScreenPostFX(_width, _height, 3) {}
    void apply(sf::RenderTexture& _source) override
    {
        sf::Sprite sprite(_source.getTexture());
        m_target.draw(sprite);
        // Without display() the texture would not yet show what was drawn.
        m_target.display();
    }
};

TEST(ScreenPostFXTest, SizedTargetIsCreatedAndReceivesTheEffectsDrawing)
{
    SizedEffect effect(320, 200);
    EXPECT_EQ(effect.getTarget().getSize(), sf::Vector2u(320, 200));
    EXPECT_EQ(effect.getTexture().getSize(), sf::Vector2u(320, 200));
    EXPECT_EQ(effect.getFlag(), 0);
    EXPECT_EQ(effect.getValue(), 3);

    sf::RenderTexture frame;
    ASSERT_TRUE(frame.create(320, 200));
    // A single colour makes the check independent of the pixel chosen and of the picture's
    // orientation.
    frame.clear(sf::Color(10, 200, 30));
    frame.display();
    std::vector<velko::ScreenPostFX*> effects{&effect};
    sf::RenderTexture& last = velko::ScreenPostFX::applyChain(effects, frame);
    sf::Image image = last.getTexture().copyToImage();
    EXPECT_EQ(image.getPixel(5, 5), sf::Color(10, 200, 30));
}

} // namespace
