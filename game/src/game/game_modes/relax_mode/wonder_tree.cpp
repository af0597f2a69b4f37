/*
 * Builds a plant of sprouts, flowers and marker animations from an XML config and drives it by two
 * separate values. The progress, bent by a curve, sets how far the sprouts grow and, unbent, when
 * each marker animation starts; stageIndex picks which scene each flower shows. setTargetProgress
 * lets the sprouts grow on over later updates, while setProgress and reset jump straight to the
 * result. Saves hold the played flags and the background scene's state, but neither progress nor
 * stageIndex, so these have to be set apart from load.
 */
#include "game/game_modes/relax_mode/wonder_tree.h"

#include <algorithm>
#include <cstdio>

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/xml_data_reader.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

namespace {

constexpr const char* kSource = "wonder_tree";
constexpr const char* kConfig = "wonder_tree_config_xml";

using V2 = VX::Vector2<float>;

template <class T>
T valueOr(const VX::XmlDataReader& reader, bool (VX::XmlDataReader::*get)(const std::string&, T*) const,
          const char* key, T fallback)
{
    // Whatever a failed read leaves in the local is dropped, so the caller gets either the full
    // value or the fallback.
    T value{};
    return (reader.*get)(key, &value) ? value : fallback;
}

std::string stringOr(const VX::XmlDataReader& reader, const char* key, const std::string& fallback)
{
    std::string value;
    return reader.getString(key, &value) ? value : fallback;
}

// Runs `read` on each entry "v0", "v1", ... of the list `key` (the reader on the entry), at most
// `capacity` of them; the rest are cut with a warning. False when the list is missing.
template <class Read>
bool readList(VX::XmlDataReader& reader, const char* key, uint32_t capacity, Read&& read)
{
    // The reader has a single current node that the entries move. Restoring it on every way out
    // lets lists nest, as a sprout's pivots do inside the sprouts.
    const pugi::xml_node parent = reader.getCurrentNode();
    reader.enterNode(key);
    if (!reader.getCurrentNode()) {
        reader.setCurrentNode(parent);
        return false;
    }
    uint32_t count = 0;
    for (VX::XmlDataReaderCursor it(reader); it != reader.endCursor(); it.next()) {
        // Checked before reading, so a list of exactly `capacity` entries gives no warning.
        if (count == capacity) {
            VX::logMessage("WARNING: %s: only the first %u entries of \"%s\" are used", kConfig, capacity, key);
            break;
        }
        read(count++);
    }
    reader.setCurrentNode(parent);
    return true;
}

// The tree's and every node's end of timeline.
float endTime(const AE::ISceneNode& node)
{
    // A child may outlast its parent: a duration of 2 over a child's 3 gives 3.
    float end = node.getAnimation().mDuration;
    for (const AE::ISceneNode* child : node.getChildren())
        end = std::max(end, endTime(*child));
    return end;
}

// Holds names rather than loaded sprites, because each sprout loads and owns its own set.
struct LeafKind {
    std::string table;
    float offset = 1.0f;
};

// Reads a flower entry's optional keys over the record.
void readFlower(VX::XmlDataReader& reader, WonderTree::Flower& flower)
{
    // A missing key leaves the field as it is, so an instance keeps what it copied from its
    // prototype.
    V2 pair;
    if (reader.getVector2("position", &pair))
        flower.position = pair;
    if (reader.getVector2("scale", &pair))
        flower.scale = pair;
    flower.rotation = valueOr(reader, &VX::XmlDataReader::getFloat, "rotate", flower.rotation);
    std::vector<WonderTree::FlowerStage> stages;
    const bool listed = readList(reader, "stages", WonderTree::kMaxFlowerStages, [&](uint32_t k) {
        WonderTree::FlowerStage stage;
        stage.stageIndex = valueOr(reader, &VX::XmlDataReader::getUnsigned, "stageIdx", 0u);
        const std::string sceneName = stringOr(reader, "scene", "");
        // An entry that names a scene loads it; one without a name takes over the old scene at the
        // same position in the list. Past the old list's end, or when loading fails, the stage has
        // no scene.
        if (!sceneName.empty()) {
            stage.scene.reset(AE::loadScene(sceneName.c_str()));
            if (stage.scene)
                stage.scene->play(true);
        } else if (k < flower.stages.size()) {
            stage.scene = std::move(flower.stages[k].scene);
        }
        stages.push_back(std::move(stage));
    });
    // The new list replaces the old one as a whole, even when it is shorter or empty; only a
    // missing list keeps the old stages.
    if (listed)
        flower.stages = std::move(stages);
}

} // namespace

// ---- Flower records

