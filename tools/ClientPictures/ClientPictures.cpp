// Draws the operator program's pictures (icons, tiles, PTZ pad, page illustrations) as flat
// vector shapes, so that no binary picture has to live in the source tree.
//
// Usage: ClientPictures <output folder> <name>...
// Each name is a path under the output folder ("images/ptz/up.png", "Resources/user.png"); an
// unknown name is an error, so the build's list and the drawings cannot drift apart silently.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Colours that the drawings below share. kOnline, kOffline, kRed and kOrange are the state colours
// of the device icons, kInk the neutral glyph colour. TitleBand repeats the values of kBlue and
// kDarkBlue as literals, so a change here has to be carried over there by hand.
const QColor kBlue(31, 122, 184);
const QColor kDarkBlue(20, 82, 130);
const QColor kInk(88, 104, 116);
const QColor kOnline(0, 180, 0);
const QColor kOffline(128, 128, 128);
const QColor kRed(220, 0, 0);
const QColor kOrange(240, 160, 0);
const QColor kWhite(255, 255, 255);

using Glyph = std::function<void(QPainter&, const QColor&)>;

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill is required. Alpha starts at zero, and
    // whatever a drawing leaves out stays see-through in the PNG.
    image.fill(Qt::transparent);
    return image;
}

// Glyphs are drawn in a 32 x 32 design box and scaled to the picture.
QImage Icon(int w, int h, const Glyph& glyph, const QColor& colour) {
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale and the longer side gets equal margins, so a glyph is not
    // distorted. For 32 x 28, s is 0.875, the box becomes 28 x 28 and moves right by 2 pixels; for
    // 18 x 16, s is 0.5 and the shift is 1.
    const qreal s = qMin(w, h) / 32.0;
    // Translating before scaling keeps the margins in picture pixels; the other way round they
    // would be scaled as well.
    p.translate((w - 32 * s) / 2, (h - 32 * s) / 2);
    p.scale(s, s);
    glyph(p, colour);
    return image;
}

// Widths are in design units and grow with the picture. Round caps run half the width past the end
// points, which closes small gaps between a stroke and the shape it meets.
QPen Stroke(const QColor& c, qreal width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// --- glyphs ----------------------------------------------------------------------------------------

void Camera(QPainter& p, const QColor& c) {  // box camera on a bracket
    // Glyphs set the pen and brush they need and do not put the old ones back. A caller that draws
    // on afterwards sets its own, wraps the call in save and restore, or counts on what the glyph
    // leaves.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(4, 8, 20, 12), 3, 3);
    QPolygonF lens;
    lens << QPointF(24, 11) << QPointF(29, 8.5) << QPointF(29, 19.5) << QPointF(24, 17);
    p.drawPolygon(lens);
    p.drawRect(QRectF(11, 20, 3, 5));
    p.drawRoundedRect(QRectF(6, 24, 13, 3), 1.5, 1.5);
}

void Recorder(QPainter& p, const QColor& c) {  // NVR box with its drive lights
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 9, 26, 14), 3, 3);
    // Clear mode turns the covered pixels transparent whatever colour is set, which makes the
    // lights holes in the box. It also wipes anything painted beneath the glyph. The mode has to
    // go back to SourceOver, or everything drawn later with this painter would erase too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QRectF(7, 14, 4, 4));
    p.drawRoundedRect(QRectF(14, 15, 11, 2), 1, 1);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Person(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The head ends at y 15 and the shoulders begin at y 17, which leaves a clear gap of 2 units
    // across the middle of the figure.
    p.drawEllipse(QRectF(10.5, 4, 11, 11));
    QPainterPath body;
    body.moveTo(4, 28);
    body.cubicTo(4, 19, 9, 17, 16, 17);
    body.cubicTo(23, 17, 28, 19, 28, 28);
    body.closeSubpath();
    p.drawPath(body);
}

void People(QPainter& p, const QColor& c) {
    // The rear figure goes first, smaller and at 0.6 opacity, and the front one covers it where
    // they overlap. save and restore keep its opacity, offset and scale away from the second
    // figure.
    p.save();
    p.setOpacity(0.6);
    p.translate(7, -2);
    p.scale(0.8, 0.8);
    Person(p, c);
    p.restore();
    p.save();
    p.translate(-2, 3);
    p.scale(0.85, 0.85);
    Person(p, c);
    p.restore();
}

void Gear(QPainter& p, const QColor& c) {
    QPainterPath gear;
    // Eight teeth, 45 degrees apart. Each is a rectangle lying 6 to 14 units above the origin.
    // Calls on a QTransform act on the points in reverse order, so a tooth is turned about the
    // origin first and then moved to (16, 16).
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(16, 16);
        t.rotate(i * 45);
        gear.addPolygon(t.map(QPolygonF(QRectF(-3, -14, 6, 8))));
    }
    gear.addEllipse(QPointF(16, 16), 10.5, 10.5);
    // The teeth start at radius 6 and the disc ends at 10.5, so they overlap. Winding fill counts
    // the overlap as inside; the default odd-even rule would turn it into holes when simplified
    // merges the outlines.
    gear.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 16), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear.simplified().subtracted(hole));
}

