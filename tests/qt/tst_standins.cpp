// The window where neither the design's faces nor their usual stand-ins are
// installed: run with a font set-up that offers DejaVu Sans alone, wider
// than the faces the layout was drawn for.

#include "rules/board.h"
#include "form/design.h"
#include "qt/labelcontrol.h"
#include "qt/loadedwindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A caption as a control shows it: the designed ones, and those the game
// gives the turn, the scores and the winner later.
struct Caption {
    QString control;
    std::string text;
};

std::vector<Caption> captions()
{
    std::vector<Caption> all;
    for (const design::LabelDesign &label : design::Labels)
        if (!label.caption.empty())
            all.push_back({QString::fromUtf8(label.name.data(), qsizetype(label.name.size())), std::string(label.caption)});
    for (const design::ButtonDesign &button : design::Buttons)
        all.push_back({QString::fromUtf8(button.name.data(), qsizetype(button.name.size())), std::string(button.caption)});
    all.push_back({QStringLiteral("lblTurn"), std::string(player::GreenShown)});
    all.push_back({QStringLiteral("lblScoreRed"), "25"});
    all.push_back({QStringLiteral("lblScoreGreen"), "25"});
    for (std::string_view winner : {player::RedShown, player::GreenShown})
        all.push_back({QStringLiteral("lblWinner"), "Winner:\r\n" + std::string(winner)});
    return all;
}

struct Placed {
    QWidget *control = nullptr;
    QRect area;  // where the caption must stay, in the control's pixels
    int flags = 0;
    QString text;
    int designedPixels = 0;
    QRect designedRect;
};

// Loads the caption into its control, as the game would.
Placed place(LoadedWindow &w, const Caption &caption)
{
    Placed placed;
    for (const design::LabelDesign &label : design::Labels)
        if (QLatin1String(label.name.data(), qsizetype(label.name.size())) == caption.control) {
            auto *control = w.findChild<LabelControl *>(caption.control);
            control->setCaption(caption.text);
            placed.control = control;
            placed.area = label.border ? control->rect().adjusted(1, 1, -1, -1) : control->rect();
            placed.flags = Qt::AlignHCenter | Qt::AlignTop;
            placed.text = control->shownText();
            placed.designedPixels = design::fontPixels(label.font.points);
            placed.designedRect = {design::pixels(label.rect.left), design::pixels(label.rect.top),
                                   design::pixels(label.rect.width), design::pixels(label.rect.height)};
        }
    for (const design::ButtonDesign &button : design::Buttons)
        if (QLatin1String(button.name.data(), qsizetype(button.name.size())) == caption.control) {
            auto *control = w.findChild<QPushButton *>(caption.control);
            QStyleOptionButton option;
            option.initFrom(control);
            option.text = control->text();
            placed.control = control;
            placed.area = control->style()->subElementRect(QStyle::SE_PushButtonContents, &option, control);
            placed.flags = Qt::AlignCenter;
            placed.text = control->text();
            placed.designedPixels = design::fontPixels(button.font.points);
            placed.designedRect = {design::pixels(button.rect.left), design::pixels(button.rect.top),
                                   design::pixels(button.rect.width), design::pixels(button.rect.height)};
        }
    return placed;
}

// The text's layout, as QPainter lays it out in the area, in pixels.
QRectF laidOut(const QFont &font, const Placed &placed)
{
    return QFontMetricsF(font).boundingRect(QRectF(placed.area), placed.flags, placed.text);
}

// Laid out as drawn at one device pixel to Qt's pixel under this test's
// font set-up (full hinting) and as drawn at finer scales (no hinting).
bool fitsAtEveryScale(const QFont &font, const Placed &placed)
{
    QFont hinted = font;
    hinted.setHintingPreference(QFont::PreferFullHinting);
    QFont unhinted = font;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    const QRectF area(placed.area);
    return area.contains(laidOut(hinted, placed)) && area.contains(laidOut(unhinted, placed));
}

