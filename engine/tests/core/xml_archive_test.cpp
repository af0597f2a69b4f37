/*
 * Reads and writes small object trees through XmlIArchive and XmlOArchive, using local classes
 * whose load and save name the same members. The fixture registers the derived classes with a
 * factory and maps resource names to XML files; read() then writes a document, loads it and hands
 * back the filled Scene. Class names in the XML decide which object is created for a pointer. The
 * tests cover defaults for absent data, damaged counts, unknown classes, failing files, a round
 * trip, and the factory by itself.
 */
#include "core/object_factory.h"
#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// A small family shaped like the effect classes: a base with members, two derived classes.
struct Shape : VX::Serializable
{
    // The defaults are deliberately not zero, so a member that was reset by the archive can be
    // told from one that was left alone.
    std::int32_t mCount = 7;
    float mRate = 1.0f;
    std::string mName = "unset";
    bool mLooped = true;
    VX::Vector2<float> mPosition{5, 6};
    VX::Rect mArea{1, 1, 1, 1};
    VX::Color mColor{0x01020304u};

    void load(VX::XmlIArchive& ar) override
    {
        ar >> VX::makeNvp("mCount", mCount) >> VX::makeNvp("mRate", mRate) >> VX::makeNvp("mName", mName)
           >> VX::makeNvp("mLooped", mLooped) >> VX::makeNvp("mPosition", mPosition) >> VX::makeNvp("mArea", mArea)
           >> VX::makeNvp("mColor", mColor);
    }
    void save(VX::XmlOArchive& ar) override
    {
        ar << VX::makeNvp("mCount", mCount) << VX::makeNvp("mRate", mRate) << VX::makeNvp("mName", mName)
           << VX::makeNvp("mLooped", mLooped) << VX::makeNvp("mPosition", mPosition) << VX::makeNvp("mArea", mArea)
           << VX::makeNvp("mColor", mColor);
    }
};

// Handles its own member first and then the base, in both directions. The calls are qualified with
// Shape:: because a plain load(ar) or save(ar) would call itself without end.
struct Circle : Shape
{
    float mRadius = 0;
    void load(VX::XmlIArchive& ar) override
    {
        ar >> VX::makeNvp("mRadius", mRadius);
        Shape::load(ar);
    }
    void save(VX::XmlOArchive& ar) override
    {
        ar << VX::makeNvp("mRadius", mRadius);
        Shape::save(ar);
    }
};

// Adds nothing to Shape, so only its dynamic type and its registered name tell the two apart.
struct Box : Shape
{
};

// Can be created by the factory but is no Shape, which makes it the wrong type for an entry of
// mShapes.
struct Unrelated : VX::Serializable
{
    void load(VX::XmlIArchive&) override {}
    void save(VX::XmlOArchive&) override {}
};

// A fixed-class member holding a vector of values.
struct Curve
{
    std::vector<float> mKeys;
    void load(VX::XmlIArchive& ar) { ar >> VX::makeNvp("mKeys", mKeys); }
    void save(VX::XmlOArchive& ar) { ar << VX::makeNvp("mKeys", mKeys); }
};

// Owns the objects that the archive creates for its pointers and deletes them. Anything put into
// these members by hand must come from new and must not be deleted elsewhere.
struct Scene
{
    Shape* mMain = nullptr;
    std::vector<Shape*> mShapes;
    Curve mCurve;
    ~Scene()
    {
        delete mMain;
        for (Shape* s : mShapes)
            delete s;
    }
    void load(VX::XmlIArchive& ar) { ar >> VX::makeNvp("mMain", mMain) >> VX::makeNvp("mShapes", mShapes) >> VX::makeNvp("mCurve", mCurve); }
    void save(VX::XmlOArchive& ar) { ar << VX::makeNvp("mMain", mMain) << VX::makeNvp("mShapes", mShapes) << VX::makeNvp("mCurve", mCurve); }
};

class XmlArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shape itself is left unregistered on purpose: the base class is written with an empty
        // class name and created when no name is given.
        factory.registerCreator<Circle>("Circle");
        factory.registerCreator<Box>("Box");
        factory.registerCreator<Unrelated>("Unrelated");
        // Two steps lead to a file: filelist.lua lists the Lua files of the directory "pc", and
        // list.lua maps names such as scene_fx to paths. Both must be written before
        // loadDirectory() runs.
        env.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
        env.root.write("list.lua", R"(name = "default"
            filelist = { {name = "scene_fx", filename = "/scene.xml"}, {name = "bad_fx", filename = "/bad.xml"} })");
        env.start();
        env.fs().loadDirectory("pc");
    }

    // The third archive argument is false, so a file that can't be opened is not fatal. scene.xml
    // may be rewritten for each call because the list holds only its path.
    std::unique_ptr<Scene> read(const std::string& xml)
    {
        env.root.write("scene.xml", xml);
        VX::XmlIArchive archive("default", "scene_fx", false);
        EXPECT_TRUE(archive.isOpened());
        auto scene = std::make_unique<Scene>();
        archive >> VX::makeNvp("Scene", *scene);
        // Reading a nested value must leave the archive where it began, at the <root> element, or
        // a following read would look in the wrong place.
        EXPECT_EQ(archive.currentNode(), archive.currentNode().root().child("root"));
        return scene;
    }

    // Declared before env, so it is built first and destroyed last.
    VX::ObjectFactory factory;
    VX::test::DataEnvironment env;
};

TEST_F(XmlArchiveTest, MembersAndTheirDefaults)
{
    auto scene = read(R"(<root><Scene>
        <mMain class_name="Circle">
            <mRadius v="3"/> <mCount v="12.5"/> <mRate v="12.5"/> <mName v="spark"/> <mLooped v="Yes"/>
            <mPosition x="1.5"/> <mColor r="300" g="2" b="3"/>
        </mMain>
    </Scene></root>)");
    auto* circle = dynamic_cast<Circle*>(scene->mMain);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->mRadius, 3.0f);
    // The text is "12.5": the integer member keeps 12, while the float member with the same text
    // keeps the fraction.
    EXPECT_EQ(circle->mCount, 12);
    EXPECT_EQ(circle->mRate, 12.5f);
    EXPECT_EQ(circle->mName, "spark");
    EXPECT_TRUE(circle->mLooped);
    EXPECT_EQ(circle->mPosition, VX::Vector2<float>(1.5f, 0.0f));  // missing attribute: 0
    EXPECT_EQ(circle->mArea, VX::Rect());                          // missing rectangle: all 0
    // Colour parts keep their low 8 bits, so r = 300 becomes 300 - 256 = 44; the absent alpha
    // reads as 0.
    EXPECT_EQ(circle->mColor, VX::Color::fromBytes(44, 2, 3, 0));
}

// The class of *object. typeid evaluates a polymorphic operand, so clang warns where the operand
// calls something (an index, a smart pointer); a plain pointer's target calls nothing.
template <class T>
const std::type_info& classOf(const T* object)
{
    return typeid(*object);
}

TEST_F(XmlArchiveTest, MissingElementsReadAsZeroButAVectorKeepsItsValue)
{
    // <mMain/> is present but has no children, so the object is created and its members are then
    // read from elements that don't exist.
    auto scene = read(R"(<root><Scene><mMain/></Scene></root>)");
    ASSERT_NE(scene->mMain, nullptr);
    EXPECT_EQ(classOf(scene->mMain), typeid(Shape));  // no class name: the base class
    EXPECT_EQ(scene->mMain->mCount, 0);
    EXPECT_EQ(scene->mMain->mName, "");
    EXPECT_FALSE(scene->mMain->mLooped);
    // An absent element leaves a Vector2 untouched, whereas an element that lacks only one
    // attribute sets that coordinate to 0, as in the test above.
    EXPECT_EQ(scene->mMain->mPosition, VX::Vector2<float>(5, 6));
    EXPECT_EQ(scene->mMain->mArea, VX::Rect());
    EXPECT_EQ(scene->mMain->mColor.argb, 0u);
    EXPECT_TRUE(scene->mShapes.empty());
}

