#include "content/ui/Icons.h"

#include "platform/engine/Math.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace content {

namespace {

constexpr int ICON = 96;  // icon pictures are square, this many pixels a side

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba C(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// A canvas of float pixels that shapes are painted onto with antialiased edges, by signed
// distance (negative inside), then turned into a texture.
class Painter {
public:
    explicit Painter(int size) : size_(size), px_(size_t(size) * size, Rgba{0, 0, 0, 0}) {}

    // Paints colour where the distance function is below 0, blending a one-pixel edge.
    void Fill(const std::function<float(float, float)>& distance, Rgba color) {
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                // Coordinates in 0 ... 1, y up, at the pixel's centre.
                const float u = (x + 0.5f) / size_;
                const float v = 1.0f - (y + 0.5f) / size_;
                const float d = distance(u, v) * size_;
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * color.a;
                if (cover <= 0.0f) continue;
                Rgba& p = px_[size_t(y) * size_ + x];
                const float outA = cover + p.a * (1.0f - cover);
                auto mix = [&](float src, float dst) {
                    return outA > 0 ? (src * cover + dst * p.a * (1.0f - cover)) / outA : 0.0f;
                };
                p = {mix(color.r, p.r), mix(color.g, p.g), mix(color.b, p.b), outA};
            }
        }
    }

    std::shared_ptr<dv::Texture2D> ToTexture() const {
        auto tex = std::make_shared<dv::Texture2D>(size_, size_);
        std::vector<uint8_t> rgba(px_.size() * 4);
        // Rounded half away from zero, as std::lround does: the sum is exact in double.
        auto byte = [](float c) { return uint8_t(double(std::clamp(c, 0.0f, 1.0f) * 255) + 0.5); };
        for (size_t i = 0; i < px_.size(); ++i) {
            rgba[i * 4 + 0] = byte(px_[i].r);
            rgba[i * 4 + 1] = byte(px_[i].g);
            rgba[i * 4 + 2] = byte(px_[i].b);
            rgba[i * 4 + 3] = byte(px_[i].a);
        }
        tex->SetPixels(std::move(rgba));
        return tex;
    }

private:
    int size_;
    std::vector<Rgba> px_;
};

// The length of (x, y) as the C library's hypotf works it out (in double, then rounded),
// without the call.
float Hypot(float x, float y) { return float(std::sqrt(double(x) * x + double(y) * y)); }

// Distance functions in picture units (0 ... 1).
auto Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return Hypot(x - cx, y - cy) - r; };
}
auto Ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) { return std::abs(Hypot(x - cx, y - cy) - r) - width / 2; };
}
auto RoundRect(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return Hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
// A convex polygon, points counter-clockwise.
auto Polygon(std::vector<dv::Vector2> pts) {
    // The edges' outward normals, worked out once rather than at every pixel.
    std::vector<std::pair<dv::Vector2, dv::Vector2>> edges;
    for (size_t i = 0; i < pts.size(); ++i) {
        const dv::Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
        const dv::Vector2 e = b - a;
        edges.push_back({a, glm::normalize(dv::Vector2(e.y, -e.x))});
    }
    return [edges = std::move(edges)](float x, float y) {
        float d = -1e9f;
        for (const auto& [a, n] : edges) d = std::max(d, glm::dot(dv::Vector2(x, y) - a, n));
        return d;
    };
}
auto Segment(dv::Vector2 a, dv::Vector2 b, float width) {
    return [=](float x, float y) {
        const dv::Vector2 p(x, y), ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) - width / 2;
    };
}

std::shared_ptr<dv::Sprite> Whole(const Painter& p) {
    auto tex = p.ToTexture();
    return dv::Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f});
}

std::shared_ptr<dv::Sprite> Sliced(const Painter& p, int size, float border) {
    auto tex = p.ToTexture();
    return dv::Sprite::Create(tex, {0, 0, float(size), float(size)}, {0.5f, 0.5f}, {border, border, border, border});
}

constexpr Rgba Shade(Rgba c) { return {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a}; }