WonderTree::Flower::Flower(const Flower& other)
    : position(other.position), scale(other.scale), rotation(other.rotation), pivot(other.pivot),
      color(other.color), current(other.current)
{
    // Scenes are cloned, so every instance plays its own timeline independently of the prototype.
    for (const FlowerStage& stage : other.stages) {
        FlowerStage copy;
        copy.stageIndex = stage.stageIndex;
        if (stage.scene)
            copy.scene.reset(stage.scene->clone(nullptr));
        stages.push_back(std::move(copy));
    }
}

WonderTree::Flower& WonderTree::Flower::operator=(const Flower& other)
{
    // The temporary has to pick the move assignment; with the copy assignment alone this would
    // call itself without end. The full copy is made before anything here changes.
    if (this != &other)
        *this = Flower(other);
    return *this;
}

WonderTree::Flower::~Flower() = default;

// Picks the last entry whose start has been reached, which relies on ascending stage indices.
// Starts of 0, 3 and 5 give entry 1 at stage 4 and entry 2 at stage 9. Before the first start the
// answer is -1, and a flower with fewer than two entries is never shown.
int32_t WonderTree::Flower::entryForStage(uint32_t stage) const
{
    if (stages.size() < 2)
        return -1;
    for (size_t k = 0; k < stages.size(); ++k) {
        const bool last = k + 1 == stages.size();
        if (stage >= stages[k].stageIndex && (last || stage < stages[k + 1].stageIndex))
            return int32_t(k);
    }
    return -1;
}

// Only the flag is saved; marker and threshold come from the config.
int WonderTree::SceneAnimation::save(SaveGameOutputSerializer& out) { return out.saveBool("mPlayed", mPlayed); }
int WonderTree::SceneAnimation::load(SaveGameInputSerializer& in) { return in.loadBool("mPlayed", mPlayed); }

// ---- Building

