#pragma once

// The toolkit's interface as the game sees it: labels reached by name or by
// their index in a control array, and the conversions between captions and
// numbers. Nothing here depends on Qt, so the rules can be read, built and
// tested without knowing how a label is put on the screen.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// 0x00BBGGRR, the byte order the design's colours are written in.
using Color = std::uint32_t;

enum BackStyle : std::int16_t { Transparent = 0, Opaque = 1 };

// A failed toolkit operation. Nothing in the game catches it: the event
// dispatch reports it and ends the program.
class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Label {
public:
    virtual ~Label() = default;

    virtual BackStyle backStyle() const = 0;
    virtual void setBackStyle(BackStyle style) = 0;
    virtual void setBackColor(Color color) = 0;
    virtual void setForeColor(Color color) = 0;
    // A carriage return and line feed in a caption start a new line.
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string &text) = 0;
    virtual void setVisible(bool visible) = 0;
};

// A control array: elements are reached by an index counted from 1, and an
// index outside the array is a run-time error, never a stray pointer.
template <class Control>
class ControlArray {
public:
    explicit ControlArray(std::string name) : name_(std::move(name)) {}

    void append(Control *element) { elements_.push_back(element); }
    std::int16_t count() const { return static_cast<std::int16_t>(elements_.size()); }

    Control &operator()(std::int16_t index) const
    {
        if (index < 1 || index > count())
            throw RuntimeError("Control array element '" + name_ + "(" + std::to_string(index)
                               + ")' does not exist");
        return *elements_[static_cast<std::size_t>(index - 1)];
    }

private:
    std::string name_;
    std::vector<Control *> elements_;
};

using LabelArray = ControlArray<Label>;

// The value of a caption that holds a decimal number: digits with an optional
// sign, decimal point and exponent. Anything else, "inf" and "nan" among it,
// is a run-time error ("Type mismatch").
double textToNumber(std::string_view text);

// A whole number becomes its decimal digits alone: 10 is "10", never "10.0"
// or " 10". Other values get the shortest text that reads back the same.
std::string numberToText(double value);

// Ends the program at once with the given status: no window is closed, no
// event and no statement after it runs.
[[noreturn]] void End(int status = 0);

} // namespace toolkit
