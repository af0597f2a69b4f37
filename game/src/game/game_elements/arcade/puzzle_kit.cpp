#include "game/game_elements/arcade/puzzle_kit.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "render/animation.h"

#include <pugixml.hpp>

#include <algorithm>

namespace puzzle {

namespace {

constexpr int kHomeFrame = 15;

void setFrameRecursive(AE::ISceneNode* node, int frame)
{
    node->setTime(static_cast<float>(frame) * node->getAnimation().mFrameTime, true);
}

std::vector<PictureEntry> readPuzzleElements(const std::string& configName)
{
    std::vector<PictureEntry> entries;
    pugi::xml_document document;
    if (!loadElementConfig(configName, document))
        return entries;
    for (pugi::xml_node element = document.child("PuzzleElements").child("element"); element;
         element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        entries.push_back({element.attribute("node").as_string(), element.attribute("mininode").as_string(),
                           ElementParameters::attribute(element.attribute("group"))});
    }
    return entries;
}

} // namespace

void forEachPicture(const pugi::xml_node& block,
                    const std::function<void(const PictureEntry&, const pugi::xml_node& zone)>& visit)
{
    const std::vector<PictureEntry> entries = readPuzzleElements(IGameElement::getStringParameter(block, "configName"));
    for (std::size_t n = 1; n <= entries.size(); ++n)
        visit(entries[n - 1], IGameElement::findZone(block, ("Zone" + std::to_string(n)).c_str()));
}

void FadeIn::update(float dt)
{
    time += dt;
    if (time < 0.9f)
        factor = 0.0f;
    else
        factor = duration > 0.0f ? std::min((time - 0.9f) / duration, 1.0f) : 1.0f;
}

bool zoneHoldsChip(const Chip& chip, const std::vector<VX::Vector2<int>>& cells)
{
    const VX::Vector2<int> cell(static_cast<int>(chip.mPosition.x), static_cast<int>(chip.mPosition.y));
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

Chip* chipOfPuzzleMove(MoveGate& gate, const ElementHost* owner, const std::vector<Chip*>& reported)
{
    if (!gate.passes(playerMoveCount(owner)))
        return nullptr;
    return chipOfTheMove(MoveChipRule::FirstDestroyedOrReported, lastSwapChips(owner), reported);
}

void resetPlayerMoveCount(ElementHost* owner)
{
    GameField* field = owner ? owner->mGameField : nullptr;
    if (field && field->mFieldController)
        field->mFieldController->mMoveCounter = 0;
}

bool setFirstChildFrame(AE::ISceneNode* node, int frame, bool recursive)
{
    if (!node || node->getChildren().empty())
        return false;
    AE::ISceneNode* child = node->getChildren().front();
    if (recursive)
        setFrameRecursive(child, frame);
    else
        child->setFrame(frame);
    return true;
}

void playMarker(AE::ISceneNode* node, const char* marker)
{
    if (AE::Marker* found = node ? node->findMarker(marker) : nullptr)
        found->play(true);
}

PieceNode::PieceNode() : animation(std::make_unique<VX::Animation>())
{
    animation->mPlaying = false;
    animation->bindParameter<VX::Vector2<float>>("pos", &position);
    animation->addFrame(0.5f);
    animation->addFrame(0.0f);
}

PieceNode::~PieceNode() = default;

bool PieceNode::bind(AE::ISceneNode* scene, const std::string& name)
{
    node = scene ? AE::findNode(scene, name.c_str()) : nullptr;
    if (!node)
        return false;
    setFrameRecursive(node, kHomeFrame);
    home = node->getWorldPosition();
    setFrameRecursive(node, 0);
    position = node->getWorldPosition();
    return true;
}

void PieceNode::slideTo(VX::Vector2<float> to)
{
    animation->mTime = 0.0f;
    animation->mPlaying = false;
    animation->getKeyValue<VX::Vector2<float>>("pos", 0) = position;
    animation->getKeyValue<VX::Vector2<float>>("pos", 1) = to;
    animation->mPlaying = true;
}

bool PieceNode::sliding() const { return animation->isPlaying(); }

void PieceNode::follow(float dt)
{
    if (node)
        node->setWorldPosition(position);
    if (animation->isPlaying())
        animation->update(dt);
}

int pickSlot(std::size_t count, const std::function<std::size_t()>& draw,
             const std::function<bool(std::size_t)>& accepts, const std::function<bool(std::size_t)>& fallback)
{
    if (count == 0)
        return -1;
    for (int i = 0; i < kSlotDraws; ++i)
    {
        const std::size_t index = draw() % count;
        if (accepts(index))
            return static_cast<int>(index);
    }
    // Places that share positions may leave no draw a qualifying place: walk them in order.
    for (std::size_t index = 0; index < count; ++index)
        if (accepts(index))
            return static_cast<int>(index);
    for (std::size_t index = 0; index < count; ++index)
        if (fallback(index))
            return static_cast<int>(index);
    return -1;
}

} // namespace puzzle
