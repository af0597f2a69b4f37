#pragma once
// The relax mode's reward display: growing sprouts, flowers whose scenes change with the tree's
// stage, and marker animations of the relax background that play once when the tree reaches
// given progress. Built from "wonder_tree_config_xml" and laid out by "flowers_layout_xml".
//
// Ownership: the tree owns its sprouts and flower scenes; `scene` (the relax background) is the
// relax mode's. Threads: main thread (built on the relax mode's loading job).
// Errors: a missing configuration, "Config", "leafsSprites", "sprouts" or a sprout's "pivots", a
// sprout with "segmentCount" 0 and "flowersInstances" without any flower prototype are fatal
// engine errors (source "wonder_tree"). Entries past a collection's capacity are cut with a
// warning line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/vector2.h"
#include "game/game_modes/relax_mode/sprout_mesh.h"

namespace AE {
class ISceneNode;
}
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class WonderTree {
public:
    static constexpr uint32_t kMaxSprouts = 16;
    static constexpr uint32_t kMaxFlowers = 16;
    static constexpr uint32_t kMaxFlowerInstances = 16;
    static constexpr uint32_t kMaxFlowerStages = 8;
    static constexpr uint32_t kMaxSceneAnimations = 16;

    struct FlowerStage {
        std::unique_ptr<AE::ISceneNode> scene;  // null when its scene failed to load
        uint32_t stageIndex = 0;                // first tree stage it shows at
    };
    // Copies deep-copy the stage scenes.
    struct Flower {
        Flower() = default;
        Flower(const Flower& other);
        Flower& operator=(const Flower& other);
        Flower(Flower&&) = default;
        Flower& operator=(Flower&&) = default;
        ~Flower();

        // The entry shown at the stage: -1 before the first entry's stage or with fewer than two.
        int32_t entryForStage(uint32_t stage) const;

        VX::Vector2<float> position;
        VX::Vector2<float> scale;
        float rotation = 0.0f;
        VX::Vector2<float> pivot;
        VX::Color color{0u};
        std::vector<FlowerStage> stages;
        int32_t current = -1;
    };
    struct SceneAnimation {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);

        std::string marker;
        float threshold = 0.0f;  // in tree progress
        bool mPlayed = false;
    };

    WonderTree();
    ~WonderTree();
    WonderTree(const WonderTree&) = delete;
    WonderTree& operator=(const WonderTree&) = delete;

    void update(float dt);
    void drawFlowers();
    // The sprouts grow toward the mapped progress over time.
    void setTargetProgress(float p);
    // The sprouts and flowers show the progress at once.
    void setProgress(float p);
    void reset();
    float mapProgress(float x) const;

    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    std::vector<std::unique_ptr<SproutMesh>> sprouts;
    float progress = 0.0f;
    float stageStep = 1.0f;
    uint32_t stageIndex = 0;
    uint32_t stagesNum = 1;
    std::vector<Flower> flowers;
    std::vector<Flower> flowerInstances;
    std::vector<SceneAnimation> sceneAnimations;
    AE::ISceneNode* scene = nullptr;
    std::vector<VX::Vector2<float>> progressCurve;
    float alpha = 1.0f;

private:
    void updateFlowers(float dt, bool jump);
};
