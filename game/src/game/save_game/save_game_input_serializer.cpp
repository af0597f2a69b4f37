#include "game/save_game/save_game_input_serializer.h"

#include "core/log_system.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/unusable_save_files.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

void printError(const char* format, const std::string& argument)
{
    std::printf(format, argument.c_str());
    std::fflush(stdout);
}

std::uint32_t parseUnsigned(const char* text)
{
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

std::int32_t parseInt(const char* text)
{
    return static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
}

// strtof in the C locale whatever the process locale is (out of range: infinity).
float parseFloat(const char* text)
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    // Read as a float at once: through a double, a value written in its fewest digits may round
    // twice and come back a step off.
    return ::strtof_l(text, nullptr, cLocale);
}

// Members that files written before they existed lack; a missing one is no damage and keeps the
// value its record starts with (the default named beside each).
constexpr const char* kAddedLater[] = {
    "mFieldController",  // the field's combo and swaps under way: none
    "mWait",             // a chip's wait before a fall: 0
    "mStandingTime",     // a chip's time standing: 0
    "mLandingCheckDone", // a chip's first landing check: not done
    "mSecondCheck",      // a chip's second landing check: not done
    "mShakeVelocity",    // a chip's bounce velocity: at rest
    "mPushSpeed",        // a chip's push apart from the chip below: none
    "mReleasedBombs",    // bombs released: 0
    "mBombMoves",        // the bombs' moves left: as the level places them
    "mBombSeconds",      // the bombs' seconds left: as the level places them
    "mSelectedColumn",   // a cross's selected column: none
    "mSelectedRow",      // a cross's selected row: none
    "mStruck",           // a cross struck: no
    "mStrikeTime",       // a cross's strike time: 0
    "mChipsDestroyed",   // a hit element's chips counted: none
    "mChipCounterTrigger", // a rising flurn's count: from nothing
    "mRegressTimer",     // a rising flurn's time to its next fall: 0
    "mChipPosition",     // a firefly's chip: none, it flies in to a chip once the field has appeared
    "mMarkedCells",      // a cross's marked cells: none
    "mShownCells",       // a cross's shown marks: none
    "mPickTime",         // a picked chip's flight: arrived
    "mPickFrom",         // a picked chip's flight start: the animation's own
    "mCompleted",        // a channel end reached: open
    "mHiddenObjects",    // the darkness's objects not found: known by the radius alone
    "mClusterAlpha",     // a flurn bank tuft's alpha: shown as it lies
    "mBankScene",        // a flurn bank's display: standing at the tufts lying
    "randomSeed",        // an effect's own random seed: 0, other particles
    "mCrossEffects",     // a cross strike's effect under way: none
    "mHitsInFlight",     // the crystal's hits under way: none, the save counted them as landed
    "mNextSteps",        // the falling blocks' next cycle: the current one
    "mDeleting",         // falling rows being cleared: none
    "mDeleteTimer",      // their clearing time: 0
    "mRowsToDelete",     // rows to clear: none
    "mBonusPending",     // a falling-blocks bonus pending: none
    "mBonusTimer",       // its timer: 0
    "mBonusDelay",       // its delay: 0
    "mBonusCells",       // its cells: none
    "mFlaskTime",        // the ball queue's flask: empty
    "mCometsInFlight",   // comets on their way: none, the save counted what they carried as landed
    "mPendingVolleys",   // a circle's volleys on their way: none, landed at the load
    "mVolleysSent",      // a circle's volleys sent: counted from the load
    // The pairs race: the level's start stands.
    "mPairs", "mFirstGroup", "mFirstMatched", "mSecondGroup", "mSecondMatched", "mGauge", "mRiseTimer",
    "mResetTimer", "mResetPending", "mKeepSecond", "mStarting", "mStartTimer",
    // How an element's own scenes and gauges stood: as the level's making started them.
    "mScaleGauge", "mFireScenes", "mLanternScene", "mLightnings", "mSplashes", "mStepScenes", "mCircleScenes",
    "mElementScenes", "mTotemScenes",
    "mMarkerElapsed", // how long a saved scene's marker had played: it plays again from its start
    "mPrevCells", // a walked path's previous front: none glows
    "mMovesSinceBreath", "mBreathScene", // the closing window's wait for its next breath: from the start
    "mClusterCell", // a fading archeology cluster's cell: its fade is not shown, it only runs out
    "mGlowShown",   // a circle's right step lit: lit when the circle stands right
    "mGlowScene",   // the circle puzzle's glows: as the level's making left them
    "mStepsInFlight", // a circle's steps on their way: none
    "mBombScenes",  // the bombs' labels: each plays from its start
    "mTimerScene", // a fire countdown's timer bar: stands at the time left
    "mFireScenePlay", "mTail", // a fire's flame phase and flight: from its start, standing on its chip
    "mFlightTails", // a freezer's ribbons: flown again from their start
    "mScenePlay", "mTimeSinceRotation", // the rotor's scene and turn pause: at rest, none
    "mQueueScenes", // the ball queue's scenes: as the level's making started them
    "mRemoval",     // a hit ball's sparks: they burst at the load
    "mTuftEffects", // the flurn tufts' blow and return effects: none under way
    "mWaveEffects", // a totem wave's effect: none under way
    "chipLights",   // the chips' lights that shone: they fade in as new
    "mBossScenes",  // the wandering boss's scene: its appearance plays again
};

