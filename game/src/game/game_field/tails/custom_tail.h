#pragma once
// Flying tails: a textured ribbon whose head flies from a start point to a target, for game
// elements that show something travelling across the screen. An element makes a parameter set,
// asks it for a tail, starts the tail once, updates and draws it every frame, does its arrival work
// when isArrived first answers true, and deletes the tail once isFinished answers true.
//
// Ownership: a parameter set belongs to the element that made it and must outlive its tails; a
// tail from createTail belongs to the caller.
// Thread: main thread (element update and drawing).
#include "core/vector2.h"

#include <string>

namespace pugi {
class xml_node;
}

// The base is a tail that does nothing and has always arrived and finished.
class ICustomTail
{
public:
    virtual ~ICustomTail() = default;
    virtual void start(VX::Vector2<float>, VX::Vector2<float>) {}
    virtual void update(float) {}
    virtual void draw() {}
    virtual bool isArrived() const { return true; }
    virtual bool isFinished() const { return true; }
    virtual VX::Vector2<float> getHeadPosition() const { return {0.0f, 0.0f}; }
};

class ICustomTailParametres
{
public:
    virtual ~ICustomTailParametres() = default;
    // "ICustomTail" gives the base, "SinWaveRibbon" a sine-wave set in its constructed state, any
    // other name (random-path sets are made directly) null.
    static ICustomTailParametres* create(const std::string& className);

    virtual std::string getTypeName() const { return "ICustomTail"; }
    // Reads the set from a game element's level block.
    virtual void load(const pugi::xml_node&) {}
    virtual ICustomTail* createTail() const { return new ICustomTail(); }
};
