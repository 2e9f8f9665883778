#include "platform/render/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

}  // namespace

float PolygonTriangulator::SignedArea2(std::span<const Vector2> ring) {
    float area = 0.0f;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vector2& p = ring[i];
        const Vector2& q = ring[(i + 1) % ring.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area;
}

std::vector<Vector2> PolygonTriangulator::Clean(std::span<const Vector2> outline) {
    std::vector<Vector2> ring;
    float scale = 0.0f;
    for (const Vector2& p : outline) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    const float epsilon = std::max(scale, 1.0f) * 1e-6f;
    for (const Vector2& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        if (ring.empty() || glm::distance(ring.back(), p) > epsilon) ring.push_back(p);
    }
    while (ring.size() > 1 && glm::distance(ring.front(), ring.back()) <= epsilon) ring.pop_back();
    // Collinear points make zero-area ears that confuse the clipper.
    bool removed = true;
    while (removed && ring.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            Vector2 prev = ring[(i + ring.size() - 1) % ring.size()];
            Vector2 next = ring[(i + 1) % ring.size()];
            if (std::fabs(Cross(prev, ring[i], next)) <= epsilon * std::max(scale, 1.0f)) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    if (ring.size() < 3) return {};
    if (SignedArea2(ring) < 0.0f) std::reverse(ring.begin(), ring.end());
    return ring;
}

std::vector<uint32_t> PolygonTriangulator::Triangulate(std::span<const Vector2> ring) {
    std::vector<uint32_t> out;
    if (ring.size() < 3) return out;
    std::vector<uint32_t> remaining(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) remaining[i] = static_cast<uint32_t>(i);
    size_t guard = 0;
    size_t i = 0;
    while (remaining.size() > 3) {
        size_t n = remaining.size();
        uint32_t ia = remaining[(i + n - 1) % n], ib = remaining[i % n], ic = remaining[(i + 1) % n];
        Vector2 a = ring[ia], b = ring[ib], c = ring[ic];
        bool ear = Cross(a, b, c) > 0.0f;
        for (size_t k = 0; ear && k < n; ++k) {
            uint32_t ip = remaining[k];
            if (ip == ia || ip == ib || ip == ic) continue;
            if (InsideTriangle(ring[ip], a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i % n));
            guard = 0;
        } else {
            ++i;
            if (++guard > n) {
                // No ear left: the outline crosses itself. Close it with a fan so the caller
                // still gets a shape.
                for (size_t k = 1; k + 1 < remaining.size(); ++k)
                    out.insert(out.end(), {remaining[0], remaining[k], remaining[k + 1]});
                return out;
            }
        }
        i %= remaining.size();
    }
    out.insert(out.end(), {remaining[0], remaining[1], remaining[2]});
    return out;
}

}  // namespace dv
