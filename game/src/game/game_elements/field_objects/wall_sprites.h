#pragma once
// The walls that edge a channel or road of cells: twelve sprites of one sprite script, four walls
// (top, right, bottom, left) and eight corner pieces. A cell has a wall on each side whose
// neighbour is not part of the same channel; walls are drawn for every cell first, then the
// corners, so that corners lie over the walls they join.
// Ownership: the set owns its sprites (through the sprite manager).
// Thread: built while the level loads; drawn on the main thread.
#include "core/vector2.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace VX {
class Sprite;
}

struct CellWalls
{
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool left = false;

    // A wall on each side whose neighbour `inChannel` rejects.
    static CellWalls around(VX::Vector2<int> cell, const std::function<bool(VX::Vector2<int>)>& inChannel);
};

class WallSprites
{
public:
    static constexpr int kCount = 12;
    struct Piece
    {
        int sprite;
        VX::Vector2<float> position;
    };
    using Sizes = std::array<VX::Vector2<float>, kCount>;

    // Sprite k named by `nameFormat` with k (a "%i" pattern) from `script`, package "default";
    // none without a sprite manager, a missing one is left out after the loader's log line.
    WallSprites(const char* nameFormat, const std::string& script);
    ~WallSprites();
    WallSprites(const WallSprites&) = delete;
    WallSprites& operator=(const WallSprites&) = delete;

    // The walls (top, right, bottom, left) of a cell whose top-left corner is `corner`.
    static std::vector<Piece> walls(const CellWalls& flags, VX::Vector2<float> corner, VX::Vector2<float> cell,
                                    const Sizes& sizes);
    // Its corner pieces, in drawing order: 11, 5, 10, 6, 9, 7, 8, 4 (a corner's extra piece first).
    static std::vector<Piece> corners(const CellWalls& flags, VX::Vector2<float> corner, VX::Vector2<float> cell,
                                      const Sizes& sizes);

    void drawWalls(const CellWalls& flags, VX::Vector2<float> corner, VX::Vector2<float> cell, float visibility) const;
    void drawCorners(const CellWalls& flags, VX::Vector2<float> corner, VX::Vector2<float> cell, float visibility) const;

    Sizes sizes() const;
    std::array<VX::Sprite*, kCount> mSprites{};

private:
    void draw(const std::vector<Piece>& pieces, float visibility) const;
};
