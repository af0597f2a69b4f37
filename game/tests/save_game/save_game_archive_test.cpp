// The save archive: the exact text and bytes it stores, how every kind of member reads back
// (including the lossy ones), what a damaged file or element does, and that a failed write never
// harms the file it was meant to replace.
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_members.h"
#include "game/save_game/save_game_output_serializer.h"

#include "core_capture.h"
#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>
#include <future>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The smallest record the archive can nest. The save and load pair is what the archive calls on
// it, whether it stands alone, in a list, behind a pointer or in a map. The comparison lets whole
// lists be checked at once.
struct Inner {
    std::int32_t mValue = 0;
    int save(SaveGameOutputSerializer& out) { return out.saveInt("mValue", mValue); }
    int load(SaveGameInputSerializer& in) { return in.loadInt("mValue", mValue); }
    friend bool operator==(const Inner&, const Inner&) = default;
};

// One member of every kind the archive stores.
struct AllKinds {
    std::string mName;
    std::uint32_t mCount = 0;
    std::int32_t mOffset = 0;
    // A byte and a character are stored as numbers: the sample's 200 and 233 appear as such in the
    // text.
    std::uint8_t mByte = 0;
    char16_t mChar = 0;
    bool mFlag = false;
    float mScale = 0;
    std::uint64_t mPoints = 0;
    VX::Vector2<float> mPosition;
    VX::Vector2<int> mCell;
    VX::Color mTint;
    VX::WString mTitle;
    bool mBits[3] = {};
    std::vector<std::uint32_t> mIndices;
    std::int32_t mTypes[4] = {};
    Inner mInner;
    std::vector<Inner> mList;
    // A slot may be null. It writes no entry of its own, though it still counts in the saved size.
    std::vector<std::unique_ptr<Inner>> mOwned;
    // The map is walked in key order, so entry numbers follow the keys and not the order of
    // insertion: in the sample "alpha" is entry 0 and "zeta" entry 1.
    std::map<std::string, std::unique_ptr<Inner>> mByName;

    // Each member through the archive's call for its kind, the same list both ways.
    template <class Archive> int members(Archive& archive)
    {
        // The order of these calls is the order of the elements in the file and of the messages
        // when elements are missing. Moving a line changes the golden file. The single results are
        // dropped and 0 is returned, so a caller learns of a bad member from isDamaged().
        saveGameMember(archive, "mName", mName);
        saveGameMember(archive, "mCount", mCount);
        saveGameMember(archive, "mOffset", mOffset);
        saveGameMember(archive, "mByte", mByte);
        saveGameMember(archive, "mChar", mChar);
        saveGameMember(archive, "mFlag", mFlag);
        saveGameMember(archive, "mScale", mScale);
        saveGameMember(archive, "mPoints", mPoints);
        saveGameMember(archive, "mPosition", mPosition);
        saveGameMember(archive, "mCell", mCell);
        // A colour is stored under the fixed name mColor whatever name is passed, so faults in it
        // are reported as record/mColor.
        saveGameMember(archive, "mTint", mTint);
        saveGameMember(archive, "mTitle", mTitle);
        saveGameMember(archive, "mBits", mBits);
        saveGameMember(archive, "mIndices", mIndices);
        saveGameMember(archive, "mTypes", mTypes);
        saveGameMember(archive, "mInner", mInner);
        saveGameMember(archive, "mList", mList);
        saveGameMember(archive, "mOwned", mOwned);
        saveGameMember(archive, "mByName", mByName);
        return 0;
    }
    // Both directions run through the one list, which keeps the names and kinds written equal to
    // those read.
    int save(SaveGameOutputSerializer& out) { return members(out); }
    int load(SaveGameInputSerializer& in) { return members(in); }
};

