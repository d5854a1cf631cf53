#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brenvik {

class AppContainer;

// The definition of a named holder: its name and how the container creates it.
// Definitions are global constants; the container tells them apart by address.
template <typename T>
struct HolderDef {
    using Factory = std::function<std::unique_ptr<T>(AppContainer&)>;
    const char* name;
    Factory create;
};

// A family of holders, one per key (for example one per device id).
template <typename T, typename Key>
struct HolderFamily {
    using Factory = std::function<std::unique_ptr<T>(AppContainer&, const Key&)>;
    const char* name;
    Factory create;
    std::function<QString(const Key&)> keyText;
};

// The application-wide state container: named holders created lazily on first
// read, kept for the container's life and disposed in reverse order of creation.
// Used from the user-interface thread only.
class AppContainer {
public:
    AppContainer() = default;
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;
    ~AppContainer() { disposeAll(); }

    template <typename T>
    T& read(const HolderDef<T>& def)
    {
        if (void* existing = find(&def, QString())) {
            return *static_cast<T*>(existing);
        }
        const auto overridden = m_overrides.find(&def);
        std::unique_ptr<T> created = overridden != m_overrides.end()
            ? std::unique_ptr<T>(static_cast<T*>(overridden->second.make(*this).release()))
            : def.create(*this);
        return *static_cast<T*>(store(&def, QString(), std::move(created)));
    }

    template <typename T, typename Key>
    T& read(const HolderFamily<T, Key>& family, const Key& key)
    {
        const QString text = family.keyText(key);
        if (void* existing = find(&family, text)) {
            return *static_cast<T*>(existing);
        }
        return *static_cast<T*>(store(&family, text, family.create(*this, key)));
    }

    // Calls `f` with every holder of the family created so far, in creation order.
    template <typename T, typename Key, typename F>
    void forEachCreated(const HolderFamily<T, Key>& family, F&& f)
    {
        std::vector<T*> members;
        for (Entry& e : m_entries) {
            if (e.def == &family) {
                members.push_back(static_cast<T*>(e.object.get()));
            }
        }
        for (T* member : members) {
            f(*member);
        }
    }

    // Whether a holder has been created (reading it would create it).
    template <typename T>
    bool exists(const HolderDef<T>& def) const
    {
        return findConst(&def, QString()) != nullptr;
    }

    // Replaces how a holder is created; only before its first read.
    template <typename T>
    void overrideWith(const HolderDef<T>& def, typename HolderDef<T>::Factory factory)
    {
        if (findConst(&def, QString()) != nullptr) {
            throw std::logic_error(std::string("holder already created: ") + def.name);
        }
        m_overrides[&def] = Override {[factory = std::move(factory)](AppContainer& c) {
            return ErasedPtr(factory(c).release(), [](void* p) { delete static_cast<T*>(p); });
        }};
    }

    // Replaces an existing holder's object, or creates it, from outside (tests).
    template <typename T>
    void overrideInstance(const HolderDef<T>& def, std::unique_ptr<T> instance)
    {
        auto shared = std::make_shared<std::unique_ptr<T>>(std::move(instance));
        overrideWith<T>(def, [shared](AppContainer&) { return std::move(*shared); });
    }

    void disposeAll()
    {
        while (!m_entries.empty()) {
            // Take the entry out first so that a holder whose destructor reads
            // the container does not see itself half-destroyed.
            Entry last = std::move(m_entries.back());
            m_entries.pop_back();
            last.object.reset();
        }
    }

private:
    using ErasedPtr = std::unique_ptr<void, void (*)(void*)>;

    struct Entry {
        const void* def;
        QString key;
        ErasedPtr object;
    };

    struct Override {
        std::function<ErasedPtr(AppContainer&)> make;
    };

    void* find(const void* def, const QString& key)
    {
        for (Entry& e : m_entries) {
            if (e.def == def && e.key == key) {
                return e.object.get();
            }
        }
        return nullptr;
    }

    const void* findConst(const void* def, const QString& key) const
    {
        for (const Entry& e : m_entries) {
            if (e.def == def && e.key == key) {
                return e.object.get();
            }
        }
        return nullptr;
    }

    template <typename T>
    void* store(const void* def, const QString& key, std::unique_ptr<T> object)
    {
        void* raw = object.get();
        m_entries.push_back(Entry {def, key, ErasedPtr(object.release(), [](void* p) { delete static_cast<T*>(p); })});
        return raw;
    }

    std::vector<Entry> m_entries;
    std::unordered_map<const void*, Override> m_overrides;
};

} // namespace brenvik
