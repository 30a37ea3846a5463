// Draws every picture Mareldo shows (toolbar buttons, project status discs and the program icon)
// with QPainter and writes them as PNG files with a transparent background.
//
// Usage: mareldo-imagegen OUTPUT_DIR            every picture (runs headless; the offscreen
//                                                platform is the default)
//        mareldo-imagegen --hicolor OUTPUT_DIR  the program icon in the desktop icon theme's
//                                                sizes, OUTPUT_DIR/NxN/apps/mareldo.png
//
// Every toolbar picture is laid out on a 32-unit grid. Outlines are one unit wide and sit on
// half-unit coordinates so that they fall on whole pixels at 32x32.

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// A colour for one kind of surface: the lit top, the shaded bottom and the outline.
struct Ink
{
    // fillShaded runs light to dark from top to bottom, while drawPage and drawProjectCard run the
    // same pair from the top left corner to the bottom right.
    QColor light;
    QColor dark;
    QColor edge;
};

// Besides whole shapes, this ink colours the title band of the program icon's cards and, through
// its edge, the outline of the diskette's label, so a change here shows in those places too.
const Ink kBlue{QColor(0x6c, 0xaf, 0xee), QColor(0x2a, 0x6c, 0xc4), QColor(0x17, 0x47, 0x88)};
const Ink kGreen{QColor(0x7d, 0xd8, 0x6c), QColor(0x2f, 0x9c, 0x35), QColor(0x1c, 0x66, 0x21)};
const Ink kRed{QColor(0xf5, 0x76, 0x62), QColor(0xd0, 0x31, 0x21), QColor(0x8c, 0x1b, 0x11)};
const Ink kOrange{QColor(0xff, 0xc0, 0x62), QColor(0xec, 0x7d, 0x16), QColor(0x9e, 0x4f, 0x08)};
const Ink kYellow{QColor(0xff, 0xe6, 0x96), QColor(0xf4, 0xbc, 0x3e), QColor(0xa3, 0x72, 0x10)};
// Shares its edge colour with kYellow, so the back and the front flap of the folder in drawOpen
// are outlined as one object.
const Ink kFolderBack{QColor(0xf2, 0xc0, 0x4e), QColor(0xd9, 0x98, 0x1c), QColor(0xa3, 0x72, 0x10)};
const Ink kSteel{QColor(0xe6, 0xea, 0xee), QColor(0x9a, 0xa5, 0xb1), QColor(0x4d, 0x58, 0x64)};
const Ink kPaper{QColor(0xff, 0xff, 0xff), QColor(0xe2, 0xe8, 0xef), QColor(0x62, 0x6e, 0x7b)};
// A slightly darker sheet with the same outline as kPaper; drawFind uses it to make the rear page
// recede.
const Ink kPaperBack{QColor(0xf1, 0xf4, 0xf8), QColor(0xd3, 0xdb, 0xe5), QColor(0x62, 0x6e, 0x7b)};
const QColor kPaperFold(0xcc, 0xd5, 0xe0);
const QColor kTextLine(0xa8, 0xb6, 0xc6);

// Round joins keep sharp corners, such as arrow tips and the points of the spark, from growing
// long mitred spikes beyond the path.
QPen edgePen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fills `path` with a top-to-bottom gradient and draws its outline.
void fillShaded(QPainter& p, const QPainterPath& path, const Ink& ink, double line = 1.0)
{
    // The gradient spans the bounding box of the whole path, so shapes united beforehand are
    // shaded as one piece rather than each from its own top.
    const QRectF box = path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0.0, ink.light);
    gradient.setColorAt(1.0, ink.dark);
    // The pen is centred on the path and adds half its width outside: a shape that ends at 30.5
    // with a one-unit line reaches 31, still inside the 32-unit grid.
    p.setPen(edgePen(ink.edge, line));
    p.setBrush(gradient);
    p.drawPath(path);
}

