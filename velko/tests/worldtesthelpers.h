#ifndef VELKO_TESTS_WORLDTESTHELPERS_H
#define VELKO_TESTS_WORLDTESTHELPERS_H

#include "velko/ai/behavior.h"

#include <string>

namespace worldtest {

// Steers with a fixed vector; counts its steer calls and its deletions.
struct FixedBehavior : velko::Behavior {
    FixedBehavior(const velkp::Vector2<float>& _vector, int* _deleted = nullptr) : vector(_vector), deleted(_deleted) {}
    ~FixedBehavior() override
    {
        if (deleted)
            ++*deleted;
    }
    FixedBehavior* clone() const override { return new FixedBehavior(vector); }
    void steer(velko::Sprite*, velkp::Vector2<float>& _out) override
    {
        ++calls;
        _out = vector;
    }
    void copyFrom(const velko::Behavior&) override {}
    std::string getBehaviorType() const override { return "FixedBehavior"; }

    velkp::Vector2<float> vector;
    int* deleted;
    int calls = 0;
};

} // namespace worldtest

#endif
