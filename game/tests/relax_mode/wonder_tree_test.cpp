// The wonder tree: its configuration (sprouts, flowers and their layout, scene animations, the
// progress curve), the stage-driven flower scenes, the once-only scene animations and their save.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../../engine/tests/animationeditor/scene_fixture.h"
#include "../../../engine/tests/animationeditor/scene_test_helpers.h"
#include "../../../engine/tests/support/fatal_reports.h"
#include "../../../engine/tests/support/offscreen_gl.h"
#include "../../../engine/tests/support/scene_pixels.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/random.h"
#include "game/game_modes/relax_mode/wonder_tree.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/windows/double_sided_mesh.h"

namespace {

using V2 = VX::Vector2<float>;

// The text is pasted in as it stands, without escaping, so a quote or an ampersand in it would
// break the XML. Numbers are passed as text: value("txRepeat", "2") gives <txRepeat v="2"/>.
std::string value(const char* key, const std::string& v) { return std::string("<") + key + " v=\"" + v + "\"/>"; }
// Writes a two-component key. std::to_string prints six decimals, so 0.5 becomes v0="0.500000";
// the tests use coordinates that survive this exactly enough for their comparisons.
std::string pair(const char* key, float x, float y)
{
    return std::string("<") + key + " v0=\"" + std::to_string(x) + "\" v1=\"" + std::to_string(y) + "\"/>";
}
// A list of entries "v0", "v1", ...
std::string list(const char* key, const std::vector<std::string>& entries)
{
    // Entries are tagged v0, v1 and so on in the order given. One entry may be several keys joined
    // together, which is how a sprout or a flower becomes a record inside its list; an empty
    // vector gives an element without children.
    std::string text = std::string("<") + key + ">";
    for (size_t i = 0; i < entries.size(); ++i)
        text += "<v" + std::to_string(i) + ">" + entries[i] + "</v" + std::to_string(i) + ">";
    return text + "</" + key + ">";
}
std::string config(const std::string& inner) { return "<root><Config>" + inner + "</Config></root>"; }

// The smallest sprout that builds: a segment count and pivots. The pivots make a right-angled
// path, 40 units along x and then 40 along y. It leaves out the leaf count, width, texture repeat
// and sprite, so that tests can either see the defaults or append their own keys.
const std::string kSprout = value("segmentCount", "4") + value("growPhase", "1") +
                            list("pivots", {pair("position", 0, 0), pair("position", 40, 0), pair("position", 40, 40)});
// A configuration without leaf kinds is fatal, so even tests that are not about leaves include
// this one-entry list.
const std::string kLeaves = list("leafsSprites", {value("spriteTable", "leaf")});

// A stage scene: one node whose x runs 0 to 10 over frames 0 to 10.
const char kStageScene[] = R"(<Scene>
  <Object type="Group" name="bloom">
    <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="10"><Attributes X="10" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object>
</Scene>)";

// Holds the files a tree is built from. The WonderTree constructor reads the configuration, so a
// test calls write() first and builds the tree afterwards; a later write() affects just the trees
// built after it.
class WonderTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texture is 32 by 16, and the two sprites cut from it differ in size: "stem" covers
        // the whole of it, "leaf" an 8 by 8 corner. A test can therefore tell from a sprite's size
        // which of the two was taken.
        files.addPlainTexture("tree_image", 0xFF40A040u, 32, 16);
        files.add("tree_sprites", "tree_sprites.lua",
                  "stem = { Image0 = \"tree_image\", SrcRect0 = {0, 0, 32, 16} }\n"
                  "leaf = { Image0 = \"tree_image\", SrcRect0 = {0, 0, 8, 8} }\n");
        // The three stage scenes share one text and differ just in name, so the tests tell them
        // apart by getFileName() or by which entry's timeline moved.
        for (const char* name : {"bud_xml", "bloom_xml", "fruit_xml"})
            files.add(name, std::string(name) + ".xml", kStageScene);
    }
    // The cache is cleared by a free function and does not belong to the fixture. What it read
    // from this test's files must not be served to a later test that uses the same names for other
    // text.
    void TearDown() override { AE::clearSpriteXmlCache(); }
    // The resource name is fixed, so a second call within one test replaces the configuration.
    void write(const std::string& text) { files.add("wonder_tree_config_xml", "tree.xml", text); }
    // The shared keys of a valid configuration around `extra`.
    std::string base(const std::string& extra)
    {
        // `extra` goes last, inside Config and beside the sprouts. No stage count is given here,
        // so a test that depends on the step between stages adds its own stagesNum.
        return config(value("sproutSpriteFile", "tree_sprites") + value("sproutSpriteTable", "stem") +
                      value("leafsSpriteFile", "tree_sprites") + kLeaves + list("sprouts", {kSprout}) + extra);
    }
    // Builds a flower's stage list, one entry per pair of starting stage and scene name, in the
    // order given. An empty scene name is still written, as <scene v=""/>, which an instance reads
    // as "keep the copied scene".
    static std::string stages(const std::vector<std::pair<int, std::string>>& entries)
    {
        std::vector<std::string> items;
        for (const auto& [index, scene] : entries)
            items.push_back(value("stageIdx", std::to_string(index)) + value("scene", scene));
        return list("stages", items);
    }

    AE::test::SceneFiles files;
    AE::test::ScopedSceneFormat format{1};
};