AllKinds sampleRecord()
{
    // The values are picked to break a careless writer: markup characters in the name, a count
    // above the signed limit of 2147483647, a float that needs more than six digits, and a 64-bit
    // number with the high word 1 and the low word 2, so that swapped words would show.
    AllKinds r;
    r.mName = "Level <7> & \"more\"";
    r.mCount = 4000000000u;
    r.mOffset = -42;
    r.mByte = 200;
    r.mChar = u'\u00e9';
    r.mFlag = true;
    r.mScale = 0.123456789f;
    r.mPoints = 0x100000002ull;
    r.mPosition = {1.5f, -2.25f};
    r.mCell = {-3, 7};
    r.mTint = VX::Color::fromBytes(255, 3, 0, 128);
    r.mTitle = u"AB";
    r.mBits[1] = true;
    r.mIndices = {5, 9};
    r.mTypes[0] = 27;
    r.mTypes[1] = -1;
    r.mInner.mValue = 11;
    r.mList = {Inner{1}, Inner{2}};
    r.mOwned.push_back(std::make_unique<Inner>(Inner{3}));
    // The null slot tests that the list's places are kept: it comes back as a default record and
    // not as a shorter list.
    r.mOwned.push_back(nullptr);
    // Inserted against the key order, to show that the file follows the keys.
    r.mByName["zeta"] = std::make_unique<Inner>(Inner{26});
    r.mByName["alpha"] = std::make_unique<Inner>(Inner{1});
    return r;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so a missing golden file shows up as a
    // failed comparison. Binary mode keeps the bytes untranslated.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kGoldenDir = VX_TEST_DATA_DIR "/save_game/";

// The root has to be appended before an object can be saved beneath it. The serializer is returned
// so that a test can go straight on to save() or printText().
SaveGameOutputSerializer& writeRecord(SaveGameOutputSerializer& out, AllKinds& record)
{
    out.appendRoot();
    out.saveObject("record", record);
    return out;
}

// Loads a hand-written text as if it were a save file's body; "root" is then current.
int loadText(SaveGameInputSerializer& in, const std::string& text)
{
    // The text goes through the real container, so it passes the version, size and checksum tests
    // like a file. "test.dat" is just the label used in messages.
    return in.loadFromBytes(encodeSaveGameContainer(text), "test.dat");
}

std::string document(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<root>" + body + "</root>\n";
}

class SaveGameArchive : public ::testing::Test {
protected:
    // Gives the test a user data folder of its own, so saves go there and the list of its files
    // can be compared as a whole.
    game_test::ScopedUserFolder mFolder;
    VX::test::ScopedLogCapture mLog;
};

// The whole writer output, byte for byte: the XML text and the container around it.
TEST_F(SaveGameArchive, WritesTheGoldenTextAndContainer)
{
    AllKinds record = sampleRecord();
    SaveGameOutputSerializer out;
    writeRecord(out, record);
    EXPECT_EQ(out.printText(), readFile(kGoldenDir + "all_kinds.xml"));

    // The same serializer gives the text checked above and the file, so both golden files describe
    // one document.
    ASSERT_EQ(out.save("all_kinds.dat"), 0);
    // A new format is written as the golden file by the same switch as the reference pictures.
    if (const char* write = std::getenv("VX_WRITE_REFERENCES"); write && *write == '1') {
        // The text was compared before this point, so a run that replaces the golden files still
        // reports the difference in the text once. The streams are temporaries and close at the
        // end of their statements, which puts the full bytes on disk before the next comparison
        // reads them.
        std::ofstream(kGoldenDir + "all_kinds.dat", std::ios::binary) << mFolder.readBytes("all_kinds.dat");
        std::ofstream(kGoldenDir + "all_kinds.xml", std::ios::binary) << out.printText();
    }
    EXPECT_EQ(mFolder.readBytes("all_kinds.dat"), readFile(kGoldenDir + "all_kinds.dat"));
    EXPECT_EQ(mFolder.files(), std::vector<std::string>{"all_kinds.dat"}) << "no temporary file stays behind";
}

// The writer's file, and one of an earlier writer that kept six digits of a float: the float and
// a colour channel come back exactly from the one, rounded from the other.
TEST_F(SaveGameArchive, GoldenFileReadsBackEveryMember)
{
    // The green channel shows the loss. 3 / 255 kept to six digits is 0.0117647, and times 255
    // that is just below 3; the conversion cuts the fraction, so 2 comes back. With all its digits
    // the channel returns as 3.
    const struct {
        const char* file;
        float scale;
        std::uint8_t green;
    } kFiles[] = {
        {"all_kinds.dat", 0.123456789f, 3},
        {"all_kinds_six_digits.dat", 0.123457f, 2},
    };
    for (const auto& golden : kFiles) {
        SCOPED_TRACE(golden.file);
        // Both golden files are put under the same name in turn, so the second read must not rest
        // on what was learned from the first.
        mFolder.writeBytes("all_kinds.dat", readFile(kGoldenDir + golden.file));
        SaveGameInputSerializer in;
        ASSERT_EQ(in.load("all_kinds.dat"), 0);
        AllKinds r;
        ASSERT_EQ(in.loadObject("record", r), 0);

        const AllKinds expected = sampleRecord();
        EXPECT_EQ(r.mName, expected.mName);
        EXPECT_EQ(r.mCount, expected.mCount);
        EXPECT_EQ(r.mOffset, expected.mOffset);
        EXPECT_EQ(r.mByte, expected.mByte);
        EXPECT_EQ(r.mChar, expected.mChar);
        EXPECT_EQ(r.mFlag, expected.mFlag);
        // Compared exactly: the full text gives the very float back, the six-digit one gives the
        // float nearest to 0.123457.
        EXPECT_EQ(r.mScale, golden.scale);
        EXPECT_EQ(r.mPoints, expected.mPoints);
        EXPECT_EQ(r.mPosition, expected.mPosition);
        EXPECT_EQ(r.mCell, expected.mCell);
        EXPECT_EQ(r.mTint, VX::Color::fromBytes(255, golden.green, 0, 128));
        EXPECT_EQ(r.mTitle, expected.mTitle);
        // One set bit between clear ones shows that the entries keep their places.
        EXPECT_FALSE(r.mBits[0]);
        EXPECT_TRUE(r.mBits[1]);
        EXPECT_EQ(r.mIndices, expected.mIndices);
        EXPECT_EQ(r.mTypes[0], 27);
        EXPECT_EQ(r.mTypes[1], -1);
        EXPECT_EQ(r.mInner, expected.mInner);
        EXPECT_EQ(r.mList, expected.mList);
        ASSERT_EQ(r.mOwned.size(), 2u);
        EXPECT_EQ(r.mOwned[0]->mValue, 3);
        ASSERT_NE(r.mOwned[1], nullptr) << "a null slot is filled with a new record";
        EXPECT_EQ(r.mOwned[1]->mValue, 0);
        ASSERT_EQ(r.mByName.size(), 2u);
        EXPECT_EQ(r.mByName["alpha"]->mValue, 1);
        EXPECT_EQ(r.mByName["zeta"]->mValue, 26);
    }
}

TEST_F(SaveGameArchive, ContainerHeaderChecksumAndSubstitution)
{
    struct Case {
        std::string text;
        std::uint64_t sum;
        std::uint32_t crc;
    };
    // Reads eight bytes as a little-endian number: it starts at the last and highest byte and
    // shifts each one up. The header is three such words, with the version at 0, the sum at 8 and
    // the CRC at 16; the body begins at 24.
    auto word = [](const std::string& bytes, std::size_t at) {
        std::uint64_t stored = 0;
        for (int i = 7; i >= 0; --i)
            stored = stored << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return stored;
    };
    // Bytes above 127 count negative; the sum wraps. The CRCs are the zlib polynomial's.
    for (const Case& c : {Case{"", 0, 0}, Case{"AB", 131, 0x30694C07u}, Case{"\xC3", 0xFFFFFFFFFFFFFFC3ull, 0xD06F7C87u},
                          Case{"A\xFF", 64, 0x85B98336u}}) {
        // The sums by hand: "AB" is 65 + 66 = 131; the byte C3 counts as 195 - 256 = -61, which
        // wraps to the large value; "A" with FF is 65 - 1 = 64.
        const std::string bytes = encodeSaveGameContainer(c.text);
        ASSERT_EQ(bytes.size(), 24 + c.text.size());
        // The explicit length of 8 is needed, as a string made from the bare literal would end at
        // its first zero byte.
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x3D\0\0\0\0\0\0\0", 8)) << "version 61";
        EXPECT_EQ(word(bytes, 8), c.sum) << c.text;
        EXPECT_EQ(word(bytes, 16), c.crc) << c.text;
        // Each text byte is replaced by the key minus itself, cut to eight bits. Doing it twice
        // gives the byte back, since k - (k - c) = c, so one operation both encodes and decodes.
        for (std::size_t i = 0; i < c.text.size(); ++i)
            EXPECT_EQ(static_cast<std::uint8_t>(bytes[24 + i]),
                      static_cast<std::uint8_t>(kSaveGameKey - static_cast<std::uint8_t>(c.text[i])));
        std::string decoded;
        EXPECT_EQ(decodeSaveGameContainer(bytes, decoded), SaveGameContainerStatus::Ok);
        EXPECT_EQ(decoded, c.text);

        // The version before the CRC: its 16-byte header still reads.
        const std::string older = std::string("\x3C\0\0\0\0\0\0\0", 8) + bytes.substr(8, 8) + bytes.substr(24);
        // Built from the new bytes by setting the version to 60 and leaving out bytes 16 to 23,
        // the CRC word. The sum then stands as the one check on the body.
        EXPECT_EQ(decodeSaveGameContainer(older, decoded), SaveGameContainerStatus::Ok) << c.text;
        EXPECT_EQ(decoded, c.text);
    }
}

// Two bytes that trade places keep the byte sum; the CRC of the current version catches them.
TEST_F(SaveGameArchive, TwoSwappedBytesPassTheSumButNotTheCrc)
{
    // The points are held as a high word v0 and a low word v1. Swapping the first two digits of
    // 3457 gives 4357, a perfectly well-formed number that no parser could object to.
    const std::string text = document(R"(<mTotalPoints v0="0" v1="3457"/>)");
    const std::size_t at = text.find("3457");
    std::string swapped = text;
    std::swap(swapped[at], swapped[at + 1]);
    // The point of the test rests on this: if the sums differed, the older check would have caught
    // the change and the CRC would prove nothing.
    ASSERT_EQ(saveGameChecksum(swapped), saveGameChecksum(text));
    const std::string good = encodeSaveGameContainer(text);
    std::string bytes = good;
    // The bytes are substituted one by one, regardless of their place, so swapping two stored
    // bytes is the same as swapping the two characters. The header's 24 bytes come before the
    // text.
    std::swap(bytes[24 + at], bytes[24 + at + 1]);
    std::string decoded;
    EXPECT_EQ(decodeSaveGameContainer(good, decoded), SaveGameContainerStatus::Ok);
    EXPECT_EQ(decodeSaveGameContainer(bytes, decoded), SaveGameContainerStatus::WrongChecksum);
    // A refused container hands out no text, so a caller cannot go on with a doubtful body by
    // mistake.
    EXPECT_TRUE(decoded.empty());

    // A damaged file's body is still legible for what can be saved from it.
    mFolder.writeBytes("swapped.dat", bytes);
    SaveGameInputSerializer in;
    // Standard output is captured to keep the expected error message out of the test's own output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(in.load("swapped.dat"), kSaveGameRejected);
    // The same bytes are taken here although the checksum is wrong, because the text still parses.
    // The value read next is the damaged 4357: legible does not mean corrected.
    EXPECT_EQ(in.loadLegible("swapped.dat"), kSaveGameRead);
    testing::internal::GetCapturedStdout();
    std::uint64_t points = 0;
    EXPECT_EQ(in.loadInt64("mTotalPoints", points), 0);
    EXPECT_EQ(points, 4357u);
    EXPECT_EQ(mFolder.readBytes("swapped.dat"), bytes) << "reading what is legible moves nothing";
    // A wrong checksum is a matter of the container. isDamaged() speaks of members that failed to
    // read, and this one read without fault.
    EXPECT_FALSE(in.isDamaged());
}

TEST_F(SaveGameArchive, RejectedAbsentAndUnreadableFilesAnswerTheirOwnResults)
{
    const std::string good = encodeSaveGameContainer(document("<a v=\"1\"/>"));
    std::string changed = good;
    // Byte 20 lies in the upper half of the stored CRC word, which is 0 for a 32-bit CRC. The text
    // is left as it was, so this shows that the whole 64-bit word is compared.
    changed[20] = static_cast<char>(changed[20] + 1);
    std::string newer = good;
    // One past the version that is written, 61.
    newer[0] = 62;
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        std::string message;
    };
    // "short" is cut to 10 bytes, less than a header. "broken_xml" has a valid container around a
    // text that does not parse, so its message comes from the parser.
    const std::vector<Case> cases = {
        {"changed", changed, 1, "[SAVEGAME ERROR] Wrong checksumm "},
        {"short", good.substr(0, 10), 1, "[SAVEGAME ERROR] Wrong file size "},
        {"newer", newer, 1, "[SAVEGAME ERROR] Wrong file version "},
        {"broken_xml", encodeSaveGameContainer("<root><a></root>"), 1,
         "[SAVEGAME ERROR] Failed to parse xml data: Start-end tags mismatch \n"},
    };
    for (const Case& c : cases) {
        const std::string file = std::string(c.name) + ".dat";
        mFolder.writeBytes(file, c.bytes);
        SaveGameInputSerializer in;
        testing::internal::CaptureStdout();
        EXPECT_EQ(in.load(file), c.result) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind(c.message, 0), 0u) << printed;
        // Messages that end in a blank are followed by the file's path, which is then checked in
        // full. The parser's message is complete in itself and names no path.
        if (c.message.back() == ' ') {
            EXPECT_EQ(printed, c.message + mFolder.path(file) + " \n");
        }
        // After a failed load there is no current node, so nothing of an earlier or half-read
        // document can be taken for the new one.
        EXPECT_FALSE(in.getCurrentNode()) << c.name;
    }

    // A file not written yet is a first start, not a fault; one that is there but cannot be read
    // is, and answers its own result: the caller must not write over it.
    std::filesystem::create_directories(mFolder.path("folder.dat"));
    // A pipe is the awkward case: opening one for reading normally waits until somebody opens it
    // for writing.
    ASSERT_EQ(::mkfifo(mFolder.path("pipe.dat").c_str(), 0600), 0);
    mFolder.writeBytes("locked.dat", "x");
    ::chmod(mFolder.path("locked.dat").c_str(), 0);
    struct Unread {
        const char* file;
        int result;
    };
    // Two different answers: 2 for a file that does not exist, 3 for one that exists and cannot be
    // read as a file.
    std::vector<Unread> unread = {{"absent.dat", 2}, {"folder.dat", 3}, {"pipe.dat", 3}};
    if (::geteuid() != 0) // permissions do not stop root
        unread.push_back({"locked.dat", 3});
    for (const Unread& c : unread) {
        SaveGameInputSerializer in;
        testing::internal::CaptureStdout();
        // A pipe without a writer must not hold the start: the load may not wait for one.
        auto loading = std::async(std::launch::async, [&] { return in.load(c.file); });
        // If the load does hang, opening the pipe's writing end and closing it again releases the
        // reader. Otherwise get() below would wait for good and the failure would turn into a
        // stuck test run.
        if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << c.file << " blocks the load";
            ::close(::open(mFolder.path(c.file).c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(loading.get(), c.result) << c.file;
        // The absent file prints nothing, whereas the ones that cannot be read are named with
        // their full path.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  c.result == 2 ? "" : "[SAVEGAME ERROR] Failed to open file " + mFolder.path(c.file) + " \n");
        EXPECT_FALSE(in.getCurrentNode()) << c.file;
    }
    EXPECT_FALSE(mLog.contains("absent.dat")) << "a file not written yet is no fault";
    EXPECT_TRUE(mLog.contains("pipe.dat is damaged or cannot be read", "ERROR:"));
}

// How many log lines hold the fragment.
std::size_t countLines(const VX::test::ScopedLogCapture& log, const std::string& fragment)
{
    // Counts lines and not occurrences, so a line that holds the fragment twice counts once.
    const std::vector<std::string> lines = log.lines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

// Every way a save file can be found damaged or unreadable, through the one read path every file
// the game reads back takes: rejected (or unreadable) with one ERROR naming it, answered alike
// and silently while it is unchanged, and kept aside byte for byte before the next write or
// removal of its name; another save's text, good by its checksum, counts as damaged too.
TEST_F(SaveGameArchive, EveryDamagedFileIsToldOnceAndKeptBeforeItsNameIsWritten)
{
    AllKinds record = sampleRecord();
    SaveGameOutputSerializer writer;
    writeRecord(writer, record);
    // A sound file is kept as the pattern: saving the same record again must give the same bytes
    // under any other name.
    ASSERT_EQ(writer.save("good.dat"), 0);
    const std::string good = mFolder.readBytes("good.dat");
    std::string flipped = good;
    // Turns over a single bit in the middle of the file, the smallest damage there can be.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    // How the case is laid down on disk: as given bytes, as a named pipe, as a folder with
    // something in it, or as a file that is huge in length but nearly empty on disk.
    enum class Place { Bytes, Pipe, Folder, Sparse };
    struct Case {
        const char* name;
        Place place;
        std::string bytes;
        int result;
    };
    // "another_save" and "empty_text" pass the container's checks and fail because the element
    // asked for, "record", is not in them. "just_above_the_limit" is one byte longer than the
    // largest size accepted.
    const std::vector<Case> cases = {
        {"flipped", Place::Bytes, flipped, kSaveGameRejected},
        {"truncated", Place::Bytes, good.substr(0, good.size() - 5), kSaveGameRejected},
        {"empty", Place::Bytes, "", kSaveGameRejected},
        {"garbage", Place::Bytes, std::string(300, '\x5a'), kSaveGameRejected},
        {"another_save", Place::Bytes, encodeSaveGameContainer(document("<other/>")), kSaveGameRejected},
        {"empty_text", Place::Bytes, encodeSaveGameContainer(""), kSaveGameRejected},
        {"just_above_the_limit", Place::Bytes, std::string(kMaxSaveFileSize + 1, '\0'), kSaveGameRejected},
        {"sparse_40_GiB", Place::Sparse, "", kSaveGameRejected},
        {"pipe", Place::Pipe, "", kSaveGameUnreadable},
        {"folder", Place::Folder, "", kSaveGameUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".dat";
        if (c.place == Place::Bytes)
            mFolder.writeBytes(file, c.bytes);
        if (c.place == Place::Pipe) {
            ASSERT_EQ(::mkfifo(mFolder.path(file).c_str(), 0600), 0);
        }
        if (c.place == Place::Folder)
            std::filesystem::create_directories(mFolder.path(file + "/inside"));
        // One byte is written and the length is then set to 40 GiB, which a file system with
        // sparse files stores in next to no space. The load has to turn it down by its size and
        // not by reading it.
        if (c.place == Place::Sparse) {
            std::ofstream(mFolder.path(file)) << "x";
            std::filesystem::resize_file(mFolder.path(file), std::uintmax_t{40} << 30);
        }
        testing::internal::CaptureStdout();
        // A new serializer is made for every read. That the fault is still told just once shows
        // that the memory of it lives outside the serializer.
        for (int read = 0; read < 3; ++read) {
            SaveGameInputSerializer in;
            EXPECT_EQ(in.load(file, "record"), c.result) << "read " << read;
            EXPECT_FALSE(in.getCurrentNode());
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        // A message is one line, so three reads that print a single newline between them mean one
        // message.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "told once: " << printed;
        EXPECT_EQ(countLines(mLog, file + " is damaged or cannot be read"), 1u);

        // The next save of that name takes the name only once the damaged file is kept aside.
        SaveGameOutputSerializer out;
        // The save succeeds even where a folder or a pipe had the name, because that is moved
        // aside first. The record is the sample, hence the bytes equal the sound file's.
        EXPECT_EQ(writeRecord(out, record).save(file), 0);
        EXPECT_EQ(mFolder.readBytes(file), good);
        const std::string kept = mFolder.path(file + ".damaged");
        if (c.place == Place::Bytes) {
            EXPECT_EQ(mFolder.readBytes(file + ".damaged"), c.bytes);
        } else if (c.place == Place::Sparse) {
            // The huge file is checked by its length, since reading 40 GiB to compare it would be
            // out of the question. Its length shows that it was moved as it was.
            EXPECT_EQ(std::filesystem::file_size(kept), std::uintmax_t{40} << 30);
        } else if (c.place == Place::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(kept + "/inside"));
        } else {
            EXPECT_TRUE(std::filesystem::is_fifo(kept));
        }
        SaveGameInputSerializer in;
        // The earlier verdict on this name must not stick: once the new save is there, the name
        // reads normally.
        EXPECT_EQ(in.load(file, "record"), kSaveGameRead) << "the new save reads back";
        std::filesystem::remove_all(kept);
    }

    // A removal keeps a damaged file as well; one that read well is removed.
    mFolder.writeBytes("removed.dat", flipped);
    SaveGameInputSerializer in;
    testing::internal::CaptureStdout();
    // The removal below treats the file as damaged because this load has found it so.
    EXPECT_EQ(in.load("removed.dat", "record"), kSaveGameRejected);
    testing::internal::GetCapturedStdout();
    // True means that the name is free afterwards, whether the file was deleted or moved to its
    // ".damaged" name.
    EXPECT_TRUE(removeSaveGameFile("removed.dat"));
    EXPECT_EQ(mFolder.readBytes("removed.dat.damaged"), flipped);
    EXPECT_FALSE(mFolder.exists("removed.dat"));
    // This file was written by a save and never found damaged, so no copy of it is kept.
    EXPECT_TRUE(removeSaveGameFile("good.dat"));
    EXPECT_FALSE(mFolder.exists("good.dat.damaged"));
}

// A changed file is read again, and told again: it may be a new fault or a sound file.
TEST_F(SaveGameArchive, AChangedFileIsReadAgain)
{
    // Both faulty texts are too short for a header. The second differs from the first in length as
    // well as in content, so the file counts as changed and is judged anew.
    mFolder.writeBytes("changing.dat", "first fault");
    SaveGameInputSerializer in;
    testing::internal::CaptureStdout();
    EXPECT_EQ(in.load("changing.dat", "record"), kSaveGameRejected);
    mFolder.writeBytes("changing.dat", "another fault, longer");
    EXPECT_EQ(in.load("changing.dat", "record"), kSaveGameRejected);
    AllKinds record = sampleRecord();
    SaveGameOutputSerializer out;
    // The serializer keeps its document after printing, so the same one can be saved to the file
    // further down.
    const std::string text = writeRecord(out, record).printText();
    mFolder.writeBytes("changing.dat", encodeSaveGameContainer(text));
    EXPECT_EQ(in.load("changing.dat", "record"), kSaveGameRead);
    testing::internal::GetCapturedStdout();
    // Two faults told and none for the sound text, though all three were read under one name.
    EXPECT_EQ(countLines(mLog, "changing.dat is damaged"), 2u);
    // Read well, it is forgotten: its next save replaces it and keeps nothing aside.
    EXPECT_EQ(out.save("changing.dat"), 0);
    EXPECT_FALSE(mFolder.exists("changing.dat.damaged"));
}

TEST_F(SaveGameArchive, EmptyTextIsAnEmptyDocument)
{
    SaveGameInputSerializer in;
    // This is a header of the older version 60, 16 bytes with a sum of 0 and no body. The sum of
    // an empty text is 0, so it passes. Loading without naming an expected element accepts it; the
    // damage test above names one, and there an empty text is rejected.
    ASSERT_EQ(in.loadFromBytes(std::string("\x3C\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), "empty.dat"), 0);
    Inner inner{5};
    testing::internal::CaptureStdout();
    // The failure shows when a member is asked for: the answer is 1 and the object keeps the 5 it
    // had.
    EXPECT_EQ(in.loadObject("record", inner), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[SAVEGAME ERROR] Failed to open node record \n");
    EXPECT_EQ(inner.mValue, 5);
}

// A float written and read back is the same float, however many digits it needs: an easing
// display or a timer loaded a step off crosses its thresholds a frame away from the unsaved game.
TEST_F(SaveGameArchive, EveryFloatReadsBackAsTheFloatWritten)
{
    // The awkward ones: 1e-40 lies below the smallest normal float, 16777215 is 2 to the 24th less
    // 1, 3.4028235e38 is the largest finite float, and -0 differs from 0 in its sign bit alone.
    const float kFloats[] = {0.581008554f, 1.0f / 3.0f, 0.600000024f, -2.25f, 1e-7f, 1e-40f, 16777215.0f,
                             3.4028235e38f, -0.0f, 0.0f};
    SaveGameOutputSerializer out;
    out.appendRoot();
    for (std::size_t i = 0; i < std::size(kFloats); ++i) {
        // Each value is also written negated as half of a vector, so both kinds that hold floats
        // are tested with both signs.
        out.saveFloat(("f" + std::to_string(i)).c_str(), kFloats[i]);
        out.saveVector2(("p" + std::to_string(i)).c_str(), {kFloats[i], -kFloats[i]});
    }
    SaveGameInputSerializer in;
    ASSERT_EQ(loadText(in, out.printText()), 0);
    for (std::size_t i = 0; i < std::size(kFloats); ++i) {
        // Starts at a value that is not in the list, so a load that left the variable untouched
        // would be seen.
        float f = 7.0f;
        VX::Vector2<float> p{7.0f, 7.0f};
        in.loadFloat(("f" + std::to_string(i)).c_str(), f);
        in.loadVector2(("p" + std::to_string(i)).c_str(), p);
        // The bits are compared because == calls -0 and 0 equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(kFloats[i])) << kFloats[i];
        EXPECT_EQ(p.x, kFloats[i]);
        EXPECT_EQ(p.y, -kFloats[i]);
    }
}

// Texts as a file may hold them, and the value each kind makes of them.
TEST_F(SaveGameArchive, ReadsValueTextsAsTheWriterPrintsThem)
{
    SaveGameInputSerializer in;
    ASSERT_EQ(loadText(in, document(R"(<f v="1.23457e+06"/><mColor v0="0.0117647" v1="1" v2="0" v3="0.5"/>
        <t1 v="yes"/><t2 v="True"/><t3 v="1"/><t4 v="no"/><t5 v="2"/><t6 v=""/><t7 v="Y"/>
        <u v="-1"/><i v="4294967295"/><b v="300"/><w v="65601"/><g v=" +2.5junk"/>
        <s size="2"><s_0 v="65"/><s_1 v="66"/></s><e size="0"/>)")),
              0);
    // An older six-digit text in exponent form: 1.23457 times a million.
    float f = 0;
    in.loadFloat("f", f);
    EXPECT_EQ(f, 1234570.0f);
    VX::Color color;
    // The name passed has no effect, as a colour is looked up as mColor. The channels are scaled
    // by 255 and cut: 0.0117647 gives 2 and 0.5 gives 127.
    in.loadColor("ignored", color);
    EXPECT_EQ(color, VX::Color::fromBytes(2, 255, 0, 127));
    const std::vector<std::pair<const char*, bool>> bools = {{"t1", true}, {"t2", true},  {"t3", true}, {"t4", false},
                                                             {"t5", false}, {"t6", false}, {"t7", true}};
    for (const auto& [name, expected] : bools) {
        // Begins with the opposite of what is expected, so the load must write the value for the
        // check to pass.
        bool value = !expected;
        in.loadBool(name, value);
        EXPECT_EQ(value, expected) << name;
    }
    std::uint32_t u = 0;
    in.loadUnsigned("u", u);
    // -1 wraps around to the largest unsigned value; the signed read of 4294967295 just below goes
    // the other way and gives -1.
    EXPECT_EQ(u, 0xFFFFFFFFu);
    std::int32_t i = 0;
    in.loadInt("i", i);
    EXPECT_EQ(i, -1);
    std::uint8_t b = 0;
    // Values that do not fit are still read and cut down: 300 - 256 = 44 here, and 65601 - 65536 =
    // 65, the letter A, for the character below. That they are out of range is recorded apart from
    // the value, as the next test shows.
    in.loadByte("b", b);
    EXPECT_EQ(b, 44) << "low 8 bits";
    char16_t w = 0;
    in.loadWChar("w", w);
    EXPECT_EQ(w, u'A') << "low 16 bits";
    float g = 0;
    in.loadFloat("g", g);
    EXPECT_EQ(g, 2.5f) << "leading blanks and a plus sign, trailing text ignored";
    VX::WString s = u"old text";
    in.loadWString("s", s);
    // The saved characters replace the old text and are not added to it; a size of 0, as in the
    // next read, leaves an empty string.
    EXPECT_EQ(s, u"AB");
    VX::WString e = u"x";
    in.loadWString("e", e);
    EXPECT_EQ(e, u"");
}

// Every member of every kind goes through the checks: the first fault a text holds makes the
// document damaged and is named with the member's place; the writer's own text holds none.
TEST_F(SaveGameArchive, EveryMemberIsCheckedAndTheFirstFaultNamed)
{
    AllKinds sample = sampleRecord();
    SaveGameOutputSerializer out;
    const std::string written = writeRecord(out, sample).printText();
    // Replaces the first place that matches. A fragment that is not found fails at once, which
    // keeps a case from passing on an unchanged text after the format has moved on.
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = written;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Replaces every place, so that opening and closing tags are renamed together and the text
    // still parses. The search goes on behind the inserted text and so cannot find it again.
    auto renamed = [&](const std::string& from, const std::string& to) {
        std::string text = written;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string damage; // empty: none
    };
    // The number cases are stricter than the value read: a leading blank, a plus sign or trailing
    // text still gives a number but counts as a fault. The range cases lie at the edge:
    // -2147483649 is one below the smallest 32-bit integer and 4294967296 one above the largest
    // unsigned one, while 1e39 is beyond the largest float.
    const std::vector<Case> cases = {
        {"as written", written, ""},
        {"a member renamed", changed("<mOffset ", "<mOffs "), "record/mOffset is missing"},
        {"a record renamed", renamed("mInner>", "mInnr>"), "record/mInner is missing"},
        {"an entry renamed", renamed("mList_1>", "mList_7>"), "record/mList/mList_1 is missing"},
        {"a map entry's key renamed", changed("<first v=\"zeta\"", "<frist v=\"zeta\""),
         "record/mByName/mByName_1/first is missing"},
        {"a wide character renamed", renamed("mTitle_1", "mTitle_9"), "record/mTitle/mTitle_1 is missing"},
        {"a wide character less", changed("<mTitle_1 v=\"66\" />", ""), "record/mTitle is out of range"},
        {"no value", changed("<mCount v=\"4000000000\"", "<mCount"), "record/mCount has no value"},
        {"a word with a letter", changed("v1=\"2\"", "v1=\"2x8\""), "record/mPoints is not a number"},
        {"a blank before a number", changed("v=\"-42\"", "v=\" -42\""), "record/mOffset is not a number"},
        {"a plus sign", changed("v=\"200\"", "v=\"+200\""), "record/mByte is not a number"},
        {"an empty number", changed("v=\"233\"", "v=\"\""), "record/mChar is not a number"},
        {"a float with a tail", changed("v=\"0.12345679\"", "v=\"0.12junk\""), "record/mScale is not a number"},
        {"a colour channel not a number", changed("v3=\"0.5019608\"", "v3=\"half\""), "record/mColor is not a number"},
        {"a bool of another word", changed("<mFlag v=\"true\"", "<mFlag v=\"yes\""), "record/mFlag is not true or false"},
        {"a byte above 255", changed("v=\"200\"", "v=\"300\""), "record/mByte is out of range"},
        {"a character above 65535", changed("v=\"233\"", "v=\"65601\""), "record/mChar is out of range"},
        {"an int beyond 32 bits", changed("v=\"-42\"", "v=\"-2147483649\""), "record/mOffset is out of range"},
        {"an unsigned beyond 32 bits", changed("v=\"4000000000\"", "v=\"4294967296\""), "record/mCount is out of range"},
        {"a float beyond float", changed("v=\"0.12345679\"", "v=\"1e39\""), "record/mScale is out of range"},
        {"more entries claimed than held", changed("<mIndices size=\"2\"", "<mIndices size=\"3\""),
         "record/mIndices is out of range"},
        {"a size not a number", changed("<mList size=\"2\"", "<mList size=\"two\""), "record/mList is not a number"},
        {"a container without its size", changed("<mBits size=\"3\"", "<mBits"), "record/mBits has no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGameInputSerializer in;
        // All of these texts load, since the XML and the checksum are in order; the fault is found
        // when the members are read.
        ASSERT_EQ(loadText(in, c.text), 0);
        AllKinds read;
        testing::internal::CaptureStdout();
        in.loadObject("record", read);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(in.isDamaged(), !c.damage.empty());
        // The path runs from the object down to the member, with the entry's number where a list
        // is involved.
        EXPECT_EQ(in.damage(), c.damage);
    }

    // A member added later that an older file lacks is no fault, and keeps its default.
    SaveGameInputSerializer in;
    // The document holds an unrelated element, so it is not empty; it just lacks the object asked
    // for.
    ASSERT_EQ(loadText(in, document("<mOther v=\"1\"/>")), 0);
    Inner controller{7};
    testing::internal::CaptureStdout();
    EXPECT_EQ(in.loadObject("mFieldController", controller), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(controller.mValue, 7);
    EXPECT_FALSE(in.isDamaged()) << in.damage();
    // A new load starts undamaged.
    std::int32_t value = 0;
    testing::internal::CaptureStdout();
    in.loadInt("mMissing", value);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(in.isDamaged());
    // The same serializer is used again on purpose: the damage recorded by the missing integer
    // above has to be gone after the new load.
    ASSERT_EQ(loadText(in, document("")), 0);
    EXPECT_FALSE(in.isDamaged());
}

// One bad entry costs only itself: a list keeps its place with a fresh entry in its stead, a list
// of entries that name themselves leaves it out; every entry after it reads as written.
TEST_F(SaveGameArchive, ListsKeepEveryEntryThatReadsWhole)
{
    // In mList the second entry has a value with trailing text and the third has its member
    // misspelt. In mOwned entry 1 is absent, as a null slot leaves it, and entry 2 has a value
    // that is no number.
    const std::string text = document(R"(<mList size="4"><mList_0><mValue v="1"/></mList_0>
        <mList_1><mValue v="2x"/></mList_1><mList_2><mValu v="3"/></mList_2><mList_3><mValue v="4"/></mList_3></mList>
        <mOwned size="3"><mOwned_0><mValue v="5"/></mOwned_0><mOwned_2><mValue v="x6"/></mOwned_2></mOwned>)");
    SaveGameInputSerializer in;
    ASSERT_EQ(loadText(in, text), 0);
    std::vector<Inner> kept;
    std::vector<Inner> whole;
    std::vector<std::unique_ptr<Inner>> owned;
    testing::internal::CaptureStdout();
    // The result is 0 in spite of the bad entries: it says that the list was found. Whether its
    // entries were sound is told by damage() and damageCount().
    EXPECT_EQ(in.loadVector("mList", kept), 0);
    EXPECT_EQ(in.loadWholeEntries("mList", whole), 0);
    EXPECT_EQ(in.loadVector("mOwned", owned), 0);
    testing::internal::GetCapturedStdout();
    // A bad entry is put back to its default as a whole. "2x" would give 2 if read leniently, yet
    // the entry holds 0.
    EXPECT_EQ(kept, (std::vector<Inner>{Inner{1}, Inner{0}, Inner{0}, Inner{4}}));
    // Here the bad entries are dropped, so the ones after them move up: the 4 is now at index 1
    // and not 3.
    EXPECT_EQ(whole, (std::vector<Inner>{Inner{1}, Inner{4}}));
    ASSERT_EQ(owned.size(), 3u);
    EXPECT_EQ(owned[0]->mValue, 5);
    EXPECT_EQ(owned[1]->mValue, 0) << "a null slot writes no entry: no fault";
    EXPECT_EQ(owned[2]->mValue, 0);
    // The first fault met is kept. Those of the later reads add to the count and do not replace
    // it.
    EXPECT_EQ(in.damage(), "mList/mList_1/mValue is not a number");
    EXPECT_EQ(in.damageCount(), 2u * 2u + 1u) << "each list's two bad entries, and the owned one";
}

TEST_F(SaveGameArchive, WideTextAndEmptyContainersAreWrittenAsSizedElements)
{
    // Apart from the title the members keep their defaults, so the containers in this record are
    // empty.
    AllKinds record;
    record.mTitle = u"AB";
    SaveGameOutputSerializer out;
    writeRecord(out, record);
    const std::string text = out.printText();
    EXPECT_NE(text.find("\t\t<mTitle size=\"2\">\n\t\t\t<mTitle_0 v=\"65\" />\n\t\t\t<mTitle_1 v=\"66\" />\n\t\t</mTitle>"),
              std::string::npos)
        << text;
    // An empty container is written with its size of 0 and not left out. The difference matters on
    // reading, where a size of 0 empties a string while a missing element leaves the old contents.
    EXPECT_NE(text.find("<mIndices size=\"0\" />"), std::string::npos);
    EXPECT_NE(text.find("<mByName size=\"0\" />"), std::string::npos);
}

TEST_F(SaveGameArchive, MissingElementsKeepValuesAndOnlySomeKindsSaySo)
{
    SaveGameInputSerializer in;
    ASSERT_EQ(loadText(in, document("")), 0);
    // Starts from the filled sample, so anything overwritten by a missing element would be seen.
    AllKinds r = sampleRecord();
    testing::internal::CaptureStdout();
    // A missing object gives one message, and its members are not tried one by one.
    in.loadObject("absent", r);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[SAVEGAME ERROR] Failed to open node absent \n");

    // Load the members straight from "root", where none of them is.
    testing::internal::CaptureStdout();
    // The messages come in the order of AllKinds::members. The single numbers, the flag and the
    // nested object speak up; the name, the 64-bit points, the vectors, the colour and the
    // containers stay silent and keep their values just the same.
    r.load(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[SAVEGAME ERROR] Failed to open node mCount \n"
              "[SAVEGAME ERROR] Failed to open node mOffset \n"
              "[SAVEGAME ERROR] Failed to open node mByte \n"
              "[SAVEGAME ERROR] Failed to open node mChar \n"
              "[SAVEGAME ERROR] Failed to open node mFlag \n"
              "[SAVEGAME ERROR] Failed to open node mScale \n"
              "[SAVEGAME ERROR] Failed to open node mInner \n");
    const AllKinds untouched = sampleRecord();
    EXPECT_EQ(r.mName, untouched.mName);
    EXPECT_EQ(r.mCount, untouched.mCount);
    EXPECT_EQ(r.mTint, untouched.mTint);
    EXPECT_EQ(r.mTitle, untouched.mTitle);
    EXPECT_EQ(r.mList, untouched.mList);
    EXPECT_EQ(r.mByName.size(), 2u);

    std::string text;
    float f = 0;
    VX::Color c;
    bool bits[2] = {};
    testing::internal::CaptureStdout();
    // The kinds that print nothing still answer 1, so a caller who wants to know can tell a
    // missing element from a read one.
    EXPECT_EQ(in.loadString("x", text), 1);
    EXPECT_EQ(in.loadFloat("x", f), 1);
    EXPECT_EQ(in.loadColor("x", c), 1);
    EXPECT_EQ(in.loadBoolArray("x", bits, 2), 1);
    EXPECT_EQ(in.loadVector("x", r.mList), 1);
    testing::internal::GetCapturedStdout();
}

TEST_F(SaveGameArchive, ElementsWithoutTheirAttributeReadAsZero)
{
    SaveGameInputSerializer in;
    // These elements are there but lack the attribute that holds the value. This is not the same
    // as a missing element, which would leave the sample's values standing.
    ASSERT_EQ(loadText(in, document(R"(<record><mName/><mCount/><mFlag/><mScale/><mPoints v1="7"/><mColor/>
        <mTitle/><mBits/><mList/></record>)")),
              0);
    AllKinds r = sampleRecord();
    testing::internal::CaptureStdout();
    in.loadObject("record", r);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.mName, "");
    EXPECT_EQ(r.mCount, 0u);
    EXPECT_FALSE(r.mFlag);
    EXPECT_EQ(r.mScale, 0.0f);
    // The sample's points were 0x100000002. Here v0 is absent and v1 is 7, which makes 0 times 2
    // to the 32nd plus 7; nothing of the old high word is left.
    EXPECT_EQ(r.mPoints, 7u) << "the missing high word is 0";
    EXPECT_EQ(r.mTint, VX::Color());
    EXPECT_EQ(r.mTitle, u"");
    EXPECT_TRUE(r.mList.empty());
    bool bits[2] = {true, true};
    EXPECT_EQ(in.loadBoolArray("mBits", bits, 2), 1) << "an array without a size";
}

TEST_F(SaveGameArchive, VectorsTakeTheSavedLength)
{
    std::vector<Inner> three = {Inner{1}, Inner{2}, Inner{3}};
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveVector("mList", three);
    SaveGameInputSerializer in;
    ASSERT_EQ(loadText(in, out.printText()), 0);

    // The target is longer than the saved list and filled with 9s: the first three must be
    // overwritten and the last two removed.
    std::vector<Inner> five(5, Inner{9});
    EXPECT_EQ(in.loadVector("mList", five), 0);
    EXPECT_EQ(five, three);
    // The opposite case, where the vector has to grow from nothing.
    std::vector<Inner> none;
    EXPECT_EQ(in.loadVector("mList", none), 0);
    EXPECT_EQ(none, three);
}

// Counts in a damaged or edited file never make the reader go beyond what the file holds.
TEST_F(SaveGameArchive, ContainerSizesAreCutToWhatTheFileHolds)
{
    SaveGameInputSerializer in;
    // The sizes are false in different ways: far too large, negative, more than the array in
    // memory can take, and large with no entry at all. The entries themselves are few and mostly
    // readable.
    ASSERT_EQ(loadText(in, document(R"(<big size="2147483647"><big_0 mValue="1"><mValue v="4"/></big_0></big>
        <negative size="-1"><negative_0 v="65"/></negative><text size="99999999"><text_0 v="67"/></text>
        <pointers size="4000000000"/><map size="3"><map_0><first v="k"/></map_0></map>
        <bits size="9"><bits_0 v="true"/><bits_1 v="true"/><bits_2 v="true"/></bits>)")),
              0);
    std::vector<Inner> big;
    std::vector<std::uint32_t> negative;
    VX::WString text;
    std::vector<std::unique_ptr<Inner>> pointers;
    std::map<std::string, std::unique_ptr<Inner>> map;
    // Two places against the nine claimed and three held: a reader that trusted the file would
    // write past the end of the array.
    bool bits[2] = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(in.loadVector("big", big), 0);
    EXPECT_EQ(in.loadUnsignedVector("negative", negative), 0);
    EXPECT_EQ(in.loadWString("text", text), 0);
    EXPECT_EQ(in.loadVector("pointers", pointers), 0);
    EXPECT_EQ(in.loadMap("map", map), 0);
    EXPECT_EQ(in.loadBoolArray("bits", bits, 2), 0);
    testing::internal::GetCapturedStdout();

    // The size follows the one entry found, not the two thousand million claimed, so no memory is
    // set aside for the claim.
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].mValue, 4);
    // A negative size does not make the list empty: the entry that is there is still read.
    EXPECT_EQ(negative, std::vector<std::uint32_t>{65});
    EXPECT_EQ(text, u"C");
    // For pointers the missing entries cannot be counted against the claim, because a null slot
    // writes none. The number is held to a fixed limit instead.
    EXPECT_EQ(pointers.size(), kMaxSaveGamePointerSlots);
    // The one entry has a key and no value, and it still counts.
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(bits[0] && bits[1]) << "no more entries than the array holds";
    EXPECT_TRUE(mLog.contains("big claims 2147483647 entries", "ERROR:"));
    EXPECT_TRUE(mLog.contains("negative claims -1 entries", "ERROR:"));
    EXPECT_TRUE(mLog.contains("pointers claims 4000000000 entries", "ERROR:"));
}

TEST_F(SaveGameArchive, AFailedWriteKeepsTheOldFile)
{
    // The old file is written by the ordinary path first, so there is something that a failed
    // write could harm.
    AllKinds record = sampleRecord();
    SaveGameOutputSerializer first;
    ASSERT_EQ(writeRecord(first, record).save("kept.dat"), 0);
    const std::string before = mFolder.readBytes("kept.dat");

    // A file the process may not grow past: the write of the new text fails half way.
    const pid_t child = fork();
    // The limit is set in a child process, as it would otherwise stay in force for the tests that
    // follow.
    if (child == 0) {
        // By default this signal ends the process when a file grows past the limit. Ignored, it
        // lets the write fail with an error instead, which is what the save has to handle.
        signal(SIGXFSZ, SIG_IGN);
        // 100 bytes are far too few for a record whose name alone has 5000 characters, so the
        // write breaks off part of the way.
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        AllKinds changed = sampleRecord();
        changed.mName.assign(5000, 'x');
        SaveGameOutputSerializer out;
        // save() is to answer 1, which is turned into the exit code 0 for success. _exit leaves
        // without running destructors or exit handlers, so the child does not tear down the
        // fixture it shares with the parent.
        _exit(writeRecord(out, changed).save("kept.dat") == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that was killed has no exit code worth reading, so this is settled first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write answers 1";
    EXPECT_EQ(mFolder.readBytes("kept.dat"), before);

    // The place of the file is taken by a folder: the rename fails.
    std::filesystem::create_directories(mFolder.path("blocked.dat/inside"));
    SaveGameOutputSerializer out;
    // The new text is written in full this time and the last step fails, as a file cannot be
    // renamed over a folder. The folder was not found damaged by an earlier load, so it is not
    // moved aside.
    EXPECT_EQ(writeRecord(out, record).save("blocked.dat"), 1);
    EXPECT_TRUE(mLog.contains("blocked.dat: renaming failed", "ERROR:"));
    EXPECT_EQ(mFolder.files(), (std::vector<std::string>{"blocked.dat", "kept.dat"})) << "no temporary file stays";
}

// A rejected file is moved out of the next write's way and no kept copy is ever replaced.
TEST_F(SaveGameArchive, KeptAsideFilesNeverReplaceEachOther)
{
    EXPECT_TRUE(keepSaveGameFileAside("absent.dat")) << "nothing to keep: the name is free";
    // The first copy takes the plain ".damaged" name, and the later ones count on from 2, so the
    // number gives the order in which they were set aside.
    for (const char* bytes : {"first", "second", "third"}) {
        mFolder.writeBytes("list.dat", bytes);
        EXPECT_TRUE(keepSaveGameFileAside("list.dat"));
    }
    std::filesystem::create_directories(mFolder.path("folder.dat"));
    // Folders are moved in the same way, since one can block a save's name as well as a file can.
    EXPECT_TRUE(keepSaveGameFileAside("folder.dat"));
    EXPECT_EQ(mFolder.files(), (std::vector<std::string>{"folder.dat.damaged", "list.dat.damaged",
                                                         "list.dat.damaged-2", "list.dat.damaged-3"}));
    EXPECT_EQ(mFolder.readBytes("list.dat.damaged"), "first");
    EXPECT_EQ(mFolder.readBytes("list.dat.damaged-3"), "third");
    EXPECT_TRUE(mLog.contains("list.dat could not be used; it is kept as list.dat.damaged-2", "WARNING:"));
}

// Only names the game's own writes make are swept; a player's backup of any name stays, and so
// does the older "<name>.dat.XXXXXX" form, which a player's own file can match.
TEST_F(SaveGameArchive, OnlyTheTemporaryFilesOfKilledWritesAreSwept)
{
    struct Case {
        const char* name;
        const char* savedName; // "" when the name is the player's, not a temporary file
    };
    // A temporary name has a leading dot, a fixed prefix, the saved name, a dash, six letters or
    // digits and the ending ".part". The last six cases each break one of these: no dot, five
    // characters, a dot for the dash, a dash among the six, something after the ending, and an
    // empty saved name.
    const std::vector<Case> cases = {
        {".tarnhex-unsaved-profile1.dat-aB3xY9.part", "profile1.dat"},
        {".tarnhex-unsaved-top.dat-000000.part", "top.dat"},
        {".tarnhex-unsaved-quest_levels_stats.bin-Zz9Zz9.part", "quest_levels_stats.bin"},
        {"profile2.dat.backup", ""},
        {"profiles.dat.my2024", ""},
        {"profile1.dat.aB3xY9", ""},
        {"notes.txt.abcdef", ""},
        {"profiles.dat.damaged", ""},
        {"profiles.dat.damaged-2", ""},
        {"tarnhex-unsaved-profile1.dat-aB3xY9.part", ""},
        {".tarnhex-unsaved-profile1.dat-aB3xY.part", ""},
        {".tarnhex-unsaved-profile1.dat.aB3xY9.part", ""},
        {".tarnhex-unsaved-profile1.dat-aB3x-9.part", ""},
        {".tarnhex-unsaved-profile1.dat-aB3xY9.part.old", ""},
        {".tarnhex-unsaved--aB3xY9.part", ""},
    };
    std::vector<std::string> left;
    int temporaries = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(savedNameOfTemporary(c.name), c.savedName) << c.name;
        mFolder.writeBytes(c.name, "bytes");
        // Sorts the cases into what must survive and what must go, which gives both expectations
        // below from the one table.
        if (*c.savedName == '\0')
            left.push_back(c.name);
        else
            ++temporaries;
    }
    // A folder is never removed, whatever its name.
    std::filesystem::create_directories(mFolder.path(".tarnhex-unsaved-x.dat-abcdef.part"));
    left.push_back(".tarnhex-unsaved-x.dat-abcdef.part");
    // The answer is the number of files removed, three here. The folder with a matching name is
    // neither removed nor counted.
    EXPECT_EQ(sweepInterruptedSaves(), temporaries);
    // The list is put in order before it is compared with the sorted names from the folder.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(mFolder.files(), left);
}

TEST_F(SaveGameArchive, NothingIsReadOrWrittenWithoutAPerUserFolder)
{
    const char* home = std::getenv("HOME");
    // Copied at once, because the pointer from getenv may no longer hold after the environment is
    // changed below.
    const std::string savedHome = home ? home : "";
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string scratch = mFolder.home() + "/cwd";
    std::filesystem::create_directories(scratch);
    // Works from an empty folder, so that a file written to a relative path for want of a better
    // place would land here and be found.
    ASSERT_EQ(chdir(scratch.c_str()), 0);
    // Both variables have to go: without XDG_DATA_HOME the data folder is by convention looked for
    // beneath HOME.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");

    AllKinds record = sampleRecord();
    SaveGameOutputSerializer out;
    // The results are gathered now and judged further down, after the environment and the working
    // folder have been put back for the tests that follow.
    const int written = writeRecord(out, record).save("homeless.dat");
    SaveGameInputSerializer in;
    testing::internal::CaptureStdout();
    const int read = in.load("homeless.dat");
    const std::string printed = testing::internal::GetCapturedStdout();
    const bool removed = removeSaveGameFile("homeless.dat");

    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    // Points back to the fixture's own folder, which the rest of this test and the fixture's
    // teardown expect.
    setenv("XDG_DATA_HOME", mFolder.home().c_str(), 1);
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(written, 1);
    // Reading answers as for a file that was not written yet, so the game can start. Unlike that
    // case it prints a message, with the bare name, as there is no folder to put before it.
    EXPECT_EQ(read, 2);
    EXPECT_EQ(printed, "[SAVEGAME ERROR] Failed to open file homeless.dat \n");
    EXPECT_FALSE(removed);
    EXPECT_TRUE(mLog.contains("No per-user data folder", "ERROR:"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "nothing lands in the working folder";
}

} // namespace
