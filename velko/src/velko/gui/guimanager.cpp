/*
 * Keeps the root of the GUI tree and renders it into an off-screen texture that a sprite shows.
 * init() has to follow the first getInstance(), since draw() does nothing until a texture exists.
 * Each draw() of a visible root first runs updateIfDirty() through the tree, which also drives the
 * timers of its buttons, and then repaints everything.
 */
#include "velko/gui/guimanager.h"

#include <algorithm>

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/sprite.h"
#include "velko/gui/guisheet.h"

namespace velko {

namespace {

const sf::Color kTransparent(0, 0, 0, 0);

velkp::Vector2<int> gameResolution()
{
    return SFMLManager::getInstance()->getGameResolution();
}

} // namespace

GUIManager* GUIManager::s_instance = nullptr;

GUIManager* GUIManager::getInstance()
{
    if (!s_instance)
        s_instance = new GUIManager();
    return s_instance;
}

// A later getInstance() builds a new manager with an empty tree, which needs init() again.
void GUIManager::release()
{
    delete s_instance;
    s_instance = nullptr;
}

GUIManager::GUIManager()
    : m_root(std::make_unique<GUISheet>("root", 0, gameResolution(), velkp::Vector2<float>(0.0f, 0.0f))),
      m_sprite(std::make_unique<Sprite>()),
      m_color(255, 255, 255, 255),
      m_blank(true)
{
    // Elements directly under the root keep the size and position they were given instead of being
    // laid out in a grid.
    m_root->setAutoSize(false);
    m_root->setAutoPosition(false);
}

GUIManager::~GUIManager()
{
    // The tree goes first, while the texture its options draw into exists.
    m_root.reset();
}

void GUIManager::init()
{
    const velkp::Vector2<int> resolution = gameResolution();
    m_root->setResolution(static_cast<float>(resolution.getX()), static_cast<float>(resolution.getY()));
    createTexture();
}

sf::Vector2u GUIManager::rootPixelSize() const
{
    // At least one pixel each way, so a collapsed viewport still gives a valid texture size. A
    // resolution of 800 by 600 with a viewport height of 0.75 gives 800 by 450.
    const velkp::Vector2<float> size = roundHalfUp(m_root->getAbsoluteSize());
    return sf::Vector2u(static_cast<unsigned>(std::max(1.0f, size.getX())),
                        static_cast<unsigned>(std::max(1.0f, size.getY())));
}

void GUIManager::createTexture()
{
    const sf::Vector2u size = rootPixelSize();
    if (!m_texture)
        m_texture = std::make_unique<sf::RenderTexture>();
    if (!m_texture->create(size.x, size.y)) {
        // No texture, and no sprite showing it.
        m_sprite = std::make_unique<Sprite>();
        m_texture.reset();
        m_blank = true;
        return;
    }
    m_sprite->setTexture(m_texture->getTexture(), true);
    m_texture->clear(kTransparent);
    m_texture->display();
    m_blank = true;
}

bool GUIManager::hasContent() const
{
    return m_root->getBackground() || m_root->getOptionCount() > 0 || m_root->getChildCount() > 0;
}

void GUIManager::draw()
{
    if (!m_root || !m_texture)
        return;
    if (m_root->isVisible()) {
        m_root->updateIfDirty();
        if (hasContent()) {
            m_texture->clear(kTransparent);
            m_texture->draw(*m_root);
            m_texture->display();
            m_blank = false;
            return;
        }
    }
    // With nothing to show, the texture is wiped once, and m_blank then spares the work on later
    // frames.
    if (!m_blank) {
        m_texture->clear(kTransparent);
        m_texture->display();
        m_blank = true;
    }
}

void GUIManager::onResize(const velkp::Vector2<float>& _scale, const velkp::Vector2<float>& _offset)
{
    (void)_scale;
    (void)_offset;
    if (!m_root)
        return;
    const velkp::Vector2<int> resolution = gameResolution();
    m_root->setResolution(static_cast<float>(resolution.getX()), static_cast<float>(resolution.getY()));
    // The texture is created anew only when its pixel size really changes.
    if (m_texture && rootPixelSize() != m_texture->getSize())
        createTexture();
}

// Destroys every element under the root, so pointers to them held elsewhere become invalid.
void GUIManager::clearRoot()
{
    m_root->deleteAllChildren();
}

} // namespace velko