// The filled area a pen of `width` would cover along `centreLine`.
QPainterPath thickLine(const QPainterPath& centreLine, double width,
                       Qt::PenCapStyle cap = Qt::RoundCap)
{
    // Turning the line into an area lets fillShaded give it a gradient and an outline of its own.
    // simplified() merges the overlapping pieces of the stroke; without it the outline would also
    // be drawn along seams inside the shape.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(centreLine).simplified();
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    // The first point starts the path and the later ones extend it. The path stays open, as
    // thickLine needs for a centre line, and an empty list gives an empty path.
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

// A sheet of paper with its top right corner folded over.
void drawPage(QPainter& p, const QRectF& r, bool withText, const Ink& paper = kPaper,
              double line = 1.0, double fold = 5.0)
{
    // The top right corner is cut off diagonally here; the ear drawn last fills part of that
    // corner and shares the diagonal as its long side. `fold` has to be smaller than both sides of
    // `r`.
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();

    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, paper.light);
    gradient.setColorAt(1.0, paper.dark);
    p.setPen(edgePen(paper.edge, line));
    p.setBrush(gradient);
    p.drawPath(sheet);

    if (withText) {
        // Flat caps end the strokes exactly at the margins. On kPageUnderSign with the default
        // line and fold, rows run from x = 7.5 to 19.5 at y = 10.5, 13.5, 16.5, 19.5 and 22.5,
        // since the last allowed y is 27.5 - 3 = 24.5. The third row stops at 19.5 - 12 * 0.35 =
        // 15.3.
        p.setPen(QPen(kTextLine, line, Qt::SolidLine, Qt::FlatCap));
        const double left = r.left() + 3 * line;
        const double right = r.right() - 3 * line;
        const double first = r.top() + fold + 3 * line;
        int row = 0;
        for (double y = first; y <= r.bottom() - 3 * line; y += 3 * line, ++row) {
            // A ragged right margin reads as text rather than as a grid.
            const double end = (row % 3 == 2) ? right - (right - left) * 0.35 : right;
            p.drawLine(QPointF(left, y), QPointF(end, y));
        }
    }

    // Drawn after the sheet so that its outline lies on top of the cut edge. The text starts three
    // line widths below the fold and so never runs into it.
    QPainterPath ear;
    ear.moveTo(r.right() - fold, r.top());
    ear.lineTo(r.right() - fold, r.top() + fold);
    ear.lineTo(r.right(), r.top() + fold);
    ear.closeSubpath();
    p.setPen(edgePen(paper.edge, line));
    p.setBrush(kPaperFold);
    p.drawPath(ear);
}

