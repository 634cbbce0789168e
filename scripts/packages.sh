# Sourced by run.sh and test.sh: installs the Debian packages that are missing.

# ensure_packages PKG... : apt-get update once, then apt-get install -y what is not installed.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo)
    else
      echo "These packages are missing: ${missing[*]}" >&2
      echo "Install them as root, then run this again:" >&2
      echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
}

# What configuring, building and running the programs needs, and no more (./run.sh builds no tests):
# rsvg-convert draws the icons from their SVGs and ImageMagick puts the window's icon together; ICU
# and the Unicode database's aliases name the characters of the code viewers; the programs ask the
# X server for a display themselves, through libxcb.
BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libgl-dev libxcb1-dev imagemagick librsvg2-bin
                fonts-dejavu-core fonts-dejavu-extra libicu-dev unicode-data)
# What the tests need besides: GoogleTest, the formatter, a display server, a window manager (so
# that windows have a frame to fit the screen with), tools that drive real windows and set X
# resources, jq to read a design, the desktop entry and metainfo validators, Qt's translations,
# Qt's private headers (window tests switch accessibility on in process), a D-Bus session with the
# accessibility bus and its Python client for the screen-reader run, what CPack's Debian generator
# runs (dpkg-shlibdeps from dpkg-dev, file), what checks the package, its programs' hardening and
# its manual pages (lintian, hardening-check from devscripts, groff), and the Wayland run's
# compositor and Qt's Wayland platform (weston, qt6-wayland).
TEST_PACKAGES=(libgtest-dev clang-format xvfb openbox xdotool xclip x11-utils x11-xserver-utils jq
               desktop-file-utils appstream dpkg-dev file lintian devscripts groff-base
               qt6-translations-l10n qt6-base-private-dev at-spi2-core python3-pyatspi dbus-daemon
               weston qt6-wayland)
# What the reliability checks need: clang and libFuzzer for the fuzz targets, libfiu for injected faults.
FUZZ_RELIABILITY_PACKAGES=(clang libclang-rt-14-dev libfuzzer-14-dev libfiu-dev fiu-utils)
