#pragma once
// The two sprite managers, SpriteManager<Sprite> and SpriteManager<FastSprite>: every sprite and
// fast sprite is created and destroyed through one of them. A manager owns what it created until
// it is handed back, and deletes whatever is left when it is destroyed (in creation order, while
// the texture manager still exists).
//
// Threads: every create and destroy holds the manager's recursive mutex for its whole run,
// including the sprite's initialisation and deletion, so loading jobs may create sprites while the
// main thread destroys others. Using a sprite takes no lock; a sprite must not be destroyed while
// another thread uses it.
// Errors: the createSprite operations pass on the fatal errors of the description loaders; the
// loadSprite operations turn a missing script or table into null.

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "core/mutex.h"
#include "core/singleton.h"
#include "render/fast_sprite.h"
#include "render/sprite.h"

namespace VX {

class Texture;
class XmlDataReader;

template <class T>
class SpriteManager : public Singleton<SpriteManager<T>> {
    static_assert(std::is_same_v<T, Sprite> || std::is_same_v<T, FastSprite>);

public:
    SpriteManager() = default;
    ~SpriteManager() override {
        ScopedLock lock(mMutex);
        for (T* sprite : mSprites) {
            delete sprite;
        }
        mSprites.clear();
    }

    // A sprite loaded from the table of a script; a missing script or table is fatal.
    T* createSprite(const std::string& script, const std::string& table, const std::string& package) {
        return create([&](T& sprite) {
            sprite.loadFromLua(script, package, table);
            return true;
        });
    }

    // As createSprite, but null (after the loader's log line) for a missing script or table.
    T* loadSprite(const std::string& script, const std::string& table, const std::string& package) {
        return create([&](T& sprite) { return sprite.tryLoadFromLua(script, package, table) == 0; });
    }

    // A sprite read from the description at the script's current table.
    Sprite* createSpriteFromTable(LuaScript& script)
        requires std::is_same_v<T, Sprite>
    {
        return create([&](Sprite& sprite) {
            sprite.readDescription(script);
            return true;
        });
    }

    // A deep copy of another sprite.
    Sprite* cloneSprite(const Sprite& source)
        requires std::is_same_v<T, Sprite>
    {
        ScopedLock lock(mMutex);
        auto* sprite = new Sprite(source);
        mSprites.push_back(sprite);
        return sprite;
    }

    // A plain sprite over the whole texture (32 x 32 and untextured without one).
    Sprite* createSpriteFromTexture(Texture* texture)
        requires std::is_same_v<T, Sprite>
    {
        return create([&](Sprite& sprite) {
            sprite.initWithTexture(texture);
            return true;
        });
    }

    // A sprite read from the description at the XML reader's current element (scene sprite sheets).
    Sprite* createSpriteFromXml(XmlDataReader& reader)
        requires std::is_same_v<T, Sprite>
    {
        return create([&](Sprite& sprite) {
            sprite.readDescriptionFromXml(reader);
            return true;
        });
    }

    // A sprite over the whole named texture; a missing texture is fatal.
    Sprite* createSpriteWithTexture(const std::string& name, const std::string& package)
        requires std::is_same_v<T, Sprite>
    {
        return create([&](Sprite& sprite) {
            sprite.loadTexture(name, package);
            return true;
        });
    }

    // The sprite the simple bitmap font draws its glyphs with.
    Sprite* createFontSprite()
        requires std::is_same_v<T, Sprite>
    {
        return createSpriteWithTexture("font2_image", "default");
    }

    // A fast sprite over the named texture; a missing texture is fatal.
    FastSprite* createSpriteFromTexture(const std::string& name, const std::string& package)
        requires std::is_same_v<T, FastSprite>
    {
        return create([&](FastSprite& sprite) {
            sprite.loadTexture(name, package);
            return true;
        });
    }

    // A 32 x 32 untextured white quad at the origin.
    FastSprite* createEmptySprite()
        requires std::is_same_v<T, FastSprite>
    {
        return create([](FastSprite& sprite) {
            sprite.initWithTexture(nullptr);
            return true;
        });
    }

    // Deletes a sprite this manager made; anything else (null, destroyed before) is ignored.
    void destroySprite(T* sprite) {
        ScopedLock lock(mMutex);
        const auto it = std::find(mSprites.begin(), mSprites.end(), sprite);
        if (it == mSprites.end()) {
            return;
        }
        mSprites.erase(it);
        delete sprite;
    }

    size_t getSpriteCount() const {
        ScopedLock lock(mMutex);
        return mSprites.size();
    }
    bool owns(const T* sprite) const {
        ScopedLock lock(mMutex);
        return std::find(mSprites.begin(), mSprites.end(), sprite) != mSprites.end();
    }

private:
    template <class Init>
    T* create(Init&& init) {
        ScopedLock lock(mMutex);
        auto* sprite = new T();
        struct Guard {
            T*& sprite;
            ~Guard() { delete sprite; }
        } guard{sprite};
        if (!init(*sprite)) {
            return nullptr;
        }
        mSprites.push_back(sprite);
        T* made = sprite;
        sprite = nullptr;
        return made;
    }

    std::vector<T*> mSprites;
    mutable Mutex mMutex;
};

}  // namespace VX
