#include "game/game_field/effects/fire_rush.h"

#include "core/file_system.h"
#include "core/random.h"
#include "game/game_field/controller_save_data.h"
#include "game/game_field/behavior.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "game/game_field/render/game_field_renderer.h"
#include "particles/particle_fx.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"
#include "render/sprite.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

using fire_effects::giveBack;
using fire_effects::playSound;
using fire_effects::rewindAndStart;
using fire_effects::switchOff;
using fire_effects::takeEffect;

float lengthOf(VX::Vector2<float> v) { return std::hypot(v.x, v.y); }

// The grid's top-left corner on screen (row 0 included).
VX::Vector2<float> gridOrigin(const GameField* field) { return field->cellTopLeft(0.0f, 0.0f); }

// ---- "fire_rush_config_xml" ----

// "size" as a decimal count (missing or bad: 0), never more than the element holds children, so
// that a damaged document cannot make the reader allocate more than it carries.
std::size_t sizeOf(pugi::xml_node element)
{
    const char* text = element.attribute("size").value();
    long size = 0;
    std::from_chars(text, text + std::strlen(text), size);
    if (size <= 0)
        return 0;
    const auto held = std::size_t(std::distance(element.children().begin(), element.children().end()));
    return std::min(std::size_t(size), held);
}

float floatAttribute(pugi::xml_node element, const char* name)
{
    const char* text = element.attribute(name).value();
    float value = 0.0f;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

std::string itemName(const std::string& list, std::size_t index) { return list + "_" + std::to_string(index); }

} // namespace

// ---- FireRushBall ----

FireRushBall::FireRushBall()
    : FireTrail("s_aa_test_ribbon1_psd", 25.0f, 0.01f, "WARNING: Can't load sprite '%s:%s' for fire rush ribbon")
{
    if (mSprite)
        mSprite->setColor(VX::Color(1.0f, 0.2f, 0.0f, 1.0f));
    // Parked as after a run: a ribbon gathered at the screen's origin would show there.
    hide();
}

void FireRushBall::resetAt(VX::Vector2<float> point)
{
    // Drawn per run rather than when the field is built, so that building a field leaves the
    // random sequence of its board alone.
    mAngle = VX::randomFloat(0.0f, 360.0f);
    mAngularSpeed = VX::randomFloat(-900.0f, 900.0f);
    mRadius = VX::randomFloat(20.0f, 40.0f);
    if (mRibbon)
        mRibbon->reset(point);
    rewindAndStart(mHeadEffect);
    mArrived = false;
    mPosition = point;
}

void FireRushBall::update(float step, VX::Vector2<float> centre, float factor, bool ending, float alpha)
{
    if (!ending)
        mAngle += mAngularSpeed * step;
    if (!mArrived)
    {
        const float a = mAngle * 0.01745329f;
        const VX::Vector2<float> target = centre + VX::Vector2<float>(std::cos(a), std::sin(a)) * (mRadius * factor);
        mLastOffset = target - mPosition;
        mPosition += mLastOffset * 0.3f;
    }
    if (ending && lengthOf(mLastOffset) < 10.0f)
        mArrived = true;

    if (mRibbon)
    {
        mRibbon->mHead = mPosition;
        mSprite->setColor(VX::Color(1.0f, 0.2f, 0.0f, alpha));
        mRibbon->update(step);
    }
    if (mHeadEffect)
    {
        mHeadEffect->mPosition = mPosition;
        mHeadEffect->setAlpha(alpha);
        mHeadEffect->update(step);
        if (mRibbon && mRibbon->isCollapsed() && mHeadEffect->mActive)
            switchOff(mHeadEffect);
    }
}

void FireRushBall::draw()
{
    // Twice: additive, so it glows brighter.
    drawRibbon(2);
    if (mHeadEffect)
        mHeadEffect->draw();
}

void FireRushBall::hide()
{
    const VX::Vector2<float> away(-100.0f, -100.0f);
    if (mRibbon)
        mRibbon->reset(away);
    switchOff(mHeadEffect);
    mArrived = true;
    mPosition = away;
}

