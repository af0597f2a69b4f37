#pragma once
// The scene node that shows one text with a UI bitmap font: a literal text or a localization key,
// laid out in a text area (alignment, word wrap, spacing coefficients), optionally clipped, limited to
// a number of characters (an animated limit reveals the text character by character), masked by the
// stencil of sprite ancestors or drawn into the distortion map. Its layout values come from the node,
// its key frames or, with a preset in use, from a table of "font_presets_lua".
//
// Ownership: the node holds one reference of its font (VX::UIFontManager) until its destructor.
// Threads: main thread (a loading job builds its tree alone).
// Errors: a font name the package "default" does not list leaves the font as it was (a node without
// font draws nothing); a missing preset falls back to the node's own values; a missing key shows
// "!ERROR!".
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_data.h"
#include "core/string_utils.h"

#include <cstdint>
#include <string>

namespace VX {
class UIFont;
}

namespace AE {

class TextFrameData : public IFrameData {
public:
    void capture(ISceneNode& node, int frame, bool world) override;

    VX::Vector2<float> textArea;
    VX::Vector2<float> clipLT;
    VX::Vector2<float> clipRB;
    float xcoeff = 0.0f;
    float ycoeff = 0.0f;
    std::int32_t halign = 0;
    std::int32_t valign = 0;
    std::int32_t maxChar = 0;
};

class TextSceneNodeData : public ISceneNodeData {
public:
    VX::Vector2<float> textArea;
    VX::Vector2<float> clipLT;
    VX::Vector2<float> clipRB;
    bool wordWrap = false;
    bool clipping = false;
    bool pixelPrec = false;
    bool localeEnable = false;
    float xcoeff = 0.0f;
    float ycoeff = 0.0f;
    std::int32_t valign = 0;
    std::int32_t halign = 0;
    std::int32_t maxChar = 0;
    bool usePreset = false;
    bool distortion = false;
    VX::WString text;
    std::string presetName;
};

class TextSceneNode : public ISceneNode {
public:
    TextSceneNode(const std::string& fontName, const VX::WString& text);
    TextSceneNode(const TextSceneNode& source, ISceneNode* parent);
    ~TextSceneNode() override;

    int getType() const override;
    bool hitTest(float x, float y) override;
    // The text area, or 64 x 64 when it is 0 x 0.
    VX::Vector2<float> getSize() const override;
    void setSize(const VX::Vector2<float>& size) override;
    void setKeyFrame(int frame) override;
    void setKeyFrameData(int frame, const IFrameData& data) override;
    ISceneNode* clone(ISceneNode* parent) const override;
    IFrameData* createFrameData(int frame, bool world) override;
    void applyNodeData(const ISceneNodeData& data) override;
    ISceneNodeData* createNodeData(bool world) const override;
    void fillNodeData(ISceneNodeData* data, bool world) const override;
    void save(IBinaryStream& stream, bool world) const override;
    void load(IBinaryStream& stream) override;
    void draw() override;

    // Narrow text as UTF-8 (callers pass ASCII); the localized text is looked up again at the next draw.
    void setText(const std::string& text);
    void setWideText(const VX::WString& text);
    // The font of that name when the package "default" lists it; otherwise nothing changes.
    void setFont(const std::string& name);
    // With a preset the layout values come from the preset table and key frames no longer change them.
    void setUsePreset(bool usePreset);

    const VX::WString& getText() const { return mText; }
    const VX::WString& getShownText() const { return mShownText; }
    bool isTextChanged() const { return mTextChanged; }
    VX::UIFont* getFont() const { return mFont; }
    const std::string& getPresetName() const { return mPresetName; }
    void setPresetName(const std::string& name) { mPresetName = name; }
    bool getUsePreset() const { return mUsePreset; }
    bool getWordWrap() const { return mWordWrap; }
    void setWordWrap(bool on) { mWordWrap = on; }
    bool getClipping() const { return mClipping; }
    void setClipping(bool on) { mClipping = on; }
    float getXCoeff() const { return mXCoeff; }
    void setXCoeff(float value) { mXCoeff = value; }
    float getYCoeff() const { return mYCoeff; }
    void setYCoeff(float value) { mYCoeff = value; }
    std::int32_t getHAlign() const { return mHAlign; }
    void setHAlign(std::int32_t value) { mHAlign = value; }
    std::int32_t getVAlign() const { return mVAlign; }
    void setVAlign(std::int32_t value) { mVAlign = value; }
    const VX::Vector2<float>& getClipLT() const { return mClipLT; }
    void setClipLT(const VX::Vector2<float>& corner) { mClipLT = corner; }
    const VX::Vector2<float>& getClipRB() const { return mClipRB; }
    void setClipRB(const VX::Vector2<float>& corner) { mClipRB = corner; }
    bool getPixelPrec() const { return mPixelPrec; }
    void setPixelPrec(bool on) { mPixelPrec = on; }
    std::int32_t getMaxChar() const { return mMaxChar; }
    void setMaxChar(std::int32_t value) { mMaxChar = value; }
    bool getLocaleEnable() const { return mLocaleEnable; }
    void setLocaleEnable(bool on) { mLocaleEnable = on; }
    bool getStencil() const { return mStencil; }
    void setStencil(bool on) { mStencil = on; }
    bool getDistortion() const { return mDistortion; }
    void setDistortion(bool on) { mDistortion = on; }

private:
    TextFrameData currentTextValues() const;
    void writeTextKeys(int k, const TextFrameData& values);
    void bindTextParameters();
    void unbindTextParameters();
    void releaseFont();

    VX::WString mText;
    VX::WString mShownText;
    bool mTextChanged = true;
    VX::Vector2<float> mTextArea;
    VX::UIFont* mFont = nullptr;
    std::string mPresetName;
    bool mWordWrap = false;
    bool mClipping = false;
    float mXCoeff = 0.0f;
    float mYCoeff = 0.0f;
    std::int32_t mVAlign = 0;
    std::int32_t mHAlign = 0;
    VX::Vector2<float> mClipLT;
    VX::Vector2<float> mClipRB;
    bool mPixelPrec = true;
    std::int32_t mMaxChar = -1;
    bool mLocaleEnable = false;
    bool mUsePreset = false;
    bool mStencil = false;
    bool mDistortion = false;
};

} // namespace AE