WonderTree::WonderTree()
{
    // The order of the sections matters: leaf kinds are needed by every sprout, prototypes by the
    // instances, and the instances must exist before the layout places them. A missing Config,
    // leaf list, sprout list or pivot list is raised as an error; the other lists are optional.
    VX::XmlDataReader reader;
    if (!reader.load("default", kConfig))
        VX_RAISE_ERROR_IN(kSource, "Failed to load wonder_tree_config_xml");
    reader.enterNode("Config");
    if (!reader.getCurrentNode())
        VX::raiseMissing(kSource, __LINE__, std::string(kConfig) + ": Config");
    const pugi::xml_node config = reader.getCurrentNode();

    // Zero stages would make a stage infinitely long.
    stagesNum = std::max(valueOr(reader, &VX::XmlDataReader::getUnsigned, "stagesNum", 1u), 1u);
    stageStep = 1.0f / float(stagesNum);
    const std::string sproutFile = stringOr(reader, "sproutSpriteFile", "");
    const std::string sproutTable = stringOr(reader, "sproutSpriteTable", "");
    const std::string leafFile = stringOr(reader, "leafsSpriteFile", "");

    std::vector<LeafKind> leafKinds;
    if (!readList(reader, "leafsSprites", SproutMesh::kMaxLeafKinds, [&](uint32_t) {
            leafKinds.push_back({stringOr(reader, "spriteTable", ""),
                                 valueOr(reader, &VX::XmlDataReader::getFloat, "spriteOffset", 1.0f)});
        }))
        VX::raiseMissing(kSource, __LINE__, std::string(kConfig) + ": leafsSprites");

    // Sprouts.
    const bool hasSprouts = readList(reader, "sprouts", kMaxSprouts, [&](uint32_t) {
        V2 position;
        reader.getVector2("position", &position);
        const uint32_t segmentCount = valueOr(reader, &VX::XmlDataReader::getUnsigned, "segmentCount", 0u);
        // A missing count reads as 0 and ends here too, before the sprout could raise it to 1.
        if (segmentCount == 0)
            VX_RAISE_ERROR_IN(kSource, "Bad segment count specified");
        std::vector<V2> pivots;
        if (!readList(reader, "pivots", UINT32_MAX, [&](uint32_t) {
                V2 pivot;
                reader.getVector2("position", &pivot);
                pivots.push_back(pivot);
            }))
            VX::raiseMissing(kSource, __LINE__, std::string(kConfig) + ": a sprout's pivots");
        // A sprout's own sprite keys win over the tree-wide ones read above.
        auto sprout = std::make_unique<SproutMesh>(
            stringOr(reader, "sproutSpriteTable", sproutTable), segmentCount,
            stringOr(reader, "sproutSpriteFile", sproutFile),
            valueOr(reader, &VX::XmlDataReader::getUnsigned, "leafsCount", 32u),
            valueOr(reader, &VX::XmlDataReader::getFloat, "growPhase", 0.0f),
            valueOr(reader, &VX::XmlDataReader::getFloat, "maxSproutWidth", 8.0f),
            valueOr(reader, &VX::XmlDataReader::getFloat, "txRepeat", 1.0f), position);
        sprout->setPivots(pivots);
        // Kinds are added before placeLeaves, which draws each leaf's kind from the number
        // present.
        for (const LeafKind& kind : leafKinds)
            sprout->addLeafKind(VX::SpriteManager<VX::Sprite>::getSingleton()->loadSprite(leafFile, kind.table, "default"),
                                kind.offset);
        // Not bent by the curve, which is only read at the end; the progress setters replace this
        // with the mapped value.
        sprout->growTarget = progress;
        sprout->placeLeaves();
        sprouts.push_back(std::move(sprout));
    });
    if (!hasSprouts)
        VX::raiseMissing(kSource, __LINE__, std::string(kConfig) + ": sprouts");

    // Flowers: prototypes, then the instances copied from them.
    readList(reader, "flowers", kMaxFlowers, [&](uint32_t) {
        flowers.emplace_back();
        readFlower(reader, flowers.back());
    });
    readList(reader, "flowersInstances", kMaxFlowerInstances, [&](uint32_t) {
        // append, not +: gcc 12 reads the moved sum here as a copy past its short-string buffer.
        if (flowers.empty())
            VX::raiseMissing(kSource, __LINE__,
                             std::string(kConfig).append(": flowers (a flower instance needs a prototype)"));
        const int32_t id = valueOr(reader, &VX::XmlDataReader::getInt, "flowerID", 0);
        // Compared as unsigned: a negative id takes the last prototype.
        flowerInstances.push_back(flowers[std::min<uint32_t>(uint32_t(id), uint32_t(flowers.size() - 1))]);
        readFlower(reader, flowerInstances.back());
    });
    // The layout scene has the last word: a node "instance#0" overrides the first instance's
    // placement from the config, and also sets its pivot and colour. Instances without a node keep
    // what they have.
    if (std::unique_ptr<AE::ISceneNode> layout{AE::loadScene("flowers_layout_xml")}) {
        for (size_t i = 0; i < flowerInstances.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "instance#%zu", i);
            const AE::ISceneNode* place = layout->findChild(name);
            if (!place)
                continue;
            Flower& flower = flowerInstances[i];
            flower.position = place->getPosition();
            flower.scale = V2(place->getScaleX(), place->getScaleY());
            flower.rotation = place->getRotation();
            flower.pivot = place->getPivot();
            flower.color = place->getColor();
        }
    }

    readList(reader, "sceneAnimations", kMaxSceneAnimations, [&](uint32_t) {
        SceneAnimation animation;
        animation.marker = stringOr(reader, "marker", "");
        // The config counts in stages: with 10 stages a threshold of 3 becomes 0.3, comparable
        // with progress.
        animation.threshold = float(valueOr(reader, &VX::XmlDataReader::getInt, "progressThreshold", 0)) * stageStep;
        sceneAnimations.push_back(animation);
    });
    readList(reader, "sproutesProgressNonlinearity", UINT32_MAX, [&](uint32_t) {
        V2 point;
        reader.getVector2("value", &point);
        progressCurve.push_back(point);
    });
    reader.setCurrentNode(config);
}

WonderTree::~WonderTree() = default;

// ---- Progress

float WonderTree::mapProgress(float x) const
{
    // Interpolates between the nearest curve points on either side, with (0, 0) and (1, 1) as the
    // outer ends, so the points may come in any order. A single point (0.5, 0.2) maps 0.75 to 0.2
    // + 0.8 * 0.25 / 0.5 = 0.6. The callers clamp x to 0..1, which keeps the divisor above zero.
    V2 lower(0.0f, 0.0f), upper(1.0f, 1.0f);
    for (const V2& p : progressCurve) {
        if (x > p.x && p.x > lower.x)
            lower = p;
        if (x < p.x && p.x < upper.x)
            upper = p;
    }
    return lower.y + (upper.y - lower.y) * (x - lower.x) / (upper.x - lower.x);
}

// Moves only the limit; the sprouts reach it through their own updates. Flowers are not affected,
// as they follow stageIndex.
void WonderTree::setTargetProgress(float p)
{
    progress = std::clamp(p, 0.0f, 1.0f);
    const float m = mapProgress(progress);
    for (auto& sprout : sprouts)
        sprout->growTarget = m;
}

void WonderTree::setProgress(float p)
{
    progress = std::clamp(p, 0.0f, 1.0f);
    const float m = mapProgress(progress);
    for (auto& sprout : sprouts) {
        sprout->growTarget = m;
        // This is exactly the cap SproutMesh::update applies for the target, so the sprout is
        // fully grown to it at once. The strip itself shows it after the next update.
        sprout->growTime = m * (sprout->growPhase + sprout->growDuration);
    }
    updateFlowers(0.0f, true);
}