void Arrow(QPainter& p, const QColor& c) {  // pointing up
    QPolygonF head;
    head << QPointF(16, 4) << QPointF(27, 16) << QPointF(20, 16) << QPointF(20, 28) << QPointF(12, 28)
         << QPointF(12, 16) << QPointF(5, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void Lock(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3.2));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are sixteenths of a degree, counter-clockwise from three o'clock. A start of 0
    // and a span of 180 * 16 give the upper half, from (23, 12) over the top to (9, 12). The two
    // lines carry the shackle down to y 15, where the body, painted last from y 14, hides their
    // ends.
    p.drawArc(QRectF(9, 4, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 12), QPointF(9, 15));
    p.drawLine(QPointF(23, 12), QPointF(23, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(6, 14, 20, 15), 3, 3);
}

void Microphone(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(11.5, 3, 9, 16), 4.5, 4.5);
    p.setPen(Stroke(c, 2.6));
    p.setBrush(Qt::NoBrush);
    // Starting at 180 degrees and going on counter-clockwise draws the lower half, the cradle
    // under the capsule. Its lowest point is y 24, where the stand begins.
    p.drawArc(QRectF(7, 8, 18, 16), 180 * 16, 180 * 16);
    p.drawLine(QPointF(16, 24), QPointF(16, 28.5));
    p.drawLine(QPointF(11, 28.5), QPointF(21, 28.5));
}

void Headphones(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(5, 5, 22, 22), 0, 180 * 16);
    // The band ends at y 16. These lines take it to y 20, inside the ear cups, which start at y 17
    // and are painted over them.
    p.drawLine(QPointF(5, 16), QPointF(5, 20));
    p.drawLine(QPointF(27, 16), QPointF(27, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 17, 8, 11), 2.5, 2.5);
    p.drawRoundedRect(QRectF(21, 17, 8, 11), 2.5, 2.5);
}

void RecordDot(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 2.4));
    p.setBrush(Qt::NoBrush);
    // The ring's inner edge is at 10.8, its radius less half the pen width, and the dot ends at 7,
    // so a clear band of 3.8 units keeps them apart.
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(16, 16), 7, 7);
}

void Snapshot(QPainter& p, const QColor& c) {  // still camera
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 9, 26, 19), 3.5, 3.5);
    body.addRoundedRect(QRectF(10, 5, 12, 6), 2, 2);
    // Housing and hump overlap between y 9 and 11; winding fill keeps that strip solid.
    body.setFillRule(Qt::WindingFill);
    QPainterPath lens;
    lens.addEllipse(QPointF(16, 18.5), 6, 6);
    QPainterPath ring;
    ring.addEllipse(QPointF(16, 18.5), 3.6, 3.6);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Cuts a lens of radius 6 out of the body and puts a disc of radius 3.6 back, leaving a clear
    // ring 2.4 wide. The cut is made in the path and not with Clear mode, so the preview button's
    // disc stays whole underneath.
    p.drawPath(body.simplified().subtracted(lens).united(ring));
}

