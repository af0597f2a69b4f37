/*
 * Joins two children into a queue and saves both along with the queue's position. The order of the
 * add calls in the constructor is what counter() and putChip() rely on, as they fetch by index and
 * cast unchecked. restoreAfterLoad belongs after load, which sets the current index and the
 * children's state.
 */
#include "game/game_elements/field_objects/put_chip_counter.h"

#include "game/game_elements/field_objects/put_chip_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

PutChipCounter::PutChipCounter(GameElementsManager* manager, ElementHost* owner) : GameElementsQueue(manager, owner)
{
    add(new SceneProgressiveChipCounter(manager, owner));
    add(new PutChipGameElement(manager, owner));
}

SceneProgressiveChipCounter* PutChipCounter::counter() const
{
    return static_cast<SceneProgressiveChipCounter*>(getEntries()[0].get());
}

PutChipGameElement* PutChipCounter::putChip() const { return static_cast<PutChipGameElement*>(getEntries()[1].get()); }

void PutChipCounter::restoreAfterLoad()
{
    IGameElement* current = getCurrent();
    if (!current)
        return;
    // A child saved as active resumes by its own restore; one that was not is left to the queue's.
    if (current->mActive)
        current->restoreAfterLoad();
    else
        GameElementsQueue::restoreAfterLoad();
}

int PutChipCounter::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveInt("mCurrentIndex", getCurrentIndex());
    out.saveObject("mChipCounter", *counter());
    return out.saveObject("mPutChip", *putChip());
}

int PutChipCounter::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    int index = getCurrentIndex();
    in.loadInt("mCurrentIndex", index);
    // Goes through the setter, since the queue keeps the index itself.
    setCurrentIndex(index);
    in.loadObject("mChipCounter", *counter());
    return in.loadObject("mPutChip", *putChip());
}