const Rgba GOLD = C(255, 206, 48), GOLD_DARK = C(214, 140, 20), WHITE = C(255, 255, 255), DARK = C(40, 40, 52);

std::shared_ptr<dv::Sprite> CoinIcon(Rgba face, Rgba edge, bool gem) {
    Painter p(ICON);
    p.Fill(Circle(0.5f, 0.5f, 0.46f), edge);
    p.Fill(Circle(0.5f, 0.53f, 0.40f), face);
    p.Fill(Ring(0.5f, 0.53f, 0.29f, 0.04f), edge);
    if (gem)
        p.Fill(Polygon({{0.5f, 0.3f}, {0.68f, 0.53f}, {0.5f, 0.76f}, {0.32f, 0.53f}}), C(90, 220, 255));
    else
        p.Fill(RoundRect(0.45f, 0.36f, 0.55f, 0.70f, 0.03f), edge);
    return Whole(p);
}

}  // namespace

Icons& Icons::Get() {
    static Icons icons;
    return icons;
}

Icons::Icons() {
    coin = CoinIcon(GOLD, GOLD_DARK, false);
    bigCoin = CoinIcon(C(255, 160, 50), C(200, 90, 20), true);
    {  // infected: a green face with x eyes
        Painter p(ICON);
        p.Fill(Circle(0.5f, 0.5f, 0.44f), C(120, 190, 90));
        p.Fill(Circle(0.5f, 0.5f, 0.38f), C(150, 214, 110));
        for (float cx : {0.36f, 0.64f}) {
            p.Fill(Segment({cx - 0.07f, 0.55f}, {cx + 0.07f, 0.69f}, 0.05f), DARK);
            p.Fill(Segment({cx - 0.07f, 0.69f}, {cx + 0.07f, 0.55f}, 0.05f), DARK);
        }
        p.Fill(RoundRect(0.32f, 0.30f, 0.68f, 0.38f, 0.04f), DARK);
        infected = Whole(p);
    }
    {  // crown
        Painter p(ICON);
        p.Fill(Polygon({{0.12f, 0.25f}, {0.88f, 0.25f}, {0.92f, 0.72f}, {0.08f, 0.72f}}), GOLD_DARK);
        p.Fill(Polygon({{0.14f, 0.28f}, {0.86f, 0.28f}, {0.86f, 0.55f}, {0.14f, 0.55f}}), GOLD);
        for (float cx : {0.14f, 0.5f, 0.86f}) {
            p.Fill(Polygon({{cx - 0.14f, 0.5f}, {cx + 0.14f, 0.5f}, {cx, 0.82f}}), GOLD);
            p.Fill(Circle(cx, 0.84f, 0.06f), GOLD);
        }
        p.Fill(Circle(0.5f, 0.40f, 0.07f), C(230, 60, 80));
        crown = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(RoundRect(0.26f, 0.2f, 0.42f, 0.8f, 0.05f), WHITE);
        p.Fill(RoundRect(0.58f, 0.2f, 0.74f, 0.8f, 0.05f), WHITE);
        pause = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Polygon({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}}), WHITE);
        play = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Polygon({{0.5f, 0.86f}, {0.12f, 0.5f}, {0.88f, 0.5f}}), WHITE);
        p.Fill(RoundRect(0.22f, 0.14f, 0.78f, 0.56f, 0.03f), WHITE);
        p.Fill(RoundRect(0.42f, 0.14f, 0.58f, 0.38f, 0.02f), C(90, 100, 120));
        home = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Ring(0.5f, 0.5f, 0.3f, 0.1f), WHITE);
        p.Fill(Polygon({{0.62f, 0.58f}, {0.9f, 0.72f}, {0.62f, 0.86f}}), WHITE);
        restart = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Circle(0.34f, 0.6f, 0.2f), C(240, 70, 90));
        p.Fill(Circle(0.66f, 0.6f, 0.2f), C(240, 70, 90));
        p.Fill(Polygon({{0.5f, 0.12f}, {0.86f, 0.52f}, {0.5f, 0.66f}, {0.14f, 0.52f}}), C(240, 70, 90));
        heart = Whole(p);
    }
    {
        Painter p(ICON);
        std::vector<dv::Vector2> pts;
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(90.0f + 72.0f * i);
            pts.push_back({0.5f + 0.42f * std::cos(a), 0.5f + 0.42f * std::sin(a)});
        }
        // Five kites from the centre make the star (each convex).
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(90.0f + 72.0f * i);
            const float l = glm::radians(90.0f + 72.0f * i - 36.0f), r = glm::radians(90.0f + 72.0f * i + 36.0f);
            p.Fill(Polygon({{0.5f, 0.5f},
                            {0.5f + 0.18f * std::cos(l), 0.5f + 0.18f * std::sin(l)},
                            {0.5f + 0.46f * std::cos(a), 0.5f + 0.46f * std::sin(a)},
                            {0.5f + 0.18f * std::cos(r), 0.5f + 0.18f * std::sin(r)}}),
                   GOLD);
        }
        star = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Ring(0.5f, 0.6f, 0.17f, 0.08f), WHITE);
        p.Fill(RoundRect(0.24f, 0.14f, 0.76f, 0.58f, 0.06f), WHITE);
        lock = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(RoundRect(0.26f, 0.46f, 0.74f, 0.86f, 0.12f), GOLD);
        p.Fill(Ring(0.24f, 0.7f, 0.1f, 0.05f), GOLD);
        p.Fill(Ring(0.76f, 0.7f, 0.1f, 0.05f), GOLD);
        p.Fill(RoundRect(0.45f, 0.26f, 0.55f, 0.5f, 0.02f), GOLD_DARK);
        p.Fill(RoundRect(0.3f, 0.12f, 0.7f, 0.26f, 0.04f), GOLD_DARK);
        trophy = Whole(p);
    }
    auto speakerBase = [](Painter& p) {
        p.Fill(RoundRect(0.14f, 0.38f, 0.32f, 0.62f, 0.02f), WHITE);
        p.Fill(Polygon({{0.28f, 0.38f}, {0.52f, 0.16f}, {0.52f, 0.84f}, {0.28f, 0.62f}}), WHITE);
    };
    {
        Painter p(ICON);
        speakerBase(p);
        // Only the right-hand halves of the two sound rings.
        for (float r : {0.16f, 0.3f}) {
            auto ring = Ring(0.52f, 0.5f, r, 0.06f);
            p.Fill([ring](float x, float y) { return std::max(ring(x, y), 0.56f - x); }, WHITE);
        }
        speaker = Whole(p);
    }
    {
        Painter p(ICON);
        speakerBase(p);
        p.Fill(Segment({0.62f, 0.36f}, {0.86f, 0.64f}, 0.07f), WHITE);
        p.Fill(Segment({0.62f, 0.64f}, {0.86f, 0.36f}, 0.07f), WHITE);
        speakerOff = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Polygon({{0.7f, 0.14f}, {0.7f, 0.86f}, {0.22f, 0.5f}}), WHITE);
        arrowLeft = Whole(p);
        Painter q(ICON);
        q.Fill(Polygon({{0.3f, 0.14f}, {0.78f, 0.5f}, {0.3f, 0.86f}}), WHITE);
        arrowRight = Whole(q);
        Painter u(ICON);
        u.Fill(Polygon({{0.86f, 0.3f}, {0.5f, 0.78f}, {0.14f, 0.3f}}), WHITE);
        arrowUp = Whole(u);
        Painter d(ICON);
        d.Fill(Polygon({{0.14f, 0.7f}, {0.5f, 0.22f}, {0.86f, 0.7f}}), WHITE);
        arrowDown = Whole(d);
    }
    {  // a pointing hand: the tap-to-start prompt
        Painter p(ICON);
        p.Fill(RoundRect(0.42f, 0.3f, 0.58f, 0.9f, 0.08f), WHITE);
        p.Fill(RoundRect(0.3f, 0.08f, 0.78f, 0.5f, 0.14f), WHITE);
        p.Fill(Ring(0.5f, 0.88f, 0.12f, 0.04f), C(255, 255, 255, 0.7f));
        tapHand = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Circle(0.5f, 0.58f, 0.34f), WHITE);
        p.Fill(RoundRect(0.32f, 0.14f, 0.68f, 0.4f, 0.06f), WHITE);
        p.Fill(Circle(0.37f, 0.58f, 0.09f), DARK);
        p.Fill(Circle(0.63f, 0.58f, 0.09f), DARK);
        skull = Whole(p);
    }
    {  // a soft white cloud, wider than tall (drawn squashed by its rectangle)
        Painter p(128);
        for (auto [cx, cy, r] : {std::tuple{0.3f, 0.42f, 0.2f}, {0.5f, 0.52f, 0.27f}, {0.72f, 0.44f, 0.2f}})
            p.Fill(Circle(cx, cy, r), C(255, 255, 255));
        p.Fill(RoundRect(0.12f, 0.24f, 0.88f, 0.46f, 0.1f), C(255, 255, 255));
        cloud = Whole(p);
    }
    {  // a cog: eight teeth on a ring around a hole
        Painter p(ICON);
        auto hole = Circle(0.5f, 0.5f, 0.12f);
        for (int i = 0; i < 8; ++i) {
            const float a = glm::radians(22.5f + 45.0f * i);
            auto tooth = Segment({0.5f, 0.5f}, {0.5f + 0.36f * std::cos(a), 0.5f + 0.36f * std::sin(a)}, 0.16f);
            p.Fill([tooth, hole](float x, float y) { return std::max(tooth(x, y), -hole(x, y)); }, WHITE);
        }
        auto ring = Circle(0.5f, 0.5f, 0.3f);
        p.Fill([ring, hole](float x, float y) { return std::max(ring(x, y), -hole(x, y)); }, WHITE);
        gear = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Segment({0.2f, 0.52f}, {0.42f, 0.3f}, 0.12f), WHITE);
        p.Fill(Segment({0.42f, 0.3f}, {0.82f, 0.72f}, 0.12f), WHITE);
        check = Whole(p);
    }
    {  // a parcel with a ribbon and a bow
        Painter p(ICON);
        p.Fill(RoundRect(0.16f, 0.12f, 0.84f, 0.62f, 0.04f), C(240, 80, 100));
        p.Fill(RoundRect(0.12f, 0.56f, 0.88f, 0.72f, 0.04f), C(255, 110, 130));
        p.Fill(RoundRect(0.45f, 0.12f, 0.55f, 0.72f, 0.0f), GOLD);
        p.Fill(Ring(0.38f, 0.8f, 0.08f, 0.05f), GOLD);
        p.Fill(Ring(0.62f, 0.8f, 0.08f, 0.05f), GOLD);
        gift = Whole(p);
    }
    {  // two heads and shoulders, one behind the other
        Painter p(ICON);
        p.Fill(Circle(0.64f, 0.64f, 0.13f), C(255, 255, 255, 0.7f));
        p.Fill(RoundRect(0.46f, 0.18f, 0.86f, 0.5f, 0.16f), C(255, 255, 255, 0.7f));
        p.Fill(Circle(0.38f, 0.6f, 0.15f), WHITE);
        p.Fill(RoundRect(0.14f, 0.1f, 0.62f, 0.46f, 0.18f), WHITE);
        people = Whole(p);
    }
    {  // a pair of quavers
        Painter p(ICON);
        p.Fill(Circle(0.32f, 0.26f, 0.11f), WHITE);
        p.Fill(Circle(0.7f, 0.34f, 0.11f), WHITE);
        p.Fill(RoundRect(0.38f, 0.26f, 0.45f, 0.84f, 0.02f), WHITE);
        p.Fill(RoundRect(0.76f, 0.34f, 0.83f, 0.88f, 0.02f), WHITE);
        p.Fill(Polygon({{0.38f, 0.72f}, {0.83f, 0.78f}, {0.83f, 0.9f}, {0.38f, 0.84f}}), WHITE);
        music = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(RoundRect(0.14f, 0.14f, 0.32f, 0.5f, 0.03f), WHITE);
        p.Fill(RoundRect(0.41f, 0.14f, 0.59f, 0.84f, 0.03f), WHITE);
        p.Fill(RoundRect(0.68f, 0.14f, 0.86f, 0.66f, 0.03f), WHITE);
        chart = Whole(p);
    }
    {  // a T-shirt
        Painter p(ICON);
        p.Fill(RoundRect(0.3f, 0.12f, 0.7f, 0.74f, 0.05f), WHITE);
        p.Fill(Polygon({{0.3f, 0.74f}, {0.1f, 0.6f}, {0.2f, 0.44f}, {0.32f, 0.52f}}), WHITE);
        p.Fill(Polygon({{0.7f, 0.74f}, {0.68f, 0.52f}, {0.8f, 0.44f}, {0.9f, 0.6f}}), WHITE);
        p.Fill(Polygon({{0.3f, 0.74f}, {0.42f, 0.74f}, {0.42f, 0.84f}, {0.3f, 0.8f}}), WHITE);
        p.Fill(Polygon({{0.58f, 0.74f}, {0.7f, 0.74f}, {0.7f, 0.8f}, {0.58f, 0.84f}}), WHITE);
        shirt = Whole(p);
    }
    {  // a mortarboard
        Painter p(ICON);
        p.Fill(Polygon({{0.5f, 0.36f}, {0.94f, 0.56f}, {0.5f, 0.76f}, {0.06f, 0.56f}}), WHITE);
        p.Fill(RoundRect(0.28f, 0.22f, 0.72f, 0.5f, 0.08f), WHITE);
        p.Fill(Segment({0.82f, 0.56f}, {0.82f, 0.3f}, 0.04f), GOLD);
        p.Fill(Circle(0.82f, 0.28f, 0.05f), GOLD);
        training = Whole(p);
    }
    {  // three dots, the left one joined to the other two
        Painter p(ICON);
        p.Fill(Segment({0.28f, 0.5f}, {0.72f, 0.76f}, 0.07f), WHITE);
        p.Fill(Segment({0.28f, 0.5f}, {0.72f, 0.24f}, 0.07f), WHITE);
        for (auto [cx, cy] : {std::pair{0.28f, 0.5f}, {0.72f, 0.76f}, {0.72f, 0.24f}})
            p.Fill(Circle(cx, cy, 0.13f), WHITE);
        share = Whole(p);
    }
    {  // a sheet behind another, offset to the upper left
        Painter p(ICON);
        p.Fill(RoundRect(0.16f, 0.34f, 0.62f, 0.88f, 0.06f), C(255, 255, 255, 0.65f));
        p.Fill(RoundRect(0.38f, 0.12f, 0.84f, 0.66f, 0.06f), WHITE);
        copy = Whole(p);
    }
    {  // a frame around a hill and a sun
        Painter p(ICON);
        auto outer = RoundRect(0.1f, 0.18f, 0.9f, 0.82f, 0.06f), inner = RoundRect(0.17f, 0.25f, 0.83f, 0.75f, 0.02f);
        p.Fill([outer, inner](float x, float y) { return std::max(outer(x, y), -inner(x, y)); }, WHITE);
        auto hill = Polygon({{0.17f, 0.25f}, {0.83f, 0.25f}, {0.83f, 0.36f}, {0.56f, 0.62f}, {0.17f, 0.36f}});
        p.Fill(hill, WHITE);
        p.Fill(Circle(0.68f, 0.62f, 0.07f), WHITE);
        picture = Whole(p);
    }
    {  // a folder with its tab
        Painter p(ICON);
        p.Fill(RoundRect(0.1f, 0.58f, 0.46f, 0.8f, 0.05f), C(255, 255, 255, 0.75f));
        p.Fill(RoundRect(0.1f, 0.18f, 0.9f, 0.7f, 0.06f), WHITE);
        folder = Whole(p);
    }
    {  // an envelope: a white card with its flap drawn in the card's shadow
        Painter p(ICON);
        p.Fill(RoundRect(0.1f, 0.22f, 0.9f, 0.78f, 0.06f), WHITE);
        p.Fill(Segment({0.16f, 0.72f}, {0.5f, 0.44f}, 0.06f), C(90, 100, 130));
        p.Fill(Segment({0.5f, 0.44f}, {0.84f, 0.72f}, 0.06f), C(90, 100, 130));
        mail = Whole(p);
    }
    {
        Painter p(ICON);
        p.Fill(Segment({0.24f, 0.24f}, {0.76f, 0.76f}, 0.12f), WHITE);
        p.Fill(Segment({0.24f, 0.76f}, {0.76f, 0.24f}, 0.12f), WHITE);
        close = Whole(p);
    }
    auto medal = [](Rgba face, Rgba edge, Rgba ribbon) {
        Painter p(ICON);
        // Two ribbon bands down to the disc, then the disc with its rim and a star.
        p.Fill(Polygon({{0.42f, 0.46f}, {0.6f, 0.52f}, {0.4f, 0.98f}, {0.14f, 0.98f}}), ribbon);
        p.Fill(Polygon({{0.4f, 0.52f}, {0.58f, 0.46f}, {0.86f, 0.98f}, {0.6f, 0.98f}}), Shade(ribbon));
        p.Fill(Circle(0.5f, 0.34f, 0.31f), edge);
        p.Fill(Circle(0.5f, 0.34f, 0.25f), face);
        const float cx = 0.5f, cy = 0.33f, outer = 0.17f, inner = 0.07f;
        std::vector<dv::Vector2> centre;
        for (int k = 0; k < 5; ++k) {
            const float a = 1.5708f + k * 1.25664f;  // the points, from the top, anticlockwise
            const dv::Vector2 tip{cx + outer * std::cos(a), cy + outer * std::sin(a)};
            const dv::Vector2 left{cx + inner * std::cos(a - 0.62832f), cy + inner * std::sin(a - 0.62832f)};
            const dv::Vector2 right{cx + inner * std::cos(a + 0.62832f), cy + inner * std::sin(a + 0.62832f)};
            p.Fill(Polygon({left, tip, right}), edge);
            centre.push_back(left);
        }
        p.Fill(Polygon(centre), edge);
        return Whole(p);
    };
    medalGold = medal(GOLD, GOLD_DARK, C(220, 60, 70));
    medalSilver = medal(C(214, 222, 232), C(140, 150, 168), C(60, 120, 220));
    medalBronze = medal(C(222, 150, 92), C(150, 90, 50), C(60, 160, 90));
    // 9-slice pictures: 64 pixels a side, a 24-pixel corner.
    auto slice = [](float radius, float border, Rgba fill, Rgba edge) {
        Painter p(64);
        p.Fill(RoundRect(0.0f, 0.0f, 1.0f, 1.0f, radius), edge);
        p.Fill(RoundRect(border, border, 1.0f - border, 1.0f - border, std::max(0.0f, radius - border)), fill);
        return Sliced(p, 64, radius * 64.0f);
    };
    panel = slice(0.375f, 0.04f, WHITE, C(255, 255, 255, 0.85f));
    button = slice(0.375f, 0.0f, WHITE, WHITE);
    pill = slice(0.49f, 0.0f, WHITE, WHITE);
    bar = slice(0.25f, 0.0f, WHITE, WHITE);
    rowNormal = slice(0.49f, 0.0f, C(13, 18, 46, 0.5f), C(13, 18, 46, 0.5f));
    rowOwn = slice(0.49f, 0.07f, C(58, 96, 190, 0.95f), GOLD);
    {
        Painter p(8);
        p.Fill([](float, float) { return -1.0f; }, WHITE);
        white = Whole(p);
    }
    auto set = std::make_shared<dv::ui::PictureSet>();
    set->pictures = {coin, bigCoin, infected, crown, trophy};
    inlinePictures = set;
}

}  // namespace content
