// The effect files of the content set: each loads from the built media folder and runs ten
// simulated seconds with finite particles and without an error or warning.
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "particles/particle_affector.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "particle_test_helpers.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace VX {
namespace {

// Points the global data root at the built media folder, brings up the factory, file system,
// configuration and particle system, and plays the listed effects one after another. While each
// effect runs, its particles are checked every frame; afterwards the class names of its emitters
// and affectors go into two sets shared by all effects. The sets and the captured log are judged
// only at the end.
TEST(ContentEffects, LoadAndRunTenSeconds)
{
    test::ScopedLogCapture log;
    const std::string oldRoot = gDataRoot;
    gDataRoot = std::string(VX_BINARY_DIR) + "/bin/media/";
    {
        // This inner block destroys the particle system and its helpers before the data root is
        // put back, and before the log is judged, so messages from their teardown count too.
        ObjectFactory factory;
        FileSystem fileSystem;
        ConfigManager config;
        config.load();
        fileSystem.loadFileLocations();
        ParticleSystem system;
        // A fixed seed makes the random draws repeat from run to run.
        seedRand15(2024);

        const char* names[] = {"sparkle_fx", "fountain_fx", "smoke_fx", "orbit_fx", "comet_fx"};
        std::set<std::string> shapes;
        std::set<std::string> affectors;
        for (const char* name : names) {
            ParticleFX* fx = system.createFX(name, false);
            ASSERT_NE(fx, nullptr) << name;
            fx->mPosition = Vector2<float>(512.0f, 384.0f);
            int mostAlive = 0;
            // 300 frames of 1/30 s make the ten seconds.
            for (int frame = 0; frame < 300; ++frame) {
                fx->update(1.0f / 30.0f);
                int alive = 0;
                for (const ParticleEmitter* e : fx->mParticleEmitters) {
                    alive += e->getLiveCount();
                    // Dead slots stay in the pool, so their stale values are exempt from the
                    // check.
                    for (const Particle& p : e->particles())
                        ASSERT_TRUE(p.dead || (test::finite(p.position) && std::isfinite(p.angle))) << name;
                }
                mostAlive = std::max(mostAlive, alive);
            }
            EXPECT_GT(mostAlive, 0) << name;
            for (const ParticleEmitter* e : fx->mParticleEmitters) {
                shapes.insert(e->getClassName());
                for (const ParticleAffector* a : e->mParticleAffectors)
                    affectors.insert(a->getClassName());
            }
            system.releaseFX(fx);
        }
        // Sets drop repeats, so a class used by several effects counts once.
        EXPECT_EQ(shapes.size(), 4u) << "every emitter shape is shown";
        EXPECT_EQ(affectors.size(), 7u) << "every affector is shown";
    }
    gDataRoot = oldRoot;
    EXPECT_FALSE(log.hasError());
    EXPECT_FALSE(log.hasWarning());
}

} // namespace
} // namespace VX
