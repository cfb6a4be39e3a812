#ifndef TOOLS_UTILS_PROTOTYPEFACTORY_H
#define TOOLS_UTILS_PROTOTYPEFACTORY_H

#include <cstddef>
#include <map>
#include <vector>

namespace tools {

// Creates objects by key by cloning registered prototypes. Owns every
// prototype and deletes it when it is replaced, cleared or destroyed.
template <typename Product, typename Key>
class PrototypeFactory {
public:
    PrototypeFactory() = default;
    PrototypeFactory(const PrototypeFactory&) = delete;
    PrototypeFactory& operator=(const PrototypeFactory&) = delete;
    virtual ~PrototypeFactory() { clear(); }

    // Takes ownership of _prototype (never null). A key already registered is
    // replaced when _replace holds; otherwise the offered prototype is
    // deleted and false returned.
    bool registerPrototype(const Key& _key, Product* _prototype, bool _replace)
    {
        auto found = m_prototypes.find(_key);
        if (found == m_prototypes.end()) {
            m_prototypes.emplace(_key, _prototype);
            return true;
        }
        if (found->second == _prototype)
            return _replace;
        if (!_replace) {
            delete _prototype;
            return false;
        }
        delete found->second;
        found->second = _prototype;
        return true;
    }

    // A new clone belonging to the caller, or null for an unknown key.
    Product* create(const Key& _key) const
    {
        auto found = m_prototypes.find(_key);
        return found == m_prototypes.end() ? nullptr : found->second->clone();
    }

    // Forgets the key without deleting its prototype; returns 0 or 1.
    std::size_t unregisterPrototype(const Key& _key) { return m_prototypes.erase(_key); }

    // The prototype registered under the key (still owned here), or null.
    const Product* find(const Key& _key) const
    {
        auto found = m_prototypes.find(_key);
        return found == m_prototypes.end() ? nullptr : found->second;
    }

    std::size_t size() const { return m_prototypes.size(); }

    // Forgets every prototype without deleting it: the caller takes them.
    std::vector<Product*> takeAll()
    {
        std::vector<Product*> prototypes;
        for (auto& entry : m_prototypes)
            prototypes.push_back(entry.second);
        m_prototypes.clear();
        return prototypes;
    }

    void clear()
    {
        std::map<Key, Product*> prototypes;
        prototypes.swap(m_prototypes);
        for (auto& entry : prototypes)
            delete entry.second;
    }

private:
    std::map<Key, Product*> m_prototypes;
};

} // namespace tools

#endif