// Builds the outline tooth by tooth in angles measured from the tooth's middle: up from the root
// circle at -0.30 step, across the tip from -0.16 to 0.16, down at 0.30, then along the gap. With
// 10 teeth and an outer radius of 8.8, a step is 36 degrees, the root radius is 6.512 and a tip
// spans 11.52 degrees.
QPainterPath gearPath(QPointF centre, double outer, int teeth, double hole)
{
    const double root = outer * 0.74;
    const double step = 2 * std::numbers::pi / teeth;
    const auto at = [&](double radius, double angle) {
        return QPointF(centre.x() + radius * std::cos(angle),
                       centre.y() + radius * std::sin(angle));
    };
    QPainterPath path;
    for (int i = 0; i < teeth; ++i) {
        // Offset by a quarter step so that no tooth points straight up at small sizes.
        const double a = (i + 0.25) * step;
        if (i == 0)
            path.moveTo(at(root, a - 0.30 * step));
        else
            path.lineTo(at(root, a - 0.30 * step));
        path.lineTo(at(outer, a - 0.16 * step));
        path.lineTo(at(outer, a + 0.16 * step));
        path.lineTo(at(root, a + 0.30 * step));
        // The middle of the gap is a point of its own, which keeps the floor close to the root
        // circle instead of cutting straight to the next tooth at 0.70 step.
        path.lineTo(at(root, a + 0.50 * step));
    }
    path.closeSubpath();
    // The hole is a second closed outline inside the first, and the odd-even rule below leaves the
    // area inside both empty. A hole of 0 gives a solid gear, which drawProgramIcon uses for the
    // shadow.
    if (hole > 0)
        path.addEllipse(centre, hole, hole);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void drawGear(QPainter& p, QPointF centre, double outer, int teeth, const Ink& ink,
              double line = 1.0, bool withHub = false)
{
    // The hole takes 0.28 of the outer radius, and the optional hub circle at 0.5 lies between it
    // and the root circle at 0.74, so the three stay apart at any gear size.
    fillShaded(p, gearPath(centre, outer, teeth, outer * 0.28), ink, line);
    if (withHub) {
        p.setPen(QPen(ink.edge, line * 0.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, outer * 0.5, outer * 0.5);
    }
}

// A block arrow pointing from `tailY` towards `tipY` along the vertical line x = `cx`.
QPainterPath verticalArrow(double cx, double tipY, double tailY, double headWidth,
                           double headLength, double shaftWidth)
{
    // y grows downwards, so `dir` is the step from the tip back to the tail. drawDown has its tip
    // at 30.5 and tail at 13.5, giving -1 and a head base at 23.5; drawUp has 12.5 and 29.5,
    // giving 1 and a base at 19.5. The head must be shorter than the distance between tip and
    // tail.
    const double dir = tailY > tipY ? 1.0 : -1.0;
    const double baseY = tipY + dir * headLength;
    QPainterPath path;
    path.moveTo(cx, tipY);
    path.lineTo(cx + headWidth / 2, baseY);
    path.lineTo(cx + shaftWidth / 2, baseY);
    path.lineTo(cx + shaftWidth / 2, tailY);
    path.lineTo(cx - shaftWidth / 2, tailY);
    path.lineTo(cx - shaftWidth / 2, baseY);
    path.lineTo(cx - headWidth / 2, baseY);
    path.closeSubpath();
    return path;
}

// The page most toolbar pictures put their sign on; it leaves the bottom right corner free.
const QRectF kPageUnderSign(4.5, 2.5, 18, 25);

// ---------------------------------------------------------------------------------------------
// Toolbar pictures, 32x32.

void drawOpen(QPainter& p)
{
    // The folder is layered from back to front: rear panel, page, front flap. Another order would
    // put the page outside the folder.
    QPainterPath back;
    back.moveTo(3.5, 27.5);
    back.lineTo(3.5, 6.5);
    back.lineTo(11.5, 6.5);
    back.lineTo(13.5, 8.5);
    back.lineTo(25.5, 8.5);
    back.lineTo(25.5, 27.5);
    back.closeSubpath();
    fillShaded(p, back, kFolderBack);

    // The page ends at y = 20.5 but the flap starts at 14.5, so it seems to stand inside. Of its
    // text rows at 11.5, 14.5 and 17.5 the flap leaves the first one visible.
    drawPage(p, QRectF(7.5, 4.5, 15, 16), true, kPaper, 1.0, 4.0);

    QPainterPath front;
    front.moveTo(3.5, 27.5);
    front.lineTo(8.5, 14.5);
    front.lineTo(30.5, 14.5);
    front.lineTo(25.5, 27.5);
    front.closeSubpath();
    fillShaded(p, front, kYellow);
    // A light rim along the front lip.
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
    p.drawLine(QPointF(9.5, 15.5), QPointF(28.8, 15.5));
}

void drawAdd(QPainter& p)
{
    drawPage(p, kPageUnderSign, true);
    // The plus is traced as one outline of twelve corners around (23.5, 23.5); two crossed
    // rectangles drawn separately would show their edges in the middle.
    QPainterPath plus;
    plus.moveTo(21.5, 16.5);
    plus.lineTo(25.5, 16.5);
    plus.lineTo(25.5, 21.5);
    plus.lineTo(30.5, 21.5);
    plus.lineTo(30.5, 25.5);
    plus.lineTo(25.5, 25.5);
    plus.lineTo(25.5, 30.5);
    plus.lineTo(21.5, 30.5);
    plus.lineTo(21.5, 25.5);
    plus.lineTo(16.5, 25.5);
    plus.lineTo(16.5, 21.5);
    plus.lineTo(21.5, 21.5);
    plus.closeSubpath();
    fillShaded(p, plus, kGreen);
}

void drawCompileAll(QPainter& p)
{
    drawPage(p, QRectF(3.5, 1.5, 18, 25), true);
    // The gears' centres are about 12.8 units apart while their outer radii add up to 15, so they
    // overlap, and the orange one has to be drawn second to stand in front.
    drawGear(p, QPointF(11.5, 14.0), 6.2, 8, kSteel);
    drawGear(p, QPointF(21.5, 22.0), 8.8, 10, kOrange);
}

void drawCompileSelected(QPainter& p)
{
    drawPage(p, QRectF(3.5, 1.5, 18, 25), true);
    drawGear(p, QPointF(15.0, 16.0), 8.8, 10, kOrange);
    // The tick is drawn after the gear and lies over its lower right teeth.
    const QPainterPath tick =
        thickLine(polyline({QPointF(19.5, 24.0), QPointF(23.0, 27.5), QPointF(29.0, 19.5)}), 4.2);
    fillShaded(p, tick, kGreen);
}

void drawDelete(QPainter& p)
{
    drawPage(p, kPageUnderSign, true);
    const QPointF centre(23.0, 23.0);
    QPainterPath bar;
    // The bar is centred on the origin because the rotation turns about that point. In the chained
    // transforms the call written last is applied first: the bar is turned by 45 degrees, then
    // moved to `centre`.
    bar.addRoundedRect(QRectF(-7.5, -2.3, 15, 4.6), 1.2, 1.2);
    QPainterPath cross = QTransform().translate(centre.x(), centre.y()).rotate(45).map(bar);
    cross = cross.united(QTransform().translate(centre.x(), centre.y()).rotate(-45).map(bar));
    // Both bars become a single outline before filling, so no lines cross in the middle and one
    // gradient covers the whole cross.
    fillShaded(p, cross.simplified(), kRed);
}

void drawDown(QPainter& p)
{
    drawPage(p, kPageUnderSign, true);
    fillShaded(p, verticalArrow(23.5, 30.5, 13.5, 13, 7, 5), kBlue);
}

void drawUp(QPainter& p)
{
    drawPage(p, kPageUnderSign, true);
    fillShaded(p, verticalArrow(23.5, 12.5, 29.5, 13, 7, 5), kBlue);
}

void drawFind(QPainter& p)
{
    drawPage(p, QRectF(9.5, 1.5, 16, 21), true, kPaperBack, 1.0, 4.0);
    drawPage(p, QRectF(4.5, 5.5, 16, 21), true, kPaper, 1.0, 4.0);

    const QPointF lens(17.5, 17.5);
    const double radius = 6.5;
    // The handle begins about 7.07 units from the lens centre, within the ring's band of 5.9 to
    // 7.9. The ring is drawn later and hides the joint.
    const QPainterPath handle =
        thickLine(polyline({QPointF(22.5, 22.5), QPointF(28.0, 28.0)}), 4.4);
    fillShaded(p, handle,
               Ink{QColor(0x6a, 0x74, 0x80), QColor(0x33, 0x3b, 0x45), QColor(0x22, 0x28, 0x30)});

    // Both stops are partly transparent, so the pages beneath show faintly through the glass. The
    // gradient's centre sits up and to the left to suggest light from that side.
    QRadialGradient glass(lens + QPointF(-2, -2), radius * 1.3);
    glass.setColorAt(0.0, QColor(255, 255, 255, 235));
    glass.setColorAt(1.0, QColor(0x9c, 0xcd, 0xf2, 215));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawEllipse(lens, radius, radius);

    // Two concentric circles with the odd-even rule give a flat band, which fillShaded outlines on
    // its inner and its outer edge.
    QPainterPath ring;
    ring.addEllipse(lens, radius + 1.4, radius + 1.4);
    ring.addEllipse(lens, radius - 0.6, radius - 0.6);
    ring.setFillRule(Qt::OddEvenFill);
    fillShaded(p, ring, kSteel);

    // A glint on the glass.
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: the glint runs
    // from 100 to 160 degrees, at the upper left.
    p.drawArc(QRectF(lens.x() - 4, lens.y() - 4, 8, 8), 100 * 16, 60 * 16);
}

void drawNew(QPainter& p)
{
    drawPage(p, QRectF(7.5, 3.5, 18, 26), false);
    // A spark on the free corner says "fresh": four points joined by inward curves.
    const QPointF c(8.5, 8.5);
    const double reach = 7.0;
    // The tips go round clockwise from the top, which the loop below relies on to join neighbours:
    // (8.5, 1.5), (15.5, 8.5), (8.5, 15.5) and (1.5, 8.5).
    const QPointF tips[] = {c + QPointF(0, -reach), c + QPointF(reach, 0), c + QPointF(0, reach),
                            c + QPointF(-reach, 0)};
    QPainterPath spark;
    spark.moveTo(tips[0]);
    // `i % 4` brings the last curve back to the first tip. The control point is pulled to 0.3 of
    // the way from the centre to the midpoint between two tips: for the first pair that midpoint
    // is (12, 5), so the control is (9.55, 7.45) and the side bends inwards.
    for (int i = 1; i <= 4; ++i) {
        const QPointF between = (tips[i - 1] + tips[i % 4]) / 2;
        spark.quadTo(c + (between - c) * 0.3, tips[i % 4]);
    }
    spark.closeSubpath();
    QRadialGradient glow(c, reach);
    glow.setColorAt(0.0, QColor(0xff, 0xfb, 0xe0));
    glow.setColorAt(0.35, QColor(0xff, 0xd8, 0x4a));
    glow.setColorAt(1.0, QColor(0xf0, 0xa8, 0x14));
    p.setPen(edgePen(QColor(0xc0, 0x82, 0x0c), 0.8));
    p.setBrush(glow);
    p.drawPath(spark);
}

void drawExit(QPainter& p)
{
    const QPointF centre(16, 16);
    QRadialGradient body(QPointF(12, 10), 17);
    body.setColorAt(0.0, QColor(0xff, 0x8c, 0x78));
    body.setColorAt(0.55, QColor(0xdb, 0x35, 0x22));
    body.setColorAt(1.0, QColor(0xa8, 0x1f, 0x10));
    p.setPen(edgePen(kRed.edge, 1.0));
    p.setBrush(body);
    p.drawEllipse(centre, 13, 13);

    // Draws the symbol in one colour at an offset, so that the calls below can lay a dark copy 0.8
    // units lower and then the white one over it as relief.
    const auto symbol = [&](const QColor& colour, QPointF shift) {
        QPainterPath arc;
        const QRectF ring(centre.x() - 6.5 + shift.x(), centre.y() - 6.0 + shift.y(), 13, 13);
        // Without arcMoveTo, arcTo would first draw a line from the path's starting position to
        // the arc. Going clockwise by 284 degrees from 52 ends at 128, which leaves a gap of 76
        // degrees centred on the top for the upright stroke.
        arc.arcMoveTo(ring, 52);
        arc.arcTo(ring, 52, -284);
        p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.drawLine(QPointF(16 + shift.x(), 7.5 + shift.y()),
                   QPointF(16 + shift.x(), 15 + shift.y()));
    };
    symbol(QColor(0x7a, 0x12, 0x08, 140), QPointF(0, 0.8));
    symbol(Qt::white, QPointF(0, 0));
}

// A red octagon with a white bar: the sign people read as "stop".
void drawStop(QPainter& p)
{
    QPainterPath sign;
    const double r = 13.5;
    for (int corner = 0; corner < 8; ++corner) {
        // The extra 22.5 degrees put flat sides, not corners, at the top, bottom, left and right.
        // The first corner is at about (28.47, 21.17).
        const double angle = (22.5 + 45.0 * corner) * std::numbers::pi / 180.0;
        const QPointF point(16 + r * std::cos(angle), 16 + r * std::sin(angle));
        if (corner == 0)
            sign.moveTo(point);
        else
            sign.lineTo(point);
    }
    sign.closeSubpath();
    fillShaded(p, sign, kRed);
    p.setPen(Qt::NoPen);
    // The dark bar lies 0.8 units below the white one, so a thin strip of it stays visible as a
    // shadow.
    p.setBrush(QColor(0x7a, 0x12, 0x08, 140));
    p.drawRoundedRect(QRectF(8.5, 13.8, 15, 5.2), 1.0, 1.0);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8.5, 13.0, 15, 5.2), 1.0, 1.0);
}

