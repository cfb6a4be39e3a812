#ifndef GAME_TESTS_SHOWNBOXES_H
#define GAME_TESTS_SHOWNBOXES_H

// Where drawn pictures and texts show on the screen, in view pixels: a
// sprite's box is that of the pixels of its picture that are not (nearly)
// clear, a text's the box of its glyphs. The draw notes keep what one frame
// drew, through the window's draw observer.

#include "velko/graphic/graphic.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <map>
#include <ostream>
#include <vector>

namespace shownboxes {

struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool empty() const { return right <= left || bottom <= top; }
    float centreX() const { return (left + right) / 2.0f; }
    float centreY() const { return (top + bottom) / 2.0f; }
    // The other box lies wholly in this one.
    bool holds(const Box& _other) const
    {
        return !_other.empty() && _other.left >= left && _other.right <= right && _other.top >= top && _other.bottom <= bottom;
    }
};

inline std::ostream& operator<<(std::ostream& _out, const Box& _box)
{
    return _out << "(" << _box.left << ", " << _box.top << ")-(" << _box.right << ", " << _box.bottom << ")";
}

inline Box fromRect(const sf::FloatRect& _rect)
{
    return {_rect.left, _rect.top, _rect.left + _rect.width, _rect.top + _rect.height};
}

inline const Box kWindow{0.0f, 0.0f, 1920.0f, 1080.0f};

// The pixels of the sprite's part of its picture with an alpha of at least
// _alpha; empty without a picture or such pixels.
inline Box pictureBox(const sf::Sprite& _sprite, const sf::Image& _picture, sf::Uint8 _alpha = 40)
{
    const sf::IntRect part = _sprite.getTextureRect();
    int left = part.width, top = part.height, right = -1, bottom = -1;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const unsigned px = static_cast<unsigned>(part.left + x), py = static_cast<unsigned>(part.top + y);
            if (px >= _picture.getSize().x || py >= _picture.getSize().y || _picture.getPixel(px, py).a < _alpha)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (right < 0)
        return {};
    const sf::FloatRect local(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
                              static_cast<float>(bottom - top + 1));
    return fromRect(_sprite.getTransform().transformRect(local));
}

inline Box pictureBox(const sf::Sprite& _sprite, sf::Uint8 _alpha = 40)
{
    if (_sprite.getTexture() == nullptr)
        return {};
    return pictureBox(_sprite, _sprite.getTexture()->copyToImage(), _alpha);
}

inline Box textBox(const sf::Text& _text)
{
    return fromRect(_text.getGlobalBounds());
}

// What the frames drew while the notes listened: each sprite as it was
// drawn (the last draw of a picture counts), each text's glyph box. The
// pictures must still be loaded when a box is asked for.
class DrawNotes {
public:
    void listen()
    {
        m_sprites.clear();
        m_texts.clear();
        windowSetDrawObserver([this](velko::Graphic* _graphic) {
            if (const auto* sprite = dynamic_cast<const sf::Sprite*>(_graphic); sprite != nullptr && sprite->getTexture() != nullptr)
                m_sprites[sprite->getTexture()] = *sprite;
            else if (const auto* text = dynamic_cast<const sf::Text*>(_graphic))
                m_texts.push_back({text->getString(), textBox(*text)});
        });
    }
    void stop() { windowSetDrawObserver({}); }

    // The box of the drawn sprite showing the picture; empty when none did.
    Box pictureBoxOf(const sf::Texture* _picture) const
    {
        const auto it = m_sprites.find(_picture);
        return it == m_sprites.end() ? Box{} : pictureBox(it->second);
    }
    bool drew(const sf::Texture* _picture) const { return m_sprites.count(_picture) != 0; }
    // The drawn sprite showing the picture; only for a picture that drew.
    const sf::Sprite& spriteOf(const sf::Texture* _picture) const { return m_sprites.at(_picture); }
    // The glyph box of the drawn text of that string; empty when none was.
    Box textBoxOf(const sf::String& _string) const
    {
        for (const auto& [string, box] : m_texts)
            if (string == _string)
                return box;
        return {};
    }

private:
    std::map<const sf::Texture*, sf::Sprite> m_sprites;
    std::vector<std::pair<sf::String, Box>> m_texts;
};

} // namespace shownboxes

#endif
