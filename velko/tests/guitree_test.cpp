// The GUI tree without a window: tri-states, geometry under the root sheet,
// background fitting, options, containers and automatic layout.
#include "velko/gui/guicontainer.h"
#include "velko/gui/guielement.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/guisheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SFML/Window/Context.hpp>

#include "guitesthelpers.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"

namespace {

using guitest::PlainContainer;
using guitest::PlainElement;
using guitest::Vec;

// 1 / sqrt(2), the side of a grid cell when a container holds two plain children.
const float kRootHalf = 0.70710678f;

// The tolerance lets rounded constants such as 0.57735 stand for 1 / sqrt(3). It does not scale
// with the value: from 1024 up, neighbouring floats lie further apart than 1e-4, so sizes such as
// 1080 must match exactly.
void expectVec(const Vec& _actual, float _x, float _y, const char* _what)
{
    EXPECT_NEAR(_actual.getX(), _x, 1e-4f) << _what;
    EXPECT_NEAR(_actual.getY(), _y, 1e-4f) << _what;
}

// A text-like element: one row of equal cells.
class RowElement : public PlainElement {
public:
    using PlainElement::PlainElement;
    // Of four cells each is (0.25, 1): a quarter of the width and the full height.
    Vec gridCellSize(int _count) const override { return Vec(1.0f / static_cast<float>(_count), 1.0f); }
    Vec gridCellStep(int _count) const override
    {
        // Uses the element's own index, so index 2 of 4 lands at x = 0.5. Both operands are made
        // float first, as an integer division would give 0 for each index below the count.
        return Vec(static_cast<float>(getIndex()) / static_cast<float>(_count), 0.0f);
    }
};

// A button-like element: one column of equal cells.
class ColumnElement : public PlainElement {
public:
    using PlainElement::PlainElement;
    // The row's rule turned round: three cells are (1, 1/3) each, and index 2 starts at y = 2/3.
    Vec gridCellSize(int _count) const override { return Vec(1.0f, 1.0f / static_cast<float>(_count)); }
    Vec gridCellStep(int _count) const override
    {
        return Vec(0.0f, static_cast<float>(getIndex()) / static_cast<float>(_count));
    }
};

// Counts its destructions.
class CountingOption : public velko::GUIOption {
public:
    CountingOption() = default;
    explicit CountingOption(int* _destroyed) : m_destroyed(_destroyed) {}
    // Counts through the static pointer, because the tests let addOption() build the option
    // without arguments. While the pointer is null nothing is counted.
    ~CountingOption() override
    {
        if (s_destroyed)
            ++*s_destroyed;
    }
    std::string getTypeName() const override { return "counting"; }
    void draw(const velko::GUIElement*, sf::RenderStates) override {}

