// The combo system's scenes and fire rush paths without art, for the field tests that play the
// combo indicator: its nodes and markers, the nine combo pop-ups and one path per fire stage.
#pragma once

#include <string>

namespace combotest {

inline std::string node(const std::string& name, const std::string& inner = "")
{
    return R"(<Object type="Node" name=")" + name +
           R"("><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)" + inner +
           "</Object>";
}

inline std::string marker(const std::string& name, const std::string& item, int to = 12)
{
    return "<marker><name>" + name + R"(</name><playList><item name=")" + item + R"(" from="0" to=")" +
           std::to_string(to) + R"("/></playList></marker>)";
}

inline const char* const kFrames = R"(<frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
<frame StartFrame="24"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames>)";

// The indicator's nodes without art; `leaveOut` names a node to drop.
inline std::string indicatorScene(const std::string& leaveOut = "")
{
    std::string fires, markers;
    for (const char* fire : {"s_nol_fire_anim_psd", "s_small_fire_anim_psd", "s_middle_fire_anim_psd", "s_big_fire_anim_psd"})
        fires += node(fire, kFrames);
    for (int i = 1; i <= 4; ++i)
        markers += marker("stage_" + std::to_string(i), i == 4 ? "s_big_fire_anim_psd" : "s_nol_fire_anim_psd") +
                   marker("jump" + std::to_string(i), "fire");
    markers += marker("idle", "fire");
    std::string scene = "<Scene>";
    if (leaveOut != "regular_progress")
        scene += node("regular_progress", std::string(kFrames) + "<markers>" + marker("progress", "regular_progress", 24) + "</markers>");
    std::string group = node("selection");
    if (leaveOut != "fire")
        group += node("fire", std::string(kFrames) + "<Childs>" + fires + "</Childs><markers>" + markers + "</markers>");
    scene += node("root_group", "<Childs>" + group + "</Childs>");
    return scene + "</Scene>";
}

inline std::string comboScenes()
{
    std::string scene = "<Scene>";
    for (int i = 1; i <= 9; ++i)
        scene += node("combo_" + std::to_string(i), "<Childs>" + node("pop", kFrames) + "</Childs>");
    return scene + "</Scene>";
}

// Each fire stage one path of two points on the 6 x 6 test field.
inline std::string rushConfig()
{
    std::string xml = R"(<root><pathVariations size="3">)";
    for (int stage = 0; stage < 3; ++stage)
    {
        const std::string name = "pathVariations_" + std::to_string(stage);
        xml += "<" + name + R"( size="1"><)" + name + R"(_0 size="2"><)" + name + R"(_0_0 v0="235" v1="325"/><)" + name +
               R"(_0_1 v0="505" v1="325"/></)" + name + "_0></" + name + ">";
    }
    return xml + "</pathVariations></root>";
}

} // namespace combotest
