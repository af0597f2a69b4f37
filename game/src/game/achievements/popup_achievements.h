#pragma once
// The pop-up that announces every new achievement level, one at a time: a level rise appends its
// record to the queue, and each entry waits until the one before it has played its 4 seconds.
// The pop-up is the scene "popup_achievement_ui_scene_xml": under "/root_group" the badge
// "achiev_img", the title "brief_text", the texts "desc_text" and "desc2_text" and the borders
// "borders/border_0".."border_4" (a node that is missing is skipped).
//
// Created by the application's create step right after the achievements, deleted by its destroy
// step; the state manager updates it every frame and the frame render draws it on top of
// everything. The badge's sprite is made when its entry is shown and given back when the queue has
// played out. Errors: without its scene ("ERROR: Can't load popup_achievement_ui_scene!") it shows
// nothing and keeps its queue. Thread: main thread.
#include "core/singleton.h"

#include <array>
#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
class TextSceneNode;
}
class Achievement;

class PopupAchievements : public VX::Singleton<PopupAchievements>
{
public:
    struct Entry {
        Achievement* achievement = nullptr;
        float unused = 0.0f; // always 0, never read
    };

    // Loads the pop-up scene, stopped and rewound.
    PopupAchievements();
    // Over a scene tree built by the caller (owned from now on; may be null).
    explicit PopupAchievements(AE::ISceneNode* scene);
    ~PopupAchievements() override;

    // Queues a level rise of the record.
    void addAchievement(Achievement& achievement) { mQueue.push_back(Entry{&achievement, 0.0f}); }
    const std::vector<Entry>& getQueue() const { return mQueue; }

    // Plays the scene; after 4 seconds it stops, and the next entry, when there is one, is shown.
    void update(float dt);
    // The scene while it plays; nothing otherwise.
    void draw();
    AE::ISceneNode* getScene() const { return mScene.get(); }

private:
    void findNodes();
    void show(const Achievement& achievement);
    // Gives the badge's sprite back once the last entry has played, so the badges' texture is
    // held only while a pop-up shows.
    void releaseBadge();

    std::vector<Entry> mQueue;
    std::unique_ptr<AE::ISceneNode> mScene;
    AE::ISceneNode* mImage = nullptr;
    AE::TextSceneNode* mTitle = nullptr;
    AE::TextSceneNode* mProgressText = nullptr;
    AE::TextSceneNode* mSecondText = nullptr;
    std::array<AE::ISceneNode*, 5> mBorders{};
    bool mBadgeHeld = false; // the image node holds a badge sprite of ours
};