TEST_F(WonderTrees, SproutsTakeTheirKeysTheConfigsDefaultsAndTheirPivots)
{
    // The first sprout adds nothing but a position, so its other values must come from the
    // defaults or from the keys beside the list. The second overrides its leaf count, width,
    // texture repeat and sprite.
    write(config(value("stagesNum", "4") + value("sproutSpriteFile", "tree_sprites") +
                 value("sproutSpriteTable", "stem") + value("leafsSpriteFile", "tree_sprites") +
                 list("leafsSprites", {value("spriteTable", "leaf") + value("spriteOffset", "0.5"),
                                       value("spriteTable", "missing")}) +
                 list("sprouts", {kSprout + pair("position", 3, 4),
                                  kSprout + value("leafsCount", "5") + value("maxSproutWidth", "12") +
                                      value("txRepeat", "2") + value("sproutSpriteTable", "leaf")})));
    WonderTree tree;
    // One stage is an equal share of the progress range: four stages give 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(tree.stageStep, 0.25f);
    ASSERT_EQ(tree.sprouts.size(), 2u);
    const SproutMesh& first = *tree.sprouts[0];
    EXPECT_EQ(first.segmentCount, 4u);
    // Without a leafsCount key a sprout gets 32 leaves, and as many leaf records are created.
    EXPECT_EQ(first.leafsCount, 32u);
    EXPECT_EQ(first.leaves.size(), 32u);
    EXPECT_EQ(first.maxSproutWidth, 8.0f);
    EXPECT_EQ(first.txRepeat, 1.0f);
    EXPECT_EQ(first.growPhase, 1.0f);
    EXPECT_EQ(first.basePosition, V2(3, 4));
    // The sprite named beside the sprout list, "stem", serves a sprout that names none, hence 32
    // by 16.
    EXPECT_EQ(first.spriteSize, V2(32, 16));
    // Both leaf kinds are kept; the one whose sprite is missing has no size.
    EXPECT_EQ(first.leafKindCount, 2u);
    // Offsets and sizes run parallel to the leaf kinds, so the kind with the missing sprite has to
    // keep its slot: dropping it would shift the indices of the kinds after it.
    EXPECT_EQ(first.leafOffsets[0], 0.5f);
    EXPECT_EQ(first.leafSizes[0], V2(8, 8));
    EXPECT_EQ(first.leafSizes[1], V2(0, 0));
    const SproutMesh& second = *tree.sprouts[1];
    EXPECT_EQ(second.leafsCount, 5u);
    EXPECT_EQ(second.maxSproutWidth, 12.0f);
    EXPECT_EQ(second.txRepeat, 2.0f);
    // The sprout's own sprite table wins over the shared one, so the size is that of "leaf".
    EXPECT_EQ(second.spriteSize, V2(8, 8));
    // The path runs through the pivots over time 0..1.
    SproutMesh& sprout = *tree.sprouts[0];
    // Three pivots divide the time evenly, which puts the middle one at 0.5. Setting mTime and
    // updating by 0 evaluates the path at that time without moving on. The result is relative to
    // the sprout: at time 0 it is (0, 0) although basePosition is (3, 4).
    for (const auto& [t, at] : {std::pair{0.0f, V2(0, 0)}, std::pair{0.5f, V2(40, 0)}, std::pair{1.0f, V2(40, 40)}}) {
        sprout.path.mTime = t;
        sprout.path.update(0.0f);
        EXPECT_EQ(sprout.pathPoint, at) << t;
    }
}

