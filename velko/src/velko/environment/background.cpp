#include "velko/environment/background.h"

#include "utils/scriptable.h"

namespace velko {

Background::Background() = default;

Background::Background(const Background& _other)
    : sf::Sprite(_other), Graphic(_other), Resource::Listener()
{
}

Background::~Background() = default;

Background* Background::clone() const
{
    return new Background(*this);
}

tools::SharedPtr<velkp::Convex<float>> Background::getBounds() const
{
    return tools::SharedPtr<velkp::Convex<float>>();
}

std::ostream& Background::write(std::ostream& _out) const
{
    _out << "\t\t\tBackground\n\t\t\t{\n";
    writeProperties(_out, this);
    return _out << "\t\t\t}\n";
}

std::istream& Background::read(std::istream& _in)
{
    std::string word;
    while (word != "}") {
        if (!(_in >> word)) {
            tools::reportUnexpectedEnd("Background");
            break;
        }
        if (word != "}" && word != "{")
            readProperty(_in, this, word);
    }
    return _in;
}

} // namespace velko
