/*
 * Plays a list of logo images in order, then hands over to the main menu. Loading parses the list
 * and builds one sprite per entry under the state's mutex, then publishes the result through an
 * atomic flag that update and render test before touching the list. An index marks the current
 * logo; time or an allowed skip advances it, and running past the end triggers the hand-over. An
 * empty list therefore goes straight to the menu.
 */
#include "logo/logo_game_state.h"

#include "core/config_manager.h"
#include "core/engine_allocators.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "game/states/state_host.h"
#include "game/states/virtual_screen.h"
#include "input/input_manager.h"
#include "platform/keyboard_table.h"
#include "render/png_image.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kSource = "logo_game_state";
// Skipping is allowed after this much of a logo, or a third of a shorter one.
constexpr float kSkipAfter = 0.5f;

[[noreturn]] void fatal(const char* text, int line)
{
    VX::raiseError("VX", text, kSource, line);
}

// The file's bytes parsed in a block of the scratch allocator, returned right after parsing.
void parseLogoList(VX::File& file, pugi::xml_document& document)
{
    // An empty file gets no block and ends in the same fatal error as a failed allocation.
    const std::int32_t size = file.size();
    BuddyAllocator* scratch = VX::EngineAllocators::getSingleton()->getBuddyAllocator();
    void* block = size > 0 ? scratch->alloc(static_cast<std::uint32_t>(size)) : nullptr;
    if (!block)
        fatal("Failed to allocate memory block for reading logo.xml", __LINE__);
    const std::int32_t read = VX::readFully(file, block, size);
    // load_buffer parses a private copy, so the document stays valid after the block is returned.
    // The block goes back before the result is checked, with the size it was allocated with.
    const pugi::xml_parse_result parsed = document.load_buffer(block, static_cast<std::size_t>(read));
    scratch->dealloc(block, static_cast<std::uint32_t>(size));
    if (!parsed)
        fatal("Failed to parse XML", __LINE__);
}

// A sprite over the decoded image, or null when the resource is no PNG (a missing one is fatal).
VX::Sprite* loadLogoImage(const std::string& name)
{
    if (!VX::PngImage::isPngFile(name, "default"))
        return nullptr;
    auto image = std::make_unique<VX::PngImage>();
    image->load(name, "default");
    // The size is read before padding. A 1280 x 720 image would grow to 2048 x 1024, and the
    // source rectangle below must cover only the picture, not the padding.
    const float width = static_cast<float>(image->getFileWidth());
    const float height = static_cast<float>(image->getFileHeight());
    image->padToPowerOfTwo();
    auto* textures = VX::TextureManager::getSingleton();
    VX::Texture* texture = textures->createTextureFromImage(std::move(image), name, "default");
    VX::Sprite* sprite = VX::SpriteManager<VX::Sprite>::getSingleton()->createSpriteFromTexture(texture);
    // The sprite holds its own reference.
    textures->releaseTexture(texture);
    sprite->setSrcRect(0, VX::Rect(0.0f, 0.0f, width, height));
    sprite->setSize(VX::Vector2<float>(width, height));

    // Full height, centred across.
    const VX::Vector2<float> screen = virtualScreenSize();
    // Height always fits and width follows the aspect ratio. On a 1024 x 768 screen a 1280 x 720
    // image becomes about 1365 wide and starts at x = -170.7, so both sides are cut equally.
    const float fittedWidth = screen.y * width / height;
    sprite->setSize(VX::Vector2<float>(fittedWidth, screen.y));
    sprite->setPositionXY((screen.x - fittedWidth) / 2.0f, 0.0f);
    return sprite;
}

// True only in the frame where the key goes from down to up.
bool released(const VX::KeyboardDevice& keyboard, std::uint8_t key)
{
    return keyboard.wasKeyDown(key) && !keyboard.isKeyDown(key);
}

} // namespace

LogoGameState::LogoGameState()
{
    setReady(true);
}

LogoGameState::~LogoGameState()
{
    // unload empties the list, so running it again here after an explicit unload destroys no
    // sprite twice.
    unload();
}

// For "a.png" the results are "/pc_logo/a.png" when not localized, "/pc_localization/a.png" for
// "local" and "/pc_localization/fr/a.png" for "fr". The language is ignored for images that are
// not localized.
std::string LogoGameState::imagePath(const std::string& name, bool localized, const std::string& language)
{
    if (!localized)
        return VX::formatString("/pc_logo/%s", name.c_str());
    if (language == "local")
        return VX::formatString("/pc_localization/%s", name.c_str());
    return VX::formatString("/pc_localization/%s/%s", language.c_str(), name.c_str());
}

void LogoGameState::load()
{
    getMutex().lock();
    setReady(true);
    loadLogos();
    getMutex().unlock();
    // Set last, with release order: a thread that sees true through isLoaded's acquire also sees
    // the finished list.
    mLoaded.store(true, std::memory_order_release);
}