// The 32-bit kinds read either sign's range: an int array's entries are printed unsigned.
constexpr std::int64_t kLowest32 = INT32_MIN;
constexpr std::int64_t kHighest32 = UINT32_MAX;

// What a value's text is, judged as the writer prints that kind; nullptr when it is one.
const char* integerFault(const char* text, std::int64_t low, std::int64_t high)
{
    const char* end = text + std::strlen(text);
    std::int64_t value = 0;
    const auto [next, error] = std::from_chars(text, end, value);
    if (next == text || next != end)
        return "is not a number";
    if (error != std::errc() || value < low || value > high)
        return "is out of range";
    return nullptr;
}

const char* floatFault(const char* text)
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    const double value = ::strtod_l(text, &end, cLocale);
    // strtod skips leading blanks; the writer never prints them.
    if (end == text || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0])))
        return "is not a number";
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return "is out of range";
    return nullptr;
}

const char* boolFault(const char* text)
{
    for (const char* known : {"true", "false", "1", "0"})
        if (std::strcmp(text, known) == 0)
            return nullptr;
    return "is not true or false";
}

// The members named from the document's root down, for the log ("a/b/member").
std::string memberPath(pugi::xml_node node, const char* name)
{
    std::string path = name;
    for (; node && node.parent() && node.parent().type() != pugi::node_document; node = node.parent())
        path = std::string(node.name()) + "/" + path;
    return path;
}

std::size_t childElementCount(pugi::xml_node element)
{
    std::size_t count = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

} // namespace

void SaveGameInputSerializer::resetDocument()
{
    mDocument.reset();
    mCurrentNode = pugi::xml_node();
    mDamage.clear();
    mDamageCount = 0;
}

int SaveGameInputSerializer::load(const std::string& fileName, const char* topElement)
{
    resetDocument();
    mFileName = fileName;
    mPath.clear();
    if (!getSaveGamePath(fileName, mPath)) {
        printError("[SAVEGAME ERROR] Failed to open file %s \n", fileName);
        return 2;
    }
    // Told once already, and still the same file.
    if (const int noted = unusableSaveFileResult(mPath); noted != kSaveGameRead)
        return noted;
    const int result = readFile(topElement);
    if (result == kSaveGameRejected || result == kSaveGameUnreadable)
        noteUnusableSaveFile(fileName, mPath, result);
    else
        forgetUnusableSaveFile(mPath);
    return result;
}

int SaveGameInputSerializer::readFile(const char* topElement)
{
    std::string bytes;
    switch (readWholeFile(mPath, bytes)) {
    case FileReadStatus::Read:
        break;
    case FileReadStatus::Absent:
        // Not written yet (a new player's first start): nothing is wrong.
        return kSaveGameAbsent;
    case FileReadStatus::Failed:
        // There is a file, and it may hold a player's data: not the same as no file at all.
        printError("[SAVEGAME ERROR] Failed to open file %s \n", mPath);
        return kSaveGameUnreadable;
    case FileReadStatus::TooLarge:
        printError("[SAVEGAME ERROR] Wrong file size %s \n", mPath);
        return kSaveGameRejected;
    }
    const int result = loadFromBytes(bytes, mPath);
    if (result != kSaveGameRead || topElement == nullptr || mDocument.child("root").child(topElement))
        return result;
    printError("[SAVEGAME ERROR] Failed to open node %s \n", topElement);
    mDocument.reset();
    mCurrentNode = pugi::xml_node();
    return kSaveGameRejected;
}

int SaveGameInputSerializer::rejectContent(const char* what)
{
    VX::logMessage("ERROR: Save file %s passes its checksum but %s", mFileName.c_str(), what);
    mDocument.reset();
    mCurrentNode = pugi::xml_node();
    if (!mPath.empty())
        noteUnusableSaveFile(mFileName, mPath, kSaveGameRejected);
    return kSaveGameRejected;
}

int SaveGameInputSerializer::rejectIfDamaged()
{
    if (!isDamaged())
        return kSaveGameRead;
    // rejectContent empties the document, not the fault's text; a copy keeps it plain.
    const std::string fault = mDamage;
    return rejectContent(fault.c_str());
}

