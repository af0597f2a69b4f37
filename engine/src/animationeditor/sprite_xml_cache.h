#pragma once
// The process-wide cache of parsed XML sprite sheets. A sheet named "<base>_sprites" is read from the
// resource "<base>_sxml" (a name without "_sprites" gets "_sxml" appended) once, and its document is
// shared by every sprite node that takes sprites or frames from it until the game clears the cache.
// Each entry is held by one user from acquire to release, so a document in use is never shared or
// freed; a second user while it is held gets an entry of its own.
//
// Threads: each entry has its own lock; the list has one too, so loading jobs and the main thread may
// acquire, release and clear at the same time.
// Errors: a missing sheet gives an entry whose reader has no document (every lookup fails); a
// malformed one is the XML reader's fatal error.
#include <cstddef>
#include <string>

namespace VX {
class XmlDataReader;
}

namespace AE {

// The parsed sheet with its current element set to "root", held for the caller until released.
VX::XmlDataReader* acquireSpriteXml(const std::string& name, const std::string& package);
// Lets other users have the entries holding this reader.
void releaseSpriteXml(VX::XmlDataReader* reader);
// Deletes every entry that is not held.
void clearSpriteXmlCache();
std::size_t getSpriteXmlCacheSize();
// The resource a sheet name is read from.
std::string spriteXmlResourceName(const std::string& sheetName);

} // namespace AE
