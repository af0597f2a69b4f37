#pragma once
// The end of a level whose goal is reached, as the modes with a finish sequence of their own play
// it: "level_finished_scene_xml" plays over the field from its start while the field fades out,
// and some seconds later the extension hides its interface. The mode keeps its own flags and time
// (they are its saved state) and adds its own steps on the frame the sequence starts.
// Threads: load on the mode's loading job, everything else on the main thread.
#include <memory>

namespace AE {
class ISceneNode;
}
class BasicGameFieldExtension;

class LevelFinishSequence
{
public:
    static constexpr const char* kSceneName = "level_finished_scene_xml";

    LevelFinishSequence();
    ~LevelFinishSequence();

    // The scene, stopped at its start; missing, the sequence runs without it.
    void load();
    void unload();
    // The scene back at its start, stopped.
    void rewind();
    // One frame while the goal is reached. Once `hideAfter` seconds have passed since the start the
    // owner's interface hides (interfaceHidden); the first frame (started false) plays the scene from
    // its start, fades the owner's field out and sets the time to 0. The time counts on and the
    // scene advances. True on the first frame, when the mode adds its own steps.
    bool advance(BasicGameFieldExtension& owner, float dt, float hideAfter, bool& interfaceHidden, bool& started,
                 float& time);
    // The scene alone (before the goal, or after the sequence).
    void update(float dt);
    void draw();

    AE::ISceneNode* getScene() const { return mScene.get(); }

private:
    std::unique_ptr<AE::ISceneNode> mScene;
};
