#pragma once

// What a player could see change on the window's labels while one event was
// handled. Every front end's labels report each change they show; what the
// game tells a screen reader is made from these, so it says exactly what a
// sighted player sees.

#include "rules/toolkit.h"

#include <string>
#include <vector>

namespace form {

struct LabelChange {
    enum What { BackStyle, BackColor, Caption, Visible };

    const toolkit::Label *label = nullptr;
    What what = BackStyle;
    bool on = false;            // BackStyle: opaque; Visible: shown
    toolkit::Color color = 0; // BackStyle, BackColor: the back colour
    std::string caption;        // Caption
};

// Records the changes labels report while it lives; one at a time.
class LabelChanges {
public:
    LabelChanges();
    ~LabelChanges();
    LabelChanges(const LabelChanges &) = delete;
    LabelChanges &operator=(const LabelChanges &) = delete;

    const std::vector<LabelChange> &all() const { return changes_; }

    // What a label reports after it has changed what it shows; nothing is
    // kept while no event records.
    static void backStyle(const toolkit::Label &label, toolkit::BackStyle style, toolkit::Color shownColor);
    static void backColor(const toolkit::Label &label, toolkit::Color color);
    static void caption(const toolkit::Label &label, const std::string &text);
    static void visible(const toolkit::Label &label, bool shown);

private:
    static void record(LabelChange change);

    std::vector<LabelChange> changes_;
    LabelChanges *outer_;
};

} // namespace form
