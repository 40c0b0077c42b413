# Shared by run.sh and test.sh: install what is missing, then configure and build into build/.
# Sourced, not executed.
set -euo pipefail

QF_PACKAGES=(
  # libqt6svg6: most theme pictures are SVG files, which Qt draws only with its SVG plug-ins.
  build-essential cmake ninja-build pkg-config
  # The editor component, QScintilla, is built from third_party/qscintilla: it needs only qt6-base-dev.
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  # libpcre2-dev: regular-expression find and replace runs PCRE2 on the editor's UTF-8 bytes directly.
  libpcre2-dev
  # libuchardet-dev: a second opinion on the charset of legacy pages whose bytes our own rules leave open.
  libuchardet-dev
  libgtest-dev libgmock-dev
  breeze-icon-theme adwaita-icon-theme libqt6svg6 fonts-dejavu-core
  xdg-utils
)
# Used by the tests: offscreen GUI tests need nothing more, but the converter's tests compare with iconv
# and make a file that even root cannot replace with chattr; the install test validates the desktop entry,
# the AppStream file and the man pages, and builds the Debian package (dpkg-shlibdeps, file).
# clang-format-14 checks that the sources keep the layout .clang-format describes.
QF_TEST_PACKAGES=(libc-bin e2fsprogs desktop-file-utils appstream man-db dpkg-dev file clang-format-14)
# Used by scripts/fuzz.sh: clang and its libFuzzer runtime (-fsanitize=fuzzer). The sanitized suite needs
# nothing more than gcc, whose address and undefined-behaviour runtimes come with it.
QF_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# Used by the benchmarks that start the real window: a virtual display and the X11 headers of the probes;
# bench/window_bench.sh also types with XTest, watches drawing with XDamage and runs the programs inside a
# session bus with the accessibility bus, as a desktop does.
QF_BENCH_PACKAGES=(xvfb libx11-dev libxtst-dev libxdamage-dev libxfixes-dev dbus at-spi2-core)

qf_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

qf_install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    qf_sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive qf_sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# qf_configure DIR [CMAKE_OPTION...]: configures DIR the first time, and again whenever options are given
# (so that an option added since reaches a folder configured before). Leaves the current directory at the
# source tree.
qf_configure() {
  local dir="$1"
  shift
  local src; src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cd "$src"
  if [ ! -f "$dir/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
}

# qf_build [DIR [CMAKE_OPTION...]]: configures DIR (build/ by default) as qf_configure does, then builds
# it. Leaves the current directory at the source tree.
qf_build() {
  local dir="${1:-build}"
  [ $# -gt 0 ] && shift
  qf_configure "$dir" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

# The compiler launcher option for a build folder of its own: ccache where it is installed, since a
# sanitized or fuzzing build is otherwise compiled from scratch each time; nothing requires it.
qf_launcher_option() {
  if command -v ccache >/dev/null 2>&1; then echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
}