int SaveGameInputSerializer::loadFromBytes(std::string_view bytes, const std::string& path)
{
    resetDocument();
    std::string text;
    switch (decodeSaveGameContainer(bytes, text)) {
    case SaveGameContainerStatus::TooShort:
        printError("[SAVEGAME ERROR] Wrong file size %s \n", path);
        return 1;
    case SaveGameContainerStatus::WrongVersion:
        printError("[SAVEGAME ERROR] Wrong file version %s \n", path);
        return 1;
    case SaveGameContainerStatus::WrongChecksum:
        printError("[SAVEGAME ERROR] Wrong checksumm %s \n", path);
        return 1;
    case SaveGameContainerStatus::Ok:
        break;
    }
    const pugi::xml_parse_result result = mDocument.load_buffer(text.data(), text.size());
    // A text without any element (an empty one above all) is an empty document, not a damaged one.
    if (result.status != pugi::status_ok && result.status != pugi::status_no_document_element) {
        printError("[SAVEGAME ERROR] Failed to parse xml data: %s \n", result.description());
        mDocument.reset();
        return 1;
    }
    mCurrentNode = mDocument.child("root");
    return 0;
}

int SaveGameInputSerializer::loadLegible(const std::string& fileName)
{
    resetDocument();
    mFileName = fileName;
    mPath.clear();
    std::string bytes;
    std::string text;
    if (!getSaveGamePath(fileName, mPath) || readWholeFile(mPath, bytes) != FileReadStatus::Read ||
        !decodeDamagedSaveGameContainer(bytes, text))
        return kSaveGameRejected;
    // A parse that stops at a fault keeps what came before it.
    mDocument.load_buffer(text.data(), text.size());
    mCurrentNode = mDocument.child("root");
    // Not the file's own path: nothing done with this document may note or move the file.
    mPath.clear();
    return mCurrentNode ? kSaveGameRead : kSaveGameRejected;
}

pugi::xml_node SaveGameInputSerializer::findElement(const char* name) const
{
    return mCurrentNode.child(name);
}

void SaveGameInputSerializer::reportMissingNode(const char* name)
{
    printError("[SAVEGAME ERROR] Failed to open node %s \n", name);
}

void SaveGameInputSerializer::noteMissing(const char* name)
{
    for (const char* later : kAddedLater)
        if (std::strcmp(later, name) == 0)
            return;
    noteDamage(name, "is missing");
}

void SaveGameInputSerializer::noteDamage(const char* name, const char* what)
{
    if (mDamageCount++ == 0)
        mDamage = memberPath(mCurrentNode, name) + " " + what;
}

std::uint32_t SaveGameInputSerializer::unsignedValue(pugi::xml_node element, const char* attribute, std::int64_t low,
                                                     std::int64_t high)
{
    const char* text = textValue(element, attribute);
    if (const char* fault = text ? integerFault(text, low, high) : nullptr)
        noteDamage(element.name(), fault);
    return text ? parseUnsigned(text) : 0;
}

std::int32_t SaveGameInputSerializer::intValue(pugi::xml_node element, const char* attribute)
{
    const char* text = textValue(element, attribute);
    if (const char* fault = text ? integerFault(text, kLowest32, kHighest32) : nullptr)
        noteDamage(element.name(), fault);
    return text ? parseInt(text) : 0;
}

float SaveGameInputSerializer::floatValue(pugi::xml_node element, const char* attribute)
{
    const char* text = textValue(element, attribute);
    if (const char* fault = text ? floatFault(text) : nullptr)
        noteDamage(element.name(), fault);
    return text ? parseFloat(text) : 0.0f;
}

const char* SaveGameInputSerializer::textValue(pugi::xml_node element, const char* attribute)
{
    const pugi::xml_attribute found = element.attribute(attribute);
    if (found)
        return found.value();
    noteDamage(element.name(), "has no value");
    return nullptr;
}

std::size_t SaveGameInputSerializer::checkedSize(pugi::xml_node element, const char* name, std::size_t limit)
{
    const char* text = textValue(element, "size");
    const long size = text ? std::strtol(text, nullptr, 10) : 0;
    const std::size_t bound = limit == kEntriesHeld ? childElementCount(element) : limit;
    if (const char* fault = text ? integerFault(text, 0, static_cast<std::int64_t>(bound)) : nullptr)
        noteDamage(name, fault);
    if (size >= 0 && static_cast<unsigned long>(size) <= bound)
        return static_cast<std::size_t>(size);
    VX::logMessage("ERROR: Save file element %s claims %ld entries; only %zu are read", name, size, bound);
    return bound;
}

