#ifndef VELKO_AI_BEHAVIOR_H
#define VELKO_AI_BEHAVIOR_H

#include "utils/scriptable.h"
#include "velkp/maths/vector2.h"

#include <string>

namespace velko {

class Sprite;

// A steering rule: turns the state of a sprite into a steering vector.
// Whoever holds a behaviour owns it (a mind owns those it holds).
class Behavior : public tools::Scriptable {
public:
    Behavior();
    explicit Behavior(int _tag);
    // The copy has a fresh script part and no behaviour name.
    Behavior(const Behavior& _other);
    Behavior& operator=(const Behavior& _other) = delete;
    ~Behavior() override;

    Behavior* clone() const override = 0;
    std::ostream& write(std::ostream& _out) const override;
    // Key and value lines; nested objects go to addChild.
    std::istream& read(std::istream& _in) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Writes the steering vector of _sprite into _out; nothing here.
    virtual void steer(Sprite* _sprite, velkp::Vector2<float>& _out);
    virtual void copyFrom(const Behavior& _source) = 0;
    virtual std::string getBehaviorType() const = 0;

    const std::string& getBehaviorName() const { return m_name; }
    void setBehaviorName(const std::string& _name) { m_name = _name; }
    int getTag() const { return m_tag; }

private:
    std::string m_name;
    int m_tag;
};

} // namespace velko

#endif
