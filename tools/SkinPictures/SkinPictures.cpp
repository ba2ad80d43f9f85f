// Draws the skin pictures of the parameter dialogs (title bar, close box, the parameter menu's and
// the alarm-host window's picture buttons, tab strips, slider thumb, the smart switch's on and off pictures) as flat
// vector shapes, so that no binary picture has to live in the source tree.
//
// Usage: SkinPictures <output folder> <name>...
// Each name is a path under the output folder ("ZVCliProcUI/title.png"); an unknown name is an
// error, so the build's list and the drawings cannot drift apart silently. Button pictures are
// strips of four equal frames: normal, hover, pressed, disabled.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Base ink of the tile-strip glyphs; their hover and pressed shades are derived from it with
// lighter() and darker(), so a change here carries into those frames.
const QColor kBlue(0, 105, 184);
// Lower end of the title bar gradient, the accent line of the selected tab and the face of the
// slider thumb, so these three stay in one hue.
const QColor kTeal(0, 132, 155);
const QColor kInk(70, 84, 96);

using Glyph = std::function<void(QPainter&, const QColor&)>;

// A new QImage holds uninitialised pixels, so the transparent fill is what keeps garbage out of
// the corners and margins that no shape covers.
QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// --- glyphs, in a 32 x 32 design box ----------------------------------------------------------------

void Camera(QPainter& p, const QColor& c) {
    // Each glyph has to set its own pen and brush: TileStrip calls it with the tile's border pen
    // and face brush still active.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 9, 19, 14), 3, 3);
    QPolygonF lens;
    // The lens starts at x = 22, exactly the right edge of the body (3 + 19), so the two shapes
    // read as one silhouette.
    lens << QPointF(22, 13) << QPointF(29, 9) << QPointF(29, 23) << QPointF(22, 19);
    p.drawPolygon(lens);
}

void Shield(QPainter& p, const QColor& c) {
    QPainterPath path;
    path.moveTo(16, 3);
    path.lineTo(27, 7);
    path.cubicTo(27, 18, 23, 25, 16, 29);
    path.cubicTo(9, 25, 5, 18, 5, 7);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    // The tick is white whatever ink is passed in, so only the shield's body follows the frame's
    // state colour.
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF() << QPointF(11, 16) << QPointF(15, 20) << QPointF(21, 12));
}

void House(QPainter& p, const QColor& c) {
    QPolygonF roof;
    // One outline makes both walls and door: it runs up from (19, 28), across at y = 20 and down
    // to (13, 28), leaving a notch through which the tile face shows.
    roof << QPointF(16, 3) << QPointF(30, 15) << QPointF(26, 15) << QPointF(26, 28) << QPointF(19, 28)
         << QPointF(19, 20) << QPointF(13, 20) << QPointF(13, 28) << QPointF(6, 28) << QPointF(6, 15) << QPointF(2, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(roof);
}

// Eight teeth and a disc are merged into one outline before the hub is cut out, so the hole shows
// the tile face instead of a painted colour.
void Gear(QPainter& p, const QColor& c) {
    QPainterPath gear;
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(16, 16);
        // QTransform applies the last call first: a tooth is turned about the origin and then
        // moved to the centre (16, 16). With the two calls swapped, the centre itself would swing
        // round.
        t.rotate(i * 45);
        // A tooth reaches from 6 to 14 units off the centre. The disc's radius is 10.5, so 3.5
        // units stick out and the rest is sunk into the disc, leaving no gap at the root.
        gear.addPolygon(t.map(QPolygonF(QRectF(-3, -14, 6, 8))));
    }
    gear.addEllipse(QPointF(16, 16), 10.5, 10.5);
    // Teeth and disc overlap. Under the default odd-even rule the overlaps would count as holes;
    // the winding rule fills them, and it must be set before simplified() merges the outlines.
    gear.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 16), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear.simplified().subtracted(hole));
}

void Network(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.drawEllipse(QRectF(10, 4, 12, 24));
    p.drawLine(QPointF(4, 16), QPointF(28, 16));
    // At 6 units above or below the centre the circle of radius 12 is about 10.4 units wide to
    // each side, so lines from x = 6 to 26 end just on the ring.
    p.drawLine(QPointF(6, 10), QPointF(26, 10));
    p.drawLine(QPointF(6, 22), QPointF(26, 22));
}

void Info(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // Dot and stem are painted over the disc in fixed white; only the disc takes the ink.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 13, 4, 11), 1.5, 1.5);
}

