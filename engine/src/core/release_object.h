#pragma once
// Deletes the object a pointer slot holds (through its virtual destructor, if it has one) and
// empties the slot; an empty slot is left as it is. For owners that tear down in a fixed order.
namespace VX {

template <class T>
void releaseObject(T*& slot)
{
    delete slot;
    slot = nullptr;
}

} // namespace VX
