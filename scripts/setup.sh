#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
# Idempotent: asks apt only for what is missing, and updates the package lists at most once.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6: widgets, network, D-Bus, OpenGL, WebEngine, translation tools (lrelease)
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-webengine-dev
  libqt6opengl6-dev
  # Qt's own translations: its dialogs, calendars and number forms in the program's language
  qt6-translations-l10n
  # the map pages' map library
  libjs-leaflet
  # media
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  # windows and drawing: X11, MIT-SHM, OpenGL through GLX and GLEW, Mesa for Xvfb
  libx11-dev libxext-dev libxcb1-dev libgl-dev libglew-dev libgl1-mesa-dri libglx-mesa0 mesa-utils xvfb xauth x11-utils
  # synthetic clicks into programs under test on a private X server
  libxtst-dev xdotool
  # window managers for the tests whose windows' stacking order matters: openbox, and xfwm4 with
  # the settings daemon and message bus it reads its settings through
  openbox xfwm4 xfconf dbus-daemon
  # a test's private X screen split into two monitors side by side (xrandr)
  x11-xserver-utils
  # data, network, logging
  libpugixml-dev libmariadb-dev mariadb-server mariadb-client libasio-dev libspdlog-dev libfmt-dev
  # sound
  libasound2-dev alsa-utils
  # texts
  fonts-wqy-microhei locales
  # the updater's tests and benchmark: a local HTTP server, curl as the download baseline
  python3 curl
  # a spreadsheet program that reads the export files back in the tests
  libreoffice-calc-nogui
  # printed documents (PDF) read back in the tests: pdftotext
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