TEST_F(WonderTrees, CollectionsPastTheirCapacityAreCutWithAWarning)
{
    // One sprout too many: 17 against a capacity of 16. No leaves are asked for, as they have no
    // part in this test.
    std::vector<std::string> sprouts(WonderTree::kMaxSprouts + 1, kSprout + value("leafsCount", "0"));
    std::vector<std::string> animations(WonderTree::kMaxSceneAnimations + 3, value("marker", "m"));
    write(config(value("sproutSpriteFile", "tree_sprites") + value("sproutSpriteTable", "stem") + kLeaves +
                 list("sprouts", sprouts) + list("sceneAnimations", animations)));
    WonderTree tree;
    EXPECT_EQ(tree.sprouts.size(), WonderTree::kMaxSprouts);
    EXPECT_EQ(tree.sceneAnimations.size(), WonderTree::kMaxSceneAnimations);
    // The messages spell out the capacity of 16, so a change to kMaxSprouts or kMaxSceneAnimations
    // has to be made in these texts as well.
    EXPECT_TRUE(files.log.contains("wonder_tree_config_xml: only the first 16 entries of \"sprouts\"", "WARNING:"));
    EXPECT_TRUE(files.log.contains("only the first 16 entries of \"sceneAnimations\"", "WARNING:"));
}

TEST_F(WonderTrees, BrokenConfigurationsAreFatal)
{
    // Returns a closure that writes the given text and builds a tree from it. The inner lambda
    // copies the text, because the argument may be a temporary that is gone by the time the
    // closure runs.
    const auto building = [this](const std::string& text) {
        return [this, text] {
            write(text);
            WonderTree tree;
        };
    };
    const std::string sprouts = list("sprouts", {kSprout});
    // The cases also fix the order of the checks within a sprout. "segment count 0" has no pivots
    // either, yet the segment count is what gets reported; the missing pivots are named once the
    // count is a valid 2. A count that is absent is reported like a count of 0.
    VX::test::expectFatalReports({
        {"no Config", building("<root/>"), "", "wonder_tree", 0, "wonder_tree_config_xml: Config"},
        {"no leaf kinds", building(config(sprouts)), "", "wonder_tree", 0, "leafsSprites"},
        {"no sprouts", building(config(kLeaves)), "", "wonder_tree", 0, "wonder_tree_config_xml: sprouts"},
        {"no pivots", building(config(kLeaves + list("sprouts", {value("segmentCount", "2")}))), "", "wonder_tree", 0,
         "pivots"},
        {"segment count 0", building(config(kLeaves + list("sprouts", {value("segmentCount", "0")}))),
         "Bad segment count specified", "wonder_tree", 0},
        {"no segment count", building(config(kLeaves + list("sprouts", {list("pivots", {})}))),
         "Bad segment count specified", "wonder_tree", 0},
        {"instances without prototypes",
         building(config(kLeaves + sprouts + list("flowersInstances", {value("flowerID", "0")}))), "", "wonder_tree", 0,
         "wonder_tree_config_xml: flowers (a flower instance needs a prototype)"},
        {"no configuration", [this] {
             // The file is registered and then deleted, so the name is still known while the file
             // behind it is gone. This is a different fault from a file that lacks its Config
             // element.
             files.add("wonder_tree_config_xml", "gone/tree.xml", "");
             std::filesystem::remove(files.root() / "gone/tree.xml");
             WonderTree tree;
         }, "Failed to load wonder_tree_config_xml", "wonder_tree", 0},
    });
}

