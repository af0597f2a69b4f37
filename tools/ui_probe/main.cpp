// ui_probe MEDIA SCRIPT [EXPECTED]
//
// Starts the engine without a window on a built media folder, runs SCRIPT line by line and prints
// what the widgets show. With EXPECTED, the printed lines must equal that file's lines (exit 1
// otherwise, with the first difference). Exit 77 when MEDIA holds no content, 2 on a bad script.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   load RESOURCE TABLE      load a UI description (package "default") and show it at once
//   rows LIST TEXT...        add one list-view row per text ('_' stands for a space)
//   move X Y                 the pointer to (X, Y) on the 1280 x 960 screen, button up
//   press X Y / release X Y  the left button down / up at (X, Y)
//   click X Y                press and release
//   drag X1 Y1 X2 Y2 STEPS   press at the first point, move in STEPS frames, release at the second
//   wheel N                  N wheel notches (positive forward, negative back) at the pointer
//   key NAME                 one key press: a letter or digit types it; Backspace, Enter, Left,
//                            Right, Delete
//   wait SECONDS             frames of 1/30 s
//   print WIDGET             one line of what the widget shows
//   say TEXT                 prints TEXT
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "application/application.h"
#include "core/data_root.h"
#include "core/string_utils.h"
#include "ui/ui_check_box.h"
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_list_item.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_text_edit.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

struct Probe : VX::Application
{
    ~Probe() override { shutdownEngine(); }
    // The loaded windows go while the managers their widgets use still stand.
    void destroy() override
    {
        VX::UIManager* ui = VX::UIManager::getSingletonPtr();
        while (ui && !ui->getRoots().empty())
            ui->removeWidget(ui->getRoots().back());
        // The scenes' parsed sheets live in the engine's allocators.
        AE::clearSpriteXmlCache();
    }
};

std::string number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(v));
    std::string out = text;
    return out == "-0.00" ? "0.00" : out;
}

std::string point(const VX::Vector2<float>& p)
{
    return "(" + number(p.x) + ", " + number(p.y) + ")";
}

const char* elementState(std::int32_t state)
{
    static const char* names[] = {"regular", "select", "pressed", "inert"};
    return state >= 0 && state < 4 ? names[state] : "?";
}

class Runner
{
public:
    explicit Runner(std::vector<std::string>& out) : mOut(out) {}

    // False on a line it does not understand.
    bool run(const std::string& line)
    {
        std::istringstream in(line);
        std::string command;
        in >> command;
        VX::UIManager* ui = VX::UIManager::getSingleton();
        if (command == "load") {
            std::string resource, table;
            in >> resource >> table;
            VX::UIWidget* widget = ui->loadUI(resource, table, nullptr, "default");
            if (!widget)
                return say("no widget from " + resource + " " + table), true;
            widget->showForcibly();
            return true;
        }
        if (command == "rows") {
            std::string name, text;
            in >> name;
            auto* list = dynamic_cast<VX::UIListView*>(find(name));
            if (!list)
                return say("no list view " + name), true;
            while (in >> text) {
                for (char& c : text)
                    c = c == '_' ? ' ' : c;
                if (VX::UILabel* row = list->addItem())
                    row->setText(VX::toWide(text));
            }
            return true;
        }
        if (command == "move" || command == "press" || command == "release" || command == "click") {
            float x = 0, y = 0;
            if (!(in >> x >> y))
                return false;
            mX = std::int32_t(x);
            mY = std::int32_t(y);
            if (command == "move")
                frame(false);
            if (command == "press" || command == "click")
                frame(true);
            if (command == "release" || command == "click")
                frame(false);
            return true;
        }
        if (command == "drag") {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            int steps = 1;
            if (!(in >> x1 >> y1 >> x2 >> y2 >> steps) || steps < 1)
                return false;
            mX = std::int32_t(x1);
            mY = std::int32_t(y1);
            frame(true);
            for (int i = 1; i <= steps; ++i) {
                mX = std::int32_t(x1 + (x2 - x1) * float(i) / float(steps));
                mY = std::int32_t(y1 + (y2 - y1) * float(i) / float(steps));
                frame(true);
            }
            frame(false);
            return true;
        }
        if (command == "wheel") {
            int notches = 0;
            if (!(in >> notches))
                return false;
            for (int i = 0; i < std::abs(notches); ++i)
                frame(mLeft, notches > 0 ? 1 : -1);
            return true;
        }
        if (command == "key") {
            std::string name;
            in >> name;
            return key(name);
        }
        if (command == "wait") {
            float seconds = 0;
            if (!(in >> seconds))
                return false;
            for (float t = 0; t < seconds - 0.0001f; t += kFrame)
                frame(mLeft);
            return true;
        }
        if (command == "print") {
            std::string name;
            in >> name;
            print(name);
            return true;
        }
        if (command == "say") {
            std::string rest;
            std::getline(in, rest);
            return say(rest.empty() ? rest : rest.substr(1)), true;
        }
        return false;
    }

private:
    bool say(const std::string& text)
    {
        mOut.push_back(text);
        return true;
    }

    static VX::UIWidget* find(const std::string& name)
    {
        for (VX::UIWidget* root : VX::UIManager::getSingleton()->getRoots()) {
            if (root->getName() == name)
                return root;
            if (VX::UIWidget* found = root->findChild(name))
                return found;
        }
        return nullptr;
    }

