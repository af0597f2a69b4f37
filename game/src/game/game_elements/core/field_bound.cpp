#include "game/game_elements/core/field_bound.h"

#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_field/game_field.h"

#include <algorithm>
#include <utility>

FieldBound::FieldBound(const char* key, std::string what, std::string kept)
    : mKey(key), mWhat(std::move(what)), mKept(std::move(kept))
{
}

std::size_t FieldBound::cells(const IGameElement& element)
{
    // The level's size, known from its load on (the working grid comes with the level's start).
    const GameField* field = element.owner ? element.owner->mGameField : nullptr;
    return field ? static_cast<std::size_t>(std::max(field->gridWidth * field->gridHeight, 1)) : 1;
}

bool FieldBound::admits(const IGameElement& element, std::size_t count)
{
    const std::size_t limit = cells(element);
    if (count < limit)
        return true;
    if (!mWarned)
    {
        // In play no scope is open: the element names itself.
        const ElementParameters::Scope scope = element.parameterScope();
        ElementParameters::warn(mKey, mWhat + ": at most " + std::to_string(limit) + " " + mKept);
    }
    mWarned = true;
    return false;
}