TEST_F(XmlArchiveTest, VectorsOfPolymorphicEntries)
{
    // Of the five announced shapes, e0, e1 and e2 give objects while e3 and e4 are dropped without
    // leaving a null behind, so the result has 3 entries and e2 keeps its place at index 2. For
    // mKeys the highest element is e7, which caps the size at 8 instead of a billion.
    auto scene = read(R"(<root><Scene>
        <mShapes sz="5">
            <e0 class_name="Box"><mCount v="1"/></e0>
            <e2 class_name="Circle"><mRadius v="2"/></e2>
            <e3 class_name="Nonsense"/>
            <e4 class_name="Unrelated"/>
        </mShapes>
        <mCurve><mKeys sz="1000000000"><e0 v="0.5"/><e1 v="1.5"/><e7/></mKeys></mCurve>
    </Scene></root>)");
    // e1 is missing: an object of the base class; unknown and unrelated classes are left out.
    ASSERT_EQ(scene->mShapes.size(), 3u);
    EXPECT_EQ(classOf(scene->mShapes[0]), typeid(Box));
    EXPECT_EQ(scene->mShapes[0]->mCount, 1);
    EXPECT_EQ(classOf(scene->mShapes[1]), typeid(Shape));
    EXPECT_EQ(scene->mShapes[1]->mCount, 0);
    EXPECT_EQ(classOf(scene->mShapes[2]), typeid(Circle));
    // A damaged count is capped by the highest element present.
    EXPECT_EQ(scene->mCurve.mKeys, (std::vector<float>{0.5f, 1.5f, 0, 0, 0, 0, 0, 0}));
    // Both the reduced count and the unknown class have to leave a warning that names the culprit.
    EXPECT_TRUE(env.log.contains("mKeys", "WARNING:"));
    EXPECT_TRUE(env.log.contains("Nonsense", "WARNING:"));
}

TEST_F(XmlArchiveTest, ALoneFarElementDoesNotMakeBillionsOfEntries)
{
    // The highest element present would allow two billion entries here, so that cap alone doesn't
    // help. A second limit on absent entries cuts the vector to 10 zeros, and the far value 3 is
    // not read.
    auto scene = read(R"(<root><Scene>
        <mCurve><mKeys sz="2000000000"><e1999999999 v="3"/></mKeys></mCurve>
    </Scene></root>)");
    // Missing entries may outnumber the present ones by a few only.
    EXPECT_EQ(scene->mCurve.mKeys, std::vector<float>(10, 0.0f));
    EXPECT_TRUE(env.log.contains("mKeys", "WARNING:"));
}

TEST_F(XmlArchiveTest, UnknownClassGivesNoObject)
{
    // A class name that can't be resolved gives a null pointer and its children are ignored; only
    // an absent name falls back to the base class.
    auto scene = read(R"(<root><Scene><mMain class_name="Nonsense"><mCount v="1"/></mMain></Scene></root>)");
    EXPECT_EQ(scene->mMain, nullptr);
}

TEST_F(XmlArchiveTest, MissingAndMalformedFiles)
{
    {
        VX::XmlIArchive archive("default", "absent_fx", false);
        EXPECT_FALSE(archive.isOpened());
        Scene scene;
        archive >> VX::makeNvp("Scene", scene);  // reads defaults, no crash
    }
    EXPECT_TRUE(env.log.contains("Failed to open file to load xml_iarchive: absent_fx"));
    // While this object lives, a fatal error arrives as a FatalError exception, which lets the
    // test go on and inspect the report.
    VX::test::ScopedFatalCapture fatal;
    try
    {
        // The same absent file as above, now with the last argument true, which turns the failure
        // into a fatal error. ADD_FAILURE is reached only if the constructor returns.
        VX::XmlIArchive archive("default", "absent_fx", true);
        ADD_FAILURE();
    }
    catch (const VX::test::FatalError& e)
    {
        EXPECT_NE(e.report.find("Failed to open file to load xml_iarchive: absent_fx"), std::string::npos);
    }
    env.root.write("bad.xml", "<root><a></root>");
    try
    {
        // Broken XML is fatal even with false as the last argument: the flag covers only a file
        // that can't be opened.
        VX::XmlIArchive archive("default", "bad_fx", false);
        ADD_FAILURE();
    }
    catch (const VX::test::FatalError& e)
    {
        EXPECT_NE(e.report.find("Failed to parse xml"), std::string::npos);
    }
}

