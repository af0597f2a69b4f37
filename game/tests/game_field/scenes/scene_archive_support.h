#pragma once
// Scene trees built in code and save-archive round trips for the scene save tests.
#include "animationeditor/scene_node.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace scene_test {

// A plain node, attached to parent when given.
inline AE::ISceneNode* makeNode(const std::string& name, AE::ISceneNode* parent = nullptr)
{
    auto* node = new AE::ISceneNode();
    node->setName(name);
    if (parent)
        parent->addChild(node, true);
    return node;
}

// Key frames whose posX is the frame number, so the position shows the timeline's place.
inline void keyPositionsByFrame(AE::ISceneNode& node, std::initializer_list<int> frames)
{
    for (int frame : frames)
        node.writeKeyFrame(frame, float(frame), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, VX::Color(0xFFFFFFFFu), VX::Matrix3(),
                           0.0f, 0.0f);
}

// The document text a record saves under the element "state".
template <class Record> std::string savedText(Record& record)
{
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("state", record);
    return out.printText();
}

// Loads the element "state" of a saved text into the record.
template <class Record> void loadSavedText(const std::string& text, Record& record)
{
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "state.dat"), 0);
    ASSERT_EQ(in.loadObject("state", record), 0);
}

} // namespace scene_test
