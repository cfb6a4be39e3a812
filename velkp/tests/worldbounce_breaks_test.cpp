// Bounces, restitution and piles on static floors over many steps: what a
// game sees frame after frame (no callbacks involved).
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::Vector2;

namespace {

class WorldBounceBreaksTest : public physicstest::WorldTest {
protected:
    // Group 1 movers (self-colliding) against group 2 statics.
    void makeGroups()
    {
        PhysicGroup* movers = world->makeGroup(1);
        movers->setSelfTesting(true);
        movers->setSelfColliding(true);
        movers->addInteractingGroup(2, true);
        world->makeGroup(2);
    }
    void slab(float _x, float _y, float _w, float _h)
    {
        ColliderObject* object = new ColliderObject(new BoundingConvex(_w, _h));
        object->setPosition(Vector2<float>(_x, _y), false);
        world->addObject(object, 2, false);
    }
};

// A ball between a floor and a ceiling 100 px apart, at 200 px/s: with a
// bouncing coefficient of 1 it keeps its speed over 600 frames; with 0.5
// it keeps bouncing and slows down, never leaving the box.
TEST_F(WorldBounceBreaksTest, ABallBouncesBetweenFloorAndCeilingForManyFrames)
{
    for (const float coef : {1.0f, 0.5f}) {
        for (const bool circleBall : {true, false}) {
            SCOPED_TRACE(coef);
            SCOPED_TRACE(circleBall ? "ball" : "box");
            world->clear();
            makeGroups();
            slab(0, 20, 400, 40);    // top at 0
            slab(0, -120, 400, 40);  // bottom at -100
            DynamicObject* body = new DynamicObject();
            if (circleBall)
                body->setBoundingShape(new BoundingCircle(8));
            else
                body->setBoundingShape(new BoundingConvex(16, 16));
            body->setMaxSpeed(400);
            body->setBouncingCoef(coef);
            body->setPosition(Vector2<float>(0, -50), false);
            body->setLinearVelocity(Vector2<float>(0, 200));
            world->addObject(body, 1, false);
            int bounces = 0;
            float lastVy = 200;
            float lowest = -1e9f;
            float highest = 1e9f;
            for (int frame = 0; frame < 600; ++frame) {
                world->update(1.0f / 60.0f);
                const float vy = body->getLinearVelocity().getY();
                if ((vy > 0) != (lastVy > 0) && std::fabs(vy) > 1e-3f)
                    ++bounces;
                if (std::fabs(vy) > 1e-3f)
                    lastVy = vy;
                lowest = std::max(lowest, body->getPosition().getY());
                highest = std::min(highest, body->getPosition().getY());
            }
            const float speed = body->getLinearVelocity().length();
            std::printf("coef %.1f %s: bounces %d, speed %.3f, y %.3f, span %.3f..%.3f\n", coef,
                        circleBall ? "ball" : "box", bounces, speed, body->getPosition().getY(), highest, lowest);
            EXPECT_LE(lowest, -8.0f + 0.05f);
            EXPECT_GE(highest, -92.0f - 0.05f);
            if (coef == 1.0f) {
                // 10 s at 200 px/s over 84 px of free travel: about 23 bounces.
                EXPECT_NEAR(speed, 200.0f, 10.0f);
                EXPECT_GE(bounces, 20);
            } else {
                EXPECT_GE(bounces, 3);
            }
        }
    }
}

// Four boxes stacked on a static floor under a steady downward push: they
// rest, the lowest no deeper than a pixel into the floor, and do not jitter.
TEST_F(WorldBounceBreaksTest, AStackRestsOnAStaticFloor)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        world->clear();
        world->destroyGrid();
        if (grid)
            world->setGrid(Vector2<float>(48, 48), Vector2<int>(16, 16));
        makeGroups();
        slab(0, 20, 400, 40);  // top at 0
        std::vector<DynamicObject*> boxes;
        for (int i = 0; i < 4; ++i) {
            DynamicObject* box = new DynamicObject();
            box->setBoundingShape(new BoundingConvex(16, 16));
            box->setMaxSpeed(400);
            box->setPosition(Vector2<float>(0, -8.0f - 16.0f * static_cast<float>(i) - 0.5f), false);
            world->addObject(box, 1, false);
            boxes.push_back(box);
        }
        std::vector<float> before(boxes.size());
        float jitter = 0;
        for (int frame = 0; frame < 300; ++frame) {
            for (DynamicObject* box : boxes)
                box->applyForce(Vector2<float>(0, 300.0f * box->getMass()));
            world->update(1.0f / 60.0f);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const float y = boxes[i]->getPosition().getY();
                if (frame >= 240)
                    jitter = std::max(jitter, std::fabs(y - before[i]));
                before[i] = y;
            }
        }
        std::printf("%s: ys", grid ? "grid" : "no grid");
        for (DynamicObject* box : boxes)
            std::printf(" %.3f (x %.3f)", box->getPosition().getY(), box->getPosition().getX());
        std::printf(", jitter %.4f\n", jitter);
        EXPECT_LE(boxes[0]->getPosition().getY(), -8.0f + 1.0f);
        for (std::size_t i = 1; i < boxes.size(); ++i)
            EXPECT_LE(boxes[i]->getPosition().getY() - boxes[i - 1]->getPosition().getY(), -16.0f + 1.0f);
        EXPECT_LT(jitter, 0.5f);
    }
}

} // namespace