    // Points to a local variable of the running test, which must set it back to null before that
    // variable goes away.
    static int* s_destroyed;

private:
    int* m_destroyed = nullptr;
};
int* CountingOption::s_destroyed = nullptr;

// Differs in its type name alone, so an element stores it beside a CountingOption instead of
// replacing it. Its destruction is still counted, by the base destructor.
class OtherOption : public CountingOption {
public:
    std::string getTypeName() const override { return "other"; }
};

class GUITreeTest : public ::testing::Test {
protected:
    // Drops the shared managers so that no modes, tree or resources carry over into the next test.
    // Elements local to the test body are already destroyed at this point.
    void TearDown() override
    {
        velko::GUIManager::release();
        velko::DataManager::releaseInstance();
        velko::SFMLManager::destroyInstance();
    }
};

TEST_F(GUITreeTest, TriStatesResolveThroughThreeLevels)
{
    // For each state 1 means yes, 0 means no and 2 means take the parent's answer.
    struct Case {
        int top, middle, leaf;
        bool middleResolved, leafResolved;
    };
    // The nearest level that isn't 2 decides. In {0, 1, 2} the leaf takes the middle's 1 and never
    // asks the top; in {1, 0, 1} the leaf's own 1 wins under a middle that says no. The getter
    // therefore tells the resolved state of one element, not whether all its ancestors agree.
    const Case cases[] = {
        {2, 2, 2, false, false}, // a parentless top with the default counts as no
        {1, 2, 2, true, true},   {0, 2, 2, false, false}, {0, 1, 2, true, true},
        {1, 0, 2, false, false}, {1, 0, 1, false, true},  {1, 2, 0, true, false},
    };
    // Pointers to members let one table of cases check the visible and the active state alike.
    typedef void (velko::GUIElement::*Setter)(int);
    typedef bool (velko::GUIElement::*Getter)() const;
    const std::pair<Setter, Getter> states[] = {{&velko::GUIElement::setVisible, &velko::GUIElement::isVisible},
                                                {&velko::GUIElement::setActive, &velko::GUIElement::isActive}};
    for (const auto& [set, get] : states) {
        // A new tree for each state. Inside the loop one tree serves all cases, which is fine
        // because each case sets all three levels. The top lives on the stack and its children on
        // the heap, since a container owns what is added to it.
        PlainContainer top("top");
        auto* middle = new PlainContainer("middle");
        auto* leaf = new PlainElement("leaf");
        top.addChild(middle);
        middle->addChild(leaf);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.middle) + " " + std::to_string(c.leaf));
            (top.*set)(c.top);
            (middle->*set)(c.middle);
            (leaf->*set)(c.leaf);
            EXPECT_EQ((top.*get)(), c.top == 1);
            EXPECT_EQ((middle->*get)(), c.middleResolved);
            EXPECT_EQ((leaf->*get)(), c.leafResolved);
        }
    }
}

TEST_F(GUITreeTest, RootCoversTheLetterboxedImageInWindowPixels)
{
    struct Case {
        const char* name;
        unsigned windowWidth, windowHeight, gameWidth, gameHeight;
        float rootSize[2], rootPosition[2], childSize[2], childPosition[2], childOffset[2];
    };
    // The scale is the smaller ratio of window to game. In the first case 1280/2160 is about 0.59
    // and 720/1440 is 0.5, so the root is 2160 * 0.5 = 1080 by 720 and sits at (1280 - 1080) / 2 =
    // 100. The child, half the size and at (0.5, 0.5), is 540 x 360 and starts at 100 + 540 = 640.
    const Case cases[] = {
        {"2160x1440 game in a 1280x720 window", 1280, 720, 2160, 1440, {1080, 720}, {100, 0}, {540, 360},
         {640, 360}, {540, 360}},
        {"200x120 game in a 640x360 window", 640, 360, 200, 120, {600, 360}, {20, 0}, {300, 180}, {320, 180},
         {300, 180}},
        {"game at the window's size", 1920, 1080, 1920, 1080, {1920, 1080}, {0, 0}, {960, 540}, {960, 540},
         {960, 540}},
    };
    guitest::setModes(cases[0].windowWidth, cases[0].windowHeight, cases[0].gameWidth, cases[0].gameHeight);
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getTypeName(), "Sheet");
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(root->isActive());
    expectVec(root->getScaledSize(), 1.0f, 1.0f, "scaled size without a window");

    auto* child = new PlainContainer("child", Vec(0.5f, 0.5f), Vec(0.5f, 0.5f));
    auto* grandchild = new PlainElement("grandchild", Vec(0.5f, 0.25f), Vec(0.5f, 0.0f));
    root->addChild(child);
    // Switched off before the grandchild arrives, since adding a child lays the container out: a
    // lone child would lose its 0.5 x 0.25 and fill the container. The root needs no such call, as
    // the checks below show.
    child->setAutoSize(false);
    child->setAutoPosition(false);
    child->addChild(grandchild);
    // The first case repeats the modes already set; the other two change them under a living tree.
    // No update is called in between, so setting the modes alone must reach the grandchild.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changing the modes lays the tree out again.
        guitest::setModes(c.windowWidth, c.windowHeight, c.gameWidth, c.gameHeight);
        // The root's resolution is the game's, whatever the window; the window shows in the pixel
        // sizes below.
        EXPECT_EQ(root->getResolution().getX(), static_cast<int>(c.gameWidth));
        EXPECT_EQ(root->getResolution().getY(), static_cast<int>(c.gameHeight));
        expectVec(root->getAbsoluteSize(), c.rootSize[0], c.rootSize[1], "root size");
        expectVec(root->getAbsolutePosition(), c.rootPosition[0], c.rootPosition[1], "root position");
        expectVec(child->getRelativeSize(), 0.5f, 0.5f, "the root keeps a child's own size");
        expectVec(child->getAbsoluteSize(), c.childSize[0], c.childSize[1], "child size");
        expectVec(child->getAbsolutePosition(), c.childPosition[0], c.childPosition[1], "child position");
        // The offset leaves out the root's own position: 540 here where the absolute position is
        // 640. That makes it a place in the GUI texture, which starts at the image's corner.
        expectVec(child->getPixelOffset(), c.childOffset[0], c.childOffset[1], "child offset");
        EXPECT_FLOAT_EQ(child->getPosition().x, c.childOffset[0]);
        EXPECT_FLOAT_EQ(child->getPosition().y, c.childOffset[1]);
        expectVec(grandchild->getAbsoluteSize(), c.childSize[0] * 0.5f, c.childSize[1] * 0.25f, "grandchild size");
        expectVec(grandchild->getAbsolutePosition(), c.childPosition[0] + c.childSize[0] * 0.5f, c.childPosition[1],
                  "grandchild position");
        // getPosition() counts from the direct parent. In the first case it is 0.5 * 540 = 270,
        // while the window position is 640 + 270 = 910.
        EXPECT_FLOAT_EQ(grandchild->getPosition().x, c.childSize[0] * 0.5f);
    }
}