void Phone(QPainter& p, const QColor& c) {
    QPainterPath handset;
    handset.moveTo(7, 4);
    handset.lineTo(12, 4);
    handset.lineTo(14, 11);
    handset.lineTo(11, 13);
    handset.cubicTo(13, 18, 15, 20, 19, 21);
    handset.lineTo(21, 18);
    handset.lineTo(28, 20);
    handset.lineTo(28, 25);
    // The last curve ends at the starting point (7, 4), which closes the outline without
    // closeSubpath().
    handset.cubicTo(18, 29, 3, 14, 7, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(handset);
}

void Signal(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Height grows by the same 6 units by which the top rises, so all bars stand on y = 28: bar 0
    // spans 24 to 28, bar 3 spans 6 to 28.
    for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(5 + 6.5 * i, 24 - 6 * i, 4.5, 4 + 6 * i), 1, 1);
}

void Card(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 7, 26, 18), 3, 3);
    // The chip and the stripe are white on top of the card's body, so they have to be drawn after
    // it.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 11, 7, 6), 1, 1);
    p.drawRect(QRectF(7, 20, 17, 2));
}

void Clock(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    // Same colour and width as the ring, but with round caps so that the ends of the hands are not
    // cut square.
    p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
}

// A stopwatch: the clock of timed arming, told apart from the time page's clock.
void Stopwatch(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 18), 11, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(13, 2, 6, 4), 1, 1);
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. Starting at
    // 90 with a span of -120 therefore sweeps clockwise from twelve to four o'clock. The pie
    // shares the ring's centre (16, 18).
    p.drawPie(QRectF(9, 11, 14, 14), 90 * 16, -120 * 16);
}

void Envelope(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 7, 26, 18), 2, 2);
    // The flap is an open white line over the filled body, so the pen has to come back after the
    // body was drawn without one.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF() << QPointF(6, 10) << QPointF(16, 18) << QPointF(26, 10));
}

void Bell(QPainter& p, const QColor& c) {
    QPainterPath bell;
    bell.moveTo(16, 4);
    bell.cubicTo(23, 4, 24, 10, 24, 15);
    bell.lineTo(24, 20);
    bell.lineTo(28, 24);
    bell.lineTo(4, 24);
    bell.lineTo(8, 20);
    bell.lineTo(8, 15);
    bell.cubicTo(8, 10, 9, 4, 16, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(bell);
    // The clapper's top lies at y = 24, the lower edge of the bell, so the two touch.
    p.drawEllipse(QPointF(16, 27), 3, 3);
}

void Grid(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Only the rear square is translucent. Opacity is painter state and stays until changed, so it
    // goes back to 1 before the front square, which then covers the overlap from 12 to 20
    // completely.
    p.setOpacity(0.55);
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
    p.setOpacity(1);
    p.drawRoundedRect(QRectF(12, 12, 16, 16), 2, 2);
}

void Link(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 3));
    p.setBrush(Qt::NoBrush);
    // A corner radius of 5 is half the height of 10, which turns each rectangle into a capsule.
    // The two overlap between x = 14 and 18 like links of a chain.
    p.drawRoundedRect(QRectF(4, 11, 14, 10), 5, 5);
    p.drawRoundedRect(QRectF(14, 11, 14, 10), 5, 5);
}

void Sliders(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(5, 8 + 8 * i), QPointF(27, 8 + 8 * i));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Knob positions along the three rails at y = 8, 16 and 24. The knobs are drawn after the
    // rails so that they cover them.
    const qreal knobs[3] = {11, 21, 15};
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(knobs[i], 8 + 8 * i), 3.6, 3.6);
}

void Wave(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 22), 2.5, 2.5);
    // Both arcs and the small ring are centred on (16, 22). Starting at 45 degrees and spanning
    // 90, the arcs open upwards.
    p.drawArc(QRectF(9, 15, 14, 14), 45 * 16, 90 * 16);
    p.drawArc(QRectF(4, 10, 24, 24), 45 * 16, 90 * 16);
}

// --- pictures -----------------------------------------------------------------------------------------