    // One frame of input, then one frame of every widget's update.
    void frame(bool left, std::int32_t wheel = 0, const std::uint8_t* keys = nullptr,
               const std::uint8_t* previousKeys = nullptr, std::u16string typed = {})
    {
        VX::UIPCController::Frame f;
        f.x = mX;
        f.y = mY;
        f.left = left;
        f.previousLeft = mLeft;
        f.wheel = wheel;
        f.keys = keys;
        f.previousKeys = previousKeys;
        f.typed = std::move(typed);
        mLeft = left;
        VX::UIManager* ui = VX::UIManager::getSingleton();
        ui->getController()->step(f);
        const std::vector<VX::UIWidget*> roots = ui->getRoots();
        for (VX::UIWidget* root : roots)
            root->update(kFrame);
    }

    bool key(const std::string& name)
    {
        static const std::map<std::string, int> named = {
            {"Backspace", 8}, {"Enter", 13}, {"Left", 37}, {"Right", 39}, {"Delete", 46}};
        int code = 0;
        std::u16string typed;
        if (const auto it = named.find(name); it != named.end()) {
            code = it->second;
        } else if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
            code = std::toupper(static_cast<unsigned char>(name[0]));
            typed = char16_t(name[0]);
        } else {
            return false;
        }
        std::array<std::uint8_t, 256> up{}, down{};
        down[std::size_t(code)] = 0x80;
        frame(mLeft, 0, down.data(), up.data(), typed);
        frame(mLeft, 0, up.data(), down.data());
        return true;
    }

    void print(const std::string& name)
    {
        VX::UIWidget* widget = find(name);
        if (!widget)
            return void(say(name + ": not found"));
        std::string line = name + ": at " + point(widget->getAbsolutePosition()) + ", " +
                           (widget->mShown ? "shown" : "hidden") + ", state " + widget->getStateName();
        if (auto* box = dynamic_cast<VX::UICheckBox*>(widget))
            line += box->mChecked ? ", checked" : ", not checked";
        if (auto* bar = dynamic_cast<VX::UIProgressBar*>(widget)) {
            line += ", value " + number(bar->mValue);
            if (VX::UIWidget* thumb = bar->findChild(bar->mThumbName))
                line += ", thumb at " + point(thumb->mPosition);
        }
        if (auto* area = dynamic_cast<VX::UIScrollArea*>(widget)) {
            line += ", position " + number(area->getScrollPosition()) + " of " + number(area->getRange());
            // Items only where game code gave the area its item step.
            if (area->mItemStep > 1.0f)
                line += ", item " + std::to_string(area->getCurrentItem()) + " of " +
                        std::to_string(area->getItemCount());
        }
        if (auto* list = dynamic_cast<VX::UIListView*>(widget)) {
            line += ", rows";
            if (VX::UIScrollArea* area = list->getScrollArea())
                for (VX::UIWidget* row : area->getChildren())
                    if (auto* label = dynamic_cast<VX::UILabel*>(row))
                        line += " \"" + VX::toNarrow(label->getText()) + "\" at " + number(row->mPosition.y);
            line += ", selected " + std::to_string(list->mSelectedIndex);
        }
        if (auto* edit = dynamic_cast<VX::UITextEdit*>(widget))
            line += ", text \"" + VX::toNarrow(edit->getText()) + "\", caret " + std::to_string(edit->mCaret);
        say(line);
        if (auto* list = dynamic_cast<VX::UISceneList*>(widget)) {
            say(name + ": list at " + number(list->getListPosition()) + ", last page " + number(list->mLastPage) +
                ", active " + (list->getActiveItem() ? list->getActiveItem()->getName() : std::string("none")));
            for (VX::UISceneListItem* item : list->getItems()) {
                std::string entry = "  " + item->getName();
                if (item->getNode())
                    entry += " at " + point(item->getNode()->getPosition());
                for (VX::UISceneListItem::Element* element : item->getElements())
                    entry += ", " + element->mName + " " + elementState(element->mState);
                say(entry);
            }
        }
    }

    std::vector<std::string>& mOut;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    bool mLeft = false;
};

std::vector<std::string> readLines(const std::string& path, bool& ok)
{
    std::ifstream in(path);
    ok = bool(in);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: ui_probe MEDIA SCRIPT [EXPECTED]\n";
        return 2;
    }
    std::string media = argv[1];
    if (!media.empty() && media.back() != '/')
        media += '/';
    if (!std::filesystem::exists(media + "config.lua")) {
        std::cerr << "ui_probe: no content in " << media << "\n";
        return 77;
    }
    bool ok = false;
    const std::vector<std::string> script = readLines(argv[2], ok);
    if (!ok) {
        std::cerr << "ui_probe: cannot read " << argv[2] << "\n";
        return 2;
    }
    gDataRoot = media;
    // The scene widgets read the scene sheets the way the game does.
    AE::sceneFormatVersion = 1;
    std::vector<std::string> printed;
    {
        Probe probe;
        Runner runner(printed);
        for (std::size_t i = 0; i < script.size(); ++i) {
            const std::string& line = script[i];
            if (line.empty() || line[0] == '#')
                continue;
            if (!runner.run(line)) {
                std::cerr << argv[2] << ":" << i + 1 << ": not understood: " << line << "\n";
                return 2;
            }
        }
    }
    for (const std::string& line : printed)
        std::cout << line << "\n";
    if (argc < 4)
        return 0;
    const std::vector<std::string> expected = readLines(argv[3], ok);
    if (!ok) {
        std::cerr << "ui_probe: cannot read " << argv[3] << "\n";
        return 2;
    }
    for (std::size_t i = 0; i < std::max(expected.size(), printed.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < printed.size() ? printed[i] : "(nothing)";
        if (want != got) {
            std::cerr << "line " << i + 1 << ": expected \"" << want << "\"\n          printed \"" << got << "\"\n";
            return 1;
        }
    }
    return 0;
}