void drawSave(QPainter& p)
{
    QPainterPath body;
    body.moveTo(5.5, 3.5);
    body.lineTo(25.5, 3.5);
    body.lineTo(28.5, 6.5);
    body.lineTo(28.5, 26.5);
    body.quadTo(28.5, 28.5, 26.5, 28.5);
    body.lineTo(5.5, 28.5);
    body.quadTo(3.5, 28.5, 3.5, 26.5);
    body.lineTo(3.5, 5.5);
    body.quadTo(3.5, 3.5, 5.5, 3.5);
    body.closeSubpath();
    fillShaded(p, body, kBlue);

    // The metal shutter with its window.
    QPainterPath shutter;
    // The shutter begins on the body's top edge and the label further down ends on its bottom
    // edge, so their outlines coincide there instead of making double lines.
    shutter.addRect(QRectF(9.5, 3.5, 14, 9));
    fillShaded(p, shutter, kSteel);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x24, 0x4f, 0x8c));
    p.drawRect(QRectF(18.0, 5.0, 3.5, 6.0));

    // The paper label.
    QPainterPath label;
    label.addRoundedRect(QRectF(7.5, 16.5, 17, 12), 1.0, 1.0);
    fillShaded(p, label, Ink{QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xec, 0xf3), kBlue.edge});
    p.setPen(QPen(kTextLine, 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(10, 20.5), QPointF(22, 20.5));
    p.drawLine(QPointF(10, 23.5), QPointF(19, 23.5));
}