// Where the text puts ink when drawn unclipped in the area, in device pixels
// at the given ratio; the area in the same pixels goes to areaInDevice.
QRect inkOf(const QFont &font, const Placed &placed, qreal ratio, QRect *areaInDevice)
{
    const QSize margin = placed.area.size();
    const QSize logical = placed.area.size() + 2 * margin;
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    const QRect area(QPoint(margin.width(), margin.height()), placed.area.size());
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(area, placed.flags | Qt::TextDontClip, placed.text);
    }
    *areaInDevice = QRect((area.topLeft() * ratio), area.size() * ratio);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

int sizesChild()
{
    for (const Caption &caption : captions()) {
        LoadedWindow w;
        const Placed placed = place(w, caption);
        std::printf("%s %d\n", qPrintable(placed.text.simplified()), placed.control->font().pixelSize());
    }
    return 0;
}

QString sizesHere()
{
    QString all;
    for (const Caption &caption : captions()) {
        LoadedWindow w;
        const Placed placed = place(w, caption);
        all += QStringLiteral("%1 %2\n").arg(placed.text.simplified()).arg(placed.control->font().pixelSize());
    }
    return all;
}

} // namespace

class StandInTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCaptionFitsAndShrinksOnlyAsFarAsItMust_data();
    void everyCaptionFitsAndShrinksOnlyAsFarAsItMust();
    void sizesAreTheSameAtEveryScale();
};

void StandInTest::initTestCase()
{
    // Without the test's font set-up the wide face is not the one in use
    // and the test would prove nothing.
    // Every family offered, Qt's generic ones included, is DejaVu Sans.
    const QStringList families = QFontDatabase::families();
    QVERIFY2(families.contains(QLatin1String("DejaVu Sans")), qPrintable(families.join(u',')));
    for (const QString &family : families)
        QVERIFY2(QFontInfo(QFont(family)).family() == QLatin1String("DejaVu Sans"), qPrintable(family));
}

void StandInTest::everyCaptionFitsAndShrinksOnlyAsFarAsItMust_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("text");
    for (const Caption &caption : captions())
        QTest::newRow(qPrintable(caption.control + u' ' + QString::fromStdString(caption.text).simplified()))
            << caption.control << QByteArray::fromStdString(caption.text);
}

void StandInTest::everyCaptionFitsAndShrinksOnlyAsFarAsItMust()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, text);
    LoadedWindow w;
    const Placed placed = place(w, {control, text.toStdString()});
    QVERIFY(placed.control);
    // Nothing moves: the control keeps its designed rectangle.
    QCOMPARE(placed.control->geometry(), placed.designedRect);

    const QFont font = placed.control->font();
    QCOMPARE(QFontInfo(font).family(), QLatin1String("DejaVu Sans"));
    QCOMPARE(font.weight(), QFont::Bold);
    QVERIFY(font.pixelSize() <= placed.designedPixels);

    // Laid out and drawn, the caption stays inside its area.
    const QRectF layout = laidOut(font, placed);
    QVERIFY2(QRectF(placed.area).contains(layout),
             qPrintable(QStringLiteral("%1 px: laid out %2 wide in %3").arg(font.pixelSize()).arg(layout.width()).arg(placed.area.width())));
    QRect area;
    const QRect ink = inkOf(font, placed, placed.control->devicePixelRatioF(), &area);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(area.contains(ink), qPrintable(QStringLiteral("ink %1..%2 in %3..%4")
                                                .arg(ink.left()).arg(ink.right()).arg(area.left()).arg(area.right())));

    // One pixel larger would not fit at some scale: the size came down no
    // further than it had to.
    if (font.pixelSize() < placed.designedPixels) {
        QFont larger = font;
        larger.setPixelSize(font.pixelSize() + 1);
        QVERIFY2(!fitsAtEveryScale(larger, placed), qPrintable(QStringLiteral("%1 px fits too").arg(larger.pixelSize())));
    }
}

void StandInTest::sizesAreTheSameAtEveryScale()
{
    if (qApp->devicePixelRatio() == 1.0)
        QSKIP("compared when run at another scale");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--sizes")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QString atOne = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY(!atOne.isEmpty());
    QCOMPARE(sizesHere(), atOne);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--sizes") == 0)
        return sizesChild();
    StandInTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_standins.moc"