void Speaker(QPainter& p, const QColor& c) {
    QPolygonF cone;
    cone << QPointF(4, 12) << QPointF(10, 12) << QPointF(17, 5) << QPointF(17, 27) << QPointF(10, 20)
         << QPointF(4, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(cone);
    p.setPen(Stroke(c, 2.4));
    p.setBrush(Qt::NoBrush);
    // Arcs from -60 to 60 degrees centre both sound waves on three o'clock, facing away from the
    // cone.
    p.drawArc(QRectF(14, 10, 10, 12), -60 * 16, 120 * 16);
    p.drawArc(QRectF(13, 5, 16, 22), -60 * 16, 120 * 16);
}

void Play(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    QPolygonF tri;
    // The corners average to x 16.2, so the triangle looks centred in the ring although its box,
    // from 13 to 22.5, lies to the right of the middle.
    tri << QPointF(13, 10) << QPointF(22.5, 16) << QPointF(13, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(tri);
}

void Document(QPainter& p, const QColor& c) {
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(page);
    // Erases three text lines, at y 13, 18 and 23, from the page.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(11, 13 + i * 5, 11, 2));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Checklist(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(6, 5, 20, 25), 2.5, 2.5);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // The pen's colour has no effect in Clear mode; only the shape and width of the stroke count.
    // The rows lie at y 13, 19 and 25, each with a tick made of two strokes and a line beside it.
    p.setPen(Stroke(Qt::black, 2));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 13 + i * 6;
        p.drawLine(QPointF(10, y), QPointF(11.5, y + 1.5));
        p.drawLine(QPointF(11.5, y + 1.5), QPointF(14, y - 1.5));
        p.drawLine(QPointF(17, y), QPointF(22, y));
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The clip straddles the sheet's top edge at y 5. It is painted once SourceOver is back, since
    // in Clear mode it would cut a notch.
    p.drawRoundedRect(QRectF(11, 2.5, 10, 5), 2, 2);
}

void BarChart(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The bars differ in height but all end at y 28, where the base line starts.
    p.drawRect(QRectF(6, 17, 5, 11));
    p.drawRect(QRectF(13.5, 8, 5, 20));
    p.drawRect(QRectF(21, 13, 5, 15));
    p.drawRect(QRectF(3, 28, 26, 2));
}

void Dispatch(QPainter& p, const QColor& c) {  // paper plane
    QPolygonF wing;
    wing << QPointF(3, 15) << QPointF(29, 4) << QPointF(22, 28) << QPointF(15, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(wing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Stroke(Qt::black, 1.6));
    // Erases the fold from the notch to the nose. Only the pen is changed for this, so the tail
    // below is still filled with the glyph's colour once SourceOver is back.
    p.drawLine(QPointF(15, 20), QPointF(29, 4));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPolygonF tail;
    tail << QPointF(15, 21) << QPointF(15, 28) << QPointF(19, 24);
    p.setPen(Qt::NoPen);
    p.drawPolygon(tail);
}

void MapPin(QPainter& p, const QColor& c) {
    QPainterPath pin;
    pin.moveTo(16, 30);
    pin.cubicTo(9, 21, 6, 17, 6, 12);
    // The arc starts at 180 degrees, the point (6, 12) where the curve before it ended, and its
    // negative span runs clockwise over the top to (26, 12). A positive span would pass below the
    // head instead.
    pin.arcTo(QRectF(6, 2, 20, 20), 180, -180);
    pin.cubicTo(26, 17, 23, 21, 16, 30);
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 12), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(pin.subtracted(hole));
}

void Area(QPainter& p, const QColor& c) {  // an organisation tree
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(11, 3, 10, 8), 2, 2);
    p.drawRoundedRect(QRectF(3, 21, 10, 8), 2, 2);
    p.drawRoundedRect(QRectF(19, 21, 10, 8), 2, 2);
    p.setPen(Stroke(c, 2.2));
    // The trunk leaves the upper box at its bottom edge, y 11. The cross bar runs at y 16 between
    // x 8 and 24, the middles of the lower boxes, and the drops end on their top edges at y 21.
    p.drawLine(QPointF(16, 11), QPointF(16, 16));
    p.drawLine(QPointF(8, 16), QPointF(24, 16));
    p.drawLine(QPointF(8, 16), QPointF(8, 21));
    p.drawLine(QPointF(24, 16), QPointF(24, 21));
}

void Bell(QPainter& p, const QColor& c) {
    QPainterPath bell;
    bell.moveTo(5, 24);
    bell.lineTo(27, 24);
    bell.cubicTo(24, 21, 24, 18, 24, 14);
    bell.cubicTo(24, 8, 20.5, 5, 16, 5);
    bell.cubicTo(11.5, 5, 8, 8, 8, 14);
    bell.cubicTo(8, 18, 8, 21, 5, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(bell);
    // The clapper's top at y 23.3 and the knob's bottom at y 6 both reach into the bell, so the
    // separate shapes read as one.
    p.drawEllipse(QPointF(16, 26.5), 3.2, 3.2);
    p.drawEllipse(QPointF(16, 4), 2, 2);
}

void Question(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.setPen(Stroke(c, 3));
    QPainterPath hook;
    hook.moveTo(11.5, 12.5);
    // Clockwise from nine o'clock, the arc goes over the top and 20 degrees past three o'clock, to
    // about (20.2, 13.5); the curve then bends back to the middle above the dot. The NoBrush set
    // for the ring still holds, so the open hook is not filled.
    hook.arcTo(QRectF(11.5, 7.5, 9, 9), 180, -200);
    hook.quadTo(16, 15.5, 16, 19);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(16, 23.5), 1.9, 1.9);
}

void Shield(QPainter& p, const QColor& c) {
    QPainterPath shield;
    shield.moveTo(16, 3);
    shield.lineTo(27, 7);
    shield.cubicTo(27, 18, 23, 25, 16, 29);
    shield.cubicTo(9, 25, 5, 18, 5, 7);
    shield.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(shield);
}

void Plus(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3.6));
    p.drawLine(QPointF(16, 5), QPointF(16, 27));
    p.drawLine(QPointF(5, 16), QPointF(27, 16));
}

void Refresh(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3.2));
    p.setBrush(Qt::NoBrush);
    // The arc covers 280 degrees, from 70 to 350, and leaves 80 degrees open at the right. The
    // arrow head sits on the end at 70 degrees, about (19.8, 5.7), and points right, so the ring
    // reads as turning clockwise.
    p.drawArc(QRectF(5, 5, 22, 22), 70 * 16, 280 * 16);
    QPolygonF head;
    head << QPointF(15, 1.5) << QPointF(23, 6) << QPointF(15, 10.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void Funnel(QPainter& p, const QColor& c) {
    QPolygonF funnel;
    funnel << QPointF(4, 5) << QPointF(28, 5) << QPointF(19, 16) << QPointF(19, 27) << QPointF(13, 23)
           << QPointF(13, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(funnel);
}

void Magnifier(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(13.5, 13.5), 8.5, 8.5);
    // The rim crosses the diagonal at about 19.5, so a handle starting at 20 touches it through
    // the width of the strokes.
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
}

void Cross(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3.4));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void Screens(QPainter& p, const QColor& c) {  // a second screen, and the way over to it
    p.setPen(Stroke(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 6, 15, 11));
    p.drawRect(QRectF(14, 15, 15, 11));
    p.drawLine(QPointF(7, 24), QPointF(7, 29));
    p.drawLine(QPointF(4, 29), QPointF(10, 29));
    p.setPen(Stroke(c, 2.6));
    p.drawLine(QPointF(20, 4), QPointF(27, 4));
    p.drawLine(QPointF(27, 4), QPointF(27, 10));
}

