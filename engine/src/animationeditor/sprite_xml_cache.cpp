/*
 * Lends parsed sheets from one process-wide list. An acquire takes the first matching entry whose
 * lock is free and otherwise loads another, so one sheet may have several entries. A release only
 * unlocks the entry, which stays listed for the next user until a clear finds it free. Functions
 * that touch the list take its mutex first, and listed entries are only tried, never waited for,
 * so a long hold on one sheet does not block the list.
 */
#include "animationeditor/sprite_xml_cache.h"

#include "core/log_system.h"
#include "core/mutex.h"
#include "core/xml_data_reader.h"

#include <list>
#include <memory>

namespace AE {

namespace {

struct SpriteXmlCacheEntry {
    std::string name;
    std::string package;
    std::unique_ptr<VX::XmlDataReader> reader;
    // The document's "root" element (empty without a document).
    pugi::xml_node root;
    VX::Mutex lock{VX::Mutex::Kind::Plain};
    // Set while the lock is held by a user: a second release must not unlock it again.
    bool held = false;
};

struct Cache {
    VX::Mutex mutex;
    std::list<std::unique_ptr<SpriteXmlCacheEntry>> entries;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

std::string spriteXmlResourceName(const std::string& sheetName)
{
    // Both "hero_sprites" and "hero" become "hero_sxml"; anything after "_sprites" is dropped too.
    const std::size_t suffix = sheetName.find("_sprites");
    return (suffix == std::string::npos ? sheetName : sheetName.substr(0, suffix)) + "_sxml";
}

VX::XmlDataReader* acquireSpriteXml(const std::string& name, const std::string& package)
{
    Cache& c = cache();
    VX::ScopedLock listLock(c.mutex);
    for (const auto& entry : c.entries) {
        if (entry->name == name && entry->package == package && entry->lock.tryLock()) {
            entry->held = true;
            // The previous user may have left the cursor on some other element.
            entry->reader->setCurrentNode(entry->root);
            return entry->reader.get();
        }
    }
    auto entry = std::make_unique<SpriteXmlCacheEntry>();
    entry->name = name;
    entry->package = package;
    entry->reader = std::make_unique<VX::XmlDataReader>();
    entry->reader->load(package, spriteXmlResourceName(name));
    entry->root = entry->reader->getCurrentNode();
    entry->lock.lock();
    entry->held = true;
    VX::logMessage(">>> XML Cache %s: %s (%i)", package.c_str(), name.c_str(), int(c.entries.size()));
    VX::XmlDataReader* reader = entry->reader.get();
    c.entries.push_back(std::move(entry));
    return reader;
}

void releaseSpriteXml(VX::XmlDataReader* reader)
{
    Cache& c = cache();
    VX::ScopedLock listLock(c.mutex);
    // A reader that matches no held entry is ignored.
    for (const auto& entry : c.entries)
        if (entry->reader.get() == reader && entry->held) {
            entry->held = false;
            entry->lock.unlock();
        }
}

void clearSpriteXmlCache()
{
    Cache& c = cache();
    VX::ScopedLock listLock(c.mutex);
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        // A lock that cannot be taken means the entry is in use, so it stays.
        if (!(*it)->lock.tryLock()) {
            ++it;
            continue;
        }
        (*it)->lock.unlock();
        it = c.entries.erase(it);
    }
}

std::size_t getSpriteXmlCacheSize()
{
    Cache& c = cache();
    VX::ScopedLock listLock(c.mutex);
    return c.entries.size();
}

} // namespace AE