TEST_F(GUITreeTest, SheetMadeByHandLaysOutAndTruncatesItsResolution)
{
    guitest::setModes(640, 360, 200, 120);
    velko::GUISheet sheet("page", 3, velkp::Vector2<int>(200, 100), Vec(0.0f, 0.0f));
    // Unlike the manager's root, a sheet made by hand lays its children out, so the 0.9 given
    // below is replaced.
    EXPECT_TRUE(sheet.isAutoSize());
    EXPECT_TRUE(sheet.isAutoPosition());
    auto* first = new PlainElement("first", Vec(0.9f, 0.9f));
    auto* second = new PlainElement("second", Vec(0.9f, 0.9f));
    sheet.addChild(first);
    sheet.addChild(second);
    // Two children share a grid of two columns: the side is 1 / sqrt(2), while the second one
    // starts at 1/2.
    expectVec(first->getRelativeSize(), kRootHalf, kRootHalf, "first size");
    expectVec(second->getRelativePosition(), 0.5f, 0.0f, "second position");
    // Resolution 200 x 100 at scale 3.
    expectVec(second->getAbsoluteSize(), 600.0f * kRootHalf, 300.0f * kRootHalf, "second absolute size");

    // The fraction is cut off towards zero, so -3.7 becomes -3 where rounding down would give -4.
    // A negative value is kept as it is.
    sheet.setResolution(99.9f, -3.7f);
    EXPECT_EQ(sheet.getResolution().getX(), 99);
    EXPECT_EQ(sheet.getResolution().getY(), -3);
}