void Minus(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 2.6));
    p.drawLine(QPointF(8, 20), QPointF(24, 20));
}

void Logout(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3));
    p.setBrush(Qt::NoBrush);
    // Starting at 125 degrees, a span of 290 ends at 415, which is 55 again. The opening of 70
    // degrees is therefore centred on the top, where the upright line passes through it.
    p.drawArc(QRectF(5, 6, 22, 22), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 3), QPointF(16, 15));
}

void Upgrade(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4, 4, 24, 24), 0, 360 * 16);
    p.save();
    // Scales about the middle of the design box, not its top left corner: (16, 16) goes to the
    // origin, is scaled, and goes back. Arrow's height of 4 to 28 becomes 9.4 to 22.6, which fits
    // inside the circle of radius 12.
    p.translate(16, 16);
    p.scale(0.55, 0.55);
    p.translate(-16, -16);
    Arrow(p, c);
    p.restore();
}

void Exit(QPainter& p, const QColor& c) {  // a door with an arrow out
    p.setPen(Stroke(c, 2.8));
    p.setBrush(Qt::NoBrush);
    QPolygonF door;
    // An open outline: the right side is left out between y 9 and 23, and the arrow at y 16 leaves
    // through that doorway.
    door << QPointF(18, 9) << QPointF(18, 4) << QPointF(5, 4) << QPointF(5, 28) << QPointF(18, 28)
         << QPointF(18, 23);
    p.drawPolyline(door);
    p.drawLine(QPointF(12, 16), QPointF(28, 16));
    p.drawLine(QPointF(23, 11), QPointF(28, 16));
    p.drawLine(QPointF(23, 21), QPointF(28, 16));
}

// --- pictures --------------------------------------------------------------------------------------

