/*
 * Collects the label changes of the event being handled. A LabelChanges object makes itself the
 * current recorder while it lives, and the static report functions append to whichever recorder is
 * current.
 */
#include "form/labelchanges.h"

namespace form {

namespace {
// The event's own record; events are handled one at a time on one thread.
LabelChanges *recording = nullptr;
} // namespace

LabelChanges::LabelChanges() : outer_(recording)
{
    recording = this;
}

LabelChanges::~LabelChanges()
{
    // Hands recording back to the enclosing recorder, or to none, so nested recorders must be
    // destroyed in reverse order of creation.
    recording = outer_;
}

void LabelChanges::record(LabelChange change)
{
    if (recording)
        recording->changes_.push_back(std::move(change));
}

void LabelChanges::backStyle(const toolkit::Label &label, toolkit::BackStyle style, toolkit::Color shownColor)
{
    record({&label, LabelChange::BackStyle, style == toolkit::Opaque, shownColor, {}});
}

void LabelChanges::backColor(const toolkit::Label &label, toolkit::Color color)
{
    record({&label, LabelChange::BackColor, false, color, {}});
}

void LabelChanges::caption(const toolkit::Label &label, const std::string &text)
{
    record({&label, LabelChange::Caption, false, 0, text});
}

void LabelChanges::visible(const toolkit::Label &label, bool shown)
{
    record({&label, LabelChange::Visible, shown, 0, {}});
}

} // namespace form
