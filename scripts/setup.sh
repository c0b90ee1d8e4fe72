#!/usr/bin/env bash
# Installs what the build needs on Debian 12, only what is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev libcli11-dev libglm-dev libstb-dev libbox2d-dev libsimdjson-dev
  libhowardhinnant-date-dev tzdata
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev xvfb xauth xdotool fonts-dejavu-core
  python3-cryptography python3-aiosmtpd libpcre2-dev
)
# Another package installation (unattended upgrades, a second terminal) may hold apt's or
# dpkg's lock: wait for it, up to this many seconds, instead of failing.
lock_wait="${TOVRIN_SETUP_LOCK_WAIT:-900}"
poll="${TOVRIN_SETUP_LOCK_POLL:-5}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

apt_get() {
  local waited=0 out rc
  while :; do
    rc=0
    out="$($SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>&1)" || rc=$?
    if [ "$rc" -eq 0 ]; then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    if [ "$waited" -lt "$lock_wait" ] && grep -qE "Could not get lock|Unable to acquire|Unable to lock" <<<"$out"; then
      [ "$waited" -eq 0 ] && echo "setup: another package installation holds the lock; waiting for it" >&2
      sleep "$poll"
      waited=$((waited + (poll > 0 ? poll : 1)))
      continue
    fi
    printf '%s\n' "$out" >&2
    return "$rc"
  done
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_chrony=0
dpkg-query -W -f='${Status}' chrony 2>/dev/null | grep -q "install ok installed" || need_chrony=1
if [ ${#missing[@]} -gt 0 ] || [ "$need_chrony" -eq 1 ]; then
  apt_get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_get install -y -qq "${missing[@]}"
fi

# The time server the tests start on 127.0.0.1. Its packaged daemon would contact public servers,
# so service starts are blocked while it installs, and nothing of it may be left running.
if [ "$need_chrony" -eq 1 ]; then
  echo "setup: installing chrony with service starts blocked"
  policy="${TOVRIN_SETUP_POLICY_RC:-/usr/sbin/policy-rc.d}"
  saved=""
  if [ -e "$policy" ]; then
    saved="$(mktemp)"
    $SUDO cp -p "$policy" "$saved"
  fi
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  rc=0
  apt_get install -y -qq --no-install-recommends chrony || rc=$?
  if [ -n "$saved" ]; then
    $SUDO cp -p "$saved" "$policy"
    rm -f "$saved"
  else
    $SUDO rm -f "$policy"
  fi
  [ "$rc" -eq 0 ] || exit "$rc"
  if pgrep -x chronyd >/dev/null 2>&1; then
    echo "setup: the packaged chronyd daemon is running; stop it (the tests start their own on 127.0.0.1)" >&2
    exit 1
  fi
fi
