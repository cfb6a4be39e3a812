#include "velko/ai/steering.h"

#include "velko/resources/datamanager.h"

namespace velko {

Steering::Steering() : Steering(velkp::Vector2<float>()) {}

Steering::Steering(const velkp::Vector2<float>& _linear)
    : m_linear(_linear), m_dataManager(DataManager::getInstance()), m_third(1.0f, 1.0f)
{
}

} // namespace velko
