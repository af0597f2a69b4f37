#pragma once
// The animated picture behind the main menu: three scene layers and, inside the middle one, the
// waving cloth meshes and swaying hair curls drawn between the middle layer's nodes by depth. It
// also moves the middle layer's camera between the main menu, the game-modes menu and the authors
// page.
//
// The owner loads it (on its loading thread), updates it with the frame time, draws the back
// layer, calls render, draws the front layer (renderFrontLayer), and calls activate each time its
// menu shows.
// Ownership: the scene owns the three roots, the meshes and their sprites.
// Threads: load on the owner's loading job; everything else on the main thread.
// Errors: a missing configuration document, a missing "Config", "curls" or "cloth" element, or a
// mesh count of 0 is a fatal engine error (source "main_menu_scene"). A scene file that does not
// load leaves its layer out.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/main_menu/scene/cloth_mesh.h"
#include "game/main_menu/scene/hair_mesh.h"
#include "render/kept_drawing.h"
#include "render/kept_overlay.h"

namespace AE {
class ISceneNode;
}
namespace VX {
class RenderData;
}

class MainMenuScene {
public:
    MainMenuScene() = default;
    ~MainMenuScene();
    MainMenuScene(const MainMenuScene&) = delete;
    MainMenuScene& operator=(const MainMenuScene&) = delete;

    void load();
    // Drops layers and meshes (with their sprites) and the kept vignette's picture; the
    // activated-before flag stays.
    void clear();
    void update(float dt);
    // The middle layer with the meshes between its nodes, seen through its active camera.
    void render();
    void activate();

    void showGameModesMenu();
    void showMainMenu();
    void showAuthors();
    void hideAuthors();

    // The back layer: its backdrop (depth kBackdropDepth and beyond) is still while the light spots
    // in front of it move, so the backdrop alone is kept as a picture and copied while it holds.
    void renderBackLayer();
    static constexpr float kBackdropDepth = 10.0f;
    // The last renderBackLayer copied the kept backdrop instead of drawing it.
    bool backdropCopied() const { return mBackdrop.copiedLast(); }

    // The front layer: its vignette (depth kVignetteDepth and beyond) is one still sprite over the
    // moving hall, so what it blends is kept as a picture and laid over the hall while it holds;
    // the sparks in front of it are drawn.
    void renderFrontLayer();
    static constexpr float kVignetteDepth = 1.0f;
    // The last renderFrontLayer laid the kept vignette instead of drawing it.
    bool vignetteLaid() const { return mVignette.laidLast(); }

    AE::ISceneNode* getFrontLayer() const { return mFront.get(); }
    AE::ISceneNode* getMiddleLayer() const { return mMiddle.get(); }
    AE::ISceneNode* getBackLayer() const { return mBack.get(); }
    // Slots the configuration's count asked for; entries it did not hold stay null.
    const std::vector<std::unique_ptr<HairMesh>>& getCurls() const { return mCurls; }
    const std::vector<std::unique_ptr<ClothMesh>>& getCloths() const { return mCloths; }
    float getHairDepthSplit() const { return mRange0; }

private:
    void loadHair();
    void loadCloth();
    void moveCamera(const char* marker);
    void drawCloth(uint32_t index);

    std::unique_ptr<AE::ISceneNode> mFront;
    std::unique_ptr<AE::ISceneNode> mMiddle;
    std::unique_ptr<AE::ISceneNode> mBack;
    VX::KeptDrawing mBackdrop;
    VX::KeptOverlay mVignette;
    std::vector<std::unique_ptr<HairMesh>> mCurls;
    std::vector<std::unique_ptr<ClothMesh>> mCloths;
    float mRange0 = 0.0f;
    bool mActivatedBefore = false;
};