// Two arrows chasing each other round a circle.
void drawRefresh(QPainter& p, const Ink& ink)
{
    const QPointF centre(16, 16);
    const double radius = 9.5;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Path angles run anticlockwise, so the negative sweep goes clockwise from 205 to 85 degrees.
    // Together with the copy turned half round, two arcs of 120 degrees leave gaps of 60 degrees
    // for the arrowheads.
    const double start = 205;
    const double sweep = -120;

    QPainterPath arc;
    arc.arcMoveTo(circle, start);
    arc.arcTo(circle, start, sweep);
    QPainterPath arrow = thickLine(arc, 3.8, Qt::FlatCap);

    // The arc's end as a point: sine is subtracted because y grows downwards. At 85 degrees the
    // tip is about (16.83, 6.54), and `along` is about (0.996, 0.087), to the right and slightly
    // down.
    const double end = (start + sweep) * std::numbers::pi / 180;
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF outward(std::cos(end), -std::sin(end));
    const QPointF along(std::sin(end), std::cos(end)); // clockwise on screen
    QPainterPath head;
    // The base of the head is set back 0.4 units into the flat end of the shaft, so the union has
    // no hairline gap between them.
    head.moveTo(tip + outward * 4.8 - along * 0.4);
    head.lineTo(tip + along * 5.6);
    head.lineTo(tip - outward * 4.8 - along * 0.4);
    head.closeSubpath();
    arrow = arrow.united(head);

    // Read from right to left: the centre moves to the origin, the arrow turns by 180 degrees and
    // moves back. The literal 16s have to match `centre`, or the second arrow lands off the
    // circle.
    const QPainterPath other =
        QTransform().translate(centre.x(), centre.y()).rotate(180).translate(-16, -16).map(arrow);
    fillShaded(p, arrow.united(other).simplified(), ink);
}