// A four-frame strip of w x h tiles around a glyph: normal, hover, pressed, disabled.
QImage TileStrip(int w, int h, const Glyph& glyph) {
    QImage image = Canvas(w * 4, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The index of these tables is the frame number, so their order has to stay that of the strip;
    // frame 2 is also the one whose glyph is shifted below.
    const QColor faces[4] = {QColor(250, 250, 250), QColor(226, 241, 252), QColor(196, 224, 244), QColor(228, 228, 228)};
    const QColor borders[4] = {QColor(190, 200, 210), QColor(60, 140, 210), QColor(30, 100, 170), QColor(200, 200, 200)};
    const QColor ink[4] = {kBlue, kBlue.lighter(115), kBlue.darker(120), QColor(160, 160, 160)};
    for (int f = 0; f < 4; ++f) {
        // The border pen is 1.5 wide and straddles the rectangle's edge by 0.75. The inset of 1.5
        // keeps it inside its own frame instead of bleeding into the neighbour.
        const QRectF tile(f * w + 1.5, 1.5, w - 3, h - 3);
        p.setPen(QPen(borders[f], 1.5));
        p.setBrush(faces[f]);
        p.drawRoundedRect(tile, 8, 8);
        // Without save and restore, the shift and scale of one frame would add to the next, and
        // the glyph's pen, brush and opacity would leak out too.
        p.save();
        // The glyph is sized by height alone, with 8 pixels free above and below. A 90 x 65 tile
        // gives 49 / 32 = 1.53 and a 49-pixel glyph with 20.5 pixels on each side; a 64 x 64 tile
        // gives 1.5. A tile narrower than h - 16 would let the glyph spill over.
        const qreal s = (h - 16) / 32.0;
        // The pressed frame moves its glyph one pixel right and down, so it looks pushed in. The
        // shift comes before the scaling and so is measured in picture pixels, not design units.
        p.translate(f * w + (w - 32 * s) / 2 + (f == 2 ? 1 : 0), (h - 32 * s) / 2 + (f == 2 ? 1 : 0));
        p.scale(s, s);
        glyph(p, ink[f]);
        p.restore();
    }
    return image;
}

// The picture of the camera tree's items: one 16 x 16 camera.
QImage CameraTreeIcon() {
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Halves the 32-unit design box to the 16-pixel picture, so the same Camera glyph serves here
    // and in the menu strip.
    p.scale(0.5, 0.5);
    Camera(p, kBlue);
    return image;
}

QImage TitleBar() {
    QImage image = Canvas(64, 32);
    QPainter p(&image);
    // The colour changes only from top to bottom, so all columns are alike. The last row is then
    // overpainted with a darker edge line.
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(0, 150, 176));
    g.setColorAt(1, kTeal);
    p.fillRect(image.rect(), g);
    p.fillRect(QRect(0, 31, 64, 1), QColor(0, 110, 130));
    return image;
}

QImage CloseBox() {
    const int w = 32, h = 20;
    QImage image = Canvas(w * 4, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Normal and disabled faces have alpha 0: only the cross is visible there, and whatever lies
    // behind the box shows through.
    const QColor faces[4] = {QColor(0, 0, 0, 0), QColor(232, 17, 35), QColor(176, 12, 26), QColor(0, 0, 0, 0)};
    const QColor cross[4] = {Qt::white, Qt::white, Qt::white, QColor(255, 255, 255, 110)};
    for (int f = 0; f < 4; ++f) {
        p.setPen(Qt::NoPen);
        p.setBrush(faces[f]);
        p.drawRoundedRect(QRectF(f * w + 0.5, 0.5, w - 1, h - 1), 3, 3);
        p.setPen(QPen(cross[f], 2, Qt::SolidLine, Qt::RoundCap));
        // Centre of the frame within the strip; frame 1, for instance, has it at 32 + 16 = 48, 10.
        // The arms reach 5 pixels from there in each diagonal direction.
        const QPointF c(f * w + w / 2.0, h / 2.0);
        p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
    }
    return image;
}

// A tab strip: flat in normal and hover, raised white while selected (pressed frame).
QImage TabStrip() {
    const int w = 90, h = 26;
    QImage image = Canvas(w * 4, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faces[4] = {QColor(214, 226, 236), QColor(228, 239, 248), QColor(255, 255, 255), QColor(220, 220, 220)};
    for (int f = 0; f < 4; ++f) {
        QPainterPath path;
        // The shape is made 6 pixels taller than the picture, so its lower rounded corners and
        // bottom border fall outside and the tab ends flat against the page below.
        path.addRoundedRect(QRectF(f * w + 1, 1, w - 2, h + 6), 5, 5);
        // Keeps each tab within its own frame. setClipRect() replaces the previous clip, so no
        // reset is needed between frames.
        p.setClipRect(QRect(f * w, 0, w, h));
        p.setPen(QPen(QColor(150, 175, 196), 1));
        p.setBrush(faces[f]);
        p.drawPath(path);
        // The accent covers the last three rows, 23 to 25, and is drawn after the face so that it
        // lies on top.
        if (f == 2) p.fillRect(QRect(f * w + 2, h - 3, w - 4, 3), kTeal);
    }
    return image;
}

QImage PushStrip() {
    const int w = 80, h = 28;
    QImage image = Canvas(w * 4, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tops[4] = {QColor(0, 150, 176), QColor(0, 170, 198), QColor(0, 112, 132), QColor(170, 170, 170)};
    for (int f = 0; f < 4; ++f) {
        // Gradient coordinates belong to the whole strip, not to the frame. As the gradient is
        // purely vertical, no f * w offset is needed.
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, tops[f]);
        g.setColorAt(1, tops[f].darker(118));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(f * w + 1, 1, w - 2, h - 2), 4, 4);
    }
    return image;
}

// The browse button: the push strip with an open folder on each face.
QImage BrowseStrip() {
    // Painting goes on over the finished push strip, so the browse button takes over any change to
    // the push button's size or colours.
    QImage image = PushStrip();
    const int w = image.width() / 4, h = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < 4; ++f) {
        const QColor ink = f == 3 ? QColor(235, 235, 235) : Qt::white;
        // Centres a 24 x 18 folder in the frame: 28, 5 in frame 0 of an 80 x 28 strip. The pressed
        // frame adds one pixel each way, giving 160 + 29 = 189, 6.
        const qreal x = f * w + (w - 24) / 2.0 + (f == 2 ? 1 : 0), y = (h - 18) / 2.0 + (f == 2 ? 1 : 0);
        QPainterPath back;
        back.moveTo(x, y + 17);
        back.lineTo(x, y + 1);
        back.lineTo(x + 8, y + 1);
        back.lineTo(x + 10, y + 4);
        back.lineTo(x + 20, y + 4);
        // The rear outline is left open and stops at y + 7, just above the front flap, which hides
        // where it ends.
        back.lineTo(x + 20, y + 7);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(x, y + 17);
        // The flap's top edge is shifted 4 pixels right against its base, and this slant makes the
        // folder look open. The flap is filled, while the back is outline only.
        front.lineTo(x + 4, y + 8);
        front.lineTo(x + 24, y + 8);
        front.lineTo(x + 20, y + 17);
        front.closeSubpath();
        p.setBrush(ink);
        p.drawPath(front);
    }
    return image;
}