// A device status icon: the device drawn in its state colour. The colours are the trees' status
// convention (grey offline, green disarmed, red armed away, amber armed at home), solid at the centre.
QImage DeviceStatus(const QColor& colour) {
    QImage image = Canvas(22, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At this scale the picture's middle, (11, 11), is design point (16, 16), which lies inside
    // the camera's body (x 4 to 24, y 8 to 20). Moving the body off that point would lose the
    // solid centre.
    p.scale(22 / 32.0, 22 / 32.0);
    Camera(p, colour);
    return image;
}

// A round preview-bar button; hover and pressed deepen the disc.
QImage RoundButton(const Glyph& glyph, int state, bool on) {
    const int size = 38;
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // state is 0 for normal, 1 for hover and 2 for pressed. It indexes both arrays, so it must
    // stay within that range.
    const QColor discs[3] = {QColor(255, 255, 255), QColor(226, 241, 250), QColor(196, 224, 242)};
    const QColor onDiscs[3] = {kBlue, kBlue.lighter(115), kDarkBlue};
    p.setPen(QPen(on ? kDarkBlue : QColor(170, 190, 204), 1.2));
    p.setBrush(on ? onDiscs[state] : discs[state]);
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    // The glyph box takes 56 percent of the button and leaves 22 percent on each side: 21.28
    // pixels, starting at 8.36.
    p.translate(size * 0.22, size * 0.22);
    p.scale(size * 0.56 / 32, size * 0.56 / 32);
    glyph(p, on ? kWhite : (state == 0 ? kInk : kBlue));
    return image;
}

// The PTZ pad is one ring cut into eight sectors around a round centre button; each picture is one
// piece at its button's place in the 210 x 200 pad, so its alpha also shapes the button.
const QPointF kPadCentre(107.5, 100.5);

QImage PtzSector(const QRect& button, int direction) {
    QImage image = Canvas(button.width(), button.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin so that pad coordinates can be used below; the image, as large as the
    // button, shows just its own part of the pad. For the right button at (167, 62), pad point
    // (188.5, 100.5) lands on (21.5, 38.5).
    p.translate(-button.topLeft());
    // Qt angles run counter-clockwise from three o'clock; direction 0 is up, clockwise in 45° steps.
    const qreal middle = 90 - direction * 45;
    // Degrees taken off each side of a sector at the outer edge. The same angle would make a
    // narrower slit at the inner edge, so it is widened 1.7 times there: 1.5 degrees at radius 99
    // is about 2.6 pixels, and 2.55 degrees at radius 64 about 2.8.
    const qreal gap = 1.5;
    QPainterPath sector;
    const QRectF outer(kPadCentre - QPointF(99, 99), QSizeF(198, 198));
    const QRectF inner(kPadCentre - QPointF(64, 64), QSizeF(128, 128));
    // arcMoveTo starts the path on the arc, without a line from the origin. The outer edge runs
    // counter-clockwise and the inner one back clockwise; arcTo joins them with one straight side
    // and closeSubpath adds the other. For direction 0 the outer edge goes from 69 to 111 degrees
    // and the inner one from 109.95 to 70.05.
    sector.arcMoveTo(outer, middle - 22.5 + gap);
    sector.arcTo(outer, middle - 22.5 + gap, 45 - 2 * gap);
    sector.arcTo(inner, middle + 22.5 - gap * 1.7, -(45 - 2 * gap * 1.7));
    sector.closeSubpath();
    p.setPen(QPen(QColor(176, 198, 214), 1));
    p.setBrush(QColor(228, 239, 247));
    p.drawPath(sector);
    // The arrow sits half way across the ring, pointing outwards.
    const qreal rad = qDegreesToRadians(middle);
    // The sine is negated because y grows downwards in the image. Direction 2 has its middle at 0
    // degrees and lands on (188.5, 100.5), to the right of the centre.
    const QPointF at = kPadCentre + QPointF(std::cos(rad), -std::sin(rad)) * 81;
    p.translate(at);
    // A positive painter rotation turns clockwise on screen, the way direction counts, so an arrow
    // drawn pointing up needs no change of sign.
    p.rotate(direction * 45);
    // A head on a shaft: a bare triangle turned by 45 degrees shows two edges along the axes and
    // reads as a corner pointing back at the centre; the shaft says which end leads.
    QPolygonF arrow;
    arrow << QPointF(0, -11) << QPointF(7, -2) << QPointF(2, -2) << QPointF(2, 10) << QPointF(-2, 10)
          << QPointF(-2, -2) << QPointF(-7, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(arrow);
    return image;
}

QImage PtzCentre(const QRect& button) {
    QImage image = Canvas(button.width(), button.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-button.topLeft());
    p.setPen(QPen(QColor(176, 198, 214), 1));
    // The gradient's centre lies up and left of the disc's, which makes the button look lit from
    // that side.
    QRadialGradient shade(kPadCentre - QPointF(10, 12), 50);
    shade.setColorAt(0, QColor(250, 252, 254));
    shade.setColorAt(1, QColor(214, 229, 240));
    p.setBrush(shade);
    // Radius 38 just fits the 80 x 80 button at (67, 61): in the picture the disc covers 2.5 to
    // 78.5 across and 1.5 to 77.5 down. The sectors begin at radius 64, so a clear band remains
    // around it.
    p.drawEllipse(kPadCentre, 38, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(kPadCentre, 9, 9);
    p.setPen(QPen(kBlue, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kPadCentre, 17, 17);
    return image;
}

// A scroll-bar arrow: a small solid triangle; direction 0 up, then clockwise in quarter turns.
QImage ScrollArrow(int direction) {
    QImage image = Canvas(9, 9);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle of the picture, the quarter turns spin the triangle in place.
    p.translate(4.5, 4.5);
    p.rotate(direction * 90);
    QPolygonF head;
    head << QPointF(0, -2.5) << QPointF(4, 2) << QPointF(-4, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(head);
    return image;
}

// The placeholder page of a feature that the platform serves on the web: its glyph over a card.
QImage FeaturePage(const Glyph& glyph) {
    QImage image = Canvas(728, 430);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(214, 226, 233), 2));
    p.setBrush(QColor(246, 250, 252));
    p.drawRoundedRect(QRectF(4, 4, 720, 422), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 238, 247));
    p.drawEllipse(QPointF(364, 176), 110, 110);
    // The glyph's box grows 6 times to 192 pixels and is centred on the disc at (364, 176), hence
    // the 96. restore brings back page coordinates and the empty pen for the two bars, whatever
    // the glyph changed.
    p.save();
    p.translate(364 - 96, 176 - 96);
    p.scale(6, 6);
    glyph(p, kBlue);
    p.restore();
    p.setBrush(QColor(214, 226, 233));
    p.drawRoundedRect(QRectF(214, 318, 300, 14), 7, 7);
    p.drawRoundedRect(QRectF(264, 346, 200, 14), 7, 7);
    return image;
}

QImage UserPicture(int size) {
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), size / 21.0));
    p.setBrush(QColor(214, 232, 245));
    const qreal m = size / 21.0;
    p.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
    QPainterPath clip;
    // The clip follows the frame's inner edge: at size 42 the frame's circle starts at 2 with a
    // pen 2 wide, and the clip starts at 3. It trims the shoulders to the disc. It has to be set
    // before the translate and scale below, because a clip path is read in the coordinates current
    // at that moment.
    clip.addEllipse(QRectF(m * 1.5, m * 1.5, size - 3 * m, size - 3 * m));
    p.setClipPath(clip);
    // 14 percent on either side of a 72 percent width centres the figure; its box starts 20
    // percent down and reaches the lower edge.
    p.translate(size * 0.14, size * 0.2);
    p.scale(size * 0.72 / 32, size * 0.8 / 32);
    Person(p, kBlue);
    return image;
}

QImage Tile(const Glyph& glyph, bool on) { return Icon(32, 32, glyph, on ? kWhite : kBlue); }

// The background of an idle video pane: a dark 16:9 field with a faint camera. Large, so that
// panes only ever scale it down and it fills their width.
QImage PaneBackground() {
    // The field is opaque and the fill covers all of it, so no alpha channel is needed. The
    // camera's box is 192 pixels wide, centred on (640, 360).
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(38, 44, 52));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(640 - 96, 360 - 96);
    p.scale(6, 6);
    Camera(p, QColor(58, 66, 76));
    return image;
}

void Check(QPainter& p, const QColor& c) {
    p.setPen(Stroke(c, 3.4));
    p.setBrush(Qt::NoBrush);
    QPolygonF tick;
    tick << QPointF(7, 17) << QPointF(13, 23) << QPointF(25, 9);
    p.drawPolyline(tick);
}