// ---------------------------------------------------------------------------------------------
// Status discs, 16x16.

struct DiscColours
{
    // drawDisc places these from the highlight outwards: `light` at the focal point, `base` at
    // 0.55 of the way, `dark` at the border, with `rim` as the outline.
    QColor light;
    QColor base;
    QColor dark;
    QColor rim;
};

void drawDisc(QPainter& p, const DiscColours& c)
{
    const QPointF centre(8, 8);
    // The focal point lies about 3.4 units up and left of the centre, inside the gradient's radius
    // of 6.8, which makes the flat disc look like a lit ball. With its pen the disc reaches from 1
    // to 15 and leaves a pixel free on each side.
    QRadialGradient shade(centre, 6.8, QPointF(6.0, 5.2));
    shade.setColorAt(0.0, c.light);
    shade.setColorAt(0.55, c.base);
    shade.setColorAt(1.0, c.dark);
    p.setPen(QPen(c.rim, 1.0));
    p.setBrush(shade);
    p.drawEllipse(centre, 6.5, 6.5);
}

// ---------------------------------------------------------------------------------------------
// The program icon: a stack of project cards with a gear in front. Drawn on the 32-unit grid;
// `line` is the outline width in units, thinner when the icon is drawn large.

void drawProjectCard(QPainter& p, const QRectF& r, const Ink& paper, double line, bool withText)
{
    QPainterPath card;
    card.addRoundedRect(r, 1.5, 1.5);
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, paper.light);
    gradient.setColorAt(1.0, paper.dark);
    // The card is filled without a pen; its outline comes last, so that neither the title band nor
    // the text can paint over it.
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawPath(card);

    // The title band.
    const QRectF band(r.left(), r.top(), r.width(), 4.0);
    // The rounded rectangle gives the band the card's upper corners, and the plain one over its
    // lower half squares off the bottom. The winding rule keeps the overlap filled.
    QPainterPath bandPath;
    bandPath.addRoundedRect(band, 1.5, 1.5);
    bandPath.addRect(QRectF(r.left(), r.top() + 2.0, r.width(), 2.0));
    bandPath.setFillRule(Qt::WindingFill);
    QLinearGradient bandGradient(band.topLeft(), band.bottomLeft());
    bandGradient.setColorAt(0.0, kBlue.light);
    bandGradient.setColorAt(1.0, kBlue.dark);
    p.setBrush(bandGradient);
    p.drawPath(bandPath.simplified());

    if (withText) {
        // Text gets heavier strokes than a thin outline, capped at one unit: a line of 0.45 gives
        // 0.63, a line of 1.0 stays at 1.0.
        p.setPen(QPen(kTextLine, std::min(1.0, line * 1.4), Qt::SolidLine, Qt::RoundCap));
        const double left = r.left() + 2.5;
        const double right = r.right() - 2.5;
        int row = 0;
        // On the front card, from y = 7.5 to 28.5, rows fall at 14.5, 17.5, 20.5 and 23.5. The
        // second ends at 18 - 13 * 0.4 = 12.8.
        for (double y = r.top() + 7.0; y <= r.bottom() - 2.5; y += 3.0, ++row) {
            const double end = (row % 3 == 1) ? right - (right - left) * 0.4 : right;
            p.drawLine(QPointF(left, y), QPointF(end, y));
        }
    }

    p.setPen(edgePen(paper.edge, line));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
}

void drawProgramIcon(QPainter& p, double line)
{
    const Ink back{QColor(0xe4, 0xeb, 0xf4), QColor(0xc2, 0xcf, 0xdf), QColor(0x50, 0x5f, 0x71)};
    const Ink middle{QColor(0xf1, 0xf5, 0xfa), QColor(0xd3, 0xde, 0xea), QColor(0x50, 0x5f, 0x71)};
    const Ink front{QColor(0xff, 0xff, 0xff), QColor(0xe3, 0xea, 0xf2), QColor(0x50, 0x5f, 0x71)};
    // The cards are drawn from the rear forwards, each 4 units further left and 3 lower than the
    // one before, so the top and right edges of the rear cards stay in view.
    drawProjectCard(p, QRectF(10.5, 1.5, 18, 21), back, line, false);
    drawProjectCard(p, QRectF(6.5, 4.5, 18, 21), middle, line, false);
    drawProjectCard(p, QRectF(2.5, 7.5, 18, 21), front, line, true);
    const QPointF hub(22.0, 22.0);
    // The outline width also selects the detail: below 1.0 the icon gains the shadow here and the
    // hub circle in drawGear.
    if (line < 1.0) {
        // Large enough for a soft shadow that lifts the gear off the cards.
        p.setPen(Qt::NoPen);
        // Three faint solid gears, the farthest first, build a soft edge: where they overlap,
        // their alpha of 22 adds up to about 24 percent. The gear's own hole shows this shadow on
        // the cards behind it.
        for (int i = 3; i >= 1; --i) {
            p.setBrush(QColor(0x1a, 0x24, 0x30, 22));
            p.drawPath(gearPath(hub + QPointF(0.25 * i, 0.35 * i), 9.2, 10, 0));
        }
    }
    drawGear(p, hub, 9.2, 10, kOrange, line, line < 1.0);
}

