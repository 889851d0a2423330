#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
# fonts-arphic-*, fonts-wqy-zenhei: the faces printing uses (their radicals have glyphs of
# their own, so PDF text reads as typed). poppler-utils: tests read printed PDFs back. hledger, ledger: the books are checked against them
# (time: the books bench reads their peak memory). unzip: tests read exported workbooks. qt6-translations-l10n: Qt's own texts in Chinese; breeze-icon-theme and libqt6svg6 (its
# SVG image and icon-engine plugins): the program's pictures; libx11-dev: the lock-key
# indicators of the status bar. locales-all: tests run the program under a user's locale
# whose decimal mark is a comma (de_DE.UTF-8); they fail where none is installed. xvfb, openbox:
# the placed-dialog test runs an X server with a window manager that frames its dialogs.
pkgs=(cmake ninja-build g++ pkg-config ccache qt6-base-dev libsqlite3-dev libsodium-dev
      libxlsxwriter-dev libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
      qt6-translations-l10n breeze-icon-theme libqt6svg6
      fonts-noto-cjk fonts-arphic-ukai fonts-arphic-uming fonts-wqy-zenhei poppler-utils unzip hledger ledger time
      locales-all xvfb openbox)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; elif command -v sudo >/dev/null; then SUDO="sudo"; else
  echo "Please install as root: apt-get install ${missing[*]}" >&2; exit 1; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