TEST_F(WonderTrees, TheProgressCurveBracketsEachValueByItsNearestPoints)
{
    // The curve runs from (0, 0) to (1, 1) through its points, in straight pieces. With the point
    // (0.5, 0.2), x = 0.25 lies halfway to it and gives 0.1, while x = 0.75 lies halfway from it
    // to (1, 1) and gives 0.2 + 0.8 / 2 = 0.6. In the last case 0.4 and 0.6 bracket 0.5, which
    // gives 0.25.
    const struct {
        std::vector<V2> points;
        float x, expected;
    } cases[] = {
        {{}, 0.3f, 0.3f},
        {{V2(0.5f, 0.2f)}, 0.25f, 0.1f},
        {{V2(0.5f, 0.2f)}, 0.75f, 0.6f},
        // A point exactly at x is skipped: its neighbours bracket it.
        {{V2(0.5f, 0.2f)}, 0.5f, 0.5f},
        // Any order: the nearest point on each side counts.
        {{V2(0.8f, 0.9f), V2(0.2f, 0.1f), V2(0.6f, 0.3f), V2(0.4f, 0.2f)}, 0.5f, 0.25f},
    };
    write(base(""));
    WonderTree tree;
    for (const auto& c : cases) {
        // The points are put straight into the tree, in the order listed, so mapProgress cannot
        // count on a list sorted by x.
        tree.progressCurve = c.points;
        EXPECT_FLOAT_EQ(tree.mapProgress(c.x), c.expected) << c.x << " over " << c.points.size() << " points";
    }
    // The sprouts are aimed at the mapped progress.
    files.add("wonder_tree_config_xml", "tree.xml",
              base(list("sproutesProgressNonlinearity", {pair("value", 0.5f, 0.2f)})));
    // This tree gets the same curve through its configuration, which shows that the key is read
    // and that the sprouts receive the mapped value: a target of 0.25 aims them at 0.1.
    WonderTree curved;
    curved.setTargetProgress(0.25f);
    EXPECT_FLOAT_EQ(curved.sprouts[0]->growTarget, 0.1f);
    // Progress past the end is cut to 1, which the curve maps to 1. setProgress also places
    // growTime one growDuration beyond the mapped value, where setTargetProgress above merely
    // moved the target.
    curved.setProgress(1.5f);
    EXPECT_EQ(curved.progress, 1.0f);
    EXPECT_FLOAT_EQ(curved.sprouts[0]->growTime, 1.0f + curved.sprouts[0]->growDuration);
}