QImage SliderThumb() {
    const int w = 12, h = 22;
    QImage image = Canvas(w * 4, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faces[4] = {kTeal, kTeal.lighter(125), kTeal.darker(125), QColor(170, 170, 170)};
    for (int f = 0; f < 4; ++f) {
        QPainterPath thumb;
        thumb.moveTo(f * w + 1, 1);
        thumb.lineTo(f * w + w - 1, 1);
        thumb.lineTo(f * w + w - 1, h - 7);
        // The tip sits at the middle of the lower edge, 6 pixels beneath the shoulders at h - 7,
        // so the thumb points downwards.
        thumb.lineTo(f * w + w / 2.0, h - 1);
        thumb.lineTo(f * w + 1, h - 7);
        thumb.closeSubpath();
        p.setPen(QPen(faces[f].darker(140), 1));
        p.setBrush(faces[f]);
        p.drawPath(thumb);
    }
    return image;
}

// A single 64 x 32 picture per state, not a four-frame strip.
QImage Switch(bool on) {
    QImage image = Canvas(64, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(46, 180, 90) : QColor(190, 190, 190));
    p.drawRoundedRect(QRectF(4, 6, 56, 20), 10, 10);
    p.setBrush(Qt::white);
    // The knob keeps 2 pixels to the track all round: centre 50 plus radius 8 ends at 58 of 60,
    // and centre 14 minus 8 starts at 6 against 4.
    p.drawEllipse(QPointF(on ? 50 : 14, 16), 8, 8);
    return image;
}

// A home-automation switch's state beside its name, 16 x 24: off (grey), on (green), unknown
// (amber with a dash).
enum class SwitchState { Off, On, Unknown };

QImage SwitchStateIcon(SwitchState state) {
    QImage image = Canvas(16, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Whatever is neither On nor Off falls through to amber, the same order as the marks below, so
    // colour and mark cannot disagree.
    const QColor fill = state == SwitchState::On    ? QColor(46, 180, 90)
                        : state == SwitchState::Off ? QColor(150, 150, 150)
                                                    : QColor(230, 160, 30);
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    // Radius 6.5 plus half the one-pixel outline reaches from 1 to 15, which leaves a pixel free
    // on each side of the 16-pixel width.
    p.drawEllipse(QPointF(8, 12), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (state == SwitchState::On) {
        p.drawLine(QPointF(8, 8), QPointF(8, 16));
    } else if (state == SwitchState::Off) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 12), 2.8, 2.8);
    } else {
        p.drawLine(QPointF(5, 12), QPointF(11, 12));
    }
    return image;
}

