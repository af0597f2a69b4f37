// Text scene nodes: texts and localized keys drawn with a UI font, presets, key frames, copies and
// the stream.
#include "animationeditor/text_scene_node.h"

#include "animationeditor/binary_stream.h"
#include "animationeditor/sprite_scene_node.h"
#include "core/file_system.h"
#include "core/lua_script.h"
#include "render/render_system.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "text/ui_font_manager.h"

#include <memory>

namespace AE {

namespace {

// Script with a table for each preset. setUsePreset loads it from the font manager's package and
// opens the table that mPresetName names.
const char kPresetScript[] = "font_presets_lua";

// Null while no font manager exists, so the callers test the result before they use it.
VX::UIFontManager* fonts() { return VX::UIFontManager::getSingletonPtr(); }

} // namespace

TextSceneNode::TextSceneNode(const std::string& fontName, const VX::WString& text) : mText(text)
{
    setUsePreset(false);
    setFont(fontName);
}

// Copies the values but not mFont: two nodes sharing one reference would both release it. setFont
// takes a reference for the copy instead. The shown text is not copied either; mTextChanged starts
// true, so a localized copy looks its key up at its first draw.
TextSceneNode::TextSceneNode(const TextSceneNode& source, ISceneNode* parent)
    : ISceneNode(source, parent),
      mText(source.mText),
      mTextArea(source.mTextArea),
      mPresetName(source.mPresetName),
      mWordWrap(source.mWordWrap),
      mClipping(source.mClipping),
      mXCoeff(source.mXCoeff),
      mYCoeff(source.mYCoeff),
      mVAlign(source.mVAlign),
      mHAlign(source.mHAlign),
      mClipLT(source.mClipLT),
      mClipRB(source.mClipRB),
      mPixelPrec(source.mPixelPrec),
      mMaxChar(source.mMaxChar),
      mLocaleEnable(source.mLocaleEnable),
      mStencil(source.mStencil),
      mDistortion(source.mDistortion)
{
    // Binds the copy's own fields to its animation. The preset comes last, after the font, because
    // its table may name another font; if the preset cannot be opened, the copy stays on the
    // values taken from the source.
    setUsePreset(false);
    setFont(source.mFileName);
    if (source.mUsePreset)
        setUsePreset(true);
}

TextSceneNode::~TextSceneNode() { releaseFont(); }

// Gives back the node's one reference and forgets the pointer, so a second call does nothing.
// Without a manager only the pointer is cleared.
void TextSceneNode::releaseFont()
{
    if (mFont)
        if (VX::UIFontManager* manager = fonts())
            manager->releaseFont(mFont);
    mFont = nullptr;
}

int TextSceneNode::getType() const { return kText; }

ISceneNode* TextSceneNode::clone(ISceneNode* parent) const { return new TextSceneNode(*this, parent); }

// Text is not picked by position: every point misses.
bool TextSceneNode::hitTest(float, float) { return false; }

VX::Vector2<float> TextSceneNode::getSize() const
{
    // Both sides must be exactly zero for the default; 0 x 20 is returned as it stands. The stored
    // area is not changed, so draw still hands 0 x 0 to the font.
    return mTextArea.x == 0.0f && mTextArea.y == 0.0f ? VX::Vector2<float>(64.0f, 64.0f) : mTextArea;
}

void TextSceneNode::setSize(const VX::Vector2<float>& size) { mTextArea = size; }

void TextSceneNode::setText(const std::string& text) { setWideText(VX::toWide(text)); }

void TextSceneNode::setWideText(const VX::WString& text)
{
    mText = text;
    // Marks the cached localized text as stale. draw clears the flag only while localization is
    // on, so a text set while it is off is still looked up once it is switched on.
    mTextChanged = true;
}

void TextSceneNode::setFont(const std::string& name)
{
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    VX::UIFontManager* manager = fonts();
    // The checks come before any change, so a refused name leaves both the font and mFileName as
    // they were.
    if (name.empty() || !files || !manager || !files->hasFile("default", name))
        return;
    // The new reference is taken before the old one is given back. Setting the same font again
    // therefore does not drop this node's reference in between, which could free the font just to
    // load it anew.
    VX::UIFont* font = manager->getFont(name);
    releaseFont();
    mFont = font;
    mFileName = name;
}

// Ties the layout fields to the animation's parameters by name and address. The names and value
// types here must agree with unbindTextParameters, writeTextKeys and TextFrameData::capture; a new
// animated field needs a line in each of them, and in currentTextValues.
void TextSceneNode::bindTextParameters()
{
    // Taken off first, so that a second binding does not write the fields twice.
    unbindTextParameters();
    SceneNodeAnimation& a = *mAnimation;
    a.bindParameter<VX::Vector2<float>>("textArea", &mTextArea);
    a.bindParameter("maxChar", &mMaxChar, true);
    a.bindParameter<float>("xcoeff", &mXCoeff);
    a.bindParameter<float>("ycoeff", &mYCoeff);
    a.bindParameter("halign", &mHAlign, false);
    a.bindParameter("valign", &mVAlign, false);
    a.bindParameter<VX::Vector2<float>>("clipLT", &mClipLT);
    a.bindParameter<VX::Vector2<float>>("clipRB", &mClipRB);
}

void TextSceneNode::unbindTextParameters()
{
    SceneNodeAnimation& a = *mAnimation;
    a.unbindParameter<VX::Vector2<float>>("textArea", &mTextArea);
    a.unbindParameter<std::int32_t>("maxChar", &mMaxChar);
    a.unbindParameter<float>("xcoeff", &mXCoeff);
    a.unbindParameter<float>("ycoeff", &mYCoeff);
    a.unbindParameter<std::int32_t>("halign", &mHAlign);
    a.unbindParameter<std::int32_t>("valign", &mVAlign);
    a.unbindParameter<VX::Vector2<float>>("clipLT", &mClipLT);
    a.unbindParameter<VX::Vector2<float>>("clipRB", &mClipRB);
}

// Switches between the node's own animated values and a preset. The table is read once, at this
// call: after setPresetName the new preset takes effect only when this is called again with true.
void TextSceneNode::setUsePreset(bool usePreset)
{
    mUsePreset = usePreset;
    if (!usePreset) {
        bindTextParameters();
        return;
    }
    // Unbound before the table is read, so that key frames do not overwrite the preset's values
    // afterwards.
    unbindTextParameters();
    VX::UIFontManager* manager = fonts();
    LuaScript script;
    // The tests run in this order because each needs the one before it: the manager names the
    // package, and the table is opened in the loaded script. On failure the nested call binds the
    // fields again and leaves mUsePreset false, so getUsePreset and save then report a node
    // without preset.
    if (!manager || !script.loadScript(kPresetScript, manager->getFontPackage()) || !script.openTable(mPresetName)) {
        setUsePreset(false);
        return;
    }
    // Each field is assigned only when its entry was read. A table holding just "halign" changes
    // the alignment and leaves the spacing, wrap, colour and font as they are.
    std::int32_t number = 0;
    if (script.getInt("halign", &number))
        mHAlign = number;
    if (script.getInt("valign", &number))
        mVAlign = number;
    float value = 0.0f;
    if (script.getFloat("xcoeff", &value))
        mXCoeff = value;
    if (script.getFloat("ycoeff", &value))
        mYCoeff = value;
    bool flag = false;
    if (script.getBool("wordWrap", &flag))
        mWordWrap = flag;
    VX::Color color;
    if (script.getColor("color", &color))
        mColor = color;
    std::string font;
    // Goes through setFont, so mFileName follows the preset's font, and a name the package does
    // not list keeps the current one.
    if (script.getString("font", &font))
        setFont(font);
    script.closeTable();
}

void TextSceneNode::draw()
{
    // Leaves before any render state is touched, so there is nothing to close on this path.
    if (!mFont || !mEnabled || mText.empty())
        return;
    applyCameraView();
    // The colour is a field of the font and not an argument of the drawing call, so it has to be
    // set before each text is drawn.
    mFont->mColor = mWorldColor;
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    // The masks and the distortion pass are opened just for this text. Each is closed below under
    // the same flag; a return added in between would leave them open for whatever is drawn next.
    if (mStencil)
        SpriteSceneNode::beginAncestorMasks(*this);
    if (mDistortion)
        render->beginDistortion();
    // The clip corners are offsets from the node's world position and are not rotated or scaled
    // with it. At position (100, 50), corners (-10, -5) and (40, 20) give the rectangle (90, 45)
    // to (140, 70).
    const float x = mWorldMatrix.m20, y = mWorldMatrix.m21;
    const VX::Rect clip(x + mClipLT.x, y + mClipLT.y, x + mClipRB.x, y + mClipRB.y);
    // With localization on, mText holds the key. The lookup runs once per changed text and its
    // result is kept in mShownText, not repeated every frame.
    if (mLocaleEnable && mTextChanged) {
        mShownText = VX::localizedText(VX::toNarrow(mText));
        mTextChanged = false;
    }
    mFont->drawTextTransformed(mTextArea, mWorldMatrix, mLocaleEnable ? mShownText : mText, mWordWrap, mHAlign,
                               mVAlign, mXCoeff, mYCoeff, mClipping, clip, mPixelPrec, mMaxChar);
    if (mStencil)
        SpriteSceneNode::endAncestorMasks();
    if (mDistortion)
        render->endDistortion();
}

// ---- Key frames

TextFrameData TextSceneNode::currentTextValues() const
{
    // Takes the live fields, which may differ from what any key holds; TextFrameData::capture
    // reads the keys instead.
    TextFrameData values;
    values.textArea = mTextArea;
    values.maxChar = mMaxChar;
    values.xcoeff = mXCoeff;
    values.ycoeff = mYCoeff;
    values.halign = mHAlign;
    values.valign = mVAlign;
    values.clipLT = mClipLT;
    values.clipRB = mClipRB;
    return values;
}

// k is the index of an existing key, as findKeyFrame gives it, not a frame number. The values are
// written straight into the animation's storage through the returned references.
void TextSceneNode::writeTextKeys(int k, const TextFrameData& v)
{
    SceneNodeAnimation& a = *mAnimation;
    a.getKeyValue<VX::Vector2<float>>("textArea", k) = v.textArea;
    a.getKeyValue<std::int32_t>("maxChar", k) = v.maxChar;
    a.getKeyValue<float>("xcoeff", k) = v.xcoeff;
    a.getKeyValue<float>("ycoeff", k) = v.ycoeff;
    a.getKeyValue<std::int32_t>("halign", k) = v.halign;
    a.getKeyValue<std::int32_t>("valign", k) = v.valign;
    a.getKeyValue<VX::Vector2<float>>("clipLT", k) = v.clipLT;
    a.getKeyValue<VX::Vector2<float>>("clipRB", k) = v.clipRB;
}

void TextSceneNode::setKeyFrame(int frame)
{
    // The base call comes first because it may change the key list; an index looked up before it
    // could point to another key. The frame must not be negative, since -1 would be searched as
    // 4294967295.
    ISceneNode::setKeyFrame(frame);
    writeTextKeys(mAnimation->findKeyFrame(std::uint32_t(frame)), currentTextValues());
}

void TextSceneNode::setKeyFrameData(int frame, const IFrameData& data)
{
    ISceneNode::setKeyFrameData(frame, data);
    // The text values are written by the same writeTextKeys as in setKeyFrame, so both ways of
    // setting a key fill the same parameters.
    storeKindValues(*this, frame, data, currentTextValues(), [this](int k, const TextFrameData& v) { writeTextKeys(k, v); });
}

IFrameData* TextSceneNode::createFrameData(int frame, bool world)
{
    return makeFrameData<TextFrameData>(*this, frame, world);
}

void TextFrameData::capture(ISceneNode& node, int frame, bool world)
{
    // Reads what is stored in the key at this frame, not the node's current fields, so edits that
    // were not yet keyed do not appear in the data.
    IFrameData::capture(node, frame, world);
    SceneNodeAnimation& a = node.getAnimation();
    const int k = a.findKeyFrame(std::uint32_t(frame));
    textArea = a.getKeyValue<VX::Vector2<float>>("textArea", k);
    maxChar = a.getKeyValue<std::int32_t>("maxChar", k);
    xcoeff = a.getKeyValue<float>("xcoeff", k);
    ycoeff = a.getKeyValue<float>("ycoeff", k);
    halign = a.getKeyValue<std::int32_t>("halign", k);
    valign = a.getKeyValue<std::int32_t>("valign", k);
    clipLT = a.getKeyValue<VX::Vector2<float>>("clipLT", k);
    clipRB = a.getKeyValue<VX::Vector2<float>>("clipRB", k);
}

// ---- Snapshots

ISceneNodeData* TextSceneNode::createNodeData(bool world) const
{
    return makeNodeData<TextSceneNodeData>(*this, world);
}

void TextSceneNode::fillNodeData(ISceneNodeData* data, bool world) const
{
    ISceneNode::fillNodeData(data, world);
    // Data of another node kind receives the common part only; the text fields are skipped without
    // an error.
    auto* text = dynamic_cast<TextSceneNodeData*>(data);
    if (!text)
        return;
    text->textArea = mTextArea;
    text->clipLT = mClipLT;
    text->clipRB = mClipRB;
    text->wordWrap = mWordWrap;
    text->clipping = mClipping;
    text->pixelPrec = mPixelPrec;
    text->localeEnable = mLocaleEnable;
    text->xcoeff = mXCoeff;
    text->ycoeff = mYCoeff;
    text->valign = mVAlign;
    text->halign = mHAlign;
    text->maxChar = mMaxChar;
    text->usePreset = mUsePreset;
    text->distortion = mDistortion;
    text->text = mText;
    text->presetName = mPresetName;
}

void TextSceneNode::applyNodeData(const ISceneNodeData& data)
{
    ISceneNode::applyNodeData(data);
    const auto* text = dynamic_cast<const TextSceneNodeData*>(&data);
    if (!text)
        return;
    mTextArea = text->textArea;
    mWordWrap = text->wordWrap;
    mClipping = text->clipping;
    mXCoeff = text->xcoeff;
    mYCoeff = text->ycoeff;
    mVAlign = text->valign;
    mHAlign = text->halign;
    mClipLT = text->clipLT;
    mClipRB = text->clipRB;
    mPixelPrec = text->pixelPrec;
    mMaxChar = text->maxChar;
    mLocaleEnable = text->localeEnable;
    mDistortion = text->distortion;
    // Data without a preset name keeps the name the node already has.
    if (!text->presetName.empty())
        mPresetName = text->presetName;
    // Last, because the preset needs its name and must win over the values copied above. With 2.0
    // in the data and 1.5 in the table, mXCoeff ends as 1.5; an entry missing from the table keeps
    // the data's value.
    setUsePreset(text->usePreset);
}

// ---- Stream

void TextSceneNode::save(IBinaryStream& stream, bool world) const
{
    // The flag stands before the common node data, and load reads it there. The order and width of
    // every value here must match load exactly, as nothing in the stream marks where a field
    // begins.
    stream.writeValue(std::uint8_t(mUsePreset));
    ISceneNode::save(stream, world);
    // Written as 16-bit units closed by a zero, without a length: "Hi" becomes 0x0048, 0x0069,
    // 0x0000. A text must not contain a zero unit, since load would stop there and take the rest
    // for the next fields.
    for (char16_t unit : mText)
        stream.writeValue(std::uint16_t(unit));
    stream.writeValue(std::uint16_t(0));
    writeStreamString(stream, mPresetName);
    stream.writeValue(mTextArea);
    stream.writeValue(mClipLT);
    stream.writeValue(mClipRB);
    stream.writeValue(std::uint8_t(mWordWrap));
    stream.writeValue(std::uint8_t(mClipping));
    stream.writeValue(std::uint8_t(mPixelPrec));
    stream.writeValue(std::uint8_t(mLocaleEnable));
    stream.writeValue(mXCoeff);
    stream.writeValue(mYCoeff);
    stream.writeValue(mVAlign);
    stream.writeValue(mHAlign);
    stream.writeValue(mMaxChar);
    stream.writeValue(std::uint8_t(mStencil));
    stream.writeValue(std::uint8_t(mDistortion));
}

void TextSceneNode::load(IBinaryStream& stream)
{
    auto flag = [&stream] {
        std::uint8_t byte = 0;
        stream.readValue(byte);
        return byte != 0;
    };
    // Kept aside until the end: the preset's name comes later in the stream, and the fields read
    // after it would overwrite the preset's values.
    const bool usePreset = flag();
    ISceneNode::load(stream);
    mText.clear();
    // Ends at the closing zero or at a failed read, so a stream that breaks off inside the text
    // does not loop forever.
    for (std::uint16_t unit = 0; stream.readValue(unit) && unit != 0;)
        mText.push_back(char16_t(unit));
    mTextChanged = true;
    readStreamString(stream, mPresetName);
    stream.readValue(mTextArea);
    stream.readValue(mClipLT);
    stream.readValue(mClipRB);
    mWordWrap = flag();
    mClipping = flag();
    mPixelPrec = flag();
    mLocaleEnable = flag();
    stream.readValue(mXCoeff);
    stream.readValue(mYCoeff);
    stream.readValue(mVAlign);
    stream.readValue(mHAlign);
    stream.readValue(mMaxChar);
    mStencil = flag();
    mDistortion = flag();
    // The stored font first, so that a node using a preset without a font still has one.
    setFont(mFileName);
    // Runs for false as well, which binds the fields again. For true, a font named in the table
    // replaces the stored one set just above.
    setUsePreset(usePreset);
}

} // namespace AE
