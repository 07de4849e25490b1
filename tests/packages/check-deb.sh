#!/usr/bin/env bash
# The Debian packages of build/packages (scripts/package.sh), as a musician gets them:
#
#   - lintian reports no error on either package;
#   - quorvel-plugins holds the ten VST 2 libraries in /usr/lib/vst, the ten LV2 bundles in
#     /usr/lib/lv2 and its documents, and nothing else, and needs only the C library, Xlib,
#     FreeType and fontconfig; quorvel-plughost holds plughost, its manual page and documents;
#   - in a brand-new Debian 12 root (debootstrap --variant=minbase, a user's fresh machine),
#     apt installs both from Debian's archive alone; Ardour's and Qtractor's plug-in scanners load
#     each library from /usr/lib/vst; lv2ls lists the ten LV2 plug-ins with no LV2_PATH set;
#     plughost --version shows the package's version; and apt remove leaves nothing behind.
#
#   check-deb.sh [WORK-DIR]
#
# Needs root (for the chroot), debootstrap and lintian, and reaches DEBIAN_MIRROR (default
# http://deb.debian.org/debian) from the Debian root. WORK-DIR (default a temporary folder) holds
# the root while it runs; it is removed at the end.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
plugins=(scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn pellix)
failures=0
fail() {
    echo "check-deb: $*" >&2
    failures=$((failures + 1))
}

shopt -s nullglob
plugin_debs=(build/packages/quorvel-plugins_*.deb)
plughost_debs=(build/packages/quorvel-plughost_*.deb)
shopt -u nullglob
[[ ${#plugin_debs[@]} -eq 1 && ${#plughost_debs[@]} -eq 1 ]] || {
    echo "check-deb: build/packages needs one quorvel-plugins and one quorvel-plughost package" \
        "(scripts/package.sh linux)" >&2
    exit 1
}
plugin_deb=${plugin_debs[0]}
plughost_deb=${plughost_debs[0]}
version=$(dpkg-deb -f "$plugin_deb" Version)

echo "--- lintian"
lintian --fail-on error "$plugin_deb" "$plughost_deb" 2>/dev/null || fail "lintian reports errors"

echo "--- what the packages hold"
# files PACKAGE: the paths of its files (not folders).
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }'; }
plugin_pattern="^/usr/lib/vst/($(IFS='|' && echo "${plugins[*]}"))\\.so\$"
bundle_pattern="^/usr/lib/lv2/($(IFS='|' && echo "${plugins[*]}"))\\.lv2/[a-z_]+\\.(so|ttl)\$"
while read -r path; do
    [[ "$path" =~ $plugin_pattern || "$path" =~ $bundle_pattern ||
        "$path" =~ ^/usr/share/doc/quorvel-plugins/(README\.md|copyright|changelog\.gz)$ ]] ||
        fail "quorvel-plugins holds $path"
done < <(files "$plugin_deb")
for name in "${plugins[@]}"; do
    for path in "/usr/lib/vst/$name.so" "/usr/lib/lv2/$name.lv2/manifest.ttl" \
        "/usr/lib/lv2/$name.lv2/$name.ttl" "/usr/lib/lv2/$name.lv2/$name.so"; do
        files "$plugin_deb" | grep -qx "$path" || fail "quorvel-plugins lacks $path"
    done
done
expected_plughost=$(printf '%s\n' /usr/bin/plughost /usr/share/man/man1/plughost.1.gz \
    /usr/share/doc/quorvel-plughost/copyright /usr/share/doc/quorvel-plughost/changelog.gz | sort)
[[ "$(files "$plughost_deb" | sort)" == "$expected_plughost" ]] ||
    fail "quorvel-plughost holds"$'\n'"$(files "$plughost_deb")"
# The C++ runtime is inside the libraries: a plug-in needs only what every desktop has.
while read -r dependency; do
    [[ "$dependency" =~ ^(libc6|libx11-6|libfreetype6|libfontconfig1)( |$) ]] ||
        fail "quorvel-plugins depends on $dependency"
done < <(dpkg-deb -f "$plugin_deb" Depends | tr ',' '\n' | sed 's/^ *//')

echo "--- a fresh Debian 12 root"
work=${1:-$(mktemp -d)}
root=$work/root
mounted=false
cleanup() {
    if $mounted; then umount "$root/proc" || umount -l "$root/proc" || true; fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
mkdir -p "$work"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; echo "check-deb: debootstrap failed" >&2; exit 1; }
mount -t proc proc "$root/proc"
mounted=true
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
quiet() { "$@" >"$work/step.log" 2>&1 || { tail -n 30 "$work/step.log" >&2; return 1; }; }
# Everything on the root's file systems but the package manager's own records and the caches.
snapshot() {
    in_root find / -xdev \( -path /proc -o -path /tmp -o -path /var/lib/dpkg -o \
        -path /var/lib/apt -o -path /var/cache -o -path /var/log \) -prune -o \
        -printf '%p %y %m\n' | sort
}
cp "$plugin_deb" "$plughost_deb" "$root/tmp/"
debs=("/tmp/$(basename "$plugin_deb")" "/tmp/$(basename "$plughost_deb")")
quiet in_root apt-get update || fail "apt-get update in the Debian root"
# The root's sources list Debian's archive and nothing else.
quiet in_root apt-get install -y "${debs[@]}" ||
    { echo "check-deb: apt could not install the packages from Debian's archive" >&2; exit 1; }

shown=$(in_root plughost --version || true)
[[ "$shown" == "plughost $version" ]] || fail "plughost --version shows '$shown', the package $version"

quiet in_root apt-get install -y --no-install-recommends ardour qtractor lilv-utils ||
    fail "installing Ardour, Qtractor and lilv-utils in the Debian root"
cp tests/x11/scan-with-hosts.sh "$root/tmp/"
in_root bash /tmp/scan-with-hosts.sh /usr/lib/vst /tmp/scan ||
    fail "Ardour's or Qtractor's scanner refused a plug-in in /usr/lib/vst"
listed=$(in_root lv2ls | grep -c '^urn:quorvel:' || true)
[[ "$listed" -eq ${#plugins[@]} ]] || fail "lv2ls lists $listed of the ten LV2 plug-ins"

# Removed, installed again and removed again: the second removal must leave the root exactly as
# the first did, and the installation in between must have added something.
quiet in_root apt-get remove -y quorvel-plugins quorvel-plughost || fail "apt remove"
before=$(snapshot)
quiet in_root apt-get install -y "${debs[@]}" || fail "installing again"
installed=$(snapshot)
quiet in_root apt-get remove -y quorvel-plugins quorvel-plughost || fail "apt remove, again"
after=$(snapshot)
[[ "$installed" != "$before" ]] || fail "installing changed nothing in the root"
[[ "$after" == "$before" ]] ||
    fail "apt remove left behind:"$'\n'"$(comm -13 <(echo "$before") <(echo "$after"))"
for package in quorvel-plugins quorvel-plughost; do
    status=$(in_root dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ -z "$status" || "$status" == not-installed ]] || fail "$package is still '$status'"
done

[[ $failures -eq 0 ]] || { echo "check-deb: $failures problem(s)" >&2; exit 1; }
echo "check-deb: $version installs, loads in Ardour's and Qtractor's scanners, lists in lv2ls" \
    "and removes cleanly in a fresh Debian 12"