TEST_F(GUITreeTest, StretchedBackgroundFillsTheElementInWholePixels)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    // Declared before the image handle so that it is destroyed after it: textures need a context
    // for as long as they live.
    sf::Context context;
    velko::DataManager* data = velko::DataManager::getInstance();
    const velko::ResourcePtr square = guitest::solidImage("square", 64, 64, sf::Color::Red);

    // A 64 x 64 image whose animation frame shows 32 x 16 of it.
    auto* animation = new velko::Animation();
    animation->setName("cell");
    auto* frame = new velko::AnimationFrame();
    frame->setPause(100.0f);
    frame->setImage(square);
    frame->setTextureRect(sf::IntRect(0, 0, 32, 16));
    animation->addFrame(0, frame);
    ASSERT_TRUE(data->addAnimation("cell", animation));

    struct Case {
        const char* name;
        Vec size;
        // A function and not a sprite, because the element takes over the sprite it is given and
        // each case needs a new one.
        std::function<velko::Sprite*()> background;
        bool stretch;
        float scaleX, scaleY;
    };
    const auto plain = [&square] { return new velko::Sprite(square); };
    // An element without a parent takes its size as pixels. That size is rounded first and then
    // divided by the picture's: 99.5 gives 100 / 64 = 1.5625, and 99.49 gives 99 / 64. A zero size
    // becomes 0.0001, so the scale never reaches zero. The animation divides by its 32 x 16 frame,
    // not by the 64 x 64 image. With no texture there is nothing to divide by and the scale stays
    // 1.
    const Case cases[] = {
        {"a half goes up", Vec(99.5f, 10.0f), plain, true, 100.0f / 64.0f, 10.0f / 64.0f},
        {"below a half goes down", Vec(99.49f, 10.2f), plain, true, 99.0f / 64.0f, 10.0f / 64.0f},
        {"a zero size scales to a tiny one", Vec(0.0f, 0.0f), plain, true, 0.0001f / 64.0f, 0.0001f / 64.0f},
        {"an animation fits its frame", Vec(100.0f, 50.0f), [animation] { return new velko::Sprite(animation); },
         true, 100.0f / 32.0f, 50.0f / 16.0f},
        {"not stretched", Vec(100.0f, 50.0f), plain, false, 1.0f, 1.0f},
        {"no texture", Vec(100.0f, 50.0f), [] { return new velko::Sprite(); }, true, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainElement element("element", c.size);
        element.setBackground(c.background());
        element.setStretchBackground(c.stretch);
        // Setting the background leaves the element dirty, so the scale is read only after
        // updateIfDirty() has run.
        EXPECT_TRUE(element.isDirty());
        element.updateIfDirty();
        EXPECT_FALSE(element.isDirty());
        EXPECT_FLOAT_EQ(element.getBackground()->getScale().x, c.scaleX);
        EXPECT_FLOAT_EQ(element.getBackground()->getScale().y, c.scaleY);
    }

    // Backgrounds by image name.
    ASSERT_TRUE(guitest::loadSolidImage("known", 8, 8, sf::Color::Blue));
    PlainElement element("element");
    element.setBackgroundImage("known");
    ASSERT_NE(element.getBackground(), nullptr);
    EXPECT_EQ(element.getBackground()->getTexture()->getSize(), sf::Vector2u(8, 8));
    // A name that isn't loaded removes the earlier background instead of keeping it.
    element.setBackgroundImage("unknown");
    EXPECT_EQ(element.getBackground(), nullptr);
    // Done here and not left to TearDown, which runs when the local context is already gone.
    data->releaseAll();
    data->deleteUnloadedResources();
}

TEST_F(GUITreeTest, AnOptionReplacedUnderItsNameIsDestroyed)
{
    int destroyed = 0;
    CountingOption::s_destroyed = &destroyed;
    {
        PlainElement element("element");
        // Only the address of this option is used after the next line, as the second one takes its
        // name and destroys it. The two addresses can be relied on to differ only if the new
        // option is made before the old one is freed.
        CountingOption* first = element.addOption<CountingOption>();
        CountingOption* second = element.addOption<CountingOption>();
        EXPECT_NE(first, second);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(element.getOptionCount(), 1u);
        EXPECT_EQ(element.getOption("counting"), second);
        element.addOption<OtherOption>();
        EXPECT_EQ(element.getOptionCount(), 2u);
        element.clearOptions();
        // One from the replacement and two from clearOptions(), which held one option of each
        // name.
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(element.getOption("counting"), nullptr);
        // Left in place on purpose, so that the end of the block has an option to destroy.
        element.addOption<CountingOption>();
    }
    // The element's destruction takes its options along.
    EXPECT_EQ(destroyed, 4);
    // Reset after the block, because the element's destructor still has to count into the local
    // variable.
    CountingOption::s_destroyed = nullptr;
}