void MutedSpeaker(QPainter& p, const QColor& c) {
    Speaker(p, c);
    // The bar is red whatever colour the caller passes, and goes on last to lie over the speaker.
    p.setPen(Stroke(kRed, 2.4));
    p.drawLine(QPointF(4, 28), QPointF(28, 4));
}

// The drag cursor: a hand of a pane being moved.
QImage DragCursor() {
    return Icon(32, 32, [](QPainter& p, const QColor& c) {
        // Icon's scale is 1 at this size, so the numbers are pixels. The black outline keeps the
        // white pane visible on a light ground.
        p.setPen(Stroke(Qt::black, 1.2));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(6, 10, 20, 16), 3, 3);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF() << QPointF(16, 2) << QPointF(11, 8) << QPointF(21, 8));
    }, kWhite);
}

// The transport buttons of the play-back pages: a square 48-pixel key with a white glyph; hover
// lightens it and pressed deepens it.
enum class Transport { Play, Pause, Back, Forward, Stop };

QImage TransportButton(Transport kind, int state) {
    const int size = 48;
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Indexed by state: 0 normal, 1 hover, 2 pressed, the order of transportStates in Pictures.
    const QColor keys[3] = {QColor(64, 72, 80), QColor(84, 98, 110), QColor(36, 44, 52)};
    p.setPen(QPen(QColor(24, 28, 32), 1));
    p.setBrush(keys[state]);
    // The inset of half a pixel puts the 1-pixel border exactly on the outermost row and column,
    // which keeps it sharp under antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    switch (kind) {
    case Transport::Play:
        p.drawPolygon(QPolygonF() << QPointF(18, 13) << QPointF(35, 24) << QPointF(18, 35));
        break;
    case Transport::Pause:
        p.drawRect(QRectF(16, 14, 6, 20));
        p.drawRect(QRectF(26, 14, 6, 20));
        break;
    case Transport::Back:  // a bar and a triangle pointing back: one frame back
        p.drawRect(QRectF(14, 14, 4, 20));
        p.drawPolygon(QPolygonF() << QPointF(34, 14) << QPointF(19, 24) << QPointF(34, 34));
        break;
    case Transport::Forward:
        // The mirror image of Back about x 24: the bar at 14 to 18 becomes 30 to 34, and the tip
        // at 19 becomes 29.
        p.drawPolygon(QPolygonF() << QPointF(14, 14) << QPointF(29, 24) << QPointF(14, 34));
        p.drawRect(QRectF(30, 14, 4, 20));
        break;
    case Transport::Stop:
        p.drawRect(QRectF(15, 15, 18, 18));
        break;
    }
    return image;
}

