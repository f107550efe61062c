/*
 * Builds, converts and blends rotations as quaternions, with helpers for wrapping angles. Public
 * angles are in degrees and become radians just around the trigonometric calls. Euler and
 * eulerAngles rely on the same axis order, so a change to one needs the matching change in the
 * other.
 */
#include "engine/Math.h"

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about the y axis gives about (0, 0.707, 0,
    // 0.707).
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
    const Quat qx = AngleAxis(pitchX, Vec3::right());
    const Quat qy = AngleAxis(yawY, Vec3::up());
    const Quat qz = AngleAxis(rollZ, Vec3::forward());
    // Products act from right to left: roll first, then pitch, then yaw.
    return (qy * qx * qz).normalized();
}

Quat Quat::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length has no direction to keep, so it becomes identity and the
    // division by m is avoided.
    if (m < 1e-12f) {
        return identity();
    }
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(u x v) + 2(u x (u x v)), u = (x, y, z)
    const Vec3 u{x, y, z};
    // This short form holds for unit quaternions; nothing is normalized here.
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Vec3 Quat::eulerAngles() const {
    const Quat q = normalized();
    // Rotation matrix elements of R = Ry * Rx * Rz.
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // With pitch near 90 degrees either way, yaw and roll turn about the same axis. Roll is set to
    // 0 and yaw takes the whole turn.
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    // Angles come back from 0 up to 360, so a pitch of -30 reads as 330.
    return {Mathf::WrapAngle360(ex * kRad2Deg), Mathf::WrapAngle360(ey * kRad2Deg),
            Mathf::WrapAngle360(ez * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) {
        return identity();
    }
    Vec3 r = Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: any axis across `forward` will do.
        r = Cross(std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f);
    }
    r = r.normalized();
    const Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // The branches pick a component of q that is not small, which keeps the divisor s well away
    // from zero.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float Dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps acos in its
    // domain.
    const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // acos is imprecise near 1, so angles below roughly 0.16 degrees read as 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quat b = bIn;
    float d = Dot(a, b);
    // Flipping the sign of b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero, so a normalized linear blend replaces
    // the division by it.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 d = target - current;
    const float length = d.magnitude();
    // The zero test matters for a negative maxDistance, where the first test fails and d / length
    // would be 0 / 0.
    if (length <= maxDistance || length == 0.0f) {
        return target;
    }
    return current + d / length * maxDistance;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    // Written as a negation so that NaN also leaves the rotation unchanged.
    if (!(maxDegrees > 0.0f)) {
        return from;
    }
    const float angle = Angle(from, to);
    if (angle <= maxDegrees) {
        return to;
    }
    // Here angle exceeds a positive maxDegrees, so the fraction lies between 0 and 1: 30 of 90
    // degrees gives a third.
    return Slerp(from, to, maxDegrees / angle);
}

namespace Mathf {
float Repeat(float t, float length) {
    // floor makes negative input wrap upward: Repeat(-1, 3) is -1 + 3 = 2. The clamp catches
    // rounding at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float WrapAngle360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) {
        a += 360.0f;
    }
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    if (a >= 360.0f) {
        a -= 360.0f;
    }
    return a;
}
float WrapAngle180(float degrees) {
    float a = WrapAngle360(degrees);
    // 180 stays as it is, while 270 becomes -90.
    if (a > 180.0f) {
        a -= 360.0f;
    }
    return a;
}
float DeltaAngle(float current, float target) {
    // The signed shorter turn: from 350 to 10 the difference of -340 wraps to 20.
    return WrapAngle180(target - current);
}
} // namespace Mathf

} // namespace engine