TEST_F(WonderTrees, FlowerStagesAreChosenByTheTreesStage)
{
    // A flower without stages has nothing to choose from and answers -1 at every stage tried.
    const WonderTree::Flower none;
    WonderTree::Flower flower;
    flower.stages.resize(3);
    flower.stages[0].stageIndex = 0;
    flower.stages[1].stageIndex = 3;
    flower.stages[2].stageIndex = 7;
    // The chosen entry is the last one whose stageIndex has been reached. With entries at 0, 3 and
    // 7, stage 2 still shows entry 0, stages 3 to 6 show entry 1, and from stage 7 on it is entry
    // 2.
    const int32_t expected[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    for (uint32_t stage = 0; stage < 10; ++stage) {
        EXPECT_EQ(flower.entryForStage(stage), expected[stage]) << stage;
        EXPECT_EQ(none.entryForStage(stage), -1);
    }
    // With the first entry moved to stage 2, stage 1 comes before all of them, so the flower is
    // not shown yet.
    flower.stages[0].stageIndex = 2;
    EXPECT_EQ(flower.entryForStage(1), -1);
    // A single entry shows nothing.
    flower.stages.resize(1);
    // The entry that is left starts at stage 2, which stage 5 has long passed; the answer is -1
    // because the list holds one entry, not because of the stage.
    EXPECT_EQ(flower.entryForStage(5), -1);
}

TEST_F(WonderTrees, InstancesCopyTheirPrototypeThenTakeTheirOverridesAndTheLayout)
{
    // A layout node is matched to an instance by the number in its name, counted from 0, so
    // instance#1 places the second instance and leaves the other two alone.
    files.add("flowers_layout_xml", "layout.xml", R"(<Scene>
      <Object type="Group" name="instance#1">
        <Parameters X="100" Y="200" Z="0" angle="30" scaleX="2" scaleY="3" R="1" G="0" B="0" A="0.5"
                    PivotPointX="4" PivotPointY="5" Enable="1"/>
      </Object></Scene>)");
    // Two prototypes and three instances: a plain copy of prototype 0, one with a negative id, and
    // one that overrides the rotation and the stages of prototype 0.
    write(base(list("flowers", {pair("position", 1, 2) + stages({{0, "bud_xml"}, {3, "bloom_xml"}}),
                                value("rotate", "45") + stages({{0, "fruit_xml"}, {1, "fruit_xml"}})}) +
               list("flowersInstances",
                    {value("flowerID", "0"),
                     value("flowerID", "-1"),
                     value("flowerID", "0") + value("rotate", "10") + stages({{1, ""}, {5, "fruit_xml"}})})));
    WonderTree tree;
    ASSERT_EQ(tree.flowers.size(), 2u);
    ASSERT_EQ(tree.flowerInstances.size(), 3u);
    const WonderTree::Flower& copy = tree.flowerInstances[0];
    EXPECT_EQ(copy.position, V2(1, 2));
    ASSERT_EQ(copy.stages.size(), 2u);
    ASSERT_TRUE(copy.stages[0].scene);
    // The copy has a scene object of its own. Were it shared, two flowers made from one prototype
    // would move each other's timeline.
    EXPECT_NE(copy.stages[0].scene.get(), tree.flowers[0].stages[0].scene.get());
    EXPECT_EQ(copy.stages[1].stageIndex, 3u);
    // A negative id, read as unsigned, takes the last prototype; the layout places instance 1.
    const WonderTree::Flower& last = tree.flowerInstances[1];
    // The layout takes precedence over the prototype: the rotation is 30 from the node, not the 45
    // that prototype 1 sets.
    EXPECT_EQ(last.position, V2(100, 200));
    EXPECT_EQ(last.rotation, 30.0f);
    EXPECT_EQ(last.scale, V2(2, 3));
    EXPECT_EQ(last.pivot, V2(4, 5));
    // A channel from 0 to 1 is scaled to 255 and cut, not rounded: an alpha of 0.5 is 127.5 and
    // becomes 127.
    EXPECT_EQ(last.color, VX::Color::fromBytes(255, 0, 0, 127));
    EXPECT_EQ(last.stages[0].stageIndex, 0u);
    // Own stages replace the copied ones; an empty scene keeps the copied entry's scene.
    const WonderTree::Flower& own = tree.flowerInstances[2];
    EXPECT_EQ(own.rotation, 10.0f);
    // Keys the instance does not give keep the prototype's value, so the position stays (1, 2)
    // while the rotation becomes 10.
    EXPECT_EQ(own.position, V2(1, 2));
    ASSERT_EQ(own.stages.size(), 2u);
    // Entries are matched by place. The first has an empty scene and keeps bud_xml from the copied
    // entry 0 while its stage moves from 0 to 1; the second swaps bloom_xml for fruit_xml.
    EXPECT_EQ(own.stages[0].stageIndex, 1u);
    ASSERT_TRUE(own.stages[0].scene);
    EXPECT_EQ(own.stages[0].scene->getFileName(), "bud_xml");
    EXPECT_EQ(own.stages[1].scene->getFileName(), "fruit_xml");
}

// The x of the stage scene's node shows where its timeline stands.
float bloomX(const WonderTree::Flower& flower, size_t entry)
{
    // Neither the scene nor the found node is checked for null, so `entry` must be a stage whose
    // scene was loaded.
    return AE::findNode(flower.stages[entry].scene.get(), "bloom")->getPosition().x;
}

TEST_F(WonderTrees, ARestoredStageJumpsToItsEndAndALevelUpStartsTheNewSceneFromItsBeginning)
{
    write(base(list("flowers", {stages({{0, "bud_xml"}, {3, "bloom_xml"}})}) +
               list("flowersInstances", {value("flowerID", "0")})));
    WonderTree tree;
    const WonderTree::Flower& flower = tree.flowerInstances[0];
    // The stage is set before the progress, because setProgress picks each flower's entry from it.
    // Stage 5 is past the second entry's start at 3, so entry 1 is shown, already at its last
    // frame.
    tree.stageIndex = 5;
    tree.setProgress(0.5f);
    EXPECT_EQ(flower.current, 1);
    EXPECT_FLOAT_EQ(bloomX(flower, 1), 10.0f);

    tree.reset();
    EXPECT_EQ(tree.stageIndex, 0u);
    // A reset counts as a jump too: the flower returns to entry 0 with its scene at the end, not
    // growing anew.
    EXPECT_FLOAT_EQ(bloomX(flower, 0), 10.0f);
    tree.update(0.1f);
    tree.stageIndex = 3;
    // setTargetProgress is the path of a level gained in play. The following update by 0 switches
    // to the new entry without letting time pass, so the new scene must stand at its first frame.
    tree.setTargetProgress(0.3f);
    tree.update(0.0f);
    EXPECT_EQ(flower.current, 1);
    EXPECT_FLOAT_EQ(bloomX(flower, 1), 0.0f);
    // Part of the scene's length goes by, so x has to lie strictly between both ends. This shows
    // that the scene plays and does not jump.
    tree.update(0.2f);
    EXPECT_GT(bloomX(flower, 1), 0.0f);
    EXPECT_LT(bloomX(flower, 1), 10.0f);
}

// The background holds the marker the tree is to start. Its playlist runs the node "sun" from
// frame 0 to 24.
const char kBackground[] = R"(<Scene>
  <Object type="Group" name="sun">
    <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="24"><Attributes X="24" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object>
  <markers><marker><name>sunrise</name><playList><item name="sun" from="0" to="24"/></playList></marker></markers>
</Scene>)";

