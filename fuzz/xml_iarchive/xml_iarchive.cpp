// Archive documents of arbitrary bytes read into a small family of serializable classes shaped
// like the particle effect files: values of every kind, nested objects, polymorphic pointers and
// vectors of them. Vector lengths come from the file and must stay bounded by its contents.
#include "../data_support/fuzz_data_environment.h"

#include "core/object_factory.h"
#include "core/xml_iarchive.h"

#include <cstdlib>
#include <vector>

namespace {

struct Curve
{
    std::vector<float> mKeys;
    std::vector<VX::Color> mColors;
    void load(VX::XmlIArchive& ar) { ar >> VX::makeNvp("mKeys", mKeys) >> VX::makeNvp("mColors", mColors); }
};

struct Emitter : VX::Serializable
{
    std::int32_t mCount = 0;
    float mRate = 0;
    bool mLooped = false;
    std::string mSprite;
    VX::Vector2<float> mPosition;
    VX::Rect mArea;
    Curve mLife;
    void load(VX::XmlIArchive& ar) override
    {
        ar >> VX::makeNvp("mCount", mCount) >> VX::makeNvp("mRate", mRate) >> VX::makeNvp("mLooped", mLooped)
           >> VX::makeNvp("mSprite", mSprite) >> VX::makeNvp("mPosition", mPosition) >> VX::makeNvp("mArea", mArea)
           >> VX::makeNvp("mLife", mLife);
    }
    void save(VX::XmlOArchive&) override {}
};

struct CircleEmitter : Emitter
{
    float mRadius = 0;
    void load(VX::XmlIArchive& ar) override
    {
        ar >> VX::makeNvp("mRadius", mRadius);
        Emitter::load(ar);
    }
};

struct Affector : VX::Serializable
{
    Curve mCurve;
    void load(VX::XmlIArchive& ar) override { ar >> VX::makeNvp("mCurve", mCurve); }
    void save(VX::XmlOArchive&) override {}
};

struct Effect
{
    Emitter* mMain = nullptr;
    std::vector<Emitter*> mEmitters;
    std::vector<Affector*> mAffectors;
    ~Effect()
    {
        delete mMain;
        for (Emitter* e : mEmitters)
            delete e;
        for (Affector* a : mAffectors)
            delete a;
    }
    void load(VX::XmlIArchive& ar)
    {
        ar >> VX::makeNvp("mMain", mMain) >> VX::makeNvp("mEmitters", mEmitters) >> VX::makeNvp("mAffectors", mAffectors);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VX::ObjectFactory* factory = [] {
        auto* f = new VX::ObjectFactory;
        f->registerCreator<Emitter>("Emitter");
        f->registerCreator<CircleEmitter>("CircleEmitter");
        f->registerCreator<Affector>("Affector");
        return f;
    }();
    (void)factory;
    fuzzdata::MemoryReader& memory = fuzzdata::environment();
    memory.setInput(data, size);
    try
    {
        VX::XmlIArchive archive("default", "config", false);
        Effect effect;
        archive >> VX::makeNvp("ParticleFX", effect);
        // Every entry read was backed by an element of the input.
        if (effect.mEmitters.size() > size || effect.mAffectors.size() > size)
            std::abort();
    }
    catch (const fuzzdata::FatalError&)
    {
    }
    return 0;
}