TEST_F(XmlArchiveTest, WrittenDocumentsReadBack)
{
    Scene original;
    auto* circle = new Circle;
    // 4.25, 0.25 and 100 are exact in binary, so the values can be compared with == after the trip
    // through text.
    circle->mRadius = 4.25f;
    circle->mName = "ring";
    circle->mLooped = false;
    circle->mArea = VX::Rect(1, 2, 3, 4);
    circle->mColor = VX::Color::fromBytes(10, 20, 30, 40);
    // From here on original owns the circle. It lives to the end of the test, so the later
    // comparison with circle->mColor is still valid.
    original.mMain = circle;
    original.mShapes = {new Box, new Shape};
    original.mCurve.mKeys = {0.25f, 100.0f};

    VX::XmlOArchive out;
    out << VX::makeNvp("Scene", original);
    const std::string text = out.toString();
    // rfind with start position 0 can match only at the beginning, so this demands that the text
    // starts with the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>", 0), 0u);
    EXPECT_NE(text.find("class_name=\"Circle\""), std::string::npos);
    EXPECT_NE(text.find("class_name=\"\""), std::string::npos);  // the base class has no name

    auto scene = read(text);
    auto* back = dynamic_cast<Circle*>(scene->mMain);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mRadius, 4.25f);
    EXPECT_EQ(back->mName, "ring");
    EXPECT_FALSE(back->mLooped);
    EXPECT_EQ(back->mArea, VX::Rect(1, 2, 3, 4));
    EXPECT_EQ(back->mColor, circle->mColor);
    ASSERT_EQ(scene->mShapes.size(), 2u);
    EXPECT_EQ(classOf(scene->mShapes[0]), typeid(Box));
    EXPECT_EQ(classOf(scene->mShapes[1]), typeid(Shape));
    EXPECT_EQ(scene->mCurve.mKeys, original.mCurve.mKeys);
}

TEST_F(XmlArchiveTest, FactoryNamesAndCopies)
{
    Box box;
    Shape plain;
    // The factory finds the registered name from the typeid name of the object's class; a class
    // that was not registered gives an empty string.
    EXPECT_EQ(factory.getClassName(typeid(box).name()), "Box");
    EXPECT_EQ(factory.getClassName(typeid(plain).name()), "");
    factory.registerCreator<Box>("Circle");  // a taken name keeps its first creator
    // Box was just offered under the name "Circle" as well, yet the object created must still be a
    // Circle.
    std::unique_ptr<VX::Serializable> made(factory.create("Circle"));
    EXPECT_NE(dynamic_cast<Circle*>(made.get()), nullptr);
    EXPECT_EQ(factory.create("Nonsense"), nullptr);

    Circle circle;
    circle.mRadius = 9;
    // The argument is a Circle and the requested type is Shape: the copy must have the full
    // dynamic class and carry mRadius, not be cut down to the base.
    std::unique_ptr<Shape> copy(factory.createCopy<Shape>(circle));
    ASSERT_NE(dynamic_cast<Circle*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<Circle*>(copy.get())->mRadius, 9.0f);
    // Shape has no registered name, and copying it must work all the same.
    std::unique_ptr<Shape> plainCopy(factory.createCopy<Shape>(plain));
    EXPECT_EQ(classOf(plainCopy.get()), typeid(Shape));
}

}  // namespace