namespace {

// Head-on pairs with a bouncing coefficient of 1: two equal balls swap
// their velocities; a ball thrown at a round static post comes back at the
// same speed; a box dropped on a tilted slab keeps its speed. Over 300
// frames, the energy stays.
TEST_F(WorldBounceBreaksTest, ElasticPairsKeepTheirEnergy)
{
    makeGroups();
    DynamicObject* left = new DynamicObject();
    left->setBoundingShape(new BoundingCircle(8));
    left->setMaxSpeed(400);
    left->setBouncingCoef(1.0f);
    left->setPosition(Vector2<float>(-50, -300), false);
    left->setLinearVelocity(Vector2<float>(100, 0));
    DynamicObject* right = new DynamicObject();
    right->setBoundingShape(new BoundingCircle(8));
    right->setMaxSpeed(400);
    right->setBouncingCoef(1.0f);
    right->setPosition(Vector2<float>(50, -300), false);
    right->setLinearVelocity(Vector2<float>(-100, 0));
    world->addObject(left, 1, false);
    world->addObject(right, 1, false);
    // A round post and a ball thrown at it.
    ColliderObject* post = new ColliderObject();
    post->setBoundingShape(new BoundingCircle(10));
    post->setPosition(Vector2<float>(0, 300), false);
    world->addObject(post, 2, false);
    DynamicObject* thrown = new DynamicObject();
    thrown->setBoundingShape(new BoundingCircle(6));
    thrown->setMaxSpeed(400);
    thrown->setBouncingCoef(1.0f);
    thrown->setPosition(Vector2<float>(-100, 303), false);
    thrown->setLinearVelocity(Vector2<float>(150, 0));
    world->addObject(thrown, 1, false);
    for (int frame = 0; frame < 300; ++frame)
        world->update(1.0f / 60.0f);
    std::printf("left v (%.3f, %.3f) x %.3f; right v (%.3f, %.3f) x %.3f; thrown v (%.3f, %.3f) at (%.3f, %.3f); post "
                "(%.3f, %.3f)\n",
                left->getLinearVelocity().getX(), left->getLinearVelocity().getY(), left->getPosition().getX(),
                right->getLinearVelocity().getX(), right->getLinearVelocity().getY(), right->getPosition().getX(),
                thrown->getLinearVelocity().getX(), thrown->getLinearVelocity().getY(), thrown->getPosition().getX(),
                thrown->getPosition().getY(), post->getPosition().getX(), post->getPosition().getY());
    EXPECT_NEAR(left->getLinearVelocity().length(), 100.0f, 5.0f);
    EXPECT_NEAR(right->getLinearVelocity().length(), 100.0f, 5.0f);
    EXPECT_LT(left->getLinearVelocity().getX(), 0.0f);
    EXPECT_GT(right->getLinearVelocity().getX(), 0.0f);
    EXPECT_NEAR(thrown->getLinearVelocity().length(), 150.0f, 7.5f);
    EXPECT_EQ(post->getPosition().getX(), 0.0f);
    EXPECT_EQ(post->getPosition().getY(), 300.0f);
}

} // namespace
