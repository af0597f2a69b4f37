#pragma once
// The scene node that shows one sprite: a whole texture, or a sprite of a sprite sheet cut to one of
// its frame rectangles. Its blend mode, frame index, texture offset and frame-animation flag are
// key-framed like the transform. A sprite node may write a stencil mask for its masked descendants
// (stencil mode 1), be masked by its nearest sprite-node ancestor (2), or draw into the distortion map.
//
// Ownership: the node owns its sprite through VX::SpriteManager<VX::Sprite> and its frame animation.
// Threads: main thread (a loading job builds its tree alone); the remembered stencil mask is
// process-wide drawing state.
// Errors: a node without a sprite draws and hit-tests as an empty node; a missing texture in
// setTexture and the description readers' errors are fatal engine errors.
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_data.h"
#include "core/rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX {
class Animation;
class Sprite;
class XmlDataReader;
}
class LuaScript;

namespace AE {

class SpriteFrameData : public IFrameData {
public:
    void capture(ISceneNode& node, int frame, bool world) override;

    std::int32_t blendMode = 0;
    std::int32_t frameIndex = 0;
    bool animFrameIndex = false;
    VX::Vector2<float> texPos;
};

class SpriteSceneNodeData : public ISceneNodeData {
public:
    std::int32_t blendMode = 0;
    std::int32_t frameIndex = 0;
    VX::Vector2<float> texPos;
    VX::Rect srcRect;
    VX::Rect shownRect;
    std::int32_t frameCount = 0;
    bool distortion = false;
    std::int32_t stencilMode = 0;
    std::vector<VX::Rect> frames;
};

class SpriteSceneNode : public ISceneNode {
public:
    enum StencilMode { kNoStencil = 0, kMask = 1, kMasked = 2 };
    // The frames of a sprite's animation part to load: first, last (0: the last one) and step.
    struct FrameRange {
        int first = 0;
        int last = 0;
        int step = 1;
    };

    // An empty sprite without texture.
    SpriteSceneNode();
    // The sprite is made again from the source's file and table names; frame rectangles are copied.
    SpriteSceneNode(const SpriteSceneNode& source, ISceneNode* parent);
    ~SpriteSceneNode() override;

    int getType() const override;
    // Frame rectangle by frame index, texture offset and blend mode into the sprite.
    void updateDerived(float dt) override;
    VX::Vector2<float> getWorldPosition() const override;
    // The sprite's quad through the world matrix (edges included), else the children.
    bool hitTest(float x, float y) override;
    VX::Vector2<float> getSize() const override;
    void setSize(const VX::Vector2<float>& size) override;
    void setKeyFrame(int frame) override;
    void setKeyFrameData(int frame, const IFrameData& data) override;
    ISceneNode* clone(ISceneNode* parent) const override;
    void copyKeyFrame(int from, int to) override;
    void insertKeyFrame(int frame) override;
    IFrameData* createFrameData(int frame, bool world) override;
    void applyNodeData(const ISceneNodeData& data) override;
    ISceneNodeData* createNodeData(bool world) const override;
    void fillNodeData(ISceneNodeData* data, bool world) const override;
    void save(IBinaryStream& stream, bool world) const override;
    void load(IBinaryStream& stream) override;
    void draw() override;

    // All values of one key frame, added when missing.
    virtual void writeKeyFrameValues(float posX, float posY, float posZ, float rotation, float scaleX, float scaleY,
                                     VX::Color color, std::int32_t blendMode, float pivotX, float pivotY,
                                     std::int32_t frameIndex, float texX, float texY, const VX::Matrix3& shear,
                                     bool animFrameIndex, int frame);

    // Replaces the sprite (released to the sprite manager); may be null. The frame rectangles stay.
    void setSprite(VX::Sprite* sprite);
    // The whole texture `name` of the package "default" (missing: fatal "Failed to load texture").
    void setTexture(const std::string& name);
    // The sprite `table` of the sheet `file`: the XML sheet from scene format 1 on (the Lua one when
    // the XML sheet lacks it), else the Lua sheet. The node stays without a sprite when none is found.
    static void setSpriteFromTable(const std::string& table, const std::string& file, SpriteSceneNode* node);
    // Appends the frame rectangles of the sprite's animation part in the node's sheet.
    static void loadFrames(SpriteSceneNode* node, const std::string& table, FrameRange range);
    static void loadFramesFromXml(SpriteSceneNode* node, VX::XmlDataReader& reader, const std::string& table,
                                  FrameRange range);
    static void loadFramesFromLua(SpriteSceneNode* node, LuaScript& script, const std::string& table,
                                  FrameRange range);
    // Writes the mask node's sprite into the stencil (only for stencil mode 1).
    static void drawStencilMask(SpriteSceneNode* mask);
    // The scene drawing forgets the mask it drew last at the start of every scene.
    static void forgetStencilMask();
    // For text and particle nodes drawn masked: a cleared stencil holding the masks of every sprite
    // ancestor (those in mask mode), and the test switched on; the end clears it again.
    static void beginAncestorMasks(ISceneNode& node);
    static void endAncestorMasks();

    VX::Sprite* getSprite() const { return mSprite; }
    std::int32_t getBlendMode() const { return mBlendMode; }
    void setBlendMode(std::int32_t mode) { mBlendMode = mode; }
    std::int32_t getStencilMode() const { return mStencilMode; }
    void setStencilMode(std::int32_t mode) { mStencilMode = mode; }
    bool getDistortion() const { return mDistortion; }
    void setDistortion(bool distortion) { mDistortion = distortion; }
    std::int32_t getFrameIndex() const { return mFrameIndex; }
    void setFrameIndex(std::int32_t index) { mFrameIndex = index; }
    bool getAnimFrameIndex() const { return mAnimFrameIndex; }
    void setAnimFrameIndex(bool on) { mAnimFrameIndex = on; }
    const VX::Vector2<float>& getTexPos() const { return mTexPos; }
    void setTexPos(const VX::Vector2<float>& pos) { mTexPos = pos; }
    const VX::Rect& getSrcRect() const { return mSrcRect; }
    const VX::Rect& getShownRect() const { return mShownRect; }
    const std::vector<std::int32_t>& getFrameList() const { return mFrameList; }
    std::size_t getFrameCount() const;
    VX::Rect getFrameRect(std::size_t index) const;
    // Appends a frame rectangle with its number in the sprite description.
    void addFrameRect(const VX::Rect& rect, std::int32_t number);

private:
    // Frames first..last by step of the rectangles, appended; srcRect takes the first.
    static void appendFrames(SpriteSceneNode* node, const std::vector<VX::Rect>& rects, FrameRange range);
    void bindSpriteParameters(bool frameIndexInterpolates);
    void makeFrameAnimation();
    // Sprite made from the file and table names, as a copy or a loaded stream needs it.
    void remakeSprite();
    void takeFirstRect();

    VX::Sprite* mSprite = nullptr;
    std::int32_t mBlendMode = 0;
    bool mDistortion = false;
    std::unique_ptr<VX::Animation> mFrameAnimation;
    std::int32_t mFrameIndex = 0;
    VX::Vector2<float> mTexPos;
    VX::Rect mSrcRect;
    VX::Rect mShownRect;
    std::vector<std::int32_t> mFrameList;
    bool mAnimFrameIndex = false;
    bool* mFrameIndexInterpolation = nullptr;
    std::int32_t mStencilMode = 0;
};

} // namespace AE
