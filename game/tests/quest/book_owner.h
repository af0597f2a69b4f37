#pragma once
// The quest book's tests' own quest and quest mode: three chapters of 5, 3 and 2 levels, and an
// owner that writes down the levels the book starts and answers with the test's saved game.
#include "game/game_modes/quest/book_menu.h"
#include "game/states/shadow_effect.h"

#include <string>
#include <vector>

namespace book_test {

// The first chapter has two scenes (3 + 2 levels); its first three levels have the shipped notes.
inline constexpr const char* kConfig = R"(<QuestParts>
	<Part config="book_episode_a_xml">
		<LevelScene file="book_notes_1_1_xml"/><LevelScene file="book_notes_1_2_xml"/><LevelScene file="book_notes_1_3_xml"/>
	</Part>
	<Part config="book_episode_b_xml"/><Part config="book_episode_c_xml"/>
</QuestParts>)";
inline constexpr const char* kEpisodeA = R"(<Scene file="a1"><Trigger id="1" actionId="3"/></Scene><Scene file="a2"><Trigger id="2" actionId="2"/></Scene>)";
inline constexpr const char* kEpisodeB = R"(<Scene file="b"><Trigger id="1" actionId="3"/></Scene>)";
inline constexpr const char* kEpisodeC = R"(<Scene file="c"><Trigger id="1" actionId="2"/></Scene>)";

class Owner : public BookMenu::Owner
{
public:
    ShadowEffect* getBookShade() override { return &shade; }
    bool hasSavedProgress(int episode, int level) override { return episode == savedEpisode && level == savedLevel; }
    void startBookLevel(int episode, int level, bool continueSaved) override
    {
        started.push_back(std::to_string(episode) + "." + std::to_string(level) + (continueSaved ? " continued" : " anew"));
    }

    ShadowEffect shade;
    int savedEpisode = -1, savedLevel = -1;
    std::vector<std::string> started;
};

} // namespace book_test
