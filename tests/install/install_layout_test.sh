#!/bin/sh
# Installs the build into a scratch DESTDIR the way `make install` does and checks that
# every file lands where the README, the man pages and the board guides say it is, and
# that the samples naming installed programs name them under the prefix installed to.
# Usage: install_layout_test.sh BUILD_DIR
set -eu
build=$1
stage=$(mktemp -d /tmp/trivarch-install-XXXXXX)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null
root="$stage/usr/local"

status=0
for file in \
    bin/trivarch bin/trivarch-qbank bin/trivarch-roster bin/trivarch-config \
    share/man/man6/trivarch.6.gz share/man/man1/trivarch-config.1.gz \
    share/man/man1/trivarch-qbank.1.gz share/man/man1/trivarch-roster.1.gz \
    share/trivarch/demo/trivarch.cfg share/trivarch/demo/questions.csv \
    share/trivarch/demo/players.csv share/trivarch/demo/trva.hlp \
    share/trivarch/demo/TRM.DAT share/trivarch/demo/TRMg.DAT \
    share/trivarch/demo/TRF.DAT share/trivarch/demo/TRFg.DAT \
    share/trivarch/samples/DOOR.SYS share/trivarch/samples/DOOR32.SYS \
    share/trivarch/logrotate/trivarch share/trivarch/standings.schema.json \
    share/trivarch/telnet/trivarch-telnet share/trivarch/telnet/trivarch-telnet.socket \
    share/trivarch/telnet/trivarch-telnet@.service \
    share/doc/trivarch/README.md share/doc/trivarch/troubleshooting.md \
    share/doc/trivarch/boards/README.md share/doc/trivarch/boards/synchronet.md; do
  if [ ! -f "$root/$file" ]; then
    echo "missing: $file" >&2
    status=1
  fi
done
for program in bin/trivarch bin/trivarch-qbank bin/trivarch-roster bin/trivarch-config \
               share/trivarch/telnet/trivarch-telnet; do
  [ -x "$root/$program" ] || { echo "not executable: $program" >&2; status=1; }
done

# The installed demo board becomes a playable board with the installed tools alone, as
# the board guides do it.
board="$stage/board"
cp -r "$root/share/trivarch/demo" "$board"
"$root/bin/trivarch-qbank" build "$board/questions.csv" "$board/QUESTION.DAT" >/dev/null
"$root/bin/trivarch-roster" create "$board/players.csv" "$board/PLAYERS.DAT" >/dev/null
"$root/bin/trivarch-config" check "$board/trivarch.cfg" >/dev/null ||
  { echo "the installed demo board does not check clean" >&2; status=1; }

# The telnet unit starts the installed wrapper with the installed door, and the samples
# show the install commands with the installed paths, for whatever prefix is chosen;
# under /usr, the prefix of the Debian package, the programs are in games/.
for case in /usr/local:bin /opt/trivarch:bin /usr:games; do
  prefix=${case%:*}
  programs=${case#*:}
  DESTDIR="$stage/$programs" cmake --install "$build" --prefix "$prefix" >/dev/null
  shared="$stage/$programs$prefix/share/trivarch"
  [ -x "$stage/$programs$prefix/$programs/trivarch-config" ] ||
    { echo "under $prefix the programs are not in $programs/" >&2; status=1; }
  grep -qx "ExecStart=$prefix/share/trivarch/telnet/trivarch-telnet .* -d $prefix/$programs/trivarch" \
    "$shared/telnet/trivarch-telnet@.service" ||
    { echo "under $prefix the service starts: $(grep ExecStart "$shared/telnet/trivarch-telnet@.service")" >&2; status=1; }
  grep -q "^#  *$prefix/share/trivarch/telnet/trivarch-telnet@.service /etc/systemd/system/" \
    "$shared/telnet/trivarch-telnet.socket" &&
    grep -q "^#  *cp $prefix/share/trivarch/logrotate/trivarch /etc/logrotate.d/" \
      "$shared/logrotate/trivarch" ||
    { echo "under $prefix the samples' install commands name other paths" >&2; status=1; }
done
[ "$status" -eq 0 ] && echo "install: every file in place"
exit "$status"
