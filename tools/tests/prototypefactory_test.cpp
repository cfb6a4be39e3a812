/*
 * Checks who owns a prototype at each step of a PrototypeFactory's life: registering hands it
 * over, replacing or refusing deletes the loser, unregistering gives it back, and clearing or
 * destroying the factory deletes the rest. The proof is Counted::s_live, a count of living objects
 * which the fixture sets to zero first and expects at zero again last. Tags tell which prototype a
 * clone came from.
 */
#include "utils/prototypefactory.h"

#include "scripttesttypes.h"

#include <gtest/gtest.h>

#include <memory>

using scripttest::Counted;
using scripttest::LogCapture;
using Factory = tools::PrototypeFactory<tools::Scriptable, std::string>;

namespace {

class PrototypeFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::s_live = 0; }
    // Runs after the test body's locals are gone, so clones held in unique_ptr and the factory
    // itself have already been destroyed.
    void TearDown() override { EXPECT_EQ(Counted::s_live, 0) << "a prototype or clone leaked"; }
};

int tagOf(const tools::Scriptable* _object)
{
    // Casting to a reference throws on an object of another type instead of giving a null pointer.
    // The argument must not be null.
    return dynamic_cast<const Counted&>(*_object).getTag();
}

} // namespace

TEST_F(PrototypeFactoryTest, RegistrationReplacesOrRefusesAnExistingKey)
{
    struct Case {
        bool replace;
        bool result;
        int tagAfter;
    };
    // With replace, tag 2 takes the key and tag 1 is deleted; without it, tag 2 is deleted and tag
    // 1 stays.
    for (const Case c : {Case{true, true, 2}, Case{false, false, 1}}) {
        SCOPED_TRACE(c.replace);
        Factory factory;
        EXPECT_TRUE(factory.registerPrototype("Ship", new Counted(1), c.replace));
        // Taken before the second registration, to show that a clone does not depend on the
        // prototype it was made from.
        std::unique_ptr<tools::Scriptable> earlier(factory.create("Ship"));
        EXPECT_EQ(factory.registerPrototype("Ship", new Counted(2), c.replace), c.result);
        // The losing prototype is gone: one prototype and one earlier clone remain.
        EXPECT_EQ(Counted::s_live, 2);
        EXPECT_EQ(factory.size(), 1u);
        std::unique_ptr<tools::Scriptable> later(factory.create("Ship"));
        EXPECT_EQ(tagOf(later.get()), c.tagAfter);
        EXPECT_EQ(tagOf(earlier.get()), 1);
    }
}

TEST_F(PrototypeFactoryTest, CreateClonesThePrototypeWithItsState)
{
    LogCapture log;
    Factory factory;
    // The factory owns the object after registration; the raw pointer is kept for comparing
    // addresses.
    auto* prototype = new Counted(5);
    prototype->setTypeName("Ship");
    prototype->setParameter("color", "red");
    factory.registerPrototype("Ship", prototype, false);

    std::unique_ptr<tools::Scriptable> first(factory.create("Ship"));
    std::unique_ptr<tools::Scriptable> second(factory.create("Ship"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), prototype);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(tagOf(first.get()), 5);
    EXPECT_EQ(first->getTypeName(), "Ship");
    EXPECT_EQ(first->getUnknownParameters().at("color"), "red");
    EXPECT_EQ(factory.create("Boat"), nullptr);
}

TEST_F(PrototypeFactoryTest, UnregisterForgetsTheKeyButKeepsThePrototypeAlive)
{
    Factory factory;
    auto* prototype = new Counted(3);
    factory.registerPrototype("Ship", prototype, false);
    factory.registerPrototype("Boat", new Counted(4), false);
    EXPECT_EQ(factory.unregisterPrototype("Ship"), 1u);
    // The result is the number of entries removed, so a key already gone gives 0 and no error.
    EXPECT_EQ(factory.unregisterPrototype("Ship"), 0u);
    EXPECT_EQ(factory.size(), 1u);
    EXPECT_EQ(factory.create("Ship"), nullptr);
    // Reads through the pointer after unregistering: the object must still exist, and the caller
    // has to delete it.
    EXPECT_EQ(prototype->getTag(), 3);
    EXPECT_EQ(Counted::s_live, 2);
    delete prototype;
}

TEST_F(PrototypeFactoryTest, ClearAndDestructionDeleteEveryPrototypeOnce)
{
    {
        Factory factory;
        factory.registerPrototype("A", new Counted(1), false);
        factory.registerPrototype("B", new Counted(2), false);
        factory.clear();
        EXPECT_EQ(Counted::s_live, 0);
        EXPECT_EQ(factory.size(), 0u);
        EXPECT_EQ(factory.create("A"), nullptr);
        EXPECT_EQ(factory.create("B"), nullptr);

        // A cleared factory takes new prototypes, and this one is left for the destructor to
        // delete.
        factory.registerPrototype("C", new Counted(3), false);
        EXPECT_EQ(Counted::s_live, 1);
    }
    EXPECT_EQ(Counted::s_live, 0);
}

TEST_F(PrototypeFactoryTest, RegisteringTheSamePrototypeAgainKeepsIt)
{
    Factory factory;
    auto* prototype = new Counted(1);
    factory.registerPrototype("A", prototype, false);
    // The refused pointer is the registered one too. Deleting it as the loser would leave the key
    // pointing at a dead object.
    EXPECT_FALSE(factory.registerPrototype("A", prototype, false));
    // Replacing a prototype by itself has the same trap: the old one must not be deleted first.
    EXPECT_TRUE(factory.registerPrototype("A", prototype, true));
    EXPECT_EQ(factory.find("A"), prototype);
    EXPECT_EQ(Counted::s_live, 1);
}