template <class Read>
int SaveGameInputSerializer::loadValue(const char* name, bool reportMissing, Read&& read)
{
    const pugi::xml_node element = findElement(name);
    if (!element) {
        if (reportMissing)
            reportMissingNode(name);
        noteMissing(name);
        return 1;
    }
    read(element);
    return 0;
}

int SaveGameInputSerializer::loadString(const char* name, std::string& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) {
        const char* text = textValue(e, "v");
        value = text ? text : "";
    });
}

int SaveGameInputSerializer::loadUnsigned(const char* name, std::uint32_t& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) { value = unsignedValue(e, "v", kLowest32, kHighest32); });
}

int SaveGameInputSerializer::loadInt(const char* name, std::int32_t& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) { value = intValue(e, "v"); });
}

int SaveGameInputSerializer::loadByte(const char* name, std::uint8_t& value)
{
    return loadValue(name, true,
                     [&](pugi::xml_node e) { value = static_cast<std::uint8_t>(unsignedValue(e, "v", 0, UINT8_MAX)); });
}

int SaveGameInputSerializer::loadWChar(const char* name, char16_t& value)
{
    return loadValue(name, true,
                     [&](pugi::xml_node e) { value = static_cast<char16_t>(unsignedValue(e, "v", 0, UINT16_MAX)); });
}

int SaveGameInputSerializer::loadBool(const char* name, bool& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) {
        const char* text = textValue(e, "v");
        if (const char* fault = text ? boolFault(text) : nullptr)
            noteDamage(e.name(), fault);
        const char first = text ? text[0] : '\0';
        value = first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
    });
}

int SaveGameInputSerializer::loadFloat(const char* name, float& value)
{
    return loadValue(name, true, [&](pugi::xml_node e) { value = floatValue(e, "v"); });
}

int SaveGameInputSerializer::loadInt64(const char* name, std::uint64_t& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) {
        const std::uint64_t high = unsignedValue(e, "v0", 0, UINT32_MAX);
        value = high << 32 | unsignedValue(e, "v1", 0, UINT32_MAX);
    });
}

int SaveGameInputSerializer::loadVector2(const char* name, VX::Vector2<float>& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) {
        const float x = floatValue(e, "v0");
        value = VX::Vector2<float>(x, floatValue(e, "v1"));
    });
}

int SaveGameInputSerializer::loadVector2Int(const char* name, VX::Vector2<int>& value)
{
    return loadValue(name, false, [&](pugi::xml_node e) {
        const int x = intValue(e, "v0");
        value = VX::Vector2<int>(x, intValue(e, "v1"));
    });
}

int SaveGameInputSerializer::loadColor(const char* /*name*/, VX::Color& value)
{
    // The element name is fixed, whatever the member is called.
    return loadValue("mColor", false, [&](pugi::xml_node e) {
        constexpr const char* kChannels[] = {"v0", "v1", "v2", "v3"};
        float channels[4] = {};
        for (int i = 0; i < 4; ++i)
            channels[i] = floatValue(e, kChannels[i]);
        value = VX::Color(channels[0], channels[1], channels[2], channels[3]);
    });
}

int SaveGameInputSerializer::loadWString(const char* name, VX::WString& value)
{
    return loadEntries(
        name, kEntriesHeld, [&](std::size_t size) { value.resize(size, u'\0'); },
        [&](std::size_t i, const std::string& entry) { loadWChar(entry.c_str(), value[i]); });
}

template <class Read>
int SaveGameInputSerializer::loadArray(const char* name, int capacity, Read&& read)
{
    std::size_t size = 0;
    const int result = loadEntries(
        name, kEntriesHeld, [&](std::size_t held) { size = held; },
        [&](std::size_t i, const std::string& entry) {
            if (i < static_cast<std::size_t>(std::max(capacity, 0)))
                read(i, entry.c_str());
        });
    return result != 0 || size < 1 ? 1 : 0;
}

int SaveGameInputSerializer::loadBoolArray(const char* name, bool* values, int count)
{
    return loadArray(name, count, [&](std::size_t i, const char* entry) { loadBool(entry, values[i]); });
}

int SaveGameInputSerializer::loadUnsignedVector(const char* name, std::vector<std::uint32_t>& values)
{
    return loadEntries(
        name, kEntriesHeld, [&](std::size_t size) { values.resize(size); },
        [&](std::size_t i, const std::string& entry) { loadUnsigned(entry.c_str(), values[i]); });
}

int SaveGameInputSerializer::loadIntArray(const char* name, std::int32_t* values, int capacity)
{
    return loadArray(name, capacity, [&](std::size_t i, const char* entry) {
        std::uint32_t value = 0;
        if (loadUnsigned(entry, value) == 0)
            values[i] = static_cast<std::int32_t>(value);
    });
}
