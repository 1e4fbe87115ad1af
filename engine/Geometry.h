/*
 * Supplies the plain value types for two-dimensional layout and drawing: points, sizes,
 * rectangles, colours and a transform of scale plus translation. A rectangle stores its origin and
 * size and works out its other edges when asked. Transforms are chained from the inside out with
 * then(), and inverse() leads back from outer to inner coordinates.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0;
    float height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

struct Rect {
    Vec2 origin;  // lower-left corner
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    // Edges count as inside, so a point on an edge shared by two rectangles is in both.
    bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    // Touching along an edge is enough here, unlike in overlaps().
    bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    // Shares some area: rectangles that only touch along an edge do not.
    bool overlaps(const Rect& o) const {
        return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    Rect intersection(const Rect& o) const {
        float x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        float x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // Rectangles that lie apart would give a negative size. Spans 0..4 and 6..9 yield x0 = 6
        // and x1 = 4, and the result is empty at 6.
        if (x1 < x0 || y1 < y0) return Rect(x0, y0, 0, 0);
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

// Red, green, blue, opacity, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    Color() = default;
    Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
};

// Scale then translate; nodes never rotate, so this is all a transform needs.
struct Affine {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
    // Applies this transform first and `outer` second. Scale 2, shift 3 inside scale 10, shift 1
    // gives scale 20, shift 31: the point 1 goes to 5 and then 51, as 20 * 1 + 31 does.
    Affine then(const Affine& outer) const {
        return {outer.sx * sx, outer.sy * sy, outer.sx * tx + outer.tx, outer.sy * ty + outer.ty};
    }
    Affine inverse() const {
        // A zero scale cannot be undone; using 0 avoids the division and sends every point to 0 on
        // that axis.
        float ix = sx != 0 ? 1 / sx : 0, iy = sy != 0 ? 1 / sy : 0;
        return {ix, iy, -tx * ix, -ty * iy};
    }
    Rect apply(const Rect& r) const {
        Vec2 a = apply(r.origin), b = apply(Vec2(r.maxX(), r.maxY()));
        // A negative scale swaps the corners, so they are put back in order: 0..4 scaled by -1
        // becomes origin -4, width 4.
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    }
};

}  // namespace eng
