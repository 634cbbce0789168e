#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12: makes a minimal system (debootstrap's
# minbase variant, with git and nothing else added), clones the committed checkout into it and, as
# root there:
#   1. ./run.sh codegrid without a display: says that a display is needed, installs and builds nothing;
#   2. ./run.sh codegrid inside xvfb-run (which its message tells the user to install): builds and
#      starts the program;
#   3. CI=true ./test.sh: every stage passes.
# Prints each stage's time; exits non-zero on the first failure. Every mount and process it started
# is gone when it ends, however it ends.
#   sudo scripts/fresh_debian.sh [--no-cache] [--keep]
# The minimal system is made once and kept as a tarball in $FRESH_DEBIAN_CACHE (by default
# /var/cache/runpack-fresh-debian); --no-cache makes it anew. --keep leaves the system's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

use_cache=1 keep=0
for arg in "$@"; do
  case "$arg" in
    --no-cache) use_cache=0 ;;
    --keep) keep=1 ;;
    *) echo "usage: scripts/fresh_debian.sh [--no-cache] [--keep]" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "fresh_debian.sh: run as root (debootstrap, chroot and mounts need it)" >&2; exit 1; }

source scripts/packages.sh
ensure_packages debootstrap

mirror=http://deb.debian.org/debian
cache_dir=${FRESH_DEBIAN_CACHE:-/var/cache/runpack-fresh-debian}
cache=$cache_dir/bookworm-minbase-git.tar.gz
root=$(mktemp -d /var/tmp/runpack-fresh.XXXXXX)
chmod 755 "$root" # apt downloads as its own user, which must reach the folders inside
mounted=()

cleanup() {
  local status=$? pid
  # Whatever still runs inside the system was started by this script.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  if [ "$keep" -eq 1 ]; then
    echo "the system stays in $root"
  elif ! grep -q " $root/" /proc/mounts; then
    rm -rf "$root"
  else
    echo "fresh_debian.sh: $root still has mounts; left in place" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

stage_start=$SECONDS
stage() {
  echo "== $* (at $((SECONDS - stage_start)) s)"
}

stage "a minimal Debian 12"
if [ "$use_cache" -eq 1 ] && [ -f "$cache" ]; then
  tar -xzf "$cache" -C "$root"
else
  debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$mirror" >"$root.log" 2>&1 \
    || { tail -n 30 "$root.log" >&2; exit 1; }
  rm -f "$root.log"
  # The suites a Debian 12 installation has besides the release itself.
  cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
  mkdir -p "$cache_dir"
  tar -czf "$cache.new" -C "$root" . && mv "$cache.new" "$cache"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in() { # mount_in TARGET MOUNT-ARGS...
  local target=$root$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
  # Nothing mounted below it reaches the host's own mount, whatever the host's propagation.
  mount --make-private "$target"
}
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs tmpfs
mount_in /run -t tmpfs tmpfs

git clone -q "$repo" "$root/root/project"

# A login's environment, without this machine's. In the background and waited for, so that a
# signal to this script ends it (and its cleanup) at once instead of after the command.
inside() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" &
  wait $!
}

stage "./run.sh codegrid without a display"
status=0
output=$(inside bash -c 'cd /root/project && ./run.sh codegrid' 2>&1) || status=$?
echo "$output"
[ "$status" -eq 1 ] || { echo "fresh_debian.sh: ./run.sh gave status $status, not 1" >&2; exit 1; }
grep -q 'needs a desktop session' <<<"$output" || { echo "fresh_debian.sh: no word of the display" >&2; exit 1; }
[ ! -e "$root/root/project/build" ] || { echo "fresh_debian.sh: it built without a display" >&2; exit 1; }

stage "./run.sh codegrid inside xvfb-run"
inside bash -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null'
# run.sh ends by becoming the program: once the process runs build/bin/codegrid and still does
# two seconds later, the program was built and started.
inside xvfb-run -a bash -c '
  cd /root/project
  ./run.sh codegrid >/tmp/run.log 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$(readlink /proc/$pid/exe)" = /root/project/build/bin/codegrid ]; then
      sleep 2
      kill -0 "$pid" 2>/dev/null && { kill "$pid"; wait "$pid"; echo "codegrid started"; exit 0; }
    fi
    sleep 1
  done
  tail -n 30 /tmp/run.log >&2
  echo "fresh_debian.sh: codegrid did not start" >&2
  exit 1'

stage "CI=true ./test.sh"
inside bash -c 'cd /root/project && CI=true ./test.sh'

stage "all passed"
