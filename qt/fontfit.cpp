#include "qt/fontfit.h"

#include "form/layout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

bool isDesignFace(const QFont &font)
{
    const QString family = QFontInfo(font).family();
    return family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Comic Sans MS"), Qt::CaseInsensitive) == 0;
}

// Whether every line lies within the area, with a margin to spare for each
// character and each line.
bool fitsMeasured(const QFontMetricsF &metrics, QSize area, const QStringList &lines, qreal spare = 0)
{
    if ((metrics.height() + spare) * static_cast<qreal>(lines.size()) > area.height())
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](const QString &line) {
        if (line.isEmpty())
            return true;
        // Ink that reaches past the advance at either end counts too.
        const qreal width = metrics.horizontalAdvance(line) + std::max(0.0, -metrics.leftBearing(line.front()))
            + std::max(0.0, -metrics.rightBearing(line.back())) + spare * static_cast<qreal>(line.size());
        return width <= area.width();
    });
}

// Hinting moves an advance or a line's height by less than a pixel: a
// caption with a pixel to spare for each character fits however it is
// hinted. That settles most captions, the stand-ins' of a standard install
// all, with the font about to be drawn in anyway. Any other is measured as
// drawn with full hinting, which rounds every advance to a whole pixel, and
// without hinting, as at a finer scale, where Qt hints no text, and must fit
// both ways: a screen at one device pixel to Qt's pixel draws it hinted as
// the user's font settings say. Neither measure depends on the screen, so
// the size chosen does not either.
bool fitsWithRoomToSpare(const QFont &font, QSize area, const QStringList &lines)
{
    return fitsMeasured(QFontMetricsF(font), area, lines, 1);
}

bool fits(const QFont &font, QSize area, const QStringList &lines)
{
    if (fitsWithRoomToSpare(font, area, lines))
        return true;
    QFont hinted = font;
    hinted.setHintingPreference(QFont::PreferFullHinting);
    QFont unhinted = font;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    return fitsMeasured(QFontMetricsF(hinted), area, lines) && fitsMeasured(QFontMetricsF(unhinted), area, lines);
}

} // namespace

QFont fittedFont(const QFont &designed, QSize area, const QString &caption)
{
    if (caption.isEmpty())
        return designed;
    const QStringList lines = caption.split(QLatin1Char('\n'));
    QFont font = designed;
    const int pixels = layout::fittedPixels(designed.pixelSize(), isDesignFace(designed), [&](int size, int spare) {
        font.setPixelSize(size);
        return spare ? fitsMeasured(QFontMetricsF(font), area, lines, spare) : fits(font, area, lines);
    });
    if (pixels == designed.pixelSize())
        return designed;
    font.setPixelSize(pixels);
    return font;
}

QSize captionArea(const QPushButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).size();
}