void WonderTree::reset()
{
    for (auto& sprout : sprouts)
        sprout->growTime = 0.0f;
    // Without this, a flower hidden at stage 0 would still remember its old entry and not restart
    // its scene on reaching that entry again.
    for (Flower& flower : flowerInstances)
        flower.current = -1;
    for (SceneAnimation& animation : sceneAnimations)
        animation.mPlayed = false;
    progress = 0.0f;
    // Must come before setProgress, whose flower update chooses the scenes by stageIndex.
    stageIndex = 0;
    setProgress(0.0f);
}

// ---- Frames

void WonderTree::update(float dt)
{
    for (auto& sprout : sprouts) {
        sprout->alpha = alpha;
        sprout->update(dt);
    }
    updateFlowers(dt, false);
    for (SceneAnimation& animation : sceneAnimations) {
        // Compared with the unbent progress, so a threshold of 0 fires on the first update.
        if (animation.mPlayed || animation.threshold > progress)
            continue;
        if (scene)
            if (AE::Marker* marker = scene->getMarker(animation.marker))
                marker->play(true);
        // Set even when there is no scene or no such marker, so the lookup is not repeated each
        // frame.
        animation.mPlayed = true;
    }
}

void WonderTree::updateFlowers(float dt, bool jump)
{
    for (Flower& flower : flowerInstances) {
        const int32_t chosen = flower.entryForStage(stageIndex);
        if (chosen < 0)
            continue;
        AE::ISceneNode* shown = flower.stages[size_t(chosen)].scene.get();
        if (!shown)
            continue;
        // A newly reached entry plays from its start; a jump goes to the end of the longest
        // timeline, so the flower appears already open. `current` keeps later frames from
        // restarting it.
        if (chosen != flower.current || jump) {
            shown->setTime(jump ? endTime(*shown) : 0.0f, true);
            shown->play(true);
            flower.current = chosen;
        }
        shown->update(dt);
    }
}

void WonderTree::drawFlowers()
{
    for (Flower& flower : flowerInstances) {
        const int32_t chosen = flower.entryForStage(stageIndex);
        AE::ISceneNode* shown = chosen < 0 ? nullptr : flower.stages[size_t(chosen)].scene.get();
        if (!shown)
            continue;
        // The placement belongs to the flower, while each stage has its own scene, so it is
        // applied to whichever scene is shown.
        shown->setPosition(flower.position);
        shown->setRotation(flower.rotation);
        shown->setScaleX(flower.scale.x);
        shown->setScaleY(flower.scale.y);
        shown->setPivot(flower.pivot);
        const VX::Color c = flower.color;
        // The layout's alpha times the tree's: 200 at 0.5 gives 100. The clamp comes before the
        // narrowing to a byte, which would otherwise go wrong above 255.
        const float a = std::clamp(float(c.a()) * alpha, 0.0f, 255.0f);
        shown->setColor(VX::Color::fromBytes(c.r(), c.g(), c.b(), uint8_t(a)));
        // A zero step after the setters, so drawing does not advance the animation.
        shown->update(0.0f);
        AE::drawScene(shown);
    }
}

// ---- Saves

int WonderTree::save(SaveGameOutputSerializer& out)
{
    // Written even when it is 0, because load looks at the count before it reads any entries.
    out.saveUnsigned("mSceneAnimationNum", uint32_t(sceneAnimations.size()));
    if (!sceneAnimations.empty())
        out.saveEntries("mSceneAnimation", sceneAnimations.size(), [&](size_t i, const std::string& entry) {
            out.saveObject(entry.c_str(), sceneAnimations[i]);
        });
    if (scene) {
        ScenenodeSaveData state(scene);
        out.saveObject("mScene", state);
    }
    return 0;
}

int WonderTree::load(SaveGameInputSerializer& in)
{
    uint32_t count = 0;
    // Stays 0 when the save has no such value, and then the entries are skipped.
    in.loadUnsigned("mSceneAnimationNum", count);
    // Entries match the configured animations by index; a longer saved list is cut.
    if (count > 0)
        in.loadEntries("mSceneAnimation", kMaxSceneAnimations, [](size_t) {}, [&](size_t i, const std::string& entry) {
            if (i < sceneAnimations.size())
                in.loadObject(entry.c_str(), sceneAnimations[i]);
        });
    if (scene) {
        ScenenodeSaveData state;
        if (in.loadObject("mScene", state) == 0) {
            // Running markers are stopped before the saved state goes in, so they don't play on
            // over it. When no scene state can be read, the scene is left as it is.
            scene->stopMarkers(true, true);
            state.restore(scene);
        }
    }
    return 0;
}
