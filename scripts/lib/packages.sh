# install_missing PACKAGE...: installs from Debian those of the packages that are not installed
# yet, as root or through sudo.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing from Debian: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
}

# What the Linux program and its tests are built with.
# Qt needs a font to lay text out, even offscreen. The program's FUSE tests mount a stand-in stick
# of their own, built on libfuse3 and mounted through fusermount3 (fuse3). Qt's own translations
# (qt6-translations-l10n) give the report's context menu in Russian, which a test reads. ntfs-3g
# (mkntfs and the FUSE block file system) gives the tests an NTFS stick as Linux mounts one, and
# exfat-fuse with exfatprogs an exFAT one; xfsprogs and btrfs-progs make the disks' other file
# systems (btrfs keeps a small file's data in its metadata).
LINUX_BUILD_PACKAGES=(g++ cmake ninja-build googletest libboost-dev qt6-base-dev libgl-dev
  fonts-dejavu-core libfuse3-dev fuse3 qt6-translations-l10n ntfs-3g exfat-fuse exfatprogs
  xfsprogs btrfs-progs)
# What the Windows program is cross-built and tested with, and the displays the window tests use;
# xdotool presses keys in the Linux program's window there.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wine)
DISPLAY_PACKAGES=(xvfb xauth xdotool)
# The .deb takes its dependencies from dpkg-shlibdeps; its smoke test finds the window with xwininfo;
# lintian, Debian's package checker, checks it; xclip reads the report it copies; appstreamcli checks
# its AppStream file.
RELEASE_PACKAGES=(dpkg-dev x11-utils lintian xclip appstream)
# scripts/make-pictures, not the tests, on top of the display packages (xdotool gives it the keys):
# a window manager for the frame, Wine's own fonts for its caption buttons, and the screenshot.
PICTURE_PACKAGES=(openbox fonts-wine imagemagick x11-utils)
# The fuzzers are built with clang's libFuzzer.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