// ---------------------------------------------------------------------------------------------

QImage render(int size, const std::function<void(QPainter&)>& draw, double units)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting; this also
    // makes the background transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawings keep to their own grid whatever the size: 32 units at 256 pixels scale by 8, at 16
    // pixels by 0.5. Dividing by a double keeps the fraction.
    p.scale(size / units, size / units);
    draw(p);
    p.end();
    return image;
}

// The look of a disabled button: the same drawing in light greys, slightly faded.
QImage disabled(const QImage& source)
{
    // Colours must not be premultiplied here, or half-transparent edge pixels would read as darker
    // than they are. The conversion also guarantees 32-bit pixels for the QRgb cast below and
    // leaves `source` untouched.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = row[x];
            // The weights add up to 1, so luma stays within 0 to 255 and the grey within 118 for
            // black to 253 for white. Opaque pixels end at alpha 217, and transparent ones stay
            // transparent.
            const double luma = 0.299 * qRed(px) + 0.587 * qGreen(px) + 0.114 * qBlue(px);
            const int grey = std::clamp(static_cast<int>(std::lround(118 + luma * 0.53)), 0, 255);
            const int alpha = static_cast<int>(std::lround(qAlpha(px) * 0.85));
            row[x] = qRgba(grey, grey, grey, alpha);
        }
    }
    return image;
}

bool save(const QImage& image, const QString& path)
{
    // Cuts off the part after the last slash and creates the folders before it, so paths have to
    // use "/". An existing folder counts as success.
    if (!QDir().mkpath(path.section(QLatin1Char('/'), 0, -2)))
        return false;
    return image.save(path, "PNG");
}

// An icon file for the Windows program: each size stored as PNG data, which Windows reads from
// Vista on. Layout: a 6-byte header, one 16-byte entry per image, then the images.
bool saveIcon(const QList<QImage>& images, const QString& path)
{
    // The images are encoded before anything is laid out because each directory entry needs its
    // image's byte count and offset. If one fails to encode, no file is written.
    QList<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
        pngs.append(png);
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    // Icon files are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    // The first image follows the directory: with four images at 6 + 16 * 4 = 70, and the second
    // at 70 plus the length of the first.
    quint32 offset = 6 + 16 * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        // The width serves for both dimensions, so the images have to be square, as render() makes
        // them.
        const int size = images[i].width();
        // A size of 256 is written as 0.
        out << quint8(size >= 256 ? 0 : size) << quint8(size >= 256 ? 0 : size) << quint8(0)
            << quint8(0) << quint16(1) << quint16(32) << quint32(pngs[i].size()) << offset;
        offset += pngs[i].size();
    }
    // The images go in the order of their entries, or the offsets would point to the wrong data.
    // They bypass the stream, whose position stays at the end of the directory, so nothing more
    // may be written through `out` after this.
    for (const QByteArray& png : pngs)
        file.append(png);
    QFile target(path);
    // A short write counts as failure. No folder is created here: main calls this after save() has
    // made the output folder for the PNG files.
    return target.open(QIODevice::WriteOnly) && target.write(file) == file.size();
}

// The program icon at `size` pixels: small sizes keep the thick outline that stays legible.
QImage programIcon(int size)
{
    // In pixels the outline is 0.5 wide at size 16 and 1 at 32; from 48 on the thinner line takes
    // over, with 0.675 at 48 and 3.6 at 256.
    return render(
        size, [size](QPainter& p) { drawProgramIcon(p, size < 48 ? 1.0 : 0.45); }, 32);
}

struct ToolbarPicture
{
    // The file name without its extension, used in both toolbar/ and toolbar-disabled/. The
    // pointer owns nothing and refers to string literals in main's table.
    const char* key;
    std::function<void(QPainter&)> draw;
};

} // namespace