TEST_F(GUITreeTest, IndicesAreReusedLowestFirstAndTakenNamesRefused)
{
    PlainContainer container("box");
    for (const char* name : {"a", "b", "c"})
        container.addChild(new PlainElement(name));
    EXPECT_EQ(container.getChild(1)->getName(), "b");
    container.deleteChild(1);
    EXPECT_EQ(container.getChild(1), nullptr);
    EXPECT_EQ(container.findElement("b"), nullptr);
    // The indices 0 and 2 stay with their children; deleting doesn't move the others up, and the
    // gap at 1 is filled first.
    EXPECT_EQ(container.nextFreeIndex(), 1);

    auto* d = new PlainElement("d");
    container.addChild(d);
    EXPECT_EQ(d->getIndex(), 1);
    EXPECT_EQ(d->getParent(), &container);
    EXPECT_TRUE(d->isDirty());
    auto* e = new PlainElement("e");
    container.addChild(e);
    // With 0, 1 and 2 taken the lowest free index is 3.
    EXPECT_EQ(e->getIndex(), 3);
    container.deleteChild(7); // no such child
    EXPECT_EQ(container.getChildCount(), 4u);

    // A taken name: nothing changes and the element stays the caller's.
    std::unique_ptr<PlainElement> twin = std::make_unique<PlainElement>("d", Vec(0.3f, 0.3f));
    container.addChild(twin.get());
    EXPECT_EQ(container.getChildCount(), 4u);
    EXPECT_EQ(container.findElement("d"), d);
    EXPECT_EQ(twin->getParent(), nullptr);
    // -1 is the index of an element that no container has taken.
    EXPECT_EQ(twin->getIndex(), -1);
    expectVec(twin->getRelativeSize(), 0.3f, 0.3f, "the refused element keeps its size");
}

TEST_F(GUITreeTest, FindElementTakesADirectChildBeforeADeeperOne)
{
    // Names have to be unique inside one container only, so two containers may each hold a "deep".
    PlainContainer top("top");
    auto* a = new PlainContainer("a");
    auto* b = new PlainContainer("b");
    // Added in reverse name order: the deep search walks names, not indices.
    top.addChild(b);
    top.addChild(a);
    auto* deepInA = new PlainElement("deep");
    auto* deepInB = new PlainElement("deep");
    a->addChild(deepInA);
    b->addChild(deepInB);
    auto* sameInB = new PlainElement("same");
    b->addChild(sameInB);

    // b has index 0 and a has index 1, so a search by index would have found the one in b.
    EXPECT_EQ(top.findElement("deep"), deepInA);
    EXPECT_EQ(top.findElement("same"), sameInB);
    EXPECT_EQ(top.findElement("missing"), nullptr);
    auto* direct = new PlainElement("same");
    top.addChild(direct);
    // The new child has the highest index and still wins, because direct children are looked
    // through before the search goes deeper.
    EXPECT_EQ(top.findElement("same"), direct);
}

TEST_F(GUITreeTest, DetachedChildGoesBackToTheCaller)
{
    PlainContainer container("box");
    container.addChild(new PlainElement("a"));
    container.addChild(new PlainElement("b"));
    EXPECT_EQ(container.detachChild(5), nullptr);

    // Detaching hands the element over, so the caller must delete it; the unique_ptr does that
    // here.
    std::unique_ptr<velko::GUIElement> detached(container.detachChild(1));
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->getName(), "b");
    EXPECT_EQ(detached->getParent(), nullptr);
    // The old index stays on the element although its parent is gone, so an index alone doesn't
    // tell that an element sits in a container.
    EXPECT_EQ(detached->getIndex(), 1);
    EXPECT_EQ(container.getChild(1), nullptr);
    EXPECT_EQ(container.findElement("b"), nullptr);
    // The name is free again.
    auto* other = new PlainElement("b");
    container.addChild(other);
    EXPECT_EQ(container.findElement("b"), other);
}

