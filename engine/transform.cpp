// Placement math of transforms: local values are stored, world values derived from the chain.
#include "engine/scene.h"

namespace engine {

namespace {
// Divides each axis on its own and gives 0 where the divisor is 0, so no infinity or NaN gets out:
// (6, 4, 5) by (2, 0, 1) is (3, 0, 5).
Vector3 SafeDiv(Vector3 a, Vector3 b) {
  auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

namespace {
// Enough for every bubble of a full board and its parts; beyond it a user revisits everything.
constexpr std::size_t kMaxNotedWrites = 4096;
std::vector<Ref<Transform>> g_written;
// Compared with each transform's writeRound_; advancing it makes every earlier mark stale at once,
// without visiting the transforms.
std::uint64_t g_writeRound = 1;
bool g_writesLost = true;  // noting was off: earlier writes are unknown
}  // namespace

// A real switch in either direction drops the list and marks writes as lost, so the first
// TakeWritten after switching on still returns false. Repeating the current setting keeps the
// list.
void Transform::NoteWrites(bool on) {
  if (on == noteWrites_) return;
  noteWrites_ = on;
  g_written.clear();
  ++g_writeRound;
  g_writesLost = true;
}

// Lists a transform once per round, however often it is written. With 4096 already listed, the
// next new one is left out and the round counts as incomplete.
void Transform::NoteWrite() {
  if (writeRound_ == g_writeRound) return;
  writeRound_ = g_writeRound;
  if (g_written.size() >= kMaxNotedWrites) {
    g_writesLost = true;
    return;
  }
  g_written.emplace_back(this);
}

// Hands over the list and starts a new round, so the same transforms can be noted again. False
// means `out` may lack some writes and the caller must revisit everything.
bool Transform::TakeWritten(std::vector<Ref<Transform>>& out) {
  out.clear();
  out.swap(g_written);
  ++g_writeRound;
  const bool complete = noteWrites_ && !g_writesLost;
  // Must follow the computation of `complete`, which still needs the old flag. While noting is off
  // the loss stays set.
  g_writesLost = !noteWrites_;
  return complete;
}

// Angles are derived from the stored quaternion, so a triple that was set may read back as a
// different one for the same rotation.
Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::localEulerAngles(const Vector3& e) { localRotation(Quaternion::Euler(e)); }

// Rebuilds only when the chain's stamp differs from the cached one; the recursion refreshes stale
// ancestors first. Rotation and scale keep their own stamps, because refreshing one cache says
// nothing about the others.
Matrix4x4 Transform::localToWorldMatrix() const {
  const std::uint64_t stamp = ChainStamp();
  if (stamp != worldStamp_) {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldStamp_ = stamp;
  }
  return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// Needs only the parent's matrix, since a transform's own rotation and scale do not move its
// origin.
Vector3 Transform::position() const {
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}
void Transform::position(const Vector3& p) {
  localPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  const std::uint64_t stamp = ChainStamp();
  if (stamp != rotationStamp_) {
    worldRotation_ = parent_->rotation() * localRotation_;
    rotationStamp_ = stamp;
  }
  return worldRotation_;
}
// Removes the parent's rotation from the left: under a parent turned 90 degrees about y, a world
// turn of 120 about y is stored as 30.
void Transform::rotation(const Quaternion& q) {
  localRotation(parent_ ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * q) : q);
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::eulerAngles(const Vector3& e) { rotation(Quaternion::Euler(e)); }

// Multiplies scales axis by axis and ignores rotations, so the skew a rotated, unevenly scaled
// chain produces shows only in the matrix.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  const std::uint64_t stamp = ChainStamp();
  if (stamp != scaleStamp_) {
    worldScale_ = Vector3::Scale(parent_->lossyScale(), localScale_);
    scaleStamp_ = stamp;
  }
  return worldScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  position(p);
  rotation(q);
}

Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
// Undoes position, rotation and scale in that order, the reverse of how they apply. Unrotated at
// (1, 0, 0) with scale 2, the parent-space point (5, 0, 0) becomes (2, 0, 0).
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Through the chain, so a zero scale on one axis loses only that axis.
  const Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  return SafeDiv(Quaternion::Inverse(localRotation_) * (local - localPosition_), localScale_);
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
// Unlike TransformDirection, this includes scale: at scale 2 a unit vector comes out with length
// 2.
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

// In self space `v` is turned by the rotation but not scaled, so the distance moved is the length
// of `v` in world units.
void Transform::Translate(const Vector3& v, Space s) {
  if (s == Space::World)
    position(position() + v);
  else
    position(position() + TransformDirection(v));
}

void Transform::Rotate(const Vector3& euler, Space s) {
  const Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  // Normalizing keeps rounding errors from building up over repeated turns.
  if (s == Space::Self)
    localRotation(Quaternion::Normalize(localRotation_ * q));
  else
    rotation(Quaternion::Normalize(q * rotation()));
}

void Transform::Rotate(const Vector3& axis, float angle, Space s) {
  if (s == Space::Self)
    localRotation(Quaternion::Normalize(localRotation_ * Quaternion::AngleAxis(angle, axis)));
  else
    rotation(Quaternion::Normalize(Quaternion::AngleAxis(angle, axis) * rotation()));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 dir = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it was.
  if (dir.sqrMagnitude() < 1e-12f) return;
  rotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace engine
