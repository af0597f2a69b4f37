#pragma once
// The animated scene "loading_xml" that shows while a state switch loads; it is put in motion
// before it first shows (2 s of steps of 0.017 s), so it never starts from its first frame.
// A missing scene leaves nothing to update or draw. For now scenes cannot be loaded yet, so there
// is none.
// Thread: main thread.

class LoadingScene
{
public:
    LoadingScene() = default;
    ~LoadingScene();
    LoadingScene(const LoadingScene&) = delete;
    LoadingScene& operator=(const LoadingScene&) = delete;

    void create();
    void update(float dt);
    void draw();
};