TEST_F(GUITreeTest, InsertChildTakesTheNearestCoordinatesToTheRightAndBelow)
{
    struct Case {
        const char* name;
        Vec at;
        float x, y;
    };
    // Each axis is looked up on its own: the new coordinate is the smallest one among the children
    // that is strictly greater. From x = 0.1 that is 0.5. From 0.7 there is none, so x stays 0.7
    // while y still moves from 0.1 to 0.5.
    const Case cases[] = {
        {"neighbours on both axes", Vec(0.1f, 0.1f), 0.5f, 0.5f},
        {"nothing to the right keeps x", Vec(0.7f, 0.1f), 0.7f, 0.5f},
        {"nothing below keeps y", Vec(0.1f, 0.6f), 0.5f, 0.6f},
        {"equal coordinates are not to the right", Vec(0.5f, 0.5f), 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainContainer container("box", Vec(100.0f, 100.0f));
        // Automatic layout is off so that the four children keep the corners they are given and
        // serve as known neighbours.
        container.setAutoSize(false);
        container.setAutoPosition(false);
        const Vec places[] = {Vec(0.0f, 0.0f), Vec(0.5f, 0.0f), Vec(0.0f, 0.5f), Vec(0.5f, 0.5f)};
        // Gives each child a different name, as a container refuses a name it already holds.
        int n = 0;
        for (const Vec& place : places)
            container.addChild(new PlainElement("child" + std::to_string(n++), Vec(0.5f, 0.5f), place));

        auto* inserted = new PlainElement("inserted", Vec(0.2f, 0.2f), c.at);
        container.insertChild(inserted);
        EXPECT_EQ(inserted->getParent(), &container);
        expectVec(inserted->getRelativePosition(), c.x, c.y, "inserted position");
        expectVec(inserted->getRelativeSize(), 0.2f, 0.2f, "inserted size");
        EXPECT_FLOAT_EQ(inserted->getPosition().x, c.x * 100.0f);
        // insertChild() switches automatic placing back on, though it was off above. The size
        // stays 0.2 because automatic sizing is still off.
        EXPECT_TRUE(container.isAutoPosition());
    }
}

TEST_F(GUITreeTest, AutomaticLayoutGivesEveryChildItsCell)
{
    // Plain elements: cells of side 1/sqrt(n) on a square grid, row by row.
    struct Step {
        float side;
        std::vector<std::pair<float, float>> positions;
    };
    const float third = 1.0f / 3.0f;
    // The side is 1 / sqrt(n), while the positions use a whole number of columns, sqrt(n) rounded
    // up. Five children have a side of 0.44721 but three columns, so index 3 starts the second row
    // at (0, 1/3) and index 4 follows at (1/3, 1/3).
    const Step steps[] = {
        {1.0f, {{0, 0}}},
        {kRootHalf, {{0, 0}, {0.5f, 0}}},
        {0.57735f, {{0, 0}, {0.5f, 0}, {0, 0.5f}}},
        {0.5f, {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}}},
        {0.44721f, {{0, 0}, {third, 0}, {2 * third, 0}, {0, third}, {third, third}}},
    };
    {
        PlainContainer container("grid", Vec(300.0f, 300.0f));
        int n = 0;
        for (const Step& step : steps) {
            // The increment counts the steps and also gives the element below its name.
            SCOPED_TRACE(++n);
            // The 0.9 values fit no step, so a child that the layout missed would show up.
            container.addChild(new PlainElement("e" + std::to_string(n), Vec(0.9f, 0.9f), Vec(0.9f, 0.9f)));
            // Goes over all the children after each addition, since a new child changes the cells
            // of the earlier ones as well.
            for (const auto& [index, child] : container.getChildren()) {
                expectVec(child->getRelativeSize(), step.side, step.side, "size");
                expectVec(child->getRelativePosition(), step.positions[index].first, step.positions[index].second,
                          "position");
                EXPECT_FLOAT_EQ(child->getPosition().x, step.positions[index].first * 300.0f);
            }
        }
    }

    // Rows and columns answer themselves.
    struct Line {
        const char* name;
        std::function<velko::GUIElement*(const std::string&)> make;
        int count;
        float sizeX, sizeY, stepX, stepY;
    };
    // Each child is asked for its own cell, so the element's class shapes the line and not the
    // container. Three in a column are (1, 1/3) each and start at 0, 1/3 and 2/3.
    const Line lines[] = {
        {"three in a column", [](const std::string& n) { return new ColumnElement(n); }, 3, 1, third, 0, third},
        {"four in a column", [](const std::string& n) { return new ColumnElement(n); }, 4, 1, 0.25f, 0, 0.25f},
        {"four in a row", [](const std::string& n) { return new RowElement(n); }, 4, 0.25f, 1, 0.25f, 0},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        PlainContainer container("line");
        for (int i = 0; i < line.count; ++i)
            container.addChild(line.make("e" + std::to_string(i)));
        for (const auto& [index, child] : container.getChildren()) {
            expectVec(child->getRelativeSize(), line.sizeX, line.sizeY, "size");
            expectVec(child->getRelativePosition(), line.stepX * static_cast<float>(index),
                      line.stepY * static_cast<float>(index), "position");
        }
    }

    // Without automatic layout, a child keeps what it was given.
    PlainContainer manual("manual");
    // Sizing and placing are separate switches; with only placing off, children still get the size
    // of a cell.
    manual.setAutoPosition(false);
    auto* sized = new PlainElement("sized", Vec(0.3f, 0.2f), Vec(0.6f, 0.7f));
    manual.addChild(new PlainElement("first"));
    manual.addChild(sized);
    // Two children make a side of 1 / sqrt(2), so the given 0.3 x 0.2 is lost while the position
    // stays.
    expectVec(sized->getRelativeSize(), kRootHalf, kRootHalf, "auto size alone");
    expectVec(sized->getRelativePosition(), 0.6f, 0.7f, "position kept");
    // Affects what is added from here on: the third child would otherwise get 1 / sqrt(3) as its
    // side.
    manual.setAutoSize(false);
    auto* kept = new PlainElement("kept", Vec(0.3f, 0.2f), Vec(0.1f, 0.4f));
    manual.addChild(kept);
    expectVec(kept->getRelativeSize(), 0.3f, 0.2f, "size kept");
    expectVec(kept->getRelativePosition(), 0.1f, 0.4f, "position kept");
}

