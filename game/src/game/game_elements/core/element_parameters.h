#pragma once
// The one checked reader of a game element's level parameters. A level file is outside input: every
// number a kind takes from it comes through here with the range that kind can work with.
//
// - A missing key gives the kind's default without a word (the level format leaves keys out).
// - A text that holds no number, NaN or an infinity: one "WARNING:" line and the default.
// - A number outside its range: one "WARNING:" line and the nearest end of the range.
// - Where the element cannot work at all (a sprite that does not exist, a zone without a cell, a
//   goal that is met before the first move or can never be met): refuse() logs one "ERROR:" line,
//   the manager leaves the element out and the level is refused (its load fails), as for an
//   unknown type. Nothing here is fatal, and every count it answers is bounded.
// Each line names the level file, the element's type text and the key:
//   WARNING: level_x_xml: BombGameElement "radius" = 2147483647 is out of range 0..32; 32 is used
//
// Context: IGameElement::initFromXml opens a Scope for the element it reads; lines logged outside
// any scope name "(level)" and "(element)", and refusals outside a scope are only logged.
// Thread: the scope is per thread (levels load on a mode's job thread); no shared state.
#include "core/color.h"
#include "core/vector2.h"

#include <optional>
#include <string>

namespace pugi {
class xml_attribute;
class xml_node;
}

namespace ElementParameters {

// Whose parameters are being read; nests (the innermost wins) and restores the outer one.
class Scope
{
public:
    // `fieldWidth`/`fieldHeight` 0: cells are not checked against a field.
    Scope(std::string levelFile, std::string type, int fieldWidth, int fieldHeight);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // True once refuse() ran inside this scope.
    bool refused() const { return mRefused; }

private:
    friend struct Current;
    std::string mLevelFile;
    std::string mType;
    int mWidth;
    int mHeight;
    bool mRefused = false;
    Scope* mOuter;
};

// "Value"@v of the parameter `key` of `block`, checked as above.
int count(const pugi::xml_node& block, const char* key, int fallback, int low, int high);
float number(const pugi::xml_node& block, const char* key, float fallback, float low, float high);

// A position or offset on the screen in points (-kMaxScreenPoint..kMaxScreenPoint, default 0): far
// beyond any screen it would only overflow the sums made of it.
constexpr int kMaxScreenPoint = 100000;
int screenPoint(const pugi::xml_node& block, const char* key);

// What a number of the level format means, and the one range every kind reads such a number in,
// so that alike keys are bounded alike whatever kind reads them. A kind with a narrower range of
// its own passes low..high instead.
struct Bounds
{
    double low;
    double high;
};
constexpr int kMaxTally = 100000;
constexpr Bounds kTally{0, kMaxTally};                         // chips, hits, catches, lines, steps, frames
constexpr Bounds kSeconds{0, 86400};                           // a delay or duration: a day at most
constexpr Bounds kScreen{-kMaxScreenPoint, kMaxScreenPoint};   // a position or offset in points
constexpr Bounds kDistance{0, kMaxScreenPoint};                // a radius or size in points
constexpr Bounds kUnit{0, 1};                                  // a colour channel, a share of a gauge
constexpr Bounds kFactor{0, 1000};                             // a speed factor
constexpr Bounds kSwitch{-1, 1};                               // a flag or direction: only the sign counts
constexpr Bounds kChipGroup{0, 8};                             // a chip colour, 0 for none (or any)

// A missing key gives `fallback` (0 unless given) silently, as above.
int count(const pugi::xml_node& block, const char* key, Bounds range, int fallback = 0);
float number(const pugi::xml_node& block, const char* key, Bounds range, float fallback = 0.0f);
// A flag: true when the whole number is above 0 (missing: false).
bool flag(const pugi::xml_node& block, const char* key);
// A point on the screen from two keys, each in kScreen (missing: 0).
VX::Vector2<float> point(const pugi::xml_node& block, const char* xKey, const char* yKey);
// A colour from the four keys `prefix` + "R", "G", "B", "A", each in kUnit (missing: 0).
VX::Color tint(const pugi::xml_node& block, const std::string& prefix);

// The same checks on a text read elsewhere in the block or a kind's own file (an attribute, a part
// of a list); `key` names it in the line. A null or empty text gives the default silently.
int countText(const char* text, const char* key, int fallback, int low, int high);
float numberText(const char* text, const char* key, float fallback, float low, float high);
// An entry of a list ("(x, y)" of a position list): no number (missing too) is a WARNING and no
// value, so that the caller leaves the entry out.
std::optional<int> entryCount(const char* text, const char* key, int low, int high);

// An integer attribute of the block or of a kind's own file ("Cell"@x, "car"@width): missing 0,
// otherwise checked against low..high (by default a range no sum of a few of them overflows).
constexpr int kMaxAttribute = 1 << 16;
int attribute(const pugi::xml_node& node, const char* name, int low = -kMaxAttribute, int high = kMaxAttribute);
int attribute(const pugi::xml_attribute& attribute, int low = -kMaxAttribute, int high = kMaxAttribute);

// A float the kind computed from parameters, turned into an int without overflow: NaN gives `low`,
// everything else is clamped to low..high first.
int toInt(float value, int low, int high);

// True when (x, y) is a cell of the level's field (columns 0..width-1, rows 1..height) or no field
// is known; otherwise one WARNING naming the key and the cell.
bool cellOnField(const char* key, int x, int y);
// The level's field, 0 x 0 when unknown.
int fieldWidth();
int fieldHeight();

// True when the sprite script `file` opens and holds the table `table`; otherwise refuse() with
// the key. An empty file or table is refused as well.
bool requireSprite(const char* key, const std::string& file, const std::string& table);
// The same for the sprite the block names by two keys (file and table), named by the file key.
bool requireSprite(const pugi::xml_node& block, const char* fileKey, const char* tableKey);

// One WARNING naming the level file, the element and the key, then `what`.
void warn(const char* key, const std::string& what);
// One ERROR naming the level file, the element and the key (none when empty), then `why`; the
// element is left out and the level refused. Only the first refusal of a scope is logged.
void refuse(const char* key, const std::string& why);

} // namespace ElementParameters
