// Arbitrary bytes as a particle effect description: read through the engine XML archive by the
// particle system, copied, and simulated for a few frames. Positions must stay finite, and what
// the file says about counts must not make memory or time run away.
#include "../data_support/memory_files.h"
#include "core/data_root.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/object_factory.h"
#include "core/raise_error.h"
#include "core/random.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using fuzzdata::FatalError;
using fuzzdata::MemoryFile;

const char kFileList[] = "directories = { fuzz = { { \"/packages/fuzz.lua\" } } }\n";
const char kPackage[] = "name = \"default\"\nfilelist = { { name = \"fuzz_fx\", filename = \"/fuzz.xml\" } }\n";

// Serves the package lists and, as "/fuzz.xml", the current input.
class Reader : public VX::FileReader {
public:
    VX::File* open(const std::string& path) override
    {
        if (path == "/filelist.lua")
            return new MemoryFile(reinterpret_cast<const uint8_t*>(kFileList), sizeof kFileList - 1);
        if (path == "/packages/fuzz.lua")
            return new MemoryFile(reinterpret_cast<const uint8_t*>(kPackage), sizeof kPackage - 1);
        if (path == "/fuzz.xml")
            return new MemoryFile(data, size);
        return nullptr;
    }
    const uint8_t* data = nullptr;
    size_t size = 0;
};

Reader* environment()
{
    static Reader* reader = [] {
        gDataRoot = "/nonexistent-particle-fuzz-root/";
        fuzzdata::throwOnFatalErrors();
        new VX::ObjectFactory;
        auto* fileSystem = new VX::FileSystem;
        auto* r = new Reader;
        fileSystem->addReader(r);
        fileSystem->loadDirectory("fuzz");
        new VX::ParticleSystem;
        return r;
    }();
    return reader;
}

void checkFinite(const VX::ParticleFX& fx)
{
    for (const VX::ParticleEmitter* e : fx.mParticleEmitters) {
        for (const VX::Particle& p : e->particles()) {
            if (p.dead)
                continue;
            if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.angle)) {
                std::fprintf(stderr, "non-finite particle in %s\n", e->getClassName().c_str());
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    Reader* reader = environment();
    reader->data = data;
    reader->size = size;
    VX::ParticleSystem* system = VX::ParticleSystem::getSingleton();
    VX::seedRand15(1);
    VX::ParticleFX* fx = nullptr;
    try {
        fx = system->createFX("fuzz_fx", false);
    } catch (const FatalError&) {
        fx = nullptr;
    }
    if (fx) {
        size_t records = 1;
        for (const VX::ParticleEmitter* e : fx->mParticleEmitters)
            records += e->particles().size();
        // About two million particle steps per input, and at least one frame.
        const int frames = static_cast<int>(std::clamp<size_t>(2000000 / records, 1, 60));
        for (int i = 0; i < frames; ++i) {
            fx->update(i % 7 == 6 ? 0.1f : 1.0f / 30.0f);
            checkFinite(*fx);
        }
        fx->restart();
        fx->update(0.05f);
        checkFinite(*fx);
        system->releaseFX(fx);
    }
    system->clearPool();
    system->clearPrototypes();
    return 0;
}
