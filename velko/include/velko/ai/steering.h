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
    Steering() : Steering(velkp::Vector2<float>()) {}
    // Inline: a mind makes one per steer.
    explicit Steering(const velkp::Vector2<float>& _linear)
        : m_linear(_linear), m_dataManager(currentDataManager()), m_third(1.0f, 1.0f)
    {
    }
    Steering(const Steering& _other) = default;
    Steering& operator=(const Steering& _other) = default;

    const velkp::Vector2<float>& getLinear() const { return m_linear; }
    DataManager* getDataManager() const { return m_dataManager; }
    const velkp::Vector2<float>& getThird() const { return m_third; }

private:
    // The data manager, made when there is none yet.
    static DataManager* currentDataManager();

    velkp::Vector2<float> m_linear;
    DataManager* m_dataManager;
    velkp::Vector2<float> m_third;
};

} // namespace velko

#endif