TEST_F(WonderTrees, ASceneAnimationPlaysOnceAtItsStageAndStaysPlayedInASave)
{
    files.add("back_xml", "back.xml", kBackground);
    // The threshold counts stages, not a fraction of the progress. Ten stages make one level worth
    // 0.1, so the marker is due at the third level.
    write(base(value("stagesNum", "10") +
               list("sceneAnimations", {value("marker", "sunrise") + value("progressThreshold", "3")})));
    std::unique_ptr<AE::ISceneNode> background(AE::loadScene("back_xml"));
    ASSERT_TRUE(background);
    AE::Marker* sunrise = background->findMarker("sunrise");
    WonderTree tree;
    // The tree is given a plain pointer and `background` remains the owner. Being declared before
    // the tree, it is destroyed after it.
    tree.scene = background.get();
    for (int level = 1; level <= 2; ++level) {
        tree.setTargetProgress(tree.progress + tree.stageStep);
        tree.update(0.1f);
    }
    EXPECT_EQ(sunrise->getState(), AE::Marker::kStopped);
    tree.setTargetProgress(tree.progress + tree.stageStep);
    tree.update(0.1f);
    EXPECT_EQ(sunrise->getState(), AE::Marker::kPlaying);
    EXPECT_TRUE(tree.sceneAnimations[0].mPlayed);
    // The marker is stopped by hand so that a second start would show. The fourth level is past
    // the threshold as well, and what holds the marker back then is mPlayed.
    sunrise->stop(true);
    tree.setTargetProgress(tree.progress + tree.stageStep);
    tree.update(0.1f);
    EXPECT_EQ(sunrise->getState(), AE::Marker::kStopped);

    // A continued game keeps it played.
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("tree", tree);
    const std::string text = out.printText();
    EXPECT_NE(text.find("mSceneAnimation_0"), std::string::npos);
    std::unique_ptr<AE::ISceneNode> restoredBackground(AE::loadScene("back_xml"));
    WonderTree restored;
    restored.scene = restoredBackground.get();
    SaveGameInputSerializer in;
    // loadFromBytes takes the container form, so the printed text is encoded first. No file is
    // touched; the name serves as a label.
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "relax.dat"), 0);
    ASSERT_EQ(in.loadObject("tree", restored), 0);
    EXPECT_TRUE(restored.sceneAnimations[0].mPlayed);
    // Progress 0.4 is stage 4 of 10 and past the threshold of 3. A tree that had lost the played
    // flag would start the marker in this update.
    restored.setProgress(0.4f);
    restored.update(0.1f);
    EXPECT_EQ(restoredBackground->findMarker("sunrise")->getState(), AE::Marker::kStopped);
}

