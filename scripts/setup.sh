#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed. As root it installs what is
# missing; otherwise it prints the one command that would, and fails.
#
#   setup.sh native   the Linux plug-ins and plughost: enough for the demo
#   setup.sh bench    also Google Benchmark, lilv and x42-plugins: the benchmarks
#   setup.sh package  also the Windows cross compilers and dpkg-dev: scripts/package.sh
#   setup.sh all      what the test command needs: GoogleTest, the Windows cross compilers,
#                     64-bit and 32-bit Wine, clang for the fuzzer, and the tools of the checks
set -euo pipefail

# The plug-ins need a compiler, CMake and Ninja, FreeType, fontconfig and libpng for the
# editors' software drawing (Liberation Sans stands in for Arial) and Xlib for their windows;
# plughost writes WAV through libsndfile; the LV2 bundles are built on the LV2 headers.
native_packages=(cmake ninja-build g++ pkg-config libfreetype-dev libfontconfig-dev libpng-dev
    libx11-dev fonts-liberation libsndfile1-dev lv2-dev)
# The LV2 benchmarks run the bundles in lilv beside the MIDI filters of x42-plugins.
bench_packages=(libbenchmark-dev liblilv-dev x42-plugins)
# CPack finds the Debian packages' dependencies with dpkg-shlibdeps (dpkg-dev); the zips hold
# the Windows builds.
package_packages=(dpkg-dev g++-mingw-w64-x86-64 g++-mingw-w64-i686)
# git and clang-format check the formatting of the sources, binutils the plug-in libraries. The
# 64-bit Windows tests run under wine64, the 32-bit ones under Debian's 32-bit Wine (wine32 of
# the i386 architecture, added below). The Win32 editor tests need a virtual X display and real
# pointer input, and so do the Linux editors' tests in X11 windows, which also run under the
# openbox window manager. The LV2 bundles are loaded through lilv and checked with lv2_validate
# (which needs sordi). The Debian package is checked by lintian and installed into a fresh
# Debian root made by debootstrap.
test_packages=(libgtest-dev libgmock-dev git clang-format binutils g++-mingw-w64-x86-64
    g++-mingw-w64-i686 wine64 wine32:i386 clang libclang-rt-14-dev xvfb xdotool x11-utils openbox
    liblilv-dev lilv-utils sordi debootstrap lintian)
# Two Linux hosts whose plug-in scanners load the suite's libraries, installed without what they
# recommend (sound servers and the like): only their scanner programs are run.
scanner_packages=(ardour qtractor)
# Packages whose recommends (sound servers, hosts, openbox's menus and themes) nothing here needs.
without_recommends=("${scanner_packages[@]}" x42-plugins openbox)

case "${1:-all}" in
native) wanted=("${native_packages[@]}") ;;
bench) wanted=("${native_packages[@]}" "${bench_packages[@]}") ;;
package) wanted=("${native_packages[@]}" "${package_packages[@]}") ;;
all)
    wanted=("${native_packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
        "${scanner_packages[@]}")
    ;;
*)
    echo "usage: setup.sh [native|bench|package|all]" >&2
    exit 2
    ;;
esac

# wine32:i386 can only be installed, or even found, once dpkg knows the i386 architecture.
needs_i386=false
for package in "${wanted[@]}"; do
    [[ "$package" == *:i386 ]] && needs_i386=true
done
add_i386=false
if $needs_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
    add_i386=true
fi

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "setup.sh: these packages are missing: ${missing[*]}" >&2
    echo "Install them with:" >&2
    if $add_i386; then
        echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    fi
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi

if $add_i386; then
    echo "setup.sh: adding the i386 architecture for 32-bit Wine"
    dpkg --add-architecture i386
fi
echo "setup.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
plain=()
bare=()
for package in "${missing[@]}"; do
    if [[ " ${without_recommends[*]} " == *" $package "* ]]; then
        bare+=("$package")
    else
        plain+=("$package")
    fi
done
[[ ${#plain[@]} -eq 0 ]] || apt-get install -y "${plain[@]}"
[[ ${#bare[@]} -eq 0 ]] || apt-get install -y --no-install-recommends "${bare[@]}"