TEST_F(GUITreeTest, CellSizeComesFromTheTopOfTheTreeAtAnyDepth)
{
    PlainContainer top("top");
    // Turning the top's own layout off doesn't change its answer about cell sizes.
    top.setAutoSize(false);
    top.setAutoPosition(false);
    auto* middle = new PlainContainer("middle");
    top.addChild(middle);
    auto* column = new ColumnElement("column");
    middle->addChild(column);
    auto* leaf = new PlainElement("leaf");
    auto* nested = new PlainContainer("nested");
    middle->addChild(leaf);
    middle->addChild(nested);
    // The type is spelled out because the three pointers have different classes and no common type
    // can be deduced. For four cells each answers 1 / sqrt(4) = 0.5, whether it sits one or two
    // levels down. The count is the argument: middle holds only three children.
    for (const velko::GUIElement* element : std::initializer_list<const velko::GUIElement*>{middle, leaf, nested})
        expectVec(element->gridCellSize(4), 0.5f, 0.5f, element->getName().c_str());
    // The grid position is the asking child's own.
    expectVec(leaf->gridCellStep(4), 0.5f, 0.0f, "leaf, index 1");
    // Four cells make two columns, so index 2 opens the second row, at (0, 0.5).
    expectVec(nested->gridCellStep(4), 0.0f, 0.5f, "nested, index 2");
    // Its class overrides the cell size, so nothing above it in the tree has a say.
    expectVec(column->gridCellSize(4), 1.0f, 0.25f, "a column answers itself");
}

} // namespace
