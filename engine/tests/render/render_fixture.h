#pragma once
// A render system over the recording device (or, for pixel tests, the GL device on an off-screen
// window), with the managers it works with: configuration, textures, notifications and the log.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config_manager.h"
#include "core/notification.h"
#include "core_capture.h"
#include "platform/device/recording_device.h"
#include "render/render_host.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "test_hosts.h"
#include "test_platform.h"

namespace VX::test {

struct TestHost : RenderHost {
    WindowInfo window;
    int cursorDraws = 0;
    float cursorScale = 0.0f;
    WindowInfo& getWindowInfo() override { return window; }
    void adjustSceneBlit(Vector2<float>&, Vector2<float>&) override {}
    void drawCursor(float scale) override
    {
        ++cursorDraws;
        cursorScale = scale;
    }
};

struct NotificationRecorder : NotificationListenerInterface {
    std::vector<int32_t> codes;
    std::vector<size_t> logSizeAt;  // log lines written before each notification
    ScopedLogCapture* log = nullptr;
    void onNotification(const NotificationEvent& e) override
    {
        codes.push_back(e.code);
        logSizeAt.push_back(log ? log->lines().size() : 0);
    }
};

class RenderEnvironment {
public:
    // A virtual screen of vw x vh in a window of ww x wh, vertex format `word`.
    RenderEnvironment(int vw = 1024, int vh = 768, int ww = 1024, int wh = 768, uint32_t word = kEngineVertexFormat,
                      void* sdlWindow = nullptr)
    {
        // The device choice is process-wide: it goes back to what it was when this ends, so a
        // later test in the same process still gets the device it asks for.
        if (const char* old = getenv("VX_GFX")) oldGfx = old;
        if (!sdlWindow) setenv("VX_GFX", "recording", 1);
        else unsetenv("VX_GFX");
        config = std::make_unique<ConfigManager>();
        useTestPlatform(*config, "pc", vw, vh);
        config->mVertexFormat = word;
        appHost = std::make_unique<ScopedApplicationHost>(uint32_t(ww), uint32_t(wh), false);
        dispatcher = std::make_unique<EngineNotificationDispatcher>();
        notifications.log = &log;
        dispatcher->registerListener(&notifications);
        textures = std::make_unique<TextureManager>();
        sprites = std::make_unique<SpriteManager<Sprite>>();
        host.window.width = ww;
        host.window.height = wh;
        host.window.window = static_cast<PlatformWindow*>(sdlWindow);
        render = std::make_unique<RenderSystem>(&host);
    }
    ~RenderEnvironment()
    {
        render->releaseBatches();
        sprites.reset();
        textures.reset();
        render.reset();
        appHost.reset();
        gfx::recordingConfig() = gfx::RecordingConfig{};
        if (oldGfx) setenv("VX_GFX", oldGfx->c_str(), 1);
        else unsetenv("VX_GFX");
    }

    gfx::RecordingDevice* recording() { return static_cast<gfx::RecordingDevice*>(render->getDevice()); }
    void resize(int w, int h)
    {
        host.window.width = w;
        host.window.height = h;
        appHost->width = uint32_t(w);
        appHost->height = uint32_t(h);
    }

    std::optional<std::string> oldGfx;
    // The window's client size for the screen fit; the application counts as inactive.
    std::unique_ptr<ScopedApplicationHost> appHost;
    ScopedLogCapture log;
    std::unique_ptr<ConfigManager> config;
    std::unique_ptr<EngineNotificationDispatcher> dispatcher;
    NotificationRecorder notifications;
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<SpriteManager<Sprite>> sprites;
    TestHost host;
    std::unique_ptr<RenderSystem> render;
};

// Vertices of the engine's format (position, diffuse, uv).
struct EngineVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

inline RenderData makeQuads(uint32_t quads, uint32_t color = 0xFFFFFFFF, Texture* texture = nullptr,
                            bool withTextureList = true)
{
    RenderData data;
    data.allocateVertices(quads * 4);
    auto* v = reinterpret_cast<EngineVertex*>(data.mVertexArray->bytes.data());
    for (uint32_t q = 0; q < quads; ++q) {
        const float x = float(q % 32) * 4.0f, y = float(q / 32) * 4.0f;
        v[q * 4 + 0] = {x, y, 0, color, 0, 0};
        v[q * 4 + 1] = {x + 4, y, 0, color, 1, 0};
        v[q * 4 + 2] = {x + 4, y + 4, 0, color, 1, 1};
        v[q * 4 + 3] = {x, y + 4, 0, color, 0, 1};
    }
    if (withTextureList) data.mTextures.push_back(texture);
    if (texture) texture->addRef();
    return data;
}

} // namespace VX::test
