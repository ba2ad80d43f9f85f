// The program's pictures as the build draws them: every picture the skin names exists (a missing
// one leaves a blank button), and the PTZ arrows read as arrows in all eight directions.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <ostream>

namespace {

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    return QTextStream(&file).readAll();
}

TEST(ClientPictures, EveryPictureTheSkinNamesIsBuilt) {
    const QString skin = ReadText(CLIENT_SKIN_FILE);
    const QString compiledIn = ReadText(CLIENT_RESOURCE_LIST);
    ASSERT_FALSE(skin.isEmpty());
    ASSERT_FALSE(compiledIn.isEmpty());
    QSet<QString> named;
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (auto it = url.globalMatch(skin); it.hasNext();) named.insert(it.next().captured(1));
    ASSERT_GT(named.size(), 20);
    for (const QString& picture : named) {
        SCOPED_TRACE(picture.toStdString());
        if (picture.startsWith(QLatin1String("./")))
            EXPECT_TRUE(QFileInfo::exists(QStringLiteral(TARSEL_BIN_DIR "/") + picture.mid(2)));
        else if (picture.startsWith(QLatin1String(":/Resources/")))
            EXPECT_TRUE(compiledIn.contains(QStringLiteral("alias=\"%1\"").arg(picture.mid(12))));
        else
            ADD_FAILURE() << "neither in the program folder nor compiled in";
    }
}

// The arrow's blue pixels seen along its direction (from the pad's centre out) and across it.
struct ArrowShape {
    double length = 0;  // extent along the direction
    double width = 0;   // extent across it
    double tipOffset = 0;  // how far the farthest-out pixel lies off the axis through the arrow
};

ArrowShape Measure(const QImage& image, QPointF padOffset, double directionDegrees) {
    // Qt's picture coordinates run down; direction 0 is up, clockwise.
    const double rad = directionDegrees * M_PI / 180;
    const QPointF along(std::sin(rad), -std::cos(rad));
    const QPointF across(-along.y(), along.x());
    double minA = 1e9, maxA = -1e9, minC = 1e9, maxC = -1e9, sumC = 0, tipC = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200 || c.blue() < 150 || c.red() > 80) continue;  // the arrow's solid blue
            const QPointF p = QPointF(x + 0.5, y + 0.5) + padOffset;
            const double a = p.x() * along.x() + p.y() * along.y();
            const double s = p.x() * across.x() + p.y() * across.y();
            if (a > maxA) {
                maxA = a;
                tipC = s;
            }
            minA = std::min(minA, a);
            minC = std::min(minC, s);
            maxC = std::max(maxC, s);
            sumC += s;
            ++count;
        }
    }
    ArrowShape shape;
    if (count == 0) return shape;
    shape.length = maxA - minA;
    shape.width = maxC - minC;
    shape.tipOffset = std::abs(tipC - sumC / count);
    return shape;
}

struct PadPiece {
    const char* name;
    QPoint place;  // the button's place in the pad
    int direction;  // degrees, clockwise from up
};

void PrintTo(const PadPiece& piece, std::ostream* os) { *os << piece.name; }

class PtzArrow : public ::testing::TestWithParam<PadPiece> {};

TEST_P(PtzArrow, PointsOutwardWithAShaft) {
    const PadPiece piece = GetParam();
    const QImage image(QStringLiteral(TARSEL_BIN_DIR "/images/ptz/%1.png").arg(piece.name));
    ASSERT_FALSE(image.isNull());
    const ArrowShape shape = Measure(image, piece.place, piece.direction);
    EXPECT_GT(shape.length, 18) << "an arrow, not a dot";
    // A bare triangle, about as long as it is wide, reads as a corner once it is turned by 45
    // degrees; a head on a shaft is clearly longer than wide.
    EXPECT_GE(shape.length / shape.width, 1.4) << "length " << shape.length << ", width " << shape.width;
    EXPECT_LT(shape.tipOffset, 1.5) << "the tip lies on the arrow's axis";
}

INSTANTIATE_TEST_SUITE_P(
    AllEight, PtzArrow,
    ::testing::Values(PadPiece{"up", {70, 0}, 0}, PadPiece{"topright", {134, 8}, 45},
                      PadPiece{"right", {167, 62}, 90}, PadPiece{"buttomright", {133, 123}, 135},
                      PadPiece{"buttom", {69, 158}, 180}, PadPiece{"buttomleft", {15, 123}, 225},
                      PadPiece{"left", {7, 62}, 270}, PadPiece{"topleft", {16, 8}, 315}),
    [](const ::testing::TestParamInfo<PadPiece>& info) { return std::string(info.param.name); });

// The gauge's dial: its scale lies where the needle sweeps (42 to 318 degrees clockwise from straight
// down round the hub), coloured by how many alarms are unread, and leaves the bottom open.
struct DialPoint {
    const char* name;
    double value;  // unread alarms on the scale; below 0 is the open bottom
    QColor colour;  // the band's colour there; transparent where no band is drawn
};

void PrintTo(const DialPoint& point, std::ostream* os) { *os << point.name; }

class GaugeDial : public ::testing::TestWithParam<DialPoint> {};

TEST_P(GaugeDial, BandColourAlongTheScale) {
    const DialPoint point = GetParam();
    const QImage dial(QStringLiteral(TARSEL_BIN_DIR "/images/alarmgauge.png"));
    ASSERT_FALSE(dial.isNull());
    // Twice the panel's design size, 270 x 283, with the hub 14 design pixels above the middle.
    ASSERT_EQ(dial.size(), QSize(540, 566));
    const QPointF hub(270, 283 - 28);
    const double degrees = point.value < 0 ? 0 : 42 + point.value * 276 / 100;
    const double rad = degrees * M_PI / 180;
    const QPointF onBand = hub + QPointF(-std::sin(rad), std::cos(rad)) * 182;
    const QColor seen = dial.pixelColor(onBand.toPoint());
    if (point.colour.alpha() == 0) {
        EXPECT_LT(std::abs(seen.red() - seen.blue()), 60) << "no band colour at the open bottom";
        return;
    }
    EXPECT_NEAR(seen.red(), point.colour.red(), 40);
    EXPECT_NEAR(seen.green(), point.colour.green(), 40);
    EXPECT_NEAR(seen.blue(), point.colour.blue(), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Scale, GaugeDial,
    ::testing::Values(DialPoint{"none_unread", 1, QColor(3, 142, 227)},
                      DialPoint{"forty_unread", 40, QColor(3, 142, 227)},
                      DialPoint{"sixty_five_unread", 65, QColor(240, 160, 0)},
                      DialPoint{"ninety_unread", 90, QColor(220, 0, 0)},
                      DialPoint{"full_scale", 99, QColor(220, 0, 0)},
                      DialPoint{"open_bottom", -1, QColor(0, 0, 0, 0)}),
    [](const ::testing::TestParamInfo<DialPoint>& info) { return std::string(info.param.name); });

} // namespace