// ---- FireRushExplosion ----

FireRushExplosion::FireRushExplosion() : mEffect(takeEffect("delete_fish_fast_spiral_2_BIG_fx")) {}

FireRushExplosion::~FireRushExplosion() { giveBack(mEffect); }

void FireRushExplosion::start(GameField* field, VX::Vector2<float> point)
{
    const VX::Vector2<float> origin = gridOrigin(field);
    mPosition = {origin.x + field->mCellWidth * std::trunc((point.x - origin.x) / field->mCellWidth),
                 origin.y + field->mCellHeight * std::trunc((point.y - origin.y) / field->mCellHeight)};
    rewindAndStart(mEffect);
    if (mEffect)
        mEffect->mPosition = mPosition;
    mTimer = 0.0f;
    mDone = false;
    playSound("fire_flash_sound");
}

void FireRushExplosion::update(GameField* field, float step, float alpha)
{
    mTimer += step;
    if (!mDone && mTimer > 0.1f)
    {
        mDone = true;
        const VX::Vector2<float> origin = gridOrigin(field);
        const int cx = int(std::trunc((mPosition.x - origin.x) / field->mCellWidth));
        const int cy = int(std::trunc((mPosition.y - origin.y) / field->mCellHeight));
        field->shakeChipsInRadius(3.0f, 0.5f, float(cx), float(cy));
        const int plus[5][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (const auto& d : plus)
        {
            // getCell keeps to the grid, row 0 (above the field) included.
            Cell* cell = field->getCell(cx + d[0], cy + d[1]);
            Chip* chip = cell ? cell->chip : nullptr;
            if (!chip || chip->mBehaviors.isSpecial())
                continue;
            // The marks make the blast count the chip again; a mark no chip kind carries is left out.
            for (const std::int32_t mark : {BehaviorBonusMark, BehaviorBonusMark2})
                if (Behavior* behavior = Behavior::createMatching(mark, 0))
                    chip->mBehaviors.add(behavior);
            field->destroyChip(chip, true, false);
        }
    }
    if (mEffect)
    {
        mEffect->setAlpha(alpha);
        mEffect->update(step);
    }
}

// ---- FireRush ----

FireRush::FireRush(GameField* field) : mField(field)
{
    for (int i = 0; i < kBalls; ++i)
        mBalls.push_back(std::make_unique<FireRushBall>());
    for (int i = 0; i < kExplosions; ++i)
        mExplosions.push_back(std::make_unique<FireRushExplosion>());
    mHeadEffect = takeEffect("fire_bal_golova_fx");

    mAnimation = std::make_unique<VX::Animation>();
    mAnimation->bindParameter("p", &mP);
    for (float duration : {1.0f, 1.0f, 1.0f, 0.0f})
        mAnimation->addFrame(duration);
    mAnimation->mLooped = false;
    mAnimation->mPlaying = false;
    mAnimation->enableSmoothing();
    loadConfig();
}

FireRush::~FireRush()
{
    // The run's light belongs to the renderer's list, which deletes it with itself.
    giveBack(mHeadEffect);
}

void FireRush::loadConfig()
{
    mPathVariations.clear();
    std::unique_ptr<char[]> text;
    auto* files = VX::FileSystem::getSingletonPtr();
    pugi::xml_document document;
    if (!files || files->readFile("fire_rush_config_xml", text) != 0 || !document.load_string(text.get()))
    {
        mPathVariations.resize(3);
        return;
    }
    // A missing element stops the reading of its level; what was not read stays zero.
    const std::string stagesName = "pathVariations";
    const pugi::xml_node stages = document.child("root").child(stagesName.c_str());
    mPathVariations.resize(sizeOf(stages));
    for (std::size_t i = 0; i < mPathVariations.size(); ++i)
    {
        const std::string stageName = itemName(stagesName, i);
        const pugi::xml_node stage = stages.child(stageName.c_str());
        if (!stage)
            break;
        auto& paths = mPathVariations[i];
        paths.resize(sizeOf(stage));
        for (std::size_t j = 0; j < paths.size(); ++j)
        {
            const std::string pathName = itemName(stageName, j);
            const pugi::xml_node path = stage.child(pathName.c_str());
            if (!path)
                break;
            paths[j].resize(sizeOf(path));
            for (std::size_t k = 0; k < paths[j].size(); ++k)
            {
                const pugi::xml_node point = path.child(itemName(pathName, k).c_str());
                if (!point)
                    break;
                paths[j][k] = {floatAttribute(point, "v0"), floatAttribute(point, "v1")};
            }
        }
    }
}

void FireRush::start(int stage)
{
    // A stage without a path has nothing to fly: the rush stays finished.
    if (stage < 0 || std::size_t(stage) >= mPathVariations.size() || mPathVariations[stage].empty())
        return;
    const auto& paths = mPathVariations[stage];
    Path path = paths[std::size_t(VX::rand15()) % paths.size()];
    path.push_back(kEndPoint);
    fly(kStartPoint, std::move(path));
}

void FireRush::fly(VX::Vector2<float> from, Path path)
{
    // A run still flying is ended first, so that its light goes with it.
    reset();

    mRemainingPath = std::move(path);
    mStartPoint = from;
    mP = mStartPoint;
    for (auto& ball : mBalls)
    {
        ball->resetAt(mP);
        ball->update(kStep, mP, 0.2f, false, 0.0f);
    }
    buildSegment(mRemainingPath.front());
    mRemainingPath.erase(mRemainingPath.begin());
    mExplosionCount = 0;
    if (mHeadEffect)
    {
        mHeadEffect->setEmitCoef(1.0f);
        rewindAndStart(mHeadEffect);
    }
    if (mField && mField->mGameFieldRenderer)
    {
        mLight = new FieldPointColorLight(150.0f, VX::Color(1.0f, 1.0f, 1.0f, 1.0f), mP);
        mField->mGameFieldRenderer->getLightList()->add(mLight);
    }
    mEnding = false;
    mFinished = false;
}

void FireRush::capture(VX::Vector2<float>& at, Path& ahead, std::vector<FireBlastSaveData>& blasts) const
{
    at = mP;
    ahead.clear();
    blasts.clear();
    if (!mFinished && !mEnding)
    {
        ahead.push_back(mSegmentTarget);
        ahead.insert(ahead.end(), mRemainingPath.begin(), mRemainingPath.end());
    }
    for (int i = 0; i < mExplosionCount; ++i)
        if (const FireRushExplosion& blast = *mExplosions[std::size_t(i)]; !blast.mDone)
            blasts.push_back({blast.mPosition, blast.mTimer});
}

void FireRush::resume(VX::Vector2<float> at, const Path& ahead, const std::vector<FireBlastSaveData>& blasts)
{
    // A point far off the screen would take the blast's cell out of the range of a cell number.
    const auto near = [](VX::Vector2<float> point) {
        return std::fabs(point.x) < kFarthestPoint && std::fabs(point.y) < kFarthestPoint;
    };
    Path path;
    for (const VX::Vector2<float>& point : ahead)
        if (near(point))
            path.push_back(point);
    if (!path.empty() && near(at))
        fly(at, std::move(path));
    else
        reset();
    mExplosionCount = 0;
    if (!mField)
        return;
    for (const FireBlastSaveData& saved : blasts)
    {
        if (mExplosionCount >= kExplosions || !near(saved.mPosition))
            continue;
        // The blast stands at its cell's corner: the cell's middle finds the same cell again.
        FireRushExplosion& blast = *mExplosions[std::size_t(mExplosionCount++)];
        blast.start(mField, saved.mPosition + VX::Vector2<float>(mField->mCellWidth, mField->mCellHeight) * 0.5f);
        blast.mTimer = std::isfinite(saved.mTimer) ? std::clamp(saved.mTimer, 0.0f, 0.1f) : 0.0f;
    }
}

void FireRush::buildSegment(VX::Vector2<float> target)
{
    const VX::Vector2<float> d = target - mP;
    const VX::Vector2<float> n(-d.y, d.x);
    mAnimation->getKeyValue<VX::Vector2<float>>("p", 0) = mP;
    for (unsigned key : {1u, 2u}) {
        // Two draws in one expression come in an order each compiler picks: named, the path is
        // the same whatever built it (the sideways draw first, as the reference images have it).
        const float across = VX::randomFloat(-0.15f, 0.15f);
        const float along = VX::randomFloat(0.23f, 0.43f);
        mAnimation->getKeyValue<VX::Vector2<float>>("p", key) = mP + d * along + n * across;
    }
    mAnimation->getKeyValue<VX::Vector2<float>>("p", 3) = target;
    mSegmentTarget = target;
    mAnimation->mTime = 0.0f;
    mAnimation->mPlaying = true;
    mSegmentScale = lengthOf(d) / 6000.0f;
}

void FireRush::update(float dt)
{
    mAccumulator += dt;
    while (mAccumulator > kStep)
    {
        mAccumulator -= kStep;
        step();
    }
}

VX::Vector2<float> FireRush::ballsCentre() const
{
    VX::Vector2<float> sum;
    for (const auto& ball : mBalls)
        sum += ball->mPosition;
    return sum * (1.0f / float(mBalls.size()));
}

void FireRush::step()
{
    // Slow at both ends of a segment, full speed in its middle.
    const float total = mAnimation->getTotalLength();
    const float k = 0.7f - 0.3f * std::sin(2.0f * std::numbers::pi_v<float> * (mAnimation->mTime / total + 0.25f));
    // A segment of no length is flown at once.
    mAnimation->update(mSegmentScale > 0.0f ? k * kStep * (total / mSegmentScale) : total);

    const VX::Vector2<float> c = ballsCentre();
    if (mLight)
        mLight->mPosition = c;
    if (mHeadEffect)
    {
        mHeadEffect->mPosition = c;
        mHeadEffect->setAlpha(mAlpha);
        mHeadEffect->update(kStep);
    }

    if (mAnimation->isFinished() && !mEnding)
    {
        if (mRemainingPath.empty())
        {
            mEnding = true;
            removeLight();
            if (mHeadEffect)
                mHeadEffect->setEmitCoef(0.0f);
        }
        else
        {
            buildSegment(mRemainingPath.front());
            mRemainingPath.erase(mRemainingPath.begin());
            // The pool caps a run's explosions; longer paths fly on without them.
            if (mExplosionCount < kExplosions && mField)
                mExplosions[std::size_t(mExplosionCount++)]->start(mField, c);
        }
    }

    mFinished = true;
    for (auto& ball : mBalls)
    {
        ball->update(kStep, mP, k, mEnding, mAlpha);
        if (!ball->mArrived)
            mFinished = false;
    }
    for (int i = 0; i < mExplosionCount; ++i)
        mExplosions[std::size_t(i)]->update(mField, kStep, mAlpha);
}

void FireRush::removeLight()
{
    if (mLight && mField && mField->mGameFieldRenderer)
        mField->mGameFieldRenderer->getLightList()->remove(mLight);
    mLight = nullptr;
}

void FireRush::draw()
{
    for (auto& ball : mBalls)
        ball->draw();
    if (mHeadEffect)
        mHeadEffect->draw();
    for (int i = 0; i < mExplosionCount; ++i)
        if (VX::ParticleFX* effect = mExplosions[std::size_t(i)]->mEffect)
            effect->draw();
    mAlpha = mField ? mField->ownerFieldAppearance() : 1.0f;
}

void FireRush::reset()
{
    if (mFinished)
        return;
    mEnding = true;
    removeLight();
    if (mHeadEffect)
        mHeadEffect->setEmitCoef(0.0f);
    mFinished = true;
    for (auto& ball : mBalls)
        ball->hide();
    for (int i = 0; i < mExplosionCount; ++i)
        switchOff(mExplosions[std::size_t(i)]->mEffect);
    mExplosionCount = 0;
}
