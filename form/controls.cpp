/*
 * Holds what each label shows and passes on each real change, first to the front end through
 * changed() and then, for most properties, to LabelChanges. Controls finds those labels again by
 * design name, by address or by a point in the window, and words them for a screen reader. The
 * lookups rest on labels_ keeping the order of design::Labels, so the labels must be built before
 * the game or a reader asks for them.
 */
#include "form/controls.h"

#include "form/labelchanges.h"
#include "form/layout.h"
#include "form/narration.h"

namespace form {

void LabelModel::setBackStyle(toolkit::BackStyle style)
{
    if (style == backStyle_)
        return;
    // Stored before either report, so a front end that reads the label back inside changed() sees
    // the new value.
    backStyle_ = style;
    changed(Change::BackStyle);
    LabelChanges::backStyle(*this, style, backColor_);
}

void LabelModel::setBackColor(toolkit::Color color)
{
    if (color == backColor_)
        return;
    backColor_ = color;
    changed(Change::BackColor);
    LabelChanges::backColor(*this, color);
}

void LabelModel::setForeColor(toolkit::Color color)
{
    // An unset colour equals no colour, so the first set is reported even for 0; backColor_ starts
    // at 0, and setting 0 there first reports nothing.
    if (foreColor_ == color)
        return;
    foreColor_ = color;
    changed(Change::ForeColor);
}

void LabelModel::setCaption(const std::string &text)
{
    if (text == caption_)
        return;
    caption_ = text;
    changed(Change::Caption);
    LabelChanges::caption(*this, caption_);
}

void LabelModel::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    changed(Change::Visible);
    LabelChanges::visible(*this, visible);
}

void LabelModel::setBorder(bool border)
{
    if (border == border_)
        return;
    border_ = border;
    changed(Change::Border);
}

std::string LabelModel::oneLine() const
{
    return layout::shownLines(caption_, ' ');
}

void Controls::applyDesign(LabelModel &label, const design::LabelDesign &row)
{
    label.setCaption(std::string(row.caption));
    if (row.foreColor)
        label.setForeColor(*row.foreColor);
    // Colour before style: the label turns opaque with its own colour already in place. A row
    // without a back colour stays transparent.
    if (row.backColor) {
        label.setBackColor(*row.backColor);
        label.setBackStyle(toolkit::Opaque);
    }
    label.setBorder(row.border);
}

std::string Controls::elementName(const char *array, std::int16_t index)
{
    return std::string(array) + "(" + std::to_string(index) + ")";
}

LabelModel &Controls::label(std::string_view name) const
{
    const std::size_t index = indexByName(design::Labels, name);
    // The name is in the design, but its label has not been built yet.
    if (index >= labels_.size())
        throw toolkit::RuntimeError("frmNubo is not loaded");
    return *labels_[index];
}

Place Controls::placeOf(const toolkit::Label &label) const
{
    // Compared by address, not by name or content. Sides and squares add 1 to match their arrays:
    // sides_[0] is side 1.
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i] == &label)
            return {Place::Label, i};
    for (std::size_t i = 0; i < sides_.size(); ++i)
        if (sides_[i] == &label)
            return {Place::Side, i + 1};
    for (std::size_t i = 0; i < squares_.size(); ++i)
        if (squares_[i] == &label)
            return {Place::Square, i + 1};
    return {};
}

GameControls Controls::gameControls()
{
    return {lblSide_,
            lblSquare_,
            label("lblTurn"),
            label("lblPlayerTurn"),
            label("lblScoreRed"),
            label("lblScoreGreen"),
            label("lblWinner")};
}

bool Controls::readable(const LabelModel &label) const
{
    // A side or square counts even without a caption, since its state is what gets read.
    return label.visible() && (placeOf(label).part != Place::Label || !label.caption().empty());
}

// Walks from the last label down, so the front one wins where two overlap; an unreadable one is
// passed over and the label behind it can be found.
std::optional<std::size_t> Controls::labelAt(int x, int y, int dpi) const
{
    // The design lists them back to front.
    for (std::size_t i = labels_.size(); i-- > 0;)
        if (readable(*labels_[i]) && layout::pixels(design::Labels[i].rect, dpi).contains(x, y))
            return i;
    return std::nullopt;
}

std::string Controls::readerName(const LabelModel &label) const
{
    const Place place = placeOf(label);
    const bool opaque = label.backStyle() == toolkit::Opaque;
    switch (place.part) {
    case Place::Side:
        return narration::sideName(static_cast<std::int16_t>(place.index), opaque, label.backColor());
    case Place::Square:
        return narration::squareName(static_cast<std::int16_t>(place.index), opaque, label.backColor());
    case Place::Label: {
        const std::string_view title = narration::titleOf(design::Labels[place.index].name);
        // The parameter hides the member function of the same name, hence this->.
        if (!title.empty())
            return this->label(title).oneLine() + " " + label.oneLine();
        break;
    }
    case Place::None:
        break;
    }
    return label.oneLine();
}

} // namespace form