// Maps each name to a function instead of a finished image, so only requested pictures are drawn.
// Lookup is exact, including case and forward slashes. Of two entries with the same key, std::map
// would keep the first and silently drop the other.
std::map<QString, std::function<QImage()>> Pictures() {
    return {
        {"ZVCliProcUI/title.png", TitleBar},
        {"ZVCliProcUI/close.png", CloseBox},
        {"ZVCliProcUI/menu_video.png", [] { return TileStrip(90, 65, Camera); }},
        {"ZVCliProcUI/menu_security.png", [] { return TileStrip(90, 65, Shield); }},
        {"ZVCliProcUI/menu_smarthome.png", [] { return TileStrip(90, 65, House); }},
        {"ZVCliProcUI/menu_system.png", [] { return TileStrip(90, 65, Gear); }},
        {"ZVCliProcUI/menu_network.png", [] { return TileStrip(90, 65, Network); }},
        {"ZVCliProcUI/menu_version.png", [] { return TileStrip(90, 65, Info); }},
        {"ZVCliProcUI/tab.png", TabStrip},
        {"ZVCliProcUI/button.png", PushStrip},
        {"ZVCliProcUI/browse.png", BrowseStrip},
        {"ZVCliProcUI/thumb.png", SliderThumb},
        {"ZVCliProcUI/camera_tree.png", CameraTreeIcon},
        // The alarm-host window's page buttons, 64 x 64.
        {"ZVArmCliProcUI/title.png", TitleBar},
        {"ZVArmCliProcUI/close.png", CloseBox},
        {"ZVArmCliProcUI/button.png", PushStrip},
        {"ZVArmCliProcUI/arm_bypass.png", [] { return TileStrip(64, 64, Shield); }},
        {"ZVArmCliProcUI/arm_gprs.png", [] { return TileStrip(64, 64, Signal); }},
        {"ZVArmCliProcUI/arm_centre.png", [] { return TileStrip(64, 64, Bell); }},
        {"ZVArmCliProcUI/arm_network.png", [] { return TileStrip(64, 64, Network); }},
        {"ZVArmCliProcUI/arm_system.png", [] { return TileStrip(64, 64, Gear); }},
        {"ZVArmCliProcUI/arm_voice.png", [] { return TileStrip(64, 64, Phone); }},
        {"ZVArmCliProcUI/arm_wireless.png", [] { return TileStrip(64, 64, Wave); }},
        {"ZVArmCliProcUI/arm_zones.png", [] { return TileStrip(64, 64, Sliders); }},
        {"ZVArmCliProcUI/arm_rfid.png", [] { return TileStrip(64, 64, Card); }},
        {"ZVArmCliProcUI/arm_pairing.png", [] { return TileStrip(64, 64, Link); }},
        {"ZVArmCliProcUI/arm_timer.png", [] { return TileStrip(64, 64, Stopwatch); }},
        {"ZVArmCliProcUI/arm_overlap.png", [] { return TileStrip(64, 64, Grid); }},
        {"ZVArmCliProcUI/arm_routes.png", [] { return TileStrip(64, 64, Info); }},
        {"ZVArmCliProcUI/arm_email.png", [] { return TileStrip(64, 64, Envelope); }},
        {"ZVArmCliProcUI/arm_time.png", [] { return TileStrip(64, 64, Clock); }},
        {"ZVArmCliProcUI/arm_home.png", [] { return TileStrip(64, 64, House); }},
        {"ZVArmCliProcUI/switch_off.png", [] { return SwitchStateIcon(SwitchState::Off); }},
        {"ZVArmCliProcUI/switch_on.png", [] { return SwitchStateIcon(SwitchState::On); }},
        {"ZVArmCliProcUI/switch_unknown.png", [] { return SwitchStateIcon(SwitchState::Unknown); }},
        {"images/switch_on.png", [] { return Switch(true); }},
        {"images/switch_off.png", [] { return Switch(false); }},
    };
}

}  // namespace

// Exits with 2 for missing arguments and 1 at the first name that is unknown or cannot be written;
// pictures written before that stay on disk. No QGuiApplication is created, which suffices for
// shapes on a QImage, but text or a QPixmap would need one.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <name>...\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const auto pictures = Pictures();
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const auto it = pictures.find(name);
        if (it == pictures.end()) {
            std::fprintf(stderr, "no drawing for %s\n", argv[i]);
            return 1;
        }
        const QString path = root.filePath(name);
        // The folder is created first, including missing parents; an existing one counts as
        // success. If that fails, the short circuit skips the drawing altogether.
        if (!QDir().mkpath(QFileInfo(path).path()) || !it->second().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
