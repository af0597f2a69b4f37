/*
 * Lowers a cell's solidity with a sound and sets up the fade with which a cell appears.
 */
#include "game/game_field/cell.h"

#include "game/game_field/game_field.h"
#include "render/animation.h"
#include "sound_system/sound_manager.h"

Cell::Cell() = default;
Cell::~Cell() = default;

void Cell::reduceSolidity(Cell* cell, GameField* field)
{
    // Solidity 3 goes to 2, then to 1, and stays there; this path does not produce the 0 that
    // marks a floor.
    if (!cell || cell->solidity < 2)
        return;
    cell->solidity -= 1;
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSoundByIndex(field->mSolidityReducedSound);
}

void Cell::startAppearAnimation(GameField* field)
{
    animation = std::make_unique<VX::Animation>();
    // The animation is bound to this cell's own members, so it writes straight into the values
    // that are drawn.
    animation->bindParameter("pos", &mScreenCoords);
    animation->bindParameter("scale", &mScale);
    animation->bindParameter("angle", &mRotateAngle, true);
    animation->bindParameter("color", &mColor);
    animation->addFrame(0.5f);
    animation->addFrame(0.0f);
    const VX::Vector2<float> corner = field->cellTopLeft(x, y);
    for (unsigned frame = 0; frame < 2; ++frame)
    {
        animation->getKeyValue<VX::Vector2<float>>("pos", frame) = corner;
        animation->getKeyValue<VX::Vector2<float>>("scale", frame) = VX::Vector2<float>(1.0f, 1.0f);
        animation->getKeyValue<float>("angle", frame) = 0.0f;
    }
    // Both keys are white and differ in the top byte alone, so just the opacity changes.
    animation->getKeyValue<VX::Color>("color", 0) = VX::Color(0x00FFFFFFu);
    animation->getKeyValue<VX::Color>("color", 1) = VX::Color(0xFFFFFFFFu);
}