// The title bar of the play-back and download dialogs: a dark blue band, stretched as border image.
QImage TitleBand() {
    // No transparent fill is needed, since the opaque gradient covers the whole image. It changes
    // only from top to bottom, so all columns are alike and stretching sideways does not alter the
    // look.
    QImage image(4, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient band(0, 0, 0, 20);
    band.setColorAt(0, QColor(31, 122, 184));
    band.setColorAt(1, QColor(20, 82, 130));
    p.fillRect(image.rect(), band);
    return image;
}

// The alarm gauge's dial, behind the needle that the panel draws itself: a scale of 0 to 100 unread
// alarms over 276 degrees, clockwise from 42 degrees past straight down, blue turning orange and red.
// Drawn at twice the panel's design size (270 x 283) with the hub where the panel puts it.
QImage AlarmGaugeDial() {
    const QSizeF design(270, 283);
    const qreal scale = 2;
    QImage image = Canvas(int(design.width() * scale), int(design.height() * scale));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling first means that the numbers from here on are design units, while the image is 540 x
    // 566 pixels. The translate then puts the origin on the hub at (135, 127.5), 14 units above
    // the middle, so the drawing below works around (0, 0).
    p.scale(scale, scale);
    p.translate(design.width() / 2, design.height() / 2 - 14);

    QRadialGradient face(0, 0, 104);
    face.setColorAt(0, QColor(255, 255, 255, 235));
    // From radius 83.2 to 104 the face fades to nothing, so the dial has no hard edge.
    face.setColorAt(0.8, QColor(226, 240, 250, 220));
    face.setColorAt(1, QColor(226, 240, 250, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawEllipse(QPointF(0, 0), 104, 104);

    // Qt's arcs count counter-clockwise from three o'clock; the scale's angle counts clockwise from six.
    const auto arcStart = [](qreal scaleAngle) { return (270 - scaleAngle) * 16; };
    // Value 0 gives 42 degrees, 50 gives 180, which is straight up, and 100 gives 318. arcStart
    // turns these into the Qt angles 228, 90 and -48, in sixteenths of a degree.
    const auto scaleAngle = [](qreal value) { return 42 + value * 276 / 100; };
    const struct {
        qreal from, to;
        QColor colour;
    } bands[] = {{0, 50, QColor(3, 142, 227)}, {50, 80, kOrange}, {80, 100, kRed}};
    const QRectF band(-91, -91, 182, 182);
    for (const auto& b : bands) {
        // Flat caps end a band exactly at its limit; round ones would run into its neighbour.
        p.setPen(QPen(b.colour, 8, Qt::SolidLine, Qt::FlatCap));
        // The negative span draws clockwise. The first band starts at 228 degrees and spans 138,
        // which takes it to the top at 90.
        p.drawArc(band, int(arcStart(scaleAngle(b.from))), int(-(scaleAngle(b.to) - scaleAngle(b.from)) * 16));
    }
    p.setPen(QPen(QColor(102, 120, 128), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-97, -97, 194, 194), int(arcStart(scaleAngle(0))), int(-276 * 16));

    for (int value = 0; value <= 100; value += 5) {
        const bool major = value % 25 == 0;
        const qreal a = qDegreesToRadians(scaleAngle(value));
        // Unit vector for an angle counted clockwise from six o'clock, with y growing downwards: 0
        // gives (0, 1), straight down, and 90 gives (-1, 0), to the left.
        const QPointF direction(-qSin(a), qCos(a));
        p.setPen(QPen(major ? kDarkBlue : kInk, major ? 2.5 : 1.2, Qt::SolidLine, Qt::FlatCap));
        // Ticks at multiples of 25 are longer and start at radius 74, the others at 79. They end
        // at 86, just short of the coloured bands, whose inner edge is at 87.
        p.drawLine(direction * (major ? 74 : 79), direction * 86);
    }
    return image;
}

// Maps the relative path of each picture to a function that draws it. Nothing is painted while the
// table is built; main calls just the functions it is asked for. They run after this function has
// returned, so the lambdas hold copies of the loop values and no references to the local tables.
// main looks keys up exactly, so spellings such as "buttom" or "forword" are part of the names.
std::map<QString, std::function<QImage()>> Pictures() {
    std::map<QString, std::function<QImage()>> all;
    // PTZ pad: the button rectangles of the PTZ page.
    const struct {
        const char* name;
        QRect button;
        int direction;
    } ptz[] = {{"up", {70, 0, 75, 41}, 0},          {"topright", {134, 8, 66, 68}, 1},
               {"right", {167, 62, 41, 75}, 2},     {"buttomright", {133, 123, 66, 68}, 3},
               {"buttom", {69, 158, 75, 41}, 4},    {"buttomleft", {15, 123, 66, 68}, 5},
               {"left", {7, 62, 41, 75}, 6},        {"topleft", {16, 8, 66, 68}, 7}};
    for (const auto& piece : ptz) {
        const QRect button = piece.button;
        const int direction = piece.direction;
        all[QStringLiteral("images/ptz/%1.png").arg(piece.name)] = [=] { return PtzSector(button, direction); };
    }
    all["images/ptz/center.png"] = [] { return PtzCentre(QRect(67, 61, 80, 80)); };

    const std::pair<const char*, Glyph> menu[] = {
        {"logout", Logout}, {"updata", Upgrade}, {"help", Question}, {"setting", Gear}, {"exit", Exit}};
    for (const auto& entry : menu) {
        const Glyph glyph = entry.second;
        all[QStringLiteral("images/sysmenu/%1.png").arg(entry.first)] = [=] { return Icon(16, 16, glyph, kInk); };
    }

    all["images/pdtd.png"] = [] { return FeaturePage(Dispatch); };
    all["images/gdgl.png"] = [] { return FeaturePage(Checklist); };
    all["images/tjfx.png"] = [] { return FeaturePage(BarChart); };
    all["images/recordstatus.png"] = [] { return Icon(16, 16, RecordDot, kRed); };
    all["images/viewDefBk.png"] = [] { return PaneBackground(); };
    all["images/xx.png"] = [] { return Icon(16, 16, Magnifier, kInk); };
    all["images/alarmgauge.png"] = [] { return AlarmGaugeDial(); };

    const std::pair<const char*, Glyph> tiles[] = {
        {"preview", Camera},  {"usermng", People},  {"devmng", Recorder}, {"areamng", Area},
        {"log", Document},    {"map", MapPin},      {"playback", Play},   {"rtmsg", Bell},
        {"pdtd", Dispatch},   {"gdgl", Checklist},  {"tjfx", BarChart},   {"help", Question},
        {"logo", Shield}};
    // Two files per entry: preview gives preview.png in blue and preview_on.png in white.
    for (const auto& entry : tiles) {
        const Glyph glyph = entry.second;
        all[QStringLiteral("images/tiles/%1.png").arg(entry.first)] = [=] { return Tile(glyph, false); };
        all[QStringLiteral("images/tiles/%1_on.png").arg(entry.first)] = [=] { return Tile(glyph, true); };
    }

    all["images/title/min.png"] = [] { return Icon(16, 16, Minus, kWhite); };
    all["images/title/setting.png"] = [] { return Icon(16, 16, Gear, kWhite); };
    all["images/title/user.png"] = [] { return UserPicture(42); };

    // The message panel's bar: close, and move to another screen.
    all["images/msgpanel/close.png"] = [] { return Icon(14, 14, Cross, kInk); };
    all["images/msgpanel/switch.png"] = [] { return Icon(18, 18, Screens, kInk); };

    all["images/tree/adddev.png"] = [] { return Icon(18, 18, Plus, kBlue); };
    all["images/tree/refresh.png"] = [] { return Icon(18, 18, Refresh, kBlue); };
    all["images/tree/filter.png"] = [] { return Icon(18, 18, Funnel, kBlue); };

    // Preview bar: normal, hover and pressed; listen, talk and record also in their running state.
    const std::pair<const char*, Glyph> bar[] = {{"lock", Lock},         {"talk", Microphone},
                                                 {"listen", Headphones}, {"record", RecordDot},
                                                 {"snapshot", Snapshot}, {"volume", Speaker}};
    for (const auto& entry : bar) {
        const Glyph glyph = entry.second;
        const QString name = entry.first;
        // state counts from 0 but the file names from 01, so lock gives lock_01.png to
        // lock_03.png.
        for (int state = 0; state < 3; ++state) {
            all[QStringLiteral("images/playctrl/%1_0%2.png").arg(name).arg(state + 1)] = [=] {
                return RoundButton(glyph, state, false);
            };
            // talk and listen get a running picture for all three states, record only for state 0:
            // record_on_01.png exists and record_on_02.png does not. Asking for a name that is not
            // entered here makes main fail.
            if (name == "talk" || name == "listen" || (name == "record" && state == 0))
                all[QStringLiteral("images/playctrl/%1_on_0%2.png").arg(name).arg(state + 1)] = [=] {
                    return RoundButton(glyph, state, true);
                };
        }
    }

    // Compiled into the program: device states in the trees and the search field's buttons.
    all["Resources/DevTree/nvroffline.png"] = [] { return DeviceStatus(kOffline); };
    all["Resources/DevTree/wcbf_A1.png"] = [] { return DeviceStatus(kRed); };
    all["Resources/DevTree/zjbf_A1.png"] = [] { return DeviceStatus(kOrange); };
    all["Resources/DevTree/cefang.png"] = [] { return DeviceStatus(kOnline); };
    all["Resources/DevTree/wcbf.png"] = [] { return Icon(16, 16, Shield, kRed); };
    all["Resources/DevTree/zjbf.png"] = [] { return Icon(16, 16, Shield, kOrange); };
    all["Resources/DevTree/cf.png"] = [] { return Icon(16, 16, Shield, kOnline); };
    // The user rows' icon: a person in the lists' user blue, solid through its middle.
    all["Resources/user.png"] = [] {
        return Icon(20, 20, [](QPainter& p, const QColor& c) {
            Person(p, c);
            // Closes the gap between the head, which ends at y 15, and the shoulders, which begin
            // at y 17. The rectangle relies on Person leaving its brush set to c and no pen.
            p.drawRect(QRectF(13, 13, 6, 6));
        }, QColor(0, 0, 220));
    };
    all["Resources/QPlayCtrlBar/volume.png"] = [] { return Icon(32, 28, Speaker, kWhite); };
    all["Resources/QPlayCtrlBar/volume_disable.png"] = [] { return Icon(32, 28, MutedSpeaker, kOffline); };
    all["Resources/fullscreen.png"] = [] { return Icon(16, 16, Check, kInk); };
    // Left blank on purpose of its name: a fully transparent picture.
    all["Resources/empty.png"] = [] { return Canvas(16, 16); };
    all["cursor.png"] = [] { return DragCursor(); };
    // The index is the direction that ScrollArrow expects, so the order must stay clockwise from
    // up.
    const char* const scrollArrows[] = {"up", "right", "down", "left"};
    for (int direction = 0; direction < 4; ++direction) {
        all[QStringLiteral("Resources/scrollbar/%1.png").arg(scrollArrows[direction])] = [=] {
            return ScrollArrow(direction);
        };
    }
    const std::pair<const char*, Transport> transport[] = {{"play", Transport::Play},
                                                           {"pause", Transport::Pause},
                                                           {"back", Transport::Back},
                                                           {"forword", Transport::Forward},
                                                           {"stop", Transport::Stop}};
    const char* const transportStates[] = {"", "-hover", "-pressed"};
    for (const auto& entry : transport) {
        const Transport kind = entry.second;
        // state selects both the suffix and the key's colour, so the two tables must keep one
        // order. play gives play.png, play-hover.png and play-pressed.png.
        for (int state = 0; state < 3; ++state)
            all[QStringLiteral("Resources/%1%2.png").arg(entry.first, transportStates[state])] = [=] {
                return TransportButton(kind, state);
            };
    }
    all["Resources/bk3.png"] = [] { return TitleBand(); };
    all["Resources/searchbtn.png"] = [] { return Icon(18, 16, Magnifier, kInk); };
    all["Resources/searchcancel.png"] = [] { return Icon(18, 16, Cross, kInk); };
    return all;
}

} // namespace

int main(int argc, char** argv) {
    // At least one picture name is needed besides the folder. Exit code 2 stands for wrong usage,
    // 1 for a picture that is unknown or could not be written.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <name>...\n", argv[0]);
        return 2;
    }
    // Only paths are drawn, no text: raster painting needs no application object.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const auto pictures = Pictures();
    // The first failure ends the run; pictures written before it stay on disk.
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const auto it = pictures.find(name);
        if (it == pictures.end()) {
            std::fprintf(stderr, "no drawing for %s\n", argv[i]);
            return 1;
        }
        const QString path = root.filePath(name);
        // save does not create folders, so the picture's parent folder is made first. The painting
        // itself happens in it->second(), and is skipped when the folder cannot be made.
        if (!QDir().mkpath(QFileInfo(path).path()) || !it->second().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
