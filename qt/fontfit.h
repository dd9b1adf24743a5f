#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QPushButton;

// The font a caption is drawn in. The design's own faces ("MS Sans Serif",
// "Comic Sans MS") keep the designed size: the layout was drawn for them.
// Any other face stands in for one of them and may be wider: it keeps the
// designed size where the caption fits its area, and otherwise comes down a
// pixel at a time until every line of the caption fits. The measures do not
// depend on the screen's scale, so neither does the size chosen.
QFont fittedFont(const QFont &designed, QSize area, const QString &caption);

// Where a push button draws its caption, in the button's style.
QSize captionArea(const QPushButton &button);
