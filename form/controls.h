#pragma once

// The controls one load builds, as every front end shares them: each label's
// state with the report of each change it shows, the labels found by their
// design names and their places on the board, and what a screen reader is
// told of each. A front end only shows them.

#include "form/design.h"
#include "rules/board.h"
#include "rules/game.h"
#include "rules/toolkit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace form {

// The index of a design row by its control's name; a name the design does
// not have is a run-time error.
template <class Rows>
std::size_t indexByName(const Rows &rows, std::string_view name)
{
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].name == name)
            return i;
    throw toolkit::RuntimeError("frmNubo has no control '" + std::string(name) + "'");
}

// A label as the game sets it: what it shows, and the report of each change
// (form/labelchanges.h). A set that changes nothing reports nothing.
class LabelModel : public toolkit::Label {
public:
    enum class Change { BackStyle, BackColor, ForeColor, Caption, Visible, Border };

    toolkit::BackStyle backStyle() const override { return backStyle_; }
    void setBackStyle(toolkit::BackStyle style) override;
    void setBackColor(toolkit::Color color) override;
    void setForeColor(toolkit::Color color) override;
    std::string caption() const override { return caption_; }
    void setCaption(const std::string &text) override;
    void setVisible(bool visible) override;
    void setBorder(bool border);

    toolkit::Color backColor() const { return backColor_; }
    // None: the system's text colour.
    std::optional<toolkit::Color> foreColor() const { return foreColor_; }
    bool visible() const { return visible_; }
    bool border() const { return border_; }
    // The caption on one line, as a reader says it: a space for each
    // carriage return and line feed.
    std::string oneLine() const;

protected:
    // The front end shows the change: paints the label again, tells screen
    // readers.
    virtual void changed(Change what) = 0;

private:
    toolkit::BackStyle backStyle_ = toolkit::Transparent;
    toolkit::Color backColor_ = 0;
    std::optional<toolkit::Color> foreColor_;
    std::string caption_;
    bool visible_ = true;
    bool border_ = false;
};

// Where a label stands in the window: one of the labels around the board
// (index from 0 in the design's order), or a side or square (index from 1).
struct Place {
    enum Part { None, Label, Side, Square } part = None;
    std::size_t index = 0;
};

class Controls {
public:
    // make(name, rect, font) gives the front end's label for a place of the
    // design, font none for the board's; the design's caption, colours and
    // border are set here. The labels around the board, in the design's
    // order, back to front:
    template <class Make>
    void buildLabels(Make &&make)
    {
        for (const design::LabelDesign &row : design::Labels) {
            LabelModel &label = make(std::string(row.name), row.rect, std::optional<design::Font>(row.font));
            applyDesign(label, row);
            labels_.push_back(&label);
        }
    }
    // The squares, then the sides, designed opaque in their colours and
    // cleared by the Load event.
    template <class Make>
    void buildBoard(Make &&make)
    {
        const auto board = [&make](std::string name, const design::Rect &rect, toolkit::Color color) -> LabelModel & {
            LabelModel &label = make(std::move(name), rect, std::optional<design::Font>());
            label.setBackColor(color);
            label.setBackStyle(toolkit::Opaque);
            return label;
        };
        for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
            squares_.push_back(&board(elementName("lblSquare", square), design::squareRect(square), design::SquareColor));
            lblSquare_.append(squares_.back());
        }
        for (std::int16_t side = 1; side <= board::SideCount; ++side) {
            sides_.push_back(&board(elementName("lblSide", side), design::sideRect(side), design::SideColor));
            lblSide_.append(sides_.back());
        }
    }

    LabelModel &label(std::string_view name) const;
    const std::vector<LabelModel *> &labels() const { return labels_; }
    // The side or square behind an element of its array, from 1.
    LabelModel &side(std::int16_t index) const { return static_cast<LabelModel &>(lblSide_(index)); }
    LabelModel &square(std::int16_t index) const { return static_cast<LabelModel &>(lblSquare_(index)); }
    // None for a label of no load of these controls, or one still being built.
    Place placeOf(const toolkit::Label &label) const;

    // What the rules read and write.
    GameControls gameControls();

    // Whether a reader finds anything to read in a label: not in one hidden,
    // nor in a label around the board with no caption, as the winner's
    // until the end.
    bool readable(const LabelModel &label) const;
    // The front-most readable label around the board whose rectangle holds
    // a point of the client area, in pixels at dpi; none where no label does.
    std::optional<std::size_t> labelAt(int x, int y, int dpi) const;

    // What a review of the window reads for a label: a line or a box by its
    // place and state, a caption on one line, a value after the caption of
    // the label that says what it is ("RED Score: 0").
    std::string readerName(const LabelModel &label) const;

private:
    // The label's state before the Load event runs.
    static void applyDesign(LabelModel &label, const design::LabelDesign &row);
    static std::string elementName(const char *array, std::int16_t index);

    std::vector<LabelModel *> labels_;
    std::vector<LabelModel *> squares_;
    std::vector<LabelModel *> sides_;
    toolkit::LabelArray lblSide_{"lblSide"};
    toolkit::LabelArray lblSquare_{"lblSquare"};
};

} // namespace form