void LogoGameState::loadLogos()
{
    auto* files = VX::FileSystem::getSingleton();
    files->mapFile("default", "logo.xml", "/pc_logo/logo.xml");
    std::unique_ptr<VX::File> file(files->openFile("default", "logo.xml"));
    if (!file) {
        VX::logMessage("Failed to load logo.xml");
        return;
    }
    pugi::xml_document document;
    parseLogoList(*file, document);

    const auto* config = VX::ConfigManager::getSingletonPtr();
    const std::string language = config ? config->mCurrentLanguage : std::string();
    for (pugi::xml_node node : document.child("root").children()) {
        // Comments and text between the elements are passed over.
        if (node.type() != pugi::node_element)
            continue;
        const std::string name = node.attribute("name").as_string();
        const bool localized = node.attribute("localized").as_uint() != 0;
        // The mapping must exist before loadLogoImage, which opens the image by its resource name
        // alone.
        files->mapFile("default", name, imagePath(name, localized, language));
        Logo logo;
        logo.sprite = loadLogoImage(name);
        // Missing attributes read as zero: no "duration" ends the logo on the first update that
        // adds time, and no "esc" makes it unskippable.
        logo.duration = node.attribute("duration").as_float();
        logo.skippable = node.attribute("esc").as_uint();
        mLogos.push_back(logo);
    }
}

void LogoGameState::unload()
{
    // render leaves the brightness wherever the last fade was, often near zero; without this reset
    // the next state would draw dark.
    if (auto* render = VX::RenderSystem::getSingletonPtr())
        render->mBrightness = 1.0f;
    VX::logMessage("void LogoGameState::unload()");
    VX::ScopedLock lock(getMutex());
    auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr();
    // The logos hold plain pointers, so each sprite has to be returned to its manager before the
    // list is cleared.
    for (Logo& logo : mLogos)
        if (sprites && logo.sprite)
            sprites->destroySprite(logo.sprite);
    mLogos.clear();
    mCurrent = 0;
    setReady(false);
    mLoaded.store(false, std::memory_order_release);
}

void LogoGameState::update(float dt)
{
    if (!isReady() || !isLoaded())
        return;
    // The skip is judged on the time shown up to the previous frame, before this frame's dt is
    // added.
    checkSkip();
    if (hasCurrentLogo()) {
        Logo& logo = mLogos[mCurrent];
        logo.elapsed += dt;
        // At most one logo ends by time per update, and the excess is not carried over: the next
        // one starts at 0.
        if (logo.elapsed > logo.duration)
            ++mCurrent;
    }
    // Tested again after the advance, so the hand-over starts in the same update that ends the
    // last logo.
    if (!hasCurrentLogo())
        finish();
}

// A null device counts as no input.
bool LogoGameState::skipInput(const VX::KeyboardDevice* keyboard, const VX::MouseDevice* mouse)
{
    const bool key = keyboard && (released(*keyboard, VX::VK_ESCAPE) || released(*keyboard, VX::VK_RETURN) ||
                                  released(*keyboard, VX::VK_SPACE));
    return key || (mouse && (mouse->isLeftReleased() || mouse->isRightReleased()));
}

void LogoGameState::checkSkip()
{
    auto* input = VX::InputManager::getSingletonPtr();
    if (input && skipInput(input->getKeyboard(), input->getMouse()))
        skipLogo();
}

void LogoGameState::skipLogo()
{
    if (!isReady() || !hasCurrentLogo())
        return;
    const Logo& logo = mLogos[mCurrent];
    // A 3 s logo can be skipped after min(0.5, 1.0) = 0.5 s, a 0.9 s one after 0.3 s. The next
    // logo starts at 0 elapsed, so one release cannot skip two.
    if (logo.skippable != 0 && logo.elapsed > std::min(kSkipAfter, logo.duration / 3.0f))
        ++mCurrent;
}

void LogoGameState::finish()
{
    auto* states = StateHost::getSingleton();
    states->setState("MainMenu");
    states->setShadedTransitions(true);
}

void LogoGameState::render()
{
    if (!isReady() || !isLoaded() || !hasCurrentLogo())
        return;
    // The brightness below is the product of both ramps. A 4 s logo has 0.5 at 0.5 s, 1 at 2 s and
    // 0.25 at 3.75 s; one shorter than 2 s never reaches full brightness, peaking at 0.5625 for
    // 1.5 s. update moves on once elapsed passes duration, which keeps the second factor from
    // going negative.
    const Logo& logo = mLogos[mCurrent];
    if (logo.sprite) {
        logo.sprite->updateVertices();
        logo.sprite->draw();
    }
    // One second in from the fade colour and one out to it.
    VX::RenderSystem::getSingleton()->mBrightness =
        std::min(1.0f, logo.elapsed) * std::min(1.0f, logo.duration - logo.elapsed);
}
