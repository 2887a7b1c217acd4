#!/bin/sh
# Builds the Debian package of a build the way make deb does and checks it as Debian and
# a new sysop would: lintian finds no error or warning; Depends names what the programs
# link and Built-Using what the static door holds; dpkg installs it into a scratch root,
# where the telnet host's units pass systemd-analyze verify and trivarch-config init
# starts a board that checks clean; dpkg --purge then leaves nothing behind.
# The scratch root has dpkg's own database, so the test never touches the machine's.
# usage: deb_package_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
work=$(mktemp -d /tmp/trivarch-deb-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The maintainer must read "Name <user@host.domain>" (so never sysop@localhost), else
# make-deb says so and stops; without MAINTAINER it comes from DEBFULLNAME and DEBEMAIL.
if MAINTAINER='Sysop <sysop@localhost>' sh "$source/packaging/deb/make-deb" "$build" "$work/refused" \
  >/dev/null 2>"$work/refusal"; then
  fail "make-deb took a maintainer at localhost"
fi
grep -q "the maintainer must read 'Name <user@host.domain>'" "$work/refusal" ||
  fail "make-deb refused the maintainer with: $(cat "$work/refusal")"
MAINTAINER='' DEBFULLNAME='Trivarch Tests' DEBEMAIL='tests@example.org' \
  sh "$source/packaging/deb/make-deb" "$build" "$work/out" >/dev/null
deb=$(echo "$work"/out/trivarch_*.deb)
ddeb=$(echo "$work"/out/trivarch-dbgsym_*.ddeb)
[ -f "$deb" ] && [ -f "$ddeb" ] || fail "make-deb did not make both the package and its -dbgsym package"
[ "$(dpkg-deb -f "$deb" Maintainer)" = 'Trivarch Tests <tests@example.org>' ] ||
  fail "the package's maintainer is $(dpkg-deb -f "$deb" Maintainer)"

# lintian warns on stderr that it runs as root; its findings go to stdout.
lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian finds errors or warnings"

# The programs are stripped, and run; their debug information is in the -dbgsym package
# under their build IDs.
dpkg-deb -x "$deb" "$work/data"
"$work/data/usr/games/trivarch" --help 2>&1 | grep -q '^usage: trivarch' ||
  fail "the stripped door does not run"
symbols=$(dpkg-deb -c "$ddeb")
for file in "$work"/data/usr/games/*; do
  [ -z "$(readelf -S "$file" | grep -E '\.(debug_info|symtab)')" ] || fail "$file is not stripped"
  id=$(readelf -n "$file" | sed -n 's/^ *Build ID: *//p')
  echo "$symbols" | grep -q "/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug$" ||
    fail "the -dbgsym package has no debug information for $file"
done

# Depends: exactly the packages of the shared libraries the programs link.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
linked=$(
  for file in "$work"/data/usr/games/*; do
    readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
  done | sort -u | while read -r library; do
    dpkg-query -S "*/$multiarch/$library" | sed -n '1s/[:,].*//p'
  done | sort -u | paste -sd' ')
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u | paste -sd' ')
[ "$depends" = "$linked" ] || fail "Depends names '$depends', the programs link '$linked'"
case $(dpkg-deb -f "$deb" Built-Using) in
  *"ncurses (= "*) ;;
  *) fail "Built-Using does not declare the ncurses the static door holds" ;;
esac

# A scratch root whose dpkg database knows only the packages the package depends on.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates"
: >"$admin/available"
for package in $depends; do
  dpkg-query -s "$package" >>"$admin/status"
  echo >>"$admin/status"
  : >"$admin/info/$(dpkg-query -W -f='${binary:Package}' "$package").list"
done
listing() { (cd "$root" && find . ! -path './var/lib/dpkg*' | sort); }
before=$(listing)
dpkg_root() { dpkg --root="$root" --log="$work/dpkg.log" "$@" >"$work/dpkg.out" 2>&1 ||
  fail "dpkg $*: $(cat "$work/dpkg.out")"; }
dpkg_root -i "$deb"

# The sysop's first steps, with the installed tools.
"$root/usr/games/trivarch-config" init "$work/board" >/dev/null || fail "trivarch-config init"
"$root/usr/games/trivarch-config" check "$work/board/trivarch.cfg" >/dev/null ||
  fail "the board trivarch-config init made does not check clean"

# The telnet host's units, installed as its guide says, against the machine's own units.
telnet="$root/usr/share/trivarch/telnet"
mkdir -p "$root/etc/systemd/system"
cp -a /usr/lib/systemd/system/. "$root/etc/systemd/system/"
cp "$telnet/trivarch-telnet.socket" "$telnet/trivarch-telnet@.service" "$root/etc/systemd/system/"
systemd-analyze verify --root="$root" trivarch-telnet.socket trivarch-telnet@1.service ||
  fail "systemd-analyze verify finds the telnet units wrong"
# verify checks the program a unit starts, not the door the wrapper hands over to (-d).
# shellcheck disable=SC2046
set -- $(sed -n 's/^ExecStart=//p' "$telnet/trivarch-telnet@.service")
programs=$1
while [ $# -gt 1 ]; do
  [ "$1" = -d ] && programs="$programs $2"
  shift
done
for program in $programs; do
  [ -x "$root$program" ] || fail "the service starts $program, which the package does not install"
done
grep -l '/usr/local' "$telnet"/trivarch-telnet.socket "$telnet"/trivarch-telnet@.service \
  "$root/usr/share/trivarch/logrotate/trivarch" && fail "a sample names /usr/local"
rm -r "$root/etc"

dpkg_root --purge trivarch
after=$(listing)
[ "$before" = "$after" ] || fail "dpkg --purge left behind: $(echo "$after" | grep -vxF "$before")"
[ -z "$(find "$admin/info" -name 'trivarch.*')" ] || fail "dpkg still holds trivarch's records"
echo "package: lintian clean, installs, verifies and purges"
