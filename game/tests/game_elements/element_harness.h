#pragma once
// Elements run headless over a field built in code: a 9 x 9 board under a mode's extension, the
// level's real trigger manager, the real sound manager (OpenAL's null device; a sound resource is
// counted even when its file is missing), a back scene built node by node, and the mode's task
// queue, whose queued tasks the test reads. Nothing is drawn.
//
// An element is built from the XML text of its level block and joins the level's elements; chips
// are placed, coloured, given (or made to have lost) behaviours and destroyed by hand; the swap
// controller's move count and last swap are set directly, as a player's swap would leave them.
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game_field/field_fixture.h"
#include "held_goal.h"
#include "sound_system/sound_manager.h"

#include "animationeditor/scene_node.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace element_test {

using goal_test::HeldGoal;

class ElementHarness : public fieldtest::FieldTest
{
protected:
    void SetUp() override
    {
        data.add("gamefield_lua", fieldtest::gamefieldScript(9, 9));
        data.add("test_ribbon_lua", "ribbon = { Pos = { 0, 0 } }");
        sounds = std::make_unique<VX::SoundManager>();
        makeField();
        // The mode's back scene: default / panel / bar, as a level's background holds its displays.
        backScene = std::make_unique<AE::ISceneNode>();
        backScene->setName("default");
        panel = addNode("panel", backScene.get());
        bar = addNode("bar", panel);
        extension->mBackScene = backScene.get();
        ASSERT_NO_FATAL_FAILURE(play(std::vector<std::string>(9, "?????????")));
        frame_(1.0f / 60.0f); // the first frame of play switches the level's elements on
        ASSERT_TRUE(elements().mActivated);
        goal = new HeldGoal();
        elements().addElement(goal);
        switchOn(*goal);
    }
    void TearDown() override
    {
        // The elements let go of the back scene and their sounds before either goes.
        extension.reset();
        backScene.reset();
        sounds.reset();
    }

    static AE::ISceneNode* addNode(const std::string& name, AE::ISceneNode* parent)
    {
        auto* node = new AE::ISceneNode();
        node->setName(name);
        parent->addChild(node, true);
        return node;
    }

    GameElementsManager& elements() const { return *levelElements(field); }

    // An element of class T built from the block <GameElement type=... name="block">body</...>;
    // it joins the level's elements.
    template <class T> T* build(const std::string& type, const std::string& body)
    {
        pugi::xml_document document;
        const std::string text = "<GameElement type=\"" + type + "\" name=\"block\">" + body + "</GameElement>";
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        auto* element = new T(&elements(), extension.get());
        element->initFromXml(document.child("GameElement"));
        elements().addElement(element);
        return element;
    }
    // Switches a built element on, as the level's start does.
    static void switchOn(IGameElement& element)
    {
        element.mActive = true;
        element.activate();
    }
    // The parameters of a ribbon sprite that exists (a kind refuses a block whose sprite does not).
    static std::string ribbonSprite()
    {
        return parameter("RibbonSpriteFile", "test_ribbon_lua") + parameter("RibbonSpriteTable", "ribbon");
    }
    // The block's parameter text: <Parameter name="key"><Value v="value"/></Parameter>.
    static std::string parameter(const std::string& key, const std::string& value)
    {
        return "<Parameter name=\"" + key + "\"><Value v=\"" + value + "\"/></Parameter>";
    }

    // The standing chip of a cell (rows 1..9), made of colour `group`, with a layer of each of
    // `layers` and as if it had just lost a layer of each of `lost`.
    Chip& chip(int column, int row, std::uint8_t group, const std::vector<std::string>& layers = {},
               const std::vector<std::string>& lost = {})
    {
        Chip* found = chipAt(column, row);
        EXPECT_NE(found, nullptr) << column << "," << row;
        found->mGroup = group;
        for (const std::string& type : layers)
        {
            auto* layer = new Behavior();
            layer->mTypeId = Behavior::typeFromName(type);
            found->mBehaviors.add(layer);
        }
        for (const std::string& type : lost)
            found->mBehaviors.mDestroyedTypes.push_back(Behavior::typeFromName(type));
        return *found;
    }
    // Destroys the chips in place (no effects) and lets the triggers hand them on, as one frame of
    // the level does.
    void destroy(const std::vector<Chip*>& chips)
    {
        for (Chip* chip : chips)
            field->destroyChip(chip, false, true);
        elements().update(0.0f);
    }
    // Frames until every cell of the board holds a standing chip again (at most ten seconds), as
    // after the chips a case destroyed have been replaced.
    void settle()
    {
        for (int frame = 0; frame < 600 && !settled(); ++frame)
            frame_(1.0f / 60.0f);
        ASSERT_TRUE(settled());
    }
    bool settled() const
    {
        for (int row = 1; row <= 9; ++row)
            for (int column = 0; column < 9; ++column)
                if (const Chip* found = chipAt(column, row); !found || found->mState != STND)
                    return false;
        return true;
    }
    // A player's swap as the swap controller leaves it: the move count one up, the two chips kept.
    void swapped(Chip* first, Chip* second)
    {
        field->mFieldController->mMoveCounter += 1;
        field->mFieldController->mLastSwapFirst = first;
        field->mFieldController->mLastSwapSecond = second;
    }

    // The level's elements as a save game holds them.
    std::string saveElements() const
    {
        SaveGameOutputSerializer out;
        out.appendRoot();
        out.saveObject("elements", elements());
        return out.printText();
    }
    // The level's elements gone, `rebuild` makes new ones from the level file's blocks, and the
    // save is read into them.
    template <class Rebuild> void reloadElements(const std::string& saved, Rebuild&& rebuild)
    {
        elements().clear();
        rebuild();
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved), "elements.dat"), 0);
        ASSERT_EQ(in.loadObject("elements", elements()), 0);
    }

    std::unique_ptr<VX::SoundManager> sounds;
    std::unique_ptr<AE::ISceneNode> backScene;
    AE::ISceneNode* panel = nullptr;
    AE::ISceneNode* bar = nullptr;
    HeldGoal* goal = nullptr;
};

} // namespace element_test
