#ifndef VELKO_AI_STEERING_H
#define VELKO_AI_STEERING_H

#include "velkp/maths/vector2.h"

namespace velko {

class DataManager;

// What a mind hands to its entity after each steer: the weighted sum of its
// behaviours (the linear part). Plain value; refers to the data manager,
// which it makes when there is none yet.
class Steering {
public:
    Steering();
    explicit Steering(const velkp::Vector2<float>& _linear);
    Steering(const Steering& _other) = default;
    Steering& operator=(const Steering& _other) = default;

    const velkp::Vector2<float>& getLinear() const { return m_linear; }
    DataManager* getDataManager() const { return m_dataManager; }
    const velkp::Vector2<float>& getThird() const { return m_third; }

private:
    velkp::Vector2<float> m_linear;
    DataManager* m_dataManager;
    velkp::Vector2<float> m_third;
};

} // namespace velko

#endif