// Returns 0 when everything was written, 1 when some file failed and 2 for a wrong command line.
int main(int argc, char** argv)
{
    // Nothing is shown on screen, so no display is needed unless someone asks for one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen during this construction, so the environment variable has to
    // be set before it.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // QGuiApplication has already removed the options it handles itself, such as -platform, so the
    // counts below concern the remaining arguments.
    const QStringList args = QGuiApplication::arguments();
    const bool hicolor = args.size() == 3 && args.at(1) == QLatin1String("--hicolor");
    if (args.size() != 2 && !hicolor) {
        err << "usage: mareldo-imagegen [--hicolor] OUTPUT_DIR\n";
        return 2;
    }
    const QString out = QDir(args.last()).absolutePath();

    const ToolbarPicture toolbar[] = {
        {"abrir", drawOpen},
        {"add", drawAdd},
        {"comp_all", drawCompileAll},
        {"comp_sel", drawCompileSelected},
        {"del", drawDelete},
        {"down", drawDown},
        {"find", drawFind},
        {"novo", drawNew},
        {"parar", drawStop},
        {"sair", drawExit},
        {"salvar", drawSave},
        {"up", drawUp},
        {"refresh", [](QPainter& p) { drawRefresh(p, kGreen); }},
    };

    int failures = 0;
    // A failure is reported and counted but does not stop the run, so one run names each picture
    // that could not be written.
    const auto write = [&](const QImage& image, const QString& path) {
        if (!save(image, path)) {
            err << "cannot write " << path << '\n';
            ++failures;
        }
    };

    if (hicolor) {
        // Size 48, for example, goes to OUTPUT_DIR/48x48/apps/mareldo.png. This mode returns
        // before the toolbar, status and .ico files.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            write(programIcon(size),
                  QStringLiteral("%1/%2x%2/apps/mareldo.png").arg(out).arg(size));
        return failures == 0 ? 0 : 1;
    }

    for (const ToolbarPicture& picture : toolbar) {
        const QString name = QLatin1String(picture.key) + QStringLiteral(".png");
        // With 32 units on 32 pixels the scale is 1, which keeps the half-unit outlines on whole
        // pixels.
        const QImage image = render(32, picture.draw, 32);
        write(image, out + QStringLiteral("/toolbar/") + name);
        // A disabled refresh button stays coloured: the same arrows in orange.
        const QImage off = qstrcmp(picture.key, "refresh") == 0
                               ? render(
                                     32, [](QPainter& p) { drawRefresh(p, kOrange); }, 32)
                               : disabled(image);
        write(off, out + QStringLiteral("/toolbar-disabled/") + name);
    }

    const struct
    {
        // Becomes the file name under status/.
        const char* key;
        DiscColours colours;
    } discs[] = {
        {"compilando",
         {QColor(0xff, 0xf4, 0xa8), QColor(0xff, 0xd5, 0x2e), QColor(0xd6, 0xa2, 0x00),
          QColor(0x95, 0x70, 0x00)}},
        {"ok",
         {QColor(0x74, 0x9b, 0xe2), QColor(0x1f, 0x4f, 0xa8), QColor(0x12, 0x34, 0x78),
          QColor(0x0a, 0x21, 0x52)}},
        {"nao_prec_compilar",
         {QColor(0xd4, 0xee, 0xff), QColor(0x6a, 0xbd, 0xf2), QColor(0x32, 0x8f, 0xcd),
          QColor(0x1f, 0x66, 0x99)}},
        {"nao_verificado",
         {QColor(0xea, 0xec, 0xee), QColor(0xa7, 0xad, 0xb4), QColor(0x7d, 0x83, 0x8b),
          QColor(0x55, 0x5a, 0x61)}},
        {"compilavel",
         {QColor(0xaa, 0xee, 0xa2), QColor(0x3e, 0xbb, 0x46), QColor(0x26, 0x8a, 0x2d),
          QColor(0x16, 0x60, 0x1c)}},
        {"erro",
         {QColor(0xff, 0xa0, 0x94), QColor(0xe0, 0x3a, 0x2b), QColor(0xa8, 0x21, 0x17),
          QColor(0x72, 0x13, 0x0c)}},
    };
    for (const auto& disc : discs) {
        const DiscColours colours = disc.colours;
        write(render(
                  16, [&](QPainter& p) { drawDisc(p, colours); }, 16),
              out + QStringLiteral("/status/") + QLatin1String(disc.key) + QStringLiteral(".png"));
    }

    // The two line widths repeat the choice programIcon makes for 256 and 32 pixels; if its
    // threshold or widths change, these calls have to follow to match the .ico.
    write(render(
              256, [](QPainter& p) { drawProgramIcon(p, 0.45); }, 32),
          out + QStringLiteral("/mareldo.png"));
    write(render(
              32, [](QPainter& p) { drawProgramIcon(p, 1.0); }, 32),
          out + QStringLiteral("/mareldo-32.png"));
    // The Windows program's own icon: small sizes with the thick line that stays legible.
    QList<QImage> iconSizes;
    for (const int size : {16, 32, 48, 256})
        iconSizes.append(programIcon(size));
    if (!saveIcon(iconSizes, out + QStringLiteral("/mareldo.ico"))) {
        err << "cannot write " << out << "/mareldo.ico\n";
        ++failures;
    }

    return failures == 0 ? 0 : 1;
}
