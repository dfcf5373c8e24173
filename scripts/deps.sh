#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev qt6-translations-l10n libsqlite3-dev libcrypt-dev
          libgtest-dev libbenchmark-dev fonts-ipafont-gothic desktop-file-utils imagemagick dpkg-dev bindfs fuse3
          exfatprogs exfat-fuse ntfs-3g
          qt6-svg-dev libemf2svg-dev clang libclang-rt-14-dev)

# Printing, and its test against a private scheduler with a PDF printer; the screensaver's test runs its
# own session bus.
packages+=(cups cups-daemon cups-filters cups-client cups-bsd printer-driver-cups-pdf ghostscript poppler-utils
           dbus-daemon)
# Photos from phones: HEIF/HEIC through libheif, WebP through Qt's image plugins; the tests make their
# HEIC files with heif-enc.
packages+=(libheif-dev libheif-examples qt6-image-formats-plugins)
# Content fingerprints of photos, so a photo is not registered twice.
packages+=(libxxhash-dev)
# The backup benchmark measures against rsync.
packages+=(rsync)
# Names typed on a phone keyboard carry emoji: without a colour emoji font they show as empty boxes.
packages+=(fonts-noto-color-emoji)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
