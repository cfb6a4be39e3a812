#include "velko/light/lightmanager.h"

namespace velko {

LightManager* LightManager::s_instance = nullptr;

LightManager* LightManager::getInstance()
{
    if (!s_instance)
        s_instance = new LightManager();
    return s_instance;
}

// The pointer is cleared so that a later getInstance does not use the
// deleted manager.
void LightManager::release()
{
    delete s_instance;
    s_instance = nullptr;
}

LightManager::LightManager() : m_active(false) {}

LightManager::~LightManager() = default;

void LightManager::update() {}

void LightManager::render() {}

void LightManager::draw(sf::RenderTexture& _target)
{
    (void)_target;
}

} // namespace velko
