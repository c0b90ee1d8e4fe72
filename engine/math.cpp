#include "engine/math.h"

#include <utility>

namespace engine {

namespace {

// Angle in degrees folded into [0, 360), never -0.
float Wrap360(float deg) {
  if (deg < 0.0f) deg += 360.0f;
  if (deg >= 360.0f) deg -= 360.0f;
  return deg + 0.0f;
}

// At or below this cosine of the x angle (a few times its float noise at x = +-90) the y and z
// turns are about one axis and all of it is read as y.
constexpr float kGimbalCos = 2e-6f;

}  // namespace

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Polynomial approximation of exp(-x), accurate for the step sizes of a frame.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float goal = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the goal.
  if ((goal - current > 0.0f) == (output > goal)) {
    output = goal;
    velocity = 0.0f;  // (output - goal) / deltaTime, without the 0/0 of a zero step
  }
  return output;
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  const float la = a.magnitude();
  const float lb = b.magnitude();
  if (la <= kNormalizeEpsilon || lb <= kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  const Vector3 ua = a / la;
  const Vector3 ub = b / lb;
  const float length = la + (lb - la) * t;
  const float d = Mathf::Clamp(Dot(ua, ub), -1.0f, 1.0f);
  if (d > 0.9999995f) return LerpUnclamped(ua, ub, t).normalized() * length;
  Vector3 perp;
  if (d < -0.9999995f) {
    // Opposite directions: any plane through both will do.
    perp = Cross(ua, Vector3::right);
    if (perp.sqrMagnitude() < 1e-6f) perp = Cross(ua, Vector3::up);
    perp = perp.normalized();
  } else {
    perp = (ub - ua * d).normalized();
  }
  const float theta = std::acos(d) * t;
  return (ua * std::cos(theta) + perp * std::sin(theta)) * length;
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
  const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
  const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
  const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
  const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = Normalize(*this);
  // Rotation matrix entries (row, column) of R = Ry * Rx * Rz.
  const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float m01 = 2.0f * (q.x * q.y - q.w * q.z);
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float sx = -m12;
  const float cx = std::sqrt(m02 * m02 + m22 * m22);
  const float x = std::atan2(sx, cx);
  float y;
  float z = 0.0f;
  if (cx > kGimbalCos) {
    y = std::atan2(m02, m22);
    // z from what remains once x and y are undone, rather than from the matrix: near the poles
    // y is ill-conditioned and z must absorb its error for the angles to rebuild q.
    const float hx = x * 0.5f;
    const float hy = y * 0.5f;
    const Quaternion xy = Quaternion(0.0f, std::sin(hy), 0.0f, std::cos(hy)) *
                          Quaternion(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternion rz = Inverse(xy) * q;
    z = 2.0f * std::atan2(rz.z, rz.w);
  } else if (sx > 0.0f) {
    // x = +90: the top-left block is a turn by (y - z) about the vertical.
    y = std::atan2(m01, m00);
  } else {
    // x = -90: the turn is by (y + z).
    y = std::atan2(-m01, m00);
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  const float sqr = axis.sqrMagnitude();
  if (!(sqr > 0.0f)) return identity;
  const Vector3 n = axis / std::sqrt(sqr);
  const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // atan2 of the relative rotation stays accurate for small angles, unlike acos of the dot.
  const Quaternion r = Inverse(a) * b;
  const float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(v, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float m = std::sqrt(Dot(q, q));
  if (m < Mathf::Epsilon) return identity;
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal: the arc is a line to float precision.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  const float theta = std::acos(Mathf::Min(d, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

namespace {

// Quaternion of the rotation matrix with columns r (image of +x), u (+y) and f (+z).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const float fs = forward.sqrMagnitude();
  if (!(fs > 0.0f)) return identity;
  const Vector3 f = forward / std::sqrt(fs);
  Vector3 r = Vector3::Cross(up, f);
  const float rs = r.sqrMagnitude();
  if (!(rs > 1e-12f)) return FromToRotation(Vector3::forward, f);
  r = r / std::sqrt(rs);
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const float as = from.sqrMagnitude();
  const float bs = to.sqrMagnitude();
  if (!(as > 0.0f) || !(bs > 0.0f)) return identity;
  const Vector3 a = from / std::sqrt(as);
  const Vector3 b = to / std::sqrt(bs);
  const float d = Vector3::Dot(a, b);
  if (d < -0.999999f) {
    // Half turn about any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    axis = axis.normalized();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(a, b);
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r.m[0][0] = (1.0f - 2.0f * (yy + zz)) * s.x;
  r.m[0][1] = 2.0f * (xy - wz) * s.y;
  r.m[0][2] = 2.0f * (xz + wy) * s.z;
  r.m[0][3] = p.x;
  r.m[1][0] = 2.0f * (xy + wz) * s.x;
  r.m[1][1] = (1.0f - 2.0f * (xx + zz)) * s.y;
  r.m[1][2] = 2.0f * (yz - wx) * s.z;
  r.m[1][3] = p.y;
  r.m[2][0] = 2.0f * (xz - wy) * s.x;
  r.m[2][1] = 2.0f * (yz + wx) * s.y;
  r.m[2][2] = (1.0f - 2.0f * (xx + yy)) * s.z;
  r.m[2][3] = p.z;
  r.m[3][3] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan with partial pivoting.
  float a[4][4];
  float inv[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[i][j];
      inv[i][j] = i == j ? 1.0f : 0.0f;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 4; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    if (!(std::fabs(a[pivot][col]) > 0.0f)) return zero;
    if (pivot != col)
      for (int j = 0; j < 4; ++j) {
        std::swap(a[pivot][j], a[col][j]);
        std::swap(inv[pivot][j], inv[col][j]);
      }
    const float p = a[col][col];
    for (int j = 0; j < 4; ++j) {
      a[col][j] /= p;
      inv[col][j] /= p;
    }
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      const float f = a[row][col];
      if (f == 0.0f) continue;
      for (int j = 0; j < 4; ++j) {
        a[row][j] -= f * a[col][j];
        inv[row][j] -= f * inv[col][j];
      }
    }
  }
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = inv[i][j];
  return r;
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float r = rgb.r, g = rgb.g, b = rgb.b;
  v = Mathf::Max({r, g, b});
  h = 0.0f;
  s = 0.0f;
  if (v == 0.0f) return;
  const float d = v - Mathf::Min({r, g, b});
  if (d == 0.0f) return;
  s = d / v;
  if (b > g && b > r) {
    h = (4.0f + (r - g) / d) / 6.0f;
  } else if (g > r) {
    h = (2.0f + (b - r) / d) / 6.0f;
  } else {
    h = (0.0f + (g - b) / d) / 6.0f;
  }
  if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  if (s == 0.0f) return {v, v, v, 1.0f};
  if (v == 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
  // Hue is a fraction of a turn; fold it into one turn.
  const float hue = h - std::floor(h);
  const float h6 = hue * 6.0f;
  const int i = Mathf::FloorToInt(h6);
  const float f = h6 - static_cast<float>(i);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  Color c;
  switch (i) {
    case 1: c = {q, v, p}; break;
    case 2: c = {p, v, t}; break;
    case 3: c = {p, q, v}; break;
    case 4: c = {t, p, v}; break;
    case 5: c = {v, p, q}; break;
    default: c = {v, t, p}; break;  // 0, and 6 when the fold rounds up to a whole turn
  }
  if (!hdr) {
    c.r = Mathf::Clamp01(c.r);
    c.g = Mathf::Clamp01(c.g);
    c.b = Mathf::Clamp01(c.b);
  }
  c.a = 1.0f;
  return c;
}

}  // namespace engine