TEST_F(WonderTrees, WithoutSceneAnimationsTheSaveHasNoAnimationList)
{
    write(base(""));
    WonderTree tree;
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("tree", tree);
    const std::string text = out.printText();
    // The count is written even when it is 0; what must be absent is the list itself. Since
    // mSceneAnimationNum begins with the list's name, the searches below include the blank or the
    // bracket that follows the name in a tag.
    EXPECT_NE(text.find("mSceneAnimationNum"), std::string::npos);
    EXPECT_EQ(text.find("<mSceneAnimation "), std::string::npos);
    EXPECT_EQ(text.find("<mSceneAnimation>"), std::string::npos);
    // This text fits an opening as well as a closing tag, so the save holds no mScene element in
    // either form.
    EXPECT_EQ(text.find("mScene>"), std::string::npos);
}

} // namespace

namespace {

// The shipped tree, from the built media folder, drawn a quarter size at a middle and at its last
// stage: sprouts (last first, each strip then its leaves), then the flowers.
// The shipped tree drawn off screen: its media, a 320 x 240 window and the tree built from them.
// Lines logged while it stands are kept for the test to judge.
class ShippedWonderTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp early, and TearDown still runs. It must therefore cope with
        // whatever has not been created yet.
        ASSERT_TRUE(AE::test::MediaRoot::built()) << "build the content target";
        mWindow = VX::test::OffscreenWindow::create(320, 240);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        mMedia = std::make_unique<AE::test::MediaRoot>();
        mRender = std::make_unique<VX::test::RenderEnvironment>(320, 240, 320, 240, 21, mWindow);
        mRender->render->init();
        // The seed is fixed before the tree is built, so that random numbers drawn while building
        // and drawing come out alike in each run. Moving this below the construction would change
        // the pictures.
        VX::seedRand15(7);
        tree = std::make_unique<WonderTree>();
        // The tests below rely on the shipped content having this shape: sprout 0 is the trunk and
        // the other three are branches.
        ASSERT_EQ(tree->sprouts.size(), 4u);
        ASSERT_EQ(tree->flowerInstances.size(), 3u);
    }
    void TearDown() override
    {
        // The tree goes first and the window last, as the renderer was created on that window and
        // the tree was built while the renderer stood. The window is a raw pointer and has to be
        // destroyed by hand.
        tree.reset();
        AE::clearSpriteXmlCache();
        mRender.reset();
        mMedia.reset();
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        // The log is judged at the very end so that messages from the teardown count too. rfind
        // with position 0 tests the start of a line, so a line that merely mentions the word
        // passes.
        for (const std::string& line : log.lines()) {
            EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
            EXPECT_NE(line.rfind("WARNING", 0), 0u) << line;
        }
    }
    // The tree as the relax mode shows it at `stage` after a restored game.
    void atStage(uint32_t stage)
    {
        // The order matters: setProgress chooses the flower stages from stageIndex. The update by
        // 0 then applies the state without letting time pass.
        tree->stageIndex = stage;
        tree->setProgress(float(stage) * tree->stageStep);
        tree->update(0.0f);
    }

    AE::test::ScopedSceneFormat format{1};
    VX::test::ScopedLogCapture log;
    SDL_Window* mWindow = nullptr;
    std::unique_ptr<AE::test::MediaRoot> mMedia;
    std::unique_ptr<VX::test::RenderEnvironment> mRender;
    std::unique_ptr<WonderTree> tree;
};

TEST_F(ShippedWonderTree, GrowsByStagesAsItsReferenceImagesShow)
{
    // Drawing from the last sprout to the first puts the trunk on top of its branches, and the
    // flowers come above them all. The view is set back at the end, so the tree's offset and scale
    // do not leak into the next drawing.
    const auto draw = [&] {
        mRender->render->setView(VX::RenderView{-58.0f, -475.0f, 0.4f, 0.4f, 0.0f});
        for (auto it = tree->sprouts.rbegin(); it != tree->sprouts.rend(); ++it) {
            drawMeshDoubleSided((*it)->getRenderData());
            (*it)->drawLeaves();
        }
        tree->drawFlowers();
        mRender->render->setView(VX::RenderView{});
    };
    for (const uint32_t stage : {5u, 9u}) {
        atStage(stage);
        // The picture of this first frame is thrown away. The one compared is drawn next, once the
        // textures are in place.
        VX::test::drawFrame(*mRender->render, draw);  // uploads the sheet
        EXPECT_TRUE(VX::test::matchesReference("wonder_tree_stage" + std::to_string(stage),
                                               VX::test::drawFrame(*mRender->render, draw), 320, 240, 3));
    }
}

