#pragma once

// A window system with no toolkit behind it, for testing frmNubo, its
// commands, its lifetime and what a reader hears on every build. It keeps
// what the form asked of it in order, and its boxes stay open, as a
// browser's do, until the test closes them.

#include "form/controls.h"
#include "form/frmnubo.h"
#include "form/windowsystem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FakeControl : form::LabelModel {
    FakeControl(std::string n, design::Rect r) : name(std::move(n)), rect(r) {}
    std::string name;
    design::Rect rect;
    std::vector<Change> shown; // what the window was asked to show again

protected:
    void changed(Change what) override { shown.push_back(what); }
};

class FakeWindowSystem : public form::WindowSystem {
public:
    // One load's controls.
    struct Load {
        std::vector<std::unique_ptr<FakeControl>> owned;
        form::Controls controls;
    };

    // "load", "unload", "show", "box <title>", "error box <text>",
    // "end <status>", "say <sentence>".
    std::vector<std::string> asked;
    std::string boxText;
    bool shown = false;

    const form::Controls &controls() const { return loads_.back()->controls; }
    std::size_t loads() const { return loads_.size(); }
    bool boxOpen() const { return static_cast<bool>(closeBox_); }
    void closeTheBox()
    {
        std::function<void()> closed = std::move(closeBox_);
        closeBox_ = nullptr;
        closed();
    }

    GameControls load(form::FrmNubo &) override
    {
        asked.push_back("load");
        auto load = std::make_unique<Load>();
        auto make = [&load](std::string name, const design::Rect &rect,
                            std::optional<design::Font>) -> form::LabelModel & {
            load->owned.push_back(std::make_unique<FakeControl>(std::move(name), rect));
            return *load->owned.back();
        };
        load->controls.buildLabels(make);
        load->controls.buildBoard(make);
        loads_.push_back(std::move(load));
        return loads_.back()->controls.gameControls();
    }
    void unload() override
    {
        asked.push_back("unload");
        shown = false;
    }
    void show() override
    {
        asked.push_back("show");
        shown = true;
    }
    void msgBox(std::string_view prompt, std::string_view title, std::function<void()> closed) override
    {
        asked.push_back("box " + std::string(title));
        boxText = prompt;
        closeBox_ = std::move(closed);
    }
    void errorBox(std::string_view text, std::function<void()> closed) override
    {
        asked.push_back("error box " + std::string(text));
        closeBox_ = std::move(closed);
    }
    void end(int status) override { asked.push_back("end " + std::to_string(status)); }
    void announce(const std::string &sentence) override { asked.push_back("say " + sentence); }

private:
    // Every load's, kept, so that a test can reach an unloaded one.
    std::vector<std::unique_ptr<Load>> loads_;
    std::function<void()> closeBox_;
};

// frmNubo on the fake window system, as a program's main builds it, and a
// player's input to it, delivered as a front end delivers it.
struct FakeHolder {
    FakeWindowSystem windowSystem;
};
class FakeProgram : private FakeHolder, public form::FrmNubo {
public:
    FakeProgram() : FrmNubo(windowSystem) {}
    FakeWindowSystem &system() { return windowSystem; }

    void clickSide(int side) { clickOnSide(static_cast<std::int16_t>(side)); }
    void click(std::string_view control) { clickOn(control); }
};
