/*
 * Checks how tracks load their keys from XML. loadFrames parses a document, points an
 * XmlDataReader at one frame node after another and lets the track look up the element that bears
 * its own name. Tests then compare mKeys, or the fatal report when a value is missing.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "animation_test_helpers.h"
#include "core/xml_data_reader.h"
#include "render/animation.h"

namespace {

using VX::Animation;
using VX::Color;
using VX::Rect;
using Vec = VX::Vector2<float>;

// Loads one key per frame node ("f0", "f1", ...) of the document into every track, as a caller
// that keeps its frames in XML does.
void loadFrames(Animation::IContainer& track, const char* xml, int frames) {
    pugi::xml_document doc;
    // A failed ASSERT returns from this helper only, so the calling test goes on and its key
    // checks fail as well.
    ASSERT_TRUE(doc.load_string(xml));
    VX::XmlDataReader reader;
    for (int i = 0; i < frames; ++i) {
        // Nodes are visited in frame order because each load appends at most one key, so a key's
        // index is its frame number.
        reader.setCurrentNode(doc.child("root").child(("f" + std::to_string(i)).c_str()));
        track.loadKeyFromXml(reader);
    }
}

TEST(AnimationXml, ReadsOneKeyPerFrameNodeInTheReadersForms) {
    const char* xml = R"(<root>
        <f0><pos v0="1" v1="2"/><angle v="30"/><color r="255" g="128" b="0" a="255"/><SrcRect0 v0="0" v1="32" v2="16" v3="64"/></f0>
        <f1><pos v0="3" v1="4"/><angle v="-90"/><color r="1" g="2" b="3" a="4"/><SrcRect0 v0="16" v1="0" v2="32" v3="32"/></f1>
    </root>)";
    Animation::Container<Vec> pos("pos");
    Animation::Container<float> angle("angle");
    Animation::Container<Color> color("color");
    Animation::Container<Rect> rect("SrcRect0");
    loadFrames(pos, xml, 2);
    loadFrames(angle, xml, 2);
    loadFrames(color, xml, 2);
    // The XML gives left, top, right, bottom: v0..v3 = 0, 32, 16, 64 becomes {32, 0, 64, 16} in
    // storage order.
    loadFrames(rect, xml, 2);
    EXPECT_EQ(pos.mKeys, (std::vector<Vec>{{1, 2}, {3, 4}}));
    EXPECT_EQ(angle.mKeys, (std::vector<float>{30, -90}));
    EXPECT_EQ(color.mKeys,
              (std::vector<Color>{Color::fromBytes(255, 128, 0, 255), Color::fromBytes(1, 2, 3, 4)}));
    // Rectangles are stored top, left, bottom, right.
    EXPECT_EQ(rect.mKeys, (std::vector<Rect>{{32, 0, 64, 16}, {0, 16, 32, 32}}));
}

TEST(AnimationXml, MissingValuesFollowTheLoadingRule) {
    const char* firstMissing = "<root><f0/><f1><angle v='5'/></f1></root>";
    Animation::Container<float> quiet("angle");
    // Frame 0 has no angle, which turns the track off, so the 5 in frame 1 is not stored.
    loadFrames(quiet, firstMissing, 2);
    EXPECT_FALSE(quiet.mEnabled);
    EXPECT_TRUE(quiet.mKeys.empty());

    VX::test::ScopedFatalCapture fatal;
    // Frame 0 holds only r, yet counts as a value. Otherwise the track would have been turned off
    // quietly and frame 1 could raise no error.
    Animation::Container<Color> later("color");
    const std::string report = fatalReportOf(
        [&] { loadFrames(later, "<root><f0><color r='1'/></f0><f1/></root>", 2); });
    EXPECT_TRUE(reportHasDescription(report, "Failed to load animation parameter color")) << report;
}

} // namespace