// At every stage the tree stands in the column left of the field, between the growth panel and the
// Help button, each branch grows out of the grown trunk and each flower sits on a grown branch.
TEST_F(ShippedWonderTree, StandsClearOfTheInterfaceWithBranchesOnTheTrunkAndFlowersOnBranches)
{
    // The column: the screen's margin, the field's left edge (430), the growth panel's bottom
    // (306) and the Help button's top (784), each kept 10 units away.
    constexpr float kLeft = 20.0f, kRight = 420.0f, kTop = 316.0f, kBottom = 774.0f;
    // A full flower's petals at the layout's scale reach this far from its centre.
    constexpr float kFlowerRadius = 44.0f;
    // Collects the points of the segments that have a width. A segment of zero width has not grown
    // yet and takes no room on screen, so it may lie anywhere.
    const auto grown = [](const SproutMesh& sprout) {
        std::vector<VX::Vector2<float>> points;
        for (const SproutMesh::Segment& segment : sprout.segments)
            if (segment.width > 0.0f)
                points.push_back(segment.point);
        return points;
    };
    // With no points the answer stays at 1e9. A branch or flower beside a bare trunk therefore
    // fails its distance check and is not passed over.
    const auto nearest = [](const std::vector<VX::Vector2<float>>& points, VX::Vector2<float> at) {
        float best = 1e9f;
        for (const VX::Vector2<float>& p : points)
            best = std::min(best, std::hypot(p.x - at.x, p.y - at.y));
        return best;
    };
    int flowersSeen = 0;
    // Both ends are included: stage 0, before the first level, and stage 10.
    for (uint32_t stage = 0; stage <= 10; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        atStage(stage);
        std::vector<VX::Vector2<float>> all;
        const std::vector<VX::Vector2<float>> trunk = grown(*tree->sprouts[0]);
        for (std::size_t k = 0; k < tree->sprouts.size(); ++k) {
            const std::vector<VX::Vector2<float>> points = grown(*tree->sprouts[k]);
            for (const VX::Vector2<float>& p : points) {
                EXPECT_TRUE(p.x >= kLeft && p.x <= kRight && p.y >= kTop && p.y <= kBottom)
                    << "sprout " << k << " at (" << p.x << ", " << p.y << ")";
            }
            // A branch that has not begun to grow has no points and is skipped. Once it has, its
            // first grown point must lie within 1 unit of a grown trunk point.
            if (k > 0 && !points.empty()) {
                EXPECT_LE(nearest(trunk, points.front()), 1.0f) << "branch " << k << " grows from a bare trunk";
            }
            all.insert(all.end(), points.begin(), points.end());
        }
        for (std::size_t i = 0; i < tree->flowerInstances.size(); ++i) {
            const WonderTree::Flower& flower = tree->flowerInstances[i];
            // A negative `current` means that no stage of the flower is shown, so its position
            // does not matter yet.
            if (flower.current < 0)
                continue;
            ++flowersSeen;
            const VX::Vector2<float> at = flower.position;
            // `all` holds the trunk's points as well as the branches', so a flower may sit on
            // either.
            EXPECT_LE(nearest(all, at), 2.0f) << "flower " << i << " at (" << at.x << ", " << at.y << ") floats";
            // The petals need room around the centre: x has to lie between 64 and 376, and y
            // between 360 and 730.
            EXPECT_TRUE(at.x - kFlowerRadius >= kLeft && at.x + kFlowerRadius <= kRight &&
                        at.y - kFlowerRadius >= kTop && at.y + kFlowerRadius <= kBottom)
                << "flower " << i << " at (" << at.x << ", " << at.y << ")";
        }
    }
    // If no flower were ever shown, the checks above would pass without having tested one.
    EXPECT_GT(flowersSeen, 0) << "the tree flowers";
}

} // namespace
