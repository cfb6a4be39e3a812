#include "velko/gui/guimanager.h"

#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>

namespace velko {

GUIManager* GUIManager::s_instance = nullptr;

GUIManager* GUIManager::getInstance()
{
    if (!s_instance)
        s_instance = new GUIManager();
    return s_instance;
}

void GUIManager::release()
{
    delete s_instance;
    s_instance = nullptr;
}

GUIManager::GUIManager() : m_texture(nullptr), m_sprite(nullptr) {}

GUIManager::~GUIManager()
{
    delete m_sprite;
    delete m_texture;
}

void GUIManager::init()
{
    delete m_sprite;
    delete m_texture;
    const sf::VideoMode mode = SFMLManager::getInstance()->getGameVideoMode();
    m_texture = new sf::RenderTexture();
    m_texture->create(mode.width, mode.height, sf::ContextSettings());
    m_texture->clear(sf::Color(0, 0, 0, 0));
    m_texture->display();
    m_sprite = new sf::Sprite(m_texture->getTexture());
}

void GUIManager::draw() {}

void GUIManager::onResize(const velkp::Vector2<float>& _scale, const velkp::Vector2<float>& _offset)
{
    (void)_scale;
    (void)_offset;
}

} // namespace velko
